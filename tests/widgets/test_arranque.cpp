// What start-up draws with: the soft shadow of cards and buttons, blurred
// once and drawn as Qt's drop shadow draws it (within a few levels); the
// fonts and the drop-down arrow compiled into the resources, which draw
// as the system's fonts they were made from.

#include "comun/gui.h"
#include "widgets/fuente_texto.h"
#include "widgets/pintura_icono.h"
#include "widgets/tema.h"

#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QRawFont>
#include <QResource>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include "comun/principal.h"

using namespace Prueba;

namespace {
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu");
// How far a shadow's pixel may be from Qt's, in levels of 255.
constexpr int kCasiIgual = 4;

// The regions a widget is asked to paint.
class Pinturas : public QObject {
public:
    explicit Pinturas(QWidget *w) { w->installEventFilter(this); }
    QList<QRect> rects;

protected:
    bool eventFilter(QObject *, QEvent *ev) override
    {
        if (ev->type() == QEvent::Paint)
            rects << static_cast<QPaintEvent *>(ev)->rect();
        return false;
    }
};

// A page of the light primary colour holding a rounded white card of
// `tamano` with a label in it.
struct Pagina {
    QWidget pagina;
    QFrame *tarjeta;
    QLabel *texto;

    Pagina(int radio, QSize tamano) : tarjeta(new QFrame(&pagina)), texto(new QLabel(QStringLiteral("Hola"), tarjeta))
    {
        pagina.resize(tamano + QSize(120, 120));
        pagina.setAutoFillBackground(true);
        QPalette p = pagina.palette();
        p.setColor(QPalette::Window, Tema::kPrimarioClaro);
        pagina.setPalette(p);
        tarjeta->setObjectName(QStringLiteral("tarjeta"));
        tarjeta->setStyleSheet(QStringLiteral("#tarjeta { background: white; border-radius: %1px; }").arg(radio));
        tarjeta->setGeometry(QRect(QPoint(60, 50), tamano));
        texto->move(tamano.width() / 2 - 20, tamano.height() / 2 - 10);
    }
    QImage imagen() { return pagina.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// The largest difference of one colour channel between two images of one
// size, the whole range when the sizes differ.
int diferenciaMaxima(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 255;
    int r = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            r = std::max({r, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return r;
}

// `texto` drawn in black on white in the font `fuente`.
QImage dibujo(const QFont &fuente, const QString &texto)
{
    QImage imagen(QSize(420, 48), QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    p.setFont(fuente);
    p.setPen(Qt::black);
    p.drawText(imagen.rect(), Qt::AlignCenter, texto);
    return imagen;
}

QFont fuenteDe(const QString &familia, int px, bool negrita = false, bool cursiva = false)
{
    QFont f(familia);
    f.setPixelSize(px);
    f.setBold(negrita);
    f.setItalic(cursiva);
    return f;
}

// The text of the name table of the font of the resource `ruta`, records
// as they are (UTF-16 for Windows, bytes for the Mac): whether it holds
// `texto` in either.
bool nombraA(const QString &ruta, const QString &texto)
{
    QResource recurso(ruta);
    const QRawFont fuente(recurso.uncompressedData(), 12);
    const QByteArray tabla = fuente.fontTable("name");
    QByteArray utf16;
    for (QChar c : texto)
        utf16 += QByteArray{char(c.unicode() >> 8), char(c.unicode() & 0xff)};
    return tabla.contains(utf16) || tabla.contains(texto.toLatin1());
}
} // namespace

class TestArranque : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configurarInterfaz(); }

    // The shadow is the one Qt's drop shadow draws, at the first size and
    // after a resize: Qt blurs at half size a copy of the widget made from
    // the whole one, this shadow draws the widget at half size, so a pixel
    // may differ by a few levels.
    void sombraComoLaDeQt_data()
    {
        QTest::addColumn<int>("difuminado");
        QTest::addColumn<int>("desplazamiento");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("radio");
        QTest::newRow("tarjeta de formulario") << 28 << 4 << QColor(0x0D, 0x47, 0xA1, 45) << 20;
        QTest::newRow("botón") << 12 << 4 << QColor(0, 0, 0, 90) << 16;
        QTest::newRow("tarjeta poco elevada") << 6 << 1 << QColor(0, 0, 0, 30) << 12;
        QTest::newRow("difuminado corto") << 3 << 1 << QColor(0, 0, 0, 80) << 8;
    }
    void sombraComoLaDeQt()
    {
        QFETCH(int, difuminado);
        QFETCH(int, desplazamiento);
        QFETCH(QColor, color);
        QFETCH(int, radio);
        Pagina qt(radio, QSize(300, 220));
        auto *efecto = new QGraphicsDropShadowEffect();
        efecto->setBlurRadius(difuminado);
        efecto->setOffset(0, desplazamiento);
        efecto->setColor(color);
        qt.tarjeta->setGraphicsEffect(efecto);
        Pagina nuestra(radio, QSize(300, 220));
        Tema::sombrear(nuestra.tarjeta, difuminado, desplazamiento, color);
        Pagina sinSombra(radio, QSize(300, 220));
        const QImage esperada = qt.imagen();
        QVERIFY(diferenciaMaxima(esperada, sinSombra.imagen()) > 4 * kCasiIgual);
        QVERIFY(diferenciaMaxima(nuestra.imagen(), esperada) <= kCasiIgual);

        for (Pagina *p : {&qt, &nuestra})
            p->tarjeta->resize(340, 180);
        QVERIFY(diferenciaMaxima(nuestra.imagen(), qt.imagen()) <= kCasiIgual);
    }

    // Once the card is shown, a repaint inside it paints only around what
    // changed: the card is not rendered whole again to blur its shadow.
    // A new size makes the shadow again, from the whole card.
    void sombraHechaUnaVez()
    {
        Pagina p(20, QSize(360, 300));
        Tema::sombrear(p.tarjeta, 28, 4, QColor(0x0D, 0x47, 0xA1, 45));
        Pinturas tarjeta(p.tarjeta), texto(p.texto);
        p.pagina.show();
        ESPERAR_VERIFY(!texto.rects.isEmpty());
        const QRect entera = p.tarjeta->rect();
        QVERIFY(tarjeta.rects.contains(entera));

        tarjeta.rects.clear();
        texto.rects.clear();
        p.texto->update();
        ESPERAR_VERIFY(!texto.rects.isEmpty());
        QVERIFY(!tarjeta.rects.isEmpty());
        for (const QRect &r : std::as_const(tarjeta.rects))
            QVERIFY2(!r.contains(entera), "the whole card was painted again");

        tarjeta.rects.clear();
        p.tarjeta->resize(380, 300);
        ESPERAR_VERIFY(tarjeta.rects.contains(p.tarjeta->rect()));
    }

    // Setting a shadow again changes the one the widget has (a card that is
    // selected gets a deeper one) rather than adding another.
    void sombraCambiada()
    {
        Pagina antes(12, QSize(200, 120)), despues(12, QSize(200, 120));
        Tema::sombrear(antes.tarjeta, 6, 1, QColor(0, 0, 0, 30));
        const QImage ligera = antes.imagen();
        Tema::sombrear(antes.tarjeta, 18, 4, QColor(0x0D, 0x47, 0xA1, 80));
        Tema::sombrear(despues.tarjeta, 18, 4, QColor(0x0D, 0x47, 0xA1, 80));
        QCOMPARE(antes.imagen(), despues.imagen());
        QVERIFY(antes.imagen() != ligera);
    }

    // The text font draws running text as the system's DejaVu Sans it was
    // made from, in every face, and leaves the emoji to the colour font;
    // it keeps the source's copyright and licence.
    void fuenteDeTexto()
    {
        const QString familia = FuenteTexto::familias().value(0);
        QCOMPARE(familia, QStringLiteral("Tulmera Sans"));
        const QString texto = QStringLiteral("Ñandú: 8,75 → «Año» © fi ffl AV Wa ¿?");
        for (const bool negrita : {false, true})
            for (const bool cursiva : {false, true})
                for (const int px : {11, 13, 15, 22}) {
                    const QImage nuestra = dibujo(fuenteDe(familia, px, negrita, cursiva), texto);
                    QVERIFY(nuestra != dibujo(fuenteDe(familia, px, !negrita, cursiva), texto));
                    QCOMPARE(nuestra, dibujo(fuenteDe(QStringLiteral("DejaVu Sans"), px, negrita, cursiva), texto));
                }
        const QRawFont raw = QRawFont::fromFont(fuenteDe(familia, 13));
        QCOMPARE(raw.familyName(), familia);
        for (const char32_t emoji : {U'⚠', U'✅', U'⭐', U'⏰', U'😀', U'🫠'})
            QVERIFY2(!raw.supportsCharacter(emoji), qPrintable(QString::number(emoji, 16)));
        for (const char32_t letra : {U'A', U'ñ', U'→', U'©', U'™', U'#', U'€'})
            QVERIFY2(raw.supportsCharacter(letra), qPrintable(QString::number(letra, 16)));
        for (const char *cara : {"Regular", "Bold", "Oblique", "BoldOblique"}) {
            const QString ruta = QStringLiteral(":/fuentes/TulmeraSans-") + QLatin1String(cara) + QStringLiteral(".ttf");
            QVERIFY2(nombraA(ruta, QStringLiteral("Copyright (c) 2003 by Bitstream, Inc.")), cara);
            QVERIFY2(nombraA(ruta, QStringLiteral("DejaVu changes are in public domain")), cara);
            QVERIFY2(nombraA(ruta, QStringLiteral("http://dejavu.sourceforge.net/wiki/index.php/License")), cara);
        }
    }

    // The icon font, under a name of its own, draws the system font's
    // icons glyph for glyph; it keeps that font's copyright.
    void fuenteDeIconos()
    {
        const QString iconos = QStringLiteral(
            "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
        if (!QFile::exists(iconos))
            QSKIP("the system's icon font is missing");
        QCOMPARE(Tema::familiaIconos(), QStringLiteral("Tulmera Iconos"));
        const int id = QFontDatabase::addApplicationFont(iconos);
        QVERIFY(id >= 0);
        const QString original = QFontDatabase::applicationFontFamilies(id).value(0);
        for (const QString &icono : {QStringLiteral("school"), QStringLiteral("expand_more"), QStringLiteral("lock")}) {
            const QImage nuestra = dibujo(fuenteDe(Tema::familiaIconos(), 28), icono);
            QVERIFY(nuestra != dibujo(fuenteDe(QStringLiteral("DejaVu Sans"), 28), icono));
            QCOMPARE(nuestra, dibujo(fuenteDe(original, 28), icono));
        }
        QFontDatabase::removeApplicationFont(id);
        QVERIFY(nombraA(QStringLiteral(":/fuentes/TulmeraIconos.ttf"),
                        QStringLiteral("Copyright 2018 Google, Inc. All Rights Reserved.")));
    }

    // The arrow the style sheet shows is the icon as Tema::icono() draws it
    // now, at each of its two sizes.
    void flechaDelDesplegable()
    {
        for (const auto &[ruta, lado] : {std::pair{":/imagenes/flecha_desplegable.png", 40},
                                         std::pair{":/imagenes/flecha_desplegable@2x.png", 80}}) {
            const QImage esperada = Tema::icono(QStringLiteral("expand_more"), Tema::kTextoSecundario, lado)
                                        .pixmap(lado, lado)
                                        .toImage()
                                        .convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(esperada.size(), QSize(lado, lado));
            // The "@2x" file reads as an image of ratio 2.
            QImage hecha = QImage(QLatin1String(ruta)).convertToFormat(QImage::Format_ARGB32);
            hecha.setDevicePixelRatio(1);
            QCOMPARE(hecha, esperada);
        }
    }
};
PRUEBA_MAIN(TestArranque)
#include "test_arranque.moc"
