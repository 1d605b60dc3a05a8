#pragma once
// The schools shared by every teacher.

#include "widgets/navegacion.h"

class PantallaCentros : public Pantalla {
    Q_OBJECT
public:
    explicit PantallaCentros(QWidget *padre = nullptr);
};
