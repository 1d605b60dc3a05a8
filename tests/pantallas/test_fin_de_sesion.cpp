// The session ended from outside (SIGTERM at log-out or shutdown, SIGHUP
// when the terminal goes, SIGINT): the program quits the normal way, so a
// score typed a moment before is in the file when the process is gone, and
// the exit status is 0; a save the database refuses is tried again for a
// while before the program ends, and written if the database takes it. The
// child is this same executable started with "--hijo": the application set
// up as main() does it, the real window, and a page on its stack with a save
// still waiting for its pause (or, with "--con-fallo", one that failed).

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
    // Each failure is told to the test, which waits for one after its signal.
    g.alTerminar = [](const QString &error) {
        if (!error.isEmpty()) {
            std::puts("fallo");
            std::fflush(stdout);
        }
    };
    const bool conFallo = argc > 2 && qstrcmp(argv[2], "--con-fallo") == 0;
    guardado->programar({1, 1}, conFallo ? 0 : 60000, std::move(g));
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

// A new file with the table of the child's save (and `antes`, run by the
// sqlite3 shell), and the child started on it with `modo`.
void iniciarHijo(QProcess &p, const QString &modo, const QString &antes = QString())
{
    nuevaBase();
    ejecutar("CREATE TABLE prueba_diferida (fila INTEGER PRIMARY KEY, valor TEXT)");
    BaseDatos::cerrar();
    if (!antes.isEmpty())
        shell(antes);
    p.setWorkingDirectory(directorio());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hijo"), modo});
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
        QProcess p;
        iniciarHijo(p, conDialogo ? QStringLiteral("--con-dialogo") : QString());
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

    // SIGTERM while a save fails: the program tries it again, and writes it
    // if the database takes it before BaseDatos::kEsperaBloqueoMs have
    // passed; otherwise it ends all the same, without it. Either way with
    // exit status 0 and no question.
    void senalConGuardadoFallido_data()
    {
        QTest::addColumn<bool>("seRecupera");
        QTest::newRow("la base lo toma durante la espera") << true;
        QTest::newRow("sigue fallando") << false;
    }
    void senalConGuardadoFallido()
    {
        QFETCH(bool, seRecupera);
        QProcess p;
        iniciarHijo(
            p, QStringLiteral("--con-fallo"),
            "CREATE TRIGGER bloqueo BEFORE INSERT ON prueba_diferida BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;");
        QVERIFY(p.waitForStarted());
        QByteArray salida;
        auto fallos = [&p, &salida] {
            p.waitForReadyRead(100);
            salida += p.readAll();
            return salida.count("fallo");
        };
        QVERIFY(esperarQue([&] { return fallos() > 0 && salida.contains("listo"); }, 30000));
        const auto antes = fallos();
        QCOMPARE(::kill(pid_t(p.processId()), SIGTERM), 0);
        // Tried again after the signal, and refused.
        QVERIFY(esperarQue([&] { return fallos() > antes; }, 30000));
        if (seRecupera)
            shell("PRAGMA busy_timeout = 5000; DROP TRIGGER bloqueo;");
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(shell("SELECT fila, valor FROM prueba_diferida").trimmed(),
                 seRecupera ? QString("1|") + kValor : QString());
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
