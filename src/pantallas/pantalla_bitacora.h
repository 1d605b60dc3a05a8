#pragma once
// The teacher's logbook of observations.

#include "widgets/navegacion.h"

#include <optional>

class PantallaBitacora : public Pantalla {
    Q_OBJECT
public:
    // `periodoId`: the period preselected for a new entry, when there is one.
    PantallaBitacora(qint64 docenteId, std::optional<qint64> periodoId);

    qint64 docenteId() const { return _docenteId; }
    std::optional<qint64> periodoId() const { return _periodoId; }

private:
    qint64 _docenteId;
    std::optional<qint64> _periodoId;
};
