#pragma once
// The school years and their periods.

#include "widgets/navegacion.h"

class PantallaGestionPeriodos : public Pantalla {
    Q_OBJECT
public:
    explicit PantallaGestionPeriodos(QWidget *padre = nullptr);
};
