#include "anillo_foco.h"
#include "tema.h"

#include <QEvent>
#include <QPainter>

AnilloFoco::AnilloFoco(QWidget *control, qreal radio) : QWidget(control), _radio(radio)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(control->rect());
    control->installEventFilter(this);
    show();
}

void AnilloFoco::setRadio(qreal radio)
{
    _radio = radio;
    update();
}

bool AnilloFoco::eventFilter(QObject *o, QEvent *e)
{
    if (o == parentWidget()) {
        if (e->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        } else if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            // Above the children made since (a label that reaches the edge).
            raise();
            update();
        }
    }
    return QWidget::eventFilter(o, e);
}

void AnilloFoco::paintEvent(QPaintEvent *)
{
    if (!parentWidget()->hasFocus())
        return;
    const qreal grosor = Tema::grosorAnilloFoco();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Tema::colorAnilloFoco(), grosor));
    p.setBrush(Qt::NoBrush);
    const qreal radio = qMax<qreal>(0, _radio - grosor / 2);
    p.drawRoundedRect(QRectF(rect()).adjusted(grosor / 2, grosor / 2, -grosor / 2, -grosor / 2), radio, radio);
}
