// The session ended from outside (SIGTERM at log-out or shutdown, SIGHUP
// when the terminal goes, SIGINT): the program quits the normal way, so a
// score typed a moment before is in the file when the process is gone, and
// the exit status is 0; a save the database refuses is tried again for a
// while before the program ends, and written if the database takes it.
// Closing, or a signal, while another program holds the file waits for it
// one lock wait in all, however many rows fail. The child is this same
// executable started with "--hijo": the application set up as main() does
// it, the real window, and a page on its stack with a save still waiting
// for its pause (or, with "--con-fallo", one that failed; with
// "--retenida", two pages with three rows between them, closed when the
// test writes "cerrar" to its input; with "--boton", a page whose button's
// save starts when the test writes "guardar"). A button's save that waits
// for another program when the window closes is waited for as a row is,
// and asked about when it fails; when the program ends without it, its
// failure is named on the console.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "rovavad_dirov_tulmera.h"
#include "widgets/asincrono.h"
#include "widgets/dialogos.h"
#include "widgets/guardado_diferido.h"
#include "widgets/navegacion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>
#include "comun/principal.h"

using namespace Prueba;

namespace {

constexpr const char *kValor = "escrito justo antes";
// The question of the closing, as the child prints it.
constexpr const char *kPregunta = "pregunta: ";

void decir(const QString &linea)
{
    std::puts(linea.toUtf8().constData());
    std::fflush(stdout);
}

// Each failure of the row's save is told to the test ("fallo").
GuardadoDiferido::Guardado guardarFila(int fila)
{
    GuardadoDiferido::Guardado g;
    g.escritura = [fila](Conexion &c) {
        c.ejecutar(QStringLiteral("INSERT INTO prueba_diferida (fila, valor) VALUES (?, ?)"), {fila, QString(kValor)});
    };
    g.alTerminar = [](const QString &error) {
        if (!error.isEmpty())
            decir(QStringLiteral("fallo"));
    };
    return g;
}

// Calls `orden` with what the test writes to the child's input, while
// `duenno` lives.
void alOirOrden(QObject *duenno, std::function<void(const QByteArray &)> orden)
{
    auto *entrada = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, duenno);
    QObject::connect(entrada, &QSocketNotifier::activated, duenno, [entrada, orden = std::move(orden)] {
        char texto[64];
        const ssize_t n = ::read(STDIN_FILENO, texto, sizeof texto);
        if (n <= 0)
            entrada->setEnabled(false);
        else
            orden(QByteArray(texto, int(n)));
    });
}

// Prints every change of the closing's question ("pregunta: <title>").
void contarPreguntas(RovavadDirovTulmera &ventana)
{
    auto *vigia = new QTimer(&ventana);
    QObject::connect(vigia, &QTimer::timeout, &ventana, [] {
        static QString antes;
        const Dialogo *d = Dialogo::activo();
        const auto *titulo = d ? d->findChild<QLabel *>(QStringLiteral("tituloConfirmacion")) : nullptr;
        const QString ahora = titulo ? titulo->text() : QString();
        if (ahora != antes)
            decir(QLatin1String(kPregunta) + ahora);
        antes = ahora;
    });
    vigia->start(20);
}

// "cerrar" on the child's input closes the window, "salir" answers "Salir
// sin guardar"; `otra` hears any other order.
void cerrarAlOir(RovavadDirovTulmera &ventana, std::function<void(const QByteArray &)> otra = {})
{
    contarPreguntas(ventana);
    alOirOrden(&ventana, [&ventana, otra](const QByteArray &orden) {
        if (orden.contains("cerrar"))
            ventana.close();
        else if (Dialogo *d = Dialogo::activo(); d && orden.contains("salir"))
            pulsar(boton(d, QStringLiteral("Salir sin guardar")));
        else if (otra)
            otra(orden);
    });
}

// The child of "--boton": "guardar" starts a button's save of row 1 on
// `pagina` and prints "esperando" once it waits for another program's
// lock, and "guardado" or "fallo" when it answers.
void guardadoDeBoton(RovavadDirovTulmera &ventana, Pantalla *pagina)
{
    cerrarAlOir(ventana, [pagina](const QByteArray &) {
        const int esperas = BaseDatos::esperasDeBloqueo();
        Asincrono::guardar(
            pagina, QStringLiteral("No se pudo guardar la fila"),
            BaseDatos::trabajo([](Conexion &c) { guardarFila(1).escritura(c); }),
            [] { decir(QStringLiteral("guardado")); }, [](const QString &) { decir(QStringLiteral("fallo")); });
        auto *vigia = new QTimer(pagina);
        QObject::connect(vigia, &QTimer::timeout, pagina, [vigia, esperas] {
            if (BaseDatos::esperasDeBloqueo() > esperas) {
                decir(QStringLiteral("esperando"));
                vigia->stop();
            }
        });
        vigia->start(10);
    });
}

// The child of "--retenida": two pages of scores with three rows between
// them, saves still waiting for their pause (cerrarAlOir).
void paginasRetenidas(RovavadDirovTulmera &ventana)
{
    for (const QList<int> &filas : {QList<int>{1, 2}, QList<int>{3}}) {
        auto *pagina = new Pantalla(QStringLiteral("Notas"));
        auto *guardado = new GuardadoDiferido(pagina);
        guardado->vigilarSalida(pagina, QStringLiteral("las notas"));
        ventana.navegador()->apilar(pagina);
        for (int fila : filas)
            guardado->programar({1, fila}, 60000, guardarFila(fila));
    }
    cerrarAlOir(ventana);
}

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
    // The file is open before the test holds it.
    esperar(BaseDatos::lectura([](Conexion &) { return 0; }));
    const QByteArray modo = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    auto *pagina = new Pantalla(QStringLiteral("Notas"));
    ventana.navegador()->apilar(pagina);
    if (modo == "--retenida") {
        paginasRetenidas(ventana);
    } else if (modo == "--boton") {
        guardadoDeBoton(ventana, pagina);
    } else {
        auto *guardado = new GuardadoDiferido(pagina);
        // Each failure is told to the test, which waits for one after its signal.
        guardado->programar({1, 1}, modo == "--con-fallo" ? 0 : 60000, guardarFila(1));
    }
    QTimer::singleShot(0, pagina, [pagina, modo] {
        decir(QStringLiteral("listo"));
        // A question left open: its own loop runs when the signal comes.
        if (modo == "--con-dialogo")
            confirmar(pagina, QStringLiteral("Eliminar examen"), QStringLiteral("¿Eliminar?"));
    });
    return app.exec();
}

// A new file with the table of the child's save (and `antes`, run by the
// sqlite3 shell), and the child started on it with `modo`.
// Its console is kept, not shown, with `consola`.
void iniciarHijo(QProcess &p, const QString &modo, const QString &antes = QString(), bool consola = false)
{
    nuevaBase();
    ejecutar("CREATE TABLE prueba_diferida (fila INTEGER PRIMARY KEY, valor TEXT)");
    BaseDatos::cerrar();
    if (!antes.isEmpty())
        shell(antes);
    p.setWorkingDirectory(directorio());
    p.setProcessChannelMode(consola ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hijo"), modo});
}

// What the child prints, read as it comes.
struct Salida {
    QProcess &p;
    QByteArray leida;
    // Whether the child has printed the line `linea`.
    bool dijo(const QByteArray &linea)
    {
        p.waitForReadyRead(100);
        leida += p.readAllStandardOutput();
        return leida.contains(linea + '\n');
    }
};

// The rows of the child's table, as the shell reads them.
QString filas() { return shell("SELECT group_concat(fila) FROM (SELECT fila FROM prueba_diferida ORDER BY fila)"); }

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

    // Another program holds the file while the window closes (or the
    // session ends) with three rows on two pages to write: they wait for it
    // once, not once per row or page. The question follows the saves tried
    // again meanwhile, and closes the window once all are written; what the
    // closing gives up on is named on the console and not tried again.
    void cierreConLaBaseRetenida_data()
    {
        QTest::addColumn<QString>("fin");
        QTest::newRow("la otra aplicación la suelta") << "suelta";
        QTest::newRow("Salir sin guardar") << "salir";
        QTest::newRow("SIGTERM") << "SIGTERM";
    }
    void cierreConLaBaseRetenida()
    {
        QFETCH(QString, fin);
        QProcess p;
        // The third row is refused by itself, until the trigger goes.
        iniciarHijo(p, QStringLiteral("--retenida"),
                    "CREATE TRIGGER rechazo BEFORE INSERT ON prueba_diferida WHEN NEW.fila = 3"
                    " BEGIN SELECT RAISE(ABORT, 'rechazada'); END;",
                    true);
        QVERIFY(p.waitForStarted());
        Salida salida{p, {}};
        QVERIFY(esperarQue([&] { return salida.dijo("listo"); }, 30000));
        OtroProceso otro("BEGIN EXCLUSIVE;");
        QVERIFY(otro.tomado());

        QElapsedTimer reloj;
        reloj.start();
        if (fin == "SIGTERM") {
            QCOMPARE(::kill(pid_t(p.processId()), SIGTERM), 0);
            QVERIFY(p.waitForFinished(30000));
        } else {
            p.write("cerrar\n");
            QVERIFY(esperarQue(
                [&] { return salida.dijo(QByteArray(kPregunta) + "No se pudieron guardar las notas de 3 estudiantes."); },
                30000));
        }
        // One lock wait, then the question (or the end).
        QVERIFY2(reloj.elapsed() >= BaseDatos::kEsperaBloqueoMs * 9 / 10, qPrintable(QString::number(reloj.elapsed())));
        QVERIFY2(reloj.elapsed() < 2 * BaseDatos::kEsperaBloqueoMs, qPrintable(QString::number(reloj.elapsed())));

        if (fin == "suelta") {
            // Let go just after a try failed: the next comes a moment later,
            // so the question follows at once; two rows are written, the
            // third is still refused.
            const auto fallos = [&] {
                salida.dijo("fallo");
                return salida.leida.count("fallo\n");
            };
            const auto antes = fallos();
            QVERIFY(esperarQue([&] { return fallos() > antes; }, 30000));
            otro.soltar();
            reloj.restart();
            QVERIFY(esperarQue(
                [&] { return salida.dijo(QByteArray(kPregunta) + "No se pudieron guardar las notas de 1 estudiante."); },
                30000));
            QVERIFY2(reloj.elapsed() < GuardadoDiferido::kReintentoMs / 2, qPrintable(QString::number(reloj.elapsed())));
            QCOMPARE(filas(), QString("1,2"));
            shell("PRAGMA busy_timeout = 5000; DROP TRIGGER rechazo;");
            // The last one written, the question and the window close by themselves.
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(filas(), QString("1,2,3"));
        } else {
            if (fin == "salir") {
                reloj.restart();
                p.write("salir\n");
                QVERIFY(p.waitForFinished(30000));
                // Nothing waits for the file again on the way out.
                QVERIFY2(reloj.elapsed() < BaseDatos::kEsperaBloqueoMs, qPrintable(QString::number(reloj.elapsed())));
            }
            const QString consola = QString::fromUtf8(p.readAllStandardError());
            QVERIFY2(
                consola.contains(
                    "❌ No se pudieron guardar las notas de 2 estudiantes: Otro programa está usando el libro de notas"),
                qPrintable(consola));
            QVERIFY2(consola.contains(
                         "❌ No se pudieron guardar las notas de 1 estudiante: Otro programa está usando el libro de notas"),
                     qPrintable(consola));
            otro.soltar();
            QCOMPARE(filas(), QString());
        }
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }

    // A button's save waits for another program's lock when the window
    // closes: the window waits for it, and closes by itself once it is
    // written; the lock wait over, it asks about it as about a row ("Volver"
    // goes back to the screen, "Salir sin guardar" leaves without it, named
    // on the console). When the session ends the program ends once the save
    // has failed (one lock wait), its console naming what was not saved.
    void guardadoDeBotonAlTerminar_data()
    {
        QTest::addColumn<QString>("fin");
        QTest::newRow("la ventana se cierra, el otro programa suelta el archivo") << "suelta";
        QTest::newRow("la ventana se cierra, Salir sin guardar") << "salir";
        QTest::newRow("SIGTERM") << "SIGTERM";
    }
    void guardadoDeBotonAlTerminar()
    {
        QFETCH(QString, fin);
        QProcess p;
        iniciarHijo(p, QStringLiteral("--boton"), QString(), true);
        QVERIFY(p.waitForStarted());
        Salida salida{p, {}};
        QVERIFY(esperarQue([&] { return salida.dijo("listo"); }, 30000));
        OtroProceso otro("BEGIN EXCLUSIVE;");
        QVERIFY(otro.tomado());
        p.write("guardar\n");
        QVERIFY(esperarQue([&] { return salida.dijo("esperando"); }, 30000));

        QElapsedTimer reloj;
        reloj.start();
        if (fin == "SIGTERM") {
            QCOMPARE(::kill(pid_t(p.processId()), SIGTERM), 0);
        } else {
            p.write("cerrar\n");
            if (fin == "suelta") {
                // The window waits: the process runs on.
                QVERIFY(!p.waitForFinished(500));
                otro.soltar();
                QVERIFY(p.waitForFinished(30000));
                QVERIFY(salida.dijo("guardado"));
                QCOMPARE(filas(), QString("1"));
                QCOMPARE(p.exitCode(), 0);
                return;
            }
            QVERIFY(esperarQue([&] { return salida.dijo(QByteArray(kPregunta) + "No se pudo guardar la fila."); }, 30000));
            QVERIFY(salida.dijo("fallo"));
            p.write("salir\n");
        }
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(reloj.elapsed() < 2 * BaseDatos::kEsperaBloqueoMs, qPrintable(QString::number(reloj.elapsed())));
        const QString consola = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(consola.contains("❌ No se pudo guardar la fila: Otro programa está usando el libro de notas"),
                 qPrintable(consola));
        // SQLite's own words stay on the console.
        QVERIFY2(consola.contains("database is locked (code 5)"), qPrintable(consola));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        otro.soltar();
        QCOMPARE(filas(), QString());
    }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--hijo") == 0)
        return hijo(argc, argv);
    QApplication app(argc, argv);
    TestFinDeSesion t;
    QTEST_SET_MAIN_SOURCE_PATH
    return Prueba::alTerminarPruebas(QTest::qExec(&t, argc, argv));
}

#include "test_fin_de_sesion.moc"
