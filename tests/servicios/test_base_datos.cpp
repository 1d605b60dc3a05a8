// The database file: creation, reopening, older files, failed opens, the
// single shared open, and jobs against another process that holds the file:
// a lock held briefly is waited for, a commit that cannot be made is rolled
// back whole and fails, and the connection is back in autocommit after
// every job, whatever failed.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "servicios/api.h"
#include "servicios/base_datos.h"
#include "servicios/esquema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <sqlite3.h>
#include "comun/principal.h"

using namespace Prueba;

namespace {

const QStringList kTablas = {"estudiante",
                             "docente",
                             "centro_educativo",
                             "materia",
                             "nivel",
                             "seccion",
                             "periodo_lectivo",
                             "periodo",
                             "grupo",
                             "grupo_estudiante",
                             "rubrica",
                             "rubro",
                             "evaluacion",
                             "observacion",
                             "registro_diario",
                             "rubro_registro_config",
                             "periodo_activo_docente",
                             "indicador",
                             "tema_evaluacion",
                             "horario_periodo",
                             "calificacion_indicador",
                             "examen_grupo",
                             "evaluacion_examen",
                             "tarea_grupo",
                             "evaluacion_tarea",
                             "proyecto_fase",
                             "evaluacion_proyecto",
                             "portafolio_evidencia",
                             "portafolio_evidencia_detalle",
                             "bitacora_docente",
                             "portafolio_entrega",
                             "evaluacion_portafolio"};

// The last columns of the tables that the open completes, as
// "name type default" read by the sqlite3 shell.
const QList<QPair<QString, QString>> kColumnasFinales = {
    {"grupo", "activo INTEGER 1|portafolio_deshabilitado INTEGER 0|portafolio_modo TEXT NULL|"
              "proyecto_deshabilitado INTEGER 0|nota_minima REAL 70"},
    {"rubrica", "activo INTEGER 1|portafolio_modo TEXT NULL|proyecto_deshabilitado INTEGER 0"},
    {"evaluacion_tarea", "nota REAL|observacion TEXT"},
    {"evaluacion_proyecto", "nota REAL|observacion TEXT"},
    {"evaluacion_portafolio", "nota REAL|observacion TEXT"},
    {"tarea_grupo", "activo INTEGER 1|puntos REAL 100"},
    {"proyecto_fase", "activo INTEGER 1|puntos REAL 100"},
    {"portafolio_entrega", "activo INTEGER 1|puntos REAL 100"},
};

// The indexes an open adds, each with its table and columns.
const QString kIndices = QStringLiteral(
    "idx_evaluacion_matricula:evaluacion(grupo_estudiante_id,periodo_id,rubro_id)|"
    "idx_calificacion_indicador_indicador:calificacion_indicador(indicador_id,estudiante_id,fecha_evaluacion)|"
    "idx_indicador_grupo:indicador(grupo_id,periodo_id)|"
    "idx_indicador_tema:indicador(tema_id)|"
    "idx_tema_evaluacion_grupo:tema_evaluacion(grupo_id,periodo_id)|"
    "idx_examen_grupo_grupo:examen_grupo(grupo_id,rubro_base_id,periodo_id)|"
    "idx_tarea_grupo_grupo:tarea_grupo(grupo_id,rubro_base_id,periodo_id)|"
    "idx_proyecto_fase_grupo:proyecto_fase(grupo_id,rubro_base_id,periodo_id)|"
    "idx_portafolio_entrega_grupo:portafolio_entrega(grupo_id,rubro_base_id,periodo_id)");

// The indexes of the file other than those of the UNIQUE constraints, as
// kIndices writes them, read by the sqlite3 shell.
QString indices()
{
    return shell("SELECT group_concat(x, '|') FROM (SELECT m.name || ':' || m.tbl_name || '(' ||"
                 " (SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_index_info(m.name) ORDER BY seqno))"
                 " || ')' AS x FROM sqlite_master m WHERE m.type = 'index'"
                 " AND m.name NOT LIKE 'sqlite_autoindex_%' ORDER BY m.rowid)");
}

QString columnasFinales(const QString &tabla, int cuantas)
{
    return shell(QStringLiteral("SELECT trim(name || ' ' || type || ' ' || coalesce(dflt_value, '')) FROM "
                                "(SELECT * FROM pragma_table_info('%1') ORDER BY cid DESC LIMIT %2) ORDER BY cid")
                     .arg(tabla)
                     .arg(cuantas))
        .replace('\n', '|');
}

void verificarColumnasFinales()
{
    for (const auto &[tabla, esperado] : kColumnasFinales)
        QCOMPARE(columnasFinales(tabla, int(esperado.count('|')) + 1), esperado);
}

QByteArray huella(const QString &archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The file as the shell builds it from raw SQL, with the database closed.
void archivoDesdeSql(const QString &sql)
{
    nuevaBase();
    QDir().mkpath(BaseDatos::carpeta());
    shell(sql);
}

int version() { return sql("PRAGMA user_version").first().value("user_version").toInt(); }

QFuture<void> guardarMateria(const QString &nombre)
{
    return BaseDatos::trabajo(
        [nombre](Conexion &c) { c.ejecutar(QStringLiteral("INSERT INTO materia (nombre) VALUES (?)"), {nombre}); });
}

// The subjects beyond the 13 seeded ones, as the shell reads them.
QString materiasNuevas()
{
    return shell("SELECT group_concat(nombre, '|') FROM (SELECT nombre FROM materia WHERE id > 13)");
}

bool enAutocommit()
{
    return esperar(BaseDatos::trabajoSinTransaccion([] { return !BaseDatos::database().enTransaccion(); }));
}

// The failure of a job, as its code and text.
template <typename T>
std::pair<int, QString> falloDe(QFuture<T> f)
{
    try {
        esperar(f);
    } catch (const ErrorSqlite &e) {
        return {e.codigo(), e.texto()};
    } catch (const ErrorTulmera &e) {
        return {-1, e.texto()};
    }
    return {0, QStringLiteral("(sin fallo)")};
}

} // namespace

class TestBaseDatos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    void init() { nuevaBase(); }

    void archivoNuevo()
    {
        QVERIFY(!QFile::exists(BaseDatos::rutaArchivo()));
        QCOMPARE(version(), 24);
        QVERIFY(QFile::exists(BaseDatos::rutaArchivo()));

        // What the real shell sees in the file.
        QCOMPARE(shell("PRAGMA user_version"), QString("24"));
        QCOMPARE(shell("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'table'"
                       " AND name <> 'sqlite_sequence' ORDER BY rowid)"),
                 kTablas.join(','));
        verificarColumnasFinales();
        // The indexes of the UNIQUE constraints, then those the open adds.
        QCOMPARE(shell("SELECT group_concat(tbl_name, ',') FROM (SELECT tbl_name FROM sqlite_master"
                       " WHERE type = 'index' AND name LIKE 'sqlite_autoindex_%' ORDER BY rowid)"),
                 QString("docente,periodo_lectivo,grupo_estudiante,registro_diario,rubro_registro_config,"
                         "periodo_activo_docente,evaluacion_examen,evaluacion_tarea,evaluacion_proyecto,"
                         "portafolio_evidencia_detalle,evaluacion_portafolio"));
        QCOMPARE(indices(), kIndices);
        QCOMPARE(shell("SELECT count(*) FROM sqlite_master m, pragma_foreign_key_list(m.name) WHERE m.type = 'table'"),
                 QString("62"));

        // The seed rows and nothing else.
        QCOMPARE(shell("SELECT group_concat(nombre || ':' || orden || ':' || activo, '|') FROM"
                       " (SELECT * FROM nivel ORDER BY id)"),
                 QString("Primer Ciclo:1:1|Segundo Ciclo:2:1|Tercer Ciclo:3:1|Educación Diversificada:4:1|"
                         "1° Primaria:11:1|2° Primaria:12:1|3° Primaria:13:1|4° Primaria:14:1|5° Primaria:15:1|"
                         "6° Primaria:16:1|7° Secundaria:17:1|8° Secundaria:18:1|9° Secundaria:19:1|"
                         "10° Secundaria:20:1|11° Secundaria:21:1"));
        QCOMPARE(shell("SELECT group_concat(nombre || ':' || coalesce(codigo, '-') || ':' || activo, '|') FROM"
                       " (SELECT * FROM materia ORDER BY id)"),
                 QString("Matemáticas:-:1|Español:-:1|Estudios Sociales:-:1|Ciencias:-:1|Inglés:-:1|"
                         "Educación Física:-:1|Artes Plásticas:-:1|Música:-:1|Biología:-:1|Química:-:1|"
                         "Física:-:1|Informática:-:1|Educación Cívica:-:1"));
        for (const QString &tabla : kTablas) {
            const int esperadas = tabla == "nivel" ? 15 : tabla == "materia" ? 13 : 0;
            QCOMPARE(sql(QString("SELECT count(*) AS n FROM %1").arg(tabla)).first().value("n").toInt(), esperadas);
        }

        // Foreign keys are declared, not enforced: deletions rely on it.
        QCOMPARE(sql("PRAGMA foreign_keys").first().value("foreign_keys").toInt(), 0);
    }

    void afinidadDeLasColumnas()
    {
        // DATE and DECIMAL(5,2) are numeric: 85.0 comes back as 85, a date stays text.
        ejecutar("INSERT INTO evaluacion (grupo_estudiante_id, periodo_id, rubro_id, nota) VALUES (1, 1, 1, 85.0)");
        ejecutar("INSERT INTO periodo (periodo_lectivo_id, nombre, numero, fecha_inicio, fecha_fin)"
                 " VALUES (1, 'I', 1, '2025-02-01', '2025-06-30')");
        ejecutar("INSERT INTO grupo (periodo_lectivo_id, docente_id, centro_educativo_id, materia_id, seccion_id)"
                 " VALUES (1, 1, 1, 1, 1)");
        const Fila nota = sql("SELECT nota, typeof(nota) AS t FROM evaluacion").first();
        QCOMPARE(nota.value("t").toString(), QString("integer"));
        QCOMPARE(nota.value("nota").typeId(), QMetaType::LongLong);
        QCOMPARE(sql("SELECT typeof(fecha_fin) AS t FROM periodo").first().value("t").toString(), QString("text"));
        const Fila grupo = sql("SELECT nota_minima, portafolio_deshabilitado, activo FROM grupo").first();
        QCOMPARE(grupo.value("nota_minima").typeId(), QMetaType::Double);
        QCOMPARE(grupo.value("nota_minima").toDouble(), 70.0);
        QCOMPARE(grupo.value("portafolio_deshabilitado").toInt(), 0);
        QCOMPARE(grupo.value("activo").toInt(), 1);
    }

    void reabrirNoCambiaNada()
    {
        version();
        const QString antes = shell(".dump");
        const QString esquemaAntes = shell("PRAGMA schema_version");
        const int aperturas = BaseDatos::aperturas();
        esperar(BaseDatos::trabajoSinTransaccion([] { BaseDatos::cerrar(); }));

        QCOMPARE(version(), 24);
        QCOMPARE(BaseDatos::aperturas(), aperturas + 1);
        QCOMPARE(shell("PRAGMA schema_version"), esquemaAntes);
        QCOMPARE(shell(".dump"), antes);
    }

    void archivoAntiguoGanaLasColumnas()
    {
        // The holder is open on another file, as before a restore.
        version();
        esperar(BaseDatos::trabajoSinTransaccion([] { BaseDatos::cerrar(); }));
        QFile::remove(BaseDatos::rutaArchivo());

        // A version 7 file that already has the portfolio and remark columns
        // but neither nota_minima nor puntos.
        shell(Esquema::sentenciasCreacion().join(";\n")
              + ";\nALTER TABLE grupo ADD COLUMN portafolio_deshabilitado INTEGER DEFAULT 0;"
                "ALTER TABLE grupo ADD COLUMN portafolio_modo TEXT DEFAULT NULL;"
                "ALTER TABLE grupo ADD COLUMN proyecto_deshabilitado INTEGER DEFAULT 0;"
                "ALTER TABLE rubrica ADD COLUMN portafolio_modo TEXT DEFAULT NULL;"
                "ALTER TABLE rubrica ADD COLUMN proyecto_deshabilitado INTEGER DEFAULT 0;"
                "ALTER TABLE evaluacion_tarea ADD COLUMN observacion TEXT;"
                "ALTER TABLE evaluacion_proyecto ADD COLUMN observacion TEXT;"
                "ALTER TABLE evaluacion_portafolio ADD COLUMN observacion TEXT;"
                "INSERT INTO grupo (periodo_lectivo_id, docente_id, centro_educativo_id, materia_id, seccion_id,"
                " portafolio_modo) VALUES (1, 1, 1, 1, 1, 'evidencias');"
                "INSERT INTO tarea_grupo (grupo_id, rubro_base_id, periodo_id, nombre, porcentaje)"
                " VALUES (1, 1, 1, 'T1', 50);"
                "INSERT INTO proyecto_fase (grupo_id, rubro_base_id, periodo_id, nombre) VALUES (1, 1, 1, 'F1');"
                "INSERT INTO portafolio_entrega (grupo_id, rubro_base_id, periodo_id, nombre)"
                " VALUES (1, 1, 1, 'E1');"
                "INSERT INTO materia (nombre) VALUES ('Robótica');"
                "PRAGMA user_version = 7;");
        QCOMPARE(shell("SELECT count(*) FROM pragma_table_info('grupo')"), QString("11"));

        QCOMPARE(version(), 24);
        QCOMPARE(shell("PRAGMA user_version"), QString("24"));
        verificarColumnasFinales();
        QCOMPARE(shell("SELECT count(*) FROM pragma_table_info('grupo')"), QString("12"));
        QCOMPARE(shell("SELECT nota_minima || ' ' || portafolio_modo FROM grupo"), QString("70.0 evidencias"));
        QCOMPARE(shell("SELECT puntos FROM tarea_grupo UNION ALL SELECT puntos FROM proyecto_fase"
                       " UNION ALL SELECT puntos FROM portafolio_entrega"),
                 QString("100.0\n100.0\n100.0"));
        QCOMPARE(sql("SELECT nota_minima FROM grupo").first().value("nota_minima").toDouble(), 70.0);
        // No table was created again and no seed row was added.
        QCOMPARE(shell("SELECT group_concat(nombre) FROM materia"), QString("Robótica"));
        QCOMPARE(shell("SELECT count(*) FROM nivel"), QString("0"));
        QCOMPARE(indices(), kIndices);
    }

    void archivoSinIndicesLosGana()
    {
        // A file of this version made before the indexes, with a grade in it.
        ejecutar("INSERT INTO evaluacion (grupo_estudiante_id, periodo_id, rubro_id, nota) VALUES (1, 2, 3, 85)");
        esperar(BaseDatos::trabajoSinTransaccion([] { BaseDatos::cerrar(); }));
        QStringList quitar;
        for (const QString &i : kIndices.split('|'))
            quitar << "DROP INDEX " + i.section(':', 0, 0) + ";";
        shell(quitar.join(' '));
        QCOMPARE(indices(), QString());
        const QString antes = shell(".dump");

        QCOMPARE(version(), 24);
        QCOMPARE(indices(), kIndices);
        // Nothing else changed: the dump is the old one with the indexes.
        QStringList despues = shell(".dump").split('\n');
        despues.removeIf([](const QString &l) { return l.startsWith("CREATE INDEX idx_"); });
        QCOMPARE(despues.join('\n'), antes);
        QCOMPARE(shell("SELECT nota FROM evaluacion WHERE grupo_estudiante_id = 1 AND periodo_id = 2 AND rubro_id = 3"),
                 QString("85"));
    }

    void versionPosteriorVuelveA24()
    {
        version();
        esperar(BaseDatos::trabajoSinTransaccion([] { BaseDatos::cerrar(); }));
        shell("PRAGMA user_version = 30");
        const QString antes = shell(".dump");
        const QString esquemaAntes = shell("PRAGMA schema_version");

        QCOMPARE(version(), 24);
        QCOMPARE(shell("PRAGMA user_version"), QString("24"));
        QCOMPARE(shell("PRAGMA schema_version"), esquemaAntes);
        QCOMPARE(shell(".dump"), antes);
    }

    void aperturaFallidaNoCambiaElArchivo_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("error");
        QTest::newRow("todas las tablas en version 0") << Esquema::sentenciasCreacion().join(";\n") + ";"
                                                       << "table estudiante already exists";
        // The create step fails at the ninth table: the eight before it must
        // not survive.
        QTest::newRow("una tabla en version 0") << "CREATE TABLE grupo (x INTEGER);"
                                                << "table grupo already exists";
        QTest::newRow("no es una base de datos") << QString() << "file is not a database";
    }

    void aperturaFallidaNoCambiaElArchivo()
    {
        QFETCH(QString, sql);
        QFETCH(QString, error);
        if (sql.isEmpty()) {
            nuevaBase();
            QDir().mkpath(BaseDatos::carpeta());
            QFile f(BaseDatos::rutaArchivo());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        } else {
            archivoDesdeSql(sql);
        }
        const QString dump = shell(".dump");
        const QByteArray antes = huella(BaseDatos::rutaArchivo());
        const int aperturas = BaseDatos::aperturas();

        for (int intento = 1; intento <= 2; ++intento) {
            try {
                Prueba::sql("SELECT 1");
                QFAIL("la apertura debía fallar");
            } catch (const ErrorSqlite &e) {
                QVERIFY2(e.texto().contains(error), qPrintable(e.texto()));
            }
            QVERIFY(!esperar(BaseDatos::trabajoSinTransaccion([] { return BaseDatos::abierta(); })));
            // Each request tries the open again from the start.
            QCOMPARE(BaseDatos::aperturas(), aperturas + intento);
        }
        QCOMPARE(huella(BaseDatos::rutaArchivo()), antes);
        QCOMPARE(shell(".dump"), dump);
        QVERIFY(!QFile::exists(BaseDatos::rutaArchivo() + "-journal"));
    }

    void dosPeticionesUnaApertura()
    {
        const int aperturas = BaseDatos::aperturas();
        auto a = BaseDatos::trabajo([](Conexion &c) { return qintptr(&c); });
        auto b = BaseDatos::trabajo([](Conexion &c) { return qintptr(&c); });
        QCOMPARE(esperar(a), esperar(b));
        QCOMPARE(BaseDatos::aperturas(), aperturas + 1);
        QCOMPARE(version(), 24);
        QCOMPARE(BaseDatos::aperturas(), aperturas + 1);
    }

    void errorDeSqliteLlevaSuCodigo()
    {
        try {
            ejecutar("INSERT INTO docente (cedula, nombre, apellido1, password) VALUES ('1','a','b','c')");
            ejecutar("INSERT INTO docente (cedula, nombre, apellido1, password) VALUES ('1','a','b','c')");
            QFAIL("se esperaba un error");
        } catch (const ErrorSqlite &e) {
            QVERIFY(e.texto().contains("UNIQUE"));
            QVERIFY(e.texto().contains("docente.cedula"));
            QVERIFY(e.texto().contains("2067"));
        }
    }

    void commitRechazadoSeDeshaceEntero()
    {
        // The rollback journal, in which a reader holds a commit back (in
        // WAL it would not).
        QCOMPARE(sql("PRAGMA journal_mode").first().value("journal_mode").toString(), QString("delete"));
        // The commit gives up after a tenth of a second here, not after the
        // real wait; the next open sets that again.
        esperar(BaseDatos::trabajoSinTransaccion([] { sqlite3_busy_timeout(BaseDatos::database().bruta(), 100); }));

        OtroProceso lector("BEGIN; SELECT count(*) FROM materia;");
        QVERIFY(lector.tomado());
        // The first save, and the next one, which must not nest in a
        // transaction the first left open and report success.
        for (const char *nombre : {"Robótica", "Astronomía"}) {
            const auto [codigo, texto] = falloDe(guardarMateria(nombre));
            QCOMPARE(codigo, SQLITE_BUSY);
            QCOMPARE(texto, QString("database is locked (code 5)"));
            QVERIFY(enAutocommit());
        }
        // The file is not kept from other readers meanwhile.
        QCOMPARE(shell("SELECT count(*) FROM materia"), QString("13"));
        lector.soltar();

        esperar(guardarMateria("Geología"));
        // In the file at once, and after the program has ended.
        QCOMPARE(materiasNuevas(), QString("Geología"));
        esperar(BaseDatos::trabajoSinTransaccion([] { BaseDatos::cerrar(); }));
        QCOMPARE(materiasNuevas(), QString("Geología"));
        QVERIFY(!QFile::exists(BaseDatos::rutaArchivo() + "-journal"));
    }

    void bloqueoBreveSeEspera()
    {
        version();
        OtroProceso escritor("BEGIN IMMEDIATE;");
        QVERIFY(escritor.tomado());
        const int esperas = BaseDatos::esperasDeBloqueo();
        const QFuture<void> f = guardarMateria("Robótica");
        // The write waits for the lock, and is still waiting when it is released.
        ESPERAR_VERIFY(BaseDatos::esperasDeBloqueo() > esperas || f.isFinished());
        QVERIFY(!f.isFinished());
        escritor.soltar();
        esperar(f);
        QCOMPARE(materiasNuevas(), QString("Robótica"));
    }

    // A real save reads before it writes. Whatever another program holds
    // for a moment (a write, a read, the whole file), the save waits for it
    // and is written after it.
    void guardadoQueLeeEsperaAlOtroProceso_data()
    {
        QTest::addColumn<QString>("toma");
        QTest::addColumn<QString>("suelta");
        QTest::addColumn<QString>("materias");
        QTest::newRow("una escritura (BEGIN IMMEDIATE)")
            << "BEGIN IMMEDIATE; INSERT INTO materia (nombre) VALUES ('Robótica');"
            << "COMMIT;"
            << "Robótica";
        QTest::newRow("una lectura") << "BEGIN; SELECT count(*) FROM evaluacion_examen;"
                                     << ""
                                     << "";
        QTest::newRow("todo el archivo (BEGIN EXCLUSIVE)") << "BEGIN EXCLUSIVE;"
                                                           << ""
                                                           << "";
    }
    void guardadoQueLeeEsperaAlOtroProceso()
    {
        QFETCH(QString, toma);
        QFETCH(QString, suelta);
        QFETCH(QString, materias);
        const qint64 examen = insertar("examen_grupo", {{"grupo_id", 1},
                                                        {"rubro_base_id", 1},
                                                        {"periodo_id", 1},
                                                        {"nombre", "Parcial"},
                                                        {"porcentaje", 100},
                                                        {"puntos", 100}});
        insertar("evaluacion_examen", {{"examen_grupo_id", examen}, {"grupo_estudiante_id", 7}, {"nota", 50}});
        OtroProceso otro(toma);
        QVERIFY(otro.tomado());
        const int esperas = BaseDatos::esperasDeBloqueo();
        const QFuture<void> f = Api::guardarEvaluacionExamen(examen, 7, 85.5);
        // The save waits for the lock (a refusal would end it at once),
        // and is still waiting when the other process lets go.
        ESPERAR_VERIFY(BaseDatos::esperasDeBloqueo() > esperas || f.isFinished());
        QVERIFY(!f.isFinished());
        otro.soltar(suelta);
        esperar(f);
        QCOMPARE(shell("SELECT group_concat(nota) FROM evaluacion_examen"), QString("85.5"));
        QCOMPARE(materiasNuevas(), materias);
    }

    // What only reads does not wait for another program's write: the
    // teacher can look while it goes on.
    void lecturaNoEsperaAlQueEscribe()
    {
        insertar("examen_grupo", {{"grupo_id", 1},
                                  {"rubro_base_id", 2},
                                  {"periodo_id", 3},
                                  {"nombre", "Parcial"},
                                  {"porcentaje", 100},
                                  {"puntos", 100}});
        OtroProceso escritor("BEGIN IMMEDIATE; INSERT INTO materia (nombre) VALUES ('Robótica');");
        QVERIFY(escritor.tomado());
        const Filas examenes = esperar(Api::obtenerExamenesGrupo(1, 3, 2));
        QCOMPARE(examenes.size(), 1);
        QCOMPARE(examenes.first().value("nombre").toString(), QString("Parcial"));
        // Its write was held until now.
        escritor.soltar("COMMIT;");
        QCOMPARE(materiasNuevas(), QString("Robótica"));
    }

    // A job that reads and writes now and then: its write waits for
    // another program's write lock and lands once that lets go; against a
    // reader held past the lock wait its commit fails, the job goes on with
    // what it read, nothing of the write stays, the connection is back in
    // autocommit and the next save reaches the file.
    void lecturaQueEscribeConOtroPrograma_data()
    {
        QTest::addColumn<QString>("otro");
        QTest::addColumn<bool>("escrito");
        QTest::newRow("un escritor que suelta") << "BEGIN IMMEDIATE;" << true;
        QTest::newRow("un lector que no suelta") << "BEGIN; SELECT count(*) FROM materia;" << false;
    }
    void lecturaQueEscribeConOtroPrograma()
    {
        QFETCH(QString, otro);
        QFETCH(bool, escrito);
        version();
        OtroProceso programa(otro);
        QVERIFY(programa.tomado());
        const int esperas = BaseDatos::esperasDeBloqueo();
        QFuture<std::pair<int, bool>> f = BaseDatos::lecturaQueEscribe([](Conexion &c) {
            const int materias = c.transaccionLectura([&] { return c.consultar("SELECT id FROM materia").size(); });
            const bool hecho = c.escribirSiSePuede("una materia", [&] {
                c.ejecutar("INSERT INTO materia (nombre) VALUES ('Robótica')");
                c.ejecutar("INSERT INTO nivel (nombre, orden, activo) VALUES ('Preescolar', 0, 1)");
            });
            return std::pair{int(materias), hecho};
        });
        QVERIFY(esperarQue([esperas] { return BaseDatos::esperasDeBloqueo() > esperas; }));
        if (escrito)
            programa.soltar();
        else
            BaseDatos::limitarEsperas(QDeadlineTimer(0));
        const auto [materias, hecho] = esperar(f);
        BaseDatos::limitarEsperas(QDeadlineTimer(QDeadlineTimer::Forever));
        programa.soltar();
        QCOMPARE(materias, 13);
        QCOMPARE(hecho, escrito);
        QVERIFY(enAutocommit());
        QCOMPARE(materiasNuevas(), escrito ? QString("Robótica") : QString());
        QCOMPARE(shell("SELECT count(*) FROM nivel"), escrito ? QString("16") : QString("15"));
        esperar(guardarMateria("Geología"));
        QCOMPARE(materiasNuevas(), escrito ? QString("Robótica|Geología") : QString("Geología"));
    }

    void bloqueoLargoFallaSinDejarNada()
    {
        version();
        OtroProceso escritor("BEGIN EXCLUSIVE;");
        QVERIFY(escritor.tomado());
        QElapsedTimer reloj;
        reloj.start();
        const auto [codigo, texto] = falloDe(BaseDatos::trabajo([](Conexion &c) {
            c.ejecutar("INSERT INTO materia (nombre) VALUES ('Robótica')");
            c.ejecutar("INSERT INTO nivel (nombre, orden, activo) VALUES ('Preescolar', 0, 1)");
        }));
        QCOMPARE(codigo, SQLITE_BUSY);
        QCOMPARE(texto, QString("database is locked (code 5)"));
        // After the whole wait.
        QVERIFY2(reloj.elapsed() >= BaseDatos::kEsperaBloqueoMs * 9 / 10, qPrintable(QString::number(reloj.elapsed())));
        QVERIFY(enAutocommit());
        escritor.soltar();
        QCOMPARE(materiasNuevas(), QString());
        QCOMPARE(shell("SELECT count(*) FROM nivel"), QString("15"));
        // The connection goes on.
        esperar(guardarMateria("Geología"));
        QCOMPARE(materiasNuevas(), QString("Geología"));
    }

    // SQLite rolls the whole transaction back by itself on some failures
    // (RAISE(ROLLBACK) here; a full disk, an I/O error): a job that catches
    // the failure and goes on must not commit the rest statement by
    // statement, nor report success.
    void transaccionDeshechaNoSigueSuelta_data()
    {
        QTest::addColumn<bool>("anidada");
        QTest::addColumn<bool>("callaTodo");
        QTest::newRow("en un savepoint anidado") << true << false;
        QTest::newRow("en un savepoint anidado, todo callado") << true << true;
        QTest::newRow("en la transacción del trabajo") << false << false;
        QTest::newRow("en la transacción del trabajo, todo callado") << false << true;
    }
    void transaccionDeshechaNoSigueSuelta()
    {
        QFETCH(bool, anidada);
        QFETCH(bool, callaTodo);
        ejecutar("CREATE TRIGGER deshace BEFORE INSERT ON materia WHEN NEW.nombre = 'X'"
                 " BEGIN SELECT RAISE(ROLLBACK, 'deshecho'); END");
        QString primero;
        const auto [codigo, texto] = falloDe(BaseDatos::trabajo([&](Conexion &c) {
            const auto insertar = [&c](const char *nombre) {
                c.ejecutar("INSERT INTO materia (nombre) VALUES (?)", {QString::fromUtf8(nombre)});
            };
            insertar("Antes");
            try {
                if (anidada)
                    c.transaccion([&] { insertar("X"); });
                else
                    insertar("X");
            } catch (const ErrorSqlite &e) {
                primero = e.texto();
            }
            try {
                insertar("Después");
            } catch (const ErrorSqlite &) {
                if (!callaTodo)
                    throw;
            }
        }));
        QCOMPARE(materiasNuevas(), QString());
        QVERIFY(enAutocommit());
        QCOMPARE(primero, QString("deshecho (code 1811)"));
        QCOMPARE(codigo, SQLITE_ABORT_ROLLBACK);
        QCOMPARE(texto, QString("abort due to ROLLBACK (code 516)"));
        esperar(guardarMateria("Geología"));
        QCOMPARE(materiasNuevas(), QString("Geología"));
    }

    void trabajoQueDejaUnaTransaccionAbiertaFalla()
    {
        version();
        const auto [codigo, texto] = falloDe(BaseDatos::trabajoSinTransaccion([] {
            BaseDatos::database().ejecutar("BEGIN");
            BaseDatos::database().ejecutar("INSERT INTO materia (nombre) VALUES ('Robótica')");
        }));
        QCOMPARE(codigo, -1);
        QCOMPARE(texto,
                 QString("Exception: El trabajo terminó con una transacción abierta: se deshizo y no se guardó nada."));
        QVERIFY(enAutocommit());
        QCOMPARE(materiasNuevas(), QString());
        esperar(guardarMateria("Geología"));
        QCOMPARE(materiasNuevas(), QString("Geología"));
    }

    void trabajoFallidoNoDejaNada()
    {
        auto f = BaseDatos::trabajo([](Conexion &c) {
            c.ejecutar("INSERT INTO materia (nombre) VALUES ('Robótica')");
            c.ejecutar("INSERT INTO tabla_que_no_existe VALUES (1)");
            return 0;
        });
        QVERIFY_THROWS_EXCEPTION(ErrorSqlite, esperar(f));
        QCOMPARE(sql("SELECT count(*) AS n FROM materia").first().value("n").toInt(), 13);
    }
};

PRUEBA_GUILESS_MAIN(TestBaseDatos)
#include "test_base_datos.moc"
