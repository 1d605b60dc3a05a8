#include "entorno.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <sodium.h>

#include <memory>

namespace {
// Removed with its content when the process ends.
std::unique_ptr<QTemporaryDir> g_dir;
} // namespace

void Prueba::usarDirectorioTemporal()
{
    if (g_dir)
        return;
    if (sodium_init() < 0)
        qFatal("libsodium no arranca");
    g_dir = std::make_unique<QTemporaryDir>();
    QDir::setCurrent(g_dir->path());
}

void Prueba::usarCarpetasPersonalesTemporales()
{
    usarDirectorioTemporal();
    qputenv("HOME", directorio().toUtf8());
    qputenv("XDG_CONFIG_HOME", (directorio() + QStringLiteral("/config")).toUtf8());
}

QString Prueba::directorio() { return g_dir ? g_dir->path() : QDir::currentPath(); }

void Prueba::nuevaBase()
{
    usarDirectorioTemporal();
    esperar(BaseDatos::trabajoSinTransaccion([] {
        BaseDatos::cerrar();
        QFile::remove(BaseDatos::rutaArchivo());
        QFile::remove(BaseDatos::rutaArchivo() + QStringLiteral("-journal"));
    }));
}

Filas Prueba::sql(const QString &consulta, const QVariantList &args)
{
    return esperar(BaseDatos::trabajo([=](Conexion &c) { return c.consultar(consulta, args); }));
}

qint64 Prueba::ejecutar(const QString &sentencia, const QVariantList &args)
{
    return esperar(BaseDatos::trabajo([=](Conexion &c) { return c.ejecutar(sentencia, args); }));
}

qint64 Prueba::insertar(const QString &tabla, const QVariantMap &valores)
{
    return esperar(BaseDatos::trabajo([=](Conexion &c) { return c.insertar(tabla, valores); }));
}

QString Prueba::shell(const QString &consulta, const QString &archivo)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {archivo.isEmpty() ? BaseDatos::rutaArchivo() : archivo, consulta});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void Prueba::procesarEventos()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Prueba::asentar()
{
    // An answer may queue the next job, whose answer may queue another: a
    // few rounds at least, then until a round finds nothing to deliver.
    for (int vuelta = 0; vuelta < 12; ++vuelta) {
        BaseDatos::esperarTrabajos();
        QCoreApplication::sendPostedEvents();
        const bool hubo = QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!hubo && vuelta >= 3)
            break;
    }
}
