#pragma once
// The editor of grading schemes and their weighted parts.

#include "widgets/navegacion.h"

class PantallaGestionComponentes : public Pantalla {
    Q_OBJECT
public:
    PantallaGestionComponentes();
};
