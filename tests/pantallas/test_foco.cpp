// The keyboard focus stays on the screen shown: the control that had it
// hidden, deleted or disabled by the screen itself, the next Space presses
// nothing of the title bar; the title bar's buttons never take the focus; a
// message bar that belongs to a dialog or a page goes with it.

#include "comun/entorno.h"
#include "comun/grupo_cotidiano.h"
#include "comun/gui.h"
#include "pantallas/cotidiano.h"
#include "pantallas/pantalla_bitacora.h"
#include "pantallas/pantalla_portafolio_evidencias.h"
#include "servicios/api.h"
#include "widgets/dialogo_trabajo.h"
#include "widgets/dialogos.h"
#include "widgets/guardado_diferido.h"
#include "widgets/mensajes.h"
#include "widgets/navegacion.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QToolButton>
#include <QtTest>
#include <stdexcept>

using namespace Prueba;

namespace {

QAbstractButton *conAyuda(QWidget *raiz, const QString &ayuda)
{
    for (QAbstractButton *b : raiz->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->toolTip() == ayuda)
            return b;
    return nullptr;
}

// Daily work with two indicators: "Guardar y Siguiente" on the first one
// reaches the last, where the button (which the click focused) hides.
Pantalla *trabajoCotidiano(Ventana &v)
{
    const GrupoCotidiano g = crearGrupoCotidiano();
    const qint64 tema = esperar(
        Api::crearTemaEvaluacion(g.grupo, g.periodo, g.rubro, "Lectura", 0, "2024-03-04", "2024-03-08"));
    for (const char *nombre : {"Indicador 1", "Indicador 2"})
        esperar(Api::crearIndicador(g.grupo, g.periodo, g.rubro, tema, nombre, 10, "2024-03-04", "2024-03-08"));
    auto *c = new PantallaCotidiano(g.grupo, "Matemáticas - 7-1", g.periodo, "I Periodo", g.rubro);
    v.abrir(c);
    [&] { QVERIFY(esperarQue([c] { return boton(c, "Calificar indicadores") != nullptr; })); }();
    pulsar(boton(c, "Calificar indicadores"));
    [&] { QVERIFY(esperarQue([c] { return boton(c, "⏭️ Guardar y Siguiente") != nullptr; })); }();
    pulsar(boton(c, "⏭️ Guardar y Siguiente"));
    [&] { QVERIFY(esperarQue([c] { return muestra(c, "Indicador 2 / 2"); })); }();
    return c;
}

// The logbook: ✏ on a card, "Guardar", then "Filtros" and "Aplicar".
Pantalla *bitacora(Ventana &v)
{
    const GrupoCotidiano g = crearGrupoCotidiano();
    insertar(
        "bitacora_docente",
        {{"docente_id", g.docente}, {"fecha", "2024-03-01"}, {"descripcion", "Llegó tarde"}, {"periodo_id", g.periodo}});
    auto *p = new PantallaBitacora(g.docente, g.periodo);
    v.abrir(p);
    const auto tarjeta = [p] {
        for (QWidget *t : p->findChildren<QWidget *>("tarjetaEntrada"))
            if (t->isVisible())
                return t;
        return static_cast<QWidget *>(nullptr);
    };
    [&] { QVERIFY(esperarQue([&] { return !p->cargando() && tarjeta() && boton(tarjeta(), "Editar"); })); }();
    pulsar(boton(tarjeta(), "Editar"));
    Dialogo *d = esperarDialogo();
    [&] { QVERIFY(d); }();
    pulsar(boton(d, "Guardar"));
    [&] { QVERIFY(esperarQue([&] { return !Dialogo::activo() && !p->recargando() && tarjeta(); })); }();
    pulsar(boton(p, "Filtros"));
    d = esperarDialogo();
    [&] { QVERIFY(d); }();
    pulsar(boton(d, "Aplicar"));
    [&] { QVERIFY(esperarQue([&] { return !Dialogo::activo() && !p->recargando() && tarjeta(); })); }();
    return p;
}

// The evidences: a card opens its notes, the tab "Evidencias", the selected
// evidence deleted, the tab "Anotaciones".
Pantalla *evidencias(Ventana &v)
{
    const GrupoCotidiano g = crearGrupoCotidiano();
    for (const char *titulo : {"Queda", "Se va"})
        insertar("portafolio_evidencia",
                 {{"grupo_id", g.grupo}, {"periodo_id", g.periodo}, {"titulo", titulo}, {"fecha", "2024-03-05"}});
    auto *p = new PantallaPortafolioEvidencias(g.grupo, g.periodo, "I Periodo", "Matemáticas - 7-1");
    v.abrir(p);
    const auto tarjeta = [p](const QString &titulo) {
        for (QWidget *t : p->findChildren<QWidget *>("tarjetaEvidencia"))
            if (t->isVisible() && t->findChild<QLabel *>("tituloTarjeta")->text() == titulo)
                return t;
        return static_cast<QWidget *>(nullptr);
    };
    auto *pestanas = p->findChild<QTabBar *>();
    const auto pestana = [pestanas](int i) {
        QTest::mouseClick(pestanas, Qt::LeftButton, {}, pestanas->tabRect(i).center());
    };
    [&] { QVERIFY(esperarQue([&] { return !p->cargando() && tarjeta("Se va"); })); }();
    QTest::mouseClick(tarjeta("Se va"), Qt::LeftButton, {}, QPoint(tarjeta("Se va")->width() / 2, 8));
    [&] { QVERIFY(esperarQue([p] { return p->pestana() == 1 && p->seleccion(); })); }();
    pestana(0);
    [&] { QVERIFY(esperarQue([&] { return p->pestana() == 0 && tarjeta("Se va"); })); }();
    alAbrirse([](Dialogo *d) { pulsar(boton(d, "Eliminar")); });
    pulsar(conAyuda(tarjeta("Se va"), "Eliminar"));
    [&] { QVERIFY(esperarQue([&] { return !tarjeta("Se va") && tarjeta("Queda") && !p->seleccion(); })); }();
    pestana(1);
    [&] { QVERIFY(esperarQue([p] { return p->pestana() == 1; })); }();
    return p;
}

bool enLaPantalla(QWidget *pantalla)
{
    QWidget *f = QApplication::focusWidget();
    return f && (f == pantalla || pantalla->isAncestorOf(f)) && f->isVisible() && f->isEnabled();
}

// A dialog whose work the database refuses once, then takes.
class DialogoQueFalla : public DialogoTrabajo {
public:
    explicit DialogoQueFalla(QWidget *origen) : DialogoTrabajo(origen, QStringLiteral("Guardar"))
    {
        contenido()->addWidget(new QLineEdit());
        QPushButton *guardar = agregarBotonRelleno(QStringLiteral("Guardar"), Tema::kPrimario);
        connect(guardar, &QPushButton::clicked, this, [this] {
            empezar();
            acabarCon(intentos++ == 0 ? QStringLiteral("database is locked") : QString(), QString(), TipoMensaje::Error,
                      {});
        });
    }
    int intentos = 0;
};

} // namespace

class TestFoco : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    void init() { nuevaBase(); }
    void cleanup()
    {
        cerrarDialogos();
        BarraMensajes::ocultar();
    }

    void sinSalirDeLaPantalla_data()
    {
        QTest::addColumn<QString>("secuencia");
        QTest::newRow("trabajo cotidiano: Guardar y Siguiente hasta el último") << "cotidiano";
        QTest::newRow("bitácora: editar, guardar, filtrar") << "bitacora";
        QTest::newRow("evidencias: borrar la elegida") << "evidencias";
    }
    void sinSalirDeLaPantalla()
    {
        QFETCH(QString, secuencia);
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        QPointer<Pantalla> p = secuencia == "cotidiano"  ? trabajoCotidiano(v)
                               : secuencia == "bitacora" ? bitacora(v)
                                                         : evidencias(v);
        if (QTest::currentTestFailed())
            return;
        ESPERAR_VERIFY2(enLaPantalla(p),
                        qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                               : "sin foco"));
        QVERIFY(QApplication::focusWidget() != p->botonVolver());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        asentar();
        QVERIFY(p);
        QCOMPARE(v.nav->actual(), p.data());
        QVERIFY(!Dialogo::activo());
        ESPERAR_VERIFY(enLaPantalla(p));
    }

    // The title bar's buttons are out of the Tab order; Esc outside a text
    // field presses the back arrow, Esc in a field does not.
    void botonesDeLaBarra()
    {
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        auto *abajo = new Pantalla("Abajo");
        v.abrir(abajo);
        auto *p = new Pantalla("Arriba");
        auto *accion = new QToolButton();
        accion->setToolTip("Recargar");
        p->accionesBarra()->addWidget(accion);
        auto *campo = new QLineEdit();
        auto *otro = new QPushButton("Otro");
        p->cuerpo()->addWidget(campo);
        p->cuerpo()->addWidget(otro);
        v.abrir(p);
        ESPERAR_VERIFY(campo->isVisible());
        QCOMPARE(p->botonVolver()->focusPolicy(), Qt::NoFocus);
        QCOMPARE(accion->focusPolicy(), Qt::NoFocus);
        campo->setFocus();
        QList<QWidget *> vistos;
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            vistos << QApplication::focusWidget();
        }
        QVERIFY(vistos.contains(otro) && vistos.contains(campo));
        QVERIFY(!vistos.contains(p->botonVolver()) && !vistos.contains(accion));

        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_Escape);
        QCOMPARE(v.nav->actual(), p);
        otro->setFocus();
        QTest::keyClick(otro, Qt::Key_Escape);
        QCOMPARE(v.nav->actual(), abajo);
    }

    // Hidden, disabled or deleted, the focused control hands the focus to
    // the screen's first field, not to the next control of the window.
    void alPrimerCampo_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("oculto") << "oculto";
        QTest::newRow("deshabilitado") << "deshabilitado";
        QTest::newRow("borrado") << "borrado";
    }
    void alPrimerCampo()
    {
        QFETCH(QString, como);
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        auto *p = new Pantalla("Datos");
        auto *primero = new QLineEdit();
        auto *segundo = new QLineEdit();
        QPointer<QPushButton> ultimo = new QPushButton("Último");
        p->cuerpo()->addWidget(primero);
        p->cuerpo()->addWidget(segundo);
        p->cuerpo()->addWidget(ultimo);
        v.abrir(p);
        ESPERAR_VERIFY(ultimo->isVisible());
        QTest::mouseClick(ultimo, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), ultimo.data());
        if (como == "oculto")
            ultimo->hide();
        else if (como == "deshabilitado")
            ultimo->setEnabled(false);
        else
            delete ultimo;
        ESPERAR_COMPARE(QApplication::focusWidget(), primero);
        // A field the teacher clicks keeps the focus.
        QTest::mouseClick(segundo, Qt::LeftButton);
        asentar();
        QCOMPARE(QApplication::focusWidget(), segundo);
    }

    // A dialog's refusal stays while the dialog is open, and goes once the
    // corrected dialog succeeds and closes.
    void errorDelDialogoSeVaAlGuardar()
    {
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        auto *p = new Pantalla("Datos");
        v.abrir(p);
        auto *d = new DialogoQueFalla(p);
        QPointer<DialogoQueFalla> vivo(d);
        d->abrir();
        pulsar(boton(d, "Guardar"));
        QCOMPARE(mensaje(), QString("Error: database is locked"));
        QCOMPARE(Dialogo::activo(), d);
        pulsar(boton(d, "Guardar"));
        QVERIFY(!Dialogo::activo());
        QCOMPARE(mensaje(), QString());
        borrarPendientes();
        QVERIFY(!vivo);

        // A message shown by the screen, not by the dialog, stays.
        d = new DialogoQueFalla(p);
        d->intentos = 1;
        BarraMensajes::error(p, "Error: de la pantalla");
        d->abrir();
        pulsar(boton(d, "Guardar"));
        QVERIFY(!Dialogo::activo());
        QCOMPARE(mensaje(), QString("Error: de la pantalla"));
    }

    // The notice of the back arrow over failing saves stays on its page: it
    // does not follow the teacher onto the screen below.
    void avisoDeAtrasQuedaEnSuPagina()
    {
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        auto *abajo = new Pantalla("Abajo");
        v.abrir(abajo);
        auto *p = new Pantalla("Notas");
        v.abrir(p);
        auto *guardado = new GuardadoDiferido(p);
        guardado->vigilarSalida(p, "las notas");
        guardado->programar({1, 7}, 60000,
                            {[](Conexion &) { throw std::runtime_error("database is locked"); }, {}, {}, {}});
        pulsar(p->botonVolver());
        ESPERAR_VERIFY(mensaje().endsWith("Pulsá Atrás otra vez para salir sin guardar."));
        QCOMPARE(v.nav->actual(), p);
        pulsar(p->botonVolver());
        QCOMPARE(v.nav->actual(), abajo);
        QCOMPARE(mensaje(), QString());
    }
};

QTEST_MAIN(TestFoco)
#include "test_foco.moc"
