// Numbers shown with ties rounded up and dates with Spanish names.

#include "widgets/formato.h"

#include <QtTest>

class TestFormato : public QObject {
    Q_OBJECT
private slots:
    void numero_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("texto");
        QTest::newRow("empate de un decimal") << 78.25 << 1 << "78.3";
        QTest::newRow("empate binario exacto") << 8.25 << 1 << "8.3";
        QTest::newRow("empate sin decimales") << 12.5 << 0 << "13";
        QTest::newRow("empate que no es exacto en binario") << 1.005 << 2 << "1.01";
        QTest::newRow("bajo el empate") << 78.249 << 1 << "78.2";
        QTest::newRow("rellena ceros") << 85.0 << 2 << "85.00";
        QTest::newRow("ruido binario") << 0.1 + 0.2 << 2 << "0.30";
        QTest::newRow("negativo lejos del cero") << -2.5 << 0 << "-3";
        QTest::newRow("negativo de un decimal") << -78.25 << 1 << "-78.3";
        QTest::newRow("cero negativo") << -0.04 << 1 << "0.0";
        QTest::newRow("grande") << 1234567.5 << 0 << "1234568";
    }
    void numero()
    {
        QFETCH(double, valor);
        QFETCH(int, decimales);
        QFETCH(QString, texto);
        QCOMPARE(Formato::numero(valor, decimales), texto);
    }

    void numeroCompacto_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("texto");
        QTest::newRow("entero") << 85.0 << 2 << "85";
        QTest::newRow("un decimal") << 8.5 << 2 << "8.5";
        QTest::newRow("empate") << 8.25 << 1 << "8.3";
        QTest::newRow("redondea a entero") << 9.96 << 1 << "10";
        QTest::newRow("decenas sin ceros perdidos") << 100.0 << 1 << "100";
    }
    void numeroCompacto()
    {
        QFETCH(double, valor);
        QFETCH(int, decimales);
        QFETCH(QString, texto);
        QCOMPARE(Formato::numeroCompacto(valor, decimales), texto);
    }

    void numeroConDecimal_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("entero") << 30.0 << "30.0";
        QTest::newRow("un decimal") << 12.5 << "12.5";
        QTest::newRow("dos decimales") << 33.333 << "33.33";
        QTest::newRow("redondea a entero") << 29.999 << "30.0";
    }
    void numeroConDecimal()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(Formato::numeroConDecimal(valor, 2), texto);
    }

    void fecha_data()
    {
        QTest::addColumn<QString>("patron");
        QTest::addColumn<QString>("texto");
        QTest::newRow("día/mes/año") << FechaPantalla::kDiaMesAnno << "03/12/2024";
        QTest::newRow("año corto") << FechaPantalla::kDiaMesAnnoCorto << "03/12/24";
        QTest::newRow("mes abreviado") << FechaPantalla::kDiaMesCorto << "3 dic";
        QTest::newRow("mes abreviado y año") << FechaPantalla::kDiaMesAnnoLargo << "3 dic 2024";
        QTest::newRow("día de la semana") << FechaPantalla::kSemanaDiaMesAnno << "martes 3/12/2024";
        QTest::newRow("insignia") << FechaPantalla::kMesInsignia << "dic";
    }
    void fecha()
    {
        QFETCH(QString, patron);
        QFETCH(QString, texto);
        const QByteArray p = patron.toLatin1();
        QCOMPARE(FechaPantalla::formatear(QDate(2024, 12, 3), p.constData()), texto);
        QCOMPARE(FechaPantalla::formatearTexto("2024-12-03", p.constData()), texto);
    }

    void nombresEspannoles()
    {
        QCOMPARE(FechaPantalla::formatear(QDate(2024, 9, 1), FechaPantalla::kSemanaDiaMesAnno),
                 QString("domingo 1/9/2024"));
        QCOMPARE(FechaPantalla::formatear(QDate(2024, 9, 18), FechaPantalla::kDiaMesCorto), QString("18 sept"));
        QCOMPARE(FechaPantalla::formatear(QDate(2025, 1, 8), FechaPantalla::kSemanaDiaMesAnno),
                 QString("miércoles 8/1/2025"));
        QCOMPARE(FechaPantalla::formatear(QDateTime(QDate(2024, 6, 2), QTime(9, 30)), "d MMM yyyy"),
                 QString("2 jun 2024"));
    }

    void textoDeFecha()
    {
        QCOMPARE(FechaPantalla::aTexto(QDate(2024, 3, 5)), QString("2024-03-05"));
        QCOMPARE(FechaPantalla::deTexto("2024-03-05"), QDate(2024, 3, 5));
        QCOMPARE(FechaPantalla::deTexto("2024-03-05T14:20:00"), QDate(2024, 3, 5));
        QVERIFY(!FechaPantalla::deTexto("05/03/2024").isValid());
        QCOMPARE(FechaPantalla::formatearTexto("sin fecha", FechaPantalla::kDiaMesAnno), QString("sin fecha"));
    }
};

QTEST_GUILESS_MAIN(TestFormato)
#include "test_formato.moc"
