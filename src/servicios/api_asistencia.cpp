// Attendance per lesson block with the attendance grade, and the teacher's
// logbook.

#include "api.h"
#include "numeros.h"
#include "tipo_rubro.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>

namespace {

// One record of a day: written anew over the stored row of its enrolment,
// date and block, or inserted.
const QString kGuardarRegistro = QStringLiteral(
    "INSERT INTO registro_diario (grupo_estudiante_id, periodo_id, horario_bloque_id, fecha, asistio, tardia,"
    " tardia_justificada, ausente, ausencia_justificada, trajo_tarea, participo, observaciones, justificacion)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (grupo_estudiante_id, fecha, horario_bloque_id) DO UPDATE SET"
    " periodo_id = excluded.periodo_id, asistio = excluded.asistio, tardia = excluded.tardia,"
    " tardia_justificada = excluded.tardia_justificada, ausente = excluded.ausente,"
    " ausencia_justificada = excluded.ausencia_justificada, trajo_tarea = excluded.trajo_tarea,"
    " participo = excluded.participo, observaciones = excluded.observaciones,"
    " justificacion = excluded.justificacion");

// Per enrolment of a group with records in a period: the records, those that
// count as attended (once per flag: present, late, justified late, justified
// absence) and the late arrivals.
const QString kConteoAsistencia = QStringLiteral(
    "SELECT ge.id AS grupo_estudiante_id, COUNT(*) AS registros,"
    " SUM(r.asistio = 1) + SUM(r.tardia = 1) + SUM(r.tardia_justificada = 1) + SUM(r.ausencia_justificada = 1)"
    " AS asistidos, SUM(r.tardia = 1) AS tardias"
    " FROM grupo_estudiante ge JOIN registro_diario r ON r.grupo_estudiante_id = ge.id"
    " WHERE ge.grupo_id = ? AND r.periodo_id = ?"
    " GROUP BY ge.id ORDER BY ge.id");

// A logbook entry with the names of its student, group and period.
const QString kSelectBitacora = QStringLiteral(
    "SELECT b.id, b.fecha, b.descripcion, b.estudiante_id, b.grupo_id, b.periodo_id, b.created_at,"
    " e.nombre AS estudiante_nombre, e.apellido1 AS estudiante_apellido1, e.apellido2 AS estudiante_apellido2,"
    " m.nombre AS grupo_materia, s.nombre AS grupo_seccion, p.nombre AS periodo_nombre"
    " FROM bitacora_docente b"
    " LEFT JOIN estudiante e ON e.id = b.estudiante_id"
    " LEFT JOIN grupo g ON g.id = b.grupo_id"
    " LEFT JOIN materia m ON m.id = g.materia_id"
    " LEFT JOIN seccion s ON s.id = g.seccion_id"
    " LEFT JOIN periodo p ON p.id = b.periodo_id");

// Writes one record over the stored row of its enrolment, date and block, or
// inserts it. The flags come in the order of Api::kBanderasAsistencia; a null text is
// written as "", as the register passes an empty field.
void guardarRegistro(Conexion &c, const QVariant &grupoEstudianteId, const QString &fecha,
                     const QVariant &horarioBloqueId, qint64 periodoId, const QList<bool> &banderas,
                     const QString &observaciones, const QString &justificacion)
{
    QVariantList args{grupoEstudianteId, periodoId, horarioBloqueId, fecha};
    for (bool b : banderas)
        args.append(b ? 1 : 0);
    args << (observaciones.isNull() ? QStringLiteral("") : observaciones)
         << (justificacion.isNull() ? QStringLiteral("") : justificacion);
    c.ejecutar(kGuardarRegistro, args);
}

// The attendance part of the group's scheme: the first part, by id, whose
// name contains "asistencia"; a null value when the group has none.
QVariant rubroAsistencia(Conexion &c, qint64 grupoId)
{
    const QVariant rubricaId = c.consultarValor(QStringLiteral("SELECT rubrica_id FROM grupo WHERE id = ?"), {grupoId});
    if (rubricaId.isNull())
        return {};
    const Filas rubros = c.consultar(
        QStringLiteral("SELECT id, observaciones FROM rubro WHERE rubrica_id = ? ORDER BY id"), {rubricaId});
    for (const Fila &r : rubros)
        if (Rubros::esDeTipo(r.value(QStringLiteral("observaciones")).toString(), TipoRubro::Asistencia))
            return r.value(QStringLiteral("id"));
    return {};
}

// A stored flag: set when its column holds 1.
bool marcada(const Fila &fila, const char *columna)
{
    return Numeros::aEntero(fila.value(QLatin1String(columna))) == 1;
}

} // namespace

// ---------------------------------------------------------------- attendance

Api::MarcaAsistencia Api::marcarAsistencia(MarcaAsistencia m, int bandera, bool valor)
{
    // An index outside banderas returns the mark unchanged, so a caller may pass any index without
    // checking it first.
    if (bandera < 0 || bandera >= int(m.banderas.size()))
        return m;
    // The first kEstadosAsistencia flags are exclusive states: setting a state s clears all of
    // them first and then sets s alone, so only one remains. Clearing a state, or setting a flag
    // at or past kEstadosAsistencia, leaves the other flags as they are.
    if (valor && bandera < kEstadosAsistencia)
        for (int i = 0; i < kEstadosAsistencia; ++i)
            m.banderas[i] = false;
    // m is taken by value, so the caller's mark is untouched and only the returned copy carries
    // the change.
    m.banderas[bandera] = valor;
    return m;
}

Api::DiaAsistencia Api::obtenerDiaAsistencia(Conexion &c, qint64 grupoId, const QString &fecha)
{
    DiaAsistencia d;
    // The weekday comes from the ISO date, with Monday as 1 and Sunday as 7. A date that does not
    // parse gives an invalid QDate, whose dayOfWeek is 0, and that 0 is what gets passed.
    d.bloques = obtenerBloquesPorDia(c, QDate::fromString(fecha, Qt::ISODate).dayOfWeek(), grupoId);
    // A day with no blocks for this group returns with no marks, and the records are never read.
    if (d.bloques.isEmpty())
        return d;
    // These are the ids of the blocks that the schedule holds for this weekday. They are used to
    // keep only records that belong to one of those blocks.
    QSet<qint64> delDia;
    for (const Fila &b : std::as_const(d.bloques))
        delDia.insert(b.value(QStringLiteral("id")).toLongLong());
    // This reads every record of the group's enrolments on that date, whatever the block. Records
    // are matched to the day's blocks in the loop below, not in SQL.
    const Filas filas = c.consultar(
        QStringLiteral("SELECT r.grupo_estudiante_id, r.horario_bloque_id, r.asistio, r.tardia, r.tardia_justificada,"
                       " r.ausente, r.ausencia_justificada, r.trajo_tarea, r.participo, r.observaciones,"
                       " r.justificacion"
                       " FROM grupo_estudiante ge"
                       " JOIN registro_diario r ON r.grupo_estudiante_id = ge.id AND r.fecha = ?"
                       " WHERE ge.grupo_id = ?"),
        {fecha, grupoId});
    for (const Fila &f : filas) {
        const qint64 bloque = f.value(QStringLiteral("horario_bloque_id")).toLongLong();
        if (!delDia.contains(bloque))
            continue; // a block of another weekday, or one no longer in the schedule
        // Flag i is read from the column named kBanderasAsistencia[i]. This is the same index
        // order that marcarAsistencia and guardarRegistro use.
        MarcaAsistencia m;
        for (size_t i = 0; i < kBanderasAsistencia.size(); ++i)
            m.banderas[i] = marcada(f, kBanderasAsistencia[i]);
        m.observaciones = f.value(QStringLiteral("observaciones")).toString();
        m.justificacion = f.value(QStringLiteral("justificacion")).toString();
        // The marks are keyed by block and then by enrolment. The conflict target of
        // kGuardarRegistro needs a unique key on enrolment, date and block, so each pair gets at
        // most one row here.
        d.marcas[bloque].insert(f.value(QStringLiteral("grupo_estudiante_id")).toLongLong(), m);
    }
    return d;
}

Fila Api::obtenerRegistroDiario(Conexion &c, qint64 grupoEstudianteId, const QString &fecha, qint64 horarioBloqueId)
{
    // The lookup uses the same triple as the upsert's conflict key, so it finds at most the one
    // row that guardarRegistro writes for it.
    const Fila fila = c.consultarFila(
        QStringLiteral("SELECT id, periodo_id, horario_bloque_id, asistio, tardia, tardia_justificada, ausente,"
                       " ausencia_justificada, trajo_tarea, participo, observaciones, justificacion"
                       " FROM registro_diario WHERE grupo_estudiante_id = ? AND fecha = ? AND horario_bloque_id = ?"),
        {grupoEstudianteId, fecha, horarioBloqueId});
    const bool existe = !fila.isEmpty();
    // The result always has "existe" and every flag. The ids and the two texts are present only
    // when the row exists, so callers must check "existe" before reading them.
    Fila r{{QStringLiteral("existe"), existe}};
    if (existe)
        for (const char *k : {"id", "periodo_id", "horario_bloque_id"})
            r.insert(QLatin1String(k), fila.value(QLatin1String(k)));
    // When there is no stored row, every flag reads false, which gives a form a blank default.
    for (const char *b : kBanderasAsistencia)
        r.insert(QLatin1String(b), existe && marcada(fila, b));
    if (existe)
        for (const char *k : {"observaciones", "justificacion"})
            r.insert(QLatin1String(k), fila.value(QLatin1String(k)));
    return r;
}
// [=] copies fecha into the closure, so the closure does not depend on the caller's string staying
// alive.
Lectura<Fila> Api::obtenerRegistroDiario(qint64 grupoEstudianteId, const QString &fecha, qint64 horarioBloqueId)
{
    return BaseDatos::lectura(
        [=](Conexion &c) { return obtenerRegistroDiario(c, grupoEstudianteId, fecha, horarioBloqueId); });
}

void Api::guardarAsistenciaDiaria(Conexion &c, qint64 grupoEstudianteId, const QString &fecha, qint64 horarioBloqueId,
                                  qint64 periodoId, bool asistio, bool tardia, bool tardiaJustificada, bool ausente,
                                  bool ausenciaJustificada, bool trajoTarea, bool participo,
                                  const QString &observaciones, const QString &justificacion)
{
    // These bools must stay in the column order of kGuardarRegistro. All the arguments share one
    // type, so swapping two of them compiles and quietly stores each flag in the other's column.
    guardarRegistro(c, grupoEstudianteId, fecha, horarioBloqueId, periodoId,
                    {asistio, tardia, tardiaJustificada, ausente, ausenciaJustificada, trajoTarea, participo},
                    observaciones, justificacion);
}
Escritura<void> Api::guardarAsistenciaDiaria(qint64 grupoEstudianteId, const QString &fecha, qint64 horarioBloqueId,
                                             qint64 periodoId, bool asistio, bool tardia, bool tardiaJustificada,
                                             bool ausente, bool ausenciaJustificada, bool trajoTarea, bool participo,
                                             const QString &observaciones, const QString &justificacion)
{
    // The lambda captures by value, so both texts are copied into the work.
    return BaseDatos::trabajo([=](Conexion &c) {
        guardarAsistenciaDiaria(c, grupoEstudianteId, fecha, horarioBloqueId, periodoId, asistio, tardia,
                                tardiaJustificada, ausente, ausenciaJustificada, trajoTarea, participo, observaciones,
                                justificacion);
    });
}

void Api::guardarAsistenciaDiaria(Conexion &c, const QString &fecha, qint64 periodoId, const Filas &registros)
{
    // The whole list is written inside one transaccion call on the connection.
    c.transaccion([&] {
        for (const Fila &r : registros) {
            QList<bool> banderas;
            // Each row's flags are read by their column names in kBanderasAsistencia order, which
            // gives the seven-value list that guardarRegistro expects.
            for (const char *b : kBanderasAsistencia)
                banderas.append(Numeros::aBool(r.value(QLatin1String(b))));
            // The enrolment and block ids go through as QVariants. A row without observaciones or
            // justificacion gives a null QString from toString(), which guardarRegistro stores as
            // "".
            guardarRegistro(c, r.value(QStringLiteral("grupo_estudiante_id")), fecha,
                            r.value(QStringLiteral("horario_bloque_id")), periodoId, banderas,
                            r.value(QStringLiteral("observaciones")).toString(),
                            r.value(QStringLiteral("justificacion")).toString());
        }
    });
}
Escritura<void> Api::guardarAsistenciaDiaria(const QString &fecha, qint64 periodoId, const Filas &registros)
{
    return BaseDatos::trabajo([=](Conexion &c) { guardarAsistenciaDiaria(c, fecha, periodoId, registros); });
}

// The attendance grade of each enrolment is recomputed from its records in the period. The result
// is written over that enrolment's grade rows for the attendance part, or a new row is inserted.
void Api::actualizarDirovAsistenciaGrupo(Conexion &c, qint64 grupoId, qint64 periodoId)
{
    c.transaccion([&] {
        const QVariant rubroId = rubroAsistencia(c, grupoId);
        // A group with no attendance part gets no grades. Returning here ends the transaction's
        // work without writing anything.
        if (rubroId.isNull())
            return;
        // The JOIN keeps only enrolments that have at least one record in the period, so registros
        // is at least 1 and the division below is never by zero. Enrolments with no records get no
        // grade written.
        const Filas conteos = c.consultar(kConteoAsistencia, {grupoId, periodoId});
        // The grade rows the enrolments already hold, read in one pass: a
        // lookup per student would scan every grade of the database each time.
        QHash<qint64, QList<qint64>> filasDe;
        const Filas existentes = c.consultar(
            QStringLiteral("SELECT id, grupo_estudiante_id FROM evaluacion WHERE periodo_id = ? AND rubro_id = ?"
                           " AND grupo_estudiante_id IN (SELECT id FROM grupo_estudiante WHERE grupo_id = ?)"
                           " ORDER BY id"),
            {periodoId, rubroId, grupoId});
        // This maps each enrolment to its grade row ids in id order. An enrolment with several
        // rows for this part and period keeps all of them.
        for (const Fila &e : existentes)
            filasDe[e.value(QStringLiteral("grupo_estudiante_id")).toLongLong()].append(
                e.value(QStringLiteral("id")).toLongLong());
        for (const Fila &f : conteos) {
            // Worked example: 10 records with asistidos 9 and tardias 3 give 3/2 = 1 by integer
            // division, so the grade is 8/10·100 = 80. If all 10 records set both asistio and
            // tardia, asistidos is 20 and tardias is 10, giving 150, which is clamped to 100.
            const qint64 registros = Numeros::aEntero(f.value(QStringLiteral("registros")));
            const qint64 asistidos = Numeros::aEntero(f.value(QStringLiteral("asistidos")));
            const qint64 tardias = Numeros::aEntero(f.value(QStringLiteral("tardias")));
            // Every two late arrivals take away one attended record. A record
            // with several flags counts once per flag, so the grade is kept
            // within the scale.
            const double nota = Numeros::acotar(
                double(std::max<qint64>(0, asistidos - tardias / 2)) / double(registros) * 100.0, 0.0, 100.0);
            const QVariant ge = f.value(QStringLiteral("grupo_estudiante_id"));
            // An enrolment with no stored row gets an empty list from value().
            const QList<qint64> filas = filasDe.value(ge.toLongLong());
            // Every existing row gets the same grade, so duplicate rows end up agreeing.
            for (qint64 id : filas)
                c.ejecutar(QStringLiteral("UPDATE evaluacion SET nota = ? WHERE id = ?"), {nota, id});
            // A new row is inserted only when the enrolment had none, which keeps one row from the
            // first computation onward.
            if (filas.isEmpty())
                c.ejecutar(QStringLiteral("INSERT INTO evaluacion (grupo_estudiante_id, periodo_id, rubro_id, nota)"
                                          " VALUES (?, ?, ?, ?)"),
                           {ge, periodoId, rubroId, nota});
        }
    });
}
Escritura<void> Api::actualizarDirovAsistenciaGrupo(qint64 grupoId, qint64 periodoId)
{
    return BaseDatos::trabajo([=](Conexion &c) { actualizarDirovAsistenciaGrupo(c, grupoId, periodoId); });
}

// ---------------------------------------------------------------- logbook

Filas Api::obtenerBitacora(Conexion &c, qint64 docenteId, std::optional<qint64> estudianteId,
                           std::optional<qint64> periodoId, const QString &fechaDesde, const QString &fechaHasta)
{
    // Each filter adds a fixed condition; its value is always a parameter.
    QString sql = kSelectBitacora + QStringLiteral(" WHERE b.docente_id = ?");
    // Arguments are appended in the same order as their '?' marks in sql, starting with the
    // teacher, which is always present.
    QVariantList args{docenteId};
    // An empty optional adds no condition, which means any student or any period.
    if (estudianteId) {
        sql += QStringLiteral(" AND b.estudiante_id = ?");
        args.append(*estudianteId);
    }
    if (periodoId) {
        sql += QStringLiteral(" AND b.periodo_id = ?");
        args.append(*periodoId);
    }
    // An empty date text leaves that side unbounded. Both bounds are inclusive.
    if (!fechaDesde.isEmpty()) {
        sql += QStringLiteral(" AND b.fecha >= ?");
        args.append(fechaDesde);
    }
    if (!fechaHasta.isEmpty()) {
        sql += QStringLiteral(" AND b.fecha <= ?");
        args.append(fechaHasta);
    }
    // The id breaks ties of entries with the same stamp.
    sql += QStringLiteral(" ORDER BY b.fecha DESC, b.created_at DESC, b.id DESC");
    // Every row carries the entry's columns together with the student, subject, section and period
    // names. Those names are NULL when the entry has no link, because all the joins are LEFT.
    return c.consultar(sql, args);
}
Lectura<Filas> Api::obtenerBitacora(qint64 docenteId, std::optional<qint64> estudianteId,
                                    std::optional<qint64> periodoId, const QString &fechaDesde, const QString &fechaHasta)
{
    return BaseDatos::lectura(
        [=](Conexion &c) { return obtenerBitacora(c, docenteId, estudianteId, periodoId, fechaDesde, fechaHasta); });
}

Fila Api::obtenerEntradaBitacora(Conexion &c, qint64 entradaId)
{
    // This uses the same columns as the list, filtered by id. When the id is unknown, the result
    // is the empty Fila that consultarFila returns for no row.
    return c.consultarFila(kSelectBitacora + QStringLiteral(" WHERE b.id = ?"), {entradaId});
}

qint64 Api::crearEntradaBitacora(Conexion &c, qint64 docenteId, const QString &fecha, const QString &descripcion,
                                 std::optional<qint64> estudianteId, std::optional<qint64> periodoId)
{
    // New entries always get grupo_id NULL, and valorONulo turns an empty optional into NULL.
    // created_at is the local time with milliseconds, which is the list's second sort key.
    c.ejecutar(QStringLiteral("INSERT INTO bitacora_docente (docente_id, fecha, descripcion, estudiante_id, grupo_id,"
                              " periodo_id, created_at) VALUES (?, ?, ?, ?, NULL, ?, ?)"),
               {docenteId, fecha, descripcion, valorONulo(estudianteId), valorONulo(periodoId),
                QDateTime::currentDateTime().toString(Qt::ISODateWithMs)});
    // The new id is read on the same connection right after the INSERT, so it is this entry's id.
    return c.ultimoId();
}
Escritura<qint64> Api::crearEntradaBitacora(qint64 docenteId, const QString &fecha, const QString &descripcion,
                                            std::optional<qint64> estudianteId, std::optional<qint64> periodoId)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { return crearEntradaBitacora(c, docenteId, fecha, descripcion, estudianteId, periodoId); });
}

void Api::actualizarEntradaBitacora(Conexion &c, qint64 entradaId, const QString &fecha, const QString &descripcion,
                                    std::optional<qint64> estudianteId, std::optional<qint64> periodoId)
{
    // An update also sets grupo_id to NULL and leaves created_at alone, so the entry keeps its
    // place among entries of the same date.
    c.ejecutar(QStringLiteral("UPDATE bitacora_docente SET fecha = ?, descripcion = ?, estudiante_id = ?,"
                              " grupo_id = NULL, periodo_id = ? WHERE id = ?"),
               {fecha, descripcion, valorONulo(estudianteId), valorONulo(periodoId), entradaId});
}
Escritura<void> Api::actualizarEntradaBitacora(qint64 entradaId, const QString &fecha, const QString &descripcion,
                                               std::optional<qint64> estudianteId, std::optional<qint64> periodoId)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { actualizarEntradaBitacora(c, entradaId, fecha, descripcion, estudianteId, periodoId); });
}

void Api::eliminarEntradaBitacora(Conexion &c, qint64 entradaId)
{
    // An id with no entry matches no row and deletes nothing.
    c.ejecutar(QStringLiteral("DELETE FROM bitacora_docente WHERE id = ?"), {entradaId});
}
Escritura<void> Api::eliminarEntradaBitacora(qint64 entradaId)
{
    return BaseDatos::trabajo([=](Conexion &c) { eliminarEntradaBitacora(c, entradaId); });
}
