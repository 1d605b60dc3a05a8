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

    // Every instrument belongs to one group, one part (rubro_base_id) and one
    // period, and holds raw points per enrolment out of its `puntos`. Scores
    // of an exam come back as enrolment id -> nota (double, or a null value);
    // those of homework, phases and deliveries as enrolment id ->
    // NotaConObservacion {"nota","observacion"} (each value or null).
    // Creating, changing or removing an instrument recomputes the grade of its
    // part and period for the whole group (recalcularRubroGrupo).

    // Exams.
    static QFuture<Filas> obtenerExamenesGrupo(qint64 grupoId, qint64 rubroBaseId, qint64 periodoId);
    static Filas obtenerExamenesGrupo(Conexion &c, qint64 grupoId, qint64 rubroBaseId, qint64 periodoId);
    static QFuture<QMap<qint64, QVariant>> obtenerDirovExamen(qint64 examenGrupoId);
    static QMap<qint64, QVariant> obtenerDirovExamen(Conexion &c, qint64 examenGrupoId);
    static QFuture<qint64> crearExamenGrupo(qint64 grupoId, qint64 rubroBaseId, qint64 periodoId,
                                            const QString &nombre, double porcentaje, double puntos);
    static qint64 crearExamenGrupo(Conexion &c, qint64 grupoId, qint64 rubroBaseId, qint64 periodoId,
                                   const QString &nombre, double porcentaje, double puntos);
    static QFuture<void> actualizarExamenGrupo(qint64 examenGrupoId, const QString &nombre, double porcentaje,
                                               double puntos);
    static void actualizarExamenGrupo(Conexion &c, qint64 examenGrupoId, const QString &nombre, double porcentaje,
                                      double puntos);
    static QFuture<void> eliminarExamenGrupo(qint64 examenGrupoId);
    static void eliminarExamenGrupo(Conexion &c, qint64 examenGrupoId);
    // No score (nullopt) deletes the stored one.
    static QFuture<void> guardarEvaluacionExamen(qint64 examenGrupoId, qint64 grupoEstudianteId,
                                                 std::optional<double> nota = std::nullopt);
    static void guardarEvaluacionExamen(Conexion &c, qint64 examenGrupoId, qint64 grupoEstudianteId,
                                        std::optional<double> nota = std::nullopt);
    // The exam grade: ceiling of (sum of nota / puntos * porcentaje) / part weight * 100, 0..100.
    static QFuture<void> sincronizarNotaRubroBase(qint64 grupoEstudianteId, qint64 grupoId, qint64 rubroBaseId,
                                                  qint64 periodoId);
    static void sincronizarNotaRubroBase(Conexion &c, qint64 grupoEstudianteId, qint64 grupoId,
                                         qint64 rubroBaseId, qint64 periodoId);

    // Homework. `observacion`: a null QString() is none.
    static QFuture<Filas> obtenerTareasGrupo(qint64 grupoId, qint64 rubroBaseId, qint64 periodoId);
    static Filas obtenerTareasGrupo(Conexion &c, qint64 grupoId, qint64 rubroBaseId, qint64 periodoId);
    static QFuture<QMap<qint64, Fila>> obtenerDirovTarea(qint64 tareaGrupoId);
    static QMap<qint64, Fila> obtenerDirovTarea(Conexion &c, qint64 tareaGrupoId);
    static QFuture<qint64> crearTareaGrupo(qint64 grupoId, qint64 rubroBaseId, qint64 periodoId,
                                           const QString &nombre, double porcentaje, double puntos);
    static qint64 crearTareaGrupo(Conexion &c, qint64 grupoId, qint64 rubroBaseId, qint64 periodoId,
                                  const QString &nombre, double porcentaje, double puntos);
    static QFuture<void> actualizarTareaGrupo(qint64 tareaGrupoId, const QString &nombre, double porcentaje,
                                              double puntos);
    static void actualizarTareaGrupo(Conexion &c, qint64 tareaGrupoId, const QString &nombre, double porcentaje,
                                     double puntos);
    static QFuture<void> eliminarTareaGrupo(qint64 tareaGrupoId);
    static void eliminarTareaGrupo(Conexion &c, qint64 tareaGrupoId);
    // Writes score and observation when the score is given or the observation
    // is not blank; otherwise deletes the row.
    static QFuture<void> guardarEvaluacionTarea(qint64 tareaGrupoId, qint64 grupoEstudianteId,
                                                std::optional<double> nota = std::nullopt,
                                                const QString &observacion = QString());
    static void guardarEvaluacionTarea(Conexion &c, qint64 tareaGrupoId, qint64 grupoEstudianteId,
                                       std::optional<double> nota = std::nullopt,
                                       const QString &observacion = QString());
    // The points-based grade: scored points / maximum points * 100, 0..100.
    static QFuture<void> sincronizarNotaRubroBaseTarea(qint64 grupoEstudianteId, qint64 grupoId,
                                                       qint64 rubroBaseId, qint64 periodoId);
    static void sincronizarNotaRubroBaseTarea(Conexion &c, qint64 grupoEstudianteId, qint64 grupoId,
                                              qint64 rubroBaseId, qint64 periodoId);

    // Project phases. `fechaEntrega` and `observacion`: a null QString() is none.
    static QFuture<Filas> obtenerFasesProyecto(qint64 grupoId, qint64 rubroBaseId, qint64 periodoId);
    static Filas obtenerFasesProyecto(Conexion &c, qint64 grupoId, qint64 rubroBaseId, qint64 periodoId);
    static QFuture<QMap<qint64, Fila>> obtenerDirovFase(qint64 proyectoFaseId);
    static QMap<qint64, Fila> obtenerDirovFase(Conexion &c, qint64 proyectoFaseId);
    static QFuture<qint64> crearFaseProyecto(qint64 grupoId, qint64 rubroBaseId, qint64 periodoId,
                                             const QString &nombre, const QString &fechaEntrega, int orden,
                                             double puntos);
    static qint64 crearFaseProyecto(Conexion &c, qint64 grupoId, qint64 rubroBaseId, qint64 periodoId,
                                    const QString &nombre, const QString &fechaEntrega, int orden, double puntos);
    static QFuture<void> actualizarFaseProyecto(qint64 proyectoFaseId, const QString &nombre,
                                                const QString &fechaEntrega, double puntos);
    static void actualizarFaseProyecto(Conexion &c, qint64 proyectoFaseId, const QString &nombre,
                                       const QString &fechaEntrega, double puntos);
    static QFuture<void> eliminarFaseProyecto(qint64 proyectoFaseId);
    static void eliminarFaseProyecto(Conexion &c, qint64 proyectoFaseId);
    static QFuture<void> guardarEvaluacionProyecto(qint64 proyectoFaseId, qint64 grupoEstudianteId,
                                                   std::optional<double> nota = std::nullopt,
                                                   const QString &observacion = QString());
    static void guardarEvaluacionProyecto(Conexion &c, qint64 proyectoFaseId, qint64 grupoEstudianteId,
                                          std::optional<double> nota = std::nullopt,
                                          const QString &observacion = QString());
    static QFuture<void> sincronizarNotaProyecto(qint64 grupoEstudianteId, qint64 grupoId, qint64 rubroBaseId,
                                                 qint64 periodoId);
    static void sincronizarNotaProyecto(Conexion &c, qint64 grupoEstudianteId, qint64 grupoId,
                                        qint64 rubroBaseId, qint64 periodoId);

    // Portfolio deliveries (as project phases).
    static QFuture<Filas> obtenerEntregasPortafolio(qint64 grupoId, qint64 rubroBaseId, qint64 periodoId);
    static Filas obtenerEntregasPortafolio(Conexion &c, qint64 grupoId, qint64 rubroBaseId, qint64 periodoId);
    static QFuture<QMap<qint64, Fila>> obtenerDirovEntregaPortafolio(qint64 portafolioEntregaId);
    static QMap<qint64, Fila> obtenerDirovEntregaPortafolio(Conexion &c, qint64 portafolioEntregaId);
    static QFuture<qint64> crearEntregaPortafolio(qint64 grupoId, qint64 rubroBaseId, qint64 periodoId,
                                                  const QString &nombre, const QString &fechaEntrega, int orden,
                                                  double puntos);
    static qint64 crearEntregaPortafolio(Conexion &c, qint64 grupoId, qint64 rubroBaseId, qint64 periodoId,
                                         const QString &nombre, const QString &fechaEntrega, int orden,
                                         double puntos);
    static QFuture<void> actualizarEntregaPortafolio(qint64 portafolioEntregaId, const QString &nombre,
                                                     const QString &fechaEntrega, double puntos);
    static void actualizarEntregaPortafolio(Conexion &c, qint64 portafolioEntregaId, const QString &nombre,
                                            const QString &fechaEntrega, double puntos);
    static QFuture<void> eliminarEntregaPortafolio(qint64 portafolioEntregaId);
    static void eliminarEntregaPortafolio(Conexion &c, qint64 portafolioEntregaId);
    static QFuture<void> guardarEvaluacionPortafolio(qint64 portafolioEntregaId, qint64 grupoEstudianteId,
                                                     std::optional<double> nota = std::nullopt,
                                                     const QString &observacion = QString());
    static void guardarEvaluacionPortafolio(Conexion &c, qint64 portafolioEntregaId, qint64 grupoEstudianteId,
                                            std::optional<double> nota = std::nullopt,
                                            const QString &observacion = QString());
    static QFuture<void> sincronizarNotaPortafolio(qint64 grupoEstudianteId, qint64 grupoId, qint64 rubroBaseId,
                                                   qint64 periodoId);
    static void sincronizarNotaPortafolio(Conexion &c, qint64 grupoEstudianteId, qint64 grupoId,
                                          qint64 rubroBaseId, qint64 periodoId);

    // Recomputes, for every enrolment of the group, the grade of the part in
    // the period from whichever instrument family (exams, homework, phases,
    // deliveries, in that order) has active instruments there; with none left,
    // removes those grades.
    static QFuture<void> recalcularRubroGrupo(qint64 grupoId, qint64 rubroId, qint64 periodoId);
    static void recalcularRubroGrupo(Conexion &c, qint64 grupoId, qint64 rubroId, qint64 periodoId);

    // ------------------------------------------------------------ end instruments


    // ------------------------------------------------------------ daily work:
    // topics, indicators and the daily-work grade (api_cotidiano.cpp)

    // ------------------------------------------------------------ end daily work


    // ------------------------------------------------------------ copying from
    // another group (api_copias.cpp)

    // ------------------------------------------------------------ end copying


    // ------------------------------------------------------------ portfolio
    // evidences (api_evidencias.cpp)

    // ------------------------------------------------------------ end evidences


    // ------------------------------------------------------------ attendance
    // and the logbook (api_asistencia.cpp)

    // ------------------------------------------------------------ end attendance
};
