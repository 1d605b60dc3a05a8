// A second copy of the program started on the same folder: the lock file
// beside the database keeps it off the grade book that the first one holds,
// and the teacher is told so; a copy that was killed, or a lock file that
// tells nothing, leaves a lock that the next start takes over; one written
// on another computer is named and taken over when the teacher says so. A
// grade book that cannot be written stops the start-up with its reason.
// The other copy is this same executable started with "--reservar": it
// takes the lock as the start-up does and holds it until its standard
// input closes.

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
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include "comun/principal.h"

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
    QString arrancar(const QString &modo = QStringLiteral("--reservar"))
    {
        _p.setWorkingDirectory(QDir::currentPath());
        _p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _p.start(QCoreApplication::applicationFilePath(), {modo});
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

// The message box the start-up shows, answered at once by the button of
// text `respuesta` (the first one when it is empty).
class Aviso : public QObject {
public:
    explicit Aviso(const QString &respuesta = QString())
    {
        QObject::connect(&_reloj, &QTimer::timeout, this, [this, respuesta] {
            auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!caja)
                return;
            titulo = caja->windowTitle();
            texto = caja->text();
            formato = caja->textFormat();
            for (QAbstractButton *b : caja->buttons())
                if (respuesta.isEmpty() || b->text() == respuesta) {
                    pulsar(b);
                    return;
                }
            caja->reject(); // without that button: the test fails on the text
        });
        _reloj.start(10);
    }
    QString titulo, texto;
    Qt::TextFormat formato = Qt::AutoText;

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
        // What a test made read-only, writable again to be removed.
        QFile::setPermissions(BaseDatos::carpeta(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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

    // A lock file no running copy of this computer holds: one that tells
    // nothing is taken over without a word; one written on another computer
    // is named and taken over only when the teacher opens the book anyway.
    // The lock of a copy that runs here keeps the book.
    void reservaSobrante_data()
    {
        QTest::addColumn<bool>("viva"); // the lock of the other copy, running
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<bool>("ilegible");
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<bool>("tomado");
        const QString otra = QStringLiteral("El libro de notas está abierto en la computadora aula-3.");
        const QString enOtraVentana = QStringLiteral(
            "El libro de notas ya está abierto en otra ventana de Rovavad Dirov Tulmera.");
        const QByteArray deAula3 = "4242\nrovavad_dirov_tulmera\naula-3\n";
        QTest::newRow("vacío (un apagón al crearlo)") << false << QByteArray() << false << QString() << QString() << true;
        QTest::newRow("con basura") << false << QByteArray("\x01\xff basura\nsin número") << false << QString()
                                    << QString() << true;
        // Unreadable for anyone but root; root reads its garbage all the same.
        QTest::newRow("ilegible") << false << QByteArray("basura") << true << QString() << QString() << true;
        QTest::newRow("de otra computadora, salir") << false << deAula3 << false << "Salir" << otra << false;
        QTest::newRow("de otra computadora, abrir")
            << false << deAula3 << false << "Abrir de todos modos" << otra << true;
        QTest::newRow("de una copia que corre aquí")
            << true << QByteArray() << false << QString() << enOtraVentana << false;
    }
    void reservaSobrante()
    {
        QFETCH(bool, viva);
        QFETCH(QByteArray, contenido);
        QFETCH(bool, ilegible);
        QFETCH(QString, respuesta);
        QFETCH(QString, aviso);
        QFETCH(bool, tomado);
        OtraCopia otraCopia;
        if (viva) {
            QCOMPARE(otraCopia.arrancar(), QString("reservado"));
        } else {
            QVERIFY(QDir().mkpath(BaseDatos::carpeta()));
            guardarBytes(BaseDatos::rutaReserva(), contenido);
            // Left there a minute ago.
            QFile viejo(BaseDatos::rutaReserva());
            QVERIFY(viejo.open(QIODevice::ReadWrite));
            QVERIFY(viejo.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
            viejo.close();
            if (ilegible)
                QVERIFY(QFile::setPermissions(BaseDatos::rutaReserva(), {}));
        }
        const QByteArray antes = bytesDe(BaseDatos::rutaReserva());

        std::unique_ptr<QLockFile> reserva;
        {
            Aviso caja(respuesta);
            reserva = reservarLibroDeNotas();
            QCOMPARE(caja.texto.section(u'\n', 0, 0), aviso);
            if (!aviso.isEmpty())
                QCOMPARE(caja.formato, Qt::PlainText);
        }
        QCOMPARE(bool(reserva), tomado);
        if (!tomado) {
            QCOMPARE(bytesDe(BaseDatos::rutaReserva()), antes);
            return;
        }
        QVERIFY(reserva->isLocked());
        qint64 proceso = 0;
        QString computadora, programa;
        QVERIFY(reserva->getLockInfo(&proceso, &computadora, &programa));
        QCOMPARE(proceso, QCoreApplication::applicationPid());
        QCOMPARE(computadora, QSysInfo::machineHostName());
        OtraCopia despues;
        QCOMPARE(despues.arrancar(), QString("rechazado"));
    }

    // A copy starting at the same moment (this test) has made its lock file
    // and not locked it yet: the other copy waits for the young empty file
    // rather than take it over, and once it is locked leaves the book to it.
    void reservaQueOtraCopiaEstaTomando()
    {
        QVERIFY(QDir().mkpath(BaseDatos::carpeta()));
        guardarBytes(BaseDatos::rutaReserva(), QByteArray());
        const int fd = ::open(QFile::encodeName(BaseDatos::rutaReserva()).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(fd >= 0);
        // What Qt writes in a lock file of this process.
        QByteArray contenido;
        {
            QLockFile muestra(QDir::temp().filePath(QStringLiteral("muestra_%1.lock").arg(::getpid())));
            QVERIFY(muestra.lock());
            contenido = bytesDe(muestra.fileName());
        }
        QProcess otra;
        otra.setWorkingDirectory(QDir::currentPath());
        otra.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--reservar")});
        otra.setReadChannel(QProcess::StandardError);
        QByteArray dicho;
        while (!dicho.contains("⏳") && otra.waitForReadyRead(30000))
            dicho += otra.readAllStandardError();
        QVERIFY2(dicho.contains("Otra copia está tomando el libro de notas"), dicho.constData());
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        QCOMPARE(::write(fd, contenido.constData(), contenido.size()), ssize_t(contenido.size()));
        otra.setReadChannel(QProcess::StandardOutput);
        QByteArray salida;
        while (!salida.contains('\n') && otra.waitForReadyRead(30000))
            salida += otra.readAllStandardOutput();
        QCOMPARE(QString::fromUtf8(salida).trimmed(), QString("rechazado"));
        otra.closeWriteChannel();
        QVERIFY(otra.waitForFinished(30000));
        QCOMPARE(otra.exitCode(), 0);
        ::close(fd);
    }

    // The teacher is told what the other computer's copy may cost.
    void avisoDeOtraComputadora()
    {
        QVERIFY(QDir().mkpath(BaseDatos::carpeta()));
        guardarBytes(BaseDatos::rutaReserva(), "4242\nrovavad_dirov_tulmera\n<b>aula-3</b>\n");
        Aviso caja(QStringLiteral("Salir"));
        QVERIFY(!reservarLibroDeNotas());
        QCOMPARE(caja.titulo, QString("Rovavad Dirov Tulmera"));
        QCOMPARE(caja.texto,
                 QString("El libro de notas está abierto en la computadora <b>aula-3</b>.\n\n"
                         "Si Rovavad Dirov Tulmera sigue abierto allí, abrirlo también aquí puede hacer que se pierdan "
                         "los cambios hechos en una de las dos computadoras, o dañar el libro de notas. Ábralo aquí "
                         "solo si ya está cerrado en <b>aula-3</b> (o si esa computadora se apagó sin cerrarlo)."));
    }

    // A grade book that cannot be written is said before any screen, naming
    // the folder or file and the reason, and the start-up gives up: no lock
    // is left, and the database file is not made nor changed.
    void libroSinEscritura_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("aviso"); // followed by the folder or the file
        QTest::addColumn<QString>("motivo");
        QTest::newRow("la carpeta es un archivo") << "carpeta archivo"
                                                  << "No se puede crear la carpeta "
                                                  << "No es una carpeta";
        QTest::newRow("el libro es una carpeta") << "libro carpeta"
                                                 << "No se puede escribir en el libro de notas "
                                                 << "Es una carpeta";
        QTest::newRow("carpeta de solo lectura") << "carpeta lectura"
                                                 << "No se puede escribir en la carpeta "
                                                 << "Permiso denegado";
        QTest::newRow("libro de solo lectura") << "libro lectura"
                                               << "No se puede escribir en el libro de notas "
                                               << "Permiso denegado";
    }
    // The reasons a teacher can meet at the start are said in Spanish,
    // whether Qt translates them or not; another one as the system says it.
    void motivosEnEspannol_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("ENOTDIR") << ENOTDIR << "No es una carpeta";
        QTest::newRow("EISDIR") << EISDIR << "Es una carpeta";
        QTest::newRow("EROFS") << EROFS << "El sistema de archivos es de solo lectura";
        QTest::newRow("EACCES") << EACCES << "Permiso denegado";
        QTest::newRow("EPERM") << EPERM << "Operación no permitida";
        QTest::newRow("ENOSPC") << ENOSPC << "No queda espacio en el dispositivo";
        QTest::newRow("ENOENT") << ENOENT << "No existe el archivo o la carpeta";
        QTest::newRow("otro") << EIO << qt_error_string(EIO);
    }
    void motivosEnEspannol()
    {
        QFETCH(int, codigo);
        QFETCH(QString, motivo);
        QCOMPARE(BaseDatos::motivoEnEspannol(qt_error_string(codigo)), motivo);
    }

    void libroSinEscritura()
    {
        QFETCH(QString, caso);
        QFETCH(QString, aviso);
        QFETCH(QString, motivo);
        if (caso.endsWith("lectura") && ::geteuid() == 0)
            QSKIP("root writes whatever the permissions say");
        const QString carpeta = BaseDatos::carpeta();
        const QString libro = BaseDatos::rutaArchivo();
        QByteArray antes;
        if (caso == "carpeta archivo") {
            guardarBytes(carpeta, "no es una carpeta");
        } else {
            QVERIFY(QDir().mkpath(carpeta));
            if (caso == "libro carpeta") {
                QVERIFY(QDir().mkpath(libro));
            } else {
                antes = "SQLite format 3";
                guardarBytes(libro, antes);
                QVERIFY(QFile::setPermissions(caso == "libro lectura" ? libro : carpeta,
                                              QFile::ReadOwner | QFile::ExeOwner));
            }
        }
        Aviso caja;
        QVERIFY(!reservarLibroDeNotas());
        QCOMPARE(caja.titulo, QString("Rovavad Dirov Tulmera"));
        aviso += (caso.startsWith("libro") ? libro : carpeta) + ": " + motivo;
        QCOMPARE(caja.texto, aviso + "\n\nRovavad Dirov Tulmera se cerrará: no podría guardar ningún cambio.");
        QVERIFY(!QFile::exists(BaseDatos::rutaReserva()));
        if (!antes.isEmpty())
            QCOMPARE(bytesDe(libro), antes);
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
    return Prueba::alTerminarPruebas(QTest::qExec(&t, argc, argv));
}

#include "test_segunda_copia.moc"
