// Copying from another group: candidates and the table-name list, period
// matching by number, name skips, the equal re-split of weights, points,
// topics with their indicators, the same-teacher rule and whole copies.

#include "comun/entorno.h"
#include "servicios/api.h"

#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// One teacher with a group in 2024 (periods I, II, III and an inactive II) and
// one in 2025 (I and II active, III inactive); another teacher's group in 2025.
struct EscenarioCopias {
    // Row ids that crearEscenarioCopias fills in. Any field it has not set yet stays 0.
    qint64 docente = 0, otroDocente = 0, lectivo24 = 0, lectivo25 = 0, seccion = 0, centro = 0;
    // Maps each key to its periodo row id. "24-inactivo" shares number 2 with "24-2" but is
    // inactive. "25-3" is the only 2025 period numbered 3, and it is inactive, so 2025 has no
    // active third period.
    QMap<QString, qint64> periodo; // "24-1", "24-2", "24-3", "24-inactivo", "25-1", "25-2", "25-3"
    // rubrica is the one rubric every group uses. rubro (valor 100) and otroRubro (valor 20) are
    // two parts of it, so tests can check which part a copy ends up under.
    qint64 rubrica = 0, rubro = 0, otroRubro = 0;
    // origen is the teacher's 2024 group, destino that teacher's 2025 group and ajeno the other
    // teacher's 2025 group. Copies run from origen into destino unless a test is checking a
    // rejection.
    qint64 origen = 0, destino = 0, ajeno = 0;

    // Inserts another group with the scenario's centre, rubric, section and materia_id 1, so only
    // school year, teacher and activo vary between groups. centro, rubrica and seccion must be set
    // before this is called, or those columns get 0.
    qint64 grupo(qint64 lectivo, qint64 docenteId, int activo = 1) const
    {
        return insertar("grupo", {{"periodo_lectivo_id", lectivo},
                                  {"docente_id", docenteId},
                                  {"centro_educativo_id", centro},
                                  {"rubrica_id", rubrica},
                                  {"materia_id", 1},
                                  {"seccion_id", seccion},
                                  {"activo", activo}});
    }
};

// Inserts a teacher keyed by cedula, which is reused as apellido1 so the two teachers differ. The
// other columns are fixed.
qint64 docente(const QString &cedula)
{
    return insertar("docente", {{"cedula", cedula}, {"nombre", "D"}, {"apellido1", cedula}, {"password", "x"}});
}

// Builds the world every test starts from: two teachers, school years 2024 and 2025 with their
// periods, one centre, one level, one section, a rubric with two parts and three groups. The
// groups come last because grupo() reads centro, seccion and rubrica.
EscenarioCopias crearEscenarioCopias()
{
    EscenarioCopias e;
    e.docente = docente("101");
    e.otroDocente = docente("202");
    e.lectivo24 = insertar(
        "periodo_lectivo",
        {{"nombre", "Año lectivo 2024"}, {"anno", 2024}, {"fecha_inicio", "2024-02-01"}, {"fecha_fin", "2024-12-15"}});
    e.lectivo25 = insertar(
        "periodo_lectivo",
        {{"nombre", "Año lectivo 2025"}, {"anno", 2025}, {"fecha_inicio", "2025-02-01"}, {"fecha_fin", "2025-12-15"}});
    // Adds a period under a school year and records its id under clave. Every period gets the same
    // dates whatever its year, so the outcomes the tests expect depend on numero and activo, not
    // on dates.
    const auto periodo = [&](const QString &clave, qint64 lectivo, int numero, int activo) {
        e.periodo[clave] = insertar("periodo", {{"periodo_lectivo_id", lectivo},
                                                {"nombre", clave},
                                                {"numero", numero},
                                                {"fecha_inicio", "2024-02-01"},
                                                {"fecha_fin", "2024-06-30"},
                                                {"activo", activo}});
    };
    periodo("24-1", e.lectivo24, 1, 1);
    periodo("24-2", e.lectivo24, 2, 1);
    periodo("24-3", e.lectivo24, 3, 1);
    // Number 2 but inactive. The "periodo inactivo cuenta como 1" row expects an item from here to
    // land in period 1 of the destination.
    periodo("24-inactivo", e.lectivo24, 2, 0);
    periodo("25-1", e.lectivo25, 1, 1);
    periodo("25-2", e.lectivo25, 2, 1);
    // Inactive, so the tests expect nothing from 24-3 to find a destination period in 2025.
    periodo("25-3", e.lectivo25, 3, 0);
    e.centro = insertar("centro_educativo", {{"nombre", "Liceo"}});
    const qint64 nivel = insertar("nivel", {{"nombre", "Séptimo"}, {"orden", 30}});
    e.seccion = insertar("seccion", {{"nivel_id", nivel}, {"nombre", "1"}});
    e.rubrica = insertar("rubrica", {{"nombre", "General"}});
    e.rubro = insertar("rubro", {{"rubrica_id", e.rubrica}, {"valor", 100}, {"observaciones", "Examenes"}});
    e.otroRubro = insertar("rubro", {{"rubrica_id", e.rubrica}, {"valor", 20}, {"observaciones", "Cotidiano"}});
    // These are the first three grupo rows. tablaFueraDeLaLista depends on that when it expects
    // exactly 3 groups.
    e.origen = e.grupo(e.lectivo24, e.docente);
    e.destino = e.grupo(e.lectivo25, e.docente);
    e.ajeno = e.grupo(e.lectivo25, e.otroDocente);
    return e;
}

// An instrument row of a group under a part in a period.
qint64 item(const QString &tabla, qint64 grupo, qint64 rubro, qint64 periodo, const QString &nombre, QVariantMap mas = {})
{
    // The fixed columns are inserted after the caller's extras and overwrite any key of the same
    // name. mas only adds columns such as activo, puntos, orden or porcentaje.
    mas.insert("grupo_id", grupo);
    mas.insert("rubro_base_id", rubro);
    mas.insert("periodo_id", periodo);
    mas.insert("nombre", nombre);
    // Exams and tasks get a porcentaje of 10 unless the caller gave one, as repartoDelPeso does
    // with 30, 7 and 50.
    if (tabla == "examen_grupo" || tabla == "tarea_grupo")
        mas.insert("porcentaje", mas.value("porcentaje", 10));
    return insertar(tabla, mas);
}

// Sends the copy to the Api call for the table, waits for it and returns the number of rows
// inserted. valor, the weight to share out, reaches only exams and tasks. Any table other than the
// first three goes to the portfolio copy.
int copiar(const QString &tabla, qint64 destino, qint64 origen, qint64 rubro, double valor = 100)
{
    if (tabla == "examen_grupo")
        return esperar(Api::copiarExamenesAGrupo(destino, origen, rubro, valor));
    if (tabla == "tarea_grupo")
        return esperar(Api::copiarTareasAGrupo(destino, origen, rubro, valor));
    if (tabla == "proyecto_fase")
        return esperar(Api::copiarProyectoAGrupo(destino, origen, rubro));
    return esperar(Api::copiarPortafolioAGrupo(destino, origen, rubro));
}

// A topic, and an indicator (under a topic or none), of a group in a period.
qint64 temaDe(qint64 grupo, qint64 periodo, int activo = 1)
{
    // Topic with a fixed name, total score 5 and fixed dates. Only group, period and activo vary.
    return insertar("tema_evaluacion", {{"grupo_id", grupo},
                                        {"periodo_id", periodo},
                                        {"nombre", "T"},
                                        {"puntaje_total", 5},
                                        {"fecha_inicio", "2024-03-01"},
                                        {"fecha_fin", "2024-03-05"},
                                        {"activo", activo}});
}
// temaId may be a null QVariant, which gives an indicator under no topic.
void indicadorDe(qint64 grupo, qint64 periodo, const QVariant &temaId, int activo = 1)
{
    insertar("indicador", {{"grupo_id", grupo},
                           {"periodo_id", periodo},
                           {"tema_id", temaId},
                           {"nombre", "I"},
                           {"puntaje_maximo", 5},
                           {"fecha_inicio", "2024-03-01"},
                           {"fecha_fin", "2024-03-05"},
                           {"activo", activo}});
}

int cuenta(const QString &consulta, const QVariantList &args = {})
{
    // Takes the first column of the first row, so the query must return at least one row. count(*)
    // and the LIMIT 1 lookups used here do.
    return sql(consulta, args).first().first().toInt();
}

} // namespace

class TestApiCopias : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    // Each test function and each data row gets a new empty database, so ids and counts never
    // carry over between rows.
    void init() { nuevaBase(); }

    // Each row puts an exam named Parcial in a source period, may put a same-named exam in the
    // destination first, and names the period the copy should land in. yaEnDestino reads
    // "name/mark", where mark is "inactivo" or a 2025 period key.
    void periodoDeDestino_data()
    {
        QTest::addColumn<QString>("periodoOrigen");
        QTest::addColumn<QString>("yaEnDestino");
        QTest::addColumn<QString>("periodoDestino"); // empty: skipped
        QTest::newRow("mismo número") << "24-2"
                                      << ""
                                      << "25-2";
        QTest::newRow("periodo inactivo cuenta como 1") << "24-inactivo"
                                                        << ""
                                                        << "25-1";
        // 25-2 belongs to 2025 while the source group is in 2024. The copy is expected to treat it
        // as number 1 and land in 25-1.
        QTest::newRow("periodo de otro año cuenta como 1") << "25-2"
                                                           << ""
                                                           << "25-1";
        // Number 3 has only an inactive period in 2025, so nothing is inserted.
        QTest::newRow("número sin periodo activo en destino") << "24-3"
                                                              << ""
                                                              << "";
        // An active exam named Parcial already in 25-2 makes the copy skip the source exam.
        QTest::newRow("mismo nombre ya activo") << "24-2"
                                                << "Parcial"
                                                << "";
        QTest::newRow("mismo nombre pero inactivo") << "24-2"
                                                    << "Parcial/inactivo"
                                                    << "25-2";
        // Names are expected to compare case-sensitively: "parcial" does not block "Parcial".
        QTest::newRow("nombre con otra mayúscula") << "24-2"
                                                   << "parcial"
                                                   << "25-2";
        // A same-named exam in 25-1 does not block a copy into 25-2, so the name check is per
        // destination period.
        QTest::newRow("mismo nombre en otro periodo") << "24-2"
                                                      << "Parcial/25-1"
                                                      << "25-2";
    }
    void periodoDeDestino()
    {
        QFETCH(QString, periodoOrigen);
        QFETCH(QString, yaEnDestino);
        QFETCH(QString, periodoDestino);
        const EscenarioCopias e = crearEscenarioCopias();
        item("examen_grupo", e.origen, e.rubro, e.periodo[periodoOrigen], "Parcial");
        if (!yaEnDestino.isEmpty()) {
            // "Parcial/25-1" splits into nombre "Parcial" and marca "25-1". A value without '/'
            // gives an empty marca.
            const QString nombre = yaEnDestino.section('/', 0, 0);
            const QString marca = yaEnDestino.section('/', 1, 1);
            // Only a marca starting with "25" chooses the period. An empty marca and "inactivo"
            // both put the existing exam in 25-2, and "inactivo" also makes it activo 0.
            item("examen_grupo", e.destino, e.rubro, e.periodo[marca.startsWith("25") ? marca : "25-2"], nombre,
                 {{"activo", marca == "inactivo" ? 0 : 1}});
        }
        const int antes = cuenta("SELECT count(*) FROM examen_grupo WHERE grupo_id = ?", {e.destino});
        // The copy reports how many rows it inserted: 1 when a destination period is found, 0 when
        // the exam is skipped.
        QCOMPARE(copiar("examen_grupo", e.destino, e.origen, e.rubro), periodoDestino.isEmpty() ? 0 : 1);
        QCOMPARE(cuenta("SELECT count(*) FROM examen_grupo WHERE grupo_id = ?", {e.destino}),
                 antes + (periodoDestino.isEmpty() ? 0 : 1));
        if (!periodoDestino.isEmpty())
            QCOMPARE(cuenta("SELECT periodo_id FROM examen_grupo WHERE grupo_id = ? ORDER BY id DESC LIMIT 1",
                            {e.destino}),
                     int(e.periodo[periodoDestino]));
    }

    // Each row gives the table, how many active items already sit in destination period II and how
    // many come from source period II. It also gives the weight valor to share out and the equal
    // share each active item should end with, rounded to two decimals.
    void repartoDelPeso_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<int>("existentes");
        QTest::addColumn<int>("copiados");
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("parte");
        // 100 shared by 3 copies is 33.333…, stored as 33.33.
        QTest::newRow("tres exámenes bajo 100") << "examen_grupo" << 0 << 3 << 100.0 << 33.33;
        // 1 existing plus 2 copied makes 3 active items. 100 / 3 = 33.33, so the existing item's
        // 30 is overwritten too.
        QTest::newRow("dos copiados sobre uno existente") << "examen_grupo" << 1 << 2 << 100.0 << 33.33;
        // 2 existing plus 1 copied makes 3 items sharing 60, so 20 each.
        QTest::newRow("uno copiado sobre dos de 30") << "examen_grupo" << 2 << 1 << 60.0 << 20.0;
        // 30 / 7 = 4.2857…, stored as 4.29.
        QTest::newRow("siete tareas bajo 30") << "tarea_grupo" << 0 << 7 << 30.0 << 4.29;
    }
    void repartoDelPeso()
    {
        QFETCH(QString, tabla);
        QFETCH(int, existentes);
        QFETCH(int, copiados);
        QFETCH(double, valor);
        QFETCH(double, parte);
        const EscenarioCopias e = crearEscenarioCopias();
        for (int i = 0; i < copiados; ++i)
            item(tabla, e.origen, e.rubro, e.periodo["24-2"], QString("Origen %1").arg(i));
        for (int i = 0; i < existentes; ++i)
            item(tabla, e.destino, e.rubro, e.periodo["25-2"], QString("Ya %1").arg(i), {{"porcentaje", 30}});
        // Two controls: an inactive item of period II and an active one of period I. They must
        // keep 7 and 50, showing the re-split touches only active items of the period the copies
        // land in.
        const qint64 inactivo = item(tabla, e.destino, e.rubro, e.periodo["25-2"], "Retirado",
                                     {{"porcentaje", 7}, {"activo", 0}});
        const qint64 otroPeriodo = item(tabla, e.destino, e.rubro, e.periodo["25-1"], "Otro", {{"porcentaje", 50}});

        // Every source item is in 24-2, so all of them map to 25-2 and the returned count equals
        // copiados.
        QCOMPARE(copiar(tabla, e.destino, e.origen, e.rubro, valor), copiados);
        const Filas activos = sql(
            QString("SELECT porcentaje FROM %1 WHERE grupo_id = ? AND periodo_id = ? AND activo = 1").arg(tabla),
            {e.destino, e.periodo["25-2"]});
        QCOMPARE(activos.size(), existentes + copiados);
        // Old and new items alike must end with the same share.
        for (const Fila &f : activos)
            QCOMPARE(f["porcentaje"].toDouble(), parte);
        const QString porcentajeDe = QString("SELECT porcentaje FROM %1 WHERE id = ?").arg(tabla);
        QCOMPARE(sql(porcentajeDe, {inactivo}).first()["porcentaje"].toDouble(), 7.0);
        QCOMPARE(sql(porcentajeDe, {otroPeriodo}).first()["porcentaje"].toDouble(), 50.0);

        // Copying again inserts nothing and leaves the shares alone.
        ejecutar(QString("UPDATE %1 SET porcentaje = 99 WHERE id = ?").arg(tabla), {otroPeriodo});
        QCOMPARE(copiar(tabla, e.destino, e.origen, e.rubro, valor), 0);
        // The 99 written just before survives, so the repeated copy touched no row outside period
        // II. The check below shows period II still holds the share from the first copy.
        QCOMPARE(sql(porcentajeDe, {otroPeriodo}).first()["porcentaje"].toDouble(), 99.0);
        QCOMPARE(sql(QString("SELECT porcentaje FROM %1 WHERE grupo_id = ? AND periodo_id = ? AND activo = 1").arg(tabla),
                     {e.destino, e.periodo["25-2"]})
                     .first()["porcentaje"]
                     .toDouble(),
                 parte);
    }

    // Each row gives a table, the source puntos (a null QVariant for none) and the puntos expected
    // on the copy. Tasks and phases without puntos are expected to come out with 100.
    void columnasCopiadas_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QVariant>("puntos");
        QTest::addColumn<double>("puntosCopia");
        QTest::newRow("examen conserva sus puntos") << "examen_grupo" << QVariant(40) << 40.0;
        QTest::newRow("tarea conserva sus puntos") << "tarea_grupo" << QVariant(25) << 25.0;
        QTest::newRow("tarea sin puntos") << "tarea_grupo" << QVariant() << 100.0;
        QTest::newRow("fase conserva sus puntos") << "proyecto_fase" << QVariant(30) << 30.0;
        QTest::newRow("fase sin puntos") << "proyecto_fase" << QVariant() << 100.0;
        QTest::newRow("entrega conserva sus puntos") << "portafolio_entrega" << QVariant(25) << 25.0;
    }
    void columnasCopiadas()
    {
        QFETCH(QString, tabla);
        QFETCH(QVariant, puntos);
        QFETCH(double, puntosCopia);
        const EscenarioCopias e = crearEscenarioCopias();
        // Phases and portfolio deliveries also carry fecha_entrega and orden. For them a second
        // source item "Segunda" with orden 2 is added, so two rows are copied.
        const bool conFecha = tabla == "proyecto_fase" || tabla == "portafolio_entrega";
        QVariantMap mas{{"puntos", puntos}};
        if (conFecha) {
            mas.insert("fecha_entrega", "2024-04-10T23:59:00");
            mas.insert("orden", 3);
            item(tabla, e.origen, e.rubro, e.periodo["24-1"], "Segunda", {{"orden", 2}});
        }
        item(tabla, e.origen, e.rubro, e.periodo["24-1"], "Primera", mas);
        QCOMPARE(copiar(tabla, e.destino, e.origen, e.rubro), conFecha ? 2 : 1);
        const Fila copia =
            sql(QString("SELECT * FROM %1 WHERE grupo_id = ? AND nombre = 'Primera'").arg(tabla), {e.destino}).first();
        QCOMPARE(copia["puntos"].toDouble(), puntosCopia);
        // copiar passes e.rubro, so the copy stays under the source's part, and it comes in
        // active.
        QCOMPARE(copia["rubro_base_id"].toLongLong(), e.rubro);
        QCOMPARE(copia["activo"].toInt(), 1);
        if (conFecha) {
            QCOMPARE(copia["fecha_entrega"].toString(), QString("2024-04-10T23:59:00"));
            QCOMPARE(copia["orden"].toInt(), 3);
            // Visited by "orden": the phase of order 2 was inserted first.
            QCOMPARE(sql(QString("SELECT nombre FROM %1 WHERE grupo_id = ? ORDER BY id").arg(tabla), {e.destino})
                         .first()["nombre"]
                         .toString(),
                     QString("Segunda"));
        }
    }

    void copiaEntreDocentesRechazada_data()
    {
        QTest::addColumn<QString>("que");
        // One row for each kind of copy: the four instrument tables and indicators.
        for (const char *t : {"examen_grupo", "tarea_grupo", "proyecto_fase", "portafolio_entrega", "indicador"})
            QTest::newRow(t) << QString(t);
    }
    void copiaEntreDocentesRechazada()
    {
        QFETCH(QString, que);
        const EscenarioCopias e = crearEscenarioCopias();
        // Indicators go through copiarIndicadoresAGrupo with otroRubro as the target part.
        // Everything else goes through copiar with e.rubro.
        const auto hacer = [&](qint64 destino, qint64 origen) {
            if (que == "indicador")
                esperar(Api::copiarIndicadoresAGrupo(destino, origen, e.otroRubro));
            else
                copiar(que, destino, origen, e.rubro);
        };
        if (que == "indicador") {
            // Gives the other teacher's group something to copy, so the rejection must come from
            // who owns the group and not from an empty source.
            indicadorDe(e.ajeno, e.periodo["25-1"], temaDe(e.ajeno, e.periodo["25-1"]));
        } else {
            item(que, e.ajeno, e.rubro, e.periodo["25-1"], "Ajeno");
        }
        const QString tabla = que == "indicador" ? "indicador" : que;
        // Counts the rows of the tested table that belong to the destination group.
        const auto escritos = [&] {
            return cuenta(QString("SELECT count(*) FROM %1 WHERE grupo_id = ?").arg(tabla), {e.destino});
        };

        try {
            // ajeno belongs to otroDocente while destino belongs to docente, so the copy must
            // throw before writing.
            hacer(e.destino, e.ajeno);
            QFAIL("se esperaba el rechazo");
        } catch (const ErrorPrograma &error) {
            QCOMPARE(error.texto(), QString("Exception: El grupo de origen pertenece a otro docente"));
        }
        try {
            // No group has id 9999 here, and a missing source is expected to be reported as an
            // error, not treated as an empty copy.
            hacer(e.destino, 9999);
            QFAIL("se esperaba el rechazo");
        } catch (const ErrorPrograma &error) {
            QCOMPARE(error.texto(), QString("Exception: Grupo no encontrado"));
        }
        // Neither rejected call left rows behind. For indicators, no topic was created either.
        QCOMPARE(escritos(), 0);
        QCOMPARE(cuenta("SELECT count(*) FROM tema_evaluacion WHERE grupo_id = ?", {e.destino}), 0);
    }

    void candidatosDeInstrumentos()
    {
        const EscenarioCopias e = crearEscenarioCopias();
        item("examen_grupo", e.origen, e.rubro, e.periodo["24-1"], "A");
        item("examen_grupo", e.origen, e.rubro, e.periodo["24-2"], "B");
        item("examen_grupo", e.origen, e.rubro, e.periodo["24-2"], "C", {{"activo", 0}});
        // Each of the next five items sits where no candidate may come from: the destination
        // itself, another teacher's group, an inactive group, another part and another instrument
        // table.
        item("examen_grupo", e.destino, e.rubro, e.periodo["25-1"], "Propio");
        item("examen_grupo", e.ajeno, e.rubro, e.periodo["25-1"], "Ajeno");
        item("examen_grupo", e.grupo(e.lectivo25, e.docente, 0), e.rubro, e.periodo["25-1"], "De un grupo inactivo");
        item("examen_grupo", e.grupo(e.lectivo25, e.docente), e.otroRubro, e.periodo["25-1"], "De otra parte");
        item("tarea_grupo", e.grupo(e.lectivo25, e.docente), e.rubro, e.periodo["25-1"], "Una tarea");
        // A 2025 group of the same teacher, created last, to check the ordering of candidates.
        const qint64 reciente = e.grupo(e.lectivo25, e.docente);
        item("examen_grupo", reciente, e.rubro, e.periodo["25-2"], "Reciente");

        // Candidates are expected to be the teacher's other active groups that have active exams
        // under e.rubro.
        const Filas candidatos = esperar(Api::obtenerGruposParaCopiarRubro(e.destino, e.rubro, "examen_grupo"));
        QCOMPARE(candidatos.size(), 2);
        QCOMPARE(candidatos[0]["id"].toLongLong(), reciente); // newest school year first
        QCOMPARE(candidatos[1]["id"].toLongLong(), e.origen);
        // The name joins level-section, subject and school year.
        QCOMPARE(candidatos[1]["nombre"].toString(), QString("Séptimo-1 · Matemáticas (2024)"));
        // Only active exams count: A and B, not C.
        QCOMPARE(candidatos[1]["num_items"].toInt(), 2);
        QCOMPARE(candidatos[1]["periodo_lectivo_id"].toLongLong(), e.lectivo24);
        // An unknown destination gives an empty list rather than an error.
        QVERIFY(esperar(Api::obtenerGruposParaCopiarRubro(9999, e.rubro, "examen_grupo")).isEmpty());
    }

    // None of these is an exact allowed table name: another real table, a name followed by extra
    // SQL text, the right name in capitals, and the empty string.
    void tablaFueraDeLaLista_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::newRow("otra tabla") << "grupo";
        QTest::newRow("sentencia añadida") << "examen_grupo x ON 1; DROP TABLE grupo; --";
        QTest::newRow("mayúsculas") << "EXAMEN_GRUPO";
        QTest::newRow("vacía") << "";
    }
    void tablaFueraDeLaLista()
    {
        QFETCH(QString, tabla);
        const EscenarioCopias e = crearEscenarioCopias();
        try {
            esperar(Api::obtenerGruposParaCopiarRubro(e.destino, e.rubro, tabla));
            QFAIL("se esperaba el rechazo");
        } catch (const ErrorPrograma &error) {
            QCOMPARE(error.texto(), QString("Exception: Tabla de instrumentos no válida"));
        }
        // The three scenario groups are still there, so no text in the table argument ran as SQL.
        QCOMPARE(cuenta("SELECT count(*) FROM grupo"), 3);
    }

    void candidatosDeTemas()
    {
        const EscenarioCopias e = crearEscenarioCopias();
        // Topics go in 24-1 and indicators in 24-2, so the counts below do not depend on the
        // periods matching.
        const auto tema = [&](qint64 grupo, int activo) { return temaDe(grupo, e.periodo["24-1"], activo); };
        const auto indicador = [&](qint64 grupo, QVariant temaId, int activo) {
            indicadorDe(grupo, e.periodo["24-2"], temaId, activo);
        };
        const qint64 t = tema(e.origen, 1);
        tema(e.origen, 1);
        tema(e.origen, 0);
        indicador(e.origen, t, 1);
        indicador(e.origen, t, 0);
        indicador(e.origen, QVariant(), 1);
        // A 2025 group whose only topic is inactive is expected not to be offered.
        tema(e.grupo(e.lectivo25, e.docente), 0);
        const qint64 soloIndicador = e.grupo(e.lectivo25, e.docente);
        // A group with nothing but one loose active indicator is still offered.
        indicador(soloIndicador, QVariant(), 1);
        tema(e.ajeno, 1);

        const Filas candidatos = esperar(Api::obtenerGruposParaCopiar(e.destino));
        // Only soloIndicador and origen qualify. The other teacher's group and the group with only
        // an inactive topic are left out.
        QCOMPARE(candidatos.size(), 2);
        // soloIndicador (2025) comes before origen (2024).
        QCOMPARE(candidatos[0]["id"].toLongLong(), soloIndicador);
        const Fila origen = candidatos[1];
        QCOMPARE(origen["id"].toLongLong(), e.origen);
        // 2 of the 3 topics are active. The 2 active indicators are one under t and one loose, and
        // the inactive one is not counted.
        QCOMPARE(origen["num_temas"].toInt(), 2);
        QCOMPARE(origen["num_indicadores"].toInt(), 2);
        QCOMPARE(origen["materia"].toString(), QString("Matemáticas"));
        QCOMPARE(origen["seccion"].toString(), QString("Séptimo-1"));
        QCOMPARE(origen["anno"].toInt(), 2024);
        QCOMPARE(origen["nombre"].toString(), QString("Séptimo-1 · Matemáticas (2024)"));
        // An unknown destination gives an empty list.
        QVERIFY(esperar(Api::obtenerGruposParaCopiar(9999)).isEmpty());
    }

    // The counts the candidate announces are what its copy inserts: an active
    // indicator left under a deleted topic is neither.
    void cuentaAnunciadaEsLaCopiada()
    {
        const EscenarioCopias e = crearEscenarioCopias();
        const qint64 periodo = e.periodo["24-1"];
        // Source: one active topic with three indicators, one loose indicator, and one indicator
        // under an inactive topic.
        const qint64 vivo = temaDe(e.origen, periodo);
        for (int i = 0; i < 3; ++i)
            indicadorDe(e.origen, periodo, vivo);
        indicadorDe(e.origen, periodo, QVariant());
        // The topic created inline is inactive, so its active indicator must be neither counted
        // nor copied.
        indicadorDe(e.origen, periodo, temaDe(e.origen, periodo, 0));

        const Filas candidatos = esperar(Api::obtenerGruposParaCopiar(e.destino));
        QCOMPARE(candidatos.size(), 1);
        // With std::nullopt as the part, each copied indicator keeps its source part.
        const Fila r = esperar(Api::copiarIndicadoresAGrupo(e.destino, e.origen, std::nullopt));
        QCOMPARE(candidatos[0]["num_temas"].toInt(), r["temas"].toInt());
        QCOMPARE(candidatos[0]["num_indicadores"].toInt(), r["indicadores"].toInt());
        // 3 under the active topic plus 1 loose makes 4. The fifth, under the inactive topic, is
        // left out.
        QCOMPARE(r["indicadores"].toInt(), 4);
    }

    void copiaDeTemasEIndicadores()
    {
        const EscenarioCopias e = crearEscenarioCopias();
        const auto tema = [&](const QString &periodo, const QString &nombre, int activo = 1) {
            return insertar("tema_evaluacion", {{"grupo_id", e.origen},
                                                {"periodo_id", e.periodo[periodo]},
                                                {"rubro_id", e.rubro},
                                                {"nombre", nombre},
                                                {"puntaje_total", 15},
                                                {"fecha_inicio", "2024-03-01"},
                                                {"fecha_fin", "2024-03-05"},
                                                {"activo", activo}});
        };
        const auto indicador = [&](const QString &periodo, QVariant temaId, const QString &nombre, int activo = 1) {
            insertar("indicador", {{"grupo_id", e.origen},
                                   {"periodo_id", e.periodo[periodo]},
                                   {"rubro_id", e.rubro},
                                   {"tema_id", temaId},
                                   {"nombre", nombre},
                                   {"puntaje_maximo", 10},
                                   {"fecha_inicio", "2024-03-01"},
                                   {"fecha_fin", "2024-03-05"},
                                   {"activo", activo}});
        };
        // "Lectura" in 24-1 maps to 25-1.
        const qint64 t1 = tema("24-1", "Lectura");
        indicador("24-2", t1, "Lee en voz alta"); // follows its topic's period
        // Inactive, so it is not copied.
        indicador("24-1", t1, "Retirado", 0);
        // The topic in 24-3 has no active destination period. Neither it nor "Se queda", which
        // follows its topic, is copied.
        indicador("24-3", tema("24-3", "Sin destino"), "Se queda");
        // An inactive topic is not copied.
        tema("24-1", "Inactivo", 0);
        // A loose indicator keeps its own period, 24-2, which maps to 25-2.
        indicador("24-2", QVariant(), "Suelto");
        // A loose indicator in 24-3 has no destination period and is skipped.
        indicador("24-3", QVariant(), "Suelto sin destino");

        // A student of the destination already graded on one indicator of period I.
        const qint64 ana = insertar("estudiante", {{"nombre", "Ana"}, {"apellido1", "Rojas"}});
        insertar("grupo_estudiante", {{"grupo_id", e.destino}, {"estudiante_id", ana}});
        // "Propio" sits in 25-1 under otroRubro, the same period and part the copied "Lee en voz
        // alta" ends up in.
        const qint64 propio = insertar("indicador", {{"grupo_id", e.destino},
                                                     {"periodo_id", e.periodo["25-1"]},
                                                     {"rubro_id", e.otroRubro},
                                                     {"nombre", "Propio"},
                                                     {"puntaje_maximo", 10},
                                                     {"fecha_inicio", "2025-03-01"},
                                                     {"fecha_fin", "2025-03-05"}});
        // Ana scores 8 on "Propio".
        esperar(Api::guardarCalificacionIndicador(propio, ana, 8, "2025-03-03"));

        // otroRubro overrides the part of every copied topic and indicator. The counts reflect the
        // skips above: 1 topic and 2 indicators.
        const Fila r = esperar(Api::copiarIndicadoresAGrupo(e.destino, e.origen, e.otroRubro));
        QCOMPARE(r["temas"].toInt(), 1);
        QCOMPARE(r["indicadores"].toInt(), 2);
        const Filas temas = sql("SELECT id, periodo_id, rubro_id, puntaje_total FROM tema_evaluacion WHERE grupo_id = ?",
                                {e.destino});
        QCOMPARE(temas.size(), 1);
        QCOMPARE(temas[0]["periodo_id"].toLongLong(), e.periodo["25-1"]);
        QCOMPARE(temas[0]["rubro_id"].toLongLong(), e.otroRubro);
        const Filas nuevos = sql("SELECT nombre, periodo_id, rubro_id, tema_id FROM indicador"
                                 " WHERE grupo_id = ? AND id <> ? ORDER BY id",
                                 {e.destino, propio});
        QCOMPARE(nuevos.size(), 2);
        QCOMPARE(nuevos[0]["nombre"].toString(), QString("Lee en voz alta"));
        QCOMPARE(nuevos[0]["periodo_id"].toLongLong(), e.periodo["25-1"]);
        // The copied indicator points to the new copy of its topic, not to t1.
        QCOMPARE(nuevos[0]["tema_id"].toLongLong(), temas[0]["id"].toLongLong());
        QCOMPARE(nuevos[1]["nombre"].toString(), QString("Suelto"));
        QCOMPARE(nuevos[1]["periodo_id"].toLongLong(), e.periodo["25-2"]);
        // A loose indicator stays loose in the destination.
        QVERIFY(nuevos[1]["tema_id"].isNull());
        for (const Fila &i : nuevos)
            QCOMPARE(i["rubro_id"].toLongLong(), e.otroRubro);

        // The copied indicator of period I counts in Ana's grade at once.
        QCOMPARE(sql("SELECT nota FROM evaluacion WHERE periodo_id = ? AND rubro_id = ?", {e.periodo["25-1"], e.otroRubro})
                     .first()["nota"]
                     .toDouble(),
                 40.0);

        // Without a part, each copy keeps its source's; copying again doubles.
        const Fila otra = esperar(Api::copiarIndicadoresAGrupo(e.destino, e.origen));
        // The second pass copies the same rows again rather than skipping them.
        QCOMPARE(otra["temas"].toInt(), 1);
        QCOMPARE(otra["indicadores"].toInt(), 2);
        // With no part given, both indicators of the second pass keep e.rubro. The first pass put
        // its indicators under otroRubro, so exactly 2 rows are under e.rubro.
        QCOMPARE(cuenta("SELECT count(*) FROM indicador WHERE grupo_id = ? AND rubro_id = ?", {e.destino, e.rubro}), 2);
        // Topics are copied again, giving two in the destination.
        QCOMPARE(cuenta("SELECT count(*) FROM tema_evaluacion WHERE grupo_id = ?", {e.destino}), 2);
    }

    // A copy that fails half-way leaves nothing, even inside a larger job.
    void copiaEsUnTodo_data()
    {
        // Covers one instrument copy and the indicator copy.
        QTest::addColumn<QString>("tabla");
        QTest::newRow("exámenes") << "examen_grupo";
        QTest::newRow("indicadores") << "indicador";
    }
    void copiaEsUnTodo()
    {
        QFETCH(QString, tabla);
        const EscenarioCopias e = crearEscenarioCopias();
        // Two source rows. The trigger below lets "Uno" in and aborts "Falla", so the copy fails
        // after writing one row.
        for (const char *nombre : {"Uno", "Falla"}) {
            if (tabla == "examen_grupo")
                item(tabla, e.origen, e.rubro, e.periodo["24-1"], nombre);
            else
                insertar("indicador", {{"grupo_id", e.origen},
                                       {"periodo_id", e.periodo["24-1"]},
                                       {"nombre", nombre},
                                       {"puntaje_maximo", 5},
                                       {"fecha_inicio", "2024-03-01"},
                                       {"fecha_fin", "2024-03-05"}});
        }
        // The trigger is created after the source rows exist, so it blocks only the copy's insert
        // of "Falla".
        ejecutar(QString("CREATE TRIGGER falla BEFORE INSERT ON %1 WHEN NEW.nombre = 'Falla'"
                         " BEGIN SELECT RAISE(ABORT, 'bloqueado'); END")
                     .arg(tabla));
        // Copies the ids into locals so the job lambda captures plain values by copy.
        const qint64 destino = e.destino, origen = e.origen, rubro = e.rubro;
        // Runs the copy on the job's connection c. The ErrorSqlite raised by the trigger is caught
        // inside the job, which then returns true.
        const bool fallo = esperar(BaseDatos::trabajo([=](Conexion &c) {
            try {
                if (tabla == "examen_grupo")
                    Api::copiarExamenesAGrupo(c, destino, origen, rubro, 100);
                else
                    Api::copiarIndicadoresAGrupo(c, destino, origen);
            } catch (const ErrorSqlite &) {
                return true;
            }
            return false;
        }));
        QVERIFY(fallo);
        // The error was caught inside the job, yet the destination has no row. The test expects
        // the "Uno" insert to be undone together with "Falla".
        QCOMPARE(cuenta(QString("SELECT count(*) FROM %1 WHERE grupo_id = ?").arg(tabla), {e.destino}), 0);
    }
};

PRUEBA_GUILESS_MAIN(TestApiCopias)
#include "test_api_copias.moc"
