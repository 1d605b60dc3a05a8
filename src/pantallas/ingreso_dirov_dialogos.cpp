// Grade entry's dialogs: the period to work in and the group's minimum grade.

#include "ingreso_dirov.h"
#include "ingreso_dirov_modelo.h"
#include "servicios/api.h"
#include "servicios/calificaciones.h"
#include "widgets/asincrono.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogo_trabajo.h"
#include "widgets/dialogos.h"
#include "widgets/formato.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/tarjetas_periodo.h"
#include "widgets/tema.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>


// ---------------------------------------------------------------- period

void PantallaIngresoDirov::_mostrarSelectorPeriodoMejorado()
{
    // Reads the teacher's lectivo periods and active record first, and builds the dialog only in
    // the callback, so _abrirDialogoPeriodo always gets both together.
    TarjetasPeriodo::leerYAbrir(this, _docenteId, [this](const Filas &lectivos, const Fila &activo) {
        _abrirDialogoPeriodo(lectivos, activo);
    });
}

void PantallaIngresoDirov::_abrirDialogoPeriodo(const Filas &lectivos, const Fila &activo)
{
    // Built once by the static lambda and shared by every opening; the "actual" fields differ from
    // the "otro" ones so the period in use stands apart from the rest.
    static const TarjetasPeriodo::Estilo estilo = [] {
        TarjetasPeriodo::Estilo e;
        e.iconoLectivo = QStringLiteral("calendar_today");
        e.fondoActual = Tema::kExitoFondo;
        e.fondoOtro = Tema::kBlanco;
        e.bordeActual = Tema::kVerde600;
        e.circuloActual = Tema::kVerde600;
        e.circuloOtro = Tema::kAzul100;
        e.iconoActual = Tema::kBlanco;
        e.iconoOtro = Tema::kPrimario;
        e.textoActual = e.textoOtro = Tema::kTexto;
        e.insignia = QStringLiteral("ACTIVO");
        e.insigniaTexto = Tema::kBlanco;
        e.insigniaFondo = Tema::kVerde600;
        e.plegable = true;
        e.elevarActual = true;
        e.anilloActual = e.anilloOtro = Tema::kPrimario;
        e.anilloSiFalla = true;
        e.bordeTileActual = Tema::kAdvertencia;
        e.fondoTileActual = Tema::kNaranja50;
        e.circuloTileActual = Tema::kAdvertencia;
        return e;
    }();
    // The dialog is parented to the screen and deletes itself once closed (deleteLater on
    // cerrado), so no pointer to it may be kept past that signal.
    auto *d = new Dialogo(this, QStringLiteral("Seleccionar Período"));
    d->setObjectName(QStringLiteral("dialogoPeriodoIngreso"));
    d->setIconoTitulo(QStringLiteral("school"), Tema::kPrimario);
    d->setAncho(520, 680);
    connect(d, &Dialogo::cerrado, d, &QObject::deleteLater);

    auto *marco = new QWidget();
    // The fixed height keeps the dialog the same size however many lectivo cards there are; the
    // scroll area, added with stretch 1, takes what the info strip leaves.
    marco->setFixedHeight(500);
    auto *lm = new QVBoxLayout(marco);
    lm->setContentsMargins(0, 0, 0, 0);
    lm->setSpacing(12);
    lm->addWidget(TarjetasPeriodo::franjaInfo(QStringLiteral("Selecciona el trimestre para ver y editar las notas")));

    auto *lista = new QScrollArea();
    lista->setFocusPolicy(Qt::NoFocus); // the controls in it are the stops of Tab
    lista->setWidgetResizable(true);
    lista->setFrameShape(QFrame::NoFrame);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *interior = new QWidget();
    auto *li = new QVBoxLayout(interior);
    li->setContentsMargins(4, 4, 10, 8);
    li->setSpacing(12);
    // One card per lectivo; with an empty list the dialog shows only the info strip, the stretch
    // and Cancelar.
    for (const Fila &lectivo : lectivos)
        li->addWidget(TarjetasPeriodo::tarjetaLectivo(
            lectivo, activo, estilo,
            [this, d](const Fila &periodo, qint64 lectivoId, bool actual) {
                // The dialog is ended before anything else, whichever period was picked; choosing
                // the one already in use only shows a 1.5 s info message and reloads nothing.
                d->terminar(Dialogo::Aceptado);
                if (actual) {
                    BarraMensajes::mostrar(
                        this, QStringLiteral("Ya estás en ") + periodo.value(QStringLiteral("nombre")).toString(),
                        TipoMensaje::Info, {1500, QStringLiteral("info"), false, {}});
                    return;
                }
                // Any other choice goes on with the lectivo id of the card the period came from.
                _cambiarPeriodo(periodo, lectivoId);
            },
            {}));
    li->addStretch();
    lista->setWidget(interior);
    lm->addWidget(lista, 1);
    d->contenido()->addWidget(marco);
    QPushButton *cancelar = d->agregarBotonTexto(QStringLiteral("Cancelar"));
    cancelar->setIcon(Tema::icono(QStringLiteral("close"), Tema::kPrimario, 18));
    // Cancelar ends with SinRespuesta, unlike the Aceptado a chosen card gives.
    connect(cancelar, &QPushButton::clicked, d, [d] { d->terminar(Dialogo::SinRespuesta); });
    d->abrir();
}

void PantallaIngresoDirov::_cambiarPeriodo(const Fila &periodo, qint64 lectivoId)
{
    const QString nombre = periodo.value(QStringLiteral("nombre")).toString();
    const auto fallar = [this](const QString &error) {
        BarraMensajes::mostrar(this, QStringLiteral("Error: ") + error, TipoMensaje::Error);
    };
    // establecer makes the chosen period the teacher's active one first; the grades are reloaded
    // only in its success callback, and on failure fallar shows the error and the screen keeps the
    // period it had loaded.
    TarjetasPeriodo::establecer(
        this, _docenteId, periodo, lectivoId,
        [this, nombre] {
            // A load that fails says so in place of the grades.
            _cargarDatos([this, nombre](const QString &error) {
                // The change notice appears only after a successful reload, so a failed load is
                // reported once, in place of the grades.
                if (error.isEmpty())
                    TarjetasPeriodo::avisarCambio(this, nombre, true);
            });
        },
        fallar);
}

// ---------------------------------------------------------------- minimum

void PantallaIngresoDirov::_configurarNotaMinima()
{
    auto *d = new DialogoTrabajo(this, QStringLiteral("Nota mínima aprobatoria"));
    d->setObjectName(QStringLiteral("dialogoNotaMinima"));
    d->setIconoTitulo(QStringLiteral("tune"), Tema::kPrimario);
    d->setAncho(380, 460);
    auto *texto = new QLabel(QStringLiteral("Definí el porcentaje mínimo para aprobar este grupo."));
    texto->setWordWrap(true);
    Tema::estiloPropio(texto, QStringLiteral("color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    d->contenido()->addWidget(texto);
    auto *fila = new QHBoxLayout();
    auto *campo = new CampoTexto(QStringLiteral("Nota mínima"));
    campo->setObjectName(QStringLiteral("campoNotaMinima"));
    campo->setPista(QStringLiteral("ej: 70"));
    // The field starts with the group's current minimum, formatted the same way as the success
    // message.
    campo->setTexto(Formato::textoMinima(notaMinima()));
    campo->edicion()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    fila->addWidget(campo, 1);
    auto *pct = new QLabel(QStringLiteral("%"));
    Tema::estiloPropio(pct, QStringLiteral("font-size: 16px; color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    fila->addWidget(pct);
    d->contenido()->addLayout(fila);
    BotonOcupado *guardar = d->agregarCancelarYConfirmar(QStringLiteral("Guardar"));
    // Shared by the Guardar button and Enter in the field; the ocupado() check drops a second
    // trigger while a save is running, so one edit cannot send two updates.
    const auto aplicar = [this, d, campo] {
        if (d->ocupado())
            return;
        const std::optional<double> v = Calificaciones::leerMinima(campo->texto());
        // Text that leerMinima refuses warns inside the dialog and leaves it open for another try.
        if (!v) {
            BarraMensajes::mostrar(d, QStringLiteral("Ingresá un valor entre 0 y 100"), TipoMensaje::Advertencia, 4000);
            return;
        }
        const double nueva = *v;
        // The model's minimum changes only in the success callback, after the server took the
        // value; on failure guardar is given the message to show and the screen stays as it was.
        d->guardar(QStringLiteral("No se pudo guardar la nota mínima"), Api::actualizarNotaMinima(_grupoId, nueva),
                   [this, nueva] {
                       // setNotaMinima redraws every row's period grade and condition, so the new
                       // pass line shows at once.
                       _filas->setNotaMinima(nueva);
                       _actualizarBotonMinima();
                       BarraMensajes::mostrar(this,
                                              QStringLiteral("Nota mínima actualizada a ") + Formato::textoMinima(nueva)
                                                  + QStringLiteral("%"),
                                              TipoMensaje::Exito);
                   });
    };
    connect(guardar, &QPushButton::clicked, d, aplicar);
    connect(campo, &CampoTexto::enviado, d, aplicar);
    d->abrir();
    // Focus and selection come after abrir so the first keystroke replaces the old value.
    campo->edicion()->setFocus();
    campo->edicion()->selectAll();
}
