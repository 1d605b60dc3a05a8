// One score save with its grade synchronisation, and the recomputation of one
// part for a whole group.

#include "escenario.h"
#include "servicios/api.h"

namespace {

// What the exam screen does after a pause in typing: save, then synchronise
// (two jobs, each committed to disk).
void BM_GuardarNotaYSincronizar(benchmark::State &estado)
{
    const escenario::Objetivo &o = escenario::usar(int(estado.range(0)));
    int i = 0;
    for (auto _ : estado) {
        prueba::esperar(Api::guardarEvaluacionExamen(o.examen, o.matricula, double(++i % 60)));
        prueba::esperar(Api::sincronizarNotaRubroBase(o.matricula, o.grupo, o.periodo, o.rubroExamen));
    }
}
const bool r1 = escenario::registrar("BM_GuardarNotaYSincronizar", BM_GuardarNotaYSincronizar,
                                     benchmark::kMicrosecond);

// The synchronisation alone, with nothing new to store: its reads and
// computation without the disk flush.
void BM_SincronizarNota(benchmark::State &estado)
{
    const escenario::Objetivo &o = escenario::usar(int(estado.range(0)));
    for (auto _ : estado)
        prueba::esperar(Api::sincronizarNotaRubroBase(o.matricula, o.grupo, o.periodo, o.rubroExamen));
}
const bool r2 = escenario::registrar("BM_SincronizarNota", BM_SincronizarNota, benchmark::kMicrosecond);

// The recomputation of the part for the whole group, with nothing new to store.
void BM_RecalcularRubroGrupo(benchmark::State &estado)
{
    const escenario::Objetivo &o = escenario::usar(int(estado.range(0)));
    for (auto _ : estado)
        prueba::esperar(Api::recalcularRubroGrupo(o.grupo, o.rubroExamen, o.periodo));
}
const bool r3 = escenario::registrar("BM_RecalcularRubroGrupo", BM_RecalcularRubroGrupo, benchmark::kMicrosecond);

// An exam's maximum edited: the whole group's grades change and are stored.
void BM_ActualizarExamenYRecalcular(benchmark::State &estado)
{
    const escenario::Objetivo &o = escenario::usar(int(estado.range(0)));
    int i = 0;
    for (auto _ : estado)
        prueba::esperar(Api::actualizarExamenGrupo(o.examen, QStringLiteral("Examen"), o.porcentaje,
                                                   ++i % 2 ? 60.0 : 50.0));
}
const bool r4 = escenario::registrar("BM_ActualizarExamenYRecalcular", BM_ActualizarExamenYRecalcular,
                                     benchmark::kMicrosecond);

} // namespace
