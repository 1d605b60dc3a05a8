#pragma once
// What every test needs: a working directory of its own (the database
// folder lies below it), a fresh database on demand, waiting for jobs, and
// the real sqlite3 shell to look at the file.

#include "servicios/base_datos.h"

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

namespace Prueba {

// Moves the process into a new temporary directory (once per process),
// removed when the process ends.
void usarDirectorioTemporal();
QString directorio();
// Puts the user's folders (Downloads, Documents, settings) below directorio().
void usarCarpetasPersonalesTemporales();

// Closes the database and deletes its file: the next request creates it anew.
void nuevaBase();

// Waits for a job while the event loop runs; rethrows its failure. The loop
// sleeps until the next event, the job's end among them.
template <typename T>
T esperar(QFuture<T> f)
{
    if (!f.isFinished()) {
        QFutureWatcher<T> vigia;
        vigia.setFuture(f);
        while (!f.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    if constexpr (std::is_void_v<T>)
        f.waitForFinished();
    else
        return f.result();
}

// Runs SQL on the shared connection (one job) and answers the rows.
Filas sql(const QString &consulta, const QVariantList &args = {});
qint64 ejecutar(const QString &sentencia, const QVariantList &args = {});
qint64 insertar(const QString &tabla, const QVariantMap &valores);

// The bytes of a file, empty when it cannot be read.
QByteArray bytesDe(const QString &ruta);
// Writes `bytes` as the whole file.
void guardarBytes(const QString &ruta, const QByteArray &bytes);

// While it lives, no file of this process grows past `bytes`: a write that
// reaches the limit is cut short and the next one fails with EFBIG, as
// writes do on a disk that fills up (the other reason the system gives).
class LimiteDeArchivo {
public:
    explicit LimiteDeArchivo(qint64 bytes);
    ~LimiteDeArchivo();
    LimiteDeArchivo(const LimiteDeArchivo &) = delete;
    LimiteDeArchivo &operator=(const LimiteDeArchivo &) = delete;

private:
    quint64 _antes;
    void (*_senal)(int);
};

// Runs the sqlite3 shell on the database file; answers its standard output.
QString shell(const QString &consulta, const QString &archivo = QString());

// The sqlite3 shell as another program on the database file, holding what
// `sentencias` began (a read transaction, a write lock) until soltar().
class OtroProceso {
public:
    explicit OtroProceso(const QString &sentencias);
    ~OtroProceso();
    // Waits until the shell has run the statements, and answers whether it
    // ran them without an error, and so holds what they took.
    bool tomado();
    // The shell runs `antes` (a COMMIT), then ends, its transaction with it.
    void soltar(const QString &antes = QString());

private:
    QProcess _p;
    QByteArray _salida;
};

// Delivers the events already posted (zero-time timers included) without
// waiting for anything: the worker may be held by the test meanwhile.
void procesarEventos();
// Lets whatever is under way end: the posted events, the jobs queued on the
// database worker and the events their answers post, until none is left.
// Before a check that an action had no effect ("nothing was sent").
void asentar();

} // namespace Prueba
