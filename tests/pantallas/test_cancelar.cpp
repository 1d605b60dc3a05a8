// "Cancelar" in every dialog of the application: pressed, it closes the
// dialog and leaves the database file as it was. One row per dialog: how to
// reach it from its screen (or to open it directly), then the same check.
// And the dialogs whose field sends Enter to their confirming button, opened
// from the keyboard and confirmed with Enter: each does its work once and
// does not open again.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "pantallas/backup.h"
#include "pantallas/centros.h"
#include "pantallas/crear_grupo.h"
#include "pantallas/dashboard.h"
#include "pantallas/estudiantes_grupo.h"
#include "pantallas/gestion_componentes.h"
#include "pantallas/gestion_periodos.h"
#include "pantallas/ingreso_dirov.h"
#include "pantallas/pantalla_bitacora.h"
#include "pantallas/pantalla_examen.h"
#include "pantallas/pantalla_indicadores.h"
#include "pantallas/pantalla_portafolio.h"
#include "pantallas/pantalla_portafolio_evidencias.h"
#include "pantallas/pantalla_proyecto.h"
#include "pantallas/pantalla_tareas.h"
#include "pantallas/promedio_final.h"
#include "servicios/libro_xlsx.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogo_horario_grupo.h"
#include "widgets/dialogos.h"
#include "widgets/navegacion.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// What the rows work on: a teacher with an active period; a group with two
// students under a scheme with every kind of part, one item of each
// instrument, a topic with an indicator, an evidence and a logbook entry;
// and a second group of the same teacher and scheme with items to copy.
struct Base {
    // Ids of the seeded rows; otro is the second group, which shares teacher and scheme with the
    // first.
    qint64 docente = 0, lectivo = 0, periodo = 0, rubrica = 0, grupo = 0, otro = 0;
    QHash<QString, qint64> rubros; // by stored name
    // Enrolment ids of the two students, both in the first group.
    QList<qint64> matriculas;
};
// Filled by sembrar before each row. The row lambdas read it when they run, not when they are
// built, so they always see the current row's ids.
Base g_b;
// Set only by rows whose Cancelar sits on a screen form; the test then presses that button itself
// instead of waiting for a dialog.
QPointer<QWidget> g_enPantalla;
// While it is true, the timer in cancelarNoEscribe leaves every dialog alone, so a dialog that is
// only a step on the way is not cancelled too early.
bool g_preparando = false;    // the row is still getting its dialog ready
QPointer<Dialogo> g_exterior; // a dialog under the one meant (the date and time pickers)

// Each group gets its own school and section; both use the lowest-id level and subject and the
// seeded school year, teacher and scheme.
qint64 grupoDe(const Base &b, const QString &seccion)
{
    const qint64 centro = insertar("centro_educativo", {{"nombre", "Escuela " + seccion}});
    const qint64 nivel = sql("SELECT id FROM nivel ORDER BY id LIMIT 1").first().value("id").toLongLong();
    const qint64 materia = sql("SELECT id FROM materia ORDER BY id LIMIT 1").first().value("id").toLongLong();
    const qint64 sec = insertar("seccion", {{"nivel_id", nivel}, {"nombre", seccion}});
    return insertar("grupo", {{"periodo_lectivo_id", b.lectivo},
                              {"docente_id", b.docente},
                              {"centro_educativo_id", centro},
                              {"materia_id", materia},
                              {"seccion_id", sec},
                              {"rubrica_id", b.rubrica}});
}

// Gives the group one exam, one task, one project phase and one portfolio delivery, each worth 50
// points in the seeded period and tied to the part with the matching stored name. sufijo tells the
// two groups' items apart.
void instrumentos(const Base &b, qint64 grupo, const QString &sufijo)
{
    const QVariantMap comun{{"grupo_id", grupo}, {"periodo_id", b.periodo}, {"puntos", 50}};
    // Merges each table's own fields over the shared group, period and points fields, plus the
    // part id looked up by name.
    auto con = [&](const QString &rubro, QVariantMap extra) {
        QVariantMap v = comun;
        v.insert("rubro_base_id", b.rubros.value(rubro));
        v.insert(extra);
        return v;
    };
    insertar("examen_grupo", con("Examenes", {{"nombre", "Parcial " + sufijo}, {"porcentaje", 20}}));
    insertar("tarea_grupo", con("Tareas", {{"nombre", "Tarea " + sufijo}, {"porcentaje", 20}}));
    insertar("proyecto_fase", con("Proyecto", {{"nombre", "Fase " + sufijo}, {"orden", 1}}));
    insertar("portafolio_entrega", con("Portafolio", {{"nombre", "Entrega " + sufijo}, {"orden", 1}}));
}

// Builds everything in a local Base and copies it to g_b only at the end.
void sembrar()
{
    Base b;
    b.docente = insertar("docente", {{"cedula", "101110111"},
                                     {"nombre", "Ana"},
                                     {"apellido1", "Mora"},
                                     {"apellido2", "Soto"},
                                     {"email", "ana@example.com"},
                                     {"password", "x"}});
    // Dates are taken relative to today: the school year runs from two months back to eight ahead
    // and the trimester to one month ahead, so both are current whenever the test runs.
    const QDate hoy = QDate::currentDate();
    b.lectivo = insertar("periodo_lectivo", {{"nombre", "Curso"},
                                             {"anno", hoy.year()},
                                             {"fecha_inicio", hoy.addMonths(-2).toString(Qt::ISODate)},
                                             {"fecha_fin", hoy.addMonths(8).toString(Qt::ISODate)},
                                             {"activo", 1}});
    b.periodo = insertar("periodo", {{"periodo_lectivo_id", b.lectivo},
                                     {"nombre", "I Trimestre"},
                                     {"numero", 1},
                                     {"fecha_inicio", hoy.addMonths(-2).toString(Qt::ISODate)},
                                     {"fecha_fin", hoy.addMonths(1).toString(Qt::ISODate)},
                                     {"activo", 1}});
    // Marks that trimester as the teacher's active period.
    insertar("periodo_activo_docente",
             {{"docente_id", b.docente}, {"periodo_lectivo_id", b.lectivo}, {"periodo_id", b.periodo}});
    b.rubrica = insertar("rubrica", {{"nombre", "Esquema"}});
    // Six parts adding up to 100 (30+20+20+10+10+10); the name goes in observaciones and also keys
    // rubros.
    for (const auto &[nombre, valor] : QList<QPair<QString, double>>{
             {"Examenes", 30}, {"Tareas", 20}, {"Proyecto", 20}, {"Portafolio", 10}, {"Cotidiano", 10}, {"Asistencia", 10}})
        b.rubros.insert(nombre,
                        insertar("rubro", {{"rubrica_id", b.rubrica}, {"valor", valor}, {"observaciones", nombre}}));
    b.grupo = grupoDe(b, "1");
    b.otro = grupoDe(b, "2");
    // Two students, enrolled only in the first group.
    for (int i = 0; i < 2; ++i) {
        const qint64 e = insertar("estudiante",
                                  {{"nombre", QString("Nombre%1").arg(i)}, {"apellido1", QString("Apellido%1").arg(i)}});
        b.matriculas << insertar("grupo_estudiante", {{"grupo_id", b.grupo}, {"estudiante_id", e}});
    }
    instrumentos(b, b.grupo, "A");
    instrumentos(b, b.otro, "B");
    // Each group gets a "Cotidiano" topic for today worth 3 points, with one indicator of at most
    // 3; the topic names differ between the groups.
    for (qint64 grupo : {b.grupo, b.otro}) {
        const QVariantMap comun{{"grupo_id", grupo},
                                {"periodo_id", b.periodo},
                                {"rubro_id", b.rubros.value("Cotidiano")},
                                {"fecha_inicio", hoy.toString(Qt::ISODate)},
                                {"fecha_fin", hoy.toString(Qt::ISODate)}};
        QVariantMap tema = comun;
        tema.insert({{"nombre", grupo == b.grupo ? "Lectura" : "Escritura"}, {"puntaje_total", 3}});
        QVariantMap indicador = comun;
        indicador.insert(
            {{"tema_id", insertar("tema_evaluacion", tema)}, {"nombre", "Lee en voz alta"}, {"puntaje_maximo", 3}});
        insertar("indicador", indicador);
    }
    // One logbook entry dated today, for the logbook rows.
    insertar("bitacora_docente",
             {{"docente_id", b.docente}, {"fecha", hoy.toString(Qt::ISODate)}, {"descripcion", "Reunión con familias"}});
    g_b = b;
}

// Ignores its argument: every group gets the same title.
QString titulo(const Base &) { return QStringLiteral("Álgebra - 7-1"); }

template <typename P>
P *abrirPantalla(Ventana &v, P *p)
{
    // Shows the screen in the window and hands back the same pointer with its own type, so callers
    // can reach its members.
    v.abrir(p);
    return p;
}

// The visible button (any kind) named `texto` under `raiz`, once it is there
// and enabled (null after the wait).
QAbstractButton *botonCuando(QWidget *raiz, const QString &texto, int n = 0)
{
    // The wait's result is not used; the button is checked again afterwards, so a button that
    // never shows or stays disabled gives null.
    esperarQue([&] { return boton(raiz, texto, n) && boton(raiz, texto, n)->isEnabled(); });
    QAbstractButton *b = boton(raiz, texto, n);
    return b && b->isEnabled() ? b : nullptr;
}

// Waits until a visible button (any kind) named `texto` is under `raiz` and presses it.
void pulsarCuando(QWidget *raiz, const QString &texto, int n = 0)
{
    QAbstractButton *b = botonCuando(raiz, texto, n);
    // A failing QVERIFY returns only from this helper; callers that must stop check
    // QTest::currentTestFailed, as at 594 and 804.
    QVERIFY2(b, qPrintable(texto));
    pulsar(b);
}

// Any tipo other than the first three opens the portfolio screen. The 30, 20, 20 and 10 match the
// shares seeded for those parts, and the wait lets the screen finish loading so its buttons exist.
PantallaInstrumento *instrumento(Ventana &v, const QString &tipo)
{
    const Base &b = g_b;
    PantallaInstrumento *p = nullptr;
    const qint64 r = b.rubros.value(tipo);
    if (tipo == "Examenes")
        p = new PantallaExamen(b.grupo, r, 30, tipo, titulo(b), b.periodo, "I Trimestre");
    else if (tipo == "Tareas")
        p = new PantallaTareas(b.grupo, r, 20, tipo, titulo(b), b.periodo, "I Trimestre");
    else if (tipo == "Proyecto")
        p = new PantallaProyecto(b.grupo, r, 20, tipo, titulo(b), b.periodo, "I Trimestre");
    else
        p = new PantallaPortafolio(b.grupo, r, 10, tipo, titulo(b), b.periodo, "I Trimestre");
    v.abrir(p);
    esperarQue([p] { return !p->cargando(); });
    return p;
}

PantallaIngresoDirov *ingresoDirov()
{
    // The seeded trimester, passed to the grade-entry screen as the active period.
    const Fila activo{{"periodo_id", g_b.periodo}, {"periodo_nombre", "I Trimestre"}, {"periodo_lectivo_id", g_b.lectivo}};
    return new PantallaIngresoDirov(g_b.grupo, titulo(g_b), "Curso", g_b.rubrica, activo, g_b.docente, g_b.lectivo, 70);
}
// The card of the scheme `esquema` on the schemes screen, opened (null
// when it does not show).
QWidget *tarjetaAbierta(QWidget *p, const QString &esquema)
{
    // The search runs anew on each call and only visible cards count.
    auto tarjeta = [p, esquema]() -> QWidget * {
        for (QWidget *t : p->findChildren<QWidget *>("tarjetaComponente"))
            if (t->isVisible() && t->findChild<QLabel *>("nombreComponente")->text() == esquema)
                return t;
        return nullptr;
    };
    if (!esperarQue([&] { return tarjeta() != nullptr; }))
        return nullptr;
    // A card counts as open when either its add-part button or its "complete" footer shows, since
    // an open card can show one or the other.
    auto abierta = [&] {
        auto *pie = tarjeta() ? tarjeta()->findChild<QWidget *>("componenteCompleto") : nullptr;
        auto *b = tarjeta() ? tarjeta()->findChild<QPushButton *>("agregarSubcomponente") : nullptr;
        return (b && b->isVisible()) || (pie && pie->isVisible());
    };
    if (!abierta())
        QTest::mouseClick(tarjeta()->findChild<QWidget *>("cabezaComponente"), Qt::LeftButton, {}, QPoint(40, 20));
    return esperarQue(abierta) ? tarjeta() : nullptr;
}

// Opens the card of the scheme `esquema` on the schemes screen and presses
// its button that adds a part.
void agregarParte(QWidget *p, const QString &esquema)
{
    // A scheme card that never shows, or never opens, fails the row here.
    QWidget *t = tarjetaAbierta(p, esquema);
    QVERIFY(t);
    auto *agregar = t->findChild<QPushButton *>("agregarSubcomponente");
    QVERIFY(agregar && agregar->isVisible());
    pulsar(agregar);
}

// The copy dialog opens once a group is chosen in it: a chosen group is the
// case where "Copiar" would write.
void elegirOrigen()
{
    // The timer is held back until the dialog is found; once the first group is chosen below, the
    // timer may press Cancelar.
    g_preparando = true;
    Dialogo *d = esperarDialogo();
    g_preparando = false;
    QVERIFY(d);
    auto *lista = d->findChild<QComboBox *>();
    // A copy dialog offering no group fails the row.
    QVERIFY(lista && lista->count() > 0);
    lista->setCurrentIndex(0);
}

// Opens the dialog, or shows a form of a screen that has a "Cancelar" of
// its own and sets g_enPantalla to that screen.
using Abrir = std::function<void(Ventana &)>;

// A dialog confirmed with Enter: the button that opens it, on its screen;
// what is typed into its labelled fields, by label, the last one taking the
// Enter; and whether its work is done, read from the file or the screen.
using Abridor = std::function<QAbstractButton *(Ventana &)>;
using Campos = QList<QPair<QString, QString>>;
using Hecho = std::function<bool(QWidget *ventana)>;

// The text field of the labelled field `etiqueta` in `d` (null: none).
QLineEdit *campoDe(Dialogo *d, const QString &etiqueta)
{
    // The first visible labelled field with that label wins; hidden fields are skipped.
    for (CampoTexto *c : d->findChildren<CampoTexto *>())
        if (c->etiqueta() == etiqueta && c->isVisible())
            return c->edicion();
    return nullptr;
}

} // namespace

// Registers the std::function types so they can be stored in QTest data columns.
Q_DECLARE_METATYPE(Abrir)
Q_DECLARE_METATYPE(Abridor)
Q_DECLARE_METATYPE(Hecho)

class TestCancelar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        usarDirectorioTemporal();
        usarCarpetasPersonalesTemporales();
        configurarInterfaz();
    }
    void init()
    {
        // A new database and a new seed before each row, so the ids in g_b always match the rows
        // the test reads.
        nuevaBase();
        sembrar();
    }
    void cleanup()
    {
        // Closes any dialog a failed row left open, so it cannot be the active dialog in the next
        // row.
        cerrarDialogos();
        borrarPendientes();
    }

    void cancelarNoEscribe_data()
    {
        QTest::addColumn<Abrir>("abrir");
        // For every instrument: its create, edit and copy dialogs.
        for (const QString tipo : {"Examenes", "Tareas", "Proyecto", "Portafolio"}) {
            const QString nuevo = tipo == "Examenes"   ? "Nuevo examen"
                                  : tipo == "Tareas"   ? "Nueva tarea"
                                  : tipo == "Proyecto" ? "Nueva fase"
                                                       : "Nueva entrega";
            QTest::newRow(qPrintable(nuevo)) << Abrir([tipo, nuevo](Ventana &v) {
                auto *p = instrumento(v, tipo);
                if (tipo == "Examenes") // the exam of the seed leaves room for another
                    QVERIFY(boton(p, nuevo));
                pulsarCuando(p, nuevo);
            });
            QTest::newRow(qPrintable("editar " + tipo))
                << Abrir([tipo](Ventana &v) { pulsarCuando(instrumento(v, tipo), "Editar"); });
            QTest::newRow(qPrintable("copiar " + tipo)) << Abrir([tipo](Ventana &v) {
                auto *p = instrumento(v, tipo);
                // Held before pressing, so the copy dialog that opens is left for elegirOrigen.
                // The copy button is found by a tooltip that starts with "Copiar ".
                g_preparando = true;
                for (QAbstractButton *b : p->findChildren<QAbstractButton *>())
                    if (b->toolTip().startsWith("Copiar ") && b->isVisible()) {
                        pulsar(b);
                        break;
                    }
                elegirOrigen();
            });
        }
        QTest::newRow("eliminar examen") << Abrir(
            [](Ventana &v) { pulsarCuando(instrumento(v, "Examenes"), "Eliminar"); });
        // Waits for the new-phase dialog with the timer held, then marks it as the outer dialog so
        // the timer skips it and cancels only the date picker.
        QTest::newRow("fecha de una fase") << Abrir([](Ventana &v) {
            auto *p = instrumento(v, "Proyecto");
            g_preparando = true;
            pulsarCuando(p, "Nueva fase");
            Dialogo *d = esperarDialogo();
            g_preparando = false;
            QVERIFY(d);
            // The picker opens in a loop of its own: its Cancelar is pressed from there.
            g_exterior = d;
            // The press is put off until this lambda has returned.
            QTimer::singleShot(0, d, [d] { pulsar(d->findChild<QPushButton *>("botonFecha")); });
        });

        QTest::newRow("nuevo esquema") << Abrir([](Ventana &v) {
            auto *p = abrirPantalla(v, new PantallaGestionComponentes());
            pulsarCuando(p, "Nuevo componente");
        });
        QTest::newRow("nuevo componente de un esquema") << Abrir([](Ventana &v) {
            // An empty scheme, whose card offers the add-part button.
            insertar("rubrica", {{"nombre", "Vacío"}});
            auto *p = abrirPantalla(v, new PantallaGestionComponentes());
            agregarParte(p, "Vacío");
        });
        QTest::newRow("reparto para el proyecto") << Abrir([](Ventana &v) {
            // A scheme that reaches 100 % without a project: its last part
            // brings the question, and "Sí" the split of a part's share.
            const qint64 quimica = insertar("rubrica", {{"nombre", "Química"}});
            // Two parts of 40 each make 80, so the 20 added below reaches 100 without a project.
            for (const char *parte : {"Tareas", "Portafolio"})
                insertar("rubro", {{"rubrica_id", quimica}, {"valor", 40}, {"observaciones", parte}});
            auto *p = abrirPantalla(v, new PantallaGestionComponentes());
            g_preparando = true; // the add-part dialog has a Cancelar of its own
            agregarParte(p, "Química");
            // agregarParte's QVERIFY only returns from itself; the row stops here when it failed.
            if (QTest::currentTestFailed())
                return;
            Dialogo *d = esperarDialogo();
            QVERIFY(d);
            // Fills in the add-part dialog by hand while the timer is held.
            escribir(d->findChild<CampoTexto *>("campoNombre")->edicion(), "Cotidiano");
            escribir(d->findChild<CampoTexto *>("campoPorcentaje")->edicion(), "20");
            pulsar(boton(d, "Agregar"));
            // The dialogs are told apart by object name: first the project question, then the
            // split.
            QVERIFY(esperarQue([] { return Dialogo::activo() && Dialogo::activo()->objectName() == "preguntaProyecto"; }));
            pulsar(boton(Dialogo::activo(), "Sí, agregar Proyecto"));
            QVERIFY(esperarQue([] { return Dialogo::activo() && Dialogo::activo()->objectName() == "dialogoRepartir"; }));
            // Releasing the timer only now makes the split dialog's Cancelar the one pressed.
            g_preparando = false;
        });
        QTest::newRow("eliminar componente") << Abrir([](Ventana &v) {
            auto *p = abrirPantalla(v, new PantallaGestionComponentes());
            QVERIFY(esperarQue([p] { return !p->findChildren<QWidget *>("tarjetaComponente").isEmpty(); }));
            // The first card; it is unfolded first when its Eliminar is not showing yet.
            QWidget *t = p->findChildren<QWidget *>("tarjetaComponente").first();
            if (!boton(t, "Eliminar"))
                QTest::mouseClick(t->findChild<QWidget *>("cabezaComponente"), Qt::LeftButton, {}, QPoint(40, 20));
            pulsarCuando(t, "Eliminar");
        });

        QTest::newRow("nuevo año lectivo") << Abrir(
            [](Ventana &v) { pulsarCuando(abrirPantalla(v, new PantallaGestionPeriodos()), "Nuevo año lectivo"); });
        QTest::newRow("agregar período") << Abrir(
            [](Ventana &v) { pulsarCuando(abrirPantalla(v, new PantallaGestionPeriodos()), "Agregar período"); });
        QTest::newRow("nombre del año lectivo")
            << Abrir([](Ventana &v) { pulsarCuando(abrirPantalla(v, new PantallaGestionPeriodos()), "Editar nombre"); });
        QTest::newRow("eliminar año lectivo") << Abrir(
            [](Ventana &v) { pulsarCuando(abrirPantalla(v, new PantallaGestionPeriodos()), "Eliminar año lectivo"); });
        QTest::newRow("editar período") << Abrir([](Ventana &v) {
            // Opened directly on the seeded period's row, with a callback that does nothing.
            const Fila periodo = sql("SELECT * FROM periodo WHERE id = ?", {g_b.periodo}).first();
            (new DialogoEditarPeriodo(
                 periodo, [] {}, &v))
                ->abrir();
        });

        QTest::newRow("nuevo centro") << Abrir(
            [](Ventana &v) { pulsarCuando(abrirPantalla(v, new PantallaCentros()), "Agregar"); });

        QTest::newRow("horario del grupo") << Abrir([](Ventana &v) {
            (new DialogoHorarioGrupo(
                 g_b.grupo, titulo(g_b), [] {}, &v))
                ->abrir();
        });

        QTest::newRow("hora de una lección") << Abrir([](Ventana &v) {
            // A two-lesson slot at 07:00 on day 1, so the schedule shows a "07:00" button.
            insertar("horario_periodo",
                     {{"grupo_id", g_b.grupo}, {"dia_semana", 1}, {"hora_inicio", "07:00"}, {"duracion_lecciones", 2}});
            auto *d = new DialogoHorarioGrupo(
                g_b.grupo, titulo(g_b), [] {}, &v);
            // Marked as the outer dialog, so the timer cancels the clock and not the schedule.
            g_exterior = d;
            d->abrir();
            QPushButton *hora = nullptr;
            // Keeps the last visible button labelled 07:00.
            QVERIFY(esperarQue([&] {
                for (QPushButton *b : d->findChildren<QPushButton *>())
                    if (b->isVisible() && b->text() == "07:00")
                        hora = b;
                return hora != nullptr;
            }));
            // The clock opens in a loop of its own: its Cancelar is pressed from there.
            QTimer::singleShot(0, d, [hora] { pulsar(hora); });
        });

        QTest::newRow("agregar estudiantes") << Abrir([](Ventana &v) {
            (new DialogoAgregarEstudiante(
                 g_b.grupo, {}, sql("SELECT * FROM estudiante"), [] {}, &v))
                ->abrir();
        });
        QTest::newRow("nuevo estudiante") << Abrir([](Ventana &v) {
            (new DialogoNuevoEstudiante(
                 g_b.grupo, [] {}, &v))
                ->abrir();
        });
        QTest::newRow("importar estudiantes") << Abrir([](Ventana &v) {
            // A sheet in memory with a header row and two students; no file is read.
            HojaXlsx hoja;
            hoja.nombre = "Hoja1";
            hoja.filas = {{"Nombre", "Primer apellido"}, {"Luis", "Vargas"}, {"Eva", "Quesada"}};
            (new DialogoImportarExcel(
                 hoja, g_b.grupo, [] {}, &v))
                ->abrir();
        });

        QTest::newRow("copiar indicadores") << Abrir([](Ventana &v) {
            auto *p = abrirPantalla(v, new PantallaIndicadores(g_b.grupo, titulo(g_b), g_b.periodo,
                                                               g_b.rubros.value("Cotidiano")));
            g_preparando = true;
            pulsarCuando(p, "Copiar indicadores de otro grupo");
            elegirOrigen();
        });
        QTest::newRow("eliminar tema") << Abrir([](Ventana &v) {
            auto *p = abrirPantalla(v, new PantallaIndicadores(g_b.grupo, titulo(g_b), g_b.periodo,
                                                               g_b.rubros.value("Cotidiano")));
            pulsarCuando(p, "Eliminar tema");
        });

        QTest::newRow("nota mínima del promedio final") << Abrir([](Ventana &v) {
            auto *p = abrirPantalla(v, new PantallaPromedioFinal(g_b.grupo, titulo(g_b), g_b.rubrica, g_b.lectivo));
            pulsarCuando(p, "Configurar nota mínima");
        });
        QTest::newRow("nota mínima del grupo") << Abrir([](Ventana &v) {
            auto *p = abrirPantalla(v, ingresoDirov());
            QVERIFY(esperarQue([p] { return !p->cargando(); }));
            // The minimum-grade button is found by object name, not by text.
            pulsar(p->findChild<QPushButton *>("botonNotaMinima"));
        });
        QTest::newRow("período de ingreso de notas") << Abrir([](Ventana &v) {
            auto *p = abrirPantalla(v, ingresoDirov());
            QVERIFY(esperarQue([p] { return !p->cargando(); }));
            // Opens the period dialog by clicking its box.
            QTest::mouseClick(p->findChild<QWidget *>("cajaPeriodo"), Qt::LeftButton);
        });

        QTest::newRow("restaurar backup") << Abrir([](Ventana &v) {
            // Exports first through its card and waits until a file exists, then imports that
            // file; the timer cancels the import confirmation.
            auto *p = abrirPantalla(v, new PantallaBackup("Ana Mora Soto", g_b.docente));
            // A backup of the database as it is now, to be restored.
            for (QLabel *l : p->findChildren<QLabel *>())
                if (l->text() == "Exportar Backup") {
                    QTest::mouseClick(l->parentWidget(), Qt::LeftButton);
                    break;
                }
            QVERIFY(esperarQue([p] { return !p->procesando() && !p->ultimoArchivo().isEmpty(); }, 20000));
            p->importarDesde(p->ultimoArchivo());
        });

        QTest::newRow("nueva entrada de bitácora") << Abrir([](Ventana &v) {
            pulsarCuando(abrirPantalla(v, new PantallaBitacora(g_b.docente, g_b.periodo)), "Nueva entrada");
        });
        QTest::newRow("filtros de bitácora") << Abrir([](Ventana &v) {
            pulsarCuando(abrirPantalla(v, new PantallaBitacora(g_b.docente, g_b.periodo)), "Filtros");
        });

        QTest::newRow("nueva evidencia") << Abrir([](Ventana &v) {
            pulsarCuando(abrirPantalla(v, new PantallaPortafolioEvidencias(g_b.grupo, g_b.periodo, "I Trimestre",
                                                                           titulo(g_b))),
                         "Nueva evidencia");
        });

        // Forms on a screen with a Cancelar of their own.
        QTest::newRow("centro nuevo al crear un grupo") << Abrir([](Ventana &v) {
            auto *p = abrirPantalla(v, new PantallaCrearGrupo(g_b.docente));
            pulsarCuando(p, "Agregar nuevo centro educativo");
            // Waits for the form's focused visible field and types a name, so Cancelar has typed
            // input to discard.
            QLineEdit *campo = nullptr;
            QVERIFY(esperarQue([&] {
                for (auto *c : p->findChildren<CampoTexto *>())
                    if (c->isVisible() && c->edicion()->hasFocus())
                        campo = c->edicion();
                return campo != nullptr;
            }));
            teclear(campo, "Liceo del Sur");
            // From here the screen's Cancelar is pressed directly and the timer stays out.
            g_enPantalla = p;
        });
        QTest::newRow("edición de un tema") << Abrir([](Ventana &v) {
            auto *p = abrirPantalla(v, new PantallaIndicadores(g_b.grupo, titulo(g_b), g_b.periodo,
                                                               g_b.rubros.value("Cotidiano")));
            pulsarCuando(p, "Editar tema");
            g_enPantalla = p;
        });
        QTest::newRow("ingreso de notas") << Abrir([](Ventana &v) {
            auto *p = abrirPantalla(v, ingresoDirov());
            QVERIFY(esperarQue([p] { return !p->cargando(); }));
            // The grade-entry screen's own Cancelar is pressed.
            g_enPantalla = p;
        });

        QTest::newRow("eliminar grupo") << Abrir([](Ventana &v) {
            auto *p = abrirPantalla(v, new PantallaDashboard(g_b.docente, "Ana Mora Soto", "ana@example.com"));
            // The groups lie in folded sections, by school year and school.
            QVERIFY(esperarQue([p] {
                // On each poll, every closed visible section is unfolded until an "Eliminar grupo"
                // button appears.
                for (QWidget *d : p->findChildren<QWidget *>("desplegable"))
                    if (!d->property("abierto").toBool() && d->isVisible())
                        QTest::mouseClick(d->findChild<QWidget *>("cabezaDesplegable"), Qt::LeftButton);
                return boton(p, "Eliminar grupo") != nullptr;
            }));
            pulsar(boton(p, "Eliminar grupo"));
        });
    }

    void cancelarNoEscribe()
    {
        QFETCH(Abrir, abrir);
        Ventana v;
        v.nav->apilar(new QWidget()); // a screen that closes leaves this one on top
        // The globals outlive a row, so each row starts with them cleared.
        g_enPantalla = nullptr;
        g_preparando = false;
        g_exterior = nullptr;
        QString antes;
        QPointer<QAbstractButton> cancelar;
        QPointer<Dialogo> dialogo;
        // Waits for queued jobs before taking the dump, so anything written while opening belongs
        // to the baseline and only the Cancelar is measured. Records the button and dialog, then
        // presses.
        auto tomarYPulsar = [&](QAbstractButton *b, Dialogo *d) {
            quietud();
            antes = shell(".dump");
            cancelar = b;
            dialogo = d;
            pulsar(b);
        };
        // Dialogs that wait in a loop of their own block `abrir`: their
        // Cancelar is pressed from a timer.
        QTimer reloj;
        reloj.setInterval(20);
        // Skips when no dialog is active, while a row is preparing, after the snapshot is taken,
        // for the outer dialog, or while Cancelar is missing or disabled. It stops before
        // pressing, so it presses only once.
        connect(&reloj, &QTimer::timeout, this, [&] {
            Dialogo *d = Dialogo::activo();
            if (!d || g_preparando || !antes.isEmpty())
                return;
            if (d == g_exterior)
                return;
            QAbstractButton *b = boton(d, "Cancelar");
            if (!b || !b->isEnabled())
                return;
            reloj.stop();
            tomarYPulsar(b, d);
        });
        reloj.start();
        // Can block inside a dialog's own loop; the timer presses Cancelar from within it.
        abrir(v);
        if (QTest::currentTestFailed())
            return;
        // For a screen form the timer is stopped and the screen's Cancelar pressed here, with no
        // dialog to follow.
        if (g_enPantalla) {
            reloj.stop();
            QAbstractButton *b = boton(g_enPantalla, "Cancelar");
            QVERIFY(b);
            tomarYPulsar(b, nullptr);
        }
        // Fails when the timer never found an enabled Cancelar and no screen form was set.
        QVERIFY2(esperarQue([&] { return !antes.isEmpty(); }), "no apareció ningún Cancelar");
        // The dialog closed, or the form (or the screen) with its Cancelar went.
        QVERIFY2(esperarQue([&] { return dialogo ? !dialogo->isVisible() : !cancelar || !cancelar->isVisible(); }),
                 "Cancelar no cerró nada");
        // The closed dialog is no longer the active one.
        if (dialogo)
            QVERIFY(Dialogo::activo() != dialogo.data());
        quietud();
        // The whole database dump must match the one taken just before Cancelar was pressed.
        QCOMPARE(shell(".dump"), antes);
    }

    void enterConfirmaUnaVez_data()
    {
        QTest::addColumn<Abridor>("abridor");
        QTest::addColumn<Campos>("campos");
        QTest::addColumn<Hecho>("hecho");
        // Passes when the trimmed output of the query run in the database shell equals the
        // expected text.
        const auto enFichero = [](const QString &consulta, const QString &esperado) {
            return Hecho([consulta, esperado](QWidget *) { return shell(consulta).trimmed() == esperado; });
        };
        const auto esquemas = [](Ventana &v) { return abrirPantalla(v, new PantallaGestionComponentes()); };
        QTest::newRow("nuevo esquema") << Abridor([esquemas](Ventana &v) {
            return botonCuando(esquemas(v), "Nuevo componente");
        }) << Campos{{"Nombre del componente", "Plan nuevo"}}
                                       << enFichero("SELECT count(*) FROM rubrica WHERE nombre = 'Plan nuevo'", "1");
        QTest::newRow("nombre de un esquema")
            << Abridor([esquemas](Ventana &v) -> QAbstractButton * {
                   // Renames the seeded scheme, which has the lowest id, so the query reads it
                   // back.
                   QWidget *t = tarjetaAbierta(esquemas(v), "Esquema");
                   return t ? boton(t, "Editar nombre") : nullptr;
               })
            << Campos{{"Nombre del componente", "Plan viejo"}}
            << enFichero("SELECT nombre FROM rubrica ORDER BY id LIMIT 1", "Plan viejo");
        QTest::newRow("nuevo componente de un esquema") << Abridor([esquemas](Ventana &v) -> QAbstractButton * {
            insertar("rubrica", {{"nombre", "Vacío"}});
            QWidget *t = tarjetaAbierta(esquemas(v), "Vacío");
            // The part is added to the empty scheme. group_concat yields one pair per part, so
            // "Tareas=12.5" means exactly one part with a decimal share.
            return t ? t->findChild<QPushButton *>("agregarSubcomponente") : nullptr;
        }) << Campos{{"Nombre del subcomponente", "Tareas"}, {"Porcentaje", "12.5"}}
                                                        << enFichero("SELECT group_concat(observaciones || '=' || valor) "
                                                                     "FROM rubro JOIN rubrica r ON r.id = rubrica_id "
                                                                     "WHERE r.nombre = 'Vacío'",
                                                                     "Tareas=12.5");
        QTest::newRow("editar un componente") << Abridor([esquemas](Ventana &v) -> QAbstractButton * {
            // A scheme with a single part at 75, edited to 70.
            const qint64 ciencias = insertar("rubrica", {{"nombre", "Ciencias"}});
            insertar("rubro", {{"rubrica_id", ciencias}, {"valor", 75}, {"observaciones", "Examenes"}});
            QWidget *t = tarjetaAbierta(esquemas(v), "Ciencias");
            return t ? boton(t, "Editar") : nullptr;
        }) << Campos{{"Porcentaje", "70"}}
                                              << enFichero("SELECT valor FROM rubro JOIN rubrica r ON r.id = rubrica_id "
                                                           "WHERE r.nombre = 'Ciencias'",
                                                           "70");
        QTest::newRow("nuevo centro") << Abridor([](Ventana &v) {
            return botonCuando(abrirPantalla(v, new PantallaCentros()), "Agregar");
        }) << Campos{{"Nombre del centro", "Liceo Del Sur"}}
                                      << enFichero("SELECT count(*) FROM centro_educativo WHERE nombre = 'Liceo Del Sur'",
                                                   "1");
        QTest::newRow("nuevo año lectivo") << Abridor([](Ventana &v) {
            return botonCuando(abrirPantalla(v, new PantallaGestionPeriodos()), "Nuevo año lectivo");
        }) << Campos{{"Año", "2031"}} << enFichero("SELECT count(*) FROM periodo_lectivo WHERE anno = 2031", "1");
        QTest::newRow("nuevo examen") << Abridor([](Ventana &v) {
            // Three fields: Enter goes in the last one, the points field.
            return botonCuando(instrumento(v, "Examenes"), "Nuevo examen");
        }) << Campos{{"Nombre del examen", "Quiz"}, {"Porcentaje", "5"}, {"Valor del examen (puntos)", "40"}}
                                      << enFichero("SELECT count(*) FROM examen_grupo WHERE nombre = 'Quiz'", "1");
        QTest::newRow("nueva evidencia") << Abridor([](Ventana &v) {
            return botonCuando(abrirPantalla(v, new PantallaPortafolioEvidencias(g_b.grupo, g_b.periodo, "I Trimestre",
                                                                                 titulo(g_b))),
                               "Nueva evidencia");
        }) << Campos{{"Título de la evidencia", "Mapa"}}
                                         << enFichero("SELECT count(*) FROM portafolio_evidencia WHERE titulo = 'Mapa'",
                                                      "1");
        QTest::newRow("nota mínima del grupo") << Abridor([](Ventana &v) -> QAbstractButton * {
            auto *p = abrirPantalla(v, ingresoDirov());
            esperarQue([p] { return !p->cargando(); });
            // Found by object name; null fails at QVERIFY(b).
            return p->findChild<QPushButton *>("botonNotaMinima");
        }) << Campos{{"Nota mínima", "65"}} << Hecho([](QWidget *) {
            // The group of this row's seed, made after the table.
            return shell(QStringLiteral("SELECT nota_minima FROM grupo WHERE id = %1").arg(g_b.grupo)).trimmed()
                   == "65.0";
        });
        QTest::newRow("nota mínima del promedio final") << Abridor([](Ventana &v) {
            auto *p = abrirPantalla(v, new PantallaPromedioFinal(g_b.grupo, titulo(g_b), g_b.rubrica, g_b.lectivo));
            return botonCuando(p, "Configurar nota mínima");
        }) << Campos{{"Nota mínima (0-100)", "65"}} << Hecho([](QWidget *v) { return muestra(v, "Mínimo: 65 pts"); });
    }

    void enterConfirmaUnaVez()
    {
        QFETCH(Abridor, abridor);
        QFETCH(Campos, campos);
        QFETCH(Hecho, hecho);
        Ventana v;
        // The window must be active for the key clicks below to reach it.
        QVERIFY(QTest::qWaitForWindowActive(&v));
        QAbstractButton *b = abridor(v);
        QVERIFY(b);
        // The opening button gets focus and Return, so the dialog is opened from the keyboard.
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Return);
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        QPointer<Dialogo> primero(d);
        QLineEdit *ultimo = nullptr;
        // Fills the fields in the given order; the last one filled takes the Enter.
        for (const auto &[etiqueta, texto] : campos) {
            ultimo = campoDe(d, etiqueta);
            QVERIFY2(ultimo, qPrintable(etiqueta));
            escribir(ultimo, texto);
        }
        QTest::keyClick(ultimo, Qt::Key_Return);
        // Waits until the row's work shows in the database or on the screen.
        ESPERAR_VERIFY(hecho(&v));
        // Lets queued jobs and pending events run, so a dialog opened again by a repeated Enter
        // would be active by the check below.
        quietud();
        QCoreApplication::processEvents();
        // No dialog opened again: the Enter that confirmed it was spent.
        QVERIFY(!Dialogo::activo());
        // The first dialog is deleted or hidden.
        QVERIFY(!primero || !primero->isVisible());
    }

private:
    // Every job queued so far has run and answered.
    static void quietud()
    {
        // Three rounds of waiting for jobs and handling events for up to 50 ms, since an answered
        // job can queue another; a last wait catches any queued in the final round.
        for (int i = 0; i < 3; ++i) {
            BaseDatos::esperarTrabajos();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        BaseDatos::esperarTrabajos();
    }
};

PRUEBA_MAIN(TestCancelar)
#include "test_cancelar.moc"
