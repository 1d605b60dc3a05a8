#pragma once
// A frame that runs an action when clicked, with the hand pointer: for
// cards and rows that act as buttons. It is a Tab stop (the keyboard
// reaches it, a click does not move the focus to it): focused, it shows the
// theme's focus ring over its edge, and Space or Enter runs the action.

#include "pulsacion.h"

#include <QFrame>
#include <functional>

class AnilloFoco;
class QMouseEvent;

class Pulsable : public QFrame {
public:
    explicit Pulsable(std::function<void()> alPulsar, QWidget *padre = nullptr);

    // The corner radius of the focus ring, as the card's own corners.
    void setRadioAnillo(int radio);
    // A white ring a little inside the edge, for a card on a blue or dark fill.
    void setAnilloEnBanda(bool enBanda);

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    AnilloFoco *_anillo = nullptr;
    int _radio = 10;
    bool _enBanda = false;
    std::function<void()> _alPulsar;
};
