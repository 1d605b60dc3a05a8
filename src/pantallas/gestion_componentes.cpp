#include "gestion_componentes.h"

#include <QVBoxLayout>

PantallaGestionComponentes::PantallaGestionComponentes() : Pantalla(QStringLiteral("Gestión de componentes"))
{
    cuerpo()->addStretch();
}
