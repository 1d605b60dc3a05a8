#pragma once
// The annual results of a group: what one load reads from the database and
// the one computation that turns it into each student's period grades,
// annual average and condition. The final-averages screen, its report cards
// and its workbook all read these results.

#include "servicios/base_datos.h"

#include <QColor>
#include <QHash>
#include <QMap>
#include <QString>
#include <optional>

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
    double notaFinal = 0;              // the sum of the points, unrounded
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

// The rows one load reads, in one job.
struct CargaPromedios {
    bool conEncabezado = false; // the group's teacher, subject, section and year were found
    QString nombreDocente, materia, seccion, annoLectivo;
    Filas estudiantes; // active students: id, nombre, apellido1, apellido2, by surnames
    Filas rubros;      // the scheme's active parts, by id
    Filas periodos;    // the school year's active periods, by number
    QHash<qint64, qint64> matriculas;            // student id → enrolment id
    QHash<qint64, QHash<qint64, Filas>> notas;   // enrolment id → period id → its evaluacion rows
};

namespace promedios {

// Reads everything the screen shows (worker thread only).
CargaPromedios cargar(Conexion &c, qint64 grupoId, std::optional<qint64> rubricaId, qint64 periodoLectivoId);

// The results of every student with an enrolment. A stored grade that is not
// a number raises ErrorPrograma.
Resultados calcular(const CargaPromedios &carga, double notaMinima);

// An average is judged as it is shown: rounded to one decimal.
bool aprueba(double promedio, double notaMinima);
// Green from 90, blue from the minimum, orange within 10 below it, else red.
QColor colorNota(double promedio, double notaMinima);

// A part's name on the breakdown and the cards ("Rubro" when it has none).
QString nombreRubro(const Fila &rubro);
// A part's weight with at least one decimal: 30 → "30.0", 12.5 → "12.5".
QString textoPeso(double valor);
// The grade and points of `rubro` in a period (0 and 0.0 without a grade).
DetalleRubro detalleEn(const ResultadoPeriodo &periodo, const Fila &rubro);

} // namespace promedios
