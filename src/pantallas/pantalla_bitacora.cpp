/*
 * Shows a teacher's logbook as a list of cards, with dialogs to add, edit, delete and filter
 * entries. _cargarDatos reads the entries, students and periods in one job, and _redibujar
 * rebuilds the page from them: a banner when filters are active, then either an empty notice or a
 * scroll area. Cards are built in batches of kTanda, always the first _construidas entries of
 * _entradas in the same order, and more are built as the scroll nears the end. A save or delete
 * patches _entradas and only the affected card through _ponerEntrada. A filter change redraws at
 * once and then reloads the entries asynchronously, dropping answers that arrive out of order.
 */
#include "pantalla_bitacora.h"

#include "servicios/api.h"
#include "servicios/nombres.h"
#include "widgets/asincrono.h"
#include "widgets/autocomplete_estudiante.h"
#include "widgets/boton_flotante.h"
#include "widgets/carga_pantalla.h"
#include "widgets/campo_nota.h"
#include "widgets/campos_fecha.h"
#include "widgets/dialogo_trabajo.h"
#include "widgets/dialogos.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/selectores.h"
#include "widgets/tema.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Bounds handed to every date picker on this screen.
const QDate kFechaMinima(2020, 1, 1);
const QDate kFechaMaxima(2030, 1, 1);
// Cards built at once; more are built as the list scrolls towards its end.
constexpr int kTanda = 15;

// Maps a null or invalid variant to no id. The combos' first item stores QVariant(), so picking
// "none" or "all" also gives nullopt here.
std::optional<qint64> idDe(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toLongLong();
}

// Whether entry `a` comes before `b` in the list: the order the logbook is
// read in (newest "fecha", then newest "created_at", then highest id), texts
// compared byte by byte as SQLite compares them.
bool vaAntes(const Fila &a, const Fila &b)
{
    // The first key that differs decides, newest first: if a's text is greater, a goes before b.
    for (const char *clave : {"fecha", "created_at"}) {
        const QByteArray x = a.value(QLatin1String(clave)).toString().toUtf8();
        const QByteArray y = b.value(QLatin1String(clave)).toString().toUtf8();
        if (x != y)
            return x > y;
    }
    // Both texts tie, so the larger id goes first, e.g. id 7 before id 5. Equal ids give false, so
    // an entry never goes before itself.
    return a.value(QStringLiteral("id")).toLongLong() > b.value(QStringLiteral("id")).toLongLong();
}

QString textoFecha(const QDate &fecha)
{
    // An invalid date, such as an unreadable stored text, shows as a dash.
    return fecha.isValid() ? FechaPantalla::formatear(fecha, FechaPantalla::kDiaMesAnno) : QStringLiteral("—");
}

// The look of every card, set once on the list.
QString estiloLista()
{
    // The first arg call fills %1 to %8, with %6 used twice; the second fills the remaining %9
    // with the card background.
    return (QStringLiteral("#tarjetaEntrada { background: %9; border: 1px solid %1; border-radius: 12px; }"
                           " #insigniaFecha { background: %2; border-radius: 26px; }"
                           " QLabel#dia { color: %3; font-size: 18px; font-weight: 700; background: transparent; }"
                           " QLabel#mes { color: %4; font-size: 11px; font-weight: 600; background: transparent; }"
                           " QLabel#descripcion { color: %5; font-size: 15px; background: transparent; }"
                           " QLabel#meta { color: %6; font-size: 13px; background: transparent; }"
                           " QLabel#iconoMeta { color: %6; font-family: \"%7\"; font-size: 15px;"
                           " background: transparent; }"
                           " QToolButton#accionEntrada { border: none; padding: 0; border-radius: 17px; }"
                           " QToolButton#accionEntrada:hover { background: %8; }")
            + Tema::estiloAnilloFoco(QStringLiteral("QToolButton#accionEntrada")))
        .arg(Tema::css(Tema::kBorde), Tema::css(Tema::kPrimarioClaro), Tema::css(Tema::kPrimarioOscuro),
             Tema::css(Tema::kPrimario), Tema::css(Tema::kTexto), Tema::css(Tema::kTextoSecundario),
             Tema::familiaIconos(), Tema::css(Tema::sombra(20)))
        .arg(Tema::css(Tema::kBlanco));
}

} // namespace

// ================================================================ dialogs

namespace {

// A title row of our own: an icon, the title and what goes at its end.
QHBoxLayout *filaTitulo(const QString &icono, const QString &titulo)
{
    // The caller adds its own widget after the title, which has stretch 1 and so pushes that
    // widget to the right edge.
    auto *fila = new QHBoxLayout();
    fila->setSpacing(10);
    fila->addWidget(Tema::etiquetaIcono(icono, 24, Tema::kPrimario));
    QLabel *t = Tema::etiquetaPlana(titulo);
    t->setObjectName(QStringLiteral("tituloDialogo"));
    Tema::estiloPropio(
        t, QStringLiteral("font-size: 21px; color: %1; background: transparent;").arg(Tema::css(Tema::kTexto)));
    fila->addWidget(t, 1);
    return fila;
}

// A captioned drop-down of the periods after a first item for none.
QComboBox *comboPeriodos(QVBoxLayout *destino, const QString &etiqueta, const QString &ninguno, const Filas &periodos)
{
    // Each period's id is stored as item data so findData can select it by id later.
    destino->addWidget(Tema::etiquetaCampo(etiqueta));
    auto *combo = new QComboBox();
    combo->setObjectName(QStringLiteral("periodo"));
    combo->addItem(ninguno, QVariant());
    for (const Fila &p : periodos)
        combo->addItem(p.value(QStringLiteral("nombre")).toString(), p.value(QStringLiteral("id")));
    destino->addWidget(combo);
    return combo;
}

// The entry dialog: new (no `entrada`) or editing one. Writes, then hands
// `alGuardar` the entry as stored (empty when it is gone); a failed write
// keeps it open with what was typed.
class DialogoEntrada : public DialogoTrabajo {
public:
    // When editing, the id, date and student are taken from the row; a missing or unreadable date
    // falls back to today below.
    DialogoEntrada(QWidget *origen, qint64 docenteId, const std::optional<Fila> &entrada, const Filas &estudiantes,
                   const Filas &periodos, std::optional<qint64> periodoPorDefecto,
                   std::function<void(const Fila &)> alGuardar)
        : DialogoTrabajo(origen), _docenteId(docenteId), _alGuardar(std::move(alGuardar))
    {
        setAncho(520, 520);
        const bool editando = entrada.has_value();
        if (editando) {
            _entradaId = entrada->value(QStringLiteral("id")).toLongLong();
            _fecha = FechaPantalla::deTexto(entrada->value(QStringLiteral("fecha")).toString());
            _estudiante = idDe(entrada->value(QStringLiteral("estudiante_id")));
        }
        // This also sets the date of a new entry, whose _fecha starts out invalid.
        if (!_fecha.isValid())
            _fecha = QDate::currentDate();

        QHBoxLayout *titulo = filaTitulo(QStringLiteral("menu_book"),
                                         editando ? QStringLiteral("Editar entrada") : QStringLiteral("Nueva entrada"));
        QToolButton *cerrar = botonCerrarDialogo();
        titulo->addWidget(cerrar);
        contenido()->addLayout(titulo);
        // While a write is under way the close button does nothing.
        connect(cerrar, &QToolButton::clicked, this, [this] {
            if (!ocupado())
                rechazar();
        });

        _botonFecha = new BotonCampo(QStringLiteral("calendar_today"), textoFecha(_fecha));
        _botonFecha->setObjectName(QStringLiteral("fecha"));
        _botonFecha->setValor(textoFecha(_fecha), false);
        contenido()->addWidget(_botonFecha);
        connect(_botonFecha, &QPushButton::clicked, this, [this] {
            // A cancelled picker returns nothing and leaves the date unchanged.
            if (const auto f = elegirFecha(this, _fecha, kFechaMinima, kFechaMaxima)) {
                _fecha = *f;
                _botonFecha->setValor(textoFecha(_fecha), false);
            }
        });

        contenido()->addWidget(Tema::etiquetaCampo(QStringLiteral("Observación")));
        _observacion = new CampoNota(5, 5);
        _observacion->setObjectName(QStringLiteral("observacion"));
        _observacion->setPlaceholderText(QStringLiteral("Escribí la observación..."));
        // Tab moves focus to the next field instead of typing a tab character.
        _observacion->setTabChangesFocus(true);
        _observacion->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 6px;"
                                                   " padding: 10px; font-size: 15px; background: %3; }"
                                                   " QPlainTextEdit:focus { border: 2px solid %2; padding: 9px; }")
                                        .arg(Tema::css(Tema::kContorno), Tema::css(Tema::kPrimario))
                                        .arg(Tema::css(Tema::kBlanco)));
        if (editando) {
            _observacion->setPlainText(entrada->value(QStringLiteral("descripcion")).toString());
            // The teacher goes on after the stored text.
            _observacion->moveCursor(QTextCursor::End);
        }
        contenido()->addWidget(_observacion);

        // The picker writes each selection straight into _estudiante, which _guardar reads.
        _picker = new AutocompleteEstudiante(
            estudiantes, _estudiante, [this](std::optional<qint64> id) { _estudiante = id; },
            QStringLiteral("Estudiante (opcional)"), QStringLiteral("— Sin estudiante —"));
        contenido()->addWidget(_picker);

        _periodo = comboPeriodos(contenido(), QStringLiteral("Período (opcional)"), QStringLiteral("— Sin período —"),
                                 periodos);
        // A new entry starts on the default period; an entry being edited on
        // its own (also when it is no longer listed, or when it has none).
        std::optional<qint64> inicial = periodoPorDefecto;
        // An entry with no period sets inicial to none, so index 0 ("Sin período") is chosen. A
        // period that is not in the list is appended with its stored name so saving keeps it.
        if (editando) {
            inicial = idDe(entrada->value(QStringLiteral("periodo_id")));
            if (inicial && _periodo->findData(*inicial) < 0)
                _periodo->addItem(entrada->value(QStringLiteral("periodo_nombre")).toString(), *inicial);
        }
        // findData returns -1 for an id that is not present; qMax turns that into index 0.
        _periodo->setCurrentIndex(inicial ? qMax(0, _periodo->findData(*inicial)) : 0);

        _cancelar = agregarBotonTexto(QStringLiteral("Cancelar"));
        _confirmar = botonConfirmar(this, editando ? QStringLiteral("Guardar") : QStringLiteral("Agregar"));
        _confirmar->setIcon(Tema::icono(editando ? QStringLiteral("save") : QStringLiteral("add"), Tema::kBlanco, 18));
        connect(_cancelar, &QPushButton::clicked, this, &Dialogo::rechazar);
        connect(_confirmar, &QPushButton::clicked, this, [this] { _guardar(); });
        // While busy, the confirm button shows its busy state and Cancelar is disabled.
        alCambiarOcupado = [this](bool ocupado) {
            _confirmar->setOcupado(ocupado);
            _cancelar->setEnabled(!ocupado);
        };
    }

private:
    // Returns at once if a write is already pending, so a double click never saves twice.
    void _guardar()
    {
        if (ocupado())
            return;
        // Text that is only whitespace counts as empty and is rejected with a four-second warning.
        const QString texto = _observacion->toPlainText().trimmed();
        if (texto.isEmpty()) {
            BarraMensajes::mostrar(this, QStringLiteral("La observación no puede estar vacía"),
                                   TipoMensaje::Advertencia, 4000);
            return;
        }
        const QString fecha = FechaPantalla::aTexto(_fecha);
        const std::optional<qint64> periodo = idDe(_periodo->currentData());
        // The entry is written and read back as the list shows it, in one job.
        const qint64 docente = _docenteId;
        const std::optional<qint64> id = _entradaId, estudiante = _estudiante;
        auto trabajo = BaseDatos::trabajo([=](Conexion &c) {
            // Editing updates and then reads back the same id. A new entry is created first,
            // because crearEntradaBitacora runs as the argument, and its returned id is then read
            // back.
            if (id)
                Api::actualizarEntradaBitacora(c, *id, fecha, texto, estudiante, periodo);
            return Api::obtenerEntradaBitacora(
                c, id ? *id : Api::crearEntradaBitacora(c, docente, fecha, texto, estudiante, periodo));
        });
        // Saved: the list shows it even when the dialog was closed meanwhile.
        guardar(QStringLiteral("No se pudo guardar la entrada de la bitácora"), trabajo,
                [alGuardar = _alGuardar](const Fila &guardada) {
                    if (alGuardar)
                        alGuardar(guardada);
                },
                {{}, TipoMensaje::Exito, QStringLiteral("Error al guardar: ")});
    }

    // The fields are the dialog's working state. _entradaId is empty for a new entry and decides
    // between update and create.
    qint64 _docenteId;
    std::optional<qint64> _entradaId;
    std::function<void(const Fila &)> _alGuardar;
    QDate _fecha;
    std::optional<qint64> _estudiante;
    BotonCampo *_botonFecha;
    QPlainTextEdit *_observacion;
    AutocompleteEstudiante *_picker;
    QComboBox *_periodo;
    QPushButton *_cancelar;
    BotonOcupado *_confirmar;
};

// The filters dialog: it works on copies of the four filters and hands them
// to `alAplicar` only when "Aplicar" is pressed.
struct Filtros {
    std::optional<qint64> estudiante;
    std::optional<qint64> periodo;
    QDate desde, hasta;
};

// Deletes itself once it is closed.
class DialogoFiltros : public Dialogo {
public:
    DialogoFiltros(QWidget *origen, const Filtros &filtros, const Filas &estudiantes, const Filas &periodos,
                   std::function<void(const Filtros &)> alAplicar)
        : Dialogo(origen), _copia(filtros), _alAplicar(std::move(alAplicar))
    {
        setAncho(420, 420);
        connect(this, &Dialogo::cerrado, this, &QObject::deleteLater);

        QHBoxLayout *titulo = filaTitulo(QStringLiteral("filter_list"), QStringLiteral("Filtros"));
        auto *limpiar = new QPushButton(QStringLiteral("Limpiar"));
        limpiar->setCursor(Qt::PointingHandCursor);
        limpiar->setStyleSheet(Tema::estiloBotonTexto());
        titulo->addWidget(limpiar);
        contenido()->addLayout(titulo);

        _picker = new AutocompleteEstudiante(
            estudiantes, _copia.estudiante, [this](std::optional<qint64> id) { _copia.estudiante = id; },
            QStringLiteral("Estudiante"), QStringLiteral("— Todos —"));
        contenido()->addWidget(_picker);

        _periodo = comboPeriodos(contenido(), QStringLiteral("Período"), QStringLiteral("— Todos —"), periodos);
        _periodo->setCurrentIndex(_copia.periodo ? qMax(0, _periodo->findData(*_copia.periodo)) : 0);
        connect(_periodo, &QComboBox::currentIndexChanged, this,
                [this] { _copia.periodo = idDe(_periodo->currentData()); });

        // Two date buttons laid out as a pair, for the start and end of the range.
        std::tie(_desde, _hasta) = parDeFechas(contenido(), QStringLiteral("Desde"), QStringLiteral("desde"),
                                               QStringLiteral("Hasta"), QStringLiteral("hasta"));
        // Sets the two date buttons' initial text from the copy.
        _mostrarFechas();
        connect(_desde, &QPushButton::clicked, this, [this] { _elegir(_copia.desde, QStringLiteral("Desde")); });
        connect(_hasta, &QPushButton::clicked, this, [this] { _elegir(_copia.hasta, QStringLiteral("Hasta")); });

        QPushButton *cancelar = agregarBotonTexto(QStringLiteral("Cancelar"));
        QPushButton *aplicar = agregarBotonRelleno(QStringLiteral("Aplicar"), Tema::kPrimario);
        aplicar->setIcon(Tema::icono(QStringLiteral("check"), Tema::kBlanco, 18));
        connect(cancelar, &QPushButton::clicked, this, &Dialogo::rechazar);
        // The filters and callback are copied into locals before aceptar(), so the callback runs
        // with values that are not read from the dialog after it has closed.
        connect(aplicar, &QPushButton::clicked, this, [this] {
            const Filtros f = _copia;
            const auto avisar = _alAplicar;
            aceptar();
            avisar(f);
        });
        // Clearing resets the picker, the combo and the copy together, but nothing is applied
        // until Aplicar is pressed.
        connect(limpiar, &QPushButton::clicked, this, [this] {
            _picker->limpiar();
            _periodo->setCurrentIndex(0);
            _copia = Filtros();
            _mostrarFechas();
        });
    }

private:
    // fecha refers to _copia.desde or _copia.hasta; the picker opens on that value, or on today
    // when it is unset. Cancelling changes nothing.
    void _elegir(QDate &fecha, const QString &titulo)
    {
        if (const auto f = elegirFecha(this, fecha.isValid() ? fecha : QDate::currentDate(), kFechaMinima, kFechaMaxima,
                                       titulo)) {
            fecha = *f;
            _mostrarFechas();
        }
    }
    void _mostrarFechas()
    {
        // An unset date shows "Cualquier fecha" instead of a formatted date.
        for (auto [fecha, boton] : {std::pair{_copia.desde, _desde}, std::pair{_copia.hasta, _hasta}})
            boton->setValor(fecha.isValid() ? textoFecha(fecha) : QStringLiteral("Cualquier fecha"), !fecha.isValid());
    }

    Filtros _copia;
    std::function<void(const Filtros &)> _alAplicar;
    AutocompleteEstudiante *_picker;
    QComboBox *_periodo;
    BotonCampo *_desde;
    BotonCampo *_hasta;
};

} // namespace

// ================================================================ PantallaBitacora

PantallaBitacora::PantallaBitacora(qint64 docenteId, std::optional<qint64> periodoId)
    : Pantalla(QStringLiteral("Bitácora")), _docenteId(docenteId), _periodoId(periodoId)
{
    // Builds the toolbar, the floating button and the page layout, then starts the first load.
    setSubtitulo(QStringLiteral("Diario de observaciones"));

    _botonFiltros = botonIcono(QStringLiteral("filter_list"), QStringLiteral("Filtros"), Tema::kBlanco);
    // A small dot drawn as a child of the filter button and shown by _redibujar while filters are
    // active. It lets mouse events through, so clicking on it still clicks the button.
    _puntoFiltros = new QLabel(_botonFiltros);
    _puntoFiltros->setObjectName(QStringLiteral("puntoFiltros"));
    _puntoFiltros->setFixedSize(8, 8);
    _puntoFiltros->setAttribute(Qt::WA_TransparentForMouseEvents);
    Tema::estiloPropio(_puntoFiltros,
                       QStringLiteral("background: %1; border-radius: 4px;").arg(Tema::css(Tema::kAdvertencia)));
    // Places the dot near the button's top-right corner: 12 px in from the right edge and 4 px
    // down.
    _puntoFiltros->move(_botonFiltros->sizeHint().width() - 12, 4);
    _puntoFiltros->hide();
    _botonLimpiarFiltros = botonIcono(QStringLiteral("filter_list_off"), QStringLiteral("Limpiar filtros"),
                                      Tema::kBlanco);
    _botonLimpiarFiltros->hide();
    // Added first, so the clear button sits to the left of the filter button.
    accionesBarra()->addWidget(_botonLimpiarFiltros);
    accionesBarra()->addWidget(_botonFiltros);
    connect(_botonFiltros, &QToolButton::clicked, this, &PantallaBitacora::_mostrarFiltros);
    connect(_botonLimpiarFiltros, &QToolButton::clicked, this, &PantallaBitacora::_limpiarFiltros);

    // _redibujar empties this layout and refills it on every redraw.
    _contenido = new QVBoxLayout(carga()->contenido());
    _contenido->setContentsMargins(0, 0, 0, 0);
    _contenido->setSpacing(0);
    cuerpo()->addWidget(carga(), 1);

    _nueva = new BotonFlotante(QStringLiteral("add"), QStringLiteral("Nueva entrada"), Tema::kPrimario, this);
    connect(_nueva, &QPushButton::clicked, this, [this] { _mostrarDialogo(); });
    carga()->requiereDatos(_nueva);
    carga()->requiereDatos(_botonFiltros);

    // The first load runs from the constructor, before any filter can be set.
    _cargarDatos();
}

// True when any one of the four filters is set.
bool PantallaBitacora::filtrosActivos() const
{
    return _filtroEstudianteId || _filtroPeriodoId || _filtroDesde.isValid() || _filtroHasta.isValid();
}

bool PantallaBitacora::cargando() const { return carga()->cargando(); }

// Loads every entry of the teacher, not a filtered set, together with the students and periods
// that the dialogs offer as choices.
void PantallaBitacora::_cargarDatos()
{
    struct Carga {
        Filas entradas, estudiantes, periodos;
    };
    // One job. The entries are the page: without them the load fails. The
    // students and periods only offer choices: each that fails is left empty.
    const qint64 docente = _docenteId;
    // The worker captures only the teacher id. The result callback stores all three lists and
    // redraws.
    carga()->cargar(
        QStringLiteral("Error cargando la bitácora: "),
        [docente] {
            return BaseDatos::lectura([docente](Conexion &c) {
                Carga r;
                r.entradas = Api::obtenerBitacora(c, docente);
                try {
                    r.estudiantes = Api::obtenerEstudiantesDocente(c, docente);
                } catch (const std::exception &) {
                }
                try {
                    r.periodos = Api::obtenerPeriodosDocente(c, docente);
                } catch (const std::exception &) {
                }
                return r;
            });
        },
        [this](const Carga &r) {
            _entradas = r.entradas;
            _estudiantes = r.estudiantes;
            _periodos = r.periodos;
            _redibujar();
        });
}

// _recargas counts requests still in flight, and _ultimaRecarga numbers each one. If request 3
// answers after request 4, then esta is 3 while _ultimaRecarga is 4, so the answer is ignored.
void PantallaBitacora::_recargarEntradas()
{
    ++_recargas;
    const quint64 esta = ++_ultimaRecarga;
    // An unset date is sent as an empty string.
    const QString desde = _filtroDesde.isValid() ? FechaPantalla::aTexto(_filtroDesde) : QString();
    const QString hasta = _filtroHasta.isValid() ? FechaPantalla::aTexto(_filtroHasta) : QString();
    Asincrono::llamar(
        this, Api::obtenerBitacora(_docenteId, _filtroEstudianteId, _filtroPeriodoId, desde, hasta),
        [this, esta](const Filas &filas) {
            // Decremented on both success and failure, so the count matches what is still pending.
            --_recargas;
            // An older answer that arrives after a newer one is dropped.
            if (esta != _ultimaRecarga)
                return;
            _entradas = filas;
            _redibujar();
        },
        // The list keeps what it had.
        [this](const QString &) { --_recargas; });
}

// Redraws first so the banner, dot and clear button vanish at once, while the old entries stay
// until the reload answers.
void PantallaBitacora::_limpiarFiltros()
{
    _filtroEstudianteId.reset();
    _filtroPeriodoId.reset();
    _filtroDesde = QDate();
    _filtroHasta = QDate();
    _redibujar();
    _recargarEntradas();
}

// Picks the screen's own period if it is in the loaded list, otherwise the first listed period.
// With _periodoId 9 and periods 4 and 7 listed, the result is 4. With no periods at all, there is
// no default.
std::optional<qint64> PantallaBitacora::_periodoPorDefecto() const
{
    if (_periodos.isEmpty())
        return std::nullopt;
    if (_periodoId)
        for (const Fila &p : _periodos)
            if (p.value(QStringLiteral("id")).toLongLong() == *_periodoId)
                return _periodoId;
    return _periodos.first().value(QStringLiteral("id")).toLongLong();
}

// The id of the edited entry is captured so _ponerEntrada can remove its old card; a new entry
// passes none. The QPointer makes the callback do nothing if the screen is already gone.
void PantallaBitacora::_mostrarDialogo(const std::optional<Fila> &entrada)
{
    QPointer<PantallaBitacora> yo(this);
    const std::optional<qint64> id = entrada ? std::optional<qint64>(entrada->value(QStringLiteral("id")).toLongLong())
                                             : std::nullopt;
    auto *d = new DialogoEntrada(this, _docenteId, entrada, _estudiantes, _periodos, _periodoPorDefecto(),
                                 [yo, id](const Fila &guardada) {
                                     if (yo)
                                         yo->_ponerEntrada(id, guardada);
                                 });
    d->abrir();
}

// Opens the dialog on a snapshot of the current filters. Applying copies all four back, redraws at
// once and then reloads.
void PantallaBitacora::_mostrarFiltros()
{
    const Filtros actuales{_filtroEstudianteId, _filtroPeriodoId, _filtroDesde, _filtroHasta};
    QPointer<PantallaBitacora> yo(this);
    auto *d = new DialogoFiltros(this, actuales, _estudiantes, _periodos, [yo](const Filtros &f) {
        if (!yo)
            return;
        yo->_filtroEstudianteId = f.estudiante;
        yo->_filtroPeriodoId = f.periodo;
        yo->_filtroDesde = f.desde;
        yo->_filtroHasta = f.hasta;
        yo->_redibujar();
        yo->_recargarEntradas();
    });
    d->abrir();
}

// Asks first. After a successful delete, an empty row tells _ponerEntrada to remove the entry and
// add nothing.
void PantallaBitacora::_confirmarEliminar(const Fila &entrada)
{
    const QDate fecha = FechaPantalla::deTexto(entrada.value(QStringLiteral("fecha")).toString());
    if (!confirmar(this, QStringLiteral("Eliminar entrada"),
                   QStringLiteral("¿Eliminar esta entrada del ") + textoFecha(fecha) + QStringLiteral("?")))
        return;
    const qint64 id = entrada.value(QStringLiteral("id")).toLongLong();
    Asincrono::guardar(
        this, QStringLiteral("No se pudo eliminar la entrada"), Api::eliminarEntradaBitacora(id),
        [this, id] { _ponerEntrada(id, Fila()); },
        [this](const QString &error) { BarraMensajes::error(this, QStringLiteral("Error al eliminar: ") + error); });
}

// Decides whether a saved entry belongs in the filtered list, so the list can be patched without a
// reload.
bool PantallaBitacora::_coincide(const Fila &entrada) const
{
    // The conditions obtenerBitacora adds for the same filters.
    const auto igual = [&entrada](const char *clave, const std::optional<qint64> &filtro) {
        const QVariant v = entrada.value(QLatin1String(clave));
        // An unset filter accepts everything. A set filter needs a non-null value equal to it.
        return !filtro || (!v.isNull() && v.toLongLong() == *filtro);
    };
    // Dates are compared as byte strings, so this relies on aTexto producing the same text format
    // as the stored fecha. The bounds are inclusive: a fecha equal to the hasta text passes.
    const QByteArray fecha = entrada.value(QStringLiteral("fecha")).toString().toUtf8();
    return igual("estudiante_id", _filtroEstudianteId) && igual("periodo_id", _filtroPeriodoId)
           && (!_filtroDesde.isValid() || fecha >= FechaPantalla::aTexto(_filtroDesde).toUtf8())
           && (!_filtroHasta.isValid() || fecha <= FechaPantalla::aTexto(_filtroHasta).toUtf8());
}

// Removes the old version of an entry, if one was named by id, and inserts the new one where it
// sorts. An empty row only removes.
void PantallaBitacora::_ponerEntrada(std::optional<qint64> id, const Fila &entrada)
{
    // A load under way reads the change itself.
    if (!carga()->mostrada() || carga()->cargando())
        return;
    // The entry was edited or deleted from its card: it is near the top.
    qsizetype i = 0;
    // Linear search by id. If it is not found, i ends at the size and nothing is removed.
    while (id && i < _entradas.size() && _entradas.at(i).value(QStringLiteral("id")).toLongLong() != *id)
        ++i;
    if (id && i < _entradas.size()) {
        _entradas.removeAt(i);
        // Card i sits at layout index i only when it was built. An entry beyond _construidas has
        // no card to remove.
        if (i < _construidas) {
            QLayoutItem *item = _tarjetas->takeAt(int(i));
            // Hidden now because deleteLater removes it only later.
            item->widget()->hide();
            item->widget()->deleteLater();
            delete item;
            --_construidas;
        }
    }
    qsizetype posicion = -1;
    // An entry that no longer matches the filters is simply left out, so an edit can remove its
    // card.
    if (!entrada.isEmpty() && _coincide(entrada)) {
        posicion = 0;
        // Stops at the first entry the new one goes before. In a list A, B, C where the new entry
        // belongs between A and B, the loop passes A, stops at B and inserts at 1.
        while (posicion < _entradas.size() && !vaAntes(entrada, _entradas.at(posicion)))
            ++posicion;
        _entradas.insert(posicion, entrada);
    }
    // From or to the empty state: the page is drawn anew (it holds one card at most).
    if (_entradas.isEmpty() || !_tarjetas) {
        _redibujar();
        return;
    }
    // Only the card that changed is built; the cards after it move down.
    if (posicion >= 0 && posicion < _construidas) {
        QWidget *tarjeta = _buildCardEntrada(entrada);
        _tarjetas->insertWidget(int(posicion), tarjeta);
        ++_construidas;
        // Once laid out, the list scrolls to it: the teacher sees what was saved.
        QTimer::singleShot(0, tarjeta, [this, tarjeta] {
            if (_area && _area->isAncestorOf(tarjeta))
                _area->ensureWidgetVisible(tarjeta, 0, 16);
        });
    }
    // Tops the list back up to one batch, so deleting one of 15 built cards rebuilds the 15th.
    _construirTarjetas(kTanda);
    _quizasMasTarjetas();
    // Keeps the entry count in the banner current without redrawing it.
    if (_etiquetaBanner)
        _etiquetaBanner->setText(_textoBanner());
}

// ---------------------------------------------------------------- drawing

void PantallaBitacora::_redibujar()
{
    // The dot and the clear button follow the filters even before any data is shown.
    const bool activos = filtrosActivos();
    _puntoFiltros->setVisible(activos);
    _botonLimpiarFiltros->setVisible(activos);
    if (!carga()->mostrada())
        return;
    // Every widget is deleted, so the saved pointers are reset before anything is rebuilt.
    vaciarLayout(_contenido);
    _tarjetas = nullptr;
    _area = nullptr;
    _etiquetaBanner = nullptr;
    _construidas = 0;
    if (activos)
        _contenido->addWidget(_buildBannerFiltros());
    if (_entradas.isEmpty()) {
        _contenido->addWidget(_buildVacio(), 1);
        return;
    }
    auto *lista = new QWidget();
    lista->setObjectName(QStringLiteral("listaEntradas"));
    lista->setStyleSheet(estiloLista());
    _tarjetas = new QVBoxLayout(lista);
    _tarjetas->setContentsMargins(16, 16, 16, 16);
    _tarjetas->setSpacing(10);
    // The stretch stays last. Cards are inserted before it, which keeps them packed at the top.
    _tarjetas->addStretch();
    _area = areaDesplazable(lista);
    // A scroll bar only when the cards do not fit.
    _area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _contenido->addWidget(_area, 1);
    _construirTarjetas(kTanda);
    // Both signals are connected, so batches are built on scrolling and again after a layout
    // change alters the range.
    connect(_area->verticalScrollBar(), &QScrollBar::valueChanged, this, &PantallaBitacora::_quizasMasTarjetas);
    connect(_area->verticalScrollBar(), &QScrollBar::rangeChanged, this, &PantallaBitacora::_quizasMasTarjetas);
    // Keeps the floating button above the freshly added list.
    _nueva->raise();
}

// Builds cards from _construidas up to `hasta`, capped at the entry count; each is inserted at its
// own index, ahead of the stretch.
void PantallaBitacora::_construirTarjetas(int hasta)
{
    if (!_tarjetas)
        return;
    hasta = qMin(hasta, int(_entradas.size()));
    for (; _construidas < hasta; ++_construidas)
        _tarjetas->insertWidget(_construidas, _buildCardEntrada(_entradas.at(_construidas)));
}

// Nothing happens without a list or once every entry has its card.
void PantallaBitacora::_quizasMasTarjetas()
{
    if (!_area || _construidas >= _entradas.size())
        return;
    QScrollBar *barra = _area->verticalScrollBar();
    // Near the end of what is built, or nothing to scroll yet: build more.
    if (barra->maximum() - barra->value() < _area->viewport()->height() / 2 || barra->maximum() == 0)
        _construirTarjetas(_construidas + kTanda);
}

// A student or period id that is not found among the loaded rows adds no part to the text. The
// count is pluralised, so 1 gives "1 entrada" and 3 gives "3 entradas".
QString PantallaBitacora::_textoBanner() const
{
    QStringList partes;
    if (_filtroEstudianteId)
        for (const Fila &e : _estudiantes)
            if (e.value(QStringLiteral("id")).toLongLong() == *_filtroEstudianteId) {
                partes << Nombres::apellidosYNombre(e);
                break;
            }
    if (_filtroPeriodoId)
        for (const Fila &p : _periodos)
            if (p.value(QStringLiteral("id")).toLongLong() == *_filtroPeriodoId) {
                partes << p.value(QStringLiteral("nombre")).toString();
                break;
            }
    if (_filtroDesde.isValid())
        partes << QStringLiteral("desde ") + textoFecha(_filtroDesde);
    if (_filtroHasta.isValid())
        partes << QStringLiteral("hasta ") + textoFecha(_filtroHasta);
    const qsizetype n = _entradas.size();
    return QStringLiteral("Filtrando: ") + partes.join(QStringLiteral(" · ")) + QStringLiteral("  •  ")
           + QString::number(n) + QStringLiteral(" entrada") + (n == 1 ? QString() : QStringLiteral("s"));
}

QWidget *PantallaBitacora::_buildBannerFiltros()
{
    auto *banner = new QFrame();
    banner->setObjectName(QStringLiteral("bannerFiltros"));
    banner->setStyleSheet(QStringLiteral("#bannerFiltros { background: %1; border-bottom: 1px solid %2; }")
                              .arg(Tema::css(Tema::kPrimarioClaro), Tema::css(Tema::kBorde)));
    auto *l = new QHBoxLayout(banner);
    l->setContentsMargins(16, 10, 16, 10);
    l->setSpacing(8);
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("filter_list"), 18, Tema::kPrimarioOscuro));
    QLabel *t = Tema::etiquetaPlana(_textoBanner());
    t->setObjectName(QStringLiteral("textoBanner"));
    // Kept so _ponerEntrada can update the count without rebuilding the banner.
    _etiquetaBanner = t;
    t->setWordWrap(true);
    Tema::estiloPropio(
        t, QStringLiteral("color: %1; font-size: 13px; background: transparent;").arg(Tema::css(Tema::kPrimarioOscuro)));
    l->addWidget(t, 1);
    return banner;
}

// Without filters the notice invites a first entry. With filters it offers a button that clears
// them.
QWidget *PantallaBitacora::_buildVacio()
{
    if (!filtrosActivos())
        return avisoVacio(QStringLiteral("menu_book"), QStringLiteral("La bitácora está vacía."),
                          QStringLiteral("Presioná \"Nueva entrada\" para comenzar tu diario de observaciones."));
    auto *w = avisoVacio(QStringLiteral("menu_book"), QStringLiteral("No hay entradas que coincidan con los filtros."),
                         QString());
    auto *l = static_cast<QVBoxLayout *>(w->layout());
    // The empty second line gives way to the button.
    if (QLayoutItem *linea = l->itemAt(l->count() - 2); linea && linea->widget())
        linea->widget()->hide();
    auto *limpiar = new QPushButton(QStringLiteral("Limpiar filtros"));
    limpiar->setCursor(Qt::PointingHandCursor);
    limpiar->setStyleSheet(Tema::estiloBotonContorno());
    connect(limpiar, &QPushButton::clicked, this, &PantallaBitacora::_limpiarFiltros);
    // Inserted before the layout's last item, in the place of the line that was hidden.
    l->insertWidget(l->count() - 1, limpiar, 0, Qt::AlignCenter);
    return w;
}

// Builds one card: a date badge, the description, a line with the date, student and period, and
// edit and delete buttons.
QWidget *PantallaBitacora::_buildCardEntrada(const Fila &entrada)
{
    // Cheap to build: the look comes from the list's one style sheet, the
    // button icons are drawn once.
    static const QIcon kEditar = Tema::icono(QStringLiteral("edit"), Tema::kPrimario, 20);
    // These statics are built on the first call and shared by every card.
    static const QIcon kEliminar = Tema::icono(QStringLiteral("delete"), Tema::kError, 20);

    auto *card = new QFrame();
    card->setObjectName(QStringLiteral("tarjetaEntrada"));
    auto *fila = new QHBoxLayout(card);
    fila->setContentsMargins(14, 12, 8, 12);
    fila->setSpacing(14);

    // The date badge: day over the month, or a dash for an unreadable date.
    const QDate fecha = FechaPantalla::deTexto(entrada.value(QStringLiteral("fecha")).toString());
    auto *insigniaFecha = new QFrame();
    insigniaFecha->setObjectName(QStringLiteral("insigniaFecha"));
    insigniaFecha->setFixedSize(52, 52);
    auto *li = new QVBoxLayout(insigniaFecha);
    li->setContentsMargins(0, 6, 0, 6);
    li->setSpacing(0);
    QLabel *dia = Tema::etiquetaNombrada(
        fecha.isValid() ? FechaPantalla::formatear(fecha, FechaPantalla::kDiaInsignia) : QStringLiteral("—"), "dia");
    dia->setAlignment(Qt::AlignCenter);
    li->addWidget(dia);
    // An unreadable date gets only the dash and no month label.
    if (fecha.isValid()) {
        QLabel *mes = Tema::etiquetaNombrada(FechaPantalla::formatear(fecha, FechaPantalla::kMesInsignia).toUpper(),
                                             "mes");
        mes->setAlignment(Qt::AlignCenter);
        li->addWidget(mes);
    }
    fila->addWidget(insigniaFecha, 0, Qt::AlignTop);

    auto *centro = new QVBoxLayout();
    centro->setSpacing(6);
    auto *texto = new EtiquetaVariasLineas(entrada.value(QStringLiteral("descripcion")).toString(), 2);
    texto->setObjectName(QStringLiteral("descripcion"));
    // Ignored horizontal policy: the card does not widen to fit a long description.
    texto->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // A pixel of room under the text, above the date line.
    texto->setContentsMargins(0, 0, 0, 1);
    centro->addWidget(texto);

    auto *meta = new QHBoxLayout();
    meta->setSpacing(4);
    const auto icono = [](const char *nombre) {
        QLabel *l = Tema::etiquetaNombrada(QString::fromLatin1(nombre), "iconoMeta");
        l->setFixedSize(18, 18);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    meta->addWidget(icono("calendar_today"));
    meta->addWidget(Tema::etiquetaNombrada(textoFecha(fecha), "meta"));
    // The student part appears only when the entry has a student id.
    if (!entrada.value(QStringLiteral("estudiante_id")).isNull()) {
        meta->addWidget(Tema::etiquetaNombrada(QStringLiteral("  •  "), "meta"));
        meta->addWidget(icono("person"));
        auto *n = new EtiquetaRecortada(Nombres::apellidosYNombre(entrada.value(QStringLiteral("estudiante_apellido1")),
                                                                  entrada.value(QStringLiteral("estudiante_apellido2")),
                                                                  entrada.value(QStringLiteral("estudiante_nombre"))));
        n->setObjectName(QStringLiteral("meta"));
        meta->addWidget(n);
    }
    const QString periodo = entrada.value(QStringLiteral("periodo_nombre")).toString();
    // The period part needs both a period id and a non-empty name.
    if (!entrada.value(QStringLiteral("periodo_id")).isNull() && !periodo.isEmpty()) {
        meta->addWidget(Tema::etiquetaNombrada(QStringLiteral("  •  "), "meta"));
        meta->addWidget(icono("bookmark"));
        meta->addWidget(Tema::etiquetaNombrada(periodo, "meta"));
    }
    meta->addStretch();
    centro->addLayout(meta);
    fila->addLayout(centro, 1);

    // One pass builds each of the two buttons; the flag chooses which action it gets.
    for (auto [ayuda, ico, eliminar] : {std::tuple{"Editar", &kEditar, false}, std::tuple{"Eliminar", &kEliminar, true}}) {
        auto *b = new QToolButton();
        b->setObjectName(QStringLiteral("accionEntrada"));
        b->setIcon(*ico);
        b->setIconSize(QSize(20, 20));
        b->setToolTip(QString::fromLatin1(ayuda));
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedSize(34, 34);
        fila->addWidget(b, 0, Qt::AlignVCenter);
        // Both lambdas capture the row by value. After an edit, _ponerEntrada replaces the card,
        // so the buttons never act on stale data for long.
        if (eliminar)
            connect(b, &QToolButton::clicked, this, [this, entrada] { _confirmarEliminar(entrada); });
        else
            connect(b, &QToolButton::clicked, this, [this, entrada] { _mostrarDialogo(entrada); });
    }
    return card;
}
