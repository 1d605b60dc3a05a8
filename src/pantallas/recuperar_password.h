#pragma once
// A forgotten password: the teacher proves the account by cédula and
// registered e-mail, then sets a new password.

#include "servicios/base_datos.h"
#include "widgets/navegacion.h"

class BotonOcupado;
class CampoTexto;
class QVBoxLayout;

class PantallaRecuperarPassword : public Pantalla {
    Q_OBJECT
public:
    explicit PantallaRecuperarPassword(QWidget *padre = nullptr);

    bool cargando() const { return _cargando; }
    // The teacher found in the first step (empty while on it).
    const Fila &docenteEncontrado() const { return _docenteEncontrado; }

private:
    QWidget *_paso1();
    QWidget *_paso2();
    void _validarCedula();
    void _cambiarPassword();
    void _setCargando(bool cargando);

    QVBoxLayout *_contenidoTarjeta;
    QWidget *_pasoActual = nullptr;
    CampoTexto *_cedula = nullptr;
    CampoTexto *_email = nullptr;
    CampoTexto *_nueva = nullptr;
    CampoTexto *_confirmar = nullptr;
    BotonOcupado *_boton = nullptr;
    bool _cargando = false;
    Fila _docenteEncontrado;
};
