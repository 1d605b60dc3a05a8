// The delayed save of a row: the last value typed wins, a cancelled save is
// never written, and flushing or destroying the owner queues what is pending
// with what was captured when it was typed.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "widgets/guardado_diferido.h"

#include <QtTest>

using namespace prueba;

namespace {

// A save of `valor` into the row `fila` of a small table.
GuardadoDiferido::Guardado escribe(qint64 fila, const QString &valor, QStringList *avisos = nullptr)
{
    GuardadoDiferido::Guardado g;
    g.escritura = [fila, valor](Conexion &c) {
        c.ejecutar(QStringLiteral("INSERT OR REPLACE INTO prueba_diferida (fila, valor) VALUES (?, ?)"), {fila, valor});
    };
    if (avisos) {
        g.alEncolar = [avisos, valor] { avisos->append("encolado " + valor); };
        g.alTerminar = [avisos, valor](const QString &error) { avisos->append(error.isEmpty() ? "ok " + valor : "error"); };
    }
    return g;
}

QString filas() { return shell("SELECT fila, valor FROM prueba_diferida ORDER BY fila").trimmed(); }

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
        g->programar(2, 60000, escribe(2, "b"));
        g->programar(1, 60000, escribe(1, "primero"));
        g->programar(1, 60000, escribe(1, "a", &avisos));
        g->programar(3, 60000, escribe(3, "c"));
        g->cancelar(3);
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
        g->programar(7, 10, escribe(7, "x"));
        ESPERAR_COMPARE(filas(), QString("7|x"));
        QCOMPARE(g->pendientes(), 0);
    }

    void alDestruirseEncolaSinAvisar()
    {
        QStringList avisos;
        {
            QObject duenno;
            auto *g = new GuardadoDiferido(&duenno);
            g->programar(4, 60000, escribe(4, "al cerrar", &avisos));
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
        g->programar(1, 60000, std::move(f));
        g->vaciar(1);
        ESPERAR_VERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestGuardadoDiferido)
#include "test_guardado_diferido.moc"
