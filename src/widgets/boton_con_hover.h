#pragma once

#include <QAbstractButton>
#include <functional>

class QGraphicsDropShadowEffect;
class QVariantAnimation;

// A button painted in one of two looks that blends to a second colour, and
// lifts its shadow, while the pointer is over it; grey with the forbidden
// cursor when it has no action.
//  - Accion: the action button of a group row, blue with a white icon (and
//    label), a lighter blue with a shadow under the pointer.
//  - Destacado: the highlighted button of a title bar, an amber-to-orange
//    gradient that darkens while its shadow grows.
class BotonConHover : public QAbstractButton {
    Q_OBJECT
public:
    enum class Aspecto { Accion, Destacado };

    // `onPressed` empty means disabled. `etiqueta` is the label of the
    // labelled form and the tooltip of the icon form.
    BotonConHover(std::function<void()> onPressed, const QString &icono, const QString &etiqueta, bool conEtiqueta,
                  QWidget *padre = nullptr);
    // A labelled button of the look `aspecto`.
    BotonConHover(std::function<void()> onPressed, const QString &icono, const QString &etiqueta, Aspecto aspecto,
                  QWidget *padre = nullptr);

    bool habilitado() const { return bool(_onPressed); }
    bool enHover() const { return _enHover; }
    QString etiqueta() const { return text(); }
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
    // The shadow at the present point of the animation.
    void _ajustarSombra();
    QFont _fuenteEtiqueta() const;

    std::function<void()> _onPressed;
    QString _icono;
    bool _conEtiqueta;
    Aspecto _aspecto;
    bool _enHover = false;
    bool _presionado = false;
    double _progreso = 0.0; // 0 = at rest, 1 = under the pointer
    QVariantAnimation *_animacion;
    QGraphicsDropShadowEffect *_sombra;
};
