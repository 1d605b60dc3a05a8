/*
 * Declares a PantallaPorFases screen that only overrides how a phase is written, built from a
 * group, part and period.
 */
#pragma once
// The project phases of one grading part of a group.

#include "pantalla_por_fases.h"

class PantallaProyecto : public PantallaPorFases {
    Q_OBJECT
public:
    PantallaProyecto(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
                     const QString &tituloGrupo, std::optional<qint64> periodoId, const QString &periodoNombre);

protected:
    Escritura<void> _escribirItem(std::optional<qint64> id, const QString &nombre, double porcentaje, double puntos,
                                  const QString &fecha) override;
};
