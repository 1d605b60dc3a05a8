/*
 * Lays out child items left to right and starts a new row when the next item's preferred width
 * would pass the right edge. One placement pass measures the height for heightForWidth and moves
 * the items in setGeometry.
 */
#pragma once
// A layout that places its items in rows, wrapping to the next row when the
// width runs out (chips, row actions).

#include <QLayout>
#include <QList>
#include <QWidget>

class FlujoLayout : public QLayout {
public:
    // With `unaFila`, the preferred size is all items in one row; otherwise it
    // is the size of the largest item.
    explicit FlujoLayout(QWidget *padre = nullptr, int espacio = 8, bool unaFila = false)
        : QLayout(padre), _espacio(espacio), _unaFila(unaFila)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    ~FlujoLayout() override
    {
        // The layout owns its QLayoutItems and deletes them here; the widgets they wrap are not
        // deleted by this.
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem *item) override { _items.append(item); }
    int count() const override { return int(_items.size()); }
    QLayoutItem *itemAt(int i) const override { return _items.value(i); }
    QLayoutItem *takeAt(int i) override { return i >= 0 && i < _items.size() ? _items.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override { return _colocar(QRect(0, 0, ancho, 0), false); }
    void setGeometry(const QRect &r) override
    {
        QLayout::setGeometry(r);
        _colocar(r, true);
    }
    QSize sizeHint() const override
    {
        if (!_unaFila)
            return minimumSize();
        int ancho = 0, alto = 0;
        for (QLayoutItem *i : _items) {
            ancho += i->sizeHint().width() + _espacio;
            alto = qMax(alto, i->sizeHint().height());
        }
        // The spacing added after the last item is taken off again; with no items the hint is 0×0.
        return {qMax(0, ancho - _espacio), alto};
    }
    QSize minimumSize() const override
    {
        QSize s;
        for (QLayoutItem *i : _items)
            s = s.expandedTo(i->minimumSize());
        return s;
    }

private:
    int _colocar(const QRect &r, bool aplicar) const
    {
        int x = r.x(), y = r.y(), altoFila = 0;
        for (QLayoutItem *i : _items) {
            const QSize s = i->sizeHint();
            // QRect::right() is x + width − 1, hence the +1. A row wraps only once it holds
            // something, so an item wider than the whole area sits alone on its row. Example:
            // width 100, spacing 4, items 60 and 50 wide; the second would end at 114, so it
            // starts a new row below.
            if (x + s.width() > r.right() + 1 && altoFila > 0) {
                x = r.x();
                y += altoFila + _espacio;
                altoFila = 0;
            }
            if (aplicar)
                i->setGeometry(QRect(QPoint(x, y), s));
            x += s.width() + _espacio;
            altoFila = qMax(altoFila, s.height());
        }
        return y + altoFila - r.y();
    }

    QList<QLayoutItem *> _items;
    int _espacio;
    bool _unaFila;
};
