#include "mensajes.h"
#include "etiqueta_recortada.h"
#include "progreso.h"
#include "tema.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>

namespace {
QPointer<QWidget> g_ventana;
QPointer<BarraMensajes> g_barra;
} // namespace

void BarraMensajes::registrarVentana(QWidget *ventana) { g_ventana = ventana; }

QColor BarraMensajes::colorDe(TipoMensaje tipo)
{
    switch (tipo) {
    case TipoMensaje::Error: return Tema::kError;
    case TipoMensaje::Advertencia: return Tema::kAdvertencia;
    case TipoMensaje::Exito: return Tema::kExito;
    case TipoMensaje::Info: return Tema::kPrimario;
    case TipoMensaje::Normal: break;
    }
    return Tema::kFondoMensaje;
}

BarraMensajes::BarraMensajes(QWidget *ventana)
    : QWidget(ventana), _icono(new QLabel(this)), _anillo(new AnilloProgreso(18, Tema::kBlanco, this)),
      _texto(new QLabel(this)), _timer(new QTimer(this)), _devolverBanda(new QTimer(this))
{
    setObjectName(QStringLiteral("barraMensajes"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(16, 12, 16, 12);
    l->setSpacing(12);
    QFont fi(Tema::familiaIconos());
    fi.setPixelSize(20);
    _icono->setFont(fi);
    Tema::estiloPropio(_icono, QStringLiteral("color: %1; background: transparent;").arg(Tema::css(Tema::kBlanco)));
    _texto->setWordWrap(true);
    Tema::estiloPropio(
        _texto, QStringLiteral("color: %1; background: transparent; font-size: 14px;").arg(Tema::css(Tema::kBlanco)));
    _texto->setTextInteractionFlags(Qt::NoTextInteraction);
    l->addWidget(_anillo);
    l->addWidget(_icono);
    l->addWidget(_texto, 1);
    _timer->setSingleShot(true);
    connect(_timer, &QTimer::timeout, this, &QWidget::hide);
    _devolverBanda->setSingleShot(true);
    _devolverBanda->setInterval(kBandaTrasOcultarMs);
    connect(_devolverBanda, &QTimer::timeout, this, [this] {
        if (isHidden())
            _reservar(0);
    });
    ventana->installEventFilter(this);
    hide();
}

void BarraMensajes::mostrar(QWidget *origen, const QString &texto, TipoMensaje tipo)
{
    mostrar(origen, texto, tipo, Opciones());
}

void BarraMensajes::mostrar(QWidget *origen, const QString &texto, TipoMensaje tipo, int duracionMs)
{
    Opciones opciones;
    opciones.duracionMs = duracionMs;
    mostrar(origen, texto, tipo, opciones);
}

void BarraMensajes::mostrar(QWidget *origen, const QString &texto, TipoMensaje tipo, const Opciones &opciones)
{
    QWidget *ventana = g_ventana;
    if (!ventana && origen) {
        ventana = origen->window();
        // A dialog's message belongs to the window below it.
        if (qobject_cast<QDialog *>(ventana) && ventana->parentWidget())
            ventana = ventana->parentWidget()->window();
    }
    qDebug().noquote() << "💬" << texto;
    if (!ventana)
        return;
    if (!g_barra || g_barra->parentWidget() != ventana) {
        // It gives its window's band back first.
        if (g_barra) {
            g_barra->hide();
            g_barra->_reservar(0);
        }
        delete g_barra;
        g_barra = new BarraMensajes(ventana);
    }
    g_barra->_origen = origen;
    g_barra->_mostrar(texto, tipo, opciones);
}

void BarraMensajes::ocultar()
{
    if (g_barra)
        g_barra->hide();
}

void BarraMensajes::retirarErrorDe(const QWidget *origen)
{
    if (g_barra && g_barra->isVisible() && g_barra->_tipo == TipoMensaje::Error && g_barra->_origen && origen
        && (g_barra->_origen == origen || origen->isAncestorOf(g_barra->_origen)))
        g_barra->hide();
}

void BarraMensajes::elevar()
{
    if (g_barra && g_barra->isVisible())
        g_barra->raise();
}

QString BarraMensajes::textoActual() { return g_barra && g_barra->isVisible() ? g_barra->_completo : QString(); }

TipoMensaje BarraMensajes::tipoActual() { return g_barra ? g_barra->_tipo : TipoMensaje::Normal; }

void BarraMensajes::_mostrar(const QString &texto, TipoMensaje tipo, const Opciones &opciones)
{
    _tipo = tipo;
    _fondo = opciones.color.isValid() ? opciones.color : colorDe(tipo);
    _completo = texto;
    _opciones = opciones;
    if (_pagina != opciones.pagina) {
        if (_pagina)
            _pagina->removeEventFilter(this);
        _pagina = opciones.pagina;
        if (_pagina)
            _pagina->installEventFilter(this);
    }
    _texto->setTextFormat(opciones.enriquecido ? Qt::RichText : Qt::PlainText);
    _icono->setText(opciones.icono);
    _icono->setVisible(!opciones.icono.isEmpty());
    _anillo->setVisible(opciones.anillo);
    _colocar();
    show();
    raise();
    _timer->start(qMax(1, opciones.duracionMs));
    update();
}

void BarraMensajes::_colocar()
{
    QWidget *v = parentWidget();
    if (!v)
        return;
    const int ancho = qMin(v->width() - 32, 720);
    if (!_opciones.enriquecido) {
        // The text's line: the bar less its margins and what stands before the text.
        const QMargins m = layout()->contentsMargins();
        int linea = ancho - m.left() - m.right();
        for (QWidget *antes : {static_cast<QWidget *>(_anillo), static_cast<QWidget *>(_icono)})
            if (!antes->isHidden())
                linea -= antes->sizeHint().width() + layout()->spacing();
        _texto->ensurePolished();
        bool recortado = false;
        _texto->setText(recortarPalabras(_completo, _texto->font(), linea, &recortado, _opciones.recorte));
        _texto->setToolTip(recortado ? Tema::ayudaPlana(_completo) : QString());
    } else {
        _texto->setText(_completo);
        _texto->setToolTip(QString());
    }
    const int alto = qMax(kAltoMinimo,
                          layout()->heightForWidth(ancho) > 0 ? layout()->heightForWidth(ancho) : sizeHint().height());
    setGeometry((v->width() - ancho) / 2, v->height() - alto - kHueco, ancho, alto);
    // A bar not shown yet (its window hidden) keeps nothing: it takes its
    // room once it shows. A bar just hidden keeps its band a moment.
    if (isVisible())
        _reservar(alto + 2 * kHueco);
    else if (!_devolverBanda->isActive())
        _reservar(0);
}

void BarraMensajes::_reservar(int alto)
{
    QWidget *v = parentWidget();
    if (!v || alto == _reservado)
        return;
    // The window's layout (its screen stack, a dialog's card) keeps out of
    // the band at the bottom where the bar stands, so that the bar never
    // covers a control: the page above it is laid out shorter meanwhile.
    QMargins m = v->contentsMargins();
    m.setBottom(m.bottom() - _reservado + alto);
    const bool toma = alto > _reservado;
    _reservado = alto;
    v->setContentsMargins(m);
    // Once the page has been laid out shorter: the control the teacher is on
    // stays in view (a button at the bottom of a scrolled page would go
    // below its edge).
    if (toma)
        QMetaObject::invokeMethod(this, &BarraMensajes::_mostrarFoco, Qt::QueuedConnection);
}

void BarraMensajes::_mostrarFoco()
{
    QWidget *v = parentWidget();
    QWidget *foco = QApplication::focusWidget();
    if (!v || !foco || !v->isAncestorOf(foco) || !foco->isVisible())
        return;
    // From the innermost area out, so that each scrolls only what it must.
    for (QWidget *w = foco->parentWidget(); w && w != v; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget() && area->widget()->isAncestorOf(foco))
            area->ensureWidgetVisible(foco, 0, kHueco);
}

void BarraMensajes::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    _devolverBanda->stop();
    _colocar();
}

void BarraMensajes::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    _devolverBanda->start();
}

bool BarraMensajes::eventFilter(QObject *obj, QEvent *ev)
{
    // A message of a page goes with it.
    if (obj == _pagina && ev->type() == QEvent::Hide && isVisible())
        hide();
    if (obj == parentWidget() && (ev->type() == QEvent::Resize || ev->type() == QEvent::ChildAdded)) {
        if (isVisible()) {
            _colocar();
            raise();
        }
    }
    return QWidget::eventFilter(obj, ev);
}

void BarraMensajes::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_fondo);
    p.drawRoundedRect(rect(), 8, 8);
}
