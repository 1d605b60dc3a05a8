// What start-up leaves made: the soft shadow of cards and buttons, blurred
// once and drawn as Qt's drop shadow draws it.

#include "comun/gui.h"
#include "widgets/tema.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QtTest>

using namespace prueba;

namespace {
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
} // namespace

class TestArranque : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configurarInterfaz(); }

    // The shadow is the one Qt's drop shadow draws, pixel for pixel, at the
    // first size and after a resize.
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
        QVERIFY(esperada != sinSombra.imagen());
        QCOMPARE(nuestra.imagen(), esperada);

        for (Pagina *p : {&qt, &nuestra})
            p->tarjeta->resize(340, 180);
        QCOMPARE(nuestra.imagen(), qt.imagen());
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
};
QTEST_MAIN(TestArranque)
#include "test_arranque.moc"
