#pragma once
// The evidence screen's list of cards: the evidences the search leaves, and
// the list view that shows them. A card shows its date badge, its title and
// up to two lines of its description, a pencil and a bin; the selected
// evidence's card has a thicker, darker left border and a stronger shadow.
// The cards are painted by the view's delegate from one geometry (where the
// card, its badge, its texts and its two buttons lie), the same that tells
// which part a click or a tooltip falls on.

#include "servicios/base_datos.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QHash>
#include <QListView>
#include <QPersistentModelIndex>
#include <optional>

// The evidences shown, in the screen's order: those whose title, lower-cased,
// holds the search text lower-cased (not trimmed). A row is a card; its
// columns are the card's three parts the mouse and the keyboard reach.
class ModeloEvidencias : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Parte { kTarjeta, kEditar, kEliminar, kPartes };
    // Beyond Qt's roles (the title is the display text of the card's part,
    // the buttons' tooltips their tooltip text; a card's accessible text is
    // its title and date, a button's what it does): every cell answers these.
    static constexpr int kRolId = Qt::UserRole;
    static constexpr int kRolDescripcion = Qt::UserRole + 1;
    // The badge's lines: "dd", the month's upper-cased short name and
    // "yyyy"; "—" and two empty lines when the date does not read.
    static constexpr int kRolDia = Qt::UserRole + 2;
    static constexpr int kRolMes = Qt::UserRole + 3;
    static constexpr int kRolAnno = Qt::UserRole + 4;
    static constexpr int kRolSeleccionada = Qt::UserRole + 5;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &i, int rol) const override;

    // The evidences of the list, and those of them the search shows.
    void rellenar(const Filas &evidencias, const QString &busqueda);
    // The selected evidence (none: no card is highlighted).
    void setSeleccion(std::optional<qint64> id);
    const Fila &evidencia(int fila) const { return _visibles.at(fila).evidencia; }
    int filaDe(qint64 id) const;

private:
    // A card's record: its evidence and what its badge shows.
    struct Tarjeta {
        Fila evidencia;
        qint64 id = 0;
        QString titulo, descripcion, dia, mes, anno, fecha;
    };
    QList<Tarjeta> _visibles;
    std::optional<qint64> _seleccion;
};

// The cards one under the other, as wide as the view, 10 px apart; the view
// scrolls when they do not fit. The model's column 0 is the list's item; the
// other two are the card's buttons, which the view places inside it. A
// click on a card's pencil or bin, or on the card elsewhere, tells pulsada()
// with that part's index; so do Space and Enter on the part the keyboard is
// on. Tab walks the parts card by card (the card, its pencil, its bin), then
// leaves the list; the part reached shows the focus ring and comes into
// view. The arrows move the focus to the same part of the card above or
// below, the page keys a page up or down, and however the list scrolls the
// focus stays on a card in view. A button shows its hover and its tooltip,
// a cut title or description the whole text in its tooltip. To assistive
// technology the list is a list of its cards (their title and date), each
// with its two buttons.
class VistaEvidencias : public QListView {
    Q_OBJECT
public:
    explicit VistaEvidencias(ModeloEvidencias *modelo, QWidget *padre = nullptr);
    ~VistaEvidencias() override;

    // A card (the card's part) or one of its buttons, in the viewport.
    QRect visualRect(const QModelIndex &i) const override;
    // The button under `p`, else the card under it.
    QModelIndex indexAt(const QPoint &p) const override;
    void scrollTo(const QModelIndex &i, ScrollHint pista = EnsureVisible) override;
    void reset() override;
    void doItemsLayout() override;

    // The part the keyboard is on (none while the list has not the focus),
    // and the part under the pointer.
    QModelIndex parteConFoco() const;
    QModelIndex parteEncima() const { return _encima; }

    // For tests: whether the card of row `fila` shows its title or its
    // description cut.
    bool tituloRecortado(int fila) const;
    bool descripcionRecortada(int fila) const;

signals:
    void pulsada(const QModelIndex &parte);

protected:
    QModelIndex moveCursor(CursorAction accion, Qt::KeyboardModifiers mods) override;
    void updateGeometries() override;
    void dataChanged(const QModelIndex &desde, const QModelIndex &hasta, const QList<int> &roles) override;
    void currentChanged(const QModelIndex &actual, const QModelIndex &anterior) override;
    void scrollContentsBy(int dx, int dy) override;

    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool focusNextPrevChild(bool siguiente) override;

private:
    class Delegado;
    class Accesible;
    class AccesibleParte;

    // Whether the part lies whole in the viewport.
    bool _enVista(const QModelIndex &parte) const;
    // After a scroll that left the focused part out of view: the focus goes
    // to the same part of the nearest card in view.
    void _seguirAlDesplazar();
    // The part with the focus drawn, in view and told to assistive technology.
    void _mostrarFoco();
    void _actualizarTarjeta(int fila);
    void _setEncima(const QModelIndex &i);

    // What assistive technology is given for a part (made once, kept until
    // the rows change), and the function that gives it the list.
    QAccessibleInterface *_accesible(const QModelIndex &parte) const;
    void _olvidarAccesibles();
    static QAccessibleInterface *_fabricaAccesible(const QString &clase, QObject *objeto);

    Delegado *_delegado;
    QPersistentModelIndex _encima, _pulsado;
    // The viewport's width the cards were last laid out at.
    int _anchoDispuesto = -1;
    mutable QHash<int, QAccessible::Id> _accesibles;
};
