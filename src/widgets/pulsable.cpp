#include "pulsable.h"
#include "tema.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// Above the card's children, so that a label that reaches the edge does not
// hide it; mouse events go through it to the card.
class Pulsable::Anillo : public QWidget {
public:
    explicit Anillo(Pulsable *tarjeta) : QWidget(tarjeta), _tarjeta(tarjeta)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal grosor = Tema::grosorAnilloFoco();
        p.setPen(QPen(Tema::colorAnilloFoco(), grosor));
        p.setBrush(Qt::NoBrush);
        const qreal radio = qMax<qreal>(0, _tarjeta->_radio - grosor / 2);
        p.drawRoundedRect(QRectF(rect()).adjusted(grosor / 2, grosor / 2, -grosor / 2, -grosor / 2), radio, radio);
    }

private:
    Pulsable *_tarjeta;
};

Pulsable::Pulsable(std::function<void()> alPulsar, QWidget *padre) : QFrame(padre), _alPulsar(std::move(alPulsar))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void Pulsable::setRadioAnillo(int radio)
{
    _radio = radio;
    if (_anillo)
        _anillo->update();
}

void Pulsable::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        e->accept();
        _alPulsar();
        return;
    }
    QFrame::mouseReleaseEvent(e);
}

void Pulsable::keyPressEvent(QKeyEvent *e)
{
    const bool tecla = e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (tecla && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        e->accept();
        // A key held down runs the action once.
        if (!e->isAutoRepeat())
            _alPulsar();
        return;
    }
    QFrame::keyPressEvent(e);
}

void Pulsable::focusInEvent(QFocusEvent *e)
{
    if (!_anillo)
        _anillo = new Anillo(this);
    _anillo->setGeometry(rect());
    _anillo->raise();
    _anillo->show();
    QFrame::focusInEvent(e);
}

void Pulsable::focusOutEvent(QFocusEvent *e)
{
    if (_anillo)
        _anillo->hide();
    QFrame::focusOutEvent(e);
}

void Pulsable::resizeEvent(QResizeEvent *e)
{
    if (_anillo)
        _anillo->setGeometry(rect());
    QFrame::resizeEvent(e);
}
