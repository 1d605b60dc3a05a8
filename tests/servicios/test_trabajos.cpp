// Jobs on the database worker: they always run on the worker thread, one at
// a time, even when a caller blocks on the result.

#include "comun/entorno.h"
#include "servicios/base_datos.h"

#include <QThread>
#include <QtTest>
#include <atomic>
#include <thread>
#include "comun/principal.h"

using namespace Prueba;

class TestTrabajos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }

    void esperarElResultadoNoLoEjecutaAqui()
    {
        // Keep the worker busy until this thread blocks on the second job,
        // which is then still queued.
        std::atomic<bool> soltar{false};
        auto ocupado = BaseDatos::trabajoSinTransaccion([&soltar] {
            soltar.wait(false);
            return QThread::currentThread();
        });
        auto encolado = BaseDatos::trabajo([](Conexion &) { return QThread::currentThread(); });
        std::thread soltador([&soltar] {
            soltar = true;
            soltar.notify_all();
        });
        QThread *hilo = encolado.result();
        soltador.join();
        QCOMPARE(hilo, ocupado.result());
        QVERIFY(hilo != QThread::currentThread());
    }

    void losTrabajosNoSeIntercalan()
    {
        QList<int> orden;
        QMutex m;
        QList<QFuture<void>> futuros;
        for (int i = 0; i < 20; ++i)
            futuros << BaseDatos::trabajoSinTransaccion([&, i] {
                {
                    QMutexLocker l(&m);
                    orden << i;
                }
                // Give the other threads every chance to run in between.
                for (int k = 0; k < 200; ++k)
                    QThread::yieldCurrentThread();
                QMutexLocker l(&m);
                orden << i;
            });
        for (auto &f : futuros)
            f.waitForFinished();
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(orden.at(2 * i), i);
            QCOMPARE(orden.at(2 * i + 1), i);
        }
    }
};

PRUEBA_GUILESS_MAIN(TestTrabajos)
#include "test_trabajos.moc"
