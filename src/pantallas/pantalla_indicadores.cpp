#include "pantalla_indicadores.h"

#include <QVBoxLayout>

PantallaIndicadores::PantallaIndicadores(qint64 grupoId, const QString &tituloGrupo, qint64 periodoId,
                                         std::optional<qint64> rubroId)
    : Pantalla(QStringLiteral("Gestión de indicadores")), _grupoId(grupoId), _tituloGrupo(tituloGrupo),
      _periodoId(periodoId), _rubroId(rubroId)
{
    setSubtitulo(tituloGrupo);
    cuerpo()->addStretch();
}
