// Group statistics of the current year's last group: the load of its three
// reads with the first paint of the four sections, and a refresh.

#include "escenario.h"
#include "interfaz.h"
#include "pantallas/pantalla_detalle_grupo.h"

#include <QApplication>
#include <QToolButton>

namespace {

Fila grupoDe(const Escenario::Objetivo &o)
{
    // The group's id and rubrica_id are read from the table, while materia and seccion are fixed
    // literals; first() needs a row for o.grupo.
    Fila g = Prueba::sql("SELECT id, rubrica_id, 'Materia' AS materia, 'Sección' AS seccion FROM grupo WHERE id = ?",
                         {o.grupo})
                 .first();
    return g;
}

void esperarCarga(PantallaDetalleGrupo *p)
{
    // The wait ends when cargando() turns false, that is, when the screen's reads are done.
    Interfaz::hasta([p] { return !p->cargando(); }, "el detalle cargado");
}

void BM_DetalleGrupoCargaYPintado(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    const Fila grupo = grupoDe(o);
    // Each run times construction, showing, the load and a full grab; deletion and the event
    // processing after it are paused.
    for (auto _ : estado) {
        auto *p = new PantallaDetalleGrupo(grupo, o.periodo, QStringLiteral("III Trimestre"));
        p->resize(1280, 800);
        p->show();
        esperarCarga(p);
        p->grab();
        estado.PauseTiming();
        delete p;
        QCoreApplication::processEvents();
        estado.ResumeTiming();
    }
}
const bool r1 = Escenario::registrar("BM_DetalleGrupoCargaYPintado", BM_DetalleGrupoCargaYPintado,
                                     benchmark::kMillisecond);

void BM_DetalleGrupoActualizar(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    // One screen serves every run, and its first load happens before timing starts.
    auto *p = new PantallaDetalleGrupo(grupoDe(o), o.periodo, QStringLiteral("III Trimestre"));
    p->resize(1280, 800);
    p->show();
    esperarCarga(p);
    auto *boton = p->findChild<QToolButton *>(QStringLiteral("botonActualizar"));
    for (auto _ : estado) {
        // Each click starts a reload, and the wait plus grab time that reload and its repaint.
        boton->click();
        esperarCarga(p);
        p->grab();
    }
    delete p;
}
const bool r2 = Escenario::registrar("BM_DetalleGrupoActualizar", BM_DetalleGrupoActualizar, benchmark::kMillisecond);

} // namespace
