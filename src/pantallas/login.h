#pragma once
// The home screen (route "/"): a teacher logs in with cédula and password.

#include "widgets/navegacion.h"

class BotonOcupado;
class CampoTexto;
class QFrame;
class QKeyEvent;
class QPushButton;

class PantallaLogin : public Pantalla {
    Q_OBJECT
public:
    explicit PantallaLogin(QWidget *padre = nullptr);

    bool cargando() const { return _cargando; }

signals:
    // Right before the main screen takes this screen's place.
    void sesionIniciada(qint64 docenteId, const QString &nombreDocente, const QString &email);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    bool _onKeyEvent(QKeyEvent *e);
    void _iniciarSesion();
    void _setCargando(bool cargando);

    QFrame *_tarjeta;
    CampoTexto *_cedula;
    CampoTexto *_password;
    BotonOcupado *_boton;
    QPushButton *_registro;
    QPushButton *_recuperar;
    bool _cargando = false;
};
