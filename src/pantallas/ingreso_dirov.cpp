#include "ingreso_dirov.h"

#include <QVBoxLayout>

PantallaIngresoDirov::PantallaIngresoDirov(qint64 grupoId, const QString &tituloGrupo, const QString &periodos,
                                           std::optional<qint64> rubricaId, const Fila &periodoActivo,
                                           qint64 docenteId, std::optional<qint64> periodoLectivoId,
                                           double notaMinima)
    : Pantalla(QStringLiteral("Calificaciones")), _grupoId(grupoId), _tituloGrupo(tituloGrupo), _periodos(periodos),
      _rubricaId(rubricaId), _periodoActivo(periodoActivo), _docenteId(docenteId),
      _periodoLectivoId(periodoLectivoId), _notaMinima(notaMinima)
{
    cuerpo()->addStretch();
}
