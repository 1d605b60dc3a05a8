// The yardstick of start-up timing: a bare Qt Widgets window, shown as the
// application shows its own (maximised), that quits after its first paint
// under TULMERA_SALIR_TRAS_PINTAR just as the application does.

#include "primera_pintura.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget ventana;
    ventana.setWindowTitle(QStringLiteral("Ventana vacía"));
    ventana.setMinimumSize(1024, 768);
    PrimeraPintura::salirSiSePide(&ventana);
    ventana.showMaximized();
    return app.exec();
}
