// Grading schemes (rubrica) and their weighted parts (rubro), the project and
// portfolio switches of a scheme and its groups, and the part grades of a
// group in one period.

#include "api.h"
#include "comprobar.h"

// ---------------------------------------------------------------- schemes

Filas Api::obtenerRubricas(Conexion &c)
{
    // Only active schemes are listed, sorted by name with id breaking ties, so two schemes with
    // the same name keep a fixed order; each row carries the portfolio mode and project switch the
    // screens need.
    return c.consultar(QStringLiteral("SELECT id, nombre, activo, portafolio_modo, proyecto_deshabilitado"
                                      " FROM rubrica WHERE activo = 1 ORDER BY nombre, id"));
}
// Each method here comes in a pair: the Conexion form does the SQL and can run inside another
// job's transaction, and this form wraps it in BaseDatos::lectura for reads or BaseDatos::trabajo
// for writes.
Lectura<Filas> Api::obtenerRubricas()
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerRubricas(c); });
}

bool Api::hayRubricas(Conexion &c)
{
    // LIMIT 1 stops at the first active row, so an empty result means no active scheme, which is
    // also the answer when schemes exist but all are inactive.
    return !c.consultar(QStringLiteral("SELECT id FROM rubrica WHERE activo = 1 LIMIT 1")).isEmpty();
}
Lectura<bool> Api::hayRubricas()
{
    return BaseDatos::lectura([=](Conexion &c) { return hayRubricas(c); });
}

qint64 Api::crearRubrica(Conexion &c, const QString &nombre)
{
    // New schemes start active so that obtenerRubricas lists them at once; the qint64 that
    // insertar returns is passed back unchanged.
    return c.insertar(QStringLiteral("rubrica"), {{QStringLiteral("nombre"), nombre}, {QStringLiteral("activo"), 1}});
}
Escritura<qint64> Api::crearRubrica(const QString &nombre)
{
    return BaseDatos::trabajo([=](Conexion &c) { return crearRubrica(c, nombre); });
}

void Api::actualizarNombreComponente(Conexion &c, qint64 rubricaId, const QString &nombre)
{
    c.ejecutar(QStringLiteral("UPDATE rubrica SET nombre = ? WHERE id = ?"), {nombre, rubricaId});
}
Escritura<void> Api::actualizarNombreComponente(qint64 rubricaId, const QString &nombre)
{
    return BaseDatos::trabajo([=](Conexion &c) { actualizarNombreComponente(c, rubricaId, nombre); });
}

void Api::eliminarComponente(Conexion &c, qint64 rubricaId)
{
    // Groups keep their rubrica_id; grades and instruments under the parts stay.
    c.transaccion([&] {
        // Parts are deleted before their scheme inside one transaction, so a failure in either
        // statement leaves both tables as they were.
        c.ejecutar(QStringLiteral("DELETE FROM rubro WHERE rubrica_id = ?"), {rubricaId});
        c.ejecutar(QStringLiteral("DELETE FROM rubrica WHERE id = ?"), {rubricaId});
    });
}
Escritura<void> Api::eliminarComponente(qint64 rubricaId)
{
    return BaseDatos::trabajo([=](Conexion &c) { eliminarComponente(c, rubricaId); });
}

void Api::guardarModoPortafolioRubrica(Conexion &c, qint64 rubricaId)
{
    // Nothing in this file sets the mode back, so once a scheme is switched to 'evidencias' it
    // stays there through these calls.
    c.ejecutar(QStringLiteral("UPDATE rubrica SET portafolio_modo = 'evidencias' WHERE id = ?"), {rubricaId});
}
Escritura<void> Api::guardarModoPortafolioRubrica(qint64 rubricaId)
{
    return BaseDatos::trabajo([=](Conexion &c) { guardarModoPortafolioRubrica(c, rubricaId); });
}

namespace {
// The table name is spliced into the SQL text because placeholders bind only values, not
// identifiers; every caller passes the literal "rubrica" or "grupo". valor 1 disables the project
// and 0 enables it.
void ponerProyectoDeshabilitado(Conexion &c, const char *tabla, qint64 id, int valor)
{
    c.ejecutar(QStringLiteral("UPDATE %1 SET proyecto_deshabilitado = ? WHERE id = ?").arg(QLatin1String(tabla)),
               {valor, id});
}
} // namespace

void Api::habilitarProyectoRubrica(Conexion &c, qint64 rubricaId)
{
    ponerProyectoDeshabilitado(c, "rubrica", rubricaId, 0);
}
Escritura<void> Api::habilitarProyectoRubrica(qint64 rubricaId)
{
    return BaseDatos::trabajo([=](Conexion &c) { habilitarProyectoRubrica(c, rubricaId); });
}

void Api::deshabilitarProyectoRubrica(Conexion &c, qint64 rubricaId)
{
    ponerProyectoDeshabilitado(c, "rubrica", rubricaId, 1);
}
Escritura<void> Api::deshabilitarProyectoRubrica(qint64 rubricaId)
{
    return BaseDatos::trabajo([=](Conexion &c) { deshabilitarProyectoRubrica(c, rubricaId); });
}

// This writes the group row's own flag, which is stored apart from its scheme's flag and set with
// no regard to it.
void Api::habilitarProyectoGrupo(Conexion &c, qint64 grupoId) { ponerProyectoDeshabilitado(c, "grupo", grupoId, 0); }
Escritura<void> Api::habilitarProyectoGrupo(qint64 grupoId)
{
    return BaseDatos::trabajo([=](Conexion &c) { habilitarProyectoGrupo(c, grupoId); });
}

void Api::deshabilitarProyectoGrupo(Conexion &c, qint64 grupoId) { ponerProyectoDeshabilitado(c, "grupo", grupoId, 1); }
Escritura<void> Api::deshabilitarProyectoGrupo(qint64 grupoId)
{
    return BaseDatos::trabajo([=](Conexion &c) { deshabilitarProyectoGrupo(c, grupoId); });
}

Filas Api::obtenerGruposPorRubrica(Conexion &c, qint64 rubricaId)
{
    // SELECT * returns every grupo column, limited to active groups in id order.
    return c.consultar(QStringLiteral("SELECT * FROM grupo WHERE rubrica_id = ? AND activo = 1 ORDER BY id"),
                       {rubricaId});
}
Lectura<Filas> Api::obtenerGruposPorRubrica(qint64 rubricaId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerGruposPorRubrica(c, rubricaId); });
}

// ---------------------------------------------------------------- parts

Filas Api::obtenerRubros(Conexion &c, qint64 rubricaId)
{
    // Parts with activo 0 are left out, although eliminarRubro removes rows outright rather than
    // clearing that flag.
    return c.consultar(QStringLiteral("SELECT id, rubrica_id, valor, activo, observaciones"
                                      " FROM rubro WHERE rubrica_id = ? AND activo = 1 ORDER BY id"),
                       {rubricaId});
}
Lectura<Filas> Api::obtenerRubros(qint64 rubricaId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerRubros(c, rubricaId); });
}

qint64 Api::crearRubro(Conexion &c, qint64 rubricaId, double valor, const QString &observaciones)
{
    // The percentage is checked before the insert, so a value that Comprobar::porcentaje rejects
    // never reaches the table.
    Comprobar::porcentaje(valor);
    return c.insertar(QStringLiteral("rubro"), {{QStringLiteral("rubrica_id"), rubricaId},
                                                {QStringLiteral("valor"), valor},
                                                {QStringLiteral("observaciones"), observaciones},
                                                {QStringLiteral("activo"), 1}});
}
Escritura<qint64> Api::crearRubro(qint64 rubricaId, double valor, const QString &observaciones)
{
    return BaseDatos::trabajo([=](Conexion &c) { return crearRubro(c, rubricaId, valor, observaciones); });
}

void Api::actualizarSubcomponente(Conexion &c, qint64 rubroId, double valor, std::optional<QString> observaciones)
{
    Comprobar::porcentaje(valor);
    // An absent optional becomes an empty QString before valorONulo sees it, so passing no
    // observaciones and passing empty text give the same stored value.
    const QVariant nombre = valorONulo(observaciones.value_or(QString()));
    // Both columns are always overwritten, so calling without observaciones replaces the old text
    // instead of keeping it.
    c.ejecutar(QStringLiteral("UPDATE rubro SET valor = ?, observaciones = ? WHERE id = ?"), {valor, nombre, rubroId});
}
Escritura<void> Api::actualizarSubcomponente(qint64 rubroId, double valor, std::optional<QString> observaciones)
{
    return BaseDatos::trabajo([=](Conexion &c) { actualizarSubcomponente(c, rubroId, valor, observaciones); });
}

void Api::eliminarRubro(Conexion &c, qint64 rubroId)
{
    // Its grades and instruments stay behind.
    c.ejecutar(QStringLiteral("DELETE FROM rubro WHERE id = ?"), {rubroId});
}
Escritura<void> Api::eliminarRubro(qint64 rubroId)
{
    return BaseDatos::trabajo([=](Conexion &c) { eliminarRubro(c, rubroId); });
}

// ---------------------------------------------------------------- grades

Filas Api::obtenerEvaluacionesGrupoPeriodo(Conexion &c, qint64 grupoId, qint64 periodoId)
{
    // One row per grade of the group's students in the period, joined with the part's weight and
    // the student's names. The inner joins drop any grade whose part or enrolment row is gone, for
    // example grades left behind by eliminarRubro. Sorting by surnames, then name, then e.id keeps
    // each student's grades together even when two students share a full name, and ev.id orders
    // grades within a student.
    return c.consultar(QStringLiteral(
                           "SELECT ev.id, ev.grupo_estudiante_id, ev.periodo_id, ev.rubro_id, ev.nota, ev.observacion,"
                           " r.valor, r.observaciones AS rubro_observaciones, ge.estudiante_id,"
                           " e.nombre, e.apellido1, e.apellido2"
                           " FROM evaluacion ev"
                           " JOIN grupo_estudiante ge ON ge.id = ev.grupo_estudiante_id"
                           " JOIN estudiante e ON e.id = ge.estudiante_id"
                           " JOIN rubro r ON r.id = ev.rubro_id"
                           " WHERE ge.grupo_id = ? AND ev.periodo_id = ?"
                           " ORDER BY e.apellido1, e.apellido2, e.nombre, e.id, ev.id"),
                       {grupoId, periodoId});
}
// Read-only wrapper, so the query runs through BaseDatos::lectura and not in a write job.
Lectura<Filas> Api::obtenerEvaluacionesGrupoPeriodo(qint64 grupoId, qint64 periodoId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerEvaluacionesGrupoPeriodo(c, grupoId, periodoId); });
}
