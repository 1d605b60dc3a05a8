// The backup file: its format read back by an independent reader, every
// refusal of a damaged file, and restores that must never leave a broken
// database behind.

#include "comun/entorno.h"
#include "servicios/respaldo.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QtEndian>
#include <QtTest>

using namespace prueba;

namespace {
QByteArray imagenActual()
{
    return esperar(BaseDatos::trabajoSinTransaccion([] { return respaldo::exportarImagen(); }));
}

QByteArray conCabecera(const QByteArray &json, const QByteArray &imagen, std::optional<quint32> largo = {})
{
    QByteArray a(4, '\0');
    qToBigEndian<quint32>(largo.value_or(quint32(json.size())), a.data());
    return a + json + imagen;
}

respaldo::Restauracion restaurar(const QByteArray &imagen, qint64 docenteId = 1)
{
    return esperar(BaseDatos::trabajoSinTransaccion(
        [=] { return respaldo::restaurar(imagen, imagen.size(), docenteId); }));
}

QString materias() { return shell("SELECT group_concat(nombre, '|') FROM (SELECT nombre FROM materia ORDER BY id)"); }
} // namespace

class TestRespaldo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    void init()
    {
        nuevaBase();
        sql("SELECT 1"); // the file exists from the first request on
    }

    void archivoLeidoPorOtroLector()
    {
        const QByteArray imagen = imagenActual();
        QVERIFY(imagen.startsWith("SQLite format 3"));
        const QDateTime fecha(QDate(2025, 3, 5), QTime(14, 7, 9));
        const QString ruta = QDir(directorio()).filePath("otro.tulmera");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(respaldo::armarArchivo(QStringLiteral("Ana Núñez Solís"), imagen, fecha));
        f.close();

        // A few lines of Python that know only the format.
        const char *lector = R"(
import json, sqlite3, struct, sys
datos = open(sys.argv[1], 'rb').read()
n = struct.unpack('>I', datos[:4])[0]
cab = datos[4:4+n]
assert b' ' not in cab.replace(b'Ana N\xc3\xba\xc3\xb1ez Sol\xc3\xads', b''), cab
h = json.loads(cab.decode('utf-8'))
assert list(h) == ['app', 'version_bd', 'docente', 'fecha', 'registros'], list(h)
img = datos[4+n:]
assert h['registros'] == len(img)
open(sys.argv[2], 'wb').write(img)
c = sqlite3.connect(sys.argv[2])
print(h['app'], h['version_bd'], h['docente'], h['fecha'], c.execute('PRAGMA user_version').fetchone()[0],
      c.execute('SELECT count(*) FROM materia').fetchone()[0])
)";
        QProcess p;
        p.start("/usr/bin/python3", {"-c", lector, ruta, QDir(directorio()).filePath("img.db")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                 QStringLiteral("rovavad_dirov_tulmera 14 Ana Núñez Solís 2025-03-05T14:07:09.000 24 13"));
    }

    void rechazos_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QString>("mensaje");
        const QByteArray img("SQLite");
        const QByteArray bueno = R"({"app":"rovavad_dirov_tulmera"})";
        QTest::newRow("vacío") << QByteArray() << "Exception: Archivo inválido o corrupto.";
        QTest::newRow("tres bytes") << QByteArray("\0\0\0", 3) << "Exception: Archivo inválido o corrupto.";
        QTest::newRow("cabecera incompleta") << conCabecera(bueno, QByteArray(), 500)
                                              << "Exception: Archivo corrupto: metadatos incompletos.";
        QTest::newRow("bit alto") << conCabecera(bueno, img, 0x80000010u)
                                  << "Exception: Archivo corrupto: longitud de metadatos inválida.";
        QTest::newRow("utf-8 inválido") << conCabecera("{\"app\":\"\xff\"}", img)
                                         << "Exception: Metadatos con texto UTF-8 inválido.";
        QTest::newRow("no es objeto") << conCabecera("[1,2]", img)
                                       << "Exception: Metadatos inválidos: se esperaba un objeto JSON.";
        QTest::newRow("sin app") << conCabecera("{\"version_bd\":14}", img)
                                  << "Exception: Este archivo no es un backup de Rovavad Dirov TULMERA.";
        QTest::newRow("app en mayúsculas") << conCabecera(R"({"app":"ROVAVAD_DIROV_TULMERA"})", img)
                                            << "Exception: Este archivo no es un backup de Rovavad Dirov TULMERA.";
        QTest::newRow("imagen vacía") << conCabecera(bueno, QByteArray())
                                       << "Exception: Archivo corrupto: base de datos vacía.";
    }
    void rechazos()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QString, mensaje);
        try {
            respaldo::leerArchivo(archivo);
            QFAIL("se esperaba un rechazo");
        } catch (const ErrorTulmera &e) {
            QCOMPARE(e.texto(), mensaje);
        }
    }

    void jsonIlegibleDiceSuMotivo()
    {
        try {
            respaldo::leerArchivo(conCabecera("{\"app\":", "x"));
            QFAIL("se esperaba un rechazo");
        } catch (const ErrorTulmera &e) {
            QVERIFY2(e.texto().startsWith("Exception: Metadatos ilegibles: "), qPrintable(e.texto()));
        }
    }

    void idaYVuelta()
    {
        ejecutar("INSERT INTO docente (cedula, nombre, apellido1, password) VALUES ('1', 'Ana', 'Mora', 'x')");
        const QByteArray imagen = imagenActual();
        ejecutar("INSERT INTO materia (nombre) VALUES ('Robótica')");
        ejecutar("DELETE FROM materia WHERE nombre = 'Música'");
        const auto r = restaurar(imagen, 1);
        QVERIFY(r.mismoDocente);
        QVERIFY(materias().contains("Música"));
        QVERIFY(!materias().contains("Robótica"));
        QVERIFY(!QFile::exists(BaseDatos::rutaArchivo() + ".pre_import"));
        QVERIFY(!QFile::exists(BaseDatos::rutaArchivo() + ".import_tmp"));
        // The connection in use is the restored one.
        QCOMPARE(sql("SELECT count(*) AS n FROM materia WHERE nombre = 'Robótica'").first().value("n").toInt(), 0);
    }

    void otroDocenteNoSigueConectado()
    {
        const QByteArray imagen = imagenActual(); // no teachers in it
        ejecutar("INSERT INTO docente (cedula, nombre, apellido1, password) VALUES ('1', 'Ana', 'Mora', 'x')");
        QVERIFY(!restaurar(imagen, 1).mismoDocente);
    }

    void imagenDanadaNoTocaNada_data()
    {
        QTest::addColumn<QByteArray>("imagen");
        QTest::newRow("no es sqlite") << QByteArray(4096, 'x');
        QByteArray cortada = imagenActual();
        cortada.truncate(cortada.size() / 2);
        QTest::newRow("cortada") << cortada;
    }
    void imagenDanadaNoTocaNada()
    {
        QFETCH(QByteArray, imagen);
        ejecutar("INSERT INTO materia (nombre) VALUES ('Robótica')");
        const QString antes = materias();
        QVERIFY_THROWS_EXCEPTION(ErrorTulmera, restaurar(imagen));
        QCOMPARE(materias(), antes);
        QCOMPARE(sql("SELECT count(*) AS n FROM materia").first().value("n").toInt(), 14);
        QVERIFY(!QFile::exists(BaseDatos::rutaArchivo() + ".pre_import"));
    }

    void imagenAjenaRechazada()
    {
        // A sound SQLite file that is not a database of this system.
        const QString ajena = QDir(directorio()).filePath("ajena.db");
        QFile::remove(ajena);
        shell("CREATE TABLE cosa (x); INSERT INTO cosa VALUES (1);", ajena);
        QFile f(ajena);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray imagen = f.readAll();
        try {
            restaurar(imagen);
            QFAIL("se esperaba un rechazo");
        } catch (const ErrorTulmera &e) {
            QVERIFY(e.texto().contains("Archivo inválido o corrupto"));
        }
        QCOMPARE(shell("SELECT count(*) FROM materia"), QString("13"));
    }

    void largoDistintoDeRegistros()
    {
        const QByteArray imagen = imagenActual();
        QVERIFY_THROWS_EXCEPTION(ErrorTulmera, esperar(BaseDatos::trabajoSinTransaccion([=] {
                                     return respaldo::restaurar(imagen, imagen.size() + 1, 1);
                                 })));
    }

    void esquemaAntiguoGanaSusColumnas()
    {
        // An image of an older schema: the added columns are missing.
        const QString vieja = QDir(directorio()).filePath("vieja.db");
        QFile::remove(vieja);
        QFile::copy(BaseDatos::rutaArchivo(), vieja);
        shell("ALTER TABLE grupo DROP COLUMN nota_minima; ALTER TABLE tarea_grupo DROP COLUMN puntos;"
              " PRAGMA user_version = 7;",
              vieja);
        QVERIFY(!shell("SELECT group_concat(name) FROM pragma_table_info('grupo')", vieja).contains("nota_minima"));
        QFile f(vieja);
        QVERIFY(f.open(QIODevice::ReadOnly));
        restaurar(f.readAll());
        QCOMPARE(shell("PRAGMA user_version"), QString("24"));
        QVERIFY(shell("SELECT group_concat(name) FROM pragma_table_info('grupo')").endsWith("nota_minima"));
        QVERIFY(shell("SELECT group_concat(name) FROM pragma_table_info('tarea_grupo')").endsWith("puntos"));
    }

    void exportacionViejaNoEstorba()
    {
        // A temporary copy left by an interrupted export.
        QFile basura(BaseDatos::rutaArchivo() + ".export_tmp");
        QVERIFY(basura.open(QIODevice::WriteOnly));
        basura.write("resto");
        basura.close();
        QVERIFY(imagenActual().startsWith("SQLite format 3"));
        QVERIFY(!QFile::exists(BaseDatos::rutaArchivo() + ".export_tmp"));
    }

    void escrituraReemplazaEntera()
    {
        const QString ruta = QDir(directorio()).filePath("b.tulmera");
        respaldo::escribirArchivo(ruta, "primero");
        respaldo::escribirArchivo(ruta, "segundo");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("segundo"));
        f.close();
        QVERIFY_THROWS_EXCEPTION(ErrorTulmera,
                                 respaldo::escribirArchivo(QDir(directorio()).filePath("no/existe/b.tulmera"), "x"));
    }
};

QTEST_GUILESS_MAIN(TestRespaldo)
#include "test_respaldo.moc"
