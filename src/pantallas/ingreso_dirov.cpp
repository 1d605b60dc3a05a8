/*
 * Grade-entry screen for one group and its component rubric, with one view per component and one
 * per student. Reading goes through BaseDatos::lectura and Api::obtenerIngresoDirov into
 * ModeloIngreso (_filas), and ModeloIngresoPorRubro (_filasRubro) shows a single component's
 * column of it. A stacked layout switches between a notice for groups without a rubric and the
 * content page, whose two views are built the first time they are shown and then reused, one
 * visible at a time. Saving sends the model's pending writes through BaseDatos::trabajo, while
 * _guardando and _cargaValida decide whether the save button can be used.
 */
#include "ingreso_dirov.h"

#include "ingreso_dirov_modelo.h"
#include "ingreso_dirov_tabla.h"
#include "promedio_final.h"
#include "servicios/api.h"
#include "servicios/numeros.h"
#include "widgets/asincrono.h"
#include "widgets/carga_pantalla.h"
#include "widgets/boton_con_hover.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogos.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/formato.h"
#include "widgets/mensajes.h"
#include "widgets/orden_foco.h"
#include "widgets/progreso.h"
#include "widgets/pulsable.h"
#include "widgets/salida_guardada.h"
#include "widgets/tarjetas_periodo.h"
#include "widgets/tema.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A column layout on `w` headed by a caption.
QVBoxLayout *bajoTitulo(QWidget *w, const QString &titulo)
{
    // Zero margins and 4 px spacing keep the caption tight above whatever the caller adds to the
    // returned layout, so selectors built this way line up in a row.
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    auto *cap = Tema::etiquetaPlana(titulo);
    Tema::estiloPropio(cap, QStringLiteral("font-weight: 600; color: %1;").arg(Tema::css(Tema::kTexto)));
    l->addWidget(cap);
    return l;
}

// The style of both views: one sheet on each view's root.
QString estiloTabla()
{
    // The selectors rely on object names ("puntos", "observacion", "filaTabla"…) and on the
    // dynamic properties "derivado" and "par" being set on the widgets. The nine colours of the
    // first .arg fill %1–%9, and the second .arg fills %10, the lowest placeholder left, with
    // white.
    return QStringLiteral(
               "QLineEdit#puntos { font-weight: bold; border: 1px solid %1; border-radius: 6px; padding: 4px 6px;"
               " background: %10; }"
               "QLineEdit#puntos:focus { border: 2px solid %2; }"
               "QLineEdit#puntos[derivado=\"true\"] { background: %3; color: %4; border: 1px solid %5; }"
               "QLineEdit#observacion { border: 1px solid %1; border-radius: 6px; padding: 4px 6px; background: %10; }"
               "QLineEdit#observacion:focus { border: 2px solid %2; }"
               "QLabel#sufijo { color: %6; }"
               "QLabel#nombreEstudiante { color: %7; }"
               "QLabel#numeroFila { background: %2; color: %10; border-radius: 12px; font-size: 11px;"
               " font-weight: bold; }"
               "QFrame#filaTabla { background: %10; border-bottom: 1px solid %1; }"
               "QFrame#filaTabla[par=\"true\"] { background: %8; }"
               "QLabel#encabezadoCelda { font-weight: bold; color: %7; background: %9; padding: 8px;"
               " border-bottom: 1px solid %1; }")
        .arg(Tema::css(Tema::kBorde), Tema::css(Tema::kPrimario), Tema::css(Tema::kPrimarioClaro),
             Tema::css(Tema::kPrimarioOscuro), Tema::css(Tema::kAzul100), Tema::css(Tema::kTextoSecundario),
             Tema::css(Tema::kTexto), Tema::css(Tema::kFondo), Tema::css(Tema::kFondoBarra))
        .arg(Tema::css(Tema::kBlanco));
}

} // namespace

// ---------------------------------------------------------------- screen

PantallaIngresoDirov::PantallaIngresoDirov(qint64 grupoId, const QString &tituloGrupo, const QString &periodos,
                                           std::optional<qint64> rubricaId, const Fila &periodoActivo, qint64 docenteId,
                                           std::optional<qint64> periodoLectivoId, double notaMinima)
    : Pantalla(QStringLiteral("Calificaciones")), _grupoId(grupoId), _tituloGrupo(tituloGrupo), _periodos(periodos),
      _rubricaId(rubricaId), _periodoActivo(periodoActivo), _docenteId(docenteId), _periodoLectivoId(periodoLectivoId)
{
    // The model is parented to the screen. The minimum grade is set before anything reads it,
    // because _actualizarBotonMinima below reads it through notaMinima().
    _filas = new ModeloIngreso(this);
    _filas->setNotaMinima(notaMinima);
    // The per-component model is built over _filas and reads its rows, so it is created right
    // after it.
    _filasRubro = new ModeloIngresoPorRubro(_filas);
    // The title shows the active period's name and falls back to the periods text when that name
    // is empty. For example, an empty "periodo_nombre" with periods "I, II" shows "I, II".
    const QString nombreActivo = periodoActivo.value(QStringLiteral("periodo_nombre")).toString();
    _periodoNombre = nombreActivo.isEmpty() ? periodos : nombreActivo;

    // Title bar: the minimum and, with a school year, the final averages.
    _botonMinima = new QPushButton();
    _botonMinima->setObjectName(QStringLiteral("botonNotaMinima"));
    _botonMinima->setCursor(Qt::PointingHandCursor);
    _botonMinima->setFlat(true);
    _botonMinima->setIcon(Tema::icono(QStringLiteral("tune"), Tema::kBlanco, 20));
    // %1 is white at alpha 40 for the hover background and %2 is plain white text. The first .arg
    // fills %1 and the second fills %2.
    _botonMinima->setStyleSheet(QStringLiteral("QPushButton { color: %2; font-weight: bold; background: transparent;"
                                               " border: none; padding: 6px 10px; border-radius: 8px; }"
                                               " QPushButton:hover { background: %1; }")
                                    .arg(Tema::cssAlfa(Tema::kBlanco, 40))
                                    .arg(Tema::css(Tema::kBlanco)));
    // Each click opens the minimum-grade setting, and the button text is refreshed by
    // _actualizarBotonMinima.
    connect(_botonMinima, &QPushButton::clicked, this, &PantallaIngresoDirov::_configurarNotaMinima);
    accionesBarra()->addWidget(_botonMinima);
    // The final-averages button exists only when a school year id was given. _abrirPromedioFinal
    // dereferences _periodoLectivoId without checking it, so this guard is what keeps that call
    // valid.
    if (_periodoLectivoId) {
        accionesBarra()->addSpacing(8);
        auto *promedio = new BotonConHover([this] { _abrirPromedioFinal(); }, QStringLiteral("insert_chart"),
                                           QStringLiteral("Ver promedio final"), BotonConHover::Aspecto::Destacado);
        promedio->setObjectName(QStringLiteral("botonPromedioFinal"));
        accionesBarra()->addWidget(promedio);
    }
    // This has to run after _filas exists, since the text comes from the model's minimum grade.
    _actualizarBotonMinima();

    // Page 0 is the no-rubric notice and page 1 is the content. Both are built now, and
    // _mostrarCuerpo picks one once data has loaded.
    _paginas = new QStackedLayout(carga()->contenido());
    _paginaSinRubrica = _construirSinRubrica();
    _paginaContenido = _construirContenido();
    _paginas->addWidget(_paginaSinRubrica);
    _paginas->addWidget(_paginaContenido);
    // The loading wrapper takes all the stretch of the body, under the title bar.
    cuerpo()->addWidget(carga(), 1);

    // Loading starts last because its success callback touches _combo, _etiquetaPeriodo and the
    // pages, which must already exist.
    _cargarDatos();
}

// A null result (unknown id) is what _reconstruirVista treats as "no component chosen".
const Fila *PantallaIngresoDirov::_rubro(qint64 rubroId) const { return _filas->rubro(rubroId); }

double PantallaIngresoDirov::notaMinima() const { return _filas->notaMinima(); }

// ---------------------------------------------------------------- load

bool PantallaIngresoDirov::cargando() const { return carga()->cargando(); }

// alTerminar is optional and receives the error text of the load. A non-empty text means the load
// failed.
void PantallaIngresoDirov::_cargarDatos(std::function<void(const QString &)> alTerminar)
{
    // The reader lambdas capture copies of the ids rather than this, so the read itself touches no
    // member of the screen.
    const qint64 docente = _docenteId, grupo = _grupoId;
    const std::optional<qint64> rubrica = _rubricaId;
    carga()->cargar(
        QStringLiteral("Error cargando datos: "),
        [docente, grupo, rubrica] {
            return BaseDatos::lectura([docente, grupo, rubrica](Conexion &c) {
                return Api::obtenerIngresoDirov(c, docente, grupo, rubrica);
            });
        },
        [this](const Api::IngresoDirov &r) {
            // A name from the freshly loaded active period replaces the shown one. An empty name
            // keeps the previous one.
            const QString nombre = r.activo.value(QStringLiteral("periodo_nombre")).toString();
            if (!nombre.isEmpty())
                _periodoNombre = nombre;
            _actualizarCajaPeriodo();
            // Any successful load re-enables saving, even when it found no period. _guardarDirov
            // then stops on the missing _periodoCargadoId with a warning.
            _cargaValida = true;
            if (r.periodoId < 0) {
                // Nothing to show: the lists keep what they had, and nothing can be saved.
                _periodoCargadoId.reset();
            } else {
                // Remembering the loaded period lets the save callback tell whether the screen
                // still shows the period it saved for.
                _periodoCargadoId = r.periodoId;
                _filas->cargar(r, _rubricaId.has_value(), font());
                // With a rubric and at least one component, each load selects the first component
                // again, so a user's earlier choice is not kept. With no components, the old id
                // stays and _reconstruirVista finds it unknown.
                if (_rubricaId && !r.rubros.isEmpty()) {
                    _rubroSeleccionadoId = Numeros::aEntero(r.rubros.first().value(QStringLiteral("id")));
                    qInfo().noquote() << QStringLiteral("✅ Rubro seleccionado: %1").arg(*_rubroSeleccionadoId);
                }
                // The per-component model follows the selection. It is given nullopt when nothing
                // is selected.
                _filasRubro->setRubro(_rubroSeleccionadoId);
            }
            // The combo and the body are refreshed in both branches, so with no period they show
            // the components the model still held.
            _llenarCombo();
            _mostrarCuerpo();
        },
        [this, alTerminar](const QString &error) {
            // The grades on screen may belong to another period than the active one.
            if (!error.isEmpty()) {
                // After a failed reload the grades on screen may belong to another period, so
                // saving is disabled until a load succeeds.
                _cargaValida = false;
                _actualizarGuardar();
            }
            if (alTerminar)
                alTerminar(error);
        });
}

// Delegates to the model, which computes the final grade from the loaded rows.
double PantallaIngresoDirov::_calcularNotaFinal(qint64 estudianteId) const { return _filas->notaFinal(estudianteId); }

// ---------------------------------------------------------------- save

void PantallaIngresoDirov::_guardarDirov()
{
    // The _guardando check makes a second click during a save return at once. _cargaValida blocks
    // saving after a failed reload.
    if (_guardando || !_cargaValida)
        return;
    if (!_periodoCargadoId) {
        BarraMensajes::mostrar(this, QStringLiteral("⚠️ No hay periodo activo seleccionado"),
                               TipoMensaje::Advertencia);
        return;
    }
    // Each grade given or cleared since it was stored.
    const QList<Api::NotaIngreso> escrituras = _filas->escrituras();
    // The busy state is set before the asynchronous work starts, so the button shows it and
    // re-entry is refused.
    _guardando = true;
    _actualizarGuardar();
    // The period is copied now so the callbacks work with the period the writes were meant for,
    // not whatever is loaded later.
    const qint64 periodo = *_periodoCargadoId;
    // Distinct students are counted for the message about unsaved grades. For example, three
    // writes for students 7, 7 and 9 count as 2.
    QSet<qint64> estudiantes;
    for (const Api::NotaIngreso &n : escrituras)
        estudiantes.insert(n.grupoEstudianteId);
    Asincrono::guardar(
        this, SalidaGuardada::noGuardados(QStringLiteral("las notas"), int(estudiantes.size())),
        BaseDatos::trabajo(
            [escrituras, periodo](Conexion &c) { return Api::guardarIngresoDirov(c, periodo, escrituras); }),
        [this, escrituras, periodo](int n) {
            // Writes are marked as stored only if the same period is still loaded. If a reload
            // switched periods during the save, the current rows are not the ones written.
            if (_periodoCargadoId == periodo)
                _filas->marcarGuardadas(escrituras);
            _guardando = false;
            _actualizarGuardar();
            // n is the count returned by Api::guardarIngresoDirov.
            BarraMensajes::mostrar(this, QStringLiteral("✅ %1 notas guardadas para el periodo actual").arg(n),
                                   TipoMensaje::Exito);
        },
        [this](const QString &error) {
            // On failure nothing is marked as saved, so the same grades are still pending writes
            // for the next attempt.
            _guardando = false;
            _actualizarGuardar();
            BarraMensajes::mostrar(this, QStringLiteral("Error: ") + error, TipoMensaje::Error);
        });
}

// ---------------------------------------------------------------- view

void PantallaIngresoDirov::_mostrarCuerpo()
{
    // Without a rubric only the notice page is shown. The view buttons, save button and views are
    // left untouched.
    if (!_rubricaId) {
        _paginas->setCurrentWidget(_paginaSinRubrica);
        return;
    }
    // The buttons are repainted and the save state refreshed before the view is rebuilt, then the
    // content page is raised.
    _actualizarBotonesVista();
    _actualizarGuardar();
    _reconstruirVista();
    _paginas->setCurrentWidget(_paginaContenido);
}

// Built once in the constructor and shown whenever the group has no rubric.
QWidget *PantallaIngresoDirov::_construirSinRubrica()
{
    auto *w = new QWidget();
    w->setObjectName(QStringLiteral("sinRubrica"));
    auto *l = new QVBoxLayout(w);
    l->addStretch();
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("warning"), 64, Tema::kAdvertencia), 0, Qt::AlignHCenter);
    auto *t = new QLabel(QStringLiteral("Este grupo no tiene componente asignado"));
    Tema::estiloPropio(t, QStringLiteral("font-size: 18px; font-weight: bold; color: %1;").arg(Tema::css(Tema::kTexto)));
    t->setAlignment(Qt::AlignCenter);
    l->addWidget(t);
    auto *s = new QLabel(QStringLiteral("Asigna un componente al grupo para poder ingresar calificaciones"));
    Tema::estiloPropio(s, QStringLiteral("font-size: 14px; color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    s->setAlignment(Qt::AlignCenter);
    s->setWordWrap(true);
    l->addWidget(s);
    l->addStretch();
    return w;
}

// Builds the content page: heading, period box and mode switch, component row, the area for the
// views, then Cancelar and the save button.
QWidget *PantallaIngresoDirov::_construirContenido()
{
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(20, 16, 20, 12);
    l->setSpacing(12);

    auto *titulo = new QLabel(QStringLiteral("Registro de calificaciones"));
    Tema::estiloPropio(titulo,
                       QStringLiteral("font-size: 20px; font-weight: bold; color: %1;").arg(Tema::css(Tema::kTexto)));
    l->addWidget(titulo);
    // EtiquetaRecortada is used here so a long group title does not widen the page.
    auto *grupo = new EtiquetaRecortada(_tituloGrupo);
    grupo->setObjectName(QStringLiteral("tituloGrupo"));
    Tema::estiloPropio(grupo, QStringLiteral("font-size: 14px; color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    l->addWidget(grupo);
    auto *fila = new QHBoxLayout();
    fila->setSpacing(24);
    fila->addWidget(_construirSelectorPeriodo(), 0, Qt::AlignBottom);
    fila->addWidget(_construirBotonesVista(), 0, Qt::AlignBottom);
    fila->addStretch();
    l->addLayout(fila);

    // The component row is shown only in "rubrica" mode. Both _actualizarBotonesVista and
    // _reconstruirVista set its visibility.
    _filaComponente = new QWidget();
    auto *lc = new QHBoxLayout(_filaComponente);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(10);
    auto *cap = new QLabel(QStringLiteral("Componente:"));
    Tema::estiloPropio(cap, QStringLiteral("font-weight: 600; color: %1;").arg(Tema::css(Tema::kTexto)));
    lc->addWidget(cap);
    _combo = new QComboBox();
    _combo->setObjectName(QStringLiteral("comboRubro"));
    _combo->setMinimumWidth(280);
    // AdjustToContents lets the combo grow to its longest item, never under 280 px.
    _combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated fires only on user choice, not on the setCurrentIndex in _llenarCombo. The id
    // comes from the item's data, which _llenarCombo sets to the component id.
    connect(_combo, &QComboBox::activated, this, [this](int i) {
        _rubroSeleccionadoId = _combo->itemData(i).toLongLong();
        _reconstruirVista();
    });
    lc->addWidget(_combo);
    lc->addStretch();
    l->addWidget(_filaComponente);

    // The lazily built views, and the "Seleccione un rubro" label, are all added here with stretch
    // 1. Only one of them is visible at a time.
    _areaVista = new QVBoxLayout();
    _areaVista->setContentsMargins(0, 0, 0, 0);
    l->addLayout(_areaVista, 1);

    auto *abajo = new QHBoxLayout();
    abajo->addStretch();
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("botonCancelar"));
    cancelar->setStyleSheet(Tema::estiloBotonContorno(Tema::kTextoSecundario));
    cancelar->setMinimumSize(140, 42);
    cancelar->setCursor(Qt::PointingHandCursor);
    // Cancelar closes the screen.
    connect(cancelar, &QPushButton::clicked, this, [this] { cerrar(); });
    abajo->addWidget(cancelar);
    abajo->addSpacing(16);
    // BotonOcupado gives the busy look that _actualizarGuardar toggles with setOcupado.
    _botonGuardar = new BotonOcupado(QStringLiteral("Guardar Dirov"));
    _botonGuardar->setObjectName(QStringLiteral("botonGuardar"));
    _botonGuardar->setIcon(Tema::icono(QStringLiteral("save"), Tema::kBlanco, 18));
    _botonGuardar->setStyleSheet(Tema::estiloBotonPrimario());
    _botonGuardar->setMinimumSize(180, 42);
    _botonGuardar->setCursor(Qt::PointingHandCursor);
    // The save runs through _guardarDirov, which checks the busy and valid flags itself.
    connect(_botonGuardar, &QPushButton::clicked, this, &PantallaIngresoDirov::_guardarDirov);
    abajo->addWidget(_botonGuardar);
    abajo->addStretch();
    l->addLayout(abajo);
    return w;
}

// Builds the captioned period box. It is clickable only when an active period was given.
QWidget *PantallaIngresoDirov::_construirSelectorPeriodo()
{
    auto *w = new QWidget();
    QVBoxLayout *l = bajoTitulo(w, QStringLiteral("Periodo:"));
    const bool activa = !_periodoActivo.isEmpty();
    // With an active period the box is a Pulsable that opens _mostrarSelectorPeriodoMejorado.
    // Otherwise it is a plain frame and clicking it does nothing.
    QFrame *caja = activa ? new Pulsable([this] { _mostrarSelectorPeriodoMejorado(); }) : new QFrame();
    caja->setObjectName(QStringLiteral("cajaPeriodo"));
    // The "activa" property is stored on the box alongside the two background styles chosen here.
    caja->setProperty("activa", activa);
    caja->setStyleSheet(activa
                            ? QStringLiteral("#cajaPeriodo { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                  .arg(Tema::css(Tema::kPrimarioClaro), Tema::css(Tema::kPrimario))
                            : QStringLiteral("#cajaPeriodo { background: transparent; border: 1px solid %1;"
                                             " border-radius: 8px; }")
                                  .arg(Tema::css(Tema::kPrimario)));
    auto *lc = new QHBoxLayout(caja);
    lc->setContentsMargins(10, 6, 10, 6);
    lc->setSpacing(8);
    lc->addWidget(Tema::etiquetaIcono(QStringLiteral("calendar_today"), 18, Tema::kPrimario));
    _etiquetaPeriodo = new QLabel();
    _etiquetaPeriodo->setObjectName(QStringLiteral("etiquetaPeriodo"));
    Tema::estiloPropio(_etiquetaPeriodo,
                       QStringLiteral("color: %1; font-weight: 600; background: transparent; border: none;")
                           .arg(Tema::css(Tema::kPrimarioOscuro)));
    lc->addWidget(_etiquetaPeriodo);
    // The drop-down arrow appears only when the box can be clicked.
    if (activa)
        lc->addWidget(Tema::etiquetaIcono(QStringLiteral("arrow_drop_down"), 22, Tema::kPrimario));
    l->addWidget(caja);
    // This runs after _etiquetaPeriodo is assigned, because _actualizarCajaPeriodo does nothing
    // while the label is null.
    _actualizarCajaPeriodo();
    return w;
}

// Called from the load callback as well as on construction, so it refreshes the text whenever
// _periodoNombre changes.
void PantallaIngresoDirov::_actualizarCajaPeriodo()
{
    if (!_etiquetaPeriodo)
        return;
    // The tooltip always carries the full name, since the visible text may be cut short.
    _etiquetaPeriodo->setToolTip(Tema::ayudaPlana(_periodoNombre));
    // Only the clickable (active) box elides the name to 260 px with a trailing ellipsis. The
    // plain box shows it in full.
    const QString texto = _periodoActivo.isEmpty()
                              ? _periodoNombre
                              : _etiquetaPeriodo->fontMetrics().elidedText(_periodoNombre, Qt::ElideRight, 260);
    _etiquetaPeriodo->setText(texto);
}

// Two adjoining buttons switch between "rubrica" and "estudiante" mode. The one matching
// _modoVista is painted filled.
QWidget *PantallaIngresoDirov::_construirBotonesVista()
{
    auto *w = new QWidget();
    QVBoxLayout *l = bajoTitulo(w, QStringLiteral("Modo de ingreso:"));
    auto *seg = new QHBoxLayout();
    seg->setSpacing(0);
    const auto segmento = [this, seg](const QString &texto, const char *nombre, const QString &modo) {
        auto *b = new QPushButton(texto);
        b->setObjectName(QLatin1String(nombre));
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(34);
        connect(b, &QPushButton::clicked, this, [this, modo] {
            // Clicking the mode already shown does nothing, so the view is not rebuilt needlessly.
            if (_modoVista == modo)
                return;
            _modoVista = modo;
            _actualizarBotonesVista();
            _reconstruirVista();
        });
        seg->addWidget(b);
        return b;
    };
    // Elsewhere the code tests only for "rubrica", so any other _modoVista value behaves as the
    // per-student mode.
    _botonRubrica = segmento(QStringLiteral("Por componente"), "vistaRubrica", QStringLiteral("rubrica"));
    _botonEstudiante = segmento(QStringLiteral("Por estudiante"), "vistaEstudiante", QStringLiteral("estudiante"));
    l->addLayout(seg);
    _actualizarBotonesVista();
    return w;
}

// The null check covers calls made before the mode buttons exist.
void PantallaIngresoDirov::_actualizarBotonesVista()
{
    if (!_botonRubrica)
        return;
    // izquierda rounds the outer corners of the left or right segment, so the pair looks like one
    // control.
    const auto pintar = [](QPushButton *b, bool actual, const QString &icono, bool izquierda) {
        const QString radios = izquierda
                                   ? QStringLiteral("border-top-left-radius: 8px; border-bottom-left-radius: 8px;")
                                   : QStringLiteral("border-top-right-radius: 8px; border-bottom-right-radius: 8px;");
        b->setIcon(Tema::icono(icono, actual ? QColor(Tema::kBlanco) : Tema::kPrimario, 18));
        // With the keyboard's focus the outline is 2 px of the focus
        // colour (of a darker shade inside the filled one), the text kept
        // in its place.
        const QString foco = QStringLiteral(" QPushButton:focus { border: 2px solid %1; padding: 3px 13px; }")
                                 .arg(Tema::css(actual ? Tema::colorAnilloFoco(Tema::kPrimario) : Tema::kFoco));
        b->setStyleSheet(actual ? QStringLiteral("QPushButton { background: %1; color: %3; font-weight: 600;"
                                                 " border: 1px solid %1; padding: 4px 14px; %2 }")
                                          .arg(Tema::css(Tema::kPrimario), radios)
                                          .arg(Tema::css(Tema::kBlanco))
                                      + foco
                                : QStringLiteral("QPushButton { background: %5; color: %1; border: 1px solid %2;"
                                                 " padding: 4px 14px; %3 } QPushButton:hover { background: %4; }")
                                          .arg(Tema::css(Tema::kTexto), Tema::css(Tema::kPrimario), radios,
                                               Tema::css(Tema::kPrimarioClaro))
                                          .arg(Tema::css(Tema::kBlanco))
                                      + foco);
    };
    // The two conditions are complements, so exactly one button is painted as current.
    pintar(_botonRubrica, _modoVista == QLatin1String("rubrica"), QStringLiteral("list"), true);
    pintar(_botonEstudiante, _modoVista != QLatin1String("rubrica"), QStringLiteral("person"), false);
    if (_filaComponente)
        _filaComponente->setVisible(_modoVista == QLatin1String("rubrica"));
}

// The blocker silences the combo's signals while it is cleared and refilled. Each item's data is
// the component id used by the activated handler.
void PantallaIngresoDirov::_llenarCombo()
{
    const QSignalBlocker bloqueo(_combo);
    _combo->clear();
    for (const Fila &r : _filas->rubros())
        _combo->addItem(r.value(QStringLiteral("observaciones")).toString() + QStringLiteral(" (")
                            + Formato::textoPeso(Numeros::aDouble(r.value(QStringLiteral("valor"))))
                            + QStringLiteral("%)"),
                        r.value(QStringLiteral("id")));
    // If the selected id is not among the items, findData gives -1 and the combo shows no current
    // item.
    if (_rubroSeleccionadoId)
        _combo->setCurrentIndex(_combo->findData(*_rubroSeleccionadoId));
}

// The null check covers calls before the content page is built.
void PantallaIngresoDirov::_actualizarGuardar()
{
    if (!_botonGuardar)
        return;
    // While saving, only the busy look changes. Once idle, the button is enabled exactly when the
    // last load succeeded.
    _botonGuardar->setOcupado(_guardando);
    if (!_guardando)
        _botonGuardar->setEnabled(_cargaValida);
}

// The button and its tooltip show the model's minimum grade as formatted by Formato::textoMinima,
// with a percent sign.
void PantallaIngresoDirov::_actualizarBotonMinima()
{
    const QString n = Formato::textoMinima(notaMinima());
    _botonMinima->setText(QStringLiteral("Nota mínima aprobatoria:  ") + n + QStringLiteral("%"));
    _botonMinima->setToolTip(QStringLiteral("Nota mínima: ") + n + QStringLiteral("%"));
}

// Shows the view for the current mode, builds it on first use, refreshes its contents, hides the
// others and chains the focus order.
void PantallaIngresoDirov::_reconstruirVista()
{
    const bool porRubrica = _modoVista == QLatin1String("rubrica");
    _filaComponente->setVisible(porRubrica);
    QWidget *nueva = nullptr;
    if (porRubrica) {
        // With no selection, or an id the model does not know, a placeholder label is shown
        // instead. It is created once and reused.
        if (!_rubroSeleccionadoId || !_rubro(*_rubroSeleccionadoId)) {
            if (!_sinRubroElegido) {
                auto *l = new QLabel(QStringLiteral("Seleccione un rubro"));
                l->setObjectName(QStringLiteral("seleccioneRubro"));
                l->setAlignment(Qt::AlignCenter);
                Tema::estiloPropio(l, QStringLiteral("color: %1; font-size: 15px;").arg(Tema::css(Tema::kGris600)));
                _sinRubroElegido = l;
                _areaVista->addWidget(l, 1);
            }
            // The per-component model is emptied so that no stale component's rows stay behind the
            // placeholder.
            _filasRubro->setRubro(std::nullopt);
            _filasRubro->reiniciar();
            nueva = _sinRubroElegido;
        } else {
            // Each view is built once and added to _areaVista. Later calls only refresh it.
            if (!_vistaRubrica) {
                _vistaRubrica = _construirVistaPorRubrica();
                _areaVista->addWidget(_vistaRubrica, 1);
            }
            _actualizarVistaPorRubrica();
            nueva = _vistaRubrica;
        }
    } else {
        if (!_vistaEstudiante) {
            _vistaEstudiante = _construirVistaPorEstudiante();
            _areaVista->addWidget(_vistaEstudiante, 1);
        }
        _actualizarVistaPorEstudiante();
        nueva = _vistaEstudiante;
    }
    // Every other view that exists is hidden, so only the new one takes the area's space.
    for (QWidget *w : {_sinRubroElegido, _vistaRubrica, _vistaEstudiante})
        if (w && w != nueva)
            w->hide();
    _vista = nueva;
    nueva->show();
    // Tab reads the view, built when first shown, before Cancelar and
    // "Guardar Dirov" under it.
    if (const QList<QWidget *> paradas = OrdenFoco::paradas(nueva); !paradas.isEmpty())
        if (auto *cancelar = findChild<QPushButton *>(QStringLiteral("botonCancelar")))
            OrdenFoco::encadenar(paradas.constLast(), {cancelar, _botonGuardar});
}

// Builds the per-component card inside a scroll area. The table keeps a fixed height, so the outer
// area does the vertical scrolling.
QWidget *PantallaIngresoDirov::_construirVistaPorRubrica()
{
    auto *scroll = new QScrollArea();
    scroll->setFocusPolicy(Qt::NoFocus); // the controls in it are the stops of Tab
    scroll->setObjectName(QStringLiteral("vistaPorRubrica"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *interior = new QWidget();
    interior->setObjectName(QStringLiteral("interiorRubrica"));
    auto *li = new QVBoxLayout(interior);
    li->setContentsMargins(0, 0, 6, 0);
    auto *tarjeta = new QFrame();
    tarjeta->setObjectName(QStringLiteral("tarjetaRubro"));
    // The card's sheet adds its own frame and table rules to the shared ones, so the fields inside
    // are styled too.
    tarjeta->setStyleSheet(estiloTabla()
                           + QStringLiteral("QFrame#tarjetaRubro { background: %2; border: 1px solid %1;"
                                            " border-radius: 12px; }"
                                            "QTableView#tablaRubrica { background: %2; border: none;"
                                            " border-radius: 0px; }")
                                 .arg(Tema::css(Tema::kBorde))
                                 .arg(Tema::css(Tema::kBlanco)));
    auto *lt = new QVBoxLayout(tarjeta);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->setSpacing(0);

    auto *banda = new QFrame();
    banda->setObjectName(QStringLiteral("bandaRubro"));
    banda->setStyleSheet(QStringLiteral("#bandaRubro { background: %1; border-top-left-radius: 12px;"
                                        " border-top-right-radius: 12px; }")
                             .arg(Tema::css(Tema::kPrimarioClaro)));
    auto *lb = new QHBoxLayout(banda);
    lb->setContentsMargins(16, 12, 16, 12);
    auto *textos = new QVBoxLayout();
    _nombreRubro = new EtiquetaRecortada();
    _nombreRubro->setObjectName(QStringLiteral("nombreRubro"));
    Tema::estiloPropio(
        _nombreRubro,
        QStringLiteral("font-size: 17px; font-weight: bold; color: %1;").arg(Tema::css(Tema::kPrimarioOscuro)));
    textos->addWidget(_nombreRubro);
    _porcentajeRubro = Tema::etiquetaNombrada(QString(), "porcentajeRubro");
    Tema::estiloPropio(_porcentajeRubro, QStringLiteral("color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    textos->addWidget(_porcentajeRubro);
    lb->addLayout(textos, 1);
    _chipEstudiantes = Tema::etiquetaNombrada(QString(), "chipEstudiantes");
    Tema::estiloPropio(_chipEstudiantes, QStringLiteral("background: %1; color: %2; font-weight: bold; border-radius: 12px;"
                                                        " padding: 4px 12px;")
                                             .arg(Tema::css(Tema::kPrimario))
                                             .arg(Tema::css(Tema::kBlanco)));
    lb->addWidget(_chipEstudiantes, 0, Qt::AlignVCenter);
    lt->addWidget(banda);

    auto *cabeza = new QFrame();
    cabeza->setObjectName(QStringLiteral("filaTabla"));
    cabeza->setProperty("par", false);
    auto *lc = new QHBoxLayout(cabeza);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(0);
    // The headings take weights 3, 2 and 3. The middle "% obtenido" heading is centred, and the
    // Ignored horizontal policy lets the weights alone decide their widths.
    for (auto [texto, peso] : {std::pair{"Estudiante", 3}, std::pair{"% obtenido", 2}, std::pair{"Observaciones", 3}}) {
        auto *c = Tema::etiquetaNombrada(QString::fromUtf8(texto), "encabezadoCelda");
        if (peso == 2)
            c->setAlignment(Qt::AlignCenter);
        c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lc->addWidget(c, peso);
    }
    lt->addWidget(cabeza);

    // The table reads the per-component model, so it shows only the selected component's column of
    // grades.
    auto *tabla = new TablaIngreso(_filasRubro, false, "tablaRubrica");
    _tablaRubrica = tabla;
    tabla->horizontalHeader()->hide();
    tabla->setFrameShape(QFrame::NoFrame);
    tabla->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabla->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both bars off and a fixed height, the table never scrolls itself.
    // _actualizarVistaPorRubrica sets its height to fit all its rows.
    tabla->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The area around the card scrolls to the field being typed in.
    connect(tabla->selectionModel(), &QItemSelectionModel::currentChanged, scroll,
            [tabla, scroll, interior](const QModelIndex &i) {
                if (!i.isValid())
                    return;
                // The cell's centre is mapped from the table's viewport into the scrolled widget's
                // coordinates. The margins are half the cell plus 50 px, so a 200×40 cell asks for
                // 150 px across and 70 px down.
                const QRect r = tabla->visualRect(i);
                const QPoint centro = tabla->viewport()->mapTo(interior, r.center());
                scroll->ensureVisible(centro.x(), centro.y(), r.width() / 2 + 50, r.height() / 2 + 50);
            });
    lt->addWidget(tabla);
    // The table is prepared only after it has been put in the card.
    tabla->preparar();
    li->addWidget(tarjeta);
    li->addStretch();
    scroll->setWidget(interior);
    return scroll;
}

// The selected id must be set and known to the model. _reconstruirVista checks both before calling
// this.
void PantallaIngresoDirov::_actualizarVistaPorRubrica()
{
    const Fila *rubro = _rubro(*_rubroSeleccionadoId);
    const QString nombre = rubro->value(QStringLiteral("observaciones")).toString();
    _nombreRubro->setText(nombre.isEmpty() ? QStringLiteral("Sin nombre") : nombre);
    _porcentajeRubro->setText(QStringLiteral("Porcentaje: ")
                              + Formato::textoPeso(Numeros::aDouble(rubro->value(QStringLiteral("valor"))))
                              + QStringLiteral("%"));
    // The chip counts the rows of the full model, one per student.
    _chipEstudiantes->setText(QStringLiteral("%1 estudiantes").arg(_filas->rowCount()));
    _filasRubro->setRubro(_rubroSeleccionadoId);
    _filasRubro->reiniciar();
    auto *tabla = static_cast<TablaIngreso *>(_tablaRubrica);
    tabla->repartir();
    // The height is row height times rows. For example, 40 px rows for 25 students give 1000 px,
    // so the outer scroll area shows them all.
    tabla->setFixedHeight(tabla->altoFila() * _filasRubro->rowCount());
}

// Builds the per-student view: a hint strip above three tables over the same model, laid side by
// side by FilaTablasIngreso.
QWidget *PantallaIngresoDirov::_construirVistaPorEstudiante()
{
    auto *w = new QWidget();
    w->setObjectName(QStringLiteral("vistaPorEstudiante"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    auto *franja = new QFrame();
    franja->setObjectName(QStringLiteral("franjaDeslizar"));
    franja->setStyleSheet(
        QStringLiteral("#franjaDeslizar { background: %1; border-radius: 8px; }").arg(Tema::css(Tema::kPrimarioClaro)));
    auto *lf = new QHBoxLayout(franja);
    lf->setContentsMargins(12, 6, 12, 6);
    lf->addWidget(Tema::etiquetaIcono(QStringLiteral("swipe"), 18, Tema::kPrimario));
    auto *t = new QLabel(QStringLiteral("Desliza horizontalmente para ver todos los subcomponente →"));
    Tema::estiloPropio(t, QStringLiteral("color: %1;").arg(Tema::css(Tema::kPrimarioOscuro)));
    lf->addWidget(t, 1);
    _cuantosRubros = Tema::etiquetaNombrada(QString(), "cuantosRubros");
    Tema::estiloPropio(_cuantosRubros,
                       QStringLiteral("color: %1; font-weight: bold;").arg(Tema::css(Tema::kPrimarioOscuro)));
    lf->addWidget(_cuantosRubros);
    l->addWidget(franja);
    _franjaDeslizar = franja;

    // The names stand in a table of their own, at most kAnchoNombres wide,
    // at the left of the table of parts, and the period grade and the
    // condition in another at its right: they stay in view while the parts
    // scroll sideways, and the three scroll together up and down. The parts
    // take the width they need, the grades' table (with the filler column)
    // what is left, and never less than its own columns.
    // One style sheet for the tables and the fields typed in them.
    const QString borde = QStringLiteral("border: 1px solid ") + Tema::css(Tema::kBorde) + QStringLiteral(";");
    // borde and blanco are pieces of the sheet. Names and parts drop their right border so
    // neighbouring tables do not draw a double line.
    const QString blanco = QStringLiteral(" { background: ") + Tema::css(Tema::kBlanco)
                           + QStringLiteral("; border-radius: 0px; ") + borde;
    w->setStyleSheet(estiloTabla() + QStringLiteral("QTableView#columnaNombres") + blanco
                     + QStringLiteral(" border-right: none; }QTableView#desplazamientoEstudiantes") + blanco
                     + QStringLiteral(" border-right: none; }QTableView#columnaFinales") + blanco + QStringLiteral(" }"));
    // Beside the parts, tables of the rows' other cells: under each, an
    // empty bar as tall as the parts' sideways one, so that they show their
    // rows at the same heights and scroll over the same range.
    const auto columnaFija = [this](const char *nombre) {
        // These side tables take no focus, so Tab moves only through the parts' fields.
        // reservarBarra keeps their rows level with the parts, which carry a sideways bar.
        auto *tabla = new TablaIngreso(_filas, true, nombre);
        tabla->setFocusPolicy(Qt::NoFocus);
        tabla->reservarBarra();
        tabla->verticalHeader()->setDefaultSectionSize(TablaIngreso::kAltoFila);
        tabla->horizontalHeader()->setStretchLastSection(true);
        return tabla;
    };
    auto *nombres = columnaFija("columnaNombres");
    nombres->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _tablaNombres = nombres;
    auto *partes = new TablaIngreso(_filas, true, "desplazamientoEstudiantes");
    // The parts always show the sideways bar, whose height the side tables reserve. Their own
    // vertical bar stays off.
    partes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    partes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _tablaEstudiantes = partes;
    auto *finales = columnaFija("columnaFinales");
    // The grades' vertical bar is the only one visible, and it drives the other two.
    finales->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _tablaFinales = finales;

    // The grades' bar, at the right, scrolls all three.
    QScrollBar *barra = finales->verticalScrollBar();
    for (QTableView *tabla : {static_cast<QTableView *>(nombres), static_cast<QTableView *>(partes)}) {
        QScrollBar *otra = tabla->verticalScrollBar();
        // Values are linked both ways. setValue with an unchanged value emits nothing, so the
        // links do not loop.
        connect(barra, &QScrollBar::valueChanged, otra, &QScrollBar::setValue);
        connect(otra, &QScrollBar::valueChanged, barra, &QScrollBar::setValue);
        // When the driving bar's range changes, each other bar is set to its value again, keeping
        // the three aligned after the rows change.
        connect(barra, &QScrollBar::rangeChanged, otra, [barra, otra] { otra->setValue(barra->value()); });
    }

    _filaTablas = new FilaTablasIngreso(nombres, partes, finales);
    l->addWidget(_filaTablas, 1);
    // Only the parts are typed in: they alone need the fields' samples.
    partes->preparar();
    return w;
}

void PantallaIngresoDirov::_actualizarVistaPorEstudiante()
{
    // The hint to scroll sideways appears only with more than five components.
    _franjaDeslizar->setVisible(_filas->rubros().size() > 5);
    _cuantosRubros->setText(QStringLiteral("%1 rubros").arg(_filas->rubros().size()));
    // The model is reset with the screen's font before its column counts are read.
    _filas->reiniciar(font());
    const int columnas = _filas->columnCount();
    const int final = _filas->columnaFinal();
    // Both tables lay their rows out at the same fixed heights.
    QFont negrita = font();
    negrita.setBold(true);
    // The headings have room for three bold lines plus 14 px. For example, a 16 px line spacing
    // gives 62 px.
    const int altoCabeza = 3 * QFontMetrics(negrita).lineSpacing() + 14;
    const QFontMetrics fmCabeza(negrita);
    // A heading's width is its widest line plus 16 px. "Nota\nFinal" is measured as its two lines
    // separately.
    const auto anchoCabeza = [&fmCabeza](const QString &texto) {
        int ancho = 0;
        for (const QString &linea : texto.split(QLatin1Char('\n')))
            ancho = std::max(ancho, fmCabeza.horizontalAdvance(linea));
        return ancho + 16;
    };
    // Each table shows its own columns: the names; the parts; the period
    // grade, the condition and the filler, which keeps its empty heading's
    // room and takes the width left over.
    for (QTableView *t : {_tablaNombres, _tablaEstudiantes, _tablaFinales}) {
        t->horizontalHeader()->setFixedHeight(altoCabeza);
        for (int c = 0; c < columnas; ++c) {
            // Column 0 is the names, columns 1 to final−1 are the parts, and final upward are the
            // grades. For example, with final 5 the parts show 1–4 and the grades table shows 5, 6
            // and 7.
            const bool suya = t == _tablaNombres ? c == 0 : t == _tablaEstudiantes ? c > 0 && c < final : c >= final;
            t->setColumnHidden(c, !suya);
        }
    }
    for (int c = 1; c < final; ++c)
        _tablaEstudiantes->setColumnWidth(c, TablaIngreso::kAnchoParte);
    // The grade and condition columns are at least 56 and 130 px, and wider if their bold headings
    // need it.
    const int anchoFinal = std::max(56, anchoCabeza(QStringLiteral("Nota\nFinal")));
    const int anchoCondicion = std::max(130, anchoCabeza(QStringLiteral("Condición")));
    _tablaFinales->setColumnWidth(final, anchoFinal);
    _tablaFinales->setColumnWidth(final + 1, anchoCondicion);
    _tablaFinales->setColumnWidth(final + 2, TablaIngreso::kAnchoRelleno);

    QFont fuenteNombre = font();
    fuenteNombre.setWeight(QFont::DemiBold);
    const QFontMetrics fmNombre(fuenteNombre);
    // The width is the widest of the heading plus 24 and each name plus 26, capped at
    // kAnchoNombres, plus 1.
    int anchoNombres = fmNombre.horizontalAdvance(QStringLiteral("Estudiante")) + 24;
    for (const ModeloIngreso::FilaEstudiante &e : _filas->filas())
        anchoNombres = qMax(anchoNombres, fmNombre.horizontalAdvance(e.nombre) + 26);
    _tablaNombres->setFixedWidth(qMin(anchoNombres, TablaIngreso::kAnchoNombres) + 1);
    // The parts' table as wide as its columns while there is room; the
    // grades' table never narrower than its own columns, with its bar.
    _tablaEstudiantes->ensurePolished();
    // ensurePolished makes sure the style has been applied before frameWidth is read. The frame
    // counts on both sides.
    const int marco = 2 * _tablaEstudiantes->frameWidth();
    // The first width is the parts' natural width, for example 2 + 4×kAnchoParte with final 5. The
    // second is the smallest width the grades table may take, including its vertical bar.
    _filaTablas->setAnchos(marco + (final - 1) * TablaIngreso::kAnchoParte,
                           marco + anchoFinal + anchoCondicion + TablaIngreso::kAnchoRelleno
                               + _tablaFinales->verticalScrollBar()->sizeHint().width());
}

// ---------------------------------------------------------------- final averages

void PantallaIngresoDirov::_abrirPromedioFinal()
{
    // Unsaved grades stay here, unsaved; nothing reloads on the way back.
    if (Navegador *nav = Navegador::de(this))
        nav->apilar(new PantallaPromedioFinal(_grupoId, _tituloGrupo, _rubricaId, *_periodoLectivoId));
}
