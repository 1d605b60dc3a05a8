// One score save with its grade synchronisation, and the recomputation of one
// part for a whole group; the exam screen's load, chip change and close; the
// score tab of each instrument family and the exam screen's copy dialog.

#include "escenario.h"
#include "servicios/api.h"

namespace {

// A save, then its grade synchronisation, as two jobs each committed to disk
// (the screens send both in one: BM_GuardadoConRecalculoEnUnTrabajo).
void BM_GuardarNotaYSincronizar(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    int i = 0;
    for (auto _ : estado) {
        Prueba::esperar(Api::guardarEvaluacionExamen(o.examen, o.matricula, double(++i % 60)));
        Prueba::esperar(Api::sincronizarNotaRubroBase(o.matricula, o.grupo, o.periodo, o.rubroExamen));
    }
}
const bool r1 = Escenario::registrar("BM_GuardarNotaYSincronizar", BM_GuardarNotaYSincronizar, benchmark::kMicrosecond);

// The synchronisation alone, with nothing new to store: its reads and
// computation without the disk flush.
void BM_SincronizarNota(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    for (auto _ : estado)
        Prueba::esperar(Api::sincronizarNotaRubroBase(o.matricula, o.grupo, o.periodo, o.rubroExamen));
}
const bool r2 = Escenario::registrar("BM_SincronizarNota", BM_SincronizarNota, benchmark::kMicrosecond);

// The recomputation of the part for the whole group, with nothing new to store.
void BM_RecalcularRubroGrupo(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    for (auto _ : estado)
        Prueba::esperar(Api::recalcularRubroGrupo(o.grupo, o.rubroExamen, o.periodo));
}
const bool r3 = Escenario::registrar("BM_RecalcularRubroGrupo", BM_RecalcularRubroGrupo, benchmark::kMicrosecond);

// An exam's maximum edited: the whole group's grades change and are stored.
void BM_ActualizarExamenYRecalcular(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    int i = 0;
    for (auto _ : estado)
        Prueba::esperar(
            Api::actualizarExamenGrupo(o.examen, QStringLiteral("Examen"), o.porcentaje, ++i % 2 ? 60.0 : 50.0));
}
const bool r4 = Escenario::registrar("BM_ActualizarExamenYRecalcular", BM_ActualizarExamenYRecalcular,
                                     benchmark::kMicrosecond);

} // namespace

// ---------------------------------------------------------------- the exam screen, offscreen

#include "interfaz.h"
#include "pantallas/pantalla_examen.h"
#include "pantallas/pantalla_instrumento_modelo.h"
#include "pantallas/pantalla_portafolio.h"
#include "pantallas/pantalla_proyecto.h"
#include "pantallas/pantalla_tareas.h"
#include "servicios/numeros.h"
#include "widgets/dialogos.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {

// The screen shown at 1280 × 800 with the target exam selected and its
// scores in the fields.
PantallaExamen *abrirExamen(const Escenario::Objetivo &o, QWidget *&ventana)
{
    ventana = new QWidget();
    ventana->resize(1280, 800);
    auto *p = new PantallaExamen(o.grupo, o.rubroExamen, 30, QStringLiteral("Examenes"), QStringLiteral("Grupo"),
                                 o.periodo, QStringLiteral("Período"));
    p->setParent(ventana);
    p->resize(1280, 800);
    ventana->show();
    Interfaz::hasta([p] { return !p->cargando(); }, "la pantalla cargada");
    return p;
}

// Until the scores of the selected item are in their fields.
void esperarCampos(PantallaInstrumento *p, qint64 ge)
{
    Interfaz::hasta([p, ge] { return p->notaEditable(ge); }, "las notas");
}

// The score field of an enrolment, opened by a click on it in the table.
QLineEdit *abrirCampoNota(PantallaInstrumento *p, qint64 ge)
{
    QTableView *v = p->vistaNotas();
    const QModelIndex i = p->indiceNotas(ge, ModeloNotasItem::kColNota);
    v->scrollTo(i);
    const QRect r = v->visualRect(i);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 20, r.center().y()));
    // The editor just opened; the one it replaces is hidden until it is deleted.
    for (QLineEdit *e : v->viewport()->findChildren<QLineEdit *>(QStringLiteral("campoNota")))
        if (e->isVisible())
            return e;
    return nullptr;
}

QList<qint64> matriculas(const Escenario::Objetivo &o)
{
    QList<qint64> r;
    for (const Fila &f :
         Prueba::sql(QStringLiteral("SELECT id FROM grupo_estudiante WHERE grupo_id = ? ORDER BY id"), {o.grupo}))
        r << f.value(QStringLiteral("id")).toLongLong();
    return r;
}

// The data load (students, exams, one exam's scores) and the first paint of
// its 35 rows.
void BM_PantallaExamenCargaYPinta(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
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
const bool r5 = Escenario::registrar("BM_PantallaExamenCargaYPinta", BM_PantallaExamenCargaYPinta,
                                     benchmark::kMillisecond);

// A chip change: flush, load of the other exam's scores, fill and paint.
void BM_PantallaExamenCambioDeChip(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    QWidget *ventana = nullptr;
    PantallaExamen *p = abrirExamen(o, ventana);
    p->mostrarPestana(1);
    QList<qint64> examenes;
    for (const Fila &e : p->items())
        examenes << Numeros::aEntero(e.value(QStringLiteral("id")));
    int i = 0;
    for (auto _ : estado) {
        p->seleccionarItem(examenes[i++ % examenes.size()]);
        esperarCampos(p, o.matricula);
        ventana->grab();
    }
    delete ventana;
}
const bool r6 = Escenario::registrar("BM_PantallaExamenCambioDeChip", BM_PantallaExamenCambioDeChip,
                                     benchmark::kMillisecond);

// 35 pending saves flushed when the screen closes, until they are written.
void BM_PantallaExamenCierreCon35Pendientes(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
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
            QLineEdit *c = abrirCampoNota(p, ge);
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
const bool r7 = Escenario::registrar("BM_PantallaExamenCierreCon35Pendientes", BM_PantallaExamenCierreCon35Pendientes,
                                     benchmark::kMillisecond);

// One queued save with its recomputation, in the one job the screen sends.
void BM_GuardadoConRecalculoEnUnTrabajo(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    int i = 0;
    for (auto _ : estado) {
        const double nota = double(++i % 50);
        Prueba::esperar(BaseDatos::trabajo([&o, nota](Conexion &c) {
            Api::guardarEvaluacionExamen(c, o.examen, o.matricula, nota);
            Api::sincronizarNotaRubroBase(c, o.matricula, o.grupo, o.periodo, o.rubroExamen);
        }));
    }
}
const bool r8 = Escenario::registrar("BM_GuardadoConRecalculoEnUnTrabajo", BM_GuardadoConRecalculoEnUnTrabajo,
                                     benchmark::kMicrosecond);

// The four instrument families on the target group and period: the
// family's part, the screen and the part's first item.
struct Familia {
    const char *nombre, *tabla;
    PantallaInstrumento *(*crear)(const Escenario::Objetivo &, qint64 rubro, double valor);
};
template <typename P>
PantallaInstrumento *crearPantalla(const Escenario::Objetivo &o, qint64 rubro, double valor)
{
    return new P(o.grupo, rubro, valor, QStringLiteral("Parte"), QStringLiteral("Grupo"), o.periodo,
                 QStringLiteral("Período"));
}
const Familia kFamilias[] = {
    {"exámenes", "examen_grupo", crearPantalla<PantallaExamen>},
    {"tareas", "tarea_grupo", crearPantalla<PantallaTareas>},
    {"fases de proyecto", "proyecto_fase", crearPantalla<PantallaProyecto>},
    {"entregas de portafolio", "portafolio_entrega", crearPantalla<PantallaPortafolio>},
};

// A tap on the first item's chip in the score tab of a screen just opened
// (the tab shown, nothing selected yet) until its 35 rows are built, hold the
// item's scores and are painted: the grids' figure before and after a
// rewrite.
void BM_PestanaNotas(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    const Familia &f = kFamilias[estado.range(1)];
    const Fila item = Prueba::sql(QStringLiteral("SELECT t.id, t.rubro_base_id, r.valor FROM %1 t"
                                                 " JOIN rubro r ON r.id = t.rubro_base_id"
                                                 " WHERE t.grupo_id = ? AND t.periodo_id = ? ORDER BY t.id LIMIT 1")
                                      .arg(QLatin1String(f.tabla)),
                                  {o.grupo, o.periodo})
                          .value(0);
    int filas = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        auto ventana = std::make_unique<QWidget>();
        ventana->resize(1280, 800);
        PantallaInstrumento *p = f.crear(o, item.value("rubro_base_id").toLongLong(), item.value("valor").toDouble());
        p->setParent(ventana.get());
        p->resize(1280, 800);
        ventana->show();
        Interfaz::hasta([p] { return !p->cargando(); }, "la pantalla cargada");
        p->mostrarPestana(1);
        Prueba::asentar();
        ventana->grab();
        estado.ResumeTiming();
        p->seleccionarItem(item.value("id").toLongLong());
        esperarCampos(p, o.matricula);
        ventana->grab();
        estado.PauseTiming();
        filas = p->vistaNotas()->model()->rowCount();
        ventana.reset();
        Prueba::asentar();
        estado.ResumeTiming();
    }
    estado.SetLabel(std::string(f.nombre) + ", " + std::to_string(filas) + " filas");
}
const bool r9 = Escenario::registrar("BM_PestanaNotas", BM_PestanaNotas, benchmark::kMillisecond, {0, 1, 2, 3},
                                     "familia");

// The exam screen's copy button until the dialog shows its list of the
// teacher's other groups with exams, painted.
void BM_DialogoCopiarExamenes(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    QWidget *ventana = nullptr;
    PantallaExamen *p = abrirExamen(o, ventana);
    int grupos = 0;
    for (auto _ : estado) {
        Dialogo *d = Interfaz::abrirCopia(p);
        estado.PauseTiming();
        if (auto *lista = d->findChild<QComboBox *>())
            grupos = lista->count();
        d->terminar(Dialogo::SinRespuesta);
        Prueba::asentar();
        estado.ResumeTiming();
    }
    delete ventana;
    estado.SetLabel(std::to_string(grupos) + " grupos");
}
const bool r10 = Escenario::registrar("BM_DialogoCopiarExamenes", BM_DialogoCopiarExamenes, benchmark::kMillisecond);

} // namespace
