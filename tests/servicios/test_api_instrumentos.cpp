// Instruments, their scores and the part grade that follows them: the two
// grade formulas, the savers, and the grades of a group after an instrument
// is created, changed or removed.

#include "comun/entorno.h"
#include "servicios/api.h"

#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {
// The three points-based families, driven alike.
enum Familia { Tareas, Fases, Entregas };
} // namespace
// Registering Familia as a Qt metatype lets it be a QTest data column and be read back with QFETCH
// in the family-driven tests.
Q_DECLARE_METATYPE(Familia)

class TestApiInstrumentos : public QObject {
    Q_OBJECT

    qint64 _periodo = 0, _otroPeriodo = 0;
    // The two parts of rubrica 1 made in init: _rubroExamen weighs 30 and is graded from exams,
    // and _rubroPuntos weighs 20 and is graded from points-based instruments.
    qint64 _rubroExamen = 0, _rubroPuntos = 0;
    // _ge1 and _ge2 are the two enrolments in _grupo. _geOtroGrupo is enrolled in a second group,
    // so its grades must stay unchanged when _grupo's grades are recomputed.
    qint64 _grupo = 0, _ge1 = 0, _ge2 = 0, _geOtroGrupo = 0;

    // Creates a student and enrols it in the group. It returns the grupo_estudiante id, which is
    // the key every grade is stored under.
    qint64 matricular(qint64 grupo, const QString &nombre)
    {
        const qint64 est = insertar("estudiante", {{"nombre", nombre}, {"apellido1", "Prueba"}});
        return insertar("grupo_estudiante", {{"grupo_id", grupo}, {"estudiante_id", est}});
    }
    // Adds a part to rubrica 1 with the given weight. The name goes into observaciones only to
    // tell the parts apart.
    qint64 rubro(double valor, const QString &nombre)
    {
        return insertar("rubro", {{"rubrica_id", 1}, {"valor", valor}, {"observaciones", nombre}});
    }
    qint64 nuevoGrupo()
    {
        return insertar("grupo", {{"periodo_lectivo_id", 1},
                                  {"docente_id", 1},
                                  {"centro_educativo_id", 1},
                                  {"materia_id", 1},
                                  {"seccion_id", 1},
                                  {"rubrica_id", 1}});
    }
    // The stored grade of an enrolment for a part in the main period (null when none).
    static QVariant nota(qint64 ge, qint64 rubroId, qint64 periodo)
    {
        // Filtering on enrolment, part and period picks the single grade a sync writes. When
        // several rows match, only the first one is returned.
        const Filas f = sql("SELECT nota FROM evaluacion WHERE grupo_estudiante_id = ? AND rubro_id = ?"
                            " AND periodo_id = ?",
                            {ge, rubroId, periodo});
        return f.isEmpty() ? QVariant() : f.first().value("nota");
    }
    // Shorthand for the main period. Only notasSiguenALosExamenes reads _otroPeriodo, to check it
    // was left alone.
    QVariant nota(qint64 ge, qint64 rubroId) const { return nota(ge, rubroId, _periodo); }

    // An exam inserted as a plain row, so that nothing is recomputed yet.
    qint64 examen(double porcentaje, double puntos)
    {
        // Goes straight to the table instead of through Api::crearExamenGrupo. That path is the
        // one that recomputes the whole group, so the tests can set up scores before any grade
        // exists.
        return insertar("examen_grupo", {{"grupo_id", _grupo},
                                         {"rubro_base_id", _rubroExamen},
                                         {"periodo_id", _periodo},
                                         {"nombre", "E"},
                                         {"porcentaje", porcentaje},
                                         {"puntos", puntos}});
    }
    static QString tabla(Familia f)
    {
        // Each family keeps its instruments in its own table. tabla and tablaNotas must map the
        // same enum value to matching tables.
        return f == Tareas ? "tarea_grupo" : f == Fases ? "proyecto_fase" : "portafolio_entrega";
    }
    static QString tablaNotas(Familia f)
    {
        return f == Tareas ? "evaluacion_tarea" : f == Fases ? "evaluacion_proyecto" : "evaluacion_portafolio";
    }
    // Inserts a points-based instrument directly, like examen. puntos is a QVariant so a test can
    // store a null maximum.
    qint64 instrumento(Familia f, const QVariant &puntos)
    {
        Fila v{{"grupo_id", _grupo},
               {"rubro_base_id", _rubroPuntos},
               {"periodo_id", _periodo},
               {"nombre", "I"},
               {"puntos", puntos}};
        // Only homework rows carry a porcentaje column. Phases and deliveries are inserted without
        // one.
        if (f == Tareas)
            v.insert("porcentaje", 20);
        return insertar(tabla(f), v);
    }
    qint64 crear(Familia f, double puntos)
    {
        // Going through the Api create calls makes every enrolment's grade follow the new
        // instrument. notasSiguenALosInstrumentos relies on this: creating a second 50-point
        // instrument halves a 40/50 grade to 40.
        switch (f) {
        case Tareas: return esperar(Api::crearTareaGrupo(_grupo, _rubroPuntos, _periodo, "T", 20, puntos));
        case Fases: return esperar(Api::crearFaseProyecto(_grupo, _rubroPuntos, _periodo, "F", QString(), 1, puntos));
        case Entregas:
            return esperar(Api::crearEntregaPortafolio(_grupo, _rubroPuntos, _periodo, "P", QString(), 1, puntos));
        }
        return 0;
    }
    // Keeps the name and, for homework, the porcentaje of 20, so only the maximum changes between
    // calls.
    static void actualizar(Familia f, qint64 id, double puntos)
    {
        switch (f) {
        case Tareas: esperar(Api::actualizarTareaGrupo(id, "T", 20, puntos)); break;
        case Fases: esperar(Api::actualizarFaseProyecto(id, "F", QString(), puntos)); break;
        case Entregas: esperar(Api::actualizarEntregaPortafolio(id, "P", QString(), puntos)); break;
        }
    }
    static void eliminar(Familia f, qint64 id)
    {
        switch (f) {
        case Tareas: esperar(Api::eliminarTareaGrupo(id)); break;
        case Fases: esperar(Api::eliminarFaseProyecto(id)); break;
        case Entregas: esperar(Api::eliminarEntregaPortafolio(id)); break;
        }
    }
    // A null score together with a non-blank obs keeps the row with only a remark. A null score
    // with a blank obs deletes the row, as notaYObservacion shows.
    static void guardar(Familia f, qint64 id, qint64 ge, std::optional<double> n, const QString &obs = QString())
    {
        switch (f) {
        case Tareas: esperar(Api::guardarEvaluacionTarea(id, ge, n, obs)); break;
        case Fases: esperar(Api::guardarEvaluacionProyecto(id, ge, n, obs)); break;
        case Entregas: esperar(Api::guardarEvaluacionPortafolio(id, ge, n, obs)); break;
        }
    }
    // A rubroId of 0 means the default points part. This lets parteAusenteOSinPeso sync parts that
    // have no weight or do not exist.
    void sincronizar(Familia f, qint64 ge, qint64 rubroId = 0)
    {
        const qint64 r = rubroId ? rubroId : _rubroPuntos;
        switch (f) {
        case Tareas: esperar(Api::sincronizarNotaRubroBaseTarea(ge, _grupo, _periodo, r)); break;
        case Fases: esperar(Api::sincronizarNotaProyecto(ge, _grupo, _periodo, r)); break;
        case Entregas: esperar(Api::sincronizarNotaPortafolio(ge, _grupo, _periodo, r)); break;
        }
    }
    // Returns the saved rows of one instrument, keyed by enrolment id, each with its nota and
    // observacion columns.
    static QMap<qint64, Fila> notasDe(Familia f, qint64 id)
    {
        switch (f) {
        case Tareas: return esperar(Api::obtenerDirovTarea(id));
        case Fases: return esperar(Api::obtenerDirovFase(id));
        case Entregas: return esperar(Api::obtenerDirovEntregaPortafolio(id));
        }
        return {};
    }
    // A shared data table so that each family-driven test runs once for tareas, fases and
    // entregas.
    static void porFamilia()
    {
        QTest::addColumn<Familia>("familia");
        QTest::newRow("tareas") << Tareas;
        QTest::newRow("fases") << Fases;
        QTest::newRow("entregas") << Entregas;
    }

private slots:
    // Runs once before the first test, while init runs before each one.
    void initTestCase() { usarDirectorioTemporal(); }
    void init()
    {
        // A new database for every test, so ids and grades never leak between test functions.
        nuevaBase();
        const qint64 lectivo = insertar("periodo_lectivo", {{"nombre", "Año lectivo 2025"},
                                                            {"anno", 2025},
                                                            {"fecha_inicio", "2025-02-01"},
                                                            {"fecha_fin", "2025-12-15"}});
        _periodo = insertar("periodo", {{"periodo_lectivo_id", lectivo},
                                        {"nombre", "I"},
                                        {"numero", 1},
                                        {"fecha_inicio", "2025-02-01"},
                                        {"fecha_fin", "2025-05-31"}});
        // A second period in the same school year. Lists and grades in it must stay separate from
        // _periodo.
        _otroPeriodo = insertar("periodo", {{"periodo_lectivo_id", lectivo},
                                            {"nombre", "II"},
                                            {"numero", 2},
                                            {"fecha_inicio", "2025-06-01"},
                                            {"fecha_fin", "2025-09-30"}});
        // This is the first rubrica inserted, which is the one rubro() and nuevoGrupo() point to
        // with id 1.
        insertar("rubrica", {{"nombre", "Esquema"}});
        _rubroExamen = rubro(30, "Examenes");
        _rubroPuntos = rubro(20, "Tareas");
        _grupo = nuevoGrupo();
        _ge1 = matricular(_grupo, "Ana");
        _ge2 = matricular(_grupo, "Luis");
        // Eva's group gets no instruments. Her grades only show whether recomputing _grupo reaches
        // outside it.
        _geOtroGrupo = matricular(nuevoGrupo(), "Eva");
    }

    // Each case: the part's weight and the exams as "porcentaje/puntos/nota"
    // ("-" for no score).
    void notaExamen_data()
    {
        // The expected grades follow sum(nota/puntos*porcentaje) / valor * 100, rounded up and
        // capped at 100. For "dos examenes": 80/100*20 + 25/50*10 = 21, and 21/30*100 = 70. For
        // the second row, 16/30*100 = 53.33, which goes up to 54.
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("examenes");
        QTest::addColumn<double>("esperada");
        QTest::newRow("dos examenes") << 30.0 << "20/100/80 10/50/25" << 70.0;
        QTest::newRow("sin la segunda nota: 53.33 sube a 54") << 30.0 << "20/100/80 10/50/-" << 54.0;
        QTest::newRow("11 de 20 con todo el peso es 55, no 56") << 20.0 << "20/20/11" << 55.0;
        QTest::newRow("sin notas da 0") << 30.0 << "20/100/- 10/50/-" << 0.0;
        // 100/100*20 = 20 against a weight of 10 gives 200, which is capped at 100.
        QTest::newRow("porcentajes de mas: tope 100") << 10.0 << "20/100/100" << 100.0;
        // The exam with maximum 0 is skipped, so only 50/100*20 = 10 counts. 10/30*100 = 33.33,
        // which rounds up to 34.
        QTest::newRow("maximo 0 no suma") << 30.0 << "10/0/5 20/100/50" << 34.0;
    }
    void notaExamen()
    {
        QFETCH(double, valor);
        QFETCH(QString, examenes);
        QFETCH(double, esperada);
        ejecutar("UPDATE rubro SET valor = ? WHERE id = ?", {valor, _rubroExamen});
        // Each spec is "porcentaje/puntos/nota", and the exams are separated by single spaces.
        for (const QString &e : examenes.split(' ')) {
            const QStringList p = e.split('/');
            // A score is saved within its maximum; the maximum may be lowered
            // afterwards, which leaves the score above it.
            const qint64 id = examen(p[0].toDouble(), 1000);
            if (p[2] != "-")
                esperar(Api::guardarEvaluacionExamen(id, _ge1, p[2].toDouble()));
            ejecutar("UPDATE examen_grupo SET puntos = ? WHERE id = ?", {p[1].toDouble(), id});
        }
        // Only _ge1's grade is recomputed here, because the exams were inserted as rows that
        // trigger nothing.
        esperar(Api::sincronizarNotaRubroBase(_ge1, _grupo, _periodo, _rubroExamen));
        QCOMPARE(nota(_ge1, _rubroExamen).toDouble(), esperada);
        // _ge2 has no score and was never synced, so no evaluacion row exists for it.
        QVERIFY(nota(_ge2, _rubroExamen).isNull());
    }

    // Each case: instruments as "puntos/nota" ("-" for none; "null" puntos).
    void notaPorPuntos_data()
    {
        QTest::addColumn<Familia>("familia");
        QTest::addColumn<QString>("instrumentos");
        QTest::addColumn<QVariant>("esperada");
        // The expected grades follow scored points over the sum of maximums, times 100, capped at
        // 100. An unscored instrument still adds its maximum: "15 de 50" is 15/(20+30) = 30. A
        // null maximum counts as 100, and a maximum of 0 is skipped.
        const QList<std::tuple<const char *, QString, QVariant>> casos{
            {"15 de 50", "20/15 30/-", 30.0},
            {"80 de 200", "100/50 100/30", 40.0},
            {"sin maximo cuenta 100", "null/50", 50.0},
            {"maximo 0 no suma", "0/5 50/25", 50.0},
            {"solo maximos 0: no escribe", "0/5", QVariant()},
            {"puntos de mas: tope 100", "10/15", 100.0},
        };
        // Every case runs for every family, and the row name is prefixed with the family's table
        // name.
        for (Familia f : {Tareas, Fases, Entregas})
            for (const auto &[nombre, instrumentos, esperada] : casos)
                QTest::addRow("%s: %s", qPrintable(tabla(f)), nombre) << f << instrumentos << esperada;
    }
    void notaPorPuntos()
    {
        QFETCH(Familia, familia);
        QFETCH(QString, instrumentos);
        QFETCH(QVariant, esperada);
        for (const QString &i : instrumentos.split(' ')) {
            const QStringList p = i.split('/');
            // Saved within a maximum that is lowered afterwards, as above.
            const qint64 id = instrumento(familia, 1000);
            if (p[1] != "-")
                guardar(familia, id, _ge1, p[1].toDouble());
            ejecutar("UPDATE " + tabla(familia) + " SET puntos = ? WHERE id = ?",
                     {p[0] == "null" ? QVariant() : QVariant(p[0].toDouble()), id});
        }
        sincronizar(familia, _ge1);
        const QVariant n = nota(_ge1, _rubroPuntos);
        // Checking nullness first keeps the "no grade written" case apart from a grade of 0.
        QCOMPARE(n.isNull(), esperada.isNull());
        if (!esperada.isNull())
            QCOMPARE(n.toDouble(), esperada.toDouble());
    }

    // Homework and exams need the part with a weight above 0; phases and
    // deliveries do not read it.
    void parteAusenteOSinPeso_data() { porFamilia(); }
    void parteAusenteOSinPeso()
    {
        QFETCH(Familia, familia);
        // sinPeso exists but weighs 0. The id 999 is used as a part that was never inserted.
        const qint64 sinPeso = rubro(0, "Sin peso");
        const qint64 ausente = 999;
        for (qint64 r : {sinPeso, ausente}) {
            Fila v{{"grupo_id", _grupo}, {"rubro_base_id", r}, {"periodo_id", _periodo}, {"nombre", "I"}, {"puntos", 10}};
            // Homework gets porcentaje 0 here, and the test expects it to yield no grade at all.
            // Phases and deliveries still give 5/10 = 50.
            if (familia == Tareas)
                v.insert("porcentaje", 0);
            guardar(familia, insertar(tabla(familia), v), _ge1, 5.0);
            sincronizar(familia, _ge1, r);
            if (familia == Tareas)
                QVERIFY(nota(_ge1, r).isNull());
            else
                QCOMPARE(nota(_ge1, r).toDouble(), 50.0);
        }
        // An exam on the missing part, with no puntos given. Syncing it must leave _ge2 without a
        // grade.
        ejecutar("INSERT INTO examen_grupo (grupo_id, rubro_base_id, periodo_id, nombre, porcentaje)"
                 " VALUES (?, ?, ?, 'E', 10)",
                 {_grupo, ausente, _periodo});
        esperar(Api::sincronizarNotaRubroBase(_ge2, _grupo, _periodo, ausente));
        QVERIFY(nota(_ge2, ausente).isNull());
    }

    // The first grade inserts the row with no remark; later ones change only
    // `nota`, of every row of that enrolment, part and period.
    void escrituraDeLaNota()
    {
        // 40/100*30 = 12, and 12/30*100 = 40. This first sync inserts the row with observacion
        // left null.
        const qint64 id = examen(30, 100);
        esperar(Api::guardarEvaluacionExamen(id, _ge1, 40));
        esperar(Api::sincronizarNotaRubroBase(_ge1, _grupo, _periodo, _rubroExamen));
        QCOMPARE(
            sql("SELECT observacion FROM evaluacion WHERE grupo_estudiante_id = ?", {_ge1}).first().value("observacion"),
            QVariant());
        // Two hand-made rows for the same enrolment, part and period, each with a remark. The sync
        // must overwrite both notas and neither remark.
        for (int i = 0; i < 2; ++i)
            insertar("evaluacion", {{"grupo_estudiante_id", _ge2},
                                    {"periodo_id", _periodo},
                                    {"rubro_id", _rubroExamen},
                                    {"nota", 1},
                                    {"observacion", "a mano"}});
        esperar(Api::guardarEvaluacionExamen(id, _ge2, 90));
        esperar(Api::sincronizarNotaRubroBase(_ge2, _grupo, _periodo, _rubroExamen));
        const Filas filas = sql("SELECT nota, observacion FROM evaluacion WHERE grupo_estudiante_id = ?", {_ge2});
        QCOMPARE(filas.size(), 2);
        for (const Fila &f : filas) {
            // 90/100*30 = 27, and 27/30*100 = 90.
            QCOMPARE(f.value("nota").toDouble(), 90.0);
            QCOMPARE(f.value("observacion").toString(), QString("a mano"));
        }
    }

    void guardarYBorrarNotaDeExamen()
    {
        const qint64 id = examen(30, 100);
        // Clearing a score that was never saved must neither fail nor leave a row.
        esperar(Api::guardarEvaluacionExamen(id, _ge1, std::nullopt)); // nothing to delete
        QVERIFY(esperar(Api::obtenerDirovExamen(id)).isEmpty());
        esperar(Api::guardarEvaluacionExamen(id, _ge1, 60));
        // A second save for the same enrolment replaces the score instead of adding another entry.
        esperar(Api::guardarEvaluacionExamen(id, _ge1, 72.5));
        esperar(Api::guardarEvaluacionExamen(id, _ge2, 10));
        QMap<qint64, QVariant> notas = esperar(Api::obtenerDirovExamen(id));
        QCOMPARE(notas.value(_ge1).toDouble(), 72.5);
        QCOMPARE(notas.value(_ge2).toDouble(), 10.0);
        // Clearing _ge1 deletes only its entry. _ge2's score must stay.
        esperar(Api::guardarEvaluacionExamen(id, _ge1, std::nullopt));
        notas = esperar(Api::obtenerDirovExamen(id));
        QVERIFY(!notas.contains(_ge1));
        QVERIFY(notas.contains(_ge2));
        // Clearing the last score: the grade falls to 0, it is not left behind.
        esperar(Api::sincronizarNotaRubroBase(_ge1, _grupo, _periodo, _rubroExamen));
        // The exam still exists, so the grade is recomputed as 0/30 instead of being removed or
        // keeping its old value.
        QCOMPARE(nota(_ge1, _rubroExamen).toDouble(), 0.0);
    }

    // A row is kept while it has a score or a non-blank observation.
    void notaYObservacion_data() { porFamilia(); }
    void notaYObservacion()
    {
        QFETCH(Familia, familia);
        // Two instruments with maximums 20 and 30. One gets only a remark and the other gets a
        // score of 15.
        const qint64 conObservacion = instrumento(familia, 20);
        const qint64 puntuada = instrumento(familia, 30);
        guardar(familia, conObservacion, _ge1, std::nullopt, "No entregó");
        guardar(familia, puntuada, _ge1, 15.0);
        const Fila entrada = notasDe(familia, conObservacion).value(_ge1);
        QVERIFY(entrada.value("nota").isNull());
        QCOMPARE(entrada.value("observacion").toString(), QString("No entregó"));
        // A score saved without a remark stores observacion as null.
        QVERIFY(notasDe(familia, puntuada).value(_ge1).value("observacion").isNull());
        // The observation-only instrument counts its maximum and nothing scored.
        sincronizar(familia, _ge1);
        // 15 scored out of 20 + 30 = 50 gives 30. The remark-only instrument adds its 20 to the
        // total.
        QCOMPARE(nota(_ge1, _rubroPuntos).toDouble(), 30.0);

        guardar(familia, puntuada, _ge1, std::nullopt, "Tarde"); // keeps the row, clears the points
        QVERIFY(notasDe(familia, puntuada).value(_ge1).value("nota").isNull());
        // A remark made only of spaces counts as blank, so this clears the remark-only row.
        guardar(familia, conObservacion, _ge1, std::nullopt, "   ");
        guardar(familia, puntuada, _ge1, std::nullopt, QString());
        // Both rows are gone once neither has a score nor a non-blank remark.
        QCOMPARE(sql(QString("SELECT count(*) AS n FROM %1").arg(tablaNotas(familia))).first().value("n").toInt(), 0);
        // Clearing an enrolment with no row must not fail.
        guardar(familia, puntuada, _ge2, std::nullopt, QString()); // nothing to delete
    }

    void listasSoloActivasYOrdenadas()
    {
        // Phases are created out of order, with orden 2 and 1, one in the other period and one
        // with orden 0 that is then removed.
        const qint64 f2 = esperar(
            Api::crearFaseProyecto(_grupo, _rubroPuntos, _periodo, "Dos", "2025-03-01T10:00:00", 2, 50));
        const qint64 f1b = esperar(Api::crearFaseProyecto(_grupo, _rubroPuntos, _periodo, "Uno b", QString(), 1, 50));
        const qint64 f1a = esperar(Api::crearFaseProyecto(_grupo, _rubroPuntos, _otroPeriodo, "Otro", QString(), 1, 50));
        const qint64 borrada = esperar(Api::crearFaseProyecto(_grupo, _rubroPuntos, _periodo, "X", QString(), 0, 50));
        esperar(Api::eliminarFaseProyecto(borrada));
        // The list holds only active phases of the given period and part, sorted by orden, so "Uno
        // b" comes before "Dos".
        const Filas fases = esperar(Api::obtenerFasesProyecto(_grupo, _periodo, _rubroPuntos));
        QCOMPARE(fases.size(), 2);
        QCOMPARE(fases[0].value("id").toLongLong(), f1b);
        QCOMPARE(fases[1].value("id").toLongLong(), f2);
        QCOMPARE(fases[1].value("fecha_entrega").toString(), QString("2025-03-01T10:00:00"));
        QVERIFY(fases[0].value("fecha_entrega").isNull());
        QCOMPARE(esperar(Api::obtenerFasesProyecto(_grupo, _otroPeriodo, _rubroPuntos)).first().value("id").toLongLong(),
                 f1a);
        // An empty date on update stores a null fecha_entrega, and orden keeps its value of 2.
        esperar(Api::actualizarFaseProyecto(f2, "Dos bis", QString(), 80));
        const Fila cambiada = sql("SELECT * FROM proyecto_fase WHERE id = ?", {f2}).first();
        QCOMPARE(cambiada.value("nombre").toString(), QString("Dos bis"));
        QVERIFY(cambiada.value("fecha_entrega").isNull());
        QCOMPARE(cambiada.value("orden").toInt(), 2);
        QCOMPARE(cambiada.value("puntos").toDouble(), 80.0);

        // Exams are listed and updated the same way: name, porcentaje and maximum all change.
        const qint64 e = esperar(Api::crearExamenGrupo(_grupo, _rubroExamen, _periodo, "Parcial", 20, 50));
        esperar(Api::actualizarExamenGrupo(e, "Parcial I", 25, 40));
        const Filas examenes = esperar(Api::obtenerExamenesGrupo(_grupo, _periodo, _rubroExamen));
        QCOMPARE(examenes.size(), 1);
        QCOMPARE(examenes[0].value("nombre").toString(), QString("Parcial I"));
        QCOMPARE(examenes[0].value("porcentaje").toDouble(), 25.0);
        QCOMPARE(examenes[0].value("puntos").toDouble(), 40.0);
    }

    // The whole group's exam grades follow each change of an exam; other
    // parts, periods and groups are left alone.
    void notasSiguenALosExamenes()
    {
        // Grades in another group and another period that the exam changes below must not touch.
        insertar(
            "evaluacion",
            {{"grupo_estudiante_id", _geOtroGrupo}, {"periodo_id", _periodo}, {"rubro_id", _rubroExamen}, {"nota", 77}});
        insertar("evaluacion",
                 {{"grupo_estudiante_id", _ge1}, {"periodo_id", _otroPeriodo}, {"rubro_id", _rubroExamen}, {"nota", 66}});
        const qint64 a = esperar(Api::crearExamenGrupo(_grupo, _rubroExamen, _periodo, "A", 20, 100));
        // Creating an exam through the Api writes a grade of 0 to every enrolment in the group,
        // even with nothing scored.
        for (qint64 ge : {_ge1, _ge2}) { // a new exam gives every student a grade
            QVERIFY(!nota(ge, _rubroExamen).isNull());
            QCOMPARE(nota(ge, _rubroExamen).toDouble(), 0.0);
        }
        for (qint64 ge : {_ge1, _ge2}) {
            esperar(Api::guardarEvaluacionExamen(a, ge, 80));
            esperar(Api::sincronizarNotaRubroBase(ge, _grupo, _periodo, _rubroExamen));
        }
        // 80/100*20 = 16, and 16/30*100 = 53.33, which rounds up to 54.
        QCOMPARE(nota(_ge1, _rubroExamen).toDouble(), 54.0);

        const qint64 b = esperar(Api::crearExamenGrupo(_grupo, _rubroExamen, _periodo, "B", 10, 50));
        // A new exam with no score adds 0 to the sum, so the grade stays 54.
        QCOMPARE(nota(_ge1, _rubroExamen).toDouble(), 54.0);
        esperar(Api::guardarEvaluacionExamen(b, _ge1, 25));
        esperar(Api::sincronizarNotaRubroBase(_ge1, _grupo, _periodo, _rubroExamen));
        // 16 + 25/50*10 = 21, and 21/30*100 = 70.
        QCOMPARE(nota(_ge1, _rubroExamen).toDouble(), 70.0);

        // With a maximum of 25 the same 25 points give 16 + 10 = 26, and 26/30*100 = 86.67, which
        // rounds up to 87. _ge2 has no score on B and stays at 54.
        esperar(Api::actualizarExamenGrupo(b, "B", 10, 25)); // 25 of 25 now
        QCOMPARE(nota(_ge1, _rubroExamen).toDouble(), 87.0);
        QCOMPARE(nota(_ge2, _rubroExamen).toDouble(), 54.0);

        esperar(Api::eliminarExamenGrupo(b));
        // Removing an exam also removes its scores.
        QVERIFY(esperar(Api::obtenerDirovExamen(b)).isEmpty());
        QCOMPARE(nota(_ge1, _rubroExamen), nota(_ge2, _rubroExamen)); // same scores, same grade
        QCOMPARE(nota(_ge1, _rubroExamen).toDouble(), 54.0);

        esperar(Api::eliminarExamenGrupo(a));
        // With no exam left in the part, the grades are removed rather than set to 0.
        QVERIFY(nota(_ge1, _rubroExamen).isNull());
        QVERIFY(nota(_ge2, _rubroExamen).isNull());
        QCOMPARE(nota(_geOtroGrupo, _rubroExamen).toDouble(), 77.0);
        QCOMPARE(nota(_ge1, _rubroExamen, _otroPeriodo).toDouble(), 66.0);
    }

    void notasSiguenALosInstrumentos_data() { porFamilia(); }
    void notasSiguenALosInstrumentos()
    {
        QFETCH(Familia, familia);
        // A grade in the exam part, which changing points instruments must leave at 88.
        insertar("evaluacion",
                 {{"grupo_estudiante_id", _ge1}, {"periodo_id", _periodo}, {"rubro_id", _rubroExamen}, {"nota", 88}});
        const qint64 primero = crear(familia, 50);
        for (qint64 ge : {_ge1, _ge2}) {
            guardar(familia, primero, ge, 40.0);
            sincronizar(familia, ge);
        }
        // 40 of 50 gives 80.
        QCOMPARE(nota(_ge1, _rubroPuntos).toDouble(), 80.0);
        const qint64 segundo = crear(familia, 50);
        // The new instrument adds 50 to the total, so 40/100 gives 40 for both students.
        QCOMPARE(nota(_ge1, _rubroPuntos).toDouble(), 40.0);
        QCOMPARE(nota(_ge2, _rubroPuntos).toDouble(), 40.0);
        actualizar(familia, segundo, 150);
        // The maximum of 50 + 150 = 200 gives 40/200 = 20.
        QCOMPARE(nota(_ge2, _rubroPuntos).toDouble(), 20.0);
        eliminar(familia, primero);
        // Only the unscored 150-point instrument is left, so 0/150 gives 0.
        QCOMPARE(nota(_ge1, _rubroPuntos).toDouble(), 0.0);
        eliminar(familia, segundo);
        QVERIFY(nota(_ge1, _rubroPuntos).isNull());
        QVERIFY(nota(_ge2, _rubroPuntos).isNull());
        QCOMPARE(nota(_ge1, _rubroExamen).toDouble(), 88.0);
    }

    // Recomputing a part takes whichever family has instruments there.
    void recalcularRubroGrupoBuscaLaFamilia()
    {
        const qint64 fase = instrumento(Fases, 10);
        guardar(Fases, fase, _ge2, 7.0);
        // Recomputes every enrolment of the group. _ge1 has no score on the 10-point phase and
        // gets 0, while _ge2 gets 7/10 = 70.
        esperar(Api::recalcularRubroGrupo(_grupo, _rubroPuntos, _periodo));
        QCOMPARE(nota(_ge1, _rubroPuntos).toDouble(), 0.0);
        QCOMPARE(nota(_ge2, _rubroPuntos).toDouble(), 70.0);
    }

    // Removing an instrument and its scores is all or nothing.
    void eliminarEsUnaSolaTransaccion()
    {
        const qint64 id = examen(30, 100);
        esperar(Api::guardarEvaluacionExamen(id, _ge1, 50));
        // The removal goes through an update of activo on examen_grupo. This trigger makes that
        // update abort.
        ejecutar("CREATE TRIGGER sin_bajas BEFORE UPDATE OF activo ON examen_grupo"
                 " BEGIN SELECT RAISE(ABORT, 'baja rechazada'); END");
        // The abort surfaces as an ErrorSqlite exception from the removal call.
        QVERIFY_THROWS_EXCEPTION(ErrorSqlite, esperar(Api::eliminarExamenGrupo(id)));
        // The score deleted alongside the exam is still there, so the whole removal was rolled
        // back.
        QCOMPARE(esperar(Api::obtenerDirovExamen(id)).value(_ge1).toDouble(), 50.0);
    }
};

PRUEBA_GUILESS_MAIN(TestApiInstrumentos)
#include "test_api_instrumentos.moc"
