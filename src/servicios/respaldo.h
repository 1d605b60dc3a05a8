#pragma once
// The backup file: a 4-byte big-endian header length, the header (compact
// UTF-8 JSON: "app", "version_bd", "docente", "fecha", "registros") and the
// database image made by VACUUM INTO. Writing and reading the format, the
// export of the image and the restore of one, which replaces the database
// file only once the new image has been proven sound. Images are streamed
// between files in chunks, never held whole in memory.

#include "base_datos.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

class QIODevice;

namespace Respaldo {

inline constexpr const char *kApp = "rovavad_dirov_tulmera";
inline constexpr int kVersionBd = 14;

// The start of a backup file: the 4-byte length and the header, whose values
// are each encoded on their own, so no text can change its shape.
QByteArray cabecera(const QString &docente, qint64 registros, const QDateTime &fecha);

// A checked backup file: its header and where its image lies in it.
struct Contenido {
    QJsonObject cabecera;
    qint64 inicioImagen = 0;
    qint64 largoImagen = 0;
    // "registros" when the header gives it as a number.
    std::optional<qint64> registros() const;
};
// Reads the header of a backup file and checks it, in the order of the
// format; throws with the message of the first check that fails. Reads only
// the header: the image stays in the file.
Contenido leerArchivo(QIODevice &archivo);
Contenido leerArchivo(const QString &ruta);

// The folder backups and the final-grades workbook are written to:
// Downloads when that folder exists, Documents (created when missing) when
// it does not.
QString carpetaDestino();
// That folder as the teacher knows it: "Descargas" or "Documentos".
QString nombreCarpetaDestino();
QString nombreArchivo(const QDate &fecha);

// --- worker thread only (run inside BaseDatos::trabajoSinTransaccion) ---

// A compacted copy of the open database: VACUUM INTO the temporary export
// file next to the database (a copy left by an interrupted export is removed
// first, and one the copy could not finish, a full disk, goes with its
// failure). Answers its path; the caller removes it.
QString copiarImagen();

// Writes the backup file `ruta` through a temporary file and a rename, so an
// earlier file of that name survives a failed write: `inicio` (the header),
// then the file `imagen` copied in chunks; flushed to disk. A failed write
// says the system's reason, also when the disk fills up half-way.
void escribirArchivo(const QString &ruta, const QByteArray &inicio, const QString &imagen);
// Writes `contenido` as `ruta` the same way (the final-grades workbook).
void escribirArchivo(const QString &ruta, const QByteArray &contenido);

// The points a restore passes, in order (for its progress, and for tests that
// stop it at each one).
enum class Etapa {
    CopiandoImagen,    // the image goes from the backup file to a file of its own
    VerificandoImagen, // integrity, upgrade and schema check of that file
    CerrandoConexion,  // the current connection is closed
    GuardandoCopia,    // the previous file is copied beside it
    Reemplazando,      // both are on disk; one rename puts the image in place
    Abriendo,          // the restored file is opened
    QuitandoCopia,     // it opened: the copy of the previous file is removed
};

struct Restauracion {
    bool mismoDocente = false; // the restored database holds the same teacher (id and cédula)
};
// Replaces the database with the image of the checked backup file `ruta`.
// The image must be "registros" bytes when the header gives them and, copied
// to a file of its own and upgraded as an open does, pass an integrity check
// and hold every table of the schema with every column. Only then is the
// current connection closed, the previous file copied beside it, both flushed
// to disk, and the image put in place by one rename. The database file is
// there at every moment; any failure puts the previous file back and reopens it.
Restauracion restaurar(const QString &ruta, const Contenido &contenido, qint64 docenteId,
                       const std::function<void(Etapa)> &alPasar = {});

} // namespace Respaldo
