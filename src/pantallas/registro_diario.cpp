#include "registro_diario.h"

#include <QVBoxLayout>

PantallaRegistroDiario::PantallaRegistroDiario(qint64 grupoId, qint64 docenteId, const QString &tituloGrupo,
                                               const QString &centro, const QString &periodos)
    : Pantalla(QStringLiteral("Registro diario")), _grupoId(grupoId), _docenteId(docenteId),
      _tituloGrupo(tituloGrupo), _centro(centro), _periodos(periodos)
{
    cuerpo()->addStretch();
}
