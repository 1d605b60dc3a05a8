#include "pantalla_portafolio_evidencias_lista.h"
#include "widgets/anillo_foco.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/pulsable.h"
#include "widgets/tema.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

using Tema::css;

QString texto(const Fila &f, const char *columna) { return f.value(QLatin1String(columna)).toString(); }

// The cards' place in the list: margins around them and the gap between.
constexpr int kMargenIzquierdo = 2, kMargenArriba = 2, kMargenDerecho = 8, kMargenAbajo = 8, kEspacio = 10;
// A card's width in a view `ancho` wide.
int anchoTarjeta(int ancho) { return qMax(1, ancho - kMargenIzquierdo - kMargenDerecho); }
// How far a card's shadow reaches past its edge, at most (see sombra()).
constexpr int kAlcanceSombra = 24;
// The corner radius of a card's focus ring.
constexpr int kRadioAnillo = 10;

struct Sombra {
    int difuminado, desplazamiento;
    QColor color;
};
Sombra sombra(bool seleccionada)
{
    if (seleccionada)
        return {18, 4, Tema::translucido(Tema::kPrimarioOscuro, 80)};
    return {6, 1, Tema::sombra(30)};
}

} // namespace

// ================================================================ the model

int ModeloEvidencias::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(_visibles.size()); }

int ModeloEvidencias::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : kPartes; }

QVariant ModeloEvidencias::data(const QModelIndex &i, int rol) const
{
    if (!i.isValid() || i.row() >= _visibles.size())
        return {};
    const Tarjeta &t = _visibles.at(i.row());
    switch (rol) {
    case Qt::DisplayRole: return i.column() == kTarjeta ? t.titulo : QVariant();
    case Qt::ToolTipRole:
        if (i.column() == kEditar)
            return QStringLiteral("Editar");
        if (i.column() == kEliminar)
            return QStringLiteral("Eliminar");
        return {};
    case kRolId: return t.id;
    case kRolDescripcion: return t.descripcion;
    case kRolDia: return t.dia;
    case kRolMes: return t.mes;
    case kRolAnno: return t.anno;
    case kRolSeleccionada: return _seleccion && *_seleccion == t.id;
    default: return {};
    }
}

void ModeloEvidencias::rellenar(const Filas &evidencias, const QString &busqueda)
{
    beginResetModel();
    _visibles.clear();
    const QString buscada = busqueda.toLower();
    for (const Fila &e : evidencias) {
        Tarjeta t{e, idDe(e), texto(e, "titulo"), texto(e, "descripcion"), QStringLiteral("—"), {}, {}};
        if (!buscada.isEmpty() && !t.titulo.toLower().contains(buscada))
            continue;
        if (const QDate fecha = FechaPantalla::deTexto(texto(e, "fecha")); fecha.isValid()) {
            t.dia = FechaPantalla::formatear(fecha, FechaPantalla::kDiaInsignia);
            t.mes = FechaPantalla::formatear(fecha, FechaPantalla::kMesInsignia).toUpper();
            t.anno = QString::number(fecha.year());
        }
        _visibles.append(t);
    }
    endResetModel();
}

void ModeloEvidencias::setSeleccion(std::optional<qint64> id)
{
    if (_seleccion == id)
        return;
    const std::optional<qint64> antes = _seleccion;
    _seleccion = id;
    for (const std::optional<qint64> &cambiada : {antes, id})
        if (const int fila = cambiada ? filaDe(*cambiada) : -1; fila >= 0)
            emit dataChanged(index(fila, 0), index(fila, kPartes - 1), {kRolSeleccionada});
}

int ModeloEvidencias::filaDe(qint64 id) const
{
    for (int k = 0; k < _visibles.size(); ++k)
        if (_visibles.at(k).id == id)
            return k;
    return -1;
}

// ================================================================ the sample card

// Two hidden cards, one plain and one selected, in a hidden window that
// carries the list's style sheet: filled with a row's texts and laid out at
// its size, one of them draws that row's card. A button's hover and focus
// ring come from properties the sheet reads.
class VistaEvidencias::Muestra {
public:
    struct Tarjeta {
        QFrame *marco = nullptr, *insignia = nullptr;
        QLabel *dia = nullptr, *mes = nullptr, *anno = nullptr;
        EtiquetaRecortada *titulo = nullptr;
        EtiquetaVariasLineas *descripcion = nullptr;
        QToolButton *botones[ModeloEvidencias::kPartes] = {};
    };

    Muestra() : _lienzo(new QWidget())
    {
        _lienzo->setObjectName(QStringLiteral("listaEvidencias"));
        _lienzo->setAttribute(Qt::WA_DontShowOnScreen);
        _lienzo->setStyleSheet(QStringLiteral("#tarjetaEvidencia { background: %1; border: 1px solid %2;"
                                              " border-left: 3px solid %3; border-radius: 12px; }"
                                              " #tarjetaEvidencia[seleccionada=\"true\"] { border-left: 6px solid %4; }"
                                              " #insigniaFecha { background: %5; border-radius: 10px; }"
                                              " QToolButton#accionTarjeta { border: none; padding: 0; border-radius: 18px; }"
                                              " QToolButton#accionTarjeta[encima=\"true\"] { background: %6; }"
                                              " QToolButton#accionTarjeta[foco=\"true\"] { border: %7px solid %8; }")
                                   .arg(css(Tema::kBlanco), css(Tema::kBorde), css(Tema::kPrimario),
                                        css(Tema::kPrimarioOscuro), css(Tema::kPrimarioClaro), css(Tema::sombra(20)))
                                   .arg(Tema::grosorAnilloFoco())
                                   .arg(css(Tema::colorAnilloFoco())));
        _lienzo->resize(1, 1);
        for (bool seleccionada : {false, true})
            _tarjetas[seleccionada] = crear(seleccionada);
        _lienzo->ensurePolished();
        // A frame takes its border widths from the style sheet on a style
        // change, as a card placed into a styled list does.
        for (const Tarjeta &t : _tarjetas) {
            QEvent cambio(QEvent::StyleChange);
            QCoreApplication::sendEvent(t.marco, &cambio);
        }
    }
    ~Muestra() { delete _lienzo; }
    Muestra(const Muestra &) = delete;
    Muestra &operator=(const Muestra &) = delete;

    // The card of row `i` with its texts, in its state; laid out at `tamano`
    // unless that is empty.
    Tarjeta &preparar(const QModelIndex &i, const QSize &tamano, int encima = -1, int foco = -1)
    {
        Tarjeta &t = _tarjetas[i.data(ModeloEvidencias::kRolSeleccionada).toBool()];
        const QString mes = i.data(ModeloEvidencias::kRolMes).toString();
        bool insignia = poner(t.dia, i.data(ModeloEvidencias::kRolDia).toString());
        insignia = poner(t.mes, mes) || insignia;
        insignia = poner(t.anno, i.data(ModeloEvidencias::kRolAnno).toString()) || insignia;
        if (t.mes->isHidden() != mes.isEmpty()) {
            t.mes->setVisible(!mes.isEmpty());
            t.anno->setVisible(!mes.isEmpty());
            insignia = true;
        }
        // The badge's own layout hears of its labels at once, the card's only
        // once the badge's request is handled: the card is told here.
        if (insignia)
            t.insignia->updateGeometry();
        poner(t.titulo, i.data(Qt::DisplayRole).toString());
        const QString descripcion = i.data(ModeloEvidencias::kRolDescripcion).toString();
        poner(t.descripcion, descripcion);
        t.descripcion->setVisible(!descripcion.isEmpty());
        for (int parte : {ModeloEvidencias::kEditar, ModeloEvidencias::kEliminar}) {
            marcarPropiedad(t.botones[parte], "encima", encima == parte);
            marcarPropiedad(t.botones[parte], "foco", foco == parte);
        }
        if (!tamano.isEmpty()) {
            t.marco->resize(tamano);
            // A hidden widget hears of its new size only once shown: its
            // layout is given it here.
            QLayout *capa = t.marco->layout();
            capa->activate();
            if (capa->geometry() != t.marco->contentsRect())
                capa->setGeometry(t.marco->contentsRect());
        }
        return t;
    }

    // The height of row `i`'s card at `ancho`, as a list of cards laid out
    // one under the other gives it. It follows only from the card's state,
    // whether it has a date and a title, and the lines its description takes:
    // each such height is measured once.
    int alto(const QModelIndex &i, int ancho)
    {
        const bool seleccionada = i.data(ModeloEvidencias::kRolSeleccionada).toBool();
        Medidas &m = _medidas[seleccionada];
        if (m.ancho != ancho) {
            // The texts' column is as wide on every card of this width.
            const Tarjeta &t = preparar(i, QSize(ancho, 100));
            const QMargins margenes = t.descripcion->contentsMargins();
            m = {ancho, t.titulo->width() - margenes.left() - margenes.right(), {}};
        }
        const QString descripcion = i.data(ModeloEvidencias::kRolDescripcion).toString();
        const int lineas = descripcion.isEmpty()
                               ? 0
                               : int(EtiquetaVariasLineas::disponer(descripcion,
                                                                    _tarjetas[seleccionada].descripcion->font(),
                                                                    m.anchoTextos, kLineasDescripcion)
                                         .size());
        const int clave = lineas * 4 + (i.data(ModeloEvidencias::kRolMes).toString().isEmpty() ? 2 : 0)
                          + (i.data(Qt::DisplayRole).toString().isEmpty() ? 1 : 0);
        auto alto = m.altos.constFind(clave);
        if (alto == m.altos.constEnd()) {
            QFrame *marco = preparar(i, QSize()).marco;
            alto = m.altos.insert(clave, marco->hasHeightForWidth() ? marco->heightForWidth(ancho)
                                                                    : marco->sizeHint().height());
        }
        return *alto;
    }

private:
    // Whether the text changed.
    static bool poner(QLabel *l, const QString &texto)
    {
        if (l->text() == texto)
            return false;
        l->setText(texto);
        return true;
    }

    Tarjeta crear(bool seleccionada)
    {
        Tarjeta t;
        t.marco = new QFrame(_lienzo);
        t.marco->setObjectName(QStringLiteral("tarjetaEvidencia"));
        t.marco->setProperty("seleccionada", seleccionada);
        auto *l = new QHBoxLayout(t.marco);
        l->setContentsMargins(14, 12, 10, 12);
        l->setSpacing(14);

        // The date badge.
        t.insignia = new QFrame();
        t.insignia->setObjectName(QStringLiteral("insigniaFecha"));
        t.insignia->setFixedWidth(64);
        auto *li = new QVBoxLayout(t.insignia);
        li->setContentsMargins(4, 6, 4, 6);
        li->setSpacing(0);
        t.dia = Tema::etiquetaFuente(QString(), 22, Tema::kPrimarioOscuro, true);
        t.mes = Tema::etiquetaFuente(QString(), 12, Tema::kPrimario, true);
        t.anno = Tema::etiquetaFuente(QString(), 11, Tema::kTextoSecundario);
        for (QLabel *x : {t.dia, t.mes, t.anno}) {
            x->setAlignment(Qt::AlignCenter);
            li->addWidget(x);
        }
        l->addWidget(t.insignia, 0, Qt::AlignVCenter);

        auto *textos = new QVBoxLayout();
        textos->setSpacing(4);
        // A long title is cut with "…".
        t.titulo = new EtiquetaRecortada();
        Tema::estilizarEtiqueta(t.titulo, 15, Tema::kTexto, true);
        t.titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        textos->addWidget(t.titulo);
        t.descripcion = new EtiquetaVariasLineas(QString(), kLineasDescripcion);
        Tema::estilizarEtiqueta(t.descripcion, 13, Tema::kTextoSecundario);
        textos->addWidget(t.descripcion);
        l->addLayout(textos, 1);

        // The card's two actions.
        const auto accion = [l](const QIcon &icono) {
            auto *b = new QToolButton();
            b->setObjectName(QStringLiteral("accionTarjeta"));
            b->setIcon(icono);
            b->setIconSize(QSize(22, 22));
            b->setAutoRaise(true);
            b->setFixedSize(36, 36);
            l->addWidget(b, 0, Qt::AlignVCenter);
            return b;
        };
        t.botones[ModeloEvidencias::kEditar] = accion(Tema::icono(QStringLiteral("edit"), Tema::kPrimario, 22));
        t.botones[ModeloEvidencias::kEliminar] = accion(Tema::icono(QStringLiteral("delete"), Tema::kError, 22));
        return t;
    }

    static constexpr int kLineasDescripcion = 2;
    QWidget *_lienzo;
    Tarjeta _tarjetas[2];
    // For each card (plain and selected): the width it was measured at,
    // its texts' width there, and its heights by what they follow from.
    struct Medidas {
        int ancho = -1, anchoTextos = 0;
        QHash<int, int> altos;
    } _medidas[2];
};

// ================================================================ the view

VistaEvidencias::VistaEvidencias(ModeloEvidencias *modelo, QWidget *padre)
    : QAbstractItemView(padre), _muestra(std::make_unique<Muestra>())
{
    setObjectName(QStringLiteral("vistaEvidencias"));
    setModel(modelo);
    setFrameShape(QFrame::NoFrame);
    // The page shows through between the cards.
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(ScrollPerPixel);
}

VistaEvidencias::~VistaEvidencias() = default;

// ---------------------------------------------------------------- layout

void VistaEvidencias::_disponer() const
{
    const int ancho = viewport()->width();
    const int filas = model()->rowCount();
    if (ancho == _anchoDispuesto && _altos.size() == filas)
        return;
    _anchoDispuesto = ancho;
    _arriba.clear();
    _altos.clear();
    int y = kMargenArriba;
    for (int f = 0; f < filas; ++f) {
        const int alto = _muestra->alto(model()->index(f, 0), anchoTarjeta(ancho));
        _arriba.append(y);
        _altos.append(alto);
        y += alto + kEspacio;
    }
}

QRect VistaEvidencias::_rectTarjeta(int fila) const
{
    _disponer();
    if (fila < 0 || fila >= _altos.size())
        return {};
    return QRect(kMargenIzquierdo, _arriba.at(fila) - verticalOffset(), anchoTarjeta(viewport()->width()),
                 _altos.at(fila));
}

QWidget *VistaEvidencias::_preparar(int fila) const
{
    const QModelIndex i = model()->index(fila, 0);
    const int encima = _encima.isValid() && _encima.row() == fila ? _encima.column() : -1;
    const int foco = hasFocus() && currentIndex().row() == fila ? currentIndex().column() : -1;
    return _muestra->preparar(i, _rectTarjeta(fila).size(), encima, foco).marco;
}

void VistaEvidencias::updateGeometries()
{
    _disponer();
    const int total = _altos.isEmpty() ? 0 : _arriba.last() + _altos.last() + kMargenAbajo;
    QScrollBar *barra = verticalScrollBar();
    barra->setSingleStep(20);
    barra->setPageStep(viewport()->height());
    barra->setRange(0, qMax(0, total - viewport()->height()));
    QAbstractItemView::updateGeometries();
}

int VistaEvidencias::verticalOffset() const { return verticalScrollBar()->value(); }

QRect VistaEvidencias::visualRect(const QModelIndex &i) const
{
    if (!i.isValid() || i.model() != model())
        return {};
    const QRect tarjeta = _rectTarjeta(i.row());
    if (i.column() == ModeloEvidencias::kTarjeta || tarjeta.isNull())
        return tarjeta;
    auto &t = _muestra->preparar(model()->index(i.row(), 0), tarjeta.size());
    return t.botones[i.column()]->geometry().translated(tarjeta.topLeft());
}

QModelIndex VistaEvidencias::indexAt(const QPoint &p) const
{
    for (int fila = 0; fila < model()->rowCount(); ++fila) {
        const QRect r = _rectTarjeta(fila);
        if (r.top() > p.y())
            break;
        if (!r.contains(p))
            continue;
        auto &t = _muestra->preparar(model()->index(fila, 0), r.size());
        for (int parte : {ModeloEvidencias::kEditar, ModeloEvidencias::kEliminar})
            if (t.botones[parte]->geometry().contains(p - r.topLeft()))
                return model()->index(fila, parte);
        return model()->index(fila, ModeloEvidencias::kTarjeta);
    }
    return {};
}

void VistaEvidencias::scrollTo(const QModelIndex &i, ScrollHint)
{
    // As a page of widgets brings its focused control into view: the least
    // scroll that shows it with 50 px around.
    constexpr int kMargen = 50;
    const QRect r = visualRect(i);
    if (r.isNull() || viewport()->rect().contains(r))
        return;
    QScrollBar *barra = verticalScrollBar();
    const QRect con = r.adjusted(0, -kMargen, 0, kMargen);
    if (con.height() > viewport()->height())
        barra->setValue(barra->value() + con.center().y() - viewport()->height() / 2);
    else if (con.bottom() > viewport()->rect().bottom())
        barra->setValue(barra->value() + con.bottom() - viewport()->height() + 1);
    else if (con.top() < 0)
        barra->setValue(barra->value() + con.top());
}

bool VistaEvidencias::tituloRecortado(int fila) const
{
    const QRect r = _rectTarjeta(fila);
    return !r.isNull() && _muestra->preparar(model()->index(fila, 0), r.size()).titulo->recortada();
}

bool VistaEvidencias::descripcionRecortada(int fila) const
{
    const QRect r = _rectTarjeta(fila);
    if (r.isNull())
        return false;
    auto &t = _muestra->preparar(model()->index(fila, 0), r.size());
    return t.descripcion->isVisibleTo(t.marco) && t.descripcion->recortada();
}

// ---------------------------------------------------------------- the model's changes

void VistaEvidencias::dataChanged(const QModelIndex &desde, const QModelIndex &hasta, const QList<int> &roles)
{
    QAbstractItemView::dataChanged(desde, hasta, roles);
    // The selected card's thicker border leaves its texts less room: its
    // description may take another line.
    if (roles.contains(ModeloEvidencias::kRolSeleccionada)) {
        _disponer();
        for (int f = desde.row(); f <= hasta.row() && f < _altos.size(); ++f)
            _altos[f] = _muestra->alto(model()->index(f, 0), anchoTarjeta(_anchoDispuesto));
        for (int f = qMax(1, desde.row()); f < _altos.size(); ++f)
            _arriba[f] = _arriba[f - 1] + _altos[f - 1] + kEspacio;
        updateGeometries();
        viewport()->update();
        return;
    }
    for (int f = desde.row(); f <= hasta.row(); ++f)
        _actualizarTarjeta(f);
}

void VistaEvidencias::reset()
{
    // New evidences, or other ones: every card is measured again.
    _anchoDispuesto = -1;
    QAbstractItemView::reset();
    updateGeometries();
    viewport()->update();
}

void VistaEvidencias::currentChanged(const QModelIndex &actual, const QModelIndex &anterior)
{
    if (anterior.isValid())
        _actualizarTarjeta(anterior.row());
    if (actual.isValid()) {
        _actualizarTarjeta(actual.row());
        if (hasFocus())
            scrollTo(actual);
    }
}

void VistaEvidencias::_actualizarTarjeta(int fila)
{
    const QRect r = _rectTarjeta(fila);
    if (!r.isNull())
        viewport()->update(r.adjusted(-kAlcanceSombra, -kAlcanceSombra, kAlcanceSombra, kAlcanceSombra));
}

// ---------------------------------------------------------------- painting

void VistaEvidencias::paintEvent(QPaintEvent *e)
{
    _disponer();
    QPainter p(viewport());
    const qreal escala = viewport()->devicePixelRatioF();
    const QRect pedido = e->rect();
    // render() places a card in the painter's device, which while a widget
    // paints is its window's backing store: the viewport's place there goes
    // on top of the card's place in the viewport.
    const QPoint enDispositivo = p.deviceTransform().map(QPoint()) - p.worldTransform().map(QPoint());
    // In the list's order, each card over its shadow: a card's shadow lies
    // under the next card and over the one before, as siblings paint.
    for (int fila = 0; fila < _altos.size(); ++fila) {
        const QRect r = _rectTarjeta(fila);
        if (r.top() - kAlcanceSombra > pedido.bottom())
            break;
        const bool seleccionada = model()->index(fila, 0).data(ModeloEvidencias::kRolSeleccionada).toBool();
        const Sombra s = sombra(seleccionada);
        const QRect area = Tema::areaSombra(r, s.difuminado, s.desplazamiento);
        if (!area.intersects(pedido))
            continue;
        QWidget *tarjeta = _preparar(fila);
        const QString clave =
            QStringLiteral("%1x%2:%3:%4").arg(r.width()).arg(r.height()).arg(int(seleccionada)).arg(escala);
        auto imagen = _sombras.constFind(clave);
        if (imagen == _sombras.constEnd()) {
            if (_sombras.size() > 64)
                _sombras.clear();
            imagen = _sombras.insert(clave, Tema::imagenSombra(tarjeta, s.difuminado, s.desplazamiento, s.color, escala));
        }
        Tema::pintarSombra(&p, area, *imagen);
        tarjeta->render(&p, r.topLeft() + enDispositivo, QRegion(), QWidget::DrawChildren);
        if (hasFocus() && currentIndex().row() == fila && currentIndex().column() == ModeloEvidencias::kTarjeta)
            AnilloFoco::pintar(&p, r, kRadioAnillo);
    }
}

void VistaEvidencias::resizeEvent(QResizeEvent *e)
{
    _anchoDispuesto = -1;
    QAbstractItemView::resizeEvent(e);
}

// ---------------------------------------------------------------- the mouse

void VistaEvidencias::_setEncima(const QModelIndex &i)
{
    if (QPersistentModelIndex(i) == _encima)
        return;
    const int antes = _encima.isValid() ? _encima.row() : -1;
    _encima = i;
    if (antes >= 0)
        _actualizarTarjeta(antes);
    if (i.isValid() && i.row() != antes)
        _actualizarTarjeta(i.row());
    // The hand over a card and its buttons.
    if (i.isValid())
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void VistaEvidencias::mousePressEvent(QMouseEvent *e)
{
    _pulsado = e->button() == Qt::LeftButton ? indexAt(e->position().toPoint()) : QModelIndex();
    e->accept();
}

void VistaEvidencias::mouseDoubleClickEvent(QMouseEvent *e) { mousePressEvent(e); }

void VistaEvidencias::mouseMoveEvent(QMouseEvent *e)
{
    _setEncima(indexAt(e->position().toPoint()));
    e->accept();
}

void VistaEvidencias::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    if (e->button() != Qt::LeftButton || !_pulsado.isValid())
        return;
    const QModelIndex pulsado = _pulsado;
    _pulsado = QModelIndex();
    const QPoint pos = e->position().toPoint();
    // A button acts when the press and the release fall on it; the card
    // when the release falls anywhere on the card that was pressed.
    const bool suelta = pulsado.column() == ModeloEvidencias::kTarjeta ? visualRect(pulsado).contains(pos)
                                                                       : indexAt(pos) == pulsado;
    if (suelta)
        emit pulsada(pulsado);
}

bool VistaEvidencias::viewportEvent(QEvent *e)
{
    switch (e->type()) {
    case QEvent::Leave: _setEncima(QModelIndex()); break;
    case QEvent::ToolTip: {
        auto *ayuda = static_cast<QHelpEvent *>(e);
        const QString t = _ayudaEn(ayuda->pos());
        if (t.isEmpty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            QToolTip::showText(ayuda->globalPos(), t, viewport(), visualRect(indexAt(ayuda->pos())));
        }
        return true;
    }
    default: break;
    }
    return QAbstractItemView::viewportEvent(e);
}

QString VistaEvidencias::_ayudaEn(const QPoint &pos) const
{
    const QModelIndex i = indexAt(pos);
    if (!i.isValid())
        return {};
    if (i.column() != ModeloEvidencias::kTarjeta)
        return i.data(Qt::ToolTipRole).toString();
    // A title or a description drawn cut shows whole over itself.
    const QRect r = _rectTarjeta(i.row());
    auto &t = _muestra->preparar(i, r.size());
    const QPoint enTarjeta = pos - r.topLeft();
    if (t.titulo->geometry().contains(enTarjeta) && t.titulo->recortada())
        return Tema::ayudaPlana(t.titulo->text());
    if (t.descripcion->isVisibleTo(t.marco) && t.descripcion->geometry().contains(enTarjeta) && t.descripcion->recortada())
        return Tema::ayudaPlana(t.descripcion->text());
    return {};
}

// ---------------------------------------------------------------- the keyboard

QModelIndex VistaEvidencias::moveCursor(CursorAction accion, Qt::KeyboardModifiers)
{
    const QModelIndex actual = currentIndex();
    const int partes = ModeloEvidencias::kPartes, total = model()->rowCount() * partes;
    if (accion != MoveNext && accion != MovePrevious)
        return actual;
    const int n = actual.isValid() ? actual.row() * partes + actual.column() : (accion == MoveNext ? -1 : total);
    const int siguiente = n + (accion == MoveNext ? 1 : -1);
    if (siguiente < 0 || siguiente >= total)
        return {};
    return model()->index(siguiente / partes, siguiente % partes);
}

bool VistaEvidencias::focusNextPrevChild(bool siguiente)
{
    if (hasFocus()) {
        const QModelIndex i = moveCursor(siguiente ? MoveNext : MovePrevious, Qt::NoModifier);
        if (i.isValid()) {
            setCurrentIndex(i);
            return true;
        }
    }
    // Past the last part, or before the first, the list is left.
    return QWidget::focusNextPrevChild(siguiente);
}

void VistaEvidencias::keyPressEvent(QKeyEvent *e)
{
    if (esTeclaDePulsar(*e) && currentIndex().isValid()) {
        e->accept();
        // A key held down acts once.
        if (!e->isAutoRepeat())
            emit pulsada(currentIndex());
        return;
    }
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The list scrolls, the focus stays.
        QAbstractScrollArea::keyPressEvent(e);
        return;
    default: e->ignore();
    }
}

void VistaEvidencias::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    const int filas = model()->rowCount();
    if (filas == 0)
        return;
    // Tab comes in at the first card, Shift+Tab at the last card's bin.
    if (e->reason() == Qt::BacktabFocusReason)
        setCurrentIndex(model()->index(filas - 1, ModeloEvidencias::kEliminar));
    else if (e->reason() == Qt::TabFocusReason || !currentIndex().isValid())
        setCurrentIndex(model()->index(0, ModeloEvidencias::kTarjeta));
    _actualizarTarjeta(currentIndex().row());
    scrollTo(currentIndex());
}

void VistaEvidencias::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    if (currentIndex().isValid())
        _actualizarTarjeta(currentIndex().row());
}
