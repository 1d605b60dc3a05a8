// The schools screen: search, add, rename and switch off.

#include "comun/entorno.h"
#include "comun/guardado_retenido.h"
#include "comun/gui.h"
#include "pantallas/centros.h"
#include "widgets/dialogos.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// Exercises the schools screen through its visible widgets only. nombres reads the visible name
// labels in layout order, abrir opens the screen and waits for its search field, and menu triggers
// a pop-up entry on the nth visible card. The main test walks search, add, edit and switch-off
// against seeded rows, checking both the list and the table. The held-file test hands a shared
// helper the dialog and a check of when the write landed. The failed-load test renames the table
// away to force an error.
QStringList nombres(QWidget *p)
{
    QStringList r;
    for (QLabel *l : p->findChildren<QLabel *>("nombreCentro"))
        if (l->isVisible())
            r << l->text();
    return r;
}

PantallaCentros *abrir(Ventana &v)
{
    auto *p = new PantallaCentros();
    v.abrir(p);
    // The search field stays hidden until a load succeeds, as cargaFallida shows, so its
    // visibility marks a finished load.
    esperarQue([p] { return p->findChild<QLineEdit *>()->isVisible(); });
    return p;
}

// Runs the menu entry `accion` of the school card at `n`.
void menu(QWidget *p, int n, const QString &accion)
{
    // Only visible buttons are counted, so n indexes the cards as shown, from 0; an entry whose
    // text does not match triggers nothing.
    QList<QToolButton *> botones;
    for (QToolButton *b : p->findChildren<QToolButton *>("menuCentro"))
        if (b->isVisible())
            botones << b;
    for (QAction *a : botones.at(n)->menu()->actions())
        if (a->text() == accion)
            a->trigger();
}

void esperarNombres(QWidget *p, const QStringList &esperado)
{
    // On timeout the message lists the names actually shown.
    QVERIFY2(esperarQue([&] { return nombres(p) == esperado; }), qPrintable(nombres(p).join(", ")));
}

} // namespace

class TestCentros : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    void init() { nuevaBase(); }

    void buscarAgregarRenombrarDesactivar()
    {
        insertar("centro_educativo", {{"nombre", "Liceo Norte"}});
        insertar("centro_educativo", {{"nombre", "Escuela Central"}});
        // Switched off, so it must not appear in the list.
        insertar("centro_educativo", {{"nombre", "Colegio Viejo"}, {"activo", 0}});
        Ventana v;
        auto *p = abrir(v);
        // Sorted by name, with the inactive school left out.
        esperarNombres(p, {"Escuela Central", "Liceo Norte"});
        auto *busqueda = p->findChild<QLineEdit *>();
        // Padding and capitals still match, so the search trims and ignores case.
        escribir(busqueda, "  NORTE ");
        esperarNombres(p, {"Liceo Norte"});
        escribir(busqueda, "nada");
        // No match shows the same text as having no schools.
        QVERIFY(esperarQue([p] { return muestra(p, "No hay centros activos."); }));
        escribir(busqueda, "");

        // The exact name of an active school creates nothing.
        pulsar(boton(p, "Agregar"));
        Dialogo *d = esperarDialogo();
        QCOMPARE(d->etiquetaTitulo()->text(), QString("Agregar centro educativo"));
        escribir(d->findChild<QLineEdit *>(), "Liceo Norte");
        pulsar(boton(d, "Guardar"));
        QVERIFY(esperarQue([] { return mensaje() == "Centro guardado."; }));
        // A switched-off name gives a new school; words start in capitals.
        pulsar(boton(p, "Agregar"));
        d = esperarDialogo();
        escribir(d->findChild<QLineEdit *>(), "colegio viejo");
        // Capitals are applied to the field as it is typed, not only on save.
        QCOMPARE(d->findChild<QLineEdit *>()->text(), QString("Colegio Viejo"));
        pulsar(boton(d, "Guardar"));
        esperarNombres(p, {"Colegio Viejo", "Escuela Central", "Liceo Norte"});
        // 3 seeded rows plus the new Colegio Viejo make 4, so the inactive row was not reused and
        // Liceo Norte was not duplicated.
        QCOMPARE(shell("SELECT count(*) FROM centro_educativo"), QString("4"));
        pulsar(boton(p, "Agregar"));
        d = esperarDialogo();
        escribir(d->findChild<QLineEdit *>(), "   ");
        pulsar(boton(d, "Guardar"));
        QCOMPARE(mensaje(), QString("Ingresá el nombre del centro."));
        // A blank name is refused with a message, and the dialog stays open.
        QCOMPARE(Dialogo::activo(), d);
        QTest::keyClick(d->findChild<QLineEdit *>(), Qt::Key_Escape);
        QVERIFY(!Dialogo::activo());

        // Index 1 of Colegio Viejo, Escuela Central, Liceo Norte is Escuela Central.
        menu(p, 1, "Editar");
        d = esperarDialogo();
        QCOMPARE(d->findChild<QLineEdit *>()->text(), QString("Escuela Central"));
        escribir(d->findChild<QLineEdit *>(), "  Escuela Sur ");
        // Saved trimmed, as the list below shows.
        pulsar(boton(d, "Guardar"));
        QVERIFY(esperarQue([] { return mensaje() == "Centro actualizado."; }));
        esperarNombres(p, {"Colegio Viejo", "Escuela Sur", "Liceo Norte"});

        QString pregunta;
        // Registered before the menu opens the confirmation; it reads the last label as the
        // question and confirms.
        alAbrirse([&](Dialogo *c) {
            pregunta = c->findChildren<QLabel *>().last()->text();
            pulsar(boton(c, "Desactivar"));
        });
        // After the rename, index 2 is Liceo Norte.
        menu(p, 2, "Desactivar");
        QCOMPARE(pregunta, QString("¿Deseás desactivar el centro “Liceo Norte”?"));
        QVERIFY(esperarQue([] { return mensaje() == "Centro desactivado."; }));
        esperarNombres(p, {"Colegio Viejo", "Escuela Sur"});
        // The row is kept with activo 0 rather than deleted.
        QCOMPARE(shell("SELECT activo FROM centro_educativo WHERE nombre = 'Liceo Norte'"), QString("0"));
    }

    // Another program holds the file while a school's name is saved: the
    // dialog stays with it (Esc and a click outside wait), and closes once
    // it is written, the list showing it; the lock wait over, it says the
    // failure and keeps the name.
    void dialogoEsperaAlGuardado_data()
    {
        QTest::addColumn<bool>("editar");
        QTest::addColumn<bool>("conClic");
        QTest::addColumn<bool>("seGuarda");
        // Four rows: add and edit, each once with Esc while the other program lets go and once
        // with a click outside until the lock wait ends.
        for (bool editar : {false, true}) {
            const QByteArray dialogo = editar ? "editar: " : "agregar: ";
            QTest::newRow(dialogo + "Esc, el otro programa suelta el archivo") << editar << false << true;
            QTest::newRow(dialogo + "clic fuera, la espera se acaba") << editar << true << false;
        }
    }
    void dialogoEsperaAlGuardado()
    {
        QFETCH(bool, editar);
        QFETCH(bool, conClic);
        QFETCH(bool, seGuarda);
        insertar("centro_educativo", {{"nombre", "Liceo Norte"}});
        Ventana v;
        auto *p = abrir(v);
        esperarNombres(p, {"Liceo Norte"});
        if (editar)
            menu(p, 0, "Editar");
        else
            pulsar(boton(p, "Agregar"));
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        auto *campo = d->findChild<QLineEdit *>();
        escribir(campo, "Escuela Sur");
        const QString consulta = "SELECT group_concat(nombre, ',') FROM (SELECT nombre FROM centro_educativo ORDER BY nombre)";
        // Editing renames the only school, so the table holds just Escuela Sur; adding gives both
        // names, ordered by the subquery before group_concat joins them.
        const QString escrito = editar ? "Escuela Sur" : "Escuela Sur,Liceo Norte";
        dialogoEsperaSuGuardado(d, boton(d, "Guardar"), campo, conClic, seGuarda,
                                [&] { return shell(consulta) == escrito; });
        // The list is checked only when the save went through.
        if (seGuarda)
            esperarNombres(p, escrito.split(','));
    }

    // A failed load says so in place of the list, and "Reintentar" loads again.
    void cargaFallida()
    {
        insertar("centro_educativo", {{"nombre", "Liceo Norte"}});
        // Renaming the table makes the screen's load query fail while keeping the row for later.
        ejecutar("ALTER TABLE centro_educativo RENAME TO apartada");
        Ventana v;
        auto *p = new PantallaCentros();
        v.abrir(p);
        QVERIFY(esperarQue([p] { return muestraParte(p, "Error cargando centros: "); }));
        // The search field stays hidden while the load has failed.
        QVERIFY(!p->findChild<QLineEdit *>()->isVisible());
        ejecutar("ALTER TABLE apartada RENAME TO centro_educativo");
        pulsar(botonLlamado(p, "botonReintentar"));
        esperarNombres(p, {"Liceo Norte"});
        QVERIFY(p->findChild<QLineEdit *>()->isVisible());
    }
};

PRUEBA_MAIN(TestCentros)
#include "test_centros.moc"
