/*
 * Turns the theme's colours into style-sheet text and derives new colours from them: a changed
 * alpha, black shadows, linear blends, and darker or lighter shades. cssAlfa and sombra both build
 * on translucido.
 */
#include "tema_colores.h"

// "#AARRGGBB" carries any alpha exactly; the style sheets' rgba() reads an
// alpha of 0 or 1 as a fraction (1 would be opaque).
QString Tema::css(const QColor &c) { return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb); }
QString Tema::cssAlfa(const QColor &c, int alfa) { return css(translucido(c, alfa)); }

QColor Tema::translucido(const QColor &c, int alfa)
{
    QColor r = c;
    r.setAlpha(alfa);
    return r;
}

QColor Tema::sombra(int alfa) { return translucido(Qt::black, alfa); }

// Each channel moves linearly, alpha included. For example, mezcla(kBlanco, kAzul700, 0.1) gives a
// red of 1 + (0.098 − 1) × 0.1 ≈ 0.91.
QColor Tema::mezcla(const QColor &desde, const QColor &hacia, double t)
{
    return QColor::fromRgbF(float(desde.redF() + (hacia.redF() - desde.redF()) * t),
                            float(desde.greenF() + (hacia.greenF() - desde.greenF()) * t),
                            float(desde.blueF() + (hacia.blueF() - desde.blueF()) * t),
                            float(desde.alphaF() + (hacia.alphaF() - desde.alphaF()) * t));
}

QColor Tema::rellenoAlPasar(const QColor &relleno, int factor) { return relleno.darker(factor); }
QColor Tema::textoSobreTinte(const QColor &color, int factor) { return color.darker(factor); }
QColor Tema::bordeDeTinte(const QColor &color, int factor) { return color.lighter(factor); }
