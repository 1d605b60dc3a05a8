// How shared pieces look: the no-period notice shows its whole wrapped
// text, an open dialog grows downward from its top edge with its buttons
// where they were, emoji are drawn from the colour emoji font, the window
// asks for no more than its screen, the message bar covers no control, and
// a tooltip of a long text stays within the screen.

#include "comun/gui.h"
#include "rovavad_dirov_tulmera.h"
#include "widgets/aviso_sin_periodo.h"
#include "widgets/boton_flotante.h"
#include "widgets/dialogos.h"
#include "widgets/formulario.h"
#include "widgets/fuente_texto.h"
#include "widgets/mensajes.h"
#include "widgets/navegacion.h"
#include "widgets/tema.h"

#include <QApplication>
#include <QGlyphRun>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QLineEdit>
#include <QRawFont>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// The visible, enabled controls under `raiz` that the message bar covers
// some of, named by their text.
QStringList tapados(QWidget *raiz)
{
    QWidget *barra = raiz->findChild<QWidget *>(QStringLiteral("barraMensajes"));
    if (!barra || !barra->isVisible())
        return {QStringLiteral("(sin barra)")};
    const QRect lugar(barra->mapTo(raiz, QPoint()), barra->size());
    QStringList r;
    for (QWidget *w : raiz->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w);
        if (!control || !w->isVisible() || !w->isEnabled() || barra->isAncestorOf(w))
            continue;
        // What of it shows: a control scrolled out of its area is not covered.
        if (w->visibleRegion().translated(w->mapTo(raiz, QPoint())).intersects(lugar)) {
            auto *b = qobject_cast<QAbstractButton *>(w);
            r << (b ? b->text() : w->objectName());
        }
    }
    return r;
}

// The tooltip shown, if one is.
QWidget *ayudaVisible()
{
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->inherits("QTipLabel") && t->isVisible())
            return t;
    return nullptr;
}

} // namespace

class TestPresentacion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configurarInterfaz(); }
    void cleanup() { cerrarDialogos(); }

    // On a narrow page the explanation wraps over several lines, all shown.
    void avisoSinPeriodoCompleto()
    {
        Ventana v;
        v.resize(420, 700);
        auto *p = new Pantalla(QStringLiteral("Examen"));
        const QString texto = QStringLiteral("Seleccioná un período activo en el Dashboard antes de ingresar exámenes.");
        p->cuerpo()->addWidget(crearAvisoSinPeriodo(p, texto, QStringLiteral("Volver al Dashboard")));
        v.abrir(p);
        QLabel *detalle = nullptr;
        for (QLabel *l : p->findChildren<QLabel *>())
            if (l->text() == texto)
                detalle = l;
        QVERIFY(detalle);
        ESPERAR_VERIFY(detalle->isVisible() && detalle->width() > 0);
        const int lineas = detalle->fontMetrics().lineSpacing();
        QVERIFY(detalle->heightForWidth(detalle->width()) > lineas); // it does wrap here
        ESPERAR_VERIFY(detalle->height() >= detalle->heightForWidth(detalle->width()));
    }

    // A line or a box that appears in an open dialog makes it taller below:
    // its top edge and its buttons' x stay where they were.
    void dialogoCreceHaciaAbajo_data()
    {
        QTest::addColumn<int>("alto");
        QTest::newRow("una línea") << 0;
        QTest::newRow("una caja") << 120;
    }
    void dialogoCreceHaciaAbajo()
    {
        QFETCH(int, alto);
        Ventana v;
        auto *d = new Dialogo(&v, QStringLiteral("¿De dónde tomamos el %?"));
        d->setAncho(440, 520);
        d->contenido()->addWidget(new QLabel(QStringLiteral("Elegí qué subcomponente cede porcentaje.")));
        auto *extra = new QLabel(QStringLiteral("Examenes quedará en: 25%"));
        if (alto > 0)
            extra->setMinimumHeight(alto);
        extra->hide();
        d->contenido()->addWidget(extra);
        QPushButton *confirmar = d->agregarBotonRelleno(QStringLiteral("Confirmar"), Qt::darkYellow);
        d->abrir();
        QWidget *tarjeta = confirmar->parentWidget();
        ESPERAR_VERIFY(tarjeta->isVisible());
        asentar();
        const QRect antes = tarjeta->geometry();
        const QPoint boton = confirmar->mapTo(&v, QPoint());
        extra->show();
        d->ajustarTamano();
        ESPERAR_VERIFY(tarjeta->height() > antes.height());
        QCOMPARE(tarjeta->y(), antes.y());
        QCOMPARE(tarjeta->x(), antes.x());
        ESPERAR_COMPARE(confirmar->mapTo(&v, QPoint()).x(), boton.x());
        QVERIFY(confirmar->mapTo(&v, QPoint()).y() > boton.y());
        // It shrinks back the same way.
        extra->hide();
        d->ajustarTamano();
        ESPERAR_COMPARE(tarjeta->height(), antes.height());
        QCOMPARE(tarjeta->y(), antes.y());
        d->rechazar();
        delete d;
    }

    // 1024 × 768, or the screen's room where that is less.
    void tamanoMinimo_data()
    {
        QTest::addColumn<QSize>("disponible");
        QTest::addColumn<QSize>("minimo");
        QTest::newRow("pantalla grande") << QSize(1920, 1040) << QSize(1024, 768);
        QTest::newRow("1920 × 1080 al 150 %") << QSize(1280, 680) << QSize(1024, 680);
        QTest::newRow("más angosta") << QSize(1000, 900) << QSize(1000, 768);
        QTest::newRow("sin pantalla") << QSize() << QSize(1024, 768);
    }
    void tamanoMinimo()
    {
        QFETCH(QSize, disponible);
        QFETCH(QSize, minimo);
        QCOMPARE(RovavadDirovTulmera::tamanoMinimo(disponible), minimo);
    }

    // The window on a screen narrower than 1024 (the test's) fits it.
    void ventanaCabeEnSuPantalla()
    {
        usarDirectorioTemporal();
        nuevaBase();
        RovavadDirovTulmera v;
        v.mostrar();
        const QSize disponible = v.screen()->availableGeometry().size();
        QVERIFY(disponible.width() < 1024);
        ESPERAR_VERIFY(v.minimumSize().width() <= disponible.width() && v.minimumSize().height() <= disponible.height());
        ESPERAR_VERIFY(v.width() <= disponible.width() && v.height() <= disponible.height());
    }

    // While a message shows, the page's bottom buttons, its floating button
    // and an open dialog's buttons stand above the bar.
    void barraNoTapaControles_data()
    {
        QTest::addColumn<QSize>("ventana");
        QTest::addColumn<bool>("conDialogo");
        for (const QSize &tam : {QSize(1280, 720), QSize(1024, 768)}) {
            const QByteArray t = QByteArray::number(tam.width()) + "x" + QByteArray::number(tam.height());
            QTest::newRow("página " + t) << tam << false;
            QTest::newRow("diálogo alto " + t) << tam << true;
        }
    }
    void barraNoTapaControles()
    {
        QFETCH(QSize, ventana);
        QFETCH(bool, conDialogo);
        Ventana v;
        v.resize(ventana);
        auto *p = new Pantalla(QStringLiteral("Cotidiano"));
        auto *lista = new QWidget();
        lista->setMinimumHeight(300);
        p->cuerpo()->addWidget(lista, 1);
        auto *abajo = new QHBoxLayout();
        abajo->addStretch();
        abajo->addWidget(new QPushButton(QStringLiteral("Guardar")));
        abajo->addWidget(new QPushButton(QStringLiteral("Guardar y Siguiente")));
        p->cuerpo()->addLayout(abajo);
        new BotonFlotante(QStringLiteral("add"), QStringLiteral("Nuevo componente"), Tema::kPrimario, p);
        v.abrir(p);
        Dialogo *d = nullptr;
        if (conDialogo) {
            // A wizard taller than the window: its body scrolls.
            d = new Dialogo(p, QStringLiteral("Crear año lectivo"));
            for (int i = 0; i < 12; ++i) {
                auto *campo = new QLineEdit();
                campo->setObjectName(QStringLiteral("campo%1").arg(i));
                campo->setMinimumHeight(48);
                d->contenido()->addWidget(campo);
            }
            d->agregarBotonTexto(QStringLiteral("Cancelar"));
            d->agregarBotonRelleno(QStringLiteral("Siguiente"), Tema::kPrimario);
            d->abrir();
            ESPERAR_VERIFY(d->isVisible());
        }
        asentar();
        QCOMPARE(tapados(&v), QStringList{QStringLiteral("(sin barra)")});
        BarraMensajes::Opciones largo;
        largo.duracionMs = 60000;
        const auto mostrarLargo = [&] {
            BarraMensajes::mostrar(d ? static_cast<QWidget *>(d) : p,
                                   QStringLiteral("No se pudo guardar: el libro de notas está ocupado por otro programa. "
                                                  "Se intentará de nuevo en unos segundos."),
                                   TipoMensaje::Error, largo);
        };
        mostrarLargo();
        asentar();
        ESPERAR_COMPARE(tapados(&v), QStringList());
        for (const char *texto : {"Guardar", "Guardar y Siguiente", "Nuevo componente"})
            QVERIFY2(boton(&v, QString::fromUtf8(texto)), texto);
        if (d) {
            // Its buttons stand whole in the window.
            for (const char *texto : {"Siguiente", "Cancelar"}) {
                QAbstractButton *b = boton(d, QString::fromUtf8(texto));
                QVERIFY2(b && v.rect().contains(QRect(b->mapTo(&v, QPoint()), b->size())), texto);
            }
            // The body scrolls to its last field.
            auto *ultimo = d->findChild<QLineEdit *>(QStringLiteral("campo11"));
            auto *cuerpo = d->findChild<QScrollArea *>(QStringLiteral("cuerpoDialogo"));
            QVERIFY(cuerpo);
            cuerpo->ensureWidgetVisible(ultimo);
            ESPERAR_VERIFY(!ultimo->visibleRegion().isEmpty());
            QCOMPARE(tapados(&v), QStringList());
        }
        // Hidden and followed at once by another message, it keeps its band:
        // the page is not laid out taller and shorter again between them.
        const QMargins conBarra = v.contentsMargins();
        QVERIFY(conBarra.bottom() > 0);
        BarraMensajes::ocultar();
        QCOMPARE(v.contentsMargins(), conBarra);
        mostrarLargo();
        QCOMPARE(v.contentsMargins(), conBarra);
        // Gone, it gives its band back.
        BarraMensajes::ocultar();
        ESPERAR_COMPARE(v.contentsMargins(), QMargins());
        if (d) {
            pulsar(boton(d, QStringLiteral("Cancelar")));
            delete d;
        }
    }

    // A list on a page with a floating button ends above the button's band:
    // loaded or scrolled to its end, no row's button lies under it, and the
    // last row shows whole at the end.
    void listaTerminaSobreElBotonFlotante_data()
    {
        QTest::addColumn<QSize>("ventana");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("alFinal");
        for (const QSize &tam : {QSize(1280, 720), QSize(1024, 768)}) {
            const QByteArray t = QByteArray::number(tam.width()) + "x" + QByteArray::number(tam.height());
            for (const bool alFinal : {false, true}) {
                const QByteArray donde = alFinal ? " al final" : " al abrir";
                QTest::newRow("con texto " + t + donde) << tam << QStringLiteral("Nueva entrada") << alFinal;
                QTest::newRow("cuadrado " + t + donde) << tam << QString() << alFinal;
            }
        }
    }
    void listaTerminaSobreElBotonFlotante()
    {
        QFETCH(QSize, ventana);
        QFETCH(QString, texto);
        QFETCH(bool, alFinal);
        Ventana v;
        v.resize(ventana);
        auto *p = new Pantalla(QStringLiteral("Bitácora"));
        auto *lista = new QWidget();
        auto *ll = new QVBoxLayout(lista);
        ll->setContentsMargins(16, 16, 16, 16);
        QWidget *fila = nullptr;
        for (int i = 0; i < 30; ++i) {
            fila = new QWidget();
            auto *lf = new QHBoxLayout(fila);
            lf->addWidget(new QLabel(QStringLiteral("Observación %1").arg(i)), 1);
            auto *editar = new QToolButton();
            editar->setToolTip(QStringLiteral("Editar"));
            lf->addWidget(editar);
            ll->addWidget(fila);
        }
        QScrollArea *area = areaDesplazable(lista);
        p->cuerpo()->addWidget(area, 1);
        auto *b = new BotonFlotante(QStringLiteral("add"), texto, Tema::kPrimario, p);
        v.abrir(p);
        asentar();
        if (alFinal) {
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            asentar();
        }
        const auto enVentana = [&v](QWidget *w) { return QRect(w->mapTo(&v, QPoint()), w->size()); };
        const QRect vista = enVentana(area->viewport());
        QVERIFY2(vista.bottom() < enVentana(b).top(),
                 qPrintable(QStringLiteral("lista hasta %1, botón desde %2").arg(vista.bottom()).arg(enVentana(b).top())));
        if (alFinal)
            QVERIFY(vista.contains(enVentana(fila)));
    }

    // Another control's tooltip shown near a floating button is moved off
    // it, so that the button's next click reaches the button; the button's
    // own tooltip stays where it was shown.
    void ayudaNoTapaElBotonFlotante_data()
    {
        QTest::addColumn<bool>("propia");
        QTest::newRow("de otro control") << false;
        QTest::newRow("del propio botón") << true;
    }
    void ayudaNoTapaElBotonFlotante()
    {
        QFETCH(bool, propia);
        // Within the screen, where a tooltip is placed as on a desktop.
        Ventana v;
        v.resize(600, 500);
        auto *p = new Pantalla(QStringLiteral("Bitácora"));
        auto *nota = new QLabel(QStringLiteral("Observación"));
        QString larga;
        for (int i = 0; i < 12; ++i)
            larga += QStringLiteral("Trajo la tarea del cuaderno completa y ordenada, con los ejercicios %1. ").arg(i);
        nota->setToolTip(larga);
        p->cuerpo()->addWidget(nota, 1);
        auto *b = new BotonFlotante(QStringLiteral("add"), QString(), Tema::kPrimario, p);
        b->setToolTip(QStringLiteral("Crear grupo"));
        v.abrir(p);
        asentar();
        QWidget *sobre = propia ? static_cast<QWidget *>(b) : nota;
        // On the note just above the button, where the tooltip would fall
        // over it; or on the button.
        const QPoint punto = propia ? b->rect().center()
                                    : nota->mapFromGlobal(b->mapToGlobal(QPoint(b->width() / 2, -12)));
        QVERIFY(sobre->rect().contains(punto));
        QHelpEvent ayuda(QEvent::ToolTip, punto, sobre->mapToGlobal(punto));
        QApplication::sendEvent(sobre, &ayuda);
        QWidget *tip = nullptr;
        ESPERAR_VERIFY((tip = ayudaVisible()));
        asentar();
        const QRect boton(b->mapToGlobal(QPoint()), b->size());
        const QString donde = QStringLiteral("ayuda en %1,%2 %3x%4; botón en %5,%6")
                                  .arg(tip->x())
                                  .arg(tip->y())
                                  .arg(tip->width())
                                  .arg(tip->height())
                                  .arg(boton.x())
                                  .arg(boton.y());
        if (propia)
            QVERIFY2((tip->pos() - sobre->mapToGlobal(punto)).manhattanLength() < 40, qPrintable(donde));
        else
            QVERIFY2(!tip->geometry().intersects(boton), qPrintable(donde));
        QToolTip::hideText();
        ESPERAR_VERIFY(!tip->isVisible());
    }

    // A tooltip of a note longer than the screen holds as many lines as fit,
    // the last cut with "…", and shows within the screen.
    void ayudaLargaDentroDeLaPantalla()
    {
        QString nota;
        for (int i = 0; nota.size() < 10000; ++i)
            nota += QStringLiteral("Observación %1 sobre la evidencia entregada por el estudiante. ").arg(i);
        const QString ayuda = Tema::ayudaPlana(nota);
        QVERIFY(ayuda.contains(QChar(0x2026)));
        QVERIFY(ayuda.size() < nota.size());
        // A short one stays whole.
        QCOMPARE(Tema::ayudaPlana(QStringLiteral("Trajo la tarea")).contains(QChar(0x2026)), false);
        QWidget w;
        w.resize(200, 100);
        w.show();
        QScreen *pantalla = w.screen();
        const QRect area = pantalla->availableGeometry();
        QToolTip::showText(area.center(), ayuda, &w);
        QWidget *tip = nullptr;
        ESPERAR_VERIFY((tip = ayudaVisible()));
        QVERIFY2(area.contains(tip->geometry()),
                 qPrintable(
                     QStringLiteral("%1,%2 %3x%4").arg(tip->x()).arg(tip->y()).arg(tip->width()).arg(tip->height())));
        QToolTip::hideText();
    }

    // Emoji come from the colour emoji font and are drawn in colour, from
    // every block ("⚠️" with its form selector U+FE0F, which draws nothing);
    // words and the signs of running text (©, ®, ™) from the text font.
    void emojiEnColor_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("emoji");
        const QList<QPair<const char *, QString>> emoji{
            {"advertencia", QStringLiteral("⚠")},
            {"con selector", QStringLiteral("⚠️")},
            {"dingbat", QStringLiteral("✅")},
            {"emoticono", QStringLiteral("😀")},
            {"pictograma", QStringLiteral("🍎")},
            {"transporte", QStringLiteral("🚀")},
            {"formas extendidas", QStringLiteral("🟢")},
            {"suplementarios", QStringLiteral("🤔")},
            {"extendidos A", QStringLiteral("🫠")},
            {"mahjong", QStringLiteral("🀄")},
            {"naipe", QStringLiteral("🃏")},
            {"letra encerrada", QStringLiteral("🅰")},
            {"exclamación doble", QStringLiteral("‼")},
            {"información", QStringLiteral("ℹ")},
            {"flecha", QStringLiteral("↔")},
            {"flecha curva", QStringLiteral("⤴")},
            {"estrella", QStringLiteral("⭐")},
        };
        for (const auto &[nombre, texto] : emoji)
            QTest::newRow(nombre) << texto << true;
        QTest::newRow("palabra") << QStringLiteral("Aviso") << false;
        QTest::newRow("copyright") << QStringLiteral("©") << false;
        QTest::newRow("registrada") << QStringLiteral("®") << false;
        QTest::newRow("marca") << QStringLiteral("™") << false;
        QTest::newRow("flecha de texto") << QStringLiteral("→") << false;
    }
    void emojiEnColor()
    {
        QFETCH(QString, texto);
        QFETCH(bool, emoji);
        const QStringList familias = FuenteTexto::familias();
        QCOMPARE(familias.value(0), QStringLiteral("Tulmera Sans"));
        QCOMPARE(familias.value(1), QStringLiteral("Noto Color Emoji"));
        QTextLayout capa(texto, QApplication::font());
        capa.beginLayout();
        capa.createLine();
        capa.endLayout();
        // The first character comes from the emoji font (a selector after
        // it may come from either).
        const int primero = texto.at(0).isHighSurrogate() ? 2 : 1;
        QStringList fuentes;
        for (const QGlyphRun &run : capa.glyphRuns(0, primero))
            fuentes << run.rawFont().familyName();
        QCOMPARE(fuentes, QStringList{emoji ? familias.at(1) : familias.at(0)});
        // Drawn in black on white, in the application's font: the pixels
        // with a colour of their own.
        QFont fuente = QApplication::font();
        fuente.setPixelSize(40);
        QImage imagen(160, 80, QImage::Format_ARGB32_Premultiplied);
        imagen.fill(Qt::white);
        {
            QPainter p(&imagen);
            p.setFont(fuente);
            p.setPen(Qt::black);
            p.drawText(imagen.rect(), Qt::AlignCenter, texto);
        }
        int tinta = 0, coloreados = 0;
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x) {
                const QColor c = imagen.pixelColor(x, y);
                tinta += c.value() < 200 || c.hsvSaturation() > 80;
                coloreados += c.hsvSaturation() > 80 && c.value() > 60;
            }
        QVERIFY2(tinta > 40, qPrintable(QString::number(tinta)));
        if (emoji)
            QVERIFY2(coloreados > 100, qPrintable(QStringLiteral("%1 de %2").arg(coloreados).arg(tinta)));
        else
            QCOMPARE(coloreados, 0);
    }
};
PRUEBA_MAIN(TestPresentacion)
#include "test_presentacion.moc"
