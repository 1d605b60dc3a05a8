#include "tema_iconos.h"
#include "fuente_texto.h"
#include "pintura_icono.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

QString Tema::familiaIconos() { return FuenteTexto::familiaIconos(); }

namespace {

// An icon of the icon font, painted the first time it is drawn at each size
// and kept in the pixmap cache: no glyph is rendered for icons that are
// never shown, and none twice.
class MotorIcono : public QIconEngine {
public:
    MotorIcono(const QString &nombre, const QColor &color, int px) : _nombre(nombre), _color(color), _px(px) {}

    QIconEngine *clone() const override { return new MotorIcono(*this); }

    // Never larger than the size it was made for, as a pixmap icon would be.
    QSize actualSize(const QSize &tamano, QIcon::Mode, QIcon::State) override
    {
        return QSize(qMin(tamano.width(), _px), qMin(tamano.height(), _px));
    }

    // `tamano` is in device pixels.
    QPixmap pixmap(const QSize &tamano, QIcon::Mode modo, QIcon::State) override
    {
        const int lado = qMin(tamano.width(), tamano.height());
        if (lado <= 0)
            return QPixmap();
        const QString clave = QStringLiteral("tema-icono:") + _nombre + QLatin1Char(':') + _color.name(QColor::HexArgb)
                              + QLatin1Char(':') + QString::number(lado) + QLatin1Char(':') + QString::number(int(modo));
        QPixmap pm;
        if (QPixmapCache::find(clave, &pm))
            return pm;
        pm = QPixmap::fromImage(PinturaIcono::pintar(Tema::familiaIconos(), _nombre, _color, lado));
        if (modo != QIcon::Normal && modo != QIcon::Active) {
            QStyleOption opcion;
            opcion.palette = QApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(modo, pm, &opcion);
        }
        QPixmapCache::insert(clave, pm);
        return pm;
    }

    void paint(QPainter *p, const QRect &rect, QIcon::Mode modo, QIcon::State estado) override
    {
        const qreal escala = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * escala, modo, estado);
        pm.setDevicePixelRatio(escala);
        p->drawPixmap(rect, pm);
    }

    QString key() const override { return QStringLiteral("tema-icono"); }

private:
    QString _nombre;
    QColor _color;
    int _px;
};

} // namespace

QIcon Tema::icono(const QString &nombre, const QColor &color, int px)
{
    return QIcon(new MotorIcono(nombre, color, px));
}
