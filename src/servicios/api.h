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
