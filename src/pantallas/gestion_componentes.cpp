/*
 * Lists the grading schemes, each with its weighted parts, and lets the teacher create, rename and
 * delete both. _cargarComponentes reads every scheme with its parts in one background job and
 * stores them in _componentes. _construirLista then rebuilds every card from that snapshot, and
 * each card's buttons keep a copy of the data they were drawn from. Every write, whether through
 * _escribir, a dialog's guardar or Asincrono::guardar, reloads the list when it succeeds. The open
 * cards (_expandidos) and the scroll position (_desplazamiento) survive each rebuild. Percentages
 * are compared as whole hundredths through centesimas and kCompleto, so sums of doubles are not
 * compared directly. Once a new part brings a scheme to 100 %, a chain of questions may follow,
 * about a portfolio and then a project.
 */
#include "gestion_componentes.h"
#include "dialogo_repartir_porcentaje.h"

#include "servicios/api.h"
#include "servicios/calificaciones.h"
#include "servicios/numeros.h"
#include "servicios/tipo_rubro.h"
#include "widgets/asincrono.h"
#include "widgets/boton_flotante.h"
#include "widgets/carga_pantalla.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogo_trabajo.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/pulsable.h"
#include "widgets/tema.h"

#include <QFontInfo>
#include <QFrame>
#include <QIcon>
#include <QHBoxLayout>
#include <QLabel>
#include <QHash>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// How long the success bar stays, in milliseconds. Errors use the longer kDuracionError so they
// can be read.
constexpr int kDuracionExito = 2000;
constexpr int kDuracionError = 3000;
// One or more digits, an optional point and at most two decimals.
const QString kFiltroPorcentaje = QStringLiteral("[0-9]+\\.?[0-9]{0,2}");

using Calificaciones::centesimas;
// A full scheme, 100 %, in hundredths of a percent. Every limit check compares against this
// integer instead of against 100.0.
constexpr qint64 kCompleto = Calificaciones::kCentesimasCompleto;

using Calificaciones::valorDe;
using Subcomponentes::entero;
using Subcomponentes::leerPorcentaje;
using Subcomponentes::nombreVisible;

// The part's stored name is in the "observaciones" field, as saved. nombreVisible gives the
// displayed form instead.
QString nombreRubro(const Fila &rubro) { return rubro.value(QStringLiteral("observaciones")).toString(); }

// Adds the raw weights as doubles. Callers turn the sum into hundredths only once, after adding.
double suma(const Filas &rubros)
{
    double s = 0.0;
    for (const Fila &r : rubros)
        s += valorDe(r);
    return s;
}

// The refusal of a part that would take the scheme past 100 %, with what is
// left of it (`usadoC` in hundredths of a percent).
QString excede(qint64 usadoC)
{
    // Example: with 75.5 % already used, usadoC is 7550, and (kCompleto - 7550) / 100.0 gives
    // 24.5, which entero formats as the available amount.
    return QStringLiteral("Excede el 100% (disponible: ") + entero((kCompleto - usadoC) / 100.0) + QStringLiteral("%)");
}

// Collects the parts' stored names so that Rubros::algunoDeTipo can look for a kind of part among
// them.
QStringList nombresDe(const Filas &rubros)
{
    QStringList r;
    for (const Fila &rubro : rubros)
        r.append(nombreRubro(rubro));
    return r;
}

// A hint or confirmation of the questions in its own colour.
void aviso(QWidget *origen, const QString &texto, const QColor &color, int duracionMs)
{
    // Uses the Normal message type with its own colour. _mostrarExito and _mostrarError use the
    // Exito and Error types with fixed durations instead.
    BarraMensajes::Opciones o;
    o.duracionMs = duracionMs;
    o.color = color;
    BarraMensajes::mostrar(origen, texto, TipoMensaje::Normal, o);
}

// A box of coloured text on a light fill, with an optional icon.
QFrame *caja(const QString &icono, const QString &t, const QColor &color, const QColor &fondo)
{
    // The object name scopes the #caja rule to this frame alone, so the label inside does not take
    // the border and fill.
    auto *f = new QFrame();
    f->setObjectName(QStringLiteral("caja"));
    f->setStyleSheet(QStringLiteral("#caja { background: %1; border: 1px solid %2; border-radius: 10px; }")
                         .arg(Tema::css(fondo), Tema::css(Tema::bordeDeTinte(color))));
    auto *l = new QHBoxLayout(f);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(10);
    if (!icono.isEmpty())
        l->addWidget(Tema::etiquetaIcono(icono, 20, color), 0, Qt::AlignTop);
    auto *e = Tema::parrafo(t, QStringLiteral("color: %1; font-size: 14px; background: transparent;")
                                   .arg(Tema::css(Tema::textoSobreTinte(color))));
    e->setObjectName(QStringLiteral("textoCaja"));
    l->addWidget(e, 1);
    return f;
}

// Icons drawn once per name, colour and size: a reload draws them again otherwise.
QIcon iconoGuardado(const QString &nombre, const QColor &color, int px)
{
    // The cache lives for the whole process. A key looks like "edit|#ffffff|20". color.name()
    // drops alpha, so colours that differ only in transparency share one entry.
    static QHash<QString, QIcon> guardados;
    const QString clave = nombre + QLatin1Char('|') + color.name() + QLatin1Char('|') + QString::number(px);
    auto it = guardados.find(clave);
    if (it == guardados.end())
        it = guardados.insert(clave, Tema::icono(nombre, color, px));
    return *it;
}

// A round icon button of a card (its look is in the list's style sheet).
QToolButton *botonAccion(const QString &icono, const QString &tooltip, const QColor &color, bool enCabeza)
{
    // The object name picks the hover rule in estiloLista: a translucent white for buttons on the
    // blue header, a shadow for buttons on the rows.
    auto *b = new QToolButton();
    b->setObjectName(enCabeza ? QStringLiteral("accionCabeza") : QStringLiteral("accionFila"));
    b->setIcon(iconoGuardado(icono, color, 20));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tooltip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(34, 34);
    return b;
}

// The sum label's font: the check mark in colour where the emoji font has it.
QFont fuenteSuma()
{
    // Built once. The default family comes first and the emoji font second, so only glyphs the
    // default family lacks, such as the check mark, fall back to it.
    static const QFont f = [] {
        QFont base;
        base.setFamilies({QFontInfo(base).family(), QStringLiteral("Noto Color Emoji")});
        return base;
    }();
    return f;
}

// The look of every card, row and footer of the list.
QString estiloLista()
{
    // The first .arg call fills %1 to %12 in order, and the second fills %13, the lowest
    // placeholder left. The generic button style is rewritten so it only reaches the add-part
    // button.
    const QString boton = Tema::estiloBotonTexto(Tema::kPrimario);
    return QStringLiteral(
               "#tarjetaComponente { background: %1; border: 1px solid %2; border-radius: 14px; }"
               " #cabezaComponente { background: %3; border: none; border-top-left-radius: 14px;"
               " border-top-right-radius: 14px; }"
               " #cabezaComponente[abierto=\"false\"] { border-radius: 14px; }"
               " QLabel#nombreComponente { color: %13; font-size: 17px; font-weight: 600; background: transparent; }"
               " QLabel#sumaComponente { color: %13; font-size: 15px; font-weight: 700; background: transparent; }"
               " QLabel#sumaComponente[estado=\"sobre\"] { color: %4; }"
               " QToolButton#accionCabeza, QToolButton#accionFila { border: none; padding: 0; border-radius: 17px; }"
               " QToolButton#accionCabeza:hover { background: %10; }"
               " QToolButton#accionFila:hover { background: %11; }"
               " #filaSubcomponente { background: %1; border: none; }"
               " #filaSubcomponente[sombreada=\"true\"] { background: %5; }"
               " QLabel#pesoSubcomponente { color: %6; background: %7; border-radius: 14px; font-size: 13px;"
               " font-weight: 700; }"
               " QLabel#nombreSubcomponente { color: %8; font-size: 15px; background: transparent; }"
               " QLabel#sinSubcomponentes { color: %9; font-size: 14px; font-style: italic; background: transparent; }"
               " QLabel#componenteCompleto { color: %12; font-weight: 600; background: transparent; }")
               .arg(Tema::css(Tema::kBlanco), Tema::css(Tema::kBorde), Tema::css(Tema::kPrimario),
                    Tema::css(Tema::kErrorClaro), Tema::css(Tema::kFondo), Tema::css(Tema::kPrimarioOscuro),
                    Tema::css(Tema::kPrimarioClaro), Tema::css(Tema::kTexto), Tema::css(Tema::kTextoSecundario),
                    Tema::cssAlfa(Tema::kBlanco, 40), Tema::css(Tema::sombra(20)), Tema::css(Tema::kGris500))
               .arg(Tema::css(Tema::kBlanco))
           + QString(boton).replace(QStringLiteral("QPushButton"), QStringLiteral("QPushButton#agregarSubcomponente"))
           + Tema::estiloAnilloFocoEnBanda(QStringLiteral("QToolButton#accionCabeza"))
           + Tema::estiloAnilloFoco(QStringLiteral("QToolButton#accionFila"));
}

// ---------------------------------------------------------------- the sum bar

// The bar of a scheme's total on the coloured header of its card.
class BarraSuma : public QWidget {
public:
    // The fraction and colour are also set as dynamic properties, where they can be read from
    // outside. The bar ignores the mouse, so clicks on it reach the header that opens the card.
    BarraSuma(double fraccion, const QColor &color) : _fraccion(fraccion), _color(color)
    {
        setObjectName(QStringLiteral("barraSuma"));
        setProperty("fraccion", fraccion);
        setProperty("color", color.name());
        setFixedHeight(8);
        setMinimumWidth(80);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // A radius of half the height gives rounded ends. At the fixed height of 8 that is 4
        // pixels.
        const qreal r = height() / 2.0;
        p.setBrush(Tema::translucido(Tema::kBlanco, 70));
        p.drawRoundedRect(rect(), r, r);
        if (_fraccion > 0) {
            p.setBrush(_color);
            // The fill is never narrower than the bar's height, so a small share still shows as a
            // dot. Example: width 200 and fraction 0.02 give 4, which is raised to 8.
            p.drawRoundedRect(QRectF(0, 0, qMax(qreal(height()), width() * _fraccion), height()), r, r);
        }
    }

private:
    double _fraccion;
    QColor _color;
};

} // namespace

// ---------------------------------------------------------------- screen

PantallaGestionComponentes::PantallaGestionComponentes() : Pantalla(QStringLiteral("Gestión de componentes"))
{
    // Reloading by hand goes through the same path as every write's refresh.
    auto *recargar = botonIcono(QStringLiteral("refresh"), QStringLiteral("Recargar"), Tema::kBlanco, 22,
                                Tema::cssAlfa(Tema::kBlanco, 40));
    accionesBarra()->addWidget(recargar);
    connect(recargar, &QToolButton::clicked, this, &PantallaGestionComponentes::_cargarComponentes);

    carga()->setTextoCargando(QStringLiteral("Cargando componentes..."));
    // Page 0 is the empty notice and page 1 the scrolling list. _construirLista switches between
    // them.
    _pila = new QStackedLayout(carga()->contenido());
    _pila->addWidget(_construirPantallaVacia());

    _lista = new QWidget();
    _lista->setObjectName(QStringLiteral("listaComponentes"));
    _lista->setStyleSheet(estiloLista());
    auto *ll = new QVBoxLayout(_lista);
    ll->setContentsMargins(24, 20, 24, 20);
    ll->setSpacing(14);
    _area = areaDesplazable(_lista);
    _pila->addWidget(_area);
    cuerpo()->addWidget(carga(), 1);

    auto *nuevo = new BotonFlotante(QStringLiteral("add"), QStringLiteral("Nuevo componente"), Tema::kPrimario, this);
    connect(nuevo, &QPushButton::clicked, this, &PantallaGestionComponentes::_crearComponente);
    carga()->requiereDatos(nuevo);

    // The first load starts at once. carga() shows its loading text until the job answers.
    _cargarComponentes();
}

void PantallaGestionComponentes::_mostrarExito(const QString &texto)
{
    // Success messages always appear on the screen itself.
    BarraMensajes::mostrar(this, QStringLiteral("✅ ") + texto, TipoMensaje::Exito, kDuracionExito);
}

void PantallaGestionComponentes::_mostrarError(const QString &texto, QWidget *origen)
{
    // With an origin, usually the dialog still open, the error appears over it instead of behind
    // it.
    BarraMensajes::mostrar(origen ? origen : this, QStringLiteral("❌ ") + texto, TipoMensaje::Error, kDuracionError);
}

// ---------------------------------------------------------------- names

QString PantallaGestionComponentes::_nombresValidosTexto()
{
    // The accepted names, one bullet per line, for the refusal message when
    // Rubros::normalizarNombre rejects a name.
    static const QStringList nombres = {
        QStringLiteral("Tareas"),   QStringLiteral("Tarea"),      QStringLiteral("Examenes"),
        QStringLiteral("Examen"),   QStringLiteral("Cotidiano"),  QStringLiteral("Trabajo Cotidiano"),
        QStringLiteral("Proyecto"), QStringLiteral("Portafolio"), QStringLiteral("Asistencia"),
    };
    QStringList lineas;
    for (const QString &n : nombres)
        lineas << QStringLiteral("• ") + n;
    return lineas.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------- loading

bool PantallaGestionComponentes::cargando() const { return carga()->cargando(); }

void PantallaGestionComponentes::_cargarComponentes()
{
    // The scroll position is taken only while the list is showing. During the first load, or while
    // loading, the last stored value stays.
    if (carga()->mostrada())
        _desplazamiento = _area->verticalScrollBar()->value();
    carga()->cargar(
        QStringLiteral("Error cargando componentes: "),
        [] {
            // The reading runs as one read job: one query for the schemes, then one for the parts
            // of each scheme, giving one Componente per scheme.
            return BaseDatos::lectura([](Conexion &c) {
                QList<Componente> r;
                for (const Fila &rubrica : Api::obtenerRubricas(c))
                    r.append({rubrica, Api::obtenerRubros(c, idDe(rubrica))});
                return r;
            });
        },
        [this](const QList<Componente> &componentes) {
            _componentes = componentes;
            // The first card opens only when no card is open yet, on the first load or after the
            // teacher has closed them all. Otherwise the teacher's choice of open cards is kept.
            if (!_componentes.isEmpty() && _expandidos.isEmpty())
                _expandidos.insert(idDe(_componentes.first().fila));
            _construirLista();
        });
}

void PantallaGestionComponentes::_construirLista()
{
    // With no schemes the empty page is shown. The old cards stay in the hidden list until the
    // next rebuild.
    if (_componentes.isEmpty()) {
        _pila->setCurrentIndex(0);
        return;
    }
    // The list's layout is the QVBoxLayout made in the constructor. It is cast back here to add
    // the card rows.
    auto *l = static_cast<QVBoxLayout *>(_lista->layout());
    // Rebuilding while a card's own button is being clicked: the old cards
    // go once control returns to the loop.
    vaciarLayout(l);
    // Each card as wide as the list allows, up to its maximum, centred.
    for (const Componente &c : _componentes) {
        auto *fila = new QHBoxLayout();
        fila->addStretch(1);
        fila->addWidget(_construirCardComponente(c), 100);
        fila->addStretch(1);
        l->addLayout(fila);
    }
    l->addStretch();
    _pila->setCurrentIndex(1);
    // The list keeps its place once its new height is laid out.
    const int posicion = _desplazamiento;
    // The position is copied before waiting for the next loop pass, and _area is the context, so
    // the call is dropped if the area no longer exists. Until then the new height is not laid out
    // and a value set now could be cut short.
    QTimer::singleShot(0, _area, [area = _area, posicion] { area->verticalScrollBar()->setValue(posicion); });
}

QWidget *PantallaGestionComponentes::_construirPantallaVacia()
{
    return avisoVacio(QStringLiteral("assignment"), QStringLiteral("No hay componentes"),
                      QStringLiteral("Crea tu primer componente presionando el botón Azul"), true);
}

QWidget *PantallaGestionComponentes::_construirCardComponente(const Componente &componente)
{
    // The look comes from the list's one style sheet (estiloLista): a style
    // sheet per widget would cost more than the whole load.
    const Fila &rubrica = componente.fila;
    // The card's id is the key in _expandidos and in its focus keys.
    const qint64 id = idDe(rubrica);
    const bool abierto = _expandidos.contains(id);
    const double total = suma(componente.subcomponentes);
    // The sum in hundredths decides the card's state. Example: parts of 40 and 35 give 7500, below
    // kCompleto, so the card is partial with a bar at 0.75.
    const qint64 totalC = centesimas(total);
    // disponibleC is negative when the parts exceed 100 %. Zero and negative values both lead to
    // the completion label in the footer.
    const qint64 disponibleC = kCompleto - totalC;

    auto *tarjeta = new QFrame();
    tarjeta->setObjectName(QStringLiteral("tarjetaComponente"));
    tarjeta->setProperty("rubricaId", id);
    tarjeta->setMaximumWidth(880);
    auto *lt = new QVBoxLayout(tarjeta);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->setSpacing(0);

    // Header: a click outside its buttons opens or closes the card.
    auto *cabeza = new Pulsable([this, id] {
        if (_expandidos.contains(id))
            _expandidos.remove(id);
        else
            _expandidos.insert(id);
        _desplazamiento = _area->verticalScrollBar()->value();
        _construirLista();
    });
    cabeza->setObjectName(QStringLiteral("cabezaComponente"));
    cabeza->setProperty("abierto", abierto);
    // White inside the blue header; opened or closed from the keyboard, the
    // header built again keeps the focus.
    cabeza->setRadioAnillo(14);
    cabeza->setAnilloEnBanda(true);
    // The focus key names this header by its scheme id, so that after the rebuild the focus can
    // return to the header built again.
    Navegador::setClaveFoco(cabeza, QStringLiteral("componente %1").arg(id));
    auto *lc = new QHBoxLayout(cabeza);
    lc->setContentsMargins(18, 12, 10, 12);
    lc->setSpacing(6);
    auto *textos = new QVBoxLayout();
    textos->setSpacing(8);
    auto *nombre = Tema::etiquetaPlana(rubrica.value(QStringLiteral("nombre")).toString());
    nombre->setObjectName(QStringLiteral("nombreComponente"));
    textos->addWidget(nombre);
    QString etiqueta, estado;
    QColor colorBarra;
    // Three states: over, complete and partial. The "estado" property selects the red sum colour
    // in estiloLista only for "sobre".
    if (totalC > kCompleto) {
        etiqueta = QStringLiteral("⚠️ ") + entero(total) + QStringLiteral("%");
        estado = QStringLiteral("sobre");
        colorBarra = Tema::kError;
    } else if (totalC == kCompleto) {
        etiqueta = QStringLiteral("✅ 100%");
        estado = QStringLiteral("completo");
        colorBarra = Tema::kExito;
    } else {
        etiqueta = entero(total) + QStringLiteral("%");
        estado = QStringLiteral("parcial");
        colorBarra = Tema::kBlanco;
    }
    auto *filaBarra = new QHBoxLayout();
    filaBarra->setSpacing(12);
    // The fraction is clamped to 0..1, so a scheme over 100 % shows a full red bar, not one wider
    // than the card.
    filaBarra->addWidget(new BarraSuma(Numeros::acotar(total / 100.0, 0.0, 1.0), colorBarra), 1, Qt::AlignVCenter);
    auto *sumaEtiqueta = Tema::etiquetaPlana(etiqueta);
    sumaEtiqueta->setObjectName(QStringLiteral("sumaComponente"));
    sumaEtiqueta->setProperty("estado", estado);
    sumaEtiqueta->setMinimumWidth(72);
    sumaEtiqueta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sumaEtiqueta->setFont(fuenteSuma());
    filaBarra->addWidget(sumaEtiqueta);
    textos->addLayout(filaBarra);
    lc->addLayout(textos, 1);
    lc->addSpacing(10);
    auto *editar = botonAccion(QStringLiteral("edit"), QStringLiteral("Editar nombre"), Tema::kBlanco, true);
    auto *eliminar = botonAccion(QStringLiteral("delete"), QStringLiteral("Eliminar"), Tema::kBlanco, true);
    Navegador::setClaveFoco(editar, QStringLiteral("componente %1 editar").arg(id));
    Navegador::setClaveFoco(eliminar, QStringLiteral("componente %1 eliminar").arg(id));
    // The lambdas capture the Componente by value. A click acts on the data of the load that drew
    // the card.
    connect(editar, &QToolButton::clicked, this, [this, componente] { _editarComponente(componente); });
    connect(eliminar, &QToolButton::clicked, this, [this, componente] { _eliminarComponente(componente); });
    lc->addWidget(editar);
    lc->addWidget(eliminar);
    auto *flecha = new QLabel();
    flecha->setObjectName(QStringLiteral("flechaComponente"));
    flecha->setPixmap(
        iconoGuardado(abierto ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), Tema::kBlanco, 26)
            .pixmap(26, 26));
    flecha->setFixedSize(30, 30);
    flecha->setAlignment(Qt::AlignCenter);
    flecha->setAttribute(Qt::WA_TransparentForMouseEvents);
    lc->addWidget(flecha);
    lt->addWidget(cabeza);

    // A closed card is only its header. Rows and footer are built just for open cards.
    if (!abierto)
        return tarjeta;

    if (componente.subcomponentes.isEmpty()) {
        auto *vacio = new QLabel(QStringLiteral("Sin subcomponentes. Agrega el primero"));
        vacio->setObjectName(QStringLiteral("sinSubcomponentes"));
        vacio->setContentsMargins(18, 16, 18, 8);
        lt->addWidget(vacio);
    }
    int n = 0;
    for (const Fila &rubro : componente.subcomponentes) {
        auto *fila = new QFrame();
        fila->setObjectName(QStringLiteral("filaSubcomponente"));
        // Rows alternate: the second, fourth and following even-placed rows are shaded.
        fila->setProperty("sombreada", n++ % 2 == 1);
        auto *lf = new QHBoxLayout(fila);
        lf->setContentsMargins(18, 6, 10, 6);
        lf->setSpacing(14);
        auto *peso = new QLabel(entero(valorDe(rubro)) + QStringLiteral("%"));
        peso->setObjectName(QStringLiteral("pesoSubcomponente"));
        peso->setAlignment(Qt::AlignCenter);
        peso->setFixedSize(58, 28);
        lf->addWidget(peso);
        auto *nombreRow = Tema::etiquetaPlana(nombreVisible(rubro));
        nombreRow->setObjectName(QStringLiteral("nombreSubcomponente"));
        lf->addWidget(nombreRow, 1);
        auto *editarRow = botonAccion(QStringLiteral("edit"), QStringLiteral("Editar"), Tema::kPrimario, false);
        auto *eliminarRow = botonAccion(QStringLiteral("delete_outline"), QStringLiteral("Eliminar"), Tema::kError,
                                        false);
        connect(editarRow, &QToolButton::clicked, this, [this, rubro] { _editarSubcomponente(rubro); });
        connect(eliminarRow, &QToolButton::clicked, this, [this, rubro] { _eliminarSubcomponente(rubro); });
        lf->addWidget(editarRow);
        lf->addWidget(eliminarRow);
        lt->addWidget(fila);
    }

    auto *pie = new QWidget();
    auto *lp = new QHBoxLayout(pie);
    lp->setContentsMargins(10, 6, 10, 8);
    // The footer offers the remaining share only while some is left. Complete and over-full
    // schemes both show the completion label.
    if (disponibleC > 0) {
        auto *agregar = new QPushButton(QStringLiteral("Agregar Subcomponente (") + entero(disponibleC / 100.0)
                                        + QStringLiteral("% disponible)"));
        agregar->setObjectName(QStringLiteral("agregarSubcomponente"));
        agregar->setIcon(iconoGuardado(QStringLiteral("add"), Tema::kPrimario, 18));
        agregar->setCursor(Qt::PointingHandCursor);
        connect(agregar, &QPushButton::clicked, this, [this, componente] { _crearSubcomponente(componente); });
        lp->addWidget(agregar);
    } else {
        auto *completo = new QLabel(QStringLiteral("Componente completo (100%)"));
        completo->setObjectName(QStringLiteral("componenteCompleto"));
        completo->setContentsMargins(14, 7, 14, 7);
        lp->addWidget(completo);
    }
    lp->addStretch();
    lt->addWidget(pie);
    return tarjeta;
}

// ---------------------------------------------------------------- writes

void PantallaGestionComponentes::_escribir(Escritura<void> trabajo, const QString &exito, const QString &prefijo,
                                           DialogoTrabajo *dialogo)
{
    // Shared ending of simple writes: on success the list reloads and a success message shows.
    // Without a dialog the job runs through Asincrono::guardar and errors land on the screen. With
    // one, the dialog runs the job and errors appear over it.
    const QString noGuardado = QStringLiteral("No se pudieron guardar los cambios de las rúbricas");
    auto alGuardar = [this, exito] {
        _cargarComponentes();
        _mostrarExito(exito);
    };
    if (!dialogo) {
        Asincrono::guardar(this, noGuardado, trabajo, alGuardar,
                           [this, prefijo](const QString &e) { _mostrarError(prefijo + e); });
        return;
    }
    dialogo->guardar(noGuardado, trabajo, alGuardar, {},
                     [this, dialogo, prefijo](const QString &e) { _mostrarError(prefijo + e, dialogo); });
}

namespace {
// The one-field dialog of naming a scheme.
struct DialogoNombre {
    DialogoTrabajo *dialogo;
    CampoTexto *campo;
    QPushButton *guardar;
};
// Builds the naming dialog. Pressing Enter in the field clicks the save button. The returned
// struct holds plain pointers and is copied into the save handlers.
DialogoNombre dialogoNombre(QWidget *origen, const QString &titulo, const QString &inicial, const QString &textoGuardar)
{
    auto *d = new DialogoTrabajo(origen, titulo);
    d->setAncho(400, 480);
    auto *campo = new CampoTexto(QStringLiteral("Nombre del componente"));
    campo->setTexto(inicial);
    d->contenido()->addWidget(campo);
    QPushButton *guardar = d->agregarCancelarYConfirmar(textoGuardar);
    QObject::connect(campo, &CampoTexto::enviado, guardar, &QPushButton::click);
    return {d, campo, guardar};
}
} // namespace

void PantallaGestionComponentes::_crearComponente()
{
    const DialogoNombre d = dialogoNombre(this, QStringLiteral("Nuevo componente"), QString(), QStringLiteral("Crear"));
    // A click while the dialog is already saving is ignored, which prevents a second create. An
    // empty name is ignored silently.
    connect(d.guardar, &QPushButton::clicked, this, [this, d] {
        const QString nombre = d.campo->texto().trimmed();
        if (nombre.isEmpty() || d.dialogo->ocupado())
            return;
        d.dialogo->guardar(
            QStringLiteral("No se pudo crear el esquema \"%1\"").arg(nombre), Api::crearRubrica(nombre),
            [this, nombre](qint64) {
                _cargarComponentes();
                _mostrarExito(QStringLiteral("Componente \"") + nombre + QStringLiteral("\" creado"));
            },
            {}, [this, d](const QString &e) { _mostrarError(QStringLiteral("Error al crear: ") + e, d.dialogo); });
    });
    d.dialogo->abrir();
}

void PantallaGestionComponentes::_editarComponente(const Componente &componente)
{
    const qint64 id = idDe(componente.fila);
    const QString actual = componente.fila.value(QStringLiteral("nombre")).toString();
    const DialogoNombre d = dialogoNombre(this, QStringLiteral("Editar Componente"), actual, QStringLiteral("Guardar"));
    connect(d.guardar, &QPushButton::clicked, this, [this, d, id, actual] {
        const QString nombre = d.campo->texto().trimmed();
        if (d.dialogo->ocupado())
            return;
        // An empty or unchanged name closes the dialog without writing anything.
        if (nombre.isEmpty() || nombre == actual) {
            d.dialogo->aceptar();
            return;
        }
        _escribir(Api::actualizarNombreComponente(id, nombre), QStringLiteral("Nombre actualizado"),
                  QStringLiteral("Error al editar: "), d.dialogo);
    });
    d.dialogo->abrir();
}

void PantallaGestionComponentes::_eliminarComponente(const Componente &componente)
{
    const qint64 id = idDe(componente.fila);
    auto *detalle = new QWidget();
    auto *l = new QVBoxLayout(detalle);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    auto *nombre = Tema::etiquetaPlana(QStringLiteral("\"") + componente.fila.value(QStringLiteral("nombre")).toString()
                                       + QStringLiteral("\""));
    nombre->setObjectName(QStringLiteral("nombreAEliminar"));
    nombre->setWordWrap(true);
    Tema::estiloPropio(nombre,
                       QStringLiteral("font-size: 15px; font-weight: 700; color: %1;").arg(Tema::css(Tema::kTexto)));
    l->addWidget(nombre);
    l->addWidget(caja(QStringLiteral("warning_amber"), QStringLiteral("Se eliminarán también todos sus subcomponentes."),
                      Tema::kError, Tema::mezcla(Tema::kBlanco, Tema::kError, 22 / 255.0)));
    DetallesConfirmacion detalles;
    detalles.iconoTitulo = QStringLiteral("warning");
    detalles.colorIconoTitulo = Tema::kError;
    detalles.detalle = detalle;
    // confirmar returns only once answered. The screen is checked to still exist before anything
    // is written.
    QPointer<PantallaGestionComponentes> yo(this);
    if (!confirmar(this, QStringLiteral("Eliminar componente"), QStringLiteral("¿Eliminar el componente:"),
                   QStringLiteral("Eliminar"), Tema::kError, detalles)
        || !yo)
        return;
    Asincrono::guardar(
        this, QStringLiteral("No se pudo eliminar el componente"), Api::eliminarComponente(id),
        [this, id] {
            // The deleted scheme's id leaves _expandidos so the set keeps only ids that may still
            // be drawn.
            _expandidos.remove(id);
            _cargarComponentes();
            _mostrarExito(QStringLiteral("Componente eliminado"));
        },
        [this](const QString &e) { _mostrarError(QStringLiteral("Error al eliminar: ") + e); });
}

PantallaGestionComponentes::CamposSubcomponente
PantallaGestionComponentes::_dialogoSubcomponente(const QString &titulo, const QString &etiquetaNombre,
                                                  const QString &textoGuardar)
{
    // The fields are made here but not added. Each caller adds them with its own extras in its own
    // order.
    auto *d = new DialogoTrabajo(this, titulo);
    d->setAncho(420, 500);
    auto *nombre = new CampoTexto(etiquetaNombre);
    nombre->setObjectName(QStringLiteral("campoNombre"));
    auto *porcentaje = new CampoTexto(QStringLiteral("Porcentaje"));
    porcentaje->setObjectName(QStringLiteral("campoPorcentaje"));
    porcentaje->setSufijo(QStringLiteral("%"));
    // The filter accepts entries like "12", "12." or "100.25" and refuses a third decimal, as in
    // "1.234".
    porcentaje->setFiltro(kFiltroPorcentaje);
    porcentaje->edicion()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QPushButton *guardar = d->agregarCancelarYConfirmar(textoGuardar);
    connect(nombre, &CampoTexto::enviado, guardar, &QPushButton::click);
    connect(porcentaje, &CampoTexto::enviado, guardar, &QPushButton::click);
    return {d, nombre, porcentaje, guardar};
}

void PantallaGestionComponentes::_crearSubcomponente(const Componente &componente)
{
    const Fila rubrica = componente.fila;
    const qint64 id = idDe(rubrica);
    // The share used, as the card last showed it. It only gives the hint and a first check; the
    // job checks again.
    const qint64 usadoC = centesimas(suma(componente.subcomponentes));
    const QString disponible = entero((kCompleto - usadoC) / 100.0);

    const CamposSubcomponente c = _dialogoSubcomponente(QStringLiteral("Nuevo subcomponente"),
                                                        QStringLiteral("Nombre del subcomponente"),
                                                        QStringLiteral("Agregar"));
    QFrame *aviso = caja(QStringLiteral("info"), QStringLiteral("Disponible: ") + disponible + QStringLiteral("%"),
                         Tema::kPrimario, Tema::kPrimarioClaro);
    aviso->setObjectName(QStringLiteral("cajaDisponible"));
    c.dialogo->contenido()->addWidget(aviso);
    c.nombre->setPista(QStringLiteral("Tareas, Exámenes, Cotidiano, Proyecto..."));
    c.dialogo->contenido()->addWidget(c.nombre);
    auto *validos = Tema::parrafo(
        QStringLiteral("Valores válidos: Tareas, Exámenes, Cotidiano, Proyecto, Portafolio, Asistencia"),
        QStringLiteral("color: %1; font-size: 12px; padding: 0 14px;").arg(Tema::css(Tema::kTextoSecundario)));
    // The list of valid names is held to two lines of text.
    validos->setMaximumHeight(validos->fontMetrics().lineSpacing() * 2 + 4);
    c.dialogo->contenido()->addWidget(validos);
    c.porcentaje->setPista(disponible);
    c.dialogo->contenido()->addWidget(c.porcentaje);

    // The checks run in order: busy, empty name, unknown name, bad percentage, then the 100 %
    // limit. The first failure shows its message and stops.
    connect(c.guardar, &QPushButton::clicked, this, [this, c, rubrica, id, usadoC] {
        if (c.dialogo->ocupado())
            return;
        const QString nombre = c.nombre->texto().trimmed();
        if (nombre.isEmpty()) {
            _mostrarError(QStringLiteral("Ingrese un nombre"));
            return;
        }
        const std::optional<QString> canonico = Rubros::normalizarNombre(nombre);
        if (!canonico) {
            _mostrarError(QStringLiteral("Nombre no válido. Usá uno de los siguientes:\n") + _nombresValidosTexto());
            return;
        }
        const std::optional<double> pct = leerPorcentaje(c.porcentaje->texto());
        if (!pct || *pct <= 0) {
            _mostrarError(QStringLiteral("Porcentaje inválido"));
            return;
        }
        // First check against the card's snapshot. Example: 6000 hundredths used plus 45 % (4500)
        // gives 10500, above kCompleto, so the save is refused here.
        if (usadoC + centesimas(*pct) > kCompleto) {
            _mostrarError(excede(usadoC), c.dialogo);
            return;
        }
        const double valor = *pct;
        const QString guardado = *canonico;
        // The parts as the file holds them decide, not the card: another
        // save may have changed them since it was drawn. The check, the
        // insert and the fresh reading of the parts, in one job.
        struct Agregado {
            // What the job returns: the share it found used, whether it refused, and the parts
            // read again after inserting.
            qint64 usadoC = 0;
            bool excede = false;
            Filas rubros;
        };
        // Guarded because the dialog may be closed and destroyed before the job answers.
        const QPointer<DialogoTrabajo> dialogo = c.dialogo;
        dialogo->guardar(
            QStringLiteral("No se pudo agregar el subcomponente"), BaseDatos::trabajo([id, valor, guardado](Conexion &cx) {
                // The used share is read again inside the same job that inserts, so the limit
                // holds against the file as it is at that moment.
                const qint64 usado = centesimas(suma(Api::obtenerRubros(cx, id)));
                if (usado + centesimas(valor) > kCompleto)
                    return Agregado{usado, true, {}};
                Api::crearRubro(cx, id, valor, guardado);
                return Agregado{usado, false, Api::obtenerRubros(cx, id)};
            }),
            [this, dialogo, rubrica, nombre](const Agregado &r) {
                // On refusal the message only shows over a dialog that is still open. The list
                // reloads either way.
                if (r.excede) {
                    // Refused: the dialog stays with what was typed, and the
                    // card shows what the scheme holds now.
                    if (dialogo && !dialogo->yaCerrado())
                        _mostrarError(excede(r.usadoC), dialogo);
                    _cargarComponentes();
                    return;
                }
                if (dialogo)
                    dialogo->aceptar();
                _cargarComponentes();
                _mostrarExito(QStringLiteral("Subcomponente \"") + nombre + QStringLiteral("\" agregado"));
                // When the fresh parts reach 100 % or more, the follow-up questions start from
                // those rows, not from the card.
                if (centesimas(suma(r.rubros)) >= kCompleto)
                    _preguntarDespuesDeAgregar(rubrica, r.rubros);
            },
            {{}, TipoMensaje::Exito, QStringLiteral("Error: "), true},
            [this, dialogo](const QString &e) { _mostrarError(QStringLiteral("Error al agregar: ") + e, dialogo); });
    });
    c.dialogo->abrir();
}

void PantallaGestionComponentes::_editarSubcomponente(const Fila &rubro)
{
    const qint64 id = idDe(rubro);
    const CamposSubcomponente c = _dialogoSubcomponente(QStringLiteral("Editar subcomponente"),
                                                        QStringLiteral("Nombre"), QStringLiteral("Guardar"));
    // The stored name, not nombreVisible, so that saving without edits sends back what is stored.
    c.nombre->setTexto(nombreRubro(rubro));
    // The stored weight exactly, so that a rename keeps it.
    c.porcentaje->setTexto(Formato::numeroCompacto(valorDe(rubro), 2));
    c.dialogo->contenido()->addWidget(c.nombre);
    c.dialogo->contenido()->addWidget(c.porcentaje);
    connect(c.guardar, &QPushButton::clicked, this, [this, c, id] {
        if (c.dialogo->ocupado())
            return;
        const QString nombre = c.nombre->texto().trimmed();
        const std::optional<double> pct = leerPorcentaje(c.porcentaje->texto());
        // Edits need a name and a positive percentage. The total of the scheme is not checked
        // here.
        if (nombre.isEmpty() || !pct || *pct <= 0) {
            _mostrarError(QStringLiteral("Datos inválidos"));
            return;
        }
        const std::optional<QString> canonico = Rubros::normalizarNombre(nombre);
        if (!canonico) {
            _mostrarError(QStringLiteral("Nombre no válido. Usá uno de los siguientes:\n") + _nombresValidosTexto());
            return;
        }
        // The name is saved in the form Rubros::normalizarNombre returns.
        _escribir(Api::actualizarSubcomponente(id, *pct, *canonico), QStringLiteral("Subcomponente actualizado"),
                  QStringLiteral("Error al actualizar: "), c.dialogo);
    });
    c.dialogo->abrir();
}

void PantallaGestionComponentes::_eliminarSubcomponente(const Fila &rubro)
{
    const qint64 id = idDe(rubro);
    DetallesConfirmacion detalles;
    detalles.iconoTitulo = QStringLiteral("warning");
    detalles.colorIconoTitulo = Tema::kError;
    QPointer<PantallaGestionComponentes> yo(this);
    if (!confirmar(this, QStringLiteral("Eliminar subcomponente"),
                   QStringLiteral("¿Eliminar el subcomponente \"") + nombreVisible(rubro) + QStringLiteral("\" (")
                       + entero(valorDe(rubro)) + QStringLiteral("%)?"),
                   QStringLiteral("Eliminar"), Tema::kError, detalles)
        || !yo)
        return;
    // No dialog is open here, so _escribir reports errors on the screen.
    _escribir(Api::eliminarRubro(id), QStringLiteral("Subcomponente eliminado"), QStringLiteral("Error al eliminar: "));
}

// ---------------------------------------------------------------- questions

void PantallaGestionComponentes::_preguntarDespuesDeAgregar(const Fila &componente, const Filas &rubros)
{
    // Whether to ask about a project is decided from the rows given, before the portfolio question
    // opens. The project question then runs after the portfolio one ends, or at once when a
    // portfolio part exists.
    const bool preguntarProyecto = !Rubros::algunoDeTipo(nombresDe(rubros), TipoRubro::Proyecto);
    auto proyecto = [this, componente, preguntarProyecto] {
        if (preguntarProyecto)
            _preguntarProyecto(componente,
                               [this](const QString &e) { _mostrarError(QStringLiteral("Error al agregar: ") + e); });
    };
    if (!Rubros::algunoDeTipo(nombresDe(rubros), TipoRubro::Portafolio))
        _preguntarPortafolio(componente, rubros, proyecto);
    else
        proyecto();
}

QWidget *PantallaGestionComponentes::_buildOpcionPortafolio(const QColor &color, Dialogo *dialogo, const QString &icono,
                                                            const QString &titulo, const QString &subtitulo,
                                                            const QString &valor)
{
    // A click stores the option's value on the dialog as "respuesta" and accepts it. The close
    // handler in _preguntarPortafolio reads that property.
    auto *opcion = new Pulsable([dialogo, valor] {
        dialogo->setProperty("respuesta", valor);
        dialogo->aceptar();
    });
    opcion->setObjectName(QStringLiteral("opcionPortafolio"));
    opcion->setProperty("valor", valor);
    opcion->setRadioAnillo(12);
    opcion->setStyleSheet(QStringLiteral("#opcionPortafolio { background: %3; border: 1.5px solid %1;"
                                         " border-radius: 12px; }"
                                         " #opcionPortafolio:hover { background: %2; }")
                              .arg(Tema::css(Tema::bordeDeTinte(color, 140)), Tema::cssAlfa(color, 18))
                              .arg(Tema::css(Tema::kBlanco)));
    auto *l = new QHBoxLayout(opcion);
    l->setContentsMargins(14, 12, 12, 12);
    l->setSpacing(14);
    l->addWidget(Tema::iconoCircular(icono, color, 40));
    auto *textos = new QVBoxLayout();
    textos->setSpacing(3);
    auto *t = Tema::etiquetaPlana(titulo);
    Tema::estiloPropio(t, QStringLiteral("font-size: 15px; font-weight: 700; color: %1; background: transparent;")
                              .arg(Tema::css(Tema::kTexto)));
    auto *s = Tema::parrafo(
        subtitulo,
        QStringLiteral("font-size: 12px; color: %1; background: transparent;").arg(Tema::css(Tema::kTextoSecundario)));
    textos->addWidget(t);
    textos->addWidget(s);
    l->addLayout(textos, 1);
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("chevron_right"), 24, color));
    // Every child ignores the mouse, so a click anywhere on the option reaches the Pulsable.
    for (QWidget *w : opcion->findChildren<QWidget *>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return opcion;
}

void PantallaGestionComponentes::_preguntarPortafolio(const Fila &componente, const Filas &rubros,
                                                      std::function<void()> alTerminar)
{
    // The rows are passed along but not read here.
    Q_UNUSED(rubros);
    const qint64 id = idDe(componente);
    auto *d = new Dialogo(this, QStringLiteral("¿Portafolio de evidencias?"));
    d->setObjectName(QStringLiteral("preguntaPortafolio"));
    d->setAncho(460, 520);
    d->setIconoTitulo(QStringLiteral("folder_special"), Tema::kTeal);
    // Answered by one of its options; only Esc leaves it without an answer
    // (nothing is written), a click outside does not.
    d->setCerrarAlPulsarFuera(false);
    d->setCerrarConEscape(true);
    d->contenido()->addWidget(
        Tema::parrafo(QStringLiteral("No se detectó un subcomponente de portafolio en este componente."),
                      QStringLiteral("color: %1; font-size: 14px;").arg(Tema::css(Tema::kTextoMedio))));
    d->contenido()->addWidget(_buildOpcionPortafolio(
        Tema::kTeal, d, QStringLiteral("photo_library"), QStringLiteral("Solo registro de evidencias"),
        QStringLiteral("Sin calificación. El profe lleva anotaciones por estudiante."), QStringLiteral("evidencias")));
    d->contenido()->addWidget(_buildOpcionPortafolio(
        Tema::kGris600, d, QStringLiteral("block"), QStringLiteral("No, no necesito portafolio"),
        QStringLiteral("Deshabilita el botón Portafolio en el Dashboard para este grupo."), QStringLiteral("no")));
    // deleteLater only takes effect once control returns to the loop, so the next handler can
    // still read the dialog's property.
    connect(d, &Dialogo::cerrado, d, &QObject::deleteLater);
    connect(d, &Dialogo::cerrado, this, [this, d, id, alTerminar](int) {
        // Closed with Esc, the property is empty: neither branch writes anything, and the chain
        // moves on.
        const QString respuesta = d->property("respuesta").toString();
        if (respuesta == QLatin1String("evidencias")) {
            Asincrono::guardar(
                this, QStringLiteral("No se pudo guardar el modo del portafolio"), Api::guardarModoPortafolioRubrica(id),
                [this, alTerminar] {
                    aviso(this,
                          QStringLiteral("✅ Portafolio de evidencias activado. Accedé desde el panel principal --> "
                                         "botón Portafolio."),
                          Tema::kTeal, 4000);
                    alTerminar();
                },
                // The mode was not stored: no confirmation of it.
                [this, alTerminar](const QString &e) {
                    _mostrarError(QStringLiteral("Error: ") + e);
                    alTerminar();
                });
            return;
        }
        if (respuesta == QLatin1String("no"))
            aviso(this,
                  QStringLiteral("Para deshabilitar el boton Portafolio del grupo, presionalo desde el panel principal "
                                 "y elegi \"No necesito portafolio\"."),
                  Tema::kGrisOscuro, 5000);
        alTerminar();
    });
    d->abrir();
}

void PantallaGestionComponentes::_preguntarProyecto(const Fila &componente, std::function<void(const QString &)> alFallar)
{
    const qint64 id = idDe(componente);
    // The parts are read again for this scheme. These rows are the ones the sharing dialog works
    // with.
    Asincrono::llamar(
        this, Api::obtenerRubros(id),
        [this, id](const Filas &rubros) {
            auto *d = new Dialogo(this, QStringLiteral("¿Agregar subcomponente de Proyecto?"));
            d->setObjectName(QStringLiteral("preguntaProyecto"));
            d->setAncho(460, 540);
            d->setIconoTitulo(QStringLiteral("engineering"), Tema::kAdvertencia);
            d->setCerrarAlPulsarFuera(false);
            d->contenido()->addWidget(
                Tema::parrafo(QStringLiteral("No se detectó un subcomponente de Proyecto en este componente."),
                              QStringLiteral("color: %1; font-size: 14px;").arg(Tema::css(Tema::kTextoMedio))));
            d->contenido()->addWidget(
                caja(QStringLiteral("lightbulb"),
                     QStringLiteral("Si tu planificación incluye un proyecto, podés agregar el subcomponente ahora. Si "
                                    "no, el botón Proyecto se deshabilitará en el panel principal."),
                     Tema::kAdvertencia, Tema::kNaranja50));
            QPushButton *no = d->agregarBotonTexto(QStringLiteral("No, no tengo proyecto"));
            QPushButton *si = d->agregarBotonRelleno(QStringLiteral("Sí, agregar Proyecto"), Tema::kAdvertencia);
            si->setIcon(Tema::icono(QStringLiteral("add"), Tema::kBlanco, 18));
            connect(no, &QPushButton::clicked, d, &Dialogo::rechazar);
            connect(si, &QPushButton::clicked, d, &Dialogo::aceptar);
            connect(d, &Dialogo::cerrado, d, &QObject::deleteLater);
            // Refusal disables the project. Any answer other than acceptance or refusal closes
            // without writing.
            connect(d, &Dialogo::cerrado, this, [this, id, rubros](int respuesta) {
                if (respuesta == Dialogo::Rechazado) {
                    // The scheme's flag and every active group's, all or nothing.
                    Asincrono::guardar(
                        this, QStringLiteral("No se pudo quitar el proyecto"), BaseDatos::trabajo([id](Conexion &c) {
                            // The scheme's flag and each group using the scheme run in one job.
                            Api::deshabilitarProyectoRubrica(c, id);
                            for (const Fila &g : Api::obtenerGruposPorRubrica(c, id))
                                Api::deshabilitarProyectoGrupo(c, idDe(g));
                        }),
                        [this] {
                            aviso(this,
                                  QStringLiteral("El botón Proyecto quedó deshabilitado en el panel principal para "
                                                 "los grupos con este componente."),
                                  Tema::kGrisOscuro, 4000);
                        },
                        [this](const QString &e) {
                            _mostrarError(QStringLiteral("Error al deshabilitar proyecto: ") + e);
                        });
                    return;
                }
                if (respuesta != Dialogo::Aceptado)
                    return;
                // The sharing dialog gets the rows read when this question opened and returns the
                // donor, the project's share and the donor's new weight.
                auto *reparto = new DialogoRepartirPorcentaje(rubros, this);
                connect(reparto, &DialogoRepartirPorcentaje::confirmado, this, [this, reparto, id] {
                    const Fila r = reparto->respuesta();
                    const Fila donante = r.value(QStringLiteral("rubro")).toMap();
                    const qint64 donanteId = idDe(donante);
                    const QVariant nombre = donante.value(QStringLiteral("observaciones"));
                    // A null stored name is passed as nullopt, not as text, so
                    // actualizarSubcomponente is not handed a name the row never had.
                    const std::optional<QString> nombreDonante = nombre.isNull()
                                                                     ? std::nullopt
                                                                     : std::optional<QString>(nombre.toString());
                    const double pct = r.value(QStringLiteral("pctProyecto")).toDouble();
                    const double nuevo = r.value(QStringLiteral("nuevoPct")).toDouble();
                    // The donor's new weight, the part "Proyecto" and the
                    // flags: all of it or nothing.
                    reparto->guardar(
                        QStringLiteral("No se pudo repartir el porcentaje"),
                        BaseDatos::trabajo([id, donanteId, nombreDonante, pct, nuevo](Conexion &c) {
                            // The donor's weight changes first, then the "Proyecto" part is
                            // created and the flags are set, all in one job. A failure leaves none
                            // of it written.
                            Api::actualizarSubcomponente(c, donanteId, nuevo, nombreDonante);
                            Api::crearRubro(c, id, pct, QStringLiteral("Proyecto"));
                            Api::habilitarProyectoRubrica(c, id);
                            for (const Fila &g : Api::obtenerGruposPorRubrica(c, id))
                                Api::habilitarProyectoGrupo(c, idDe(g));
                        }),
                        [this, pct] {
                            _cargarComponentes();
                            _mostrarExito(QStringLiteral("Subcomponente \"Proyecto\" agregado (") + entero(pct)
                                          + QStringLiteral("%)"));
                        },
                        {},
                        [this, reparto](const QString &e) {
                            // The error shows over the sharing dialog, which stays open with its
                            // choices.
                            _mostrarError(QStringLiteral("Error al agregar proyecto: ") + e, reparto);
                        });
                });
                reparto->abrir();
            });
            d->abrir();
        },
        [alFallar](const QString &e) { alFallar(e); });
}
