// Grade entry: the points texts, both views typed through the real fields,
// the save read back with the sqlite3 shell, the period switch, the minimum
// and the final averages.

#include "comun/acceso_prueba.h"
#include "comun/entorno.h"
#include "comun/gui.h"
#include "comun/guardado_retenido.h"
#include "pantallas/ingreso_dirov.h"
#include "pantallas/ingreso_dirov_modelo.h"
#include "pantallas/promedio_final.h"
#include "servicios/calificaciones.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogos.h"
#include "widgets/mensajes.h"
#include "widgets/navegacion.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// A teacher with two school years: 2026 (I and II Periodo) and 2025 (one
// period); a group of 2026 with Ana Rojas and Luis Soto under a scheme of
// Examenes 30 (derived), Participación 15 and Concepto 55; the active
// period is 2026's first.
struct Base {
    // Ids of the rows crear inserts; the part fields and `rubrica` stay 0 when crear is called
    // without a scheme.
    qint64 docente = 0, lectivo = 0, p1 = 0, p2 = 0, lectivoViejo = 0, pViejo = 0, grupo = 0, rubrica = 0;
    qint64 examenes = 0, participacion = 0, concepto = 0, ana = 0, luis = 0, mAna = 0, mLuis = 0;
};

// Builds the data described above in one database. With conRubrica false, no scheme or parts are
// inserted and the group gets no scheme.
Base crear(bool conRubrica = true)
{
    Base b;
    b.docente = insertar("docente", {{"cedula", "1"}, {"nombre", "Ana"}, {"apellido1", "Mora"}, {"password", "x"}});
    b.lectivo = insertar(
        "periodo_lectivo",
        {{"nombre", "Curso 2026"}, {"anno", 2026}, {"fecha_inicio", "2026-02-01"}, {"fecha_fin", "2026-12-15"}});
    b.p1 = insertar("periodo", {{"periodo_lectivo_id", b.lectivo},
                                {"nombre", "I Periodo"},
                                {"numero", 1},
                                {"fecha_inicio", "2026-02-01"},
                                {"fecha_fin", "2026-06-30"}});
    b.p2 = insertar("periodo", {{"periodo_lectivo_id", b.lectivo},
                                {"nombre", "II Periodo"},
                                {"numero", 2},
                                {"fecha_inicio", "2026-07-01"},
                                {"fecha_fin", "2026-12-15"}});
    b.lectivoViejo = insertar(
        "periodo_lectivo",
        {{"nombre", "Curso 2025"}, {"anno", 2025}, {"fecha_inicio", "2025-02-01"}, {"fecha_fin", "2025-12-15"}});
    b.pViejo = insertar("periodo", {{"periodo_lectivo_id", b.lectivoViejo},
                                    {"nombre", "Único 2025"},
                                    {"numero", 1},
                                    {"fecha_inicio", "2025-02-03"},
                                    {"fecha_fin", "2025-12-15"}});
    // Left as an empty QVariant when there is no scheme, and passed as such for the group's
    // rubrica_id.
    QVariant rubrica;
    if (conRubrica) {
        b.rubrica = insertar("rubrica", {{"nombre", "General"}});
        rubrica = b.rubrica;
        // The three weights 30, 15 and 55 add up to 100.
        b.examenes = insertar("rubro", {{"rubrica_id", b.rubrica}, {"valor", 30}, {"observaciones", "Examenes"}});
        b.participacion = insertar("rubro",
                                   {{"rubrica_id", b.rubrica}, {"valor", 15}, {"observaciones", "Participación"}});
        b.concepto = insertar("rubro", {{"rubrica_id", b.rubrica}, {"valor", 55}, {"observaciones", "Concepto"}});
    }
    b.grupo = insertar("grupo", {{"periodo_lectivo_id", b.lectivo},
                                 {"docente_id", b.docente},
                                 {"centro_educativo_id", 1},
                                 {"materia_id", 1},
                                 {"seccion_id", 1},
                                 {"rubrica_id", rubrica}});
    b.ana = insertar("estudiante", {{"nombre", "Ana"}, {"apellido1", "Rojas"}});
    b.luis = insertar("estudiante", {{"nombre", "Luis"}, {"apellido1", "Soto"}});
    b.mAna = insertar("grupo_estudiante", {{"grupo_id", b.grupo}, {"estudiante_id", b.ana}});
    b.mLuis = insertar("grupo_estudiante", {{"grupo_id", b.grupo}, {"estudiante_id", b.luis}});
    // Records the teacher's active period as 2026's first, which the period dialog marks as
    // current.
    insertar("periodo_activo_docente",
             {{"docente_id", b.docente}, {"periodo_lectivo_id", b.lectivo}, {"periodo_id", b.p1}});
    return b;
}

PantallaIngresoDirov *abrir(Ventana &v, const Base &b, bool conPeriodo = true)
{
    Fila activo;
    // Without `conPeriodo` the active-period row passed to the screen is empty.
    // sinRubricaNiPeriodo and sinPeriodoActivoNoGuarda use this to open the screen with no period.
    if (conPeriodo)
        activo = {{"periodo_id", b.p1}, {"periodo_nombre", "I Periodo"}, {"periodo_lectivo_id", b.lectivo}};
    // The scheme is passed only when one exists; a zero id becomes std::nullopt.
    auto *p = new PantallaIngresoDirov(b.grupo, "Ciencias - 7-1", "Curso 2026",
                                       b.rubrica ? std::optional<qint64>(b.rubrica) : std::nullopt, activo, b.docente,
                                       b.lectivo, 70);
    v.abrir(p);
    // The returned screen has finished its first load, so cells and combos can be read right away.
    esperarQue([p] { return !p->cargando(); });
    return p;
}

// The table of the view shown: by component or by student.
QTableView *tabla(QWidget *p)
{
    // The two views are told apart by their tables' object names; the first visible one is
    // returned, and null when neither is visible.
    for (const char *n : {"tablaRubrica", "desplazamientoEstudiantes"})
        if (auto *t = p->findChild<QTableView *>(n); t && t->isVisible())
            return t;
    return nullptr;
}

// The cell of a student's points (`puntos`) or remark in a part, in the view shown.
QModelIndex celda(QWidget *p, bool puntos, qint64 estudiante, qint64 rubro)
{
    QTableView *t = tabla(p);
    if (!t)
        return {};
    const QString k = QStringLiteral("%1_%2").arg(estudiante).arg(rubro);
    const QAbstractItemModel *m = t->model();
    for (int f = 0; f < m->rowCount(); ++f) {
        int vistas = 0;
        for (int c = 0; c < m->columnCount(); ++c)
            if (!t->isColumnHidden(c) && m->index(f, c).data(ModeloIngreso::kRolClave).toString() == k
                && vistas++ == (puntos ? 0 : 1))
                return m->index(f, c);
    }
    return {};
}

// The field of that cell as the teacher reaches it: the table focused on
// it, its editor open; null for a cell that cannot be typed in.
QLineEdit *campoDe(QWidget *p, bool puntos, qint64 estudiante, qint64 rubro)
{
    const QModelIndex i = celda(p, puntos, estudiante, rubro);
    // A read-only cell such as a derived part's points gives null, which caminoPrincipal checks.
    if (!(i.flags() & Qt::ItemIsEditable))
        return nullptr;
    QTableView *t = tabla(p);
    // The table is focused and the cell made current, as a user's move to it would be, and the
    // line edit placed on the cell is returned; qobject_cast gives null if that widget is not a
    // QLineEdit.
    t->setFocus();
    t->setCurrentIndex(i);
    return qobject_cast<QLineEdit *>(t->indexWidget(i));
}
QLineEdit *puntos(QWidget *p, qint64 estudiante, qint64 rubro) { return campoDe(p, true, estudiante, rubro); }
QLineEdit *observacion(QWidget *p, qint64 estudiante, qint64 rubro) { return campoDe(p, false, estudiante, rubro); }
// What a cell shows.
QString texto(QWidget *p, bool puntos, qint64 estudiante, qint64 rubro)
{
    // An invalid index gives an invalid QVariant and so an empty string, which is how a missing or
    // empty grade reads.
    return celda(p, puntos, estudiante, rubro).data().toString();
}

// The period grade (`cabeza` "Nota\nFinal") or the condition ("Condición")
// of the n-th student in the by-student view.
QString finalDe(QWidget *p, int fila, const QString &cabeza)
{
    QTableView *t = tabla(p);
    const QAbstractItemModel *m = t->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == cabeza)
            return m->index(fila, c).data().toString();
    return {};
}

void elegirRubro(QWidget *p, qint64 rubro)
{
    auto *combo = p->findChild<QComboBox *>("comboRubro");
    QVERIFY(combo);
    const int i = combo->findData(rubro);
    QVERIFY(i >= 0);
    // setCurrentIndex alone does not emit QComboBox::activated, which Qt emits only on a user's
    // choice, so the signal is sent by hand for the screen to react as it would to a click.
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

void vista(QWidget *p, const char *nombre) { QTest::mouseClick(p->findChild<QPushButton *>(nombre), Qt::LeftButton); }

QStringList filaDe(qint64 matricula, qint64 rubro, qint64 periodo)
{
    // Each stored row comes back as "nota|observacion", with NULL spelled out for a missing
    // remark; SkipEmptyParts turns no rows into an empty list.
    return shell(QStringLiteral("SELECT nota || '|' || IFNULL(observacion, 'NULL') FROM evaluacion WHERE"
                                " grupo_estudiante_id = %1 AND rubro_id = %2 AND periodo_id = %3")
                     .arg(matricula)
                     .arg(rubro)
                     .arg(periodo))
        .split('\n', Qt::SkipEmptyParts);
}

void guardar(QWidget *p)
{
    // The bar is hidden first, so the wait below sees the message of this save and not one left
    // from before.
    BarraMensajes::ocultar();
    QTest::mouseClick(p->findChild<QPushButton *>("botonGuardar"), Qt::LeftButton);
    ESPERAR_VERIFY(!mensaje().isEmpty());
}

} // namespace

class TestIngresoDirov : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        usarDirectorioTemporal();
        configurarInterfaz();
    }
    void init() { nuevaBase(); }
    void cleanup()
    {
        cerrarDialogos();
        BarraMensajes::ocultar();
        // Also clears, through borrarPendientes, whatever the previous test left pending.
        borrarPendientes();
    }

    // Type in both views, save, read the rows back, reload.
    void caminoPrincipal()
    {
        const Base b = crear();
        // The stored exam grade is a percentage: 80 % of the weight 30 is shown as 24 points.
        insertar("evaluacion",
                 {{"grupo_estudiante_id", b.mAna}, {"rubro_id", b.examenes}, {"periodo_id", b.p1}, {"nota", 80.0}});
        Ventana v;
        auto *p = abrir(v, b);
        QCOMPARE(p->periodoCargadoId(), b.p1);
        QVERIFY(muestra(p, "Examenes (30%)")
                || p->findChild<QComboBox *>("comboRubro")->currentText() == "Examenes (30%)");
        // The derived part: read-only with its grade, its remark still typed.
        const QModelIndex examen = celda(p, true, b.ana, b.examenes);
        // Examenes is the derived part, so its points cell cannot be edited while its remark can
        // still be typed in.
        QVERIFY(examen.isValid() && !(examen.flags() & Qt::ItemIsEditable));
        QVERIFY(!puntos(p, b.ana, b.examenes));
        QCOMPARE(examen.data().toString(), QString("24"));
        escribir(observacion(p, b.ana, b.examenes), "Bien");

        elegirRubro(p, b.participacion);
        QLineEdit *part = puntos(p, b.ana, b.participacion);
        QVERIFY(part && part->isEnabled());
        escribir(part, "7");
        escribir(observacion(p, b.ana, b.participacion), "Participa");
        // Beyond the weight: refused at the keystroke, the field keeps "7".
        part = puntos(p, b.ana, b.participacion);
        QCOMPARE(part->text(), QString("7"));
        part->end(false);
        // 79 would go beyond the part's weight of 15, so the key is refused.
        QTest::keyClicks(part, "9");
        QCOMPARE(part->text(), QString("7"));
        // The letter is refused and the dot accepted, giving "7."; the backspace removes the dot
        // again.
        QTest::keyClicks(part, "a.");
        QCOMPARE(part->text(), QString("7."));
        QTest::keyClick(part, Qt::Key_Backspace);

        vista(p, "vistaEstudiante");
        QCOMPARE(p->modoVista(), QString("estudiante"));
        QCOMPARE(texto(p, true, b.ana, b.participacion), QString("7"));
        // Luis has no grades yet.
        QCOMPARE(finalDe(p, 1, "Condición"), QString("Pendiente"));
        QLineEdit *concepto = puntos(p, b.luis, b.concepto);
        escribir(concepto, "54.5");
        // 54.5 points are shown rounded as 55, which is still under the minimum of 70.
        QCOMPARE(finalDe(p, 1, "Nota\nFinal"), QString("55"));
        QCOMPARE(finalDe(p, 1, "Condición"), QString("Reprobado"));
        // Ana's total is the exam's 24 plus participation's 7.
        QCOMPARE(AccesoPrueba::calcularNotaFinal(*p, b.ana), 31.0);

        guardar(p);
        // Three grades: Ana's exam, whose 80 is stored again with its remark, Ana's participation
        // and Luis's concept.
        QCOMPARE(mensaje(), QString("✅ 3 notas guardadas para el periodo actual"));
        const QStringList filaExamen = filaDe(b.mAna, b.examenes, b.p1);
        QCOMPARE(filaExamen.size(), 1);
        QCOMPARE(filaExamen.value(0).section('|', 0, 0).toDouble(), 80.0);
        QCOMPARE(filaExamen.value(0).section('|', 1), QString("Bien"));
        QCOMPARE(filaDe(b.mAna, b.participacion, b.p1).value(0).section('|', 1), QString("Participa"));
        // Points are stored as a percentage of the part's weight: 7 of 15 becomes about 46.67 and
        // 54.5 of 55 about 99.09.
        QCOMPARE(filaDe(b.mAna, b.participacion, b.p1).value(0).section('|', 0, 0).toDouble(), 7.0 / 15 * 100);
        QCOMPARE(filaDe(b.mLuis, b.concepto, b.p1).value(0).section('|', 0, 0).toDouble(), 54.5 / 55 * 100);
        QCOMPARE(shell("SELECT COUNT(*) FROM evaluacion").trimmed(), QString("3"));

        // Saving again writes the same grades and says so.
        guardar(p);
        QCOMPARE(mensaje(), QString("✅ 3 notas guardadas para el periodo actual"));
        // The second save updates the same rows; it adds none.
        QCOMPARE(shell("SELECT COUNT(*) FROM evaluacion").trimmed(), QString("3"));

        // A new opening shows what was stored.
        p->cerrar();
        auto *q = abrir(v, b);
        elegirRubro(q, b.participacion);
        QCOMPARE(texto(q, true, b.ana, b.participacion), QString("7"));
        QCOMPARE(texto(q, false, b.ana, b.participacion), QString("Participa"));
        QCOMPARE(puntos(q, b.ana, b.participacion)->text(), QString("7"));
        vista(q, "vistaEstudiante");
        // The stored percentage read back is shown in the by-student view with two decimals.
        QCOMPARE(texto(q, true, b.luis, b.concepto), QString("54.50"));
    }

    // Clearing a stored grade and saving deletes it; it does not come back.
    void limpiarYGuardar()
    {
        const Base b = crear();
        insertar("evaluacion", {{"grupo_estudiante_id", b.mAna},
                                {"rubro_id", b.participacion},
                                {"periodo_id", b.p1},
                                {"nota", 100.0},
                                {"observacion", "x"}});
        // A grade of the same part in period 2 checks that the clear only touches the period
        // shown.
        insertar("evaluacion",
                 {{"grupo_estudiante_id", b.mAna}, {"rubro_id", b.participacion}, {"periodo_id", b.p2}, {"nota", 50.0}});
        Ventana v;
        auto *p = abrir(v, b);
        elegirRubro(p, b.participacion);
        // 100 % of the weight 15 is shown as 15 points.
        QCOMPARE(texto(p, true, b.ana, b.participacion), QString("15"));
        escribir(puntos(p, b.ana, b.participacion), "");
        guardar(p);
        // The cleared grade is not counted, and its period-1 row is deleted while period 2's row
        // stays.
        QCOMPARE(mensaje(), QString("✅ 0 notas guardadas para el periodo actual"));
        QVERIFY(filaDe(b.mAna, b.participacion, b.p1).isEmpty());
        QCOMPARE(filaDe(b.mAna, b.participacion, b.p2).size(), 1);
        p->cerrar();
        auto *q = abrir(v, b);
        elegirRubro(q, b.participacion);
        QCOMPARE(texto(q, true, b.ana, b.participacion), QString());
    }

    // A period of another school year: the dialog changes the active
    // period, the screen loads it and saves there.
    void cambioDePeriodo()
    {
        const Base b = crear();
        // Luis's stored 20 % in the 2025 period shows as 11 points out of 55 once that period is
        // loaded.
        insertar("evaluacion",
                 {{"grupo_estudiante_id", b.mLuis}, {"rubro_id", b.concepto}, {"periodo_id", b.pViejo}, {"nota", 20.0}});
        Ventana v;
        auto *p = abrir(v, b);
        elegirRubro(p, b.concepto);
        // This grade is typed in period 1 and never saved.
        escribir(puntos(p, b.ana, b.concepto), "40");

        QTest::mouseClick(p->findChild<QFrame *>("cajaPeriodo"), Qt::LeftButton);
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        QCOMPARE(d->etiquetaTitulo()->text(), QString("Seleccionar Período"));
        // Three rows, one for each period of both school years; the dialog fills them in while it
        // loads, hence the wait.
        ESPERAR_COMPARE(d->findChildren<QWidget *>("filaPeriodo").size(), 3);
        QWidget *viejo = nullptr, *actual = nullptr;
        for (QWidget *f : d->findChildren<QWidget *>("filaPeriodo")) {
            if (f->property("periodoId").toLongLong() == b.pViejo)
                viejo = f;
            if (f->property("actual").toBool())
                actual = f;
        }
        QVERIFY(viejo && actual);
        QCOMPARE(actual->property("periodoId").toLongLong(), b.p1);
        // The dates 2025-02-03 and 2025-12-15 are shown as one short range with the year given
        // once.
        QCOMPARE(viejo->findChild<QLabel *>("fechasPeriodo")->text(), QString("3 feb - 15 dic 2025"));
        // The other year starts folded; unfolding shows its period.
        QVERIFY(!viejo->isVisible());
        QTest::mouseClick(d->findChild<QAbstractButton *>("desplegarLectivo"), Qt::LeftButton);
        ESPERAR_VERIFY(viejo->isVisible());
        QTest::mouseClick(viejo, Qt::LeftButton);
        ESPERAR_COMPARE(mensaje(), QString("Cambiado a: <span style=\"font-weight:600\">Único 2025</span>"));
        QCOMPARE(p->periodoCargadoId(), b.pViejo);
        QCOMPARE(p->periodoNombre(), QString("Único 2025"));
        // The switch is stored as the teacher's active period, not only shown.
        QCOMPARE(shell("SELECT periodo_id FROM periodo_activo_docente").trimmed(), QString::number(b.pViejo));
        // After the switch the part choice goes back to the first part, Examenes.
        QCOMPARE(p->findChild<QComboBox *>("comboRubro")->currentData().toLongLong(), b.examenes);
        elegirRubro(p, b.concepto);
        QCOMPARE(texto(p, true, b.luis, b.concepto), QString("11"));
        // Ana's 40 typed in the other period is not carried over.
        QCOMPARE(texto(p, true, b.ana, b.concepto), QString());

        escribir(puntos(p, b.ana, b.concepto), "33");
        guardar(p);
        // Two grades: Ana's new 33 and Luis's 11, loaded from the database; Ana's 40 typed in
        // period 1 was never stored.
        QCOMPARE(mensaje(), QString("✅ 2 notas guardadas para el periodo actual"));
        QCOMPARE(filaDe(b.mAna, b.concepto, b.pViejo).size(), 1);
        QVERIFY(filaDe(b.mAna, b.concepto, b.p1).isEmpty());

        // The current period only says so.
        QTest::mouseClick(p->findChild<QFrame *>("cajaPeriodo"), Qt::LeftButton);
        d = esperarDialogo();
        QVERIFY(d);
        // Each year's card loads its periods on its own: wait for the row of
        // this dialog that is marked current (the first dialog's rows are gone).
        const auto filaActual = [d]() -> QWidget * {
            for (QWidget *f : d->findChildren<QWidget *>("filaPeriodo"))
                if (f->property("actual").toBool())
                    return f;
            return nullptr;
        };
        ESPERAR_VERIFY(filaActual());
        actual = filaActual();
        QCOMPARE(actual->property("periodoId").toLongLong(), b.pViejo);
        QTest::mouseClick(actual, Qt::LeftButton);
        ESPERAR_COMPARE(mensaje(), QString("Ya estás en Único 2025"));
    }

    // A reload that fails after the switch says so, and nothing can be
    // saved into the new period until a load succeeds.
    void cambioQueFalla()
    {
        const Base b = crear();
        Ventana v;
        auto *p = abrir(v, b);
        elegirRubro(p, b.concepto);
        escribir(puntos(p, b.ana, b.concepto), "40");
        // Renaming the table makes the next load of grades fail without touching the rows.
        ejecutar("ALTER TABLE evaluacion RENAME TO evaluacion_aparte");
        QTest::mouseClick(p->findChild<QFrame *>("cajaPeriodo"), Qt::LeftButton);
        Dialogo *d = esperarDialogo();
        ESPERAR_COMPARE(d->findChildren<QWidget *>("filaPeriodo").size(), 3);
        for (QWidget *f : d->findChildren<QWidget *>("filaPeriodo"))
            if (f->property("periodoId").toLongLong() == b.p2)
                QTest::mouseClick(f, Qt::LeftButton);
        ESPERAR_VERIFY(muestraParte(p, "Error cargando datos: no such table: evaluacion"));
        // Save stays disabled after the failed load, so the unsaved 40 cannot end up in period 2.
        QVERIFY(!p->findChild<QPushButton *>("botonGuardar")->isEnabled());
        ejecutar("ALTER TABLE evaluacion_aparte RENAME TO evaluacion");
        // Nothing was written while the table was away.
        QCOMPARE(shell("SELECT COUNT(*) FROM evaluacion").trimmed(), QString("0"));
    }

    void notaMinima_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("acepta");
        QTest::addColumn<QString>("mostrada");
        QTest::newRow("72.5") << "72.5" << true << "72.5";
        // The range 0–100 is inclusive; 69.99 is stored exactly but shown rounded to one decimal
        // as 70.0. NaN and inf are refused like any text outside the range.
        QTest::newRow("69.99") << "69.99" << true << "70.0";
        QTest::newRow("100") << "100" << true << "100";
        QTest::newRow("0") << "0" << true << "0";
        QTest::newRow("100.5") << "100.5" << false << "";
        QTest::newRow("-1") << "-1" << false << "";
        QTest::newRow("vacío") << "" << false << "";
        QTest::newRow("letras") << "abc" << false << "";
        QTest::newRow("NaN") << "NaN" << false << "";
        QTest::newRow("inf") << "inf" << false << "";
    }
    void notaMinima()
    {
        QFETCH(QString, texto);
        QFETCH(bool, acepta);
        QFETCH(QString, mostrada);
        const Base b = crear();
        ejecutar("UPDATE grupo SET nota_minima = 70 WHERE id = ?", {b.grupo});
        insertar("evaluacion",
                 {{"grupo_estudiante_id", b.mAna}, {"rubro_id", b.concepto}, {"periodo_id", b.p1}, {"nota", 100.0}});
        insertar("evaluacion",
                 {{"grupo_estudiante_id", b.mAna}, {"rubro_id", b.participacion}, {"periodo_id", b.p1}, {"nota", 100.0}});
        Ventana v;
        auto *p = abrir(v, b);
        vista(p, "vistaEstudiante");
        // Ana has 100 % of Concepto (55) and of Participación (15) and no exam grade, so 55 + 15 =
        // 70, and a total equal to the minimum passes.
        QCOMPARE(finalDe(p, 0, "Condición"), QString("Aprobado")); // 70 of 70
        auto *boton = p->findChild<QPushButton *>("botonNotaMinima");
        QCOMPARE(boton->text(), QString("Nota mínima aprobatoria:  70%"));
        QCOMPARE(boton->toolTip(), QString("Nota mínima: 70%"));

        QTest::mouseClick(boton, Qt::LeftButton);
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        auto *campo = d->findChild<CampoTexto *>("campoNotaMinima");
        QCOMPARE(campo->texto(), QString("70"));
        escribir(campo->edicion(), texto);
        QTest::mouseClick(Prueba::boton(d, "Guardar"), Qt::LeftButton);
        if (acepta) {
            ESPERAR_COMPARE(mensaje(), "Nota mínima actualizada a " + mostrada + "%");
            // The stored minimum is the typed number itself, not the rounded text that is shown.
            QCOMPARE(shell(QStringLiteral("SELECT nota_minima FROM grupo WHERE id = %1").arg(b.grupo)).trimmed().toDouble(),
                     texto.toDouble());
            QCOMPARE(boton->text(), "Nota mínima aprobatoria:  " + mostrada + "%");
            // Ana's total stays 70, so she passes only while the new minimum is at most 70.
            QCOMPARE(finalDe(p, 0, "Condición"), texto.toDouble() <= 70 ? QString("Aprobado") : QString("Reprobado"));
        } else {
            ESPERAR_COMPARE(mensaje(), QString("Ingresá un valor entre 0 y 100"));
            // Refused, the dialog stays with what was typed.
            QCOMPARE(Dialogo::activo(), d);
            QCOMPARE(campo->texto(), texto);
            QCOMPARE(shell(QStringLiteral("SELECT nota_minima FROM grupo WHERE id = %1").arg(b.grupo)).trimmed().toDouble(),
                     70.0);
            QCOMPARE(p->notaMinima(), 70.0);
        }
    }

    // Another program holds the file while the minimum is saved: its dialog
    // stays with it (Esc and a click outside wait) and closes once it is
    // written, the screen's button showing it; the lock wait over, it says
    // the failure and keeps it.
    void notaMinimaEsperaAlGuardado_data()
    {
        QTest::addColumn<bool>("conClic");
        QTest::addColumn<bool>("seGuarda");
        QTest::newRow("Esc, el otro programa suelta el archivo") << false << true;
        QTest::newRow("clic fuera, la espera se acaba") << true << false;
    }
    void notaMinimaEsperaAlGuardado()
    {
        QFETCH(bool, conClic);
        QFETCH(bool, seGuarda);
        const Base b = crear();
        Ventana v;
        auto *p = abrir(v, b);
        auto *boton = p->findChild<QPushButton *>("botonNotaMinima");
        QTest::mouseClick(boton, Qt::LeftButton);
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        QLineEdit *campo = d->findChild<CampoTexto *>("campoNotaMinima")->edicion();
        escribir(campo, "65");
        // The check reads the stored minimum until it equals the 65 that was typed.
        dialogoEsperaSuGuardado(d, Prueba::boton(d, "Guardar"), campo, conClic, seGuarda, [&b] {
            return shell(QStringLiteral("SELECT nota_minima FROM grupo WHERE id = %1").arg(b.grupo)).toDouble() == 65.0;
        });
        QCOMPARE(p->notaMinima(), seGuarda ? 65.0 : 70.0);
        if (seGuarda)
            QCOMPARE(boton->text(), QString("Nota mínima aprobatoria:  65%"));
    }

    // Failed writes say so: the minimum keeps its value (its dialog stays
    // with what was typed), the save writes nothing.
    void escriturasQueFallan()
    {
        const Base b = crear();
        Ventana v;
        auto *p = abrir(v, b);
        // The trigger aborts every update of the group, so saving the minimum fails.
        ejecutar("CREATE TRIGGER sin_minima BEFORE UPDATE ON grupo BEGIN SELECT RAISE(ABORT, 'grupo bloqueado'); END");
        QTest::mouseClick(p->findChild<QPushButton *>("botonNotaMinima"), Qt::LeftButton);
        Dialogo *d = esperarDialogo();
        escribir(d->findChild<CampoTexto *>("campoNotaMinima")->edicion(), "60");
        QTest::mouseClick(Prueba::boton(d, "Guardar"), Qt::LeftButton);
        ESPERAR_VERIFY(mensaje().startsWith("Error: "));
        QVERIFY(mensaje().contains("grupo bloqueado"));
        QCOMPARE(p->notaMinima(), 70.0);
        QCOMPARE(Dialogo::activo(), d);
        QCOMPARE(d->findChild<CampoTexto *>("campoNotaMinima")->texto(), QString("60"));
        // After the failure, Esc closes the dialog without saving.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!Dialogo::activo());

        elegirRubro(p, b.concepto);
        escribir(puntos(p, b.ana, b.concepto), "40");
        escribir(puntos(p, b.luis, b.concepto), "41");
        // Only Luis's insert is blocked, yet Ana's 40 is not stored either, so the failed save
        // leaves no grade behind.
        ejecutar(QStringLiteral("CREATE TRIGGER sin_notas BEFORE INSERT ON evaluacion WHEN NEW.grupo_estudiante_id = %1"
                                " BEGIN SELECT RAISE(ABORT, 'nota bloqueada'); END")
                     .arg(b.mLuis));
        guardar(p);
        QVERIFY(mensaje().startsWith("Error: "));
        QCOMPARE(shell("SELECT COUNT(*) FROM evaluacion").trimmed(), QString("0"));
        // Save stays enabled after the failure, so it can be tried again.
        QVERIFY(p->findChild<QPushButton *>("botonGuardar")->isEnabled());
    }

    // The button opens the final averages of this group, scheme and school
    // year; unsaved grades stay on grade entry.
    void promedioFinal()
    {
        const Base b = crear();
        insertar("evaluacion",
                 {{"grupo_estudiante_id", b.mAna}, {"rubro_id", b.concepto}, {"periodo_id", b.p1}, {"nota", 100.0}});
        Ventana v;
        auto *p = abrir(v, b);
        elegirRubro(p, b.concepto);
        // An unsaved grade for Luis, to see that the averages screen reads only stored grades and
        // that the grade survives the trip.
        escribir(puntos(p, b.luis, b.concepto), "11");
        QTest::mouseClick(Prueba::boton(p, "Ver promedio final"), Qt::LeftButton);
        auto *finales = qobject_cast<PantallaPromedioFinal *>(v.nav->actual());
        QVERIFY(finales);
        ESPERAR_VERIFY(!finales->cargando());
        QVERIFY(muestra(finales, "Ciencias - 7-1"));
        const Resultados &r = finales->resultados();
        QCOMPARE(r.size(), 2);
        // Two entries, one for each period of 2026; the 2025 period is not counted.
        QCOMPARE(r.value(b.ana).dirovPorPeriodo.size(), 2); // the two periods of 2026
        // Ana's stored 100 % of Concepto counts as its full weight of 55.
        QCOMPARE(r.value(b.ana).dirovPorPeriodo.first().rubros.value(b.concepto).valor, 55.0);
        // Luis's typed 11 is not saved, so the averages see 0.
        QCOMPARE(r.value(b.luis).dirovPorPeriodo.first().rubros.value(b.concepto).nota, 0.0);
        finales->cerrar();
        ESPERAR_COMPARE(v.nav->actual(), p);
        // Back on grade entry, the unsaved 11 is still in the cell.
        QCOMPARE(texto(p, true, b.luis, b.concepto), QString("11"));
    }

    void sinRubricaNiPeriodo()
    {
        const Base b = crear(false);
        Ventana v;
        // No scheme and no active period are passed, but the teacher's active-period row is still
        // in the database.
        auto *p = abrir(v, b, false);
        QVERIFY(muestra(p, "Este grupo no tiene componente asignado"));
        QVERIFY(Prueba::boton(p, "Ver promedio final"));
        auto *caja = p->findChild<QFrame *>("cajaPeriodo");
        QVERIFY(!caja->property("activa").toBool());
        // The label names I Periodo here; sinPeriodoActivoNoGuarda deletes that row and the label
        // shows the school year instead.
        QCOMPARE(p->findChild<QLabel *>("etiquetaPeriodo")->text(), QString("I Periodo"));
    }

    // Tab walks the fields in their order (a derived part's points are no
    // stop) and past the last leaves the table; Enter and a save keep the
    // field and its focus; a keystroke redraws its own row only.
    void tecladoYFoco()
    {
        const Base b = crear();
        Ventana v;
        auto *p = abrir(v, b);
        // Builds the text that enFoco returns: the field's object name, a space and its
        // "<student>_<part>" key.
        const auto k = [](const char *nombre, qint64 est, qint64 rubro) {
            return QStringLiteral("%1 %2_%3").arg(QLatin1String(nombre)).arg(est).arg(rubro);
        };
        const auto enFoco = [] {
            QWidget *w = QApplication::focusWidget();
            return w ? w->objectName() + QLatin1Char(' ') + w->property("clave").toString() : QString();
        };
        // Keys are sent to whatever widget has focus, so each press continues from where the last
        // one left focus.
        const auto tab = [](Qt::Key tecla = Qt::Key_Tab) { QTest::keyClick(QApplication::focusWidget(), tecla); };

        // By component: points, remark, the next row's points...
        elegirRubro(p, b.participacion);
        QVERIFY(puntos(p, b.ana, b.participacion));
        QCOMPARE(enFoco(), k("puntos", b.ana, b.participacion));
        tab();
        ESPERAR_COMPARE(enFoco(), k("observacion", b.ana, b.participacion));
        tab();
        ESPERAR_COMPARE(enFoco(), k("puntos", b.luis, b.participacion));
        tab(Qt::Key_Backtab);
        ESPERAR_COMPARE(enFoco(), k("observacion", b.ana, b.participacion));
        tab();
        tab();
        ESPERAR_COMPARE(enFoco(), k("observacion", b.luis, b.participacion));
        // ... and past the last field the focus leaves the table for the
        // buttons under it, then the title bar's actions.
        QTableView *t = tabla(p);
        tab();
        ESPERAR_VERIFY(QApplication::focusWidget() && !t->isAncestorOf(QApplication::focusWidget())
                       && QApplication::focusWidget() != t);
        // After the table, focus goes to the buttons under it in this order: Cancelar, Guardar,
        // then the minimum-grade button.
        QCOMPARE(QApplication::focusWidget(), p->findChild<QWidget *>("botonCancelar"));
        tab();
        QCOMPARE(QApplication::focusWidget(), p->findChild<QWidget *>("botonGuardar"));
        tab();
        QCOMPARE(QApplication::focusWidget(), p->findChild<QWidget *>("botonNotaMinima"));
        // A derived part: from remark to remark.
        elegirRubro(p, b.examenes);
        // The exam's points cannot be typed in, so focus starts on Ana's remark and Tab goes on to
        // Luis's remark.
        QVERIFY(observacion(p, b.ana, b.examenes));
        tab();
        ESPERAR_COMPARE(enFoco(), k("observacion", b.luis, b.examenes));

        // By student: the parts of a row, then the next row's.
        vista(p, "vistaEstudiante");
        // In this view a row holds only points fields, the exam's excepted, so Tab goes from
        // Participación to Concepto and then to the next student.
        QVERIFY(puntos(p, b.ana, b.participacion));
        tab();
        ESPERAR_COMPARE(enFoco(), k("puntos", b.ana, b.concepto));
        tab();
        ESPERAR_COMPARE(enFoco(), k("puntos", b.luis, b.participacion));
        tab(Qt::Key_Backtab);
        ESPERAR_COMPARE(enFoco(), k("puntos", b.ana, b.concepto));

        // A keystroke: only its row's cells change, nothing is rebuilt.
        QLineEdit *campo = puntos(p, b.luis, b.concepto);
        QAbstractItemModel *m = tabla(p)->model();
        QSignalSpy cambios(m, &QAbstractItemModel::dataChanged);
        QSignalSpy reinicios(m, &QAbstractItemModel::modelReset);
        QTest::keyClicks(campo, "5");
        QVERIFY(!cambios.isEmpty());
        for (const QList<QVariant> &c : std::as_const(cambios)) {
            // Both ends of each change cover row 1 only, Luis's row.
            QCOMPARE(c.at(0).toModelIndex().row(), 1);
            QCOMPARE(c.at(1).toModelIndex().row(), 1);
        }
        QCOMPARE(finalDe(p, 1, "Nota\nFinal"), QString("5"));

        // Enter keeps the field; a save keeps it too, with its focus.
        QTest::keyClick(campo, Qt::Key_Return);
        QCOMPARE(enFoco(), k("puntos", b.luis, b.concepto));
        QCOMPARE(campo->text(), QString("5"));
        BarraMensajes::ocultar();
        AccesoPrueba::guardarDirov(*p);
        // One grade, Luis's 5; Ana has none.
        ESPERAR_COMPARE(mensaje(), QString("✅ 1 notas guardadas para el periodo actual"));
        QCOMPARE(QApplication::focusWidget(), campo);
        QCOMPARE(campo->text(), QString("5"));
        // Neither the keystroke nor the save reset the model, which is why the field and its focus
        // survive.
        QVERIFY(reinicios.isEmpty());
        QVERIFY(p->findChild<QPushButton *>("botonGuardar")->isEnabled());
    }

    // By student the names stand beside their fields: every row of the
    // names' column, the last one too, lies at the height of the grid's row,
    // scrolled to the top and to the bottom.
    void nombresALaAlturaDeSusFilas()
    {
        const Base b = crear();
        // Fourteen more students make sixteen rows, enough for the grid to scroll vertically.
        for (int n = 0; n < 14; ++n) {
            const qint64 e = insertar("estudiante",
                                      {{"nombre", QStringLiteral("Otro %1").arg(n)}, {"apellido1", "Zeta"}});
            insertar("grupo_estudiante", {{"grupo_id", b.grupo}, {"estudiante_id", e}});
        }
        Ventana v;
        auto *p = abrir(v, b);
        vista(p, "vistaEstudiante");
        auto *nombres = p->findChild<QTableView *>("columnaNombres");
        auto *partes = p->findChild<QTableView *>("desplazamientoEstudiantes");
        QVERIFY(nombres && partes && nombres->isVisible());
        const int filas = partes->model()->rowCount();
        QCOMPARE(filas, 16);
        // The names are a separate table, so their heights and scroll positions have to be kept
        // equal to the grid's.
        QCOMPARE(nombres->viewport()->height(), partes->viewport()->height());
        const auto arriba = [](QTableView *t, int fila) {
            return t->viewport()->mapToGlobal(QPoint(0, t->rowViewportPosition(fila))).y();
        };
        for (bool alFinal : {false, true}) {
            QScrollBar *barra = partes->verticalScrollBar();
            barra->setValue(alFinal ? barra->maximum() : 0);
            // The names' scroll bar follows the grid's, and the wait allows the value to be passed
            // on.
            ESPERAR_COMPARE(nombres->verticalScrollBar()->value(), barra->value());
            for (int f = 0; f < filas; ++f) {
                QCOMPARE(nombres->rowHeight(f), partes->rowHeight(f));
                QCOMPARE(arriba(nombres, f), arriba(partes, f));
            }
        }
    }

    // By student at 1280 × 720 (a 1920 × 1080 laptop at 150 %) with more
    // parts than the row holds: the period grade and the condition stay
    // whole in view while the parts scroll sideways, at either end. A part's
    // heading breaks between words, a word too wide for it cut with "…".
    void finalesALaVista()
    {
        const Base b = crear();
        const QString largo("Interdisciplinariedad Electroenergética");
        for (const QString &n : {largo, QString("Laboratorio"), QString("Giras")})
            insertar("rubro", {{"rubrica_id", b.rubrica}, {"valor", 0}, {"observaciones", n}});
        ejecutar("UPDATE estudiante SET apellido1 = 'Villalobos Castellanos Santamaría'");
        Ventana v;
        v.resize(1280, 720);
        auto *p = abrir(v, b);
        vista(p, "vistaEstudiante");
        auto *partes = p->findChild<QTableView *>("desplazamientoEstudiantes");
        QScrollBar *barra = partes->horizontalScrollBar();
        // The wait ends once the parts can scroll sideways.
        ESPERAR_VERIFY(partes->isVisible() && barra->maximum() > 0);
        const QAbstractItemModel *m = partes->model();
        const auto columna = [m](const QString &cabeza) {
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->headerData(c, Qt::Horizontal).toString().startsWith(cabeza))
                    return c;
            return -1;
        };
        for (bool alFinal : {false, true}) {
            barra->setValue(alFinal ? barra->maximum() : 0);
            for (const QString &cabeza : {QString("Nota\nFinal"), QString("Condición")}) {
                const int c = columna(cabeza);
                QTableView *t = nullptr;
                // The final columns may be shown by another visible table on the same model; the
                // last visible table that has the column unhidden is the one checked.
                for (QTableView *otra : p->findChildren<QTableView *>())
                    if (otra->isVisible() && otra->model() == m && !otra->isColumnHidden(c))
                        t = otra;
                QVERIFY2(t, qPrintable(cabeza));
                const int x = t->columnViewportPosition(c);
                const QPoint fin = t->viewport()->mapTo(&v, QPoint(x + t->columnWidth(c), 0));
                // The column has to lie whole inside its table's viewport and inside the window,
                // at both ends of the sideways scroll.
                QVERIFY2(x >= 0 && x + t->columnWidth(c) <= t->viewport()->width() && fin.x() <= v.width(),
                         qPrintable(cabeza + (alFinal ? " al final" : " al principio")));
            }
        }
        // The heading's lines over the weight: whole words, or a word's start and "…".
        const QStringList lineas = m->headerData(columna("Interdisciplin"), Qt::Horizontal).toString().split('\n');
        QCOMPARE(lineas.size(), 3);
        // The third line is the weight range, written with an en dash.
        QCOMPARE(lineas.last(), QString("0–0%"));
        const QStringList palabras = largo.split(' ');
        for (const QString &l : lineas.mid(0, 2)) {
            // A cut line ends in "…" (U+2026) and, without it, is the start of one of the
            // heading's words.
            const bool cortada = l.endsWith(QChar(0x2026)) && l.size() > 1
                                 && std::any_of(palabras.begin(), palabras.end(),
                                                [&](const QString &w) { return w.startsWith(l.chopped(1)); });
            QVERIFY2(palabras.contains(l) || cortada, qPrintable(l));
        }
    }

    void sinPeriodoActivoNoGuarda()
    {
        const Base b = crear();
        // With no active period stored and none passed, the label falls back to the school year's
        // name.
        ejecutar("DELETE FROM periodo_activo_docente");
        Ventana v;
        auto *p = abrir(v, b, false);
        QCOMPARE(p->findChild<QLabel *>("etiquetaPeriodo")->text(), QString("Curso 2026"));
        QVERIFY(muestra(p, "Seleccione un rubro"));
        QVERIFY(!p->findChild<QFrame *>("cajaPeriodo")->property("activa").toBool());
        guardar(p);
        // Saving without a period writes nothing and only warns.
        QCOMPARE(mensaje(), QString("⚠️ No hay periodo activo seleccionado"));
    }

    // While "Guardar Dirov" waits for another program's hold of the file,
    // the back arrow keeps the screen, saying so at once; once the grade is
    // written the screen goes.
    void atrasEsperaAlGuardado()
    {
        const Base b = crear();
        Ventana v;
        auto *p = abrir(v, b);
        elegirRubro(p, b.participacion);
        escribir(puntos(p, b.ana, b.participacion), "12");
        // The guard holds the save while it is alive, and esperando() confirms that the save is
        // waiting.
        GuardadoRetenido guardado(p->findChild<QPushButton *>("botonGuardar"));
        QVERIFY(guardado.esperando());
        QTest::mouseClick(p->botonVolver(), Qt::LeftButton);
        // The message appears as soon as the arrow is clicked, before any events are processed.
        QCOMPARE(mensaje(), QString("Guardando las notas de 1 estudiante…"));
        procesarEventos();
        // Even after pending events are processed, the screen is still the current one.
        QCOMPARE(v.nav->actual(), static_cast<QWidget *>(p));
        guardado.soltar();
        ESPERAR_VERIFY(v.nav->actual() != p);
        // The grade written once the hold was released is the one typed before.
        QCOMPARE(filaDe(b.mAna, b.participacion, b.p1).size(), 1);
    }
};

PRUEBA_MAIN(TestIngresoDirov)
#include "test_ingreso_dirov.moc"
