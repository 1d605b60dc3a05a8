#pragma once
// The synthetic grade books every benchmark runs on: one of 1 school year
// and one of 10 (crearBaseSintetica + agregarDiarioSintetico), and one of 30
// for the few figures that must not grow with the years; each built once
// per process and kept as a file that is copied into place whenever the
// benchmarks move to that size.

#include "comun/entorno.h"
#include "servicios/base_datos.h"

#include <benchmark/benchmark.h>
#include <initializer_list>

namespace Escenario {

// What the benchmarks of one size work on, read once from its database.
struct Objetivo {
    int annos = 0;
    qint64 docente = 0;
    // The last group of the current year, its last period and its last exam,
    // with the group's first enrolment.
    qint64 grupo = 0, periodo = 0, rubroExamen = 0, examen = 0, matricula = 0;
    double porcentaje = 0;
    // Daily work in that group and period: its first indicator, the student
    // of that enrolment and the date of the stored score.
    qint64 indicador = 0, estudiante = 0;
    int puntajeMaximo = 0;
    QString fechaIndicador;
    // A day of attendance of the group: the latest date with the most blocks
    // in its first period, one record per student and block of that date.
    qint64 periodoDia = 0;
    QString fecha;
    Filas registros;
    // The logbook filters: the student and period of the latest entry with
    // both, and the first month of the current year's first period.
    qint64 estudianteBitacora = 0, periodoBitacora = 0;
    QString mesDesde, mesHasta;
};

// Puts the database of `annos` school years (1, 10 or 30) in place, building it
// the first time; answers its targets.
const Objetivo &usar(int annos);

// The database in place is no longer one of ours (deleted or replaced).
void olvidar();

// Closes the connection, runs `f` (on the database worker, with the
// connection closed) and waits.
void conBaseCerrada(const std::function<void()> &f = {});

// Registers a benchmark that takes the size as its first argument ("annos")
// and, when given, each of `variantes` as its second. Every benchmark so
// registered runs on 1 year first and then on 10, so that the databases are
// built once and copied as few times as possible.
using Funcion = void (*)(benchmark::State &);
bool registrar(const char *nombre, Funcion f, benchmark::TimeUnit unidad, std::initializer_list<int> variantes = {},
               const char *nombreVariante = nullptr);
// The same on 30 years too, after the other sizes.
bool registrarHasta30(const char *nombre, Funcion f, benchmark::TimeUnit unidad);

// Called by main() before the benchmarks are set up.
void registrarPorTamanno();

} // namespace Escenario
