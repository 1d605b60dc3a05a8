#include "etiqueta_recortada.h"
#include "tema.h"

#include <QEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>

EtiquetaRecortada::EtiquetaRecortada(const QString &texto, QWidget *padre) : QLabel(texto, padre)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
}

QSize EtiquetaRecortada::minimumSizeHint() const
{
    const QSize s = QLabel::minimumSizeHint();
    return {qMin(s.width(), fontMetrics().horizontalAdvance(QStringLiteral("Mmm…"))), s.height()};
}

QString EtiquetaRecortada::_visible() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

bool EtiquetaRecortada::recortada() const { return _visible() != text(); }

void EtiquetaRecortada::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    style()->drawItemText(&p, contentsRect(), int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          _visible(), foregroundRole());
}

void EtiquetaRecortada::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    _actualizarAyuda();
}

bool EtiquetaRecortada::event(QEvent *e)
{
    // A new text or font changes what fits.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::Polish || e->type() == QEvent::Show)
        _actualizarAyuda();
    return QLabel::event(e);
}

void EtiquetaRecortada::_actualizarAyuda() { setToolTip(recortada() ? Tema::ayudaPlana(text()) : QString()); }

QString recortarPalabras(const QString &texto, const QFont &fuente, int ancho, bool *recortado)
{
    const QFontMetrics fm(fuente);
    QString resultado;
    bool algo = false;
    // Words and the blanks between them, kept as they are.
    static const QRegularExpression partes(QStringLiteral("\\s+|\\S+"));
    for (auto it = partes.globalMatch(texto); it.hasNext();) {
        const QString parte = it.next().captured();
        if (!parte.at(0).isSpace() && fm.horizontalAdvance(parte) > ancho) {
            resultado += fm.elidedText(parte, Qt::ElideRight, ancho);
            algo = true;
        } else {
            resultado += parte;
        }
    }
    if (recortado)
        *recortado = algo;
    return resultado;
}
