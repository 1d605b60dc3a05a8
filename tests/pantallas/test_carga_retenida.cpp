// Every screen's load while another program holds the whole file past the
// lock wait: the screen says "No se pudieron cargar los datos" with the
// reason and "Reintentar" (never an empty list), the actions that need its
// data are off, and once the other program lets go "Reintentar" loads it.
// The main screen's group actions, whose lookup fails the same way, say so
// on the message bar and open their screen once the file is free.

#include "comun/entorno.h"
#include "comun/grupo_cotidiano.h"
#include "comun/guardado_retenido.h"
#include "comun/gui.h"
#include "pantallas/centros.h"
#include "pantallas/cotidiano.h"
#include "pantallas/crear_grupo.h"
#include "pantallas/dashboard.h"
#include "pantallas/estudiantes_grupo.h"
#include "pantallas/gestion_componentes.h"
#include "pantallas/gestion_periodos.h"
#include "pantallas/ingreso_dirov.h"
#include "pantallas/pantalla_bitacora.h"
#include "pantallas/pantalla_detalle_grupo.h"
#include "pantallas/pantalla_examen.h"
#include "pantallas/pantalla_indicadores.h"
#include "pantallas/pantalla_portafolio.h"
#include "pantallas/pantalla_portafolio_evidencias.h"
#include "pantallas/promedio_final.h"
#include "pantallas/registro_diario.h"
#include "widgets/boton_con_hover.h"
#include "widgets/carga_pantalla.h"
#include "widgets/mensajes.h"
#include "widgets/navegacion.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// The grade book of every row: a daily-work group of two students, its
// scheme's parts, a period stored as the teacher's active one.
struct Libro {
    // Runs each screen against a database file that a second holder keeps locked, then checks that
    // the load fails visibly and recovers on retry. Each row of pantallaRetenida names a screen
    // that fabricas builds from a fresh Libro. The lock is taken before the screen opens, so its
    // first load meets the busy file; the lock is then released and the retry button pressed.
    // accionRetenida instead lets the main screen load while the file is free, unfolds its
    // sections until a group's action button shows, and only then takes the lock and clicks it.
    GrupoCotidiano g;
    // Row ids of the scheme and of its two parts; they stay 0 until crearLibro fills them.
    qint64 rubrica = 0, examenes = 0, portafolio = 0;
};

Libro crearLibro()
{
    Libro l;
    l.g = crearGrupoCotidiano();
    // The scheme id is read back from the group's own row, so the parts added below belong to the
    // scheme the screens will look up.
    l.rubrica = sql("SELECT rubrica_id FROM grupo WHERE id = ?", {l.g.grupo}).first().value("rubrica_id").toLongLong();
    // Two parts of 40 each; their ids are what the exams and portfolio screens receive.
    l.examenes = insertar("rubro", {{"rubrica_id", l.rubrica}, {"valor", 40}, {"observaciones", "Examenes"}});
    l.portafolio = insertar("rubro", {{"rubrica_id", l.rubrica}, {"valor", 40}, {"observaciones", "Portafolio"}});
    // Stores this docente's active period as the group's period, so screens that start from the
    // teacher find it.
    insertar("periodo_activo_docente",
             {{"docente_id", l.g.docente}, {"periodo_lectivo_id", l.g.lectivo}, {"periodo_id", l.g.periodo}});
    return l;
}

// The active-period row handed to the grades screen, using the same period and year ids as the
// Libro.
Fila activo(const Libro &l)
{
    return {{"periodo_id", l.g.periodo}, {"periodo_nombre", "I Periodo"}, {"periodo_lectivo_id", l.g.lectivo}};
}

using Fabrica = std::function<Pantalla *(const Libro &)>;

// The screens of the table, by the row's name.
QHash<QString, Fabrica> fabricas()
{
    // Keys must match the row names in pantallaRetenida_data exactly, because value() on a missing
    // key gives an empty std::function, and calling that throws std::bad_function_call.
    return {
        {"panel principal",
         [](const Libro &l) { return new PantallaDashboard(l.g.docente, "Ana Mora", "ana@correo.cr"); }},
        {"estudiantes",
         [](const Libro &l) { return new PantallaEstudiantesGrupo(l.g.grupo, "Álgebra", "Liceo Central", "2024"); }},
        {"detalle del grupo",
         [](const Libro &l) {
             // This screen takes the group as a row rather than an id, so only the columns it is
             // given here exist in it.
             const Fila grupo{{"id", l.g.grupo}, {"rubrica_id", l.rubrica}, {"materia", "Álgebra"}, {"seccion", "7-1"}};
             return new PantallaDetalleGrupo(grupo, l.g.periodo, "I Periodo");
         }},
        {"promedio final",
         [](const Libro &l) { return new PantallaPromedioFinal(l.g.grupo, "Álgebra", l.rubrica, l.g.lectivo); }},
        {"componentes", [](const Libro &) { return new PantallaGestionComponentes(); }},
        {"bitácora", [](const Libro &l) { return new PantallaBitacora(l.g.docente, l.g.periodo); }},
        {"calificaciones",
         [](const Libro &l) {
             return new PantallaIngresoDirov(l.g.grupo, "Álgebra", "2024", l.rubrica, activo(l), l.g.docente,
                                             l.g.lectivo, 70);
         }},
        {"años lectivos", [](const Libro &) { return new PantallaGestionPeriodos(); }},
        {"centros", [](const Libro &) { return new PantallaCentros(); }},
        {"cotidiano",
         [](const Libro &l) { return new PantallaCotidiano(l.g.grupo, "Álgebra", l.g.periodo, "I Periodo", l.g.rubro); }},
        {"indicadores",
         [](const Libro &l) { return new PantallaIndicadores(l.g.grupo, "Álgebra", l.g.periodo, l.g.rubro); }},
        {"registro diario",
         [](const Libro &l) {
             return new PantallaRegistroDiario(l.g.grupo, l.g.docente, "Álgebra", "Liceo Central", "2024");
         }},
        {"exámenes",
         [](const Libro &l) {
             return new PantallaExamen(l.g.grupo, l.examenes, 40, "Examenes", "Álgebra", l.g.periodo, "I Periodo");
         }},
        {"portafolio",
         [](const Libro &l) {
             return new PantallaPortafolio(l.g.grupo, l.portafolio, 40, "Portafolio", "Álgebra", l.g.periodo,
                                           "I Periodo");
         }},
        {"evidencias",
         [](const Libro &l) { return new PantallaPortafolioEvidencias(l.g.grupo, l.g.periodo, "I Periodo", "Álgebra"); }},
        {"crear grupo", [](const Libro &l) { return new PantallaCrearGrupo(l.g.docente); }},
    };
}

// Returns the first visible failure notice, or nullptr. It checks visibility rather than existence
// because after a successful retry the test expects no notice showing, even if a hidden one stays
// among the children.
QWidget *avisoVisible(QWidget *p)
{
    for (QWidget *w : p->findChildren<QWidget *>("avisoFalloCarga"))
        if (w->isVisible())
            return w;
    return nullptr;
}

} // namespace

class TestCargaRetenida : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set once for the whole class, before any row runs.
        usarDirectorioTemporal();
        usarCarpetasPersonalesTemporales();
    }

    // A new database for each row, so one row's Libro and locks never carry into the next.
    void init() { nuevaBase(); }

    void cleanup()
    {
        // Runs even when a row fails midway, so a dialog left open does not block the next row.
        cerrarDialogos();
        borrarPendientes();
    }

    void pantallaRetenida_data()
    {
        QTest::addColumn<QString>("pantalla");
        // The actions that need the data, by their text or tooltip.
        QTest::addColumn<QStringList>("acciones");
        // What the screen would show if it took the failure for no data.
        QTest::addColumn<QString>("vacio");
        // A text the loaded screen shows (none: the page of its data).
        QTest::addColumn<QString>("cargada");
        QTest::newRow("panel principal") << "panel principal" << QStringList{"Crear grupo"}
                                         << "No hay grupos en este periodo"
                                         << "¡Hola, Ana Mora!";
        QTest::newRow("estudiantes") << "estudiantes" << QStringList{"Importar", "Agregar", "Nuevo"}
                                     << "No hay estudiantes en este grupo"
                                     << "2 estudiantes";
        // No actions are listed for this screen, so only its notice, empty text and loaded text
        // are checked.
        QTest::newRow("detalle del grupo") << "detalle del grupo" << QStringList() << "Sin rúbrica configurada."
                                           << "Resumen global del grupo";
        QTest::newRow("promedio final") << "promedio final" << QStringList{"Generar PDF del grupo", "Exportar a Excel"}
                                        << "No hay estudiantes en este grupo"
                                        << "Calificaciones finales — Año lectivo";
        QTest::newRow("componentes") << "componentes" << QStringList{"Nuevo componente"} << "No hay componentes"
                                     << "General";
        // The empty and loaded texts are the same because the fresh Libro has no log entries: the
        // text must be absent while the load fails and present after the retry.
        QTest::newRow("bitácora") << "bitácora" << QStringList{"Nueva entrada", "Filtros"} << "La bitácora está vacía."
                                  << "La bitácora está vacía.";
        // All three columns are empty, so this row checks only the failure notice, its reason and
        // the retry.
        QTest::newRow("calificaciones") << "calificaciones" << QStringList() << QString() << QString();
        QTest::newRow("años lectivos") << "años lectivos" << QStringList{"Nuevo año lectivo"}
                                       << "No hay períodos lectivos"
                                       << "2 períodos";
        QTest::newRow("centros") << "centros" << QStringList{"Agregar"} << "No hay centros activos."
                                 << "Liceo Central";
        QTest::newRow("cotidiano") << "cotidiano" << QStringList{"Calificar indicadores"} << QString()
                                   << "No hay indicadores registrados para este periodo";
        QTest::newRow("indicadores") << "indicadores" << QStringList{"Copiar indicadores de otro grupo"} << QString()
                                     << QString();
        QTest::newRow("registro diario") << "registro diario" << QStringList{"Orden: A -> Z"}
                                         << "No hay estudiantes en este grupo" << QString();
        QTest::newRow("exámenes") << "exámenes" << QStringList{"Copiar exámenes de otro grupo"} << QString() << QString();
        QTest::newRow("portafolio") << "portafolio" << QStringList() << QString() << QString();
        QTest::newRow("evidencias") << "evidencias" << QStringList() << QString() << QString();
        QTest::newRow("crear grupo") << "crear grupo" << QStringList() << QString() << QString();
    }
    void pantallaRetenida()
    {
        QFETCH(QString, pantalla);
        QFETCH(QStringList, acciones);
        QFETCH(QString, vacio);
        QFETCH(QString, cargada);
        // Built before the lock is taken, so these inserts are not blocked.
        const Libro l = crearLibro();
        Ventana v;
        ArchivoRetenido otro;
        // The lock must be held before the screen exists; otherwise its first load could succeed
        // and the failure path would never run.
        QVERIFY(otro.tomar());
        Pantalla *p = fabricas().value(pantalla)(l);
        v.abrir(p);

        // The load may finish after abrir returns, so the test waits for the notice instead of
        // checking at once.
        ESPERAR_VERIFY(avisoVisible(p));
        QVERIFY(muestra(p, "No se pudieron cargar los datos"));
        auto *razon = avisoVisible(p)->findChild<QLabel *>("errorCarga");
        // The reason must carry the busy-file text, which distinguishes this failure from other
        // load errors.
        QVERIFY2(razon->text().contains(textoArchivoOcupado()), qPrintable(razon->text()));
        QVERIFY(p->carga()->fallida());
        // An empty-state text would mean the screen took the failure for an empty result.
        if (!vacio.isEmpty())
            QVERIFY(!muestra(p, vacio));
        // Each listed action must exist and be disabled; a missing button fails with its own name.
        for (const QString &a : acciones) {
            QAbstractButton *b = boton(p, a);
            QVERIFY2(b, qPrintable(a));
            QVERIFY2(!b->isEnabled(), qPrintable(a));
        }

        // Released before the retry, since a retry under the lock would fail again.
        otro.soltar();
        pulsar(botonLlamado(p, "botonReintentar"));
        // Shown and not loading together mean the retry's load has finished.
        ESPERAR_VERIFY(p->carga()->mostrada() && !p->carga()->cargando());
        QVERIFY(!avisoVisible(p));
        if (!cargada.isEmpty())
            ESPERAR_VERIFY2(muestraParte(p, cargada), qPrintable(cargada));
        // Dereferenced directly because the loop above already proved each button exists.
        for (const QString &a : acciones)
            QVERIFY2(boton(p, a)->isEnabled(), qPrintable(a));
    }

    // The group's actions read its scheme's parts before they open a screen.
    void accionRetenida_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QString>("abre");
        // The expected screen is kept as a class name, compared later with the class of the
        // current screen.
        QTest::newRow("Cotidiano") << "Cotidiano" << PantallaCotidiano::staticMetaObject.className();
        QTest::newRow("Examen") << "Examen" << PantallaExamen::staticMetaObject.className();
        QTest::newRow("Portafolio") << "Portafolio" << PantallaPortafolio::staticMetaObject.className();
    }
    void accionRetenida()
    {
        QFETCH(QString, accion);
        QFETCH(QString, abre);
        const Libro l = crearLibro();
        Ventana v;
        // The main screen loads while the file is free; only the action's own lookup should meet
        // the lock.
        auto *panel = new PantallaDashboard(l.g.docente, "Ana Mora", "ana@correo.cr");
        v.abrir(panel);
        ESPERAR_VERIFY(panel->carga()->mostrada() && !panel->cargando());
        // The years and schools open, the group's row shows its actions.
        const auto boton = [panel, accion]() -> BotonConHover * {
            for (BotonConHover *b : panel->findChildren<BotonConHover *>())
                if (b->etiqueta() == accion && b->isVisible())
                    return b;
            return nullptr;
        };
        // At most 5 passes. Each pass clicks the header of every visible closed section, because
        // nested sections only become visible once their parent opens; asentar lets the layout
        // settle between passes.
        for (int vuelta = 0; vuelta < 5 && !boton(); ++vuelta) {
            for (QWidget *d : panel->findChildren<QWidget *>("desplegable"))
                if (!d->property("abierto").toBool() && d->isVisible())
                    QTest::mouseClick(d->findChild<QWidget *>("cabezaDesplegable"), Qt::LeftButton);
            asentar();
        }
        QVERIFY(boton());

        // Taken only now, after the panel has loaded and the button is found.
        ArchivoRetenido otro;
        QVERIFY(otro.tomar());
        QTest::mouseClick(boton(), Qt::LeftButton);
        // The prefix names the group-parts lookup, so a failure elsewhere would not match.
        ESPERAR_VERIFY(mensaje().startsWith("No se pudieron leer los componentes del grupo: "));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
        QVERIFY2(mensaje().contains(textoArchivoOcupado()), qPrintable(mensaje()));
        // The failed lookup leaves navigation on the main screen.
        QCOMPARE(v.nav->actual(), panel);

        otro.soltar();
        // Same button again once the file is free; it must now open the class named in the row.
        QTest::mouseClick(boton(), Qt::LeftButton);
        ESPERAR_COMPARE(QString(v.nav->actual()->metaObject()->className()), abre);
    }
};

PRUEBA_MAIN(TestCargaRetenida)
#include "test_carga_retenida.moc"
