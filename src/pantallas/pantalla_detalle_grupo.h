#pragma once
// The statistics of one group in the active period.

#include "servicios/base_datos.h"
#include "widgets/navegacion.h"

#include <optional>

class PantallaDetalleGrupo : public Pantalla {
    Q_OBJECT
public:
    // `grupo` is the whole group record of the teacher's group list.
    PantallaDetalleGrupo(const Fila &grupo, std::optional<qint64> periodoId, const QString &periodoNombre);

    const Fila &grupo() const { return _grupo; }
    std::optional<qint64> periodoId() const { return _periodoId; }
    QString periodoNombre() const { return _periodoNombre; }

private:
    Fila _grupo;
    std::optional<qint64> _periodoId;
    QString _periodoNombre;
};
