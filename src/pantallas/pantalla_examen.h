#pragma once
// The exams of one grading part of a group.

#include "pantalla_instrumento.h"

class PantallaExamen : public PantallaInstrumento {
    Q_OBJECT
public:
    PantallaExamen(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
          const QString &tituloGrupo, std::optional<qint64> periodoId, const QString &periodoNombre);
};
