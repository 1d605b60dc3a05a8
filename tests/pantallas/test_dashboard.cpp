// The main screen through its widgets: the active period of each kind, the
// header, the banner, the groups by year and school, every row action with
// the page and arguments it opens or its refusal, deletion, the side menu,
// the reload rules and logout.

#include "comun/acceso_prueba.h"
#include "comun/entorno.h"
#include "comun/gui.h"
#include "pantallas/backup.h"
#include "pantallas/centros.h"
#include "pantallas/cotidiano.h"
#include "pantallas/crear_grupo.h"
#include "pantallas/dashboard.h"
#include "pantallas/estudiantes_grupo.h"
#include "pantallas/gestion_componentes.h"
#include "pantallas/gestion_periodos.h"
#include "pantallas/ingreso_dirov.h"
#include "pantallas/login.h"
#include "pantallas/pantalla_bitacora.h"
#include "pantallas/pantalla_detalle_grupo.h"
#include "pantallas/pantalla_examen.h"
#include "pantallas/pantalla_indicadores.h"
#include "pantallas/pantalla_instrumento.h"
#include "pantallas/pantalla_portafolio.h"
#include "pantallas/pantalla_portafolio_evidencias.h"
#include "pantallas/pantalla_proyecto.h"
#include "pantallas/pantalla_tareas.h"
#include "pantallas/registro_diario.h"
#include "rovavad_dirov_tulmera.h"
#include "widgets/alerta_periodo.h"
#include "widgets/boton_con_hover.h"
#include "widgets/dialogo_horario_grupo.h"
#include "widgets/dialogos.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/mensajes.h"
#include "widgets/navegacion.h"
#include "widgets/selector_periodo_activo.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>
#include <stdexcept>
#include "comun/principal.h"

using namespace Prueba;

namespace {
// ISO date `desplazamiento` days from today: dia(-40) is 40 days ago, dia(3) three days ahead.
// Periods are built around the day of the run so their state, ending soon or ended, holds whatever
// day the tests run.
QString dia(int desplazamiento) { return QDate::currentDate().addDays(desplazamiento).toString(Qt::ISODate); }

// Inserts a school year from 1 January to 31 December of `anno`; activo 0 makes a year that is
// switched off.
qint64 nuevoLectivo(int anno, const QString &nombre, int activo = 1)
{
    return insertar("periodo_lectivo", {{"nombre", nombre},
                                        {"anno", anno},
                                        {"fecha_inicio", QString("%1-01-01").arg(anno)},
                                        {"fecha_fin", QString("%1-12-31").arg(anno)},
                                        {"activo", activo}});
}

// Inserts an active period of `lectivo` between `inicio` and `fin`; `numero` is its order, such as
// 2 for "II Trimestre".
qint64 nuevoPeriodo(qint64 lectivo, const QString &nombre, int numero, const QString &inicio, const QString &fin)
{
    return insertar("periodo", {{"periodo_lectivo_id", lectivo},
                                {"nombre", nombre},
                                {"numero", numero},
                                {"fecha_inicio", inicio},
                                {"fecha_fin", fin},
                                {"activo", 1}});
}

// Deletes first, so the teacher ends with this one stored period even when another was stored
// before.
void guardarActivo(qint64 docente, qint64 lectivo, qint64 periodo)
{
    ejecutar("DELETE FROM periodo_activo_docente WHERE docente_id = ?", {docente});
    insertar("periodo_activo_docente",
             {{"docente_id", docente}, {"periodo_lectivo_id", lectivo}, {"periodo_id", periodo}});
}

// One teacher, one subject and section; groups are added by each test.
struct Base {
    // Ids of the seeded rows; groups are built from docente, materia and seccion, with centroA or
    // centroB as their school.
    qint64 docente = 0, materia = 0, seccion = 0, centroA = 0, centroB = 0;

    static Base crear()
    {
        Base b;
        b.docente = insertar("docente", {{"cedula", "101"}, {"nombre", "Ana"}, {"apellido1", "Mora"}, {"password", "x"}});
        b.materia = insertar("materia", {{"nombre", "Álgebra"}});
        // With subject "Álgebra", level "Sétimo" and section "1", every group's title reads
        // "Álgebra - Sétimo-1".
        const qint64 nivel = insertar("nivel", {{"nombre", "Sétimo"}, {"orden", 99}});
        b.seccion = insertar("seccion", {{"nivel_id", nivel}, {"nombre", "1"}});
        b.centroA = insertar("centro_educativo", {{"nombre", "Liceo Norte"}});
        b.centroB = insertar("centro_educativo", {{"nombre", "Colegio Sur"}});
        return b;
    }

    // Inserts a group of the base's teacher, subject and section; rubrica_id is written only when
    // a scheme is given, so a group without one has none.
    qint64 grupo(qint64 lectivo, qint64 centro, std::optional<qint64> rubrica = std::nullopt) const
    {
        QVariantMap v{{"periodo_lectivo_id", lectivo},
                      {"docente_id", docente},
                      {"centro_educativo_id", centro},
                      {"materia_id", materia},
                      {"seccion_id", seccion}};
        if (rubrica)
            v.insert("rubrica_id", *rubrica);
        return insertar("grupo", v);
    }

    // Enrols `cuantos` new students, E0, E1 and so on, in `grupo`; zero enrols none.
    void matricular(qint64 grupo, int cuantos) const
    {
        for (int i = 0; i < cuantos; ++i) {
            const qint64 e = insertar("estudiante", {{"nombre", QString("E%1").arg(i)}, {"apellido1", "P"}});
            insertar("grupo_estudiante", {{"grupo_id", grupo}, {"estudiante_id", e}});
        }
    }
};

// Creates a scheme named "Plantilla" with one part per entry of `partes`, each worth 20.5 and
// named through its observaciones column; a non-empty `modo` sets portafolio_modo, such as
// "evidencias".
qint64 nuevaRubrica(const QStringList &partes, const QString &modo = QString())
{
    const qint64 r = insertar("rubrica", {{"nombre", "Plantilla"}});
    if (!modo.isEmpty())
        ejecutar("UPDATE rubrica SET portafolio_modo = ? WHERE id = ?", {modo, r});
    for (const QString &p : partes)
        insertar("rubro", {{"rubrica_id", r}, {"valor", 20.5}, {"observaciones", p}});
    return r;
}

// Id of the part of `rubrica` whose observaciones is `nombre`, the id that the screens are checked
// against.
qint64 idRubro(qint64 rubrica, const QString &nombre)
{
    return sql("SELECT id FROM rubro WHERE rubrica_id = ? AND observaciones = ?", {rubrica, nombre})
        .first()
        .value("id")
        .toLongLong();
}
} // namespace

class TestDashboard : public QObject {
    Q_OBJECT

    std::unique_ptr<RovavadDirovTulmera> _ventana;
    // A QPointer turns null when the dashboard is deleted, which cerrarSesion checks after logging
    // out.
    QPointer<PantallaDashboard> _dash;
    Base _b;

    Navegador *nav() { return _ventana->navegador(); }

    // A school year of 2030 with a period from 40 days ago to `finEnDias`
    // from today, stored as the teacher's active period.
    std::pair<qint64, qint64> conPeriodoActivo(const QString &lectivoNombre, const QString &periodoNombre, int finEnDias)
    {
        const qint64 lectivo = nuevoLectivo(2030, lectivoNombre);
        const qint64 periodo = nuevoPeriodo(lectivo, periodoNombre, 1, dia(-40), dia(finEnDias));
        guardarActivo(_b.docente, lectivo, periodo);
        return {lectivo, periodo};
    }

    // Creates the dashboard for the teacher, with a display name and an email, puts it in place of
    // the navigator's page and waits for its load.
    PantallaDashboard *abrir()
    {
        _dash = new PantallaDashboard(_b.docente, "Ana Mora Solís", "ana@correo.cr");
        nav()->reemplazar(_dash);
        esperarCarga();
        return _dash;
    }

    // Loaded means not loading, the header built and the period selector past its Cargando view;
    // asentar then lets the layout settle before any geometry or lookup.
    void esperarCarga()
    {
        ESPERAR_VERIFY(!_dash->cargando() && _dash->findChild<QWidget *>("encabezado"));
        ESPERAR_VERIFY(_dash->findChild<SelectorPeriodoActivo *>()->vista() != SelectorPeriodoActivo::Vista::Cargando);
        asentar();
    }

    // Opens every closed year card and school section.
    void abrirTodo()
    {
        for (int vuelta = 0; vuelta < 5; ++vuelta) {
            bool alguno = false;
            for (QWidget *d : _dash->findChildren<QWidget *>("desplegable"))
                if (!d->property("abierto").toBool() && d->isVisible()) {
                    QTest::mouseClick(d->findChild<QWidget *>("cabezaDesplegable"), Qt::LeftButton);
                    alguno = true;
                }
            procesarEventos();
            if (!alguno)
                break;
        }
    }

    // Rows carry the group's id in "grupoId"; null when the row is not built, for example inside a
    // closed section.
    QWidget *fila(qint64 grupo)
    {
        for (QWidget *f : _dash->findChildren<QWidget *>("filaGrupo"))
            if (f->property("grupoId").toLongLong() == grupo)
                return f;
        return nullptr;
    }

    // A row's action is found by its etiqueta; null when the row or the action is missing.
    BotonConHover *accion(qint64 grupo, const QString &etiqueta)
    {
        QWidget *f = fila(grupo);
        if (!f)
            return nullptr;
        for (BotonConHover *b : f->findChildren<BotonConHover *>())
            if (b->etiqueta() == etiqueta)
                return b;
        return nullptr;
    }

    // The first icon button under `dentro` whose tooltip is `tooltip`, or null.
    QToolButton *icono(QWidget *dentro, const QString &tooltip)
    {
        for (QToolButton *b : dentro->findChildren<QToolButton *>())
            if (b->toolTip() == tooltip)
                return b;
        return nullptr;
    }

    // QVERIFY2 fails the test and returns from this helper when the action is missing, so nothing
    // is clicked.
    void pulsar(qint64 grupo, const QString &etiqueta)
    {
        BotonConHover *b = accion(grupo, etiqueta);
        QVERIFY2(b, qPrintable(etiqueta));
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // The page of type T once it is on top; the test fails when it never comes.
    template <typename T>
    T *paginaArriba()
    {
        (void)Prueba::esperarQue([this] { return qobject_cast<T *>(nav()->actual()) != nullptr; }, 5000);
        // Checked again after the wait, which gives up after five seconds. The throw takes the
        // place of a null return, so callers use the page directly; its message names the page's
        // class.
        if (T *p = qobject_cast<T *>(nav()->actual()))
            return p;
        throw std::runtime_error(std::string("no se abrió ") + T::staticMetaObject.className());
    }

    // Every label's text under `w`, one a line.
    static QString textos(QWidget *w)
    {
        QStringList t;
        for (QLabel *l : w->findChildren<QLabel *>())
            t << l->text();
        return t.join('\n');
    }

    // A statistic card is found by its "etiqueta" property; an empty string when none matches.
    QString valorEstadistica(const QString &etiqueta)
    {
        for (QWidget *t : _dash->findChildren<QWidget *>("tarjetaEstadistica"))
            if (t->property("etiqueta").toString() == etiqueta)
                return t->findChild<QLabel *>("valorEstadistica")->text();
        return {};
    }

    // Answers the next dialog with the button whose text is `boton`.
    static void responder(const QString &boton, QString *contenido = nullptr)
    {
        alAbrirse([boton, contenido](Dialogo *d) {
            if (contenido)
                for (QLabel *l : d->findChildren<QLabel *>())
                    *contenido += l->text() + "\n";
            for (QPushButton *b : d->findChildren<QPushButton *>())
                if (b->text() == boton) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            QFAIL(qPrintable("sin botón " + boton));
        });
    }

private slots:
    void initTestCase()
    {
        usarDirectorioTemporal();
        // The program's theme: the rows and the floating button at their real sizes.
        configurarInterfaz();
    }

    // Every test gets a new base, the seeded rows and a new main window, shown.
    void init()
    {
        nuevaBase();
        _b = Base::crear();
        _ventana = std::make_unique<RovavadDirovTulmera>();
        _ventana->mostrar();
    }

    // Dialogs left open are ended without an answer before the window goes, so no open dialog
    // reaches the next test.
    void cleanup()
    {
        while (Dialogo::activo())
            Dialogo::activo()->terminar(Dialogo::SinRespuesta);
        _ventana.reset();
        asentar();
    }

    // ------------------------------------------------------------ the active period

    void periodoDetectadoSeGuardaYSeUsa()
    {
        // No period is stored; the year is the current one and the period spans today, from 10
        // days ago to 20 ahead, so the load finds it and stores it for the teacher.
        const qint64 lectivo = nuevoLectivo(QDate::currentDate().year(), "Curso actual");
        const qint64 periodo = nuevoPeriodo(lectivo, "II Trimestre", 2, dia(-10), dia(20));
        const qint64 g = _b.grupo(lectivo, _b.centroA, nuevaRubrica({"Cotidiano"}));
        abrir();
        // The stored pair reads "lectivo,periodo".
        QCOMPARE(shell(QString("SELECT periodo_lectivo_id || ',' || periodo_id FROM periodo_activo_docente"
                               " WHERE docente_id = %1")
                           .arg(_b.docente)),
                 QString("%1,%2").arg(lectivo).arg(periodo));
        auto *selector = _dash->findChild<SelectorPeriodoActivo *>();
        QCOMPARE(selector->vista(), SelectorPeriodoActivo::Vista::Periodo);
        QCOMPARE(selector->periodoActivo().value("periodo_nombre").toString(), QString("II Trimestre"));
        // Twenty days from its end, the period is neither ending soon nor ended: no banner, and
        // the period state is empty.
        QVERIFY(!_dash->findChild<AlertaPeriodo *>());
        QVERIFY(_dash->estadoPeriodo().isEmpty());

        // The row actions work with it at once; the current year's card is open.
        abrirTodo();
        // The current year's card is open and the row's action takes the detected period without a
        // reload.
        pulsar(g, "Cotidiano");
        auto *c = paginaArriba<PantallaCotidiano>();
        QCOMPARE(c->periodoId(), periodo);
        QCOMPARE(c->periodoNombre(), QString("II Trimestre"));
    }

    // Another program on the file: the load reads while it reads or writes.
    // A detected period is stored in a write of its own, which waits for a
    // writer that lets go; a reader that never does leaves it unstored, and
    // the groups are shown all the same, the session in the detected period.
    void conOtroProgramaEnElArchivo_data()
    {
        QTest::addColumn<QString>("toma");
        QTest::addColumn<bool>("guardado"); // the active period is stored already
        QTest::addColumn<bool>("suelta");   // it lets go once the load waits for it
        // A reader holds an open transaction after a read; a writer holds a write lock with an
        // insert not yet committed.
        const QString lector = "BEGIN; SELECT count(*) FROM grupo;";
        const QString escritor = "BEGIN IMMEDIATE; INSERT INTO materia (nombre) VALUES ('Robótica');";
        // With the period stored, neither a reader nor a writer holds up the load. With the period
        // still to store, a writer that lets go lets the store go through; a reader that never
        // lets go leaves it unstored.
        QTest::newRow("un lector") << lector << true << false;
        QTest::newRow("un escritor") << escritor << true << false;
        QTest::newRow("un escritor que suelta, período por guardar") << escritor << false << true;
        QTest::newRow("un lector que no suelta, período por guardar") << lector << false << false;
    }
    void conOtroProgramaEnElArchivo()
    {
        QFETCH(QString, toma);
        QFETCH(bool, guardado);
        QFETCH(bool, suelta);
        const qint64 lectivo = nuevoLectivo(QDate::currentDate().year(), "Curso actual");
        const qint64 periodo = nuevoPeriodo(lectivo, "II Trimestre", 2, dia(-10), dia(20));
        _b.grupo(lectivo, _b.centroA);
        if (guardado)
            guardarActivo(_b.docente, lectivo, periodo);
        OtroProceso otro(toma);
        QVERIFY(otro.tomado());
        // Lock waits counted before the load, so the checks below see only the waits this load
        // caused.
        const int esperas = BaseDatos::esperasDeBloqueo();
        _dash = new PantallaDashboard(_b.docente, "Ana Mora Solís", "ana@correo.cr");
        nav()->reemplazar(_dash);
        // The writer is let go only once the load has begun waiting on it, so the storing write
        // meets a lock that is then released.
        if (suelta) {
            ESPERAR_VERIFY(BaseDatos::esperasDeBloqueo() > esperas);
            otro.soltar("COMMIT;");
        }
        // The load may take up to three lock waits before it ends.
        ESPERAR_VERIFY_PLAZO(!_dash->cargando(), 3 * BaseDatos::kEsperaBloqueoMs);
        esperarCarga();
        QCOMPARE(_dash->grupos().size(), 1);
        QCOMPARE(_dash->numeroCentros(), 1);
        // The detected period is used in the session even when it could not be stored.
        QCOMPARE(_dash->periodoActivo().value("periodo_id").toLongLong(), periodo);
        QCOMPARE(_dash->periodoActivo().value("periodo_nombre").toString(), QString("II Trimestre"));
        auto *selector = _dash->findChild<SelectorPeriodoActivo *>();
        ESPERAR_COMPARE(selector->vista(), SelectorPeriodoActivo::Vista::Periodo);
        QCOMPARE(selector->periodoActivo().value("periodo_id").toLongLong(), periodo);
        // Only a write waited.
        QCOMPARE(BaseDatos::esperasDeBloqueo() > esperas, !guardado);
        // The other process lets go before shell reads the table.
        otro.soltar();
        // One row when it was stored before, or when the writer let go; zero when the reader kept
        // its hold.
        QCOMPARE(shell("SELECT count(*) FROM periodo_activo_docente"), QString(guardado || suelta ? "1" : "0"));
    }

    // A load that fails says so, never as an empty list, and "Reintentar"
    // loads again: a failed read of the groups, and a failed load.
    void cargaFallidaSeDiceYSeReintenta_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::newRow("los grupos") << "grupo";
        QTest::newRow("el período activo") << "periodo_activo_docente";
    }
    void cargaFallidaSeDiceYSeReintenta()
    {
        QFETCH(QString, tabla);
        const auto [lectivo, periodo] = conPeriodoActivo("Curso", "I Periodo", 30);
        Q_UNUSED(periodo);
        _b.grupo(lectivo, _b.centroA);
        // With the table renamed away the load fails with "no such table: <tabla>"; it is renamed
        // back before Reintentar, so the second load finds it.
        ejecutar(QString("ALTER TABLE %1 RENAME TO apartada").arg(tabla));
        _dash = new PantallaDashboard(_b.docente, "Ana Mora Solís", "ana@correo.cr");
        nav()->reemplazar(_dash);
        ESPERAR_VERIFY(_dash->findChild<QWidget *>("avisoFalloCarga"));
        // The database's error shows and the empty-list notice does not, so a failed load never
        // passes for a teacher with no groups.
        QVERIFY(muestraParte(_dash, "no such table: " + tabla));
        QVERIFY(!muestraParte(_dash, "No hay grupos"));
        ejecutar(QString("ALTER TABLE apartada RENAME TO %1").arg(tabla));
        QTest::mouseClick(botonLlamado(_dash, "botonReintentar"), Qt::LeftButton);
        esperarCarga();
        QCOMPARE(_dash->grupos().size(), 1);
        QVERIFY(!_dash->findChild<QWidget *>("avisoFalloCarga"));
    }

    void sinPeriodoLasAccionesQueLoNecesitanRehusan()
    {
        // A 2020 year whose only period ended long ago: nothing is found for today, so no period
        // is stored, none is active and no banner shows.
        const qint64 lectivo = nuevoLectivo(2020, "Viejo");
        nuevoPeriodo(lectivo, "I", 1, "2020-02-01", "2020-06-30");
        const qint64 r = nuevaRubrica({"Tareas", "Examenes", "Cotidiano", "Proyecto", "Portafolio"});
        const qint64 g = _b.grupo(lectivo, _b.centroA, r);
        abrir();
        QCOMPARE(shell("SELECT count(*) FROM periodo_activo_docente"), QString("0"));
        QVERIFY(_dash->periodoActivo().isEmpty());
        QVERIFY(!_dash->findChild<AlertaPeriodo *>());
        abrirTodo();
        // Without a period the row has no lessons item.
        QVERIFY(!fila(g)->findChild<QWidget *>("leccionesGrupo"));

        // These three refuse on the dashboard with a warning and stay there; the Portafolio
        // wording differs from the other two.
        const QList<QPair<QString, QString>> rehusan = {{"Cotidiano", "Selecciona primero un periodo activo válido"},
                                                        {"Indicadores", "Selecciona primero un periodo activo válido"},
                                                        {"Portafolio", "Seleccioná un período activo primero"}};
        for (const auto &[boton, texto] : rehusan) {
            pulsar(g, boton);
            ESPERAR_COMPARE(BarraMensajes::textoActual(), texto);
            QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Advertencia);
            QCOMPARE(nav()->actual(), _dash.data());
        }

        // These open with no period, and the pages say they need one.
        const QList<QPair<QString, QString>> avisan = {
            {"Examen", "Seleccioná un período activo en el Dashboard antes de ingresar exámenes."},
            {"Tareas", "Seleccioná un período activo en el Dashboard antes de ingresar tareas."},
            {"Proyecto", "Seleccioná un período activo en el Dashboard antes de gestionar el proyecto."}};
        // Each of these opens a PantallaInstrumento page with no period id and an empty period
        // name; the page names what it needs and offers a way back.
        for (const auto &[boton, aviso] : avisan) {
            pulsar(g, boton);
            auto *pagina = paginaArriba<PantallaInstrumento>();
            QCOMPARE(pagina->periodoId(), std::nullopt);
            QCOMPARE(pagina->periodoNombre(), QString());
            QVERIFY2(textos(pagina).contains(aviso), qPrintable(boton));
            QPushButton *volver = nullptr;
            for (QPushButton *b : pagina->findChildren<QPushButton *>())
                if (b->text() == "Volver al Dashboard")
                    volver = b;
            QVERIFY(volver);
            QTest::mouseClick(volver, Qt::LeftButton);
            ESPERAR_COMPARE(nav()->actual(), _dash.data());
        }

        // Calificaciones opens with an empty period. Closing it reloads the dashboard and rebuilds
        // the rows, so the cards are opened again before "Ver detalle".
        pulsar(g, "Calificaciones");
        auto *ingreso = paginaArriba<PantallaIngresoDirov>();
        QVERIFY(ingreso->periodoActivo().isEmpty());
        ingreso->cerrar();
        esperarCarga();
        abrirTodo();
        QTest::mouseClick(icono(fila(g), "Ver detalle"), Qt::LeftButton);
        auto *detalle = paginaArriba<PantallaDetalleGrupo>();
        QCOMPARE(detalle->periodoId(), std::nullopt);
        ESPERAR_VERIFY(detalle->findChild<QWidget *>("avisoSinPeriodo"));
    }

    void selectorSinPeriodoPermiteElegirUno()
    {
        const qint64 lectivo = nuevoLectivo(2020, "Viejo");
        const qint64 periodo = nuevoPeriodo(lectivo, "I", 1, "2020-02-01", "2020-06-30");
        abrir();
        auto *selector = _dash->findChild<SelectorPeriodoActivo *>();
        QCOMPARE(selector->vista(), SelectorPeriodoActivo::Vista::SinPeriodo);
        // In its SinPeriodo view, a click on the selector opens a dialog listing the periods as
        // "filaPeriodo" rows; choosing the only one makes it the active period.
        QTest::mouseClick(selector, Qt::LeftButton);
        ESPERAR_VERIFY(Dialogo::activo() && Dialogo::activo()->findChild<QWidget *>("filaPeriodo"));
        QTest::mouseClick(Dialogo::activo()->findChild<QWidget *>("filaPeriodo"), Qt::LeftButton);
        ESPERAR_COMPARE(_dash->periodoActivo().value("periodo_id").toLongLong(), periodo);
        esperarCarga();
        QCOMPARE(_dash->findChild<SelectorPeriodoActivo *>()->vista(), SelectorPeriodoActivo::Vista::Periodo);
    }

    void bannerSegunElEstado_data()
    {
        QTest::addColumn<int>("finEnDias");
        QTest::addColumn<bool>("apagado");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QString>("boton");
        // The period that ends three days ahead shows "Termina en 2 días", and the one that ended
        // yesterday "Finalizó hace 1 día".
        QTest::newRow("termina pronto") << 3 << false << "El periodo termina pronto"
                                        << "Termina en 2 días"
                                        << "Cambiar Ahora";
        QTest::newRow("finalizado") << -1 << false << "El periodo ha finalizado"
                                    << "Finalizó hace 1 día"
                                    << "Cambiar Periodo";
        // A year and periods switched off give "Periodo no encontrado" with no line of days; a
        // period 30 days from its end gives no banner.
        QTest::newRow("año apagado") << 30 << true << "Periodo no encontrado" << QString() << "Cambiar Ahora";
        QTest::newRow("activo") << 30 << false << QString() << QString() << QString();
    }

    void bannerSegunElEstado()
    {
        QFETCH(int, finEnDias);
        QFETCH(bool, apagado);
        QFETCH(QString, titulo);
        QFETCH(QString, linea);
        QFETCH(QString, boton);
        conPeriodoActivo("Lectivo", "Período", finEnDias);
        if (apagado) {
            ejecutar("UPDATE periodo_lectivo SET activo = 0");
            ejecutar("UPDATE periodo SET activo = 0");
        }
        abrir();
        auto *alerta = _dash->findChild<AlertaPeriodo *>();
        if (titulo.isEmpty()) {
            QVERIFY(!alerta);
            return;
        }
        QVERIFY(alerta && alerta->isVisible());
        QCOMPARE(alerta->etiquetaTitulo()->text(), titulo);
        // The banner may have no day label; a missing one compares as an empty string.
        QCOMPARE(alerta->etiquetaDias() ? alerta->etiquetaDias()->text() : QString(), linea);
        QCOMPARE(alerta->botonCambiar()->text(), boton);
    }

    void recordarMananaLoOcultaParaEstaPantalla()
    {
        const auto [lectivo, periodo] = conPeriodoActivo("Lectivo", "Período", 3);
        abrir();
        auto *alerta = _dash->findChild<AlertaPeriodo *>();
        QVERIFY(alerta && alerta->botonRecordar());

        // The change button only points to the header selector.
        QString contenido;
        // Set up before the click, so the dialog's text is captured into `contenido`.
        responder("Entendido", &contenido);
        QTest::mouseClick(alerta->botonCambiar(), Qt::LeftButton);
        ESPERAR_VERIFY(contenido.contains("Usa el selector de periodo en el encabezado del Panel principal"));
        // The change button only points to the header's selector; the active period is left as it
        // was.
        QCOMPARE(_dash->periodoActivo().value("periodo_id").toLongLong(), periodo);

        // "Recordar mañana" removes the banner and says so in the message bar.
        QTest::mouseClick(_dash->findChild<AlertaPeriodo *>()->botonRecordar(), Qt::LeftButton);
        ESPERAR_VERIFY(!_dash->findChild<AlertaPeriodo *>());
        QCOMPARE(BarraMensajes::textoActual(), QString("Te recordaremos mañana"));
        // Back in the foreground: a new load, still without the banner.
        _b.grupo(lectivo, _b.centroA);
        // The application-active signal stands for the program returning to the foreground, which
        // loads the dashboard again.
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        esperarCarga();
        ESPERAR_COMPARE(_dash->grupos().size(), 1);
        QCOMPARE(_dash->estadoPeriodo().value("estado").toString(), QString("por_terminar"));
        QVERIFY(!_dash->findChild<AlertaPeriodo *>());
    }

    void cargaNuevaOlvidaUnPeriodoBorrado()
    {
        const auto [lectivo, periodo] = conPeriodoActivo("Lectivo", "Período", 3);
        const qint64 g = _b.grupo(lectivo, _b.centroA, nuevaRubrica({"Cotidiano"}));
        abrir();
        QVERIFY(!_dash->periodoActivo().isEmpty());
        QVERIFY(_dash->findChild<AlertaPeriodo *>());

        // The period goes away in the school-year screen.
        QTest::mouseClick(icono(_dash->barra(), "Menú"), Qt::LeftButton);
        // The side menu's entries are "entradaMenu" widgets told apart by their "titulo" property.
        for (QWidget *e : _dash->findChildren<QWidget *>("entradaMenu"))
            if (e->property("titulo").toString() == "Períodos lectivos")
                QTest::mouseClick(e, Qt::LeftButton);
        auto *periodos = paginaArriba<PantallaGestionPeriodos>();
        // The period is deleted while the school-year screen is open; closing it loads the
        // dashboard again, which then has no period, no state and no banner.
        ejecutar("DELETE FROM periodo_activo_docente");
        ejecutar("DELETE FROM periodo");
        periodos->cerrar();
        esperarCarga();
        QVERIFY(_dash->periodoActivo().isEmpty());
        QVERIFY(_dash->estadoPeriodo().isEmpty());
        QVERIFY(!_dash->findChild<AlertaPeriodo *>());
        abrirTodo();
        // The rows were rebuilt by the load, hence abrirTodo; Cotidiano now refuses for want of a
        // period.
        pulsar(g, "Cotidiano");
        ESPERAR_COMPARE(BarraMensajes::textoActual(), QString("Selecciona primero un periodo activo válido"));
    }

    // ------------------------------------------------------------ header and list

    void gruposPorAnioYCentro()
    {
        // The active period is in 2024, which holds groups a, b and c at schools A, B and A; 2025
        // has one group at a school with an empty name.
        const qint64 l24 = nuevoLectivo(2024, "Curso 2024");
        const qint64 l25 = nuevoLectivo(2025, "Curso 2025");
        const qint64 p24 = nuevoPeriodo(l24, "I-24", 1, "2024-02-01", "2024-06-30");
        guardarActivo(_b.docente, l24, p24);
        const qint64 sinNombre = insertar("centro_educativo", {{"nombre", ""}});
        const qint64 a = _b.grupo(l24, _b.centroA);
        const qint64 b = _b.grupo(l24, _b.centroB);
        const qint64 c = _b.grupo(l24, _b.centroA);
        _b.grupo(l25, sinNombre);
        _b.matricular(a, 1);
        abrir();
        // Three schools have groups (Liceo Norte, Colegio Sur and the nameless one), and there are
        // four groups.
        QCOMPARE(valorEstadistica("Centros educativos"), QString("3"));
        QCOMPARE(valorEstadistica("Grupos"), QString("4"));
        QVERIFY(_dash->findChild<QLabel *>("saludo")->text() == "¡Hola, Ana Mora Solís!");

        // Newest year first; the active period's year starts open.
        const auto tarjetas = _dash->findChildren<QWidget *>("tarjetaAnio");
        // Newest year first puts 2025 at index 0; only the card of the active period's year, 2024,
        // starts open.
        QCOMPARE(tarjetas.size(), 2);
        QCOMPARE(tarjetas[0]->property("anno").toInt(), 2025);
        QCOMPARE(tarjetas[0]->findChild<QLabel *>("cuentaAnio")->text(), QString("1 grupo"));
        QCOMPARE(tarjetas[1]->findChild<QLabel *>("cuentaAnio")->text(), QString("3 grupos"));
        QVERIFY(!tarjetas[0]->findChild<QWidget *>("desplegable")->property("abierto").toBool());
        QVERIFY(tarjetas[1]->findChild<QWidget *>("desplegable")->property("abierto").toBool());

        // Schools in the order of their first group, each starting closed.
        QStringList centros, insignias;
        // In 2024 the schools keep the order of their first group, A before B, with badges
        // counting 2 and 1.
        for (QWidget *s : tarjetas[1]->findChildren<QWidget *>("seccionCentro")) {
            centros << s->property("centro").toString();
            insignias << s->findChild<QLabel *>("insigniaCentro")->text();
        }
        QCOMPARE(centros, QStringList({"Liceo Norte", "Colegio Sur"}));
        QCOMPARE(insignias, QStringList({"2 grupos", "1 grupo"}));
        // The rows of a closed school section are not built, so fila(a) is null before abrirTodo.
        QVERIFY(!fila(a));
        abrirTodo();
        // A school with an empty name is listed as "Sin centro".
        QCOMPARE(tarjetas[0]->findChild<QWidget *>("seccionCentro")->property("centro").toString(),
                 QString("Sin centro"));
        QCOMPARE(fila(a)->findChild<QLabel *>("tituloGrupo")->text(), QString("Álgebra - Sétimo-1"));
        // The periods line reads "name (year)".
        QCOMPARE(fila(a)->findChild<QLabel *>("periodosGrupo")->text(), QString("Curso 2024 (2024)"));
        QCOMPARE(fila(a)->findChild<QLabel *>("estudiantesGrupo")->text().trimmed(), QString("1 estudiantes"));
        QVERIFY(fila(b) && fila(c));

        // A card the teacher closed stays closed over a redraw.
        QTest::mouseClick(tarjetas[1]->findChild<QWidget *>("cabezaDesplegable"), Qt::LeftButton);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        esperarCarga();
        const auto despues = _dash->findChildren<QWidget *>("tarjetaAnio");
        QVERIFY(!despues[1]->findChild<QWidget *>("desplegable")->property("abierto").toBool());
    }

    void sinPeriodoAbreElAnioEnCurso()
    {
        // With no active period, the card of the current calendar year starts open and last year's
        // stays closed.
        const qint64 actual = nuevoLectivo(QDate::currentDate().year(), "Este año");
        const qint64 otro = nuevoLectivo(QDate::currentDate().year() - 1, "El anterior");
        _b.grupo(actual, _b.centroA);
        _b.grupo(otro, _b.centroA);
        abrir();
        const auto tarjetas = _dash->findChildren<QWidget *>("tarjetaAnio");
        QVERIFY(tarjetas[0]->findChild<QWidget *>("desplegable")->property("abierto").toBool());
        QVERIFY(!tarjetas[1]->findChild<QWidget *>("desplegable")->property("abierto").toBool());
    }

    void leccionesPorSemana_data()
    {
        QTest::addColumn<QList<double>>("bloques");
        QTest::addColumn<QString>("texto");
        // Lessons a week add up the blocks with one decimal: 1.5 + 2 + 4 gives "7.5 lec/sem", 6 +
        // 6 gives "12.0 lec/sem"; no block gives the notice.
        QTest::newRow("sin bloques") << QList<double>() << "Sin horario configurado";
        QTest::newRow("media") << QList<double>({1.5, 2, 4}) << "7.5 lec/sem";
        QTest::newRow("entera") << QList<double>({6, 6}) << "12.0 lec/sem";
    }

    void leccionesPorSemana()
    {
        QFETCH(QList<double>, bloques);
        QFETCH(QString, texto);
        const auto [lectivo, periodo] = conPeriodoActivo("Lectivo", "P", 40);
        const qint64 g = _b.grupo(lectivo, _b.centroA);
        // Each block goes on its own weekday, starting at 1.
        int d = 1;
        for (double b : bloques)
            insertar("horario_periodo",
                     {{"grupo_id", g}, {"dia_semana", d++}, {"hora_inicio", "07:00"}, {"duracion_lecciones", b}});
        abrir();
        abrirTodo();
        QWidget *item = fila(g)->findChild<QWidget *>("leccionesGrupo");
        QVERIFY(item);
        ESPERAR_COMPARE(item->property("texto").toString(), texto);
        // The orange #f57c00 marks the item's last label only when there is no schedule.
        const QString estilo = item->findChildren<QLabel *>().last()->styleSheet();
        QCOMPARE(estilo.contains("#f57c00"), bloques.isEmpty());
    }

    // ------------------------------------------------------------ row actions

    void accionesAbrenSuPantalla()
    {
        const auto [lectivo, periodo] = conPeriodoActivo("Lectivo 2030", "I Trimestre", 40);
        // The scheme has no Proyecto part, so that action is disabled.
        const qint64 r = nuevaRubrica({"Tareas", "Examenes", "Cotidiano", "Portafolio"});
        const qint64 g = _b.grupo(lectivo, _b.centroA, r);
        ejecutar("UPDATE grupo SET nota_minima = 65.5 WHERE id = ?", {g});
        abrir();
        abrirTodo();
        QVERIFY(!accion(g, "Proyecto")->habilitado());
        const QString titulo = "Álgebra - Sétimo-1";
        const QString periodos = "Lectivo 2030 (2030)";

        // Closes the page on top and waits for the reload; the rows are rebuilt, so the cards are
        // opened again before the next action.
        const auto volver = [this] {
            qobject_cast<Pantalla *>(nav()->actual())->cerrar();
            esperarCarga();
            abrirTodo();
        };

        pulsar(g, "Examen");
        auto *ex = paginaArriba<PantallaExamen>();
        QCOMPARE(ex->grupoId(), g);
        // Examen gets the id, value 20.5 and name of the "Examenes" part, with the group's title
        // and the active period.
        QCOMPARE(ex->rubroId(), idRubro(r, "Examenes"));
        QCOMPARE(ex->valorRubro(), 20.5);
        QCOMPARE(ex->nombreRubro(), QString("Examenes"));
        QCOMPARE(ex->tituloGrupo(), titulo);
        QCOMPARE(ex->periodoId(), periodo);
        QCOMPARE(ex->periodoNombre(), QString("I Trimestre"));
        QCOMPARE(ex->titulo(), QString("Examenes"));
        volver();

        pulsar(g, "Tareas");
        auto *ta = paginaArriba<PantallaTareas>();
        QCOMPARE(ta->rubroId(), idRubro(r, "Tareas"));
        QCOMPARE(ta->periodoId(), periodo);
        volver();

        pulsar(g, "Portafolio");
        auto *po = paginaArriba<PantallaPortafolio>();
        QCOMPARE(po->rubroId(), idRubro(r, "Portafolio"));
        QCOMPARE(po->nombreRubro(), QString("Portafolio"));
        QCOMPARE(po->periodoId(), periodo);
        volver();

        pulsar(g, "Cotidiano");
        auto *co = paginaArriba<PantallaCotidiano>();
        QCOMPARE(co->tituloGrupo(), titulo);
        QCOMPARE(co->rubroId(), idRubro(r, "Cotidiano"));
        volver();

        pulsar(g, "Indicadores");
        auto *in = paginaArriba<PantallaIndicadores>();
        QCOMPARE(in->periodoId(), periodo);
        // Indicadores takes the Cotidiano part.
        QCOMPARE(in->rubroId(), idRubro(r, "Cotidiano"));
        volver();

        pulsar(g, "Registro diario");
        // Registro diario gets the teacher, the title, the school's name and the periods line
        // "Lectivo 2030 (2030)".
        auto *rd = paginaArriba<PantallaRegistroDiario>();
        QCOMPARE(rd->docenteId(), _b.docente);
        QCOMPARE(rd->tituloGrupo(), titulo);
        QCOMPARE(rd->centro(), QString("Liceo Norte"));
        QCOMPARE(rd->periodos(), periodos);
        volver();

        pulsar(g, "Estudiantes");
        // The students page is checked only through the texts of its labels.
        const QString enPagina = textos(paginaArriba<PantallaEstudiantesGrupo>());
        QVERIFY(enPagina.contains(titulo) && enPagina.contains("Liceo Norte") && enPagina.contains(periodos));
        volver();

        pulsar(g, "Calificaciones");
        auto *ca = paginaArriba<PantallaIngresoDirov>();
        QCOMPARE(ca->rubricaId(), r);
        QCOMPARE(ca->periodoActivo().value("periodo_id").toLongLong(), periodo);
        QCOMPARE(ca->periodoActivo().value("periodo_lectivo_nombre").toString(), QString("Lectivo 2030"));
        QCOMPARE(ca->docenteId(), _b.docente);
        QCOMPARE(ca->periodoLectivoId(), lectivo);
        // The minimum grade comes from the group's nota_minima, 65.5 as set above.
        QCOMPARE(ca->notaMinima(), 65.5);
        QCOMPARE(ca->periodos(), periodos);
        volver();

        QTest::mouseClick(icono(fila(g), "Ver detalle"), Qt::LeftButton);
        auto *de = paginaArriba<PantallaDetalleGrupo>();
        QCOMPARE(de->grupo().value("id").toLongLong(), g);
        QCOMPARE(de->grupo().value("rubrica_id").toLongLong(), r);
        QCOMPARE(de->periodoId(), periodo);
        QCOMPARE(de->periodoNombre(), QString("I Trimestre"));
        volver();

        QTest::mouseClick(icono(fila(g), "Configurar horario"), Qt::LeftButton);
        ESPERAR_VERIFY(qobject_cast<DialogoHorarioGrupo *>(Dialogo::activo()));
        QVERIFY(textos(Dialogo::activo()).contains(titulo));
        // The schedule dialog, titled with the group, is ended without saving.
        Dialogo::activo()->terminar(Dialogo::SinRespuesta);

        // What the dialog's save runs: a redraw with the new lessons, no reload.
        insertar("horario_periodo",
                 {{"grupo_id", g}, {"dia_semana", 1}, {"hora_inicio", "07:00"}, {"duracion_lecciones", 3}});
        _b.grupo(lectivo, _b.centroB);
        // After a three-lesson block and a second group are added, the save handler runs through
        // AccesoPrueba: the row shows "3.0 lec/sem" while the group count stays 1, so the save
        // redraws without a load.
        AccesoPrueba::alGuardarHorario(*_dash);
        ESPERAR_COMPARE(BarraMensajes::textoActual(), QString("Horario guardado correctamente"));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Exito);
        ESPERAR_COMPARE(fila(g)->findChild<QWidget *>("leccionesGrupo")->property("texto").toString(),
                        QString("3.0 lec/sem"));
        QCOMPARE(_dash->grupos().size(), 1);
    }

    void busquedaDelComponente_data()
    {
        QTest::addColumn<QStringList>("partes");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("renombrada"); // a part renamed "Final" once the screen has loaded
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("esperado"); // the part's name, "evidencias" or "ninguno"
        // Examen takes the part named "Exámenes"; once that part is renamed "Final" after the
        // load, Examen takes the first part, Tareas.
        QTest::newRow("examen toma el de exámenes")
            << QStringList({"Tareas", "Exámenes"}) << QString() << QString() << "Examen"
            << "Exámenes";
        QTest::newRow("examen toma el primero si no hay examen")
            << QStringList({"Tareas", "Exámenes"}) << QString() << "Exámenes"
            << "Examen"
            << "Tareas";
        // Tareas takes no other part: with "Tareas" renamed, it refuses even though a first part
        // exists.
        QTest::newRow("tareas no toma el primero") << QStringList({"Exámenes", "Tareas"}) << QString() << "Tareas"
                                                   << "Tareas"
                                                   << "ninguno";
        // In "evidencias" mode, Portafolio opens the evidence page even with no portfolio part;
        // Indicadores with no Cotidiano part opens with none.
        QTest::newRow("evidencias sin parte de portafolio")
            << QStringList({"Tareas"}) << "evidencias" << QString() << "Portafolio"
            << "evidencias";
        QTest::newRow("indicadores sin cotidiano") << QStringList({"Tareas"}) << QString() << QString() << "Indicadores"
                                                   << "ninguno";
    }

    void busquedaDelComponente()
    {
        QFETCH(QStringList, partes);
        QFETCH(QString, modo);
        QFETCH(QString, renombrada);
        QFETCH(QString, boton);
        QFETCH(QString, esperado);
        const auto [lectivo, periodo] = conPeriodoActivo("Lectivo", "P", 40);
        const qint64 r = nuevaRubrica(partes, modo);
        const qint64 g = _b.grupo(lectivo, _b.centroA, r);
        abrir();
        abrirTodo();
        // The rename comes after the load, so the outcome shows the search reading the names as
        // they stand when the button is pressed.
        if (!renombrada.isEmpty())
            ejecutar("UPDATE rubro SET observaciones = 'Final' WHERE id = ?", {idRubro(r, renombrada)});
        pulsar(g, boton);
        if (boton == "Examen") {
            QCOMPARE(paginaArriba<PantallaExamen>()->rubroId(), idRubro(r, esperado));
        } else if (boton == "Tareas") {
            ESPERAR_COMPARE(BarraMensajes::textoActual(), QString("No se encontró un componente de tareas"));
            QCOMPARE(nav()->actual(), _dash.data());
        } else if (boton == "Portafolio") {
            auto *p = paginaArriba<PantallaPortafolioEvidencias>();
            QCOMPARE(p->periodoId(), periodo);
            QCOMPARE(p->tituloGrupo(), QString("Álgebra - Sétimo-1"));
        } else {
            QCOMPARE(paginaArriba<PantallaIndicadores>()->rubroId(), std::nullopt);
        }
    }

    void indicadoresSinComponenteNiRubrica()
    {
        // A group with no scheme: every part-based action is disabled, while Indicadores still
        // opens, with no part and with the active period.
        const auto [lectivo, periodo] = conPeriodoActivo("Lectivo", "P", 40);
        const qint64 g = _b.grupo(lectivo, _b.centroA);
        abrir();
        abrirTodo();
        for (const QString b : {"Examen", "Tareas", "Proyecto", "Portafolio", "Cotidiano"})
            QVERIFY2(!accion(g, b)->habilitado(), qPrintable(b));
        pulsar(g, "Indicadores");
        auto *in = paginaArriba<PantallaIndicadores>();
        QCOMPARE(in->rubroId(), std::nullopt);
        QCOMPARE(in->periodoId(), periodo);
    }

    void componentesQuitadosDespuesDeCargar()
    {
        const qint64 lectivo = conPeriodoActivo("Lectivo", "P", 40).first;
        const qint64 r = nuevaRubrica({"Tareas", "Examenes"});
        const qint64 g = _b.grupo(lectivo, _b.centroA, r);
        abrir();
        abrirTodo();
        // Examen was enabled at load; the parts switched off afterwards make it refuse with a
        // warning.
        ejecutar("UPDATE rubro SET activo = 0");
        pulsar(g, "Examen");
        ESPERAR_COMPARE(BarraMensajes::textoActual(), QString("No hay componenetes configurados"));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Advertencia);
        QCOMPARE(nav()->actual(), _dash.data());
    }

    void eliminarGrupoPreguntaPrimero()
    {
        const auto [lectivo, periodo] = conPeriodoActivo("Lectivo 2030", "P", 40);
        const qint64 vacio = _b.grupo(lectivo, _b.centroA);
        const qint64 lleno = _b.grupo(lectivo, _b.centroA);
        _b.matricular(lleno, 2);
        abrir();
        abrirTodo();

        QString contenido;
        // Cancel keeps the group; the question names the two enrolled students and the year.
        responder("Cancelar", &contenido);
        QTest::mouseClick(icono(fila(lleno), "Eliminar grupo"), Qt::LeftButton);
        ESPERAR_VERIFY(!contenido.isEmpty());
        QVERIFY(contenido.contains("¿Estás seguro de que querés eliminar el grupo?"));
        QVERIFY(contenido.contains("2 estudiante(s) matriculado(s)"));
        QVERIFY(contenido.contains("Lectivo 2030"));
        // asentar lets the cancelled dialog finish before the row is checked.
        asentar();
        QCOMPARE(shell(QString("SELECT count(*) FROM grupo WHERE id = %1").arg(lleno)), QString("1"));

        // The active period is not reloaded by a deletion.
        const qint64 otro = nuevoPeriodo(lectivo, "Otro", 2, dia(-40), dia(40));
        guardarActivo(_b.docente, lectivo, otro);
        contenido.clear();
        responder("Sí, eliminar", &contenido);
        QTest::mouseClick(icono(fila(vacio), "Eliminar grupo"), Qt::LeftButton);
        ESPERAR_COMPARE(BarraMensajes::textoActual(), QString("Grupo \"Álgebra - Sétimo-1\" eliminado"));
        // The empty group's question has no line about enrolled students.
        QVERIFY(!contenido.contains("matriculado"));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Exito);
        ESPERAR_COMPARE(_dash->grupos().size(), 1);
        ESPERAR_VERIFY(!fila(vacio));
        QVERIFY(fila(lleno));
        QCOMPARE(_dash->periodoActivo().value("periodo_id").toLongLong(), periodo);
        QCOMPARE(shell(QString("SELECT count(*) FROM grupo WHERE id = %1").arg(vacio)), QString("0"));
    }

    // A long group title is cut with "…" in the question, whole in its
    // tooltip, and the warning under it shows all its lines.
    void eliminarGrupoTituloLargo()
    {
        const qint64 lectivo = conPeriodoActivo("Lectivo", "P", 40).first;
        const qint64 g = _b.grupo(lectivo, _b.centroA);
        // The subject's name repeated three times makes a title far too long for the question.
        const QString materia = QString("Estudios Sociales y Educación Cívica con énfasis regional ").repeated(3);
        ejecutar("UPDATE materia SET nombre = ?", {materia});
        abrir();
        abrirTodo();
        EtiquetaRecortada *titulo = nullptr;
        QLabel *aviso = nullptr;
        alAbrirse([&](Dialogo *d) {
            for (auto *e : d->findChildren<EtiquetaRecortada *>())
                if (e->text().startsWith(materia))
                    titulo = e;
            for (QLabel *l : d->findChildren<QLabel *>())
                if (l->text().startsWith("Esta acción es permanente"))
                    aviso = l;
            // Sizes mean nothing before layout, so the checks run only once both labels are
            // visible.
            if (titulo && aviso && esperarQue([&] { return titulo->isVisible() && aviso->isVisible(); })) {
                QVERIFY(titulo->recortada());
                QCOMPARE(titulo->toolTip(), Tema::ayudaPlana(titulo->text()));
                // The warning is at least as tall as its text needs at its width, so no line is
                // cut, and it lies inside the dialog's card.
                QVERIFY(aviso->height() >= aviso->heightForWidth(aviso->width()));
                QVERIFY(d->tarjeta()->geometry().contains(QRect(aviso->mapTo(d, QPoint()), aviso->size())));
            }
            Prueba::pulsar(boton(d, "Cancelar"));
        });
        QTest::mouseClick(icono(fila(g), "Eliminar grupo"), Qt::LeftButton);
        ESPERAR_VERIFY(titulo && aviso);
        ESPERAR_VERIFY(!Dialogo::activo());
        QCOMPARE(shell(QString("SELECT count(*) FROM grupo WHERE id = %1").arg(g)), QString("1"));
    }

    void eliminacionFallidaDejaLaLista()
    {
        const qint64 lectivo = conPeriodoActivo("Lectivo", "P", 40).first;
        const qint64 g = _b.grupo(lectivo, _b.centroA);
        // The trigger aborts every delete on grupo with the text "grupo bloqueado", which must
        // reach the error message while the row stays.
        ejecutar("CREATE TRIGGER bloqueo BEFORE DELETE ON grupo BEGIN SELECT RAISE(ABORT, 'grupo bloqueado'); END");
        abrir();
        abrirTodo();
        responder("Sí, eliminar");
        QTest::mouseClick(icono(fila(g), "Eliminar grupo"), Qt::LeftButton);
        ESPERAR_VERIFY(BarraMensajes::textoActual().startsWith("Error al eliminar: "));
        QVERIFY(BarraMensajes::textoActual().contains("grupo bloqueado"));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
        QVERIFY(fila(g));
        QCOMPARE(_dash->grupos().size(), 1);
    }

    // ------------------------------------------------------------ frame and reloads

    void pantallasDelMarcoYSusRegresos_data()
    {
        QTest::addColumn<QString>("control"); // "menu:<entry>", "barra:<tooltip>" or "crear"
        QTest::addColumn<QString>("pagina");
        // "recarga" tells whether coming back from the page loads the dashboard again.
        QTest::addColumn<bool>("recarga");
        QTest::newRow("crear grupo") << "crear"
                                     << "PantallaCrearGrupo" << true;
        QTest::newRow("backup") << "barra:Backup y restauración"
                                << "PantallaBackup" << true;
        QTest::newRow("períodos") << "menu:Períodos lectivos"
                                  << "PantallaGestionPeriodos" << true;
        QTest::newRow("componentes") << "menu:Componentes"
                                     << "PantallaGestionComponentes" << true;
        QTest::newRow("centros") << "menu:Centros Educativos"
                                 << "PantallaCentros" << true;
        QTest::newRow("bitácora") << "menu:Bitácora"
                                  << "PantallaBitacora" << false;
    }

    void pantallasDelMarcoYSusRegresos()
    {
        QFETCH(QString, control);
        QFETCH(QString, pagina);
        QFETCH(bool, recarga);
        const auto [lectivo, periodo] = conPeriodoActivo("Lectivo", "P", 40);
        _b.grupo(lectivo, _b.centroA);
        abrir();
        if (control == "crear") {
            QTest::mouseClick(_dash->findChild<QAbstractButton *>("botonCrearGrupo"), Qt::LeftButton);
        } else if (control.startsWith("barra:")) {
            // mid(6) drops "barra:"; further down, mid(5) drops "menu:".
            QTest::mouseClick(icono(_dash->barra(), control.mid(6)), Qt::LeftButton);
        } else {
            QTest::mouseClick(icono(_dash->barra(), "Menú"), Qt::LeftButton);
            QWidget *entrada = nullptr;
            for (QWidget *e : _dash->findChildren<QWidget *>("entradaMenu"))
                if (e->property("titulo").toString() == control.mid(5))
                    entrada = e;
            ESPERAR_VERIFY(entrada && entrada->isVisible());
            QTest::mouseClick(entrada, Qt::LeftButton);
            // Checked right after the click: the menu is already closed when the page opens.
            QVERIFY(!entrada->isVisible()); // the menu closed first
        }
        ESPERAR_COMPARE(QString(nav()->actual()->metaObject()->className()), pagina);
        // The log page receives the active period.
        if (auto *bi = qobject_cast<PantallaBitacora *>(nav()->actual()))
            QCOMPARE(bi->periodoId(), periodo);

        // A group added while the page is open shows on return only if the return loads again: 2
        // groups with a load, 1 without, as for the log.
        _b.grupo(lectivo, _b.centroB);
        qobject_cast<Pantalla *>(nav()->actual())->cerrar();
        QCOMPARE(nav()->actual(), _dash.data());
        esperarCarga();
        QCOMPARE(_dash->grupos().size(), recarga ? 2 : 1);
    }

    void regresosDeLasFilas()
    {
        const qint64 lectivo = conPeriodoActivo("Lectivo", "P", 40).first;
        const qint64 g = _b.grupo(lectivo, _b.centroA, nuevaRubrica({"Examenes", "Cotidiano"}));
        abrir();
        // The same rule for the pages opened from a row: only Examen returns without a load.
        const QList<QPair<QString, bool>> casos = {{"Registro diario", true}, {"Estudiantes", true},
                                                   {"Calificaciones", true},  {"Cotidiano", true},
                                                   {"Indicadores", true},     {"Examen", false}};
        // A reload shows the group added while the page was open.
        for (const auto &[boton, recarga] : casos) {
            abrirTodo();
            pulsar(g, boton);
            ESPERAR_VERIFY(nav()->actual() != _dash.data());
            const int antes = int(_dash->grupos().size());
            _b.grupo(lectivo, _b.centroB);
            qobject_cast<Pantalla *>(nav()->actual())->cerrar();
            esperarCarga();
            QVERIFY2(_dash->grupos().size() == antes + (recarga ? 1 : 0), qPrintable(boton));
            // A foreground load catches the list up, so the next case counts from the current
            // groups.
            if (!recarga) { // catch up before the next case
                emit qApp->applicationStateChanged(Qt::ApplicationActive);
                esperarCarga();
            }
        }
    }

    // Enough groups of one school to scroll: the list, its last row and
    // the floating button.
    QScrollArea *listaLarga()
    {
        // Twelve groups of one school make the list scroll; null when it never becomes scrollable.
        const qint64 lectivo = conPeriodoActivo("Lectivo", "P", 40).first;
        for (int i = 0; i < 12; ++i)
            _b.grupo(lectivo, _b.centroA);
        abrir();
        abrirTodo();
        auto *lista = _dash->findChild<QScrollArea *>("listaGrupos");
        (void)esperarQue([lista] { return lista && lista->verticalScrollBar()->maximum() > 0; });
        return lista && lista->verticalScrollBar()->maximum() > 0 ? lista : nullptr;
    }

    // With the "ends soon" banner and two years, loaded, scrolled a notch
    // and scrolled to its end: the banner scrolls with the cards, so that
    // it hides no top of a card, and the "+" stands below the list.
    void avisoYBotonNoTapanLaLista_data()
    {
        QTest::addColumn<QSize>("tamano");
        QTest::addColumn<int>("desplazamiento"); // -1: to the end
        // Two window sizes, each checked as loaded, scrolled 40 pixels and scrolled to the end.
        for (const QSize &t : {QSize(1280, 720), QSize(1024, 768)}) {
            const QByteArray n = QByteArray::number(t.width()) + "x" + QByteArray::number(t.height());
            QTest::newRow(n + " al abrir") << t << 0;
            QTest::newRow(n + " desplazada") << t << 40;
            QTest::newRow(n + " al final") << t << -1;
        }
    }
    void avisoYBotonNoTapanLaLista()
    {
        QFETCH(QSize, tamano);
        QFETCH(int, desplazamiento);
        // A 2030 period three days from its end brings the banner; four groups alternating schools
        // and one in 2025 make two year cards.
        const qint64 l30 = conPeriodoActivo("Curso 2030", "P", 3).first;
        const qint64 l25 = nuevoLectivo(2025, "Curso 2025");
        for (int i = 0; i < 4; ++i)
            _b.grupo(l30, i % 2 ? _b.centroA : _b.centroB);
        _b.grupo(l25, _b.centroA);
        // A window of its own, sized to `tamano`, instead of the main one.
        Ventana v;
        v.resize(tamano);
        _dash = new PantallaDashboard(_b.docente, "Ana Mora Solís", "ana@correo.cr");
        v.abrir(_dash);
        esperarCarga();
        auto *alerta = _dash->findChild<AlertaPeriodo *>();
        auto *lista = _dash->findChild<QScrollArea *>("listaGrupos");
        QVERIFY(alerta && alerta->isVisible() && lista);
        abrirTodo();
        QScrollBar *barra = lista->verticalScrollBar();
        barra->setValue(desplazamiento < 0 ? barra->maximum() : desplazamiento);
        // Confirms the scrollbar took the value, so the check below is made at that place.
        QCOMPARE(barra->value(), desplazamiento < 0 ? barra->maximum() : desplazamiento);
        asentar();
        const auto enVentana = [&v](QWidget *w) { return QRect(w->mapTo(&v, QPoint()), w->size()); };
        // Where the first card's top lies, shown or scrolled out of view.
        const QRect primera = enVentana(_dash->findChildren<QWidget *>("tarjetaAnio").first());
        // At any scroll the first card's top lies below the banner's bottom, shown or scrolled out
        // of view, so the banner moves with the cards.
        QVERIFY2(primera.top() > enVentana(alerta).bottom(),
                 qPrintable(
                     QString("tarjeta desde %1, aviso hasta %2").arg(primera.top()).arg(enVentana(alerta).bottom())));
        const QRect vista = enVentana(lista->viewport());
        const QRect crear = enVentana(_dash->findChild<QAbstractButton *>("botonCrearGrupo"));
        // The floating button's rectangle and the list's viewport do not meet: the button stands
        // below the list.
        QVERIFY2(!crear.intersects(vista),
                 qPrintable(QString("lista hasta %1, + desde %2").arg(vista.bottom()).arg(crear.top())));
    }

    // Scrolled to its end, the list leaves its last row's actions out from
    // under the floating "+".
    void ultimaFilaNoQuedaBajoElBotonFlotante()
    {
        QScrollArea *lista = listaLarga();
        QVERIFY(lista);
        lista->verticalScrollBar()->setValue(lista->verticalScrollBar()->maximum());
        procesarEventos();
        QWidget *ultima = _dash->findChildren<QWidget *>("filaGrupo").last();
        QToolButton *ojo = icono(ultima, "Ver detalle");
        // The last row's eye icon must be visible, wholly inside the viewport and apart from the
        // floating button.
        QVERIFY(ojo && ojo->isVisible());
        auto *crear = _dash->findChild<QAbstractButton *>("botonCrearGrupo");
        const QRect rectOjo(ojo->mapTo(_dash, QPoint(0, 0)), ojo->size());
        QVERIFY(lista->viewport()->rect().contains(QRect(ojo->mapTo(lista->viewport(), QPoint(0, 0)), ojo->size())));
        QVERIFY2(!rectOjo.intersects(crear->geometry()), qPrintable(QString("ojo %1,%2 %3x%4; + en %5,%6")
                                                                        .arg(rectOjo.x())
                                                                        .arg(rectOjo.y())
                                                                        .arg(rectOjo.width())
                                                                        .arg(rectOjo.height())
                                                                        .arg(crear->x())
                                                                        .arg(crear->y())));
    }

    // The list keeps its place over the reload that follows a return from
    // a screen.
    void laListaConservaSuLugarAlVolver()
    {
        QScrollArea *lista = listaLarga();
        QVERIFY(lista);
        // The middle of the range; after "Crear grupo" and its return the list is rebuilt by the
        // load and must come back to this value.
        const int lugar = lista->verticalScrollBar()->maximum() / 2;
        lista->verticalScrollBar()->setValue(lugar);
        QTest::mouseClick(_dash->findChild<QAbstractButton *>("botonCrearGrupo"), Qt::LeftButton);
        ESPERAR_VERIFY(nav()->actual() != _dash.data());
        qobject_cast<Pantalla *>(nav()->actual())->cerrar();
        esperarCarga();
        lista = _dash->findChild<QScrollArea *>("listaGrupos");
        QVERIFY(lista);
        ESPERAR_COMPARE(lista->verticalScrollBar()->value(), lugar);
    }

    // Back from a screen that a row's action opened from the keyboard, the
    // focus is on that action again (the rows are built anew by the reload),
    // not on the period banner's button; the list stays where it was, and
    // Tab goes on along the row.
    void focoVuelveALaAccionQueAbrio_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QKeyCombination>("tecla");
        // "aviso" puts the banner, with its "Cambiar Ahora" button, above the list.
        QTest::addColumn<bool>("aviso");
        QTest::newRow("acción con etiqueta, Enter") << "Indicadores" << QKeyCombination(Qt::Key_Return) << true;
        QTest::newRow("acción de icono, Espacio") << "Estudiantes" << QKeyCombination(Qt::Key_Space) << true;
        QTest::newRow("icono de la fila, Enter") << "Ver detalle" << QKeyCombination(Qt::Key_Return) << true;
        QTest::newRow("sin aviso, acción de icono") << "Registro diario" << QKeyCombination(Qt::Key_Space) << false;
        QTest::newRow("sin aviso, acción con etiqueta") << "Indicadores" << QKeyCombination(Qt::Key_Return) << false;
    }
    void focoVuelveALaAccionQueAbrio()
    {
        QFETCH(QString, control);
        QFETCH(QKeyCombination, tecla);
        QFETCH(bool, aviso);
        // A period that ends soon: the banner with "Cambiar Ahora" above the
        // list; or one far from its end, the year's card first on the page.
        const qint64 lectivo = conPeriodoActivo("Lectivo", "P", aviso ? 3 : 40).first;
        QList<qint64> grupos;
        for (int i = 0; i < 12; ++i)
            grupos << _b.grupo(lectivo, _b.centroA);
        abrir();
        abrirTodo();
        QCOMPARE(_dash->findChild<AlertaPeriodo *>() != nullptr, aviso);
        auto *lista = _dash->findChild<QScrollArea *>("listaGrupos");
        ESPERAR_VERIFY(lista->verticalScrollBar()->maximum() > 0);
        // Looks the control up again on each call, as an action by label or else an icon by
        // tooltip, because the load replaces the row's widgets.
        const auto control_ = [&](qint64 g) -> QWidget * {
            QWidget *w = accion(g, control);
            return w ? w : icono(fila(g), control);
        };
        // A row in the middle of the list, scrolled into view.
        const qint64 g = grupos.at(8);
        lista->ensureWidgetVisible(control_(g));
        procesarEventos();
        const int lugar = lista->verticalScrollBar()->value();
        QVERIFY(lugar > 0);
        QWidget *w = control_(g);
        // Focused as if reached by Tab, then the key opens the page, and Escape on the page closes
        // it.
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w, tecla.key(), tecla.keyboardModifiers());
        ESPERAR_VERIFY(nav()->actual() != _dash.data());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ESPERAR_VERIFY(nav()->actual() == _dash.data());
        esperarCarga();
        // The focus lands on the rebuilt widget of the same control, not on the banner's button.
        ESPERAR_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() == control_(g));
        lista = _dash->findChild<QScrollArea *>("listaGrupos");
        QCOMPARE(lista->verticalScrollBar()->value(), lugar);
        // Tab moves on inside the same row, and the list does not scroll.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(fila(g)->isAncestorOf(QApplication::focusWidget()));
        procesarEventos();
        QCOMPARE(lista->verticalScrollBar()->value(), lugar);
    }

    // A control reached with Tab shows a ring that a click does not leave
    // (these take the focus from the keyboard only); it goes with the focus.
    void anilloDeFoco_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("acción con etiqueta") << "Indicadores";
        QTest::newRow("acción de icono") << "Registro diario";
        QTest::newRow("icono de la fila") << "Ver detalle";
        QTest::newRow("botón flotante") << "Crear grupo";
    }
    void anilloDeFoco()
    {
        QFETCH(QString, control);
        const qint64 lectivo = conPeriodoActivo("Lectivo", "P", 40).first;
        const qint64 g = _b.grupo(lectivo, _b.centroA);
        abrir();
        abrirTodo();
        QWidget *f = fila(g);
        QVERIFY(f);
        QWidget *w = accion(g, control);
        if (!w)
            w = control == "Crear grupo" ? _dash->findChild<QAbstractButton *>("botonCrearGrupo") : icono(f, control);
        QVERIFY(w && w->isVisible());
        // TabFocus only: a click never gives these the focus, so the ring shows only for focus
        // from the keyboard.
        QCOMPARE(w->focusPolicy(), Qt::TabFocus);
        asentar();
        const QImage sinFoco = w->grab().toImage();
        w->setFocus(Qt::TabFocusReason);
        QVERIFY(w->hasFocus());
        QVERIFY(w->grab().toImage() != sinFoco);
        w->clearFocus();
        // With the focus gone the control looks exactly as before.
        QCOMPARE(w->grab().toImage(), sinFoco);
    }

    void pantallaVaciaYRecordatorio()
    {
        // A new base has no periods and no schemes, so the reminder lists both as pending.
        abrir();
        QWidget *recordatorio = nullptr;
        ESPERAR_VERIFY((recordatorio = _dash->findChild<QWidget *>("recordatorioConfiguracion")));
        QStringList pendientes;
        for (QWidget *i : recordatorio->findChildren<QWidget *>("itemRecordatorio"))
            if (!i->property("listo").toBool())
                pendientes << i->property("titulo").toString();
        QCOMPARE(pendientes, QStringList({"1. Periodos", "2. Componentes"}));

        // A period made in the school-year screen shows as done on return.
        QPushButton *periodos = nullptr;
        for (QPushButton *b : recordatorio->findChildren<QPushButton *>())
            if (b->text() == "Períodos")
                periodos = b;
        QTest::mouseClick(periodos, Qt::LeftButton);
        auto *pagina = paginaArriba<PantallaGestionPeriodos>();
        const qint64 viejo = nuevoLectivo(2020, "Viejo");
        nuevoPeriodo(viejo, "I", 1, "2020-02-01", "2020-06-30");
        // The return from the periods screen only redraws: the reminder marks the period done
        // while this group stays unseen and the list empty; the group is deleted afterwards.
        _b.grupo(viejo, _b.centroA); // not seen: the return only redraws
        pagina->cerrar();
        ESPERAR_VERIFY(_dash->findChild<QLabel *>("insigniaListo"));
        bool periodoListo = false;
        for (QWidget *i : _dash->findChildren<QWidget *>("itemRecordatorio"))
            if (i->property("titulo").toString() == "1. Periodos")
                periodoListo = i->property("listo").toBool();
        QVERIFY(periodoListo);
        QVERIFY(_dash->grupos().isEmpty());
        ejecutar("DELETE FROM grupo");

        // With a scheme added and no groups, the next foreground load drops the reminder and shows
        // the empty-list notice.
        nuevaRubrica({"Tareas"});
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        esperarCarga();
        ESPERAR_VERIFY(_dash->findChild<QWidget *>("sinGrupos"));
        QVERIFY(!_dash->findChild<QWidget *>("recordatorioConfiguracion"));
    }

    void cerrarSesion()
    {
        abrir();
        QString contenido;
        // Cancel keeps the session and the dashboard.
        responder("Cancelar", &contenido);
        QTest::mouseClick(icono(_dash->barra(), "Cerrar Sesión"), Qt::LeftButton);
        QVERIFY(contenido.contains("¿Estás seguro de que deseas cerrar sesión?"));
        QCOMPARE(nav()->actual(), _dash.data());

        responder("Cerrar Sesión");
        QTest::mouseClick(icono(_dash->barra(), "Cerrar Sesión"), Qt::LeftButton);
        // Confirming puts the login page in place as the only page, and the dashboard is deleted,
        // which nulls the QPointer.
        ESPERAR_VERIFY(qobject_cast<PantallaLogin *>(nav()->actual()));
        QCOMPARE(nav()->profundidad(), 1);
        ESPERAR_VERIFY(!_dash);
    }
};

PRUEBA_MAIN(TestDashboard)
#include "test_dashboard.moc"
