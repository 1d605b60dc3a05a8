/*
 * Paints the daily-work matrix in one widget of fixed size: a heading row over one row per
 * student, with the names first and then one column per indicator, all at fixed pixel sizes.
 * pintar draws any rectangle of it. It serves both the table's own paintEvent and three FijaMatriz
 * overlays that fijarNombres places on the scroll area's viewport. Each overlay watches the
 * table's Move and Resize events, follows it along one axis and paints the table's picture for its
 * own part, so the names and headings stay in view while the cells scroll. Cell text comes from
 * lineasCelda, and event shows a student's whole name in a tooltip wherever nombreMostrado had to
 * cut it.
 */
#include "cotidiano_matriz.h"

#include "servicios/nombres.h"
#include "servicios/numeros.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/formato.h"
#include "widgets/tema.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

// A part of the matrix kept in view while the rest scrolls, painted again
// over the scroll area's viewport: the names column (at the left edge,
// following the table up and down), the heading row (at the top edge,
// following it sideways) and their corner (fixed). Unscrolled each covers
// the same pixels with the same picture. Clicks, the wheel and tooltips
// reach the table beneath.
class FijaMatriz : public QWidget {
public:
    // The part decides both where the overlay sits and how much of the table it paints: Nombres
    // and Esquina paint only the first column, Cabecera every column.
    enum Parte { Nombres, Cabecera, Esquina };

    // Made a child of the viewport, not of the table, so scrolling moves the table beneath it
    // while it stays put; it takes its place and goes on top at once, before the table first
    // moves.
    FijaMatriz(TablaMatrizCotidiano *tabla, QWidget *viewport, Parte parte, const char *nombre)
        : QWidget(viewport), _tabla(tabla), _parte(parte)
    {
        setObjectName(QLatin1String(nombre));
        // Mouse events pass through to what lies beneath, here the table, so the overlay never
        // takes a click or the wheel.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The scroll area scrolls by moving the table widget, so the table's Move events are what
        // tell the overlay to follow.
        tabla->installEventFilter(this);
        _seguir();
        // Each new overlay is raised above its siblings, so the last one made ends up on top;
        // fijarNombres relies on this order.
        raise();
        show();
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == _tabla && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
            _seguir();
        // The filter only watches: the event still goes on to the table.
        return QWidget::eventFilter(o, e);
    }
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        // Scrolled, the gaps hide the cells passing under them.
        const QColor fondo = parentWidget()->palette().color(parentWidget()->backgroundRole());
        // The heading and the corner are filled whole, which covers the gaps between headings; the
        // names strip needs only the gap at its right, and only once the table is scrolled
        // sideways, since unscrolled nothing passes under it.
        if (_parte != Nombres)
            p.fillRect(rect(), fondo);
        else if (_tabla->x() < 0)
            p.fillRect(QRect(TablaMatrizCotidiano::kAnchoNombre, 0, TablaMatrizCotidiano::kSeparacion, height()), fondo);
        // Where an overlay covers the table its coordinates match the table's own (see _seguir),
        // so the table's painting code draws straight into it; a Cabecera is only kAltoCabecera
        // tall, so of everything painted only the heading row shows.
        _tabla->pintar(p, e->rect(), _parte == Cabecera ? _tabla->columnas() : 1);
    }

private:
    // Places the overlay so its origin matches the table's on the axis it follows. The names keep
    // x 0 and take the table's y, the heading keeps y 0 and takes its x, and the corner follows
    // neither. Example: with the table at (−300, −90), the names sit at (0, −90) and the heading
    // at (−300, 0).
    void _seguir()
    {
        const int anchoNombres = TablaMatrizCotidiano::kAnchoNombre + TablaMatrizCotidiano::kSeparacion;
        const QRect g = _parte == Nombres ? QRect(0, _tabla->y(), anchoNombres, _tabla->height())
                        : _parte == Cabecera
                            ? QRect(_tabla->x(), 0, _tabla->width(), TablaMatrizCotidiano::kAltoCabecera)
                            : QRect(0, 0, anchoNombres, TablaMatrizCotidiano::kAltoCabecera);
        if (geometry() != g)
            setGeometry(g);
        // Repaints even when the geometry holds: a sideways scroll leaves the names strip where it
        // was but changes whether its gap must be filled.
        update();
    }

    TablaMatrizCotidiano *_tabla;
    Parte _parte;
};

} // namespace

TablaMatrizCotidiano::TablaMatrizCotidiano(const Filas &indicadores, const Api::MatrizCotidiano &matriz, QWidget *padre)
    : QWidget(padre), _indicadores(indicadores), _matriz(matriz)
{
    // The size is fixed from the indicators and students given here, so the scroll area scrolls
    // the table instead of stretching or squeezing it.
    setFixedSize(sizeHint());
}

QSize TablaMatrizCotidiano::sizeHint() const
{
    const int n = int(_indicadores.size());
    // Example: 3 indicators and 40 students give 170·3 + 200 + 12·3 = 746 by 110 + 45·40 + 1 =
    // 1911 pixels.
    return {170 * n + kAnchoNombre + kSeparacion * n, kAltoCabecera + kAltoFila * int(_matriz.size()) + 1};
}

QStringList TablaMatrizCotidiano::lineasCelda(const Fila &celda)
{
    if (!ModeloIndividualCotidiano::conNota(celda))
        return {QStringLiteral("--")};
    QStringList r{QString::number(Numeros::aEntero(celda.value(QStringLiteral("nota"))))};
    if (!celda.value(QStringLiteral("porcentaje_logro")).isNull())
        r << Formato::logro(Numeros::aDouble(celda.value(QStringLiteral("porcentaje_logro"))));
    return r;
}

QStringList TablaMatrizCotidiano::texto(int fila, int columna) const
{
    // Column 0 is the names and columns 1 to n are the indicators, so `columna` may equal the
    // count of indicators; any index outside these gives no lines.
    if (fila < 0 || fila >= _matriz.size() || columna < 0 || columna > _indicadores.size())
        return {};
    // The pair's second member holds the student's row: what is stored under 0 goes to the name
    // formatter, and each indicator's cell is looked up by that indicator's id.
    const Api::FilaMatrizCotidiano &f = _matriz.at(fila).second;
    if (columna == 0)
        return {Nombres::apellidosYNombre(f.value(0))};
    return lineasCelda(f.value(idDe(_indicadores.at(columna - 1))));
}

void TablaMatrizCotidiano::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    // The table paints every column; the overlays ask for fewer.
    pintar(p, e->rect(), int(_indicadores.size()) + 1);
}

void TablaMatrizCotidiano::pintar(QPainter &p, const QRect &visible, int columnas) const
{
    // Antialiasing stays off so the 1-pixel borders fall on whole pixels; it is switched on only
    // around the rounded badge.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor borde = Tema::kBorde;
    const QColor cabecera = Tema::kPrimarioClaro;
    QFont normal = _fuenteNombre();
    QFont negrita = normal;
    negrita.setBold(true);
    QFont pequena = normal;
    pequena.setPixelSize(11);
    // Column 0 starts at 0, and column c ≥ 1 starts at 212 + (c−1)·172, so column 3 starts at 556;
    // each column leaves a kSeparacion gap after it.
    const auto x0 = [](int columna) {
        return columna == 0 ? 0 : kAnchoNombre + kSeparacion + (columna - 1) * (kAnchoColumna + kSeparacion);
    };
    const auto ancho = [](int columna) { return columna == 0 ? kAnchoNombre : kAnchoColumna; };
    // Clamped so that a caller asking for more columns than exist gets only the existing ones.
    columnas = std::min(columnas, int(_indicadores.size()) + 1);

    // Heading row.
    for (int col = 0; col < columnas; ++col) {
        const QRect r(x0(col), 0, ancho(col), kAltoCabecera);
        // Only cells that meet the part being repainted are drawn, in the heading as in the rows.
        if (!r.intersects(visible))
            continue;
        p.fillRect(r, cabecera);
        p.setPen(borde);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (col == 0) {
            p.setFont(negrita);
            p.setPen(Tema::kPrimarioOscuro);
            p.drawText(r.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Estudiante"));
            continue;
        }
        const Fila &i = _indicadores.at(col - 1);
        // The badge "#i".
        const QString insignia = QStringLiteral("#%1").arg(col);
        p.setFont(pequena);
        // The pill is as wide as the text plus 12 and is 18 tall; a corner radius of 9, half that
        // height, rounds its ends fully.
        const QRect ri(r.left() + 8, r.top() + 6, p.fontMetrics().horizontalAdvance(insignia) + 12, 18);
        p.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath pastilla;
        pastilla.addRoundedRect(ri, 9, 9);
        p.fillPath(pastilla, Tema::kPrimario);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Tema::kBlanco);
        p.drawText(ri, Qt::AlignCenter, insignia);
        // The name, in up to three lines.
        p.setFont(negrita);
        p.setPen(Tema::kTexto);
        const QFontMetrics fm(negrita);
        // Room for three lines of the bold font, starting 28 pixels below the heading's top, 8
        // pixels in from each side.
        const QRect rn(r.left() + 8, r.top() + 28, r.width() - 16, fm.lineSpacing() * 3);
        QString nombre = i.value(QStringLiteral("nombre")).toString();
        QStringList lineas;
        QString resto = nombre;
        // Each pass takes the longest head of the remaining text that fits. While too wide, the
        // cut moves back to the last space before it, or by one character when no space lies after
        // index 0. On the third line, if the rest still does not fit, the whole rest is elided
        // instead.
        while (!resto.isEmpty() && lineas.size() < 3) {
            int corte = int(resto.size());
            while (corte > 0 && fm.horizontalAdvance(resto.left(corte)) > rn.width()) {
                const int blanco = int(resto.lastIndexOf(QLatin1Char(' '), corte - 1));
                corte = blanco > 0 ? blanco : corte - 1;
            }
            // One character is taken even when it does not fit, so every pass shortens the rest
            // and the loop ends.
            if (corte <= 0)
                corte = 1;
            if (lineas.size() == 2 && corte < resto.size()) {
                lineas << fm.elidedText(resto, Qt::ElideRight, rn.width());
                resto.clear();
                break;
            }
            lineas << resto.left(corte).trimmed();
            resto = resto.mid(corte).trimmed();
        }
        for (int k = 0; k < lineas.size(); ++k)
            p.drawText(QRect(rn.left(), rn.top() + k * fm.lineSpacing(), rn.width(), fm.lineSpacing()),
                       Qt::AlignLeft | Qt::AlignVCenter, lineas.at(k));
        // The range and the dates.
        p.setFont(pequena);
        p.setPen(Tema::kTextoSecundario);
        // The range line reads the indicator's maximum, e.g. "1-10"; the dates come from
        // fecha_inicio and fecha_fin and share the same line, right-aligned.
        const QString rango = QStringLiteral("1-%1").arg(Numeros::aEntero(i.value(QStringLiteral("puntaje_maximo"))));
        const QString fechas = FechaPantalla::formatearTexto(i.value(QStringLiteral("fecha_inicio")).toString(),
                                                             FechaPantalla::kDiaMesNumerico)
                               + QStringLiteral("-")
                               + FechaPantalla::formatearTexto(i.value(QStringLiteral("fecha_fin")).toString(),
                                                               FechaPantalla::kDiaMesNumerico);
        p.drawText(QRect(r.left() + 8, r.bottom() - 20, r.width() - 16, 16), Qt::AlignLeft | Qt::AlignVCenter, rango);
        p.drawText(QRect(r.left() + 8, r.bottom() - 20, r.width() - 16, 16), Qt::AlignRight | Qt::AlignVCenter, fechas);
    }

    // One row per student.
    const int primera = qMax(0, (visible.top() - kAltoCabecera) / kAltoFila);
    const int ultima = qMin(int(_matriz.size()) - 1, (visible.bottom() - kAltoCabecera) / kAltoFila);
    for (int fila = primera; fila <= ultima; ++fila) {
        const int y = kAltoCabecera + fila * kAltoFila;
        const Api::FilaMatrizCotidiano &f = _matriz.at(fila).second;
        for (int col = 0; col < columnas; ++col) {
            const QRect r(x0(col), y, ancho(col), kAltoFila);
            if (!r.intersects(visible))
                continue;
            // Odd rows get the grey section background, even rows white.
            p.fillRect(r, fila % 2 ? Tema::kGrisFondoSeccion : QColor(Tema::kBlanco));
            p.setPen(borde);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            if (col == 0) {
                p.setFont(normal);
                p.setPen(Tema::kTexto);
                // The name is the cut one from nombreMostrado, so what is drawn and what the
                // tooltip test measures agree.
                p.drawText(r.adjusted(10, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, nombreMostrado(fila));
                continue;
            }
            const QStringList lineas = lineasCelda(f.value(idDe(_indicadores.at(col - 1))));
            // "--" is what lineasCelda returns for a cell without a score.
            if (lineas.size() == 1 && lineas.first() == QStringLiteral("--")) {
                p.setFont(normal);
                p.setPen(Tema::kGris500);
                p.drawText(r, Qt::AlignCenter, lineas.first());
                continue;
            }
            // A lone score is centred in the cell's height less 8; with an achievement, the score
            // takes the top 20 pixels and the achievement gets 16 pixels below it.
            const QRect arriba(r.left(), r.top() + 4, r.width(), lineas.size() > 1 ? 20 : r.height() - 8);
            p.setFont(negrita);
            p.setPen(Tema::kTexto);
            p.drawText(arriba, Qt::AlignCenter, lineas.first());
            if (lineas.size() > 1) {
                p.setFont(pequena);
                p.setPen(Tema::kExito);
                p.drawText(QRect(r.left(), r.top() + 23, r.width(), 16), Qt::AlignCenter, lineas.at(1));
            }
        }
    }
}

void TablaMatrizCotidiano::fijarNombres(QWidget *viewport)
{
    // Stacked as they overlap: the corner over the names over the headings.
    new FijaMatriz(this, viewport, FijaMatriz::Cabecera, "filaCabeceraMatriz");
    new FijaMatriz(this, viewport, FijaMatriz::Nombres, "columnaNombresMatriz");
    new FijaMatriz(this, viewport, FijaMatriz::Esquina, "esquinaMatriz");
}

int TablaMatrizCotidiano::columnas() const { return int(_indicadores.size()) + 1; }

QString TablaMatrizCotidiano::nombreMostrado(int fila, bool *recortado) const
{
    // The width is the column less the 10 and 8 pixels of padding the name is drawn within (200 −
    // 18 = 182), measured in the same font as painted, so "recortado" means cut on screen.
    return lineaRecortada(texto(fila, 0).value(0), _fuenteNombre(), kAnchoNombre - 18, recortado);
}

QFont TablaMatrizCotidiano::_fuenteNombre() const
{
    QFont f = font();
    // 13-pixel text based on the widget's font, shared by drawing and measuring names.
    f.setPixelSize(13);
    return f;
}

bool TablaMatrizCotidiano::event(QEvent *e)
{
    // Every event other than a tooltip goes on unchanged.
    if (e->type() != QEvent::ToolTip)
        return QWidget::event(e);
    // A student's name cut to its column shows whole in a tooltip. The names
    // drawn at the viewport's left edge are the ones under the pointer there,
    // below the headings kept at its top.
    auto *ayuda = static_cast<QHelpEvent *>(e);
    const QPoint en = ayuda->pos();
    // Rows count from below the heading: a pointer at table y 200 is over row (200−110)/45 = 2.
    const int fila = (en.y() - kAltoCabecera) / kAltoFila;
    // The test mixes frames. en.x()+x() and en.y()+y() place the pointer in the viewport, where
    // the names overlay stands at the left and the heading overlay at the top; en.y() ≥
    // kAltoCabecera keeps it off the table's own heading. Example: with the table scrolled 300 to
    // the left, a pointer at table x 350 is at viewport x 50, over a drawn name.
    const bool sobreNombre = en.x() + x() < kAnchoNombre && en.y() + y() >= kAltoCabecera && en.y() >= kAltoCabecera
                             && fila < int(_matriz.size());
    bool recortado = false;
    if (sobreNombre)
        nombreMostrado(fila, &recortado);
    if (recortado)
        QToolTip::showText(ayuda->globalPos(), Tema::ayudaPlana(texto(fila, 0).value(0)), this,
                           QRect(-x(), kAltoCabecera + fila * kAltoFila, kAnchoNombre, kAltoFila));
    else
        QToolTip::hideText();
    // Returning true takes the event either way, so no default tooltip follows.
    return true;
}
