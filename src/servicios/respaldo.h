#pragma once
// The backup file: a 4-byte big-endian header length, the header (compact
// UTF-8 JSON: "app", "version_bd", "docente", "fecha", "registros") and the
// database image made by VACUUM INTO. Writing and reading the format, the
// export of the image and the restore of one, which replaces the database
// file only once the new image has been proven sound.

#include "base_datos.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <functional>

namespace respaldo {

inline constexpr const char *kApp = "rovavad_dirov_tulmera";
inline constexpr int kVersionBd = 14;

// The whole backup file for an image.
QByteArray armarArchivo(const QString &docente, const QByteArray &imagen, const QDateTime &fecha);

struct Contenido {
    QJsonObject cabecera;
    QByteArray imagen;
};
// Reads and checks a backup file; throws with the message of the first
// check that fails.
Contenido leerArchivo(const QByteArray &archivo);

// The folder backups are written to: Downloads, or Documents when there is
// none (created when missing).
QString carpetaDestino();
QString nombreArchivo(const QDate &fecha);

// --- worker thread only (run inside BaseDatos::trabajoSinTransaccion) ---

// A compacted copy of the open database (VACUUM INTO a temporary file next
// to the database, read whole and removed).
QByteArray exportarImagen(const std::function<void()> &antesDeLeer = {});

// Writes `contenido` as `ruta` through a temporary file and a rename, so an
// earlier file of that name survives a failed write.
void escribirArchivo(const QString &ruta, const QByteArray &contenido);

struct Restauracion {
    bool mismoDocente = false; // the restored database holds the same teacher (id and cédula)
};
// Replaces the database with `imagen`. The image must be exactly `registros`
// bytes, pass an integrity check on a connection of its own and hold the
// system's tables; only then is the current connection closed and the file
// swapped by a rename, keeping the previous file until the new one has
// opened. Any failure puts the previous file back and reopens it.
Restauracion restaurar(const QByteArray &imagen, qint64 registros, qint64 docenteId);

} // namespace respaldo
