// The evidence portfolio of the current year's last group and period, raised
// to 40 evidences with a note for every student on each: the screen's load
// with the first paint of its evidences, a chip tap that loads and fills the
// notes, and one note save.

#include "escenario.h"
#include "interfaz.h"
#include "pantallas/pantalla_portafolio_evidencias.h"
#include "servicios/api.h"

#include <QApplication>
#include <QTest>

namespace {

// The target count. prepararEvidencias only adds what is missing, so a group that already has 40
// or more evidences is left untouched and later runs skip all inserts.
constexpr int kEvidencias = 40;

// Brings the group and period to 40 evidences (kept in the database in place).
void prepararEvidencias(const Escenario::Objetivo &o)
{
    // Counts the evidences already stored for this group and period so that numbering and
    // insertion continue from there.
    const int hay = Prueba::sql("SELECT COUNT(*) AS n FROM portafolio_evidencia WHERE grupo_id = ? AND periodo_id = ?",
                                {o.grupo, o.periodo})
                        .first()
                        .value("n")
                        .toInt();
    // With 40 or more evidences already there, nothing is added; any extra evidences stay as they
    // are.
    if (hay >= kEvidencias)
        return;
    // All inserts run inside one BaseDatos::trabajo job, and Prueba::esperar blocks until it ends,
    // so every benchmark that follows reads the full set.
    Prueba::esperar(BaseDatos::trabajo([o, hay](Conexion &c) {
        const Filas estudiantes = Api::obtenerEstudiantesConGrupoEstudianteId(c, o.grupo);
        // Numbering resumes at the current count: with hay = 10 this creates evidences 11 to 40,
        // and none are ever duplicated.
        for (int i = hay; i < kEvidencias; ++i) {
            // Each evidence gets a title and long criteria text carrying its number. Its date is a
            // fixed start day plus two days per index, written in ISO form.
            const qint64 ev = Api::crearEvidenciaPortafolio(
                c, o.grupo, o.periodo, QStringLiteral("Evidencia %1: trabajo de clase").arg(i + 1),
                QStringLiteral("Criterios de la evidencia %1, con instrucciones para el grupo y observaciones "
                               "generales que ocupan más de dos líneas en la tarjeta.")
                    .arg(i + 1),
                QDate(2024, 2, 1).addDays(i * 2).toString(Qt::ISODate));
            // One note per student per evidence, keyed by the enrolment id, so each chip tap later
            // has a full column of notes to fill.
            for (const Fila &e : estudiantes)
                Api::guardarAnotacionEvidencia(c, ev, e.value("grupo_estudiante_id").toLongLong(),
                                               QStringLiteral("Avance registrado en la evidencia %1").arg(i + 1));
        }
    }));
}

void esperarCarga(PantallaPortafolioEvidencias *p)
{
    Interfaz::hasta([p] { return !p->cargando(); }, "las evidencias cargadas");
}

// The screen has no parent, so the caller owns it and must delete it. Its fixed 1280 × 800 size
// keeps paints comparable between runs.
PantallaPortafolioEvidencias *abrir(const Escenario::Objetivo &o)
{
    auto *p = new PantallaPortafolioEvidencias(o.grupo, o.periodo, QStringLiteral("III Trimestre"),
                                               QStringLiteral("Materia - Sección"));
    p->resize(1280, 800);
    p->show();
    return p;
}

// The timed part is construction, the wait for the load and a full grab. Deletion and the event
// flush that follows are paused out.
void BM_EvidenciasCargaYPintado(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    prepararEvidencias(o);
    for (auto _ : estado) {
        auto *p = abrir(o);
        esperarCarga(p);
        p->grab();
        estado.PauseTiming();
        delete p;
        // Lets the events left by the deletion run before timing resumes, so they are not charged
        // to the next iteration.
        QCoreApplication::processEvents();
        estado.ResumeTiming();
    }
}
// The const initializer runs registrar during static initialization, so the benchmark is
// registered before main runs.
const bool r1 = Escenario::registrar("BM_EvidenciasCargaYPintado", BM_EvidenciasCargaYPintado, benchmark::kMillisecond);

// A chip tap: the selection, the notes of 35 students read and filled in, the paint.
void BM_EvidenciasChipNotas(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    prepararEvidencias(o);
    auto *p = abrir(o);
    esperarCarga(p);
    // The evidences tab is shown once before the loop, so each iteration times only the chip tap.
    p->mostrarPestana(1);
    QCoreApplication::processEvents();
    // One active student's enrolment id, used only as the probe that tells when the notes have
    // been filled in.
    const Filas estudiantes = Prueba::sql("SELECT ge.id FROM grupo_estudiante ge JOIN estudiante e ON e.id = ge.estudiante_id"
                                          " WHERE ge.grupo_id = ? AND e.activo = 1 LIMIT 1",
                                          {o.grupo});
    const qint64 ge = estudiantes.first().value("id").toLongLong();
    int i = 0;
    for (auto _ : estado) {
        QList<QWidget *> chips = p->findChildren<QWidget *>(QStringLiteral("chipEvidencia"));
        QWidget *chip = nullptr;
        int n = 0;
        // Takes the first visible chip on even iterations and the second on odd ones (n++ == i %
        // 2), so consecutive taps alternate between two evidences.
        for (QWidget *c : chips)
            if (c->isVisible() && n++ == i % 2)
                chip = c;
        ++i;
        QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(4, 4));
        // The tap counts as done once that student's note cell becomes editable.
        Interfaz::hasta([p, ge] { return bool(p->indiceAnotacion(ge).flags() & Qt::ItemIsEditable); }, "las anotaciones");
        p->grab();
    }
    // One screen serves every iteration and is deleted only after the loop.
    delete p;
}
const bool r2 = Escenario::registrar("BM_EvidenciasChipNotas", BM_EvidenciasChipNotas, benchmark::kMillisecond);

// One note save as the screen queues it, committed to disk.
void BM_EvidenciasGuardarNota(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    prepararEvidencias(o);
    // The first evidence of the group and period receives every save.
    const qint64 ev = Prueba::sql("SELECT id FROM portafolio_evidencia WHERE grupo_id = ? AND periodo_id = ? LIMIT 1",
                                  {o.grupo, o.periodo})
                          .first()
                          .value("id")
                          .toLongLong();
    int i = 0;
    // Each save writes a different text ("Nota 1", "Nota 2", …), so every iteration stores a
    // changed value. Prueba::esperar waits for the job to finish.
    for (auto _ : estado)
        Prueba::esperar(Api::guardarAnotacionEvidencia(ev, o.matricula, QStringLiteral("Nota %1").arg(++i)));
}
const bool r3 = Escenario::registrar("BM_EvidenciasGuardarNota", BM_EvidenciasGuardarNota, benchmark::kMicrosecond);

} // namespace
