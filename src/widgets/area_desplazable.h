#pragma once
// A scroll area the keyboard scrolls: Page Up/Down, Home/End and the arrows
// that no control in it takes scroll it. While nothing in it takes the focus
// (a page that only shows) and its page does not fit, down or across, the area itself is a
// Tab stop with the focus ring, so that the page can still be read to its end.

#include <QScrollArea>

class AnilloFoco;

class AreaDesplazable : public QScrollArea {
public:
    explicit AreaDesplazable(QWidget *padre = nullptr);

    // Whether the area takes the focus itself now (nothing in it does).
    bool esParada() const { return focusPolicy() != Qt::NoFocus; }

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    // Looks again, once the change under way has ended, whether anything in
    // it takes the focus.
    void _revisarLuego();
    void _revisar();
    bool _revisionPendiente = false;
    AnilloFoco *_anillo = nullptr;
};
