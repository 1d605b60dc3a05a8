#include "tema.h"
#include "archivo_cache.h"
#include "formato.h"
#include "fuente_texto.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QGraphicsEffect>
#include <QImage>
#include <QIconEngine>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtEndian>
#include <QVBoxLayout>

namespace {
QString g_familiaIconos;

} // namespace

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
const QString kRutaIconos = QStringLiteral(
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");

// Whether `d` is a whole PNG file of a square image: its signature, the
// header chunk first, chunks that fit, and the end chunk last.
bool pngCompleto(const QByteArray &d)
{
    if (!d.startsWith("\x89PNG\r\n\x1a\n"))
        return false;
    for (qsizetype i = 8; i + 12 <= d.size();) {
        const quint32 largo = qFromBigEndian<quint32>(d.constData() + i);
        const QByteArrayView tipo(d.constData() + i + 4, 4);
        if (largo > quint32(d.size() - i - 12))
            return false;
        if (i == 8
            && (tipo != "IHDR" || largo < 8 || qFromBigEndian<quint32>(d.constData() + i + 8) == 0
                || qFromBigEndian<quint32>(d.constData() + i + 8) != qFromBigEndian<quint32>(d.constData() + i + 12)))
            return false;
        i += 12 + qsizetype(largo);
        if (tipo == "IEND")
            return i == d.size();
    }
    return false;
}
} // namespace

QString Tema::archivoFlecha(const QString &carpeta)
{
    // Drawn at twice its size for sharp screens.
    const qreal escala = qApp->devicePixelRatio();
    const QString clave = ArchivoCache::clave(QStringLiteral("expand_more 40 ") + kTextoSecundario.name(QColor::HexArgb)
                                                  + QLatin1Char(' ') + QString::number(escala),
                                              {kRutaIconos});
    const QString nombre = QStringLiteral("flecha_desplegable-") + clave + QStringLiteral(".png");
    const QString ruta = carpeta + QLatin1Char('/') + nombre;
    QFile actual(ruta);
    if (actual.open(QIODevice::ReadOnly) && pngCompleto(actual.readAll()))
        return ruta;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!icono(QStringLiteral("expand_more"), kTextoSecundario, 40).pixmap(40, 40).save(&buffer, "PNG"))
        return QString();
    const QString anteriores = QStringLiteral("flecha_desplegable*.png");
    if (ArchivoCache::guardar(ruta, png, anteriores))
        return ruta;
    // A cache that cannot be written: a private folder for this run.
    static QTemporaryDir temporal;
    const QString otra = temporal.filePath(nombre);
    return temporal.isValid() && ArchivoCache::guardar(otra, png, anteriores) ? otra : QString();
}

QString Tema::familiaIconos()
{
    if (g_familiaIconos.isEmpty()) {
        const QString propia = QStringLiteral("Tulmera Iconos");
        g_familiaIconos = FuenteTexto::registrarIconos(kRutaIconos, propia, ArchivoCache::carpeta())
                              ? propia
                              : QStringLiteral("Material Icons");
    }
    return g_familiaIconos;
}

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
        pm = QPixmap(lado, lado);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        QFont f(Tema::familiaIconos());
        f.setPixelSize(lado);
        p.setFont(f);
        p.setPen(_color);
        p.drawText(pm.rect(), Qt::AlignCenter, _nombre);
        p.end();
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
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(css(color)));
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

QLabel *Tema::etiqueta(const QString &texto, const QString &estilo, QWidget *padre)
{
    return etiquetaEstilo(texto, estilo + QStringLiteral(" background: transparent; border: none;"), padre);
}

QLabel *Tema::etiquetaPlana(const QString &texto, QWidget *padre) { return textoPlano(new QLabel(texto, padre)); }

QLabel *Tema::etiquetaEstilo(const QString &texto, const QString &estilo, QWidget *padre)
{
    QLabel *l = etiquetaPlana(texto, padre);
    if (!estilo.isEmpty())
        l->setStyleSheet(estilo);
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

QString Tema::ayudaPlana(const QString &texto)
{
    return texto.isEmpty() ? QString() : Qt::convertFromPlainText(Formato::textoVisible(texto), Qt::WhiteSpaceNormal);
}

QLabel *Tema::iconoEnFondo(const QString &nombre, const QColor &fondo, const QColor &color, int lado, int px, int radio)
{
    QLabel *l = etiquetaIcono(nombre, px, color);
    l->setFixedSize(lado, lado);
    l->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: %3px;").arg(css(color), css(fondo)).arg(radio));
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
    l->setStyleSheet(QStringLiteral("color: %3; background: %1; border: none; border-radius: %2px;")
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
    t->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700; color: %1;").arg(css(kTexto)));
    destino->addWidget(t);
    QLabel *s = etiquetaPlana(subtitulo);
    s->setObjectName(QStringLiteral("subtituloTarjeta"));
    s->setAlignment(Qt::AlignCenter);
    s->setWordWrap(true);
    s->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(css(kTextoSecundario)));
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

// Qt's own blur, the one QGraphicsDropShadowEffect draws with (exported by
// Qt Widgets, declared in no public header): this form blurs `blurImage`
// in place, at its own size, every channel.
Q_DECL_IMPORT void qt_blurImage(QImage &blurImage, qreal radius, bool quality, int transposed = 0);

namespace {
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

    // Keeps the shadow in the cache folder as `nombre` (see
    // Tema::guardarSombra()).
    void guardarComo(const QString &nombre) { _guardada = nombre; }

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
            _sombra = _guardada.isEmpty() ? sombraDe(area, escala) : sombraGuardada(area, escala);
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
        qt_blurImage(imagen, radio / reduccion, false);
        p.begin(&imagen);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        const QRect todo(QPoint(), imagen.size() / escala);
        for (int y = 0; y < todo.height(); y += kBanda)
            p.fillRect(QRect(0, y, todo.width(), qMin(kBanda, todo.height() - y)), _color);
        return imagen;
    }

    // The shadow kept as `_guardada` when a start before made it for this
    // very look, size and shadow; made and kept otherwise. The widget's own
    // painting is what is blurred, so what makes it is in the key: its
    // class, style sheets and palette, as well as the sizes and the colour.
    QImage sombraGuardada(const QRect &area, qreal escala) const
    {
        const QPalette &paleta = _widget->palette();
        QString receta = QStringLiteral("sombra 1 %1 %2 %3x%4 %5 %6 %7 %8 %9")
                             .arg(QLatin1String(qVersion()), QLatin1String(_widget->metaObject()->className()))
                             .arg(area.width())
                             .arg(area.height())
                             .arg(escala)
                             .arg(_radio)
                             .arg(_desplazamiento.y())
                             .arg(_color.rgba())
                             .arg(_widget->isEnabled());
        for (QPalette::ColorRole rol : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::WindowText})
            receta += QLatin1Char(' ') + QString::number(paleta.color(rol).rgba());
        receta += QLatin1Char('\n') + _widget->styleSheet() + QLatin1Char('\n') + qApp->styleSheet();
        const QString ruta = ArchivoCache::carpeta() + QLatin1Char('/') + _guardada + QLatin1Char('-')
                             + ArchivoCache::clave(receta) + QStringLiteral(".argb");
        const QSize tamano = area.size() * escala / reduccionDe(escala);
        QFile f(ruta);
        if (f.open(QIODevice::ReadOnly) && f.size() == qint64(tamano.width()) * tamano.height() * 4) {
            QImage imagen(tamano, QImage::Format_ARGB32_Premultiplied);
            if (f.read(reinterpret_cast<char *>(imagen.bits()), imagen.sizeInBytes()) == imagen.sizeInBytes()) {
                imagen.setDevicePixelRatio(escala);
                return imagen;
            }
        }
        const QImage imagen = sombraDe(area, escala);
        ArchivoCache::guardar(ruta, QByteArray(reinterpret_cast<const char *>(imagen.constBits()), imagen.sizeInBytes()),
                              _guardada + QStringLiteral("-*.argb"));
        return imagen;
    }

    // How much smaller than the widget the shadow is made (see sombraDe()).
    int reduccionDe(qreal escala) const { return _radio * escala >= 4 ? 2 : 1; }

    static constexpr int kBanda = 64;
    QString _guardada;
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

void Tema::guardarSombra(QWidget *w, const QString &nombre)
{
    if (auto *sombra = dynamic_cast<SombraFija *>(w->graphicsEffect()))
        sombra->guardarComo(nombre);
}

QString Tema::estiloTarjeta(int radio)
{
    return QStringLiteral("background: %1; border: 1px solid %2; border-radius: %3px;")
        .arg(css(kBlanco), css(kBorde))
        .arg(radio);
}

QString Tema::estiloBotonPrimario(const QColor &color)
{
    return QStringLiteral("QPushButton { background: %1; color: %7; border: 2px solid %1; border-radius: 20px;"
                          " padding: 8px 24px; font-weight: 600; min-height: 20px; outline: none; }"
                          " QPushButton:hover { background: %2; border-color: %2; }"
                          " QPushButton:pressed { background: %3; border-color: %3; }"
                          " QPushButton:focus { border-color: %4; }"
                          " QPushButton:disabled { background: %5; border-color: transparent; color: %6; }")
        .arg(css(color), css(color.lighter(108)), css(color.darker(112)), css(color.darker(150)), cssAlfa(color, 140),
             css(kGris100))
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
    app.setStyle(QStringLiteral("Fusion"));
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
            " QCheckBox::indicator:checked, QRadioButton::indicator:checked { background: %1; }"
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
            " QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(css(kPrimario), css(kBorde), css(kPrimarioClaro), css(kContorno), css(kTextoSecundario), css(kTexto),
                 archivoFlecha(ArchivoCache::carpeta()), css(kGris500), css(kGris300), css(kGris200), css(kGris700),
                 css(kGris400), css(kBlanco)));
}
