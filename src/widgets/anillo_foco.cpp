/*
 * Draws a rounded focus ring over a control while it has focus. The ring is a child covering the
 * whole control that ignores the mouse and never takes focus. Its event filter on the control
 * keeps it the control's size and repaints it when focus changes. paintEvent insets the area by
 * the margin and hands it to pintar.
 */
#include "anillo_foco.h"
#include "tema.h"

#include <QEvent>
#include <QPainter>

AnilloFoco::AnilloFoco(QWidget *control, qreal radio, bool enBanda, int margen)
    : QWidget(control), _radio(radio), _enBanda(enBanda), _margen(margen)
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
    // Only the control's events matter here; everything still goes on to the base filter.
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
    QPainter p(this);
    // Example: radius 12 and margin 2 give a rectangle 2 smaller on each side with radius 10. A
    // margin larger than the radius gives radius 0.
    pintar(&p, rect().adjusted(_margen, _margen, -_margen, -_margen), qMax<qreal>(0, _radio - _margen), _enBanda);
}

void AnilloFoco::pintar(QPainter *p, const QRectF &r, qreal radio, bool enBanda)
{
    const qreal grosor = Tema::grosorAnilloFoco();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(enBanda ? Tema::kFocoEnBanda : Tema::colorAnilloFoco(), grosor));
    p->setBrush(Qt::NoBrush);
    const qreal interior = qMax<qreal>(0, radio - grosor / 2);
    // The pen is centred on the path, so insetting by half the thickness keeps the whole stroke
    // inside r. Example: thickness 2 and radius 10 give an inset of 1 and radius 9.
    p->drawRoundedRect(r.adjusted(grosor / 2, grosor / 2, -grosor / 2, -grosor / 2), interior, interior);
    p->restore();
}
