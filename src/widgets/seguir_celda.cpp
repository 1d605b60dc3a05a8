/*
 * Scrolls the page's QScrollArea, not the view, to keep a keyboard-reached cell in sight.
 */
#include "seguir_celda.h"

#include <QAbstractItemView>
#include <QScrollArea>

void mostrarEnArea(const QAbstractItemView *vista, const QModelIndex &i, int margen)
{
    if (!i.isValid())
        return;
    for (QWidget *w = vista->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            const QRect r = vista->visualRect(i);
            // The cell's centre is mapped into the area's content widget, whose coordinates
            // ensureVisible takes; half the cell plus margen on each side.
            const QPoint centro = vista->viewport()->mapTo(area->widget(), r.center());
            area->ensureVisible(centro.x(), centro.y(), r.width() / 2 + margen, r.height() / 2 + margen);
            return;
        }
}
