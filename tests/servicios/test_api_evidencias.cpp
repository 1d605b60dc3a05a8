// The evidence portfolio: evidences of a group and period with one note per
// student.

#include "comun/entorno.h"
#include "servicios/api.h"

#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {
// Ids of the group, period and enrolments: nothing else needs to exist.
constexpr qint64 kGrupo = 3, kPeriodo = 5, kGe1 = 21, kGe2 = 22;

// Collects each row's "titulo" in the order the API returned them, so a comparison checks the
// order as well as the set of titles.
QStringList titulos(const Filas &filas)
{
    QStringList r;
    for (const Fila &f : filas)
        r.append(f.value("titulo").toString());
    return r;
}

// Joins each row as "titulo=total_anotaciones", separated by commas, so one string comparison
// checks order and note counts together; two rows give for example "Nueva=0,Vieja=1".
QString totales(const Filas &filas)
{
    QStringList r;
    for (const Fila &f : filas)
        r.append(f.value("titulo").toString() + "=" + f.value("total_anotaciones").toString());
    return r.join(',');
}

// Creates an evidence in kGrupo and kPeriodo with no description. When `creada` is given, it
// overwrites created_at afterwards so a test can control the tie-break between evidences that
// share a fecha. When `creada` is empty, the stamp set at insert is kept.
qint64 crear(const QString &titulo, const QString &fecha, const QString &creada = QString())
{
    // esperar returns the new evidence's id, which the UPDATE below and the callers use.
    const qint64 id = esperar(Api::crearEvidenciaPortafolio(kGrupo, kPeriodo, titulo, QString(), fecha));
    if (!creada.isEmpty())
        ejecutar("UPDATE portafolio_evidencia SET created_at = ? WHERE id = ?", {creada, id});
    return id;
}
} // namespace

class TestApiEvidencias : public QObject {
    Q_OBJECT
private slots:
    // One temporary directory serves every test in the class.
    void initTestCase() { usarDirectorioTemporal(); }
    // Each test starts on a fresh database, so counts and totals start from zero.
    void init() { nuevaBase(); }

    // The expected order is by fecha, newest first; "Nueva" comes first although its created_at is
    // the oldest. The two evidences dated 2024-03-08 are ordered by created_at, newest first, so
    // "creada después" (stamped 03-09) comes before "creada antes" (stamped 03-08).
    void listaOrdenadaConSusTotales()
    {
        const qint64 vieja = crear("Vieja", "2024-03-01", "2024-03-01 10:00:00");
        const qint64 tarde = crear("Misma fecha, creada después", "2024-03-08", "2024-03-09 12:00:00");
        crear("Misma fecha, creada antes", "2024-03-08", "2024-03-08 09:00:00");
        crear("Nueva", "2024-04-02", "2024-03-01 08:00:00");
        // Other periods and groups stay out.
        esperar(Api::crearEvidenciaPortafolio(kGrupo, kPeriodo + 1, "Otro período", QString(), "2024-03-05"));
        // The two evidences above differ from kGrupo and kPeriodo in only one id each, so the
        // query must filter on both.
        esperar(Api::crearEvidenciaPortafolio(kGrupo + 1, kPeriodo, "Otro grupo", QString(), "2024-03-05"));
        // Two notes go on `tarde` and one on `vieja`, which gives the totals 2 and 1 expected
        // below; the others stay at 0.
        esperar(Api::guardarAnotacionEvidencia(tarde, kGe1, "Muy bien"));
        esperar(Api::guardarAnotacionEvidencia(tarde, kGe2, "Incompleta"));
        esperar(Api::guardarAnotacionEvidencia(vieja, kGe2, "Entregó"));

        const Filas r = esperar(Api::obtenerEvidenciasPortafolio(kGrupo, kPeriodo));
        QCOMPARE(totales(r), QString("Nueva=0,Misma fecha, creada después=2,Misma fecha, creada antes=0,Vieja=1"));
        // Fila keys come back in sorted order, so this compares the exact set of columns the list
        // returns.
        QCOMPARE(r.first().keys(), QStringList({"created_at", "descripcion", "fecha", "grupo_id", "id", "periodo_id",
                                                "titulo", "total_anotaciones"}));
        QCOMPARE(r.first().value("grupo_id").toLongLong(), kGrupo);
        QCOMPARE(r.first().value("periodo_id").toLongLong(), kPeriodo);
    }

    void crearYCambiar()
    {
        const qint64 a = crear("A", "2024-03-01");
        // This one is created with the description "Criterios"; the update below passes a null
        // description to check that the stored text is cleared.
        const qint64 b = esperar(Api::crearEvidenciaPortafolio(kGrupo, kPeriodo, "B", "Criterios", "2024-03-05"));
        // A new evidence takes the database's UTC stamp; no description is stored as none.
        QCOMPARE(shell(QString("SELECT quote(descripcion), abs(strftime('%s', created_at) - strftime('%s', 'now')) < 5"
                               " FROM portafolio_evidencia WHERE id = %1")
                           .arg(a)),
                 QString("NULL|1"));
        // A fixed past stamp lets the check on created_at after the update show that the update
        // leaves created_at untouched.
        ejecutar("UPDATE portafolio_evidencia SET created_at = '2020-01-01 00:00:00' WHERE id = ?", {a});

        esperar(Api::actualizarEvidenciaPortafolio(a, "A cambiada", "Ahora con texto", "2024-03-09"));
        esperar(Api::actualizarEvidenciaPortafolio(b, "B", QString(), "2024-03-05"));
        const Filas r = esperar(Api::obtenerEvidenciasPortafolio(kGrupo, kPeriodo));
        // After the update, "A cambiada" is dated 2024-03-09, later than B's 2024-03-05, so it is
        // listed first.
        QCOMPARE(titulos(r), QStringList({"A cambiada", "B"}));
        QCOMPARE(r.at(0).value("descripcion").toString(), QString("Ahora con texto"));
        QCOMPARE(r.at(0).value("fecha").toString(), QString("2024-03-09"));
        QCOMPARE(r.at(0).value("created_at").toString(), QString("2020-01-01 00:00:00"));
        // A null QString given to the update stores NULL in place of the earlier "Criterios".
        QVERIFY(r.at(1).value("descripcion").isNull());
    }

    void anotacionGuardarCambiarYBorrar()
    {
        const qint64 ev = crear("Ensayo", "2024-03-01");
        // Reads the raw detail rows as "id:grupo_estudiante_id:[text]". The brackets make leading
        // and trailing spaces visible.
        auto estado = [&] {
            return shell(QString("SELECT group_concat(id || ':' || grupo_estudiante_id || ':[' || anotacion || ']', ',')"
                                 " FROM portafolio_evidencia_detalle WHERE evidencia_id = %1")
                             .arg(ev));
        };
        esperar(Api::guardarAnotacionEvidencia(ev, kGe1, "Buena"));
        const QString primera = estado();
        // The row id from the first save is kept so the check after the second save can confirm
        // the same row was updated, not replaced.
        const QString id = primera.section(':', 0, 0);
        QCOMPARE(primera, QString("%1:%2:[Buena]").arg(id).arg(kGe1));

        // A second save rewrites the same row with the text as given.
        esperar(Api::guardarAnotacionEvidencia(ev, kGe1, "  Mejorada "));
        // The text is stored untrimmed, with its two leading spaces and one trailing space.
        QCOMPARE(estado(), QString("%1:%2:[  Mejorada ]").arg(id).arg(kGe1));
        // The note map is keyed by the grupo_estudiante id.
        QCOMPARE(esperar(Api::obtenerAnotacionesEvidencia(ev)), (QMap<qint64, QString>{{kGe1, "  Mejorada "}}));
        QCOMPARE(esperar(Api::obtenerEvidenciasPortafolio(kGrupo, kPeriodo)).first().value("total_anotaciones"),
                 QVariant(1LL));

        // Blanks, or none, delete the note; a second clear does nothing.
        esperar(Api::guardarAnotacionEvidencia(ev, kGe2, "Otra"));
        // A whitespace-only text removes kGe1's row and leaves kGe2's note in place.
        esperar(Api::guardarAnotacionEvidencia(ev, kGe1, " \t "));
        QCOMPARE(esperar(Api::obtenerAnotacionesEvidencia(ev)), (QMap<qint64, QString>{{kGe2, "Otra"}}));
        // Saving null for a student whose note is already gone must not fail.
        esperar(Api::guardarAnotacionEvidencia(ev, kGe1, QString()));
        esperar(Api::guardarAnotacionEvidencia(ev, kGe2, QString()));
        // An empty string on a row already removed by the line above is also a no-op.
        esperar(Api::guardarAnotacionEvidencia(ev, kGe2, ""));
        QVERIFY(esperar(Api::obtenerAnotacionesEvidencia(ev)).isEmpty());
        QCOMPARE(totales(esperar(Api::obtenerEvidenciasPortafolio(kGrupo, kPeriodo))), QString("Ensayo=0"));
    }

    // Each of the two evidences gets one note per student, so four detail rows exist before the
    // delete.
    void eliminarSeLlevaSusAnotaciones()
    {
        const qint64 borrada = crear("Borrada", "2024-03-01");
        const qint64 queda = crear("Queda", "2024-03-02");
        for (qint64 ev : {borrada, queda})
            for (qint64 ge : {kGe1, kGe2})
                esperar(Api::guardarAnotacionEvidencia(ev, ge, "nota"));
        esperar(Api::eliminarEvidenciaPortafolio(borrada));
        QCOMPARE(totales(esperar(Api::obtenerEvidenciasPortafolio(kGrupo, kPeriodo))), QString("Queda=2"));
        // Only the two detail rows of `queda` remain; the two notes of the deleted evidence go
        // with it.
        QCOMPARE(shell("SELECT count(*) FROM portafolio_evidencia_detalle"), QString("2"));
    }

    void eliminarFallidoNoDejaLaEvidenciaSinAnotaciones()
    {
        const qint64 ev = crear("Protegida", "2024-03-01");
        esperar(Api::guardarAnotacionEvidencia(ev, kGe1, "nota"));
        // This trigger is created after the note is saved, so it only blocks the delete of the
        // evidence itself.
        ejecutar("CREATE TRIGGER impedir BEFORE DELETE ON portafolio_evidencia"
                 " BEGIN SELECT RAISE(ABORT, 'no se puede'); END");
        QVERIFY_THROWS_EXCEPTION(ErrorSqlite, esperar(Api::eliminarEvidenciaPortafolio(ev)));
        // The total is still 1: when the evidence's delete fails, its note is not removed either.
        QCOMPARE(totales(esperar(Api::obtenerEvidenciasPortafolio(kGrupo, kPeriodo))), QString("Protegida=1"));
    }
};

PRUEBA_GUILESS_MAIN(TestApiEvidencias)
#include "test_api_evidencias.moc"
