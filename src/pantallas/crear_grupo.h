#pragma once
// Creating a group in five steps.

#include "widgets/navegacion.h"

class PantallaCrearGrupo : public Pantalla {
    Q_OBJECT
public:
    explicit PantallaCrearGrupo(qint64 docenteId, QWidget *padre = nullptr);

private:
    qint64 _docenteId;
};
