#pragma once
// The graded portfolio deliveries of one grading part of a group: the
// project screen's pattern with deliveries in place of phases. It is only
// opened with an active period.

#include "pantalla_por_fases.h"

class PantallaPortafolio : public PantallaPorFases {
    Q_OBJECT
public:
    PantallaPortafolio(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
                       const QString &tituloGrupo, qint64 periodoId, const QString &periodoNombre);

protected:
    Escritura<void> _escribirItem(std::optional<qint64> id, const QString &nombre, double porcentaje, double puntos,
                                  const QString &fecha) override;
};
