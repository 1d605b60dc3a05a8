#pragma once
// A one-line label for names that may be long: it takes the width its
// layout gives it, cuts the text with "…" where it does not fit and then
// shows the whole text in its tooltip. text() stays the whole text; it is
// drawn without control characters (Formato::textoVisible).

#include <QLabel>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QHelpEvent;

// The widest a chip's title grows (the selectors of evidences and of
// instruments); a longer title is cut.
inline constexpr int kAnchoTituloChip = 320;

class EtiquetaRecortada : public QLabel {
    Q_OBJECT
public:
    explicit EtiquetaRecortada(const QString &texto = QString(), QWidget *padre = nullptr);
    // One with its own look (a list of style declarations, as Tema::etiqueta
    // takes them) on a transparent background.
    static EtiquetaRecortada *conEstilo(const QString &texto, const QString &estilo);

    // The last `caracteres` of the text (a weight after a name) are always
    // drawn whole: what comes before them is cut instead.
    void setFinalEntero(int caracteres);

    QSize minimumSizeHint() const override;
    // Whether the text is shown cut at the current width, and the text as
    // it is drawn there.
    bool recortada() const;
    QString mostrado() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *e) override;
    bool event(QEvent *e) override;

private:
    void _actualizarAyuda();

    int _finalEntero = 0;
    // The width of the whole text, measured again only when the text or
    // the font has changed.
    struct {
        QString texto;
        QFont fuente;
        int ancho = 0;
    } _medida;
};

// A label of at most `lineas` lines for texts that may be long (a
// description, a remark): the text wraps between words, a word wider than
// the label on a line of its own cut with "…", its own line breaks start
// new lines, and when text is left over the last line is cut with "…" where
// it no longer fits, the whole text then in its tooltip while anything is
// cut. Its height follows its width: through
// heightForWidth() under its own size policy, through its size hint at the
// current width under a policy set without height-for-width. text() stays
// the whole text, shown as plain text in the palette's colour, without
// control characters.
class EtiquetaVariasLineas : public QLabel {
    Q_OBJECT
public:
    EtiquetaVariasLineas(const QString &texto, int lineas, QWidget *padre = nullptr);

    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // How a text breaks into lines: between words, a word wider than the
    // line cut with "…" (the label), or anywhere within a word too wide, as
    // a text editor does (a note box showing what its editor will).
    enum class Corte { EntrePalabras, DondeSea };

    // The lines `texto` is drawn in at `ancho` pixels of `fuente`, at most
    // `maximo` of them, as the label draws them; `recortado` tells whether
    // text was left over or a word cut.
    static QStringList disponer(const QString &texto, const QFont &fuente, int ancho, int maximo,
                                bool *recortado = nullptr, Corte corte = Corte::EntrePalabras);
    // The lines drawn at the current width, and whether text is left over.
    QStringList lineas() const;
    bool recortada() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *e) override;
    bool event(QEvent *e) override;

private:
    // disponer() for this label, kept for the last width asked.
    const QStringList &_disponer(int ancho) const;
    void _actualizarAyuda();

    int _lineas;
    int _lineasAlAncho = -1; // the lines taken at the current width
    mutable struct {
        QString texto;
        QFont fuente;
        int ancho = 0;
    } _medida; // the width of the whole text
    mutable struct {
        int ancho = -1;
        QString texto;
        QFont fuente;
        QStringList lineas;
        bool recortado = false;
    } _cache;
};

// `texto` with every word wider than `ancho` pixels in `fuente` cut with "…"
// (at its end, or in its middle for a path whose file name must show), so
// that a wrapping label never grows wider than `ancho`; `recortado` tells
// whether anything was cut.
QString recortarPalabras(const QString &texto, const QFont &fuente, int ancho, bool *recortado = nullptr,
                         Qt::TextElideMode modo = Qt::ElideRight);

// For the delegate of a view that paints a text cut to its cell: the text
// as drawn in one line of `ancho` pixels of `fuente` (cut with "…";
// `recortado` tells whether it was), and the answer to a tooltip event over
// the cell: the whole text while it is cut, no tooltip otherwise.
QString lineaRecortada(const QString &texto, const QFont &fuente, int ancho, bool *recortado = nullptr);
bool ayudaDeCelda(QHelpEvent *e, QAbstractItemView *vista, const QRect &celda, const QString &texto, bool recortado);
// The same for a text drawn by lineaRecortada() in `ancho` pixels of `fuente`.
bool ayudaDeCelda(QHelpEvent *e, QAbstractItemView *vista, const QRect &celda, const QString &texto,
                  const QFont &fuente, int ancho);

// The delegate of a list of names: every row as wide as the list, which
// never scrolls sideways; a name too long for its row is cut with "…" and
// shows whole in its tooltip. The look is the list's style sheet.
class DelegadoRecortado : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &op, const QModelIndex &i) const override;
    bool helpEvent(QHelpEvent *e, QAbstractItemView *vista, const QStyleOptionViewItem &op, const QModelIndex &i) override;
    // Whether the row `i` shows its text cut, in the list `vista`.
    bool recortado(const QAbstractItemView *vista, const QModelIndex &i) const;

protected:
    void initStyleOption(QStyleOptionViewItem *op, const QModelIndex &i) const override;
};
