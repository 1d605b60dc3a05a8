#pragma once
// The attendance register's save button: icon and label, a ring while
// saving, a check just after; blue, orange under the pointer while no save
// runs. A change of state cross-fades the old label into the new one. The
// button paints its icon and label itself, at the opacity of the fade, so its
// shadow is its only effect: an opacity effect on a child of a widget with a
// shadow paints nothing while it animates.

#include "registro_diario.h"

#include <QPushButton>

class AnilloProgreso;
class QVariantAnimation;

class PantallaRegistroDiario::BotonGuardar : public QPushButton {
public:
    enum class Estado { Normal, Guardando, Guardado };
    static constexpr int kAncho = 320, kAlto = 55;
    static constexpr int kFundidoMs = 300;

    // How far the shadow reaches below the button, under the pointer (the
    // stronger one): the column keeps that much free under it.
    static int sombraDebajo() { return kDifuminadoResaltado + kBajadaResaltado; }

    explicit BotonGuardar(QWidget *padre = nullptr);

    void setEstado(Estado e);
    Estado estado() const { return _estado; }
    QString texto() const { return textoDe(_estado); }
    bool resaltado() const { return _hover && _estado != Estado::Guardando; }

protected:
    // The button's own text is kept for its accessible name only.
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    static constexpr int kDifuminado = 12, kBajada = 3;
    static constexpr int kDifuminadoResaltado = 24, kBajadaResaltado = 6;
    static constexpr int kIcono = 22, kAnillo = 18, kSeparacion = 10;

    static QString textoDe(Estado e);
    QFont _fuente() const;
    // The row of a state, centred: its mark (icon or ring) and its label.
    QRect _marca(Estado e) const;
    void _pintarEtiqueta(QPainter &p, Estado e, double opacidad);
    // Shows the ring where the saving state's row has it, at that row's
    // opacity in the fade.
    void _colocarAnillo();
    void _aplicar();
    void _pintar();

    Estado _estado = Estado::Normal;
    Estado _anterior = Estado::Normal;
    double _mezcla = 1.0; // how far the fade from _anterior has gone: 1 once it has ended
    bool _hover = false;
    AnilloProgreso *_anillo;
    QVariantAnimation *_fundido;
};
