#pragma once
// A teacher's group ready for daily work: a school year of two periods, a
// scheme whose daily-work part weighs 20, and two students (Ana Rojas and
// Luis Soto, in that order by surname).

#include <QtGlobal>

namespace prueba {

struct GrupoCotidiano {
    qint64 docente = 0, lectivo = 0, periodo = 0, periodo2 = 0, grupo = 0, rubro = 0, ana = 0, luis = 0;
};

// A new teacher unless `docente` is given; the school year is `anno`.
GrupoCotidiano crearGrupoCotidiano(qint64 docente = 0, int anno = 2024);

} // namespace prueba
