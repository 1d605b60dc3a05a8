// Grade entry on a group of the current year (35 students, six parts): the
// load with the first paint of each view, a switch between the views, the
// save of every grade, one keystroke in the by-student view and a period
// switch with its reload.

#include "comun/acceso_prueba.h"
#include "escenario.h"
#include "pantallas/ingreso_dirov.h"
#include "pantallas/ingreso_dirov_modelo.h"
#include "servicios/api.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>

namespace {

struct Grupo {
    qint64 docente = 0, lectivo = 0, rubrica = 0;
    QList<qint64> periodos;
};

// The target group with its teacher's active period set to the target period.
Grupo preparar(const Escenario::Objetivo &o)
{
    Grupo g;
    const Fila f =
        Prueba::sql("SELECT docente_id, periodo_lectivo_id, rubrica_id FROM grupo WHERE id = ?", {o.grupo}).first();
    g.docente = f.value("docente_id").toLongLong();
    g.lectivo = f.value("periodo_lectivo_id").toLongLong();
    g.rubrica = f.value("rubrica_id").toLongLong();
    for (const Fila &p : Prueba::sql("SELECT id FROM periodo WHERE periodo_lectivo_id = ? ORDER BY numero", {g.lectivo}))
        g.periodos.append(p.value("id").toLongLong());
    Prueba::esperar(Api::establecerPeriodoActivoDocente(g.docente, o.periodo, g.lectivo));
    return g;
}

PantallaIngresoDirov *abrir(const Escenario::Objetivo &o, const Grupo &g)
{
    auto *p = new PantallaIngresoDirov(o.grupo, "Materia - 11-1", "Año", g.rubrica,
                                       {{"periodo_id", o.periodo}, {"periodo_nombre", "III Periodo"}}, g.docente,
                                       g.lectivo, 70);
    p->resize(1280, 800);
    p->show();
    return p;
}

void esperarCarga(PantallaIngresoDirov *p)
{
    while (p->cargando())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

void vistaPorEstudiante(PantallaIngresoDirov *p)
{
    QTest::mouseClick(p->findChild<QPushButton *>("vistaEstudiante"), Qt::LeftButton);
}

// The table of the view shown.
QTableView *tablaVisible(PantallaIngresoDirov *p)
{
    for (const char *n : {"tablaRubrica", "desplazamientoEstudiantes"})
        if (auto *t = p->findChild<QTableView *>(n); t && t->isVisible())
            return t;
    return nullptr;
}

// The points fields of the view shown (a remark shares its field's key).
qsizetype celdasDeNotas(PantallaIngresoDirov *p)
{
    QTableView *t = tablaVisible(p);
    if (!t)
        return 0;
    QSet<QString> claves;
    const QAbstractItemModel *m = t->model();
    for (int f = 0; f < m->rowCount(); ++f)
        for (int c = 0; c < m->columnCount(); ++c)
            if (!t->isColumnHidden(c))
                claves.insert(m->index(f, c).data(ModeloIngreso::kRolClave).toString());
    claves.remove(QString());
    return claves.size();
}

// The last part becomes one the teacher types (the synthetic parts are all
// computed); the database is left changed.
void parteTecleada(const Grupo &g)
{
    Prueba::ejecutar("UPDATE rubro SET observaciones = 'Participación' WHERE id = (SELECT MAX(id) FROM rubro"
                     " WHERE rubrica_id = ? AND activo = 1)",
                     {g.rubrica});
}

// The by-student view's last field the teacher can type in, focused.
QLineEdit *campoTecleado(PantallaIngresoDirov *p)
{
    vistaPorEstudiante(p);
    p->grab();
    QTableView *t = tablaVisible(p);
    const QAbstractItemModel *m = t->model();
    QModelIndex ultimo;
    for (int f = 0; f < m->rowCount(); ++f)
        for (int c = 0; c < m->columnCount(); ++c)
            if (!t->isColumnHidden(c) && (m->index(f, c).flags() & Qt::ItemIsEditable))
                ultimo = m->index(f, c);
    t->setFocus();
    t->setCurrentIndex(ultimo);
    if (!t->indexWidget(ultimo)) // already the current cell, its field closed
        t->edit(ultimo);
    return qobject_cast<QLineEdit *>(t->indexWidget(ultimo));
}

void BM_IngresoDirovCargaYPintado(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    const Grupo g = preparar(o);
    const bool porEstudiante = estado.range(1) == 1;
    qsizetype campos = 0;
    for (auto _ : estado) {
        auto *p = abrir(o, g);
        esperarCarga(p);
        if (porEstudiante)
            vistaPorEstudiante(p);
        p->grab();
        campos = celdasDeNotas(p);
        estado.PauseTiming();
        delete p;
        QCoreApplication::processEvents();
        estado.ResumeTiming();
    }
    Escenario::olvidar(); // the active period was set
    estado.SetLabel(std::to_string(campos) + (porEstudiante ? " campos por estudiante" : " campos por componente"));
}
const bool r1 = Escenario::registrar("BM_IngresoDirovCargaYPintado", BM_IngresoDirovCargaYPintado,
                                     benchmark::kMillisecond, {0, 1}, "porEstudiante");

// A switch from the other view to this one (by component 0, by student 1),
// with its paint; the way back is not timed.
void BM_IngresoDirovCambioVista(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    const Grupo g = preparar(o);
    const bool porEstudiante = estado.range(1) == 1;
    auto *p = abrir(o, g);
    esperarCarga(p);
    const auto ir = [p](const char *boton) {
        QTest::mouseClick(p->findChild<QPushButton *>(boton), Qt::LeftButton);
        p->grab();
    };
    const char *destino = porEstudiante ? "vistaEstudiante" : "vistaRubrica";
    const char *origen = porEstudiante ? "vistaRubrica" : "vistaEstudiante";
    ir(origen);
    for (auto _ : estado) {
        ir(destino);
        estado.PauseTiming();
        ir(origen);
        QCoreApplication::processEvents();
        estado.ResumeTiming();
    }
    delete p;
    Escenario::olvidar();
}
const bool r5 = Escenario::registrar("BM_IngresoDirovCambioVista", BM_IngresoDirovCambioVista, benchmark::kMillisecond,
                                     {0, 1}, "porEstudiante");

// "Guardar" after one grade changed, as a teacher saves: the commit writes it.
void BM_IngresoDirovGuardar(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    const Grupo g = preparar(o);
    parteTecleada(g);
    auto *p = abrir(o, g);
    esperarCarga(p);
    auto *guardar = p->findChild<QPushButton *>("botonGuardar");
    int i = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        // Typed as the teacher types (the click on "Guardar" takes the focus
        // and closes the field).
        QLineEdit *campo = campoTecleado(p);
        campo->selectAll();
        QTest::keyClicks(campo, QString::number(1 + i++ % 2));
        estado.ResumeTiming();
        QTest::mouseClick(guardar, Qt::LeftButton);
        while (p->guardando())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    delete p;
    Escenario::olvidar();
}
const bool r2 = Escenario::registrar("BM_IngresoDirovGuardar", BM_IngresoDirovGuardar, benchmark::kMillisecond);

// One keystroke in a typed part of the by-student view, with the repaint of its row.
void BM_IngresoDirovTecla(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    const Grupo g = preparar(o);
    parteTecleada(g);
    auto *p = abrir(o, g);
    esperarCarga(p);
    QLineEdit *campo = campoTecleado(p);
    campo->setFocus();
    campo->clear();
    QCoreApplication::processEvents();
    bool borrar = false;
    for (auto _ : estado) {
        if (borrar)
            QTest::keyClick(campo, Qt::Key_Backspace);
        else
            QTest::keyClick(campo, Qt::Key_5);
        borrar = !borrar;
        QCoreApplication::processEvents();
    }
    delete p;
    Escenario::olvidar();
}
const bool r3 = Escenario::registrar("BM_IngresoDirovTecla", BM_IngresoDirovTecla, benchmark::kMicrosecond);

// A switch to another period of the year: the active period stored, the
// reload, and the paint of the by-component view.
void BM_IngresoDirovCambioPeriodo(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    const Grupo g = preparar(o);
    auto *p = abrir(o, g);
    esperarCarga(p);
    int i = 0;
    for (auto _ : estado) {
        const qint64 periodo = g.periodos.at(i++ % g.periodos.size());
        bool listo = false;
        Prueba::esperar(Api::establecerPeriodoActivoDocente(g.docente, periodo, g.lectivo));
        AccesoPrueba::cargarDatos(*p, [&listo](const QString &) { listo = true; });
        while (!listo)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        p->grab();
    }
    delete p;
    Escenario::olvidar();
}
const bool r4 = Escenario::registrar("BM_IngresoDirovCambioPeriodo", BM_IngresoDirovCambioPeriodo,
                                     benchmark::kMillisecond);

} // namespace
