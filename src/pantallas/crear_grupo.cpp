#include "crear_grupo.h"

#include <QVBoxLayout>

PantallaCrearGrupo::PantallaCrearGrupo(qint64 docenteId)
    : Pantalla(QStringLiteral("Crear Nuevo Grupo")), _docenteId(docenteId)
{
    cuerpo()->addStretch();
}
