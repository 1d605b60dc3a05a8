#pragma once
// Progress indicators: the spinning ring (centred while a screen loads,
// small inside a busy button or a message bar) and the busy button.

#include "tema.h"

#include <QColor>
#include <QEasingCurve>
#include <QIcon>
#include <QPushButton>
#include <QWidget>

class QTimer;

class AnilloProgreso : public QWidget {
    Q_OBJECT
public:
    explicit AnilloProgreso(int diametro = 36, const QColor &color = Tema::kPrimario, QWidget *padre = nullptr);
    void setColor(const QColor &color);
    // Draws the ring at `opacidad` (0..1): for a ring inside a label that
    // fades, which paints itself at the same opacity.
    void setOpacidad(double opacidad);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    int _diametro;
    QColor _color;
    double _opacidad = 1.0;
    int _angulo = 0;
    QTimer *_timer;
};

// A horizontal bar filled to a share of 0..1; a change of the share can
// animate from the share shown to the new one. A bar not on screen yet
// starts its animation when it is first shown.
class BarraProgreso : public QWidget {
    Q_OBJECT
public:
    explicit BarraProgreso(int alto = 8, QWidget *padre = nullptr);
    void setValor(double valor, int animacionMs = 0);
    double valor() const { return _destino; }
    // The share drawn now (between the old and the new one while animating).
    double valorMostrado() const { return _valor; }
    // The length of the last animation (0: none was asked).
    int duracionAnimacion() const { return _duracion; }
    void setColor(const QColor &color);
    QColor color() const { return _color; }
    // The empty part (Tema::kBorde unless set).
    void setColorPista(const QColor &color);
    // The pace of the animations (even unless set).
    void setCurva(const QEasingCurve &curva);
    // A fill that grows from nothing; by default a fill of any share is at
    // least a round dot as wide as the bar is high.
    void setRellenoDesdeCero(bool desdeCero);
    QSize sizeHint() const override { return {100, height()}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void _animar();

    double _valor = 0.0;
    double _destino = 0.0;
    int _duracion = 0;
    bool _pendiente = false;
    bool _desdeCero = false;
    QColor _color;
    QColor _colorPista;
    QEasingCurve _curva;
    class QVariantAnimation *_animacion = nullptr;
};

// A centred ring filling its parent area, for what is loading (a screen's
// load goes through Pantalla::carga()); with `texto` in grey under it when
// given.
QWidget *crearCargaCentrada(QWidget *padre = nullptr, const QString &texto = QString());

// A button that, while busy, is disabled and shows a small ring in place of
// its label and icon.
class BotonOcupado : public QPushButton {
    Q_OBJECT
public:
    explicit BotonOcupado(const QString &texto, QWidget *padre = nullptr, const QColor &colorAnillo = Tema::kBlanco);
    void setOcupado(bool ocupado);
    bool ocupado() const { return _ocupado; }
    void setTextoNormal(const QString &texto);
    QString textoNormal() const { return _texto; }
    // The size of the button with its label, busy or not.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void _centrarAnillo();

    QString _texto;
    QIcon _icono; // the label's icon, put aside while busy
    bool _ocupado = false;
    // It had the keyboard's focus when it became busy.
    bool _recuperarFoco = false;
    QColor _colorAnillo;
    AnilloProgreso *_anillo = nullptr;
    QSize _tamanoConTexto;
    QSize _minimoConTexto;
};
