#pragma once
// A frame that runs an action when clicked, with the hand pointer: for
// cards and rows that act as buttons.

#include <QFrame>
#include <QMouseEvent>
#include <functional>

class Pulsable : public QFrame {
public:
    explicit Pulsable(std::function<void()> alPulsar, QWidget *padre = nullptr)
        : QFrame(padre), _alPulsar(std::move(alPulsar))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
            e->accept();
            _alPulsar();
            return;
        }
        QFrame::mouseReleaseEvent(e);
    }

private:
    std::function<void()> _alPulsar;
};
