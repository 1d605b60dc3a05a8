// A second copy of the program started on the same folder: the lock file
// beside the database keeps it off the grade book that the first one holds,
// and the teacher is told so; a copy that was killed leaves a lock that the
// next start takes over. The other copy is this same executable started
// with "--reservar": it takes the lock as the start-up does and holds it
// until its standard input closes.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "rovavad_dirov_tulmera.h"
#include "servicios/base_datos.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <memory>

using namespace Prueba;

namespace {

int hijo(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const auto reserva = BaseDatos::reservar();
    std::puts(reserva->isLocked() ? "reservado" : "rechazado");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

// The other copy, in the current folder.
class OtraCopia {
public:
    // "reservado" or "rechazado", as the copy answers once it has tried.
    QString arrancar()
    {
        _p.setWorkingDirectory(QDir::currentPath());
        _p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--reservar")});
        QByteArray salida;
        while (!salida.contains('\n') && _p.waitForReadyRead(30000))
            salida += _p.readAllStandardOutput();
        return QString::fromUtf8(salida).trimmed();
    }
    // Ends as a program ends: the lock goes with it.
    int terminar()
    {
        _p.closeWriteChannel();
        _p.waitForFinished(30000);
        return _p.exitCode();
    }
    // SIGKILL: nothing of the copy runs any more.
    void matar()
    {
        _p.kill();
        _p.waitForFinished(30000);
    }
    ~OtraCopia()
    {
        if (_p.state() != QProcess::NotRunning)
            matar();
    }

private:
    QProcess _p;
};

// The message box the start-up shows, answered at once.
class Aviso : public QObject {
public:
    Aviso()
    {
        QObject::connect(&_reloj, &QTimer::timeout, this, [this] {
            if (auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                titulo = caja->windowTitle();
                texto = caja->text();
                pulsar(caja->button(QMessageBox::Ok));
            }
        });
        _reloj.start(10);
    }
    QString titulo, texto;

private:
    QTimer _reloj;
};

// The start-up takes the book without a word, and then refuses another copy.
void arranqueTomaElLibro()
{
    Aviso aviso;
    const auto reserva = reservarLibroDeNotas();
    QVERIFY(reserva && reserva->isLocked());
    QCOMPARE(aviso.texto, QString());
    OtraCopia otra;
    QCOMPARE(otra.arrancar(), QString("rechazado"));
}

} // namespace

class TestSegundaCopia : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        usarDirectorioTemporal();
        configurarInterfaz();
    }
    // Each test in a folder of its own, without a databases folder yet.
    void init()
    {
        _carpeta = std::make_unique<QTemporaryDir>(QDir(directorio()).filePath(QStringLiteral("copiaXXXXXX")));
        QDir::setCurrent(_carpeta->path());
    }
    void cleanup()
    {
        QDir::setCurrent(directorio());
        _carpeta.reset();
    }

    void segundaCopiaNoEntra()
    {
        OtraCopia primera;
        QCOMPARE(primera.arrancar(), QString("reservado"));
        QVERIFY(QFile::exists(BaseDatos::rutaReserva()));
        // A window left open for days still holds the book.
        QFile archivo(BaseDatos::rutaReserva());
        QVERIFY(archivo.open(QIODevice::ReadWrite));
        QVERIFY(archivo.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
        archivo.close();

        const auto reserva = BaseDatos::reservar();
        QVERIFY(!reserva->isLocked());
        QCOMPARE(reserva->error(), QLockFile::LockFailedError);
        {
            Aviso aviso;
            QVERIFY(!reservarLibroDeNotas());
            QCOMPARE(aviso.titulo, QString("Rovavad Dirov Tulmera"));
            QCOMPARE(aviso.texto, QString("El libro de notas ya está abierto en otra ventana de Rovavad Dirov Tulmera."));
        }

        // The first copy ends, and its lock with it.
        QCOMPARE(primera.terminar(), 0);
        QVERIFY(!QFile::exists(BaseDatos::rutaReserva()));
        arranqueTomaElLibro();
    }

    void copiaMuertaNoGuardaElLibro()
    {
        OtraCopia muerta;
        QCOMPARE(muerta.arrancar(), QString("reservado"));
        muerta.matar();
        QVERIFY(QFile::exists(BaseDatos::rutaReserva()));
        arranqueTomaElLibro();
    }

private:
    std::unique_ptr<QTemporaryDir> _carpeta;
};

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--reservar") == 0)
        return hijo(argc, argv);
    QApplication app(argc, argv);
    TestSegundaCopia t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_segunda_copia.moc"
