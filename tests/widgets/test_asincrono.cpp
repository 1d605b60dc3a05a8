// A screen's call to the data service: the answer and the failure come back
// on the user-interface thread, and never to a screen that is gone.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "servicios/api.h"
#include "widgets/asincrono.h"

#include <QThread>
#include <QtTest>
#include <atomic>
#include "comun/principal.h"

using namespace Prueba;

namespace {
// Whether llamar() and guardar() take a job's answer of type `F`.
auto ok = [](auto &&...) {};
auto falla = [](const QString &) {};
template <typename F>
concept LlamarLoToma = requires(QObject *o, F f)
{
    Asincrono::llamar(o, f, ok, falla);
};
template <typename F>
concept GuardarLoToma = requires(QObject *o, F f)
{
    Asincrono::guardar(o, QString(), f, ok, falla);
};
// A write's answer is not a read's: a screen cannot drop it by mistake.
static_assert(LlamarLoToma<Lectura<int>> && LlamarLoToma<Lectura<void>>);
static_assert(!LlamarLoToma<Escritura<int>> && !LlamarLoToma<Escritura<void>> && !LlamarLoToma<QFuture<int>>);
static_assert(GuardarLoToma<Escritura<int>> && GuardarLoToma<Escritura<void>>);
static_assert(!GuardarLoToma<Lectura<int>> && !GuardarLoToma<QFuture<int>>);
static_assert(std::is_same_v<decltype(Api::obtenerCentros()),
                             Lectura<Filas>> && std::is_same_v<decltype(Api::eliminarGrupo(1)), Escritura<void>>);

// Holds the database worker until released, so that a job stays pending.
struct Bloqueo {
    std::atomic<bool> soltar{false};
    QFuture<void> trabajo;
    Bloqueo()
    {
        trabajo = BaseDatos::trabajoSinTransaccion([this] { soltar.wait(false); });
    }
    ~Bloqueo()
    {
        soltar = true;
        soltar.notify_all();
        trabajo.waitForFinished(); // without delivering anything to the interface
    }
};
} // namespace

class TestAsincrono : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }

    void resultadoEnElHiloDeLaInterfaz()
    {
        QObject contexto;
        QThread *hilo = nullptr;
        qint64 valor = 0;
        Asincrono::llamar(
            &contexto, BaseDatos::lectura([](Conexion &c) { return c.consultarValor("SELECT 6 * 7").toLongLong(); }),
            [&](qint64 v) {
                valor = v;
                hilo = QThread::currentThread();
            },
            [](const QString &e) { QFAIL(qPrintable(e)); });
        ESPERAR_COMPARE(valor, qint64(42));
        QCOMPARE(hilo, QThread::currentThread());
    }

    void fallasConSuTexto_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("del programa") << 0 << "Exception: Ya existe un período lectivo para el año 2025";
        QTest::newRow("de SQLite") << 1 << "no such table: nada (code 1)";
        QTest::newRow("ajena") << 2 << "Error desconocido";
    }
    void fallasConSuTexto()
    {
        QFETCH(int, tipo);
        QFETCH(QString, texto);
        QObject contexto;
        QString falla;
        bool terminado = false;
        Asincrono::llamar(
            &contexto, BaseDatos::lectura([tipo](Conexion &c) {
                if (tipo == 0)
                    throw ErrorPrograma(QStringLiteral("Ya existe un período lectivo para el año 2025"));
                if (tipo == 1)
                    c.consultar("SELECT * FROM nada");
                throw 7;
            }),
            [&] { terminado = true; }, [&](const QString &e) { falla = e; });
        ESPERAR_VERIFY(!falla.isEmpty());
        QCOMPARE(falla, texto);
        QVERIFY(!terminado);
    }

    void sinResultadoTambien()
    {
        QObject contexto;
        bool terminado = false;
        Asincrono::llamar(
            &contexto, BaseDatos::lectura([](Conexion &) {}), [&] { terminado = true; },
            [](const QString &e) { QFAIL(qPrintable(e)); });
        ESPERAR_VERIFY(terminado);
    }

    // The screen goes away while its job waits on the worker, or after the
    // job ended but before its answer was delivered.
    void nuncaAUnaPantallaDestruida_data()
    {
        QTest::addColumn<bool>("antesDeTerminar");
        QTest::newRow("mientras espera") << true;
        QTest::newRow("con la respuesta en camino") << false;
    }
    void nuncaAUnaPantallaDestruida()
    {
        QFETCH(bool, antesDeTerminar);
        int llamadas = 0;
        auto *contexto = new QObject();
        std::optional<Lectura<int>> futuro;
        {
            Bloqueo bloqueo;
            futuro = BaseDatos::lectura([](Conexion &) { return 1; });
            Asincrono::llamar(
                contexto, *futuro, [&](int) { ++llamadas; }, [&](const QString &) { ++llamadas; });
            if (antesDeTerminar)
                delete contexto;
        }
        futuro->waitForFinished(); // finished on the worker; no event was processed yet
        if (!antesDeTerminar)
            delete contexto;
        asentar();
        QCOMPARE(llamadas, 0);
    }

    // A screen may close itself, even be deleted, from its own callback.
    void laRespuestaPuedeBorrarSuPantalla()
    {
        auto *contexto = new QObject();
        QPointer<QObject> vivo(contexto);
        Asincrono::llamar(
            contexto, BaseDatos::lectura([](Conexion &) { return 1; }), [contexto](int) { delete contexto; },
            [](const QString &) {});
        ESPERAR_VERIFY(!vivo);
        asentar();
    }
};

PRUEBA_MAIN(TestAsincrono)
#include "test_asincrono.moc"
