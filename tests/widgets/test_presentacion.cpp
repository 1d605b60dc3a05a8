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

    // "⚠️" and "✅" come from the colour emoji font, the words around them
    // from the text font.
    void emojiEnColor()
    {
        const QStringList familias = FuenteTexto::familias();
        QCOMPARE(familias.value(1), QStringLiteral("Noto Color Emoji"));
        const auto fuenteDe = [](const QString &texto) {
            QTextLayout capa(texto, QApplication::font());
            capa.beginLayout();
            capa.createLine();
            capa.endLayout();
            QStringList r;
            for (const QGlyphRun &run : capa.glyphRuns())
                r << run.rawFont().familyName();
            return r.join(QLatin1Char('+'));
        };
        // The symbol itself (its form selector U+FE0F draws nothing).
        QCOMPARE(fuenteDe(QStringLiteral("⚠")), QStringLiteral("Noto Color Emoji"));
        QVERIFY(fuenteDe(QStringLiteral("⚠️")).contains(QStringLiteral("Noto Color Emoji")));
        QCOMPARE(fuenteDe(QStringLiteral("✅")), QStringLiteral("Noto Color Emoji"));
        QCOMPARE(fuenteDe(QStringLiteral("Aviso")), familias.first());
        QCOMPARE(familias.first(), QStringLiteral("Tulmera Sans"));
    }
};
QTEST_MAIN(TestPresentacion)
#include "test_presentacion.moc"
