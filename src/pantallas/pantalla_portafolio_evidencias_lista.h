#pragma once
// The evidence screen's list of cards: the evidences the search leaves, and
// the one view that paints them. A card shows its date badge, its title and
// up to two lines of its description, a pencil and a bin; the selected
// evidence's card has a thicker, darker left border and a stronger shadow.
// The cards are painted, not built of widgets: a hidden sample card, laid out
// and styled as a card of widgets would be, draws each card where it lies.

#include "servicios/base_datos.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QHash>
#include <QImage>
#include <QPersistentModelIndex>
#include <memory>
#include <optional>

// The evidences shown, in the screen's order: those whose title, lower-cased,
// holds the search text lower-cased (not trimmed). A row is a card; its
// columns are the card's three parts the mouse and the keyboard reach.
class ModeloEvidencias : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Parte { kTarjeta, kEditar, kEliminar, kPartes };
    // Beyond Qt's roles (the title is the display text of the card's part,
    // the buttons' tooltips their tooltip text): every cell answers these.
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
        QString titulo, descripcion, dia, mes, anno;
    };
    QList<Tarjeta> _visibles;
    std::optional<qint64> _seleccion;
};

// The cards one under the other, as wide as the view, 10 px apart; the view
// scrolls when they do not fit. A click on a card's pencil or bin, or on the
// card elsewhere, tells pulsada() with that part's index; so do Space and
// Enter on the part the keyboard is on. Tab walks the parts card by card
// (the card, its pencil, its bin), then leaves the list; the part reached
// shows the focus ring and comes into view. The arrow and page keys scroll.
// A button shows its hover and its tooltip, a cut title or description the
// whole text in its tooltip.
class VistaEvidencias : public QAbstractItemView {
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

    // For tests: whether the card of row `fila` shows its title or its
    // description cut.
    bool tituloRecortado(int fila) const;
    bool descripcionRecortada(int fila) const;

signals:
    void pulsada(const QModelIndex &parte);

protected:
    QModelIndex moveCursor(CursorAction accion, Qt::KeyboardModifiers mods) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection &) const override { return {}; }
    void updateGeometries() override;
    void dataChanged(const QModelIndex &desde, const QModelIndex &hasta, const QList<int> &roles) override;
    void currentChanged(const QModelIndex &actual, const QModelIndex &anterior) override;

    void paintEvent(QPaintEvent *e) override;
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
    class Muestra;

    // Where each card lies in the list (its top and height) at the width
    // they were laid out for.
    void _disponer() const;
    QRect _rectTarjeta(int fila) const;
    // The card of row `fila` drawn by the sample: laid out at its size, in its
    // state (selected, the part under the mouse, the part with the focus).
    QWidget *_preparar(int fila) const;
    void _actualizarTarjeta(int fila);
    void _setEncima(const QModelIndex &i);
    // The tooltip over `pos` (empty: none).
    QString _ayudaEn(const QPoint &pos) const;

    std::unique_ptr<Muestra> _muestra;
    mutable QList<int> _arriba, _altos;
    mutable int _anchoDispuesto = -1;
    QPersistentModelIndex _encima, _pulsado;
    // The shadows, made once for each size and state of a card.
    mutable QHash<QString, QImage> _sombras;
};
