/*
 * Paints the grade-entry tables' cells by hand: DelegadoIngreso draws each points or remark field
 * by borrowing the style options of hidden sample line edits, so painted fields look like live
 * ones, and crearCampo builds the real line edit for a cell that is opened. TablaIngreso pairs one
 * delegate with its model in either the by-student or the by-component layout. preparar must run
 * once the style sheets apply, because the samples and the rows' height come from it.
 * FilaTablasIngreso places three tables side by side, giving the parts' table whatever width the
 * names and finals leave, up to its columns' full width.
 */
#include "ingreso_dirov_tabla.h"

#include "ingreso_dirov_modelo.h"
#include "widgets/tema.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

using Tipo = ModeloIngreso::Tipo;

namespace {

// A field is its part's column less 16, so 120 px wide; centred in a 136 px by-student cell it
// leaves 8 px on each side.
constexpr int kAnchoCampo = TablaIngreso::kAnchoParte - 16;
constexpr int kMaximoPuntos = 140; // the points field of the by-component view
// The by-component row: its margins, and the gap between its three cells.
constexpr int kMargenFila = 12, kMargenVertical = 6, kEspacioFila = 12;

// A cell without the kRolTipo role reads as 0, which is Tipo::Nombre.
Tipo tipoDe(const QModelIndex &i) { return Tipo(i.data(ModeloIngreso::kRolTipo).toInt()); }

// Any other text, such as a pending condition or an empty one, gets the warning colour.
QColor colorCondicion(const QString &condicion)
{
    if (condicion == QLatin1String("Aprobado"))
        return Tema::kExito;
    if (condicion == QLatin1String("Reprobado"))
        return Tema::kError;
    return Tema::kAdvertencia;
}

// A points field with its "%" drawn at the right, inside the frame.
class CampoPuntos : public QLineEdit {
public:
    // The 12 px right margin keeps typed text clear of the "%" drawn 8 px in from the right edge.
    explicit CampoPuntos(const QString &texto) : QLineEdit(texto) { setTextMargins(0, 0, 12, 0); }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        // The base field is painted first so the "%" lands over its frame; the pen follows the
        // enabled state, just as pintarCampo does for the painted fields.
        QLineEdit::paintEvent(e);
        QPainter p(this);
        p.setPen(isEnabled() ? Tema::kTextoSecundario : Tema::kPrimarioOscuro);
        p.drawText(rect().adjusted(0, 0, -8, 0), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("%"));
    }
};

// A line edit that lends its style options to the painting of the cells.
class MuestraCampo : public QLineEdit {
public:
    using QLineEdit::initStyleOption;
};

// A sideways bar that holds its room and draws nothing.
class BarraVacia : public QScrollBar {
public:
    // Disabled so it takes no input, and with nothing painted it only reserves its height under
    // the rows.
    BarraVacia() : QScrollBar(Qt::Horizontal) { setEnabled(false); }

protected:
    void paintEvent(QPaintEvent *) override {}
};

// The by-student headings: white bold text on the primary colour.
class CabezaIngreso : public QHeaderView {
public:
    explicit CabezaIngreso(QWidget *padre) : QHeaderView(Qt::Horizontal, padre)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Fixed);
        setMinimumSectionSize(1);
    }

protected:
    void paintSection(QPainter *p, const QRect &r, int seccion) const override
    {
        p->save();
        p->fillRect(r, Tema::kPrimario);
        QFont f = font();
        f.setBold(true);
        p->setFont(f);
        p->setPen(Tema::kBlanco);
        // The alignment comes from the model, so each heading lines up with its column's cells.
        const int alineado = model()->headerData(seccion, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
        // A label's padding, and its indent on the side it is aligned to.
        const int sangria = alineado & Qt::AlignLeft ? QFontMetrics(f).horizontalAdvance(QLatin1Char('x')) / 2 : 0;
        p->drawText(r.adjusted(8 + sangria, 6, -8, -6), alineado,
                    model()->headerData(seccion, Qt::Horizontal, Qt::DisplayRole).toString());
        p->restore();
    }
};

} // namespace

// Paints the cells as the fields and labels they stand for and opens the
// line edit of a points field or a remark.
class TablaIngreso::DelegadoIngreso : public DelegadoCampos {
public:
    // The number font is for the by-component circle, the name is demibold only by student, and
    // _negrita is used for the grade and condition badges.
    DelegadoIngreso(QAbstractItemView *vista, bool porEstudiante) : DelegadoCampos(vista), _porEstudiante(porEstudiante)
    {
        _fuenteNumero = vista->font();
        _fuenteNumero.setPixelSize(11);
        _fuenteNumero.setBold(true);
        _fuenteNombre = vista->font();
        if (_porEstudiante)
            _fuenteNombre.setWeight(QFont::DemiBold);
        _negrita = vista->font();
        _negrita.setBold(true);
    }

    // Made once the view stands under its style sheets: never shown, the
    // fields that lend their look to the painted ones.
    void preparar(QAbstractItemView *vista)
    {
        // Each sample is parented to the viewport so the view's style sheets reach it, hidden, and
        // polished so its style, font and palette are final before any cell borrows them. The
        // derived sample is disabled and carries the "derivado" property so a style sheet can tell
        // it apart.
        const auto muestra = [vista](bool derivado, const char *nombre) {
            auto *m = new MuestraCampo();
            m->setObjectName(QLatin1String(nombre));
            if (derivado) {
                m->setProperty("derivado", true);
                m->setEnabled(false);
            }
            m->setParent(vista->viewport());
            m->hide();
            m->ensurePolished();
            return m;
        };
        _puntos = muestra(false, "puntos");
        _derivado = muestra(true, "puntos");
        _observacion = muestra(false, "observacion");
        // The field height comes from the polished sample, and both caja and altoFila use it, so
        // cells must not be sized before preparar.
        _altoCampo = _puntos->sizeHint().height();
    }
    int altoFila() const
    {
        // By component the row's line lies over its bottom margin.
        return _porEstudiante ? TablaIngreso::kAltoFila
                              : 2 * kMargenVertical + std::max({_altoCampo, 24, QFontMetrics(_fuenteNombre).height()});
    }

    // Where a field's frame lies in its cell.
    QRect caja(const QRect &celda, Tipo t) const
    {
        // By student every field is a centred 120 px box. By component the points box is at most
        // 140 px and centred in its interior, and the remark fills its interior's width; both are
        // centred vertically.
        if (_porEstudiante)
            return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(kAnchoCampo, _altoCampo), celda);
        const QRect dentro = interior(celda, t);
        if (t == Tipo::Puntos)
            return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                       QSize(std::min(kMaximoPuntos, dentro.width()), _altoCampo), dentro);
        return QRect(dentro.left(), dentro.top() + (dentro.height() - _altoCampo) / 2, dentro.width(), _altoCampo);
    }
    QRect cajaCampo(const QRect &celda, const QModelIndex &i) const override { return caja(celda, tipoDe(i)); }

    void pintarCelda(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        const Tipo t = tipoDe(i);
        p->save();
        // The row: white (every other one tinted by component) over its line.
        const bool par = !_porEstudiante && i.row() % 2 == 1;
        p->fillRect(op.rect, par ? Tema::kFondo : Tema::kBlanco);
        p->setPen(Tema::kBorde);
        // The row's line is drawn on its bottom pixel row; by student the name rectangle stops one
        // pixel short of it.
        p->drawLine(op.rect.left(), op.rect.bottom(), op.rect.right(), op.rect.bottom());
        switch (t) {
        case Tipo::Nombre: pintarCeldaNombre(p, op, i); break;
        case Tipo::Puntos:
        case Tipo::Observacion:
            // A derived grade is painted with the disabled sample, so it reads as read-only.
            pintarCampo(p, caja(op.rect, t), i.data().toString(),
                        t == Tipo::Puntos ? (i.data(ModeloIngreso::kRolDerivado).toBool() ? _derivado : _puntos)
                                          : _observacion);
            break;
        case Tipo::Final:
        case Tipo::Condicion: pintarCondicion(p, op.rect, i, t); break;
        case Tipo::Relleno: break;
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Every cell hints one part's column width; the columns' real widths come from the header
        // or from setAnchos.
        return {TablaIngreso::kAnchoParte, altoFila()};
    }

    Nombre nombreEn(const QRect &celda, const QModelIndex &i) const override
    {
        // Only name cells give a name rectangle; every other cell returns a default Nombre.
        if (tipoDe(i) != Tipo::Nombre)
            return {};
        return {rectoNombre(celda), _fuenteNombre, Tema::kTexto};
    }

    // A click selects the points, not the remark.
    bool clicSelecciona(const QModelIndex &i) const override { return tipoDe(i) == Tipo::Puntos; }
    QWidget *crearCampo(QWidget *padre, const QModelIndex &i) const override
    {
        // The placeholders match the ones pintarCampo paints for empty cells ("0" and "Opcional"),
        // so opening a field does not change how it looks. The "clave" property carries the cell's
        // student_part key.
        QLineEdit *campo = nullptr;
        if (tipoDe(i) == Tipo::Puntos) {
            campo = new CampoPuntos(i.data().toString());
            campo->setObjectName(QStringLiteral("puntos"));
            campo->setAlignment(Qt::AlignCenter);
            campo->setPlaceholderText(QStringLiteral("0"));
            campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        } else {
            campo = new QLineEdit(i.data().toString());
            campo->setObjectName(QStringLiteral("observacion"));
            campo->setPlaceholderText(QStringLiteral("Opcional"));
        }
        campo->setProperty("clave", i.data(ModeloIngreso::kRolClave));
        campo->setParent(padre);
        return campo;
    }

private:
    QRect interior(const QRect &celda, Tipo t) const
    {
        // By component the row's margins and gaps fall on the cells' sides.
        const int izquierda = t == Tipo::Nombre ? kMargenFila : kEspacioFila / 2;
        const int derecha = t == Tipo::Observacion ? kMargenFila : kEspacioFila / 2;
        return celda.adjusted(izquierda, kMargenVertical, -derecha, -kMargenVertical);
    }
    QRect rectoNombre(const QRect &celda) const
    {
        if (_porEstudiante)
            return celda.adjusted(12, 0, -12, -1);
        // By component the name starts 34 px into the interior: the 24 px number circle plus a 10
        // px gap.
        return interior(celda, Tipo::Nombre).adjusted(24 + 10, 0, 0, 0);
    }

    void pintarCeldaNombre(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const
    {
        if (!_porEstudiante) {
            const QRect dentro = interior(op.rect, Tipo::Nombre);
            // A 24 px circle, centred vertically, holding the row's number from kRolNumero.
            const QRect circulo(dentro.left(), dentro.top() + (dentro.height() - 24) / 2, 24, 24);
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::NoPen);
            p->setBrush(Tema::kPrimario);
            p->drawEllipse(circulo);
            p->setFont(_fuenteNumero);
            p->setPen(Tema::kBlanco);
            p->drawText(circulo, Qt::AlignCenter, QString::number(i.data(ModeloIngreso::kRolNumero).toInt()));
        }
        pintarNombre(p, op.rect, i);
    }

    // A line edit's frame, text (or hint) and, for points, its "%".
    void pintarCampo(QPainter *p, const QRect &r, const QString &texto, MuestraCampo *m) const
    {
        QStyleOptionFrame o;
        // The frame is drawn with the sample's own style and options, so it matches a live line
        // edit under the same style sheets.
        m->initStyleOption(&o);
        o.rect = r;
        QStyle *estilo = m->style();
        estilo->drawPrimitive(QStyle::PE_PanelLineEdit, &o, p, m);
        // Only the remark sample is not a points field; both the normal and the derived points
        // samples count as points.
        const bool puntos = m != _observacion;
        // Where a line edit writes: its contents less the room for "%",
        // a line high and centred, its own margin on each side.
        const QRect contenido =
            estilo->subElementRect(QStyle::SE_LineEditContents, &o, m).adjusted(0, 0, puntos ? -12 : 0, 0);
        const QFontMetrics fm(m->font());
        // The text line is inset 2 px on each side, one font line high and centred; with a 28 px
        // area and a 17 px font it starts (28 - 17 + 1) / 2 = 6 px down.
        const QRect linea(contenido.x() + 2, contenido.y() + (contenido.height() - fm.height() + 1) / 2,
                          contenido.width() - 4, fm.height());
        // The clip keeps long text inside the field; it is lifted before the "%", which lies in
        // the 12 px left outside the clip.
        p->setClipRect(contenido);
        p->setFont(m->font());
        const QPalette &paleta = m->palette();
        if (texto.isEmpty()) {
            p->setPen(paleta.placeholderText().color());
            p->drawText(linea, int((puntos ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter),
                        puntos ? QStringLiteral("0") : QStringLiteral("Opcional"));
        } else {
            p->setPen(paleta.text().color());
            p->drawText(linea, int((puntos ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter) | Qt::TextSingleLine,
                        texto);
        }
        p->setClipping(false);
        if (puntos) {
            p->setPen(m->isEnabled() ? Tema::kTextoSecundario : Tema::kPrimarioOscuro);
            p->drawText(r.adjusted(0, 0, -8, 0), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("%"));
        }
    }

    void pintarCondicion(QPainter *p, const QRect &celda, const QModelIndex &i, Tipo t) const
    {
        const QString cond = i.data(ModeloIngreso::kRolCondicion).toString();
        const QString texto = i.data().toString();
        p->setRenderHint(QPainter::Antialiasing);
        p->setFont(_negrita);
        p->setPen(Qt::NoPen);
        // The period grade is a 56 x 30 rounded box in a translucent tint of its condition's
        // colour, grey while pending; the condition is a solid pill with white text.
        if (t == Tipo::Final) {
            const QColor color = cond == QLatin1String("Pendiente") ? Tema::kGris600 : colorCondicion(cond);
            const QRect r = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(56, 30), celda);
            p->setBrush(Tema::translucido(color, 30));
            p->drawRoundedRect(QRectF(r), 6, 6);
            p->setPen(color);
            p->drawText(r, Qt::AlignCenter, texto);
            return;
        }
        const QFontMetrics fm(_negrita);
        // The pill is at least 96 px wide, otherwise the text plus 20: a 50 px text gives 96, a
        // 100 px text gives 120.
        const QSize tam(std::max(96, fm.horizontalAdvance(texto) + 20), fm.height() + 6);
        const QRect r = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, tam, celda);
        p->setBrush(colorCondicion(cond));
        p->drawRoundedRect(QRectF(r), 10, 10);
        p->setPen(Tema::kBlanco);
        p->drawText(r, Qt::AlignCenter, texto);
    }

    bool _porEstudiante;
    MuestraCampo *_puntos = nullptr, *_derivado = nullptr, *_observacion = nullptr;
    int _altoCampo = 0;
    QFont _fuenteNumero, _fuenteNombre, _negrita;
};

// ---------------------------------------------------------------- table

TablaIngreso::TablaIngreso(QAbstractItemModel *modelo, bool porEstudiante, const char *nombre)
{
    setObjectName(QLatin1String(nombre));
    setModel(modelo);
    // The delegate is made here, but its samples are only built in preparar, once the style sheets
    // apply.
    _delegado = new DelegadoIngreso(this, porEstudiante);
    setItemDelegate(_delegado);
    setWordWrap(false);
    verticalHeader()->setMinimumSectionSize(1);
    if (porEstudiante)
        setHorizontalHeader(new CabezaIngreso(this));
    else
        // By component the three cells share the width 3:2:3, as the row's
        // layout shared it between its margins and gaps.
        setAnchos({{kMargenFila + kEspacioFila / 2, 3}, {kEspacioFila, 2}, {kEspacioFila / 2 + kMargenFila, 3}});
}

void TablaIngreso::preparar()
{
    _delegado->preparar(this);
    // The default row height is read after the samples exist; before that the by-component height
    // would be counted with a field height of 0.
    verticalHeader()->setDefaultSectionSize(_delegado->altoFila());
}

int TablaIngreso::altoFila() const { return _delegado->altoFila(); }

void TablaIngreso::reservarBarra()
{
    setHorizontalScrollBar(new BarraVacia());
    // Kept always on, so the bar's height is reserved even when there is nothing to scroll.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// ---------------------------------------------------------------- row of tables

FilaTablasIngreso::FilaTablasIngreso(QWidget *nombres, QWidget *partes, QWidget *finales)
    : _nombres(nombres), _partes(partes), _finales(finales)
{
    // The three tables become children of this widget; _colocar sets their geometry by hand rather
    // than through a layout.
    for (QWidget *w : {nombres, partes, finales})
        w->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void FilaTablasIngreso::setAnchos(int partes, int finales)
{
    _anchoPartes = partes;
    _anchoFinales = finales;
    // updateGeometry makes the parent layout read the new size hints again, and _colocar lays out
    // the tables at once without waiting for a resize.
    updateGeometry();
    _colocar();
}

QSize FilaTablasIngreso::sizeHint() const
{
    return {_nombres->width() + _anchoPartes + _anchoFinales, _partes->sizeHint().height()};
}

QSize FilaTablasIngreso::minimumSizeHint() const
{
    // The minimum leaves out the parts entirely, so the parts' table is the one that shrinks.
    return {_nombres->width() + _anchoFinales, _partes->minimumSizeHint().height()};
}

void FilaTablasIngreso::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    _colocar();
}

void FilaTablasIngreso::_colocar()
{
    const int nombres = _nombres->width();
    // Width 900 with names 260, finals 200 and parts 600: the parts get 900 - 260 - 200 = 440 and
    // scroll sideways, and the finals 200. At width 1200 the parts get their full 600 and the
    // finals take the remaining 340.
    const int partes = std::clamp(width() - nombres - _anchoFinales, 0, _anchoPartes);
    _nombres->setGeometry(0, 0, nombres, height());
    _partes->setGeometry(nombres, 0, partes, height());
    _finales->setGeometry(nombres + partes, 0, std::max(0, width() - nombres - partes), height());
}
