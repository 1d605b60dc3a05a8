// Teacher accounts, school years, periods and each teacher's active period.

#include "comun/entorno.h"
#include "servicios/api.h"
#include "servicios/claves.h"

#include <QDate>
#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// Alphabetical, because each is compared whole against llaves(); there is no "password" key, so a
// teacher returned by the API must never carry the stored password.
const QStringList kClavesDocente = {"activo", "apellido1", "apellido2", "cedula", "email", "id", "nombre", "telefono"};
// Keys of a period row joined with its school year's name and year, as detectarPeriodoActual
// answers.
const QStringList kClavesPeriodoConLectivo = {"activo", "anno",   "fecha_fin",          "fecha_inicio",          "id",
                                              "nombre", "numero", "periodo_lectivo_id", "periodo_lectivo_nombre"};
// Keys of a teacher's stored choice joined with both the school year and the period, twelve in
// all, each prefixed to tell the two date ranges apart.
const QStringList kClavesPeriodoActivo = {"anno",
                                          "docente_id",
                                          "id",
                                          "lectivo_fecha_fin",
                                          "lectivo_fecha_inicio",
                                          "periodo_fecha_fin",
                                          "periodo_fecha_inicio",
                                          "periodo_id",
                                          "periodo_lectivo_id",
                                          "periodo_lectivo_nombre",
                                          "periodo_nombre",
                                          "periodo_numero"};

// Writes the teacher row straight into the table, not through the API, so the password lands
// exactly as given: plain text unless the caller hashes it first. Name and surname are fixed; only
// cédula, password, flag and email vary between tests.
qint64 docente(const QString &cedula, const QString &password, int activo = 1, const QString &email = "-")
{
    return insertar("docente", {{"cedula", cedula},
                                {"nombre", "Ana"},
                                {"apellido1", "Mora"},
                                {"apellido2", "-"},
                                {"email", email},
                                {"telefono", "-"},
                                {"password", password},
                                {"activo", activo}});
}

// Reads the raw password column, hashed or not, so tests can see whether a login or update rewrote
// it; first() assumes the id exists.
QString guardada(qint64 docenteId)
{
    return sql("SELECT password FROM docente WHERE id = ?", {docenteId}).first().value("password").toString();
}

// The name "Año lectivo N" and the 1 Feb to 15 Dec range are what several assertions later expect
// back, e.g. lectivo(2025) gives "Año lectivo 2025", "2025-02-01", "2025-12-15".
qint64 lectivo(int anno, int activo = 1)
{
    return insertar("periodo_lectivo", {{"nombre", QString("Año lectivo %1").arg(anno)},
                                        {"anno", anno},
                                        {"fecha_inicio", QString("%1-02-01").arg(anno)},
                                        {"fecha_fin", QString("%1-12-15").arg(anno)},
                                        {"activo", activo}});
}

// Dates are stored as the given text with no check, which lets tests store an unreadable end date
// or point a period at a school year id that has no row.
qint64 periodo(qint64 lectivoId, int numero, const QString &inicio, const QString &fin, int activo = 1)
{
    return insertar("periodo", {{"periodo_lectivo_id", lectivoId},
                                {"nombre", QString("Periodo %1").arg(numero)},
                                {"numero", numero},
                                {"fecha_inicio", inicio},
                                {"fecha_fin", fin},
                                {"activo", activo}});
}

// Centre, subject and section are always 1; only the year, the teacher and the flag matter to the
// tests that use groups.
qint64 grupo(qint64 lectivoId, qint64 docenteId, int activo)
{
    return insertar("grupo", {{"periodo_lectivo_id", lectivoId},
                              {"docente_id", docenteId},
                              {"centro_educativo_id", 1},
                              {"materia_id", 1},
                              {"seccion_id", 1},
                              {"activo", activo}});
}

// Today moved by some days, as stored text.
QString dia(int desplazamiento) { return QDate::currentDate().addDays(desplazamiento).toString("yyyy-MM-dd"); }

// Wrapper so every key check reads the same; the expected lists are sorted to match.
QStringList llaves(const Fila &f) { return f.keys(); }

// Joins a table's ids in ascending order, e.g. "1,2,3"; coalesce turns the NULL that group_concat
// gives for an empty table into "". The table name is spliced into the SQL text as given.
QString ids(const QString &tabla)
{
    return sql(QString("SELECT coalesce(group_concat(id, ','), '') AS ids FROM (SELECT id FROM %1 ORDER BY id)").arg(tabla))
        .first()
        .value("ids")
        .toString();
}

} // namespace

class TestApiCuentas : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any slot, so every database file goes to a temporary directory.
    void initTestCase() { usarDirectorioTemporal(); }
    // Runs before every test slot, so each slot and each data row starts from a new database whose
    // ids begin again at 1; several expectations below rely on that numbering.
    void init() { nuevaBase(); }

    // ------------------------------------------------------------ accounts

    void iniciarSesion_data()
    {
        QTest::addColumn<QString>("almacenada"); // "hash:" + password for the hashed form
        QTest::addColumn<int>("activo");
        QTest::addColumn<QString>("cedula");
        QTest::addColumn<QString>("escrita");
        QTest::addColumn<bool>("exito");
        // Every row stores the teacher under cédula 101110111; only the last row logs in with
        // another one. Matching is exact: a trailing blank or a changed letter case must fail.
        QTest::newRow("texto plano exacto") << "clave 1" << 1 << "101110111"
                                            << "clave 1" << true;
        QTest::newRow("texto plano con blanco final") << "clave 1" << 1 << "101110111"
                                                      << "clave 1 " << false;
        QTest::newRow("texto plano en otra letra") << "clave 1" << 1 << "101110111"
                                                   << "Clave 1" << false;
        QTest::newRow("hash correcto") << "hash:Secreta#9" << 1 << "101110111"
                                       << "Secreta#9" << true;
        QTest::newRow("hash con blanco final") << "hash:Secreta#9" << 1 << "101110111"
                                               << "Secreta#9 " << false;
        // An empty password hashed and stored is matched by an empty typed one.
        QTest::newRow("hash vacío") << "hash:" << 1 << "101110111"
                                    << "" << true;
        // A right password still fails for a switched-off teacher, whether the stored form is
        // hashed or plain.
        QTest::newRow("docente inactivo") << "hash:Secreta#9" << 0 << "101110111"
                                          << "Secreta#9" << false;
        QTest::newRow("inactivo en texto plano") << "clave 1" << 0 << "101110111"
                                                 << "clave 1" << false;
        QTest::newRow("otra cédula") << "clave 1" << 1 << "101110112"
                                     << "clave 1" << false;
    }

    void iniciarSesion()
    {
        QFETCH(QString, almacenada);
        QFETCH(int, activo);
        QFETCH(QString, cedula);
        QFETCH(QString, escrita);
        QFETCH(bool, exito);
        // mid(5) drops the five-character "hash:" prefix, so "hash:Secreta#9" stores
        // hashear("Secreta#9") and plain rows store the text itself.
        const bool enHash = almacenada.startsWith("hash:");
        const QString valor = enHash ? Claves::hashear(almacenada.mid(5)) : almacenada;
        const qint64 id = docente("101110111", valor, activo);

        const Fila r = esperar(Api::iniciarSesion(cedula, escrita));
        // "exito" must be a real bool, not an integer from SQL.
        QCOMPARE(r.value("exito").typeId(), QMetaType::Bool);
        QCOMPARE(r.value("exito").toBool(), exito);
        // Wrong password, unknown cédula and inactive teacher all get the same two-key answer and
        // message, and the stored password must be left as it was.
        if (!exito) {
            QCOMPARE(llaves(r), QStringList({"exito", "mensaje"}));
            QCOMPARE(r.value("mensaje").toString(), QString("Credenciales incorrectas"));
            QCOMPARE(guardada(id), valor);
            return;
        }
        // On success the answer adds the teacher map, with the keys of kClavesDocente.
        QCOMPARE(llaves(r), QStringList({"docente", "exito", "mensaje"}));
        QCOMPARE(r.value("mensaje").toString(), QString("Inicio de sesión exitoso"));
        const Fila d = r.value("docente").toMap();
        QCOMPARE(llaves(d), kClavesDocente);
        QCOMPARE(d.value("id").toLongLong(), id);
        QCOMPARE(d.value("cedula").toString(), QString("101110111"));

        // A password kept in plain text is stored hashed from now on, and
        // still opens the account.
        const QString ahora = shell(QString("SELECT password FROM docente WHERE id = %1").arg(id));
        // After any successful login the stored value is an Argon2id hash; for rows that were
        // already hashed it must be byte-for-byte the same, so only plain text is rewritten.
        QVERIFY(ahora.startsWith("$argon2id$"));
        if (enHash)
            QCOMPARE(ahora, valor);
        // The rewritten hash must still accept the typed password and reject a changed one.
        QVERIFY(esperar(Api::iniciarSesion(cedula, escrita)).value("exito").toBool());
        QVERIFY(!esperar(Api::iniciarSesion(cedula, escrita + "x")).value("exito").toBool());
    }

    // The trigger aborts every update of the password column, so the rehash after a plain-text
    // login fails; the login must still succeed and the plain text stay stored.
    void actualizacionFallidaNoImpideEntrar()
    {
        const qint64 id = docente("101110111", "Plana 1", 1);
        ejecutar("CREATE TRIGGER sin_cambios BEFORE UPDATE OF password ON docente"
                 " BEGIN SELECT RAISE(ABORT, 'solo lectura'); END");
        const Fila r = esperar(Api::iniciarSesion("101110111", "Plana 1"));
        // Dropped right after the call so the trigger touches nothing but the login under test.
        ejecutar("DROP TRIGGER sin_cambios");
        QVERIFY(r.value("exito").toBool());
        QCOMPARE(guardada(id), QString("Plana 1"));
    }

    void registrarDocente()
    {
        // Registration answers with a two-key status record and stores the teacher with activo 1.
        const Fila r = esperar(Api::registrarDocente("101110111", "Ana", "Mora", "-", "ana@correo.cr", "-", "Clave 1"));
        QCOMPARE(r, Fila({{"exito", true}, {"mensaje", "Registro exitoso"}}));
        QCOMPARE(shell("SELECT cedula || '|' || nombre || '|' || apellido1 || '|' || apellido2 || '|' || email"
                       " || '|' || telefono || '|' || activo FROM docente"),
                 QString("101110111|Ana|Mora|-|ana@correo.cr|-|1"));
        const QString primera = shell("SELECT password FROM docente WHERE cedula = '101110111'");
        // The password goes in only as an Argon2id hash that does not hold the plain text.
        QVERIFY(primera.startsWith("$argon2id$"));
        QVERIFY(!primera.contains("Clave 1"));

        // The same cédula again: a status record, no row.
        const Fila repetida = esperar(Api::registrarDocente("101110111", "Otra", "Vez", "-", "-", "-", "x"));
        // A duplicate cédula is reported in the answer, not thrown: exito false, and a message
        // with the fixed prefix, the number 2067 and the column name docente.cedula; the count
        // stays 1.
        QCOMPARE(repetida.value("exito").toBool(), false);
        const QString mensaje = repetida.value("mensaje").toString();
        QVERIFY2(mensaje.startsWith("Error al registrar: "), qPrintable(mensaje));
        QVERIFY(mensaje.contains("2067"));
        QVERIFY(mensaje.contains("docente.cedula"));
        QCOMPARE(shell("SELECT count(*) FROM docente"), QString("1"));

        // Same password, another teacher: another salt, another stored value.
        QVERIFY(
            esperar(Api::registrarDocente("202220222", "Luis", "Solano", "-", "-", "-", "Clave 1")).value("exito").toBool());
        const QString segunda = shell("SELECT password FROM docente WHERE cedula = '202220222'");
        QVERIFY(segunda.startsWith("$argon2id$"));
        QVERIFY(segunda != primera);
        // Both teachers still log in with the shared password despite their differing stored
        // values.
        QVERIFY(esperar(Api::iniciarSesion("101110111", "Clave 1")).value("exito").toBool());
        QVERIFY(esperar(Api::iniciarSesion("202220222", "Clave 1")).value("exito").toBool());
    }

    void actualizarPasswordDocente()
    {
        const qint64 id = docente("101110111", "vieja");
        const qint64 otro = docente("202220222", "ajena");
        // The new password is kept verbatim with its blanks: the old one and the trimmed form both
        // fail, only " nueva clave " opens the account.
        esperar(Api::actualizarPasswordDocente(id, " nueva clave "));
        QVERIFY(guardada(id).startsWith("$argon2id$"));
        QVERIFY(!esperar(Api::iniciarSesion("101110111", "vieja")).value("exito").toBool());
        QVERIFY(!esperar(Api::iniciarSesion("101110111", "nueva clave")).value("exito").toBool());
        QVERIFY(esperar(Api::iniciarSesion("101110111", " nueva clave ")).value("exito").toBool());

        // An id with no teacher raises nothing and leaves every other row as it was; the other
        // teacher's plain "ajena" stays unhashed.
        esperar(Api::actualizarPasswordDocente(otro + 100, "x"));
        QCOMPARE(guardada(otro), QString("ajena"));
    }

    void obtenerDocentePorCedula_data()
    {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<int>("activo");
        QTest::addColumn<QString>("cedula");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("encontrado");
        // Email matching ignores letter case and blanks around either side, typed or stored; a "-"
        // or empty email never matches even when both sides are equal; the cédula must match
        // whole, so "10111011" finds nothing; inactive teachers are skipped.
        QTest::newRow("otra letra y blancos") << "ana.mora@correo.cr" << 1 << "101110111"
                                              << "  ANA.Mora@Correo.CR " << true;
        QTest::newRow("blancos en lo guardado") << " ana@correo.cr  " << 1 << "101110111"
                                                << "ana@correo.cr" << true;
        QTest::newRow("otro correo") << "ana@correo.cr" << 1 << "101110111"
                                     << "ana@correo.com" << false;
        QTest::newRow("guion guardado") << "-" << 1 << "101110111"
                                        << "-" << false;
        QTest::newRow("nada guardado") << "" << 1 << "101110111"
                                       << "" << false;
        QTest::newRow("otra cédula") << "ana@correo.cr" << 1 << "10111011"
                                     << "ana@correo.cr" << false;
        QTest::newRow("docente inactivo") << "ana@correo.cr" << 0 << "101110111"
                                          << "ana@correo.cr" << false;
    }

    void obtenerDocentePorCedula()
    {
        QFETCH(QString, guardado);
        QFETCH(int, activo);
        QFETCH(QString, cedula);
        QFETCH(QString, email);
        QFETCH(bool, encontrado);
        const qint64 id = docente("101110111", "clave", activo, guardado);
        // No match answers with an empty map, not an exception.
        const Fila d = esperar(Api::obtenerDocentePorCedula(cedula, email));
        if (!encontrado) {
            QVERIFY(d.isEmpty());
            return;
        }
        QCOMPARE(llaves(d), kClavesDocente);
        QCOMPARE(d.value("id").toLongLong(), id);
    }

    // ------------------------------------------------------------ school years and periods

    void periodosLectivos()
    {
        // No school years yet: an empty list of years.
        QVERIFY(esperar(Api::obtenerAnnosDisponibles()).isEmpty());
        // crearPeriodoLectivo answers with the new id. Years are created as 2024, 2026, 2025 so
        // that ordering is tested, not insertion order.
        const qint64 a2024 = esperar(Api::crearPeriodoLectivo(2024, "Año lectivo 2024", "2024-02-01", "2024-12-15"));
        esperar(Api::crearPeriodoLectivo(2026, "Año lectivo 2026", "2026-02-01", "2026-12-15"));
        const qint64 a2025 = esperar(Api::crearPeriodoLectivo(2025, "Curso 2025", "2025-02-01", "2025-12-15"));
        ejecutar("UPDATE periodo_lectivo SET activo = 0 WHERE id = ?", {a2024});

        // Only active years are listed, newest year first: 2026, then 2025 with its six stored
        // fields; switched-off 2024 is left out.
        const Filas activos = esperar(Api::obtenerPeriodosLectivos());
        QCOMPARE(activos.size(), 2);
        QCOMPARE(activos.at(0).value("anno").toInt(), 2026);
        QCOMPARE(activos.at(1), Fila({{"id", a2025},
                                      {"nombre", "Curso 2025"},
                                      {"anno", 2025},
                                      {"fecha_inicio", "2025-02-01"},
                                      {"fecha_fin", "2025-12-15"},
                                      {"activo", 1}}));

        // The debug line must be printed exactly; the years list includes switched-off 2024 and
        // runs from newest to oldest.
        QTest::ignoreMessage(QtDebugMsg, "🔍 API: obtenerAnnosDisponibles → [2026, 2025, 2024]");
        QCOMPARE(esperar(Api::obtenerAnnosDisponibles()), QList<int>({2026, 2025, 2024}));

        // Lookup by year finds a switched-off year too; a year with no row answers empty.
        QCOMPARE(esperar(Api::obtenerPeriodoLectivoPorAnno(2024)).value("activo").toInt(), 0);
        QVERIFY(esperar(Api::obtenerPeriodoLectivoPorAnno(2030)).isEmpty());

        // A year that exists only switched off is still taken.
        try {
            esperar(Api::crearPeriodoLectivo(2024, "Otra vez", "2024-01-01", "2024-12-31"));
            // Reached only if the call did not throw, so a duplicate year must fail as
            // ErrorPrograma with this exact text.
            QFAIL("el año repetido debía fallar");
        } catch (const ErrorPrograma &e) {
            QCOMPARE(e.texto(), QString("Exception: Ya existe un período lectivo para el año 2024"));
        }
        // Still three school years after the rejected call; the +1 counts "1,2,3" as 3 and assumes
        // the table is not empty.
        QCOMPARE(ids("periodo_lectivo").count(',') + 1, 3);

        // Renaming changes only the name, checked by reading the year back.
        esperar(Api::actualizarNombrePeriodoLectivo(a2025, "Año lectivo 2025"));
        QCOMPARE(esperar(Api::obtenerPeriodoLectivoPorAnno(2025)).value("nombre").toString(),
                 QString("Año lectivo 2025"));
    }

    void periodos()
    {
        // hayPeriodos is false with no periods, false again when all are switched off, and true
        // once any one is active.
        QVERIFY(!esperar(Api::hayPeriodos()));
        const qint64 l = lectivo(2025);
        // Created in the order 3, 1, 2 so the listing below must sort by number.
        const qint64 p3 = esperar(Api::crearPeriodo(l, "III Trimestre", 3, "2025-09-01", "2025-12-15"));
        const qint64 p1 = esperar(Api::crearPeriodo(l, "I Trimestre", 1, "2025-02-01", "2025-05-15"));
        const qint64 p2 = esperar(Api::crearPeriodo(l, "II Trimestre", 2, "2025-05-16", "2025-08-31"));
        ejecutar("UPDATE periodo SET activo = 0");
        QVERIFY(!esperar(Api::hayPeriodos()));
        ejecutar("UPDATE periodo SET activo = 1 WHERE id = ?", {p2});
        QVERIFY(esperar(Api::hayPeriodos()));

        // Every period of the year, switched off ones too, by number.
        const Filas todos = esperar(Api::obtenerPeriodosPorLectivo(l));
        QCOMPARE(todos.size(), 3);
        // Seven stored fields and no year name; p1 shows activo 0 from the earlier update.
        QCOMPARE(todos.at(0), Fila({{"id", p1},
                                    {"periodo_lectivo_id", l},
                                    {"nombre", "I Trimestre"},
                                    {"numero", 1},
                                    {"fecha_inicio", "2025-02-01"},
                                    {"fecha_fin", "2025-05-15"},
                                    {"activo", 0}}));
        QCOMPARE(todos.at(1).value("id").toLongLong(), p2);
        QCOMPARE(todos.at(2).value("id").toLongLong(), p3);

        // The three debug lines must appear in order; "ID: 1" holds because 2025 is the first year
        // in this fresh database. The answer equals the listing by year id.
        QTest::ignoreMessage(QtDebugMsg, "🔍 API: obtenerPeriodosPorAnno(2025)");
        QTest::ignoreMessage(QtDebugMsg, "✅ Período lectivo encontrado: Año lectivo 2025 (ID: 1)");
        QTest::ignoreMessage(QtDebugMsg, "📋 Períodos de evaluación encontrados: 3");
        QCOMPARE(esperar(Api::obtenerPeriodosPorAnno(2025)), todos);
        QTest::ignoreMessage(QtDebugMsg, "🔍 API: obtenerPeriodosPorAnno(1999)");
        // A year with no row prints a warning and answers an empty list.
        QTest::ignoreMessage(QtDebugMsg, "⚠️ No existe período lectivo para año 1999");
        QVERIFY(esperar(Api::obtenerPeriodosPorAnno(1999)).isEmpty());

        // The number changes only when given; the flag and the year never.
        esperar(Api::actualizarPeriodo(p1, "Primero", "2025-02-03", "2025-05-16"));
        QCOMPARE(esperar(Api::obtenerPeriodoPorId(p1)), Fila({{"id", p1},
                                                              {"periodo_lectivo_id", l},
                                                              {"nombre", "Primero"},
                                                              {"numero", 1},
                                                              {"fecha_inicio", "2025-02-03"},
                                                              {"fecha_fin", "2025-05-16"},
                                                              {"activo", 0},
                                                              {"periodo_lectivo_nombre", "Año lectivo 2025"},
                                                              {"anno", 2025}}));
        // The optional last argument sets the number, here to 4.
        esperar(Api::actualizarPeriodo(p1, "Primero", "2025-02-03", "2025-05-16", 4));
        QCOMPARE(esperar(Api::obtenerPeriodoPorId(p1)).value("numero").toInt(), 4);

        // An id with no row answers empty, and so does a period whose school year id (l + 10) has
        // no row.
        QVERIFY(esperar(Api::obtenerPeriodoPorId(p3 + 10)).isEmpty());
        const qint64 huerfano = periodo(l + 10, 1, "2025-01-01", "2025-02-01");
        QVERIFY(esperar(Api::obtenerPeriodoPorId(huerfano)).isEmpty());
    }

    void obtenerPeriodosDocente()
    {
        // Teacher d1 has two active groups in 2025, a switched-off group in 2024 and an active one
        // in switched-off 2023; d2 has one active group in 2024.
        const qint64 d1 = docente("1", "x"), d2 = docente("2", "x");
        const qint64 a = lectivo(2025), b = lectivo(2024), c = lectivo(2023, 0);
        const qint64 a1 = periodo(a, 1, "2025-02-01", "2025-06-30");
        const qint64 a2 = periodo(a, 2, "2025-07-01", "2025-12-15", 0);
        periodo(b, 1, "2024-02-01", "2024-12-15");
        const qint64 c1 = periodo(c, 1, "2023-02-01", "2023-12-15", 0);
        grupo(a, d1, 1);
        grupo(a, d1, 1);
        grupo(b, d1, 0); // switched off: its year does not count
        grupo(b, d2, 1); // another teacher's
        grupo(c, d1, 1); // a switched-off year still counts

        // d1 sees every period of 2025 and 2023, switched-off ones too, once each despite two
        // groups in 2025, newest first: a2, a1, c1; 2024 counts only through an active group.
        const Filas r = esperar(Api::obtenerPeriodosDocente(d1));
        QCOMPARE(r.size(), 3);
        // Each row holds just id, name and the two dates.
        QCOMPARE(r.at(0),
                 Fila({{"id", a2}, {"nombre", "Periodo 2"}, {"fecha_inicio", "2025-07-01"}, {"fecha_fin", "2025-12-15"}}));
        QCOMPARE(r.at(1).value("id").toLongLong(), a1);
        QCOMPARE(r.at(2).value("id").toLongLong(), c1);
        // d2 gets 2024's single period; an id with no teacher gets none.
        QCOMPARE(esperar(Api::obtenerPeriodosDocente(d2)).size(), 1);
        QVERIFY(esperar(Api::obtenerPeriodosDocente(d2 + 1)).isEmpty());
    }

    // ------------------------------------------------------------ period state

    void verificarEstadoPeriodo_data()
    {
        QTest::addColumn<int>("fin"); // days from today
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("dias");
        // Expected days: ended periods give the days since the end (fin -10 gives 10); future ones
        // give fin - 1 but 0 for today (fin 8 gives 7, still por_terminar; fin 9 gives 8 and is
        // activo), so the switch to activo lies between 7 and 8.
        QTest::newRow("termina hoy") << 0 << "por_terminar"
                                     << "El periodo termina pronto" << 0;
        QTest::newRow("termina mañana") << 1 << "por_terminar"
                                        << "El periodo termina pronto" << 0;
        QTest::newRow("termina pasado mañana") << 2 << "por_terminar"
                                               << "El periodo termina pronto" << 1;
        QTest::newRow("terminó ayer") << -1 << "finalizado"
                                      << "El periodo ha finalizado" << 1;
        QTest::newRow("terminó hace diez días") << -10 << "finalizado"
                                                << "El periodo ha finalizado" << 10;
        QTest::newRow("termina en ocho días") << 8 << "por_terminar"
                                              << "El periodo termina pronto" << 7;
        QTest::newRow("termina en nueve días") << 9 << "activo"
                                               << "El periodo está activo" << 8;
        QTest::newRow("termina en un año") << 366 << "activo"
                                           << "El periodo está activo" << 365;
    }

    void verificarEstadoPeriodo()
    {
        QFETCH(int, fin);
        QFETCH(QString, estado);
        QFETCH(QString, mensaje);
        QFETCH(int, dias);
        // The start lies 400 days back so only the end date decides the state.
        const qint64 p = periodo(lectivo(2025), 1, dia(-400), dia(fin));
        const Fila r = esperar(Api::verificarEstadoPeriodo(p));
        // Every state answers with exactly these three keys.
        QCOMPARE(llaves(r), QStringList({"dias", "estado", "mensaje"}));
        QCOMPARE(r.value("estado").toString(), estado);
        QCOMPARE(r.value("mensaje").toString(), mensaje);
        QCOMPARE(r.value("dias").toInt(), dias);
    }

    void estadoDePeriodoInvalido()
    {
        // A switched-off period and an id with no row give the same two-key answer, without
        // "dias".
        const qint64 apagado = periodo(lectivo(2025), 1, dia(-10), dia(10), 0);
        const Fila invalido{{"estado", "invalido"}, {"mensaje", "Periodo no encontrado"}};
        QCOMPARE(esperar(Api::verificarEstadoPeriodo(apagado)), invalido);
        QCOMPARE(esperar(Api::verificarEstadoPeriodo(apagado + 1)), invalido);

        // An end date that does not read as a date is a failure, not a state.
        const qint64 ilegible = periodo(lectivo(2026), 1, dia(-10), "15/12/2026");
        // Passing a date in another format must throw ErrorPrograma rather than return a state.
        QVERIFY_THROWS_EXCEPTION(ErrorPrograma, esperar(Api::verificarEstadoPeriodo(ilegible)));
    }

    // ------------------------------------------------------------ active period

    void detectarPeriodoActual()
    {
        // With no periods at all, nothing is detected.
        QVERIFY(esperar(Api::detectarPeriodoActual()).isEmpty());
        // The first three periods are each excluded for one reason: switched-off year,
        // switched-off period, end before today.
        periodo(lectivo(2024, 0), 1, dia(-5), dia(5)); // year switched off
        const qint64 l = lectivo(2025);
        periodo(l, 1, dia(-5), dia(5), 0); // period switched off
        periodo(l, 2, dia(-90), dia(-1));  // ended yesterday
        // Starts and ends today, so both bounds must count as inclusive.
        const qint64 corto = periodo(l, 3, dia(0), dia(0));
        const qint64 largo = periodo(l, 4, dia(-30), dia(30));

        // Two periods hold today: the lower id, not the earlier start.
        const Fila r = esperar(Api::detectarPeriodoActual());
        // The answer holds the stored period fields plus the year's name and year, per
        // kClavesPeriodoConLectivo.
        QCOMPARE(llaves(r), kClavesPeriodoConLectivo);
        QCOMPARE(r.value("id").toLongLong(), corto);
        QCOMPARE(r.value("periodo_lectivo_id").toLongLong(), l);
        QCOMPARE(r.value("periodo_lectivo_nombre").toString(), QString("Año lectivo 2025"));
        QCOMPARE(r.value("anno").toInt(), 2025);

        ejecutar("UPDATE periodo SET activo = 0 WHERE id = ?", {corto});
        // With the short one off, the long period that spans today is found.
        QCOMPARE(esperar(Api::detectarPeriodoActual()).value("id").toLongLong(), largo);
        ejecutar("UPDATE periodo SET fecha_inicio = ? WHERE id = ?", {dia(1), largo});
        // A start of tomorrow takes the long period out, leaving nothing.
        QVERIFY(esperar(Api::detectarPeriodoActual()).isEmpty());
    }

    void periodoActivoDocente()
    {
        const qint64 d = docente("1", "x");
        const qint64 l = lectivo(2025);
        const qint64 p1 = periodo(l, 1, "2025-02-01", "2025-06-30");
        const qint64 p2 = periodo(l, 2, "2025-07-01", "2025-12-15");
        // No choice stored yet answers empty.
        QVERIFY(esperar(Api::obtenerPeriodoActivoDocente(d)).isEmpty());

        // Setting twice leaves one row for the teacher, now pointing at p2.
        esperar(Api::establecerPeriodoActivoDocente(d, p1, l));
        esperar(Api::establecerPeriodoActivoDocente(d, p2, l));
        QCOMPARE(sql("SELECT count(*) AS n FROM periodo_activo_docente").first().value("n").toInt(), 1);
        const Fila r = esperar(Api::obtenerPeriodoActivoDocente(d));
        QCOMPARE(llaves(r), kClavesPeriodoActivo);
        // The row id is compared with itself since its value is not fixed; every other field comes
        // from the joined year and period.
        QCOMPARE(r, Fila({{"id", r.value("id")},
                          {"docente_id", d},
                          {"periodo_lectivo_id", l},
                          {"periodo_id", p2},
                          {"periodo_lectivo_nombre", "Año lectivo 2025"},
                          {"anno", 2025},
                          {"lectivo_fecha_inicio", "2025-02-01"},
                          {"lectivo_fecha_fin", "2025-12-15"},
                          {"periodo_nombre", "Periodo 2"},
                          {"periodo_numero", 2},
                          {"periodo_fecha_inicio", "2025-07-01"},
                          {"periodo_fecha_fin", "2025-12-15"}}));

        // Switched off, it is still the teacher's choice.
        ejecutar("UPDATE periodo_lectivo SET activo = 0");
        ejecutar("UPDATE periodo SET activo = 0");
        // Switching off every year and period does not hide the stored choice.
        QCOMPARE(esperar(Api::obtenerPeriodoActivoDocente(d)).value("periodo_id").toLongLong(), p2);

        // The pair is stored as given; a period that is gone answers nothing.
        esperar(Api::establecerPeriodoActivoDocente(d, p2 + 50, l));
        // A period id with no row is still stored, but reading the choice back then answers empty.
        QCOMPARE(sql("SELECT periodo_id FROM periodo_activo_docente").first().value("periodo_id").toLongLong(), p2 + 50);
        QVERIFY(esperar(Api::obtenerPeriodoActivoDocente(d)).isEmpty());
    }

    void periodoActivoFallidoConservaElAnterior()
    {
        const qint64 d = docente("1", "x");
        const qint64 l = lectivo(2025);
        const qint64 p1 = periodo(l, 1, "2025-02-01", "2025-06-30");
        const qint64 p2 = periodo(l, 2, "2025-07-01", "2025-12-15");
        esperar(Api::establecerPeriodoActivoDocente(d, p1, l));
        // The trigger aborts only inserts for p2, so the switch from p1 to p2 fails partway.
        ejecutar(QString("CREATE TRIGGER rechazo BEFORE INSERT ON periodo_activo_docente WHEN NEW.periodo_id = %1"
                         " BEGIN SELECT RAISE(ABORT, 'rechazado'); END")
                     .arg(p2));

        // The failure reaches the caller as ErrorSqlite, and p1 must still be the choice, so any
        // removal of the old row is undone with the failed insert.
        QVERIFY_THROWS_EXCEPTION(ErrorSqlite, esperar(Api::establecerPeriodoActivoDocente(d, p2, l)));
        QCOMPARE(esperar(Api::obtenerPeriodoActivoDocente(d)).value("periodo_id").toLongLong(), p1);

        // Inside a larger job that goes on after the failure, too.
        const Fila dentro = esperar(BaseDatos::trabajo([=](Conexion &c) {
            try {
                Api::establecerPeriodoActivoDocente(c, d, p2, l);
            } catch (const ErrorSqlite &) {
            }
            c.ejecutar("UPDATE docente SET nombre = 'Ana María' WHERE id = ?", {d});
            return Api::obtenerPeriodoActivoDocente(c, d);
        }));
        QCOMPARE(dentro.value("periodo_id").toLongLong(), p1);
        // Both effects hold once the job ends: p1 is kept and the rename is stored.
        QCOMPARE(shell("SELECT periodo_id FROM periodo_activo_docente"), QString::number(p1));
        QCOMPARE(shell("SELECT nombre FROM docente"), QString("Ana María"));
    }

    void inicializarPeriodoActivoSiNoExiste()
    {
        const qint64 conPeriodo = docente("1", "x"), sinPeriodo = docente("2", "x");
        // With no period covering today, nothing is created and the answer is false.
        QVERIFY(!esperar(Api::inicializarPeriodoActivoSiNoExiste(sinPeriodo)));
        QCOMPARE(ids("periodo_activo_docente"), QString());

        const qint64 l = lectivo(2025);
        const qint64 pasado = periodo(l, 1, dia(-60), dia(-30));
        const qint64 actual = periodo(l, 2, dia(-29), dia(29));
        esperar(Api::establecerPeriodoActivoDocente(conPeriodo, pasado, l));
        const Filas antes = sql("SELECT * FROM periodo_activo_docente");

        // A teacher with a choice keeps it unchanged, even though it has ended, and gets false.
        QVERIFY(!esperar(Api::inicializarPeriodoActivoSiNoExiste(conPeriodo)));
        QCOMPARE(sql("SELECT * FROM periodo_activo_docente"), antes);

        // A teacher without one gets the period covering today and its year, true on the first
        // call, false once the choice exists.
        QVERIFY(esperar(Api::inicializarPeriodoActivoSiNoExiste(sinPeriodo)));
        const Fila guardado = esperar(Api::obtenerPeriodoActivoDocente(sinPeriodo));
        QCOMPARE(guardado.value("periodo_id").toLongLong(), actual);
        QCOMPARE(guardado.value("periodo_lectivo_id").toLongLong(), l);
        QVERIFY(!esperar(Api::inicializarPeriodoActivoSiNoExiste(sinPeriodo)));
    }

    // ------------------------------------------------------------ cascading deletions

    // Two school years: 2025 with two groups (one of another teacher,
    // switched off) and 2024 with one; student 1 is in all three groups.
    void eliminaciones_data()
    {
        // true deletes the 2025 school year, false only its first period a1.
        QTest::addColumn<bool>("anual");
        QTest::addColumn<QStringList>("esperado"); // "tabla=ids" after the deletion
        // With year ids 1 (2025) and 2 (2024), the year deletion leaves only 2024's rows: period
        // 3, group 3, enrolment 4, and d3's choice, row 3.
        QTest::newRow("año lectivo") << true
                                     << QStringList{
                                            "periodo_lectivo=2",
                                            "periodo=3",
                                            "grupo=3",
                                            "grupo_estudiante=4",
                                            "evaluacion=4",
                                            "registro_diario=4",
                                            "indicador=2",
                                            "calificacion_indicador=2",
                                            "tarea_grupo=2",
                                            "examen_grupo=2",
                                            "proyecto_fase=2",
                                            "portafolio_entrega=2",
                                            "periodo_activo_docente=3",
                                            // never deleted here
                                            "estudiante=1,2",
                                            "evaluacion_tarea=1,2",
                                            "tema_evaluacion=1",
                                            "horario_periodo=1",
                                            "portafolio_evidencia=1",
                                            "bitacora_docente=1",
                                        };
        // Deleting period a1 keeps every group, enrolment, attendance row, indicator and indicator
        // grade, removes the grades 1 and 2 and the four instrument rows tied to a1, and drops
        // d1's choice, row 1.
        QTest::newRow("periodo") << false
                                 << QStringList{
                                        "periodo_lectivo=1,2",
                                        "periodo=2,3",
                                        "grupo=1,2,3",
                                        "grupo_estudiante=1,2,3,4",
                                        "evaluacion=3,4",
                                        "registro_diario=1,2,3,4",
                                        "indicador=1,2",
                                        "calificacion_indicador=1,2",
                                        "tarea_grupo=2",
                                        "examen_grupo=2",
                                        "proyecto_fase=2",
                                        "portafolio_entrega=2",
                                        "periodo_activo_docente=2,3",
                                        "estudiante=1,2",
                                        "evaluacion_tarea=1,2",
                                        "tema_evaluacion=1",
                                        "horario_periodo=1",
                                        "portafolio_evidencia=1",
                                        "bitacora_docente=1",
                                    };
    }

    void eliminaciones()
    {
        QFETCH(bool, anual);
        QFETCH(QStringList, esperado);
        // d3 exists only to hold a choice in 2024; g2 belongs to d2 and is switched off.
        const qint64 d1 = docente("1", "x"), d2 = docente("2", "x"), d3 = docente("3", "x");
        const qint64 a = lectivo(2025), b = lectivo(2024);
        const qint64 a1 = periodo(a, 1, "2025-02-01", "2025-06-30"), a2 = periodo(a, 2, "2025-07-01", "2025-12-15");
        const qint64 b1 = periodo(b, 1, "2024-02-01", "2024-12-15");
        const qint64 g1 = grupo(a, d1, 1), g2 = grupo(a, d2, 0), g3 = grupo(b, d1, 1);
        const qint64 s1 = insertar("estudiante", {{"nombre", "Eva"}, {"apellido1", "Rojas"}});
        const qint64 s2 = insertar("estudiante", {{"nombre", "Leo"}, {"apellido1", "Vega"}});
        // Enrolments 1 to 4, each with a grade and an attendance row in a
        // period of its year (enrolment 3's grade in the second period).
        const QList<std::tuple<qint64, qint64, qint64>> matriculas = {
            {g1, s1, a1}, {g1, s2, a1}, {g2, s1, a2}, {g3, s1, b1}};
        // Ids of enrolments, grades and attendance rows follow this list's order, 1 to 4, which is
        // what the expected lists name.
        for (const auto &[g, s, p] : matriculas) {
            const qint64 ge = insertar("grupo_estudiante", {{"grupo_id", g}, {"estudiante_id", s}});
            insertar("evaluacion", {{"grupo_estudiante_id", ge}, {"periodo_id", p}, {"rubro_id", 1}, {"nota", 90}});
            insertar("registro_diario", {{"grupo_estudiante_id", ge},
                                         {"periodo_id", p},
                                         {"horario_bloque_id", 1},
                                         {"fecha", "2025-03-03"},
                                         {"asistio", 1}});
        }
        // For g1 in a1 and g3 in b1: an indicator with a grade for student 1, and one row of each
        // of the four instrument kinds; only tarea_grupo and examen_grupo take a percentage.
        for (const auto &[g, p] : QList<QPair<qint64, qint64>>{{g1, a1}, {g3, b1}}) {
            const qint64 i = insertar("indicador", {{"grupo_id", g},
                                                    {"periodo_id", p},
                                                    {"nombre", "Lee"},
                                                    {"puntaje_maximo", 3},
                                                    {"fecha_inicio", "2025-03-01"},
                                                    {"fecha_fin", "2025-03-31"}});
            insertar("calificacion_indicador",
                     {{"indicador_id", i}, {"estudiante_id", s1}, {"nota", 2}, {"fecha_evaluacion", "2025-03-05"}});
            const QVariantMap instrumento{{"grupo_id", g}, {"rubro_base_id", 1}, {"periodo_id", p}, {"nombre", "I"}};
            QVariantMap conPorcentaje = instrumento;
            conPorcentaje.insert("porcentaje", 50);
            const qint64 t = insertar("tarea_grupo", conPorcentaje);
            insertar("examen_grupo", conPorcentaje);
            insertar("proyecto_fase", instrumento);
            insertar("portafolio_entrega", instrumento);
            // Both task grades point at enrolment 1 by literal id.
            insertar("evaluacion_tarea", {{"tarea_grupo_id", t}, {"grupo_estudiante_id", 1}, {"nota", 8}});
        }
        insertar("tema_evaluacion", {{"grupo_id", g1},
                                     {"periodo_id", a1},
                                     {"nombre", "T"},
                                     {"puntaje_total", 3},
                                     {"fecha_inicio", "2025-03-01"},
                                     {"fecha_fin", "2025-03-31"}});
        insertar("horario_periodo",
                 {{"grupo_id", g1}, {"dia_semana", 1}, {"hora_inicio", "07:00"}, {"duracion_lecciones", 2}});
        insertar("portafolio_evidencia",
                 {{"grupo_id", g1}, {"periodo_id", a1}, {"titulo", "E"}, {"fecha", "2025-03-03"}});
        insertar(
            "bitacora_docente",
            {{"docente_id", d1}, {"fecha", "2025-03-03"}, {"descripcion", "Nota"}, {"grupo_id", g1}, {"periodo_id", a1}});
        // Choices become rows 1 to 3: d1 on a1, d2 on a2, d3 on b1.
        esperar(Api::establecerPeriodoActivoDocente(d1, a1, a));
        esperar(Api::establecerPeriodoActivoDocente(d2, a2, a));
        esperar(Api::establecerPeriodoActivoDocente(d3, b1, b));

        // A statement that fails midway undoes the whole deletion.
        const QString antes = shell(".dump");
        // Aborts every delete from periodo, a step both deletions need, so each must fail and
        // throw.
        ejecutar("CREATE TRIGGER rechazo BEFORE DELETE ON periodo BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
        if (anual)
            QVERIFY_THROWS_EXCEPTION(ErrorSqlite, esperar(Api::eliminarPeriodoLectivo(a)));
        else
            QVERIFY_THROWS_EXCEPTION(ErrorSqlite, esperar(Api::eliminarPeriodo(a1)));
        ejecutar("DROP TRIGGER rechazo");
        // The dump must match exactly, so no dependent row removed before the abort may stay gone.
        QCOMPARE(shell(".dump"), antes);

        if (anual)
            esperar(Api::eliminarPeriodoLectivo(a));
        else
            esperar(Api::eliminarPeriodo(a1));
        // Each "tabla=ids" entry is rebuilt from the table's current ids and compared whole.
        for (const QString &par : esperado)
            QCOMPARE(par.section('=', 0, 0) + "=" + ids(par.section('=', 0, 0)), par);
        // d1's choice pointed at a1 and goes in both cases; d3's in 2024 always stays; d2's, on
        // a2, goes only with the whole year.
        QVERIFY(esperar(Api::obtenerPeriodoActivoDocente(d1)).isEmpty());
        QCOMPARE(esperar(Api::obtenerPeriodoActivoDocente(d3)).value("periodo_id").toLongLong(), b1);
        QCOMPARE(esperar(Api::obtenerPeriodoActivoDocente(d2)).isEmpty(), anual);
    }
};

PRUEBA_GUILESS_MAIN(TestApiCuentas)
#include "test_api_cuentas.moc"
