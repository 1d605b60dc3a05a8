#pragma once
// The order of Tab among controls built at different times: a widget built
// later comes last in its window's focus chain, wherever it lies on the page.
// These put such controls back in reading order.

#include <QList>

class QWidget;

namespace OrdenFoco {
// The Tab stops under `raiz` (itself included), in the order of the chain.
QList<QWidget *> paradas(QWidget *raiz);
// Puts `paradas`, in that order, right after `ancla` in the focus chain.
void encadenar(QWidget *ancla, const QList<QWidget *> &paradas);
// Puts the stops under `raiz` right after `ancla`.
void ponerTras(QWidget *ancla, QWidget *raiz);
} // namespace OrdenFoco
