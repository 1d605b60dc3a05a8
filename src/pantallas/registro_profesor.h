/*
 * Declares the registration screen; besides construction, its only public state is whether a
 * registration request is in flight.
 */
#pragma once
// A new teacher account, opened from the login.

#include "widgets/navegacion.h"

class BotonOcupado;
class CampoTexto;

class PantallaRegistroProfesor : public Pantalla {
    Q_OBJECT
public:
    explicit PantallaRegistroProfesor(QWidget *padre = nullptr);

    // True from sending the request until either callback clears it.
    bool cargando() const { return _cargando; }

private:
    void _registrar();
    void _setCargando(bool cargando);

    CampoTexto *_cedula;
    CampoTexto *_nombre;
    CampoTexto *_apellido1;
    CampoTexto *_apellido2;
    CampoTexto *_email;
    CampoTexto *_telefono;
    CampoTexto *_password;
    CampoTexto *_confirmar;
    BotonOcupado *_boton;
    bool _cargando = false;
};
