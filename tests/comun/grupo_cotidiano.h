#pragma once
// A teacher's group ready for daily work: a school year of two periods, a
// scheme whose daily-work part weighs 20, and two students (Ana Rojas and
// Luis Soto, in that order by surname); finding the scores of one on the
// daily-work screen.

#include <QModelIndex>
#include <QtGlobal>

class PantallaCotidiano;
class QLineEdit;

namespace Prueba {

struct GrupoCotidiano {
    qint64 docente = 0, lectivo = 0, periodo = 0, periodo2 = 0, grupo = 0, rubro = 0, ana = 0, luis = 0;
};

// A new teacher unless `docente` is given; the school year is `anno`.
GrupoCotidiano crearGrupoCotidiano(qint64 docente = 0, int anno = 2024);

// The student's cell of `columna` (2 the field, 3 "% Logro", 4 the check)
// in the daily-work screen's individual table; invalid without the table.
QModelIndex celdaCotidiano(PantallaCotidiano *c, qint64 estudiante, int columna);
// The student's score field there, opened by a click on it (null without it).
QLineEdit *campoCotidiano(PantallaCotidiano *c, qint64 estudiante);

} // namespace Prueba
