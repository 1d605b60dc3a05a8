#pragma once
// A list that grows with its content up to a height, then scrolls (the
// school years of the period dialog, the evidences' chips). A content whose
// height follows its width (rows that wrap) is measured at the list's
// width. A control in it that takes the keyboard's focus comes into view.

#include <QScrollArea>

class ListaAcotada : public QScrollArea {
public:
    // `holgura`: the room left below the content (for the shadows of cards).
    explicit ListaAcotada(int altoMaximo, int holgura = 8);
    void setAltoMaximo(int altoMaximo);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int ancho) const override;

protected:
    // The content grew or shrank (its periods came in): the list asks its
    // dialog for the new height.
    bool viewportEvent(QEvent *e) override;
    bool event(QEvent *e) override;

private:
    // The content's height, with the room below it, at most the limit.
    int _alto(int anchoContenido) const;

    int _altoMaximo, _holgura;
};
