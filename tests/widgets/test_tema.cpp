// The theme: every colour value is written once, in tema.h, and the screens
// and shared controls take theirs from it; the style-sheet text Tema makes
// for a colour is read back by Qt as that colour, alpha included.

#include "comun/gui.h"
#include "widgets/tema.h"

#include <QDirIterator>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QtTest>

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

} // namespace

class TestTema : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configurarInterfaz(); }

    // Each value has one literal: a role names a tone instead of repeating it.
    void unLiteralPorTono()
    {
        const QString tema = sinComentarios(leer(QStringLiteral("src/widgets/tema.h")));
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
    // controls (tema.* aside), nor in the rest of tema.cpp.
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
                if (ruta.endsWith(QLatin1String("/tema.h")))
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
};

QTEST_MAIN(TestTema)
#include "test_tema.moc"
