#include "primera_pintura.h"
#include "rovavad_dirov_tulmera.h"

#include <QApplication>
#include <QLockFile>
#include <fontconfig/fontconfig.h>
#include <thread>

int main(int argc, char *argv[])
{
    // Fontconfig reads its configuration, some sixty files, while Qt
    // starts: the first font the application registers would wait for it.
    std::thread fuentes([] { FcInit(); });
    // Released after the application object, whose end writes the last saves.
    std::unique_ptr<QLockFile> reserva;
    QApplication app(argc, argv);
    fuentes.join();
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
