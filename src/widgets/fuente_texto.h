#pragma once
// The application's fonts, compiled into its resources (made at build time
// by cmake/fuentes.py): the text font, a copy of DejaVu Sans named "Tulmera
// Sans" without the emoji the colour emoji font draws (DejaVu Sans draws a
// few of them, ⚠ among them, as faint outlines, and a font that has a
// character always wins over the fallbacks), and the Material icon font
// named "Tulmera Iconos" (under its own name the system's other files of
// that family, the same font as WOFF2, could be chosen instead), and the
// report cards' font, a copy of DejaVu Sans Condensed named "Tulmera Sans
// Condensed" (regular and bold), so that a card prints the same on any
// machine. They are registered here, once, the first time any is asked for.

#include <QString>
#include <QStringList>

namespace FuenteTexto {
// The text font's family and the colour emoji family, in the order the
// application font lists them; the system's default family first when the
// text font cannot be registered.
QStringList familias();

// The icon font's family: "Tulmera Iconos", or "Material Icons" (the
// system's) when it cannot be registered.
QString familiaIconos();

// The report cards' family: "Tulmera Sans Condensed", or "DejaVu Sans
// Condensed" (the system's, if it has it) when it cannot be registered.
QString familiaBoletas();
} // namespace FuenteTexto
