// The logbook through its widgets: adding an entry with a student picked
// by typing, editing it, the period each entry opens with, the filters and
// their banner, deleting, failed writes, and the student picker alone.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "comun/grupo_cotidiano.h"
#include "comun/guardado_retenido.h"
#include "pantallas/pantalla_bitacora.h"
#include "widgets/autocomplete_estudiante.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogos.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// Cards or an empty state are on screen (new widgets show once the loop runs).
bool dibujada(QWidget *p)
{
    // Only visible cards count, so a card that exists but is not yet shown, or one that is hidden,
    // does not end a wait on this check.
    for (QWidget *w : p->findChildren<QWidget *>("tarjetaEntrada"))
        if (w->isVisible())
            return true;
    // With no visible card, the screen counts as drawn only when one of the two empty states
    // shows. The partial match on "No hay entradas que coincidan" covers the full sentence ending
    // in "con los filtros.", which filtrar checks.
    return muestraParte(p, "La bitácora está vacía.") || muestraParte(p, "No hay entradas que coincidan");
}

// Opens the screen in the window and returns once the first load has ended and cards or an empty
// state are drawn. The result of the wait is not checked here, so tests that depend on the
// contents check again with listaCon or muestra.
PantallaBitacora *abrirBitacora(Ventana &v, qint64 docente, std::optional<qint64> periodo = std::nullopt)
{
    auto *p = new PantallaBitacora(docente, periodo);
    v.abrir(p);
    // Both conditions are needed: cargando() can turn false before the new widgets are shown.
    esperarQue([p] { return !p->cargando() && dibujada(p); });
    return p;
}

// Waits until no reload is running and the list shows `n` entries.
bool listaCon(PantallaBitacora *p, int n)
{
    // Waits for the count and the drawing as well as for the reload to end, so a test never reads
    // the list left over from before a reload.
    return esperarQue([p, n] { return !p->recargando() && p->entradas().size() == n && dibujada(p); });
}

// Reads the descriptions from the screen's own entries, in the order it holds them. This includes
// entries whose cards are not built yet, unlike tarjetas().
QStringList descripciones(PantallaBitacora *p)
{
    QStringList r;
    for (const Fila &e : p->entradas())
        r << e.value("descripcion").toString();
    return r;
}

// Returns an empty string both when there is no banner label and when it is hidden, so tests check
// isEmpty() to mean that no filter is shown.
QString banner(QWidget *p)
{
    auto *l = p->findChild<QLabel *>("textoBanner");
    return l && l->isVisible() ? l->text() : QString();
}

// Sends one key event per character with Qt::Key_unknown and the character as its text, so
// characters such as "ó" arrive as typed input. Text goes in at the cursor, so after selectAll()
// it replaces the whole text.
void escribirTexto(QWidget *w, const QString &texto)
{
    w->setFocus();
    for (QChar ch : texto)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Types `texto` into the picker and clicks the suggestion in row `fila`.
void elegirEstudiante(AutocompleteEstudiante *a, const QString &texto, int fila = 0)
{
    // Types into the picker's line edit, then waits until the suggestion box is both flagged as
    // showing and visible. A failed QVERIFY here only returns from this helper; the test goes on
    // and fails at its next check.
    escribir(a->campo()->edicion(), texto);
    QVERIFY(esperarQue([a] { return a->mostrandoSugerencias() && a->lista()->isVisible(); }));
    QListView *l = a->lista();
    // Clicks the centre of the row's rectangle in the list's viewport. With the default row 0 and
    // "sot", that is "Soto Luis", the only match among the group's students.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualRect(l->model()->index(fila, 0)).center());
}

// Picks `fecha` in the date picker that `abridor` opens over `dialogo`.
void elegirFecha(Dialogo *dialogo, QAbstractButton *abridor, const QDate &fecha, const QString &titulo)
{
    // Holds the title seen by the callback. The callback is registered before the press so it is
    // in place when the date picker opens over `dialogo`. It reads the title, sets the calendar
    // named "calendario" to `fecha` and presses "Aceptar".
    QString visto;
    alAbrirse(
        [fecha, &visto](Dialogo *d) {
            visto = d->etiquetaTitulo()->text();
            d->findChild<QCalendarWidget *>("calendario")->setSelectedDate(fecha);
            pulsar(boton(d, "Aceptar"));
        },
        dialogo);
    pulsar(abridor);
    // The active dialog must be the original one again, which means the date picker has closed and
    // control is back in the entry or filters dialog.
    QVERIFY(esperarQue([dialogo] { return Dialogo::activo() == dialogo; }));
    // The title shows which picker opened: "Desde", "Hasta" or "Seleccionar fecha".
    QCOMPARE(visto, titulo);
}

// Presses the button with text `boton_` on the screen, "Nueva entrada" by default or a card's
// "Editar", and returns the dialog that opens. Tests check the result with QVERIFY before using
// it.
Dialogo *abrirDialogoEntrada(PantallaBitacora *p, const QString &boton_ = "Nueva entrada", int n = 0)
{
    pulsar(boton(p, boton_, n));
    return esperarDialogo();
}

// Reads the label named "tituloDialogo", which tests compare with "Nueva entrada" or "Editar
// entrada".
QString tituloDe(Dialogo *d) { return d->findChild<QLabel *>("tituloDialogo")->text(); }

// Writes a row straight into bitacora_docente, outside the screen. A default QVariant for the
// student or period leaves that column null, as editarConservaSuPeriodo reads back through ifnull.
// The fixed default created_at means that entries sharing a date fall back to their id for order.
qint64 entrada(qint64 docente, const QString &fecha, const QString &texto, QVariant estudiante = {},
               QVariant periodo = {}, const QString &creada = "2024-01-01T08:00:00.000")
{
    return insertar("bitacora_docente", {{"docente_id", docente},
                                         {"fecha", fecha},
                                         {"descripcion", texto},
                                         {"estudiante_id", estudiante},
                                         {"periodo_id", periodo},
                                         {"created_at", creada}});
}

// A school year the teacher has no group in: its period is not listed.
qint64 periodoAjeno()
{
    // Creates a 2019 school year with a single period covering it. No group of the teacher belongs
    // to that year.
    const qint64 lectivo = insertar(
        "periodo_lectivo",
        {{"nombre", "Año lectivo 2019"}, {"anno", 2019}, {"fecha_inicio", "2019-02-01"}, {"fecha_fin", "2019-12-15"}});
    return insertar("periodo", {{"periodo_lectivo_id", lectivo},
                                {"nombre", "Periodo viejo"},
                                {"numero", 1},
                                {"fecha_inicio", "2019-02-01"},
                                {"fecha_fin", "2019-12-15"}});
}

// The texts of the cards in the order the list lays them out.
QStringList tarjetas(PantallaBitacora *p)
{
    // Walks only the visible "listaEntradas" containers and reads their layout items in order.
    // Items that are not widgets, such as spacers, are skipped, so the result is the built cards
    // top to bottom.
    QStringList r;
    for (QWidget *lista : p->findChildren<QWidget *>("listaEntradas")) {
        if (!lista->isVisible())
            continue;
        for (int i = 0; i < lista->layout()->count(); ++i)
            if (QWidget *t = lista->layout()->itemAt(i)->widget())
                r << t->findChild<QLabel *>("descripcion")->text();
    }
    return r;
}

// The button `accion` ("Editar", "Eliminar") of the card that shows `texto`.
QAbstractButton *botonDeTarjeta(PantallaBitacora *p, const QString &texto, const QString &accion)
{
    // Matches the description label exactly and only among visible cards. It returns nullptr while
    // the card is not built, and verTarjeta waits on that.
    for (QWidget *t : p->findChildren<QWidget *>("tarjetaEntrada"))
        if (t->isVisible() && t->findChild<QLabel *>("descripcion")->text() == texto)
            return boton(t, accion);
    return nullptr;
}

// Whether the card that shows `texto` lies, at least in part, in the list's
// view (not scrolled away).
bool aLaVista(PantallaBitacora *p, const QString &texto)
{
    // Finds the visible scroll area whose content widget is the entry list, then looks for the
    // visible card that shows `texto`.
    for (QScrollArea *a : p->findChildren<QScrollArea *>())
        if (a->isVisible() && a->widget() && a->widget()->objectName() == "listaEntradas")
            for (QWidget *t : a->widget()->findChildren<QWidget *>("tarjetaEntrada"))
                if (t->isVisible() && t->findChild<QLabel *>("descripcion")->text() == texto) {
                    // Maps the card's top-left corner into viewport coordinates. For example, in a
                    // 400-pixel viewport a 100-pixel card at y = -120 spans -120 to -21 and misses
                    // it, while one at y = 350 overlaps it.
                    const QRect r(t->mapTo(a->viewport(), QPoint(0, 0)), t->size());
                    return r.intersects(a->viewport()->rect());
                }
    return false;
}

// Scrolls the list to its end until the card that shows `texto` is built.
bool verTarjeta(PantallaBitacora *p, const QString &texto)
{
    // Each poll first looks for the card. If it is not there, the poll moves every visible entry
    // list's scroll bar to its maximum so that more cards get built, then tries again until the
    // card appears or the wait ends.
    return esperarQue([p, &texto] {
        if (botonDeTarjeta(p, texto, "Editar"))
            return true;
        for (QScrollArea *a : p->findChildren<QScrollArea *>())
            if (a->isVisible() && a->widget() && a->widget()->objectName() == "listaEntradas")
                a->verticalScrollBar()->setValue(a->verticalScrollBar()->maximum());
        return false;
    });
}

// Builds a row with the fields the picker reads. A missing second surname (default QVariant) and
// an empty one ("") are both used in buscarEstudiante.
Fila estudiante(qint64 id, const QString &nombre, const QString &a1, const QVariant &a2 = {})
{
    return {{"id", id}, {"nombre", nombre}, {"apellido1", a1}, {"apellido2", a2}};
}

} // namespace

class TestPantallaBitacora : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any test.
    void initTestCase() { usarDirectorioTemporal(); }
    // Qt calls init before each test function and each data row, so every row starts from a new
    // database.
    void init() { nuevaBase(); }
    // Closes any dialog left open, for example after a check failed partway through a test.
    void cleanup() { cerrarDialogos(); }

    // The road of one entry: refused blank, added with a student picked by
    // typing and clicking, shown on its card, then edited.
    void agregarYEditar()
    {
        // Creates a group with a teacher, periods and students; this test uses the teacher, ana,
        // luis and periodo.
        const GrupoCotidiano g = crearGrupoCotidiano();
        Ventana v;
        PantallaBitacora *p = abrirBitacora(v, g.docente, g.periodo);
        // A new teacher with no entries sees the empty state and its hint, and no filter banner.
        QVERIFY(muestra(p, "La bitácora está vacía."));
        QVERIFY(muestra(p, "Presioná \"Nueva entrada\" para comenzar tu diario de observaciones."));
        QVERIFY(banner(p).isEmpty());

        Dialogo *d = abrirDialogoEntrada(p);
        QVERIFY(d);
        QCOMPARE(tituloDe(d), QString("Nueva entrada"));
        auto *texto = d->findChild<QPlainTextEdit *>("observacion");
        // The focus is waited for, since it can reach the observation field after the dialog
        // shows.
        ESPERAR_COMPARE(texto->window()->focusWidget(), texto);
        // The received period, g.periodo, is the one the combo starts on.
        QCOMPARE(d->findChild<QComboBox *>("periodo")->currentText(), QString("I Periodo"));
        // The date button shows today in dd/MM/yyyy, for example 5 March 2024 as "05/03/2024".
        QCOMPARE(d->findChild<QPushButton *>("fecha")->text(), QDate::currentDate().toString("dd/MM/yyyy"));

        // Three blanks count as an empty observation: the message shows and the dialog stays open.
        escribirTexto(texto, "   ");
        pulsar(boton(d, "Agregar"));
        ESPERAR_COMPARE(mensaje(), QString("La observación no puede estar vacía"));
        QCOMPARE(Dialogo::activo(), d);

        // The field now holds "   Llegó tarde  ", and the stored description is "Llegó tarde", so
        // blanks are trimmed at both ends.
        escribirTexto(texto, "Llegó tarde  ");
        auto *picker = d->findChild<AutocompleteEstudiante *>();
        elegirEstudiante(picker, "sot");
        ESPERAR_COMPARE(picker->seleccionadoId(), std::optional<qint64>(g.luis));
        // The chosen name shows surname first, then name.
        QCOMPARE(picker->campo()->texto(), QString("Soto Luis"));
        QVERIFY(!picker->mostrandoSugerencias());
        pulsar(boton(d, "Agregar"));
        // After "Agregar" the list holds one entry and the dialog closes.
        QVERIFY(listaCon(p, 1));
        QVERIFY(esperarQue([] { return Dialogo::activo() == nullptr; }));
        // The stored row carries the trimmed text, today in ISO form, the student, the period and
        // a null grupo_id, which "IS NULL" turns into 1. shell joins the columns with "|".
        QCOMPARE(
            shell("SELECT descripcion, fecha, estudiante_id, periodo_id, grupo_id IS NULL FROM bitacora_docente"),
            QString("Llegó tarde|%1|%2|%3|1").arg(QDate::currentDate().toString(Qt::ISODate)).arg(g.luis).arg(g.periodo));
        QVERIFY(muestra(p, "Llegó tarde"));
        QVERIFY(muestra(p, "Soto Luis")); // one blank between the parts it has
        QVERIFY(muestra(p, "I Periodo"));
        // Kept so the edit below can be checked to leave the creation time alone.
        const QString creada = shell("SELECT created_at FROM bitacora_docente");

        // With a single card there is a single "Editar" button to press.
        d = abrirDialogoEntrada(p, "Editar");
        QCOMPARE(tituloDe(d), QString("Editar entrada"));
        texto = d->findChild<QPlainTextEdit *>("observacion");
        QCOMPARE(texto->toPlainText(), QString("Llegó tarde"));
        ESPERAR_COMPARE(texto->window()->focusWidget(), texto); // its first field, not the ×
        QCOMPARE(d->findChild<AutocompleteEstudiante *>()->campo()->texto(), QString("Soto Luis"));
        // Selecting everything first makes the typing replace the old text instead of adding to
        // it.
        texto->selectAll();
        escribirTexto(texto, "Llegó temprano");
        pulsar(boton(d, "Guardar"));
        // Waits on the screen's entries, since the list updates after the save.
        QVERIFY(esperarQue([p] { return descripciones(p) == QStringList{"Llegó temprano"}; }));
        // The edit changes only the description: the student, period and created_at stay as they
        // were.
        QCOMPARE(shell("SELECT descripcion, estudiante_id, periodo_id, created_at FROM bitacora_docente"),
                 QString("Llegó temprano|%1|%2|").arg(g.luis).arg(g.periodo) + creada);
    }

    void periodoDeUnaEntradaNueva_data()
    {
        QTest::addColumn<int>("recibido"); // 0 none, 1 the first period, 2 one not listed
        QTest::addColumn<bool>("conGrupo");
        QTest::addColumn<QString>("esperado");
        // The received period is listed, so the combo starts on it.
        QTest::newRow("el recibido") << 1 << true << "I Periodo";
        // The received 2019 period is not listed, so the combo falls back to "II Periodo", the
        // same as when none is received.
        QTest::newRow("no listado: el primero") << 2 << true << "II Periodo";
        QTest::newRow("sin activo: el primero") << 0 << true << "II Periodo";
        // With every group inactive no period is listed, so even a received period gives the
        // no-period choice.
        QTest::newRow("sin períodos") << 1 << false << "— Sin período —";
    }
    void periodoDeUnaEntradaNueva()
    {
        QFETCH(int, recibido);
        QFETCH(bool, conGrupo);
        QFETCH(QString, esperado);
        const GrupoCotidiano g = crearGrupoCotidiano();
        // Deactivates every group, not only the teacher's one.
        if (!conGrupo)
            ejecutar("UPDATE grupo SET activo = 0");
        // Created in every row, so the 2019 period exists even in rows that do not pass it.
        const qint64 ajeno = periodoAjeno();
        Ventana v;
        // Maps `recibido`: 0 gives std::nullopt, 1 gives g.periodo, and 2 gives the 2019 period.
        PantallaBitacora *p = abrirBitacora(
            v, g.docente, recibido == 0 ? std::nullopt : std::optional<qint64>(recibido == 1 ? g.periodo : ajeno));
        Dialogo *d = abrirDialogoEntrada(p);
        QCOMPARE(d->findChild<QComboBox *>("periodo")->currentText(), esperado);
    }

    // An entry opens on its own period: none, or one no longer listed.
    void editarConservaSuPeriodo_data()
    {
        QTest::addColumn<bool>("ajeno");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("sin período") << false << "— Sin período —";
        QTest::newRow("período no listado") << true << "Periodo viejo";
    }
    void editarConservaSuPeriodo()
    {
        QFETCH(bool, ajeno);
        QFETCH(QString, mostrado);
        const GrupoCotidiano g = crearGrupoCotidiano();
        // A null period for the first row, or the id of the 2019 period that the combo does not
        // list.
        const QVariant periodo = ajeno ? QVariant(periodoAjeno()) : QVariant();
        entrada(g.docente, "2024-03-05", "Trajo la tarea", g.ana, periodo);
        Ventana v;
        PantallaBitacora *p = abrirBitacora(v, g.docente, g.periodo);
        Dialogo *d = abrirDialogoEntrada(p, "Editar");
        auto *combo = d->findChild<QComboBox *>("periodo");
        // The combo shows the entry's own period, even one that is not among the listed ones.
        QCOMPARE(combo->currentText(), mostrado);
        // The stored "2024-03-05" is shown on the date button as "05/03/2024".
        QCOMPARE(d->findChild<QPushButton *>("fecha")->text(), QString("05/03/2024"));
        // Saving without touching anything must write back the same period and student.
        pulsar(boton(d, "Guardar"));
        QVERIFY(esperarQue([] { return Dialogo::activo() == nullptr; }));
        // ifnull turns a null period into 'nulo', so the null case compares as text.
        QCOMPARE(shell("SELECT ifnull(periodo_id, 'nulo'), estudiante_id FROM bitacora_docente"),
                 QString("%1|%2").arg(ajeno ? periodo.toString() : "nulo").arg(g.ana));
    }

    void filtrar_data()
    {
        QTest::addColumn<QString>("estudiante"); // typed in the picker; empty for none
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<QDate>("desde");
        QTest::addColumn<QDate>("hasta");
        QTest::addColumn<QStringList>("lista");
        QTest::addColumn<QString>("banner");
        // The banner joins the surnames and the name as stored: no second
        // surname leaves two blanks.
        QTest::newRow("estudiante") << "roj"
                                    << "" << QDate() << QDate() << QStringList{"e3", "e1"}
                                    << "Filtrando: Rojas Ana  •  2 entradas";
        // Only e3 is in the second period. With one match the banner says "1 entrada", singular.
        QTest::newRow("período") << ""
                                 << "II Periodo" << QDate() << QDate() << QStringList{"e3"}
                                 << "Filtrando: II Periodo  •  1 entrada";
        // 1 to 10 March keeps e1 on the 1st and e2 on the 10th but not e0 on 28 February, so both
        // ends are inclusive.
        QTest::newRow("fechas inclusivas") << ""
                                           << "" << QDate(2024, 3, 1) << QDate(2024, 3, 10) << QStringList{"e2", "e1"}
                                           << "Filtrando: desde 01/03/2024 · hasta 10/03/2024  •  2 entradas";
        // A start after the end matches nothing, yet the banner still shows both dates and "0
        // entradas", plural.
        QTest::newRow("desde después de hasta") << ""
                                                << "" << QDate(2024, 9, 1) << QDate(2024, 3, 1) << QStringList{}
                                                << "Filtrando: desde 01/09/2024 · hasta 01/03/2024  •  0 entradas";
        // Ana, first period and from 1 March leave only e1. The parts are joined with " · " and
        // the count follows after "  •  ".
        QTest::newRow("todos") << "roj"
                               << "I Periodo" << QDate(2024, 3, 1) << QDate() << QStringList{"e1"}
                               << "Filtrando: Rojas Ana · I Periodo · desde 01/03/2024  •  1 entrada";
    }
    void filtrar()
    {
        QFETCH(QString, estudiante);
        QFETCH(QString, periodo);
        QFETCH(QDate, desde);
        QFETCH(QDate, hasta);
        QFETCH(QStringList, lista);
        QFETCH(QString, banner);
        const GrupoCotidiano g = crearGrupoCotidiano();
        // e1 and e2 are in the first period, e3 is in the second, and e0 has neither a student nor
        // a period.
        entrada(g.docente, "2024-03-01", "e1", g.ana, g.periodo);
        entrada(g.docente, "2024-03-10", "e2", g.luis, g.periodo);
        entrada(g.docente, "2024-08-01", "e3", g.ana, g.periodo2);
        entrada(g.docente, "2024-02-28", "e0");
        Ventana v;
        PantallaBitacora *p = abrirBitacora(v, g.docente, g.periodo);
        // Unfiltered, the list runs by date, newest first.
        QCOMPARE(descripciones(p), (QStringList{"e3", "e2", "e1", "e0"}));
        // Before any filter there is no dot on "Filtros" and no "Limpiar filtros" button.
        QVERIFY(!p->findChild<QLabel *>("puntoFiltros")->isVisible());
        QVERIFY(!boton(p, "Limpiar filtros"));

        pulsar(boton(p, "Filtros"));
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        // Only the filters a row gives are set; the rest keep their defaults.
        if (!estudiante.isEmpty())
            elegirEstudiante(d->findChild<AutocompleteEstudiante *>(), estudiante);
        if (!periodo.isEmpty()) {
            auto *combo = d->findChild<QComboBox *>("periodo");
            combo->setCurrentIndex(combo->findText(periodo));
        }
        if (desde.isValid())
            elegirFecha(d, d->findChild<QPushButton *>("desde"), desde, "Desde");
        if (hasta.isValid())
            elegirFecha(d, d->findChild<QPushButton *>("hasta"), hasta, "Hasta");
        pulsar(boton(d, "Aplicar"));
        // Waits for the filtered count before comparing order and banner.
        QVERIFY(listaCon(p, int(lista.size())));
        QCOMPARE(descripciones(p), lista);
        ESPERAR_COMPARE(this->bannerDe(p), banner);
        // The dot on "Filtros" marks that a filter is applied.
        QVERIFY(p->findChild<QLabel *>("puntoFiltros")->isVisible());
        if (lista.isEmpty()) {
            QVERIFY(muestra(p, "No hay entradas que coincidan con los filtros."));
            // The button of the empty state, not the one of the title bar.
            QList<QAbstractButton *> limpiar = botones(p, "Limpiar filtros");
            QCOMPARE(limpiar.size(), 2);
            // Of the two buttons, only the one with visible text is pressed.
            for (QAbstractButton *b : limpiar)
                if (!b->text().isEmpty())
                    pulsar(b);
        } else {
            pulsar(boton(p, "Limpiar filtros"));
        }
        // Clearing brings back all four entries and removes the banner and the dot.
        QVERIFY(listaCon(p, 4));
        QVERIFY(this->bannerDe(p).isEmpty());
        QVERIFY(!p->findChild<QLabel *>("puntoFiltros")->isVisible());
    }

    // "Limpiar" empties the dialog's copies only; "Aplicar" hands them over.
    void limpiarEnElDialogo_data()
    {
        QTest::addColumn<bool>("aplicar");
        QTest::newRow("Cancelar") << false;
        QTest::newRow("Aplicar") << true;
    }
    void limpiarEnElDialogo()
    {
        QFETCH(bool, aplicar);
        const GrupoCotidiano g = crearGrupoCotidiano();
        // Ana's entry is in the first period and Luis's in the second.
        entrada(g.docente, "2024-03-01", "e1", g.ana, g.periodo);
        entrada(g.docente, "2024-08-01", "e2", g.luis, g.periodo2);
        Ventana v;
        // No period is received, so only the filters below narrow the list.
        PantallaBitacora *p = abrirBitacora(v, g.docente);
        pulsar(boton(p, "Filtros"));
        Dialogo *d = esperarDialogo();
        // Luis from 1 January 2024 leaves only e2.
        elegirEstudiante(d->findChild<AutocompleteEstudiante *>(), "sot");
        elegirFecha(d, d->findChild<QPushButton *>("desde"), QDate(2024, 1, 1), "Desde");
        pulsar(boton(d, "Aplicar"));
        QVERIFY(listaCon(p, 1));

        pulsar(boton(p, "Filtros"));
        d = esperarDialogo();
        auto *picker = d->findChild<AutocompleteEstudiante *>();
        // Reopening the dialog shows the applied filters: the student's name, the start date, and
        // "Cualquier fecha" for the end that is not set.
        QCOMPARE(picker->campo()->texto(), QString("Soto Luis"));
        QCOMPARE(d->findChild<QPushButton *>("desde")->text(), QString("01/01/2024"));
        QCOMPARE(d->findChild<QPushButton *>("hasta")->text(), QString("Cualquier fecha"));
        // "Limpiar" empties the picker and resets the start date inside the dialog only.
        pulsar(boton(d, "Limpiar"));
        QCOMPARE(picker->campo()->texto(), QString());
        QVERIFY(!picker->seleccionadoId());
        QCOMPARE(d->findChild<QPushButton *>("desde")->text(), QString("Cualquier fecha"));
        pulsar(boton(d, aplicar ? "Aplicar" : "Cancelar"));
        QVERIFY(esperarQue([] { return Dialogo::activo() == nullptr; }));
        // Cancelled, the applied filter stays (1 entry, filters active, banner shown). Applied
        // with everything cleared, both entries show with no banner.
        QVERIFY(listaCon(p, aplicar ? 2 : 1));
        QCOMPARE(p->filtrosActivos(), !aplicar);
        QCOMPARE(bannerDe(p).isEmpty(), aplicar);
    }

    void eliminar_data()
    {
        QTest::addColumn<bool>("confirmado");
        QTest::newRow("confirmado") << true;
        QTest::newRow("cancelado") << false;
    }
    void eliminar()
    {
        QFETCH(bool, confirmado);
        const GrupoCotidiano g = crearGrupoCotidiano();
        // Created with no student or period, dated 10 March 2024.
        entrada(g.docente, "2024-03-10", "Se borra");
        Ventana v;
        PantallaBitacora *p = abrirBitacora(v, g.docente);
        QString titulo, texto;
        // The callback captures by reference. It records the confirmation's title and whether the
        // question names the entry's date, then answers according to the row.
        alAbrirse([&](Dialogo *d) {
            titulo = d->etiquetaTitulo()->text();
            // The stored "2024-03-10" must appear as 10/03/2024 in the question.
            texto = muestra(d, "¿Eliminar esta entrada del 10/03/2024?") ? "ok" : "no";
            pulsar(boton(d, confirmado ? "Eliminar" : "Cancelar"));
        });
        // With one card, this is that card's bin.
        pulsar(boton(p, "Eliminar"));
        QCOMPARE(titulo, QString("Eliminar entrada"));
        QCOMPARE(texto, QString("ok"));
        // A confirmed delete empties both the list and the table; a cancelled one leaves both
        // untouched.
        QVERIFY(listaCon(p, confirmado ? 0 : 1));
        QCOMPARE(shell("SELECT count(*) FROM bitacora_docente"), QString(confirmado ? "0" : "1"));
        QCOMPARE(muestra(p, "Se borra"), !confirmado);
    }

    // Reached with Tab, a card's icon and the floating button show a focus
    // ring; they take the focus from the keyboard only, so a click leaves
    // none.
    void anilloDeFoco_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("icono de la tarjeta") << "Editar";
        QTest::newRow("botón flotante") << "Nueva entrada";
    }
    void anilloDeFoco()
    {
        QFETCH(QString, control);
        const GrupoCotidiano g = crearGrupoCotidiano();
        entrada(g.docente, "2024-03-10", "Con tarjeta");
        Ventana v;
        PantallaBitacora *p = abrirBitacora(v, g.docente);
        QVERIFY(listaCon(p, 1));
        QAbstractButton *b = boton(p, control);
        QVERIFY(b);
        // Qt::TabFocus alone means a mouse click does not give the button focus.
        QCOMPARE(b->focusPolicy(), Qt::TabFocus);
        // A rendering taken without focus, compared with one taken after focus arrives by Tab.
        const QImage sinFoco = b->grab().toImage();
        b->setFocus(Qt::TabFocusReason);
        // A different image shows that something, the ring, is painted when the button has focus.
        QVERIFY(b->grab().toImage() != sinFoco);
    }

    // An entry added, edited or deleted takes the place a reload would give
    // it (the file read back in the list's order, under the filter shown),
    // with the built cards in the same order and the banner's count.
    void cambiosEnSuLugar_data()
    {
        QTest::addColumn<QString>("filtro");  // "", "estudiante" (Ana), "periodo" (the second), "desde" (10/03)
        QTest::addColumn<QString>("accion");  // "nueva", "editar", "eliminar"
        QTest::addColumn<QString>("tarjeta"); // the card edited or deleted
        QTest::addColumn<QDate>("fecha");     // the date picked; none: as it was
        QTest::addColumn<QString>("periodo"); // the period picked; empty: as it was
        QTest::addColumn<bool>("sinEstudiante");
        // Each row names the filter, the action, the card touched, and the date, period and
        // student changes made in the dialog.
        QTest::newRow("nueva, hoy") << ""
                                    << "nueva"
                                    << "" << QDate() << "" << false;
        // 10 March ties with e10, so its place among equal dates depends on creation time and then
        // id.
        QTest::newRow("nueva, el día de otra") << ""
                                               << "nueva"
                                               << "" << QDate(2024, 3, 10) << "" << false;
        // 1 February is before all twenty entries, so the new entry goes to the very end of the
        // list.
        QTest::newRow("nueva, tras las construidas") << ""
                                                     << "nueva"
                                                     << "" << QDate(2024, 2, 1) << "" << false;
        // e03 moved to 1 April rises to the top. It has to be reached by scrolling before it can
        // be edited.
        QTest::newRow("editada sube, de las construidas al bajar") << ""
                                                                   << "editar"
                                                                   << "e03" << QDate(2024, 4, 1) << "" << false;
        // e18 moved to 15 February sinks below every other entry.
        QTest::newRow("editada baja tras las construidas") << ""
                                                           << "editar"
                                                           << "e18" << QDate(2024, 2, 15) << "" << false;
        // e10 keeps its date but changes period and loses its student, so with no filter its place
        // stays the same.
        QTest::newRow("editada en su lugar") << ""
                                             << "editar"
                                             << "e10" << QDate() << "II Periodo" << true;
        QTest::newRow("eliminada") << ""
                                   << "eliminar"
                                   << "e17" << QDate() << "" << false;
        // Under the second-period filter, an entry saved in the first period must not appear.
        QTest::newRow("nueva fuera del período") << "periodo"
                                                 << "nueva"
                                                 << "" << QDate() << "I Periodo" << false;
        // Dated 15 March and in the second period, the new entry enters the filtered list next to
        // e15.
        QTest::newRow("nueva en el período") << "periodo"
                                             << "nueva"
                                             << "" << QDate(2024, 3, 15) << "II Periodo" << false;
        // Under Ana's filter, e19 without a student leaves the list.
        QTest::newRow("editada sale del estudiante") << "estudiante"
                                                     << "editar"
                                                     << "e19" << QDate() << "" << true;
        // Under the filter from 10 March, e12 moved to 5 March leaves the list.
        QTest::newRow("editada sale por fecha") << "desde"
                                                << "editar"
                                                << "e12" << QDate(2024, 3, 5) << "" << false;
        QTest::newRow("eliminada con filtro") << "estudiante"
                                              << "eliminar"
                                              << "e11" << QDate() << "" << false;
    }
    void cambiosEnSuLugar()
    {
        QFETCH(QString, filtro);
        QFETCH(QString, accion);
        QFETCH(QString, tarjeta);
        QFETCH(QDate, fecha);
        QFETCH(QString, periodo);
        QFETCH(bool, sinEstudiante);
        const GrupoCotidiano g = crearGrupoCotidiano();
        // Twenty entries, one a day of March: more than the cards built at
        // first. Ana on the odd ones, the second period from the 11th.
        for (int d = 1; d <= 20; ++d)
            entrada(g.docente, QDate(2024, 3, d).toString(Qt::ISODate), QString("e%1").arg(d, 2, 10, QChar('0')),
                    d % 2 ? g.ana : g.luis, d > 10 ? g.periodo2 : g.periodo,
                    QString("2024-03-%1T08:00:00.000").arg(d, 2, 10, QChar('0')));
        Ventana v;
        // The screen is opened with the first period received, which is the default for "nueva"
        // rows that pick none.
        PantallaBitacora *p = abrirBitacora(v, g.docente, g.periodo);
        // "1" is always true in SQL, so with no filter archivo() reads every entry of the teacher.
        QString condicion = "1";
        if (!filtro.isEmpty()) {
            pulsar(boton(p, "Filtros"));
            Dialogo *d = esperarDialogo();
            QVERIFY(d);
            // Each filter is set in the dialog and paired with the SQL condition archivo() uses to
            // work out the expected list.
            if (filtro == "estudiante") {
                elegirEstudiante(d->findChild<AutocompleteEstudiante *>(), "roj");
                condicion = QString("estudiante_id = %1").arg(g.ana);
            } else if (filtro == "periodo") {
                auto *combo = d->findChild<QComboBox *>("periodo");
                combo->setCurrentIndex(combo->findText("II Periodo"));
                condicion = QString("periodo_id = %1").arg(g.periodo2);
            } else {
                elegirFecha(d, d->findChild<QPushButton *>("desde"), QDate(2024, 3, 10), "Desde");
                condicion = "fecha >= '2024-03-10'";
            }
            pulsar(boton(d, "Aplicar"));
            // Waits for the dialog to close, the reload to end and the banner to show.
            ESPERAR_VERIFY(!Dialogo::activo() && !p->recargando() && banner(p).startsWith("Filtrando: "));
        }
        // Reads the expected list from the table in the order the screen must use: date, then
        // creation time, then id, all descending.
        const auto archivo = [&] {
            return shell(QString("SELECT descripcion FROM bitacora_docente WHERE docente_id = %1 AND %2"
                                 " ORDER BY fecha DESC, created_at DESC, id DESC")
                             .arg(g.docente)
                             .arg(condicion))
                .split('\n', Qt::SkipEmptyParts);
        };
        // Every stored field of every entry: the write has landed once it changes.
        const auto todo = [&] {
            return shell(QString("SELECT id, fecha, descripcion, estudiante_id, periodo_id FROM bitacora_docente"
                                 " WHERE docente_id = %1 ORDER BY id")
                             .arg(g.docente));
        };
        // Snapshot taken before the change, for the wait below.
        const QString todoAntes = todo();
        // Before any change, the screen must already match the table.
        QCOMPARE(descripciones(p), archivo());

        // For edits and deletes, scrolls until the card is built. The || skips this for "nueva".
        QVERIFY(accion == "nueva" || verTarjeta(p, tarjeta));
        if (accion == "eliminar") {
            // Confirms the delete as soon as the question opens.
            alAbrirse([](Dialogo *d) { pulsar(boton(d, "Eliminar")); });
            pulsar(botonDeTarjeta(p, tarjeta, "Eliminar"));
        } else {
            // The comma expression presses the card's "Editar" and then yields the dialog that
            // esperarDialogo returns.
            Dialogo *d = accion == "nueva" ? abrirDialogoEntrada(p)
                                           : (pulsar(botonDeTarjeta(p, tarjeta, "Editar")), esperarDialogo());
            QVERIFY(d);
            if (accion == "nueva")
                escribirTexto(d->findChild<QPlainTextEdit *>("observacion"), "nueva");
            if (fecha.isValid())
                elegirFecha(d, d->findChild<QPushButton *>("fecha"), fecha, "Seleccionar fecha");
            if (!periodo.isEmpty()) {
                auto *combo = d->findChild<QComboBox *>("periodo");
                combo->setCurrentIndex(combo->findText(periodo));
            }
            if (sinEstudiante)
                pulsar(boton(d->findChild<AutocompleteEstudiante *>(), "Limpiar"));
            pulsar(boton(d, accion == "nueva" ? "Agregar" : "Guardar"));
        }
        // Waits until the dialog is gone and some stored field differs from the snapshot.
        ESPERAR_VERIFY(!Dialogo::activo() && todo() != todoAntes);
        asentar(); // the answer has reached the list
        const QStringList despues = archivo();
        // The screen's entries must equal a fresh read of the table, in the same order.
        QCOMPARE(descripciones(p), despues);
        QVERIFY(dibujada(p));
        // Number of cards built; the check below asks for at least 15, or all of them when fewer.
        const int construidas = p->tarjetasConstruidas();
        // For example, 21 entries after a "nueva" need at least 15 built, and 10 filtered entries
        // need all 10.
        QVERIFY2(construidas >= qMin(15, int(despues.size())), qPrintable(QString::number(construidas)));
        // The built cards must be exactly the first `construidas` entries of the expected order.
        QCOMPARE(tarjetas(p), despues.mid(0, construidas));
        if (!filtro.isEmpty())
            QVERIFY2(banner(p).endsWith(QString("  •  %1 entradas").arg(despues.size())), qPrintable(banner(p)));
        // A card added or edited that is built is scrolled into view.
        const QString cambiada = accion == "nueva" ? QString("nueva") : tarjeta;
        // Checked only when the changed card is still listed and among the built ones. For
        // example, e18 moved to the end is skipped if only 15 cards are built.
        if (accion != "eliminar" && despues.indexOf(cambiada) >= 0 && despues.indexOf(cambiada) < construidas)
            QVERIFY(aLaVista(p, cambiada));
    }

    // A failed write keeps what was typed and says so; nothing looks saved.
    void escriturasFallidas()
    {
        const GrupoCotidiano g = crearGrupoCotidiano();
        // Inserted before the triggers exist, so this entry is there to delete.
        entrada(g.docente, "2024-03-10", "Queda");
        // Makes every insert into the table fail with the reason "disco lleno".
        ejecutar("CREATE TRIGGER sin_alta BEFORE INSERT ON bitacora_docente BEGIN SELECT RAISE(ABORT, 'disco lleno');"
                 " END");
        // Makes every delete fail with the reason "bloqueada".
        ejecutar("CREATE TRIGGER sin_baja BEFORE DELETE ON bitacora_docente BEGIN SELECT RAISE(ABORT, 'bloqueada');"
                 " END");
        Ventana v;
        PantallaBitacora *p = abrirBitacora(v, g.docente);
        Dialogo *d = abrirDialogoEntrada(p);
        escribirTexto(d->findChild<QPlainTextEdit *>("observacion"), "Nota nueva");
        pulsar(boton(d, "Agregar"));
        // The message starts with its own prefix and carries the database's reason.
        ESPERAR_VERIFY(mensaje().startsWith("Error al guardar: "));
        QVERIFY(mensaje().contains("disco lleno"));
        // The dialog stays open with the typed text, so nothing is lost.
        QCOMPARE(Dialogo::activo(), d);
        QCOMPARE(d->findChild<QPlainTextEdit *>("observacion")->toPlainText(), QString("Nota nueva"));
        // After cancelling, no dialog remains.
        pulsar(boton(d, "Cancelar"));
        QVERIFY(esperarQue([] { return Dialogo::activo() == nullptr; }));

        // Confirms the delete, which the trigger then refuses.
        alAbrirse([](Dialogo *c) { pulsar(boton(c, "Eliminar")); });
        pulsar(boton(p, "Eliminar"));
        ESPERAR_VERIFY(mensaje().startsWith("Error al eliminar: "));
        // The entry stays both in the screen's data and on its card.
        QCOMPARE(descripciones(p), QStringList{"Queda"});
        QVERIFY(muestra(p, "Queda"));
    }

    // Another program holds the file while an entry is deleted: the back
    // arrow keeps the screen until the delete ends; refused, the screen stays
    // with the entry and says what was not done, and the next press leaves.
    // Closed anyway meanwhile, the failure is still told.
    void eliminarConElArchivoRetenido_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("el otro programa suelta el archivo") << "suelta";
        QTest::newRow("la espera se acaba") << "agota";
        QTest::newRow("la pantalla se cierra") << "cierra";
    }
    void eliminarConElArchivoRetenido()
    {
        QFETCH(QString, caso);
        const GrupoCotidiano g = crearGrupoCotidiano();
        entrada(g.docente, "2024-03-10", "Queda");
        Ventana v;
        // Passed to v.abrir so the test can see when the screen has closed.
        bool cerrada = false;
        // Built directly rather than with abrirBitacora, because v.abrir has to receive the flag.
        auto *p = new PantallaBitacora(g.docente, g.periodo);
        v.abrir(p, nullptr, &cerrada);
        // Waits until the card's bin exists, since the held delete is built on it.
        ESPERAR_VERIFY(!p->cargando() && botonDeTarjeta(p, "Queda", "Eliminar"));
        alAbrirse([](Dialogo *d) { pulsar(boton(d, "Eliminar")); });
        // The held-file helper is built on the card's bin; the delete must be waiting before the
        // test goes on.
        GuardadoRetenido eliminado(botonDeTarjeta(p, "Queda", "Eliminar"));
        QVERIFY(eliminado.esperando());
        if (caso == "cierra") {
            // In the closing case, the screen is closed while the delete waits, and the failure
            // message must still be given without it.
            fallaSinPantalla(
                eliminado, [p] { p->cerrar(); }, true,
                "No se pudo eliminar la entrada: Otro programa está usando el libro de notas: cerralo y volvé a intentar.");
            return;
        }
        // Pressing back while the delete waits must not close the screen.
        pulsar(p->botonVolver());
        procesarEventos();
        QVERIFY(!cerrada);
        if (caso == "suelta") {
            // Once the file is released the pending close completes, and the row is gone from the
            // table.
            eliminado.soltar();
            ESPERAR_VERIFY(cerrada);
            QCOMPARE(shell("SELECT count(*) FROM bitacora_docente").trimmed(), QString("0"));
            return;
        }
        // When the wait runs out, the message says the delete was not done and how to leave.
        eliminado.agotarEspera();
        ESPERAR_COMPARE(mensaje(),
                        QString("No se pudo eliminar la entrada. Pulsá Atrás otra vez para salir sin guardar."));
        QVERIFY(!cerrada);
        QCOMPARE(descripciones(p), QStringList{"Queda"});
        // The second press closes at once, so a plain QVERIFY is enough here.
        pulsar(p->botonVolver());
        QVERIFY(cerrada);
    }

    // Entries of one day, newest creation first; an unreadable date on its card.
    void ordenYFechaIlegible()
    {
        const GrupoCotidiano g = crearGrupoCotidiano();
        // "tarde" (15:00) comes before "temprano" (07:00) on the same day. "antes", created later
        // but dated earlier, still comes after both.
        entrada(g.docente, "2024-05-02", "temprano", {}, {}, "2024-05-02T07:00:00.000");
        entrada(g.docente, "2024-05-02", "tarde", {}, {}, "2024-05-02T15:00:00.000");
        entrada(g.docente, "2024-04-30", "antes", {}, {}, "2024-05-03T09:00:00.000");
        // "ayer" is text, not a date. It sorts above the ISO dates in descending order, since 'a'
        // is greater than '2'.
        entrada(g.docente, "ayer", "sin fecha");
        Ventana v;
        PantallaBitacora *p = abrirBitacora(v, g.docente);
        QCOMPARE(descripciones(p), (QStringList{"sin fecha", "tarde", "temprano", "antes"}));
        // The card shows the month as "MAY" and also the full date "02/05/2024".
        QVERIFY(muestra(p, "MAY"));
        QVERIFY(muestra(p, "02/05/2024"));
        // A date that cannot be read shows "—" on its card.
        QVERIFY(muestra(p, "—"));
    }

    // A card keeps the observation's line breaks: a short text of two lines
    // takes two lines, a short one-line text one.
    void saltosDeLinea()
    {
        const GrupoCotidiano g = crearGrupoCotidiano();
        entrada(g.docente, "2024-05-02", "No entiendo\nluego pregunta", {}, {}, "2024-05-02T15:00:00.000");
        entrada(g.docente, "2024-05-01", "Una sola", {}, {}, "2024-05-01T15:00:00.000");
        Ventana v;
        PantallaBitacora *p = abrirBitacora(v, g.docente);
        // Maps each description label by its text, so each card's label can be found.
        QMap<QString, QLabel *> etiquetas;
        for (QLabel *l : p->findChildren<QLabel *>("descripcion"))
            etiquetas.insert(l->text(), l);
        QLabel *dos = etiquetas.value("No entiendo\nluego pregunta");
        QLabel *una = etiquetas.value("Una sola");
        QVERIFY(dos && una);
        // Compared in the label's own font; the height is waited for, since the layout settles
        // after showing.
        const int linea = dos->fontMetrics().lineSpacing();
        ESPERAR_VERIFY(dos->height() >= 2 * linea);
        QVERIFY(una->height() < 2 * linea);
    }

    // The entries and the lists of choices load together: any of them that
    // cannot be read is a load that failed, which the page says (never
    // that the logbook is empty, nor a picker with no students), and
    // "Reintentar" loads once it can be read.
    void cargaQueFallaSola_data()
    {
        QTest::addColumn<QString>("romper");
        QTest::addColumn<QString>("reparar");
        QTest::addColumn<QString>("razon");
        // Each row breaks one of the queries the load needs and later undoes it; `razon` is the
        // database message expected on the page.
        QTest::newRow("entradas") << "ALTER TABLE bitacora_docente RENAME TO bitacora_aparte"
                                  << "ALTER TABLE bitacora_aparte RENAME TO bitacora_docente"
                                  << "no such table: bitacora_docente";
        QTest::newRow("estudiantes") << "ALTER TABLE grupo_estudiante RENAME TO inscripcion_aparte"
                                     << "ALTER TABLE inscripcion_aparte RENAME TO grupo_estudiante"
                                     << "no such table: grupo_estudiante";
        // The expected message names p.fecha_inicio, so the periods query refers to periodo as p.
        QTest::newRow("períodos") << "ALTER TABLE periodo RENAME COLUMN fecha_inicio TO inicio_aparte"
                                  << "ALTER TABLE periodo RENAME COLUMN inicio_aparte TO fecha_inicio"
                                  << "no such column: p.fecha_inicio";
    }
    void cargaQueFallaSola()
    {
        QFETCH(QString, romper);
        QFETCH(QString, reparar);
        QFETCH(QString, razon);
        const GrupoCotidiano g = crearGrupoCotidiano();
        // Broken before the screen opens, so the very first load fails.
        ejecutar(romper);
        Ventana v;
        // Opened with no period, so the load must pick the periods itself.
        auto *p = new PantallaBitacora(g.docente, std::nullopt);
        v.abrir(p);
        // Waits for the error text with its reason, then checks that no empty state shows.
        ESPERAR_VERIFY(muestraParte(p, "Error cargando la bitácora: " + razon));
        QVERIFY(muestra(p, "No se pudieron cargar los datos"));
        QVERIFY(!muestra(p, "La bitácora está vacía."));
        // The add and filter buttons are disabled while nothing loaded.
        QVERIFY(!boton(p, "Nueva entrada")->isEnabled());
        QVERIFY(!boton(p, "Filtros")->isEnabled());
        ejecutar(reparar);
        // After repair, "Reintentar" loads again and the empty state shows.
        pulsar(botonLlamado(p, "botonReintentar"));
        ESPERAR_VERIFY(muestra(p, "La bitácora está vacía."));
        Dialogo *d = abrirDialogoEntrada(p);
        // Three choices in the combo show that the periods loaded.
        QCOMPARE(d->findChild<QComboBox *>("periodo")->count(), 3);
        // Choosing Ana shows that the students loaded.
        elegirEstudiante(d->findChild<AutocompleteEstudiante *>(), "ana");
        ESPERAR_COMPARE(d->findChild<AutocompleteEstudiante *>()->seleccionadoId(), std::optional<qint64>(g.ana));
    }

    // "Nueva entrada" lies over no card's pencil or bin, the list loaded or
    // scrolled to its end.
    void nuevaEntradaNoTapaLasTarjetas_data()
    {
        QTest::addColumn<QSize>("tamano");
        QTest::addColumn<bool>("alFinal");
        for (const QSize &t : {QSize(1280, 720), QSize(1024, 768)}) {
            // Row names such as "1280x720 al abrir" are built from the size.
            const QByteArray n = QByteArray::number(t.width()) + "x" + QByteArray::number(t.height());
            QTest::newRow(n + " al abrir") << t << false;
            QTest::newRow(n + " al final") << t << true;
        }
    }
    void nuevaEntradaNoTapaLasTarjetas()
    {
        QFETCH(QSize, tamano);
        QFETCH(bool, alFinal);
        const GrupoCotidiano g = crearGrupoCotidiano();
        // Twelve entries on one day, created at hours 10 to 21 (i = 0 gives "T10:00"), which is
        // enough to need scrolling.
        for (int i = 0; i < 12; ++i)
            entrada(g.docente, "2024-05-02", QString("Observación %1").arg(i), {}, {},
                    QString("2024-05-02T%1:00:00.000").arg(10 + i));
        Ventana v;
        v.resize(tamano);
        PantallaBitacora *p = abrirBitacora(v, g.docente);
        auto *area = p->findChild<QScrollArea *>();
        // A scroll bar maximum above zero proves the list overflows, so the case at the end
        // differs from the one at the top.
        QVERIFY(area && area->verticalScrollBar()->maximum() > 0);
        if (alFinal) {
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            asentar();
        }
        QAbstractButton *nueva = boton(p, "Nueva entrada");
        QVERIFY(nueva);
        // The floating button's rectangle in window coordinates.
        const QRect lugar(nueva->mapTo(&v, QPoint()), nueva->size());
        int vistos = 0;
        for (QToolButton *b : p->findChildren<QToolButton *>("accionEntrada")) {
            // Only the part of each card button that is actually visible, moved into window
            // coordinates, is compared.
            const QRegion visible = b->visibleRegion().translated(b->mapTo(&v, QPoint()));
            // Counts the buttons that are visible at all.
            vistos += !visible.isEmpty();
            QVERIFY2(!visible.intersects(lugar), qPrintable(b->toolTip()));
        }
        // At least one button was checked, so the test is not passing on nothing.
        QVERIFY(vistos > 0);
    }

    // A long remark shows in whole lines, loaded and scrolled, focused too.
    void observacionEnLineasEnteras()
    {
        const GrupoCotidiano g = crearGrupoCotidiano();
        Ventana v;
        PantallaBitacora *p = abrirBitacora(v, g.docente, g.periodo);
        Dialogo *d = abrirDialogoEntrada(p);
        QVERIFY(d);
        auto *obs = d->findChild<QPlainTextEdit *>("observacion");
        // Eight lines, more than the field shows at once.
        obs->setPlainText("1\n2\n3\n4\n5\n6\n7\n8");
        asentar();
        // Line height taken from the first block's cursor rectangle.
        const int linea = obs->cursorRect(QTextCursor(obs->document()->begin())).height();
        // The viewport is exactly five lines tall, for example 5 × 18 = 90 pixels.
        QCOMPARE(obs->viewport()->height(), 5 * linea);
        // Focusing the field must not change its height.
        obs->setFocus();
        asentar();
        QCOMPARE(obs->viewport()->height(), 5 * linea);
        QScrollBar *barra = obs->verticalScrollBar();
        QVERIFY(barra->maximum() > 0);
        // At every scroll position the field must show no partly cut line.
        for (int paso = barra->minimum(); paso <= barra->maximum(); ++paso) {
            barra->setValue(paso);
            QCOMPARE(lineasCortadas(obs), QList<int>());
        }
        pulsar(boton(d, "Cancelar"));
        ESPERAR_VERIFY(!Dialogo::activo());
    }

    // At 1024 × 768 and 1366 × 900 the suggestions lie over the dialog,
    // under the field: neither the field nor the buttons move when they
    // come or go, nor after the date picker. The arrows and Enter choose as
    // a click does; Escape and leaving the field close the box, the dialog
    // stays.
    void sugerenciasSobreElDialogo_data()
    {
        QTest::addColumn<QSize>("tamano");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1366x900") << QSize(1366, 900);
    }
    void sugerenciasSobreElDialogo()
    {
        QFETCH(QSize, tamano);
        const GrupoCotidiano g = crearGrupoCotidiano();
        Ventana v;
        v.resize(tamano);
        PantallaBitacora *p = abrirBitacora(v, g.docente, g.periodo);
        Dialogo *d = abrirDialogoEntrada(p);
        QVERIFY(d);
        auto *picker = d->findChild<AutocompleteEstudiante *>();
        QLineEdit *campo = picker->campo()->edicion();
        QListView *lista = picker->lista();
        // Controls whose screen positions must stay put while suggestions open and close.
        const QList<QWidget *> fijos{campo, boton(d, "Agregar"), boton(d, "Cancelar"),
                                     d->findChild<QWidget *>("periodo")};
        // Global positions, so any move of the dialog itself also shows up.
        const auto lugares = [&fijos] {
            QList<QPoint> r;
            for (QWidget *w : fijos)
                r << w->mapToGlobal(QPoint(0, 0));
            return r;
        };
        // Types the text and waits until the box shows.
        const auto abrirCaja = [&](const QString &texto) {
            escribir(campo, texto);
            return esperarQue([picker, lista] { return picker->mostrandoSugerencias() && lista->isVisible(); });
        };
        asentar();
        const QList<QPoint> antes = lugares();

        QVERIFY(abrirCaja("o"));
        // "o" matches both students, listed as "Rojas Ana" then "Soto Luis".
        QCOMPARE(picker->sugerencias(), (QStringList{"Rojas Ana", "Soto Luis"}));
        asentar();
        QCOMPARE(lugares(), antes);
        // The box lies inside the window, starts below the field and is exactly as wide as it.
        const QRect caja(lista->mapTo(&v, QPoint(0, 0)), lista->size());
        QVERIFY(QRect(QPoint(0, 0), tamano).contains(caja));
        QVERIFY(caja.top() >= picker->campo()->mapTo(&v, QPoint(0, picker->campo()->height())).y());
        QCOMPARE(caja.width(), picker->campo()->width());

        // Keyboard: down twice, up once, down again, Enter.
        for (const Qt::Key tecla : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down})
            QTest::keyClick(campo, tecla);
        // The keys end on row 1, "Soto Luis", which Enter then chooses.
        QCOMPARE(lista->currentIndex().row(), 1);
        QTest::keyClick(campo, Qt::Key_Return);
        QCOMPARE(picker->seleccionadoId(), std::optional<qint64>(g.luis));
        QCOMPARE(picker->campo()->texto(), QString("Soto Luis"));
        // Enter closes the box but not the dialog.
        QVERIFY(!picker->mostrandoSugerencias() && !lista->isVisible());
        QCOMPARE(Dialogo::activo(), d);
        asentar();
        QCOMPARE(lugares(), antes);

        // Escape closes the box only; Tab to the next control closes it too.
        QVERIFY(abrirCaja("ana"));
        // Escape closes only the box; the typed "ana" stays and no student is chosen.
        QTest::keyClick(campo, Qt::Key_Escape);
        QVERIFY(!lista->isVisible());
        QCOMPARE(Dialogo::activo(), d);
        QCOMPARE(picker->campo()->texto(), QString("ana"));
        QVERIFY(abrirCaja("ana"));
        // Tab moves focus out of the field, which also closes the box.
        QTest::keyClick(campo, Qt::Key_Tab);
        ESPERAR_VERIFY(!lista->isVisible());
        QCOMPARE(Dialogo::activo(), d);

        // After the date picker, nothing moves either; the mouse chooses.
        elegirFecha(d, d->findChild<QPushButton *>("fecha"), QDate(2024, 3, 5), "Seleccionar fecha");
        asentar();
        QCOMPARE(lugares(), antes);
        // A mouse click chooses too, and the box closes.
        elegirEstudiante(picker, "ana");
        ESPERAR_COMPARE(picker->seleccionadoId(), std::optional<qint64>(g.ana));
        QVERIFY(!lista->isVisible());
        asentar();
        QCOMPARE(lugares(), antes);
        // A box left open goes with the dialog.
        QVERIFY(abrirCaja("o"));
        // The QPointer turns null if the list is deleted, so the check passes whether the box is
        // gone or only hidden.
        QPointer<QListView> restos(lista);
        pulsar(boton(d, "Cancelar"));
        ESPERAR_VERIFY(!Dialogo::activo());
        QVERIFY(!restos || !restos->isVisible());
    }

    // In the filters dialog the suggestions take room under the field: the
    // box is whole inside the card and covers none of the controls under
    // it, "Aplicar" among them; once a name is chosen the card is as before.
    void sugerenciasDeLosFiltros_data()
    {
        QTest::addColumn<QSize>("tamano");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1024x768") << QSize(1024, 768);
    }
    void sugerenciasDeLosFiltros()
    {
        QFETCH(QSize, tamano);
        const GrupoCotidiano g = crearGrupoCotidiano();
        // Adds twelve "Ruiz EvaN" students to the group, so that "r" matches enough names to fill
        // the box.
        for (int i = 0; i < 12; ++i)
            insertar("grupo_estudiante", {{"grupo_id", g.grupo},
                                          {"estudiante_id", insertar("estudiante", {{"nombre", QString("Eva%1").arg(i)},
                                                                                    {"apellido1", "Ruiz"}})}});
        Ventana v;
        v.resize(tamano);
        PantallaBitacora *p = abrirBitacora(v, g.docente, g.periodo);
        pulsar(boton(p, "Filtros"));
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        auto *picker = d->findChild<AutocompleteEstudiante *>();
        const QList<QWidget *> debajo{d->findChild<QWidget *>("periodo"), d->findChild<QWidget *>("desde"),
                                      d->findChild<QWidget *>("hasta"), boton(d, "Cancelar"), boton(d, "Aplicar")};
        const auto lugar = [&v](QWidget *w) { return QRect(w->mapTo(&v, QPoint(0, 0)), w->size()); };
        asentar();
        // The card's size before the box opens, to compare once a name is chosen.
        const QRect tarjeta = lugar(d->tarjeta());

        escribir(picker->campo()->edicion(), "r");
        ESPERAR_VERIFY(picker->mostrandoSugerencias() && picker->lista()->isVisible());
        asentar();
        const QRect caja = lugar(picker->lista());
        // With this many matches the box stops at 200 pixels.
        QCOMPARE(caja.height(), 200);
        // The box starts at or below the field's bottom edge.
        QVERIFY(caja.top() >= lugar(picker->campo()).bottom());
        // The box lies inside the card, and the card inside the window, so the card makes room for
        // it.
        QVERIFY(lugar(d->tarjeta()).contains(caja));
        QVERIFY(QRect(QPoint(0, 0), tamano).contains(lugar(d->tarjeta())));
        // No control under the field is covered, and each stays inside the card.
        for (QWidget *w : debajo) {
            QVERIFY2(!lugar(w).intersects(caja), qPrintable(w->objectName() + w->property("text").toString()));
            QVERIFY(lugar(d->tarjeta()).contains(lugar(w)));
        }

        // "eva3" matches only "Ruiz Eva3", since the new names run from Eva0 to Eva11.
        elegirEstudiante(picker, "eva3");
        ESPERAR_VERIFY(!picker->lista()->isVisible());
        // Once the box closes, the card goes back to its earlier height.
        ESPERAR_COMPARE(lugar(d->tarjeta()).height(), tarjeta.height());
        pulsar(boton(d, "Aplicar"));
        // That student has no entries, so the list is empty and the banner names the student.
        QVERIFY(listaCon(p, 0));
        QVERIFY(bannerDe(p).startsWith("Filtrando: Ruiz Eva3"));
    }

    void buscarEstudiante_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("sugerencias");
        // "ez" matches Pérez and Jiménez but not Soto, in the order given (ids 1 and 2), not in
        // alphabetical order.
        QTest::newRow("ez") << "ez" << QStringList{"Pérez Mora Ana", "Jiménez Luis"};
        // Matching ignores case.
        QTest::newRow("EZ") << "EZ" << QStringList{"Pérez Mora Ana", "Jiménez Luis"};
        // Accents are not ignored: "perez" does not match "Pérez".
        QTest::newRow("perez sin tilde") << "perez" << QStringList{};
        // Surrounding blanks are trimmed before matching, and case is ignored even for accented
        // letters.
        QTest::newRow("con tilde y blancos") << "  PÉREZ " << QStringList{"Pérez Mora Ana"};
        // With no second surname the name joins with one blank, so "jiménez luis" matches.
        QTest::newRow("sin segundo apellido") << "jiménez luis" << QStringList{"Jiménez Luis"};
        // Only blanks count as empty input, so there are no suggestions.
        QTest::newRow("solo blancos") << "   " << QStringList{};
    }
    void buscarEstudiante()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, sugerencias);
        // Starts with a value, so the final check passes only if the callback was called with no
        // id after construction.
        std::optional<qint64> recibido = 99;
        AutocompleteEstudiante a(
            {estudiante(1, "Ana", "Pérez", "Mora"), estudiante(2, "Luis", "Jiménez"), estudiante(3, "Eva", "Soto", "")},
            std::nullopt, [&recibido](std::optional<qint64> id) { recibido = id; }, "Estudiante", "— Todos —");
        a.show();
        escribir(a.campo()->edicion(), texto);
        QCOMPARE(a.sugerencias(), sugerencias);
        // The box shows exactly when there are matches.
        QCOMPARE(a.mostrandoSugerencias(), !sugerencias.isEmpty());
        QVERIFY(!recibido);
        // Whenever the box shows, it is never taller than 200 pixels.
        if (!sugerencias.isEmpty())
            QVERIFY(a.lista()->height() <= 200);
    }

    // Choosing, typing again and the clear button; many matches scroll in a
    // box at most 200 tall.
    void elegirEscribirYLimpiar()
    {
        Filas muchos;
        // Forty students, all with the surname "Ruiz", so typing "ruiz" matches all of them.
        for (int i = 1; i <= 40; ++i)
            muchos << estudiante(i, QString("Nombre%1").arg(i), "Ruiz");
        QList<std::optional<qint64>> avisos;
        AutocompleteEstudiante a(
            muchos, 7, [&avisos](std::optional<qint64> id) { avisos << id; }, "Estudiante", "— Todos —");
        a.resize(400, 300);
        a.show();
        // Built with id 7, the picker starts showing that student and reports it as chosen.
        QCOMPARE(a.campo()->texto(), QString("Ruiz Nombre7"));
        QCOMPARE(a.seleccionadoId(), std::optional<qint64>(7));
        elegirEstudiante(&a, "ruiz");
        // Forty matches reach the 200-pixel limit.
        QCOMPARE(a.lista()->height(), 200);
        ESPERAR_COMPARE(a.seleccionadoId(), std::optional<qint64>(1));
        // Choosing also reports the id through the callback.
        QCOMPARE(avisos.last(), std::optional<qint64>(1));
        // After a choice the cursor sits at the end of "Ruiz Nombre1", position 12.
        QCOMPARE(a.campo()->edicion()->cursorPosition(), int(QString("Ruiz Nombre1").size()));
        QVERIFY(!a.campo()->edicion()->hasFocus());

        // Typing "0" turns the text into "Ruiz Nombre10": the choice is dropped and that is the
        // only match.
        escribirTexto(a.campo()->edicion(), "0");
        QVERIFY(!a.seleccionadoId());
        QCOMPARE(a.sugerencias(), QStringList{"Ruiz Nombre10"});

        QAbstractButton *cruz = boton(&a, "Limpiar");
        QVERIFY(cruz);
        // Cleared before the press, so only the clear button's notice is counted.
        avisos.clear();
        pulsar(cruz);
        QCOMPARE(a.campo()->texto(), QString());
        QVERIFY(!a.seleccionadoId());
        QVERIFY(!a.mostrandoSugerencias());
        // Clearing reports exactly one notice, with no id.
        QCOMPARE(avisos, QList<std::optional<qint64>>{std::nullopt});
        // Once the field is empty, the clear button is gone.
        QVERIFY(!boton(&a, "Limpiar"));
    }

private:
    // A static member that calls the banner helper; filtrar and other tests call it.
    static QString bannerDe(QWidget *p) { return banner(p); }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in this source
// file.
PRUEBA_MAIN(TestPantallaBitacora)
#include "test_pantalla_bitacora.moc"
