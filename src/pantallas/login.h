#pragma once
#include "widgets/navegacion.h"

// The home screen (route "/").
class PantallaLogin : public Pantalla {
    Q_OBJECT
public:
    explicit PantallaLogin(QWidget *padre = nullptr);
};
