/*
 * Provides the test environment shared by every test. It makes one temporary directory per process
 * current, and resets the database by closing it and deleting its file. It offers SQL helpers that
 * each post one job to BaseDatos and block on it with esperar(), and it runs sqlite3 shells as
 * child processes that read the file or hold a lock on it. usarDirectorioTemporal() is the entry
 * point the others call first. procesarEventos() and asentar() drain the event loop, and
 * LimiteDeArchivo lowers the file-size limit for a scope and then restores it.
 */
#include "entorno.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <sodium.h>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {
// Removed with its content when the process ends.
std::unique_ptr<QTemporaryDir> g_dir;
} // namespace

void Prueba::usarDirectorioTemporal()
{
    // Later calls keep the first directory, so a process never moves after its first test.
    if (g_dir)
        return;
    if (sodium_init() < 0)
        qFatal("libsodium no arranca");
    g_dir = std::make_unique<QTemporaryDir>();
    // From here on, relative paths resolve inside the temporary directory.
    QDir::setCurrent(g_dir->path());
}

void Prueba::usarCarpetasPersonalesTemporales()
{
    usarDirectorioTemporal();
    // Both variables point into the temporary directory, so personal folders and settings files
    // land there instead of in the real home.
    qputenv("HOME", directorio().toUtf8());
    qputenv("XDG_CONFIG_HOME", (directorio() + QStringLiteral("/config")).toUtf8());
}

QString Prueba::directorio() { return g_dir ? g_dir->path() : QDir::currentPath(); }

void Prueba::nuevaBase()
{
    usarDirectorioTemporal();
    // The close and the deletions run as a job on the database worker, and esperar() holds until
    // they are done, so the next request finds no file and creates a new one.
    esperar(BaseDatos::trabajoSinTransaccion([] {
        BaseDatos::cerrar();
        QFile::remove(BaseDatos::rutaArchivo());
        QFile::remove(BaseDatos::rutaArchivo() + QStringLiteral("-journal"));
    }));
}

// The [=] capture copies the query and its arguments into the job, which runs later on the worker.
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

QByteArray Prueba::bytesDe(const QString &ruta)
{
    QFile f(ruta);
    // A missing file and an unreadable file both give an empty array, the same answer as an empty
    // file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Prueba::guardarBytes(const QString &ruta, const QByteArray &bytes)
{
    QFile f(ruta);
    // A failed QVERIFY or QCOMPARE marks the test failed and returns from guardarBytes only; the
    // caller goes on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QString Prueba::shell(const QString &consulta, const QString &archivo)
{
    QProcess p;
    // A read that meets the program's commit waits for it, as the program's
    // own reads do, instead of answering nothing.
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-cmd"), QStringLiteral(".timeout 5000"),
                                        archivo.isEmpty() ? BaseDatos::rutaArchivo() : archivo, consulta});
    // After 30 s the output read so far is answered; trimmed() drops the closing newline so a
    // single value compares directly.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

Prueba::OtroProceso::OtroProceso(const QString &sentencias)
{
    // Standard input stays open, so the shell keeps its transaction until soltar() closes the
    // channel. The final SELECT prints a marker only after the statements before it have run.
    _p.start(QStringLiteral("sqlite3"), {BaseDatos::rutaArchivo()});
    // Its own commit waits for this program's short reads.
    _p.write((QStringLiteral(".timeout 5000\n") + sentencias + QStringLiteral("\nSELECT 'tomado';\n")).toUtf8());
}

Prueba::OtroProceso::~OtroProceso() { soltar(); }

bool Prueba::OtroProceso::tomado()
{
    QElapsedTimer reloj;
    reloj.start();
    // Polls in 100 ms steps until the marker appears, the shell exits, or 30 s pass.
    while (!_salida.contains("tomado") && _p.state() != QProcess::NotRunning && reloj.elapsed() < 30000) {
        _p.waitForReadyRead(100);
        _salida += _p.readAllStandardOutput();
    }
    // Any text on standard error counts as a failed statement, even when the marker was printed.
    return _salida.contains("tomado") && _p.readAllStandardError().isEmpty();
}

void Prueba::OtroProceso::soltar(const QString &antes)
{
    // An ended shell returns at once, so the destructor does nothing after an explicit soltar().
    if (_p.state() == QProcess::NotRunning)
        return;
    if (!antes.isEmpty())
        _p.write((antes + QLatin1Char('\n')).toUtf8());
    _p.closeWriteChannel();
    _p.waitForFinished(30000);
}

void Prueba::procesarEventos()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Objects released with deleteLater() are deleted now, not left for a later event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs at least four rounds (0 to 3) and at most 12; from round 3 on, a round in which
// processEvents() found nothing ends the loop.
void Prueba::asentar()
{
    // An answer may queue the next job, whose answer may queue another: a
    // few rounds at least, then until a round finds nothing to deliver.
    for (int vuelta = 0; vuelta < 12; ++vuelta) {
        // Waiting for the worker first makes the job answers posted before this round delivers
        // them.
        BaseDatos::esperarTrabajos();
        QCoreApplication::sendPostedEvents();
        const bool hubo = QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!hubo && vuelta >= 3)
            break;
    }
}

// Only the soft limit changes and the hard limit stays as it was, so a `bytes` above the hard
// limit makes setrlimit fail and ends the process.
Prueba::LimiteDeArchivo::LimiteDeArchivo(qint64 bytes)
{
    rlimit limite{};
    getrlimit(RLIMIT_FSIZE, &limite);
    _antes = limite.rlim_cur;
    limite.rlim_cur = rlim_t(bytes);
    if (setrlimit(RLIMIT_FSIZE, &limite) != 0)
        qFatal("no se pudo limitar el tamaño de los archivos");
    // Past the limit the system sends SIGXFSZ, which would end the process;
    // ignored, the write fails with EFBIG instead.
    _senal = std::signal(SIGXFSZ, SIG_IGN);
}

// Restores the soft limit saved in _antes and the SIGXFSZ handler that was in place before.
Prueba::LimiteDeArchivo::~LimiteDeArchivo()
{
    rlimit limite{};
    getrlimit(RLIMIT_FSIZE, &limite);
    limite.rlim_cur = rlim_t(_antes);
    setrlimit(RLIMIT_FSIZE, &limite);
    std::signal(SIGXFSZ, _senal);
}
