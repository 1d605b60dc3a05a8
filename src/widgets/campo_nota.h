#pragma once
// A multi-line note field that shows whole lines only: its height is the
// frame plus a whole number of text lines, between `minimo` and `maximo`
// (growing with the text), so a longer note never shows part of a line at
// the bottom, loaded or scrolled; a note that fits is never scrolled, and a
// longer one scrolls until its last line is at the bottom, no further. The text sits on no document margin: the
// room around it comes from the field's padding (style sheet), which must
// keep the same size in every state (a wider focus border takes the padding
// down by as much). A vertical scroll bar shows only for a note longer than
// `maximo` lines.

#include <QPlainTextEdit>

class CampoNota : public QPlainTextEdit {
    Q_OBJECT
public:
    CampoNota(int minimo, int maximo, QWidget *padre = nullptr);

    // The height of one text line, as the field lays its lines out.
    qreal interlinea() const;
    // The whole lines shown at once now.
    int lineasVisibles() const { return _lineas; }

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void _ajustar();
    // The scroll stops with the last line at the bottom.
    void _limitar();

    const int _minimo;
    const int _maximo;
    int _lineas = 0;
};
