// Grading schemes and their weighted parts as the scheme editor, the main
// screen and group statistics use them.

#include "comun/entorno.h"
#include "servicios/api.h"

#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// Collects one key from each row, in row order, so ids or values can be compared as ordered lists.
// A missing key gives an invalid QVariant.
QVariantList columna(const Filas &filas, const char *clave)
{
    QVariantList v;
    for (const Fila &f : filas)
        v << f.value(clave);
    return v;
}

// Prepends "SELECT count(*) AS n FROM " to the table and filter. For example, contar("evaluacion
// WHERE rubro_id = ?", {id}). count(*) with no GROUP BY always returns one row, so first() has a
// row to read.
qint64 contar(const QString &consulta, const QVariantList &args = {})
{
    return sql(QStringLiteral("SELECT count(*) AS n FROM ") + consulta, args).first().value("n").toLongLong();
}

// Inserts a group on the given scheme. activo = 0 gives a group that obtenerGruposPorRubrica must
// leave out.
qint64 grupo(qint64 rubricaId, int activo = 1)
{
    return insertar("grupo", {{"periodo_lectivo_id", 1},
                              {"docente_id", 1},
                              {"centro_educativo_id", 1},
                              {"materia_id", 1},
                              {"seccion_id", 1},
                              {"rubrica_id", rubricaId},
                              {"activo", activo}});
}

} // namespace

class TestApiRubricas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    // A new database per test, so ids start again and the first test can see an empty scheme list.
    void init() { nuevaBase(); }

    // Active schemes come back sorted by name; inactive ones are hidden both from the list and
    // from hayRubricas.
    void esquemasActivosPorNombre()
    {
        QCOMPARE(esperar(Api::hayRubricas()), false);
        QCOMPARE(esperar(Api::obtenerRubricas()), Filas());

        const qint64 b = esperar(Api::crearRubrica("Primaria"));
        const qint64 minuscula = esperar(Api::crearRubrica("diversificada"));
        const qint64 a = esperar(Api::crearRubrica("Diversificada"));
        insertar("rubrica", {{"nombre", "Apagada"}, {"activo", 0}});

        const Filas lista = esperar(Api::obtenerRubricas());
        // Created as b, minuscula, a, but listed a, b, minuscula. "Diversificada" comes before
        // "Primaria", which comes before "diversificada", so uppercase names sort before lowercase
        // ones. The inactive "Apagada" is absent.
        QCOMPARE(columna(lista, "id"), (QVariantList{a, b, minuscula}));
        // The whole row shape is checked: portafolio_modo starts as NULL and
        // proyecto_deshabilitado as 0.
        QCOMPARE(lista.first(), (Fila{{"id", a},
                                      {"nombre", "Diversificada"},
                                      {"activo", 1},
                                      {"portafolio_modo", QVariant()},
                                      {"proyecto_deshabilitado", 0}}));
        QCOMPARE(esperar(Api::hayRubricas()), true);

        esperar(Api::actualizarNombreComponente(b, "Primaria 2025"));
        QCOMPARE(sql("SELECT nombre FROM rubrica WHERE id = ?", {b}).first().value("nombre").toString(),
                 QString("Primaria 2025"));

        // Once every scheme is inactive, hayRubricas turns false even though rows remain.
        ejecutar("UPDATE rubrica SET activo = 0");
        QCOMPARE(esperar(Api::hayRubricas()), false);
    }

    // Parts are listed in id order, only the active ones and only the given scheme's.
    void partesDelEsquema()
    {
        const qint64 r = esperar(Api::crearRubrica("Secundaria"));
        const qint64 otra = esperar(Api::crearRubrica("Otra"));
        QCOMPARE(esperar(Api::obtenerRubros(r)), Filas());

        const qint64 tareas = esperar(Api::crearRubro(r, 30, "Tareas"));
        const qint64 examenes = esperar(Api::crearRubro(r, 62.5, "Examenes"));
        esperar(Api::crearRubro(otra, 100, "Cotidiano"));
        insertar("rubro", {{"rubrica_id", r}, {"valor", 10}, {"observaciones", "Proyecto"}, {"activo", 0}});
        // The weights are stored as given: the editor refuses a total past 100 before calling.
        const qint64 exceso = esperar(Api::crearRubro(r, 40, "Asistencia"));

        const Filas partes = esperar(Api::obtenerRubros(r));
        QCOMPARE(columna(partes, "id"), (QVariantList{tareas, examenes, exceso}));
        QCOMPARE(columna(partes, "valor"), (QVariantList{30, 62.5, 40}));
        QCOMPARE(partes.first(),
                 (Fila{{"id", tareas}, {"rubrica_id", r}, {"valor", 30}, {"activo", 1}, {"observaciones", "Tareas"}}));

        esperar(Api::actualizarSubcomponente(tareas, 20.25, QString("Tareas")));
        // Called without an observation; the expected rows show NULL, the same as passing an empty
        // QString for exceso.
        esperar(Api::actualizarSubcomponente(examenes, 50));
        esperar(Api::actualizarSubcomponente(exceso, 5, QString()));
        QCOMPARE(sql("SELECT valor, observaciones FROM rubro WHERE rubrica_id = ? AND activo = 1 ORDER BY id", {r}),
                 (Filas{{{"valor", 20.25}, {"observaciones", "Tareas"}},
                        {{"valor", 50}, {"observaciones", QVariant()}},
                        {{"valor", 5}, {"observaciones", QVariant()}}}));

        // The deleted part disappears from obtenerRubros.
        esperar(Api::eliminarRubro(exceso));
        QCOMPARE(columna(esperar(Api::obtenerRubros(r)), "id"), (QVariantList{tareas, examenes}));
    }

    void eliminarComponenteConSusPartes()
    {
        const qint64 r = esperar(Api::crearRubrica("Vieja"));
        const qint64 otra = esperar(Api::crearRubrica("Nueva"));
        for (const char *n : {"Tareas", "Examenes"})
            esperar(Api::crearRubro(r, 50, n));
        const qint64 parteAjena = esperar(Api::crearRubro(otra, 100, "Tareas"));
        const qint64 g = grupo(r);
        // A grade that points to rubro 1, which is one of r's parts. The last check shows it
        // outlives the scheme's deletion.
        insertar("evaluacion", {{"grupo_estudiante_id", 1}, {"periodo_id", 1}, {"rubro_id", 1}, {"nota", 90}});

        // All or nothing: a failure of the scheme's deletion keeps its parts.
        ejecutar("CREATE TRIGGER candado BEFORE DELETE ON rubrica BEGIN SELECT RAISE(ABORT, 'candado'); END");
        // The trigger makes deleting the scheme row fail. Both parts are still listed afterwards,
        // so the parts were not removed before the failed step.
        QVERIFY_THROWS_EXCEPTION(ErrorSqlite, esperar(Api::eliminarComponente(r)));
        QCOMPARE(esperar(Api::obtenerRubros(r)).size(), 2);
        ejecutar("DROP TRIGGER candado");

        // With the trigger dropped, deletion removes r and its parts but not "Nueva" or its part.
        esperar(Api::eliminarComponente(r));
        QCOMPARE(columna(esperar(Api::obtenerRubricas()), "id"), (QVariantList{otra}));
        QCOMPARE(esperar(Api::obtenerRubros(r)), Filas());
        QCOMPARE(columna(esperar(Api::obtenerRubros(otra)), "id"), (QVariantList{parteAjena}));
        // The group still holds the deleted scheme's id, and the grade row stays too.
        QCOMPARE(sql("SELECT rubrica_id FROM grupo WHERE id = ?", {g}).first().value("rubrica_id").toLongLong(), r);
        QCOMPARE(contar("evaluacion"), 1);
    }

    // The project switch is set per scheme and per group, each independently; the portfolio mode
    // is set per scheme.
    void interruptoresDeProyectoYPortafolio()
    {
        const qint64 r = esperar(Api::crearRubrica("A"));
        const qint64 otra = esperar(Api::crearRubrica("B"));
        const qint64 g1 = grupo(r), g2 = grupo(r);
        // An inactive group on r, which must be missing from the list.
        grupo(r, 0);
        const qint64 ajeno = grupo(otra);

        QList<qint64> ids;
        for (const Fila &f : esperar(Api::obtenerGruposPorRubrica(r)))
            ids << f.value("id").toLongLong();
        // Sorted before comparing because the test does not rely on the order of the result.
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, (QList<qint64>{g1, g2}));
        // The group rows also carry nota_minima.
        QVERIFY(esperar(Api::obtenerGruposPorRubrica(r)).first().contains("nota_minima"));

        auto proyecto = [](const char *tabla, qint64 id) {
            return sql(QStringLiteral("SELECT proyecto_deshabilitado AS p FROM %1 WHERE id = ?").arg(tabla), {id})
                .first()
                .value("p")
                .toInt();
        };
        // Disabling the scheme does not disable its groups: g2 stays at 0, and only the explicitly
        // disabled g1 becomes 1.
        esperar(Api::deshabilitarProyectoRubrica(r));
        esperar(Api::deshabilitarProyectoGrupo(g1));
        QCOMPARE(proyecto("rubrica", r), 1);
        QCOMPARE(proyecto("rubrica", otra), 0);
        QCOMPARE(proyecto("grupo", g1), 1);
        QCOMPARE(proyecto("grupo", g2), 0);
        QCOMPARE(proyecto("grupo", ajeno), 0);
        esperar(Api::habilitarProyectoRubrica(r));
        esperar(Api::habilitarProyectoGrupo(g1));
        QCOMPARE(proyecto("rubrica", r), 0);
        QCOMPARE(proyecto("grupo", g1), 0);

        // Only r gets "evidencias"; the other scheme stays NULL.
        esperar(Api::guardarModoPortafolioRubrica(r));
        QCOMPARE(columna(sql("SELECT portafolio_modo FROM rubrica ORDER BY id"), "portafolio_modo"),
                 (QVariantList{"evidencias", QVariant()}));
    }

    // One group's grades for one period, joined with each part's weight and each student's names.
    void notasDelGrupoEnElPeriodo()
    {
        const qint64 r = esperar(Api::crearRubrica("A"));
        const qint64 tareas = esperar(Api::crearRubro(r, 40, "Tareas"));
        const qint64 examenes = esperar(Api::crearRubro(r, 60, "Examenes"));
        const qint64 g = grupo(r), otroGrupo = grupo(r);
        // Creates a student and enrols them, returning the grupo_estudiante id that the grades
        // use.
        auto matricula = [&](qint64 grupoId, const char *nombre, const char *apellido1, const QVariant &apellido2,
                             int activo = 1) {
            const qint64 e = insertar(
                "estudiante",
                {{"nombre", nombre}, {"apellido1", apellido1}, {"apellido2", apellido2}, {"activo", activo}});
            return insertar("grupo_estudiante", {{"grupo_id", grupoId}, {"estudiante_id", e}});
        };
        const qint64 vargas = matricula(g, "Ana", "Mora", "Vargas");
        const qint64 sinSegundo = matricula(g, "Beto", "Mora", QVariant());
        const qint64 inactivo = matricula(g, "Ciro", "Arias", QVariant(), 0);
        const qint64 ajeno = matricula(otroGrupo, "Dina", "Arias", QVariant());
        auto nota = [](qint64 ge, qint64 periodo, qint64 rubro, double n) {
            return insertar("evaluacion", {{"grupo_estudiante_id", ge},
                                           {"periodo_id", periodo},
                                           {"rubro_id", rubro},
                                           {"nota", n},
                                           {"observacion", "ok"}});
        };
        // Seven grades; only the first four rows below belong to g in period 1 with an existing
        // part.
        nota(vargas, 1, tareas, 80);
        const qint64 examenVargas = nota(vargas, 1, examenes, 72.5);
        nota(sinSegundo, 1, examenes, 90);
        nota(inactivo, 1, tareas, 50);
        nota(ajeno, 1, tareas, 100);  // another group
        nota(vargas, 2, tareas, 10);  // another period
        nota(sinSegundo, 1, 999, 70); // a part that no longer exists

        const Filas filas = esperar(Api::obtenerEvaluacionesGrupoPeriodo(g, 1));
        // The inactive student is included. Arias comes before Mora, and Beto Mora, who has no
        // second surname, comes before Ana Mora Vargas, so the order follows the surnames with a
        // missing one first. Vargas's two grades both appear.
        QCOMPARE(columna(filas, "grupo_estudiante_id"), (QVariantList{inactivo, sinSegundo, vargas, vargas}));
        // Finds Vargas's exam grade, whose row must carry the part's weight 60 and observation as
        // well as the student's names.
        const Fila completa = *std::find_if(filas.begin(), filas.end(),
                                            [&](const Fila &f) { return f.value("id").toLongLong() == examenVargas; });
        QCOMPARE(
            completa,
            (Fila{{"id", examenVargas},
                  {"grupo_estudiante_id", vargas},
                  {"periodo_id", 1},
                  {"rubro_id", examenes},
                  {"nota", 72.5},
                  {"observacion", "ok"},
                  {"valor", 60},
                  {"rubro_observaciones", "Examenes"},
                  {"estudiante_id",
                   sql("SELECT estudiante_id FROM grupo_estudiante WHERE id = ?", {vargas}).first().value("estudiante_id")},
                  {"nombre", "Ana"},
                  {"apellido1", "Mora"},
                  {"apellido2", "Vargas"}}));

        // A deleted part's grades drop out; the student's other grades stay.
        esperar(Api::eliminarRubro(tareas));
        // After the Tareas part is deleted, only the two exam grades are listed.
        QCOMPARE(columna(esperar(Api::obtenerEvaluacionesGrupoPeriodo(g, 1)), "rubro_id"),
                 (QVariantList{examenes, examenes}));
        // The rows stay in the table: Vargas period 1, Ciro, Dina and Vargas period 2 still point
        // at tareas, giving 4.
        QCOMPARE(contar("evaluacion WHERE rubro_id = ?", {tareas}), 4);
    }
};

PRUEBA_GUILESS_MAIN(TestApiRubricas)
#include "test_api_rubricas.moc"
