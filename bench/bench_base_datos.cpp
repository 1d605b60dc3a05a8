// Opening the database file (new and existing) and a teacher's login.

#include "comun/entorno.h"
#include "servicios/api.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// A trivial job: the first one after a close opens the file.
int pedirConexion()
{
    return BaseDatos::trabajo([](Conexion &c) { return c.consultarValor("PRAGMA user_version").toInt(); }).result();
}

void cerrar(bool borrarArchivo)
{
    BaseDatos::trabajoSinTransaccion([borrarArchivo] {
        BaseDatos::cerrar();
        if (borrarArchivo)
            QFile::remove(BaseDatos::rutaArchivo());
    }).waitForFinished();
}

void BM_AbrirBaseNueva(benchmark::State &estado)
{
    prueba::usarDirectorioTemporal();
    for (auto _ : estado) {
        estado.PauseTiming();
        cerrar(true);
        estado.ResumeTiming();
        benchmark::DoNotOptimize(pedirConexion());
    }
}
BENCHMARK(BM_AbrirBaseNueva)->Unit(benchmark::kMillisecond);

void BM_AbrirBaseExistente(benchmark::State &estado)
{
    prueba::usarDirectorioTemporal();
    pedirConexion();
    for (auto _ : estado) {
        estado.PauseTiming();
        cerrar(false);
        estado.ResumeTiming();
        benchmark::DoNotOptimize(pedirConexion());
    }
}
BENCHMARK(BM_AbrirBaseExistente)->Unit(benchmark::kMillisecond);

void BM_IniciarSesion(benchmark::State &estado)
{
    prueba::usarDirectorioTemporal();
    cerrar(true);
    Api::registrarDocente("101110111", "Ana", "Mora", "-", "-", "-", "Clave segura 1").result();
    for (auto _ : estado) {
        const Fila r = Api::iniciarSesion("101110111", "Clave segura 1").result();
        if (!r.value("exito").toBool())
            estado.SkipWithError("el inicio de sesión falló");
    }
}
BENCHMARK(BM_IniciarSesion)->Unit(benchmark::kMillisecond);

} // namespace
