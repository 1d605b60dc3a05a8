#include "pantalla_tareas.h"

PantallaTareas::PantallaTareas(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
                              const QString &tituloGrupo, std::optional<qint64> periodoId, const QString &periodoNombre)
    : PantallaInstrumento(grupoId, rubroId, valorRubro, nombreRubro, tituloGrupo, periodoId, periodoNombre,
                          QStringLiteral("Seleccioná un período activo en el Dashboard antes de ingresar tareas."))
{
}
