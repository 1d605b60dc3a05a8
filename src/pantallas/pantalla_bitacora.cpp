#include "pantalla_bitacora.h"

#include <QVBoxLayout>

PantallaBitacora::PantallaBitacora(qint64 docenteId, std::optional<qint64> periodoId)
    : Pantalla(QStringLiteral("Bitácora")), _docenteId(docenteId), _periodoId(periodoId)
{
    setSubtitulo(QStringLiteral("Diario de observaciones"));
    cuerpo()->addStretch();
}
