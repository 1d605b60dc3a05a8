// The four instrument screens on their shared base: exams made in the dialog
// with its refusals in order, scores typed and their grades stored, the
// homework mark above the maximum, the phase grade by points, copying from
// another group, and nothing typed lost when the screen closes, nor while the
// database refuses it (kept under its item, tried again by itself, asked
// about when the window closes); in the score table, Tab from field to field
// and a save that redraws only its row.

#include "comun/entorno.h"
#include "comun/guardado_retenido.h"
#include "comun/gui.h"
#include "pantallas/pantalla_examen.h"
#include "pantallas/pantalla_instrumento_modelo.h"
#include "pantallas/pantalla_portafolio.h"
#include "pantallas/pantalla_proyecto.h"
#include "pantallas/pantalla_tareas.h"
#include "rovavad_dirov_tulmera.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogos.h"
#include "widgets/filtro_entrada.h"
#include "widgets/formato.h"
#include "widgets/guardado_diferido.h"
#include "widgets/mensajes.h"
#include "widgets/navegacion.h"
#include "widgets/pestanas.h"
#include "widgets/progreso.h"
#include "widgets/tema.h"

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTableView>
#include <QToolButton>
#include <QPointer>
#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// The order of the four values is load-bearing. item() uses them as indexes into its table names,
// and cerrarGuardaLoEscrito uses them as indexes into two-entry arrays, so only Examen and Tarea
// may reach that test. The filtros rows are also named by the value's number.
enum Tipo { Examen, Tarea, Fase, Entrega };

// Holds the ids one test needs for a group: the group, the rubric part its instrument hangs from,
// and the period. It also lists the grupo_estudiante ids of its students in the order they were
// created.
struct Grupo {
    qint64 id = 0, rubro = 0, periodo = 0;
    QList<qint64> matriculas;
};

// Filled by sembrarBase before every test function and read by grupo(), item() and pantalla().
// pantalla() takes g_periodo as the default argument for the period.
qint64 g_lectivo = 0, g_periodo = 0, g_docente = 0, g_rubrica = 0;

// Inserts a school year, one active period inside it, one teacher and one rubric. init() runs it
// right after nuevaBase(), so every test builds its groups on these same four rows.
void sembrarBase()
{
    g_lectivo = insertar("periodo_lectivo", {{"nombre", "Lectivo 2030"},
                                             {"anno", 2030},
                                             {"fecha_inicio", "2030-01-01"},
                                             {"fecha_fin", "2030-12-31"},
                                             {"activo", 1}});
    g_periodo = insertar("periodo", {{"periodo_lectivo_id", g_lectivo},
                                     {"nombre", "I Trimestre"},
                                     {"numero", 1},
                                     {"fecha_inicio", "2030-01-01"},
                                     {"fecha_fin", "2030-04-30"},
                                     {"activo", 1}});
    g_docente = insertar("docente",
                         {{"cedula", "101110111"}, {"nombre", "Ana"}, {"apellido1", "Mora"}, {"password", "x"}});
    g_rubrica = insertar("rubrica", {{"nombre", "Esquema"}});
}

// A group of the teacher with `estudiantes` students and a part of weight `valor`.
Grupo grupo(double valor, const QString &parte, int estudiantes, const QString &seccion = "1")
{
    // Every call inserts its own centre and section, so two calls give two distinct groups. Only
    // the rubro is shared when the parte text repeats.
    Grupo g;
    const qint64 centro = insertar("centro_educativo", {{"nombre", "Escuela"}});
    // The level and the subject are the first rows already present. Nothing here inserts one, so
    // the database must already hold at least one row of each.
    const qint64 nivel = sql("SELECT id FROM nivel ORDER BY id LIMIT 1").first().value("id").toLongLong();
    const qint64 materia = sql("SELECT id FROM materia ORDER BY id LIMIT 1").first().value("id").toLongLong();
    const qint64 sec = insertar("seccion", {{"nivel_id", nivel}, {"nombre", seccion}});
    g.id = insertar("grupo", {{"periodo_lectivo_id", g_lectivo},
                              {"docente_id", g_docente},
                              {"centro_educativo_id", centro},
                              {"materia_id", materia},
                              {"seccion_id", sec},
                              {"rubrica_id", g_rubrica}});
    // The part is looked up by rubric and observaciones text. Two groups made with the same
    // `parte` share one rubro, and the `valor` of the first call stays; a later call's `valor` is
    // not written.
    const Filas r = sql("SELECT id FROM rubro WHERE rubrica_id = ? AND observaciones = ?", {g_rubrica, parte});
    g.rubro = r.isEmpty() ? insertar("rubro", {{"rubrica_id", g_rubrica}, {"valor", valor}, {"observaciones", parte}})
                          : r.first().value("id").toLongLong();
    g.periodo = g_periodo;
    // Surnames are padded to two digits, so as text they compare in creation order ("Apellido02"
    // before "Apellido10") for up to 100 students.
    for (int i = 0; i < estudiantes; ++i) {
        const qint64 e = insertar("estudiante", {{"nombre", QString("Nombre%1").arg(i)},
                                                 {"apellido1", QString("Apellido%1").arg(i, 2, 10, QChar('0'))}});
        // Stores the enrolment id, not the student id. Every `ge` the tests pass to the screen is
        // one of these.
        g.matriculas << insertar("grupo_estudiante", {{"grupo_id", g.id}, {"estudiante_id", e}});
    }
    return g;
}

// Inserts one instrument of the family `t` under the group's part and period, and returns its id.
// Exams and homework store `porcentaje`. Phases and deliveries store `orden` and, only when
// `fecha` is not empty, `fecha_entrega`; `porcentaje` is ignored for them.
qint64 item(Tipo t, const Grupo &g, const QString &nombre, double puntos, double porcentaje = 0,
            const QString &fecha = QString(), int orden = 1)
{
    Fila v{
        {"grupo_id", g.id}, {"rubro_base_id", g.rubro}, {"periodo_id", g.periodo}, {"nombre", nombre}, {"puntos", puntos}};
    if (t == Examen || t == Tarea)
        v.insert("porcentaje", porcentaje);
    else {
        v.insert("orden", orden);
        if (!fecha.isEmpty())
            v.insert("fecha_entrega", fecha);
    }
    // Indexed by Tipo, so this array must follow the enum's order.
    const char *tablas[] = {"examen_grupo", "tarea_grupo", "proyecto_fase", "portafolio_entrega"};
    return insertar(tablas[t], v);
}

// Builds the screen of the family without opening it, so a test can pass its own close flag to
// Ventana::abrir. The portfolio screen takes the period's value itself, so Entrega needs a period;
// only the Examen case is given std::nullopt (in sinPeriodo).
PantallaInstrumento *pantalla(Tipo t, const Grupo &g, double valor, const QString &nombre,
                              std::optional<qint64> periodo = g_periodo)
{
    switch (t) {
    case Examen: return new PantallaExamen(g.id, g.rubro, valor, nombre, "Álgebra - 7-1", periodo, "I Trimestre");
    case Tarea: return new PantallaTareas(g.id, g.rubro, valor, nombre, "Álgebra - 7-1", periodo, "I Trimestre");
    case Fase: return new PantallaProyecto(g.id, g.rubro, valor, nombre, "Álgebra - 7-1", periodo, "I Trimestre");
    case Entrega: return new PantallaPortafolio(g.id, g.rubro, valor, nombre, "Álgebra - 7-1", *periodo, "I Trimestre");
    }
    // Reached only with a value outside the enum.
    return nullptr;
}

// Opens the screen in the test window and returns once cargando() is false. The screen is then
// ready to have its chips and buttons looked up.
PantallaInstrumento *abrir(Ventana &v, Tipo t, const Grupo &g, double valor, const QString &nombre)
{
    auto *p = pantalla(t, g, valor, nombre);
    v.abrir(p);
    esperarQue([p] { return !p->cargando(); });
    return p;
}

// Selects the item whose chip shows `titulo` and waits until its scores are in.
void seleccionar(PantallaInstrumento *p, qint64 itemId)
{
    // Tab 1 holds the chips. The search below only takes visible chips, so the tab must be shown
    // first.
    p->mostrarPestana(1);
    // A chip matches by its `itemId` property. Only the first visible match is clicked. If none
    // matches, nothing happens and the caller is not told.
    for (QWidget *chip : p->findChildren<QWidget *>("chipItem"))
        if (chip->isVisible() && chip->property("itemId").toLongLong() == itemId) {
            QTest::mouseClick(chip, Qt::LeftButton);
            break;
        }
}

// Waits until the enrolment's score field accepts input, which happens only once the selected
// item's scores are read. A timeout is recorded as a failure of this helper.
void esperarCampos(PantallaInstrumento *p, qint64 ge)
{
    QVERIFY(esperarQue([p, ge] { return p->notaEditable(ge); }));
}

// The screen open on its score tab with `itemId` selected and every row's scores read.
PantallaInstrumento *abrirEnNotas(Ventana &v, Tipo t, const Grupo &g, double valor, const QString &nombre, qint64 itemId)
{
    // Opens the screen, picks the item, then waits on every row, so no field is still disabled
    // when the test types.
    auto *p = abrir(v, t, g, valor, nombre);
    seleccionar(p, itemId);
    for (qint64 ge : g.matriculas)
        esperarCampos(p, ge);
    return p;
}

// The field of an enrolment's score or remark, opened by a click on it in
// the table as the teacher opens it: its editor, which has the focus (null
// when no field opened).
QLineEdit *abrirCampo(PantallaInstrumento *p, qint64 ge, int columna)
{
    // Works through the table's own index for the row and column, so the click lands where a
    // teacher would click.
    QTableView *v = p->vistaNotas();
    const QModelIndex i = p->indiceNotas(ge, columna);
    if (!v || !i.isValid())
        return nullptr;
    // Scrolls first, so that visualRect gives an on-screen rectangle to click.
    v->scrollTo(i);
    const QRect r = v->visualRect(i);
    // Clicks 20 pixels in from the cell's left edge at its vertical centre, which lands inside the
    // field rather than on its border.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 20, r.center().y()));
    // Only a QLineEdit placed straight on the viewport counts, which is the table's own cell
    // editor. Any other line edit that holds the focus yields null.
    auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return e && e->parentWidget() == v->viewport() ? e : nullptr;
}
// Opens the score column of the row; returns null when no editor opened.
QLineEdit *campoNota(PantallaInstrumento *p, qint64 ge) { return abrirCampo(p, ge, ModeloNotasItem::kColNota); }
// Opens the remark column, which only the families with remarks fill.
QLineEdit *campoObservacion(PantallaInstrumento *p, qint64 ge)
{
    return abrirCampo(p, ge, ModeloNotasItem::kColObservacion);
}

// What a cell of an enrolment's row shows (its text, or another role).
QString celda(PantallaInstrumento *p, qint64 ge, int columna, int rol = Qt::DisplayRole)
{
    // Reads the model through the screen's index. An unknown enrolment or column gives an invalid
    // index, and so an empty string.
    return p->indiceNotas(ge, columna).data(rol).toString();
}

// Returns the text of the first visible label with that object name, or an empty string when none
// is visible. Hidden copies left by an earlier layout are skipped.
QString texto(QWidget *raiz, const QString &nombre)
{
    for (QLabel *l : raiz->findChildren<QLabel *>(nombre))
        if (l->isVisible())
            return l->text();
    return QString();
}

// The shell prints one line per row and separates columns with '|', as every expected string below
// shows. Trimming drops the final newline.
QString notaGuardada(const QString &consulta) { return shell(consulta).trimmed(); }

// From the sqlite3 shell, as another program would: the table refuses every
// new score (`cuando`: only those it holds) until escribirDeNuevo().
void negarEscrituras(const QString &tabla, const QString &cuando = QString())
{
    // The trigger is always named bloqueo, so only one can exist at a time, and escribirDeNuevo()
    // drops it by that name. `cuando` is an SQLite WHEN expression over NEW, for example
    // "NEW.examen_grupo_id = 5".
    shell("CREATE TRIGGER bloqueo BEFORE INSERT ON " + tabla + (cuando.isEmpty() ? QString() : " WHEN " + cuando)
          + " BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;");
}
// The shell waits for a save of the program that may be running.
void escribirDeNuevo() { shell("PRAGMA busy_timeout = 5000; DROP TRIGGER bloqueo;"); }

// Finds the dialog's text field by object name; the result is null when the dialog has no such
// field.
CampoTexto *campoDe(Dialogo *d, const QString &nombre) { return d->findChild<CampoTexto *>(nombre); }

// One student's row (enrolment 7) of an item of `maximo` points, its
// stored score 30 read; what the row asks to write is kept in `pedido`
// (none: its pending save was dropped).
struct FilaDePrueba {
    // A bare model with no screen around it, so the rules of one row can be checked without a
    // database.
    ModeloNotasItem modelo;
    // Holds the last write the row asked for. It is emptied when the row drops its pending write.
    std::optional<EscrituraNotas> pedido;
    // Set by either signal. Tests clear it before an edit so they can tell the row reacted to that
    // edit.
    bool oido = false;

    // `conObservacion` picks the family: with remarks, a score above the maximum is only marked;
    // without them, it is refused with an error text.
    FilaDePrueba(bool conObservacion, double maximo) : modelo(conObservacion, nullptr)
    {
        // A single row for enrolment 7; every marcar* call below names that id.
        modelo.rellenar({{{"grupo_estudiante_id", 7}, {"nombre_completo", "Ana"}}});
        // With the stored 30 loaded next, the grade column reads 30 / maximo × 100: 60 under a
        // maximum of 50, and 240 under 12.5.
        modelo.setItem(maximo, [](double nota) { return nota / 5; });
        modelo.cargarNotas({{7, {{"nota", 30.0}, {"observacion", QString()}}}}, {});
        // Each requested write overwrites `pedido`, so after several edits only the last request
        // is kept.
        QObject::connect(&modelo, &ModeloNotasItem::escrituraPedida, [this](qint64, const EscrituraNotas &e) {
            pedido = e;
            oido = true;
        });
        QObject::connect(&modelo, &ModeloNotasItem::escrituraAnulada, [this](qint64) {
            pedido.reset();
            oido = true;
        });
    }
    // Row 0 is the only row.
    QModelIndex celda(int columna) const { return modelo.index(0, columna); }
    // Goes through setData with EditRole, as a finished cell editor does, so the model's own
    // checks run.
    void escribir(int columna, const QString &texto) { modelo.setData(celda(columna), texto, Qt::EditRole); }
    // The saved-state role of the status column: 0 nothing, 1 saving, 2 failed, as
    // marcasDeLaFila_data numbers them.
    int estado() const { return celda(ModeloNotasItem::kColEstado).data(ModeloNotasItem::kRolGuardado).toInt(); }
};

} // namespace

// Lets QTest::addColumn<Tipo> and QFETCH carry the enum through QVariant.
Q_DECLARE_METATYPE(Tipo)

namespace {
// The cases of a test run for an exam (score only) and a homework (with its remark).
void examenYTarea()
{
    // Shared by the tests whose behaviour differs only by the remark column, which homework has
    // and exams lack.
    QTest::addColumn<Tipo>("tipo");
    QTest::newRow("examen") << Examen;
    QTest::newRow("tarea") << Tarea;
}
} // namespace

// QtTest calls init before each test function and cleanup after it. Each test therefore starts
// from nuevaBase() with the seeded rows, and ends with its dialogs closed.
class TestPantallaInstrumento : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test function.
    void initTestCase() { usarDirectorioTemporal(); }
    void init()
    {
        nuevaBase();
        sembrarBase();
    }
    // A test that stops early may leave a dialog open. Closing dialogs here keeps it from catching
    // the next test's keys and clicks.
    void cleanup() { cerrarDialogos(); }

    // ------------------------------------------------------------ shared rules

    void lecturaDecimal_data()
    {
        // Only plain digits with at most one dot are accepted. A dot may begin or end the text,
        // but signs, exponents, inf, nan, commas and a second dot are refused.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("numero");
        QTest::addColumn<double>("valor");
        QTest::newRow("entero") << "45" << true << 45.0;
        QTest::newRow("punto final") << "5." << true << 5.0;
        QTest::newRow("punto inicial") << ".5" << true << 0.5;
        QTest::newRow("dos decimales") << "12.34" << true << 12.34;
        QTest::newRow("punto solo") << "." << false << 0.0;
        QTest::newRow("vacío") << "" << false << 0.0;
        QTest::newRow("signo") << "-1" << false << 0.0;
        QTest::newRow("más") << "+1" << false << 0.0;
        QTest::newRow("exponente") << "1e3" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("dos puntos") << "1.2.3" << false << 0.0;
        QTest::newRow("coma") << "1,5" << false << 0.0;
    }
    void lecturaDecimal()
    {
        QFETCH(QString, texto);
        QFETCH(bool, numero);
        QFETCH(double, valor);
        // The value is returned only when the text is accepted; std::nullopt means not a number.
        const std::optional<double> v = FiltroEntrada::leerDecimal(texto);
        QCOMPARE(v.has_value(), numero);
        // The value is compared only for accepted texts, since refused ones carry none.
        if (numero)
            QCOMPARE(*v, valor);
    }

    // ------------------------------------------------------------ the rows' rules

    // A score typed into a row, checked by the row itself: what it shows and
    // what it asks to write (a remark typed before it, in `observacion`).
    void reglasDeLaFila_data()
    {
        // For every case the row holds a stored 30. `error` is the score cell's error text, and
        // `excedido` its over-maximum flag.
        QTest::addColumn<bool>("conObservacion");
        QTest::addColumn<double>("maximo");
        QTest::addColumn<QString>("observacion");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("excedido");
        QTest::addColumn<QString>("calificacion");
        QTest::addColumn<QString>("pedido"); // "": dropped; else score|remark|kind
        // 40 of 50 is 80. The write carries the score, an empty remark and the kind "nota".
        QTest::newRow("dentro") << false << 50.0 << ""
                                << "40"
                                << "" << false << "80"
                                << "40||nota";
        QTest::newRow("el máximo") << false << 50.0 << ""
                                   << "50"
                                   << "" << false << "100"
                                   << "50||nota";
        // Empty text clears the score. The grade shows "—" and the write carries no score, which
        // the pedido string prints as "-".
        QTest::newRow("vacío borra") << false << 50.0 << ""
                                     << ""
                                     << "" << false << "—"
                                     << "-||nota";
        // Without remarks, 51 above 50 is refused with a message. The grade stays on the stored 30
        // (60), and the pending write is dropped.
        QTest::newRow("encima") << false << 50.0 << ""
                                << "51"
                                << "Máximo 50 pts" << false << "60"
                                << "";
        // The message prints the maximum as it is, 12.5. The grade stays on the stored 30: 30 /
        // 12.5 × 100 = 240.
        QTest::newRow("encima de 12.5") << false << 12.5 << ""
                                        << "13"
                                        << "Máximo 12.5 pts" << false << "240"
                                        << "";
        // A lone dot is no number. No error text is shown, the grade stays at 60, and the write is
        // dropped.
        QTest::newRow("punto solo") << false << 50.0 << ""
                                    << "."
                                    << "" << false << "60"
                                    << "";
        // A score sent with an earlier remark carries that remark with its spaces as typed.
        QTest::newRow("con observación: dentro, tal cual") << true << 50.0 << " bien "
                                                           << "45"
                                                           << "" << false << "90"
                                                           << "45| bien |nota";
        // With remarks, 51 is only flagged: the grade follows the typed value (51 / 50 × 100 =
        // 102). Nothing is written, as no remark waits.
        QTest::newRow("con observación: encima, marcado") << true << 50.0 << ""
                                                          << "51"
                                                          << "" << true << "102"
                                                          << "";
        // When the score cannot be written but a remark waits, the remark still goes, with the
        // stored 30 and its text trimmed.
        QTest::newRow("encima: la observación con lo guardado") << true << 50.0 << " bien "
                                                                << "51"
                                                                << "" << true << "102"
                                                                << "30|bien|observacion";
        // A lone dot behaves the same way: no flag, grade 60, and the remark written with the
        // stored 30.
        QTest::newRow("punto solo: la observación con lo guardado") << true << 50.0 << " bien "
                                                                    << "."
                                                                    << "" << false << "60"
                                                                    << "30|bien|observacion";
    }
    void reglasDeLaFila()
    {
        QFETCH(bool, conObservacion);
        QFETCH(double, maximo);
        QFETCH(QString, observacion);
        QFETCH(QString, texto);
        FilaDePrueba f(conObservacion, maximo);
        // The remark typed first must itself ask for a write of kind "observacion" before the
        // score is typed.
        if (!observacion.isEmpty()) {
            f.escribir(ModeloNotasItem::kColObservacion, observacion);
            QVERIFY(f.pedido && !f.pedido->deNota);
        }
        // Cleared so the check below proves the score edit itself emitted one of the two signals.
        f.oido = false;
        f.escribir(ModeloNotasItem::kColNota, texto);
        QVERIFY(f.oido);
        QTEST(f.celda(ModeloNotasItem::kColNota).data(ModeloNotasItem::kRolError).toString(), "error");
        QTEST(f.celda(ModeloNotasItem::kColNota).data(ModeloNotasItem::kRolExcedido).toBool(), "excedido");
        QTEST(f.celda(ModeloNotasItem::kColCalificacion).data().toString(), "calificacion");
        // Builds "score|remark|kind" from the last request: Formato::corto prints the score, "-"
        // stands for no score, and an empty string means the write was dropped.
        const QString pedido = !f.pedido
                                   ? QString()
                                   : (f.pedido->nota ? Formato::corto(*f.pedido->nota) : QString("-")) + "|"
                                         + f.pedido->observacion + "|" + (f.pedido->deNota ? "nota" : "observacion");
        QTEST(pedido, "pedido");
    }

    // What became of a row's saves, told to the row: its status and the
    // score a later remark keeps.
    void marcasDeLaFila_data()
    {
        // Each case is a list of events told to the row in order. Only the status shown after the
        // last event is checked.
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<int>("estado"); // 0 none, 1 saving, 2 failed
        // A queued score shows the saving ring.
        QTest::newRow("encolada") << QStringList{"nota encolada"} << 1;
        QTest::newRow("escrita") << QStringList{"nota encolada", "nota escrita"} << 0;
        QTest::newRow("fallida") << QStringList{"nota encolada", "fallida"} << 2;
        // A queued remark alone does not start the ring.
        QTest::newRow("la observación encolada no gira") << QStringList{"observacion encolada"} << 0;
        QTest::newRow("la observación escrita quita el fallo")
            << QStringList{"nota encolada", "fallida", "observacion escrita"} << 0;
        // A written remark does not clear the ring of a score still queued.
        QTest::newRow("la observación escrita deja el anillo")
            << QStringList{"nota encolada", "observacion escrita"} << 1;
        // A new queued score replaces an earlier failure with the ring.
        QTest::newRow("otra nota encolada tras el fallo") << QStringList{"fallida", "nota encolada"} << 1;
    }
    void marcasDeLaFila()
    {
        QFETCH(QStringList, pasos);
        // Built with remarks, so the remark typed at the end can ask for its own write.
        FilaDePrueba f(true, 50);
        // The score queued is what the file holds: a remark typed while the
        // field holds no number goes with it.
        const EscrituraNotas nota{45.0, QString(), true}, observacion{45.0, "bien", false};
        // Every event names enrolment 7, the row's id.
        for (const QString &paso : pasos) {
            if (paso == "nota encolada")
                f.modelo.marcarEncolada(7, nota);
            else if (paso == "observacion encolada")
                f.modelo.marcarEncolada(7, observacion);
            else if (paso == "nota escrita")
                f.modelo.marcarEscrita(7, nota);
            else if (paso == "observacion escrita")
                f.modelo.marcarEscrita(7, observacion);
            else
                f.modelo.marcarFallida(7);
        }
        QTEST(f.estado(), "estado");
        // Every step list queues or writes a value carrying 45. A remark typed after the
        // unreadable "." must therefore ask to write 45, not the 30 read at load.
        f.escribir(ModeloNotasItem::kColNota, ".");
        f.escribir(ModeloNotasItem::kColObservacion, "otra");
        QVERIFY(f.pedido);
        QCOMPARE(f.pedido->nota, std::optional<double>(45.0));
    }

    void colorFecha_data()
    {
        // Judged against the reference day passed in colorFecha. A past day is an error, the day
        // itself up to three days later a warning, and four or more days a success. Empty or
        // unreadable text gets the secondary text colour.
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QColor>("color");
        QTest::newRow("ayer") << "2030-03-09T00:00:00.000" << Tema::kError;
        QTest::newRow("hoy") << "2030-03-10T00:00:00.000" << Tema::kAdvertencia;
        QTest::newRow("+3") << "2030-03-13T00:00:00.000" << Tema::kAdvertencia;
        QTest::newRow("+4") << "2030-03-14T00:00:00.000" << Tema::kExito;
        QTest::newRow("sin fecha") << "" << Tema::kTextoSecundario;
        QTest::newRow("ilegible") << "mañana" << Tema::kTextoSecundario;
    }
    void colorFecha()
    {
        QFETCH(QString, fecha);
        QFETCH(QColor, color);
        // The reference day is passed in, so the result does not depend on the machine's clock.
        QCOMPARE(PantallaInstrumento::colorFecha(fecha, QDate(2030, 3, 10)), color);
    }

    void resumen_data()
    {
        // `parte` only has to appear somewhere in the summary line. The first row of each family
        // checks the whole line.
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("parte");
        QTest::newRow("1 tarea") << Tarea << 20.0 << 1 << "Componente: 20%  •  1 tarea  •  Período: I Trimestre";
        QTest::newRow("0 tareas") << Tarea << 20.0 << 0 << "0 tareas";
        QTest::newRow("3 tareas") << Tarea << 20.0 << 3 << "3 tareas";
        // A phase total of 20 split over 3 phases gives 20 / 3 = 6.67 each, to two decimals.
        QTest::newRow("3 fases") << Fase << 20.0 << 3 << "Total: 20%  •  3 fases — 6.67% c/u  •  Período: I Trimestre";
        QTest::newRow("1 fase") << Fase << 25.0 << 1 << "1 fase — 25% c/u";
        QTest::newRow("sin fases") << Fase << 25.0 << 0 << "Sin fases";
        // 30 split over 2 deliveries gives 15 each.
        QTest::newRow("2 entregas") << Entrega << 30.0 << 2 << "2 entregas — 15% c/u";
    }
    void resumen()
    {
        QFETCH(Tipo, tipo);
        QFETCH(double, valor);
        QFETCH(int, items);
        QFETCH(QString, parte);
        // One student is enough; the summary does not depend on rows.
        const Grupo g = grupo(valor, "Parte", 1);
        for (int i = 0; i < items; ++i)
            item(tipo, g, QString("I%1").arg(i), 100, valor, QString(), i + 1);
        Ventana v;
        auto *p = abrir(v, tipo, g, valor, "Parte");
        // On failure the whole line is printed, so the mismatching wording can be seen.
        QVERIFY2(texto(p, "lineaResumen").contains(parte), qPrintable(texto(p, "lineaResumen")));
    }

    // ------------------------------------------------------------ exams

    void presupuesto_data()
    {
        // `porcentajes` are the exam shares already created. `linea` is the budget line read under
        // its object name.
        QTest::addColumn<double>("valor");
        QTest::addColumn<QList<double>>("porcentajes");
        QTest::addColumn<bool>("distribuido");
        QTest::addColumn<QString>("linea");
        // 3 × 8.33 = 24.99 of 25 leaves 0.01, which counts as spent.
        QTest::newRow("25 con 3 × 8.33") << 25.0 << QList<double>{8.33, 8.33, 8.33} << true
                                         << "✅ Todo el porcentaje distribuido";
        // 2 × 14.99 = 29.98 of 30 leaves 0.02, which is not spent. It prints rounded to one
        // decimal as 0.0%.
        QTest::newRow("30 con 29.98") << 30.0 << QList<double>{14.99, 14.99} << false << "Disponible: 0.0%";
        // 0.01 left free reads as spent, whatever the doubles' noise (10.21 - 10.2 > 0.01).
        QTest::newRow("10.21 con 10.2") << 10.21 << QList<double>{10.2} << true << "✅ Todo el porcentaje distribuido";
    }
    void presupuesto()
    {
        QFETCH(double, valor);
        QFETCH(QList<double>, porcentajes);
        QFETCH(bool, distribuido);
        QFETCH(QString, linea);
        const Grupo g = grupo(valor, "Examenes", 1);
        for (double pct : porcentajes)
            item(Examen, g, "E", 50, pct);
        Ventana v;
        auto *p = abrir(v, Examen, g, valor, "Examenes");
        // The exam button is offered only while part of the share is free, so the two checks
        // mirror each other.
        QCOMPARE(muestraParte(p, "100% distribuido"), distribuido);
        QCOMPARE(boton(p, "Nuevo examen") != nullptr, !distribuido);
        QCOMPARE(texto(p, "lineaPresupuesto"), linea);
        auto *barra = p->findChild<BarraProgreso *>("barraPresupuesto");
        // 24.99 / 25 ≈ 0.9996 and 29.98 / 30 ≈ 0.9993; 10.2 / 10.21 ≈ 0.9990.
        QCOMPARE(barra->color(), Tema::kExito); // the share is above 0.999 in both
    }

    void examenesDelDialogoYNotas()
    {
        // Two students, a part of 30, and no exams yet.
        const Grupo g = grupo(30, "Examenes", 2);
        Ventana v;
        auto *p = abrir(v, Examen, g, 30, "Examenes");
        QVERIFY(muestra(p, "No hay exámenes configurados"));
        pulsar(boton(p, "Nuevo examen"));
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        // A new exam's points start at 100.
        QCOMPARE(campoDe(d, "campoPuntos")->texto(), QString("100"));
        // Fills the three fields and presses Crear; `d` is the dialog open at the time.
        auto confirmarCon = [&](const QString &nombre, const QString &pct, const QString &puntos) {
            campoDe(d, "campoNombre")->setTexto(nombre);
            campoDe(d, "campoPorcentaje")->setTexto(pct);
            campoDe(d, "campoPuntos")->setTexto(puntos);
            pulsar(boton(d, "Crear"));
        };
        // Each refusal must keep the same dialog open and show its message with its type. A name
        // of only spaces counts as blank. "." and "0" are no valid share. 30.02 exceeds the free
        // 30 by more than the 0.01 allowed, and is an error rather than a warning.
        const struct {
            const char *nombre, *pct, *puntos, *mensaje;
            TipoMensaje tipo;
        } rechazos[] = {
            {"  ", "20", "50", "Ingresá un nombre", TipoMensaje::Advertencia},
            {"Examen A", ".", "50", "Ingresá un porcentaje válido", TipoMensaje::Advertencia},
            {"Examen A", "0", "50", "Ingresá un porcentaje válido", TipoMensaje::Advertencia},
            {"Examen A", "30.02", "50", "Supera el disponible (30.0%)", TipoMensaje::Error},
            {"Examen A", "20", "", "Ingresá el valor del examen en puntos", TipoMensaje::Advertencia},
        };
        for (const auto &r : rechazos) {
            confirmarCon(r.nombre, r.pct, r.puntos);
            QCOMPARE(mensaje(), QString(r.mensaje));
            QCOMPARE(BarraMensajes::tipoActual(), r.tipo);
            QCOMPARE(Dialogo::activo(), d);
        }
        // The padded name is stored trimmed. The numbers are stored as reals (20.0, 50.0).
        confirmarCon(" Examen A ", "20", "50");
        QVERIFY(esperarQue([p] { return p->items().size() == 1; }));
        QCOMPARE(notaGuardada("SELECT nombre, porcentaje, puntos FROM examen_grupo"), QString("Examen A|20.0|50.0"));

        pulsar(boton(p, "Nuevo examen"));
        d = esperarDialogo();
        // After A's 20, 10 of 30 are free. 10.01 passes, and the share reads as fully distributed.
        confirmarCon("Examen B", "10.01", "20"); // 0.01 above what is free is accepted
        QVERIFY(esperarQue([p] { return p->items().size() == 2; }));
        QVERIFY(muestra(p, "100% distribuido"));

        const qint64 a = p->items().first().value("id").toLongLong();
        seleccionar(p, a);
        const qint64 ge1 = g.matriculas[0], ge2 = g.matriculas[1];
        esperarCampos(p, ge1);
        // 40 of 50 gives a grade of 80. 80 % of A's 20 % share gives the 16 % column.
        escribir(campoNota(p, ge1), "40");
        QCOMPARE(celda(p, ge1, ModeloNotasItem::kColCalificacion), QString("80"));
        QCOMPARE(celda(p, ge1, ModeloNotasItem::kColPorcentaje), QString("16%"));
        // 40 of 50 on A (20 %) and nothing on B under a part of 30: 16 / 30 -> 54.
        ESPERAR_COMPARE_PLAZO(notaGuardada(QString("SELECT printf('%.2f', nota) FROM evaluacion WHERE grupo_estudiante_id = %1"
                                                   " AND rubro_id = %2")
                                               .arg(ge1)
                                               .arg(g.rubro)),
                              QString("54.00"), 10000);
        // Once the write is done, the row's status clears to none.
        QVERIFY(esperarQue([p, ge1] { return !p->estadoGuardado(ge1).has_value(); }));

        // 60 is typed key by key, so "6" is valid on the way and "60" is not.
        escribir(campoNota(p, ge2), "60");
        QCOMPARE(celda(p, ge2, ModeloNotasItem::kColNota, ModeloNotasItem::kRolError), QString("Máximo 50 pts"));
        // The columns keep the last valid value (the "6" typed on the way).
        QCOMPARE(celda(p, ge2, ModeloNotasItem::kColCalificacion), QString("12"));
        // The refused "60" drops the save the valid "6" had scheduled, leaving none pending.
        QCOMPARE(p->guardadosPendientes(), 0);

        // Selecting another exam clears the error texts.
        seleccionar(p, p->items().last().value("id").toLongLong());
        esperarCampos(p, ge2);
        QCOMPARE(celda(p, ge2, ModeloNotasItem::kColNota, ModeloNotasItem::kRolError), QString());
    }

    void lecturaVuelveAlCampoCorta()
    {
        // One student, and one exam of 50 points taking the whole 30.
        const Grupo g = grupo(30, "Examenes", 1);
        const qint64 e = item(Examen, g, "E", 50, 30);
        // The score is inserted straight into the table, so the screen only reads it.
        insertar("evaluacion_examen", {{"examen_grupo_id", e}, {"grupo_estudiante_id", g.matriculas[0]}, {"nota", 8.25}});
        Ventana v;
        auto *p = abrir(v, Examen, g, 30, "Examenes");
        seleccionar(p, e);
        esperarCampos(p, g.matriculas[0]);
        // The stored 8.25 shows in the field shortened to "8.3".
        QCOMPARE(campoNota(p, g.matriculas[0])->text(), QString("8.3"));
        QCOMPARE(p->guardadosPendientes(), 0); // a load schedules nothing
    }

    // Choosing another exam disables the score fields until its scores are
    // read: the focus waits on the page (a Space closes nothing) and then
    // returns to the student's field.
    void elFocoVuelveAlCampoTrasLaCarga()
    {
        // Two exams of 15 each, which together fill the part of 30.
        const Grupo g = grupo(30, "Examenes", 2);
        const qint64 e1 = item(Examen, g, "E1", 50, 15);
        const qint64 e2 = item(Examen, g, "E2", 50, 15);
        Ventana v;
        auto *p = abrir(v, Examen, g, 30, "Examenes");
        seleccionar(p, e1);
        esperarCampos(p, g.matriculas[1]);
        QLineEdit *campo = campoNota(p, g.matriculas[1]);
        campo->setFocus();
        // The typed "12" waits for its pause when the next exam is chosen.
        QTest::keyClicks(campo, "12");
        seleccionar(p, e2);
        // The fields turn disabled at once on the click, before the second exam's scores are read.
        QVERIFY(!campo->isEnabled());
        QWidget *foco = QApplication::focusWidget();
        // The focus must not rest on the back button. There a Space would leave the screen.
        QVERIFY(foco != p->botonVolver());
        // The Space goes to whatever holds the focus, or to the screen when nothing does.
        QTest::keyClick(foco ? foco : p, Qt::Key_Space);
        esperarCampos(p, g.matriculas[1]);
        // The screen is still on top, so the Space closed nothing.
        QCOMPARE(v.nav->actual(), p);
        ESPERAR_VERIFY(campo->hasFocus());
    }

    // A chip chosen from the keyboard: the chips built anew keep the focus on
    // the chip of that item, shown; Tab goes from the chips to the grid.
    void chipElegidoConElTeclado()
    {
        // Two exams. Only the second's chip is pressed, so a rebuild that put focus on the first
        // chip would show up.
        const Grupo g = grupo(30, "Examenes", 2);
        item(Examen, g, "E1", 50, 15);
        const qint64 e2 = item(Examen, g, "E2", 50, 15);
        Ventana v;
        // Focus checks need the window to be the active one.
        QVERIFY(QTest::qWaitForWindowActive(&v));
        auto *p = abrir(v, Examen, g, 30, "Examenes");
        p->mostrarPestana(1);
        const auto chipDe = [p](qint64 id) -> QWidget * {
            for (QWidget *chip : p->findChildren<QWidget *>("chipItem"))
                if (chip->isVisible() && chip->property("itemId").toLongLong() == id)
                    return chip;
            return nullptr;
        };
        ESPERAR_VERIFY(chipDe(e2));
        // QPointer turns null when the old chip is deleted, which shows the chips were rebuilt.
        QPointer<QWidget> viejo = chipDe(e2);
        viejo->setFocus(Qt::TabFocusReason);
        // Space presses the chip as a click would.
        QTest::keyClick(viejo, Qt::Key_Space);
        esperarCampos(p, g.matriculas[1]);
        // Both hold: the pressed chip is gone, and the focus rests on the new chip of the same
        // item.
        ESPERAR_VERIFY(!viejo && QApplication::focusWidget() == chipDe(e2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The table's heading and grid come right after the chips.
        QVERIFY2(p->findChild<QWidget *>("tablaNotas")->isAncestorOf(QApplication::focusWidget()),
                 QApplication::focusWidget()->metaObject()->className());
    }

    void editarEmpiezaConLoGuardado()
    {
        // The stored points 12.25 have two decimals, though typing in the exam points field keeps
        // only one (see filtros).
        const Grupo g = grupo(25, "Examenes", 1);
        item(Examen, g, "Copiado", 12.25, 8.33);
        Ventana v;
        auto *p = abrir(v, Examen, g, 25, "Examenes");
        pulsar(boton(p, "Editar"));
        Dialogo *d = esperarDialogo();
        // The dialog opens with the stored share and points, printed with their hundredths.
        QCOMPARE(campoDe(d, "campoPorcentaje")->texto(), QString("8.33"));
        QCOMPARE(campoDe(d, "campoPuntos")->texto(), QString("12.25"));
        // A share of hundredths stays whole once the field is typed in.
        QLineEdit *pct = campoDe(d, "campoPorcentaje")->edicion();
        pct->setFocus();
        pct->end(false);
        // Backspace takes "8.33" to "8.3", and a typed "3" must be taken again. The filter lets a
        // share keep its second decimal.
        QTest::keyClick(pct, Qt::Key_Backspace);
        QTest::keyClicks(pct, "3");
        QCOMPARE(pct->text(), QString("8.33"));
        campoDe(d, "campoNombre")->setTexto("Renombrado");
        pulsar(boton(d, "Guardar"));
        QVERIFY(esperarQue([p] { return p->items().value(0).value("nombre") == "Renombrado"; }));
        // Only the name changed, so share and points are stored as they were.
        QCOMPARE(notaGuardada("SELECT porcentaje, puntos FROM examen_grupo"), QString("8.33|12.25"));
    }

    // Another program holds the file while "Parcial 1" (20 %) is saved as
    // "Parcial Uno" (15 %): Esc and a click outside wait, the dialog staying
    // with what was typed. Let go, the edit is written and the screen shows
    // it; the lock wait over, the dialog says the failure and keeps the
    // typed values.
    void dialogoEsperaAlGuardado_data()
    {
        // Four rows: Esc or a click outside, times the other program letting go or the wait
        // running out.
        QTest::addColumn<bool>("conClic");
        QTest::addColumn<bool>("seGuarda");
        for (bool conClic : {false, true}) {
            // The descarte prefix names the way the dialog is dismissed in each row.
            const QByteArray descarte = conClic ? "clic fuera" : "Esc";
            QTest::newRow(descarte + ", el otro programa suelta el archivo") << conClic << true;
            QTest::newRow(descarte + ", la espera se acaba") << conClic << false;
        }
    }
    void dialogoEsperaAlGuardado()
    {
        QFETCH(bool, conClic);
        QFETCH(bool, seGuarda);
        const Grupo g = grupo(30, "Examenes", 1);
        item(Examen, g, "Parcial 1", 50, 20);
        Ventana v;
        auto *p = abrir(v, Examen, g, 30, "Examenes");
        QVERIFY(muestra(p, "Parcial 1") && muestraParte(p, "vale 20%"));
        pulsar(boton(p, "Editar"));
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        escribir(campoDe(d, "campoPorcentaje")->edicion(), "15");
        escribir(campoDe(d, "campoNombre")->edicion(), "Parcial Uno");
        // dialogoEsperaSuGuardado presses Guardar with the file held and tries the dismissal. The
        // predicate tells it when the edit is in the file.
        dialogoEsperaSuGuardado(d, boton(d, "Guardar"), campoDe(d, "campoNombre")->edicion(), conClic, seGuarda, [] {
            return notaGuardada("SELECT nombre, porcentaje FROM examen_grupo") == "Parcial Uno|15.0";
        });
        // When the wait runs out, the dialog still shows the share that was typed.
        if (!seGuarda) {
            QCOMPARE(campoDe(d, "campoPorcentaje")->texto(), QString("15"));
            return;
        }
        // The screen reloads and shows the new name and share. The old name must be gone, not just
        // joined by the new one.
        ESPERAR_VERIFY(!p->cargando() && muestra(p, "Parcial Uno") && muestraParte(p, "vale 15%"));
        QVERIFY(!muestra(p, "Parcial 1"));
    }

    void cerrarGuardaLoEscrito_data() { examenYTarea(); }
    void cerrarGuardaLoEscrito()
    {
        QFETCH(Tipo, tipo);
        // Three students. The middle one gets no score, so an empty row is shown not to be
        // written.
        const Grupo g = grupo(30, "Parte", 3);
        const qint64 e = item(tipo, g, "E", 50, 30);
        // Indexed by Tipo, so only the Examen and Tarea rows of examenYTarea may run this test.
        const char *tablas[] = {"evaluacion_examen", "evaluacion_tarea"};
        const char *columnas[] = {"examen_grupo_id", "tarea_grupo_id"};
        Ventana v;
        auto *p = abrir(v, tipo, g, 30, "Parte");
        seleccionar(p, e);
        for (qint64 ge : g.matriculas)
            esperarCampos(p, ge);
        escribir(campoNota(p, g.matriculas[0]), "41");
        escribir(campoNota(p, g.matriculas[2]), "7.5");
        if (tipo == Tarea)
            escribir(campoObservacion(p, g.matriculas[1]), "Entregó tarde");
        // One pending save per row touched: two scores, plus the remark of the middle student for
        // homework.
        QCOMPARE(p->guardadosPendientes(), tipo == Tarea ? 3 : 2);
        // Closed right after typing, while the saves still wait for their pause. Closing must
        // write them.
        p->cerrar();
        // Homework also selects the remark. The table and column come from the arrays above.
        const QString consulta = QString("SELECT grupo_estudiante_id, nota%1 FROM %2 WHERE %3 = %4 ORDER BY 1")
                                     .arg(tipo == Tarea ? ", observacion" : "", tablas[tipo], columnas[tipo])
                                     .arg(e);
        // The remark-only row stores no score, the empty field between the pipes. The score rows
        // store an empty remark.
        const QString esperado = tipo == Tarea ? QString("%1|41.0|\n%2||Entregó tarde\n%3|7.5|")
                                                     .arg(g.matriculas[0])
                                                     .arg(g.matriculas[1])
                                                     .arg(g.matriculas[2])
                                               : QString("%1|41.0\n%2|7.5").arg(g.matriculas[0]).arg(g.matriculas[2]);
        ESPERAR_COMPARE_PLAZO(notaGuardada(consulta), esperado, 10000);
    }

    // Scores the database refuses stay marked and pending: the back arrow
    // tries them again and keeps the screen, saying how many failed; the
    // second press leaves, and the closing tries them once more.
    void notasFallidasAlSalir()
    {
        const Grupo g = grupo(30, "Examenes", 3);
        const qint64 e = item(Examen, g, "Parcial", 50, 30);
        // The trigger is made through the program's own connection with ejecutar, not the shell,
        // so every insert of a score is refused.
        ejecutar(
            "CREATE TRIGGER bloqueo BEFORE INSERT ON evaluacion_examen BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
        Ventana v;
        bool cerrada = false;
        // Built and opened by hand so `cerrada` reports when the screen leaves.
        auto *p = pantalla(Examen, g, 30, "Examenes");
        v.abrir(p, nullptr, &cerrada);
        QVERIFY(esperarQue([p] { return !p->cargando(); }));
        seleccionar(p, e);
        const qint64 a = g.matriculas[0], b = g.matriculas[2];
        esperarCampos(p, a);
        esperarCampos(p, b);
        escribir(campoNota(p, a), "41");
        escribir(campoNota(p, b), "7.5");
        // std::optional<bool>(false) is the failed state, true is saving, and none is nothing to
        // show.
        ESPERAR_COMPARE_PLAZO(p->estadoGuardado(a), std::optional<bool>(false), 10000);
        ESPERAR_COMPARE_PLAZO(p->estadoGuardado(b), std::optional<bool>(false), 10000);
        // Hides the failure message, so the message read next comes from the back arrow.
        BarraMensajes::ocultar();

        // The first press tries both scores again. They fail again, and the screen stays with its
        // message.
        pulsar(p->botonVolver());
        ESPERAR_COMPARE(mensaje(), QString("No se pudieron guardar las notas de 2 estudiantes."
                                           " Pulsá Atrás otra vez para salir sin guardar."));
        QVERIFY(!cerrada);
        ESPERAR_COMPARE(p->estadoGuardado(a), std::optional<bool>(false));
        ESPERAR_COMPARE(p->estadoGuardado(b), std::optional<bool>(false));
        QCOMPARE(campoNota(p, a)->text(), QString("41"));
        QCOMPARE(p->guardadosPendientes(), 2);
        // Nothing reached the table while the trigger stood.
        QCOMPARE(notaGuardada("SELECT COUNT(*) FROM evaluacion_examen"), QString("0"));

        ejecutar("DROP TRIGGER bloqueo"); // the disk has room again
        // The second press leaves without asking again.
        pulsar(p->botonVolver());
        // The screen is reported closed as soon as the press returns.
        QVERIFY(cerrada);
        borrarPendientes();
        // The closing's last attempt is read from the file only after the database's queued work
        // is waited for.
        BaseDatos::esperarTrabajos();
        QCOMPARE(notaGuardada(QString("SELECT grupo_estudiante_id, nota FROM evaluacion_examen ORDER BY 1")),
                 QString("%1|41.0\n%2|7.5").arg(a).arg(b));
    }

    // Tried again by the back arrow, a remark that is written loses its red
    // mark; only the row that still fails keeps it and is counted.
    void reintentoQuitaLaMarca()
    {
        const Grupo g = grupo(30, "Tareas", 2);
        const qint64 t = item(Tarea, g, "T", 20, 30);
        const qint64 a = g.matriculas[0], b = g.matriculas[1];
        // Every homework insert is refused, so both remarks fail first.
        ejecutar("CREATE TRIGGER bloqueo BEFORE INSERT ON evaluacion_tarea BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
        Ventana v;
        auto *p = abrir(v, Tarea, g, 30, "Tareas");
        seleccionar(p, t);
        esperarCampos(p, a);
        // Only remarks are typed: a remark alone must also be retried and unmarked.
        escribir(campoObservacion(p, a), "Entregó tarde");
        escribir(campoObservacion(p, b), "Sin nombre");
        ESPERAR_COMPARE_PLAZO(p->estadoGuardado(a), std::optional<bool>(false), 10000);
        ESPERAR_COMPARE_PLAZO(p->estadoGuardado(b), std::optional<bool>(false), 10000);
        ejecutar("DROP TRIGGER bloqueo");
        // The blanket trigger is swapped for one that refuses only b, so the retry writes a and
        // fails b.
        ejecutar(QString("CREATE TRIGGER bloqueo BEFORE INSERT ON evaluacion_tarea"
                         " WHEN NEW.grupo_estudiante_id = %1 BEGIN SELECT RAISE(ABORT, 'disco lleno'); END")
                     .arg(b));
        BarraMensajes::ocultar();
        pulsar(p->botonVolver());
        ESPERAR_COMPARE(mensaje(), QString("No se pudieron guardar las notas de 1 estudiante."
                                           " Pulsá Atrás otra vez para salir sin guardar."));
        // a, once written, shows no mark, and the message counts one student, in the singular.
        QCOMPARE(p->estadoGuardado(a), std::optional<bool>());
        QCOMPARE(p->estadoGuardado(b), std::optional<bool>(false));
        // Only a's remark reached the table.
        QCOMPARE(notaGuardada("SELECT grupo_estudiante_id, observacion FROM evaluacion_tarea"),
                 QString("%1|Entregó tarde").arg(a));
    }

    // A score the database refuses stays under its exam: the student's row
    // under another exam shows no mark, and typing there neither replaces
    // nor drops it; back on its exam the row shows it, marked; once the
    // database takes writes again, the next score typed writes it too.
    void falloQuedaEnSuItem()
    {
        // Two exams of 10 each under a part of 30.
        const Grupo g = grupo(30, "Examenes", 2);
        const qint64 p1 = item(Examen, g, "Parcial 1", 50, 10);
        const qint64 p2 = item(Examen, g, "Parcial 2", 50, 10);
        const qint64 a = g.matriculas[0], b = g.matriculas[1];
        // Only rows of the first exam are refused. The second takes writes all along.
        negarEscrituras("evaluacion_examen", QString("NEW.examen_grupo_id = %1").arg(p1));
        const QString notasDe = "SELECT grupo_estudiante_id, nota FROM evaluacion_examen WHERE examen_grupo_id = %1"
                                " ORDER BY 1";
        Ventana v;
        auto *p = abrirEnNotas(v, Examen, g, 30, "Examenes", p1);
        // 41 fails under the first exam and stays pending there.
        escribir(campoNota(p, a), "41");
        ESPERAR_COMPARE_PLAZO(p->estadoGuardado(a), std::optional<bool>(false), 10000);

        seleccionar(p, p2);
        esperarCampos(p, a);
        asentar(); // the flush before the selection tried it again, and it failed
        // Under the second exam, a's row shows no mark and no score. The failure belongs to the
        // first exam only.
        QCOMPARE(p->estadoGuardado(a), std::optional<bool>());
        QCOMPARE(celda(p, a, ModeloNotasItem::kColNota), QString());
        // 30 typed under the second exam is written there, and does not replace the pending 41.
        escribir(campoNota(p, a), "30");
        ESPERAR_COMPARE_PLAZO(notaGuardada(QString(notasDe).arg(p2)), QString("%1|30.0").arg(a), 10000);
        // Another row's save takes the failed one along, which fails again
        // under its own exam only.
        escribir(campoNota(p, b), "25");
        ESPERAR_COMPARE_PLAZO(notaGuardada(QString(notasDe).arg(p2)), QString("%1|30.0\n%2|25.0").arg(a).arg(b), 10000);
        asentar();
        QCOMPARE(p->estadoGuardado(a), std::optional<bool>());
        // a's 41 under the first exam is still the one pending save.
        QCOMPARE(p->guardadosPendientes(), 1);

        seleccionar(p, p1);
        esperarCampos(p, a);
        // Back on the first exam, the row shows its 41 and its grade: 41 / 50 × 100 = 82.
        QCOMPARE(celda(p, a, ModeloNotasItem::kColNota), QString("41"));
        QCOMPARE(celda(p, a, ModeloNotasItem::kColCalificacion), QString("82"));
        QCOMPARE(p->estadoGuardado(a), std::optional<bool>(false));
        // The first exam still has no stored rows.
        QCOMPARE(notaGuardada(QString(notasDe).arg(p1)), QString());

        escribirDeNuevo();
        // Typing b's score under the first exam sends a's held 41 with it, now that the trigger is
        // gone.
        escribir(campoNota(p, b), "20");
        ESPERAR_COMPARE_PLAZO(notaGuardada(QString(notasDe).arg(p1)), QString("%1|41.0\n%2|20.0").arg(a).arg(b), 10000);
        ESPERAR_COMPARE(p->estadoGuardado(a), std::optional<bool>());
        QCOMPARE(p->guardadosPendientes(), 0);
        // The second exam's rows are untouched by the retry.
        QCOMPARE(notaGuardada(QString(notasDe).arg(p2)), QString("%1|30.0\n%2|25.0").arg(a).arg(b));
    }

    // A failed score is tried again a few seconds later by itself: once the
    // database takes it, it is written and its mark goes.
    void falloSeReintentaSolo()
    {
        const Grupo g = grupo(30, "Examenes", 1);
        const qint64 e = item(Examen, g, "Parcial", 50, 30);
        const qint64 a = g.matriculas[0];
        // No condition: every exam insert is refused.
        negarEscrituras("evaluacion_examen");
        Ventana v;
        auto *p = abrirEnNotas(v, Examen, g, 30, "Examenes", e);
        escribir(campoNota(p, a), "41");
        ESPERAR_COMPARE_PLAZO(p->estadoGuardado(a), std::optional<bool>(false), 10000);
        escribirDeNuevo();
        // The wait is the retry interval plus ten seconds. Nothing is typed, so only the screen's
        // own retry can write the score.
        ESPERAR_COMPARE_PLAZO(notaGuardada("SELECT grupo_estudiante_id, nota FROM evaluacion_examen"),
                              QString("%1|41.0").arg(a), GuardadoDiferido::kReintentoMs + 10000);
        ESPERAR_COMPARE(p->estadoGuardado(a), std::optional<bool>());
        QCOMPARE(p->guardadosPendientes(), 0);
    }

    void eliminarSeleccionado()
    {
        const Grupo g = grupo(30, "Examenes", 1);
        const qint64 e = item(Examen, g, "Parcial", 50, 30);
        Ventana v;
        auto *p = abrir(v, Examen, g, 30, "Examenes");
        seleccionar(p, e);
        // Tab 0 holds the item list with its Eliminar button.
        p->mostrarPestana(0);
        // Registered before the press, since the confirmation dialog opens during it.
        alAbrirse([](Dialogo *d) {
            QVERIFY(muestraParte(d, "¿Eliminar \"Parcial\"?"));
            pulsar(boton(d, "Eliminar"));
        });
        pulsar(boton(p, "Eliminar"));
        QVERIFY(esperarQue([p] { return p->items().isEmpty() && !p->cargando(); }));
        // The deleted exam no longer counts as selected.
        QVERIFY(!p->seleccionado());
        // The row stays, with activo at 0, so the delete only hides it.
        QCOMPARE(notaGuardada("SELECT activo FROM examen_grupo"), QString("0"));
    }

    // The back arrow pressed while a delete waits for another program's
    // hold of the file names the delete, and the screen goes once it is done.
    void atrasEsperaAlEliminar()
    {
        const Grupo g = grupo(30, "Examenes", 1);
        item(Examen, g, "Parcial", 50, 30);
        Ventana v;
        bool cerrada = false;
        auto *p = pantalla(Examen, g, 30, "Examenes");
        v.abrir(p, nullptr, &cerrada);
        ESPERAR_VERIFY(!p->cargando());
        alAbrirse([](Dialogo *d) { pulsar(boton(d, "Eliminar")); });
        // Presses Eliminar with the delete held back until soltar(); esperando() confirms the
        // delete is held.
        GuardadoRetenido eliminado(boton(p, "Eliminar"));
        QVERIFY(eliminado.esperando());
        pulsar(p->botonVolver());
        // The back arrow names the delete in progress instead of leaving.
        QCOMPARE(mensaje(), QString("Eliminando \"Parcial\"…"));
        // After one more pass of the event loop, the screen is still open.
        procesarEventos();
        QVERIFY(!cerrada);
        eliminado.soltar();
        // The screen leaves by itself once the delete is let go.
        ESPERAR_VERIFY(cerrada);
        QCOMPARE(notaGuardada("SELECT activo FROM examen_grupo"), QString("0"));
    }

    void sinPeriodo()
    {
        const Grupo g = grupo(30, "Examenes", 1);
        Ventana v;
        QVariant valor;
        bool cerrada = false;
        // No period is passed, so the screen has no period to work in.
        auto *p = pantalla(Examen, g, 30, "Examenes", std::nullopt);
        v.abrir(p, &valor, &cerrada);
        QVERIFY(esperarQue([p] { return !p->cargando(); }));
        QVERIFY(muestra(p, "Sin período activo"));
        // Offered when no period is active, this button closes the screen.
        pulsar(boton(p, "Volver al Dashboard"));
        QVERIFY(esperarQue([&] { return cerrada; }));
    }

    // ------------------------------------------------------------ homework, phases, deliveries

    void tareaSobreElMaximo()
    {
        // Homework of 10 points taking the whole 20 of its part.
        const Grupo g = grupo(20, "Tareas", 1);
        const qint64 t = item(Tarea, g, "Tarea 1", 10, 20);
        Ventana v;
        auto *p = abrir(v, Tarea, g, 20, "Tareas");
        seleccionar(p, t);
        const qint64 ge = g.matriculas[0];
        esperarCampos(p, ge);
        escribir(campoNota(p, ge), "12");
        // 12 of 10 is allowed for homework and reads 120. It is only flagged, and nothing is saved
        // (none pending).
        QCOMPARE(celda(p, ge, ModeloNotasItem::kColCalificacion), QString("120"));
        QCOMPARE(p->guardadosPendientes(), 0);
        // The field's first action is the warning icon, with the maximum in its tooltip.
        QCOMPARE(campoNota(p, ge)->actions().first()->toolTip(), QString("Supera los puntos máximos (10 pts)"));
        QVERIFY(campoNota(p, ge)->actions().first()->isVisible());
        escribir(campoNota(p, ge), "9");
        // A score back within the maximum hides the icon.
        QVERIFY(!campoNota(p, ge)->actions().first()->isVisible());
        ESPERAR_COMPARE_PLAZO(notaGuardada("SELECT nota FROM evaluacion_tarea"), QString("9.0"), 10000);
        // 9 of 10 on a share of 20 within a part of 20 gives 9 / 10 × 20 / 20 × 100 = 90.00.
        ESPERAR_COMPARE_PLAZO(notaGuardada("SELECT printf('%.2f', nota) FROM evaluacion"), QString("90.00"), 10000);
    }

    void observacionConNotaMarcada()
    {
        // A remark typed while the score is above the maximum goes with the stored score.
        const Grupo g = grupo(20, "Tareas", 1);
        const qint64 t = item(Tarea, g, "Tarea 1", 10, 20);
        const qint64 ge = g.matriculas[0];
        // A stored score of 6, which the remark must carry along.
        insertar("evaluacion_tarea", {{"tarea_grupo_id", t}, {"grupo_estudiante_id", ge}, {"nota", 6}});
        Ventana v;
        auto *p = abrir(v, Tarea, g, 20, "Tareas");
        seleccionar(p, t);
        esperarCampos(p, ge);
        escribir(campoObservacion(p, ge), "Revisar");
        // 15 of 10 is flagged and not written. The remark's write keeps the stored 6.
        escribir(campoNota(p, ge), "15");
        QCOMPARE(p->guardadosPendientes(), 1); // the remark stays pending
        ESPERAR_COMPARE_PLAZO(notaGuardada("SELECT nota, observacion FROM evaluacion_tarea"), QString("6.0|Revisar"),
                              10000);
    }

    void faseDeDosPorPuntos()
    {
        const Grupo g = grupo(20, "Proyecto", 1);
        // The first phase has a due date; the second has none and shows "Sin fecha".
        const qint64 f1 = item(Fase, g, "Investigación", 100, 0, "2030-03-01T00:00:00.000", 1);
        // Two phases split the part of 20, giving 10 each, whatever their 100 points.
        item(Fase, g, "Informe", 100, 0, QString(), 2);
        Ventana v;
        auto *p = abrir(v, Fase, g, 20, "Proyecto");
        // Each due date follows a calendar icon of its own colour.
        for (const QString &fecha : {QStringLiteral("Entrega: 01/03/2030"), QStringLiteral("Entrega: Sin fecha")}) {
            QVERIFY(muestra(p, fecha));
            QLabel *texto = nullptr;
            for (QLabel *l : p->findChildren<QLabel *>())
                if (l->isVisible() && l->text() == fecha)
                    texto = l;
            QVERIFY(texto);
            QLabel *icono = nullptr;
            // The icon is a label beside the date whose text is the icon's name "event", drawn in
            // the theme's icon font.
            for (QLabel *l : texto->parentWidget()->findChildren<QLabel *>())
                if (l->text() == QLatin1String("event"))
                    icono = l;
            QVERIFY2(icono, qPrintable(fecha));
            QCOMPARE(icono->font().family(), Tema::familiaIconos());
            // The icon takes the same text colour as the date it stands for.
            QCOMPARE(icono->palette().color(QPalette::WindowText), texto->palette().color(QPalette::WindowText));
        }
        seleccionar(p, f1);
        const qint64 ge = g.matriculas[0];
        esperarCampos(p, ge);
        escribir(campoNota(p, ge), "80");
        // 80 of 100 on a phase worth 10 gives 8 %.
        QCOMPARE(celda(p, ge, ModeloNotasItem::kColPorcentaje), QString("8%"));
        // 8 out of the part of 20 is stored as 40.00.
        ESPERAR_COMPARE_PLAZO(notaGuardada("SELECT printf('%.2f', nota) FROM evaluacion"), QString("40.00"), 10000);
    }

    void entregaCreadaConFecha()
    {
        const Grupo g = grupo(30, "Portafolio", 1);
        Ventana v;
        auto *p = abrir(v, Entrega, g, 30, "Portafolio");
        // A delivery screen opened with a period does not show the no-period notice.
        QVERIFY(!muestra(p, "Sin período activo"));
        pulsar(boton(p, "Nueva entrega"));
        Dialogo *d = esperarDialogo();
        // An empty name is refused first, with the delivery's own wording.
        campoDe(d, "campoNombre")->setTexto("");
        pulsar(boton(d, "Crear"));
        QCOMPARE(mensaje(), QString("Ingresá un nombre para la entrega"));
        campoDe(d, "campoNombre")->setTexto("Ensayo");
        // "1e3" can be typed here (filtros), yet it is refused as points on Crear.
        campoDe(d, "campoPuntos")->setTexto("1e3");
        pulsar(boton(d, "Crear"));
        QCOMPARE(mensaje(), QString("Ingresá los puntos máximos"));
        campoDe(d, "campoPuntos")->setTexto("40");
        pulsar(boton(d, "Crear"));
        QVERIFY(esperarQue([p] { return p->items().size() == 1; }));
        // The first delivery gets order 1. With no date chosen, fecha_entrega stays NULL (the 1).
        QCOMPARE(notaGuardada("SELECT nombre, orden, puntos, fecha_entrega IS NULL FROM portafolio_entrega"),
                 QString("Ensayo|1|40.0|1"));
    }

    // ------------------------------------------------------------ typing filters

    // What is left of a text typed key by key into a field of each family.
    void filtros_data()
    {
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<QString>("nombreCampo"); // "nota", or a field of the dialog
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        // The score field keeps the same rules in all four families: digits only, one dot, at most
        // three digits before it and two after.
        for (Tipo t : {Examen, Tarea, Fase, Entrega}) {
            // The row name carries the enum's number, so every row name stays unique.
            const QByteArray n = QByteArray("tipo ") + QByteArray::number(int(t)) + " nota ";
            QTest::newRow((n + "1234").constData()) << t << "nota"
                                                    << "1234"
                                                    << "123";
            QTest::newRow((n + "12.345").constData()) << t << "nota"
                                                      << "12.345"
                                                      << "12.34";
            // The second dot is dropped, and the "3" after it lands as a decimal.
            QTest::newRow((n + "1.2.3").constData()) << t << "nota"
                                                     << "1.2.3"
                                                     << "1.23";
            // The sign and the letter are dropped; only the digit stays.
            QTest::newRow((n + "-5a").constData()) << t << "nota"
                                                   << "-5a"
                                                   << "5";
        }
        // A share keeps at most three digits before the dot and two after.
        QTest::newRow("examen porcentaje 1234") << Examen << "campoPorcentaje"
                                                << "1234"
                                                << "123";
        QTest::newRow("examen porcentaje 12.34") << Examen << "campoPorcentaje"
                                                 << "12.34"
                                                 << "12.34";
        QTest::newRow("examen porcentaje 8.333") << Examen << "campoPorcentaje"
                                                 << "8.333"
                                                 << "8.33";
        // Exam and homework points keep at most four digits before the dot and one after.
        QTest::newRow("examen puntos 12345") << Examen << "campoPuntos"
                                             << "12345"
                                             << "1234";
        QTest::newRow("examen puntos 12.34") << Examen << "campoPuntos"
                                             << "12.34"
                                             << "12.3";
        QTest::newRow("tarea puntos 12345") << Tarea << "campoPuntos"
                                            << "12345"
                                            << "1234";
        QTest::newRow("tarea puntos 1.25") << Tarea << "campoPuntos"
                                           << "1.25"
                                           << "1.2";
        // The maximum of a phase or a delivery has no filter.
        QTest::newRow("fase puntos") << Fase << "campoPuntos"
                                     << "12345.678"
                                     << "12345.678";
        QTest::newRow("entrega puntos") << Entrega << "campoPuntos"
                                        << "1e3"
                                        << "1e3";
    }
    void filtros()
    {
        QFETCH(Tipo, tipo);
        QFETCH(QString, nombreCampo);
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        const Grupo g = grupo(30, "Parte", 1);
        // Every family gets one item of 100 points; the share of 10 is used only by exams and
        // homework.
        const qint64 i = item(tipo, g, "I", 100, 10);
        Ventana v;
        auto *p = abrir(v, tipo, g, 30, "Parte");
        QLineEdit *e = nullptr;
        if (nombreCampo == "nota") {
            seleccionar(p, i);
            esperarCampos(p, g.matriculas[0]);
            e = campoNota(p, g.matriculas[0]);
        } else {
            // Each family labels its create button with its own noun.
            pulsar(boton(p, tipo == Examen  ? "Nuevo examen"
                            : tipo == Tarea ? "Nueva tarea"
                            : tipo == Fase  ? "Nueva fase"
                                            : "Nueva entrega"));
            Dialogo *d = esperarDialogo();
            QVERIFY(d);
            e = campoDe(d, nombreCampo)->edicion();
        }
        // Selecting all and erasing first clears any default text, such as the 100 points, before
        // the keys are typed.
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        teclear(e, tecleado);
        QCOMPARE(e->text(), queda);
    }

    // ------------------------------------------------------------ what moves

    void barraDelPresupuestoSeMueve()
    {
        // One exam of 10 out of 30, so the bar starts at a third.
        const Grupo g = grupo(30, "Examenes", 1);
        item(Examen, g, "Parcial", 50, 10);
        Ventana v;
        auto *p = abrir(v, Examen, g, 30, "Examenes");
        auto barra = [p] { return p->findChild<BarraProgreso *>("barraPresupuesto"); };
        QVERIFY(barra());
        // On the first drawing the bar jumps to its value; no animation runs.
        QCOMPARE(barra()->duracionAnimacion(), 0); // the first look does not move
        QCOMPARE(barra()->valorMostrado(), 10.0 / 30.0);
        pulsar(boton(p, "Nuevo examen"));
        Dialogo *d = esperarDialogo();
        campo(d, "campoNombre")->setTexto("Segundo");
        campo(d, "campoPorcentaje")->setTexto("10");
        // The points stay at their default of 100.
        pulsar(boton(d, "Crear"));
        QVERIFY(esperarQue([p] { return p->items().size() == 2 && !p->cargando(); }));
        // The target value changes at once to 20 / 30. The drawn value reaches it over a 300 ms
        // animation.
        QCOMPARE(barra()->valor(), 20.0 / 30.0);
        QCOMPARE(barra()->duracionAnimacion(), 300);
        ESPERAR_COMPARE(barra()->valorMostrado(), 20.0 / 30.0);
        // Below the full share, the bar takes the primary colour rather than the success colour of
        // presupuesto.
        QCOMPARE(barra()->color(), Tema::kPrimario);
    }

    void chipsCambianDeAspecto_data()
    {
        QTest::addColumn<Tipo>("tipo");
        QTest::newRow("examen") << Examen;
        QTest::newRow("fase") << Fase;
    }
    void chipsCambianDeAspecto()
    {
        QFETCH(Tipo, tipo);
        const Grupo g = grupo(30, "Parte", 1);
        // The orders 1 and 2 matter for the phase rows; the share of 10 only for the exam rows.
        const qint64 a = item(tipo, g, "A", 50, 10, QString(), 1);
        const qint64 b = item(tipo, g, "B", 50, 10, QString(), 2);
        Ventana v;
        auto *p = abrir(v, tipo, g, 30, "Parte");
        auto chip = [p](qint64 id) -> QWidget * {
            for (QWidget *c : p->findChildren<QWidget *>("chipItem"))
                if (c->isVisible() && c->property("itemId").toLongLong() == id)
                    return c;
            return nullptr;
        };
        // Null-safe: a new chip shows up only once the event loop has run.
        auto progreso = [&](qint64 id) { return chip(id) ? chip(id)->property("progreso").toDouble() : -1.0; };
        auto duracion = [&](qint64 id) { return chip(id) ? chip(id)->property("duracion").toInt() : -1; };
        auto colorTitulo = [&](qint64 id) {
            return chip(id)->findChild<QLabel *>("tituloChip")->palette().color(QPalette::WindowText);
        };
        p->mostrarPestana(1);
        QVERIFY(esperarQue([&] { return chip(a) && chip(b); }));
        // Before any choice, chip a is unselected and not moving.
        QCOMPARE(progreso(a), 0.0);
        QCOMPARE(duracion(a), 0);
        struct Paso {
            qint64 elegido, dejado;
        };
        // Chosen one after the other: the chosen chip animates for 180 ms to full progress with a
        // white title, while the chip left returns to 0 with the normal text colour.
        for (const Paso &paso : {Paso{a, b}, Paso{b, a}}) {
            seleccionar(p, paso.elegido);
            QVERIFY(esperarQue([&] { return duracion(paso.elegido) == 180; }));
            ESPERAR_COMPARE(progreso(paso.elegido), 1.0);
            QCOMPARE(colorTitulo(paso.elegido), QColor(Qt::white));
            ESPERAR_COMPARE(progreso(paso.dejado), 0.0);
            QCOMPARE(colorTitulo(paso.dejado), Tema::kTexto);
        }
        // Tapping the selected chip again keeps its look, with nothing moving.
        seleccionar(p, a);
        ESPERAR_COMPARE(progreso(a), 1.0);
        // The QPointer keeps the chip seen before the second tap. The chip found after it must be
        // a different widget.
        const QPointer<QWidget> antes = chip(a);
        seleccionar(p, a);
        QVERIFY(esperarQue([&] { return chip(a) && chip(a) != antes.data(); }));
        // The rebuilt chip shows its selected look straight away, with no animation.
        QCOMPARE(duracion(a), 0);
        QCOMPARE(progreso(a), 1.0);
    }

    // ------------------------------------------------------------ where things sit

    void estadoEnElCentroDeSuFila()
    {
        // The first row is taller: its error text lies under the field.
        const Grupo g = grupo(30, "Examenes", 2);
        const qint64 e = item(Examen, g, "Parcial", 50, 30);
        // Only the second student's insert is refused.
        ejecutar(QString("CREATE TRIGGER falla BEFORE INSERT ON evaluacion_examen WHEN NEW.grupo_estudiante_id = %1"
                         " BEGIN SELECT RAISE(ABORT, 'bloqueado'); END")
                     .arg(g.matriculas[1]));
        Ventana v;
        auto *p = abrir(v, Examen, g, 30, "Examenes");
        seleccionar(p, e);
        esperarCampos(p, g.matriculas[0]);
        // 60 above 50 puts an error text under the first row's field, so that row grows taller,
        // and nothing is saved.
        escribir(campoNota(p, g.matriculas[0]), "60");
        escribir(campoNota(p, g.matriculas[1]), "45");
        ESPERAR_COMPARE_PLAZO(p->estadoGuardado(g.matriculas[1]), std::optional<bool>(false), 10000);
        QTableView *vista = p->vistaNotas();
        const QModelIndex alto = p->indiceNotas(g.matriculas[0], ModeloNotasItem::kColEstado);
        const QModelIndex fallo = p->indiceNotas(g.matriculas[1], ModeloNotasItem::kColEstado);
        QVERIFY(vista->visualRect(alto).height() > vista->visualRect(fallo).height());
        // The failed status cell carries its reason as a tooltip.
        QCOMPARE(fallo.data(Qt::ToolTipRole).toString(), QString("No se pudo guardar"));
        // The red icon drawn in the status cell sits in the middle of its row.
        const QRect celdaFallo = vista->visualRect(fallo);
        int arriba = -1, abajo = -1;
        // The viewport is grabbed again until the icon is drawn. A pixel counts as red when its
        // three channel differences from the error colour add to less than 60. arriba and abajo
        // keep the first and last such rows.
        ESPERAR_VERIFY([&] {
            const QImage img = vista->viewport()->grab().toImage();
            arriba = abajo = -1;
            for (int y = celdaFallo.top(); y <= celdaFallo.bottom(); ++y)
                for (int x = celdaFallo.left(); x <= celdaFallo.right(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    if (qAbs(c.red() - Tema::kError.red()) + qAbs(c.green() - Tema::kError.green())
                            + qAbs(c.blue() - Tema::kError.blue())
                        < 60) {
                        arriba = arriba < 0 ? y : arriba;
                        abajo = y;
                    }
                }
            return arriba >= 0;
        }());
        // The red band's midpoint must lie within one pixel of the cell's centre.
        QVERIFY2(qAbs((arriba + abajo) / 2 - celdaFallo.center().y()) <= 1,
                 qPrintable(QString("%1-%2 en %3").arg(arriba).arg(abajo).arg(celdaFallo.center().y())));
    }

    // Tab goes from field to field in the rows' order (the score, then the
    // remark where the family has one) and back with Shift+Tab; past the
    // last field it leaves the table. Enter goes to the score of the next
    // row, Shift+Enter back.
    void tabulaEntreLosCampos_data() { examenYTarea(); }
    void tabulaEntreLosCampos()
    {
        QFETCH(Tipo, tipo);
        // Two students, so both Enter and Tab have a next row to reach.
        const Grupo g = grupo(30, "Parte", 2);
        Ventana v;
        auto *p = abrirEnNotas(v, tipo, g, 30, "Parte", item(tipo, g, "I", 50, 10));
        // The expected Tab order: each row's score, then its remark for homework.
        QList<QModelIndex> orden;
        for (qint64 ge : g.matriculas) {
            orden << p->indiceNotas(ge, ModeloNotasItem::kColNota);
            if (tipo == Tarea)
                orden << p->indiceNotas(ge, ModeloNotasItem::kColObservacion);
        }
        QTableView *vista = p->vistaNotas();
        // True only when the table's own editor has the focus and the current cell is the one
        // expected.
        auto enCampo = [&](const QModelIndex &esperado) {
            auto *f = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            return f && f->parentWidget() == vista->viewport() && vista->currentIndex() == esperado;
        };
        QLineEdit *primero = campoNota(p, g.matriculas[0]);
        QVERIFY(primero);
        // Enter moves down to the next row's score field.
        QTest::keyClick(primero, Qt::Key_Return);
        ESPERAR_VERIFY(enCampo(p->indiceNotas(g.matriculas[1], ModeloNotasItem::kColNota)));
        // Shift+Enter goes back up to the first row's score.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
        ESPERAR_VERIFY(enCampo(orden[0]));
        // Tab walks through every field of every row in order.
        for (int k = 1; k < orden.size(); ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ESPERAR_VERIFY(enCampo(orden[k]));
        }
        // Shift+Tab goes back one field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        ESPERAR_VERIFY(enCampo(orden[orden.size() - 2]));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ESPERAR_VERIFY(enCampo(orden.last()));
        // Tab from the last field leaves the table and all of its children.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ESPERAR_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != vista
                       && !vista->isAncestorOf(QApplication::focusWidget()));
    }

    // A keystroke and the save it brings redraw only their row; the field
    // keeps the focus, and what it holds, through the save.
    void guardarRepintaSoloSuFila()
    {
        // Three students; the middle one is edited, so rows above and below could be painted too.
        const Grupo g = grupo(30, "Examenes", 3);
        Ventana v;
        auto *p = abrirEnNotas(v, Examen, g, 30, "Examenes", item(Examen, g, "Parcial", 50, 30));
        const qint64 ge = g.matriculas[1];
        QLineEdit *campo = campoNota(p, ge);
        QVERIFY(campo);
        // Paints left over from opening are let through before recording starts.
        asentar();
        QTableView *vista = p->vistaNotas();
        // Adds up every region painted on the viewport. Returning false lets the paint go on as
        // usual.
        struct Registro : QObject {
            QRegion pintado;
            bool eventFilter(QObject *, QEvent *ev) override
            {
                if (ev->type() == QEvent::Paint)
                    pintado += static_cast<QPaintEvent *>(ev)->region();
                return false;
            }
        } registro;
        vista->viewport()->installEventFilter(&registro);
        escribir(campo, "41");
        // true is the saving state, shown while the write is on its way.
        ESPERAR_COMPARE(p->estadoGuardado(ge), std::optional<bool>(true));
        ESPERAR_COMPARE_PLAZO(notaGuardada(
                                  QString("SELECT nota FROM evaluacion_examen WHERE grupo_estudiante_id = %1").arg(ge)),
                              QString("41.0"), 10000);
        ESPERAR_VERIFY(!p->estadoGuardado(ge).has_value());
        asentar();
        vista->viewport()->removeEventFilter(&registro);
        const QRect nombre = vista->visualRect(p->indiceNotas(ge, ModeloNotasItem::kColNombre));
        // A band across the whole viewport, spanning the height of the edited row.
        const QRect fila(0, nombre.top(), vista->viewport()->width(), nombre.height());
        QVERIFY(!registro.pintado.isEmpty());
        QVERIFY2(fila.contains(registro.pintado.boundingRect()),
                 qPrintable(QString("%1,%2 %3x%4")
                                .arg(registro.pintado.boundingRect().x())
                                .arg(registro.pintado.boundingRect().y())
                                .arg(registro.pintado.boundingRect().width())
                                .arg(registro.pintado.boundingRect().height())));
        // The field keeps the focus, and its text, through the save.
        QCOMPARE(QApplication::focusWidget(), campo);
        QCOMPARE(campo->text(), QString("41"));
        // 41 of 50 gives a grade of 82.
        QCOMPARE(celda(p, ge, ModeloNotasItem::kColCalificacion), QString("82"));
    }

    // The due-date row reads as the fields around it: the text in their
    // size, beginning where theirs begins, in a box of their height. Its
    // clear button lies inside the box, at its end.
    void filaDeLaFecha()
    {
        const Grupo g = grupo(20, "Proyecto", 1);
        // The phase has a due date, so the dialog shows the clear button.
        item(Fase, g, "Investigación", 100, 0, "2030-03-01T00:00:00.000", 1);
        Ventana v;
        auto *p = abrir(v, Fase, g, 20, "Proyecto");
        pulsar(boton(p, "Editar"));
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        // The date box, its clear button, and the dialog's first text field to compare against.
        auto *caja = d->findChild<QPushButton *>("botonFecha");
        auto *quitar = d->findChild<QToolButton *>("quitarFecha");
        auto *nombre = d->findChild<CampoTexto *>();
        QVERIFY(caja && quitar && nombre);
        QVERIFY(esperarQue([&] { return quitar->isVisible(); }));

        QLineEdit *edicion = nombre->findChild<QLineEdit *>();
        // The date text and the field text have the same pixel size.
        QCOMPARE(QFontInfo(caja->font()).pixelSize(), QFontInfo(edicion->font()).pixelSize());
        asentar();
        // The first dark pixel of the text, past the icon, from the left
        // edge of `w`, on the rows of `filas` (in w's coordinates).
        const auto comienzo = [d](QWidget *w, QRect filas) {
            // Grabs the widget's area from the dialog. The scan starts 40 logical pixels in, past
            // the icon, and counts a pixel of lightness below 100 as text. Coordinates are scaled
            // by the device pixel ratio, and the result is returned in logical pixels.
            const QImage img = d->grab(QRect(w->mapTo(d, QPoint(0, 0)), w->size())).toImage();
            const qreal r = img.devicePixelRatio();
            for (int x = int(40 * r); x < img.width(); ++x)
                for (int y = int(filas.top() * r); y <= int(filas.bottom() * r); ++y)
                    if (QColor(img.pixel(x, y)).lightness() < 100)
                        return x / r;
            return -1.0;
        };
        QWidget *marco = edicion->parentWidget();
        // The box is trimmed 8 pixels top and bottom so its border is not taken for text. The name
        // field is read only on the rows of its editor.
        const qreal enCaja = comienzo(caja, caja->rect().adjusted(0, 8, 0, -8));
        const qreal enNombre = comienzo(marco, edicion->geometry());
        // The two texts must begin within 3 pixels of each other.
        QVERIFY2(enCaja > 0 && qAbs(enCaja - enNombre) <= 3, qPrintable(QString("%1 y %2").arg(enCaja).arg(enNombre)));
        // The field's outline begins half its label's height below its top.
        QFont etiqueta = marco->font();
        // The label is taken as 12 pixels high. Half of its height is what the box is shorter than
        // the field's frame.
        etiqueta.setPixelSize(12);
        QVERIFY2(qAbs(caja->height() - (marco->height() - QFontMetrics(etiqueta).height() / 2)) <= 1,
                 qPrintable(QString("%1 y %2").arg(caja->height()).arg(marco->height())));

        // The clear button's rectangle, in the box's coordinates.
        const QRect r(quitar->mapTo(caja, QPoint(0, 0)), quitar->size());
        QVERIFY2(caja->rect().contains(r), qPrintable(QString("%1,%2").arg(r.x()).arg(r.right())));
        QVERIFY(caja->rect().right() - r.right() < 16); // at the box's end
        pulsar(quitar);
        // Clearing the date brings back the box's prompt text and hides the button.
        QCOMPARE(caja->text(), QString("Seleccionar fecha de entrega (opcional)"));
        QVERIFY(!quitar->isVisible());
    }

    void iconoDeLaPestanaJuntoASuTexto()
    {
        const Grupo g = grupo(20, "Tareas", 1);
        Ventana v;
        auto *p = abrir(v, Tarea, g, 20, "Tareas");
        auto *tabs = p->findChild<PestanasConIcono *>("pestanasInstrumento");
        QVERIFY(tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect icono = tabs->rectIcono(i), texto = tabs->rectTexto(i);
            // The gap between the icon and the text is exactly kSeparacion pixels.
            QCOMPARE(texto.left() - icono.right() - 1, PestanasConIcono::kSeparacion);
            // Both in the middle of a tab that takes half the width.
            QVERIFY(icono.left() > tabs->tabRect(i).left() + tabs->tabRect(i).width() / 4);
            QVERIFY(tabs->tabRect(i).width() >= tabs->width() / 2 - 1);
        }
    }

    // ------------------------------------------------------------ copying

    void copiarDeOtroGrupo()
    {
        // Different sections make two distinct groups. The same part text makes them share one
        // rubro.
        const Grupo g = grupo(30, "Examenes", 1, "1");
        const Grupo otro = grupo(30, "Examenes", 1, "2");
        item(Examen, otro, "Parcial", 50, 30);
        Ventana v;
        auto *p = abrir(v, Examen, g, 30, "Examenes");
        pulsar(boton(p, "Copiar exámenes de otro grupo"));
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        auto *lista = d->findChild<QComboBox *>("grupoOrigen");
        // Only the other group is listed, not the open one.
        QCOMPARE(lista->count(), 1);
        // Copiar stays disabled until a source group is chosen.
        QVERIFY(!boton(d, "Copiar")->isEnabled());
        lista->setCurrentIndex(0);
        // Choosing the group shows how many exams it holds.
        QVERIFY(muestra(d, "Este grupo tiene 1 examen(es) configurados."));
        pulsar(boton(d, "Copiar"));
        QVERIFY(esperarQue([] { return mensaje() == "1 examen(es) copiados correctamente"; }));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Exito);
        QVERIFY(esperarQue([p] { return p->items().size() == 1 && !p->cargando(); }));
        // The copied exam appears on the screen under its name.
        QCOMPARE(p->items().first().value("nombre").toString(), QString("Parcial"));
    }

    void copiarSinCandidatos_data()
    {
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("texto");
        QTest::newRow("examen") << Examen << "Copiar exámenes de otro grupo"
                                << "No hay otros grupos con exámenes disponibles para copiar.";
        QTest::newRow("entrega") << Entrega << "Copiar entregas de otro grupo"
                                 << "No hay otros grupos con entregas de portafolio para copiar.";
    }
    void copiarSinCandidatos()
    {
        QFETCH(Tipo, tipo);
        QFETCH(QString, boton);
        QFETCH(QString, texto);
        // The only group is the open one, so there is nothing to copy from.
        const Grupo g = grupo(30, "Parte", 1);
        Ventana v;
        auto *p = abrir(v, tipo, g, 30, "Parte");
        // Qualified, since the fetched QString `boton` hides the helper of that name.
        pulsar(Prueba::boton(p, boton));
        QVERIFY(esperarQue([&] { return mensaje() == texto; }));
        // Only the message is shown; no dialog opens.
        QVERIFY(!Dialogo::activo());
    }

    // ------------------------------------------------------------ the application window

    // Closing the window writes the score still waiting for its pause, then,
    // while scores fail, asks with how many students: "Reintentar" tries
    // them again (asking again while they fail) and closes once they are
    // written; "Salir sin guardar" closes without them; Escape keeps the
    // window. (Last: the window sets up the whole application's look.)
    // Scores that could not be read leave their fields disabled, and they
    // look it: grey from the theme, as the remark beside them; read again,
    // both are white. (Run late: the theme stays for the tests after it.)
    void camposGrisesSinLectura()
    {
        const Grupo g = grupo(20, "Tareas", 1);
        const qint64 t = item(Tarea, g, "Tarea 1", 10, 20);
        const qint64 otra = item(Tarea, g, "Tarea 2", 10, 20);
        // Sets up the application's theme, so disabled fields are drawn in its grey.
        configurarInterfaz(); // the theme's look of a disabled field
        Ventana v;
        auto *p = abrir(v, Tarea, g, 20, "Tareas");
        const qint64 ge = g.matriculas[0];
        // With the homework score table renamed, reading the first task's scores fails.
        ejecutar("ALTER TABLE evaluacion_tarea RENAME TO evaluacion_aparte");
        seleccionar(p, t);
        auto *motivo = p->findChild<QLabel *>("motivoSinNotas");
        ESPERAR_VERIFY(motivo && motivo->isVisible());
        QVERIFY(motivo->text().startsWith("No se pudieron leer los puntos"));
        QVERIFY(!p->notaEditable(ge));
        // The ground inside a field, away from its text.
        const auto fondo = [p, ge](int columna) {
            QTableView *vista = p->vistaNotas();
            const QRect r = vista->visualRect(p->indiceNotas(ge, columna));
            return vista->viewport()->grab().toImage().pixelColor(r.left() + 5, r.center().y());
        };
        asentar();
        // The remark field of the unread row is not white, and the score field matches its grey.
        const QColor gris = fondo(ModeloNotasItem::kColObservacion);
        QVERIFY(gris != QColor(Tema::kBlanco));
        QCOMPARE(fondo(ModeloNotasItem::kColNota), gris);

        ejecutar("ALTER TABLE evaluacion_aparte RENAME TO evaluacion_tarea");
        // With the name restored, the other task is read, and both fields turn white.
        seleccionar(p, otra);
        esperarCampos(p, ge);
        asentar();
        QCOMPARE(fondo(ModeloNotasItem::kColObservacion), QColor(Tema::kBlanco));
        QCOMPARE(fondo(ModeloNotasItem::kColNota), QColor(Tema::kBlanco));
    }

    void cerrarLaVentanaConNotasFallidas_data()
    {
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("reintentar") << "Reintentar";
        QTest::newRow("salir sin guardar") << "Salir sin guardar";
        QTest::newRow("escape") << "Escape";
    }
    void cerrarLaVentanaConNotasFallidas()
    {
        QFETCH(QString, respuesta);
        const Grupo g = grupo(30, "Examenes", 3);
        const qint64 e = item(Examen, g, "Parcial", 50, 30);
        const qint64 a = g.matriculas[0], b = g.matriculas[2];
        negarEscrituras("evaluacion_examen");
        // The application's main window. The screen is stacked on its navigator, so closing the
        // window reaches the screen.
        auto w = abrirVentana();
        auto *p = pantalla(Examen, g, 30, "Examenes");
        w->navegador()->apilar(p);
        QVERIFY(esperarQue([p] { return !p->cargando(); }));
        seleccionar(p, e);
        esperarCampos(p, a);
        esperarCampos(p, b);
        escribir(campoNota(p, a), "41");
        ESPERAR_COMPARE_PLAZO(p->estadoGuardado(a), std::optional<bool>(false), 10000);
        // b's score is still in its pause when the window closes, so the close must first write it
        // and see it fail.
        escribir(campoNota(p, b), "7.5"); // still waiting for its pause
        // Two pending saves: a's failed one and b's waiting one.
        QCOMPARE(p->guardadosPendientes(), 2);

        const QString pregunta = "No se pudieron guardar las notas de 2 estudiantes.";
        QStringList vistas;
        // The pointer shows the window busy while the scores are written,
        // not while the teacher is asked.
        bool ocupadaAlPreguntar = false;
        // On Reintentar a second handler is set for the question asked again. That handler lets
        // writes through before retrying, so the second retry succeeds.
        alAbrirse([&](Dialogo *d) {
            vistas << (muestra(d, pregunta) ? pregunta : QString("otra"));
            ocupadaAlPreguntar = ocupadaAlPreguntar || QApplication::overrideCursor();
            if (respuesta == "Escape") {
                QTest::keyClick(d, Qt::Key_Escape);
                return;
            }
            pulsar(boton(d, respuesta));
            if (respuesta != "Reintentar")
                return;
            // Still refused: asked again; the database takes them now.
            alAbrirse([&](Dialogo *otra) {
                vistas << (muestra(otra, pregunta) ? pregunta : QString("otra"));
                ocupadaAlPreguntar = ocupadaAlPreguntar || QApplication::overrideCursor();
                escribirDeNuevo();
                pulsar(boton(otra, "Reintentar"));
            });
        });
        // The close is held: the window stays and shows the wait cursor while the scores are
        // written.
        w->close();
        QVERIFY(w->isVisible());
        QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        const QString notas = "SELECT grupo_estudiante_id, nota FROM evaluacion_examen ORDER BY 1";
        // Escape keeps the window. The question was asked once, no dialog remains, b is marked
        // failed and the cursor is back to normal.
        if (respuesta == "Escape") {
            ESPERAR_COMPARE(vistas, QStringList{pregunta});
            asentar();
            QVERIFY(w->isVisible());
            QVERIFY(!Dialogo::activo());
            QCOMPARE(p->estadoGuardado(b), std::optional<bool>(false));
            QVERIFY(!ocupadaAlPreguntar && !QApplication::overrideCursor());
            // The saves the teacher stays with wait for another program's lock as ever.
            QVERIFY(BaseDatos::limiteEsperas().isForever());
            return;
        }
        // Up to 20 seconds for the writes, the question or questions, and the close.
        ESPERAR_VERIFY_PLAZO(!w->isVisible(), 20000);
        QVERIFY(!ocupadaAlPreguntar && !QApplication::overrideCursor());
        // Reintentar asks twice, once per refused attempt; the other answer asks once.
        QCOMPARE(vistas, respuesta == "Reintentar" ? (QStringList{pregunta, pregunta}) : QStringList{pregunta});
        // Only Reintentar leaves the two scores stored; Salir sin guardar leaves none.
        QCOMPARE(notaGuardada(notas), respuesta == "Reintentar" ? QString("%1|41.0\n%2|7.5").arg(a).arg(b) : QString());
    }
};

// The test's entry point. The moc include that follows is needed because this Q_OBJECT class is
// defined in the .cpp file itself.
PRUEBA_MAIN(TestPantallaInstrumento)
#include "test_pantalla_instrumento.moc"
