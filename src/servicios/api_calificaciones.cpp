// The grade reads and writes of whole screens: grade entry's load and save
// in one period, and the final averages' load over a school year.

#include "api.h"
#include "nombres.h"
#include "numeros.h"

#include <QDebug>

namespace {

// A NULL column gives a null QString, so callers can tell a missing value from an empty text by
// using isNull.
QString texto(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// Each student's first enrolment in the group: student id -> enrolment id.
QHash<qint64, qint64> primerasMatriculas(Conexion &c, qint64 grupoId)
{
    QHash<qint64, qint64> r;
    // Enrolments are read in id order, and only the first one seen for each student is kept. A
    // student enrolled twice in the group therefore maps to the lower id.
    for (const Fila &m :
         c.consultar(QStringLiteral("SELECT id, estudiante_id FROM grupo_estudiante WHERE grupo_id = ? ORDER BY id"),
                     {grupoId})) {
        const qint64 est = Numeros::aEntero(m.value(QStringLiteral("estudiante_id")));
        if (!r.contains(est))
            r.insert(est, Numeros::aEntero(m.value(QStringLiteral("id"))));
    }
    return r;
}

} // namespace

// ---------------------------------------------------------------- grade entry

Api::IngresoDirov Api::obtenerIngresoDirov(Conexion &c, qint64 docenteId, qint64 grupoId, std::optional<qint64> rubricaId)
{
    IngresoDirov r;
    r.activo = obtenerPeriodoActivoDocente(c, docenteId);
    const QVariant periodo = r.activo.value(QStringLiteral("periodo_id"));
    // If there is no active row, or its periodo_id is null or invalid, the result holds only
    // activo and periodoId stays unset.
    if (r.activo.isEmpty() || periodo.isNull() || !periodo.isValid())
        return r;
    r.periodoId = Numeros::aEntero(periodo);
    // Students load even when no rubrica is given, so the screen can list them before any parts
    // exist.
    r.estudiantes = obtenerEstudiantesGrupo(c, grupoId);
    if (!rubricaId)
        return r;
    r.rubros = obtenerRubros(c, *rubricaId);
    r.matriculas = primerasMatriculas(c, grupoId);
    // Grades are read in e.id order, and only the first row for each enrolment and part is kept. A
    // later duplicate never reaches the screen.
    for (const Fila &f : c.consultar(QStringLiteral("SELECT e.grupo_estudiante_id, e.rubro_id, e.nota,"
                                                    " e.observacion FROM evaluacion e"
                                                    " JOIN grupo_estudiante ge ON ge.id = e.grupo_estudiante_id"
                                                    " WHERE ge.grupo_id = ? AND e.periodo_id = ? ORDER BY e.id"),
                                     {grupoId, r.periodoId})) {
        const QPair<qint64, qint64> k{Numeros::aEntero(f.value(QStringLiteral("grupo_estudiante_id"))),
                                      Numeros::aEntero(f.value(QStringLiteral("rubro_id")))};
        if (!r.notas.contains(k))
            r.notas.insert(k, f);
    }
    return r;
}

int Api::guardarIngresoDirov(Conexion &c, qint64 periodoId, const QList<NotaIngreso> &notas)
{
    // n counts only the grades saved. Cleared grades are deleted but not counted.
    int n = 0;
    for (const NotaIngreso &w : notas) {
        // An empty optional means the grade was cleared, so its rows are deleted. A value is saved
        // through guardarEvaluacion with its observation.
        if (w.nota) {
            guardarEvaluacion(c, w.grupoEstudianteId, periodoId, w.rubroId, *w.nota, w.observacion);
            ++n;
        } else {
            // A cleared grade: its rows in this period go.
            c.eliminar(QStringLiteral("evaluacion"),
                       QStringLiteral("grupo_estudiante_id = ? AND rubro_id = ? AND periodo_id = ?"),
                       {w.grupoEstudianteId, w.rubroId, periodoId});
        }
    }
    return n;
}

// ---------------------------------------------------------------- final averages

CargaPromedios Api::obtenerPromediosGrupo(Conexion &c, qint64 grupoId, std::optional<qint64> rubricaId,
                                          qint64 periodoLectivoId)
{
    CargaPromedios d;
    // All joins are inner, so a group missing any joined row, including its centro_educativo, gets
    // no header and conEncabezado stays false.
    const Fila cab = c.consultarFila(
        QStringLiteral("SELECT d.nombre, d.apellido1, d.apellido2,"
                       " m.nombre AS materia, n.nombre || ' - ' || s.nombre AS seccion,"
                       " pl.anno AS anno_lectivo"
                       " FROM grupo g JOIN docente d ON d.id = g.docente_id"
                       " JOIN centro_educativo ce ON ce.id = g.centro_educativo_id"
                       " JOIN materia m ON m.id = g.materia_id JOIN seccion s ON s.id = g.seccion_id"
                       " JOIN nivel n ON n.id = s.nivel_id JOIN periodo_lectivo pl ON pl.id = g.periodo_lectivo_id"
                       " WHERE g.id = ? LIMIT 1"),
        {grupoId});
    if (!cab.isEmpty()) {
        d.conEncabezado = true;
        d.nombreDocente = Nombres::nombreYApellidos(cab);
        d.materia = texto(cab.value(QStringLiteral("materia")));
        d.seccion = texto(cab.value(QStringLiteral("seccion")));
        d.annoLectivo = texto(cab.value(QStringLiteral("anno_lectivo")));
    }
    // Only active students are listed, sorted by both surnames and then the name.
    d.estudiantes = c.consultar(QStringLiteral(
                                    "SELECT e.id, e.nombre, e.apellido1, e.apellido2 FROM grupo_estudiante ge"
                                    " JOIN estudiante e ON e.id = ge.estudiante_id WHERE ge.grupo_id = ? AND e.activo = 1"
                                    " ORDER BY e.apellido1, e.apellido2, e.nombre"),
                                {grupoId});
    if (rubricaId)
        d.rubros = obtenerRubros(c, *rubricaId);
    // Only active periods of the school year are listed, in numero order.
    d.periodos = c.consultar(QStringLiteral(
                                 "SELECT * FROM periodo WHERE periodo_lectivo_id = ? AND activo = 1 ORDER BY numero"),
                             {periodoLectivoId});

    // Every grade of the group's enrolments in the active periods, in storage order.
    d.matriculas = primerasMatriculas(c, grupoId);
    const Filas notas = c.consultar(
        QStringLiteral("SELECT ev.grupo_estudiante_id, ev.periodo_id, ev.rubro_id, ev.nota, ev.observacion"
                       " FROM evaluacion ev JOIN grupo_estudiante ge ON ge.id = ev.grupo_estudiante_id"
                       " JOIN periodo p ON p.id = ev.periodo_id"
                       " WHERE ge.grupo_id = ? AND p.periodo_lectivo_id = ? AND p.activo = 1 ORDER BY ev.id"),
        {grupoId, periodoLectivoId});
    // The grades are grouped by enrolment and then by period, and every row is kept in ev.id
    // order. This differs from obtenerIngresoDirov, which keeps only the first row per part.
    for (const Fila &n : notas)
        d.notas[n.value(QStringLiteral("grupo_estudiante_id")).toLongLong()]
               [n.value(QStringLiteral("periodo_id")).toLongLong()]
                   .append(n);

    // The period, student and part counts are written to the debug log.
    qDebug().noquote() << QStringLiteral("📊 Periodos encontrados: ") + QString::number(d.periodos.size());
    qDebug().noquote() << QStringLiteral("👥 Estudiantes: ") + QString::number(d.estudiantes.size());
    qDebug().noquote() << QStringLiteral("📋 Rubros: ") + QString::number(d.rubros.size());
    return d;
}
