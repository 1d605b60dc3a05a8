#include "delegado_campos.h"

#include <QHeaderView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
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

DelegadoCampos::DelegadoCampos(QAbstractItemView *vista, int imagenes) : QStyledItemDelegate(vista), _imagenes(imagenes)
{
}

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
    auto *yo = const_cast<DelegadoCampos *>(this);
    // Every edit reaches the model as it is made.
    if (auto *linea = qobject_cast<QLineEdit *>(campo))
        connect(linea, &QLineEdit::textEdited, yo, [yo, linea] { emit yo->commitData(linea); });
    else if (auto *caja = qobject_cast<QPlainTextEdit *>(campo))
        connect(caja, &QPlainTextEdit::textChanged, yo, [yo, caja] { emit yo->commitData(caja); });
    _editor = campo;
    _indiceEditor = i;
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
    if (textoDe(editor) != texto) {
        // The model's text, not an edit.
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
    modelo->setData(i, textoDe(editor), Qt::EditRole);
    // A model that keeps its text (a refused keystroke) need not say so:
    // the field shows what the model holds.
    setEditorData(editor, i);
}

void DelegadoCampos::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &op, const QModelIndex &i) const
{
    editor->setGeometry(cajaCampo(op.rect, i));
}

bool DelegadoCampos::eventFilter(QObject *o, QEvent *e)
{
    auto *campo = qobject_cast<QWidget *>(o);
    if (!campo)
        return QStyledItemDelegate::eventFilter(o, e);
    if (e->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(e);
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        if (enter) {
            emit commitData(campo);
            if (campo == _editor && alPulsarEnter(campo, _indiceEditor))
                return true;
        }
        if (tecla->key() == Qt::Key_Escape)
            return false;
        // A line edit hands Enter and the arrows up and down to the table,
        // which moves on a row; a text box keeps them.
        if (const auto abajo = filaDeTecla(*tecla); abajo && qobject_cast<QLineEdit *>(campo)) {
            if (auto *tabla = qobject_cast<TablaCampos *>(parent()); tabla && campo == _editor)
                tabla->pasarDeFila(*abajo);
            return true;
        }
        if (enter)
            return false;
    }
    if (e->type() == QEvent::FocusOut && (!campo->isEnabled() || !campo->isActiveWindow() || !QApplication::focusWidget()))
        return false;
    return QStyledItemDelegate::eventFilter(o, e);
}

// ---------------------------------------------------------------- table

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
        pasarDeFila(*abajo);
        e->accept();
        return;
    }
    if (enCaja && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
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
