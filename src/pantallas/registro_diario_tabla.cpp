#include "registro_diario_tabla.h"
#include "registro_diario_modelo.h"
#include "widgets/caja_nota.h"
#include "widgets/campo_nota.h"
#include "widgets/seguir_celda.h"
#include "widgets/tema.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <algorithm>

// One block's table is a single view: the name, the seven marks and the
// remark of each student are painted, not built as widgets per row; the
// remark gets its two-line editor only while the teacher writes in it.
namespace {

constexpr auto kColNombre = ModeloDia::kColNombre;
constexpr auto kColPrimeraMarca = ModeloDia::kColPrimeraMarca;
constexpr auto kColObservaciones = ModeloDia::kColObservaciones;
constexpr auto kColumnas = ModeloDia::kColumnas;
bool esMarca(const QModelIndex &i) { return ModeloDia::esMarca(i); }

constexpr int kAltoEncabezado = 44;
constexpr int kMargenSuperior = 12;
// The name's least width (the gap to the marks included): a longer name is
// cut with "…" and shows whole in its tooltip. Narrower than the name, the
// marks and the remark, the table scrolls sideways.
constexpr int kAnchoNombre = 200;
constexpr int kAnchoMarca = 86; // each mark's column, its check box centred
constexpr int kAnchoObservacion = 260;
constexpr int kMargenObservacion = 4; // on each side of the remark box
constexpr int kLineasObservacion = 2; // the remark's editor shows two whole lines

// The two-line remark box inside its cell, the same for the painted text
// and for the editor laid over it: `alto` high (the editor's height),
// centred in the row.
QRect cajaObservacion(const QRect &celda, int alto)
{
    return QRect(celda.left() + kMargenObservacion, celda.top() + (celda.height() - alto) / 2,
                 std::min(kAnchoObservacion, celda.width() - 2 * kMargenObservacion), alto);
}

} // namespace

// Paints the name, the marks as the application's check boxes and the
// remark with its hint; opens the remark's two-line editor.
class TablaBloque::DelegadoBloque : public DelegadoCampos {
public:
    explicit DelegadoBloque(QAbstractItemView *vista) : DelegadoCampos(vista)
    {
        // Never shown: it carries the check box's style sheet for painting.
        _muestra = new QCheckBox(vista);
        _muestra->hide();
        _muestra->ensurePolished();
        _tamMarca = _muestra->sizeHint();
        _fuenteNombre = vista->font();
        _fuenteNombre.setPixelSize(14);
        // Never shown either: the remark box is painted as high as its
        // editor is (frame, padding and whole lines), which it follows
        // through the table's style sheet and font.
        _nota = new CampoNota(kLineasObservacion, kLineasObservacion, vista);
        _nota->hide();
        _nota->ensurePolished();
    }

    QRect cajaObservacion(const QRect &celda) const { return ::cajaObservacion(celda, _nota->height()); }

    Nombre nombreEn(const QRect &celda, const QModelIndex &i) const override
    {
        if (i.column() != kColNombre)
            return {};
        return {celda.adjusted(4, 2, -10, -2), _fuenteNombre, Tema::kTexto};
    }

    QRect rectMarca(const QRect &celda) const
    {
        return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, _tamMarca, celda);
    }

    void pintarCelda(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        if (esMarca(i)) {
            QStyleOptionButton o;
            o.initFrom(_muestra);
            o.rect = rectMarca(op.rect);
            o.state = QStyle::State_Enabled
                      | (i.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
            if (op.state & QStyle::State_MouseOver && o.rect.contains(_puntero))
                o.state |= QStyle::State_MouseOver;
            if (op.state & QStyle::State_HasFocus)
                o.state |= QStyle::State_HasFocus;
            _muestra->style()->drawControl(QStyle::CE_CheckBox, &o, p, _muestra);
            return;
        }
        p->save();
        if (i.column() == kColNombre) {
            pintarNombre(p, op.rect, i);
        } else if (i.column() == kColObservaciones) {
            // In its two lines: a longer remark ends the second with "…"
            // and shows whole in its tooltip.
            _caja.pintar(p, cajaObservacion(op.rect), i.data().toString(), op.font,
                         {Tema::kBlanco, Tema::kBorde, Tema::kTexto, op.palette.color(QPalette::PlaceholderText)});
        }
        p->restore();
    }

    bool helpEvent(QHelpEvent *e, QAbstractItemView *vista, const QStyleOptionViewItem &op, const QModelIndex &i) override
    {
        // A remark longer than its two lines shows whole in its tooltip.
        if (e->type() == QEvent::ToolTip && i.column() == kColObservaciones)
            return _caja.ayuda(e, vista, op.rect, cajaObservacion(op.rect), i.data().toString(), op.font);
        return DelegadoCampos::helpEvent(e, vista, op, i);
    }

    bool editorEvent(QEvent *e, QAbstractItemModel *modelo, const QStyleOptionViewItem &op, const QModelIndex &i) override
    {
        if (!esMarca(i))
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            auto *m = static_cast<QMouseEvent *>(e);
            if (m->button() != Qt::LeftButton || !rectMarca(op.rect).contains(m->position().toPoint()))
                return false;
            // The box takes the press and toggles on release. A second
            // click within the double-click interval arrives as a double
            // click and its release never reaches the delegate: it toggles
            // on the double click itself.
            if (e->type() == QEvent::MouseButtonPress)
                return true;
            break;
        }
        case QEvent::KeyPress: {
            const int tecla = static_cast<QKeyEvent *>(e)->key();
            if (tecla != Qt::Key_Space && tecla != Qt::Key_Select)
                return false;
            break;
        }
        default: return false;
        }
        const bool tildada = i.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return modelo->setData(i, tildada ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

    QWidget *crearCampo(QWidget *padre, const QModelIndex &i) const override
    {
        auto *obs = new CampoNota(kLineasObservacion, kLineasObservacion, padre);
        obs->setObjectName(QStringLiteral("observacion_")
                           + QString::number(i.data(ModeloDia::kRolInscripcion).toLongLong()));
        obs->setPlaceholderText(QStringLiteral("Observaciones..."));
        obs->setTabChangesFocus(true);
        obs->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        return obs;
    }
    QRect cajaCampo(const QRect &celda, const QModelIndex &) const override { return cajaObservacion(celda); }

    void setPuntero(const QPoint &p) { _puntero = p; }

private:
    QCheckBox *_muestra;
    QSize _tamMarca;
    QFont _fuenteNombre;
    QPoint _puntero{-1, -1};
    CampoNota *_nota;
    // The remark's text inside the editor's frame (1 px) and padding (4 px by 8 px).
    const CajaNota _caja{kLineasObservacion, QMargins(9, 5, 9, 5), 6, QStringLiteral("Observaciones...")};
};

// The table's sideways bar again, at the bottom of the page's view, while
// the table's rows reach below it and its own bar lies out of sight under
// them (a long class in a low window): it moves the table as its own bar
// does, and hides once that bar is in view.
class TablaBloque::BarraAlPie : public QScrollBar {
public:
    explicit BarraAlPie(TablaBloque *tabla) : QScrollBar(Qt::Horizontal, tabla), _tabla(tabla)
    {
        setObjectName(QStringLiteral("barraAlPie"));
        setFocusPolicy(Qt::NoFocus);
        QScrollBar *propia = tabla->horizontalScrollBar();
        connect(propia, &QScrollBar::rangeChanged, this, [this](int minimo, int maximo) {
            setRange(minimo, maximo);
            setPageStep(_tabla->horizontalScrollBar()->pageStep());
            seguir();
        });
        connect(propia, &QScrollBar::valueChanged, this, &QScrollBar::setValue);
        connect(this, &QScrollBar::valueChanged, propia, &QScrollBar::setValue);
        tabla->installEventFilter(this);
        hide();
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Show:
            if (o == _tabla)
                seguirPagina();
            seguir();
            break;
        case QEvent::Move:
        case QEvent::Resize: seguir(); break;
        default: break;
        }
        return QScrollBar::eventFilter(o, e);
    }

private:
    // The page the table scrolls in, found once the table shows in it.
    void seguirPagina()
    {
        if (_pagina)
            return;
        for (QWidget *w = _tabla->parentWidget(); w && !_pagina; w = w->parentWidget())
            _pagina = qobject_cast<QScrollArea *>(w);
        if (!_pagina)
            return;
        connect(_pagina->verticalScrollBar(), &QScrollBar::valueChanged, this, &BarraAlPie::seguir);
        connect(_pagina->verticalScrollBar(), &QScrollBar::rangeChanged, this, &BarraAlPie::seguir);
        _pagina->viewport()->installEventFilter(this);
    }

    void seguir()
    {
        QScrollBar *propia = _tabla->horizontalScrollBar();
        if (!_pagina || propia->maximum() <= propia->minimum() || !propia->isVisible()) {
            hide();
            return;
        }
        const QRect suya(propia->mapTo(_tabla, QPoint()), propia->size());
        QWidget *vistaPagina = _pagina->viewport();
        const QRect vista(_tabla->mapFromGlobal(vistaPagina->mapToGlobal(QPoint())), vistaPagina->size());
        const int arriba = vista.bottom() + 1 - suya.height();
        // Its own bar below the view, and rows of the table above the view's bottom.
        if (suya.bottom() <= vista.bottom() || arriba < _tabla->viewport()->y()) {
            hide();
            return;
        }
        setGeometry(suya.x(), arriba, suya.width(), suya.height());
        setRange(propia->minimum(), propia->maximum());
        setPageStep(propia->pageStep());
        setValue(propia->value());
        show();
    }

    TablaBloque *_tabla;
    QScrollArea *_pagina = nullptr;
};

TablaBloque::TablaBloque(QAbstractItemModel *modelo)
{
    setObjectName(QStringLiteral("tablaBloque"));
    setModel(modelo);
    _delegado = new DelegadoBloque(this);
    setItemDelegate(_delegado);
    setStyleSheet(
        QStringLiteral("QTableView#tablaBloque { background: ") + Tema::css(Tema::kBlanco)
        + QStringLiteral("; border: none; }"
                         " QHeaderView { background: transparent; }"
                         " QHeaderView::section { background: transparent; border: none;"
                         " padding: 0px 4px; font-weight: bold; font-size: 13px; color: ")
        + Tema::css(Tema::kTextoSecundario)
        + QStringLiteral("; }"
                         " QPlainTextEdit { border: 1px solid ")
        + Tema::css(Tema::kBorde)
        + QStringLiteral("; border-radius: 6px; padding: 4px 8px; background: %1; }").arg(Tema::css(Tema::kBlanco)));
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAttribute(Qt::WA_Hover);
    verticalHeader()->setMinimumSectionSize(kAltoFila);
    verticalHeader()->setDefaultSectionSize(kAltoFila);
    QHeaderView *h = horizontalHeader();
    h->setFixedHeight(kAltoEncabezado);
    h->setHighlightSections(false);
    h->setSectionsClickable(false);
    h->setMinimumSectionSize(kAnchoMarca);
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setDefaultSectionSize(kAnchoMarca);
    // The marks and the remark keep their width; the name takes the rest,
    // never less than its least (then the table scrolls sideways).
    QList<Ancho> anchos(kColumnas, Ancho{kAnchoMarca});
    anchos[kColNombre] = {0, 1, kAnchoNombre};
    anchos[kColObservaciones] = {kAnchoObservacion + 2 * kMargenObservacion};
    setAnchos(anchos);
    // Scrolled sideways (to a remark at 1024 × 768), the names stay in view,
    // and the bar that scrolls it stays at the bottom of the page's view.
    setPrimeraColumnaFija(true);
    new BarraAlPie(this);
    // Every row shows: a gap under the tabs, the header, the rows and
    // room for the sideways bar.
    setContentsMargins(0, kMargenSuperior, 0, 0);
    setFixedHeight(kMargenSuperior + kAltoEncabezado + kAltoFila * modelo->rowCount()
                   + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    // Wide but never tall: a short table must not make its card grow
    // (and with it the block's strip) into the page's spare height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TablaBloque::mousePressEvent(QMouseEvent *e)
{
    TablaCampos::mousePressEvent(e);
    const QModelIndex i = indexAt(e->position().toPoint());
    if (e->button() != Qt::LeftButton || !i.isValid())
        return;
    // The clicked mark becomes the keyboard's place; a click on the
    // remark opens its editor, also when it is already the current cell.
    if (currentIndex() != i)
        setCurrentIndex(i);
    if (i.column() == kColObservaciones && state() != EditingState)
        edit(i);
}

// A mark is pressed as a button: a hand over it, and it lights up under the pointer.
Qt::CursorShape TablaBloque::puntero(const QPoint &pos) const
{
    const QModelIndex i = indexAt(pos);
    if (esMarca(i) && _delegado->rectMarca(visualRect(i)).contains(pos))
        return Qt::PointingHandCursor;
    return TablaCampos::puntero(pos);
}

void TablaBloque::mouseMoveEvent(QMouseEvent *e)
{
    _delegado->setPuntero(e->position().toPoint());
    TablaCampos::mouseMoveEvent(e);
    if (const QModelIndex i = indexAt(e->position().toPoint()); i.isValid())
        update(i);
}

// Tab goes from mark to mark and on to the remark, then to the next
// row's first mark: the name is never a stop. Past the last remark (or
// before the first mark) it leaves the table, towards the save button.
bool TablaBloque::esParada(const QModelIndex &i) const { return i.column() != kColNombre; }

QModelIndex TablaBloque::moveCursor(CursorAction accion, Qt::KeyboardModifiers mods)
{
    const QModelIndex actual = currentIndex();
    const int ultima = model()->rowCount() - 1;
    if (actual.isValid() && accion == MoveNext && actual.row() == ultima && actual.column() == kColObservaciones)
        return {};
    if (actual.isValid() && accion == MovePrevious && actual.row() == 0 && actual.column() <= kColPrimeraMarca)
        return {};
    QModelIndex i = QTableView::moveCursor(accion, mods);
    if (i.isValid() && i.column() == kColNombre) {
        if (accion == MoveNext || accion == MoveRight || accion == MoveHome)
            i = model()->index(i.row(), kColPrimeraMarca);
        else if (accion == MovePrevious && i.row() > 0)
            i = model()->index(i.row() - 1, kColObservaciones);
        else if (accion == MovePrevious || accion == MoveLeft)
            i = model()->index(i.row(), kColPrimeraMarca);
    }
    return i;
}

// The cell the keyboard reaches comes into sight: sideways in the table
// by the least scroll that shows it whole (none while it shows), and up
// or down in the page.
void TablaBloque::scrollTo(const QModelIndex &i, ScrollHint pista)
{
    TablaCampos::scrollTo(i, pista);
    if (i.isValid())
        mostrarEnArea(this, i, 8);
}
