#include "tema.h"
#include "formato.h"
#include "fuente_texto.h"
#include "pintura_icono.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsEffect>
#include <QImage>
#include <QIconEngine>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QtMath>
#include <QStyle>
#include <QStyleOption>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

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

QColor Tema::mezcla(const QColor &desde, const QColor &hacia, double t)
{
    return QColor::fromRgbF(float(desde.redF() + (hacia.redF() - desde.redF()) * t),
                            float(desde.greenF() + (hacia.greenF() - desde.greenF()) * t),
                            float(desde.blueF() + (hacia.blueF() - desde.blueF()) * t));
}

QColor Tema::rellenoAlPasar(const QColor &relleno, int factor) { return relleno.darker(factor); }
QColor Tema::textoSobreTinte(const QColor &color, int factor) { return color.darker(factor); }
QColor Tema::bordeDeTinte(const QColor &color, int factor) { return color.lighter(factor); }

namespace {
// Fusion, with Material's check boxes painted from the theme's colours: an
// outline that reads against any surface when empty, a white tick on the
// primary fill when ticked. A style sheet that fills the indicator would
// drop the tick, so the style paints the whole box.
class EstiloTulmera : public QProxyStyle {
public:
    EstiloTulmera() : QProxyStyle(QStringLiteral("Fusion")) {}

    void drawPrimitive(PrimitiveElement pe, const QStyleOption *o, QPainter *p, const QWidget *w) const override
    {
        if (pe == PE_IndicatorCheckBox)
            pintarCasilla(p, o);
        else
            QProxyStyle::drawPrimitive(pe, o, p, w);
    }

private:
    static void pintarCasilla(QPainter *p, const QStyleOption *o)
    {
        const bool activa = o->state & State_Enabled;
        const bool marcada = o->state & (State_On | State_NoChange);
        const QColor color = !activa                                 ? Tema::kGris400
                             : marcada || o->state & State_MouseOver ? Tema::kPrimario
                                                                     : Tema::kBordeCasilla;
        const int lado = qMin(o->rect.width(), o->rect.height());
        const QRectF caja = QRectF(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(lado, lado), o->rect));
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const qreal grosor = 2.0;
        p->setPen(QPen(color, grosor));
        p->setBrush(marcada ? color : Tema::kBlanco);
        p->drawRoundedRect(caja.adjusted(grosor / 2, grosor / 2, -grosor / 2, -grosor / 2), 2, 2);
        if (marcada) {
            p->setPen(QPen(Tema::kBlanco, lado / 7.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p->setBrush(Qt::NoBrush);
            const auto punto = [&caja](qreal x, qreal y) {
                return QPointF(caja.left() + x * caja.width(), caja.top() + y * caja.height());
            };
            if (o->state & State_NoChange) {
                p->drawLine(punto(0.28, 0.5), punto(0.72, 0.5));
            } else {
                const QPointF tick[] = {punto(0.24, 0.52), punto(0.42, 0.70), punto(0.77, 0.32)};
                p->drawPolyline(tick, 3);
            }
        }
        p->restore();
    }
};

} // namespace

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

QLabel *Tema::etiquetaIcono(const QString &nombre, int px, const QColor &color, QWidget *padre)
{
    auto *l = new QLabel(nombre, padre);
    QFont f(familiaIconos());
    f.setPixelSize(px);
    l->setFont(f);
    estiloPropio(l, QStringLiteral("color: %1; background: transparent; border: none;").arg(css(color)));
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(px + 4, px + 4);
    return l;
}

QFrame *Tema::bandaDegradada(const QString &nombre, const QColor &desde, const QColor &hasta)
{
    auto *banda = new QFrame();
    banda->setObjectName(nombre);
    banda->setStyleSheet(QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                        " stop:0 %2, stop:1 %3); }")
                             .arg(nombre, css(desde), css(hasta)));
    return banda;
}

void Tema::estiloPropio(QWidget *w, const QString &declaraciones)
{
    if (declaraciones.isEmpty() || declaraciones.contains(QLatin1Char('{'))) {
        w->setStyleSheet(declaraciones);
        return;
    }
    // A bare list of declarations would be read as "* { ... }": every child
    // and the tooltip too. A class in a namespace is written "Espacio--Clase".
    const QString clase = QString::fromLatin1(w->metaObject()->className()).replace(QLatin1Char(':'), QLatin1Char('-'));
    w->setStyleSheet(QLatin1Char('.') + clase + QStringLiteral(" { ") + declaraciones + QStringLiteral(" }"));
}

QLabel *Tema::etiqueta(const QString &texto, const QString &estilo, QWidget *padre)
{
    return etiquetaEstilo(texto, estilo + QStringLiteral(" background: transparent; border: none;"), padre);
}

QLabel *Tema::etiquetaPlana(const QString &texto, QWidget *padre) { return textoPlano(new QLabel(texto, padre)); }

QLabel *Tema::etiquetaEstilo(const QString &texto, const QString &estilo, QWidget *padre)
{
    QLabel *l = etiquetaPlana(texto, padre);
    if (!estilo.isEmpty())
        estiloPropio(l, estilo);
    return l;
}

QLabel *Tema::parrafo(const QString &texto, const QString &estilo, QWidget *padre)
{
    QLabel *l = etiquetaEstilo(texto, estilo, padre);
    l->setWordWrap(true);
    return l;
}

QLabel *Tema::etiquetaCampo(const QString &texto)
{
    return etiquetaEstilo(texto, QStringLiteral("color: %1; font-size: 13px;").arg(css(kTextoSecundario)));
}

QLabel *Tema::etiquetaNombrada(const QString &texto, const char *nombre, QWidget *padre)
{
    QLabel *l = etiquetaPlana(texto, padre);
    l->setObjectName(QLatin1String(nombre));
    return l;
}

QLabel *Tema::etiquetaFuente(const QString &texto, int px, const QColor &color, bool negrita)
{
    QLabel *l = etiquetaPlana(texto);
    estilizarEtiqueta(l, px, color, negrita);
    return l;
}

void Tema::estilizarEtiqueta(QLabel *etiqueta, int px, const QColor &color, bool negrita)
{
    QFont f = etiqueta->font();
    f.setPixelSize(px);
    f.setBold(negrita);
    etiqueta->setFont(f);
    QPalette p = etiqueta->palette();
    p.setColor(QPalette::WindowText, color);
    etiqueta->setPalette(p);
}

QLabel *Tema::textoPlano(QLabel *l)
{
    l->setTextFormat(Qt::PlainText);
    if (const QString visible = Formato::textoVisible(l->text()); visible.size() != l->text().size())
        l->setText(visible);
    return l;
}

namespace {
// A word longer than this many characters may break between any two of its
// letters (a zero-width space between them), so that a tooltip's lines wrap
// within the screen also when a name is one long word.
constexpr int kPalabraLarga = 30;

QString partirPalabrasLargas(const QString &texto)
{
    QString r;
    r.reserve(texto.size() * 2);
    QStringList palabra; // the letters of the word being read
    const auto cerrar = [&] {
        r += palabra.join(palabra.size() > kPalabraLarga ? QString(QChar(0x200B)) : QString());
        palabra.clear();
    };
    QTextBoundaryFinder letras(QTextBoundaryFinder::Grapheme, texto);
    int inicio = 0;
    for (int fin = letras.toNextBoundary(); fin > 0; fin = letras.toNextBoundary()) {
        const QString letra = texto.mid(inicio, fin - inicio);
        inicio = fin;
        if (letra.size() == 1 && letra.front().isSpace()) {
            cerrar();
            r += letra;
        } else {
            palabra << letra;
        }
    }
    cerrar();
    return r;
}
} // namespace

QString Tema::ayudaPlana(const QString &texto)
{
    if (texto.isEmpty())
        return QString();
    // Rich text (a paragraph of the escaped text) wraps in a tooltip; plain
    // text would stay one line as wide as it is long.
    QString visible = Formato::textoVisible(texto);
    static const QRegularExpression larga(QStringLiteral("\\S{%1,}").arg(kPalabraLarga + 1));
    if (visible.contains(larga))
        visible = partirPalabrasLargas(visible);
    return Qt::convertFromPlainText(visible, Qt::WhiteSpaceNormal);
}

QLabel *Tema::iconoEnFondo(const QString &nombre, const QColor &fondo, const QColor &color, int lado, int px, int radio)
{
    QLabel *l = etiquetaIcono(nombre, px, color);
    l->setFixedSize(lado, lado);
    estiloPropio(
        l, QStringLiteral("color: %1; background: %2; border-radius: %3px;").arg(css(color), css(fondo)).arg(radio));
    return l;
}

QLabel *Tema::iconoCircular(const QString &nombre, const QColor &fondo, int diametro, QWidget *padre)
{
    auto *l = new QLabel(nombre, padre);
    QFont f(familiaIconos());
    f.setPixelSize(diametro * 11 / 20);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(diametro, diametro);
    estiloPropio(l, QStringLiteral("color: %3; background: %1; border: none; border-radius: %2px;")
                        .arg(css(fondo))
                        .arg(diametro / 2)
                        .arg(Tema::css(Tema::kBlanco)));
    return l;
}

QFrame *Tema::tarjetaCentrada(QVBoxLayout *destino, int anchoMaximo, const QColor &fondo)
{
    auto *area = new QScrollArea();
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    auto *lienzo = new QWidget();
    lienzo->setObjectName(QStringLiteral("lienzoTarjeta"));
    // Filled from its palette, not a style sheet: so it counts as opaque, and
    // the scroll area's viewport under it is not painted first.
    lienzo->setAutoFillBackground(true);
    QPalette paleta = lienzo->palette();
    paleta.setColor(QPalette::Window, fondo);
    lienzo->setPalette(paleta);
    lienzo->setBackgroundRole(QPalette::Window);
    auto *columna = new QVBoxLayout(lienzo);
    columna->setContentsMargins(24, 32, 24, 32);
    auto *fila = new QHBoxLayout();
    auto *tarjeta = new QFrame();
    tarjeta->setObjectName(QStringLiteral("tarjetaFormulario"));
    tarjeta->setStyleSheet(
        QStringLiteral("#tarjetaFormulario { background: %1; border-radius: 20px; }").arg(Tema::css(Tema::kBlanco)));
    tarjeta->setMaximumWidth(anchoMaximo);
    // Its height follows its width (a heading that wraps takes its lines);
    // the stretches around it keep it from growing further.
    tarjeta->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sombrear(tarjeta, 28, 4, translucido(kAzul900, 45));
    auto *l = new QVBoxLayout(tarjeta);
    l->setContentsMargins(32, 32, 32, 28);
    l->setSpacing(14);
    fila->addStretch(1);
    fila->addWidget(tarjeta, 100);
    fila->addStretch(1);
    columna->addStretch(1);
    columna->addLayout(fila);
    columna->addStretch(1);
    area->setWidget(lienzo);
    destino->addWidget(area);
    return tarjeta;
}

void Tema::encabezadoTarjeta(QVBoxLayout *destino, const QString &icono, const QColor &colorIcono,
                             const QString &titulo, const QString &subtitulo)
{
    destino->addWidget(iconoCircular(icono, colorIcono), 0, Qt::AlignHCenter);
    destino->addSpacing(4);
    QLabel *t = etiquetaPlana(titulo);
    t->setObjectName(QStringLiteral("tituloTarjeta"));
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    estiloPropio(t, QStringLiteral("font-size: 22px; font-weight: 700; color: %1;").arg(css(kTexto)));
    destino->addWidget(t);
    QLabel *s = etiquetaPlana(subtitulo);
    s->setObjectName(QStringLiteral("subtituloTarjeta"));
    s->setAlignment(Qt::AlignCenter);
    s->setWordWrap(true);
    estiloPropio(s, QStringLiteral("font-size: 14px; color: %1;").arg(css(kTextoSecundario)));
    destino->addWidget(s);
    destino->addSpacing(12);
}

void Tema::estilizarBotonGrande(QPushButton *boton, const QColor &color)
{
    boton->setCursor(Qt::PointingHandCursor);
    boton->setAutoDefault(false);
    boton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // 30 of text + 2 x 8 of padding + 2 x 2 of border = 50 high.
    boton->setStyleSheet(estiloBotonPrimario(color)
                         + QStringLiteral(" QPushButton { font-size: 15px; border-radius: 24px;"
                                          " min-height: 30px; max-height: 30px; }"));
    boton->ensurePolished();
    boton->setFixedHeight(50);
}

void Tema::estilizarEnlace(QPushButton *boton, const QColor &color)
{
    boton->setCursor(Qt::PointingHandCursor);
    boton->setFocusPolicy(Qt::StrongFocus);
    boton->setAutoDefault(false);
    boton->setStyleSheet(estiloBotonTexto(color) + QStringLiteral(" QPushButton { font-size: 14px; }"));
}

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
        _desplazamiento = QPoint(0, desplazamientoY);
        _color = color;
        _sombra = QImage();
        updateBoundingRect();
        update();
    }

    QRectF boundingRectFor(const QRectF &r) const override
    {
        return r.united(r.translated(_desplazamiento).adjusted(-_radio, -_radio, _radio, _radio));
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
        const QRect area = boundingRectFor(QRectF(_widget->rect())).toAlignedRect();
        const qreal escala = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        if (_sombra.isNull() || _tamano != _widget->size() || _escala != escala) {
            _sombra = sombraDe(area, escala);
            _tamano = _widget->size();
            _escala = escala;
        }
        if (_sombra.size() == area.size() * escala) {
            p->drawImage(area.topLeft(), _sombra);
        } else {
            // Kept at half size, as Qt blurs it, and drawn back scaled up in
            // bands (see sombraDe()).
            p->save();
            p->setRenderHint(QPainter::SmoothPixmapTransform);
            const QRegion recorte = p->hasClipping() ? p->clipRegion() : QRegion(area);
            for (int y = area.top(); y <= area.bottom(); y += kBanda) {
                p->setClipRegion(recorte.intersected(QRect(area.left(), y, area.width(), kBanda)));
                p->drawImage(area, _sombra);
            }
            p->restore();
        }
        drawSource(p);
    }

private:
    // The steps of Qt's drop shadow filter: the widget's alpha moved by the
    // offset, blurred, filled with the colour. From a radius of 4 on, Qt
    // blurs a copy at half size and draws the result back scaled up; here
    // the widget is drawn straight at that half size, the shadow is kept
    // so, coloured there, and scaled up only where it is painted. The fill
    // and the scaled drawing go in bands of 64 rows, because the raster
    // engine hands taller ones to a thread pool whose start costs far more
    // than the work.
    QImage sombraDe(const QRect &area, qreal escala) const
    {
        const qreal radio = _radio * escala;
        const int reduccion = reduccionDe(escala);
        QImage imagen(area.size() * escala / reduccion, QImage::Format_ARGB32_Premultiplied);
        imagen.setDevicePixelRatio(escala);
        imagen.fill(0);
        QPainter p(&imagen);
        p.scale(1.0 / reduccion, 1.0 / reduccion);
        _widget->render(&p, _desplazamiento - area.topLeft(), QRegion(), QWidget::RenderFlags());
        p.end();
        difuminar(imagen, radio / reduccion);
        p.begin(&imagen);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        const QRect todo(QPoint(), imagen.size() / escala);
        for (int y = 0; y < todo.height(); y += kBanda)
            p.fillRect(QRect(0, y, todo.width(), qMin(kBanda, todo.height() - y)), _color);
        return imagen;
    }

    // How much smaller than the widget the shadow is made (see sombraDe()).
    int reduccionDe(qreal escala) const { return _radio * escala >= 4 ? 2 : 1; }

    static constexpr int kBanda = 64;
    QWidget *_widget;
    qreal _radio = 1;
    QPoint _desplazamiento;
    QColor _color;
    QImage _sombra;
    QSize _tamano;
    qreal _escala = 1;
};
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

QString Tema::estiloTarjeta(int radio)
{
    return QStringLiteral("background: %1; border: 1px solid %2; border-radius: %3px;")
        .arg(css(kBlanco), css(kBorde))
        .arg(radio);
}

namespace {
bool esRelleno(const QColor &c) { return c.isValid() && c.alpha() > 0; }
} // namespace

QColor Tema::colorAnilloFoco(const QColor &relleno) { return esRelleno(relleno) ? relleno.darker(150) : kPrimario; }

int Tema::grosorAnilloFoco(const QColor &relleno) { return esRelleno(relleno) ? 3 : 2; }

QString Tema::estiloAnilloFoco(const QString &selector, const QColor &relleno)
{
    return QStringLiteral(" %1:focus { border: %2px solid %3; }")
        .arg(selector)
        .arg(grosorAnilloFoco(relleno))
        .arg(css(colorAnilloFoco(relleno)));
}

QString Tema::estiloBotonPrimario(const QColor &color)
{
    return QStringLiteral("QPushButton { background: %1; color: %7; border: 2px solid %1; border-radius: 20px;"
                          " padding: 8px 24px; font-weight: 600; min-height: 20px; outline: none; }"
                          " QPushButton:hover { background: %2; border-color: %2; }"
                          " QPushButton:pressed { background: %3; border-color: %3; }"
                          " QPushButton:focus { border-color: %4; }"
                          " QPushButton:disabled { background: %5; border-color: transparent; color: %6; }")
        .arg(css(color), css(color.lighter(108)), css(color.darker(112)), css(colorAnilloFoco(color)),
             cssAlfa(color, 140), css(kGris100))
        .arg(Tema::css(Tema::kBlanco));
}

QString Tema::estiloBotonContorno(const QColor &color)
{
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                          " border-radius: 20px; padding: 9px 24px; font-weight: 600; min-height: 20px; outline: none; }"
                          " QPushButton:hover { background: %3; }"
                          " QPushButton:focus { border-color: %1; }"
                          " QPushButton:pressed { background: %4; }"
                          " QPushButton:disabled { color: %5; border-color: %6; }")
        .arg(css(color), css(kContorno), cssAlfa(color, 20), cssAlfa(color, 40), css(kGris500), css(kGris300));
}

QString Tema::estiloBotonTexto(const QColor &color)
{
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: none; border-radius: 14px;"
                          " padding: 7px 14px; font-weight: 600; outline: none; }"
                          " QPushButton:hover, QPushButton:focus { background: %2; }"
                          " QPushButton:pressed { background: %3; }"
                          " QPushButton:disabled { color: %4; }")
        .arg(css(color), cssAlfa(color, 22), cssAlfa(color, 40), css(kGris500));
}

void Tema::aplicar(QApplication &app)
{
    familiaIconos();
    app.setStyle(new EstiloTulmera());
    QPalette pal = app.palette();
    pal.setColor(QPalette::Window, kFondo);
    pal.setColor(QPalette::Base, kBlanco);
    pal.setColor(QPalette::AlternateBase, kPrimarioClaro);
    pal.setColor(QPalette::Text, kTexto);
    pal.setColor(QPalette::WindowText, kTexto);
    pal.setColor(QPalette::Button, kBlanco);
    pal.setColor(QPalette::ButtonText, kTexto);
    pal.setColor(QPalette::Highlight, kPrimario);
    pal.setColor(QPalette::HighlightedText, Tema::kBlanco);
    pal.setColor(QPalette::PlaceholderText, kTextoMarcador);
    pal.setColor(QPalette::ToolTipBase, kGris700);
    pal.setColor(QPalette::ToolTipText, Tema::kBlanco);
    pal.setColor(QPalette::Link, kPrimario);
    app.setPalette(pal);
    QFont f = app.font();
    // Emoji such as "⚠️" in colour, like "✅", wherever text is drawn.
    f.setFamilies(FuenteTexto::familias());
    f.setPointSize(10);
    app.setFont(f);
    app.setStyleSheet(
        QStringLiteral(
            "QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit {"
            " background: %13; border: 1px solid %4; border-radius: 8px; padding: 6px 10px; min-height: 22px;"
            " selection-background-color: %1; }"
            " QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QSpinBox:focus,"
            " QDoubleSpinBox:focus, QDateEdit:focus, QTimeEdit:focus { border: 2px solid %1; padding: 5px 9px; }"
            " QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QComboBox:disabled, QSpinBox:disabled,"
            " QDoubleSpinBox:disabled, QDateEdit:disabled, QTimeEdit:disabled {"
            " color: %8; border-color: %9; background: %10; }"
            // Drop-downs: the arrow inside the rounded outline with no box of
            // its own, and an open list that shows up to ten items.
            " QComboBox { combobox-popup: 0; padding-right: 28px; }"
            " QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 26px;"
            " border: none; background: transparent; }"
            " QComboBox::down-arrow { image: url(\"%7\"); width: 20px; height: 20px; }"
            " QComboBox QAbstractItemView { border: 1px solid %2; border-radius: 0; padding: 4px 0;"
            " background: %13; outline: none; selection-background-color: %3; selection-color: %6; }"
            " QComboBox QAbstractItemView::item { min-height: 30px; padding: 0 10px; }"
            " QPushButton { border-radius: 18px; padding: 7px 18px; min-height: 20px; border: 1px solid %4;"
            " background: %13; color: %1; font-weight: 600; outline: none; }"
            " QPushButton:hover { background: %3; }"
            " QPushButton:focus { border-color: %1; }"
            " QPushButton:disabled { color: %8; border-color: %9; }"
            " QTabBar::tab { padding: 10px 18px; border: none; border-bottom: 2px solid transparent;"
            " color: %5; background: transparent; }"
            " QTabBar::tab:selected { color: %1; border-bottom: 3px solid %1; }"
            " QTabBar::tab:hover { background: %3; }"
            " QHeaderView::section { background: %3; color: %6; border: none; border-bottom: 1px solid %2;"
            " padding: 6px 8px; font-weight: 600; }"
            " QTableView, QTableWidget, QListView, QTreeView { background: %13; border: 1px solid %2;"
            " border-radius: 8px; gridline-color: %2; selection-background-color: %3; selection-color: %6; }"
            " QToolTip { color: %13; background: %11; border: none; padding: 4px 8px; }"
            " QMenu { background: %13; border: 1px solid %2; padding: 4px; }"
            " QMenu::item { padding: 8px 24px; border-radius: 4px; }"
            " QMenu::item:selected { background: %3; color: %6; }"
            " QScrollBar:vertical { width: 10px; background: transparent; }"
            " QScrollBar::handle:vertical { background: %12; border-radius: 5px; min-height: 24px; }"
            " QScrollBar:horizontal { height: 10px; background: transparent; }"
            " QScrollBar::handle:horizontal { background: %12; border-radius: 5px; min-width: 24px; }"
            " QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
            " QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"
            // The square between two scroll bars: nothing in it.
            " QAbstractScrollArea::corner { background: transparent; border: none; }")
            .arg(css(kPrimario), css(kBorde), css(kPrimarioClaro), css(kContorno), css(kTextoSecundario), css(kTexto),
                 QStringLiteral(":/imagenes/flecha_desplegable.png"), css(kGris500), css(kGris300), css(kGris200),
                 css(kGris700), css(kGris400), css(kBlanco)));
}
