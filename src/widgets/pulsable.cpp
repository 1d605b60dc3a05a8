/*
 * Runs a stored action on a left-button release inside the frame, or on a pressing key through
 * Pulsacion::pulsar. Its focus ring is made on the first focus in and made again after
 * setAnilloEnBanda deletes it.
 */
#include "pulsable.h"
#include "anillo_foco.h"

#include <QKeyEvent>
#include <QMouseEvent>

Pulsable::Pulsable(std::function<void()> alPulsar, QWidget *padre) : QFrame(padre), _alPulsar(std::move(alPulsar))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void Pulsable::setRadioAnillo(int radio)
{
    _radio = radio;
    if (_anillo)
        _anillo->setRadio(radio);
}

void Pulsable::setAnilloEnBanda(bool enBanda)
{
    _enBanda = enBanda;
    if (_anillo) {
        // Deleted so that the next focus makes a ring of the new kind.
        delete _anillo;
        _anillo = nullptr;
    }
}

void Pulsable::mouseReleaseEvent(QMouseEvent *e)
{
    // A release outside the frame does nothing, so dragging off cancels the press as on a button.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        e->accept();
        _alPulsar();
        return;
    }
    QFrame::mouseReleaseEvent(e);
}

void Pulsable::keyPressEvent(QKeyEvent *e)
{
    if (esTeclaDePulsar(*e))
        Pulsacion::pulsar(e, _alPulsar);
    else
        QFrame::keyPressEvent(e);
}

void Pulsable::focusInEvent(QFocusEvent *e)
{
    // Made on the first focus: most cards are never reached by Tab.
    if (!_anillo)
        _anillo = _enBanda ? new AnilloFoco(this, _radio, true, 3) : new AnilloFoco(this, _radio);
    QFrame::focusInEvent(e);
}
