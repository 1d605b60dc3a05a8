// Daily work (the score matrix and one indicator score), one day of
// attendance with the attendance grade, and the logbook with and without
// filters.

#include "escenario.h"
#include "servicios/api.h"

namespace {

// The daily-work screen's load of a group and period.
void BM_MatrizCotidiano(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    qsizetype filas = 0;
    for (auto _ : estado)
        filas = Prueba::esperar(Api::obtenerMatrizCotidiano(o.grupo, o.periodo)).size();
    estado.SetLabel(std::to_string(filas) + " estudiantes");
}
const bool r1 = Escenario::registrar("BM_MatrizCotidiano", BM_MatrizCotidiano, benchmark::kMillisecond);

// One cell of the matrix saved: the stored score of that date rewritten and
// the student's daily-work grade recomputed.
void BM_GuardarCalificacionIndicador(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    int i = 0;
    for (auto _ : estado)
        Prueba::esperar(Api::guardarCalificacionIndicador(o.indicador, o.estudiante, ++i % (o.puntajeMaximo + 1),
                                                          o.fechaIndicador));
}
const bool r2 = Escenario::registrar("BM_GuardarCalificacionIndicador", BM_GuardarCalificacionIndicador,
                                     benchmark::kMillisecond);

// The register's save: the day and the group's attendance grades in one job.
void BM_GuardarDiaConNota(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    for (auto _ : estado)
        Prueba::esperar(BaseDatos::trabajo([&o](Conexion &c) {
            Api::guardarAsistenciaDiaria(c, o.fecha, o.periodoDia, o.registros);
            Api::actualizarDirovAsistenciaGrupo(c, o.grupo, o.periodoDia);
        }));
    estado.SetLabel(QStringLiteral("%1 registros del %2").arg(o.registros.size()).arg(o.fecha).toStdString());
}
const bool r3 = Escenario::registrar("BM_GuardarDiaConNota", BM_GuardarDiaConNota, benchmark::kMillisecond);

// The register's load of a date: its blocks and every stored mark, in one job.
void BM_CargarDia(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    for (auto _ : estado)
        benchmark::DoNotOptimize(Prueba::esperar(
            BaseDatos::lectura([&o](Conexion &c) { return Api::obtenerDiaAsistencia(c, o.grupo, o.fecha); })));
    estado.SetLabel(QStringLiteral("%1 registros del %2").arg(o.registros.size()).arg(o.fecha).toStdString());
}
const bool r4 = Escenario::registrar("BM_CargarDia", BM_CargarDia, benchmark::kMillisecond);

// The logbook: filtro 0 all entries, 1 a student and period, 2 one month.
void BM_Bitacora(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    const int filtro = int(estado.range(1));
    const auto estudiante = filtro == 1 ? std::optional<qint64>(o.estudianteBitacora) : std::nullopt;
    const auto periodo = filtro == 1 ? std::optional<qint64>(o.periodoBitacora) : std::nullopt;
    const QString desde = filtro == 2 ? o.mesDesde : QString();
    const QString hasta = filtro == 2 ? o.mesHasta : QString();
    qsizetype filas = 0;
    for (auto _ : estado)
        filas = Prueba::esperar(Api::obtenerBitacora(o.docente, estudiante, periodo, desde, hasta)).size();
    static const char *kNombres[] = {"sin filtros", "estudiante y periodo", "un mes"};
    estado.SetLabel(QStringLiteral("%1: %2 entradas").arg(QLatin1String(kNombres[filtro])).arg(filas).toStdString());
}
const bool r5 = Escenario::registrar("BM_Bitacora", BM_Bitacora, benchmark::kMillisecond, {0, 1, 2}, "filtro");

} // namespace
