#include "area_desplazable.h"
#include "anillo_foco.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>

AreaDesplazable::AreaDesplazable(QWidget *padre) : QScrollArea(padre)
{
    setFocusPolicy(Qt::NoFocus);
    // A page that comes to fit, or no longer does.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { _revisarLuego(); });
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { _revisarLuego(); });
    _revisarLuego();
}

bool AreaDesplazable::event(QEvent *e)
{
    // A new page set in it (setWidget), or shown again.
    if (e->type() == QEvent::ChildAdded || e->type() == QEvent::Show)
        _revisarLuego();
    return QScrollArea::event(e);
}

bool AreaDesplazable::eventFilter(QObject *o, QEvent *e)
{
    // Controls added to the page, or shown and hidden in it.
    if (o == widget() && (e->type() == QEvent::LayoutRequest || e->type() == QEvent::ChildAdded))
        _revisarLuego();
    return QScrollArea::eventFilter(o, e);
}

void AreaDesplazable::_revisarLuego()
{
    if (_revisionPendiente)
        return;
    _revisionPendiente = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _revisionPendiente = false;
            _revisar();
        },
        Qt::QueuedConnection);
}

void AreaDesplazable::_revisar()
{
    QWidget *pagina = widget();
    if (!pagina)
        return;
    pagina->removeEventFilter(this);
    pagina->installEventFilter(this);
    bool hayParada = false;
    for (QWidget *w = pagina->nextInFocusChain(); w && w != pagina && !hayParada; w = w->nextInFocusChain())
        hayParada = pagina->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(pagina)
                    && w->isEnabled();
    // (Taken from it while it has the focus, the focus stays until Tab.)
    const bool noCabe = verticalScrollBar()->maximum() > 0 || horizontalScrollBar()->maximum() > 0;
    const Qt::FocusPolicy politica = !hayParada && noCabe ? Qt::TabFocus : Qt::NoFocus;
    if (politica == focusPolicy())
        return;
    setFocusPolicy(politica);
    // An area around this one counts it among the stops in its page.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *fuera = dynamic_cast<AreaDesplazable *>(w)) {
            fuera->_revisarLuego();
            break;
        }
}

void AreaDesplazable::keyPressEvent(QKeyEvent *e)
{
    if (e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        QScrollArea::keyPressEvent(e);
        return;
    }
    QScrollBar *v = verticalScrollBar();
    switch (e->key()) {
    case Qt::Key_Home: v->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case Qt::Key_End: v->triggerAction(QAbstractSlider::SliderToMaximum); break;
    case Qt::Key_Space:
        // Space pages on, as in a reader, only where the area has the focus.
        if (!hasFocus()) {
            e->ignore();
            return;
        }
        v->triggerAction(e->modifiers() & Qt::ShiftModifier ? QAbstractSlider::SliderPageStepSub
                                                            : QAbstractSlider::SliderPageStepAdd);
        break;
    default: QScrollArea::keyPressEvent(e); return;
    }
    e->accept();
}

void AreaDesplazable::focusInEvent(QFocusEvent *e)
{
    if (!_anillo)
        _anillo = new AnilloFoco(this, 6);
    QScrollArea::focusInEvent(e);
}
