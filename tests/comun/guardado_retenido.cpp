/*
 * Holds the database file from another sqlite3 process so that a save by the program blocks, then
 * releases the file or cuts the program's wait short, and checks what dialogs and windows do
 * meanwhile. GuardadoRetenido takes a BEGIN IMMEDIATE lock before pressing a save button.
 * ArchivoRetenido takes a BEGIN EXCLUSIVE lock and at once sets the program's waits to zero. Both
 * restore an endless wait when they release. The check functions then drive either outcome: the
 * file released, or the wait expired.
 */
#include "guardado_retenido.h"
#include "gui.h"
#include "widgets/dialogos.h"
#include "widgets/mensajes.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <QDeadlineTimer>

namespace Prueba {

// If the shell did not get its lock, or no button is given, nothing is pressed.
GuardadoRetenido::GuardadoRetenido(QAbstractButton *guardar) : _otro(QStringLiteral("BEGIN IMMEDIATE;"))
{
    if (!_otro.tomado() || !guardar)
        return;
    // The wait counter is read before the press; watching it grow proves the save reached the lock
    // and is waiting on it rather than failing.
    const int esperas = BaseDatos::esperasDeBloqueo();
    pulsar(guardar);
    _esperando = esperarQue([esperas] { return BaseDatos::esperasDeBloqueo() > esperas; });
}

GuardadoRetenido::~GuardadoRetenido()
{
    _otro.soltar();
    // Restores the endless wait, undoing agotarEspera() for the tests that follow.
    BaseDatos::limitarEsperas(QDeadlineTimer(QDeadlineTimer::Forever));
}

// A zero deadline makes the waiting save give up, so it fails instead of completing.
void GuardadoRetenido::agotarEspera() { BaseDatos::limitarEsperas(QDeadlineTimer(0)); }

ArchivoRetenido::~ArchivoRetenido() { soltar(); }

bool ArchivoRetenido::tomar()
{
    _otro = std::make_unique<OtroProceso>(QStringLiteral("BEGIN EXCLUSIVE;"));
    if (!_otro->tomado())
        return false;
    // Any later access to the database fails at once instead of waiting for the lock.
    BaseDatos::limitarEsperas(QDeadlineTimer(0));
    return true;
}

void ArchivoRetenido::soltar()
{
    if (_otro)
        _otro->soltar();
    _otro.reset();
    // reset() destroys the shell process; its own soltar() does nothing after the explicit one
    // above.
    BaseDatos::limitarEsperas(QDeadlineTimer(QDeadlineTimer::Forever));
}

void dialogoEsperaSuGuardado(Dialogo *d, QAbstractButton *confirmar, QLineEdit *campo, bool conClic, bool seGuarda,
                             const std::function<bool()> &escrito)
{
    // The dialog is tried both ways, by a click at (3, 3) or by Escape on the focused widget, and
    // must stay open with its text unchanged while the save waits.
    QVERIFY(d && confirmar && campo);
    const QPointer<Dialogo> dialogo(d);
    const QString texto = campo->text();
    GuardadoRetenido guardado(confirmar);
    QVERIFY(guardado.esperando());
    if (conClic)
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    procesarEventos();
    QVERIFY2(dialogo && Dialogo::activo() == dialogo, "the dialog went while its save waited");
    QCOMPARE(campo->text(), texto);
    // Once the lock is released the save completes, the dialog closes and escrito() turns true.
    if (seGuarda) {
        guardado.soltar();
        ESPERAR_VERIFY(!Dialogo::activo());
        ESPERAR_VERIFY(escrito());
        return;
    }
    // An expired wait must show an error in the message bar, keep the dialog and its text, and
    // write nothing.
    guardado.agotarEspera();
    ESPERAR_VERIFY(BarraMensajes::tipoActual() == TipoMensaje::Error && !mensaje().isEmpty());
    QVERIFY2(dialogo && Dialogo::activo() == dialogo, "the dialog went after its save failed");
    QCOMPARE(campo->text(), texto);
    guardado.soltar();
    QVERIFY(!escrito());
}

void cierreEsperaAlGuardado(QWidget *ventana, GuardadoRetenido &guardado, const QString &respuesta,
                            const QString &noGuardado)
{
    QVERIFY(guardado.esperando());
    QString pregunta;
    bool respondida = false;
    alAbrirse([&](Dialogo *d) {
        auto *titulo = d->findChild<QLabel *>(QStringLiteral("tituloConfirmacion"));
        // "otra" stands for a dialog without a title label, so the comparison with an expected
        // question fails.
        pregunta = titulo ? titulo->text() : QStringLiteral("otra");
        pulsar(boton(d, respuesta));
        respondida = true;
    });
    ContadorMensajes consola;
    ventana->close();
    procesarEventos();
    // The close request must not close a window while its save is waiting.
    QVERIFY(ventana->isVisible());
    // An empty `respuesta` releases the lock: the save finishes and the window closes without
    // asking anything.
    if (respuesta.isEmpty()) {
        guardado.soltar();
        ESPERAR_VERIFY(!ventana->isVisible());
        QCOMPARE(pregunta, QString());
        return;
    }
    guardado.agotarEspera();
    ESPERAR_VERIFY(respondida);
    QCOMPARE(pregunta, noGuardado + QLatin1Char('.'));
    const QString enConsola = QStringLiteral("❌ ") + noGuardado + QStringLiteral(": ");
    // "Volver" keeps the window open and logs no failure line; any other answer closes the window
    // and logs "❌ <noGuardado>: ".
    if (respuesta == QLatin1String("Volver")) {
        asentar();
        QVERIFY(ventana->isVisible());
        QVERIFY(!Dialogo::activo());
        QVERIFY2(!consola.avisos().contains(enConsola), qPrintable(consola.avisos()));
        return;
    }
    ESPERAR_VERIFY(!ventana->isVisible());
    QVERIFY2(consola.avisos().contains(enConsola), qPrintable(consola.avisos()));
}

// Data rows for tests that call cierreEsperaAlGuardado with the `respuesta` column.
void casosDeCierreEsperaAlGuardado()
{
    QTest::addColumn<QString>("respuesta");
    QTest::newRow("el otro programa suelta el archivo") << "";
    QTest::newRow("la espera se acaba: Salir sin guardar") << "Salir sin guardar";
    QTest::newRow("la espera se acaba: Volver") << "Volver";
}

// The screen is closed and its pending deletions run before the wait expires, so the failure is
// reported with no screen to show it. With a window the error appears in the message bar; either
// way the console must log it.
void fallaSinPantalla(GuardadoRetenido &guardado, const std::function<void()> &cerrar, bool conVentana,
                      const QString &texto)
{
    QVERIFY(guardado.esperando());
    ContadorMensajes consola;
    cerrar();
    borrarPendientes();
    guardado.agotarEspera();
    if (conVentana) {
        ESPERAR_COMPARE(mensaje(), texto);
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
    } else {
        // With no window, the test waits for the jobs so the failed save has logged its line
        // before the check.
        BaseDatos::esperarTrabajos();
    }
    QVERIFY2(consola.avisos().contains(QStringLiteral("❌ ") + texto), qPrintable(consola.avisos()));
}

} // namespace Prueba
