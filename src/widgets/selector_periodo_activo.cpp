/*
 * Shows the teacher's active period as one card in a stacked layout, with a loading ring kept at
 * index 0, and opens the period dialog from that card. _cargar reads the session's period
 * asynchronously, and _mostrarVista swaps in the card for Periodo, SinPeriodo or Fallida, setting
 * cursor and focus to match. A click, or Space or Enter, on a card that is showing reads the years
 * through TarjetasPeriodo and opens a Dialogo of year cards. Choosing a period closes the dialog
 * and, unless it is the current one, stores it, runs the callback and announces the change. A
 * click on the failed card reads again instead.
 */
#include "selector_periodo_activo.h"
#include "anillo_foco.h"
#include "asincrono.h"
#include "dialogos.h"
#include "etiqueta_recortada.h"
#include "formato.h"
#include "formulario.h"
#include "lista_acotada.h"
#include "mensajes.h"
#include "progreso.h"
#include "pulsable.h"
#include "servicios/api.h"
#include "servicios/numeros.h"
#include "tarjetas_periodo.h"
#include "tema.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kAnchoMinimo = 480;
constexpr int kAnchoMaximo = 560;

// The cards of this dialog: the active year in blue, its current period framed green.
const TarjetasPeriodo::Estilo &estiloTarjetas()
{
    // Built once, on the first call, by an immediately invoked lambda, and shared by every dialog
    // this opens.
    static const TarjetasPeriodo::Estilo estilo = [] {
        TarjetasPeriodo::Estilo e;
        e.iconoLectivo = QStringLiteral("school");
        e.fondoActual = Tema::kPrimario;
        e.fondoOtro = Tema::kGrisSuperficie;
        e.circuloActual = Tema::translucido(Tema::kBlanco, 60);
        e.circuloOtro = Tema::kBorde;
        e.iconoActual = e.textoActual = Tema::kBlanco;
        e.iconoOtro = e.textoOtro = Tema::kGris700;
        e.insignia = QStringLiteral("activo");
        e.insigniaTexto = Tema::kPrimario;
        e.insigniaFondo = Tema::kBlanco;
        e.anilloActual = Tema::kBlanco;
        e.anilloOtro = Tema::kPrimario;
        e.bordeTileActual = Tema::kVerde600;
        e.fondoTileActual = Tema::kExitoFondo;
        e.circuloTileActual = Tema::kNaranja600;
        return e;
    }();
    return estilo;
}

// A label over a value, beside an icon on a circle.
QWidget *filaEtiquetada(const QString &icono, const QColor &circulo, const QString &etiqueta, const QString &valor,
                        const QColor &colorValor)
{
    // Made without a parent: the caller's layout takes it when the widget is added.
    auto *w = new QWidget();
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(Tema::iconoEnFondo(icono, circulo, Tema::kBlanco, 36, 20, 18));
    auto *textos = new QVBoxLayout();
    textos->setSpacing(0);
    textos->addWidget(
        Tema::etiqueta(etiqueta, QStringLiteral("color: %1; font-size: 11px;").arg(Tema::css(Tema::kGris600))));
    // A long name is cut with "…", whole in its tooltip.
    QLabel *v = EtiquetaRecortada::conEstilo(
        valor, QStringLiteral("color: %1; font-size: 15px; font-weight: bold;").arg(Tema::css(colorValor)));
    v->setObjectName(QStringLiteral("valor"));
    textos->addWidget(v);
    l->addLayout(textos, 1);
    return w;
}

// The header card: a light tint fading to white, with a border.
QFrame *marcoTarjeta(const QString &nombre, const QColor &tinte, const QColor &borde)
{
    auto *tarjeta = new QFrame();
    tarjeta->setObjectName(nombre);
    // QString::arg with several values fills the lowest-numbered placeholders first, so %2 is the
    // tint, %3 the border and %4 white, even though %4 appears before %3. The #name selector keeps
    // the style off the frame's children.
    tarjeta->setStyleSheet(QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %2,"
                                          " stop:1 %4); border: 1px solid %3; border-radius: 14px; }")
                               .arg(nombre, Tema::css(tinte), Tema::css(borde), Tema::css(Tema::kBlanco)));
    return tarjeta;
}

} // namespace

// _pila is built with this as its parent, so it becomes the widget's layout.
SelectorPeriodoActivo::SelectorPeriodoActivo(qint64 docenteId, std::function<void()> onPeriodoCambiado, QWidget *padre)
    : QWidget(padre), _docenteId(docenteId), _onPeriodoCambiado(std::move(onPeriodoCambiado)),
      _pila(new QStackedLayout(this))
{
    auto *anillo = new QWidget();
    auto *la = new QHBoxLayout(anillo);
    la->setContentsMargins(0, 8, 0, 8);
    la->addWidget(new AnilloProgreso(32, Tema::kBlanco), 0, Qt::AlignCenter);
    // The ring's page is added first and never removed, which is why _mostrarVista returns to it
    // with index 0.
    _pila->addWidget(anillo);
    // A Tab stop once it shows a card (Space or Enter opens the dialog),
    // never the field a screen starts on.
    setFocusPolicy(Qt::NoFocus);
    setProperty("actuaComoBoton", true);
    _cargar();
}

void SelectorPeriodoActivo::_cargar()
{
    _mostrarVista(Vista::Cargando);
    // The view is set to loading before the call, so a click or key during the read does nothing.
    Asincrono::llamar(
        this, Api::periodoDeSesion(_docenteId),
        [this](const Fila &activo) {
            _periodoActivo = activo;
            // An empty row means the teacher has no active period, and still gives a card that
            // opens the dialog.
            _mostrarVista(activo.isEmpty() ? Vista::SinPeriodo : Vista::Periodo);
        },
        [this](const QString &error) {
            BarraMensajes::error(this, QStringLiteral("No se pudo leer el período activo: ") + error);
            _mostrarVista(Vista::Fallida);
        });
}

void SelectorPeriodoActivo::_mostrarVista(Vista vista)
{
    _vista = vista;
    // The previous card leaves the stack at once but is deleted through the event loop rather than
    // immediately.
    if (_contenido) {
        _pila->removeWidget(_contenido);
        _contenido->deleteLater();
        _contenido = nullptr;
    }
    if (vista != Vista::Cargando) {
        _contenido = vista == Vista::Periodo      ? _construirTarjeta()
                     : vista == Vista::SinPeriodo ? _construirTarjetaSinPeriodo()
                                                  : _construirTarjetaFallida();
        _pila->addWidget(_contenido);
        _pila->setCurrentWidget(_contenido);
    } else {
        _pila->setCurrentIndex(0);
    }
    // Only a card can be clicked; the ring cannot.
    setCursor(vista == Vista::Cargando ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // TabFocus and not StrongFocus: the card takes focus from Tab only, never from a click.
    setFocusPolicy(vista == Vista::Cargando ? Qt::NoFocus : Qt::TabFocus);
}

void SelectorPeriodoActivo::keyPressEvent(QKeyEvent *e)
{
    // Any card but the ring opens the dialog, the failed one included. Pulsacion::pulsar spends
    // the press and ignores a held key's repeats.
    if (esTeclaDePulsar(*e) && _vista != Vista::Cargando)
        Pulsacion::pulsar(e, [this] { _mostrarSelectorPeriodo(); });
    else
        QWidget::keyPressEvent(e);
}

void SelectorPeriodoActivo::focusInEvent(QFocusEvent *e)
{
    // White on the blue header, as the card's corners.
    if (!_anillo)
        _anillo = new AnilloFoco(this, 14, true);
    QWidget::focusInEvent(e);
}

QWidget *SelectorPeriodoActivo::_construirTarjeta()
{
    QFrame *tarjeta = marcoTarjeta(QStringLiteral("tarjetaPeriodoActivo"), Tema::kPrimarioClaro, Tema::kPrimario);
    auto *l = new QVBoxLayout(tarjeta);
    l->setContentsMargins(16, 12, 16, 12);
    l->setSpacing(10);
    l->addWidget(filaEtiquetada(QStringLiteral("school"), Tema::kPrimario, QStringLiteral("Año lectivo"),
                                _periodoActivo.value(QStringLiteral("periodo_lectivo_nombre")).toString(),
                                Tema::kPrimarioOscuro));
    auto *divisor = new QFrame();
    divisor->setFixedHeight(1);
    Tema::estiloPropio(divisor, QStringLiteral("background: %1; border: none;").arg(Tema::css(Tema::kAzul100)));
    l->addWidget(divisor);
    auto *segunda = new QHBoxLayout();
    segunda->addWidget(
        filaEtiquetada(QStringLiteral("calendar_today"), Tema::kNaranja600, QStringLiteral("Período actual"),
                       _periodoActivo.value(QStringLiteral("periodo_nombre")).toString(), Tema::kNaranja900),
        1);
    segunda->addWidget(Tema::etiquetaIcono(QStringLiteral("touch_app"), 22, Tema::kPrimario));
    l->addLayout(segunda);
    return tarjeta;
}

QWidget *SelectorPeriodoActivo::_construirTarjetaSinPeriodo()
{
    // Without a period the card still opens the dialog, so that the
    // teacher can choose one.
    QFrame *tarjeta = marcoTarjeta(QStringLiteral("tarjetaSinPeriodo"), Tema::kNaranja50, Tema::kNaranja600);
    auto *l = new QHBoxLayout(tarjeta);
    l->setContentsMargins(16, 12, 16, 12);
    l->addWidget(filaEtiquetada(QStringLiteral("event_busy"), Tema::kNaranja600, QStringLiteral("Sin período activo"),
                                QStringLiteral("Seleccionar período"), Tema::kNaranja900),
                 1);
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("touch_app"), 22, Tema::kNaranja900));
    return tarjeta;
}

QWidget *SelectorPeriodoActivo::_construirTarjetaFallida()
{
    QFrame *tarjeta = marcoTarjeta(QStringLiteral("tarjetaPeriodoFallida"), Tema::kErrorFondo, Tema::kError);
    auto *l = new QHBoxLayout(tarjeta);
    l->setContentsMargins(16, 12, 16, 12);
    l->addWidget(filaEtiquetada(QStringLiteral("error_outline"), Tema::kError,
                                QStringLiteral("No se pudo leer el período activo"), QStringLiteral("Reintentar"),
                                Tema::kError),
                 1);
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("refresh"), 22, Tema::kError));
    return tarjeta;
}

void SelectorPeriodoActivo::mousePressEvent(QMouseEvent *e)
{
    // Checked before the general case, so a click on the failed card reads again rather than
    // opening the dialog.
    if (e->button() == Qt::LeftButton && _vista == Vista::Fallida) {
        _cargar();
        e->accept();
        return;
    }
    if (e->button() == Qt::LeftButton && _vista != Vista::Cargando) {
        _mostrarSelectorPeriodo();
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

void SelectorPeriodoActivo::_mostrarSelectorPeriodo()
{
    TarjetasPeriodo::leerYAbrir(this, _docenteId,
                                [this](const Filas &lectivos, const Fila &activo) { _abrirDialogo(lectivos, activo); });
}

void SelectorPeriodoActivo::_abrirDialogo(const Filas &lectivos, const Fila &activo)
{
    // The dialog is opened without blocking and deletes itself once it is closed.
    auto *d = new Dialogo(this);
    d->setObjectName(QStringLiteral("dialogoSeleccionarPeriodo"));
    d->setAncho(kAnchoMinimo, kAnchoMaximo);
    connect(d, &Dialogo::cerrado, d, &QObject::deleteLater);

    auto *cabeza = new QHBoxLayout();
    cabeza->setSpacing(10);
    cabeza->addWidget(Tema::etiquetaIcono(QStringLiteral("school"), 26, Tema::kPrimario));
    auto *titulo = new QLabel(QStringLiteral("Seleccionar período"));
    Tema::estiloPropio(titulo,
                       QStringLiteral("font-size: 19px; font-weight: bold; color: %1;").arg(Tema::css(Tema::kTexto)));
    cabeza->addWidget(titulo, 1);
    QToolButton *cerrar = botonCerrarDialogo();
    cerrar->setObjectName(QStringLiteral("cerrarDialogo"));
    // The close button ends the dialog with no answer, so nothing is chosen or stored.
    connect(cerrar, &QToolButton::clicked, d, [d] { d->terminar(Dialogo::SinRespuesta); });
    cabeza->addWidget(cerrar);
    d->contenido()->addLayout(cabeza);

    d->contenido()->addWidget(
        TarjetasPeriodo::franjaInfo(QStringLiteral("Selecciona el año lectivo y período de evaluación")));

    auto *lista = new ListaAcotada(420);
    auto *interior = new QWidget();
    auto *li = new QVBoxLayout(interior);
    li->setContentsMargins(0, 0, 8, 0);
    li->setSpacing(12);
    // Every year card gets the stored active row, so each one can mark which of its periods is
    // current.
    for (const Fila &lectivo : lectivos)
        li->addWidget(_construirTarjetaLectivo(d, lectivo, activo));
    li->addStretch();
    lista->setWidget(interior);
    d->contenido()->addWidget(lista);
    d->abrir();
}

QWidget *SelectorPeriodoActivo::_construirTarjetaLectivo(Dialogo *dialogo, const Fila &lectivo, const Fila &activo)
{
    return TarjetasPeriodo::tarjetaLectivo(
        lectivo, activo, estiloTarjetas(),
        [this, dialogo](const Fila &periodo, qint64 lectivoId, bool actual) {
            _elegir(dialogo, periodo, lectivoId, actual);
        },
        [dialogo] { dialogo->setAncho(kAnchoMinimo, kAnchoMaximo); });
}

void SelectorPeriodoActivo::_elegir(Dialogo *dialogo, const Fila &periodo, qint64 lectivoId, bool actual)
{
    const QString nombre = periodo.value(QStringLiteral("nombre")).toString();
    // The dialog closes before anything is stored, whichever branch follows.
    dialogo->terminar(Dialogo::Aceptado);
    // Choosing the period already active only tells the teacher so; nothing is written.
    if (actual) {
        BarraMensajes::mostrar(this, QStringLiteral("Ya estás en ") + nombre, TipoMensaje::Info, {1500, {}, false, {}});
        return;
    }
    TarjetasPeriodo::establecer(
        this, _docenteId, periodo, lectivoId,
        [this, nombre] {
            // The main screen rebuilds on this, so everything this needs is taken first.
            const auto avisar = _onPeriodoCambiado;
            // After avisar runs this widget may be gone, so only the copies and the captured name
            // are used from then on.
            QWidget *ventana = window();
            if (avisar)
                avisar();
            TarjetasPeriodo::avisarCambio(ventana, nombre, false);
        },
        [this](const QString &error) {
            // On failure the card and the stored period stay as they were; only the error is
            // shown.
            BarraMensajes::error(this, QStringLiteral("No se pudo cambiar el período activo: ") + error);
        });
}
