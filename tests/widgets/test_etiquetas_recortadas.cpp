// The labels that cut long texts: the one-line label's tooltip following
// what fits; how the label of several lines lays a text out in at most N
// lines (its own breaks, words wider than the label, the "…" of what is
// left over), its height following its width and its tooltip while cut.

#include "comun/gui.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/tema.h"

#include <QFontMetrics>
#include <QVBoxLayout>
#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

const QChar kPuntos(0x2026);

QFont fuente()
{
    QFont f;
    f.setPixelSize(14);
    return f;
}

// `texto` with its blanks and "…" taken out, to compare what is shown with what was given.
QString sinBlancos(QString texto)
{
    texto.remove(kPuntos);
    texto.remove(QRegularExpression(QStringLiteral("\\s")));
    return texto;
}

} // namespace

class TestEtiquetasRecortadas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configurarInterfaz(); }

    // The whole text is in the tooltip exactly while it is shown cut, as
    // the width changes and once a hidden label shows.
    void ayudaSegunAncho()
    {
        QWidget ventana;
        auto *l = new QVBoxLayout(&ventana);
        const QString texto = QStringLiteral("Rodríguez <b>Solano</b> María Fernanda");
        auto *e = new EtiquetaRecortada(texto);
        l->addWidget(e);
        const int ancho = e->fontMetrics().horizontalAdvance(texto);
        ventana.resize(ancho / 2, 100);
        ventana.show();
        ESPERAR_VERIFY(e->recortada());
        QCOMPARE(e->toolTip(), Tema::ayudaPlana(texto));
        ventana.resize(ancho + 100, 100);
        ESPERAR_VERIFY(!e->recortada());
        QCOMPARE(e->toolTip(), QString());
        e->hide();
        ventana.resize(ancho / 2, 100);
        asentar();
        e->show();
        ESPERAR_VERIFY(e->isVisible() && e->recortada());
        QCOMPARE(e->toolTip(), Tema::ayudaPlana(texto));
    }

    // `ancho` in pixels; `esperado` empty: only the general rules are
    // checked (no line wider than the label, the lines read the text's
    // beginning in order, "…" exactly when text is left over).
    void disponer_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<bool>("recortado");
        const QFontMetrics fm(fuente());
        const int m = fm.horizontalAdvance(QLatin1Char('M'));
        QTest::newRow("cabe") << "Una sola" << 2 << 30 * m << QStringList{"Una sola"} << false;
        QTest::newRow("sus saltos") << "No entiendo\nluego pregunta" << 2 << 30 * m
                                    << QStringList{"No entiendo", "luego pregunta"} << false;
        QTest::newRow("más saltos que líneas") << "uno\ndos\ntres" << 2 << 30 * m << QStringList{"uno", "dos…"} << true;
        QTest::newRow("una línea con saltos") << "uno\ndos" << 1 << 30 * m << QStringList{"uno…"} << true;
        QTest::newRow("párrafo largo") << QString("palabra ").repeated(40).trimmed() << 2 << 12 * m << QStringList()
                                       << true;
        QTest::newRow("párrafo en tres") << QString("palabra ").repeated(40).trimmed() << 3 << 12 * m << QStringList()
                                         << true;
        QTest::newRow("palabra más ancha que la etiqueta")
            << QString("x").repeated(200) << 2 << 8 * m << QStringList() << true;
        QTest::newRow("párrafo y luego un salto")
            << QString("palabra ").repeated(6) + "\nfin" << 2 << 12 * m << QStringList() << true;
        QTest::newRow("cortado tras un blanco")
            << "palabra " + QString(20, 'M') << 1 << fm.horizontalAdvance(QStringLiteral("palabra …")) + 1
            << QStringList{"palabra…"} << true;
    }
    void disponer()
    {
        QFETCH(QString, texto);
        QFETCH(int, maximo);
        QFETCH(int, ancho);
        QFETCH(QStringList, esperado);
        QFETCH(bool, recortado);
        const QFontMetrics fm(fuente());
        const QStringList lineas = EtiquetaVariasLineas::disponer(texto, fuente(), ancho, maximo);
        if (!esperado.isEmpty())
            QCOMPARE(lineas, esperado);
        QVERIFY(!lineas.isEmpty() && lineas.size() <= maximo);
        for (const QString &l : lineas) {
            QVERIFY2(fm.horizontalAdvance(l) <= ancho, qPrintable(l));
            QVERIFY2(!l.endsWith(QStringLiteral(" …")), qPrintable(l));
        }
        for (int i = 0; i + 1 < lineas.size(); ++i)
            QVERIFY(!lineas[i].contains(kPuntos));
        QCOMPARE(lineas.last().endsWith(kPuntos), recortado);
        QVERIFY(sinBlancos(texto).startsWith(sinBlancos(lineas.join(QString()))));
        if (recortado && lineas.size() == maximo && maximo > 1 && !texto.contains('\n'))
            // Cut text fills its last line: no room is left for another word.
            QVERIFY(fm.horizontalAdvance(lineas.last() + QStringLiteral("palabra")) > ancho);
    }

    // Between words: a word wider than the label takes a line of its own,
    // cut with "…", never broken in two; the note box breaks such a word
    // where its editor does, keeping every letter.
    void disponerEntrePalabras_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("dondeSea");
        QTest::addColumn<QStringList>("esperado");
        const QFontMetrics fm(fuente());
        const QString largo("Interdisciplinariedad"), otro("Electroenergética");
        const auto cortada = [&fm](const QString &w, int ancho) { return fm.elidedText(w, Qt::ElideRight, ancho); };
        // Narrower than either long word.
        const int estrecho = fm.horizontalAdvance(otro) * 3 / 4;
        QTest::newRow("dos palabras anchas") << largo + " " + otro << 2 << estrecho << false
                                             << QStringList{cortada(largo, estrecho), cortada(otro, estrecho)};
        const int proyecto = fm.horizontalAdvance(QStringLiteral("Proyecto")) + 4;
        QTest::newRow("una ancha entre cortas") << "Proyecto " + largo + " final" << 3 << proyecto << false
                                                << QStringList{"Proyecto", cortada(largo, proyecto), "final"};
        QTest::newRow("la caja de una nota")
            << largo << 2 << fm.horizontalAdvance(largo) * 2 / 3 << true << QStringList();
    }
    void disponerEntrePalabras()
    {
        QFETCH(QString, texto);
        QFETCH(int, maximo);
        QFETCH(int, ancho);
        QFETCH(bool, dondeSea);
        QFETCH(QStringList, esperado);
        const QFontMetrics fm(fuente());
        bool recortado = false;
        const QStringList lineas = EtiquetaVariasLineas::disponer(texto, fuente(), ancho, maximo, &recortado,
                                                                  dondeSea ? EtiquetaVariasLineas::Corte::DondeSea
                                                                           : EtiquetaVariasLineas::Corte::EntrePalabras);
        for (const QString &l : lineas)
            QVERIFY2(fm.horizontalAdvance(l) <= ancho, qPrintable(l));
        if (dondeSea) {
            QCOMPARE(lineas.size(), 2);
            QCOMPARE(lineas.join(QString()), texto);
            QVERIFY(!recortado);
        } else {
            QCOMPARE(lineas, esperado);
            // A word cut: the whole text goes to the tooltip.
            QVERIFY(recortado);
        }
    }

    // The label takes as many lines as its width needs, up to its maximum,
    // and keeps the whole text as plain text.
    void alturaSegunAncho()
    {
        QWidget ventana;
        auto *l = new QVBoxLayout(&ventana);
        const QString texto = QStringLiteral("<b>Ana</b> ") + QString("palabra ").repeated(30);
        auto *e = new EtiquetaVariasLineas(texto, 3);
        e->setFont(fuente());
        l->addWidget(e);
        l->addStretch();
        const int linea = QFontMetrics(fuente()).lineSpacing();
        QCOMPARE(e->textFormat(), Qt::PlainText);
        QCOMPARE(e->text(), texto);
        QCOMPARE(e->heightForWidth(5000), linea);
        QCOMPARE(e->heightForWidth(400), 3 * linea);
        e->setContentsMargins(0, 0, 0, 1);
        QCOMPARE(e->heightForWidth(5000), linea + 1);

        ventana.resize(5000, 400);
        ventana.show();
        ESPERAR_COMPARE(e->height(), linea + 1);
        QVERIFY(!e->recortada());
        QCOMPARE(e->toolTip(), QString());
        ventana.resize(400, 400);
        ESPERAR_COMPARE(e->height(), 3 * linea + 1);
        // Cut there: the whole text is in its tooltip, as typed.
        QVERIFY(e->recortada());
        QCOMPARE(e->lineas().size(), 3);
        QVERIFY(e->lineas().last().endsWith(kPuntos));
        QCOMPARE(e->toolTip(), Tema::ayudaPlana(texto));
        ventana.resize(5000, 400);
        ESPERAR_COMPARE(e->toolTip(), QString());
    }
};

PRUEBA_MAIN(TestEtiquetasRecortadas)
#include "test_etiquetas_recortadas.moc"
