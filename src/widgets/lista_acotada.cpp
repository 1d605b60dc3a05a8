/*
 * A scroll area whose height follows its content up to a maximum. _alto measures the content at a
 * given width when it answers heightForWidth, adds the slack below it and caps the result at
 * _altoMaximo. sizeHint and heightForWidth both go through _alto. A layout request from the
 * content or the area calls updateGeometry, so the parent layout asks for the height again. A
 * focus change into the content scrolls the newly focused control into view.
 */
#include "lista_acotada.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>

ListaAcotada::ListaAcotada(int altoMaximo, int holgura) : _altoMaximo(altoMaximo), _holgura(holgura)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus); // the controls in it are the stops of Tab
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMaximumHeight(altoMaximo);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ahora) {
        if (ahora && widget() && widget()->isAncestorOf(ahora))
            ensureWidgetVisible(ahora, 0, 0);
    });
}

void ListaAcotada::setAltoMaximo(int altoMaximo)
{
    if (altoMaximo == _altoMaximo)
        return;
    _altoMaximo = altoMaximo;
    setMaximumHeight(altoMaximo);
    updateGeometry();
}

int ListaAcotada::_alto(int anchoContenido) const
{
    const QWidget *w = widget();
    if (!w)
        return 0;
    const int alto = w->hasHeightForWidth() ? w->heightForWidth(anchoContenido) : w->sizeHint().height();
    return qMin(alto + _holgura, _altoMaximo);
}

QSize ListaAcotada::sizeHint() const
{
    const QSize s = widget() ? widget()->sizeHint() : QSize(0, 0);
    return {s.width() + verticalScrollBar()->sizeHint().width(), _alto(viewport()->width())};
}

QSize ListaAcotada::minimumSizeHint() const { return {0, sizeHint().height()}; }

bool ListaAcotada::hasHeightForWidth() const { return widget() && widget()->hasHeightForWidth(); }

int ListaAcotada::heightForWidth(int ancho) const
{
    // The bar is always on, so its width is taken from the content's width. For example, a width
    // of 300 with a 12-pixel bar measures the content at 288.
    const int barra = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? verticalScrollBar()->sizeHint().width() : 0;
    return _alto(ancho - barra);
}

bool ListaAcotada::viewportEvent(QEvent *e)
{
    if (e->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::viewportEvent(e);
}

bool ListaAcotada::event(QEvent *e)
{
    if (e->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::event(e);
}
