#pragma once
// Screens at other scales in one process, for the drawing tests and the
// screenshots: on the offscreen platform the program is given screens at the
// device pixel ratios asked (a laptop at 100 %, 125 % or 150 %). A window
// moved onto one draws and takes its clicks as at that scale.

#include <QList>

class QWidget;

namespace Prueba {

// Before the application is made, and only when it will run on the
// offscreen platform: side by side, a screen of 1920 × 1080 pixels at each
// of `escalas`, the first one the primary.
void prepararPantallas(const QList<qreal> &escalas);
// Moves the window `w` onto the screen at `escala` and waits until it draws at that scale; false when there is no such screen.
bool llevarAEscala(QWidget *w, qreal escala);

} // namespace Prueba
