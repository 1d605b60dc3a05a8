// The period banner: look, title, days line and buttons for each state.

#include "widgets/alerta_periodo.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include "comun/principal.h"

// Each row builds a banner for one state and number of days, then checks its texts, border colour
// and buttons, and that each button fires only its own callback.
class TestAlertaPeriodo : public QObject {
    Q_OBJECT
private slots:
    void segunEstado_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<int>("dias");
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<bool>("recordar");
        QTest::addColumn<QString>("borde");
        // A finished period shows a red border and "Cambiar Periodo"; "día" is singular only at 1,
        // so 12 gives "días".
        QTest::newRow("finalizado hace un día") << "finalizado" << 1 << "Finalizó hace 1 día"
                                                << "Cambiar Periodo" << false << "#e53935";
        QTest::newRow("finalizado hace días") << "finalizado" << 12 << "Finalizó hace 12 días"
                                              << "Cambiar Periodo" << false << "#e53935";
        // Only "por_terminar" offers the remind button, and 0 days still reads in the plural,
        // "Termina en 0 días".
        QTest::newRow("termina hoy") << "por_terminar" << 0 << "Termina en 0 días"
                                     << "Cambiar Ahora" << true << "#fb8c00";
        QTest::newRow("termina mañana") << "por_terminar" << 1 << "Termina en 1 día"
                                        << "Cambiar Ahora" << true << "#fb8c00";
        // "invalido" builds no days label at all; the null QString expected here matches the
        // fallback used when etiquetaDias() is null.
        QTest::newRow("no encontrado") << "invalido" << 0 << QString() << "Cambiar Ahora" << false << "#fb8c00";
        // An unknown state uses the "Termina en" wording and the orange border, but without the
        // remind button.
        QTest::newRow("otro estado") << "raro" << 2 << "Termina en 2 días"
                                     << "Cambiar Ahora" << false << "#fb8c00";
    }

    void segunEstado()
    {
        QFETCH(QString, estado);
        QFETCH(int, dias);
        QFETCH(QString, linea);
        QFETCH(QString, boton);
        QFETCH(bool, recordar);
        QFETCH(QString, borde);
        int cambiar = 0, manana = 0;
        // Each callback only counts its clicks, so the test can tell which button called which.
        AlertaPeriodo a(
            estado, "Mensaje del estado", dias, [&] { ++cambiar; }, [&] { ++manana; });
        a.resize(700, 160);
        a.show();
        QCOMPARE(a.etiquetaTitulo()->text(), QString("Mensaje del estado"));
        QCOMPARE(a.etiquetaDias() ? a.etiquetaDias()->text() : QString(), linea);
        QCOMPARE(a.botonCambiar()->text(), boton);
        // The border colour is read from the style sheet of the inner child named
        // cajaAlertaPeriodo.
        QVERIFY(a.findChild<QWidget *>("cajaAlertaPeriodo")->styleSheet().contains(borde));
        QCOMPARE(a.botonRecordar() != nullptr, recordar);
        QTest::mouseClick(a.botonCambiar(), Qt::LeftButton);
        QCOMPARE(cambiar, 1);
        if (recordar) {
            QCOMPARE(a.botonRecordar()->text(), QString("Recordar Mañana"));
            QCOMPARE(a.botonRecordar()->width(), a.botonCambiar()->width());
            QTest::mouseClick(a.botonRecordar(), Qt::LeftButton);
            QCOMPARE(manana, 1);
            // A click on remind must leave the change count at 1.
            QCOMPARE(cambiar, 1);
        }
    }

    void activoNoDibujaNada()
    {
        // Empty callbacks are enough here because an active period builds no buttons, draws
        // nothing and keeps a zero size.
        AlertaPeriodo a("activo", "El periodo está activo", 20, {}, {});
        QCOMPARE(a.size(), QSize(0, 0));
        QVERIFY(!a.botonCambiar());
        QVERIFY(a.findChildren<QLabel *>().isEmpty());
    }
};

PRUEBA_MAIN(TestAlertaPeriodo)
#include "test_alerta_periodo.moc"
