/*
 * Daily attendance of one group. The screen loads the group's active students and the chosen day's
 * lesson blocks with their marks, shows a table per block, and saves the whole day in one job. A
 * ModeloDia holds students and marks, while the screen holds the blocks, the date, the sort
 * direction and the tab in view. _reconstruir rebuilds the whole page from that state after each
 * change. Each load increments _generacionDia, and replies tagged with an older generation leave
 * the page alone, so a slow reply cannot overwrite a newer date. _guardando keeps a second save
 * from starting while one is running.
 */
#include "registro_diario.h"
#include "registro_diario_boton.h"
#include "registro_diario_modelo.h"
#include "registro_diario_tabla.h"
#include "servicios/api.h"
#include "servicios/errores.h"
#include "servicios/numeros.h"
#include "widgets/asincrono.h"
#include "widgets/carga_pantalla.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/pulsable.h"
#include "widgets/selectores.h"
#include "widgets/tema.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using Marca = Api::MarcaAsistencia;

// The page's content column never grows wider than 1600 px.
constexpr int kAnchoMaximo = 1600;
// Room under the save button for the message bar (48 high, 24 above the
// window's bottom edge) and a gap: the button's states stay in sight.
constexpr int kReservaBarra = 24 + 48 + 24;

QFrame *tarjeta()
{
    // The object-name selector limits the card style to this frame, so the labels and boxes inside
    // it do not inherit its background and border.
    auto *f = new QFrame();
    f->setObjectName(QStringLiteral("tarjetaRegistro"));
    f->setStyleSheet(QStringLiteral("QFrame#tarjetaRegistro { ") + Tema::estiloTarjeta(12) + QStringLiteral(" }"));
    return f;
}

} // namespace

// The screen opens on today's date.
PantallaRegistroDiario::PantallaRegistroDiario(qint64 grupoId, qint64 docenteId, const QString &tituloGrupo,
                                               const QString &centro, const QString &periodos)
    : Pantalla(QStringLiteral("Registro diario")), _grupoId(grupoId), _docenteId(docenteId), _tituloGrupo(tituloGrupo),
      _centro(centro), _periodos(periodos), _fechaSeleccionada(QDate::currentDate())
{
    // The model is owned by the screen and outlives every page rebuild.
    _dia = new ModeloDia(this);
    _botonOrden = new QPushButton();
    _botonOrden->setObjectName(QStringLiteral("botonOrden"));
    _botonOrden->setCursor(Qt::PointingHandCursor);
    _botonOrden->setStyleSheet(QStringLiteral("QPushButton { color: %2; background: transparent; border: none;"
                                              " font-weight: 600; padding: 6px 10px; border-radius: 16px; }"
                                              " QPushButton:hover { background: %1; }")
                                   .arg(Tema::cssAlfa(Tema::kBlanco, 40))
                                   .arg(Tema::css(Tema::kBlanco)));
    // Flipping the order re-sorts the loaded model in place and rebuilds the page without reading
    // again.
    connect(_botonOrden, &QPushButton::clicked, this, [this] {
        _ordenAscendente = !_ordenAscendente;
        _actualizarBotonOrden();
        _dia->ordenar(_ordenAscendente);
        _reconstruir();
    });
    _actualizarBotonOrden();
    accionesBarra()->addWidget(_botonOrden);

    _area = carga()->contenidoDesplazable();
    cuerpo()->addWidget(carga(), 1);
    carga()->requiereDatos(_botonOrden);

    // The first load starts from the constructor.
    _cargarDatos();
}

void PantallaRegistroDiario::_actualizarBotonOrden()
{
    const QString texto = _ordenAscendente ? QStringLiteral("A -> Z") : QStringLiteral("Z -> A");
    _botonOrden->setText(texto);
    _botonOrden->setToolTip(QStringLiteral("Orden: ") + texto);
    _botonOrden->setIcon(Tema::icono(_ordenAscendente ? QStringLiteral("arrow_downward") : QStringLiteral("arrow_upward"),
                                     Tema::kBlanco, 20));
}

// ---------------------------------------------------------------- rules

void PantallaRegistroDiario::_ordenar(Filas &estudiantes, bool ascendente)
{
    // QString compares UTF-16 code units: no collation, accents after "z".
    std::stable_sort(estudiantes.begin(), estudiantes.end(), [&](const Fila &a, const Fila &b) {
        // stable_sort keeps rows with equal keys in query order; descending swaps the arguments
        // rather than negating the result, so equal keys still compare false both ways.
        return ascendente ? ModeloDia::claveOrden(a) < ModeloDia::claveOrden(b)
                          : ModeloDia::claveOrden(b) < ModeloDia::claveOrden(a);
    });
}

// Lesson durations are shown in compact form with up to six decimals.
QString PantallaRegistroDiario::_textoDuracion(double lecciones) { return Formato::numeroCompacto(lecciones, 6); }

// ---------------------------------------------------------------- loading

bool PantallaRegistroDiario::cargando() const { return carga()->cargando(); }

void PantallaRegistroDiario::_cargarDatos()
{
    // Copies are taken so the worker lambda never touches this; the new generation marks this load
    // as the newest one for the day.
    const qint64 grupo = _grupoId;
    const QDate fecha = _fechaSeleccionada;
    const bool ascendente = _ordenAscendente;
    const int generacion = ++_generacionDia;
    struct Carga {
        Filas estudiantes;
        Api::DiaAsistencia dia;
    };
    carga()->cargar(
        QStringLiteral("Error: "),
        [grupo, fecha, ascendente] {
            // A read-only job. _ordenar is static, so it can run on the worker before the rows
            // come back.
            return BaseDatos::lectura([grupo, fecha, ascendente](Conexion &c) {
                Carga r;
                r.estudiantes = Api::obtenerEstudiantesConGrupoEstudianteId(c, grupo);
                _ordenar(r.estudiantes, ascendente);
                r.dia = Api::obtenerDiaAsistencia(c, grupo, FechaPantalla::aTexto(fecha));
                return r;
            });
        },
        [this, generacion](const Carga &r) {
            // The students are applied whatever the generation; only the day's blocks and marks
            // are guarded below.
            _dia->setEstudiantes(r.estudiantes);
            _dia->ordenar(_ordenAscendente); // the order may have been flipped meanwhile
            // If a date was chosen while this load was running, that later load's reply brings the
            // blocks and marks instead.
            if (generacion == _generacionDia) {
                _bloques = r.dia.bloques;
                _dia->setMarcas(r.dia.marcas);
                // A new day opens on its first block.
                _bloqueActual = 0;
            }
            // A successful load clears a failure shown earlier.
            _fallaDia = false;
            _reconstruir();
        });
}

void PantallaRegistroDiario::_cargarBloquesYAsistencia()
{
    // The page is rebuilt at once so the ring shows while the day is being read.
    _cargandoBloques = true;
    _reconstruir();
    const qint64 grupo = _grupoId;
    const QDate fecha = _fechaSeleccionada;
    // The increment makes earlier pending replies, from the first load or from a previous date,
    // stale.
    const int generacion = ++_generacionDia;
    Asincrono::llamar(
        this, BaseDatos::lectura([grupo, fecha](Conexion &c) {
            return Api::obtenerDiaAsistencia(c, grupo, FechaPantalla::aTexto(fecha));
        }),
        [this, generacion](const Api::DiaAsistencia &d) {
            if (generacion != _generacionDia)
                return; // a later date was chosen meanwhile
            _bloques = d.bloques;
            _dia->setMarcas(d.marcas);
            _bloqueActual = 0;
            _cargandoBloques = false;
            _fallaDia = false;
            _reconstruir();
        },
        [this, generacion](const QString &e) {
            if (generacion != _generacionDia)
                return;
            // Nothing of the previous date stays on screen to be saved under this one.
            _bloques.clear();
            _dia->setMarcas({});
            _cargandoBloques = false;
            // The failure card replaces the blocks, and it is what allows the same date to be
            // chosen again.
            _fallaDia = true;
            _reconstruir();
            BarraMensajes::error(this, QStringLiteral("Error: ") + e);
        });
}

// ---------------------------------------------------------------- editing

void PantallaRegistroDiario::_seleccionarFecha()
{
    // Dates run from 1 January 2020 to one year after today.
    const auto elegida = elegirFecha(this, _fechaSeleccionada, QDate(2020, 1, 1), QDate::currentDate().addDays(365));
    // The date shown is chosen again only to retry a load that failed.
    if (!elegida || (*elegida == _fechaSeleccionada && !_fallaDia))
        return;
    _fechaSeleccionada = *elegida;
    // Marks are cleared at once, before the new day's reply comes back.
    _dia->setMarcas({});
    // A save under way goes on, but the new date's page shows nothing of it.
    _guardando = false;
    // Resetting _guardando lets the new page start with its save button in the normal state; the
    // old job's reply is then dropped by its generation check.
    _cargarBloquesYAsistencia();
}

void PantallaRegistroDiario::_guardarAsistencia()
{
    // Nothing is saved while a save is running or while the day's blocks are being read.
    if (_guardando || _cargandoBloques)
        return;
    // The day as it stands now: every active student of every block.
    Filas registros;
    // One record per student per block: 3 blocks and 25 students give 75 rows.
    registros.reserve(_bloques.size() * _dia->rowCount());
    for (const Fila &b : _bloques) {
        const qint64 bloque = b.value(QStringLiteral("id")).toLongLong();
        for (const ModeloDia::FilaRegistro &f : _dia->filas()) {
            const qint64 ge = f.grupoEstudianteId;
            // value() gives a default Marca to a student with no mark in this block, so unmarked
            // students are saved too.
            const Marca m = f.marcas.value(bloque);
            Fila r{{QStringLiteral("grupo_estudiante_id"), ge},
                   {QStringLiteral("horario_bloque_id"), bloque},
                   {QStringLiteral("observaciones"), m.observaciones},
                   {QStringLiteral("justificacion"), m.justificacion}};
            // Each flag is copied under its column name by index, in the order of
            // kBanderasAsistencia, matching m.banderas by position.
            for (size_t i = 0; i < Api::kBanderasAsistencia.size(); ++i)
                r.insert(QLatin1String(Api::kBanderasAsistencia[i]), m.banderas[i]);
            registros.append(r);
        }
    }
    // The date, teacher and group are copied for the worker job.
    const QString fecha = FechaPantalla::aTexto(_fechaSeleccionada);
    const qint64 docente = _docenteId;
    const qint64 grupo = _grupoId;
    // The page of the date saved: its marks (the bar, the check) are shown
    // only while it is the page on screen.
    const int generacion = _generacionDia;
    const QString nombreFecha = FechaPantalla::formatear(_fechaSeleccionada, FechaPantalla::kSemanaDiaMesAnno).toLower();
    _guardando = true;
    _botonGuardar->setEstado(BotonGuardar::Estado::Guardando);
    Asincrono::guardar(
        this, QStringLiteral("No se pudo guardar el registro del ") + nombreFecha, BaseDatos::trabajo([=](Conexion &c) {
            // The period is resolved inside the job, at save time, from the teacher's active
            // period; if there is none, the raised error reaches the failure callback.
            const Fila activo = Api::obtenerPeriodoActivoDocente(c, docente);
            if (activo.isEmpty())
                throw ErrorPrograma(QStringLiteral("No hay período activo"));
            const qint64 periodo = activo.value(QStringLiteral("periodo_id")).toLongLong();
            // The day's rows are saved first, then actualizarDirovAsistenciaGrupo runs for the
            // group and the same period in the same job.
            Api::guardarAsistenciaDiaria(c, fecha, periodo, registros);
            Api::actualizarDirovAsistenciaGrupo(c, grupo, periodo);
        }),
        [this, generacion] {
            // The saved date is no longer on screen, so its success marks are not shown.
            if (generacion != _generacionDia)
                return;
            _guardando = false;
            // The page may have been rebuilt without a save button, so the pointer is checked.
            if (_botonGuardar) {
                _botonGuardar->setEstado(BotonGuardar::Estado::Guardado);
                // Above the message bar that comes now. (ensureWidgetVisible
                // would leave a button already in sight where it is, under
                // the bar.)
                const QPoint pie = _botonGuardar->mapTo(_area->widget(),
                                                        QPoint(_botonGuardar->width() / 2, _botonGuardar->height()));
                _area->ensureVisible(pie.x(), pie.y(), 0, kReservaBarra);
            }
            BarraMensajes::exito(this, QStringLiteral("Registro guardado exitosamente"));
            // After 1.5 s the button goes back to normal, unless another save has started or the
            // date has changed.
            QTimer::singleShot(1500, this, [this, generacion] {
                if (_botonGuardar && !_guardando && generacion == _generacionDia)
                    _botonGuardar->setEstado(BotonGuardar::Estado::Normal);
            });
        },
        [this, generacion, nombreFecha](const QString &e) {
            if (generacion != _generacionDia) {
                // Another date is shown now: the failure still must not pass
                // unseen, and says which date was not saved.
                BarraMensajes::error(this, QStringLiteral("Error al guardar el registro del ") + nombreFecha
                                               + QStringLiteral(": ") + e);
                return;
            }
            BarraMensajes::error(this, QStringLiteral("Error: ") + e);
            // On a failure for the page on screen the button is released so the user can save
            // again.
            _guardando = false;
            if (_botonGuardar)
                _botonGuardar->setEstado(BotonGuardar::Estado::Normal);
        });
}

// ---------------------------------------------------------------- view

void PantallaRegistroDiario::_reconstruir()
{
    // The ring or the failure stands in the place of the page meanwhile.
    if (!carga()->mostrada())
        return;
    // The old page is deleted later, and _botonGuardar is cleared because the button goes with
    // that page.
    QWidget *viejo = _area->takeWidget();
    if (viejo)
        viejo->deleteLater();
    _botonGuardar = nullptr;

    auto *pagina = new QWidget();
    pagina->setObjectName(QStringLiteral("paginaRegistro"));
    pagina->setStyleSheet(QStringLiteral("QWidget#paginaRegistro { background: ") + Tema::css(Tema::kFondo)
                          + QStringLiteral("; }"));
    auto *raiz = new QHBoxLayout(pagina);
    // The bottom margin leaves room for the message bar under the last card.
    raiz->setContentsMargins(16, 16, 16, kReservaBarra);
    auto *columna = new QWidget();
    columna->setMaximumWidth(kAnchoMaximo);
    auto *col = new QVBoxLayout(columna);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    raiz->addWidget(columna);

    col->addWidget(_buildHeader());
    col->addWidget(_buildSelectorFecha());
    // The ring comes first, then the failure, then the no-lessons card, and only then the blocks.
    if (_cargandoBloques) {
        auto *anillo = new AnilloProgreso(36, Tema::kPrimario);
        col->addWidget(anillo, 0, Qt::AlignHCenter);
    } else if (_fallaDia) {
        col->addWidget(_buildFallaDia());
    } else if (_bloques.isEmpty()) {
        col->addWidget(_buildSinBloques());
    } else {
        col->addWidget(_buildBloques());
    }
    // A save button appears only when the day has both students and blocks and is not loading; if
    // a save is running, the new button shows it at once.
    if (!_cargandoBloques && _dia->rowCount() > 0 && !_bloques.isEmpty()) {
        _botonGuardar = new BotonGuardar();
        if (_guardando)
            _botonGuardar->setEstado(BotonGuardar::Estado::Guardando);
        connect(_botonGuardar, &QPushButton::clicked, this, &PantallaRegistroDiario::_guardarAsistencia);
        col->addSpacing(8);
        col->addWidget(_botonGuardar, 0, Qt::AlignHCenter);
        // The column ends there when the page is full; its shadow is drawn
        // within the column.
        col->addSpacing(BotonGuardar::sombraDebajo());
    }
    // The stretch keeps the cards at the top when the page is shorter than the area.
    col->addStretch();
    _area->setWidget(pagina);
    // A day without a field to type in (no lessons, a failed read) keeps the
    // focus on its date, never on nothing.
    if (QWidget *f = QApplication::focusWidget(); (f == this || !f) && isVisible() && !Navegador::primerCampo(this))
        if (auto *fecha = pagina->findChild<QWidget *>(QStringLiteral("cajaFecha")))
            fecha->setFocus(Qt::OtherFocusReason);
}

QWidget *PantallaRegistroDiario::_buildHeader()
{
    QFrame *f = tarjeta();
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(20, 16, 20, 16);
    l->setSpacing(8);
    // Two lines at most, a long subject broken anywhere and cut with "…"
    // (whole in its tooltip): the card never grows past the page.
    auto *titulo = new EtiquetaVariasLineas(_tituloGrupo, 2);
    Tema::estilizarEtiqueta(titulo, 20, Tema::kTexto, true);
    l->addWidget(titulo);
    // Two rows: the school and the periods, each with an icon and text that wraps.
    for (const auto &[icono, texto] : {std::pair<QString, QString>(QStringLiteral("school"), _centro),
                                       std::pair<QString, QString>(QStringLiteral("calendar_today"), _periodos)}) {
        auto *fila = new QHBoxLayout();
        fila->setSpacing(8);
        fila->addWidget(Tema::etiquetaIcono(icono, 18, Tema::kTextoSecundario));
        auto *t = Tema::etiquetaFuente(texto, 14, Tema::kTextoSecundario);
        t->setWordWrap(true);
        fila->addWidget(t, 1);
        l->addLayout(fila);
    }
    return f;
}

QWidget *PantallaRegistroDiario::_buildSelectorFecha()
{
    QFrame *f = tarjeta();
    auto *l = new QHBoxLayout(f);
    l->setContentsMargins(20, 12, 20, 12);
    l->setSpacing(12);
    l->addWidget(Tema::etiquetaFuente(QStringLiteral("Fecha:"), 15, Tema::kTexto, true));
    // Clicking the box opens the date picker.
    auto *caja = new Pulsable([this] { _seleccionarFecha(); });
    caja->setObjectName(QStringLiteral("cajaFecha"));
    // Built anew with the page: a date chosen from the keyboard keeps the focus on it.
    Navegador::setClaveFoco(caja, QStringLiteral("fecha"));
    caja->setStyleSheet(QStringLiteral("QFrame#cajaFecha { background: ") + Tema::css(Tema::kPrimarioClaro)
                        + QStringLiteral("; border: 1px solid ") + Tema::css(Tema::kPrimario)
                        + QStringLiteral("; border-radius: 8px; }"));
    auto *lc = new QHBoxLayout(caja);
    lc->setContentsMargins(12, 8, 12, 8);
    lc->setSpacing(8);
    // The date is shown lower-cased, in the same format the save messages use.
    auto *texto = Tema::etiquetaFuente(
        FechaPantalla::formatear(_fechaSeleccionada, FechaPantalla::kSemanaDiaMesAnno).toLower(), 15,
        Tema::kPrimarioOscuro, true);
    texto->setObjectName(QStringLiteral("textoFecha"));
    lc->addWidget(texto);
    lc->addWidget(Tema::etiquetaIcono(QStringLiteral("calendar_month"), 20, Tema::kPrimario));
    l->addWidget(caja);
    l->addStretch();
    return f;
}

// The card that stands in place of the blocks: an icon, a line and a hint.
QWidget *PantallaRegistroDiario::_buildAvisoDia(const QString &icono, const QColor &color, const QString &titulo,
                                                const QString &detalle)
{
    QFrame *f = tarjeta();
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(20, 32, 20, 32);
    l->setSpacing(8);
    l->addWidget(Tema::etiquetaIcono(icono, 48, color), 0, Qt::AlignHCenter);
    auto *t = Tema::etiquetaFuente(titulo, 16, Tema::kTexto, true);
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    l->addWidget(t);
    auto *d = Tema::etiquetaFuente(detalle, 14, Tema::kTextoSecundario);
    d->setAlignment(Qt::AlignCenter);
    d->setWordWrap(true);
    l->addWidget(d);
    return f;
}

QWidget *PantallaRegistroDiario::_buildSinBloques()
{
    return _buildAvisoDia(QStringLiteral("schedule"), Tema::kTextoSecundario,
                          QStringLiteral("No hay lecciones configuradas para este dia"),
                          QStringLiteral("Configura el horario del grupo en Periodos Lectivos -> Horario"));
}

QWidget *PantallaRegistroDiario::_buildFallaDia()
{
    return _buildAvisoDia(QStringLiteral("error_outline"), Tema::kError,
                          QStringLiteral("No se pudo cargar el registro de esta fecha"),
                          QStringLiteral("Elige la fecha de nuevo para volver a intentarlo"));
}

QWidget *PantallaRegistroDiario::_buildBloques()
{
    QFrame *f = tarjeta();
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(12, 12, 12, 12);
    l->setSpacing(8);
    // A single block gets a strip with its start time and duration instead of tabs.
    if (_bloques.size() == 1) {
        const Fila &b = _bloques.first();
        auto *franja = new QFrame();
        franja->setObjectName(QStringLiteral("franjaBloque"));
        franja->setStyleSheet(QStringLiteral("QFrame#franjaBloque { background: ") + Tema::css(Tema::kPrimarioClaro)
                              + QStringLiteral("; border-radius: 8px; }"));
        auto *lf = new QHBoxLayout(franja);
        lf->setContentsMargins(12, 8, 12, 8);
        lf->addWidget(Tema::etiquetaIcono(QStringLiteral("schedule"), 20, Tema::kPrimario));
        lf->addWidget(Tema::etiquetaFuente(QStringLiteral("Leccion: ") + b.value(QStringLiteral("hora_inicio")).toString(),
                                           15, Tema::kPrimarioOscuro, true));
        lf->addStretch();
        auto *insignia = Tema::etiquetaFuente(_textoDuracion(
                                                  Numeros::aDouble(b.value(QStringLiteral("duracion_lecciones"))))
                                                  + QStringLiteral(" leccion(es)"),
                                              13, Tema::kBlanco, true);
        insignia->setObjectName(QStringLiteral("insigniaDuracion"));
        insignia->setStyleSheet(QStringLiteral("QLabel#insigniaDuracion { background: ") + Tema::css(Tema::kPrimario)
                                + QStringLiteral("; border-radius: 10px; padding: 2px 10px; }"));
        lf->addWidget(insignia, 0, Qt::AlignVCenter);
        // The strip keeps its own height whatever room the card is given.
        franja->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        l->addWidget(franja);
        l->addWidget(_buildTablaBloque(b.value(QStringLiteral("id")).toLongLong()));
        return f;
    }
    auto *pestanas = new QTabBar();
    pestanas->setObjectName(QStringLiteral("pestanasBloques"));
    pestanas->setExpanding(false);
    pestanas->setDrawBase(false);
    pestanas->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 6px 18px; margin-right: 4px; border: none;"
                                           " border-bottom: 3px solid transparent; color: ")
                            + Tema::css(Tema::kTextoSecundario)
                            + QStringLiteral("; font-weight: 600; }"
                                             " QTabBar::tab:selected { color: ")
                            + Tema::css(Tema::kPrimario) + QStringLiteral("; border-bottom-color: ")
                            + Tema::css(Tema::kPrimario) + QStringLiteral("; }"));
    for (const Fila &b : _bloques)
        pestanas->addTab(b.value(QStringLiteral("hora_inicio")).toString() + QLatin1Char('\n')
                         + _textoDuracion(Numeros::aDouble(b.value(QStringLiteral("duracion_lecciones"))))
                         + QStringLiteral(" lec."));
    // Here there are at least two blocks, since an empty list and a single block are handled
    // elsewhere; the clamp keeps the saved tab index within the current count.
    _bloqueActual = std::clamp(_bloqueActual, 0, int(_bloques.size()) - 1);
    pestanas->setCurrentIndex(_bloqueActual);
    l->addWidget(pestanas);
    auto *zona = new QWidget();
    zona->setObjectName(QStringLiteral("zonaPestana"));
    // The height is fixed from the row count (rows × kAltoFila + 90), so switching tabs does not
    // resize the card.
    zona->setFixedHeight(TablaBloque::kAltoFila * _dia->rowCount() + 90);
    auto *lz = new QVBoxLayout(zona);
    lz->setContentsMargins(0, 0, 0, 0);
    lz->addWidget(_buildTablaBloque(_bloques[_bloqueActual].value(QStringLiteral("id")).toLongLong()));
    lz->addStretch();
    l->addWidget(zona);
    // zona is the context object, so the connection ends when the page holding it is deleted.
    connect(pestanas, &QTabBar::currentChanged, zona, [this, lz](int i) {
        // An index of -1 or one past the end does nothing.
        if (i < 0 || i >= _bloques.size())
            return;
        _bloqueActual = i;
        // Only the shown table exists: the others are built when chosen.
        while (QLayoutItem *item = lz->takeAt(0)) {
            if (item->widget())
                item->widget()->deleteLater();
            delete item;
        }
        lz->addWidget(_buildTablaBloque(_bloques[i].value(QStringLiteral("id")).toLongLong()));
        lz->addStretch();
    });
    return f;
}

QWidget *PantallaRegistroDiario::_buildTablaBloque(qint64 bloqueId)
{
    // A group without students gets a centred label instead of a table.
    if (_dia->rowCount() == 0) {
        auto *t = Tema::etiquetaFuente(QStringLiteral("No hay estudiantes en este grupo"), 15, Tema::kTextoSecundario);
        t->setAlignment(Qt::AlignCenter);
        t->setMinimumHeight(60);
        return t;
    }
    // setBloque on the one shared model selects the block the new table shows.
    _dia->setBloque(bloqueId);
    auto *tabla = new TablaBloque(_dia);
    // The property records which block the table shows.
    tabla->setProperty("bloqueId", bloqueId);
    return tabla;
}
