#include "respaldo.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QtEndian>
#include <sqlite3.h>

namespace {

QString textoJson(const QString &s)
{
    // A JSON string literal, UTF-8 letters written as themselves.
    QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

void quitarArchivo(const QString &ruta)
{
    if (QFile::exists(ruta) && !QFile::remove(ruta))
        throw ErrorPrograma(QStringLiteral("No se pudo eliminar %1.").arg(ruta));
}

// Journal files a closed connection may leave beside its database.
void quitarDiarios(const QString &ruta)
{
    for (const char *sufijo : {"-journal", "-wal", "-shm"})
        QFile::remove(ruta + QLatin1String(sufijo));
}

void renombrar(const QString &de, const QString &a)
{
    if (!QFile::rename(de, a))
        throw ErrorPrograma(QStringLiteral("No se pudo reemplazar el archivo %1.").arg(a));
}

// The tables every database of this system holds, whatever its age.
const char *const kTablasEsenciales[] = {"docente", "periodo_lectivo", "periodo", "grupo", "estudiante",
                                         "grupo_estudiante", "rubrica", "rubro", "evaluacion"};

// Opens `ruta` on a connection of its own and checks it is a sound database
// of this system.
void verificarImagen(const QString &ruta)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw ErrorPrograma(QStringLiteral("Archivo inválido o corrupto."));
    }
    Conexion c(db);
    QString resultado;
    try {
        resultado = c.consultarValor(QStringLiteral("PRAGMA integrity_check")).toString();
    } catch (const ErrorTulmera &) {
        throw ErrorPrograma(QStringLiteral("Archivo inválido o corrupto: la base de datos no es válida."));
    }
    if (resultado != QLatin1String("ok"))
        throw ErrorPrograma(QStringLiteral("Archivo inválido o corrupto: la base de datos está dañada."));
    for (const char *tabla : kTablasEsenciales) {
        const QVariant existe = c.consultarValor(
            QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {QLatin1String(tabla)});
        if (existe.isNull())
            throw ErrorPrograma(
                QStringLiteral("Archivo inválido o corrupto: no contiene los datos de Rovavad Dirov TULMERA."));
    }
}

} // namespace

QByteArray respaldo::armarArchivo(const QString &docente, const QByteArray &imagen, const QDateTime &fecha)
{
    const QString cabecera = QStringLiteral("{\"app\":%1,\"version_bd\":%2,\"docente\":%3,\"fecha\":%4,\"registros\":%5}")
                                 .arg(textoJson(QLatin1String(kApp)))
                                 .arg(kVersionBd)
                                 .arg(textoJson(docente), textoJson(fecha.toString(Qt::ISODateWithMs)))
                                 .arg(imagen.size());
    const QByteArray json = cabecera.toUtf8();
    QByteArray archivo(4, '\0');
    qToBigEndian<quint32>(quint32(json.size()), archivo.data());
    archivo += json;
    archivo += imagen;
    return archivo;
}

respaldo::Contenido respaldo::leerArchivo(const QByteArray &archivo)
{
    if (archivo.size() < 4)
        throw ErrorPrograma(QStringLiteral("Archivo inválido o corrupto."));
    const qint32 n = qFromBigEndian<qint32>(archivo.constData());
    if (n < 0)
        throw ErrorPrograma(QStringLiteral("Archivo corrupto: longitud de metadatos inválida."));
    if (archivo.size() < qint64(n) + 4)
        throw ErrorPrograma(QStringLiteral("Archivo corrupto: metadatos incompletos."));
    const QByteArray bytes = archivo.mid(4, n);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8(bytes);
    if (utf8.hasError())
        throw ErrorPrograma(QStringLiteral("Metadatos con texto UTF-8 inválido."));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw ErrorPrograma(QStringLiteral("Metadatos ilegibles: %1 (posición %2).")
                                .arg(error.errorString())
                                .arg(error.offset));
    if (!doc.isObject())
        throw ErrorPrograma(QStringLiteral("Metadatos inválidos: se esperaba un objeto JSON."));
    Contenido c;
    c.cabecera = doc.object();
    if (c.cabecera.value(QStringLiteral("app")) != QJsonValue(QLatin1String(kApp)))
        throw ErrorPrograma(QStringLiteral("Este archivo no es un backup de Rovavad Dirov TULMERA."));
    c.imagen = archivo.mid(4 + n);
    if (c.imagen.isEmpty())
        throw ErrorPrograma(QStringLiteral("Archivo corrupto: base de datos vacía."));
    return c;
}

QString respaldo::carpetaDestino()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QDir().mkpath(dir))
        throw ErrorPrograma(QStringLiteral("No hay una carpeta de Descargas ni de Documentos donde guardar."));
    return dir;
}

QString respaldo::nombreArchivo(const QDate &fecha)
{
    return QStringLiteral("backup_tulmera_%1.tulmera").arg(fecha.toString(QStringLiteral("yyyy-MM-dd")));
}

QByteArray respaldo::exportarImagen(const std::function<void()> &antesDeLeer)
{
    Conexion &c = BaseDatos::database();
    const QString temporal = BaseDatos::rutaArchivo() + QStringLiteral(".export_tmp");
    // A copy left by an interrupted export would make VACUUM INTO refuse.
    quitarArchivo(temporal);
    c.ejecutar(QStringLiteral("VACUUM INTO ?"), {temporal});
    if (antesDeLeer)
        antesDeLeer();
    QFile f(temporal);
    if (!f.exists())
        throw ErrorPrograma(QStringLiteral("No se pudo crear la copia de exportación."));
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorPrograma(QStringLiteral("No se pudo leer la copia de exportación: %1").arg(f.errorString()));
    const QByteArray imagen = f.readAll();
    f.close();
    f.remove();
    return imagen;
}

void respaldo::escribirArchivo(const QString &ruta, const QByteArray &contenido)
{
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(contenido) != contenido.size() || !f.commit())
        throw ErrorPrograma(QStringLiteral("No se pudo escribir %1: %2").arg(ruta, f.errorString()));
}

respaldo::Restauracion respaldo::restaurar(const QByteArray &imagen, qint64 registros, qint64 docenteId)
{
    if (registros != imagen.size())
        throw ErrorPrograma(QStringLiteral("Archivo corrupto: la base de datos está incompleta."));

    const QString ruta = BaseDatos::rutaArchivo();
    const QString nueva = ruta + QStringLiteral(".import_tmp");
    const QString previa = ruta + QStringLiteral(".pre_import");

    // 1. The new image, alone, beside the database.
    {
        quitarArchivo(nueva);
        QFile f(nueva);
        if (!f.open(QIODevice::WriteOnly) || f.write(imagen) != imagen.size()) {
            f.close();
            QFile::remove(nueva);
            throw ErrorPrograma(QStringLiteral("No se pudo escribir la base de datos restaurada: %1").arg(f.errorString()));
        }
        f.close();
    }
    try {
        verificarImagen(nueva);
    } catch (...) {
        QFile::remove(nueva);
        throw;
    }

    // 2. Who is logged in, to tell afterwards whether the teacher is still there.
    const QString cedula =
        BaseDatos::database().consultarValor(QStringLiteral("SELECT cedula FROM docente WHERE id = ?"), {docenteId}).toString();

    // 3. Close, swap by renames, reopen. This is one job on the database
    //    worker, so no other request reaches the file in between.
    BaseDatos::cerrar();
    quitarDiarios(ruta);
    QFile::remove(previa);
    const bool habiaPrevia = QFile::exists(ruta);
    try {
        if (habiaPrevia)
            renombrar(ruta, previa);
        renombrar(nueva, ruta);
        BaseDatos::database();
    } catch (...) {
        BaseDatos::cerrar();
        QFile::remove(nueva);
        if (habiaPrevia) {
            QFile::remove(ruta);
            quitarDiarios(ruta);
            if (QFile::rename(previa, ruta)) {
                try {
                    BaseDatos::database();
                } catch (...) {
                }
            }
        }
        throw;
    }
    QFile::remove(previa);

    Restauracion r;
    const QVariant ahora =
        BaseDatos::database().consultarValor(QStringLiteral("SELECT cedula FROM docente WHERE id = ?"), {docenteId});
    r.mismoDocente = !cedula.isEmpty() && !ahora.isNull() && ahora.toString() == cedula;
    return r;
}
