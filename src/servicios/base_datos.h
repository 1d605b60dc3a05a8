#pragma once
// The database holder: one SQLite connection to rovavad_dirov_tulmera.db,
// owned by one worker thread. Every data operation is a job on that worker;
// jobs run one at a time, each whole, and results come back through QFuture.

#include "errores.h"

#include <QDeadlineTimer>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QException>
#include <QPromise>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QLockFile;
struct sqlite3;
struct sqlite3_stmt;

// A row record: column name -> value (qlonglong, double, QString, QByteArray or null).
using Fila = QVariantMap;
using Filas = QList<QVariantMap>;

// The id in a row's column; 0 when the column is missing or null.
inline qint64 idDe(const Fila &f) { return f.value(QStringLiteral("id")).toLongLong(); }
inline qint64 idDe(const Fila &f, const char *columna) { return f.value(QLatin1String(columna)).toLongLong(); }

// A value to bind or store: an empty optional is NULL.
template <typename T>
QVariant valorONulo(const std::optional<T> &v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}
// A text to bind or store: a null text is NULL (an empty one stays a text).
inline QVariant valorONulo(const QString &texto) { return texto.isNull() ? QVariant() : QVariant(texto); }

// A job's answer, typed by what the job does. A read (a screen's load, a
// list) answers a Lectura; a write (a save, a delete, a rename) an
// Escritura. A screen takes a read's answer through Asincrono::llamar, which
// drops it once the screen is gone, and a write's only through
// Asincrono::guardar, which never drops a failure: one is not the other, so
// a write handed to llamar does not compile. Both are the job's QFuture.
template <typename T>
class Lectura : public QFuture<T> {
public:
    explicit Lectura(QFuture<T> f) : QFuture<T>(std::move(f)) {}
};
template <typename T>
class Escritura : public QFuture<T> {
public:
    explicit Escritura(QFuture<T> f) : QFuture<T>(std::move(f)) {}
};

// The open connection, used only on the worker thread.
class Conexion {
public:
    explicit Conexion(sqlite3 *db);
    ~Conexion();
    Conexion(const Conexion &) = delete;
    Conexion &operator=(const Conexion &) = delete;

    sqlite3 *bruta() const { return _db; }

    // Rows of a query with `?` parameters.
    Filas consultar(const QString &sql, const QVariantList &args = {});
    // The first row, or an empty record when there is none.
    Fila consultarFila(const QString &sql, const QVariantList &args = {});
    // The first column of the first row, or a null value.
    QVariant consultarValor(const QString &sql, const QVariantList &args = {});
    // Runs one statement; answers the number of rows it changed.
    qint64 ejecutar(const QString &sql, const QVariantList &args = {});
    // Runs statements without parameters (may hold several separated by ';').
    void ejecutarScript(const QString &sql);
    // INSERT of column -> value; answers the new row id.
    qint64 insertar(const QString &tabla, const QVariantMap &valores);
    // UPDATE of column -> value with a WHERE clause; answers the rows changed.
    qint64 actualizar(const QString &tabla, const QVariantMap &valores, const QString &donde,
                      const QVariantList &args = {});
    // DELETE with a WHERE clause; answers the rows deleted.
    qint64 eliminar(const QString &tabla, const QString &donde, const QVariantList &args = {});
    qint64 ultimoId() const;

    // Runs `cuerpo` inside a transaction (a savepoint when one is already
    // open): all of it is committed, or nothing when it throws. The
    // outermost level begins with BEGIN IMMEDIATE: it takes the write lock
    // first, inside the wait for another process's lock. A transaction that
    // has read and then needs to write while another process holds the
    // write lock is refused at once, without that wait (waiting could
    // deadlock), so work that reads before it writes must take the lock
    // before it reads. A commit that cannot be made (another process
    // reading the file past the wait) rolls the whole transaction back and
    // throws its error.
    // When a failure has rolled back the whole transaction under an open
    // savepoint (SQLite does so on a full disk, an I/O error or
    // RAISE(ROLLBACK); or the savepoint itself could not be rolled back),
    // every later statement fails until the outermost level has ended,
    // failing too: the rest of the work never commits piece by piece.
    template <typename F>
    auto transaccion(F &&cuerpo) -> std::invoke_result_t<F>
    {
        return _transaccion(std::forward<F>(cuerpo), true);
    }
    // The same for work that only reads: the outermost level is a deferred
    // BEGIN, which takes no lock until it reads, so that it reads while
    // another process holds the write lock (not past its commit).
    template <typename F>
    auto transaccionLectura(F &&cuerpo) -> std::invoke_result_t<F>
    {
        return _transaccion(std::forward<F>(cuerpo), false);
    }
    // A write that work which otherwise reads makes only now and then (a
    // default stored when missing, a repair of older rows): `cuerpo` in a
    // transaction of its own, begun after the reading has ended. A failure
    // (another program holding the file past the lock wait, a read-only
    // file) leaves nothing written, goes to the console with `que` and
    // answers false: the work goes on with what it read.
    template <typename F>
    bool escribirSiSePuede(const char *que, F &&cuerpo)
    {
        try {
            transaccion(std::forward<F>(cuerpo));
            return true;
        } catch (const ErrorTulmera &e) {
            _avisarEscrituraFallida(que, e);
            return false;
        }
    }
    bool enTransaccion() const;
    // Rolls back the open transaction, whatever opened it, and forgets its
    // savepoints (between jobs; transaccion() rolls back its own).
    void deshacerTransaccion();

    // Forgets the prepared statements (before closing the connection).
    void liberarSentencias();

    // A statement that meets another process's lock waits for it up to `ms`
    // (and never past BaseDatos::limiteEsperas()), then fails with
    // SQLITE_BUSY.
    void esperarBloqueos(int ms);

private:
    template <typename F>
    auto _transaccion(F &&cuerpo, bool escritura) -> std::invoke_result_t<F>
    {
        const QString nombre = _abrirSavepoint(escritura);
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
                cuerpo();
                _liberarSavepoint(nombre);
            } else {
                auto r = cuerpo();
                _liberarSavepoint(nombre);
                return r;
            }
        } catch (...) {
            _deshacerSavepoint(nombre);
            throw;
        }
    }
    static int _alEsperarBloqueo(void *conexion, int veces);
    static void _avisarEscrituraFallida(const char *que, const ErrorTulmera &e);
    sqlite3_stmt *_preparar(const QString &sql);
    void _vincular(sqlite3_stmt *st, const QVariantList &args);
    [[noreturn]] void _fallar();
    void _exigirVigente() const;
    // The outermost level (an empty name) is BEGIN ... COMMIT; the others
    // are savepoints.
    QString _abrirSavepoint(bool escritura);
    void _liberarSavepoint(const QString &nombre);
    void _deshacerSavepoint(const QString &nombre);

    sqlite3 *_db;
    QHash<QString, sqlite3_stmt *> _sentencias;
    // Open levels of transaccion(); the outermost one began the transaction.
    int _profundidad = 0;
    // The transaction is gone while savepoints are still open (see transaccion).
    bool _perdida = false;
    // The longest wait for another process's lock, and when the current one
    // began (milliseconds of the monotonic clock).
    int _esperaMs = 0;
    qint64 _inicioEspera = 0;
};

class BaseDatos {
public:
    static constexpr const char *kNombreArchivo = "rovavad_dirov_tulmera.db";
    // How long a statement waits for a lock held by another process (a
    // second reader of the file, a backup program) before it fails.
    static constexpr int kEsperaBloqueoMs = 5000;
    // Every wait for another process's lock ends by `fin` at the latest;
    // once it has passed, a statement that meets such a lock fails at once.
    // The closing of the program sets it, so that its saves wait one lock
    // wait in all, however many jobs they take; QDeadlineTimer::Forever, as
    // at the start, lifts it. Any thread.
    static void limitarEsperas(QDeadlineTimer fin);
    static QDeadlineTimer limiteEsperas();
    // The databases folder: a fixed folder below the working directory.
    static QString carpeta();
    static QString rutaArchivo();
    // The copy of the previous file that a restore keeps beside the database
    // until the restored one has opened. An open that finds the database
    // file missing and this copy there puts the copy back first.
    static QString rutaCopiaPrevia();

    // One running copy of the program at a time on the grade book of this
    // folder: a lock file beside the database, taken by the start-up and
    // held for the life of the process (not by the open, so that tests and
    // benchmarks open databases freely). The answer holds the lock until it
    // is destroyed (isLocked()); when another running copy holds it,
    // error() is QLockFile::LockFailedError. A lock left by a copy that no
    // longer runs (killed, crashed) is taken over, whatever its age, and so
    // is one that tells no copy at all (empty after a power cut, damaged,
    // unreadable); an empty one younger than kReservaNuevaMs, which a copy
    // starting at the same moment may be about to lock, is first waited
    // for. A lock written on another computer (a grade book on a
    // USB stick or a shared folder) is left as it is: whether that copy
    // still runs cannot be told from here (computadoraDeLaReserva,
    // tomarReserva). The folder is created when missing. A restore leaves
    // the file alone.
    static constexpr int kReservaNuevaMs = 5000;
    static QString rutaReserva();
    static std::unique_ptr<QLockFile> reservar();
    // The other computer named by the lock that `reserva` could not take;
    // empty when the lock is of this computer or names none.
    static QString computadoraDeLaReserva(const QLockFile &reserva);
    // Takes the lock over whoever wrote it, unless a process of this
    // computer holds it open; whether it is taken now.
    static bool tomarReserva(QLockFile &reserva);
    // Why this copy could not write the grade book of this folder, as the
    // teacher reads it (the folder or file and the system's reason); empty
    // when it can: the folder exists or can be made, it takes new files
    // (the lock, SQLite's journal), and the database file, when there is
    // one, opens for writing. The database file is only opened, never made
    // nor changed.
    static QString problemaDeEscritura();
    // The system's reason for a failure, as qt_error_string and Qt's files
    // say it (Qt translates only some), in Spanish for those a teacher can
    // meet at the start: not a folder, a folder, a read-only file system,
    // permission denied or not allowed, no space left, not found. Any other
    // as the system says it.
    static QString motivoEnEspannol(const QString &motivo);

    // A job on the worker: `f(Conexion&)` runs inside one transaction, so a
    // failure leaves nothing written. The connection is opened on first use.
    // The job takes the write lock as it begins (Conexion::transaccion): a
    // short hold of the file by another program is waited for once, and
    // the job is written after it.
    template <typename F>
    static auto trabajo(F f) -> Escritura<std::invoke_result_t<F, Conexion &>>
    {
        return Escritura(_encolar([f = std::move(f)]() mutable {
            Conexion &c = database();
            return c.transaccion([&] { return f(c); });
        }));
    }

    // A job that only reads (a screen's load, a list): the same, in a
    // deferred transaction, so that the teacher can look while another
    // program holds a long write on the file. A job that may write, even
    // now and then (a default it stores when missing), is a
    // lecturaQueEscribe() or a trabajo().
    template <typename F>
    static auto lectura(F f) -> Lectura<std::invoke_result_t<F, Conexion &>>
    {
        return Lectura(_encolar([f = std::move(f)]() mutable {
            Conexion &c = database();
            return c.transaccionLectura([&] { return f(c); });
        }));
    }

    // A job that reads and writes only now and then (a screen's load that
    // stores a default when missing or repairs older rows, a login that
    // rehashes a password): `f(Conexion&)` runs outside any transaction and
    // opens its own, its reading in Conexion::transaccionLectura and, only
    // when something must be written, a short write after that reading has
    // ended (Conexion::escribirSiSePuede). So it reads while another
    // program reads or writes the file, and waits for the write lock only
    // when it has something to write. It answers as a read: what it may
    // write is a default the next read stores again, never the teacher's.
    template <typename F>
    static auto lecturaQueEscribe(F f) -> Lectura<std::invoke_result_t<F, Conexion &>>
    {
        return Lectura(_encolar([f = std::move(f)]() mutable { return f(database()); }));
    }

    // A write without the surrounding transaction (the backup's VACUUM
    // INTO, the restore, a batch of saves with a savepoint each).
    template <typename F>
    static auto trabajoSinTransaccion(F f) -> Escritura<std::invoke_result_t<F>>
    {
        return Escritura(_encolar(std::move(f)));
    }

    // --- worker thread only ---
    // The open connection, opening the file first when the slot is empty.
    static Conexion &database();
    // Whether the slot holds a connection.
    static bool abierta();
    // Closes the connection and empties the slot; the next request reopens.
    static void cerrar();
    // How many times the file has been opened by this process (diagnostics).
    static int aperturas();
    // How many times a statement has begun to wait for another process's
    // lock (diagnostics; any thread).
    static int esperasDeBloqueo();
    // The open sequence on a connection: the schema version check (creating
    // the tables of a new file, upgrading an older one), then the column
    // additions. Every open runs it; a restore runs it on the copy it checks.
    static void prepararEsquema(Conexion &c);

    // --- any thread but the worker ---
    // Waits until every queued job has run. It also runs by itself when the
    // application object goes away, so that saves queued by screens closing
    // with the window reach the file before the process ends.
    static void esperarTrabajos();

private:
    BaseDatos() = default;
    static class QThreadPool *grupo();

    // Queues `f` on the worker. The future is fed through a promise, so that
    // waiting on it can never run the job on the waiting thread (a future of
    // QtConcurrent::run may "steal" a queued task and run it in place).
    template <typename F>
    static auto _encolar(F f) -> QFuture<std::invoke_result_t<F>>
    {
        using R = std::invoke_result_t<F>;
        auto promesa = std::make_shared<QPromise<R>>();
        QFuture<R> futuro = promesa->future();
        promesa->start();
        // Every job leaves the connection in autocommit: one that ends with
        // a transaction still open has it rolled back and fails.
        _iniciar([promesa, f = std::move(f)]() mutable {
            try {
                if constexpr (std::is_void_v<R>) {
                    f();
                    _exigirAutocommit();
                } else {
                    R r = f();
                    _exigirAutocommit();
                    promesa->addResult(std::move(r));
                }
            } catch (const QException &e) {
                _deshacerTransaccionAbierta();
                promesa->setException(e);
            } catch (...) {
                _deshacerTransaccionAbierta();
                promesa->setException(std::current_exception());
            }
            promesa->finish();
        });
        return futuro;
    }
    static void _iniciar(std::function<void()> tarea);
    static bool _deshacerTransaccionAbierta();
    static void _exigirAutocommit();
    static Conexion *_inicializarBD();
    static void _recuperarCopiaPrevia();
    static void _crearTablas(Conexion &c, int version);
    static void _actualizarTablas(Conexion &c, int anterior, int nueva);
    static void _verificarColumnas(Conexion &c);
    static void _insertarDatosIniciales(Conexion &c);
};
