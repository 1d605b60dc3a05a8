// Teacher accounts, school years, periods and the active period.

#include "api.h"
#include "claves.h"
#include "familias.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QStringList>

namespace {
// The columns of a Docente: every column of the row but the password.
const QString kColumnasDocente = QStringLiteral("id, cedula, nombre, apellido1, apellido2, email, telefono, activo");
} // namespace

// ---------------------------------------------------------------- accounts

Fila Api::iniciarSesion(Conexion &c, const QString &cedula, const QString &password)
{
    // Read, and checked once the read has ended: a login waits for no other
    // program reading or writing the file.
    const Fila fila = c.transaccionLectura([&] {
        // The query also asks for the password column, which kColumnasDocente leaves out. It is
        // needed for the check below and is stripped from the teacher that gets returned.
        return c.consultarFila(
            QStringLiteral("SELECT %1, password FROM docente WHERE cedula = ? AND activo = 1").arg(kColumnasDocente),
            {cedula});
    });
    // fila.isEmpty() is tested first in the next condition, so Claves::coincide runs only when an
    // active teacher with this cedula was found.
    const QString almacenado = fila.value(QStringLiteral("password")).toString();
    // An unknown cedula, an inactive teacher and a wrong password all give the same failure map,
    // so the caller cannot tell which one happened.
    if (fila.isEmpty() || !Claves::coincide(password, almacenado))
        return Fila{{QStringLiteral("exito"), false},
                    {QStringLiteral("mensaje"), QStringLiteral("Credenciales incorrectas")}};
    // A password still stored in plain text is replaced by its hash at once;
    // a file that cannot be written does not keep the teacher out.
    if (!Claves::esHash(almacenado))
        c.escribirSiSePuede("la contraseña protegida", [&] {
            // The new hash is made from the password just typed, which has matched the stored
            // text, and the row is found by its id.
            c.ejecutar(QStringLiteral("UPDATE docente SET password = ? WHERE id = ?"),
                       {Claves::hashear(password), fila.value(QStringLiteral("id"))});
        });
    // The copy lets the password column be dropped, so the docente entry holds only the
    // kColumnasDocente fields.
    Fila docente = fila;
    docente.remove(QStringLiteral("password"));
    return Fila{{QStringLiteral("exito"), true},
                {QStringLiteral("mensaje"), QStringLiteral("Inicio de sesión exitoso")},
                {QStringLiteral("docente"), docente}};
}
// Uses lecturaQueEscribe rather than lectura because the Conexion overload may write the upgraded
// hash.
Lectura<Fila> Api::iniciarSesion(const QString &cedula, const QString &password)
{
    // The [=] capture copies cedula and password into the lambda, so the work does not use the
    // caller's variables once it runs.
    return BaseDatos::lecturaQueEscribe([=](Conexion &c) { return iniciarSesion(c, cedula, password); });
}

Fila Api::registrarDocente(Conexion &c, const QString &cedula, const QString &nombre, const QString &apellido1,
                           const QString &apellido2, const QString &email, const QString &telefono,
                           const QString &password)
{
    // Only ErrorTulmera is turned into a result map; any other exception leaves this method
    // unchanged.
    try {
        // The password is hashed before it is stored, every new teacher starts active, and the id
        // is left to the table.
        c.ejecutar(QStringLiteral("INSERT INTO docente (cedula, nombre, apellido1, apellido2, email, telefono,"
                                  " password, activo) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"),
                   {cedula, nombre, apellido1, apellido2, email, telefono, Claves::hashear(password)});
    } catch (const ErrorTulmera &e) {
        // The failure message is a fixed prefix followed by textoDeError(e), so the reason for the
        // failed insert reaches the caller as text.
        return Fila{{QStringLiteral("exito"), false},
                    {QStringLiteral("mensaje"), QStringLiteral("Error al registrar: ") + textoDeError(e)}};
    }
    return Fila{{QStringLiteral("exito"), true}, {QStringLiteral("mensaje"), QStringLiteral("Registro exitoso")}};
}
Escritura<Fila> Api::registrarDocente(const QString &cedula, const QString &nombre, const QString &apellido1,
                                      const QString &apellido2, const QString &email, const QString &telefono,
                                      const QString &password)
{
    // The arguments are copied into the lambda and passed to the Conexion overload through
    // BaseDatos::trabajo, the wrapper used by every writing method here.
    return BaseDatos::trabajo([=](Conexion &c) {
        return registrarDocente(c, cedula, nombre, apellido1, apellido2, email, telefono, password);
    });
}

// Returns the teacher row only when both cedula and email agree. Every mismatch gives an empty
// Fila, without saying which check failed.
Fila Api::obtenerDocentePorCedula(Conexion &c, const QString &cedula, const QString &email)
{
    // Only active teachers are looked up, and the password column is not selected, so the row
    // returned never carries it.
    Fila fila = c.consultarFila(
        QStringLiteral("SELECT %1 FROM docente WHERE cedula = ? AND activo = 1").arg(kColumnasDocente), {cedula});
    if (fila.isEmpty())
        return {};
    const QString guardado = fila.value(QStringLiteral("email")).toString().trimmed();
    // A blank stored email, or one holding only "-", never matches. A teacher stored that way
    // cannot be found by this method, whatever email is given.
    if (guardado.isEmpty() || guardado == QLatin1String("-"))
        return {};
    if (guardado.compare(email.trimmed(), Qt::CaseInsensitive) != 0)
        return {};
    return fila;
}
Lectura<Fila> Api::obtenerDocentePorCedula(const QString &cedula, const QString &email)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerDocentePorCedula(c, cedula, email); });
}

// Stores a fresh hash for the given id. The teacher's activo flag is not checked, and an id with
// no row changes nothing.
void Api::actualizarPasswordDocente(Conexion &c, qint64 docenteId, const QString &password)
{
    c.ejecutar(QStringLiteral("UPDATE docente SET password = ? WHERE id = ?"), {Claves::hashear(password), docenteId});
}
Escritura<void> Api::actualizarPasswordDocente(qint64 docenteId, const QString &password)
{
    return BaseDatos::trabajo([=](Conexion &c) { actualizarPasswordDocente(c, docenteId, password); });
}

// ---------------------------------------------------------------- school years and periods

namespace {
const QString kColumnasPeriodoLectivo = QStringLiteral("id, nombre, anno, fecha_inicio, fecha_fin, activo");
const QString kColumnasPeriodo = QStringLiteral("id, periodo_lectivo_id, nombre, numero, fecha_inicio, fecha_fin, activo");
// A period followed by its school year's name and year.
const QString kPeriodoConLectivo = QStringLiteral(
    "SELECT p.id, p.periodo_lectivo_id, p.nombre, p.numero, p.fecha_inicio, p.fecha_fin, p.activo,"
    " pl.nombre AS periodo_lectivo_nombre, pl.anno"
    " FROM periodo p JOIN periodo_lectivo pl ON pl.id = p.periodo_lectivo_id");

// What goes with a period when it is deleted: the active periods that point
// at it, its instruments and its grades (the period row itself is the
// caller's).
void eliminarDependientesDePeriodo(Conexion &c, const QVariant &periodoId)
{
    // Every dependent table is matched on the same periodo_id column, so a single condition text
    // serves all three deletes.
    const QString delPeriodo = QStringLiteral("periodo_id = ?");
    // Removing these rows clears the period as the saved active period of any teacher who had
    // chosen it.
    c.eliminar(QStringLiteral("periodo_activo_docente"), delPeriodo, {periodoId});
    // Each family in Familias::kTodas names its own instruments table, so the period's instruments
    // are removed from every family's table.
    for (const Familias::Familia *f : Familias::kTodas)
        c.eliminar(f->instrumentos, delPeriodo, {periodoId});
    c.eliminar(QStringLiteral("evaluacion"), delPeriodo, {periodoId});
}
} // namespace

// Returns only active school years, newest year first.
Filas Api::obtenerPeriodosLectivos(Conexion &c)
{
    return c.consultar(
        QStringLiteral("SELECT %1 FROM periodo_lectivo WHERE activo = 1 ORDER BY anno DESC").arg(kColumnasPeriodoLectivo));
}
Lectura<Filas> Api::obtenerPeriodosLectivos()
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerPeriodosLectivos(c); });
}

// Unlike the list above, this lookup does not filter on activo, so an inactive school year is
// found too. LIMIT 1 keeps a single row.
Fila Api::obtenerPeriodoLectivoPorAnno(Conexion &c, int anno)
{
    return c.consultarFila(
        QStringLiteral("SELECT %1 FROM periodo_lectivo WHERE anno = ? LIMIT 1").arg(kColumnasPeriodoLectivo), {anno});
}
Lectura<Fila> Api::obtenerPeriodoLectivoPorAnno(int anno)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerPeriodoLectivoPorAnno(c, anno); });
}

// The years come from every school year row, active or not, newest first. DISTINCT keeps each year
// only once.
QList<int> Api::obtenerAnnosDisponibles(Conexion &c)
{
    QList<int> annos;
    // textos exists only to build the debug line below, for example "[2, 1]" for two rows.
    QStringList textos;
    for (const Fila &f : c.consultar(QStringLiteral("SELECT DISTINCT anno FROM periodo_lectivo ORDER BY anno DESC"))) {
        annos.append(f.value(QStringLiteral("anno")).toInt());
        textos.append(QString::number(annos.last()));
    }
    qDebug().noquote() << QStringLiteral("🔍 API: obtenerAnnosDisponibles → [%1]").arg(textos.join(QLatin1String(", ")));
    return annos;
}
Lectura<QList<int>> Api::obtenerAnnosDisponibles()
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerAnnosDisponibles(c); });
}

Filas Api::obtenerPeriodosPorLectivo(Conexion &c, qint64 periodoLectivoId)
{
    return c.consultar(
        QStringLiteral("SELECT %1 FROM periodo WHERE periodo_lectivo_id = ? ORDER BY numero ASC").arg(kColumnasPeriodo),
        {periodoLectivoId});
}
Lectura<Filas> Api::obtenerPeriodosPorLectivo(qint64 periodoLectivoId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerPeriodosPorLectivo(c, periodoLectivoId); });
}

// Resolves the year to its school year and then lists that school year's periods by number. The
// qDebug lines only trace each step.
Filas Api::obtenerPeriodosPorAnno(Conexion &c, int anno)
{
    qDebug().noquote() << QStringLiteral("🔍 API: obtenerPeriodosPorAnno(%1)").arg(anno);
    const Fila lectivo = obtenerPeriodoLectivoPorAnno(c, anno);
    // A year with no school year gives an empty list rather than an error.
    if (lectivo.isEmpty()) {
        qDebug().noquote() << QStringLiteral("⚠️ No existe período lectivo para año %1").arg(anno);
        return {};
    }
    qDebug().noquote() << QStringLiteral("✅ Período lectivo encontrado: %1 (ID: %2)")
                              .arg(lectivo.value(QStringLiteral("nombre")).toString(),
                                   lectivo.value(QStringLiteral("id")).toString());
    // The period query does not filter on activo, so inactive periods of the year are listed too.
    const Filas periodos = obtenerPeriodosPorLectivo(c, lectivo.value(QStringLiteral("id")).toLongLong());
    qDebug().noquote() << QStringLiteral("📋 Períodos de evaluación encontrados: %1").arg(periodos.size());
    return periodos;
}
Lectura<Filas> Api::obtenerPeriodosPorAnno(int anno)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerPeriodosPorAnno(c, anno); });
}

Fila Api::obtenerPeriodoPorId(Conexion &c, qint64 periodoId)
{
    // The row carries the period's columns plus its school year's name and anno. Because of the
    // inner join, a period whose school year row is missing gives an empty Fila.
    return c.consultarFila(kPeriodoConLectivo + QStringLiteral(" WHERE p.id = ?"), {periodoId});
}
Lectura<Fila> Api::obtenerPeriodoPorId(qint64 periodoId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerPeriodoPorId(c, periodoId); });
}

// Lists the periods of every school year in which the teacher has an active group, newest start
// date first.
Filas Api::obtenerPeriodosDocente(Conexion &c, qint64 docenteId)
{
    // DISTINCT is needed because a teacher with several groups in one school year would otherwise
    // get each period once per group.
    return c.consultar(QStringLiteral("SELECT DISTINCT p.id, p.nombre, p.fecha_inicio, p.fecha_fin FROM periodo p"
                                      " JOIN grupo g ON g.periodo_lectivo_id = p.periodo_lectivo_id"
                                      " WHERE g.docente_id = ? AND g.activo = 1 ORDER BY p.fecha_inicio DESC"),
                       {docenteId});
}
Lectura<Filas> Api::obtenerPeriodosDocente(qint64 docenteId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerPeriodosDocente(c, docenteId); });
}

bool Api::hayPeriodos(Conexion &c)
{
    // EXISTS yields 1 or 0, so the result is true as soon as one active period exists.
    return c.consultarValor(QStringLiteral("SELECT EXISTS (SELECT 1 FROM periodo WHERE activo = 1)")).toLongLong() != 0;
}
Lectura<bool> Api::hayPeriodos()
{
    return BaseDatos::lectura([=](Conexion &c) { return hayPeriodos(c); });
}

qint64 Api::crearPeriodoLectivo(Conexion &c, int anno, const QString &nombre, const QString &fechaInicio,
                                const QString &fechaFin)
{
    // The lookup ignores activo, so an inactive school year for the same year also blocks creation
    // with ErrorPrograma.
    if (!obtenerPeriodoLectivoPorAnno(c, anno).isEmpty())
        throw ErrorPrograma(QStringLiteral("Ya existe un período lectivo para el año %1").arg(anno));
    c.ejecutar(QStringLiteral("INSERT INTO periodo_lectivo (nombre, anno, fecha_inicio, fecha_fin, activo)"
                              " VALUES (?, ?, ?, ?, 1)"),
               {nombre, anno, fechaInicio, fechaFin});
    // Returns the id of the row just inserted, read from the same connection that inserted it.
    return c.ultimoId();
}
Escritura<qint64> Api::crearPeriodoLectivo(int anno, const QString &nombre, const QString &fechaInicio,
                                           const QString &fechaFin)
{
    return BaseDatos::trabajo([=](Conexion &c) { return crearPeriodoLectivo(c, anno, nombre, fechaInicio, fechaFin); });
}

// Inserts an active period under the given school year and returns its new id; the number and the
// dates are stored as given.
qint64 Api::crearPeriodo(Conexion &c, qint64 periodoLectivoId, const QString &nombre, int numero,
                         const QString &fechaInicio, const QString &fechaFin)
{
    c.ejecutar(QStringLiteral("INSERT INTO periodo (periodo_lectivo_id, nombre, numero, fecha_inicio, fecha_fin,"
                              " activo) VALUES (?, ?, ?, ?, ?, 1)"),
               {periodoLectivoId, nombre, numero, fechaInicio, fechaFin});
    return c.ultimoId();
}
Escritura<qint64> Api::crearPeriodo(qint64 periodoLectivoId, const QString &nombre, int numero,
                                    const QString &fechaInicio, const QString &fechaFin)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { return crearPeriodo(c, periodoLectivoId, nombre, numero, fechaInicio, fechaFin); });
}

void Api::actualizarPeriodo(Conexion &c, qint64 periodoId, const QString &nombre, const QString &fechaInicio,
                            const QString &fechaFin, std::optional<int> numero)
{
    QVariantMap valores{{QStringLiteral("nombre"), nombre},
                        {QStringLiteral("fecha_inicio"), fechaInicio},
                        {QStringLiteral("fecha_fin"), fechaFin}};
    // When numero is empty the stored number is kept, since only the three other columns are
    // written.
    if (numero)
        valores.insert(QStringLiteral("numero"), *numero);
    // All chosen columns go in one update, matched by the period id.
    c.actualizar(QStringLiteral("periodo"), valores, QStringLiteral("id = ?"), {periodoId});
}
Escritura<void> Api::actualizarPeriodo(qint64 periodoId, const QString &nombre, const QString &fechaInicio,
                                       const QString &fechaFin, std::optional<int> numero)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { actualizarPeriodo(c, periodoId, nombre, fechaInicio, fechaFin, numero); });
}

// Changes only the name; the year and the dates keep their values.
void Api::actualizarNombrePeriodoLectivo(Conexion &c, qint64 periodoLectivoId, const QString &nombre)
{
    c.ejecutar(QStringLiteral("UPDATE periodo_lectivo SET nombre = ? WHERE id = ?"), {nombre, periodoLectivoId});
}
Escritura<void> Api::actualizarNombrePeriodoLectivo(qint64 periodoLectivoId, const QString &nombre)
{
    return BaseDatos::trabajo([=](Conexion &c) { actualizarNombrePeriodoLectivo(c, periodoLectivoId, nombre); });
}

void Api::eliminarPeriodo(Conexion &c, qint64 periodoId)
{
    // Dependents are removed before the period row, inside one transaction, so the delete is
    // carried out as a single unit.
    c.transaccion([&] {
        eliminarDependientesDePeriodo(c, periodoId);
        c.eliminar(QStringLiteral("periodo"), QStringLiteral("id = ?"), {periodoId});
    });
}
Escritura<void> Api::eliminarPeriodo(qint64 periodoId)
{
    return BaseDatos::trabajo([=](Conexion &c) { eliminarPeriodo(c, periodoId); });
}

// Deletes a school year with everything tied to it: its periods and their dependents, its groups
// with their enrollments, evaluations, daily records, indicators and indicator grades, and the
// active-period rows that name it.
void Api::eliminarPeriodoLectivo(Conexion &c, qint64 periodoLectivoId)
{
    c.transaccion([&] {
        const QVariantList lectivo{periodoLectivoId};
        // The period ids are read first so each period's dependents can be cleared before all the
        // periods are deleted by one statement.
        for (const Fila &p : c.consultar(QStringLiteral("SELECT id FROM periodo WHERE periodo_lectivo_id = ?"), lectivo))
            eliminarDependientesDePeriodo(c, p.value(QStringLiteral("id")));
        c.eliminar(QStringLiteral("periodo"), QStringLiteral("periodo_lectivo_id = ?"), lectivo);

        // Groups belong to the school year, not to a period, so they are walked separately from
        // the periods.
        for (const Fila &g : c.consultar(QStringLiteral("SELECT id FROM grupo WHERE periodo_lectivo_id = ?"), lectivo)) {
            const QVariantList grupo{g.value(QStringLiteral("id"))};
            for (const Fila &ge :
                 c.consultar(QStringLiteral("SELECT id FROM grupo_estudiante WHERE grupo_id = ?"), grupo)) {
                // Evaluations and daily records point at the enrollment, so they are deleted
                // before the enrollment rows.
                const QVariantList matricula{ge.value(QStringLiteral("id"))};
                c.eliminar(QStringLiteral("evaluacion"), QStringLiteral("grupo_estudiante_id = ?"), matricula);
                c.eliminar(QStringLiteral("registro_diario"), QStringLiteral("grupo_estudiante_id = ?"), matricula);
            }
            // This must run before the indicators are deleted, because the subquery finds the
            // grades through the group's indicator rows.
            c.eliminar(QStringLiteral("calificacion_indicador"),
                       QStringLiteral("indicador_id IN (SELECT id FROM indicador WHERE grupo_id = ?)"), grupo);
            c.eliminar(QStringLiteral("grupo_estudiante"), QStringLiteral("grupo_id = ?"), grupo);
            c.eliminar(QStringLiteral("indicador"), QStringLiteral("grupo_id = ?"), grupo);
            c.eliminar(QStringLiteral("grupo"), QStringLiteral("id = ?"), grupo);
        }

        // Saved choices that point at the school year are removed here as well, after those
        // already removed per period above.
        c.eliminar(QStringLiteral("periodo_activo_docente"), QStringLiteral("periodo_lectivo_id = ?"), lectivo);
        // The school year row goes last, once nothing in this cascade still refers to it.
        c.eliminar(QStringLiteral("periodo_lectivo"), QStringLiteral("id = ?"), lectivo);
    });
}
Escritura<void> Api::eliminarPeriodoLectivo(qint64 periodoLectivoId)
{
    return BaseDatos::trabajo([=](Conexion &c) { eliminarPeriodoLectivo(c, periodoLectivoId); });
}

// ---------------------------------------------------------------- active period and period state

namespace {
// What an active period's record tells of its school year and period.
const QString kColumnasPeriodoActivo = QStringLiteral(
    " pl.nombre AS periodo_lectivo_nombre, pl.anno,"
    " pl.fecha_inicio AS lectivo_fecha_inicio, pl.fecha_fin AS lectivo_fecha_fin,"
    " p.nombre AS periodo_nombre, p.numero AS periodo_numero,"
    " p.fecha_inicio AS periodo_fecha_inicio, p.fecha_fin AS periodo_fecha_fin");
} // namespace

// The saved choice is joined to its school year and its period. If either row is gone, the inner
// joins give an empty Fila, the same result as for a teacher with no saved choice.
Fila Api::obtenerPeriodoActivoDocente(Conexion &c, qint64 docenteId)
{
    return c.consultarFila(QStringLiteral("SELECT pad.id, pad.docente_id, pad.periodo_lectivo_id, pad.periodo_id,")
                               + kColumnasPeriodoActivo
                               + QStringLiteral(" FROM periodo_activo_docente pad"
                                                " JOIN periodo_lectivo pl ON pl.id = pad.periodo_lectivo_id"
                                                " JOIN periodo p ON p.id = pad.periodo_id"
                                                " WHERE pad.docente_id = ? LIMIT 1"),
                           {docenteId});
}
Lectura<Fila> Api::obtenerPeriodoActivoDocente(qint64 docenteId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerPeriodoActivoDocente(c, docenteId); });
}

// Builds a row with the same columns as obtenerPeriodoActivoDocente, minus pad.id, for a period
// that is not saved. The first ? binds docenteId and the second binds periodoId.
Fila Api::periodoComoActivo(Conexion &c, qint64 docenteId, qint64 periodoId)
{
    return c.consultarFila(QStringLiteral("SELECT ? AS docente_id, p.periodo_lectivo_id, p.id AS periodo_id,")
                               + kColumnasPeriodoActivo
                               + QStringLiteral(" FROM periodo p JOIN periodo_lectivo pl ON pl.id = p.periodo_lectivo_id"
                                                " WHERE p.id = ?"),
                           {docenteId, periodoId});
}

// Prefers the teacher's saved period, then the period covering today, and otherwise returns an
// empty Fila. Unlike inicializarPeriodoActivoSiNoExiste, it writes nothing.
Fila Api::periodoDeSesion(Conexion &c, qint64 docenteId)
{
    const Fila guardado = obtenerPeriodoActivoDocente(c, docenteId);
    if (!guardado.isEmpty())
        return guardado;
    const Fila actual = detectarPeriodoActual(c);
    // The detected period is reshaped through periodoComoActivo, so callers get the same row
    // layout in both cases.
    return actual.isEmpty() ? Fila() : periodoComoActivo(c, docenteId, idDe(actual));
}
Lectura<Fila> Api::periodoDeSesion(qint64 docenteId)
{
    return BaseDatos::lectura([=](Conexion &c) { return periodoDeSesion(c, docenteId); });
}

void Api::establecerPeriodoActivoDocente(Conexion &c, qint64 docenteId, qint64 periodoId, qint64 periodoLectivoId)
{
    // Delete and insert together: a failed insert keeps the previous choice.
    c.transaccion([&] {
        // Deleting by teacher before inserting keeps at most one saved row per teacher.
        c.eliminar(QStringLiteral("periodo_activo_docente"), QStringLiteral("docente_id = ?"), {docenteId});
        // The signature takes periodoId before periodoLectivoId, but the column list puts the
        // school year first, so the values are bound in column order.
        c.ejecutar(QStringLiteral("INSERT INTO periodo_activo_docente (docente_id, periodo_lectivo_id, periodo_id)"
                                  " VALUES (?, ?, ?)"),
                   {docenteId, periodoLectivoId, periodoId});
    });
}
Escritura<void> Api::establecerPeriodoActivoDocente(qint64 docenteId, qint64 periodoId, qint64 periodoLectivoId)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { establecerPeriodoActivoDocente(c, docenteId, periodoId, periodoLectivoId); });
}

Fila Api::detectarPeriodoActual(Conexion &c)
{
    // The dates are compared as yyyy-MM-dd text, whose sort order matches date order, so stored
    // dates must use that same format for the comparison to hold.
    const QString hoy = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Both the period and its school year must be active. When several periods cover today, the
    // lowest id wins.
    return c.consultarFila(kPeriodoConLectivo
                               + QStringLiteral(" WHERE p.fecha_inicio <= ? AND p.fecha_fin >= ? AND p.activo = 1"
                                                " AND pl.activo = 1 ORDER BY p.id ASC LIMIT 1"),
                           {hoy, hoy});
}
Lectura<Fila> Api::detectarPeriodoActual()
{
    return BaseDatos::lectura([=](Conexion &c) { return detectarPeriodoActual(c); });
}

// Returns true only when it saved a choice. It returns false if a choice already exists or if no
// active period covers today.
bool Api::inicializarPeriodoActivoSiNoExiste(Conexion &c, qint64 docenteId)
{
    if (!obtenerPeriodoActivoDocente(c, docenteId).isEmpty())
        return false;
    const Fila actual = detectarPeriodoActual(c);
    if (actual.isEmpty())
        return false;
    // The detected row's id is the period id, and its periodo_lectivo_id comes from the columns of
    // kPeriodoConLectivo.
    establecerPeriodoActivoDocente(c, docenteId, actual.value(QStringLiteral("id")).toLongLong(),
                                   actual.value(QStringLiteral("periodo_lectivo_id")).toLongLong());
    return true;
}
Escritura<bool> Api::inicializarPeriodoActivoSiNoExiste(qint64 docenteId)
{
    return BaseDatos::trabajo([=](Conexion &c) { return inicializarPeriodoActivoSiNoExiste(c, docenteId); });
}

Fila Api::verificarEstadoPeriodo(Conexion &c, qint64 periodoId)
{
    // An inactive period and an unknown id both give no value, and both are reported as
    // "invalido".
    const QVariant fin = c.consultarValor(QStringLiteral("SELECT fecha_fin FROM periodo WHERE id = ? AND activo = 1"),
                                          {periodoId});
    if (!fin.isValid())
        return Fila{{QStringLiteral("estado"), QStringLiteral("invalido")},
                    {QStringLiteral("mensaje"), QStringLiteral("Periodo no encontrado")}};

    const QString texto = fin.toString();
    // A plain ISO date is tried first. Failing that, an ISO date-time is accepted and only its
    // date part is kept; any other text throws ErrorPrograma.
    QDate fecha = QDate::fromString(texto, Qt::ISODate);
    if (!fecha.isValid())
        fecha = QDateTime::fromString(texto, Qt::ISODate).date();
    if (!fecha.isValid())
        throw ErrorPrograma(QStringLiteral("Formato de fecha inválido: \"%1\"").arg(texto));

    // Whole days from now until the start of the end date, truncated toward
    // zero: the end date itself and the 24 hours before it give 0.
    const qint64 ms = QDateTime::currentDateTime().msecsTo(QDateTime(fecha, QTime(0, 0)));
    // Integer division by the milliseconds in a day. For example, 3.5 days past the start of the
    // end date gives ms = -302400000 and d = -3.
    const qint64 d = ms / (qint64(86400) * 1000);
    // A finished period is reported with a positive day count, so the example above gives dias =
    // 3.
    if (d < 0)
        return Fila{{QStringLiteral("estado"), QStringLiteral("finalizado")},
                    {QStringLiteral("mensaje"), QStringLiteral("El periodo ha finalizado")},
                    {QStringLiteral("dias"), -d}};
    // For example, 10 days before the end date gives "activo" with dias 10, while 8 is the
    // smallest count that lands here.
    if (d > 7)
        return Fila{{QStringLiteral("estado"), QStringLiteral("activo")},
                    {QStringLiteral("mensaje"), QStringLiteral("El periodo está activo")},
                    {QStringLiteral("dias"), d}};
    // Any d from 0 to 7 inclusive lands here, including the end date itself.
    return Fila{{QStringLiteral("estado"), QStringLiteral("por_terminar")},
                {QStringLiteral("mensaje"), QStringLiteral("El periodo termina pronto")},
                {QStringLiteral("dias"), d}};
}
Lectura<Fila> Api::verificarEstadoPeriodo(qint64 periodoId)
{
    return BaseDatos::lectura([=](Conexion &c) { return verificarEstadoPeriodo(c, periodoId); });
}
