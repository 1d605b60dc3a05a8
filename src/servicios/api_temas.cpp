// The topic form's save: a topic with all its indicators, in one job.

#include "api.h"

#include <QSet>

// Saves an existing topic (temaId set) or creates one, brings its indicators in line with the
// form, and answers the topic list for the form's group, period and rubro.
Filas Api::guardarTemaConIndicadores(Conexion &c, const FormularioTema &t)
{
    qint64 temaId;
    if (t.temaId) {
        temaId = *t.temaId;
        actualizarTemaEvaluacion(c, temaId, t.periodoId, t.rubroId, t.nombre, t.puntajeTotal, t.fechaInicio, t.fechaFin);
        // Only form indicators that already have an id go in this set; new ones have none yet.
        QSet<qint64> enElFormulario;
        for (const FormularioTema::Indicador &i : t.indicadores)
            if (i.id)
                enElFormulario.insert(*i.id);
        const Filas activos = c.consultar(
            QStringLiteral("SELECT id FROM indicador WHERE tema_id = ? AND activo = 1 ORDER BY id"), {temaId});
        // Active indicators missing from the form are removed. Example: active 3, 5 and 7, form 3
        // and 7 plus one new: only 5 goes.
        for (const Fila &a : activos)
            if (!enElFormulario.contains(idDe(a)))
                eliminarIndicador(c, idDe(a));
    } else {
        temaId = crearTemaEvaluacion(c, t.grupoId, t.periodoId, t.rubroId, t.nombre, t.puntajeTotal, t.fechaInicio,
                                     t.fechaFin);
    }
    // This runs after the removals, so indicators created here are never among those removed.
    for (const FormularioTema::Indicador &i : t.indicadores) {
        if (i.id)
            actualizarIndicador(c, *i.id, t.periodoId, t.rubroId, i.nombre, i.puntaje, i.fechaInicio, i.fechaFin);
        else
            crearIndicador(c, t.grupoId, t.periodoId, t.rubroId, temaId, i.nombre, i.puntaje, i.fechaInicio, i.fechaFin);
    }
    return obtenerTemasEvaluacion(c, t.grupoId, t.periodoId, t.rubroId);
}
