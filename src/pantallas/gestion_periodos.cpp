#include "gestion_periodos.h"

#include <QVBoxLayout>

PantallaGestionPeriodos::PantallaGestionPeriodos(QWidget *padre)
    : Pantalla(QStringLiteral("Gestión de períodos lectivos"), padre)
{
    cuerpo()->addStretch();
}
