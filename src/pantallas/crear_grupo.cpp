#include "crear_grupo.h"

#include <QVBoxLayout>

PantallaCrearGrupo::PantallaCrearGrupo(qint64 docenteId, QWidget *padre)
    : Pantalla(QStringLiteral("Crear Nuevo Grupo"), padre), _docenteId(docenteId)
{
    cuerpo()->addStretch();
}
