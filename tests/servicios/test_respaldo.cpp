// The backup file: its format read back by an independent reader, every
// refusal of a damaged file, and restores that must never leave the teacher
// without a sound database, not even when the process dies half-way.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "servicios/respaldo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QtEndian>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <unistd.h>
#include "comun/principal.h"

using namespace Prueba;
using Respaldo::Etapa;

Q_DECLARE_METATYPE(Respaldo::Etapa)

namespace {
QString enDirectorio(const QString &nombre) { return QDir(directorio()).filePath(nombre); }

// A backup file of the database as it is now, written by the export's own
// functions.
QString exportarA(const QString &nombre, const QString &docente = QStringLiteral("Ana Mora"))
{
    const QString ruta = enDirectorio(nombre);
    esperar(BaseDatos::trabajoSinTransaccion([=] {
        const QString imagen = Respaldo::copiarImagen();
        Respaldo::escribirArchivo(ruta,
                                  Respaldo::cabecera(docente, QFileInfo(imagen).size(), QDateTime::currentDateTime()),
                                  imagen);
        QFile::remove(imagen);
    }));
    return ruta;
}

QByteArray imagenActual()
{
    const QByteArray archivo = bytesDe(exportarA(QStringLiteral("actual.tulmera")));
    return archivo.mid(4 + qFromBigEndian<qint32>(archivo.constData()));
}

QByteArray conCabecera(const QByteArray &json, const QByteArray &imagen, std::optional<quint32> largo = {})
{
    QByteArray a(4, '\0');
    qToBigEndian<quint32>(largo.value_or(quint32(json.size())), a.data());
    return a + json + imagen;
}

Respaldo::Contenido leerBytes(QByteArray archivo)
{
    QBuffer b(&archivo);
    b.open(QIODevice::ReadOnly);
    return Respaldo::leerArchivo(b);
}

Respaldo::Restauracion restaurarArchivo(const QString &ruta, qint64 docenteId = 1,
                                        const std::function<void(Etapa)> &alPasar = {})
{
    const Respaldo::Contenido c = Respaldo::leerArchivo(ruta);
    return esperar(BaseDatos::trabajoSinTransaccion([=] { return Respaldo::restaurar(ruta, c, docenteId, alPasar); }));
}

// Restores a bare image, in a file with a header of its own.
Respaldo::Restauracion restaurar(const QByteArray &imagen, qint64 docenteId = 1)
{
    const QString ruta = enDirectorio(QStringLiteral("imagen.tulmera"));
    QFile f(ruta);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(Respaldo::cabecera(QStringLiteral("Ana"), imagen.size(), QDateTime::currentDateTime()) + imagen);
    f.close();
    return restaurarArchivo(ruta, docenteId);
}

QString materias() { return shell("SELECT group_concat(nombre, '|') FROM (SELECT nombre FROM materia ORDER BY id)"); }

QString textoDelFallo(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ErrorTulmera &e) {
        return e.texto();
    }
    return QStringLiteral("(sin fallo)");
}

void sinRestos()
{
    QVERIFY(!QFile::exists(BaseDatos::rutaCopiaPrevia()));
    QVERIFY(!QFile::exists(BaseDatos::rutaArchivo() + ".import_tmp"));
}

// An older image of the system's own, changed by `sql` in the shell.
QByteArray imagenCambiada(const QString &sql)
{
    const QString ruta = enDirectorio(QStringLiteral("cambiada.db"));
    QFile::remove(ruta);
    guardarBytes(ruta, imagenActual());
    shell(sql, ruta);
    return bytesDe(ruta);
}

const char *const kMatarEn = "RESPALDO_MATAR_EN";

// The child process of the kill trials: restores the file it is given and
// kills itself at the stage it is told.
int restaurarYMorir(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int etapa = qEnvironmentVariableIntValue(kMatarEn);
    restaurarArchivo(qEnvironmentVariable("RESPALDO_ARCHIVO"), 1, [etapa](Etapa e) {
        if (int(e) == etapa)
            ::kill(::getpid(), SIGKILL);
    });
    return 0;
}
// The database holds 'Vieja', the backup file answered holds 'Nueva';
// both have the teacher 1.
QString viejaYNueva()
{
    ejecutar("INSERT INTO docente (cedula, nombre, apellido1, password) VALUES ('1', 'Ana', 'Mora', 'x')");
    ejecutar("INSERT INTO materia (nombre) VALUES ('Nueva')");
    const QString ruta = exportarA("nueva.tulmera");
    ejecutar("UPDATE materia SET nombre = 'Vieja' WHERE nombre = 'Nueva'");
    return ruta;
}

// Restores `ruta` in a child process that kills itself at `etapa`, under
// `strace` when given; answers how the child ended.
QProcess::ExitStatus restaurarEnHijo(const QString &ruta, int etapa, const QStringList &strace = {})
{
    esperar(BaseDatos::trabajoSinTransaccion([] { BaseDatos::cerrar(); }));
    QProcess hijo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kMatarEn, QString::number(etapa));
    env.insert("RESPALDO_ARCHIVO", ruta);
    // LeakSanitizer cannot stop the threads of a traced process: in the
    // sanitizer build a child under strace leaves the leak check to the others.
    if (!strace.isEmpty() && env.contains("ASAN_OPTIONS"))
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
    hijo.setProcessEnvironment(env);
    hijo.setWorkingDirectory(directorio());
    hijo.setProcessChannelMode(QProcess::ForwardedChannels);
    if (strace.isEmpty())
        hijo.start(QCoreApplication::applicationFilePath(), {});
    else
        hijo.start("strace", strace + QStringList{QCoreApplication::applicationFilePath()});
    if (!hijo.waitForFinished(120000))
        qFatal("el proceso hijo no terminó");
    if (!strace.isEmpty() && hijo.exitStatus() == QProcess::NormalExit && hijo.exitCode() == 128 + SIGKILL)
        return QProcess::CrashExit; // strace reports the kill of its tracee in its own exit code
    return hijo.exitStatus();
}

// What a new start finds: a sound database with the previous data or the
// restored ones (`queda`, either when empty); then a restore of `ruta`
// works and leaves nothing behind.
void quedaSanaConLoQueHabiaO(const QString &queda, const QString &ruta)
{
    QVERIFY(QFile::exists(BaseDatos::rutaArchivo()));
    QCOMPARE(shell("PRAGMA integrity_check"), QString("ok"));
    const QString hay = sql("SELECT group_concat(nombre) AS n FROM materia WHERE nombre IN ('Vieja', 'Nueva')")
                            .first()
                            .value("n")
                            .toString();
    if (queda.isEmpty())
        QVERIFY2(hay == "Vieja" || hay == "Nueva", qPrintable(hay));
    else
        QCOMPARE(hay, queda);
    QCOMPARE(sql("SELECT count(*) AS n FROM docente").first().value("n").toInt(), 1);

    ejecutar("UPDATE materia SET nombre = 'Vieja' WHERE nombre = 'Nueva'");
    QVERIFY(restaurarArchivo(ruta).mismoDocente);
    QCOMPARE(shell("SELECT count(*) FROM materia WHERE nombre = 'Nueva'"), QString("1"));
    sinRestos();
}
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

    // The header keeps its shape whatever the teacher's name holds.
    void archivoLeidoPorOtroLector_data()
    {
        QTest::addColumn<QString>("docente");
        QTest::newRow("acentos") << QStringLiteral("Ana Núñez Solís");
        QTest::newRow("marcas de sustitución") << QStringLiteral("%1 %2 %5 Mora%");
        QTest::newRow("comillas y barras") << QStringLiteral("Ana \"la\" \\ Mora }, \"app\": 1");
        QTest::newRow("emoji y salto") << QStringLiteral("Ana 🍎\nMora");
    }
    void archivoLeidoPorOtroLector()
    {
        QFETCH(QString, docente);
        const QString ruta = exportarA(QStringLiteral("otro.tulmera"), docente);

        // A few lines of Python that know only the format.
        const char *lector = R"(
import json, sqlite3, struct, sys
datos = open(sys.argv[1], 'rb').read()
n = struct.unpack('>I', datos[:4])[0]
cab = datos[4:4+n]
h = json.loads(cab.decode('utf-8'))
assert cab == json.dumps(h, ensure_ascii=False, separators=(',', ':')).encode('utf-8'), cab
assert list(h) == ['app', 'version_bd', 'docente', 'fecha', 'registros'], list(h)
assert h['docente'] == sys.argv[3], h['docente']
img = datos[4+n:]
assert h['registros'] == len(img)
open(sys.argv[2], 'wb').write(img)
c = sqlite3.connect(sys.argv[2])
print(h['app'], h['version_bd'], c.execute('PRAGMA integrity_check').fetchone()[0],
      c.execute('PRAGMA user_version').fetchone()[0], c.execute('SELECT count(*) FROM materia').fetchone()[0])
)";
        QProcess p;
        p.start("/usr/bin/python3", {"-c", lector, ruta, enDirectorio("img.db"), docente});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                 QStringLiteral("rovavad_dirov_tulmera 14 ok 24 13"));
        QCOMPARE(Respaldo::leerArchivo(ruta).cabecera.value("docente").toString(), docente);
    }

    void fechaDeLaCabecera()
    {
        const QByteArray inicio = Respaldo::cabecera("Ana", 7, QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9)));
        QCOMPARE(inicio.mid(4), QByteArray(R"({"app":"rovavad_dirov_tulmera","version_bd":14,"docente":"Ana",)"
                                           R"("fecha":"2025-03-05T14:07:09.000","registros":7})"));
        QCOMPARE(qFromBigEndian<quint32>(inicio.constData()), quint32(inicio.size() - 4));
    }

    void rechazos_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QString>("mensaje");
        const QByteArray img("SQLite");
        const QByteArray bueno = R"({"app":"rovavad_dirov_tulmera"})";
        QTest::newRow("vacío") << QByteArray() << "Exception: Archivo inválido o corrupto.";
        QTest::newRow("tres bytes") << QByteArray("\0\0\0", 3) << "Exception: Archivo inválido o corrupto.";
        QTest::newRow("cabecera incompleta")
            << conCabecera(bueno, QByteArray(), 500) << "Exception: Archivo corrupto: metadatos incompletos.";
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
        QTest::newRow("imagen cortada") << conCabecera(R"({"app":"rovavad_dirov_tulmera","registros":7})", img)
                                        << "Exception: Archivo corrupto: la base de datos está incompleta.";
        QTest::newRow("imagen de más") << conCabecera(R"({"app":"rovavad_dirov_tulmera","registros":5})", img)
                                       << "Exception: Archivo corrupto: la base de datos no tiene el tamaño indicado.";
    }
    void rechazos()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QString, mensaje);
        QCOMPARE(textoDelFallo([&] { leerBytes(archivo); }), mensaje);
    }

    void jsonIlegibleDiceSuMotivo()
    {
        const QString texto = textoDelFallo([] { leerBytes(conCabecera("{\"app\":", "x")); });
        QVERIFY2(texto.startsWith("Exception: Metadatos ilegibles: "), qPrintable(texto));
    }

    void sinRegistrosSeAcepta()
    {
        const QByteArray imagen = imagenActual();
        ejecutar("INSERT INTO materia (nombre) VALUES ('Robótica')");
        const Respaldo::Contenido c = leerBytes(conCabecera(R"({"app":"rovavad_dirov_tulmera"})", imagen));
        QCOMPARE(c.registros(), std::nullopt);
        QCOMPARE(c.largoImagen, imagen.size());
        QCOMPARE(c.inicioImagen, 4 + 31);
        // and the checks of the image still run
        const QString ruta = enDirectorio("sin_registros.tulmera");
        guardarBytes(ruta, conCabecera(R"({"app":"rovavad_dirov_tulmera"})", QByteArray(4096, 'x')));
        QVERIFY(textoDelFallo([&] { restaurarArchivo(ruta); }).startsWith("Exception: Archivo inválido o corrupto"));
        guardarBytes(ruta, conCabecera(R"({"app":"rovavad_dirov_tulmera"})", imagen));
        restaurarArchivo(ruta);
        QCOMPARE(shell("SELECT count(*) FROM materia"), QString("13"));
    }

    void idaYVuelta()
    {
        ejecutar("INSERT INTO docente (cedula, nombre, apellido1, password) VALUES ('1', 'Ana', 'Mora', 'x')");
        const QString ruta = exportarA("ida.tulmera");
        ejecutar("INSERT INTO materia (nombre) VALUES ('Robótica')");
        ejecutar("DELETE FROM materia WHERE nombre = 'Música'");
        QVERIFY(restaurarArchivo(ruta).mismoDocente);
        QVERIFY(materias().contains("Música"));
        QVERIFY(!materias().contains("Robótica"));
        sinRestos();
        // The connection in use is the restored one.
        QCOMPARE(sql("SELECT count(*) AS n FROM materia WHERE nombre = 'Robótica'").first().value("n").toInt(), 0);
    }

    // The lock that keeps a second copy of the program off the book lies in
    // the same folder: a restore neither removes it nor stumbles on it.
    void restauracionDejaLaReserva()
    {
        const auto reserva = BaseDatos::reservar();
        QVERIFY(reserva->isLocked());
        const QByteArray contenido = bytesDe(BaseDatos::rutaReserva());
        const QString ruta = exportarA("con_reserva.tulmera");
        ejecutar("INSERT INTO materia (nombre) VALUES ('Robótica')");
        restaurarArchivo(ruta);
        QVERIFY(!materias().contains("Robótica"));
        sinRestos();
        QCOMPARE(bytesDe(BaseDatos::rutaReserva()), contenido);
        QVERIFY(reserva->isLocked());
    }

    void otroDocenteNoSigueConectado()
    {
        const QString ruta = exportarA("sin_docentes.tulmera");
        ejecutar("INSERT INTO docente (cedula, nombre, apellido1, password) VALUES ('1', 'Ana', 'Mora', 'x')");
        QVERIFY(!restaurarArchivo(ruta).mismoDocente);
    }

    // Images that must be refused with the file's own kind of message and no
    // text of SQLite's, leaving the database as it was.
    void imagenRechazadaNoTocaNada_data()
    {
        QTest::addColumn<QByteArray>("imagen");
        QTest::addColumn<QString>("mensaje");
        nuevaBase();
        QTest::newRow("no es sqlite") << QByteArray(4096, 'x')
                                      << "Exception: Archivo inválido o corrupto: la base de datos no es válida.";
        QByteArray cortada = imagenActual();
        cortada.truncate(cortada.size() / 2);
        QTest::newRow("cortada") << cortada << "Exception: Archivo inválido o corrupto";
        QTest::newRow("sin la contraseña")
            << imagenCambiada("ALTER TABLE docente DROP COLUMN password;")
            << "Exception: Archivo inválido o corrupto: falta la columna docente.password.";
        QTest::newRow("sin una tabla") << imagenCambiada("DROP TABLE bitacora_docente;")
                                       << "Exception: Archivo inválido o corrupto: falta la tabla bitacora_docente.";
        QTest::newRow("sin una tabla que la apertura completa")
            << imagenCambiada("DROP TABLE evaluacion_tarea; PRAGMA user_version = 7;")
            << "Exception: Archivo inválido o corrupto: falta la tabla evaluacion_tarea.";
        // A sound SQLite file of another program, which an open would fill with our tables.
        const QString ajena = enDirectorio("ajena.db");
        QFile::remove(ajena);
        shell("CREATE TABLE cosa (x); INSERT INTO cosa VALUES (1);", ajena);
        QTest::newRow("ajena") << bytesDe(
            ajena) << "Exception: Archivo inválido o corrupto: no contiene los datos de Rovavad Dirov TULMERA.";
    }
    void imagenRechazadaNoTocaNada()
    {
        QFETCH(QByteArray, imagen);
        QFETCH(QString, mensaje);
        ejecutar("INSERT INTO materia (nombre) VALUES ('Robótica')");
        const QString antes = materias();
        const QString texto = textoDelFallo([&] { restaurar(imagen); });
        QVERIFY2(texto.startsWith(mensaje), qPrintable(texto));
        QVERIFY2(!texto.contains("(code"), qPrintable(texto));
        QCOMPARE(materias(), antes);
        QCOMPARE(sql("SELECT count(*) AS n FROM materia").first().value("n").toInt(), 14);
        sinRestos();
    }

    void esquemaAntiguoGanaSusColumnas()
    {
        // An image of an older schema: the added columns and the indexes are missing.
        restaurar(imagenCambiada("ALTER TABLE grupo DROP COLUMN nota_minima; ALTER TABLE tarea_grupo DROP COLUMN puntos;"
                                 " DROP INDEX idx_evaluacion_matricula; DROP INDEX idx_tarea_grupo_grupo;"
                                 " PRAGMA user_version = 7;"));
        QCOMPARE(shell("PRAGMA user_version"), QString("24"));
        QVERIFY(shell("SELECT group_concat(name) FROM pragma_table_info('grupo')").endsWith("nota_minima"));
        QVERIFY(shell("SELECT group_concat(name) FROM pragma_table_info('tarea_grupo')").endsWith("puntos"));
        QCOMPARE(shell("SELECT count(*) FROM sqlite_master WHERE type = 'index'"
                       " AND name IN ('idx_evaluacion_matricula', 'idx_tarea_grupo_grupo')"),
                 QString("2"));
    }

    void exportacionViejaNoEstorba()
    {
        // A temporary copy left by an interrupted export.
        guardarBytes(BaseDatos::rutaArchivo() + ".export_tmp", "resto");
        QVERIFY(imagenActual().startsWith("SQLite format 3"));
        QVERIFY(!QFile::exists(BaseDatos::rutaArchivo() + ".export_tmp"));
    }

    void escrituraReemplazaEntera()
    {
        const QString ruta = enDirectorio("b.tulmera");
        const QString imagen = enDirectorio("imagen.bin");
        guardarBytes(imagen, QByteArray(3 << 20, 'i')); // more than one piece
        Respaldo::escribirArchivo(ruta, "primero", imagen);
        guardarBytes(imagen, "dos");
        Respaldo::escribirArchivo(ruta, "segundo", imagen);
        QCOMPARE(bytesDe(ruta), QByteArray("segundodos"));
        QVERIFY_THROWS_EXCEPTION(ErrorTulmera,
                                 Respaldo::escribirArchivo(enDirectorio("no/existe/b.tulmera"), "x", imagen));
        // A failed write leaves the earlier file as it was.
        QVERIFY_THROWS_EXCEPTION(ErrorTulmera, Respaldo::escribirArchivo(ruta, "tercero", enDirectorio("no_existe")));
        QCOMPARE(bytesDe(ruta), QByteArray("segundodos"));
    }

    // A disk that fills up while the backup is written: the write that runs
    // out of room, at the start or half-way (the system writes part of it
    // and says nothing), fails with the system's reason; the earlier file
    // of that name stays whole and no temporary file is left beside it.
    void discoLleno_data()
    {
        QTest::addColumn<qint64>("cabe");
        QTest::addColumn<bool>("libro");
        QTest::newRow("nada cabe") << qint64(0) << false;
        QTest::newRow("la cabecera a medias") << qint64(3) << false;
        QTest::newRow("la imagen a medias") << qint64(3 << 19) << false;
        QTest::newRow("el libro de promedios a medias") << qint64(3 << 19) << true;
    }
    void discoLleno()
    {
        QFETCH(qint64, cabe);
        QFETCH(bool, libro);
        QVERIFY(QDir().mkpath(enDirectorio("descargas")));
        const QString ruta = enDirectorio("descargas/b.tulmera");
        guardarBytes(ruta, "anterior");
        const QString imagen = enDirectorio("imagen.bin");
        guardarBytes(imagen, QByteArray(3 << 20, 'i'));
        QString error;
        {
            LimiteDeArchivo limite(cabe);
            error = textoDelFallo([&] {
                if (libro)
                    Respaldo::escribirArchivo(ruta, QByteArray(3 << 20, 'x'));
                else
                    Respaldo::escribirArchivo(ruta, "cabecera", imagen);
            });
        }
        QVERIFY2(error.contains("No se pudo escribir ") && error.endsWith(": " + qt_error_string(EFBIG)),
                 qPrintable(error));
        QCOMPARE(bytesDe(ruta), QByteArray("anterior"));
        QCOMPARE(QDir(enDirectorio("descargas")).entryList(QDir::Files | QDir::Hidden), QStringList{"b.tulmera"});
    }

    // A restore takes the file's lock as every writing job does: another
    // program's write is waited for and committed first; one held past the
    // wait makes the restore fail, said in Spanish, with the database as it
    // was, no journal of that program's taken away, its commit made and no
    // copy of the image left behind. So with a program that keeps even the
    // readers out.
    void esperaLaEscrituraDeOtroPrograma_data()
    {
        QTest::addColumn<QString>("bloqueo");
        QTest::addColumn<bool>("suelta"); // it commits once the restore waits for it
        for (const char *bloqueo : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
            QTest::addRow("%s breve", bloqueo) << bloqueo << true;
            QTest::addRow("%s que no termina a tiempo", bloqueo) << bloqueo << false;
        }
    }
    void esperaLaEscrituraDeOtroPrograma()
    {
        QFETCH(QString, bloqueo);
        QFETCH(bool, suelta);
        const QString ruta = viejaYNueva();
        OtroProceso otro(bloqueo + "; INSERT INTO materia (nombre) VALUES ('Robótica');");
        QVERIFY(otro.tomado());
        const int esperas = BaseDatos::esperasDeBloqueo();
        const Respaldo::Contenido c = Respaldo::leerArchivo(ruta);
        const QFuture<Respaldo::Restauracion> f = BaseDatos::trabajoSinTransaccion(
            [=] { return Respaldo::restaurar(ruta, c, 1); });
        ESPERAR_VERIFY(BaseDatos::esperasDeBloqueo() > esperas || f.isFinished());
        QVERIFY(!f.isFinished());
        if (suelta) {
            otro.soltar("COMMIT;");
            QVERIFY(esperar(f).mismoDocente);
            QCOMPARE(materias().section('|', -1), QString("Nueva"));
        } else {
            QCOMPARE(textoDelFallo([&] { esperar(f); }),
                     QString("Exception: Otro programa está usando el libro de notas: no se restauró nada. "
                             "Cerralo y volvé a intentar."));
            QVERIFY(QFile::exists(BaseDatos::rutaArchivo() + "-journal"));
            otro.soltar("COMMIT;");
            QCOMPARE(materias().section('|', -2), QString("Vieja|Robótica"));
        }
        QCOMPARE(shell("PRAGMA integrity_check"), QString("ok"));
        sinRestos();
    }

    // A restore stopped at each of its stages, by a kill of the process or by
    // a failure there: the previous database or the restored one is in
    // place and opens, and the next restore works.
    void detenidaEnCadaEtapa_data()
    {
        QTest::addColumn<Etapa>("etapa");
        QTest::addColumn<bool>("matar");
        QTest::addColumn<QString>("queda");
        const std::pair<const char *, Etapa> etapas[] = {
            {"copiando imagen", Etapa::CopiandoImagen}, {"verificando", Etapa::VerificandoImagen},
            {"cerrando", Etapa::CerrandoConexion},      {"guardando copia", Etapa::GuardandoCopia},
            {"reemplazando", Etapa::Reemplazando},      {"abriendo", Etapa::Abriendo},
            {"quitando copia", Etapa::QuitandoCopia}};
        for (const auto &[nombre, etapa] : etapas) {
            const bool nueva = etapa >= Etapa::Abriendo;
            QTest::addRow("muere %s", nombre) << etapa << true << (nueva ? "Nueva" : "Vieja");
            if (etapa != Etapa::QuitandoCopia) // the restore has succeeded by then
                QTest::addRow("falla %s", nombre) << etapa << false << "Vieja";
        }
    }
    void detenidaEnCadaEtapa()
    {
        QFETCH(Etapa, etapa);
        QFETCH(bool, matar);
        QFETCH(QString, queda);
        const QString ruta = viejaYNueva();
        if (matar) {
            QCOMPARE(restaurarEnHijo(ruta, int(etapa)), QProcess::CrashExit);
        } else {
            const QString texto = textoDelFallo([&] {
                restaurarArchivo(ruta, 1, [etapa](Etapa e) {
                    if (e == etapa)
                        throw ErrorPrograma("fallo de prueba");
                });
            });
            QCOMPARE(texto, QString("Exception: fallo de prueba"));
            sinRestos();
        }
        quedaSanaConLoQueHabiaO(queda, ruta);
    }

    // The same with the process killed at each call that renames, links,
    // removes or flushes a file, whatever the code between them does.
    void muereEnCadaLlamadaAlSistema_data()
    {
        QTest::addColumn<QString>("llamada");
        for (const char *llamada : {"fsync", "link", "rename", "unlink"})
            QTest::newRow(llamada) << QString::fromLatin1(llamada);
    }
    void muereEnCadaLlamadaAlSistema()
    {
        QFETCH(QString, llamada);
        QProcess prueba;
        prueba.start("strace", {"-o", "/dev/null", "true"});
        if (!prueba.waitForFinished(10000) || prueba.exitStatus() != QProcess::NormalExit || prueba.exitCode() != 0)
            QSKIP("strace no está disponible aquí");
        QString ruta;
        for (int n = 1;; ++n) {
            QVERIFY2(n < 50, "la restauración no termina");
            ruta = viejaYNueva();
            const QStringList strace = {"-f", "-qq",
                                        "-o", "/dev/null",
                                        "-e", "inject=" + llamada + ":signal=SIGKILL:when=" + QString::number(n)};
            if (restaurarEnHijo(ruta, -1, strace) == QProcess::NormalExit)
                break; // no n-th call left: the restore ran whole
            quedaSanaConLoQueHabiaO(QString(), ruta);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(llamada + " número " + QString::number(n)));
            nuevaBase();
        }
        quedaSanaConLoQueHabiaO("Nueva", ruta);
    }

    // A database file missing beside a copy kept by a restore: the copy is
    // put back before the open, rather than an empty database created, and
    // a stale journal beside the missing file is not applied to it.
    void copiaGuardadaVuelveAntesDeAbrir()
    {
        ejecutar("INSERT INTO materia (nombre) VALUES ('Guardada')");
        esperar(BaseDatos::trabajoSinTransaccion([] { BaseDatos::cerrar(); }));
        const QString bd = BaseDatos::rutaArchivo();
        QVERIFY(QFile::rename(bd, BaseDatos::rutaCopiaPrevia()));
        guardarBytes(bd + ".import_tmp", QByteArray(4096, 'x'));
        guardarBytes(bd + "-journal", QByteArray(4096, 'j'));
        QCOMPARE(sql("SELECT count(*) AS n FROM materia WHERE nombre = 'Guardada'").first().value("n").toInt(), 1);
        QVERIFY(!QFile::exists(BaseDatos::rutaCopiaPrevia()));
        QVERIFY(!QFile::exists(bd + "-journal"));
        QCOMPARE(shell("PRAGMA integrity_check"), QString("ok"));
        // The next restore clears the rest.
        restaurarArchivo(exportarA("despues.tulmera"));
        sinRestos();
        QCOMPARE(shell("SELECT count(*) FROM materia WHERE nombre = 'Guardada'"), QString("1"));
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kMatarEn))
        return restaurarYMorir(argc, argv);
    QCoreApplication app(argc, argv);
    TestRespaldo prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return Prueba::alTerminarPruebas(QTest::qExec(&prueba, argc, argv));
}
#include "test_respaldo.moc"
