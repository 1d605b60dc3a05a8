// The final averages of a group of the current year (35 students, three
// periods, six parts): the load with its first paint, the bytes of each
// report card, and the workbook.

#include "escenario.h"
#include "informes/boletas_pdf.h"
#include "informes/libro_promedios.h"
#include "pantallas/promedio_final.h"
#include "servicios/api.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>

namespace {

// The group's id and academic year, plus its rubric, which stays empty when the group row has
// none.
struct Grupo {
    qint64 grupo = 0, lectivo = 0;
    std::optional<qint64> rubrica;
};

Grupo grupoDe(const Escenario::Objetivo &o)
{
    // A single row is read in a database job, and the call blocks until the job returns it.
    const Fila f = Prueba::esperar(BaseDatos::trabajo([&o](Conexion &c) {
        return c.consultarFila(QStringLiteral("SELECT periodo_lectivo_id, rubrica_id FROM grupo WHERE id = ?"),
                               {o.grupo});
    }));
    Grupo g;
    g.grupo = o.grupo;
    g.lectivo = f.value(QStringLiteral("periodo_lectivo_id")).toLongLong();
    // A NULL rubrica_id leaves the optional empty instead of turning it into 0.
    if (!f.value(QStringLiteral("rubrica_id")).isNull())
        g.rubrica = f.value(QStringLiteral("rubrica_id")).toLongLong();
    return g;
}

// Loads the group's averages data in one job, then fills the report-card input. The results are
// computed with Calificaciones::calcularPromedios at kMinimaPromedios, and the other fields are
// copied from the load.
DatosBoletas datosDe(const Grupo &g)
{
    const CargaPromedios c = Prueba::esperar(
        BaseDatos::trabajo([g](Conexion &cx) { return Api::obtenerPromediosGrupo(cx, g.grupo, g.rubrica, g.lectivo); }));
    DatosBoletas d;
    d.estudiantes = c.estudiantes;
    d.periodos = c.periodos;
    d.rubros = c.rubros;
    d.resultados = Calificaciones::calcularPromedios(c, Calificaciones::kMinimaPromedios);
    d.nombreDocente = c.nombreDocente;
    d.materia = c.materia;
    d.seccion = c.seccion;
    d.annoLectivo = c.annoLectivo;
    d.tituloGrupo = QStringLiteral("Grupo");
    return d;
}

void BM_PromedioFinalCargaYPintura(benchmark::State &estado)
{
    const Grupo g = grupoDe(Escenario::usar(int(estado.range(0))));
    // The screen is a local object, so its destructor runs inside each call and is part of the
    // timed work.
    const auto abrir = [&g] {
        PantallaPromedioFinal p(g.grupo, QStringLiteral("Grupo"), g.rubrica, g.lectivo);
        p.resize(1280, 800);
        p.show();
        // Pumps events, at most 5 ms per pass, until the load finishes.
        while (p.cargando())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        p.grab(); // the first paint, whole
        return p.resultados().size();
    };
    // This warm-up call runs before the loop, so it is never timed.
    abrir(); // the process's first fonts and icons are not the screen's
    qsizetype estudiantes = 0;
    for (auto _ : estado)
        estudiantes = abrir();
    estado.SetLabel(std::to_string(estudiantes) + " estudiantes");
}
const bool r1 = Escenario::registrar("BM_PromedioFinalCargaYPintura", BM_PromedioFinalCargaYPintura,
                                     benchmark::kMillisecond);

void BM_BoletaGrupalPdf(benchmark::State &estado)
{
    const DatosBoletas d = datosDe(grupoDe(Escenario::usar(int(estado.range(0)))));
    qsizetype bytes = 0;
    for (auto _ : estado)
        bytes = Boletas::pdfGrupal(d).size();
    // Integer division rounds down: a 150 000-byte PDF is labelled 146 KiB.
    estado.SetLabel(std::to_string(bytes / 1024) + " KiB");
}
const bool r2 = Escenario::registrar("BM_BoletaGrupalPdf", BM_BoletaGrupalPdf, benchmark::kMillisecond);

void BM_BoletaIndividualPdf(benchmark::State &estado)
{
    const DatosBoletas d = datosDe(grupoDe(Escenario::usar(int(estado.range(0)))));
    // The first student of the loaded list; the group must have at least one student.
    const qint64 id = d.estudiantes.first().value(QStringLiteral("id")).toLongLong();
    qsizetype bytes = 0;
    for (auto _ : estado)
        bytes = Boletas::pdfIndividual(d, id, QDate::currentDate()).size();
    estado.SetLabel(std::to_string(bytes / 1024) + " KiB");
}
const bool r3 = Escenario::registrar("BM_BoletaIndividualPdf", BM_BoletaIndividualPdf, benchmark::kMillisecond);

void BM_LibroPromedios(benchmark::State &estado)
{
    const DatosBoletas d = datosDe(grupoDe(Escenario::usar(int(estado.range(0)))));
    // Every iteration writes the workbook into this same temporary folder, which is removed when
    // carpeta goes out of scope.
    QTemporaryDir carpeta;
    for (auto _ : estado)
        LibroPromedios::guardar(d, carpeta.path());
}
const bool r4 = Escenario::registrar("BM_LibroPromedios", BM_LibroPromedios, benchmark::kMillisecond);

} // namespace
