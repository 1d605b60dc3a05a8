// Group statistics of one period: finals, distribution and per-part figures,
// read from the file the way the screen reads them.

#include "comun/acceso_prueba.h"
#include "comun/entorno.h"
#include "comun/gui.h"
#include "pantallas/pantalla_detalle_grupo.h"
#include "widgets/progreso.h"
#include "widgets/tema.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// Tests for the group-detail screen: each one fills a new database with a group, its students, a
// scheme of weighted parts and grades, opens the screen in a window and waits until it stops
// loading. It then reads statistic cards by caption and per-part table cells by object name.
// `Base` carries the ids from `prepararBase` that `rubros`, `nota` and `abrir` need. Grades must
// be inserted before `abrir`, or before clicking "Actualizar" on a screen that is already open.
struct Base {
    qint64 grupo = 0, periodo = 0, rubrica = 0;
    QList<qint64> inscripciones;
};

// A group of `alumnos` active students under a scheme with parts of the given
// weights (no scheme when `pesos` is empty and `conRubrica` false).
Base prepararBase(int alumnos, const QList<double> &pesos, bool conRubrica = true)
{
    Base b;
    const qint64 docente = insertar("docente",
                                    {{"cedula", "1"}, {"nombre", "Ana"}, {"apellido1", "Mora"}, {"password", "x"}});
    const qint64 anio = insertar(
        "periodo_lectivo",
        {{"anno", 2026}, {"nombre", "2026"}, {"fecha_inicio", "2026-01-01"}, {"fecha_fin", "2026-12-31"}});
    b.periodo = insertar("periodo", {{"periodo_lectivo_id", anio},
                                     {"nombre", "I Trimestre"},
                                     {"numero", 1},
                                     {"fecha_inicio", "2026-01-01"},
                                     {"fecha_fin", "2026-04-30"}});
    // Stays a null QVariant when there is no scheme, so the group row gets a null rubrica_id while
    // `b.rubrica` stays 0.
    QVariant rubrica;
    if (conRubrica) {
        b.rubrica = insertar("rubrica", {{"nombre", "Esquema"}});
        rubrica = b.rubrica;
        // Each weight becomes one part, in the order given, so tests index the ids from `rubros`
        // as r[0], r[1] following `pesos`.
        for (double p : pesos)
            insertar("rubro", {{"rubrica_id", b.rubrica}, {"valor", p}, {"observaciones", "Parte"}});
    }
    b.grupo = insertar("grupo", {{"periodo_lectivo_id", anio},
                                 {"docente_id", docente},
                                 {"centro_educativo_id", 1},
                                 {"materia_id", 1},
                                 {"seccion_id", 1},
                                 {"rubrica_id", rubrica}});
    // One inscription per student; `inscripciones[i]` is what `nota` means by student i. With zero
    // students the group has no inscriptions.
    for (int i = 0; i < alumnos; ++i) {
        const qint64 e = insertar("estudiante", {{"nombre", QStringLiteral("N%1").arg(i)},
                                                 {"apellido1", QStringLiteral("A%1").arg(i)}});
        b.inscripciones.append(insertar("grupo_estudiante", {{"grupo_id", b.grupo}, {"estudiante_id", e}}));
    }
    return b;
}

QList<qint64> rubros(const Base &b)
{
    QList<qint64> r;
    for (const Fila &f : sql("SELECT id FROM rubro WHERE rubrica_id = ? ORDER BY id", {b.rubrica}))
        r.append(f.value("id").toLongLong());
    return r;
}

// Always inserts a new evaluation row and never updates one, so a second call for the same student
// and part adds a row.
void nota(const Base &b, int alumno, qint64 rubro, double valor)
{
    insertar("evaluacion", {{"grupo_estudiante_id", b.inscripciones[alumno]},
                            {"periodo_id", b.periodo},
                            {"rubro_id", rubro},
                            {"nota", valor}});
}

PantallaDetalleGrupo *abrir(Ventana &v, const Base &b, bool conPeriodo = true)
{
    // The row the screen is opened with; rubrica_id is null when the group was built without a
    // scheme.
    Fila grupo{{"id", b.grupo},
               {"materia", "Ciencias"},
               {"seccion", "7-1"},
               {"rubrica_id", b.rubrica ? QVariant(b.rubrica) : QVariant()}};
    // Without a period the screen gets nullopt and an empty period name.
    auto *p = new PantallaDetalleGrupo(grupo, conPeriodo ? std::optional<qint64>(b.periodo) : std::nullopt,
                                       conPeriodo ? QStringLiteral("I Trimestre") : QString());
    v.abrir(p);
    // Reading before loading ends would see an empty or partial page.
    esperarQue([p] { return !p->cargando(); });
    return p;
}

QFrame *tarjeta(QWidget *p, const QString &caption)
{
    // Only visible cards match, and the first card whose caption property equals `caption` wins.
    for (QFrame *f : p->findChildren<QFrame *>(QStringLiteral("tarjetaEstadistica")))
        if (f->isVisible() && f->property("caption").toString() == caption)
            return f;
    return nullptr;
}

QString valor(QWidget *p, const QString &caption)
{
    QFrame *f = tarjeta(p, caption);
    // A missing card yields a marker text, so QCOMPARE reports a readable mismatch.
    return f ? f->findChild<QLabel *>(QStringLiteral("valorEstadistica"))->text() : QStringLiteral("<sin tarjeta>");
}

QLabel *celda(QWidget *p, int fila, int columna)
{
    // Cells are named "celda_<row>_<column>"; null when no such cell exists.
    return p->findChild<QLabel *>(QStringLiteral("celda_%1_%2").arg(fila).arg(columna));
}

// False for a null label, so a missing cell fails the check.
bool tieneColor(QLabel *l, const QColor &c) { return l && l->palette().color(QPalette::WindowText) == c; }

} // namespace

class TestPantallaDetalleGrupo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    // A fresh database for each test, so ids and rows never leak between tests.
    void init() { nuevaBase(); }

    // On a short window the statistics read to their end from the keyboard:
    // Tab reaches the page, End scrolls to its last section; the bar's
    // "Actualizar" is a stop after it.
    void seLeeConElTeclado()
    {
        Base b = prepararBase(3, {40, 12.5});
        Ventana v;
        // 720 pixels is short enough for the statistics to overflow and need scrolling.
        v.resize(1280, 720);
        QVERIFY(QTest::qWaitForWindowActive(&v));
        auto *p = abrir(v, b);
        auto *area = p->findChild<QScrollArea *>();
        // Polls until the scroll bar has a range, which only exists once the layout has settled.
        ESPERAR_VERIFY(area->verticalScrollBar()->maximum() > 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ESPERAR_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(area));
        QTest::keyClick(area, Qt::Key_End);
        QCOMPARE(area->verticalScrollBar()->value(), area->verticalScrollBar()->maximum());
        QTest::keyClick(area, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), p->findChild<QWidget *>("botonActualizar"));
    }

    void formatoYColor_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QColor>("color");
        // Whole values print without decimals and anything else with one; below 65 is red, 65 up
        // to 80 is the warning colour, and 80 or more is success.
        QTest::newRow("entero") << 78.0 << "78" << Tema::kAdvertencia;
        // 78.25 sits exactly halfway and rounds up to 78.3.
        QTest::newRow("empate arriba") << 78.25 << "78.3" << Tema::kAdvertencia;
        // 79.96 prints as 80.0, and the colour follows the shown value rather than the raw one.
        QTest::newRow("casi ochenta") << 79.96 << "80.0" << Tema::kExito;
        // Floating-point noise above 25 still counts as a whole number.
        QTest::newRow("ruido binario") << 25.000000000000004 << "25" << Tema::kRojo600;
        QTest::newRow("sesenta y cinco") << 65.0 << "65" << Tema::kAdvertencia;
        QTest::newRow("ochenta") << 80.0 << "80" << Tema::kExito;
        QTest::newRow("64.9") << 64.9 << "64.9" << Tema::kRojo600;
        // 64.96 shows as 65.0 and therefore passes, even though the raw value is below 65.
        QTest::newRow("64.96 se lee 65.0") << 64.96 << "65.0" << Tema::kAdvertencia;
    }
    void formatoYColor()
    {
        QFETCH(double, x);
        QFETCH(QString, texto);
        QFETCH(QColor, color);
        QCOMPARE(AccesoPrueba::fmt(x), texto);
        QCOMPARE(AccesoPrueba::colorNota(x), color);
        // A missing grade prints as a dash in grey.
        QCOMPARE(AccesoPrueba::fmt(std::nullopt), QStringLiteral("—"));
        QCOMPARE(AccesoPrueba::colorNota(std::nullopt), Tema::kGris400);
    }

    // 90 in a part of weight 40 alone gives 36 and fails; the other part has
    // no grade; an inactive student's and an inactive part's grades count nowhere.
    void finalSinRedistribuir()
    {
        // Weights 40 and 12.5 do not add to 100, and missing parts are not redistributed.
        Base b = prepararBase(3, {40, 12.5});
        const QList<qint64> r = rubros(b);
        nota(b, 0, r[0], 90);
        // The inactive part is inserted after `rubros` ran, so it is not among r.
        const qint64 inactiva = insertar(
            "rubro", {{"rubrica_id", b.rubrica}, {"valor", 47.5}, {"observaciones", "Vieja"}, {"activo", 0}});
        nota(b, 1, inactiva, 100);
        nota(b, 2, r[1], 100);
        // Student 2 is deactivated, which drops both the student and their 100 from every figure.
        ejecutar("UPDATE estudiante SET activo = 0 WHERE id = (SELECT estudiante_id FROM grupo_estudiante"
                 " WHERE id = ?)",
                 {b.inscripciones[2]});

        Ventana v;
        auto *p = abrir(v, b);
        // Student 0: 90 × 40 / 100 = 36, the only final grade, so mean, highest and lowest are all
        // 36.
        QCOMPARE(valor(p, "Promedio"), QStringLiteral("36"));
        QCOMPARE(valor(p, "Nota más alta"), QStringLiteral("36"));
        QCOMPARE(valor(p, "Nota más baja"), QStringLiteral("36"));
        // Two active students; student 1 has a grade only in the inactive part and so counts under
        // "Sin nota".
        QCOMPARE(valor(p, "Estudiantes"), QStringLiteral("2"));
        QCOMPARE(valor(p, "Aprobados"), QStringLiteral("0"));
        // 36 is below 65, so the one graded student fails.
        QCOMPARE(valor(p, "Reprobados"), QStringLiteral("1"));
        QCOMPARE(valor(p, "Sin nota"), QStringLiteral("1"));
        // Rows: header 0, line 1, parts from 2.
        QCOMPARE(celda(p, 2, 1)->text(), QStringLiteral("40%"));
        QCOMPARE(celda(p, 2, 2)->text(), QStringLiteral("90"));
        // Column 5 shows graded students over active students for each part.
        QCOMPARE(celda(p, 2, 5)->text(), QStringLiteral("1/2"));
        // 12.5 is shown rounded to a whole percent.
        QCOMPARE(celda(p, 3, 1)->text(), QStringLiteral("13%"));
        QCOMPARE(celda(p, 3, 2)->text(), QStringLiteral("—"));
        QCOMPARE(celda(p, 3, 5)->text(), QStringLiteral("0/2"));
        QVERIFY(muestra(p, "Nota final ponderada"));
        // The weighted-final row gives the same 36 and 1/2 as the card figures.
        QCOMPARE(celda(p, 5, 2)->text(), QStringLiteral("36"));
        QCOMPARE(celda(p, 5, 5)->text(), QStringLiteral("1/2"));
        QVERIFY(!muestra(p, "Vieja"));
    }

    void limitesDeAprobacion()
    {
        Base b = prepararBase(3, {100});
        const qint64 r = rubros(b).first();
        // Grades sit on the thresholds: 65 and 80 pass, 64.9 fails.
        nota(b, 0, r, 65);
        nota(b, 1, r, 80);
        nota(b, 2, r, 64.9);

        Ventana v;
        auto *p = abrir(v, b);
        QCOMPARE(valor(p, "Aprobados"), QStringLiteral("2"));
        QCOMPARE(valor(p, "Reprobados"), QStringLiteral("1"));
        QCOMPARE(valor(p, "Nota más alta"), QStringLiteral("80"));
        QCOMPARE(valor(p, "Nota más baja"), QStringLiteral("64.9"));
        // (65 + 80 + 64.9) / 3 = 69.97, which is not whole and shows as 70.0.
        QCOMPARE(valor(p, "Promedio"), QStringLiteral("70.0"));
        QVERIFY(tieneColor(celda(p, 2, 2), Tema::kAdvertencia)); // the part's mean, 69.97
        // Columns 3 and 4 hold the part's highest (80) and lowest (64.9) grades.
        QVERIFY(tieneColor(celda(p, 2, 3), Tema::kExito));
        QVERIFY(tieneColor(celda(p, 2, 4), Tema::kRojo600));
        QCOMPARE(celda(p, 2, 5)->text(), QStringLiteral("3/3"));
        // 2 of 3 students pass, giving 67%, and 1 of 3 fails, giving 33%.
        QVERIFY(muestra(p, "67% del grupo"));
        QVERIFY(muestra(p, "33% del grupo"));
    }

    void sinNotasYSinEstudiantes()
    {
        {
            // Four students and no grades at all.
            Base b = prepararBase(4, {60, 40});
            Ventana v;
            auto *p = abrir(v, b);
            for (const char *c : {"Promedio", "Nota más alta", "Nota más baja"})
                QCOMPARE(valor(p, c), QStringLiteral("—"));
            QCOMPARE(valor(p, "Aprobados"), QStringLiteral("0"));
            QCOMPARE(valor(p, "Reprobados"), QStringLiteral("0"));
            QCOMPARE(valor(p, "Sin nota"), QStringLiteral("4"));
            for (BarraProgreso *barra : p->findChildren<BarraProgreso *>(QStringLiteral("barraRubro")))
                QCOMPARE(barra->valor(), 0.0);
        }
        // Resets the database so the second group is built alone.
        nuevaBase();
        {
            // With zero students the percentages must come out as 0 and not as a division by zero.
            Base b = prepararBase(0, {100});
            Ventana v;
            auto *p = abrir(v, b);
            QCOMPARE(valor(p, "Estudiantes"), QStringLiteral("0"));
            int partes = 0;
            for (QLabel *l : p->findChildren<QLabel *>(QStringLiteral("parteGrupo"))) {
                QCOMPARE(l->text(), QStringLiteral("0% del grupo"));
                ++partes;
            }
            // Guards against the loop passing just because no label was found.
            QVERIFY(partes > 0);
            for (BarraProgreso *barra : p->findChildren<BarraProgreso *>(QStringLiteral("barraDistribucion")))
                QCOMPARE(barra->valor(), 0.0);
        }
    }

    void avisos()
    {
        Base b = prepararBase(2, {100});
        {
            Ventana v;
            // Opened without a period, the screen shows its notices and hides the global summary.
            auto *p = abrir(v, b, false);
            QVERIFY(muestra(p, "Sin período activo"));
            QVERIFY(muestra(p, "Sin período"));
            QVERIFY(!muestra(p, "Resumen global del grupo"));
        }
        {
            // Runs after the first window has closed; every part is now inactive, which reads the
            // same as having no scheme.
            ejecutar("UPDATE rubro SET activo = 0");
            Ventana v;
            auto *p = abrir(v, b);
            QVERIFY(muestra(p, "Sin rúbrica configurada."));
        }
        nuevaBase();
        {
            // A group with no scheme at all, which gives the same notice.
            Base sin = prepararBase(2, {}, false);
            Ventana v;
            auto *p = abrir(v, sin);
            QVERIFY(muestra(p, "Sin rúbrica configurada."));
        }
    }

    // "Actualizar" reads the period again; a later row of the same student
    // and part replaces an earlier one.
    void actualizar()
    {
        Base b = prepararBase(1, {100});
        const qint64 r = rubros(b).first();
        Ventana v;
        auto *p = abrir(v, b);
        // No grades yet, so the mean is a dash.
        QCOMPARE(valor(p, "Promedio"), QStringLiteral("—"));
        nota(b, 0, r, 50);
        // Two rows for the same student and part; the later 70 must win over 50.
        nota(b, 0, r, 70);
        auto *boton = p->findChild<QToolButton *>(QStringLiteral("botonActualizar"));
        QVERIFY(boton->isEnabled());
        QTest::mouseClick(boton, Qt::LeftButton);
        // Polls, because the reload finishes only after the click has returned.
        ESPERAR_COMPARE(valor(p, "Promedio"), QStringLiteral("70"));
        QCOMPARE(valor(p, "Aprobados"), QStringLiteral("1"));
    }
};

PRUEBA_MAIN(TestPantallaDetalleGrupo)
#include "test_pantalla_detalle_grupo.moc"
