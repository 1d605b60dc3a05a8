#pragma once
// The body a screen shows in place of what it could not load (never an
// empty list): an icon, "No se pudieron cargar los datos", the failure as
// plain text, and a "Reintentar" button that loads again.

#include <QString>

#include <functional>

class QWidget;

// `reintentar` runs when the button is pressed; the failure's label is named
// "errorCarga" and the button "botonReintentar".
QWidget *crearAvisoFalloCarga(const QString &texto, std::function<void()> reintentar);
