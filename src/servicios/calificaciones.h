#pragma once
// The rules that read grades: a part's grade from its points, the period
// grade, the pass rules, a group's annual results, the minimum a teacher
// types, and weights compared in hundredths. How a grade is shown (its
// colour, its number text) belongs to the screens.

#include "base_datos.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <optional>

namespace Calificaciones {

// ---------------------------------------------------------------- weights

// Weights and budgets are compared in whole hundredths of a percent: a double
// sum of 82.79 + 8.06 + 9.15 is not exactly 100.
qint64 centesimas(double porcentaje);
inline constexpr qint64 kCentesimasCompleto = 10000; // 100 %

// The exams of a part share out its weight, with one hundredth of slack
// either way: 0.01 left free counts as spent, and a new share may pass what
// is free by 0.01.
bool presupuestoAgotado(double libre);
bool superaDisponible(double porcentaje, double disponible);

// ---------------------------------------------------------------- a part

// A part as a period grade sees it: its weight and the grade held (0..100).
struct Parte {
    double valor = 0;
    std::optional<double> nota;
    bool operator==(const Parte &) const = default;
};

// Points (0..weight) to the part's grade on 0..100, unrounded and bounded.
double pctANota(double puntos, double valor);
// The points a grade of 0..100 earns in a part of weight `valor`.
double puntosDe(double nota, double valor);

// An instrument of a part (an exam, a homework, a project phase, a portfolio
// delivery) as the part's grade reads it.
struct Instrumento {
    double puntos = 100;         // its maximum; one not above 0 adds nothing
    double porcentaje = 0;       // its share of the part's weight, where scores count by share
    QHash<qint64, double> notas; // enrolment -> score; an enrolment without one scores 0
};
// The part's grade (0..100) of each of `matriculas` from the part's
// instruments. By share (`porPorcentaje`, exams): each score counts
// score / puntos × porcentaje, and the sum over the part's weight `valor` is
// rounded up. Otherwise the scores over the sum of the maxima, unrounded.
// Nothing when the grade is by points and no instrument has a maximum.
std::optional<QHash<qint64, double>> notasDeInstrumentos(const QList<Instrumento> &instrumentos,
                                                         const QList<qint64> &matriculas, bool porPorcentaje,
                                                         double valor);

// ---------------------------------------------------------------- the period grade
// Three forms, each where it is shown; they differ on purpose.

// Grade entry: the points of the graded parts, rounded up (binary noise
// forgiven); 0 when no part is graded. An ungraded part is not rescaled.
double notaPeriodoRedondeada(const QList<Parte> &partes);
// Final averages: the points of every stored grade of the period, unrounded;
// a grade of a part no longer in the scheme weighs 0 (see calcularPromedios).
double notaPeriodoExacta(const QList<Parte> &partes);
// Statistics: the points of the graded parts, unrounded; none when no part
// is graded.
std::optional<double> notaPeriodoCalificada(const QList<Parte> &partes);

// ---------------------------------------------------------------- pass rules
// Three rules, each where it is shown; they differ on purpose.

// Grade entry: the period grade against the group's own minimum; below it,
// "Reprobado" from 1 point and "Pendiente" under 1.
QString condicionPeriodo(double notaPeriodo, double notaMinimaGrupo);
// Final averages: the annual average, judged as shown (one decimal), against
// the minimum the screen holds, kMinimaPromedios at each opening.
inline constexpr double kMinimaPromedios = 70;
bool apruebaPromedio(double promedio, double notaMinima);
// Statistics: the period grade, judged as shown (one decimal), against a
// fixed mark.
inline constexpr double kMinimaEstadisticas = 65;
bool apruebaEstadistica(double notaPeriodo);

// A typed minimum: a finite number from 0 to 100, else none.
std::optional<double> leerMinima(const QString &texto);

} // namespace Calificaciones

// ---------------------------------------------------------------- annual results
// What the final averages, their report cards and their workbook read.

// One stored grade of a part in a period.
struct DetalleRubro {
    double nota = 0;   // 0 to 100 of the part
    double valor = 0;  // the part's weight; 0 when it is not an active part of the scheme
    double puntos = 0; // nota / 100 × valor
    QString nombre;    // the part's name, or "Rubro <id>"
    QVariant observacion;
};

struct ResultadoPeriodo {
    qint64 periodoId = 0;
    QString periodoNombre;
    double notaFinal = 0;              // notaPeriodoExacta of its grades
    QMap<qint64, DetalleRubro> rubros; // part id → its grade
};

struct ResultadoAnual {
    QString nombreCompleto;
    double promedioAnual = 0;
    bool aprobado = false;
    QList<ResultadoPeriodo> dirovPorPeriodo; // one per active period, in their order
};

// Student id → result.
using Resultados = QHash<qint64, ResultadoAnual>;

// The rows the final averages read in one job (Api::obtenerPromediosGrupo).
struct CargaPromedios {
    bool conEncabezado = false; // the group's teacher, subject, section and year were found
    QString nombreDocente, materia, seccion, annoLectivo;
    Filas estudiantes;                         // active students: id, nombre, apellido1, apellido2, by surnames
    Filas rubros;                              // the scheme's active parts, by id
    Filas periodos;                            // the school year's active periods, by number
    QHash<qint64, qint64> matriculas;          // student id → enrolment id
    QHash<qint64, QHash<qint64, Filas>> notas; // enrolment id → period id → its evaluacion rows
};

namespace Calificaciones {

// The results of every student with an enrolment: each active period's grade
// (notaPeriodoExacta), their mean over the active periods and apruebaPromedio.
// A stored grade that is not a number raises ErrorPrograma.
Resultados calcularPromedios(const CargaPromedios &carga, double notaMinima);

// A part's name on the breakdown and the cards ("Rubro" when it has none).
QString nombreRubro(const Fila &rubro);
// A part's weight in the scheme (its `valor`; 0 when it has none).
double valorDe(const Fila &rubro);
// The grade and points of `rubro` in a period (0 and 0.0 without a grade).
DetalleRubro detalleEn(const ResultadoPeriodo &periodo, const Fila &rubro);

} // namespace Calificaciones

namespace Calificaciones {

// ---------------------------------------------------------------- an instrument's score

// The share of `valor` that `puntos` of `maximo` earn, unrounded (`valor` 100:
// the score's grade on 0..100; an exam's weight: its percentage); 0 without a
// maximum above 0. A score above the maximum earns more than `valor`.
double porcentajeDePuntos(double puntos, double maximo, double valor);

} // namespace Calificaciones
