// The header's period card and its dialog: what it lists and marks, and what
// choosing a period stores.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "widgets/dialogos.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/mensajes.h"
#include "widgets/selector_periodo_activo.h"
#include "widgets/tema.h"

#include <QLabel>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <QDeadlineTimer>
#include <QtTest>
#include <atomic>
#include <memory>
#include <stdexcept>
#include "comun/principal.h"

using namespace Prueba;

// Each test starts from a fresh database built by init: one teacher, two active school years (2024
// with II-24 and I-24, 2025 with I-25) and an inactive 2023 year with I-23. A shown window hosts
// the selector being tested, and cleanup closes any dialog before destroying that window.
class TestSelectorPeriodoActivo : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> _ventana;
    // These hold the ids returned by insertar for the rows built in init. II-24 is inserted before
    // I-24, so insertion order differs from period number order, and tarjetaYDialogo relies on
    // that when it checks the row order.
    qint64 _docente = 0, _l24 = 0, _l25 = 0, _p24a = 0, _p24b = 0, _p25 = 0;
    // Counts calls of the callback handed to each selector: tests expect 0 when nothing was stored
    // and 1 after a new period was stored.
    int _cambios = 0;

    SelectorPeriodoActivo *crear()
    {
        // The layout reparents the selector into _ventana, so _ventana.reset() in cleanup destroys
        // it and no test deletes it itself.
        auto *s = new SelectorPeriodoActivo(_docente, [this] { ++_cambios; });
        _ventana->layout()->addWidget(s);
        return s;
    }

    // Clicks the card and answers the dialog once every year shows its periods.
    QWidget *abrirDialogo(SelectorPeriodoActivo *s)
    {
        // A click while the card is still Cargando opens nothing (see anilloMientrasLee), so the
        // read must finish before the click.
        if (!Prueba::esperarQue([s] { return s->vista() != SelectorPeriodoActivo::Vista::Cargando; }))
            throw std::runtime_error("la tarjeta no terminó de leer");
        QTest::mouseClick(s, Qt::LeftButton);
        // Three rows means every period of the active years is shown: II-24, I-24 and I-25. I-23
        // belongs to the inactive 2023 year and must not add a fourth row.
        if (!Prueba::esperarQue([] {
                return Dialogo::activo() && Dialogo::activo()->findChildren<QWidget *>("filaPeriodo").size() == 3;
            }))
            throw std::runtime_error("el diálogo no se abrió con sus períodos");
        return Dialogo::activo();
    }

    // Returns nullptr when no row carries that id; matching uses the periodoId property, not the
    // displayed text.
    static QWidget *filaDe(QWidget *dialogo, qint64 periodo)
    {
        for (QWidget *f : dialogo->findChildren<QWidget *>("filaPeriodo"))
            if (f->property("periodoId").toLongLong() == periodo)
                return f;
        return nullptr;
    }

    // Stores II-24 of 2024 as the teacher's active period before the selector reads it.
    void guardarII24()
    {
        insertar("periodo_activo_docente",
                 {{"docente_id", _docente}, {"periodo_lectivo_id", _l24}, {"periodo_id", _p24b}});
    }

    // Returns the stored pair as "lectivoId,periodoId", or the shell's output for no row, so tests
    // can compare it with QString("%1,%2").
    QString guardado()
    {
        return shell(QString("SELECT periodo_lectivo_id || ',' || periodo_id FROM periodo_activo_docente"
                             " WHERE docente_id = %1")
                         .arg(_docente));
    }

private slots:
    // One temporary directory serves all tests; init then makes a new database inside it for each
    // test.
    void initTestCase() { usarDirectorioTemporal(); }

    void init()
    {
        nuevaBase();
        _cambios = 0;
        _docente = insertar("docente", {{"cedula", "7"}, {"nombre", "Luis"}, {"apellido1", "Mora"}, {"password", "x"}});
        const auto lectivo = [](int anno, int activo) {
            return insertar("periodo_lectivo", {{"nombre", QString("Curso %1").arg(anno)},
                                                {"anno", anno},
                                                {"fecha_inicio", "x"},
                                                {"fecha_fin", "y"},
                                                {"activo", activo}});
        };
        const auto periodo = [](qint64 l, const QString &n, int numero, const QString &i, const QString &f) {
            return insertar(
                "periodo",
                {{"periodo_lectivo_id", l}, {"nombre", n}, {"numero", numero}, {"fecha_inicio", i}, {"fecha_fin", f}});
        };
        _l24 = lectivo(2024, 1);
        _l25 = lectivo(2025, 1);
        // The inactive year and its period exist only to prove that the dialog leaves them out.
        const qint64 apagado = lectivo(2023, 0);
        _p24b = periodo(_l24, "II-24", 2, "2024-06-01", "2024-11-30");
        _p24a = periodo(_l24, "I-24", 1, "2024-02-01", "2024-05-31");
        _p25 = periodo(_l25, "I-25", 1, "2025-02-03", "2025-04-28");
        periodo(apagado, "I-23", 1, "2023-02-01", "2023-05-31");
        // The window must be shown and given a size for layouts to assign real widths; the
        // cut-name test narrows it later.
        _ventana = std::make_unique<QWidget>();
        new QVBoxLayout(_ventana.get());
        _ventana->resize(1000, 700);
        _ventana->show();
        // Registering the window lets BarraMensajes::textoActual and tipoActual report the
        // messages the selector raises.
        BarraMensajes::registrarVentana(_ventana.get());
    }

    void cleanup()
    {
        // Loops until no dialog remains, closing each with SinRespuesta so no dialog carries over
        // into the next test.
        while (Dialogo::activo())
            Dialogo::activo()->terminar(Dialogo::SinRespuesta);
        _ventana.reset();
    }

    void tarjetaYDialogo()
    {
        guardarII24();
        SelectorPeriodoActivo *s = crear();
        ESPERAR_COMPARE(s->vista(), SelectorPeriodoActivo::Vista::Periodo);
        QStringList valores;
        for (QLabel *l : s->findChildren<QLabel *>("valor"))
            valores << l->text();
        // The card's "valor" labels give the year name first and then the period name.
        QCOMPARE(valores, QStringList({"Curso 2024", "II-24"}));
        QCOMPARE(s->cursor().shape(), Qt::PointingHandCursor);

        QWidget *d = abrirDialogo(s);
        // Active years only, newest first; the stored year and period marked.
        QList<qint64> annos;
        QList<bool> actuales;
        for (QWidget *t : d->findChildren<QWidget *>("tarjetaLectivo")) {
            annos << t->property("lectivoId").toLongLong();
            actuales << t->property("actual").toBool();
        }
        // Newest year first: 2025 before 2024, and 2023 is absent because its activo is 0.
        QCOMPARE(annos, QList<qint64>({_l25, _l24}));
        QCOMPARE(actuales, QList<bool>({false, true}));
        QList<qint64> orden;
        // Only rows whose parent card is the 2024 year are kept, so I-25 does not enter the order
        // check.
        for (QWidget *f : d->findChildren<QWidget *>("filaPeriodo"))
            if (f->parentWidget()->property("lectivoId").toLongLong() == _l24)
                orden << f->property("periodoId").toLongLong();
        // I-24 (number 1) comes before II-24 (number 2), even though II-24 was inserted first.
        QCOMPARE(orden, QList<qint64>({_p24a, _p24b}));
        QVERIFY(filaDe(d, _p24b)->property("actual").toBool());
        QVERIFY(!filaDe(d, _p24a)->property("actual").toBool());
        // For "2025-02-03" to "2025-04-28" the row shows the day without a leading zero and a
        // short month, with the year once at the end: "3 feb - 28 abr 2025".
        QCOMPARE(filaDe(d, _p25)->findChild<QLabel *>("fechasPeriodo")->text(), QString("3 feb - 28 abr 2025"));

        // The close button stores nothing.
        QTest::mouseClick(d->findChild<QToolButton *>("cerrarDialogo"), Qt::LeftButton);
        QVERIFY(!Dialogo::activo());
        // The stored pair is still 2024 and II-24 after closing.
        QCOMPARE(guardado(), QString("%1,%2").arg(_l24).arg(_p24b));
    }

    // A long period name is cut with "…" on the card and in the dialog, whole in its tooltip.
    void nombreLargoRecortado()
    {
        // Three copies make the name far wider than the 420-pixel window set below, so it must be
        // cut.
        const QString nombre = QString("Segundo período del curso lectivo con adecuaciones ").repeated(3);
        ejecutar("UPDATE periodo SET nombre = ? WHERE id = ?", {nombre, _p24b});
        guardarII24();
        SelectorPeriodoActivo *s = crear();
        _ventana->resize(420, 300);
        ESPERAR_COMPARE(s->vista(), SelectorPeriodoActivo::Vista::Periodo);
        EtiquetaRecortada *valor = nullptr;
        // text() keeps the full name while mostrado() returns what is drawn, so the label is found
        // by its full text.
        for (auto *l : s->findChildren<EtiquetaRecortada *>("valor"))
            if (l->text() == nombre)
                valor = l;
        QVERIFY(valor);
        ESPERAR_VERIFY(valor->isVisible() && valor->recortada());
        QVERIFY(valor->mostrado().endsWith(QChar(0x2026)));
        QCOMPARE(valor->toolTip(), Tema::ayudaPlana(nombre));
        // The label's right edge, mapped into the selector, must not pass the selector's own
        // width.
        QVERIFY(valor->mapTo(s, QPoint(valor->width(), 0)).x() <= s->width());
        // So is it in the dialog's row.
        QWidget *d = abrirDialogo(s);
        auto *enFila = filaDe(d, _p24b)->findChild<EtiquetaRecortada *>();
        QVERIFY(enFila);
        QCOMPARE(enFila->text(), nombre);
        ESPERAR_VERIFY(enFila->recortada());
        QCOMPARE(enFila->toolTip(), Tema::ayudaPlana(nombre));
    }

    void elegirElPeriodoActualNoGuarda()
    {
        guardarII24();
        SelectorPeriodoActivo *s = crear();
        // Clicking the row that is already stored should close the dialog with only a message.
        QTest::mouseClick(filaDe(abrirDialogo(s), _p24b), Qt::LeftButton);
        QVERIFY(!Dialogo::activo());
        QCOMPARE(BarraMensajes::textoActual(), QString("Ya estás en II-24"));
        // asentar lets pending work run, so a late callback or write would show up in the checks
        // below.
        asentar();
        QCOMPARE(_cambios, 0);
        QCOMPARE(guardado(), QString("%1,%2").arg(_l24).arg(_p24b));
    }

    void elegirOtroAnioLoGuarda()
    {
        guardarII24();
        SelectorPeriodoActivo *s = crear();
        // A period in another year stores both the new year and the new period.
        QTest::mouseClick(filaDe(abrirDialogo(s), _p25), Qt::LeftButton);
        QVERIFY(!Dialogo::activo());
        ESPERAR_COMPARE(_cambios, 1);
        QCOMPARE(guardado(), QString("%1,%2").arg(_l25).arg(_p25));
        QVERIFY(BarraMensajes::textoActual().startsWith("Cambiado a: "));
        QVERIFY(BarraMensajes::textoActual().contains("I-25"));
    }

    void sinPeriodoGuardadoSePuedeElegir()
    {
        SelectorPeriodoActivo *s = crear();
        // With no stored row the card shows SinPeriodo but stays clickable, as the pointing cursor
        // shows.
        ESPERAR_COMPARE(s->vista(), SelectorPeriodoActivo::Vista::SinPeriodo);
        QCOMPARE(s->cursor().shape(), Qt::PointingHandCursor);
        QWidget *d = abrirDialogo(s);
        // With nothing stored, no widget in the dialog may be marked actual.
        for (QWidget *w : d->findChildren<QWidget *>())
            QVERIFY(!w->property("actual").toBool());
        QTest::mouseClick(filaDe(d, _p24a), Qt::LeftButton);
        ESPERAR_COMPARE(_cambios, 1);
        QCOMPARE(guardado(), QString("%1,%2").arg(_l24).arg(_p24a));
    }

    void anilloMientrasLee()
    {
        // A job in front keeps the read waiting: only the ring shows, and it
        // cannot be clicked.
        std::atomic<bool> soltar{false};
        // This job blocks the database worker until soltar turns true, so the selector's read
        // waits queued behind it.
        auto ocupado = BaseDatos::trabajo([&soltar](Conexion &) {
            soltar.wait(false);
            return 0;
        });
        SelectorPeriodoActivo *s = crear();
        QCOMPARE(s->vista(), SelectorPeriodoActivo::Vista::Cargando);
        // While loading, the card shows the plain arrow cursor, and the click below opens no
        // dialog.
        QCOMPARE(s->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseClick(s, Qt::LeftButton);
        procesarEventos();
        QVERIFY(!Dialogo::activo());
        QCOMPARE(s->vista(), SelectorPeriodoActivo::Vista::Cargando);
        // Releasing the job and waiting for it lets the queued read run; with no stored period it
        // ends in SinPeriodo.
        soltar = true;
        soltar.notify_all();
        esperar(ocupado);
        ESPERAR_COMPARE(s->vista(), SelectorPeriodoActivo::Vista::SinPeriodo);
    }

    // With another program holding the file past the lock wait the card
    // says it could not read the period, as does the message bar; a click
    // once the file is free reads it again.
    void lecturaRetenida()
    {
        guardarII24();
        // Another process holds an exclusive transaction on the file; tomado confirms it got the
        // lock before the selector reads.
        auto otro = std::make_unique<OtroProceso>("BEGIN EXCLUSIVE;");
        QVERIFY(otro->tomado());
        // A zero deadline makes the blocked read fail at once instead of waiting for the lock.
        BaseDatos::limitarEsperas(QDeadlineTimer(0));
        SelectorPeriodoActivo *s = crear();
        ESPERAR_COMPARE(s->vista(), SelectorPeriodoActivo::Vista::Fallida);
        QVERIFY(mensaje().startsWith("No se pudo leer el período activo: "));
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
        QVERIFY(muestra(s, "No se pudo leer el período activo"));
        otro.reset();
        // Waits are restored to unlimited so the retried read succeeds after the other process
        // lets go.
        BaseDatos::limitarEsperas(QDeadlineTimer(QDeadlineTimer::Forever));
        // In Fallida a click reads again instead of opening the dialog, as the check below
        // confirms.
        QTest::mouseClick(s, Qt::LeftButton);
        ESPERAR_COMPARE(s->vista(), SelectorPeriodoActivo::Vista::Periodo);
        QVERIFY(!Dialogo::activo());
    }
};

PRUEBA_MAIN(TestSelectorPeriodoActivo)
#include "test_selector_periodo_activo.moc"
