// Daily work: the date check of topics and indicators, the share of one
// indicator, the score matrix, the daily-work grade with rescoring and
// removed indicators, the repairs, and a save that is whole or nothing.

#include "comun/entorno.h"
#include "servicios/api.h"

#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// One group of one teacher with a daily-work part, in one period.
struct Grupo {
    // Ids of the period, group, rubric and daily-work rubro that crearGrupo fills in; each stays 0
    // until then.
    qint64 periodo = 0, grupo = 0, rubrica = 0, rubro = 0;
};

// Builds one school year and its first period (2024-02-01 to 2024-06-30), one teacher, centre,
// section and group, and a rubric with two parts: "Examenes" worth 60 and "Cotidiano" worth
// valorCotidiano. Only the daily-work part's id is kept in g.rubro; tests that need the exam part
// look it up by its observaciones.
Grupo crearGrupo(double valorCotidiano = 20)
{
    Grupo g;
    const qint64 docente = insertar("docente",
                                    {{"cedula", "101"}, {"nombre", "Ana"}, {"apellido1", "Mora"}, {"password", "x"}});
    const qint64 lectivo = insertar(
        "periodo_lectivo",
        {{"nombre", "Año lectivo 2024"}, {"anno", 2024}, {"fecha_inicio", "2024-02-01"}, {"fecha_fin", "2024-12-15"}});
    g.periodo = insertar("periodo", {{"periodo_lectivo_id", lectivo},
                                     {"nombre", "I Periodo"},
                                     {"numero", 1},
                                     {"fecha_inicio", "2024-02-01"},
                                     {"fecha_fin", "2024-06-30"}});
    const qint64 centro = insertar("centro_educativo", {{"nombre", "Liceo Central"}});
    const qint64 seccion = insertar("seccion", {{"nivel_id", 1}, {"nombre", "1"}});
    g.rubrica = insertar("rubrica", {{"nombre", "General"}});
    insertar("rubro", {{"rubrica_id", g.rubrica}, {"valor", 60}, {"observaciones", "Examenes"}});
    g.rubro = insertar("rubro", {{"rubrica_id", g.rubrica}, {"valor", valorCotidiano}, {"observaciones", "Cotidiano"}});
    g.grupo = insertar("grupo", {{"periodo_lectivo_id", lectivo},
                                 {"docente_id", docente},
                                 {"centro_educativo_id", centro},
                                 {"rubrica_id", g.rubrica},
                                 {"materia_id", 1},
                                 {"seccion_id", seccion}});
    return g;
}

// Creates the student and enrolls it in the group, returning the student id, not the enrollment
// id.
qint64 matricular(const Grupo &g, const QString &nombre, const QString &apellido1)
{
    const qint64 e = insertar("estudiante", {{"nombre", nombre}, {"apellido1", apellido1}});
    insertar("grupo_estudiante", {{"grupo_id", g.grupo}, {"estudiante_id", e}});
    return e;
}

// Creates a topic named after its start date, so topics in one test stay apart, with value 10 and
// end date 2024-03-08; every start passed in the tests is on or before that end.
qint64 tema(const Grupo &g, std::optional<qint64> rubro, const QString &inicio = "2024-03-04")
{
    return esperar(Api::crearTemaEvaluacion(g.grupo, g.periodo, rubro, "Tema " + inicio, 10, inicio, "2024-03-08"));
}

// Indicators always span 2024-03-04 to 2024-03-08 and are named "Hasta N" after their maximum;
// rubro may be empty to leave the indicator outside any part.
qint64 indicador(const Grupo &g, qint64 temaId, int maximo, std::optional<qint64> rubro)
{
    return esperar(Api::crearIndicador(g.grupo, g.periodo, rubro, temaId, QString("Hasta %1").arg(maximo), maximo,
                                       "2024-03-04", "2024-03-08"));
}

// The daily-work grade row of the student, or an empty record.
Fila notaDe(const Grupo &g, qint64 estudiante)
{
    // Matches the grade row through the enrollment, the period and the daily-work rubro, so grades
    // of the exam part or of another period are never returned.
    const Filas f = sql("SELECT e.nota, e.observacion FROM evaluacion e"
                        " JOIN grupo_estudiante ge ON ge.id = e.grupo_estudiante_id"
                        " WHERE ge.estudiante_id = ? AND e.periodo_id = ? AND e.rubro_id = ?",
                        {estudiante, g.periodo, g.rubro});
    return f.isEmpty() ? Fila() : f.first();
}

} // namespace

class TestApiCotidiano : public QObject {
    Q_OBJECT
private slots:
    // One temporary directory serves the whole run, and init gives every test function a fresh
    // database.
    void initTestCase() { usarDirectorioTemporal(); }
    void init() { nuevaBase(); }

    // The same-day row passes, so an end date equal to the start is accepted even though the
    // message says "posterior"; an unparseable end date fails with its own message.
    void fechasDeTemasEIndicadores_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<QString>("error");
        QTest::newRow("fin posterior") << "2024-03-04"
                                       << "2024-03-08"
                                       << "";
        QTest::newRow("mismo día") << "2024-03-04"
                                   << "2024-03-04"
                                   << "";
        QTest::newRow("fin un día antes") << "2024-03-04"
                                          << "2024-03-03"
                                          << "Exception: La fecha de fin debe ser posterior a la fecha de inicio";
        QTest::newRow("fecha ilegible") << "2024-03-04"
                                        << "4 de marzo"
                                        << "Exception: Fecha no válida: 4 de marzo";
    }
    void fechasDeTemasEIndicadores()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, fin);
        QFETCH(QString, error);
        const Grupo g = crearGrupo();
        const qint64 existente = tema(g, g.rubro);
        // Each operation must either succeed when no error is expected or throw ErrorPrograma
        // whose text matches the row exactly; a throw in a valid row fails the QCOMPARE.
        const auto intentar = [&](auto &&operacion) {
            try {
                operacion();
                QVERIFY2(error.isEmpty(), "se esperaba un rechazo");
            } catch (const ErrorPrograma &e) {
                QCOMPARE(e.texto(), error);
            }
        };
        intentar([&] { esperar(Api::crearTemaEvaluacion(g.grupo, g.periodo, g.rubro, "Nuevo", 5, inicio, fin)); });
        intentar([&] { esperar(Api::crearIndicador(g.grupo, g.periodo, g.rubro, existente, "Nuevo", 5, inicio, fin)); });
        intentar(
            [&] { esperar(Api::actualizarTemaEvaluacion(existente, g.periodo, g.rubro, "Cambiado", 5, inicio, fin)); });
        // The indicator to update is created with fixed valid dates, so only the update itself
        // exercises the row's dates.
        const qint64 medido = indicador(g, existente, 5, g.rubro);
        intentar([&] { esperar(Api::actualizarIndicador(medido, g.periodo, g.rubro, "Cambiado", 5, inicio, fin)); });
        // A rejected create or update must write nothing: a valid row leaves exactly one "Nuevo"
        // and one "Cambiado" of each kind, an invalid row leaves none.
        const int escritos = error.isEmpty() ? 1 : 0;
        QCOMPARE(sql("SELECT count(*) AS n FROM tema_evaluacion WHERE nombre = 'Nuevo'").first()["n"].toInt(), escritos);
        QCOMPARE(sql("SELECT count(*) AS n FROM indicador WHERE nombre = 'Nuevo'").first()["n"].toInt(), escritos);
        QCOMPARE(sql("SELECT count(*) AS n FROM tema_evaluacion WHERE nombre = 'Cambiado'").first()["n"].toInt(),
                 escritos);
        QCOMPARE(sql("SELECT count(*) AS n FROM indicador WHERE nombre = 'Cambiado'").first()["n"].toInt(), escritos);
    }

    // The share is the part's value over its active indicators: 20 / 4 = 5. The deleted indicator
    // and the one outside the part are not counted. With no indicators, or for an unknown rubro,
    // the share is 0 rather than a division by zero.
    void parteDeUnIndicador()
    {
        const Grupo g = crearGrupo(20);
        QCOMPARE(esperar(Api::calcularPorcentajePorIndicador(g.grupo, g.periodo, g.rubro)), 0.0);
        const qint64 t = tema(g, g.rubro);
        for (int i = 0; i < 4; ++i)
            indicador(g, t, 5, g.rubro);
        esperar(Api::eliminarIndicador(indicador(g, t, 5, g.rubro)));
        indicador(g, t, 5, std::nullopt);
        QCOMPARE(esperar(Api::calcularPorcentajePorIndicador(g.grupo, g.periodo, g.rubro)), 5.0);
        QCOMPARE(esperar(Api::calcularPorcentajePorIndicador(g.grupo, g.periodo, 9999)), 0.0);
    }

    // The grade is the sum of achievement percentages over every active indicator of the part,
    // scored or not, divided by their count. Here that count is 3.
    void notaDesdeIndicadores()
    {
        const Grupo g = crearGrupo();
        const qint64 ana = matricular(g, "Ana", "Rojas");
        const qint64 t = tema(g, g.rubro);
        const qint64 a = indicador(g, t, 5, g.rubro);
        const qint64 b = indicador(g, t, 4, g.rubro);
        indicador(g, t, 10, g.rubro);

        // The console line truncates the grade: 20, then 53.33...
        QTest::ignoreMessage(QtDebugMsg, "📊 Cotidiano actualizado: 1 indicadores → 20/100");
        // 3 of 5 is 60 %, and 60 / 3 = 20. Adding 4 of 4 (100 %) gives 160 / 3 = 53.33, which the
        // log prints as 53.
        QTest::ignoreMessage(QtDebugMsg, "📊 Cotidiano actualizado: 2 indicadores → 53/100");
        esperar(Api::guardarCalificacionIndicador(a, ana, 3, "2024-03-05"));
        // The observation counts only the scored indicators, not the three indicators of the part.
        QCOMPARE(notaDe(g, ana)["observacion"].toString(), QString("Calculado automáticamente desde 1 indicadores"));
        esperar(Api::guardarCalificacionIndicador(b, ana, 4, "2024-03-05"));
        QVERIFY(qAbs(notaDe(g, ana)["nota"].toDouble() - 160.0 / 3) < 1e-9);
        QCOMPARE(notaDe(g, ana)["observacion"].toString(), QString("Calculado automáticamente desde 2 indicadores"));

        // Scored again on a later day: the new score replaces the old one in the
        // grade, and the earlier row stays.
        esperar(Api::guardarCalificacionIndicador(a, ana, 5, "2024-03-12"));
        // The later score of a (5 of 5, 100 %) replaces the earlier one in the grade: (100 + 100)
        // / 3 = 200 / 3.
        QVERIFY(qAbs(notaDe(g, ana)["nota"].toDouble() - 200.0 / 3) < 1e-9);
        QCOMPARE(notaDe(g, ana)["observacion"].toString(), QString("Calculado automáticamente desde 2 indicadores"));
        // ...and again on that same day: the row of the day is updated.
        const qint64 id = esperar(Api::guardarCalificacionIndicador(a, ana, 4, "2024-03-12"));
        // A second save on the same day returns the same row id, so one score row is kept per
        // indicator and day.
        QCOMPARE(esperar(Api::guardarCalificacionIndicador(a, ana, 4, "2024-03-12")), id);
        // 4 of 5 is 80 %, and (80 + 100) / 3 = 60. Indicator a then has two rows (03-05 and
        // 03-12), and the student still has a single grade row.
        QVERIFY(qAbs(notaDe(g, ana)["nota"].toDouble() - 60.0) < 1e-9);
        QCOMPARE(sql("SELECT count(*) AS n FROM calificacion_indicador WHERE indicador_id = ?", {a}).first()["n"].toInt(),
                 2);
        QCOMPARE(sql("SELECT count(*) AS n FROM evaluacion").first()["n"].toInt(), 1);
    }

    // Each lowered maximum is written straight into the table, since scores can only be saved
    // within their maximum, and the grade is then recalculated by hand.
    void notaAcotadaYMaximoCero()
    {
        const Grupo g = crearGrupo();
        const qint64 ana = matricular(g, "Ana", "Rojas");
        const qint64 t = tema(g, g.rubro);
        // Scores are saved within their maximum; a maximum lowered afterwards
        // (here to 0, then below the score) leaves them above it.
        const auto bajarMaximo = [&](qint64 id, int maximo) {
            ejecutar("UPDATE indicador SET puntaje_maximo = ? WHERE id = ?", {maximo, id});
            esperar(Api::actualizarNotaCotidianoDesdeIndicadores(ana, g.grupo, g.periodo, g.rubro));
        };
        const qint64 cero = indicador(g, t, 10, g.rubro);
        esperar(Api::guardarCalificacionIndicador(cero, ana, 3, "2024-03-05"));
        bajarMaximo(cero, 0);
        // A maximum of 0 counts the scored indicator as 0 %, so the grade row holds 0 rather than
        // disappearing.
        QCOMPARE(notaDe(g, ana)["nota"].toDouble(), 0.0);
        esperar(Api::eliminarIndicador(cero));
        const qint64 cinco = indicador(g, t, 10, g.rubro);
        esperar(Api::guardarCalificacionIndicador(cinco, ana, 8, "2024-03-05"));
        bajarMaximo(cinco, 5);
        // 8 over a maximum of 5 is capped at 100 %, and with only one active indicator the grade
        // is 100.
        QCOMPARE(notaDe(g, ana)["nota"].toDouble(), 100.0);
    }

    void notasSiguenALosIndicadores()
    {
        const Grupo g = crearGrupo();
        const qint64 ana = matricular(g, "Ana", "Rojas");
        const qint64 luis = matricular(g, "Luis", "Soto");
        const qint64 t1 = tema(g, g.rubro);
        const qint64 a = indicador(g, t1, 10, g.rubro);
        const qint64 t2 = tema(g, g.rubro, "2024-03-05");
        const qint64 b = indicador(g, t2, 10, g.rubro);
        esperar(Api::guardarCalificacionIndicador(a, ana, 8, "2024-03-05"));
        esperar(Api::guardarCalificacionIndicador(b, ana, 10, "2024-03-05"));
        // 8 of 10 (80 %) and 10 of 10 (100 %) average to 90.
        QCOMPARE(notaDe(g, ana)["nota"].toDouble(), 90.0);

        // A new indicator counts at once for every student of the group.
        const qint64 c = indicador(g, t2, 10, g.rubro);
        // Creating c alone recalculates the grade: (80 + 100 + 0) / 3 = 60. Luis, who has no
        // scores, gets no row.
        QCOMPARE(notaDe(g, ana)["nota"].toDouble(), 60.0);
        QVERIFY(notaDe(g, luis).isEmpty());

        esperar(Api::eliminarIndicador(c));
        QCOMPARE(notaDe(g, ana)["nota"].toDouble(), 90.0);

        // Removing a topic removes its indicators from the grade; the scores stay.
        esperar(Api::eliminarTemaEvaluacion(t2));
        // Deleting topic t2 deactivates b (activo 0) instead of erasing it. Only a remains: 80 % /
        // 1 = 80. Both score rows survive.
        QCOMPARE(notaDe(g, ana)["nota"].toDouble(), 80.0);
        QCOMPARE(notaDe(g, ana)["observacion"].toString(), QString("Calculado automáticamente desde 1 indicadores"));
        QCOMPARE(sql("SELECT count(*) AS n FROM calificacion_indicador").first()["n"].toInt(), 2);
        QCOMPARE(sql("SELECT activo FROM indicador WHERE id = ?", {b}).first()["activo"].toInt(), 0);

        // With no scored indicator left, neither is the grade (not a 0).
        esperar(Api::eliminarIndicador(a));
        // Once no scored active indicator is left, the grade row is removed, so the grade is
        // absent rather than 0.
        QVERIFY(notaDe(g, ana).isEmpty());
        QVERIFY(notaDe(g, luis).isEmpty());
    }

    // An edited indicator keeps its id, topic and scores; the grades of its
    // old and its new part follow at once, and a score above a lowered
    // maximum counts as the maximum.
    void actualizarIndicador()
    {
        const Grupo g = crearGrupo();
        const qint64 ana = matricular(g, "Ana", "Rojas");
        const qint64 t = tema(g, g.rubro);
        const qint64 a = indicador(g, t, 10, g.rubro);
        const qint64 b = indicador(g, t, 5, g.rubro);
        esperar(Api::guardarCalificacionIndicador(a, ana, 8, "2024-03-05"));
        // 8 of 10 is 80 %, over two indicators gives 40.
        QCOMPARE(notaDe(g, ana)["nota"].toDouble(), 40.0);

        // The edit shares its start and end date, which the date check accepts.
        esperar(Api::actualizarIndicador(a, g.periodo, g.rubro, "Lee en voz alta", 5, "2024-03-04", "2024-03-04"));
        const Fila fila = esperar(Api::obtenerIndicadorPorId(a));
        QCOMPARE(fila["nombre"].toString(), QString("Lee en voz alta"));
        QCOMPARE(fila["puntaje_maximo"].toInt(), 5);
        QCOMPARE(fila["fecha_fin"].toString(), QString("2024-03-04"));
        QCOMPARE(fila["tema_id"].toLongLong(), t);
        QCOMPARE(fila["grupo_id"].toLongLong(), g.grupo);
        QCOMPARE(fila["activo"].toInt(), 1);
        QCOMPARE(notaDe(g, ana)["nota"].toDouble(), 50.0); // 8 of 5 counts 100 %, over two indicators
        esperar(Api::guardarCalificacionIndicador(b, ana, 5, "2024-03-05"));
        QCOMPARE(notaDe(g, ana)["nota"].toDouble(), 100.0);

        // Out of the part: the part's grade no longer counts it.
        esperar(Api::actualizarIndicador(a, g.periodo, std::nullopt, "Lee en voz alta", 5, "2024-03-04", "2024-03-04"));
        // Passing no rubro stores a null rubro_id. The part's grade then counts only b, 100 over
        // 1, and its observation drops to one indicator.
        QVERIFY(esperar(Api::obtenerIndicadorPorId(a))["rubro_id"].isNull());
        QCOMPARE(notaDe(g, ana)["nota"].toDouble(), 100.0);
        QCOMPARE(notaDe(g, ana)["observacion"].toString(), QString("Calculado automáticamente desde 1 indicadores"));
        // ...and back in it.
        esperar(Api::actualizarIndicador(a, g.periodo, g.rubro, "Lee", 10, "2024-03-04", "2024-03-08"));
        // Back in the part with maximum 10: a is 80 %, b is 100 %, so the average is 90.
        QCOMPARE(notaDe(g, ana)["nota"].toDouble(), 90.0);

        // None of the edits added or removed score rows; the two saved earlier remain.
        QCOMPARE(sql("SELECT count(*) AS n FROM calificacion_indicador").first()["n"].toInt(), 2);
    }

    // A student without a counted score has no daily-work grade: a new topic
    // removes a grade row left for such a student instead of writing a 0,
    // and touches no other part, period or student.
    void sinCalificacionNoHayNota()
    {
        const Grupo g = crearGrupo();
        const qint64 ana = matricular(g, "Ana", "Rojas");
        const qint64 luis = matricular(g, "Luis", "Soto");
        const qint64 a = indicador(g, tema(g, g.rubro), 10, g.rubro);
        esperar(Api::guardarCalificacionIndicador(a, ana, 8, "2024-03-05"));
        const qint64 matriculaLuis =
            sql("SELECT id FROM grupo_estudiante WHERE estudiante_id = ?", {luis}).first()["id"].toLongLong();
        // The exam part's id is not kept by crearGrupo, so it is looked up by its observaciones.
        const qint64 examenes = sql("SELECT id FROM rubro WHERE observaciones = 'Examenes'").first()["id"].toLongLong();
        // Grades of Luis written elsewhere (grade entry writes back every part).
        esperar(Api::guardarEvaluacion(matriculaLuis, g.periodo, g.rubro, 0, QString()));
        esperar(Api::guardarEvaluacion(matriculaLuis, g.periodo, examenes, 75, QString()));
        esperar(Api::guardarEvaluacion(matriculaLuis, g.periodo + 1, g.rubro, 40, QString()));

        const qint64 t = tema(g, g.rubro, "2024-03-05");
        indicador(g, t, 10, g.rubro);
        // The recalculation triggered by the new indicator deletes Luis's 0 instead of rewriting
        // it, while Ana's 80 % over two indicators becomes 40.
        QVERIFY(notaDe(g, luis).isEmpty());
        QCOMPARE(notaDe(g, ana)["nota"].toDouble(), 40.0);
        // Ordered by row id, only the exam 75 and the other period's 40 remain, so the deletion
        // touched only this period's daily-work row.
        QCOMPARE(sql("SELECT group_concat(nota) AS n FROM (SELECT nota FROM evaluacion"
                     " WHERE grupo_estudiante_id = ? ORDER BY id)",
                     {matriculaLuis})
                     .first()["n"]
                     .toString(),
                 QString("75,40"));
    }

    // Finite grades are clamped to 0..100. An infinite or NaN grade is rejected, expressed as a
    // null expected value.
    void notaGuardadaSeAcota_data()
    {
        QTest::addColumn<double>("nota");
        QTest::addColumn<QVariant>("guardada");
        QTest::newRow("dentro") << 85.5 << QVariant(85.5);
        QTest::newRow("sobre 100") << 150.0 << QVariant(100.0);
        QTest::newRow("bajo 0") << -5.0 << QVariant(0.0);
        QTest::newRow("infinita") << qInf() << QVariant();
        QTest::newRow("no es número") << qQNaN() << QVariant();
    }
    void notaGuardadaSeAcota()
    {
        QFETCH(double, nota);
        QFETCH(QVariant, guardada);
        const Grupo g = crearGrupo();
        matricular(g, "Ana", "Rojas");
        const qint64 m = sql("SELECT id FROM grupo_estudiante").first()["id"].toLongLong();
        // When a rejection is caught, the row must be one that expects rejection; when the save
        // goes through, the row must expect a stored value.
        const auto guardar = [&](double n) {
            try {
                esperar(Api::guardarEvaluacion(m, g.periodo, g.rubro, n, "a mano"));
            } catch (const ErrorPrograma &e) {
                QCOMPARE(e.mensaje(), QString("La nota no es un número válido"));
                QVERIFY(guardada.isNull());
                return;
            }
            QVERIFY(!guardada.isNull());
        };
        // Inserted, then updated over an earlier grade: both within 0..100.
        guardar(nota);
        // quote() renders the stored value as text. Empty output means no row was written, which
        // the comparison turns into a null QVariant.
        const QString enArchivo = Prueba::shell("SELECT quote(nota) FROM evaluacion");
        QCOMPARE(enArchivo.isEmpty() ? QVariant() : QVariant(enArchivo.toDouble()), guardada);
        // A 50 is written first so the second save runs as an update. A rejected update must leave
        // the 50 in place, and an accepted one must be clamped the same way an insert is.
        esperar(Api::guardarEvaluacion(m, g.periodo, g.rubro, 50, "a mano"));
        guardar(nota);
        QCOMPARE(sql("SELECT nota FROM evaluacion").first()["nota"].toDouble(),
                 guardada.isNull() ? 50.0 : guardada.toDouble());
    }

    // The four indicators of the part share its value: 20 / 4 = 5, 18 / 4 = 4.5, and 24 / 4 = 6.
    // The final mark is the achievement percentage times that share, rounded to a whole number.
    // For example, 60 % of 4.5 is 2.7, which becomes 3; 100 % of 4.5 is 4.5, which becomes 5. The
    // case 5 of 6 is 83.33 % of 6, which comes out exactly 5.
    void celdaDeLaMatriz_data()
    {
        QTest::addColumn<double>("valorParte");
        QTest::addColumn<bool>("conParte");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<int>("nota");
        QTest::addColumn<QVariant>("logro");
        QTest::addColumn<QVariant>("notaFinal");
        QTest::newRow("parte de 5") << 20.0 << true << 5 << 3 << QVariant(60.0) << QVariant(3.0);
        QTest::newRow("parte de 4.5 se redondea arriba") << 18.0 << true << 5 << 3 << QVariant(60.0) << QVariant(3.0);
        QTest::newRow("exacto pese al ruido binario") << 24.0 << true << 6 << 5 << QVariant(500.0 / 6) << QVariant(5.0);
        QTest::newRow("parte de 4.5, logro completo") << 18.0 << true << 4 << 4 << QVariant(100.0) << QVariant(5.0);
        QTest::newRow("nota sobre el máximo cuenta el máximo")
            << 20.0 << true << 5 << 8 << QVariant(100.0) << QVariant(5.0);
        // With maximum 0 both the percentage and the final mark are null. Without a part, the
        // percentage is still given but the final mark is null.
        QTest::newRow("máximo cero") << 20.0 << true << 0 << 2 << QVariant() << QVariant();
        QTest::newRow("sin parte") << 20.0 << false << 5 << 3 << QVariant(60.0) << QVariant();
    }
    void celdaDeLaMatriz()
    {
        QFETCH(double, valorParte);
        QFETCH(bool, conParte);
        QFETCH(int, maximo);
        QFETCH(int, nota);
        QFETCH(QVariant, logro);
        QFETCH(QVariant, notaFinal);
        const Grupo g = crearGrupo(valorParte);
        const std::optional<qint64> parte = conParte ? std::optional<qint64>(g.rubro) : std::nullopt;
        const qint64 luis = matricular(g, "Luis", "Soto");
        const qint64 ana = matricular(g, "Ana", "Rojas");
        // When the row has no part, the topic and the measured indicator are both outside the
        // part, while the three extra indicators stay in it.
        const qint64 t = tema(g, parte);
        // Scores are saved within the maximum, which may be lowered afterwards.
        const qint64 medido = indicador(g, t, qMax(maximo, nota), parte);
        for (int i = 0; i < 3; ++i)
            indicador(g, t, 10, g.rubro);
        esperar(Api::guardarCalificacionIndicador(medido, ana, 1, "2024-03-05"));
        // The score from the later day is the one the cell must show, with its own row id and
        // date; the first score, 1 on 2024-03-05, must not.
        const qint64 ultima = esperar(Api::guardarCalificacionIndicador(medido, ana, nota, "2024-03-06"));
        ejecutar("UPDATE indicador SET puntaje_maximo = ? WHERE id = ?", {maximo, medido});

        const Api::MatrizCotidiano m = esperar(Api::obtenerMatrizCotidiano(g.grupo, g.periodo));
        QCOMPARE(m.size(), 2);
        // Ana was enrolled after Luis, so her being first shows the ordering is by surname, not by
        // id.
        QCOMPARE(m[0].first, ana); // by surname
        QCOMPARE(m[1].first, luis);
        QCOMPARE(m[0].second.value(0)["apellido1"].toString(), QString("Rojas"));
        // Key 0 holds the student's own data, and each of the four indicators has its own key,
        // giving five entries.
        QCOMPARE(m[0].second.size(), 5);
        const Fila celda = m[0].second.value(medido);
        QCOMPARE(celda["calificacion_id"].toLongLong(), ultima);
        QCOMPARE(celda["nota"].toInt(), nota);
        QCOMPARE(celda["fecha_evaluacion"].toString(), QString("2024-03-06"));
        QCOMPARE(celda["porcentaje_logro"].isNull(), logro.isNull());
        if (!logro.isNull())
            QVERIFY(qAbs(celda["porcentaje_logro"].toDouble() - logro.toDouble()) < 1e-9);
        QCOMPARE(celda["nota_final"], notaFinal);

        // A student without a score still gets a cell for every indicator, carrying its maximum
        // and null for every score column.
        const Fila vacia = m[1].second.value(medido);
        QCOMPARE(vacia["puntaje_maximo"].toInt(), maximo);
        for (const char *clave :
             {"calificacion_id", "nota", "porcentaje_logro", "nota_final", "fecha_evaluacion", "observaciones"}) {
            QVERIFY2(vacia.contains(clave), clave);
            QVERIFY2(vacia[clave].isNull(), clave);
        }
    }

    // Topics start 03-01 and 03-06 inside the part and 03-07 outside it. One of the three
    // indicators of the newer topic is deleted, so that topic lists two.
    void temasConSusIndicadores()
    {
        const Grupo g = crearGrupo();
        const qint64 viejo = tema(g, g.rubro, "2024-03-01");
        const qint64 nuevo = tema(g, g.rubro, "2024-03-06");
        tema(g, std::nullopt, "2024-03-07");
        const qint64 a = indicador(g, nuevo, 5, g.rubro);
        const qint64 b = indicador(g, nuevo, 4, g.rubro);
        esperar(Api::eliminarIndicador(indicador(g, nuevo, 3, g.rubro)));

        const Filas deLaParte = esperar(Api::obtenerTemasEvaluacion(g.grupo, g.periodo, g.rubro));
        QCOMPARE(deLaParte.size(), 2);
        // Topics come back latest start first, and the indicators within a topic in creation
        // order.
        QCOMPARE(deLaParte[0]["id"].toLongLong(), nuevo);
        QCOMPARE(deLaParte[1]["id"].toLongLong(), viejo);
        const QVariantList indicadores = deLaParte[0]["indicadores"].toList();
        QCOMPARE(deLaParte[0]["num_indicadores"].toInt(), 2);
        QCOMPARE(indicadores.size(), 2);
        QCOMPARE(indicadores[0].toMap()["id"].toLongLong(), a);
        QCOMPARE(indicadores[1].toMap()["id"].toLongLong(), b);
        // Without a rubro filter, the topic outside the part is listed too.
        QCOMPARE(esperar(Api::obtenerTemasEvaluacion(g.grupo, g.periodo)).size(), 3);

        esperar(Api::eliminarTemaEvaluacion(nuevo));
        QCOMPARE(esperar(Api::obtenerTemasEvaluacion(g.grupo, g.periodo)).size(), 2);
        // Deleting the topic deactivates its indicators, so none are left by period. The older
        // topic never had any.
        QVERIFY(esperar(Api::obtenerIndicadoresPorPeriodo(g.grupo, g.periodo)).isEmpty());
        QCOMPARE(esperar(Api::obtenerIndicadorPorId(a))["activo"].toInt(), 0);
    }

    void reparaciones()
    {
        const Grupo g = crearGrupo();
        // Three indicators: one with no part, one with rubro 0, and one pointing at rubro 4242,
        // which this group does not have.
        const qint64 t = tema(g, std::nullopt);
        const qint64 sinParte = indicador(g, t, 5, std::nullopt);
        const qint64 conCero = indicador(g, t, 5, 0);
        const qint64 otraParte = indicador(g, t, 5, 4242);
        // All three were created with the period, so there is nothing to assign.
        QCOMPARE(esperar(Api::asignarPeriodoAIndicadores(g.grupo)), 0);

        // The daily-work rubro is renamed so that buscarYAsignarRubroCotidiano finds it in the
        // group's rubric.
        ejecutar("UPDATE rubro SET observaciones = 'Trabajo Cotidiano' WHERE id = ?", {g.rubro});
        // The search returns the rubro and fills it into indicators with a null or 0 rubro. The
        // one pointing at 4242 keeps its value, and a second assignment finds nothing left to
        // change.
        QCOMPARE(esperar(Api::buscarYAsignarRubroCotidiano(g.grupo)), std::optional<qint64>(g.rubro));
        QCOMPARE(esperar(Api::obtenerIndicadorPorId(sinParte))["rubro_id"].toLongLong(), g.rubro);
        QCOMPARE(esperar(Api::obtenerIndicadorPorId(conCero))["rubro_id"].toLongLong(), g.rubro);
        QCOMPARE(esperar(Api::obtenerIndicadorPorId(otraParte))["rubro_id"].toLongLong(), 4242);
        QCOMPARE(esperar(Api::asignarRubroCotidianoAIndicadores(g.grupo, g.rubro)), 0);

        // Rows carry the rubro's observaciones and value joined in. The row pointing at a missing
        // rubro gets null there.
        const Filas conParte = esperar(Api::obtenerIndicadoresPorPeriodo(g.grupo, g.periodo));
        QCOMPARE(conParte.size(), 3);
        QCOMPARE(conParte[0]["rubro_observaciones"].toString(), QString("Trabajo Cotidiano"));
        QCOMPARE(conParte[0]["rubro_valor"].toDouble(), 20.0);
        QVERIFY(conParte[2]["rubro_valor"].isNull());

        // A group without a rubric, and a group id that does not exist, both yield no rubro.
        ejecutar("UPDATE grupo SET rubrica_id = NULL WHERE id = ?", {g.grupo});
        QCOMPARE(esperar(Api::buscarYAsignarRubroCotidiano(g.grupo)), std::nullopt);
        QCOMPARE(esperar(Api::buscarYAsignarRubroCotidiano(9999)), std::nullopt);
    }

    // A score whose grade cannot be written is not kept either, even when the
    // save runs inside a larger job that goes on.
    void guardarEsTodoONada()
    {
        const Grupo g = crearGrupo();
        const qint64 ana = matricular(g, "Ana", "Rojas");
        const qint64 a = indicador(g, tema(g, g.rubro), 5, g.rubro);
        // The trigger makes every insert into evaluacion fail, so the grade update that follows a
        // score save cannot complete.
        ejecutar("CREATE TRIGGER sin_notas BEFORE INSERT ON evaluacion BEGIN SELECT RAISE(ABORT, 'bloqueado'); END");
        // The job catches the ErrorSqlite and returns normally, so the surrounding work carries
        // on. The score insert must still be undone, leaving zero score rows.
        const bool fallo = esperar(BaseDatos::trabajo([=](Conexion &c) {
            try {
                Api::guardarCalificacionIndicador(c, a, ana, 3, "2024-03-05");
            } catch (const ErrorSqlite &) {
                return true;
            }
            return false;
        }));
        QVERIFY(fallo);
        QCOMPARE(sql("SELECT count(*) AS n FROM calificacion_indicador").first()["n"].toInt(), 0);
    }
};

PRUEBA_GUILESS_MAIN(TestApiCotidiano)
#include "test_api_cotidiano.moc"
