/*
 * Builds a new group in steps: school year, centre, subject, level and section, then an optional
 * component, each step unlocked by the choice before it. The choices live in the screen as
 * optional ids with their names. Every change calls _reconstruir, which drops the scroll area's
 * content and builds the whole column again from that state, keeping the scroll position.
 * _cargarDatos fills the catalogs in one load and _cargarSecciones loads the chosen level's
 * sections; the in-place creations send a typed name, take the returned id as the choice and
 * reload. _guardarGrupo checks the required choices, sends them and closes the screen on success.
 */
#include "widgets/flujo.h"
#include "crear_grupo.h"

#include "servicios/api.h"
#include "widgets/asincrono.h"
#include "widgets/carga_pantalla.h"
#include "widgets/campo_texto.h"
#include "widgets/formulario.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/pulsable.h"
#include "widgets/tema.h"

#include <QDebug>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each chip is a new button without a parent; the layout it is added to takes it. The chosen style
// is filled with the primary colour and bold; the other is grey with a hover tint.
QPushButton *chip(const QString &texto, bool elegido)
{
    auto *b = new QPushButton(texto);
    b->setCursor(Qt::PointingHandCursor);
    // Qt draws square corners when the radius passes half the height.
    b->setFixedHeight(32);
    // In the unchosen style one call fills the placeholders in order: %1 hover background, %2
    // hover border, %3 background, %4 text, %5 border. The chosen style uses %1 for both
    // background and border and %2 for the text.
    const QString estilo =
        elegido ? QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %1;"
                                 " border-radius: 16px; padding: 0 14px; min-height: 30px; font-weight: 600; }")
                      .arg(Tema::css(Tema::kPrimario))
                      .arg(Tema::css(Tema::kBlanco))
                : QStringLiteral("QPushButton { background: %3; color: %4; border: 1px solid"
                                 " %5; border-radius: 16px; padding: 0 14px; min-height: 30px; font-weight: normal; }"
                                 " QPushButton:hover { background: %1; border-color: %2; }")
                      .arg(Tema::css(Tema::kPrimarioClaro), Tema::css(Tema::kPrimario),
                           Tema::css(Tema::kGrisSuperficie), Tema::css(Tema::kTexto), Tema::css(Tema::kBorde));
    // A Tab stop with the theme's ring; Space or Enter chooses it.
    b->setStyleSheet(estilo + Tema::estiloAnilloFoco(QStringLiteral("QPushButton"), elegido ? Tema::kPrimario : QColor()));
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// The line that asks for a choice.
QString estiloIndicacion()
{
    return QStringLiteral("color: %1; font-size: 14px; font-weight: 600;").arg(Tema::css(Tema::kTextoGris));
}

// A horizontal rule tinted through its text colour, placed under a catalog's chips.
QFrame *divisor()
{
    auto *f = new QFrame();
    f->setFrameShape(QFrame::HLine);
    Tema::estiloPropio(f, QStringLiteral("color: %1;").arg(Tema::css(Tema::kGris300)));
    return f;
}

// A 36 by 36 button with a radius of 18 makes a circle; the icon is always white, so `color` is
// the fill, and hover uses the theme's hover fill for that colour.
QToolButton *botonRedondo(const QString &icono, const QString &tooltip, const QColor &color)
{
    auto *b = new QToolButton();
    b->setIcon(Tema::icono(icono, Tema::kBlanco, 20));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(36, 36);
    b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 18px; }"
                                    " QToolButton:hover { background: %2; }")
                         .arg(Tema::css(color), Tema::css(Tema::rellenoAlPasar(color))));
    return b;
}

// What one load gathers, handed whole to the loader's success callback so that every list is
// replaced together.
struct Datos {
    Filas centros, materias, niveles, rubricas, lectivos;
    Fila periodoActivo;
};

QString nombreDe(const Fila &f) { return f.value(QStringLiteral("nombre")).toString(); }

} // namespace

// The three new-item fields are made once, with the screen as parent, and start hidden; they move
// into the form only while their step shows them (see _construirCatalogo), and Enter in each runs
// its creation.
PantallaCrearGrupo::PantallaCrearGrupo(qint64 docenteId, QWidget *padre)
    : Pantalla(QStringLiteral("Crear Nuevo Grupo"), padre), _docenteId(docenteId),
      _centroController(new CampoTexto(QStringLiteral("Nombre del centro"), QString(), this)),
      _materiaController(new CampoTexto(QStringLiteral("Nombre de la materia"), QString(), this)),
      _seccionController(new CampoTexto(QStringLiteral("Nombre de la sección"), QString(), this))
{
    _centroController->edicion()->setObjectName(QStringLiteral("nuevoCentro"));
    _centroController->setPista(QStringLiteral("Ej: Escuela Lirvano"));
    _materiaController->edicion()->setObjectName(QStringLiteral("nuevaMateria"));
    _materiaController->setPista(QStringLiteral("Ej: Matemáticas"));
    _seccionController->edicion()->setObjectName(QStringLiteral("nuevaSeccion"));
    _seccionController->setPista(QStringLiteral("Ej: 1, 2, A, B"));
    for (CampoTexto *campo : {_centroController, _materiaController, _seccionController})
        campo->hide();
    connect(_centroController, &CampoTexto::enviado, this, &PantallaCrearGrupo::_crearCentro);
    connect(_materiaController, &CampoTexto::enviado, this, &PantallaCrearGrupo::_crearMateria);
    connect(_seccionController, &CampoTexto::enviado, this, &PantallaCrearGrupo::_crearSeccion);

    _area = carga()->contenidoDesplazable();
    // The scroll bar is always shown, so the content's width does not jump when a rebuild grows
    // past the view or shrinks back.
    _area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cuerpo()->addWidget(carga(), 1);
    // The first load fills the catalogs and builds the form once it arrives.
    _cargarDatos();
}

void PantallaCrearGrupo::_mostrarError(const QString &texto) { BarraMensajes::error(this, texto); }

// ---------------------------------------------------------------- loading

void PantallaCrearGrupo::_cargarDatos(std::function<void()> alTerminar)
{
    // The work function captures only the teacher id, not `this`; every lookup runs on the one
    // connection that BaseDatos::lectura passes in.
    const qint64 docente = _docenteId;
    carga()->cargar(
        QStringLiteral("Error: "),
        [docente] {
            return BaseDatos::lectura([docente](Conexion &c) {
                Datos d;
                d.centros = Api::obtenerCentros(c);
                d.materias = Api::obtenerMaterias(c);
                d.niveles = Api::obtenerNiveles(c);
                d.rubricas = Api::obtenerRubricas(c);
                d.periodoActivo = Api::periodoDeSesion(c, docente);
                d.lectivos = Api::obtenerPeriodosLectivos(c);
                return d;
            });
        },
        [this](const Datos &d) {
            // Every catalog is replaced, including the lists already on screen.
            _centros = d.centros;
            _materias = d.materias;
            _niveles = d.niveles;
            _rubricas = d.rubricas;
            _periodoActivo = d.periodoActivo;
            _periodosLectivos = d.lectivos;
            // The active period's school year is proposed only while the
            // teacher has chosen none: a reload never replaces a choice.
            if (!_periodoLectivoId && !_periodoActivo.isEmpty()) {
                const qint64 activo = _periodoActivo.value(QStringLiteral("periodo_lectivo_id")).toLongLong();
                for (const Fila &l : _periodosLectivos)
                    if (idDe(l) == activo) {
                        _periodoLectivoId = idDe(l);
                        _periodoLectivoNombre = nombreDe(l);
                        break;
                    }
            }
            _reconstruir();
        },
        [alTerminar](const QString &) {
            if (alTerminar)
                alTerminar();
        });
}

void PantallaCrearGrupo::_cargarSecciones(std::function<void()> alTerminar)
{
    // With no level there is nothing to load, but the callback still runs so that a chained
    // follow-up is not lost.
    if (!_nivelId) {
        if (alTerminar)
            alTerminar();
        return;
    }
    Asincrono::llamar(
        this, Api::obtenerSeccionesPorNivel(*_nivelId),
        [this, alTerminar](const Filas &secciones) {
            // The new sections replace the old ones and the form is rebuilt before the follow-up
            // runs.
            _secciones = secciones;
            _reconstruir();
            if (alTerminar)
                alTerminar();
        },
        // The level's sections are a lookup behind its chip: its failure is said.
        [this, alTerminar](const QString &e) {
            _mostrarError(QStringLiteral("Error cargando secciones: ") + e);
            if (alTerminar)
                alTerminar();
        });
}

// ---------------------------------------------------------------- in-place creation

void PantallaCrearGrupo::_crearCentro()
{
    // The centre gives the shared helper its own field, lookup, chosen id, name and the flag that
    // shows the field; _crearMateria does the same for the subject.
    _crearEnSitio(_centroController, QStringLiteral("Ingrese el nombre del centro"), &Api::insertarOBuscarCentro,
                  _centroId, _centroNombre, _mostrarNuevoCentro, QStringLiteral("✅ Centro creado"));
}

void PantallaCrearGrupo::_crearMateria()
{
    _crearEnSitio(_materiaController, QStringLiteral("Ingrese el nombre de la materia"), &Api::insertarOBuscarMateria,
                  _materiaId, _materiaNombre, _mostrarNuevaMateria, QStringLiteral("✅ Materia creada"));
}

// Shared by centre and subject. The typed name is trimmed, so "  Liceo  " is sent as "Liceo", and
// empty text is refused before any call. On success the returned id becomes the choice under the
// typed name, the field closes and the catalogs are reloaded; only when the reload's last callback
// runs is the field emptied and the notice shown.
void PantallaCrearGrupo::_crearEnSitio(CampoTexto *campo, const QString &faltaNombre,
                                       Escritura<qint64> (*insertarOBuscar)(const QString &), std::optional<qint64> &id,
                                       QString &nombre, bool &mostrarCampo, const QString &aviso)
{
    const QString texto = campo->texto().trimmed();
    if (texto.isEmpty()) {
        _mostrarError(faltaNombre);
        return;
    }
    Asincrono::guardar(
        this, QStringLiteral("No se pudo crear «") + texto + QStringLiteral("»"), insertarOBuscar(texto),
        [this, texto, campo, &id, &nombre, &mostrarCampo, aviso](qint64 nuevo) {
            // id, nombre and mostrarCampo are references to this screen's members, written when
            // the save answers.
            id = nuevo;
            nombre = texto;
            mostrarCampo = false;
            // The choice is set before the reload, so the rebuild the reload ends in already shows
            // the step as chosen.
            _cargarDatos([this, campo, aviso] {
                campo->setTexto(QString());
                BarraMensajes::info(this, aviso);
            });
        },
        [this](const QString &e) { _mostrarError(QStringLiteral("Error: ") + e); });
}

void PantallaCrearGrupo::_crearSeccion()
{
    // A section belongs to a level, so none can be made before a level is chosen.
    if (!_nivelId) {
        _mostrarError(QStringLiteral("Seleccione un nivel"));
        return;
    }
    const QString texto = _seccionController->texto().trimmed();
    if (texto.isEmpty()) {
        _mostrarError(QStringLiteral("Ingrese el nombre de la sección"));
        return;
    }
    // The level is copied now, so the request and the name built from its answer both use the
    // level the section was made for, even if another level is chosen meanwhile.
    const qint64 nivel = *_nivelId;
    Asincrono::guardar(
        this, QStringLiteral("No se pudo crear la sección"), Api::insertarOBuscarSeccion(nivel, texto),
        [this, texto, nivel](qint64 id) {
            // The shown name joins the level's name and the typed text, e.g. level "7" and "A"
            // give "7-A"; a level not found in _niveles leaves the first part empty.
            QString nombreNivel;
            for (const Fila &n : _niveles)
                if (idDe(n) == nivel)
                    nombreNivel = nombreDe(n);
            _seccionId = id;
            _seccionNombre = nombreNivel + QLatin1Char('-') + texto;
            _mostrarNuevaSeccion = false;
            // Unlike a centre or subject, the choice shows at once and only the level's sections
            // are reloaded, not every catalog.
            _reconstruir();
            _cargarSecciones([this] {
                _seccionController->setTexto(QString());
                BarraMensajes::info(this, QStringLiteral("✅ Sección creada"));
            });
        },
        [this](const QString &e) { _mostrarError(QStringLiteral("Error: ") + e); });
}

// ---------------------------------------------------------------- creating the group

void PantallaCrearGrupo::_guardarGrupo()
{
    // Centre, subject and section must be chosen; the component may stay empty, and _rubricaId is
    // sent as it is.
    if (!_centroId) {
        _mostrarError(QStringLiteral("Seleccione un centro educativo"));
        return;
    }
    if (!_materiaId) {
        _mostrarError(QStringLiteral("Seleccione una materia"));
        return;
    }
    if (!_seccionId) {
        _mostrarError(QStringLiteral("Seleccione una sección"));
        return;
    }
    // _guardando outlives rebuilds: _reconstruir gives each new button this busy state. terminar
    // reads _crear when it runs, so it reaches whatever button the form holds by then.
    _guardando = true;
    _crear->setOcupado(true);
    const auto terminar = [this] {
        _guardando = false;
        _crear->setOcupado(false);
    };
    // The year is checked after the button is marked busy, so the busy state is undone here.
    if (!_periodoLectivoId) {
        _mostrarError(QStringLiteral("Seleccioná el año lectivo para el grupo."));
        terminar();
        return;
    }
    Asincrono::guardar(
        this, QStringLiteral("No se pudo crear el grupo"),
        Api::crearGrupo(_docenteId, *_periodoLectivoId, *_centroId, *_materiaId, *_seccionId, _rubricaId),
        [this, terminar](const Fila &r) {
            // The busy state is cleared before either outcome; a failure reported inside the
            // answer is shown from its "mensaje".
            terminar();
            if (r.value(QStringLiteral("exito")).toBool()) {
                // The notice names the chosen year, then the screen closes, passing true.
                BarraMensajes::info(this, QStringLiteral("✅ Grupo creado para ") + _periodoLectivoNombre);
                cerrar(true);
                return;
            }
            _mostrarError(r.value(QStringLiteral("mensaje")).toString());
        },
        [this, terminar](const QString &e) {
            // A failed call is logged and shown, then the button is freed.
            qWarning().noquote() << "❌ ERROR al guardar grupo: " + e;
            _mostrarError(QStringLiteral("Error: ") + e);
            terminar();
        });
}

// ---------------------------------------------------------------- building

void PantallaCrearGrupo::_reconstruir()
{
    // The ring or the failure stands in the place of the form meanwhile.
    if (!carga()->mostrada())
        return;
    // The scroll offset is read before the old content goes, to be restored once the new content
    // is in place.
    const int desplazamiento = _area->verticalScrollBar()->value();
    // The new-item fields live on across rebuilds.
    for (CampoTexto *campo : {_centroController, _materiaController, _seccionController}) {
        // Each field is pulled back under the screen before the old content is deleted, since
        // deleting that content would delete the children it holds.
        campo->hide();
        campo->setParent(this);
    }
    // The button belongs to the old content, so the pointer is dropped until a new button is made.
    _crear = nullptr;
    QWidget *viejo = _area->takeWidget();
    // Deletion is deferred because rebuilds mostly run from a click on a widget inside this very
    // content, which must outlive its own signal.
    if (viejo)
        viejo->deleteLater();

    _columna = new QWidget();
    _columna->setObjectName(QStringLiteral("columnaPasos"));
    auto *raiz = new QHBoxLayout(_columna);
    raiz->setContentsMargins(16, 20, 16, 32);
    auto *col = new QVBoxLayout();
    col->setSpacing(16);
    // Side stretches of 1 against the column's 12 keep the steps centred.
    raiz->addStretch(1);
    raiz->addLayout(col, 12);
    raiz->addStretch(1);

    auto *cabecera = new QHBoxLayout();
    auto *titulo = new QLabel(QStringLiteral("Complete la información del grupo"));
    Tema::estiloPropio(titulo,
                       QStringLiteral("font-size: 20px; font-weight: 700; color: %1;").arg(Tema::css(Tema::kTexto)));
    auto *nota = new QLabel(QStringLiteral("(* obligatorios)"));
    Tema::estiloPropio(nota, QStringLiteral("font-size: 12px; color: %1;").arg(Tema::css(Tema::kGris500)));
    cabecera->addWidget(titulo);
    cabecera->addWidget(nota, 0, Qt::AlignBottom);
    cabecera->addStretch();
    col->addLayout(cabecera);

    // A locked step shows only its note: its body is not built at all.
    const bool paso1 = bool(_periodoLectivoId), paso2 = bool(_centroId), paso3 = bool(_materiaId),
               paso4 = bool(_seccionId);
    // The year step is always enabled; each later step is enabled only once the step before it has
    // its choice. Example: with a year and a centre chosen, steps 0 and 1 show their choices, step
    // 2 lists subjects, and steps 3 and 4 show only the lock note.
    col->addWidget(_construirPaso(_construirSeccionPeriodoLectivo(), bool(_periodoLectivoId), QStringLiteral("0"),
                                  QStringLiteral("Año Lectivo *")));
    col->addWidget(_construirPaso(paso1 ? _construirSeccionCentro() : nullptr, bool(_centroId), QStringLiteral("1"),
                                  QStringLiteral("Centro Educativo *"), paso1));
    col->addWidget(_construirPaso(paso2 ? _construirSeccionMateria() : nullptr, bool(_materiaId), QStringLiteral("2"),
                                  QStringLiteral("Materia *"), paso2));
    col->addWidget(_construirPaso(paso3 ? _construirSeccionSeccion() : nullptr, bool(_seccionId), QStringLiteral("3"),
                                  QStringLiteral("Nivel y sección *"), paso3));
    // The component step has no "*": a group can be created without it.
    col->addWidget(_construirPaso(paso4 ? _construirSeccionRubrica() : nullptr, bool(_rubricaId), QStringLiteral("4"),
                                  QStringLiteral("Componente"), paso4));

    _crear = new BotonOcupado(QStringLiteral("Crear grupo"));
    _crear->setObjectName(QStringLiteral("crearGrupo"));
    _crear->setFixedSize(300, 50);
    _crear->setCursor(Qt::PointingHandCursor);
    _crear->setStyleSheet(Tema::estiloBotonPrimario() + QStringLiteral(" QPushButton { font-size: 15px; }"));
    // A rebuild during a save keeps the new button busy.
    _crear->setOcupado(_guardando);
    connect(_crear, &QPushButton::clicked, this, &PantallaCrearGrupo::_guardarGrupo);
    col->addSpacing(8);
    col->addWidget(_crear, 0, Qt::AlignHCenter);
    col->addStretch();

    _area->setWidget(_columna);
    _columna->adjustSize();
    // The offset is restored after adjustSize, so the new height is known; a shorter form clamps
    // the offset to its new maximum.
    _area->verticalScrollBar()->setValue(desplazamiento);
}

// One card per step: a header with a badge and title over a body. The selector "#pasoN", e.g.
// "#paso2", scopes the border to the card itself so its children do not take it.
QWidget *PantallaCrearGrupo::_construirPaso(QWidget *contenido, bool completado, const QString &badge,
                                            const QString &titulo, bool habilitado)
{
    auto *tarjeta = new QFrame();
    tarjeta->setObjectName(QStringLiteral("paso") + badge);
    tarjeta->setProperty("completado", completado);
    tarjeta->setProperty("habilitado", habilitado);
    tarjeta->setStyleSheet(QStringLiteral("#paso%1 { background: %3; border: %2; border-radius: 12px; }")
                               .arg(badge, completado ? QStringLiteral("2px solid %1").arg(Tema::css(Tema::kPrimario))
                                                      : QStringLiteral("1px solid %1").arg(Tema::css(Tema::kGris300)))
                               .arg(Tema::css(Tema::kBlanco)));
    auto *l = new QVBoxLayout(tarjeta);
    // The margins match the border width, 2 when completed and 1 otherwise, so the header's fill
    // sits just inside the border.
    l->setContentsMargins(completado ? 2 : 1, completado ? 2 : 1, completado ? 2 : 1, completado ? 2 : 1);
    l->setSpacing(0);

    auto *cabecera = new QFrame();
    cabecera->setObjectName(QStringLiteral("cabeceraPaso"));
    // The header's top corners of 10 fit inside the card's 12 less its border.
    cabecera->setStyleSheet(QStringLiteral("#cabeceraPaso { background: %1; border-top-left-radius: 10px;"
                                           " border-top-right-radius: 10px; }")
                                .arg(completado ? Tema::css(Tema::kPrimarioClaro) : Tema::css(Tema::kGris100)));
    auto *lc = new QHBoxLayout(cabecera);
    lc->setContentsMargins(14, 10, 14, 10);
    lc->setSpacing(12);
    QLabel *insignia;
    // A completed step shows a check icon in its badge instead of its number.
    if (completado) {
        insignia = Tema::etiquetaIcono(QStringLiteral("check"), 18, Tema::kBlanco);
    } else {
        insignia = Tema::etiquetaPlana(badge);
        insignia->setAlignment(Qt::AlignCenter);
    }
    insignia->setObjectName(QStringLiteral("insigniaPaso"));
    insignia->setFixedSize(28, 28);
    insignia->setStyleSheet(QStringLiteral("#insigniaPaso { background: %1; color: %2; border-radius: 14px;"
                                           " font-weight: 700; }")
                                .arg(completado ? Tema::css(Tema::kPrimario) : Tema::css(Tema::kGris500))
                                .arg(Tema::css(Tema::kBlanco)));
    if (completado) {
        QFont f(Tema::familiaIconos());
        f.setPixelSize(18);
        insignia->setFont(f);
    }
    auto *etiqueta = Tema::etiquetaPlana(titulo);
    etiqueta->setObjectName(QStringLiteral("tituloPaso"));
    Tema::estiloPropio(etiqueta, QStringLiteral("font-size: 16px; font-weight: 600; color: %1; background: transparent;")
                                     .arg(completado ? Tema::css(Tema::kPrimarioOscuro) : Tema::css(Tema::kTextoGris)));
    lc->addWidget(insignia);
    lc->addWidget(etiqueta, 1);
    l->addWidget(cabecera);

    auto *cuerpo = new QWidget();
    auto *lb = new QVBoxLayout(cuerpo);
    lb->setContentsMargins(16, 14, 16, 16);
    // The body shows only when the step is enabled and was given content; otherwise it shows the
    // lock note.
    lb->addWidget(habilitado && contenido ? contenido : _construirBloqueado());
    l->addWidget(cuerpo);

    // Locked cards are drawn at half opacity.
    if (!habilitado) {
        auto *opacidad = new QGraphicsOpacityEffect(tarjeta);
        opacidad->setOpacity(0.5);
        tarjeta->setGraphicsEffect(opacidad);
    }
    return tarjeta;
}

QWidget *PantallaCrearGrupo::_construirBloqueado()
{
    auto *w = new QWidget();
    w->setObjectName(QStringLiteral("bloqueado"));
    auto *l = new QHBoxLayout(w);
    l->addStretch();
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("lock"), 16, Tema::kGris500));
    auto *t = new QLabel(QStringLiteral("Complete el paso anterior"));
    Tema::estiloPropio(t, QStringLiteral("color: %1;").arg(Tema::css(Tema::kGris500)));
    l->addWidget(t);
    l->addStretch();
    return w;
}

// The chosen value with an edit button: `cambiar` clears the choice, then the form is rebuilt. The
// caller decides what is cleared: the year clears every later choice, a centre clears only itself.
QWidget *PantallaCrearGrupo::_construirSeleccionado(const QString &icono, std::function<void()> cambiar,
                                                    const QString &texto)
{
    auto *caja = new QFrame();
    caja->setObjectName(QStringLiteral("seleccionado"));
    caja->setStyleSheet(QStringLiteral("#seleccionado { background: %1; border: 1px solid %2;"
                                       " border-radius: 10px; }")
                            .arg(Tema::css(Tema::kAzulTenue), Tema::css(Tema::kAzul100)));
    auto *l = new QHBoxLayout(caja);
    l->setContentsMargins(12, 8, 6, 8);
    l->setSpacing(12);
    l->addWidget(Tema::etiquetaIcono(icono, 22, Tema::kPrimario));
    auto *nombre = Tema::etiquetaPlana(texto);
    nombre->setObjectName(QStringLiteral("valorElegido"));
    Tema::estiloPropio(nombre, QStringLiteral("font-size: 15px; font-weight: 700; background: transparent;"));
    l->addWidget(nombre, 1);
    QToolButton *boton = botonIcono(QStringLiteral("edit"), QStringLiteral("Cambiar"), Tema::kPrimario, 20,
                                    Tema::cssAlfa(Tema::kPrimario, 30));
    connect(boton, &QToolButton::clicked, this, [this, cambiar] {
        cambiar();
        _reconstruir();
    });
    l->addWidget(boton);
    return caja;
}

// Builds a step's list from `k`: a chip per row, labelled by k.etiqueta when set and by "nombre"
// otherwise, then either an add button or the open new-item field. k.mostrarNuevo points at the
// screen's flag for that field, so its state survives rebuilds.
QWidget *PantallaCrearGrupo::_construirCatalogo(const Catalogo &k)
{
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    l->addWidget(Tema::etiquetaEstilo(k.indicacion, estiloIndicacion()));
    // The chips and the rule under them appear only when there are rows.
    if (!k.filas.isEmpty()) {
        auto *chips = new QWidget();
        auto *flujo = new FlujoLayout(chips);
        for (const Fila &f : k.filas) {
            QPushButton *c = chip(k.etiqueta ? k.etiqueta(f) : nombreDe(f), false);
            // The row is captured by value, so choosing does not depend on the list the chip was
            // made from.
            connect(c, &QPushButton::clicked, this, [this, f, elegir = k.elegir] {
                elegir(f);
                _reconstruir();
            });
            flujo->addWidget(c);
        }
        l->addWidget(chips);
        l->addWidget(divisor());
    }
    if (!*k.mostrarNuevo) {
        // With the field closed, the button opens it, rebuilds so the field sits in the new
        // content, then focuses it.
        auto *agregar = new QPushButton(Tema::icono(QStringLiteral("add"), Tema::kPrimario, 18), k.textoAgregar);
        agregar->setCursor(Qt::PointingHandCursor);
        agregar->setStyleSheet(Tema::estiloBotonTexto());
        bool *mostrar = k.mostrarNuevo;
        connect(agregar, &QPushButton::clicked, this, [this, mostrar, campo = k.campoNuevo] {
            *mostrar = true;
            _reconstruir();
            campo->setFocus();
        });
        l->addWidget(agregar, 0, Qt::AlignLeft);
    } else {
        // With the field open, the screen-owned field moves into this widget and shows with a
        // round save and cancel beside it.
        auto *fila = new QHBoxLayout();
        fila->setSpacing(8);
        k.campoNuevo->setParent(w);
        k.campoNuevo->show();
        fila->addWidget(k.campoNuevo, 1);
        QToolButton *guardar = botonRedondo(QStringLiteral("check"), QStringLiteral("Guardar"), Tema::kPrimario);
        QToolButton *cancelar = botonRedondo(QStringLiteral("close"), QStringLiteral("Cancelar"), Tema::kError);
        // Save runs the step's creation, as Enter in the field does.
        connect(guardar, &QToolButton::clicked, this, [crear = k.crear] { crear(); });
        bool *mostrar = k.mostrarNuevo;
        // Cancel closes the field and empties it.
        connect(cancelar, &QToolButton::clicked, this, [this, mostrar, campo = k.campoNuevo] {
            *mostrar = false;
            campo->setTexto(QString());
            _reconstruir();
        });
        fila->addWidget(guardar);
        fila->addWidget(cancelar);
        l->addLayout(fila);
    }
    return w;
}

QWidget *PantallaCrearGrupo::_construirSeccionPeriodoLectivo()
{
    // Changing the year clears every choice and name, so all later steps lock again; a year
    // without a name shows as "Año seleccionado".
    if (_periodoLectivoId)
        return _construirSeleccionado(
            QStringLiteral("calendar_today"),
            [this] {
                _periodoLectivoId.reset();
                _periodoLectivoNombre.clear();
                _centroId.reset();
                _centroNombre.clear();
                _materiaId.reset();
                _materiaNombre.clear();
                _nivelId.reset();
                _nivelNombre.clear();
                _seccionId.reset();
                _seccionNombre.clear();
                _rubricaId.reset();
                _rubricaNombre.clear();
            },
            _periodoLectivoNombre.isEmpty() ? QStringLiteral("Año seleccionado") : _periodoLectivoNombre);
    // With no years to choose, the step shows a warning instead of rows.
    if (_periodosLectivos.isEmpty()) {
        return avisoTenido(QStringLiteral("avisoSinAnios"), QStringLiteral("warning"),
                           QStringLiteral("No hay años lectivos creados. Creá uno primero en Períodos Lectivos."),
                           Tema::kNaranja50, Tema::kNaranja300, Tema::kAdvertencia, Tema::kNaranja900, 22, 10, 0);
    }
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    // The active period's year is marked "ACTIVO" in its row; a null value marks none.
    const QVariant activo = _periodoActivo.value(QStringLiteral("periodo_lectivo_id"));
    for (const Fila &lectivo : _periodosLectivos) {
        // Choosing a year sets it and rebuilds, which unlocks the centre step.
        auto *fila = new Pulsable([this, lectivo] {
            _periodoLectivoId = idDe(lectivo);
            _periodoLectivoNombre = nombreDe(lectivo);
            _reconstruir();
        });
        fila->setObjectName(QStringLiteral("filaAnio"));
        fila->setStyleSheet(QStringLiteral("#filaAnio { background: %3; border: 1px solid %1;"
                                           " border-radius: 10px; } #filaAnio:hover { background: %2; }")
                                .arg(Tema::css(Tema::kGris300), Tema::css(Tema::kAzulTenue))
                                .arg(Tema::css(Tema::kBlanco)));
        auto *lf = new QHBoxLayout(fila);
        lf->setContentsMargins(14, 10, 10, 10);
        auto *textos = new QVBoxLayout();
        textos->setSpacing(2);
        auto *nombre = Tema::etiquetaPlana(nombreDe(lectivo));
        Tema::estiloPropio(nombre, QStringLiteral("font-size: 15px; font-weight: 600; background: transparent;"));
        auto *anno = new QLabel(QStringLiteral("Año ") + lectivo.value(QStringLiteral("anno")).toString());
        Tema::estiloPropio(anno, QStringLiteral("color: %1; font-size: 13px; background: transparent;")
                                     .arg(Tema::css(Tema::kTextoSecundario)));
        textos->addWidget(nombre);
        textos->addWidget(anno);
        lf->addLayout(textos, 1);
        if (!activo.isNull() && activo.toLongLong() == idDe(lectivo)) {
            auto *insignia = new QLabel(QStringLiteral("ACTIVO"));
            insignia->setObjectName(QStringLiteral("insigniaActivo"));
            insignia->setStyleSheet(QStringLiteral("#insigniaActivo { background: %1; color: %2; border-radius:"
                                                   " 10px; padding: 2px 10px; font-size: 11px; font-weight: 700; }")
                                        .arg(Tema::css(Tema::kPrimario))
                                        .arg(Tema::css(Tema::kBlanco)));
            lf->addWidget(insignia);
        }
        lf->addWidget(Tema::etiquetaIcono(QStringLiteral("arrow_forward_ios"), 16, Tema::kTextoSecundario));
        l->addWidget(fila);
    }
    return w;
}

QWidget *PantallaCrearGrupo::_construirSeccionCentro()
{
    // Changing the centre clears only the centre; later choices stay as they are.
    if (_centroId)
        return _construirSeleccionado(
            QStringLiteral("school"),
            [this] {
                _centroId.reset();
                _centroNombre.clear();
            },
            _centroNombre);
    // The braces fill a Catalogo in order: prompt, rows, no label function, the choosing action,
    // the add text, the field's flag, the field and its creation.
    return _construirCatalogo({QStringLiteral("Seleccione el centro educativo:"),
                               _centros,
                               {},
                               [this](const Fila &f) {
                                   _centroId = idDe(f);
                                   _centroNombre = nombreDe(f);
                               },
                               QStringLiteral("Agregar nuevo centro educativo"),
                               &_mostrarNuevoCentro,
                               _centroController,
                               [this] { _crearCentro(); }});
}

QWidget *PantallaCrearGrupo::_construirSeccionMateria()
{
    if (_materiaId)
        return _construirSeleccionado(
            QStringLiteral("menu_book"),
            [this] {
                _materiaId.reset();
                _materiaNombre.clear();
            },
            _materiaNombre);
    // Built like the centre's step, with the subject's rows, flag, field and creation.
    return _construirCatalogo({QStringLiteral("Seleccione la materia:"),
                               _materias,
                               {},
                               [this](const Fila &f) {
                                   _materiaId = idDe(f);
                                   _materiaNombre = nombreDe(f);
                               },
                               QStringLiteral("Agregar nueva materia"),
                               &_mostrarNuevaMateria,
                               _materiaController,
                               [this] { _crearMateria(); }});
}

QWidget *PantallaCrearGrupo::_construirSeccionSeccion()
{
    // Changing the section clears it and the level id, so no level chip shows as chosen.
    if (_seccionId)
        return _construirSeleccionado(
            QStringLiteral("groups"),
            [this] {
                _seccionId.reset();
                _seccionNombre.clear();
                _nivelId.reset();
            },
            _seccionNombre);
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    l->addWidget(Tema::etiquetaEstilo(QStringLiteral("Seleccione el nivel:"), estiloIndicacion()));
    auto *chips = new QWidget();
    auto *flujo = new FlujoLayout(chips);
    for (const Fila &nivel : _niveles) {
        // The chip of the chosen level is drawn as chosen.
        QPushButton *c = chip(nombreDe(nivel), _nivelId && *_nivelId == idDe(nivel));
        // Choosing a level rebuilds at once, then loads its sections, which rebuilds again when
        // they arrive.
        connect(c, &QPushButton::clicked, this, [this, nivel] {
            _nivelId = idDe(nivel);
            _nivelNombre = nombreDe(nivel);
            _reconstruir();
            _cargarSecciones();
        });
        flujo->addWidget(c);
    }
    l->addWidget(chips);
    // The section list appears only once a level is chosen; its chips read "level-section", e.g.
    // "7-A", with the level's name taken when the list is built.
    if (_nivelId) {
        const QString nivel = _nivelNombre;
        l->addWidget(_construirCatalogo({QStringLiteral("Seleccione la sección:"), _secciones,
                                         [nivel](const Fila &s) { return nivel + QLatin1Char('-') + nombreDe(s); },
                                         [this](const Fila &s) {
                                             // The saved name joins _nivelNombre as it stands when
                                             // the chip is clicked.
                                             _seccionId = idDe(s);
                                             _seccionNombre = _nivelNombre + QLatin1Char('-') + nombreDe(s);
                                         },
                                         QStringLiteral("Agregar nueva sección"), &_mostrarNuevaSeccion,
                                         _seccionController, [this] { _crearSeccion(); }}));
    }
    return w;
}

QWidget *PantallaCrearGrupo::_construirSeccionRubrica()
{
    if (_rubricaId)
        return _construirSeleccionado(
            QStringLiteral("assignment"),
            [this] {
                _rubricaId.reset();
                _rubricaNombre.clear();
            },
            _rubricaNombre);
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    l->addWidget(Tema::etiquetaEstilo(QStringLiteral("Seleccione un componente:"), estiloIndicacion()));
    // With no components defined, the step says one can be assigned later and offers nothing to
    // choose.
    if (_rubricas.isEmpty()) {
        auto *aviso = new QFrame();
        aviso->setObjectName(QStringLiteral("avisoSinRubricas"));
        aviso->setStyleSheet(
            QStringLiteral("#avisoSinRubricas { background: %1; border-radius: 10px; }").arg(Tema::css(Tema::kGris100)));
        auto *la = new QHBoxLayout(aviso);
        la->setContentsMargins(12, 10, 12, 10);
        la->addWidget(Tema::etiquetaIcono(QStringLiteral("info"), 22, Tema::kTextoSecundario));
        auto *textos = new QVBoxLayout();
        auto *t1 = new QLabel(QStringLiteral("No hay componentes definidos"));
        Tema::estiloPropio(t1, QStringLiteral("font-weight: 600; color: %1; background: transparent;")
                                   .arg(Tema::css(Tema::kTextoSecundario)));
        auto *t2 = new QLabel(QStringLiteral("Puede asignar un componente más tarde"));
        Tema::estiloPropio(
            t2, QStringLiteral("color: %1; font-size: 12px; background: transparent;").arg(Tema::css(Tema::kGris600)));
        textos->addWidget(t1);
        textos->addWidget(t2);
        la->addLayout(textos, 1);
        l->addWidget(aviso);
        return w;
    }
    auto *chips = new QWidget();
    auto *flujo = new FlujoLayout(chips);
    for (const Fila &r : _rubricas) {
        // These chips are never drawn as chosen: once one is picked, the step shows the chosen box
        // instead.
        QPushButton *c = chip(nombreDe(r), false);
        connect(c, &QPushButton::clicked, this, [this, r] {
            _rubricaId = idDe(r);
            _rubricaNombre = nombreDe(r);
            _reconstruir();
        });
        flujo->addWidget(c);
    }
    l->addWidget(chips);
    return w;
}
