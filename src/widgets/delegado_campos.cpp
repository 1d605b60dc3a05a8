#include "delegado_campos.h"

#include "widgets/anillo_foco.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/pulsacion.h"
#include "widgets/tema_colores.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleOptionHeader>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <optional>

namespace {

// The row a key goes to from a field or a cell: the next one (true) for
// Enter and Down, the previous one for Shift+Enter and Up; none for any
// other key or modifier.
std::optional<bool> filaDeTecla(const QKeyEvent &e)
{
    const Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
    switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::NoModifier || mods == Qt::ShiftModifier)
            return mods == Qt::NoModifier;
        return std::nullopt;
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (mods == Qt::NoModifier)
            return e.key() == Qt::Key_Down;
        return std::nullopt;
    default: return std::nullopt;
    }
}

} // namespace

// ---------------------------------------------------------------- delegate

DelegadoCampos::DelegadoCampos(QAbstractItemView *vista) : QStyledItemDelegate(vista) {}

QString DelegadoCampos::textoDe(const QWidget *campo)
{
    if (auto *linea = qobject_cast<const QLineEdit *>(campo))
        return linea->text();
    if (auto *caja = qobject_cast<const QPlainTextEdit *>(campo))
        return caja->toPlainText();
    return {};
}

void DelegadoCampos::paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const
{
    pintarCelda(p, op, i);
}

QWidget *DelegadoCampos::createEditor(QWidget *padre, const QStyleOptionViewItem &, const QModelIndex &i) const
{
    QWidget *campo = crearCampo(padre, i);
    // Its ring, whatever look the grid gives it.
    new AnilloFoco(campo, 8);
    auto *yo = const_cast<DelegadoCampos *>(this);
    // Every edit reaches the model as it is made.
    if (auto *linea = qobject_cast<QLineEdit *>(campo))
        connect(linea, &QLineEdit::textEdited, yo, [yo, linea] { emit yo->commitData(linea); });
    else if (auto *caja = qobject_cast<QPlainTextEdit *>(campo))
        connect(caja, &QPlainTextEdit::textChanged, yo, [yo, caja] { emit yo->commitData(caja); });
    _editor = campo;
    _indiceEditor = i;
    _textoAlAbrir = i.data(Qt::EditRole).toString();
    _textoGuardado = i.data(kRolTextoGuardado).toString();
    return campo;
}

void DelegadoCampos::destroyEditor(QWidget *editor, const QModelIndex &i) const
{
    if (editor == _editor) {
        _editor = nullptr;
        _indiceEditor = QPersistentModelIndex();
    }
    QStyledItemDelegate::destroyEditor(editor, i);
}

void DelegadoCampos::setEditorData(QWidget *editor, const QModelIndex &i) const
{
    const QString texto = i.data(Qt::EditRole).toString();
    if (const QVariant guardado = i.data(kRolTextoGuardado);
        editor == _editor && guardado.isValid() && guardado.toString() != _textoGuardado) {
        // A save of the field came back while it is open: Escape never
        // takes away what has been saved.
        _textoGuardado = guardado.toString();
        _textoAlAbrir = _textoGuardado;
    }
    if (textoDe(editor) != texto) {
        // The model's text, not an edit. One that comes from outside the
        // field (a load that ends while it is open) is what Escape puts
        // back: the teacher never typed what it replaced.
        if (!_editando && editor == _editor)
            _textoAlAbrir = texto;
        const QSignalBlocker callar(editor);
        if (auto *linea = qobject_cast<QLineEdit *>(editor)) {
            const int desdeElFinal = int(linea->text().size()) - linea->cursorPosition();
            linea->setText(texto);
            linea->setCursorPosition(qBound(0, int(texto.size()) - desdeElFinal, int(texto.size())));
        } else if (auto *caja = qobject_cast<QPlainTextEdit *>(editor)) {
            caja->setPlainText(texto);
            caja->moveCursor(QTextCursor::End);
        }
    }
    ajustarCampo(editor, i);
}

void DelegadoCampos::setModelData(QWidget *editor, QAbstractItemModel *modelo, const QModelIndex &i) const
{
    const QScopedValueRollback editando(_editando, true);
    modelo->setData(i, textoDe(editor), Qt::EditRole);
    // A model that keeps its text (a refused keystroke) need not say so:
    // the field shows what the model holds.
    setEditorData(editor, i);
}

void DelegadoCampos::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &op, const QModelIndex &i) const
{
    editor->setGeometry(cajaCampo(op.rect, i));
}

void DelegadoCampos::pintarNombre(QPainter *p, const QRect &celda, const QModelIndex &i) const
{
    const Nombre n = nombreEn(celda, i);
    const int ancho = n.caja.width();
    if (ancho != _nombres.ancho || n.fuente != _nombres.fuente) {
        _nombres.lineas.clear();
        _nombres.ancho = ancho;
        _nombres.fuente = n.fuente;
    }
    const QString nombre = i.data().toString();
    auto linea = _nombres.lineas.constFind(nombre);
    if (linea == _nombres.lineas.constEnd())
        linea = _nombres.lineas.insert(nombre, lineaRecortada(nombre, n.fuente, ancho));
    p->setFont(n.fuente);
    p->setPen(n.color);
    p->drawText(n.caja, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, *linea);
}

bool DelegadoCampos::helpEvent(QHelpEvent *e, QAbstractItemView *vista, const QStyleOptionViewItem &op,
                               const QModelIndex &i)
{
    if (e->type() == QEvent::ToolTip)
        if (const Nombre n = nombreEn(op.rect, i); !n.caja.isNull())
            return ayudaDeCelda(e, vista, op.rect, i.data().toString(), n.fuente, n.caja.width());
    return QStyledItemDelegate::helpEvent(e, vista, op, i);
}

bool DelegadoCampos::eventFilter(QObject *o, QEvent *e)
{
    auto *campo = qobject_cast<QWidget *>(o);
    if (!campo)
        return QStyledItemDelegate::eventFilter(o, e);
    if (e->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(e);
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        if (tecla->key() == Qt::Key_Escape)
            return campo == _editor && _deshacer(campo);
        const auto abajo = filaDeTecla(*tecla);
        if (!qobject_cast<QLineEdit *>(campo)) {
            // A text box keeps its keys: Enter breaks the line, unless the
            // grid's own meaning takes it.
            if (!enter)
                return QStyledItemDelegate::eventFilter(o, e);
            emit commitData(campo);
            return campo == _editor && alPulsarEnter(campo, _indiceEditor);
        }
        // A line edit acts once on Enter: the grid's own meaning, else the
        // table moves on a row, as it does for the arrows up and down.
        if (enter)
            return Pulsacion::pulsar(tecla, [this, campo, abajo] {
                emit commitData(campo);
                if (campo == _editor && !alPulsarEnter(campo, _indiceEditor) && abajo)
                    _pasarDeFila(campo, *abajo);
            });
        if (abajo) {
            _pasarDeFila(campo, *abajo);
            return true;
        }
    }
    if (e->type() == QEvent::FocusOut && (!campo->isEnabled() || !campo->isActiveWindow() || !QApplication::focusWidget()))
        return false;
    return QStyledItemDelegate::eventFilter(o, e);
}

void DelegadoCampos::_pasarDeFila(QWidget *campo, bool abajo)
{
    auto *tabla = qobject_cast<TablaCampos *>(parent());
    if (!tabla || campo != _editor || tabla->pasarDeFila(abajo))
        return;
    // No row to go to: the text is kept as if the field had been left, and
    // selected as in a field reached by Tab, so that what is typed next
    // replaces it.
    emit commitData(campo);
    _textoAlAbrir = textoDe(campo);
    _seleccionar(campo);
}

void DelegadoCampos::_seleccionar(QWidget *campo)
{
    if (auto *linea = qobject_cast<QLineEdit *>(campo))
        linea->selectAll();
    else if (auto *caja = qobject_cast<QPlainTextEdit *>(campo))
        caja->moveCursor(QTextCursor::End);
}

bool DelegadoCampos::_deshacer(QWidget *campo)
{
    if (textoDe(campo) == _textoAlAbrir)
        return false;
    {
        // The model takes it back as one edit, as if it had been typed.
        const QSignalBlocker callar(campo);
        if (auto *linea = qobject_cast<QLineEdit *>(campo))
            linea->setText(_textoAlAbrir);
        else if (auto *caja = qobject_cast<QPlainTextEdit *>(campo))
            caja->setPlainText(_textoAlAbrir);
    }
    emit commitData(campo);
    // As in a field reached by Tab: what is typed next replaces a score.
    _seleccionar(campo);
    return true;
}

// ---------------------------------------------------------------- table

// The first column drawn again over the table's left edge, its heading
// included, while the others are scrolled sideways: its cells painted by the
// delegate as the table paints them in place, beside a line where the
// scrolled columns pass under it. It shows only while the table is scrolled.
class TablaCampos::ColumnaFija : public QWidget {
public:
    explicit ColumnaFija(TablaCampos *tabla) : QWidget(tabla), _tabla(tabla)
    {
        setObjectName(QStringLiteral("columnaFija"));
        setFocusPolicy(Qt::NoFocus);
        tabla->installEventFilter(this);
        connect(tabla->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ColumnaFija::seguir);
        connect(tabla->horizontalHeader(), &QHeaderView::sectionResized, this, &ColumnaFija::seguir);
        // Made after the table's header and viewport, it lies over them
        // (and over the fields opened in the viewport).
        hide();
    }

    void seguir()
    {
        QHeaderView *cabeza = _tabla->horizontalHeader();
        QWidget *vista = _tabla->viewport();
        const int arriba = cabeza->isVisible() ? cabeza->y() : vista->y();
        const QRect lugar(vista->x(), arriba, std::min(_tabla->columnWidth(0), vista->width()),
                          vista->geometry().bottom() - arriba + 1);
        if (geometry() != lugar)
            setGeometry(lugar);
        const bool desplazada = _tabla->horizontalScrollBar()->value() > 0 && !_tabla->isColumnHidden(0);
        if (desplazada != isVisible())
            setVisible(desplazada);
        if (desplazada)
            update();
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == _tabla && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
            seguir();
        return QWidget::eventFilter(o, e);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QWidget *vista = _tabla->viewport();
        p.fillRect(rect(), vista->palette().color(vista->backgroundRole()));
        QHeaderView *cabeza = _tabla->horizontalHeader();
        if (cabeza->isVisible()) {
            QStyleOptionHeader o;
            o.initFrom(cabeza);
            o.rect = QRect(0, 0, width(), cabeza->height());
            o.orientation = Qt::Horizontal;
            o.section = 0;
            o.position = QStyleOptionHeader::Beginning;
            o.text = _tabla->model()->headerData(0, Qt::Horizontal).toString();
            const QVariant alineacion = _tabla->model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole);
            o.textAlignment = alineacion.isValid() ? Qt::Alignment(alineacion.toInt()) : cabeza->defaultAlignment();
            o.state |= QStyle::State_Raised | QStyle::State_Horizontal;
            cabeza->style()->drawControl(QStyle::CE_Header, &o, &p, cabeza);
        }
        const int dy = vista->y() - y();
        const int primera = std::max(0, _tabla->rowAt(0));
        int ultima = _tabla->rowAt(vista->height() - 1);
        if (ultima < 0)
            ultima = _tabla->model()->rowCount() - 1;
        for (int f = primera; f <= ultima; ++f) {
            if (_tabla->isRowHidden(f))
                continue;
            const QModelIndex i = _tabla->model()->index(f, 0);
            QStyleOptionViewItem op;
            _tabla->initViewItemOption(&op);
            op.rect = enVista(i).translated(0, dy);
            op.index = i;
            p.save();
            p.setClipRect(op.rect);
            _tabla->itemDelegateForIndex(i)->paint(&p, op, i);
            p.restore();
        }
        p.setPen(Tema::kBorde);
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }

    bool event(QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::ToolTip: {
            // A name's tooltip, as over the name in place.
            auto *ayuda = static_cast<QHelpEvent *>(e);
            const QPoint en = aVista(ayuda->pos());
            const QModelIndex i = _tabla->model()->index(_tabla->rowAt(en.y()), 0);
            QStyleOptionViewItem op;
            _tabla->initViewItemOption(&op);
            op.rect = enVista(i);
            QHelpEvent sobreNombre(QEvent::ToolTip, en, ayuda->globalPos());
            if (!i.isValid() || !_tabla->itemDelegateForIndex(i)->helpEvent(&sobreNombre, _tabla, op, i))
                QToolTip::hideText();
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // As a click on the name itself: its row's first cell becomes
            // the table's place, the open field closes; never a click on
            // the cell scrolled under it.
            const QPoint en = aVista(static_cast<QMouseEvent *>(e)->position().toPoint());
            const QModelIndex i = _tabla->model()->index(_tabla->rowAt(en.y()), 0);
            _tabla->setFocus(Qt::MouseFocusReason);
            if (i.isValid() && _tabla->currentIndex() != i) {
                // A click scrolls nothing, here either.
                const bool seguir = _tabla->hasAutoScroll();
                _tabla->setAutoScroll(false);
                _tabla->setCurrentIndex(i);
                _tabla->setAutoScroll(seguir);
            }
            return true;
        }
        case QEvent::MouseButtonRelease: return true;
        case QEvent::Wheel: {
            // The table's wheel: sideways with Shift, else the page's.
            auto *rueda = static_cast<QWheelEvent *>(e);
            QWheelEvent enTabla(QPointF(aVista(rueda->position().toPoint())), rueda->globalPosition(),
                                rueda->pixelDelta(), rueda->angleDelta(), rueda->buttons(), rueda->modifiers(),
                                rueda->phase(), rueda->inverted(), rueda->source(), rueda->pointingDevice());
            QCoreApplication::sendEvent(_tabla->viewport(), &enTabla);
            return true;
        }
        default: return QWidget::event(e);
        }
    }

private:
    // A point of this column in the table's viewport.
    QPoint aVista(const QPoint &en) const { return _tabla->viewport()->mapFrom(_tabla, mapTo(_tabla, en)); }
    // The cell of the first column `i` where it is drawn, in the viewport.
    QRect enVista(const QModelIndex &i) const
    {
        const QRect r = _tabla->visualRect(i);
        return QRect(0, r.y(), width(), r.height());
    }

    TablaCampos *_tabla;
};


TablaCampos::TablaCampos(QWidget *padre) : QTableView(padre)
{
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed);
    // Rows of painted fields, of the heights the grid gives them, scrolled
    // by the pixel.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The pointer follows the fields under it.
    setMouseTracking(true);
}

void TablaCampos::setModel(QAbstractItemModel *modelo)
{
    for (const QMetaObject::Connection &c : std::as_const(_conexiones))
        disconnect(c);
    _conexiones.clear();
    QTableView::setModel(modelo);
    if (!modelo)
        return;
    // Every change of a row reaches its height.
    _conexiones << connect(modelo, &QAbstractItemModel::dataChanged, this,
                           [this](const QModelIndex &a, const QModelIndex &b) { ajustarFilas(a.row(), b.row()); })
                << connect(modelo, &QAbstractItemModel::modelReset, this,
                           [this] { ajustarFilas(0, model()->rowCount() - 1); });
}

void TablaCampos::ajustarFilas(int primera, int ultima)
{
    for (int f = std::max(0, primera); f <= ultima && f < model()->rowCount(); ++f)
        if (const int alto = altoDeFila(f); alto >= 0 && rowHeight(f) != alto)
            setRowHeight(f, alto);
    filasCambiadas(primera, ultima);
}

void TablaCampos::setAnchos(const QList<Ancho> &anchos)
{
    _anchos = anchos;
    repartir();
}

void TablaCampos::repartir()
{
    const int columnas = std::min(int(_anchos.size()), model() ? model()->columnCount() : 0);
    int fijo = 0, pesos = 0, ultima = -1;
    for (int c = 0; c < columnas; ++c)
        if (!isColumnHidden(c)) {
            fijo += _anchos[c].fijo;
            pesos += _anchos[c].peso;
            if (_anchos[c].peso > 0)
                ultima = c;
        }
    const int libre = std::max(0, viewport()->width() - fijo);
    int repartido = 0;
    for (int c = 0; c < columnas; ++c) {
        if (isColumnHidden(c))
            continue;
        const Ancho &a = _anchos[c];
        int parte = 0;
        if (c == ultima)
            parte = std::max({0, a.minimo, libre - repartido});
        else if (a.peso > 0)
            parte = std::max(a.minimo, qRound(libre * double(a.peso) / pesos));
        repartido += parte;
        if (columnWidth(c) != a.fijo + parte)
            setColumnWidth(c, a.fijo + parte);
    }
}

void TablaCampos::setPrimeraColumnaFija(bool fija)
{
    if (fija == (_columnaFija != nullptr))
        return;
    if (fija) {
        _columnaFija = new ColumnaFija(this);
        _columnaFija->seguir();
    } else {
        delete _columnaFija;
        _columnaFija = nullptr;
    }
}

void TablaCampos::scrollTo(const QModelIndex &i, ScrollHint pista)
{
    const int antes = horizontalScrollBar()->value();
    QTableView::scrollTo(i, pista);
    if (!_columnaFija || !i.isValid() || isColumnHidden(0))
        return;
    // The first column is always in view; another cell comes out from
    // under it.
    if (i.column() == 0) {
        horizontalScrollBar()->setValue(antes);
        return;
    }
    const int tapado = columnWidth(0) - visualRect(i).left();
    if (tapado > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - tapado);
}

QModelIndex TablaCampos::campoEn(const QPoint &pos) const
{
    const QModelIndex i = indexAt(pos);
    if (!i.isValid() || !(i.flags() & Qt::ItemIsEditable))
        return {};
    auto *delegado = qobject_cast<DelegadoCampos *>(itemDelegateForIndex(i));
    return delegado && delegado->cajaCampo(visualRect(i), i).contains(pos) ? i : QModelIndex();
}

Qt::CursorShape TablaCampos::puntero(const QPoint &pos) const
{
    return campoEn(pos).isValid() ? Qt::IBeamCursor : Qt::ArrowCursor;
}

bool TablaCampos::viewportEvent(QEvent *e)
{
    // A click moves nothing: the cell it falls on stays under the pointer
    // (Qt brings the cell a press makes current into view, at once or a
    // moment later). The keyboard's moves bring theirs into view still.
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick)
        return QTableView::viewportEvent(e);
    const bool seguir = hasAutoScroll();
    setAutoScroll(false);
    const bool tomado = QTableView::viewportEvent(e);
    setAutoScroll(seguir);
    return tomado;
}

void TablaCampos::mousePressEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    const QModelIndex i = e->button() == Qt::LeftButton ? campoEn(pos) : QModelIndex();
    if (!i.isValid()) {
        QTableView::mousePressEvent(e);
        return;
    }
    if (currentIndex() != i)
        setCurrentIndex(i);
    if (!indexWidget(i))
        edit(i);
    QWidget *campo = indexWidget(i);
    if (!campo)
        return;
    campo->setFocus(Qt::MouseFocusReason);
    // A score is selected whole, as Tab selects it: a digit typed replaces it.
    auto *delegado = qobject_cast<DelegadoCampos *>(itemDelegateForIndex(i));
    if (auto *linea = qobject_cast<QLineEdit *>(campo); linea && delegado && delegado->clicSelecciona(i)) {
        linea->selectAll();
        return;
    }
    // Elsewhere the press places the text cursor where it fell, as on the
    // field itself.
    // A line edit places its text (its alignment's offset) as it paints: the
    // field just opened is painted first, so that the press meets the text
    // where the teacher sees it.
    campo->repaint();
    auto *area = qobject_cast<QAbstractScrollArea *>(campo);
    QWidget *destino = area ? area->viewport() : campo;
    QMouseEvent dentro(QEvent::MouseButtonPress, destino->mapFrom(viewport(), e->position()), e->scenePosition(),
                       e->globalPosition(), e->button(), e->buttons(), e->modifiers());
    QCoreApplication::sendEvent(destino, &dentro);
}

void TablaCampos::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A second click on a field within the double-click interval is a click.
    if (e->button() == Qt::LeftButton && campoEn(e->position().toPoint()).isValid())
        mousePressEvent(e);
    else
        QTableView::mouseDoubleClickEvent(e);
}

void TablaCampos::mouseMoveEvent(QMouseEvent *e)
{
    QTableView::mouseMoveEvent(e);
    const Qt::CursorShape forma = puntero(e->position().toPoint());
    if (viewport()->cursor().shape() != forma)
        viewport()->setCursor(forma);
}

void TablaCampos::wheelEvent(QWheelEvent *e)
{
    // Shift and the wheel scroll sideways a table that can scroll so, as a
    // wheel that turns sideways would; otherwise the wheel is as it is.
    QScrollBar *lado = horizontalScrollBar();
    if ((e->modifiers() & Qt::ShiftModifier) && e->angleDelta().x() == 0 && lado->maximum() > lado->minimum()) {
        QWheelEvent deLado(e->position(), e->globalPosition(), e->pixelDelta(), e->angleDelta(), e->buttons(),
                           e->modifiers() & ~Qt::ShiftModifier, e->phase(), e->inverted(), e->source(),
                           e->pointingDevice());
        QCoreApplication::sendEvent(lado, &deLado);
        e->accept();
        return;
    }
    QTableView::wheelEvent(e);
}

void TablaCampos::resizeEvent(QResizeEvent *e)
{
    QTableView::resizeEvent(e);
    repartir();
}

bool TablaCampos::esParada(const QModelIndex &i) const
{
    return !isColumnHidden(i.column()) && !isRowHidden(i.row()) && (i.flags() & Qt::ItemIsEditable);
}

QModelIndex TablaCampos::parada(bool adelante) const { return parada(adelante, currentIndex()); }

QModelIndex TablaCampos::parada(bool adelante, const QModelIndex &desde) const
{
    const int columnas = model()->columnCount(), filas = model()->rowCount();
    int n = desde.isValid() ? desde.row() * columnas + desde.column() : (adelante ? -1 : filas * columnas);
    for (;;) {
        n += adelante ? 1 : -1;
        if (n < 0 || n >= filas * columnas)
            return {};
        const QModelIndex i = model()->index(n / columnas, n % columnas);
        if (esParada(i))
            return i;
    }
}

QModelIndex TablaCampos::paradaDeFila(bool abajo) const
{
    const QModelIndex actual = currentIndex();
    if (!actual.isValid())
        return {};
    const int paso = abajo ? 1 : -1;
    for (int f = actual.row() + paso; f >= 0 && f < model()->rowCount(); f += paso)
        if (const QModelIndex i = model()->index(f, actual.column()); esParada(i))
            return i;
    return {};
}

bool TablaCampos::pasarDeFila(bool abajo)
{
    const QModelIndex i = paradaDeFila(abajo);
    if (!i.isValid())
        return false;
    // The open field is committed and closed; the new one opens with the
    // keyboard (the edit trigger CurrentChanged).
    setCurrentIndex(i);
    return true;
}

QModelIndex TablaCampos::moveCursor(CursorAction accion, Qt::KeyboardModifiers)
{
    if (accion == MoveDown || accion == MoveUp) {
        const QModelIndex i = paradaDeFila(accion == MoveDown);
        return i.isValid() ? i : currentIndex();
    }
    if (accion != MoveNext && accion != MovePrevious)
        return currentIndex();
    return parada(accion == MoveNext);
}

void TablaCampos::keyPressEvent(QKeyEvent *e)
{
    // A text box open in a cell keeps its arrows, also at its first or last line.
    const bool enCaja = qobject_cast<QPlainTextEdit *>(QApplication::focusWidget()) && state() == EditingState;
    if (const auto abajo = filaDeTecla(*e); abajo && currentIndex().isValid() && !enCaja) {
        // Enter acts once; the arrows step as long as they are held.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            Pulsacion::pulsar(e, [this, abajo] { pasarDeFila(*abajo); });
        else
            pasarDeFila(*abajo);
        e->accept();
        return;
    }
    if (enCaja && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
        e->accept();
        return;
    }
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The rows scroll; a table that shows them all leaves the keys to the page around it.
        if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            e->ignore();
        else
            QAbstractScrollArea::keyPressEvent(e);
        return;
    case Qt::Key_Escape: e->ignore(); return;
    default: QTableView::keyPressEvent(e);
    }
}

void TablaCampos::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint pista)
{
    const bool adelante = pista == QAbstractItemDelegate::EditNextItem;
    const bool sale = (adelante || pista == QAbstractItemDelegate::EditPreviousItem) && !parada(adelante).isValid();
    QTableView::closeEditor(editor, sale ? QAbstractItemDelegate::NoHint : pista);
    // Past the last stop (or before the first) the focus leaves the table.
    if (sale)
        QWidget::focusNextPrevChild(adelante);
}

bool TablaCampos::focusNextPrevChild(bool siguiente)
{
    // A field disabled (while its rows load) hands its focus on without
    // moving the table's place.
    QWidget *f = QApplication::focusWidget();
    if (f && !f->isEnabled())
        return QWidget::focusNextPrevChild(siguiente);
    // Past the last stop, or before the first, an open field leaves the
    // table from the table itself: the field's neighbour before it is the
    // table, which Shift+Tab would enter again at its last stop.
    if (f && f != this && isAncestorOf(f) && !parada(siguiente).isValid()) {
        setFocus(Qt::OtherFocusReason);
        return QWidget::focusNextPrevChild(siguiente);
    }
    return QTableView::focusNextPrevChild(siguiente);
}

void TablaCampos::focusInEvent(QFocusEvent *e)
{
    QTableView::focusInEvent(e);
    // Tab into the table goes to its first stop, Shift+Tab to its last.
    if (e->reason() != Qt::TabFocusReason && e->reason() != Qt::BacktabFocusReason)
        return;
    // Counted from the table's edge, whatever cell is current: clearing the
    // current cell first would close an open editor and bring the focus
    // back here, with the first cell made current again.
    const QModelIndex i = parada(e->reason() == Qt::TabFocusReason, QModelIndex());
    if (!i.isValid())
        return;
    if (currentIndex() != i)
        setCurrentIndex(i);
    else if (state() != EditingState)
        edit(i);
}
