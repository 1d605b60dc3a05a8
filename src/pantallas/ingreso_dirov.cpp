#include "ingreso_dirov.h"

#include "promedio_final.h"
#include "servicios/api.h"
#include "servicios/calificaciones.h"
#include "servicios/numeros.h"
#include "servicios/tipo_rubro.h"
#include "widgets/asincrono.h"
#include "widgets/boton_con_hover.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogos.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/filtro_entrada.h"
#include "widgets/formato.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/pulsable.h"
#include "widgets/tarjetas_periodo.h"
#include "widgets/tema.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- texts

namespace TextosIngreso {

QString textoPuntos(double nota, double valor)
{
    const double p = Calificaciones::puntosDe(nota, valor);
    return std::fmod(p, 1.0) == 0.0 ? Formato::numero(p, 0) : Formato::numero(p, 2);
}

QString textoPeso(double valor) { return Formato::numeroCompacto(valor, 6); }

QString textoMinima(double valor)
{
    return std::fmod(valor, 1.0) == 0.0 ? Formato::numero(valor, 0) : Formato::numero(valor, 1);
}

} // namespace TextosIngreso

using namespace TextosIngreso;

namespace {

const QString kPatronPuntos = QStringLiteral("(\\d+\\.?\\d{0,2})?");

QColor colorCondicion(const QString &condicion)
{
    if (condicion == QLatin1String("Aprobado"))
        return Tema::kExito;
    if (condicion == QLatin1String("Reprobado"))
        return Tema::kError;
    return Tema::kAdvertencia;
}

// A column layout on `w` headed by a caption.
QVBoxLayout *bajoTitulo(QWidget *w, const QString &titulo)
{
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    auto *cap = Tema::etiquetaPlana(titulo);
    cap->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(Tema::css(Tema::kTexto)));
    l->addWidget(cap);
    return l;
}

// A points field with its "%" drawn at the right, inside the frame.
class _CampoPuntos : public QLineEdit {
public:
    _CampoPuntos(const QString &texto) : QLineEdit(texto) { setTextMargins(0, 0, 12, 0); }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QLineEdit::paintEvent(e);
        QPainter p(this);
        p.setPen(isEnabled() ? Tema::kTextoSecundario : Tema::kPrimarioOscuro);
        p.drawText(rect().adjusted(0, 0, -8, 0), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("%"));
    }
};

// The style of both views: one sheet on each view's root.
QString estiloTabla()
{
    return QStringLiteral(
               "QLineEdit#puntos { font-weight: bold; border: 1px solid %1; border-radius: 6px; padding: 4px 6px;"
               " background: %10; }"
               "QLineEdit#puntos:focus { border: 2px solid %2; }"
               "QLineEdit#puntos[derivado=\"true\"] { background: %3; color: %4; border: 1px solid %5; }"
               "QLineEdit#observacion { border: 1px solid %1; border-radius: 6px; padding: 4px 6px; background: %10; }"
               "QLineEdit#observacion:focus { border: 2px solid %2; }"
               "QLabel#sufijo { color: %6; }"
               "QLabel#nombreEstudiante { color: %7; }"
               "QLabel#numeroFila { background: %2; color: %10; border-radius: 12px; font-size: 11px;"
               " font-weight: bold; }"
               "QFrame#filaTabla { background: %10; border-bottom: 1px solid %1; }"
               "QFrame#filaTabla[par=\"true\"] { background: %8; }"
               "QLabel#encabezadoCelda { font-weight: bold; color: %7; background: %9; padding: 8px;"
               " border-bottom: 1px solid %1; }")
        .arg(Tema::css(Tema::kBorde), Tema::css(Tema::kPrimario), Tema::css(Tema::kPrimarioClaro),
             Tema::css(Tema::kPrimarioOscuro), Tema::css(Tema::kAzul100), Tema::css(Tema::kTextoSecundario),
             Tema::css(Tema::kTexto), Tema::css(Tema::kFondo), Tema::css(Tema::kFondoBarra))
        .arg(Tema::css(Tema::kBlanco));
}

} // namespace

// ---------------------------------------------------------------- grid

// Both views are tables over the screen's own state: the fields, the period
// grade and the condition are painted, and the one field being typed in is
// a real line edit laid over its cell. A keystroke redraws its own row only.
namespace {

constexpr int kAnchoParte = 136; // a part's column in the by-student view
constexpr int kAnchoCampo = kAnchoParte - 16;
constexpr int kAnchoNombres = 260; // the most the names' column takes
constexpr int kAltoFila = 46;      // a row of the by-student view
constexpr int kAnchoRelleno = 23;  // the least the by-student filler column takes
constexpr int kMaximoPuntos = 140; // the points field of the by-component view
// The by-component row: its margins, and the gap between its three cells.
constexpr int kMargenFila = 12, kMargenVertical = 6, kEspacioFila = 12;

enum class Tipo { Nombre, Puntos, Observacion, Final, Condicion, Relleno };
constexpr int kRolTipo = Qt::UserRole + 1;
constexpr int kRolNumero = Qt::UserRole + 2;

// A line edit that lends its style options to the painting of the cells.
class _MuestraCampo : public QLineEdit {
public:
    using QLineEdit::initStyleOption;
};

} // namespace

// The rows of a view: the screen's students in their order; by component,
// the name, the points and the remark of the chosen part; by student, the
// name, every part, the period grade, the condition and the filler.
class _ModeloIngreso : public QAbstractTableModel {
public:
    _ModeloIngreso(PantallaIngresoDirov *pantalla, bool porEstudiante, QObject *padre)
        : QAbstractTableModel(padre), _p(pantalla), _porEstudiante(porEstudiante)
    {
    }

    // The screen's rows or parts changed: the shape is read again.
    void reiniciar()
    {
        beginResetModel();
        _filas.clear();
        for (int i = 0; i < _p->_estudiantes.size(); ++i)
            _filas.insert(Numeros::aEntero(_p->_estudiantes[i].value(QStringLiteral("id"))), i);
        _cabezas.clear();
        if (_porEstudiante) {
            QFont negrita = _p->font();
            negrita.setBold(true);
            for (const Fila &r : std::as_const(_p->_rubros)) {
                const QString nombre = r.value(QStringLiteral("observaciones")).toString();
                // The name in at most two lines, over its weight.
                const QString corto = EtiquetaVariasLineas::disponer(nombre.isEmpty() ? QStringLiteral("Sin nombre")
                                                                                      : nombre,
                                                                     negrita, kAnchoParte - 16, 2)
                                          .join(QLatin1Char('\n'));
                _cabezas.append(corto + QStringLiteral("\n0–")
                                + Formato::numero(Numeros::aDouble(r.value(QStringLiteral("valor"))), 0)
                                + QStringLiteral("%"));
            }
        }
        endResetModel();
    }

    // The cells that follow from one student's grades: the period grade and
    // the condition (and the typed field itself).
    void filaCambiada(qint64 estudianteId, qint64 rubroId)
    {
        const auto f = _filas.constFind(estudianteId);
        if (f == _filas.constEnd())
            return;
        const int col = columnaDe(rubroId);
        if (col >= 0)
            emit dataChanged(index(*f, col), index(*f, col));
        if (_porEstudiante)
            emit dataChanged(index(*f, columnaFinal()), index(*f, columnaFinal() + 1));
    }
    // Every period grade and condition (the minimum changed).
    void condicionesCambiadas()
    {
        if (_porEstudiante && rowCount() > 0)
            emit dataChanged(index(0, columnaFinal()), index(rowCount() - 1, columnaFinal() + 1));
    }

    int rowCount(const QModelIndex &padre = {}) const override
    {
        return padre.isValid() ? 0 : int(_p->_estudiantes.size());
    }
    int columnCount(const QModelIndex &padre = {}) const override
    {
        if (padre.isValid())
            return 0;
        return _porEstudiante ? int(_p->_rubros.size()) + 4 : 3;
    }
    int columnaFinal() const { return int(_p->_rubros.size()) + 1; }

    Tipo tipo(int col) const
    {
        if (col == 0)
            return Tipo::Nombre;
        if (!_porEstudiante)
            return col == 1 ? Tipo::Puntos : Tipo::Observacion;
        const int n = int(_p->_rubros.size());
        if (col <= n)
            return Tipo::Puntos;
        return col == n + 1 ? Tipo::Final : col == n + 2 ? Tipo::Condicion : Tipo::Relleno;
    }
    const Fila *rubro(int col) const
    {
        if (!_porEstudiante)
            return _p->_rubroSeleccionadoId ? _p->_rubro(*_p->_rubroSeleccionadoId) : nullptr;
        return col >= 1 && col <= _p->_rubros.size() ? &_p->_rubros[col - 1] : nullptr;
    }
    int columnaDe(qint64 rubroId) const
    {
        if (!_porEstudiante)
            return _p->_rubroSeleccionadoId == rubroId ? 1 : -1;
        for (int i = 0; i < _p->_rubros.size(); ++i)
            if (Numeros::aEntero(_p->_rubros[i].value(QStringLiteral("id"))) == rubroId)
                return i + 1;
        return -1;
    }
    qint64 estudiante(int fila) const { return Numeros::aEntero(_p->_estudiantes[fila].value(QStringLiteral("id"))); }
    QString clave(const QModelIndex &i) const
    {
        const Fila *r = rubro(i.column());
        if (!r || (tipo(i.column()) != Tipo::Puntos && tipo(i.column()) != Tipo::Observacion))
            return {};
        return PantallaIngresoDirov::clave(estudiante(i.row()), Numeros::aEntero(r->value(QStringLiteral("id"))));
    }
    bool derivado(const QModelIndex &i) const
    {
        const Fila *r = rubro(i.column());
        return tipo(i.column()) == Tipo::Puntos && r && _p->_esRubroAutomatico(*r);
    }
    // The period grade of a row and its condition against the minimum.
    std::pair<double, QString> condicion(int fila) const
    {
        const double nota = _p->_calcularNotaFinal(estudiante(fila));
        return {nota, Calificaciones::condicionPeriodo(nota, _p->_notaMinima)};
    }

    QVariant data(const QModelIndex &i, int rol) const override
    {
        if (!i.isValid() || i.row() >= _p->_estudiantes.size())
            return {};
        const Tipo t = tipo(i.column());
        if (rol == kRolTipo)
            return int(t);
        if (rol == PantallaIngresoDirov::kRolClave)
            return clave(i);
        if (rol == kRolNumero)
            return i.row() + 1;
        if (rol != Qt::DisplayRole && rol != Qt::EditRole)
            return {};
        switch (t) {
        case Tipo::Nombre: return _p->_estudiantes[i.row()].value(QStringLiteral("nombre_completo")).toString();
        case Tipo::Puntos: return _p->_controladoresNota.value(clave(i));
        case Tipo::Observacion: return _p->_controladoresObservacion.value(clave(i));
        case Tipo::Final: return Formato::numero(condicion(i.row()).first, 0);
        case Tipo::Condicion: return condicion(i.row()).second;
        case Tipo::Relleno: break;
        }
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        if (!i.isValid())
            return Qt::NoItemFlags;
        const Tipo t = tipo(i.column());
        if (t == Tipo::Observacion || (t == Tipo::Puntos && !derivado(i)))
            return Qt::ItemIsEnabled | Qt::ItemIsEditable;
        return t == Tipo::Puntos ? Qt::NoItemFlags : Qt::ItemIsEnabled;
    }

    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override
    {
        if (o != Qt::Horizontal || seccion < 0 || seccion >= columnCount())
            return {};
        const Tipo t = tipo(seccion);
        if (rol == Qt::TextAlignmentRole)
            return int(t == Tipo::Nombre ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        if (rol == Qt::ToolTipRole && t == Tipo::Puntos && rubro(seccion))
            return Tema::ayudaPlana(rubro(seccion)->value(QStringLiteral("observaciones")).toString());
        if (rol != Qt::DisplayRole)
            return {};
        switch (t) {
        case Tipo::Nombre: return QStringLiteral("Estudiante");
        case Tipo::Puntos: return _cabezas.value(seccion - 1);
        case Tipo::Final: return QStringLiteral("Nota\nFinal");
        case Tipo::Condicion: return QStringLiteral("Condición");
        default: return QString();
        }
    }

    // What the teacher typed into a field, through the screen's rules.
    void editarPuntos(QLineEdit *campo, const QModelIndex &i, const QString &texto)
    {
        if (const Fila *r = rubro(i.column()))
            _p->_alEditarPuntos(campo, estudiante(i.row()), Numeros::aEntero(r->value(QStringLiteral("id"))), texto);
    }
    void editarObservacion(const QModelIndex &i, const QString &texto)
    {
        if (const Fila *r = rubro(i.column())) {
            _p->_actualizarObservacion(estudiante(i.row()), Numeros::aEntero(r->value(QStringLiteral("id"))), texto);
            emit dataChanged(i, i);
        }
    }

private:
    PantallaIngresoDirov *_p;
    bool _porEstudiante;
    QHash<qint64, int> _filas; // student id -> row
    QStringList _cabezas;      // each part's heading
};

namespace {

Tipo tipoDe(const QModelIndex &i) { return Tipo(i.data(kRolTipo).toInt()); }

// Paints the cells as the fields and labels they stand for and opens the
// line edit of a points field or a remark.
class _DelegadoIngreso : public QStyledItemDelegate {
public:
    _DelegadoIngreso(QAbstractItemView *vista, _ModeloIngreso *modelo, bool porEstudiante)
        : QStyledItemDelegate(vista), _modelo(modelo), _porEstudiante(porEstudiante)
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
        const auto muestra = [vista](bool derivado, const char *nombre) {
            auto *m = new _MuestraCampo();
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
        _altoCampo = _puntos->sizeHint().height();
    }
    int altoFila() const
    {
        // By component the row's line lies over its bottom margin.
        return _porEstudiante ? kAltoFila
                              : 2 * kMargenVertical + std::max({_altoCampo, 24, QFontMetrics(_fuenteNombre).height()});
    }

    // Where a field's frame lies in its cell.
    QRect caja(const QRect &celda, Tipo t) const
    {
        if (_porEstudiante)
            return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(kAnchoCampo, _altoCampo), celda);
        const QRect dentro = interior(celda, t);
        if (t == Tipo::Puntos)
            return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                       QSize(std::min(kMaximoPuntos, dentro.width()), _altoCampo), dentro);
        return QRect(dentro.left(), dentro.top() + (dentro.height() - _altoCampo) / 2, dentro.width(), _altoCampo);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        const Tipo t = tipoDe(i);
        p->save();
        // The row: white (every other one tinted by component) over its line.
        const bool par = !_porEstudiante && i.row() % 2 == 1;
        p->fillRect(op.rect, par ? Tema::kFondo : Tema::kBlanco);
        p->setPen(Tema::kBorde);
        p->drawLine(op.rect.left(), op.rect.bottom(), op.rect.right(), op.rect.bottom());
        switch (t) {
        case Tipo::Nombre: pintarNombre(p, op, i); break;
        case Tipo::Puntos:
        case Tipo::Observacion:
            pintarCampo(p, caja(op.rect, t), i.data().toString(),
                        t == Tipo::Puntos ? (_modelo->derivado(i) ? _derivado : _puntos) : _observacion);
            break;
        case Tipo::Final:
        case Tipo::Condicion: pintarCondicion(p, op.rect, i, t); break;
        case Tipo::Relleno: break;
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {kAnchoParte, altoFila()};
    }

    // The whole name in a tooltip when it is cut.
    bool helpEvent(QHelpEvent *e, QAbstractItemView *vista, const QStyleOptionViewItem &op, const QModelIndex &i) override
    {
        if (e->type() != QEvent::ToolTip || tipoDe(i) != Tipo::Nombre)
            return QStyledItemDelegate::helpEvent(e, vista, op, i);
        return ayudaDeCelda(e, vista, op.rect, i.data().toString(), _fuenteNombre, rectoNombre(op.rect).width());
    }

    // The name as the cell shows it: cut with "…" to its width.
    QString nombreVisible(const QRect &celda, const QString &nombre) const
    {
        return lineaRecortada(nombre, _fuenteNombre, rectoNombre(celda).width());
    }

    QWidget *createEditor(QWidget *padre, const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        const Tipo t = tipoDe(i);
        QLineEdit *campo = nullptr;
        QPersistentModelIndex indice(i);
        _ModeloIngreso *modelo = _modelo;
        if (t == Tipo::Puntos) {
            campo = new _CampoPuntos(i.data().toString());
            campo->setObjectName(QStringLiteral("puntos"));
            campo->setAlignment(Qt::AlignCenter);
            campo->setPlaceholderText(QStringLiteral("0"));
            campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            QObject::connect(campo, &QLineEdit::textChanged, campo, [modelo, campo, indice](const QString &texto) {
                if (indice.isValid())
                    modelo->editarPuntos(campo, indice, texto);
            });
        } else {
            campo = new QLineEdit(i.data().toString());
            campo->setObjectName(QStringLiteral("observacion"));
            campo->setPlaceholderText(QStringLiteral("Opcional"));
            QObject::connect(campo, &QLineEdit::textChanged, campo, [modelo, indice](const QString &texto) {
                if (indice.isValid())
                    modelo->editarObservacion(indice, texto);
            });
        }
        campo->setProperty("clave", i.data(PantallaIngresoDirov::kRolClave));
        campo->setParent(padre);
        return campo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &i) const override
    {
        auto *campo = static_cast<QLineEdit *>(editor);
        const QString texto = i.data(Qt::EditRole).toString();
        if (campo->text() == texto)
            return;
        const QSignalBlocker callar(campo); // the stored text, not a change
        campo->setText(texto);
    }
    // Every keystroke is kept as it is typed.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        editor->setGeometry(caja(op.rect, tipoDe(i)));
    }

protected:
    // Tab and Shift+Tab go on to the next field; Enter and Escape stay
    // with the field, as in a line edit of its own.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent *>(e)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Escape)
                return false;
        }
        // Leaving the window or another widget taking the focus keeps the editor.
        if (e->type() == QEvent::FocusOut)
            return false;
        return QStyledItemDelegate::eventFilter(o, e);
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
        return interior(celda, Tipo::Nombre).adjusted(24 + 10, 0, 0, 0);
    }

    void pintarNombre(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const
    {
        if (!_porEstudiante) {
            const QRect dentro = interior(op.rect, Tipo::Nombre);
            const QRect circulo(dentro.left(), dentro.top() + (dentro.height() - 24) / 2, 24, 24);
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::NoPen);
            p->setBrush(Tema::kPrimario);
            p->drawEllipse(circulo);
            p->setFont(_fuenteNumero);
            p->setPen(Tema::kBlanco);
            p->drawText(circulo, Qt::AlignCenter, QString::number(i.data(kRolNumero).toInt()));
        }
        const QRect r = rectoNombre(op.rect);
        p->setFont(_fuenteNombre);
        p->setPen(Tema::kTexto);
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    nombreVisible(op.rect, i.data().toString()));
    }

    // A line edit's frame, text (or hint) and, for points, its "%".
    void pintarCampo(QPainter *p, const QRect &r, const QString &texto, _MuestraCampo *m) const
    {
        QStyleOptionFrame o;
        m->initStyleOption(&o);
        o.rect = r;
        QStyle *estilo = m->style();
        estilo->drawPrimitive(QStyle::PE_PanelLineEdit, &o, p, m);
        const bool puntos = m != _observacion;
        // Where a line edit writes: its contents less the room for "%",
        // a line high and centred, its own margin on each side.
        const QRect contenido =
            estilo->subElementRect(QStyle::SE_LineEditContents, &o, m).adjusted(0, 0, puntos ? -12 : 0, 0);
        const QFontMetrics fm(m->font());
        const QRect linea(contenido.x() + 2, contenido.y() + (contenido.height() - fm.height() + 1) / 2,
                          contenido.width() - 4, fm.height());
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
        const QString cond = _modelo->condicion(i.row()).second;
        const QString texto = i.data().toString();
        p->setRenderHint(QPainter::Antialiasing);
        p->setFont(_negrita);
        p->setPen(Qt::NoPen);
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
        const QSize tam(std::max(96, fm.horizontalAdvance(texto) + 20), fm.height() + 6);
        const QRect r = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, tam, celda);
        p->setBrush(colorCondicion(cond));
        p->drawRoundedRect(QRectF(r), 10, 10);
        p->setPen(Tema::kBlanco);
        p->drawText(r, Qt::AlignCenter, texto);
    }

    _ModeloIngreso *_modelo;
    bool _porEstudiante;
    _MuestraCampo *_puntos = nullptr, *_derivado = nullptr, *_observacion = nullptr;
    int _altoCampo = 0;
    QFont _fuenteNumero, _fuenteNombre, _negrita;
};

// The by-student headings: white bold text on the primary colour.
class _CabezaIngreso : public QHeaderView {
public:
    explicit _CabezaIngreso(QWidget *padre) : QHeaderView(Qt::Horizontal, padre)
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
        const int alineado = model()->headerData(seccion, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
        // A label's padding, and its indent on the side it is aligned to.
        const int sangria = alineado & Qt::AlignLeft ? QFontMetrics(f).horizontalAdvance(QLatin1Char('x')) / 2 : 0;
        p->drawText(r.adjusted(8 + sangria, 6, -8, -6), alineado,
                    model()->headerData(seccion, Qt::Horizontal, Qt::DisplayRole).toString());
        p->restore();
    }
};

// A table of the grade views: no selection, the current field's editor
// open while it has the keyboard; Tab walks the fields a row at a time and
// past the first or last field leaves the table.
class _TablaIngreso : public QTableView {
public:
    _TablaIngreso(_ModeloIngreso *modelo, bool porEstudiante, const char *nombre) : _porEstudiante(porEstudiante)
    {
        setObjectName(QLatin1String(nombre));
        setModel(modelo);
        _delegado = new _DelegadoIngreso(this, modelo, porEstudiante);
        setItemDelegate(_delegado);
        setShowGrid(false);
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setWordWrap(false);
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setMinimumSectionSize(1);
        setMouseTracking(true);
    }

    _DelegadoIngreso *delegado() const { return _delegado; }

    // Once the table stands under its style sheets: the fields' samples and
    // the rows' height.
    void preparar()
    {
        _delegado->preparar(this);
        verticalHeader()->setDefaultSectionSize(_delegado->altoFila());
    }

    // By component the three cells share the width 3:2:3, as the row's
    // layout shared it between its margins and gaps.
    void repartir()
    {
        if (_porEstudiante || model()->columnCount() != 3)
            return;
        const int ancho = viewport()->width();
        const int libre = std::max(0, ancho - 2 * kMargenFila - 2 * kEspacioFila);
        const int nombre = qRound(libre * 3 / 8.0), puntos = qRound(libre * 2 / 8.0);
        setColumnWidth(0, kMargenFila + nombre + kEspacioFila / 2);
        setColumnWidth(1, kEspacioFila + puntos);
        setColumnWidth(2, ancho - columnWidth(0) - columnWidth(1));
    }

protected:
    QModelIndex moveCursor(CursorAction accion, Qt::KeyboardModifiers) override
    {
        if (accion != MoveNext && accion != MovePrevious)
            return currentIndex();
        const int columnas = model()->columnCount(), filas = model()->rowCount();
        const QModelIndex actual = currentIndex();
        int n = actual.isValid() ? actual.row() * columnas + actual.column()
                                 : (accion == MoveNext ? -1 : filas * columnas);
        for (;;) {
            n += accion == MoveNext ? 1 : -1;
            if (n < 0 || n >= filas * columnas)
                return {};
            const QModelIndex i = model()->index(n / columnas, n % columnas);
            if (!isColumnHidden(i.column()) && (i.flags() & Qt::ItemIsEditable))
                return i;
        }
    }

    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
            const bool adelante = hint == QAbstractItemDelegate::EditNextItem;
            if (!moveCursor(adelante ? MoveNext : MovePrevious, {}).isValid()) {
                // Past the last field (or before the first) the focus leaves the table.
                QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
                QWidget::focusNextPrevChild(adelante);
                return;
            }
        }
        QTableView::closeEditor(editor, hint);
    }

    void focusInEvent(QFocusEvent *e) override
    {
        QTableView::focusInEvent(e);
        // Tab into the table goes to its first field, Shift+Tab to its last.
        if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason) {
            setCurrentIndex({});
            const QModelIndex i = moveCursor(e->reason() == Qt::TabFocusReason ? MoveNext : MovePrevious, {});
            if (i.isValid())
                setCurrentIndex(i);
        }
    }

    // The text cursor over a field, as a line edit shows it.
    void mouseMoveEvent(QMouseEvent *e) override
    {
        QTableView::mouseMoveEvent(e);
        const QPoint pos = e->position().toPoint();
        const QModelIndex i = indexAt(pos);
        const bool campo = i.isValid() && (tipoDe(i) == Tipo::Puntos || tipoDe(i) == Tipo::Observacion)
                           && _delegado->caja(visualRect(i), tipoDe(i)).contains(pos);
        const Qt::CursorShape forma = campo && (i.flags() & Qt::ItemIsEditable) ? Qt::IBeamCursor : Qt::ArrowCursor;
        if (viewport()->cursor().shape() != forma)
            viewport()->setCursor(forma);
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        const QModelIndex i = indexAt(e->position().toPoint());
        if (e->button() == Qt::LeftButton && i.isValid() && (i.flags() & Qt::ItemIsEditable)
            && _delegado->caja(visualRect(i), tipoDe(i)).contains(e->position().toPoint())) {
            if (currentIndex() != i)
                setCurrentIndex(i);
            else if (!indexWidget(i))
                edit(i);
            // The press places the cursor in the field, as on a line edit.
            if (QWidget *campo = indexWidget(i)) {
                QMouseEvent dentro(e->type(), campo->mapFrom(viewport(), e->position().toPoint()), e->globalPosition(),
                                   e->button(), e->buttons(), e->modifiers());
                QCoreApplication::sendEvent(campo, &dentro);
            }
            return;
        }
        QTableView::mousePressEvent(e);
    }

    void resizeEvent(QResizeEvent *e) override
    {
        QTableView::resizeEvent(e);
        repartir();
    }

    void keyPressEvent(QKeyEvent *e) override
    {
        // The arrows and page keys scroll, as the area around the fields did.
        switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
                e->ignore();
                return;
            }
            verticalScrollBar()->triggerAction(e->key() == Qt::Key_Up       ? QAbstractSlider::SliderSingleStepSub
                                               : e->key() == Qt::Key_Down   ? QAbstractSlider::SliderSingleStepAdd
                                               : e->key() == Qt::Key_PageUp ? QAbstractSlider::SliderPageStepSub
                                                                            : QAbstractSlider::SliderPageStepAdd);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape: e->ignore(); return;
        default: QTableView::keyPressEvent(e);
        }
    }

private:
    bool _porEstudiante;
    _DelegadoIngreso *_delegado;
};

} // namespace

// ---------------------------------------------------------------- screen

PantallaIngresoDirov::PantallaIngresoDirov(qint64 grupoId, const QString &tituloGrupo, const QString &periodos,
                                           std::optional<qint64> rubricaId, const Fila &periodoActivo, qint64 docenteId,
                                           std::optional<qint64> periodoLectivoId, double notaMinima)
    : Pantalla(QStringLiteral("Calificaciones")), _grupoId(grupoId), _tituloGrupo(tituloGrupo), _periodos(periodos),
      _rubricaId(rubricaId), _periodoActivo(periodoActivo), _docenteId(docenteId), _periodoLectivoId(periodoLectivoId),
      _notaMinima(notaMinima)
{
    const QString nombreActivo = periodoActivo.value(QStringLiteral("periodo_nombre")).toString();
    _periodoNombre = nombreActivo.isEmpty() ? periodos : nombreActivo;

    // Title bar: the minimum and, with a school year, the final averages.
    _botonMinima = new QPushButton();
    _botonMinima->setObjectName(QStringLiteral("botonNotaMinima"));
    _botonMinima->setCursor(Qt::PointingHandCursor);
    _botonMinima->setFlat(true);
    _botonMinima->setIcon(Tema::icono(QStringLiteral("tune"), Tema::kBlanco, 20));
    _botonMinima->setStyleSheet(QStringLiteral("QPushButton { color: %2; font-weight: bold; background: transparent;"
                                               " border: none; padding: 6px 10px; border-radius: 8px; }"
                                               " QPushButton:hover { background: %1; }")
                                    .arg(Tema::cssAlfa(Tema::kBlanco, 40))
                                    .arg(Tema::css(Tema::kBlanco)));
    connect(_botonMinima, &QPushButton::clicked, this, &PantallaIngresoDirov::_configurarNotaMinima);
    accionesBarra()->addWidget(_botonMinima);
    if (_periodoLectivoId) {
        accionesBarra()->addSpacing(8);
        auto *promedio = new BotonConHover([this] { _abrirPromedioFinal(); }, QStringLiteral("insert_chart"),
                                           QStringLiteral("Ver promedio final"), BotonConHover::Aspecto::Destacado);
        promedio->setObjectName(QStringLiteral("botonPromedioFinal"));
        accionesBarra()->addWidget(promedio);
    }
    _actualizarBotonMinima();

    auto *paginas = new QWidget();
    _paginas = new QStackedLayout(paginas);
    _paginaCarga = crearCargaCentrada();
    _paginaSinRubrica = _construirSinRubrica();
    _paginaContenido = _construirContenido();
    _paginas->addWidget(_paginaCarga);
    _paginas->addWidget(_paginaSinRubrica);
    _paginas->addWidget(_paginaContenido);
    cuerpo()->addWidget(paginas, 1);

    _cargarDatos();
}

QString PantallaIngresoDirov::clave(qint64 estudianteId, qint64 rubroId)
{
    return QString::number(estudianteId) + QLatin1Char('_') + QString::number(rubroId);
}

const Fila *PantallaIngresoDirov::_rubro(qint64 rubroId) const
{
    for (const Fila &r : _rubros)
        if (Numeros::aEntero(r.value(QStringLiteral("id"))) == rubroId)
            return &r;
    return nullptr;
}

bool PantallaIngresoDirov::_esRubroAutomatico(const Fila &rubro) const
{
    return Rubros::esRubroAutomatico(rubro.value(QStringLiteral("observaciones")).toString());
}

// ---------------------------------------------------------------- load

void PantallaIngresoDirov::_cargarDatos(std::function<void(const QString &)> alTerminar)
{
    _cargando = true;
    _mostrarCuerpo();
    const qint64 docente = _docenteId, grupo = _grupoId;
    const std::optional<qint64> rubrica = _rubricaId;
    Asincrono::llamar(
        this, BaseDatos::trabajo([docente, grupo, rubrica](Conexion &c) {
            return Api::obtenerIngresoDirov(c, docente, grupo, rubrica);
        }),
        [this, alTerminar](const Api::IngresoDirov &r) {
            const QString nombre = r.activo.value(QStringLiteral("periodo_nombre")).toString();
            if (!nombre.isEmpty())
                _periodoNombre = nombre;
            _actualizarCajaPeriodo();
            _cargaValida = true;
            if (r.periodoId < 0) {
                // Nothing to show: the lists keep what they had, and nothing can be saved.
                _periodoCargadoId.reset();
            } else {
                _periodoCargadoId = r.periodoId;
                QHash<QString, Entrada> dirov;
                QStringList orden;
                QHash<QString, QString> notas, observaciones;
                if (_rubricaId) {
                    int conMatricula = 0;
                    for (const Fila &e : r.estudiantes) {
                        const qint64 est = Numeros::aEntero(e.value(QStringLiteral("id")));
                        if (r.matriculas.contains(est))
                            ++conMatricula;
                        else
                            qInfo().noquote()
                                << QStringLiteral("❌ No se encontró grupo_estudiante para estudiante %1").arg(est);
                    }
                    qInfo().noquote() << QStringLiteral("📊 Total grupo_estudiante IDs: %1").arg(conMatricula);
                    for (const Fila &e : r.estudiantes) {
                        const qint64 est = Numeros::aEntero(e.value(QStringLiteral("id")));
                        const auto m = r.matriculas.constFind(est);
                        if (m == r.matriculas.constEnd())
                            continue;
                        for (const Fila &rubro : r.rubros) {
                            const qint64 rid = Numeros::aEntero(rubro.value(QStringLiteral("id")));
                            const QString k = clave(est, rid);
                            Entrada entrada;
                            entrada.grupoEstudianteId = *m;
                            const auto n = r.notas.constFind({*m, rid});
                            if (n != r.notas.constEnd()) {
                                const QVariant nota = n->value(QStringLiteral("nota"));
                                const QVariant obs = n->value(QStringLiteral("observacion"));
                                // A row without a number holds no grade.
                                if (!nota.isNull())
                                    entrada.nota = Numeros::aDouble(nota);
                                entrada.observacion = obs.isNull() ? QString() : obs.toString();
                                entrada.guardada = true;
                                notas.insert(k, entrada.nota
                                                    ? textoPuntos(*entrada.nota,
                                                                  Numeros::aDouble(rubro.value(QStringLiteral("valor"))))
                                                    : QStringLiteral(""));
                                observaciones.insert(k, entrada.observacion.isNull() ? QStringLiteral("")
                                                                                     : entrada.observacion);
                                qInfo().noquote()
                                    << QStringLiteral("✅ Nota cargada: Estudiante %1, Rubro %2, Periodo %3 = %4")
                                           .arg(est)
                                           .arg(rid)
                                           .arg(r.periodoId)
                                           .arg(entrada.nota.value_or(0));
                            } else {
                                notas.insert(k, QStringLiteral(""));
                                observaciones.insert(k, QStringLiteral(""));
                            }
                            dirov.insert(k, entrada);
                            orden.append(k);
                        }
                    }
                    if (!r.rubros.isEmpty()) {
                        _rubroSeleccionadoId = Numeros::aEntero(r.rubros.first().value(QStringLiteral("id")));
                        qInfo().noquote() << QStringLiteral("✅ Rubro seleccionado: %1").arg(*_rubroSeleccionadoId);
                    }
                }
                _dirov = std::move(dirov);
                _ordenDirov = std::move(orden);
                _controladoresNota = std::move(notas);
                _controladoresObservacion = std::move(observaciones);
                _estudiantes = r.estudiantes;
                _rubros = r.rubros;
                // The view shown is reset when it is shown again below; the
                // other one takes the new rows now.
                for (_ModeloIngreso *m : {_modeloRubrica, _modeloEstudiante})
                    if (m && m != (_modoVista == QLatin1String("rubrica") ? _modeloRubrica : _modeloEstudiante))
                        m->reiniciar();
            }
            _cargando = false;
            _llenarCombo();
            _mostrarCuerpo();
            if (alTerminar)
                alTerminar(QString());
        },
        [this, alTerminar](const QString &error) {
            qWarning().noquote() << QStringLiteral("❌ Error cargando datos: ") + error;
            // The grades on screen may belong to another period than the active one.
            _cargaValida = false;
            _cargando = false;
            _mostrarCuerpo();
            if (alTerminar)
                alTerminar(error);
        });
}

// ---------------------------------------------------------------- typing

void PantallaIngresoDirov::_actualizarNota(qint64 estudianteId, qint64 rubroId, const QString &texto)
{
    const QString k = clave(estudianteId, rubroId);
    bool ok = false;
    const double v = texto.toDouble(&ok);
    const Fila *rubro = _rubro(rubroId);
    const double valor = rubro ? Numeros::aDouble(rubro->value(QStringLiteral("valor"))) : 0.0;
    if (ok && (v < 0 || v > valor))
        return;
    auto e = _dirov.find(k);
    if (e == _dirov.end())
        return;
    e->nota = ok ? std::optional<double>(Calificaciones::pctANota(v, valor)) : std::nullopt;
}

void PantallaIngresoDirov::_actualizarObservacion(qint64 estudianteId, qint64 rubroId, const QString &texto)
{
    const QString k = clave(estudianteId, rubroId);
    _controladoresObservacion[k] = texto;
    auto e = _dirov.find(k);
    if (e != _dirov.end())
        e->observacion = texto.isEmpty() ? QString() : texto;
}

void PantallaIngresoDirov::_alEditarPuntos(QLineEdit *campo, qint64 estudianteId, qint64 rubroId, const QString &texto)
{
    static const QRegularExpression patron(QRegularExpression::anchoredPattern(kPatronPuntos));
    const QString k = clave(estudianteId, rubroId);
    QString t = FiltroEntrada::filtrar(texto, patron);
    bool ok = false;
    const double v = t.toDouble(&ok);
    const Fila *rubro = _rubro(rubroId);
    const double valor = rubro ? Numeros::aDouble(rubro->value(QStringLiteral("valor"))) : 0.0;
    // Points beyond the weight are refused like a refused character.
    if (ok && (v < 0 || v > valor))
        t = _controladoresNota.value(k);
    if (t != texto) {
        const int cursor = campo->cursorPosition() - int(texto.size() - t.size());
        const QSignalBlocker bloqueo(campo);
        campo->setText(t);
        campo->setCursorPosition(qBound(0, cursor, int(t.size())));
    }
    _controladoresNota[k] = t;
    _actualizarNota(estudianteId, rubroId, t);
    _refrescarFila(estudianteId, rubroId);
}

double PantallaIngresoDirov::_calcularNotaFinal(qint64 estudianteId) const
{
    QList<Calificaciones::Parte> partes;
    partes.reserve(_rubros.size());
    for (const Fila &r : _rubros) {
        const auto e = _dirov.constFind(clave(estudianteId, Numeros::aEntero(r.value(QStringLiteral("id")))));
        partes.append(
            {Numeros::aDouble(r.value(QStringLiteral("valor"))), e == _dirov.constEnd() ? std::nullopt : e->nota});
    }
    return Calificaciones::notaPeriodoRedondeada(partes);
}

void PantallaIngresoDirov::_refrescarFila(qint64 estudianteId, qint64 rubroId)
{
    for (_ModeloIngreso *m : {_modeloRubrica, _modeloEstudiante})
        if (m)
            m->filaCambiada(estudianteId, rubroId);
}

// ---------------------------------------------------------------- save

void PantallaIngresoDirov::_guardarDirov()
{
    if (_guardando || !_cargaValida)
        return;
    if (!_periodoCargadoId) {
        BarraMensajes::mostrar(this, QStringLiteral("⚠️ No hay periodo activo seleccionado"),
                               TipoMensaje::Advertencia);
        return;
    }
    // Each grade given or cleared since it was stored, with its key.
    QList<Api::NotaIngreso> escrituras;
    QStringList claves;
    escrituras.reserve(_ordenDirov.size());
    for (const QString &k : std::as_const(_ordenDirov)) {
        const Entrada &e = _dirov[k];
        if (!e.nota && !e.guardada)
            continue;
        escrituras.append({e.grupoEstudianteId, k.section(QLatin1Char('_'), 1).toLongLong(), e.nota, e.observacion});
        claves.append(k);
    }
    _guardando = true;
    _actualizarGuardar();
    const qint64 periodo = *_periodoCargadoId;
    Asincrono::llamar(
        this, BaseDatos::trabajo([escrituras, periodo](Conexion &c) {
            return Api::guardarIngresoDirov(c, periodo, escrituras);
        }),
        [this, escrituras, claves, periodo](int n) {
            if (_periodoCargadoId == periodo)
                for (qsizetype i = 0; i < escrituras.size(); ++i) {
                    auto e = _dirov.find(claves.at(i));
                    if (e != _dirov.end())
                        e->guardada = escrituras.at(i).nota.has_value();
                }
            _guardando = false;
            _actualizarGuardar();
            BarraMensajes::mostrar(this, QStringLiteral("✅ %1 notas guardadas para el periodo actual").arg(n),
                                   TipoMensaje::Exito);
        },
        [this](const QString &error) {
            _guardando = false;
            _actualizarGuardar();
            BarraMensajes::mostrar(this, QStringLiteral("Error: ") + error, TipoMensaje::Error);
        });
}

// ---------------------------------------------------------------- view

void PantallaIngresoDirov::_mostrarCuerpo()
{
    if (_cargando) {
        _paginas->setCurrentWidget(_paginaCarga);
        return;
    }
    if (!_rubricaId) {
        _paginas->setCurrentWidget(_paginaSinRubrica);
        return;
    }
    _actualizarBotonesVista();
    _actualizarGuardar();
    _reconstruirVista();
    _paginas->setCurrentWidget(_paginaContenido);
}

QWidget *PantallaIngresoDirov::_construirSinRubrica()
{
    auto *w = new QWidget();
    w->setObjectName(QStringLiteral("sinRubrica"));
    auto *l = new QVBoxLayout(w);
    l->addStretch();
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("warning"), 64, Tema::kAdvertencia), 0, Qt::AlignHCenter);
    auto *t = new QLabel(QStringLiteral("Este grupo no tiene componente asignado"));
    t->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: %1;").arg(Tema::css(Tema::kTexto)));
    t->setAlignment(Qt::AlignCenter);
    l->addWidget(t);
    auto *s = new QLabel(QStringLiteral("Asigna un componente al grupo para poder ingresar calificaciones"));
    s->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    s->setAlignment(Qt::AlignCenter);
    s->setWordWrap(true);
    l->addWidget(s);
    l->addStretch();
    return w;
}

QWidget *PantallaIngresoDirov::_construirContenido()
{
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(20, 16, 20, 12);
    l->setSpacing(12);

    auto *titulo = new QLabel(QStringLiteral("Registro de calificaciones"));
    titulo->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: %1;").arg(Tema::css(Tema::kTexto)));
    l->addWidget(titulo);
    auto *grupo = new EtiquetaRecortada(_tituloGrupo);
    grupo->setObjectName(QStringLiteral("tituloGrupo"));
    grupo->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    l->addWidget(grupo);
    auto *fila = new QHBoxLayout();
    fila->setSpacing(24);
    fila->addWidget(_construirSelectorPeriodo(), 0, Qt::AlignBottom);
    fila->addWidget(_construirBotonesVista(), 0, Qt::AlignBottom);
    fila->addStretch();
    l->addLayout(fila);

    _filaComponente = new QWidget();
    auto *lc = new QHBoxLayout(_filaComponente);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(10);
    auto *cap = new QLabel(QStringLiteral("Componente:"));
    cap->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(Tema::css(Tema::kTexto)));
    lc->addWidget(cap);
    _combo = new QComboBox();
    _combo->setObjectName(QStringLiteral("comboRubro"));
    _combo->setMinimumWidth(280);
    _combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(_combo, &QComboBox::activated, this, [this](int i) {
        _rubroSeleccionadoId = _combo->itemData(i).toLongLong();
        _reconstruirVista();
    });
    lc->addWidget(_combo);
    lc->addStretch();
    l->addWidget(_filaComponente);

    _areaVista = new QVBoxLayout();
    _areaVista->setContentsMargins(0, 0, 0, 0);
    l->addLayout(_areaVista, 1);

    auto *abajo = new QHBoxLayout();
    abajo->addStretch();
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("botonCancelar"));
    cancelar->setStyleSheet(Tema::estiloBotonContorno(Tema::kTextoSecundario));
    cancelar->setMinimumSize(140, 42);
    cancelar->setCursor(Qt::PointingHandCursor);
    connect(cancelar, &QPushButton::clicked, this, [this] { cerrar(); });
    abajo->addWidget(cancelar);
    abajo->addSpacing(16);
    _botonGuardar = new BotonOcupado(QStringLiteral("Guardar Dirov"));
    _botonGuardar->setObjectName(QStringLiteral("botonGuardar"));
    _botonGuardar->setIcon(Tema::icono(QStringLiteral("save"), Tema::kBlanco, 18));
    _botonGuardar->setStyleSheet(Tema::estiloBotonPrimario());
    _botonGuardar->setMinimumSize(180, 42);
    _botonGuardar->setCursor(Qt::PointingHandCursor);
    connect(_botonGuardar, &QPushButton::clicked, this, &PantallaIngresoDirov::_guardarDirov);
    abajo->addWidget(_botonGuardar);
    abajo->addStretch();
    l->addLayout(abajo);
    return w;
}

QWidget *PantallaIngresoDirov::_construirSelectorPeriodo()
{
    auto *w = new QWidget();
    QVBoxLayout *l = bajoTitulo(w, QStringLiteral("Periodo:"));
    const bool activa = !_periodoActivo.isEmpty();
    QFrame *caja = activa ? new Pulsable([this] { _mostrarSelectorPeriodoMejorado(); }) : new QFrame();
    caja->setObjectName(QStringLiteral("cajaPeriodo"));
    caja->setProperty("activa", activa);
    caja->setStyleSheet(activa
                            ? QStringLiteral("#cajaPeriodo { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                  .arg(Tema::css(Tema::kPrimarioClaro), Tema::css(Tema::kPrimario))
                            : QStringLiteral("#cajaPeriodo { background: transparent; border: 1px solid %1;"
                                             " border-radius: 8px; }")
                                  .arg(Tema::css(Tema::kPrimario)));
    auto *lc = new QHBoxLayout(caja);
    lc->setContentsMargins(10, 6, 10, 6);
    lc->setSpacing(8);
    lc->addWidget(Tema::etiquetaIcono(QStringLiteral("calendar_today"), 18, Tema::kPrimario));
    _etiquetaPeriodo = new QLabel();
    _etiquetaPeriodo->setObjectName(QStringLiteral("etiquetaPeriodo"));
    _etiquetaPeriodo->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; background: transparent; border: none;")
                                        .arg(Tema::css(Tema::kPrimarioOscuro)));
    lc->addWidget(_etiquetaPeriodo);
    if (activa)
        lc->addWidget(Tema::etiquetaIcono(QStringLiteral("arrow_drop_down"), 22, Tema::kPrimario));
    l->addWidget(caja);
    _actualizarCajaPeriodo();
    return w;
}

void PantallaIngresoDirov::_actualizarCajaPeriodo()
{
    if (!_etiquetaPeriodo)
        return;
    _etiquetaPeriodo->setToolTip(Tema::ayudaPlana(_periodoNombre));
    const QString texto = _periodoActivo.isEmpty()
                              ? _periodoNombre
                              : _etiquetaPeriodo->fontMetrics().elidedText(_periodoNombre, Qt::ElideRight, 260);
    _etiquetaPeriodo->setText(texto);
}

QWidget *PantallaIngresoDirov::_construirBotonesVista()
{
    auto *w = new QWidget();
    QVBoxLayout *l = bajoTitulo(w, QStringLiteral("Modo de ingreso:"));
    auto *seg = new QHBoxLayout();
    seg->setSpacing(0);
    const auto segmento = [this, seg](const QString &texto, const char *nombre, const QString &modo) {
        auto *b = new QPushButton(texto);
        b->setObjectName(QLatin1String(nombre));
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(34);
        connect(b, &QPushButton::clicked, this, [this, modo] {
            if (_modoVista == modo)
                return;
            _modoVista = modo;
            _actualizarBotonesVista();
            _reconstruirVista();
        });
        seg->addWidget(b);
        return b;
    };
    _botonRubrica = segmento(QStringLiteral("Por componente"), "vistaRubrica", QStringLiteral("rubrica"));
    _botonEstudiante = segmento(QStringLiteral("Por estudiante"), "vistaEstudiante", QStringLiteral("estudiante"));
    l->addLayout(seg);
    _actualizarBotonesVista();
    return w;
}

void PantallaIngresoDirov::_actualizarBotonesVista()
{
    if (!_botonRubrica)
        return;
    const auto pintar = [](QPushButton *b, bool actual, const QString &icono, bool izquierda) {
        const QString radios = izquierda
                                   ? QStringLiteral("border-top-left-radius: 8px; border-bottom-left-radius: 8px;")
                                   : QStringLiteral("border-top-right-radius: 8px; border-bottom-right-radius: 8px;");
        b->setIcon(Tema::icono(icono, actual ? QColor(Tema::kBlanco) : Tema::kPrimario, 18));
        b->setStyleSheet(actual ? QStringLiteral("QPushButton { background: %1; color: %3; font-weight: 600;"
                                                 " border: 1px solid %1; padding: 4px 14px; %2 }")
                                      .arg(Tema::css(Tema::kPrimario), radios)
                                      .arg(Tema::css(Tema::kBlanco))
                                : QStringLiteral("QPushButton { background: %5; color: %1; border: 1px solid %2;"
                                                 " padding: 4px 14px; %3 } QPushButton:hover { background: %4; }")
                                      .arg(Tema::css(Tema::kTexto), Tema::css(Tema::kPrimario), radios,
                                           Tema::css(Tema::kPrimarioClaro))
                                      .arg(Tema::css(Tema::kBlanco)));
    };
    pintar(_botonRubrica, _modoVista == QLatin1String("rubrica"), QStringLiteral("list"), true);
    pintar(_botonEstudiante, _modoVista != QLatin1String("rubrica"), QStringLiteral("person"), false);
    if (_filaComponente)
        _filaComponente->setVisible(_modoVista == QLatin1String("rubrica"));
}

void PantallaIngresoDirov::_llenarCombo()
{
    const QSignalBlocker bloqueo(_combo);
    _combo->clear();
    for (const Fila &r : _rubros)
        _combo->addItem(r.value(QStringLiteral("observaciones")).toString() + QStringLiteral(" (")
                            + textoPeso(Numeros::aDouble(r.value(QStringLiteral("valor")))) + QStringLiteral("%)"),
                        r.value(QStringLiteral("id")));
    if (_rubroSeleccionadoId)
        _combo->setCurrentIndex(_combo->findData(*_rubroSeleccionadoId));
}

void PantallaIngresoDirov::_actualizarGuardar()
{
    if (!_botonGuardar)
        return;
    _botonGuardar->setOcupado(_guardando);
    if (!_guardando)
        _botonGuardar->setEnabled(_cargaValida);
}

void PantallaIngresoDirov::_actualizarBotonMinima()
{
    const QString n = textoMinima(_notaMinima);
    _botonMinima->setText(QStringLiteral("Nota mínima aprobatoria:  ") + n + QStringLiteral("%"));
    _botonMinima->setToolTip(QStringLiteral("Nota mínima: ") + n + QStringLiteral("%"));
}

void PantallaIngresoDirov::_reconstruirVista()
{
    const bool porRubrica = _modoVista == QLatin1String("rubrica");
    _filaComponente->setVisible(porRubrica);
    QWidget *nueva = nullptr;
    if (porRubrica) {
        if (!_rubroSeleccionadoId || !_rubro(*_rubroSeleccionadoId)) {
            if (!_sinRubroElegido) {
                auto *l = new QLabel(QStringLiteral("Seleccione un rubro"));
                l->setObjectName(QStringLiteral("seleccioneRubro"));
                l->setAlignment(Qt::AlignCenter);
                l->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(Tema::css(Tema::kGris600)));
                _sinRubroElegido = l;
                _areaVista->addWidget(l, 1);
            }
            if (_modeloRubrica)
                _modeloRubrica->reiniciar();
            nueva = _sinRubroElegido;
        } else {
            if (!_vistaRubrica) {
                _vistaRubrica = _construirVistaPorRubrica();
                _areaVista->addWidget(_vistaRubrica, 1);
            }
            _actualizarVistaPorRubrica();
            nueva = _vistaRubrica;
        }
    } else {
        if (!_vistaEstudiante) {
            _vistaEstudiante = _construirVistaPorEstudiante();
            _areaVista->addWidget(_vistaEstudiante, 1);
        }
        _actualizarVistaPorEstudiante();
        nueva = _vistaEstudiante;
    }
    for (QWidget *w : {_sinRubroElegido, _vistaRubrica, _vistaEstudiante})
        if (w && w != nueva)
            w->hide();
    _vista = nueva;
    nueva->show();
}

QWidget *PantallaIngresoDirov::_construirVistaPorRubrica()
{
    auto *scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("vistaPorRubrica"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *interior = new QWidget();
    interior->setObjectName(QStringLiteral("interiorRubrica"));
    auto *li = new QVBoxLayout(interior);
    li->setContentsMargins(0, 0, 6, 0);
    auto *tarjeta = new QFrame();
    tarjeta->setObjectName(QStringLiteral("tarjetaRubro"));
    tarjeta->setStyleSheet(estiloTabla()
                           + QStringLiteral("QFrame#tarjetaRubro { background: %2; border: 1px solid %1;"
                                            " border-radius: 12px; }"
                                            "QTableView#tablaRubrica { background: %2; border: none;"
                                            " border-radius: 0px; }")
                                 .arg(Tema::css(Tema::kBorde))
                                 .arg(Tema::css(Tema::kBlanco)));
    auto *lt = new QVBoxLayout(tarjeta);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->setSpacing(0);

    auto *banda = new QFrame();
    banda->setObjectName(QStringLiteral("bandaRubro"));
    banda->setStyleSheet(QStringLiteral("#bandaRubro { background: %1; border-top-left-radius: 12px;"
                                        " border-top-right-radius: 12px; }")
                             .arg(Tema::css(Tema::kPrimarioClaro)));
    auto *lb = new QHBoxLayout(banda);
    lb->setContentsMargins(16, 12, 16, 12);
    auto *textos = new QVBoxLayout();
    _nombreRubro = new EtiquetaRecortada();
    _nombreRubro->setObjectName(QStringLiteral("nombreRubro"));
    _nombreRubro->setStyleSheet(
        QStringLiteral("font-size: 17px; font-weight: bold; color: %1;").arg(Tema::css(Tema::kPrimarioOscuro)));
    textos->addWidget(_nombreRubro);
    _porcentajeRubro = Tema::etiquetaNombrada(QString(), "porcentajeRubro");
    _porcentajeRubro->setStyleSheet(QStringLiteral("color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    textos->addWidget(_porcentajeRubro);
    lb->addLayout(textos, 1);
    _chipEstudiantes = Tema::etiquetaNombrada(QString(), "chipEstudiantes");
    _chipEstudiantes->setStyleSheet(QStringLiteral("background: %1; color: %2; font-weight: bold; border-radius: 12px;"
                                                   " padding: 4px 12px;")
                                        .arg(Tema::css(Tema::kPrimario))
                                        .arg(Tema::css(Tema::kBlanco)));
    lb->addWidget(_chipEstudiantes, 0, Qt::AlignVCenter);
    lt->addWidget(banda);

    auto *cabeza = new QFrame();
    cabeza->setObjectName(QStringLiteral("filaTabla"));
    cabeza->setProperty("par", false);
    auto *lc = new QHBoxLayout(cabeza);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(0);
    for (auto [texto, peso] : {std::pair{"Estudiante", 3}, std::pair{"% obtenido", 2}, std::pair{"Observaciones", 3}}) {
        auto *c = Tema::etiquetaNombrada(QString::fromUtf8(texto), "encabezadoCelda");
        if (peso == 2)
            c->setAlignment(Qt::AlignCenter);
        c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lc->addWidget(c, peso);
    }
    lt->addWidget(cabeza);

    _modeloRubrica = new _ModeloIngreso(this, false, this);
    auto *tabla = new _TablaIngreso(_modeloRubrica, false, "tablaRubrica");
    _tablaRubrica = tabla;
    tabla->horizontalHeader()->hide();
    tabla->setFrameShape(QFrame::NoFrame);
    tabla->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabla->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabla->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The area around the card scrolls to the field being typed in.
    connect(tabla->selectionModel(), &QItemSelectionModel::currentChanged, scroll,
            [tabla, scroll, interior](const QModelIndex &i) {
                if (!i.isValid())
                    return;
                const QRect r = tabla->visualRect(i);
                const QPoint centro = tabla->viewport()->mapTo(interior, r.center());
                scroll->ensureVisible(centro.x(), centro.y(), r.width() / 2 + 50, r.height() / 2 + 50);
            });
    lt->addWidget(tabla);
    tabla->preparar();
    li->addWidget(tarjeta);
    li->addStretch();
    scroll->setWidget(interior);
    return scroll;
}

void PantallaIngresoDirov::_actualizarVistaPorRubrica()
{
    const Fila *rubro = _rubro(*_rubroSeleccionadoId);
    const QString nombre = rubro->value(QStringLiteral("observaciones")).toString();
    _nombreRubro->setText(nombre.isEmpty() ? QStringLiteral("Sin nombre") : nombre);
    _porcentajeRubro->setText(QStringLiteral("Porcentaje: ")
                              + textoPeso(Numeros::aDouble(rubro->value(QStringLiteral("valor")))) + QStringLiteral("%"));
    _chipEstudiantes->setText(QStringLiteral("%1 estudiantes").arg(_estudiantes.size()));
    _modeloRubrica->reiniciar();
    auto *tabla = static_cast<_TablaIngreso *>(_tablaRubrica);
    tabla->repartir();
    tabla->setFixedHeight(tabla->delegado()->altoFila() * _modeloRubrica->rowCount());
}

QWidget *PantallaIngresoDirov::_construirVistaPorEstudiante()
{
    auto *w = new QWidget();
    w->setObjectName(QStringLiteral("vistaPorEstudiante"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    auto *franja = new QFrame();
    franja->setObjectName(QStringLiteral("franjaDeslizar"));
    franja->setStyleSheet(
        QStringLiteral("#franjaDeslizar { background: %1; border-radius: 8px; }").arg(Tema::css(Tema::kPrimarioClaro)));
    auto *lf = new QHBoxLayout(franja);
    lf->setContentsMargins(12, 6, 12, 6);
    lf->addWidget(Tema::etiquetaIcono(QStringLiteral("swipe"), 18, Tema::kPrimario));
    auto *t = new QLabel(QStringLiteral("Desliza horizontalmente para ver todos los subcomponente →"));
    t->setStyleSheet(QStringLiteral("color: %1;").arg(Tema::css(Tema::kPrimarioOscuro)));
    lf->addWidget(t, 1);
    _cuantosRubros = Tema::etiquetaNombrada(QString(), "cuantosRubros");
    _cuantosRubros->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(Tema::css(Tema::kPrimarioOscuro)));
    lf->addWidget(_cuantosRubros);
    l->addWidget(franja);
    _franjaDeslizar = franja;

    // The names stand in a table of their own, at most kAnchoNombres wide,
    // beside the table of parts: they stay in view while the parts scroll
    // sideways, and both scroll together up and down.
    _modeloEstudiante = new _ModeloIngreso(this, true, this);
    // One style sheet for both tables and the fields typed in them.
    const QString borde = QStringLiteral("border: 1px solid ") + Tema::css(Tema::kBorde) + QStringLiteral(";");
    w->setStyleSheet(
        estiloTabla()
        + QStringLiteral("QTableView#columnaNombres { background: %1; border-radius: 0px; ").arg(Tema::css(Tema::kBlanco))
        + borde
        + QStringLiteral(" border-right: none; }"
                         "QTableView#desplazamientoEstudiantes { background: %1; border-radius: 0px; ")
              .arg(Tema::css(Tema::kBlanco))
        + borde + QStringLiteral(" }"));
    const auto tabla = [this](const char *nombre) {
        auto *nueva = new _TablaIngreso(_modeloEstudiante, true, nombre);
        nueva->setHorizontalHeader(new _CabezaIngreso(nueva));
        return nueva;
    };
    auto *nombres = tabla("columnaNombres");
    nombres->setFocusPolicy(Qt::NoFocus);
    nombres->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    nombres->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    nombres->horizontalHeader()->setStretchLastSection(true);
    nombres->verticalHeader()->setDefaultSectionSize(kAltoFila);
    _tablaNombres = nombres;
    auto *partes = tabla("desplazamientoEstudiantes");
    partes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    partes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    partes->horizontalHeader()->setStretchLastSection(true);
    _tablaEstudiantes = partes;

    QScrollBar *barraTabla = partes->verticalScrollBar();
    QScrollBar *barraNombres = nombres->verticalScrollBar();
    connect(barraTabla, &QScrollBar::valueChanged, barraNombres, &QScrollBar::setValue);
    connect(barraNombres, &QScrollBar::valueChanged, barraTabla, &QScrollBar::setValue);
    connect(barraTabla, &QScrollBar::rangeChanged, barraNombres,
            [barraTabla, barraNombres] { barraNombres->setValue(barraTabla->value()); });

    auto *tablaYNombres = new QHBoxLayout();
    tablaYNombres->setContentsMargins(0, 0, 0, 0);
    tablaYNombres->setSpacing(0);
    tablaYNombres->addWidget(nombres);
    tablaYNombres->addWidget(partes, 1);
    l->addLayout(tablaYNombres, 1);
    // Only the parts are typed in: they alone need the fields' samples.
    partes->preparar();
    return w;
}

void PantallaIngresoDirov::_actualizarVistaPorEstudiante()
{
    _franjaDeslizar->setVisible(_rubros.size() > 5);
    _cuantosRubros->setText(QStringLiteral("%1 rubros").arg(_rubros.size()));
    _modeloEstudiante->reiniciar();
    const int columnas = _modeloEstudiante->columnCount();
    const int final = _modeloEstudiante->columnaFinal();
    // Both tables lay their rows out at the same fixed heights.
    QFont negrita = font();
    negrita.setBold(true);
    const int altoCabeza = 3 * QFontMetrics(negrita).lineSpacing() + 14;
    const QFontMetrics fmCabeza(negrita);
    const auto anchoCabeza = [&fmCabeza](const QString &texto) {
        int ancho = 0;
        for (const QString &linea : texto.split(QLatin1Char('\n')))
            ancho = std::max(ancho, fmCabeza.horizontalAdvance(linea));
        return ancho + 16;
    };
    for (QTableView *t : {_tablaNombres, _tablaEstudiantes}) {
        t->horizontalHeader()->setFixedHeight(altoCabeza);
        for (int c = 0; c < columnas; ++c)
            t->setColumnHidden(c, (t == _tablaNombres) != (c == 0));
    }
    for (int c = 1; c < final; ++c)
        _tablaEstudiantes->setColumnWidth(c, kAnchoParte);
    _tablaEstudiantes->setColumnWidth(final, std::max(56, anchoCabeza(QStringLiteral("Nota\nFinal"))));
    _tablaEstudiantes->setColumnWidth(final + 1, std::max(130, anchoCabeza(QStringLiteral("Condición"))));
    // The filler keeps its empty heading's room and takes the width left over.
    _tablaEstudiantes->setColumnWidth(final + 2, kAnchoRelleno);

    QFont fuenteNombre = font();
    fuenteNombre.setWeight(QFont::DemiBold);
    const QFontMetrics fmNombre(fuenteNombre);
    int anchoNombres = fmNombre.horizontalAdvance(QStringLiteral("Estudiante")) + 24;
    for (const Fila &e : std::as_const(_estudiantes))
        anchoNombres = qMax(anchoNombres,
                            fmNombre.horizontalAdvance(e.value(QStringLiteral("nombre_completo")).toString()) + 26);
    _tablaNombres->setFixedWidth(qMin(anchoNombres, kAnchoNombres) + 1);
    // The names' last row takes the room of the parts' sideways bar, so
    // that both tables scroll over the same range.
    if (const int filas = _modeloEstudiante->rowCount(); filas > 0) {
        QScrollBar *barra = _tablaEstudiantes->horizontalScrollBar();
        barra->ensurePolished();
        _tablaNombres->setRowHeight(filas - 1, kAltoFila + barra->sizeHint().height());
    }
}

// ---------------------------------------------------------------- period

void PantallaIngresoDirov::_mostrarSelectorPeriodoMejorado()
{
    TarjetasPeriodo::leerYAbrir(this, _docenteId, [this](const Filas &lectivos, const Fila &activo) {
        _abrirDialogoPeriodo(lectivos, activo);
    });
}

void PantallaIngresoDirov::_abrirDialogoPeriodo(const Filas &lectivos, const Fila &activo)
{
    static const TarjetasPeriodo::Estilo estilo = [] {
        TarjetasPeriodo::Estilo e;
        e.iconoLectivo = QStringLiteral("calendar_today");
        e.fondoActual = Tema::kVerde50;
        e.fondoOtro = Tema::kBlanco;
        e.bordeActual = Tema::kVerde600;
        e.circuloActual = Tema::kVerde600;
        e.circuloOtro = Tema::kAzul100;
        e.iconoActual = Tema::kBlanco;
        e.iconoOtro = Tema::kPrimario;
        e.textoActual = e.textoOtro = Tema::kTexto;
        e.insignia = QStringLiteral("ACTIVO");
        e.insigniaTexto = Tema::kBlanco;
        e.insigniaFondo = Tema::kVerde600;
        e.plegable = true;
        e.elevarActual = true;
        e.anilloActual = e.anilloOtro = Tema::kPrimario;
        e.anilloSiFalla = true;
        e.bordeTileActual = Tema::kNaranja700;
        e.fondoTileActual = Tema::kNaranja50;
        e.circuloTileActual = Tema::kNaranja700;
        return e;
    }();
    auto *d = new Dialogo(this, QStringLiteral("Seleccionar Período"));
    d->setObjectName(QStringLiteral("dialogoPeriodoIngreso"));
    d->setIconoTitulo(QStringLiteral("school"), Tema::kPrimario);
    d->setAncho(520, 680);
    connect(d, &Dialogo::cerrado, d, &QObject::deleteLater);

    auto *marco = new QWidget();
    marco->setFixedHeight(500);
    auto *lm = new QVBoxLayout(marco);
    lm->setContentsMargins(0, 0, 0, 0);
    lm->setSpacing(12);
    lm->addWidget(TarjetasPeriodo::franjaInfo(QStringLiteral("Selecciona el trimestre para ver y editar las notas")));

    auto *lista = new QScrollArea();
    lista->setWidgetResizable(true);
    lista->setFrameShape(QFrame::NoFrame);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *interior = new QWidget();
    auto *li = new QVBoxLayout(interior);
    li->setContentsMargins(4, 4, 10, 8);
    li->setSpacing(12);
    for (const Fila &lectivo : lectivos)
        li->addWidget(TarjetasPeriodo::tarjetaLectivo(
            lectivo, activo, estilo,
            [this, d](const Fila &periodo, qint64 lectivoId, bool actual) {
                d->terminar(Dialogo::Aceptado);
                if (actual) {
                    BarraMensajes::mostrar(
                        this, QStringLiteral("Ya estás en ") + periodo.value(QStringLiteral("nombre")).toString(),
                        TipoMensaje::Info, {1500, QStringLiteral("info"), false, {}});
                    return;
                }
                _cambiarPeriodo(periodo, lectivoId);
            },
            {}));
    li->addStretch();
    lista->setWidget(interior);
    lm->addWidget(lista, 1);
    d->contenido()->addWidget(marco);
    QPushButton *cancelar = d->agregarBotonTexto(QStringLiteral("Cancelar"));
    cancelar->setIcon(Tema::icono(QStringLiteral("close"), Tema::kPrimario, 18));
    connect(cancelar, &QPushButton::clicked, d, [d] { d->terminar(Dialogo::SinRespuesta); });
    d->abrir();
}

void PantallaIngresoDirov::_cambiarPeriodo(const Fila &periodo, qint64 lectivoId)
{
    const QString nombre = periodo.value(QStringLiteral("nombre")).toString();
    const auto fallar = [this](const QString &error) {
        BarraMensajes::mostrar(this, QStringLiteral("Error: ") + error, TipoMensaje::Error);
    };
    TarjetasPeriodo::establecer(
        this, _docenteId, periodo, lectivoId,
        [this, nombre, fallar] {
            _cargarDatos([this, nombre, fallar](const QString &error) {
                if (error.isEmpty())
                    TarjetasPeriodo::avisarCambio(this, nombre, true);
                else
                    fallar(error);
            });
        },
        fallar);
}

// ---------------------------------------------------------------- minimum

void PantallaIngresoDirov::_configurarNotaMinima()
{
    auto *d = new Dialogo(this, QStringLiteral("Nota mínima aprobatoria"));
    d->setObjectName(QStringLiteral("dialogoNotaMinima"));
    d->setIconoTitulo(QStringLiteral("tune"), Tema::kPrimario);
    d->setAncho(380, 460);
    auto *texto = new QLabel(QStringLiteral("Definí el porcentaje mínimo para aprobar este grupo."));
    texto->setWordWrap(true);
    texto->setStyleSheet(QStringLiteral("color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    d->contenido()->addWidget(texto);
    auto *fila = new QHBoxLayout();
    auto *campo = new CampoTexto(QStringLiteral("Nota mínima"));
    campo->setObjectName(QStringLiteral("campoNotaMinima"));
    campo->setPista(QStringLiteral("ej: 70"));
    campo->setTexto(textoMinima(_notaMinima));
    campo->edicion()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    fila->addWidget(campo, 1);
    auto *pct = new QLabel(QStringLiteral("%"));
    pct->setStyleSheet(QStringLiteral("font-size: 16px; color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    fila->addWidget(pct);
    d->contenido()->addLayout(fila);
    connect(d->agregarBotonTexto(QStringLiteral("Cancelar")), &QPushButton::clicked, d, &Dialogo::rechazar);
    connect(d->agregarBotonRelleno(QStringLiteral("Guardar"), Tema::kPrimario), &QPushButton::clicked, d,
            &Dialogo::aceptar);
    connect(campo, &CampoTexto::enviado, d, &Dialogo::aceptar);
    connect(d, &Dialogo::cerrado, this, [this, d, campo](int resultado) {
        const QString t = campo->texto();
        d->deleteLater();
        if (resultado != Dialogo::Aceptado)
            return;
        const std::optional<double> v = Calificaciones::leerMinima(t);
        if (!v) {
            BarraMensajes::mostrar(this, QStringLiteral("Ingresá un valor entre 0 y 100"), TipoMensaje::Advertencia,
                                   4000);
            return;
        }
        const double nueva = *v;
        Asincrono::llamar(
            this, Api::actualizarNotaMinima(_grupoId, nueva),
            [this, nueva] {
                _notaMinima = nueva;
                _actualizarBotonMinima();
                if (_modeloEstudiante)
                    _modeloEstudiante->condicionesCambiadas();
                BarraMensajes::mostrar(
                    this, QStringLiteral("Nota mínima actualizada a ") + textoMinima(nueva) + QStringLiteral("%"),
                    TipoMensaje::Exito);
            },
            [this](const QString &error) {
                BarraMensajes::mostrar(this, QStringLiteral("Error: ") + error, TipoMensaje::Error);
            });
    });
    d->abrir();
    campo->edicion()->setFocus();
    campo->edicion()->selectAll();
}

// ---------------------------------------------------------------- final averages

void PantallaIngresoDirov::_abrirPromedioFinal()
{
    // Unsaved grades stay here, unsaved; nothing reloads on the way back.
    if (Navegador *nav = Navegador::de(this))
        nav->apilar(new PantallaPromedioFinal(_grupoId, _tituloGrupo, _rubricaId, *_periodoLectivoId));
}
