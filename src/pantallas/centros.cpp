/*
 * Lists the schools returned by Api::obtenerCentros as cards under a search box, and lets the user
 * add, rename or deactivate one. The load runs through carga(), which stores the rows in _centros
 * and rebuilds the cards. Typing in the search box only filters _centros again, with no new query.
 * Adding and renaming share one name dialog: its save callback rejects a blank trimmed name and
 * hands the job to the dialog. Deactivating asks for confirmation and writes activo = 0 rather
 * than deleting the row. Each successful change shows a toast and reloads the whole list.
 */
#include "centros.h"

#include "servicios/api.h"
#include "widgets/asincrono.h"
#include "widgets/boton_flotante.h"
#include "widgets/carga_pantalla.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogo_trabajo.h"
#include "widgets/dialogos.h"
#include "widgets/formulario.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/tema.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Every typed word starts with a capital letter.
void capitalizarPalabras(QLineEdit *campo)
{
    // textEdited is emitted only for user edits, not for the setText below, so the correction
    // cannot trigger itself again. For example, with "juan p" typed and the cursor at 6, the 'p'
    // follows a space and the text becomes "juan P".
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString &texto) {
        const int cursor = campo->cursorPosition();
        // Cursor 0 means nothing lies before it, and a cursor past the text can occur after some
        // edits; both cases are left alone.
        if (cursor < 1 || cursor > texto.size())
            return;
        const QChar escrito = texto.at(cursor - 1);
        // Only a lowercase letter at the very start, or right after whitespace, is raised. A
        // letter typed inside a word, or an uppercase letter, is kept as typed.
        if (!escrito.isLower() || (cursor > 1 && !texto.at(cursor - 2).isSpace()))
            return;
        QString nuevo = texto;
        nuevo[cursor - 1] = escrito.toUpper();
        campo->setText(nuevo);
        // setText moves the cursor to the end, so it is put back where the user was typing.
        campo->setCursorPosition(cursor);
    });
}
} // namespace

// Builds the reload button, the search box and the scrollable card list inside carga(), plus the
// floating add button, then starts the first load.
PantallaCentros::PantallaCentros(QWidget *padre) : Pantalla(QStringLiteral("Centros Educativos"), padre)
{
    auto *recargar = botonIcono(QStringLiteral("refresh"), QStringLiteral("Recargar"), Tema::kBlanco, 22,
                                Tema::cssAlfa(Tema::kBlanco, 40));
    accionesBarra()->addWidget(recargar);
    connect(recargar, &QToolButton::clicked, this, &PantallaCentros::_cargarCentros);

    auto *listado = new QWidget();
    auto *l = new QVBoxLayout(listado);
    l->setContentsMargins(16, 16, 16, 0);
    l->setSpacing(12);
    _busqueda = new QLineEdit();
    _busqueda->setPlaceholderText(QStringLiteral("Buscar centro..."));
    _busqueda->addAction(Tema::icono(QStringLiteral("search"), Tema::kTextoSecundario, 20), QLineEdit::LeadingPosition);
    _busqueda->setMaximumWidth(720);
    // Every change of the search text rebuilds the cards from the rows already loaded.
    connect(_busqueda, &QLineEdit::textChanged, this, &PantallaCentros::_construirLista);
    l->addWidget(_busqueda);
    _lista = new QWidget();
    _lista->setObjectName(QStringLiteral("listaCentros"));
    auto *ll = new QVBoxLayout(_lista);
    ll->setContentsMargins(0, 0, 0, 16);
    ll->setSpacing(10);
    // Stretch 1 lets the scroll area take all the height left under the search box.
    l->addWidget(areaDesplazable(_lista), 1);
    carga()->setContenido(listado);
    cuerpo()->addWidget(carga(), 1);

    auto *agregar = new BotonFlotante(QStringLiteral("add"), QStringLiteral("Agregar"), Tema::kExito, this);
    connect(agregar, &QPushButton::clicked, this, &PantallaCentros::_dialogAgregarCentro);
    // The add button is registered with carga() through requiereDatos, alongside the loaded
    // content.
    carga()->requiereDatos(agregar);

    _cargarCentros();
}

void PantallaCentros::_cargarCentros()
{
    // The query runs through carga() with the given error prefix. Only on success is _centros
    // replaced and the list rebuilt.
    carga()->cargar(
        QStringLiteral("Error cargando centros: "), [] { return Api::obtenerCentros(); },
        [this](const Filas &centros) {
            _centros = centros;
            _construirLista();
        });
}

Filas PantallaCentros::_centrosFiltrados() const
{
    // The match is a case-insensitive substring test on the trimmed query. For example, "  San "
    // becomes "san" and matches "Escuela San José".
    const QString q = _busqueda->text().trimmed().toLower();
    // An empty query returns every loaded row unfiltered.
    if (q.isEmpty())
        return _centros;
    Filas r;
    for (const Fila &c : _centros)
        if (c.value(QStringLiteral("nombre")).toString().toLower().contains(q))
            r.append(c);
    return r;
}

void PantallaCentros::_construirLista()
{
    QLayout *l = _lista->layout();
    // The list is built from scratch on each call, so the previous cards and stretch are cleared
    // first.
    vaciarLayout(l);
    const Filas centros = _centrosFiltrados();
    // The same message appears when nothing was loaded and when the search matches nothing.
    if (centros.isEmpty()) {
        auto *vacio = new QLabel(QStringLiteral("No hay centros activos."));
        vacio->setAlignment(Qt::AlignCenter);
        Tema::estiloPropio(vacio,
                           QStringLiteral("color: %1; font-size: 15px; padding: 32px;").arg(Tema::css(Tema::kGris500)));
        l->addWidget(vacio);
    }
    for (const Fila &centro : centros) {
        auto *tarjeta = new QFrame();
        tarjeta->setObjectName(QStringLiteral("tarjetaCentro"));
        tarjeta->setStyleSheet(QStringLiteral("#tarjetaCentro { %1 }").arg(Tema::estiloTarjeta(12)));
        tarjeta->setMaximumWidth(720);
        auto *lt = new QHBoxLayout(tarjeta);
        lt->setContentsMargins(16, 10, 8, 10);
        lt->setSpacing(14);
        lt->addWidget(Tema::etiquetaIcono(QStringLiteral("school"), 28, Tema::kExito));
        auto *textos = new QVBoxLayout();
        textos->setSpacing(2);
        auto *nombre = Tema::etiquetaPlana(centro.value(QStringLiteral("nombre")).toString());
        nombre->setObjectName(QStringLiteral("nombreCentro"));
        Tema::estiloPropio(nombre, QStringLiteral("font-size: 15px; font-weight: 600; border: none;"));
        auto *id = new QLabel(QStringLiteral("ID: ") + centro.value(QStringLiteral("id")).toString());
        Tema::estiloPropio(
            id, QStringLiteral("color: %1; font-size: 12px; border: none;").arg(Tema::css(Tema::kTextoSecundario)));
        textos->addWidget(nombre);
        textos->addWidget(id);
        lt->addLayout(textos, 1);
        QToolButton *menuBoton = botonIcono(QStringLiteral("more_vert"), QString(), Tema::kTextoSecundario);
        menuBoton->setObjectName(QStringLiteral("menuCentro"));
        // InstantPopup opens the menu on the first click; the stylesheet line below hides the
        // arrow Qt would otherwise draw.
        menuBoton->setPopupMode(QToolButton::InstantPopup);
        menuBoton->setStyleSheet(menuBoton->styleSheet()
                                 + QStringLiteral(" QToolButton::menu-indicator { image: none; }"));
        auto *menu = new QMenu(menuBoton);
        // Both actions capture the row by value, so they act on the school as it was when the
        // cards were built. The reload after each save rebuilds them.
        menu->addAction(Tema::icono(QStringLiteral("edit"), Tema::kTextoSecundario, 18), QStringLiteral("Editar"), this,
                        [this, centro] { _dialogEditarCentro(centro); });
        menu->addAction(Tema::icono(QStringLiteral("block"), Tema::kError, 18), QStringLiteral("Desactivar"), this,
                        [this, centro] { _confirmarEliminar(centro); });
        menuBoton->setMenu(menu);
        lt->addWidget(menuBoton);
        l->addWidget(tarjeta);
    }
    // The cast relies on _lista having been given a QVBoxLayout in the constructor. The stretch
    // keeps the cards packed at the top.
    static_cast<QVBoxLayout *>(l)->addStretch();
}

void PantallaCentros::_toast(const QString &texto) { BarraMensajes::mostrar(this, texto, TipoMensaje::Normal); }

void PantallaCentros::_dialogoNombre(const QString &titulo, const QString &inicial,
                                     std::function<void(DialogoTrabajo *, const QString &)> alGuardar)
{
    // The dialog is opened with the initial text, which is empty for adding and the current name
    // for renaming.
    auto *d = new DialogoTrabajo(this, titulo);
    d->setAncho(380, 460);
    auto *campo = new CampoTexto(QStringLiteral("Nombre del centro"));
    campo->setTexto(inicial);
    capitalizarPalabras(campo->edicion());
    d->contenido()->addWidget(campo);
    BotonOcupado *guardar = d->agregarCancelarYConfirmar(QStringLiteral("Guardar"));
    // While the dialog is busy with a save, further clicks are ignored, so a save cannot be
    // started twice.
    connect(guardar, &QPushButton::clicked, this, [d, campo, alGuardar] {
        if (!d->ocupado())
            alGuardar(d, campo->texto());
    });
    // Enter in the field clicks the save button, so it goes through the same busy check.
    connect(campo, &CampoTexto::enviado, guardar, &QPushButton::click);
    d->abrir();
}

void PantallaCentros::_dialogAgregarCentro()
{
    // A blank name keeps the dialog open with a hint. Otherwise the dialog runs
    // Api::insertarOBuscarCentro with the trimmed name and, on success, reloads the list.
    _dialogoNombre(QStringLiteral("Agregar centro educativo"), QString(), [this](DialogoTrabajo *d, const QString &texto) {
        const QString nombre = texto.trimmed();
        if (nombre.isEmpty()) {
            BarraMensajes::mostrar(d, QStringLiteral("Ingresá el nombre del centro."));
            return;
        }
        d->guardar(QStringLiteral("No se pudo agregar el centro \"%1\"").arg(nombre), Api::insertarOBuscarCentro(nombre),
                   [this](qint64) {
                       _toast(QStringLiteral("Centro guardado."));
                       _cargarCentros();
                   },
                   {{}, TipoMensaje::Exito, QStringLiteral("Error guardando: ")});
    });
}

void PantallaCentros::_dialogEditarCentro(const Fila &centro)
{
    const qint64 id = centro.value(QStringLiteral("id")).toLongLong();
    // The row's id is captured at menu time; the update matches on it, so only that school's name
    // changes.
    _dialogoNombre(QStringLiteral("Editar centro"), centro.value(QStringLiteral("nombre")).toString(),
                   [this, id](DialogoTrabajo *d, const QString &texto) {
                       const QString nombre = texto.trimmed();
                       if (nombre.isEmpty()) {
                           BarraMensajes::mostrar(d, QStringLiteral("El nombre no puede ir vacío."));
                           return;
                       }
                       // The job writes only the nombre column of the centro_educativo row with
                       // this id.
                       d->guardar(QStringLiteral("No se pudo cambiar el nombre del centro"),
                                  BaseDatos::trabajo([id, nombre](Conexion &c) {
                                      c.actualizar(QStringLiteral("centro_educativo"),
                                                   {{QStringLiteral("nombre"), nombre}}, QStringLiteral("id = ?"), {id});
                                  }),
                                  [this] {
                                      _toast(QStringLiteral("Centro actualizado."));
                                      _cargarCentros();
                                  },
                                  {{}, TipoMensaje::Exito, QStringLiteral("Error actualizando: ")});
                   });
}

void PantallaCentros::_confirmarEliminar(const Fila &centro)
{
    // The question names the school. Cancelling returns before anything is written.
    const qint64 id = centro.value(QStringLiteral("id")).toLongLong();
    const QString pregunta =
        QStringLiteral("¿Deseás desactivar el centro “%1”?").arg(centro.value(QStringLiteral("nombre")).toString());
    if (!confirmar(this, QStringLiteral("Desactivar centro"), pregunta, QStringLiteral("Desactivar"), Tema::kError))
        return;
    // The row is kept and only its activo flag is set to 0. A failure is shown as a toast with the
    // error text.
    Asincrono::guardar(
        this, QStringLiteral("No se pudo eliminar el centro"), BaseDatos::trabajo([id](Conexion &c) {
            c.actualizar(QStringLiteral("centro_educativo"), {{QStringLiteral("activo"), 0}}, QStringLiteral("id = ?"),
                         {id});
        }),
        [this] {
            _toast(QStringLiteral("Centro desactivado."));
            _cargarCentros();
        },
        [this](const QString &e) { _toast(QStringLiteral("Error desactivando: ") + e); });
}
