#pragma once
// The focus ring of a control that draws none of its own (a card that acts
// as a button, a grid's open field): a rounded outline in the theme's focus
// colour, laid over the control and above its children while the control
// has the keyboard's focus. The mouse goes through it to the control.

#include <QWidget>

class QPainter;

class AnilloFoco : public QWidget {
public:
    // A child of `control`, which follows its size and focus; `radio` is the
    // control's own corner radius. On a blue band or a dark fill the ring is
    // white (`enBanda`), `margen` pixels inside the control's edge.
    AnilloFoco(QWidget *control, qreal radio, bool enBanda = false, int margen = 0);
    void setRadio(qreal radio);
    // The ring over `r`, for a view that paints its own controls.
    static void pintar(QPainter *p, const QRectF &r, qreal radio, bool enBanda = false);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    qreal _radio;
    bool _enBanda;
    int _margen;
};
