/*
 * Shows a group's students and the dialogs that change who is in it. PantallaEstudiantesGrupo
 * loads the group's students and all active students in one database read through carga(), then
 * rebuilds its list. Each dialog receives a _recargar callback that reloads the list after a
 * successful save and does nothing once the screen is gone. DialogoAgregarEstudiante enrolls
 * chosen existing students, and DialogoNuevoEstudiante creates and enrolls one.
 * DialogoImportarExcel reads a sheet off the UI thread, lets the teacher pick the header row and
 * map the columns, then creates and enrolls each row in its own transactions.
 */
#include "estudiantes_grupo.h"

#include "servicios/api.h"
#include "servicios/errores.h"
#include "servicios/nombres.h"
#include "widgets/asincrono.h"
#include "widgets/campo_texto.h"
#include "widgets/carga_pantalla.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/formulario.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/tema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// Both lists from one read, handed together to the callback that runs once loading ends.
struct Listas {
    Filas estudiantes;
    Filas todos;
};

// A missing key gives an empty string through QVariant::toString.
QString texto(const Fila &f, const char *clave) { return f.value(QString::fromLatin1(clave)).toString(); }

QPushButton *botonCabecera(const QString &icono, const QString &etiqueta, bool blanco)
{
    // The icon colour is the opposite of the button's background: primary on the white button,
    // white on the outlined ones.
    auto *b = new QPushButton(Tema::icono(icono, blanco ? Tema::kPrimario : Tema::kBlanco, 18), etiqueta);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(36);
    // With the keyboard's focus: a ring of the focus colour inside the white
    // button, a white one around the outlined button on the band; the text
    // stays where it was.
    b->setStyleSheet(blanco ? QStringLiteral("QPushButton { background: %3; color: %1; border: none;"
                                             " border-radius: 18px; padding: 0 16px; min-height: 36px; font-weight: 600; }"
                                             " QPushButton:hover { background: %2; }"
                                             " QPushButton:focus { border: 2px solid %4; padding: 0 14px; }")
                                  .arg(Tema::css(Tema::kPrimario), Tema::css(Tema::kPrimarioClaro))
                                  .arg(Tema::css(Tema::kBlanco), Tema::css(Tema::kFoco))
                            : QStringLiteral("QPushButton { background: %1; color: %4;"
                                             " border: 1px solid %2; border-radius: 18px;"
                                             " padding: 0 16px; min-height: 34px; font-weight: 600; }"
                                             " QPushButton:hover { background: %3; }"
                                             " QPushButton:focus { border: 2px solid %5; padding: 0 15px; }")
                                  .arg(Tema::cssAlfa(Tema::kBlanco, 40), Tema::cssAlfa(Tema::kBlanco, 150),
                                       Tema::cssAlfa(Tema::kBlanco, 70))
                                  .arg(Tema::css(Tema::kBlanco), Tema::css(Tema::kFocoEnBanda)));
    return b;
}

QWidget *lineaIcono(const QString &icono, const QString &valor)
{
    auto *w = new QWidget();
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(Tema::etiquetaIcono(icono, 16, Tema::kBlanco));
    // A long school name is cut, whole in its tooltip.
    auto *t = new EtiquetaRecortada(valor);
    Tema::estiloPropio(
        t, QStringLiteral("color: %1; font-size: 14px; background: transparent;").arg(Tema::cssAlfa(Tema::kBlanco, 230)));
    // Stretch 1 lets the cut label take all remaining width next to the icon.
    l->addWidget(t, 1);
    return w;
}

} // namespace

// ================================================================ PantallaEstudiantesGrupo

PantallaEstudiantesGrupo::PantallaEstudiantesGrupo(qint64 grupoId, const QString &tituloGrupo, const QString &centro,
                                                   const QString &periodos, QWidget *padre)
    : Pantalla(QStringLiteral("Lista de estudiantes de grupo"), padre), _grupoId(grupoId)
{
    QFrame *banda = Tema::bandaDegradada(QStringLiteral("bandaGrupo"), Tema::kPrimario, Tema::kAzul400);
    auto *lb = new QVBoxLayout(banda);
    lb->setContentsMargins(24, 18, 24, 18);
    lb->setSpacing(6);
    // A long subject is cut with "…" and shows whole in the tooltip.
    auto *titulo = new EtiquetaRecortada(tituloGrupo);
    titulo->setObjectName(QStringLiteral("tituloGrupo"));
    Tema::estiloPropio(titulo, QStringLiteral("color: %1; font-size: 24px; font-weight: 700; background: transparent;")
                                   .arg(Tema::css(Tema::kBlanco)));
    lb->addWidget(titulo);
    lb->addWidget(lineaIcono(QStringLiteral("school"), centro));
    lb->addWidget(lineaIcono(QStringLiteral("calendar_today"), periodos));
    // The count pill goes on the left, then a stretch, then the three buttons pushed to the right.
    auto *fila = new QHBoxLayout();
    fila->setSpacing(8);
    _cuenta = new QLabel();
    _cuenta->setObjectName(QStringLiteral("cuentaEstudiantes"));
    _cuenta->setStyleSheet(QStringLiteral("#cuentaEstudiantes { background: %1; color: %2;"
                                          " border-radius: 14px; padding: 0 14px; font-weight: 600; }")
                               .arg(Tema::cssAlfa(Tema::kBlanco, 50))
                               .arg(Tema::css(Tema::kBlanco)));
    _cuenta->setFixedHeight(28);
    fila->addWidget(_cuenta);
    fila->addStretch();
    QPushButton *importar = botonCabecera(QStringLiteral("upload_file"), QStringLiteral("Importar"), false);
    QPushButton *agregar = botonCabecera(QStringLiteral("person_add"), QStringLiteral("Agregar"), false);
    QPushButton *nuevo = botonCabecera(QStringLiteral("add"), QStringLiteral("Nuevo"), true);
    connect(importar, &QPushButton::clicked, this, &PantallaEstudiantesGrupo::_importarDesdeExcel);
    connect(agregar, &QPushButton::clicked, this, &PantallaEstudiantesGrupo::_mostrarDialogoAgregarEstudiante);
    connect(nuevo, &QPushButton::clicked, this, &PantallaEstudiantesGrupo::_mostrarDialogoNuevoEstudiante);
    fila->addWidget(importar);
    fila->addWidget(agregar);
    fila->addWidget(nuevo);
    lb->addSpacing(4);
    lb->addLayout(fila);
    cuerpo()->addWidget(banda);

    // The count and the buttons speak of the list: they wait for it.
    for (QPushButton *b : {importar, agregar, nuevo})
        carga()->requiereDatos(b);
    // The count pill follows the load state and is visible only while carga() reports mostrada().
    // It starts hidden.
    connect(carga(), &CargaPantalla::estadoCambiado, _cuenta, [this] { _cuenta->setVisible(carga()->mostrada()); });
    _cuenta->hide();
    // The list lives in carga()'s content widget; _zona is emptied and refilled on each load.
    _zona = new QVBoxLayout(carga()->contenido());
    _zona->setContentsMargins(0, 0, 0, 0);
    cuerpo()->addWidget(carga(), 1);
    // The first load starts as soon as the screen is built.
    _cargarEstudiantes();
}

std::function<void()> PantallaEstudiantesGrupo::_recargar()
{
    // A QPointer, so a dialog that outlives this screen calls a no-op instead of a deleted object.
    QPointer<PantallaEstudiantesGrupo> yo(this);
    return [yo] {
        if (yo)
            yo->_cargarEstudiantes();
    };
}

void PantallaEstudiantesGrupo::_cargarEstudiantes()
{
    // The id is copied into the read so the query does not touch this.
    const qint64 grupo = _grupoId;
    carga()->cargar(
        QStringLiteral("Error cargando estudiantes: "),
        [grupo] {
            // Both queries run in one lectura: the group's enrolled students through Api, and
            // every active student ordered by surnames then name, which the Add dialog filters.
            return BaseDatos::lectura([grupo](Conexion &c) {
                Listas r;
                r.estudiantes = Api::obtenerEstudiantesGrupo(c, grupo);
                r.todos = c.consultar(
                    QStringLiteral("SELECT * FROM estudiante WHERE activo = ? ORDER BY apellido1, apellido2, nombre"),
                    {1});
                return r;
            });
        },
        [this](const Listas &r) {
            // Both lists are replaced together before rebuilding, so the count, the cards and the
            // Add dialog's candidates all come from the same read.
            _estudiantes = r.estudiantes;
            _todosEstudiantes = r.todos;
            _construirContenido();
        });
}

void PantallaEstudiantesGrupo::_construirContenido()
{
    _cuenta->setText(QStringLiteral("%1 estudiantes").arg(_estudiantes.size()));
    // Old widgets are removed before the list or the empty notice is added, so repeated reloads
    // never stack content.
    vaciarLayout(_zona);
    if (_estudiantes.isEmpty())
        _zona->addWidget(_construirPantallaVacia());
    else
        _zona->addWidget(_construirListaEstudiantes());
}

QWidget *PantallaEstudiantesGrupo::_construirPantallaVacia()
{
    return avisoVacio(QStringLiteral("people_outline"), QStringLiteral("No hay estudiantes en este grupo"),
                      QStringLiteral("Agrega estudiantes para comenzar"));
}

QWidget *PantallaEstudiantesGrupo::_construirListaEstudiantes()
{
    auto *contenido = new QWidget();
    contenido->setObjectName(QStringLiteral("listaEstudiantes"));
    auto *l = new QVBoxLayout(contenido);
    l->setContentsMargins(16, 12, 16, 16);
    l->setSpacing(8);
    // posicion is the 1-based order in the loaded list, so the third student shows 3. It is shown
    // only and stored nowhere.
    for (int i = 0; i < _estudiantes.size(); ++i)
        l->addWidget(_construirTarjetaEstudiante(_estudiantes.at(i), i + 1));
    l->addStretch();
    return areaDesplazable(contenido);
}

QWidget *PantallaEstudiantesGrupo::_construirTarjetaEstudiante(const Fila &estudiante, int posicion)
{
    auto *tarjeta = new QFrame();
    tarjeta->setObjectName(QStringLiteral("tarjetaEstudiante"));
    tarjeta->setStyleSheet(QStringLiteral("#tarjetaEstudiante { %1 }").arg(Tema::estiloTarjeta(10)));
    auto *l = new QHBoxLayout(tarjeta);
    l->setContentsMargins(12, 8, 8, 8);
    l->setSpacing(12);
    auto *numero = new QLabel(QString::number(posicion));
    numero->setObjectName(QStringLiteral("posicion"));
    numero->setAlignment(Qt::AlignCenter);
    numero->setFixedSize(30, 30);
    numero->setStyleSheet(QStringLiteral("#posicion { background: %1; color: %2; border-radius: 15px;"
                                         " font-weight: 700; border: none; }")
                              .arg(Tema::css(Tema::kPrimario))
                              .arg(Tema::css(Tema::kBlanco)));
    l->addWidget(numero);
    auto *textos = new QVBoxLayout();
    textos->setSpacing(2);
    QString nombre = texto(estudiante, "nombre_completo");
    // A long name is cut in the card (whole in its tooltip): the delete
    // button stays in reach.
    auto *etiqueta = new EtiquetaRecortada(nombre.isEmpty() ? QStringLiteral("Sin nombre") : nombre);
    etiqueta->setObjectName(QStringLiteral("nombreEstudiante"));
    Tema::estiloPropio(etiqueta, QStringLiteral("font-size: 15px; font-weight: 600; border: none;"));
    textos->addWidget(etiqueta);
    const QString email = texto(estudiante, "email");
    const QString telefono = texto(estudiante, "telefono");
    // The contact row exists only when an email or a phone is present. The 12 px gap goes in only
    // when both are.
    if (!email.isEmpty() || !telefono.isEmpty()) {
        auto *segunda = new QWidget();
        segunda->setObjectName(QStringLiteral("contacto"));
        Tema::estiloPropio(segunda, QStringLiteral("border: none;"));
        auto *ls = new QHBoxLayout(segunda);
        ls->setContentsMargins(0, 0, 0, 0);
        ls->setSpacing(4);
        if (!email.isEmpty()) {
            ls->addWidget(Tema::etiquetaIcono(QStringLiteral("email"), 14, Tema::kTextoSecundario));
            QLabel *e = Tema::etiquetaPlana();
            Tema::estiloPropio(e, QStringLiteral("color: %1; font-size: 13px;").arg(Tema::css(Tema::kTextoSecundario)));
            e->setMaximumWidth(320);
            // The email is cut at 320 px by the label's own font metrics, matching its maximum
            // width; the tooltip holds it whole.
            e->setText(e->fontMetrics().elidedText(email, Qt::ElideRight, 320));
            e->setToolTip(Tema::ayudaPlana(email));
            ls->addWidget(e);
        }
        if (!email.isEmpty() && !telefono.isEmpty())
            ls->addSpacing(12);
        if (!telefono.isEmpty()) {
            ls->addWidget(Tema::etiquetaIcono(QStringLiteral("phone"), 14, Tema::kTextoSecundario));
            auto *t = Tema::etiquetaPlana(telefono);
            Tema::estiloPropio(t, QStringLiteral("color: %1; font-size: 13px;").arg(Tema::css(Tema::kTextoSecundario)));
            ls->addWidget(t);
        }
        ls->addStretch();
        textos->addWidget(segunda);
    }
    l->addLayout(textos, 1);
    QToolButton *eliminar = botonIcono(QStringLiteral("delete"), QStringLiteral("Eliminar"), Tema::kError, 22,
                                       Tema::css(Tema::kErrorFondo));
    // The id and the shown name are captured by value for the delete button's handler.
    const qint64 id = estudiante.value(QStringLiteral("id")).toLongLong();
    // The confirmation and the error use "Estudiante" when the name is empty.
    const QString nombreAviso = nombre.isEmpty() ? QStringLiteral("Estudiante") : nombre;
    connect(eliminar, &QToolButton::clicked, this, [this, id, nombreAviso] { _eliminarEstudiante(id, nombreAviso); });
    l->addWidget(eliminar);
    return tarjeta;
}

void PantallaEstudiantesGrupo::_eliminarEstudiante(qint64 estudianteId, const QString &nombre)
{
    // Nothing happens if the teacher declines.
    if (!confirmar(this, QStringLiteral("Eliminar Estudiante"),
                   QStringLiteral("¿Desea eliminar a \"%1\" de este grupo?").arg(nombre)))
        return;
    const qint64 grupo = _grupoId;
    Asincrono::guardar(
        this, QStringLiteral("No se pudo quitar del grupo a ") + nombre,
        BaseDatos::trabajo([grupo, estudianteId](Conexion &c) {
            // Only the enrollment row is deleted; the student record itself stays.
            c.eliminar(QStringLiteral("grupo_estudiante"), QStringLiteral("grupo_id = ? AND estudiante_id = ?"),
                       {grupo, estudianteId});
        }),
        [this] {
            BarraMensajes::info(this, QStringLiteral("✅ Estudiante eliminado del grupo"));
            // On success the list reloads. On failure only the error message appears and the list
            // is left as it was.
            _cargarEstudiantes();
        },
        [this](const QString &e) { BarraMensajes::error(this, QStringLiteral("Error: ") + e); });
}

void PantallaEstudiantesGrupo::_mostrarDialogoAgregarEstudiante()
{
    QList<qint64> ids;
    // The ids of current members, so the Add dialog can leave them out.
    for (const Fila &e : _estudiantes)
        ids.append(e.value(QStringLiteral("id")).toLongLong());
    (new DialogoAgregarEstudiante(_grupoId, ids, _todosEstudiantes, _recargar(), this))->abrir();
}

void PantallaEstudiantesGrupo::_mostrarDialogoNuevoEstudiante()
{
    (new DialogoNuevoEstudiante(_grupoId, _recargar(), this))->abrir();
}

void PantallaEstudiantesGrupo::_importarDesdeExcel()
{
    // The file picker starts in Documents, falling back to the home folder when that location does
    // not exist.
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QDir(carpeta).exists())
        carpeta = QDir::homePath();
    const QString ruta = QFileDialog::getOpenFileName(this, QStringLiteral("Seleccionar archivo Excel"), carpeta,
                                                      QStringLiteral("Excel (*.xlsx *.xls)"));
    // An empty path means the picker was cancelled.
    if (ruta.isEmpty())
        return;
    // The dialog opens at once, busy, while a worker thread reads the file:
    // a large or hostile file never holds up the window.
    auto *dialogo = new DialogoImportarExcel(_grupoId, _recargar(), this);
    dialogo->abrir();
    Asincrono::llamar(
        dialogo, Lectura(QtConcurrent::run([ruta] { return LibroXlsx::primeraHojaDeArchivo(ruta); })),
        [dialogo](const HojaXlsx &hoja) {
            // A sheet with no rows closes the dialog with a message, as does a read error;
            // otherwise the sheet fills the dialog.
            if (hoja.numeroFilas() == 0)
                dialogo->descartar(QStringLiteral("El archivo Excel está vacío"));
            else
                dialogo->mostrarHoja(hoja);
        },
        [dialogo](const QString &e) { dialogo->descartar(QStringLiteral("Error leyendo archivo: ") + e); });
}

// ================================================================ DialogoAgregarEstudiante

DialogoAgregarEstudiante::DialogoAgregarEstudiante(qint64 grupoId, const QList<qint64> &idsEnGrupo,
                                                   const Filas &todosEstudiantes, std::function<void()> onActualizar,
                                                   QWidget *origen)
    : DialogoTrabajo(origen, QStringLiteral("Agregar Estudiantes")), _grupoId(grupoId), _idsEnGrupo(idsEnGrupo),
      _todosEstudiantes(todosEstudiantes), _onActualizar(std::move(onActualizar))
{
    setAncho(548, 560);
    auto *busqueda = new QLineEdit();
    busqueda->setPlaceholderText(QStringLiteral("Buscar estudiante..."));
    busqueda->addAction(Tema::icono(QStringLiteral("search"), Tema::kTextoSecundario, 20), QLineEdit::LeadingPosition);
    contenido()->addWidget(busqueda);
    auto *lista = new QWidget();
    lista->setObjectName(QStringLiteral("disponibles"));
    _lista = new QVBoxLayout(lista);
    _lista->setContentsMargins(0, 0, 8, 0);
    _lista->setSpacing(2);
    QScrollArea *area = areaDesplazable(lista, true);
    // A fixed size keeps the dialog from resizing as the search narrows the list.
    area->setFixedSize(500, 340);
    contenido()->addWidget(area);
    // Each keystroke rebuilds the list from _todosEstudiantes. Checked marks survive through
    // _seleccionados.
    connect(busqueda, &QLineEdit::textChanged, this, [this](const QString &t) {
        _busqueda = t;
        _construirLista();
    });

    QPushButton *cancelar = agregarBotonTexto(QStringLiteral("Cancelar"));
    // The label counts the selected students and is updated on each toggle.
    _agregarBoton = agregarBotonRelleno(QStringLiteral("Agregar (0)"), Tema::kPrimario);
    connect(cancelar, &QPushButton::clicked, this, &Dialogo::rechazar);
    connect(_agregarBoton, &QPushButton::clicked, this, &DialogoAgregarEstudiante::_agregar);
    _construirLista();
}

Filas DialogoAgregarEstudiante::_estudiantesDisponibles() const
{
    Filas r;
    // Matches a case-insensitive substring of the full name; an empty search shows every
    // candidate.
    const QString q = _busqueda.toLower();
    for (const Fila &e : _todosEstudiantes) {
        const QVariant id = e.value(QStringLiteral("id"));
        // Rows without an id, and students already in the group, are never offered.
        if (id.isNull() || _idsEnGrupo.contains(id.toLongLong()))
            continue;
        const QString completo = Nombres::nombreYApellidos(e);
        if (!q.isEmpty() && !completo.toLower().contains(q))
            continue;
        r.append(e);
    }
    return r;
}

void DialogoAgregarEstudiante::_construirLista()
{
    // Every rebuild creates new checkboxes. Their marks are restored from _seleccionados.
    vaciarLayout(_lista);
    const Filas disponibles = _estudiantesDisponibles();
    if (disponibles.isEmpty()) {
        auto *vacio = new QLabel(QStringLiteral("No hay estudiantes disponibles"));
        vacio->setAlignment(Qt::AlignCenter);
        Tema::estiloPropio(vacio,
                           QStringLiteral("color: %1; font-size: 14px; padding: 40px;").arg(Tema::css(Tema::kGris500)));
        _lista->addWidget(vacio);
    }
    for (const Fila &e : disponibles) {
        const qint64 id = e.value(QStringLiteral("id")).toLongLong();
        auto *fila = new QWidget();
        auto *l = new QHBoxLayout(fila);
        l->setContentsMargins(4, 4, 4, 4);
        auto *marca = new QCheckBox();
        marca->setChecked(_seleccionados.contains(id));
        const QString nombre = Nombres::nombreYApellidos(e);
        // The list is 500 wide: a longer name is cut, whole in its tooltip.
        const QString visible = marca->fontMetrics().elidedText(nombre, Qt::ElideRight, 420);
        marca->setText(visible);
        if (visible != nombre)
            marca->setToolTip(Tema::ayudaPlana(nombre));
        marca->setCursor(Qt::PointingHandCursor);
        auto *textos = new QVBoxLayout();
        textos->setSpacing(0);
        textos->addWidget(marca);
        const QString email = texto(e, "email");
        if (!email.isEmpty()) {
            auto *correo = Tema::etiquetaPlana(email);
            Tema::estiloPropio(
                correo, QStringLiteral("color: %1; font-size: 12px; margin-left: 24px;").arg(Tema::css(Tema::kGris600)));
            textos->addWidget(correo);
        }
        l->addLayout(textos, 1);
        connect(marca, &QCheckBox::toggled, this, [this, id](bool marcado) {
            // The check guards against duplicates in _seleccionados. A selected student hidden by
            // a later search stays selected and is still added.
            if (marcado && !_seleccionados.contains(id))
                _seleccionados.append(id);
            else if (!marcado)
                _seleccionados.removeAll(id);
            _agregarBoton->setText(QStringLiteral("Agregar (%1)").arg(_seleccionados.size()));
        });
        _lista->addWidget(fila);
    }
    _lista->addStretch();
}

void DialogoAgregarEstudiante::_agregar()
{
    // Ignored while a save is running, so a second click cannot enroll twice.
    if (ocupado())
        return;
    if (_seleccionados.isEmpty()) {
        BarraMensajes::advertencia(this, QStringLiteral("Seleccione al menos un estudiante"));
        return;
    }
    // Every chosen student is enrolled, or none.
    const qint64 grupo = _grupoId;
    // A copy of the selection is taken, so the job does not read the dialog while it runs.
    const QList<qint64> ids = _seleccionados;
    guardar(QStringLiteral("No se pudieron agregar los estudiantes al grupo"),
            BaseDatos::trabajo([grupo, ids](Conexion &c) {
                for (qint64 id : ids)
                    Api::matricularEstudiante(c, grupo, id);
            }),
            [onActualizar = _onActualizar] {
                if (onActualizar)
                    onActualizar();
            },
            {QStringLiteral("✅ %1 estudiante(s) agregado(s)").arg(ids.size()), TipoMensaje::Info});
}

// ================================================================ DialogoNuevoEstudiante

DialogoNuevoEstudiante::DialogoNuevoEstudiante(qint64 grupoId, std::function<void()> onActualizar, QWidget *origen)
    : DialogoTrabajo(origen, QStringLiteral("Nuevo Estudiante")), _grupoId(grupoId),
      _onActualizar(std::move(onActualizar))
{
    setAncho(548, 560);
    _nombre = new CampoTexto(QStringLiteral("Nombre *"));
    _apellido1 = new CampoTexto(QStringLiteral("Primer Apellido *"));
    _apellido2 = new CampoTexto(QStringLiteral("Segundo Apellido"));
    _email = new CampoTexto(QStringLiteral("Email"));
    _email->edicion()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    _telefono = new CampoTexto(QStringLiteral("Teléfono"));
    _telefono->edicion()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    for (CampoTexto *c : {_nombre, _apellido1, _apellido2, _email, _telefono}) {
        // The 500 px minimum on every field sets the card's width.
        c->setMinimumWidth(500);
        contenido()->addWidget(c);
    }
    QPushButton *cancelar = agregarBotonTexto(QStringLiteral("Cancelar"));
    _guardarBoton = botonConfirmar(this, QStringLiteral("Guardar"));
    connect(cancelar, &QPushButton::clicked, this, &Dialogo::rechazar);
    connect(_guardarBoton, &QPushButton::clicked, this, &DialogoNuevoEstudiante::_guardar);
    // Guardar shows the dialog's busy state on itself.
    alCambiarOcupado = [this](bool ocupado) { _guardarBoton->setOcupado(ocupado); };
}

void DialogoNuevoEstudiante::_guardar()
{
    if (ocupado())
        return;
    bool valido = true;
    // Both required fields are checked without stopping at the first. Each empty one shows
    // "Requerido", and a filled one clears its old error.
    for (CampoTexto *c : {_nombre, _apellido1}) {
        const bool vacio = c->texto().trimmed().isEmpty();
        c->setError(vacio ? QStringLiteral("Requerido") : QString());
        valido = valido && !vacio;
    }
    if (!valido)
        return;
    // Blank optional fields become nullopt rather than empty strings.
    const auto opcional = [](CampoTexto *c) -> std::optional<QString> {
        const QString t = c->texto().trimmed();
        return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
    };
    // The student is made and enrolled together, or not at all.
    const qint64 grupo = _grupoId;
    const QString nombre = _nombre->texto().trimmed(), apellido1 = _apellido1->texto().trimmed();
    const std::optional<QString> apellido2 = opcional(_apellido2), email = opcional(_email),
                                 telefono = opcional(_telefono);
    // The error title names the student being added.
    guardar(QStringLiteral("No se pudo agregar a ") + nombre + QLatin1Char(' ') + apellido1,
            BaseDatos::trabajo([=](Conexion &c) {
                // The id that insertarEstudiante returns is the one enrolled.
                Api::matricularEstudiante(c, grupo,
                                          Api::insertarEstudiante(c, nombre, apellido1, apellido2, email, telefono));
            }),
            [onActualizar = _onActualizar] {
                if (onActualizar)
                    onActualizar();
            },
            {QStringLiteral("✅ Estudiante creado y agregado al grupo"), TipoMensaje::Info});
}

// ================================================================ DialogoImportarExcel

QStringList DialogoImportarExcel::encabezadosDe(const HojaXlsx &hoja, int fila)
{
    // One header per sheet column. A null cell becomes "Columna k+1", so an empty third header
    // reads "Columna 3"; a non-null empty string stays empty.
    QStringList r;
    for (int k = 0; k < hoja.numeroColumnas(); ++k) {
        const QString celda = hoja.celda(fila, k);
        r.append(celda.isNull() ? QStringLiteral("Columna %1").arg(k + 1) : celda);
    }
    return r;
}

void DialogoImportarExcel::detectarColumnas(const QStringList &encabezados, Columnas &columnas)
{
    // The headers are scanned case-insensitively from left to right, so a later match overrides an
    // earlier one. "nombre" without "apellido" is the name, and "apellido" with a 1 or a 2 picks
    // that surname: "Apellido 1" goes to apellido1. A field with no match keeps its previous
    // value.
    for (int k = 0; k < encabezados.size(); ++k) {
        const QString t = encabezados.at(k).toLower();
        const bool apellido = t.contains(QLatin1String("apellido"));
        if (t.contains(QLatin1String("nombre")) && !apellido)
            columnas.nombre = k;
        else if (apellido && t.contains(QLatin1Char('1')))
            columnas.apellido1 = k;
        else if (apellido && t.contains(QLatin1Char('2')))
            columnas.apellido2 = k;
        else if (t.contains(QLatin1String("email")) || t.contains(QLatin1String("correo")))
            columnas.email = k;
        else if (t.contains(QStringLiteral("teléfono")) || t.contains(QLatin1String("telefono")))
            columnas.telefono = k;
    }
}

QString DialogoImportarExcel::textoResultado(int creados, int matriculados, const QStringList &errores)
{
    // The count covers every error, but at most five are listed: 8 errors read "8 errores:"
    // followed by the first five.
    QString t =
        QStringLiteral("✅ Importación completada\n%1 estudiantes creados\n%2 matriculados").arg(creados).arg(matriculados);
    if (!errores.isEmpty()) {
        t += QStringLiteral("\n\n⚠️ %1 errores:").arg(errores.size());
        for (const QString &e : errores.mid(0, 5))
            t += QLatin1Char('\n') + e;
    }
    return t;
}

DialogoImportarExcel::DialogoImportarExcel(qint64 grupoId, std::function<void()> onActualizar, QWidget *origen)
    : DialogoTrabajo(origen, QStringLiteral("Importar Estudiantes desde Excel")), _grupoId(grupoId),
      _onActualizar(std::move(onActualizar))
{
    setAncho(480, 600);
    _zona = new QVBoxLayout();
    _zona->setContentsMargins(0, 0, 0, 0);
    contenido()->addLayout(_zona);
    // A placeholder while the file is read; mostrarHoja replaces it.
    QWidget *leyendo = crearCargaCentrada(nullptr, QStringLiteral("Leyendo archivo…"));
    leyendo->setMinimumHeight(140);
    _zona->addWidget(leyendo);

    _cancelar = agregarBotonTexto(QStringLiteral("Cancelar"));
    _importarBoton = botonConfirmar(this, QStringLiteral("Importar"));
    // Importar stays busy until a sheet arrives.
    _importarBoton->setOcupado(true);
    connect(_cancelar, &QPushButton::clicked, this, &Dialogo::rechazar);
    connect(_importarBoton, &QPushButton::clicked, this, &DialogoImportarExcel::_importar);
    // During the save Cancelar is disabled as well, not only Importar.
    alCambiarOcupado = [this](bool ocupado) {
        _importarBoton->setOcupado(ocupado);
        _cancelar->setEnabled(!ocupado);
    };
}

DialogoImportarExcel::DialogoImportarExcel(const HojaXlsx &hoja, qint64 grupoId, std::function<void()> onActualizar,
                                           QWidget *origen)
    : DialogoImportarExcel(grupoId, std::move(onActualizar), origen)
{
    // This constructor shows a sheet that has already been read, right away.
    mostrarHoja(hoja);
}

void DialogoImportarExcel::descartar(const QString &aviso)
{
    BarraMensajes::error(this, aviso);
    // Reports the message and closes the dialog; used when reading fails or the sheet has no rows.
    rechazar();
}

void DialogoImportarExcel::mostrarHoja(const HojaXlsx &hoja)
{
    _hoja = hoja;
    // _leida gates _importar, which does nothing until a sheet has been shown.
    _leida = true;
    vaciarLayout(_zona);
    // The form lies in the dialog's own body, which scrolls when the window
    // is low: a scroll area of its own would add a second bar.
    auto *cuerpo = new QWidget();
    auto *l = new QVBoxLayout(cuerpo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);

    auto *total = new QLabel(QStringLiteral("Total de filas: <b>%1</b>").arg(hoja.numeroFilas()));
    total->setObjectName(QStringLiteral("totalFilas"));
    l->addWidget(total);

    const QString estiloTitulo = QStringLiteral("font-weight: 700; font-size: 14px; margin-top: 6px;");
    l->addWidget(Tema::etiquetaEstilo(QStringLiteral("Fila de encabezados:"), estiloTitulo));
    _selectorFila = new QComboBox();
    _selectorFila->setObjectName(QStringLiteral("filaEncabezado"));
    // Only the first five rows (or fewer) can serve as the header. Each item's data is the 0-based
    // row, so "Fila 2" holds 1.
    for (int i = 1; i <= qMin(hoja.numeroFilas(), 5); ++i)
        _selectorFila->addItem(QStringLiteral("Fila %1").arg(i), i - 1);
    l->addWidget(_selectorFila);
    connect(_selectorFila, &QComboBox::activated, this, [this](int i) {
        // The activated index equals the row because the items are added in order. qMax turns a -1
        // into 0.
        _filaEncabezado = qMax(0, i);
        _cargarEncabezados();
    });

    l->addWidget(Tema::etiquetaEstilo(QStringLiteral("Mapeo de columnas:"), estiloTitulo));
    const QStringList etiquetas = {QStringLiteral("Nombre *"), QStringLiteral("Primer Apellido *"),
                                   QStringLiteral("Segundo Apellido"), QStringLiteral("Email"),
                                   QStringLiteral("Teléfono")};
    // Pointers to members pair each selector with its Columnas field by index, in the same order
    // as etiquetas.
    std::optional<int> Columnas::*campos[] = {&Columnas::nombre, &Columnas::apellido1, &Columnas::apellido2,
                                              &Columnas::email, &Columnas::telefono};
    // One model shared by all five selectors, so a header change refills them all at once.
    _modeloColumnas = new QStandardItemModel(this);
    for (int i = 0; i < etiquetas.size(); ++i) {
        auto *e = Tema::etiquetaPlana(etiquetas.at(i));
        Tema::estiloPropio(e, QStringLiteral("color: %1; font-size: 13px;").arg(Tema::css(Tema::kTextoGris)));
        l->addWidget(e);
        auto *selector = new QComboBox();
        selector->setObjectName(QStringLiteral("columna%1").arg(i));
        selector->setModel(_modeloColumnas);
        selector->setPlaceholderText(QStringLiteral("Seleccionar columna"));
        const auto campo = campos[i];
        connect(selector, &QComboBox::activated, this, [this, selector, campo](int indice) {
            const QVariant v = selector->itemData(indice);
            // The "-- No seleccionado --" item has no data, so choosing it clears the field; every
            // other item yields its column index.
            _columnas.*campo = v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
            _mostrarColumnas();
        });
        _selectores.append(selector);
        l->addWidget(selector);
    }

    QFrame *aviso = avisoTenido(QStringLiteral("avisoImportar"), QStringLiteral("info"),
                                QStringLiteral(
                                    "Los estudiantes serán creados y matriculados automáticamente en este grupo."),
                                Tema::kPrimarioClaro, Tema::kAzul200, Tema::kPrimario, Tema::kPrimarioOscuro, 20, 8, 0);
    l->addSpacing(6);
    l->addWidget(aviso);
    _zona->addWidget(cuerpo);

    // Importar is enabled now that a sheet is shown.
    _importarBoton->setOcupado(false);
    _cargarEncabezados();
    cuerpo->show(); // so that the card fits it now, not when it would show on its own
    ajustarTamano();
}

void DialogoImportarExcel::_cargarEncabezados()
{
    // With an empty sheet there is nothing to list, and the selectors keep their previous items.
    if (_hoja.numeroFilas() == 0)
        return;
    _encabezados = encabezadosDe(_hoja, _filaEncabezado);
    // One list of columns serves the five selectors, filled at once.
    QList<QStandardItem *> items;
    items.reserve(_encabezados.size() + 1);
    items.append(new QStandardItem(QStringLiteral("-- No seleccionado --")));
    items.first()->setForeground(Tema::kGris500);
    for (int k = 0; k < _encabezados.size(); ++k) {
        items.append(new QStandardItem(_encabezados.at(k) + QStringLiteral(" (Columna ") + QString::number(k + 1)
                                       + QLatin1Char(')')));
        // The column index is stored in UserRole and read back through itemData, so item k+1 maps
        // to column k.
        items.last()->setData(k, Qt::UserRole);
    }
    // Clearing the model drops the old items, so _mostrarColumnas sets every selector's index
    // again afterwards.
    _modeloColumnas->clear();
    _modeloColumnas->appendColumn(items);
    // Detection reruns on every header change and sets only the fields it matches.
    detectarColumnas(_encabezados, _columnas);
    _mostrarColumnas();
}

void DialogoImportarExcel::_mostrarColumnas()
{
    // Keeps the row selector in step with _filaEncabezado.
    _selectorFila->setCurrentIndex(_filaEncabezado);
    const std::optional<int> elegidas[] = {_columnas.nombre, _columnas.apellido1, _columnas.apellido2, _columnas.email,
                                           _columnas.telefono};
    // A field without a column shows the hint, or "-- No seleccionado --"
    // once chosen, so that the arrow keys go on from it to the columns.
    for (int i = 0; i < _selectores.size(); ++i) {
        QComboBox *selector = _selectores.at(i);
        // A mapped column k selects item k+1. With none, an index of -1 (the hint) stays -1 and
        // any other index becomes 0, the "no seleccionado" item.
        selector->setCurrentIndex(elegidas[i] ? *elegidas[i] + 1 : qMin(selector->currentIndex(), 0));
    }
}

void DialogoImportarExcel::_importar()
{
    if (ocupado() || !_leida)
        return;
    // Name and first surname must both be mapped before anything is read.
    if (!_columnas.nombre || !_columnas.apellido1) {
        BarraMensajes::advertencia(this, QStringLiteral("Debe seleccionar al menos Nombre y Primer Apellido"));
        return;
    }
    // The rows as they are read now. Each row's student is made, then
    // enrolled, each step kept on its own, so that a row that fails leaves
    // the others written; all of it in one job.
    struct FilaImportada {
        int numero;
        QString nombre, apellido1;
        std::optional<QString> apellido2, email, telefono;
    };
    QList<FilaImportada> filas;
    // Data starts below the header row. numero is the 1-based sheet row used in messages, so with
    // the header at index 0 the first data row reads "Fila 2".
    for (int fila = _filaEncabezado + 1; fila < _hoja.numeroFilas(); ++fila) {
        const auto valor = [this, fila](const std::optional<int> &columna) -> std::optional<QString> {
            if (!columna)
                return std::nullopt;
            const QString celda = _hoja.celda(fila, *columna);
            // A null cell counts as absent; any other text is trimmed, so a name of only spaces
            // trims to empty and the row is skipped.
            if (celda.isNull())
                return std::nullopt;
            return celda.trimmed();
        };
        // Rows without a name or a first surname are passed over.
        const std::optional<QString> nombre = valor(_columnas.nombre), apellido1 = valor(_columnas.apellido1);
        if (!nombre || nombre->isEmpty() || !apellido1 || apellido1->isEmpty())
            continue;
        filas.append({fila + 1, *nombre, *apellido1, valor(_columnas.apellido2), valor(_columnas.email),
                      valor(_columnas.telefono)});
    }
    const qint64 grupo = _grupoId;
    // The rows are captured by copy, so the job reads neither the dialog nor the sheet.
    auto trabajo = BaseDatos::trabajo([grupo, filas](Conexion &c) {
        Resultado r;
        for (const FilaImportada &f : filas) {
            try {
                // The insert and the enrollment run in separate transactions. A failed enrollment
                // leaves the student created, counted in creados but not in matriculados.
                const qint64 id = c.transaccion([&] {
                    return Api::insertarEstudiante(c, f.nombre, f.apellido1, f.apellido2, f.email, f.telefono);
                });
                ++r.creados;
                c.transaccion([&] { Api::matricularEstudiante(c, grupo, id); });
                ++r.matriculados;
            } catch (const ErrorTulmera &e) {
                r.errores.append(QStringLiteral("Fila ") + QString::number(f.numero) + QStringLiteral(": ")
                                 + textoDeError(e));
            }
        }
        return r;
    });
    // The QPointer detects the dialog being deleted while the job runs.
    const QPointer<DialogoImportarExcel> yo(this);
    guardar(QStringLiteral("No se pudieron importar los estudiantes"), trabajo,
            [yo, onActualizar = _onActualizar](const Resultado &r) {
                // Closed meanwhile: the list still shows what was written.
                if (!yo || yo->yaCerrado()) {
                    if (onActualizar)
                        onActualizar();
                    return;
                }
                yo->_terminarImportacion(r);
            },
            {{}, TipoMensaje::Exito, QStringLiteral("Error: "), true});
}

void DialogoImportarExcel::_terminarImportacion(const Resultado &r)
{
    auto *resultado = new Dialogo(this, QStringLiteral("Importación Completada"));
    resultado->setAncho(360, 480);
    auto *texto = new QPlainTextEdit(textoResultado(r.creados, r.matriculados, r.errores));
    texto->setObjectName(QStringLiteral("textoResultado"));
    texto->setReadOnly(true);
    texto->setFrameShape(QFrame::NoFrame);
    // The box is taller when there are errors to list.
    texto->setMinimumHeight(r.errores.isEmpty() ? 80 : 190);
    // A stop of Tab (its errors scroll): its ring shows it.
    texto->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: 2px solid transparent;"
                                        " border-radius: 6px; font-size: 14px; }"
                                        " QPlainTextEdit:focus { border-color: %1; }")
                             .arg(Tema::css(Tema::kFoco)));
    resultado->contenido()->addWidget(texto);
    QPushButton *aceptar = resultado->agregarBotonRelleno(QStringLiteral("Aceptar"), Tema::kPrimario);
    connect(aceptar, &QPushButton::clicked, resultado, &Dialogo::aceptar);
    // However the result is closed, the list reloads and the import closes.
    connect(resultado, &Dialogo::cerrado, this, [this, resultado] {
        // deleteLater, because resultado is the sender of the signal being handled.
        resultado->deleteLater();
        if (_onActualizar)
            _onActualizar();
        // The qualified call closes the import dialog itself through the base Dialogo::aceptar.
        Dialogo::aceptar();
    });
    resultado->abrir();
}
