#pragma once
// The style of the application's widgets (Tema::aplicar installs it).

#include <QProxyStyle>

// Fusion, with Material's check boxes painted from the theme's colours: an
// outline that reads against any surface when empty, a white tick on the
// primary fill when ticked. A style sheet that fills the indicator would
// drop the tick, so the style paints the whole box.
class EstiloTulmera : public QProxyStyle {
public:
    EstiloTulmera();

    void drawPrimitive(PrimitiveElement pe, const QStyleOption *o, QPainter *p, const QWidget *w) const override;

private:
    static void pintarCasilla(QPainter *p, const QStyleOption *o);
};
