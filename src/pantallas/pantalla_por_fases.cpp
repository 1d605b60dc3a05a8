/*
 * Fills in the PantallaInstrumento hooks for screens whose items share the part's weight equally:
 * the summary line, the empty view, the card badge, the chip and table texts, and the grade by
 * points. Each hook takes its wording from the Palabras given at construction. Every per-item
 * share comes from pctPorItem, so adding or removing an item changes each shown share and each
 * computed percentage together.
 */
#include "pantalla_por_fases.h"
#include "servicios/calificaciones.h"
#include "widgets/formato.h"
#include "widgets/tema.h"

#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace {

using Tema::css;
// Reads the item's due date as stored text and passes it unparsed to formatearFecha and
// colorFecha.
QString fechaDe(const Fila &item) { return item.value(QStringLiteral("fecha_entrega")).toString(); }

} // namespace

PantallaPorFases::PantallaPorFases(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
                                   const QString &tituloGrupo, std::optional<qint64> periodoId,
                                   const QString &periodoNombre, const Operaciones &operaciones, const Textos &textos,
                                   const Palabras &palabras)
    : PantallaInstrumento(grupoId, rubroId, valorRubro, nombreRubro, tituloGrupo, periodoId, periodoNombre, operaciones,
                          textos),
      _p(palabras)
{
}

// Splits the part's weight evenly: a weight of 30 over 4 items gives 7.5 each. With no items it
// returns 0 instead of dividing by zero.
double PantallaPorFases::pctPorItem() const { return items().isEmpty() ? 0.0 : valorRubro() / double(items().size()); }

void PantallaPorFases::_construirResumen(QVBoxLayout *l)
{
    const int n = int(items().size());
    QString parte = QStringLiteral("Sin ") + _p.plural;
    if (n > 0) {
        const double c = pctPorItem();
        // A whole share prints with no decimals and any other with two: 30 over 3 items shows as
        // 10, while 30 over 4 shows as 7.50.
        const QString cuota = c == std::floor(c) ? Formato::numero(c, 0) : Formato::numero(c, 2);
        // One item takes the singular word and more take the plural: 3 portfolio items read "3
        // entregas — " followed by the share and "% c/u".
        parte = QString::number(n) + QStringLiteral(" ") + (n == 1 ? _p.nombre : _p.plural) + QStringLiteral(" — ")
                + cuota + QStringLiteral("% c/u");
    }
    encabezadoResumen(l,
                      QStringLiteral("Total: ") + Formato::corto(valorRubro()) + QStringLiteral("%  •  ") + parte
                          + QStringLiteral("  •  Período: ") + periodoOGuion(),
                      botonNuevo());
}

void PantallaPorFases::_construirVacio(QVBoxLayout *l)
{
    // The Palabras line ends mid-sentence and is completed here with the part's weight, printed
    // with no decimals, after a line break.
    vistaVacia(l, _p.iconoVacio, _p.tituloVacio,
               _p.lineaVacio + QStringLiteral("\n") + Formato::numero(valorRubro(), 0)
                   + QStringLiteral("% se dividirá automáticamente."));
}

QWidget *PantallaPorFases::_insigniaTarjeta(const Fila &, int posicion)
{
    // The Palabras letter and the item's position go on top (E3 for the third delivery), and the
    // share each item carries goes below.
    auto *c = new QLabel(QStringLiteral("<div style='font-size:15px; font-weight:bold;'>") + _p.letra
                         + QString::number(posicion) + QStringLiteral("</div><div style='font-size:10px;'>")
                         + Formato::corto(pctPorItem()) + QStringLiteral("%</div>"));
    c->setAlignment(Qt::AlignCenter);
    // Fixed at 56 by 56 so that the 28px border radius makes the badge a circle.
    c->setFixedSize(56, 56);
    Tema::estiloPropio(c, QStringLiteral("background: %1; color: %2; border-radius: 28px;")
                              .arg(css(Tema::kPrimarioOscuro))
                              .arg(Tema::css(Tema::kBlanco)));
    return c;
}

QString PantallaPorFases::_lineaTarjeta(const Fila &item) { return _p.fecha + formatearFecha(fechaDe(item)); }
QColor PantallaPorFases::_colorLineaTarjeta(const Fila &item) { return colorFecha(fechaDe(item)); }

QString PantallaPorFases::_tituloChip(const Fila &item, int posicion)
{
    return _p.etiqueta + QStringLiteral(" ") + QString::number(posicion) + QStringLiteral(" — ")
           + item.value(QStringLiteral("nombre")).toString();
}
QString PantallaPorFases::_detalleChip(const Fila &item) { return formatearFecha(fechaDe(item)); }
QColor PantallaPorFases::_colorDetalleChip(const Fila &item) { return colorFecha(fechaDe(item)); }
// The table title reuses the chip title: label, position and the item's name.
QString PantallaPorFases::_tituloTabla(const Fila &item, int posicion) { return _tituloChip(item, posicion); }
QString PantallaPorFases::_subtituloTabla(const Fila &item) { return _p.fecha + formatearFecha(fechaDe(item)); }

QList<QPair<QString, QString>> PantallaPorFases::_chipsTabla(const Fila &item)
{
    // Three chips: the item's maximum points, the equal share per item and the whole weight of the
    // part.
    return {{QStringLiteral("Puntos"), Formato::corto(maximoDe(item)) + QStringLiteral(" pts")},
            {_p.valorItem, Formato::corto(pctPorItem()) + QStringLiteral("%")},
            {_p.total, Formato::corto(valorRubro()) + QStringLiteral("%")}};
}

double PantallaPorFases::_porcentajeDe(double nota, const Fila &item)
{
    // Passes the score, the item's maximum points and the per-item share to
    // Calificaciones::porcentajeDePuntos. The result therefore depends on how many items exist
    // when it is computed.
    return Calificaciones::porcentajeDePuntos(nota, maximoDe(item), pctPorItem());
}
