// The topics and indicators editor through its widgets: a row's save
// checks, creating a topic that the daily-work screen then scores, editing
// it in place (same indicator ids, same scores), deleting the topic being
// edited, the period selectors, and copying from another group; the
// screen stays while its save waits.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "comun/grupo_cotidiano.h"
#include "comun/guardado_retenido.h"
#include "pantallas/cotidiano.h"
#include "pantallas/pantalla_indicadores.h"
#include "servicios/api.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogos.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

using Grupo = GrupoCotidiano;
// Wraps crearGrupoCotidiano with defaults of teacher 0 and school year 2024; tests that need a
// second group of the same teacher pass g.docente with another year, as the period-selector and
// copy tests do with 2025 and 2023.
Grupo crearGrupo(qint64 docente = 0, int anno = 2024) { return crearGrupoCotidiano(docente, anno); }

// Builds the editor for the group's period and rubro, pushes it onto the window and waits until
// the period selector is shown with an entry chosen, so every caller starts once the selectors
// have loaded.
PantallaIndicadores *abrirEditor(Ventana &v, const Grupo &g)
{
    auto *p = new PantallaIndicadores(g.grupo, "Matemáticas - 7-1", g.periodo, g.rubro);
    v.abrir(p);
    esperarQue([p] {
        auto *s = p->findChild<QComboBox *>("periodo");
        return s && s->isVisible() && s->currentIndex() >= 0;
    });
    return p;
}

// Picks `fecha` in the date picker that `abridor` opens.
void elegirFecha(QAbstractButton *abridor, const QDate &fecha)
{
    // The handler is registered before the press because the dialog opens from inside pulsar; it
    // sets the calendar's date and accepts.
    alAbrirse([fecha](Dialogo *d) {
        d->findChild<QCalendarWidget *>("calendario")->setSelectedDate(fecha);
        pulsar(boton(d, "Aceptar"));
    });
    pulsar(abridor);
    // Waiting until no dialog is active keeps the next step from reaching a dialog that is still
    // closing; a failure here returns from this helper and is recorded against the running test.
    QVERIFY(esperarQue([] { return Dialogo::activo() == nullptr; }));
}

// Collects the visible text fields with this label, in findChildren order, and returns the one at
// `fila`; QList::value gives nullptr when there is no such row, so with a single row `fila` 1
// yields nullptr. Hidden fields are skipped so only the rows on screen count.
CampoTexto *campoDeFila(QWidget *p, const QString &etiqueta, int fila)
{
    QList<CampoTexto *> r;
    for (CampoTexto *c : p->findChildren<CampoTexto *>())
        if (c->isVisible() && c->etiqueta() == etiqueta)
            r << c;
    return r.value(fila);
}

// Adds a row and fills it (an invalid date is left unset).
void agregarFila(QWidget *p, int fila, const QString &descripcion, const QString &puntaje, const QDate &inicio,
                 const QDate &fin)
{
    // The new row's description field appearing is the sign that the row was built before it is
    // filled.
    pulsar(boton(p, "Añadir indicador"));
    QVERIFY(esperarQue([&] { return campoDeFila(p, "Descripción", fila) != nullptr; }));
    escribir(campoDeFila(p, "Descripción", fila)->edicion(), descripcion);
    escribir(campoDeFila(p, "Puntaje", fila)->edicion(), puntaje);
    // An invalid date leaves the row's date button untouched, which is how the "sin fecha" cases
    // leave a date unset.
    if (inicio.isValid())
        elegirFecha(p->findChildren<QPushButton *>("fechaInicio").value(fila), inicio);
    if (fin.isValid())
        elegirFecha(p->findChildren<QPushButton *>("fechaFin").value(fila), fin);
}

void nombrar(QWidget *p, const QString &nombre)
{
    escribir(p->findChild<CampoTexto *>("nombreTema")->edicion(), nombre);
}

// Reads the first column of the first row as an int; meant for count(*) queries, which always
// return exactly one row.
int contar(const QString &consulta) { return sql(consulta).first().first().toInt(); }

} // namespace

class TestPantallaIndicadores : public QObject {
    Q_OBJECT
private slots:
    // The temporary directory is set once for the whole class, while init gives each test function
    // a new database.
    void initTestCase() { usarDirectorioTemporal(); }
    void init() { nuevaBase(); }
    // Closing leftover dialogs keeps a test that failed with a dialog open from blocking the next
    // one.
    void cleanup() { cerrarDialogos(); }

    // Each case gives the second row's inputs and the expected message, and an empty message means
    // the save succeeds. Points " 7 " pass, so blanks around the number are accepted, while 0,
    // negatives, decimals, words and empty all give the same points message.
    void comprobacionesDeUnaFila_data()
    {
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QString>("puntaje");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<QString>("mensaje");
        // 2024-03-04 lies inside the first row's range of 2024-03-01 to 2024-03-08, so the second
        // row never widens the topic's dates.
        const QDate d(2024, 3, 4);
        const QString valido = "El indicador 2 necesita un puntaje válido";
        QTest::newRow("descripción vacía") << "  "
                                           << "5" << d << d << "El indicador 2 necesita una descripción";
        QTest::newRow("puntaje 0") << "Lee"
                                   << "0" << d << d << valido;
        QTest::newRow("puntaje -5") << "Lee"
                                    << "-5" << d << d << valido;
        QTest::newRow("puntaje con blancos") << "Lee"
                                             << " 7 " << d << d << "";
        QTest::newRow("puntaje 7.5") << "Lee"
                                     << "7.5" << d << d << valido;
        QTest::newRow("puntaje en letras") << "Lee"
                                           << "siete" << d << d << valido;
        QTest::newRow("sin puntaje") << "Lee"
                                     << "" << d << d << valido;
        QTest::newRow("sin fecha de inicio") << "Lee"
                                             << "5" << QDate() << d << "El indicador 2 necesita una fecha de inicio";
        QTest::newRow("sin fecha fin") << "Lee"
                                       << "5" << d << QDate() << "";
        // The end falls on 2024-03-03, one day before the start, the closest failing case; "fechas
        // iguales" shows that an equal end passes.
        QTest::newRow("fin el día antes del inicio") << "Lee"
                                                     << "5" << d << d.addDays(-1)
                                                     << "En el indicador 2, la fecha fin debe ser posterior a la"
                                                        " fecha inicio";
        QTest::newRow("fechas iguales") << "Lee"
                                        << "5" << d << d << "";
    }
    // The second row carries the case; the first is valid. A start date
    // fills an empty end, so "sin fecha fin" saves too.
    void comprobacionesDeUnaFila()
    {
        QFETCH(QString, descripcion);
        QFETCH(QString, puntaje);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fin);
        QFETCH(QString, mensaje);
        const Grupo g = crearGrupo();
        Ventana v;
        auto *p = abrirEditor(v, g);
        nombrar(p, "Comprensión lectora");
        agregarFila(p, 0, "Identifica ideas", "10", QDate(2024, 3, 1), QDate(2024, 3, 8));
        agregarFila(p, 1, descripcion, puntaje, inicio, fin);
        pulsar(boton(p, "Guardar tema"));
        // On success the topic's range is the first row's 03-01 to 03-08 because the second row's
        // 03-04 falls inside it, so the topic spans from the earliest start to the latest end.
        if (mensaje.isEmpty()) {
            ESPERAR_COMPARE(Prueba::mensaje(), QString("✅ Tema creado con 2 indicadores"));
            QCOMPARE(contar("SELECT count(*) FROM indicador WHERE activo = 1"), 2);
            QCOMPARE(sql("SELECT fecha_inicio, fecha_fin FROM tema_evaluacion").first(),
                     (Fila{{"fecha_inicio", "2024-03-01"}, {"fecha_fin", "2024-03-08"}}));
        } else {
            // On failure no topic row is written, the save button is still there, and the row
            // keeps exactly what was typed, including the two blanks of the empty-description
            // case.
            ESPERAR_COMPARE(Prueba::mensaje(), mensaje);
            QCOMPARE(contar("SELECT count(*) FROM tema_evaluacion"), 0);
            QVERIFY(boton(p, "Guardar tema")); // the form stays as it was
            QCOMPARE(campoDeFila(p, "Descripción", 1)->texto(), descripcion);
        }
    }

    // The save checks the topic name first, shown as an error on the name field, and only then
    // asks for at least one indicator. After that the test follows the running total: "4x" counts
    // 0, 4 plus 6 gives 10, and removing the first row leaves 6 and renumbers "Dos" as row 0.
    void formularioIncompleto()
    {
        const Grupo g = crearGrupo();
        Ventana v;
        auto *p = abrirEditor(v, g);
        pulsar(boton(p, "Guardar tema"));
        ESPERAR_COMPARE(p->findChild<CampoTexto *>("nombreTema")->error(), QString("Ingrese el nombre del aprendizaje"));
        nombrar(p, "Tema");
        pulsar(boton(p, "Guardar tema"));
        ESPERAR_COMPARE(mensaje(), QString("Debe agregar al menos un indicador"));
        QVERIFY(muestra(p, "No hay indicadores agregados"));
        agregarFila(p, 0, "Uno", "4", QDate(), QDate());
        escribir(campoDeFila(p, "Puntaje", 0)->edicion(), "4x");
        ESPERAR_VERIFY(muestra(p, "0 pts")); // unreadable points count 0
        escribir(campoDeFila(p, "Puntaje", 0)->edicion(), "4");
        agregarFila(p, 1, "Dos", "6", QDate(), QDate());
        ESPERAR_VERIFY(muestra(p, "10 pts"));
        QVERIFY(muestra(p, "Indicador 2"));
        // Index 0 removes the first row, "Uno", so "Indicador 2" disappears and "Dos" moves up.
        pulsar(boton(p, "Eliminar indicador", 0));
        ESPERAR_VERIFY(muestra(p, "6 pts"));
        QVERIFY(!muestra(p, "Indicador 2"));
        QCOMPARE(campoDeFila(p, "Descripción", 0)->texto(), QString("Dos"));
    }

    // The main road: a topic of two indicators, scored on the daily-work
    // screen, then edited: the same indicators keep their scores.
    void crearCalificarYEditar()
    {
        const Grupo g = crearGrupo();
        Ventana v;
        auto *p = abrirEditor(v, g);
        QVERIFY(muestra(p, "Nuevo tema de evaluación"));
        ESPERAR_VERIFY(muestra(p, "No hay temas guardados"));
        nombrar(p, "Comprensión lectora");
        agregarFila(p, 0, "Identifica la idea principal", "10", QDate(2024, 3, 4), QDate(2024, 3, 8));
        agregarFila(p, 1, "Resume el texto", "5", QDate(2024, 3, 11), QDate());
        // The second row was given no end date, yet its end button shows the picked start
        // 11/03/24, so choosing a start fills an empty end.
        QCOMPARE(p->findChildren<QPushButton *>("fechaFin").value(1)->text(), QString("11/03/24"));
        QVERIFY(muestra(p, "15 pts"));
        pulsar(boton(p, "Guardar tema"));
        ESPERAR_COMPARE(mensaje(), QString("✅ Tema creado con 2 indicadores"));
        ESPERAR_VERIFY(muestra(p, "Comprensión lectora"));
        // The list line shows the indicator count and the 10 plus 5 point total.
        QVERIFY(muestra(p, "2 ind.  ·  15 pts"));
        QVERIFY(!muestra(p, "Indicador 1")); // the form is clear again
        // Dates are stored as yyyy-MM-dd, and each indicator carries the screen's rubro and
        // period.
        const Filas ids = sql("SELECT id, tema_id, rubro_id, periodo_id, puntaje_maximo, fecha_fin FROM indicador"
                              " ORDER BY id");
        QCOMPARE(ids.size(), 2);
        QCOMPARE(ids[0]["rubro_id"].toLongLong(), g.rubro);
        QCOMPARE(ids[1]["fecha_fin"].toString(), QString("2024-03-11"));
        // The topic's total is 10 + 5 = 15, its start is the earliest row start 03-04, and its end
        // is the latest row end 03-11.
        QCOMPARE(sql("SELECT nombre, puntaje_total, fecha_inicio, fecha_fin FROM tema_evaluacion").first(),
                 (Fila{{"nombre", "Comprensión lectora"},
                       {"puntaje_total", 15},
                       {"fecha_inicio", "2024-03-04"},
                       {"fecha_fin", "2024-03-11"}}));
        const qint64 a = ids[0]["id"].toLongLong(), b = ids[1]["id"].toLongLong();

        // Scored on the daily-work screen: 8 of 10, then 5 of 5.
        auto *c = new PantallaCotidiano(g.grupo, "Matemáticas - 7-1", g.periodo, "I Periodo", g.rubro);
        v.abrir(c);
        ESPERAR_VERIFY(muestra(c, "VISTA: Matriz Completa"));
        pulsar(boton(c, "Calificar indicadores"));
        ESPERAR_VERIFY(campoCotidiano(c, g.ana));
        escribir(campoCotidiano(c, g.ana), "8");
        QTest::keyClick(campoCotidiano(c, g.ana), Qt::Key_Return);
        // 8 of 10 shows as 80% in column 3; the stored grade of 40 is 80% and an unscored second
        // indicator averaged over two.
        ESPERAR_COMPARE(celdaCotidiano(c, g.ana, 3).data().toString(), QString("80%"));
        QCOMPARE(shell("SELECT nota FROM evaluacion").trimmed(), QString("40"));
        pulsar(boton(c, "Siguiente indicador"));
        ESPERAR_VERIFY(muestra(c, "Indicador 2 / 2"));
        escribir(campoCotidiano(c, g.ana), "5");
        pulsar(boton(c, "Guardar"));
        ESPERAR_COMPARE(mensaje(), QString("1 calificaciones guardadas correctamente"));
        // After 5 of 5 the grade is (80 + 100) / 2 = 90.
        QCOMPARE(shell("SELECT nota FROM evaluacion").trimmed(), QString("90"));
        c->cerrar();

        // Edited: a changed description and maximum, the same ids and scores.
        pulsar(boton(p, "Editar tema"));
        ESPERAR_VERIFY(muestra(p, "Modificando tema existente"));
        QCOMPARE(mensaje(), QString("📝 Editando tema: Comprensión lectora"));
        QVERIFY(muestra(p, "Editar Tema de Evaluación"));
        QVERIFY(boton(p, "Actualizar tema"));
        ESPERAR_VERIFY(campoDeFila(p, "Descripción", 1));
        QCOMPARE(campoDeFila(p, "Descripción", 1)->texto(), QString("Resume el texto"));
        QCOMPARE(p->findChildren<QPushButton *>("fechaInicio").value(0)->text(), QString("04/03/24"));
        escribir(campoDeFila(p, "Descripción", 0)->edicion(), "Identifica ideas principales");
        pulsar(boton(p, "Actualizar tema"));
        ESPERAR_COMPARE(mensaje(), QString("✅ Tema actualizado correctamente"));
        ESPERAR_VERIFY(boton(p, "Guardar tema"));
        // The update changes the description but keeps ids a and b, both still active, so the two
        // per-indicator scores and the grade of 90 are untouched.
        QCOMPARE(shell("SELECT id || ':' || nombre || ':' || activo FROM indicador ORDER BY id").trimmed(),
                 QString("%1:Identifica ideas principales:1\n%2:Resume el texto:1").arg(a).arg(b));
        QCOMPARE(shell("SELECT count(*) FROM calificacion_indicador").trimmed(), QString("2"));
        QCOMPARE(shell("SELECT nota FROM evaluacion").trimmed(), QString("90"));

        // A row removed from the form takes its indicator out of the topic and the grade.
        pulsar(boton(p, "Editar tema"));
        ESPERAR_VERIFY(muestra(p, "Indicador 2"));
        pulsar(boton(p, "Eliminar indicador", 1));
        agregarFila(p, 1, "Nuevo", "10", QDate(2024, 3, 12), QDate(2024, 3, 12));
        pulsar(boton(p, "Actualizar tema"));
        ESPERAR_COMPARE(mensaje(), QString("✅ Tema actualizado correctamente"));
        QCOMPARE(
            shell("SELECT id || ':' || activo FROM indicador WHERE id <= " + QString::number(b) + " ORDER BY id").trimmed(),
            QString("%1:1\n%2:0").arg(a).arg(b));
        // With b gone, Ana has 80% on a and nothing on the new indicator, so the grade falls back
        // to 40, and the topic total becomes 10 + 10 = 20.
        QCOMPARE(shell("SELECT nota FROM evaluacion").trimmed(), QString("40")); // 8 of 10, over two
        QCOMPARE(shell("SELECT puntaje_total FROM tema_evaluacion").trimmed(), QString("20"));
    }

    // A save that fails half way leaves no half topic for a second press.
    void guardarFallido()
    {
        const Grupo g = crearGrupo();
        ejecutar("CREATE TRIGGER bloqueo BEFORE INSERT ON indicador WHEN NEW.nombre = 'Dos'"
                 " BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
        Ventana v;
        auto *p = abrirEditor(v, g);
        nombrar(p, "Tema");
        agregarFila(p, 0, "Uno", "4", QDate(2024, 3, 4), QDate());
        agregarFila(p, 1, "Dos", "6", QDate(2024, 3, 4), QDate());
        pulsar(boton(p, "Guardar tema"));
        // Only the prefix is checked; the second argument prints the actual message when the wait
        // fails.
        ESPERAR_VERIFY2(mensaje().startsWith("Error al guardar: disco lleno"), qPrintable(mensaje()));
        QCOMPARE(contar("SELECT count(*) FROM tema_evaluacion"), 0);
        QCOMPARE(contar("SELECT count(*) FROM indicador"), 0);
        ESPERAR_VERIFY(campoDeFila(p, "Descripción", 1));
        QCOMPARE(campoDeFila(p, "Descripción", 1)->texto(), QString("Dos"));
        ejecutar("DROP TRIGGER bloqueo");
        pulsar(boton(p, "Guardar tema"));
        ESPERAR_COMPARE(mensaje(), QString("✅ Tema creado con 2 indicadores"));
        QCOMPARE(contar("SELECT count(*) FROM tema_evaluacion"), 1);
    }

    // While "Guardar tema" waits for another program's hold of the file the
    // back arrow keeps the screen, saying so at once; the save refused, the
    // screen stays with the form as it was, and the next press leaves.
    void atrasEsperaAlGuardado()
    {
        const Grupo g = crearGrupo();
        Ventana v;
        auto *p = abrirEditor(v, g);
        nombrar(p, "Tema");
        agregarFila(p, 0, "Uno", "4", QDate(2024, 3, 4), QDate());
        // The press is made through GuardadoRetenido, which leaves the save waiting until
        // agotarEspera ends the wait and the save is refused.
        GuardadoRetenido guardado(boton(p, "Guardar tema"));
        QVERIFY(guardado.esperando());
        pulsar(p->botonVolver());
        // The back press gives its notice at once, while the save is still waiting.
        QCOMPARE(mensaje(), QString("Guardando el tema \"Tema\"…"));
        guardado.agotarEspera();
        ESPERAR_COMPARE(mensaje(),
                        QString("No se pudo guardar el tema \"Tema\". Pulsá Atrás otra vez para salir sin guardar."));
        // After the refusal the editor is still the navigator's current screen and its row keeps
        // "Uno".
        QCOMPARE(v.nav->actual(), static_cast<QWidget *>(p));
        ESPERAR_VERIFY(campoDeFila(p, "Descripción", 0));
        QCOMPARE(campoDeFila(p, "Descripción", 0)->texto(), QString("Uno"));
        // The second back press leaves without saving, and no topic was written.
        pulsar(p->botonVolver());
        QVERIFY(v.nav->actual() != p);
        QCOMPARE(shell("SELECT count(*) FROM tema_evaluacion").trimmed(), QString("0"));
    }

    // The topic and its indicator are made through Api, so the editor opens on an already saved
    // topic. Its list entry starts folded, hiding "Tildes" until the header is clicked, and
    // unfolded it shows the dates as a dd/MM/yy range.
    void eliminarElTemaQueSeEdita()
    {
        const Grupo g = crearGrupo();
        const qint64 t = esperar(
            Api::crearTemaEvaluacion(g.grupo, g.periodo, g.rubro, "Ortografía", 5, "2024-03-04", "2024-03-04"));
        esperar(Api::crearIndicador(g.grupo, g.periodo, g.rubro, t, "Tildes", 5, "2024-03-04", "2024-03-04"));
        Ventana v;
        auto *p = abrirEditor(v, g);
        ESPERAR_VERIFY(muestra(p, "Ortografía"));
        QVERIFY(!muestra(p, "Tildes"));
        auto *cabeza = p->findChild<QFrame *>("cabezaTema");
        QTest::mouseClick(cabeza, Qt::LeftButton, {}, QPoint(10, 10));
        ESPERAR_VERIFY(muestra(p, "Tildes"));
        QVERIFY(muestra(p, "04/03/24 — 04/03/24"));
        pulsar(boton(p, "Editar tema"));
        ESPERAR_VERIFY(muestra(p, "Modificando tema existente"));
        // Cancelled first: nothing changes.
        alAbrirse([](Dialogo *d) { pulsar(boton(d, "Cancelar")); });
        pulsar(boton(p, "Eliminar tema"));
        ESPERAR_VERIFY(Dialogo::activo() == nullptr);
        QCOMPARE(contar("SELECT count(*) FROM tema_evaluacion WHERE activo = 1"), 1);
        alAbrirse([](Dialogo *d) {
            QVERIFY(muestra(d, "¿Está seguro de eliminar el tema \"Ortografía\" y todos sus indicadores?"));
            pulsar(boton(d, "Eliminar"));
        });
        // Confirmed deletion clears the list and also leaves edit mode, since the deleted topic
        // was the one loaded in the form.
        pulsar(boton(p, "Eliminar tema"));
        ESPERAR_COMPARE(mensaje(), QString("Tema eliminado correctamente"));
        ESPERAR_VERIFY(muestra(p, "No hay temas guardados"));
        QVERIFY(!muestra(p, "Modificando tema existente"));
        QVERIFY(boton(p, "Guardar tema"));
        // Only active indicators are counted, so this holds whether they are deactivated or
        // removed.
        QCOMPARE(contar("SELECT count(*) FROM indicador WHERE activo = 1"), 0);
    }

    // The selectors start on the screen's period and choose others without
    // touching the teacher's active period.
    void selectoresDePeriodo()
    {
        const Grupo g = crearGrupo();
        const qint64 otro = crearGrupo(g.docente, 2025).lectivo;
        esperar(Api::crearTemaEvaluacion(g.grupo, g.periodo2, g.rubro, "Del segundo", 5, "2024-08-01", "2024-08-01"));
        insertar("periodo_activo_docente",
                 {{"docente_id", g.docente}, {"periodo_lectivo_id", g.lectivo}, {"periodo_id", g.periodo}});
        Ventana v;
        auto *p = new PantallaIndicadores(g.grupo, "Matemáticas - 7-1", g.periodo2, g.rubro);
        v.abrir(p);
        ESPERAR_VERIFY(muestra(p, "Del segundo"));
        auto *lectivos = p->findChild<QComboBox *>("periodoLectivo");
        auto *periodos = p->findChild<QComboBox *>("periodo");
        QCOMPARE(lectivos->currentText(), QString("Año lectivo 2024"));
        QCOMPARE(periodos->currentText(), QString("II Periodo"));
        // Calling the signal directly stands in for a user's choice; setCurrentIndex alone would
        // not emit activated.
        periodos->activated(periodos->findText("I Periodo"));
        ESPERAR_VERIFY(muestra(p, "No hay temas guardados"));
        // Picking the 2025 school year reloads its two periods and selects the first, "I Periodo".
        lectivos->activated(lectivos->findData(otro));
        ESPERAR_COMPARE(periodos->currentText(), QString("I Periodo"));
        QCOMPARE(periodos->count(), 2);
        // The teacher's active period is still the first period after both choices.
        QCOMPARE(shell("SELECT periodo_id FROM periodo_activo_docente").trimmed(), QString::number(g.periodo));
    }

    // With period 9999 absent from the database, the year list is filled but nothing is chosen and
    // the period list stays empty; choosing the year loads its periods and selects "I Periodo".
    void periodoInicialInexistente()
    {
        const Grupo g = crearGrupo();
        Ventana v;
        auto *p = new PantallaIndicadores(g.grupo, "Matemáticas - 7-1", 9999, g.rubro);
        v.abrir(p);
        auto *lectivos = p->findChild<QComboBox *>("periodoLectivo");
        ESPERAR_COMPARE(lectivos->count(), 1);
        QCOMPARE(lectivos->currentIndex(), -1);
        QCOMPARE(p->findChild<QComboBox *>("periodo")->count(), 0);
        lectivos->activated(0);
        ESPERAR_COMPARE(p->findChild<QComboBox *>("periodo")->currentText(), QString("I Periodo"));
    }

    // The saved topics' card fits its topics whole at 1024 × 768 and at
    // 1280 × 720: no sideways scroll bar, each topic and its two buttons
    // inside the list's view.
    void temasGuardadosEnteros_data()
    {
        QTest::addColumn<QSize>("ventana");
        QTest::newRow("1024 × 768") << QSize(1024, 768);
        QTest::newRow("1280 × 720") << QSize(1280, 720);
    }
    void temasGuardadosEnteros()
    {
        QFETCH(QSize, ventana);
        // The interface is configured before the group and the screen are built.
        configurarInterfaz();
        const Grupo g = crearGrupo();
        // One long topic name is there to push the card's width; the second topic gives the check
        // two entries.
        for (const char *nombre : {"Lectura comprensiva de textos narrativos", "Tema 2"}) {
            // The topic's total is passed as 0 while its indicator has 10 points; only the layout
            // is checked here.
            const qint64 t = esperar(Api::crearTemaEvaluacion(g.grupo, g.periodo, g.rubro, QString::fromUtf8(nombre), 0,
                                                              "2024-03-04", "2024-03-08"));
            esperar(
                Api::crearIndicador(g.grupo, g.periodo, g.rubro, t, "Lee en voz alta", 10, "2024-03-04", "2024-03-08"));
        }
        Ventana v;
        v.resize(ventana);
        PantallaIndicadores *p = abrirEditor(v, g);
        ESPERAR_COMPARE(p->findChildren<QWidget *>("tarjetaTema").size(), 2);
        // Settles the layout before any widget is measured.
        asentar();
        auto *tarjeta = p->findChild<QWidget *>("tarjetaLista");
        QVERIFY(tarjeta);
        auto *area = tarjeta->findChild<QScrollArea *>();
        QVERIFY(area);
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        // Maps the widget's top-left corner into viewport coordinates and checks that its whole
        // rectangle, not just a corner, lies in the visible view.
        const auto dentro = [area](QWidget *w) {
            return area->viewport()->rect().contains(QRect(w->mapTo(area->viewport(), QPoint()), w->size()));
        };
        for (QWidget *tema : p->findChildren<QWidget *>("tarjetaTema")) {
            QVERIFY(dentro(tema));
            for (const char *texto : {"Editar tema", "Eliminar tema"}) {
                QAbstractButton *b = boton(tema, QString::fromUtf8(texto));
                QVERIFY2(b && dentro(b), texto);
            }
        }
        // The whole card lies in the window.
        QVERIFY(v.rect().contains(QRect(tarjeta->mapTo(&v, QPoint()), tarjeta->size())));
    }


    // With no other group, the copy button only shows a message and opens no dialog. A 2023 group
    // of the same teacher is then given one topic with two indicators to copy from.
    void copiarDeOtroGrupo()
    {
        const Grupo g = crearGrupo();
        Ventana v;
        auto *p = abrirEditor(v, g);
        pulsar(boton(p, "Copiar indicadores de otro grupo"));
        ESPERAR_COMPARE(mensaje(), QString("No hay otros grupos con indicadores disponibles."));
        QVERIFY(Dialogo::activo() == nullptr);

        const Grupo origen = crearGrupo(g.docente, 2023);
        const qint64 t = esperar(Api::crearTemaEvaluacion(origen.grupo, origen.periodo, origen.rubro, "Fracciones", 15,
                                                          "2023-03-06", "2023-03-10"));
        esperar(
            Api::crearIndicador(origen.grupo, origen.periodo, origen.rubro, t, "Suma", 10, "2023-03-06", "2023-03-10"));
        esperar(
            Api::crearIndicador(origen.grupo, origen.periodo, origen.rubro, t, "Resta", 5, "2023-03-06", "2023-03-10"));

        // Cancelled: nothing copied.
        pulsar(boton(p, "Copiar indicadores de otro grupo"));
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        pulsar(boton(d, "Cancelar"));
        ESPERAR_VERIFY(Dialogo::activo() == nullptr);
        // The count is filtered by the current group because the source group's own topic is also
        // in the table.
        QCOMPARE(contar("SELECT count(*) FROM tema_evaluacion WHERE grupo_id = " + QString::number(g.grupo)), 0);

        pulsar(boton(p, "Copiar indicadores de otro grupo"));
        d = esperarDialogo();
        QVERIFY(d);
        QVERIFY(muestra(d, "Seleccioná el grupo del que querés copiar los temas e indicadores al grupo actual."));
        // Copy stays disabled until a source group is chosen, so the selector opens with nothing
        // picked.
        QVERIFY(!boton(d, "Copiar")->isEnabled());
        auto *selector = d->findChild<QComboBox *>("grupoOrigen");
        // The one entry is the 2023 group; the current group is not offered as a source.
        QCOMPARE(selector->count(), 1);
        selector->setCurrentIndex(0);
        QVERIFY(boton(d, "Copiar")->isEnabled());
        QVERIFY(muestraParte(d, "1 tema(s) y 2 indicador(es) en todos sus periodos"));
        pulsar(boton(d, "Copiar"));
        ESPERAR_COMPARE(mensaje(), QString("Copiados: 1 tema(s) y 2 indicador(es)"));
        ESPERAR_VERIFY(muestra(p, "Fracciones"));
        // The copies belong to the current group and take its rubro, keep the source dates and
        // keep the source order, Suma then Resta.
        QCOMPARE(shell("SELECT nombre || ':' || rubro_id || ':' || fecha_inicio FROM indicador WHERE grupo_id = "
                       + QString::number(g.grupo) + " ORDER BY id")
                     .trimmed(),
                 QString("Suma:%1:2023-03-06\nResta:%1:2023-03-06").arg(g.rubro));
    }
};

// The runner macro drives the class; the .moc include that follows is needed because this Q_OBJECT
// class is declared in the .cpp file.
PRUEBA_MAIN(TestPantallaIndicadores)
#include "test_pantalla_indicadores.moc"
