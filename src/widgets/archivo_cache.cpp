/*
 * Builds cache file names from a SHA-1 of a recipe text and of each source file's path, size and
 * change time, and writes such files in one step through QSaveFile. After a successful write it
 * deletes the files beside it that match a pattern. The key and the write share no state: a caller
 * joins clave() into a path under carpeta() and passes that path to guardar().
 */
#include "archivo_cache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

QString ArchivoCache::carpeta() { return QStandardPaths::writableLocation(QStandardPaths::CacheLocation); }

QString ArchivoCache::clave(const QString &receta, const QStringList &fuentes)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(receta.toUtf8());
    for (const QString &ruta : fuentes) {
        const QFileInfo f(ruta);
        // A missing source hashes with time -1, so the key changes again once the file appears.
        const qint64 cambio = f.exists() ? f.lastModified().toMSecsSinceEpoch() : -1;
        h.addData((QLatin1Char('\n') + ruta + QLatin1Char(' ') + QString::number(f.size()) + QLatin1Char(' ')
                   + QString::number(cambio))
                      .toUtf8());
    }
    // Only the first 16 of the 40 hex digits (64 bits) are kept.
    return QString::fromLatin1(h.result().toHex().left(16));
}

bool ArchivoCache::guardar(const QString &ruta, const QByteArray &datos, const QString &anteriores)
{
    const QFileInfo destino(ruta);
    if (!QDir().mkpath(destino.absolutePath()))
        return false;
    QSaveFile f(ruta);
    // A failed open, short write or commit returns before anything is deleted, so the old file
    // stays.
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit())
        return false;
    QDir dir = destino.absoluteDir();
    // The new file matches the pattern too, so it is skipped by name.
    for (const QString &nombre : dir.entryList({anteriores}, QDir::Files))
        if (nombre != destino.fileName())
            dir.remove(nombre);
    return true;
}
