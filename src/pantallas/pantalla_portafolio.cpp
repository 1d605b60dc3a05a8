#include "pantalla_portafolio.h"

#include <QVBoxLayout>

PantallaPortafolio::PantallaPortafolio(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
                                       const QString &tituloGrupo, qint64 periodoId, const QString &periodoNombre)
    : Pantalla(nombreRubro), _grupoId(grupoId), _rubroId(rubroId), _valorRubro(valorRubro), _nombreRubro(nombreRubro),
      _tituloGrupo(tituloGrupo), _periodoId(periodoId), _periodoNombre(periodoNombre)
{
    setSubtitulo(tituloGrupo);
    cuerpo()->addStretch();
}
