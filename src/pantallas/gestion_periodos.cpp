/*
 * Lists school years and their periods and lets the user create, rename, switch on or off and
 * delete them. A load reads every year with its school-year row and periods into two maps keyed by
 * year, and each rebuild makes one collapsible card per year from those maps, newest first. Every
 * dialog and button ends in a database job, and a successful job calls `_cargarPeriodos` again, so
 * the screen always redraws from a fresh read rather than patching widgets in place.
 * `DialogoCrearAnioLectivo` fills a new year with evenly split periods, and `DialogoEditarPeriodo`
 * changes one period's name and dates.
 */
#include "gestion_periodos.h"

#include "servicios/api.h"
#include "servicios/numeros.h"
#include "widgets/asincrono.h"
#include "widgets/boton_flotante.h"
#include "widgets/carga_pantalla.h"
#include "widgets/campo_texto.h"
#include "widgets/campos_fecha.h"
#include "widgets/desplegable.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/selectores.h"
#include "widgets/tema.h"

#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Turns a period number into its Roman numeral for 1 to 12 and into plain digits outside that
// range, so 4 gives "IV" while 13 gives "13" and 0 gives "0".
QString romano(int i)
{
    static const QStringList numeros = {QStringLiteral("I"),   QStringLiteral("II"),   QStringLiteral("III"),
                                        QStringLiteral("IV"),  QStringLiteral("V"),    QStringLiteral("VI"),
                                        QStringLiteral("VII"), QStringLiteral("VIII"), QStringLiteral("IX"),
                                        QStringLiteral("X"),   QStringLiteral("XI"),   QStringLiteral("XII")};
    return i >= 1 && i <= numeros.size() ? numeros.at(i - 1) : QString::number(i);
}

// Text for a date button: the day-month-year form of a valid date, or the "Seleccionar" prompt
// while no date has been picked yet.
QString textoFecha(const QDate &fecha)
{
    return fecha.isValid() ? FechaPantalla::formatear(fecha, FechaPantalla::kDiaMesAnno) : QStringLiteral("Seleccionar");
}

// Formats a stored date column for the period rows; an empty or null value shows a dash instead of
// being passed to the formatter.
QString fechaDeFila(const QVariant &v)
{
    const QString texto = v.toString();
    if (texto.isEmpty())
        return QStringLiteral("—");
    return FechaPantalla::formatearTexto(texto, FechaPantalla::kDiaMesAnno);
}

// A school year counts as switched on when its flag is 1 or empty.
bool lectivoEncendido(const Fila &lectivo)
{
    // A missing flag is read as switched on, so a school-year row without the column still counts
    // as active.
    const QVariant v = lectivo.value(QStringLiteral("activo"));
    return v.isNull() || Numeros::aEntero(v) == 1;
}

// Unlike the school year there is no exception for a missing flag: a period is on only when its
// flag converts to exactly 1.
bool periodoEncendido(const Fila &periodo) { return Numeros::aEntero(periodo.value(QStringLiteral("activo"))) == 1; }

// The field inside a box that keeps the room of its error line from the
// start: the message (`errorMasLargo` the longest it shows) comes and goes
// under the field without moving what follows it or the dialog's buttons.
QWidget *conLugarDeError(CampoTexto *campo, const QString &errorMasLargo)
{
    // The error is set only so the field can be measured at its tallest. Polishing first applies
    // the style before `sizeHint` is read, the box keeps that height as its minimum, and the error
    // is cleared again. The stretch keeps the field pinned to the top while its error line is
    // empty.
    auto *caja = new QWidget();
    auto *l = new QVBoxLayout(caja);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(campo);
    l->addStretch();
    campo->setError(errorMasLargo);
    campo->ensurePolished();
    caja->setMinimumHeight(campo->sizeHint().height());
    campo->setError(QString());
    return caja;
}

// What one load reads.
struct Carga {
    // Both maps share the same keys, because a year whose school-year row comes back empty is
    // skipped before either insert.
    QMap<int, Fila> lectivos;
    QMap<int, Filas> periodos;
};

} // namespace

// ================================================================ DialogoCrearAnioLectivo

const QList<DialogoCrearAnioLectivo::TipoDivision> &DialogoCrearAnioLectivo::tiposDivision()
{
    // Each entry holds the stored key, the number of periods and the display name, in the order
    // the type combo lists them.
    static const QList<TipoDivision> tipos = {
        {QStringLiteral("bimestral"), 6, QStringLiteral("Bimestre")},
        {QStringLiteral("trimestral"), 3, QStringLiteral("Trimestre")},
        {QStringLiteral("cuatrimestral"), 3, QStringLiteral("Cuatrimestre")},
        {QStringLiteral("semestral"), 2, QStringLiteral("Semestre")},
    };
    return tipos;
}

Fila DialogoCrearAnioLectivo::obtenerFechasPeriodo(int i, int n, int anno)
{
    // Splits the year into `n` equal runs of whole months, and the last period always runs to
    // December. For example, with n = 2 the month length is 6: period 1 runs from January 1 to
    // June 30, and period 2 from July 1 to December 31. `i` is expected to lie between 1 and `n`.
    const int meses = 12 / n;
    const int mesInicio = meses * (i - 1) + 1;
    const int mesFin = i == n ? 12 : meses * i;
    // The Gregorian length of the month: February has 29 days in leap years.
    const int ultimoDia = QDate(anno, mesFin, 1).daysInMonth();
    return {{QStringLiteral("inicio"), FechaPantalla::aTexto(QDate(anno, mesInicio, 1))},
            {QStringLiteral("fin"), FechaPantalla::aTexto(QDate(anno, mesFin, ultimoDia))}};
}

QString DialogoCrearAnioLectivo::obtenerNombrePeriodo(int i, const QString &clave)
{
    // Two-month periods use month-pair names for 1 to 6 and fall back to the numeral beyond that.
    // Every other type is the numeral, a space and the type name, so "semestral" with i = 2 gives
    // "II Semestre". A key that matches no type leaves the name empty, so only the numeral and the
    // trailing space remain.
    if (clave == QLatin1String("bimestral")) {
        static const QStringList nombres = {
            QStringLiteral("Enero-Febrero"),      QStringLiteral("Marzo-Abril"),
            QStringLiteral("Mayo-Junio"),         QStringLiteral("Julio-Agosto"),
            QStringLiteral("Septiembre-Octubre"), QStringLiteral("Noviembre-Diciembre")};
        return i >= 1 && i <= nombres.size() ? nombres.at(i - 1) : romano(i);
    }
    QString nombre;
    for (const TipoDivision &t : tiposDivision())
        if (t.clave == clave)
            nombre = t.nombre;
    return romano(i) + QLatin1Char(' ') + nombre;
}

QString DialogoCrearAnioLectivo::validarAnno(const QString &texto)
{
    // Emptiness is checked before trimming, so a field of spaces gets past the first test and
    // fails the conversion as "Año inválido". Accepted years run from 2000 to 2100 inclusive.
    if (texto.isEmpty())
        return QStringLiteral("Ingrese un año");
    bool ok = false;
    const int anno = texto.trimmed().toInt(&ok);
    if (!ok || anno < 2000 || anno > 2100)
        return QStringLiteral("Año inválido");
    return QString();
}

DialogoCrearAnioLectivo::DialogoCrearAnioLectivo(std::function<void()> onCreado, QWidget *origen)
    : DialogoTrabajo(origen, QStringLiteral("Crear año lectivo")), _onCreado(std::move(onCreado))
{
    setAncho(380, 440);
    _anno = new CampoTexto(QStringLiteral("Año"));
    _anno->setPista(QStringLiteral("2026"));
    // Room is reserved for the longer of the two messages `validarAnno` can return.
    contenido()->addWidget(conLugarDeError(_anno, QStringLiteral("Ingrese un año")));

    contenido()->addWidget(Tema::etiquetaCampo(QStringLiteral("Tipo de división")));
    _tipoCampo = new QComboBox();
    for (const TipoDivision &t : tiposDivision())
        _tipoCampo->addItem(QStringLiteral("%1 (%2 períodos)").arg(t.nombre).arg(t.cantidad), t.clave);
    // The combo starts on the current `_tipoDivision`, and the connection is only made afterwards,
    // so this initial selection does not go through the handler; from then on every change of the
    // combo updates `_tipoDivision`.
    _tipoCampo->setCurrentIndex(_tipoCampo->findData(_tipoDivision));
    connect(_tipoCampo, &QComboBox::currentIndexChanged, this,
            [this] { _tipoDivision = _tipoCampo->currentData().toString(); });
    contenido()->addWidget(_tipoCampo);

    _cancelar = agregarBotonTexto(QStringLiteral("Cancelar"));
    _crear = botonConfirmar(this, QStringLiteral("Crear"));
    connect(_cancelar, &QPushButton::clicked, this, &Dialogo::rechazar);
    connect(_crear, &QPushButton::clicked, this, &DialogoCrearAnioLectivo::_crearAnioLectivo);
    // Pressing Enter in the year field and clicking "Crear" both reach the same handler, whose
    // busy check stops a second job from starting while one is running.
    connect(_anno, &CampoTexto::enviado, this, &DialogoCrearAnioLectivo::_crearAnioLectivo);
    // While a job runs, "Crear" shows as busy and "Cancelar" is disabled, so the dialog cannot be
    // dismissed in the middle of a save.
    alCambiarOcupado = [this](bool ocupado) {
        _crear->setOcupado(ocupado);
        _cancelar->setEnabled(!ocupado);
    };
}

void DialogoCrearAnioLectivo::_crearAnioLectivo()
{
    if (ocupado())
        return;
    // The error is always written, so an empty string clears a message left over from an earlier
    // attempt.
    const QString error = validarAnno(_anno->texto());
    _anno->setError(error);
    if (!error.isEmpty())
        return;
    const int anno = _anno->texto().trimmed().toInt();
    // A division key that matches no type leaves `n` at 0, which creates the school year without
    // any periods.
    int n = 0;
    for (const TipoDivision &t : tiposDivision())
        if (t.clave == _tipoDivision)
            n = t.cantidad;
    // The key is copied into a local so the job captures a plain value and never reads the
    // dialog's members.
    const QString clave = _tipoDivision;
    // The year and its periods are stored together or not at all.
    auto trabajo = BaseDatos::trabajo([anno, n, clave](Conexion &c) {
        // The new school year covers January 1 to December 31 of the typed year, and its id links
        // every period created in the loop below.
        const qint64 lectivoId = Api::crearPeriodoLectivo(c, anno, QStringLiteral("Año lectivo %1").arg(anno),
                                                          QStringLiteral("%1-01-01").arg(anno),
                                                          QStringLiteral("%1-12-31").arg(anno));
        for (int i = 1; i <= n; ++i) {
            const Fila fechas = obtenerFechasPeriodo(i, n, anno);
            Api::crearPeriodo(c, lectivoId, obtenerNombrePeriodo(i, clave), i,
                              fechas.value(QStringLiteral("inicio")).toString(),
                              fechas.value(QStringLiteral("fin")).toString());
        }
        return n;
    });
    // The message names the periods made, known once they are.
    guardar(QStringLiteral("No se pudo crear el año lectivo ") + QString::number(anno), trabajo,
            [onCreado = _onCreado, yo = QPointer<DialogoCrearAnioLectivo>(this), anno](int creados) {
                // The dialog may already be destroyed when the job finishes, so the message is
                // shown only if it still exists, while `onCreado` is called in either case.
                if (yo)
                    BarraMensajes::exito(yo, QStringLiteral("✅ Año lectivo %1 creado con %2 períodos")
                                                 .arg(QString::number(anno), QString::number(creados)));
                if (onCreado)
                    onCreado();
            });
}

// ================================================================ DialogoEditarPeriodo

DialogoEditarPeriodo::DialogoEditarPeriodo(const Fila &periodo, std::function<void()> onGuardado, QWidget *origen)
    : DialogoTrabajo(origen, QStringLiteral("Editar período")), _periodo(periodo), _onGuardado(std::move(onGuardado))
{
    // The name field keeps room for its only error, and both dates are parsed from the stored row;
    // an empty or unparsable value gives an invalid date, which the buttons show as unset.
    setAncho(400, 480);
    _nombre = new CampoTexto(QStringLiteral("Nombre"));
    _nombre->setTexto(periodo.value(QStringLiteral("nombre")).toString());
    contenido()->addWidget(conLugarDeError(_nombre, QStringLiteral("Ingrese un nombre")));

    _fechaInicio = FechaPantalla::deTexto(periodo.value(QStringLiteral("fecha_inicio")).toString());
    _fechaFin = FechaPantalla::deTexto(periodo.value(QStringLiteral("fecha_fin")).toString());
    std::tie(_inicioBoton, _finBoton) = parDeFechas(contenido(), QStringLiteral("Fecha inicio"),
                                                    QStringLiteral("fechaInicio"), QStringLiteral("Fecha fin"),
                                                    QStringLiteral("fechaFin"));
    _mostrarFechas();
    connect(_inicioBoton, &QPushButton::clicked, this, [this] { _elegirFecha(true); });
    connect(_finBoton, &QPushButton::clicked, this, [this] { _elegirFecha(false); });

    _cancelar = agregarBotonTexto(QStringLiteral("Cancelar"));
    _guardarBoton = botonConfirmar(this, QStringLiteral("Guardar"));
    connect(_cancelar, &QPushButton::clicked, this, &Dialogo::rechazar);
    connect(_guardarBoton, &QPushButton::clicked, this, &DialogoEditarPeriodo::_guardar);
    alCambiarOcupado = [this](bool ocupado) {
        _guardarBoton->setOcupado(ocupado);
        _cancelar->setEnabled(!ocupado);
    };
}

void DialogoEditarPeriodo::_mostrarFechas()
{
    // The second argument flags an invalid date, so a button with no date shows the prompt rather
    // than a value.
    _inicioBoton->setValor(textoFecha(_fechaInicio), !_fechaInicio.isValid());
    _finBoton->setValor(textoFecha(_fechaFin), !_fechaFin.isValid());
}

void DialogoEditarPeriodo::_elegirFecha(bool inicio)
{
    const QDate actual = inicio ? _fechaInicio : _fechaFin;
    // The picker opens on the current value, or on today when none has been set, and is bounded to
    // the years 2000 to 2100.
    const auto elegida = elegirFecha(this, actual.isValid() ? actual : QDate::currentDate(), QDate(2000, 1, 1),
                                     QDate(2100, 1, 1));
    // Cancelling the picker returns no value and leaves the stored date untouched.
    if (!elegida)
        return;
    (inicio ? _fechaInicio : _fechaFin) = *elegida;
    _mostrarFechas();
}

void DialogoEditarPeriodo::_guardar()
{
    // Checks run in order (name, then both dates, then their order) and stop at the first one that
    // fails. The same day for start and end passes, because only an end date earlier than the
    // start is rejected.
    if (ocupado())
        return;
    const QString nombre = _nombre->texto().trimmed();
    _nombre->setError(nombre.isEmpty() ? QStringLiteral("Ingrese un nombre") : QString());
    if (nombre.isEmpty())
        return;
    if (!_fechaInicio.isValid() || !_fechaFin.isValid()) {
        BarraMensajes::advertencia(this, QStringLiteral("Seleccione ambas fechas"));
        return;
    }
    if (_fechaFin < _fechaInicio) {
        BarraMensajes::advertencia(this, QStringLiteral("La fecha fin debe ser posterior a la fecha inicio"));
        return;
    }
    // The period's stored number is sent back unchanged: a null column becomes an empty optional,
    // and any other value is converted to an integer, so a stored "3" is sent as 3.
    const QVariant numero = _periodo.value(QStringLiteral("numero"));
    const std::optional<int> numeroActual = numero.isNull() ? std::nullopt
                                                            : std::optional<int>(int(Numeros::aEntero(numero)));
    guardar(QStringLiteral("No se pudo guardar el período"),
            Api::actualizarPeriodo(_periodo.value(QStringLiteral("id")).toLongLong(), nombre,
                                   FechaPantalla::aTexto(_fechaInicio), FechaPantalla::aTexto(_fechaFin), numeroActual),
            [onGuardado = _onGuardado] {
                if (onGuardado)
                    onGuardado();
            },
            {QStringLiteral("✅ Período actualizado")});
}

// ================================================================ PantallaGestionPeriodos

PantallaGestionPeriodos::PantallaGestionPeriodos(QWidget *padre)
    : Pantalla(QStringLiteral("Gestión de períodos lectivos"), padre)
{
    // The refresh button in the bar reloads everything from the database and rebuilds the cards.
    auto *recargar = botonIcono(QStringLiteral("refresh"), QStringLiteral("Recargar"), Tema::kBlanco, 22,
                                Tema::cssAlfa(Tema::kBlanco, 40));
    accionesBarra()->addWidget(recargar);
    connect(recargar, &QToolButton::clicked, this, [this] { _cargarPeriodos(); });

    carga()->setTextoCargando(QStringLiteral("Cargando períodos..."));
    // The cards live in the loader's content widget, whose layout `_construir` empties and refills
    // on every reload.
    _vista = carga()->contenido();
    auto *l = new QVBoxLayout(_vista);
    l->setContentsMargins(0, 0, 0, 0);
    cuerpo()->addWidget(carga(), 1);

    auto *nuevo = new BotonFlotante(QStringLiteral("add"), QStringLiteral("Nuevo año lectivo"), Tema::kPrimario, this);
    connect(nuevo, &QPushButton::clicked, this, &PantallaGestionPeriodos::_mostrarDialogoNuevoAnio);
    carga()->requiereDatos(nuevo);

    _cargarPeriodos();
}

void PantallaGestionPeriodos::_cargarPeriodos()
{
    qDebug().noquote() << "🔄 Cargando períodos...";
    // The read function returns a job that gathers all years; on success the second callback
    // replaces the screen state, and on failure the loader shows the prefix followed by the error.
    carga()->cargar(
        QStringLiteral("Error cargando períodos: "),
        [] {
            return BaseDatos::lectura([](Conexion &c) {
                Carga r;
                const QList<int> annos = Api::obtenerAnnosDisponibles(c);
                qDebug().noquote() << "📅 Años disponibles: " << annos;
                for (int anno : annos) {
                    const Fila lectivo = Api::obtenerPeriodoLectivoPorAnno(c, anno);
                    // A year that has no school-year row is left out of both maps, along with any
                    // periods it may have.
                    if (lectivo.isEmpty())
                        continue;
                    r.lectivos.insert(anno, lectivo);
                    const Filas periodos = Api::obtenerPeriodosPorAnno(c, anno);
                    qDebug().noquote() << QStringLiteral("📋 Año %1 tiene %2 períodos").arg(anno).arg(periodos.size());
                    r.periodos.insert(anno, periodos);
                }
                qDebug().noquote() << "✅ Total de años cargados: " << r.periodos.size();
                return r;
            });
        },
        [this](const Carga &r) {
            // Both maps are replaced as a whole. The greatest key, which is the latest year
            // because `QMap` keeps keys sorted, becomes the open card on every successful load,
            // whatever was open before; an empty result leaves `_anioExpandido` as it was.
            _periodosPorAnio = r.periodos;
            _lectivosPorAnio = r.lectivos;
            if (!r.periodos.isEmpty())
                _anioExpandido = r.periodos.lastKey();
            _construir();
        });
}

void PantallaGestionPeriodos::_construir()
{
    QLayout *l = _vista->layout();
    // The previous cards are removed before the new view is added, so repeated reloads never stack
    // lists on top of each other.
    vaciarLayout(l);
    if (_periodosPorAnio.isEmpty())
        l->addWidget(_construirPantallaVacia());
    else
        l->addWidget(_construirListaPeriodos());
}

QWidget *PantallaGestionPeriodos::_construirPantallaVacia()
{
    return avisoVacio(QStringLiteral("calendar_month"), QStringLiteral("No hay períodos lectivos"),
                      QStringLiteral("Crea tu primer año lectivo presionando el botón Azul"), true);
}

QWidget *PantallaGestionPeriodos::_construirListaPeriodos()
{
    auto *contenido = new QWidget();
    contenido->setObjectName(QStringLiteral("listaAnios"));
    auto *l = new QVBoxLayout(contenido);
    l->setContentsMargins(16, 16, 16, 16);
    l->setSpacing(12);
    // Walks the sorted map from its end back to its start so the newest year comes first; years
    // 2024, 2025 and 2026 are listed as 2026, 2025, 2024.
    for (auto it = _periodosPorAnio.constEnd(); it != _periodosPorAnio.constBegin();) {
        --it;
        l->addWidget(_construirCardAnioLectivo(it.key(), it.value(), _anioExpandido == it.key()));
    }
    l->addStretch();
    return areaDesplazable(contenido);
}

QWidget *PantallaGestionPeriodos::_construirCardAnioLectivo(int anno, const Filas &periodos, bool abierto)
{
    // Reads the school-year row for this year; its flag decides the badge, the toggle and whether
    // the period rows below can be edited.
    const Fila lectivo = _lectivosPorAnio.value(anno);
    const bool encendido = lectivoEncendido(lectivo);
    const int n = periodos.size();
    int activos = 0;
    for (const Fila &p : periodos)
        activos += periodoEncendido(p) ? 1 : 0;

    auto *encabezado = new QWidget();
    encabezado->setObjectName(QStringLiteral("encabezadoAnio"));
    auto *le = new QHBoxLayout(encabezado);
    le->setContentsMargins(12, 12, 12, 12);
    le->setSpacing(8);
    QLabel *flecha = Tema::etiquetaIcono(QStringLiteral("chevron_right"), 24, Tema::kTextoSecundario);
    flecha->setObjectName(QStringLiteral("flecha"));
    le->addWidget(flecha);
    auto *textos = new QVBoxLayout();
    textos->setSpacing(6);
    auto *titulo = new QLabel(QStringLiteral("Año lectivo:  %1").arg(anno));
    Tema::estiloPropio(titulo,
                       QStringLiteral("font-size: 18px; font-weight: 700; color: %1;").arg(Tema::css(Tema::kTexto)));
    textos->addWidget(titulo);
    auto *detalle = new QHBoxLayout();
    detalle->setSpacing(8);
    // Adds "s" for every count other than one: 0 gives "0 períodos", 1 gives "1 período".
    auto *cuenta = new QLabel(QStringLiteral("%1 período%2").arg(n).arg(n == 1 ? "" : "s"));
    Tema::estiloPropio(cuenta, QStringLiteral("color: %1; font-size: 13px;").arg(Tema::css(Tema::kTextoSecundario)));
    detalle->addWidget(cuenta);
    if (encendido)
        detalle->addWidget(insignia(QStringLiteral("check_circle"), QStringLiteral("Lectivo activo"), Tema::kExito,
                                    Tema::kExitoFondo, Tema::kVerde200));
    else
        detalle->addWidget(insignia(QStringLiteral("warning"), QStringLiteral("Lectivo inactivo"), Tema::kAdvertencia,
                                    Tema::kNaranja50, Tema::kNaranja200));
    if (activos > 0)
        detalle->addWidget(insignia(QString(), QStringLiteral("%1 activo%2").arg(activos).arg(activos == 1 ? "" : "s"),
                                    Tema::kPrimario, Tema::kPrimarioClaro, Tema::kAzul200));
    detalle->addStretch();
    textos->addLayout(detalle);
    le->addLayout(textos, 1);

    auto *agregar = botonIcono(QStringLiteral("add_circle_outline"), QStringLiteral("Agregar período"), Tema::kPrimario);
    auto *editar = botonIcono(QStringLiteral("edit"), QStringLiteral("Editar nombre"), Tema::kTextoSecundario);
    auto *eliminar = botonIcono(QStringLiteral("delete"), QStringLiteral("Eliminar año lectivo"), Tema::kError);
    // The lambdas capture copies of the rows as they were at this build, so each button acts on
    // the data that drew its card until the next reload replaces it.
    connect(agregar, &QToolButton::clicked, this, [this, lectivo, periodos] { _agregarPeriodo(lectivo, periodos); });
    connect(editar, &QToolButton::clicked, this, [this, lectivo] { _editarNombreLectivo(lectivo); });
    connect(eliminar, &QToolButton::clicked, this, [this, lectivo, anno] { _confirmarEliminarLectivo(lectivo, anno); });
    le->addWidget(agregar);
    le->addWidget(editar);
    le->addWidget(eliminar);

    const QColor colorInterruptor = encendido ? Tema::kExito : Tema::kError;
    auto *interruptor = new QPushButton(encendido ? QStringLiteral("Activado") : QStringLiteral("Desactivado"));
    interruptor->setObjectName(QStringLiteral("interruptor"));
    interruptor->setIcon(
        Tema::icono(encendido ? QStringLiteral("toggle_on") : QStringLiteral("toggle_off"), colorInterruptor, 24));
    interruptor->setIconSize(QSize(24, 24));
    interruptor->setCursor(Qt::PointingHandCursor);
    interruptor->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %1; border-radius: 16px;"
                       " padding: 4px 12px; font-weight: 600; }"
                       " QPushButton:focus { border: 2px solid %3; padding: 3px 11px; }")
            .arg(Tema::css(colorInterruptor), Tema::cssAlfa(colorInterruptor, 25), Tema::css(Tema::kFoco)));
    // The toggle sends the opposite of the state that was drawn, so a card showing "Activado"
    // switches the year off.
    const qint64 lectivoId = lectivo.value(QStringLiteral("id")).toLongLong();
    connect(interruptor, &QPushButton::clicked, this,
            [this, anno, encendido, lectivoId] { _toggleActivoLectivo(anno, !encendido, lectivoId); });
    le->addWidget(interruptor);

    auto *circulo = new QLabel(QString::number(n));
    circulo->setObjectName(QStringLiteral("circuloCuenta"));
    circulo->setAlignment(Qt::AlignCenter);
    circulo->setFixedSize(32, 32);
    circulo->setStyleSheet(QStringLiteral("#circuloCuenta { background: %1; color: %2; border-radius: 16px;"
                                          " font-weight: 700; }")
                               .arg(Tema::css(Tema::kPrimario))
                               .arg(Tema::css(Tema::kBlanco)));
    le->addWidget(circulo);

    auto *cuerpo = new QWidget();
    auto *lc = new QVBoxLayout(cuerpo);
    lc->setContentsMargins(12, 0, 12, 12);
    lc->setSpacing(8);
    for (const Fila &p : periodos)
        lc->addWidget(_construirCardPeriodo(p, encendido));

    // The card of the school year: its header opens and closes it.
    auto *tarjeta = new QFrame();
    tarjeta->setObjectName(QStringLiteral("tarjetaAnio"));
    tarjeta->setStyleSheet(QStringLiteral("#tarjetaAnio { background: %2; border: 1px solid %1; border-radius: 12px; }")
                               .arg(Tema::css(Tema::kBorde))
                               .arg(Tema::css(Tema::kBlanco)));
    auto *lt = new QVBoxLayout(tarjeta);
    lt->setContentsMargins(0, 0, 0, 0);
    Desplegable::Opciones opciones;
    opciones.margenes = QMargins();
    opciones.flechaCerrado = QStringLiteral("chevron_right");
    opciones.flechaAbierto = QStringLiteral("expand_more");
    opciones.resaltar = false;
    lt->addWidget(new Desplegable(
        encabezado, cuerpo, abierto,
        [this, anno](bool abierta) {
            if (abierta)
                _anioExpandido = anno;
            else
                _anioExpandido.reset();
        },
        opciones));
    return tarjeta;
}

QWidget *PantallaGestionPeriodos::_construirCardPeriodo(const Fila &periodo, bool lectivoActivo)
{
    // A period counts as enabled only when both its own flag and its school year are on, so
    // switching a year off greys every row in it.
    const bool habilitado = periodoEncendido(periodo) && lectivoActivo;
    auto *w = new QFrame();
    w->setObjectName(QStringLiteral("filaPeriodo"));
    w->setStyleSheet(
        QStringLiteral("#filaPeriodo { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(habilitado ? Tema::css(Tema::kBlanco) : Tema::css(Tema::kGrisSuave), Tema::css(Tema::kBorde)));
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(12, 8, 12, 8);
    l->setSpacing(8);
    auto *textos = new QVBoxLayout();
    textos->setSpacing(2);
    auto *nombre = Tema::etiquetaPlana(periodo.value(QStringLiteral("nombre")).toString());
    Tema::estiloPropio(nombre, QStringLiteral("font-size: 15px; font-weight: 600; color: %1; background: transparent;")
                                   .arg(habilitado ? Tema::css(Tema::kTexto) : Tema::css(Tema::kGris500)));
    textos->addWidget(nombre);
    auto *fechas = new QHBoxLayout();
    fechas->setSpacing(4);
    fechas->addWidget(Tema::etiquetaIcono(QStringLiteral("calendar_today"), 14, Tema::kTextoSecundario));
    auto *rango = new QLabel(QStringLiteral("%1 → %2").arg(fechaDeFila(periodo.value(QStringLiteral("fecha_inicio"))),
                                                           fechaDeFila(periodo.value(QStringLiteral("fecha_fin")))));
    Tema::estiloPropio(
        rango,
        QStringLiteral("color: %1; font-size: 13px; background: transparent;").arg(Tema::css(Tema::kTextoSecundario)));
    fechas->addWidget(rango);
    fechas->addStretch();
    textos->addLayout(fechas);
    l->addLayout(textos, 1);

    if (habilitado)
        l->addWidget(insignia(QStringLiteral("check_circle"), QStringLiteral("Habilitado"), Tema::kExito,
                              Tema::kExitoFondo, Tema::kVerde200));
    else
        l->addWidget(insignia(QStringLiteral("block"), QStringLiteral("Deshabilitado"), Tema::kGris600, Tema::kGris200,
                              Tema::kGris400));
    auto *editar = new QPushButton(Tema::icono(QStringLiteral("edit"), Tema::kPrimario, 16), QStringLiteral("Editar"));
    // Editing is blocked while the school year is off, but deleting stays available.
    editar->setEnabled(lectivoActivo);
    editar->setCursor(Qt::PointingHandCursor);
    editar->setStyleSheet(Tema::estiloBotonTexto()
                          + QStringLiteral(" QPushButton:disabled { color: %1; }").arg(Tema::css(Tema::kGris400)));
    auto *eliminar = new QPushButton(Tema::icono(QStringLiteral("delete"), Tema::kError, 16), QStringLiteral("Eliminar"));
    eliminar->setCursor(Qt::PointingHandCursor);
    eliminar->setStyleSheet(Tema::estiloBotonTexto(Tema::kError));
    connect(editar, &QPushButton::clicked, this, [this, periodo] { _editarPeriodo(periodo); });
    connect(eliminar, &QPushButton::clicked, this, [this, periodo] { _confirmarEliminarPeriodo(periodo); });
    l->addWidget(editar);
    l->addWidget(eliminar);
    if (habilitado)
        l->addWidget(insignia(QString(), QStringLiteral("ACTIVO"), Tema::kBlanco, Tema::kPrimario, Tema::kPrimario));
    return w;
}

void PantallaGestionPeriodos::_mostrarDialogoNuevoAnio()
{
    // The callback may run after the screen has been destroyed; the guarded pointer turns the
    // reload into a no-op in that case.
    QPointer<PantallaGestionPeriodos> yo(this);
    (new DialogoCrearAnioLectivo(
         [yo] {
             if (yo)
                 yo->_cargarPeriodos();
         },
         this))
        ->abrir();
}

void PantallaGestionPeriodos::_editarPeriodo(const Fila &periodo)
{
    QPointer<PantallaGestionPeriodos> yo(this);
    (new DialogoEditarPeriodo(
         periodo,
         [yo] {
             if (yo)
                 yo->_cargarPeriodos();
         },
         this))
        ->abrir();
}

void PantallaGestionPeriodos::_agregarPeriodo(const Fila &lectivo, const Filas &periodos)
{
    // The next number of the year: one after the highest, so that a period
    // added after a deletion never repeats the number of another.
    int numero = 1;
    // For example, existing numbers 1, 2 and 4 give 5, and a year with no periods gives 1. The
    // same number also fills in the default name.
    for (const Fila &p : periodos)
        numero = qMax(numero, int(Numeros::aEntero(p.value(QStringLiteral("numero")))) + 1);
    // The year read from the row sets the picker's starting month, and the fixed minimum and
    // maximum bound both pickers.
    const int anno = int(Numeros::aEntero(lectivo.value(QStringLiteral("anno"))));
    const QDate minimo(2020, 1, 1), maximo(2035, 1, 1);

    auto *d = new DialogoTrabajo(this, QStringLiteral("Agregar período"));
    d->setAncho(400, 480);
    auto *nombre = new CampoTexto(QStringLiteral("Nombre"));
    nombre->setPista(QStringLiteral("Ej: I Semestre, II Semestre"));
    nombre->setTexto(QStringLiteral("Período %1").arg(numero));
    d->contenido()->addWidget(nombre);
    auto *fechas = new QHBoxLayout();
    auto *inicio = new BotonCampo(QStringLiteral("calendar_today"), QStringLiteral("Fecha inicio"));
    inicio->setObjectName(QStringLiteral("fechaInicio"));
    auto *fin = new BotonCampo(QStringLiteral("calendar_today"), QStringLiteral("Fecha fin"));
    fin->setObjectName(QStringLiteral("fechaFin"));
    fechas->addWidget(inicio, 1);
    fechas->addWidget(fin, 1);
    d->contenido()->addLayout(fechas);
    // The two chosen dates live in a shared pair that the three button handlers can all reach
    // after this function returns; an invalid date means that side has not been picked yet.
    auto elegidas = std::make_shared<std::pair<QDate, QDate>>();
    connect(inicio, &QPushButton::clicked, d, [d, inicio, elegidas, anno, minimo, maximo] {
        if (const auto f = elegirFecha(d, QDate(anno, 1, 1), minimo, maximo)) {
            elegidas->first = *f;
            inicio->setValor(FechaPantalla::formatear(*f, FechaPantalla::kDiaMesAnno), false);
        }
    });
    connect(fin, &QPushButton::clicked, d, [d, fin, elegidas, anno, minimo, maximo] {
        // The end picker opens on the chosen start, or on January 1 of the school year until a
        // start has been picked.
        const QDate inicial = elegidas->first.isValid() ? elegidas->first : QDate(anno, 1, 1);
        if (const auto f = elegirFecha(d, inicial, minimo, maximo)) {
            elegidas->second = *f;
            fin->setValor(FechaPantalla::formatear(*f, FechaPantalla::kDiaMesAnno), false);
        }
    });
    BotonOcupado *agregar = d->agregarCancelarYConfirmar(QStringLiteral("Agregar"));
    const qint64 lectivoId = lectivo.value(QStringLiteral("id")).toLongLong();
    connect(agregar, &QPushButton::clicked, this, [this, d, nombre, elegidas, lectivoId, numero] {
        const QString texto = nombre->texto().trimmed();
        // An empty name, a missing date or a job already running ends the click without any
        // message; only dates in the wrong order produce a warning.
        if (d->ocupado() || texto.isEmpty() || !elegidas->first.isValid() || !elegidas->second.isValid())
            return;
        if (elegidas->second < elegidas->first) {
            BarraMensajes::advertencia(d, QStringLiteral("La fecha fin debe ser posterior a la fecha inicio"));
            return;
        }
        const QString noGuardado = QStringLiteral("No se pudo crear el período");
        d->guardar(noGuardado,
                   Api::crearPeriodo(lectivoId, texto, numero, FechaPantalla::aTexto(elegidas->first),
                                     FechaPantalla::aTexto(elegidas->second)),
                   [this, texto](qint64) {
                       // On success the screen reloads and names the new period.
                       _cargarPeriodos();
                       BarraMensajes::exito(this, QStringLiteral("Período \"%1\" agregado").arg(texto));
                   },
                   {{}, TipoMensaje::Exito, noGuardado + QStringLiteral(": ")});
    });
    d->abrir();
}

void PantallaGestionPeriodos::_editarNombreLectivo(const Fila &lectivo)
{
    auto *d = new DialogoTrabajo(this, QStringLiteral("Editar año lectivo"));
    d->setAncho(400, 480);
    auto *nombre = new CampoTexto(QStringLiteral("Nombre"));
    nombre->setPista(QStringLiteral("Ej: Año Lectivo 2026 (Semestral)"));
    nombre->setTexto(lectivo.value(QStringLiteral("nombre")).toString());
    d->contenido()->addWidget(nombre);
    BotonOcupado *guardar = d->agregarCancelarYConfirmar(QStringLiteral("Guardar"));
    const qint64 id = lectivo.value(QStringLiteral("id")).toLongLong();
    connect(guardar, &QPushButton::clicked, this, [this, d, nombre, id] {
        const QString texto = nombre->texto().trimmed();
        // A blank name is ignored silently, just like a click while the save is still running.
        if (d->ocupado() || texto.isEmpty())
            return;
        const QString noGuardado = QStringLiteral("No se pudo cambiar el nombre del período lectivo");
        d->guardar(noGuardado, Api::actualizarNombrePeriodoLectivo(id, texto),
                   [this] {
                       _cargarPeriodos();
                       BarraMensajes::exito(this, QStringLiteral("Nombre actualizado"));
                   },
                   {{}, TipoMensaje::Exito, noGuardado + QStringLiteral(": ")});
    });
    d->abrir();
    // Focus is set after the dialog opens so the typed name can be edited right away.
    nombre->setFocus();
}

namespace {
// The deletion dialog of the school-year screen: a red warning title, the
// question, and "Cancelar" / a red "Eliminar" that carries out `eliminar`.
void dialogoEliminar(QWidget *origen, const QString &titulo, const QString &pregunta, const QString &nota,
                     std::function<void()> eliminar)
{
    auto *d = new Dialogo(origen, titulo);
    d->setIconoTitulo(QStringLiteral("warning"), Tema::kError);
    d->setAncho(380, 460);
    auto *texto = Tema::etiquetaPlana(pregunta);
    texto->setWordWrap(true);
    Tema::estiloPropio(texto, QStringLiteral("font-size: 14px; color: %1;").arg(Tema::css(Tema::kTextoFuerte)));
    d->contenido()->addWidget(texto);
    // The tinted notice appears only when a note is given; the period deletion passes an empty
    // note and shows just the question.
    if (!nota.isEmpty()) {
        d->contenido()->addWidget(avisoTenido(QStringLiteral("notaEliminar"), QStringLiteral("info"), nota,
                                              Tema::kErrorFondo, Tema::kRojo100, Tema::kError, Tema::kRojo900, 18));
    }
    QPushButton *cancelar = d->agregarBotonTexto(QStringLiteral("Cancelar"));
    QPushButton *si = d->agregarBotonRelleno(QStringLiteral("Eliminar"), Tema::kError);
    QObject::connect(cancelar, &QPushButton::clicked, d, &Dialogo::rechazar);
    // The dialog deletes itself once it closes, whether by "Cancelar" or by confirming.
    QObject::connect(d, &Dialogo::cerrado, d, &QObject::deleteLater);
    // The confirm handler is tied to `origen`, so it no longer runs once that widget is gone. The
    // dialog is accepted first, and only then does `eliminar` start the job.
    QObject::connect(si, &QPushButton::clicked, origen, [d, eliminar] {
        d->aceptar();
        eliminar();
    });
    d->abrir();
}
} // namespace

void PantallaGestionPeriodos::_confirmarEliminarLectivo(const Fila &lectivo, int anno)
{
    const qint64 id = lectivo.value(QStringLiteral("id")).toLongLong();
    dialogoEliminar(this, QStringLiteral("Eliminar año lectivo"),
                    QStringLiteral("¿Eliminar el año lectivo %1 (%2)?")
                        .arg(lectivo.value(QStringLiteral("nombre")).toString(), QString::number(anno)),
                    QStringLiteral("Se eliminarán todos los períodos y datos asociados."), [this, id, anno] {
                        // A successful deletion reloads the list and then announces the removed
                        // year in the error-style message bar.
                        Asincrono::guardar(this, QStringLiteral("No se pudo eliminar el período lectivo"),
                                           Api::eliminarPeriodoLectivo(id), [this, anno] {
                                               _cargarPeriodos();
                                               BarraMensajes::error(this,
                                                                    QStringLiteral("Año lectivo %1 eliminado").arg(anno));
                                           });
                    });
}

void PantallaGestionPeriodos::_confirmarEliminarPeriodo(const Fila &periodo)
{
    const qint64 id = periodo.value(QStringLiteral("id")).toLongLong();
    const QString nombre = periodo.value(QStringLiteral("nombre")).toString();
    dialogoEliminar(this, QStringLiteral("Eliminar período"),
                    QStringLiteral("¿Eliminar \"%1\"? Se borrarán todos sus datos asociados.").arg(nombre), QString(),
                    [this, id, nombre] {
                        // Same flow as the year deletion: on success the list reloads and the
                        // period's name is shown in an error-style message.
                        Asincrono::guardar(this, QStringLiteral("No se pudo eliminar el período"),
                                           Api::eliminarPeriodo(id), [this, nombre] {
                                               _cargarPeriodos();
                                               BarraMensajes::error(
                                                   this, QStringLiteral("Período \"%1\" eliminado").arg(nombre));
                                           });
                    });
}

void PantallaGestionPeriodos::_toggleActivoLectivo(int anno, bool activar, qint64 lectivoId)
{
    // One job writes the same flag to the school year and to every period in it, so switching a
    // year back on also switches on periods that had been turned off one by one.
    const int valor = activar ? 1 : 0;
    Asincrono::guardar(
        this,
        activar ? QStringLiteral("No se pudo activar el período lectivo")
                : QStringLiteral("No se pudo desactivar el período lectivo"),
        BaseDatos::trabajo([valor, lectivoId](Conexion &c) {
            c.ejecutar(QStringLiteral("UPDATE periodo_lectivo SET activo = ? WHERE id = ?"), {valor, lectivoId});
            c.ejecutar(QStringLiteral("UPDATE periodo SET activo = ? WHERE periodo_lectivo_id = ?"), {valor, lectivoId});
        }),
        [this, anno, activar] {
            BarraMensajes::Opciones opciones;
            // The confirmation stays for two seconds, as information when switching on and as a
            // warning when switching off, and the list reloads after it is shown.
            opciones.duracionMs = 2000;
            if (activar)
                BarraMensajes::mostrar(this, QStringLiteral("✅ Año lectivo %1 activado").arg(anno), TipoMensaje::Info,
                                       opciones);
            else
                BarraMensajes::mostrar(this, QStringLiteral("⚠️ Año lectivo %1 desactivado").arg(anno),
                                       TipoMensaje::Advertencia, opciones);
            _cargarPeriodos();
        },
        [this](const QString &e) { BarraMensajes::error(this, QStringLiteral("Error: ") + e); });
}
