// The theme: every colour value is written once, in tema_colores.h, and the screens
// and shared controls take theirs from it; the style-sheet text Tema makes
// for a colour is read back by Qt as that colour, alpha included.

#include "comun/gui.h"
#include "widgets/tema.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>
#include <cmath>
#include "comun/principal.h"

using namespace Prueba;

namespace {

QString leer(const QString &ruta)
{
    QFile f(QStringLiteral(FUENTES_DIR "/") + ruta);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Text with its comments blanked out (a comment may name a colour).
QString sinComentarios(QString texto)
{
    static const QRegularExpression comentario(QStringLiteral("//[^\\n]*|/\\*.*?\\*/"),
                                               QRegularExpression::DotMatchesEverythingOption);
    return texto.replace(comentario, QString());
}

// `fondo` drawn by a style sheet on a white square: the pixel Qt paints.
QRgb pintadoPorHoja(const QString &fondo)
{
    QFrame f;
    f.setObjectName(QStringLiteral("muestra"));
    f.setStyleSheet(QStringLiteral("#muestra { background: ") + fondo + QStringLiteral("; border: none; }"));
    f.resize(8, 8);
    f.ensurePolished();
    QImage img(8, 8, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    f.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img.pixel(4, 4);
}

// `c` painted on a white square.
QRgb pintadoDirecto(const QColor &c)
{
    QImage img(8, 8, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(img.rect(), c);
    p.end();
    return img.pixel(4, 4);
}

// WCAG 2 relative luminance and contrast ratio.
double luminancia(const QColor &c)
{
    const auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
}
double contraste(const QColor &a, const QColor &b)
{
    const double la = luminancia(a), lb = luminancia(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// A check box as the application paints it on `fondo`, and where its box is.
QImage casilla(Qt::CheckState estado, const QColor &fondo, QRect *indicador)
{
    QCheckBox c(QStringLiteral("Presente"));
    c.setTristate(estado == Qt::PartiallyChecked);
    c.setCheckState(estado);
    c.ensurePolished();
    c.resize(c.sizeHint());
    QStyleOptionButton o;
    o.initFrom(&c);
    o.rect = c.rect();
    *indicador = c.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &o, &c);
    QImage img(c.size(), QImage::Format_ARGB32);
    img.fill(fondo);
    c.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

} // namespace

class TestTema : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configurarInterfaz(); }

    // Each value has one literal: a role names a tone instead of repeating it.
    void unLiteralPorTono()
    {
        const QString tema = sinComentarios(leer(QStringLiteral("src/widgets/tema_colores.h")));
        QVERIFY(!tema.isEmpty());
        static const QRegularExpression literal(QStringLiteral(
            "inline const QColor (k\\w+)\\{0x([0-9A-Fa-f]{2}), 0x([0-9A-Fa-f]{2}), 0x([0-9A-Fa-f]{2})\\}"));
        QHash<QString, QString> porValor;
        int tonos = 0;
        for (auto it = literal.globalMatch(tema); it.hasNext(); ++tonos) {
            const auto m = it.next();
            const QString valor = (m.captured(2) + m.captured(3) + m.captured(4)).toUpper();
            QVERIFY2(!porValor.contains(valor), qPrintable(m.captured(1) + QStringLiteral(" repite ") + valor
                                                           + QStringLiteral(" de ") + porValor.value(valor)));
            porValor.insert(valor, m.captured(1));
        }
        QVERIFY(tonos > 0);
        // Any other colour constant is a reference to one of those tones.
        static const QRegularExpression otra(QStringLiteral("inline const QColor (?!k\\w+\\{0x|&)"));
        const auto m = otra.match(tema);
        QVERIFY2(!m.hasMatch(), qPrintable(tema.mid(m.capturedStart(), 60)));
    }

    // No colour is written in the screens, the report writers or the shared
    // controls (tema_colores.h aside), nor in the rest of the theme.
    void sinColoresEscritos()
    {
        static const QRegularExpression escrito(QStringLiteral(
            "#(?:[0-9A-Fa-f]{8}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{3,4})\\b|\\bQColor\\s*[({]\\s*(?:0x|\\d|\")|\\brgba?\\s*\\(\\s*[\\d%]"));
        int archivos = 0;
        for (const char *carpeta : {"src/pantallas", "src/widgets", "src/informes"}) {
            QDirIterator it(QStringLiteral(FUENTES_DIR "/") + QLatin1String(carpeta), {"*.h", "*.cpp"}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString ruta = it.next();
                if (ruta.endsWith(QLatin1String("/tema_colores.h")))
                    continue;
                ++archivos;
                QFile f(ruta);
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QString texto = sinComentarios(QString::fromUtf8(f.readAll()));
                const auto m = escrito.match(texto);
                if (m.hasMatch()) {
                    const int linea = int(texto.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
                    QFAIL(qPrintable(ruta + QLatin1Char(':') + QString::number(linea) + QStringLiteral(": ")
                                     + m.captured(0)));
                }
            }
        }
        QVERIFY(archivos > 0);
    }

    // An empty box is outlined with at least 3:1 contrast against the
    // surfaces it sits on (WCAG's minimum for a control's boundary).
    void casillaVaciaSeDistingue()
    {
        for (const QColor &fondo : {Tema::kBlanco, Tema::kFondo, Tema::kFilaAlterna, Tema::kPrimarioClaro})
            QVERIFY2(contraste(Tema::kContorno, fondo) >= 3.0, qPrintable(fondo.name()));
        QRect r;
        const QImage img = casilla(Qt::Unchecked, Tema::kBlanco, &r);
        QVERIFY(!r.isEmpty());
        QColor masOscuro = Tema::kBlanco;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (luminancia(img.pixelColor(x, y)) < luminancia(masOscuro))
                    masOscuro = img.pixelColor(x, y);
        QVERIFY2(contraste(masOscuro, Tema::kBlanco) >= 3.0, qPrintable(masOscuro.name()));
        // Its inside stays the surface: no tick, no fill.
        QCOMPARE(img.pixelColor(r.center()), Tema::kBlanco);
    }

    // A ticked box shows white strokes inside its primary fill; a partly
    // ticked one (a tristate box) a white dash.
    void casillaMarcadaMuestraLaMarca_data()
    {
        QTest::addColumn<int>("estado");
        QTest::newRow("marcada") << int(Qt::Checked);
        QTest::newRow("en parte") << int(Qt::PartiallyChecked);
    }
    void casillaMarcadaMuestraLaMarca()
    {
        QFETCH(int, estado);
        QRect r;
        const QImage img = casilla(Qt::CheckState(estado), Tema::kBlanco, &r);
        const auto cerca = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 24;
        };
        int relleno = 0, marca = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (cerca(c, Tema::kPrimario))
                    ++relleno;
                // White with the fill on both sides of it in its row.
                if (!cerca(c, Tema::kBlanco))
                    continue;
                bool antes = false, despues = false;
                for (int i = r.left(); i < x; ++i)
                    antes = antes || cerca(img.pixelColor(i, y), Tema::kPrimario);
                for (int i = x + 1; i <= r.right(); ++i)
                    despues = despues || cerca(img.pixelColor(i, y), Tema::kPrimario);
                marca += antes && despues;
            }
        }
        QVERIFY2(relleno >= r.width() * r.height() / 3, qPrintable(QString::number(relleno)));
        QVERIFY2(marca >= 4, qPrintable(QString::number(marca)));
    }

    // The text of css() and cssAlfa() is read as the colour it came from.
    void hojaLeeElColor_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("alfa");
        for (int alfa : {0, 1, 2, 20, 40, 128, 200, 254, 255}) {
            QTest::addRow("primario %d", alfa) << Tema::kPrimario << alfa;
            QTest::addRow("error %d", alfa) << Tema::kError << alfa;
            QTest::addRow("negro %d", alfa) << QColor(Qt::black) << alfa;
        }
    }
    void hojaLeeElColor()
    {
        QFETCH(QColor, color);
        QFETCH(int, alfa);
        const QColor esperado = Tema::translucido(color, alfa);
        QCOMPARE(pintadoPorHoja(Tema::cssAlfa(color, alfa)), pintadoDirecto(esperado));
        QCOMPARE(pintadoPorHoja(Tema::css(esperado)), pintadoDirecto(esperado));
    }

    // mezcla() goes the fraction `t` of the way from one colour to the
    // other, alpha included.
    void mezclaVaEnLinea_data()
    {
        QTest::addColumn<QColor>("desde");
        QTest::addColumn<QColor>("hacia");
        QTest::addColumn<double>("t");
        QTest::addColumn<QColor>("esperado");
        QTest::newRow("opacos, a la mitad")
            << QColor(255, 255, 255) << QColor(1, 51, 101) << 0.5 << QColor(128, 153, 178);
        QTest::newRow("de transparente a traslúcido")
            << QColor(0, 0, 0, 0) << QColor(200, 100, 50, 200) << 0.5 << QColor(100, 50, 25, 100);
        QTest::newRow("al principio") << Tema::sombra(40) << QColor(Tema::kPrimario) << 0.0 << Tema::sombra(40);
        QTest::newRow("al final") << Tema::sombra(40) << QColor(Tema::kPrimario) << 1.0 << QColor(Tema::kPrimario);
    }
    void mezclaVaEnLinea()
    {
        QFETCH(QColor, desde);
        QFETCH(QColor, hacia);
        QFETCH(double, t);
        QFETCH(QColor, esperado);
        QCOMPARE(QColor(Tema::mezcla(desde, hacia, t).rgba()), QColor(esperado.rgba()));
    }
};

PRUEBA_MAIN(TestTema)
#include "test_tema.moc"
