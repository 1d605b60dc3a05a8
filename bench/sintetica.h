#pragma once
// A synthetic grade book of realistic size for the benchmarks.

#include "servicios/base_datos.h"

// Fills the open database, in one transaction, with one teacher and `annos`
// school years (the last one is the current year): three periods a year,
// eight groups a year with 35 students each, one six-part scheme (exams,
// homework, project, portfolio, daily work, attendance), five instruments of each of the
// four instrument parts per group and period, every score filled in and
// every grade in `evaluacion`.
void crearBaseSintetica(Conexion &c, int annos);
