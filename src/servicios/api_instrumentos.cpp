// Evaluation instruments (exams, homework, project phases, portfolio
// deliveries), their scores and the part grade derived from them.
//
// The four families share their tables' shape, so every operation is written
// once over a `Familia` (familias.h) that names the tables. The grade of a
// part is always computed by `calcularNotas` and written by `escribirNotas`,
// for one enrolment after a saved score or for the whole group after an
// instrument changed.

#include "api.h"
#include "comprobar.h"
#include "familias.h"
#include "numeros.h"

#include <QHash>

namespace {

using Familias::Familia;
using Familias::kEntregas;
using Familias::kExamenes;
using Familias::kFases;
using Familias::kTareas;

// The maximum of an instrument whose `puntos` is empty.
constexpr double kPuntosPorDefecto = 100.0;

// Which enrolments a grade write touches: one, or every one of a group.
const QString kUnaMatricula = QStringLiteral("grupo_estudiante_id = ?");
// The placeholder takes a group id, not an enrolment id. escribirNotas binds it through its `arg`
// parameter.
const QString kMatriculasDelGrupo = QStringLiteral(
    "grupo_estudiante_id IN (SELECT id FROM grupo_estudiante WHERE grupo_id = ?)");

// NULL stays NULL; any other value is returned as a double through Numeros::aDouble.
QVariant numeroONulo(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(Numeros::aDouble(v)); }

// Takes the part id before the period id, and sorts by the family's own "orden" expression.
Filas listarActivos(Conexion &c, const Familia &f, qint64 grupoId, qint64 rubroId, qint64 periodoId)
{
    return c.consultar(QStringLiteral("SELECT * FROM %1 WHERE grupo_id = ? AND rubro_base_id = ? AND periodo_id = ?"
                                      " AND activo = 1 ORDER BY %2")
                           .arg(f.instrumentos, f.orden),
                       {grupoId, rubroId, periodoId});
}

// The grades of `matriculas` on the family's active `instrumentos` (never
// empty), or nothing when the family writes no grade: the scores read here,
// the rule in Calificaciones::notasDeInstrumentos.
std::optional<QHash<qint64, double>> calcularNotas(Conexion &c, const Familia &f, const Filas &instrumentos,
                                                   qint64 rubroId, const QList<qint64> &matriculas)
{
    // `valor` stays 0 for families that do not read the part.
    double valor = 0.0;
    if (f.leeRubro) {
        // If the part's row is missing, or its value is not above 0 (a NaN fails the test too), no
        // grade is computed, and callers then write nothing.
        const Fila rubro = c.consultarFila(QStringLiteral("SELECT valor FROM rubro WHERE id = ?"), {rubroId});
        if (rubro.isEmpty())
            return std::nullopt;
        valor = Numeros::aDouble(rubro.value(QStringLiteral("valor")));
        if (!(valor > 0.0))
            return std::nullopt;
    }

    // sqlUna reads the rows of one enrolment, and sqlTodas reads every row of the instrument. Both
    // are built once, outside the loop over instruments.
    const QString sqlUna = QStringLiteral(
                               "SELECT grupo_estudiante_id, nota FROM %1 WHERE %2 = ? AND grupo_estudiante_id = ?")
                               .arg(f.notas, f.columna);
    const QString sqlTodas = QStringLiteral("SELECT grupo_estudiante_id, nota FROM %1 WHERE %2 = ?").arg(f.notas, f.columna);

    QList<Calificaciones::Instrumento> leidos;
    leidos.reserve(instrumentos.size());
    for (const Fila &instrumento : instrumentos) {
        Calificaciones::Instrumento i;
        // An instrument with an empty "puntos" counts as having a maximum of 100.
        i.puntos = Numeros::aDouble(instrumento.value(QStringLiteral("puntos")), kPuntosPorDefecto);
        i.porcentaje = Numeros::aDouble(instrumento.value(QStringLiteral("porcentaje")));
        // An instrument with a maximum of 0 or less has no scores read. It is still passed on with
        // its percentage and an empty score map.
        if (i.puntos > 0.0) {
            const QVariant id = instrumento.value(QStringLiteral("id"));
            // A single enrolment, as sincronizar passes, reads only that enrolment's rows. Any
            // other count, as recalcularRubroGrupo passes, reads every row of the instrument.
            const Filas filas = matriculas.size() == 1 ? c.consultar(sqlUna, {id, matriculas.first()})
                                                       : c.consultar(sqlTodas, {id});
            for (const Fila &fila : filas) {
                const QVariant nota = fila.value(QStringLiteral("nota"));
                // A NULL score is skipped. The enrolment then has no key in i.notas, which is not
                // the same as a score of 0.
                if (!nota.isNull())
                    i.notas.insert(Numeros::aEntero(fila.value(QStringLiteral("grupo_estudiante_id"))),
                                   Numeros::aDouble(nota));
            }
        }
        leidos.append(i);
    }
    // Every instrument is passed in its list order, with the family's porPorcentaje switch and the
    // part value.
    return Calificaciones::notasDeInstrumentos(leidos, matriculas, f.porPorcentaje, valor);
}

// Writes each grade into every `evaluacion` row of its enrolment, part and
// period, or inserts the row; `filtro` (one of the two above, with `arg`)
// names the enrolments, so that the rows are found with one scan.
void escribirNotas(Conexion &c, qint64 rubroId, qint64 periodoId, const QHash<qint64, double> &notas,
                   const QString &filtro, qint64 arg)
{
    // A single query reads every existing grade row of the part and period for the selected
    // enrolments. For example, kMatriculasDelGrupo with arg 12 reads the rows of every enrolment
    // of group 12.
    const Filas existentes = c.consultar(
        QStringLiteral("SELECT id, grupo_estudiante_id FROM evaluacion WHERE rubro_id = ? AND periodo_id = ? AND ")
            + filtro,
        {rubroId, periodoId, arg});
    // An enrolment may have several rows, so a multi-hash keeps them all, and every one of them
    // gets the same grade.
    QMultiHash<qint64, qint64> filasPorMatricula;
    for (const Fila &f : existentes)
        filasPorMatricula.insert(Numeros::aEntero(f.value(QStringLiteral("grupo_estudiante_id"))),
                                 Numeros::aEntero(f.value(QStringLiteral("id"))));
    // Only enrolments that have a computed grade are visited. Rows of other enrolments keep their
    // stored grade.
    for (auto it = notas.cbegin(); it != notas.cend(); ++it) {
        const QList<qint64> filas = filasPorMatricula.values(it.key());
        // An enrolment with no row for this part and period gets a new one.
        if (filas.isEmpty()) {
            c.ejecutar(QStringLiteral("INSERT INTO evaluacion (grupo_estudiante_id, rubro_id, periodo_id, nota)"
                                      " VALUES (?, ?, ?, ?)"),
                       {it.key(), rubroId, periodoId, it.value()});
            continue;
        }
        for (qint64 id : filas)
            c.ejecutar(QStringLiteral("UPDATE evaluacion SET nota = ? WHERE id = ?"), {it.value(), id});
    }
}

// The grade of one enrolment after one of its scores was saved.
void sincronizar(Conexion &c, const Familia &f, qint64 grupoEstudianteId, qint64 grupoId, qint64 rubroId, qint64 periodoId)
{
    // If the part has no active instruments of this family, the function returns and stored grades
    // stay as they are. recalcularRubroGrupo deletes the grades in that case.
    c.transaccion([&] {
        const Filas instrumentos = listarActivos(c, f, grupoId, rubroId, periodoId);
        if (instrumentos.isEmpty())
            return;
        // A one-element enrolment list, so calcularNotas reads through sqlUna.
        const auto notas = calcularNotas(c, f, instrumentos, rubroId, {grupoEstudianteId});
        // No grade is written when calcularNotas returns nothing, for example when the part's
        // value is not above 0.
        if (notas)
            escribirNotas(c, rubroId, periodoId, *notas, kUnaMatricula, grupoEstudianteId);
    });
}

QMap<qint64, Fila> notasConObservacion(Conexion &c, const Familia &f, qint64 instrumentoId)
{
    // Keyed by enrolment id. Each entry holds the score and observation, with NULL kept as an
    // empty QVariant.
    QMap<qint64, Fila> r;
    const Filas filas = c.consultar(
        QStringLiteral("SELECT grupo_estudiante_id, nota, observacion FROM %1 WHERE %2 = ?").arg(f.notas, f.columna),
        {instrumentoId});
    for (const Fila &fila : filas) {
        const QVariant obs = fila.value(QStringLiteral("observacion"));
        r.insert(Numeros::aEntero(fila.value(QStringLiteral("grupo_estudiante_id"))),
                 Fila{{QStringLiteral("nota"), numeroONulo(fila.value(QStringLiteral("nota")))},
                      {QStringLiteral("observacion"), obs.isNull() ? QVariant() : QVariant(obs.toString())}});
    }
    return r;
}

qint64 crearInstrumento(Conexion &c, const Familia &f, qint64 grupoId, qint64 rubroId, qint64 periodoId, Fila valores)
{
    // These keys overwrite any keys of the same name in `valores`, so the instrument always lands
    // in the given group, part and period and starts active.
    valores.insert(QStringLiteral("grupo_id"), grupoId);
    valores.insert(QStringLiteral("rubro_base_id"), rubroId);
    valores.insert(QStringLiteral("periodo_id"), periodoId);
    valores.insert(QStringLiteral("activo"), 1);
    // The insert and the recalculation share one transaction, so the grades already count the new
    // instrument when the id is returned.
    return c.transaccion([&] {
        const qint64 id = c.insertar(f.instrumentos, valores);
        Api::recalcularRubroGrupo(c, grupoId, rubroId, periodoId);
        return id;
    });
}

// Changes (or, with `eliminar`, removes with its scores) one instrument; when
// it was active, the grades of its part and period follow.
void cambiarInstrumento(Conexion &c, const Familia &f, qint64 instrumentoId, const Fila &valores, bool eliminar)
{
    c.transaccion([&] {
        // The row is read before the change. After a removal "activo" is 0, so only this earlier
        // read can tell whether the instrument counted, and which group, part and period to
        // recompute.
        const Fila antes = c.consultarFila(
            QStringLiteral("SELECT grupo_id, rubro_base_id, periodo_id, activo FROM %1 WHERE id = ?").arg(f.instrumentos),
            {instrumentoId});
        if (eliminar) {
            // The scores are deleted, but the instrument itself is only marked inactive.
            // listarActivos then leaves it out of every grade.
            c.eliminar(f.notas, f.columna + QStringLiteral(" = ?"), {instrumentoId});
            c.actualizar(f.instrumentos, {{QStringLiteral("activo"), 0}}, QStringLiteral("id = ?"), {instrumentoId});
        } else {
            // The given values may not carry the group, part or period, so the grades are
            // recomputed for the group, part and period read before the update.
            c.actualizar(f.instrumentos, valores, QStringLiteral("id = ?"), {instrumentoId});
        }
        // An instrument that was already inactive, or an id that matches no row, leads to no
        // recalculation.
        if (!antes.isEmpty() && Numeros::aBool(antes.value(QStringLiteral("activo"))))
            Api::recalcularRubroGrupo(c, Numeros::aEntero(antes.value(QStringLiteral("grupo_id"))),
                                      Numeros::aEntero(antes.value(QStringLiteral("rubro_base_id"))),
                                      Numeros::aEntero(antes.value(QStringLiteral("periodo_id"))));
    });
}

// A score lies within 0 and its instrument's maximum (100 when empty); an
// instrument that does not exist bounds nothing.
void comprobarNota(Conexion &c, const Familia &f, qint64 instrumentoId, double nota)
{
    // Only the instrument's "puntos" is read. A NULL value sets a limit of 100.
    const Fila instrumento = c.consultarFila(QStringLiteral("SELECT puntos FROM %1 WHERE id = ?").arg(f.instrumentos),
                                             {instrumentoId});
    Comprobar::nota(nota, instrumento.isEmpty()
                              ? Comprobar::kSinLimite
                              : Numeros::aDouble(instrumento.value(QStringLiteral("puntos")), kPuntosPorDefecto));
}

// Homework, phases and deliveries: score and observation are written together
// while either is present; with neither, the row goes.
void guardarConObservacion(Conexion &c, const Familia &f, qint64 instrumentoId, qint64 grupoEstudianteId,
                           std::optional<double> nota, const QString &observacion)
{
    // The score is checked before any row is read or written.
    if (nota)
        comprobarNota(c, f, instrumentoId, *nota);
    // The id of the existing score row, if there is one.
    const QVariant fila = c.consultarValor(
        QStringLiteral("SELECT id FROM %1 WHERE %2 = ? AND grupo_estudiante_id = ?").arg(f.notas, f.columna),
        {instrumentoId, grupoEstudianteId});
    // For example, no score with the observation "  " deletes the existing row, or does nothing
    // when there is none.
    if (!nota && observacion.trimmed().isEmpty()) {
        if (!fila.isNull())
            c.eliminar(f.notas, QStringLiteral("id = ?"), {fila});
        return;
    }
    // The score row alone is written here. The part grade follows only when the family's
    // sincronizar call runs afterwards.
    const QVariant valorNota = valorONulo(nota);
    if (fila.isNull())
        c.insertar(f.notas, {{f.columna, instrumentoId},
                             {QStringLiteral("grupo_estudiante_id"), grupoEstudianteId},
                             {QStringLiteral("nota"), valorNota},
                             {QStringLiteral("observacion"), valorONulo(observacion)}});
    else
        c.actualizar(f.notas,
                     {{QStringLiteral("nota"), valorNota}, {QStringLiteral("observacion"), valorONulo(observacion)}},
                     QStringLiteral("id = ?"), {fila});
}

Fila valoresConPorcentaje(const QString &nombre, double porcentaje, double puntos)
{
    // Both values are checked before the map is built, so an update or creation with a bad value
    // writes nothing.
    Comprobar::porcentaje(porcentaje);
    Comprobar::puntos(puntos);
    return {{QStringLiteral("nombre"), nombre},
            {QStringLiteral("porcentaje"), porcentaje},
            {QStringLiteral("puntos"), puntos}};
}

// This variant carries no "orden", so an update through it keeps the stored order.
Fila valoresConEntrega(const QString &nombre, const QString &fechaEntrega, double puntos)
{
    Comprobar::puntos(puntos);
    return {{QStringLiteral("nombre"), nombre},
            {QStringLiteral("fecha_entrega"), valorONulo(fechaEntrega)},
            {QStringLiteral("puntos"), puntos}};
}

// The creation variant adds the position given by the caller.
Fila valoresConEntrega(const QString &nombre, const QString &fechaEntrega, int orden, double puntos)
{
    Fila v = valoresConEntrega(nombre, fechaEntrega, puntos);
    v.insert(QStringLiteral("orden"), orden);
    return v;
}

} // namespace

// ---------------------------------------------------------------- exams

Filas Api::obtenerExamenesGrupo(Conexion &c, qint64 grupoId, qint64 periodoId, qint64 rubroBaseId)
{
    // The part id comes before the period id, matching the order listarActivos expects.
    return listarActivos(c, kExamenes, grupoId, rubroBaseId, periodoId);
}
Lectura<Filas> Api::obtenerExamenesGrupo(qint64 grupoId, qint64 periodoId, qint64 rubroBaseId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerExamenesGrupo(c, grupoId, periodoId, rubroBaseId); });
}

QMap<qint64, QVariant> Api::obtenerDirovExamen(Conexion &c, qint64 examenGrupoId)
{
    // Keyed by enrolment id. A stored NULL score comes back as an empty QVariant.
    QMap<qint64, QVariant> r;
    const Filas filas = c.consultar(
        QStringLiteral("SELECT grupo_estudiante_id, nota FROM %1 WHERE %2 = ?").arg(kExamenes.notas, kExamenes.columna),
        {examenGrupoId});
    for (const Fila &f : filas)
        r.insert(Numeros::aEntero(f.value(QStringLiteral("grupo_estudiante_id"))),
                 numeroONulo(f.value(QStringLiteral("nota"))));
    return r;
}
Lectura<QMap<qint64, QVariant>> Api::obtenerDirovExamen(qint64 examenGrupoId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerDirovExamen(c, examenGrupoId); });
}

qint64 Api::crearExamenGrupo(Conexion &c, qint64 grupoId, qint64 rubroBaseId, qint64 periodoId, const QString &nombre,
                             double porcentaje, double puntos)
{
    // Creation also recomputes the part's grades for the whole group, inside the same transaction.
    return crearInstrumento(c, kExamenes, grupoId, rubroBaseId, periodoId,
                            valoresConPorcentaje(nombre, porcentaje, puntos));
}
Escritura<qint64> Api::crearExamenGrupo(qint64 grupoId, qint64 rubroBaseId, qint64 periodoId, const QString &nombre,
                                        double porcentaje, double puntos)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { return crearExamenGrupo(c, grupoId, rubroBaseId, periodoId, nombre, porcentaje, puntos); });
}

void Api::actualizarExamenGrupo(Conexion &c, qint64 examenGrupoId, const QString &nombre, double porcentaje, double puntos)
{
    // Updating recomputes the grades only when the exam was active.
    cambiarInstrumento(c, kExamenes, examenGrupoId, valoresConPorcentaje(nombre, porcentaje, puntos), false);
}
Escritura<void> Api::actualizarExamenGrupo(qint64 examenGrupoId, const QString &nombre, double porcentaje, double puntos)
{
    return BaseDatos::trabajo([=](Conexion &c) { actualizarExamenGrupo(c, examenGrupoId, nombre, porcentaje, puntos); });
}

void Api::eliminarExamenGrupo(Conexion &c, qint64 examenGrupoId)
{
    // The empty values are not used when removing.
    cambiarInstrumento(c, kExamenes, examenGrupoId, {}, true);
}
Escritura<void> Api::eliminarExamenGrupo(qint64 examenGrupoId)
{
    return BaseDatos::trabajo([=](Conexion &c) { eliminarExamenGrupo(c, examenGrupoId); });
}

void Api::guardarEvaluacionExamen(Conexion &c, qint64 examenGrupoId, qint64 grupoEstudianteId, std::optional<double> nota)
{
    // Exams keep no observation, so an absent score always removes the row.
    if (nota)
        comprobarNota(c, kExamenes, examenGrupoId, *nota);
    const Familia &f = kExamenes;
    const QVariant fila = c.consultarValor(
        QStringLiteral("SELECT id FROM %1 WHERE %2 = ? AND grupo_estudiante_id = ?").arg(f.notas, f.columna),
        {examenGrupoId, grupoEstudianteId});
    if (!nota) {
        if (!fila.isNull())
            c.eliminar(f.notas, QStringLiteral("id = ?"), {fila});
        return;
    }
    // Only the score row changes here. The part grade follows from sincronizarNotaRubroBase.
    if (fila.isNull())
        c.insertar(f.notas, {{f.columna, examenGrupoId},
                             {QStringLiteral("grupo_estudiante_id"), grupoEstudianteId},
                             {QStringLiteral("nota"), *nota}});
    else
        c.actualizar(f.notas, {{QStringLiteral("nota"), *nota}}, QStringLiteral("id = ?"), {fila});
}
Escritura<void> Api::guardarEvaluacionExamen(qint64 examenGrupoId, qint64 grupoEstudianteId, std::optional<double> nota)
{
    return BaseDatos::trabajo([=](Conexion &c) { guardarEvaluacionExamen(c, examenGrupoId, grupoEstudianteId, nota); });
}

void Api::sincronizarNotaRubroBase(Conexion &c, qint64 grupoEstudianteId, qint64 grupoId, qint64 periodoId,
                                   qint64 rubroBaseId)
{
    // Recomputes the exam grade of one enrolment. The period and part arrive in the opposite order
    // from sincronizar's parameters.
    sincronizar(c, kExamenes, grupoEstudianteId, grupoId, rubroBaseId, periodoId);
}
Escritura<void> Api::sincronizarNotaRubroBase(qint64 grupoEstudianteId, qint64 grupoId, qint64 periodoId,
                                              qint64 rubroBaseId)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { sincronizarNotaRubroBase(c, grupoEstudianteId, grupoId, periodoId, rubroBaseId); });
}

// ---------------------------------------------------------------- homework

Filas Api::obtenerTareasGrupo(Conexion &c, qint64 grupoId, qint64 periodoId, qint64 rubroBaseId)
{
    // The active homework of the part and period, in the family's own order.
    return listarActivos(c, kTareas, grupoId, rubroBaseId, periodoId);
}
Lectura<Filas> Api::obtenerTareasGrupo(qint64 grupoId, qint64 periodoId, qint64 rubroBaseId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerTareasGrupo(c, grupoId, periodoId, rubroBaseId); });
}

QMap<qint64, Fila> Api::obtenerDirovTarea(Conexion &c, qint64 tareaGrupoId)
{
    // The map holds each enrolment's score together with its observation.
    return notasConObservacion(c, kTareas, tareaGrupoId);
}
Lectura<QMap<qint64, Fila>> Api::obtenerDirovTarea(qint64 tareaGrupoId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerDirovTarea(c, tareaGrupoId); });
}

qint64 Api::crearTareaGrupo(Conexion &c, qint64 grupoId, qint64 rubroBaseId, qint64 periodoId, const QString &nombre,
                            double porcentaje, double puntos)
{
    // Homework is weighted by percentage and maximum, the same way as exams.
    return crearInstrumento(c, kTareas, grupoId, rubroBaseId, periodoId,
                            valoresConPorcentaje(nombre, porcentaje, puntos));
}
Escritura<qint64> Api::crearTareaGrupo(qint64 grupoId, qint64 rubroBaseId, qint64 periodoId, const QString &nombre,
                                       double porcentaje, double puntos)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { return crearTareaGrupo(c, grupoId, rubroBaseId, periodoId, nombre, porcentaje, puntos); });
}

void Api::actualizarTareaGrupo(Conexion &c, qint64 tareaGrupoId, const QString &nombre, double porcentaje, double puntos)
{
    // Updating recomputes the grades only when the homework was active.
    cambiarInstrumento(c, kTareas, tareaGrupoId, valoresConPorcentaje(nombre, porcentaje, puntos), false);
}
Escritura<void> Api::actualizarTareaGrupo(qint64 tareaGrupoId, const QString &nombre, double porcentaje, double puntos)
{
    return BaseDatos::trabajo([=](Conexion &c) { actualizarTareaGrupo(c, tareaGrupoId, nombre, porcentaje, puntos); });
}

void Api::eliminarTareaGrupo(Conexion &c, qint64 tareaGrupoId)
{
    // Removing deletes the scores and marks the homework inactive.
    cambiarInstrumento(c, kTareas, tareaGrupoId, {}, true);
}
Escritura<void> Api::eliminarTareaGrupo(qint64 tareaGrupoId)
{
    return BaseDatos::trabajo([=](Conexion &c) { eliminarTareaGrupo(c, tareaGrupoId); });
}

void Api::guardarEvaluacionTarea(Conexion &c, qint64 tareaGrupoId, qint64 grupoEstudianteId, std::optional<double> nota,
                                 const QString &observacion)
{
    // A homework row is kept while it holds either a score or an observation.
    guardarConObservacion(c, kTareas, tareaGrupoId, grupoEstudianteId, nota, observacion);
}
Escritura<void> Api::guardarEvaluacionTarea(qint64 tareaGrupoId, qint64 grupoEstudianteId, std::optional<double> nota,
                                            const QString &observacion)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { guardarEvaluacionTarea(c, tareaGrupoId, grupoEstudianteId, nota, observacion); });
}

void Api::sincronizarNotaRubroBaseTarea(Conexion &c, qint64 grupoEstudianteId, qint64 grupoId, qint64 periodoId,
                                        qint64 rubroBaseId)
{
    // Recomputes the homework grade of one enrolment.
    sincronizar(c, kTareas, grupoEstudianteId, grupoId, rubroBaseId, periodoId);
}
Escritura<void> Api::sincronizarNotaRubroBaseTarea(qint64 grupoEstudianteId, qint64 grupoId, qint64 periodoId,
                                                   qint64 rubroBaseId)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { sincronizarNotaRubroBaseTarea(c, grupoEstudianteId, grupoId, periodoId, rubroBaseId); });
}

// ---------------------------------------------------------------- project phases

Filas Api::obtenerFasesProyecto(Conexion &c, qint64 grupoId, qint64 periodoId, qint64 rubroBaseId)
{
    // The active phases of the part and period, in the family's own order.
    return listarActivos(c, kFases, grupoId, rubroBaseId, periodoId);
}
Lectura<Filas> Api::obtenerFasesProyecto(qint64 grupoId, qint64 periodoId, qint64 rubroBaseId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerFasesProyecto(c, grupoId, periodoId, rubroBaseId); });
}

QMap<qint64, Fila> Api::obtenerDirovFase(Conexion &c, qint64 proyectoFaseId)
{
    // The map holds each enrolment's score together with its observation.
    return notasConObservacion(c, kFases, proyectoFaseId);
}
Lectura<QMap<qint64, Fila>> Api::obtenerDirovFase(qint64 proyectoFaseId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerDirovFase(c, proyectoFaseId); });
}

qint64 Api::crearFaseProyecto(Conexion &c, qint64 grupoId, qint64 rubroBaseId, qint64 periodoId, const QString &nombre,
                              const QString &fechaEntrega, int orden, double puntos)
{
    // A phase carries a delivery date and a position instead of a percentage.
    return crearInstrumento(c, kFases, grupoId, rubroBaseId, periodoId,
                            valoresConEntrega(nombre, fechaEntrega, orden, puntos));
}
Escritura<qint64> Api::crearFaseProyecto(qint64 grupoId, qint64 rubroBaseId, qint64 periodoId, const QString &nombre,
                                         const QString &fechaEntrega, int orden, double puntos)
{
    return BaseDatos::trabajo([=](Conexion &c) {
        return crearFaseProyecto(c, grupoId, rubroBaseId, periodoId, nombre, fechaEntrega, orden, puntos);
    });
}

void Api::actualizarFaseProyecto(Conexion &c, qint64 proyectoFaseId, const QString &nombre, const QString &fechaEntrega,
                                 double puntos)
{
    // The update leaves the phase's position as it is.
    cambiarInstrumento(c, kFases, proyectoFaseId, valoresConEntrega(nombre, fechaEntrega, puntos), false);
}
Escritura<void> Api::actualizarFaseProyecto(qint64 proyectoFaseId, const QString &nombre, const QString &fechaEntrega,
                                            double puntos)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { actualizarFaseProyecto(c, proyectoFaseId, nombre, fechaEntrega, puntos); });
}

void Api::eliminarFaseProyecto(Conexion &c, qint64 proyectoFaseId)
{
    // Removing deletes the scores and marks the phase inactive.
    cambiarInstrumento(c, kFases, proyectoFaseId, {}, true);
}
Escritura<void> Api::eliminarFaseProyecto(qint64 proyectoFaseId)
{
    return BaseDatos::trabajo([=](Conexion &c) { eliminarFaseProyecto(c, proyectoFaseId); });
}

void Api::guardarEvaluacionProyecto(Conexion &c, qint64 proyectoFaseId, qint64 grupoEstudianteId,
                                    std::optional<double> nota, const QString &observacion)
{
    // A phase row is kept while it holds either a score or an observation.
    guardarConObservacion(c, kFases, proyectoFaseId, grupoEstudianteId, nota, observacion);
}
Escritura<void> Api::guardarEvaluacionProyecto(qint64 proyectoFaseId, qint64 grupoEstudianteId,
                                               std::optional<double> nota, const QString &observacion)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { guardarEvaluacionProyecto(c, proyectoFaseId, grupoEstudianteId, nota, observacion); });
}

void Api::sincronizarNotaProyecto(Conexion &c, qint64 grupoEstudianteId, qint64 grupoId, qint64 periodoId,
                                  qint64 rubroBaseId)
{
    // Recomputes the project grade of one enrolment.
    sincronizar(c, kFases, grupoEstudianteId, grupoId, rubroBaseId, periodoId);
}
Escritura<void> Api::sincronizarNotaProyecto(qint64 grupoEstudianteId, qint64 grupoId, qint64 periodoId,
                                             qint64 rubroBaseId)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { sincronizarNotaProyecto(c, grupoEstudianteId, grupoId, periodoId, rubroBaseId); });
}

// ---------------------------------------------------------------- portfolio deliveries

Filas Api::obtenerEntregasPortafolio(Conexion &c, qint64 grupoId, qint64 periodoId, qint64 rubroBaseId)
{
    // The active deliveries of the part and period, in the family's own order.
    return listarActivos(c, kEntregas, grupoId, rubroBaseId, periodoId);
}
Lectura<Filas> Api::obtenerEntregasPortafolio(qint64 grupoId, qint64 periodoId, qint64 rubroBaseId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerEntregasPortafolio(c, grupoId, periodoId, rubroBaseId); });
}

QMap<qint64, Fila> Api::obtenerDirovEntregaPortafolio(Conexion &c, qint64 portafolioEntregaId)
{
    // The map holds each enrolment's score together with its observation.
    return notasConObservacion(c, kEntregas, portafolioEntregaId);
}
Lectura<QMap<qint64, Fila>> Api::obtenerDirovEntregaPortafolio(qint64 portafolioEntregaId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerDirovEntregaPortafolio(c, portafolioEntregaId); });
}

qint64 Api::crearEntregaPortafolio(Conexion &c, qint64 grupoId, qint64 rubroBaseId, qint64 periodoId,
                                   const QString &nombre, const QString &fechaEntrega, int orden, double puntos)
{
    // A delivery carries a date and a position, like a project phase.
    return crearInstrumento(c, kEntregas, grupoId, rubroBaseId, periodoId,
                            valoresConEntrega(nombre, fechaEntrega, orden, puntos));
}
Escritura<qint64> Api::crearEntregaPortafolio(qint64 grupoId, qint64 rubroBaseId, qint64 periodoId, const QString &nombre,
                                              const QString &fechaEntrega, int orden, double puntos)
{
    return BaseDatos::trabajo([=](Conexion &c) {
        return crearEntregaPortafolio(c, grupoId, rubroBaseId, periodoId, nombre, fechaEntrega, orden, puntos);
    });
}

void Api::actualizarEntregaPortafolio(Conexion &c, qint64 portafolioEntregaId, const QString &nombre,
                                      const QString &fechaEntrega, double puntos)
{
    // The update leaves the delivery's position as it is.
    cambiarInstrumento(c, kEntregas, portafolioEntregaId, valoresConEntrega(nombre, fechaEntrega, puntos), false);
}
Escritura<void> Api::actualizarEntregaPortafolio(qint64 portafolioEntregaId, const QString &nombre,
                                                 const QString &fechaEntrega, double puntos)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { actualizarEntregaPortafolio(c, portafolioEntregaId, nombre, fechaEntrega, puntos); });
}

void Api::eliminarEntregaPortafolio(Conexion &c, qint64 portafolioEntregaId)
{
    // Removing deletes the scores and marks the delivery inactive.
    cambiarInstrumento(c, kEntregas, portafolioEntregaId, {}, true);
}
Escritura<void> Api::eliminarEntregaPortafolio(qint64 portafolioEntregaId)
{
    return BaseDatos::trabajo([=](Conexion &c) { eliminarEntregaPortafolio(c, portafolioEntregaId); });
}

void Api::guardarEvaluacionPortafolio(Conexion &c, qint64 portafolioEntregaId, qint64 grupoEstudianteId,
                                      std::optional<double> nota, const QString &observacion)
{
    // A delivery row is kept while it holds either a score or an observation.
    guardarConObservacion(c, kEntregas, portafolioEntregaId, grupoEstudianteId, nota, observacion);
}
Escritura<void> Api::guardarEvaluacionPortafolio(qint64 portafolioEntregaId, qint64 grupoEstudianteId,
                                                 std::optional<double> nota, const QString &observacion)
{
    return BaseDatos::trabajo([=](Conexion &c) {
        guardarEvaluacionPortafolio(c, portafolioEntregaId, grupoEstudianteId, nota, observacion);
    });
}

void Api::sincronizarNotaPortafolio(Conexion &c, qint64 grupoEstudianteId, qint64 grupoId, qint64 periodoId,
                                    qint64 rubroBaseId)
{
    // Recomputes the portfolio grade of one enrolment.
    sincronizar(c, kEntregas, grupoEstudianteId, grupoId, rubroBaseId, periodoId);
}
Escritura<void> Api::sincronizarNotaPortafolio(qint64 grupoEstudianteId, qint64 grupoId, qint64 periodoId,
                                               qint64 rubroBaseId)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { sincronizarNotaPortafolio(c, grupoEstudianteId, grupoId, periodoId, rubroBaseId); });
}

// ---------------------------------------------------------------- the whole group

void Api::recalcularRubroGrupo(Conexion &c, qint64 grupoId, qint64 rubroId, qint64 periodoId)
{
    c.transaccion([&] {
        // Families are tried in Familias::kTodas order. The first one with active instruments for
        // this part and period is graded, and the lambda returns after it, so later families are
        // not read.
        for (const Familia *f : Familias::kTodas) {
            const Filas instrumentos = listarActivos(c, *f, grupoId, rubroId, periodoId);
            if (instrumentos.isEmpty())
                continue;
            // Every enrolment of the group is included, whether the student is active or not.
            QList<qint64> matriculas;
            for (const Fila &m :
                 c.consultar(QStringLiteral("SELECT id FROM grupo_estudiante WHERE grupo_id = ?"), {grupoId}))
                matriculas.append(Numeros::aEntero(m.value(QStringLiteral("id"))));
            // With no enrolments there is nothing to write, and the delete below is skipped too.
            if (matriculas.isEmpty())
                return;
            // When calcularNotas gives nothing, existing grades stay as they are.
            const auto notas = calcularNotas(c, *f, instrumentos, rubroId, matriculas);
            if (notas)
                escribirNotas(c, rubroId, periodoId, *notas, kMatriculasDelGrupo, grupoId);
            return;
        }
        // No instrument of the part is left in the period: neither are its grades.
        c.ejecutar(QStringLiteral("DELETE FROM evaluacion WHERE rubro_id = ? AND periodo_id = ? AND ")
                       + kMatriculasDelGrupo,
                   {rubroId, periodoId, grupoId});
    });
}
Escritura<void> Api::recalcularRubroGrupo(qint64 grupoId, qint64 rubroId, qint64 periodoId)
{
    // The job recomputes the part for the whole group in its own transaction.
    return BaseDatos::trabajo([=](Conexion &c) { recalcularRubroGrupo(c, grupoId, rubroId, periodoId); });
}
