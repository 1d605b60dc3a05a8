#include "base_datos.h"
#include "esquema.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QThread>
#include <QThreadPool>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <limits>
#include <system_error>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {
// BaseDatos::limitarEsperas: the deadline's milliseconds on the monotonic
// clock (QDeadlineTimer::deadline()), the largest value for none.
std::atomic<qint64> g_limiteEsperas{std::numeric_limits<qint64>::max()};
// How many times a statement began to wait for another process's lock.
std::atomic<int> g_esperasBloqueo{0};
} // namespace

// ---------------------------------------------------------------- Conexion

Conexion::Conexion(sqlite3 *db) : _db(db) {}

Conexion::~Conexion()
{
    liberarSentencias();
    if (_db)
        sqlite3_close_v2(_db);
}

void Conexion::liberarSentencias()
{
    for (sqlite3_stmt *st : std::as_const(_sentencias))
        sqlite3_finalize(st);
    _sentencias.clear();
}

static_assert(ErrorSqlite::kOcupado == SQLITE_BUSY && ErrorSqlite::kBloqueado == SQLITE_LOCKED);

void Conexion::_fallar()
{
    const ErrorSqlite error(QString::fromUtf8(sqlite3_errmsg(_db)), sqlite3_extended_errcode(_db));
    // The teacher reads a busy file in Spanish (textoDeError); SQLite's own
    // text stays here, on the console.
    if (error.archivoOcupado())
        qWarning().noquote() << QStringLiteral("⚠️ SQLite:") << error.texto();
    // Some failures make SQLite roll back the whole transaction by itself
    // (a full disk, an I/O error, RAISE(ROLLBACK) in a trigger): what a job
    // ran after catching one would commit statement by statement.
    if (_profundidad > 0 && sqlite3_get_autocommit(_db))
        _perdida = true;
    throw error;
}

void Conexion::_exigirVigente() const
{
    if (_perdida)
        throw ErrorSqlite(QString::fromUtf8(sqlite3_errstr(SQLITE_ABORT_ROLLBACK)), SQLITE_ABORT_ROLLBACK);
}

sqlite3_stmt *Conexion::_preparar(const QString &sql)
{
    _exigirVigente();
    auto it = _sentencias.constFind(sql);
    if (it != _sentencias.constEnd()) {
        sqlite3_reset(*it);
        sqlite3_clear_bindings(*it);
        return *it;
    }
    sqlite3_stmt *st = nullptr;
    const QByteArray texto = sql.toUtf8();
    if (sqlite3_prepare_v3(_db, texto.constData(), int(texto.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(st);
        _fallar();
    }
    _sentencias.insert(sql, st);
    return st;
}

void Conexion::_vincular(sqlite3_stmt *st, const QVariantList &args)
{
    const int esperados = sqlite3_bind_parameter_count(st);
    if (esperados != args.size())
        throw ErrorSqlite(QStringLiteral("bind: %1 values for %2 parameters").arg(args.size()).arg(esperados),
                          SQLITE_RANGE);
    for (int i = 0; i < args.size(); ++i) {
        const QVariant &v = args.at(i);
        const int pos = i + 1;
        int rc;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(st, pos);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool: rc = sqlite3_bind_int64(st, pos, v.toBool() ? 1 : 0); break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort: rc = sqlite3_bind_int64(st, pos, v.toLongLong()); break;
            case QMetaType::Double:
            case QMetaType::Float: rc = sqlite3_bind_double(st, pos, v.toDouble()); break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob64(st, pos, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text64(st, pos, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            _fallar();
    }
}

static QVariant leerColumna(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default: return QVariant();
    }
}

Filas Conexion::consultar(const QString &sql, const QVariantList &args)
{
    sqlite3_stmt *st = _preparar(sql);
    _vincular(st, args);
    Filas filas;
    const int n = sqlite3_column_count(st);
    QList<QString> nombres;
    nombres.reserve(n);
    for (int i = 0; i < n; ++i)
        nombres.append(QString::fromUtf8(sqlite3_column_name(st, i)));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Fila f;
        for (int i = 0; i < n; ++i)
            f.insert(nombres.at(i), leerColumna(st, i));
        filas.append(std::move(f));
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(st);
        _fallar();
    }
    sqlite3_reset(st);
    return filas;
}

Fila Conexion::consultarFila(const QString &sql, const QVariantList &args)
{
    const Filas filas = consultar(sql, args);
    return filas.isEmpty() ? Fila() : filas.first();
}

QVariant Conexion::consultarValor(const QString &sql, const QVariantList &args)
{
    sqlite3_stmt *st = _preparar(sql);
    _vincular(st, args);
    const int rc = sqlite3_step(st);
    QVariant v;
    if (rc == SQLITE_ROW)
        v = leerColumna(st, 0);
    else if (rc != SQLITE_DONE) {
        sqlite3_reset(st);
        _fallar();
    }
    sqlite3_reset(st);
    return v;
}

qint64 Conexion::ejecutar(const QString &sql, const QVariantList &args)
{
    sqlite3_stmt *st = _preparar(sql);
    _vincular(st, args);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(st);
        _fallar();
    }
    sqlite3_reset(st);
    return sqlite3_changes64(_db);
}

void Conexion::ejecutarScript(const QString &sql)
{
    _exigirVigente();
    char *error = nullptr;
    if (sqlite3_exec(_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        sqlite3_free(error);
        _fallar();
    }
}

static QString identificador(const QString &nombre)
{
    QString s = nombre;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

qint64 Conexion::insertar(const QString &tabla, const QVariantMap &valores)
{
    QStringList columnas, marcas;
    QVariantList args;
    for (auto it = valores.constBegin(); it != valores.constEnd(); ++it) {
        columnas << identificador(it.key());
        marcas << QStringLiteral("?");
        args << it.value();
    }
    const QString sql = columnas.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(identificador(tabla))
                                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                 .arg(identificador(tabla), columnas.join(QLatin1String(", ")),
                                                      marcas.join(QLatin1String(", ")));
    ejecutar(sql, args);
    return ultimoId();
}

qint64 Conexion::actualizar(const QString &tabla, const QVariantMap &valores, const QString &donde,
                            const QVariantList &args)
{
    QStringList asignaciones;
    QVariantList todos;
    for (auto it = valores.constBegin(); it != valores.constEnd(); ++it) {
        asignaciones << identificador(it.key()) + QStringLiteral(" = ?");
        todos << it.value();
    }
    todos << args;
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(identificador(tabla), asignaciones.join(QLatin1String(", ")));
    if (!donde.isEmpty())
        sql += QStringLiteral(" WHERE ") + donde;
    return ejecutar(sql, todos);
}

qint64 Conexion::eliminar(const QString &tabla, const QString &donde, const QVariantList &args)
{
    QString sql = QStringLiteral("DELETE FROM %1").arg(identificador(tabla));
    if (!donde.isEmpty())
        sql += QStringLiteral(" WHERE ") + donde;
    return ejecutar(sql, args);
}

qint64 Conexion::ultimoId() const { return sqlite3_last_insert_rowid(_db); }

bool Conexion::enTransaccion() const { return sqlite3_get_autocommit(_db) == 0; }

void Conexion::esperarBloqueos(int ms)
{
    _esperaMs = ms;
    sqlite3_busy_handler(_db, &Conexion::_alEsperarBloqueo, this);
}

int Conexion::_alEsperarBloqueo(void *conexion, int veces)
{
    // SQLite's own wait, in steps that grow from 1 ms to 100 ms, up to the
    // longest wait or the limit, whichever comes first.
    static constexpr int kPasos[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    auto *c = static_cast<Conexion *>(conexion);
    const qint64 ahora = QDeadlineTimer::current().deadline();
    if (veces == 0) {
        c->_inicioEspera = ahora;
        ++g_esperasBloqueo;
    }
    const qint64 fin = std::min(c->_inicioEspera + c->_esperaMs, g_limiteEsperas.load());
    if (ahora >= fin)
        return 0;
    const int paso = veces < int(std::size(kPasos)) ? kPasos[veces] : kPasos[std::size(kPasos) - 1];
    sqlite3_sleep(int(std::min<qint64>(paso, fin - ahora)));
    return 1;
}

void Conexion::_avisarEscrituraFallida(const char *que, const ErrorTulmera &e)
{
    qWarning().noquote() << QStringLiteral("⚠️ No se pudo guardar %1:").arg(QString::fromUtf8(que)) << e.texto();
}

QString Conexion::_abrirSavepoint(bool escritura)
{
    if (_profundidad == 0) {
        ejecutar(escritura ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        ++_profundidad;
        return QString();
    }
    const QString nombre = QStringLiteral("sp%1").arg(_profundidad + 1);
    ejecutar(QStringLiteral("SAVEPOINT ") + nombre);
    ++_profundidad;
    return nombre;
}

void Conexion::_liberarSavepoint(const QString &nombre)
{
    // Refused (SQLITE_BUSY: another process still reads the file when the
    // wait runs out), the COMMIT leaves the transaction open;
    // transaccion() then rolls it back.
    ejecutar(nombre.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + nombre);
    --_profundidad;
}

void Conexion::_deshacerSavepoint(const QString &nombre)
{
    if (--_profundidad <= 0) {
        // The outermost level began the transaction: all of it goes.
        deshacerTransaccion();
        return;
    }
    // ROLLBACK TO keeps the savepoint open; RELEASE then closes it. When
    // the transaction is gone already, or this fails, nothing of it may be
    // committed any more.
    if (_perdida || sqlite3_get_autocommit(_db)
        || sqlite3_exec(_db, ("ROLLBACK TO " + nombre + "; RELEASE " + nombre).toUtf8().constData(), nullptr, nullptr,
                        nullptr)
               != SQLITE_OK)
        _perdida = true;
}

void Conexion::deshacerTransaccion()
{
    _profundidad = 0;
    _perdida = false;
    // A rollback is not refused for another process's lock; after an
    // automatic rollback there is nothing left to roll back.
    if (!sqlite3_get_autocommit(_db))
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------- BaseDatos

namespace {
Conexion *g_conexion = nullptr; // the slot; touched on the worker thread only
std::atomic<int> g_aperturas{0};
} // namespace

QThreadPool *BaseDatos::grupo()
{
    // One thread that never expires: it owns the connection for the life of
    // the process, and its queue runs the jobs one after another.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool();
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        qAddPostRoutine(&BaseDatos::esperarTrabajos);
        return p;
    }();
    return pool;
}

void BaseDatos::esperarTrabajos() { grupo()->waitForDone(); }

void BaseDatos::limitarEsperas(QDeadlineTimer fin) { g_limiteEsperas.store(fin.deadline()); }

QDeadlineTimer BaseDatos::limiteEsperas()
{
    QDeadlineTimer fin;
    fin.setDeadline(g_limiteEsperas.load());
    return fin;
}

void BaseDatos::_iniciar(std::function<void()> tarea) { grupo()->start(std::move(tarea)); }

bool BaseDatos::_deshacerTransaccionAbierta()
{
    if (!g_conexion || !g_conexion->enTransaccion())
        return false;
    g_conexion->deshacerTransaccion();
    // A connection that cannot leave its transaction is closed, which rolls
    // it back; the next job opens the file again.
    if (g_conexion->enTransaccion())
        cerrar();
    return true;
}

void BaseDatos::_exigirAutocommit()
{
    if (_deshacerTransaccionAbierta())
        throw ErrorPrograma(
            QStringLiteral("El trabajo terminó con una transacción abierta: se deshizo y no se guardó nada."));
}

QString BaseDatos::carpeta() { return QDir::current().absoluteFilePath(QStringLiteral("databases")); }

QString BaseDatos::rutaArchivo() { return QDir(carpeta()).absoluteFilePath(QLatin1String(kNombreArchivo)); }

Conexion &BaseDatos::database()
{
    if (!g_conexion)
        g_conexion = _inicializarBD();
    return *g_conexion;
}

bool BaseDatos::abierta() { return g_conexion != nullptr; }

void BaseDatos::cerrar()
{
    delete g_conexion;
    g_conexion = nullptr;
}

int BaseDatos::aperturas() { return g_aperturas.load(); }

int BaseDatos::esperasDeBloqueo() { return g_esperasBloqueo.load(); }

QString BaseDatos::rutaCopiaPrevia() { return rutaArchivo() + QStringLiteral(".pre_import"); }

// Not the database's name followed by ".lock": that one belongs to SQLite's
// dot-file locking, which another program may use on the same file.
QString BaseDatos::rutaReserva()
{
    return QDir(carpeta()).absoluteFilePath(QStringLiteral("rovavad_dirov_tulmera.lock"));
}

std::unique_ptr<QLockFile> BaseDatos::reservar()
{
    QDir().mkpath(carpeta());
    auto reserva = std::make_unique<QLockFile>(rutaReserva());
    // Whether the copy that wrote a lock file still runs is told by its
    // process, never by the file's age: a window stays open for days.
    reserva->setStaleLockTime(0);
    if (reserva->tryLock(0) || reserva->error() != QLockFile::LockFailedError)
        return reserva;
    // Qt takes over only a lock whose process, on this computer, has ended.
    // One it cannot read names no process at all; the copy that is still
    // writing its own lock holds it open, and tomarReserva leaves that one.
    // A copy that is starting has made its lock file empty and not yet
    // locked it (Qt writes its information after the lock): an empty file
    // a few seconds young is looked at again until it tells its copy, is
    // locked, or is old enough to be a half-made one that a power cut left.
    qint64 proceso = 0;
    QString computadora, programa;
    const QDeadlineTimer plazo(kReservaNuevaMs);
    bool dicho = false;
    while (!reserva->getLockInfo(&proceso, &computadora, &programa)) {
        const QFileInfo archivo(rutaReserva());
        const qint64 edad = archivo.lastModified().msecsTo(QDateTime::currentDateTime());
        if (!archivo.exists() || archivo.size() > 0 || edad >= kReservaNuevaMs || plazo.hasExpired()) {
            tomarReserva(*reserva);
            break;
        }
        if (!std::exchange(dicho, true))
            qInfo().noquote() << QStringLiteral("⏳ Otra copia está tomando el libro de notas: se la espera");
        QThread::msleep(50);
        if (reserva->tryLock(0) || reserva->error() != QLockFile::LockFailedError)
            break;
    }
    return reserva;
}

QString BaseDatos::computadoraDeLaReserva(const QLockFile &reserva)
{
    qint64 proceso = 0;
    QString computadora, programa;
    if (!reserva.getLockInfo(&proceso, &computadora, &programa) || computadora == QSysInfo::machineHostName())
        return QString();
    return computadora;
}

namespace {
// Removes the lock file unless a process of this computer holds it open
// (the native lock a running copy keeps on it). Qt's own removal opens the
// file for writing first, which a file made read-only or of another user
// refuses; the name alone is enough to remove it.
void quitarReserva(const QString &ruta)
{
#ifdef Q_OS_UNIX
    const QByteArray nombre = QFile::encodeName(ruta);
    const int fd = ::open(nombre.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    ::unlink(nombre.constData());
    if (fd >= 0)
        ::close(fd);
#else
    QFile::remove(ruta);
#endif
}
} // namespace

bool BaseDatos::tomarReserva(QLockFile &reserva)
{
    if (!reserva.removeStaleLockFile())
        quitarReserva(reserva.fileName());
    return reserva.tryLock(0);
}

QString BaseDatos::motivoEnEspannol(const QString &motivo)
{
    static const std::pair<int, const char *> kMotivos[] = {
        {ENOTDIR, "No es una carpeta"},
        {EISDIR, "Es una carpeta"},
        {EROFS, "El sistema de archivos es de solo lectura"},
        {EACCES, "Permiso denegado"},
        {EPERM, "Operación no permitida"},
        {ENOSPC, "No queda espacio en el dispositivo"},
        {ENOENT, "No existe el archivo o la carpeta"},
    };
    for (const auto &[codigo, texto] : kMotivos)
        if (motivo == qt_error_string(codigo))
            return QString::fromUtf8(texto);
    return motivo;
}

QString BaseDatos::problemaDeEscritura()
{
    const QString dir = carpeta();
    const QString dice = QStringLiteral(": ");
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(dir).toStdString(), error);
    if (error)
        return QStringLiteral("No se puede crear la carpeta ") + dir + dice
               + motivoEnEspannol(qt_error_string(error.default_error_condition().value()));
    {
        // A file made and removed at once.
        QTemporaryFile prueba(QDir(dir).filePath(QStringLiteral("escritura_XXXXXX.tmp")));
        if (!prueba.open())
            return QStringLiteral("No se puede escribir en la carpeta ") + dir + dice
                   + motivoEnEspannol(prueba.errorString());
    }
    QFile archivo(rutaArchivo());
    if (archivo.exists() && !archivo.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return QStringLiteral("No se puede escribir en el libro de notas ") + archivo.fileName() + dice
               + motivoEnEspannol(archivo.errorString());
    return QString();
}

// A restore keeps the previous file beside the database until the restored
// one has opened, and replaces the database by one rename, so the file is
// never missing on its account. If it is missing all the same (removed by
// hand, or left so by an older version of the restore) while that copy is
// there, the copy is what holds the teacher's data: it is put back, rather
// than an empty database being created in its place.
void BaseDatos::_recuperarCopiaPrevia()
{
    const QString ruta = rutaArchivo();
    if (QFile::exists(ruta) || !QFile::exists(rutaCopiaPrevia()))
        return;
    // A journal left beside the missing file belongs to that file, not to the copy.
    for (const char *sufijo : {"-journal", "-wal", "-shm"})
        QFile::remove(ruta + QLatin1String(sufijo));
    QFile copia(rutaCopiaPrevia());
    if (!copia.rename(ruta))
        throw ErrorPrograma(QStringLiteral("No se pudo recuperar la copia de la base de datos ") + copia.fileName()
                            + QStringLiteral(": ") + copia.errorString());
}

Conexion *BaseDatos::_inicializarBD()
{
    const QString dir = carpeta();
    if (!QDir().mkpath(dir))
        throw ErrorSqlite(QStringLiteral("unable to create folder ") + dir, SQLITE_CANTOPEN);
    _recuperarCopiaPrevia();

    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(rutaArchivo().toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString mensaje = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int codigo = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        throw ErrorSqlite(mensaje, codigo);
    }
    sqlite3_extended_result_codes(db, 1);
    auto *c = new Conexion(db);
    c->esperarBloqueos(kEsperaBloqueoMs);
    ++g_aperturas;
    try {
        prepararEsquema(*c);
    } catch (...) {
        delete c;
        throw;
    }
    return c;
}

void BaseDatos::prepararEsquema(Conexion &c)
{
    const int version = int(c.consultarValor(QStringLiteral("PRAGMA user_version")).toLongLong());
    if (version != Esquema::kVersion) {
        c.ejecutar(QStringLiteral("BEGIN EXCLUSIVE"));
        try {
            const int guardada = int(c.consultarValor(QStringLiteral("PRAGMA user_version")).toLongLong());
            if (guardada == 0)
                _crearTablas(c, Esquema::kVersion);
            else if (guardada < Esquema::kVersion)
                _actualizarTablas(c, guardada, Esquema::kVersion);
            c.ejecutar(QStringLiteral("PRAGMA user_version = %1").arg(Esquema::kVersion));
            c.ejecutar(QStringLiteral("COMMIT"));
        } catch (...) {
            sqlite3_exec(c.bruta(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    _verificarColumnas(c);
    // Last, on the complete tables; an index already there costs a lookup.
    c.ejecutarScript(Esquema::sentenciasIndices().join(QLatin1Char(';')));
}

void BaseDatos::_crearTablas(Conexion &c, int /*version*/)
{
    for (const QString &sql : Esquema::sentenciasCreacion())
        c.ejecutar(sql);
    _insertarDatosIniciales(c);
}

void BaseDatos::_actualizarTablas(Conexion &, int, int) {}

void BaseDatos::_insertarDatosIniciales(Conexion &c)
{
    try {
        const char *niveles[] = {"Primer Ciclo", "Segundo Ciclo", "Tercer Ciclo", "Educación Diversificada"};
        for (int i = 0; i < 4; ++i)
            c.ejecutar(QStringLiteral("INSERT INTO nivel (nombre, orden, activo) VALUES (?, ?, 1)"),
                       {QString::fromUtf8(niveles[i]), i + 1});
        for (int n = 1; n <= 6; ++n)
            c.ejecutar(QStringLiteral("INSERT INTO nivel (nombre, orden, activo) VALUES (?, ?, 1)"),
                       {QStringLiteral("%1° Primaria").arg(n), n + 10});
        for (int n = 7; n <= 11; ++n)
            c.ejecutar(QStringLiteral("INSERT INTO nivel (nombre, orden, activo) VALUES (?, ?, 1)"),
                       {QStringLiteral("%1° Secundaria").arg(n), n + 10});
        const char *materias[] = {"Matemáticas",     "Español", "Estudios Sociales",
                                  "Ciencias",        "Inglés",  "Educación Física",
                                  "Artes Plásticas", "Música",  "Biología",
                                  "Química",         "Física",  "Informática",
                                  "Educación Cívica"};
        for (const char *m : materias)
            c.ejecutar(QStringLiteral("INSERT INTO materia (nombre, activo) VALUES (?, 1)"), {QString::fromUtf8(m)});
    } catch (const std::exception &) {
        // A failed seed row quietly ends the seeding; what was inserted stays
        // and is committed with the tables.
    }
}

void BaseDatos::_verificarColumnas(Conexion &c)
{
    auto columnas = [&c](const QString &tabla) {
        QSet<QString> nombres;
        for (const Fila &f : c.consultar(QStringLiteral("PRAGMA table_info(%1)").arg(tabla)))
            nombres.insert(f.value(QStringLiteral("name")).toString());
        return nombres;
    };
    auto agregar = [&c](const QString &tabla, const QString &declaracion) {
        c.ejecutar(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(tabla, declaracion));
    };

    const QSet<QString> grupo = columnas(QStringLiteral("grupo"));
    if (!grupo.contains(QStringLiteral("portafolio_deshabilitado")))
        agregar(QStringLiteral("grupo"), QStringLiteral("portafolio_deshabilitado INTEGER DEFAULT 0"));
    if (!grupo.contains(QStringLiteral("portafolio_modo")))
        agregar(QStringLiteral("grupo"), QStringLiteral("portafolio_modo TEXT DEFAULT NULL"));
    if (!grupo.contains(QStringLiteral("proyecto_deshabilitado")))
        agregar(QStringLiteral("grupo"), QStringLiteral("proyecto_deshabilitado INTEGER DEFAULT 0"));

    const QSet<QString> rubrica = columnas(QStringLiteral("rubrica"));
    if (!rubrica.contains(QStringLiteral("portafolio_modo")))
        agregar(QStringLiteral("rubrica"), QStringLiteral("portafolio_modo TEXT DEFAULT NULL"));
    if (!rubrica.contains(QStringLiteral("proyecto_deshabilitado")))
        agregar(QStringLiteral("rubrica"), QStringLiteral("proyecto_deshabilitado INTEGER DEFAULT 0"));

    if (!grupo.contains(QStringLiteral("nota_minima")))
        agregar(QStringLiteral("grupo"), QStringLiteral("nota_minima REAL DEFAULT 70"));

    for (const char *tabla : {"evaluacion_tarea", "evaluacion_proyecto", "evaluacion_portafolio"})
        if (!columnas(QLatin1String(tabla)).contains(QStringLiteral("observacion")))
            agregar(QLatin1String(tabla), QStringLiteral("observacion TEXT"));
    for (const char *tabla : {"tarea_grupo", "proyecto_fase", "portafolio_entrega"})
        if (!columnas(QLatin1String(tabla)).contains(QStringLiteral("puntos")))
            agregar(QLatin1String(tabla), QStringLiteral("puntos REAL DEFAULT 100"));
}
