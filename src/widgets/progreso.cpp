/*
 * Provides a spinning ring, an animated fill bar, a centred loading panel and a busy button. The
 * ring advances on its own timer, which runs only while the ring is shown. The bar keeps the share
 * it is heading for apart from the share it draws, and a hidden bar holds its animation until
 * showEvent. The busy button swaps its label and icon for a ring made on first use, keeps the size
 * hints it had with its label, and parks the keyboard focus while disabled so it can take it back
 * when free.
 */
#include "progreso.h"
#include "navegacion.h"
#include "tema.h"

#include <QApplication>
#include <QLabel>
#include <QFrame>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <utility>

AnilloProgreso::AnilloProgreso(int diametro, const QColor &color, QWidget *padre)
    : QWidget(padre), _diametro(diametro), _color(color), _timer(new QTimer(this))
{
    setFixedSize(diametro, diametro);
    // Clicks pass through the ring, for instance to the button it sits in.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // 8 degrees every 16 ms is a full turn in 45 ticks, about 0.72 s.
    _timer->setInterval(16);
    connect(_timer, &QTimer::timeout, this, [this] {
        _angulo = (_angulo + 8) % 360;
        update();
    });
}

void AnilloProgreso::setColor(const QColor &color)
{
    _color = color;
    update();
}

void AnilloProgreso::setOpacidad(double opacidad)
{
    // A fading parent that sends the same opacity again costs no repaint.
    if (opacidad == _opacidad)
        return;
    _opacidad = opacidad;
    update();
}

QSize AnilloProgreso::sizeHint() const { return {_diametro, _diametro}; }

void AnilloProgreso::showEvent(QShowEvent *) { _timer->start(); }
void AnilloProgreso::hideEvent(QHideEvent *) { _timer->stop(); }

void AnilloProgreso::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(_opacidad);
    // The stroke is a tenth of the diameter and at least 2 px: 4 px for the 40-px loading ring, 2
    // px for the 20-px ring in a button.
    const qreal grosor = qMax(2.0, _diametro / 10.0);
    QPen pen(_color, grosor, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // Inset by a whole stroke so that the pen's width and round caps stay inside the widget.
    const QRectF r = QRectF(rect()).adjusted(grosor, grosor, -grosor, -grosor);
    // Qt angles are in sixteenths of a degree and positive counter-clockwise, so the negated,
    // growing start turns the 270° arc clockwise.
    p.drawArc(r, -_angulo * 16, 270 * 16);
}

BarraProgreso::BarraProgreso(int alto, QWidget *padre)
    : QWidget(padre), _color(Tema::kPrimario), _colorPista(Tema::kBorde)
{
    setFixedHeight(alto);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BarraProgreso::setValor(double valor, int animacionMs)
{
    // Out-of-range shares are clamped, and a new value cancels any animation still waiting for the
    // bar to be shown.
    _destino = qBound(0.0, valor, 1.0);
    _duracion = qMax(0, animacionMs);
    _pendiente = false;
    if (_animacion)
        _animacion->stop();
    // No animation asked or nothing to move: the bar jumps to the target and repaints.
    if (animacionMs <= 0 || _valor == _destino) {
        _valor = _destino;
        update();
        return;
    }
    // A hidden bar would animate unseen; showEvent starts it later from the share drawn at that
    // moment.
    if (!isVisible()) {
        _pendiente = true;
        return;
    }
    _animar();
}

void BarraProgreso::showEvent(QShowEvent *)
{
    if (_pendiente) {
        _pendiente = false;
        _animar();
    }
}

void BarraProgreso::_animar()
{
    // One animation is made on first use and reused; its valueChanged drives the share that is
    // drawn.
    if (!_animacion) {
        _animacion = new QVariantAnimation(this);
        connect(_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            _valor = v.toDouble();
            update();
        });
    }
    _animacion->setDuration(_duracion);
    _animacion->setEasingCurve(_curva);
    // Starting from the share drawn now lets a value set mid-animation continue from where the
    // fill is.
    _animacion->setStartValue(_valor);
    _animacion->setEndValue(_destino);
    _animacion->start();
}

void BarraProgreso::setColor(const QColor &color)
{
    _color = color;
    update();
}

void BarraProgreso::setColorPista(const QColor &color)
{
    _colorPista = color;
    update();
}

void BarraProgreso::setCurva(const QEasingCurve &curva) { _curva = curva; }

void BarraProgreso::setRellenoDesdeCero(bool desdeCero)
{
    _desdeCero = desdeCero;
    update();
}

void BarraProgreso::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A radius of half the height gives fully round ends.
    const qreal r = height() / 2.0;
    p.setBrush(_colorPista);
    p.drawRoundedRect(QRectF(rect()), r, r);
    if (_valor > 0.0) {
        p.setBrush(_color);
        const qreal ancho = width() * _valor;
        // Unless it fills from zero, the fill is at least as wide as the bar is high: at height 8,
        // a share of 0.01 on a 300-px bar (3 px) is drawn 8 px wide.
        p.drawRoundedRect(QRectF(0, 0, _desdeCero ? ancho : qMax(height() * 1.0, ancho), height()), r, r);
    }
}

QWidget *crearCargaCentrada(QWidget *padre, const QString &texto)
{
    auto *w = new QWidget(padre);
    auto *l = new QVBoxLayout(w);
    l->addStretch();
    l->addWidget(new AnilloProgreso(40), 0, Qt::AlignCenter);
    // The grey label appears only when a text is given.
    if (!texto.isEmpty()) {
        QLabel *t = Tema::etiquetaPlana(texto);
        Tema::estiloPropio(t, QStringLiteral("color: ") + Tema::css(Tema::kTextoSecundario)
                                  + QStringLiteral("; font-size: 14px;"));
        l->addWidget(t, 0, Qt::AlignCenter);
    }
    l->addStretch();
    return w;
}

BotonOcupado::BotonOcupado(const QString &texto, QWidget *padre, const QColor &colorAnillo)
    : QPushButton(texto, padre), _texto(texto), _colorAnillo(colorAnillo)
{
}

void BotonOcupado::setTextoNormal(const QString &texto)
{
    _texto = texto;
    if (!_ocupado)
        setText(texto);
}

// While busy, the hints saved from the labelled button, since the cleared text and icon would make
// the base hints shrink.
QSize BotonOcupado::sizeHint() const { return _ocupado ? _tamanoConTexto : QPushButton::sizeHint(); }
QSize BotonOcupado::minimumSizeHint() const { return _ocupado ? _minimoConTexto : QPushButton::minimumSizeHint(); }

void BotonOcupado::setOcupado(bool ocupado)
{
    if (ocupado && !_ocupado) {
        // The ring takes the place of the label (its icon too) without
        // changing the size.
        _tamanoConTexto = QPushButton::sizeHint();
        _minimoConTexto = QPushButton::minimumSizeHint();
        _icono = icon();
        setIcon(QIcon());
    } else if (!ocupado && _ocupado) {
        setIcon(_icono);
    }
    _ocupado = ocupado;
    // Disabled with the keyboard's focus, the button would hand it to the
    // next control (a title-bar button: the next Space would press it).
    // The window keeps the keys meanwhile, where a key presses nothing; on
    // a page the window itself holds the focus, since one left on no
    // widget would be given to the page's first field (the window, unlike
    // the page or a field, repaints nothing as it takes or leaves it). The
    // button takes the focus back once it is free, unless the teacher has
    // gone on to another control.
    if (ocupado && hasFocus()) {
        _recuperarFoco = true;
        const QWidget *pagina = parentWidget();
        // Looks up the enclosing Pantalla to choose between parking the focus on the window and
        // clearing it.
        while (pagina && !qobject_cast<const Pantalla *>(pagina))
            pagina = pagina->parentWidget();
        if (pagina)
            window()->setFocus(Qt::OtherFocusReason);
        else
            clearFocus();
    }
    setEnabled(!ocupado);
    // std::exchange clears the flag whether or not the focus is retaken, so the next busy spell
    // starts afresh.
    if (!ocupado && std::exchange(_recuperarFoco, false) && window()->isActiveWindow()) {
        const QWidget *f = QApplication::focusWidget();
        if (!f || f == window())
            setFocus(Qt::OtherFocusReason);
    }
    setText(ocupado ? QString() : _texto);
    // The ring is made the first time the button is busy.
    if (ocupado && !_anillo)
        _anillo = new AnilloProgreso(20, _colorAnillo, this);
    // Once it has been made, the ring is only shown or hidden, never deleted.
    if (_anillo)
        _anillo->setVisible(ocupado);
    _centrarAnillo();
}

void BotonOcupado::resizeEvent(QResizeEvent *e)
{
    QPushButton::resizeEvent(e);
    _centrarAnillo();
}

void BotonOcupado::_centrarAnillo()
{
    // Centred on every change of busy state and on every resize.
    if (_anillo)
        _anillo->move((width() - _anillo->width()) / 2, (height() - _anillo->height()) / 2);
}
