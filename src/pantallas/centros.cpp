#include "centros.h"

#include <QVBoxLayout>

PantallaCentros::PantallaCentros(QWidget *padre) : Pantalla(QStringLiteral("Centros Educativos"), padre)
{
    cuerpo()->addStretch();
}
