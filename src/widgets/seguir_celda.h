#pragma once
// A view as tall as its rows sits in a page that scrolls (QScrollArea): the
// page, not the view, scrolls up and down to the cell the keyboard reaches.

class QAbstractItemView;
class QModelIndex;

// Scrolls the nearest QScrollArea around `vista` so that cell `i` shows,
// with `margen` pixels of room on every side; nothing without one.
void mostrarEnArea(const QAbstractItemView *vista, const QModelIndex &i, int margen);
