// The main screen's load: the teacher's active period and groups, in one job.

#include "api.h"
#include "numeros.h"

Api::PanelDocente Api::obtenerPanelDocente(Conexion &c, qint64 docenteId)
{
    // Everything is read first; the detected period is stored afterwards,
    // only when there is none, in a write of its own.
    Fila detectado;
    PanelDocente r = c.transaccionLectura([&] {
        PanelDocente p;
        p.periodoActivo = obtenerPeriodoActivoDocente(c, docenteId);
        if (!p.periodoActivo.isEmpty()) {
            if (!p.periodoActivo.value(QStringLiteral("anno")).isNull())
                p.periodoLectivoAnno = int(Numeros::aEntero(p.periodoActivo.value(QStringLiteral("anno"))));
            p.estadoPeriodo = verificarEstadoPeriodo(c, Numeros::aEntero(
                                                            p.periodoActivo.value(QStringLiteral("periodo_id"))));
        } else {
            detectado = detectarPeriodoActual(c);
        }
        p.grupos = obtenerGruposDocente(c, docenteId);
        return p;
    });
    if (detectado.isEmpty())
        return r;
    // A file that cannot be written now leaves the period unchosen: the
    // next load detects it again.
    Fila guardado;
    const bool escrito = c.escribirSiSePuede("el período activo", [&] {
        establecerPeriodoActivoDocente(c, docenteId, Numeros::aEntero(detectado.value(QStringLiteral("id"))),
                                       Numeros::aEntero(detectado.value(QStringLiteral("periodo_lectivo_id"))));
        // The record as the stored active period reads back (taken only
        // once the write has been committed).
        guardado = obtenerPeriodoActivoDocente(c, docenteId);
    });
    if (!escrito)
        return r;
    r.periodoActivo = guardado;
    if (!r.periodoActivo.isEmpty() && !detectado.value(QStringLiteral("anno")).isNull())
        r.periodoLectivoAnno = int(Numeros::aEntero(detectado.value(QStringLiteral("anno"))));
    return r;
}
