/*
 * Builds the synthetic databases of 1, 10 and 30 years that the benchmarks run on, saves a copy of
 * each, and registers each benchmark once per size. `usar` builds a size the first time it is
 * asked for: it checks the daily-record generator once on a small base, then creates the base,
 * reads the rows its benchmarks aim at into an `Objetivo`, and saves the file. A later call for
 * another size copies that size's saved file back, with the database closed. `g_enUso` records
 * which size's file is in place, and `olvidar` clears it. `registrar` and `registrarHasta30` only
 * collect entries; `registrarPorTamanno` must run after them to turn the list into registrations.
 */
#include "escenario.h"

#include "sintetica.h"
#include "sintetica_diario.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

using Escenario::Objetivo;

// The first column of the first row as an integer; a NULL result, such as `min(id)` on an empty
// table, gives 0.
qint64 valor(Conexion &c, const QString &sql, const QVariantList &args = {})
{
    return c.consultarValor(sql, args).toLongLong();
}

// Removes the database file together with its `-journal` rollback file, so the file copied in
// afterwards is not read with a journal left over from the old base.
void quitarBase()
{
    QFile::remove(BaseDatos::rutaArchivo());
    QFile::remove(BaseDatos::rutaArchivo() + QStringLiteral("-journal"));
}

// Each group gets its own new school and section, with fixed level, subject and rubric ids. It
// enrols `alumnos` students named Nombre0, Nombre1, … and returns the group's id.
qint64 crearGrupo(Conexion &c, qint64 docente, qint64 lectivo, int alumnos)
{
    const qint64 centro = c.insertar(QStringLiteral("centro_educativo"), {{"nombre", "Liceo Sintético"}});
    const qint64 seccion = c.insertar(QStringLiteral("seccion"), {{"nivel_id", 7}, {"nombre", "1"}});
    const qint64 grupo = c.insertar(QStringLiteral("grupo"), {{"periodo_lectivo_id", lectivo},
                                                              {"docente_id", docente},
                                                              {"centro_educativo_id", centro},
                                                              {"rubrica_id", 0},
                                                              {"materia_id", 1},
                                                              {"seccion_id", seccion}});
    for (int e = 0; e < alumnos; ++e) {
        const qint64 est = c.insertar(QStringLiteral("estudiante"), {{"nombre", QStringLiteral("Nombre%1").arg(e)},
                                                                     {"apellido1", "Apellido"},
                                                                     {"apellido2", QStringLiteral("Segundo%1").arg(e)}});
        c.insertar(QStringLiteral("grupo_estudiante"), {{"grupo_id", grupo}, {"estudiante_id", est}});
    }
    return grupo;
}

// The synthetic daily records on a small base whose every count is known.
void verificarDiarioSintetico()
{
    // A fresh, empty base: two weeks (4 to 17 March 2024), one teacher and two groups, so every
    // count below can be worked out by hand.
    Prueba::nuevaBase();
    const QString fallo = Prueba::esperar(BaseDatos::trabajo([](Conexion &c) -> QString {
        const qint64 docente = c.insertar(QStringLiteral("docente"),
                                          {{"cedula", "1"}, {"nombre", "A"}, {"apellido1", "B"}, {"password", "x"}});
        const qint64 lectivo = c.insertar(
            QStringLiteral("periodo_lectivo"),
            {{"nombre", "2024"}, {"anno", 2024}, {"fecha_inicio", "2024-03-04"}, {"fecha_fin", "2024-03-17"}});
        // Two weeks, Monday to Sunday.
        c.insertar(QStringLiteral("periodo"), {{"periodo_lectivo_id", lectivo},
                                               {"nombre", "I"},
                                               {"numero", 1},
                                               {"fecha_inicio", "2024-03-04"},
                                               {"fecha_fin", "2024-03-17"}});
        // The first group has three students and no schedule, so the generator must add blocks to
        // it. The second has two students and already holds one block on day 2, which the
        // generator must keep as it is.
        const qint64 sinHorario = crearGrupo(c, docente, lectivo, 3);
        const qint64 conHorario = crearGrupo(c, docente, lectivo, 2);
        c.insertar(QStringLiteral("horario_periodo"),
                   {{"grupo_id", conHorario}, {"dia_semana", 2}, {"hora_inicio", "08:00"}, {"duracion_lecciones", 1}});
        agregarDiarioSintetico(c);

        // `registro_diario` has no group column, so `registros` reaches the group through the
        // enrolment in `grupo_estudiante`.
        const auto contar = [&](const QString &tabla, qint64 grupo) {
            return valor(c, QStringLiteral("SELECT count(*) FROM %1 WHERE grupo_id = ?").arg(tabla), {grupo});
        };
        const auto registros = [&](qint64 grupo) {
            return valor(c,
                         QStringLiteral("SELECT count(*) FROM registro_diario r JOIN grupo_estudiante ge"
                                        " ON ge.id = r.grupo_estudiante_id WHERE ge.grupo_id = ?"),
                         {grupo});
        };
        // Expected counts: 3 blocks × 2 weeks × 3 students = 18, and for the scheduled group 1
        // block × 2 weeks × 2 students = 4. The weekday check maps SQLite's `%w` (Sunday 0) to
        // Monday 1 … Sunday 7; for Tuesday 2024-03-05, `%w` is 2, so (2+6)%7+1 = 2, the block's
        // `dia_semana`.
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
            {"calificaciones",
             valor(c,
                   QStringLiteral("SELECT count(*) FROM calificacion_indicador ci JOIN indicador i"
                                  " ON i.id = ci.indicador_id WHERE i.grupo_id = ?"),
                   {sinHorario}),
             18},
            {"evidencias", contar("portafolio_evidencia", sinHorario), 4},
            {"anotaciones: 2 de 3 alumnos",
             valor(c,
                   QStringLiteral("SELECT count(*) FROM portafolio_evidencia_detalle d JOIN portafolio_evidencia e"
                                  " ON e.id = d.evidencia_id WHERE e.grupo_id = ?"),
                   {sinHorario}),
             8},
            {"bitácora",
             valor(c, QStringLiteral("SELECT count(*) FROM bitacora_docente WHERE docente_id = ?"), {docente}), 16},
        };
        // Returns a message for the first count that differs; an empty string means every count
        // matched.
        for (const auto &k : casos)
            if (k.obtenido != k.esperado)
                return QStringLiteral("%1: %2, se esperaba %3").arg(QString::fromUtf8(k.que)).arg(k.obtenido).arg(k.esperado);
        return {};
    }));
    if (!fallo.isEmpty())
        throw std::runtime_error("datos diarios sintéticos: " + fallo.toStdString());
}

// The tables whose row counts are printed after each size is built.
const char *const kTablasContadas[] = {"grupo",
                                       "grupo_estudiante",
                                       "evaluacion",
                                       "evaluacion_examen",
                                       "evaluacion_tarea",
                                       "evaluacion_proyecto",
                                       "evaluacion_portafolio",
                                       "indicador",
                                       "calificacion_indicador",
                                       "registro_diario",
                                       "portafolio_evidencia_detalle",
                                       "bitacora_docente"};

// Finds the rows the benchmarks work on. The teacher is the lowest id. The exam with the highest
// id supplies the group, period, base item and percentage. The enrolment is the lowest one in that
// group, and the student is read from that enrolment.
Objetivo leerObjetivo(Conexion &c, int annos)
{
    Objetivo o;
    o.annos = annos;
    o.docente = valor(c, QStringLiteral("SELECT min(id) FROM docente"));
    const Fila f = c.consultarFila(
        QStringLiteral("SELECT e.id AS examen, e.porcentaje, e.grupo_id, e.periodo_id, e.rubro_base_id,"
                       " (SELECT min(id) FROM grupo_estudiante WHERE grupo_id = e.grupo_id) AS matricula"
                       " FROM examen_grupo e ORDER BY e.id DESC LIMIT 1"));
    o.examen = f.value("examen").toLongLong();
    o.grupo = f.value("grupo_id").toLongLong();
    o.periodo = f.value("periodo_id").toLongLong();
    o.rubroExamen = f.value("rubro_base_id").toLongLong();
    o.matricula = f.value("matricula").toLongLong();
    o.porcentaje = f.value("porcentaje").toDouble();
    o.estudiante = valor(c, QStringLiteral("SELECT estudiante_id FROM grupo_estudiante WHERE id = ?"), {o.matricula});

    // The first active indicator, by id, of that group and period.
    const Fila i = c.consultarFila(QStringLiteral("SELECT id, puntaje_maximo, fecha_fin FROM indicador"
                                                  " WHERE grupo_id = ? AND periodo_id = ? AND activo = 1"
                                                  " ORDER BY id LIMIT 1"),
                                   {o.grupo, o.periodo});
    o.indicador = i.value("id").toLongLong();
    o.puntajeMaximo = i.value("puntaje_maximo").toInt();
    o.fechaIndicador = i.value("fecha_fin").toString();

    // The day with the most distinct blocks in the group's earliest period that has records,
    // taking the latest date on a tie; `?1` binds the group in both places.
    const Fila d = c.consultarFila(
        QStringLiteral("SELECT r.periodo_id, r.fecha, count(DISTINCT r.horario_bloque_id) AS bloques"
                       " FROM registro_diario r JOIN grupo_estudiante ge ON ge.id = r.grupo_estudiante_id"
                       " WHERE ge.grupo_id = ?1 AND r.periodo_id = (SELECT min(r2.periodo_id)"
                       "  FROM registro_diario r2 JOIN grupo_estudiante g2 ON g2.id = r2.grupo_estudiante_id"
                       "  WHERE g2.grupo_id = ?1)"
                       " GROUP BY r.fecha ORDER BY bloques DESC, r.fecha DESC LIMIT 1"),
        {o.grupo});
    o.periodoDia = d.value("periodo_id").toLongLong();
    o.fecha = d.value("fecha").toString();
    // Every (enrolment, block) pair recorded on that day, ordered by block and then by enrolment,
    // so the pattern below always lands on the same rows.
    const Filas filas = c.consultar(
        QStringLiteral("SELECT DISTINCT r.grupo_estudiante_id, r.horario_bloque_id FROM registro_diario r"
                       " JOIN grupo_estudiante ge ON ge.id = r.grupo_estudiante_id"
                       " WHERE ge.grupo_id = ? AND r.fecha = ? ORDER BY 2, 1"),
        {o.grupo, o.fecha});
    // A fixed attendance pattern: rows 0, 5, 10… are tardy and the rest attended; even rows took
    // part; rows 0, 7, 14… carry an observation. Row 0 is tardy, took part and has "Trabajó bien";
    // row 1 attended, did not take part and has no text.
    int n = 0;
    for (Fila r : filas) {
        r.insert(n % 5 == 0 ? "tardia" : "asistio", true);
        r.insert("participo", n % 2 == 0);
        r.insert("observaciones", n % 7 == 0 ? QStringLiteral("Trabajó bien") : QString());
        r.insert("justificacion", QString());
        o.registros.append(r);
        ++n;
    }

    // The most recent log entry that names both a student and a period.
    const Fila b = c.consultarFila(QStringLiteral("SELECT estudiante_id, periodo_id FROM bitacora_docente"
                                                  " WHERE estudiante_id IS NOT NULL AND periodo_id IS NOT NULL"
                                                  " ORDER BY id DESC LIMIT 1"));
    o.estudianteBitacora = b.value("estudiante_id").toLongLong();
    o.periodoBitacora = b.value("periodo_id").toLongLong();
    // The month in which the first period of the latest year starts. A start of 2024-03-04 gives
    // `mesDesde` 2024-03-01 and `mesHasta` 2024-03-31.
    const QDate mes = QDate::fromString(
        c.consultarValor(QStringLiteral("SELECT p.fecha_inicio FROM periodo p JOIN periodo_lectivo pl"
                                        " ON pl.id = p.periodo_lectivo_id ORDER BY pl.anno DESC, p.numero LIMIT 1"))
            .toString(),
        Qt::ISODate);
    o.mesDesde = QDate(mes.year(), mes.month(), 1).toString(Qt::ISODate);
    o.mesHasta = QDate(mes.year(), mes.month(), mes.daysInMonth()).toString(Qt::ISODate);
    return o;
}

// `hecho` turns true only once the base is built and its file saved.
struct Tamanno {
    bool hecho = false;
    Objetivo objetivo;
};

// Indexed 0, 1, 2 for 1, 10 and 30 years through `tamanno`.
Tamanno g_tamannos[3];
int g_enUso = 0; // the size whose database is in place, 0 for none

// Maps a size to its slot and throws `std::invalid_argument` for any size other than 1, 10 or 30.
Tamanno &tamanno(int annos)
{
    if (annos != 1 && annos != 10 && annos != 30)
        throw std::invalid_argument("solo hay bases de 1, 10 y 30 años");
    return g_tamannos[annos == 1 ? 0 : annos == 10 ? 1 : 2];
}

QString archivoGuardado(int annos)
{
    return QDir(Prueba::directorio()).filePath(QStringLiteral("sintetica_%1.db").arg(annos));
}

void construir(int annos, Tamanno &t)
{
    // A function-local static runs the small-base check once per process, before the first build.
    // If the check throws, the static stays uninitialized, so the next build runs the check again.
    static const bool verificada = (verificarDiarioSintetico(), true);
    (void)verificada;
    Prueba::nuevaBase();
    // Generation, target lookup and counting all happen in one job on the database worker.
    const QString resumen = Prueba::esperar(BaseDatos::trabajo([annos, &t](Conexion &c) {
        crearBaseSintetica(c, annos);
        agregarDiarioSintetico(c);
        t.objetivo = leerObjetivo(c, annos);
        QStringList r;
        for (const char *tabla : kTablasContadas)
            r << QStringLiteral("%1=%2")
                     .arg(QLatin1String(tabla))
                     .arg(valor(c, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(tabla))));
        return r.join(QStringLiteral(", "));
    }));
    // The old saved file is removed first because `QFile::copy` does not overwrite an existing
    // file.
    Escenario::conBaseCerrada([annos] {
        QFile::remove(archivoGuardado(annos));
        if (!QFile::copy(BaseDatos::rutaArchivo(), archivoGuardado(annos)))
            throw std::runtime_error("no se pudo guardar la base sintética");
    });
    std::fprintf(stderr, "base de %d años: %.1f MB; %s\n", annos,
                 double(QFileInfo(archivoGuardado(annos)).size()) / (1024.0 * 1024.0), qPrintable(resumen));
    // If the save threw, `hecho` stays false, and the next `usar` builds this size again.
    t.hecho = true;
}

// An entry with no `variantes` becomes one benchmark per size, taking only the years argument. An
// entry with `hasta30` false is left out at 30 years.
struct Registro {
    const char *nombre;
    Escenario::Funcion f;
    benchmark::TimeUnit unidad;
    std::vector<int> variantes;
    const char *nombreVariante;
    bool hasta30;
};

// A function-local static, so `registrar` calls from other files' namespace-scope initializers can
// use the list whatever order those files are initialized in.
std::vector<Registro> &registros()
{
    static std::vector<Registro> r;
    return r;
}

} // namespace

namespace Escenario {

// Runs `f` on the database worker after closing the database, and the caller waits for it. Every
// replacement of the database file goes through here.
void conBaseCerrada(const std::function<void()> &f)
{
    Prueba::esperar(BaseDatos::trabajoSinTransaccion([f] {
        BaseDatos::cerrar();
        if (f)
            f();
    }));
}

const Objetivo &usar(int annos)
{
    // One-time setup on the first `usar`: a temporary folder that is deleted at exit, and debug
    // output filtered out.
    static const bool preparado = [] {
        Prueba::usarDirectorioTemporal();
        // The databases are large: the process's folder goes with it.
        std::atexit([] { QDir(Prueba::directorio()).removeRecursively(); });
        // The service's progress lines would drown the figures.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        return true;
    }();
    (void)preparado;
    Tamanno &t = tamanno(annos);
    // Asking again for the size already in place copies nothing, so the data stay as the previous
    // benchmark left them; a benchmark that changes the base must undo its changes itself or call
    // `olvidar`.
    if (!t.hecho) {
        construir(annos, t);
        g_enUso = annos;
    } else if (g_enUso != annos) {
        conBaseCerrada([annos] {
            quitarBase();
            if (!QFile::copy(archivoGuardado(annos), BaseDatos::rutaArchivo()))
                throw std::runtime_error("no se pudo copiar la base sintética");
        });
        g_enUso = annos;
    }
    return t.objetivo;
}

// The next `usar` then copies the saved file back even for the same size, discarding any changes
// made since.
void olvidar() { g_enUso = 0; }

// Returns true so that a call can initialize a namespace-scope constant, which makes a bench
// file's benchmarks register during static initialization.
bool registrar(const char *nombre, Funcion f, benchmark::TimeUnit unidad, std::initializer_list<int> variantes,
               const char *nombreVariante)
{
    registros().push_back({nombre, f, unidad, std::vector<int>(variantes), nombreVariante, false});
    return true;
}

bool registrarHasta30(const char *nombre, Funcion f, benchmark::TimeUnit unidad)
{
    registros().push_back({nombre, f, unidad, {}, nullptr, true});
    return true;
}

// The CPU time is the whole process's: the work runs on the database
// worker, and the main thread mostly waits for it.
void registrarPorTamanno()
{
    // Sizes form the outer loop, so all benchmarks of one size are registered together. Running in
    // that order, `usar` rebuilds or copies a base only when the size changes.
    for (int annos : {1, 10, 30})
        for (const Registro &r : registros()) {
            if (annos == 30 && !r.hasta30)
                continue;
            const std::string nombre = r.nombre;
            if (r.variantes.empty()) {
                // The size becomes `state.range(0)`; for variant benchmarks below,
                // `state.range(1)` holds the variant.
                benchmark::RegisterBenchmark(nombre.c_str(), r.f)
                    ->Arg(annos)
                    ->ArgName("annos")
                    ->UseRealTime()
                    ->MeasureProcessCPUTime()
                    ->Unit(r.unidad);
                continue;
            }
            for (int v : r.variantes)
                benchmark::RegisterBenchmark(nombre.c_str(), r.f)
                    ->Args({annos, v})
                    ->ArgNames({"annos", r.nombreVariante})
                    ->UseRealTime()
                    ->MeasureProcessCPUTime()
                    ->Unit(r.unidad);
        }
}

} // namespace Escenario
