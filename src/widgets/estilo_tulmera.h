#pragma once
// The style of the application's widgets (Tema::aplicar installs it).

#include <QProxyStyle>

// Fusion, with Material's check boxes painted from the theme's colours: an
// outline that reads against any surface when empty, a white tick on the
// primary fill when ticked, and a focus ring around the box while it has
// the keyboard's focus (in place of Fusion's rectangle around the label). A
// style sheet that fills the indicator would drop the tick, so the style
// paints the whole box. The indicator's area leaves room for the ring
// around the box.
class EstiloTulmera : public QProxyStyle {
public:
    EstiloTulmera();

    void drawPrimitive(PrimitiveElement pe, const QStyleOption *o, QPainter *p, const QWidget *w) const override;
    int pixelMetric(PixelMetric m, const QStyleOption *o = nullptr, const QWidget *w = nullptr) const override;

private:
    static void pintarCasilla(QPainter *p, const QStyleOption *o);
};
