#pragma once
// A one-line label for names that may be long: it takes the width its
// layout gives it, cuts the text with "…" where it does not fit and then
// shows the whole text in its tooltip. text() stays the whole text.

#include <QLabel>

class EtiquetaRecortada : public QLabel {
    Q_OBJECT
public:
    explicit EtiquetaRecortada(const QString &texto = QString(), QWidget *padre = nullptr);

    QSize minimumSizeHint() const override;
    // Whether the text is shown cut at the current width.
    bool recortada() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *e) override;
    bool event(QEvent *e) override;

private:
    QString _visible() const;
    void _actualizarAyuda();

    // The width of the whole text, measured again only when the text or
    // the font has changed.
    struct {
        QString texto;
        QFont fuente;
        int ancho = 0;
    } _medida;
};

// A label of at most `lineas` lines for texts that may be long (a
// description, a remark): the text wraps at words (a word wider than the
// label anywhere), its own line breaks start new lines, and when text is
// left over the last line is cut with "…" where it no longer fits. Its
// height follows its width: through heightForWidth() under its own size
// policy, through its size hint at the current width under a policy set
// without height-for-width. text() stays the whole text, shown as plain
// text in the palette's colour.
class EtiquetaVariasLineas : public QLabel {
    Q_OBJECT
public:
    EtiquetaVariasLineas(const QString &texto, int lineas, QWidget *padre = nullptr);

    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The lines `texto` is drawn in at `ancho` pixels of `fuente`, at most
    // `maximo` of them, as the label draws them.
    static QStringList disponer(const QString &texto, const QFont &fuente, int ancho, int maximo);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // disponer() for this label, kept for the last width asked.
    const QStringList &_disponer(int ancho) const;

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
    } _cache;
};

// `texto` with every word wider than `ancho` pixels in `fuente` cut with "…",
// so that a wrapping label never grows wider than `ancho`; `recortado` tells
// whether anything was cut.
QString recortarPalabras(const QString &texto, const QFont &fuente, int ancho, bool *recortado = nullptr);
