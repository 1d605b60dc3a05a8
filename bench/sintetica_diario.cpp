// Synthetic daily records for the benchmarks (raw SQL).

#include "sintetica_diario.h"

#include <QDate>

namespace {

// The weekly schedule of a group without one: two blocks on one weekday and
// one on another, the days moving with the group.
void agregarHorario(Conexion &c, qint64 grupoId)
{
    // Blocks fall on weekday (grupo + 0) % 5 + 1 twice and (grupo + 3) % 5 + 1 once, so always on
    // days 1 to 5. For group 7 that is day 3 for two blocks and day 1 for the third, of 2, 1 and
    // 1.5 lessons.
    const struct {
        int desplazamiento;
        const char *hora;
        double lecciones;
    } bloques[] = {{0, "07:00", 2.0}, {0, "09:40", 1.0}, {3, "13:00", 1.5}};
    for (const auto &b : bloques)
        c.ejecutar(QStringLiteral("INSERT INTO horario_periodo (grupo_id, dia_semana, hora_inicio, duracion_lecciones,"
                                  " activo) VALUES (?, ?, ?, ?, 1)"),
                   {grupoId, int((grupoId + b.desplazamiento) % 5) + 1, QString::fromLatin1(b.hora), b.lecciones});
}

// One record per enrolment and lesson of the period: mostly present, some
// late, absent or justified, chosen by a fixed hash of enrolment, day and block.
const QString kAsistencia = QStringLiteral(
    "INSERT OR IGNORE INTO registro_diario (grupo_estudiante_id, periodo_id, horario_bloque_id, fecha, asistio,"
    " tardia, tardia_justificada, ausente, ausencia_justificada, trajo_tarea, participo, observaciones,"
    " justificacion)"
    " WITH RECURSIVE dias(d) AS (SELECT date(?) UNION ALL SELECT date(d, '+1 day') FROM dias WHERE d < date(?)),"
    " lecciones AS (SELECT ge.id AS ge, h.id AS bloque, d,"
    "   (ge.id * 7919 + CAST(julianday(d) AS INTEGER) * 31 + h.id * 17) % 100 AS k"
    "   FROM dias"
    "   JOIN horario_periodo h ON h.grupo_id = ? AND h.activo = 1"
    "    AND h.dia_semana = (CAST(strftime('%w', d) AS INTEGER) + 6) % 7 + 1"
    "   JOIN grupo_estudiante ge ON ge.grupo_id = h.grupo_id)"
    " SELECT ge, ?, bloque, d, k < 80, k BETWEEN 80 AND 87, k BETWEEN 88 AND 90, k BETWEEN 91 AND 96, k >= 97,"
    "  (k * 13) % 3 <> 0, k % 2,"
    "  CASE WHEN k = 93 THEN 'Sin aviso' ELSE '' END, CASE WHEN k >= 97 THEN 'Cita médica' ELSE '' END"
    " FROM lecciones");

QString dia(const QDate &inicio, int dias) { return inicio.addDays(dias).toString(Qt::ISODate); }

// Reads the group's id, teacher and daily-work part from the row agregarDiarioSintetico selects. A
// period whose dates are not ISO text, or whose end comes before its start, is skipped with
// nothing written.
void agregarPeriodo(Conexion &c, const Fila &grupo, const Fila &periodo)
{
    const qint64 grupoId = grupo.value(QStringLiteral("id")).toLongLong();
    const QVariant docenteId = grupo.value(QStringLiteral("docente_id"));
    const QVariant rubroCotidiano = grupo.value(QStringLiteral("rubro_cotidiano"));
    const QVariant periodoId = periodo.value(QStringLiteral("id"));
    const QString inicioTexto = periodo.value(QStringLiteral("fecha_inicio")).toString();
    const QString finTexto = periodo.value(QStringLiteral("fecha_fin")).toString();
    const QDate inicio = QDate::fromString(inicioTexto, Qt::ISODate);
    const QDate fin = QDate::fromString(finTexto, Qt::ISODate);
    if (!inicio.isValid() || !fin.isValid() || fin < inicio)
        return;
    // The days from start to end spread the dates below; March 1 to May 28 of a common year gives
    // 88.
    const int largo = int(inicio.daysTo(fin));

    // The placeholders bind in text order: the two bounds of the recursive day list, the group of
    // the schedule join, then the period written in each row. strftime's %w counts Sunday as 0,
    // and (w + 6) % 7 + 1 turns it into Monday 1 to Sunday 7. The hash k from 0 to 99 sets the
    // flags: below 80 present, 80 to 87 late, 88 to 90 justified late, 91 to 96 absent, and 97 and
    // above justified absence. INSERT OR IGNORE skips any row that breaks a constraint instead of
    // failing the transaction.
    c.ejecutar(kAsistencia, {inicioTexto, finTexto, grupoId, periodoId});

    // Topics with their indicators and every student's score.
    for (int t = 0; t < 2; ++t) {
        // The two topics split the period at its middle day and share that day: with largo 88,
        // days 0 to 44 and 44 to 88.
        const QString desde = dia(inicio, largo * t / 2), hasta = dia(inicio, largo * (t + 1) / 2);
        // rubroCotidiano is null when the scheme has no part named for daily work, and it is
        // stored as given.
        c.ejecutar(QStringLiteral("INSERT INTO tema_evaluacion (grupo_id, periodo_id, rubro_id, nombre, puntaje_total,"
                                  " fecha_inicio, fecha_fin, activo) VALUES (?, ?, ?, ?, 30, ?, ?, 1)"),
                   {grupoId, periodoId, rubroCotidiano, QStringLiteral("Tema %1").arg(t + 1), desde, hasta});
        const qint64 temaId = c.ultimoId();
        for (int i = 0; i < 3; ++i) {
            c.ejecutar(QStringLiteral("INSERT INTO indicador (grupo_id, periodo_id, rubro_id, tema_id, nombre,"
                                      " puntaje_maximo, fecha_inicio, fecha_fin, activo)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                       {grupoId, periodoId, rubroCotidiano, temaId,
                        QStringLiteral("Indicador %1.%2").arg(t + 1).arg(i + 1), 5 + 5 * i, desde, hasta});
            // ultimoId is the indicator just inserted. Every student enrolled in the group gets
            // (ge.id * 3 + i.id) % (max + 1), within 0 to 5, 10 or 15, dated at the topic's end.
            c.ejecutar(QStringLiteral("INSERT INTO calificacion_indicador (indicador_id, estudiante_id, nota,"
                                      " fecha_evaluacion) SELECT i.id, ge.estudiante_id,"
                                      " (ge.id * 3 + i.id) % (i.puntaje_maximo + 1), i.fecha_fin"
                                      " FROM indicador i JOIN grupo_estudiante ge ON ge.grupo_id = i.grupo_id"
                                      " WHERE i.id = ?"),
                       {c.ultimoId()});
        }
    }

    // Evidences, each with notes for two students in three.
    for (int e = 0; e < 4; ++e) {
        // Evidences are dated on days 0, largo/4, largo/2 and 3·largo/4. The odd ones have a null
        // description.
        c.ejecutar(QStringLiteral("INSERT INTO portafolio_evidencia (grupo_id, periodo_id, titulo, descripcion, fecha)"
                                  " VALUES (?, ?, ?, ?, ?)"),
                   {grupoId, periodoId, QStringLiteral("Evidencia %1").arg(e + 1),
                    e % 2 ? QVariant() : QVariant(QStringLiteral("Criterios de la evidencia")),
                    dia(inicio, largo * e / 4)});
        // A note goes only to enrolments with (ge.id + e) % 3 ≠ 0, about two in three, so a
        // different third is left out for each e.
        c.ejecutar(QStringLiteral("INSERT INTO portafolio_evidencia_detalle (evidencia_id, grupo_estudiante_id,"
                                  " anotacion) SELECT ?, ge.id, 'Anotación ' || ge.id FROM grupo_estudiante ge"
                                  " WHERE ge.grupo_id = ? AND (ge.id + ?) % 3 <> 0"),
                   {c.ultimoId(), grupoId, e});
    }

    // Logbook entries of the teacher, every other one about a student.
    const Filas alumnos = c.consultar(
        QStringLiteral("SELECT estudiante_id FROM grupo_estudiante WHERE grupo_id = ? ORDER BY id"), {grupoId});
    // Entries fall on day largo·b/8. Even b names the student at position b modulo the roster
    // size, and b = 3 and b = 7 carry no period. The created_at hour is 7 + b in two digits, from
    // "T07:15:00.000" to "T14:15:00.000".
    for (int b = 0; b < 8; ++b) {
        const QString fecha = dia(inicio, largo * b / 8);
        const QVariant estudiante = (b % 2 == 0 && !alumnos.isEmpty())
                                        ? alumnos.at(b % alumnos.size()).value(QStringLiteral("estudiante_id"))
                                        : QVariant();
        c.ejecutar(QStringLiteral("INSERT INTO bitacora_docente (docente_id, fecha, descripcion, estudiante_id,"
                                  " grupo_id, periodo_id, created_at) VALUES (?, ?, ?, ?, NULL, ?, ?)"),
                   {docenteId, fecha, QStringLiteral("Observación %1 del grupo %2").arg(b + 1).arg(grupoId), estudiante,
                    b % 4 == 3 ? QVariant() : periodoId,
                    fecha + QStringLiteral("T%1:15:00.000").arg(7 + b, 2, 10, QLatin1Char('0'))});
    }
}

} // namespace

void agregarDiarioSintetico(Conexion &c)
{
    // All groups are filled in this one transaction.
    c.transaccion([&] {
        // Each group with its daily-work part (the first by id named for it).
        const Filas grupos = c.consultar(
            QStringLiteral("SELECT g.id, g.docente_id, g.periodo_lectivo_id,"
                           " (SELECT r.id FROM rubro r WHERE r.rubrica_id = g.rubrica_id"
                           "   AND lower(r.observaciones) LIKE '%cotidiano%' ORDER BY r.id LIMIT 1) AS rubro_cotidiano"
                           " FROM grupo g ORDER BY g.id"));
        // Groups are taken in id order.
        for (const Fila &g : grupos) {
            const qint64 grupoId = g.value(QStringLiteral("id")).toLongLong();
            // A schedule is added only to a group with no active block, so one that exists is used
            // as it is.
            if (c.consultarValor(QStringLiteral("SELECT count(*) FROM horario_periodo WHERE grupo_id = ? AND activo = 1"),
                                 {grupoId})
                    .toLongLong()
                == 0)
                agregarHorario(c, grupoId);
            // The periods of the group's own school year, in order of their number.
            const Filas periodos = c.consultar(QStringLiteral("SELECT id, fecha_inicio, fecha_fin FROM periodo"
                                                              " WHERE periodo_lectivo_id = ? ORDER BY numero"),
                                               {g.value(QStringLiteral("periodo_lectivo_id"))});
            for (const Fila &p : periodos)
                agregarPeriodo(c, g, p);
        }
    });
}
