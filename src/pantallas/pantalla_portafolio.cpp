/*
 * Configures the phase pattern of PantallaPorFases for portfolio deliveries. Three free functions
 * build the screen texts, the Palabras wording and the database operations, and the constructor
 * hands all three to the base before calling iniciar. The operations wrap Api calls that take a
 * connection plus group, period and part ids, so the shared base can list, grade, sync, delete and
 * copy deliveries without knowing their table. _escribirItem handles the base's item write: it
 * updates an existing delivery, or creates a new one placed after the current items.
 */
#include "pantalla_portafolio.h"
#include "servicios/api.h"

namespace {

// Every user-facing string of the shared instrument screen, written with delivery wording.
PantallaInstrumento::Textos textos()
{
    PantallaInstrumento::Textos t;
    t.tituloNuevo = QStringLiteral("Nueva entrega");
    t.tituloEditar = QStringLiteral("Editar entrega");
    t.tab1 = QStringLiteral("Entregas del portafolio");
    t.iconoTab1 = QStringLiteral("folder_open");
    t.tooltipCopiar = QStringLiteral("Copiar entregas de otro grupo");
    t.botonNuevo = QStringLiteral("Nueva entrega");
    t.tituloEliminar = QStringLiteral("Eliminar entrega");
    t.pieEliminar = QStringLiteral(
        "Se borrarán todas las notas y el porcentaje se redistribuirá entre las entregas restantes.");
    t.sinItemsTab2 = QStringLiteral("Primero configurá las entregas en la pestaña anterior.");
    t.botonIrTab1 = QStringLiteral("Ir a Entregas del portafolio");
    t.sinSeleccion = QStringLiteral("Seleccioná una entrega para ingresar notas.");
    t.captionSelector = QStringLiteral("Seleccionar entrega");
    t.campoNombre = QStringLiteral("Nombre de la entrega");
    t.pistaNombre = QStringLiteral("ej: Evidencia 1 — Ensayo");
    t.iconoNombre = QStringLiteral("folder");
    t.nombreVacio = QStringLiteral("Ingresá un nombre para la entrega");
    t.puntosInvalidos = QStringLiteral("Ingresá los puntos máximos");
    t.etiquetaPuntos = QStringLiteral("Puntos máximos");
    t.fechaPista = QStringLiteral("Seleccionar fecha límite (opcional)");
    // Column headers of the grading table: student, points obtained, grade and observation.
    t.columnas = {QStringLiteral("Estudiante"), QStringLiteral("Puntos obtenidos"), QStringLiteral("Nota"),
                  QStringLiteral(" Observación")};
    t.copiaSinCandidatos = QStringLiteral("No hay otros grupos con entregas de portafolio para copiar.");
    t.copiaTitulo = QStringLiteral("Copiar entregas de portafolio");
    t.copiaPrompt = QStringLiteral("Seleccioná el grupo del que querés copiar las entregas al grupo actual.");
    t.copiaInfo = QStringLiteral("Este grupo tiene ");
    t.copiaInfoFin = QStringLiteral(" entrega(s) configuradas.");
    t.copiaAviso = QStringLiteral("No se eliminarán las entregas existentes. Solo se agregarán las que no existan.");
    t.copiaExito = QStringLiteral(" entrega(s) copiadas correctamente");
    return t;
}

PantallaPorFases::Palabras palabras()
{
    // Aggregate initialisation, so the order must follow the fields of Palabras (nombre, plural,
    // etiqueta, letra, fecha, icono, iconoVacio, tituloVacio, lineaVacio, valorItem, total); a
    // swap puts a word in the wrong place on screen.
    return {QStringLiteral("entrega"),
            QStringLiteral("entregas"),
            QStringLiteral("Entrega"),
            QStringLiteral("E"),
            QStringLiteral("Límite: "),
            QStringLiteral("folder_open"),
            QStringLiteral("folder"),
            QStringLiteral("No hay entregas configuradas"),
            QStringLiteral("Creá las entregas del portafolio. El porcentaje de"),
            QStringLiteral("Valor entrega"),
            QStringLiteral("Total portafolio")};
}

// The database calls the base screen makes; tabla names the table that holds the delivery rows.
PantallaInstrumento::Operaciones operaciones()
{
    PantallaInstrumento::Operaciones f;
    f.tabla = QStringLiteral("portafolio_entrega");
    f.listar = [](Conexion &c, qint64 g, qint64 p, qint64 r) { return Api::obtenerEntregasPortafolio(c, g, p, r); };
    f.notas = [](Conexion &c, qint64 id) { return Api::obtenerDirovEntregaPortafolio(c, id); };
    f.guardar = [](Conexion &c, qint64 id, qint64 ge, std::optional<double> nota, const QString &obs) {
        Api::guardarEvaluacionPortafolio(c, id, ge, nota, obs);
    };
    f.sincronizar = [](Conexion &c, qint64 ge, qint64 g, qint64 p, qint64 r) {
        Api::sincronizarNotaPortafolio(c, ge, g, p, r);
    };
    f.eliminar = [](Conexion &c, qint64 id) { Api::eliminarEntregaPortafolio(c, id); };
    // The copy receives a number it does not pass on: only the destination group, the origin group
    // and the part reach the Api call.
    f.copiar = [](Conexion &c, qint64 d, qint64 o, qint64 r, double) { return Api::copiarPortafolioAGrupo(c, d, o, r); };
    return f;
}

} // namespace

// The period arrives as a plain qint64 and becomes the base's optional, so this screen always has
// one.
PantallaPortafolio::PantallaPortafolio(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
                                       const QString &tituloGrupo, qint64 periodoId, const QString &periodoNombre)
    : PantallaPorFases(grupoId, rubroId, valorRubro, nombreRubro, tituloGrupo, periodoId, periodoNombre, operaciones(),
                       textos(), palabras())
{
    // Called after the base is fully built with these texts and operations; from this body,
    // virtual calls reach this class's overrides.
    iniciar();
}

// The percentage argument is not used: deliveries split the part's weight equally through
// pctPorItem, so no percentage is stored per delivery.
Escritura<void> PantallaPortafolio::_escribirItem(std::optional<qint64> id, const QString &nombre, double,
                                                  double puntos, const QString &fecha)
{
    // With an id, only that delivery's name, date and points are updated.
    if (id)
        return Api::actualizarEntregaPortafolio(*id, nombre, fecha, puntos);
    // A missing period would fall back to 0, though this constructor always passes one.
    const qint64 g = grupoId(), r = rubroId(), p = periodoId().value_or(0);
    // A new delivery takes the next order after the loaded items: with 4 items it is created with
    // order 5.
    const int orden = int(items().size()) + 1;
    // The ids, texts and order are captured by value, so the job keeps them after this method
    // returns.
    return BaseDatos::trabajo([=](Conexion &c) { Api::crearEntregaPortafolio(c, g, r, p, nombre, fecha, orden, puntos); });
}
