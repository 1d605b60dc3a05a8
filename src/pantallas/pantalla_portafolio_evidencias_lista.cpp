/*
 * Lists a group's evidences as cards, each with a date badge, a title, up to two lines of
 * description, and a pencil and a bin button. ModeloEvidencias keeps the rows that match the title
 * search and the selected id. Each row has one column for the card and one for each button. The
 * Delegado measures each row once per width and selection, paints it, and gives the rectangles of
 * its parts. VistaEvidencias uses those rectangles to hit-test and to lay out the keyboard path
 * through the parts, and emits pulsada for a part. For assistive technology it builds one
 * interface per part, created lazily and thrown away on reset.
 */
#include "pantalla_portafolio_evidencias_lista.h"
#include "widgets/anillo_foco.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/formato.h"
#include "widgets/pulsacion.h"
#include "widgets/tema.h"

#include <QAbstractItemDelegate>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

namespace {

QString texto(const Fila &f, const char *columna) { return f.value(QLatin1String(columna)).toString(); }

// The cards' place in the list: margins around them and the gap between.
// Each row of the list holds its card and the gap below it; the first one
// also the margin above.
constexpr int kMargenIzquierdo = 2, kMargenArriba = 2, kMargenDerecho = 8, kEspacio = 10;
// The card in the row `fila` whose item is `item`.
QRect tarjetaEnFila(const QRect &item, int fila)
{
    // The row's item rect also holds the gap below the card, and on row 0 the top margin too, so
    // trimming those leaves exactly the card height sizeHint measured. Example: row 0 item at
    // (0,0), 400×110 → card from x 2 to 391, y 2 to 99, 390×98.
    return item.adjusted(kMargenIzquierdo, fila == 0 ? kMargenArriba : 0, -kMargenDerecho, -kEspacio);
}
// How far a card's shadow reaches past its edge, at most (see sombra()).
constexpr int kAlcanceSombra = 24;

// A card: a white frame with rounded corners, a grey edge of 1 px and a
// blue left edge, 3 px thick (6 px, darker, on the selected card); inside
// it, 12 px above and below, 14 px from the left edge and 10 px from the
// right one, the date badge (64 px wide), the texts and the two buttons of
// 36 px, 14 px apart, the badge and the buttons centred in its height.
constexpr int kRadioTarjeta = 12, kBorde = 1, kBordeIzquierdo = 3, kBordeSeleccionada = 6;
constexpr int kRellenoIzquierdo = 14, kRellenoDerecho = 10, kRellenoVertical = 12, kHueco = 14;
constexpr int kAnchoInsignia = 64, kRadioInsignia = 10, kLadoBoton = 36, kLadoIcono = 22, kEntreTextos = 4;
// The badge's lines, 4 px from its sides, 6 px from its top and bottom.
constexpr int kRellenoInsignia = 4, kRellenoInsigniaVertical = 6;
// The most lines a description gets; the rest is cut and shown in a tooltip.
constexpr int kLineasDescripcion = 2;
// The corner radius of a card's focus ring.
constexpr int kRadioAnillo = 10;

// The left edge's width changes with selection, and so the room left for the texts; that is why
// the measures are keyed on selection as well as width.
int bordeIzquierdo(bool seleccionada) { return seleccionada ? kBordeSeleccionada : kBordeIzquierdo; }

// Blur radius, offset and colour, passed to Tema's shadow image and area.
struct Sombra {
    int difuminado, desplazamiento;
    QColor color;
};
Sombra sombra(bool seleccionada)
{
    if (seleccionada)
        return {18, 4, Tema::translucido(Tema::kPrimarioOscuro, 80)};
    return {6, 1, Tema::sombra(30)};
}

// The card's frame in `r`, as a style sheet draws a frame with rounded
// corners: its white ground inside the middle line of its edges, then each
// edge (bottom, right, left, top) with the halves of its corners, as
// strokes of its width; the left edge is blue, thicker on the selected card.
void pintarMarco(QPainter *p, const QRect &r, bool seleccionada)
{
    // The left edge has its own thickness; the top, right and bottom edges are kBorde wide.
    const qreal izquierdo = bordeIzquierdo(seleccionada), b = kBorde, radio = kRadioTarjeta;
    const QRectF f(r);
    const qreal derecha = f.x() + f.width(), abajo = f.y() + f.height();
    p->save();
    // Each corner arc's box ends on the middle line of the edges it joins, so it is 2·radio minus
    // an edge width. Example: radio 12, b 1 → the top-right box is 23×23 and its right side is at
    // derecha − 0.5. On the left the blue width is used: a selected card's box starts at x + 3 and
    // is 18 wide.
    QPainterPath suelo;
    suelo.moveTo(f.x() + radio, f.y() + b / 2);
    suelo.lineTo(derecha - radio, f.y() + b / 2);
    suelo.arcTo(derecha - b / 2 - 2 * radio + b, f.y() + b / 2, 2 * radio - b, 2 * radio - b, 90, -90);
    suelo.lineTo(derecha - b / 2, abajo - radio);
    suelo.arcTo(derecha - b / 2 - 2 * radio + b, abajo - b / 2 - 2 * radio + b, 2 * radio - b, 2 * radio - b, 0, -90);
    suelo.lineTo(f.x() + radio, abajo - b / 2);
    suelo.arcTo(f.x() + izquierdo / 2, abajo - 2 * radio + b / 2, 2 * radio - izquierdo, 2 * radio - b, 270, -90);
    suelo.lineTo(f.x() + izquierdo / 2, f.y() + radio);
    suelo.arcTo(f.x() + izquierdo / 2, f.y() + b / 2, 2 * radio - izquierdo, 2 * radio - b, 180, -90);
    suelo.closeSubpath();
    // The fill is clipped to the rounded path and the clip is turned off before the strokes, so
    // the edges may cover the ground's rim.
    p->setClipPath(suelo);
    p->fillRect(f, Tema::kBlanco);
    p->setClipping(false);

    p->setRenderHint(QPainter::Antialiasing);
    // Fills an edge's straight part as a rectangle, then strokes half of each neighbouring corner
    // as a 45° arc. The first arc always turns clockwise; the second turns by barrido2. Square
    // caps make the arc ends meet the straight part.
    const auto borde = [p](const QRectF &recta, qreal grosor, const QColor &color, const QRectF &arco1, int desde1,
                           const QRectF &arco2, int desde2, int barrido2) {
        p->setPen(Qt::NoPen);
        p->setBrush(color);
        p->drawRect(recta);
        p->setPen(QPen(color, grosor, Qt::SolidLine, Qt::SquareCap));
        p->setBrush(Qt::NoBrush);
        p->drawArc(arco1, desde1 * 16, -45 * 16);
        p->drawArc(arco2, desde2 * 16, barrido2 * 16);
    };
    // The corner's ellipse is inset by half the stroke, so a stroke of that width stays inside the
    // card. Example: grosor 1 at (x, y) → QRectF(x + 0.5, y + 0.5, 23, 23).
    const auto elipse = [radio](qreal x, qreal y, qreal grosor) {
        return QRectF(x + grosor / 2, y + grosor / 2, 2 * radio - grosor, 2 * radio - grosor);
    };
    const QColor &gris = Tema::kBorde;
    const QColor &azul = seleccionada ? Tema::kPrimarioOscuro : Tema::kPrimario;
    // Bottom, right, left, top: each over the one before.
    borde(QRectF(QPointF(f.x() + radio, abajo - b), QPointF(derecha - radio, abajo)), b, gris,
          elipse(f.x(), abajo - 2 * radio, b), -90, elipse(derecha - 2 * radio, abajo - 2 * radio, b), -90, 45);
    borde(QRectF(QPointF(derecha - b, f.y() + radio), QPointF(derecha, abajo - radio)), b, gris,
          elipse(derecha - 2 * radio, f.y(), b), 45, elipse(derecha - 2 * radio, abajo - 2 * radio, b), 315, 45);
    // The blue edge is izquierdo wide, both in its straight part and in its corner ellipses. It is
    // drawn after the bottom and right edges, and the top edge is then drawn over its upper
    // corner.
    borde(QRectF(QPointF(f.x(), f.y() + radio), QPointF(f.x() + izquierdo, abajo - radio)), izquierdo, azul,
          elipse(f.x(), f.y(), izquierdo), 180, elipse(f.x(), abajo - 2 * radio, izquierdo), 180, 45);
    borde(QRectF(QPointF(f.x() + radio, f.y()), QPointF(derecha - radio, f.y() + b)), b, gris, elipse(f.x(), f.y(), b),
          135, elipse(derecha - 2 * radio, f.y(), b), 45, 45);
    p->restore();
}

// The height of a line of `f` as a label of one line takes it.
int altoLinea(const QFont &f, const QString &t)
{
    // The 2000 px box only has to be large enough not to clip one line; the height of the text's
    // bounding rect is what a one-line label takes.
    return QFontMetrics(f).boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, t).height();
}

} // namespace

// ================================================================ the model

int ModeloEvidencias::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(_visibles.size()); }

// A flat model: each row has kPartes columns, the card and its two buttons, and none of them has
// children.
int ModeloEvidencias::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : kPartes; }

// Only the card column has display text. Buttons answer their names for both tooltip and
// accessible text. The card's own tooltip is empty, because the delegate shows cut texts itself.
// Its accessible name is the title, followed by ", " and the formatted date when the evidence has
// one.
QVariant ModeloEvidencias::data(const QModelIndex &i, int rol) const
{
    if (!i.isValid() || i.row() >= _visibles.size())
        return {};
    const Tarjeta &t = _visibles.at(i.row());
    switch (rol) {
    case Qt::DisplayRole: return i.column() == kTarjeta ? t.titulo : QVariant();
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        if (i.column() == kEditar)
            return QStringLiteral("Editar");
        if (i.column() == kEliminar)
            return QStringLiteral("Eliminar");
        if (rol == Qt::AccessibleTextRole)
            return t.fecha.isEmpty() ? t.titulo : t.titulo + QStringLiteral(", ") + t.fecha;
        return {};
    case kRolId: return t.id;
    case kRolDescripcion: return t.descripcion;
    case kRolDia: return t.dia;
    case kRolMes: return t.mes;
    case kRolAnno: return t.anno;
    // Selection is compared by id, so it holds across refills as long as the evidence stays in the
    // list.
    case kRolSeleccionada: return _seleccion && *_seleccion == t.id;
    default: return {};
    }
}

// Rebuilds every card inside one reset. The search compares lowercased title and search text as a
// substring, and an empty search keeps every row. A row whose date does not parse keeps a dash as
// its day and empty month, year and date. The delegate reads the empty month as a badge without
// its two lower lines.
void ModeloEvidencias::rellenar(const Filas &evidencias, const QString &busqueda)
{
    beginResetModel();
    _visibles.clear();
    const QString buscada = busqueda.toLower();
    for (const Fila &e : evidencias) {
        Tarjeta t{e, idDe(e), texto(e, "titulo"), texto(e, "descripcion"), QStringLiteral("—"), {}, {}, {}};
        if (!buscada.isEmpty() && !t.titulo.toLower().contains(buscada))
            continue;
        // The date comes from the row's "fecha" text; only a valid date fills the badge's texts.
        if (const QDate fecha = FechaPantalla::deTexto(texto(e, "fecha")); fecha.isValid()) {
            t.dia = FechaPantalla::formatear(fecha, FechaPantalla::kDiaInsignia);
            // The badge shows the month in capitals.
            t.mes = FechaPantalla::formatear(fecha, FechaPantalla::kMesInsignia).toUpper();
            t.anno = QString::number(fecha.year());
            t.fecha = FechaPantalla::formatear(fecha, FechaPantalla::kDiaMesAnno);
        }
        _visibles.append(t);
    }
    endResetModel();
}

// Setting the id it already holds does nothing. Otherwise dataChanged is emitted for the old and
// the new row, across all their parts, with role kRolSeleccionada only, and only for rows
// currently shown (filaDe gives −1 for the others). Example: from 5 to 7 while 7 is filtered out →
// only row 5's card is told.
void ModeloEvidencias::setSeleccion(std::optional<qint64> id)
{
    if (_seleccion == id)
        return;
    const std::optional<qint64> antes = _seleccion;
    _seleccion = id;
    for (const std::optional<qint64> &cambiada : {antes, id})
        if (const int fila = cambiada ? filaDe(*cambiada) : -1; fila >= 0)
            emit dataChanged(index(fila, 0), index(fila, kPartes - 1), {kRolSeleccionada});
}

// A linear search over the visible cards; −1 when the id is not shown.
int ModeloEvidencias::filaDe(qint64 id) const
{
    for (int k = 0; k < _visibles.size(); ++k)
        if (_visibles.at(k).id == id)
            return k;
    return -1;
}

// ================================================================ the delegate

// Paints each card where the list lays it out, and answers where its parts
// lie (geometria()): the view's hit-testing and tooltips ask the same.
// What a card's texts take at a width (the title cut, the description's
// lines) is measured once per row and width.
class VistaEvidencias::Delegado : public QAbstractItemDelegate {
public:
    // Where a card's parts lie, in the viewport.
    struct Geometria {
        QRect partes[ModeloEvidencias::kPartes]; // the card, its pencil, its bin
        QRect insignia, dia, mes, anno, titulo, descripcion;
    };

    // Icons are indexed by column. The card's slot stays empty, and the pencil and the bin are
    // made at kLadoIcono in the theme's colours. Every font is derived from the view's font, with
    // a pixel size set.
    explicit Delegado(VistaEvidencias *vista)
        : QAbstractItemDelegate(vista),
          _vista(vista), _iconos{QIcon(), Tema::icono(QStringLiteral("edit"), Tema::kPrimario, kLadoIcono),
                                 Tema::icono(QStringLiteral("delete"), Tema::kError, kLadoIcono)}
    {
        const auto fuente = [base = vista->font()](int px, bool negrita) {
            QFont f = base;
            f.setPixelSize(px);
            f.setBold(negrita);
            return f;
        };
        _dia = fuente(22, true);
        _mes = fuente(12, true);
        _anno = fuente(11, false);
        _titulo = fuente(15, true);
        _descripcion = fuente(13, false);
        const QString digitos = QStringLiteral("0123456789");
        // The badge's line heights are measured once, on digits, so every badge gets the same
        // height whatever its texts.
        _altoDia = altoLinea(_dia, digitos);
        _altoMes = altoLinea(_mes, digitos);
        _altoAnno = altoLinea(_anno, digitos);
    }

    // The width matches what tarjetaEnFila gives the card, so paint and hit-testing find this
    // measure cached. Height = card height + gap, + the top margin on row 0: a 98 px card gives
    // 110 on row 0 and 108 elsewhere. qMax keeps the width positive on a viewport narrower than
    // the margins.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        // As wide as the list, which gives each row its width.
        const int ancho = qMax(1, _vista->viewport()->width() - kMargenIzquierdo - kMargenDerecho);
        return {0, medida(i, ancho).alto + kEspacio + (i.row() == 0 ? kMargenArriba : 0)};
    }

    // Lays the parts out inside the borders and padding. The badge sits left and the bin right,
    // the pencil one button plus a gap left of the bin, and the texts in between. Example: an
    // unselected card 390 wide at x 2 → texts from x 97, 184 wide. This is the same width medida
    // gives its texts, so the cut and wrapped texts fit.
    Geometria geometria(const QModelIndex &i, const QRect &tarjeta) const
    {
        const Medida &m = medida(i, tarjeta.width());
        Geometria g;
        g.partes[ModeloEvidencias::kTarjeta] = tarjeta;
        const QRect dentro = tarjeta.adjusted(bordeIzquierdo(m.seleccionada) + kRellenoIzquierdo,
                                              kBorde + kRellenoVertical, -kBorde - kRellenoDerecho,
                                              -kBorde - kRellenoVertical);
        const auto centrado = [&dentro](int x, int ancho, int alto) {
            return QRect(x, dentro.top() + (dentro.height() - alto) / 2, ancho, alto);
        };
        g.insignia = centrado(dentro.left(), kAnchoInsignia, altoInsignia(m.conMes));
        g.dia = QRect(g.insignia.left() + kRellenoInsignia, g.insignia.top() + kRellenoInsigniaVertical,
                      kAnchoInsignia - 2 * kRellenoInsignia, _altoDia);
        g.mes = QRect(g.dia.left(), g.dia.bottom() + 1, g.dia.width(), m.conMes ? _altoMes : 0);
        g.anno = QRect(g.dia.left(), g.mes.bottom() + 1, g.dia.width(), m.conMes ? _altoAnno : 0);
        QRect &eliminar = g.partes[ModeloEvidencias::kEliminar];
        eliminar = centrado(dentro.right() + 1 - kLadoBoton, kLadoBoton, kLadoBoton);
        g.partes[ModeloEvidencias::kEditar] = eliminar.translated(-kLadoBoton - kHueco, 0);
        const int izquierda = g.insignia.right() + 1 + kHueco;
        const int ancho = g.partes[ModeloEvidencias::kEditar].left() - kHueco - izquierda;
        // The title and the description share the texts' height as a column
        // of two labels does: each grows to its half, or the shorter one
        // takes what the taller leaves.
        int altoTitulo = dentro.height(), altoDescripcion = 0;
        // Example, hypothetical heights: title 20 and description 36 in a free height of 56. 56 <
        // 72, and the description is taller, so the title gets 56 − 36 = 20. With a free height of
        // 80, each text gets 40. Without a description the title takes the whole inner height and
        // is centred vertically when painted.
        if (!m.lineas.isEmpty()) {
            const int libre = dentro.height() - kEntreTextos;
            const int titulo = m.altoTitulo, descripcion = altoLineas(m);
            if (libre >= 2 * qMax(titulo, descripcion))
                altoTitulo = libre - libre / 2;
            else if (titulo >= descripcion)
                altoTitulo = titulo;
            else
                altoTitulo = libre - descripcion;
            altoDescripcion = libre - altoTitulo;
        }
        g.titulo = QRect(izquierda, dentro.top(), ancho, altoTitulo);
        g.descripcion = QRect(izquierda, g.titulo.bottom() + 1 + kEntreTextos, ancho, altoDescripcion);
        return g;
    }

    void paint(QPainter *p, const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        // The option's rect is the whole row, gap and margin included; visualRect gives the card
        // alone.
        const QRect tarjeta = _vista->visualRect(i.siblingAtColumn(ModeloEvidencias::kTarjeta));
        const Medida &m = medida(i, tarjeta.width());
        const Geometria g = geometria(i, tarjeta);
        const QModelIndex foco = _vista->parteConFoco(), encima = _vista->parteEncima();
        // A hovered or focused part belongs to this card when it is on the same row.
        const auto estaEn = [&i](const QModelIndex &parte) { return parte.isValid() && parte.row() == i.row(); };
        pintarSombra(p, tarjeta, m.seleccionada);
        pintarMarco(p, tarjeta, m.seleccionada);

        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QPainterPath insignia;
        insignia.addRoundedRect(QRectF(g.insignia), kRadioInsignia, kRadioInsignia);
        p->fillPath(insignia, Tema::kPrimarioClaro);
        const auto linea = [p](const QRect &r, const QFont &f, const QColor &color, const QString &t, int alineacion) {
            p->setFont(f);
            p->setPen(color);
            p->drawText(r, alineacion, t);
        };
        linea(g.dia, _dia, Tema::kPrimarioOscuro, i.data(ModeloEvidencias::kRolDia).toString(), Qt::AlignCenter);
        if (m.conMes) {
            linea(g.mes, _mes, Tema::kPrimario, i.data(ModeloEvidencias::kRolMes).toString(), Qt::AlignCenter);
            linea(g.anno, _anno, Tema::kTextoSecundario, i.data(ModeloEvidencias::kRolAnno).toString(), Qt::AlignCenter);
        }
        linea(g.titulo, _titulo, Tema::kTexto, m.titulo, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
        p->setFont(_descripcion);
        p->setPen(Tema::kTextoSecundario);
        const QFontMetrics fm(_descripcion);
        // Draws the lines medida already wrapped and cut, one baseline per lineSpacing, so what
        // shows matches the measured height.
        int y = g.descripcion.top() + fm.ascent();
        for (const QString &l : m.lineas) {
            p->drawText(QPoint(g.descripcion.left(), y), l);
            y += fm.lineSpacing();
        }

        // The buttons: the hover a round shade, the focus a ring.
        for (int parte : {ModeloEvidencias::kEditar, ModeloEvidencias::kEliminar}) {
            const QRect &b = g.partes[parte];
            if (estaEn(encima) && encima.column() == parte) {
                QPainterPath circulo;
                // A radius of half the side turns the square into a circle.
                circulo.addRoundedRect(QRectF(b), kLadoBoton / 2, kLadoBoton / 2);
                p->fillPath(circulo, Tema::sombra(20));
            }
            if (estaEn(foco) && foco.column() == parte)
                AnilloFoco::pintar(p, b, kLadoBoton / 2);
            // (36 − 22) / 2 = 7 px around the icon.
            const int margen = (kLadoBoton - kLadoIcono) / 2;
            _iconos[parte].paint(p, b.adjusted(margen, margen, -margen, -margen));
        }
        p->restore();
        // The card's focus ring is drawn after the restore, over everything on the card.
        if (estaEn(foco) && foco.column() == ModeloEvidencias::kTarjeta)
            AnilloFoco::pintar(p, tarjeta, kRadioAnillo);
    }

    // Only the card column is handled here. A button's part has its own column and falls to the
    // base handler, which shows its "Editar" or "Eliminar" tooltip. On the card outside both texts
    // the tooltip is hidden and the event consumed.
    bool helpEvent(QHelpEvent *e, QAbstractItemView *vista, const QStyleOptionViewItem &op, const QModelIndex &i) override
    {
        if (e->type() != QEvent::ToolTip || !i.isValid() || i.column() != ModeloEvidencias::kTarjeta)
            return QAbstractItemDelegate::helpEvent(e, vista, op, i);
        // A title or a description drawn cut shows whole over itself.
        const QRect tarjeta = vista->visualRect(i);
        const Medida &m = medida(i, tarjeta.width());
        const Geometria g = geometria(i, tarjeta);
        if (g.titulo.contains(e->pos()))
            return ayudaDeCelda(e, vista, g.titulo, i.data().toString(), m.tituloCortado);
        if (g.descripcion.contains(e->pos()))
            return ayudaDeCelda(e, vista, g.descripcion, i.data(ModeloEvidencias::kRolDescripcion).toString(),
                                m.descripcionCortada);
        QToolTip::hideText();
        return true;
    }

    // Whether the card of `i`, `ancho` wide, shows its title or its
    // description cut.
    bool tituloRecortado(const QModelIndex &i, int ancho) const { return medida(i, ancho).tituloCortado; }
    bool descripcionRecortada(const QModelIndex &i, int ancho) const { return medida(i, ancho).descripcionCortada; }

    // The rows' texts, or those from `desde` to `hasta`, are measured again.
    void olvidar(int desde = 0, int hasta = -1)
    {
        if (hasta < 0)
            _medidas.clear();
        for (int f = desde; f <= hasta && f < _medidas.size(); ++f)
            _medidas[f].ancho = -1;
    }

private:
    // What a row's card takes at a width, in its state.
    struct Medida {
        // −1 means the row has not been measured; no real width matches it.
        int ancho = -1;
        bool seleccionada = false, conMes = false;
        QString titulo; // as drawn
        QStringList lineas;
        bool tituloCortado = false, descripcionCortada = false;
        int altoTitulo = 0, alto = 0;
    };

    // 12 px of padding plus the day line, and the month and year lines only when the card has a
    // date.
    int altoInsignia(bool conMes) const
    {
        return 2 * kRellenoInsigniaVertical + _altoDia + (conMes ? _altoMes + _altoAnno : 0);
    }
    int altoLineas(const Medida &m) const { return int(m.lineas.size()) * QFontMetrics(_descripcion).lineSpacing(); }

    // A cached measure is reused only at the same width and selection, since selection widens the
    // left edge and narrows the texts. Otherwise the title is cut to one line, and a description
    // is wrapped to at most kLineasDescripcion lines. The height is the borders and padding plus
    // the tallest of badge, button and texts. Hypothetical example: texts 20 + 4 + 36 = 60, badge
    // 70, button 36 → 26 + 70 = 96.
    const Medida &medida(const QModelIndex &i, int ancho) const
    {
        const int fila = i.row();
        // The cache grows to reach the row. It is mutable because sizeHint and paint are const.
        if (_medidas.size() <= fila)
            _medidas.resize(fila + 1);
        Medida &m = _medidas[fila];
        const bool seleccionada = i.data(ModeloEvidencias::kRolSeleccionada).toBool();
        if (m.ancho == ancho && m.seleccionada == seleccionada)
            return m;
        m = {};
        m.ancho = ancho;
        m.seleccionada = seleccionada;
        m.conMes = !i.data(ModeloEvidencias::kRolMes).toString().isEmpty();
        const int textos = ancho - bordeIzquierdo(seleccionada) - kRellenoIzquierdo - kAnchoInsignia - 3 * kHueco
                           - 2 * kLadoBoton - kRellenoDerecho - kBorde;
        const QString titulo = i.data().toString();
        m.titulo = lineaRecortada(titulo, _titulo, textos, &m.tituloCortado);
        // The title's height is measured on the whole title, not the cut one.
        m.altoTitulo = altoLinea(_titulo, titulo);
        const QString descripcion = i.data(ModeloEvidencias::kRolDescripcion).toString();
        if (!descripcion.isEmpty())
            m.lineas = EtiquetaVariasLineas::disponer(descripcion, _descripcion, textos, kLineasDescripcion,
                                                      &m.descripcionCortada);
        const int altoTextos = m.altoTitulo + (m.lineas.isEmpty() ? 0 : kEntreTextos + altoLineas(m));
        m.alto = 2 * (kBorde + kRellenoVertical) + std::max({altoInsignia(m.conMes), kLadoBoton, altoTextos});
        return m;
    }

    // The card's shadow under it, made once for each size and state.
    void pintarSombra(QPainter *p, const QRect &tarjeta, bool seleccionada) const
    {
        // Keyed by card size, selection and device pixel ratio, since each changes the image. The
        // image is drawn from pintarMarco at the origin, so the shadow follows the frame's rounded
        // shape. Once more than 64 images are held, all are dropped before the next is made.
        const Sombra s = sombra(seleccionada);
        const qreal escala = p->device()->devicePixelRatioF();
        const QString clave =
            QStringLiteral("%1x%2:%3:%4").arg(tarjeta.width()).arg(tarjeta.height()).arg(int(seleccionada)).arg(escala);
        auto imagen = _sombras.constFind(clave);
        if (imagen == _sombras.constEnd()) {
            if (_sombras.size() > 64)
                _sombras.clear();
            const QRect marco(QPoint(), tarjeta.size());
            imagen = _sombras.insert(clave, Tema::imagenSombra(
                                                marco.size(), [&](QPainter *q) { pintarMarco(q, marco, seleccionada); },
                                                s.difuminado, s.desplazamiento, s.color, escala));
        }
        Tema::pintarSombra(p, Tema::areaSombra(tarjeta, s.difuminado, s.desplazamiento), *imagen);
    }

    VistaEvidencias *_vista;
    QIcon _iconos[ModeloEvidencias::kPartes];
    QFont _dia, _mes, _anno, _titulo, _descripcion;
    int _altoDia = 0, _altoMes = 0, _altoAnno = 0;
    // Caches filled from const methods, hence mutable.
    mutable QList<Medida> _medidas;
    mutable QHash<QString, QImage> _sombras;
};

// ================================================================ what assistive technology is given

// A card or one of its buttons: the card a list item named by its title and
// date, with its two buttons as children; pressing either does what a click
// does.
class VistaEvidencias::AccesibleParte : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The view is held weakly and the part as a persistent index, so the interface turns invalid
    // once the view goes or its row does.
    AccesibleParte(VistaEvidencias *vista, const QModelIndex &parte) : _vista(vista), _parte(parte) {}

    bool isValid() const override { return _vista && _parte.isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _vista ? _vista->window()->windowHandle() : nullptr; }
    // A card's parent is the list's interface; a button's is its card's.
    QAccessibleInterface *parent() const override
    {
        if (!isValid())
            return nullptr;
        return esTarjeta() ? QAccessible::queryAccessibleInterface(_vista.data())
                           : _vista->_accesible(QModelIndex(_parte).siblingAtColumn(ModeloEvidencias::kTarjeta));
    }
    QAccessibleInterface *child(int n) const override
    {
        if (!isValid() || !esTarjeta() || n < 0 || n >= childCount())
            return nullptr;
        // Child n is the column kEditar + n, so the buttons are taken in column order.
        return _vista->_accesible(QModelIndex(_parte).siblingAtColumn(ModeloEvidencias::kEditar + n));
    }
    int childCount() const override { return esTarjeta() ? ModeloEvidencias::kPartes - 1 : 0; }
    int indexOfChild(const QAccessibleInterface *hijo) const override
    {
        for (int n = 0; n < childCount(); ++n)
            if (child(n) == hijo)
                return n;
        return -1;
    }
    // Coordinates are global, as rect() gives them; a point on the card outside both buttons gives
    // no child.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int n = 0; n < childCount(); ++n)
            if (QAccessibleInterface *hijo = child(n); hijo->rect().contains(x, y))
                return hijo;
        return nullptr;
    }
    // Set only while the keyboard is on one of this card's buttons.
    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex foco = isValid() ? _vista->parteConFoco() : QModelIndex();
        return esTarjeta() && foco.row() == _parte.row() && foco.column() != ModeloEvidencias::kTarjeta
                   ? _vista->_accesible(foco)
                   : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        return isValid() && t == QAccessible::Name ? _parte.data(Qt::AccessibleTextRole).toString() : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    // visualRect is in viewport coordinates; assistive technology expects screen coordinates.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = _vista->visualRect(_parte);
        return QRect(_vista->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return esTarjeta() ? QAccessible::ListItem : QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.focused = _vista->parteConFoco() == _parte;
        // Off screen when the part's rect does not touch the viewport at all.
        s.offscreen = !_vista->viewport()->rect().intersects(_vista->visualRect(_parte));
        s.invisible = !_vista->isVisible();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType tipo) override
    {
        return tipo == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    // Press emits the same pulsada as a click. Set-focus moves focus and the current part, and
    // currentChanged then scrolls to the part and announces it.
    void doAction(const QString &accion) override
    {
        if (!isValid())
            return;
        if (accion == pressAction())
            emit _vista->pulsada(_parte);
        else if (accion == setFocusAction()) {
            _vista->setFocus(Qt::OtherFocusReason);
            _vista->setCurrentIndex(_parte);
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    bool esTarjeta() const { return _parte.column() == ModeloEvidencias::kTarjeta; }
    int fila() const { return _parte.row(); }

private:
    QPointer<VistaEvidencias> _vista;
    QPersistentModelIndex _parte;
};

// The list: its cards are its children.
class VistaEvidencias::Accesible : public QAccessibleWidget {
public:
    // The list's children are its cards, one per model row; buttons are children of their cards.
    explicit Accesible(VistaEvidencias *vista) : QAccessibleWidget(vista, QAccessible::List) {}

    int childCount() const override { return vista()->model()->rowCount(); }
    QAccessibleInterface *child(int n) const override
    {
        return n >= 0 && n < childCount() ? vista()->_accesible(vista()->model()->index(n, 0)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *hijo) const override
    {
        const auto *parte = dynamic_cast<const AccesibleParte *>(hijo);
        // Only card interfaces are the list's children; a button gives −1.
        return parte && parte->isValid() && parte->esTarjeta() ? parte->fila() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // indexAt may answer a button, but the list's direct child is the card, so the card column
        // is taken. A point in a gap gives no child.
        const QModelIndex i = vista()->indexAt(vista()->viewport()->mapFromGlobal(QPoint(x, y)));
        return i.isValid() ? vista()->_accesible(i.siblingAtColumn(ModeloEvidencias::kTarjeta)) : nullptr;
    }
    // The focused part itself, which may be a button, not only its card.
    QAccessibleInterface *focusChild() const override { return vista()->_accesible(vista()->parteConFoco()); }

private:
    VistaEvidencias *vista() const { return static_cast<VistaEvidencias *>(widget()); }
};

QAccessibleInterface *VistaEvidencias::_fabricaAccesible(const QString &clase, QObject *objeto)
{
    // Only VistaEvidencias widgets get this interface; for any other class it returns null.
    if (clase == QLatin1String(staticMetaObject.className()) && objeto && objeto->isWidgetType())
        return new Accesible(static_cast<VistaEvidencias *>(objeto));
    return nullptr;
}

QAccessibleInterface *VistaEvidencias::_accesible(const QModelIndex &parte) const
{
    if (!parte.isValid() || parte.model() != model())
        return nullptr;
    // One interface per part, keyed by row·kPartes + column. A key whose registered interface is
    // no longer found gets a new one, registered in its place. Indexes of another model are
    // refused.
    const int clave = parte.row() * ModeloEvidencias::kPartes + parte.column();
    if (QAccessibleInterface *hecha = QAccessible::accessibleInterface(_accesibles.value(clave)))
        return hecha;
    auto *nueva = new AccesibleParte(const_cast<VistaEvidencias *>(this), parte);
    _accesibles.insert(clave, QAccessible::registerAccessibleInterface(nueva));
    return nueva;
}

void VistaEvidencias::_olvidarAccesibles()
{
    // Called on reset, where keys would name other evidences' parts, and on destruction.
    for (QAccessible::Id id : std::as_const(_accesibles))
        QAccessible::deleteAccessibleInterface(id);
    _accesibles.clear();
}

// ================================================================ the view

VistaEvidencias::VistaEvidencias(ModeloEvidencias *modelo, QWidget *padre)
    : QListView(padre), _delegado(new Delegado(this))
{
    // The factory is installed once per process, when the first view is built.
    static const bool fabrica = [] {
        QAccessible::installFactory(&VistaEvidencias::_fabricaAccesible);
        return true;
    }();
    Q_UNUSED(fabrica);
    setObjectName(QStringLiteral("vistaEvidencias"));
    // The page shows through between the cards (not the white box with a
    // border of the theme's lists).
    setStyleSheet(QStringLiteral("QListView#vistaEvidencias { background: transparent; border: none; }"));
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setItemDelegate(_delegado);
    setModel(modelo);
    // Focus comes only by Tab; clicks act through pulsada without taking focus.
    setFocusPolicy(Qt::TabFocus);
    // Tracking lets hover shading and the hand cursor follow the pointer with no button held.
    setMouseTracking(true);
    // The selected card is the model's kRolSeleccionada, not the view's selection.
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    // The list follows the part the keyboard reaches (currentChanged()).
    setAutoScroll(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Cards differ in height, so scrolling goes by pixels rather than by rows.
    setVerticalScrollMode(ScrollPerPixel);
}

VistaEvidencias::~VistaEvidencias() { _olvidarAccesibles(); }

// ---------------------------------------------------------------- layout

void VistaEvidencias::doItemsLayout()
{
    // Records the width the cards were laid out at, so resizeEvent can tell whether the heights
    // are stale.
    _anchoDispuesto = viewport()->width();
    QListView::doItemsLayout();
}

void VistaEvidencias::resizeEvent(QResizeEvent *e)
{
    QListView::resizeEvent(e);
    // The cards' heights follow the width their descriptions wrap in.
    if (viewport()->width() != _anchoDispuesto)
        scheduleDelayedItemsLayout();
}

void VistaEvidencias::updateGeometries()
{
    QListView::updateGeometries();
    // Set after the base call, which recalculates the scroll bar's steps: 20 px per arrow or wheel
    // step.
    verticalScrollBar()->setSingleStep(20);
}

// Every part's rect derives from the card's row: the row rect is trimmed to the card, and then the
// delegate's geometry gives the part. A row not laid out, or an index of another model, gives a
// null rect.
QRect VistaEvidencias::visualRect(const QModelIndex &i) const
{
    if (!i.isValid() || i.model() != model())
        return {};
    const QModelIndex tarjeta = i.siblingAtColumn(ModeloEvidencias::kTarjeta);
    const QRect item = QListView::visualRect(tarjeta);
    if (item.isNull())
        return {};
    return _delegado->geometria(tarjeta, tarjetaEnFila(item, i.row())).partes[i.column()];
}

// Buttons are tried before the card because their rects lie inside it. A point in a margin or gap
// gives no index, so a click there hits nothing.
QModelIndex VistaEvidencias::indexAt(const QPoint &p) const
{
    const QModelIndex tarjeta = QListView::indexAt(p);
    if (!tarjeta.isValid())
        return {};
    const Delegado::Geometria g = _delegado->geometria(tarjeta, visualRect(tarjeta));
    for (int parte : {ModeloEvidencias::kEditar, ModeloEvidencias::kEliminar, ModeloEvidencias::kTarjeta})
        if (g.partes[parte].contains(p))
            return tarjeta.siblingAtColumn(parte);
    return {};
}

void VistaEvidencias::scrollTo(const QModelIndex &i, ScrollHint pista)
{
    // A button comes into view with its card.
    if (i.isValid())
        QListView::scrollTo(i.siblingAtColumn(ModeloEvidencias::kTarjeta), pista);
}

// The current part counts only while the list has focus; without focus no ring is drawn and none
// is announced.
QModelIndex VistaEvidencias::parteConFoco() const { return hasFocus() ? currentIndex() : QModelIndex(); }

// A row with no card rect reports nothing cut.
bool VistaEvidencias::tituloRecortado(int fila) const
{
    const QRect r = visualRect(model()->index(fila, ModeloEvidencias::kTarjeta));
    return !r.isNull() && _delegado->tituloRecortado(model()->index(fila, 0), r.width());
}

bool VistaEvidencias::descripcionRecortada(int fila) const
{
    const QRect r = visualRect(model()->index(fila, ModeloEvidencias::kTarjeta));
    return !r.isNull() && _delegado->descripcionRecortada(model()->index(fila, 0), r.width());
}

// True only when the whole part is inside the viewport, not just part of it.
bool VistaEvidencias::_enVista(const QModelIndex &parte) const
{
    const QRect r = visualRect(parte);
    return !r.isNull() && viewport()->rect().contains(r);
}

// ---------------------------------------------------------------- the model's changes

void VistaEvidencias::dataChanged(const QModelIndex &desde, const QModelIndex &hasta, const QList<int> &roles)
{
    QListView::dataChanged(desde, hasta, roles);
    // The changed rows are measured again, relaid out because their heights may change, and
    // repainted with their shadows.
    _delegado->olvidar(desde.row(), hasta.row());
    // The selected card's thicker border leaves its texts less room: its
    // description may take another line.
    scheduleDelayedItemsLayout();
    for (int f = desde.row(); f <= hasta.row(); ++f)
        _actualizarTarjeta(f);
}

void VistaEvidencias::reset()
{
    // New evidences, or other ones: every card is measured again.
    _delegado->olvidar();
    _olvidarAccesibles();
    // Hover and press pointed at rows of the old contents.
    _encima = _pulsado = QModelIndex();
    QListView::reset();
}

void VistaEvidencias::currentChanged(const QModelIndex &actual, const QModelIndex &anterior)
{
    // Not QListView's: it would tell assistive technology of the card for a button.
    QAbstractItemView::currentChanged(actual, anterior);
    // The previous card is repainted to drop its ring; _mostrarFoco repaints the new one.
    if (anterior.isValid())
        _actualizarTarjeta(anterior.row());
    _mostrarFoco();
}

void VistaEvidencias::_mostrarFoco()
{
    // Repaints, scrolls to and announces the focused part; with no focus in the list there is
    // nothing to show.
    const QModelIndex actual = parteConFoco();
    if (!actual.isValid())
        return;
    _actualizarTarjeta(actual.row());
    scrollTo(actual);
    // The event is built only while assistive technology listens, since building it creates the
    // part's interface.
    if (QAccessible::isActive()) {
        QAccessibleEvent foco(_accesible(actual), QAccessible::Focus);
        QAccessible::updateAccessibility(&foco);
    }
}

void VistaEvidencias::_actualizarTarjeta(int fila)
{
    // With the shadows it throws on its neighbours and they on it.
    const QRect r = visualRect(model()->index(fila, ModeloEvidencias::kTarjeta));
    if (!r.isNull())
        viewport()->update(r.adjusted(-kAlcanceSombra, -kAlcanceSombra, kAlcanceSombra, kAlcanceSombra));
}

void VistaEvidencias::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // Scrolling by wheel or scroll bar must not leave the keyboard focus out of sight.
    _seguirAlDesplazar();
}

// Moves the focus to the same part of a card fully in view. When the focused part is left above,
// the first fully visible card is taken; when it is left below, the last. Example: focus on row
// 3's bin, scrolled down until rows 5 to 7 show whole → row 5's bin; scrolled up instead → row 7's
// bin.
void VistaEvidencias::_seguirAlDesplazar()
{
    const QModelIndex actual = parteConFoco();
    if (!actual.isValid() || _enVista(actual))
        return;
    // Past the part going down, the first card in view; going up, the last.
    const bool quedoArriba = visualRect(actual).top() < 0;
    const QModelIndex primera = QListView::indexAt(QPoint(kMargenIzquierdo, 0));
    int elegida = -1;
    for (int f = primera.isValid() ? primera.row() : 0; f < model()->rowCount(); ++f) {
        if (_enVista(model()->index(f, actual.column())))
            elegida = f;
        else if (elegida >= 0)
            break;
        if (elegida >= 0 && quedoArriba)
            break;
    }
    if (elegida >= 0)
        setCurrentIndex(model()->index(elegida, actual.column()));
}

// ---------------------------------------------------------------- the mouse

void VistaEvidencias::_setEncima(const QModelIndex &i)
{
    // Same part as before: nothing to repaint.
    if (QPersistentModelIndex(i) == _encima)
        return;
    const int antes = _encima.isValid() ? _encima.row() : -1;
    _encima = i;
    if (antes >= 0)
        _actualizarTarjeta(antes);
    // Moving between parts of one card repaints it once.
    if (i.isValid() && i.row() != antes)
        _actualizarTarjeta(i.row());
    // The hand over a card and its buttons.
    if (i.isValid())
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void VistaEvidencias::mousePressEvent(QMouseEvent *e)
{
    // Only a left press is remembered. The base class is not called, so a click does not move the
    // current part.
    _pulsado = e->button() == Qt::LeftButton ? indexAt(e->position().toPoint()) : QModelIndex();
    e->accept();
}

// A double click counts as a second press, so the second click still acts on release.
void VistaEvidencias::mouseDoubleClickEvent(QMouseEvent *e) { mousePressEvent(e); }

void VistaEvidencias::mouseMoveEvent(QMouseEvent *e)
{
    _setEncima(indexAt(e->position().toPoint()));
    e->accept();
}

void VistaEvidencias::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    // A release with no remembered press, or of another button, does nothing.
    if (e->button() != Qt::LeftButton || !_pulsado.isValid())
        return;
    const QModelIndex pulsado = _pulsado;
    // Cleared before emitting, so each press acts at most once.
    _pulsado = QModelIndex();
    const QPoint pos = e->position().toPoint();
    // A button acts when the press and the release fall on it; the card
    // when the release falls anywhere on the card that was pressed.
    const bool suelta = pulsado.column() == ModeloEvidencias::kTarjeta ? visualRect(pulsado).contains(pos)
                                                                       : indexAt(pos) == pulsado;
    if (suelta)
        emit pulsada(pulsado);
}

bool VistaEvidencias::viewportEvent(QEvent *e)
{
    // Leaving the viewport clears the hover shade and the hand cursor.
    if (e->type() == QEvent::Leave)
        _setEncima(QModelIndex());
    return QListView::viewportEvent(e);
}

// ---------------------------------------------------------------- the keyboard

QModelIndex VistaEvidencias::moveCursor(CursorAction accion, Qt::KeyboardModifiers)
{
    // Next and previous walk every part in row order, as n = row·kPartes + column. With no current
    // part, Next starts at row 0's card and Previous at the last row's last part. Stepping past
    // either end gives an invalid index, which focusNextPrevChild takes as the signal to leave the
    // list.
    const QModelIndex actual = currentIndex();
    const int partes = ModeloEvidencias::kPartes, filas = model()->rowCount();
    switch (accion) {
    case MoveNext:
    case MovePrevious: {
        const int n = actual.isValid() ? actual.row() * partes + actual.column()
                                       : (accion == MoveNext ? -1 : filas * partes);
        const int siguiente = n + (accion == MoveNext ? 1 : -1);
        if (siguiente < 0 || siguiente >= filas * partes)
            return {};
        return model()->index(siguiente / partes, siguiente % partes);
    }
    case MoveUp:
    case MoveDown: {
        // Up and down keep the column, so focus on a pencil moves to the next card's pencil; at
        // the first or last row the current part stays.
        const int fila = actual.row() + (accion == MoveDown ? 1 : -1);
        return actual.isValid() && fila >= 0 && fila < filas ? actual.siblingAtRow(fila) : actual;
    }
    case MovePageUp:
    case MovePageDown: {
        if (!actual.isValid())
            return actual;
        // The same part of the card a viewport's height away, or of the
        // first or last card.
        const int paso = accion == MovePageDown ? viewport()->height() : -viewport()->height();
        const QRect r = visualRect(actual.siblingAtColumn(ModeloEvidencias::kTarjeta));
        const QModelIndex alli = QListView::indexAt(QPoint(r.center().x(), r.center().y() + paso));
        // If no card lies a page away, the move goes to the last card, or for Page Up to the
        // first.
        const int fila = alli.isValid() ? alli.row() : (accion == MovePageDown ? filas - 1 : 0);
        return actual.siblingAtRow(fila);
    }
    default: return actual;
    }
}

bool VistaEvidencias::focusNextPrevChild(bool siguiente)
{
    // Tab and Shift+Tab move part by part only while the list holds focus.
    if (hasFocus()) {
        const QModelIndex i = moveCursor(siguiente ? MoveNext : MovePrevious, Qt::NoModifier);
        if (i.isValid()) {
            setCurrentIndex(i);
            return true;
        }
    }
    // Past the last part, or before the first, the list is left.
    return QWidget::focusNextPrevChild(siguiente);
}

void VistaEvidencias::keyPressEvent(QKeyEvent *e)
{
    const QModelIndex actual = currentIndex();
    // The press keys (esTeclaDePulsar) act on the current part as a click does.
    if (esTeclaDePulsar(*e) && actual.isValid()) {
        Pulsacion::pulsar(e, [this, actual] { emit pulsada(actual); });
        return;
    }
    CursorAction accion;
    switch (e->key()) {
    case Qt::Key_Up: accion = MoveUp; break;
    case Qt::Key_Down: accion = MoveDown; break;
    case Qt::Key_PageUp: accion = MovePageUp; break;
    case Qt::Key_PageDown: accion = MovePageDown; break;
    // Other keys, Left and Right among them, are ignored and go on to the parent.
    default: e->ignore(); return;
    }
    // The focus moves, and the list scrolls with it.
    e->accept();
    // Moving only on a real change makes currentChanged scroll to the part and announce it.
    if (const QModelIndex i = moveCursor(accion, e->modifiers()); i.isValid() && i != actual)
        setCurrentIndex(i);
}

void VistaEvidencias::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    const int filas = model()->rowCount();
    // An empty list has no part to focus.
    if (filas == 0)
        return;
    // Tab comes in at the first card, Shift+Tab at the last card's bin.
    const QModelIndex antes = currentIndex();
    if (e->reason() == Qt::BacktabFocusReason)
        setCurrentIndex(model()->index(filas - 1, ModeloEvidencias::kEliminar));
    else if (e->reason() == Qt::TabFocusReason || !antes.isValid())
        setCurrentIndex(model()->index(0, ModeloEvidencias::kTarjeta));
    // When the current part did not change, currentChanged does not run, so the ring is drawn and
    // the part announced here.
    if (currentIndex() == antes)
        _mostrarFoco();
}

void VistaEvidencias::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    // The ring goes, since parteConFoco is now invalid.
    if (currentIndex().isValid())
        _actualizarTarjeta(currentIndex().row());
}
