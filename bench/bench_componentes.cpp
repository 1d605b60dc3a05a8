// The grading-scheme editor on a database with twenty more six-part schemes:
// its whole load with the first paint, and one addition with its reload.

#include "comun/gui.h"
#include "escenario.h"
#include "interfaz.h"
#include "pantallas/gestion_componentes.h"
#include "servicios/api.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogos.h"
#include "widgets/mensajes.h"
#include "widgets/navegacion.h"
#include "widgets/tema.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The database of `annos` years with twenty more schemes of six parts each
// (added once to the database in place); answers an empty scheme for additions.
qint64 prepararEsquemas(int annos)
{
    // Prueba::sql runs after Escenario::usar has switched to the database of that many years, so
    // the lookup and any writes below apply to that database only.
    Escenario::usar(annos);
    // "Banco sin partes" is created last, so finding it means the twenty schemes were already
    // written to this database; its id is returned at once and the setup runs only once per
    // database.
    const Filas hay = Prueba::sql(QStringLiteral("SELECT id FROM rubrica WHERE nombre = 'Banco sin partes'"));
    if (!hay.isEmpty())
        return hay.first().value(QStringLiteral("id")).toLongLong();
    // The twenty schemes, their parts and the empty scheme are written in one job, and the job's
    // result, the empty scheme's id, is what this function answers.
    return Prueba::esperar(BaseDatos::trabajo([](Conexion &c) {
        // The six values add up to 100: 20 + 30 + 20 + 10 + 10 + 10.
        const QList<QPair<QString, double>> partes = {
            {QStringLiteral("Tareas"), 20},   {QStringLiteral("Examenes"), 30},   {QStringLiteral("Cotidiano"), 20},
            {QStringLiteral("Proyecto"), 10}, {QStringLiteral("Portafolio"), 10}, {QStringLiteral("Asistencia"), 10}};
        for (int i = 1; i <= 20; ++i) {
            // The number is padded to two digits with zeros, so i = 3 gives "Banco 03" and i = 20
            // gives "Banco 20".
            const qint64 id = Api::crearRubrica(c, QStringLiteral("Banco %1").arg(i, 2, 10, QLatin1Char('0')));
            for (const auto &[nombre, valor] : partes)
                Api::crearRubro(c, id, valor, nombre);
        }
        // Created after the loop so that its name, found by the lookup above, shows that every
        // scheme before it was written.
        return Api::crearRubrica(c, QStringLiteral("Banco sin partes"));
    }));
}

void BM_CargarComponentesYPintar(benchmark::State &estado)
{
    // The returned id is not needed here; only the enlarged database matters for the load.
    prepararEsquemas(int(estado.range(0)));
    Prueba::Ventana v;
    int tarjetas = 0;
    for (auto _ : estado) {
        auto *p = new PantallaGestionComponentes();
        v.abrir(p);
        Interfaz::hasta([p] { return !p->cargando(); }, "los componentes cargados");
        v.grab(); // the first paint of the loaded list
        // The cards are counted by object name on each run; the label reports the last run's
        // count.
        tarjetas = int(p->findChildren<QWidget *>(QStringLiteral("tarjetaComponente")).size());
        estado.PauseTiming();
        // Removing the screen and flushing deferred deletions happen while timing is paused, so
        // tearing the screen down is not counted in the next run's load.
        v.nav->desapilar();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        estado.ResumeTiming();
    }
    estado.SetLabel(std::to_string(tarjetas) + " componentes");
}
const bool r1 = Escenario::registrar("BM_CargarComponentesYPintar", BM_CargarComponentesYPintar, benchmark::kMillisecond);

// The write of an addition alone: the insert and the fresh reading of the
// scheme's parts, one job.
void BM_AgregarSubcomponenteEscritura(benchmark::State &estado)
{
    // Each run adds a part of 0.01 to the empty scheme and reads its parts back in one job.
    const qint64 id = prepararEsquemas(int(estado.range(0)));
    for (auto _ : estado) {
        Prueba::esperar(BaseDatos::trabajo([id](Conexion &c) {
            Api::crearRubro(c, id, 0.01, QStringLiteral("Tareas"));
            return Api::obtenerRubros(c, id);
        }));
        estado.PauseTiming();
        // Deleting the scheme's parts after each run returns it to empty, so every run inserts
        // into and reads back a scheme with a single part.
        Prueba::ejecutar(QStringLiteral("DELETE FROM rubro WHERE rubrica_id = ?"), {id});
        estado.ResumeTiming();
    }
}
const bool r2 = Escenario::registrar("BM_AgregarSubcomponenteEscritura", BM_AgregarSubcomponenteEscritura,
                                     benchmark::kMillisecond);

// "Agregar" in the add-part dialog until the reloaded list is on screen.
void BM_AgregarSubcomponenteConRecarga(benchmark::State &estado)
{
    const qint64 id = prepararEsquemas(int(estado.range(0)));
    Prueba::Ventana v;
    // The screen is built and loaded once, outside timing; only each addition and its reload are
    // timed.
    auto *p = new PantallaGestionComponentes();
    v.abrir(p);
    Interfaz::hasta([p] { return !p->cargando(); }, "los componentes cargados");
    // Only the empty scheme's card is open, with its footer.
    QWidget *tarjeta = nullptr;
    // The card is matched by its rubricaId property against the empty scheme's id; if several
    // matched, the last one found would be kept.
    for (QWidget *t : p->findChildren<QWidget *>(QStringLiteral("tarjetaComponente")))
        if (t->property("rubricaId").toLongLong() == id)
            tarjeta = t;
    if (!tarjeta) {
        estado.SkipWithError("sin tarjeta");
        return;
    }
    // A single click on the header at (30, 20), before the loop, opens the card.
    QTest::mouseClick(tarjeta->findChild<QWidget *>(QStringLiteral("cabezaComponente")), Qt::LeftButton, {},
                      QPoint(30, 20));
    for (auto _ : estado) {
        estado.PauseTiming();
        QPushButton *agregar = nullptr;
        // The visible add button is looked up anew on each run, after the previous reload, rather
        // than kept from before the loop.
        Interfaz::hasta(
            [&] {
                for (QPushButton *b : p->findChildren<QPushButton *>(QStringLiteral("agregarSubcomponente")))
                    if (b->isVisible())
                        agregar = b;
                return agregar != nullptr;
            },
            "el botón de agregar");
        Prueba::pulsar(agregar);
        Interfaz::hasta([] { return Dialogo::activo() != nullptr; }, "el diálogo de agregar");
        Dialogo *d = Dialogo::activo();
        d->findChild<CampoTexto *>(QStringLiteral("campoNombre"))->setTexto(QStringLiteral("Tareas"));
        d->findChild<CampoTexto *>(QStringLiteral("campoPorcentaje"))->setTexto(QStringLiteral("0.01"));
        QPushButton *confirmar = qobject_cast<QPushButton *>(Prueba::boton(d, QStringLiteral("Agregar")));
        // The message bar is hidden before timing so that the wait below ends only on the message
        // shown by this save.
        BarraMensajes::ocultar();
        estado.ResumeTiming();
        Prueba::pulsar(confirmar);
        // Timing ends only once the screen has finished reloading and a message is shown; the grab
        // then adds the repaint.
        Interfaz::hasta([p] { return !p->cargando() && !Prueba::mensaje().isEmpty(); }, "la parte agregada");
        v.grab();
        estado.PauseTiming();
        // The added part is removed so that the next run again adds to an empty scheme.
        Prueba::ejecutar(QStringLiteral("DELETE FROM rubro WHERE rubrica_id = ?"), {id});
        estado.ResumeTiming();
    }
}
const bool r3 = Escenario::registrar("BM_AgregarSubcomponenteConRecarga", BM_AgregarSubcomponenteConRecarga,
                                     benchmark::kMillisecond);

} // namespace
