/*
 * Shows a group's portfolio evidences for one period in two tabs. The first is a searchable card
 * list to create, edit, delete and pick evidences; the second is a sheet of per-student notes for
 * the picked evidence. _cargarDatos reads evidences, students and, when one is selected, its notes
 * in a single database read, then _reconstruir refreshes the count, cards, chips and sheet header.
 * Typing in a note goes through _onAnotacionChanged into the shared deferred saver, keyed by
 * evidence and student, and each reload, selection or delete first flushes that saver. The counter
 * _cargaAnotaciones lets only the latest notes read land, and the note fields stay disabled until
 * such a read succeeds.
 */
#include "pantalla_portafolio_evidencias.h"
#include "pantalla_portafolio_evidencias_lista.h"
#include "pantalla_portafolio_evidencias_modelo.h"
#include "servicios/api.h"
#include "servicios/numeros.h"
#include "widgets/asincrono.h"
#include "widgets/carga_pantalla.h"
#include "widgets/campo_nota.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogo_trabajo.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/flujo.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/guardado_diferido.h"
#include "widgets/lista_acotada.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/pulsable.h"
#include "widgets/selectores.h"
#include "widgets/tema.h"

#include <QCoreApplication>
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

using Tema::css;

// Why the note fields stay disabled after a failed read.
const QString kMotivoSinAnotaciones = QStringLiteral("No se pudieron leer las anotaciones; no se pueden editar. ");

// The gap between the chips.
constexpr int kEntreChips = 8;

// Wraps a title or the search text in double quotes for messages.
QString comillas(const QString &t) { return QStringLiteral("\"") + t + QStringLiteral("\""); }

// A label whose size and colour come from its font and palette: cheaper than
// a style sheet of its own on lists rebuilt at each load.
void colorear(QLabel *l, const QColor &color)
{
    QPalette pal = l->palette();
    // Only WindowText is changed, so the label keeps its font and its other palette roles.
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
}

// Reads a column as text; the column name is given as a Latin-1 C string.
QString texto(const Fila &f, const char *columna) { return f.value(QLatin1String(columna)).toString(); }

// The date of an evidence, or an invalid date when "fecha" does not read.
QDate fechaDe(const Fila &evidencia) { return FechaPantalla::deTexto(texto(evidencia, "fecha")); }

// "dd/MM/yyyy" of the evidence's date; today when it does not read.
QString fechaCorta(const Fila &evidencia)
{
    const QDate d = fechaDe(evidencia);
    return FechaPantalla::formatear(d.isValid() ? d : QDate::currentDate(), FechaPantalla::kDiaMesAnno);
}

} // namespace

// ================================================================ construction

PantallaPortafolioEvidencias::PantallaPortafolioEvidencias(qint64 grupoId, qint64 periodoId,
                                                           const QString &periodoNombre, const QString &tituloGrupo)
    : PantallaPestanas(QStringLiteral("Portafolio de Evidencias"), QStringLiteral("pestanasEvidencias"),
                       {QStringLiteral("folder"), QStringLiteral("Evidencias")},
                       {QStringLiteral("edit_note"), QStringLiteral("Anotaciones")}, QStringLiteral("las anotaciones")),
      _grupoId(grupoId), _periodoId(periodoId), _periodoNombre(periodoNombre), _tituloGrupo(tituloGrupo),
      _anotaciones(new ModeloAnotaciones(this)), _modeloEvidencias(new ModeloEvidencias(this))
{
    // The group's title shows as the screen's subtitle.
    setSubtitulo(tituloGrupo);
    // Each edit the notes model reports becomes a deferred save through _onAnotacionChanged.
    connect(_anotaciones, &ModeloAnotaciones::anotacionEscrita, this, &PantallaPortafolioEvidencias::_onAnotacionChanged);

    // The tab bar and the pages are laid out inside the loading widget's content, and that widget
    // is what goes into the body.
    auto *lp = new QVBoxLayout(carga()->contenido());
    lp->setContentsMargins(0, 0, 0, 0);
    lp->setSpacing(0);
    // The tabs show with the pages, once the evidences are read.
    lp->addWidget(barraPestanas());
    lp->addWidget(paginas(), 1);
    cuerpo()->addWidget(carga(), 1);

    // Tab 1 is built now. Tab 2 starts as an empty page and is filled by _buildTab2 the first time
    // it is about to show.
    _buildTab1();
    _tab2 = new QWidget();
    _tab2->setObjectName(QStringLiteral("tab2"));
    agregarPagina(_tab2);

    // The first load; tab 2 and the sheet build themselves from its data later.
    _cargarDatos();
}

// The notes view exists only once tab 2 has been built.
QTableView *PantallaPortafolioEvidencias::vistaAnotaciones() const { return _vista; }

void PantallaPortafolioEvidencias::_ponerMotivo(const QString &motivo)
{
    // The reason is kept even before tab 2 exists, so _buildTab2 can show it once the sheet is
    // made.
    _textoMotivo = motivo;
    if (_motivo)
        mostrarMotivo(_motivo, motivo);
}

QModelIndex PantallaPortafolioEvidencias::indiceAnotacion(qint64 ge) const
{
    // A student without a row gives an invalid index; otherwise the index points at the note
    // column of that student's row.
    const int fila = _anotaciones->filaDe(ge);
    return fila < 0 ? QModelIndex() : _anotaciones->index(fila, ModeloAnotaciones::kColNota);
}

QString PantallaPortafolioEvidencias::lineaConteo(int total, const QString &periodoNombre)
{
    // A count of 1 reads "1 evidencia"; any other count, 0 included, takes the plural "s".
    return QString::number(total) + QStringLiteral(" evidencia") + (total == 1 ? QString() : QStringLiteral("s"))
           + QStringLiteral("  •  Período: ") + periodoNombre;
}

Fila PantallaPortafolioEvidencias::_evidenciaActual() const
{
    // With no selection, or a selected id no longer among the loaded evidences, the result is an
    // empty Fila, which callers take as nothing to show.
    if (!_seleccionId)
        return {};
    for (const Fila &e : _evidencias)
        if (idDe(e) == *_seleccionId)
            return e;
    return {};
}

// ================================================================ loading

bool PantallaPortafolioEvidencias::cargando() const { return carga()->cargando(); }

void PantallaPortafolioEvidencias::_cargarDatos()
{
    // What was typed goes first: the load, queued after it, reads it back.
    guardado()->vaciar();
    // Until the notes are read again nothing can be typed over them.
    if (_seleccionId)
        _setCamposHabilitados(false);
    // Everything one read returns. notas stays empty when nothing was selected, and generacion
    // records which notes request the read belongs to.
    struct Datos {
        Filas evidencias, estudiantes;
        std::optional<QMap<qint64, QString>> notas;
        int generacion = 0;
    };
    // Copied so the database lambda works from these values and not from the screen's members.
    const qint64 grupo = _grupoId, periodo = _periodoId;
    // The evidence chosen when the read is made ("Reintentar" reads the one chosen then).
    carga()->cargar(
        QStringLiteral("Error cargando evidencias: "),
        [this, grupo, periodo] {
            const std::optional<qint64> seleccion = _seleccionId;
            // Bumping the counter makes every earlier notes read stale; this read's notes are
            // applied only if no later one started.
            const int generacion = ++_cargaAnotaciones;
            return BaseDatos::lectura([=](Conexion &c) {
                Datos d;
                d.evidencias = Api::obtenerEvidenciasPortafolio(c, grupo, periodo);
                d.estudiantes = Api::obtenerEstudiantesConGrupoEstudianteId(c, grupo);
                if (seleccion) {
                    d.notas = Api::obtenerAnotacionesEvidencia(c, *seleccion);
                    d.generacion = generacion;
                }
                return d;
            });
        },
        [this](const Datos &d) {
            _evidencias = d.evidencias;
            // Refilling the rows with the students replaces their contents; the selected
            // evidence's notes are put back just below.
            _anotaciones->rellenar(d.estudiantes);
            _reconstruir();
            // Notes are applied only if this read is still the latest and something is still
            // selected. Picking another evidence during the read starts its own read and bumps the
            // counter, so these notes are dropped.
            if (d.notas && d.generacion == _cargaAnotaciones && _seleccionId)
                _aplicarAnotaciones(*d.notas);
        });
}

void PantallaPortafolioEvidencias::_cargarAnotaciones(qint64 evidenciaId, bool mostrarNotas)
{
    // Each call makes earlier calls stale: picking A then B quickly gives generations n and n+1,
    // and A's reply, carrying n, is ignored.
    const int generacion = ++_cargaAnotaciones;
    Asincrono::llamar(
        this, Api::obtenerAnotacionesEvidencia(evidenciaId),
        [this, generacion, evidenciaId, mostrarNotas](const QMap<qint64, QString> &notas) {
            // A reply is also ignored when the selection has moved to another evidence, even if no
            // newer read has started.
            if (generacion != _cargaAnotaciones || _seleccionId != evidenciaId)
                return;
            _aplicarAnotaciones(notas);
            // Only a pick from a card switches to the notes tab, and only once its notes are in; a
            // chip pick stays on the tab.
            if (mostrarNotas)
                mostrarPestana(1);
        },
        // The fields stay disabled: nothing is typed over notes never read.
        [this, generacion, evidenciaId](const QString &error) {
            // A stale failure is dropped as well, so a reason is shown only for the read that
            // still matters.
            if (generacion == _cargaAnotaciones && _seleccionId == evidenciaId)
                _ponerMotivo(kMotivoSinAnotaciones + error);
        });
}

void PantallaPortafolioEvidencias::_aplicarAnotaciones(const QMap<qint64, QString> &notas)
{
    const qint64 evidencia = _seleccionId.value_or(0);
    // Every row is reset to its stored note, shown and saved alike, with no save in progress.
    _anotaciones->cambiarTodas([this, &notas, evidencia](FilaAnotacion &f) {
        // A student with no stored note gets an empty note.
        f.texto = f.guardada = notas.value(f.inscripcion);
        f.guardando.reset();
        // A note of this evidence that failed shows as it was typed, marked.
        const GuardadoDiferido::Clave clave{evidencia, f.inscripcion};
        // A failed save for this evidence and student takes precedence over the stored note: the
        // typed text is shown again with guardando set to false instead of empty, so the teacher's
        // text is not lost.
        if (guardado()->fallido(clave)) {
            f.texto = guardado()->valor(clave).toString();
            f.guardando = false;
        }
    });
    _ponerMotivo(QString());
    // Fields are enabled last, once every row holds its note, so nothing typed before the notes
    // arrive can be overwritten.
    _setCamposHabilitados(true);
}

// ================================================================ selection and notes

void PantallaPortafolioEvidencias::_seleccionar(qint64 evidenciaId, bool desdeTarjeta)
{
    // A note typed for the previous evidence is written under it, before this load.
    guardado()->vaciar();
    _seleccionId = evidenciaId;
    // The rows are cleared before the sheet is rebuilt, so the previous evidence's notes never
    // show under the new title.
    _anotaciones->vaciar();
    _ponerMotivo(QString());
    // The fields stay disabled until _cargarAnotaciones applies the new evidence's notes.
    _setCamposHabilitados(false);
    _marcarSeleccion();
    _buildListaAnotaciones();
    // A pick from a card also opens the notes tab once the notes are read.
    _cargarAnotaciones(evidenciaId, desdeTarjeta);
}

void PantallaPortafolioEvidencias::_onAnotacionChanged(qint64 ge)
{
    // Only the teacher's typing reaches here (the model takes none before
    // the notes are read, nor a field filled from its row).
    const FilaAnotacion *f = _anotaciones->fila(ge);
    // Nothing is saved when the student has no row or no evidence is selected.
    if (!f || !_seleccionId)
        return;
    // The evidence and text are taken now, because the save may run after the selection changes
    // and must still go to the evidence the note was typed for.
    const qint64 evidencia = *_seleccionId;
    const QString escrita = f->texto;
    // A note of only spaces is saved as a null string, which clears it. The untrimmed text is kept
    // as the value shown again if the save fails.
    const QString recortada = escrita.trimmed();
    GuardadoDiferido::Guardado g;
    g.escritura = [evidencia, ge, recortada](Conexion &c) {
        Api::guardarAnotacionEvidencia(c, evidencia, ge, recortada.isEmpty() ? QString() : recortada);
    };
    g.valor = escrita;
    // The marks on the rows are the shown evidence's: a note of another
    // evidence (tried again by itself) leaves them alone.
    g.alEncolar = [this, ge, evidencia] {
        if (_seleccionId == evidencia)
            _anotaciones->guardadoEncolado(ge);
    };
    // Shared by every run of this save's end callback, so a failure for an evidence no longer
    // shown produces a single message even when the save is tried again.
    auto contado = std::make_shared<bool>(false);
    g.alTerminar = [this, ge, evidencia, contado, escrita](const QString &error) {
        if (_seleccionId != evidencia) {
            // Saved for an evidence no longer shown: only a failure is told,
            // once (it is tried again by itself).
            if (!error.isEmpty() && !*contado)
                BarraMensajes::error(this, QStringLiteral("Error al guardar: ") + error);
            *contado = *contado || !error.isEmpty();
            return;
        }
        *contado = *contado || !error.isEmpty();
        // Hands the row the save's result together with the text that was written, and the row
        // updates its mark from them.
        _anotaciones->guardadoTerminado(ge, error, escrita);
    };
    // Keyed by evidence and student, the same key that fallido, valor and cancelarItem use
    // elsewhere on this screen.
    guardado()->programar({evidencia, ge}, kDemoraAnotacion, std::move(g));
}

// ================================================================ evidences

void PantallaPortafolioEvidencias::_mostrarDialogo(const Fila &evidencia)
{
    // An empty Fila opens the dialog for a new evidence; any other Fila opens it to edit that
    // evidence.
    const bool editando = !evidencia.isEmpty();
    auto *d = new DialogoItem(this, editando ? QStringLiteral("Editar evidencia") : QStringLiteral("Nueva evidencia"));
    d->setObjectName(QStringLiteral("dialogoEvidencia"));
    d->setIconoTitulo(QStringLiteral("folder"), Tema::kPrimario);
    d->setAncho(500, 500);
    auto *cerrarX = botonCerrarDialogo(20);
    cerrarX->setObjectName(QStringLiteral("cerrarDialogo"));
    // The close button goes into the title row when the title card's first layout item is a
    // horizontal layout; otherwise it is added at the right of the content.
    QLayout *tarjeta = d->etiquetaTitulo()->parentWidget()->layout();
    if (auto *fila = qobject_cast<QHBoxLayout *>(tarjeta && tarjeta->itemAt(0) ? tarjeta->itemAt(0)->layout() : nullptr))
        fila->addWidget(cerrarX);
    else
        d->contenido()->addWidget(cerrarX, 0, Qt::AlignRight);
    // Closing is refused while a save is running, just as Cancelar is.
    connect(cerrarX, &QToolButton::clicked, d, [d] {
        if (!d->ocupado())
            d->rechazar();
    });

    auto *divisor = new QFrame();
    divisor->setFrameShape(QFrame::HLine);
    Tema::estiloPropio(divisor, QStringLiteral("color: %1;").arg(css(Tema::kBorde)));
    d->contenido()->addWidget(divisor);

    // A new evidence, or an edited one whose date does not read, starts on today.
    QDate inicial = editando ? fechaDe(evidencia) : QDate::currentDate();
    if (!inicial.isValid())
        inicial = QDate::currentDate();
    // Shared between the date button and the confirm handler, which reads the date picked last.
    auto fecha = std::make_shared<QDate>(inicial);
    auto *botonFecha = new BotonCampo(QStringLiteral("calendar_today"),
                                      FechaPantalla::formatear(inicial, FechaPantalla::kDiaMesAnno));
    botonFecha->setObjectName(QStringLiteral("fechaEvidencia"));
    botonFecha->setValor(FechaPantalla::formatear(inicial, FechaPantalla::kDiaMesAnno), false);
    d->contenido()->addWidget(botonFecha);
    connect(botonFecha, &QPushButton::clicked, d, [d, botonFecha, fecha] {
        // The picker is limited to the dates from 2020-01-01 to 2030-01-01; with no date chosen,
        // the date stays as it was.
        if (const auto elegida = elegirFecha(d, *fecha, QDate(2020, 1, 1), QDate(2030, 1, 1))) {
            *fecha = *elegida;
            botonFecha->setValor(FechaPantalla::formatear(*elegida, FechaPantalla::kDiaMesAnno), false);
        }
    });

    auto *titulo = new CampoTexto(QStringLiteral("Título de la evidencia"));
    titulo->setObjectName(QStringLiteral("tituloEvidencia"));
    titulo->setPista(QStringLiteral("ej: Ensayo sobre el medio ambiente"));
    if (editando)
        titulo->setTexto(texto(evidencia, "titulo"));
    d->contenido()->addWidget(titulo);

    d->contenido()->addWidget(
        Tema::etiquetaEstilo(QStringLiteral("Descripción (opcional)"),
                             QStringLiteral("font-size: 12px; color: %1;").arg(css(Tema::kTextoSecundario))));
    auto *descripcion = new CampoNota(3, 3);
    descripcion->setObjectName(QStringLiteral("descripcionEvidencia"));
    descripcion->setPlaceholderText(QStringLiteral("Criterios, instrucciones, observaciones generales..."));
    // Tab moves the focus on instead of inserting a tab character.
    descripcion->setTabChangesFocus(true);
    descripcion->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; color: %2; font-size: 14px;"
                       " border: 1px solid %3; border-radius: 8px; padding: 8px; }"
                       " QPlainTextEdit:focus { border: 2px solid %4; padding: 7px; }")
            .arg(css(Tema::kBlanco), css(Tema::kTexto), css(Tema::kContorno), css(Tema::kPrimario)));
    if (editando) {
        descripcion->setPlainText(texto(evidencia, "descripcion"));
        // Tab into it goes on after the stored text.
        descripcion->moveCursor(QTextCursor::End);
    }
    d->contenido()->addWidget(descripcion);

    auto *cancelar = d->agregarBotonTexto(QStringLiteral("Cancelar"));
    connect(cancelar, &QPushButton::clicked, d, [d] {
        if (!d->ocupado())
            d->rechazar();
    });
    BotonOcupado *confirmar = botonConfirmar(d, editando ? QStringLiteral("Guardar") : QStringLiteral("Agregar"));
    confirmar->setIcon(Tema::icono(editando ? QStringLiteral("save") : QStringLiteral("add"), Tema::kBlanco, 18));
    // While saving, confirm shows as busy and both cancel and the date button are disabled.
    d->alCambiarOcupado = [cancelar, confirmar, botonFecha](bool ocupado) {
        confirmar->setOcupado(ocupado);
        cancelar->setEnabled(!ocupado);
        botonFecha->setEnabled(!ocupado);
    };

    const qint64 grupo = _grupoId, periodo = _periodoId;
    const qint64 id = editando ? idDe(evidencia) : 0;
    connect(confirmar, &QPushButton::clicked, d, [this, d, titulo, descripcion, fecha, editando, grupo, periodo, id] {
        if (d->ocupado())
            return;
        // A blank title is refused with a warning and the dialog stays open with what was typed.
        const QString t = titulo->texto().trimmed();
        if (t.isEmpty()) {
            BarraMensajes::advertencia(d, QStringLiteral("El título no puede estar vacío"));
            return;
        }
        const QString desc = descripcion->toPlainText().trimmed();
        // An empty description is stored as a null string.
        const QString descGuardada = desc.isEmpty() ? QString() : desc;
        const QString f = FechaPantalla::aTexto(*fecha);
        // Editing updates the evidence by its id; otherwise a new evidence is created in this
        // screen's group and period.
        Escritura<void> trabajo = editando ? Api::actualizarEvidenciaPortafolio(id, t, descGuardada, f)
                                           : BaseDatos::trabajo([=](Conexion &c) {
                                                 Api::crearEvidenciaPortafolio(c, grupo, periodo, t, descGuardada, f);
                                             });
        // Guards the reload, because the screen may be gone by the time the save finishes.
        QPointer<PantallaPortafolioEvidencias> pantalla(this);
        // The dialog stays open with what was typed when the write fails.
        d->guardar(QStringLiteral("No se pudo guardar la evidencia «") + t + QStringLiteral("»"), trabajo,
                   [pantalla] {
                       if (pantalla)
                           pantalla->_cargarDatos();
                   },
                   {{}, TipoMensaje::Exito, QStringLiteral("Error al guardar: ")});
    });
    // Enter in the title field submits the dialog as the confirm button does.
    connect(titulo, &CampoTexto::enviado, confirmar, &QPushButton::click);
    d->abrir();
}

void PantallaPortafolioEvidencias::_confirmarEliminar(const Fila &evidencia)
{
    const QString titulo = texto(evidencia, "titulo");
    if (!confirmar(this, QStringLiteral("Eliminar evidencia"),
                   QStringLiteral("¿Eliminar ") + comillas(titulo)
                       + QStringLiteral("?\nSe borrarán todas las anotaciones de estudiantes.")))
        return;
    const qint64 id = idDe(evidencia);
    // The notes pending for it go with it.
    guardado()->cancelarItem(id);
    // Deleting the shown evidence clears the selection, the rows and their loaded flag, then
    // rebuilds, so the sheet goes away before the delete is sent.
    if (_seleccionId && *_seleccionId == id) {
        _seleccionId.reset();
        _anotaciones->vaciar();
        _anotaciones->setCargadas(false);
        _reconstruir();
    }
    // The other pending notes are written before the delete and the reload queued after it.
    guardado()->vaciar();
    // On success the list is reloaded; on failure only an error is shown, and a selection already
    // cleared stays cleared.
    Asincrono::guardar(
        this, QStringLiteral("No se pudo eliminar la evidencia"), Api::eliminarEvidenciaPortafolio(id),
        [this] { _cargarDatos(); },
        [this](const QString &error) { BarraMensajes::error(this, QStringLiteral("Error al eliminar: ") + error); });
}

// ================================================================ view

void PantallaPortafolioEvidencias::_reconstruir()
{
    // The ring or the failure stands in the place of the page meanwhile.
    if (!carga()->mostrada())
        return;
    _conteo->setText(lineaConteo(int(_evidencias.size()), _periodoNombre));
    _buildLista();
    _buildSelectorEvidencia();
    _buildListaAnotaciones();
}

void PantallaPortafolioEvidencias::_buildTab1()
{
    auto *pagina = new QWidget();
    pagina->setObjectName(QStringLiteral("tab1"));
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(20, 16, 20, 12);
    l->setSpacing(12);

    // Header.
    auto *cabecera = new QHBoxLayout();
    auto *textos = new QVBoxLayout();
    textos->setSpacing(2);
    textos->addWidget(
        Tema::etiquetaEstilo(QStringLiteral("Portafolio de Evidencias"),
                             QStringLiteral("font-size: 18px; font-weight: bold; color: %1;").arg(css(Tema::kTexto))));
    // Starts empty; _reconstruir fills it after each load.
    _conteo = Tema::etiquetaEstilo(QString(),
                                   QStringLiteral("font-size: 13px; color: %1;").arg(css(Tema::kTextoSecundario)));
    _conteo->setObjectName(QStringLiteral("conteoEvidencias"));
    textos->addWidget(_conteo);
    cabecera->addLayout(textos, 1);
    auto *nueva = new QPushButton(Tema::icono(QStringLiteral("add"), Tema::kBlanco, 18),
                                  QStringLiteral("Nueva evidencia"));
    nueva->setCursor(Qt::PointingHandCursor);
    nueva->setStyleSheet(Tema::estiloBotonPrimario());
    connect(nueva, &QPushButton::clicked, this, [this] { _mostrarDialogo({}); });
    cabecera->addWidget(nueva, 0, Qt::AlignVCenter);
    l->addLayout(cabecera);

    // Search by title.
    _buscar = new QLineEdit();
    _buscar->setObjectName(QStringLiteral("buscarEvidencia"));
    _buscar->setPlaceholderText(QStringLiteral("Buscar por título..."));
    _buscar->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 10px;"
                                          " padding: 4px 8px; min-height: 32px; font-size: 14px; color: %3; }"
                                          " QLineEdit:focus { border: 2px solid %4; padding: 3px 7px; }")
                               .arg(css(Tema::kBlanco), css(Tema::kBorde), css(Tema::kTexto), css(Tema::kPrimario)));
    _buscar->addAction(Tema::icono(QStringLiteral("search"), Tema::kTextoSecundario, 20), QLineEdit::LeadingPosition);
    QAction *limpiar = _buscar->addAction(Tema::icono(QStringLiteral("close"), Tema::kTextoSecundario, 20),
                                          QLineEdit::TrailingPosition);
    limpiar->setObjectName(QStringLiteral("limpiarBusqueda"));
    limpiar->setToolTip(QStringLiteral("Limpiar"));
    // The clear icon shows only while the search has text.
    limpiar->setVisible(false);
    connect(limpiar, &QAction::triggered, _buscar, &QLineEdit::clear);
    // Each keystroke stores the search and refilters the cards through _buildLista.
    connect(_buscar, &QLineEdit::textChanged, this, [this, limpiar](const QString &t) {
        _busqueda = t;
        limpiar->setVisible(!t.isEmpty());
        _buildLista();
    });
    l->addWidget(_buscar);

    // The list: one view over the evidences the search leaves.
    _vistaEvidencias = new VistaEvidencias(_modeloEvidencias);
    // A press on a card reports which part was hit through the index's column.
    connect(_vistaEvidencias, &VistaEvidencias::pulsada, this, &PantallaPortafolioEvidencias::_onTarjetaPulsada);
    l->addWidget(_vistaEvidencias, 1);
    // Kept so the no-cards area can later be added to this page below the list.
    _paginaLista = l;
    agregarPagina(pagina);
}

// Built the first time the list has no card. It holds both the no-results text and the empty view,
// and _buildLista shows at most one of them.
void PantallaPortafolioEvidencias::_buildSinTarjetas()
{
    // In the list's place while it shows no card: the empty list, or no result.
    auto *contenido = new QWidget();
    auto *lc = new QVBoxLayout(contenido);
    lc->setContentsMargins(2, 2, 8, 8);
    lc->setSpacing(10);
    _sinResultados = Tema::etiquetaEstilo(
        QString(), QStringLiteral("font-size: 15px; color: %1; padding-top: 40px;").arg(css(Tema::kTextoSecundario)));
    _sinResultados->setObjectName(QStringLiteral("sinResultados"));
    _sinResultados->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    _sinResultados->setWordWrap(true);
    lc->addWidget(_sinResultados);
    _vacio = _buildVacio();
    lc->addWidget(_vacio);
    lc->addStretch();
    _areaSinTarjetas = areaDesplazable(contenido, true);
    _areaSinTarjetas->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _paginaLista->addWidget(_areaSinTarjetas, 1);
}

void PantallaPortafolioEvidencias::_buildLista()
{
    _modeloEvidencias->setSeleccion(_seleccionId);
    _modeloEvidencias->rellenar(_evidencias, _busqueda);
    const bool hay = _modeloEvidencias->rowCount() > 0;
    _vistaEvidencias->setVisible(hay);
    // The no-cards area is made only when first needed; while every refill has cards it does not
    // exist, and the early return skips it.
    if (!hay && !_areaSinTarjetas)
        _buildSinTarjetas();
    if (!_areaSinTarjetas)
        return;
    _areaSinTarjetas->setVisible(!hay);
    // With cards, neither message shows. Without cards, a search text shows the no-results line
    // and an empty search shows the empty view: searching "xyz" with no match reads Sin resultados
    // para "xyz".
    _sinResultados->setVisible(!hay && !_busqueda.isEmpty());
    _vacio->setVisible(!hay && _busqueda.isEmpty());
    if (!hay && !_busqueda.isEmpty())
        _sinResultados->setText(QStringLiteral("Sin resultados para ") + comillas(_busqueda));
}

void PantallaPortafolioEvidencias::_onTarjetaPulsada(const QModelIndex &parte)
{
    const Fila evidencia = _modeloEvidencias->evidencia(parte.row());
    // The column tells edit and delete apart; any other part selects the evidence as a card pick,
    // which opens the notes tab once its notes are read.
    switch (parte.column()) {
    case ModeloEvidencias::kEditar: _mostrarDialogo(evidencia); break;
    case ModeloEvidencias::kEliminar: _confirmarEliminar(evidencia); break;
    default: _seleccionar(idDe(evidencia), true);
    }
}

QWidget *PantallaPortafolioEvidencias::_buildVacio()
{
    auto *vacio = new QWidget();
    vacio->setObjectName(QStringLiteral("vacioEvidencias"));
    auto *l = new QVBoxLayout(vacio);
    l->setSpacing(12);
    l->addSpacing(40);
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("folder_open"), 80, Tema::kGris400), 0, Qt::AlignCenter);
    l->addWidget(Tema::etiquetaEstilo(
                     QStringLiteral("No hay evidencias registradas"),
                     QStringLiteral("font-size: 18px; font-weight: bold; color: %1;").arg(css(Tema::kTextoSecundario))),
                 0, Qt::AlignCenter);
    auto *lineas = Tema::etiquetaEstilo(QStringLiteral("Agregá la primera evidencia del portafolio\n"
                                                       "para empezar a registrar el progreso de los estudiantes."),
                                        QStringLiteral("font-size: 14px; color: %1;").arg(css(Tema::kTextoSecundario)));
    lineas->setAlignment(Qt::AlignCenter);
    l->addWidget(lineas, 0, Qt::AlignCenter);
    auto *nueva = new QPushButton(Tema::icono(QStringLiteral("add"), Tema::kBlanco, 18),
                                  QStringLiteral("Nueva evidencia"));
    nueva->setCursor(Qt::PointingHandCursor);
    nueva->setStyleSheet(Tema::estiloBotonPrimario());
    connect(nueva, &QPushButton::clicked, this, [this] { _mostrarDialogo({}); });
    l->addWidget(nueva, 0, Qt::AlignCenter);
    return vacio;
}

void PantallaPortafolioEvidencias::_marcarSeleccion()
{
    _modeloEvidencias->setSeleccion(_seleccionId);
    // The chips exist only after tab 2 is built.
    if (!_chips)
        return;
    auto seleccionado = [this](QWidget *w) {
        return _seleccionId && w->property("evidenciaId").toLongLong() == *_seleccionId;
    };
    for (QWidget *c : _chips->findChildren<QWidget *>(QStringLiteral("chipEvidencia"), Qt::FindDirectChildrenOnly)) {
        const bool sel = seleccionado(c);
        // A chip whose mark already matches is skipped, so only the old and the new selection are
        // restyled.
        if (c->property("seleccionada").toBool() == sel)
            continue;
        marcarPropiedad(c, "seleccionada", sel);
        if (auto *t = c->findChild<QLabel *>(QStringLiteral("tituloChip")))
            colorear(t, sel ? QColor(Tema::kBlanco) : Tema::kTexto);
        if (auto *f = c->findChild<QLabel *>(QStringLiteral("fechaChip")))
            colorear(f, sel ? QColor(Tema::kBlanco) : Tema::kTextoSecundario);
    }
}

void PantallaPortafolioEvidencias::paginaPorMostrar(int indice)
{
    // Tab 2 is built the first time it is about to show; _motivo, created in _buildTab2, marks it
    // as built.
    if (indice == 1 && !_motivo)
        _buildTab2();
}

void PantallaPortafolioEvidencias::_buildTab2()
{
    auto *l = new QVBoxLayout(_tab2);
    l->setContentsMargins(20, 16, 20, 16);
    l->setSpacing(12);

    // Shown in place of the selector while there are no evidences.
    _sinEvidencias = avisoSinElementos(QStringLiteral("Primero agregá evidencias en la pestaña anterior."),
                                       QStringLiteral("Ir a Evidencias"));
    l->addWidget(_sinEvidencias, 1);

    // The chips.
    _selector = new QWidget();
    auto *lsel = new QVBoxLayout(_selector);
    lsel->setContentsMargins(0, 0, 0, 0);
    lsel->setSpacing(8);
    lsel->addWidget(Tema::etiquetaEstilo(
        QStringLiteral("Seleccionar evidencia"),
        QStringLiteral("font-size: 13px; font-weight: bold; color: %1;").arg(css(Tema::kTextoSecundario))));
    _chips = new QWidget();
    _chips->setObjectName(QStringLiteral("selectorEvidencias"));
    _chips->setStyleSheet(QStringLiteral("#chipEvidencia { background: %1; border-radius: 10px; }"
                                         " #chipEvidencia[seleccionada=\"true\"] { background: %2; }")
                              .arg(css(Tema::kFondoBarra), css(Tema::kPrimario)));
    // The chips flow in rows, kEntreChips apart.
    new FlujoLayout(_chips, kEntreChips);
    // Many chips scroll in their own area, which keeps the sheet its room.
    _areaChips = new ListaAcotada(QWIDGETSIZE_MAX, 0);
    _areaChips->setObjectName(QStringLiteral("areaChips"));
    _areaChips->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _areaChips->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _areaChips->setWidget(_chips);
    _areaChips->viewport()->setAutoFillBackground(false);
    _chips->setAutoFillBackground(false);
    lsel->addWidget(_areaChips);
    l->addWidget(_selector);

    _sinSeleccion = etiquetaSinSeleccion(QStringLiteral("Seleccioná una evidencia para ver y escribir anotaciones."));
    l->addWidget(_sinSeleccion, 1);

    // The note sheet, scrolling as a whole.
    QVBoxLayout *lh = hoja(QStringLiteral("hojaAnotaciones"));
    _hoja = lh->parentWidget();
    auto *cabecera = new QWidget();
    _cabeceraHoja = new QVBoxLayout(cabecera);
    _cabeceraHoja->setContentsMargins(0, 0, 0, 0);
    _cabeceraHoja->setSpacing(0);
    lh->addWidget(cabecera);
    _motivo = crearMotivoDeshabilitado(QStringLiteral("motivoSinAnotaciones"));
    lh->addWidget(_motivo);
    // The rows: one view over the students' rows.
    _vista = new VistaAnotaciones(_anotaciones);
    lh->addWidget(_vista);
    lh->addStretch();
    auto *area = areaDesplazable(_hoja, true);
    area->setObjectName(QStringLiteral("areaAnotaciones"));
    _areaHoja = area;
    l->addWidget(area, 1);
    // Shows any reason set before the sheet existed.
    mostrarMotivo(_motivo, _textoMotivo);
    // Fills the chips and the sheet from the data already loaded, since the load may have finished
    // before this tab was opened.
    _buildSelectorEvidencia();
    _buildListaAnotaciones();
}

void PantallaPortafolioEvidencias::_buildSelectorEvidencia()
{
    // Until tab 2 exists there are no chips to build.
    if (!_chips)
        return;
    const bool hay = !_evidencias.isEmpty();
    _sinEvidencias->setVisible(!hay);
    _selector->setVisible(hay);
    // All chips are removed and made again on each call.
    vaciarLayout(_chips->layout());
    QWidget *ultimo = nullptr;
    for (const Fila &e : std::as_const(_evidencias)) {
        const qint64 id = idDe(e);
        const bool sel = _seleccionId && *_seleccionId == id;
        // A chip selects without switching tabs, unlike a card.
        auto *chip = new Pulsable([this, id] { _seleccionar(id, false); });
        chip->setObjectName(QStringLiteral("chipEvidencia"));
        chip->setProperty("evidenciaId", id);
        chip->setProperty("seleccionada", sel);
        auto *lc = new QVBoxLayout(chip);
        lc->setContentsMargins(14, 8, 14, 8);
        lc->setSpacing(2);
        // A chip is at most as wide as a third of the page; a longer title
        // is cut with "…" and shown whole in its tooltip.
        auto *t = new EtiquetaRecortada(texto(e, "titulo"));
        Tema::estilizarEtiqueta(t, 13, sel ? QColor(Tema::kBlanco) : Tema::kTexto, true);
        t->setMaximumWidth(kAnchoTituloChip);
        t->setObjectName(QStringLiteral("tituloChip"));
        auto *f = Tema::etiquetaFuente(fechaCorta(e), 12, sel ? QColor(Tema::kBlanco) : Tema::kTextoSecundario);
        f->setObjectName(QStringLiteral("fechaChip"));
        lc->addWidget(t);
        lc->addWidget(f);
        _chips->layout()->addWidget(chip);
        ultimo = chip;
    }
    // With no evidences there are no chips, so the height cap and the tab order are left as they
    // were.
    if (!ultimo)
        return;
    // At most three rows of chips show at once.
    _areaChips->setAltoMaximo(3 * ultimo->sizeHint().height() + 2 * kEntreChips);
    // Tab goes through the chips, then the sheet below them (the chips are
    // made anew after it).
    QWidget::setTabOrder(ultimo, _vista);
}

void PantallaPortafolioEvidencias::_buildListaAnotaciones()
{
    if (!_hoja)
        return;
    const bool hay = !_evidencias.isEmpty();
    const Fila actual = _evidenciaActual();
    // The prompt shows only when there are evidences but none is selected.
    _sinSeleccion->setVisible(hay && !_seleccionId);
    // A selected id no longer among the evidences leaves the area empty.
    _areaHoja->setVisible(hay && _seleccionId.has_value());
    // The sheet shows only when the selected id is among the loaded evidences.
    _hoja->setVisible(!actual.isEmpty());
    if (actual.isEmpty())
        return;

    // The header is rebuilt on each call: the band, an optional description strip, then the column
    // titles.
    vaciarLayout(_cabeceraHoja);
    // The blue band.
    QHBoxLayout *lb = banda(QStringLiteral("bandaHoja"), Tema::kPrimario, 10);
    lb->addWidget(Tema::etiquetaIcono(QStringLiteral("folder"), 22, Tema::kBlanco));
    auto *titulo = new EtiquetaRecortada(texto(actual, "titulo"));
    Tema::estiloPropio(titulo,
                       QStringLiteral("font-size: 16px; font-weight: bold; color: %1;").arg(Tema::css(Tema::kBlanco)));
    titulo->setObjectName(QStringLiteral("tituloHoja"));
    // An ignored horizontal size lets a long title be cut instead of widening the band.
    titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lb->addWidget(titulo, 1);
    lb->addWidget(Tema::etiquetaIcono(QStringLiteral("calendar_today"), 18, Tema::kBlanco));
    auto *fecha = Tema::etiquetaEstilo(fechaCorta(actual),
                                       QStringLiteral("font-size: 14px; color: %1;").arg(Tema::css(Tema::kBlanco)));
    fecha->setObjectName(QStringLiteral("fechaHoja"));
    lb->addWidget(fecha);
    _cabeceraHoja->addWidget(lb->parentWidget());

    const QString descripcion = texto(actual, "descripcion");
    // An evidence with no description gets no strip.
    if (!descripcion.isEmpty()) {
        auto *franja = new QWidget();
        franja->setObjectName(QStringLiteral("descripcionHoja"));
        franja->setAttribute(Qt::WA_StyledBackground);
        franja->setStyleSheet(QStringLiteral("#descripcionHoja { background: %1; }").arg(css(Tema::kPrimarioClaro)));
        auto *lf = new QHBoxLayout(franja);
        lf->setContentsMargins(18, 10, 18, 10);
        lf->setSpacing(10);
        lf->addWidget(Tema::etiquetaIcono(QStringLiteral("info"), 18, Tema::kPrimario), 0, Qt::AlignTop);
        auto *d = Tema::etiquetaEstilo(descripcion,
                                       QStringLiteral("font-size: 13px; color: %1;").arg(css(Tema::kPrimarioOscuro)));
        d->setWordWrap(true);
        lf->addWidget(d, 1);
        _cabeceraHoja->addWidget(franja);
    }

    auto *columnas = new QWidget();
    columnas->setObjectName(QStringLiteral("columnasHoja"));
    columnas->setAttribute(Qt::WA_StyledBackground);
    columnas->setStyleSheet(QStringLiteral("#columnasHoja { border-bottom: 1px solid %1; }").arg(css(Tema::kBorde)));
    auto *lc = new QHBoxLayout(columnas);
    lc->setContentsMargins(16, 10, 12, 10);
    lc->setSpacing(12);
    const QString estilo =
        QStringLiteral("font-size: 12px; font-weight: bold; color: %1;").arg(css(Tema::kTextoSecundario));
    auto *c1 = Tema::etiquetaEstilo(QStringLiteral("Estudiante"), estilo);
    c1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Stretch factors 2 and 3 split the free width 2:3 between the student column and the note
    // column.
    lc->addWidget(c1, 2);
    auto *c2 = Tema::etiquetaEstilo(QStringLiteral("Anotación / Observación"), estilo);
    c2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lc->addWidget(c2, 3);
    lc->addSpacing(24);
    _cabeceraHoja->addWidget(columnas);
}

void PantallaPortafolioEvidencias::_setCamposHabilitados(bool habilitados)
{
    // The teacher's note field gets the focus back once the notes are read.
    if (!habilitados)
        retenerFoco();
    // This flag decides whether the notes model takes typing; it is false while the notes are
    // unread.
    _anotaciones->setCargadas(habilitados);
    if (habilitados)
        devolverFoco();
}
