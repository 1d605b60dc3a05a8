#include "boton_con_hover.h"

#include "tema.h"

#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {
QColor mezclar(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}
} // namespace

BotonConHover::BotonConHover(std::function<void()> onPressed, const QString &icono, const QString &etiquetaTexto,
                             bool conEtiqueta, QWidget *padre)
    : QWidget(padre), _onPressed(std::move(onPressed)), _icono(icono), _etiqueta(etiquetaTexto),
      _conEtiqueta(conEtiqueta), _animacion(new QVariantAnimation(this)), _sombra(new QGraphicsDropShadowEffect(this))
{
    setAttribute(Qt::WA_Hover, true);
    setCursor(habilitado() ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    setFocusPolicy(habilitado() ? Qt::TabFocus : Qt::NoFocus);
    if (!conEtiqueta)
        setToolTip(etiquetaTexto);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _sombra->setOffset(0, 3);
    _sombra->setBlurRadius(6);
    _sombra->setEnabled(false);
    setGraphicsEffect(_sombra);
    _animacion->setDuration(180);
    _animacion->setEasingCurve(QEasingCurve::InOutQuad);
    connect(_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _progreso = v.toDouble();
        QColor c = Tema::kPrimario;
        c.setAlphaF(float(0.4 * _progreso));
        _sombra->setColor(c);
        _sombra->setEnabled(habilitado() && _progreso > 0.0);
        update();
    });
}

QSize BotonConHover::sizeHint() const
{
    if (!_conEtiqueta)
        return {36, 36};
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::Medium);
    return {12 + 16 + 6 + QFontMetrics(f).horizontalAdvance(_etiqueta) + 12, 36};
}

QColor BotonConHover::colorFondo() const
{
    return habilitado() ? mezclar(Tema::kPrimario, Tema::kAzul600, _progreso) : Tema::kGris300;
}

QColor BotonConHover::colorIcono() const { return habilitado() ? QColor(Qt::white) : Tema::kGris500; }

bool BotonConHover::sombraVisible() const { return _sombra->isEnabled(); }

void BotonConHover::_setHover(bool hover)
{
    if (_enHover == hover)
        return;
    _enHover = hover;
    // A disabled button keeps its look.
    if (!habilitado())
        return;
    _animacion->stop();
    _animacion->setStartValue(_progreso);
    _animacion->setEndValue(hover ? 1.0 : 0.0);
    _animacion->start();
}

void BotonConHover::enterEvent(QEnterEvent *) { _setHover(true); }
void BotonConHover::leaveEvent(QEvent *) { _setHover(false); }

void BotonConHover::mousePressEvent(QMouseEvent *e)
{
    _presionado = e->button() == Qt::LeftButton;
    e->accept();
}

void BotonConHover::mouseReleaseEvent(QMouseEvent *e)
{
    const bool pulsado = _presionado && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    _presionado = false;
    e->accept();
    if (pulsado && _onPressed)
        _onPressed();
}

void BotonConHover::keyPressEvent(QKeyEvent *e)
{
    if (_onPressed && (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        _onPressed();
        return;
    }
    QWidget::keyPressEvent(e);
}

void BotonConHover::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colorFondo());
    p.drawRoundedRect(rect(), 8, 8);
    QFont fi(Tema::familiaIconos());
    fi.setPixelSize(_conEtiqueta ? 16 : 18);
    p.setFont(fi);
    p.setPen(colorIcono());
    if (!_conEtiqueta) {
        p.drawText(rect(), Qt::AlignCenter, _icono);
        return;
    }
    p.drawText(QRect(12, 0, 16, height()), Qt::AlignCenter, _icono);
    QFont ft = font();
    ft.setPixelSize(13);
    ft.setWeight(QFont::Medium);
    p.setFont(ft);
    p.setPen(Qt::white);
    p.drawText(QRect(12 + 16 + 6, 0, width() - 12 - 16 - 6 - 12 + 2, height()), Qt::AlignVCenter | Qt::AlignLeft,
               _etiqueta);
}
