// The group creation wizard driven step by step, with in-place creation.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "pantallas/crear_grupo.h"
#include "servicios/api.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogos.h"
#include "widgets/mensajes.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QDeadlineTimer>
#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// Ids of the rows that prepararBase seeds, kept so a test can compare them with what the wizard
// stores; each stays zero until prepararBase sets it.
struct Base {
    qint64 docente = 0, anio2026 = 0, anio2025 = 0, periodo2026 = 0, rubrica = 0;
};

// Seeds one teacher, two school years (2026 and 2025), one trimester of 2026 and one scheme. The
// trimester belongs to the 2026 year, so when it is stored as the teacher's active period the
// wizard proposes "Año lectivo 2026" in step 0. With conPeriodoActivo false nothing is stored,
// which sinAnioPropuesto uses for its "sin activo" case.
Base prepararBase(bool conPeriodoActivo = true)
{
    Base b;
    b.docente = insertar("docente", {{"cedula", "101"}, {"nombre", "Ana"}, {"apellido1", "Mora"}, {"password", "x"}});
    // Both years must exist before the trimester, which refers to anio2026; esperar holds the test
    // until each Api call has given its id.
    b.anio2026 = esperar(Api::crearPeriodoLectivo(2026, "Año lectivo 2026", "2026-01-01", "2026-12-31"));
    b.anio2025 = esperar(Api::crearPeriodoLectivo(2025, "Año lectivo 2025", "2025-01-01", "2025-12-31"));
    b.periodo2026 = esperar(Api::crearPeriodo(b.anio2026, "I Trimestre", 1, "2026-01-01", "2026-04-30"));
    // Stores the period together with its year for the teacher; the wizard reads this to propose
    // the year in step 0.
    if (conPeriodoActivo)
        esperar(Api::establecerPeriodoActivoDocente(b.docente, b.periodo2026, b.anio2026));
    // The scheme is named "Estándar", the chip that crearGrupoEnCincoPasos presses in step 4.
    b.rubrica = insertar("rubrica", {{"nombre", "Estándar"}});
    return b;
}

// Hands a new wizard for `docente` to the test window, passing `valor` and `cerrada` on so the
// caller can see the screen's result and its closing. It returns only after the heading shows,
// because every later lookup by text would find nothing on a screen still building.
PantallaCrearGrupo *abrir(Ventana &v, qint64 docente, QVariant *valor = nullptr, bool *cerrada = nullptr)
{
    auto *p = new PantallaCrearGrupo(docente);
    v.abrir(p, valor, cerrada);
    esperarQue([p] { return muestra(p, "Complete la información del grupo"); });
    return p;
}

// The wizard opened with the school "Liceo Norte" and the subject
// "Ciencias" chosen; the level "Segundo Ciclo" has the section "B".
PantallaCrearGrupo *hastaElNivel(Ventana &v, const Base &b)
{
    // The school is inserted before the wizard opens, so its chip is among those loaded at the
    // start.
    insertar("centro_educativo", {{"nombre", "Liceo Norte"}});
    // The level is read rather than inserted: a new base already holds "Segundo Ciclo", and the
    // section "B" is attached to it.
    const qint64 nivel = sql("SELECT id FROM nivel WHERE nombre = 'Segundo Ciclo'").first().value("id").toLongLong();
    insertar("seccion", {{"nivel_id", nivel}, {"nombre", "B"}});
    auto *p = abrir(v, b.docente);
    pulsar(boton(p, "Liceo Norte"));
    pulsar(boton(p, "Ciencias"));
    return p;
}

// Step frames are named "paso0" to "paso4"; several widgets may share a name, and only a visible
// one counts, the last found if more than one is visible. habilitado, completado and elegido call
// into the result, so they expect step n to be shown.
QFrame *paso(QWidget *p, int n)
{
    QFrame *encontrado = nullptr;
    for (QFrame *f : p->findChildren<QFrame *>(QStringLiteral("paso%1").arg(n)))
        if (f->isVisible())
            encontrado = f;
    return encontrado;
}

// A step gives its state through the dynamic properties "habilitado" and "completado"; a property
// that is not set reads as false.
bool habilitado(QWidget *p, int n) { return paso(p, n)->property("habilitado").toBool(); }
bool completado(QWidget *p, int n) { return paso(p, n)->property("completado").toBool(); }

// The chosen value shown by step n.
QString elegido(QWidget *p, int n)
{
    // A step with no chosen value has no such label, and the empty string it then gives compares
    // equal to QString().
    auto *l = paso(p, n)->findChild<QLabel *>(QStringLiteral("valorElegido"));
    return l ? l->text() : QString();
}

// Hidden forms may hold fields with the same object name; only the visible one takes what the user
// types. Null when none is visible.
QLineEdit *campoVisible(QWidget *p, const QString &nombre)
{
    for (QLineEdit *c : p->findChildren<QLineEdit *>(nombre))
        if (c->isVisible())
            return c;
    return nullptr;
}

// Clicks the school-year row whose name is `nombre`.
void elegirAnio(QWidget *p, const QString &nombre)
{
    // A year row is a frame whose child label holds the year's name; the click goes to the label's
    // parent at (5, 5), so it lands on the row and not on the text.
    for (QLabel *l : paso(p, 0)->findChildren<QLabel *>())
        if (l->isVisible() && l->text() == nombre) {
            QWidget *fila = l->parentWidget();
            QTest::mouseClick(fila, Qt::LeftButton, {}, QPoint(5, 5));
            return;
        }
    // QFAIL marks the test failed and returns from this helper only; the failure stands for the
    // calling test.
    QFAIL(qPrintable("no hay fila " + nombre));
}

// Runs one in-place creation: opens the add form with `botonAgregar`, checks that the visible
// field `campo` sits in a CampoTexto with the label from the table below and has a hint, types
// `texto`, saves and waits for the message `aviso`. Tests pass names with spaces around them, such
// as "  Escuela Lirvano ", to show that the stored name is trimmed.
void crearEnSitio(QWidget *p, const QString &botonAgregar, const QString &campo, const QString &texto,
                  const QString &aviso)
{
    pulsar(boton(p, botonAgregar));
    QLineEdit *c = campoVisible(p, campo);
    QVERIFY(c);
    // The field carries its label as well as its hint.
    static const QHash<QString, QString> etiquetas{{"nuevoCentro", "Nombre del centro"},
                                                   {"nuevaMateria", "Nombre de la materia"},
                                                   {"nuevaSeccion", "Nombre de la sección"}};
    QWidget *w = c;
    // The label belongs to the CampoTexto wrapper, not to the QLineEdit, so the walk goes up the
    // parents until it meets one.
    while (w && !qobject_cast<CampoTexto *>(w))
        w = w->parentWidget();
    QVERIFY(w);
    // A field name missing from the table gives an empty expected label.
    QCOMPARE(static_cast<CampoTexto *>(w)->etiqueta(), etiquetas.value(campo));
    QVERIFY(!c->placeholderText().isEmpty());
    escribir(c, texto);
    pulsar(boton(p, "Guardar"));
    // The message comes only after the save is done, so it is awaited; on a timeout the message
    // shown at that moment is printed.
    QVERIFY2(esperarQue([&] { return mensaje() == aviso; }), qPrintable(mensaje()));
}

} // namespace

class TestCrearGrupo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Each run works in a temporary directory of its own.
        usarDirectorioTemporal();
        // The program's theme and keys (Enter on a focused chip).
        configurarInterfaz();
    }
    // Every test starts from a new base, so ids and rows made by one test never reach the next.
    void init() { nuevaBase(); }

    // Walks all five steps in order. Before each step is filled, "Crear grupo" refuses and names
    // the first choice still missing, so the refusal moves from the school to the subject to the
    // section as the steps are filled.
    void crearGrupoEnCincoPasos()
    {
        const Base b = prepararBase();
        Ventana v;
        QVariant valor;
        bool cerrada = false;
        auto *p = abrir(v, b.docente, &valor, &cerrada);
        // The active period's school year is proposed.
        QCOMPARE(elegido(p, 0), QString("Año lectivo 2026"));
        QVERIFY(completado(p, 0));
        QVERIFY(habilitado(p, 1) && !habilitado(p, 2) && !habilitado(p, 3) && !habilitado(p, 4));
        QVERIFY(muestra(paso(p, 2), "Complete el paso anterior"));
        // Step 0 is already complete from the proposal, so the first refusal names the school and
        // not the year.
        pulsar(boton(p, "Crear grupo"));
        QCOMPARE(mensaje(), QString("Seleccione un centro educativo"));

        // Step 1: no schools yet, one is created in place.
        pulsar(boton(p, "Agregar nuevo centro educativo"));
        // Saving with an empty name refuses; Cancelar then closes the form so that crearEnSitio
        // can open it again.
        pulsar(boton(p, "Guardar"));
        QCOMPARE(mensaje(), QString("Ingrese el nombre del centro"));
        pulsar(boton(p, "Cancelar"));
        crearEnSitio(p, "Agregar nuevo centro educativo", "nuevoCentro", "  Escuela Lirvano ", "✅ Centro creado");
        // The saved school is chosen at once, trimmed: "  Escuela Lirvano " shows as "Escuela
        // Lirvano".
        QCOMPARE(elegido(p, 1), QString("Escuela Lirvano"));
        pulsar(boton(p, "Crear grupo"));
        QCOMPARE(mensaje(), QString("Seleccione una materia"));

        // Step 2: a seeded subject.
        pulsar(boton(p, "Matemáticas"));
        QCOMPARE(elegido(p, 2), QString("Matemáticas"));
        pulsar(boton(p, "Crear grupo"));
        QCOMPARE(mensaje(), QString("Seleccione una sección"));

        // Step 3: a level, then a section created in place.
        pulsar(boton(p, "Segundo Ciclo"));
        // The sections are read only once a level is chosen, so their heading is awaited before
        // one is added.
        QVERIFY(esperarQue([p] { return muestra(p, "Seleccione la sección:"); }));
        crearEnSitio(p, "Agregar nueva sección", "nuevaSeccion", " B ", "✅ Sección creada");
        // The step joins level and section with a dash: "Segundo Ciclo" and "B" give "Segundo
        // Ciclo-B".
        QCOMPARE(elegido(p, 3), QString("Segundo Ciclo-B"));

        // Step 4: the scheme.
        QVERIFY(habilitado(p, 4));
        pulsar(boton(p, "Estándar"));
        QCOMPARE(elegido(p, 4), QString("Estándar"));

        pulsar(boton(p, "Crear grupo"));
        // Creating closes the screen, and the screen's result, `valor`, is true.
        QVERIFY(esperarQue([&] { return cerrada; }));
        QCOMPARE(valor, QVariant(true));
        QCOMPARE(mensaje(), QString("✅ Grupo creado para Año lectivo 2026"));
        // shell gives the columns separated by '|'. The stored period is the school year,
        // anio2026, not the trimester, and the section column is built the same way as the step's
        // value.
        QCOMPARE(shell("SELECT g.docente_id, g.periodo_lectivo_id, c.nombre, m.nombre, n.nombre || '-' || s.nombre,"
                       " g.rubrica_id FROM grupo g JOIN centro_educativo c ON c.id = g.centro_educativo_id"
                       " JOIN materia m ON m.id = g.materia_id JOIN seccion s ON s.id = g.seccion_id"
                       " JOIN nivel n ON n.id = s.nivel_id"),
                 QStringLiteral("%1|%2|Escuela Lirvano|Matemáticas|Segundo Ciclo-B|%3")
                     .arg(b.docente)
                     .arg(b.anio2026)
                     .arg(b.rubrica));
    }

    // A school year the teacher chose stays chosen when the lists reload
    // after an in-place creation; the other choices stay too.
    void recargaConservaElAnioElegido()
    {
        const Base b = prepararBase();
        insertar("centro_educativo", {{"nombre", "Liceo Norte"}});
        Ventana v;
        auto *p = abrir(v, b.docente);
        // Cambiar on step 0 reopens the year list, where the year of the active period carries
        // "ACTIVO" and the other row "Año 2025".
        pulsar(boton(p, "Cambiar"));
        QVERIFY(muestra(paso(p, 0), "ACTIVO"));
        QVERIFY(muestra(paso(p, 0), "Año 2025"));
        elegirAnio(p, "Año lectivo 2025");
        QCOMPARE(elegido(p, 0), QString("Año lectivo 2025"));
        pulsar(boton(p, "Liceo Norte"));
        // Creating a subject in place reloads the lists; the checks after it show that the chosen
        // 2025 year and the school were kept through that reload.
        crearEnSitio(p, "Agregar nueva materia", "nuevaMateria", "Robótica", "✅ Materia creada");
        QCOMPARE(elegido(p, 0), QString("Año lectivo 2025"));
        QCOMPARE(elegido(p, 1), QString("Liceo Norte"));
        QCOMPARE(elegido(p, 2), QString("Robótica"));
        // "Primer Ciclo" comes with the base and has no sections, so the section "1" is created in
        // place.
        pulsar(boton(p, "Primer Ciclo"));
        QVERIFY(esperarQue([p] { return muestra(p, "Seleccione la sección:"); }));
        crearEnSitio(p, "Agregar nueva sección", "nuevaSeccion", "1", "✅ Sección creada");
        pulsar(boton(p, "Crear grupo"));
        // Any success message ends the wait; the exact year is compared next, so a wrong year
        // fails on the compare and not by timeout.
        QVERIFY(esperarQue([] { return mensaje().startsWith("✅ Grupo creado"); }));
        QCOMPARE(mensaje(), QString("✅ Grupo creado para Año lectivo 2025"));
        // No scheme chip was pressed, so rubrica_id is NULL ("1" for IS NULL), and the year is the
        // chosen 2025, not the proposed 2026.
        QCOMPARE(shell("SELECT periodo_lectivo_id, rubrica_id IS NULL FROM grupo"),
                 QStringLiteral("%1|1").arg(b.anio2025));
    }

    // "Cambiar" on the school keeps the later choices; the subject's step is
    // locked but keeps its value until a school is chosen again.
    void cambiarElCentro()
    {
        const Base b = prepararBase();
        Ventana v;
        auto *p = hastaElNivel(v, b);
        pulsar(boton(p, "Segundo Ciclo"));
        // The section chips come from a read made after the level is chosen, so the chip is
        // awaited before it is pressed.
        QVERIFY(esperarQue([p] { return boton(p, "Segundo Ciclo-B"); }));
        pulsar(boton(p, "Segundo Ciclo-B"));
        QCOMPARE(elegido(p, 3), QString("Segundo Ciclo-B"));

        // Each step has its own "Cambiar", so the button is looked for inside step 1's frame only.
        pulsar(boton(paso(p, 1), "Cambiar"));
        QVERIFY(!completado(p, 1));
        // The subject's step stays completed while it is locked: it keeps the value but cannot be
        // changed.
        QVERIFY(completado(p, 2) && !habilitado(p, 2));
        QVERIFY(muestra(paso(p, 2), "Complete el paso anterior"));
        QCOMPARE(elegido(p, 3), QString("Segundo Ciclo-B"));
        QVERIFY(habilitado(p, 4));
        // Choosing the school again unlocks step 2 with "Ciencias" still chosen.
        pulsar(boton(p, "Liceo Norte"));
        QCOMPARE(elegido(p, 2), QString("Ciencias"));

        // "Cambiar" on the section also forgets the level.
        pulsar(boton(paso(p, 3), "Cambiar"));
        QVERIFY(muestra(paso(p, 3), "Seleccione el nivel:"));
        QVERIFY(!muestra(paso(p, 3), "Seleccione la sección:"));
        // "Cambiar" on the year clears every choice.
        pulsar(boton(paso(p, 0), "Cambiar"));
        // After "Cambiar" on the year, steps 1 to 4 are neither completed nor enabled.
        for (int n = 1; n <= 4; ++n)
            QVERIFY(!completado(p, n) && !habilitado(p, n));
    }

    // The sections of a level are read when it is chosen: a read that fails
    // (another program holding the file past the lock wait) says so in red,
    // and choosing the level again reads them.
    void seccionesIlegibles()
    {
        const Base b = prepararBase();
        Ventana v;
        auto *p = hastaElNivel(v, b);
        {
            // OtroProceso runs its SQL in another process and holds the exclusive transaction
            // until it goes out of scope at the closing brace. limitarEsperas with a zero deadline
            // makes the screen's read give up at once instead of waiting on the lock.
            OtroProceso otro("BEGIN EXCLUSIVE;");
            QVERIFY(otro.tomado());
            BaseDatos::limitarEsperas(QDeadlineTimer(0));
            pulsar(boton(p, "Segundo Ciclo"));
            ESPERAR_VERIFY2(mensaje().startsWith("Error cargando secciones: "), qPrintable(mensaje()));
            // The failure is shown as an error, and no section chip is built from the failed read.
            QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
            QVERIFY(!boton(p, "Segundo Ciclo-B"));
            // The unlimited wait is restored before the other process lets go, so later reads wait
            // on locks as usual.
            BaseDatos::limitarEsperas(QDeadlineTimer(QDeadlineTimer::Forever));
        }
        // Out of the block the lock is released; choosing the level again runs a new read, which
        // now finds "B".
        pulsar(boton(p, "Segundo Ciclo"));
        QVERIFY(esperarQue([p] { return boton(p, "Segundo Ciclo-B"); }));
    }

    // Every choice of the wizard is a Tab stop that shows the focus ring and
    // is chosen with Space or Enter: the school-year rows and the chips.
    void elegirConElTeclado_data()
    {
        QTest::addColumn<int>("numero"); // the step
        QTest::addColumn<QString>("opcion");
        QTest::addColumn<QKeyCombination>("tecla");
        QTest::newRow("año, Enter") << 0 << "Año lectivo 2025" << QKeyCombination(Qt::Key_Return);
        QTest::newRow("año, Espacio") << 0 << "Año lectivo 2025" << QKeyCombination(Qt::Key_Space);
        QTest::newRow("centro, Espacio") << 1 << "Liceo Norte" << QKeyCombination(Qt::Key_Space);
        // The keypad's Enter arrives as Key_Enter with KeypadModifier, unlike the Return key of
        // the first rows.
        QTest::newRow("centro, Enter del teclado numérico") << 1 << "Liceo Norte" << (Qt::KeypadModifier | Qt::Key_Enter);
    }
    void elegirConElTeclado()
    {
        QFETCH(int, numero);
        QFETCH(QString, opcion);
        QFETCH(QKeyCombination, tecla);
        const Base b = prepararBase();
        insertar("centro_educativo", {{"nombre", "Liceo Norte"}});
        Ventana v;
        auto *p = abrir(v, b.docente);
        // The year rows are shown only after "Cambiar"; the school chips are there from the start.
        if (numero == 0)
            pulsar(boton(p, "Cambiar"));
        // The option: the chip, or the year's row (the frame that holds its name).
        QWidget *objetivo = nullptr;
        // For a year the target is the row, the parent of the label holding its name; when no
        // label matches, the option is taken to be a chip button.
        for (QLabel *l : paso(p, numero)->findChildren<QLabel *>())
            if (l->isVisible() && l->text() == opcion)
                objetivo = l->parentWidget();
        if (!objetivo)
            objetivo = boton(paso(p, numero), opcion);
        QVERIFY(objetivo);
        // A picture of the option without focus; a focused picture that differs shows the focus
        // ring.
        const QImage sinFoco = objetivo->grab().toImage();
        p->setFocus();
        // Tabs from the screen up to 80 times until the option has the focus; the compare fails
        // when Tab never reaches it.
        for (int i = 0; i < 80 && QApplication::focusWidget() != objetivo; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), objetivo);
        ESPERAR_VERIFY(objetivo->grab().toImage() != sinFoco);
        QTest::keyClick(objetivo, tecla.key(), tecla.keyboardModifiers());
        // The choice is made by the key alone, and the step's value may show later, hence the
        // waiting compare.
        ESPERAR_COMPARE(elegido(p, numero), opcion);
    }

    void sinAnioPropuesto_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("sin período activo") << "sin activo";
        QTest::newRow("año del período activo apagado") << "apagado";
        QTest::newRow("ningún año activo") << "ninguno";
    }

    void sinAnioPropuesto()
    {
        QFETCH(QString, caso);
        // Only "sin activo" leaves the active period unstored; the other two cases store it and
        // then switch years off.
        const Base b = prepararBase(caso != "sin activo");
        if (caso == "apagado")
            ejecutar("UPDATE periodo_lectivo SET activo = 0 WHERE anno = 2026");
        if (caso == "ninguno")
            ejecutar("UPDATE periodo_lectivo SET activo = 0");
        Ventana v;
        auto *p = abrir(v, b.docente);
        QVERIFY(!completado(p, 0));
        QVERIFY(!muestra(p, "ACTIVO"));
        for (int n = 1; n <= 4; ++n)
            QVERIFY(!habilitado(p, n));
        // The notice about creating a year shows only when no active year exists at all, not when
        // the active period's year alone is off.
        QCOMPARE(muestra(p, "No hay años lectivos creados. Creá uno primero en Períodos Lectivos."), caso == "ninguno");
        pulsar(boton(p, "Crear grupo"));
        // With no year proposed, the first refusal still names the school.
        QCOMPARE(mensaje(), QString("Seleccione un centro educativo"));
    }
};

PRUEBA_MAIN(TestCrearGrupo)
#include "test_crear_grupo.moc"
