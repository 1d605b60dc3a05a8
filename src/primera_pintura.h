#pragma once
// Start-up timing: with TULMERA_SALIR_TRAS_PINTAR set in the environment,
// the application quits as soon as its window has been painted for the
// first time, so a whole process that starts, shows its first screen and
// ends can be timed from outside (bench/arranque.sh). Unset, nothing
// changes. Qt alone, header only: the bare Qt window timed beside the
// application uses the same code.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace PrimeraPintura {

namespace Detalle {
// Watches every paint of the application: a window whose children cover it
// is not painted itself, only they are.
class Salida : public QObject {
public:
    explicit Salida(QWidget *ventana) : QObject(ventana), _ventana(ventana) {}
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        // The rest of the window and the flush to the screen follow in the
        // same pass, before the timer fires.
        if (ev->type() == QEvent::Paint && obj->isWidgetType() && static_cast<QWidget *>(obj)->window() == _ventana) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
        return QObject::eventFilter(obj, ev);
    }

private:
    QWidget *_ventana;
};
} // namespace Detalle

// Quits after `ventana`'s first paint when TULMERA_SALIR_TRAS_PINTAR is set.
inline void salirSiSePide(QWidget *ventana)
{
    if (!qEnvironmentVariableIsEmpty("TULMERA_SALIR_TRAS_PINTAR"))
        QCoreApplication::instance()->installEventFilter(new Detalle::Salida(ventana));
}

} // namespace PrimeraPintura
