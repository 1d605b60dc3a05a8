#pragma once
// A note's box as a grid paints it in its cell while the note's editor (a
// CampoNota laid over the cell) is closed: the same frame, the hint of an
// empty note in the placeholder colour, and the text wrapped as the editor
// wraps it (at words, a long word anywhere) in at most `lineas` lines; a
// longer note ends its last line with "…" and shows whole in the cell's
// tooltip. The text lies inside the frame where the editor's border and
// padding put it (`relleno`), so that the open editor shows it in place.

#include <QColor>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QFont;
class QHelpEvent;
class QPainter;

struct CajaNota {
    int lineas = 2;   // the most lines shown
    QMargins relleno; // from the frame's outer edge to the text: its border and padding
    qreal radio = 6;  // the frame's corners
    QString pista;    // shown while the note is empty

    // The colours of one look of the box (an enabled or a disabled field).
    struct Colores {
        QColor fondo, borde, texto, pista;
    };

    // Where the text lies in the box `caja`.
    QRect areaTexto(const QRect &caja) const { return caja.marginsRemoved(relleno); }
    // The lines `texto` shows in `caja`, at most `lineas`; `recortada`
    // tells whether text is left over (the last line then ends with "…").
    QStringList disponer(const QString &texto, const QFont &fuente, const QRect &caja, bool *recortada = nullptr) const;
    // The lines the editor lays `texto` out in, in a box `anchoCaja` pixels
    // wide: each of its own line breaks starts one, however many.
    int lineasDe(const QString &texto, const QFont &fuente, int anchoCaja) const;
    void pintar(QPainter *p, const QRect &caja, const QString &texto, const QFont &fuente, const Colores &c) const;
    // A tooltip event over the cell `celda` whose note lies in `caja`: the
    // whole note while it is cut, no tooltip otherwise.
    bool ayuda(QHelpEvent *e, QAbstractItemView *vista, const QRect &celda, const QRect &caja, const QString &texto,
               const QFont &fuente) const;
};
