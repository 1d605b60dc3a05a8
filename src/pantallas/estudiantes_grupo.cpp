#include "estudiantes_grupo.h"

#include <QVBoxLayout>

PantallaEstudiantesGrupo::PantallaEstudiantesGrupo(qint64 grupoId, const QString &tituloGrupo,
                                                   const QString &centro, const QString &periodos)
    : Pantalla(QStringLiteral("Lista de estudiantes de grupo")), _grupoId(grupoId), _tituloGrupo(tituloGrupo),
      _centro(centro), _periodos(periodos)
{
    cuerpo()->addStretch();
}
