#include "primera_pintura.h"
#include "rovavad_dirov_tulmera.h"

#include <QApplication>
#include <sodium.h>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (sodium_init() < 0)
        return 1;
    configurarAplicacion(app);
    atenderFinDeSesion(app);
    RovavadDirovTulmera ventana;
    PrimeraPintura::salirSiSePide(&ventana);
    ventana.mostrar();
    return app.exec();
}
