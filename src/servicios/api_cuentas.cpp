// Teacher accounts, school years, periods and the active period.

#include "api.h"
#include "claves.h"

#include <QDebug>

namespace {
// The columns of a Docente: every column of the row but the password.
const QString kColumnasDocente =
    QStringLiteral("id, cedula, nombre, apellido1, apellido2, email, telefono, activo");
} // namespace

// ---------------------------------------------------------------- accounts

Fila Api::iniciarSesion(Conexion &c, const QString &cedula, const QString &password)
{
    const Fila fila = c.consultarFila(
        QStringLiteral("SELECT %1, password FROM docente WHERE cedula = ? AND activo = 1").arg(kColumnasDocente),
        {cedula});
    const QString almacenado = fila.value(QStringLiteral("password")).toString();
    if (fila.isEmpty() || !claves::coincide(password, almacenado))
        return Fila{{QStringLiteral("exito"), false}, {QStringLiteral("mensaje"), QStringLiteral("Credenciales incorrectas")}};
    // A password still stored in plain text is replaced by its hash at once.
    if (!claves::esHash(almacenado))
        c.ejecutar(QStringLiteral("UPDATE docente SET password = ? WHERE id = ?"),
                   {claves::hashear(password), fila.value(QStringLiteral("id"))});
    Fila docente = fila;
    docente.remove(QStringLiteral("password"));
    return Fila{{QStringLiteral("exito"), true},
                {QStringLiteral("mensaje"), QStringLiteral("Inicio de sesión exitoso")},
                {QStringLiteral("docente"), docente}};
}
QFuture<Fila> Api::iniciarSesion(const QString &cedula, const QString &password)
{
    return BaseDatos::trabajo([=](Conexion &c) { return iniciarSesion(c, cedula, password); });
}

Fila Api::registrarDocente(Conexion &c, const QString &cedula, const QString &nombre, const QString &apellido1,
                           const QString &apellido2, const QString &email, const QString &telefono,
                           const QString &password)
{
    try {
        c.ejecutar(QStringLiteral("INSERT INTO docente (cedula, nombre, apellido1, apellido2, email, telefono,"
                                  " password, activo) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"),
                   {cedula, nombre, apellido1, apellido2, email, telefono, claves::hashear(password)});
    } catch (const ErrorTulmera &e) {
        return Fila{{QStringLiteral("exito"), false},
                    {QStringLiteral("mensaje"), QStringLiteral("Error al registrar: ") + e.texto()}};
    }
    return Fila{{QStringLiteral("exito"), true}, {QStringLiteral("mensaje"), QStringLiteral("Registro exitoso")}};
}
QFuture<Fila> Api::registrarDocente(const QString &cedula, const QString &nombre, const QString &apellido1,
                                    const QString &apellido2, const QString &email, const QString &telefono,
                                    const QString &password)
{
    return BaseDatos::trabajo([=](Conexion &c) {
        return registrarDocente(c, cedula, nombre, apellido1, apellido2, email, telefono, password);
    });
}

Fila Api::obtenerDocentePorCedula(Conexion &c, const QString &cedula, const QString &email)
{
    Fila fila = c.consultarFila(
        QStringLiteral("SELECT %1 FROM docente WHERE cedula = ? AND activo = 1").arg(kColumnasDocente), {cedula});
    if (fila.isEmpty())
        return {};
    const QString guardado = fila.value(QStringLiteral("email")).toString().trimmed();
    if (guardado.isEmpty() || guardado == QLatin1String("-"))
        return {};
    if (guardado.compare(email.trimmed(), Qt::CaseInsensitive) != 0)
        return {};
    return fila;
}
QFuture<Fila> Api::obtenerDocentePorCedula(const QString &cedula, const QString &email)
{
    return BaseDatos::trabajo([=](Conexion &c) { return obtenerDocentePorCedula(c, cedula, email); });
}

void Api::actualizarPasswordDocente(Conexion &c, qint64 docenteId, const QString &password)
{
    c.ejecutar(QStringLiteral("UPDATE docente SET password = ? WHERE id = ?"), {claves::hashear(password), docenteId});
}
QFuture<void> Api::actualizarPasswordDocente(qint64 docenteId, const QString &password)
{
    return BaseDatos::trabajo([=](Conexion &c) { actualizarPasswordDocente(c, docenteId, password); });
}
