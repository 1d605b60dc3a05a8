#pragma once
// Grids whose cells are painted and where only the field being typed in is
// a real editor, laid over its cell: the delegate and the table they share.
// What every grid the teacher types into does alike is written here once; a
// grid keeps only its own cells, looks and stops.
//
// DelegadoCampos, the delegate. A grid derives from it and gives:
//   - cajaCampo():  where a field's frame lies in its cell (the editor's geometry,
//                   and where a click opens the field);
//   - crearCampo(): a new editor for a cell, a QLineEdit or a QPlainTextEdit
//                   with its look, object name and filters;
//   - pintarCelda(): the painting of every cell (fields included; the open
//                   editor lies over its own);
//   - optionally nombreEn() (the cells that show a name: pintarNombre()
//     draws it in one line, cut with "…", and its tooltip shows it whole
//     only while it is cut), ajustarCampo() (the row's marks reach the open
//     editor after its text) and alPulsarEnter().
// The rules written here, the same in every grid:
//   - Commit: every edit the teacher makes reaches the model as it is made
//     (QLineEdit::textEdited, QPlainTextEdit::textChanged → commitData →
//     setModelData → model->setData(cell, text, Qt::EditRole)). The model
//     answers with dataChanged; the open editor then takes the model's text
//     only when it differs (a refused or cut keystroke, a load), without
//     signalling it as an edit, its cursor kept as far from the end as it was.
//   - Tab and Shift+Tab commit and go on to the next or previous field (the
//     table's moveCursor decides which; see TablaCampos).
//   - Enter and Return first give the grid's own meaning (alPulsarEnter(),
//     which may take the key, e.g. to save the score), the text already in
//     the model. Then, in a line edit, Enter and Down go to the field of the
//     same column in the next row that is a stop, Shift+Enter and Up to the
//     previous one (TablaCampos::pasarDeFila), as in a spreadsheet. At the
//     last or first row the field stays open, its text committed and
//     selected as in a field reached by Tab: the next keystroke replaces it,
//     never joins it. A text box keeps its keys: Enter breaks the line and
//     Up and Down move between its lines, never out of the box.
//   - Enter acts once (Pulsacion): a field's Enter that the grid or the
//     table acted on goes no further.
//   - Escape in an open field (a text box too) puts back the text it held
//     when it opened (or when Enter or an arrow left it at the last or
//     first row, or, in a grid whose fields save while they are open, what
//     a save of it wrote since: kRolTextoGuardado), through the model as one
//     edit, and takes the key: it never takes away what has been saved. A line
//     edit's text is then selected, as in a field reached by Tab. In a field
//     that holds that text already Escape goes on to the screen, which
//     takes it as its own (the back arrow).
//   - Focus out: when another widget of the window takes the focus, the
//     editor closes (its text is already in the model). A field that is
//     disabled, in a window that is no longer active, or whose focus went to
//     no widget keeps its editor, and gets the focus back with its window.
//
// TablaCampos, the table: rows of fixed heights without a header, scrolled
// by the pixel, no selection, the current field's editor open
// while it has the keyboard; Tab walks the stops (esParada()) a row at a
// time and past the last one (or before the first) leaves the table; Enter
// and Down (Shift+Enter and Up) go to the same column's stop in the next
// (previous) row, from a field or from a cell without one; without a
// current cell the arrows, and the page keys always, scroll the rows (a
// table that shows every row, its own bar off, leaves them to the page
// around it); Tab into the table goes to its first stop, Shift+Tab to its
// last; a field disabled while it has the focus hands the focus on without
// moving the table's place. With the mouse: a click on a field that can be
// typed in opens it with the text cursor where the click fell (a score,
// DelegadoCampos::clicSelecciona, selected whole instead, as Tab leaves it),
// and the pointer is an I-beam over such a field; a click never scrolls the
// table (only the keyboard brings a cell into view, by the least scroll that
// shows it); Shift and the wheel scroll sideways a table that can scroll so;
// a table may keep its first column at the left edge while the others
// scroll sideways (setPrimeraColumnaFija()). Column widths come from each
// column's fixed pixels, its weight of the spare width and its least
// (setAnchos()); row heights, where they follow the rows, from altoDeFila().

#include "widgets/imagenes_campo.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

class DelegadoCampos : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DelegadoCampos(QAbstractItemView *vista);

    // A grid whose fields save while they are open answers under this role,
    // for a field's cell, the text the file holds as the field showed it
    // (none: the grid saves no field while it is open). A save that comes
    // back while the field is open is what Escape puts back from then on.
    static constexpr int kRolTextoGuardado = Qt::UserRole + 100;

    // The open editor and its cell (null and invalid while none is open).
    QWidget *editor() const { return _editor; }
    QModelIndex indiceEditor() const { return _indiceEditor; }
    // The text of an editor made by crearCampo().
    static QString textoDe(const QWidget *campo);

    // What a grid gives.
    virtual QRect cajaCampo(const QRect &celda, const QModelIndex &i) const = 0;
    virtual QWidget *crearCampo(QWidget *padre, const QModelIndex &i) const = 0;
    virtual void pintarCelda(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const = 0;
    // After its text, the cell's state reaches the open editor (its look, whether it is enabled).
    virtual void ajustarCampo(QWidget *, const QModelIndex &) const {}
    // Enter or Return in the field of cell `i`, its text already in the
    // model: true takes the key (the field stays, no line is broken), false
    // lets the table move on (a line edit) or the box break the line.
    virtual bool alPulsarEnter(QWidget *, const QModelIndex &) { return false; }
    // Whether a click on the line edit of cell `i` selects its text, as Tab
    // does, so that a digit typed replaces a score; false places the text
    // cursor where the click fell (a remark).
    virtual bool clicSelecciona(const QModelIndex &) const { return false; }
    // A cell that shows a name: the box of its one line, its font and colour
    // (a null box: the cell shows no name).
    struct Nombre {
        QRect caja;
        QFont fuente;
        QColor color;
    };
    virtual Nombre nombreEn(const QRect &, const QModelIndex &) const { return {}; }

    void paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const final;
    QWidget *createEditor(QWidget *padre, const QStyleOptionViewItem &op, const QModelIndex &i) const final;
    void destroyEditor(QWidget *editor, const QModelIndex &i) const final;
    void setEditorData(QWidget *editor, const QModelIndex &i) const final;
    void setModelData(QWidget *editor, QAbstractItemModel *modelo, const QModelIndex &i) const final;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &op, const QModelIndex &i) const final;
    // Over a name cut with "…", its whole text; the other cells' tooltips as the model gives them.
    bool helpEvent(QHelpEvent *e, QAbstractItemView *vista, const QStyleOptionViewItem &op, const QModelIndex &i) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

    // The name of cell `i` (in `celda`) as nombreEn() places it, in one line
    // cut with "…" where it does not fit.
    void pintarNombre(QPainter *p, const QRect &celda, const QModelIndex &i) const;

    // The picture of a field drawn by a hidden sample, once for each key
    // (its look, size and text): see ImagenesCampo.
    template <class Preparar>
    const QPixmap &imagenCampo(const QString &clave, qreal escala, bool fondo, Preparar preparar) const
    {
        return _imagenes.imagen(clave, escala, fondo, preparar);
    }

private:
    mutable ImagenesCampo _imagenes;
    // The names as drawn, cut to the width and font they were cut for.
    mutable struct {
        int ancho = -1;
        QFont fuente;
        QHash<QString, QString> lineas;
    } _nombres;
    // Escape in field `campo`: what it held when it opened (or what a save
    // of it wrote since) goes back to it and to the model; false when it
    // holds that already.
    bool _deshacer(QWidget *campo);
    // Enter or an arrow in line edit `campo`: the table moves on a row, or
    // at the last or first row the field's text is kept and selected.
    void _pasarDeFila(QWidget *campo, bool abajo);
    // As in a field reached by Tab: a line edit's text selected, a text
    // box's cursor at its end.
    static void _seleccionar(QWidget *campo);

    mutable QPointer<QWidget> _editor;
    mutable QPersistentModelIndex _indiceEditor;
    // What the open editor held when it opened (or at Enter on the last row,
    // or what a save of it wrote since).
    mutable QString _textoAlAbrir;
    // What the file held for the open editor's cell when last told
    // (kRolTextoGuardado).
    mutable QString _textoGuardado;
    // While the open field's own edit reaches the model.
    mutable bool _editando = false;
};

class TablaCampos : public QTableView {
    Q_OBJECT
public:
    explicit TablaCampos(QWidget *padre = nullptr);

    void setModel(QAbstractItemModel *modelo) override;

    // Makes current the cell of the current column in the next row (`abajo`)
    // or the previous one that is a stop, rows that are none skipped: the
    // open field is committed and closed, the new one opened. False, and
    // nothing changes, when there is no such row.
    bool pasarDeFila(bool abajo);

    // A column's width: `fijo` pixels of its own (its margins and gaps, a
    // field of fixed width) and a `peso` of the width the fixed pixels of the
    // shown columns leave, never less than `minimo`; the last column with a
    // weight takes what the others leave.
    struct Ancho {
        int fijo = 0;
        int peso = 0;
        int minimo = 0;
    };
    // The widths of the first columns, kept at every resize of the table.
    void setAnchos(const QList<Ancho> &anchos);
    // Lays the columns out again at the table's width.
    void repartir();

    // The cell under `pos` (in the viewport) whose field can be typed in and
    // lies under that point (invalid: none).
    QModelIndex campoEn(const QPoint &pos) const;

    // The first column (the names) stays at the left edge while the others
    // scroll sideways under it, its heading with it; the keyboard brings a
    // cell out from under it. A click on it is a click on its name, its
    // tooltips are the names'.
    void setPrimeraColumnaFija(bool fija);

protected:
    // Whether Tab stops at cell `i`: by default a shown cell that can be typed in.
    virtual bool esParada(const QModelIndex &i) const;
    // The height of row `fila` for a grid whose rows' heights follow them
    // (a mark under a field); -1, the default, keeps the row's height. Set
    // on every change of a row and at a reset.
    virtual int altoDeFila(int) const { return -1; }
    // After rows `primera` to `ultima` changed, their heights set.
    virtual void filasCambiadas(int, int) {}
    // Sets the heights of rows `primera` to `ultima` (see altoDeFila()).
    void ajustarFilas(int primera, int ultima);
    // The pointer's shape at `pos`: an I-beam over a field that can be typed in.
    virtual Qt::CursorShape puntero(const QPoint &pos) const;

    // MoveNext and MovePrevious go to the next or previous stop in the rows'
    // order (none past the last or before the first), MoveDown and MoveUp to
    // the same column's stop in the next or previous row; the other moves
    // keep the current cell.
    QModelIndex moveCursor(CursorAction accion, Qt::KeyboardModifiers mods) override;
    // Enter, Down, Shift+Enter and Up over a current cell: pasarDeFila().
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    // A press or double click on the rows scrolls nothing.
    bool viewportEvent(QEvent *e) override;
    // Shift and the wheel scroll sideways while the table can.
    void wheelEvent(QWheelEvent *e) override;
    // The cell comes into view by the least scroll, clear of a fixed first column.
    void scrollTo(const QModelIndex &i, ScrollHint pista = EnsureVisible) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint pista) override;
    void focusInEvent(QFocusEvent *e) override;
    bool focusNextPrevChild(bool siguiente) override;
    // The next or previous stop from the current cell, or from `desde`
    // (invalid: from before the first cell or after the last).
    QModelIndex parada(bool adelante) const;
    QModelIndex parada(bool adelante, const QModelIndex &desde) const;
    // The same column's stop in the next or previous row (invalid: none).
    QModelIndex paradaDeFila(bool abajo) const;

private:
    class ColumnaFija;

    QList<Ancho> _anchos;
    QList<QMetaObject::Connection> _conexiones;
    ColumnaFija *_columnaFija = nullptr;
};
