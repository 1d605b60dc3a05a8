// The grading-scheme editor: schemes and their parts, the sum of a card,
// the portfolio and project questions and the percentage split.

#include "comun/entorno.h"
#include "comun/guardado_retenido.h"
#include "comun/gui.h"
#include "pantallas/gestion_componentes.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogos.h"
#include "widgets/mensajes.h"
#include "widgets/tema.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QImage>
#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// Builds the screen, hands it to the window and waits until its load has ended, so every later
// lookup of cards sees the finished list rather than an empty or half-built one.
PantallaGestionComponentes *abrir(Ventana &v)
{
    auto *p = new PantallaGestionComponentes();
    v.abrir(p);
    esperarQue([p] { return !p->cargando(); });
    return p;
}

// The card of the scheme named `nombre`.
QWidget *tarjeta(QWidget *p, const QString &nombre)
{
    // Only visible cards count, so a hidden card never answers for a name. Returns null when no
    // visible card has that name, which suma and pie turn into an empty string through textoDe.
    for (QWidget *t : p->findChildren<QWidget *>("tarjetaComponente"))
        if (t->isVisible() && t->findChild<QLabel *>("nombreComponente")->text() == nombre)
            return t;
    return nullptr;
}

// A null root, a missing label and a hidden label all give an empty string, so callers can pass
// the result of tarjeta straight in without checking it first.
QString textoDe(QWidget *raiz, const char *nombre)
{
    QLabel *l = raiz ? raiz->findChild<QLabel *>(nombre) : nullptr;
    return l && l->isVisible() ? l->text() : QString();
}

// Empty when the card is not found or its sum label is hidden. Otherwise it is the text as drawn,
// for example "75%", "✅ 100%" or "⚠️ 105%".
QString suma(QWidget *p, const QString &componente) { return textoDe(tarjeta(p, componente), "sumaComponente"); }

// Footer text of a card: the add button's label while it is visible, else the completion label. An
// empty result means the card is closed or absent, and llenarNuevo uses that to decide whether to
// click the header.
QString pie(QWidget *p, const QString &componente)
{
    QWidget *t = tarjeta(p, componente);
    if (!t)
        return {};
    if (auto *b = t->findChild<QPushButton *>("agregarSubcomponente"); b && b->isVisible())
        return b->text();
    return textoDe(t, "componenteCompleto");
}

// Finds the named CampoTexto and returns its inner line edit. A missing field stops the whole run
// through qFatal rather than failing just the current case.
QLineEdit *edicionDe(Dialogo *d, const char *nombre)
{
    auto *c = d ? d->findChild<CampoTexto *>(nombre) : nullptr;
    if (!c)
        qFatal("no hay campo %s", nombre);
    return c->edicion();
}

// Opens the add-part dialog of a scheme and fills it in; answers the dialog.
Dialogo *llenarNuevo(QWidget *p, const QString &componente, const QString &nombre, const QString &pct)
{
    // A closed card opens with a click on its header.
    if (pie(p, componente).isEmpty())
        QTest::mouseClick(tarjeta(p, componente)->findChild<QWidget *>("cabezaComponente"), Qt::LeftButton, {},
                          QPoint(40, 20));
    // Waits for the footer to appear after the click. If it never does, null is returned so that
    // callers such as excesoSegunElArchivo can QVERIFY the dialog.
    if (!esperarQue([&] { return !pie(p, componente).isEmpty(); }))
        return nullptr;
    // The add button exists only on an open card, which is why the card was opened above before
    // this press.
    pulsar(tarjeta(p, componente)->findChild<QPushButton *>("agregarSubcomponente"));
    Dialogo *d = esperarDialogo();
    // Both fields are filled but nothing is confirmed, so a test can check the dialog's own texts
    // before pressing "Agregar".
    escribir(edicionDe(d, "campoNombre"), nombre);
    escribir(edicionDe(d, "campoPorcentaje"), pct);
    return d;
}

// Adds a part that leaves the scheme below 100 % and waits for the reload.
bool agregar(PantallaGestionComponentes *p, const QString &componente, const QString &nombre, const QString &pct)
{
    // Fits only additions that leave the sum under 100. An addition that completes the scheme
    // opens the portfolio and project questions, and this helper answers neither.
    Dialogo *d = llenarNuevo(p, componente, nombre, pct);
    pulsar(boton(d, "Agregar"));
    // The message names the part as typed, trimmed.
    return esperarQue(
        [&] { return mensaje() == "✅ Subcomponente \"" + nombre.trimmed() + "\" agregado" && !p->cargando(); });
}

// No question opens: every job queued so far has answered and nothing is shown.
void sinPregunta()
{
    // Queues a job that does nothing and waits for it to finish. Jobs queued earlier have answered
    // by then, and processEvents delivers what their answers posted, so a question they would open
    // is already active when the check runs.
    esperar(BaseDatos::trabajo([](Conexion &) { return 0; }));
    QCoreApplication::processEvents();
    QVERIFY(!Dialogo::activo());
}

Dialogo *esperarPregunta(const char *nombre)
{
    // The result is checked again after the wait. On a timeout the function returns null instead
    // of some other dialog that happens to be active.
    esperarQue([nombre] { return Dialogo::activo() && Dialogo::activo()->objectName() == nombre; });
    Dialogo *d = Dialogo::activo();
    return d && d->objectName() == nombre ? d : nullptr;
}

void responderPortafolio(Dialogo *d, const QString &valor)
{
    // Clicks each option whose "valor" property matches. The tests use "evidencias" and "no", and
    // a value that matches no option clicks nothing.
    for (QWidget *o : d->findChildren<QWidget *>("opcionPortafolio"))
        if (o->property("valor").toString() == valor)
            QTest::mouseClick(o, Qt::LeftButton, {}, o->rect().center());
}

void elegirDonante(Dialogo *d, const QString &nombre)
{
    // Matches donors by the text of their name label, for example "Examenes". An unknown name
    // clicks nothing and leaves the split without a donor.
    for (QWidget *o : d->findChildren<QWidget *>("opcionDonante"))
        if (o->findChild<QLabel *>("nombreDonante")->text() == nombre)
            QTest::mouseClick(o, Qt::LeftButton, {}, o->rect().center());
}

// Adds "Tareas" at 20 % to a scheme without a project and answers yes to
// the project question: the split dialog (null when it does not open).
Dialogo *abrirReparto(QWidget *p, const QString &componente)
{
    // The scheme must sum to 80 beforehand, so that the 20 added here completes it, and it must
    // have no Proyecto part, or the project question would not come. The schemes used with this
    // helper, Examenes 40 plus Portafolio 40, also skip the portfolio question.
    Dialogo *d = llenarNuevo(p, componente, "Tareas", "20");
    pulsar(boton(d, "Agregar"));
    pulsar(boton(esperarPregunta("preguntaProyecto"), "Sí, agregar Proyecto"));
    return esperarPregunta("dialogoRepartir");
}

qint64 esquema(const QString &nombre, const QList<QPair<QString, double>> &partes)
{
    // Writes the scheme straight to the database, bypassing the screen. Each part becomes a rubro
    // row with its name in observaciones and its weight in valor, inserted in list order, and
    // partes later reads them back by id in that same order.
    const qint64 id = insertar("rubrica", {{"nombre", nombre}});
    for (const auto &[n, v] : partes)
        insertar("rubro", {{"rubrica_id", id}, {"valor", v}, {"observaciones", n}});
    return id;
}

qint64 grupo(qint64 docente, qint64 rubrica, int activo = 1)
{
    // Every group shares period, school, subject and section 1. Only the teacher, the scheme and
    // the active flag vary, which is all that the project flags depend on.
    return insertar("grupo", {{"periodo_lectivo_id", 1},
                              {"docente_id", docente},
                              {"centro_educativo_id", 1},
                              {"materia_id", 1},
                              {"seccion_id", 1},
                              {"rubrica_id", rubrica},
                              {"activo", activo}});
}

QString partes(qint64 rubrica)
{
    // Lists one scheme's parts in row order as name=weight pairs separated by spaces. For example,
    // Tareas 40 and Examenes 20 give "Tareas=40 Examenes=20".
    return shell(QString("SELECT group_concat(observaciones || '=' || valor, ' ') FROM"
                         " (SELECT * FROM rubro WHERE rubrica_id = %1 ORDER BY id)")
                     .arg(rubrica));
}

QString banderas(qint64 rubrica)
{
    // The scheme's project flag, a colon, then the flag of every group in the table in id order,
    // whatever scheme it uses. In proyectoNo the two active groups of the scheme, its inactive
    // group and a group of another scheme give "1:1,1,0,0".
    return shell(QString("SELECT (SELECT proyecto_deshabilitado FROM rubrica WHERE id = %1) || ':' ||"
                         " group_concat(proyecto_deshabilitado, ',') FROM (SELECT * FROM grupo ORDER BY id)")
                     .arg(rubrica));
}

} // namespace

// Each case starts from a new database, and cleanup closes any dialog left open, so a case that
// stops midway cannot leave a dialog in front of the next one.
class TestGestionComponentes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Runs once, before any case, so every database the cases create lives in a temporary
        // directory.
        usarDirectorioTemporal();
        // The program's theme and keys (Enter on a focused button).
        configurarInterfaz();
    }
    // Runs before each case, so schemes and triggers made by one case never reach another.
    void init() { nuevaBase(); }
    void cleanup() { cerrarDialogos(); }

    // Create a scheme, fill it to 100 % and take it past 100 % by an edit.
    void caminoPrincipal()
    {
        Ventana v;
        auto *p = abrir(v);
        QVERIFY(esperarQue([p] { return muestra(p, "No hay componentes"); }));

        pulsar(boton(p, "Nuevo componente"));
        Dialogo *d = esperarDialogo();
        QCOMPARE(d->etiquetaTitulo()->text(), QString("Nuevo componente"));
        pulsar(boton(d, "Crear")); // empty: stays open, says nothing
        QCOMPARE(Dialogo::activo(), d);
        // The name is typed with blanks around it. The message below expects it trimmed to
        // "Ciencias 7°".
        escribir(d->findChild<QLineEdit *>(), "  Ciencias 7° ");
        pulsar(boton(d, "Crear"));
        QVERIFY(
            esperarQue([p] { return mensaje() == "✅ Componente \"Ciencias 7°\" creado" && tarjeta(p, "Ciencias 7°"); }));
        QVERIFY(muestra(p, "Sin subcomponentes. Agrega el primero"));
        // A scheme with no parts has the whole 100 available.
        QCOMPARE(pie(p, "Ciencias 7°"), QString("Agregar Subcomponente (100% disponible)"));

        // Names are normalized when stored: "tarea" becomes "Tareas" and "  EXÁMENES " becomes
        // "Examenes", as the query below shows.
        QVERIFY(agregar(p, "Ciencias 7°", "tarea", "40"));
        QVERIFY(agregar(p, "Ciencias 7°", "  EXÁMENES ", "35"));
        QCOMPARE(suma(p, "Ciencias 7°"), QString("75%"));
        auto *barra = tarjeta(p, "Ciencias 7°")->findChild<QWidget *>("barraSuma");
        // The fraction is the sum over 100, so 40 + 35 = 75 gives 0.75. A bar under 100 stays
        // white.
        QCOMPARE(barra->property("fraccion").toDouble(), 0.75);
        QCOMPARE(barra->property("color").toString(), QString("#ffffff"));
        QCOMPARE(pie(p, "Ciencias 7°"), QString("Agregar Subcomponente (25% disponible)"));
        QCOMPARE(shell("SELECT group_concat(observaciones || '=' || valor, ' ') FROM rubro"),
                 QString("Tareas=40 Examenes=35"));

        // Refusals keep the dialog open with what was typed.
        d = llenarNuevo(p, "Ciencias 7°", "Cotidiano", "30");
        // The space left is 100 − 75 = 25, and the field's placeholder offers that same 25.
        QCOMPARE(d->findChild<QLabel *>("textoCaja")->text(), QString("Disponible: 25%"));
        QCOMPARE(edicionDe(d, "campoPorcentaje")->placeholderText(), QString("25"));
        pulsar(boton(d, "Agregar"));
        // Asking for 30 when only 25 is left is refused, and the dialog stays open.
        QCOMPARE(mensaje(), QString("❌ Excede el 100% (disponible: 25%)"));
        QCOMPARE(Dialogo::activo(), d);
        // The name is now invalid and the percentage still exceeds the space left, yet the name
        // message is the one shown. So the name is judged before the limit is.
        escribir(edicionDe(d, "campoNombre"), "Examen final");
        pulsar(boton(d, "Agregar"));
        QCOMPARE(mensaje(),
                 QString("❌ Nombre no válido. Usá uno de los siguientes:\n• Tareas\n• Tarea\n• Examenes\n"
                         "• Examen\n• Cotidiano\n• Trabajo Cotidiano\n• Proyecto\n• Portafolio\n• Asistencia"));
        // A name of only blanks counts as empty and gets its own message, not the list of valid
        // names.
        escribir(edicionDe(d, "campoNombre"), " ");
        pulsar(boton(d, "Agregar"));
        QCOMPARE(mensaje(), QString("❌ Ingrese un nombre"));
        escribir(edicionDe(d, "campoNombre"), "trabajo cotidiano");
        // Zero and an empty field are both refused with the same message, and the dialog still
        // holds what was typed.
        escribir(edicionDe(d, "campoPorcentaje"), "0");
        pulsar(boton(d, "Agregar"));
        QCOMPARE(mensaje(), QString("❌ Porcentaje inválido"));
        escribir(edicionDe(d, "campoPorcentaje"), "");
        pulsar(boton(d, "Agregar"));
        QCOMPARE(mensaje(), QString("❌ Porcentaje inválido"));
        QCOMPARE(Dialogo::activo(), d);

        // 25 completes the scheme: both questions follow.
        escribir(edicionDe(d, "campoPorcentaje"), "25");
        // 40 + 35 + 25 = 100 completes the scheme. With neither Portafolio nor Proyecto among the
        // parts, both questions come, portfolio first.
        pulsar(boton(d, "Agregar"));
        Dialogo *portafolio = esperarPregunta("preguntaPortafolio");
        QVERIFY(portafolio);
        responderPortafolio(portafolio, "no");
        Dialogo *proyecto = esperarPregunta("preguntaProyecto");
        QVERIFY(proyecto);
        pulsar(boton(proyecto, "No, no tengo proyecto"));
        QVERIFY(
            esperarQue([p] { return suma(p, "Ciencias 7°") == "✅ 100%" && mensaje().startsWith("El botón Proyecto"); }));
        barra = tarjeta(p, "Ciencias 7°")->findChild<QWidget *>("barraSuma");
        // At exactly 100 the bar takes the success color of the theme.
        QCOMPARE(barra->property("color").toString(), Tema::kExito.name());
        QCOMPARE(pie(p, "Ciencias 7°"), QString("Componente completo (100%)"));
        QCOMPARE(shell("SELECT group_concat(observaciones || '=' || valor, ' ') FROM rubro"),
                 QString("Tareas=40 Examenes=35 Cotidiano=25"));

        // An edit has no 100 % limit: the card shows the over state.
        pulsar(boton(tarjeta(p, "Ciencias 7°"), "Editar", 2));
        d = esperarDialogo();
        QCOMPARE(d->etiquetaTitulo()->text(), QString("Editar subcomponente"));
        QCOMPARE(edicionDe(d, "campoNombre")->text(), QString("Cotidiano"));
        QCOMPARE(edicionDe(d, "campoPorcentaje")->text(), QString("25"));
        // 40 + 35 + 30 = 105. An edit is saved even above 100.
        escribir(edicionDe(d, "campoPorcentaje"), "30");
        pulsar(boton(d, "Guardar"));
        QVERIFY(esperarQue(
            [p] { return mensaje() == "✅ Subcomponente actualizado" && suma(p, "Ciencias 7°") == "⚠️ 105%"; }));
        barra = tarjeta(p, "Ciencias 7°")->findChild<QWidget *>("barraSuma");
        QCOMPARE(barra->property("color").toString(), Tema::kError.name());
        // The bar's fraction stops at 1.0 while the label shows 105. The footer keeps the
        // completed text, so no more parts can be added.
        QCOMPARE(barra->property("fraccion").toDouble(), 1.0);
        QCOMPARE(pie(p, "Ciencias 7°"), QString("Componente completo (100%)"));
        QVERIFY(!Dialogo::activo()); // an edit asks nothing
    }

    // The file decides, not the card: a part another save added since the
    // card was drawn counts, and a new part that would pass 100 % with it is
    // refused with what is left, the dialog open with what was typed.
    void excesoSegunElArchivo()
    {
        // Starts at 60, so the dialog offers 100 − 60 = 40.
        const qint64 id = esquema("Ciencias", {{"Tareas", 40}, {"Examenes", 20}});
        Ventana v;
        auto *p = abrir(v);
        Dialogo *d = llenarNuevo(p, "Ciencias", "Cotidiano", "35");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel *>("textoCaja")->text(), QString("Disponible: 40%"));
        // Written behind the screen's back while the dialog is open. The file now holds 90, but
        // the card still shows 60.
        insertar("rubro", {{"rubrica_id", id}, {"valor", 30}, {"observaciones", "Proyecto"}});
        pulsar(boton(d, "Agregar"));
        // The check uses the file: 35 against the 10 actually left, not against the 40 the dialog
        // showed.
        ESPERAR_COMPARE(mensaje(), QString("❌ Excede el 100% (disponible: 10%)"));
        QCOMPARE(Dialogo::activo(), d);
        QCOMPARE(edicionDe(d, "campoPorcentaje")->text(), QString("35"));
        QCOMPARE(partes(id), QString("Tareas=40 Examenes=20 Proyecto=30"));
        // The refusal also redraws the card with the 90 now in the file.
        ESPERAR_COMPARE(suma(p, "Ciencias"), QString("90%"));

        // What is left fits.
        escribir(edicionDe(d, "campoPorcentaje"), "10");
        pulsar(boton(d, "Agregar"));
        ESPERAR_COMPARE(partes(id), QString("Tareas=40 Examenes=20 Proyecto=30 Cotidiano=10"));
    }

    void filtroDelPorcentaje_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        // A comma is dropped, not turned into a point, so "12,5" leaves "125".
        QTest::newRow("coma") << "12,5"
                              << "125";
        // A third decimal is dropped, and so are letters and a second point ("1.2.3" leaves
        // "1.23").
        QTest::newRow("tres decimales") << "12.345"
                                        << "12.34";
        QTest::newRow("letra primero") << "a"
                                       << "";
        QTest::newRow("letra entre cifras") << "1a2"
                                            << "12";
        QTest::newRow("dos puntos") << "1.2.3"
                                    << "1.23";
    }
    void filtroDelPorcentaje()
    {
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        esquema("Mate", {});
        Ventana v;
        auto *p = abrir(v);
        // The only card opens already shown, so its add button can be pressed without clicking the
        // header.
        pulsar(tarjeta(p, "Mate")->findChild<QPushButton *>("agregarSubcomponente"));
        Dialogo *d = esperarDialogo();
        QLineEdit *pct = edicionDe(d, "campoPorcentaje");
        pct->setFocus();
        // One key event per character, with Key_unknown and the character as text, so the field
        // judges each keystroke as it is typed.
        for (QChar ch : tecleado)
            QTest::sendKeyEvent(QTest::Click, pct, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QCOMPARE(pct->text(), queda);
    }

    // Sums are compared in hundredths: weights with decimals reach 100 exactly.
    void centesimasCompletan()
    {
        // 82.79 + 8.06 = 90.85 leaves 9.15, which the footer shows rounded as "9%".
        const qint64 id = esquema("Decimales", {{"Tareas", 82.79}, {"Examenes", 8.06}});
        Ventana v;
        auto *p = abrir(v);
        QCOMPARE(pie(p, "Decimales"), QString("Agregar Subcomponente (9% disponible)"));
        // In hundredths, 8279 + 806 + 915 = 10000, so the scheme counts as complete. This does not
        // depend on how the floating-point sum comes out.
        Dialogo *d = llenarNuevo(p, "Decimales", "Cotidiano", "9.15");
        pulsar(boton(d, "Agregar"));
        responderPortafolio(esperarPregunta("preguntaPortafolio"), "no");
        pulsar(boton(esperarPregunta("preguntaProyecto"), "No, no tengo proyecto"));
        QVERIFY(esperarQue([p] { return suma(p, "Decimales") == "✅ 100%" && mensaje().startsWith("El botón Proyecto"); }));
        QCOMPARE(partes(id), QString("Tareas=82.79 Examenes=8.06 Cotidiano=9.15"));

        // The edit dialog shows the stored weight exactly; a rename keeps it.
        const qint64 otro = esquema("Medios", {{"Tareas", 12.5}, {"Examenes", 87.5}});
        pulsar(boton(p, "Recargar"));
        QVERIFY(esperarQue([p] { return !p->cargando() && tarjeta(p, "Medios"); }));
        QTest::mouseClick(tarjeta(p, "Medios")->findChild<QWidget *>("cabezaComponente"), Qt::LeftButton, {},
                          QPoint(40, 20));
        QVERIFY(esperarQue([p] { return pie(p, "Medios") == "Componente completo (100%)"; }));
        // The row shows the weight rounded to a whole percent (12.5 shows as 13%), while the edit
        // dialog below gets the stored 12.5.
        QCOMPARE(textoDe(tarjeta(p, "Medios"), "pesoSubcomponente"), QString("13%"));
        pulsar(boton(tarjeta(p, "Medios"), "Editar"));
        d = esperarDialogo();
        QCOMPARE(edicionDe(d, "campoPorcentaje")->text(), QString("12.5"));
        // Renaming to "tarea" stores "Tareas" and leaves 12.5 untouched, as the query below
        // checks.
        escribir(edicionDe(d, "campoNombre"), "tarea");
        pulsar(boton(d, "Guardar"));
        QVERIFY(esperarQue([p] { return mensaje() == "✅ Subcomponente actualizado" && !p->cargando(); }));
        QCOMPARE(partes(otro), QString("Tareas=12.5 Examenes=87.5"));
        QCOMPARE(suma(p, "Medios"), QString("✅ 100%"));
    }

    // A card opened and closed from the keyboard: the list built anew keeps
    // the focus on that card's header, whose ring shows on its blue.
    void cabezaConElTeclado()
    {
        esquema("Mate", {{"Tareas", 40}, {"Examenes", 60}});
        Ventana v;
        // Focus and the focus ring depend on the window being active, so the case waits for that
        // first.
        QVERIFY(QTest::qWaitForWindowActive(&v));
        auto *p = abrir(v);
        const auto cabeza = [p] { return tarjeta(p, "Mate")->findChild<QWidget *>("cabezaComponente"); };
        // A QPointer becomes null when its widget is deleted, which lets the loop prove the header
        // was built anew rather than reused.
        QPointer<QWidget> vieja = cabeza();
        vieja->setFocus(Qt::TabFocusReason);
        // The same header is drawn with and without an active window. The two images must differ,
        // which shows the focus ring is visible on the header.
        const QImage conFoco = vieja->grab().toImage();
        QApplication::setActiveWindow(nullptr);
        const QImage sinFoco = vieja->grab().toImage();
        QApplication::setActiveWindow(&v);
        QVERIFY(conFoco != sinFoco);
        // The only card opens shown: Space closes it, then opens it again.
        QCOMPARE(pie(p, "Mate"), QString("Componente completo (100%)"));
        // The first Space closes the card, so its footer is empty. The second Space opens it
        // again.
        for (const QString &pieEsperado : {QString(), QString("Componente completo (100%)")}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            // The old header is gone each time, so focus has to reach the new one by the screen's
            // own doing.
            ESPERAR_VERIFY(!vieja && pie(p, "Mate") == pieEsperado);
            ESPERAR_COMPARE(QApplication::focusWidget(), cabeza());
            vieja = cabeza();
        }
    }

    // Which questions follow an addition that completes a scheme.
    void preguntasSegunNombres_data()
    {
        QTest::addColumn<QString>("agregado");
        QTest::addColumn<QString>("pct");
        QTest::addColumn<bool>("portafolio");
        QTest::addColumn<bool>("proyecto");
        // Sociales starts at 40 + 40 = 80, so 20 completes it and 10 leaves it at 90. Adding
        // Portafolio skips the portfolio question, and adding Proyecto skips the project question.
        QTest::newRow("cotidiano: las dos") << "Cotidiano"
                                            << "20" << true << true;
        QTest::newRow("portafolio: solo proyecto") << "Portafolio"
                                                   << "20" << false << true;
        QTest::newRow("proyecto: solo portafolio") << "Proyecto"
                                                   << "20" << true << false;
        QTest::newRow("por debajo de 100: ninguna") << "Cotidiano"
                                                    << "10" << false << false;
    }
    void preguntasSegunNombres()
    {
        QFETCH(QString, agregado);
        QFETCH(QString, pct);
        QFETCH(bool, portafolio);
        QFETCH(bool, proyecto);
        const qint64 id = esquema("Sociales", {{"Tareas", 40}, {"Examenes", 40}});
        // Flags already set do not stop the questions.
        ejecutar("UPDATE rubrica SET portafolio_modo = 'evidencias', proyecto_deshabilitado = 1 WHERE id = ?", {id});
        Ventana v;
        auto *p = abrir(v);
        Dialogo *d = llenarNuevo(p, "Sociales", agregado, pct);
        pulsar(boton(d, "Agregar"));
        // The message uses the name as typed, which in these rows is already the stored form.
        QVERIFY(esperarQue([&] { return mensaje() == "✅ Subcomponente \"" + agregado + "\" agregado"; }));
        if (portafolio) {
            Dialogo *q = esperarPregunta("preguntaPortafolio");
            QVERIFY(q);
            // A click outside does not close it.
            QTest::mouseClick(q, Qt::LeftButton, {}, QPoint(4, 4));
            QCOMPARE(Dialogo::activo(), q);
            responderPortafolio(q, "no");
            QVERIFY(esperarQue([] {
                return mensaje()
                       == "Para deshabilitar el boton Portafolio del grupo, presionalo desde el panel "
                          "principal y elegi \"No necesito portafolio\".";
            }));
        }
        if (proyecto) {
            Dialogo *q = esperarPregunta("preguntaProyecto");
            QVERIFY(q);
            pulsar(boton(q, "No, no tengo proyecto"));
        }
        // After the answers, the reload ends and no dialog is left. sinPregunta then checks that
        // nothing new opens.
        QVERIFY(esperarQue([p] { return !p->cargando() && !Dialogo::activo(); }));
        sinPregunta();
        // Answering "no" only shows how to disable the button. The stored mode keeps "evidencias".
        QCOMPARE(shell(QString("SELECT portafolio_modo FROM rubrica WHERE id = %1").arg(id)), QString("evidencias"));
    }

    void portafolioEvidencias()
    {
        // A Proyecto part already exists, so 50 + 30 + 20 = 100 brings only the portfolio
        // question.
        const qint64 id = esquema("Arte", {{"Tareas", 50}, {"Proyecto", 30}});
        Ventana v;
        auto *p = abrir(v);
        Dialogo *d = llenarNuevo(p, "Arte", "examen", "20");
        pulsar(boton(d, "Agregar"));
        Dialogo *q = esperarPregunta("preguntaPortafolio");
        QVERIFY(q);
        responderPortafolio(q, "evidencias");
        QVERIFY(esperarQue([] {
            return mensaje()
                   == "✅ Portafolio de evidencias activado. Accedé desde el panel principal --> botón Portafolio.";
        }));
        QCOMPARE(shell(QString("SELECT portafolio_modo FROM rubrica WHERE id = %1").arg(id)), QString("evidencias"));
        // "examen" is stored as "Examenes", placed after the existing rows.
        QCOMPARE(partes(id), QString("Tareas=50 Proyecto=30 Examenes=20"));
        sinPregunta();
    }

    // The portfolio question from the keyboard: it opens on its first
    // option, Tab goes round the two, Space and Enter answer; Esc closes it
    // without an answer (nothing is written), a click outside does not.
    void portafolioPorTeclado_data()
    {
        using L = QList<QKeyCombination>;
        QTest::addColumn<L>("teclas");
        QTest::addColumn<QString>("respuesta"); // empty: none
        QTest::newRow("Enter en la primera") << L{Qt::Key_Return} << "evidencias";
        QTest::newRow("Espacio en la primera") << L{Qt::Key_Space} << "evidencias";
        // Tab moves from the first option to the second, "no". Keypad Enter counts as Enter.
        QTest::newRow("Tab y Enter del teclado numérico") << L{Qt::Key_Tab, Qt::KeypadModifier | Qt::Key_Enter} << "no";
        // Two Tabs wrap around past the second option back to the first.
        QTest::newRow("Tab da la vuelta") << L{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space} << "evidencias";
        // Shift+Tab from the first option wraps to the last one.
        QTest::newRow("Shift+Tab a la última") << L{Qt::ShiftModifier | Qt::Key_Tab, Qt::Key_Return} << "no";
        QTest::newRow("Esc") << L{Qt::Key_Escape} << "";
    }
    void portafolioPorTeclado()
    {
        using L = QList<QKeyCombination>;
        QFETCH(L, teclas);
        QFETCH(QString, respuesta);
        const qint64 id = esquema("Arte", {{"Tareas", 50}, {"Proyecto", 30}});
        Ventana v;
        auto *p = abrir(v);
        // Created before the addition, so cuantos counts only the messages shown from here on, and
        // the checks can demand exactly one or none.
        ContadorMensajes mensajes;
        Dialogo *d = llenarNuevo(p, "Arte", "examen", "20");
        pulsar(boton(d, "Agregar"));
        Dialogo *q = esperarPregunta("preguntaPortafolio");
        QVERIFY(q);
        // The question opens with focus on the first option, "evidencias".
        QCOMPARE(QApplication::focusWidget()->property("valor").toString(), QString("evidencias"));
        // Clicking the dialog neither closes it nor moves focus off the first option.
        QTest::mouseClick(q, Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(Dialogo::activo(), q);
        QCOMPARE(QApplication::focusWidget()->property("valor").toString(), QString("evidencias"));
        pulsarTeclas(teclas);
        ESPERAR_VERIFY(Dialogo::activo() != q);
        const QString activado = "✅ Portafolio de evidencias activado. Accedé desde el panel principal --> botón Portafolio.";
        const QString comoDeshabilitar = "Para deshabilitar el boton Portafolio del grupo, presionalo desde el panel "
                                         "principal y elegi \"No necesito portafolio\".";
        // With "evidencias", the write happens in a job, so its message is awaited first, before
        // sinPregunta checks that nothing else opens.
        if (respuesta == "evidencias")
            ESPERAR_COMPARE(mensajes.cuantos(activado), 1);
        sinPregunta();
        QCOMPARE(mensajes.cuantos(activado), respuesta == "evidencias" ? 1 : 0);
        QCOMPARE(mensajes.cuantos(comoDeshabilitar), respuesta == "no" ? 1 : 0);
        // ifnull turns the NULL left by Esc or "no" into an empty string, so both compare against
        // an empty QString.
        QCOMPARE(shell(QString("SELECT ifnull(portafolio_modo, '') FROM rubrica WHERE id = %1").arg(id)),
                 respuesta == "evidencias" ? respuesta : QString());
    }

    // The split from the keyboard: it opens on the percentage, the donors
    // are Tab stops before it (Shift+Tab reaches the last), Space or Enter
    // chooses one, Enter in the field confirms.
    void repartoPorTeclado_data()
    {
        using L = QList<QKeyCombination>;
        QTest::addColumn<L>("teclas");
        QTest::addColumn<QString>("despues"); // the parts afterwards
        // Each row types 10 first, while focus is in the percentage field.
        const auto atras = Qt::ShiftModifier | Qt::Key_Tab;
        // The donors: Examenes, Portafolio, Tareas; 10 % typed first.
        QTest::newRow("Shift+Tab, Espacio: la última")
            << L{Qt::Key_1, Qt::Key_0, atras, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Return}
            << "Examenes=40 Portafolio=40 Tareas=10 Proyecto=10";
        // Two Shift+Tabs reach Portafolio and Enter picks it. Tab passes Tareas and lands on the
        // field, where Enter confirms: Portafolio goes from 40 to 30.
        QTest::newRow("Shift+Tab x2, Enter: la del medio")
            << L{Qt::Key_1, Qt::Key_0, atras, atras, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}
            << "Examenes=40 Portafolio=30 Tareas=20 Proyecto=10";
        // Field, Cancelar, Confirmar, then round to the first donor; back
        // to "Confirmar", which Enter presses.
        QTest::newRow("Tab da la vuelta a la primera")
            << L{Qt::Key_1, Qt::Key_0,     Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::KeypadModifier | Qt::Key_Enter,
                 atras,     Qt::Key_Return}
            << "Examenes=30 Portafolio=40 Tareas=20 Proyecto=10";
    }
    void repartoPorTeclado()
    {
        using L = QList<QKeyCombination>;
        QFETCH(L, teclas);
        QFETCH(QString, despues);
        // 40 + 40 with Portafolio present: the 20 added by abrirReparto completes the scheme and
        // brings only the project question.
        const qint64 id = esquema("Inglés", {{"Examenes", 40}, {"Portafolio", 40}});
        Ventana v;
        auto *p = abrir(v);
        Dialogo *r = abrirReparto(p, "Inglés");
        QVERIFY(r);
        // The split opens with focus on the percentage field, which the key sequences rely on.
        QCOMPARE(QApplication::focusWidget(), edicionDe(r, "campoPctProyecto"));
        pulsarTeclas(teclas);
        QVERIFY(
            esperarQue([p] { return mensaje().startsWith("✅ Subcomponente \"Proyecto\" agregado") && !p->cargando(); }));
        QCOMPARE(partes(id), despues);
    }

    // A mode that could not be stored is not confirmed; the project question still follows.
    void portafolioQueFalla()
    {
        const qint64 id = esquema("Música", {{"Tareas", 50}, {"Examenes", 30}});
        // The trigger aborts any update of portafolio_modo, so choosing "evidencias" fails inside
        // the database.
        ejecutar("CREATE TRIGGER sin_modo BEFORE UPDATE OF portafolio_modo ON rubrica"
                 " BEGIN SELECT RAISE(ABORT, 'modo bloqueado'); END");
        Ventana v;
        auto *p = abrir(v);
        // "asistencia" is one of the accepted names, and 50 + 30 + 20 reaches 100.
        Dialogo *d = llenarNuevo(p, "Música", "asistencia", "20");
        pulsar(boton(d, "Agregar"));
        responderPortafolio(esperarPregunta("preguntaPortafolio"), "evidencias");
        // The failure message carries the trigger's text.
        QVERIFY(esperarQue([] { return mensaje().startsWith("❌ Error: ") && mensaje().contains("modo bloqueado"); }));
        // The project question still follows the failed portfolio write.
        QVERIFY(esperarPregunta("preguntaProyecto"));
        // The mode stays NULL: nothing about the failed choice is stored.
        QCOMPARE(shell(QString("SELECT portafolio_modo IS NULL FROM rubrica WHERE id = %1").arg(id)), QString("1"));
    }

    // No: the scheme and every active group using it, any teacher's.
    void proyectoNo()
    {
        // Portafolio is present, so the 20 of Cotidiano that completes the scheme brings only the
        // project question.
        const qint64 id = esquema("Química", {{"Tareas", 40}, {"Portafolio", 40}});
        const qint64 otro = esquema("Física", {});
        // Two active groups of different teachers use the scheme. The third group uses it but is
        // inactive, and the fourth is active but uses another scheme.
        grupo(1, id);
        grupo(2, id);
        grupo(1, id, 0);
        grupo(1, otro);
        Ventana v;
        auto *p = abrir(v);
        Dialogo *d = llenarNuevo(p, "Química", "Cotidiano", "20");
        pulsar(boton(d, "Agregar"));
        Dialogo *q = esperarPregunta("preguntaProyecto");
        QVERIFY(q);
        QVERIFY(muestraParte(q, "Si tu planificación incluye un proyecto"));
        // As with the portfolio question, clicking the dialog does not dismiss it.
        QTest::mouseClick(q, Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(Dialogo::activo(), q);
        pulsar(boton(q, "No, no tengo proyecto"));
        QVERIFY(esperarQue([] {
            return mensaje()
                   == "El botón Proyecto quedó deshabilitado en el panel principal para los grupos con este componente.";
        }));
        // The scheme and both of its active groups become 1. The inactive group and the group of
        // the other scheme stay 0.
        QCOMPARE(banderas(id), QString("1:1,1,0,0"));
    }

    // Yes: the split dialog takes a share of one part for "Proyecto", at
    // the window sizes a teacher has.
    void proyectoSiReparte_data()
    {
        QTest::addColumn<QSize>("tamano");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("1366x900") << QSize(1366, 900);
    }
    void proyectoSiReparte()
    {
        QFETCH(QSize, tamano);
        // 20 + 40 + 25 = 85, so the 15 of Cotidiano completes it and only the project question
        // comes.
        const qint64 id = esquema("Historia", {{"Tareas", 20}, {"Examenes", 40}, {"Portafolio", 25}});
        ejecutar("UPDATE rubrica SET proyecto_deshabilitado = 1");
        grupo(1, id);
        grupo(2, id);
        grupo(1, id, 0);
        // Sets every group, the inactive one too, so the flags start as "1:1,1,1".
        ejecutar("UPDATE grupo SET proyecto_deshabilitado = 1");
        Ventana v;
        v.resize(tamano);
        auto *p = abrir(v);

        // "Cancelar" in the split writes nothing.
        Dialogo *d = llenarNuevo(p, "Historia", "cotidiano", "15");
        pulsar(boton(d, "Agregar"));
        pulsar(boton(esperarPregunta("preguntaProyecto"), "Sí, agregar Proyecto"));
        Dialogo *r = esperarPregunta("dialogoRepartir");
        QVERIFY(r);
        QStringList donantes;
        for (QWidget *o : r->findChildren<QWidget *>("opcionDonante"))
            donantes << o->findChild<QLabel *>("nombreDonante")->text() + " "
                            + o->findChild<QLabel *>("pesoDonante")->text();
        // The donors are every part in row order, including the Cotidiano just added, each with
        // its weight.
        QCOMPARE(donantes, QStringList({"Tareas 20%", "Examenes 40%", "Portafolio 25%", "Cotidiano 15%"}));
        pulsar(boton(r, "Cancelar"));
        QVERIFY(esperarQue([] { return !Dialogo::activo(); }));
        // Cotidiano is stored before the question is asked, so cancelling the split keeps it and
        // touches no flag.
        QCOMPARE(partes(id), QString("Tareas=20 Examenes=40 Portafolio=25 Cotidiano=15"));
        QCOMPARE(banderas(id), QString("1:1,1,1"));

        // Delete the added part and add it again: the question comes back.
        QString pregunta;
        // The handler runs for the confirmation dialog that the delete button opens. It records
        // whether the dialog names the right part with its weight, then confirms.
        alAbrirse([&](Dialogo *c) {
            pregunta = muestra(c, "¿Eliminar el subcomponente \"Cotidiano\" (15%)?") ? "ok" : "no";
            pulsar(boton(c, "Eliminar"));
        });
        // The index picks the "Eliminar" button of the Cotidiano row, as the recorded question
        // text confirms.
        pulsar(boton(tarjeta(p, "Historia"), "Eliminar", 4));
        QCOMPARE(pregunta, QString("ok"));
        QVERIFY(esperarQue([p] { return mensaje() == "✅ Subcomponente eliminado" && !p->cargando(); }));
        d = llenarNuevo(p, "Historia", "cotidiano", "15");
        pulsar(boton(d, "Agregar"));
        pulsar(boton(esperarPregunta("preguntaProyecto"), "Sí, agregar Proyecto"));
        r = esperarPregunta("dialogoRepartir");
        QVERIFY(r);
        auto *error = r->findChild<QLabel *>("errorReparto");
        auto *vista = r->findChild<QWidget *>("vistaPrevia");
        QLineEdit *pct = edicionDe(r, "campoPctProyecto");
        QVERIFY(pct->hasFocus());
        pulsar(boton(r, "Confirmar"));
        // Confirming with no donor chosen shows this error and writes nothing.
        QCOMPARE(error->text(), QString("Seleccioná un subcomponente."));
        elegirDonante(r, "Examenes");
        QVERIFY(!error->isVisible());
        // The room of the error line and of the preview is kept from the
        // start: neither "Confirmar", "Cancelar" nor the field move as they
        // come and go, with the longest error too.
        QAbstractButton *confirmar = boton(r, "Confirmar");
        const QList<QWidget *> fijos{confirmar, boton(r, "Cancelar"), pct};
        const auto lugares = [&fijos] {
            QList<QPoint> l;
            for (QWidget *w : fijos)
                l << w->mapToGlobal(QPoint());
            return l;
        };
        asentar();
        const QList<QPoint> antes = lugares();
        // Text, a negative number and zero all give the same error. The buttons and the field must
        // stay exactly where they were.
        for (const QString &malo : {QString("abc"), QString("-5"), QString("0")}) {
            escribir(pct, malo);
            pulsar(boton(r, "Confirmar"));
            QCOMPARE(error->text(), QString("Ingresá un porcentaje válido."));
            asentar();
            QCOMPARE(lugares(), antes);
        }
        // 40 equals the donor's whole weight. The preview shows 0 left and marks "alcanza" false.
        escribir(pct, "40");
        QVERIFY(vista->isVisible());
        asentar();
        QCOMPARE(lugares(), antes);
        QCOMPARE(vista->property("alcanza").toBool(), false);
        QCOMPARE(textoDe(r, "lineaDonante"), QString("Examenes quedará en: 0%"));
        pulsar(boton(r, "Confirmar"));
        // The share must be strictly less than the donor's weight, so 40 against 40 is refused.
        QCOMPARE(error->text(),
                 QString("El porcentaje del proyecto debe ser menor al del subcomponente seleccionado (40%)."));
        QVERIFY(vista->isVisible() && error->isVisible());
        asentar();
        QCOMPARE(lugares(), antes);
        // Both fit in the room kept for them: nothing is cut.
        QVERIFY(error->height() >= error->heightForWidth(error->width()));
        QVERIFY(vista->height() >= vista->sizeHint().height());
        // Blanks around the number are ignored. 40 − 15 = 25 stays with Examenes, and 20 + 25 + 25
        // + 15 + 15 = 100.
        escribir(pct, " 15 ");
        QVERIFY(!error->isVisible());
        QCOMPARE(vista->property("alcanza").toBool(), true);
        QCOMPARE(textoDe(r, "lineaDonante"), QString("Examenes quedará en: 25%"));
        QCOMPARE(textoDe(r, "lineaProyecto"), QString("Proyecto: 15%"));
        pulsar(boton(r, "Confirmar"));
        QVERIFY(esperarQue([p] { return mensaje() == "✅ Subcomponente \"Proyecto\" agregado (15%)" && !p->cargando(); }));
        QCOMPARE(partes(id), QString("Tareas=20 Examenes=25 Portafolio=25 Cotidiano=15 Proyecto=15"));
        // The scheme and its two active groups are cleared to 0. The inactive group keeps its 1.
        QCOMPARE(banderas(id), QString("0:0,0,1"));
        QCOMPARE(suma(p, "Historia"), QString("✅ 100%"));
        QVERIFY(!Dialogo::activo()); // the split asks nothing more
    }

    // The typed share to hundredths: what the donor keeps has two decimals at most.
    void repartoConDecimales_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("proyecto");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<QString>("mensaje");
        // 40 − 39.5 leaves 0.5. The message rounds the share to a whole percent, so 39.5 shows as
        // 40%.
        QTest::newRow("39.5 deja 0.5") << "39.5"
                                       << "39.5"
                                       << "0.5"
                                       << "✅ Subcomponente \"Proyecto\" agregado (40%)";
        // 40 − 33.3 computed in floating point is not 6.7 exactly. The stored value is cut to
        // hundredths.
        QTest::newRow("33.3 deja 6.7") << "33.3"
                                       << "33.3"
                                       << "6.7"
                                       << "✅ Subcomponente \"Proyecto\" agregado (33%)";
        // The share is rounded to hundredths before it is stored (12.345 becomes 12.35), and the
        // donor keeps 40 − 12.35 = 27.65.
        QTest::newRow("12.345 se guarda 12.35") << "12.345"
                                                << "12.35"
                                                << "27.65"
                                                << "✅ Subcomponente \"Proyecto\" agregado (12%)";
    }
    void repartoConDecimales()
    {
        QFETCH(QString, tecleado);
        QFETCH(QString, proyecto);
        QFETCH(QString, queda);
        QFETCH(QString, mensaje);
        const qint64 id = esquema("Inglés", {{"Examenes", 40}, {"Portafolio", 40}});
        Ventana v;
        auto *p = abrir(v);
        Dialogo *r = abrirReparto(p, "Inglés");
        QVERIFY(r);
        elegirDonante(r, "Examenes");
        escribir(edicionDe(r, "campoPctProyecto"), tecleado);
        pulsar(boton(r, "Confirmar"));
        // The lambda captures the row's expected text by value. The helper is called with its
        // namespace because the local QString named mensaje hides it.
        QVERIFY(esperarQue([p, mensaje] { return Prueba::mensaje() == mensaje && !p->cargando(); }));
        QCOMPARE(shell(QString("SELECT valor FROM rubro WHERE rubrica_id = %1 AND observaciones = 'Proyecto'").arg(id)),
                 proyecto);
        QCOMPARE(shell(QString("SELECT valor FROM rubro WHERE rubrica_id = %1 AND observaciones = 'Examenes'").arg(id)),
                 queda);
        // Stored to hundredths exactly, not 6.700000000000003.
        QCOMPARE(shell(QString("SELECT group_concat(valor = round(valor, 2)) FROM rubro WHERE rubrica_id = %1").arg(id)),
                 QString("1,1,1,1"));
    }

    // A failure in the split's writes leaves everything as it was.
    void repartoQueFalla()
    {
        const qint64 id = esquema("Francés", {{"Examenes", 40}, {"Portafolio", 40}});
        grupo(1, id);
        ejecutar("UPDATE rubrica SET proyecto_deshabilitado = 1");
        ejecutar("UPDATE grupo SET proyecto_deshabilitado = 1");
        // The trigger blocks only the Proyecto row, so the donor's update and the flag changes
        // must be undone along with it.
        ejecutar("CREATE TRIGGER sin_proyecto BEFORE INSERT ON rubro WHEN NEW.observaciones = 'Proyecto'"
                 " BEGIN SELECT RAISE(ABORT, 'sin proyecto'); END");
        Ventana v;
        auto *p = abrir(v);
        Dialogo *r = abrirReparto(p, "Francés");
        elegirDonante(r, "Examenes");
        escribir(edicionDe(r, "campoPctProyecto"), "10");
        pulsar(boton(r, "Confirmar"));
        QVERIFY(esperarQue([] { return mensaje().startsWith("❌ Error al agregar proyecto: "); }));
        QVERIFY(mensaje().contains("sin proyecto"));
        // Examenes keeps its 40. Tareas was stored before the question, so it stays.
        QCOMPARE(partes(id), QString("Examenes=40 Portafolio=40 Tareas=20"));
        // Both the scheme's flag and the one group's flag are still 1.
        QCOMPARE(banderas(id), QString("1:1"));
    }

    // Another program holds the file while a dialog of the editor saves:
    // the dialog stays with what was typed (Esc and a click outside wait)
    // and closes once it is written; the lock wait over, it says the
    // failure and keeps it.
    void dialogoEsperaAlGuardado_data()
    {
        QTest::addColumn<QString>("dialogo");
        QTest::addColumn<bool>("conClic");
        QTest::addColumn<bool>("seGuarda");
        // Five dialogs, each with two rows: Esc while the other program releases the file, and a
        // click outside while the lock wait runs out.
        for (const char *dialogo :
             {"nuevo componente", "nombre del componente", "nuevo subcomponente", "editar subcomponente", "reparto"}) {
            QTest::newRow(QByteArray(dialogo) + ": Esc, el otro programa suelta el archivo") << dialogo << false << true;
            QTest::newRow(QByteArray(dialogo) + ": clic fuera, la espera se acaba") << dialogo << true << false;
        }
    }
    void dialogoEsperaAlGuardado()
    {
        QFETCH(QString, dialogo);
        QFETCH(bool, conClic);
        QFETCH(bool, seGuarda);
        const qint64 id = esquema("Inglés", {{"Examenes", 40}, {"Portafolio", 40}});
        Ventana v;
        auto *p = abrir(v);
        Dialogo *d = nullptr;
        QLineEdit *campo = nullptr;
        QString confirmar = "Guardar", consulta, escrito;
        // The two name dialogs are checked against the list of scheme names in id order.
        if (dialogo == "nuevo componente" || dialogo == "nombre del componente") {
            const bool nuevo = dialogo == "nuevo componente";
            pulsar(nuevo ? boton(p, "Nuevo componente") : boton(tarjeta(p, "Inglés"), "Editar nombre"));
            d = esperarDialogo();
            QVERIFY(d);
            campo = d->findChild<QLineEdit *>();
            escribir(campo, "Artes");
            confirmar = nuevo ? "Crear" : "Guardar";
            consulta = "SELECT group_concat(nombre) FROM (SELECT nombre FROM rubrica ORDER BY id)";
            // A new scheme is appended after Inglés, while a rename replaces it.
            escrito = nuevo ? "Inglés,Artes" : "Artes";
        } else if (dialogo == "nuevo subcomponente") {
            // 40 + 40 + 10 = 90 stays under 100, so no question follows the save.
            d = llenarNuevo(p, "Inglés", "Tareas", "10");
            QVERIFY(d);
            campo = edicionDe(d, "campoPorcentaje");
            confirmar = "Agregar";
        } else if (dialogo == "editar subcomponente") {
            // With no index, the first "Editar" belongs to Examenes, whose 40 becomes 30.
            pulsar(boton(tarjeta(p, "Inglés"), "Editar"));
            d = esperarDialogo();
            QVERIFY(d);
            campo = edicionDe(d, "campoPorcentaje");
            escribir(campo, "30");
        } else {
            d = abrirReparto(p, "Inglés");
            QVERIFY(d);
            elegirDonante(d, "Examenes");
            campo = edicionDe(d, "campoPctProyecto");
            escribir(campo, "10");
            confirmar = "Confirmar";
        }
        if (consulta.isEmpty()) {
            consulta = "SELECT group_concat(observaciones || '=' || valor, ' ') FROM (SELECT * FROM rubro WHERE rubrica_id = "
                       + QString::number(id) + " ORDER BY id)";
            // Each dialog has the part list it should leave once written. For the split, Tareas 20
            // is added first and then Examenes gives 10 to Proyecto.
            escrito = dialogo == "nuevo subcomponente"    ? "Examenes=40 Portafolio=40 Tareas=10"
                      : dialogo == "editar subcomponente" ? "Examenes=30 Portafolio=40"
                                                          : "Examenes=30 Portafolio=40 Tareas=20 Proyecto=10";
        }
        // Receives the dialog, its confirming button, the field whose text must survive, how to
        // try to dismiss it, whether the file is released, and the predicate that tells when the
        // save has reached the file.
        dialogoEsperaSuGuardado(d, boton(d, confirmar), campo, conClic, seGuarda,
                                [&] { return shell(consulta) == escrito; });
        // Only a save that went through ends with a success message and a finished reload.
        if (seGuarda)
            ESPERAR_VERIFY(mensaje().startsWith("✅ ") && !p->cargando());
    }

    void renombrarYEliminar()
    {
        // Cívica is inserted first, yet below it is Biología's card that opens and Cívica's that
        // stays closed.
        const qint64 id = esquema("Cívica", {{"Tareas", 60}});
        esquema("Biología", {{"Examenes", 50}});
        const qint64 g = grupo(1, id);
        Ventana v;
        auto *p = abrir(v);
        // The first card opens; the other is closed.
        QCOMPARE(pie(p, "Biología"), QString("Agregar Subcomponente (50% disponible)"));
        QCOMPARE(pie(p, "Cívica"), QString());
        // A closed card still shows its sum.
        QCOMPARE(suma(p, "Cívica"), QString("60%"));

        // Its own name or blanks: closes without a message.
        BarraMensajes::ocultar();
        for (const QString &nombre : {QString("Cívica"), QString("   ")}) {
            pulsar(boton(tarjeta(p, "Cívica"), "Editar nombre"));
            Dialogo *d = esperarDialogo();
            // The dialog opens with the current name each time, since the attempts before changed
            // nothing.
            QCOMPARE(d->findChild<QLineEdit *>()->text(), QString("Cívica"));
            escribir(d->findChild<QLineEdit *>(), nombre);
            pulsar(boton(d, "Guardar"));
            QVERIFY(esperarQue([] { return !Dialogo::activo(); }));
            QCOMPARE(mensaje(), QString());
        }
        pulsar(boton(tarjeta(p, "Cívica"), "Editar nombre"));
        Dialogo *d = esperarDialogo();
        escribir(d->findChild<QLineEdit *>(), "Ética");
        pulsar(boton(d, "Guardar"));
        QVERIFY(esperarQue([p] { return mensaje() == "✅ Nombre actualizado" && tarjeta(p, "Ética"); }));

        QString nombre;
        // Records the name shown in the delete confirmation, which wraps it in quotes, and then
        // confirms.
        alAbrirse([&](Dialogo *c) {
            nombre = c->findChild<QLabel *>("nombreAEliminar")->text();
            pulsar(boton(c, "Eliminar"));
        });
        pulsar(boton(tarjeta(p, "Ética"), "Eliminar"));
        QCOMPARE(nombre, QString("\"Ética\""));
        QVERIFY(esperarQue([p] { return mensaje() == "✅ Componente eliminado" && !p->cargando(); }));
        QVERIFY(!tarjeta(p, "Ética"));
        // The scheme's parts are gone, while the group still holds the deleted scheme's id.
        QCOMPARE(shell(QString("SELECT count(*) FROM rubro WHERE rubrica_id = %1").arg(id)), QString("0"));
        QCOMPARE(shell(QString("SELECT rubrica_id FROM grupo WHERE id = %1").arg(g)), QString::number(id));
    }

    void cargaFallida()
    {
        esquema("Mate", {{"Tareas", 60}});
        // Without the part table the load fails.
        ejecutar("DROP TABLE rubro");
        Ventana v;
        auto *p = abrir(v);
        // The error is shown, the load counts as ended, and the empty-list text does not appear in
        // its place.
        QVERIFY(esperarQue([p] { return muestraParte(p, "Error cargando componentes: "); }));
        QVERIFY(!p->cargando());
        QVERIFY(!muestra(p, "No hay componentes"));
    }
};

// Provides main for this test class.
PRUEBA_MAIN(TestGestionComponentes)
#include "test_gestion_componentes.moc"
