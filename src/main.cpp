#include "primera_pintura.h"
#include "rovavad_dirov_tulmera.h"

#include <QApplication>
#include <QLockFile>
#include <memory>

// Where Qt finds its fonts through fontconfig (the build says so).
#if defined(Q_OS_UNIX) && defined(TULMERA_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#include <thread>
#endif

int main(int argc, char *argv[])
{
#if defined(Q_OS_UNIX) && defined(TULMERA_FONTCONFIG)
    // Fontconfig reads its configuration, some sixty files, while Qt
    // starts: the first font the application registers would wait for it.
    std::thread fuentes([] { FcInit(); });
#endif
    // Released after the application object, whose end writes the last saves.
    std::unique_ptr<QLockFile> reserva;
    QApplication app(argc, argv);
#if defined(Q_OS_UNIX) && defined(TULMERA_FONTCONFIG)
    fuentes.join();
#endif
    configurarAplicacion(app);
    reserva = reservarLibroDeNotas();
    if (!reserva)
        return 1;
    atenderFinDeSesion(app);
    RovavadDirovTulmera ventana;
    PrimeraPintura::salirSiSePide(&ventana);
    ventana.mostrar();
    return app.exec();
}
