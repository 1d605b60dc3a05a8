#pragma once
// One lesson block's table of the attendance register, over the day's rows
// (ModeloDia): every row in view (no inner vertical scroll), scrolling
// sideways when narrow, the names kept at the left edge and the sideways bar
// at the bottom of the part of the table in the page's view; the name
// column takes the spare width. The marks are
// painted as check boxes, the remark as its box, whose two-line editor opens
// only while the teacher writes in it.

#include "widgets/delegado_campos.h"

class TablaBloque : public TablaCampos {
public:
    static constexpr int kAltoFila = 56; // a student's row

    explicit TablaBloque(QAbstractItemModel *modelo);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    Qt::CursorShape puntero(const QPoint &pos) const override;
    bool esParada(const QModelIndex &i) const override;
    QModelIndex moveCursor(CursorAction accion, Qt::KeyboardModifiers mods) override;
    void scrollTo(const QModelIndex &i, ScrollHint pista) override;

private:
    class DelegadoBloque;
    class BarraAlPie;

    DelegadoBloque *_delegado;
};
