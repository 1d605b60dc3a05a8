#pragma once
// How an icon of the icon font is drawn: the glyph of its ligature name,
// centred, `lado` pixels high, in `color`. One place for it, shared by
// Tema::icono() and the build-time program that draws the drop-down arrow
// the style sheet shows, so the two cannot drift apart.

#include <QImage>

class QColor;
class QString;

namespace PinturaIcono {
// A transparent square of `lado` pixels with the icon `nombre` of the
// family `familia` drawn on it.
QImage pintar(const QString &familia, const QString &nombre, const QColor &color, int lado);
} // namespace PinturaIcono
