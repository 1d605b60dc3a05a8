#include "gestion_periodos.h"

#include <QVBoxLayout>

PantallaGestionPeriodos::PantallaGestionPeriodos() : Pantalla(QStringLiteral("Gestión de períodos lectivos"))
{
    cuerpo()->addStretch();
}
