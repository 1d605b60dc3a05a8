// Groups, catalogs, students and weekly schedules as the main screen, the
// group wizard, the student list and the schedule dialog see them.

#include "comun/entorno.h"
#include "servicios/api.h"
#include "servicios/errores.h"

#include <QtTest>
#include <limits>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// Looks up an id by exact name. The name must exist, because .first() is called without a check;
// callers use seeded catalog names such as "7° Secundaria" and "Español".
qint64 idDe(const QString &tabla, const QString &nombre)
{
    return sql(QStringLiteral("SELECT id FROM %1 WHERE nombre = ?").arg(tabla), {nombre}).first().value("id").toLongLong();
}

// The caller passes a table plus an optional WHERE clause, for example contar("grupo WHERE id =
// ?", {id}), and the count is read from column n.
qint64 contar(const QString &consulta, const QVariantList &args = {})
{
    return sql(QStringLiteral("SELECT count(*) AS n FROM ") + consulta, args).first().value("n").toLongLong();
}

// Only the cedula varies, so distinct cedulas give distinct teachers with the same name.
qint64 docente(const QString &cedula)
{
    return insertar("docente", {{"cedula", cedula}, {"nombre", "Ana"}, {"apellido1", "Mora"}, {"password", "x"}});
}

// A school year running from Feb 1 to Dec 15 of `anno`; lectivo(2024, 0) gives a switched-off
// year.
qint64 lectivo(int anno, int activo = 1)
{
    return insertar("periodo_lectivo", {{"nombre", QString("Año lectivo %1").arg(anno)},
                                        {"anno", anno},
                                        {"fecha_inicio", QString("%1-02-01").arg(anno)},
                                        {"fecha_fin", QString("%1-12-15").arg(anno)},
                                        {"activo", activo}});
}

// A section under the seeded level "7° Secundaria"; group results show it as "7°
// Secundaria-<nombre>".
qint64 seccion7(const QString &nombre)
{
    return insertar("seccion", {{"nivel_id", idDe("nivel", "7° Secundaria")}, {"nombre", nombre}});
}

// A group; `extra` overrides or adds columns.
qint64 grupo(qint64 docenteId, qint64 lectivoId, const QString &materia, qint64 seccionId, const Fila &extra = {})
{
    // The school "Liceo de Atenas" is reused if it already exists, so every group a test creates
    // shares one school row.
    const Filas hay = sql("SELECT id FROM centro_educativo WHERE nombre = 'Liceo de Atenas'");
    const qint64 centro = hay.isEmpty() ? insertar("centro_educativo", {{"nombre", "Liceo de Atenas"}})
                                        : hay.first().value("id").toLongLong();
    Fila g{{"docente_id", docenteId},
           {"periodo_lectivo_id", lectivoId},
           {"centro_educativo_id", centro},
           {"materia_id", idDe("materia", materia)},
           {"seccion_id", seccionId}};
    g.insert(extra);
    return insertar("grupo", g);
}

// Builds a scheme with one part per entry, each worth 20. An entry starting with '-' is stored
// without the dash and with activo 0. `modo` goes into portafolio_modo and is null by default.
qint64 rubricaCon(const QStringList &partes, const QVariant &modo = QVariant())
{
    const qint64 r = insertar("rubrica", {{"nombre", "Esquema"}, {"portafolio_modo", modo}});
    for (const QString &p : partes) {
        const bool inactiva = p.startsWith('-');
        insertar(
            "rubro",
            {{"rubrica_id", r}, {"valor", 20}, {"observaciones", inactiva ? p.mid(1) : p}, {"activo", inactiva ? 0 : 1}});
    }
    return r;
}

// Collects one column across the rows in their order.
QVariantList columna(const Filas &filas, const char *clave)
{
    QVariantList v;
    for (const Fila &f : filas)
        v << f.value(clave);
    return v;
}

// Unwraps the "grupos" list of obtenerGruposDocente into rows.
Filas gruposDe(qint64 docenteId)
{
    const Fila r = esperar(Api::obtenerGruposDocente(docenteId));
    // QVERIFY returns from the function it sits in, so it is wrapped in a void lambda to use it
    // inside this non-void helper.
    [&] { QVERIFY(r.value("exito").toBool()); }();
    Filas g;
    for (const QVariant &v : r.value("grupos").toList())
        g << v.toMap();
    return g;
}

// A schedule block as the schedule API expects it; the length defaults to one lesson.
Fila bloque(int dia, const QString &hora, double duracion = 1)
{
    return {{"dia_semana", dia}, {"hora_inicio", hora}, {"duracion_lecciones", duracion}};
}

} // namespace

class TestApiGrupos : public QObject {
    Q_OBJECT
private slots:
    // One temporary directory serves every test in the class.
    void initTestCase() { usarDirectorioTemporal(); }
    // Each test starts on a fresh database with the seeded catalogs.
    void init() { nuevaBase(); }

    void gruposDelDocenteEnOrdenYSoloLosVisibles()
    {
        const qint64 d = docente("1");
        // With no groups, the call still succeeds, with an empty list.
        QCOMPARE(esperar(Api::obtenerGruposDocente(d)), (Fila{{"exito", true}, {"grupos", QVariantList()}}));

        const qint64 y2025 = lectivo(2025), y2026 = lectivo(2026), apagado = lectivo(2024, 0);
        const qint64 s = seccion7("1");
        const qint64 quimica = grupo(d, y2025, "Química", s);
        const qint64 ciencias = grupo(d, y2025, "Ciencias", s);
        const qint64 nuevo = grupo(d, y2026, "Música", s);
        grupo(d, apagado, "Física", s);                     // switched-off school year
        grupo(d, y2026, "Física", s, {{"activo", 0}});      // switched-off group
        grupo(docente("2"), y2026, "Inglés", s);            // another teacher
        // Adding 100 to a fresh section id points at a section that does not exist, so this group
        // must be left out.
        grupo(d, y2026, "Inglés", seccion7("2") + 100);     // its section is missing
        ejecutar("UPDATE centro_educativo SET activo = 0"); // a switched-off school hides nothing

        // The 2026 group comes before both 2025 groups, and Ciencias comes before Química even
        // though Química was created first; the switched-off school does not hide its groups.
        QCOMPARE(columna(gruposDe(d), "id"), (QVariantList{nuevo, ciencias, quimica}));
    }

    void registroDelGrupo()
    {
        const qint64 d = docente("1");
        // A scheme without parts, used only for its id and name.
        const qint64 r = insertar("rubrica", {{"nombre", "Secundaria 2025"}});
        const qint64 g = grupo(d, lectivo(2025), "Matemáticas", seccion7("3"),
                               {{"rubrica_id", r}, {"nota_minima", QVariant()}, {"proyecto_deshabilitado", 1}});
        const qint64 activo = insertar("estudiante", {{"nombre", "Luis"}, {"apellido1", "Soto"}});
        const qint64 inactivo = insertar("estudiante", {{"nombre", "Eva"}, {"apellido1", "Rojas"}, {"activo", 0}});
        insertar("grupo_estudiante", {{"grupo_id", g}, {"estudiante_id", activo}});
        insertar("grupo_estudiante", {{"grupo_id", g}, {"estudiante_id", inactivo}});

        Fila f = gruposDe(d).value(0);
        QCOMPARE(f.value("id").toLongLong(), g);
        QCOMPARE(f.value("rubrica_id").toLongLong(), r);
        QCOMPARE(f.value("rubrica_nombre").toString(), QString("Secundaria 2025"));
        QCOMPARE(f.value("periodo_lectivo_nombre").toString(), QString("Año lectivo 2025"));
        QCOMPARE(f.value("periodo_lectivo_anno").toInt(), 2025);
        QCOMPARE(f.value("centro_educativo").toString(), QString("Liceo de Atenas"));
        QCOMPARE(f.value("materia").toString(), QString("Matemáticas"));
        QCOMPARE(f.value("seccion").toString(), QString("7° Secundaria-3"));
        // Both enrolments are counted, including the one of the inactive student.
        QCOMPARE(f.value("total_estudiantes").toInt(), 2);
        // A NULL nota_minima is reported as 70.0.
        QCOMPARE(f.value("nota_minima"), QVariant(70.0));
        QCOMPARE(f.value("proyecto_deshabilitado"), QVariant(true));
        QCOMPARE(f.value("portafolio_deshabilitado"), QVariant(false));

        // Empty names are reported as the placeholders "Sin centro" and "Sin materia".
        ejecutar("UPDATE centro_educativo SET nombre = ''");
        ejecutar("UPDATE materia SET nombre = '' WHERE nombre = 'Matemáticas'");
        f = gruposDe(d).value(0);
        QCOMPARE(f.value("centro_educativo").toString(), QString("Sin centro"));
        QCOMPARE(f.value("materia").toString(), QString("Sin materia"));
    }

    // Part names are matched by word, ignoring case and accents. "EXÁMENES" and "Examen parcial"
    // both give exams, and "Trabajo Cotidiano" gives cotidiano. The portfolio flag is set by
    // portafolio_modo "evidencias" or by a part named "Portafolio", as the last row shows with
    // modo "otro".
    void banderasDeLasPartes_data()
    {
        QTest::addColumn<bool>("conRubrica");
        QTest::addColumn<QStringList>("partes"); // "-Nombre": a switched-off part
        QTest::addColumn<QVariant>("modo");
        QTest::addColumn<QString>("esperadas"); // t(areas) e(xámenes) p(royecto) c(otidiano) f = portafolio

        QTest::newRow("sin esquema") << false << QStringList() << QVariant() << "";
        QTest::newRow("tareas, exámenes, cotidiano")
            << true << QStringList{"Tareas", "Examenes", "Cotidiano"} << QVariant() << "tec";
        QTest::newRow("con portafolio de evidencias")
            << true << QStringList{"Tareas", "Examenes", "Cotidiano"} << QVariant("evidencias") << "tecf";
        QTest::newRow("mayúsculas acentuadas")
            << true << QStringList{"EXÁMENES", "Trabajo Cotidiano"} << QVariant() << "ec";
        QTest::newRow("examen en singular") << true << QStringList{"Examen parcial"} << QVariant() << "e";
        QTest::newRow("parte apagada no cuenta") << true << QStringList{"-Proyecto", "-Tareas"} << QVariant() << "";
        QTest::newRow("proyecto y portafolio")
            << true << QStringList{"Proyecto", "Portafolio"} << QVariant("otro") << "pf";
    }
    void banderasDeLasPartes()
    {
        QFETCH(bool, conRubrica);
        QFETCH(QStringList, partes);
        QFETCH(QVariant, modo);
        QFETCH(QString, esperadas);

        const qint64 d = docente("1");
        Fila extra{{"proyecto_deshabilitado", 1}, {"portafolio_deshabilitado", 1}}; // they change no flag
        // Without a scheme the group has no rubrica_id, so every flag must come out false.
        if (conRubrica)
            extra.insert("rubrica_id", rubricaCon(partes, modo));
        grupo(d, lectivo(2025), "Español", seccion7("1"), extra);

        const Fila g = gruposDe(d).value(0);
        QCOMPARE(g.value("tiene_tareas").toBool(), esperadas.contains('t'));
        QCOMPARE(g.value("tiene_examenes").toBool(), esperadas.contains('e'));
        QCOMPARE(g.value("tiene_proyecto").toBool(), esperadas.contains('p'));
        QCOMPARE(g.value("tiene_cotidiano").toBool(), esperadas.contains('c'));
        // Without a scheme, the key tiene_portafolio is absent, not false; the next check still
        // passes because a missing value converts to false.
        QCOMPARE(g.contains("tiene_portafolio"), conRubrica);
        QCOMPARE(g.value("tiene_portafolio").toBool(), esperadas.contains('f'));
    }

    void fallosDeLectura()
    {
        const qint64 d = docente("1");
        grupo(d, lectivo(2025), "Español", seccion7("1"), {{"rubrica_id", rubricaCon({"Tareas"})}});
        // Renaming a table that the group query reads makes that query fail on an existing group.
        ejecutar("ALTER TABLE rubro RENAME TO rubro_viejo");
        const Fila r = esperar(Api::obtenerGruposDocente(d));
        // A read failure is reported through exito, the message and an empty list, not as an
        // exception.
        QCOMPARE(r.value("exito"), QVariant(false));
        // The message is "Error al obtener grupos: " followed by SQLite's own text.
        QVERIFY(r.value("mensaje").toString().startsWith("Error al obtener grupos: no such table: rubro"));
        QCOMPARE(r.value("grupos").toList(), QVariantList());
    }

    void crearGrupoCopiaElProyectoDelEsquema()
    {
        const qint64 d = docente("1"), y = lectivo(2025), s = seccion7("1");
        const qint64 centro = esperar(Api::insertarOBuscarCentro("Liceo"));
        const qint64 materia = idDe("materia", "Español");
        // Scheme A has the project switched off and B does not; crearGrupo copies that flag into
        // each new group.
        const qint64 sinProyecto = insertar("rubrica", {{"nombre", "A"}, {"proyecto_deshabilitado", 1}});
        const qint64 conProyecto = insertar("rubrica", {{"nombre", "B"}});

        const Fila r = esperar(Api::crearGrupo(d, y, centro, materia, s, sinProyecto));
        QCOMPARE(r.value("exito"), QVariant(true));
        QCOMPARE(r.value("mensaje").toString(), QString("Grupo creado exitosamente"));
        const qint64 a = r.value("id").toLongLong();
        const qint64 b = esperar(Api::crearGrupo(d, y, centro, materia, s, conProyecto)).value("id").toLongLong();
        const qint64 c = esperar(Api::crearGrupo(d, y, centro, materia, s)).value("id").toLongLong(); // same twice is fine
        // Scheme id 999 does not exist; the group is still created, with rubrica_id 999 and the
        // project flag at 0.
        const qint64 perdido = esperar(Api::crearGrupo(d, y, centro, materia, s, 999)).value("id").toLongLong();

        const Filas filas = sql("SELECT id, rubrica_id, proyecto_deshabilitado, portafolio_deshabilitado, nota_minima,"
                                " activo FROM grupo ORDER BY id");
        QCOMPARE(columna(filas, "id"), (QVariantList{a, b, c, perdido}));
        QCOMPARE(columna(filas, "rubrica_id"), (QVariantList{sinProyecto, conProyecto, QVariant(), 999}));
        // Only the group built from scheme A has the project switched off; no scheme and the
        // missing scheme both give 0.
        QCOMPARE(columna(filas, "proyecto_deshabilitado"), (QVariantList{1, 0, 0, 0}));
        // New groups start with nota_minima 70 and activo 1, whatever scheme they use.
        QCOMPARE(columna(filas, "nota_minima"), (QVariantList{70.0, 70.0, 70.0, 70.0}));
        QCOMPARE(columna(filas, "activo"), (QVariantList{1, 1, 1, 1}));

        ejecutar("CREATE TRIGGER no_grupos BEFORE INSERT ON grupo BEGIN SELECT RAISE(ABORT, 'sin espacio'); END");
        const Fila fallo = esperar(Api::crearGrupo(d, y, centro, materia, s));
        // crearGrupo reports the failure in its result, with the trigger's text and SQLite's code,
        // and does not throw.
        QCOMPARE(fallo, (Fila{{"exito", false}, {"mensaje", "Error al crear grupo: sin espacio (code 1811)"}}));
    }

    void notaMinima()
    {
        const qint64 g = grupo(docente("1"), lectivo(2025), "Español", seccion7("1"));
        esperar(Api::actualizarNotaMinima(g, 65.5));
        // A fractional grade is stored as given.
        QCOMPARE(sql("SELECT nota_minima FROM grupo").first().value("nota_minima"), QVariant(65.5));
    }

    void eliminarGrupoBorraSoloLoSuyo()
    {
        const qint64 d = docente("1"), y = lectivo(2025);
        const qint64 periodo = insertar("periodo", {{"periodo_lectivo_id", y},
                                                    {"nombre", "I"},
                                                    {"numero", 1},
                                                    {"fecha_inicio", "2025-02-01"},
                                                    {"fecha_fin", "2025-06-30"}});
        // One part shared by both populated groups, so that deleting one group cannot remove it.
        const qint64 rubro = insertar("rubro", {{"rubrica_id", 1}, {"valor", 100}, {"observaciones", "Tareas"}});
        const qint64 est = insertar("estudiante", {{"nombre", "Luis"}, {"apellido1", "Soto"}});
        const qint64 vacio = grupo(d, y, "Música", seccion7("9"));

        // Two groups with a row in every dependent table; the student is in both.
        auto poblar = [&](const QString &materia) {
            const qint64 g = grupo(d, y, materia, seccion7("1"));
            const qint64 ge = insertar("grupo_estudiante", {{"grupo_id", g}, {"estudiante_id", est}});
            const qint64 bloque = insertar(
                "horario_periodo",
                {{"grupo_id", g}, {"dia_semana", 1}, {"hora_inicio", "07:00"}, {"duracion_lecciones", 1}});
            insertar("evaluacion",
                     {{"grupo_estudiante_id", ge}, {"periodo_id", periodo}, {"rubro_id", rubro}, {"nota", 80}});
            insertar("registro_diario", {{"grupo_estudiante_id", ge},
                                         {"periodo_id", periodo},
                                         {"horario_bloque_id", bloque},
                                         {"fecha", "2025-03-03"}});
            const Fila base{{"grupo_id", g}, {"rubro_base_id", rubro}, {"periodo_id", periodo}, {"nombre", "x"}};
            Fila conPorcentaje = base;
            conPorcentaje.insert("porcentaje", 10);
            insertar("evaluacion_tarea",
                     {{"tarea_grupo_id", insertar("tarea_grupo", conPorcentaje)}, {"grupo_estudiante_id", ge}});
            insertar("evaluacion_examen",
                     {{"examen_grupo_id", insertar("examen_grupo", conPorcentaje)}, {"grupo_estudiante_id", ge}});
            insertar("evaluacion_proyecto",
                     {{"proyecto_fase_id", insertar("proyecto_fase", base)}, {"grupo_estudiante_id", ge}});
            insertar("evaluacion_portafolio",
                     {{"portafolio_entrega_id", insertar("portafolio_entrega", base)}, {"grupo_estudiante_id", ge}});
            const qint64 evidencia = insertar(
                "portafolio_evidencia",
                {{"grupo_id", g}, {"periodo_id", periodo}, {"titulo", "x"}, {"fecha", "2025-03-03"}});
            insertar("portafolio_evidencia_detalle", {{"evidencia_id", evidencia}, {"grupo_estudiante_id", ge}});
            const Fila tiempo{{"grupo_id", g},
                              {"periodo_id", periodo},
                              {"nombre", "x"},
                              {"fecha_inicio", "2025-03-01"},
                              {"fecha_fin", "2025-03-30"}};
            Fila tema = tiempo, indicador = tiempo;
            tema.insert("puntaje_total", 10);
            indicador.insert("puntaje_maximo", 3);
            indicador.insert("activo", 0); // switched off, deleted all the same
            insertar("tema_evaluacion", tema);
            insertar("calificacion_indicador", {{"indicador_id", insertar("indicador", indicador)},
                                                {"estudiante_id", est},
                                                {"nota", 2},
                                                {"fecha_evaluacion", "2025-03-03"}});
            // rubro_registro_config needs only the group id here.
            insertar("rubro_registro_config", {{"grupo_id", g}});
            // A logbook entry linked to the group; deleting the group must detach it, not delete
            // it.
            insertar("bitacora_docente",
                     {{"docente_id", d}, {"fecha", "2025-03-03"}, {"descripcion", "x"}, {"grupo_id", g}});
            return g;
        };
        const qint64 borrado = poblar("Español");
        const qint64 queda = poblar("Ciencias");

        // Each of these tables holds exactly one row per populated group.
        const QStringList tablas{"grupo_estudiante",
                                 "evaluacion",
                                 "registro_diario",
                                 "tarea_grupo",
                                 "evaluacion_tarea",
                                 "examen_grupo",
                                 "evaluacion_examen",
                                 "proyecto_fase",
                                 "evaluacion_proyecto",
                                 "portafolio_entrega",
                                 "evaluacion_portafolio",
                                 "portafolio_evidencia",
                                 "portafolio_evidencia_detalle",
                                 "tema_evaluacion",
                                 "indicador",
                                 "calificacion_indicador",
                                 "horario_periodo",
                                 "rubro_registro_config"};
        // A failing statement undoes the whole deletion.
        ejecutar("CREATE TRIGGER candado BEFORE DELETE ON grupo BEGIN SELECT RAISE(ABORT, 'candado'); END");
        // A trigger blocks the delete of the group row itself, which runs after the dependent rows
        // are handled. Every table still holding two rows shows that the earlier deletes were
        // undone.
        QVERIFY_THROWS_EXCEPTION(ErrorSqlite, esperar(Api::eliminarGrupo(borrado)));
        for (const QString &t : tablas)
            QVERIFY2(contar(t) == 2, qPrintable(t));
        // No logbook row was detached either, so the rollback also covers that update.
        QCOMPARE(contar("bitacora_docente WHERE grupo_id IS NULL"), 0);
        ejecutar("DROP TRIGGER candado");

        // With the trigger dropped, the same call removes the group's rows.
        esperar(Api::eliminarGrupo(borrado));
        for (const QString &t : tablas)
            QVERIFY2(contar(t) == 1, qPrintable(t));
        QCOMPARE(contar("grupo WHERE id = ?", {borrado}), 0);
        QCOMPARE(contar("grupo_estudiante WHERE grupo_id = ?", {queda}), 1);
        QCOMPARE(contar("bitacora_docente"), 2);
        // Both logbook entries survive, and the deleted group's entry now has a NULL grupo_id.
        QCOMPARE(contar("bitacora_docente WHERE grupo_id IS NULL"), 1);
        // Students are shared between groups and are never deleted with a group.
        QCOMPARE(contar("estudiante"), 1);

        esperar(Api::eliminarGrupo(vacio)); // nothing depends on it
        // Only `queda` is left: both `borrado` and `vacio` are gone.
        QCOMPARE(columna(sql("SELECT id FROM grupo"), "id"), (QVariantList{queda}));
    }

    void catalogosEnOrden()
    {
        for (const char *n : {"colegio", "Zeta", "Ávila", "Alfa"})
            insertar("centro_educativo", {{"nombre", n}});
        // An inactive school must not be listed.
        insertar("centro_educativo", {{"nombre", "Beta"}, {"activo", 0}});
        const QVariantList centros = columna(esperar(Api::obtenerCentros()), "nombre");
        // The expected order puts uppercase names before lowercase and "Ávila" last, which is byte
        // order, not alphabetical order.
        QCOMPARE(centros, (QVariantList{"Alfa", "Zeta", "colegio", "Ávila"}));

        const Filas niveles = esperar(Api::obtenerNiveles());
        // The fresh database holds 15 levels, from "Primer Ciclo" to "11° Secundaria", with "1°
        // Primaria" fifth.
        QCOMPARE(niveles.size(), 15);
        QCOMPARE(niveles.first().value("nombre").toString(), QString("Primer Ciclo"));
        QCOMPARE(niveles.at(4).value("nombre").toString(), QString("1° Primaria"));
        QCOMPARE(niveles.last().value("nombre").toString(), QString("11° Secundaria"));

        const QVariantList materias = columna(esperar(Api::obtenerMaterias()), "nombre");
        QCOMPARE(materias.first().toString(), QString("Artes Plásticas"));
        QCOMPARE(materias.last().toString(), QString("Química"));

        const qint64 siete = idDe("nivel", "7° Secundaria");
        for (const char *n : {"2", "10", "1"})
            insertar("seccion", {{"nivel_id", siete}, {"nombre", n}});
        insertar("seccion", {{"nivel_id", siete}, {"nombre", "0"}, {"activo", 0}});
        // A section of the next level must not appear in the list for `siete`.
        insertar("seccion", {{"nivel_id", siete + 1}, {"nombre", "0"}});
        QCOMPARE(columna(esperar(Api::obtenerSeccionesPorNivel(siete)), "nombre"), (QVariantList{"1", "10", "2"}));
    }

    void buscarOInsertarSoloReusaActivosIdenticos()
    {
        // An inactive school with the same name is never reused: the first call creates a new row.
        const qint64 viejo = insertar("centro_educativo", {{"nombre", "Liceo"}, {"activo", 0}});
        const qint64 primero = esperar(Api::insertarOBuscarCentro("Liceo"));
        QVERIFY(primero != viejo);
        insertar("centro_educativo", {{"nombre", "Liceo"}});
        // With two active rows named "Liceo", the call returns `primero`, the earlier one.
        QCOMPARE(esperar(Api::insertarOBuscarCentro("Liceo")), primero);
        QVERIFY(esperar(Api::insertarOBuscarCentro("liceo")) != primero);
        // A match must be exact: a different case or a trailing space creates a new school.
        QVERIFY(esperar(Api::insertarOBuscarCentro("Liceo ")) != primero);
        // Four active schools: `primero`, the one inserted above, "liceo" and "Liceo ".
        QCOMPARE(contar("centro_educativo WHERE activo = 1"), 4);

        const qint64 materia = esperar(Api::insertarOBuscarMateria("Robótica"));
        QCOMPARE(esperar(Api::insertarOBuscarMateria("Robótica")), materia);
        // A seeded subject is found by name and not duplicated.
        QCOMPARE(esperar(Api::insertarOBuscarMateria("Español")), idDe("materia", "Español"));
        QCOMPARE(sql("SELECT codigo, activo FROM materia WHERE id = ?", {materia}).first(),
                 (Fila{{"codigo", QVariant()}, {"activo", 1}}));

        const qint64 s = esperar(Api::insertarOBuscarSeccion(11, "A"));
        QCOMPARE(esperar(Api::insertarOBuscarSeccion(11, "A")), s);
        // Sections are matched by level and name together, so the same name under another level is
        // a new row.
        QVERIFY(esperar(Api::insertarOBuscarSeccion(12, "A")) != s);
        QCOMPARE(sql("SELECT nivel_id, nombre, activo FROM seccion WHERE id = ?", {s}).first(),
                 (Fila{{"nivel_id", 11}, {"nombre", "A"}, {"activo", 1}}));
    }

    void estudiantesEnOrdenConSuNombreCompleto()
    {
        const qint64 d = docente("1"), y = lectivo(2025);
        const qint64 g = grupo(d, y, "Español", seccion7("1"));
        const qint64 otro = grupo(d, y, "Ciencias", seccion7("2"), {{"activo", 0}});
        const qint64 ajeno = grupo(docente("2"), y, "Música", seccion7("3"));

        const qint64 conSegundo = esperar(
            Api::insertarEstudiante("Ana", "Mora", QString("Vargas"), QString("a@b.cr"), QString("8888")));
        const qint64 sinSegundo = esperar(Api::insertarEstudiante("Beto", "Mora"));
        // An empty second surname gives "Ciro Mora", with no trailing space.
        const qint64 vacio = esperar(Api::insertarEstudiante("Ciro", "Mora", QString("")));
        const qint64 primero = esperar(Api::insertarEstudiante("Zoe", "Arias"));
        const qint64 inactivo = insertar("estudiante", {{"nombre", "Dina"}, {"apellido1", "Brenes"}, {"activo", 0}});
        const qint64 deOtro = esperar(Api::insertarEstudiante("Eli", "Zamora"));
        const qint64 soloAjeno = esperar(Api::insertarEstudiante("Fer", "Castro"));
        // Optional fields left out are stored as NULL, and a new student is active.
        QCOMPARE(sql("SELECT apellido2, email, telefono, activo FROM estudiante WHERE id = ?", {sinSegundo}).first(),
                 (Fila{{"apellido2", QVariant()}, {"email", QVariant()}, {"telefono", QVariant()}, {"activo", 1}}));

        QList<qint64> matriculas;
        for (qint64 e : {conSegundo, sinSegundo, vacio, primero, inactivo})
            matriculas << esperar(Api::matricularEstudiante(g, e));
        esperar(Api::matricularEstudiante(otro, deOtro));
        // The same student may be enrolled in another group.
        esperar(Api::matricularEstudiante(otro, conSegundo)); // another group: fine
        esperar(Api::matricularEstudiante(ajeno, soloAjeno));

        const Filas lista = esperar(Api::obtenerEstudiantesGrupo(g));
        // The list is ordered by first surname, and the inactive student is left out. Within
        // "Mora", the two students without a second surname come before "Ana Mora Vargas".
        QCOMPARE(columna(lista, "id"), (QVariantList{primero, sinSegundo, vacio, conSegundo}));
        QCOMPARE(columna(lista, "nombre_completo"),
                 (QVariantList{"Zoe Arias", "Beto Mora", "Ciro Mora", "Ana Mora Vargas"}));
        QCOMPARE(lista.last(), (Fila{{"id", conSegundo},
                                     {"nombre_completo", "Ana Mora Vargas"},
                                     {"nombre", "Ana"},
                                     {"apellido1", "Mora"},
                                     {"apellido2", "Vargas"},
                                     {"email", "a@b.cr"},
                                     {"telefono", "8888"}}));

        // Same students and same order, each with the id of their enrolment in `g`. matriculas
        // follows the insertion order, so index 3 is Zoe and index 0 is Ana.
        const Filas conMatricula = esperar(Api::obtenerEstudiantesConGrupoEstudianteId(g));
        QCOMPARE(columna(conMatricula, "grupo_estudiante_id"),
                 (QVariantList{matriculas[3], matriculas[1], matriculas[2], matriculas[0]}));
        QCOMPARE(columna(conMatricula, "nombre_completo"), columna(lista, "nombre_completo"));
        QCOMPARE(conMatricula.first().keys(),
                 (QStringList{"apellido1", "apellido2", "grupo_estudiante_id", "id", "nombre", "nombre_completo"}));

        // The logbook's list: every group of the teacher, switched-off rows too, each student once.
        const Filas delDocente = esperar(Api::obtenerEstudiantesDocente(d));
        // Includes the inactive student and the student of the switched-off group; leaves out the
        // other teacher's student. Ana, enrolled in two groups, appears once. Rows are ordered by
        // first surname.
        QCOMPARE(columna(delDocente, "id"), (QVariantList{primero, inactivo, sinSegundo, vacio, conSegundo, deOtro}));
        QCOMPARE(columna(delDocente, "nombre_completo"),
                 (QVariantList{"Zoe Arias", "Dina Brenes", "Beto Mora", "Ciro Mora", "Ana Mora Vargas", "Eli Zamora"}));
    }

    void matricularDosVecesFalla()
    {
        const qint64 g = grupo(docente("1"), lectivo(2025), "Español", seccion7("1"));
        const qint64 e = esperar(Api::insertarEstudiante("Ana", "Mora"));
        esperar(Api::matricularEstudiante(g, e));
        try {
            esperar(Api::matricularEstudiante(g, e));
            // Reaching this line means the duplicate enrolment did not throw.
            QFAIL("se esperaba un error");
        } catch (const ErrorSqlite &error) {
            QVERIFY(error.texto().contains("UNIQUE constraint failed: grupo_estudiante.grupo_id"));
        }
        // The failed enrolment leaves the first row alone.
        QCOMPARE(contar("grupo_estudiante"), 1);
    }

    void leccionesPorSemanaYBloquesDelDia()
    {
        const qint64 d = docente("1"), y = lectivo(2025);
        const qint64 g = grupo(d, y, "Español", seccion7("1"));
        // A group without blocks has 0 lessons a week.
        QCOMPARE(esperar(Api::calcularLeccionesPorSemana(g)), 0.0);

        auto guardar = [&](qint64 grupoId, int dia, const char *hora, double duracion, int activo = 1) {
            return insertar("horario_periodo", {{"grupo_id", grupoId},
                                                {"dia_semana", dia},
                                                {"hora_inicio", hora},
                                                {"duracion_lecciones", duracion},
                                                {"activo", activo}});
        };
        const qint64 martes = guardar(g, 2, "07:00", 2);
        // A fractional length such as 1.5 lessons is allowed.
        const qint64 lunesTarde = guardar(g, 1, "13:00", 1.5);
        const qint64 lunes = guardar(g, 1, "07:00", 1);
        // An inactive block, left out of both the list and the weekly total.
        guardar(g, 1, "09:00", 4, 0);
        // Another group's block on the same Monday, which must not be counted for `g`.
        guardar(grupo(d, y, "Ciencias", seccion7("2")), 1, "08:00", 3);

        // Blocks are ordered by weekday, then by start time; the inactive one is left out.
        QCOMPARE(columna(esperar(Api::obtenerHorarioGrupo(g)), "id"), (QVariantList{lunes, lunesTarde, martes}));
        // Only active blocks of `g` are summed: 2 + 1.5 + 1 = 4.5; the inactive 4 and the other
        // group's 3 are left out.
        QCOMPARE(esperar(Api::calcularLeccionesPorSemana(g)), 4.5);
        const Filas delLunes = esperar(Api::obtenerBloquesPorDia(1, g));
        QCOMPARE(columna(delLunes, "id"), (QVariantList{lunes, lunesTarde}));
        QCOMPARE(delLunes.first(), (Fila{{"id", lunes},
                                         {"grupo_id", g},
                                         {"dia_semana", 1},
                                         {"hora_inicio", "07:00"},
                                         {"duracion_lecciones", 1.0},
                                         {"activo", 1}}));
        // A day with no blocks gives an empty list.
        QCOMPARE(esperar(Api::obtenerBloquesPorDia(3, g)), Filas());
    }

    // A clash needs the same weekday and the same start text: "7:00" does not match "07:00", and a
    // block starting at 07:30 is not caught even though it overlaps. The group being edited,
    // switched-off groups, switched-off blocks and other teachers' groups are ignored, but a group
    // of another school year of the same teacher still clashes.
    void conflictosDeHorario_data()
    {
        QTest::addColumn<int>("diaGuardado");
        QTest::addColumn<QString>("horaGuardada");
        QTest::addColumn<QString>("deQuien"); // otro | mismo | apagado | otroAnno | otroDocente
        QTest::addColumn<int>("bloqueActivo");
        QTest::addColumn<bool>("choca");

        QTest::newRow("otro grupo, misma hora") << 1 << "07:00"
                                                << "otro" << 1 << true;
        QTest::newRow("hora escrita con un dígito") << 1 << "7:00"
                                                    << "otro" << 1 << false;
        QTest::newRow("se solapa pero empieza después") << 1 << "07:30"
                                                        << "otro" << 1 << false;
        QTest::newRow("otro día") << 2 << "07:00"
                                  << "otro" << 1 << false;
        QTest::newRow("el mismo grupo") << 1 << "07:00"
                                        << "mismo" << 1 << false;
        QTest::newRow("grupo apagado") << 1 << "07:00"
                                       << "apagado" << 1 << false;
        QTest::newRow("bloque apagado") << 1 << "07:00"
                                        << "otro" << 0 << false;
        QTest::newRow("grupo de otro año lectivo") << 1 << "07:00"
                                                   << "otroAnno" << 1 << true;
        QTest::newRow("grupo de otro docente") << 1 << "07:00"
                                               << "otroDocente" << 1 << false;
    }
    void conflictosDeHorario()
    {
        QFETCH(int, diaGuardado);
        QFETCH(QString, horaGuardada);
        QFETCH(QString, deQuien);
        QFETCH(int, bloqueActivo);
        QFETCH(bool, choca);

        const qint64 d = docente("1"), y = lectivo(2025);
        const qint64 propio = grupo(d, y, "Español", seccion7("1"));
        const qint64 con = deQuien == "mismo"         ? propio
                           : deQuien == "apagado"     ? grupo(d, y, "Química", seccion7("2"), {{"activo", 0}})
                           : deQuien == "otroAnno"    ? grupo(d, lectivo(2026), "Química", seccion7("2"))
                           : deQuien == "otroDocente" ? grupo(docente("2"), y, "Química", seccion7("2"))
                                                      : grupo(d, y, "Química", seccion7("2"));
        insertar("horario_periodo", {{"grupo_id", con},
                                     {"dia_semana", diaGuardado},
                                     {"hora_inicio", horaGuardada},
                                     {"duracion_lecciones", 2},
                                     {"activo", bloqueActivo}});

        // Of the two proposed blocks, only Monday 07:00 can match. A reported row carries the
        // proposed day and start, and the clashing group's name as "section · subject".
        const Filas conflictos = esperar(Api::obtenerConflictosHorario({bloque(3, "10:00"), bloque(1, "07:00")}, propio));
        if (choca)
            QCOMPARE(conflictos,
                     (Filas{{{"dia_semana", 1}, {"hora_inicio", "07:00"}, {"nombre_grupo", "7° Secundaria-2 · Química"}}}));
        else
            QCOMPARE(conflictos, Filas());
    }

    void conflictosUnoPorBloqueYEnSuOrden()
    {
        const qint64 d = docente("1"), y = lectivo(2025);
        const qint64 propio = grupo(d, y, "Español", seccion7("1"));
        const qint64 musica = grupo(d, y, "Música", seccion7("2"));
        const qint64 arte = grupo(d, y, "Artes Plásticas", seccion7("3"));
        using Guardado = std::tuple<qint64, int, const char *>;
        // Música has blocks on Tuesday 08:00 and Monday 07:00, and Artes Plásticas on Monday
        // 07:00, so the Monday proposal has two stored matches.
        for (auto [g, dia, hora] :
             {Guardado{musica, 2, "08:00"}, Guardado{arte, 1, "07:00"}, Guardado{musica, 1, "07:00"}})
            insertar("horario_periodo",
                     {{"grupo_id", g}, {"dia_semana", dia}, {"hora_inicio", hora}, {"duracion_lecciones", 1}});

        const Filas conflictos = esperar(
            Api::obtenerConflictosHorario({bloque(2, "08:00"), bloque(1, "07:00"), bloque(5, "07:00")}, propio));
        // One clash per proposed block, in the order of the proposals: Tuesday gives Música, and
        // Monday reports only Artes Plásticas of its two matches; Friday matches nothing.
        QCOMPARE(columna(conflictos, "nombre_grupo"),
                 (QVariantList{"7° Secundaria-2 · Música", "7° Secundaria-3 · Artes Plásticas"}));

        // An unknown group id gives no clashes.
        QCOMPARE(esperar(Api::obtenerConflictosHorario({bloque(1, "07:00")}, 999)), Filas());
        // dia_semana must be an integer value: the string "1" and the number 1.5 are both refused
        // with ErrorPrograma.
        QVERIFY_THROWS_EXCEPTION(ErrorPrograma, esperar(Api::obtenerConflictosHorario(
                                                    {Fila{{"dia_semana", "1"}, {"hora_inicio", "07:00"}}}, propio)));
        QVERIFY_THROWS_EXCEPTION(ErrorPrograma, esperar(Api::obtenerConflictosHorario(
                                                    {Fila{{"dia_semana", 1.5}, {"hora_inicio", "07:00"}}}, propio)));
    }

    // A block's length is a number of lessons above 0, a fraction allowed;
    // any other is refused before anything is written, with the message of
    // every stored number.
    void duracionDelBloque_data()
    {
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<double>("duracion");
        QTest::addColumn<QString>("error"); // empty: stored
        QTest::newRow("+Inf") << inf << "La duración no es un número válido";
        QTest::newRow("-Inf") << -inf << "La duración no es un número válido";
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "La duración no es un número válido";
        QTest::newRow("-5") << -5.0 << "La duración debe ser mayor que 0";
        QTest::newRow("0") << 0.0 << "La duración debe ser mayor que 0";
        QTest::newRow("media lección") << 0.5 << "";
        QTest::newRow("dos") << 2.0 << "";
    }
    void duracionDelBloque()
    {
        QFETCH(double, duracion);
        QFETCH(QString, error);
        const qint64 g = grupo(docente("1"), lectivo(2025), "Español", seccion7("1"));
        // One stored block is the starting point that a refused save must leave unchanged.
        esperar(Api::guardarHorarioGrupo({bloque(1, "07:00", 1)}, g));
        const Filas antes = esperar(Api::obtenerHorarioGrupo(g));
        // The stored block is given again with the new length, beside a new one.
        const Filas bloques{bloque(1, "07:00", duracion), bloque(2, "08:00", duracion)};
        if (error.isEmpty()) {
            // The Monday block is updated with the new length and the Tuesday block is added, so
            // both report `duracion`.
            esperar(Api::guardarHorarioGrupo(bloques, g));
            QCOMPARE(columna(esperar(Api::obtenerHorarioGrupo(g)), "duracion_lecciones"),
                     (QVariantList{duracion, duracion}));
            return;
        }
        QString mensaje;
        try {
            esperar(Api::guardarHorarioGrupo(bloques, g));
        } catch (const ErrorPrograma &e) {
            mensaje = e.mensaje();
        }
        // The refusal message is compared exactly; it stays empty if nothing was thrown.
        QCOMPARE(mensaje, error);
        // Nothing was written: the stored Monday block keeps its old length and no Tuesday block
        // was added.
        QCOMPARE(esperar(Api::obtenerHorarioGrupo(g)), antes);
    }

    void guardarHorarioConservaLosBloquesQueSiguen()
    {
        const qint64 d = docente("1"), y = lectivo(2025);
        const qint64 g = grupo(d, y, "Español", seccion7("1"));
        const qint64 vecino = grupo(d, y, "Ciencias", seccion7("2"));
        // Three blocks for `g` and one for the neighbour, which every later save must leave alone.
        esperar(Api::guardarHorarioGrupo({bloque(1, "07:00"), bloque(2, "08:00"), bloque(3, "09:00", 2)}, g));
        esperar(Api::guardarHorarioGrupo({bloque(1, "07:00")}, vecino));
        const Filas antes = esperar(Api::obtenerHorarioGrupo(g));
        const qint64 lunes = antes.at(0).value("id").toLongLong();
        // Blocks are ordered by weekday, so index 0 is Monday and index 2 is Wednesday.
        const qint64 miercoles = antes.at(2).value("id").toLongLong();

        // Same weekday and start: the same block, even with another length.
        esperar(Api::guardarHorarioGrupo({bloque(4, "10:00", 1.5), bloque(3, "09:00", 3), bloque(1, "07:00", 2)}, g));
        const Filas despues = esperar(Api::obtenerHorarioGrupo(g));
        QCOMPARE(despues.size(), 3);
        QCOMPARE(despues.at(0), (Fila{{"id", lunes},
                                      {"grupo_id", g},
                                      {"dia_semana", 1},
                                      {"hora_inicio", "07:00"},
                                      {"duracion_lecciones", 2.0},
                                      {"activo", 1}}));
        QCOMPARE(despues.at(1).value("id").toLongLong(), miercoles);
        QCOMPARE(despues.at(1).value("duracion_lecciones").toDouble(), 3.0);
        // Thursday 10:00 is a new block, so it gets an id above every existing one.
        QVERIFY(despues.at(2).value("id").toLongLong() > miercoles);
        QCOMPARE(despues.at(2).value("hora_inicio").toString(), QString("10:00"));
        QCOMPARE(contar("horario_periodo"), 4); // the Tuesday block is gone, the neighbour's stays
        QCOMPARE(contar("horario_periodo WHERE grupo_id = ?", {vecino}), 1);

        // A failure keeps the schedule as it was.
        ejecutar("CREATE TRIGGER lleno BEFORE INSERT ON horario_periodo BEGIN SELECT RAISE(ABORT, 'lleno'); END");
        // Inserting the new Saturday block fails, so the save is undone as a whole, including the
        // removal of the blocks it does not list.
        QVERIFY_THROWS_EXCEPTION(ErrorSqlite, esperar(Api::guardarHorarioGrupo({bloque(6, "11:00")}, g)));
        QCOMPARE(esperar(Api::obtenerHorarioGrupo(g)), despues);
        ejecutar("DROP TRIGGER lleno");

        // An empty list removes every block of `g` and none of the neighbour's.
        esperar(Api::guardarHorarioGrupo({}, g));
        QCOMPARE(esperar(Api::obtenerHorarioGrupo(g)), Filas());
        QCOMPARE(contar("horario_periodo WHERE grupo_id = ?", {vecino}), 1);
    }
};

PRUEBA_GUILESS_MAIN(TestApiGrupos)
#include "test_api_grupos.moc"
