/*
 * Shows the teacher's main panel: a top bar with menu, backup and logout buttons, a floating
 * "create group" button, a side menu, and a body that `carga()` fills. `_inicializarDashboard`
 * clears the period fields and the content, then does a full load. Its result goes through
 * `_tomarGrupos`, which stores the groups and calls `_construir` to replace the content widget,
 * keeping the list's scroll position through `_lista` and `_desplazamiento`. `_redibujar` merges
 * several changes into one rebuild per event-loop turn. Row actions from `FilaGrupo` go through
 * `_alPulsar` to screens pushed by `_abrir`, which reloads on return or not; `_abrirYRedibujar`
 * only redraws.
 */
#include "dashboard.h"
#include "backup.h"
#include "centros.h"
#include "cotidiano.h"
#include "crear_grupo.h"
#include "estudiantes_grupo.h"
#include "gestion_componentes.h"
#include "gestion_periodos.h"
#include "ingreso_dirov.h"
#include "pantalla_bitacora.h"
#include "pantalla_detalle_grupo.h"
#include "pantalla_examen.h"
#include "pantalla_indicadores.h"
#include "pantalla_portafolio.h"
#include "pantalla_portafolio_evidencias.h"
#include "pantalla_proyecto.h"
#include "pantalla_tareas.h"
#include "registro_diario.h"
#include "servicios/api.h"
#include "servicios/numeros.h"
#include "widgets/alerta_periodo.h"
#include "widgets/asincrono.h"
#include "widgets/boton_flotante.h"
#include "widgets/carga_pantalla.h"
#include "widgets/dialogo_horario_grupo.h"
#include "widgets/dialogos.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/fila_grupo.h"
#include "widgets/menu_lateral.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/selector_periodo_activo.h"
#include "widgets/tarjeta_anno.h"
#include "widgets/tarjeta_estadistica.h"
#include "widgets/tema.h"

#include <QApplication>
#include <QDate>
#include <QDebug>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// True when the key is absent (the lookup then yields an invalid QVariant) or present but null.
// Callers treat both cases as "no value", so a group whose `rubrica_id` is stored as null counts
// as having no grading scheme.
bool falta(const Fila &f, const QString &clave)
{
    const QVariant v = f.value(clave);
    return !v.isValid() || v.isNull();
}

// Absent or null values become `std::nullopt`; anything else goes through `Numeros::aEntero`. A
// present `periodo_id` of 0 stays `0` and is not turned into "none", which is how callers tell "no
// period" from an id.
std::optional<qint64> idOpcional(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return Numeros::aEntero(v);
}

using Tema::etiqueta;
using Tema::iconoEnFondo;

} // namespace

// ---------------------------------------------------------------- PantallaDashboard

PantallaDashboard::PantallaDashboard(qint64 docenteId, const QString &nombreDocente, const QString &email)
    : Pantalla(QStringLiteral("Panel principal")), _docenteId(docenteId), _nombreDocente(nombreDocente), _email(email)
{
    // The dashboard is the root screen the navigator returns to, so it hides the back button.
    setVolverVisible(false);
    // Factory for the round, white top-bar icons: 24 px icon, no border, and a translucent white
    // hover background (alpha 40) so the hover shows on the coloured bar.
    const auto botonBarra = [](const QString &icono, const QString &tooltip) {
        auto *b = new QToolButton();
        b->setIcon(Tema::icono(icono, Tema::kBlanco, 24));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setToolTip(tooltip);
        b->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 6px; border-radius: 18px; }"
                                        " QToolButton:hover { background: %1; }")
                             .arg(Tema::cssAlfa(Tema::kBlanco, 40)));
        return b;
    };
    QToolButton *menu = botonBarra(QStringLiteral("menu"), QStringLiteral("Menú"));
    // The menu button is inserted at index 0 of the bar's row, so it sits before everything else
    // in the bar, while backup and logout go into `accionesBarra()`.
    static_cast<QHBoxLayout *>(barra()->layout())->insertWidget(0, menu);
    connect(menu, &QToolButton::clicked, this, &PantallaDashboard::_abrirMenuLateral);
    QToolButton *respaldo = botonBarra(QStringLiteral("backup"), QStringLiteral("Backup y restauración"));
    // Backup opens with `recargar` true: a restore can replace every group, so the panel does a
    // full load when that screen returns.
    connect(respaldo, &QToolButton::clicked, this,
            [this] { _abrir(new PantallaBackup(_nombreDocente, _docenteId), true); });
    accionesBarra()->addWidget(respaldo);
    QToolButton *salir = botonBarra(QStringLiteral("logout"), QStringLiteral("Cerrar Sesión"));
    connect(salir, &QToolButton::clicked, this, &PantallaDashboard::_cerrarSesion);
    accionesBarra()->addWidget(salir);

    // `_marco` is the layout inside the loader's content area. `_construir` appends each freshly
    // built `_contenido` here, and the previous one is hidden and deleted later.
    _marco = new QVBoxLayout(carga()->contenido());
    _marco->setContentsMargins(0, 0, 0, 0);
    _marco->setSpacing(0);
    cuerpo()->addWidget(carga(), 1);

    // The floating button is a direct child of the screen, not part of a layout, so it floats over
    // the content. That is why `resizeEvent` and `_construir` raise it again.
    _botonCrear = new BotonFlotante(QStringLiteral("add"), QString(), Tema::kPrimario, this);
    _botonCrear->setObjectName(QStringLiteral("botonCrearGrupo"));
    _botonCrear->setToolTip(QStringLiteral("Crear grupo"));
    connect(_botonCrear, &QPushButton::clicked, this, [this] { _abrir(new PantallaCrearGrupo(_docenteId), true); });
    carga()->requiereDatos(_botonCrear);

    // Side-menu entries are icon, title, subtitle and action. Periods, components and schools open
    // with reload on return, because they change what the panel shows. The journal opens without
    // one.
    _menu = new MenuLateral(
        this, _nombreDocente, _email,
        {{QStringLiteral("calendar_today"), QStringLiteral("Períodos lectivos"),
          QStringLiteral("Gestión de años y periodos"), [this] { _abrir(new PantallaGestionPeriodos(), true); }},
         {QStringLiteral("list_alt"), QStringLiteral("Componentes"),
          QStringLiteral("Gestión de componentes y subcomponentes"),
          [this] { _abrir(new PantallaGestionComponentes(), true); }},
         {QStringLiteral("school"), QStringLiteral("Centros Educativos"), QString(),
          [this] { _abrir(new PantallaCentros(), true); }},
         {QStringLiteral("menu_book"), QStringLiteral("Bitácora"),
          QStringLiteral("Diario de observaciones del docente"), [this] {
              // The journal gets the active period's id, or `nullopt` when there is no active
              // period or it has no `periodo_id`.
              _abrir(new PantallaBitacora(_docenteId, idOpcional(_periodoActivo.value(QStringLiteral("periodo_id")))),
                     false);
          }}});

    // Coming back to the foreground reloads, also under other screens.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState estado) {
        // Only the transition to `ApplicationActive` triggers a reload, and it is a full
        // `_inicializarDashboard`, not a redraw, so data changed while the app was in the
        // background is read again.
        if (estado == Qt::ApplicationActive)
            _inicializarDashboard();
    });
    // First load, run as soon as the screen is built.
    _inicializarDashboard();
}

void PantallaDashboard::resizeEvent(QResizeEvent *e)
{
    Pantalla::resizeEvent(e);
    // A resize re-lays out the content, so the floating button is raised above it. The side menu
    // is repositioned only while it is open.
    _botonCrear->raise();
    if (_menu->isVisible())
        _menu->recolocar();
}

// ---------------------------------------------------------------- the load

bool PantallaDashboard::cargando() const { return carga()->cargando(); }

// Full load. The loader is given an error prefix, a producer that reads the teacher's panel, and a
// consumer that stores the result. A failure is reported by the loader; the consumer never runs in
// that case.
void PantallaDashboard::_inicializarDashboard()
{
    // Each load starts from nothing, so that a period deleted meanwhile is
    // never handed on.
    _periodoActivo = Fila();
    _estadoPeriodo = Fila();
    _periodoLectivoAnno.reset();
    // Called after the fields are cleared and before the load starts. It saves the list's scroll
    // offset, so the rebuilt list can return to the same place.
    _quitarContenido();
    // The producer captures a copy of the id and not `this`, so it holds no pointer to the screen.
    const qint64 docente = _docenteId;
    carga()->cargar(
        QStringLiteral("Error cargando el panel principal: "),
        [docente] {
            return BaseDatos::lecturaQueEscribe([docente](Conexion &c) { return Api::obtenerPanelDocente(c, docente); });
        },
        [this](const Api::PanelDocente &panel) {
            // The three period fields are stored before `_tomarGrupos`, because `_construir` reads
            // them: `_estadoPeriodo` for the alert, `_periodoLectivoAnno` for the open year and
            // `_periodoActivo` for the rows.
            _periodoActivo = panel.periodoActivo;
            _estadoPeriodo = panel.estadoPeriodo;
            _periodoLectivoAnno = panel.periodoLectivoAnno;
            _tomarGrupos(panel.grupos);
        });
}

// Lighter reload used after a deletion. Only the groups are read again through `recargar`; the
// active period, its state and the school year stay as they were.
void PantallaDashboard::_cargarGrupos()
{
    const qint64 docente = _docenteId;
    carga()->recargar(
        QStringLiteral("Error cargando grupos: "), [docente] { return Api::obtenerGruposDocente(docente); },
        [this](const Fila &respuesta) { _tomarGrupos(respuesta); });
}

void PantallaDashboard::_tomarGrupos(const Fila &respuesta)
{
    // A response whose `exito` flag is false fails the load with the server's `mensaje`. `_grupos`
    // and `_gruposPorCentro` keep their previous values.
    if (!DatosGrupo::bandera(respuesta, QStringLiteral("exito"))) {
        carga()->fallar(respuesta.value(QStringLiteral("mensaje")).toString());
        return;
    }
    Filas grupos;
    // Each item of the `grupos` list becomes a map. An item that is not a map becomes an empty
    // map, as `QVariant::toMap` does.
    for (const QVariant &g : respuesta.value(QStringLiteral("grupos")).toList())
        grupos.append(g.toMap());
    _grupos = grupos;
    // Per-school grouping. `_construirEncabezado` shows its size as the schools count.
    _gruposPorCentro = DatosGrupo::porCentro(grupos);
    // Built now, so that the page shows complete.
    _construir();
}

// Removes the current page while a load runs. The list pointer is dropped with it, because the
// list lives inside `_contenido`.
void PantallaDashboard::_quitarContenido()
{
    // The list's place, for the list that the load builds again.
    if (_lista)
        _desplazamiento = _lista->verticalScrollBar()->value();
    // The widget is hidden at once and deleted after the event loop returns, so a handler still
    // running inside it does not lose its objects.
    if (_contenido) {
        _contenido->hide();
        _contenido->deleteLater();
        _contenido = nullptr;
        _lista = nullptr;
    }
}

// Several fields may change in one turn of the event loop: the view is
// built once after them.
void PantallaDashboard::_redibujar()
{
    // While a rebuild is already queued, more calls do nothing. Five field changes in one turn
    // therefore give one `_construir`.
    if (_redibujoPendiente)
        return;
    _redibujoPendiente = true;
    QTimer::singleShot(0, this, [this] {
        _redibujoPendiente = false;
        // Skipped unless the loader is showing its content. If a load is in progress, its
        // `_tomarGrupos` builds the page anyway.
        if (carga()->mostrada())
            _construir();
    });
}

void PantallaDashboard::_construir()
{
    // The scroll offset comes from the live list if there is one, else from the value
    // `_quitarContenido` saved. The saved value is reset to 0 so it is used only once. For
    // example, a list scrolled to 340 gives a new list set to 340.
    const int desplazamiento = _lista ? _lista->verticalScrollBar()->value() : _desplazamiento;
    _desplazamiento = 0;
    // Unlike `_quitarContenido`, the old widget is replaced in the same step, so the frame never
    // stays empty between the two.
    if (_contenido) {
        _contenido->hide();
        _contenido->deleteLater();
    }
    _lista = nullptr;
    _contenido = new QWidget();
    auto *l = new QVBoxLayout(_contenido);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(_construirEncabezado());
    const QString estado = _estadoPeriodo.value(QStringLiteral("estado")).toString();
    AlertaPeriodo *alerta = nullptr;
    // The alert appears only when a period state was loaded, its `estado` is not `"activo"`, and
    // the user has not dismissed it with "remind tomorrow". Its `dias` is passed as an int.
    if (!_estadoPeriodo.isEmpty() && estado != QLatin1String("activo") && _mostrarAlerta)
        alerta = new AlertaPeriodo(
            estado, _estadoPeriodo.value(QStringLiteral("mensaje")).toString(),
            int(Numeros::aEntero(_estadoPeriodo.value(QStringLiteral("dias")))), [this] { _mostrarSelectorPeriodo(); },
            [this] { _recordarManana(); });
    if (_grupos.isEmpty()) {
        // With no groups there is no scrolling list, so the alert gets its own margin above the
        // empty-state page.
        if (alerta) {
            auto *margen = new QWidget();
            auto *lm = new QVBoxLayout(margen);
            lm->setContentsMargins(20, 16, 20, 0);
            lm->addWidget(alerta);
            l->addWidget(margen);
        }
        l->addWidget(_construirPantallaVacia(), 1);
    } else {
        // The banner scrolls with the cards it sits above: it never lies
        // over the first one.
        l->addWidget(_construirListaGruposConAnios(alerta), 1);
    }
    _marco->addWidget(_contenido);
    // Restoring is deferred one turn, because the new scroll range exists only after layout. The
    // QPointer skips a list deleted in between. An offset of 0 needs no restore.
    if (_lista && desplazamiento > 0) {
        QPointer<QScrollArea> lista = _lista;
        QTimer::singleShot(0, this, [lista, desplazamiento] {
            if (lista)
                lista->verticalScrollBar()->setValue(desplazamiento);
        });
    }
    // The new content was added last and would cover the floating button and the side menu, so
    // both are raised again.
    _botonCrear->raise();
    _menu->raise();
}

// ---------------------------------------------------------------- the frame

QWidget *PantallaDashboard::_construirEncabezado()
{
    // Header band: the greeting, two stat cards (schools = number of keys in `_gruposPorCentro`,
    // groups = number of loaded groups) and the active-period selector.
    QFrame *encabezado = Tema::bandaDegradada(QStringLiteral("encabezado"), Tema::kPrimario, Tema::kAzul600);
    auto *l = new QVBoxLayout(encabezado);
    l->setContentsMargins(24, 20, 24, 20);
    l->setSpacing(16);
    auto *fila = new QHBoxLayout();
    fila->setSpacing(12);
    auto *saludo = new QVBoxLayout();
    saludo->setSpacing(4);
    QLabel *hola = etiqueta(QStringLiteral("¡Hola, ") + _nombreDocente + QStringLiteral("!"),
                            QStringLiteral("color: %1; font-size: 26px; font-weight: bold;").arg(Tema::css(Tema::kBlanco)));
    hola->setObjectName(QStringLiteral("saludo"));
    hola->setWordWrap(true);
    saludo->addWidget(hola);
    saludo->addWidget(etiqueta(QStringLiteral("Bienvenido al Registro de calificaciones Tulmera"),
                               QStringLiteral("color: %1; font-size: 13px;").arg(Tema::cssAlfa(Tema::kBlanco, 220))));
    fila->addLayout(saludo, 1);
    fila->addWidget(new TarjetaEstadistica(QStringLiteral("Centros educativos"),
                                           QString::number(_gruposPorCentro.size()), QStringLiteral("school")),
                    0, Qt::AlignVCenter);
    fila->addWidget(new TarjetaEstadistica(QStringLiteral("Grupos"), QString::number(_grupos.size()),
                                           QStringLiteral("groups")),
                    0, Qt::AlignVCenter);
    l->addLayout(fila);
    // When the selector calls back after a change, the whole panel reloads, because the period,
    // its state and the groups all depend on it.
    auto *selector = new SelectorPeriodoActivo(_docenteId, [this] { _inicializarDashboard(); });
    selector->setMaximumWidth(560);
    l->addWidget(selector, 0, Qt::AlignLeft);
    // The selector is kept between 360 and 560 px wide and aligned to the left.
    selector->setMinimumWidth(360);
    return encabezado;
}

void PantallaDashboard::_abrirMenuLateral() { _menu->abrir(); }

// Only clears `_mostrarAlerta` and queues a redraw. Nothing else is written here, so a new
// instance of this screen does not see the dismissal through this code.
void PantallaDashboard::_recordarManana()
{
    _mostrarAlerta = false;
    _redibujar();
    BarraMensajes::info(this, QStringLiteral("Te recordaremos mañana"));
}

void PantallaDashboard::_mostrarSelectorPeriodo()
{
    // The "change period" action on the alert only points to the header selector. The dialog
    // deletes itself when it closes.
    auto *d = new Dialogo(this, QStringLiteral("Cambiar Periodo"));
    d->setObjectName(QStringLiteral("dialogoCambiarPeriodo"));
    connect(d, &Dialogo::cerrado, d, &QObject::deleteLater);
    auto *texto = Tema::etiquetaPlana(QStringLiteral("Usa el selector de periodo en el encabezado del Panel principal"));
    texto->setWordWrap(true);
    Tema::estiloPropio(texto, QStringLiteral("color: %1; font-size: 14px;").arg(Tema::css(Tema::kTextoMedio)));
    d->contenido()->addWidget(texto);
    connect(d->agregarBotonTexto(QStringLiteral("Entendido")), &QPushButton::clicked, d, &Dialogo::aceptar);
    d->abrir();
}

void PantallaDashboard::_cerrarSesion()
{
    // `confirmar` waits for the answer, and the screen can be destroyed meanwhile. `yo` is checked
    // before anything that touches `this`.
    QPointer<PantallaDashboard> yo(this);
    const bool si = confirmar(this, QStringLiteral("Cerrar Sesión"),
                              QStringLiteral("¿Estás seguro de que deseas cerrar sesión?"),
                              QStringLiteral("Cerrar Sesión"), Tema::kPrimario,
                              {QStringLiteral("logout"), Tema::kPrimario, nullptr, QString()});
    if (!si || !yo)
        return;
    // Without a navigator above this screen, logout does nothing.
    if (Navegador *n = Navegador::de(this))
        n->irAlInicio();
}

// ---------------------------------------------------------------- empty state

void PantallaDashboard::_verificarConfiguracion(std::function<void(bool, bool)> alResponder)
{
    // What the empty list says is part of the load: a check that fails is a
    // load that failed.
    struct Configuracion {
        bool periodos, rubricas;
    };
    // Both flags are read in one database read. On success they go to `alResponder`; on error the
    // whole load is failed with its own prefix.
    Asincrono::llamar(
        this, BaseDatos::lectura([](Conexion &c) {
            return Configuracion{Api::hayPeriodos(c), Api::hayRubricas(c)};
        }),
        [alResponder](const Configuracion &r) { alResponder(r.periodos, r.rubricas); },
        [this](const QString &error) { carga()->fallar(QStringLiteral("Error verificando la configuración: ") + error); });
}

QWidget *PantallaDashboard::_construirPantallaVacia()
{
    // The empty state starts as a spinner inside a stack. When the configuration answer arrives,
    // the real page is added and shown on top of it.
    auto *vacia = new QStackedWidget();
    vacia->setObjectName(QStringLiteral("pantallaVacia"));
    vacia->addWidget(crearCargaCentrada());
    // The stack may be deleted by a rebuild before the answer comes back. The QPointer turns that
    // late answer into a no-op.
    QPointer<QStackedWidget> destino = vacia;
    _verificarConfiguracion([this, destino](bool hayPeriodos, bool hayRubricas) {
        if (!destino)
            return;
        QWidget *w = nullptr;
        // Only when both periods and grading schemes exist does the page say there are simply no
        // groups. Otherwise it lists what still needs configuring.
        if (hayPeriodos && hayRubricas) {
            w = new QWidget();
            w->setObjectName(QStringLiteral("sinGrupos"));
            auto *l = new QVBoxLayout(w);
            l->addStretch();
            l->addWidget(Tema::etiquetaIcono(QStringLiteral("inbox"), 80, Tema::kGris500), 0, Qt::AlignCenter);
            l->addWidget(
                etiqueta(QStringLiteral("No hay grupos en este periodo"),
                         QStringLiteral("color: %1; font-size: 18px; font-weight: bold;").arg(Tema::css(Tema::kGris800))),
                0, Qt::AlignCenter);
            l->addWidget(etiqueta(QStringLiteral("Crea tu primer grupo presionando el botón +"),
                                  QStringLiteral("color: %1; font-size: 14px;").arg(Tema::css(Tema::kGris600))),
                         0, Qt::AlignCenter);
            l->addStretch();
        } else {
            w = _construirRecordatorioConfiguracion(hayPeriodos, hayRubricas);
        }
        destino->addWidget(w);
        destino->setCurrentWidget(w);
    });
    return vacia;
}

QWidget *PantallaDashboard::_construirRecordatorioConfiguracion(bool hayPeriodos, bool hayRubricas)
{
    // The reminder card sits in a scroll area with stretches above and below it, so it is centred
    // in large windows and still reachable in small ones.
    auto *desplazable = new QScrollArea();
    desplazable->setObjectName(QStringLiteral("recordatorioConfiguracion"));
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setFocusPolicy(Qt::NoFocus); // its buttons are the stops, not the area
    desplazable->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *fondo = new QWidget();
    fondo->setObjectName(QStringLiteral("fondoRecordatorio"));
    fondo->setStyleSheet(QStringLiteral("#fondoRecordatorio { background: transparent; }"));
    auto *centrado = new QVBoxLayout(fondo);
    centrado->setContentsMargins(24, 24, 24, 24);
    centrado->addStretch();

    auto *tarjeta = new QFrame();
    tarjeta->setObjectName(QStringLiteral("tarjetaRecordatorio"));
    tarjeta->setMaximumWidth(600);
    tarjeta->setStyleSheet(QStringLiteral("#tarjetaRecordatorio { background: %1; border: 2px solid %2;"
                                          " border-radius: 16px; }")
                               .arg(Tema::css(Tema::kNaranja50), Tema::css(Tema::kNaranja300)));
    auto *l = new QVBoxLayout(tarjeta);
    l->setContentsMargins(28, 24, 28, 24);
    l->setSpacing(12);
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("info"), 48, Tema::kAdvertencia), 0, Qt::AlignCenter);
    l->addWidget(
        etiqueta(QStringLiteral("⚠️ Configuración Pendiente"),
                 QStringLiteral("color: %1; font-size: 20px; font-weight: bold;").arg(Tema::css(Tema::kNaranja900))),
        0, Qt::AlignCenter);
    l->addWidget(etiqueta(QStringLiteral("Para crear grupos, primero debes configurar:"),
                          QStringLiteral("color: %1; font-size: 14px;").arg(Tema::css(Tema::kMarron))),
                 0, Qt::AlignCenter);
    auto *lista = new QFrame();
    lista->setObjectName(QStringLiteral("listaRecordatorio"));
    lista->setStyleSheet(
        QStringLiteral("#listaRecordatorio { background: %1; border-radius: 12px; }").arg(Tema::css(Tema::kBlanco)));
    auto *ll = new QVBoxLayout(lista);
    ll->setContentsMargins(16, 12, 16, 12);
    ll->setSpacing(12);
    // Each item shows as done or pending from the flag read for it: periods from `hayPeriodos`,
    // components from `hayRubricas`.
    ll->addWidget(_construirItemRecordatorio(QStringLiteral("1. Periodos"),
                                             QStringLiteral("Trimestres, bimestres o cuatrimestres"), hayPeriodos));
    ll->addWidget(_construirItemRecordatorio(QStringLiteral("2. Componentes"),
                                             QStringLiteral("Plantillas de evaluación"), hayRubricas));
    l->addWidget(lista);

    auto *botones = new QHBoxLayout();
    botones->setSpacing(12);
    // `pagina` is a factory called on click, so the screen is created only then. On return
    // `_abrirYRedibujar` rebuilds the page, and with no groups that runs the configuration check
    // again, updating the checkmarks.
    const auto boton = [this](const QString &texto, const QString &icono, const QColor &color,
                              std::function<Pantalla *()> pagina) {
        auto *b = new QPushButton(texto);
        b->setCursor(Qt::PointingHandCursor);
        b->setIcon(Tema::icono(icono, Tema::kBlanco, 18));
        b->setStyleSheet(Tema::estiloBotonPrimario(color));
        b->setMinimumHeight(40); // rounded ends need at least twice the corner radius
        connect(b, &QPushButton::clicked, this, [this, pagina] { _abrirYRedibujar(pagina()); });
        return b;
    };
    botones->addWidget(boton(QStringLiteral("Períodos"), QStringLiteral("calendar_today"), Tema::kPrimario,
                             [] { return new PantallaGestionPeriodos(); }),
                       1);
    botones->addWidget(boton(QStringLiteral("Componentes"), QStringLiteral("list"), Tema::kAdvertencia,
                             [] { return new PantallaGestionComponentes(); }),
                       1);
    l->addSpacing(4);
    l->addLayout(botones);

    centrado->addWidget(tarjeta, 0, Qt::AlignHCenter);
    centrado->addStretch();
    desplazable->setWidget(fondo);
    return desplazable;
}

// One reminder line: a marker, a title with a subtitle, and a "Listo" badge when done. `titulo`
// and `listo` are also stored as dynamic properties on the widget.
QWidget *PantallaDashboard::_construirItemRecordatorio(const QString &titulo, const QString &subtitulo, bool listo)
{
    auto *item = new QWidget();
    item->setObjectName(QStringLiteral("itemRecordatorio"));
    item->setProperty("titulo", titulo);
    item->setProperty("listo", listo);
    auto *l = new QHBoxLayout(item);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    QLabel *marca = nullptr;
    // Done items get a green check on a 28 px disc. Pending items get an orange dot in a 28 px
    // ring, whose radius of 14 makes it a circle.
    if (listo) {
        marca = iconoEnFondo(QStringLiteral("check"), Tema::kVerde600, Tema::kBlanco, 28, 18, 14);
    } else {
        marca = Tema::etiquetaPlana(QStringLiteral("●"));
        marca->setAlignment(Qt::AlignCenter);
        marca->setFixedSize(28, 28);
        Tema::estiloPropio(marca, QStringLiteral("color: %1; background: %2; border: 2px solid %1; border-radius: 14px;"
                                                 " font-size: 9px;")
                                      .arg(Tema::css(Tema::kAdvertencia), Tema::css(Tema::kNaranja50)));
    }
    l->addWidget(marca);
    auto *textos = new QVBoxLayout();
    textos->setSpacing(0);
    // `%2` adds a strike-through only for done items. For pending ones it is replaced by an empty
    // string and the style ends after the weight.
    QLabel *t = etiqueta(titulo, QStringLiteral("color: %1; font-size: 15px; font-weight: 600;%2")
                                     .arg(Tema::css(listo ? Tema::kVerde800 : Tema::kNaranja900),
                                          listo ? QStringLiteral(" text-decoration: line-through;") : QString()));
    textos->addWidget(t);
    textos->addWidget(etiqueta(subtitulo, QStringLiteral("color: %1; font-size: 12px;").arg(Tema::css(Tema::kGris600))));
    l->addLayout(textos, 1);
    if (listo) {
        QLabel *insignia = Tema::etiquetaPlana(QStringLiteral("Listo"));
        insignia->setObjectName(QStringLiteral("insigniaListo"));
        Tema::estiloPropio(insignia, QStringLiteral("color: %2; background: %1; border-radius: 8px; padding: 2px 10px;"
                                                    " font-size: 11px; font-weight: bold;")
                                         .arg(Tema::css(Tema::kVerde600))
                                         .arg(Tema::css(Tema::kBlanco)));
        l->addWidget(insignia);
    }
    return item;
}

// ---------------------------------------------------------------- group list

QWidget *PantallaDashboard::_construirListaGruposConAnios(QWidget *alerta)
{
    // Groups are bucketed by school year. `annos` records each year the first time it is seen and
    // is then sorted newest first. For example, 2023, 2024, 2023 gives buckets for two years,
    // shown as 2024 and then 2023.
    QList<int> annos;
    QHash<int, Filas> porAnno;
    for (const Fila &g : _grupos) {
        const int anno = int(Numeros::aEntero(g.value(QStringLiteral("periodo_lectivo_anno"))));
        if (!porAnno.contains(anno))
            annos.append(anno);
        porAnno[anno].append(g);
    }
    std::sort(annos.begin(), annos.end(), std::greater<int>());

    _lista = new QScrollArea();
    _lista->setObjectName(QStringLiteral("listaGrupos"));
    _lista->setWidgetResizable(true);
    _lista->setFrameShape(QFrame::NoFrame);
    _lista->setFocusPolicy(Qt::NoFocus); // its groups' buttons are the stops, not the area
    // The vertical scroll bar is always shown, so the cards' width does not jump when the list
    // starts or stops overflowing.
    _lista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *interior = new QWidget();
    interior->setObjectName(QStringLiteral("interiorLista"));
    interior->setStyleSheet(QStringLiteral("#interiorLista { background: %1; }").arg(Tema::css(Tema::kFondo)));
    auto *l = new QVBoxLayout(interior);
    // With the alert first in the list, the top margin shrinks from 20 to 16.
    l->setContentsMargins(20, alerta ? 16 : 20, 20, 20);
    l->setSpacing(16);
    if (alerta)
        l->addWidget(alerta);
    // The card that starts open is the panel's school year, or the current calendar year when the
    // panel gave none. Only the card whose year equals this value is passed `true`.
    const int annoAbierto = _periodoLectivoAnno ? *_periodoLectivoAnno : QDate::currentDate().year();
    for (int anno : annos)
        l->addWidget(new TarjetaAnno(anno, porAnno.value(anno), anno == annoAbierto, _abiertos,
                                     [this](const Fila &grupo) { return _construirFilaGrupo(grupo); }));
    l->addStretch();
    _lista->setWidget(interior);
    return _lista;
}

QWidget *PantallaDashboard::_construirFilaGrupo(const Fila &grupo)
{
    // The row is told whether an active period exists, which is known from `_periodoActivo` being
    // non-empty. The group is captured by value for its action callback.
    return new FilaGrupo(grupo, !_periodoActivo.isEmpty(), [this, grupo](FilaGrupo::Accion a) { _alPulsar(grupo, a); });
}

// ---------------------------------------------------------------- row actions

void PantallaDashboard::_alPulsar(const Fila &grupo, FilaGrupo::Accion accion)
{
    // Each row action maps to one handler. Exam, tasks and project share `_irAInstrumento` and
    // differ only by `TipoRubro`.
    switch (accion) {
    case FilaGrupo::Accion::RegistroDiario: return _irARegistroDiario(grupo);
    case FilaGrupo::Accion::Estudiantes: return _irAEstudiantesGrupo(grupo);
    case FilaGrupo::Accion::Calificaciones: return _irAIngresoDirov(grupo);
    case FilaGrupo::Accion::Examen: return _irAInstrumento(grupo, TipoRubro::Examenes);
    case FilaGrupo::Accion::Tareas: return _irAInstrumento(grupo, TipoRubro::Tareas);
    case FilaGrupo::Accion::Proyecto: return _irAInstrumento(grupo, TipoRubro::Proyecto);
    case FilaGrupo::Accion::Portafolio: return _irAPortafolio(grupo);
    case FilaGrupo::Accion::Indicadores: return _irACotidianoOIndicadores(grupo, false);
    case FilaGrupo::Accion::Cotidiano: return _irACotidianoOIndicadores(grupo, true);
    case FilaGrupo::Accion::Horario: return _configurarHorario(grupo);
    case FilaGrupo::Accion::Detalle: return _verDetalleGrupo(grupo);
    case FilaGrupo::Accion::Eliminar: return _eliminarGrupo(grupo);
    }
}

// Pushes a screen. Without a navigator the page is deleted here, because nothing else takes it. On
// return, the panel reloads only if `recargar` is set and the panel still exists.
void PantallaDashboard::_abrir(Pantalla *pagina, bool recargar)
{
    Navegador *n = Navegador::de(this);
    if (!n) {
        delete pagina;
        return;
    }
    QPointer<PantallaDashboard> yo(this);
    n->apilar(pagina, [yo, recargar](const QVariant &) {
        if (yo && recargar)
            yo->_inicializarDashboard();
    });
}

// Same as `_abrir`, but the return callback only rebuilds from the data already held, with no
// database read.
void PantallaDashboard::_abrirYRedibujar(Pantalla *pagina)
{
    Navegador *n = Navegador::de(this);
    if (!n) {
        delete pagina;
        return;
    }
    QPointer<PantallaDashboard> yo(this);
    n->apilar(pagina, [yo](const QVariant &) {
        if (yo)
            yo->_redibujar();
    });
}

void PantallaDashboard::_irARegistroDiario(const Fila &grupo)
{
    // Daily register, students and grade entry all reload on return, because they change data the
    // rows show.
    _abrir(new PantallaRegistroDiario(Numeros::aEntero(grupo.value(QStringLiteral("id"))), _docenteId,
                                      DatosGrupo::tituloCompleto(grupo), DatosGrupo::centro(grupo),
                                      DatosGrupo::periodos(grupo)),
           true);
}

void PantallaDashboard::_irAEstudiantesGrupo(const Fila &grupo)
{
    _abrir(new PantallaEstudiantesGrupo(Numeros::aEntero(grupo.value(QStringLiteral("id"))),
                                        DatosGrupo::tituloCompleto(grupo), DatosGrupo::centro(grupo),
                                        DatosGrupo::periodos(grupo)),
           true);
}

void PantallaDashboard::_irAIngresoDirov(const Fila &grupo)
{
    // Grade entry gets the group's grading scheme and school year as optional ids, plus the active
    // period row. `nota_minima` is read with 70.0 handed to `Numeros::aDouble` as its fallback.
    _abrir(new PantallaIngresoDirov(Numeros::aEntero(grupo.value(QStringLiteral("id"))),
                                    DatosGrupo::tituloCompleto(grupo), DatosGrupo::periodos(grupo),
                                    idOpcional(grupo.value(QStringLiteral("rubrica_id"))), _periodoActivo, _docenteId,
                                    idOpcional(grupo.value(QStringLiteral("periodo_lectivo_id"))),
                                    Numeros::aDouble(grupo.value(QStringLiteral("nota_minima")), 70.0)),
           true);
}

// Reads the components of the group's grading scheme. It passes on the first one whose
// `observaciones` matches `tipo` by `Rubros::esDeTipo`, or an empty row when none matches. The
// full list goes too, so callers can tell "no components" from "no match".
void PantallaDashboard::_buscarRubro(const Fila &grupo, TipoRubro tipo,
                                     std::function<void(const Filas &, const Fila &)> alEncontrar)
{
    Asincrono::consultar(this, QStringLiteral("No se pudieron leer los componentes del grupo"),
                         Api::obtenerRubros(Numeros::aEntero(grupo.value(QStringLiteral("rubrica_id")))),
                         [tipo, alEncontrar](const Filas &rubros) {
                             for (const Fila &r : rubros)
                                 if (Rubros::esDeTipo(r.value(QStringLiteral("observaciones")).toString(), tipo)) {
                                     alEncontrar(rubros, r);
                                     return;
                                 }
                             alEncontrar(rubros, Fila());
                         });
}

void PantallaDashboard::_irAInstrumento(const Fila &grupo, TipoRubro tipo)
{
    struct Datos {
        QString sinRubrica;
        bool primeroSiNinguno;
        QString nombre;
    };
    // Per kind: the warning for a group without a scheme, whether to fall back to the first
    // component when none matches, and a default name. Exams and project fall back; tasks do not.
    const Datos d = tipo == TipoRubro::Examenes ? Datos{QStringLiteral("Este grupo no tiene un componente asignado"),
                                                        true, QStringLiteral("Examen")}
                    : tipo == TipoRubro::Tareas
                        ? Datos{QStringLiteral("Este grupo no tiene rúbrica asignada"), false, QStringLiteral("Tareas")}
                        : Datos{QStringLiteral("Este grupo no tiene compoenentes asignados"), true,
                                QStringLiteral("Proyecto")};
    // Without a `rubrica_id` there is nothing to read, so the user is warned and no request is
    // made.
    if (falta(grupo, QStringLiteral("rubrica_id"))) {
        BarraMensajes::advertencia(this, d.sinRubrica);
        return;
    }
    _buscarRubro(grupo, tipo, [this, grupo, tipo, d](const Filas &rubros, const Fila &encontrado) {
        if (rubros.isEmpty()) {
            BarraMensajes::advertencia(this, QStringLiteral("No hay componenetes configurados"));
            return;
        }
        // Example: for Tareas with components [A, B] and no match, the result is an empty row and
        // a warning. For Examenes it is A.
        const Fila rubro = !encontrado.isEmpty() ? encontrado : d.primeroSiNinguno ? rubros.first() : Fila();
        if (rubro.isEmpty()) {
            BarraMensajes::advertencia(this, QStringLiteral("No se encontró un componente de tareas"));
            return;
        }
        const qint64 grupoId = Numeros::aEntero(grupo.value(QStringLiteral("id")));
        const qint64 rubroId = Numeros::aEntero(rubro.value(QStringLiteral("id")));
        const double valor = Numeros::aDouble(rubro.value(QStringLiteral("valor")));
        // Name order: the component's `observaciones`, then the group's `rubrica_nombre`, then the
        // kind's default, such as "Examen".
        QString nombre = rubro.value(QStringLiteral("observaciones")).toString();
        if (nombre.isEmpty())
            nombre = grupo.value(QStringLiteral("rubrica_nombre")).toString();
        if (nombre.isEmpty())
            nombre = d.nombre;
        // The period id may be `nullopt` when no period is active. These screens receive it as it
        // is, with no check here.
        const auto periodoId = idOpcional(_periodoActivo.value(QStringLiteral("periodo_id")));
        const QString periodoNombre = _periodoActivo.value(QStringLiteral("periodo_nombre")).toString();
        Pantalla *pagina = nullptr;
        switch (tipo) {
        case TipoRubro::Examenes:
            pagina = new PantallaExamen(grupoId, rubroId, valor, nombre, DatosGrupo::tituloSimple(grupo), periodoId,
                                        periodoNombre);
            break;
        case TipoRubro::Tareas:
            pagina = new PantallaTareas(grupoId, rubroId, valor, nombre, DatosGrupo::tituloSimple(grupo), periodoId,
                                        periodoNombre);
            break;
        case TipoRubro::Proyecto:
            pagina = new PantallaProyecto(grupoId, rubroId, valor, nombre, DatosGrupo::tituloSimple(grupo), periodoId,
                                          periodoNombre);
            break;
        default: // the other kinds have screens of their own
            return;
        }
        // Instrument screens return without a reload.
        _abrir(pagina, false);
    });
}

void PantallaDashboard::_irAPortafolio(const Fila &grupo)
{
    // Portfolio needs an active period id. With no component found it opens the evidence screen;
    // with one it opens the weighted portfolio, named "Portafolio" when `observaciones` is empty.
    const auto seguir = [this, grupo](const Fila &rubro) {
        const auto periodoId = idOpcional(_periodoActivo.value(QStringLiteral("periodo_id")));
        if (!periodoId) {
            BarraMensajes::advertencia(this, QStringLiteral("Seleccioná un período activo primero"));
            return;
        }
        const qint64 grupoId = Numeros::aEntero(grupo.value(QStringLiteral("id")));
        const QString periodoNombre = _periodoActivo.value(QStringLiteral("periodo_nombre")).toString();
        if (rubro.isEmpty()) {
            _abrir(new PantallaPortafolioEvidencias(grupoId, *periodoId, periodoNombre, DatosGrupo::tituloSimple(grupo)),
                   false);
            return;
        }
        QString nombre = rubro.value(QStringLiteral("observaciones")).toString();
        if (nombre.isEmpty())
            nombre = QStringLiteral("Portafolio");
        _abrir(new PantallaPortafolio(grupoId, Numeros::aEntero(rubro.value(QStringLiteral("id"))),
                                      Numeros::aDouble(rubro.value(QStringLiteral("valor"))), nombre,
                                      DatosGrupo::tituloSimple(grupo), *periodoId, periodoNombre),
               false);
    };
    // A group without a scheme skips the read and goes straight to the evidence screen.
    if (falta(grupo, QStringLiteral("rubrica_id"))) {
        seguir(Fila());
        return;
    }
    _buscarRubro(grupo, TipoRubro::Portafolio, [seguir](const Filas &, const Fila &rubro) { seguir(rubro); });
}

void PantallaDashboard::_irACotidianoOIndicadores(const Fila &grupo, bool cotidiano)
{
    // The period is checked before the component read, so no request is made without one. It is
    // checked again in `seguir` after the read.
    if (falta(_periodoActivo, QStringLiteral("periodo_id"))) {
        BarraMensajes::advertencia(this, QStringLiteral("Selecciona primero un periodo activo válido"));
        return;
    }
    const auto seguir = [this, grupo, cotidiano](const Fila &rubro) {
        const auto periodoId = idOpcional(_periodoActivo.value(QStringLiteral("periodo_id")));
        if (!periodoId) // the period went away while the parts were read
            return;
        const qint64 grupoId = Numeros::aEntero(grupo.value(QStringLiteral("id")));
        // With no matching component, or no scheme, `rubroId` is `nullopt` and the screen opens
        // without one.
        const auto rubroId = idOpcional(rubro.value(QStringLiteral("id")));
        // Both screens reload the panel on return.
        if (cotidiano)
            _abrir(new PantallaCotidiano(grupoId, DatosGrupo::tituloCompleto(grupo), *periodoId,
                                         _periodoActivo.value(QStringLiteral("periodo_nombre")).toString(), rubroId),
                   true);
        else
            _abrir(new PantallaIndicadores(grupoId, DatosGrupo::tituloCompleto(grupo), *periodoId, rubroId), true);
    };
    if (falta(grupo, QStringLiteral("rubrica_id"))) {
        seguir(Fila());
        return;
    }
    _buscarRubro(grupo, TipoRubro::Cotidiano, [seguir](const Filas &, const Fila &rubro) { seguir(rubro); });
}

void PantallaDashboard::_configurarHorario(const Fila &grupo)
{
    QPointer<PantallaDashboard> yo(this);
    // The dialog's save callback goes through `yo`, so a save finishing after this screen is gone
    // does nothing.
    auto *d = new DialogoHorarioGrupo(
        Numeros::aEntero(grupo.value(QStringLiteral("id"))), DatosGrupo::tituloSimple(grupo),
        [yo] {
            if (yo)
                yo->_alGuardarHorario();
        },
        this);
    d->abrir();
}

void PantallaDashboard::_alGuardarHorario()
{
    // No reload: the rows ask again for their lessons.
    _redibujar();
    // A success message follows the queued redraw.
    BarraMensajes::exito(this, QStringLiteral("Horario guardado correctamente"));
}

void PantallaDashboard::_verDetalleGrupo(const Fila &grupo)
{
    _abrir(new PantallaDetalleGrupo(grupo, idOpcional(_periodoActivo.value(QStringLiteral("periodo_id"))),
                                    _periodoActivo.value(QStringLiteral("periodo_nombre")).toString()),
           false);
}

void PantallaDashboard::_eliminarGrupo(const Fila &grupo)
{
    // The question waits in a loop of its own; it is asked from the screen,
    // not from the row's button, which a redraw may replace meanwhile.
    QTimer::singleShot(0, this, [this, grupo] {
        // The confirmation shows the group's title, its school year and, only when it is above
        // zero, how many students are enrolled, followed by a permanent-loss warning.
        const QString titulo = DatosGrupo::tituloSimple(grupo);
        const qint64 estudiantes = Numeros::aEntero(grupo.value(QStringLiteral("total_estudiantes")));
        auto *detalle = new QWidget();
        auto *l = new QVBoxLayout(detalle);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(12);
        auto *caja = new QFrame();
        caja->setObjectName(QStringLiteral("cajaGrupoEliminar"));
        caja->setStyleSheet(
            QStringLiteral("#cajaGrupoEliminar { background: %1; border-radius: 10px; }").arg(Tema::css(Tema::kGris100)));
        auto *lc = new QVBoxLayout(caja);
        lc->setContentsMargins(14, 12, 14, 12);
        lc->setSpacing(2);
        // The group's and the year's names are cut with "…", whole in their
        // tooltips: the card keeps its width and the warning its lines.
        lc->addWidget(EtiquetaRecortada::conEstilo(
            titulo, QStringLiteral("color: %1; font-size: 15px; font-weight: bold;").arg(Tema::css(Tema::kTexto))));
        lc->addWidget(EtiquetaRecortada::conEstilo(
            grupo.value(QStringLiteral("periodo_lectivo_nombre")).toString(),
            QStringLiteral("color: %1; font-size: 13px;").arg(Tema::css(Tema::kTextoSecundario))));
        if (estudiantes > 0) {
            QLabel *e = etiqueta(
                QString::number(estudiantes) + QStringLiteral(" estudiante(s) matriculado(s)"),
                QStringLiteral("color: %1; font-size: 13px; font-weight: 600;").arg(Tema::css(Tema::kAdvertencia)));
            e->setObjectName(QStringLiteral("estudiantesEliminar"));
            lc->addWidget(e);
        }
        l->addWidget(caja);
        auto *aviso = new QFrame();
        aviso->setObjectName(QStringLiteral("avisoEliminar"));
        aviso->setStyleSheet(
            QStringLiteral("#avisoEliminar { background: %1; border-radius: 10px; }").arg(Tema::css(Tema::kErrorFondo)));
        auto *la = new QHBoxLayout(aviso);
        la->setContentsMargins(12, 10, 12, 10);
        la->setSpacing(10);
        la->addWidget(Tema::etiquetaIcono(QStringLiteral("warning"), 22, Tema::kError), 0, Qt::AlignTop);
        QLabel *t = etiqueta(QStringLiteral("Esta acción es permanente. Se eliminarán todas las notas, asistencia, "
                                            "tareas, exámenes, proyecto, portafolio e indicadores del grupo."),
                             QStringLiteral("color: %1; font-size: 13px;").arg(Tema::css(Tema::kRojo900)));
        t->setWordWrap(true);
        la->addWidget(t, 1);
        l->addWidget(aviso);

        // `confirmar` blocks inside its own loop. `yo` tells whether the screen survived before
        // the delete request is sent.
        QPointer<PantallaDashboard> yo(this);
        const bool si = confirmar(this, QStringLiteral("Eliminar grupo"),
                                  QStringLiteral("¿Estás seguro de que querés eliminar el grupo?"),
                                  QStringLiteral("Sí, eliminar"), Tema::kError,
                                  {QStringLiteral("delete"), Tema::kError, detalle, QStringLiteral("delete")});
        if (!si || !yo)
            return;
        // Runs the delete in the background. On success a three-second toast names the group and
        // only the groups are reloaded; a failure shows the error and keeps the list.
        Asincrono::guardar(
            this, QStringLiteral("No se pudo eliminar el grupo \"%1\"").arg(titulo),
            Api::eliminarGrupo(Numeros::aEntero(grupo.value(QStringLiteral("id")))),
            [this, titulo] {
                BarraMensajes::mostrar(this, QStringLiteral("Grupo \"") + titulo + QStringLiteral("\" eliminado"),
                                       TipoMensaje::Exito, {3000, QStringLiteral("check_circle"), false, {}});
                _cargarGrupos();
            },
            [this](const QString &error) { BarraMensajes::error(this, QStringLiteral("Error al eliminar: ") + error); });
    });
}
