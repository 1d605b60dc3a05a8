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

// Each iteration opens the file again: a new one (deleted first) or the
// one already there.
void BM_Abrir(benchmark::State &estado, bool archivoNuevo)
{
    prueba::usarDirectorioTemporal();
    pedirConexion();
    for (auto _ : estado) {
        estado.PauseTiming();
        cerrar(archivoNuevo);
        estado.ResumeTiming();
        benchmark::DoNotOptimize(pedirConexion());
    }
}
BENCHMARK_CAPTURE(BM_Abrir, base_nueva, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Abrir, base_existente, false)->Unit(benchmark::kMillisecond);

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
