#include "pantalla_tareas.h"
#include "widgets/aviso_sin_periodo.h"

#include <QVBoxLayout>

PantallaTareas::PantallaTareas(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
                              const QString &tituloGrupo, std::optional<qint64> periodoId, const QString &periodoNombre)
    : Pantalla(nombreRubro), _grupoId(grupoId), _rubroId(rubroId), _valorRubro(valorRubro), _nombreRubro(nombreRubro),
      _tituloGrupo(tituloGrupo), _periodoId(periodoId), _periodoNombre(periodoNombre)
{
    setSubtitulo(tituloGrupo);
    if (!periodoId)
        cuerpo()->addWidget(crearAvisoSinPeriodo(
            this, QStringLiteral("Seleccioná un período activo en el Dashboard antes de ingresar tareas."),
            QStringLiteral("Volver al Dashboard")));
    else
        cuerpo()->addStretch();
}
