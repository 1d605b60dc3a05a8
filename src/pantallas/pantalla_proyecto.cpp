#include "pantalla_proyecto.h"

PantallaProyecto::PantallaProyecto(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
                                  const QString &tituloGrupo, std::optional<qint64> periodoId, const QString &periodoNombre)
    : PantallaInstrumento(grupoId, rubroId, valorRubro, nombreRubro, tituloGrupo, periodoId, periodoNombre,
                          QStringLiteral("Seleccioná un período activo en el Dashboard antes de gestionar el proyecto."))
{
}
