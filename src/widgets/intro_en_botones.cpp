#include "intro_en_botones.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

void IntroEnBotones::instalar(QApplication &app)
{
    // Once per application, however often the theme is applied.
    static QPointer<IntroEnBotones> instalado;
    if (instalado && instalado->parent() == &app)
        return;
    instalado = new IntroEnBotones(&app);
    app.installEventFilter(instalado);
}

bool IntroEnBotones::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() != QEvent::KeyPress)
        return false;
    const auto *e = static_cast<QKeyEvent *>(ev);
    if ((e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // A key press that nobody took is sent on to the parents of the focused
    // widget: seen at its parent, the button left it.
    QWidget *foco = QApplication::focusWidget();
    auto *receptor = qobject_cast<QWidget *>(obj);
    if (!foco || !receptor || receptor == foco || !receptor->isAncestorOf(foco))
        return false;
    auto *boton = qobject_cast<QAbstractButton *>(foco);
    if (!boton || !(qobject_cast<QPushButton *>(foco) || qobject_cast<QToolButton *>(foco)) || !boton->isEnabled()
        || !boton->isVisible())
        return false;
    // A key held down presses it once.
    if (!e->isAutoRepeat())
        boton->click();
    return true;
}
