#include "escenario.h"
#include "widgets/tema.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <string_view>
#include <vector>

int main(int argc, char **argv)
{
    // Screens are measured offscreen, with the application's own look: one
    // application for every benchmark.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Tema::aplicar(app);
    Escenario::registrarPorTamanno();
    // Each benchmark runs once untimed before it is measured: the first use
    // of fonts, icons, style sheets and the database's pages is no one's
    // figure (the size that runs first would carry it otherwise). The
    // application keeps its own argc and argv; the library gets a copy.
    static char calentar[] = "--benchmark_min_warmup_time=0.000001";
    std::vector<char *> argumentos(argv, argv + argc);
    if (std::none_of(argv + 1, argv + argc,
                     [](const char *a) { return std::string_view(a).starts_with("--benchmark_min_warmup_time"); }))
        argumentos.insert(argumentos.begin() + 1, calentar);
    int n = int(argumentos.size());
    argumentos.push_back(nullptr);
    benchmark::Initialize(&n, argumentos.data());
    if (benchmark::ReportUnrecognizedArguments(n, argumentos.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
