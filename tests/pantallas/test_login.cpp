// The window and the login: always maximised, Spanish, the login's checks,
// its keys, its answers and the main screen that takes its place.

#include "comun/entorno.h"
#include "pantallas/dashboard.h"
#include "pantallas/login.h"
#include "pantallas/registro_profesor.h"
#include "servicios/api.h"
#include "comun/gui.h"
#include "rovavad_dirov_tulmera.h"
#include "widgets/campo_texto.h"
#include "widgets/mensajes.h"
#include "widgets/navegacion.h"
#include "widgets/progreso.h"

#include <QToolButton>

#include <QDialogButtonBox>
#include <QDir>
#include <QSignalSpy>
#include <atomic>
#include <QScreen>
#include <QtTest>
#include <QPushButton>
#include <QLineEdit>
#include <QApplication>
#include "comun/principal.h"

using namespace Prueba;

class TestLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<RovavadDirovTulmera> _ventana;

    Navegador *nav() const { return _ventana->navegador(); }
    PantallaLogin *login() const { return qobject_cast<PantallaLogin *>(nav()->actual()); }

    void registrar(const QString &cedula, const QString &password, const QString &apellido2 = "Solís",
                   const QString &email = "ana@correo.com")
    {
        const Fila r = esperar(Api::registrarDocente(cedula, "Ana", "Mora", apellido2, email, "-", password));
        QVERIFY(r.value("exito").toBool());
    }

    void ingresar(const QString &cedula, const QString &password)
    {
        llenar(login(), "cedula", cedula);
        llenar(login(), "password", password);
        QTest::mouseClick(botonLlamado(login(), "botonIniciar"), Qt::LeftButton);
    }

private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    void init()
    {
        nuevaBase();
        _ventana = abrirVentana();
    }
    void cleanup()
    {
        _ventana.reset();
        borrarPendientes();
    }

    void ventanaSiempreMaximizada()
    {
        QCOMPARE(_ventana->windowTitle(), QString("Rovavad Dirov Tulmera"));
        // 1024 × 768 where the screen holds it with the frame (the test's is narrower).
        const QSize marco = _ventana->frameGeometry().size() - _ventana->size();
        QCOMPARE(_ventana->minimumSize(),
                 QSize(1024, 768).boundedTo(_ventana->screen()->availableGeometry().size() - marco));
        QVERIFY(_ventana->isMaximized());
        QVERIFY(login());
        QCOMPARE(nav()->profundidad(), 1);

        _ventana->showNormal(); // dragged out of the maximised state
        ESPERAR_VERIFY(_ventana->isMaximized());
        _ventana->showMinimized(); // it may go to the task bar...
        asentar();
        QVERIFY(_ventana->isMinimized());
        _ventana->showNormal(); // ...and comes back maximised
        ESPERAR_VERIFY(_ventana->isMaximized());
    }

    void espannolDeEspanna()
    {
        QCOMPARE(QLocale().name(), QString("es_ES"));
        QDialogButtonBox caja(QDialogButtonBox::Cancel);
        QCOMPARE(caja.button(QDialogButtonBox::Cancel)->text(), QString("Cancelar"));
    }

    void camposVacios_data()
    {
        QTest::addColumn<QString>("cedula");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("errorCedula");
        QTest::addColumn<QString>("errorPassword");
        QTest::newRow("ambos vacíos") << ""
                                      << ""
                                      << "Ingrese su cédula"
                                      << "Ingrese su contraseña";
        QTest::newRow("solo blancos") << "   "
                                      << "      "
                                      << "Ingrese su cédula"
                                      << "Ingrese su contraseña";
        QTest::newRow("sin contraseña") << "102340567"
                                        << ""
                                        << ""
                                        << "Ingrese su contraseña";
        QTest::newRow("sin cédula") << " "
                                    << "clave1"
                                    << "Ingrese su cédula"
                                    << "";
    }
    void camposVacios()
    {
        QFETCH(QString, cedula);
        QFETCH(QString, password);
        QFETCH(QString, errorCedula);
        QFETCH(QString, errorPassword);
        llenar(login(), "cedula", cedula);
        llenar(login(), "password", password);
        QTest::keyClick(campo(login(), "password")->edicion(), Qt::Key_Return);
        QCOMPARE(campo(login(), "cedula")->error(), errorCedula);
        QCOMPARE(campo(login(), "password")->error(), errorPassword);
        QVERIFY(!login()->cargando());
        asentar();
        QVERIFY(!BaseDatos::abierta()); // no request reached the database
        QCOMPARE(BarraMensajes::textoActual(), QString());
    }

    void credencialesIncorrectas()
    {
        registrar("1-1111-1111", "clave1");
        ingresar("1-1111-1111", "otra-clave");
        ESPERAR_COMPARE(BarraMensajes::textoActual(), QString("Credenciales incorrectas"));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
        QVERIFY(login());
        QCOMPARE(campo(login(), "cedula")->texto(), QString("1-1111-1111"));
        QCOMPARE(campo(login(), "password")->texto(), QString("otra-clave"));
        QVERIFY(!login()->cargando());
        QVERIFY(botonLlamado(login(), "botonIniciar")->isEnabled());
    }

    // The cédula goes trimmed, the password exactly as typed; the main
    // screen takes the login's place with the teacher's name and e-mail.
    void exitoReemplazaElLogin_data()
    {
        QTest::addColumn<QString>("apellido2");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("nombreEsperado");
        QTest::newRow("completo") << "Solís"
                                  << "ana@correo.com"
                                  << "Ana Mora Solís";
        QTest::newRow("sin segundo apellido ni correo") << "-"
                                                        << "-"
                                                        << "Ana Mora -";
    }
    void exitoReemplazaElLogin()
    {
        QFETCH(QString, apellido2);
        QFETCH(QString, email);
        QFETCH(QString, nombreEsperado);
        registrar("1-1111-1111", "  clave 1 ", apellido2, email);
        const qint64 id = sql("SELECT id FROM docente").first().value("id").toLongLong();
        QSignalSpy sesion(login(), &PantallaLogin::sesionIniciada);
        QPointer<PantallaLogin> anterior = login();
        ingresar("  1-1111-1111 ", "  clave 1 ");
        ESPERAR_VERIFY(qobject_cast<PantallaDashboard *>(nav()->actual()));
        QCOMPARE(sesion.size(), 1);
        QCOMPARE(sesion.first().at(0).toLongLong(), id);
        QCOMPARE(sesion.first().at(1).toString(), nombreEsperado);
        QCOMPARE(sesion.first().at(2).toString(), email);
        QCOMPARE(nav()->profundidad(), 1);
        borrarPendientes();
        QVERIFY(!anterior);
        nav()->desapilar(); // the main screen's back has nothing to return to
        QVERIFY(qobject_cast<PantallaDashboard *>(nav()->actual()));

        nav()->irAlInicio(); // logging out shows a new, empty login
        QVERIFY(login());
        QCOMPARE(campo(login(), "cedula")->texto(), QString());
    }

    // Another program reading or writing the file keeps no teacher out:
    // the login and the main screen's load only read. A password still
    // stored in plain text is hashed in a write of its own, which waits for
    // a writer that lets go; a reader that never does leaves it plain.
    void conOtroProgramaEnElArchivo_data()
    {
        QTest::addColumn<QString>("toma");
        QTest::addColumn<bool>("plana");  // the stored password is in plain text
        QTest::addColumn<bool>("suelta"); // it lets go once the login waits for it
        const QString lector = "BEGIN; SELECT count(*) FROM docente;";
        const QString escritor = "BEGIN IMMEDIATE; INSERT INTO materia (nombre) VALUES ('Robótica');";
        QTest::newRow("un lector") << lector << false << false;
        QTest::newRow("un escritor") << escritor << false << false;
        QTest::newRow("un escritor que suelta, contraseña plana") << escritor << true << true;
        QTest::newRow("un lector que no suelta, contraseña plana") << lector << true << false;
    }
    void conOtroProgramaEnElArchivo()
    {
        QFETCH(QString, toma);
        QFETCH(bool, plana);
        QFETCH(bool, suelta);
        if (plana)
            insertar("docente", {{"cedula", "1-1111-1111"},
                                 {"nombre", "Ana"},
                                 {"apellido1", "Mora"},
                                 {"password", "clave1"},
                                 {"activo", 1}});
        else
            registrar("1-1111-1111", "clave1");
        OtroProceso otro(toma);
        QVERIFY(otro.tomado());
        const int esperas = BaseDatos::esperasDeBloqueo();
        ingresar("1-1111-1111", "clave1");
        if (suelta) {
            ESPERAR_VERIFY(BaseDatos::esperasDeBloqueo() > esperas);
            otro.soltar("COMMIT;");
        }
        const auto panel = [this] { return qobject_cast<PantallaDashboard *>(nav()->actual()); };
        ESPERAR_VERIFY_PLAZO(panel() && !panel()->cargando(), 3 * BaseDatos::kEsperaBloqueoMs);
        QVERIFY(!panel()->findChild<QWidget *>("avisoFalloCarga"));
        // Only a write waited.
        QCOMPARE(BaseDatos::esperasDeBloqueo() > esperas, plana);
        otro.soltar();
        QCOMPARE(shell("SELECT password = 'clave1' FROM docente"), QString(plana && !suelta ? "1" : "0"));
    }

    // A program that keeps even the readers out past the lock wait: the
    // teacher reads it in Spanish, SQLite's own text goes to the console.
    void archivoTomadoSeDiceEnEspannol()
    {
        registrar("1-1111-1111", "clave1");
        OtroProceso otro("BEGIN EXCLUSIVE;");
        QVERIFY(otro.tomado());
        ContadorMensajes consola;
        BaseDatos::limitarEsperas(QDeadlineTimer(0));
        ingresar("1-1111-1111", "clave1");
        ESPERAR_VERIFY(!login()->cargando());
        BaseDatos::limitarEsperas(QDeadlineTimer(QDeadlineTimer::Forever));
        QCOMPARE(BarraMensajes::textoActual(),
                 QString("Error: Otro programa está usando el libro de notas: cerralo y volvé a intentar."));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
        QVERIFY2(consola.avisos().contains("database is locked (code 5)"), qPrintable(consola.avisos()));
        otro.soltar();
        ingresar("1-1111-1111", "clave1");
        ESPERAR_VERIFY(qobject_cast<PantallaDashboard *>(nav()->actual()));
    }

    void contrasennaConBlancosDebeCoincidir()
    {
        registrar("1-1111-1111", "  clave 1 ");
        ingresar("1-1111-1111", "clave 1");
        ESPERAR_COMPARE(BarraMensajes::textoActual(), QString("Credenciales incorrectas"));
        QVERIFY(login());
    }

    // Enter and numpad Enter start the login from any control, and are
    // swallowed; while a login runs they start nothing more.
    void enterMientrasOcupado()
    {
        registrar("1-1111-1111", "clave1");
        llenar(login(), "cedula", "1-1111-1111");
        llenar(login(), "password", "mala");
        QLineEdit *password = campo(login(), "password")->edicion();
        QSignalSpy enviado(password, &QLineEdit::returnPressed);
        ContadorMensajes mensajes;

        std::atomic<bool> soltar{false};
        auto bloqueo = BaseDatos::trabajoSinTransaccion([&soltar] { soltar.wait(false); });
        QTest::keyClick(password, Qt::Key_Return);
        QVERIFY(login()->cargando());
        BotonOcupado *b = login()->findChild<BotonOcupado *>("botonIniciar");
        QVERIFY(!b->isEnabled());
        QVERIFY(b->ocupado());
        QTest::keyClick(password, Qt::Key_Return);
        QTest::keyClick(password, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(b, Qt::Key_Return);
        soltar = true;
        soltar.notify_all();
        esperar(bloqueo);
        ESPERAR_VERIFY(!login()->cargando());
        asentar();
        QCOMPARE(mensajes.cuantos("Credenciales incorrectas"), 1);
        QCOMPARE(enviado.size(), 0); // the field never saw the key

        // Idle again: numpad Enter on a link starts the next login.
        QTest::keyClick(login()->findChild<QPushButton *>("enlaceRecuperar"), Qt::Key_Enter, Qt::KeypadModifier);
        ESPERAR_COMPARE(mensajes.cuantos("Credenciales incorrectas"), 2);
        QCOMPARE(nav()->profundidad(), 1);
    }

    void ordenDelFoco()
    {
        PantallaLogin *l = login();
        QWidget *orden[] = {campo(l, "cedula")->edicion(), campo(l, "password")->edicion(),
                            botonLlamado(l, "botonIniciar"), botonLlamado(l, "enlaceRegistro"),
                            botonLlamado(l, "enlaceRecuperar")};
        QVERIFY(!QApplication::focusWidget() || !qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        for (QWidget *w : orden) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), w);
        }
        for (int i = 3; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), orden[i]);
        }
    }

    // The links open their screens; closing one shows the login as it was.
    void enlaces()
    {
        llenar(login(), "cedula", "102340567");
        QTest::mouseClick(botonLlamado(login(), "enlaceRegistro"), Qt::LeftButton);
        QVERIFY(qobject_cast<PantallaRegistroProfesor *>(nav()->actual()));
        QCOMPARE(nav()->profundidad(), 2);
        QTest::mouseClick(static_cast<Pantalla *>(nav()->actual())->botonVolver(), Qt::LeftButton);
        QVERIFY(login());
        QCOMPARE(campo(login(), "cedula")->texto(), QString("102340567"));

        botonLlamado(login(), "enlaceRecuperar")->setFocus();
        QTest::keyClick(botonLlamado(login(), "enlaceRecuperar"), Qt::Key_Space); // Space keeps its usual effect
        QCOMPARE(nav()->profundidad(), 2);
        QCOMPARE(static_cast<Pantalla *>(nav()->actual())->titulo(), QString("Recuperar contraseña"));
    }

    // Back from either link's screen, what the teacher types lands in the
    // cédula field at once.
    void alVolverSeEscribeEnLaCedula_data()
    {
        QTest::addColumn<QString>("enlace");
        QTest::newRow("registro") << "enlaceRegistro";
        QTest::newRow("recuperar contraseña") << "enlaceRecuperar";
    }
    void alVolverSeEscribeEnLaCedula()
    {
        QFETCH(QString, enlace);
        QTest::mouseClick(botonLlamado(login(), qPrintable(enlace)), Qt::LeftButton);
        QCOMPARE(nav()->profundidad(), 2);
        QTest::mouseClick(static_cast<Pantalla *>(nav()->actual())->botonVolver(), Qt::LeftButton);
        QVERIFY(login());
        pulsarTeclas({Qt::Key_1, Qt::Key_0, Qt::Key_2});
        QCOMPARE(campo(login(), "cedula")->texto(), QString("102"));
        QCOMPARE(nav()->profundidad(), 1);
    }

    void errorDeLaBase()
    {
        QDir().mkpath(BaseDatos::rutaArchivo()); // a folder where the file should be: the open fails
        ingresar("102340567", "clave1");
        ESPERAR_VERIFY(BarraMensajes::textoActual().startsWith("Error: "));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
        QVERIFY(!login()->cargando());
        QVERIFY(QDir().rmdir(BaseDatos::rutaArchivo()));
    }
};

PRUEBA_MAIN(TestLogin)
#include "test_login.moc"
