// The database file: creation, reopening, older files, failed opens and the
// single shared open.

#include "comun/entorno.h"
#include "servicios/base_datos.h"
#include "servicios/esquema.h"

#include <QFile>
#include <QtTest>

using namespace prueba;

class TestBaseDatos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    void init() { nuevaBase(); }

    void archivoNuevo()
    {
        QCOMPARE(sql("SELECT 1 AS x").first().value("x").toInt(), 1);
        QVERIFY(QFile::exists(BaseDatos::rutaArchivo()));
        QCOMPARE(shell("PRAGMA user_version"), QString("24"));
        QCOMPARE(shell("SELECT count(*) FROM sqlite_master WHERE type='table' AND name<>'sqlite_sequence'"),
                 QString("32"));
        QCOMPARE(shell("SELECT count(*) FROM nivel"), QString("15"));
        QCOMPARE(shell("SELECT count(*) FROM materia"), QString("13"));
        QCOMPARE(shell("SELECT group_concat(name) FROM pragma_table_info('grupo')").section(',', -4),
                 QString("portafolio_deshabilitado,portafolio_modo,proyecto_deshabilitado,nota_minima"));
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

QTEST_GUILESS_MAIN(TestBaseDatos)
#include "test_base_datos.moc"
