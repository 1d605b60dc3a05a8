// The screen stack, the window's message bar and the modal dialogs.

#include "comun/gui.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogos.h"
#include "widgets/mensajes.h"
#include "widgets/navegacion.h"
#include "widgets/tema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include "comun/principal.h"

// This file's own window stands in for the one of the shared helpers.
using Prueba::borrarPendientes;

namespace {
// A window like the application's: a navigator whose route "/" is a page
// titled "Inicio", and the message bar.
struct Ventana {
    // The window the navigator fills; the message bar is registered against it, so tests look for
    // the bar among its children and check its geometry against its rect.
    QMainWindow ventana;
    Navegador *nav = new Navegador();
    // Counts how often the start factory ran: one run comes from the constructor, and
    // irAlInicioVaciaLaPila expects 2 after one more irAlInicio, which shows the "/" page is built
    // anew and not reused.
    int inicios = 0;
    Ventana()
    {
        ventana.setCentralWidget(nav);
        ventana.resize(1024, 768);
        BarraMensajes::registrarVentana(&ventana);
        nav->setFabricaInicio([this] {
            ++inicios;
            return new Pantalla(QStringLiteral("Inicio"));
        });
        // Builds the first screen, so every test starts at depth 1 with "Inicio" on top.
        nav->irAlInicio();
        ventana.show();
        // The focus checks below read QApplication::focusWidget, which needs an active window; a
        // failure only warns, and those checks then fail on their own.
        if (!QTest::qWaitForWindowActive(&ventana))
            qWarning("la ventana no se activó");
    }
    // The top widget cast to Pantalla, or null when it is not one.
    Pantalla *actual() const { return qobject_cast<Pantalla *>(nav->actual()); }
};
} // namespace

class TestNavegacion : public QObject {
    Q_OBJECT
private slots:
    // Hides the shared bar so one test's message is not read by the next, and runs the pending
    // deletions of popped screens.
    void cleanup()
    {
        BarraMensajes::ocultar();
        borrarPendientes();
    }

    void apilarYVolverConValor()
    {
        Ventana v;
        QPointer<Pantalla> inicio = v.actual();
        QVariant recibido;
        int vueltas = 0;
        auto *a = new Pantalla("A");
        v.nav->apilar(a, [&](const QVariant &valor) {
            recibido = valor;
            ++vueltas;
        });
        QPointer<Pantalla> b = new Pantalla("B");
        v.nav->apilar(b);
        // Depth 3 is the start screen, A and B.
        QCOMPARE(v.nav->profundidad(), 3);
        QCOMPARE(v.actual(), b.data());

        QTest::mouseClick(b->botonVolver(), Qt::LeftButton); // the back arrow pops without a value
        QCOMPARE(v.actual(), a);
        // Popped screens are only gone after the pending deletions run, which is why the QPointer
        // is checked after this call.
        borrarPendientes();
        QVERIFY(!b);
        // B was pushed without a callback, and A's callback fires only when A itself returns, so
        // the count is still 0.
        QCOMPARE(vueltas, 0);

        // A now on top: its value 42 reaches the callback given when it was pushed, and the start
        // screen is shown again.
        a->cerrar(42);
        QCOMPARE(vueltas, 1);
        QCOMPARE(recibido, QVariant(42));
        QCOMPARE(v.actual(), inicio.data());

        // At depth 1 the call leaves the stack as it is.
        v.nav->desapilar(); // never the last screen
        QCOMPARE(v.nav->profundidad(), 1);
        QCOMPARE(v.actual(), inicio.data());
    }

    void cerrarSoloLaDeArriba()
    {
        Ventana v;
        auto *a = new Pantalla("A");
        v.nav->apilar(a);
        auto *b = new Pantalla("B");
        v.nav->apilar(b);
        // cerrar on a screen that is not on top is ignored, so B stays and the depth stays 3.
        a->cerrar(); // not on top: nothing happens
        QCOMPARE(v.actual(), b);
        QCOMPARE(v.nav->profundidad(), 3);
    }

    void reemplazarNoDejaVuelta()
    {
        Ventana v;
        int vueltas = 0;
        QPointer<Pantalla> a = new Pantalla("A");
        v.nav->apilar(a, [&](const QVariant &) { ++vueltas; });
        auto *c = new Pantalla("C");
        // C takes A's place at the same depth, 2, and keeps A's return callback: closing C counts
        // once and leads back to "Inicio".
        v.nav->reemplazar(c);
        QCOMPARE(v.nav->profundidad(), 2);
        QCOMPARE(v.actual(), c);
        borrarPendientes();
        QVERIFY(!a);
        c->cerrar(); // its opener still hears of the return
        QCOMPARE(vueltas, 1);
        QCOMPARE(v.actual()->titulo(), QString("Inicio"));
    }

    // A page made without the title bar has none; asked for it (its title,
    // its back button) it gets one, still hidden; a page with a title has
    // it from the start, shown or not as asked.
    void barraDeTitulo()
    {
        // The third argument false builds the page without its bar; setTitulo and botonVolver then
        // create it, and it stays hidden after show.
        Pantalla sinBarra(QString(), nullptr, false);
        QVERIFY(!sinBarra.findChild<QToolButton *>());
        QCOMPARE(sinBarra.titulo(), QString());
        sinBarra.setTitulo(QStringLiteral("Título"));
        QCOMPARE(sinBarra.titulo(), QStringLiteral("Título"));
        QVERIFY(sinBarra.botonVolver());
        QCOMPARE(sinBarra.barra(), sinBarra.botonVolver()->parentWidget());
        sinBarra.show();
        QVERIFY(!sinBarra.barra()->isVisible());

        Pantalla conTitulo(QStringLiteral("Grupos"), nullptr, false);
        QCOMPARE(conTitulo.titulo(), QStringLiteral("Grupos"));
        Pantalla conBarra(QStringLiteral("Grupos"));
        conBarra.show();
        QVERIFY(conBarra.barra()->isVisible());
        // The bar is the layout's first item, above the body.
        QCOMPARE(conBarra.layout()->itemAt(0)->widget(), conBarra.barra());
    }

    void irAlInicioVaciaLaPila()
    {
        Ventana v;
        QPointer<Pantalla> inicio = v.actual();
        QPointer<Pantalla> a = new Pantalla("A");
        v.nav->apilar(a);
        v.nav->apilar(new Pantalla("B"));
        // Drops A, B and the old start screen, then asks the factory for a new one.
        v.nav->irAlInicio();
        borrarPendientes();
        QCOMPARE(v.nav->profundidad(), 1);
        QVERIFY(!a);
        QVERIFY(!inicio); // a new screen of the route "/"
        QCOMPARE(v.inicios, 2);
        QCOMPARE(v.actual()->titulo(), QString("Inicio"));
    }

    void elFocoVuelveAlCerrar()
    {
        Ventana v;
        auto *campo = new QLineEdit();
        // With a field ahead of it, focus coming back to campo and not to the first field shows
        // the focused widget itself is remembered.
        v.actual()->cuerpo()->addWidget(new QLineEdit());
        v.actual()->cuerpo()->addWidget(campo);
        ESPERAR_VERIFY(campo->isVisible());
        campo->setFocus();
        QCOMPARE(QApplication::focusWidget(), campo);
        auto *a = new Pantalla("A");
        v.nav->apilar(a);
        QVERIFY(QApplication::focusWidget() != campo);
        a->cerrar();
        QCOMPARE(QApplication::focusWidget(), campo);
    }

    // The bar belongs to the window: a message shown just before a page
    // closes stays over the screen below.
    void mensajeSobreviveAlCerrarLaPagina()
    {
        Ventana v;
        auto *a = new Pantalla("A");
        v.nav->apilar(a);
        // Shown from A; the bar belongs to the window, so A's deletion below leaves the text and
        // type in place.
        BarraMensajes::exito(a, "✅ Guardado");
        a->cerrar();
        borrarPendientes();
        QCOMPARE(BarraMensajes::textoActual(), QString("✅ Guardado"));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Exito);
        auto *barra = v.ventana.findChild<BarraMensajes *>();
        QVERIFY(barra && barra->isVisible());
        // The bar lies wholly inside the window.
        QVERIFY(v.ventana.rect().contains(barra->geometry()));
    }

    void unMensajeALaVez()
    {
        Ventana v;
        BarraMensajes::error(v.actual(), "Error: uno");
        BarraMensajes::advertencia(v.actual(), "dos");
        // The second message replaces the first in the same bar; there is never a second bar.
        QCOMPARE(BarraMensajes::textoActual(), QString("dos"));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Advertencia);
        QCOMPARE(v.ventana.findChildren<BarraMensajes *>().size(), 1);
    }

    void duraciones()
    {
        Ventana v;
        // How long a message stays, measured from before it was shown: a
        // loaded machine can make it stay longer, never shorter (a coarse
        // timer may end 5 % early, and the whole milliseconds read here may
        // lose one more).
        qint64 duracion = 0;
        const auto medir = [&v, &duracion](const QString &texto, int ms) {
            QElapsedTimer reloj;
            reloj.start();
            // A negative ms stands for info's own duration, four seconds by the test's words.
            if (ms < 0)
                BarraMensajes::info(v.actual(), texto);
            else
                BarraMensajes::mostrar(v.actual(), texto, TipoMensaje::Normal, ms);
            QCOMPARE(BarraMensajes::textoActual(), texto);
            // Waits up to 30 s for the bar to empty, then reads the time from before the message
            // was shown.
            ESPERAR_COMPARE_PLAZO(BarraMensajes::textoActual(), QString(), 30000);
            duracion = reloj.elapsed();
        };
        medir("cuatro segundos", -1);
        // Four seconds less 5 % is 3800 ms, less one for whole milliseconds gives 3799.
        QVERIFY2(duracion >= 3799, qPrintable(QString::number(duracion)));
        medir("corto", 300);
        // 300 ms less 5 % is 285, less one gives 284.
        QVERIFY2(duracion >= 284, qPrintable(QString::number(duracion)));
    }

    // How a confirmation ends, and what it answers.
    void confirmar_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<bool>("respuesta");
        QTest::newRow("clic fuera") << "fuera" << false;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("Cancelar") << "Cancelar" << false;
        QTest::newRow("botón de confirmar") << "Eliminar" << true;
    }
    void confirmar()
    {
        QFETCH(QString, accion);
        QFETCH(bool, respuesta);
        Ventana v;
        QStringList botones;
        // confirmar blocks in its own loop until answered; this zero timer runs inside that loop,
        // once the dialog is up, and acts on it as a user would.
        QTimer::singleShot(0, [&] {
            Dialogo *d = Dialogo::activo();
            QVERIFY(d);
            for (QPushButton *b : d->findChildren<QPushButton *>())
                botones << b->text();
            // A click at (5, 5) of the dialog stands for a click outside the card.
            if (accion == "fuera")
                QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5));
            else if (accion == "escape")
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                for (QPushButton *b : d->findChildren<QPushButton *>())
                    if (b->text() == accion)
                        QTest::mouseClick(b, Qt::LeftButton);
        });
        QCOMPARE(::confirmar(v.actual(), "Eliminar grupo", "¿Desea eliminar el grupo?"), respuesta);
        // The buttons are read in child order: Cancelar first, then the confirming one.
        QCOMPARE(botones, QStringList({"Cancelar", "Eliminar"}));
        // Once answered, no dialog is left active.
        QVERIFY(!Dialogo::activo());
    }

    void dialogoQueNoCierraFuera()
    {
        Ventana v;
        Dialogo d(v.actual(), "Importar");
        // With this off, neither the click outside nor Escape below closes it; only the button
        // wired to aceptar does.
        d.setCerrarAlPulsarFuera(false);
        QPushButton *ok = d.agregarBotonRelleno("Aceptar", Tema::kPrimario);
        connect(ok, &QPushButton::clicked, &d, &Dialogo::aceptar);
        d.abrir();
        QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible());
        QCOMPARE(Dialogo::activo(), &d);
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        // resultado returns an int, so the enum value is cast to compare.
        QCOMPARE(d.resultado(), int(Dialogo::Aceptado));
    }

    // Tab stays in the card; the screen below cannot be reached.
    void focoDentroDelDialogo()
    {
        Ventana v;
        auto *abajo = new QLineEdit();
        v.actual()->cuerpo()->addWidget(abajo);
        ESPERAR_VERIFY(abajo->isVisible());
        Dialogo d(v.actual(), "Nombre");
        auto *uno = new QLineEdit();
        auto *dos = new QLineEdit();
        d.contenido()->addWidget(uno);
        d.contenido()->addWidget(dos);
        QPushButton *cancelar = d.agregarBotonTexto("Cancelar");
        d.abrir();
        // Opening moves focus to the card's first field.
        QCOMPARE(QApplication::focusWidget(), uno);
        QList<QWidget *> vistos;
        // Six Tabs go twice round the three focusable widgets (uno, dos, cancelar); none lands on
        // the field under the dialog.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            vistos << QApplication::focusWidget();
        }
        QVERIFY(!vistos.contains(abajo));
        QVERIFY(vistos.contains(dos) && vistos.contains(cancelar) && vistos.contains(uno));
        // Ends the dialog with no answer before it and the window go out of scope.
        d.terminar(Dialogo::SinRespuesta);
    }

    void mensajeVisibleSobreElDialogo()
    {
        Ventana v;
        Dialogo d(v.actual(), "Datos");
        d.contenido()->addWidget(new QLabel("contenido"));
        BarraMensajes::info(v.actual(), "antes");
        d.abrir();
        auto *barra = v.ventana.findChild<BarraMensajes *>();
        // childAt at the bar's centre gives the topmost widget there: the bar, or one inside it,
        // means the dialog does not cover it, before and after an error sent from the dialog.
        const QPoint centro = barra->geometry().center();
        QWidget *arriba = v.ventana.childAt(centro);
        QVERIFY(arriba == barra || barra->isAncestorOf(arriba));
        BarraMensajes::error(&d, "Error: desde el diálogo");
        arriba = v.ventana.childAt(barra->geometry().center());
        QVERIFY(arriba == barra || barra->isAncestorOf(arriba));
        d.terminar(Dialogo::SinRespuesta);
    }

    // The card follows its content: a field's error line makes it taller
    // instead of squeezing the fields.
    void dialogoCreceConSuContenido()
    {
        Ventana v;
        Dialogo d(v.actual(), "Crear año lectivo");
        auto *anno = new CampoTexto("Año");
        auto *nombre = new CampoTexto("Nombre *");
        d.contenido()->addWidget(anno);
        d.contenido()->addWidget(nombre);
        d.agregarBotonTexto("Cancelar");
        d.abrir();
        // The card is found by its object name; its height is measured before any error line is
        // shown.
        auto *tarjeta = d.findChild<QFrame *>("tarjetaDialogo");
        const int altoCampo = anno->height();
        const int altoTarjeta = tarjeta->height();
        // Error lines on both fields must make the card taller while each field keeps its own size
        // hint, and clearing them brings the card back to its first height.
        anno->setError("Ingrese un año válido entre 2000 y 2100");
        nombre->setError("Ingrese un nombre");
        ESPERAR_VERIFY(tarjeta->height() > altoTarjeta);
        ESPERAR_COMPARE(anno->height(), anno->sizeHint().height());
        QVERIFY(anno->height() > altoCampo);
        QCOMPARE(nombre->height(), nombre->sizeHint().height());
        // Even grown, the card stays within the window.
        QVERIFY(v.ventana.rect().contains(tarjeta->geometry()));
        anno->setError(QString());
        nombre->setError(QString());
        ESPERAR_COMPARE(tarjeta->height(), altoTarjeta);
        d.terminar(Dialogo::SinRespuesta);
    }

    // A word wider than the card (a long surname) is cut, the whole message
    // in the tooltip: the card and its buttons stay within the window.
    void confirmacionConUnNombreLargo()
    {
        Ventana v;
        // "Luis " and 106 ñ with no space: one word wider than the card, so it cannot wrap.
        const QString nombre = "Luis " + QString(106, QChar(u'ñ'));
        const QString texto = "¿Desea eliminar a \"" + nombre + "\" de este grupo?";
        QString mostrado, ayuda;
        QRect tarjeta, boton;
        QTimer::singleShot(0, [&] {
            Dialogo *d = Dialogo::activo();
            QVERIFY(d);
            for (QLabel *l : d->findChildren<QLabel *>())
                if (l->text().startsWith("¿Desea")) {
                    mostrado = l->text();
                    ayuda = l->toolTip();
                }
            // Geometry read while the dialog is up; the button's rect is mapped to dialog
            // coordinates to compare it with the card's.
            tarjeta = d->findChild<QFrame *>("tarjetaDialogo")->geometry();
            for (QPushButton *b : d->findChildren<QPushButton *>())
                if (b->text() == "Eliminar")
                    boton = QRect(b->mapTo(d, QPoint(0, 0)), b->size());
            d->terminar(Dialogo::SinRespuesta);
        });
        QVERIFY(!::confirmar(v.actual(), "Eliminar Estudiante", texto));
        // The label is cut with an ellipsis, and its tooltip holds the whole text as
        // Tema::ayudaPlana gives it.
        QVERIFY(mostrado.contains("…") && mostrado.startsWith("¿Desea eliminar a \"Luis ñ"));
        QCOMPARE(ayuda, Tema::ayudaPlana(texto));
        QVERIFY(v.ventana.rect().contains(tarjeta));
        QVERIFY(tarjeta.contains(boton));
    }
};

// PRUEBA_MAIN runs the TestNavegacion slots.
PRUEBA_MAIN(TestNavegacion)
#include "test_navegacion.moc"
