/*
 * Renders a glyph of an icon font into a transparent premultiplied square whose side is also the
 * font's pixel size, with the name drawn centred.
 */
#include "pintura_icono.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

QImage PinturaIcono::pintar(const QString &familia, const QString &nombre, const QColor &color, int lado)
{
    QImage imagen(lado, lado, QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    QFont f(familia);
    f.setPixelSize(lado);
    p.setFont(f);
    p.setPen(color);
    p.drawText(imagen.rect(), Qt::AlignCenter, nombre);
    return imagen;
}
