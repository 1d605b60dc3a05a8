#pragma once
// Files that start-up makes once and then finds in the cache folder (the
// drop-down arrow, the text font copy). Each one is named after a key of
// what it is made from, so a changed source gives another name: a file that
// is there under its name is current and is never written again.

#include <QString>
#include <QStringList>

class QByteArray;

namespace ArchivoCache {
// The application's cache folder.
QString carpeta();

// A short key of `receta` (what the file is made of: a version, colours,
// sizes) and of each of `fuentes` (files): their path, size and time of
// change.
QString clave(const QString &receta, const QStringList &fuentes = {});

// Writes `datos` to `ruta` in one step (a reader finds the old file or the
// new one, whole), making its folder, and then removes the other files of
// that folder that match `anteriores` ("flecha_desplegable*.png"): what
// older sources made. False when it cannot be written.
bool guardar(const QString &ruta, const QByteArray &datos, const QString &anteriores);
} // namespace ArchivoCache
