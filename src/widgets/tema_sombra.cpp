#include "tema_sombra.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QtMath>

namespace {
// Blurs `imagen` (premultiplied ARGB) in place, every channel, as Qt's drop
// shadow does: a two-sided exponential blur, each row forth and back, then
// each column from the bottom up and back, in fixed point (the state of a
// channel in 8.10 bits, its weight in 0.12), the weight chosen so that a
// full pixel fades below 2 levels of 255 at `radio` pixels.
void difuminar(QImage &imagen, qreal radio)
{
    constexpr int kBitsPeso = 12, kBitsEstado = 10;
    const int peso = radio <= 1e-5 ? (1 << kBitsPeso) - 1 : qRound((1 << kBitsPeso) * (1 - qPow(2.0 / 255, 1 / radio)));
    const auto paso = [peso](quint32 &pixel, int *estado) {
        quint32 r = 0;
        for (int c = 0; c < 4; ++c) {
            const int valor = int((pixel >> (8 * c)) & 0xff) << kBitsEstado;
            estado[c] += peso * (valor - (estado[c] >> kBitsPeso));
            r |= quint32((estado[c] >> (kBitsEstado + kBitsPeso)) & 0xff) << (8 * c);
        }
        pixel = r;
    };
    const int ancho = imagen.width(), alto = imagen.height();
    const auto fila = [&imagen](int y) { return reinterpret_cast<quint32 *>(imagen.scanLine(y)); };
    for (int y = 0; y < alto; ++y) {
        quint32 *pixeles = fila(y);
        int estado[4] = {};
        for (int x = 0; x < ancho; ++x)
            paso(pixeles[x], estado);
        for (int x = ancho - 2; x >= 0; --x)
            paso(pixeles[x], estado);
    }
    // The columns side by side, row after row: one state per column.
    QList<int> estados(4 * qsizetype(ancho), 0);
    const auto pasoFila = [&](int y) {
        quint32 *pixeles = fila(y);
        for (int x = 0; x < ancho; ++x)
            paso(pixeles[x], estados.data() + 4 * x);
    };
    for (int y = alto - 1; y >= 0; --y)
        pasoFila(y);
    for (int y = 1; y < alto; ++y)
        pasoFila(y);
}

// A drop shadow as QGraphicsDropShadowEffect draws it, blurred once: the
// shadow image is kept and made again only when the widget's size, style
// or shadow changes, and the widget paints itself as it would with no
// effect. QGraphicsDropShadowEffect renders the widget into a pixmap and
// blurs it again at every repaint, a caret's blink included. The shadow
// follows what the widget paints itself (its background and border): what
// its children paint lies inside that.
class SombraFija : public QGraphicsEffect {
public:
    explicit SombraFija(QWidget *w) : QGraphicsEffect(w), _widget(w) { w->installEventFilter(this); }

    void ajustar(int difuminado, int desplazamientoY, const QColor &color)
    {
        _radio = difuminado;
        _desplazamiento = desplazamientoY;
        _color = color;
        _sombra = QImage();
        updateBoundingRect();
        update();
    }

    QRectF boundingRectFor(const QRectF &r) const override
    {
        return Tema::areaSombra(r.toAlignedRect(), _radio, _desplazamiento);
    }

    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        if (obj == _widget
            && (ev->type() == QEvent::StyleChange || ev->type() == QEvent::EnabledChange
                || ev->type() == QEvent::PaletteChange))
            _sombra = QImage();
        return QGraphicsEffect::eventFilter(obj, ev);
    }

protected:
    void draw(QPainter *p) override
    {
        const QRect area = Tema::areaSombra(_widget->rect(), _radio, _desplazamiento);
        const qreal escala = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        if (_sombra.isNull() || _tamano != _widget->size() || _escala != escala) {
            _sombra = Tema::imagenSombra(_widget, _radio, _desplazamiento, _color, escala);
            _tamano = _widget->size();
            _escala = escala;
        }
        Tema::pintarSombra(p, area, _sombra);
        drawSource(p);
    }

private:
    QWidget *_widget;
    int _radio = 1;
    int _desplazamiento = 0;
    QColor _color;
    QImage _sombra;
    QSize _tamano;
    qreal _escala = 1;
};

// The fill and the scaled drawing of a shadow go in bands of 64 rows,
// because the raster engine hands taller ones to a thread pool whose start
// costs far more than the work.
constexpr int kBanda = 64;

// How much smaller than the widget the shadow is made (see imagenSombra()).
int reduccionDe(int radio, qreal escala) { return radio * escala >= 4 ? 2 : 1; }
} // namespace

void Tema::sombrear(QWidget *w, int difuminado, int desplazamientoY, const QColor &color)
{
    auto *sombra = dynamic_cast<SombraFija *>(w->graphicsEffect());
    if (!sombra) {
        sombra = new SombraFija(w);
        w->setGraphicsEffect(sombra);
    }
    sombra->ajustar(difuminado, desplazamientoY, color);
}

QRect Tema::areaSombra(const QRect &r, int difuminado, int desplazamientoY)
{
    return r.united(r.translated(0, desplazamientoY).adjusted(-difuminado, -difuminado, difuminado, difuminado));
}

// The steps of Qt's drop shadow filter: the widget's alpha moved by the
// offset, blurred, filled with the colour. From a radius of 4 on, Qt blurs a
// copy at half size and draws the result back scaled up; here the widget is
// drawn straight at that half size, the shadow is kept so, coloured there,
// and scaled up only where it is painted (pintarSombra()).
QImage Tema::imagenSombra(QWidget *w, int difuminado, int desplazamientoY, const QColor &color, qreal escala)
{
    return imagenSombra(
        w->size(), [w](QPainter *p) { w->render(p, QPoint(), QRegion(), QWidget::RenderFlags()); }, difuminado,
        desplazamientoY, color, escala);
}

QImage Tema::imagenSombra(const QSize &tamano, const std::function<void(QPainter *)> &pintar, int difuminado,
                          int desplazamientoY, const QColor &color, qreal escala)
{
    const QRect area = areaSombra(QRect(QPoint(), tamano), difuminado, desplazamientoY);
    const qreal radio = difuminado * escala;
    const int reduccion = reduccionDe(difuminado, escala);
    QImage imagen(area.size() * escala / reduccion, QImage::Format_ARGB32_Premultiplied);
    imagen.setDevicePixelRatio(escala);
    imagen.fill(0);
    QPainter p(&imagen);
    p.scale(1.0 / reduccion, 1.0 / reduccion);
    p.translate(QPoint(0, desplazamientoY) - area.topLeft());
    pintar(&p);
    p.end();
    difuminar(imagen, radio / reduccion);
    p.begin(&imagen);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    const QRect todo(QPoint(), imagen.size() / escala);
    for (int y = 0; y < todo.height(); y += kBanda)
        p.fillRect(QRect(0, y, todo.width(), qMin(kBanda, todo.height() - y)), color);
    return imagen;
}

void Tema::pintarSombra(QPainter *p, const QRect &area, const QImage &sombra)
{
    if (sombra.size() == area.size() * sombra.devicePixelRatio()) {
        p->drawImage(area.topLeft(), sombra);
        return;
    }
    // Kept at half size, as Qt blurs it, and drawn back scaled up in bands.
    p->save();
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRegion recorte = p->hasClipping() ? p->clipRegion() : QRegion(area);
    for (int y = area.top(); y <= area.bottom(); y += kBanda) {
        p->setClipRegion(recorte.intersected(QRect(area.left(), y, area.width(), kBanda)));
        p->drawImage(area, sombra);
    }
    p->restore();
}
