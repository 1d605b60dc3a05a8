// The daily-work screen through its widgets: the notice without
// indicators, the matrix with its cells, share and sideways wheel, and the
// individual view: range check, Enter saving one score, "Guardar" of a
// column in one job, "Guardar y Siguiente" moving on only after a save, and
// the keyboard over the fields with each save updating them in place; a
// save that waits shows its ring and takes no second press, and keeps the
// screen from going until it ends; a failure is never dropped.

#include "comun/entorno.h"
#include "comun/grupo_cotidiano.h"
#include "comun/guardado_retenido.h"
#include "comun/gui.h"
#include "pantallas/cotidiano.h"
#include "pantallas/cotidiano_individual.h"
#include "rovavad_dirov_tulmera.h"
#include "servicios/api.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <optional>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// A topic of `maximos.size()` indicators dated 4 to 8 March 2024.
QList<qint64> indicadores(const GrupoCotidiano &g, const QList<int> &maximos)
{
    const qint64 t = esperar(
        Api::crearTemaEvaluacion(g.grupo, g.periodo, g.rubro, "Lectura", 0, "2024-03-04", "2024-03-08"));
    QList<qint64> r;
    for (int i = 0; i < maximos.size(); ++i)
        r << esperar(Api::crearIndicador(g.grupo, g.periodo, g.rubro, t,
                                         QString("Indicador %1").arg(i + 1, 2, 10, QChar('0')), maximos.at(i),
                                         "2024-03-04", "2024-03-08"));
    return r;
}

PantallaCotidiano *abrir(Ventana &v, const GrupoCotidiano &g)
{
    auto *c = new PantallaCotidiano(g.grupo, "Matemáticas - 7-1", g.periodo, "I Periodo", g.rubro);
    v.abrir(c);
    return c;
}

// Opens the individual view and waits for its table.
QTableView *aIndividual(PantallaCotidiano *c)
{
    (void)esperarQue([c] { return boton(c, "Calificar indicadores") != nullptr; });
    pulsar(boton(c, "Calificar indicadores"));
    (void)esperarQue([c] { return c->findChild<QTableView *>("tablaIndividual") != nullptr; });
    return c->findChild<QTableView *>("tablaIndividual");
}

QTableView *tabla(PantallaCotidiano *c) { return c->findChild<QTableView *>("tablaIndividual"); }

QString nota(const GrupoCotidiano &g, qint64 estudiante)
{
    return shell(QString("SELECT e.nota FROM evaluacion e JOIN grupo_estudiante ge ON ge.id = e.grupo_estudiante_id"
                         " WHERE ge.estudiante_id = %1 AND e.rubro_id = %2")
                     .arg(estudiante)
                     .arg(g.rubro))
        .trimmed();
}

} // namespace

class TestCotidiano : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    void init() { nuevaBase(); }
    void cleanup() { cerrarDialogos(); }

    void celda_data()
    {
        QTest::addColumn<QVariant>("nota");
        QTest::addColumn<QVariant>("logro");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("sin nota") << QVariant() << QVariant() << QStringList{"--"};
        QTest::newRow("8 de 10") << QVariant(8) << QVariant(80.0) << QStringList{"8", "80%"};
        QTest::newRow("cero") << QVariant(0) << QVariant(0.0) << QStringList{"0", "0%"};
        QTest::newRow("media sube") << QVariant(1) << QVariant(12.5) << QStringList{"1", "13%"};
        QTest::newRow("dos tercios") << QVariant(2) << QVariant(200.0 / 3) << QStringList{"2", "67%"};
        QTest::newRow("máximo bajo 1: sin porcentaje") << QVariant(3) << QVariant() << QStringList{"3"};
    }
    void celda()
    {
        QFETCH(QVariant, nota);
        QFETCH(QVariant, logro);
        QTEST(TablaMatrizCotidiano::lineasCelda({{"nota", nota}, {"puntaje_maximo", 10}, {"porcentaje_logro", logro}}),
              "lineas");
    }

    void sinIndicadores()
    {
        const GrupoCotidiano g = crearGrupoCotidiano();
        Ventana v;
        bool cerrada = false;
        auto *c = new PantallaCotidiano(g.grupo, "Matemáticas - 7-1", g.periodo, "I Periodo", std::nullopt);
        v.abrir(c, nullptr, &cerrada);
        ESPERAR_VERIFY(muestra(c, "No hay indicadores registrados para este periodo"));
        pulsar(boton(c, "Volver"));
        ESPERAR_VERIFY(cerrada);
    }

    // Another program on the file: the load reads while it reads or writes.
    // Indicators left without their part are mended in a write of their
    // own, which waits for a writer that lets go.
    void conOtroProgramaEnElArchivo_data()
    {
        QTest::addColumn<QString>("toma");
        QTest::addColumn<bool>("reparar"); // the indicators have lost their part
        const QString escritor = "BEGIN IMMEDIATE; INSERT INTO materia (nombre) VALUES ('Robótica');";
        QTest::newRow("un lector") << "BEGIN; SELECT count(*) FROM indicador;" << false;
        QTest::newRow("un escritor") << escritor << false;
        QTest::newRow("un escritor que suelta, indicadores por reparar") << escritor << true;
    }
    void conOtroProgramaEnElArchivo()
    {
        QFETCH(QString, toma);
        QFETCH(bool, reparar);
        const GrupoCotidiano g = crearGrupoCotidiano();
        indicadores(g, {10, 10, 10});
        if (reparar)
            ejecutar("UPDATE indicador SET rubro_id = 0");
        OtroProceso otro(toma);
        QVERIFY(otro.tomado());
        const int esperas = BaseDatos::esperasDeBloqueo();
        Ventana v;
        auto *c = abrir(v, g);
        if (reparar) {
            ESPERAR_VERIFY(BaseDatos::esperasDeBloqueo() > esperas);
            otro.soltar("COMMIT;");
        }
        ESPERAR_VERIFY_PLAZO(muestra(c, "3 Indicadores"), 3 * BaseDatos::kEsperaBloqueoMs);
        // Only a write waited.
        QCOMPARE(BaseDatos::esperasDeBloqueo() > esperas, reparar);
        otro.soltar();
        QCOMPARE(shell("SELECT group_concat(DISTINCT rubro_id) FROM indicador"), QString::number(g.rubro));
    }

    // A load that fails says so, never as an empty period, and
    // "Reintentar" loads again.
    void cargaFallidaSeDiceYSeReintenta()
    {
        const GrupoCotidiano g = crearGrupoCotidiano();
        indicadores(g, {10, 10, 10});
        ejecutar("ALTER TABLE indicador RENAME TO apartada");
        Ventana v;
        auto *c = abrir(v, g);
        ESPERAR_VERIFY(c->findChild<QWidget *>("avisoFalloCarga"));
        QVERIFY(muestraParte(c, "Error al cargar datos: no such table: indicador"));
        QVERIFY(!muestra(c, "No hay indicadores registrados para este periodo"));
        ejecutar("ALTER TABLE apartada RENAME TO indicador");
        pulsar(botonLlamado(c, "botonReintentar"));
        ESPERAR_VERIFY(muestra(c, "3 Indicadores"));
        ESPERAR_VERIFY(!c->findChild<QWidget *>("avisoFalloCarga"));
    }

    // A dozen indicators: the header, the share, the cells and the wheel.
    void matriz()
    {
        const GrupoCotidiano g = crearGrupoCotidiano();
        const QList<qint64> ids = indicadores(g, QList<int>(12, 10));
        esperar(Api::guardarCalificacionIndicador(ids[0], g.ana, 8, "2024-03-05"));
        // A score kept from before its maximum was lowered counts as the maximum.
        esperar(Api::guardarCalificacionIndicador(ids[1], g.ana, 8, "2024-03-05"));
        esperar(Api::actualizarIndicador(ids[1], g.periodo, g.rubro, "Indicador 02", 5, "2024-03-04", "2024-03-08"));
        Ventana v;
        auto *c = abrir(v, g);
        ESPERAR_VERIFY(muestra(c, "VISTA: Matriz Completa"));
        QVERIFY(muestra(c, "Matemáticas - 7-1 - I Periodo"));
        QVERIFY(muestra(c, "12 Indicadores"));
        QVERIFY(muestra(c, "Cada uno vale: 1.67%"));
        QVERIFY(muestra(c, "12 indicadores"));
        QVERIFY(muestra(c, "Desliza horizontalmente o usa Shift + rueda del mouse →"));
        auto *tabla = c->findChild<TablaMatrizCotidiano *>();
        QVERIFY(tabla);
        QCOMPARE(tabla->width(), 170 * 12 + 200 + 12 * 12);
        QCOMPARE(tabla->height(), 110 + 45 * 2 + 1);
        QCOMPARE(tabla->texto(0, 0), QStringList{"Rojas Ana"}); // no second surname: one blank
        QCOMPARE(tabla->texto(0, 1), (QStringList{"8", "80%"}));
        QCOMPARE(tabla->texto(0, 2), (QStringList{"8", "100%"}));
        QCOMPARE(tabla->texto(1, 1), QStringList{"--"});
        QCOMPARE(nota(g, g.ana), QString("15")); // (80 + 100) / 12

        auto *area = c->findChild<QScrollArea *>("areaMatriz");
        QScrollBar *h = area->horizontalScrollBar();
        QCOMPARE(h->value(), 0);
        QVERIFY(h->maximum() > 0);
        const QPoint centro = area->viewport()->rect().center();
        QWheelEvent lado(centro, area->viewport()->mapToGlobal(centro), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &lado);
        QCOMPARE(h->value(), 120);
        QWheelEvent atras(centro, area->viewport()->mapToGlobal(centro), QPoint(), QPoint(0, 960), Qt::NoButton,
                          Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &atras);
        QCOMPARE(h->value(), 0); // clamped
    }

    // The matrix shows a scroll bar only in the direction it scrolls: a
    // class of four with three indicators shows none.
    void barrasSoloSiDesplaza_data()
    {
        QTest::addColumn<int>("estudiantes");
        QTest::addColumn<int>("columnas");
        QTest::addColumn<bool>("deLado");
        QTest::addColumn<bool>("vertical");
        QTest::newRow("4 × 3") << 4 << 3 << false << false;
        QTest::newRow("4 × 12") << 4 << 12 << true << false;
        QTest::newRow("22 × 3") << 22 << 3 << false << true;
        QTest::newRow("22 × 12") << 22 << 12 << true << true;
    }
    void barrasSoloSiDesplaza()
    {
        QFETCH(int, estudiantes);
        QFETCH(int, columnas);
        QFETCH(bool, deLado);
        QFETCH(bool, vertical);
        const GrupoCotidiano g = crearGrupoCotidiano();
        for (int i = 2; i < estudiantes; ++i) {
            const qint64 e = insertar("estudiante", {{"nombre", QString("Nombre%1").arg(i)}, {"apellido1", "Zapata"}});
            insertar("grupo_estudiante", {{"grupo_id", g.grupo}, {"estudiante_id", e}});
        }
        indicadores(g, QList<int>(columnas, 10));
        Ventana v;
        v.resize(1280, 720);
        auto *c = abrir(v, g);
        ESPERAR_VERIFY(c->findChild<TablaMatrizCotidiano *>());
        auto *area = c->findChild<QScrollArea *>("areaMatriz");
        asentar();
        QScrollBar *h = area->horizontalScrollBar(), *ver = area->verticalScrollBar();
        QCOMPARE(h->maximum() > 0, deLado);
        QCOMPARE(ver->maximum() > 0, vertical);
        QCOMPARE(h->isVisible(), deLado);
        QCOMPARE(ver->isVisible(), vertical);
    }

    // Fourteen indicators and a class that needs scrolling both ways: at the
    // matrix's right end and further down, the names column is still drawn
    // at the viewport's left edge, each name beside its own row, and the
    // heading row at its top edge.
    void nombresSiguenALaVista()
    {
        const GrupoCotidiano g = crearGrupoCotidiano();
        for (int i = 0; i < 20; ++i) {
            const qint64 e = insertar("estudiante", {{"nombre", QString("Nombre%1").arg(i)},
                                                     {"apellido1", QString("Zapata%1").arg(i, 2, 10, QChar('0'))}});
            insertar("grupo_estudiante", {{"grupo_id", g.grupo}, {"estudiante_id", e}});
        }
        indicadores(g, QList<int>(14, 10));
        Ventana v;
        v.resize(1024, 700);
        auto *c = abrir(v, g);
        ESPERAR_VERIFY(c->findChild<TablaMatrizCotidiano *>());
        auto *area = c->findChild<QScrollArea *>("areaMatriz");
        auto *tabla = qobject_cast<TablaMatrizCotidiano *>(area->widget());
        auto *nombres = area->viewport()->findChild<QWidget *>("columnaNombresMatriz");
        QVERIFY(tabla && nombres);
        asentar();
        // The names and the gap beside them.
        const QRect columna(0, 0, TablaMatrizCotidiano::kAnchoNombre + TablaMatrizCotidiano::kSeparacion,
                            area->viewport()->height());
        const QImage antes = area->viewport()->grab(columna).toImage();

        QScrollBar *h = area->horizontalScrollBar(), *ver = area->verticalScrollBar();
        QVERIFY(h->maximum() > TablaMatrizCotidiano::kAnchoNombre);
        QVERIFY(ver->maximum() > TablaMatrizCotidiano::kAltoFila);
        h->setValue(h->maximum());
        asentar();
        QVERIFY(tabla->x() < -TablaMatrizCotidiano::kAnchoNombre); // the grid's own names are out of view
        QVERIFY(nombres->isVisible());
        QCOMPARE(nombres->mapTo(area->viewport(), QPoint()).x(), 0);
        QCOMPARE(area->viewport()->grab(columna).toImage(), antes);

        ver->setValue(ver->maximum());
        asentar();
        // The heading row stays at the top, following the indicators
        // sideways: the last indicator's heading is drawn there whole.
        auto *cabecera = area->viewport()->findChild<QWidget *>("filaCabeceraMatriz");
        QVERIFY(cabecera && cabecera->isVisible());
        QCOMPARE(cabecera->geometry(), QRect(tabla->x(), 0, tabla->width(), TablaMatrizCotidiano::kAltoCabecera));
        const QRect ultima(TablaMatrizCotidiano::kAnchoNombre + TablaMatrizCotidiano::kSeparacion
                               + 13 * (TablaMatrizCotidiano::kAnchoColumna + TablaMatrizCotidiano::kSeparacion),
                           0, TablaMatrizCotidiano::kAnchoColumna, TablaMatrizCotidiano::kAltoCabecera);
        QCOMPARE(area->viewport()->grab(ultima.translated(tabla->x(), 0)).toImage(), tabla->grab(ultima).toImage());
        QCOMPARE(nombres->mapTo(area->viewport(), QPoint()).x(), 0);
        QCOMPARE(nombres->y(), tabla->y()); // row by row beside the grid
        // The last student's name stands on the last row's band.
        const int ultimaFila = TablaMatrizCotidiano::kAltoCabecera + TablaMatrizCotidiano::kAltoFila * 21;
        QCOMPARE(tabla->texto(21, 0), QStringList{"Zapata19 Nombre19"});
        const QImage abajo = area->viewport()->grab(columna).toImage();
        const QImage fila =
            tabla->grab(QRect(0, ultimaFila, TablaMatrizCotidiano::kAnchoNombre, TablaMatrizCotidiano::kAltoFila)).toImage();
        const int y = ultimaFila + tabla->y();
        QCOMPARE(abajo.copy(0, y, fila.width(), fila.height()), fila);
    }

    // Scoring one indicator of four: 8 of 10 gives 20; the range check; the
    // navigation; Enter saves one score.
    void calificarIndividual()
    {
        const GrupoCotidiano g = crearGrupoCotidiano();
        indicadores(g, {10, 5, 5, 5});
        Ventana v;
        auto *c = abrir(v, g);
        aIndividual(c);
        QVERIFY(muestra(c, "Indicador 1 / 4"));
        QVERIFY(muestra(c, "Semana: 4/Mar - 8/Mar/2024"));
        QVERIFY(muestra(c, "Calificados: 0/2"));
        QVERIFY(!boton(c, "Indicador anterior")->isEnabled());
        QVERIFY(boton(c, "Siguiente indicador")->isEnabled());
        QCOMPARE(campoCotidiano(c, g.ana)->placeholderText(), QString("1-10"));

        escribir(campoCotidiano(c, g.ana), "1x1"); // digits only
        QCOMPARE(campoCotidiano(c, g.ana)->text(), QString());
        ESPERAR_COMPARE(mensaje(), QString("La nota debe estar entre 0 y 10"));
        escribir(campoCotidiano(c, g.ana), "8");
        QTest::keyClick(campoCotidiano(c, g.ana), Qt::Key_Return);
        ESPERAR_VERIFY(muestra(c, "Calificados: 1/2"));
        QCOMPARE(nota(g, g.ana), QString("20"));
        QCOMPARE(celdaCotidiano(c, g.ana, 3).data().toString(), QString("80%"));
        QCOMPARE(campoCotidiano(c, g.ana)->text(), QString("8"));
        QVERIFY(nota(g, g.luis).isEmpty()); // never scored: no grade row

        for (int i = 0; i < 3; ++i)
            pulsar(boton(c, "Siguiente indicador"));
        ESPERAR_VERIFY(muestra(c, "Indicador 4 / 4"));
        QVERIFY(!boton(c, "⏭️ Guardar y Siguiente"));
        QVERIFY(boton(c, "Guardar"));
        QVERIFY(!boton(c, "Siguiente indicador")->isEnabled());

        pulsar(boton(c, "Vista general de indicadores"));
        ESPERAR_VERIFY(muestra(c, "VISTA: Matriz Completa"));
        QCOMPARE(c->findChild<TablaMatrizCotidiano *>()->texto(0, 1), (QStringList{"8", "80%"}));
    }

    // "Guardar" stores the column in one job: a failure stores none and
    // keeps the fields; "Guardar y Siguiente" moves on only after a save.
    void guardarColumna()
    {
        const GrupoCotidiano g = crearGrupoCotidiano();
        indicadores(g, {10, 5});
        Ventana v;
        auto *c = abrir(v, g);
        aIndividual(c);
        escribir(campoCotidiano(c, g.ana), "7");
        escribir(campoCotidiano(c, g.luis), "10");
        ejecutar("CREATE TRIGGER bloqueo BEFORE INSERT ON evaluacion WHEN NEW.grupo_estudiante_id ="
                 " (SELECT max(id) FROM grupo_estudiante) BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
        QVERIFY(boton(c, "⏭️ Guardar y Siguiente"));
        pulsar(boton(c, "⏭️ Guardar y Siguiente"));
        ESPERAR_VERIFY2(mensaje().startsWith("Error al guardar: disco lleno"), qPrintable(mensaje()));
        ESPERAR_VERIFY(muestra(c, "Indicador 1 / 2"));
        QCOMPARE(campoCotidiano(c, g.ana)->text(), QString("7"));
        QCOMPARE(campoCotidiano(c, g.luis)->text(), QString("10"));
        QCOMPARE(shell("SELECT count(*) FROM calificacion_indicador").trimmed(), QString("0"));

        ejecutar("DROP TRIGGER bloqueo");
        pulsar(boton(c, "⏭️ Guardar y Siguiente"));
        ESPERAR_COMPARE(mensaje(), QString("2 calificaciones guardadas correctamente"));
        ESPERAR_VERIFY(muestra(c, "Indicador 2 / 2"));
        QCOMPARE(nota(g, g.ana), QString("35"));
        QCOMPARE(nota(g, g.luis), QString("50"));
        QVERIFY(muestra(c, "Calificados: 0/2"));
        QCOMPARE(campoCotidiano(c, g.ana)->text(), QString());

        // Nothing valid: the reload still reports 0.
        pulsar(boton(c, "Guardar"));
        ESPERAR_COMPARE(mensaje(), QString("0 calificaciones guardadas correctamente"));
    }

    // "Guardar y Siguiente" pressed from the keyboard: the next indicator
    // shows from its top with the focus on its first score, in view, not on
    // the button left below; a second Space types into that score.
    void guardarYSiguienteConElTeclado()
    {
        // Students enough for the button to lie below the page's first screen.
        const GrupoCotidiano g = crearGrupoCotidiano();
        for (int i = 0; i < 20; ++i) {
            const qint64 e = insertar("estudiante", {{"nombre", QString("Nombre%1").arg(i)},
                                                     {"apellido1", QString("Zapata%1").arg(i, 2, 10, QChar('0'))}});
            insertar("grupo_estudiante", {{"grupo_id", g.grupo}, {"estudiante_id", e}});
        }
        indicadores(g, {10, 5});
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        auto *c = abrir(v, g);
        aIndividual(c);
        escribir(campoCotidiano(c, g.ana), "7");
        QAbstractButton *siguiente = boton(c, "⏭️ Guardar y Siguiente");
        siguiente->setFocus(Qt::TabFocusReason);
        // Given the focus, the button is scrolled into view.
        asentar();
        QTest::keyClick(siguiente, Qt::Key_Space);
        ESPERAR_VERIFY(muestra(c, "Indicador 2 / 2"));
        ESPERAR_VERIFY(QApplication::focusWidget() && tabla(c)->isAncestorOf(QApplication::focusWidget()));
        QWidget *f = QApplication::focusWidget();
        QVERIFY(!f->visibleRegion().isEmpty());
        const QString guardadas = shell("SELECT count(*) FROM calificacion_indicador");
        QTest::keyClick(f, Qt::Key_Space);
        asentar();
        QCOMPARE(shell("SELECT count(*) FROM calificacion_indicador"), guardadas);
        QVERIFY(muestra(c, "Indicador 2 / 2"));
    }

    // While "Guardar" waits for the database it shows the ring in place of
    // its label and, as "Guardar y Siguiente" and the arrows, takes no
    // press; an Enter meanwhile is saved right after it. Then all is as before.
    void guardarQueEspera()
    {
        const GrupoCotidiano g = crearGrupoCotidiano();
        indicadores(g, {10, 10});
        Ventana v;
        auto *c = abrir(v, g);
        aIndividual(c);
        escribir(campoCotidiano(c, g.ana), "7");
        auto *guardar = c->findChild<BotonOcupado *>("botonGuardar");
        auto *siguiente = c->findChild<BotonOcupado *>("botonGuardarYSiguiente");
        QAbstractButton *flecha = boton(c, "Siguiente indicador");
        QVERIFY(guardar && siguiente && flecha && flecha->isEnabled());
        QSemaphore ocupado;
        BaseDatos::trabajoSinTransaccion([&ocupado] { ocupado.acquire(); });
        pulsar(guardar);
        QVERIFY(c->guardando());
        QVERIFY(guardar->ocupado() && !guardar->isEnabled() && guardar->text().isEmpty());
        QVERIFY(!siguiente->ocupado() && !siguiente->isEnabled());
        QVERIFY(!flecha->isEnabled());
        QLineEdit *luis = campoCotidiano(c, g.luis);
        QVERIFY(luis);
        escribir(luis, "9");
        QTest::keyClick(luis, Qt::Key_Return);
        pulsar(guardar);
        procesarEventos();
        QCOMPARE(shell("SELECT count(*) FROM calificacion_indicador").trimmed(), QString("0"));

        ocupado.release();
        ESPERAR_COMPARE(mensaje(), QString("1 calificaciones guardadas correctamente"));
        ESPERAR_VERIFY(!c->guardando());
        QCOMPARE(shell("SELECT estudiante_id || ':' || nota FROM calificacion_indicador ORDER BY estudiante_id"),
                 QString("%1:7\n%2:9").arg(g.ana).arg(g.luis));
        QVERIFY(!guardar->ocupado() && guardar->isEnabled());
        QCOMPARE(guardar->text(), QString("Guardar"));
        QVERIFY(siguiente->isEnabled() && flecha->isEnabled());
    }

    // "Guardar" pressed with the mouse or from the keyboard keeps the
    // keyboard's focus for its button: while it saves, the focus rests off
    // the grid (never on a field of the table, which would open it), and
    // once the scores are in, the button has it again.
    void guardarConservaElFoco_data()
    {
        QTest::addColumn<bool>("teclado");
        QTest::newRow("con el ratón") << false;
        QTest::newRow("con la barra espaciadora") << true;
    }
    void guardarConservaElFoco()
    {
        QFETCH(bool, teclado);
        const GrupoCotidiano g = crearGrupoCotidiano();
        indicadores(g, {10, 10});
        Ventana v;
        QApplication::setActiveWindow(&v);
        auto *c = abrir(v, g);
        QTableView *t = aIndividual(c);
        escribir(campoCotidiano(c, g.ana), "7");
        auto *guardar = c->findChild<BotonOcupado *>("botonGuardar");
        QVERIFY(t && guardar);
        QSemaphore ocupado;
        BaseDatos::trabajoSinTransaccion([&ocupado] { ocupado.acquire(); });
        if (teclado) {
            guardar->setFocus(Qt::TabFocusReason);
            QTest::keyClick(guardar, Qt::Key_Space);
        } else {
            pulsar(guardar);
        }
        QVERIFY(c->guardando());
        procesarEventos();
        QWidget *f = QApplication::focusWidget();
        QVERIFY2(f != t && !t->isAncestorOf(f), f ? qPrintable(f->objectName()) : "");
        QVERIFY(!t->indexWidget(t->model()->index(0, ModeloIndividualCotidiano::kColNota)));

        ocupado.release();
        ESPERAR_VERIFY(!c->guardando());
        ESPERAR_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(guardar));
        QCOMPARE(shell("SELECT count(*) FROM calificacion_indicador").trimmed(), QString("1"));
    }

    // A maximum lowered under the fields: "Guardar" marks each field above
    // it, stores none of them and counts only what it stored; "Guardar y
    // Siguiente" stays for the correction; corrected, the field is saved.
    void maximoRebajado()
    {
        const GrupoCotidiano g = crearGrupoCotidiano();
        const QList<qint64> ids = indicadores(g, {10, 10});
        Ventana v;
        auto *c = abrir(v, g);
        aIndividual(c);
        escribir(campoCotidiano(c, g.ana), "9");
        escribir(campoCotidiano(c, g.luis), "4");
        // Lowered elsewhere; the next load brings the new maximum and keeps the fields.
        esperar(Api::actualizarIndicador(ids[0], g.periodo, g.rubro, "Indicador 01", 5, "2024-03-04", "2024-03-08"));
        QTest::keyClick(campoCotidiano(c, g.luis), Qt::Key_Return);
        ESPERAR_COMPARE(campoCotidiano(c, g.ana) ? campoCotidiano(c, g.ana)->placeholderText() : QString(),
                        QString("1-5"));
        QCOMPARE(campoCotidiano(c, g.ana)->text(), QString("9"));

        auto error = [&](qint64 estudiante) {
            return celdaCotidiano(c, estudiante, 2).data(ModeloIndividualCotidiano::kRolError).toString();
        };
        QCOMPARE(error(g.ana), QString());
        pulsar(boton(c, "⏭️ Guardar y Siguiente"));
        ESPERAR_COMPARE(mensaje(), QString("1 calificaciones guardadas correctamente"));
        ESPERAR_VERIFY(campoCotidiano(c, g.ana));
        QVERIFY(muestra(c, "Indicador 1 / 2"));
        QCOMPARE(error(g.ana), QString("Máximo 5 pts"));
        QCOMPARE(error(g.luis), QString());
        QCOMPARE(campoCotidiano(c, g.ana)->text(), QString("9"));
        QCOMPARE(shell(QString("SELECT estudiante_id || ':' || nota FROM calificacion_indicador ORDER BY estudiante_id")),
                 QString("%1:4").arg(g.luis));

        // The mark outlives another save; correcting the field clears it.
        pulsar(boton(c, "Guardar"));
        ESPERAR_VERIFY(!c->guardando());
        QCOMPARE(error(g.ana), QString("Máximo 5 pts"));
        escribir(campoCotidiano(c, g.ana), "5");
        QCOMPARE(error(g.ana), QString());
        pulsar(boton(c, "⏭️ Guardar y Siguiente"));
        ESPERAR_VERIFY(muestra(c, "Indicador 2 / 2"));
        QCOMPARE(mensaje(), QString("2 calificaciones guardadas correctamente"));
        QCOMPARE(shell(QString("SELECT estudiante_id || ':' || nota FROM calificacion_indicador ORDER BY estudiante_id")),
                 QString("%1:5\n%2:4").arg(g.ana).arg(g.luis));
        QCOMPARE(nota(g, g.ana), QString("50")); // 5 of 5 on one indicator of two
    }

    // The keyboard as in a column of fields: Tab from field to field and on
    // to "Guardar", Shift+Tab back; Enter saves one score and the field keeps
    // the focus. Each save updates the same table in place.
    void tecladoYGuardarEnSitio()
    {
        const GrupoCotidiano g = crearGrupoCotidiano();
        indicadores(g, {10, 5});
        Ventana v;
        QApplication::setActiveWindow(&v);
        auto *c = abrir(v, g);
        QPointer<QTableView> t = aIndividual(c);
        QVERIFY(t);
        QLineEdit *ana = campoCotidiano(c, g.ana);
        QVERIFY(ana && ana->hasFocus());
        QTest::keyClicks(ana, "7");
        QTest::keyClick(ana, Qt::Key_Tab);
        ESPERAR_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                        QString("nota_%1").arg(g.luis));
        QTest::keyClicks(QApplication::focusWidget(), "9");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ESPERAR_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(boton(c, "Guardar")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ESPERAR_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                        QString("nota_%1").arg(g.luis));
        auto *luis = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QCOMPARE(luis->text(), QString("9"));

        QTest::keyClick(luis, Qt::Key_Return);
        ESPERAR_VERIFY(muestra(c, "Calificados: 1/2"));
        QCOMPARE(nota(g, g.luis), QString("45")); // 90 % of one indicator of two
        QCOMPARE(celdaCotidiano(c, g.luis, 3).data().toString(), QString("90%"));
        QCOMPARE(celdaCotidiano(c, g.ana, 3).data().toString(), QString("--"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(luis)); // the same field, still open
        QCOMPARE(tabla(c), t.data());

        pulsar(boton(c, "Guardar"));
        ESPERAR_COMPARE(mensaje(), QString("2 calificaciones guardadas correctamente"));
        QVERIFY(muestra(c, "Calificados: 2/2"));
        QCOMPARE(celdaCotidiano(c, g.ana, 3).data().toString(), QString("70%"));
        QCOMPARE(tabla(c), t.data());

        pulsar(boton(c, "⏭️ Guardar y Siguiente"));
        ESPERAR_VERIFY(muestra(c, "Indicador 2 / 2"));
        QVERIFY(t);
        QCOMPARE(tabla(c), t.data());
        QCOMPARE(celdaCotidiano(c, g.ana, 2).data().toString(), QString());
        QCOMPARE(campoCotidiano(c, g.ana)->placeholderText(), QString("1-5"));
    }

    // Another program holds the file while "Guardar" waits for it: the back
    // arrow keeps the screen, saying so at once, and a second press
    // meanwhile does nothing. Written, the screen goes; refused (the lock
    // wait over), it stays with the red message and the scores typed, and
    // the next press leaves without them.
    void atrasEsperaAlGuardado_data()
    {
        QTest::addColumn<bool>("seGuarda");
        QTest::newRow("el otro programa suelta el archivo") << true;
        QTest::newRow("la espera se acaba") << false;
    }
    void atrasEsperaAlGuardado()
    {
        QFETCH(bool, seGuarda);
        const GrupoCotidiano g = crearGrupoCotidiano();
        indicadores(g, {10});
        Ventana v;
        bool cerrada = false;
        auto *c = new PantallaCotidiano(g.grupo, "Matemáticas - 7-1", g.periodo, "I Periodo", g.rubro);
        v.abrir(c, nullptr, &cerrada);
        aIndividual(c);
        escribir(campoCotidiano(c, g.ana), "7");
        escribir(campoCotidiano(c, g.luis), "10");
        GuardadoRetenido guardado(boton(c, "Guardar"));
        QVERIFY(guardado.esperando());
        pulsar(c->botonVolver());
        QCOMPARE(mensaje(), QString("Guardando las calificaciones de 2 estudiantes…"));
        pulsar(c->botonVolver());
        procesarEventos();
        QVERIFY(!cerrada);
        QVERIFY(c->findChild<BotonOcupado *>("botonGuardar")->ocupado());
        if (seGuarda) {
            guardado.soltar();
            ESPERAR_VERIFY(cerrada);
            QCOMPARE(mensaje(), QString("2 calificaciones guardadas correctamente"));
            QCOMPARE(shell("SELECT estudiante_id || ':' || nota FROM calificacion_indicador ORDER BY estudiante_id"),
                     QString("%1:7\n%2:10").arg(g.ana).arg(g.luis));
            return;
        }
        guardado.agotarEspera();
        ESPERAR_COMPARE(mensaje(), QString("No se pudieron guardar las calificaciones de 2 estudiantes."
                                           " Pulsá Atrás otra vez para salir sin guardar."));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
        QVERIFY(!cerrada);
        QCOMPARE(campoCotidiano(c, g.ana)->text(), QString("7"));
        QCOMPARE(campoCotidiano(c, g.luis)->text(), QString("10"));
        pulsar(c->botonVolver());
        QVERIFY(cerrada);
        QCOMPARE(shell("SELECT count(*) FROM calificacion_indicador").trimmed(), QString("0"));
    }

    // The window is closed while "Guardar" waits for another program's hold
    // of the file: it waits too, and closes once the scores are written;
    // when they cannot be, it asks before leaving without them.
    void cerrarLaVentanaEsperaAlGuardado_data() { casosDeCierreEsperaAlGuardado(); }
    void cerrarLaVentanaEsperaAlGuardado()
    {
        QFETCH(QString, respuesta);
        const bool seGuarda = respuesta.isEmpty();
        const GrupoCotidiano g = crearGrupoCotidiano();
        indicadores(g, {10});
        const auto w = abrirVentana();
        auto *c = new PantallaCotidiano(g.grupo, "Matemáticas - 7-1", g.periodo, "I Periodo", g.rubro);
        w->navegador()->apilar(c);
        aIndividual(c);
        escribir(campoCotidiano(c, g.ana), "7");
        escribir(campoCotidiano(c, g.luis), "10");
        GuardadoRetenido guardado(boton(c, "Guardar"));
        cierreEsperaAlGuardado(w.get(), guardado, respuesta,
                               "No se pudieron guardar las calificaciones de 2 estudiantes");
        QCOMPARE(shell("SELECT count(*) FROM calificacion_indicador").trimmed(), seGuarda ? QString("2") : QString("0"));
        // Back on the screen, the scores typed wait for "Guardar".
        if (respuesta == "Volver")
            QCOMPARE(campoCotidiano(c, g.ana)->text(), QString("7"));
    }

    // A save whose screen closed anyway while it waited (closed by the
    // program, or with its window) is not lost when it fails.
    void guardadoDePantallaCerrada_data()
    {
        QTest::addColumn<bool>("conVentana");
        QTest::newRow("la pantalla se cierra") << true;
        QTest::newRow("la ventana se cierra") << false;
    }
    void guardadoDePantallaCerrada()
    {
        QFETCH(bool, conVentana);
        const GrupoCotidiano g = crearGrupoCotidiano();
        indicadores(g, {10});
        std::optional<Ventana> v;
        v.emplace();
        auto *c = abrir(*v, g);
        aIndividual(c);
        escribir(campoCotidiano(c, g.ana), "7");
        GuardadoRetenido guardado(boton(c, "Guardar"));
        fallaSinPantalla(
            guardado,
            [&] {
                if (conVentana)
                    c->cerrar();
                else
                    v.reset();
            },
            conVentana,
            "No se pudieron guardar las calificaciones de 1 estudiante: Otro programa está usando el libro de notas: cerralo y volvé a intentar.");
    }

    // A message takes its band at the window's bottom, and the page above it
    // is laid out shorter: the button the teacher is on, at the bottom of the
    // scrolled page of a class of 30, stays in view. So does "Guardar" when
    // the red bar of its failed save comes, the button the teacher retries
    // with.
    void mensajeNoTapaElBotonEnfocado_data()
    {
        QTest::addColumn<QSize>("ventana");
        QTest::addColumn<bool>("fallo");
        for (const QSize &tam : {QSize(1366, 900), QSize(1024, 768), QSize(1280, 720)}) {
            const QByteArray t = " " + QByteArray::number(tam.width()) + "x" + QByteArray::number(tam.height());
            QTest::newRow("un aviso sobre Guardar y Siguiente" + t) << tam << false;
            QTest::newRow("el fallo de Guardar" + t) << tam << true;
        }
    }
    void mensajeNoTapaElBotonEnfocado()
    {
        QFETCH(QSize, ventana);
        QFETCH(bool, fallo);
        const GrupoCotidiano g = crearGrupoCotidiano();
        for (int i = 0; i < 28; ++i) {
            const qint64 e = insertar("estudiante", {{"nombre", "Nombre"}, {"apellido1", QString("Zúñiga %1").arg(i)}});
            insertar("grupo_estudiante", {{"grupo_id", g.grupo}, {"estudiante_id", e}});
        }
        indicadores(g, {10, 10});
        Ventana v;
        v.resize(ventana);
        auto *c = abrir(v, g);
        aIndividual(c);
        QWidget *b = c->findChild<QWidget *>(fallo ? "botonGuardar" : "botonGuardarYSiguiente");
        QScrollArea *area = nullptr;
        for (QWidget *w = b->parentWidget(); w && !area; w = w->parentWidget())
            area = qobject_cast<QScrollArea *>(w);
        QVERIFY(area);
        asentar();
        // As Tab leaves it: at the bottom edge of the page.
        area->ensureWidgetVisible(b, 0, 0);
        b->setFocus(Qt::TabFocusReason);
        auto aLaVista = [area, b] {
            return area->viewport()->rect().contains(QRect(b->mapTo(area->viewport(), QPoint()), b->size()));
        };
        QVERIFY(aLaVista());
        if (fallo) {
            escribir(campoCotidiano(c, g.ana), "7");
            b->setFocus(Qt::TabFocusReason);
            GuardadoRetenido guardado(qobject_cast<QAbstractButton *>(b));
            QVERIFY(guardado.esperando());
            guardado.agotarEspera();
            ESPERAR_VERIFY(BarraMensajes::tipoActual() == TipoMensaje::Error && !mensaje().isEmpty());
            ESPERAR_COMPARE(QApplication::focusWidget(), b);
        } else {
            BarraMensajes::exito(c, "2 calificaciones guardadas correctamente");
        }
        ESPERAR_VERIFY(v.contentsMargins().bottom() > 0);
        asentar();
        QCOMPARE(QApplication::focusWidget(), b);
        QVERIFY(aLaVista());
    }
};

PRUEBA_MAIN(TestCotidiano)
#include "test_cotidiano.moc"
