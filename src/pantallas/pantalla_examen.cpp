/*
 * Specializes the shared instrument screen for exams: each exam takes a percentage out of the
 * grading part's value, and a student's points on it are scaled into that percentage. textos() and
 * operaciones() give the base its captions and the data calls it makes through Api on a Conexion.
 * The overrides read each item's "porcentaje" through pctDe and its points maximum through
 * maximoDe. pctUsado and pctLibre turn the sum of the items into the budget that the summary bar,
 * the new-item dialog and the percentage check work against. _parteMostrada carries the last bar
 * value from one rebuild of the summary to the next.
 */
#include "pantalla_examen.h"
#include "servicios/api.h"
#include "servicios/calificaciones.h"
#include "servicios/numeros.h"
#include "widgets/filtro_entrada.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/progreso.h"
#include "widgets/tema.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using Tema::css;
// Reads the item's "porcentaje" as a double through Numeros::aDouble. Every budget figure on this
// screen is built from this value.
double pctDe(const Fila &item) { return Numeros::aDouble(item.value(QStringLiteral("porcentaje"))); }

PantallaInstrumento::Textos textos()
{
    PantallaInstrumento::Textos t;
    t.tituloNuevo = QStringLiteral("Nuevo examen");
    t.tituloEditar = QStringLiteral("Editar examen");
    t.tab1 = QStringLiteral("Configurar exámenes");
    t.iconoTab1 = QStringLiteral("settings");
    t.tooltipCopiar = QStringLiteral("Copiar exámenes de otro grupo");
    t.sinPeriodo = QStringLiteral("Seleccioná un período activo en el Dashboard antes de ingresar exámenes.");
    t.botonNuevo = QStringLiteral("Nuevo examen");
    t.tituloEliminar = QStringLiteral("Eliminar examen");
    t.pieEliminar = QStringLiteral("Se borrarán todas las notas asociadas.");
    t.sinItemsTab2 = QStringLiteral("Primero configurá los exámenes en la pestaña anterior.");
    t.botonIrTab1 = QStringLiteral("Ir a Configurar exámenes");
    t.sinSeleccion = QStringLiteral("Seleccioná un examen para ingresar notas.");
    t.captionSelector = QStringLiteral("Seleccionar examen");
    t.campoNombre = QStringLiteral("Nombre del examen");
    t.pistaNombre = QStringLiteral("ej: Examen 1");
    t.nombreVacio = QStringLiteral("Ingresá un nombre");
    t.puntosInvalidos = QStringLiteral("Ingresá el valor del examen en puntos");
    t.etiquetaPuntos = QStringLiteral("Valor del examen (puntos)");
    // Up to four digits, then an optional point with at most one decimal. For example "100" and
    // "12.5" pass, "12.55" does not.
    t.filtroPuntos = QStringLiteral("\\d{0,4}(\\.\\d?)?");
    t.columnas = {QStringLiteral("Estudiante"), QString(), QStringLiteral("Calificación"), QStringLiteral("Porcentaje")};
    // Adds the percentage column that _porcentajeDe fills. Exams carry no observation text, so the
    // string argument of f.guardar and _escribirItem is never used.
    t.columnaPorcentaje = true;
    t.conObservacion = false;
    t.copiaSinCandidatos = QStringLiteral("No hay otros grupos con exámenes disponibles para copiar.");
    t.copiaTitulo = QStringLiteral("Copiar exámenes");
    t.copiaPrompt = QStringLiteral("Seleccioná el grupo del que querés copiar los exámenes al grupo actual.");
    t.copiaInfo = QStringLiteral("Este grupo tiene ");
    t.copiaInfoFin = QStringLiteral(" examen(es) configurados.");
    t.copiaAviso = QStringLiteral("No se eliminarán los exámenes existentes. Solo se agregarán los que no existan.");
    t.copiaExito = QStringLiteral(" examen(es) copiados correctamente");
    return t;
}

PantallaInstrumento::Operaciones operaciones()
{
    PantallaInstrumento::Operaciones f;
    f.tabla = QStringLiteral("examen_grupo");
    f.listar = [](Conexion &c, qint64 g, qint64 p, qint64 r) { return Api::obtenerExamenesGrupo(c, g, p, r); };
    // Wraps each value from Api::obtenerDirovExamen in a Fila under "nota", keeping the same key,
    // so the base reads exam grades in the row shape it expects.
    f.notas = [](Conexion &c, qint64 id) {
        QMap<qint64, Fila> r;
        const QMap<qint64, QVariant> notas = Api::obtenerDirovExamen(c, id);
        for (auto it = notas.cbegin(); it != notas.cend(); ++it)
            r.insert(it.key(), Fila{{QStringLiteral("nota"), it.value()}});
        return r;
    };
    // The trailing string is the observation. Exams have none (t.conObservacion is false), so it
    // is dropped, and only an empty optional nota tells the store that no grade is set.
    f.guardar = [](Conexion &c, qint64 id, qint64 ge, std::optional<double> nota, const QString &) {
        Api::guardarEvaluacionExamen(c, id, ge, nota);
    };
    f.sincronizar = [](Conexion &c, qint64 ge, qint64 g, qint64 p, qint64 r) {
        Api::sincronizarNotaRubroBase(c, ge, g, p, r);
    };
    f.eliminar = [](Conexion &c, qint64 id) { Api::eliminarExamenGrupo(c, id); };
    f.copiar = [](Conexion &c, qint64 d, qint64 o, qint64 r, double v) {
        return Api::copiarExamenesAGrupo(c, d, o, r, v);
    };
    return f;
}

} // namespace

PantallaExamen::PantallaExamen(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
                               const QString &tituloGrupo, std::optional<qint64> periodoId, const QString &periodoNombre)
    : PantallaInstrumento(grupoId, rubroId, valorRubro, nombreRubro, tituloGrupo, periodoId, periodoNombre,
                          operaciones(), textos())
{
    // Runs only after the base has been built with these operations and texts, once this object's
    // overrides are in place.
    iniciar();
}

double PantallaExamen::pctUsado() const
{
    // Adds every item's percentage, so an empty list gives 0 and leaves the whole part value free
    // in pctLibre.
    double s = 0.0;
    for (const Fila &e : items())
        s += pctDe(e);
    return s;
}

void PantallaExamen::_construirResumen(QVBoxLayout *l)
{
    const double usado = pctUsado(), libre = pctLibre();
    // With no budget left, a "100% distribuido" badge replaces the new-exam button, so no exam can
    // be added past the part's value from here.
    const bool agotado = Calificaciones::presupuestoAgotado(libre);
    QWidget *derecha = !agotado ? botonNuevo()
                                : insignia(QStringLiteral("check_circle"), QStringLiteral("100% distribuido"),
                                           Tema::kExito, Tema::kExitoFondo, Tema::kExito);
    encabezadoResumen(l,
                      QStringLiteral("Total del componente: ") + Formato::corto(valorRubro())
                          + QStringLiteral("%  •  Período: ") + periodoOGuion(),
                      derecha);

    // The share of the part already given out, kept between 0 and 1 for the bar. For example, a
    // part worth 40 with 30 used gives 0.75, and 45 used clamps to 1.0. A part value of 0 gives 0
    // and avoids a division by zero.
    const double parte = valorRubro() > 0 ? qBound(0.0, usado / valorRubro(), 1.0) : 0.0;
    auto *barra = new BarraProgreso(12);
    barra->setObjectName(QStringLiteral("barraPresupuesto"));
    // 0.999 rather than 1.0, so a sum that falls a hair short through floating-point rounding
    // still shows the bar as complete.
    barra->setColor(parte >= 0.999 ? Tema::kExito : Tema::kPrimario);
    // The bar is built anew with the summary: it moves from the share shown before.
    if (_parteMostrada && *_parteMostrada != parte) {
        // Sets the old value first, so the timed call below starts from it instead of from the new
        // bar's empty state.
        barra->setValor(*_parteMostrada);
        barra->setValor(parte, 300);
    } else {
        barra->setValor(parte);
    }
    // Remembered so the next rebuild of the summary, after an add, edit or delete, can animate
    // from this value.
    _parteMostrada = parte;
    l->addWidget(barra);

    auto *abajo = new QHBoxLayout();
    abajo->addWidget(Tema::etiquetaEstilo(QStringLiteral("Asignado: ") + Formato::numero(usado, 1) + QStringLiteral("%"),
                                          QStringLiteral("font-size: 13px; color: %1;").arg(css(Tema::kTextoSecundario))));
    abajo->addStretch();
    // The "Disponible" line and the "all distributed" line share one object name, so whichever one
    // is shown can be found under "lineaPresupuesto".
    QLabel *restante = !agotado ? Tema::etiquetaEstilo(
                           QStringLiteral("Disponible: ") + Formato::numero(libre, 1) + QStringLiteral("%"),
                           QStringLiteral("font-size: 13px; font-weight: bold; color: %1;").arg(css(Tema::kAdvertencia)))
                                : Tema::etiquetaEstilo(QStringLiteral("✅ Todo el porcentaje distribuido"),
                                                       QStringLiteral("font-size: 13px; font-weight: bold; color: %1;")
                                                           .arg(css(Tema::kExito)));
    restante->setObjectName(QStringLiteral("lineaPresupuesto"));
    abajo->addWidget(restante);
    l->addLayout(abajo);
}

void PantallaExamen::_construirVacio(QVBoxLayout *l)
{
    vistaVacia(l, QStringLiteral("quiz"), QStringLiteral("No hay exámenes configurados"),
               QStringLiteral("Presioná \"Nuevo examen\" para dividir el\n") + Formato::numero(valorRubro(), 0)
                   + QStringLiteral("% del componente ") + nombreRubro() + QStringLiteral("."));
}

QWidget *PantallaExamen::_insigniaTarjeta(const Fila &item, int)
{
    auto *c = new QLabel(QStringLiteral("<div style='font-size:16px; font-weight:bold;'>") + Formato::corto(pctDe(item))
                         + QStringLiteral("</div><div style='font-size:10px;'>%</div>"));
    c->setAlignment(Qt::AlignCenter);
    c->setFixedSize(56, 56);
    Tema::estiloPropio(c, QStringLiteral("background: %1; color: %2; border-radius: 28px;")
                              .arg(css(Tema::kPrimarioClaro), css(Tema::kPrimarioOscuro)));
    return c;
}

QString PantallaExamen::_lineaTarjeta(const Fila &item)
{
    const double pct = pctDe(item);
    // How much of the part this exam carries, as a percent of the part. For example, an exam worth
    // 10 in a part worth 40 gives 25% of the component. A zero part value gives 0.
    const double delComponente = valorRubro() > 0 ? pct / valorRubro() * 100.0 : 0.0;
    return Formato::numero(delComponente, 0) + QStringLiteral("% del componente  •  ") + Formato::corto(maximoDe(item))
           + QStringLiteral(" pts  •  vale ") + Formato::corto(pct) + QStringLiteral("%");
}

QString PantallaExamen::_tituloChip(const Fila &item, int) { return item.value(QStringLiteral("nombre")).toString(); }
QString PantallaExamen::_detalleChip(const Fila &item) { return Formato::corto(pctDe(item)) + QStringLiteral("%"); }

QList<QPair<QString, QString>> PantallaExamen::_chipsTabla(const Fila &item)
{
    return {{QStringLiteral("Valor porcentaje"), Formato::corto(pctDe(item)) + QStringLiteral("%")},
            {QStringLiteral("Valor en puntos"), Formato::corto(maximoDe(item)) + QStringLiteral(" pts")}};
}

QString PantallaExamen::_columnaNotas(const Fila &item)
{
    return QStringLiteral("Pts obtenidos (0–") + Formato::corto(maximoDe(item)) + QStringLiteral(")");
}

double PantallaExamen::_porcentajeDe(double nota, const Fila &item)
{
    // Turns points earned into a share of the exam's percentage. The maximum comes from maximoDe
    // and the weight from pctDe.
    return Calificaciones::porcentajeDePuntos(nota, maximoDe(item), pctDe(item));
}

QString PantallaExamen::_infoDialogo(double disponible)
{
    return QStringLiteral("Disponible: ") + Formato::corto(disponible) + QStringLiteral("%");
}

// When an existing item is edited, its own percentage is given back to the budget, so it can keep
// or lower its value. For example, with 10 free and an exam at 15, up to 25 is allowed. A new,
// empty item gets only pctLibre.
double PantallaExamen::_disponible(const Fila &item) const { return pctLibre() + (item.isEmpty() ? 0.0 : pctDe(item)); }

QString PantallaExamen::_rechazoPorcentaje(const QString &texto, double disponible, bool *rojo)
{
    const std::optional<double> p = FiltroEntrada::leerDecimal(texto);
    // A missing parse, zero, a negative value or NaN (where the > comparison is false) is rejected
    // as invalid, not as over budget.
    if (!p || !(*p > 0.0)) {
        *rojo = false;
        return QStringLiteral("Ingresá un porcentaje válido");
    }
    if (Calificaciones::superaDisponible(*p, disponible)) {
        *rojo = true;
        return QStringLiteral("Supera el disponible (") + Formato::numero(disponible, 1) + QStringLiteral("%)");
    }
    // An empty string means the value is accepted.
    return QString();
}

Escritura<void> PantallaExamen::_escribirItem(std::optional<qint64> id, const QString &nombre, double porcentaje,
                                              double puntos, const QString &)
{
    // An existing id updates that exam; without an id a new exam is created in this group, part
    // and period.
    if (id)
        return Api::actualizarExamenGrupo(*id, nombre, porcentaje, puntos);
    // The values are copied out before the job is built, so the lambda captures plain numbers and
    // strings rather than this. An absent period is passed as 0.
    const qint64 g = grupoId(), r = rubroId(), p = periodoId().value_or(0);
    return BaseDatos::trabajo([=](Conexion &c) { Api::crearExamenGrupo(c, g, r, p, nombre, porcentaje, puntos); });
}
