#pragma once
// Creating a group in five steps.

#include "widgets/navegacion.h"

class PantallaCrearGrupo : public Pantalla {
    Q_OBJECT
public:
    explicit PantallaCrearGrupo(qint64 docenteId);
    qint64 docenteId() const { return _docenteId; }

private:
    qint64 _docenteId;
};
