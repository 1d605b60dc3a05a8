/*
 * Resets a forgotten password on one centred card in two steps. The first step checks cédula and
 * e-mail and looks the teacher up off the UI thread. On a match, the first step's widgets are
 * deleted and the second step takes their place in the same card layout; it takes the new password
 * twice and saves it. _boton always points at the current step's button, and _setCargando keeps it
 * and the _cargando flag in step. The field pointers of the step that was removed are cleared, so
 * only the step on screen is reached through them.
 */
#include "recuperar_password.h"
#include "servicios/api.h"
#include "servicios/nombres.h"
#include "widgets/asincrono.h"
#include "widgets/campo_texto.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/tema.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Input made only of spaces counts as empty.
bool blanco(const QString &t) { return t.trimmed().isEmpty(); }

CampoTexto *campo(const char *nombreObjeto, const QString &etiqueta, const QString &icono = QString())
{
    auto *c = new CampoTexto(etiqueta, icono);
    c->setObjectName(QLatin1String(nombreObjeto));
    return c;
}

BotonOcupado *botonPaso(const char *nombreObjeto, const QString &texto, const QColor &color)
{
    auto *b = new BotonOcupado(texto);
    b->setObjectName(QLatin1String(nombreObjeto));
    Tema::estilizarBotonGrande(b, color);
    return b;
}
} // namespace

PantallaRecuperarPassword::PantallaRecuperarPassword(QWidget *padre)
    : Pantalla(QStringLiteral("Recuperar contraseña"), padre)
{
    // The static_cast depends on tarjetaCentrada giving its frame a QVBoxLayout; that layout is
    // kept so the second step can be added to the same card.
    QFrame *tarjeta = Tema::tarjetaCentrada(cuerpo(), 450);
    _contenidoTarjeta = static_cast<QVBoxLayout *>(tarjeta->layout());
    // The first step has to be built before setFocusProxy, because _paso1 is what sets _cedula.
    _pasoActual = _paso1();
    _contenidoTarjeta->addWidget(_pasoActual);
    // The cursor waits in the first field of the step shown.
    setFocusProxy(_cedula);
}

QWidget *PantallaRecuperarPassword::_paso1()
{
    auto *paso = new QWidget();
    paso->setObjectName(QStringLiteral("paso1"));
    auto *l = new QVBoxLayout(paso);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(14);
    Tema::encabezadoTarjeta(l, QStringLiteral("lock_reset"), Tema::kAdvertencia, QStringLiteral("Recuperar contraseña"),
                            QStringLiteral("Ingrese su cédula para continuar"));

    _cedula = campo("cedula", QStringLiteral("Cédula"), QStringLiteral("badge"));
    _cedula->setPista(QStringLiteral("1-1234-5678"));
    // The hints, the [0-9-] filter and the 12-character limit admit only input like "1-1234-5678",
    // which is 11 characters.
    _cedula->edicion()->setInputMethodHints(Qt::ImhDigitsOnly);
    _cedula->setFiltro(QStringLiteral("[0-9-]*"));
    _cedula->setLongitudMaxima(12);
    _cedula->setValidador([](const QString &t) {
        if (blanco(t))
            return QStringLiteral("Ingrese su cédula");
        // Only the digits are counted: "1-1234-5678" has 9 and passes; 8 or 11 digits are rejected
        // whatever the hyphens.
        const qsizetype digitos = QString(t).remove(QLatin1Char('-')).size();
        return digitos < 9 || digitos > 10 ? QStringLiteral("Cédula inválida (ej: 1-1234-5678)") : QString();
    });
    l->addWidget(_cedula);

    _email = campo("email", QStringLiteral("Correo Electrónico"));
    _email->edicion()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    _email->setValidador([](const QString &t) {
        if (blanco(t))
            return QStringLiteral("Requerido");
        // The only format check is that an '@' is present.
        return t.contains(QLatin1Char('@')) ? QString() : QStringLiteral("Correo inválido");
    });
    l->addWidget(_email);
    l->addSpacing(6);

    _boton = botonPaso("botonContinuar", QStringLiteral("Continuar"), Tema::kPrimario);
    connect(_boton, &QPushButton::clicked, this, &PantallaRecuperarPassword::_validarCedula);
    l->addWidget(_boton);
    // Pressing Enter in either field runs the same check as the button.
    connect(_cedula, &CampoTexto::enviado, this, &PantallaRecuperarPassword::_validarCedula);
    connect(_email, &CampoTexto::enviado, this, &PantallaRecuperarPassword::_validarCedula);
    return paso;
}

QWidget *PantallaRecuperarPassword::_paso2()
{
    auto *paso = new QWidget();
    paso->setObjectName(QStringLiteral("paso2"));
    auto *l = new QVBoxLayout(paso);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(14);
    // The greeting uses only nombre and apellido1.
    const QString nombre = Nombres::unir(
        {_docenteEncontrado.value(QStringLiteral("nombre")), _docenteEncontrado.value(QStringLiteral("apellido1"))});
    // The heading wraps; a word too long for the card is cut, whole in the tooltip.
    QFont fuente = font();
    // This font matches the heading, so recortarPalabras measures the words at the size they will
    // be drawn, within 360 px.
    fuente.setPixelSize(22);
    fuente.setBold(true);
    bool recortado = false;
    const QString saludo = QStringLiteral("Hola, ") + nombre;
    Tema::encabezadoTarjeta(l, QStringLiteral("lock_open"), Tema::kExito,
                            recortarPalabras(saludo, fuente, 360, &recortado),
                            QStringLiteral("Ingreguese su nueva contraseña"));
    // findChild depends on encabezadoTarjeta naming its title label "tituloTarjeta"; the tooltip
    // shows the greeting uncut.
    if (recortado)
        paso->findChild<QLabel *>(QStringLiteral("tituloTarjeta"))->setToolTip(Tema::ayudaPlana(saludo));

    _nueva = campo("nueva", QStringLiteral("Nueva contraseña *"));
    _nueva->setContrasena();
    _nueva->setValidador([](const QString &t) {
        if (blanco(t))
            return QStringLiteral("Ingrese la nueva contraseña");
        // size() counts UTF-16 code units, and at least 6 are needed.
        return t.size() < 6 ? QStringLiteral("Mínimo 6 caracteres") : QString();
    });
    l->addWidget(_nueva);

    _confirmar = campo("confirmar", QStringLiteral("Confirmar Contraseña *"));
    _confirmar->setContrasena();
    // The lambda captures this, so the comparison uses _nueva's text at the moment of validation,
    // not at build time.
    _confirmar->setValidador([this](const QString &t) {
        if (blanco(t))
            return QStringLiteral("Confirme la contraseña");
        return t != _nueva->texto() ? QStringLiteral("Las contraseñas no coinciden") : QString();
    });
    l->addWidget(_confirmar);
    l->addSpacing(6);

    _boton = botonPaso("botonGuardar", QStringLiteral("Guardar contraseña"), Tema::kExito);
    connect(_boton, &QPushButton::clicked, this, &PantallaRecuperarPassword::_cambiarPassword);
    l->addWidget(_boton);
    // Enter in the first password field moves to the confirmation field instead of saving.
    connect(_nueva, &CampoTexto::enviado, _confirmar, [this] { _confirmar->setFocus(Qt::TabFocusReason); });
    connect(_confirmar, &CampoTexto::enviado, this, &PantallaRecuperarPassword::_cambiarPassword);
    return paso;
}

void PantallaRecuperarPassword::_setCargando(bool cargando)
{
    _cargando = cargando;
    // _boton is the button of whichever step is on screen, because each step assigns it when
    // built.
    _boton->setOcupado(cargando);
}

void PantallaRecuperarPassword::_validarCedula()
{
    // Both fields are validated before the test, so both show their errors together; putting the
    // calls inside the if would skip the second one.
    const bool cedulaValida = _cedula->validar();
    const bool emailValido = _email->validar();
    if (!cedulaValida || !emailValido)
        return;
    _setCargando(true);
    // Both values are trimmed before the lookup; the new password sent later is not.
    Asincrono::llamar(
        this, Api::obtenerDocentePorCedula(_cedula->texto().trimmed(), _email->texto().trimmed()),
        [this](const Fila &docente) {
            _setCargando(false);
            // An empty row means no match: the first step stays with its text kept so it can be
            // corrected.
            if (docente.isEmpty()) {
                BarraMensajes::advertencia(
                    this, QStringLiteral("No se encontró ningún docente con esa cédula y ese correo electrónico."));
                return;
            }
            _docenteEncontrado = docente;
            // The second step takes the place of the first; there is no way back.
            _pasoActual->hide();
            _pasoActual->deleteLater();
            _cedula = _email = nullptr;
            _pasoActual = _paso2();
            _contenidoTarjeta->addWidget(_pasoActual);
            // Focus and the focus proxy move to the new first field.
            setFocusProxy(_nueva);
            _nueva->setFocus(Qt::OtherFocusReason);
        },
        [this](const QString &) {
            _setCargando(false);
            // On a failed lookup the first step stays as it was and can be sent again.
            BarraMensajes::error(this, QStringLiteral("Ocurrió un error. Intente de nuevo."));
        });
}

void PantallaRecuperarPassword::_cambiarPassword()
{
    const bool nuevaValida = _nueva->validar();
    const bool confirmacionValida = _confirmar->validar();
    if (!nuevaValida || !confirmacionValida)
        return;
    _setCargando(true);
    Asincrono::guardar(
        this, QStringLiteral("No se pudo cambiar la contraseña"),
        Api::actualizarPasswordDocente(_docenteEncontrado.value(QStringLiteral("id")).toLongLong(), _nueva->texto()),
        [this] {
            BarraMensajes::mostrar(this, QStringLiteral("Contraseña actualizada correctamente."), TipoMensaje::Exito,
                                   2000);
            // The button stays busy until the screen closes.
            QTimer::singleShot(2000, this, [this] {
                _setCargando(false);
                cerrar();
            });
        },
        [this](const QString &) {
            // After a failure the button is released so the save can be tried again.
            _setCargando(false);
            BarraMensajes::error(this, QStringLiteral("Ocurrió un error al actualizar. Intente de nuevo."));
        });
}
