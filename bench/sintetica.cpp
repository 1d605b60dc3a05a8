/*
 * Fills the open database with a deterministic grade book inside one transaction. The teacher, the
 * centre, the six-part scheme and the eight sections are inserted once and shared by every year.
 * Each school year from the current one back `annos` years then gets three periods and eight
 * groups of 35 newly inserted students. For every group, period and part, each of the four
 * instrument parts gets five instruments with a score per enrolment, and every part gets a grade
 * per enrolment. Each id used later is read with ultimoId right after its own insert, so the order
 * of inserts carries the links.
 */
#include "sintetica.h"

#include <QDate>
#include <iterator>

namespace {

// Together these set the size: a year holds 8 × 35 = 280 enrolments, so 10 years hold 2800
// students, each in one group only.
constexpr int kPeriodosPorAnno = 3;
constexpr int kGruposPorAnno = 8;
constexpr int kEstudiantesPorGrupo = 35;
// Per group and period this gives 4 parts × 5 instruments × 35 enrolments = 700 scores, and 700 ×
// 3 × 8 = 16800 a year.
constexpr int kInstrumentosPorParte = 5;

// One part of the scheme. `nombre` goes to rubro.observaciones and `valor` is its weight. The
// three names are spliced into SQL text: the instrument table, its score table and that table's
// column for the instrument.
struct Parte {
    const char *nombre;
    double valor;
    const char *tabla; // instrument table, or nullptr for a part without instruments
    const char *tablaNotas;
    const char *columna;
};
// Four instrument parts, then daily work and attendance (their grades only).
const Parte kPartes[] = {
    {"Examenes", 40, "examen_grupo", "evaluacion_examen", "examen_grupo_id"},
    {"Tareas", 15, "tarea_grupo", "evaluacion_tarea", "tarea_grupo_id"},
    {"Proyecto", 15, "proyecto_fase", "evaluacion_proyecto", "proyecto_fase_id"},
    {"Portafolio", 10, "portafolio_entrega", "evaluacion_portafolio", "portafolio_entrega_id"},
    {"Cotidiano", 10, nullptr, nullptr, nullptr},
    {"Asistencia", 10, nullptr, nullptr, nullptr},
};

// Callers pass months 2 to 12 and days 1, 15 or 28, all valid in any year.
QString fecha(int anno, int mes, int dia) { return QDate(anno, mes, dia).toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

void crearBaseSintetica(Conexion &c, int annos)
{
    // Everything below is written in this one transaction.
    c.transaccion([&] {
        c.ejecutar(QStringLiteral("INSERT INTO docente (cedula, nombre, apellido1, password) VALUES (?, ?, ?, ?)"),
                   {QStringLiteral("100000001"), QStringLiteral("Docente"), QStringLiteral("Sintético"),
                    QStringLiteral("-")});
        const qint64 docente = c.ultimoId();
        c.ejecutar(QStringLiteral("INSERT INTO centro_educativo (nombre) VALUES (?)"), {QStringLiteral("Liceo")});
        const qint64 centro = c.ultimoId();
        // The weights of kPartes sum to 40 + 15 + 15 + 10 + 10 + 10 = 100.
        c.ejecutar(QStringLiteral("INSERT INTO rubrica (nombre) VALUES (?)"), {QStringLiteral("Cinco partes")});
        const qint64 rubrica = c.ultimoId();
        QList<qint64> rubros;
        // `rubros` keeps kPartes' order, so rubros.at(p) is the id of kPartes[p].
        for (const Parte &p : kPartes) {
            c.ejecutar(QStringLiteral("INSERT INTO rubro (rubrica_id, valor, observaciones) VALUES (?, ?, ?)"),
                       {rubrica, p.valor, QString::fromUtf8(p.nombre)});
            rubros.append(c.ultimoId());
        }
        QList<qint64> secciones;
        // nivel_id cycles through 1 to 4, so sections 1 to 8 get levels 1, 2, 3, 4, 1, 2, 3, 4.
        for (int s = 0; s < kGruposPorAnno; ++s) {
            c.ejecutar(QStringLiteral("INSERT INTO seccion (nivel_id, nombre) VALUES (?, ?)"),
                       {1 + s % 4, QString::number(s + 1)});
            secciones.append(c.ultimoId());
        }

        const QString sqlEstudiante = QStringLiteral(
            "INSERT INTO estudiante (nombre, apellido1, apellido2) VALUES (?, ?, ?)");
        const QString sqlMatricula = QStringLiteral(
            "INSERT INTO grupo_estudiante (grupo_id, estudiante_id) VALUES (?, ?)");
        const QString sqlNota = QStringLiteral("INSERT INTO evaluacion (grupo_estudiante_id, periodo_id, rubro_id, nota)"
                                               " VALUES (?, ?, ?, ?)");
        // Years end at the current calendar year: with annos = 10 and year Y they run from Y − 9
        // to Y, and with annos = 1 only Y.
        const int ultimo = QDate::currentDate().year();
        qint64 semilla = 0;
        for (int anno = ultimo - annos + 1; anno <= ultimo; ++anno) {
            c.ejecutar(QStringLiteral("INSERT INTO periodo_lectivo (nombre, anno, fecha_inicio, fecha_fin)"
                                      " VALUES (?, ?, ?, ?)"),
                       {QStringLiteral("Año lectivo %1").arg(anno), anno, fecha(anno, 2, 1), fecha(anno, 12, 15)});
            const qint64 lectivo = c.ultimoId();
            QList<qint64> periodos;
            // Period n runs from the 1st of month 3n to the 28th of month 3n + 2: March 1 to May
            // 28, June 1 to August 28, September 1 to November 28.
            for (int n = 1; n <= kPeriodosPorAnno; ++n) {
                c.ejecutar(QStringLiteral("INSERT INTO periodo (periodo_lectivo_id, nombre, numero, fecha_inicio,"
                                          " fecha_fin) VALUES (?, ?, ?, ?, ?)"),
                           {lectivo, QStringLiteral("Periodo %1").arg(n), n, fecha(anno, 2 + (n - 1) * 3 + 1, 1),
                            fecha(anno, 2 + n * 3, 28)});
                periodos.append(c.ultimoId());
            }
            for (int g = 0; g < kGruposPorAnno; ++g) {
                c.ejecutar(QStringLiteral("INSERT INTO grupo (periodo_lectivo_id, docente_id, centro_educativo_id,"
                                          " rubrica_id, materia_id, seccion_id) VALUES (?, ?, ?, ?, ?, ?)"),
                           {lectivo, docente, centro, rubrica, 1 + g % 13, secciones.at(g)});
                const qint64 grupo = c.ultimoId();
                QList<qint64> matriculas;
                // The first ultimoId read is the new student's id, used by the enrolment; the
                // second is the enrolment's.
                for (int e = 0; e < kEstudiantesPorGrupo; ++e) {
                    c.ejecutar(sqlEstudiante, {QStringLiteral("Nombre%1").arg(e), QStringLiteral("Apellido%1").arg(g),
                                               QStringLiteral("Segundo%1").arg(anno)});
                    c.ejecutar(sqlMatricula, {grupo, c.ultimoId()});
                    matriculas.append(c.ultimoId());
                }
                for (qint64 periodo : periodos) {
                    for (int p = 0; p < int(std::size(kPartes)); ++p) {
                        const Parte &parte = kPartes[p];
                        if (parte.tabla) {
                            // Table names cannot be bound as parameters, so they are spliced in
                            // with arg.
                            const QString sqlInstrumento =
                                QStringLiteral("INSERT INTO %1 (grupo_id, rubro_base_id, periodo_id, nombre, porcentaje,"
                                               " puntos) VALUES (?, ?, ?, ?, ?, ?)")
                                    .arg(QLatin1String(parte.tabla));
                            const QString sqlInstrumentoOrden =
                                QStringLiteral("INSERT INTO %1 (grupo_id, rubro_base_id, periodo_id, nombre, orden,"
                                               " puntos) VALUES (?, ?, ?, ?, ?, ?)")
                                    .arg(QLatin1String(parte.tabla));
                            const QString sqlPuntaje =
                                QStringLiteral("INSERT INTO %1 (%2, grupo_estudiante_id, nota) VALUES (?, ?, ?)")
                                    .arg(QLatin1String(parte.tablaNotas), QLatin1String(parte.columna));
                            // Exams and Homework store a percentage of valor / 5 (8 and 3) per
                            // instrument; Project and Portfolio store an order from 1 to 5
                            // instead.
                            const bool conPorcentaje = p < 2;
                            for (int i = 0; i < kInstrumentosPorParte; ++i) {
                                // Instruments are worth 20, 30, 40, 50 and 60 points.
                                const double puntos = 20.0 + 10.0 * i;
                                const QString nombre =
                                    QStringLiteral("%1 %2").arg(QString::fromUtf8(parte.nombre)).arg(i + 1);
                                c.ejecutar(conPorcentaje ? sqlInstrumento : sqlInstrumentoOrden,
                                           {grupo, rubros.at(p), periodo, nombre,
                                            conPorcentaje ? QVariant(parte.valor / kInstrumentosPorParte)
                                                          : QVariant(i + 1),
                                            puntos});
                                const qint64 instrumento = c.ultimoId();
                                // Each score is ++semilla modulo puntos + 1, so it stays within 0
                                // to puntos. The counter runs across the whole build: the very
                                // first score, on a 20-point exam, is 1 % 21 = 1.
                                for (qint64 m : matriculas)
                                    c.ejecutar(sqlPuntaje, {instrumento, m, double(++semilla % qint64(puntos + 1))});
                            }
                        }
                        // This runs for all six parts, those without instruments included. (m * 7
                        // + p) % 41 lies in 0 to 40, so the grade is 60 to 100; for example,
                        // enrolment 1 in part 0 gets 67.
                        for (qint64 m : matriculas)
                            c.ejecutar(sqlNota, {m, periodo, rubros.at(p), double(60 + (m * 7 + p) % 41)});
                    }
                }
            }
        }
    });
}
