#pragma once
// Synthetic daily records for the benchmarks: topics with indicators and
// their scores, attendance for every lesson, evidences with notes and
// logbook entries, added to every group already in the database.

#include "servicios/base_datos.h"

// For every group: a weekly schedule when it has none, then, over each
// period of its school year, two topics of three indicators each with every
// student's score, one attendance record per student and lesson, four
// evidences with notes and eight logbook entries of its teacher. The values
// are deterministic. Runs on the caller's connection (inside its job).
void agregarDiarioSintetico(Conexion &c);
