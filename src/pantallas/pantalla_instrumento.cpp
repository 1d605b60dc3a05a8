#include "pantalla_instrumento.h"
#include "servicios/api.h"
#include "servicios/numeros.h"
#include "widgets/asincrono.h"
#include "widgets/aviso_sin_periodo.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogo_copia.h"
#include "widgets/dialogo_trabajo.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/filtro_entrada.h"
#include "widgets/flujo.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/guardado_diferido.h"
#include "widgets/imagenes_campo.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/pulsable.h"
#include "widgets/selectores.h"
#include "widgets/tema.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
// Why the score fields stay disabled after a failed read.
const QString kMotivoSinNotas = QStringLiteral("No se pudieron leer los puntos; no se pueden editar. ");
} // namespace

namespace {

constexpr int kDemoraNota = 600;
constexpr int kDemoraObservacion = 800;
constexpr double kPuntosPorDefecto = 100.0;
// The digits before the point and after it are bounded apart: a point is
// needed before any decimal, so "1234" stops at "123".
const QString kFiltroNota = QStringLiteral("\\d{0,3}(\\.\\d{0,2})?");
const QString kFiltroPorcentaje = QStringLiteral("\\d{0,3}(\\.\\d?)?");

using Tema::css;

// The exact text of a stored number, for a dialog that edits it.
QString exacto(double v) { return QString::number(v, 'g', 12); }

// Style sheets are costly to apply: only a change is applied.
void estilo(QWidget *w, const QString &css)
{
    if (w->styleSheet() != css)
        w->setStyleSheet(css);
}

QString comillas(const QString &t) { return QStringLiteral("\"") + t + QStringLiteral("\""); }

} // namespace

// ================================================================ the selector's chip

// One item of the selector. Selected it is dark blue with white text and a
// thicker border, otherwise light grey; it passes from one look to the other
// over 180 ms. The selector is built anew at each change, so a chip starts
// from the look its item had and moves to the new one.
class _ChipItem : public Pulsable {
public:
    static constexpr int kDuracionMs = 180;

    _ChipItem(std::function<void()> alPulsar, const QString &titulo, const QString &detalle, const QColor &colorDetalle,
              bool antes, bool ahora)
        : Pulsable(std::move(alPulsar)), _colorDetalle(colorDetalle)
    {
        setObjectName(QStringLiteral("chipItem"));
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(14, 8, 14, 8);
        l->setSpacing(2);
        // As the evidences' chips: a long name is cut with "…" and shown
        // whole in its tooltip.
        _titulo = new EtiquetaRecortada(titulo);
        Tema::estilizarEtiqueta(_titulo, 13, Tema::kTexto, true);
        _titulo->setMaximumWidth(kAnchoTituloChip);
        _titulo->setObjectName(QStringLiteral("tituloChip"));
        _detalle = Tema::etiquetaFuente(detalle, 12, colorDetalle);
        _detalle->setObjectName(QStringLiteral("detalleChip"));
        _detalle->setTextFormat(Qt::PlainText);
        l->addWidget(_titulo);
        l->addWidget(_detalle);
        setProperty("duracion", antes != ahora ? kDuracionMs : 0);
        _aplicar(antes ? 1.0 : 0.0);
        if (antes != ahora) {
            auto *a = new QVariantAnimation(this);
            a->setDuration(kDuracionMs);
            a->setStartValue(_t);
            a->setEndValue(ahora ? 1.0 : 0.0);
            connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { _aplicar(v.toDouble()); });
            a->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }

    // 0 shows the plain chip, 1 the selected one; between while it changes
    // (also the chip's property "progreso").
    double progreso() const { return _t; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal borde = 1.0 + _t;
        p.setPen(QPen(Tema::mezcla(Tema::kBorde, Tema::kPrimarioOscuro, _t), borde));
        p.setBrush(Tema::mezcla(Tema::kChip, Tema::kPrimarioOscuro, _t));
        p.drawRoundedRect(QRectF(rect()).adjusted(borde / 2, borde / 2, -borde / 2, -borde / 2), 10, 10);
    }

private:
    void _aplicar(double t)
    {
        _t = t;
        setProperty("progreso", t);
        Tema::estilizarEtiqueta(_titulo, 13, Tema::mezcla(Tema::kTexto, Tema::kBlanco, t), true);
        Tema::estilizarEtiqueta(_detalle, 12, Tema::mezcla(_colorDetalle, Tema::kAzul100, t));
        update();
    }

    QLabel *_titulo;
    QLabel *_detalle;
    QColor _colorDetalle;
    double _t = 0.0;
};

// ================================================================ the score table

// The score table is one view: each row's name, score field, derived
// figures, remark and save status are painted, not built as widgets per
// row; a field gets its editor only while the teacher writes in it.
namespace {

constexpr int kAltoFila = 48; // a field of 36 with 6 above and below
constexpr int kAltoCampo = 36;
constexpr int kAnchoCampo = 160;
constexpr int kAnchoCifra = 110;
constexpr int kEspacio = 10; // between the pieces of a row
constexpr int kMargenIzquierdo = 12, kMargenDerecho = 8;
constexpr int kLadoEstado = 24;
constexpr int kAnchoNombreMinimo = 120;
constexpr int kDiametroAnillo = 16;

QFont fuente(const QFont &base, int px, bool negrita = false)
{
    QFont f(base);
    f.setPixelSize(px);
    f.setBold(negrita);
    return f;
}

bool esCampo(int columna)
{
    return columna == PantallaInstrumento::kColNota || columna == PantallaInstrumento::kColObservacion;
}

// The score field's look: red text above the maximum, a red frame while marked.
QString estiloNota(bool excedido, bool marcado)
{
    return QStringLiteral("QLineEdit { font-weight: bold; font-size: 14px; color: %1; background: %2;"
                          " border: %3px solid %4; border-radius: 8px; }")
        .arg(css(excedido ? Tema::kError : Tema::kTexto), css(marcado ? Tema::kErrorFondo : Tema::kBlanco),
             marcado ? "2" : "1", css(marcado ? Tema::kError : Tema::kContorno));
}

// A score field's mark above the maximum (the families with a remark).
QAction *agregarMarca(QLineEdit *campo)
{
    QAction *a = campo->addAction(Tema::icono(QStringLiteral("error"), Tema::kError, 18), QLineEdit::TrailingPosition);
    a->setVisible(false);
    return a;
}

} // namespace

// The rows of the selected item: the screen's students in their order, each
// with what its fields hold and what they give, read and written in the
// screen's own state.
class _ModeloNotasItem : public QAbstractTableModel {
public:
    explicit _ModeloNotasItem(PantallaInstrumento *pantalla) : QAbstractTableModel(pantalla), _p(pantalla) {}

    int rowCount(const QModelIndex &padre = {}) const override
    {
        return padre.isValid() ? 0 : int(_inscripciones.size());
    }
    int columnCount(const QModelIndex &padre = {}) const override
    {
        return padre.isValid() ? 0 : PantallaInstrumento::kColumnasNotas;
    }

    QVariant data(const QModelIndex &i, int rol) const override
    {
        if (!i.isValid() || i.row() >= _inscripciones.size())
            return {};
        const qint64 ge = _inscripciones[i.row()];
        if (rol == PantallaInstrumento::kRolInscripcion)
            return ge;
        const bool texto = rol == Qt::DisplayRole || rol == Qt::EditRole;
        switch (i.column()) {
        case PantallaInstrumento::kColNombre:
            if (texto)
                return _nombres[i.row()];
            if (rol == Qt::ToolTipRole)
                return Tema::ayudaPlana(_nombres[i.row()]);
            return {};
        case PantallaInstrumento::kColNota:
            if (texto)
                return _p->_textosNota.value(ge);
            if (rol == PantallaInstrumento::kRolError)
                return _p->_errores.value(ge);
            if (rol == PantallaInstrumento::kRolExcedido)
                return _p->_excedidos.contains(ge);
            if (rol == Qt::ToolTipRole && _p->_t.conObservacion && _p->_excedidos.contains(ge))
                return textoMarca();
            return {};
        case PantallaInstrumento::kColCalificacion:
        case PantallaInstrumento::kColPorcentaje: {
            if (!texto && rol != Qt::ForegroundRole)
                return {};
            const Fila item = _p->itemActual();
            const double maximo = _p->maximoDe(item);
            const std::optional<double> v = _p->_dirov.value(ge);
            const bool vacia = !v || !(maximo > 0.0);
            if (rol == Qt::ForegroundRole)
                return vacia ? Tema::kTextoSecundario : _p->_t.conObservacion ? Tema::kPrimario : Tema::kTexto;
            if (vacia)
                return QStringLiteral("—");
            if (i.column() == PantallaInstrumento::kColCalificacion)
                return PantallaInstrumento::corto(*v / maximo * 100.0);
            return PantallaInstrumento::corto(_p->_porcentajeDe(*v, item)) + QStringLiteral("%");
        }
        case PantallaInstrumento::kColObservacion: return texto ? QVariant(_p->_observaciones.value(ge)) : QVariant();
        case PantallaInstrumento::kColEstado: {
            const std::optional<bool> g = _p->_guardando.value(ge);
            if (rol == PantallaInstrumento::kRolGuardado)
                return !g ? 0 : (*g ? 1 : 2);
            if (rol == Qt::ToolTipRole && g == std::optional<bool>(false))
                return QStringLiteral("No se pudo guardar");
            return {};
        }
        }
        return {};
    }

    // Only the teacher's typing arrives here, after the field's filter.
    bool setData(const QModelIndex &i, const QVariant &valor, int rol) override
    {
        if (!i.isValid() || i.row() >= _inscripciones.size() || rol != Qt::EditRole)
            return false;
        const qint64 ge = _inscripciones[i.row()];
        if (i.column() == PantallaInstrumento::kColNota) {
            _p->_textosNota.insert(ge, valor.toString());
            _p->_onNotaChanged(ge);
        } else if (i.column() == PantallaInstrumento::kColObservacion) {
            if (!_p->_seleccionId)
                return false;
            _p->_observaciones.insert(ge, valor.toString());
            _p->_onObservacionChanged(ge);
        } else {
            return false;
        }
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        if (!i.isValid())
            return Qt::NoItemFlags;
        // Nothing is typed over scores not read yet.
        if (esCampo(i.column()) && _p->_notasCargadas)
            return Qt::ItemIsEnabled | Qt::ItemIsEditable;
        return Qt::ItemIsEnabled;
    }

    // The rows of the screen's students: the same students stay in place
    // (only redrawn), others refill the model.
    void rellenar()
    {
        QList<qint64> inscripciones;
        QStringList nombres;
        inscripciones.reserve(_p->_estudiantes.size());
        nombres.reserve(_p->_estudiantes.size());
        for (const Fila &e : std::as_const(_p->_estudiantes)) {
            inscripciones << Numeros::aEntero(e.value(QStringLiteral("grupo_estudiante_id")));
            nombres << e.value(QStringLiteral("nombre_completo")).toString();
        }
        if (inscripciones == _inscripciones && nombres == _nombres) {
            todoCambiado();
            return;
        }
        beginResetModel();
        _inscripciones = inscripciones;
        _nombres = nombres;
        _filas.clear();
        for (int i = 0; i < _inscripciones.size(); ++i)
            _filas.insert(_inscripciones[i], i);
        endResetModel();
    }

    int filaDe(qint64 ge) const { return _filas.value(ge, -1); }

    // Redraws one row, cell by cell: nothing else of the view is painted again.
    void filaCambiada(int fila)
    {
        for (int c = 0; c < PantallaInstrumento::kColumnasNotas; ++c)
            emit dataChanged(index(fila, c), index(fila, c));
    }
    void todoCambiado()
    {
        if (!_inscripciones.isEmpty())
            emit dataChanged(index(0, 0), index(int(_inscripciones.size()) - 1, PantallaInstrumento::kColumnasNotas - 1));
    }

    QString textoMarca() const
    {
        return QStringLiteral("Supera los puntos máximos (")
               + PantallaInstrumento::corto(_p->maximoDe(_p->itemActual())) + QStringLiteral(" pts)");
    }

private:
    PantallaInstrumento *_p;
    QList<qint64> _inscripciones;
    QStringList _nombres;
    QHash<qint64, int> _filas;
};

namespace {

// Paints the cells of a row and opens the fields' editors. A field is
// drawn by a hidden field of the same look, so that the painted field and
// its editor look alike.
class _DelegadoNotasItem : public QStyledItemDelegate {
public:
    _DelegadoNotasItem(QAbstractItemView *vista, bool conObservacion)
        : QStyledItemDelegate(vista), _vista(vista), _conObservacion(conObservacion)
    {
        const QFont base = vista->font();
        _fuenteNombre = fuente(base, 14);
        _fuenteCifra = fuente(base, 14);
        _fuenteCifraLlena = fuente(base, 14, true);
        _fuenteError = fuente(base, 11);
        _fuenteIcono = QFont(Tema::familiaIconos());
        _fuenteIcono.setPixelSize(20);
        _altoError = QFontMetrics(_fuenteError).height();
    }

    // The row's height: a score with its error text under the field is taller.
    int altoFila(bool conError) const { return conError ? kAltoFila + 2 + _altoError : kAltoFila; }

    // The field's box inside its cell.
    QRect rectCampo(const QRect &celda, const QModelIndex &i) const
    {
        if (i.column() == PantallaInstrumento::kColNota) {
            const int caja = kAltoCampo
                             + (i.data(PantallaInstrumento::kRolError).toString().isEmpty() ? 0 : 2 + _altoError);
            return QRect(celda.left(), celda.top() + (celda.height() - caja) / 2, kAnchoCampo, kAltoCampo);
        }
        return QRect(celda.left(), celda.top() + (celda.height() - kAltoCampo) / 2, celda.width() - kEspacio, kAltoCampo);
    }

    QLineEdit *editor() const { return _editor; }
    void girar() { _angulo = (_angulo + 8) % 360; }

    void paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        p->fillRect(op.rect, i.row() % 2 ? Tema::kFilaAlterna : Tema::kBlanco);
        const QRect celda = op.rect;
        switch (i.column()) {
        case PantallaInstrumento::kColNombre: {
            const QRect r = celda.adjusted(kMargenIzquierdo, 0, -kEspacio, 0);
            p->setFont(_fuenteNombre);
            p->setPen(Tema::kTexto);
            p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(_fuenteNombre).elidedText(i.data().toString(), Qt::ElideRight, r.width()));
            break;
        }
        case PantallaInstrumento::kColNota:
        case PantallaInstrumento::kColObservacion: {
            const QRect r = rectCampo(celda, i);
            // The open editor lies over its cell.
            if (!(_editor && _editorIndice == QPersistentModelIndex(i)))
                pintarCampo(p, r, i);
            const QString error = i.data(PantallaInstrumento::kRolError).toString();
            if (!error.isEmpty()) {
                p->setFont(_fuenteError);
                p->setPen(Tema::kError);
                p->drawText(QRect(r.left(), r.bottom() + 1 + 2, kAnchoCampo, _altoError),
                            Qt::AlignLeft | Qt::AlignVCenter, error);
            }
            break;
        }
        case PantallaInstrumento::kColCalificacion:
        case PantallaInstrumento::kColPorcentaje: {
            const QString t = i.data().toString();
            p->setFont(t == QStringLiteral("—") ? _fuenteCifra : _fuenteCifraLlena);
            p->setPen(i.data(Qt::ForegroundRole).value<QColor>());
            p->drawText(QRect(celda.left(), celda.top(), kAnchoCifra, celda.height()), Qt::AlignCenter, t);
            break;
        }
        case PantallaInstrumento::kColEstado: {
            const QRect caja(celda.left(), celda.top() + (celda.height() - kLadoEstado) / 2, kLadoEstado, kLadoEstado);
            const int estado = i.data(PantallaInstrumento::kRolGuardado).toInt();
            if (estado == 1) {
                // The ring of the application's progress, turning while the row saves.
                p->save();
                p->setRenderHint(QPainter::Antialiasing);
                const qreal grosor = qMax(2.0, kDiametroAnillo / 10.0);
                p->setPen(QPen(Tema::kPrimario, grosor, Qt::SolidLine, Qt::RoundCap));
                const QRectF anillo(caja.left() + (kLadoEstado - kDiametroAnillo) / 2.0,
                                    caja.top() + (kLadoEstado - kDiametroAnillo) / 2.0, kDiametroAnillo, kDiametroAnillo);
                p->drawArc(anillo.adjusted(grosor, grosor, -grosor, -grosor), -_angulo * 16, 270 * 16);
                p->restore();
            } else if (estado == 2) {
                p->setFont(_fuenteIcono);
                p->setPen(Tema::kError);
                p->drawText(caja, Qt::AlignCenter, QStringLiteral("error"));
            }
            break;
        }
        }
    }

    QWidget *createEditor(QWidget *padre, const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        auto *e = new QLineEdit(padre);
        e->setMinimumHeight(kAltoCampo);
        if (i.column() == PantallaInstrumento::kColNota) {
            e->setObjectName(QStringLiteral("campoNota"));
            e->setPlaceholderText(QStringLiteral("—"));
            e->setAlignment(Qt::AlignCenter);
            FiltroEntrada::aplicar(e, kFiltroNota);
            if (_conObservacion)
                agregarMarca(e);
        } else {
            e->setObjectName(QStringLiteral("campoObservacion"));
            e->setPlaceholderText(QStringLiteral("Observación..."));
        }
        // Only the teacher's typing reaches the model (textEdited, after
        // the filter has cut the text).
        auto *modelo = const_cast<QAbstractItemModel *>(i.model());
        const QPersistentModelIndex indice(i);
        connect(e, &QLineEdit::textEdited, e, [modelo, indice, e] {
            if (indice.isValid())
                modelo->setData(indice, e->text(), Qt::EditRole);
        });
        auto *yo = const_cast<_DelegadoNotasItem *>(this);
        yo->_editor = e;
        yo->_editorIndice = indice;
        return e;
    }

    void destroyEditor(QWidget *editor, const QModelIndex &i) const override
    {
        if (editor == _editor) {
            auto *yo = const_cast<_DelegadoNotasItem *>(this);
            yo->_editor = nullptr;
            yo->_editorIndice = QPersistentModelIndex();
        }
        QStyledItemDelegate::destroyEditor(editor, i);
    }

    // The row's state reaches its open field: its text only when a load
    // changed it (never what is being typed), its marks always.
    void setEditorData(QWidget *editor, const QModelIndex &i) const override
    {
        auto *e = static_cast<QLineEdit *>(editor);
        const QString t = i.data(Qt::EditRole).toString();
        if (e->text() != t)
            e->setText(t);
        e->setEnabled(i.flags() & Qt::ItemIsEditable);
        if (i.column() != PantallaInstrumento::kColNota)
            return;
        const bool excedido = i.data(PantallaInstrumento::kRolExcedido).toBool();
        const bool marcado = excedido || !i.data(PantallaInstrumento::kRolError).toString().isEmpty();
        estilo(e, estiloNota(excedido, marcado));
        if (!e->actions().isEmpty()) {
            QAction *marca = e->actions().first();
            marca->setVisible(excedido);
            marca->setToolTip(static_cast<const _ModeloNotasItem *>(i.model())->textoMarca());
        }
    }

    // What is typed is kept as it is typed.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        editor->setGeometry(rectCampo(op.rect, i));
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *editor = qobject_cast<QWidget *>(o);
        if (editor && e->type() == QEvent::KeyPress) {
            // Enter and Escape do in a field what they do out of a table.
            const int tecla = static_cast<QKeyEvent *>(e)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Escape)
                return false;
        }
        // A field disabled while its scores load, or in a window left for a
        // while, keeps its editor and gets the focus back.
        if (editor && e->type() == QEvent::FocusOut
            && (!editor->isEnabled() || !editor->isActiveWindow() || !QApplication::focusWidget()))
            return false;
        return QStyledItemDelegate::eventFilter(o, e);
    }

private:
    void pintarCampo(QPainter *p, const QRect &r, const QModelIndex &i) const
    {
        const bool nota = i.column() == PantallaInstrumento::kColNota;
        const bool excedido = nota && i.data(PantallaInstrumento::kRolExcedido).toBool();
        const bool marcado = nota && (excedido || !i.data(PantallaInstrumento::kRolError).toString().isEmpty());
        const bool habilitado = i.flags() & Qt::ItemIsEditable;
        const int clave = int(nota) | int(excedido) << 1 | int(marcado) << 2 | int(habilitado) << 3;
        const QString texto = i.data().toString();
        const qreal escala = p->device()->devicePixelRatioF();
        const QString id = QString::number(clave) + QLatin1Char(' ') + QString::number(r.width()) + QLatin1Char(' ')
                           + QString::number(escala) + QLatin1Char(' ') + texto;
        // A field drawn once for each look, width and text.
        p->drawPixmap(r.topLeft(), _pintados.imagen(id, escala, false, [&] {
            QLineEdit *m = muestra(nota, excedido, marcado, habilitado);
            if (m->size() != r.size())
                m->resize(r.size());
            m->setText(texto);
            return m;
        }));
    }

    // The hidden field that draws one look (kept, a style sheet is costly to apply).
    QLineEdit *muestra(bool nota, bool excedido, bool marcado, bool habilitado) const
    {
        const int clave = int(nota) | int(excedido) << 1 | int(marcado) << 2 | int(habilitado) << 3;
        if (QLineEdit *m = _muestras.value(clave))
            return m;
        auto *m = new QLineEdit(_vista);
        m->hide();
        m->setMinimumHeight(kAltoCampo);
        if (nota) {
            m->setPlaceholderText(QStringLiteral("—"));
            m->setAlignment(Qt::AlignCenter);
            m->setStyleSheet(estiloNota(excedido, marcado));
            if (_conObservacion)
                agregarMarca(m)->setVisible(excedido);
        } else {
            m->setPlaceholderText(QStringLiteral("Observación..."));
        }
        m->setEnabled(habilitado);
        m->ensurePolished();
        const_cast<_DelegadoNotasItem *>(this)->_muestras.insert(clave, m);
        return m;
    }

    QAbstractItemView *_vista;
    bool _conObservacion;
    QFont _fuenteNombre, _fuenteCifra, _fuenteCifraLlena, _fuenteError, _fuenteIcono;
    int _altoError = 0;
    int _angulo = 0;
    QHash<int, QLineEdit *> _muestras;
    mutable ImagenesCampo _pintados{2000};
    QPointer<QLineEdit> _editor;
    QPersistentModelIndex _editorIndice;
};

} // namespace

// The view of the score table: every row in one list that scrolls, the
// name and the remark taking the spare width (3 to 2) as the rows' layout
// gave it. Tab goes from field to field in the rows' order and leaves the
// table past the last one; the arrows scroll, as in a page of fields.
class _VistaNotasItem : public QTableView {
public:
    _VistaNotasItem(_ModeloNotasItem *modelo, bool conPorcentaje, bool conObservacion)
        : _modelo(modelo), _conObservacion(conObservacion), _giro(new QTimer(this))
    {
        setObjectName(QStringLiteral("vistaNotas"));
        setModel(modelo);
        _delegado = new _DelegadoNotasItem(this, conObservacion);
        setItemDelegate(_delegado);
        setStyleSheet(QStringLiteral("QTableView#vistaNotas { background: transparent; border: none; }"));
        viewport()->setAutoFillBackground(false);
        setFrameShape(QFrame::NoFrame);
        setShowGrid(false);
        setWordWrap(false);
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed
                        | QAbstractItemView::EditKeyPressed);
        setTabKeyNavigation(true);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setMouseTracking(true);
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setDefaultSectionSize(kAltoFila);
        horizontalHeader()->hide();
        horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        horizontalHeader()->setMinimumSectionSize(0);
        setColumnHidden(PantallaInstrumento::kColPorcentaje, !conPorcentaje);
        setColumnHidden(PantallaInstrumento::kColObservacion, !conObservacion);
        _giro->setInterval(16);
        connect(_giro, &QTimer::timeout, this, [this] { _girar(); });
    }

    // A row's height follows its error text; a row saving turns its ring.
    void ajustarFila(int fila, bool conError, bool guardando)
    {
        const int alto = _delegado->altoFila(conError);
        if (rowHeight(fila) != alto)
            setRowHeight(fila, alto);
        if (guardando && !_giro->isActive())
            _giro->start();
    }
    // The open field follows the scores' state (disabled while they load).
    void habilitarEditor(bool habilitado)
    {
        if (QLineEdit *e = _delegado->editor())
            e->setEnabled(habilitado);
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QTableView::resizeEvent(e);
        _repartir(viewport()->width());
    }

    QModelIndex moveCursor(CursorAction accion, Qt::KeyboardModifiers) override
    {
        const QModelIndex actual = currentIndex();
        if (accion != MoveNext && accion != MovePrevious)
            return actual; // the other keys scroll the list (keyPressEvent)
        const int filas = model()->rowCount();
        if (!filas)
            return {};
        QList<int> campos{PantallaInstrumento::kColNota};
        if (_conObservacion)
            campos << PantallaInstrumento::kColObservacion;
        const int ultimo = int(campos.size()) - 1;
        if (!actual.isValid())
            return accion == MoveNext ? model()->index(0, campos.first()) : model()->index(filas - 1, campos.last());
        int fila = actual.row();
        int k = int(campos.indexOf(actual.column()));
        if (accion == MoveNext) {
            if (++k > ultimo) {
                k = 0;
                ++fila;
            }
        } else if (--k < 0) {
            k = ultimo;
            --fila;
        }
        if (fila < 0 || fila >= filas)
            return {};
        return model()->index(fila, campos[k]);
    }

    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        const bool siguiente = hint == QAbstractItemDelegate::EditNextItem;
        const bool sale = (siguiente || hint == QAbstractItemDelegate::EditPreviousItem)
                          && !moveCursor(siguiente ? MoveNext : MovePrevious, Qt::NoModifier).isValid();
        QTableView::closeEditor(editor, sale ? QAbstractItemDelegate::NoHint : hint);
        // Past the last field (or before the first) Tab leaves the table.
        if (sale)
            QWidget::focusNextPrevChild(siguiente);
    }

    bool focusNextPrevChild(bool siguiente) override
    {
        // A field disabled while its scores load hands its focus to the
        // screen, where it waits; Tab never moves the table's place then.
        QWidget *f = QApplication::focusWidget();
        if (f && !f->isEnabled())
            return QWidget::focusNextPrevChild(siguiente);
        return QTableView::focusNextPrevChild(siguiente);
    }

    void focusInEvent(QFocusEvent *e) override
    {
        QTableView::focusInEvent(e);
        // Tab arrives at the first field, Shift+Tab at the last one.
        if (e->reason() != Qt::TabFocusReason && e->reason() != Qt::BacktabFocusReason)
            return;
        setCurrentIndex(QModelIndex());
        const QModelIndex i = moveCursor(e->reason() == Qt::TabFocusReason ? MoveNext : MovePrevious, Qt::NoModifier);
        if (!i.isValid())
            return;
        setCurrentIndex(i);
        if (state() != EditingState)
            edit(i);
    }

    void keyPressEvent(QKeyEvent *e) override
    {
        switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: QAbstractScrollArea::keyPressEvent(e); return;
        default: QTableView::keyPressEvent(e);
        }
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        const QPoint pos = e->position().toPoint();
        const QModelIndex i = indexAt(pos);
        // Only a field takes a click: it opens, with the cursor where it was clicked.
        if (e->button() != Qt::LeftButton || !i.isValid() || !esCampo(i.column()) || !(i.flags() & Qt::ItemIsEditable)
            || !_delegado->rectCampo(visualRect(i), i).contains(pos)) {
            e->accept();
            return;
        }
        if (currentIndex() != i)
            setCurrentIndex(i);
        if (state() != EditingState)
            edit(i);
        if (QLineEdit *ed = _delegado->editor()) {
            ed->setFocus(Qt::MouseFocusReason);
            QMouseEvent copia(e->type(), ed->mapFrom(viewport(), e->position()), e->scenePosition(),
                              e->globalPosition(), e->button(), e->buttons(), e->modifiers());
            QCoreApplication::sendEvent(ed, &copia);
        }
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override { e->accept(); }

    void mouseMoveEvent(QMouseEvent *e) override
    {
        QTableView::mouseMoveEvent(e);
        const QPoint pos = e->position().toPoint();
        const QModelIndex i = indexAt(pos);
        const bool campo = i.isValid() && esCampo(i.column()) && _delegado->rectCampo(visualRect(i), i).contains(pos);
        const Qt::CursorShape forma = campo ? Qt::IBeamCursor : Qt::ArrowCursor;
        if (viewport()->cursor().shape() != forma)
            viewport()->setCursor(forma);
    }

private:
    void _repartir(int ancho)
    {
        QHeaderView *h = horizontalHeader();
        const bool porcentaje = !isColumnHidden(PantallaInstrumento::kColPorcentaje);
        const int fijo = kMargenIzquierdo + kEspacio + kAnchoCampo + kEspacio + kAnchoCifra + kEspacio
                         + (porcentaje ? kAnchoCifra + kEspacio : 0) + (_conObservacion ? kEspacio : 0) + kLadoEstado
                         + kMargenDerecho;
        const int libre = std::max(0, ancho - fijo);
        const int nombre = std::max(kAnchoNombreMinimo, _conObservacion ? libre * 3 / 5 : libre);
        h->resizeSection(PantallaInstrumento::kColNombre, kMargenIzquierdo + nombre + kEspacio);
        h->resizeSection(PantallaInstrumento::kColNota, kAnchoCampo + kEspacio);
        h->resizeSection(PantallaInstrumento::kColCalificacion, kAnchoCifra + kEspacio);
        h->resizeSection(PantallaInstrumento::kColPorcentaje, kAnchoCifra + kEspacio);
        h->resizeSection(PantallaInstrumento::kColObservacion, std::max(0, libre - nombre) + kEspacio);
        h->resizeSection(PantallaInstrumento::kColEstado, kLadoEstado + kMargenDerecho);
    }

    // One turn of the rings of the rows saving; the timer stops with the last.
    void _girar()
    {
        _delegado->girar();
        bool alguna = false;
        for (int f = 0; f < _modelo->rowCount(); ++f) {
            const QModelIndex i = _modelo->index(f, PantallaInstrumento::kColEstado);
            if (i.data(PantallaInstrumento::kRolGuardado).toInt() == 1) {
                alguna = true;
                viewport()->update(visualRect(i));
            }
        }
        if (!alguna)
            _giro->stop();
    }

    _ModeloNotasItem *_modelo;
    _DelegadoNotasItem *_delegado;
    bool _conObservacion;
    QTimer *_giro;
};

// ================================================================ shared rules

QString PantallaInstrumento::corto(double v) { return Formato::numeroCompacto(v, 1); }

QString PantallaInstrumento::formatearFecha(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return QStringLiteral("Sin fecha");
    const QDateTime dt = QDateTime::fromString(texto.trimmed(), Qt::ISODateWithMs);
    const QDateTime dt2 = dt.isValid() ? dt : QDateTime::fromString(texto.trimmed(), Qt::ISODate);
    if (!dt2.isValid())
        return texto;
    return FechaPantalla::formatear(dt2.date(), FechaPantalla::kDiaMesAnno);
}

QColor PantallaInstrumento::colorFecha(const QString &texto, const QDate &hoy)
{
    if (texto.trimmed().isEmpty())
        return Tema::kTextoSecundario;
    QDateTime dt = QDateTime::fromString(texto.trimmed(), Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(texto.trimmed(), Qt::ISODate);
    if (!dt.isValid())
        return Tema::kTextoSecundario;
    // Whole days from today's midnight, truncated toward zero.
    const qint64 segundos = QDateTime(hoy, QTime(0, 0)).secsTo(dt);
    const qint64 d = segundos / 86400;
    if (segundos < 0 && d == 0)
        return Tema::kAdvertencia; // earlier today: still due today
    if (d < 0)
        return Tema::kError;
    if (d <= 3)
        return Tema::kAdvertencia;
    return Tema::kExito;
}

// ================================================================ construction

PantallaInstrumento::PantallaInstrumento(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
                                         const QString &tituloGrupo, std::optional<qint64> periodoId,
                                         const QString &periodoNombre, const Operaciones &operaciones,
                                         const Textos &textos)
    : PantallaPestanas(nombreRubro, QStringLiteral("pestanasInstrumento"), {textos.iconoTab1, textos.tab1},
                       {QStringLiteral("edit_note"), QStringLiteral("Ingresar notas")}, QStringLiteral("las notas")),
      _operaciones(operaciones), _t(textos), _grupoId(grupoId), _rubroId(rubroId), _valorRubro(valorRubro),
      _nombreRubro(nombreRubro), _tituloGrupo(tituloGrupo), _periodoId(periodoId), _periodoNombre(periodoNombre)
{
    setSubtitulo(tituloGrupo);
    auto *copiar = botonIcono(QStringLiteral("content_copy"), _t.tooltipCopiar, Tema::kBlanco, 22,
                              Tema::cssAlfa(Tema::kBlanco, 40));
    accionesBarra()->addWidget(copiar);
    connect(copiar, &QToolButton::clicked, this, &PantallaInstrumento::_mostrarDialogoCopiar);

    // The tabs stay over the load and the notice of a missing period.
    cuerpo()->addWidget(barraPestanas());

    auto *contenedor = new QWidget();
    _pila = new QStackedLayout(contenedor);
    _pila->addWidget(crearCargaCentrada());
    _pila->addWidget(_t.sinPeriodo.isEmpty()
                         ? new QWidget()
                         : crearAvisoSinPeriodo(this, _t.sinPeriodo, QStringLiteral("Volver al Dashboard")));
    auto *contenido1 = new QWidget();
    contenido1->setObjectName(QStringLiteral("tab1"));
    _tab1 = new QVBoxLayout(contenido1);
    _tab1->setContentsMargins(20, 16, 20, 20);
    _tab1->setSpacing(10);
    agregarPagina(areaDesplazable(contenido1));

    auto *contenido2 = new QWidget();
    contenido2->setObjectName(QStringLiteral("tab2"));
    _tab2 = new QVBoxLayout(contenido2);
    _tab2->setContentsMargins(20, 16, 20, 20);
    _tab2->setSpacing(12);
    agregarPagina(contenido2);
    _pila->addWidget(paginas());
    cuerpo()->addWidget(contenedor, 1);
}

void PantallaInstrumento::iniciar() { _cargarDatos(); }

QTableView *PantallaInstrumento::vistaNotas() const { return _vista; }

QModelIndex PantallaInstrumento::indiceNotas(qint64 ge, int columna) const
{
    const int fila = _modelo ? _modelo->filaDe(ge) : -1;
    return fila < 0 ? QModelIndex() : _modelo->index(fila, columna);
}

bool PantallaInstrumento::notaEditable(qint64 ge) const
{
    return _notasCargadas && indiceNotas(ge, kColNota).isValid();
}

// ================================================================ figures

double PantallaInstrumento::maximoDe(const Fila &item) const
{
    return Numeros::aDouble(item.value(QStringLiteral("puntos")), kPuntosPorDefecto);
}

int PantallaInstrumento::posicionDe(qint64 id) const
{
    for (int i = 0; i < _items.size(); ++i)
        if (Numeros::aEntero(_items[i].value(QStringLiteral("id"))) == id)
            return i + 1;
    return 0;
}

Fila PantallaInstrumento::itemActual() const
{
    if (!_seleccionId)
        return {};
    const int p = posicionDe(*_seleccionId);
    return p ? _items[p - 1] : Fila();
}

double PantallaInstrumento::_porcentajeDe(double, const Fila &) { return 0.0; }
QString PantallaInstrumento::_infoDialogo(double) { return corto(_valorRubro) + QStringLiteral("% del componente"); }
double PantallaInstrumento::_disponible(const Fila &) const { return 0.0; }
QString PantallaInstrumento::_rechazoPorcentaje(const QString &, double, bool *) { return QString(); }
QColor PantallaInstrumento::_colorLineaTarjeta(const Fila &) { return Tema::kTextoSecundario; }
QColor PantallaInstrumento::_colorDetalleChip(const Fila &) { return Tema::kTextoSecundario; }
QString PantallaInstrumento::_tituloTabla(const Fila &item, int)
{
    return item.value(QStringLiteral("nombre")).toString();
}
QString PantallaInstrumento::_subtituloTabla(const Fila &) { return QString(); }

QWidget *PantallaInstrumento::botonNuevo()
{
    auto *b = new QPushButton(Tema::icono(QStringLiteral("add"), Tema::kBlanco, 18), _t.botonNuevo);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(Tema::estiloBotonPrimario());
    connect(b, &QPushButton::clicked, this, [this] { _mostrarDialogo({}); });
    return b;
}

void PantallaInstrumento::encabezadoResumen(QVBoxLayout *l, const QString &linea, QWidget *derecha)
{
    auto *arriba = new QHBoxLayout();
    auto *textos = new QVBoxLayout();
    textos->setSpacing(2);
    auto *nombre = Tema::etiquetaEstilo(
        _nombreRubro, QStringLiteral("font-size: 17px; font-weight: bold; color: %1;").arg(css(Tema::kTexto)));
    nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    textos->addWidget(nombre);
    auto *segunda = Tema::etiquetaEstilo(linea,
                                         QStringLiteral("font-size: 13px; color: %1;").arg(css(Tema::kTextoSecundario)));
    segunda->setObjectName(QStringLiteral("lineaResumen"));
    segunda->setWordWrap(true);
    textos->addWidget(segunda);
    arriba->addLayout(textos, 1);
    arriba->addWidget(derecha, 0, Qt::AlignVCenter);
    l->addLayout(arriba);
}

void PantallaInstrumento::vistaVacia(QVBoxLayout *l, const QString &icono, const QString &titulo, const QString &texto)
{
    l->addWidget(Tema::etiquetaIcono(icono, 72, Tema::kBorde), 0, Qt::AlignCenter);
    l->addWidget(Tema::etiquetaEstilo(
                     titulo,
                     QStringLiteral("font-size: 18px; font-weight: bold; color: %1;").arg(css(Tema::kTextoSecundario))),
                 0, Qt::AlignCenter);
    auto *t = Tema::etiquetaEstilo(texto, QStringLiteral("font-size: 14px; color: %1;").arg(css(Tema::kTextoSecundario)));
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    l->addWidget(t);
    l->addWidget(botonNuevo(), 0, Qt::AlignCenter);
}

QString PantallaInstrumento::periodoOGuion() const
{
    return _periodoNombre.isEmpty() ? QStringLiteral("—") : _periodoNombre;
}

// ================================================================ loading

void PantallaInstrumento::_cargarDatos()
{
    // What was typed goes first: the load, queued after it, reads it back.
    guardado()->vaciar();
    _cargando = true;
    _pila->setCurrentIndex(0);
    if (_seleccionId) {
        // Until the scores are read again nothing can be typed over them.
        _notasCargadas = false;
        _setCamposHabilitados(false);
    }
    const qint64 grupo = _grupoId, rubro = _rubroId;
    const std::optional<qint64> periodo = _periodoId, seleccion = _seleccionId;
    const Operaciones f = _operaciones;
    struct Datos {
        Filas estudiantes, items;
        std::optional<QMap<qint64, Fila>> notas;
    };
    const int generacion = ++_cargaNotas;
    Asincrono::llamar(
        this, BaseDatos::trabajo([=](Conexion &c) {
            Datos d;
            d.estudiantes = Api::obtenerEstudiantesConGrupoEstudianteId(c, grupo);
            if (periodo)
                d.items = f.listar(c, grupo, *periodo, rubro);
            if (seleccion)
                d.notas = f.notas(c, *seleccion);
            return d;
        }),
        [this, generacion](const Datos &d) {
            _estudiantes = d.estudiantes;
            _items = d.items;
            _cargando = false;
            _reconstruir();
            if (d.notas && generacion == _cargaNotas)
                _aplicarNotas(*d.notas);
        },
        [this, generacion](const QString &error) {
            _cargando = false;
            _reconstruir();
            if (_seleccionId && !_notasCargadas && generacion == _cargaNotas && _motivo)
                mostrarMotivo(_motivo, kMotivoSinNotas + error);
        });
}

void PantallaInstrumento::_cargarNotas(qint64 itemId)
{
    const Operaciones f = _operaciones;
    const int generacion = ++_cargaNotas;
    Asincrono::llamar(
        this, BaseDatos::trabajo([f, itemId](Conexion &c) { return f.notas(c, itemId); }),
        [this, generacion](const QMap<qint64, Fila> &notas) {
            if (generacion == _cargaNotas)
                _aplicarNotas(notas);
        },
        // The fields stay disabled: nothing is typed over scores never read.
        [this, generacion](const QString &error) {
            if (generacion == _cargaNotas && _motivo)
                mostrarMotivo(_motivo, kMotivoSinNotas + error);
        });
}

void PantallaInstrumento::_aplicarNotas(const QMap<qint64, Fila> &notas)
{
    _dirov.clear();
    _almacenado.clear();
    _observaciones.clear();
    _excedidos.clear();
    _observacionSinGuardar.clear();
    _errores.clear();
    _guardando.clear();
    for (const Fila &e : std::as_const(_estudiantes)) {
        const qint64 ge = Numeros::aEntero(e.value(QStringLiteral("grupo_estudiante_id")));
        const Fila n = notas.value(ge);
        QVariant v = n.value(QStringLiteral("nota"));
        QString observacion = n.value(QStringLiteral("observacion")).toString();
        // A save of this item that failed shows what it will write, marked.
        const GuardadoDiferido::Clave clave{_seleccionId.value_or(0), ge};
        if (guardado()->fallido(clave)) {
            const QVariantList sinGuardar = guardado()->valor(clave).toList();
            v = sinGuardar.value(0);
            observacion = sinGuardar.value(1).toString();
            _guardando.insert(ge, false);
        }
        std::optional<double> nota;
        if (!v.isNull() && v.isValid())
            nota = Numeros::aDouble(v);
        _dirov.insert(ge, nota);
        _almacenado.insert(ge, nota);
        _observaciones.insert(ge, observacion);
        _textosNota.insert(ge, nota ? corto(*nota) : QString());
    }
    _notasCargadas = true;
    _refrescarFilas();
    if (_motivo)
        mostrarMotivo(_motivo, QString());
    _setCamposHabilitados(true);
}

// ================================================================ view

void PantallaInstrumento::_reconstruir()
{
    if (_cargando) {
        _pila->setCurrentIndex(0);
        return;
    }
    if (!_periodoId && !_t.sinPeriodo.isEmpty()) {
        _pila->setCurrentIndex(1);
        return;
    }
    _construirTab1();
    _construirTab2();
    _pila->setCurrentIndex(2);
}

void PantallaInstrumento::_construirTab1()
{
    vaciarLayout(_tab1);
    auto *resumen = new QWidget();
    resumen->setObjectName(QStringLiteral("resumen"));
    auto *lr = new QVBoxLayout(resumen);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->setSpacing(6);
    _construirResumen(lr);
    _tab1->addWidget(resumen);
    auto *divisor = new QFrame();
    divisor->setFrameShape(QFrame::HLine);
    divisor->setStyleSheet(QStringLiteral("color: %1;").arg(css(Tema::kBorde)));
    _tab1->addWidget(divisor);

    if (_items.isEmpty()) {
        auto *vacio = new QWidget();
        auto *lv = new QVBoxLayout(vacio);
        lv->setSpacing(12);
        lv->addSpacing(30);
        _construirVacio(lv);
        _tab1->addWidget(vacio);
        _tab1->addStretch();
        return;
    }
    for (int i = 0; i < _items.size(); ++i) {
        const Fila item = _items[i];
        auto *tarjeta = new QFrame();
        tarjeta->setObjectName(QStringLiteral("tarjetaItem"));
        tarjeta->setStyleSheet(QStringLiteral("#tarjetaItem { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                   .arg(css(Tema::kBlanco), css(Tema::kBorde)));
        auto *l = new QHBoxLayout(tarjeta);
        l->setContentsMargins(16, 12, 12, 12);
        l->setSpacing(14);
        l->addWidget(_insigniaTarjeta(item, i + 1));
        auto *textos = new QVBoxLayout();
        textos->setSpacing(4);
        const QString nombre = item.value(QStringLiteral("nombre")).toString();
        // A long name is cut with "…" and shown whole in its tooltip.
        auto *titulo = new EtiquetaRecortada(nombre.isEmpty() ? QStringLiteral("Sin nombre") : nombre);
        titulo->setObjectName(QStringLiteral("tituloItem"));
        titulo->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: %1;").arg(css(Tema::kTexto)));
        titulo->setMinimumWidth(50);
        titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        textos->addWidget(titulo);
        if (_conPorcentaje()) {
            // A thin bar of the item's share of the part.
            auto *barra = new BarraProgreso(6);
            const double pct = Numeros::aDouble(item.value(QStringLiteral("porcentaje")));
            barra->setValor(_valorRubro > 0 ? pct / _valorRubro : 0.0);
            textos->addWidget(barra);
        }
        textos->addWidget(Tema::etiquetaEstilo(
            _lineaTarjeta(item), QStringLiteral("font-size: 13px; color: %1;").arg(css(_colorLineaTarjeta(item)))));
        l->addLayout(textos, 1);
        auto *editar = botonIcono(QStringLiteral("edit"), QStringLiteral("Editar"), Tema::kPrimario);
        auto *eliminar = botonIcono(QStringLiteral("delete"), QStringLiteral("Eliminar"), Tema::kError);
        connect(editar, &QToolButton::clicked, this, [this, item] { _mostrarDialogo(item); });
        connect(eliminar, &QToolButton::clicked, this, [this, item] { _confirmarEliminar(item); });
        l->addWidget(editar);
        l->addWidget(eliminar);
        _tab1->addWidget(tarjeta);
    }
    _tab1->addStretch();
}

void PantallaInstrumento::_construirPiezasTab2()
{
    _sinItems = avisoSinElementos(_t.sinItemsTab2, _t.botonIrTab1);
    _tab2->addWidget(_sinItems, 1);

    _caption = Tema::etiquetaEstilo(
        _t.captionSelector,
        QStringLiteral("font-size: 13px; font-weight: bold; color: %1;").arg(css(Tema::kTextoSecundario)));
    _tab2->addWidget(_caption);
    _chips = new QWidget();
    _chips->setObjectName(QStringLiteral("selectorItems"));
    new FlujoLayout(_chips, 8);
    _tab2->addWidget(_chips);
    _sinSeleccion = etiquetaSinSeleccion(_t.sinSeleccion);
    _tab2->addWidget(_sinSeleccion, 1);

    QVBoxLayout *l = hoja(QStringLiteral("tablaNotas"));
    _tablaCaja = l->parentWidget();
    _encabezadoTabla = new QWidget();
    new QVBoxLayout(_encabezadoTabla);
    _encabezadoTabla->layout()->setContentsMargins(0, 0, 0, 0);
    _encabezadoTabla->layout()->setSpacing(0);
    l->addWidget(_encabezadoTabla);
    _motivo = crearMotivoDeshabilitado(QStringLiteral("motivoSinNotas"));
    l->addWidget(_motivo);
    _modelo = new _ModeloNotasItem(this);
    _vista = new _VistaNotasItem(_modelo, _t.columnaPorcentaje, _t.conObservacion);
    l->addWidget(_vista, 1);
    _tab2->addWidget(_tablaCaja, 1);
}

void PantallaInstrumento::_construirTab2()
{
    if (!_sinItems)
        _construirPiezasTab2();
    const bool hay = !_items.isEmpty();
    const Fila actual = itemActual();
    _sinItems->setVisible(!hay);
    _caption->setVisible(hay);
    _chips->setVisible(hay);
    _sinSeleccion->setVisible(hay && actual.isEmpty());
    _tablaCaja->setVisible(hay && !actual.isEmpty());
    if (!hay)
        return;

    vaciarLayout(_chips->layout());
    for (int i = 0; i < _items.size(); ++i) {
        const Fila item = _items[i];
        const qint64 id = Numeros::aEntero(item.value(QStringLiteral("id")));
        const bool sel = _seleccionId && *_seleccionId == id;
        auto *chip = new _ChipItem([this, id] { _seleccionar(id); }, _tituloChip(item, i + 1), _detalleChip(item),
                                   _colorDetalleChip(item), _chipMostrado && *_chipMostrado == id, sel);
        chip->setProperty("itemId", id);
        _chips->layout()->addWidget(chip);
    }
    _chipMostrado = _seleccionId;
    if (!actual.isEmpty())
        _construirTabla();
}

void PantallaInstrumento::_construirTabla()
{
    const Fila item = itemActual();
    QLayout *le = _encabezadoTabla->layout();
    vaciarLayout(le);

    QHBoxLayout *lb = banda(QStringLiteral("bandaTabla"), Tema::kPrimarioOscuro, 22);
    if (!_iconoTabla().isEmpty())
        lb->addWidget(Tema::etiquetaIcono(_iconoTabla(), 24, Tema::kBlanco));
    auto *titulos = new QVBoxLayout();
    titulos->setSpacing(2);
    auto *titulo = new EtiquetaRecortada(_tituloTabla(item, posicionDe(*_seleccionId)));
    titulo->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: %1;").arg(Tema::css(Tema::kBlanco)));
    titulo->setObjectName(QStringLiteral("tituloTabla"));
    titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titulos->addWidget(titulo);
    const QString sub = _subtituloTabla(item);
    if (!sub.isEmpty())
        titulos->addWidget(
            Tema::etiquetaEstilo(sub, QStringLiteral("font-size: 12px; color: %1;").arg(css(Tema::kAzul100))));
    lb->addLayout(titulos, 1);
    for (const auto &[caption, valor] : _chipsTabla(item)) {
        // A caption in small light type over its value in bold white.
        auto *chip = new QVBoxLayout();
        chip->setSpacing(0);
        chip->addWidget(
            Tema::etiquetaEstilo(caption, QStringLiteral("font-size: 11px; color: %1;").arg(css(Tema::kAzul100))));
        chip->addWidget(Tema::etiquetaEstilo(
            valor, QStringLiteral("font-size: 15px; font-weight: bold; color: %1;").arg(Tema::css(Tema::kBlanco))));
        lb->addLayout(chip);
    }
    le->addWidget(lb->parentWidget());

    // Column titles, with the widths of the rows (and room for the scroll bar).
    auto *cabecera = new QWidget();
    cabecera->setObjectName(QStringLiteral("columnasTabla"));
    auto *lh = new QHBoxLayout(cabecera);
    const int barra = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    lh->setContentsMargins(12, 10, 8 + barra, 10);
    lh->setSpacing(10);
    const QString estiloTitulo =
        QStringLiteral("font-size: 12px; font-weight: bold; color: %1;").arg(css(Tema::kTextoSecundario));
    int c = 0;
    auto columna = [&](const QString &texto, int ancho, int estirar, Qt::Alignment a) {
        auto *t = Tema::etiquetaEstilo(texto, estiloTitulo);
        t->setAlignment(a | Qt::AlignVCenter);
        if (ancho)
            t->setFixedWidth(ancho);
        else
            t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lh->addWidget(t, estirar);
        ++c;
    };
    columna(_t.columnas.value(0), 0, 3, Qt::AlignLeft);
    columna(_columnaNotas(item), 160, 0, Qt::AlignCenter);
    columna(_t.columnas.value(2), 110, 0, Qt::AlignCenter);
    if (_t.columnaPorcentaje)
        columna(_t.columnas.value(3), 110, 0, Qt::AlignCenter);
    if (_t.conObservacion)
        columna(_t.columnas.value(_t.columnaPorcentaje ? 4 : 3), 0, 2, Qt::AlignLeft);
    lh->addSpacing(24);
    le->addWidget(cabecera);

    // The rows in the students' order: the same students keep their rows.
    _modelo->rellenar();
    _refrescarFilas();
}

void PantallaInstrumento::_refrescarFila(qint64 ge)
{
    const int fila = _modelo ? _modelo->filaDe(ge) : -1;
    if (fila < 0)
        return;
    _modelo->filaCambiada(fila);
    _vista->ajustarFila(fila, !_errores.value(ge).isEmpty(), _guardando.value(ge) == std::optional<bool>(true));
}

void PantallaInstrumento::_refrescarFilas()
{
    if (!_modelo)
        return;
    _modelo->todoCambiado();
    for (int fila = 0; fila < _modelo->rowCount(); ++fila) {
        const qint64 ge = _modelo->index(fila, 0).data(kRolInscripcion).toLongLong();
        _vista->ajustarFila(fila, !_errores.value(ge).isEmpty(), _guardando.value(ge) == std::optional<bool>(true));
    }
}

void PantallaInstrumento::_setCamposHabilitados(bool habilitados)
{
    // The field the teacher was in gets the focus back once the scores are read.
    if (!habilitados)
        retenerFoco();
    if (_vista) {
        _vista->habilitarEditor(habilitados);
        _modelo->todoCambiado();
    }
    if (habilitados)
        devolverFoco();
}

// ================================================================ selection

void PantallaInstrumento::_seleccionar(qint64 itemId)
{
    // A save typed on the previous item lands on it, before this load.
    guardado()->vaciar();
    _seleccionId = itemId;
    _dirov.clear();
    _almacenado.clear();
    _observaciones.clear();
    _excedidos.clear();
    _errores.clear();
    _guardando.clear();
    _textosNota.clear();
    _notasCargadas = false;
    if (_motivo)
        mostrarMotivo(_motivo, QString());
    _setCamposHabilitados(false);
    _construirTab2();
    _cargarNotas(itemId);
}

// ================================================================ entry and saving

void PantallaInstrumento::_onNotaChanged(qint64 ge)
{
    const QString texto = _textosNota.value(ge);
    const Fila item = itemActual();
    if (item.isEmpty() || !_seleccionId)
        return;
    const qint64 itemId = *_seleccionId;
    const double maximo = maximoDe(item);
    const bool teniaPendiente = _observacionSinGuardar.contains(ge);
    guardado()->cancelar({itemId, ge});

    const std::optional<double> valor = FiltroEntrada::leerDecimal(texto);
    const bool valido = texto.isEmpty() || valor;
    if (!valido || (valor && *valor < 0.0) || (valor && *valor > maximo && !_t.conObservacion)) {
        if (valor && *valor > maximo) {
            _errores.insert(ge, QStringLiteral("Máximo ") + exacto(maximo) + QStringLiteral(" pts"));
            _refrescarFila(ge);
        }
        // A remark typed before stays pending, with the stored score.
        if (_t.conObservacion && teniaPendiente)
            _programarObservacion(ge, itemId, kDemoraObservacion);
        return;
    }
    _errores.remove(ge);
    _dirov.insert(ge, valor);
    if (valor && *valor > maximo) {
        _excedidos.insert(ge);
        _refrescarFila(ge);
        if (teniaPendiente)
            _programarObservacion(ge, itemId, kDemoraObservacion);
        return;
    }
    _excedidos.remove(ge);
    _refrescarFila(ge);
    _programarNota(ge, itemId, valor);
}

void PantallaInstrumento::_onObservacionChanged(qint64 ge)
{
    if (!_seleccionId)
        return;
    _observacionSinGuardar.insert(ge);
    guardado()->cancelar({*_seleccionId, ge});
    _programarObservacion(ge, *_seleccionId, kDemoraObservacion);
}

void PantallaInstrumento::_programarNota(qint64 ge, qint64 itemId, std::optional<double> nota)
{
    // The score save sends the remark as typed, and shows its progress.
    _programar(ge, itemId, nota, _observaciones.value(ge), kDemoraNota, true);
}

void PantallaInstrumento::_programarObservacion(qint64 ge, qint64 itemId, int demora)
{
    const QString recortada = _observaciones.value(ge).trimmed();
    // Never a score above the maximum, never a cleared stored one: while the
    // row is marked, or its field holds no number, the stored score goes.
    const QString enCampo = _textosNota.value(ge);
    const bool sinNumero = !enCampo.isEmpty() && !FiltroEntrada::leerDecimal(enCampo);
    const std::optional<double> nota = _excedidos.contains(ge) || sinNumero ? _almacenado.value(ge) : _dirov.value(ge);
    _programar(ge, itemId, nota, recortada.isEmpty() ? QString() : recortada, demora, false);
}

void PantallaInstrumento::_programar(qint64 ge, qint64 itemId, std::optional<double> nota, const QString &obs,
                                     int demora, bool conProgreso)
{
    const Operaciones fam = _operaciones;
    const qint64 grupo = _grupoId, rubro = _rubroId;
    const std::optional<qint64> periodo = _periodoId;
    GuardadoDiferido::Guardado g;
    // The write and the grade it changes go together, in one job.
    g.escritura = [=](Conexion &c) {
        fam.guardar(c, itemId, ge, nota, obs);
        if (periodo)
            fam.sincronizar(c, ge, grupo, *periodo, rubro);
    };
    g.valor = QVariantList{nota ? QVariant(*nota) : QVariant(), obs};
    // The row's state on the screen is the shown item's: a save of another
    // item (tried again by itself) leaves it alone.
    g.alEncolar = [this, itemId, ge, nota, conProgreso] {
        if (_seleccionId != itemId)
            return;
        _almacenado.insert(ge, nota);
        _observacionSinGuardar.remove(ge);
        if (conProgreso) {
            _guardando.insert(ge, true);
            _refrescarFila(ge);
        }
    };
    g.alTerminar = [this, itemId, ge, conProgreso](const QString &error) {
        if (_seleccionId != itemId)
            return;
        // A failed remark turns the row red like a failed score; written
        // when tried again, it takes the red mark away.
        if (error.isEmpty() && !conProgreso) {
            if (_guardando.value(ge) == std::optional<bool>(false)) {
                _guardando.remove(ge);
                _refrescarFila(ge);
            }
            return;
        }
        _guardando.insert(ge, error.isEmpty() ? std::optional<bool>() : std::optional<bool>(false));
        _refrescarFila(ge);
    };
    guardado()->programar({itemId, ge}, demora, std::move(g));
}

// ================================================================ items

void PantallaInstrumento::_mostrarDialogo(const Fila &item)
{
    const bool editando = !item.isEmpty();
    const double disponible = _disponible(item);
    auto *d = new DialogoItem(this, editando ? _t.tituloEditar : _t.tituloNuevo);
    d->setIconoTitulo(editando ? QStringLiteral("edit") : QStringLiteral("add"), Tema::kPrimario);
    const int ancho = _t.fechaPista.isEmpty() ? 360 : 380;
    d->setAncho(ancho + 48, ancho + 48);

    auto *info = new QFrame();
    info->setObjectName(QStringLiteral("infoDialogo"));
    info->setStyleSheet(
        QStringLiteral("#infoDialogo { background: %1; border-radius: 8px; }").arg(css(Tema::kPrimarioClaro)));
    auto *li = new QHBoxLayout(info);
    li->setContentsMargins(12, 10, 12, 10);
    auto *izq = Tema::etiquetaEstilo(_nombreRubro,
                                     QStringLiteral("font-weight: bold; color: %1;").arg(css(Tema::kPrimarioOscuro)));
    izq->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    li->addWidget(izq, 1);
    const QColor colorInfo = _conPorcentaje() && !(disponible > 0) ? Tema::kError : Tema::kPrimarioOscuro;
    li->addWidget(Tema::etiquetaEstilo(_infoDialogo(disponible),
                                       QStringLiteral("font-weight: bold; color: %1;").arg(css(colorInfo))));
    d->contenido()->addWidget(info);

    auto *nombre = new CampoTexto(_t.campoNombre, _t.iconoNombre);
    nombre->setObjectName(QStringLiteral("campoNombre"));
    nombre->setPista(_t.pistaNombre);
    nombre->setTexto(item.value(QStringLiteral("nombre")).toString());
    d->contenido()->addWidget(nombre);

    CampoTexto *porcentaje = nullptr;
    if (_conPorcentaje()) {
        porcentaje = new CampoTexto(QStringLiteral("Porcentaje"));
        porcentaje->setObjectName(QStringLiteral("campoPorcentaje"));
        porcentaje->setPista(QStringLiteral("ej: ") + Formato::numero(disponible, 0));
        porcentaje->setFiltro(kFiltroPorcentaje);
        porcentaje->setSufijo(QStringLiteral("%"));
        if (editando)
            porcentaje->setTexto(exacto(Numeros::aDouble(item.value(QStringLiteral("porcentaje")))));
        d->contenido()->addWidget(porcentaje);
    }

    auto fecha = std::make_shared<std::optional<QDate>>();
    BotonCampo *botonFecha = nullptr;
    if (!_t.fechaPista.isEmpty()) {
        const QString guardada = item.value(QStringLiteral("fecha_entrega")).toString();
        QDateTime dt = QDateTime::fromString(guardada, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(guardada, Qt::ISODate);
        if (dt.isValid())
            *fecha = dt.date();
        botonFecha = new BotonCampo(QStringLiteral("calendar_today"), _t.fechaPista);
        botonFecha->setObjectName(QStringLiteral("botonFecha"));
        // The clear button lies inside the box, at its end.
        auto *quitar = botonIcono(QStringLiteral("close"), QStringLiteral("Quitar fecha"), Tema::kTextoSecundario, 18);
        quitar->setObjectName(QStringLiteral("quitarFecha"));
        auto *lf = new QHBoxLayout(botonFecha);
        lf->setContentsMargins(0, 0, 6, 0);
        lf->addStretch();
        lf->addWidget(quitar, 0, Qt::AlignVCenter);
        auto pintar = [this, botonFecha, quitar, fecha] {
            if (*fecha)
                botonFecha->setValor(FechaPantalla::formatear(**fecha, FechaPantalla::kDiaMesAnno), false);
            else
                botonFecha->setValor(_t.fechaPista, true);
            quitar->setVisible(fecha->has_value());
        };
        pintar();
        connect(quitar, &QToolButton::clicked, d, [fecha, pintar] {
            fecha->reset();
            pintar();
        });
        connect(botonFecha, &QPushButton::clicked, d, [d, fecha, pintar] {
            const auto elegida = elegirFecha(d, fecha->value_or(QDate::currentDate()), QDate(2020, 1, 1),
                                             QDate(2030, 1, 1));
            if (elegida) {
                *fecha = *elegida;
                pintar();
            }
        });
        d->contenido()->addWidget(botonFecha);
    }

    auto *puntos = new CampoTexto(_t.etiquetaPuntos, _t.fechaPista.isEmpty() ? QString() : QStringLiteral("star"));
    puntos->setObjectName(QStringLiteral("campoPuntos"));
    puntos->setPista(_conPorcentaje() ? QStringLiteral("ej: 50") : QStringLiteral("ej: 100"));
    if (!_t.filtroPuntos.isEmpty())
        puntos->setFiltro(_t.filtroPuntos);
    puntos->setSufijo(QStringLiteral("pts"));
    puntos->setTexto(editando ? exacto(maximoDe(item)) : QStringLiteral("100"));
    d->contenido()->addWidget(puntos);

    QPushButton *cancelar = d->agregarBotonTexto(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    connect(cancelar, &QPushButton::clicked, d, [d] {
        if (!d->ocupado())
            d->rechazar();
    });
    BotonOcupado *confirmarBoton = botonConfirmar(d, editando ? QStringLiteral("Guardar") : QStringLiteral("Crear"));
    d->alCambiarOcupado = [confirmarBoton, cancelar](bool ocupado) {
        confirmarBoton->setOcupado(ocupado);
        // A write on its way cannot be taken back.
        cancelar->setEnabled(!ocupado);
    };
    std::optional<qint64> id;
    if (editando)
        id = Numeros::aEntero(item.value(QStringLiteral("id")));
    QPointer<PantallaInstrumento> yo(this);
    auto confirmar = [this, yo, d, nombre, porcentaje, puntos, fecha, disponible, id] {
        if (d->ocupado())
            return;
        const QString n = nombre->texto().trimmed();
        if (n.isEmpty()) {
            BarraMensajes::advertencia(d, _t.nombreVacio);
            return;
        }
        double pct = _valorRubro;
        if (porcentaje) {
            bool rojo = false;
            const QString rechazo = _rechazoPorcentaje(porcentaje->texto(), disponible, &rojo);
            if (!rechazo.isEmpty()) {
                BarraMensajes::mostrar(d, rechazo, rojo ? TipoMensaje::Error : TipoMensaje::Advertencia);
                return;
            }
            pct = *FiltroEntrada::leerDecimal(porcentaje->texto());
        }
        const std::optional<double> p = FiltroEntrada::leerDecimal(puntos->texto());
        if (!p || !(*p > 0.0)) {
            BarraMensajes::advertencia(d, _t.puntosInvalidos);
            return;
        }
        if (!_periodoId) {
            BarraMensajes::error(d, QStringLiteral("No hay período activo seleccionado"));
            return;
        }
        const QString textoFecha =
            *fecha ? QDateTime(**fecha, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) : QString();
        d->empezar();
        Asincrono::llamar(
            d, _escribirItem(id, n, pct, *p, textoFecha),
            [yo, d] {
                if (!d->acabar())
                    return;
                d->aceptar();
                if (yo)
                    yo->_cargarDatos();
            },
            [d](const QString &error) {
                if (!d->acabar())
                    return;
                // The dialog stays open with what was typed.
                BarraMensajes::error(d, QStringLiteral("Error al guardar: ") + error);
            });
    };
    connect(confirmarBoton, &QPushButton::clicked, d, confirmar);
    connect(nombre, &CampoTexto::enviado, d, confirmar);
    connect(puntos, &CampoTexto::enviado, d, confirmar);
    if (porcentaje)
        connect(porcentaje, &CampoTexto::enviado, d, confirmar);
    d->abrir();
    nombre->edicion()->setFocus();
}

void PantallaInstrumento::_confirmarEliminar(const Fila &item)
{
    const QString nombre = item.value(QStringLiteral("nombre")).toString();
    if (!confirmar(this, _t.tituloEliminar,
                   QStringLiteral("¿Eliminar ") + comillas(nombre) + QStringLiteral("?\n") + _t.pieEliminar))
        return;
    const qint64 id = Numeros::aEntero(item.value(QStringLiteral("id")));
    // What was typed is written first; once the item is gone, its saves
    // that failed go with it.
    guardado()->vaciar();
    if (_seleccionId && *_seleccionId == id)
        _seleccionId.reset();
    const Operaciones f = _operaciones;
    Asincrono::llamar(
        this, BaseDatos::trabajo([f, id](Conexion &c) { f.eliminar(c, id); }),
        [this, id] {
            guardado()->cancelarItem(id);
            _cargarDatos();
        },
        [this](const QString &error) { BarraMensajes::error(this, QStringLiteral("Error al eliminar: ") + error); });
}

// ================================================================ copying from another group

void PantallaInstrumento::_mostrarDialogoCopiar()
{
    DialogoCopia::Textos textos;
    textos.titulo = _t.copiaTitulo;
    textos.indicacion = _t.copiaPrompt;
    textos.aviso = _t.copiaAviso;
    textos.sinCandidatos = _t.copiaSinCandidatos;
    textos.contenido = [info = _t.copiaInfo, fin = _t.copiaInfoFin](const Fila &g) {
        return info + QString::number(Numeros::aEntero(g.value(QStringLiteral("num_items")))) + fin;
    };
    const qint64 grupo = _grupoId, rubro = _rubroId;
    const double valor = _valorRubro;
    const Operaciones f = _operaciones;
    DialogoCopia::ofrecer(
        this, textos, {}, Api::obtenerGruposParaCopiarRubro(grupo, rubro, f.tabla),
        [this, grupo, rubro, valor, f](qint64 origen) {
            Asincrono::llamar(
                this, BaseDatos::trabajo([=](Conexion &c) { return f.copiar(c, grupo, origen, rubro, valor); }),
                [this](int n) {
                    BarraMensajes::Opciones o;
                    o.duracionMs = 3000;
                    o.icono = QStringLiteral("check_circle");
                    BarraMensajes::mostrar(this, QString::number(n) + _t.copiaExito, TipoMensaje::Exito, o);
                    _cargarDatos();
                },
                [this](const QString &error) { BarraMensajes::error(this, QStringLiteral("Error al copiar: ") + error); });
        });
}
