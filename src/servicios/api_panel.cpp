// The main screen's load: the teacher's active period and groups, in one job.

#include "api.h"
#include "numeros.h"

Api::PanelDocente Api::obtenerPanelDocente(Conexion &c, qint64 docenteId)
{
    // Everything is read first; the detected period is stored afterwards,
    // only when there is none, in a write of its own.
    bool detectado = false;
    PanelDocente r = c.transaccionLectura([&] {
        PanelDocente p;
        p.periodoActivo = obtenerPeriodoActivoDocente(c, docenteId);
        if (!p.periodoActivo.isEmpty()) {
            p.estadoPeriodo = verificarEstadoPeriodo(c, Numeros::aEntero(
                                                            p.periodoActivo.value(QStringLiteral("periodo_id"))));
        } else {
            p.periodoActivo = periodoDeSesion(c, docenteId);
            detectado = !p.periodoActivo.isEmpty();
        }
        if (!p.periodoActivo.value(QStringLiteral("anno")).isNull())
            p.periodoLectivoAnno = int(Numeros::aEntero(p.periodoActivo.value(QStringLiteral("anno"))));
        p.grupos = obtenerGruposDocente(c, docenteId);
        return p;
    });
    if (!detectado)
        return r;
    // A file that cannot be written now (another program reading it past
    // the lock wait) leaves the period unstored: the session works in it
    // all the same, and the next load stores it.
    c.escribirSiSePuede("el período activo", [&] {
        establecerPeriodoActivoDocente(c, docenteId,
                                       Numeros::aEntero(r.periodoActivo.value(QStringLiteral("periodo_id"))),
                                       Numeros::aEntero(r.periodoActivo.value(QStringLiteral("periodo_lectivo_id"))));
    });
    return r;
}
