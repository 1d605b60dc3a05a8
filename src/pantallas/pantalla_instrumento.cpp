#include "pantalla_instrumento.h"
#include "widgets/aviso_sin_periodo.h"

#include <QVBoxLayout>

PantallaInstrumento::PantallaInstrumento(qint64 grupoId, qint64 rubroId, double valorRubro,
                                         const QString &nombreRubro, const QString &tituloGrupo,
                                         std::optional<qint64> periodoId, const QString &periodoNombre,
                                         const QString &avisoSinPeriodo)
    : Pantalla(nombreRubro), _grupoId(grupoId), _rubroId(rubroId), _valorRubro(valorRubro), _nombreRubro(nombreRubro),
      _tituloGrupo(tituloGrupo), _periodoId(periodoId), _periodoNombre(periodoNombre)
{
    setSubtitulo(tituloGrupo);
    if (!periodoId)
        cuerpo()->addWidget(crearAvisoSinPeriodo(this, avisoSinPeriodo, QStringLiteral("Volver al Dashboard")));
    else
        cuerpo()->addStretch();
}
