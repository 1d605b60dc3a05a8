// The screens' first reads: the main screen's load, the teacher's groups and
// a group's grades of one period.

#include "escenario.h"
#include "servicios/api.h"

namespace {

// The label shows the size of the "grupos" list from the last iteration's result.
void BM_ObtenerGruposDocente(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    qsizetype grupos = 0;
    for (auto _ : estado)
        grupos = Prueba::esperar(Api::obtenerGruposDocente(o.docente)).value("grupos").toList().size();
    estado.SetLabel(std::to_string(grupos) + " grupos");
}
const bool r1 = Escenario::registrar("BM_ObtenerGruposDocente", BM_ObtenerGruposDocente, benchmark::kMillisecond);

void BM_ObtenerEvaluacionesGrupoPeriodo(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    qsizetype filas = 0;
    for (auto _ : estado)
        filas = Prueba::esperar(Api::obtenerEvaluacionesGrupoPeriodo(o.grupo, o.periodo)).size();
    estado.SetLabel(std::to_string(filas) + " notas");
}
const bool r2 = Escenario::registrar("BM_ObtenerEvaluacionesGrupoPeriodo", BM_ObtenerEvaluacionesGrupoPeriodo,
                                     benchmark::kMillisecond);

// The panel is read through BaseDatos::lecturaQueEscribe with a connection rather than through a
// queued Api call. The count comes from the result's grupos field, as with the groups read.
void BM_CargaDashboard(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    const qint64 docente = o.docente;
    qsizetype grupos = 0;
    // Each iteration blocks on its own read, so the timing covers the whole round trip of one
    // load.
    for (auto _ : estado)
        grupos = Prueba::esperar(BaseDatos::lecturaQueEscribe(
                                     [docente](Conexion &c) { return Api::obtenerPanelDocente(c, docente); }))
                     .grupos.value("grupos")
                     .toList()
                     .size();
    estado.SetLabel(std::to_string(grupos) + " grupos");
}
const bool r3 = Escenario::registrar("BM_CargaDashboard", BM_CargaDashboard, benchmark::kMillisecond);

} // namespace
