#pragma once
// The data service: every operation the screens call.
//
// Each operation comes in two forms with the same name:
//  - the synchronous one takes the open connection first and does the work;
//    an operation that uses another calls this form;
//  - the asynchronous one (without the connection) runs the synchronous one
//    as one job on the database worker and answers a QFuture. It is written
//    once, in one line, beside the synchronous form.
//
// Conventions of the results: a record is a Fila (column -> value); "nothing"
// is an empty Fila; lists are Filas; new ids are qint64. Failures raise
// ErrorPrograma ("Exception: ...") for the service's own checks and
// ErrorSqlite for the database's.

#include "base_datos.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Api {
public:
    Api() = delete;

    // ------------------------------------------------------------ accounts,
    // school years, periods and the active period (api_cuentas.cpp)

    // Teacher accounts. Results: ResultadoOperacion {"exito","mensaje"[,"docente"]}.
    static QFuture<Fila> iniciarSesion(const QString &cedula, const QString &password);
    static Fila iniciarSesion(Conexion &c, const QString &cedula, const QString &password);
    static QFuture<Fila> registrarDocente(const QString &cedula, const QString &nombre, const QString &apellido1,
                                          const QString &apellido2, const QString &email, const QString &telefono,
                                          const QString &password);
    static Fila registrarDocente(Conexion &c, const QString &cedula, const QString &nombre,
                                 const QString &apellido1, const QString &apellido2, const QString &email,
                                 const QString &telefono, const QString &password);
    // Docente, or an empty record.
    static QFuture<Fila> obtenerDocentePorCedula(const QString &cedula, const QString &email);
    static Fila obtenerDocentePorCedula(Conexion &c, const QString &cedula, const QString &email);
    static QFuture<void> actualizarPasswordDocente(qint64 docenteId, const QString &password);
    static void actualizarPasswordDocente(Conexion &c, qint64 docenteId, const QString &password);

    // School years and periods.
    static QFuture<Filas> obtenerPeriodosLectivos();
    static Filas obtenerPeriodosLectivos(Conexion &c);
    static QFuture<Fila> obtenerPeriodoLectivoPorAnno(int anno);
    static Fila obtenerPeriodoLectivoPorAnno(Conexion &c, int anno);
    static QFuture<QList<int>> obtenerAnnosDisponibles();
    static QList<int> obtenerAnnosDisponibles(Conexion &c);
    static QFuture<Filas> obtenerPeriodosPorLectivo(qint64 periodoLectivoId);
    static Filas obtenerPeriodosPorLectivo(Conexion &c, qint64 periodoLectivoId);
    static QFuture<Filas> obtenerPeriodosPorAnno(int anno);
    static Filas obtenerPeriodosPorAnno(Conexion &c, int anno);
    static QFuture<Fila> obtenerPeriodoPorId(qint64 periodoId);
    static Fila obtenerPeriodoPorId(Conexion &c, qint64 periodoId);
    static QFuture<Filas> obtenerPeriodosDocente(qint64 docenteId);
    static Filas obtenerPeriodosDocente(Conexion &c, qint64 docenteId);
    static QFuture<bool> hayPeriodos();
    static bool hayPeriodos(Conexion &c);
    static QFuture<qint64> crearPeriodoLectivo(int anno, const QString &nombre, const QString &fechaInicio,
                                               const QString &fechaFin);
    static qint64 crearPeriodoLectivo(Conexion &c, int anno, const QString &nombre, const QString &fechaInicio,
                                      const QString &fechaFin);
    static QFuture<qint64> crearPeriodo(qint64 periodoLectivoId, const QString &nombre, int numero,
                                        const QString &fechaInicio, const QString &fechaFin);
    static qint64 crearPeriodo(Conexion &c, qint64 periodoLectivoId, const QString &nombre, int numero,
                               const QString &fechaInicio, const QString &fechaFin);
    static QFuture<void> actualizarPeriodo(qint64 periodoId, const QString &nombre, const QString &fechaInicio,
                                           const QString &fechaFin, std::optional<int> numero = std::nullopt);
    static void actualizarPeriodo(Conexion &c, qint64 periodoId, const QString &nombre, const QString &fechaInicio,
                                  const QString &fechaFin, std::optional<int> numero = std::nullopt);
    static QFuture<void> actualizarNombrePeriodoLectivo(qint64 periodoLectivoId, const QString &nombre);
    static void actualizarNombrePeriodoLectivo(Conexion &c, qint64 periodoLectivoId, const QString &nombre);
    static QFuture<void> eliminarPeriodo(qint64 periodoId);
    static void eliminarPeriodo(Conexion &c, qint64 periodoId);
    static QFuture<void> eliminarPeriodoLectivo(qint64 periodoLectivoId);
    static void eliminarPeriodoLectivo(Conexion &c, qint64 periodoLectivoId);

    // Active period and period state. PeriodoActivo / PeriodoConLectivo are
    // empty records when there is none.
    static QFuture<Fila> obtenerPeriodoActivoDocente(qint64 docenteId);
    static Fila obtenerPeriodoActivoDocente(Conexion &c, qint64 docenteId);
    static QFuture<void> establecerPeriodoActivoDocente(qint64 docenteId, qint64 periodoId,
                                                        qint64 periodoLectivoId);
    static void establecerPeriodoActivoDocente(Conexion &c, qint64 docenteId, qint64 periodoId,
                                               qint64 periodoLectivoId);
    static QFuture<Fila> detectarPeriodoActual();
    static Fila detectarPeriodoActual(Conexion &c);
    static QFuture<bool> inicializarPeriodoActivoSiNoExiste(qint64 docenteId);
    static bool inicializarPeriodoActivoSiNoExiste(Conexion &c, qint64 docenteId);
    // EstadoPeriodo {"estado","mensaje"[,"dias"]}.
    static QFuture<Fila> verificarEstadoPeriodo(qint64 periodoId);
    static Fila verificarEstadoPeriodo(Conexion &c, qint64 periodoId);

    // ------------------------------------------------------------ end accounts


    // ------------------------------------------------------------ groups,
    // catalogs, students and schedules (api_grupos.cpp)

    // ------------------------------------------------------------ end groups


    // ------------------------------------------------------------ grading
    // schemes and their parts (api_rubricas.cpp)

    // ------------------------------------------------------------ end schemes


    // ------------------------------------------------------------ evaluation
    // instruments and grade synchronisation (api_instrumentos.cpp)

    // ------------------------------------------------------------ end instruments


    // ------------------------------------------------------------ daily work:
    // topics, indicators and the daily-work grade (api_cotidiano.cpp)

    // ------------------------------------------------------------ end daily work


    // ------------------------------------------------------------ copying from
    // another group (api_copias.cpp)

    // ------------------------------------------------------------ end copying


    // ------------------------------------------------------------ portfolio
    // evidences (api_evidencias.cpp)

    // EvidenciaPortafolio rows of a group and period: every column of the
    // evidence plus "total_anotaciones" (its number of notes), newest "fecha"
    // first, then newest "created_at".
    static QFuture<Filas> obtenerEvidenciasPortafolio(qint64 grupoId, qint64 periodoId);
    static Filas obtenerEvidenciasPortafolio(Conexion &c, qint64 grupoId, qint64 periodoId);
    // The notes of an evidence: enrolment id -> note (a null text for a NULL note).
    static QFuture<QMap<qint64, QString>> obtenerAnotacionesEvidencia(qint64 evidenciaId);
    static QMap<qint64, QString> obtenerAnotacionesEvidencia(Conexion &c, qint64 evidenciaId);
    // A null `descripcion` is stored as none; `fecha` is "yyyy-MM-dd".
    static QFuture<qint64> crearEvidenciaPortafolio(qint64 grupoId, qint64 periodoId, const QString &titulo,
                                                    const QString &descripcion, const QString &fecha);
    static qint64 crearEvidenciaPortafolio(Conexion &c, qint64 grupoId, qint64 periodoId, const QString &titulo,
                                           const QString &descripcion, const QString &fecha);
    static QFuture<void> actualizarEvidenciaPortafolio(qint64 evidenciaId, const QString &titulo,
                                                       const QString &descripcion, const QString &fecha);
    static void actualizarEvidenciaPortafolio(Conexion &c, qint64 evidenciaId, const QString &titulo,
                                              const QString &descripcion, const QString &fecha);
    // Deletes the evidence with all its notes (all or nothing).
    static QFuture<void> eliminarEvidenciaPortafolio(qint64 evidenciaId);
    static void eliminarEvidenciaPortafolio(Conexion &c, qint64 evidenciaId);
    // Stores the note of one student as given; a null or blank note deletes
    // the stored one.
    static QFuture<void> guardarAnotacionEvidencia(qint64 evidenciaId, qint64 grupoEstudianteId,
                                                   const QString &anotacion);
    static void guardarAnotacionEvidencia(Conexion &c, qint64 evidenciaId, qint64 grupoEstudianteId,
                                          const QString &anotacion);

    // ------------------------------------------------------------ end evidences


    // ------------------------------------------------------------ attendance
    // and the logbook (api_asistencia.cpp)

    // RegistroDiario of one enrolment, date and lesson block: "existe" and the
    // seven flags as bools (all false without a stored row); with a stored row
    // also "id", "periodo_id", "horario_bloque_id", "observaciones" and
    // "justificacion".
    static QFuture<Fila> obtenerRegistroDiario(qint64 grupoEstudianteId, const QString &fecha,
                                               qint64 horarioBloqueId);
    static Fila obtenerRegistroDiario(Conexion &c, qint64 grupoEstudianteId, const QString &fecha,
                                      qint64 horarioBloqueId);
    // Saves one day of attendance in one step (all or nothing). `registros`
    // holds one record per student and lesson block: "grupo_estudiante_id",
    // "horario_bloque_id", the flags "asistio", "tardia", "tardia_justificada",
    // "ausente", "ausencia_justificada", "trajo_tarea", "participo" (bool or
    // 1/0; missing = false) and the texts "observaciones" and "justificacion"
    // (missing = ""). Each record overwrites the stored row of its enrolment,
    // `fecha` and block, or becomes a new row, under `periodoId`.
    static QFuture<void> guardarAsistenciaDiaria(const QString &fecha, qint64 periodoId, const Filas &registros);
    static void guardarAsistenciaDiaria(Conexion &c, const QString &fecha, qint64 periodoId,
                                        const Filas &registros);
    // Recomputes the attendance grade of every enrolment of the group with
    // records in the period and stores it under the scheme's attendance part.
    static QFuture<void> actualizarDirovAsistenciaGrupo(qint64 grupoId, qint64 periodoId);
    static void actualizarDirovAsistenciaGrupo(Conexion &c, qint64 grupoId, qint64 periodoId);

    // EntradaBitacora rows of the teacher, newest "fecha" first, then newest
    // "created_at". Each filter given narrows the list: the student, the
    // period, and "fecha" from `fechaDesde` to `fechaHasta` ("yyyy-MM-dd", both
    // days included; an empty text is no filter).
    static QFuture<Filas> obtenerBitacora(qint64 docenteId, std::optional<qint64> estudianteId = std::nullopt,
                                          std::optional<qint64> periodoId = std::nullopt,
                                          const QString &fechaDesde = QString(),
                                          const QString &fechaHasta = QString());
    static Filas obtenerBitacora(Conexion &c, qint64 docenteId, std::optional<qint64> estudianteId = std::nullopt,
                                 std::optional<qint64> periodoId = std::nullopt,
                                 const QString &fechaDesde = QString(), const QString &fechaHasta = QString());
    static QFuture<qint64> crearEntradaBitacora(qint64 docenteId, const QString &fecha, const QString &descripcion,
                                                std::optional<qint64> estudianteId = std::nullopt,
                                                std::optional<qint64> periodoId = std::nullopt);
    static qint64 crearEntradaBitacora(Conexion &c, qint64 docenteId, const QString &fecha,
                                       const QString &descripcion, std::optional<qint64> estudianteId = std::nullopt,
                                       std::optional<qint64> periodoId = std::nullopt);
    // Rewrites date, text, student and period (none when omitted).
    static QFuture<void> actualizarEntradaBitacora(qint64 entradaId, const QString &fecha, const QString &descripcion,
                                                   std::optional<qint64> estudianteId = std::nullopt,
                                                   std::optional<qint64> periodoId = std::nullopt);
    static void actualizarEntradaBitacora(Conexion &c, qint64 entradaId, const QString &fecha,
                                          const QString &descripcion,
                                          std::optional<qint64> estudianteId = std::nullopt,
                                          std::optional<qint64> periodoId = std::nullopt);
    static QFuture<void> eliminarEntradaBitacora(qint64 entradaId);
    static void eliminarEntradaBitacora(Conexion &c, qint64 entradaId);

    // ------------------------------------------------------------ end attendance
};
