// The input filter, the labelled field, the note field, the busy button,
// the hover button and the fill bar, driven through the real widgets.

#include "widgets/boton_con_hover.h"
#include "widgets/campo_nota.h"
#include "widgets/campo_texto.h"
#include "widgets/filtro_entrada.h"
#include "comun/gui.h"
#include "widgets/formulario.h"
#include "widgets/progreso.h"
#include "widgets/pulsable.h"
#include "widgets/selectores.h"
#include "widgets/tema.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include "widgets/dialogos.h"
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>
#include <QPushButton>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <memory>
#include "comun/principal.h"

using namespace Prueba;

class TestControles : public QObject {
    Q_OBJECT
private slots:
    // Each edit keeps the longest leading part that matches: a key that
    // does not fit is dropped, a pasted text is cut where it stops fitting.
    void filtrar_data()
    {
        QTest::addColumn<QString>("patron");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("pegado");
        const QString nota = "^\\d{0,3}\\.?\\d{0,2}";
        QTest::newRow("cabe entero") << nota << "12.34"
                                     << "12.34"
                                     << "12.34";
        QTest::newRow("sobra un decimal") << nota << "12.345"
                                          << "12.34"
                                          << "12.34";
        QTest::newRow("segundo punto") << nota << "1.2.3"
                                       << "1.23"
                                       << "1.2";
        QTest::newRow("letra en medio") << nota << "1a2"
                                        << "12"
                                        << "1";
        QTest::newRow("empieza con letra") << nota << "x12"
                                           << "12"
                                           << "";
        QTest::newRow("dígitos no ASCII") << "[0-9]*"
                                          << "1٣2"
                                          << "12"
                                          << "1";
        QTest::newRow("\\d solo ASCII") << "\\d*"
                                        << "4٣"
                                        << "4"
                                        << "4";
        QTest::newRow("largo máximo") << "[0-9-]{0,5}"
                                      << "1-2-345"
                                      << "1-2-3"
                                      << "1-2-3";
    }
    void filtrar()
    {
        QFETCH(QString, patron);
        QFETCH(QString, texto);
        QFETCH(QString, tecleado);
        QFETCH(QString, pegado);
        QLineEdit campo;
        FiltroEntrada::aplicar(&campo, patron);
        teclear(&campo, texto);
        QCOMPARE(campo.text(), tecleado);
        campo.clear();
        campo.insert(texto);
        QCOMPARE(campo.text(), pegado);
        QCOMPARE(FiltroEntrada::filtrar(texto, QRegularExpression(QRegularExpression::anchoredPattern(patron))), pegado);
    }

    void filtroConservaLoEscritoAlEditarEnMedio()
    {
        QLineEdit campo;
        FiltroEntrada::aplicar(&campo, "[0-9]*");
        teclear(&campo, "1234");
        campo.setCursorPosition(2);
        teclear(&campo, "x");
        QCOMPARE(campo.text(), QString("12"));
        QCOMPARE(campo.cursorPosition(), 2);
    }

    // A stored text put into a field shows its beginning; typing keeps the
    // cursor at the end.
    void campoMuestraElPrincipioDeLoCargado()
    {
        CampoTexto c(QStringLiteral("Descripción"));
        c.resize(160, c.sizeHint().height());
        c.show();
        c.setTexto(QStringLiteral("Comprende el texto leído y lo explica con sus propias palabras al grupo"));
        QCOMPARE(c.edicion()->cursorPosition(), 0);
        c.edicion()->setFocus();
        c.edicion()->end(false);
        QTest::keyClicks(c.edicion(), "!");
        QCOMPARE(c.edicion()->cursorPosition(), c.texto().size());
    }

    // The date picker, under the application's theme, greys the days of the
    // months around the shown one and draws its month arrows in white on its
    // blue header, visible under the pointer too.
    void calendarioGrisaLosDiasDeOtrosMeses()
    {
        configurarInterfaz();
        QColor deOtroMes, delMes, flecha;
        int claros = 0, oscuros = 0; // pixels of the hovered arrow's middle
        alAbrirse([&](Dialogo *d) {
            auto *cal = d->findChild<QCalendarWidget *>(QStringLiteral("calendario"));
            QVERIFY(cal);
            auto *vista = cal->findChild<QAbstractItemView *>();
            QVERIFY(vista);
            // Six weeks under the day names: the last cell is in April,
            // the fourth row in the middle of March.
            const QAbstractItemModel *m = vista->model();
            const QModelIndex ultimo = m->index(m->rowCount() - 1, m->columnCount() - 1);
            deOtroMes = m->data(ultimo, Qt::ForegroundRole).value<QColor>();
            delMes = m->data(m->index(3, 3), Qt::ForegroundRole).value<QColor>();
            auto *prev = cal->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth"));
            QVERIFY(prev);
            const QImage img = prev->icon().pixmap(24, 24).toImage();
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qAlpha(img.pixel(x, y)) == 255)
                        flecha = img.pixelColor(x, y);
            QTest::mouseMove(prev, prev->rect().center());
            ESPERAR_VERIFY(prev->underMouse());
            const QRect medio(prev->rect().center() - QPoint(12, 12), QSize(24, 24));
            const QImage pasando = prev->parentWidget()->grab(medio.translated(prev->pos())).toImage();
            for (int y = 0; y < pasando.height(); ++y)
                for (int x = 0; x < pasando.width(); ++x) {
                    const int luz = pasando.pixelColor(x, y).lightness();
                    claros += luz > 240;
                    oscuros += luz < 160;
                }
            d->rechazar();
        });
        Ventana v;
        elegirFecha(&v, QDate(2027, 3, 10), QDate(2020, 1, 1), QDate(2030, 1, 1));
        QCOMPARE(deOtroMes, Tema::kGris500);
        QVERIFY2(delMes.lightness() < Tema::kGris500.lightness() - 60, qPrintable(delMes.name())); // dark text
        QCOMPARE(flecha, Tema::kBlanco);
        // The white arrow over a blue that is not white.
        QVERIFY2(claros > 10 && oscuros > 100, qPrintable(QString("%1 %2").arg(claros).arg(oscuros)));
    }

    void campoValidaYMuestraElError()
    {
        CampoTexto c("Cédula", "badge");
        c.setValidador([](const QString &t) { return t.trimmed().isEmpty() ? QString("Ingrese su cédula") : QString(); });
        c.show();
        QVERIFY(!c.validar());
        QCOMPARE(c.error(), QString("Ingrese su cédula"));
        bool visible = false; // the message stands under the field
        for (QLabel *l : c.findChildren<QLabel *>())
            visible = visible || (l->isVisible() && l->text() == "Ingrese su cédula");
        QVERIFY(visible);
        teclear(c.edicion(), "1");
        QCOMPARE(c.error(), QString()); // edited: the message goes
        QVERIFY(c.validar());
    }

    void ojoDeContrasenna()
    {
        CampoTexto c("Contraseña", "lock");
        c.setContrasena();
        c.show();
        QCOMPARE(c.edicion()->echoMode(), QLineEdit::Password);
        QVERIFY(c.botonOjo());
        QCOMPARE(c.botonOjo()->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(c.botonOjo(), Qt::LeftButton);
        QCOMPARE(c.edicion()->echoMode(), QLineEdit::Normal);
        QVERIFY(c.textoVisible());
        QTest::mouseClick(c.botonOjo(), Qt::LeftButton);
        QCOMPARE(c.edicion()->echoMode(), QLineEdit::Password);
    }

    void botonOcupado()
    {
        QWidget caja;
        auto *l = new QHBoxLayout(&caja);
        auto *b = new BotonOcupado("Guardar cambios");
        auto *otro = new QPushButton("Eliminar");
        l->addWidget(b);
        l->addWidget(otro);
        l->addStretch();
        caja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&caja));
        caja.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&caja));
        b->setFocus(Qt::TabFocusReason);
        const QSize antes = b->size();
        QSignalSpy pulsado(b, &QPushButton::clicked);
        QSignalSpy otroPulsado(otro, &QPushButton::clicked);
        b->setOcupado(true);
        procesarEventos();
        QVERIFY(!b->isEnabled());
        // The keyboard's focus does not pass to the next button meanwhile.
        QVERIFY(!otro->hasFocus());
        QTest::keyClick(&caja, Qt::Key_Space);
        QCOMPARE(otroPulsado.size(), 0);
        QCOMPARE(b->text(), QString());
        QVERIFY(b->findChild<AnilloProgreso *>()->isVisible());
        QCOMPARE(b->size(), antes); // the ring takes the label's place, not its room
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(pulsado.size(), 0);
        b->setOcupado(false);
        QVERIFY(b->isEnabled());
        QVERIFY(b->hasFocus());
        QCOMPARE(b->text(), QString("Guardar cambios"));
        QVERIFY(!b->findChild<AnilloProgreso *>()->isVisible());
    }

    // Each look and form: its size, the blend under the pointer and back
    // with its shadow, and one action for each press: a click, Space,
    // Return, the button's own click(); none for a press let go outside, nor
    // for the repeats of a key held down.
    void botonConHover_data()
    {
        QTest::addColumn<int>("forma");    // 0 labelled action, 1 icon action, 2 highlighted
        QTest::addColumn<QSize>("tamano"); // width 0: as wide as its label
        QTest::addColumn<QColor>("reposo");
        QTest::addColumn<QColor>("encima");
        QTest::addColumn<bool>("sombraEnReposo");
        QTest::addColumn<double>("difuminadoEncima");
        const QColor azul(0x19, 0x76, 0xD2), azulClaro(0x1E, 0x88, 0xE5);
        QTest::newRow("acción con etiqueta") << 0 << QSize(0, 36) << azul << azulClaro << false << 6.0;
        QTest::newRow("acción solo icono") << 1 << QSize(36, 36) << azul << azulClaro << false << 6.0;
        QTest::newRow("destacado") << 2 << QSize(0, 38) << QColor(0xFF, 0xB3, 0x00) << QColor(0xFF, 0x8F, 0x00) << true
                                   << 18.0;
    }

    void botonConHover()
    {
        QFETCH(int, forma);
        QFETCH(QSize, tamano);
        QFETCH(QColor, reposo);
        QFETCH(QColor, encima);
        QFETCH(bool, sombraEnReposo);
        QFETCH(double, difuminadoEncima);
        int pulsado = 0;
        const auto pulsar = [&pulsado] { ++pulsado; };
        QWidget caja;
        auto *b = forma == 2 ? new BotonConHover(pulsar, "insert_chart", "Ver promedio final",
                                                 BotonConHover::Aspecto::Destacado, &caja)
                             : new BotonConHover(pulsar, "assignment", "Examen", forma == 0, &caja);
        b->resize(b->sizeHint());
        caja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&caja));
        QCOMPARE(b->height(), tamano.height());
        if (tamano.width() > 0)
            QCOMPARE(b->width(), tamano.width());
        else
            QVERIFY(b->width() > QFontMetrics(b->font()).horizontalAdvance(b->etiqueta()));
        // Found by its label like any button; the icon form says it in a tooltip.
        QCOMPARE(boton(&caja, b->etiqueta()), b);
        QCOMPARE(b->toolTip(), forma == 1 ? b->etiqueta() : QString());
        QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);

        auto *sombra = b->findChild<QGraphicsDropShadowEffect *>();
        QCOMPARE(b->colorFondo(), reposo);
        QCOMPARE(b->sombraVisible(), sombraEnReposo);
        QEnterEvent entrar(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(b, &entrar);
        QVERIFY(b->enHover());
        ESPERAR_COMPARE(b->colorFondo(), encima);
        QVERIFY(b->sombraVisible());
        QCOMPARE(sombra->blurRadius(), difuminadoEncima);
        QEvent salir(QEvent::Leave);
        QApplication::sendEvent(b, &salir);
        ESPERAR_COMPARE(b->colorFondo(), reposo);
        QCOMPARE(b->sombraVisible(), sombraEnReposo);

        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(pulsado, 1);
        QTest::keyClick(b, Qt::Key_Space);
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(pulsado, 3);
        // A key held down presses once.
        QKeyEvent repetida(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(b, &repetida);
        QCOMPARE(pulsado, 3);
        b->click();
        QCOMPARE(pulsado, 4);
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(-5, -5));
        QCOMPARE(pulsado, 4);
    }

    // Without an action: grey, forbidden, hover changes nothing, a press does nothing.
    void botonConHoverSinAccion()
    {
        BotonConHover inactivo({}, "assignment", "Examen", true);
        inactivo.resize(inactivo.sizeHint());
        inactivo.show();
        QCOMPARE(inactivo.cursor().shape(), Qt::ForbiddenCursor);
        QCOMPARE(inactivo.focusPolicy(), Qt::NoFocus);
        QCOMPARE(inactivo.colorFondo(), QColor(0xE0, 0xE0, 0xE0));
        QCOMPARE(inactivo.colorIcono(), QColor(0x9E, 0x9E, 0x9E));
        QEnterEvent entrar(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&inactivo, &entrar);
        QVERIFY(inactivo.enHover());
        // No hover animation started: its look stays as it is.
        QCOMPARE(inactivo.findChild<QVariantAnimation *>()->state(), QAbstractAnimation::Stopped);
        procesarEventos();
        QCOMPARE(inactivo.colorFondo(), QColor(0xE0, 0xE0, 0xE0));
        QVERIFY(!inactivo.sombraVisible());
        QSignalSpy pulsado(&inactivo, &QAbstractButton::clicked);
        QTest::mouseClick(&inactivo, Qt::LeftButton);
        QTest::keyClick(&inactivo, Qt::Key_Space);
        QCOMPARE(pulsado.size(), 0);
    }

    // The fill bar as painted: the share filled in its colour over the track
    // in its own colour; a small share shows at least a round dot unless the
    // bar grows from nothing.
    void barraProgreso_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<bool>("desdeCero");
        QTest::addColumn<int>("minimo");
        QTest::addColumn<int>("maximo"); // columns of the fill along the middle row
        QTest::newRow("la mitad") << 0.5 << false << 99 << 101;
        QTest::newRow("1 % es un punto") << 0.01 << false << 7 << 8;
        QTest::newRow("1 % desde cero") << 0.01 << true << 1 << 2;
        QTest::newRow("nada") << 0.0 << false << 0 << 0;
    }

    void barraProgreso()
    {
        QFETCH(double, valor);
        QFETCH(bool, desdeCero);
        QFETCH(int, minimo);
        QFETCH(int, maximo);
        const QColor relleno(0xD3, 0x2F, 0x2F), pista(0xE3, 0xE7, 0xEE);
        BarraProgreso barra(8);
        barra.resize(200, 8);
        barra.setColor(relleno);
        barra.setColorPista(pista);
        barra.setRellenoDesdeCero(desdeCero);
        barra.setValor(valor);
        const QImage imagen = barra.grab().toImage();
        int llenas = 0;
        for (int x = 0; x < imagen.width(); ++x) {
            const QColor c = imagen.pixelColor(x, 4);
            llenas += qAbs(c.red() - relleno.red()) + qAbs(c.green() - relleno.green()) < 60 ? 1 : 0;
        }
        QVERIFY2(llenas >= minimo && llenas <= maximo, qPrintable(QString::number(llenas)));
        QCOMPARE(imagen.pixelColor(180, 4), pista);
    }

    // An open drop-down shows all its items up to ten, without scrolling.
    void desplegableMuestraSusElementos()
    {
        configurarInterfaz();
        QComboBox dias;
        dias.addItems({"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"});
        dias.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dias));
        dias.showPopup();
        QAbstractItemView *lista = dias.view();
        ESPERAR_VERIFY(lista->isVisible());
        ESPERAR_COMPARE(lista->verticalScrollBar()->maximum(), 0);
        QVERIFY(lista->visualRect(dias.model()->index(6, 0)).bottom() <= lista->viewport()->height());
        dias.hidePopup();
    }

    // A card that acts as a button is a Tab stop, not a click stop: focused
    // from the keyboard it shows the ring, and Space, Enter and the keypad's
    // Enter run its action once (a key held down too).
    void pulsableDesdeElTeclado_data()
    {
        QTest::addColumn<QKeyCombination>("tecla");
        QTest::addColumn<int>("veces");
        QTest::newRow("Espacio") << QKeyCombination(Qt::Key_Space) << 1;
        QTest::newRow("Enter") << QKeyCombination(Qt::Key_Return) << 1;
        QTest::newRow("Enter del teclado numérico") << (Qt::KeypadModifier | Qt::Key_Enter) << 1;
        QTest::newRow("otra tecla") << QKeyCombination(Qt::Key_A) << 0;
        QTest::newRow("Ctrl+Enter") << (Qt::ControlModifier | Qt::Key_Return) << 0;
    }
    void pulsableDesdeElTeclado()
    {
        QFETCH(QKeyCombination, tecla);
        QFETCH(int, veces);
        configurarInterfaz();
        QWidget caja;
        auto *l = new QVBoxLayout(&caja);
        auto *campo = new QLineEdit();
        int pulsada = 0;
        auto *tarjeta = new Pulsable([&pulsada] { ++pulsada; });
        tarjeta->setStyleSheet(QString("QFrame { background: %1; border-radius: 10px; }").arg(Tema::css(Tema::kBlanco)));
        tarjeta->setMinimumSize(200, 60);
        l->addWidget(campo);
        l->addWidget(tarjeta);
        caja.show();
        QVERIFY(QTest::qWaitForWindowActive(&caja));
        campo->setFocus();
        const QImage sinFoco = tarjeta->grab().toImage();

        QTest::mouseClick(tarjeta, Qt::LeftButton, {}, tarjeta->rect().center());
        QCOMPARE(pulsada, 1);
        QCOMPARE(QApplication::focusWidget(), campo); // a click does not take the focus
        pulsada = 0;

        QTest::keyClick(campo, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tarjeta);
        ESPERAR_VERIFY(tarjeta->grab().toImage() != sinFoco);
        QTest::keyClick(tarjeta, tecla.key(), tecla.keyboardModifiers());
        QCOMPARE(pulsada, veces);
        QTest::keyEvent(QTest::Press, tarjeta, tecla.key(), tecla.keyboardModifiers());
        QKeyEvent repetida(QEvent::KeyPress, tecla.key(), tecla.keyboardModifiers(), QString(), true);
        QApplication::sendEvent(tarjeta, &repetida);
        QCOMPARE(pulsada, 2 * veces);

        QTest::keyClick(tarjeta, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), campo);
        ESPERAR_COMPARE(tarjeta->grab().toImage(), sinFoco);
    }

    // Enter on a focused push or tool button presses it, as Space does; a
    // control that takes Enter itself keeps it, and a dialog's button that
    // Enter already pressed is pressed once.
    void enterPulsaElBotonEnfocado_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QKeyCombination>("tecla");
        QTest::addColumn<int>("veces");
        QTest::newRow("botón, Enter") << "boton" << QKeyCombination(Qt::Key_Return) << 1;
        QTest::newRow("botón, Enter del teclado numérico") << "boton" << (Qt::KeypadModifier | Qt::Key_Enter) << 1;
        QTest::newRow("botón, Espacio") << "boton" << QKeyCombination(Qt::Key_Space) << 1;
        QTest::newRow("botón, Shift+Enter") << "boton" << (Qt::ShiftModifier | Qt::Key_Return) << 0;
        QTest::newRow("botón de icono, Enter") << "icono" << QKeyCombination(Qt::Key_Return) << 1;
        QTest::newRow("botón que filtra su Enter") << "filtrado" << QKeyCombination(Qt::Key_Return) << 0;
        QTest::newRow("campo, Enter") << "campo" << QKeyCombination(Qt::Key_Return) << 0;
        QTest::newRow("botón de un QDialog, Enter") << "dialogo" << QKeyCombination(Qt::Key_Return) << 1;
    }
    void enterPulsaElBotonEnfocado()
    {
        QFETCH(QString, control);
        QFETCH(QKeyCombination, tecla);
        QFETCH(int, veces);
        configurarInterfaz();
        QDialog dialogo; // as a plain window unless the row says otherwise
        QWidget ventana;
        QWidget *raiz = control == "dialogo" ? static_cast<QWidget *>(&dialogo) : &ventana;
        auto *l = new QVBoxLayout(raiz);
        auto *campo = new QLineEdit();
        auto *boton = new QPushButton("Guardar");
        auto *icono = new QToolButton();
        l->addWidget(campo);
        l->addWidget(boton);
        l->addWidget(icono);
        int pulsado = 0;
        QObject::connect(boton, &QPushButton::clicked, [&pulsado] { ++pulsado; });
        QObject::connect(icono, &QToolButton::clicked, [&pulsado] { ++pulsado; });
        // A screen that takes Enter before its controls (as the login does).
        struct Filtro : QObject {
            bool eventFilter(QObject *, QEvent *e) override
            {
                return e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Return;
            }
        } filtro;
        if (control == "filtrado")
            boton->installEventFilter(&filtro);
        raiz->show();
        QVERIFY(QTest::qWaitForWindowActive(raiz));
        QWidget *enfocado = control == "campo"   ? static_cast<QWidget *>(campo)
                            : control == "icono" ? static_cast<QWidget *>(icono)
                                                 : boton;
        enfocado->setFocus();
        QTest::keyClick(enfocado, tecla.key(), tecla.keyboardModifiers());
        QCOMPARE(pulsado, veces);
    }

    // One press acts once: a field's Enter that handed the focus to a button
    // does not press the button too; a key held down sends a field or
    // presses a button once, and its repeats only type into a text.
    void unaPulsacionActuaUnaVez_data()
    {
        QTest::addColumn<QString>("foco"); // the field that sends, the button, a text
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("repeticiones");
        QTest::addColumn<bool>("daFoco"); // the field's sending focuses the button
        QTest::addColumn<int>("enviados");
        QTest::addColumn<int>("pulsados");
        QTest::addColumn<QString>("texto");
        QTest::newRow("Enter en un campo que enfoca el botón")
            << "campo" << int(Qt::Key_Return) << 0 << true << 1 << 0 << "";
        QTest::newRow("Enter mantenido en un campo que enfoca el botón")
            << "campo" << int(Qt::Key_Return) << 3 << true << 1 << 0 << "";
        QTest::newRow("Enter mantenido en un campo") << "campo" << int(Qt::Key_Return) << 3 << false << 1 << 0 << "";
        QTest::newRow("Enter mantenido en un botón") << "boton" << int(Qt::Key_Return) << 3 << false << 0 << 1 << "";
        QTest::newRow("Espacio mantenido en un botón") << "boton" << int(Qt::Key_Space) << 3 << false << 0 << 1 << "";
        QTest::newRow("Espacio mantenido en un texto") << "texto" << int(Qt::Key_Space) << 2 << false << 0 << 0 << "   ";
    }
    void unaPulsacionActuaUnaVez()
    {
        QFETCH(QString, foco);
        QFETCH(int, tecla);
        QFETCH(int, repeticiones);
        QFETCH(bool, daFoco);
        QFETCH(int, enviados);
        QFETCH(int, pulsados);
        QFETCH(QString, texto);
        configurarInterfaz();
        QWidget ventana;
        auto *l = new QVBoxLayout(&ventana);
        auto *campo = new CampoTexto("Nombre");
        auto *libre = new QLineEdit();
        auto *boton = new QPushButton("Abrir");
        l->addWidget(campo);
        l->addWidget(libre);
        l->addWidget(boton);
        int enviado = 0, pulsado = 0;
        QObject::connect(campo, &CampoTexto::enviado, [&] {
            ++enviado;
            if (daFoco)
                boton->setFocus(Qt::OtherFocusReason);
        });
        QObject::connect(boton, &QPushButton::clicked, [&pulsado] { ++pulsado; });
        ventana.show();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        QWidget *enfocado = foco == "campo"   ? campo->edicion()
                            : foco == "boton" ? static_cast<QWidget *>(boton)
                                              : libre;
        enfocado->setFocus(Qt::TabFocusReason);
        const auto k = Qt::Key(tecla);
        const QString letra = k == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
        QTest::keyPress(enfocado, k);
        for (int i = 0; i < repeticiones; ++i) {
            QKeyEvent repetida(QEvent::KeyPress, k, Qt::NoModifier, letra, true);
            QApplication::sendEvent(QApplication::focusWidget(), &repetida);
        }
        QTest::keyRelease(QApplication::focusWidget(), k);
        QCOMPARE(enviado, enviados);
        QCOMPARE(pulsado, pulsados);
        QCOMPARE(libre->text(), texto);
    }

    // The time picker from the keyboard: it opens on the hour, Tab goes to
    // the minutes and then the buttons (not the arrows), each field reached
    // with its digits selected, the arrow keys step the field, Enter
    // accepts, Esc cancels.
    void horaPorTeclado_data()
    {
        using L = QList<QKeyCombination>;
        QTest::addColumn<L>("teclas");
        QTest::addColumn<QString>("hora"); // empty: no time
        QTest::newRow("Enter acepta") << L{Qt::Key_Up, Qt::Key_Return} << "08:30";
        QTest::newRow("Enter del teclado numérico") << L{Qt::Key_Down, Qt::KeypadModifier | Qt::Key_Enter} << "06:30";
        QTest::newRow("Tab a los minutos") << L{Qt::Key_Tab, Qt::Key_Up, Qt::Key_Return} << "07:31";
        QTest::newRow("tecleado en los minutos")
            << L{Qt::Key_Tab, Qt::ControlModifier | Qt::Key_A, Qt::Key_4, Qt::Key_5, Qt::Key_Return} << "07:45";
        QTest::newRow("Tab, Tab: Cancelar") << L{Qt::Key_Up, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return} << "";
        QTest::newRow("Tab x3: Aceptar") << L{Qt::Key_Up, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space}
                                         << "08:30";
        QTest::newRow("Shift+Tab vuelve a la hora")
            << L{Qt::Key_Tab, Qt::ShiftModifier | Qt::Key_Tab, Qt::Key_Up, Qt::Key_Return} << "08:30";
        // Each field opens with its digits selected: what is typed replaces them.
        QTest::newRow("tecleado en la hora y los minutos")
            << L{Qt::Key_0, Qt::Key_9, Qt::Key_Tab, Qt::Key_2, Qt::Key_0, Qt::Key_Return} << "09:20";
        QTest::newRow("tecleado en la hora tras Shift+Tab")
            << L{Qt::Key_Tab, Qt::ShiftModifier | Qt::Key_Tab, Qt::Key_1, Qt::Key_1, Qt::Key_Return} << "11:30";
        QTest::newRow("Esc cancela") << L{Qt::Key_Up, Qt::Key_Escape} << "";
    }
    void horaPorTeclado()
    {
        using L = QList<QKeyCombination>;
        QFETCH(L, teclas);
        QFETCH(QString, hora);
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        QString enfocado;
        bool siguioAbierto = false;
        alAbrirse([&](Dialogo *d) {
            enfocado = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            pulsarTeclas(teclas);
            siguioAbierto = Dialogo::activo() == d;
            cerrarDialogos();
        });
        const std::optional<QTime> elegida = elegirHora(&v, QTime(7, 30));
        QCOMPARE(enfocado, QString("hora"));
        QVERIFY(!siguioAbierto);
        QCOMPARE(elegida ? elegida->toString("HH:mm") : QString(), hora);
    }

    // A note field shows whole lines and is full: a note that fits shows
    // all of it from its first line, whatever line its cursor is on (at its
    // end, as a grid fills its editor before it shows; focused; typed on);
    // a longer one scrolled to its end shows its last lines, not its last
    // one alone.
    void notaLlenaSuCampo_data()
    {
        QTest::addColumn<int>("minimo");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("primera"); // the first line shown with the cursor at the end
        const QString parrafo = "Llegó tarde porque el bus se atrasó en la mañana";
        QTest::newRow("dos líneas en dos") << 2 << 2 << "uno\ndos" << 0;
        QTest::newRow("dos líneas, de una a dos") << 1 << 2 << "uno\ndos" << 0;
        QTest::newRow("un párrafo en dos líneas") << 2 << 2 << parrafo << 0;
        QTest::newRow("cinco en cinco") << 5 << 5 << "1\n2\n3\n4\n5" << 0;
        QTest::newRow("cinco en dos") << 2 << 2 << "1\n2\n3\n4\n5" << 3;
        QTest::newRow("ocho en cinco") << 5 << 5 << "1\n2\n3\n4\n5\n6\n7\n8" << 3;
    }
    void notaLlenaSuCampo()
    {
        QFETCH(int, minimo);
        QFETCH(int, maximo);
        QFETCH(QString, texto);
        QFETCH(int, primera);
        configurarInterfaz();
        QWidget ventana;
        ventana.resize(300, 400);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        // As a grid opens its editor over a cell of the shown view.
        auto *campo = new CampoNota(minimo, maximo, &ventana);
        campo->setGeometry(10, 10, 240, campo->height());
        campo->setPlainText(texto);
        campo->moveCursor(QTextCursor::End);
        campo->show();
        campo->setFocus();
        procesarEventos();
        QVERIFY(campo->hasFocus());
        const int lineas = campo->document()->lineCount();
        QCOMPARE(campo->lineasVisibles(), qBound(minimo, lineas, maximo));
        QCOMPARE(lineasCortadas(campo), QList<int>());
        QCOMPARE(campo->verticalScrollBar()->value(), primera);
        // Typed on at the end, and back at the start.
        QTest::keyClick(campo, Qt::Key_Space);
        procesarEventos();
        QCOMPARE(campo->verticalScrollBar()->value(), primera);
        QTest::keyClick(campo, Qt::Key_Home, Qt::ControlModifier);
        procesarEventos();
        QCOMPARE(campo->verticalScrollBar()->value(), 0);
        QCOMPARE(lineasCortadas(campo), QList<int>());
    }

    // Texts that wrap get the height of all their lines: the notice of an
    // empty list, and the heading of a form card.
    void textosQueSeAjustan()
    {
        const QString linea = "Crea tu primer año lectivo presionando el botón Azul";
        QWidget caja;
        auto *l = new QVBoxLayout(&caja);
        l->addWidget(avisoVacio("calendar_month", "No hay períodos lectivos", linea, true));
        caja.resize(260, 600);
        caja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&caja));
        QLabel *aviso = nullptr;
        for (QLabel *e : caja.findChildren<QLabel *>())
            if (e->text() == linea)
                aviso = e;
        QVERIFY(aviso);
        const int unaLinea = aviso->fontMetrics().height();
        ESPERAR_VERIFY(aviso->height() >= aviso->heightForWidth(aviso->width()));
        QVERIFY(aviso->height() >= 2 * unaLinea);

        QWidget pagina;
        auto *lp = new QVBoxLayout(&pagina);
        QFrame *tarjeta = Tema::tarjetaCentrada(lp, 450);
        Tema::encabezadoTarjeta(static_cast<QVBoxLayout *>(tarjeta->layout()), "lock_open", Tema::kExito,
                                "Hola, María Fernanda de los Ángeles Rodríguez Montealegre", "Ingrese");
        pagina.resize(1024, 768);
        pagina.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pagina));
        auto *titulo = tarjeta->findChild<QLabel *>("tituloTarjeta");
        ESPERAR_VERIFY(titulo->height() >= titulo->heightForWidth(titulo->width()));
        QVERIFY(titulo->height() >= 2 * titulo->fontMetrics().height());
    }
};

PRUEBA_MAIN(TestControles)
#include "test_controles.moc"
