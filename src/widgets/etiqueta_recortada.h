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
};

// `texto` with every word wider than `ancho` pixels in `fuente` cut with "…",
// so that a wrapping label never grows wider than `ancho`; `recortado` tells
// whether anything was cut.
QString recortarPalabras(const QString &texto, const QFont &fuente, int ancho, bool *recortado = nullptr);
