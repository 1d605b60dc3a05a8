#pragma once
// The four families of evaluation instruments: exams, homework, project
// phases and portfolio deliveries. Each keeps its instruments in one table
// (a row per instrument, tied to a group, a part through rubro_base_id and a
// period, switched off by activo = 0) and their scores in another (a row per
// instrument and enrolment). Every service that walks the families' tables
// reads them here.

#include <QString>
#include <QStringList>

namespace Familias {

struct Familia {
    QString instrumentos; // instrument table
    QString notas;        // score table
    QString columna;      // the instrument's id in the score table
    QString orden;        // order of the lists, and of the source rows a copy visits
    QStringList copiadas; // columns a copy takes from a source instrument
    bool porPorcentaje;   // exam grade (weighted by porcentaje, rounded up) or points-based grade
    bool leeRubro;        // the grade writes nothing unless the part exists with a weight above 0
    bool repartePeso;     // after a copy, the part's weight is split equally over the instruments
};

// Exams and homework weigh each instrument within the part ("porcentaje");
// project phases and portfolio deliveries hold a delivery date and a place
// in their list. The score table names the instrument by "<table>_id".
inline Familia conPeso(const QString &instrumentos, const QString &notas, bool porPorcentaje)
{
    return {instrumentos,
            notas,
            instrumentos + QStringLiteral("_id"),
            QStringLiteral("id"),
            {QStringLiteral("nombre"), QStringLiteral("porcentaje"), QStringLiteral("puntos")},
            porPorcentaje,
            true,
            true};
}

inline Familia conEntrega(const QString &instrumentos, const QString &notas)
{
    return {instrumentos,
            notas,
            instrumentos + QStringLiteral("_id"),
            QStringLiteral("orden, id"),
            {QStringLiteral("nombre"), QStringLiteral("fecha_entrega"), QStringLiteral("orden"), QStringLiteral("puntos")},
            false,
            false,
            false};
}

inline const Familia kExamenes = conPeso(QStringLiteral("examen_grupo"), QStringLiteral("evaluacion_examen"), true);
inline const Familia kTareas = conPeso(QStringLiteral("tarea_grupo"), QStringLiteral("evaluacion_tarea"), false);
inline const Familia kFases = conEntrega(QStringLiteral("proyecto_fase"), QStringLiteral("evaluacion_proyecto"));
inline const Familia kEntregas = conEntrega(QStringLiteral("portafolio_entrega"),
                                            QStringLiteral("evaluacion_portafolio"));

// Every family, in the order in which a part's grade looks for the family
// that holds its instruments.
inline const Familia *const kTodas[] = {&kExamenes, &kTareas, &kFases, &kEntregas};

} // namespace Familias
