#pragma once

#include <QWidget>
#include <functional>

class QGraphicsDropShadowEffect;
class QVariantAnimation;

// The action button of a group row: blue with a white icon (and label), a
// lighter blue with a shadow under the pointer; grey with the forbidden
// cursor when it has no action.
class BotonConHover : public QWidget {
    Q_OBJECT
public:
    // `onPressed` empty means disabled. `etiqueta` is the label of the
    // labelled form and the tooltip of the icon form.
    BotonConHover(std::function<void()> onPressed, const QString &icono, const QString &etiqueta, bool conEtiqueta,
                  QWidget *padre = nullptr);

    bool habilitado() const { return bool(_onPressed); }
    bool enHover() const { return _enHover; }
    QString etiqueta() const { return _etiqueta; }
    bool conEtiqueta() const { return _conEtiqueta; }
    QColor colorFondo() const;
    QColor colorIcono() const;
    bool sombraVisible() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void _setHover(bool hover);

    std::function<void()> _onPressed;
    QString _icono;
    QString _etiqueta;
    bool _conEtiqueta;
    bool _enHover = false;
    bool _presionado = false;
    double _progreso = 0.0; // 0 = at rest, 1 = under the pointer
    QVariantAnimation *_animacion;
    QGraphicsDropShadowEffect *_sombra;
};
