#pragma once
// The text font of the application. The sans-serif family draws a few
// emoji itself (⚠ among them) as faint outlines, and a font that has a
// character always wins over the fallbacks: so the application registers a
// copy of it without the symbols that the colour emoji font draws, and puts
// the emoji font right behind it.

#include <QStringList>

namespace FuenteTexto {
// The family of the text font copy ("Tulmera Sans") and the colour emoji
// family, in the order the application font lists them; only the system's
// default family when the font files are missing.
QStringList familias();
} // namespace FuenteTexto
