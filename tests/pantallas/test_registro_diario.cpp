// The attendance register driven through its widgets: marks, remarks, the
// save of the whole day with the attendance grade, dates and order; the
// screen stays while its save waits, and a failure is never dropped.

#include "comun/acceso_prueba.h"
#include "comun/entorno.h"
#include "comun/gui.h"
#include "comun/guardado_retenido.h"
#include "pantallas/registro_diario.h"
#include "pantallas/registro_diario_modelo.h"
#include "rovavad_dirov_tulmera.h"
#include "servicios/api.h"
#include "widgets/dialogos.h"
#include "widgets/formato.h"
#include "widgets/mensajes.h"
#include "widgets/tema.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QTableView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSemaphore>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTextBlock>
#include <QToolButton>
#include <QToolTip>
#include <QVariantAnimation>
#include <QtTest>
#include <optional>
#include "comun/principal.h"

using namespace Prueba;

namespace {

constexpr int kColObservaciones = int(Api::kBanderasAsistencia.size()) + 1; // after the name and marks

struct Base {
    qint64 docente = 0, grupo = 0, periodo = 0, rubroAsistencia = 0;
    QList<qint64> bloques;
    QList<qint64> inscripciones; // in the order the students were given
};

// A group with the given students (first surname, name) and lesson blocks
// on today's weekday; a scheme with an attendance part; an active period.
Base prepararBase(const QList<QPair<QString, QString>> &alumnos, const QList<QPair<QString, double>> &bloques,
                  bool conPeriodoActivo = true)
{
    Base b;
    b.docente = insertar("docente", {{"cedula", "1"}, {"nombre", "Ana"}, {"apellido1", "Mora"}, {"password", "x"}});
    const qint64 anio = insertar(
        "periodo_lectivo",
        {{"anno", 2026}, {"nombre", "2026"}, {"fecha_inicio", "2026-01-01"}, {"fecha_fin", "2026-12-31"}});
    b.periodo = insertar("periodo", {{"periodo_lectivo_id", anio},
                                     {"nombre", "III Trimestre"},
                                     {"numero", 3},
                                     {"fecha_inicio", "2026-09-01"},
                                     {"fecha_fin", "2026-12-31"}});
    if (conPeriodoActivo)
        esperar(Api::establecerPeriodoActivoDocente(b.docente, b.periodo, anio));
    const qint64 rubrica = insertar("rubrica", {{"nombre", "Esquema"}});
    insertar("rubro", {{"rubrica_id", rubrica}, {"valor", 90}, {"observaciones", "Examenes"}});
    b.rubroAsistencia = insertar("rubro", {{"rubrica_id", rubrica}, {"valor", 10}, {"observaciones", "Asistencia"}});
    b.grupo = insertar("grupo", {{"periodo_lectivo_id", anio},
                                 {"docente_id", b.docente},
                                 {"centro_educativo_id", 1},
                                 {"materia_id", 1},
                                 {"seccion_id", 1},
                                 {"rubrica_id", rubrica}});
    for (const auto &[apellido, nombre] : alumnos) {
        const qint64 e = insertar("estudiante", {{"nombre", nombre}, {"apellido1", apellido}});
        b.inscripciones.append(insertar("grupo_estudiante", {{"grupo_id", b.grupo}, {"estudiante_id", e}}));
    }
    const int hoy = QDate::currentDate().dayOfWeek();
    for (const auto &[hora, duracion] : bloques)
        b.bloques.append(insertar(
            "horario_periodo",
            {{"grupo_id", b.grupo}, {"dia_semana", hoy}, {"hora_inicio", hora}, {"duracion_lecciones", duracion}}));
    return b;
}

PantallaRegistroDiario *abrir(Ventana &v, const Base &b)
{
    auto *p = new PantallaRegistroDiario(b.grupo, b.docente, "Ciencias - 7-1", "Liceo Central", "2026");
    v.abrir(p);
    esperarQue([p] { return !p->cargando() && !p->cargandoBloques(); });
    return p;
}

// The block table on screen (one at a time: the chosen tab's).
QTableView *tablaVisible(QWidget *p)
{
    for (QTableView *t : p->findChildren<QTableView *>(QStringLiteral("tablaBloque")))
        if (t->isVisible())
            return t;
    return nullptr;
}

// The cell of a student's column in the table on screen (invalid when none).
QModelIndex celda(QWidget *p, qint64 ge, int columna)
{
    return celdaConRol(tablaVisible(p), ModeloDia::kRolInscripcion, ge, columna);
}

int columnaDe(const char *clave)
{
    const auto &c = Api::kBanderasAsistencia;
    return int(std::find_if(c.begin(), c.end(), [clave](const char *k) { return qstrcmp(k, clave) == 0; }) - c.begin())
           + 1;
}

// Whether the table on screen shows the student's mark ticked.
bool tildada(QWidget *p, qint64 ge, const char *clave)
{
    return celda(p, ge, columnaDe(clave)).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// Clicks the student's check box in the table on screen.
void tildar(QWidget *p, qint64 ge, const char *clave)
{
    const QModelIndex i = celda(p, ge, columnaDe(clave));
    QVERIFY2(i.isValid(), clave);
    QTableView *t = tablaVisible(p);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(i).center());
}

// Clicks the student's remark in the table on screen; answers the editor
// that opens on it (null when none does).
QPlainTextEdit *observacion(QWidget *p, qint64 ge)
{
    const QModelIndex i = celda(p, ge, kColObservaciones);
    if (!i.isValid())
        return nullptr;
    QTableView *t = tablaVisible(p);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(i).center());
    QPlainTextEdit *e = nullptr;
    esperarQue([&] {
        e = t->findChild<QPlainTextEdit *>(QStringLiteral("observacion_%1").arg(ge));
        return e && e->isVisible() && e->hasFocus();
    });
    return e;
}

// A second click within the double-click interval: Qt hands it to the
// view as a double click.
void tildarDosVeces(QWidget *p, qint64 ge, const char *clave)
{
    const QModelIndex i = celda(p, ge, columnaDe(clave));
    QVERIFY2(i.isValid(), clave);
    QTableView *t = tablaVisible(p);
    const QPoint punto = t->visualRect(i).center();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, punto);
}

// Picks `fecha` in the date card's picker; waits for the picker to close
// and, with `esperarCarga`, for the date to load.
void cambiarFecha(PantallaRegistroDiario *p, const QDate &fecha, bool esperarCarga = true)
{
    alAbrirse([fecha](Dialogo *d) {
        d->findChild<QCalendarWidget *>(QStringLiteral("calendario"))->setSelectedDate(fecha);
        pulsar(boton(d, QStringLiteral("Aceptar")));
    });
    QTest::mouseClick(p->findChild<QWidget *>(QStringLiteral("cajaFecha")), Qt::LeftButton, {}, QPoint(5, 5));
    esperarQue([p, esperarCarga] {
        return Dialogo::activo() == nullptr && (!esperarCarga || (!p->cargando() && !p->cargandoBloques()));
    });
}

// The geometry of a widget in its window's coordinates.
QRect enVentana(QWidget *w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

QString filas(qint64 bloque)
{
    return shell("SELECT grupo_estudiante_id || ':' || asistio || tardia || tardia_justificada || ausente"
                 " || ausencia_justificada || trajo_tarea || participo || ':' || coalesce(observaciones, '')"
                 " FROM registro_diario WHERE horario_bloque_id = "
                 + QString::number(bloque) + " ORDER BY grupo_estudiante_id");
}

// Today as the register names a date in its messages.
QString hoy() { return FechaPantalla::formatear(QDate::currentDate(), FechaPantalla::kSemanaDiaMesAnno).toLower(); }

QString nota(const Base &b, qint64 ge)
{
    return shell(QStringLiteral("SELECT nota FROM evaluacion WHERE grupo_estudiante_id = %1 AND rubro_id = %2")
                     .arg(ge)
                     .arg(b.rubroAsistencia));
}

QStringList nombresEnOrden(QWidget *p)
{
    QStringList r;
    QAbstractItemModel *m = tablaVisible(p)->model();
    for (int f = 0; f < m->rowCount(); ++f)
        r.append(m->index(f, 0).data().toString());
    return r;
}

QStringList encabezados(QWidget *p)
{
    QStringList r;
    QTableView *t = tablaVisible(p);
    for (int c = 0; c < t->model()->columnCount(); ++c)
        r.append(t->model()->headerData(c, Qt::Horizontal).toString());
    return r;
}

} // namespace

class TestRegistroDiario : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    void init() { nuevaBase(); }
    void cleanup() { cerrarDialogos(); }

    void duracion_data()
    {
        QTest::addColumn<double>("lecciones");
        QTest::addColumn<QString>("texto");
        QTest::newRow("entera") << 2.0 << "2";
        QTest::newRow("media") << 1.5 << "1.5";
        QTest::newRow("un cuarto") << 0.25 << "0.25";
    }
    void duracion()
    {
        QFETCH(double, lecciones);
        QFETCH(QString, texto);
        QCOMPARE(AccesoPrueba::textoDuracion(lecciones), texto);
    }

    // Two blocks as tabs: marks ticked through the widgets, a remark typed,
    // the day saved with every student, the grade computed; a second save
    // updates the same rows.
    void guardarElDiaConSuNota()
    {
        Base b = prepararBase({{"Alfaro", "Ana"}, {"Brenes", "Beto"}, {"Castro", "Carla"}, {"Durán", "Dora"}},
                              {{"07:00", 2}, {"09:40", 1.5}});
        const qint64 ana = b.inscripciones[0], beto = b.inscripciones[1], carla = b.inscripciones[2];
        Ventana v;
        auto *p = abrir(v, b);
        auto *tabs = p->findChild<QTabBar *>(QStringLiteral("pestanasBloques"));
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), QStringLiteral("07:00\n2 lec."));
        QCOMPARE(tabs->tabText(1), QStringLiteral("09:40\n1.5 lec."));
        QCOMPARE(encabezados(p), QStringList({"Estudiante", "Presente", "Tardia", "Tardia\nJustificada", "Ausente",
                                              "Ausencia\nJustificada", "Trajo\nTarea", "Participo", "Observaciones"}));

        // Block 1: Ana present, then ticks late over present; Beto late;
        // Carla justified absence; Dora unmarked.
        tildar(p, ana, "asistio");
        tildar(p, ana, "tardia");
        QVERIFY(!tildada(p, ana, "asistio"));
        QVERIFY(tildada(p, ana, "tardia"));
        tildar(p, ana, "participo");
        tildar(p, beto, "tardia");
        tildar(p, carla, "ausencia_justificada");
        QPlainTextEdit *obs = observacion(p, carla);
        QVERIFY(obs);
        QCOMPARE(obs->placeholderText(), QStringLiteral("Observaciones..."));
        QTest::keyClicks(obs, "Cita medica");
        QTest::keyClick(obs, Qt::Key_Return);
        QTest::keyClicks(obs, "con nota");

        // Block 2: Ana present, Beto late, Carla absent.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        ESPERAR_COMPARE(tablaVisible(p)->property("bloqueId").toLongLong(), b.bloques[1]);
        QVERIFY(!tildada(p, ana, "tardia"));
        tildar(p, ana, "asistio");
        tildar(p, beto, "tardia");
        tildar(p, carla, "ausente");
        // Back on block 1 its marks are still there.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        ESPERAR_COMPARE(tablaVisible(p)->property("bloqueId").toLongLong(), b.bloques[0]);
        QVERIFY(tildada(p, ana, "tardia"));
        QCOMPARE(celda(p, carla, kColObservaciones).data().toString(), QStringLiteral("Cita medica\ncon nota"));
        QCOMPARE(observacion(p, carla)->toPlainText(), QStringLiteral("Cita medica\ncon nota"));

        pulsar(boton(p, "Guardar registros"));
        ESPERAR_COMPARE(mensaje(), QStringLiteral("Registro guardado exitosamente"));
        const qint64 dora = b.inscripciones[3];
        QCOMPARE(filas(b.bloques[0]), QStringList({QString::number(ana) + ":0100001:", QString::number(beto) + ":0100000:",
                                                   QString::number(carla) + ":0000100:Cita medica\ncon nota",
                                                   QString::number(dora) + ":0000000:"})
                                          .join('\n'));
        QCOMPARE(filas(b.bloques[1]),
                 QStringList({QString::number(ana) + ":1000000:", QString::number(beto) + ":0100000:",
                              QString::number(carla) + ":0001000:", QString::number(dora) + ":0000000:"})
                     .join('\n'));
        QCOMPARE(shell("SELECT DISTINCT periodo_id || ' ' || fecha FROM registro_diario"),
                 QString::number(b.periodo) + " " + FechaPantalla::aTexto(QDate::currentDate()));
        // Ana: present and one late -> 100; Beto: two late -> 50; Carla: one
        // justified, one unjustified absence -> 50; Dora unmarked -> 0.
        QCOMPARE(nota(b, ana), QStringLiteral("100"));
        QCOMPARE(nota(b, beto), QStringLiteral("50"));
        QCOMPARE(nota(b, carla), QStringLiteral("50"));
        QCOMPARE(nota(b, dora), QStringLiteral("0"));
        ESPERAR_COMPARE(boton(p, "Guardar registros") != nullptr, true); // back after the check

        // A second save of the date updates the same rows.
        tildar(p, dora, "asistio");
        pulsar(boton(p, "Guardar registros"));
        ESPERAR_COMPARE(nota(b, dora), QStringLiteral("50"));
        QCOMPARE(shell("SELECT count(*) FROM registro_diario"), QStringLiteral("8"));
    }

    void sinPeriodoActivoNoEscribe()
    {
        Base b = prepararBase({{"Alfaro", "Ana"}}, {{"07:00", 1}}, false);
        Ventana v;
        auto *p = abrir(v, b);
        QVERIFY(muestra(p, "Leccion: 07:00"));
        QVERIFY(muestra(p, "1 leccion(es)"));
        tildar(p, b.inscripciones[0], "asistio");
        pulsar(boton(p, "Guardar registros"));
        ESPERAR_COMPARE(mensaje(), QStringLiteral("Error: Exception: No hay período activo"));
        QCOMPARE(shell("SELECT count(*) FROM registro_diario"), QStringLiteral("0"));
        ESPERAR_VERIFY(!p->guardando());
        QVERIFY(boton(p, "Guardar registros"));
    }

    // The date label, a date without lessons, the same date choosing nothing,
    // and a date whose stored marks come back.
    void fechas()
    {
        Base b = prepararBase({{"Alfaro", "Ana"}}, {{"07:00", 1}});
        const QDate hoy = QDate::currentDate();
        const QDate semanaPasada = hoy.addDays(-7), ayer = hoy.addDays(-1);
        insertar("registro_diario", {{"grupo_estudiante_id", b.inscripciones[0]},
                                     {"periodo_id", b.periodo},
                                     {"horario_bloque_id", b.bloques[0]},
                                     {"fecha", FechaPantalla::aTexto(semanaPasada)},
                                     {"ausente", 1},
                                     {"observaciones", "Enferma"}});
        Ventana v;
        auto *p = abrir(v, b);
        auto *texto = p->findChild<QLabel *>(QStringLiteral("textoFecha"));
        QCOMPARE(texto->text(),
                 QLocale(QStringLiteral("es_ES")).toString(hoy, QStringLiteral("dddd d/M/yyyy")).toLower());
        QVERIFY(texto->text() == texto->text().toLower());

        tildar(p, b.inscripciones[0], "asistio");
        cambiarFecha(p, hoy); // the same date: nothing reloads, the mark stays
        QVERIFY(tildada(p, b.inscripciones[0], "asistio"));

        cambiarFecha(p, ayer);
        ESPERAR_VERIFY(muestra(p, "No hay lecciones configuradas para este dia"));
        QVERIFY(muestra(p, "Configura el horario del grupo en Periodos Lectivos -> Horario"));
        QVERIFY(!boton(p, "Guardar registros"));

        cambiarFecha(p, semanaPasada);
        ESPERAR_VERIFY(tildada(p, b.inscripciones[0], "ausente"));
        QCOMPARE(observacion(p, b.inscripciones[0])->toPlainText(), QStringLiteral("Enferma"));
        QVERIFY(!tildada(p, b.inscripciones[0], "asistio"));
    }

    // A day without lessons opens with the focus on its date; a date chosen
    // from the keyboard keeps it there, on the page built anew.
    void fechaConElFocoSinLecciones()
    {
        Base b = prepararBase({{"Alfaro", "Ana"}}, {});
        Ventana v;
        auto *p = abrir(v, b);
        ESPERAR_VERIFY(muestra(p, "No hay lecciones configuradas para este dia"));
        QWidget *fecha = p->findChild<QWidget *>(QStringLiteral("cajaFecha"));
        ESPERAR_COMPARE(QApplication::focusWidget(), fecha);
        alAbrirse([](Dialogo *d) {
            auto *calendario = d->findChild<QCalendarWidget *>(QStringLiteral("calendario"));
            calendario->setSelectedDate(calendario->selectedDate().addDays(-1));
            pulsar(boton(d, QStringLiteral("Aceptar")));
        });
        QTest::keyClick(fecha, Qt::Key_Space);
        ESPERAR_VERIFY(!Dialogo::activo() && !p->cargando() && !p->cargandoBloques()
                       && p->findChild<QWidget *>(QStringLiteral("cajaFecha")) != fecha);
        ESPERAR_COMPARE(QApplication::focusWidget(), p->findChild<QWidget *>(QStringLiteral("cajaFecha")));
    }

    void ordenYSinEstudiantes()
    {
        Base b = prepararBase({{"Álvarez", "Eva"}, {"Zúñiga", "Zoe"}, {"Mora", "Luis"}, {"Mora", "Ana"}}, {{"07:00", 1}});
        Ventana v;
        auto *p = abrir(v, b);
        QCOMPARE(nombresEnOrden(p).size(), 4);
        const QStringList asc = nombresEnOrden(p);
        QVERIFY2(asc.first().contains("Ana") && asc[1].contains("Luis") && asc[2].contains("Zoe")
                     && asc[3].contains("Eva"),
                 qPrintable(asc.join(", ")));
        tildar(p, b.inscripciones[0], "participo"); // Eva's mark follows her
        auto *orden = boton(p, "A -> Z");
        QCOMPARE(orden->toolTip(), QStringLiteral("Orden: A -> Z"));
        pulsar(orden);
        ESPERAR_VERIFY(boton(p, "Z -> A"));
        QCOMPARE(boton(p, "Z -> A")->toolTip(), QStringLiteral("Orden: Z -> A"));
        QStringList desc = nombresEnOrden(p);
        std::reverse(desc.begin(), desc.end());
        QCOMPARE(desc, asc);
        QVERIFY(tildada(p, b.inscripciones[0], "participo"));

        nuevaBase();
        Base vacia = prepararBase({}, {{"07:00", 1}});
        Ventana v2;
        auto *q = abrir(v2, vacia);
        QVERIFY(muestra(q, "No hay estudiantes en este grupo"));
        QVERIFY(!boton(q, "Guardar registros"));
    }
    // The keyboard: Space ticks the current mark; Tab leaves a remark for
    // the next row's first mark, never stopping on a name.
    void teclado()
    {
        Base b = prepararBase({{"Alfaro", "Ana"}, {"Brenes", "Beto"}}, {{"07:00", 1}});
        const qint64 ana = b.inscripciones[0], beto = b.inscripciones[1];
        Ventana v;
        auto *p = abrir(v, b);
        tildar(p, ana, "asistio");
        QTableView *t = tablaVisible(p);
        QTest::keyClick(t, Qt::Key_Tab);
        QTest::keyClick(t, Qt::Key_Space);
        QVERIFY(tildada(p, ana, "tardia"));
        QVERIFY(!tildada(p, ana, "asistio"));
        QPlainTextEdit *obs = observacion(p, ana);
        QVERIFY(obs);
        QTest::keyClicks(obs, "Llego 7:10");
        QTest::keyClick(obs, Qt::Key_Tab);
        ESPERAR_COMPARE(t->currentIndex(), celda(p, beto, columnaDe("asistio")));
        QTest::keyClick(t, Qt::Key_Space);
        QVERIFY(tildada(p, beto, "asistio"));
        QCOMPARE(celda(p, ana, kColObservaciones).data().toString(), QStringLiteral("Llego 7:10"));
    }

    // Each of two quick clicks toggles the box: a state ticked and
    // unticked, and one that clears another on the way.
    void dobleClicCuentaDosVeces()
    {
        Base b = prepararBase({{"Alfaro", "Ana"}, {"Brenes", "Beto"}}, {{"07:00", 1}});
        const qint64 ana = b.inscripciones[0], beto = b.inscripciones[1];
        Ventana v;
        auto *p = abrir(v, b);
        tildarDosVeces(p, ana, "asistio");
        QVERIFY(!tildada(p, ana, "asistio"));
        tildarDosVeces(p, ana, "participo");
        QVERIFY(!tildada(p, ana, "participo"));
        tildar(p, beto, "asistio");
        tildarDosVeces(p, beto, "tardia"); // late, then no state at all
        QVERIFY(!tildada(p, beto, "tardia"));
        QVERIFY(!tildada(p, beto, "asistio"));
        tildar(p, ana, "ausente");
        QVERIFY(tildada(p, ana, "ausente"));
        pulsar(boton(p, "Guardar registros"));
        ESPERAR_COMPARE(mensaje(), QStringLiteral("Registro guardado exitosamente"));
        QCOMPARE(filas(b.bloques[0]), QString::number(ana) + ":0001000:\n" + QString::number(beto) + ":0000000:");
    }

    // A load that fails says so (not that the day has no lessons or the
    // group no students) and offers no save: at the opening (the students
    // too) the page's failure, "Reintentar" loading it; for a date chosen
    // later the failure card and the red bar, choosing the date again
    // loading it.
    void fallaAlCargar_data()
    {
        QTest::addColumn<bool>("alAbrir");
        QTest::newRow("al abrir") << true;
        QTest::newRow("al elegir otra fecha") << false;
    }
    void fallaAlCargar()
    {
        QFETCH(bool, alAbrir);
        Base b = prepararBase({{"Alfaro", "Ana"}}, {{"07:00", 1}});
        const QDate fecha = alAbrir ? QDate::currentDate() : QDate::currentDate().addDays(-7);
        insertar("registro_diario", {{"grupo_estudiante_id", b.inscripciones[0]},
                                     {"periodo_id", b.periodo},
                                     {"horario_bloque_id", b.bloques[0]},
                                     {"fecha", FechaPantalla::aTexto(fecha)},
                                     {"tardia", 1}});
        auto romper = [] { ejecutar("ALTER TABLE registro_diario RENAME TO registro_diario_aparte"); };
        Ventana v;
        if (alAbrir)
            romper();
        auto *p = abrir(v, b);
        if (!alAbrir) {
            romper();
            cambiarFecha(p, fecha);
        }
        if (alAbrir) {
            ESPERAR_VERIFY(muestraParte(p, "Error: no such table: registro_diario"));
            QVERIFY(muestra(p, "No se pudieron cargar los datos"));
        } else {
            ESPERAR_VERIFY2(mensaje().startsWith("Error: "), qPrintable(mensaje()));
            QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
            QVERIFY(muestra(p, "No se pudo cargar el registro de esta fecha"));
            QVERIFY(muestra(p, "Elige la fecha de nuevo para volver a intentarlo"));
        }
        QVERIFY(!muestra(p, "No hay lecciones configuradas para este dia"));
        QVERIFY(!muestra(p, "No hay estudiantes en este grupo"));
        QVERIFY(!boton(p, "Guardar registros"));
        QVERIFY(!tablaVisible(p));

        ejecutar("ALTER TABLE registro_diario_aparte RENAME TO registro_diario");
        if (alAbrir)
            pulsar(botonLlamado(p, "botonReintentar"));
        else
            cambiarFecha(p, fecha); // the same date, again
        ESPERAR_VERIFY(tildada(p, b.inscripciones[0], "tardia"));
        QVERIFY(muestra(p, "Leccion: 07:00"));
        QCOMPARE(nombresEnOrden(p).size(), 1);
        QVERIFY(nombresEnOrden(p).first().contains("Alfaro"));
        QVERIFY(!muestra(p, "No se pudo cargar el registro de esta fecha"));
        QVERIFY(boton(p, "Guardar registros"));
        // Loaded, the same date chosen again reloads nothing: the mark stays.
        tildar(p, b.inscripciones[0], "participo");
        cambiarFecha(p, fecha);
        QVERIFY(tildada(p, b.inscripciones[0], "participo"));
    }

    // The save button keeps its 320 × 55 with the label in its middle, its
    // shadow whole under it, and its states stay clear of the message bar,
    // the page scrolled down. Its labels cross-fade: one is always drawn,
    // and no warning is printed.
    // Where the page is scrolled when the button is pressed: to its end, or
    // just far enough for the button to show whole (the success bar would
    // cover it there).
    void botonGuardarYBarra_data()
    {
        QTest::addColumn<bool>("alFinal");
        QTest::newRow("página al final") << true;
        QTest::newRow("botón justo a la vista") << false;
    }

    void botonGuardarYBarra()
    {
        QFETCH(bool, alFinal);
        configurarInterfaz(); // the application's style sheet, whose button rule shrank it
        QList<QPair<QString, QString>> alumnos;
        for (int i = 0; i < 14; ++i)
            alumnos.append({QStringLiteral("Apellido%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Nombre")});
        Base b = prepararBase(alumnos, {{"07:00", 1}, {"08:00", 2}});
        Ventana v;
        v.resize(1024, 768);
        auto *p = abrir(v, b);
        auto *area = p->findChild<QScrollArea *>();
        QVERIFY(area);
        ESPERAR_VERIFY(area->verticalScrollBar()->maximum() > 0);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        auto *guardar = p->findChild<QPushButton *>(QStringLiteral("botonGuardarRegistros"));
        QVERIFY(guardar);
        ESPERAR_COMPARE(guardar->size(), QSize(320, 55));
        // The button as the window draws it, with its shadow, and the white
        // of its icon and label: the rows between the first and the last
        // pixel lighter than `claridad`, in the middle half of its width.
        auto enPantalla = [&v](QWidget *w, int margen) {
            return v.grab(enVentana(w).adjusted(-margen, -margen, margen, margen)).toImage();
        };
        auto filasClaras = [&](QWidget *w, int claridad) {
            const QImage img = enPantalla(w, 0);
            int arriba = img.height(), abajo = -1;
            for (int y = 0; y < img.height(); ++y)
                for (int x = img.width() / 4; x < img.width() * 3 / 4; ++x)
                    if (QColor(img.pixel(x, y)).lightness() > claridad) {
                        arriba = std::min(arriba, y);
                        abajo = std::max(abajo, y);
                    }
            return std::pair(arriba / img.devicePixelRatio(), abajo / img.devicePixelRatio());
        };
        const auto [arriba, abajo] = filasClaras(guardar, 230);
        QVERIFY2(abajo >= 0 && qAbs((arriba + abajo) / 2 - 27.5) <= 3,
                 qPrintable(QStringLiteral("%1 a %2").arg(arriba).arg(abajo)));
        // The shadow shows below the button's foot, where the page ends.
        {
            const QImage img = enPantalla(guardar, 40);
            const qreal r = img.devicePixelRatio();
            const int y = int((40 + 55 + 4) * r);
            const QColor fondo = img.pixel(int(2 * r), y), bajo = img.pixel(img.width() / 2, y);
            QVERIFY2(bajo.lightness() < fondo.lightness() - 6,
                     qPrintable(
                         QStringLiteral("%1 bajo el botón, %2 el fondo").arg(bajo.lightness()).arg(fondo.lightness())));
        }

        if (!alFinal) {
            QScrollBar *desplazamiento = area->verticalScrollBar();
            const int pie = guardar->mapTo(area->widget(), QPoint(0, guardar->height())).y();
            desplazamiento->setValue(pie - area->viewport()->height());
            QVERIFY(desplazamiento->value() < desplazamiento->maximum());
            QCOMPARE(enVentana(guardar).bottom(), enVentana(area->viewport()).bottom());
        }

        ContadorMensajes consola;
        pulsar(guardar);
        ESPERAR_VERIFY(boton(p, "Guardando....."));
        // The fade has just begun: a label is drawn, the old one or the new.
        QVERIFY(filasClaras(guardar, 160).second >= 0);
        QCOMPARE(mensaje(), QStringLiteral("Registro guardado exitosamente"));
        guardar = p->findChild<QPushButton *>(QStringLiteral("botonGuardarRegistros"));
        QCOMPARE(guardar->size(), QSize(320, 55));
        auto *barra = v.findChild<BarraMensajes *>();
        QVERIFY(barra && barra->isVisible());
        QVERIFY2(!enVentana(guardar).intersects(enVentana(barra)),
                 qPrintable(
                     QStringLiteral("botón %1, barra %2").arg(enVentana(guardar).bottom()).arg(enVentana(barra).top())));
        QVERIFY(enVentana(guardar).bottom() <= enVentana(area->viewport()).bottom()); // in sight
        ESPERAR_VERIFY(boton(p, "Guardar registros"));
        QVERIFY(filasClaras(guardar, 160).second >= 0);
        // The fade back has ended (it lasts 300 ms) with nothing printed.
        auto *fundido = guardar->findChild<QVariantAnimation *>();
        QVERIFY(fundido);
        ESPERAR_VERIFY(fundido->state() == QAbstractAnimation::Stopped);
        QVERIFY2(consola.avisos().isEmpty(), qPrintable(consola.avisos()));
    }

    // One block with one student looks like the other cases: the strip and
    // its badge keep their own height.
    void unBloqueUnEstudiante()
    {
        for (int alumnos : {1, 3}) {
            nuevaBase();
            QList<QPair<QString, QString>> lista;
            for (int i = 0; i < alumnos; ++i)
                lista.append({QStringLiteral("Apellido%1").arg(i), QStringLiteral("Nombre")});
            Base b = prepararBase(lista, {{"07:00", 1.5}});
            Ventana v;
            auto *p = abrir(v, b);
            QVERIFY(muestra(p, "1.5 leccion(es)"));
            auto *franja = p->findChild<QFrame *>(QStringLiteral("franjaBloque"));
            auto *insignia = p->findChild<QLabel *>(QStringLiteral("insigniaDuracion"));
            QVERIFY(franja && insignia);
            ESPERAR_VERIFY(franja->isVisible() && franja->height() > 0);
            QCOMPARE(franja->height(), franja->sizeHint().height());
            QCOMPARE(insignia->height(), insignia->sizeHint().height());
            QCOMPARE(tablaVisible(p)->height(), tablaVisible(p)->minimumHeight());
        }
    }

    // A long remark shows in whole lines in its editor, which lies inside
    // its row, wherever it is scrolled.
    void observacionEnLineasEnteras()
    {
        configurarInterfaz();
        Base b = prepararBase({{"Arias", "Ana"}, {"Brenes", "Beto"}}, {{"07:00", 1}});
        Ventana v;
        v.resize(1024, 768);
        auto *p = abrir(v, b);
        QPlainTextEdit *obs = observacion(p, b.inscripciones[0]);
        QVERIFY(obs);
        const QStringList lineas{"uno", "dos", QStringLiteral("trés"), "cuatro", "cinco"};
        for (const QString &l : lineas) {
            if (&l != &lineas.first())
                QTest::keyClick(obs, Qt::Key_Return);
            teclear(obs, l);
        }
        asentar();
        QCOMPARE(celda(p, b.inscripciones[0], kColObservaciones).data().toString(),
                 QStringLiteral("uno\ndos\ntrés\ncuatro\ncinco"));
        const int linea = obs->cursorRect(QTextCursor(obs->document()->begin())).height();
        QCOMPARE(obs->viewport()->height(), 2 * linea);
        QTableView *t = tablaVisible(p);
        const QRect fila = t->visualRect(celda(p, b.inscripciones[0], kColObservaciones));
        QVERIFY2(fila.contains(obs->geometry()),
                 qPrintable(QStringLiteral("%1 en %2").arg(obs->geometry().height()).arg(fila.height())));
        QCOMPARE(lineasCortadas(obs), QList<int>());
        QScrollBar *barra = obs->verticalScrollBar();
        QVERIFY(barra->maximum() > 0);
        for (int paso = barra->minimum(); paso <= barra->maximum(); ++paso) {
            barra->setValue(paso);
            QCOMPARE(lineasCortadas(obs), QList<int>());
        }
    }

    // The name keeps at least 200 and the remark box 260 to 380 at any
    // width: at 1024 × 768 the table scrolls sideways. Tab through every
    // stop brings each field into sight, in the table and in the page; the
    // table moves only for a cell not whole in view, and only as far as it
    // needs.
    void anchosYDesplazamiento_data()
    {
        QTest::addColumn<QSize>("ventana");
        QTest::addColumn<bool>("deLado");
        QTest::newRow("1024 x 768") << QSize(1024, 768) << true;
        QTest::newRow("1280 x 800") << QSize(1280, 800) << false;
    }
    void anchosYDesplazamiento()
    {
        QFETCH(QSize, ventana);
        QFETCH(bool, deLado);
        configurarInterfaz();
        QList<QPair<QString, QString>> alumnos;
        for (int i = 0; i < 12; ++i)
            alumnos.append({QStringLiteral("Apellido%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Nombre")});
        Base b = prepararBase(alumnos, {{"07:00", 1}, {"08:00", 2}});
        Ventana v;
        v.resize(ventana);
        auto *p = abrir(v, b);
        QTableView *t = tablaVisible(p);
        QVERIFY(t);
        ESPERAR_VERIFY(t->isVisible() && t->viewport()->width() > 0);
        asentar();
        QVERIFY2(t->columnWidth(0) >= 200, qPrintable(QString::number(t->columnWidth(0))));
        QScrollBar *lado = t->horizontalScrollBar();
        QCOMPARE(lado->maximum() > 0, deLado);
        QCOMPARE(lado->isVisible(), deLado);
        auto *area = p->findChild<QScrollArea *>();
        QVERIFY(area->verticalScrollBar()->maximum() > 0);

        auto dentro = [](const QRect &r, QWidget *marco) {
            return QRect(marco->mapTo(marco->window(), QPoint(0, 0)), marco->size()).contains(r);
        };
        t->setFocus(Qt::TabFocusReason);
        ESPERAR_COMPARE(t->currentIndex(), t->model()->index(0, 1));
        bool seDesplazo = false;
        const int paradas = t->model()->rowCount() * (kColObservaciones);
        for (int n = 0; n < paradas; ++n) {
            const QModelIndex i = t->currentIndex();
            QVERIFY(i.isValid());
            QRect campo(t->viewport()->mapTo(t->window(), t->visualRect(i).topLeft()), t->visualRect(i).size());
            if (i.column() == kColObservaciones) {
                QWidget *obs = nullptr;
                ESPERAR_VERIFY((obs = QApplication::focusWidget()) && qobject_cast<QPlainTextEdit *>(obs));
                QVERIFY2(obs->width() >= 260 && obs->width() <= 380, qPrintable(QString::number(obs->width())));
                campo = enVentana(obs);
                seDesplazo = seDesplazo || lado->value() > 0;
            }
            const QString donde = QStringLiteral("fila %1, columna %2").arg(i.row()).arg(i.column());
            QVERIFY2(dentro(campo, t->viewport()), qPrintable(donde));
            QVERIFY2(dentro(campo, area->viewport()), qPrintable(donde));
            // Scrolled, the names stay at the left edge: no field lies under them.
            const auto libre = [t, lado] {
                return t->viewport()->rect().adjusted(lado->value() > 0 ? t->columnWidth(0) : 0, 0, 0, 0);
            };
            QVERIFY2(libre().contains(t->visualRect(i)), qPrintable(donde));
            if (n + 1 < paradas) {
                const int antes = lado->value();
                const QRect libreAntes = libre();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                ESPERAR_VERIFY(t->currentIndex() != i);
                // Moved sideways: the cell was not whole in view, and now
                // meets the names' edge or the right one.
                const QRect ahora = t->visualRect(t->currentIndex());
                if (lado->value() != antes) {
                    QVERIFY2(!libreAntes.contains(ahora.translated(lado->value() - antes, 0)), qPrintable(donde));
                    QVERIFY2(ahora.left() == t->columnWidth(0) || ahora.right() == t->viewport()->width() - 1,
                             qPrintable(donde));
                }
            }
        }
        QCOMPARE(t->currentIndex(), t->model()->index(t->model()->rowCount() - 1, kColObservaciones));
        QCOMPARE(seDesplazo, deLado);
    }

    // At 1024 × 768 the table scrolled sideways to a remark keeps the names
    // column, heading and all, drawn where it was; a cut name shows whole in
    // its tooltip there, and a click on it is a click on the name: nothing
    // scrolled under it is ticked, and the table stays.
    void nombresQuedanAlDesplazar()
    {
        configurarInterfaz();
        Base b = prepararBase({{"Villalobos Castro", "María Fernanda de los Ángeles"}, {"Rojas", "Ana"}}, {{"07:00", 1}});
        Ventana v;
        v.resize(1024, 768);
        auto *p = abrir(v, b);
        QTableView *t = tablaVisible(p);
        QVERIFY(t);
        asentar();
        QHeaderView *cabeza = t->horizontalHeader();
        const QRect columna(t->viewport()->x(), cabeza->y(), t->columnWidth(0),
                            cabeza->height() + t->viewport()->height());
        const QImage antes = t->grab(columna).toImage();
        QScrollBar *lado = t->horizontalScrollBar();
        QCOMPARE(lado->value(), 0);
        t->setFocus(Qt::TabFocusReason);
        while (t->currentIndex().column() != kColObservaciones)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ESPERAR_VERIFY(lado->value() > 0);
        asentar();
        QCOMPARE(t->grab(columna).toImage(), antes);

        auto *fija = t->findChild<QWidget *>("columnaFija");
        QVERIFY(fija && fija->isVisible());
        const QModelIndex nombre = celda(p, b.inscripciones[0], 0);
        const QPoint sobreNombre = fija->mapFrom(
            t, t->viewport()->mapTo(t, QPoint(t->columnWidth(0) - 30, t->visualRect(nombre).center().y())));
        QCOMPARE(ayudaEn(fija, sobreNombre), Tema::ayudaPlana(nombre.data().toString()));
        const int lugar = lado->value();
        QTest::mouseClick(fija, Qt::LeftButton, {}, sobreNombre);
        asentar();
        QCOMPARE(lado->value(), lugar);
        for (const char *marca : {"presente", "tardia"})
            QVERIFY2(!tildada(p, b.inscripciones[0], marca), marca);
        QCOMPARE(t->currentIndex(), nombre);
    }

    // With 30 students at 1024 × 768 the table's own sideways bar lies
    // below the window: a bar stands in for it at the bottom of the page's
    // view and scrolls the table; at the page's end the table's own bar
    // shows and the other goes. A class that fits sideways shows neither.
    void barraDeLadoAlPieDeLaVista_data()
    {
        QTest::addColumn<QSize>("ventana");
        QTest::addColumn<bool>("deLado");
        QTest::newRow("1024 x 768") << QSize(1024, 768) << true;
        QTest::newRow("1280 x 800") << QSize(1280, 800) << false;
    }
    void barraDeLadoAlPieDeLaVista()
    {
        QFETCH(QSize, ventana);
        QFETCH(bool, deLado);
        configurarInterfaz();
        QList<QPair<QString, QString>> alumnos;
        for (int i = 0; i < 30; ++i)
            alumnos.append({QStringLiteral("Apellido%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Nombre")});
        Base b = prepararBase(alumnos, {{"07:00", 1}});
        Ventana v;
        v.resize(ventana);
        auto *p = abrir(v, b);
        QTableView *t = tablaVisible(p);
        QVERIFY(t);
        asentar();
        auto *pagina = p->findChild<QScrollArea *>();
        QScrollBar *propia = t->horizontalScrollBar();
        auto *alPie = t->findChild<QScrollBar *>("barraAlPie");
        QVERIFY(alPie);
        const QRect vista(pagina->viewport()->mapTo(&v, QPoint()), pagina->viewport()->size());
        const auto enVentana = [&v](QWidget *w) { return QRect(w->mapTo(&v, QPoint()), w->size()); };
        QCOMPARE(propia->maximum() > 0, deLado);
        QVERIFY(!vista.contains(enVentana(propia))); // under the last rows
        QCOMPARE(alPie->isVisible(), deLado);
        if (!deLado)
            return;
        QVERIFY(vista.contains(enVentana(alPie)));
        QCOMPARE(enVentana(alPie).bottom(), vista.bottom());
        QCOMPARE(enVentana(alPie).left(), enVentana(propia).left());
        QCOMPARE(alPie->width(), propia->width());
        QCOMPARE(alPie->maximum(), propia->maximum());
        alPie->setValue(alPie->maximum());
        QCOMPARE(propia->value(), propia->maximum());
        // Half way down it stays at the view's bottom.
        pagina->verticalScrollBar()->setValue(pagina->verticalScrollBar()->maximum() / 2);
        ESPERAR_COMPARE(enVentana(alPie).bottom(), vista.bottom());
        QCOMPARE(alPie->value(), propia->maximum());
        // At the page's end the table's own bar is in view.
        pagina->verticalScrollBar()->setValue(pagina->verticalScrollBar()->maximum());
        ESPERAR_VERIFY(!alPie->isVisible());
        QVERIFY(vista.contains(enVentana(propia)));
    }

    // At 1024 × 768, with the table scrolled to a remark reached by Tab or
    // with a remark opened by a click on the part of it in view, a click on
    // a check box in view ticks that box and moves nothing; nor does the
    // click on the remark.
    void unClicNoMueveLaTabla_data()
    {
        QTest::addColumn<bool>("porTeclado");
        QTest::newRow("observación por Tab") << true;
        QTest::newRow("observación por clic") << false;
    }
    void unClicNoMueveLaTabla()
    {
        QFETCH(bool, porTeclado);
        configurarInterfaz();
        Base b = prepararBase({{"Rojas", "Ana"}, {"Soto", "Luis"}}, {{"07:00", 1}});
        Ventana v;
        v.resize(1024, 768);
        auto *p = abrir(v, b);
        QTableView *t = tablaVisible(p);
        QVERIFY(t);
        ESPERAR_VERIFY(t->isVisible() && t->viewport()->width() > 0);
        asentar();
        QScrollBar *lado = t->horizontalScrollBar();
        QVERIFY(lado->maximum() > 0);
        const QModelIndex obs = celda(p, b.inscripciones[0], kColObservaciones);
        QVERIFY(!t->viewport()->rect().contains(t->visualRect(obs)));
        if (porTeclado) {
            t->setFocus(Qt::TabFocusReason);
            ESPERAR_VERIFY(t->currentIndex().isValid());
            for (int n = 0; n < kColObservaciones && t->currentIndex() != obs; ++n)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(t->currentIndex(), obs);
            ESPERAR_VERIFY(qobject_cast<QPlainTextEdit *>(QApplication::focusWidget()));
            QVERIFY(lado->value() > 0);
        } else {
            const QRect caja = t->visualRect(obs);
            QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint(t->viewport()->width() - 20, caja.center().y()));
            ESPERAR_VERIFY(qobject_cast<QPlainTextEdit *>(QApplication::focusWidget()));
            QCOMPARE(lado->value(), 0);
        }
        const int desplazado = lado->value();
        for (const qint64 ge : b.inscripciones) {
            const QModelIndex marca = celda(p, ge, columnaDe("participo"));
            QVERIFY(t->viewport()->rect().contains(t->visualRect(marca)));
            tildar(p, ge, "participo");
            QCOMPARE(lado->value(), desplazado);
            QVERIFY(tildada(p, ge, "participo"));
            QVERIFY(!tildada(p, ge, "trajo_tarea"));
        }
    }

    // A remark longer than its two lines ends the second with "…" and
    // shows whole, as plain text, in its tooltip; one that fits has none.
    void observacionLarga_data()
    {
        QTest::addColumn<QString>("observacion");
        QTest::addColumn<QString>("mostrada"); // what the cell draws
        QTest::addColumn<bool>("recortada");
        QTest::newRow("tres líneas") << "uno\ndos\n<b>tres</b>" << QStringLiteral("uno\ndos…") << true;
        QTest::newRow("dos líneas") << "uno\n<b>dos</b>"
                                    << "uno\n<b>dos</b>" << false;
        QTest::newRow("un párrafo largo") << QString("palabra ").repeated(40).trimmed() << QString() << true;
    }
    void observacionLarga()
    {
        QFETCH(QString, observacion);
        QFETCH(QString, mostrada);
        QFETCH(bool, recortada);
        configurarInterfaz();
        Base b = prepararBase({{"Alfaro", "Ana"}}, {{"07:00", 1}});
        insertar("registro_diario", {{"grupo_estudiante_id", b.inscripciones[0]},
                                     {"periodo_id", b.periodo},
                                     {"horario_bloque_id", b.bloques[0]},
                                     {"fecha", FechaPantalla::aTexto(QDate::currentDate())},
                                     {"observaciones", observacion}});
        Ventana v;
        v.resize(1024, 768);
        auto *p = abrir(v, b);
        QTableView *t = tablaVisible(p);
        const QModelIndex i = celda(p, b.inscripciones[0], kColObservaciones);
        QCOMPARE(i.data().toString(), observacion);
        // The cell as the view paints it, with `texto` for its remark.
        auto pintada = [t, i](const QString &texto) {
            QStandardItemModel modelo(1, kColObservaciones + 1);
            modelo.setData(modelo.index(0, kColObservaciones), texto, Qt::DisplayRole);
            QStyleOptionViewItem op;
            op.initFrom(t->viewport());
            op.font = t->font();
            op.rect = QRect(QPoint(0, 0), t->visualRect(i).size());
            QImage imagen(op.rect.size(), QImage::Format_ARGB32);
            imagen.fill(Qt::white);
            QPainter pintor(&imagen);
            t->itemDelegate()->paint(&pintor, op, modelo.index(0, kColObservaciones));
            return imagen;
        };
        if (!mostrada.isEmpty())
            QVERIFY(pintada(observacion) == pintada(mostrada));
        if (recortada) {
            // The "…" is drawn (not two lines cut bare), and nothing of
            // what follows the cut shows.
            if (!mostrada.isEmpty())
                QVERIFY(pintada(observacion) != pintada(QString(mostrada).remove(QChar(0x2026))));
            QVERIFY(pintada(observacion) == pintada(observacion + QStringLiteral(" y más")));
        }
        const QPoint en = t->visualRect(i).center();
        QHelpEvent ayuda(QEvent::ToolTip, en, t->viewport()->mapToGlobal(en));
        QCoreApplication::sendEvent(t->viewport(), &ayuda);
        const QString texto = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        QCOMPARE(texto, recortada ? Tema::ayudaPlana(observacion) : QString());
        if (recortada && observacion.contains('<'))
            QVERIFY2(texto.contains("&lt;b&gt;tres&lt;/b&gt;"), qPrintable(texto));
    }

    // A save runs while the teacher changes the date: it still writes its
    // date, and its bar, check or failure do not show as the new page's;
    // a failure still names the date it lost. The new page saves as usual.
    void guardarYCambiarDeFecha_data()
    {
        QTest::addColumn<bool>("conPeriodo");
        QTest::newRow("se guarda") << true;
        QTest::newRow("falla") << false;
    }
    void guardarYCambiarDeFecha()
    {
        QFETCH(bool, conPeriodo);
        Base b = prepararBase({{"Alfaro", "Ana"}}, {{"07:00", 1}}, conPeriodo);
        const qint64 ana = b.inscripciones[0];
        const QDate hoy = QDate::currentDate(), semanaPasada = hoy.addDays(-7);
        Ventana v;
        auto *p = abrir(v, b);
        tildar(p, ana, "asistio");
        // The worker held: the save waits behind this job.
        QSemaphore ocupado;
        BaseDatos::trabajoSinTransaccion([&ocupado] { ocupado.acquire(); });
        auto soltar = qScopeGuard([&ocupado] { ocupado.release(); });
        pulsar(boton(p, "Guardar registros"));
        QVERIFY(p->guardando());
        cambiarFecha(p, semanaPasada, false);
        QVERIFY(p->cargandoBloques()); // behind the save
        soltar.dismiss();
        ocupado.release();
        ESPERAR_VERIFY(!p->cargandoBloques());
        asentar();
        QCOMPARE(p->fechaSeleccionada(), semanaPasada);
        QVERIFY(!p->guardando());
        QVERIFY(boton(p, "Guardar registros"));
        QVERIFY(!boton(p, "Guardando....."));
        QVERIFY(!boton(p, "Guardando..."));
        if (conPeriodo) {
            QCOMPARE(mensaje(), QString());
            QCOMPARE(filas(b.bloques[0]), QString::number(ana) + ":1000000:");
            QCOMPARE(shell("SELECT fecha FROM registro_diario"), FechaPantalla::aTexto(hoy));
            tildar(p, ana, "ausente");
            pulsar(boton(p, "Guardar registros"));
            ESPERAR_COMPARE(mensaje(), QStringLiteral("Registro guardado exitosamente"));
            ESPERAR_VERIFY(boton(p, "Guardando....."));
            QCOMPARE(shell("SELECT fecha || ' ' || ausente FROM registro_diario ORDER BY fecha"),
                     FechaPantalla::aTexto(semanaPasada) + " 1\n" + FechaPantalla::aTexto(hoy) + " 0");
        } else {
            QCOMPARE(mensaje(), QStringLiteral("Error al guardar el registro del ")
                                    + FechaPantalla::formatear(hoy, FechaPantalla::kSemanaDiaMesAnno).toLower()
                                    + QStringLiteral(": Exception: No hay período activo"));
            QCOMPARE(shell("SELECT count(*) FROM registro_diario"), QStringLiteral("0"));
        }
    }

    // Another program holds the file while "Guardar registros" waits for
    // it: the back arrow keeps the screen, saying so at once, and a second
    // press meanwhile does nothing. Written, the screen goes; refused (the
    // lock wait over), it stays with the red message and the marks, and the
    // next press leaves without them.
    void atrasEsperaAlGuardado_data()
    {
        QTest::addColumn<bool>("seGuarda");
        QTest::newRow("el otro programa suelta el archivo") << true;
        QTest::newRow("la espera se acaba") << false;
    }
    void atrasEsperaAlGuardado()
    {
        QFETCH(bool, seGuarda);
        Base b = prepararBase({{"Alfaro", "Ana"}}, {{"07:00", 1}});
        const qint64 ana = b.inscripciones[0];
        Ventana v;
        bool cerrada = false;
        auto *p = new PantallaRegistroDiario(b.grupo, b.docente, "Ciencias - 7-1", "Liceo Central", "2026");
        v.abrir(p, nullptr, &cerrada);
        ESPERAR_VERIFY(!p->cargando() && !p->cargandoBloques());
        tildar(p, ana, "asistio");
        GuardadoRetenido guardado(boton(p, "Guardar registros"));
        QVERIFY(guardado.esperando());
        pulsar(p->botonVolver());
        QCOMPARE(mensaje(), "Guardando el registro del " + hoy() + "…");
        pulsar(p->botonVolver());
        procesarEventos();
        QVERIFY(!cerrada);
        QVERIFY(boton(p, "Guardando..."));
        if (seGuarda) {
            guardado.soltar();
            ESPERAR_VERIFY(cerrada);
            QCOMPARE(mensaje(), QString("Registro guardado exitosamente"));
            QCOMPARE(filas(b.bloques[0]), QString::number(ana) + ":1000000:");
            return;
        }
        guardado.agotarEspera();
        ESPERAR_COMPARE(mensaje(), "No se pudo guardar el registro del " + hoy()
                                       + ". Pulsá Atrás otra vez para salir sin guardar.");
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
        QVERIFY(!cerrada);
        QVERIFY(tildada(p, ana, "asistio"));
        QVERIFY(boton(p, "Guardar registros"));
        pulsar(p->botonVolver());
        QVERIFY(cerrada);
        QCOMPARE(shell("SELECT count(*) FROM registro_diario"), QStringLiteral("0"));
    }

    // The window is closed while "Guardar registros" waits for another
    // program's hold of the file: it waits too, and closes once the marks
    // are written; when they cannot be, it asks before leaving without them.
    void cerrarLaVentanaEsperaAlGuardado_data() { casosDeCierreEsperaAlGuardado(); }
    void cerrarLaVentanaEsperaAlGuardado()
    {
        QFETCH(QString, respuesta);
        const bool seGuarda = respuesta.isEmpty();
        Base b = prepararBase({{"Alfaro", "Ana"}}, {{"07:00", 1}});
        const auto w = abrirVentana();
        auto *p = new PantallaRegistroDiario(b.grupo, b.docente, "Ciencias - 7-1", "Liceo Central", "2026");
        w->navegador()->apilar(p);
        ESPERAR_VERIFY(!p->cargando() && !p->cargandoBloques());
        tildar(p, b.inscripciones[0], "asistio");
        GuardadoRetenido guardado(boton(p, "Guardar registros"));
        cierreEsperaAlGuardado(w.get(), guardado, respuesta, "No se pudo guardar el registro del " + hoy());
        QCOMPARE(shell("SELECT count(*) FROM registro_diario"), seGuarda ? QString("1") : QString("0"));
        // Back on the screen, the marks wait for "Guardar registros".
        if (respuesta == "Volver")
            QVERIFY(tildada(p, b.inscripciones[0], "asistio") && boton(p, "Guardar registros"));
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
        Base b = prepararBase({{"Alfaro", "Ana"}}, {{"07:00", 1}});
        std::optional<Ventana> v;
        v.emplace();
        auto *p = abrir(*v, b);
        tildar(p, b.inscripciones[0], "ausente");
        GuardadoRetenido guardado(boton(p, "Guardar registros"));
        fallaSinPantalla(
            guardado,
            [&] {
                if (conVentana)
                    p->cerrar();
                else
                    v.reset();
            },
            conVentana,
            "No se pudo guardar el registro del " + hoy()
                + ": Otro programa está usando el libro de notas: cerralo y volvé a intentar.");
    }
};

PRUEBA_MAIN(TestRegistroDiario)
#include "test_registro_diario.moc"
