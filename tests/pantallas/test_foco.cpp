// The keyboard focus stays on the screen shown: the control that had it
// hidden, deleted or disabled by the screen itself, the next Space presses
// nothing of the title bar; a control built again in its place takes it
// back; the focused control stays in view; the title bar's back arrow never
// takes the focus, its other actions come after the page's controls; a
// message bar that belongs to a dialog or a page goes with it. While a
// dialog is open the focus stays in it, on a field: it opens on its first
// field, and a student chosen from the suggestions hands it to the next one.

#include "comun/entorno.h"
#include "comun/grupo_cotidiano.h"
#include "comun/gui.h"
#include "comun/tarjetas_evidencia.h"
#include "pantallas/cotidiano.h"
#include "pantallas/pantalla_bitacora.h"
#include "pantallas/pantalla_portafolio_evidencias.h"
#include "widgets/area_desplazable.h"
#include "widgets/autocomplete_estudiante.h"
#include "widgets/campo_texto.h"
#include "servicios/api.h"
#include "widgets/dialogo_trabajo.h"
#include "widgets/dialogos.h"
#include "widgets/guardado_diferido.h"
#include "widgets/desplegable.h"
#include "widgets/menu_lateral.h"
#include "widgets/mensajes.h"
#include "widgets/navegacion.h"
#include "widgets/tema.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <stdexcept>
#include "comun/principal.h"

using namespace Prueba;

namespace {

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

// Where the focus must stay: the screen, or the dialog open over it.
struct Lugar {
    QPointer<Pantalla> pantalla;
    QPointer<Dialogo> dialogo;
};

// The logbook with one entry of Ana Rojas; answers its visible card.
PantallaBitacora *bitacoraConEntrada(Ventana &v, std::function<QWidget *()> &tarjeta)
{
    const GrupoCotidiano g = crearGrupoCotidiano();
    insertar(
        "bitacora_docente",
        {{"docente_id", g.docente}, {"fecha", "2024-03-01"}, {"descripcion", "Llegó tarde"}, {"periodo_id", g.periodo}});
    auto *p = new PantallaBitacora(g.docente, g.periodo);
    v.abrir(p);
    tarjeta = [p] {
        for (QWidget *t : p->findChildren<QWidget *>("tarjetaEntrada"))
            if (t->isVisible())
                return t;
        return static_cast<QWidget *>(nullptr);
    };
    [&] { QVERIFY(esperarQue([&] { return !p->cargando() && tarjeta() && boton(tarjeta(), "Editar"); })); }();
    return p;
}

// The logbook: ✏ on a card, "Guardar", then "Filtros" and "Aplicar".
Lugar bitacora(Ventana &v)
{
    std::function<QWidget *()> tarjeta;
    PantallaBitacora *p = bitacoraConEntrada(v, tarjeta);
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
    return {p, nullptr};
}

// The logbook's dialog opened by `abridor` ("Editar" on the card, "Nueva
// entrada", "Filtros"); with `como` ("clic", "teclas") a student is then
// chosen in it, by a click on the suggestion or by Down and Enter.
Lugar dialogoDeBitacora(Ventana &v, const QString &abridor, const QString &como = QString())
{
    std::function<QWidget *()> tarjeta;
    PantallaBitacora *p = bitacoraConEntrada(v, tarjeta);
    pulsar(boton(abridor == "Editar" ? tarjeta() : static_cast<QWidget *>(p), abridor));
    Dialogo *d = esperarDialogo();
    if (!d || como.isEmpty())
        return {p, d};
    auto *picker = d->findChild<AutocompleteEstudiante *>();
    QLineEdit *campo = picker->campo()->edicion();
    campo->setFocus(Qt::MouseFocusReason);
    teclear(campo, "soto");
    [&] { QVERIFY(esperarQue([picker] { return picker->mostrandoSugerencias() && picker->lista()->isVisible(); })); }();
    if (como == "clic") {
        QListView *l = picker->lista();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualRect(l->model()->index(0, 0)).center());
    } else {
        QTest::keyClick(campo, Qt::Key_Down);
        QTest::keyClick(campo, Qt::Key_Return);
    }
    [&] { QVERIFY(picker->seleccionadoId().has_value()); }();
    return {p, d};
}

// The evidences with "Queda" and "Se va".
PantallaPortafolioEvidencias *evidenciasAbiertas(Ventana &v)
{
    const GrupoCotidiano g = crearGrupoCotidiano();
    for (const char *titulo : {"Queda", "Se va"})
        insertar("portafolio_evidencia",
                 {{"grupo_id", g.grupo}, {"periodo_id", g.periodo}, {"titulo", titulo}, {"fecha", "2024-03-05"}});
    auto *p = new PantallaPortafolioEvidencias(g.grupo, g.periodo, "I Periodo", "Matemáticas - 7-1");
    v.abrir(p);
    [&] { QVERIFY(esperarQue([&] { return !p->cargando() && filaTarjeta(p, "Se va") >= 0; })); }();
    return p;
}

void tocarPestana(PantallaPortafolioEvidencias *p, int i)
{
    auto *pestanas = p->findChild<QTabBar *>();
    QTest::mouseClick(pestanas, Qt::LeftButton, {}, pestanas->tabRect(i).center());
}

// The evidences: a card opens its notes, the tab "Evidencias", the selected
// evidence deleted, the tab "Anotaciones".
Lugar evidencias(Ventana &v)
{
    PantallaPortafolioEvidencias *p = evidenciasAbiertas(v);
    [&] { QVERIFY(tocarTarjeta(p, filaTarjeta(p, "Se va"))); }();
    [&] { QVERIFY(esperarQue([p] { return p->pestana() == 1 && p->seleccion(); })); }();
    tocarPestana(p, 0);
    [&] { QVERIFY(esperarQue([&] { return p->pestana() == 0 && filaTarjeta(p, "Se va") >= 0; })); }();
    alAbrirse([](Dialogo *d) { pulsar(boton(d, "Eliminar")); });
    [&] { QVERIFY(tocarTarjeta(p, filaTarjeta(p, "Se va"), ModeloEvidencias::kEliminar)); }();
    [&] {
        QVERIFY(
            esperarQue([&] { return filaTarjeta(p, "Se va") < 0 && filaTarjeta(p, "Queda") >= 0 && !p->seleccion(); }));
    }();
    tocarPestana(p, 1);
    [&] { QVERIFY(esperarQue([p] { return p->pestana() == 1; })); }();
    return {p, nullptr};
}

// The evidences: a click in a student's note, then the tab "Evidencias".
Lugar deUnaNotaAEvidencias(Ventana &v)
{
    PantallaPortafolioEvidencias *p = evidenciasAbiertas(v);
    [&] { QVERIFY(tocarTarjeta(p, filaTarjeta(p, "Se va"))); }();
    // The notes tab is built as it first shows.
    QTableView *hoja = nullptr;
    const auto nota = [&hoja] { return hoja->model()->index(0, 1); };
    [&] {
        QVERIFY(esperarQue([&] {
            return p->pestana() == 1 && (hoja = p->vistaAnotaciones()) && hoja->isVisible()
                   && (nota().flags() & Qt::ItemIsEditable);
        }));
    }();
    QTest::mouseClick(hoja->viewport(), Qt::LeftButton, {}, hoja->visualRect(nota()).center());
    [&] { QVERIFY(campoAbierto(hoja)); }();
    tocarPestana(p, 0);
    [&] { QVERIFY(esperarQue([&] { return p->pestana() == 0 && filaTarjeta(p, "Se va") >= 0; })); }();
    return {p, nullptr};
}

// The evidences: ✏ on a card opens "Editar evidencia".
Lugar editarEvidencia(Ventana &v)
{
    PantallaPortafolioEvidencias *p = evidenciasAbiertas(v);
    [&] { QVERIFY(tocarTarjeta(p, filaTarjeta(p, "Se va"), ModeloEvidencias::kEditar)); }();
    return {p, esperarDialogo()};
}

// Whether the focus is on a usable control inside `lugar`, or in a popup
// one of its fields opened (a drop-down's list).
bool dentro(QWidget *lugar)
{
    QWidget *f = QApplication::focusWidget();
    if (!f || !f->isVisible() || !f->isEnabled())
        return false;
    for (QWidget *w = f; w; w = w->parentWidget())
        if (w == lugar)
            return true;
    return false;
}

// A dialog whose work the database refuses once, then takes.
class DialogoQueFalla : public DialogoTrabajo {
public:
    explicit DialogoQueFalla(QWidget *origen) : DialogoTrabajo(origen, QStringLiteral("Guardar"))
    {
        contenido()->addWidget(new QLineEdit());
        QPushButton *boton = agregarBotonRelleno(QStringLiteral("Guardar"), Tema::kPrimario);
        connect(boton, &QPushButton::clicked, this, [this] {
            const bool falla = intentos++ == 0;
            guardar(QStringLiteral("No se guardó"), BaseDatos::trabajo([falla](Conexion &) {
                        if (falla)
                            throw std::runtime_error("database is locked");
                    }),
                    [] {});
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

    // After each sequence the focus is on a field of the screen, or of the
    // dialog open over it, and a Space acts there: it closes no dialog,
    // opens none and leaves no screen.
    void sinSalirDeLaPantalla_data()
    {
        QTest::addColumn<QString>("secuencia");
        QTest::addColumn<QString>("campo"); // the field that has the focus then; empty: any
        QTest::newRow("trabajo cotidiano: Guardar y Siguiente hasta el último") << "cotidiano"
                                                                                << "";
        QTest::newRow("bitácora: editar, guardar, filtrar") << "bitacora"
                                                            << "";
        QTest::newRow("evidencias: borrar la elegida") << "evidencias"
                                                       << "";
        QTest::newRow("evidencias: de una nota a la pestaña Evidencias") << "nota a evidencias"
                                                                         << "buscarEvidencia";
        QTest::newRow("bitácora: estudiante elegido con un clic en la entrada") << "elegir con clic"
                                                                                << "periodo";
        QTest::newRow("bitácora: estudiante elegido con abajo y Enter en los filtros") << "elegir con teclas"
                                                                                       << "periodo";
        QTest::newRow("bitácora: Editar entrada abre") << "editar entrada"
                                                       << "observacion";
        QTest::newRow("evidencias: Editar evidencia abre") << "editar evidencia"
                                                           << "tituloEvidencia";
    }
    void sinSalirDeLaPantalla()
    {
        QFETCH(QString, secuencia);
        QFETCH(QString, campo);
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        const Lugar l = secuencia == "cotidiano"           ? Lugar{trabajoCotidiano(v), nullptr}
                        : secuencia == "bitacora"          ? bitacora(v)
                        : secuencia == "evidencias"        ? evidencias(v)
                        : secuencia == "nota a evidencias" ? deUnaNotaAEvidencias(v)
                        : secuencia == "elegir con clic"   ? dialogoDeBitacora(v, "Nueva entrada", "clic")
                        : secuencia == "elegir con teclas" ? dialogoDeBitacora(v, "Filtros", "teclas")
                        : secuencia == "editar entrada"    ? dialogoDeBitacora(v, "Editar")
                                                           : editarEvidencia(v);
        if (QTest::currentTestFailed())
            return;
        QWidget *lugar = l.dialogo ? static_cast<QWidget *>(l.dialogo) : l.pantalla.data();
        QVERIFY(lugar);
        // A labelled field is named by its frame around the line it edits.
        const auto nombre = [] {
            for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
                if (!w->objectName().isEmpty())
                    return w->objectName();
            return QString("sin foco");
        };
        const auto foco = [&nombre] {
            QWidget *f = QApplication::focusWidget();
            return (f ? QString(f->metaObject()->className()) + " " : QString()) + nombre();
        };
        ESPERAR_VERIFY2(dentro(lugar), qPrintable(foco()));
        QVERIFY(QApplication::focusWidget() != l.pantalla->botonVolver());
        QVERIFY2(!qobject_cast<QAbstractButton *>(QApplication::focusWidget()), qPrintable(foco()));
        if (!campo.isEmpty())
            QCOMPARE(nombre(), campo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        asentar();
        QVERIFY(l.pantalla);
        QCOMPARE(v.nav->actual(), l.pantalla.data());
        QCOMPARE(Dialogo::activo(), l.dialogo.data());
        ESPERAR_VERIFY2(dentro(lugar), qPrintable(foco()));
        // A drop-down the Space opened closes with the test.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    // An edit dialog opens with the text cursor after the stored text, in
    // the field it opens on and in the note reached with Tab: what is typed
    // goes on at the end.
    void editarSigueAlFinalDelTexto_data()
    {
        QTest::addColumn<QString>("secuencia");
        QTest::addColumn<QStringList>("textos"); // each field's text after typing "!", reached with Tab
        QTest::newRow("bitácora: Editar entrada") << "editar entrada" << QStringList{"Llegó tarde!"};
        QTest::newRow("evidencias: Editar evidencia") << "editar evidencia" << QStringList{"Se va!", "Leer!"};
    }
    void editarSigueAlFinalDelTexto()
    {
        QFETCH(QString, secuencia);
        QFETCH(QStringList, textos);
        ejecutar("CREATE TRIGGER con_descripcion AFTER INSERT ON portafolio_evidencia"
                 " BEGIN UPDATE portafolio_evidencia SET descripcion = 'Leer' WHERE id = NEW.id; END");
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        const Lugar l = secuencia == "editar entrada" ? dialogoDeBitacora(v, "Editar") : editarEvidencia(v);
        if (QTest::currentTestFailed())
            return;
        Dialogo *d = l.dialogo ? l.dialogo.data() : esperarDialogo();
        QVERIFY(d);
        for (int i = 0; i < textos.size(); ++i) {
            if (i > 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *f = QApplication::focusWidget();
            QVERIFY(f && d->isAncestorOf(f));
            QTest::keyClick(f, Qt::Key_Exclam, Qt::ShiftModifier);
            if (auto *linea = qobject_cast<QLineEdit *>(f))
                QCOMPARE(linea->text(), textos.at(i));
            else if (auto *nota = qobject_cast<QPlainTextEdit *>(f))
                QCOMPARE(nota->toPlainText(), textos.at(i));
            else
                QFAIL(f->metaObject()->className());
        }
    }

    // The back arrow is out of the Tab order; the bar's other actions are
    // stops after the page's own controls, also after one the page builds
    // later. Esc outside a text field presses the back arrow, Esc in a field
    // does not.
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
        auto *despues = new QPushButton("Después");
        p->cuerpo()->addWidget(despues);
        ESPERAR_VERIFY(despues->isVisible());
        campo->setFocus();
        QList<QWidget *> vistos;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            vistos << QApplication::focusWidget();
        }
        QCOMPARE(vistos, (QList<QWidget *>{otro, despues, accion, campo}));
        QTest::keyClick(campo, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), accion);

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
        ESPERAR_COMPARE(mensaje(), QString("Error: database is locked"));
        QCOMPARE(Dialogo::activo(), d);
        pulsar(boton(d, "Guardar"));
        ESPERAR_VERIFY(!Dialogo::activo());
        QCOMPARE(mensaje(), QString());
        borrarPendientes();
        QVERIFY(!vivo);

        // A message shown by the screen, not by the dialog, stays.
        d = new DialogoQueFalla(p);
        d->intentos = 1;
        BarraMensajes::error(p, "Error: de la pantalla");
        d->abrir();
        pulsar(boton(d, "Guardar"));
        ESPERAR_VERIFY(!Dialogo::activo());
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
    // A control built again in the place of the one that had the focus (its
    // list reloaded, its screen reloaded on the return from another) takes
    // the focus back, by its focus key; until it shows, the page keeps it.
    void focoAlControlReconstruido_data()
    {
        QTest::addColumn<bool>("alVolver");
        QTest::newRow("recargado en su pantalla") << false;
        QTest::newRow("recargado al volver a ella") << true;
    }
    void focoAlControlReconstruido()
    {
        QFETCH(bool, alVolver);
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        auto *p = new Pantalla("Lista");
        auto *campo = new QLineEdit();
        p->cuerpo()->addWidget(campo);
        auto *caja = new QWidget();
        auto *lc = new QVBoxLayout(caja);
        p->cuerpo()->addWidget(caja);
        const auto construir = [lc] {
            for (int i = 0; i < 3; ++i) {
                auto *b = new QPushButton(QString("Fila %1").arg(i));
                Navegador::setClaveFoco(b, QString("fila %1").arg(i));
                lc->addWidget(b);
            }
        };
        construir();
        v.abrir(p);
        ESPERAR_VERIFY(campo->isVisible());
        QPointer<QAbstractButton> vieja = boton(p, "Fila 1");
        vieja->setFocus(Qt::TabFocusReason);
        if (alVolver) {
            auto *arriba = new Pantalla("Arriba");
            v.abrir(arriba);
            ESPERAR_VERIFY(v.nav->actual() == arriba);
            arriba->cerrar();
            QCOMPARE(QApplication::focusWidget(), vieja.data());
        }
        // The rows go and, after a load, come back built anew.
        qDeleteAll(caja->findChildren<QPushButton *>());
        asentar();
        construir();
        ESPERAR_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() == boton(p, "Fila 1"));
        QVERIFY(!vieja);
    }

    // The focused control is kept in view: given the focus while scrolled
    // away, its scroll area shows it; scrolled away under the focus, a Space
    // brings it back into view instead of pressing it unseen.
    void focoALaVista_data()
    {
        QTest::addColumn<bool>("espacio");
        QTest::newRow("enfocado") << false;
        QTest::newRow("Espacio") << true;
    }
    void focoALaVista()
    {
        QFETCH(bool, espacio);
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        auto *p = new Pantalla("Larga");
        auto *area = new QScrollArea();
        area->setWidgetResizable(true);
        auto *pagina = new QWidget();
        auto *lp = new QVBoxLayout(pagina);
        auto *arriba = new QPushButton("Arriba");
        lp->addWidget(arriba);
        lp->addSpacing(3000);
        auto *abajo = new QPushButton("Abajo");
        lp->addWidget(abajo);
        area->setWidget(pagina);
        p->cuerpo()->addWidget(area);
        v.abrir(p);
        ESPERAR_VERIFY(arriba->isVisible());
        int pulsado = 0;
        connect(abajo, &QPushButton::clicked, [&pulsado] { ++pulsado; });
        if (espacio) {
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            abajo->setFocus(Qt::TabFocusReason);
            asentar();
            area->verticalScrollBar()->setValue(0);
            QVERIFY(!Navegador::aLaVista(abajo));
            QTest::keyClick(abajo, Qt::Key_Space);
            QCOMPARE(pulsado, 0);
        } else {
            abajo->setFocus(Qt::OtherFocusReason);
        }
        ESPERAR_VERIFY(Navegador::aLaVista(abajo));
        QCOMPARE(QApplication::focusWidget(), abajo);
        QTest::keyClick(abajo, Qt::Key_Space);
        QCOMPARE(pulsado, 1);
    }

    // Open, the side menu takes the focus on its first entry and keeps Tab
    // among its entries; Esc closes it and gives the focus back where it was.
    void menuLateralGuardaElFoco()
    {
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        auto *p = new Pantalla("Panel");
        auto *abrir = new QPushButton("Abrir menú");
        auto *otro = new QLineEdit();
        p->cuerpo()->addWidget(abrir);
        p->cuerpo()->addWidget(otro);
        v.abrir(p);
        ESPERAR_VERIFY(abrir->isVisible());
        auto *menu = new MenuLateral(p, "Ana Mora", "ana@correo.cr",
                                     {{"school", "Centros", QString(), [] {}},
                                      {"list_alt", "Componentes", QString(), [] {}}});
        connect(abrir, &QPushButton::clicked, menu, &MenuLateral::abrir);
        abrir->setFocus(Qt::TabFocusReason);
        QTest::keyClick(abrir, Qt::Key_Space);
        ESPERAR_VERIFY(menu->isVisible());
        QStringList vistos;
        for (int i = 0; i < 4; ++i) {
            QWidget *f = QApplication::focusWidget();
            QVERIFY(f && menu->isAncestorOf(f));
            vistos << f->property("titulo").toString();
            QTest::keyClick(f, Qt::Key_Tab);
        }
        QCOMPARE(vistos, (QStringList{"Centros", "Componentes", "Centros", "Componentes"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!menu->isVisible());
        QCOMPARE(QApplication::focusWidget(), abrir);
        asentar();
        QCOMPARE(QApplication::focusWidget(), abrir);
    }

    // A question with no field opens on its first button, with its ring: a
    // key press acts at once.
    void preguntaAbreEnSuPrimerBoton()
    {
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        auto *p = new Pantalla("Lista");
        p->cuerpo()->addWidget(new QLineEdit());
        v.abrir(p);
        QString enfocado;
        alAbrirse([&enfocado](Dialogo *d) {
            auto *b = qobject_cast<QPushButton *>(QApplication::focusWidget());
            QWidget *f = QApplication::focusWidget();
            enfocado = b && d->isAncestorOf(b) ? b->text() : (f ? f->metaObject()->className() : QString("nada"));
            if (b)
                QTest::keyClick(b, Qt::Key_Return);
            if (Dialogo::activo() == d)
                d->terminar(Dialogo::SinRespuesta);
        });
        const bool si = confirmar(p, "Eliminar", "¿Eliminar la fila?", "Eliminar", Tema::kError);
        QCOMPARE(enfocado, QString("Cancelar"));
        QVERIFY(!si);
    }

    // A page with nothing to focus that does not fit, down or across, is a
    // Tab stop itself, and the keys scroll it; one with a control in it
    // leaves Tab to it.
    void paginaDeLecturaTomaLasTeclas_data()
    {
        QTest::addColumn<bool>("ancha");
        QTest::newRow("larga") << false;
        QTest::newRow("ancha") << true;
    }
    void paginaDeLecturaTomaLasTeclas()
    {
        QFETCH(bool, ancha);
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        auto *p = new Pantalla("Estadísticas");
        auto *area = new AreaDesplazable();
        area->setWidgetResizable(true);
        auto *pagina = new QWidget();
        auto *lp = new QVBoxLayout(pagina);
        for (int i = 0; i < (ancha ? 1 : 80); ++i)
            lp->addWidget(new QLabel(QString("Línea %1").arg(i)));
        if (ancha)
            pagina->setMinimumWidth(4000);
        area->setWidget(pagina);
        p->cuerpo()->addWidget(area);
        v.abrir(p);
        ESPERAR_VERIFY(area->esParada());
        QScrollBar *barra = ancha ? area->horizontalScrollBar() : area->verticalScrollBar();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), area);
        if (!ancha) {
            QTest::keyClick(area, Qt::Key_PageDown);
            QVERIFY(barra->value() > 0);
            QTest::keyClick(area, Qt::Key_End);
            QCOMPARE(barra->value(), barra->maximum());
            QTest::keyClick(area, Qt::Key_Home);
            QCOMPARE(barra->value(), 0);
        }
        QTest::keyClick(area, ancha ? Qt::Key_Right : Qt::Key_Down);
        QVERIFY(barra->value() > 0);
        // A control in the page takes the stop.
        auto *b = new QPushButton("Imprimir");
        lp->insertWidget(0, b);
        ESPERAR_VERIFY(!area->esParada());
    }

    // The content of a heading opened after the page was built comes right
    // after its heading in the Tab order, before the next heading.
    void desplegableEnOrdenDeLectura()
    {
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        auto *p = new Pantalla("Años");
        const auto seccion = [](const QString &nombre) {
            return new Desplegable(
                new QLabel(nombre), [nombre] { return new QPushButton("Dentro de " + nombre); }, false, [](bool) {});
        };
        Desplegable *a = seccion("A");
        Desplegable *b = seccion("B");
        p->cuerpo()->addWidget(a);
        p->cuerpo()->addWidget(b);
        v.abrir(p);
        ESPERAR_VERIFY(a->isVisible());
        a->setAbierto(true, true);
        ESPERAR_VERIFY(boton(p, "Dentro de A"));
        QWidget *cabezaA = a->findChild<QWidget *>("cabezaDesplegable");
        cabezaA->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cabezaA, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), boton(p, "Dentro de A"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), b->findChild<QWidget *>("cabezaDesplegable"));
    }
};

PRUEBA_MAIN(TestFoco)
#include "test_foco.moc"
