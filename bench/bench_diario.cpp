// One day of attendance with the attendance grade, and the logbook with and
// without filters, on a ten-year teacher built here: 10 school years of
// 3 periods, 5 groups of 30 students per year, then the synthetic daily
// records of every group.

#include "sintetica_diario.h"

#include "comun/entorno.h"
#include "servicios/api.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <stdexcept>

namespace {

const QString kMarca = QStringLiteral("bench-diario");

template <typename T>
T esperarJob(QFuture<T> f)
{
    if constexpr (std::is_void_v<T>)
        f.waitForFinished();
    else
        return f.result();
}

qint64 valor(Conexion &c, const QString &sql, const QVariantList &args = {})
{
    return c.consultarValor(sql, args).toLongLong();
}

void vaciarBase()
{
    esperarJob(BaseDatos::trabajoSinTransaccion([] {
        BaseDatos::cerrar();
        QFile::remove(BaseDatos::rutaArchivo());
    }));
}

qint64 crearGrupo(Conexion &c, qint64 docente, qint64 lectivo, qint64 rubrica, int alumnos, int anno)
{
    const qint64 centro = c.insertar(QStringLiteral("centro_educativo"), {{"nombre", "Liceo Sintético"}});
    const qint64 seccion = c.insertar(QStringLiteral("seccion"), {{"nivel_id", 7}, {"nombre", "1"}});
    const qint64 grupo = c.insertar(QStringLiteral("grupo"), {{"periodo_lectivo_id", lectivo}, {"docente_id", docente},
                                                              {"centro_educativo_id", centro}, {"rubrica_id", rubrica},
                                                              {"materia_id", 1}, {"seccion_id", seccion}});
    for (int e = 0; e < alumnos; ++e) {
        const qint64 est = c.insertar(QStringLiteral("estudiante"),
                                      {{"nombre", QStringLiteral("Nombre%1").arg(e)},
                                       {"apellido1", QStringLiteral("Apellido%1").arg(anno)},
                                       {"apellido2", QStringLiteral("Segundo%1").arg(e % 7)}});
        c.insertar(QStringLiteral("grupo_estudiante"), {{"grupo_id", grupo}, {"estudiante_id", est}});
    }
    return grupo;
}

// The synthetic records on a small base whose every count is known.
void verificarSintetica()
{
    vaciarBase();
    const QString fallo = esperarJob(BaseDatos::trabajo([](Conexion &c) -> QString {
        const qint64 docente = c.insertar(QStringLiteral("docente"),
                                          {{"cedula", "1"}, {"nombre", "A"}, {"apellido1", "B"}, {"password", "x"}});
        const qint64 lectivo = c.insertar(QStringLiteral("periodo_lectivo"), {{"nombre", "2024"}, {"anno", 2024},
                                                                             {"fecha_inicio", "2024-03-04"},
                                                                             {"fecha_fin", "2024-03-17"}});
        // Two weeks, Monday to Sunday.
        c.insertar(QStringLiteral("periodo"), {{"periodo_lectivo_id", lectivo}, {"nombre", "I"}, {"numero", 1},
                                               {"fecha_inicio", "2024-03-04"}, {"fecha_fin", "2024-03-17"}});
        const qint64 sinHorario = crearGrupo(c, docente, lectivo, 0, 3, 2024);
        const qint64 conHorario = crearGrupo(c, docente, lectivo, 0, 2, 2024);
        c.insertar(QStringLiteral("horario_periodo"), {{"grupo_id", conHorario}, {"dia_semana", 2},
                                                        {"hora_inicio", "08:00"}, {"duracion_lecciones", 1}});
        agregarDiarioSintetico(c);

        const auto contar = [&](const QString &tabla, qint64 grupo) {
            return valor(c, QStringLiteral("SELECT count(*) FROM %1 WHERE grupo_id = ?").arg(tabla), {grupo});
        };
        const auto registros = [&](qint64 grupo) {
            return valor(c, QStringLiteral("SELECT count(*) FROM registro_diario r JOIN grupo_estudiante ge"
                                           " ON ge.id = r.grupo_estudiante_id WHERE ge.grupo_id = ?"), {grupo});
        };
        const struct {
            const char *que;
            qint64 obtenido, esperado;
        } casos[] = {
            {"bloques añadidos", contar("horario_periodo", sinHorario), 3},
            {"horario existente intacto", contar("horario_periodo", conHorario), 1},
            {"registros: 3 bloques x 2 semanas x 3 alumnos", registros(sinHorario), 18},
            {"registros: martes x 2 semanas x 2 alumnos", registros(conHorario), 4},
            {"registros solo en su día",
             valor(c, QStringLiteral("SELECT count(*) FROM registro_diario r JOIN horario_periodo h"
                                     " ON h.id = r.horario_bloque_id"
                                     " WHERE h.dia_semana <> (CAST(strftime('%w', r.fecha) AS INTEGER) + 6) % 7 + 1")),
             0},
            {"un estado por registro",
             valor(c, QStringLiteral("SELECT count(*) FROM registro_diario WHERE asistio + tardia + tardia_justificada"
                                     " + ausente + ausencia_justificada <> 1")),
             0},
            {"temas", contar("tema_evaluacion", sinHorario), 2},
            {"indicadores", contar("indicador", sinHorario), 6},
            {"calificaciones", valor(c, QStringLiteral("SELECT count(*) FROM calificacion_indicador ci JOIN indicador i"
                                                       " ON i.id = ci.indicador_id WHERE i.grupo_id = ?"), {sinHorario}),
             18},
            {"evidencias", contar("portafolio_evidencia", sinHorario), 4},
            {"anotaciones: 2 de 3 alumnos",
             valor(c, QStringLiteral("SELECT count(*) FROM portafolio_evidencia_detalle d JOIN portafolio_evidencia e"
                                     " ON e.id = d.evidencia_id WHERE e.grupo_id = ?"), {sinHorario}),
             8},
            {"bitácora", valor(c, QStringLiteral("SELECT count(*) FROM bitacora_docente WHERE docente_id = ?"), {docente}),
             16},
        };
        for (const auto &k : casos)
            if (k.obtenido != k.esperado)
                return QStringLiteral("%1: %2, se esperaba %3").arg(QString::fromUtf8(k.que)).arg(k.obtenido).arg(k.esperado);
        return {};
    }));
    if (!fallo.isEmpty())
        throw std::runtime_error(fallo.toStdString());
}

// The big base, built once and kept in a copy: other benchmarks of the same
// binary may replace the database between ours.
QString copia() { return QDir(prueba::directorio()).filePath(QStringLiteral("bench_diario.db")); }

void construirBase()
{
    vaciarBase();
    esperarJob(BaseDatos::trabajo([](Conexion &c) {
        const qint64 docente = c.insertar(QStringLiteral("docente"), {{"cedula", kMarca}, {"nombre", "Diez"},
                                                                     {"apellido1", "Años"}, {"password", "x"}});
        const qint64 rubrica = c.insertar(QStringLiteral("rubrica"), {{"nombre", "Esquema"}});
        for (const auto &[nombre, peso] : {std::pair{"Cotidiano", 30}, {"Tareas", 20}, {"Examenes", 40}, {"Asistencia", 10}})
            c.insertar(QStringLiteral("rubro"), {{"rubrica_id", rubrica}, {"valor", peso}, {"observaciones", nombre}});
        for (int anno = 2015; anno < 2025; ++anno) {
            const QString a = QString::number(anno);
            const qint64 lectivo = c.insertar(QStringLiteral("periodo_lectivo"),
                                              {{"nombre", "Año lectivo " + a}, {"anno", anno},
                                               {"fecha_inicio", a + "-02-01"}, {"fecha_fin", a + "-11-30"}});
            const char *tramos[][2] = {{"-02-01", "-04-30"}, {"-05-01", "-07-31"}, {"-08-01", "-11-30"}};
            for (int p = 0; p < 3; ++p)
                c.insertar(QStringLiteral("periodo"), {{"periodo_lectivo_id", lectivo},
                                                       {"nombre", QStringLiteral("Periodo %1").arg(p + 1)},
                                                       {"numero", p + 1},
                                                       {"fecha_inicio", a + QLatin1String(tramos[p][0])},
                                                       {"fecha_fin", a + QLatin1String(tramos[p][1])}});
            for (int g = 0; g < 5; ++g)
                crearGrupo(c, docente, lectivo, rubrica, 30, anno);
        }
        agregarDiarioSintetico(c);
    }));
    const QString tamanno = esperarJob(BaseDatos::trabajo([](Conexion &c) {
        QStringList r;
        for (const char *t : {"grupo", "grupo_estudiante", "registro_diario", "calificacion_indicador",
                              "portafolio_evidencia_detalle", "bitacora_docente"})
            r << QStringLiteral("%1=%2").arg(QLatin1String(t)).arg(valor(c, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t))));
        return r.join(QStringLiteral(", "));
    }));
    std::fprintf(stderr, "bench_diario: %s\n", qPrintable(tamanno));
    esperarJob(BaseDatos::trabajoSinTransaccion([] {
        BaseDatos::cerrar();
        QFile::remove(copia());
        QFile::copy(BaseDatos::rutaArchivo(), copia());
    }));
}

// Makes sure the open database is ours; answers the teacher's id.
qint64 prepararBase()
{
    static bool hecha = false;
    prueba::usarDirectorioTemporal();
    if (!hecha) {
        // The databases are large: the process's folder goes with it.
        std::atexit([] { QDir(prueba::directorio()).removeRecursively(); });
        verificarSintetica();
        construirBase();
        hecha = true;
    }
    const auto docente = [] {
        return esperarJob(BaseDatos::trabajo([](Conexion &c) {
            return valor(c, QStringLiteral("SELECT coalesce(max(id), 0) FROM docente WHERE cedula = ?"), {kMarca});
        }));
    };
    qint64 id = docente();
    if (id == 0) {
        esperarJob(BaseDatos::trabajoSinTransaccion([] {
            BaseDatos::cerrar();
            QFile::remove(BaseDatos::rutaArchivo());
            QFile::copy(copia(), BaseDatos::rutaArchivo());
        }));
        id = docente();
    }
    return id;
}

// The day: the last group of the latest year, the latest date with the most
// blocks in its first period, every student in every block of that date.
struct Dia {
    qint64 grupo = 0, periodo = 0;
    QString fecha;
    Filas registros;
};

Dia elegirDia()
{
    return esperarJob(BaseDatos::trabajo([](Conexion &c) {
        Dia d;
        const Fila f = c.consultarFila(QStringLiteral(
            "SELECT ge.grupo_id, r.periodo_id, r.fecha, count(DISTINCT r.horario_bloque_id) AS bloques"
            " FROM registro_diario r JOIN grupo_estudiante ge ON ge.id = r.grupo_estudiante_id"
            " WHERE ge.grupo_id = (SELECT max(id) FROM grupo)"
            "  AND r.periodo_id = (SELECT min(r2.periodo_id) FROM registro_diario r2 WHERE r2.grupo_estudiante_id = ge.id)"
            " GROUP BY r.fecha ORDER BY bloques DESC, r.fecha DESC LIMIT 1"));
        d.grupo = f.value("grupo_id").toLongLong();
        d.periodo = f.value("periodo_id").toLongLong();
        d.fecha = f.value("fecha").toString();
        const Filas filas = c.consultar(
            QStringLiteral("SELECT DISTINCT r.grupo_estudiante_id, r.horario_bloque_id FROM registro_diario r"
                           " JOIN grupo_estudiante ge ON ge.id = r.grupo_estudiante_id"
                           " WHERE ge.grupo_id = ? AND r.fecha = ? ORDER BY 2, 1"),
            {d.grupo, d.fecha});
        int i = 0;
        for (Fila r : filas) {
            r.insert(i % 5 == 0 ? "tardia" : "asistio", true);
            r.insert("participo", i % 2 == 0);
            r.insert("observaciones", i % 7 == 0 ? QStringLiteral("Trabajó bien") : QString());
            r.insert("justificacion", QString());
            d.registros.append(r);
            ++i;
        }
        return d;
    }));
}

// The register's save: the day in one call, then the group's grades.
void BM_GuardarDiaConNota(benchmark::State &state)
{
    prepararBase();
    const Dia d = elegirDia();
    for (auto _ : state) {
        esperarJob(Api::guardarAsistenciaDiaria(d.fecha, d.periodo, d.registros));
        esperarJob(Api::actualizarDirovAsistenciaGrupo(d.grupo, d.periodo));
    }
    state.SetLabel(QStringLiteral("%1 registros del %2").arg(d.registros.size()).arg(d.fecha).toStdString());
}
BENCHMARK(BM_GuardarDiaConNota)->Unit(benchmark::kMillisecond);

// The register's load of a date: one call per student and block.
void BM_CargarDia(benchmark::State &state)
{
    prepararBase();
    const Dia d = elegirDia();
    for (auto _ : state)
        for (const Fila &r : d.registros)
            benchmark::DoNotOptimize(esperarJob(Api::obtenerRegistroDiario(
                r.value("grupo_estudiante_id").toLongLong(), d.fecha, r.value("horario_bloque_id").toLongLong())));
    state.SetLabel(QStringLiteral("%1 llamadas").arg(d.registros.size()).toStdString());
}
BENCHMARK(BM_CargarDia)->Unit(benchmark::kMillisecond);

// The logbook: 0 all entries, 1 a student and period, 2 one month.
void BM_Bitacora(benchmark::State &state)
{
    const qint64 docente = prepararBase();
    const Fila muestra = esperarJob(BaseDatos::trabajo([](Conexion &c) {
        return c.consultarFila(QStringLiteral("SELECT estudiante_id, periodo_id FROM bitacora_docente"
                                              " WHERE estudiante_id IS NOT NULL AND periodo_id IS NOT NULL"
                                              " ORDER BY id DESC LIMIT 1"));
    }));
    const auto estudiante = state.range(0) == 1 ? std::optional<qint64>(muestra.value("estudiante_id").toLongLong())
                                                : std::nullopt;
    const auto periodo = state.range(0) == 1 ? std::optional<qint64>(muestra.value("periodo_id").toLongLong())
                                             : std::nullopt;
    const QString desde = state.range(0) == 2 ? QStringLiteral("2024-03-01") : QString();
    const QString hasta = state.range(0) == 2 ? QStringLiteral("2024-03-31") : QString();
    qsizetype filas = 0;
    for (auto _ : state)
        filas = esperarJob(Api::obtenerBitacora(docente, estudiante, periodo, desde, hasta)).size();
    static const char *kNombres[] = {"sin filtros", "estudiante y periodo", "un mes"};
    state.SetLabel(QStringLiteral("%1: %2 entradas").arg(QLatin1String(kNombres[state.range(0)])).arg(filas).toStdString());
}
BENCHMARK(BM_Bitacora)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
