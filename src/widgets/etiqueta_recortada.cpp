/*
 * Provides labels that cut long text to fit: one line with "…", optionally keeping a final run of
 * characters whole, or several wrapped lines with the last cut. Each label puts the whole text in
 * its tooltip only while it shows cut, re-checked on paint, resize, font change, polish and show.
 * EtiquetaVariasLineas lays text out in the static disponer, and _disponer caches the result per
 * width for painting, heightForWidth and recortada alike. The free functions and DelegadoRecortado
 * give item views the same one-line cutting and tooltips.
 */
#include "etiqueta_recortada.h"
#include "formato.h"
#include "tema.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

namespace {

// A new text or font changes what fits.
bool cambiaLoQueCabe(const QEvent *e)
{
    // Polish and Show are included because ponerAyuda does nothing while the label is hidden, and
    // showing it is the first moment its tooltip can be set.
    return e->type() == QEvent::FontChange || e->type() == QEvent::Polish || e->type() == QEvent::Show;
}

// The whole text in the label's tooltip while it is drawn cut, none
// otherwise. A hidden label shows no tooltip: it is set once it shows.
void ponerAyuda(QLabel *l, bool recortada)
{
    const QString ayuda = recortada ? Tema::ayudaPlana(l->text()) : QString();
    // An empty ayuda clears the tooltip. The comparison avoids setting the same tooltip again at
    // every resize and paint.
    if (l->toolTip() != ayuda)
        l->setToolTip(ayuda);
}

} // namespace

EtiquetaRecortada::EtiquetaRecortada(const QString &texto, QWidget *padre) : QLabel(texto, padre)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Plain text, so the text is drawn and measured exactly as text() holds it.
    setTextFormat(Qt::PlainText);
}

EtiquetaRecortada *EtiquetaRecortada::conEstilo(const QString &texto, const QString &estilo)
{
    auto *e = new EtiquetaRecortada(texto);
    Tema::estiloPropio(e, estilo + QStringLiteral(" background: transparent;"));
    return e;
}

void EtiquetaRecortada::setFinalEntero(int caracteres)
{
    // Zero means no kept tail; a negative count is treated the same.
    _finalEntero = qMax(0, caracteres);
    updateGeometry();
    update();
}

QSize EtiquetaRecortada::minimumSizeHint() const
{
    const QSize s = QLabel::minimumSizeHint();
    const QString final = Formato::textoVisible(text().right(_finalEntero));
    // The label may shrink to "Mmm…" plus the kept tail, but never claims more than QLabel's own
    // minimum.
    return {qMin(s.width(), fontMetrics().horizontalAdvance(QStringLiteral("Mmm…") + final)), s.height()};
}

QString EtiquetaRecortada::mostrado() const
{
    const int ancho = contentsRect().width();
    const QString todo = Formato::textoVisible(text());
    // With no tail to keep, or when everything fits, this is a plain cut at the right; text that
    // fits comes back whole.
    if (_finalEntero == 0 || fontMetrics().horizontalAdvance(todo) <= ancho)
        return fontMetrics().elidedText(todo, Qt::ElideRight, ancho);
    const QString final = Formato::textoVisible(text().right(_finalEntero));
    // The chop is capped at the text's length: a tail longer than the text leaves antes empty and
    // final the whole text. With a tail of 4, "Caja grande (12)" keeps "(12)" and cuts "Caja
    // grande " into the width left after it.
    const QString antes = Formato::textoVisible(text().chopped(qMin<qsizetype>(_finalEntero, text().size())));
    return fontMetrics().elidedText(antes, Qt::ElideRight, ancho - fontMetrics().horizontalAdvance(final)) + final;
}

// Cut means the drawn text differs from the whole visible text.
bool EtiquetaRecortada::recortada() const { return mostrado() != Formato::textoVisible(text()); }

void EtiquetaRecortada::paintEvent(QPaintEvent *)
{
    // A new text is painted before anything else tells of it.
    _actualizarAyuda();
    QPainter p(this);
    // QLabel's own drawing is bypassed so that the cut string from mostrado() is what gets
    // painted.
    style()->drawItemText(&p, contentsRect(), int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(), mostrado(),
                          foregroundRole());
}

void EtiquetaRecortada::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    _actualizarAyuda();
}

bool EtiquetaRecortada::event(QEvent *e)
{
    if (cambiaLoQueCabe(e))
        _actualizarAyuda();
    return QLabel::event(e);
}

void EtiquetaRecortada::_actualizarAyuda()
{
    // A hidden label is skipped; the Show event calls this again.
    if (!isVisible())
        return;
    // Asked at every resize: the text is measured once, then only compared.
    if (_medida.texto != text() || _medida.fuente != font())
        _medida = {text(), font(), fontMetrics().horizontalAdvance(Formato::textoVisible(text()))};
    // Compares the whole text's width with the contents width, the same test that makes mostrado()
    // cut it.
    ponerAyuda(this, _medida.ancho > contentsRect().width());
}

EtiquetaVariasLineas::EtiquetaVariasLineas(const QString &texto, int lineas, QWidget *padre)
    : QLabel(texto, padre), _lineas(qMax(1, lineas))
{
    setTextFormat(Qt::PlainText);
    // It takes the width it is given and as many lines as that width needs.
    QSizePolicy p(QSizePolicy::Ignored, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

QStringList EtiquetaVariasLineas::disponer(const QString &texto, const QFont &fuente, int ancho, int maximo,
                                           bool *recortado, Corte corte)
{
    if (recortado)
        *recortado = false;
    QString t = Formato::textoVisible(texto);
    // With no width to lay out in, the whole text comes back as a single line, reported as not
    // cut.
    if (ancho <= 0)
        return {t};
    // QTextLayout breaks lines at LineSeparator, and the "…" handling below looks for the same
    // character.
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout capa(t, fuente);
    QTextOption opcion;
    opcion.setWrapMode(corte == Corte::EntrePalabras ? QTextOption::WordWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    capa.setTextOption(opcion);
    QList<int> inicios;
    // Between words, a word wider than the line runs past it.
    QList<bool> anchas;
    capa.beginLayout();
    // One line past the last shown tells whether text is left over.
    for (QTextLine linea = capa.createLine(); linea.isValid();
         linea = inicios.size() > maximo ? QTextLine() : capa.createLine()) {
        linea.setLineWidth(ancho);
        inicios.append(linea.textStart());
        anchas.append(linea.naturalTextWidth() > ancho);
    }
    capa.endLayout();
    // The end of the text is appended as a sentinel, so line i always spans inicios[i] to
    // inicios[i + 1].
    inicios.append(int(t.size()));
    const QFontMetrics fm(fuente);
    bool cortado = false;
    QStringList lineas;
    const int mostradas = int(qMin<qsizetype>(inicios.size() - 1, maximo));
    for (int i = 0; i < mostradas; ++i) {
        // trimmed drops the blanks left at a wrap and any trailing LineSeparator.
        QString linea = t.mid(inicios[i], inicios[i + 1] - inicios[i]).trimmed();
        // A word too wide for the line is cut with "…".
        if (anchas[i]) {
            linea = fm.elidedText(linea, Qt::ElideRight, ancho);
            cortado = true;
        }
        lineas << linea;
    }
    // An extra line was laid out, so text is left over. maximo - 1 needs maximo of at least 1,
    // which the label's _lineas keeps.
    if (inicios.size() - 1 > maximo) {
        // The last line runs on to the text's next break, cut where it no
        // longer fits; when it ends at a break, "…" says that more follows.
        const int inicio = inicios[maximo - 1];
        const qsizetype salto = t.indexOf(QChar::LineSeparator, inicio);
        const QString resto = t.mid(inicio, salto < 0 ? -1 : salto - inicio).trimmed();
        const QChar puntos(0x2026);
        QString ultima = resto;
        // When resto plus "…" fits (the line ends at a break before the width runs out), resto
        // stays whole and "…" follows it. Otherwise elidedText's own "…" is dropped so that only
        // one is added below.
        if (fm.horizontalAdvance(resto + puntos) > ancho) {
            ultima = fm.elidedText(resto + puntos, Qt::ElideRight, ancho);
            if (ultima.endsWith(puntos))
                ultima.chop(1);
        }
        // No blank before the "…".
        while (!ultima.isEmpty() && ultima.back().isSpace())
            ultima.chop(1);
        lineas.last() = ultima + puntos;
        cortado = true;
    }
    if (recortado)
        *recortado = cortado;
    return lineas;
}

const QStringList &EtiquetaVariasLineas::_disponer(int ancho) const
{
    // Layouts ask the height for a width several times over.
    if (_cache.ancho != ancho || _cache.texto != text() || _cache.fuente != font()) {
        _cache.ancho = ancho;
        _cache.texto = text();
        _cache.fuente = font();
        _cache.lineas = disponer(_cache.texto, _cache.fuente, ancho, _lineas, &_cache.recortado);
    }
    return _cache.lineas;
}

QStringList EtiquetaVariasLineas::lineas() const { return _disponer(contentsRect().width()); }

bool EtiquetaVariasLineas::recortada() const
{
    // Run for its side effect: it fills _cache.recortado for the current width.
    _disponer(contentsRect().width());
    return _cache.recortado;
}

bool EtiquetaVariasLineas::event(QEvent *e)
{
    if (cambiaLoQueCabe(e))
        _actualizarAyuda();
    return QLabel::event(e);
}

void EtiquetaVariasLineas::_actualizarAyuda()
{
    if (isVisible())
        ponerAyuda(this, recortada());
}

int EtiquetaVariasLineas::heightForWidth(int ancho) const
{
    const QMargins m = contentsMargins();
    // At least one line, so an empty label keeps a line's height.
    const int lineas = int(qMax<qsizetype>(1, _disponer(ancho - m.left() - m.right()).size()));
    return lineas * QFontMetrics(font()).lineSpacing() + m.top() + m.bottom();
}

QSize EtiquetaVariasLineas::sizeHint() const
{
    const QMargins m = contentsMargins();
    // The text is measured once, then only compared.
    if (_medida.texto != text() || _medida.fuente != font())
        _medida = {text(), font(), fontMetrics().horizontalAdvance(Formato::textoVisible(text()))};
    // The width hint is the text's natural width capped at 400. The height is taken at the current
    // width, or at 400 before the label has any width.
    return {qMin(_medida.ancho, 400) + m.left() + m.right(), heightForWidth(width() > 0 ? width() : 400)};
}

QSize EtiquetaVariasLineas::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    return {20 + m.left() + m.right(), QFontMetrics(font()).lineSpacing() + m.top() + m.bottom()};
}

void EtiquetaVariasLineas::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    // Another width may take another number of lines, and another height.
    const QMargins m = contentsMargins();
    const int lineas = int(_disponer(width() - m.left() - m.right()).size());
    // updateGeometry is called only when the line count changes, so a resize that keeps the same
    // lines does not make the layout recompute.
    if (lineas != _lineasAlAncho) {
        _lineasAlAncho = lineas;
        updateGeometry();
    }
    _actualizarAyuda();
}

void EtiquetaVariasLineas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    const QRect r = contentsRect();
    const QFontMetrics fm(font());
    // drawText places text by its baseline, so the first line starts one ascent below the top.
    int y = r.top() + fm.ascent();
    for (const QString &linea : _disponer(r.width())) {
        p.drawText(QPoint(r.left(), y), linea);
        y += fm.lineSpacing();
    }
}

QString recortarPalabras(const QString &texto, const QFont &fuente, int ancho, bool *recortado, Qt::TextElideMode modo)
{
    const QFontMetrics fm(fuente);
    QString resultado;
    bool algo = false;
    // Words and the blanks between them, kept as they are.
    static const QRegularExpression partes(QStringLiteral("\\s+|\\S+"));
    for (auto it = partes.globalMatch(Formato::textoVisible(texto)); it.hasNext();) {
        const QString parte = it.next().captured();
        // Each match holds at least one character, so at(0) is valid. Only a non-blank word wider
        // than ancho is cut.
        if (!parte.at(0).isSpace() && fm.horizontalAdvance(parte) > ancho) {
            resultado += fm.elidedText(parte, modo, ancho);
            algo = true;
        } else {
            resultado += parte;
        }
    }
    if (recortado)
        *recortado = algo;
    return resultado;
}

QString lineaRecortada(const QString &texto, const QFont &fuente, int ancho, bool *recortado)
{
    const QString visible = Formato::textoVisible(texto);
    const QString linea = QFontMetrics(fuente).elidedText(visible, Qt::ElideRight, ancho);
    if (recortado)
        *recortado = linea != visible;
    return linea;
}

bool ayudaDeCelda(QHelpEvent *e, QAbstractItemView *vista, const QRect &celda, const QString &texto, bool recortado)
{
    if (recortado)
        QToolTip::showText(e->globalPos(), Tema::ayudaPlana(texto), vista->viewport(), celda);
    else
        QToolTip::hideText();
    // The event is reported as handled in both cases. hideText clears a tooltip left from a cut
    // cell when the pointer moves onto one that is not cut.
    return true;
}

bool ayudaDeCelda(QHelpEvent *e, QAbstractItemView *vista, const QRect &celda, const QString &texto,
                  const QFont &fuente, int ancho)
{
    bool recortado = false;
    // Only the cut flag is used; the cut text is discarded.
    lineaRecortada(texto, fuente, ancho, &recortado);
    return ayudaDeCelda(e, vista, celda, texto, recortado);
}

QSize DelegadoRecortado::sizeHint(const QStyleOptionViewItem &op, const QModelIndex &i) const
{
    // No width of its own: the row takes the list's, and the style cuts
    // the text to it.
    return {0, QStyledItemDelegate::sizeHint(op, i).height()};
}

void DelegadoRecortado::initStyleOption(QStyleOptionViewItem *op, const QModelIndex &i) const
{
    QStyledItemDelegate::initStyleOption(op, i);
    // Control characters are removed before the style measures and draws the text, so the width
    // checked in recortado matches what is shown.
    op->text = Formato::textoVisible(op->text);
    op->textElideMode = Qt::ElideRight;
}

bool DelegadoRecortado::recortado(const QAbstractItemView *vista, const QModelIndex &i) const
{
    QStyleOptionViewItem op;
    // Rebuilds the option for row i from the view itself: the viewport's state, the row's visual
    // rect, the view's font, then initStyleOption for the text.
    op.initFrom(vista->viewport());
    op.rect = vista->visualRect(i);
    op.font = vista->font();
    initStyleOption(&op, i);
    const QWidget *w = vista;
    const QRect texto = w->style()->subElementRect(QStyle::SE_ItemViewItemText, &op, w);
    // The style leaves a margin on each side of the text.
    const int margen = w->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    // The text counts as cut when it is wider than the style's text rect minus a margin of the
    // focus frame's margin plus one on each side.
    return op.fontMetrics.horizontalAdvance(op.text) > texto.width() - 2 * margen;
}

bool DelegadoRecortado::helpEvent(QHelpEvent *e, QAbstractItemView *vista, const QStyleOptionViewItem &op,
                                  const QModelIndex &i)
{
    // Only tooltip events over a valid row are answered here; any other help event goes to the
    // base class.
    if (e->type() != QEvent::ToolTip || !i.isValid())
        return QStyledItemDelegate::helpEvent(e, vista, op, i);
    // The tooltip area is the row's rect, and its text is the row's display data.
    return ayudaDeCelda(e, vista, op.rect, i.data().toString(), recortado(vista, i));
}
