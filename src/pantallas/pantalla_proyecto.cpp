/*
 * Builds the project-phase screen on PantallaPorFases by handing its constructor three bundles:
 * the wording, the phase vocabulary and the database calls that list, grade, sync, delete and copy
 * phases. iniciar() runs once the base holds them all. Writing a phase is the one step done here:
 * an update by id or an insert queued as a database job.
 */
#include "pantalla_proyecto.h"
#include "servicios/api.h"

namespace {

// Fields not assigned here stay as a default-constructed Textos has them.
PantallaInstrumento::Textos textosProyecto()
{
    PantallaInstrumento::Textos t;
    t.tituloNuevo = QStringLiteral("Nueva fase");
    t.tituloEditar = QStringLiteral("Editar fase");
    t.tab1 = QStringLiteral("Fases del proyecto");
    t.iconoTab1 = QStringLiteral("flag");
    t.tooltipCopiar = QStringLiteral("Copiar proyecto de otro grupo");
    t.sinPeriodo = QStringLiteral("Seleccioná un período activo en el Dashboard antes de gestionar el proyecto.");
    t.botonNuevo = QStringLiteral("Nueva fase");
    t.tituloEliminar = QStringLiteral("Eliminar fase");
    t.pieEliminar = QStringLiteral(
        "Se borrarán todas las notas y el porcentaje se redistribuirá entre las fases restantes.");
    t.sinItemsTab2 = QStringLiteral("Primero configurá las fases en la pestaña anterior.");
    t.botonIrTab1 = QStringLiteral("Ir a Fases del proyecto");
    t.sinSeleccion = QStringLiteral("Seleccioná una fase para ingresar notas.");
    t.captionSelector = QStringLiteral("Seleccionar fase");
    t.campoNombre = QStringLiteral("Nombre de la fase");
    t.pistaNombre = QStringLiteral("ej: Fase 1 — Investigación");
    t.iconoNombre = QStringLiteral("flag");
    t.nombreVacio = QStringLiteral("Ingresá un nombre para la fase");
    t.puntosInvalidos = QStringLiteral("Ingresá los puntos máximos");
    t.etiquetaPuntos = QStringLiteral("Puntos máximos");
    t.fechaPista = QStringLiteral("Seleccionar fecha de entrega (opcional)");
    t.columnas = {QStringLiteral("Estudiante"), QStringLiteral("Pts obtenidos"), QStringLiteral("Nota (0–100)"),
                  QStringLiteral("Porcentaje"), QStringLiteral("Observaciones")};
    // Goes with the fifth title, Porcentaje, in columnas; the task screen has four titles and
    // leaves this flag unset.
    t.columnaPorcentaje = true;
    t.copiaSinCandidatos = QStringLiteral("No hay otros grupos con fases de proyecto disponibles para copiar.");
    t.copiaTitulo = QStringLiteral("Copiar proyecto");
    t.copiaPrompt = QStringLiteral("Seleccioná el grupo del que querés copiar las fases del proyecto al grupo actual.");
    t.copiaInfo = QStringLiteral("Este grupo tiene ");
    t.copiaInfoFin = QStringLiteral(" fase(s) de proyecto configuradas.");
    t.copiaAviso = QStringLiteral("No se eliminarán las fases existentes. Solo se agregarán las que no existan.");
    t.copiaExito = QStringLiteral(" fase(s) de proyecto copiadas correctamente");
    return t;
}

// A braced list, so its eleven strings bind to the fields of PantallaPorFases::Palabras in
// declaration order: moving one here would swap words on screen.
PantallaPorFases::Palabras palabrasProyecto()
{
    return {QStringLiteral("fase"),
            QStringLiteral("fases"),
            QStringLiteral("Fase"),
            QStringLiteral("F"),
            QStringLiteral("Entrega: "),
            QStringLiteral("flag"),
            QStringLiteral("account_tree"),
            QStringLiteral("No hay fases configuradas"),
            QStringLiteral("Creá las fases del proyecto. El porcentaje de"),
            QStringLiteral("Valor fase"),
            QStringLiteral("Total proyecto")};
}

// listar, notas and copiar hand back the Api result; guardar, sincronizar and eliminar return
// nothing.
PantallaInstrumento::Operaciones operacionesProyecto()
{
    PantallaInstrumento::Operaciones f;
    f.tabla = QStringLiteral("proyecto_fase");
    f.listar = [](Conexion &c, qint64 g, qint64 p, qint64 r) { return Api::obtenerFasesProyecto(c, g, p, r); };
    f.notas = [](Conexion &c, qint64 id) { return Api::obtenerDirovFase(c, id); };
    f.guardar = [](Conexion &c, qint64 id, qint64 ge, std::optional<double> nota, const QString &obs) {
        Api::guardarEvaluacionProyecto(c, id, ge, nota, obs);
    };
    f.sincronizar = [](Conexion &c, qint64 ge, qint64 g, qint64 p, qint64 r) {
        Api::sincronizarNotaProyecto(c, ge, g, p, r);
    };
    f.eliminar = [](Conexion &c, qint64 id) { Api::eliminarFaseProyecto(c, id); };
    // The fifth argument, which the task screen forwards, is not passed on here.
    f.copiar = [](Conexion &c, qint64 d, qint64 o, qint64 r, double) { return Api::copiarProyectoAGrupo(c, d, o, r); };
    return f;
}

} // namespace

PantallaProyecto::PantallaProyecto(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
                                   const QString &tituloGrupo, std::optional<qint64> periodoId,
                                   const QString &periodoNombre)
    : PantallaPorFases(grupoId, rubroId, valorRubro, nombreRubro, tituloGrupo, periodoId, periodoNombre,
                       operacionesProyecto(), textosProyecto(), palabrasProyecto())
{
    // Called from the body, after the base is built, so virtual calls made from it reach this
    // class's _escribirItem.
    iniciar();
}

// An existing id updates name, date and points; no id inserts a phase. The porcentaje argument is
// read on neither path.
Escritura<void> PantallaProyecto::_escribirItem(std::optional<qint64> id, const QString &nombre, double, double puntos,
                                                const QString &fecha)
{
    if (id)
        return Api::actualizarFaseProyecto(*id, nombre, fecha, puntos);
    // A missing period is sent as 0.
    const qint64 g = grupoId(), r = rubroId(), p = periodoId().value_or(0);
    // The new phase goes after those held now: with three listed, its order is 4.
    const int orden = int(items().size()) + 1;
    // The lambda copies g, r, p, nombre, fecha, orden and puntos, so the job reads nothing from
    // this screen when it runs.
    return BaseDatos::trabajo([=](Conexion &c) { Api::crearFaseProyecto(c, g, r, p, nombre, fecha, orden, puntos); });
}
