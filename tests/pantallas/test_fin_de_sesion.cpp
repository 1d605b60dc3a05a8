// The session ended from outside (SIGTERM at log-out or shutdown, SIGHUP
// when the terminal goes, SIGINT): the program quits the normal way, so a
// score typed a moment before is in the file when the process is gone, and
// the exit status is 0. The child is this same executable started with
// "--hijo": the application set up as main() does it, the real window, and a
// page on its stack with a save still waiting for its pause.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "rovavad_dirov_tulmera.h"
#include "widgets/dialogos.h"
#include "widgets/guardado_diferido.h"
#include "widgets/navegacion.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>

using namespace Prueba;

namespace {

constexpr const char *kValor = "escrito justo antes";

int hijo(int argc, char *argv[])
{
    // As the desktop starts it: no signal ignored beforehand.
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        std::signal(s, SIG_DFL);
    QApplication app(argc, argv);
    configurarAplicacion(app);
    atenderFinDeSesion(app);
    RovavadDirovTulmera ventana;
    ventana.mostrar();
    auto *pagina = new Pantalla(QStringLiteral("Notas"));
    auto *guardado = new GuardadoDiferido(pagina);
    ventana.navegador()->apilar(pagina);
    GuardadoDiferido::Guardado g;
    g.escritura = [](Conexion &c) {
        c.ejecutar(QStringLiteral("INSERT INTO prueba_diferida (fila, valor) VALUES (1, ?)"), {QString(kValor)});
    };
    guardado->programar({1, 1}, 60000, std::move(g));
    const bool conDialogo = argc > 2 && qstrcmp(argv[2], "--con-dialogo") == 0;
    QTimer::singleShot(0, pagina, [pagina, conDialogo] {
        std::puts("listo");
        std::fflush(stdout);
        // A question left open: its own loop runs when the signal comes.
        if (conDialogo)
            confirmar(pagina, QStringLiteral("Eliminar examen"), QStringLiteral("¿Eliminar?"));
    });
    return app.exec();
}

} // namespace

class TestFinDeSesion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }

    void senalTerminaComoAlCerrar_data()
    {
        QTest::addColumn<int>("senal");
        QTest::addColumn<bool>("conDialogo");
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGHUP") << int(SIGHUP) << false;
        QTest::newRow("SIGINT") << int(SIGINT) << false;
        QTest::newRow("SIGTERM con un diálogo abierto") << int(SIGTERM) << true;
    }
    void senalTerminaComoAlCerrar()
    {
        QFETCH(int, senal);
        QFETCH(bool, conDialogo);
        nuevaBase();
        ejecutar("CREATE TABLE prueba_diferida (fila INTEGER PRIMARY KEY, valor TEXT)");
        BaseDatos::cerrar();

        QProcess p;
        p.setWorkingDirectory(directorio());
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--hijo"), conDialogo ? QStringLiteral("--con-dialogo") : QString()});
        QVERIFY(p.waitForStarted());
        QVERIFY(esperarQue(
            [&p] {
                p.waitForReadyRead(100);
                return p.peek(64).contains("listo");
            },
            30000));
        QCOMPARE(::kill(pid_t(p.processId()), senal), 0);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(shell("SELECT fila, valor FROM prueba_diferida").trimmed(), QString("1|") + kValor);
    }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--hijo") == 0)
        return hijo(argc, argv);
    QApplication app(argc, argv);
    TestFinDeSesion t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_fin_de_sesion.moc"
