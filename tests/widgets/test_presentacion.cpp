// How shared pieces look: the no-period notice shows its whole wrapped
// text, an open dialog grows downward from its top edge with its buttons
// where they were, and emoji are drawn from the colour emoji font.

#include "comun/gui.h"
#include "widgets/aviso_sin_periodo.h"
#include "widgets/dialogos.h"
#include "widgets/fuente_texto.h"
#include "widgets/navegacion.h"

#include <QApplication>
#include <QGlyphRun>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QtTest>

using namespace Prueba;

class TestPresentacion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configurarInterfaz(); }
    void cleanup() { cerrarDialogos(); }

    // On a narrow page the explanation wraps over several lines, all shown.
    void avisoSinPeriodoCompleto()
    {
        Ventana v;
        v.resize(420, 700);
        auto *p = new Pantalla(QStringLiteral("Examen"));
        const QString texto = QStringLiteral("Seleccioná un período activo en el Dashboard antes de ingresar exámenes.");
        p->cuerpo()->addWidget(crearAvisoSinPeriodo(p, texto, QStringLiteral("Volver al Dashboard")));
        v.abrir(p);
        QLabel *detalle = nullptr;
        for (QLabel *l : p->findChildren<QLabel *>())
            if (l->text() == texto)
                detalle = l;
        QVERIFY(detalle);
        ESPERAR_VERIFY(detalle->isVisible() && detalle->width() > 0);
        const int lineas = detalle->fontMetrics().lineSpacing();
        QVERIFY(detalle->heightForWidth(detalle->width()) > lineas); // it does wrap here
        ESPERAR_VERIFY(detalle->height() >= detalle->heightForWidth(detalle->width()));
    }

    // A line or a box that appears in an open dialog makes it taller below:
    // its top edge and its buttons' x stay where they were.
    void dialogoCreceHaciaAbajo_data()
    {
        QTest::addColumn<int>("alto");
        QTest::newRow("una línea") << 0;
        QTest::newRow("una caja") << 120;
    }
    void dialogoCreceHaciaAbajo()
    {
        QFETCH(int, alto);
        Ventana v;
        auto *d = new Dialogo(&v, QStringLiteral("¿De dónde tomamos el %?"));
        d->setAncho(440, 520);
        d->contenido()->addWidget(new QLabel(QStringLiteral("Elegí qué subcomponente cede porcentaje.")));
        auto *extra = new QLabel(QStringLiteral("Examenes quedará en: 25%"));
        if (alto > 0)
            extra->setMinimumHeight(alto);
        extra->hide();
        d->contenido()->addWidget(extra);
        QPushButton *confirmar = d->agregarBotonRelleno(QStringLiteral("Confirmar"), Qt::darkYellow);
        d->abrir();
        QWidget *tarjeta = confirmar->parentWidget();
        ESPERAR_VERIFY(tarjeta->isVisible());
        QCoreApplication::processEvents();
        const QRect antes = tarjeta->geometry();
        const QPoint boton = confirmar->mapTo(&v, QPoint());
        extra->show();
        d->ajustarTamano();
        ESPERAR_VERIFY(tarjeta->height() > antes.height());
        QCOMPARE(tarjeta->y(), antes.y());
        QCOMPARE(tarjeta->x(), antes.x());
        ESPERAR_COMPARE(confirmar->mapTo(&v, QPoint()).x(), boton.x());
        QVERIFY(confirmar->mapTo(&v, QPoint()).y() > boton.y());
        // It shrinks back the same way.
        extra->hide();
        d->ajustarTamano();
        ESPERAR_COMPARE(tarjeta->height(), antes.height());
        QCOMPARE(tarjeta->y(), antes.y());
        d->rechazar();
        delete d;
    }

    // Emoji come from the colour emoji font and are drawn in colour, from
    // every block ("⚠️" with its form selector U+FE0F, which draws nothing);
    // words and the signs of running text (©, ®, ™) from the text font.
    void emojiEnColor_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("emoji");
        const QList<QPair<const char *, QString>> emoji{
            {"advertencia", QStringLiteral("⚠")},
            {"con selector", QStringLiteral("⚠️")},
            {"dingbat", QStringLiteral("✅")},
            {"emoticono", QStringLiteral("😀")},
            {"pictograma", QStringLiteral("🍎")},
            {"transporte", QStringLiteral("🚀")},
            {"formas extendidas", QStringLiteral("🟢")},
            {"suplementarios", QStringLiteral("🤔")},
            {"extendidos A", QStringLiteral("🫠")},
            {"mahjong", QStringLiteral("🀄")},
            {"naipe", QStringLiteral("🃏")},
            {"letra encerrada", QStringLiteral("🅰")},
            {"exclamación doble", QStringLiteral("‼")},
            {"información", QStringLiteral("ℹ")},
            {"flecha", QStringLiteral("↔")},
            {"flecha curva", QStringLiteral("⤴")},
            {"estrella", QStringLiteral("⭐")},
        };
        for (const auto &[nombre, texto] : emoji)
            QTest::newRow(nombre) << texto << true;
        QTest::newRow("palabra") << QStringLiteral("Aviso") << false;
        QTest::newRow("copyright") << QStringLiteral("©") << false;
        QTest::newRow("registrada") << QStringLiteral("®") << false;
        QTest::newRow("marca") << QStringLiteral("™") << false;
        QTest::newRow("flecha de texto") << QStringLiteral("→") << false;
    }
    void emojiEnColor()
    {
        QFETCH(QString, texto);
        QFETCH(bool, emoji);
        const QStringList familias = FuenteTexto::familias();
        QCOMPARE(familias.value(0), QStringLiteral("Tulmera Sans"));
        QCOMPARE(familias.value(1), QStringLiteral("Noto Color Emoji"));
        QTextLayout capa(texto, QApplication::font());
        capa.beginLayout();
        capa.createLine();
        capa.endLayout();
        // The first character comes from the emoji font (a selector after
        // it may come from either).
        const int primero = texto.at(0).isHighSurrogate() ? 2 : 1;
        QStringList fuentes;
        for (const QGlyphRun &run : capa.glyphRuns(0, primero))
            fuentes << run.rawFont().familyName();
        QCOMPARE(fuentes, QStringList{emoji ? familias.at(1) : familias.at(0)});
        // Drawn in black on white, in the application's font: the pixels
        // with a colour of their own.
        QFont fuente = QApplication::font();
        fuente.setPixelSize(40);
        QImage imagen(160, 80, QImage::Format_ARGB32_Premultiplied);
        imagen.fill(Qt::white);
        {
            QPainter p(&imagen);
            p.setFont(fuente);
            p.setPen(Qt::black);
            p.drawText(imagen.rect(), Qt::AlignCenter, texto);
        }
        int tinta = 0, coloreados = 0;
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x) {
                const QColor c = imagen.pixelColor(x, y);
                tinta += c.value() < 200 || c.hsvSaturation() > 80;
                coloreados += c.hsvSaturation() > 80 && c.value() > 60;
            }
        QVERIFY2(tinta > 40, qPrintable(QString::number(tinta)));
        if (emoji)
            QVERIFY2(coloreados > 100, qPrintable(QStringLiteral("%1 de %2").arg(coloreados).arg(tinta)));
        else
            QCOMPARE(coloreados, 0);
    }
};
QTEST_MAIN(TestPresentacion)
#include "test_presentacion.moc"
