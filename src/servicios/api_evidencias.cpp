// Portfolio evidences: dated evidences of a group's work in a period, each
// with a free note per student. Nothing here is graded.

#include "api.h"

// Returns one row per evidence of the group and period, with its number of notes. The LEFT JOIN
// keeps evidences that have no notes, and COUNT(d.id) skips the NULLs the join supplies, so those
// show total_anotaciones 0.
Filas Api::obtenerEvidenciasPortafolio(Conexion &c, qint64 grupoId, qint64 periodoId)
{
    // The id breaks ties of evidences created within the same second.
    return c.consultar(QStringLiteral("SELECT e.id, e.grupo_id, e.periodo_id, e.titulo, e.descripcion, e.fecha,"
                                      " e.created_at, COUNT(d.id) AS total_anotaciones"
                                      " FROM portafolio_evidencia e"
                                      " LEFT JOIN portafolio_evidencia_detalle d ON d.evidencia_id = e.id"
                                      " WHERE e.grupo_id = ? AND e.periodo_id = ?"
                                      " GROUP BY e.id"
                                      " ORDER BY e.fecha DESC, e.created_at DESC, e.id DESC"),
                       {grupoId, periodoId});
}
Lectura<Filas> Api::obtenerEvidenciasPortafolio(qint64 grupoId, qint64 periodoId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerEvidenciasPortafolio(c, grupoId, periodoId); });
}

// The map is keyed by enrollment id. Students with no note are absent from the map rather than
// mapped to empty text.
QMap<qint64, QString> Api::obtenerAnotacionesEvidencia(Conexion &c, qint64 evidenciaId)
{
    QMap<qint64, QString> notas;
    const Filas filas = c.consultar(
        QStringLiteral("SELECT grupo_estudiante_id, anotacion FROM portafolio_evidencia_detalle WHERE evidencia_id = ?"),
        {evidenciaId});
    for (const Fila &f : filas)
        notas.insert(f.value(QStringLiteral("grupo_estudiante_id")).toLongLong(),
                     f.value(QStringLiteral("anotacion")).toString());
    return notas;
}
Lectura<QMap<qint64, QString>> Api::obtenerAnotacionesEvidencia(qint64 evidenciaId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerAnotacionesEvidencia(c, evidenciaId); });
}

qint64 Api::crearEvidenciaPortafolio(Conexion &c, qint64 grupoId, qint64 periodoId, const QString &titulo,
                                     const QString &descripcion, const QString &fecha)
{
    // descripcion goes through valorONulo here and in the update, so both store it the same way.
    // The new evidence's id is returned.
    c.ejecutar(QStringLiteral("INSERT INTO portafolio_evidencia (grupo_id, periodo_id, titulo, descripcion, fecha)"
                              " VALUES (?, ?, ?, ?, ?)"),
               {grupoId, periodoId, titulo, valorONulo(descripcion), fecha});
    return c.ultimoId();
}
Escritura<qint64> Api::crearEvidenciaPortafolio(qint64 grupoId, qint64 periodoId, const QString &titulo,
                                                const QString &descripcion, const QString &fecha)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { return crearEvidenciaPortafolio(c, grupoId, periodoId, titulo, descripcion, fecha); });
}

void Api::actualizarEvidenciaPortafolio(Conexion &c, qint64 evidenciaId, const QString &titulo,
                                        const QString &descripcion, const QString &fecha)
{
    // Title, description and date are all overwritten together; the students' notes are left as
    // they are.
    c.ejecutar(QStringLiteral("UPDATE portafolio_evidencia SET titulo = ?, descripcion = ?, fecha = ? WHERE id = ?"),
               {titulo, valorONulo(descripcion), fecha, evidenciaId});
}
Escritura<void> Api::actualizarEvidenciaPortafolio(qint64 evidenciaId, const QString &titulo,
                                                   const QString &descripcion, const QString &fecha)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { actualizarEvidenciaPortafolio(c, evidenciaId, titulo, descripcion, fecha); });
}

void Api::eliminarEvidenciaPortafolio(Conexion &c, qint64 evidenciaId)
{
    // Notes are deleted first, then the evidence, inside one transaction, so no note is left
    // pointing at a removed evidence.
    c.transaccion([&] {
        c.ejecutar(QStringLiteral("DELETE FROM portafolio_evidencia_detalle WHERE evidencia_id = ?"), {evidenciaId});
        c.ejecutar(QStringLiteral("DELETE FROM portafolio_evidencia WHERE id = ?"), {evidenciaId});
    });
}
Escritura<void> Api::eliminarEvidenciaPortafolio(qint64 evidenciaId)
{
    return BaseDatos::trabajo([=](Conexion &c) { eliminarEvidenciaPortafolio(c, evidenciaId); });
}

void Api::guardarAnotacionEvidencia(Conexion &c, qint64 evidenciaId, qint64 grupoEstudianteId, const QString &anotacion)
{
    // A note row exists only while it holds text.
    if (anotacion.trimmed().isEmpty()) {
        // For example, saving "   " removes the student's note, and a student with no note row is
        // left unchanged.
        c.ejecutar(QStringLiteral("DELETE FROM portafolio_evidencia_detalle"
                                  " WHERE evidencia_id = ? AND grupo_estudiante_id = ?"),
                   {evidenciaId, grupoEstudianteId});
        return;
    }
    // The ON CONFLICT clause needs a unique key on (evidencia_id, grupo_estudiante_id). A second
    // save for the same student replaces the text, which is stored as given, without trimming.
    c.ejecutar(QStringLiteral(
                   "INSERT INTO portafolio_evidencia_detalle (evidencia_id, grupo_estudiante_id, anotacion)"
                   " VALUES (?, ?, ?)"
                   " ON CONFLICT (evidencia_id, grupo_estudiante_id) DO UPDATE SET anotacion = excluded.anotacion"),
               {evidenciaId, grupoEstudianteId, anotacion});
}
Escritura<void> Api::guardarAnotacionEvidencia(qint64 evidenciaId, qint64 grupoEstudianteId, const QString &anotacion)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { guardarAnotacionEvidencia(c, evidenciaId, grupoEstudianteId, anotacion); });
}
