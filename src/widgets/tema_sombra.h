#pragma once
// The drop shadow of the raised cards and buttons.

#include <QtGlobal>
#include <functional>

class QColor;
class QImage;
class QPainter;
class QRect;
class QSize;
class QWidget;

namespace Tema {
// Gives `w` the soft drop shadow of a raised card or button.
void sombrear(QWidget *w, int difuminado, int desplazamientoY, const QColor &color);

// The same shadow for a view that paints its cards: the area it covers
// around a card's rect `r`, its picture made from what `w` paints itself
// (its background and border) at the device scale `escala`, and its drawing
// over `area` (areaSombra() of the card's rect where it is painted).
QRect areaSombra(const QRect &r, int difuminado, int desplazamientoY);
QImage imagenSombra(QWidget *w, int difuminado, int desplazamientoY, const QColor &color, qreal escala);
// The same picture of a card `tamano` big that `pintar` paints (its
// background and border) from the painter's origin.
QImage imagenSombra(const QSize &tamano, const std::function<void(QPainter *)> &pintar, int difuminado,
                    int desplazamientoY, const QColor &color, qreal escala);
void pintarSombra(QPainter *p, const QRect &area, const QImage &sombra);
} // namespace Tema
