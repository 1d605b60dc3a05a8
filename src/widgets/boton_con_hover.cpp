/*
 * Paints a custom button whose look comes from one of two fixed Estilo tables. A single progress
 * value from 0 to 1 drives both the fill colour and the drop shadow. Entering or leaving runs a
 * QVariantAnimation from the present progress toward 1 or 0, and each step updates the shadow and
 * repaints. A click comes from a left press and release inside the button, or from a press key,
 * and reaches the stored callback through the clicked signal. An empty callback makes the button
 * disabled and grey.
 */
#include "boton_con_hover.h"

#include "pulsacion.h"
#include "tema.h"

#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

// A linear blend: t = 0 gives a and t = 1 gives b. At t = 0.5, shadow alphas of 0 and 0.4 give
// 0.2.
double mezclar(double a, double b, double t) { return a + (b - a) * t; }

// The measures and colours of one look, at rest and under the pointer.
struct Estilo {
    QColor desde, desdeEncima; // the fill's left end (the whole fill when both ends are alike)
    QColor hasta, hastaEncima; // its right end
    int alto;
    qreal margen, radio;  // of the rounded fill inside the button
    int relleno;          // left and right of the icon and label
    int icono, iconoSolo; // px of the icon beside the label, and alone
    int separacion;       // between the icon and the label
    int textoPx;          // 0: the widget's font size
    QFont::Weight peso;
    int duracion; // ms of the blend
    QColor sombra;
    double alfaSombra, alfaSombraEncima;
    double difuminado, difuminadoEncima;
    double bajada, bajadaEncima;
};

// Accion maps to kAccion and every other value to kDestacado. kAccion has equal left and right
// ends, so it fills with a plain colour, and its shadow alpha is 0 at rest, so its shadow appears
// only on hover. kDestacado keeps a fixed shadow alpha, while its blur grows from 8 to 18 and its
// drop from 2 to 5.
const Estilo &estilo(BotonConHover::Aspecto a)
{
    static const Estilo kAccion{Tema::kPrimario,
                                Tema::kAzul600,
                                Tema::kPrimario,
                                Tema::kAzul600,
                                36,
                                0,
                                8,
                                12,
                                16,
                                18,
                                6,
                                13,
                                QFont::Medium,
                                180,
                                Tema::kPrimario,
                                0.0,
                                0.4,
                                6,
                                6,
                                3,
                                3};
    static const Estilo kDestacado{Tema::kAmbar,
                                   Tema::kAmbarOscuro,
                                   Tema::kAdvertencia,
                                   Tema::kNaranja900,
                                   38,
                                   1,
                                   12,
                                   20,
                                   18,
                                   18,
                                   8,
                                   0,
                                   QFont::DemiBold,
                                   200,
                                   Tema::kAdvertencia,
                                   110 / 255.0,
                                   110 / 255.0,
                                   8,
                                   18,
                                   2,
                                   5};
    return a == BotonConHover::Aspecto::Accion ? kAccion : kDestacado;
}

} // namespace

// Every button starts in the Accion look, and the other constructor switches the look afterwards.
// The cursor, the focus policy and the tooltip of the icon-only form are settled here, once, from
// whether a callback was given.
BotonConHover::BotonConHover(std::function<void()> onPressed, const QString &icono, const QString &etiquetaTexto,
                             bool conEtiqueta, QWidget *padre)
    : QAbstractButton(padre), _onPressed(std::move(onPressed)), _icono(icono), _conEtiqueta(conEtiqueta),
      _aspecto(Aspecto::Accion), _animacion(new QVariantAnimation(this)), _sombra(new QGraphicsDropShadowEffect(this))
{
    setText(etiquetaTexto);
    setAttribute(Qt::WA_Hover, true);
    setCursor(habilitado() ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    setFocusPolicy(habilitado() ? Qt::TabFocus : Qt::NoFocus);
    if (!conEtiqueta)
        setToolTip(etiquetaTexto);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _ajustarSombra();
    setGraphicsEffect(_sombra);
    _animacion->setDuration(estilo(_aspecto).duracion);
    _animacion->setEasingCurve(QEasingCurve::InOutQuad);
    // Each animation step stores the progress, recomputes the shadow and schedules a repaint,
    // since paintEvent reads _progreso for the fill.
    connect(_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _progreso = v.toDouble();
        _ajustarSombra();
        update();
    });
    if (_onPressed)
        connect(this, &QAbstractButton::clicked, this, [this] { _onPressed(); });
}

BotonConHover::BotonConHover(std::function<void()> onPressed, const QString &icono, const QString &etiquetaTexto,
                             Aspecto aspecto, QWidget *padre)
    : BotonConHover(std::move(onPressed), icono, etiquetaTexto, true, padre)
{
    // The look changes after delegation, so the duration and shadow computed for Accion are
    // computed again for the chosen look.
    _aspecto = aspecto;
    _animacion->setDuration(estilo(_aspecto).duracion);
    _ajustarSombra();
    // Like the other buttons of a title bar, a click also takes the focus.
    if (aspecto == Aspecto::Destacado && habilitado())
        setFocusPolicy(Qt::StrongFocus);
}

// Alpha, blur and offset are each blended by the present progress. The effect is enabled only on
// an enabled button with a non-zero alpha, so a resting Accion button has no shadow and
// sombraVisible reports false.
void BotonConHover::_ajustarSombra()
{
    const Estilo &e = estilo(_aspecto);
    QColor c = e.sombra;
    c.setAlphaF(float(mezclar(e.alfaSombra, e.alfaSombraEncima, _progreso)));
    _sombra->setColor(c);
    _sombra->setBlurRadius(mezclar(e.difuminado, e.difuminadoEncima, _progreso));
    _sombra->setOffset(0, mezclar(e.bajada, e.bajadaEncima, _progreso));
    _sombra->setEnabled(habilitado() && c.alpha() > 0);
}

QFont BotonConHover::_fuenteEtiqueta() const
{
    const Estilo &e = estilo(_aspecto);
    QFont f = font();
    if (e.textoPx > 0)
        f.setPixelSize(e.textoPx);
    f.setWeight(e.peso);
    return f;
}

// An icon-only button is square at the look's height, 36 px for Accion. A labelled one is both
// paddings plus the icon, the gap and the label's advance in its own font. For Accion with an 80
// px label, that is 2·12 + 16 + 6 + 80 = 126 px.
QSize BotonConHover::sizeHint() const
{
    const Estilo &e = estilo(_aspecto);
    if (!_conEtiqueta)
        return {e.alto, e.alto};
    return {2 * e.relleno + e.icono + e.separacion + QFontMetrics(_fuenteEtiqueta()).horizontalAdvance(text()), e.alto};
}

// The fill's left end at the present progress; a disabled button is flat grey at any progress.
QColor BotonConHover::colorFondo() const
{
    const Estilo &e = estilo(_aspecto);
    return habilitado() ? Tema::mezcla(e.desde, e.desdeEncima, _progreso) : Tema::kGris300;
}

QColor BotonConHover::colorIcono() const { return habilitado() ? QColor(Tema::kBlanco) : Tema::kGris500; }

bool BotonConHover::sombraVisible() const { return _sombra->isEnabled(); }

// The hover flag is recorded even while disabled, but only an enabled button animates. The
// animation restarts from the present progress, so leaving halfway through an enter fades back
// from that point.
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
    // A click needs a left press, a left release inside the button and a callback; releasing after
    // dragging outside cancels it.
    const bool pulsado = _presionado && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    _presionado = false;
    e->accept();
    if (pulsado && habilitado())
        click();
}

void BotonConHover::keyPressEvent(QKeyEvent *e)
{
    // For an enabled button, keys accepted by esTeclaDePulsar go to Pulsacion::pulsar with the
    // click as a callback. Any other key, or any key on a disabled button, gets QWidget's default
    // handling.
    if (habilitado() && esTeclaDePulsar(*e))
        Pulsacion::pulsar(e, [this] { click(); });
    else
        QWidget::keyPressEvent(e);
}

void BotonConHover::paintEvent(QPaintEvent *)
{
    const Estilo &e = estilo(_aspecto);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QBrush fondo = colorFondo();
    // A gradient replaces the plain fill only on an enabled button whose look has different ends.
    // Its right stop blends hasta toward hastaEncima by the same progress as the left.
    if (habilitado() && e.hasta != e.desde) {
        QLinearGradient g(rect().topLeft(), rect().topRight());
        g.setColorAt(0, colorFondo());
        g.setColorAt(1, Tema::mezcla(e.hasta, e.hastaEncima, _progreso));
        fondo = g;
    }
    QPainterPath camino;
    // The fill is inset by the look's margin: 0 for Accion, 1 px for Destacado.
    camino.addRoundedRect(QRectF(rect()).adjusted(e.margen, e.margen, -e.margen, -e.margen), e.radio, e.radio);
    p.fillPath(camino, fondo);
    if (hasFocus()) {
        // The focus ring, inside the button (its shadow's effect clips what
        // is drawn outside it).
        // White inside the blue of a group's action, where a darker blue
        // hardly shows.
        const int grosor = Tema::grosorAnilloFoco(colorFondo());
        // The pen is centred on its path, so the path moves in by half the ring's width and the
        // radius shrinks by the same half. With Destacado and a width of 2, m = 1 + 1 = 2.
        const qreal m = e.margen + grosor / 2.0;
        const bool sobreAzul = _aspecto == Aspecto::Accion && habilitado();
        p.setPen(QPen(sobreAzul ? Tema::kFocoEnBanda : Tema::colorAnilloFoco(colorFondo()), grosor));
        p.drawRoundedRect(QRectF(rect()).adjusted(m, m, -m, -m), e.radio - grosor / 2.0, e.radio - grosor / 2.0);
    }

    // The icon is drawn as text in the icon font, at icono px beside a label or iconoSolo px
    // alone.
    QFont fi(Tema::familiaIconos());
    fi.setPixelSize(_conEtiqueta ? e.icono : e.iconoSolo);
    p.setFont(fi);
    p.setPen(colorIcono());
    if (!_conEtiqueta) {
        p.drawText(rect(), Qt::AlignCenter, _icono);
        return;
    }
    // Icon and label centred together.
    const QFont ft = _fuenteEtiqueta();
    const int anchoTexto = QFontMetrics(ft).horizontalAdvance(text());
    // Centres icon, gap and label together in the width left after the paddings. With Accion at
    // 150 px wide and an 80 px label, x = 12 + (150 − 24 − 16 − 6 − 80) / 2 = 24.
    const int x = e.relleno + (width() - 2 * e.relleno - e.icono - e.separacion - anchoTexto) / 2;
    p.drawText(QRect(x, 0, e.icono, height()), Qt::AlignCenter, _icono);
    p.setFont(ft);
    p.setPen(Tema::kBlanco);
    // The label's rectangle allows two pixels beyond its measured advance.
    p.drawText(QRect(x + e.icono + e.separacion, 0, anchoTexto + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}
