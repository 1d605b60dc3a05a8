#pragma once
// The homework of one grading part of a group.

#include "pantalla_instrumento.h"

class PantallaTareas : public PantallaInstrumento {
    Q_OBJECT
public:
    PantallaTareas(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
          const QString &tituloGrupo, std::optional<qint64> periodoId, const QString &periodoNombre);
};
