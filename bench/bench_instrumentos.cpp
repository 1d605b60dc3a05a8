// One score save with its grade synchronisation, and the recomputation of one
// part for a whole group.

#include "escenario.h"
#include "servicios/api.h"

namespace {

// What the exam screen does after a pause in typing: save, then synchronise
// (two jobs, each committed to disk).
void BM_GuardarNotaYSincronizar(benchmark::State &estado)
{
    const escenario::Objetivo &o = escenario::usar(int(estado.range(0)));
    int i = 0;
    for (auto _ : estado) {
        prueba::esperar(Api::guardarEvaluacionExamen(o.examen, o.matricula, double(++i % 60)));
        prueba::esperar(Api::sincronizarNotaRubroBase(o.matricula, o.grupo, o.periodo, o.rubroExamen));
    }
}
const bool r1 = escenario::registrar("BM_GuardarNotaYSincronizar", BM_GuardarNotaYSincronizar,
                                     benchmark::kMicrosecond);

// The synchronisation alone, with nothing new to store: its reads and
// computation without the disk flush.
void BM_SincronizarNota(benchmark::State &estado)
{
    const escenario::Objetivo &o = escenario::usar(int(estado.range(0)));
    for (auto _ : estado)
        prueba::esperar(Api::sincronizarNotaRubroBase(o.matricula, o.grupo, o.periodo, o.rubroExamen));
}
const bool r2 = escenario::registrar("BM_SincronizarNota", BM_SincronizarNota, benchmark::kMicrosecond);

// The recomputation of the part for the whole group, with nothing new to store.
void BM_RecalcularRubroGrupo(benchmark::State &estado)
{
    const escenario::Objetivo &o = escenario::usar(int(estado.range(0)));
    for (auto _ : estado)
        prueba::esperar(Api::recalcularRubroGrupo(o.grupo, o.rubroExamen, o.periodo));
}
const bool r3 = escenario::registrar("BM_RecalcularRubroGrupo", BM_RecalcularRubroGrupo, benchmark::kMicrosecond);

// An exam's maximum edited: the whole group's grades change and are stored.
void BM_ActualizarExamenYRecalcular(benchmark::State &estado)
{
    const escenario::Objetivo &o = escenario::usar(int(estado.range(0)));
    int i = 0;
    for (auto _ : estado)
        prueba::esperar(Api::actualizarExamenGrupo(o.examen, QStringLiteral("Examen"), o.porcentaje,
                                                   ++i % 2 ? 60.0 : 50.0));
}
const bool r4 = escenario::registrar("BM_ActualizarExamenYRecalcular", BM_ActualizarExamenYRecalcular,
                                     benchmark::kMicrosecond);

} // namespace

// ---------------------------------------------------------------- the exam screen, offscreen

#include "pantallas/pantalla_examen.h"
#include "servicios/numeros.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// The screen shown at 1280 × 800 with the target exam selected and its
// scores in the fields.
PantallaExamen *abrirExamen(const escenario::Objetivo &o, QWidget *&ventana)
{
    ventana = new QWidget();
    ventana->resize(1280, 800);
    auto *p = new PantallaExamen(o.grupo, o.rubroExamen, 30, QStringLiteral("Examenes"), QStringLiteral("Grupo"),
                                 o.periodo, QStringLiteral("Período"));
    p->setParent(ventana);
    p->resize(1280, 800);
    ventana->show();
    while (p->cargando())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return p;
}

void esperarCampos(PantallaExamen *p, qint64 ge)
{
    while (!p->campoNota(ge) || !p->campoNota(ge)->isEnabled())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QList<qint64> matriculas(const escenario::Objetivo &o)
{
    QList<qint64> r;
    for (const Fila &f : prueba::sql(QStringLiteral("SELECT id FROM grupo_estudiante WHERE grupo_id = ? ORDER BY id"),
                                     {o.grupo}))
        r << f.value(QStringLiteral("id")).toLongLong();
    return r;
}

// The data load (students, exams, one exam's scores) and the first paint of
// its 35 rows.
void BM_PantallaExamenCargaYPinta(benchmark::State &estado)
{
    const escenario::Objetivo &o = escenario::usar(int(estado.range(0)));
    for (auto _ : estado) {
        QWidget *ventana = nullptr;
        PantallaExamen *p = abrirExamen(o, ventana);
        p->mostrarPestana(1);
        p->seleccionarItem(o.examen);
        esperarCampos(p, o.matricula);
        ventana->grab();
        estado.PauseTiming();
        delete ventana;
        QCoreApplication::processEvents();
        estado.ResumeTiming();
    }
}
const bool r5 = escenario::registrar("BM_PantallaExamenCargaYPinta", BM_PantallaExamenCargaYPinta,
                                     benchmark::kMillisecond);

// A chip change: flush, load of the other exam's scores, fill and paint.
void BM_PantallaExamenCambioDeChip(benchmark::State &estado)
{
    const escenario::Objetivo &o = escenario::usar(int(estado.range(0)));
    QWidget *ventana = nullptr;
    PantallaExamen *p = abrirExamen(o, ventana);
    p->mostrarPestana(1);
    QList<qint64> examenes;
    for (const Fila &e : p->items())
        examenes << numeros::aEntero(e.value(QStringLiteral("id")));
    int i = 0;
    for (auto _ : estado) {
        p->seleccionarItem(examenes[i++ % examenes.size()]);
        esperarCampos(p, o.matricula);
        ventana->grab();
    }
    delete ventana;
}
const bool r6 = escenario::registrar("BM_PantallaExamenCambioDeChip", BM_PantallaExamenCambioDeChip,
                                     benchmark::kMillisecond);

// 35 pending saves flushed when the screen closes, until they are written.
void BM_PantallaExamenCierreCon35Pendientes(benchmark::State &estado)
{
    const escenario::Objetivo &o = escenario::usar(int(estado.range(0)));
    const QList<qint64> ges = matriculas(o);
    int n = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        QWidget *ventana = nullptr;
        PantallaExamen *p = abrirExamen(o, ventana);
        p->mostrarPestana(1);
        p->seleccionarItem(o.examen);
        esperarCampos(p, o.matricula);
        ++n;
        for (qint64 ge : ges) {
            QLineEdit *c = p->campoNota(ge);
            c->setFocus();
            c->selectAll();
            QTest::keyClick(c, Qt::Key_Backspace);
            QTest::keyClicks(c, QString::number(10 + (n + int(ge)) % 40));
        }
        estado.ResumeTiming();
        delete ventana; // the screen closes: every pending save is queued
        BaseDatos::esperarTrabajos();
    }
}
const bool r7 = escenario::registrar("BM_PantallaExamenCierreCon35Pendientes", BM_PantallaExamenCierreCon35Pendientes,
                                     benchmark::kMillisecond);

// One queued save with its recomputation, in the one job the screen sends.
void BM_GuardadoConRecalculoEnUnTrabajo(benchmark::State &estado)
{
    const escenario::Objetivo &o = escenario::usar(int(estado.range(0)));
    int i = 0;
    for (auto _ : estado) {
        const double nota = double(++i % 50);
        prueba::esperar(BaseDatos::trabajo([&o, nota](Conexion &c) {
            Api::guardarEvaluacionExamen(c, o.examen, o.matricula, nota);
            Api::sincronizarNotaRubroBase(c, o.matricula, o.grupo, o.periodo, o.rubroExamen);
        }));
    }
}
const bool r8 = escenario::registrar("BM_GuardadoConRecalculoEnUnTrabajo", BM_GuardadoConRecalculoEnUnTrabajo,
                                     benchmark::kMicrosecond);

} // namespace
