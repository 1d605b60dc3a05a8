// Daily work: evaluation topics, their dated indicators, the indicator
// scores and the daily-work grade derived from them.

#include "api.h"
#include "comprobar.h"
#include "numeros.h"
#include "tipo_rubro.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QHash>

#include <cmath>

namespace {

// The indicator columns under the alias `i`, shared by every indicator query here, so any query
// that uses it must name the indicador table `i`. The rows it yields carry the keys that the
// callers read back: grupo_id, periodo_id, rubro_id, puntaje_maximo and activo.
const QString kColumnasIndicador = QStringLiteral(
    "i.id, i.grupo_id, i.periodo_id, i.rubro_id, i.tema_id, i.nombre, i.puntaje_maximo, i.fecha_inicio,"
    " i.fecha_fin, i.activo");

// A student may hold several scores of one indicator (one per day): only the
// latest counts, by fecha_evaluacion and then by id. The latest score of
// each indicator and student among the calificacion_indicador rows (aliased
// `ci`) that `donde` selects, as a table with the columns of
// calificacion_indicador. `donde` must take every score of an indicator and
// student or none (select by indicator and student only). One pass over the
// table: a correlated "is it the latest" lookup would scan the table again
// for every score.
QString ultimasCalificaciones(const QString &donde)
{
    // row_number numbers each (indicator, student) group from 1, newest fecha_evaluacion first and
    // then highest id, so keeping orden_ultima = 1 leaves one row per pair. Two scores on the same
    // date with ids 8 and 9 keep id 9. The outer column list drops orden_ultima, so callers can
    // alias the result `ci` as if it were the table. `donde` is pasted in as text, so its `?`
    // placeholders are bound by the caller's argument list, in the order they appear in the final
    // SQL.
    return QStringLiteral("(SELECT id, indicador_id, estudiante_id, nota, fecha_evaluacion, observaciones FROM"
                          " (SELECT ci.*, row_number() OVER (PARTITION BY ci.indicador_id, ci.estudiante_id"
                          "   ORDER BY ci.fecha_evaluacion DESC, ci.id DESC) AS orden_ultima"
                          "  FROM calificacion_indicador ci WHERE %1)"
                          " WHERE orden_ultima = 1)")
        .arg(donde);
}

// The achievement of a score in percent of its indicator's maximum (at
// least 1): a score above the maximum, kept from before the maximum was
// lowered, counts as the maximum.
double logroDe(const QVariant &nota, double maximo) { return qMin(Numeros::aDouble(nota), maximo) / maximo * 100.0; }

// Whether a rubro_id column names a part (NULL and 0 mean none).
bool tieneParte(const QVariant &rubroId) { return Numeros::aEntero(rubroId) > 0; }

// A cell of the score matrix: the latest score `n` (none: null) of an
// indicator of maximum `maximo`, and its share of the grade when the
// indicator's part gives one a `parte`.
Fila celdaCotidiana(const Fila *n, const QVariant &maximo, const double *parte)
{
    // The cell starts with every key present and null except the maximum, so a student without a
    // score gets a cell with the same keys as one who has a score.
    Fila celda{{QStringLiteral("calificacion_id"), QVariant()}, {QStringLiteral("nota"), QVariant()},
               {QStringLiteral("puntaje_maximo"), maximo},      {QStringLiteral("porcentaje_logro"), QVariant()},
               {QStringLiteral("nota_final"), QVariant()},      {QStringLiteral("fecha_evaluacion"), QVariant()},
               {QStringLiteral("observaciones"), QVariant()}};
    // No score: the cell keeps its nulls and shows only the maximum.
    if (!n)
        return celda;
    celda.insert(QStringLiteral("calificacion_id"), n->value(QStringLiteral("id")));
    celda.insert(QStringLiteral("nota"), n->value(QStringLiteral("nota")));
    celda.insert(QStringLiteral("fecha_evaluacion"), n->value(QStringLiteral("fecha_evaluacion")));
    celda.insert(QStringLiteral("observaciones"), n->value(QStringLiteral("observaciones")));
    // The score's own fields are copied whatever the maximum. The achievement and the grade share
    // are filled only for a maximum of at least 1, which keeps logroDe from dividing by zero. A
    // maximum of 0 therefore shows the nota with null porcentaje_logro and nota_final.
    const double max = Numeros::aDouble(maximo);
    if (max >= 1) {
        const double logro = logroDe(n->value(QStringLiteral("nota")), max);
        celda.insert(QStringLiteral("porcentaje_logro"), logro);
        // The share is only added when the indicator's part has one. For example, 8 of 10 gives a
        // logro of 80, and with a part share of 12.5 that is 80 / 100 * 12.5 = 10 before
        // Numeros::redondearArriba.
        if (parte)
            celda.insert(QStringLiteral("nota_final"), Numeros::redondearArriba(logro / 100.0 * *parte));
    }
    return celda;
}

// Accepts a bare ISO date, which is taken as the start of that day, or a full ISO date-time.
// Surrounding spaces are trimmed first. Text that is neither throws ErrorPrograma quoting the
// untrimmed input.
QDateTime leerFecha(const QString &texto)
{
    const QString t = texto.trimmed();
    const QDate d = QDate::fromString(t, Qt::ISODate);
    const QDateTime f = d.isValid() ? d.startOfDay() : QDateTime::fromString(t, Qt::ISODate);
    if (!f.isValid())
        throw ErrorPrograma(QStringLiteral("Fecha no válida: %1").arg(texto));
    return f;
}

// Only an end strictly before the start is refused, so equal dates pass. A start or end that
// cannot be read throws from leerFecha before the comparison. The callers store the texts as
// given, not the parsed values.
void comprobarFechas(const QString &inicio, const QString &fin)
{
    if (leerFecha(fin) < leerFecha(inicio))
        throw ErrorPrograma(QStringLiteral("La fecha de fin debe ser posterior a la fecha de inicio"));
}

} // namespace

// ---------------------------------------------------------------- topics and indicators

Filas Api::obtenerTemasEvaluacion(Conexion &c, qint64 grupoId, qint64 periodoId, std::optional<qint64> rubroId)
{
    // Lists only active topics of the group and period.
    QString sql = QStringLiteral(
        "SELECT id, grupo_id, periodo_id, rubro_id, nombre, descripcion, puntaje_total, fecha_inicio, fecha_fin,"
        " activo FROM tema_evaluacion WHERE grupo_id = ? AND periodo_id = ? AND activo = 1");
    QVariantList args{grupoId, periodoId};
    // With no rubroId every active topic of the group and period is listed, including those whose
    // rubro_id is NULL.
    if (rubroId) {
        sql += QStringLiteral(" AND rubro_id = ?");
        args << *rubroId;
    }
    // Newest topics first, by their stored start text.
    Filas temas = c.consultar(sql + QStringLiteral(" ORDER BY fecha_inicio DESC"), args);
    // One extra query per topic fetches its active indicators in id order. An inactive indicator
    // of an active topic is neither listed nor counted in num_indicadores.
    for (Fila &tema : temas) {
        const Filas indicadores = c.consultar(
            QStringLiteral("SELECT %1 FROM indicador i WHERE i.tema_id = ? AND i.activo = 1 ORDER BY i.id")
                .arg(kColumnasIndicador),
            {tema.value(QStringLiteral("id"))});
        QVariantList lista;
        for (const Fila &i : indicadores)
            lista << i;
        tema.insert(QStringLiteral("indicadores"), lista);
        tema.insert(QStringLiteral("num_indicadores"), qlonglong(lista.size()));
    }
    return temas;
}
// The lambda captures by value, so it holds its own copies of the arguments rather than references
// to this call's parameters; the same holds for every wrapper below.
Lectura<Filas> Api::obtenerTemasEvaluacion(qint64 grupoId, qint64 periodoId, std::optional<qint64> rubroId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerTemasEvaluacion(c, grupoId, periodoId, rubroId); });
}

// The dates are checked before anything is written. descripcion is always stored as NULL and the
// topic starts active. The return value is the new row's id from insertar. Creating a topic
// recalculates no grade, since only indicators count towards one.
qint64 Api::crearTemaEvaluacion(Conexion &c, qint64 grupoId, qint64 periodoId, std::optional<qint64> rubroId,
                                const QString &nombre, int puntajeTotal, const QString &fechaInicio,
                                const QString &fechaFin)
{
    comprobarFechas(fechaInicio, fechaFin);
    return c.insertar(QStringLiteral("tema_evaluacion"), {{QStringLiteral("grupo_id"), grupoId},
                                                          {QStringLiteral("periodo_id"), periodoId},
                                                          {QStringLiteral("rubro_id"), valorONulo(rubroId)},
                                                          {QStringLiteral("nombre"), nombre},
                                                          {QStringLiteral("descripcion"), QVariant()},
                                                          {QStringLiteral("puntaje_total"), puntajeTotal},
                                                          {QStringLiteral("fecha_inicio"), fechaInicio},
                                                          {QStringLiteral("fecha_fin"), fechaFin},
                                                          {QStringLiteral("activo"), 1}});
}
Escritura<qint64> Api::crearTemaEvaluacion(qint64 grupoId, qint64 periodoId, std::optional<qint64> rubroId,
                                           const QString &nombre, int puntajeTotal, const QString &fechaInicio,
                                           const QString &fechaFin)
{
    return BaseDatos::trabajo([=](Conexion &c) {
        return crearTemaEvaluacion(c, grupoId, periodoId, rubroId, nombre, puntajeTotal, fechaInicio, fechaFin);
    });
}

void Api::actualizarTemaEvaluacion(Conexion &c, qint64 temaId, qint64 periodoId, std::optional<qint64> rubroId,
                                   const QString &nombre, int puntajeTotal, const QString &fechaInicio,
                                   const QString &fechaFin)
{
    comprobarFechas(fechaInicio, fechaFin);
    // grupo_id and activo are left as they are. The topic's indicators keep their own periodo_id
    // and rubro_id, so moving a topic to another period or part moves none of them and
    // recalculates no grade. The description is cleared on every update.
    c.ejecutar(QStringLiteral("UPDATE tema_evaluacion SET periodo_id = ?, rubro_id = ?, nombre = ?, descripcion = NULL,"
                              " puntaje_total = ?, fecha_inicio = ?, fecha_fin = ? WHERE id = ?"),
               {periodoId, valorONulo(rubroId), nombre, puntajeTotal, fechaInicio, fechaFin, temaId});
}
Escritura<void> Api::actualizarTemaEvaluacion(qint64 temaId, qint64 periodoId, std::optional<qint64> rubroId,
                                              const QString &nombre, int puntajeTotal, const QString &fechaInicio,
                                              const QString &fechaFin)
{
    return BaseDatos::trabajo([=](Conexion &c) {
        actualizarTemaEvaluacion(c, temaId, periodoId, rubroId, nombre, puntajeTotal, fechaInicio, fechaFin);
    });
}

// Deletion is soft: the topic and all its indicators are flagged inactive inside one transaction,
// together with the recalculation of the affected grades.
void Api::eliminarTemaEvaluacion(Conexion &c, qint64 temaId)
{
    c.transaccion([&] {
        // The parts whose grades lose these indicators, read before they go.
        const Filas partes = c.consultar(QStringLiteral("SELECT DISTINCT grupo_id, periodo_id, rubro_id FROM indicador"
                                                        " WHERE tema_id = ? AND activo = 1 AND rubro_id > 0"),
                                         {temaId});
        // The recalculation below runs after both flags are cleared, so its count of active
        // indicators no longer includes this topic's indicators.
        c.ejecutar(QStringLiteral("UPDATE tema_evaluacion SET activo = 0 WHERE id = ?"), {temaId});
        c.ejecutar(QStringLiteral("UPDATE indicador SET activo = 0 WHERE tema_id = ?"), {temaId});
        for (const Fila &p : partes)
            _recalcularCotidianoGrupo(c, p.value(QStringLiteral("grupo_id")).toLongLong(),
                                      p.value(QStringLiteral("periodo_id")).toLongLong(),
                                      p.value(QStringLiteral("rubro_id")).toLongLong());
    });
}
Escritura<void> Api::eliminarTemaEvaluacion(qint64 temaId)
{
    return BaseDatos::trabajo([=](Conexion &c) { eliminarTemaEvaluacion(c, temaId); });
}

qint64 Api::crearIndicador(Conexion &c, qint64 grupoId, qint64 periodoId, std::optional<qint64> rubroId, qint64 temaId,
                           const QString &nombre, int puntajeMaximo, const QString &fechaInicio, const QString &fechaFin)
{
    // The dates are checked outside the transaction, so a bad date throws before any row is
    // inserted.
    comprobarFechas(fechaInicio, fechaFin);
    return c.transaccion([&] {
        const qint64 id = c.insertar(QStringLiteral("indicador"), {{QStringLiteral("grupo_id"), grupoId},
                                                                   {QStringLiteral("periodo_id"), periodoId},
                                                                   {QStringLiteral("rubro_id"), valorONulo(rubroId)},
                                                                   {QStringLiteral("tema_id"), temaId},
                                                                   {QStringLiteral("nombre"), nombre},
                                                                   {QStringLiteral("puntaje_maximo"), puntajeMaximo},
                                                                   {QStringLiteral("fecha_inicio"), fechaInicio},
                                                                   {QStringLiteral("fecha_fin"), fechaFin},
                                                                   {QStringLiteral("activo"), 1}});
        // A new indicator raises the divisor of every student's grade in its part, even before
        // anyone has a score on it. For example, 100% on both of two indicators gives 100; a
        // third, unscored indicator turns that into 200 / 3 = 66.67. An indicator without a part
        // (none, or 0) touches no grade.
        if (rubroId && *rubroId > 0)
            _recalcularCotidianoGrupo(c, grupoId, periodoId, *rubroId);
        return id;
    });
}
Escritura<qint64> Api::crearIndicador(qint64 grupoId, qint64 periodoId, std::optional<qint64> rubroId, qint64 temaId,
                                      const QString &nombre, int puntajeMaximo, const QString &fechaInicio,
                                      const QString &fechaFin)
{
    return BaseDatos::trabajo([=](Conexion &c) {
        return crearIndicador(c, grupoId, periodoId, rubroId, temaId, nombre, puntajeMaximo, fechaInicio, fechaFin);
    });
}

void Api::actualizarIndicador(Conexion &c, qint64 indicadorId, qint64 periodoId, std::optional<qint64> rubroId,
                              const QString &nombre, int puntajeMaximo, const QString &fechaInicio,
                              const QString &fechaFin)
{
    comprobarFechas(fechaInicio, fechaFin);
    c.transaccion([&] {
        // The old row is read before the UPDATE, so the grade of the part and period it counted in
        // before can still be recomputed.
        const Fila antes = obtenerIndicadorPorId(c, indicadorId);
        // grupo_id and activo are not changed here.
        c.ejecutar(QStringLiteral("UPDATE indicador SET periodo_id = ?, rubro_id = ?, nombre = ?, puntaje_maximo = ?,"
                                  " fecha_inicio = ?, fecha_fin = ? WHERE id = ?"),
                   {periodoId, valorONulo(rubroId), nombre, puntajeMaximo, fechaInicio, fechaFin, indicadorId});
        // An unknown id gives an empty row. Neither an unknown nor an inactive indicator counted
        // in any grade, so nothing is recalculated.
        if (antes.isEmpty() || !Numeros::aBool(antes.value(QStringLiteral("activo"))))
            return;
        const qint64 grupoId = antes.value(QStringLiteral("grupo_id")).toLongLong();
        const qint64 periodoAntes = antes.value(QStringLiteral("periodo_id")).toLongLong();
        const qint64 rubroAntes = Numeros::aEntero(antes.value(QStringLiteral("rubro_id")));
        // A new name or new dates change no grade.
        if (periodoAntes == periodoId && rubroAntes == (rubroId ? *rubroId : 0)
            && Numeros::aEntero(antes.value(QStringLiteral("puntaje_maximo"))) == puntajeMaximo)
            return;
        // The grades that counted it before and those that count it now.
        if (tieneParte(antes.value(QStringLiteral("rubro_id"))))
            _recalcularCotidianoGrupo(c, grupoId, periodoAntes, rubroAntes);
        // The new part is recalculated only when it is a real part and differs from the old one in
        // part or period. When part and period are unchanged and only the maximum moved, the
        // old-part call above has already covered it. When the indicator had no part before, this
        // is the only recalculation.
        if (rubroId && *rubroId > 0 && (*rubroId != rubroAntes || periodoId != periodoAntes))
            _recalcularCotidianoGrupo(c, grupoId, periodoId, *rubroId);
    });
}
Escritura<void> Api::actualizarIndicador(qint64 indicadorId, qint64 periodoId, std::optional<qint64> rubroId,
                                         const QString &nombre, int puntajeMaximo, const QString &fechaInicio,
                                         const QString &fechaFin)
{
    return BaseDatos::trabajo([=](Conexion &c) {
        actualizarIndicador(c, indicadorId, periodoId, rubroId, nombre, puntajeMaximo, fechaInicio, fechaFin);
    });
}

void Api::eliminarIndicador(Conexion &c, qint64 indicadorId)
{
    // Soft delete: the row is read first so its part is known, and the grades are recalculated
    // after the flag is cleared. The indicator's scores stay in calificacion_indicador, but the
    // recalculation only reads scores of active indicators.
    c.transaccion([&] {
        const Fila indicador = obtenerIndicadorPorId(c, indicadorId);
        c.ejecutar(QStringLiteral("UPDATE indicador SET activo = 0 WHERE id = ?"), {indicadorId});
        if (!indicador.isEmpty() && tieneParte(indicador.value(QStringLiteral("rubro_id"))))
            _recalcularCotidianoGrupo(c, indicador.value(QStringLiteral("grupo_id")).toLongLong(),
                                      indicador.value(QStringLiteral("periodo_id")).toLongLong(),
                                      indicador.value(QStringLiteral("rubro_id")).toLongLong());
    });
}
Escritura<void> Api::eliminarIndicador(qint64 indicadorId)
{
    return BaseDatos::trabajo([=](Conexion &c) { eliminarIndicador(c, indicadorId); });
}

Fila Api::obtenerIndicadorPorId(Conexion &c, qint64 indicadorId)
{
    // There is no activo filter, so inactive indicators are returned too. An id with no row gives
    // an empty Fila, which the callers test with isEmpty.
    return c.consultarFila(QStringLiteral("SELECT %1 FROM indicador i WHERE i.id = ?").arg(kColumnasIndicador),
                           {indicadorId});
}
Lectura<Fila> Api::obtenerIndicadorPorId(qint64 indicadorId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerIndicadorPorId(c, indicadorId); });
}

Filas Api::obtenerIndicadoresPorPeriodo(Conexion &c, qint64 grupoId, qint64 periodoId)
{
    // The LEFT JOIN keeps indicators without a part, with null rubro_valor and
    // rubro_observaciones. The order by start and then name is the column order of the score
    // matrix.
    return c.consultar(QStringLiteral("SELECT %1, r.valor AS rubro_valor, r.observaciones AS rubro_observaciones"
                                      " FROM indicador i LEFT JOIN rubro r ON r.id = i.rubro_id"
                                      " WHERE i.grupo_id = ? AND i.periodo_id = ? AND i.activo = 1"
                                      " ORDER BY i.fecha_inicio, i.nombre")
                           .arg(kColumnasIndicador),
                       {grupoId, periodoId});
}
Lectura<Filas> Api::obtenerIndicadoresPorPeriodo(qint64 grupoId, qint64 periodoId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerIndicadoresPorPeriodo(c, grupoId, periodoId); });
}

// Gives each of the group's indicators that has no period, active or not, the first active period
// (lowest id) whose range holds both of its dates. Indicators that no period holds keep NULL and
// are not counted. No grade is recalculated here.
int Api::asignarPeriodoAIndicadores(Conexion &c, qint64 grupoId)
{
    const Filas sinPeriodo = c.consultar(
        QStringLiteral("SELECT id, fecha_inicio, fecha_fin FROM indicador WHERE grupo_id = ? AND periodo_id IS NULL"),
        {grupoId});
    // Nothing to assign, so the period query is skipped.
    if (sinPeriodo.isEmpty())
        return 0;
    const Filas periodos = c.consultar(
        QStringLiteral("SELECT id, fecha_inicio, fecha_fin FROM periodo WHERE activo = 1 ORDER BY id"));
    int cambiados = 0;
    for (const Fila &i : sinPeriodo) {
        const QString inicio = i.value(QStringLiteral("fecha_inicio")).toString();
        const QString fin = i.value(QStringLiteral("fecha_fin")).toString();
        for (const Fila &p : periodos) {
            // The dates are compared as text, which matches date order only while both are stored
            // in the same zero-padded year-month-day form. When two periods both hold the
            // indicator, the break keeps the one with the lower id.
            if (p.value(QStringLiteral("fecha_inicio")).toString() <= inicio
                && p.value(QStringLiteral("fecha_fin")).toString() >= fin) {
                c.ejecutar(QStringLiteral("UPDATE indicador SET periodo_id = ? WHERE id = ?"),
                           {p.value(QStringLiteral("id")), i.value(QStringLiteral("id"))});
                ++cambiados;
                break;
            }
        }
    }
    return cambiados;
}
Escritura<int> Api::asignarPeriodoAIndicadores(qint64 grupoId)
{
    return BaseDatos::trabajo([=](Conexion &c) { return asignarPeriodoAIndicadores(c, grupoId); });
}

namespace {
// The group's daily-work part: the first part of its scheme of that kind.
std::optional<qint64> rubroCotidianoDe(Conexion &c, qint64 grupoId)
{
    // A group without a scheme has no daily-work part. Otherwise the first part that obtenerRubros
    // returns and whose observaciones Rubros::esDeTipo marks as Cotidiano is used.
    const QVariant rubricaId = c.consultarValor(QStringLiteral("SELECT rubrica_id FROM grupo WHERE id = ?"), {grupoId});
    if (rubricaId.isNull())
        return std::nullopt;
    for (const Fila &r : Api::obtenerRubros(c, rubricaId.toLongLong()))
        if (Rubros::esDeTipo(r.value(QStringLiteral("observaciones")).toString(), TipoRubro::Cotidiano))
            return r.value(QStringLiteral("id")).toLongLong();
    return std::nullopt;
}
} // namespace

bool Api::indicadoresPorReparar(Conexion &c, qint64 grupoId, std::optional<qint64> rubroId)
{
    // The same test as asignarPeriodoAIndicadores' (the dates compared as texts).
    if (c.consultarValor(QStringLiteral("SELECT EXISTS (SELECT 1 FROM indicador i JOIN periodo p ON p.activo = 1"
                                        " AND p.fecha_inicio <= i.fecha_inicio AND p.fecha_fin >= i.fecha_fin"
                                        " WHERE i.grupo_id = ? AND i.periodo_id IS NULL)"),
                         {grupoId})
            .toBool())
        return true;
    // No part-less indicators means there is nothing for the part repair to do, so the daily-work
    // part is not looked up.
    if (!c.consultarValor(QStringLiteral("SELECT EXISTS (SELECT 1 FROM indicador"
                                         " WHERE grupo_id = ? AND (rubro_id IS NULL OR rubro_id = 0))"),
                          {grupoId})
             .toBool())
        return false;
    // A rubroId passed in counts by its presence alone; its value is not checked. Without one, the
    // group's daily-work part has to exist.
    return rubroId || rubroCotidianoDe(c, grupoId);
}

int Api::asignarRubroCotidianoAIndicadores(Conexion &c, qint64 grupoId, qint64 rubroId)
{
    // The value returned is the count that ejecutar reports for the UPDATE, narrowed to int.
    // Inactive indicators are updated too. No grade is recalculated, although the indicators that
    // gain the part now count towards it.
    return int(c.ejecutar(QStringLiteral("UPDATE indicador SET rubro_id = ?"
                                         " WHERE grupo_id = ? AND (rubro_id IS NULL OR rubro_id = 0)"),
                          {rubroId, grupoId}));
}
Escritura<int> Api::asignarRubroCotidianoAIndicadores(qint64 grupoId, qint64 rubroId)
{
    return BaseDatos::trabajo([=](Conexion &c) { return asignarRubroCotidianoAIndicadores(c, grupoId, rubroId); });
}

std::optional<qint64> Api::buscarYAsignarRubroCotidiano(Conexion &c, qint64 grupoId)
{
    // When no part is found nothing is written. The id found, or none, is returned either way, so
    // the caller knows which part was assigned.
    const std::optional<qint64> id = rubroCotidianoDe(c, grupoId);
    if (id)
        asignarRubroCotidianoAIndicadores(c, grupoId, *id);
    return id;
}
Escritura<std::optional<qint64>> Api::buscarYAsignarRubroCotidiano(qint64 grupoId)
{
    return BaseDatos::trabajo([=](Conexion &c) { return buscarYAsignarRubroCotidiano(c, grupoId); });
}

double Api::calcularPorcentajePorIndicador(Conexion &c, qint64 grupoId, qint64 periodoId, qint64 rubroId)
{
    // An unknown part gives 0.
    const Fila rubro = c.consultarFila(QStringLiteral("SELECT valor FROM rubro WHERE id = ?"), {rubroId});
    if (rubro.isEmpty())
        return 0.0;
    // The divisor is the number of active indicators of the part in that group and period, whether
    // or not anyone has scored them. For example, a part worth 30 with 4 active indicators gives
    // 7.5 per indicator. With no active indicator the result is 0, which avoids dividing by zero.
    const qint64 activos = Numeros::aEntero(c.consultarValor(
        QStringLiteral("SELECT COUNT(*) FROM indicador WHERE grupo_id = ? AND periodo_id = ? AND rubro_id = ?"
                       " AND activo = 1"),
        {grupoId, periodoId, rubroId}));
    return activos == 0 ? 0.0 : Numeros::aDouble(rubro.value(QStringLiteral("valor"))) / double(activos);
}
Lectura<double> Api::calcularPorcentajePorIndicador(qint64 grupoId, qint64 periodoId, qint64 rubroId)
{
    return BaseDatos::lectura([=](Conexion &c) { return calcularPorcentajePorIndicador(c, grupoId, periodoId, rubroId); });
}

// ---------------------------------------------------------------- scores and grades

Api::MatrizCotidiano Api::obtenerMatrizCotidiano(Conexion &c, qint64 grupoId, qint64 periodoId)
{
    // Rows are the students enrolled in the group, sorted by both surnames and then by name.
    const Filas estudiantes = c.consultar(QStringLiteral(
                                              "SELECT e.id, e.nombre, e.apellido1, e.apellido2 FROM grupo_estudiante ge"
                                              " JOIN estudiante e ON e.id = ge.estudiante_id WHERE ge.grupo_id = ?"
                                              " ORDER BY e.apellido1, e.apellido2, e.nombre"),
                                          {grupoId});
    // Columns are the period's active indicators, in the order obtenerIndicadoresPorPeriodo
    // returns them.
    const Filas indicadores = obtenerIndicadoresPorPeriodo(c, grupoId, periodoId);
    // A single query fetches the latest score of every student for every indicator of the group
    // and period, inactive ones included. Only active indicators are looked up from it afterwards.
    const Filas notas = c.consultar(
        QStringLiteral("SELECT ci.id, ci.indicador_id, ci.estudiante_id, ci.nota, ci.fecha_evaluacion,"
                       " ci.observaciones FROM %1 ci")
            .arg(ultimasCalificaciones(
                QStringLiteral("ci.indicador_id IN (SELECT id FROM indicador WHERE grupo_id = ? AND periodo_id = ?)"))),
        {grupoId, periodoId});
    QHash<QPair<qint64, qint64>, Fila> notaDe; // (indicator, student) -> its latest score
    for (const Fila &n : notas)
        notaDe.insert({n.value(QStringLiteral("indicador_id")).toLongLong(),
                       n.value(QStringLiteral("estudiante_id")).toLongLong()},
                      n);
    // Each part's share is computed once and reused for all of its indicators and students,
    // instead of one count query per cell.
    QHash<qint64, double> partePorRubro; // the share of one indicator, per part
    for (const Fila &i : indicadores) {
        const qint64 rubroId = i.value(QStringLiteral("rubro_id")).toLongLong();
        // An indicator without a part is left out, so its lookup below by key 0 finds nothing and
        // its cells get no nota_final.
        if (tieneParte(i.value(QStringLiteral("rubro_id"))) && !partePorRubro.contains(rubroId))
            partePorRubro.insert(rubroId, calcularPorcentajePorIndicador(c, grupoId, periodoId, rubroId));
    }

    MatrizCotidiano matriz;
    for (const Fila &e : estudiantes) {
        const qint64 estudianteId = e.value(QStringLiteral("id")).toLongLong();
        FilaMatrizCotidiano fila;
        // Key 0 of a row holds the student's name fields; each indicator's cell goes under that
        // indicator's id.
        fila.insert(0, Fila{{QStringLiteral("nombre"), e.value(QStringLiteral("nombre"))},
                            {QStringLiteral("apellido1"), e.value(QStringLiteral("apellido1"))},
                            {QStringLiteral("apellido2"), e.value(QStringLiteral("apellido2"))}});
        for (const Fila &i : indicadores) {
            // A missing pair means the student has no score for that indicator, which gives a null
            // cell.
            const auto n = notaDe.constFind({i.value(QStringLiteral("id")).toLongLong(), estudianteId});
            const auto parte = partePorRubro.constFind(i.value(QStringLiteral("rubro_id")).toLongLong());
            fila.insert(i.value(QStringLiteral("id")).toLongLong(),
                        celdaCotidiana(n == notaDe.constEnd() ? nullptr : &*n, i.value(QStringLiteral("puntaje_maximo")),
                                       parte == partePorRubro.constEnd() ? nullptr : &*parte));
        }
        matriz.append({estudianteId, fila});
    }
    return matriz;
}
Lectura<Api::MatrizCotidiano> Api::obtenerMatrizCotidiano(qint64 grupoId, qint64 periodoId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerMatrizCotidiano(c, grupoId, periodoId); });
}

Api::ColumnaCotidiano Api::obtenerColumnaCotidiano(Conexion &c, qint64 indicadorId, const QList<qint64> &estudiantes)
{
    // An unknown indicator returns an empty indicador and no cells.
    ColumnaCotidiano r;
    r.indicador = obtenerIndicadorPorId(c, indicadorId);
    if (r.indicador.isEmpty())
        return r;
    QHash<qint64, Fila> notaDe; // student -> the latest score
    // The student ids in `estudiantes` are not used to filter the query: every student's latest
    // score on the indicator is read, and only the requested ones are looked up.
    for (const Fila &n : c.consultar(QStringLiteral("SELECT ci.id, ci.estudiante_id, ci.nota, ci.fecha_evaluacion,"
                                                    " ci.observaciones FROM %1 ci")
                                         .arg(ultimasCalificaciones(QStringLiteral("ci.indicador_id = ?"))),
                                     {indicadorId}))
        notaDe.insert(n.value(QStringLiteral("estudiante_id")).toLongLong(), n);
    // The share comes from the indicator's own group, period and part, and is computed only when
    // it has a part.
    std::optional<double> parte;
    if (tieneParte(r.indicador.value(QStringLiteral("rubro_id"))))
        parte = calcularPorcentajePorIndicador(c, r.indicador.value(QStringLiteral("grupo_id")).toLongLong(),
                                               r.indicador.value(QStringLiteral("periodo_id")).toLongLong(),
                                               r.indicador.value(QStringLiteral("rubro_id")).toLongLong());
    const QVariant maximo = r.indicador.value(QStringLiteral("puntaje_maximo"));
    // One cell per requested id, in the caller's order, so r.celdas lines up with `estudiantes`;
    // an id without a score gets a null cell.
    for (const qint64 e : estudiantes) {
        const auto n = notaDe.constFind(e);
        r.celdas.append(celdaCotidiana(n == notaDe.constEnd() ? nullptr : &*n, maximo, parte ? &*parte : nullptr));
    }
    return r;
}

qint64 Api::guardarCalificacionIndicador(Conexion &c, qint64 indicadorId, qint64 estudianteId, int nota,
                                         const QString &fechaEvaluacion)
{
    // A score lies within 0 and the indicator's maximum.
    const Fila indicador = obtenerIndicadorPorId(c, indicadorId);
    // Checked before the transaction opens. An unknown indicator leaves no upper bound
    // (Comprobar::kSinLimite), but the score is still written.
    Comprobar::nota(nota, indicador.isEmpty()
                              ? Comprobar::kSinLimite
                              : double(Numeros::aEntero(indicador.value(QStringLiteral("puntaje_maximo")))));
    return c.transaccion([&] {
        // At most one score per indicator, student and evaluation day: the date is matched as the
        // exact stored text, and an existing score for it is overwritten in its lowest-id row. A
        // score on a new date adds a row that becomes the latest one; the earlier row stays but
        // stops counting.
        const QVariant existente = c.consultarValor(
            QStringLiteral("SELECT id FROM calificacion_indicador"
                           " WHERE indicador_id = ? AND estudiante_id = ? AND fecha_evaluacion = ? ORDER BY id LIMIT 1"),
            {indicadorId, estudianteId, fechaEvaluacion});
        qint64 id;
        if (!existente.isNull()) {
            id = existente.toLongLong();
            // Overwriting also clears observaciones.
            c.ejecutar(QStringLiteral("UPDATE calificacion_indicador SET nota = ?, observaciones = NULL WHERE id = ?"),
                       {nota, id});
        } else {
            id = c.insertar(QStringLiteral("calificacion_indicador"),
                            {{QStringLiteral("indicador_id"), indicadorId},
                             {QStringLiteral("estudiante_id"), estudianteId},
                             {QStringLiteral("nota"), nota},
                             {QStringLiteral("fecha_evaluacion"), fechaEvaluacion},
                             {QStringLiteral("observaciones"), QVariant()}});
        }
        // Only this student's grade is recalculated, and only when the indicator has a part. It
        // runs in the same transaction, so the score and the grade are written together.
        if (!indicador.isEmpty() && tieneParte(indicador.value(QStringLiteral("rubro_id"))))
            actualizarNotaCotidianoDesdeIndicadores(c, estudianteId,
                                                    indicador.value(QStringLiteral("grupo_id")).toLongLong(),
                                                    indicador.value(QStringLiteral("periodo_id")).toLongLong(),
                                                    indicador.value(QStringLiteral("rubro_id")).toLongLong());
        return id;
    });
}
Escritura<qint64> Api::guardarCalificacionIndicador(qint64 indicadorId, qint64 estudianteId, int nota,
                                                    const QString &fechaEvaluacion)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { return guardarCalificacionIndicador(c, indicadorId, estudianteId, nota, fechaEvaluacion); });
}

void Api::actualizarNotaCotidianoDesdeIndicadores(Conexion &c, qint64 estudianteId, qint64 grupoId, qint64 periodoId,
                                                  qint64 rubroId)
{
    // Reads the student's latest score on each active indicator of the part; ORDER BY ci.id does
    // not change the sum. Scores of inactive indicators are left out, because the pasted condition
    // already restricts to active ones.
    const Filas notas = c.consultar(
        QStringLiteral("SELECT ci.nota, i.puntaje_maximo FROM %1 ci JOIN indicador i ON i.id = ci.indicador_id"
                       " ORDER BY ci.id")
            .arg(ultimasCalificaciones(
                QStringLiteral("ci.estudiante_id = ? AND ci.indicador_id IN (SELECT id FROM indicador"
                               " WHERE grupo_id = ? AND periodo_id = ? AND rubro_id = ? AND activo = 1)"))),
        {estudianteId, grupoId, periodoId, rubroId});
    // The grade belongs to the enrolment, so a student who is not in the group gets nothing
    // written; the first enrolment row is the one used.
    const QVariant matricula = c.consultarValor(
        QStringLiteral("SELECT id FROM grupo_estudiante WHERE grupo_id = ? AND estudiante_id = ? ORDER BY id LIMIT 1"),
        {grupoId, estudianteId});
    if (matricula.isNull())
        return;
    // Without a counted score a student has no daily-work grade: not a 0,
    // and not one left from indicators since removed.
    if (notas.isEmpty()) {
        c.ejecutar(QStringLiteral(
                       "DELETE FROM evaluacion WHERE grupo_estudiante_id = ? AND periodo_id = ? AND rubro_id = ?"),
                   {matricula, periodoId, rubroId});
        return;
    }

    // Unscored active indicators count as 0% through this divisor. For example, 3 active
    // indicators with 8 of 10 and 5 of 5 on two of them give (80 + 100) / 3 = 60.
    const qint64 activos = Numeros::aEntero(c.consultarValor(
        QStringLiteral("SELECT COUNT(*) FROM indicador WHERE grupo_id = ? AND periodo_id = ? AND rubro_id = ?"
                       " AND activo = 1"),
        {grupoId, periodoId, rubroId}));
    double suma = 0.0;
    for (const Fila &n : notas) {
        const double maximo = Numeros::aDouble(n.value(QStringLiteral("puntaje_maximo")));
        // A score on an indicator whose maximum is below 1 adds nothing, yet it still counts in
        // the observation's indicator count and in the divisor.
        if (maximo >= 1)
            suma += logroDe(n.value(QStringLiteral("nota")), maximo);
    }
    // activos < 1 keeps the division defined. The clamp holds the average within 0..100 before
    // guardarEvaluacion clamps it again.
    const double nota = activos < 1 ? 0.0 : Numeros::acotar(suma / double(activos), 0.0, 100.0);
    guardarEvaluacion(c, matricula.toLongLong(), periodoId, rubroId, nota,
                      QStringLiteral("Calculado automáticamente desde %1 indicadores").arg(notas.size()));
    // The log line cuts the grade to a whole number with the cast, so 66.67 is logged as 66.
    qDebug().noquote() << QStringLiteral("📊 Cotidiano actualizado: %1 indicadores → %2/100")
                              .arg(notas.size())
                              .arg(static_cast<qint64>(nota));
}
Escritura<void> Api::actualizarNotaCotidianoDesdeIndicadores(qint64 estudianteId, qint64 grupoId, qint64 periodoId,
                                                             qint64 rubroId)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { actualizarNotaCotidianoDesdeIndicadores(c, estudianteId, grupoId, periodoId, rubroId); });
}

void Api::_recalcularCotidianoGrupo(Conexion &c, qint64 grupoId, qint64 periodoId, qint64 rubroId)
{
    // DISTINCT recalculates a student enrolled twice in the group only once. Each student costs
    // several queries. The callers here run it inside their own transaction.
    const Filas matriculas = c.consultar(
        QStringLiteral("SELECT DISTINCT estudiante_id FROM grupo_estudiante WHERE grupo_id = ?"), {grupoId});
    for (const Fila &m : matriculas)
        actualizarNotaCotidianoDesdeIndicadores(c, m.value(QStringLiteral("estudiante_id")).toLongLong(), grupoId,
                                                periodoId, rubroId);
}

void Api::guardarEvaluacion(Conexion &c, qint64 grupoEstudianteId, qint64 periodoId, qint64 rubroId, double nota,
                            const QString &observacion)
{
    // Every grade is on the 0..100 scale; a value that is no number at all is refused.
    Comprobar::numero(nota, QStringLiteral("La nota"));
    nota = Numeros::acotar(nota, 0.0, 100.0);
    const QVariant texto = valorONulo(observacion);
    // One grade per enrolment, period and part: an existing grade is updated in its lowest-id row,
    // otherwise a new row is inserted. An empty observation text goes through valorONulo.
    const QVariant id = c.consultarValor(
        QStringLiteral("SELECT id FROM evaluacion WHERE grupo_estudiante_id = ? AND periodo_id = ? AND rubro_id = ?"
                       " ORDER BY id LIMIT 1"),
        {grupoEstudianteId, periodoId, rubroId});
    if (id.isNull())
        c.insertar(QStringLiteral("evaluacion"), {{QStringLiteral("grupo_estudiante_id"), grupoEstudianteId},
                                                  {QStringLiteral("periodo_id"), periodoId},
                                                  {QStringLiteral("rubro_id"), rubroId},
                                                  {QStringLiteral("nota"), nota},
                                                  {QStringLiteral("observacion"), texto}});
    else
        c.ejecutar(QStringLiteral("UPDATE evaluacion SET nota = ?, observacion = ? WHERE id = ?"), {nota, texto, id});
}
// Takes an enrolment id (grupo_estudiante), not a student id, which
// actualizarNotaCotidianoDesdeIndicadores looks up before calling the overload above.
Escritura<void> Api::guardarEvaluacion(qint64 grupoEstudianteId, qint64 periodoId, qint64 rubroId, double nota,
                                       const QString &observacion)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { guardarEvaluacion(c, grupoEstudianteId, periodoId, rubroId, nota, observacion); });
}
