// Opening the database file (new and existing) and a teacher's login.

#include "escenario.h"
#include "servicios/api.h"

#include <QFile>

namespace {

// A trivial job: the first one after a close opens the file.
int pedirConexion()
{
    return Prueba::esperar(
        BaseDatos::trabajo([](Conexion &c) { return c.consultarValor("PRAGMA user_version").toInt(); }));
}

// Each iteration creates the file anew (deleted first).
void BM_AbrirBaseNueva(benchmark::State &estado)
{
    Prueba::usarDirectorioTemporal();
    Escenario::olvidar();
    for (auto _ : estado) {
        estado.PauseTiming();
        Escenario::conBaseCerrada([] { QFile::remove(BaseDatos::rutaArchivo()); });
        estado.ResumeTiming();
        benchmark::DoNotOptimize(pedirConexion());
    }
}
BENCHMARK(BM_AbrirBaseNueva)->UseRealTime()->Unit(benchmark::kMillisecond);

// Each iteration opens the synthetic database again.
void BM_AbrirBaseExistente(benchmark::State &estado)
{
    Escenario::usar(int(estado.range(0)));
    for (auto _ : estado) {
        estado.PauseTiming();
        Escenario::conBaseCerrada();
        estado.ResumeTiming();
        benchmark::DoNotOptimize(pedirConexion());
    }
}
const bool r1 = Escenario::registrar("BM_AbrirBaseExistente", BM_AbrirBaseExistente, benchmark::kMillisecond);

void BM_IniciarSesion(benchmark::State &estado)
{
    Escenario::usar(int(estado.range(0)));
    Prueba::esperar(Api::registrarDocente("101110111", "Ana", "Mora", "-", "-", "-", "Clave segura 1"));
    for (auto _ : estado) {
        const Fila r = Prueba::esperar(Api::iniciarSesion("101110111", "Clave segura 1"));
        if (!r.value("exito").toBool())
            estado.SkipWithError("el inicio de sesión falló");
    }
}
const bool r2 = Escenario::registrar("BM_IniciarSesion", BM_IniciarSesion, benchmark::kMillisecond);

} // namespace
