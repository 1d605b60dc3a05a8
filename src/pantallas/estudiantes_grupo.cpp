#include "estudiantes_grupo.h"

#include <QLabel>
#include <QVBoxLayout>

PantallaEstudiantesGrupo::PantallaEstudiantesGrupo(qint64 grupoId, const QString &tituloGrupo,
                                                   const QString &centro, const QString &periodos, QWidget *padre)
    : Pantalla(QStringLiteral("Lista de estudiantes de grupo"), padre), _grupoId(grupoId)
{
    for (const QString &t : {tituloGrupo, centro, periodos})
        cuerpo()->addWidget(new QLabel(t));
    cuerpo()->addStretch();
}
