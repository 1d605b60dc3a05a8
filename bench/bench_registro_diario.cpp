// The attendance register: opening on the day with the most lesson blocks
// (students, blocks and every stored mark) with its first paint.

#include "escenario.h"
#include "interfaz.h"
#include "pantallas/registro_diario.h"

#include <QApplication>
#include <QCalendarWidget>

namespace {

void BM_RegistroDiarioCargaYPintado(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    const Fila grupo = Prueba::sql("SELECT docente_id FROM grupo WHERE id = ?", {o.grupo}).first();
    const qint64 docente = grupo.value("docente_id").toLongLong();
    // The register opens on today; its weekday gets the blocks of the busiest day.
    const QDate dia = QDate::fromString(o.fecha, Qt::ISODate);
    Prueba::ejecutar("UPDATE horario_periodo SET dia_semana = ? WHERE grupo_id = ? AND dia_semana = ?",
                     {QDate::currentDate().dayOfWeek(), o.grupo, dia.dayOfWeek()});
    Prueba::ejecutar("DELETE FROM registro_diario WHERE fecha = ? AND grupo_estudiante_id IN"
                     " (SELECT id FROM grupo_estudiante WHERE grupo_id = ?)",
                     {QDate::currentDate().toString(Qt::ISODate), o.grupo});
    Prueba::ejecutar("UPDATE registro_diario SET fecha = ? WHERE fecha = ? AND grupo_estudiante_id IN"
                     " (SELECT id FROM grupo_estudiante WHERE grupo_id = ?)",
                     {QDate::currentDate().toString(Qt::ISODate), o.fecha, o.grupo});
    qsizetype bloques = 0;
    for (auto _ : estado) {
        auto *p = new PantallaRegistroDiario(o.grupo, docente, "Grupo", "Centro", "Año");
        p->resize(1280, 800);
        p->show();
        Interfaz::hasta([p] { return !p->cargando() && !p->cargandoBloques(); }, "el registro cargado");
        p->grab();
        bloques = p->findChildren<QWidget *>(QStringLiteral("tablaBloque")).size();
        estado.PauseTiming();
        delete p;
        QCoreApplication::processEvents();
        estado.ResumeTiming();
    }
    Escenario::olvidar(); // the schedule was changed
    estado.SetLabel(std::to_string(bloques) + " tabla(s)");
}
const bool r1 = Escenario::registrar("BM_RegistroDiarioCargaYPintado", BM_RegistroDiarioCargaYPintado,
                                     benchmark::kMillisecond);

} // namespace
