// The backup of the whole database: the export (image and file, without the
// screen's pauses) and the restore of that file.

#include "escenario.h"
#include "servicios/respaldo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kDocente = QStringLiteral("Docente Sintético");

QString rutaRespaldo() { return QDir(Prueba::directorio()).filePath(QStringLiteral("bench.tulmera")); }

qint64 exportar()
{
    return Prueba::esperar(BaseDatos::trabajoSinTransaccion([] {
        const QString imagen = Respaldo::copiarImagen();
        const qint64 registros = QFileInfo(imagen).size();
        Respaldo::escribirArchivo(rutaRespaldo(), Respaldo::cabecera(kDocente, registros, QDateTime::currentDateTime()),
                                  imagen);
        QFile::remove(imagen);
        return QFileInfo(rutaRespaldo()).size();
    }));
}

void BM_ExportarRespaldo(benchmark::State &estado)
{
    Escenario::usar(int(estado.range(0)));
    qint64 bytes = 0;
    for (auto _ : estado)
        bytes = exportar();
    estado.SetLabel(QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1).toStdString());
}
const bool r1 = Escenario::registrar("BM_ExportarRespaldo", BM_ExportarRespaldo, benchmark::kMillisecond);

// Each iteration puts the same file back: the data stay those of the size.
void BM_RestaurarRespaldo(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    exportar();
    for (auto _ : estado) {
        const Respaldo::Contenido c = Respaldo::leerArchivo(rutaRespaldo());
        const bool mismo = Prueba::esperar(BaseDatos::trabajoSinTransaccion(
            [&] { return Respaldo::restaurar(rutaRespaldo(), c, o.docente).mismoDocente; }));
        if (!mismo)
            estado.SkipWithError("la base restaurada no tiene al docente");
    }
}
const bool r2 = Escenario::registrar("BM_RestaurarRespaldo", BM_RestaurarRespaldo, benchmark::kMillisecond);

} // namespace
