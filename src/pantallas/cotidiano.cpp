/*
 * Shows a group's cotidiano indicators for one period, either as a matrix of students by
 * indicators or one indicator at a time where each student's score is typed and saved. _leer runs
 * on a database connection: it first mends indicators missing their period or part in a separate
 * write, then reads the indicators, the matrix and each indicator's percentage. _aplicar copies
 * the result into the screen's fields. _mostrar rebuilds the current view from those fields,
 * clearing every widget pointer first. Saves send the shown indicator's scores in one job and
 * merge the returned column with _aplicarColumna. Enter presses made during a save wait in
 * _enEspera, and _guardando blocks navigation and further saves.
 */
#include "cotidiano.h"
#include "cotidiano_individual.h"

#include "servicios/nombres.h"
#include "servicios/numeros.h"
#include "widgets/area_desplazable.h"
#include "widgets/asincrono.h"
#include "widgets/carga_pantalla.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/salida_guardada.h"
#include "widgets/tema.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The week patterns of this screen carry no locale: English month names.
QString fechaSemana(const QString &texto, const char *patron)
{
    // A text that FechaPantalla::deTexto cannot parse is returned unchanged rather than blanked.
    const QDate d = FechaPantalla::deTexto(texto);
    return d.isValid() ? QLocale(QLocale::English, QLocale::UnitedStates).toString(d, QString::fromLatin1(patron))
                       : texto;
}

// What a save writes, in the screen's words.
const QString kQueGuarda = QStringLiteral("las calificaciones");

} // namespace

// ================================================================ the screen

struct PantallaCotidiano::Datos {
    // Carries _leer's result to _aplicar. The three repair figures are only logged. porcentaje
    // stays 0 when no rubro id was given or the period has no indicators.
    int conPeriodo = 0;
    int vinculados = 0;
    bool rubroEncontrado = false;
    Filas indicadores;
    Api::MatrizCotidiano matriz;
    double porcentaje = 0;
};

// The grupo, period and optional rubro are fixed for the screen's life. Every load and save uses
// them.
PantallaCotidiano::PantallaCotidiano(qint64 grupoId, const QString &tituloGrupo, qint64 periodoId,
                                     const QString &periodoNombre, std::optional<qint64> rubroId)
    : Pantalla(QStringLiteral("Cotidiano")), _grupoId(grupoId), _tituloGrupo(tituloGrupo), _periodoId(periodoId),
      _periodoNombre(periodoNombre), _rubroId(rubroId)
{
    barra()->setStyleSheet(QStringLiteral("#barraPantalla { background: %1; }").arg(Tema::css(Tema::kPrimarioOscuro)));
    _cambiarVista = new QPushButton();
    _cambiarVista->setObjectName(QStringLiteral("cambiarVista"));
    _cambiarVista->setCursor(Qt::PointingHandCursor);
    _cambiarVista->setStyleSheet(QStringLiteral("QPushButton { color: %3; background: transparent; border: 1px solid"
                                                " %1; border-radius: 18px; padding: 6px 14px;"
                                                " font-weight: 600; }"
                                                " QPushButton:hover { background: %2; }")
                                     .arg(Tema::cssAlfa(Tema::kBlanco, 120), Tema::cssAlfa(Tema::kBlanco, 40))
                                     .arg(Tema::css(Tema::kBlanco)));
    _cambiarVista->setIconSize(QSize(20, 20));
    accionesBarra()->addWidget(_cambiarVista);
    connect(_cambiarVista, &QPushButton::clicked, this, &PantallaCotidiano::_alternarVista);
    // The view the indicators will show in may be chosen while they load.
    carga()->requiereDatos(_cambiarVista, CargaPantalla::Requisito::SinFalla);

    carga()->setObjectName(QStringLiteral("cuerpoCotidiano"));
    carga()->setStyleSheet(QStringLiteral("#cuerpoCotidiano { background: %1; }").arg(Tema::css(Tema::kFondo)));
    // Each view built by _mostrar is swapped into this stacked layout inside carga()'s content
    // area.
    _pila = new QStackedLayout(carga()->contenido());
    cuerpo()->addWidget(carga(), 1);
    _modeloIndividual = new ModeloIndividualCotidiano(this);
    // The model reports an out-of-range score with its maximum. The error is shown here because
    // the rows only mark the field.
    connect(_modeloIndividual, &ModeloIndividualCotidiano::fueraDeRango, this, [this](int maximo) {
        BarraMensajes::error(this, QStringLiteral("La nota debe estar entre 0 y %1").arg(maximo));
    });
    // This first call only sets the toggle's text and icon; it returns before building a view
    // because carga() is not showing content yet.
    _mostrar();
    _cargarDatos();
}

// ---------------------------------------------------------------- loading

PantallaCotidiano::Datos PantallaCotidiano::_leer(Conexion &c, qint64 grupoId, qint64 periodoId,
                                                  std::optional<qint64> rubroId)
{
    // d stays all-default unless the repair write succeeds, so a failed or skipped repair logs
    // nothing.
    Datos d;
    // Older indicators without their period or part are mended first, in a
    // write of their own, only when there is one to mend: the load itself
    // only reads.
    if (c.transaccionLectura([&] { return Api::indicadoresPorReparar(c, grupoId, rubroId); })) {
        // The repair fills a separate Datos, and it is copied into d only when escribirSiSePuede
        // reports that the write went through.
        Datos r;
        if (c.escribirSiSePuede("los indicadores reparados", [&] {
                r.conPeriodo = Api::asignarPeriodoAIndicadores(c, grupoId);
                // With a rubro id the indicators are linked to it. Without one, a cotidiano rubro
                // is searched for and assigned, and only whether it was found is kept.
                if (rubroId)
                    r.vinculados = Api::asignarRubroCotidianoAIndicadores(c, grupoId, *rubroId);
                else
                    r.rubroEncontrado = Api::buscarYAsignarRubroCotidiano(c, grupoId).has_value();
            }))
            d = r;
    }
    // The three reads share one read transaction, so the indicators, the matrix and the percentage
    // come from the same state of the database.
    c.transaccionLectura([&] {
        d.indicadores = Api::obtenerIndicadoresPorPeriodo(c, grupoId, periodoId);
        d.matriz = Api::obtenerMatrizCotidiano(c, grupoId, periodoId);
        if (rubroId && !d.indicadores.isEmpty())
            d.porcentaje = Api::calcularPorcentajePorIndicador(c, grupoId, periodoId, *rubroId);
    });
    return d;
}

void PantallaCotidiano::_cargarDatos()
{
    // The ids are copied into locals so the job's lambda works on values taken at call time.
    const qint64 grupo = _grupoId, periodo = _periodoId;
    const std::optional<qint64> rubro = _rubroId;
    carga()->cargar(
        QStringLiteral("Error al cargar datos: "),
        [=] { return BaseDatos::lecturaQueEscribe([=](Conexion &c) { return _leer(c, grupo, periodo, rubro); }); },
        [this](const Datos &d) { _aplicar(d); });
}

void PantallaCotidiano::_aplicar(const Datos &d)
{
    if (d.conPeriodo > 0)
        qDebug().noquote() << QStringLiteral("✅ %1 indicadores actualizados con periodo").arg(d.conPeriodo);
    if (d.vinculados > 0)
        qDebug().noquote() << QStringLiteral("✅ %1 indicadores vinculados al subcomponente cotidiano").arg(d.vinculados);
    if (d.rubroEncontrado)
        qDebug().noquote() << QStringLiteral("✅ Rubro de cotidiano encontrado y asignado automáticamente");
    // _estudiantes is rebuilt from the matrix: for each student, the entry under key 0 of its row,
    // with the student id added under "id".
    _indicadores = d.indicadores;
    _matriz = d.matriz;
    _porcentajePorIndicador = d.porcentaje;
    _estudiantes.clear();
    for (const auto &[id, fila] : std::as_const(_matriz)) {
        Fila e = fila.value(0);
        e.insert(QStringLiteral("id"), id);
        _estudiantes.append(e);
    }
    // After a reload with fewer indicators, the index is clamped to the last one. For example,
    // index 4 with 3 indicators becomes 2; with none it is cleared.
    if (_indiceIndicador && *_indiceIndicador >= _indicadores.size())
        _indiceIndicador = _indicadores.isEmpty() ? std::nullopt : std::optional<int>(int(_indicadores.size()) - 1);
    // Only the first load that brings indicators selects indicator 0 and resets the individual
    // controls. Later reloads keep the chosen indicator.
    const bool primera = !_indiceIndicador && !_indicadores.isEmpty();
    if (primera)
        _indiceIndicador = 0;
    // The model is updated on every load, before any reset, so it always holds the new matrix.
    _modeloIndividual->actualizar(_matriz, _indicadorMostrado());
    if (primera)
        _inicializarControladoresIndividual();
    _mostrar();
}

// ---------------------------------------------------------------- state

const Fila *PantallaCotidiano::_indicadorMostrado() const
{
    // Returns null when no index is set or it is out of range. The pointer points into
    // _indicadores and is valid only until that list changes.
    if (!_indiceIndicador || *_indiceIndicador < 0 || *_indiceIndicador >= _indicadores.size())
        return nullptr;
    return &_indicadores.at(*_indiceIndicador);
}

void PantallaCotidiano::_inicializarControladoresIndividual()
{
    _modeloIndividual->reiniciar(_matriz, _indicadorMostrado());
}

void PantallaCotidiano::_cambiarIndicadorIndividual(int i)
{
    // Out-of-range requests, such as -1 from the back arrow on the first indicator, are ignored.
    if (i < 0 || i >= _indicadores.size())
        return;
    // An open field is closed on the indicator it was typed for.
    if (_tablaIndividual)
        _tablaIndividual->setCurrentIndex(QModelIndex());
    _indiceIndicador = i;
    _inicializarControladoresIndividual();
    // Without the individual table this view has not been built, so the whole body is rebuilt for
    // the new indicator.
    if (!_tablaIndividual) {
        _mostrar();
        return;
    }
    // Another indicator starts from its first student, as a new page would.
    for (QWidget *w = _tablaIndividual->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            area->verticalScrollBar()->setValue(0);
            break;
        }
    _refrescarIndividual();
}

void PantallaCotidiano::_alternarVista()
{
    // Entering the individual view resets its controls for the shown indicator; going back to the
    // matrix keeps them.
    if (_visualizacion == VisualizacionCotidiano::matriz) {
        _visualizacion = VisualizacionCotidiano::individual;
        _inicializarControladoresIndividual();
    } else {
        _visualizacion = VisualizacionCotidiano::matriz;
    }
    _mostrar();
}

// Builds the body again from the state.
void PantallaCotidiano::_mostrar()
{
    const bool matriz = _visualizacion == VisualizacionCotidiano::matriz;
    _cambiarVista->setText(matriz ? QStringLiteral("Calificar indicadores")
                                  : QStringLiteral("Vista general de indicadores"));
    _cambiarVista->setIcon(
        Tema::icono(matriz ? QStringLiteral("person") : QStringLiteral("grid_view"), Tema::kBlanco, 20));
    // The ring or the failure stands in the place of the views meanwhile.
    if (!carga()->mostrada())
        return;
    // The matrix scroll positions are remembered before the view is destroyed, and the new matrix
    // restores them.
    if (_areaMatriz) {
        _scrollVertical = _areaMatriz->verticalScrollBar()->value();
        _scrollHorizontal = _areaMatriz->horizontalScrollBar()->value();
    }
    // The old view leaves the stack and is deleted later, not at once, because this may run from
    // one of its own signals.
    if (_vista) {
        _pila->removeWidget(_vista);
        _vista->hide();
        _vista->deleteLater();
        _vista = nullptr;
    }
    // Every pointer into the old view is cleared, so refresh methods that check them skip until
    // the new view sets them again.
    _areaMatriz = nullptr;
    _nombreIndicador = _semanaIndicador = _calificados = _posicionIndicador = nullptr;
    _indicadorAnterior = _indicadorSiguiente = nullptr;
    _botonGuardar = _guardarYSiguiente = nullptr;
    _tablaIndividual = nullptr;
    // An empty indicator list shows the empty message in either view.
    if (_indicadores.isEmpty())
        _vista = _construirMensajeVacio();
    else if (matriz)
        _vista = _construirVistaMatriz();
    else
        _vista = _construirVistaIndividual();
    _pila->addWidget(_vista);
    _pila->setCurrentWidget(_vista);
}

// ---------------------------------------------------------------- the views

QWidget *PantallaCotidiano::_construirMensajeVacio()
{
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->addStretch();
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("assignment"), 80, Tema::kGris400), 0, Qt::AlignCenter);
    l->addWidget(Tema::etiquetaEstilo(QStringLiteral("No hay indicadores registrados para este periodo"),
                                      QStringLiteral("font-size: 18px; color: %1;").arg(Tema::css(Tema::kGris700))),
                 0, Qt::AlignCenter);
    auto *volver = new QPushButton(QStringLiteral("Volver"));
    volver->setIcon(Tema::icono(QStringLiteral("arrow_back"), Tema::kBlanco, 18));
    volver->setCursor(Qt::PointingHandCursor);
    volver->setStyleSheet(Tema::estiloBotonPrimario());
    connect(volver, &QPushButton::clicked, this, [this] { cerrar(); });
    l->addSpacing(12);
    l->addWidget(volver, 0, Qt::AlignCenter);
    l->addStretch();
    return w;
}

QWidget *PantallaCotidiano::_construirHeaderMatriz()
{
    auto *caja = new QFrame();
    caja->setObjectName(QStringLiteral("cabezaMatriz"));
    caja->setStyleSheet(QStringLiteral("#cabezaMatriz { background: %2; border: 1px solid %1; border-radius: 12px; }")
                            .arg(Tema::css(Tema::kBorde))
                            .arg(Tema::css(Tema::kBlanco)));
    auto *l = new QHBoxLayout(caja);
    l->setContentsMargins(16, 12, 16, 12);
    l->setSpacing(12);
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("grid_on"), 32, Tema::kPrimarioOscuro));
    auto *textos = new QVBoxLayout();
    textos->setSpacing(2);
    textos->addWidget(Tema::etiquetaEstilo(
        QStringLiteral("VISTA: Matriz Completa"),
        QStringLiteral("font-size: 17px; font-weight: 700; color: %1;").arg(Tema::css(Tema::kPrimarioOscuro))));
    // A long group title is cut with "…", whole in its tooltip.
    auto *subtitulo = new EtiquetaRecortada(_tituloGrupo + QStringLiteral(" - ") + _periodoNombre);
    Tema::estiloPropio(subtitulo, QStringLiteral("font-size: 13px; color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    subtitulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    textos->addWidget(subtitulo);
    l->addLayout(textos, 1);
    // The box with the count and each indicator's value appears only when a percentage was
    // computed, which requires a rubro id.
    if (_porcentajePorIndicador > 0) {
        auto *valor = new QFrame();
        valor->setObjectName(QStringLiteral("valorIndicador"));
        valor->setStyleSheet(QStringLiteral("#valorIndicador { background: %1; border-radius: 10px; }")
                                 .arg(Tema::css(Tema::kPrimarioClaro)));
        auto *v = new QVBoxLayout(valor);
        v->setContentsMargins(14, 6, 14, 6);
        v->setSpacing(0);
        v->addWidget(
            Tema::etiquetaEstilo(QStringLiteral("%1 Indicadores").arg(_indicadores.size()),
                                 QStringLiteral("font-weight: 700; color: %1;").arg(Tema::css(Tema::kPrimarioOscuro))));
        v->addWidget(Tema::etiquetaEstilo(QStringLiteral("Cada uno vale: ")
                                              + Formato::numero(_porcentajePorIndicador, 2) + QStringLiteral("%"),
                                          QStringLiteral("font-size: 12px; color: %1;").arg(Tema::css(Tema::kPrimario))));
        l->addWidget(valor);
    }
    return caja;
}

QWidget *PantallaCotidiano::_construirVistaMatriz()
{
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(16, 16, 16, 16);
    l->setSpacing(10);
    l->addWidget(_construirHeaderMatriz());
    auto *pista = new QHBoxLayout();
    pista->addWidget(
        Tema::etiquetaEstilo(QStringLiteral("Desliza horizontalmente o usa Shift + rueda del mouse →"),
                             QStringLiteral("font-size: 12px; color: %1;").arg(Tema::css(Tema::kTextoSecundario))),
        1);
    pista->addWidget(Tema::etiquetaEstilo(
        QStringLiteral("%1 indicadores").arg(_indicadores.size()),
        QStringLiteral("font-size: 12px; font-weight: 600; color: %1;").arg(Tema::css(Tema::kTextoSecundario))));
    l->addLayout(pista);
    auto *tabla = new TablaMatrizCotidiano(_indicadores, _matriz);
    // The controls in it are the stops of Tab; with none, the page itself.
    _areaMatriz = new AreaDesplazable();
    _areaMatriz->setObjectName(QStringLiteral("areaMatriz"));
    _areaMatriz->setFrameShape(QFrame::NoFrame);
    // Not resizable: the table keeps its own size, so the area scrolls both ways instead of
    // squeezing the columns.
    _areaMatriz->setWidgetResizable(false);
    _areaMatriz->setWidget(tabla);
    tabla->fijarNombres(_areaMatriz->viewport());
    _areaMatriz->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A bar only in a direction the matrix scrolls: a small class with few
    // indicators shows none.
    _areaMatriz->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _areaMatriz->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Wheel events on the viewport are handled in eventFilter below.
    _areaMatriz->viewport()->installEventFilter(this);
    _areaMatriz->verticalScrollBar()->setValue(_scrollVertical);
    _areaMatriz->horizontalScrollBar()->setValue(_scrollHorizontal);
    l->addWidget(_areaMatriz, 1);
    return w;
}

bool PantallaCotidiano::eventFilter(QObject *obj, QEvent *ev)
{
    // Over the table the wheel scrolls at once, sideways while Shift is held.
    if (_areaMatriz && obj == _areaMatriz->viewport() && ev->type() == QEvent::Wheel) {
        auto *rueda = static_cast<QWheelEvent *>(ev);
        // pixelDelta is used when the device reports one, as touchpads do; otherwise angleDelta is
        // used, which is 120 per notch on a common mouse wheel.
        const QPoint paso = rueda->pixelDelta().isNull() ? rueda->angleDelta() : rueda->pixelDelta();
        // The vertical component is used unless it is zero, then the horizontal one. For example,
        // one notch down gives y = -120, so the bar moves +120.
        const int distancia = -(paso.y() != 0 ? paso.y() : paso.x());
        QScrollBar *barra = (rueda->modifiers() & Qt::ShiftModifier) ? _areaMatriz->horizontalScrollBar()
                                                                     : _areaMatriz->verticalScrollBar();
        // The new value is clamped to the bar's range, so scrolling past either end stops there.
        barra->setValue(qBound(barra->minimum(), barra->value() + distancia, barra->maximum()));
        // The event is consumed, so the scroll area does not scroll it a second time.
        return true;
    }
    return Pantalla::eventFilter(obj, ev);
}

QWidget *PantallaCotidiano::_construirHeaderIndividual()
{
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(Tema::etiquetaEstilo(
        QStringLiteral("Calificación de los indicadores"),
        QStringLiteral("font-size: 18px; font-weight: 700; color: %1;").arg(Tema::css(Tema::kPrimarioOscuro))));
    auto *caja = new QFrame();
    caja->setObjectName(QStringLiteral("cajaIndicador"));
    caja->setStyleSheet(QStringLiteral("#cajaIndicador { background: %2; border: 1px solid %1; border-radius: 12px; }")
                            .arg(Tema::css(Tema::kBorde))
                            .arg(Tema::css(Tema::kBlanco)));
    auto *c = new QHBoxLayout(caja);
    c->setContentsMargins(16, 12, 16, 12);
    auto *textos = new QVBoxLayout();
    textos->setSpacing(4);
    // The name, week and count labels start empty; _refrescarCabeceraIndividual fills them for the
    // shown indicator.
    _nombreIndicador = Tema::etiquetaEstilo(
        QString(), QStringLiteral("font-size: 15px; font-weight: 600; color: %1;").arg(Tema::css(Tema::kTexto)));
    _nombreIndicador->setWordWrap(true);
    textos->addWidget(_nombreIndicador);
    _semanaIndicador = Tema::etiquetaEstilo(
        QString(), QStringLiteral("font-size: 13px; color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    textos->addWidget(_semanaIndicador);
    c->addLayout(textos, 1);
    _calificados = Tema::etiquetaPlana();
    _calificados->setObjectName(QStringLiteral("calificados"));
    c->addWidget(_calificados, 0, Qt::AlignVCenter);
    l->addWidget(caja);
    return w;
}

QWidget *PantallaCotidiano::_construirNavegacionIndicadores()
{
    auto *w = new QWidget();
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    _indicadorAnterior = botonIcono(QStringLiteral("arrow_back"), QStringLiteral("Indicador anterior"),
                                    Tema::kPrimarioOscuro, 24);
    _indicadorSiguiente = botonIcono(QStringLiteral("arrow_forward"), QStringLiteral("Siguiente indicador"),
                                     Tema::kPrimarioOscuro, 24);
    // Each arrow asks for the neighbouring index. _cambiarIndicadorIndividual ignores a request
    // past either end.
    connect(_indicadorAnterior, &QToolButton::clicked, this,
            [this] { _cambiarIndicadorIndividual(_indiceIndicador.value_or(0) - 1); });
    connect(_indicadorSiguiente, &QToolButton::clicked, this,
            [this] { _cambiarIndicadorIndividual(_indiceIndicador.value_or(0) + 1); });
    l->addStretch();
    l->addWidget(_indicadorAnterior);
    _posicionIndicador = Tema::etiquetaEstilo(QString(), QStringLiteral("font-size: 14px; font-weight: 600; color: %1;"
                                                                        " padding: 0 12px;")
                                                             .arg(Tema::css(Tema::kTexto)));
    l->addWidget(_posicionIndicador);
    l->addWidget(_indicadorSiguiente);
    l->addStretch();
    return w;
}

QWidget *PantallaCotidiano::_construirTablaEstudiantesIndividual()
{
    auto *carta = new QFrame();
    carta->setObjectName(QStringLiteral("tarjetaCalificaciones"));
    carta->setStyleSheet(QStringLiteral("#tarjetaCalificaciones { background: %2; border: 1px solid %1;"
                                        " border-radius: 12px; }")
                             .arg(Tema::css(Tema::kBorde))
                             .arg(Tema::css(Tema::kBlanco)));
    auto *l = new QVBoxLayout(carta);
    l->setContentsMargins(16, 12, 16, 16);
    l->setSpacing(8);
    l->addWidget(
        Tema::etiquetaEstilo(QStringLiteral("Calificaciones"), QStringLiteral("font-size: 16px; font-weight: 600;")));
    // The table calls back with one student id when that student's score is to be saved alone.
    _tablaIndividual = crearTablaIndividual(_modeloIndividual,
                                            [this](qint64 estudiante) { _guardarCalificacionIndividual(estudiante); });
    l->addWidget(_tablaIndividual);
    return carta;
}

QWidget *PantallaCotidiano::_construirBotonesAccionIndividual()
{
    auto *w = new QWidget();
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    _botonGuardar = new BotonOcupado(QStringLiteral("Guardar"));
    _botonGuardar->setObjectName(QStringLiteral("botonGuardar"));
    _botonGuardar->setIcon(Tema::icono(QStringLiteral("save"), Tema::kBlanco, 20));
    _botonGuardar->setCursor(Qt::PointingHandCursor);
    Tema::estilizarBotonGrande(_botonGuardar, Tema::kPrimario);
    connect(_botonGuardar, &QPushButton::clicked, this, [this] { _guardarTodasCalificacionesIndividual(); });
    l->addWidget(_botonGuardar, 1);
    _guardarYSiguiente = new BotonOcupado(QStringLiteral("⏭️ Guardar y Siguiente"));
    _guardarYSiguiente->setObjectName(QStringLiteral("botonGuardarYSiguiente"));
    _guardarYSiguiente->setCursor(Qt::PointingHandCursor);
    Tema::estilizarBotonGrande(_guardarYSiguiente, Tema::kExito);
    // The index is captured at the click, so a successful save moves to the indicator after the
    // one saved.
    connect(_guardarYSiguiente, &QPushButton::clicked, this, [this] {
        if (!_indiceIndicador || _guardando)
            return;
        const int i = *_indiceIndicador;
        // The flag is set before the save starts, so _refrescarBotones marks this button busy
        // rather than "Guardar".
        _guardandoYSiguiente = true;
        _guardarTodasCalificacionesIndividual([this, i](bool ok) {
            if (ok)
                _cambiarIndicadorIndividual(i + 1);
        });
        // If no save started (for example, during a load), the flag is cleared at once.
        if (!_guardando)
            _guardandoYSiguiente = false;
    });
    l->addWidget(_guardarYSiguiente, 1);
    return w;
}

QWidget *PantallaCotidiano::_construirVistaIndividual()
{
    // The individual view needs a valid indicator; without one it shows the empty message instead.
    if (!_indicadorMostrado())
        return _construirMensajeVacio();
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(16, 16, 16, 0);
    l->setSpacing(10);
    l->addWidget(_construirHeaderIndividual());
    l->addWidget(_construirNavegacionIndicadores());
    auto *contenido = new QWidget();
    auto *c = new QVBoxLayout(contenido);
    c->setContentsMargins(0, 0, 8, 16);
    c->setSpacing(14);
    c->addWidget(_construirTablaEstudiantesIndividual());
    c->addWidget(_construirBotonesAccionIndividual());
    c->addStretch();
    l->addWidget(areaDesplazable(contenido, true), 1);
    // Called last because it returns early until _tablaIndividual exists.
    _refrescarCabeceraIndividual();
    return w;
}

void PantallaCotidiano::_refrescarCabeceraIndividual()
{
    const Fila *indicador = _indicadorMostrado();
    if (!indicador || !_tablaIndividual)
        return;
    _nombreIndicador->setText(indicador->value(QStringLiteral("nombre")).toString());
    _semanaIndicador->setText(
        QStringLiteral("Semana: ")
        + fechaSemana(indicador->value(QStringLiteral("fecha_inicio")).toString(), FechaPantalla::kDiaMesNombre)
        + QStringLiteral(" - ")
        + fechaSemana(indicador->value(QStringLiteral("fecha_fin")).toString(), FechaPantalla::kDiaMesNombreAnno));
    // Counts the students whose cell for this indicator has a score. For example, 18 of 20 shows
    // "Calificados: 18/20" in the warning colour, and 20/20 shows it in the success colour.
    int calificados = 0;
    const qint64 id = idDe(*indicador);
    for (const auto &[estudiante, fila] : std::as_const(_matriz))
        calificados += ModeloIndividualCotidiano::conNota(fila.value(id));
    const QColor color = calificados == _matriz.size() ? Tema::kExito : Tema::kAdvertencia;
    _calificados->setText(QStringLiteral("Calificados: %1/%2").arg(calificados).arg(_matriz.size()));
    const QString estilo = QStringLiteral(".QLabel { background: %1; color: %2; border-radius: 12px; padding: 4px 12px;"
                                          " font-weight: 700; }")
                               .arg(Tema::cssAlfa(color, 30), Tema::css(color));
    // The stylesheet is set only when it changes, which avoids restyling the label on every
    // refresh.
    if (_calificados->styleSheet() != estilo)
        _calificados->setStyleSheet(estilo);
    // Dereferencing the index is valid here because _indicadorMostrado returned non-null above.
    const int i = *_indiceIndicador, n = int(_indicadores.size());
    _posicionIndicador->setText(QStringLiteral("Indicador %1 / %2").arg(i + 1).arg(n));
    // "Guardar y Siguiente" is hidden on the last indicator, since there is no next one.
    _guardarYSiguiente->setVisible(i < n - 1);
    _refrescarBotones();
}

void PantallaCotidiano::_refrescarBotones()
{
    if (!_botonGuardar || !_indiceIndicador)
        return;
    const int i = *_indiceIndicador, n = int(_indicadores.size());
    // The scores saved belong to the indicator shown: it stays until they are in.
    _indicadorAnterior->setEnabled(i > 0 && !_guardando);
    _indicadorSiguiente->setEnabled(i < n - 1 && !_guardando);
    // Only the button that started the save shows as busy; both are disabled while it runs.
    _botonGuardar->setOcupado(_guardando && !_guardandoYSiguiente);
    _guardarYSiguiente->setOcupado(_guardando && _guardandoYSiguiente);
    _botonGuardar->setEnabled(!_guardando);
    _guardarYSiguiente->setEnabled(!_guardando);
}

void PantallaCotidiano::_refrescarIndividual()
{
    _refrescarCabeceraIndividual();
    _modeloIndividual->todoCambiado();
}

// ---------------------------------------------------------------- scoring

void PantallaCotidiano::_guardar(const QList<QPair<qint64, int>> &notas, std::function<void()> alGuardar,
                                 std::function<void()> alFallar)
{
    // Callers first check that an indicator is shown; the id is taken now, so a later change of
    // indicator does not redirect the save.
    const Fila *indicador = _indicadorMostrado();
    const qint64 indicadorId = idDe(*indicador);
    QList<qint64> estudiantes;
    // The student ids are sent in matrix order. The returned column is expected in the same order
    // and with the same count.
    for (const auto &[id, fila] : std::as_const(_matriz))
        estudiantes.append(id);
    const QString hoy = FechaPantalla::aTexto(QDate::currentDate());
    // Setting _guardando before the job starts disables navigation and both buttons, and routes
    // further Enter presses into _enEspera.
    _guardando = true;
    _refrescarBotones();
    // The scores in one job (a failure stores none of them), then only what
    // they change: the indicator and its column.
    Asincrono::guardar(
        this, SalidaGuardada::noGuardados(kQueGuarda, int(notas.size())), BaseDatos::trabajo([=](Conexion &c) {
            for (const auto &[estudiante, nota] : notas)
                Api::guardarCalificacionIndicador(c, indicadorId, estudiante, nota, hoy);
            return Api::obtenerColumnaCotidiano(c, indicadorId, estudiantes);
        }),
        [this, alGuardar](const Api::ColumnaCotidiano &columna) {
            // The flags are cleared before the column is applied, so the refreshes inside it show
            // the buttons enabled again.
            _guardando = _guardandoYSiguiente = false;
            _refrescarBotones();
            _aplicarColumna(columna);
            // Enter's scores belong to the indicator saved: they go before another is shown.
            _guardarEnEspera();
            alGuardar();
        },
        [this, alFallar](const QString &e) {
            _guardando = _guardandoYSiguiente = false;
            // What Enter asked for meanwhile stays in its fields, for "Guardar".
            _enEspera.clear();
            _refrescarBotones();
            BarraMensajes::error(this, QStringLiteral("Error al guardar: ") + e);
            alFallar();
        });
}

void PantallaCotidiano::_guardarEnEspera()
{
    // The queue is kept when a save is running, data is loading or no indicator is shown. A later
    // successful save calls this again.
    if (_enEspera.isEmpty() || _guardando || carga()->cargando() || !_indicadorMostrado())
        return;
    // std::exchange empties the queue before the save starts, so each queued score is sent once.
    const QList<QPair<qint64, int>> notas = std::exchange(_enEspera, {});
    _guardar(
        notas, [] {}, [] {});
}

void PantallaCotidiano::_aplicarColumna(const Api::ColumnaCotidiano &columna)
{
    // The column of the indicator saved, which need not be the one shown now.
    const qint64 indicadorId = idDe(columna.indicador);
    // The saved indicator is looked up by id among the loaded ones.
    const auto k = std::find_if(_indicadores.begin(), _indicadores.end(),
                                [indicadorId](const Fila &i) { return idDe(i) == indicadorId; });
    // Gone meanwhile: the screen loads again.
    if (columna.indicador.isEmpty() || k == _indicadores.end() || columna.celdas.size() != _matriz.size()) {
        _cargarDatos();
        return;
    }
    Fila &indicador = *k;
    // The returned fields are merged into the stored indicator; fields it did not return keep
    // their values.
    for (auto c = columna.indicador.constBegin(); c != columna.indicador.constEnd(); ++c)
        indicador.insert(c.key(), c.value());
    // Cells are assigned by position, relying on the order of the student ids sent in _guardar.
    for (int f = 0; f < _matriz.size(); ++f)
        _matriz[f].second[indicadorId] = columna.celdas.at(f);
    // A column for an indicator no longer shown only updates the data; the view is left alone.
    if (&indicador != _indicadorMostrado())
        return;
    _refrescarCabeceraIndividual();
    // Only the rows whose cell changed are redrawn (all of them with another maximum).
    _modeloIndividual->actualizar(_matriz, &indicador);
}

void PantallaCotidiano::_guardarCalificacionIndividual(qint64 estudianteId)
{
    // Nothing is saved during a load or without a shown indicator.
    if (!_indicadorMostrado() || carga()->cargando())
        return;
    // A score out of range is told by the rows (fueraDeRango).
    const std::optional<int> n = _modeloIndividual->notaAGuardar(estudianteId);
    // No value means there is nothing to save for this student, or the score is out of range.
    if (!n)
        return;
    // Typed on from row to row, the next Enter may come while this one saves:
    // it is saved right after.
    if (_guardando) {
        // While a save runs, the score is queued; _guardarEnEspera sends the queue after the save
        // succeeds.
        _enEspera.append({estudianteId, *n});
        return;
    }
    _guardar(
        {{estudianteId, *n}}, [] {}, [] {});
}

void PantallaCotidiano::_guardarTodasCalificacionesIndividual(std::function<void(bool)> despues)
{
    const Fila *indicador = _indicadorMostrado();
    if (!indicador || carga()->cargando() || _guardando)
        return;
    // A field out of range (a score kept from before its maximum was
    // lowered) is marked and stays unsaved until it is corrected.
    const QList<QPair<qint64, int>> notas = _modeloIndividual->notasAGuardar();
    _guardar(
        notas,
        [this, despues, cuantas = notas.size()] {
            BarraMensajes::exito(this, QStringLiteral("%1 calificaciones guardadas correctamente").arg(cuantas));
            // Marked fields keep the teacher on this indicator to correct them.
            if (despues)
                despues(!_modeloIndividual->hayErrores());
        },
        [despues] {
            if (despues)
                despues(false);
        });
}
