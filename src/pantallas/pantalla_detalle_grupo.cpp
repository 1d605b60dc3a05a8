#include "pantalla_detalle_grupo.h"
#include "widgets/aviso_sin_periodo.h"

#include <QVBoxLayout>

PantallaDetalleGrupo::PantallaDetalleGrupo(const Fila &grupo, std::optional<qint64> periodoId,
                                           const QString &periodoNombre)
    : Pantalla(grupo.value(QStringLiteral("materia")).toString() + QStringLiteral(" — ")
               + grupo.value(QStringLiteral("seccion")).toString()),
      _grupo(grupo), _periodoId(periodoId), _periodoNombre(periodoNombre)
{
    setSubtitulo(periodoNombre.isEmpty() ? QStringLiteral("Sin período") : periodoNombre);
    if (!periodoId)
        cuerpo()->addWidget(crearAvisoSinPeriodo(
            this, QStringLiteral("Seleccioná un período activo en el Dashboard."), QStringLiteral("Volver")));
    else
        cuerpo()->addStretch();
}
