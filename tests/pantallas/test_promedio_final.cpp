// The final averages driven through the real widgets: the results and their
// colours, the breakdown, the minimum grade and the outputs' start.

#include "comun/base_promedios.h"
#include "comun/entorno.h"
#include "comun/gui.h"
#include "pantallas/promedio_final.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogos.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/tema.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// Builds the screen from the group's fixture fields, hands it to the window and returns only after
// the first load has ended, so callers can read rows and statistics at once. sinEstudiantes builds
// the screen itself because it must see the loading state.
PantallaPromedioFinal *abrir(Ventana &v, const GrupoPromedios &g)
{
    auto *p = new PantallaPromedioFinal(g.grupo, g.titulo, g.rubrica, g.lectivo);
    v.abrir(p);
    esperarQue([p] { return !p->cargando(); });
    return p;
}

// The table row of the student whose full name is `nombre`.
QWidget *fila(QWidget *p, const QString &nombre)
{
    // Only visible rows count, and the first visible one showing the name wins. The name is
    // matched as the table shows it, surname first: "Mora Solís Ana" for matricular(g, "Ana",
    // "Mora", "Solís"). Returns null when no visible row shows it, which callers check with
    // QVERIFY.
    for (QWidget *f : p->findChildren<QWidget *>(QStringLiteral("filaEstudiante")))
        if (f->isVisible() && muestra(f, nombre))
            return f;
    return nullptr;
}

// The average's label in a row. The tests read both its text and its "colorNota" property, the
// colour string it carries.
QLabel *etiquetaPromedio(QWidget *fila) { return fila->findChild<QLabel *>(QStringLiteral("promedio")); }

// Cards are picked by their "etiqueta" property rather than by what they display, and only among
// visible cards. Returns an empty string when no such card shows.
QString valorStat(QWidget *p, const QString &etiqueta)
{
    for (QWidget *c : p->findChildren<QWidget *>(QStringLiteral("tarjetaEstadistica")))
        if (c->isVisible() && c->property("etiqueta").toString() == etiqueta)
            return c->findChild<QLabel *>(QStringLiteral("valorEstadistica"))->text();
    return QString();
}

// The pill's text, such as "Mínimo: 70 pts". When the pill is absent it returns an empty string,
// so a missing pill fails a comparison instead of being dereferenced.
QString pastillaMinimo(QWidget *p)
{
    auto *f = p->findChild<QWidget *>(QStringLiteral("pastillaMinimo"));
    return f ? f->findChild<QLabel *>()->text() : QString();
}

// Opens the minimum-grade dialog through its button and returns whatever esperarDialogo yields;
// notaMinimaRechazada checks the result before using it.
Dialogo *abrirMinimo(QWidget *p)
{
    pulsar(boton(p, "Configurar nota mínima"));
    return esperarDialogo();
}

// The print preview is a top-level window, not a child of the screen, so it is searched among all
// top-level widgets. A rejected preview is hidden, and the visibility check makes null mean that
// none shows; the ESPERAR_VERIFY(!vistaPrevia()) checks wait for exactly that.
QPrintPreviewDialog *vistaPrevia()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QPrintPreviewDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

} // namespace

// Drives PantallaPromedioFinal through its real widgets. Each test starts on a fresh database, and
// any dialog left open is closed afterwards so that one failure cannot leave a modal dialog in the
// way of the next test.
class TestPromedioFinal : public QObject {
    Q_OBJECT
private slots:
    // Done once for the whole run, before any test reaches the QStandardPaths folders that
    // salidasDesdeLaPantalla deletes and recreates.
    void initTestCase() { usarCarpetasPersonalesTemporales(); }
    // A fresh database for each test, so grades and students from earlier tests never add to the
    // counts or averages.
    void init() { nuevaBase(); }
    void cleanup() { cerrarDialogos(); }

    // One student with one grade in the only period, of a part that weighs
    // 100: the average as shown, its colour and the condition.
    void resultados_data()
    {
        QTest::addColumn<double>("nota");
        QTest::addColumn<QString>("promedio");
        QTest::addColumn<bool>("aprobado");
        QTest::addColumn<QString>("color");
        // The rows place 90.0 in green, 70.0 and 78.3 in blue, 60.0 to 69.9 in orange and 59.9 in
        // red. The passing mark of 70 is therefore also where blue gives way to orange.
        const QString verde = "#388e3c", azul = "#1976d2", naranja = "#f57c00", rojo = "#d32f2f";
        QTest::newRow("90.0 verde") << 90.0 << "90.0" << true << verde;
        QTest::newRow("70.0 azul") << 70.0 << "70.0" << true << azul;
        // Judged as shown: 69.96 reads 70.0, and passes.
        QTest::newRow("69.96 se muestra 70.0") << 69.96 << "70.0" << true << azul;
        // Below 70 by a tenth both fails and changes colour, in contrast to 69.96, which rounds
        // up.
        QTest::newRow("69.9 naranja") << 69.9 << "69.9" << false << naranja;
        QTest::newRow("60.0 naranja") << 60.0 << "60.0" << false << naranja;
        QTest::newRow("59.9 rojo") << 59.9 << "59.9" << false << rojo;
        // One decimal, with the half rounded up: 78.25 shows as 78.3.
        QTest::newRow("78.25 sube") << 78.25 << "78.3" << true << azul;
    }

    void resultados()
    {
        QFETCH(double, nota);
        QFETCH(QString, promedio);
        QFETCH(bool, aprobado);
        QFETCH(QString, color);
        // With one period and one part weighing 100, the single grade passes straight through as
        // the year's average. Each row then checks only rounding, colour and condition.
        GrupoPromedios g = crearGrupoPromedios(1);
        // matricular returns the new student's id, which calificar takes together with a period id
        // and a part id.
        calificar(matricular(g, "Ana", "Mora", "Solís"), g.periodos.first(), g.rubros.first(), nota);

        Ventana v;
        auto *p = abrir(v, g);
        QWidget *f = fila(p, "Mora Solís Ana");
        QVERIFY(f);
        QCOMPARE(etiquetaPromedio(f)->text(), promedio);
        QCOMPARE(etiquetaPromedio(f)->property("colorNota").toString(), color);
        QVERIFY(muestra(f, aprobado ? "Aprobado" : "Reprobado"));
        // With a single student, the count is 1 or 0 and the rate is 100% or 0%, both following
        // the shown condition.
        QCOMPARE(valorStat(p, "Aprobados"), aprobado ? QString("1") : QString("0"));
        QCOMPARE(valorStat(p, "Aprobación"), aprobado ? QString("100%") : QString("0%"));
    }

    void encabezadoYDesglose()
    {
        // Three periods and three parts weighing 30, 12.5 and 57.5, which add up to 100. The
        // breakdown shows the unnamed part as "Rubro".
        GrupoPromedios g = crearGrupoPromedios(3, {{"Examenes", 30}, {"Tareas", 12.5}, {"", 57.5}});
        const qint64 ana = matricular(g, "Ana", "Mora", "Solís");
        const qint64 luis = matricular(g, "Luis", "Arias");
        calificar(ana, g.periodos.at(0), g.rubros.at(0), 90);  // 27.0 pts
        calificar(ana, g.periodos.at(0), g.rubros.at(1), 80);  // 10.0 pts
        calificar(ana, g.periodos.at(1), g.rubros.at(2), 100); // 57.5 pts
        // Luis gets 100 × 30% = 30 pts in the first period and nothing after it, which gives 30 /
        // 3 = 10.0 for the year.
        calificar(luis, g.periodos.at(0), g.rubros.at(0), 100);
        Ventana v;
        auto *p = abrir(v, g);
        QVERIFY(muestra(p, "Calificaciones finales — Año lectivo"));
        QVERIFY(muestra(p, g.titulo));
        // A freshly opened screen starts with a minimum of 70.
        QCOMPARE(pastillaMinimo(p), QString("Mínimo: 70 pts"));
        QCOMPARE(valorStat(p, "Total"), QString("2"));
        // Ana's 31.5 and Luis's 10.0 are both under 70, so nobody passes.
        QCOMPARE(valorStat(p, "Aprobados"), QString("0"));
        QCOMPARE(valorStat(p, "Reprobados"), QString("2"));
        // (94.5 / 3 + 30 / 3) / 2 = 20.75
        QCOMPARE(valorStat(p, "Promedio grupo"), QString("20.8"));
        // Surname order.
        QVERIFY(fila(p, "Arias Luis"));
        // Ana's year: the first period is 27 + 10 = 37.0, the second 57.5 and the third 0, and (37
        // + 57.5 + 0) / 3 = 31.5.
        QCOMPARE(etiquetaPromedio(fila(p, "Mora Solís Ana"))->text(), QString("31.5"));

        // The button is searched inside the row, so each row's own "Ver desglose" opens that
        // student's breakdown.
        pulsar(boton(fila(p, "Mora Solís Ana"), "Ver desglose"));
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        QVERIFY(muestra(d, "Desglose de Calificaciones"));
        QVERIFY(muestra(d, "Mora Solís Ana"));
        // The indices below assume the cards come in period order, first to third.
        const QList<QWidget *> cards = d->findChildren<QWidget *>("cardPeriodo");
        QCOMPARE(cards.size(), 3);
        QVERIFY(muestra(cards.at(0), "I Trimestre"));
        // The first period totals 27 + 10 = 37.0 out of 100.
        QVERIFY(muestra(cards.at(0), "37.0 / 100"));
        // Weights are shown with one decimal, so 12.5 keeps its fraction and 30 reads 30.0.
        QVERIFY(muestra(cards.at(0), "Examenes (30.0%)"));
        QVERIFY(muestra(cards.at(0), "Tareas (12.5%)"));
        QVERIFY(muestra(cards.at(0), "Rubro (57.5%)"));
        // A 90 in the first part, weighted 30%, gives 27.0 pts.
        QVERIFY(muestra(cards.at(0), "27.0 pts"));
        QVERIFY(muestra(cards.at(0), "→"));
        QVERIFY(muestra(cards.at(1), "57.5 / 100"));
        // Every part has its line in every period, graded or not.
        QCOMPARE(cards.at(2)->findChildren<QLabel *>("lineaRubro").size(), 3);
        // The third period has no grades, and its lines read 0.0 pts.
        QVERIFY(muestra(cards.at(2), "0.0 pts"));
        QVERIFY(muestra(d, "PROMEDIO ANUAL"));
        QVERIFY(muestra(d, "31.5 / 100"));
        QVERIFY(muestra(d, "REPROBADO"));
        // The card fits within 80% of the window's height; the extra pixel allows for rounding.
        QVERIFY(d->findChild<QWidget *>("tarjetaDialogo")->height() <= v.height() * 0.8 + 1);
        pulsar(boton(d, "Cerrar"));
        ESPERAR_VERIFY(!Dialogo::activo());

        // "Exportar PDF" closes the breakdown and opens the student's card.
        pulsar(boton(fila(p, "Arias Luis"), "Ver desglose"));
        d = esperarDialogo();
        QVERIFY(d);
        pulsar(boton(d, "Exportar PDF"));
        ESPERAR_VERIFY(vistaPrevia());
        QVERIFY(!Dialogo::activo());
        // The document name is the surname, then the first name, joined by underscores and ending
        // in ".pdf".
        QCOMPARE(vistaPrevia()->printer()->docName(), QString("Calificaciones_Arias_Luis.pdf"));
        // Its toolbar takes keys: its buttons are Tab stops, Ctrl+P prints.
        QStringList conCtrlP;
        // Exactly one action carries the standard Print key, and it is the preview's own
        // translated Print action. A second action with the same key would make the shortcut
        // ambiguous in Qt.
        for (QAction *a : vistaPrevia()->findChildren<QAction *>())
            if (a->shortcut() == QKeySequence(QKeySequence::Print))
                conCtrlP << a->text();
        QCOMPARE(conCtrlP, QStringList{QCoreApplication::translate("QPrintPreviewDialog", "Print")});
        // The failing button's tooltip is given as the message, so it can be identified.
        for (QToolButton *b : vistaPrevia()->findChildren<QToolButton *>())
            QVERIFY2(b->focusPolicy() & Qt::TabFocus, qPrintable(b->toolTip()));
        // reject closes the preview without printing anything.
        vistaPrevia()->reject();
        ESPERAR_VERIFY(!vistaPrevia());
    }

    // On a short window the breakdown's body reads to its last period from
    // the keyboard: with nothing in it to focus, Tab reaches it and End
    // scrolls it to its end.
    void desgloseSeLeeConElTeclado()
    {
        GrupoPromedios g = crearGrupoPromedios(3, {{"Examenes", 40}, {"Tareas", 30}, {"Proyecto", 30}});
        const qint64 ana = matricular(g, "Ana", "Mora");
        // One grade in every period gives all three cards content, so the body is taller than a
        // 600-pixel window allows.
        for (qint64 periodo : g.periodos)
            calificar(ana, periodo, g.rubros.first(), 80);
        Ventana v;
        v.resize(1280, 600);
        // Key presses only reach widgets once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&v));
        auto *p = abrir(v, g);
        pulsar(boton(fila(p, "Mora Ana"), "Ver desglose"));
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        // The scrolling body: the area of the dialog whose periods do not fit.
        QScrollArea *cuerpo = nullptr;
        // The lambda is called in place, so the search is part of the checked condition. An area
        // counts only once its vertical range is above zero, meaning its content has been laid out
        // taller than the area itself.
        ESPERAR_VERIFY([&] {
            for (QScrollArea *a : d->findChildren<QScrollArea *>())
                if (a->isVisible() && a->verticalScrollBar()->maximum() > 0)
                    cuerpo = a;
            return cuerpo != nullptr;
        }());
        asentar();
        // Tab presses are capped at six, so a body that never takes focus ends the loop and fails
        // the comparison below instead of cycling.
        for (int i = 0; i < 6 && QApplication::focusWidget() != cuerpo; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(cuerpo));
        // End on the focused scroll area should move its vertical bar to its maximum.
        QTest::keyClick(cuerpo, Qt::Key_End);
        QCOMPARE(cuerpo->verticalScrollBar()->value(), cuerpo->verticalScrollBar()->maximum());
        pulsar(boton(d, "Cerrar"));
        ESPERAR_VERIFY(!Dialogo::activo());
    }

    // A long period or part name is cut with "…" and shown whole in its
    // tooltip; every grade and its points stay in view, and the dialog never
    // scrolls sideways.
    void desgloseConNombresLargos_data()
    {
        QTest::addColumn<QString>("periodo");
        // 54 characters with spaces, so the cut can fall between words.
        QTest::newRow("54 caracteres") << QString("Primer periodo de evaluación del curso lectivo de 2026");
        // The phrase is 23 characters long, repeated seven times to 161 and cut to 150.
        QTest::newRow("150 caracteres") << QString("Periodo extraordinario ").repeated(7).left(150);
        // A single 150-character word with no spaces, so the cut must fall inside the word.
        QTest::newRow("una palabra de 150") << QString(150, u'P');
    }
    void desgloseConNombresLargos()
    {
        QFETCH(QString, periodo);
        // A part name longer than a card's line, which forces its label to cut.
        const QString parte = "Trabajo cotidiano en clase con indicadores de desempeño, participación y actitud";
        GrupoPromedios g = crearGrupoPromedios(2, {{parte, 60}, {"Examenes", 40}});
        // Only the first period is renamed, so the second keeps the fixture's name; the last check
        // needs that name to fit uncut.
        ejecutar("UPDATE periodo SET nombre = ? WHERE id = ?", {periodo, g.periodos.first()});
        const qint64 ana = matricular(g, "Ana", "Mora");
        calificar(ana, g.periodos.first(), g.rubros.at(0), 100); // 60.0 pts
        calificar(ana, g.periodos.first(), g.rubros.at(1), 50);  // 20.0 pts
        Ventana v;
        auto *p = abrir(v, g);
        pulsar(boton(fila(p, "Mora Ana"), "Ver desglose"));
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        auto *area = d->findChild<QScrollArea *>();
        QVERIFY(area);
        const QList<QWidget *> cards = d->findChildren<QWidget *>("cardPeriodo");
        QCOMPARE(cards.size(), 2);
        // Inside the viewport's width and as wide as its text needs.
        const auto entero = [area](QLabel *l) {
            const QRect r(l->mapTo(area->viewport(), QPoint(0, 0)), l->size());
            return l->isVisible() && r.left() >= 0 && r.right() < area->viewport()->width()
                   && l->width() >= l->sizeHint().width();
        };
        // First card: 60 + 20 = 80.0 out of 100, with the raw grades 100 and 50 beside their
        // points. The second card has no grades. Each text needs only one matching label, so a
        // single "0" and "0.0 pts" stand for both of its ungraded parts.
        const QStringList grados[] = {{"80.0 / 100", "100", "60.0 pts", "50", "20.0 pts"}, {"0.0 / 100", "0", "0.0 pts"}};
        for (int i = 0; i < 2; ++i)
            for (const QString &grado : grados[i]) {
                QLabel *l = nullptr;
                // The last label with exactly that text is the one checked.
                for (QLabel *c : cards.at(i)->findChildren<QLabel *>())
                    if (c->text() == grado)
                        l = c;
                QVERIFY2(l, qPrintable(grado));
                ESPERAR_VERIFY2(entero(l), qPrintable(grado));
            }
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        // The content is exactly as wide as the viewport, which leaves nothing to scroll sideways.
        QCOMPARE(area->widget()->width(), area->viewport()->width());

        auto *nombre = qobject_cast<EtiquetaRecortada *>(cards.at(0)->findChild<QLabel *>("nombrePeriodo"));
        QVERIFY(nombre);
        // text() keeps the whole name; mostrado() is what is actually drawn.
        QCOMPARE(nombre->text(), periodo);
        QVERIFY(nombre->recortada());
        // U+2026 is the horizontal ellipsis.
        QVERIFY(nombre->mostrado().endsWith(QChar(0x2026)));
        // The tooltip is the full name passed through Tema::ayudaPlana, not the raw text.
        QCOMPARE(nombre->toolTip(), Tema::ayudaPlana(periodo));
        auto *rubro = qobject_cast<EtiquetaRecortada *>(cards.at(0)->findChild<QLabel *>("lineaRubro"));
        QVERIFY(rubro);
        QCOMPARE(rubro->text(), parte + " (60.0%)");
        QVERIFY(rubro->recortada());
        // The name is cut, its weight always shown.
        QVERIFY2(rubro->mostrado().endsWith(QString(QChar(0x2026)) + " (60.0%)"), qPrintable(rubro->mostrado()));
        // What is drawn fits in the label's contents width.
        QVERIFY(rubro->fontMetrics().horizontalAdvance(rubro->mostrado()) <= rubro->contentsRect().width());
        QCOMPARE(rubro->toolTip(), Tema::ayudaPlana(parte + " (60.0%)"));
        // A name that fits is whole, without a tooltip.
        auto *segundo = qobject_cast<EtiquetaRecortada *>(cards.at(1)->findChild<QLabel *>("nombrePeriodo"));
        QVERIFY(segundo && !segundo->recortada() && segundo->toolTip().isEmpty());
    }

    void sinEstudiantes_data()
    {
        QTest::addColumn<bool>("falla");
        QTest::newRow("grupo vacío") << false;
        // A grade that is no number fails the load: the failure is shown,
        // never an empty group, and no report is made of it.
        QTest::newRow("carga fallida") << true;
    }

    void sinEstudiantes()
    {
        QFETCH(bool, falla);
        GrupoPromedios g = crearGrupoPromedios(3);
        if (falla)
            calificar(matricular(g, "Ana", "Mora"), g.periodos.first(), g.rubros.first(), "noventa");
        Ventana v;
        // The screen is built directly rather than through abrir, because abrir waits for the load
        // to end and the checks below need it still loading.
        auto *p = new PantallaPromedioFinal(g.grupo, g.titulo, g.rubrica, g.lectivo);
        v.abrir(p);
        // While the first load runs, the outputs wait.
        QVERIFY(p->cargando());
        QVERIFY(!boton(p, "Generar PDF del grupo")->isEnabled());
        QVERIFY(!boton(p, "Exportar a Excel")->isEnabled());
        // The minimum can be configured while the load is still running.
        QVERIFY(boton(p, "Configurar nota mínima")->isEnabled());
        ESPERAR_VERIFY(!p->cargando());
        QCOMPARE(muestra(p, "No hay estudiantes en este grupo"), !falla);
        QCOMPARE(muestra(p, "No se pudieron cargar los datos"), falla);
        // In both cases no statistics cards are shown.
        QVERIFY(!p->findChild<QWidget *>("tarjetaEstadistica"));
        // After an empty load the outputs are enabled; after a failed load they stay off.
        QCOMPARE(boton(p, "Generar PDF del grupo")->isEnabled(), !falla);
        QCOMPARE(boton(p, "Exportar a Excel")->isEnabled(), !falla);
    }

    void notaMinimaRechazada_data()
    {
        QTest::addColumn<QString>("texto");
        // Each row is a text the field must refuse: letters, nothing, below 0, above 100, or not
        // finite.
        QTest::newRow("letras") << "abc";
        QTest::newRow("vacío") << "";
        QTest::newRow("negativa") << "-1";
        QTest::newRow("sobre 100") << "100.5";
        QTest::newRow("no finita") << "inf";
    }

    void notaMinimaRechazada()
    {
        QFETCH(QString, texto);
        GrupoPromedios g = crearGrupoPromedios(1);
        calificar(matricular(g, "Ana", "Mora"), g.periodos.first(), g.rubros.first(), 65);
        Ventana v;
        auto *p = abrir(v, g);
        Dialogo *d = abrirMinimo(p);
        QVERIFY(d);
        QVERIFY(muestra(d, "Configurar Nota Mínima"));
        QVERIFY(muestra(d, "Nota mínima para aprobar el año:"));
        auto *campo = d->findChild<CampoTexto *>("campoNotaMinima");
        // The field opens with the current minimum, 70, written without decimals.
        QCOMPARE(campo->texto(), QString("70"));
        escribir(campo->edicion(), texto);
        pulsar(boton(d, "Guardar"));
        // Guardar with a refused value keeps the same dialog open.
        QCOMPARE(Dialogo::activo(), d);
        // No reload was started, and the minimum and pill stay at 70.
        QVERIFY(!p->cargando());
        QCOMPARE(p->notaMinima(), 70.0);
        QCOMPARE(pastillaMinimo(p), QString("Mínimo: 70 pts"));
        pulsar(boton(d, "Cancelar"));
        ESPERAR_VERIFY(!Dialogo::activo());
    }

    void notaMinimaAceptada()
    {
        GrupoPromedios g = crearGrupoPromedios(1);
        calificar(matricular(g, "Ana", "Mora"), g.periodos.first(), g.rubros.first(), 65);
        // 64.9 sits just under the new minimum of 65 that is saved below.
        calificar(matricular(g, "Luis", "Arias"), g.periodos.first(), g.rubros.first(), 64.9);
        Ventana v;
        auto *p = abrir(v, g);
        // At the default minimum of 70, a 65 fails.
        QVERIFY(muestra(fila(p, "Mora Ana"), "Reprobado"));

        Dialogo *d = abrirMinimo(p);
        escribir(d->findChild<CampoTexto *>("campoNotaMinima")->edicion(), "65");
        pulsar(boton(d, "Guardar"));
        ESPERAR_VERIFY(!Dialogo::activo());
        ESPERAR_VERIFY(!p->cargando());
        QCOMPARE(pastillaMinimo(p), QString("Mínimo: 65 pts"));
        QVERIFY(muestra(fila(p, "Mora Ana"), "Aprobado"));
        // Colours follow the minimum: 65 is blue once it passes, and 64.9, just under it, is
        // orange.
        QCOMPARE(etiquetaPromedio(fila(p, "Mora Ana"))->property("colorNota").toString(), QString("#1976d2"));
        QVERIFY(muestra(fila(p, "Arias Luis"), "Reprobado"));
        QCOMPARE(etiquetaPromedio(fila(p, "Arias Luis"))->property("colorNota").toString(), QString("#f57c00"));

        // 67.5 shows as 68, and the dialog opens with it.
        d = abrirMinimo(p);
        QCOMPARE(d->findChild<CampoTexto *>("campoNotaMinima")->texto(), QString("65"));
        escribir(d->findChild<CampoTexto *>("campoNotaMinima")->edicion(), "67.5");
        // Return in the field saves, just as Guardar does.
        QTest::keyClick(d->findChild<CampoTexto *>("campoNotaMinima")->edicion(), Qt::Key_Return);
        ESPERAR_VERIFY(!p->cargando() && !Dialogo::activo());
        // 67.5 is shown rounded to 68, and Ana's 65 fails again.
        QCOMPARE(pastillaMinimo(p), QString("Mínimo: 68 pts"));
        QVERIFY(muestra(fila(p, "Mora Ana"), "Reprobado"));
        d = abrirMinimo(p);
        // The dialog reopens with the rounded 68.
        QCOMPARE(d->findChild<CampoTexto *>("campoNotaMinima")->texto(), QString("68"));
        // Both ends of the accepted range save. The dialog is reopened after each save, so the
        // loop leaves one open for Cancelar.
        for (const QString &limite : {QString("100"), QString("0")}) {
            escribir(d->findChild<CampoTexto *>("campoNotaMinima")->edicion(), limite);
            pulsar(boton(d, "Guardar"));
            ESPERAR_VERIFY(!Dialogo::activo());
            ESPERAR_VERIFY(!p->cargando());
            QCOMPARE(pastillaMinimo(p), "Mínimo: " + limite + " pts");
            d = abrirMinimo(p);
        }
        pulsar(boton(d, "Cancelar"));
        ESPERAR_VERIFY(!Dialogo::activo());

        // A new opening starts again at 70.
        auto *otra = abrir(v, g);
        QCOMPARE(pastillaMinimo(otra), QString("Mínimo: 70 pts"));
    }

    // The group card goes to the preview on US Letter whatever its set-up
    // asks; the workbook goes to Downloads.
    void salidasDesdeLaPantalla()
    {
        GrupoPromedios g = crearGrupoPromedios(3);
        calificar(matricular(g, "Ana", "Mora"), g.periodos.first(), g.rubros.first(), 90);
        Ventana v;
        auto *p = abrir(v, g);

        pulsar(boton(p, "Generar PDF del grupo"));
        ESPERAR_VERIFY(vistaPrevia());
        QCOMPARE(mensaje(), QString("Generando PDF..."));
        QPrinter *impresora = vistaPrevia()->printer();
        QCOMPARE(impresora->docName(), QString("Dirov_Matemáticas_7_-_1_2026.pdf"));
        // The page is set to A4 landscape and the preview is re-rendered. Reading Letter and
        // portrait afterwards shows that rendering sets the page again, whatever was set before.
        impresora->setPageSize(QPageSize(QPageSize::A4));
        impresora->setPageOrientation(QPageLayout::Landscape);
        auto *widget = vistaPrevia()->findChild<QPrintPreviewWidget *>();
        widget->updatePreview();
        QCOMPARE(impresora->pageLayout().pageSize().id(), QPageSize::Letter);
        QCOMPARE(impresora->pageLayout().orientation(), QPageLayout::Portrait);
        // The card of one student fits on one page.
        QCOMPARE(widget->pageCount(), 1);
        // Esc cancels the preview: nothing was printed, and nothing is said.
        QTest::keyClick(vistaPrevia(), Qt::Key_Escape);
        ESPERAR_VERIFY(!vistaPrevia());
        // Even the "Generando PDF..." message is gone.
        QCOMPARE(mensaje(), QString());

        // Printed from the preview (here into a file), the card is said to be made.
        pulsar(boton(p, "Generar PDF del grupo"));
        ESPERAR_VERIFY(vistaPrevia());
        const QString impreso = directorio() + "/impreso.pdf";
        // A file left from an earlier run is removed, so the size check measures this print.
        QFile::remove(impreso);
        // An output file name makes the printer write a PDF file instead of printing on paper.
        vistaPrevia()->printer()->setOutputFileName(impreso);
        QAction *imprimir = nullptr;
        // The Print action is found by its translated text, just as in the shortcut check.
        for (QAction *a : vistaPrevia()->findChildren<QAction *>())
            if (a->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
                imprimir = a;
        QVERIFY(imprimir);
        // The print dialog runs a loop of its own: it is accepted from a timer once it shows.
        QTimer aceptar;
        connect(&aceptar, &QTimer::timeout, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QPrintDialog *>(w); d && d->isVisible())
                    d->accept();
        });
        // Ticks every 10 ms while trigger blocks inside the print dialog's loop. It is stopped as
        // soon as trigger returns.
        aceptar.start(10);
        imprimir->trigger();
        aceptar.stop();
        ESPERAR_VERIFY(!vistaPrevia());
        QCOMPARE(mensaje(), QString("PDF generado correctamente"));
        // More than 1000 bytes shows real content was printed, not an empty file.
        QVERIFY(QFileInfo(impreso).size() > 1000);

        // Downloads, and Documents without that folder (none is made).
        const QString descargas = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Each round removes both folders first, and only the first recreates Downloads. In the
        // second round the workbook lands in Documents, and Downloads must still be absent
        // afterwards.
        for (const QString &carpeta : {descargas, documentos}) {
            QDir(descargas).removeRecursively();
            QDir(documentos).removeRecursively();
            if (carpeta == descargas)
                QVERIFY(QDir().mkpath(descargas));
            pulsar(boton(p, "Exportar a Excel"));
            const QString ruta = carpeta + "/Dirov_Matemáticas_7_-_1_2026.xlsx";
            // The export message carries the workbook's full path.
            ESPERAR_COMPARE(mensaje(), "Excel guardado en: " + ruta);
            QVERIFY(QFileInfo(ruta).size() > 1000);
            // Only the workbook is left in the folder: no temporary file.
            QCOMPARE(QDir(carpeta).entryList(QDir::Files), QStringList{"Dirov_Matemáticas_7_-_1_2026.xlsx"});
            QCOMPARE(QFileInfo::exists(descargas), carpeta == descargas);
        }
    }

    // A Downloads folder too long for a line of the message bar at
    // 1024 × 768: the message cuts the folder in its middle and keeps the
    // file name's end; the whole path is in the bar's tooltip.
    void excelEnUnaCarpetaLarga()
    {
        GrupoPromedios g = crearGrupoPromedios(3);
        calificar(matricular(g, "Ana", "Mora"), g.periodos.first(), g.rubros.first(), 90);
        // The folder part is 26 characters six times plus "fin", 159 characters on top of the
        // temporary directory.
        const QString carpeta = directorio() + "/" + QString("Descargas_del_año_lectivo_").repeated(6) + "fin";
        // Downloads is redirected through the XDG user-dirs file in the config folder, and the
        // comparison below confirms that Qt reads it.
        QFile dirs(qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs");
        QVERIFY(QDir().mkpath(QFileInfo(dirs).path()));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOWNLOAD_DIR=\"" + carpeta.toUtf8() + "\"\n");
        dirs.close();
        // The file is removed on every exit, including a failed check, so later tests see the
        // default Downloads again.
        const auto quitar = qScopeGuard([&dirs] { dirs.remove(); });
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), carpeta);
        // The folder is created first, so the workbook is written there and not in Documents.
        QVERIFY(QDir().mkpath(carpeta));
        Ventana v;
        v.resize(1024, 768);
        auto *p = abrir(v, g);

        pulsar(boton(p, "Exportar a Excel"));
        const QString ruta = carpeta + "/Dirov_Matemáticas_7_-_1_2026.xlsx";
        ESPERAR_COMPARE(mensaje(), "Excel guardado en: " + ruta);
        QVERIFY(QFileInfo::exists(ruta));
        QLabel *texto = nullptr;
        // The message label is found among the window's visible labels by its prefix.
        for (QLabel *l : v.findChildren<QLabel *>())
            if (l->isVisible() && l->text().startsWith("Excel guardado en: "))
                texto = l;
        QVERIFY(texto);
        const QString visto = texto->text();
        // The prefix is stripped; what remains is the path as drawn.
        const QString camino = visto.mid(QString("Excel guardado en: ").size());
        // Cut in its middle, wherever the temporary folder is: what shows on
        // either side of "…" is the path's own start and end, the file's
        // name ending it.
        const qsizetype corte = camino.indexOf(QChar(0x2026));
        // The ellipsis must exist and must not open the path.
        QVERIFY2(corte > 0, qPrintable(visto));
        QVERIFY2(ruta.startsWith(camino.left(corte)), qPrintable(visto));
        QVERIFY2(ruta.endsWith(camino.mid(corte + 1)), qPrintable(visto));
        QVERIFY2(camino.endsWith("_-_1_2026.xlsx"), qPrintable(visto));
        // The shortened path fits the label's width, and the label's right edge stays inside the
        // 1024-pixel window.
        QVERIFY(texto->fontMetrics().horizontalAdvance(camino) <= texto->width());
        QVERIFY(texto->mapTo(&v, QPoint(texto->width(), 0)).x() <= 1024);
        // The tooltip holds the whole message, unshortened, through Tema::ayudaPlana.
        QCOMPARE(texto->toolTip(), Tema::ayudaPlana(mensaje()));
    }
};

// The class is declared with Q_OBJECT in this .cpp, so its moc output is included at the end of
// the file.
PRUEBA_MAIN(TestPromedioFinal)
#include "test_promedio_final.moc"
