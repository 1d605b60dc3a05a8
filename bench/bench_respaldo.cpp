// The backup of the whole database: the export (image and file, without the
// screen's pauses) and the restore of that image.

#include "escenario.h"
#include "servicios/respaldo.h"

namespace {

const QString kDocente = QStringLiteral("Docente Sintético");

void BM_ExportarRespaldo(benchmark::State &estado)
{
    escenario::usar(int(estado.range(0)));
    qsizetype bytes = 0;
    for (auto _ : estado)
        bytes = prueba::esperar(BaseDatos::trabajoSinTransaccion([] {
            return respaldo::armarArchivo(kDocente, respaldo::exportarImagen(), QDateTime::currentDateTime()).size();
        }));
    estado.SetLabel(QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1).toStdString());
}
const bool r1 = escenario::registrar("BM_ExportarRespaldo", BM_ExportarRespaldo, benchmark::kMillisecond);

// Each iteration puts the same image back: the data stay those of the size.
void BM_RestaurarRespaldo(benchmark::State &estado)
{
    const escenario::Objetivo &o = escenario::usar(int(estado.range(0)));
    const QByteArray imagen = prueba::esperar(BaseDatos::trabajoSinTransaccion([] { return respaldo::exportarImagen(); }));
    for (auto _ : estado) {
        const bool mismo = prueba::esperar(BaseDatos::trabajoSinTransaccion(
            [&] { return respaldo::restaurar(imagen, imagen.size(), o.docente).mismoDocente; }));
        if (!mismo)
            estado.SkipWithError("la base restaurada no tiene al docente");
    }
}
const bool r2 = escenario::registrar("BM_RestaurarRespaldo", BM_RestaurarRespaldo, benchmark::kMillisecond);

} // namespace
