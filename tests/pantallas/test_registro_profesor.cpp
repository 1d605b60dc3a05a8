// Registration: the checks of every field, what is stored, the duplicate
// cédula, the return to the login and logging in with the new account.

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

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <QApplication>
#include "comun/principal.h"

using namespace Prueba;

// Every test begins in init on a fresh database and a fresh window showing the registration
// screen, and cleanup destroys that window; tests therefore never see each other's records or
// screens.
class TestRegistroProfesor : public QObject {
    Q_OBJECT

    std::unique_ptr<RovavadDirovTulmera> _ventana;

    Navegador *nav() const { return _ventana->navegador(); }
    // The cast gives null once the current screen is no longer the registration screen, and the
    // tests use that null to see that the screen has closed.
    PantallaRegistroProfesor *registro() const { return qobject_cast<PantallaRegistroProfesor *>(nav()->actual()); }
    void registrar() { QTest::mouseClick(botonLlamado(registro(), "botonRegistrar"), Qt::LeftButton); }

    // A form that passes every check.
    void llenarValido(const QString &cedula = "1-1111-1111")
    {
        // The default cédula is the same one that cedulaDuplicada stores beforehand, so a caller
        // that passes nothing here can produce a duplicate.
        llenar(registro(), "cedula", cedula);
        llenar(registro(), "nombre", "Ana");
        llenar(registro(), "apellido1", "Mora");
        llenar(registro(), "password", "clave1");
        llenar(registro(), "confirmar", "clave1");
    }

private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    void init()
    {
        // The database is renewed before the window opens, so the new window starts on an empty
        // store.
        nuevaBase();
        _ventana = abrirVentana();
        // The window opens on the login screen, and its registration link pushes the screen under
        // test.
        QTest::mouseClick(botonLlamado(nav()->actual(), "enlaceRegistro"), Qt::LeftButton);
        QVERIFY(registro());
        QCOMPARE(registro()->titulo(), QString("Registro de Profesor"));
    }
    void cleanup()
    {
        // The window is destroyed before borrarPendientes runs, so nothing of this test's screens
        // survives into the next one.
        _ventana.reset();
        borrarPendientes();
    }

    void todoVacio()
    {
        // On an empty form the optional fields apellido2, email and telefono are expected to show
        // no message at all.
        registrar();
        const QList<QPair<const char *, QString>> esperados = {{"cedula", "La cédula es requerida"},
                                                               {"nombre", "Requerido"},
                                                               {"apellido1", "Requerido"},
                                                               {"apellido2", ""},
                                                               {"email", ""},
                                                               {"telefono", ""},
                                                               {"password", "La contraseña es requerida"},
                                                               {"confirmar", "Confirme su contraseña"}};
        for (const auto &[nombre, error] : esperados)
            QCOMPARE(campo(registro(), nombre)->error(), error);
        asentar();
        // If the database was never opened, no registration reached the store.
        QVERIFY(!BaseDatos::abierta()); // nothing was sent
    }

    // One field changed on a valid form, and the message under it.
    void unCampo_data()
    {
        // An empty expected error means the field is accepted. Examples from the rows below: "abc"
        // passes as a cédula, "@" passes as an email, eight digits pass with or without the
        // hyphen, and seven or nine digits fail. Six blanks count as an empty password, while "
        // 1234 " is accepted because its spaces make it six characters long.
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("error");
        QTest::newRow("cédula en blanco") << "cedula"
                                          << "   "
                                          << "La cédula es requerida";
        QTest::newRow("cédula sin formato") << "cedula"
                                            << "abc"
                                            << "";
        QTest::newRow("correo sin arroba") << "email"
                                           << "ana.correo.com"
                                           << "Correo inválido";
        QTest::newRow("correo con arroba") << "email"
                                           << "@"
                                           << "";
        QTest::newRow("teléfono con guion") << "telefono"
                                            << "8888-8888"
                                            << "";
        QTest::newRow("teléfono sin guion") << "telefono"
                                            << "88888888"
                                            << "";
        QTest::newRow("siete dígitos") << "telefono"
                                       << "888-8888"
                                       << "Teléfono inválido (ej: 8888-8888)";
        QTest::newRow("nueve dígitos") << "telefono"
                                       << "888888888"
                                       << "Teléfono inválido (ej: 8888-8888)";
        QTest::newRow("seis blancos") << "password"
                                      << "      "
                                      << "La contraseña es requerida";
        QTest::newRow("cinco caracteres") << "password"
                                          << "12345"
                                          << "Mínimo 6 caracteres";
        QTest::newRow("seis con blancos") << "password"
                                          << " 1234 "
                                          << "";
        QTest::newRow("confirmación en blanco") << "confirmar"
                                                << "  "
                                                << "Confirme su contraseña";
    }
    void unCampo()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, texto);
        QFETCH(QString, error);
        llenarValido();
        // The byte array is kept in a variable because constData points into it and must stay
        // valid through both uses below.
        const QByteArray n = nombre.toUtf8();
        llenar(registro(), n.constData(), texto);
        // Without this line a changed password would differ from its confirmation and raise the
        // mismatch message instead of the one under test.
        if (nombre == "password") // keep the two equal
            llenar(registro(), "confirmar", texto);
        registrar();
        QCOMPARE(campo(registro(), n.constData())->error(), error);
        // The no-send check applies only to rows that expect an error, because accepted rows may
        // go on to register.
        if (!error.isEmpty()) {
            asentar();
            QVERIFY(!BaseDatos::abierta());
        }
    }

    void telefonoSoloDigitosYGuion_data()
    {
        // The field filters what is typed. Characters other than digits and the hyphen are
        // dropped, and input stops at nine characters, so "8888-88889" keeps only "8888-8888".
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        QTest::newRow("décimo carácter") << "8888-88889"
                                         << "8888-8888";
        QTest::newRow("letras") << "88a8b-8"
                                << "888-8";
        QTest::newRow("espacio") << "8 8"
                                 << "88";
    }
    void telefonoSoloDigitosYGuion()
    {
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        llenar(registro(), "telefono", tecleado);
        QCOMPARE(campo(registro(), "telefono")->texto(), queda);
    }

    void contrasenasDistintas()
    {
        llenarValido();
        llenar(registro(), "confirmar", "clave2");
        registrar();
        // A mismatch is reported in the message bar rather than under a field, and confirmar keeps
        // the text that was typed.
        QCOMPARE(BarraMensajes::textoActual(), QString("Las contraseñas no coinciden"));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
        asentar();
        QVERIFY(!BaseDatos::abierta());
        QCOMPARE(campo(registro(), "confirmar")->texto(), QString("clave2"));
    }

    // What is stored, the green message, the return to the login after 2
    // seconds, and a login with the new account.
    void registroYLogin()
    {
        // The padded input is expected to be stored trimmed, with the blank apellido2 and the
        // empty email stored as "-". The password " clave 1 " keeps its spaces, because the later
        // login uses it exactly as typed.
        llenar(registro(), "cedula", "  1-1111-1111 ");
        llenar(registro(), "nombre", " José ");
        llenar(registro(), "apellido1", "Núñez ");
        llenar(registro(), "apellido2", "   ");
        llenar(registro(), "telefono", "8888-8888");
        llenar(registro(), "password", " clave 1 ");
        llenar(registro(), "confirmar", " clave 1 ");
        // The wait is measured from before the click: a loaded machine can
        // make it longer, never shorter (a coarse timer may end 5 % early).
        QElapsedTimer reloj;
        reloj.start();
        registrar();
        // Registration answers asynchronously, so the test waits for the message instead of
        // reading it at once.
        ESPERAR_COMPARE(BarraMensajes::textoActual(), QString("✅ Registro exitoso"));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Exito);
        QVERIFY(registro());
        QVERIFY(!registro()->cargando());

        // During the wait the button works again: the same cédula is refused
        // (its answer shows unless the screen has closed meanwhile).
        registrar();
        ESPERAR_VERIFY(!registro()
                       || BarraMensajes::textoActual() == QString("Ya existe un docente registrado con esa cédula."));
        QCOMPARE(shell("SELECT cedula||'|'||nombre||'|'||apellido1||'|'||apellido2||'|'||email||'|'||telefono"
                       "||'|'||activo FROM docente"),
                 QString("1-1111-1111|José|Núñez|-|-|8888-8888|1"));
        // The typed password must not appear in plain text in the stored column.
        QVERIFY(!shell("SELECT password FROM docente").contains("clave"));

        ESPERAR_VERIFY_PLAZO(qobject_cast<PantallaLogin *>(nav()->actual()), 30000);
        // 1900 ms is the two-second wait less 5 %, the margin allowed for a coarse timer.
        QVERIFY2(reloj.elapsed() >= 1900, qPrintable(QString::number(reloj.elapsed()))); // after the 2-second wait
        // A depth of 1 shows that the registration screen was popped back to the login, not that a
        // login was pushed on top of it.
        QCOMPARE(nav()->profundidad(), 1);

        QWidget *login = nav()->actual();
        llenar(login, "cedula", "1-1111-1111");
        llenar(login, "password", " clave 1 ");
        QTest::mouseClick(botonLlamado(login, "botonIniciar"), Qt::LeftButton);
        // Reaching the dashboard proves that the stored account works with the password exactly as
        // typed.
        ESPERAR_VERIFY(qobject_cast<PantallaDashboard *>(nav()->actual()));
    }

    void cedulaDuplicada()
    {
        // The API registers the same cédula directly first, using "-" where the screen would store
        // nothing.
        QVERIFY(
            esperar(Api::registrarDocente("1-1111-1111", "Eva", "Rojas", "-", "-", "-", "otra12")).value("exito").toBool());
        // The leading space must still be trimmed away for this cédula to be recognised as the
        // duplicate.
        llenarValido(" 1-1111-1111");
        registrar();
        ESPERAR_COMPARE(BarraMensajes::textoActual(), QString("Ya existe un docente registrado con esa cédula."));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
        // Only the first record exists, so the refused registration wrote nothing.
        QCOMPARE(shell("SELECT group_concat(nombre) FROM docente"), QString("Eva"));
        // A success closes the screen 2 s after its answer; a failure never.
        QVERIFY(!esperarQue([this] { return !registro(); }, 2500));
        QVERIFY(registro());
        QCOMPARE(campo(registro(), "nombre")->texto(), QString("Ana"));
    }

    void abrirYVolver()
    {
        // The cursor waits in the first field.
        QCOMPARE(QApplication::focusWidget(), campo(registro(), "cedula")->edicion());
        QTest::mouseClick(botonLlamado(registro(), "enlaceLogin"), Qt::LeftButton);
        QVERIFY(qobject_cast<PantallaLogin *>(nav()->actual()));
    }
};

// PRUEBA_MAIN supplies the test program's main function for this class.
PRUEBA_MAIN(TestRegistroProfesor)
#include "test_registro_profesor.moc"
