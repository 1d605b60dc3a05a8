/*
 * Paints a tab bar by hand: the style sheet only sizes the tabs, and paintEvent draws each tab's
 * icon and label as one centred group. The current tab also gets an underline, and a focus ring
 * while the bar has the keyboard. rectIcono and rectTexto compute positions from tabRect with the
 * same font that _fuente gives the painter, so what is measured and what is drawn agree.
 */
#include "pestanas.h"
#include "tema.h"

#include <QPainter>

PestanasConIcono::PestanasConIcono(QWidget *padre) : QTabBar(padre)
{
    setExpanding(true);
    setDrawBase(false);
    setIconSize(QSize(18, 18));
    // The sheet gives the tabs their size; they are drawn below.
    setStyleSheet(QStringLiteral("QTabBar { background: %1; }"
                                 " QTabBar::tab { padding: 12px 24px; font-size: 14px; border: none;"
                                 " border-bottom: 3px solid transparent; background: %1; }"
                                 " QTabBar::tab:selected { font-weight: bold; }")
                      .arg(Tema::css(Tema::kBlanco)));
}

QFont PestanasConIcono::_fuente(bool seleccionada) const
{
    QFont f = font();
    f.setPixelSize(14);
    f.setBold(seleccionada);
    return f;
}

QRect PestanasConIcono::rectIcono(int i) const
{
    const QRect r = tabRect(i);
    const QFontMetrics fm(_fuente(i == currentIndex()));
    const bool conIcono = !tabIcon(i).isNull();
    // The icon, the gap and the label's advance, e.g. 18 + 8 + 60 = 86 px; in a tab 200 px wide
    // the group then starts at left + 57.
    const int ancho = (conIcono ? iconSize().width() + kSeparacion : 0) + fm.horizontalAdvance(tabText(i));
    const int x = r.left() + qMax(0, (r.width() - ancho) / 2);
    // The bottom 3 px belong to the underline, so the icon is centred in the height above it.
    const int y = r.top() + (r.height() - 3 - iconSize().height()) / 2;
    // Without an icon, a zero-width rect at the group's start, so that rectTexto places the label
    // there.
    return conIcono ? QRect(QPoint(x, y), iconSize()) : QRect(x, y, 0, iconSize().height());
}

QRect PestanasConIcono::rectTexto(int i) const
{
    const QRect r = tabRect(i);
    const QRect icono = rectIcono(i);
    // The label starts one gap after the icon's last pixel, or at the group's start when there is
    // no icon.
    const int x = icono.width() ? icono.right() + 1 + kSeparacion : icono.left();
    return QRect(x, r.top(), qMax(0, r.right() - x + 1), r.height() - 3);
}

void PestanasConIcono::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Tema::kBlanco);
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        const bool sel = i == currentIndex();
        if (sel)
            p.fillRect(QRect(r.left(), r.bottom() - 2, r.width(), 3), Tema::kPrimario);
        const QRect icono = rectIcono(i);
        if (icono.width())
            tabIcon(i).paint(&p, icono);
        p.setFont(_fuente(sel));
        p.setPen(sel ? Tema::kPrimario : Tema::kTextoSecundario);
        p.drawText(rectTexto(i), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, tabText(i));
        // With the keyboard's focus (the arrows change the tab), a ring
        // around the current tab, above its underline.
        if (sel && hasFocus()) {
            const int grosor = Tema::grosorAnilloFoco();
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Tema::colorAnilloFoco(), grosor));
            p.setBrush(Qt::NoBrush);
            // Inset 4 px on three sides and 7 px at the bottom, so the ring stays clear of the
            // 3-px underline.
            p.drawRoundedRect(QRectF(r.adjusted(4, 4, -4, -7)), 8, 8);
            p.restore();
        }
    }
}
