/*
 * Builds the new-teacher form on a centred card: eight text fields, each with its own validator, a
 * register button and a link that closes the screen. Pressing the button validates every field,
 * then compares the two passwords, then sends the values to the API asynchronously while the
 * button shows busy. Both result callbacks clear the busy state. On success a message shows and
 * the screen closes two seconds later. On a refused result, the server's message text decides
 * whether the teacher is told the ID already exists or is given a general error.
 */
#include "registro_profesor.h"
#include "servicios/api.h"
#include "widgets/asincrono.h"
#include "widgets/campo_texto.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/tema.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Whitespace-only counts as empty, so "   " is blank just like "".
bool blanco(const QString &t) { return t.trimmed().isEmpty(); }

// An optional text as stored: trimmed, or "-" when nothing is left.
QString oGuion(const QString &t) { return blanco(t) ? QStringLiteral("-") : t.trimmed(); }

// The object name is read as Latin-1 from the C string; an empty icon leaves the field without
// one.
CampoTexto *campo(const char *nombreObjeto, const QString &etiqueta, const QString &icono = QString())
{
    auto *c = new CampoTexto(etiqueta, icono);
    c->setObjectName(QLatin1String(nombreObjeto));
    return c;
}
} // namespace

PantallaRegistroProfesor::PantallaRegistroProfesor(QWidget *padre)
    : Pantalla(QStringLiteral("Registro de Profesor"), padre)
{
    QFrame *tarjeta = Tema::tarjetaCentrada(cuerpo(), 500);
    auto *l = static_cast<QVBoxLayout *>(tarjeta->layout());
    Tema::encabezadoTarjeta(l, QStringLiteral("person_add"), Tema::kExito, QStringLiteral("Crear Cuenta de Profesor"),
                            QStringLiteral("Complete todos los campos obligatorios"));

    _cedula = campo("cedula", QStringLiteral("Cédula *"), QStringLiteral("badge"));
    _cedula->setValidador(
        [](const QString &t) { return blanco(t) ? QStringLiteral("La cédula es requerida") : QString(); });
    l->addWidget(_cedula);

    // Shared by the two name fields, which only need some non-blank text.
    const auto requerido = [](const QString &t) { return blanco(t) ? QStringLiteral("Requerido") : QString(); };
    _nombre = campo("nombre", QStringLiteral("Nombre *"), QStringLiteral("person"));
    _nombre->setValidador(requerido);
    _apellido1 = campo("apellido1", QStringLiteral("Primer Apellido *"));
    _apellido1->setValidador(requerido);
    auto *fila = new QHBoxLayout();
    fila->setSpacing(12);
    fila->addWidget(_nombre, 1, Qt::AlignTop);
    fila->addWidget(_apellido1, 1, Qt::AlignTop);
    l->addLayout(fila);

    _apellido2 = campo("apellido2", QStringLiteral("Segundo Apellido"));
    l->addWidget(_apellido2);

    _email = campo("email", QStringLiteral("Correo Electrónico"), QStringLiteral("email"));
    _email->setPista(QStringLiteral("ejemplo@correo.com"));
    _email->edicion()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    _email->setValidador([](const QString &t) {
        // An empty address passes because the field is optional; otherwise only an '@' is checked,
        // so "a@" passes.
        return !blanco(t) && !t.contains(QLatin1Char('@')) ? QStringLiteral("Correo inválido") : QString();
    });
    l->addWidget(_email);

    _telefono = campo("telefono", QStringLiteral("Teléfono"), QStringLiteral("phone"));
    _telefono->setPista(QStringLiteral("8888-8888"));
    _telefono->edicion()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // The filter and the 9-character cap allow only digits and hyphens; the validator then counts
    // the digits alone, so "8888-8888" gives 8 and passes, while "888-8888" gives 7 and fails.
    _telefono->setFiltro(QStringLiteral("[0-9-]*"));
    _telefono->setLongitudMaxima(9);
    _telefono->setValidador([](const QString &t) {
        return !blanco(t) && QString(t).remove(QLatin1Char('-')).size() != 8
                   ? QStringLiteral("Teléfono inválido (ej: 8888-8888)")
                   : QString();
    });
    l->addWidget(_telefono);

    _password = campo("password", QStringLiteral("Contraseña *"), QStringLiteral("lock"));
    _password->setPista(QStringLiteral("Mínimo 6 caracteres"));
    _password->setContrasena();
    _password->setValidador([](const QString &t) {
        if (blanco(t))
            return QStringLiteral("La contraseña es requerida");
        // The blank check comes first, so six spaces are reported as missing rather than as long
        // enough; otherwise the length counts the untrimmed text.
        return t.size() < 6 ? QStringLiteral("Mínimo 6 caracteres") : QString();
    });
    l->addWidget(_password);

    _confirmar = campo("confirmar", QStringLiteral("Confirmar Contraseña *"), QStringLiteral("lock_outline"));
    _confirmar->setContrasena();
    // Only presence is checked here; the match with the password is checked in _registrar after
    // all fields pass.
    _confirmar->setValidador(
        [](const QString &t) { return blanco(t) ? QStringLiteral("Confirme su contraseña") : QString(); });
    l->addWidget(_confirmar);
    l->addSpacing(6);

    _boton = new BotonOcupado(QStringLiteral("REGISTRAR"));
    _boton->setObjectName(QStringLiteral("botonRegistrar"));
    Tema::estilizarBotonGrande(_boton, Tema::kExito);
    connect(_boton, &QPushButton::clicked, this, &PantallaRegistroProfesor::_registrar);
    l->addWidget(_boton);

    auto *volver = new QPushButton(QStringLiteral("¿Ya tienes cuenta? Inicia sesión"));
    volver->setObjectName(QStringLiteral("enlaceLogin"));
    Tema::estilizarEnlace(volver);
    connect(volver, &QPushButton::clicked, this, [this] { cerrar(); });
    l->addWidget(volver, 0, Qt::AlignHCenter);
    // The cursor waits in the first field when the screen opens.
    setFocusProxy(_cedula);
}

void PantallaRegistroProfesor::_setCargando(bool cargando)
{
    // Keeps the flag read by cargando() and the button's busy look in step.
    _cargando = cargando;
    _boton->setOcupado(cargando);
}

void PantallaRegistroProfesor::_registrar()
{
    bool valido = true;
    // validar() is called before the && so that every field runs and shows its own error; written
    // the other way round, the first failure would skip the remaining fields.
    for (CampoTexto *c : {_cedula, _nombre, _apellido1, _apellido2, _email, _telefono, _password, _confirmar})
        valido = c->validar() && valido;
    if (!valido)
        return;
    // The comparison is exact and untrimmed, as the password is also sent untrimmed.
    if (_password->texto() != _confirmar->texto()) {
        BarraMensajes::error(this, QStringLiteral("Las contraseñas no coinciden"));
        return;
    }
    _setCargando(true);
    Asincrono::guardar(
        this, QStringLiteral("No se pudo registrar la cuenta"),
        Api::registrarDocente(_cedula->texto().trimmed(), _nombre->texto().trimmed(), _apellido1->texto().trimmed(),
                              oGuion(_apellido2->texto()), oGuion(_email->texto()), oGuion(_telefono->texto()),
                              _password->texto()),
        [this](const Fila &r) {
            _setCargando(false);
            const QString mensaje = r.value(QStringLiteral("mensaje")).toString();
            if (r.value(QStringLiteral("exito")).toBool()) {
                BarraMensajes::mostrar(this, QStringLiteral("✅ ") + mensaje, TipoMensaje::Exito, 2000);
                // Because the timer's context is this screen, the close is skipped if the screen
                // is destroyed first.
                QTimer::singleShot(2000, this, [this] { cerrar(); });
                return;
            }
            // A duplicate is recognised only by substrings of the server's text: "2067", or both
            // "UNIQUE" and "cedula"; any other refusal gets the general message.
            const bool duplicada = mensaje.contains(QLatin1String("2067"))
                                   || (mensaje.contains(QLatin1String("UNIQUE"))
                                       && mensaje.contains(QLatin1String("cedula")));
            BarraMensajes::error(this, duplicada ? QStringLiteral("Ya existe un docente registrado con esa cédula.")
                                                 : QStringLiteral("Ocurrió un error al registrar. Intente de nuevo."));
        },
        [this](const QString &error) {
            // The request itself failed, so its error text is shown as it came.
            _setCargando(false);
            BarraMensajes::error(this, QStringLiteral("Error: ") + error);
        });
}
