// The check the build runs before the services compile
// (cmake/capa_servicios.cmake): a service that includes what lies above it
// (the widgets, the screens) or Qt's screen modules, however it names them,
// stops the build; one that includes Qt Core and its own headers passes.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestCapaServicios : public QObject {
    Q_OBJECT
private slots:
    void incluye_data()
    {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<bool>("rechazada");

        QTest::newRow("propio") << "#include \"servicios/base_datos.h\"" << false;
        QTest::newRow("Qt Core") << "#include <QString>" << false;
        QTest::newRow("Qt Core por módulo") << "#include <QtCore/QString>" << false;
        QTest::newRow("en un comentario") << "// #include <QtGui/QColor>" << false;
        QTest::newRow("sube de carpeta") << "#include \"../widgets/tema.h\"" << true;
        QTest::newRow("sube a mitad de ruta") << "#include \"servicios/../widgets/tema.h\"" << true;
        QTest::newRow("Gui por módulo") << "#include <QtGui/QColor>" << true;
        QTest::newRow("Gui entero") << "#include <QtGui>" << true;
        QTest::newRow("Widgets bajo qt6") << "#include <qt6/QtWidgets/QWidget>" << true;
        QTest::newRow("con espacios") << "  #  include <QtWidgets/QLabel>" << true;
        QTest::newRow("Gui por ruta del sistema")
            << "#include </usr/include/x86_64-linux-gnu/qt6/QtGui/qcolor.h>" << true;
        QTest::newRow("Print Support por ruta entre comillas")
            << "#include \"/usr/include/x86_64-linux-gnu/qt6/QtPrintSupport/qprinter.h\"" << true;
    }
    void incluye()
    {
        QFETCH(QString, linea);
        QFETCH(bool, rechazada);
        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        QFile fuente(carpeta.filePath(QStringLiteral("servicio.cpp")));
        QVERIFY(fuente.open(QIODevice::WriteOnly));
        fuente.write("#include \"servicio.h\"\n" + linea.toUtf8() + "\n\nint servicio() { return 0; }\n");
        fuente.close();
        const QString sello = carpeta.filePath(QStringLiteral("capa.ok"));

        QProcess cmake;
        cmake.start(QStringLiteral(CMAKE_ORDEN),
                    {QStringLiteral("-DCARPETA=") + carpeta.path(), QStringLiteral("-DSELLO=") + sello,
                     QStringLiteral("-P"), QStringLiteral(FUENTES_DIR "/cmake/capa_servicios.cmake")});
        QVERIFY(cmake.waitForFinished(60000));
        QCOMPARE(cmake.exitStatus(), QProcess::NormalExit);
        const QString salida = QString::fromUtf8(cmake.readAllStandardError());
        QVERIFY2((cmake.exitCode() != 0) == rechazada, qPrintable(salida));
        QCOMPARE(QFile::exists(sello), !rechazada);
        if (rechazada)
            QVERIFY2(salida.contains(QStringLiteral("servicio.cpp")), qPrintable(salida));
    }
};

QTEST_GUILESS_MAIN(TestCapaServicios)
#include "test_capa_servicios.moc"
