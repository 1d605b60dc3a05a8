// Copying instruments, topics and indicators from another group of the same
// teacher. Items keep their period number: an item of the source's period
// number n lands in the destination school year's active period number n.

#include "api.h"
#include "comprobar.h"
#include "familias.h"
#include "numeros.h"

namespace {

using Familias::Familia;
using Familias::kEntregas;
using Familias::kExamenes;
using Familias::kFases;
using Familias::kTareas;

// The family named by a caller through its instrument table; anything else
// is refused, as the table's name goes into the statements unbound.
const Familia &familiaLlamada(const QString &tabla)
{
    // The lookup matches the caller's text exactly against each family's instrument table name. A
    // text that matches none throws ErrorPrograma before any SQL is built.
    for (const Familia *f : Familias::kTodas)
        if (tabla == f->instrumentos)
            return *f;
    throw ErrorPrograma(QStringLiteral("Tabla de instrumentos no válida"));
}

// The teacher's other active groups with their subject, section, level and
// school year. Parameters: the teacher, the group itself.
const QString kOtrosGruposDelDocente = QStringLiteral(
    "FROM grupo g JOIN materia m ON m.id = g.materia_id JOIN seccion s ON s.id = g.seccion_id"
    " JOIN nivel n ON n.id = s.nivel_id JOIN periodo_lectivo pl ON pl.id = g.periodo_lectivo_id"
    " WHERE g.docente_id = ? AND g.id <> ? AND g.activo = 1");
const QString kColumnasCandidato = QStringLiteral(
    "g.id, g.periodo_lectivo_id, m.nombre AS materia, n.nombre AS nivel, s.nombre AS seccion_nombre, pl.anno");
// Newest school years come first, then the level, the section and the subject.
const QString kOrdenCandidatos = QStringLiteral(" ORDER BY anno DESC, nivel, seccion_nombre, materia");

// "<nivel>-<seccion>" and the label "<nivel>-<seccion> · <materia> (<anno>)"
// of a candidate row; the raw level and section columns go.
Fila conEtiqueta(Fila g)
{
    // take() removes the level and section columns from the row. For example, level "10" and
    // section "3" give seccion "10-3" and the label "10-3 · <materia> (<anno>)".
    const QString seccion = g.take(QStringLiteral("nivel")).toString() + u'-'
                            + g.take(QStringLiteral("seccion_nombre")).toString();
    g.insert(QStringLiteral("seccion"), seccion);
    g.insert(QStringLiteral("nombre"), QStringLiteral("%1 · %2 (%3)")
                                           .arg(seccion, g.value(QStringLiteral("materia")).toString(),
                                                g.value(QStringLiteral("anno")).toString()));
    return g;
}

QVariant docenteDe(Conexion &c, qint64 grupoId)
{
    // Callers treat a null result as having no teacher and return no candidates.
    return c.consultarValor(QStringLiteral("SELECT docente_id FROM grupo WHERE id = ?"), {grupoId});
}

// The destination period of a source item's period, or none when the
// destination school year has no active period of that number. A period
// that is not among the source year's active ones counts as number 1.
std::optional<qint64> periodoDestino(const QPair<QMap<int, qint64>, QMap<int, qint64>> &mapas,
                                     const QVariant &periodoOrigen)
{
    // key() searches the source map backwards from period id to number. Example: with source
    // {1→11, 2→12, 3→13} and destination {1→21, 2→22}, period 12 maps to 22 and period 13 maps to
    // nothing. A period id not in the source map, such as 99, counts as number 1 and maps to 21.
    const int numero = mapas.first.key(periodoOrigen.toLongLong(), 1);
    const auto destino = mapas.second.constFind(numero);
    if (destino == mapas.second.constEnd())
        return std::nullopt;
    return *destino;
}

// After a copy the part's grade of each touched period follows its
// instruments: the instruments' recomputation runs for each period.
void seguirNotasDelRubro(Conexion &c, qint64 grupoId, qint64 rubroId, const QList<qint64> &periodos)
{
    for (qint64 periodo : periodos)
        Api::recalcularRubroGrupo(c, grupoId, rubroId, periodo);
}

int copiarInstrumento(Conexion &c, const Familia &ins, const QPair<QMap<int, qint64>, QMap<int, qint64>> &mapas,
                      qint64 grupoDestinoId, qint64 grupoOrigenId, qint64 rubroBaseId, std::optional<double> valorRubro)
{
    // The part's value is checked before anything is read or written.
    if (valorRubro)
        Comprobar::porcentaje(*valorRubro);
    const QString &tabla = ins.instrumentos;
    // The column list, table and order all come from the Family constants, and only the group and
    // part ids are bound. Only active source items are copied.
    const Filas origen = c.consultar(
        QStringLiteral("SELECT periodo_id, %1 FROM %2 WHERE grupo_id = ? AND rubro_base_id = ? AND activo = 1"
                       " ORDER BY %3")
            .arg(ins.copiadas.join(QLatin1String(", ")), tabla, ins.orden),
        {grupoOrigenId, rubroBaseId});
    // This tail is shared by the duplicate check and the count below, and it limits both to active
    // items of one destination period.
    const QString activosDelPeriodo =
        QStringLiteral(" FROM %1 WHERE grupo_id = ? AND rubro_base_id = ? AND periodo_id = ? AND activo = 1").arg(tabla);

    int insertados = 0;
    QList<qint64> tocados;
    for (const Fila &item : origen) {
        // An item whose period number has no active period in the destination year is skipped.
        const std::optional<qint64> periodo = periodoDestino(mapas, item.value(QStringLiteral("periodo_id")));
        if (!periodo)
            continue;
        // An active item with the same name already in the destination period blocks the copy.
        // Running the copy again therefore adds nothing, and a second source item with a name
        // already copied into that period is skipped too.
        const QVariant repetido = c.consultarValor(
            QStringLiteral("SELECT id") + activosDelPeriodo + QStringLiteral(" AND nombre = ? LIMIT 1"),
            {grupoDestinoId, rubroBaseId, *periodo, item.value(QStringLiteral("nombre"))});
        if (!repetido.isNull())
            continue;
        Fila copia{{QStringLiteral("grupo_id"), grupoDestinoId},
                   {QStringLiteral("rubro_base_id"), rubroBaseId},
                   {QStringLiteral("periodo_id"), *periodo},
                   {QStringLiteral("activo"), 1}};
        for (const QString &columna : ins.copiadas)
            copia.insert(columna, item.value(columna));
        // A NULL puntos is stored as 100.0.
        if (copia.value(QStringLiteral("puntos")).isNull())
            copia.insert(QStringLiteral("puntos"), 100.0);
        c.insertar(tabla, copia);
        ++insertados;
        // tocados lists each destination period once, in the order it was first touched.
        if (!tocados.contains(*periodo))
            tocados << *periodo;
    }

    // Only families that spread their weight, and only when a value was given, get reweighted. The
    // value is split evenly over all active items in the period, old ones included: 30 over 4
    // items gives 7.5 each, and 30 over 7 gives 4.29.
    if (ins.repartePeso && valorRubro) {
        for (const qint64 periodo : tocados) {
            // The count is at least 1, because every period in tocados just received an insert.
            const qint64 cuantos = Numeros::aEntero(c.consultarValor(
                QStringLiteral("SELECT COUNT(*)") + activosDelPeriodo, {grupoDestinoId, rubroBaseId, periodo}));
            const double parte = Numeros::redondear(*valorRubro / double(cuantos), 2);
            // A weight too large to round leaves no number: the copy is undone.
            Comprobar::porcentaje(parte);
            c.ejecutar(QStringLiteral("UPDATE %1 SET porcentaje = ? WHERE grupo_id = ? AND rubro_base_id = ?"
                                      " AND periodo_id = ? AND activo = 1")
                           .arg(tabla),
                       {parte, grupoDestinoId, rubroBaseId, periodo});
        }
    }
    // Grades are recomputed only for periods that received an item, and after the weights are set.
    seguirNotasDelRubro(c, grupoDestinoId, rubroBaseId, tocados);
    // Only inserted items are counted. Skipped and duplicate items are not.
    return insertados;
}

} // namespace

// ---------------------------------------------------------------- candidates

Filas Api::obtenerGruposParaCopiarRubro(Conexion &c, qint64 grupoId, qint64 rubroBaseId, const QString &tabla)
{
    // The table is checked before anything else, because its name is pasted into the statement.
    const Familia &ins = familiaLlamada(tabla);
    const QVariant docente = docenteDe(c, grupoId);
    if (docente.isNull())
        return {};
    // The subquery's '?' comes before the FROM clause's two marks, so the arguments go in the
    // order part, teacher, group. Only groups with at least one active item of that part are
    // listed.
    const Filas filas = c.consultar(
        QStringLiteral("SELECT * FROM (SELECT %1, (SELECT COUNT(*) FROM %2 x WHERE x.grupo_id = g.id"
                       " AND x.rubro_base_id = ? AND x.activo = 1) AS num_items %3) WHERE num_items > 0")
                .arg(kColumnasCandidato, ins.instrumentos, kOtrosGruposDelDocente)
            + kOrdenCandidatos,
        {rubroBaseId, docente, grupoId});
    Filas grupos;
    for (const Fila &f : filas) {
        const Fila g = conEtiqueta(f);
        // Only the id, the school year, the label and the item count reach the caller. The
        // subject, year and section text are dropped.
        grupos << Fila{{QStringLiteral("id"), g.value(QStringLiteral("id"))},
                       {QStringLiteral("periodo_lectivo_id"), g.value(QStringLiteral("periodo_lectivo_id"))},
                       {QStringLiteral("nombre"), g.value(QStringLiteral("nombre"))},
                       {QStringLiteral("num_items"), g.value(QStringLiteral("num_items"))}};
    }
    return grupos;
}
Lectura<Filas> Api::obtenerGruposParaCopiarRubro(qint64 grupoId, qint64 rubroBaseId, const QString &tabla)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerGruposParaCopiarRubro(c, grupoId, rubroBaseId, tabla); });
}

Filas Api::obtenerGruposParaCopiar(Conexion &c, qint64 grupoId)
{
    const QVariant docente = docenteDe(c, grupoId);
    if (docente.isNull())
        return {};
    // The indicators counted are those the copy takes: the active ones of
    // the group's active topics and its active ones without a topic (an
    // indicator left under a deleted topic is neither copied nor counted).
    const Filas filas = c.consultar(
        QStringLiteral("SELECT * FROM (SELECT %1,"
                       " (SELECT COUNT(*) FROM tema_evaluacion t WHERE t.grupo_id = g.id AND t.activo = 1) AS num_temas,"
                       " (SELECT COUNT(*) FROM indicador i WHERE i.activo = 1"
                       " AND ((i.grupo_id = g.id AND i.tema_id IS NULL) OR i.tema_id IN"
                       " (SELECT t.id FROM tema_evaluacion t WHERE t.grupo_id = g.id AND t.activo = 1)))"
                       " AS num_indicadores"
                       " %2) WHERE num_temas > 0 OR num_indicadores > 0")
                .arg(kColumnasCandidato, kOtrosGruposDelDocente)
            + kOrdenCandidatos,
        {docente, grupoId});
    Filas grupos;
    // Full labelled rows are returned here, including num_temas and num_indicadores.
    for (const Fila &f : filas)
        grupos << conEtiqueta(f);
    return grupos;
}
Lectura<Filas> Api::obtenerGruposParaCopiar(qint64 grupoId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerGruposParaCopiar(c, grupoId); });
}

// ---------------------------------------------------------------- period maps

Api::MapaPeriodos Api::_mapPeriodos(Conexion &c, qint64 periodoLectivoId)
{
    MapaPeriodos mapa;
    // Periods are read in id order. QMap::insert replaces an existing key, so when two active
    // periods share a numero, the one with the higher id wins.
    const Filas periodos = c.consultar(
        QStringLiteral("SELECT id, numero FROM periodo WHERE periodo_lectivo_id = ? AND activo = 1 ORDER BY id"),
        {periodoLectivoId});
    for (const Fila &p : periodos)
        mapa.insert(int(Numeros::aEntero(p.value(QStringLiteral("numero")))), p.value(QStringLiteral("id")).toLongLong());
    return mapa;
}

QPair<Api::MapaPeriodos, Api::MapaPeriodos> Api::_periodosDeCopia(Conexion &c, qint64 grupoDestinoId, qint64 grupoOrigenId)
{
    // Both groups are read in one query. If the two ids are equal, the single row fills both
    // destino and origen.
    const Filas grupos = c.consultar(QStringLiteral(
                                         "SELECT id, periodo_lectivo_id, docente_id FROM grupo WHERE id IN (?, ?)"),
                                     {grupoDestinoId, grupoOrigenId});
    Fila destino, origen;
    for (const Fila &g : grupos) {
        const qint64 id = g.value(QStringLiteral("id")).toLongLong();
        if (id == grupoDestinoId)
            destino = g;
        if (id == grupoOrigenId)
            origen = g;
    }
    // A missing source or destination group throws before any copy begins.
    if (destino.isEmpty() || origen.isEmpty())
        throw ErrorPrograma(QStringLiteral("Grupo no encontrado"));
    // The two teacher ids must be equal, or the copy is refused with ErrorPrograma.
    if (destino.value(QStringLiteral("docente_id")) != origen.value(QStringLiteral("docente_id")))
        throw ErrorPrograma(QStringLiteral("El grupo de origen pertenece a otro docente"));
    // The source map comes first and the destination map second. periodoDestino relies on that
    // order.
    return {_mapPeriodos(c, origen.value(QStringLiteral("periodo_lectivo_id")).toLongLong()),
            _mapPeriodos(c, destino.value(QStringLiteral("periodo_lectivo_id")).toLongLong())};
}

// ---------------------------------------------------------------- instrument copies

int Api::copiarExamenesAGrupo(Conexion &c, qint64 grupoDestinoId, qint64 grupoOrigenId, qint64 rubroBaseId,
                              double valorRubro)
{
    // The maps and the ownership check are built inside the same transaccion call as the copy. The
    // return value of transaccion is the number of items inserted.
    return c.transaccion([&] {
        return copiarInstrumento(c, kExamenes, _periodosDeCopia(c, grupoDestinoId, grupoOrigenId), grupoDestinoId,
                                 grupoOrigenId, rubroBaseId, valorRubro);
    });
}
Escritura<int> Api::copiarExamenesAGrupo(qint64 grupoDestinoId, qint64 grupoOrigenId, qint64 rubroBaseId,
                                         double valorRubro)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { return copiarExamenesAGrupo(c, grupoDestinoId, grupoOrigenId, rubroBaseId, valorRubro); });
}

int Api::copiarTareasAGrupo(Conexion &c, qint64 grupoDestinoId, qint64 grupoOrigenId, qint64 rubroBaseId,
                            double valorRubro)
{
    return c.transaccion([&] {
        return copiarInstrumento(c, kTareas, _periodosDeCopia(c, grupoDestinoId, grupoOrigenId), grupoDestinoId,
                                 grupoOrigenId, rubroBaseId, valorRubro);
    });
}
Escritura<int> Api::copiarTareasAGrupo(qint64 grupoDestinoId, qint64 grupoOrigenId, qint64 rubroBaseId, double valorRubro)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { return copiarTareasAGrupo(c, grupoDestinoId, grupoOrigenId, rubroBaseId, valorRubro); });
}

int Api::copiarProyectoAGrupo(Conexion &c, qint64 grupoDestinoId, qint64 grupoOrigenId, qint64 rubroBaseId)
{
    // Projects and portfolios pass no value, so copiarInstrumento neither checks nor splits any
    // weight for them.
    return c.transaccion([&] {
        return copiarInstrumento(c, kFases, _periodosDeCopia(c, grupoDestinoId, grupoOrigenId), grupoDestinoId,
                                 grupoOrigenId, rubroBaseId, std::nullopt);
    });
}
Escritura<int> Api::copiarProyectoAGrupo(qint64 grupoDestinoId, qint64 grupoOrigenId, qint64 rubroBaseId)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { return copiarProyectoAGrupo(c, grupoDestinoId, grupoOrigenId, rubroBaseId); });
}

int Api::copiarPortafolioAGrupo(Conexion &c, qint64 grupoDestinoId, qint64 grupoOrigenId, qint64 rubroBaseId)
{
    return c.transaccion([&] {
        return copiarInstrumento(c, kEntregas, _periodosDeCopia(c, grupoDestinoId, grupoOrigenId), grupoDestinoId,
                                 grupoOrigenId, rubroBaseId, std::nullopt);
    });
}
Escritura<int> Api::copiarPortafolioAGrupo(qint64 grupoDestinoId, qint64 grupoOrigenId, qint64 rubroBaseId)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { return copiarPortafolioAGrupo(c, grupoDestinoId, grupoOrigenId, rubroBaseId); });
}

// ---------------------------------------------------------------- topics and indicators

Fila Api::copiarIndicadoresAGrupo(Conexion &c, qint64 grupoDestinoId, qint64 grupoOrigenId, std::optional<qint64> rubroId)
{
    return c.transaccion([&] {
        const auto mapas = _periodosDeCopia(c, grupoDestinoId, grupoOrigenId);
        // A given rubroId becomes the part of every copied topic and indicator. Without one, each
        // keeps its source's rubro_id.
        const auto parteDe = [&](const Fila &fuente) {
            return rubroId ? QVariant(*rubroId) : fuente.value(QStringLiteral("rubro_id"));
        };
        int temas = 0;
        int indicadores = 0;
        QList<QPair<qint64, qint64>> tocados; // (period, part) of the destination

        // Copied indicators are inserted as active, with the source's name, maximum score and
        // dates. A loose indicator gets a null tema_id.
        const auto copiarIndicador = [&](const Fila &fuente, qint64 periodo, const QVariant &temaId) {
            const QVariant parte = parteDe(fuente);
            c.insertar(QStringLiteral("indicador"),
                       {{QStringLiteral("grupo_id"), grupoDestinoId},
                        {QStringLiteral("periodo_id"), periodo},
                        {QStringLiteral("rubro_id"), parte},
                        {QStringLiteral("tema_id"), temaId},
                        {QStringLiteral("nombre"), fuente.value(QStringLiteral("nombre"))},
                        {QStringLiteral("puntaje_maximo"), fuente.value(QStringLiteral("puntaje_maximo"))},
                        {QStringLiteral("fecha_inicio"), fuente.value(QStringLiteral("fecha_inicio"))},
                        {QStringLiteral("fecha_fin"), fuente.value(QStringLiteral("fecha_fin"))},
                        {QStringLiteral("activo"), 1}});
            ++indicadores;
            // Only a positive part id is recorded, and each (period, part) pair only once, so each
            // recalculation below runs a single time.
            const QPair<qint64, qint64> clave{periodo, Numeros::aEntero(parte)};
            if (clave.second > 0 && !tocados.contains(clave))
                tocados << clave;
        };
        const QString columnasIndicador = QStringLiteral(
            "SELECT periodo_id, rubro_id, nombre, puntaje_maximo, fecha_inicio, fecha_fin FROM indicador");

        const Filas temasOrigen = c.consultar(
            QStringLiteral("SELECT id, periodo_id, rubro_id, nombre, descripcion, puntaje_total, fecha_inicio,"
                           " fecha_fin FROM tema_evaluacion WHERE grupo_id = ? AND activo = 1 ORDER BY id"),
            {grupoOrigenId});
        for (const Fila &tema : temasOrigen) {
            const std::optional<qint64> periodo = periodoDestino(mapas, tema.value(QStringLiteral("periodo_id")));
            // A topic with no destination period is skipped together with all its indicators.
            if (!periodo)
                continue;
            const qint64 nuevoTema = c.insertar(
                QStringLiteral("tema_evaluacion"),
                {{QStringLiteral("grupo_id"), grupoDestinoId},
                 {QStringLiteral("periodo_id"), *periodo},
                 {QStringLiteral("rubro_id"), parteDe(tema)},
                 {QStringLiteral("nombre"), tema.value(QStringLiteral("nombre"))},
                 {QStringLiteral("descripcion"), tema.value(QStringLiteral("descripcion"))},
                 {QStringLiteral("puntaje_total"), tema.value(QStringLiteral("puntaje_total"))},
                 {QStringLiteral("fecha_inicio"), tema.value(QStringLiteral("fecha_inicio"))},
                 {QStringLiteral("fecha_fin"), tema.value(QStringLiteral("fecha_fin"))},
                 {QStringLiteral("activo"), 1}});
            ++temas;
            const Filas suyos = c.consultar(columnasIndicador
                                                + QStringLiteral(" WHERE tema_id = ? AND activo = 1 ORDER BY id"),
                                            {tema.value(QStringLiteral("id"))});
            // A topic's indicators land in the topic's destination period, whatever their own
            // periodo_id says.
            for (const Fila &i : suyos)
                copiarIndicador(i, *periodo, nuevoTema);
        }

        const Filas sueltos = c.consultar(
            columnasIndicador + QStringLiteral(" WHERE grupo_id = ? AND tema_id IS NULL AND activo = 1 ORDER BY id"),
            {grupoOrigenId});
        // Loose indicators are mapped by their own period, and any without a destination period
        // are dropped.
        for (const Fila &i : sueltos) {
            const std::optional<qint64> periodo = periodoDestino(mapas, i.value(QStringLiteral("periodo_id")));
            if (periodo)
                copiarIndicador(i, *periodo, QVariant());
        }

        // The new indicators count in the destination's daily-work grades.
        for (const auto &[periodo, parte] : tocados)
            _recalcularCotidianoGrupo(c, grupoDestinoId, periodo, parte);
        // The result counts the copied topics and indicators. It does not count those that were
        // skipped.
        return Fila{{QStringLiteral("temas"), temas}, {QStringLiteral("indicadores"), indicadores}};
    });
}
Escritura<Fila> Api::copiarIndicadoresAGrupo(qint64 grupoDestinoId, qint64 grupoOrigenId, std::optional<qint64> rubroId)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { return copiarIndicadoresAGrupo(c, grupoDestinoId, grupoOrigenId, rubroId); });
}
