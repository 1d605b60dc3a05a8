// Jobs on the database worker: they always run on the worker thread, one at
// a time, even when a caller blocks on the result.

#include "comun/entorno.h"
#include "servicios/base_datos.h"

#include <QThread>
#include <QtTest>

using namespace prueba;

class TestTrabajos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }

    void esperarElResultadoNoLoEjecutaAqui()
    {
        // Keep the worker busy so that the second job is still queued when
        // this thread blocks on it.
        auto ocupado = BaseDatos::trabajoSinTransaccion([] {
            QThread::msleep(200);
            return QThread::currentThread();
        });
        auto encolado = BaseDatos::trabajo([](Conexion &) { return QThread::currentThread(); });
        QThread *hilo = encolado.result();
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
                QThread::msleep(2);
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

QTEST_GUILESS_MAIN(TestTrabajos)
#include "test_trabajos.moc"
