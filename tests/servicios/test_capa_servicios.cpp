// The checks the build runs before the program compiles. The layer check
// (cmake/capa_servicios.cmake): a service that includes what lies above it
// (the widgets, the screens) or Qt's screen modules, however it names them,
// stops the build; one that includes Qt Core and its own headers passes.
// The platform check (cmake/plataforma.cmake): a header or call of one
// system only outside a Q_OS_ test stops the build; inside one it passes.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include "comun/principal.h"

namespace {
// Runs `chequeo` (a script of cmake/) on a folder that holds only
// servicio.cpp, written with `texto`; the check must refuse it, naming the
// file, exactly when `rechazada`.
void comprobar(const char *chequeo, const QByteArray &texto, bool rechazada)
{
    QTemporaryDir carpeta;
    QVERIFY(carpeta.isValid());
    QFile fuente(carpeta.filePath(QStringLiteral("servicio.cpp")));
    QVERIFY(fuente.open(QIODevice::WriteOnly));
    fuente.write(texto);
    fuente.close();
    const QString sello = carpeta.filePath(QStringLiteral("capa.ok"));

    QProcess cmake;
    cmake.start(QStringLiteral(CMAKE_ORDEN),
                {QStringLiteral("-DCARPETA=") + carpeta.path(), QStringLiteral("-DSELLO=") + sello,
                 QStringLiteral("-P"), QStringLiteral(FUENTES_DIR "/cmake/") + QLatin1String(chequeo)});
    QVERIFY(cmake.waitForFinished(60000));
    QCOMPARE(cmake.exitStatus(), QProcess::NormalExit);
    const QString salida = QString::fromUtf8(cmake.readAllStandardError());
    QVERIFY2((cmake.exitCode() != 0) == rechazada, qPrintable(salida));
    QCOMPARE(QFile::exists(sello), !rechazada);
    if (rechazada)
        QVERIFY2(salida.contains(QStringLiteral("servicio.cpp")), qPrintable(salida));
}
} // namespace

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
        comprobar("capa_servicios.cmake",
                  "#include \"servicio.h\"\n" + linea.toUtf8() + "\n\nint servicio() { return 0; }\n", rechazada);
    }

    void plataforma_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("rechazada");

        QTest::newRow("sin guarda") << "#include <unistd.h>" << true;
        QTest::newRow("bajo Q_OS_UNIX") << "#ifdef Q_OS_UNIX\n#include <unistd.h>\n#endif" << false;
        QTest::newRow("en la rama #else de Q_OS_WIN")
            << "#ifdef Q_OS_WIN\n#include <io.h>\n#else\n#include <fcntl.h>\n#endif" << false;
        QTest::newRow("anidada en Q_OS_LINUX")
            << "#if defined(Q_OS_LINUX)\n#ifdef OTRA\n#include <sys/file.h>\n#endif\n#endif" << false;
        QTest::newRow("en un comentario") << "// #include <unistd.h>, ::write(f, p, 1)" << false;
        QTest::newRow("tras la guarda") << "#ifdef Q_OS_UNIX\n#include <fcntl.h>\n#endif\n#include <unistd.h>" << true;
        QTest::newRow("bajo otra condición")
            << "#ifdef TULMERA_FONTCONFIG\n#include <fontconfig/fontconfig.h>\n#endif" << true;
        QTest::newRow("con espacios") << "  #  include <sys/stat.h>" << true;
        QTest::newRow("señales") << "#include <csignal>" << true;
        QTest::newRow("llamada sin guarda") << "int f(int t[2]) { return ::pipe2(t, 0); }" << true;
        QTest::newRow("llamada guardada")
            << "#ifdef Q_OS_UNIX\nint f(int t[2]) { return ::pipe2(t, 0); }\n#endif" << false;
        QTest::newRow("señal de Unix") << "int s[] = {SIGTERM, SIGHUP};" << true;
        QTest::newRow("método de Qt") << "void f(QFile &a) { a.write(\"x\"); QFile::remove(\"y\"); }" << false;
        QTest::newRow("un widget que se cierra") << "void f(QWidget *w) { w->close(); close(); }" << false;
        // Qt's headers declare these on Unix: the call compiles without the
        // system's header, plain or by its global name.
        for (const char *llamada : {"sigaction(SIGTERM, &a, nullptr)", "write(fd, \"x\", 1)", "pipe2(t, 0)",
                                    "::getpid()", "::gethostname(n, 9)", "::isatty(0)", "::umask(0)"})
            QTest::addRow("llamada %s", llamada) << QString("void f() { %1; }").arg(llamada) << true;
        QTest::newRow("llamada llana guardada")
            << "#ifdef Q_OS_UNIX\nint f(int fd) { return write(fd, \"x\", 1); }\n#endif" << false;
        QTest::newRow("Q_OS_ en un comentario de la condición")
            << "#if 1 /* Q_OS_WIN */\nint f() { return ::write(1, \"x\", 1); }\n#endif" << true;
        QTest::newRow("Q_OS_ tras // en la condición")
            << "#if 1 // Q_OS_UNIX\nint f() { return ::write(1, \"x\", 1); }\n#endif" << true;
    }
    void plataforma()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, rechazada);
        comprobar("plataforma.cmake",
                  "#include \"servicio.h\"\n#include <QFile>\n\n" + codigo.toUtf8() + "\n\nint servicio() { return 0; }\n",
                  rechazada);
    }
};

PRUEBA_GUILESS_MAIN(TestCapaServicios)
#include "test_capa_servicios.moc"
