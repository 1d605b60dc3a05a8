// The rules that read grades, with no window: weights and budgets in
// hundredths, a part's grade from its instruments, the period grade in its
// three forms, the three pass rules, a group's annual results and the typed
// minimum; a person's name from its parts.

#include "comun/base_promedios.h"
#include "comun/entorno.h"
#include "servicios/api.h"
#include "servicios/calificaciones.h"
#include "servicios/nombres.h"
#include "servicios/numeros.h"

#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;
using Calificaciones::pctANota;
using Partes = QList<Calificaciones::Parte>;

// Data-driven QtTest cases: each slot X gets its rows from X_data, QFETCH reads a row's columns by
// name, and the slot runs once per row.
class TestCalificaciones : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this once before the first slot, so every row below, including the database
    // rows of promedios, runs after usarDirectorioTemporal().
    void initTestCase() { usarDirectorioTemporal(); }

    // ------------------------------------------------------------ hundredths

    void centesimas_data()
    {
        QTest::addColumn<double>("porcentaje");
        QTest::addColumn<qint64>("centesimas");
        // Three shares of a scheme meant to total 100 % are summed in doubles; the expected 10000
        // shows centesimas lands on the nearest hundredth rather than cutting the sum.
        QTest::newRow("82.79 + 8.06 + 9.15") << 82.79 + 8.06 + 9.15 << qint64(10000);
        QTest::newRow("12.5 + 87.5") << 12.5 + 87.5 << qint64(10000);
        // 0.1 + 0.2 is 0.30000000000000004 in doubles; it must still give 30 hundredths.
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << qint64(30);
        QTest::newRow("ruido por debajo") << 29.999999999999996 << qint64(3000);
        QTest::newRow("ruido por encima") << 30.000000000000004 << qint64(3000);
        // 33.33 × 3 is 99.99: three rounded thirds stay 9999 hundredths and are not topped up to a
        // whole.
        QTest::newRow("tres tercios") << 33.33 * 3 << qint64(9999);
        // 0.125 % is 12.5 hundredths; the expected 13 shows an exact half goes up.
        QTest::newRow("medio centésimo sube") << 0.125 << qint64(13);
        // 30 - 30.01 is about -0.01: the sign is kept, giving -1 rather than 0.
        QTest::newRow("negativo") << 30 - 30.01 << qint64(-1);
    }
    void centesimas()
    {
        QFETCH(double, porcentaje);
        QFETCH(qint64, centesimas);
        // Compared as integers, so a result one hundredth off fails the row.
        QCOMPARE(Calificaciones::centesimas(porcentaje), centesimas);
    }

    // The exams of a part of weight `valor` with the shares `usados`: whether
    // the budget is spent, and whether `pedido` passes what is free.
    void presupuesto_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QList<double>>("usados");
        QTest::addColumn<double>("pedido");
        QTest::addColumn<bool>("agotado");
        QTest::addColumn<bool>("supera");
        // 25 - 3 × 8.33 leaves 0.01: one hundredth left already counts as spent, and asking 0.1
        // passes it.
        QTest::newRow("25 con 3 × 8.33") << 25.0 << QList<double>{8.33, 8.33, 8.33} << 0.1 << true << true;
        // 0.02 left is not spent, and asking exactly that 0.02 does not pass it.
        QTest::newRow("30 con 29.98") << 30.0 << QList<double>{14.99, 14.99} << 0.02 << false << false;
        // 10.21 - 10.2 is 0.010000000000001563 in doubles: spent all the same.
        QTest::newRow("10.21 con 10.2") << 10.21 << QList<double>{10.2} << 0.1 << true << true;
        // Shares beyond the weight leave -0.01: spent, and any request passes.
        QTest::newRow("por encima del peso") << 30.0 << QList<double>{30.01} << 0.1 << true << true;
        QTest::newRow("todo libre") << 30.0 << QList<double>{} << 30.0 << false << false;
        // With nothing used, asking the whole 30 passes nothing, but 0.02 over it does.
        QTest::newRow("0.02 sobre lo libre") << 30.0 << QList<double>{} << 30.02 << false << true;
        // 10.01 against 10 free is not refused: one hundredth over is tolerated, while 0.02 over
        // is refused in the last row.
        QTest::newRow("0.01 sobre lo libre") << 30.0 << QList<double>{20} << 10.01 << false << false;
        // 10.29 + 0.01 is 10.299999999999999 in doubles: 10.3 passes by 0.01 only.
        QTest::newRow("10.3 sobre 10.29") << 10.29 << QList<double>{} << 10.3 << false << false;
        QTest::newRow("10.02 sobre 10") << 30.0 << QList<double>{20} << 10.02 << false << true;
    }
    void presupuesto()
    {
        QFETCH(double, valor);
        QFETCH(QList<double>, usados);
        QFETCH(double, pedido);
        QFETCH(bool, agotado);
        QFETCH(bool, supera);
        double usado = 0;
        for (double u : usados)
            usado += u;
        // The remainder is computed here in doubles from the summed shares, so the noise of those
        // sums reaches both functions.
        QCOMPARE(Calificaciones::presupuestoAgotado(valor - usado), agotado);
        QCOMPARE(Calificaciones::superaDisponible(pedido, valor - usado), supera);
    }

    // ------------------------------------------------------------ period grade

    // The same parts in the three forms: grade entry's (with its condition
    // against the group's minimum), the final averages' and the statistics'.
    void notaPeriodo_data()
    {
        QTest::addColumn<Partes>("partes");
        QTest::addColumn<double>("minima");
        QTest::addColumn<double>("redondeada");
        QTest::addColumn<QString>("condicion");
        QTest::addColumn<double>("exacta");
        QTest::addColumn<QVariant>("calificada"); // null: none
        // 25 points from the weight-30 part plus the full 70 make 95 in every form, and 95 against
        // a minimum of 70 is Aprobado.
        QTest::newRow("30 y 70") << Partes{{30, pctANota(25, 30)}, {70, pctANota(70, 70)}} << 70.0 << 95.0 << "Aprobado"
                                 << 95.0 << QVariant(95.0);
        // The ungraded part adds 0 instead of the graded 40 being rescaled to 100: 40 points,
        // under 70, Reprobado, and still a graded result of 40.
        QTest::newRow("sin calificar no reescala")
            << Partes{{40, 100.0}, {60, std::nullopt}} << 70.0 << 40.0 << "Reprobado" << 40.0 << QVariant(40.0);
        // With no grade anywhere the sums are 0, the condition is Pendiente and the graded form is
        // empty.
        QTest::newRow("nada") << Partes{{40, std::nullopt}, {60, std::nullopt}} << 70.0 << 0.0 << "Pendiente" << 0.0
                              << QVariant();
        // Grades of 0 also read 0 and Pendiente, but the graded form holds 0, which sets a graded
        // zero apart from no grade.
        QTest::newRow("ceros") << Partes{{40, 0.0}, {60, 0.0}} << 70.0 << 0.0 << "Pendiente" << 0.0 << QVariant(0.0);
        // A minimum of 0 makes even a 0 Aprobado instead of Pendiente.
        QTest::newRow("mínima cero") << Partes{{40, std::nullopt}} << 0.0 << 0.0 << "Aprobado" << 0.0 << QVariant();
        // No parts at all behave like no grades.
        QTest::newRow("sin partes") << Partes{} << 70.0 << 0.0 << "Pendiente" << 0.0 << QVariant();
        // 25 of 30 hold 25.000000000000004 points: a plain ceiling gives 26.
        QTest::newRow("25 de 30 sola") << Partes{{30, pctANota(25, 30)}} << 70.0 << 25.0 << "Reprobado" << 25.0
                                       << QVariant(25.0);
        // 70 against 69.99 passes: the minimum keeps its two decimals.
        QTest::newRow("70 con 69.99") << Partes{{70, 100.0}} << 69.99 << 70.0 << "Aprobado" << 70.0 << QVariant(70.0);
        // Half a point: the exact and graded forms keep 0.5, while the rounded form goes up to 1.
        QTest::newRow("medio punto sube") << Partes{{100, 0.5}} << 70.0 << 1.0 << "Reprobado" << 0.5 << QVariant(0.5);
        // A grade of a part no longer in the scheme weighs 0.
        QTest::newRow("parte sin peso") << Partes{{0, 90.0}} << 70.0 << 0.0 << "Pendiente" << 0.0 << QVariant(0.0);
    }
    void notaPeriodo()
    {
        QFETCH(Partes, partes);
        QFETCH(double, minima);
        QFETCH(double, redondeada);
        QFETCH(QString, condicion);
        QFETCH(double, exacta);
        QFETCH(QVariant, calificada);
        QCOMPARE(Calificaciones::notaPeriodoRedondeada(partes), redondeada);
        // The condition is fed the rounded grade, so it follows the rounded column: 0.5 becomes 1
        // before it meets 70.
        QCOMPARE(Calificaciones::condicionPeriodo(Calificaciones::notaPeriodoRedondeada(partes), minima), condicion);
        QCOMPARE(Calificaciones::notaPeriodoExacta(partes), exacta);
        const std::optional<double> c = Calificaciones::notaPeriodoCalificada(partes);
        // A null QVariant in the row means an empty optional; the value is compared only when both
        // sides hold one.
        QCOMPARE(c.has_value(), !calificada.isNull());
        if (c)
            QCOMPARE(*c, calificada.toDouble());
    }

    // ------------------------------------------------------------ a part from its instruments

    // Two enrolments (1 and 2) graded on a part's instruments; -1 in the
    // expectation: the part writes no grade.
    void notasDeInstrumentos_data()
    {
        using I = Calificaciones::Instrumento;
        // Each instrument is written {maximum, percentage, {enrolment, score}}, as the rows'
        // worked numbers bear out.
        QTest::addColumn<QList<I>>("instrumentos");
        QTest::addColumn<bool>("porPorcentaje");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QList<double>>("notas");
        // 40/50 of 20 % and 100/100 of 10 % hold 26 of 30 (86.67, up to 87);
        // the second enrolment lacks the first score: 5 of 30 (16.67, 17).
        QTest::newRow("por porcentaje") << QList<I>{{50, 20, {{1, 40}}}, {100, 10, {{1, 100}, {2, 50}}}} << true << 30.0
                                        << QList<double>{87, 17};
        // 70/100 of 100 % is 70.00000000000001: binary noise is not a point more.
        QTest::newRow("ruido no sube") << QList<I>{{100, 100, {{1, 70}}}} << true << 100.0 << QList<double>{70, 0};
        // 20 of a maximum 10 at 30 % is 60 points of a 30-weight part, 200 %, capped at 100.
        QTest::newRow("por porcentaje, topada") << QList<I>{{10, 30, {{1, 20}}}} << true << 30.0 << QList<double>{100, 0};
        // By points: the scores over the sum of the maxima, unrounded; a
        // maximum of 0 adds nothing, its score neither.
        QTest::newRow("por puntos") << QList<I>{{10, 0, {{1, 5}, {2, 10}}}, {30, 0, {{1, 30}}}, {0, 0, {{2, 9}}}}
                                    << false << 0.0 << QList<double>{87.5, 25};
        // 15 of 10 is 150 %, capped at 100 as by percentage.
        QTest::newRow("por puntos, topada") << QList<I>{{10, 0, {{1, 15}}}} << false << 0.0 << QList<double>{100, 0};
        // With every maximum 0 there is nothing to divide by: the part gets no grade, marked -1.
        QTest::newRow("sin máximo") << QList<I>{{0, 0, {{1, 5}}}} << false << 0.0 << QList<double>{-1, -1};
        // A score of an enrolment not asked for counts for nobody.
        QTest::newRow("otra matrícula") << QList<I>{{20, 0, {{3, 20}, {2, 5}}}} << false << 0.0 << QList<double>{0, 25};
    }
    void notasDeInstrumentos()
    {
        QFETCH(QList<Calificaciones::Instrumento>, instrumentos);
        QFETCH(bool, porPorcentaje);
        QFETCH(double, valor);
        QFETCH(QList<double>, notas);
        // Only enrolments 1 and 2 are asked for; the rows by points pass 0 as the weight and still
        // expect grades out of 100.
        const auto r = Calificaciones::notasDeInstrumentos(instrumentos, {1, 2}, porPorcentaje, valor);
        // A first expected value below zero marks a row where the part writes no grade at all.
        QCOMPARE(r.has_value(), notas.first() >= 0);
        if (!r)
            return;
        // Both enrolments get an entry even when one has no score.
        QCOMPARE(r->size(), 2);
        QCOMPARE(r->value(1), notas.at(0));
        QCOMPARE(r->value(2), notas.at(1));
    }

    // ------------------------------------------------------------ pass rules

    // The same grade against the final averages' minimum at its opening and
    // the statistics' fixed mark, both judged as shown (one decimal).
    void aprobacion_data()
    {
        QTest::addColumn<double>("nota");
        QTest::addColumn<bool>("promedio");
        QTest::addColumn<bool>("estadistica");
        QTest::newRow("90.0") << 90.0 << true << true;
        QTest::newRow("80") << 80.0 << true << true;
        QTest::newRow("casi ochenta") << 79.96 << true << true;
        QTest::newRow("78.25 sube") << 78.25 << true << true;
        QTest::newRow("78") << 78.0 << true << true;
        QTest::newRow("70.0") << 70.0 << true << true;
        // 69.96 shows as 70.0 and passes the averages' rule while 69.9 fails, so that cut lies
        // between the two readings.
        QTest::newRow("69.96 se lee 70.0") << 69.96 << true << true;
        QTest::newRow("69.9") << 69.9 << false << true;
        QTest::newRow("65") << 65.0 << false << true;
        // The statistics' mark works the same way: 64.96 shows as 65.0 and passes, 64.9 fails.
        QTest::newRow("64.96 se lee 65.0") << 64.96 << false << true;
        QTest::newRow("64.9") << 64.9 << false << false;
        QTest::newRow("60.0") << 60.0 << false << false;
        QTest::newRow("59.9") << 59.9 << false << false;
        // Binary noise above 25 does not lift a failing grade.
        QTest::newRow("ruido binario") << 25.000000000000004 << false << false;
    }
    void aprobacion()
    {
        QFETCH(double, nota);
        QFETCH(bool, promedio);
        QFETCH(bool, estadistica);
        // apruebaPromedio takes its minimum as an argument, here the kMinimaPromedios that
        // calcularPromedios also gets, while apruebaEstadistica takes only the grade.
        QCOMPARE(Calificaciones::apruebaPromedio(nota, Calificaciones::kMinimaPromedios), promedio);
        QCOMPARE(Calificaciones::apruebaEstadistica(nota), estadistica);
    }

    void leerMinima_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QVariant>("minima"); // null: refused
        // Accepted text becomes the number it writes, decimals kept.
        QTest::newRow("72.5") << "72.5" << QVariant(72.5);
        QTest::newRow("69.99") << "69.99" << QVariant(69.99);
        // Blanks around the number are trimmed before it is read.
        QTest::newRow("con blancos") << " 65 " << QVariant(65.0);
        // The range is 0 to 100 inclusive; just outside either end, 100.5 or -1, is refused.
        QTest::newRow("100") << "100" << QVariant(100.0);
        QTest::newRow("0") << "0" << QVariant(0.0);
        QTest::newRow("100.5") << "100.5" << QVariant();
        QTest::newRow("-1") << "-1" << QVariant();
        QTest::newRow("vacío") << "" << QVariant();
        QTest::newRow("letras") << "abc" << QVariant();
        // Not-a-number and infinity texts are refused too, so no non-finite minimum gets through.
        QTest::newRow("NaN") << "NaN" << QVariant();
        QTest::newRow("inf") << "inf" << QVariant();
    }
    void leerMinima()
    {
        QFETCH(QString, texto);
        QFETCH(QVariant, minima);
        const std::optional<double> v = Calificaciones::leerMinima(texto);
        // A refused text must yield an empty optional, an accepted one the exact number.
        QCOMPARE(v.has_value(), !minima.isNull());
        if (v)
            QCOMPARE(*v, minima.toDouble());
    }

    // ------------------------------------------------------------ annual results

    // One student of a group whose parts weigh 100 in all, read as the final
    // averages read it.
    // ------------------------------------------------------------ an instrument's score

    void porcentajeDePuntos_data()
    {
        QTest::addColumn<double>("puntos");
        QTest::addColumn<double>("maximo");
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("porcentaje");
        QTest::addColumn<double>("aUnDecimal"); // as the score table shows it
        // Points over maximum times weight: 8 / 10 × 100 = 80.
        QTest::newRow("nota sobre 100") << 8.0 << 10.0 << 100.0 << 80.0 << 80.0;
        // 11 / 20 × 100 carries noise in doubles; it stays within 1e-9 of 55 and shows as 55.0.
        QTest::newRow("ruido binario") << 11.0 << 20.0 << 100.0 << 55.000000000000007 << 55.0;
        // 7.75 / 10 × 10 = 7.75, a tie at one decimal, shows as 7.8; 7.74 shows as 7.7.
        QTest::newRow("empate sube") << 7.75 << 10.0 << 10.0 << 7.75 << 7.8;
        QTest::newRow("bajo el empate") << 7.74 << 10.0 << 10.0 << 7.74 << 7.7;
        // 45 of 50 on an exam weighing 30 is 27.
        QTest::newRow("peso del examen") << 45.0 << 50.0 << 30.0 << 27.0 << 27.0;
        // Scores above the maximum are not capped here: 12 of 10 gives 120.
        QTest::newRow("sobre el máximo") << 12.0 << 10.0 << 100.0 << 120.0 << 120.0;
        QTest::newRow("sin puntos") << 0.0 << 10.0 << 30.0 << 0.0 << 0.0;
        // A maximum of 0 or below yields 0 instead of a division.
        QTest::newRow("máximo cero") << 5.0 << 0.0 << 100.0 << 0.0 << 0.0;
        QTest::newRow("máximo negativo") << 5.0 << -10.0 << 100.0 << 0.0 << 0.0;
    }
    void porcentajeDePuntos()
    {
        QFETCH(double, puntos);
        QFETCH(double, maximo);
        QFETCH(double, valor);
        QFETCH(double, porcentaje);
        QFETCH(double, aUnDecimal);
        const double r = Calificaciones::porcentajeDePuntos(puntos, maximo, valor);
        // Compared within 1e-9, with r printed to 17 digits on failure so any noise shows.
        QVERIFY2(std::fabs(r - porcentaje) < 1e-9, qPrintable(QString::number(r, 'g', 17)));
        // Numeros::redondear(r, 1) must land exactly on the one-decimal value the table shows.
        QCOMPARE(Numeros::redondear(r, 1), aUnDecimal);
    }

    void promedios_data()
    {
        QTest::addColumn<int>("periodos");
        QTest::addColumn<QVariantList>("notas"); // one grade per period, in order (null: none)
        QTest::addColumn<QString>("caso");
        QTest::addColumn<double>("promedio");
        QTest::addColumn<bool>("aprobado");
        // One 90 over three periods averages to 30: periods without a grade count as 0.
        QTest::newRow("90 en uno de tres períodos") << 3 << QVariantList{90, {}, {}} << "" << 30.0 << false;
        // With every period inactive there is no period in the result and the annual average is 0.
        QTest::newRow("sin período activo") << 3 << QVariantList{90, 90, 90} << "periodos apagados" << 0.0 << false;
        // Without a rubric the annual average is 0.
        QTest::newRow("sin rúbrica") << 1 << QVariantList{90} << "sin rubrica" << 0.0 << false;
        // Two parts of 50: the active one's 90 gives 45, and the inactive one's 100 adds nothing
        // where it would make 95.
        QTest::newRow("rubro inactivo no suma") << 1 << QVariantList{90} << "rubro inactivo" << 45.0 << false;
        // A single period's 78.25 is the annual average and passes.
        QTest::newRow("un período") << 1 << QVariantList{78.25} << "" << 78.25 << true;
    }
    void promedios()
    {
        QFETCH(int, periodos);
        QFETCH(QVariantList, notas);
        QFETCH(QString, caso);
        QFETCH(double, promedio);
        QFETCH(bool, aprobado);
        // Called for every row, before the group is created.
        nuevaBase();
        // Only the inactive-part row gets two parts, so the part switched off has a weight to
        // lose.
        const QList<Parte> partes = caso == "rubro inactivo" ? QList<Parte>{{"Examenes", 50}, {"Tareas", 50}}
                                                             : QList<Parte>{{"Examenes", 100}};
        GrupoPromedios g = crearGrupoPromedios(periodos, partes);
        // Given name, first and second surname; the result reads them surname first.
        const qint64 m = matricular(g, "Ana", "Mora", "Solís");
        // Grade i of the row goes to period i of the group, on its first part; null entries stay
        // ungraded.
        for (int i = 0; i < notas.size(); ++i)
            if (!notas.at(i).isNull())
                calificar(m, g.periodos.at(i), g.rubros.first(), notas.at(i));
        // The Tareas grade is written while its part is active and the part is switched off
        // afterwards, so a stored score sits on an inactive part.
        if (caso == "rubro inactivo") {
            calificar(m, g.periodos.first(), g.rubros.at(1), 100);
            ejecutar("UPDATE rubro SET activo = 0 WHERE id = ?", {g.rubros.at(1)});
        }
        // Switches off every period in the database, not only this group's.
        if (caso == "periodos apagados")
            ejecutar("UPDATE periodo SET activo = 0");
        // The group's rubric is emptied, so the load is asked with none.
        if (caso == "sin rubrica")
            g.rubrica.reset();

        // The load runs as a BaseDatos::trabajo on a Conexion and esperar hands back its result; g
        // is captured by value.
        const CargaPromedios carga = esperar(BaseDatos::trabajo(
            [g](Conexion &c) { return Api::obtenerPromediosGrupo(c, g.grupo, g.rubrica, g.lectivo); }));
        // The same minimum that apruebaPromedio gets above, so aprobado follows that rule.
        const Resultados r = Calificaciones::calcularPromedios(carga, Calificaciones::kMinimaPromedios);
        // One enrolment, so exactly one annual result.
        QCOMPARE(r.size(), 1);
        const ResultadoAnual a = *r.constBegin();
        QCOMPARE(a.nombreCompleto, QString("Mora Solís Ana"));
        QCOMPARE(a.promedioAnual, promedio);
        QCOMPARE(a.aprobado, aprobado);
        // One detail per period, none when every period is off.
        QCOMPARE(a.dirovPorPeriodo.size(), caso == "periodos apagados" ? 0 : periodos);
        if (caso == "rubro inactivo") {
            // The inactive part still shows in the first period's detail, with value 0 and a name
            // built from its id.
            const DetalleRubro d = a.dirovPorPeriodo.first().rubros.value(g.rubros.at(1));
            QCOMPARE(d.valor, 0.0);
            QCOMPARE(d.nombre, "Rubro " + QString::number(g.rubros.at(1)));
        }
    }

    // ------------------------------------------------------------ names

    // One blank between the parts that exist, surname first (the lists,
    // daily work, the averages) or name first (the students' full name, the
    // teacher).
    void nombres_data()
    {
        QTest::addColumn<QVariant>("apellido2");
        QTest::addColumn<QVariant>("nombre");
        QTest::addColumn<QString>("apellidosPrimero");
        QTest::addColumn<QString>("nombrePrimero");
        QTest::newRow("completo") << QVariant("Mora") << QVariant("Celia") << "Arias Mora Celia"
                                  << "Celia Arias Mora";
        // A missing second surname leaves no double blank.
        QTest::newRow("sin segundo apellido") << QVariant() << QVariant("Celia") << "Arias Celia"
                                              << "Celia Arias";
        QTest::newRow("segundo apellido vacío") << QVariant("") << QVariant("Celia") << "Arias Celia"
                                                << "Celia Arias";
        // A second surname of blanks only counts as missing.
        QTest::newRow("segundo apellido en blanco") << QVariant("  ") << QVariant("Celia") << "Arias Celia"
                                                    << "Celia Arias";
        // Blanks at the ends of each part are trimmed.
        QTest::newRow("blancos en los extremos") << QVariant(" Mora ") << QVariant(" Celia") << "Arias Mora Celia"
                                                 << "Celia Arias Mora";
        // Without a given name both orders give the surnames alone.
        QTest::newRow("sin nombre") << QVariant("Mora") << QVariant() << "Arias Mora"
                                    << "Arias Mora";
    }
    void nombres()
    {
        QFETCH(QVariant, apellido2);
        QFETCH(QVariant, nombre);
        QFETCH(QString, apellidosPrimero);
        QFETCH(QString, nombrePrimero);
        // apellido1 is fixed to Arias in every row, so only the second surname and the given name
        // vary.
        const QVariantMap persona{{"nombre", nombre}, {"apellido1", "Arias"}, {"apellido2", apellido2}};
        QCOMPARE(Nombres::apellidosYNombre(persona), apellidosPrimero);
        QCOMPARE(Nombres::nombreYApellidos(persona), nombrePrimero);
    }
};

PRUEBA_GUILESS_MAIN(TestCalificaciones)
#include "test_calificaciones.moc"
