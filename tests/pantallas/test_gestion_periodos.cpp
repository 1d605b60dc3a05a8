// School years and periods: the generated periods, the year check, and the
// screen driven through its cards and dialogs.

#include "comun/entorno.h"
#include "comun/guardado_retenido.h"
#include "comun/gui.h"
#include "pantallas/gestion_periodos.h"
#include "servicios/api.h"
#include "widgets/dialogos.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// Returns the n-th line edit under the widget, counted in findChildren order; QList::value gives a
// null pointer when there are fewer than n+1 of them, so a caller sees null rather than an
// out-of-range access.
QLineEdit *entrada(QWidget *d, int n = 0) { return d->findChildren<QLineEdit *>().value(n); }

// Opens the date picker with `abridor`; reads its initial date into
// `inicial` and chooses `fecha` (an invalid date closes it without a choice).
void elegirFecha(QAbstractButton *abridor, const QDate &fecha, QDate *inicial = nullptr)
{
    Dialogo *debajo = Dialogo::activo();
    alAbrirse(
        [fecha, inicial](Dialogo *d) {
            // The start date is read before anything is changed, so it reports the date the picker
            // opened on, which fechaInicialDelSelector and agregarTrasEliminar compare against.
            auto *cal = d->findChild<QCalendarWidget *>(QStringLiteral("calendario"));
            if (inicial)
                *inicial = cal->selectedDate();
            // A default-constructed QDate is invalid; fechaInicialDelSelector passes one to read
            // the opening date and then leave without changing the field.
            if (!fecha.isValid()) {
                pulsar(boton(d, QStringLiteral("Cancelar")));
                return;
            }
            // The date is set on the calendar itself and then confirmed with Aceptar, as a user's
            // click on a day followed by the button would do.
            cal->setSelectedDate(fecha);
            pulsar(boton(d, QStringLiteral("Aceptar")));
        },
        debajo);
    // The handler is set up before the press, so it is already in place when the picker opens.
    pulsar(abridor);
}

// Creates a school year running from 1 January to 31 December of `anno`, then its first `periodos`
// periods, numbered from 1, with trimester names and dates. Dates are always taken from a
// three-part split, so crearAnio(2025, 1) stores only I Trimestre from 2025-01-01 to 2025-04-30,
// and crearAnio(2024, 0) stores a year with no periods at all. Returns the school year's id.
qint64 crearAnio(int anno, int periodos = 3)
{
    const qint64 id = esperar(Api::crearPeriodoLectivo(anno, QStringLiteral("Año lectivo %1").arg(anno),
                                                       QStringLiteral("%1-01-01").arg(anno),
                                                       QStringLiteral("%1-12-31").arg(anno)));
    for (int i = 1; i <= periodos; ++i) {
        // The 3 is the number of parts the year is divided into; periodosGenerados reads that
        // count from tiposDivision instead.
        const Fila f = DialogoCrearAnioLectivo::obtenerFechasPeriodo(i, 3, anno);
        esperar(Api::crearPeriodo(id, DialogoCrearAnioLectivo::obtenerNombrePeriodo(i, "trimestral"), i,
                                  f.value("inicio").toString(), f.value("fin").toString()));
    }
    return id;
}

// The screen once its first load has ended.
PantallaGestionPeriodos *abrirPantalla(Ventana &v)
{
    auto *p = new PantallaGestionPeriodos();
    v.abrir(p);
    // The load has ended when the loading text is gone and either the empty-state text or a year
    // card's title is shown; the title carries two spaces after the colon.
    esperarQue([p] {
        return !muestra(p, "Cargando períodos...")
               && (muestra(p, "No hay períodos lectivos") || muestraParte(p, "Año lectivo:  "));
    });
    return p;
}

// Waits for the reload that follows an action.
void esperarRecarga(QWidget *p, const QString &texto)
{
    // Both conditions are required: the new text may be on screen before the loading text of the
    // reload has cleared. The text is printed if the wait fails.
    QVERIFY2(esperarQue([&] { return muestra(p, texto) && !muestra(p, "Cargando períodos..."); }), qPrintable(texto));
}

// Counts the labels that match the text exactly and are visible at the moment. Labels inside a
// folded card are not counted, which is how ordenYConteos tells an open card from a closed one.
int visibles(QWidget *p, const QString &texto)
{
    int n = 0;
    for (QLabel *l : p->findChildren<QLabel *>())
        n += l->isVisible() && l->text() == texto;
    return n;
}

} // namespace

class TestGestionPeriodos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    // Each test starts on a fresh database, so ids and counts in the SQL checks begin from empty
    // tables.
    void init() { nuevaBase(); }
    // Any dialog left open, for example by a failed check, is closed so that it does not catch the
    // next test's presses.
    void cleanup() { cerrarDialogos(); }

    void periodosGenerados_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("anno");
        QTest::addColumn<int>("i");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fin");
        // Leap years follow the Gregorian rule: 2024 and 2000 are leap years, so the first
        // bimester ends on 29 February, while 2025 and 2100 are not (2100 is divisible by 100 but
        // not by 400), so it ends on the 28th.
        QTest::newRow("bimestre 1 en 2024 bisiesto") << "bimestral" << 2024 << 1 << "Enero-Febrero"
                                                     << "2024-01-01"
                                                     << "2024-02-29";
        QTest::newRow("bimestre 1 en 2025") << "bimestral" << 2025 << 1 << "Enero-Febrero"
                                            << "2025-01-01"
                                            << "2025-02-28";
        QTest::newRow("bimestre 1 en 2000") << "bimestral" << 2000 << 1 << "Enero-Febrero"
                                            << "2000-01-01"
                                            << "2000-02-29";
        QTest::newRow("bimestre 1 en 2100 no bisiesto") << "bimestral" << 2100 << 1 << "Enero-Febrero"
                                                        << "2100-01-01"
                                                        << "2100-02-28";
        QTest::newRow("bimestre 2") << "bimestral" << 2026 << 2 << "Marzo-Abril"
                                    << "2026-03-01"
                                    << "2026-04-30";
        QTest::newRow("bimestre 4") << "bimestral" << 2026 << 4 << "Julio-Agosto"
                                    << "2026-07-01"
                                    << "2026-08-31";
        QTest::newRow("bimestre 6") << "bimestral" << 2026 << 6 << "Noviembre-Diciembre"
                                    << "2026-11-01"
                                    << "2026-12-31";
        // Three trimesters of four months each: January–April, May–August and September–December.
        QTest::newRow("trimestre 1") << "trimestral" << 2026 << 1 << "I Trimestre"
                                     << "2026-01-01"
                                     << "2026-04-30";
        QTest::newRow("trimestre 2") << "trimestral" << 2026 << 2 << "II Trimestre"
                                     << "2026-05-01"
                                     << "2026-08-31";
        QTest::newRow("trimestre 3") << "trimestral" << 2026 << 3 << "III Trimestre"
                                     << "2026-09-01"
                                     << "2026-12-31";
        QTest::newRow("cuatrimestre 2") << "cuatrimestral" << 2026 << 2 << "II Cuatrimestre"
                                        << "2026-05-01"
                                        << "2026-08-31";
        QTest::newRow("semestre 1") << "semestral" << 2026 << 1 << "I Semestre"
                                    << "2026-01-01"
                                    << "2026-06-30";
        QTest::newRow("semestre 2") << "semestral" << 2026 << 2 << "II Semestre"
                                    << "2026-07-01"
                                    << "2026-12-31";
    }

    void periodosGenerados()
    {
        QFETCH(QString, tipo);
        QFETCH(int, anno);
        QFETCH(int, i);
        int n = 0;
        // The number of parts is found by matching the type's key. If no key matches, n stays 0.
        for (const auto &t : DialogoCrearAnioLectivo::tiposDivision())
            if (t.clave == tipo)
                n = t.cantidad;
        const Fila f = DialogoCrearAnioLectivo::obtenerFechasPeriodo(i, n, anno);
        QTEST(DialogoCrearAnioLectivo::obtenerNombrePeriodo(i, tipo), "nombre");
        QTEST(f.value("inicio").toString(), "inicio");
        QTEST(f.value("fin").toString(), "fin");
    }

    void validacionDelAnno_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        // Only a truly empty text gets "Ingrese un año"; blanks alone count as an invalid year.
        // The accepted range is 2000 to 2100, both included, and surrounding spaces are allowed.
        QTest::newRow("vacío") << ""
                               << "Ingrese un año";
        QTest::newRow("blancos") << "   "
                                 << "Año inválido";
        QTest::newRow("1999") << "1999"
                              << "Año inválido";
        QTest::newRow("2101") << "2101"
                              << "Año inválido";
        QTest::newRow("20a6") << "20a6"
                              << "Año inválido";
        QTest::newRow("2000") << "2000"
                              << "";
        QTest::newRow("2100") << "2100"
                              << "";
        QTest::newRow("con blancos") << " 2026 "
                                     << "";
    }

    void validacionDelAnno()
    {
        QFETCH(QString, texto);
        // validarAnno returns the message to show, and an empty string when the year is accepted.
        QTEST(DialogoCrearAnioLectivo::validarAnno(texto), "mensaje");
    }

    // Creating a year from the empty screen, and the same year again.
    void crearAnioLectivo()
    {
        Ventana v;
        auto *p = abrirPantalla(v);
        QVERIFY(muestra(p, "No hay períodos lectivos"));
        QVERIFY(muestra(p, "Crea tu primer año lectivo presionando el botón Azul"));

        pulsar(boton(p, "Nuevo año lectivo"));
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        QCOMPARE(d->etiquetaTitulo()->text(), QString("Crear año lectivo"));
        // With the field still empty, Crear leaves the error inside the dialog and creates
        // nothing.
        pulsar(boton(d, "Crear"));
        QVERIFY(muestra(d, "Ingrese un año"));
        escribir(entrada(d), " 2026 ");
        pulsar(boton(d, "Crear"));
        // Without any other choice, three periods are created, and they are trimesters, as the
        // stored rows below show.
        QVERIFY(esperarQue([] { return mensaje() == "✅ Año lectivo 2026 creado con 3 períodos"; }));
        QVERIFY(esperarQue([] { return !Dialogo::activo(); }));
        QCOMPARE(shell("SELECT nombre, anno, fecha_inicio, fecha_fin, activo FROM periodo_lectivo"),
                 QString("Año lectivo 2026|2026|2026-01-01|2026-12-31|1"));
        QCOMPARE(shell("SELECT numero, nombre, fecha_inicio, fecha_fin, activo FROM periodo ORDER BY numero"),
                 QString("1|I Trimestre|2026-01-01|2026-04-30|1\n"
                         "2|II Trimestre|2026-05-01|2026-08-31|1\n"
                         "3|III Trimestre|2026-09-01|2026-12-31|1"));
        esperarRecarga(p, "Año lectivo:  2026");
        QVERIFY(muestra(p, "3 períodos"));
        QVERIFY(muestra(p, "Lectivo activo"));
        QVERIFY(muestra(p, "3 activos"));
        // A period's range is shown as dd/MM/yyyy with an arrow, here the first trimester of 2026.
        QVERIFY(muestra(p, "01/01/2026 → 30/04/2026"));

        // The same year again: refused, nothing new stored, the dialog stays.
        pulsar(boton(p, "Nuevo año lectivo"));
        d = esperarDialogo();
        escribir(entrada(d), "2026");
        pulsar(boton(d, "Crear"));
        QVERIFY(esperarQue([] { return mensaje().startsWith("Error: "); }));
        // The refusal comes back from the service as an exception text behind the "Error: "
        // prefix; the dialog keeps its Crear button enabled so the user can try another year.
        QCOMPARE(mensaje(), QString("Error: Exception: Ya existe un período lectivo para el año 2026"));
        QCOMPARE(Dialogo::activo(), d);
        QVERIFY(boton(d, "Crear")->isEnabled());
        QCOMPARE(shell("SELECT count(*) FROM periodo"), QString("3"));
    }

    void anioSinPeriodosNoQueda()
    {
        // A period that cannot be stored takes its school year with it.
        ejecutar("CREATE TRIGGER sin_segundo BEFORE INSERT ON periodo WHEN NEW.numero = 2"
                 " BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
        Ventana v;
        auto *p = abrirPantalla(v);
        pulsar(boton(p, "Nuevo año lectivo"));
        Dialogo *d = esperarDialogo();
        escribir(entrada(d), "2026");
        pulsar(boton(d, "Crear"));
        QVERIFY(esperarQue([] { return mensaje().startsWith("Error: "); }));
        ejecutar("DROP TRIGGER sin_segundo");
        QCOMPARE(shell("SELECT count(*) FROM periodo_lectivo"), QString("0"));
        QCOMPARE(shell("SELECT count(*) FROM periodo"), QString("0"));
    }

    // Newest year first, only its card open; counts and badges per card.
    void ordenYConteos()
    {
        // Years are created out of order (2024 with no periods, 2026 with three, 2025 with one),
        // so the screen's order cannot simply follow insertion.
        crearAnio(2024, 0);
        const qint64 a2026 = crearAnio(2026, 3);
        crearAnio(2025, 1);
        // This leaves 2026 with one active period out of three.
        ejecutar("UPDATE periodo SET activo = 0 WHERE periodo_lectivo_id = ? AND numero > 1", {a2026});
        Ventana v;
        auto *p = abrirPantalla(v);
        QList<QLabel *> titulos;
        for (QLabel *l : p->findChildren<QLabel *>())
            if (l->text().startsWith("Año lectivo:  "))
                titulos.append(l);
        // findChildren makes no promise about screen order, so the titles are sorted by their
        // vertical position on screen.
        std::sort(titulos.begin(), titulos.end(),
                  [](QLabel *a, QLabel *b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
        QStringList orden;
        for (QLabel *l : titulos)
            orden << l->text();
        QCOMPARE(orden, QStringList({"Año lectivo:  2026", "Año lectivo:  2025", "Año lectivo:  2024"}));
        QVERIFY(muestra(p, "3 períodos"));
        QVERIFY(muestra(p, "1 período"));
        QVERIFY(muestra(p, "0 períodos"));
        // 2024 has no periods, so it shows no "activo" count.
        QCOMPARE(visibles(p, "1 activo"), 2);    // 2026 (one of three) and 2025
        QCOMPARE(visibles(p, "I Trimestre"), 1); // 2025's card is closed
        // Only 2026's card is open, and its three period rows give one Habilitado (I Trimestre)
        // and two Deshabilitado (II and III).
        QCOMPARE(visibles(p, "Habilitado"), 1);
        QCOMPARE(visibles(p, "Deshabilitado"), 2);
    }

    // The switch turns a year and all its periods off and on.
    void interruptorDelAnio()
    {
        const qint64 id = crearAnio(2026, 3);
        // A NULL year flag is set on purpose, together with a period that was already off, to see
        // how the switch treats both.
        ejecutar("UPDATE periodo_lectivo SET activo = NULL");
        ejecutar("UPDATE periodo SET activo = 0 WHERE numero = 3");
        Ventana v;
        auto *p = abrirPantalla(v);
        QVERIFY(muestra(p, "Lectivo activo")); // an empty flag counts as on
        // The switch's label gives its current state, so pressing "Activado" turns the year off.
        pulsar(boton(p, "Activado"));
        QVERIFY(esperarQue([] { return mensaje() == "⚠️ Año lectivo 2026 desactivado"; }));
        esperarRecarga(p, "Lectivo inactivo");
        QCOMPARE(visibles(p, "Deshabilitado"), 3);
        for (QAbstractButton *b : botones(p, "Editar"))
            QVERIFY(!b->isEnabled());
        // No card shows an active count any more; "Lectivo inactivo" does not contain " activo"
        // with its leading space, so it does not match.
        QVERIFY(!muestraParte(p, " activo"));
        QCOMPARE(shell("SELECT activo FROM periodo_lectivo"), QString("0"));
        // Period 3 was already 0, and the other two follow it.
        QCOMPARE(shell("SELECT group_concat(activo) FROM periodo"), QString("0,0,0"));

        pulsar(boton(p, "Desactivado"));
        QVERIFY(esperarQue([] { return mensaje() == "✅ Año lectivo 2026 activado"; }));
        esperarRecarga(p, "3 activos");
        // Switching back on sets all three to 1, period 3 included, so the earlier state of each
        // period is not restored.
        QCOMPARE(shell("SELECT group_concat(activo) FROM periodo WHERE periodo_lectivo_id = " + QString::number(id)),
                 QString("1,1,1"));
        for (QAbstractButton *b : botones(p, "Editar"))
            QVERIFY(b->isEnabled());
    }

    // After deleting period 2 of 1..3 the next period takes number 4, so no
    // two periods of the year share a number.
    void agregarTrasEliminar()
    {
        crearAnio(2026, 3);
        Ventana v;
        auto *p = abrirPantalla(v);
        // Index 1 picks the second Eliminar button, the one on II Trimestre's row.
        pulsar(boton(p, "Eliminar", 1));
        Dialogo *d = esperarDialogo();
        QVERIFY(muestra(d, "¿Eliminar \"II Trimestre\"? Se borrarán todos sus datos asociados."));
        pulsar(boton(d, "Eliminar"));
        QVERIFY(esperarQue([] { return mensaje() == "Período \"II Trimestre\" eliminado"; }));
        esperarRecarga(p, "2 períodos");

        pulsar(boton(p, "Agregar período"));
        d = esperarDialogo();
        // The name proposed for the new period is "Período 4", one above the highest remaining
        // number 3, not "Período 3", which would come from the count of two periods plus one.
        QCOMPARE(entrada(d)->text(), QString("Período 4"));
        pulsar(boton(d, "Agregar")); // no dates yet: nothing happens
        QCOMPARE(Dialogo::activo(), d);
        QDate inicial;
        elegirFecha(boton(d, "Fecha inicio"), QDate(2026, 3, 1), &inicial);
        // The start picker opens on the school year's first day.
        QCOMPARE(inicial, QDate(2026, 1, 1));
        elegirFecha(boton(d, "Fecha fin"), QDate(2026, 2, 1), &inicial);
        QCOMPARE(inicial, QDate(2026, 3, 1)); // starts on the chosen start
        pulsar(boton(d, "Agregar"));
        // The start is 1 March and the chosen end 1 February, which is earlier, so the dialog
        // refuses and stays open.
        QCOMPARE(mensaje(), QString("La fecha fin debe ser posterior a la fecha inicio"));
        QCOMPARE(Dialogo::activo(), d);
        // Once a date has been chosen, the end button is labelled with it, so it is found under
        // "01/02/2026".
        elegirFecha(boton(d, "01/02/2026"), QDate(2026, 3, 1));
        pulsar(boton(d, "Agregar"));
        QVERIFY(esperarQue([] { return mensaje() == "Período \"Período 4\" agregado"; }));
        esperarRecarga(p, "3 períodos");
        QCOMPARE(shell("SELECT numero, nombre, fecha_inicio, fecha_fin, activo FROM periodo ORDER BY numero"),
                 QString("1|I Trimestre|2026-01-01|2026-04-30|1\n"
                         "3|III Trimestre|2026-09-01|2026-12-31|1\n"
                         "4|Período 4|2026-03-01|2026-03-01|1"));
    }

    void fechaInicialDelSelector_data()
    {
        QTest::addColumn<int>("anno");
        QTest::addColumn<QDate>("inicial");
        // Neither year has periods. The picker opens on 2020-01-01 for 2019 and on 2035-01-01 for
        // 2040, so in these cases it does not open on the school year's own first day.
        QTest::newRow("2019") << 2019 << QDate(2020, 1, 1);
        QTest::newRow("2040") << 2040 << QDate(2035, 1, 1);
    }

    void fechaInicialDelSelector()
    {
        QFETCH(int, anno);
        crearAnio(anno, 0);
        Ventana v;
        auto *p = abrirPantalla(v);
        pulsar(boton(p, "Agregar período"));
        Dialogo *d = esperarDialogo();
        QDate inicial;
        // The invalid date makes the helper cancel after reading the opening date.
        elegirFecha(boton(d, "Fecha inicio"), QDate(), &inicial);
        QTEST(inicial, "inicial");
        QCOMPARE(boton(d, "Fecha inicio")->text(), QString("Fecha inicio")); // no choice made
    }

    void renombrarYEliminarAnio()
    {
        crearAnio(2026, 2);
        Ventana v;
        auto *p = abrirPantalla(v);
        pulsar(boton(p, "Editar nombre"));
        Dialogo *d = esperarDialogo();
        QCOMPARE(entrada(d)->text(), QString("Año lectivo 2026"));
        // A name made only of blanks is refused without closing the dialog.
        escribir(entrada(d), "   ");
        pulsar(boton(d, "Guardar"));
        QCOMPARE(Dialogo::activo(), d);
        escribir(entrada(d), "  Curso 2026  ");
        pulsar(boton(d, "Guardar"));
        QVERIFY(esperarQue([] { return mensaje() == "Nombre actualizado"; }));
        // The surrounding spaces of "  Curso 2026  " are trimmed before storing.
        QCOMPARE(shell("SELECT nombre FROM periodo_lectivo"), QString("Curso 2026"));
        // The card title still shows the year number, not the new name.
        esperarRecarga(p, "Año lectivo:  2026");

        pulsar(boton(p, "Eliminar año lectivo"));
        d = esperarDialogo();
        QCOMPARE(d->etiquetaTitulo()->text(), QString("Eliminar año lectivo"));
        QVERIFY(muestra(d, "¿Eliminar el año lectivo Curso 2026 (2026)?"));
        QVERIFY(muestra(d, "Se eliminarán todos los períodos y datos asociados."));
        pulsar(boton(d, "Eliminar"));
        QVERIFY(esperarQue([] { return mensaje() == "Año lectivo 2026 eliminado"; }));
        esperarRecarga(p, "No hay períodos lectivos");
        // The two counts are joined as strings, so "00" means both tables are empty.
        QCOMPARE(shell("SELECT count(*) FROM periodo_lectivo") + shell("SELECT count(*) FROM periodo"), QString("00"));
    }

    // Another program holds the file while the year's new name or a new
    // period is saved: the dialog stays with what was typed (Esc and a click
    // outside wait) and closes once it is written; the lock wait over, it
    // says the failure and keeps it.
    void dialogoEsperaAlGuardado_data()
    {
        QTest::addColumn<bool>("periodo");
        QTest::addColumn<bool>("conClic");
        QTest::addColumn<bool>("seGuarda");
        // Each of the two dialogs is run in both cases, giving four rows; the dialog's prefix is
        // prepended to the row's name.
        for (bool periodo : {false, true}) {
            const QByteArray dialogo = periodo ? "agregar período: " : "nombre del año: ";
            QTest::newRow(dialogo + "Esc, el otro programa suelta el archivo") << periodo << false << true;
            QTest::newRow(dialogo + "clic fuera, la espera se acaba") << periodo << true << false;
        }
    }
    void dialogoEsperaAlGuardado()
    {
        QFETCH(bool, periodo);
        QFETCH(bool, conClic);
        QFETCH(bool, seGuarda);
        crearAnio(2026, 1);
        Ventana v;
        auto *p = abrirPantalla(v);
        pulsar(boton(p, periodo ? "Agregar período" : "Editar nombre"));
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        escribir(entrada(d), periodo ? "Verano" : "Curso 2026");
        if (periodo) {
            elegirFecha(boton(d, "Fecha inicio"), QDate(2026, 5, 1));
            elegirFecha(boton(d, "Fecha fin"), QDate(2026, 6, 1));
        }
        const QString consulta = periodo ? "SELECT group_concat(nombre) FROM periodo"
                                         : "SELECT nombre FROM periodo_lectivo";
        // The year already holds I Trimestre, so after the new period is written the joined names
        // read "I Trimestre,Verano".
        const QString escrito = periodo ? "I Trimestre,Verano" : "Curso 2026";
        // The dialog, its save button and its name field are passed along with the case flags and
        // a check that turns true once the expected value is in the database.
        dialogoEsperaSuGuardado(d, boton(d, periodo ? "Agregar" : "Guardar"), entrada(d), conClic, seGuarda,
                                [&] { return shell(consulta) == escrito; });
        // The success message is checked only in the case where the write goes through.
        if (seGuarda)
            ESPERAR_COMPARE(mensaje(), periodo ? QString("Período \"Verano\" agregado") : QString("Nombre actualizado"));
    }

    // The editing dialog: trimmed name, dates checked, the stored number kept.
    void editarPeriodo()
    {
        const qint64 lectivo = crearAnio(2100, 1);
        const qint64 id =
            sql("SELECT id FROM periodo WHERE periodo_lectivo_id = ?", {lectivo}).first().value("id").toLongLong();
        // The stored dates are moved to 1 March – 1 May, so the values checked later are known to
        // come from the dialog.
        ejecutar("UPDATE periodo SET fecha_inicio = '2100-03-01', fecha_fin = '2100-05-01' WHERE id = ?", {id});
        Ventana v;
        bool guardado = false;
        // A row without "numero": the stored number stays.
        const Fila fila{{"id", id}, {"nombre", "I Trimestre"}, {"fecha_inicio", "2100-03-01"}, {"fecha_fin", "x"}};
        (new DialogoEditarPeriodo(
             fila, [&] { guardado = true; }, &v))
            ->abrir();
        Dialogo *d = esperarDialogo();
        QCOMPARE(d->etiquetaTitulo()->text(), QString("Editar período"));
        QVERIFY(boton(d, "01/03/2100"));
        QVERIFY(boton(d, "Seleccionar")); // the unreadable end date
        pulsar(boton(d, "Guardar"));
        // With only the start readable, saving asks for both dates.
        QCOMPARE(mensaje(), QString("Seleccione ambas fechas"));
        QDate inicial;
        elegirFecha(boton(d, "01/03/2100"), QDate(2100, 1, 1), &inicial);
        QCOMPARE(inicial, QDate(2100, 1, 1)); // the nearest allowed date
        elegirFecha(boton(d, "Seleccionar"), QDate(2099, 12, 31));
        pulsar(boton(d, "Guardar"));
        QCOMPARE(mensaje(), QString("La fecha fin debe ser posterior a la fecha inicio"));
        // The refused save left the stored end date as it was.
        QCOMPARE(shell("SELECT fecha_fin FROM periodo"), QString("2100-05-01"));
        escribir(entrada(d), "   ");
        pulsar(boton(d, "Guardar"));
        // An empty name shows its error inside the dialog rather than in the message bar.
        QVERIFY(muestra(d, "Ingrese un nombre"));
        escribir(entrada(d), "  Primer tramo ");
        // The end button is now labelled with the rejected date 31/12/2099; setting it to
        // 2100-01-01 makes start and end the same day.
        elegirFecha(boton(d, "31/12/2099"), QDate(2100, 1, 1));
        pulsar(boton(d, "Guardar"));
        QVERIFY(esperarQue([] { return mensaje() == "✅ Período actualizado"; }));
        QVERIFY(guardado);
        QVERIFY(esperarQue([] { return !Dialogo::activo(); }));
        QCOMPARE(shell("SELECT nombre, numero, fecha_inicio, fecha_fin FROM periodo"),
                 QString("Primer tramo|1|2100-01-01|2100-01-01"));
    }
};

PRUEBA_MAIN(TestGestionPeriodos)
#include "test_gestion_periodos.moc"
