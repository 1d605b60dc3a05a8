// The main screen's load: the teacher's active period and groups, in one job.

#include "api.h"
#include "numeros.h"

Api::PanelDocente Api::obtenerPanelDocente(Conexion &c, qint64 docenteId)
{
    PanelDocente r;
    r.periodoActivo = obtenerPeriodoActivoDocente(c, docenteId);
    if (!r.periodoActivo.isEmpty()) {
        if (!r.periodoActivo.value(QStringLiteral("anno")).isNull())
            r.periodoLectivoAnno = int(Numeros::aEntero(r.periodoActivo.value(QStringLiteral("anno"))));
        r.estadoPeriodo = verificarEstadoPeriodo(c,
                                                 Numeros::aEntero(r.periodoActivo.value(QStringLiteral("periodo_id"))));
    } else if (const Fila detectado = detectarPeriodoActual(c); !detectado.isEmpty()) {
        establecerPeriodoActivoDocente(c, docenteId, Numeros::aEntero(detectado.value(QStringLiteral("id"))),
                                       Numeros::aEntero(detectado.value(QStringLiteral("periodo_lectivo_id"))));
        // The record as the stored active period reads back.
        r.periodoActivo = obtenerPeriodoActivoDocente(c, docenteId);
        if (!detectado.value(QStringLiteral("anno")).isNull())
            r.periodoLectivoAnno = int(Numeros::aEntero(detectado.value(QStringLiteral("anno"))));
    }
    r.grupos = obtenerGruposDocente(c, docenteId);
    return r;
}
