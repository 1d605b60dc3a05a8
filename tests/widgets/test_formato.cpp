// Numbers shown with ties rounded up (the instruments' short form, grade
// entry's points, weights and minimum) and dates with Spanish names.

#include "servicios/calificaciones.h"
#include "widgets/formato.h"

#include <QtTest>
#include "comun/principal.h"

// Each *_data slot fills a table whose rows the slot of the same name then runs one by one,
// reading each column back by the name given to addColumn.
class TestFormato : public QObject {
    Q_OBJECT
private slots:
    void numero_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("texto");
        // Ties round away from zero, so 8.25 at one decimal gives "8.3" and -2.5 at none gives
        // "-3", while 78.249 stays "78.2". The double nearest 1.005 lies just below it, yet the
        // row still expects "1.01".
        QTest::newRow("empate de un decimal") << 78.25 << 1 << "78.3";
        QTest::newRow("empate binario exacto") << 8.25 << 1 << "8.3";
        QTest::newRow("empate sin decimales") << 12.5 << 0 << "13";
        QTest::newRow("empate que no es exacto en binario") << 1.005 << 2 << "1.01";
        QTest::newRow("bajo el empate") << 78.249 << 1 << "78.2";
        QTest::newRow("rellena ceros") << 85.0 << 2 << "85.00";
        // 0.1 + 0.2 is 0.30000000000000004 as a double; it must print "0.30", and "rellena ceros"
        // pads 85 to "85.00".
        QTest::newRow("ruido binario") << 0.1 + 0.2 << 2 << "0.30";
        QTest::newRow("negativo lejos del cero") << -2.5 << 0 << "-3";
        QTest::newRow("negativo de un decimal") << -78.25 << 1 << "-78.3";
        // -0.04 rounds to zero at one decimal, and the result must carry no minus sign.
        QTest::newRow("cero negativo") << -0.04 << 1 << "0.0";
        // 1234567.5 rounds to "1234568" with no thousands separator.
        QTest::newRow("grande") << 1234567.5 << 0 << "1234568";
    }
    void numero()
    {
        QFETCH(double, valor);
        QFETCH(int, decimales);
        QFETCH(QString, texto);
        QCOMPARE(Formato::numero(valor, decimales), texto);
    }

    // The compact form drops the trailing zeros the rounding leaves. For example, 9.96 at one
    // decimal rounds to 10.0 and shows "10", while 100 keeps the zeros left of its point.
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

    // With two decimals allowed it keeps at least one: 30.0 stays "30.0", 33.333 shows "33.33",
    // and 29.999 rounds to "30.0".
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

    // The short form shows whole values bare ("20", "0") and rounds ties up at one decimal: 7.75
    // gives "7.8".
    void formaCorta_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("entero") << 20.0 << "20";
        QTest::newRow("medio") << 12.5 << "12.5";
        QTest::newRow("empate sube") << 7.75 << "7.8";
        QTest::newRow("dos decimales") << 8.25 << "8.3";
        QTest::newRow("cero") << 0.0 << "0";
    }
    void formaCorta()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(Formato::corto(valor), texto);
    }

    // Each expected string is computed when the table is filled. pctANota turns points out of a
    // total into a grade, and textoPuntos turns it back into points. 7 of 15 reads "7" but 25 of
    // 30 reads "25.00", so the form follows more than the value.
    void textosIngreso_data()
    {
        QTest::addColumn<QString>("obtenido");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("7 de 15") << Formato::textoPuntos(Calificaciones::pctANota(7, 15), 15) << "7";
        QTest::newRow("25 de 30") << Formato::textoPuntos(Calificaciones::pctANota(25, 30), 30) << "25.00";
        QTest::newRow("25.5 de 30") << Formato::textoPuntos(Calificaciones::pctANota(25.5, 30), 30) << "25.50";
        QTest::newRow("el peso entero") << Formato::textoPuntos(100, 30) << "30";
        QTest::newRow("peso 30") << Formato::textoPeso(30) << "30";
        QTest::newRow("peso 12.5") << Formato::textoPeso(12.5) << "12.5";
        QTest::newRow("peso 33.33") << Formato::textoPeso(33.33) << "33.33";
        QTest::newRow("mínima 70") << Formato::textoMinima(70) << "70";
        QTest::newRow("mínima 72.5") << Formato::textoMinima(72.5) << "72.5";
        // 69.99 rounds to a whole minimum yet keeps one decimal: "70.0", not "70".
        QTest::newRow("mínima 69.99") << Formato::textoMinima(69.99) << "70.0";
    }
    void textosIngreso()
    {
        QFETCH(QString, obtenido);
        QFETCH(QString, esperado);
        QCOMPARE(obtenido, esperado);
    }

    // Patterns go through the table as QString because formatear and formatearTexto take a C
    // string. The same date given as a QDate and as ISO text must produce the same result.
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
        // The byte array is held in a local so that its constData pointer stays valid through both
        // calls.
        const QByteArray p = patron.toLatin1();
        QCOMPARE(FechaPantalla::formatear(QDate(2024, 12, 3), p.constData()), texto);
        QCOMPARE(FechaPantalla::formatearTexto("2024-12-03", p.constData()), texto);
    }

    // Spanish weekday and month names, with September abbreviated to four letters ("sept"). A
    // QDateTime with a literal pattern shows only its date part.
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

    // What the screens draw of outside text: without control characters,
    // line breaks and tabs kept.
    void textoVisible_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("visible");
        // Each row puts exactly one character between "Ana" and "Mora". C0 controls, DEL and the
        // C1 range 0x80–0x9F must disappear, while line feed and tab stay.
        const auto con = [](char16_t c) { return QStringLiteral("Ana") + QChar(c) + QStringLiteral("Mora"); };
        QTest::newRow("sin controles") << "Ana Mora"
                                       << "Ana Mora";
        QTest::newRow("vacío") << QString() << QString();
        QTest::newRow("BEL") << con(0x07) << "AnaMora";
        QTest::newRow("NUL") << con(0x00) << "AnaMora";
        QTest::newRow("ESC") << con(0x1B) << "AnaMora";
        QTest::newRow("retorno de carro") << con(0x0D) << "AnaMora";
        QTest::newRow("DEL") << con(0x7F) << "AnaMora";
        QTest::newRow("C1 NEL") << con(0x85) << "AnaMora";
        QTest::newRow("C1 último") << con(0x9F) << "AnaMora";
        QTest::newRow("salto de línea") << con(0x0A) << "Ana\nMora";
        QTest::newRow("tabulador") << con(0x09) << "Ana\tMora";
        QTest::newRow("acentos y emoji") << "Pérez ✅ Ñandú"
                                         << "Pérez ✅ Ñandú";
        // With BEL at both ends and in the middle, every occurrence goes, not only the first.
        QTest::newRow("varios") << QChar(0x07) + con(0x07) + QChar(0x07) << "AnaMora";
    }
    void textoVisible()
    {
        QFETCH(QString, texto);
        QFETCH(QString, visible);
        QCOMPARE(Formato::textoVisible(texto), visible);
    }

    // Dates travel as ISO text. deTexto keeps only the date of a date-time, and it gives an
    // invalid QDate for day/month/year text. formatearTexto hands back input it cannot read
    // unchanged.
    void textoDeFecha()
    {
        QCOMPARE(FechaPantalla::aTexto(QDate(2024, 3, 5)), QString("2024-03-05"));
        QCOMPARE(FechaPantalla::deTexto("2024-03-05"), QDate(2024, 3, 5));
        QCOMPARE(FechaPantalla::deTexto("2024-03-05T14:20:00"), QDate(2024, 3, 5));
        QVERIFY(!FechaPantalla::deTexto("05/03/2024").isValid());
        QCOMPARE(FechaPantalla::formatearTexto("sin fecha", FechaPantalla::kDiaMesAnno), QString("sin fecha"));
    }
};

PRUEBA_GUILESS_MAIN(TestFormato)
#include "test_formato.moc"
