#include "campo_nota.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

CampoNota::CampoNota(int minimo, int maximo, QWidget *padre)
    : QPlainTextEdit(padre), _minimo(qMax(1, minimo)), _maximo(qMax(qMax(1, minimo), maximo))
{
    // No margin inside the document: the first line starts at the top of
    // the viewport in every scroll position, so a viewport of n lines holds
    // n whole lines.
    document()->setDocumentMargin(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The document's own signal: a text set with the field's signals
    // blocked (a grid filling its open editor) still takes its height.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { _ajustar(); });
    // The text edit scrolls by lines and takes a line as shown only in a
    // viewport a pixel taller than it, or, hidden, in none: left alone it
    // would scroll a note that fits so that its first line goes out of sight
    // (a cursor set at the end before the field shows), or a longer one
    // until its last line stands alone at the top. It scrolls no further
    // than the last line at the bottom.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { _limitar(); });
    _ajustar();
}

qreal CampoNota::interlinea() const
{
    // Read from the first block as laid out (the font of the style sheet
    // included); a block's height is its lines' heights.
    QAbstractTextDocumentLayout *disposicion = document()->documentLayout();
    const QTextBlock primero = document()->begin();
    const qreal alto = disposicion->blockBoundingRect(primero).height();
    const int lineas = primero.layout() ? primero.layout()->lineCount() : 0;
    return alto > 0 && lineas > 0 ? alto / lineas : QFontMetricsF(font()).height();
}

bool CampoNota::event(QEvent *e)
{
    const bool r = QPlainTextEdit::event(e);
    // The style sheet's font and box arrive with the polish.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange || e->type() == QEvent::Polish)
        _ajustar();
    return r;
}

void CampoNota::resizeEvent(QResizeEvent *e)
{
    QPlainTextEdit::resizeEvent(e);
    _ajustar();
}

void CampoNota::_ajustar()
{
    const qreal linea = interlinea();
    qreal alto = 0;
    QAbstractTextDocumentLayout *disposicion = document()->documentLayout();
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        alto += disposicion->blockBoundingRect(b).height();
    const int lineasTexto = int(alto / linea + 0.5);
    _lineas = qBound(_minimo, lineasTexto, _maximo);
    setVerticalScrollBarPolicy(lineasTexto > _maximo ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // What the widget adds around its viewport: the frame, border and padding.
    const QMargins margenes = viewportMargins();
    const int marco = height() - contentsRect().height() + margenes.top() + margenes.bottom();
    const int total = qRound(_lineas * linea) + marco;
    if (height() != total)
        setFixedHeight(total);
    _limitar();
}

void CampoNota::_limitar()
{
    const int tope = qMax(0, document()->lineCount() - _lineas);
    if (verticalScrollBar()->maximum() > tope)
        verticalScrollBar()->setMaximum(tope);
}
