#pragma once
// The body a page shows when it needs an active period and has none: an
// icon, "Sin período activo", what to do, and an outlined button that
// closes the page.

#include <QString>

class Pantalla;
class QWidget;

QWidget *crearAvisoSinPeriodo(Pantalla *pagina, const QString &texto, const QString &textoBoton);
