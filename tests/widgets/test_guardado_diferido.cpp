// The delayed save of a row of an item: the last value typed wins, a
// cancelled save is never written, and flushing or destroying the owner
// queues what is pending with what was captured when it was typed. A failed
// save stays pending under its item and row and is tried again by every save
// queued after it; the back arrow of a page writes first and keeps the page
// while saves fail.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "widgets/asincrono.h"
#include "widgets/guardado_diferido.h"
#include "widgets/salida_guardada.h"
#include "widgets/mensajes.h"
#include "widgets/navegacion.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QToolButton>
#include <QtTest>
#include <optional>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// A save of `valor` into the row `fila` of a small table.
GuardadoDiferido::Guardado escribe(qint64 fila, const QString &valor, QStringList *avisos = nullptr)
{
    GuardadoDiferido::Guardado g;
    g.valor = valor;
    g.escritura = [fila, valor](Conexion &c) {
        c.ejecutar(QStringLiteral("INSERT OR REPLACE INTO prueba_diferida (fila, valor) VALUES (?, ?)"), {fila, valor});
    };
    if (avisos) {
        g.alEncolar = [avisos, valor] { avisos->append("encolado " + valor); };
        g.alTerminar = [avisos, valor](const QString &error) {
            avisos->append(error.isEmpty() ? "ok " + valor : "error");
        };
    }
    return g;
}

QString filas() { return shell("SELECT fila, valor FROM prueba_diferida ORDER BY fila").trimmed(); }

// Every write of `valor` fails while the trigger exists (all values for "*").
void bloquear(const QString &valor = "*")
{
    ejecutar(QString("CREATE TRIGGER bloqueo BEFORE INSERT ON prueba_diferida%1"
                     " BEGIN SELECT RAISE(ABORT, 'disco lleno'); END")
                 .arg(valor == "*" ? QString() : " WHEN NEW.valor = '" + valor + "'"));
}
void desbloquear() { ejecutar("DROP TRIGGER bloqueo"); }

// The console lines written while it lives, from any thread.
class Consola {
public:
    Consola() { _anterior = qInstallMessageHandler(&Consola::_manejar); }
    ~Consola() { qInstallMessageHandler(_anterior); }
    bool tieneLineaQueEmpieza(const QString &inicio) const
    {
        QMutexLocker l(&_mutex);
        for (const QString &linea : std::as_const(_lineas))
            if (linea.startsWith(inicio))
                return true;
        return false;
    }

private:
    static void _manejar(QtMsgType, const QMessageLogContext &, const QString &msg)
    {
        QMutexLocker l(&_mutex);
        _lineas.append(msg);
    }
    static inline QMutex _mutex;
    static inline QStringList _lineas;
    QtMessageHandler _anterior = nullptr;
};

// A page on the stack whose rows are saved by a GuardadoDiferido.
struct Pagina {
    Ventana v;
    bool cerrada = false;
    Pantalla *p = new Pantalla("Notas");
    GuardadoDiferido *g = new GuardadoDiferido(p);
    Pagina()
    {
        g->vigilarSalida(p, "las notas");
        v.abrir(p, nullptr, &cerrada);
    }
    void atras() { QTest::mouseClick(p->botonVolver(), Qt::LeftButton); }
};

} // namespace

class TestGuardadoDiferido : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    void init()
    {
        nuevaBase();
        ejecutar("CREATE TABLE prueba_diferida (fila INTEGER PRIMARY KEY, valor TEXT)");
    }

    void elUltimoGanaYVaciarEscribeEnOrden()
    {
        QObject duenno;
        auto *g = new GuardadoDiferido(&duenno);
        QStringList avisos;
        g->programar({1, 2}, 60000, escribe(2, "b"));
        g->programar({1, 1}, 60000, escribe(1, "primero"));
        g->programar({1, 1}, 60000, escribe(1, "a", &avisos));
        g->programar({1, 3}, 60000, escribe(3, "c"));
        g->cancelar({1, 3});
        QCOMPARE(g->pendientes(), 2);
        g->vaciar();
        QCOMPARE(g->pendientes(), 0);
        QCOMPARE(avisos, QStringList{"encolado a"});
        ESPERAR_COMPARE(avisos, (QStringList{"encolado a", "ok a"}));
        QCOMPARE(filas(), QString("1|a\n2|b"));
    }

    void vencePorSiSolo()
    {
        QObject duenno;
        auto *g = new GuardadoDiferido(&duenno);
        g->programar({1, 7}, 10, escribe(7, "x"));
        ESPERAR_COMPARE(filas(), QString("7|x"));
        QCOMPARE(g->pendientes(), 0);
    }

    void alDestruirseEncolaSinAvisar()
    {
        QStringList avisos;
        {
            QObject duenno;
            auto *g = new GuardadoDiferido(&duenno);
            g->programar({1, 4}, 60000, escribe(4, "al cerrar", &avisos));
        }
        BaseDatos::esperarTrabajos();
        QCOMPARE(filas(), QString("4|al cerrar"));
        QVERIFY(avisos.isEmpty()); // the owner is gone: nothing touches it
    }

    void unFalloSeAvisa()
    {
        QObject duenno;
        auto *g = new GuardadoDiferido(&duenno);
        QString error;
        GuardadoDiferido::Guardado f;
        f.escritura = [](Conexion &c) { c.ejecutar(QStringLiteral("INSERT INTO no_existe VALUES (1)")); };
        f.alTerminar = [&error](const QString &e) { error = e; };
        g->programar({1, 1}, 60000, std::move(f));
        g->vaciar({1, 1});
        ESPERAR_VERIFY(!error.isEmpty());
    }

    // A failed save is kept, with what was typed, and written by the next
    // flush once the database takes it; the rows that were written stay so.
    void unFalloQuedaPendienteHastaElSiguienteVaciado()
    {
        bloquear("a");
        QObject duenno;
        auto *g = new GuardadoDiferido(&duenno);
        QStringList avisos;
        g->programar({1, 1}, 10, escribe(1, "a", &avisos));
        g->programar({1, 2}, 10, escribe(2, "b"));
        ESPERAR_COMPARE(avisos, (QStringList{"encolado a", "error"}));
        ESPERAR_COMPARE(filas(), QString("2|b")); // row 2's save may still be running
        QVERIFY(g->fallido({1, 1}));
        QVERIFY(g->pendiente({1, 1}));
        QCOMPARE(g->fallidos(), 1);

        g->vaciar(); // fails again: still kept
        ESPERAR_COMPARE(avisos.size(), 4);
        QCOMPARE(avisos.last(), QString("error"));
        QVERIFY(g->fallido({1, 1}));

        desbloquear();
        g->vaciar();
        ESPERAR_COMPARE(avisos.last(), QString("ok a"));
        QCOMPARE(filas(), QString("1|a\n2|b"));
        QCOMPARE(g->pendientes(), 0);
        QCOMPARE(g->fallidos(), 0);
    }

    // What is typed after a save was queued rules over that save's failure;
    // a cancelled row forgets its failed save.
    void loTecleadoDespuesGanaAlFallo()
    {
        bloquear("a");
        QObject duenno;
        auto *g = new GuardadoDiferido(&duenno);
        QStringList avisos;
        g->programar({1, 1}, 60000, escribe(1, "a", &avisos));
        g->vaciar();
        g->programar({1, 1}, 60000, escribe(1, "b", &avisos));
        ESPERAR_COMPARE(avisos, (QStringList{"encolado a", "error"}));
        QVERIFY(!g->fallido({1, 1}));
        g->vaciar();
        ESPERAR_COMPARE(avisos.last(), QString("ok b"));
        QCOMPARE(filas(), QString("1|b"));

        g->programar({1, 2}, 10, escribe(2, "a", &avisos));
        ESPERAR_COMPARE(avisos.last(), QString("error"));
        QVERIFY(g->fallido({1, 2}));
        g->cancelar({1, 2});
        QVERIFY(!g->pendiente({1, 2}));
        QCOMPARE(g->fallidos(), 0);
    }

    // A save belongs to its item and row: typing the same row of another
    // item neither replaces nor drops a failed save, which keeps what it
    // holds; a student counts once however many of their saves fail; a save
    // queued once the database takes writes again takes the failed ones
    // along; an item deleted drops its saves, queued ones too.
    void cadaItemGuardaLoSuyo()
    {
        bloquear("a");
        QObject duenno;
        auto *g = new GuardadoDiferido(&duenno);
        g->programar({1, 5}, 10, escribe(15, "a"));
        ESPERAR_VERIFY(g->fallido({1, 5}));
        g->programar({2, 5}, 10, escribe(25, "b"));
        g->programar({2, 6}, 10, escribe(26, "a"));
        ESPERAR_COMPARE(filas(), QString("25|b"));
        ESPERAR_COMPARE(g->fallidos(), 2);
        QVERIFY(g->fallido({1, 5}));
        QCOMPARE(g->valor({1, 5}), QVariant("a"));
        g->programar({3, 5}, 10, escribe(35, "a"));
        ESPERAR_COMPARE(g->fallidos(), 3);
        QCOMPARE(g->filasFallidas(), (QSet<qint64>{5, 6}));
        QCOMPARE(GuardadoDiferido::textoNoGuardadosTodos(),
                 QString("No se pudieron guardar los cambios de 2 estudiantes."));
        g->cancelar({2, 6});
        QCOMPARE(GuardadoDiferido::textoNoGuardadosTodos(),
                 QString("No se pudieron guardar los cambios de 1 estudiante."));

        // Item 3 goes while its save is being tried again: its failure is not kept.
        g->vaciar();
        g->cancelarItem(3);
        QVERIFY(!g->pendiente({3, 5}));
        ESPERAR_VERIFY(!g->enCurso());
        QVERIFY(!g->fallido({3, 5}));
        QVERIFY(g->fallido({1, 5}));

        desbloquear();
        g->programar({4, 7}, 10, escribe(47, "c"));
        ESPERAR_COMPARE(filas(), QString("15|a\n25|b\n47|c"));
        QCOMPARE(g->fallidos(), 0);
        QCOMPARE(g->pendientes(), 0);
        QVERIFY(GuardadoDiferido::textoNoGuardadosTodos().isEmpty());
    }

    // The texts of every instance together: those that name their rows
    // alike are told in one sentence, each student once.
    void textoDeTodos()
    {
        bloquear();
        Pagina notas, otras, anotaciones;
        anotaciones.g->vigilarSalida(anotaciones.p, "las anotaciones");
        notas.g->programar({1, 1}, 10, escribe(1, "a"));
        notas.g->programar({1, 2}, 10, escribe(2, "b"));
        otras.g->programar({7, 2}, 10, escribe(3, "c"));
        otras.g->programar({7, 3}, 10, escribe(4, "d"));
        anotaciones.g->programar({1, 1}, 10, escribe(5, "e"));
        ESPERAR_COMPARE(notas.g->fallidos() + otras.g->fallidos() + anotaciones.g->fallidos(), 5);
        QCOMPARE(GuardadoDiferido::textoNoGuardadosTodos(),
                 QString("No se pudieron guardar las notas de 3 estudiantes."
                         " No se pudieron guardar las anotaciones de 1 estudiante."));
    }

    // Flushing every instance answers once the results are in, after the
    // call has returned; an owner that goes meanwhile is not waited for.
    void vaciarTodosAvisaAlTerminar()
    {
        QObject contexto;
        auto *a = new QObject();
        auto *ga = new GuardadoDiferido(a);
        QObject b;
        auto *gb = new GuardadoDiferido(&b);
        ga->programar({1, 1}, 60000, escribe(1, "a"));
        gb->programar({1, 2}, 60000, escribe(2, "b"));
        QSemaphore ocupado;
        BaseDatos::trabajoSinTransaccion([&ocupado] { ocupado.acquire(); });
        int avisos = 0;
        GuardadoDiferido::vaciarTodos(&contexto, [&avisos] { ++avisos; });
        QVERIFY(ga->enCurso() && gb->enCurso());
        delete a;
        procesarEventos();
        QCOMPARE(avisos, 0);
        ocupado.release();
        ESPERAR_COMPARE(avisos, 1);
        QCOMPARE(filas(), QString("1|a\n2|b"));
        asentar();
        QCOMPARE(avisos, 1);

        // Nothing to write: it answers all the same, later.
        GuardadoDiferido::vaciarTodos(&contexto, [&avisos] { ++avisos; });
        QCOMPARE(avisos, 1);
        ESPERAR_COMPARE(avisos, 2);
    }

    // Destroying the owner tries a failed save once more; what still fails
    // is told on the console.
    void alDestruirseReintentaYAvisaEnConsola_data()
    {
        QTest::addColumn<bool>("seRecupera");
        QTest::newRow("se recupera") << true;
        QTest::newRow("sigue fallando") << false;
    }
    void alDestruirseReintentaYAvisaEnConsola()
    {
        QFETCH(bool, seRecupera);
        bloquear();
        Consola consola;
        {
            QObject duenno;
            auto *g = new GuardadoDiferido(&duenno);
            QStringList avisos;
            g->programar({1, 1}, 10, escribe(1, "uno", &avisos));
            g->programar({1, 2}, 10, escribe(2, "dos", &avisos));
            ESPERAR_COMPARE(g->fallidos(), 2);
            if (seRecupera)
                desbloquear();
        }
        BaseDatos::esperarTrabajos();
        QCOMPARE(filas(), seRecupera ? QString("1|uno\n2|dos") : QString());
        QCOMPARE(consola.tieneLineaQueEmpieza("❌ No se pudieron guardar los cambios de 2 estudiantes: "), !seRecupera);
    }

    // Before the session ends every pending save of every owner is written,
    // and the call returns only once it is in the file. While another
    // program holds the file, the owners' jobs wait for it one lock wait in
    // all, not one each.
    void vaciarTodosYEsperar_data()
    {
        QTest::addColumn<bool>("retenida");
        QTest::newRow("la base libre") << false;
        QTest::newRow("otro programa la retiene") << true;
    }
    void vaciarTodosYEsperar()
    {
        QFETCH(bool, retenida);
        QObject a, b;
        auto *ga = new GuardadoDiferido(&a);
        auto *gb = new GuardadoDiferido(&b);
        ga->programar({1, 1}, 60000, escribe(1, "a"));
        gb->programar({1, 2}, 60000, escribe(2, "b"));
        std::optional<OtroProceso> otro;
        if (retenida) {
            otro.emplace("BEGIN EXCLUSIVE;");
            QVERIFY(otro->tomado());
        }
        QElapsedTimer reloj;
        reloj.start();
        GuardadoDiferido::vaciarTodosYEsperar();
        QVERIFY2(reloj.elapsed() < 2 * BaseDatos::kEsperaBloqueoMs, qPrintable(QString::number(reloj.elapsed())));
        QVERIFY(BaseDatos::limiteEsperas().isForever());
        otro.reset();
        QCOMPARE(filas(), retenida ? QString() : QString("1|a\n2|b"));
        // Refused, both stay pending, to be tried again.
        ESPERAR_COMPARE(ga->fallidos() + gb->fallidos(), retenida ? 2 : 0);
        QCOMPARE(ga->pendientes() + gb->pendientes(), retenida ? 2 : 0);
    }

    // The back arrow: nothing pending closes at once; what is pending is
    // written before the page goes.
    void atrasEscribeAntesDeCerrar()
    {
        Pagina pg;
        pg.atras();
        QVERIFY(pg.cerrada);

        Pagina otra;
        otra.g->programar({1, 1}, 60000, escribe(1, "a"));
        otra.atras();
        ESPERAR_VERIFY(otra.cerrada);
        QCOMPARE(filas(), QString("1|a"));
    }

    // The page says at once that it saves, and waits; while saves fail it
    // stays, says how many, and keeps them; a second press leaves; if the
    // database recovers meanwhile, the second press writes them and leaves.
    void atrasConFallos_data()
    {
        QTest::addColumn<bool>("seRecupera");
        QTest::newRow("sigue fallando") << false;
        QTest::newRow("se recupera") << true;
    }
    void atrasConFallos()
    {
        QFETCH(bool, seRecupera);
        bloquear();
        Pagina pg;
        QStringList avisos;
        pg.g->programar({1, 1}, 60000, escribe(1, "a", &avisos));
        pg.g->programar({1, 2}, 60000, escribe(2, "b", &avisos));
        // The worker is held busy: pressing again while the saves wait does nothing.
        QSemaphore ocupado;
        BaseDatos::trabajoSinTransaccion([&ocupado] { ocupado.acquire(); });
        pg.atras();
        QCOMPARE(mensaje(), QString("Guardando las notas…"));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Info);
        pg.atras();
        QVERIFY(!pg.cerrada);
        ocupado.release();
        ESPERAR_COMPARE(mensaje(), QString("No se pudieron guardar las notas de 2 estudiantes."
                                           " Pulsá Atrás otra vez para salir sin guardar."));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
        QVERIFY(!pg.cerrada);
        QCOMPARE(pg.g->fallidos(), 2);
        QCOMPARE(avisos.count("error"), 2);

        if (seRecupera)
            desbloquear();
        pg.atras();
        QVERIFY(pg.cerrada);
        borrarPendientes();
        BaseDatos::esperarTrabajos();
        QCOMPARE(filas(), seRecupera ? QString("1|a\n2|b") : QString());
    }

    // A save's words while the back arrow waits for it, from those naming it
    // as not done.
    void textoEnCurso_data()
    {
        QTest::addColumn<QString>("noGuardado");
        QTest::addColumn<QString>("enCurso");
        QTest::newRow("un borrado") << "No se pudo eliminar \"Parcial 1\""
                                    << "Eliminando \"Parcial 1\"…";
        QTest::newRow("en plural") << "No se pudieron guardar las calificaciones de 2 estudiantes"
                                   << "Guardando las calificaciones de 2 estudiantes…";
        QTest::newRow("un verbo en -ir") << "No se pudo repartir el porcentaje"
                                         << "Repartiendo el porcentaje…";
        QTest::newRow("una vocal antes de -er") << "No se pudo leer el archivo"
                                                << "Leyendo el archivo…";
        QTest::newRow("gu antes de -ir") << "No se pudo distinguir el grupo"
                                         << "Distinguiendo el grupo…";
        QTest::newRow("solo el verbo") << "No se pudo eliminar"
                                       << "Eliminando…";
        QTest::newRow("otra forma") << "Error al guardar"
                                    << "Guardando los cambios…";
        QTest::newRow("vacío") << ""
                               << "Guardando los cambios…";
    }
    void textoEnCurso()
    {
        QFETCH(QString, noGuardado);
        QTEST(SalidaGuardada::textoEnCurso(noGuardado), "enCurso");
    }

    // The back arrow names what it waits for: the page's rows in the page's
    // words, a delete of the page in its own; as each save ends it says
    // what is left.
    void atrasNombraLoQueEspera()
    {
        Pagina pg;
        QSemaphore trabajador, borrado;
        // A failed check does not leave the worker held.
        const auto soltar = qScopeGuard([&] {
            trabajador.release();
            borrado.release();
            BaseDatos::esperarTrabajos();
        });
        BaseDatos::trabajoSinTransaccion([&trabajador] { trabajador.acquire(); });
        pg.g->programar({1, 1}, 60000, escribe(1, "a"));
        pg.g->vaciar();
        Asincrono::guardar(pg.p, "No se pudo eliminar \"Parcial 1\"",
                           BaseDatos::trabajo([&borrado](Conexion &) { borrado.acquire(); }), [] {});
        pg.atras();
        QCOMPARE(mensaje(), QString("Guardando las notas… Eliminando \"Parcial 1\"…"));
        trabajador.release();
        ESPERAR_COMPARE(mensaje(), QString("Eliminando \"Parcial 1\"…"));
        QVERIFY(!pg.cerrada);
        borrado.release();
        ESPERAR_VERIFY(pg.cerrada);
        QCOMPARE(filas(), QString("1|a"));
    }

    // While the back arrow's notice shows, it counts what still fails, and
    // it goes once every failed save has been written by a later save.
    void elAvisoSigueALosFallidos()
    {
        bloquear();
        Pagina pg;
        pg.g->programar({1, 1}, 60000, escribe(1, "a"));
        pg.g->programar({1, 2}, 60000, escribe(2, "b"));
        pg.atras();
        ESPERAR_COMPARE(mensaje(), QString("No se pudieron guardar las notas de 2 estudiantes."
                                           " Pulsá Atrás otra vez para salir sin guardar."));
        desbloquear();
        bloquear("b");
        pg.g->programar({1, 3}, 10, escribe(3, "c"));
        ESPERAR_COMPARE(mensaje(), QString("No se pudieron guardar las notas de 1 estudiante."
                                           " Pulsá Atrás otra vez para salir sin guardar."));
        QCOMPARE(filas(), QString("1|a\n3|c"));
        desbloquear();
        pg.g->programar({1, 4}, 10, escribe(4, "d"));
        ESPERAR_COMPARE(filas(), QString("1|a\n2|b\n3|c\n4|d"));
        ESPERAR_VERIFY(mensaje().isEmpty());
        QVERIFY(!pg.cerrada);
        // Nothing left to write: the back arrow leaves at once.
        pg.atras();
        QVERIFY(pg.cerrada);
    }

    // Typing after the notice makes the next press write again first.
    void atrasDespuesDeTeclearOtraVez()
    {
        bloquear("a");
        Pagina pg;
        pg.g->programar({1, 1}, 60000, escribe(1, "a"));
        pg.atras();
        ESPERAR_COMPARE(mensaje(), QString("No se pudieron guardar las notas de 1 estudiante."
                                           " Pulsá Atrás otra vez para salir sin guardar."));
        pg.g->programar({1, 1}, 60000, escribe(1, "c"));
        pg.atras();
        ESPERAR_VERIFY(pg.cerrada);
        QCOMPARE(filas(), QString("1|c"));
    }
};

PRUEBA_MAIN(TestGuardadoDiferido)
#include "test_guardado_diferido.moc"
