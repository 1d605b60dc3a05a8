#include "centros.h"

#include <QVBoxLayout>

PantallaCentros::PantallaCentros() : Pantalla(QStringLiteral("Centros Educativos")) { cuerpo()->addStretch(); }
