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

    // ------------------------------------------------------------ end evidences


    // ------------------------------------------------------------ attendance
    // and the logbook (api_asistencia.cpp)

    // ------------------------------------------------------------ end attendance
};
