#include "rovavad_dirov_tulmera.h"
#include "pantallas/login.h"
#include "widgets/mensajes.h"
#include "widgets/navegacion.h"
#include "widgets/tema.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <QWindowStateChangeEvent>

void configurarAplicacion(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    auto *qt = new QTranslator(&app);
    if (qt->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
    app.setApplicationName(QStringLiteral("Rovavad Dirov Tulmera"));
    Tema::aplicar(app);
}

RovavadDirovTulmera::RovavadDirovTulmera() : _navegador(new Navegador(this))
{
    setWindowTitle(QStringLiteral("Rovavad Dirov Tulmera"));
    setMinimumSize(1024, 768);
    setCentralWidget(_navegador);
    BarraMensajes::registrarVentana(this);
    _navegador->setFabricaInicio([] { return new PantallaLogin(); });
    _navegador->irAlInicio();
}

void RovavadDirovTulmera::mostrar()
{
    showMaximized();
    raise();
    activateWindow();
    _listo = true;
}

void RovavadDirovTulmera::_maximizar()
{
    if (_listo && !isMinimized() && !isMaximized() && !isFullScreen())
        showMaximized();
}

void RovavadDirovTulmera::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        // Restored from the task bar, or dragged out of the maximised state.
        auto *cambio = static_cast<QWindowStateChangeEvent *>(e);
        if (cambio->oldState() & Qt::WindowMinimized || !(windowState() & Qt::WindowMinimized))
            QTimer::singleShot(0, this, &RovavadDirovTulmera::_maximizar);
    }
}

void RovavadDirovTulmera::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    QTimer::singleShot(0, this, &RovavadDirovTulmera::_maximizar);
}
