#include "pantalla_portafolio_evidencias.h"

#include <QVBoxLayout>

PantallaPortafolioEvidencias::PantallaPortafolioEvidencias(qint64 grupoId, qint64 periodoId,
                                                           const QString &periodoNombre, const QString &tituloGrupo)
    : Pantalla(QStringLiteral("Portafolio de Evidencias")), _grupoId(grupoId), _periodoId(periodoId),
      _periodoNombre(periodoNombre), _tituloGrupo(tituloGrupo)
{
    setSubtitulo(tituloGrupo);
    cuerpo()->addStretch();
}
