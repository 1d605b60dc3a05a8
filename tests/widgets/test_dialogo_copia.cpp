// The copy-from-another-group dialog through its widgets: the copy runs with
// the chosen group only when "Copiar" closes it, never when it is left
// otherwise or when the screen that asked for it has closed meanwhile.

#include "comun/gui.h"
#include "widgets/dialogo_copia.h"
#include "widgets/mensajes.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// The second group's name carries tags, so the list can be checked to show that exact string as
// its item text; "n" is what the content line reports for each group.
const Filas kGrupos = {{{"id", 7}, {"nombre", "7-1"}, {"n", 3}}, {{"id", 9}, {"nombre", "<b>8-2</b>"}, {"n", 1}}};

// The content line is built from the chosen group's "n" value, so picking the group with n = 3
// shows "Tiene 3" in the info label.
DialogoCopia::Textos textos()
{
    DialogoCopia::Textos t;
    t.titulo = "Copiar cosas";
    t.indicacion = "Elegí el grupo.";
    t.sinCandidatos = "No hay otros grupos.";
    t.contenido = [](const Fila &g) { return "Tiene " + g.value("n").toString(); };
    return t;
}

// The groups as a finished job answers them.
Lectura<Filas> listados(const Filas &grupos)
{
    // The promise is started, filled and finished before its future is wrapped, so ofrecer
    // receives a read that has already ended with these groups.
    QPromise<Filas> p;
    p.start();
    p.addResult(grupos);
    p.finish();
    return Lectura(p.future());
}

// The ways a dialog can end; PantallaCerrada deletes the screen that asked for the copy and only
// then accepts the dialog.
enum Cierre { Copiar, Cancelar, Escape, Fuera, PantallaCerrada };

} // namespace

// Declared so addColumn and QFETCH can carry a Cierre as a column value.
Q_DECLARE_METATYPE(Cierre)

class TestDialogoCopia : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configurarInterfaz(); }
    // Each row starts with no dialog open and nothing left over from the row before it.
    void cleanup()
    {
        cerrarDialogos();
        borrarPendientes();
    }

    void soloCopiarCopia_data()
    {
        QTest::addColumn<Cierre>("cierre");
        QTest::addColumn<int>("elegido");    // index in the list, -1: none
        QTest::addColumn<qint64>("copiado"); // 0: no copy
        // Index 1 is the group with id 9, so 9 is the origin handed to the copy callback.
        QTest::newRow("copiar el segundo") << Copiar << 1 << qint64(9);
        QTest::newRow("copiar sin elegir") << Copiar << -1 << qint64(0);
        QTest::newRow("cancelar") << Cancelar << 0 << qint64(0);
        QTest::newRow("escape") << Escape << 0 << qint64(0);
        QTest::newRow("fuera de la tarjeta") << Fuera << 0 << qint64(0);
        QTest::newRow("la pantalla se cerró") << PantallaCerrada << 0 << qint64(0);
    }
    void soloCopiarCopia()
    {
        QFETCH(Cierre, cierre);
        QFETCH(int, elegido);
        QFETCH(qint64, copiado);
        Ventana v;
        // A QPointer, so the screen reads as null once it is deleted in the PantallaCerrada row.
        QPointer<QWidget> pantalla = new QWidget();
        v.abrir(pantalla);
        // Stays 0 unless the callback runs, which matches the 0 that the rows use for no copy.
        qint64 copia = 0;
        DialogoCopia::ofrecer(pantalla, textos(), {}, listados(kGrupos), [&copia](qint64 origen) { copia = origen; });
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        // Becomes null once the dialog is destroyed, and that is how every way of closing it is
        // detected.
        QPointer<Dialogo> vivo(d);
        auto *lista = d->findChild<QComboBox *>("grupoOrigen");
        auto *info = d->findChild<QLabel *>("infoGrupo");
        QCOMPARE(lista->count(), 2);
        QCOMPARE(lista->itemText(1), QString("<b>8-2</b>"));
        QVERIFY(!boton(d, "Copiar")->isEnabled());
        QVERIFY(!info->isVisible());
        if (elegido >= 0) {
            lista->setCurrentIndex(elegido);
            QVERIFY(boton(d, "Copiar")->isEnabled());
            ESPERAR_VERIFY(info->isVisible());
            QCOMPARE(info->text(), "Tiene " + kGrupos[elegido].value("n").toString());
        }
        switch (cierre) {
        case Copiar:
            pulsar(boton(d, "Copiar"));
            if (elegido < 0) {
                // Disabled: it stays open; accepted some other way, it copies nothing.
                asentar();
                QVERIFY(vivo);
                // Accepting directly goes around the disabled button; with nothing chosen the copy
                // must still not run.
                d->aceptar();
            }
            break;
        case Cancelar: pulsar(boton(d, "Cancelar")); break;
        case Escape: QTest::keyClick(d, Qt::Key_Escape); break;
        case Fuera: QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3)); break;
        case PantallaCerrada:
            // Index 0 is still chosen here, so an origin would exist; the copy must be dropped
            // only because the screen is gone.
            delete pantalla;
            d->aceptar();
            break;
        }
        ESPERAR_VERIFY(!vivo);
        QCOMPARE(copia, copiado);
    }

    // With no other group there is no dialog, only the message.
    void sinCandidatos()
    {
        Ventana v;
        auto *pantalla = new QWidget();
        v.abrir(pantalla);
        bool copiado = false;
        DialogoCopia::ofrecer(pantalla, textos(), {}, listados({}), [&copiado](qint64) { copiado = true; });
        ESPERAR_COMPARE(mensaje(), QString("No hay otros grupos."));
        QVERIFY(!Dialogo::activo());
        QVERIFY(!copiado);
    }

    // A list of groups that could not be read says so, in red, and opens nothing.
    void listaIlegible()
    {
        Ventana v;
        auto *pantalla = new QWidget();
        v.abrir(pantalla);
        QPromise<Filas> p;
        p.start();
        // A failed read; the message shown is the fixed prefix followed by the exception's text.
        p.setException(ErrorTulmera("database is locked"));
        p.finish();
        bool copiado = false;
        DialogoCopia::ofrecer(pantalla, textos(), {}, Lectura(p.future()), [&copiado](qint64) { copiado = true; });
        ESPERAR_COMPARE(mensaje(), QString("Error al listar grupos para copiar: database is locked"));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
        QVERIFY(!Dialogo::activo());
        QVERIFY(!copiado);
    }
};

PRUEBA_MAIN(TestDialogoCopia)
#include "test_dialogo_copia.moc"
