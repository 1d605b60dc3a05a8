// One score save with its grade synchronisation, and the recomputation of one
// part for a whole group, on a grade book of 1 and of 10 school years.

#include "sintetica.h"
#include "servicios/api.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <thread>

namespace {

// Waits for a job without QFuture::waitForFinished()/result(), which would
// run a job still queued on the calling thread instead of the database worker.
template <typename T>
T esperarTrabajo(QFuture<T> f)
{
    while (!f.isFinished())
        std::this_thread::yield();
    if constexpr (std::is_void_v<T>)
        f.waitForFinished();
    else
        return f.result();
}

struct Objetivo {
    qint64 grupo = 0, periodo = 0, rubroExamen = 0, examen = 0, matricula = 0;
    double porcentaje = 0;
};

// The synthetic database of `annos` years, built once per size; the target is
// a group of the current year in its last period.
Objetivo preparar(int annos)
{
    static QTemporaryDir *dir = nullptr;
    static int hecho = 0;
    static Objetivo objetivo;
    if (!dir) {
        dir = new QTemporaryDir();
        QDir::setCurrent(dir->path());
    }
    if (hecho == annos)
        return objetivo;
    esperarTrabajo(BaseDatos::trabajoSinTransaccion([] {
        BaseDatos::cerrar();
        QFile::remove(BaseDatos::rutaArchivo());
    }));
    objetivo = esperarTrabajo(BaseDatos::trabajoSinTransaccion([annos] {
                   Conexion &c = BaseDatos::database();
                   crearBaseSintetica(c, annos);
                   const Fila f = c.consultarFila(QStringLiteral(
                       "SELECT e.id AS examen, e.porcentaje, e.grupo_id, e.periodo_id, e.rubro_base_id,"
                       " (SELECT min(id) FROM grupo_estudiante WHERE grupo_id = e.grupo_id) AS matricula"
                       " FROM examen_grupo e ORDER BY e.id DESC LIMIT 1"));
                   Objetivo o;
                   o.examen = f.value(QStringLiteral("examen")).toLongLong();
                   o.grupo = f.value(QStringLiteral("grupo_id")).toLongLong();
                   o.periodo = f.value(QStringLiteral("periodo_id")).toLongLong();
                   o.rubroExamen = f.value(QStringLiteral("rubro_base_id")).toLongLong();
                   o.matricula = f.value(QStringLiteral("matricula")).toLongLong();
                   o.porcentaje = f.value(QStringLiteral("porcentaje")).toDouble();
                   return o;
               }));
    hecho = annos;
    return objetivo;
}

// What the exam screen does after a pause in typing: save, then synchronise
// (two jobs, each committed to disk).
void BM_GuardarNotaYSincronizar(benchmark::State &estado)
{
    const Objetivo o = preparar(int(estado.range(0)));
    int i = 0;
    for (auto _ : estado) {
        esperarTrabajo(Api::guardarEvaluacionExamen(o.examen, o.matricula, double(++i % 60)));
        esperarTrabajo(Api::sincronizarNotaRubroBase(o.matricula, o.grupo, o.rubroExamen, o.periodo));
    }
}

// The synchronisation alone, with nothing new to store: its reads and
// computation without the disk flush.
void BM_SincronizarNota(benchmark::State &estado)
{
    const Objetivo o = preparar(int(estado.range(0)));
    for (auto _ : estado)
        esperarTrabajo(Api::sincronizarNotaRubroBase(o.matricula, o.grupo, o.rubroExamen, o.periodo));
}

// The recomputation of the part for the whole group, with nothing new to store.
void BM_RecalcularRubroGrupo(benchmark::State &estado)
{
    const Objetivo o = preparar(int(estado.range(0)));
    for (auto _ : estado)
        esperarTrabajo(Api::recalcularRubroGrupo(o.grupo, o.rubroExamen, o.periodo));
}

// An exam's maximum edited: the whole group's grades change and are stored.
void BM_ActualizarExamenYRecalcular(benchmark::State &estado)
{
    const Objetivo o = preparar(int(estado.range(0)));
    int i = 0;
    for (auto _ : estado)
        esperarTrabajo(Api::actualizarExamenGrupo(o.examen, QStringLiteral("Examen"), o.porcentaje,
                                                  ++i % 2 ? 60.0 : 50.0));
}

// Every benchmark on one size, then on the other, so that each synthetic
// database is built once.
void registrar(int annos)
{
    for (auto [nombre, f] : {std::pair{"BM_GuardarNotaYSincronizar", &BM_GuardarNotaYSincronizar},
                             std::pair{"BM_SincronizarNota", &BM_SincronizarNota},
                             std::pair{"BM_RecalcularRubroGrupo", &BM_RecalcularRubroGrupo},
                             std::pair{"BM_ActualizarExamenYRecalcular", &BM_ActualizarExamenYRecalcular}})
        benchmark::RegisterBenchmark(nombre, f)->Arg(annos)->UseRealTime()->Unit(benchmark::kMicrosecond);
}
const bool registrados = (registrar(1), registrar(10), true);

} // namespace
