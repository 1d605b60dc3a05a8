#pragma once
// Enter (Return or the keypad's Enter) on a focused push or tool button
// presses it, as Space does, everywhere in the application. A control that
// uses Enter itself (a field, a grid, a note box, a screen that takes Enter
// for its own action) keeps it: the button is pressed only when Enter has
// gone past the button and its filters without being taken, on its way to
// the button's parent. Tema::aplicar installs it.

#include <QObject>

class QApplication;

class IntroEnBotones : public QObject {
public:
    static void instalar(QApplication &app);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    using QObject::QObject;
};
