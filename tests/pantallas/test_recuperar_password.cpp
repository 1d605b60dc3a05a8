// Password recovery: the two steps with their checks, who is found, the
// new password stored and the old one refused, and the failures.

#include "comun/entorno.h"
#include "pantallas/dashboard.h"
#include "pantallas/login.h"
#include "pantallas/recuperar_password.h"
#include "servicios/api.h"
#include "comun/gui.h"
#include "rovavad_dirov_tulmera.h"
#include "widgets/campo_texto.h"
#include "widgets/mensajes.h"
#include "widgets/navegacion.h"
#include "widgets/progreso.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <QApplication>
#include "comun/principal.h"

using namespace Prueba;

// Each test gets a new window over a new database from init, starting on the recovery screen;
// cleanup drops the window so nothing carries over into the next test.
class TestRecuperarPassword : public QObject {
    Q_OBJECT

    std::unique_ptr<RovavadDirovTulmera> _ventana;

    Navegador *nav() const { return _ventana->navegador(); }
    // qobject_cast yields null once the current screen is no longer the recovery screen, for
    // example after it hands back to login; the wait in recuperarYLogin relies on that null.
    PantallaRecuperarPassword *pantalla() const { return qobject_cast<PantallaRecuperarPassword *>(nav()->actual()); }
    // Step two counts as reached only when a widget named "paso2" is found and visible, not merely
    // when it exists.
    bool enPaso2() const
    {
        QWidget *paso = pantalla()->findChild<QWidget *>("paso2");
        return paso && paso->isVisible();
    }

    // The default "vieja1" is the old password that recuperarYLogin later expects to be refused. A
    // failing QVERIFY returns from this helper only, so the calling test is marked failed but
    // keeps running.
    void registrar(const QString &cedula, const QString &email, const QString &password = "vieja1")
    {
        QVERIFY(
            esperar(Api::registrarDocente(cedula, "Ana", "Mora", "Solís", email, "-", password)).value("exito").toBool());
    }
    // Only fills and clicks; it does not wait, so callers wait for the search's outcome
    // themselves.
    void paso1(const QString &cedula, const QString &email)
    {
        llenar(pantalla(), "cedula", cedula);
        llenar(pantalla(), "email", email);
        QTest::mouseClick(botonLlamado(pantalla(), "botonContinuar"), Qt::LeftButton);
    }
    void paso2(const QString &nueva, const QString &confirmar)
    {
        llenar(pantalla(), "nueva", nueva);
        llenar(pantalla(), "confirmar", confirmar);
        QTest::mouseClick(botonLlamado(pantalla(), "botonGuardar"), Qt::LeftButton);
    }
    // Takes whatever screen is current as the login screen, so callers must already be back on it.
    void iniciarSesion(const QString &cedula, const QString &password)
    {
        QWidget *login = nav()->actual();
        BarraMensajes::ocultar(); // the answer to this attempt is the next message
        llenar(login, "cedula", cedula);
        llenar(login, "password", password);
        QTest::mouseClick(botonLlamado(login, "botonIniciar"), Qt::LeftButton);
    }

private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    // Every test reaches the recovery screen the way a user does, through the "enlaceRecuperar"
    // link on the first screen; the QVERIFY confirms the cast found that screen.
    void init()
    {
        nuevaBase();
        _ventana = abrirVentana();
        QTest::mouseClick(botonLlamado(nav()->actual(), "enlaceRecuperar"), Qt::LeftButton);
        QVERIFY(pantalla());
        QCOMPARE(pantalla()->titulo(), QString("Recuperar contraseña"));
    }
    void cleanup()
    {
        _ventana.reset();
        borrarPendientes();
    }

    // An empty expected error means the field passes. Blanks alone count as empty ("  " gives
    // "Requerido"). Nine digits with dashes and ten bare digits are accepted, while eight and
    // eleven digits are not. "a@b" passes as an e-mail.
    void validacionesPaso1_data()
    {
        QTest::addColumn<QString>("cedula");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("errorCedula");
        QTest::addColumn<QString>("errorEmail");
        const QString invalida = "Cédula inválida (ej: 1-1234-5678)";
        QTest::newRow("vacíos") << ""
                                << "  "
                                << "Ingrese su cédula"
                                << "Requerido";
        QTest::newRow("8 dígitos") << "1234-5678"
                                   << "sin-arroba" << invalida << "Correo inválido";
        QTest::newRow("11 dígitos") << "12345678901"
                                    << "a@b" << invalida << "";
        QTest::newRow("9 dígitos con guiones") << "1-1234-5678"
                                               << ""
                                               << ""
                                               << "Requerido";
        QTest::newRow("10 dígitos") << "1234567890"
                                    << "x"
                                    << ""
                                    << "Correo inválido";
    }
    // Every row leaves at least one field in error, so no search may start; the database staying
    // closed after asentar shows that nothing was sent.
    void validacionesPaso1()
    {
        QFETCH(QString, cedula);
        QFETCH(QString, email);
        QFETCH(QString, errorCedula);
        QFETCH(QString, errorEmail);
        paso1(cedula, email);
        QCOMPARE(campo(pantalla(), "cedula")->error(), errorCedula);
        QCOMPARE(campo(pantalla(), "email")->error(), errorEmail);
        asentar();
        QVERIFY(!BaseDatos::abierta()); // nothing was sent
    }

    void cedulaSoloDigitosYGuion()
    {
        // Letters are dropped as typed, leaving "1-1234-56789012", and the text stops at 12
        // characters, giving "1-1234-56789".
        llenar(pantalla(), "cedula", "1-a1234-5678b9012");
        QCOMPARE(campo(pantalla(), "cedula")->texto(), QString("1-1234-56789")); // 12 at most
    }

    // Who is found: the cédula as exact text, the e-mail whatever its case
    // and blanks, active teachers only.
    void quienSeEncuentra_data()
    {
        QTest::addColumn<QString>("cedula");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("activo");
        QTest::addColumn<bool>("encontrado");
        QTest::newRow("correo en otro caso y con blancos") << "1-1234-5678"
                                                           << "  ANA@Correo.com " << true << true;
        QTest::newRow("otro correo") << "1-1234-5678"
                                     << "eva@correo.com" << true << false;
        QTest::newRow("sin guiones") << "112345678"
                                     << "ana@correo.com" << true << false;
        QTest::newRow("inactivo") << "1-1234-5678"
                                  << "ana@correo.com" << false << false;
    }
    // One active teacher is registered, and then the row's cédula and e-mail are searched for.
    void quienSeEncuentra()
    {
        QFETCH(QString, cedula);
        QFETCH(QString, email);
        QFETCH(bool, activo);
        QFETCH(bool, encontrado);
        registrar("1-1234-5678", "ana@correo.com");
        // The UPDATE has no WHERE, but the only row is the teacher just registered.
        if (!activo)
            ejecutar("UPDATE docente SET activo = 0");
        paso1(cedula, email);
        // The second step shows once its widgets are laid out, after the
        // search has ended: wait for what is checked.
        if (encontrado)
            ESPERAR_VERIFY(enPaso2());
        // The found teacher carries the cédula as stored, and the map handed to the screen holds
        // no "password" key.
        if (encontrado) {
            QCOMPARE(pantalla()->docenteEncontrado().value("cedula").toString(), QString("1-1234-5678"));
            QVERIFY(!pantalla()->docenteEncontrado().contains("password"));
        } else {
            // On a miss the screen waits for the warning, ends its loading, stays on step one and
            // keeps the e-mail exactly as it was typed.
            ESPERAR_VERIFY(BarraMensajes::textoActual().startsWith("No se encontró"));
            QVERIFY(!pantalla()->cargando());
            QVERIFY(!enPaso2());
            QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Advertencia);
            QVERIFY(pantalla()->findChild<QWidget *>("paso1")->isVisible());
            QCOMPARE(campo(pantalla(), "email")->texto(), email);
        }
    }

    void enterEnUnCampoContinua()
    {
        registrar("1-1234-5678", "ana@correo.com");
        llenar(pantalla(), "cedula", "1-1234-5678");
        llenar(pantalla(), "email", "ana@correo.com");
        // Return in the cédula field starts the search just as the "botonContinuar" button does.
        QTest::keyClick(campo(pantalla(), "cedula")->edicion(), Qt::Key_Return);
        ESPERAR_VERIFY(enPaso2());
    }

    // Six blanks count as empty, five characters fall under the minimum of six, and the two
    // entries are compared exactly, so a single trailing blank makes them differ. Confirmation
    // errors stay empty when only the new password fails.
    void validacionesPaso2_data()
    {
        QTest::addColumn<QString>("nueva");
        QTest::addColumn<QString>("confirmar");
        QTest::addColumn<QString>("errorNueva");
        QTest::addColumn<QString>("errorConfirmar");
        QTest::newRow("vacíos") << ""
                                << ""
                                << "Ingrese la nueva contraseña"
                                << "Confirme la contraseña";
        QTest::newRow("seis blancos") << "      "
                                      << "      "
                                      << "Ingrese la nueva contraseña"
                                      << "Confirme la contraseña";
        QTest::newRow("cinco caracteres") << "12345"
                                          << "12345"
                                          << "Mínimo 6 caracteres"
                                          << "";
        QTest::newRow("distintas") << "clave1"
                                   << "clave2"
                                   << ""
                                   << "Las contraseñas no coinciden";
        QTest::newRow("difieren en un blanco") << "clave1"
                                               << "clave1 "
                                               << ""
                                               << "Las contraseñas no coinciden";
    }
    // Step two is reached through a real search first. When validation fails, the screen must not
    // be loading, which means no save was started.
    void validacionesPaso2()
    {
        QFETCH(QString, nueva);
        QFETCH(QString, confirmar);
        QFETCH(QString, errorNueva);
        QFETCH(QString, errorConfirmar);
        registrar("1-1234-5678", "ana@correo.com");
        paso1("1-1234-5678", "ana@correo.com");
        ESPERAR_VERIFY(enPaso2());
        paso2(nueva, confirmar);
        QCOMPARE(campo(pantalla(), "nueva")->error(), errorNueva);
        QCOMPARE(campo(pantalla(), "confirmar")->error(), errorConfirmar);
        QVERIFY(!pantalla()->cargando());
    }

    // The new password is stored as typed; the old one stops working.
    void recuperarYLogin()
    {
        registrar("1-1234-5678", "ana@correo.com");
        paso1("1-1234-5678", "ana@correo.com");
        ESPERAR_VERIFY(enPaso2());
        // The greeting uses the name and first surname given in registrar.
        QCOMPARE(pantalla()->findChild<QLabel *>("tituloTarjeta")->text(), QString("Hola, Ana Mora"));
        QCOMPARE(QApplication::focusWidget(), campo(pantalla(), "nueva")->edicion());
        // The clock starts before the save so that it measures the whole stay until the login
        // screen appears.
        QElapsedTimer reloj;
        reloj.start();
        // Leading, inner and trailing blanks are kept on purpose: the login attempts below show
        // they were stored untrimmed.
        paso2(" nueva 1 ", " nueva 1 ");
        ESPERAR_COMPARE(BarraMensajes::textoActual(), QString("Contraseña actualizada correctamente."));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Exito);
        // The screen stays two seconds, its button busy all along; a loaded
        // machine can only make the wait longer, never shorter (a coarse
        // timer may end 5 % early).
        bool siempreOcupado = true;
        // The lambda is polled for up to 30000 ms. While the recovery screen is current, it
        // records whether the save button is busy and returns false. Once pantalla() is null, it
        // succeeds only if the login screen is current.
        QVERIFY(Prueba::esperarQue(
            [&] {
                if (auto *p = pantalla()) {
                    siempreOcupado = siempreOcupado && p->findChild<BotonOcupado *>("botonGuardar")->ocupado();
                    return false;
                }
                return qobject_cast<PantallaLogin *>(nav()->actual()) != nullptr;
            },
            30000));
        QVERIFY(siempreOcupado);
        // 1900 ms is the two-second stay less the 5 % early end a coarse timer may give: 2000 ×
        // 0.95.
        QVERIFY2(reloj.elapsed() >= 1900, qPrintable(QString::number(reloj.elapsed())));

        // The old password is refused, the trimmed new one is refused too, and only the exact text
        // with its blanks opens the dashboard.
        iniciarSesion("1-1234-5678", "vieja1");
        ESPERAR_COMPARE(BarraMensajes::textoActual(), QString("Credenciales incorrectas"));
        iniciarSesion("1-1234-5678", "nueva 1");
        ESPERAR_COMPARE(BarraMensajes::textoActual(), QString("Credenciales incorrectas"));
        iniciarSesion("1-1234-5678", " nueva 1 ");
        ESPERAR_VERIFY(qobject_cast<PantallaDashboard *>(nav()->actual()));
    }

    void busquedaFallida()
    {
        // A directory made at the database file's path keeps the file from opening, so the search
        // fails rather than finding nobody.
        QDir().mkpath(BaseDatos::rutaArchivo()); // the database cannot be opened
        paso1("1-1234-5678", "ana@correo.com");
        ESPERAR_COMPARE(BarraMensajes::textoActual(), QString("Ocurrió un error. Intente de nuevo."));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
        QVERIFY(!pantalla()->cargando());
        QVERIFY(!enPaso2());
        // rmdir only succeeds on an empty directory; checking it confirms the path is free again
        // for the next test's database.
        QVERIFY(QDir().rmdir(BaseDatos::rutaArchivo()));
    }

    void cambioFallido()
    {
        registrar("1-1234-5678", "ana@correo.com");
        paso1("1-1234-5678", "ana@correo.com");
        ESPERAR_VERIFY(enPaso2());
        // The stored password is taken before the trigger exists, so the final comparison shows
        // the failed save changed nothing.
        const QString antes = shell("SELECT password FROM docente");
        // RAISE(ABORT) inside a BEFORE UPDATE trigger makes every UPDATE on docente fail, so only
        // the save in step two can fail here.
        ejecutar("CREATE TRIGGER no_cambiar BEFORE UPDATE ON docente BEGIN SELECT RAISE(ABORT, 'bloqueado'); END");
        paso2("nueva1", "nueva1");
        ESPERAR_COMPARE(BarraMensajes::textoActual(), QString("Ocurrió un error al actualizar. Intente de nuevo."));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
        QVERIFY(!pantalla()->cargando());
        // After the failure the screen stays on step two and keeps what was typed, so the user can
        // try again without retyping.
        QVERIFY(enPaso2());
        QCOMPARE(campo(pantalla(), "nueva")->texto(), QString("nueva1"));
        QCOMPARE(shell("SELECT password FROM docente"), antes);
    }
};

PRUEBA_MAIN(TestRecuperarPassword)
#include "test_recuperar_password.moc"
