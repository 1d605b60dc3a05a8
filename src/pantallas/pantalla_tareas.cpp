/*
 * Sets up the task screen directly on PantallaInstrumento, passing the base its wording and task
 * database calls, then calling iniciar(). The rest answers what the base asks of this screen: the
 * summary header, the empty state, each task card's badge and line, and the chips; most read a
 * task's maximum through maximoDe. Writing a task updates it by id or queues an insert carrying
 * the part's percentage.
 */
#include "pantalla_tareas.h"
#include "servicios/api.h"
#include "servicios/numeros.h"
#include "widgets/formato.h"
#include "widgets/tema.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using Tema::css;

// Unlike the phase wording, no name-field icon, date hint or percentage column is set.
PantallaInstrumento::Textos textos()
{
    PantallaInstrumento::Textos t;
    t.tituloNuevo = QStringLiteral("Nueva tarea");
    t.tituloEditar = QStringLiteral("Editar tarea");
    t.tab1 = QStringLiteral("Configurar tareas");
    t.iconoTab1 = QStringLiteral("settings");
    t.tooltipCopiar = QStringLiteral("Copiar tareas de otro grupo");
    t.sinPeriodo = QStringLiteral("Seleccioná un período activo en el Dashboard antes de ingresar tareas.");
    t.botonNuevo = QStringLiteral("Nueva tarea");
    t.tituloEliminar = QStringLiteral("Eliminar tarea");
    t.pieEliminar = QStringLiteral("Se borrarán todas las notas asociadas.");
    t.sinItemsTab2 = QStringLiteral("Primero configurá las tareas en la pestaña anterior.");
    t.botonIrTab1 = QStringLiteral("Ir a Configurar tareas");
    t.sinSeleccion = QStringLiteral("Seleccioná una tarea para ingresar notas.");
    t.captionSelector = QStringLiteral("Seleccionar tarea");
    t.campoNombre = QStringLiteral("Nombre de la tarea");
    t.pistaNombre = QStringLiteral("ej: Tarea 1");
    t.nombreVacio = QStringLiteral("Ingresá un nombre");
    t.puntosInvalidos = QStringLiteral("Ingresá los puntos máximos");
    t.etiquetaPuntos = QStringLiteral("Puntos máximos");
    // The pattern takes up to four digits, then optionally a point with at most one decimal:
    // 1234.5, 12. and an empty entry match in full, 12.34 and 12345 do not.
    t.filtroPuntos = QStringLiteral("\\d{0,4}(\\.\\d?)?");
    t.columnas = {QStringLiteral("Estudiante"), QStringLiteral("Puntos obtenidos"), QStringLiteral("Nota"),
                  QStringLiteral("Observación")};
    t.copiaSinCandidatos = QStringLiteral("No hay otros grupos con tareas disponibles para copiar.");
    t.copiaTitulo = QStringLiteral("Copiar tareas");
    t.copiaPrompt = QStringLiteral("Seleccioná el grupo del que querés copiar las tareas al grupo actual.");
    t.copiaInfo = QStringLiteral("Este grupo tiene ");
    t.copiaInfoFin = QStringLiteral(" tarea(s) configuradas.");
    t.copiaAviso = QStringLiteral("No se eliminarán las tareas existentes. Solo se agregarán las que no existan.");
    t.copiaExito = QStringLiteral(" tarea(s) copiadas correctamente");
    return t;
}

// copiar forwards its fifth argument v to copiarTareasAGrupo, unlike the phase screen.
PantallaInstrumento::Operaciones operaciones()
{
    PantallaInstrumento::Operaciones f;
    f.tabla = QStringLiteral("tarea_grupo");
    f.listar = [](Conexion &c, qint64 g, qint64 p, qint64 r) { return Api::obtenerTareasGrupo(c, g, p, r); };
    f.notas = [](Conexion &c, qint64 id) { return Api::obtenerDirovTarea(c, id); };
    f.guardar = [](Conexion &c, qint64 id, qint64 ge, std::optional<double> nota, const QString &obs) {
        Api::guardarEvaluacionTarea(c, id, ge, nota, obs);
    };
    f.sincronizar = [](Conexion &c, qint64 ge, qint64 g, qint64 p, qint64 r) {
        Api::sincronizarNotaRubroBaseTarea(c, ge, g, p, r);
    };
    f.eliminar = [](Conexion &c, qint64 id) { Api::eliminarTareaGrupo(c, id); };
    f.copiar = [](Conexion &c, qint64 d, qint64 o, qint64 r, double v) { return Api::copiarTareasAGrupo(c, d, o, r, v); };
    return f;
}

} // namespace

PantallaTareas::PantallaTareas(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
                               const QString &tituloGrupo, std::optional<qint64> periodoId, const QString &periodoNombre)
    : PantallaInstrumento(grupoId, rubroId, valorRubro, nombreRubro, tituloGrupo, periodoId, periodoNombre,
                          operaciones(), textos())
{
    // Runs after the base is built, so its virtual calls reach the overrides below.
    iniciar();
}

void PantallaTareas::_construirResumen(QVBoxLayout *l)
{
    // Only n == 1 takes the singular: one task reads "1 tarea", none reads "0 tareas", two read "2
    // tareas".
    const int n = int(items().size());
    encabezadoResumen(l,
                      QStringLiteral("Componente: ") + Formato::corto(valorRubro()) + QStringLiteral("%  •  ")
                          + QString::number(n) + (n == 1 ? QStringLiteral(" tarea") : QStringLiteral(" tareas"))
                          + QStringLiteral("  •  Período: ") + periodoOGuion(),
                      botonNuevo());
}

void PantallaTareas::_construirVacio(QVBoxLayout *l)
{
    // Names the part and its value, formatted by numero with 0, between parentheses before the %
    // sign.
    vistaVacia(l, QStringLiteral("assignment"), QStringLiteral("No hay tareas configuradas"),
               QStringLiteral("Presioná \"Nueva tarea\" para agregar tareas al componente ") + nombreRubro()
                   + QStringLiteral(" (") + Formato::numero(valorRubro(), 0) + QStringLiteral("%)."));
}

// The card badge: the task's maximum points above a small pts caption; the index argument is
// ignored.
QWidget *PantallaTareas::_insigniaTarjeta(const Fila &item, int)
{
    auto *c = new QLabel(QStringLiteral("<div style='font-size:15px; font-weight:bold;'>")
                         + Formato::corto(maximoDe(item))
                         + QStringLiteral("</div><div style='font-size:10px;'>pts</div>"));
    c->setAlignment(Qt::AlignCenter);
    // A 56 by 56 label with a 28 px radius, half its side, draws as a circle.
    c->setFixedSize(56, 56);
    Tema::estiloPropio(c, QStringLiteral("background: %1; color: %2; border-radius: 28px;")
                              .arg(css(Tema::kPrimarioClaro), css(Tema::kPrimarioOscuro)));
    return c;
}

QString PantallaTareas::_lineaTarjeta(const Fila &item)
{
    // Repeats the badge's maximum in the same corto format, with its label.
    return QStringLiteral("Puntos máximos: ") + Formato::corto(maximoDe(item)) + QStringLiteral(" pts");
}

// The row's stored nombre as the chip title; its position is ignored.
QString PantallaTareas::_tituloChip(const Fila &item, int) { return item.value(QStringLiteral("nombre")).toString(); }
QString PantallaTareas::_detalleChip(const Fila &item)
{
    return Formato::numero(maximoDe(item), 0) + QStringLiteral(" pts");
}

// Two chips: the row's porcentaje, converted by Numeros::aDouble, and its maximum points.
QList<QPair<QString, QString>> PantallaTareas::_chipsTabla(const Fila &item)
{
    return {{QStringLiteral("Valor"),
             Formato::corto(Numeros::aDouble(item.value(QStringLiteral("porcentaje")))) + QStringLiteral("%")},
            {QStringLiteral("Puntos"), Formato::corto(maximoDe(item)) + QStringLiteral(" pts")}};
}

// The date is unnamed and never read; an existing id updates name, percentage and points in one
// call.
Escritura<void> PantallaTareas::_escribirItem(std::optional<qint64> id, const QString &nombre, double porcentaje,
                                              double puntos, const QString &)
{
    // A task always carries the part's whole weight.
    if (id)
        return Api::actualizarTareaGrupo(*id, nombre, porcentaje, puntos);
    // Keys read now, 0 for a missing period, copied into the lambda with the strings; unlike a
    // phase, no order number is sent.
    const qint64 g = grupoId(), r = rubroId(), p = periodoId().value_or(0);
    return BaseDatos::trabajo([=](Conexion &c) { Api::crearTareaGrupo(c, g, r, p, nombre, porcentaje, puntos); });
}
