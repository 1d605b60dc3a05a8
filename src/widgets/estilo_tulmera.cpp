/*
 * Paints check box indicators itself on top of a Fusion proxy style. drawPrimitive sends the check
 * box indicator to pintarCasilla and drops the focus rectangle of any QCheckBox, since the ring
 * around the box takes its place. pixelMetric widens and heightens the indicator by kMargenCasilla
 * on each side, and pintarCasilla takes the same margin back off the indicator's rect. The box
 * therefore keeps the size Fusion gives it, and the ring fits in the added margin.
 */
#include "estilo_tulmera.h"
#include "tema_colores.h"

#include <QCheckBox>
#include <QPainter>
#include <QStyleOption>

namespace {
// Between the indicator's edge and the box: the focus ring and its gap.
constexpr int kGrosorAnillo = 2;
constexpr int kHuecoAnillo = 1;
// The room on each side of the box: the ring's pen plus its gap, 2 + 1 = 3 pixels. pixelMetric
// adds it twice and pintarCasilla subtracts it twice, so both must use this one constant.
constexpr int kMargenCasilla = kGrosorAnillo + kHuecoAnillo;
} // namespace

EstiloTulmera::EstiloTulmera() : QProxyStyle(QStringLiteral("Fusion")) {}

void EstiloTulmera::drawPrimitive(PrimitiveElement pe, const QStyleOption *o, QPainter *p, const QWidget *w) const
{
    if (pe == PE_IndicatorCheckBox)
        pintarCasilla(p, o);
    else if (pe == PE_FrameFocusRect && qobject_cast<const QCheckBox *>(w))
        return; // the box's own ring shows the focus
    else
        QProxyStyle::drawPrimitive(pe, o, p, w);
}

int EstiloTulmera::pixelMetric(PixelMetric m, const QStyleOption *o, const QWidget *w) const
{
    // A base indicator of n pixels becomes n + 6 here, and pintarCasilla draws the box at n + 6 -
    // 6 = n.
    if (m == PM_IndicatorWidth || m == PM_IndicatorHeight)
        return QProxyStyle::pixelMetric(m, o, w) + 2 * kMargenCasilla;
    return QProxyStyle::pixelMetric(m, o, w);
}

void EstiloTulmera::pintarCasilla(QPainter *p, const QStyleOption *o)
{
    const bool activa = o->state & State_Enabled;
    const bool marcada = o->state & (State_On | State_NoChange);
    // A disabled box is grey even when ticked. An enabled one takes the primary colour when
    // ticked, partly ticked or hovered, and the outline colour otherwise.
    const QColor color = !activa                                 ? Tema::kGris400
                         : marcada || o->state & State_MouseOver ? Tema::kPrimario
                                                                 : Tema::kContorno;
    const int lado = qMin(o->rect.width(), o->rect.height()) - 2 * kMargenCasilla;
    const QRectF caja = QRectF(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(lado, lado), o->rect));
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (activa && o->state & State_HasFocus) {
        // The distance from the box's edge to the middle of the ring's pen is the gap plus half
        // the pen, 1 + 1 = 2. The pen's outer edge then reaches 3 pixels out, exactly the margin.
        const qreal r = kHuecoAnillo + kGrosorAnillo / 2.0;
        // The ring, and a light tint of it around the box (Material's
        // focus layer).
        p->setPen(QPen(Tema::kFoco, kGrosorAnillo));
        p->setBrush(Tema::translucido(Tema::kFoco, 40));
        p->drawRoundedRect(caja.adjusted(-r, -r, r, r), 2 + r, 2 + r);
    }
    const qreal grosor = 2.0;
    p->setPen(QPen(color, grosor));
    p->setBrush(marcada ? color : Tema::kBlanco);
    // A pen is centred on its path, so the box is pulled in by half the pen on each side to keep
    // the whole stroke inside caja.
    p->drawRoundedRect(caja.adjusted(grosor / 2, grosor / 2, -grosor / 2, -grosor / 2), 2, 2);
    if (marcada) {
        // The tick's thickness scales with the box, a seventh of its side.
        p->setPen(QPen(Tema::kBlanco, lado / 7.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p->setBrush(Qt::NoBrush);
        const auto punto = [&caja](qreal x, qreal y) {
            return QPointF(caja.left() + x * caja.width(), caja.top() + y * caja.height());
        };
        // State_NoChange (partly ticked) also counts as marcada above, so it gets the filled box,
        // with a dash in place of the tick.
        if (o->state & State_NoChange) {
            p->drawLine(punto(0.28, 0.5), punto(0.72, 0.5));
        } else {
            const QPointF tick[] = {punto(0.24, 0.52), punto(0.42, 0.70), punto(0.77, 0.32)};
            p->drawPolyline(tick, 3);
        }
    }
    p->restore();
}
