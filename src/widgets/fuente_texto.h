#pragma once
// The text font of the application. The sans-serif family draws a few
// emoji itself (⚠ among them) as faint outlines, and a font that has a
// character always wins over the fallbacks: so the application registers a
// copy of it without the symbols that the colour emoji font draws, and puts
// the emoji font right behind it. The copy is made once and kept in the
// cache folder; later starts only register it.

#include <QStringList>

namespace FuenteTexto {
// The family of the text font copy ("Tulmera Sans") and the colour emoji
// family, in the order the application font lists them; only the system's
// default family when the font files are missing.
QStringList familias();

// What registrar() did.
struct Copia {
    bool registrada = false; // at least one face of the copy is registered
    int hechas = 0;          // faces made anew (the others came from `cache`)
};
// Registers the copy of the DejaVu Sans faces of `carpetaTexto` without the
// symbols of the emoji font `rutaEmoji`. Each face is taken from `cache`
// when it holds it, whole, for these very sources (path, size, time of
// change); otherwise it is made and written there, replacing the copy of
// older sources. familias() calls it once with the system's fonts and the
// application's cache folder.
Copia registrar(const QString &carpetaTexto, const QString &rutaEmoji, const QString &cache);

// Registers the icon font `rutaIconos` under the family `familia`, from a
// copy renamed to it that is kept in `cache` (made and written there the
// first time, as the text font copy is). Under its own name the system's
// other files of that family (the same font compressed as WOFF2) stand
// beside it, and the font database may open one of those: a decompression
// of the whole font the first time an icon is drawn. False when the font
// cannot be read.
bool registrarIconos(const QString &rutaIconos, const QString &familia, const QString &cache);
} // namespace FuenteTexto
