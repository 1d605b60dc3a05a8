/*
 * Sets up a teacher's group for the daily-work tests and finds a student's score cells on the
 * daily-work screen. crearGrupoCotidiano inserts every row through insertar(), so each id is real
 * once it returns. celdaCotidiano locates a cell by student id, not by row, and campoCotidiano
 * either reuses a visible editor or opens one by clicking that cell.
 */
#include "grupo_cotidiano.h"

#include "entorno.h"
#include "gui.h"
#include "pantallas/cotidiano.h"
#include "pantallas/cotidiano_individual.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <tuple>

namespace Prueba {

GrupoCotidiano crearGrupoCotidiano(qint64 docente, int anno)
{
    GrupoCotidiano g;
    // A `docente` of 0 inserts a new teacher; a given id is reused, so two groups from two calls
    // can share one teacher.
    g.docente = docente ? docente
                        : insertar("docente",
                                   {{"cedula", "101"}, {"nombre", "Ana"}, {"apellido1", "Mora"}, {"password", "x"}});
    g.lectivo = insertar("periodo_lectivo", {{"nombre", QString("Año lectivo %1").arg(anno)},
                                             {"anno", anno},
                                             {"fecha_inicio", QString("%1-02-01").arg(anno)},
                                             {"fecha_fin", QString("%1-12-15").arg(anno)}});
    g.periodo = insertar("periodo", {{"periodo_lectivo_id", g.lectivo},
                                     {"nombre", "I Periodo"},
                                     {"numero", 1},
                                     {"fecha_inicio", QString("%1-02-01").arg(anno)},
                                     {"fecha_fin", QString("%1-06-30").arg(anno)}});
    g.periodo2 = insertar("periodo", {{"periodo_lectivo_id", g.lectivo},
                                      {"nombre", "II Periodo"},
                                      {"numero", 2},
                                      {"fecha_inicio", QString("%1-07-01").arg(anno)},
                                      {"fecha_fin", QString("%1-12-15").arg(anno)}});
    const qint64 centro = insertar("centro_educativo", {{"nombre", "Liceo Central"}});
    // The section is named after the year, so groups made for different years get sections of
    // different names.
    const qint64 seccion = insertar("seccion", {{"nivel_id", 1}, {"nombre", QString::number(anno)}});
    const qint64 rubrica = insertar("rubrica", {{"nombre", "General"}});
    g.rubro = insertar("rubro", {{"rubrica_id", rubrica}, {"valor", 20}, {"observaciones", "Cotidiano"}});
    g.grupo = insertar("grupo", {{"periodo_lectivo_id", g.lectivo},
                                 {"docente_id", g.docente},
                                 {"centro_educativo_id", centro},
                                 {"rubrica_id", rubrica},
                                 {"materia_id", 1},
                                 {"seccion_id", seccion}});
    // Each tuple carries a pointer to the GrupoCotidiano field that receives that student's id,
    // which fills both ana and luis in one loop.
    for (auto [nombre, apellido, id] : {std::tuple{"Ana", "Rojas", &g.ana}, std::tuple{"Luis", "Soto", &g.luis}}) {
        *id = insertar("estudiante", {{"nombre", nombre}, {"apellido1", apellido}});
        insertar("grupo_estudiante", {{"grupo_id", g.grupo}, {"estudiante_id", *id}});
    }
    return g;
}

QModelIndex celdaCotidiano(PantallaCotidiano *c, qint64 estudiante, int columna)
{
    // The row is found by the student id stored under kRolEstudiante, so the lookup does not
    // depend on sort order.
    return celdaConRol(c->findChild<QTableView *>(QStringLiteral("tablaIndividual")),
                       ModeloIndividualCotidiano::kRolEstudiante, estudiante, columna);
}

QLineEdit *campoCotidiano(PantallaCotidiano *c, qint64 estudiante)
{
    // A closed editor may linger hidden until its deletion.
    const auto abierto = [c, nombre = QStringLiteral("nota_%1").arg(estudiante)]() -> QLineEdit * {
        for (QLineEdit *e : c->findChildren<QLineEdit *>(nombre))
            if (e->isVisible())
                return e;
        return nullptr;
    };
    if (QLineEdit *e = abierto())
        return e;
    auto *t = c->findChild<QTableView *>(QStringLiteral("tablaIndividual"));
    // Column 2 is the score field.
    const QModelIndex i = celdaCotidiano(c, estudiante, 2);
    if (!t || !i.isValid())
        return nullptr;
    // A click at the cell's centre opens its editor; if it does not, the second search answers
    // null.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(i).center());
    return abierto();
}

} // namespace Prueba
