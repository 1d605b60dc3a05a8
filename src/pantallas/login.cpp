/*
 * Builds the login card: cédula and password fields that require text, a button that can show a
 * busy state, and links that push the registration and password-recovery screens. _iniciarSesion
 * validates both fields, sets the busy state and calls Api::iniciarSesion asynchronously. On
 * success it emits sesionIniciada and replaces this screen with the dashboard; on failure it shows
 * an error. _cargando blocks a second attempt while one is pending, whether it comes from the
 * button or from Enter through the event filter.
 */
#include "login.h"
#include "dashboard.h"
#include "recuperar_password.h"
#include "registro_profesor.h"
#include "servicios/api.h"
#include "servicios/nombres.h"
#include "widgets/asincrono.h"
#include "widgets/campo_texto.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/pulsacion.h"
#include "widgets/tema.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString requerido(const QString &texto, const QString &mensaje)
{
    // An empty return means the field is valid; text of only spaces counts as empty, so "  " gives
    // the message.
    return texto.trimmed().isEmpty() ? mensaje : QString();
}

QFrame *lineaDivisoria()
{
    auto *l = new QFrame();
    l->setFixedHeight(1);
    Tema::estiloPropio(l, QStringLiteral("background: %1; border: none;").arg(Tema::css(Tema::kBorde)));
    return l;
}
} // namespace

PantallaLogin::PantallaLogin(QWidget *padre)
    : Pantalla(QString(), padre, false), _cedula(new CampoTexto(QStringLiteral("Cédula"), QStringLiteral("badge"))),
      _password(new CampoTexto(QStringLiteral("Contraseña"), QStringLiteral("lock"))),
      _boton(new BotonOcupado(QStringLiteral("Iniciar sesión"))),
      _registro(new QPushButton(QStringLiteral("¿No tiene cuenta? Regístrese aquí"))),
      _recuperar(new QPushButton(QStringLiteral("¿Olvidó su contraseña?")))
{
    _tarjeta = Tema::tarjetaCentrada(cuerpo(), 450, Tema::kPrimarioClaro);
    // The cast relies on tarjetaCentrada giving the card a QVBoxLayout.
    auto *l = static_cast<QVBoxLayout *>(_tarjeta->layout());

    Tema::encabezadoTarjeta(l, QStringLiteral("school"), Tema::kPrimario,
                            QStringLiteral("Registro de calificaciones TULMERA"), QStringLiteral("Inicio de sesión"));

    _cedula->setObjectName(QStringLiteral("cedula"));
    _cedula->setPista(QStringLiteral("102340567"));
    _cedula->setValidador([](const QString &t) { return requerido(t, QStringLiteral("Ingrese su cédula")); });
    l->addWidget(_cedula);

    _password->setObjectName(QStringLiteral("password"));
    _password->setPista(QStringLiteral("Ingrese su contraseña"));
    _password->setContrasena();
    _password->setValidador([](const QString &t) { return requerido(t, QStringLiteral("Ingrese su contraseña")); });
    l->addWidget(_password);
    l->addSpacing(6);

    _boton->setObjectName(QStringLiteral("botonIniciar"));
    Tema::estilizarBotonGrande(_boton);
    connect(_boton, &QPushButton::clicked, this, &PantallaLogin::_iniciarSesion);
    l->addWidget(_boton);

    auto *division = new QHBoxLayout();
    division->setSpacing(12);
    auto *o = new QLabel(QStringLiteral("o"));
    Tema::estiloPropio(o, QStringLiteral("color: %1; font-size: 14px;").arg(Tema::css(Tema::kTextoSecundario)));
    division->addWidget(lineaDivisoria(), 1);
    division->addWidget(o);
    division->addWidget(lineaDivisoria(), 1);
    l->addSpacing(4);
    l->addLayout(division);

    for (QPushButton *enlace : {_registro, _recuperar}) {
        Tema::estilizarEnlace(enlace);
        l->addWidget(enlace, 0, Qt::AlignHCenter);
    }
    _registro->setObjectName(QStringLiteral("enlaceRegistro"));
    _recuperar->setObjectName(QStringLiteral("enlaceRecuperar"));
    // Back from either screen the cédula field has the focus at once, so
    // that what the teacher types next lands there (not on the link that
    // opened it).
    const auto alVolver = [yo = QPointer<PantallaLogin>(this)](const QVariant &) {
        if (yo)
            yo->_cedula->edicion()->setFocus(Qt::OtherFocusReason);
    };
    connect(_registro, &QPushButton::clicked, this,
            [this, alVolver] { Navegador::de(this)->apilar(new PantallaRegistroProfesor(), alVolver); });
    connect(_recuperar, &QPushButton::clicked, this,
            [this, alVolver] { Navegador::de(this)->apilar(new PantallaRecuperarPassword(), alVolver); });

    // Tab and Shift+Tab: cédula, password, button, the two links. The card
    // itself takes the focus when the screen opens.
    _tarjeta->setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(_tarjeta);
    setTabOrder(_tarjeta, _cedula->edicion());
    setTabOrder(_cedula->edicion(), _password->edicion());
    setTabOrder(_password->edicion(), _boton);
    setTabOrder(_boton, _registro);
    setTabOrder(_registro, _recuperar);

    // Enter and numpad Enter, wherever the focus is on this screen, start the
    // login; they are taken before the focused control sees them.
    installEventFilter(this);
    // Only the widgets that exist at this point get the filter; children added later are not
    // filtered.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

bool PantallaLogin::eventFilter(QObject *obj, QEvent *ev)
{
    // A handled Enter is consumed here; every other event goes on to the base filter.
    if (ev->type() == QEvent::KeyPress && _onKeyEvent(static_cast<QKeyEvent *>(ev)))
        return true;
    return Pantalla::eventFilter(obj, ev);
}

bool PantallaLogin::_onKeyEvent(QKeyEvent *e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    // The action checks _cargando again, so pressing Enter while a login is pending does nothing.
    return Pulsacion::pulsar(e, [this] {
        if (!_cargando)
            _iniciarSesion();
    });
}

void PantallaLogin::_setCargando(bool cargando)
{
    _cargando = cargando;
    // The button's busy state always follows _cargando.
    _boton->setOcupado(cargando);
}

void PantallaLogin::_iniciarSesion()
{
    if (_cargando)
        return;
    // Both fields are validated before the check, so each shows its own message at once instead of
    // stopping at the first.
    const bool cedulaValida = _cedula->validar();
    const bool passwordValido = _password->validar();
    if (!cedulaValida || !passwordValido)
        return;
    _setCargando(true);
    // The cédula is sent trimmed; the password is sent exactly as typed.
    Asincrono::llamar(
        this, Api::iniciarSesion(_cedula->texto().trimmed(), _password->texto()),
        [this](const Fila &r) {
            // Both callbacks clear the busy state first, so the form can be used again after any
            // answer.
            _setCargando(false);
            if (!r.value(QStringLiteral("exito")).toBool()) {
                const QString mensaje = r.value(QStringLiteral("mensaje")).toString();
                // An empty message from the server is replaced by a generic one.
                BarraMensajes::error(this, mensaje.isEmpty() ? QStringLiteral("Error al iniciar sesión") : mensaje);
                return;
            }
            const Fila docente = r.value(QStringLiteral("docente")).toMap();
            const qint64 id = docente.value(QStringLiteral("id")).toLongLong();
            const QString nombre = Nombres::nombreYApellidos(docente);
            const QVariant correo = docente.value(QStringLiteral("email"));
            // A null email becomes an empty string, not the text of a null value.
            const QString email = correo.isNull() ? QString() : correo.toString();
            // The signal is emitted before this screen is replaced by the dashboard.
            emit sesionIniciada(id, nombre, email);
            Navegador::de(this)->reemplazar(new PantallaDashboard(id, nombre, email));
        },
        [this](const QString &error) {
            _setCargando(false);
            BarraMensajes::error(this, QStringLiteral("Error: ") + error);
        });
}
