#pragma once
// The data service: every operation the screens call.
//
// Each operation comes in two forms with the same name:
//  - the synchronous one takes the open connection first and does the work;
//    an operation that uses another calls this form;
//  - the asynchronous one (without the connection) runs the synchronous one
//    as one job on the database worker and answers its future: a Lectura
//    for an operation that reads, an Escritura for one that writes (see
//    base_datos.h). It is written once, in one line, beside the synchronous
//    form.
//
// Conventions of the results: a record is a Fila (column -> value); "nothing"
// is an empty Fila; lists are Filas; new ids are qint64. Failures raise
// ErrorPrograma ("Exception: ...") for the service's own checks and
// ErrorSqlite for the database's.

#include "base_datos.h"
#include "calificaciones.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

class Api {
public:
    Api() = delete;

    // ------------------------------------------------------------ accounts,
    // school years, periods and the active period (api_cuentas.cpp)

    // Teacher accounts. Results: ResultadoOperacion {"exito","mensaje"[,"docente"]}.
    static Lectura<Fila> iniciarSesion(const QString &cedula, const QString &password);
    static Fila iniciarSesion(Conexion &c, const QString &cedula, const QString &password);
    static Escritura<Fila> registrarDocente(const QString &cedula, const QString &nombre, const QString &apellido1,
                                            const QString &apellido2, const QString &email, const QString &telefono,
                                            const QString &password);
    static Fila registrarDocente(Conexion &c, const QString &cedula, const QString &nombre, const QString &apellido1,
                                 const QString &apellido2, const QString &email, const QString &telefono,
                                 const QString &password);
    // Docente, or an empty record.
    static Lectura<Fila> obtenerDocentePorCedula(const QString &cedula, const QString &email);
    static Fila obtenerDocentePorCedula(Conexion &c, const QString &cedula, const QString &email);
    static Escritura<void> actualizarPasswordDocente(qint64 docenteId, const QString &password);
    static void actualizarPasswordDocente(Conexion &c, qint64 docenteId, const QString &password);

    // School years and periods.
    static Lectura<Filas> obtenerPeriodosLectivos();
    static Filas obtenerPeriodosLectivos(Conexion &c);
    static Lectura<Fila> obtenerPeriodoLectivoPorAnno(int anno);
    static Fila obtenerPeriodoLectivoPorAnno(Conexion &c, int anno);
    static Lectura<QList<int>> obtenerAnnosDisponibles();
    static QList<int> obtenerAnnosDisponibles(Conexion &c);
    static Lectura<Filas> obtenerPeriodosPorLectivo(qint64 periodoLectivoId);
    static Filas obtenerPeriodosPorLectivo(Conexion &c, qint64 periodoLectivoId);
    static Lectura<Filas> obtenerPeriodosPorAnno(int anno);
    static Filas obtenerPeriodosPorAnno(Conexion &c, int anno);
    static Lectura<Fila> obtenerPeriodoPorId(qint64 periodoId);
    static Fila obtenerPeriodoPorId(Conexion &c, qint64 periodoId);
    static Lectura<Filas> obtenerPeriodosDocente(qint64 docenteId);
    static Filas obtenerPeriodosDocente(Conexion &c, qint64 docenteId);
    static Lectura<bool> hayPeriodos();
    static bool hayPeriodos(Conexion &c);
    static Escritura<qint64> crearPeriodoLectivo(int anno, const QString &nombre, const QString &fechaInicio,
                                                 const QString &fechaFin);
    static qint64 crearPeriodoLectivo(Conexion &c, int anno, const QString &nombre, const QString &fechaInicio,
                                      const QString &fechaFin);
    static Escritura<qint64> crearPeriodo(qint64 periodoLectivoId, const QString &nombre, int numero,
                                          const QString &fechaInicio, const QString &fechaFin);
    static qint64 crearPeriodo(Conexion &c, qint64 periodoLectivoId, const QString &nombre, int numero,
                               const QString &fechaInicio, const QString &fechaFin);
    static Escritura<void> actualizarPeriodo(qint64 periodoId, const QString &nombre, const QString &fechaInicio,
                                             const QString &fechaFin, std::optional<int> numero = std::nullopt);
    static void actualizarPeriodo(Conexion &c, qint64 periodoId, const QString &nombre, const QString &fechaInicio,
                                  const QString &fechaFin, std::optional<int> numero = std::nullopt);
    static Escritura<void> actualizarNombrePeriodoLectivo(qint64 periodoLectivoId, const QString &nombre);
    static void actualizarNombrePeriodoLectivo(Conexion &c, qint64 periodoLectivoId, const QString &nombre);
    static Escritura<void> eliminarPeriodo(qint64 periodoId);
    static void eliminarPeriodo(Conexion &c, qint64 periodoId);
    static Escritura<void> eliminarPeriodoLectivo(qint64 periodoLectivoId);
    static void eliminarPeriodoLectivo(Conexion &c, qint64 periodoLectivoId);

    // Active period and period state. PeriodoActivo / PeriodoConLectivo are
    // empty records when there is none.
    static Lectura<Fila> obtenerPeriodoActivoDocente(qint64 docenteId);
    static Fila obtenerPeriodoActivoDocente(Conexion &c, qint64 docenteId);
    static Escritura<void> establecerPeriodoActivoDocente(qint64 docenteId, qint64 periodoId, qint64 periodoLectivoId);
    static void establecerPeriodoActivoDocente(Conexion &c, qint64 docenteId, qint64 periodoId, qint64 periodoLectivoId);
    static Lectura<Fila> detectarPeriodoActual();
    static Fila detectarPeriodoActual(Conexion &c);
    // Period `periodoId` in the shape of `docenteId`'s active period
    // (obtenerPeriodoActivoDocente, without the stored row's "id").
    static Fila periodoComoActivo(Conexion &c, qint64 docenteId, qint64 periodoId);
    // The period a session works in: the stored active period or, with none
    // stored, the period today falls in (detectarPeriodoActual, as
    // periodoComoActivo), which the main screen stores when it can. A file
    // that could not be written then (another program reading it) keeps the
    // session in that period all the same.
    static Lectura<Fila> periodoDeSesion(qint64 docenteId);
    static Fila periodoDeSesion(Conexion &c, qint64 docenteId);
    static Escritura<bool> inicializarPeriodoActivoSiNoExiste(qint64 docenteId);
    static bool inicializarPeriodoActivoSiNoExiste(Conexion &c, qint64 docenteId);
    // EstadoPeriodo {"estado","mensaje"[,"dias"]}.
    static Lectura<Fila> verificarEstadoPeriodo(qint64 periodoId);
    static Fila verificarEstadoPeriodo(Conexion &c, qint64 periodoId);

    // ------------------------------------------------------------ end accounts


    // ------------------------------------------------------------ groups,
    // catalogs, students and schedules (api_grupos.cpp)

    // Groups. obtenerGruposDocente answers ResultadoOperacion {"exito", "grupos"
    // (GrupoDocente records)[, "mensaje"]}; crearGrupo {"exito", "mensaje"[, "id"]}.
    // Both answer their failures inside the record.
    static Lectura<Fila> obtenerGruposDocente(qint64 docenteId);
    static Fila obtenerGruposDocente(Conexion &c, qint64 docenteId);
    static Escritura<Fila> crearGrupo(qint64 docenteId, qint64 periodoLectivoId, qint64 centroEducativoId,
                                      qint64 materiaId, qint64 seccionId, std::optional<qint64> rubricaId = std::nullopt);
    static Fila crearGrupo(Conexion &c, qint64 docenteId, qint64 periodoLectivoId, qint64 centroEducativoId,
                           qint64 materiaId, qint64 seccionId, std::optional<qint64> rubricaId = std::nullopt);
    // Deletes the group with every row that depends on it, all or nothing.
    static Escritura<void> eliminarGrupo(qint64 grupoId);
    static void eliminarGrupo(Conexion &c, qint64 grupoId);
    static Escritura<void> actualizarNotaMinima(qint64 grupoId, double notaMinima);
    static void actualizarNotaMinima(Conexion &c, qint64 grupoId, double notaMinima);

    // Catalogs: active rows of centro_educativo, nivel, materia, seccion.
    static Lectura<Filas> obtenerCentros();
    static Filas obtenerCentros(Conexion &c);
    static Lectura<Filas> obtenerNiveles();
    static Filas obtenerNiveles(Conexion &c);
    static Lectura<Filas> obtenerMaterias();
    static Filas obtenerMaterias(Conexion &c);
    static Lectura<Filas> obtenerSeccionesPorNivel(qint64 nivelId);
    static Filas obtenerSeccionesPorNivel(Conexion &c, qint64 nivelId);
    // Id of the active row with exactly that name, inserted when there is none.
    static Escritura<qint64> insertarOBuscarCentro(const QString &nombre);
    static qint64 insertarOBuscarCentro(Conexion &c, const QString &nombre);
    static Escritura<qint64> insertarOBuscarMateria(const QString &nombre);
    static qint64 insertarOBuscarMateria(Conexion &c, const QString &nombre);
    static Escritura<qint64> insertarOBuscarSeccion(qint64 nivelId, const QString &nombre);
    static qint64 insertarOBuscarSeccion(Conexion &c, qint64 nivelId, const QString &nombre);

    // Students. EstudianteGrupo {"id","nombre_completo","nombre","apellido1",
    // "apellido2","email","telefono"}; EstudianteMatriculado adds
    // "grupo_estudiante_id" (no email/telefono); EstudianteDocente {"id",
    // "nombre","apellido1","apellido2","nombre_completo"}. All ordered by
    // apellido1, apellido2 (none first), nombre.
    static Lectura<Filas> obtenerEstudiantesGrupo(qint64 grupoId);
    static Filas obtenerEstudiantesGrupo(Conexion &c, qint64 grupoId);
    static Lectura<Filas> obtenerEstudiantesConGrupoEstudianteId(qint64 grupoId);
    static Filas obtenerEstudiantesConGrupoEstudianteId(Conexion &c, qint64 grupoId);
    static Lectura<Filas> obtenerEstudiantesDocente(qint64 docenteId);
    static Filas obtenerEstudiantesDocente(Conexion &c, qint64 docenteId);
    static Escritura<qint64> insertarEstudiante(const QString &nombre, const QString &apellido1,
                                                std::optional<QString> apellido2 = std::nullopt,
                                                std::optional<QString> email = std::nullopt,
                                                std::optional<QString> telefono = std::nullopt);
    static qint64 insertarEstudiante(Conexion &c, const QString &nombre, const QString &apellido1,
                                     std::optional<QString> apellido2 = std::nullopt,
                                     std::optional<QString> email = std::nullopt,
                                     std::optional<QString> telefono = std::nullopt);
    // New enrolment id; enrolling the same student twice in a group fails.
    static Escritura<qint64> matricularEstudiante(qint64 grupoId, qint64 estudianteId);
    static qint64 matricularEstudiante(Conexion &c, qint64 grupoId, qint64 estudianteId);

    // Weekly schedules. Blocks are horario_periodo rows; proposed blocks are
    // {"dia_semana" (int), "hora_inicio" ("HH:mm"), "duracion_lecciones"}.
    static Lectura<Filas> obtenerHorarioGrupo(qint64 grupoId);
    static Filas obtenerHorarioGrupo(Conexion &c, qint64 grupoId);
    static Lectura<Filas> obtenerBloquesPorDia(int diaSemana, qint64 grupoId);
    static Filas obtenerBloquesPorDia(Conexion &c, int diaSemana, qint64 grupoId);
    static Lectura<double> calcularLeccionesPorSemana(qint64 grupoId);
    static double calcularLeccionesPorSemana(Conexion &c, qint64 grupoId);
    // ConflictoHorario {"dia_semana","hora_inicio","nombre_grupo"}: at most one
    // per proposed block, in the order of the blocks.
    static Lectura<Filas> obtenerConflictosHorario(const Filas &bloques, qint64 grupoId);
    static Filas obtenerConflictosHorario(Conexion &c, const Filas &bloques, qint64 grupoId);
    // Replaces the schedule, all or nothing; a block with the weekday and start
    // of an existing one keeps that block's id (its attendance stays attached).
    static Escritura<void> guardarHorarioGrupo(const Filas &bloques, qint64 grupoId);
    static void guardarHorarioGrupo(Conexion &c, const Filas &bloques, qint64 grupoId);

    // ------------------------------------------------------------ end groups


    // ------------------------------------------------------------ grading
    // schemes and their parts (api_rubricas.cpp)

    // Schemes (Rubrica rows) and parts (Rubro rows, the name in "observaciones").
    static Lectura<Filas> obtenerRubricas();
    static Filas obtenerRubricas(Conexion &c);
    static Lectura<bool> hayRubricas();
    static bool hayRubricas(Conexion &c);
    static Escritura<qint64> crearRubrica(const QString &nombre);
    static qint64 crearRubrica(Conexion &c, const QString &nombre);
    static Escritura<void> actualizarNombreComponente(qint64 rubricaId, const QString &nombre);
    static void actualizarNombreComponente(Conexion &c, qint64 rubricaId, const QString &nombre);
    // Deletes the scheme with its parts, all or nothing.
    static Escritura<void> eliminarComponente(qint64 rubricaId);
    static void eliminarComponente(Conexion &c, qint64 rubricaId);
    static Escritura<void> guardarModoPortafolioRubrica(qint64 rubricaId);
    static void guardarModoPortafolioRubrica(Conexion &c, qint64 rubricaId);
    static Escritura<void> habilitarProyectoRubrica(qint64 rubricaId);
    static void habilitarProyectoRubrica(Conexion &c, qint64 rubricaId);
    static Escritura<void> deshabilitarProyectoRubrica(qint64 rubricaId);
    static void deshabilitarProyectoRubrica(Conexion &c, qint64 rubricaId);
    static Escritura<void> habilitarProyectoGrupo(qint64 grupoId);
    static void habilitarProyectoGrupo(Conexion &c, qint64 grupoId);
    static Escritura<void> deshabilitarProyectoGrupo(qint64 grupoId);
    static void deshabilitarProyectoGrupo(Conexion &c, qint64 grupoId);
    // Active Grupo rows of the scheme.
    static Lectura<Filas> obtenerGruposPorRubrica(qint64 rubricaId);
    static Filas obtenerGruposPorRubrica(Conexion &c, qint64 rubricaId);
    // Active parts of the scheme, by id.
    static Lectura<Filas> obtenerRubros(qint64 rubricaId);
    static Filas obtenerRubros(Conexion &c, qint64 rubricaId);
    // Stores the weight as given: the editor checks the scheme's total first.
    static Escritura<qint64> crearRubro(qint64 rubricaId, double valor, const QString &observaciones);
    static qint64 crearRubro(Conexion &c, qint64 rubricaId, double valor, const QString &observaciones);
    // No name (none or a null text) leaves the part without one.
    static Escritura<void> actualizarSubcomponente(qint64 rubroId, double valor,
                                                   std::optional<QString> observaciones = std::nullopt);
    static void actualizarSubcomponente(Conexion &c, qint64 rubroId, double valor,
                                        std::optional<QString> observaciones = std::nullopt);
    static Escritura<void> eliminarRubro(qint64 rubroId);
    static void eliminarRubro(Conexion &c, qint64 rubroId);
    // EvaluacionGrupoPeriodo: the evaluacion columns, "valor",
    // "rubro_observaciones", "estudiante_id", "nombre", "apellido1", "apellido2".
    static Lectura<Filas> obtenerEvaluacionesGrupoPeriodo(qint64 grupoId, qint64 periodoId);
    static Filas obtenerEvaluacionesGrupoPeriodo(Conexion &c, qint64 grupoId, qint64 periodoId);

    // ------------------------------------------------------------ end schemes


    // ------------------------------------------------------------ screen
    // jobs: grade entry, the final averages, the topic form and the main
    // screen, each read or written whole in one job (api_calificaciones.cpp,
    // api_temas.cpp, api_panel.cpp)

    // Grade entry of a group in the teacher's active period. Without an active
    // period (or one without a period id) only `activo` is read and
    // `periodoId` stays -1; without a scheme the grades are not read.
    struct IngresoDirov {
        Fila activo;
        qint64 periodoId = -1;
        Filas estudiantes;                        // obtenerEstudiantesGrupo
        Filas rubros;                             // obtenerRubros
        QHash<qint64, qint64> matriculas;         // student id -> first enrolment id
        QHash<QPair<qint64, qint64>, Fila> notas; // (enrolment, part) -> first evaluacion row of the period
    };
    static IngresoDirov obtenerIngresoDirov(Conexion &c, qint64 docenteId, qint64 grupoId,
                                            std::optional<qint64> rubricaId);
    // One grade of the grade entry's save: a grade is written (guardarEvaluacion),
    // none removes the rows of that enrolment and part in the period.
    struct NotaIngreso {
        qint64 grupoEstudianteId = 0, rubroId = 0;
        std::optional<double> nota;
        QString observacion; // null: none
    };
    // Answers how many grades were written.
    static int guardarIngresoDirov(Conexion &c, qint64 periodoId, const QList<NotaIngreso> &notas);

    // The final averages of a group over the active periods of its school year.
    static CargaPromedios obtenerPromediosGrupo(Conexion &c, qint64 grupoId, std::optional<qint64> rubricaId,
                                                qint64 periodoLectivoId);

    // A topic with its indicators as the form saves it; `temaId` when it
    // edits a stored topic, `id` for a row loaded from a stored indicator.
    struct FormularioTema {
        struct Indicador {
            std::optional<qint64> id;
            QString nombre;
            int puntaje = 0;
            QString fechaInicio, fechaFin;
        };
        std::optional<qint64> temaId;
        qint64 grupoId = 0, periodoId = 0;
        std::optional<qint64> rubroId;
        QString nombre;
        int puntajeTotal = 0;
        QString fechaInicio, fechaFin;
        QList<Indicador> indicadores;
    };
    // Stores the topic and its indicators. An edit updates the topic and each
    // stored indicator in place, so their scores stay attached, creates the
    // new rows and removes the topic's indicators no longer in the form.
    // Answers the topics of the period, as the list shows them.
    static Filas guardarTemaConIndicadores(Conexion &c, const FormularioTema &tema);

    // The main screen's load: the session's period (periodoDeSesion: read,
    // or detected and stored; detected and not stored when the file cannot
    // be written now), the state of one that was already active, the year
    // of the period's school year, and the groups (as obtenerGruposDocente
    // answers). It reads in a read transaction and writes the detected
    // period in one of its own (a job of BaseDatos::lecturaQueEscribe).
    struct PanelDocente {
        Fila periodoActivo;
        Fila estadoPeriodo;
        std::optional<int> periodoLectivoAnno;
        Fila grupos;
    };
    static PanelDocente obtenerPanelDocente(Conexion &c, qint64 docenteId);

    // ------------------------------------------------------------ end screen jobs


    // ------------------------------------------------------------ evaluation
    // instruments and grade synchronisation (api_instrumentos.cpp)

    // Every instrument belongs to one group, one part (rubro_base_id) and one
    // period, and holds raw points per enrolment out of its `puntos`. Scores
    // of an exam come back as enrolment id -> nota (double, or a null value);
    // those of homework, phases and deliveries as enrolment id ->
    // NotaConObservacion {"nota","observacion"} (each value or null).
    // Creating, changing or removing an instrument recomputes the grade of its
    // part and period for the whole group (recalcularRubroGrupo).
    // Lists and grade synchronisations take the period before the part
    // (grupoId, periodoId, rubroBaseId); creations take the part first.

    // Exams.
    static Lectura<Filas> obtenerExamenesGrupo(qint64 grupoId, qint64 periodoId, qint64 rubroBaseId);
    static Filas obtenerExamenesGrupo(Conexion &c, qint64 grupoId, qint64 periodoId, qint64 rubroBaseId);
    static Lectura<QMap<qint64, QVariant>> obtenerDirovExamen(qint64 examenGrupoId);
    static QMap<qint64, QVariant> obtenerDirovExamen(Conexion &c, qint64 examenGrupoId);
    static Escritura<qint64> crearExamenGrupo(qint64 grupoId, qint64 rubroBaseId, qint64 periodoId,
                                              const QString &nombre, double porcentaje, double puntos);
    static qint64 crearExamenGrupo(Conexion &c, qint64 grupoId, qint64 rubroBaseId, qint64 periodoId,
                                   const QString &nombre, double porcentaje, double puntos);
    static Escritura<void> actualizarExamenGrupo(qint64 examenGrupoId, const QString &nombre, double porcentaje,
                                                 double puntos);
    static void actualizarExamenGrupo(Conexion &c, qint64 examenGrupoId, const QString &nombre, double porcentaje,
                                      double puntos);
    static Escritura<void> eliminarExamenGrupo(qint64 examenGrupoId);
    static void eliminarExamenGrupo(Conexion &c, qint64 examenGrupoId);
    // No score (nullopt) deletes the stored one.
    static Escritura<void> guardarEvaluacionExamen(qint64 examenGrupoId, qint64 grupoEstudianteId,
                                                   std::optional<double> nota = std::nullopt);
    static void guardarEvaluacionExamen(Conexion &c, qint64 examenGrupoId, qint64 grupoEstudianteId,
                                        std::optional<double> nota = std::nullopt);
    // The exam grade: ceiling of (sum of nota / puntos * porcentaje) / part weight * 100, 0..100.
    static Escritura<void> sincronizarNotaRubroBase(qint64 grupoEstudianteId, qint64 grupoId, qint64 periodoId,
                                                    qint64 rubroBaseId);
    static void sincronizarNotaRubroBase(Conexion &c, qint64 grupoEstudianteId, qint64 grupoId, qint64 periodoId,
                                         qint64 rubroBaseId);

    // Homework. `observacion`: a null QString() is none.
    static Lectura<Filas> obtenerTareasGrupo(qint64 grupoId, qint64 periodoId, qint64 rubroBaseId);
    static Filas obtenerTareasGrupo(Conexion &c, qint64 grupoId, qint64 periodoId, qint64 rubroBaseId);
    static Lectura<QMap<qint64, Fila>> obtenerDirovTarea(qint64 tareaGrupoId);
    static QMap<qint64, Fila> obtenerDirovTarea(Conexion &c, qint64 tareaGrupoId);
    static Escritura<qint64> crearTareaGrupo(qint64 grupoId, qint64 rubroBaseId, qint64 periodoId,
                                             const QString &nombre, double porcentaje, double puntos);
    static qint64 crearTareaGrupo(Conexion &c, qint64 grupoId, qint64 rubroBaseId, qint64 periodoId,
                                  const QString &nombre, double porcentaje, double puntos);
    static Escritura<void> actualizarTareaGrupo(qint64 tareaGrupoId, const QString &nombre, double porcentaje,
                                                double puntos);
    static void actualizarTareaGrupo(Conexion &c, qint64 tareaGrupoId, const QString &nombre, double porcentaje,
                                     double puntos);
    static Escritura<void> eliminarTareaGrupo(qint64 tareaGrupoId);
    static void eliminarTareaGrupo(Conexion &c, qint64 tareaGrupoId);
    // Writes score and observation when the score is given or the observation
    // is not blank; otherwise deletes the row.
    static Escritura<void> guardarEvaluacionTarea(qint64 tareaGrupoId, qint64 grupoEstudianteId,
                                                  std::optional<double> nota = std::nullopt,
                                                  const QString &observacion = QString());
    static void guardarEvaluacionTarea(Conexion &c, qint64 tareaGrupoId, qint64 grupoEstudianteId,
                                       std::optional<double> nota = std::nullopt, const QString &observacion = QString());
    // The points-based grade: scored points / maximum points * 100, 0..100.
    static Escritura<void> sincronizarNotaRubroBaseTarea(qint64 grupoEstudianteId, qint64 grupoId, qint64 periodoId,
                                                         qint64 rubroBaseId);
    static void sincronizarNotaRubroBaseTarea(Conexion &c, qint64 grupoEstudianteId, qint64 grupoId, qint64 periodoId,
                                              qint64 rubroBaseId);

    // Project phases. `fechaEntrega` and `observacion`: a null QString() is none.
    static Lectura<Filas> obtenerFasesProyecto(qint64 grupoId, qint64 periodoId, qint64 rubroBaseId);
    static Filas obtenerFasesProyecto(Conexion &c, qint64 grupoId, qint64 periodoId, qint64 rubroBaseId);
    static Lectura<QMap<qint64, Fila>> obtenerDirovFase(qint64 proyectoFaseId);
    static QMap<qint64, Fila> obtenerDirovFase(Conexion &c, qint64 proyectoFaseId);
    static Escritura<qint64> crearFaseProyecto(qint64 grupoId, qint64 rubroBaseId, qint64 periodoId,
                                               const QString &nombre, const QString &fechaEntrega, int orden,
                                               double puntos);
    static qint64 crearFaseProyecto(Conexion &c, qint64 grupoId, qint64 rubroBaseId, qint64 periodoId,
                                    const QString &nombre, const QString &fechaEntrega, int orden, double puntos);
    static Escritura<void> actualizarFaseProyecto(qint64 proyectoFaseId, const QString &nombre,
                                                  const QString &fechaEntrega, double puntos);
    static void actualizarFaseProyecto(Conexion &c, qint64 proyectoFaseId, const QString &nombre,
                                       const QString &fechaEntrega, double puntos);
    static Escritura<void> eliminarFaseProyecto(qint64 proyectoFaseId);
    static void eliminarFaseProyecto(Conexion &c, qint64 proyectoFaseId);
    static Escritura<void> guardarEvaluacionProyecto(qint64 proyectoFaseId, qint64 grupoEstudianteId,
                                                     std::optional<double> nota = std::nullopt,
                                                     const QString &observacion = QString());
    static void guardarEvaluacionProyecto(Conexion &c, qint64 proyectoFaseId, qint64 grupoEstudianteId,
                                          std::optional<double> nota = std::nullopt,
                                          const QString &observacion = QString());
    static Escritura<void> sincronizarNotaProyecto(qint64 grupoEstudianteId, qint64 grupoId, qint64 periodoId,
                                                   qint64 rubroBaseId);
    static void sincronizarNotaProyecto(Conexion &c, qint64 grupoEstudianteId, qint64 grupoId, qint64 periodoId,
                                        qint64 rubroBaseId);

    // Portfolio deliveries (as project phases).
    static Lectura<Filas> obtenerEntregasPortafolio(qint64 grupoId, qint64 periodoId, qint64 rubroBaseId);
    static Filas obtenerEntregasPortafolio(Conexion &c, qint64 grupoId, qint64 periodoId, qint64 rubroBaseId);
    static Lectura<QMap<qint64, Fila>> obtenerDirovEntregaPortafolio(qint64 portafolioEntregaId);
    static QMap<qint64, Fila> obtenerDirovEntregaPortafolio(Conexion &c, qint64 portafolioEntregaId);
    static Escritura<qint64> crearEntregaPortafolio(qint64 grupoId, qint64 rubroBaseId, qint64 periodoId,
                                                    const QString &nombre, const QString &fechaEntrega, int orden,
                                                    double puntos);
    static qint64 crearEntregaPortafolio(Conexion &c, qint64 grupoId, qint64 rubroBaseId, qint64 periodoId,
                                         const QString &nombre, const QString &fechaEntrega, int orden, double puntos);
    static Escritura<void> actualizarEntregaPortafolio(qint64 portafolioEntregaId, const QString &nombre,
                                                       const QString &fechaEntrega, double puntos);
    static void actualizarEntregaPortafolio(Conexion &c, qint64 portafolioEntregaId, const QString &nombre,
                                            const QString &fechaEntrega, double puntos);
    static Escritura<void> eliminarEntregaPortafolio(qint64 portafolioEntregaId);
    static void eliminarEntregaPortafolio(Conexion &c, qint64 portafolioEntregaId);
    static Escritura<void> guardarEvaluacionPortafolio(qint64 portafolioEntregaId, qint64 grupoEstudianteId,
                                                       std::optional<double> nota = std::nullopt,
                                                       const QString &observacion = QString());
    static void guardarEvaluacionPortafolio(Conexion &c, qint64 portafolioEntregaId, qint64 grupoEstudianteId,
                                            std::optional<double> nota = std::nullopt,
                                            const QString &observacion = QString());
    static Escritura<void> sincronizarNotaPortafolio(qint64 grupoEstudianteId, qint64 grupoId, qint64 periodoId,
                                                     qint64 rubroBaseId);
    static void sincronizarNotaPortafolio(Conexion &c, qint64 grupoEstudianteId, qint64 grupoId, qint64 periodoId,
                                          qint64 rubroBaseId);

    // Recomputes, for every enrolment of the group, the grade of the part in
    // the period from whichever instrument family (exams, homework, phases,
    // deliveries, in that order) has active instruments there; with none left,
    // removes those grades.
    static Escritura<void> recalcularRubroGrupo(qint64 grupoId, qint64 rubroId, qint64 periodoId);
    static void recalcularRubroGrupo(Conexion &c, qint64 grupoId, qint64 rubroId, qint64 periodoId);

    // ------------------------------------------------------------ end instruments


    // ------------------------------------------------------------ daily work:
    // topics, indicators and the daily-work grade (api_cotidiano.cpp)

    // Topics and indicators. A TemaConIndicadores is the topic's row plus
    // "indicadores" (a QVariantList of its active Indicador records, by id)
    // and "num_indicadores". Dates are "yyyy-MM-dd"; an end date before the
    // start date is refused.
    static Lectura<Filas> obtenerTemasEvaluacion(qint64 grupoId, qint64 periodoId,
                                                 std::optional<qint64> rubroId = std::nullopt);
    static Filas obtenerTemasEvaluacion(Conexion &c, qint64 grupoId, qint64 periodoId,
                                        std::optional<qint64> rubroId = std::nullopt);
    static Escritura<qint64> crearTemaEvaluacion(qint64 grupoId, qint64 periodoId, std::optional<qint64> rubroId,
                                                 const QString &nombre, int puntajeTotal, const QString &fechaInicio,
                                                 const QString &fechaFin);
    static qint64 crearTemaEvaluacion(Conexion &c, qint64 grupoId, qint64 periodoId, std::optional<qint64> rubroId,
                                      const QString &nombre, int puntajeTotal, const QString &fechaInicio,
                                      const QString &fechaFin);
    static Escritura<void> actualizarTemaEvaluacion(qint64 temaId, qint64 periodoId, std::optional<qint64> rubroId,
                                                    const QString &nombre, int puntajeTotal, const QString &fechaInicio,
                                                    const QString &fechaFin);
    static void actualizarTemaEvaluacion(Conexion &c, qint64 temaId, qint64 periodoId, std::optional<qint64> rubroId,
                                         const QString &nombre, int puntajeTotal, const QString &fechaInicio,
                                         const QString &fechaFin);
    // Deactivates the topic and its indicators; the daily-work grades of the
    // group follow.
    static Escritura<void> eliminarTemaEvaluacion(qint64 temaId);
    static void eliminarTemaEvaluacion(Conexion &c, qint64 temaId);
    // Creating or deactivating an indicator recomputes the daily-work grade of
    // its part and period for every student of the group.
    static Escritura<qint64> crearIndicador(qint64 grupoId, qint64 periodoId, std::optional<qint64> rubroId,
                                            qint64 temaId, const QString &nombre, int puntajeMaximo,
                                            const QString &fechaInicio, const QString &fechaFin);
    static qint64 crearIndicador(Conexion &c, qint64 grupoId, qint64 periodoId, std::optional<qint64> rubroId,
                                 qint64 temaId, const QString &nombre, int puntajeMaximo, const QString &fechaInicio,
                                 const QString &fechaFin);
    // Rewrites the period, part (none: NULL), name, maximum and dates of an
    // indicator; its group, topic, state and scores stay. Recomputes the
    // daily-work grades of its old and its new part and period.
    static Escritura<void> actualizarIndicador(qint64 indicadorId, qint64 periodoId, std::optional<qint64> rubroId,
                                               const QString &nombre, int puntajeMaximo, const QString &fechaInicio,
                                               const QString &fechaFin);
    static void actualizarIndicador(Conexion &c, qint64 indicadorId, qint64 periodoId, std::optional<qint64> rubroId,
                                    const QString &nombre, int puntajeMaximo, const QString &fechaInicio,
                                    const QString &fechaFin);
    static Escritura<void> eliminarIndicador(qint64 indicadorId);
    static void eliminarIndicador(Conexion &c, qint64 indicadorId);
    // Indicador, whatever its activo, or an empty record.
    static Lectura<Fila> obtenerIndicadorPorId(qint64 indicadorId);
    static Fila obtenerIndicadorPorId(Conexion &c, qint64 indicadorId);
    // IndicadorConRubro: the indicator's columns plus "rubro_valor" and
    // "rubro_observaciones" of its part (null without one).
    static Lectura<Filas> obtenerIndicadoresPorPeriodo(qint64 grupoId, qint64 periodoId);
    static Filas obtenerIndicadoresPorPeriodo(Conexion &c, qint64 grupoId, qint64 periodoId);
    // Repairs: the number of indicators changed.
    static Escritura<int> asignarPeriodoAIndicadores(qint64 grupoId);
    static int asignarPeriodoAIndicadores(Conexion &c, qint64 grupoId);
    static Escritura<int> asignarRubroCotidianoAIndicadores(qint64 grupoId, qint64 rubroId);
    static int asignarRubroCotidianoAIndicadores(Conexion &c, qint64 grupoId, qint64 rubroId);
    // Whether the two repairs above, with `rubroId` or the part that
    // buscarYAsignarRubroCotidiano finds, would change an indicator of the
    // group (only reads).
    static bool indicadoresPorReparar(Conexion &c, qint64 grupoId, std::optional<qint64> rubroId);
    // The group's daily-work part (after linking its indicators to it), or none.
    static Escritura<std::optional<qint64>> buscarYAsignarRubroCotidiano(qint64 grupoId);
    static std::optional<qint64> buscarYAsignarRubroCotidiano(Conexion &c, qint64 grupoId);
    // The part's weight divided by its active indicators in the group and period.
    static Lectura<double> calcularPorcentajePorIndicador(qint64 grupoId, qint64 periodoId, qint64 rubroId);
    static double calcularPorcentajePorIndicador(Conexion &c, qint64 grupoId, qint64 periodoId, qint64 rubroId);

    // Scores and grades. A student may hold several scores of one indicator
    // (one per day); the latest one (latest fecha_evaluacion, then highest id)
    // is the one the matrix shows and the grade counts.
    //
    // The score matrix: one entry per student enrolled in the group, in the
    // order of apellido1, apellido2, nombre: the student's id and the row. The
    // row maps 0 to "nombre", "apellido1", "apellido2", and the id of each
    // active indicator of the period to its cell: "calificacion_id", "nota",
    // "puntaje_maximo", "porcentaje_logro", "nota_final", "fecha_evaluacion",
    // "observaciones" (all null but "puntaje_maximo" without a score).
    using FilaMatrizCotidiano = QMap<qint64, Fila>;
    using MatrizCotidiano = QList<QPair<qint64, FilaMatrizCotidiano>>;
    static Lectura<MatrizCotidiano> obtenerMatrizCotidiano(qint64 grupoId, qint64 periodoId);
    static MatrizCotidiano obtenerMatrizCotidiano(Conexion &c, qint64 grupoId, qint64 periodoId);
    // One indicator as the matrix has it, read again after a save: its row
    // (empty once it no longer exists) and the cells of `estudiantes`, in
    // that order.
    struct ColumnaCotidiano {
        Fila indicador;
        QList<Fila> celdas;
    };
    static ColumnaCotidiano obtenerColumnaCotidiano(Conexion &c, qint64 indicadorId, const QList<qint64> &estudiantes);
    // Stores the score of that indicator, student and date and recomputes the
    // student's daily-work grade; answers the score row's id.
    static Escritura<qint64> guardarCalificacionIndicador(qint64 indicadorId, qint64 estudianteId, int nota,
                                                          const QString &fechaEvaluacion);
    static qint64 guardarCalificacionIndicador(Conexion &c, qint64 indicadorId, qint64 estudianteId, int nota,
                                               const QString &fechaEvaluacion);
    // The student's daily-work grade of the part and period, from the scores
    // of its active indicators; without any such score the grade row goes.
    static Escritura<void> actualizarNotaCotidianoDesdeIndicadores(qint64 estudianteId, qint64 grupoId,
                                                                   qint64 periodoId, qint64 rubroId);
    static void actualizarNotaCotidianoDesdeIndicadores(Conexion &c, qint64 estudianteId, qint64 grupoId,
                                                        qint64 periodoId, qint64 rubroId);
    // Updates the first grade row of the enrolment, period and part, or
    // inserts one; the grade is kept within 0..100.
    static Escritura<void> guardarEvaluacion(qint64 grupoEstudianteId, qint64 periodoId, qint64 rubroId, double nota,
                                             const QString &observacion);
    static void guardarEvaluacion(Conexion &c, qint64 grupoEstudianteId, qint64 periodoId, qint64 rubroId, double nota,
                                  const QString &observacion);

private:
    // The daily-work grade of the part and period for every student of the group.
    static void _recalcularCotidianoGrupo(Conexion &c, qint64 grupoId, qint64 periodoId, qint64 rubroId);

public:
    // ------------------------------------------------------------ end daily work


    // ------------------------------------------------------------ copying from
    // another group (api_copias.cpp)

    // Candidate source groups: the teacher's other active groups, of any
    // school year. GrupoParaCopiarRubro {"id","periodo_lectivo_id","nombre",
    // "num_items"}; `tabla` is one of "examen_grupo", "tarea_grupo",
    // "proyecto_fase", "portafolio_entrega" (anything else is refused).
    static Lectura<Filas> obtenerGruposParaCopiarRubro(qint64 grupoId, qint64 rubroBaseId, const QString &tabla);
    static Filas obtenerGruposParaCopiarRubro(Conexion &c, qint64 grupoId, qint64 rubroBaseId, const QString &tabla);
    // GrupoParaCopiar {"id","periodo_lectivo_id","nombre","materia","seccion",
    // "anno","num_temas","num_indicadores"}.
    static Lectura<Filas> obtenerGruposParaCopiar(qint64 grupoId);
    static Filas obtenerGruposParaCopiar(Conexion &c, qint64 grupoId);

    // Copies from a group of the same teacher; each item lands in the
    // destination's active period of the same "numero". Each copy is whole or
    // nothing. The instrument copies answer the number of items inserted.
    static Escritura<int> copiarExamenesAGrupo(qint64 grupoDestinoId, qint64 grupoOrigenId, qint64 rubroBaseId,
                                               double valorRubro);
    static int copiarExamenesAGrupo(Conexion &c, qint64 grupoDestinoId, qint64 grupoOrigenId, qint64 rubroBaseId,
                                    double valorRubro);
    static Escritura<int> copiarTareasAGrupo(qint64 grupoDestinoId, qint64 grupoOrigenId, qint64 rubroBaseId,
                                             double valorRubro);
    static int copiarTareasAGrupo(Conexion &c, qint64 grupoDestinoId, qint64 grupoOrigenId, qint64 rubroBaseId,
                                  double valorRubro);
    static Escritura<int> copiarProyectoAGrupo(qint64 grupoDestinoId, qint64 grupoOrigenId, qint64 rubroBaseId);
    static int copiarProyectoAGrupo(Conexion &c, qint64 grupoDestinoId, qint64 grupoOrigenId, qint64 rubroBaseId);
    static Escritura<int> copiarPortafolioAGrupo(qint64 grupoDestinoId, qint64 grupoOrigenId, qint64 rubroBaseId);
    static int copiarPortafolioAGrupo(Conexion &c, qint64 grupoDestinoId, qint64 grupoOrigenId, qint64 rubroBaseId);
    // ResultadoCopiaIndicadores {"temas","indicadores"}: the rows inserted.
    static Escritura<Fila> copiarIndicadoresAGrupo(qint64 grupoDestinoId, qint64 grupoOrigenId,
                                                   std::optional<qint64> rubroId = std::nullopt);
    static Fila copiarIndicadoresAGrupo(Conexion &c, qint64 grupoDestinoId, qint64 grupoOrigenId,
                                        std::optional<qint64> rubroId = std::nullopt);

private:
    // "numero" -> id over the active periods of a school year (the one read
    // last stands for a repeated number).
    using MapaPeriodos = QMap<int, qint64>;
    static MapaPeriodos _mapPeriodos(Conexion &c, qint64 periodoLectivoId);
    // The period maps of the source's and the destination's school years;
    // refuses a missing group or a source of another teacher.
    static QPair<MapaPeriodos, MapaPeriodos> _periodosDeCopia(Conexion &c, qint64 grupoDestinoId, qint64 grupoOrigenId);

public:
    // ------------------------------------------------------------ end copying


    // ------------------------------------------------------------ portfolio
    // evidences (api_evidencias.cpp)

    // EvidenciaPortafolio rows of a group and period: every column of the
    // evidence plus "total_anotaciones" (its number of notes), newest "fecha"
    // first, then newest "created_at".
    static Lectura<Filas> obtenerEvidenciasPortafolio(qint64 grupoId, qint64 periodoId);
    static Filas obtenerEvidenciasPortafolio(Conexion &c, qint64 grupoId, qint64 periodoId);
    // The notes of an evidence: enrolment id -> note (a null text for a NULL note).
    static Lectura<QMap<qint64, QString>> obtenerAnotacionesEvidencia(qint64 evidenciaId);
    static QMap<qint64, QString> obtenerAnotacionesEvidencia(Conexion &c, qint64 evidenciaId);
    // A null `descripcion` is stored as none; `fecha` is "yyyy-MM-dd".
    static Escritura<qint64> crearEvidenciaPortafolio(qint64 grupoId, qint64 periodoId, const QString &titulo,
                                                      const QString &descripcion, const QString &fecha);
    static qint64 crearEvidenciaPortafolio(Conexion &c, qint64 grupoId, qint64 periodoId, const QString &titulo,
                                           const QString &descripcion, const QString &fecha);
    static Escritura<void> actualizarEvidenciaPortafolio(qint64 evidenciaId, const QString &titulo,
                                                         const QString &descripcion, const QString &fecha);
    static void actualizarEvidenciaPortafolio(Conexion &c, qint64 evidenciaId, const QString &titulo,
                                              const QString &descripcion, const QString &fecha);
    // Deletes the evidence with all its notes (all or nothing).
    static Escritura<void> eliminarEvidenciaPortafolio(qint64 evidenciaId);
    static void eliminarEvidenciaPortafolio(Conexion &c, qint64 evidenciaId);
    // Stores the note of one student as given; a null or blank note deletes
    // the stored one.
    static Escritura<void> guardarAnotacionEvidencia(qint64 evidenciaId, qint64 grupoEstudianteId,
                                                     const QString &anotacion);
    static void guardarAnotacionEvidencia(Conexion &c, qint64 evidenciaId, qint64 grupoEstudianteId,
                                          const QString &anotacion);

    // ------------------------------------------------------------ end evidences


    // ------------------------------------------------------------ attendance
    // and the logbook (api_asistencia.cpp)

    // The marks of one student in one lesson block of a day, in the order of
    // kBanderasAsistencia. The first kEstadosAsistencia flags (present, late,
    // justified late, absent, justified absence) are the attendance state:
    // at most one of them is set. Homework brought and participation stand
    // apart, from the state and from each other.
    static constexpr std::array<const char *, 7> kBanderasAsistencia = {
        "asistio", "tardia", "tardia_justificada", "ausente", "ausencia_justificada", "trajo_tarea", "participo"};
    static constexpr int kEstadosAsistencia = 5;
    struct MarcaAsistencia {
        std::array<bool, 7> banderas{};
        QString observaciones;
        QString justificacion;
    };
    // `m` with flag `bandera` set to `valor`: a state set clears the other
    // four; a state unset leaves no state; the other two change alone.
    static MarcaAsistencia marcarAsistencia(MarcaAsistencia m, int bandera, bool valor);
    // The attendance register's day: the group's lesson blocks of the date's
    // weekday (as obtenerBloquesPorDia) and, by block id and enrolment id,
    // the stored marks of the group's enrolments in those blocks on `fecha`
    // ("yyyy-MM-dd"), read at once. A student without a stored row in a
    // block is not listed there (no marks, empty texts).
    struct DiaAsistencia {
        Filas bloques;
        QHash<qint64, QHash<qint64, MarcaAsistencia>> marcas;
    };
    static DiaAsistencia obtenerDiaAsistencia(Conexion &c, qint64 grupoId, const QString &fecha);

    // RegistroDiario of one enrolment, date and lesson block: "existe" and the
    // seven flags as bools (all false without a stored row); with a stored row
    // also "id", "periodo_id", "horario_bloque_id", "observaciones" and
    // "justificacion".
    static Lectura<Fila> obtenerRegistroDiario(qint64 grupoEstudianteId, const QString &fecha, qint64 horarioBloqueId);
    static Fila obtenerRegistroDiario(Conexion &c, qint64 grupoEstudianteId, const QString &fecha,
                                      qint64 horarioBloqueId);
    // Saves the record of one enrolment, date and lesson block: overwrites the
    // stored row of that triple, or inserts one, under `periodoId`.
    static Escritura<void> guardarAsistenciaDiaria(qint64 grupoEstudianteId, const QString &fecha,
                                                   qint64 horarioBloqueId, qint64 periodoId, bool asistio, bool tardia,
                                                   bool tardiaJustificada, bool ausente, bool ausenciaJustificada,
                                                   bool trajoTarea, bool participo, const QString &observaciones,
                                                   const QString &justificacion);
    static void guardarAsistenciaDiaria(Conexion &c, qint64 grupoEstudianteId, const QString &fecha,
                                        qint64 horarioBloqueId, qint64 periodoId, bool asistio, bool tardia,
                                        bool tardiaJustificada, bool ausente, bool ausenciaJustificada, bool trajoTarea,
                                        bool participo, const QString &observaciones, const QString &justificacion);
    // Saves one day of attendance in one step (all or nothing). `registros`
    // holds one record per student and lesson block: "grupo_estudiante_id",
    // "horario_bloque_id", the flags "asistio", "tardia", "tardia_justificada",
    // "ausente", "ausencia_justificada", "trajo_tarea", "participo" (bool or
    // 1/0; missing = false) and the texts "observaciones" and "justificacion"
    // (missing = ""). Each record overwrites the stored row of its enrolment,
    // `fecha` and block, or becomes a new row, under `periodoId`.
    static Escritura<void> guardarAsistenciaDiaria(const QString &fecha, qint64 periodoId, const Filas &registros);
    static void guardarAsistenciaDiaria(Conexion &c, const QString &fecha, qint64 periodoId, const Filas &registros);
    // Recomputes the attendance grade of every enrolment of the group with
    // records in the period and stores it under the scheme's attendance part.
    static Escritura<void> actualizarDirovAsistenciaGrupo(qint64 grupoId, qint64 periodoId);
    static void actualizarDirovAsistenciaGrupo(Conexion &c, qint64 grupoId, qint64 periodoId);

    // EntradaBitacora rows of the teacher, newest "fecha" first, then newest
    // "created_at". Each filter given narrows the list: the student, the
    // period, and "fecha" from `fechaDesde` to `fechaHasta` ("yyyy-MM-dd", both
    // days included; an empty text is no filter).
    static Lectura<Filas> obtenerBitacora(qint64 docenteId, std::optional<qint64> estudianteId = std::nullopt,
                                          std::optional<qint64> periodoId = std::nullopt,
                                          const QString &fechaDesde = QString(), const QString &fechaHasta = QString());
    static Filas obtenerBitacora(Conexion &c, qint64 docenteId, std::optional<qint64> estudianteId = std::nullopt,
                                 std::optional<qint64> periodoId = std::nullopt, const QString &fechaDesde = QString(),
                                 const QString &fechaHasta = QString());
    // One entry as obtenerBitacora lists it (empty when there is none).
    static Fila obtenerEntradaBitacora(Conexion &c, qint64 entradaId);
    static Escritura<qint64> crearEntradaBitacora(qint64 docenteId, const QString &fecha, const QString &descripcion,
                                                  std::optional<qint64> estudianteId = std::nullopt,
                                                  std::optional<qint64> periodoId = std::nullopt);
    static qint64 crearEntradaBitacora(Conexion &c, qint64 docenteId, const QString &fecha, const QString &descripcion,
                                       std::optional<qint64> estudianteId = std::nullopt,
                                       std::optional<qint64> periodoId = std::nullopt);
    // Rewrites date, text, student and period (none when omitted).
    static Escritura<void> actualizarEntradaBitacora(qint64 entradaId, const QString &fecha, const QString &descripcion,
                                                     std::optional<qint64> estudianteId = std::nullopt,
                                                     std::optional<qint64> periodoId = std::nullopt);
    static void actualizarEntradaBitacora(Conexion &c, qint64 entradaId, const QString &fecha,
                                          const QString &descripcion, std::optional<qint64> estudianteId = std::nullopt,
                                          std::optional<qint64> periodoId = std::nullopt);
    static Escritura<void> eliminarEntradaBitacora(qint64 entradaId);
    static void eliminarEntradaBitacora(Conexion &c, qint64 entradaId);

    // ------------------------------------------------------------ end attendance
};
