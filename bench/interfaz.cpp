#include "interfaz.h"

#include "widgets/dialogos.h"

#include <QCoreApplication>
#include <QTimer>
#include <QToolButton>

namespace Interfaz {

void hasta(const std::function<bool()> &condicion, const char *que)
{
    // One timer ends the process if the state never comes; nothing else
    // wakes the loop but the events themselves.
    QTimer plazo;
    plazo.setSingleShot(true);
    QObject::connect(&plazo, &QTimer::timeout, [que] { qFatal("no se llegó a %s", que); });
    plazo.start(60000);
    for (;;) {
        // What is pending is delivered before the state is looked at...
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condicion())
            return;
        // ...then the thread sleeps until the next event (an answer the
        // worker posts meanwhile wakes it all the same).
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

Dialogo *abrirCopia(QWidget *pantalla)
{
    QToolButton *copiar = nullptr;
    for (QToolButton *b : pantalla->findChildren<QToolButton *>())
        if (b->isVisible() && b->toolTip().startsWith(QStringLiteral("Copiar")))
            copiar = b;
    if (!copiar)
        qFatal("la pantalla no tiene botón de copia");
    copiar->click();
    hasta([] { return Dialogo::activo() != nullptr; }, "el diálogo de copia");
    QCoreApplication::sendPostedEvents(); // its widgets' show
    pantalla->window()->grab();
    return Dialogo::activo();
}

} // namespace Interfaz
