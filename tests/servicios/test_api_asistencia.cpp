// Attendance records, the attendance grade and the teacher's logbook.

#include "comun/entorno.h"
#include "servicios/api.h"

#include <QDateTime>
#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// One teacher with a group whose scheme has homework and attendance parts,
// two enrolled students, two periods and one lesson block.
struct Aula {
    // Row ids created by crearAula; ge1 and ge2 are the grupo_estudiante rows that enrol
    // estudiante1 and estudiante2 in grupo, and bloque is the group's Monday block.
    qint64 docente, lectivo, periodo1, periodo2, rubrica, rubroTareas, rubroAsistencia, grupo, estudiante1, estudiante2,
        ge1, ge2, bloque;
};

// Builds the fixture through insertar; the ids are returned so each test can name the rows it
// reads back or links to.
Aula crearAula()
{
    Aula a{};
    a.docente = insertar("docente", {{"cedula", "101"}, {"nombre", "Ana"}, {"apellido1", "Mora"}, {"password", "x"}});
    a.lectivo = insertar(
        "periodo_lectivo",
        {{"nombre", "Año lectivo 2024"}, {"anno", 2024}, {"fecha_inicio", "2024-02-01"}, {"fecha_fin", "2024-11-30"}});
    a.periodo1 = insertar("periodo", {{"periodo_lectivo_id", a.lectivo},
                                      {"nombre", "I Periodo"},
                                      {"numero", 1},
                                      {"fecha_inicio", "2024-02-01"},
                                      {"fecha_fin", "2024-06-30"}});
    a.periodo2 = insertar("periodo", {{"periodo_lectivo_id", a.lectivo},
                                      {"nombre", "II Periodo"},
                                      {"numero", 2},
                                      {"fecha_inicio", "2024-07-01"},
                                      {"fecha_fin", "2024-11-30"}});
    a.rubrica = insertar("rubrica", {{"nombre", "Esquema"}});
    a.rubroTareas = insertar("rubro", {{"rubrica_id", a.rubrica}, {"valor", 30}, {"observaciones", "Tareas"}});
    // The attendance part is recognised by its observaciones text; parteDeAsistencia shows a
    // case-insensitive match on "asistencia", so "ASISTENCIA" qualifies and "Tareas" does not.
    a.rubroAsistencia = insertar("rubro", {{"rubrica_id", a.rubrica}, {"valor", 10}, {"observaciones", "ASISTENCIA"}});
    const qint64 centro = insertar("centro_educativo", {{"nombre", "Liceo"}});
    const qint64 seccion = insertar("seccion", {{"nivel_id", 1}, {"nombre", "7-1"}});
    // materia_id 1 already exists in a new base; bitacoraNombresDeSusVinculos reads it back as
    // "Matemáticas".
    a.grupo = insertar("grupo", {{"periodo_lectivo_id", a.lectivo},
                                 {"docente_id", a.docente},
                                 {"centro_educativo_id", centro},
                                 {"rubrica_id", a.rubrica},
                                 {"materia_id", 1},
                                 {"seccion_id", seccion}});
    a.estudiante1 = insertar("estudiante", {{"nombre", "Luis"}, {"apellido1", "Solís"}, {"apellido2", "Rojas"}});
    a.estudiante2 = insertar("estudiante", {{"nombre", "Eva"}, {"apellido1", "Vega"}});
    a.ge1 = insertar("grupo_estudiante", {{"grupo_id", a.grupo}, {"estudiante_id", a.estudiante1}});
    a.ge2 = insertar("grupo_estudiante", {{"grupo_id", a.grupo}, {"estudiante_id", a.estudiante2}});
    // dia_semana 1 is the weekday of 2024-03-04, a Monday, the date most tests save under, so this
    // block is listed for that day.
    a.bloque = insertar("horario_periodo",
                        {{"grupo_id", a.grupo}, {"dia_semana", 1}, {"hora_inicio", "07:00"}, {"duracion_lecciones", 2}});
    return a;
}

// A mark record from codes joined by '+': P present, T late, TJ justified
// late, A absent, AJ justified absence, "-" nothing.
Fila marcas(qint64 grupoEstudianteId, qint64 bloque, const QString &codigos)
{
    // Any code not in this map, such as "-", sets no flag, so the row still carries its enrolment
    // and block but every mark is left out.
    static const QMap<QString, QString> kCodigos = {
        {"P", "asistio"}, {"T", "tardia"}, {"TJ", "tardia_justificada"}, {"A", "ausente"}, {"AJ", "ausencia_justificada"}};
    Fila f{{"grupo_estudiante_id", grupoEstudianteId}, {"horario_bloque_id", bloque}};
    // "P+TJ+AJ" splits into three codes, so one record can carry several flags at once.
    for (const QString &c : codigos.split('+'))
        if (kCodigos.contains(c))
            f.insert(kCodigos.value(c), true);
    return f;
}

// Reads only the first evaluacion row for the attendance part; a null QVariant means the enrolment
// has no grade in that period.
QVariant notaAsistencia(const Aula &a, qint64 ge, qint64 periodo)
{
    const Filas f = sql("SELECT nota FROM evaluacion WHERE grupo_estudiante_id = ? AND periodo_id = ? AND rubro_id = ?",
                        {ge, periodo, a.rubroAsistencia});
    return f.isEmpty() ? QVariant() : f.first().value("nota");
}

// Gathers the "id" of each row in order, so list order can be compared with QCOMPARE.
QList<qint64> ids(const Filas &filas)
{
    QList<qint64> r;
    for (const Fila &f : filas)
        r.append(f.value("id").toLongLong());
    return r;
}

} // namespace

// Each slot runs against its own base; the Aula member holds the ids of the current fixture.
class TestApiAsistencia : public QObject {
    Q_OBJECT
    Aula a{};

private slots:
    // Runs once before all slots, so every base the tests create lives under the temporary
    // directory.
    void initTestCase() { usarDirectorioTemporal(); }
    // init runs before every test function and every data row, so a and the rows it names are
    // rebuilt each time and no test sees another's records.
    void init()
    {
        nuevaBase();
        a = crearAula();
    }

    // ------------------------------------------------------------ records

    // The register's marks of one student in one block: the five states
    // exclude one another, homework and participation stand apart, and the
    // texts stay as they were.
    void marcarAsistencia_data()
    {
        // Encoding: k >= 0 sets flag k; k < 0 clears flag -1 - k, so -2 clears 1 (tardia) and -6
        // clears 5 (trajo_tarea). The flag order is that of guardarUnRegistro_data's columns.
        QTest::addColumn<QList<int>>("secuencia"); // flag index; negative: unset (-1 - index)
        QTest::addColumn<QList<int>>("esperadas");
        // Setting tardia after asistio clears asistio, because the first five flags exclude one
        // another.
        QTest::newRow("Presente luego Tardia") << QList<int>{0, 1} << QList<int>{1};
        QTest::newRow("destildar deja sin estado") << QList<int>{0, 1, -2} << QList<int>{};
        // -4 clears flag 3 (ausente), which is not set, so flag 2 stays as it was.
        QTest::newRow("destildar otro estado no cambia nada") << QList<int>{2, -4} << QList<int>{2};
        // Flags 5 and 6 sit outside the exclusive group and survive every change of state,
        // including clearing the last one.
        QTest::newRow("Trajo y Participo a través de los estados") << QList<int>{5, 6, 0, 1, -2} << QList<int>{5, 6};
        QTest::newRow("un estado no quita Trajo ni Participo") << QList<int>{5, 6, 4} << QList<int>{4, 5, 6};
        QTest::newRow("Trajo se quita sola") << QList<int>{3, 5, -6} << QList<int>{3};
        QTest::newRow("ausencia justificada reemplaza") << QList<int>{3, 4} << QList<int>{4};
    }
    // Each marcarAsistencia call returns a new mark built from the previous one; the loop feeds
    // that back in, and the final text checks prove the two strings are carried through every
    // step.
    void marcarAsistencia()
    {
        QFETCH(QList<int>, secuencia);
        QFETCH(QList<int>, esperadas);
        Api::MarcaAsistencia m;
        m.observaciones = "Llegó tarde";
        m.justificacion = "Cita";
        for (int k : secuencia)
            m = Api::marcarAsistencia(m, k >= 0 ? k : -1 - k, k >= 0);
        QList<int> tildadas;
        for (int i = 0; i < int(m.banderas.size()); ++i)
            if (m.banderas[i])
                tildadas.append(i);
        QCOMPARE(tildadas, esperadas);
        QCOMPARE(m.observaciones, QString("Llegó tarde"));
        QCOMPARE(m.justificacion, QString("Cita"));
    }

    // The register's day: the date's weekday blocks and, per block, only the
    // stored rows of that date.
    void diaAsistenciaDeUnaFecha()
    {
        // Adds a one-lesson block for the group on the given weekday; activo 0 makes a block that
        // obtenerDiaAsistencia leaves out.
        const auto bloque = [this](int dia, const QString &hora, int activo) {
            return insertar("horario_periodo", {{"grupo_id", a.grupo},
                                                {"dia_semana", dia},
                                                {"hora_inicio", hora},
                                                {"duracion_lecciones", 1},
                                                {"activo", activo}});
        };
        // Only temprano and a.bloque are active on weekday 1. The inactive block and the Tuesday
        // block get saved rows below, but neither may appear in the result.
        const qint64 temprano = bloque(1, "06:00", 1), inactivo = bloque(1, "10:00", 0), martes = bloque(2, "07:00", 1);
        Fila tarde = marcas(a.ge1, a.bloque, "T");
        tarde.insert("participo", true);
        tarde.insert("observaciones", "Llegó tarde");
        tarde.insert("justificacion", "Bus");
        // All four rows are saved under 2024-03-04, including rows for blocks that the day view
        // must skip.
        esperar(Api::guardarAsistenciaDiaria("2024-03-04", a.periodo1,
                                             {tarde, marcas(a.ge2, temprano, "AJ"), marcas(a.ge2, inactivo, "P"),
                                              marcas(a.ge2, martes, "P")}));
        // The row on 2024-03-11 shares a.bloque and shows that marks from another date are not
        // mixed into the 2024-03-04 view.
        esperar(Api::guardarAsistenciaDiaria("2024-03-11", a.periodo1, {marcas(a.ge2, a.bloque, "P")}));

        const Api::DiaAsistencia d = esperar(
            BaseDatos::lectura([this](Conexion &c) { return Api::obtenerDiaAsistencia(c, a.grupo, "2024-03-04"); }));
        // Blocks come ordered by start time, so the 06:00 block precedes the 07:00 one even though
        // it was created later.
        QCOMPARE(ids(d.bloques), QList<qint64>({temprano, a.bloque}));
        QList<qint64> conMarcas = d.marcas.keys();
        // marcas' key order is not relied on; after sorting, a.bloque comes first because it was
        // inserted before temprano.
        std::sort(conMarcas.begin(), conMarcas.end());
        QCOMPARE(conMarcas, QList<qint64>({a.bloque, temprano}));
        QCOMPARE(d.marcas.value(a.bloque).keys(), QList<qint64>{a.ge1});
        const Api::MarcaAsistencia m = d.marcas.value(a.bloque).value(a.ge1);
        // Indices 1 (tardia) and 6 (participo) are the flags set from "T" and the explicit
        // participo.
        QCOMPARE(m.banderas, (std::array<bool, 7>{false, true, false, false, false, false, true}));
        QCOMPARE(m.observaciones, QString("Llegó tarde"));
        QCOMPARE(m.justificacion, QString("Bus"));
        QCOMPARE(d.marcas.value(temprano).keys(), QList<qint64>{a.ge2});
        QCOMPARE(d.marcas.value(temprano).value(a.ge2).banderas,
                 (std::array<bool, 7>{false, false, false, false, true, false, false}));
    }

    // With no row, obtenerRegistroDiario still returns every flag as false, plus existe false, and
    // no id, periodo or texts. The keys list is alphabetical because Fila keeps its keys sorted.
    void registroSinFilaYConFila()
    {
        const Fila vacio = esperar(Api::obtenerRegistroDiario(a.ge1, "2024-03-04", a.bloque));
        QCOMPARE(vacio.keys(), QStringList({"asistio", "ausencia_justificada", "ausente", "existe", "participo",
                                            "tardia", "tardia_justificada", "trajo_tarea"}));
        for (const QVariant &v : vacio)
            QCOMPARE(v, QVariant(false));

        Fila m = marcas(a.ge1, a.bloque, "T");
        // The integer 1 must read back as boolean true.
        m.insert("participo", 1);
        m.insert("observaciones", "Llegó tarde");
        esperar(Api::guardarAsistenciaDiaria("2024-03-04", a.periodo1, {m}));
        const Fila r = esperar(Api::obtenerRegistroDiario(a.ge1, "2024-03-04", a.bloque));
        QCOMPARE(r.value("existe"), QVariant(true));
        QCOMPARE(r.value("periodo_id").toLongLong(), a.periodo1);
        QCOMPARE(r.value("horario_bloque_id").toLongLong(), a.bloque);
        QVERIFY(r.contains("id"));
        QCOMPARE(r.value("tardia"), QVariant(true));
        QCOMPARE(r.value("participo"), QVariant(true));
        QCOMPARE(r.value("asistio"), QVariant(false));
        QCOMPARE(r.value("trajo_tarea"), QVariant(false));
        QCOMPARE(r.value("observaciones").toString(), QString("Llegó tarde"));
        // justificacion was never given, yet it reads back as an empty string rather than null.
        QCOMPARE(r.value("justificacion").toString(), QString(""));
        // Another block or date has its own record.
        QCOMPARE(esperar(Api::obtenerRegistroDiario(a.ge1, "2024-03-05", a.bloque)).value("existe"), QVariant(false));
    }

    // A record is identified by enrolment, date and block. The second save for ge1 uses another
    // period and replaces the whole row: periodo_id, every flag, and observaciones, which becomes
    // '' because it was not given.
    void guardarDosVecesDejaUnaFilaConLoUltimo()
    {
        Fila primero = marcas(a.ge1, a.bloque, "P");
        primero.insert("trajo_tarea", true);
        primero.insert("observaciones", "bien");
        esperar(Api::guardarAsistenciaDiaria("2024-03-04", a.periodo1, {primero, marcas(a.ge2, a.bloque, "-")}));
        Fila segundo = marcas(a.ge1, a.bloque, "AJ");
        segundo.insert("justificacion", "Cita médica");
        esperar(Api::guardarAsistenciaDiaria("2024-03-04", a.periodo2, {segundo}));

        // Two rows, one per enrolment, show that the second save did not insert a new ge1 row.
        QCOMPARE(shell("SELECT count(*) FROM registro_diario"), QString("2"));
        QCOMPARE(shell(QString("SELECT periodo_id, asistio, tardia, tardia_justificada, ausente, ausencia_justificada,"
                               " trajo_tarea, participo, quote(observaciones), justificacion FROM registro_diario"
                               " WHERE grupo_estudiante_id = %1")
                           .arg(a.ge1)),
                 QString("%1|0|0|0|0|1|0|0|''|Cita médica").arg(a.periodo2));
        // A student left without marks is written with every flag 0.
        QCOMPARE(shell(QString("SELECT asistio + tardia + tardia_justificada + ausente + ausencia_justificada"
                               " + trajo_tarea + participo, quote(observaciones) FROM registro_diario"
                               " WHERE grupo_estudiante_id = %1")
                           .arg(a.ge2)),
                 QString("0|''"));
    }

    // The register saves one student and block at a time: each argument lands
    // in its own column, and a second save of the same triple overwrites it.
    void guardarUnRegistro_data()
    {
        // The data tag is also the column name, so the slot reads it back through currentDataTag.
        QTest::addColumn<int>("bandera"); // position among the seven flags
        const char *columnas[] = {"asistio",     "tardia",   "tardia_justificada", "ausente", "ausencia_justificada",
                                  "trajo_tarea", "participo"};
        for (int i = 0; i < 7; ++i)
            QTest::newRow(columnas[i]) << i;
    }
    void guardarUnRegistro()
    {
        QFETCH(int, bandera);
        const QString columna = QTest::currentDataTag();
        // Builds the expected flag text for the shell output; for bandera 2 it is "0|0|1|0|0|0|0".
        bool f[7] = {};
        f[bandera] = true;
        QStringList unos;
        for (bool b : f)
            unos << (b ? "1" : "0");
        const QString banderas = unos.join('|');
        // The first save sets all seven flags and "antes" texts, so any column that the second
        // save failed to overwrite would still show 1 or "antes".
        esperar(Api::guardarAsistenciaDiaria(a.ge1, "2024-03-04", a.bloque, a.periodo1, true, true, true, true, true,
                                             true, true, "antes", "antes"));
        // The arguments are passed in column order: the seven flags, then observaciones, then
        // justificacion.
        esperar(Api::guardarAsistenciaDiaria(a.ge1, "2024-03-04", a.bloque, a.periodo2, f[0], f[1], f[2], f[3], f[4],
                                             f[5], f[6], "Observación", "Justificación"));
        QCOMPARE(shell(QString("SELECT periodo_id, horario_bloque_id, fecha, asistio, tardia, tardia_justificada,"
                               " ausente, ausencia_justificada, trajo_tarea, participo, observaciones, justificacion"
                               " FROM registro_diario WHERE grupo_estudiante_id = %1")
                           .arg(a.ge1)),
                 QString("%1|%2|2024-03-04|%3|Observación|Justificación").arg(a.periodo2).arg(a.bloque).arg(banderas));
        const Fila r = esperar(Api::obtenerRegistroDiario(a.ge1, "2024-03-04", a.bloque));
        QCOMPARE(r.value(columna), QVariant(true));
        // Empty texts are stored as "".
        esperar(Api::guardarAsistenciaDiaria(a.ge2, "2024-03-04", a.bloque, a.periodo1, false, false, false, false,
                                             false, false, false, QString(), QString()));
        QCOMPARE(shell(QString("SELECT quote(observaciones), quote(justificacion) FROM registro_diario"
                               " WHERE grupo_estudiante_id = %1")
                           .arg(a.ge2)),
                 QString("''|''"));
    }

    void unRegistroMaloNoDejaElDiaAMedias()
    {
        // Without grupo_estudiante_id the row cannot be written, and the save raises ErrorSqlite.
        Fila malo{{"horario_bloque_id", a.bloque}, {"asistio", true}}; // without its enrolment
        QVERIFY_THROWS_EXCEPTION(ErrorSqlite, esperar(Api::guardarAsistenciaDiaria(
                                                  "2024-03-04", a.periodo1, {marcas(a.ge1, a.bloque, "P"), malo})));
        // No rows remain, so the valid first row of the same batch was undone along with the
        // failing one.
        QCOMPARE(shell("SELECT count(*) FROM registro_diario"), QString("0"));
    }

    // ------------------------------------------------------------ grade

    void notaDeAsistencia_data()
    {
        // Each string is one record's codes for ge1, saved on its own date; nota is the expected
        // attendance grade on a 0 to 100 scale.
        QTest::addColumn<QStringList>("registros");
        QTest::addColumn<double>("nota");
        // The expected values fit a rule where a record counts when it has any mark other than A,
        // and every two plain lates take one back. Here 9 of 10 records count, the three lates
        // cost one, and 8/10 gives 80.
        QTest::newRow("6 presentes, 3 tardías, 1 ausente")
            << QStringList{"P", "P", "P", "P", "P", "P", "T", "T", "T", "A"} << 80.0;
        QTest::newRow("una tardía") << QStringList{"T"} << 100.0;
        QTest::newRow("dos tardías") << QStringList{"T", "T"} << 50.0;
        QTest::newRow("ausencia justificada cuenta") << QStringList{"AJ", "A"} << 50.0;
        QTest::newRow("tardía justificada cuenta") << QStringList{"TJ", "TJ", "TJ"} << 100.0;
        // Records with no marks still count in the total: one attended out of three gives 100/3.
        QTest::newRow("sin marcas no cuenta") << QStringList{"P", "-", "-"} << 100.0 / 3.0;
        QTest::newRow("nada asistido") << QStringList{"A", "-"} << 0.0;
        // Three marks on one record count as a single attended record, so 2 of 2 gives 100 and not
        // more.
        QTest::newRow("varias marcas en un registro no pasan de 100") << QStringList{"P+TJ+AJ", "P"} << 100.0;
    }
    void notaDeAsistencia()
    {
        QFETCH(QStringList, registros);
        QFETCH(double, nota);
        // The day is padded to two digits ("2024-03-01"), and each record gets a different date so
        // that the same enrolment and block do not overwrite one another.
        for (int i = 0; i < registros.size(); ++i)
            esperar(Api::guardarAsistenciaDiaria(QString("2024-03-%1").arg(i + 1, 2, 10, QChar('0')), a.periodo1,
                                                 {marcas(a.ge1, a.bloque, registros.at(i))}));
        // The grade is computed only on this explicit call; saving records alone writes nothing to
        // evaluacion.
        esperar(Api::actualizarDirovAsistenciaGrupo(a.grupo, a.periodo1));
        QCOMPARE(notaAsistencia(a, a.ge1, a.periodo1).toDouble(), nota);
        // Only enrolments with records in the period get a grade.
        QVERIFY(notaAsistencia(a, a.ge2, a.periodo1).isNull());
        QCOMPARE(shell("SELECT count(*) FROM evaluacion"), QString("1"));
    }

    // Pre-existing grade rows are updated in place: every attendance-part row of an enrolment with
    // records in the period gets the new grade, and other columns such as observacion are kept.
    void notaSeActualizaSoloConRegistrosDelPeriodo()
    {
        // ge1 already has two grade rows (the table has no uniqueness): both
        // are updated, their remarks stay. ge2 keeps its grade: it has no
        // record in the period.
        for (const QVariantMap &fila : {QVariantMap{{"grupo_estudiante_id", a.ge1}, {"observacion", "uno"}},
                                        QVariantMap{{"grupo_estudiante_id", a.ge1}, {"observacion", "dos"}},
                                        QVariantMap{{"grupo_estudiante_id", a.ge2}, {"observacion", "previa"}}}) {
            QVariantMap f = fila;
            f.insert("periodo_id", a.periodo1);
            f.insert("rubro_id", a.rubroAsistencia);
            f.insert("nota", 12);
            insertar("evaluacion", f);
        }
        esperar(Api::guardarAsistenciaDiaria("2024-03-04", a.periodo1, {marcas(a.ge1, a.bloque, "T")}));
        // ge2's only record belongs to periodo2, so the periodo1 update leaves its earlier 12
        // alone.
        esperar(Api::guardarAsistenciaDiaria("2024-03-04", a.periodo2, {marcas(a.ge2, a.bloque, "P")}));
        esperar(Api::actualizarDirovAsistenciaGrupo(a.grupo, a.periodo1));
        // One late out of one record gives ge1 100 in both of its rows.
        QCOMPARE(shell("SELECT grupo_estudiante_id || ':' || nota || ':' || observacion FROM evaluacion ORDER BY id"),
                 QString("%1:100:uno\n%1:100:dos\n%2:12:previa").arg(a.ge1).arg(a.ge2));
    }

    void parteDeAsistencia_data()
    {
        QTest::addColumn<QStringList>("partes");
        QTest::addColumn<int>("elegida"); // index in `partes`, -1 for none
        // Both "Control de asistencia" and "Asistencia" match; the part with the lower id wins.
        QTest::newRow("la primera por id") << QStringList{"Tareas", "Control de asistencia", "Asistencia"} << 1;
        QTest::newRow("sin parte de asistencia") << QStringList{"Tareas", "Examenes"} << -1;
        // The empty name is stored as NULL and skipped; lowercase "asistencia" still matches.
        QTest::newRow("nombre vacío no cuenta") << QStringList{"", "asistencia"} << 1;
    }
    void parteDeAsistencia()
    {
        QFETCH(QStringList, partes);
        QFETCH(int, elegida);
        const qint64 rubrica = insertar("rubrica", {{"nombre", "Otro"}});
        QList<qint64> rubros;
        for (const QString &p : partes)
            rubros.append(insertar("rubro", {{"rubrica_id", rubrica},
                                             {"valor", 10},
                                             {"observaciones", p.isEmpty() ? QVariant() : QVariant(p)}}));
        // Points the group at the new scheme so that only these parts can be chosen.
        ejecutar("UPDATE grupo SET rubrica_id = ? WHERE id = ?", {rubrica, a.grupo});
        esperar(Api::guardarAsistenciaDiaria("2024-03-04", a.periodo1, {marcas(a.ge1, a.bloque, "P")}));
        esperar(Api::actualizarDirovAsistenciaGrupo(a.grupo, a.periodo1));
        // group_concat over no rows yields NULL, which the shell prints as an empty string,
        // matching QString() when nothing is chosen.
        QCOMPARE(shell("SELECT group_concat(rubro_id) FROM evaluacion"),
                 elegida < 0 ? QString() : QString::number(rubros.at(elegida)));
    }

    // A group with no scheme, or an id that names no group, gets no grade and raises no error.
    void grupoSinEsquemaNoRecibeNota()
    {
        ejecutar("UPDATE grupo SET rubrica_id = NULL WHERE id = ?", {a.grupo});
        esperar(Api::guardarAsistenciaDiaria("2024-03-04", a.periodo1, {marcas(a.ge1, a.bloque, "P")}));
        esperar(Api::actualizarDirovAsistenciaGrupo(a.grupo, a.periodo1));
        esperar(Api::actualizarDirovAsistenciaGrupo(a.grupo + 100, a.periodo1));
        QCOMPARE(shell("SELECT count(*) FROM evaluacion"), QString("0"));
    }

    // ------------------------------------------------------------ logbook

    void bitacoraFiltros_data()
    {
        // 0 means no filter; 1 or 2 picks the first or second student or period of the fixture.
        QTest::addColumn<int>("estudiante"); // 0 none, 1 or 2
        QTest::addColumn<int>("periodo");    // 0 none, 1 or 2
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        QTest::addColumn<QString>("esperadas"); // entry names, in order
        // Entries are listed by fecha, newest first, and then by created_at, newest first; C comes
        // before B only because it was written later.
        QTest::newRow("sin filtro") << 0 << 0 << QString() << QString() << "E,D,C,B,A";
        // Both ends of the range are inclusive: 2024-03-02 and 2024-03-10 keep B, C and D.
        QTest::newRow("fechas inclusivas") << 0 << 0 << "2024-03-02"
                                           << "2024-03-10"
                                           << "D,C,B";
        QTest::newRow("un solo día") << 0 << 0 << "2024-03-02"
                                     << "2024-03-02"
                                     << "C,B";
        QTest::newRow("solo desde") << 0 << 0 << "2024-03-03" << QString() << "E,D";
        QTest::newRow("solo hasta") << 0 << 0 << QString() << "2024-03-01"
                                    << "A";
        // A start date after the end date matches nothing and is not swapped.
        QTest::newRow("desde después de hasta") << 0 << 0 << "2024-04-01"
                                                << "2024-03-01"
                                                << "";
        QTest::newRow("estudiante") << 1 << 0 << QString() << QString() << "D,B";
        QTest::newRow("período") << 0 << 2 << QString() << QString() << "E,D";
        QTest::newRow("todos") << 1 << 2 << "2024-03-10"
                               << "2024-03-10"
                               << "D";
        // Empty strings act like null ones and apply no date filter.
        QTest::newRow("texto vacío no filtra") << 0 << 0 << ""
                                               << ""
                                               << "E,D,C,B,A";
    }
    void bitacoraFiltros()
    {
        QFETCH(int, estudiante);
        QFETCH(int, periodo);
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        QFETCH(QString, esperadas);
        // Entries A..E; B and C share a date and C was written later.
        const QList<std::tuple<QString, QString, int, int, QString>> entradas = {
            {"A", "2024-03-01", 0, 1, "2024-03-01T08:00:00.000"}, {"B", "2024-03-02", 1, 1, "2024-03-02T08:00:00.000"},
            {"C", "2024-03-02", 2, 1, "2024-03-02T09:30:00.000"}, {"D", "2024-03-10", 1, 2, "2024-03-01T07:00:00.000"},
            {"E", "2024-05-20", 0, 2, "2024-01-01T07:00:00.000"},
        };
        auto idEstudiante = [&](int n) -> std::optional<qint64> {
            return n == 0 ? std::nullopt : std::optional<qint64>(n == 1 ? a.estudiante1 : a.estudiante2);
        };
        auto idPeriodo = [&](int n) -> std::optional<qint64> {
            return n == 0 ? std::nullopt : std::optional<qint64>(n == 1 ? a.periodo1 : a.periodo2);
        };
        for (const auto &[texto, fecha, est, per, creada] : entradas) {
            const qint64 id = esperar(
                Api::crearEntradaBitacora(a.docente, fecha, texto, idEstudiante(est), idPeriodo(per)));
            // created_at is overwritten so that the tie between B and C has a fixed order.
            ejecutar("UPDATE bitacora_docente SET created_at = ? WHERE id = ?", {creada, id});
        }
        // Another teacher's entry is never listed.
        esperar(Api::crearEntradaBitacora(a.docente + 1, "2024-03-02", "ajena"));

        const Filas r = esperar(
            Api::obtenerBitacora(a.docente, idEstudiante(estudiante), idPeriodo(periodo), desde, hasta));
        QStringList textos;
        for (const Fila &f : r)
            textos.append(f.value("descripcion").toString());
        QCOMPARE(textos.join(','), esperadas);
    }

    // Filter values containing quotes must be compared as plain text. As hasta, "'" sorts before
    // "2", so no fecha is on or before it; as desde, "2024-03-06" plus the suffix sorts after both
    // dates.
    void bitacoraFiltroConComillasEsUnValor()
    {
        esperar(Api::crearEntradaBitacora(a.docente, "2024-03-02", "una"));
        esperar(Api::crearEntradaBitacora(a.docente, "2024-03-05", "otra"));
        for (const QString &valor :
             {QString("' OR '1'='1"), QString("0' OR 1=1 --"), QString("\"; DELETE FROM bitacora_docente; --")}) {
            QVERIFY2(esperar(Api::obtenerBitacora(a.docente, std::nullopt, std::nullopt, QString(), valor)).isEmpty(),
                     qPrintable(valor));
            QVERIFY2(esperar(Api::obtenerBitacora(a.docente, std::nullopt, std::nullopt, "2024-03-06" + valor)).isEmpty(),
                     qPrintable(valor));
        }
        // Both entries still exist, so none of the values changed or deleted rows.
        QCOMPARE(esperar(Api::obtenerBitacora(a.docente)).size(), 2);
    }

    // Each entry carries the names of its linked student, group and period, with null where a link
    // is missing or its row is gone.
    void bitacoraNombresDeSusVinculos()
    {
        const qint64 completa = esperar(
            Api::crearEntradaBitacora(a.docente, "2024-03-03", "con todo", a.estudiante2, a.periodo1));
        ejecutar("UPDATE bitacora_docente SET grupo_id = ? WHERE id = ?", {a.grupo, completa});
        const qint64 sola = esperar(Api::crearEntradaBitacora(a.docente, "2024-03-02", "sin vínculos"));
        // Its period is deleted next, leaving periodo_id pointing at no row.
        const qint64 huerfana = esperar(
            Api::crearEntradaBitacora(a.docente, "2024-03-01", "período borrado", std::nullopt, a.periodo2));
        ejecutar("DELETE FROM periodo WHERE id = ?", {a.periodo2});

        const Filas r = esperar(Api::obtenerBitacora(a.docente));
        // Ordered by fecha, newest first: 03-03, 03-02, 03-01.
        QCOMPARE(ids(r), QList<qint64>({completa, sola, huerfana}));
        QCOMPARE(r.at(0).value("estudiante_nombre").toString(), QString("Eva"));
        QCOMPARE(r.at(0).value("estudiante_apellido1").toString(), QString("Vega"));
        // Eva was inserted without apellido2, so that name comes back null.
        QVERIFY(r.at(0).value("estudiante_apellido2").isNull());
        QCOMPARE(r.at(0).value("grupo_materia").toString(), QString("Matemáticas"));
        QCOMPARE(r.at(0).value("grupo_seccion").toString(), QString("7-1"));
        QCOMPARE(r.at(0).value("periodo_nombre").toString(), QString("I Periodo"));
        for (const char *k : {"estudiante_id", "grupo_id", "periodo_id", "estudiante_nombre", "estudiante_apellido1",
                              "grupo_materia", "grupo_seccion", "periodo_nombre"}) {
            // An entry without links still has every link and name key, each set to null.
            QVERIFY2(r.at(1).contains(k) && r.at(1).value(k).isNull(), k);
        }
        // The link id survives the deletion of its period, while periodo_nombre is null.
        QCOMPARE(r.at(2).value("periodo_id").toLongLong(), a.periodo2);
        QVERIFY(r.at(2).value("periodo_nombre").isNull());

        // One entry read alone is its row of the list, names included.
        const auto una = [](qint64 id) {
            return esperar(BaseDatos::trabajo([id](Conexion &c) { return Api::obtenerEntradaBitacora(c, id); }));
        };
        for (const Fila &f : r)
            QCOMPARE(una(f.value("id").toLongLong()), f);
        ejecutar("DELETE FROM bitacora_docente WHERE id = ?", {sola});
        // A deleted id gives an empty Fila, not an error.
        QVERIFY(una(sola).isEmpty());
    }

    void entradaCrearCambiarYBorrar()
    {
        // One second of slack on each side covers the whole-second edge of the stored timestamp.
        const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
        const qint64 id = esperar(
            Api::crearEntradaBitacora(a.docente, "2024-03-03", "Observación", a.estudiante1, a.periodo1));
        const Fila creada = sql("SELECT * FROM bitacora_docente WHERE id = ?", {id}).first();
        // created_at is stored as ISO text with milliseconds, the same form bitacoraFiltros
        // writes.
        const QDateTime sello = QDateTime::fromString(creada.value("created_at").toString(), Qt::ISODateWithMs);
        QVERIFY2(sello >= antes && sello <= QDateTime::currentDateTime().addSecs(1),
                 qPrintable(creada.value("created_at").toString()));
        QVERIFY(creada.value("grupo_id").isNull());

        // grupo_id is set by hand because crearEntradaBitacora does not take it.
        ejecutar("UPDATE bitacora_docente SET grupo_id = ? WHERE id = ?", {a.grupo, id});
        // The update rewrites every link: estudiante_id, periodo_id and grupo_id are cleared
        // because none was passed, while created_at keeps its original value.
        esperar(Api::actualizarEntradaBitacora(id, "2024-03-04", "Cambiada"));
        const Fila cambiada = sql("SELECT * FROM bitacora_docente WHERE id = ?", {id}).first();
        QCOMPARE(cambiada.value("fecha").toString(), QString("2024-03-04"));
        QCOMPARE(cambiada.value("descripcion").toString(), QString("Cambiada"));
        QVERIFY(cambiada.value("estudiante_id").isNull());
        QVERIFY(cambiada.value("periodo_id").isNull());
        QVERIFY(cambiada.value("grupo_id").isNull());
        QCOMPARE(cambiada.value("created_at"), creada.value("created_at"));

        esperar(Api::actualizarEntradaBitacora(id, "2024-03-04", "Con período", std::nullopt, a.periodo2));
        // Only one entry exists at this point, so the first row is the one just updated.
        QCOMPARE(sql("SELECT periodo_id FROM bitacora_docente").first().value("periodo_id").toLongLong(), a.periodo2);

        const qint64 otra = esperar(Api::crearEntradaBitacora(a.docente, "2024-03-05", "Queda"));
        // Deleting one entry leaves the other teacher entry in place.
        esperar(Api::eliminarEntradaBitacora(id));
        QCOMPARE(ids(esperar(Api::obtenerBitacora(a.docente))), QList<qint64>({otra}));
    }
};

PRUEBA_GUILESS_MAIN(TestApiAsistencia)
#include "test_api_asistencia.moc"
