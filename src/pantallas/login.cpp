#include "login.h"

PantallaLogin::PantallaLogin(QWidget *padre) : Pantalla(QString(), padre, false) {}
