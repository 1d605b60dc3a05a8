#pragma once
// The drop shadow of the raised cards and buttons.

class QColor;
class QWidget;

namespace Tema {
// Gives `w` the soft drop shadow of a raised card or button.
void sombrear(QWidget *w, int difuminado, int desplazamientoY, const QColor &color);
} // namespace Tema
