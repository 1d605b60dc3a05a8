#include "cotidiano.h"

#include <QVBoxLayout>

PantallaCotidiano::PantallaCotidiano(qint64 grupoId, const QString &tituloGrupo, qint64 periodoId,
                                     const QString &periodoNombre, std::optional<qint64> rubroId)
    : Pantalla(QStringLiteral("Cotidiano")), _grupoId(grupoId), _tituloGrupo(tituloGrupo), _periodoId(periodoId),
      _periodoNombre(periodoNombre), _rubroId(rubroId)
{
    cuerpo()->addStretch();
}
