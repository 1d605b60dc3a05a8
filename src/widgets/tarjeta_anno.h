#pragma once
// A school year's card on the main screen: "Año lectivo <anno>" and its
// number of groups, opening onto one section per school, each opening onto
// the rows of its groups.

#include "servicios/base_datos.h"

#include <QFrame>
#include <QHash>
#include <functional>

class TarjetaAnno : public QFrame {
public:
    // What the teacher opened or closed, by "anno" and "anno|centro"; kept
    // by the screen across redraws, read and updated by its cards.
    using Abiertos = QHash<QString, bool>;

    // `grupos` in the order they are listed; schools follow the order of
    // their first group. The card starts open when `abierta` and the teacher
    // chose nothing; a section starts closed. `fila` builds a group's row
    // when its section opens. `abiertos` outlives the card.
    TarjetaAnno(int anno, const Filas &grupos, bool abierta, Abiertos &abiertos,
                std::function<QWidget *(const Fila &)> fila, QWidget *padre = nullptr);
};
