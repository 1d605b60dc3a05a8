/*
 * Collects the Tab stops under a root by walking the window's circular focus chain from the root
 * until it comes back round. It then relinks them right after an anchor with setTabOrder, one pair
 * at a time.
 */
#include "orden_foco.h"

#include <QWidget>

QList<QWidget *> OrdenFoco::paradas(QWidget *raiz)
{
    QList<QWidget *> l;
    QWidget *w = raiz;
    do {
        if ((w == raiz || raiz->isAncestorOf(w)) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            l << w;
        w = w->nextInFocusChain();
    } while (w && w != raiz);
    return l;
}

void OrdenFoco::encadenar(QWidget *ancla, const QList<QWidget *> &paradas)
{
    QWidget *antes = ancla;
    for (QWidget *w : paradas) {
        // Skips the anchor when it is itself in the list; otherwise setTabOrder would link it to
        // itself.
        if (w == antes)
            continue;
        QWidget::setTabOrder(antes, w);
        antes = w;
    }
}

void OrdenFoco::ponerTras(QWidget *ancla, QWidget *raiz) { encadenar(ancla, paradas(raiz)); }
