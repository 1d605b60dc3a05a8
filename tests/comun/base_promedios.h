/*
 * Builds, one row at a time through the shared test connection, the data a final-average test
 * starts from: a teacher, a school year with its periods, a subject, level and section, an
 * optional scheme with its parts, and the group that ties them together. crearGrupoPromedios must
 * come first, because matricular() takes the group it answers and calificar() takes its period and
 * part ids. Each helper is one or two insertar() calls, and each call waits for its job, so the
 * rows exist as soon as a helper returns.
 */
#pragma once
// A group with its school year, periods, scheme and students, for the tests
// of the final averages, their report cards and their workbook.

#include "entorno.h"

#include <QList>
#include <QString>
#include <optional>

namespace Prueba {

// The ids crearGrupoPromedios inserted. periodos follows the period numbers, so periodos[0] is
// number 1, and rubros follows the order of `partes`. rubrica is empty and rubros is empty when
// the group has no scheme. titulo is a fixed default: passing another `materia` does not change
// it.
struct GrupoPromedios {
    qint64 docente = 0, lectivo = 0, grupo = 0;
    std::optional<qint64> rubrica;
    QList<qint64> periodos, rubros;
    QString titulo = QStringLiteral("Matemáticas - 7 - 1");
};

// valor has no default, so every part must be given its weight; it is stored in the rubro's valor
// column.
struct Parte {
    QString nombre; // empty: a part without a name
    double valor;
};

// A group of 2026 ("Matemáticas", section "7 - 1", teacher "Ana Mora Solís")
// with `periodos` active periods named "I Trimestre", "II Trimestre"... and,
// unless `partes` is empty, a scheme with those parts.
inline GrupoPromedios crearGrupoPromedios(int periodos, const QList<Parte> &partes = {{QStringLiteral("Examenes"), 100}},
                                          const QString &materia = QStringLiteral("Matemáticas"))
{
    // Period i is named from index i, so with periodos = 3 the names are "I Trimestre", "II
    // Trimestre" and "III Trimestre", numbered 1 to 3.
    static const char *const kRomanos[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
    GrupoPromedios g;
    g.docente = insertar(
        "docente",
        {{"cedula", "101"}, {"nombre", "Ana"}, {"apellido1", "Mora"}, {"apellido2", "Solís"}, {"password", "x"}});
    g.lectivo = insertar(
        "periodo_lectivo",
        {{"nombre", "Año lectivo 2026"}, {"anno", 2026}, {"fecha_inicio", "2026-02-01"}, {"fecha_fin", "2026-12-15"}});
    // All periods share the same start and end dates; only the name and the number tell them
    // apart.
    for (int i = 0; i < periodos; ++i)
        g.periodos.append(insertar("periodo", {{"periodo_lectivo_id", g.lectivo},
                                               {"nombre", QString::fromLatin1(kRomanos[i]) + " Trimestre"},
                                               {"numero", i + 1},
                                               {"fecha_inicio", "2026-02-01"},
                                               {"fecha_fin", "2026-05-01"}}));
    const qint64 centro = insertar("centro_educativo", {{"nombre", "Liceo Norte"}});
    const qint64 mat = insertar("materia", {{"nombre", materia}});
    const qint64 nivel = insertar("nivel", {{"nombre", "7"}});
    const qint64 seccion = insertar("seccion", {{"nivel_id", nivel}, {"nombre", "1"}});
    // With an empty `partes` no rubrica row is made, rubros stays empty and the group's rubrica_id
    // is stored as NULL.
    if (!partes.isEmpty()) {
        g.rubrica = insertar("rubrica", {{"nombre", "Estándar"}});
        for (const Parte &p : partes)
            g.rubros.append(insertar("rubro", {{"rubrica_id", *g.rubrica},
                                               {"valor", p.valor},
                                               {"observaciones", p.nombre.isEmpty() ? QVariant() : QVariant(p.nombre)}}));
    }
    // The group is inserted last because it refers to every id made above.
    g.grupo = insertar("grupo", {{"periodo_lectivo_id", g.lectivo},
                                 {"docente_id", g.docente},
                                 {"centro_educativo_id", centro},
                                 {"materia_id", mat},
                                 {"seccion_id", seccion},
                                 {"rubrica_id", g.rubrica ? QVariant(*g.rubrica) : QVariant()}});
    return g;
}

// Enrols a new student; answers the enrolment id.
inline qint64 matricular(const GrupoPromedios &g, const QString &nombre, const QString &apellido1,
                         const QString &apellido2 = QString())
{
    // An empty second surname is stored as NULL, the same way an unnamed part is stored above.
    const qint64 e = insertar("estudiante", {{"nombre", nombre},
                                             {"apellido1", apellido1},
                                             {"apellido2", apellido2.isEmpty() ? QVariant() : QVariant(apellido2)}});
    // The answer is the grupo_estudiante id, not the student's id, and calificar() takes it as
    // `matricula`.
    return insertar("grupo_estudiante", {{"grupo_id", g.grupo}, {"estudiante_id", e}});
}

// Each call inserts a new evaluacion row. A null QVariant for `nota` stores NULL, which lets a
// test record a part with no score.
inline void calificar(qint64 matricula, qint64 periodo, qint64 rubro, const QVariant &nota)
{
    insertar("evaluacion",
             {{"grupo_estudiante_id", matricula}, {"periodo_id", periodo}, {"rubro_id", rubro}, {"nota", nota}});
}

} // namespace Prueba
