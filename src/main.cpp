#include "primera_pintura.h"
#include "rovavad_dirov_tulmera.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    configurarAplicacion(app);
    atenderFinDeSesion(app);
    RovavadDirovTulmera ventana;
    PrimeraPintura::salirSiSePide(&ventana);
    ventana.mostrar();
    return app.exec();
}
