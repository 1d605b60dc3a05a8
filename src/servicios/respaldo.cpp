#include "respaldo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QtEndian>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Images move between files in pieces of this size.
constexpr qint64 kTrozo = qint64(1) << 20;

QByteArray textoJson(const QString &s)
{
    // A JSON string literal, UTF-8 letters written as themselves.
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

[[noreturn]] void fallar(const QString &que, const QFileDevice &f)
{
    throw ErrorPrograma(que + f.fileName() + QStringLiteral(": ") + f.errorString());
}

void quitarArchivo(const QString &ruta)
{
    if (QFile::exists(ruta) && !QFile::remove(ruta))
        throw ErrorPrograma(QStringLiteral("No se pudo eliminar ") + ruta + u'.');
}

// Journal files a closed connection may leave beside its database.
void quitarDiarios(const QString &ruta)
{
    for (const char *sufijo : {"-journal", "-wal", "-shm"})
        QFile::remove(ruta + QLatin1String(sufijo));
}

// Writes `largo` bytes to a file opened unbuffered. A write the system cuts
// short (a disk that fills up half-way) says nothing of why; the rest is
// written again, and that write fails with the reason ("No queda espacio en
// el dispositivo").
void escribirEntero(QFileDevice &destino, const char *datos, qint64 largo)
{
    while (largo > 0) {
        const qint64 n = destino.write(datos, largo);
        if (n <= 0)
            fallar(QStringLiteral("No se pudo escribir "), destino);
        datos += n;
        largo -= n;
    }
}

// Opens `f` to be written from the start, unbuffered: every write reaches
// the system at once, so each failure comes back with its own reason.
void abrirParaEscribir(QFileDevice &f, QIODevice::OpenMode modo = QIODevice::WriteOnly)
{
    if (!f.open(modo | QIODevice::Unbuffered))
        fallar(QStringLiteral("No se pudo escribir "), f);
}

// Copies `largo` bytes from where `origen` stands to `destino`, in pieces.
void volcar(QFileDevice &origen, qint64 largo, QFileDevice &destino)
{
    QByteArray trozo(int(std::min(largo, kTrozo)), Qt::Uninitialized);
    while (largo > 0) {
        const qint64 n = origen.read(trozo.data(), std::min<qint64>(largo, trozo.size()));
        if (n <= 0)
            fallar(QStringLiteral("No se pudo leer "), origen);
        escribirEntero(destino, trozo.constData(), n);
        largo -= n;
    }
}

// Flushes what was written to an open file down to the disk.
void aDisco(QFile &f)
{
    bool bien = f.flush();
#ifdef Q_OS_WIN
    bien = bien && _commit(f.handle()) == 0;
#else
    bien = bien && ::fsync(f.handle()) == 0;
#endif
    if (!bien)
        fallar(QStringLiteral("No se pudo guardar en el disco "), f);
}

// Flushes a folder's entries (a rename or a new file in it) down to the disk.
void carpetaADisco(const QString &carpeta)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY);
    const bool bien = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!bien)
        throw ErrorPrograma(QStringLiteral("No se pudo guardar en el disco la carpeta ") + carpeta + u'.');
#else
    Q_UNUSED(carpeta);
#endif
}

// Writes `largo` bytes of the file `origen` from `desde` as the whole file
// `destino`; flushed to disk when `alDisco`.
void copiarTramo(const QString &origen, qint64 desde, qint64 largo, const QString &destino, bool alDisco = true)
{
    QFile de(origen);
    if (!de.open(QIODevice::ReadOnly))
        fallar(QStringLiteral("No se pudo abrir "), de);
    if (!de.seek(desde))
        fallar(QStringLiteral("No se pudo leer "), de);
    QFile a(destino);
    abrirParaEscribir(a, QIODevice::WriteOnly | QIODevice::Truncate);
    volcar(de, largo, a);
    if (alDisco)
        aDisco(a);
}

// Keeps the closed database file `bd` under the name `copia` as well: a
// second link to the same data where the file system allows it (the rename
// that follows gives `bd` a new file and leaves these data untouched), a
// copy flushed to disk otherwise.
void guardarCopia(const QString &bd, const QString &copia)
{
    quitarArchivo(copia);
    std::error_code error;
    std::filesystem::create_hard_link(QFile::encodeName(bd).toStdString(), QFile::encodeName(copia).toStdString(), error);
    if (error)
        copiarTramo(bd, 0, QFileInfo(bd).size(), copia);
}

// Puts `de` in the place of `a` in one step, replacing it.
void reemplazar(const QString &de, const QString &a)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(de).toStdString(), QFile::encodeName(a).toStdString(), error);
    if (error)
        throw ErrorPrograma(QStringLiteral("No se pudo reemplazar el archivo ") + a + QStringLiteral(": ")
                            + QString::fromLocal8Bit(error.message()));
}

// A connection of its own to a file that must already exist.
std::unique_ptr<Conexion> abrirAparte(const QString &ruta, int modo)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(ruta.toUtf8().constData(), &db, modo | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw ErrorPrograma(QStringLiteral("Archivo inválido o corrupto."));
    }
    sqlite3_extended_result_codes(db, 1);
    return std::make_unique<Conexion>(db);
}

QStringList columnas(Conexion &c, const QString &tabla)
{
    QStringList nombres;
    for (const Fila &f : c.consultar(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {tabla}))
        nombres << f.value(QStringLiteral("name")).toString();
    return nombres;
}

// Every table of the schema with its columns, as an open leaves a new file.
const QList<std::pair<QString, QStringList>> &esquemaCompleto()
{
    static const QList<std::pair<QString, QStringList>> tablas = [] {
        QList<std::pair<QString, QStringList>> t;
        auto c = abrirAparte(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        BaseDatos::prepararEsquema(*c);
        for (const Fila &f : c->consultar(QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid"))) {
            const QString nombre = f.value(QStringLiteral("name")).toString();
            t.append({nombre, columnas(*c, nombre)});
        }
        return t;
    }();
    return tablas;
}

// The tables that tell a database of this system, whatever its age, from
// any other SQLite file (which the open would otherwise fill with new tables).
const char *const kTablasEsenciales[] = {"docente",          "periodo_lectivo", "periodo", "grupo",     "estudiante",
                                         "grupo_estudiante", "rubrica",         "rubro",   "evaluacion"};

void compararEsquema(Conexion &c)
{
    for (const auto &[tabla, esperadas] : esquemaCompleto()) {
        const QStringList tiene = columnas(c, tabla);
        if (tiene.isEmpty())
            throw ErrorPrograma(QStringLiteral("Archivo inválido o corrupto: falta la tabla ") + tabla + u'.');
        for (const QString &columna : esperadas)
            if (!tiene.contains(columna))
                throw ErrorPrograma(QStringLiteral("Archivo inválido o corrupto: falta la columna ") + tabla + u'.'
                                    + columna + u'.');
    }
}

void verificarAbierta(Conexion &c)
{
    QString resultado;
    try {
        resultado = c.consultarValor(QStringLiteral("PRAGMA integrity_check")).toString();
    } catch (const ErrorTulmera &) {
        throw ErrorPrograma(QStringLiteral("Archivo inválido o corrupto: la base de datos no es válida."));
    }
    if (resultado != QLatin1String("ok"))
        throw ErrorPrograma(QStringLiteral("Archivo inválido o corrupto: la base de datos está dañada."));
    for (const char *tabla : kTablasEsenciales)
        if (c.consultarValor(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"),
                             {QLatin1String(tabla)})
                .isNull())
            throw ErrorPrograma(
                QStringLiteral("Archivo inválido o corrupto: no contiene los datos de Rovavad Dirov TULMERA."));

    // What an open does to an older file, then every table and column. When
    // the upgrade fails, the schema tells why (the table it needed is missing).
    try {
        BaseDatos::prepararEsquema(c);
    } catch (const ErrorTulmera &) {
        compararEsquema(c);
        throw ErrorPrograma(QStringLiteral("Archivo inválido o corrupto: la base de datos no se puede actualizar."));
    }
    compararEsquema(c);
}

// Checks the image at `ruta` on a connection of its own and leaves it
// upgraded as an open would. No text of SQLite's gets through: every
// failure says the file is invalid.
void verificarImagen(const QString &ruta)
{
    auto c = abrirAparte(ruta, SQLITE_OPEN_READWRITE);
    try {
        verificarAbierta(*c);
    } catch (const ErrorPrograma &) {
        throw;
    } catch (const ErrorTulmera &) {
        throw ErrorPrograma(QStringLiteral("Archivo inválido o corrupto."));
    }
}

} // namespace

QByteArray Respaldo::cabecera(const QString &docente, qint64 registros, const QDateTime &fecha)
{
    const QByteArray json = "{\"app\":" + textoJson(QLatin1String(kApp))
                            + ",\"version_bd\":" + QByteArray::number(kVersionBd) + ",\"docente\":" + textoJson(docente)
                            + ",\"fecha\":" + textoJson(fecha.toString(Qt::ISODateWithMs))
                            + ",\"registros\":" + QByteArray::number(registros) + '}';
    QByteArray inicio(4, '\0');
    qToBigEndian<quint32>(quint32(json.size()), inicio.data());
    return inicio + json;
}

std::optional<qint64> Respaldo::Contenido::registros() const
{
    const QJsonValue v = cabecera.value(QStringLiteral("registros"));
    if (!v.isDouble())
        return std::nullopt;
    return v.toInteger(-1);
}

Respaldo::Contenido Respaldo::leerArchivo(QIODevice &archivo)
{
    const qint64 total = archivo.size();
    if (total < 4)
        throw ErrorPrograma(QStringLiteral("Archivo inválido o corrupto."));
    const QByteArray largo = archivo.read(4);
    if (largo.size() != 4)
        throw ErrorTulmera(QStringLiteral("No se pudo leer el archivo: ") + archivo.errorString());
    const qint32 n = qFromBigEndian<qint32>(largo.constData());
    if (n < 0)
        throw ErrorPrograma(QStringLiteral("Archivo corrupto: longitud de metadatos inválida."));
    if (total < qint64(n) + 4)
        throw ErrorPrograma(QStringLiteral("Archivo corrupto: metadatos incompletos."));
    const QByteArray bytes = archivo.read(n);
    if (bytes.size() != n)
        throw ErrorTulmera(QStringLiteral("No se pudo leer el archivo: ") + archivo.errorString());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8(bytes);
    if (utf8.hasError())
        throw ErrorPrograma(QStringLiteral("Metadatos con texto UTF-8 inválido."));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw ErrorPrograma(QStringLiteral("Metadatos ilegibles: %1 (posición %2).")
                                .arg(error.errorString(), QString::number(error.offset)));
    if (!doc.isObject())
        throw ErrorPrograma(QStringLiteral("Metadatos inválidos: se esperaba un objeto JSON."));
    Contenido c;
    c.cabecera = doc.object();
    if (c.cabecera.value(QStringLiteral("app")) != QJsonValue(QLatin1String(kApp)))
        throw ErrorPrograma(QStringLiteral("Este archivo no es un backup de Rovavad Dirov TULMERA."));
    c.inicioImagen = 4 + qint64(n);
    c.largoImagen = total - c.inicioImagen;
    if (c.largoImagen == 0)
        throw ErrorPrograma(QStringLiteral("Archivo corrupto: base de datos vacía."));
    // "registros" may be missing; when given, the image must be that long.
    if (const auto registros = c.registros()) {
        if (c.largoImagen < *registros)
            throw ErrorPrograma(QStringLiteral("Archivo corrupto: la base de datos está incompleta."));
        if (c.largoImagen > *registros)
            throw ErrorPrograma(QStringLiteral("Archivo corrupto: la base de datos no tiene el tamaño indicado."));
    }
    return c;
}

Respaldo::Contenido Respaldo::leerArchivo(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorTulmera(QStringLiteral("No se pudo abrir ") + ruta + QStringLiteral(": ") + f.errorString());
    return leerArchivo(f);
}

namespace {
// The Downloads folder when there is one, else an empty text. The system
// names a Downloads folder whether or not there is one: one made here
// would be a folder the teacher never looks in.
QString carpetaDescargas()
{
    const QString descargas = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return !descargas.isEmpty() && QFileInfo(descargas).isDir() ? descargas : QString();
}
} // namespace

QString Respaldo::carpetaDestino()
{
    const QString descargas = carpetaDescargas();
    if (!descargas.isEmpty())
        return descargas;
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documentos.isEmpty() || !QDir().mkpath(documentos))
        throw ErrorPrograma(QStringLiteral("No hay una carpeta de Descargas ni de Documentos donde guardar."));
    return documentos;
}

QString Respaldo::nombreCarpetaDestino()
{
    return carpetaDescargas().isEmpty() ? QStringLiteral("Documentos") : QStringLiteral("Descargas");
}

QString Respaldo::nombreArchivo(const QDate &fecha)
{
    return QStringLiteral("backup_tulmera_") + fecha.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".tulmera");
}

QString Respaldo::copiarImagen()
{
    Conexion &c = BaseDatos::database();
    const QString temporal = BaseDatos::rutaArchivo() + QStringLiteral(".export_tmp");
    // A copy left by an interrupted export would make VACUUM INTO refuse.
    quitarArchivo(temporal);
    try {
        c.ejecutar(QStringLiteral("VACUUM INTO ?"), {temporal});
    } catch (...) {
        // SQLite leaves what it had written of the copy (a full disk).
        QFile::remove(temporal);
        throw;
    }
    return temporal;
}

void Respaldo::escribirArchivo(const QString &ruta, const QByteArray &inicio, const QString &imagen)
{
    QFile origen(imagen);
    if (!origen.open(QIODevice::ReadOnly))
        fallar(QStringLiteral("No se pudo leer la copia de exportación "), origen);
    QSaveFile f(ruta);
    abrirParaEscribir(f);
    escribirEntero(f, inicio.constData(), inicio.size());
    volcar(origen, origen.size(), f);
    // The commit flushes the file to disk before its rename.
    if (!f.commit())
        fallar(QStringLiteral("No se pudo escribir "), f);
    carpetaADisco(QFileInfo(ruta).absolutePath());
}

void Respaldo::escribirArchivo(const QString &ruta, const QByteArray &contenido)
{
    QSaveFile f(ruta);
    abrirParaEscribir(f);
    escribirEntero(f, contenido.constData(), contenido.size());
    if (!f.commit())
        fallar(QStringLiteral("No se pudo escribir "), f);
    carpetaADisco(QFileInfo(ruta).absolutePath());
}

Respaldo::Restauracion Respaldo::restaurar(const QString &ruta, const Contenido &contenido, qint64 docenteId,
                                           const std::function<void(Etapa)> &alPasar)
{
    const auto pasar = [&](Etapa e) {
        if (alPasar)
            alPasar(e);
    };
    const QString bd = BaseDatos::rutaArchivo();
    const QString carpeta = BaseDatos::carpeta();
    const QString nueva = bd + QStringLiteral(".import_tmp");
    const QString previa = BaseDatos::rutaCopiaPrevia();

    // 1. The image in a file of its own beside the database, checked and
    //    upgraded there, on disk. Nothing of the database is touched yet.
    try {
        pasar(Etapa::CopiandoImagen);
        copiarTramo(ruta, contenido.inicioImagen, contenido.largoImagen, nueva, false);
        pasar(Etapa::VerificandoImagen);
        verificarImagen(nueva);
        // On disk as the check and upgrade left it.
        QFile f(nueva);
        if (!f.open(QIODevice::ReadWrite))
            fallar(QStringLiteral("No se pudo abrir "), f);
        aDisco(f);
    } catch (...) {
        quitarDiarios(nueva);
        QFile::remove(nueva);
        throw;
    }

    // 2. The previous file kept as a copy beside it, both on disk, then one
    //    rename over the database file. This is one job on the database
    //    worker, so no other request reaches the file in between; the file
    //    is there at every moment, the previous one or the new one. It is
    //    done under the file's exclusive lock, taken as every writing job
    //    takes its lock: another program's hold of the file is waited for
    //    once (its write is committed first); past the wait, nothing is
    //    touched and the image goes. While it is held no other program
    //    writes, so no journal beside the file is a live one. (The lock
    //    lives while nothing opens the database file itself: the copy is a
    //    second link, the replacement a rename.)
    const bool habia = QFile::exists(bd);
    QString cedula;
    const auto sinImagen = [&] {
        QFile::remove(nueva);
        if (BaseDatos::abierta())
            BaseDatos::database().deshacerTransaccion();
    };
    try {
        Conexion &c = BaseDatos::database();
        c.ejecutar(QStringLiteral("BEGIN EXCLUSIVE"));
        // Who is logged in, to tell afterwards whether the teacher is still there.
        cedula = c.consultarValor(QStringLiteral("SELECT cedula FROM docente WHERE id = ?"), {docenteId}).toString();
    } catch (const ErrorSqlite &e) {
        sinImagen();
        if (e.archivoOcupado())
            throw ErrorPrograma(QStringLiteral("Otro programa está usando el libro de notas: no se restauró nada. "
                                               "Cerralo y volvé a intentar."));
        throw;
    } catch (...) {
        sinImagen();
        throw;
    }
    try {
        pasar(Etapa::CerrandoConexion);
        // What a closed connection left: no journal there belongs to the new file.
        quitarDiarios(bd);
        pasar(Etapa::GuardandoCopia);
        // Without a database file, a copy that an earlier restore kept is
        // left as it is: it may be all there is of the previous data.
        if (habia)
            guardarCopia(bd, previa);
        carpetaADisco(carpeta);
        pasar(Etapa::Reemplazando);
        reemplazar(nueva, bd);
        // The lock goes with the connection, which still reads the previous data.
        BaseDatos::database().deshacerTransaccion();
        BaseDatos::cerrar();
    } catch (...) {
        // The database file is still the previous one.
        QFile::remove(nueva);
        if (habia)
            QFile::remove(previa);
        try {
            BaseDatos::database().deshacerTransaccion();
        } catch (...) {
        }
        throw;
    }

    // 3. The restored file opens, or the previous one goes back.
    try {
        carpetaADisco(carpeta);
        pasar(Etapa::Abriendo);
        try {
            BaseDatos::database();
        } catch (const ErrorPrograma &) {
            throw;
        } catch (const ErrorTulmera &) {
            throw ErrorPrograma(
                QStringLiteral("Archivo inválido o corrupto: la base de datos restaurada no se pudo abrir."));
        }
    } catch (...) {
        BaseDatos::cerrar();
        if (habia) {
            quitarDiarios(bd);
            reemplazar(previa, bd);
            carpetaADisco(carpeta);
        }
        try {
            BaseDatos::database();
        } catch (...) {
        }
        throw;
    }
    pasar(Etapa::QuitandoCopia);
    QFile::remove(previa);

    Restauracion r;
    const QVariant ahora = BaseDatos::database().consultarValor(QStringLiteral("SELECT cedula FROM docente WHERE id = ?"),
                                                                {docenteId});
    r.mismoDocente = !cedula.isEmpty() && !ahora.isNull() && ahora.toString() == cedula;
    return r;
}
