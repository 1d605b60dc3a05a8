// Every operation that stores a number, against values that are no number,
// out of bounds or good: a refused value leaves the database file as it was
// (read back with the sqlite3 shell), an accepted one is stored as given.

#include "comun/entorno.h"
#include "servicios/api.h"
#include "servicios/errores.h"

#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// Ids holds the row ids that init inserts before each row. Each operation lambda receives it, so
// every lambda can reach the period, the scheme and its two parts, two groups, the enrolment and
// one instrument of each kind.
struct Ids {
    // origen is a second group on the same scheme, whose "Copia" instruments the copy operations
    // bring into grupo. ge is the grupo_estudiante row that enrols estudiante in grupo.
    qint64 periodo = 0, rubrica = 0, rubroExamen = 0, rubroTareas = 0, grupo = 0, origen = 0, ge = 0, estudiante = 0;
    // examen, tarea, fase and entrega belong to grupo, with maxima of 50, 10, 20 and 30 points.
    // indicador has a maximum score of 10.
    qint64 examen = 0, tarea = 0, fase = 0, entrega = 0, indicador = 0;
};

// Runs one operation with the value; answers the query that reads back what
// it stored (one value).
using Operacion = std::function<QString(const Ids &, double)>;

// Formats an id for the read-back queries, which build their SQL text by concatenation.
QString n(qint64 id) { return QString::number(id); }

// Looks up an operation by the exact name used in numeros_data. QMap::value returns an empty
// std::function for an unknown name, and calling an empty std::function throws
// std::bad_function_call, so every data row's name must be a key here.
const QMap<QString, Operacion> &operaciones()
{
    // The map is built once, on the first call, and shared by every row. The lambdas capture
    // nothing: the ids and the value come in on each call.
    static const QMap<QString, Operacion> ops = {
        {"guardarEvaluacion",
         [](const Ids &i, double v) {
             // The observation "x" lets the read-back pick out this evaluation, since the query
             // filters on it.
             esperar(Api::guardarEvaluacion(i.ge, i.periodo, i.rubroExamen, v, "x"));
             return "SELECT nota FROM evaluacion WHERE observacion = 'x'";
         }},
        {"guardarEvaluacionExamen",
         [](const Ids &i, double v) {
             esperar(Api::guardarEvaluacionExamen(i.examen, i.ge, v));
             // The read-back has no WHERE because each row starts from a new database with no
             // evaluacion_examen rows, so at most this one row exists.
             return "SELECT nota FROM evaluacion_examen";
         }},
        {"guardarEvaluacionTarea",
         [](const Ids &i, double v) {
             esperar(Api::guardarEvaluacionTarea(i.tarea, i.ge, v, "obs"));
             return "SELECT nota FROM evaluacion_tarea";
         }},
        {"guardarEvaluacionProyecto",
         [](const Ids &i, double v) {
             esperar(Api::guardarEvaluacionProyecto(i.fase, i.ge, v, "obs"));
             return "SELECT nota FROM evaluacion_proyecto";
         }},
        {"guardarEvaluacionPortafolio",
         [](const Ids &i, double v) {
             esperar(Api::guardarEvaluacionPortafolio(i.entrega, i.ge, v, "obs"));
             return "SELECT nota FROM evaluacion_portafolio";
         }},
        {"guardarCalificacionIndicador",
         [](const Ids &i, double v) {
             // int(v) truncates, but only whole values reach this entry (numeros checks it first).
             // For example, 10.0 becomes 10.
             esperar(Api::guardarCalificacionIndicador(i.indicador, i.estudiante, int(v), "2025-03-03"));
             return "SELECT nota FROM calificacion_indicador";
         }},
        {"actualizarNotaMinima",
         [](const Ids &i, double v) {
             esperar(Api::actualizarNotaMinima(i.grupo, v));
             // The group already exists from init. An accepted value replaces its nota_minima; a
             // refused one must leave the old value in the dump.
             return "SELECT nota_minima FROM grupo WHERE id = " + n(i.grupo);
         }},
        {"crearRubro",
         [](const Ids &i, double v) {
             // Create operations read back by the id they return. When the value is refused,
             // esperar throws before the query text is built.
             const qint64 id = esperar(Api::crearRubro(i.rubrica, v, "Proyecto"));
             return "SELECT valor FROM rubro WHERE id = " + n(id);
         }},
        {"actualizarSubcomponente",
         [](const Ids &i, double v) {
             esperar(Api::actualizarSubcomponente(i.rubroTareas, v, QString("Tareas")));
             return "SELECT valor FROM rubro WHERE id = " + n(i.rubroTareas);
         }},
        {"crearExamenGrupo porcentaje",
         [](const Ids &i, double v) {
             // Here the weight is the value under test and the points stay at 50. In the next
             // entry the weight stays at 10 and the points vary.
             const qint64 id = esperar(Api::crearExamenGrupo(i.grupo, i.rubroExamen, i.periodo, "N", v, 50));
             return "SELECT porcentaje FROM examen_grupo WHERE id = " + n(id);
         }},
        {"crearExamenGrupo puntos",
         [](const Ids &i, double v) {
             const qint64 id = esperar(Api::crearExamenGrupo(i.grupo, i.rubroExamen, i.periodo, "N", 10, v));
             return "SELECT puntos FROM examen_grupo WHERE id = " + n(id);
         }},
        {"actualizarExamenGrupo porcentaje",
         [](const Ids &i, double v) {
             esperar(Api::actualizarExamenGrupo(i.examen, "E", v, 50));
             return "SELECT porcentaje FROM examen_grupo WHERE id = " + n(i.examen);
         }},
        {"actualizarExamenGrupo puntos",
         [](const Ids &i, double v) {
             esperar(Api::actualizarExamenGrupo(i.examen, "E", 20, v));
             return "SELECT puntos FROM examen_grupo WHERE id = " + n(i.examen);
         }},
        {"crearTareaGrupo porcentaje",
         [](const Ids &i, double v) {
             // The same split as the exam entries: the weight is the value under test and the
             // points are fixed at 10.
             const qint64 id = esperar(Api::crearTareaGrupo(i.grupo, i.rubroTareas, i.periodo, "N", v, 10));
             return "SELECT porcentaje FROM tarea_grupo WHERE id = " + n(id);
         }},
        {"crearTareaGrupo puntos",
         [](const Ids &i, double v) {
             const qint64 id = esperar(Api::crearTareaGrupo(i.grupo, i.rubroTareas, i.periodo, "N", 20, v));
             return "SELECT puntos FROM tarea_grupo WHERE id = " + n(id);
         }},
        {"actualizarTareaGrupo porcentaje",
         [](const Ids &i, double v) {
             esperar(Api::actualizarTareaGrupo(i.tarea, "T", v, 10));
             return "SELECT porcentaje FROM tarea_grupo WHERE id = " + n(i.tarea);
         }},
        {"actualizarTareaGrupo puntos",
         [](const Ids &i, double v) {
             esperar(Api::actualizarTareaGrupo(i.tarea, "T", 20, v));
             return "SELECT puntos FROM tarea_grupo WHERE id = " + n(i.tarea);
         }},
        {"crearFaseProyecto",
         [](const Ids &i, double v) {
             // The value under test is the last argument, stored and read back as the phase's
             // puntos.
             const qint64 id = esperar(Api::crearFaseProyecto(i.grupo, i.rubroTareas, i.periodo, "N", QString(), 2, v));
             return "SELECT puntos FROM proyecto_fase WHERE id = " + n(id);
         }},
        {"actualizarFaseProyecto",
         [](const Ids &i, double v) {
             esperar(Api::actualizarFaseProyecto(i.fase, "F", QString(), v));
             return "SELECT puntos FROM proyecto_fase WHERE id = " + n(i.fase);
         }},
        {"crearEntregaPortafolio",
         [](const Ids &i, double v) {
             const qint64 id = esperar(
                 Api::crearEntregaPortafolio(i.grupo, i.rubroTareas, i.periodo, "N", QString(), 2, v));
             return "SELECT puntos FROM portafolio_entrega WHERE id = " + n(id);
         }},
        {"actualizarEntregaPortafolio",
         [](const Ids &i, double v) {
             esperar(Api::actualizarEntregaPortafolio(i.entrega, "P", QString(), v));
             return "SELECT puntos FROM portafolio_entrega WHERE id = " + n(i.entrega);
         }},
        {"copiarExamenesAGrupo",
         [](const Ids &i, double v) {
             // Copies origen's exams into grupo under weight v. The read-back filters on the name
             // "Copia" because grupo's own exam "E" is in the same table.
             esperar(Api::copiarExamenesAGrupo(i.grupo, i.origen, i.rubroExamen, v));
             return "SELECT porcentaje FROM examen_grupo WHERE grupo_id = " + n(i.grupo) + " AND nombre = 'Copia'";
         }},
        {"copiarTareasAGrupo",
         [](const Ids &i, double v) {
             esperar(Api::copiarTareasAGrupo(i.grupo, i.origen, i.rubroTareas, v));
             return "SELECT porcentaje FROM tarea_grupo WHERE grupo_id = " + n(i.grupo) + " AND nombre = 'Copia'";
         }},
        {"crearIndicador",
         [](const Ids &i, double v) {
             // int(v) becomes the new indicator's maximum, read back from puntaje_maximo.
             const qint64 id = esperar(
                 Api::crearIndicador(i.grupo, i.periodo, std::nullopt, 0, "N", int(v), "2025-03-01", "2025-03-07"));
             return "SELECT puntaje_maximo FROM indicador WHERE id = " + n(id);
         }},
    };
    return ops;
}

// Operations whose number is a whole one: no value that is not a number can
// reach them, so only whole values are tried.
bool entera(const QString &op) { return op == "guardarCalificacionIndicador" || op == "crearIndicador"; }

} // namespace

// Data-driven test of numeric input. init rebuilds the database before every row, so each row sees
// the same ids and a known dump.
class TestApiNumeros : public QObject {
    Q_OBJECT
    Ids _ids;

private slots:
    // Runs once, before all rows and before init's first nuevaBase.
    void initTestCase() { usarDirectorioTemporal(); }
    void init()
    {
        // A new database for each row, so a value stored by one row can never show in another
        // row's dump or read-back.
        nuevaBase();
        Ids &i = _ids;
        const qint64 lectivo = insertar("periodo_lectivo", {{"nombre", "Año lectivo 2025"},
                                                            {"anno", 2025},
                                                            {"fecha_inicio", "2025-02-01"},
                                                            {"fecha_fin", "2025-12-15"}});
        i.periodo = insertar("periodo", {{"periodo_lectivo_id", lectivo},
                                         {"nombre", "I"},
                                         {"numero", 1},
                                         {"fecha_inicio", "2025-02-01"},
                                         {"fecha_fin", "2025-05-31"}});
        i.rubrica = insertar("rubrica", {{"nombre", "Esquema"}});
        // Two parts, weighing 30 and 20. Exam operations use rubroExamen; task, project and
        // portfolio operations use rubroTareas.
        i.rubroExamen = insertar("rubro", {{"rubrica_id", i.rubrica}, {"valor", 30}, {"observaciones", "Examenes"}});
        i.rubroTareas = insertar("rubro", {{"rubrica_id", i.rubrica}, {"valor", 20}, {"observaciones", "Tareas"}});
        // Each call inserts one more group on the same scheme and period. It is called twice, once
        // for the target group and once for the copy origin.
        const auto grupo = [&] {
            return insertar("grupo", {{"periodo_lectivo_id", lectivo},
                                      {"docente_id", 1},
                                      {"centro_educativo_id", 1},
                                      {"materia_id", 1},
                                      {"seccion_id", 1},
                                      {"rubrica_id", i.rubrica}});
        };
        i.grupo = grupo();
        i.origen = grupo();
        i.estudiante = insertar("estudiante", {{"nombre", "Ana"}, {"apellido1", "Mora"}});
        i.ge = insertar("grupo_estudiante", {{"grupo_id", i.grupo}, {"estudiante_id", i.estudiante}});
        // Inserts one instrument with its maximum points. Only the exam and task tables also get a
        // porcentaje, set to 10.
        const auto instrumento = [&](const QString &tabla, qint64 grupoId, qint64 rubro, const QString &nombre,
                                     double puntos) {
            Fila v{{"grupo_id", grupoId},
                   {"rubro_base_id", rubro},
                   {"periodo_id", i.periodo},
                   {"nombre", nombre},
                   {"puntos", puntos}};
            if (tabla == "examen_grupo" || tabla == "tarea_grupo")
                v.insert("porcentaje", 10);
            return insertar(tabla, v);
        };
        // Creation order matters only for the ids. These maxima are the bounds the score
        // operations are checked against; for example, the portfolio's good value 30 equals its
        // maximum.
        i.examen = instrumento("examen_grupo", i.grupo, i.rubroExamen, "E", 50);
        i.tarea = instrumento("tarea_grupo", i.grupo, i.rubroTareas, "T", 10);
        i.fase = instrumento("proyecto_fase", i.grupo, i.rubroTareas, "F", 20);
        i.entrega = instrumento("portafolio_entrega", i.grupo, i.rubroTareas, "P", 30);
        // Origin-only instruments named "Copia", each weighing 10. The copy operations read back
        // their weight once copied into grupo.
        instrumento("examen_grupo", i.origen, i.rubroExamen, "Copia", 50);
        instrumento("tarea_grupo", i.origen, i.rubroTareas, "Copia", 10);
        // The indicator needs a topic in the same group and period.
        const qint64 tema = insertar("tema_evaluacion", {{"grupo_id", i.grupo},
                                                         {"periodo_id", i.periodo},
                                                         {"nombre", "Tema"},
                                                         {"puntaje_total", 10},
                                                         {"fecha_inicio", "2025-03-01"},
                                                         {"fecha_fin", "2025-03-07"}});
        // puntaje_maximo 10 is the bound that guardarCalificacionIndicador's rows test with 10
        // (stored) and 11 (refused).
        i.indicador = insertar("indicador", {{"grupo_id", i.grupo},
                                             {"periodo_id", i.periodo},
                                             {"tema_id", tema},
                                             {"nombre", "I"},
                                             {"puntaje_maximo", 10},
                                             {"fecha_inicio", "2025-03-01"},
                                             {"fecha_fin", "2025-03-07"}});
    }

    // Each operation with each value; "esperado" is the value stored, or
    // nothing when the value is refused.
    void numeros_data()
    {
        // Each row gives an operation name, the value to pass and the expected stored value.
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QVariant>("esperado");
        // NaN and both infinities are tried on every operation in reglas, and all three must be
        // refused.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // An invalid QVariant means "refused". numeros checks isValid to choose between the
        // refusal checks and the read-back.
        const QVariant no;
        // operation, good value, what -5, a huge value and the good value store.
        struct Regla {
            const char *op;
            double bueno;
            // guardadoBueno defaults to invalid, which means the good value is stored unchanged.
            // Only the copy rules set it.
            QVariant menos5, enorme, guardadoBueno = QVariant();
        };
        // 1e308 is finite but close to the largest double (about 1.8e308). Operations with no
        // upper bound must store it as given.
        const QVariant enorme(1e308);
        const Regla reglas[] = {
            // A grade is kept within 0..100.
            {"guardarEvaluacion", 85.5, 0.0, 100.0},
            // Scores: from 0 to the instrument's maximum (50, 10, 20 and 30 points).
            {"guardarEvaluacionExamen", 40.5, no, no},
            {"guardarEvaluacionTarea", 8.5, no, no},
            {"guardarEvaluacionProyecto", 12.25, no, no},
            {"guardarEvaluacionPortafolio", 30, no, no},
            {"actualizarNotaMinima", 65, no, no},
            // Weights and maximum points have no upper bound.
            {"crearRubro", 25, no, enorme},
            {"actualizarSubcomponente", 12.5, no, enorme},
            {"crearExamenGrupo porcentaje", 15, no, enorme},
            {"crearExamenGrupo puntos", 40, no, enorme},
            {"actualizarExamenGrupo porcentaje", 15, no, enorme},
            {"actualizarExamenGrupo puntos", 40, no, enorme},
            {"crearTareaGrupo porcentaje", 15, no, enorme},
            {"crearTareaGrupo puntos", 40, no, enorme},
            {"actualizarTareaGrupo porcentaje", 15, no, enorme},
            {"actualizarTareaGrupo puntos", 40, no, enorme},
            {"crearFaseProyecto", 40, no, enorme},
            {"actualizarFaseProyecto", 40, no, enorme},
            {"crearEntregaPortafolio", 40, no, enorme},
            {"actualizarEntregaPortafolio", 40, no, enorme},
            // The copy and the group's own instrument share the weight, each
            // share rounded to two decimals: a weight too large to round is
            // refused.
            {"copiarExamenesAGrupo", 25, no, no, 12.5},
            {"copiarTareasAGrupo", 25, no, no, 12.5},
        };
        // Six rows per rule, named after the operation plus the case, for example "crearRubro
        // 1e308". Every one of them expects NaN, +Inf and -Inf to be refused.
        for (const Regla &r : reglas) {
            const QString op = r.op;
            QTest::newRow(qPrintable(op + " NaN")) << op << nan << no;
            QTest::newRow(qPrintable(op + " +Inf")) << op << inf << no;
            QTest::newRow(qPrintable(op + " -Inf")) << op << -inf << no;
            QTest::newRow(qPrintable(op + " -5")) << op << -5.0 << r.menos5;
            QTest::newRow(qPrintable(op + " 1e308")) << op << 1e308 << r.enorme;
            // For the copies, the good value 25 is stored as 12.5, the copy's half of the shared
            // weight. Every other operation stores the good value itself.
            QTest::newRow(qPrintable(op + " bueno"))
                << op << r.bueno << (r.guardadoBueno.isValid() ? r.guardadoBueno : QVariant(r.bueno));
        }
        // Whole numbers: a score from 0 to the indicator's maximum (10);
        // a maximum of any whole value, as the indicators' editor takes it.
        QTest::newRow("guardarCalificacionIndicador -5") << "guardarCalificacionIndicador" << -5.0 << no;
        // 11 is one past the indicator's maximum of 10, so it is refused.
        QTest::newRow("guardarCalificacionIndicador 11") << "guardarCalificacionIndicador" << 11.0 << no;
        // A large whole value is also refused. It fits in an int, so int(v) passes it on
        // unchanged.
        QTest::newRow("guardarCalificacionIndicador 1e9") << "guardarCalificacionIndicador" << 1e9 << no;
        QTest::newRow("guardarCalificacionIndicador bueno") << "guardarCalificacionIndicador" << 10.0 << QVariant(10.0);
        // A negative maximum is stored as given.
        QTest::newRow("crearIndicador -5") << "crearIndicador" << -5.0 << QVariant(-5.0);
        QTest::newRow("crearIndicador bueno") << "crearIndicador" << 8.0 << QVariant(8.0);
    }

    // Calls the operation once and then checks one of two outcomes: refused, meaning an error and
    // an unchanged dump, or accepted, meaning the read-back equals esperado.
    void numeros()
    {
        QFETCH(QString, operacion);
        QFETCH(double, valor);
        QFETCH(QVariant, esperado);
        // Guards the data rows: a fractional value given to a whole-number operation would be
        // truncated by int(v) and read back as a different number.
        QVERIFY(!entera(operacion) || std::trunc(valor) == valor);
        // Full SQL dump through the sqlite3 shell before the call. Any partial write that happens
        // before a refusal makes the later comparison fail.
        const QString antes = shell(".dump");
        // Ensures the dump really holds the schema, so two empty shell outputs cannot compare
        // equal and pass.
        QVERIFY(antes.contains("CREATE TABLE"));
        QString lectura;
        QString error;
        try {
            // Only ErrorPrograma is caught and turned into text. Any other exception fails the
            // row.
            lectura = operaciones().value(operacion)(_ids, valor);
        } catch (const ErrorPrograma &e) {
            error = e.texto();
        }
        if (!esperado.isValid()) {
            QVERIFY2(error.startsWith("Exception: "), qPrintable(error));
            // Non-finite values must be named as not a valid number. Refusals of -5 or 1e308 only
            // need the "Exception: " prefix.
            if (!std::isfinite(valor))
                QVERIFY2(error.endsWith(" no es un número válido"), qPrintable(error));
            QCOMPARE(shell(".dump"), antes);
            return;
        }
        // On the accepted path, any error text at all fails the row, and its text is shown.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Runs the read-back query through the shell and parses the trimmed output. For example,
        // "12.5" is read back for the copy rows.
        const QString guardado = shell(lectura).trimmed();
        bool ok = false;
        const double leido = guardado.toDouble(&ok);
        QVERIFY2(ok, qPrintable(guardado));
        // QCOMPARE on doubles uses QtTest's fuzzy comparison, not exact equality.
        QCOMPARE(leido, esperado.toDouble());
    }
};

PRUEBA_MAIN(TestApiNumeros)
#include "test_api_numeros.moc"
