#include "pantalla_portafolio_evidencias_modelo.h"
#include "servicios/numeros.h"
#include "widgets/caja_nota.h"
#include "widgets/campo_nota.h"
#include "widgets/progreso.h"
#include "widgets/seguir_celda.h"
#include "widgets/tema.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QtMath>
#include <algorithm>

// ================================================================ the rows

int ModeloAnotaciones::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(_filas.size()); }

int ModeloAnotaciones::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : kColumnas; }

QVariant ModeloAnotaciones::data(const QModelIndex &i, int rol) const
{
    if (!i.isValid() || i.row() >= _filas.size())
        return {};
    const FilaAnotacion &f = _filas[i.row()];
    if (rol == kRolInscripcion)
        return f.inscripcion;
    const bool texto = rol == Qt::DisplayRole || rol == Qt::EditRole;
    switch (i.column()) {
    case kColNombre: return texto ? QVariant(f.nombre) : QVariant();
    case kColNota:
        if (rol == DelegadoCampos::kRolTextoGuardado)
            return f.guardada;
        return texto ? QVariant(f.texto) : QVariant();
    case kColMarca:
        if (rol == kRolMarca)
            return int(f.marca());
        if (rol == Qt::ToolTipRole && f.marca() == FilaAnotacion::Marca::Fallida)
            return QStringLiteral("No se pudo guardar");
        return {};
    }
    return {};
}

bool ModeloAnotaciones::setData(const QModelIndex &i, const QVariant &valor, int rol)
{
    if (!i.isValid() || i.row() >= _filas.size() || i.column() != kColNota || rol != Qt::EditRole || !_cargadas)
        return false;
    escribir(_filas[i.row()].inscripcion, valor.toString());
    return true;
}

Qt::ItemFlags ModeloAnotaciones::flags(const QModelIndex &i) const
{
    if (!i.isValid())
        return Qt::NoItemFlags;
    // Nothing is typed over notes not read yet.
    if (i.column() == kColNota && _cargadas)
        return Qt::ItemIsEnabled | Qt::ItemIsEditable;
    return Qt::ItemIsEnabled;
}

void ModeloAnotaciones::rellenar(const Filas &estudiantes)
{
    QList<FilaAnotacion> filas;
    filas.reserve(estudiantes.size());
    bool mismos = estudiantes.size() == _filas.size();
    for (const Fila &e : estudiantes) {
        FilaAnotacion f;
        f.inscripcion = Numeros::aEntero(e.value(QStringLiteral("grupo_estudiante_id")));
        if (const FilaAnotacion *antes = fila(f.inscripcion))
            f = *antes;
        f.nombre = e.value(QStringLiteral("nombre_completo")).toString();
        mismos = mismos && _filas[filas.size()].inscripcion == f.inscripcion;
        filas << f;
    }
    // The same students in the same order are only redrawn: the open field stays.
    if (mismos) {
        _filas = filas;
        _todoCambiado();
        return;
    }
    beginResetModel();
    _filas = filas;
    _indices.clear();
    for (int i = 0; i < _filas.size(); ++i)
        _indices.insert(_filas[i].inscripcion, i);
    endResetModel();
}

const FilaAnotacion *ModeloAnotaciones::fila(qint64 ge) const
{
    const int i = filaDe(ge);
    return i < 0 ? nullptr : &_filas[i];
}

void ModeloAnotaciones::setCargadas(bool cargadas)
{
    if (_cargadas == cargadas)
        return;
    _cargadas = cargadas;
    _todoCambiado();
}

void ModeloAnotaciones::vaciar()
{
    cambiarTodas([](FilaAnotacion &f) {
        f.texto.clear();
        f.guardada.clear();
        f.guardando.reset();
    });
}

void ModeloAnotaciones::escribir(qint64 ge, const QString &texto)
{
    // A field filled from the row hands back what the row holds: no change.
    const int i = filaDe(ge);
    if (i < 0 || !_cargadas || _filas[i].texto == texto)
        return;
    _filas[i].texto = texto;
    _filaCambiada(i);
    emit anotacionEscrita(ge);
}

void ModeloAnotaciones::guardadoEncolado(qint64 ge)
{
    _cambiar(ge, [](FilaAnotacion &f) { f.guardando = true; });
}

void ModeloAnotaciones::guardadoTerminado(qint64 ge, const QString &error, const QString &texto)
{
    _cambiar(ge, [&error, &texto](FilaAnotacion &f) {
        f.guardando = error.isEmpty() ? std::optional<bool>() : std::optional<bool>(false);
        if (error.isEmpty())
            f.guardada = texto;
    });
}

void ModeloAnotaciones::_cambiar(qint64 ge, const std::function<void(FilaAnotacion &)> &cambio)
{
    const int i = filaDe(ge);
    if (i < 0)
        return;
    cambio(_filas[i]);
    _filaCambiada(i);
}

void ModeloAnotaciones::cambiarTodas(const std::function<void(FilaAnotacion &)> &cambio)
{
    for (FilaAnotacion &f : _filas)
        cambio(f);
    _todoCambiado();
}

void ModeloAnotaciones::_filaCambiada(int fila) { emit dataChanged(index(fila, 0), index(fila, kColumnas - 1)); }

void ModeloAnotaciones::_todoCambiado()
{
    if (!_filas.isEmpty())
        emit dataChanged(index(0, 0), index(int(_filas.size()) - 1, kColumnas - 1));
}

// ================================================================ painting and the editor

namespace {

using Tema::css;

constexpr int kMargenIzquierdo = 16, kMargenDerecho = 12;
constexpr int kEspacio = 12;        // between the name, the note and the mark
constexpr int kMargenVertical = 6;  // above and below the note's field
constexpr int kLadoMarca = 24;      // the save mark's room
constexpr int kDiametroAnillo = 16; // the ring while saving
constexpr int kLadoIcono = 20;      // the icon of a failed save
constexpr int kLineasNota = 2;      // the most a note's field shows

// A note's field: one line, growing to two as the text wraps; Enter breaks
// the line and Tab goes on to the next note.
class CampoAnotacion : public CampoNota {
public:
    explicit CampoAnotacion(QWidget *padre = nullptr) : CampoNota(1, kLineasNota, padre)
    {
        setObjectName(QStringLiteral("campoAnotacion"));
        setPlaceholderText(QStringLiteral("Sin anotación..."));
        setTabChangesFocus(true);
    }
};

// The note fields' look, the open one's and the painted ones' (through the
// hidden sample that carries it): a white box, grey while the notes are read.
QString estiloCampos()
{
    return QStringLiteral("QTableView#vistaAnotaciones { background: %1; border: none; }"
                          " QPlainTextEdit#campoAnotacion { background: %1; color: %2; font-size: 14px;"
                          " border: 1px solid %3; border-radius: 8px; padding: 6px 8px; min-height: 0px; }"
                          " QPlainTextEdit#campoAnotacion:focus { border: 2px solid %4; padding: 5px 7px; }"
                          " QPlainTextEdit#campoAnotacion:disabled { background: %5; color: %6; border-color: %7; }")
        .arg(css(Tema::kBlanco), css(Tema::kTexto), css(Tema::kBorde), css(Tema::kPrimario), css(Tema::kGris200),
             css(Tema::kTextoDeshabilitado), css(Tema::kGris300));
}

} // namespace

// Paints the name, the note's box (its field's look, grey while the notes
// are read) and the mark of a failed save; opens the note's field over its box.
class VistaAnotaciones::DelegadoAnotaciones : public DelegadoCampos {
public:
    explicit DelegadoAnotaciones(QAbstractItemView *vista) : DelegadoCampos(vista)
    {
        _fuenteNombre = vista->font();
        _fuenteNombre.setPixelSize(14);
        _fuenteIcono = QFont(Tema::familiaIconos());
        _fuenteIcono.setPixelSize(kLadoIcono);
        // Never shown: it carries the fields' look through the view's style
        // sheet (their font, frame and padding, the hint's colours).
        _muestra = new CampoNota(1, 1, vista);
        _muestra->setObjectName(QStringLiteral("campoAnotacion"));
        _muestra->hide();
        _muestra->ensurePolished();
    }

    // The row's height for a note of `lineas` lines: its field's, whole
    // lines within its frame and padding, as CampoNota sizes itself.
    int altoFila(int lineas) const
    {
        const qreal linea = _muestra->interlinea();
        const int marco = _muestra->height() - qRound(linea);
        return marco + qRound(lineas * linea) + 2 * kMargenVertical;
    }
    // The lines a note's field shows in a note cell `ancho` pixels wide:
    // one, two when the note takes two or more.
    int lineasEn(const QString &nota, int ancho) const
    {
        return qBound(1, _caja.lineasDe(nota, _muestra->font(), ancho - kEspacio), kLineasNota);
    }

    QRect cajaCampo(const QRect &celda, const QModelIndex &) const override
    {
        return celda.adjusted(0, kMargenVertical, -kEspacio, -kMargenVertical);
    }

    Nombre nombreEn(const QRect &celda, const QModelIndex &i) const override
    {
        if (i.column() != ModeloAnotaciones::kColNombre)
            return {};
        // One line centred in the row, in the box a label of it gets (its
        // height rounded up), as the sheet's names have always stood.
        const int alto = qCeil(QFontMetricsF(_fuenteNombre).height());
        return {QRect(celda.left() + kMargenIzquierdo, celda.top() + (celda.height() - alto) / 2,
                      celda.width() - kMargenIzquierdo - kEspacio, alto),
                _fuenteNombre, Tema::kTexto};
    }

    void pintarCelda(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        p->fillRect(op.rect, i.row() % 2 ? Tema::kFondo : Tema::kBlanco);
        switch (i.column()) {
        case ModeloAnotaciones::kColNombre: pintarNombre(p, op.rect, i); break;
        case ModeloAnotaciones::kColNota: {
            // The open editor lies over its box.
            if (editor() && indiceEditor() == i)
                break;
            const bool habilitada = i.flags() & Qt::ItemIsEditable;
            const QColor pista = _muestra->palette().color(habilitada ? QPalette::Active : QPalette::Disabled,
                                                           QPalette::PlaceholderText);
            _caja.pintar(p, cajaCampo(op.rect, i), i.data().toString(), _muestra->font(),
                         habilitada
                             ? CajaNota::Colores{Tema::kBlanco, Tema::kBorde, Tema::kTexto, pista}
                             : CajaNota::Colores{Tema::kGris200, Tema::kGris300, Tema::kTextoDeshabilitado, pista});
            break;
        }
        case ModeloAnotaciones::kColMarca:
            // The ring of a row saving is a widget of its own (VistaAnotaciones::filasCambiadas).
            if (i.data(ModeloAnotaciones::kRolMarca).toInt() == int(FilaAnotacion::Marca::Fallida)) {
                p->save();
                p->setFont(_fuenteIcono);
                p->setPen(Tema::kError);
                p->drawText(marca(op.rect), Qt::AlignCenter, QStringLiteral("error"));
                p->restore();
            }
            break;
        }
    }

    bool helpEvent(QHelpEvent *e, QAbstractItemView *vista, const QStyleOptionViewItem &op, const QModelIndex &i) override
    {
        // A note longer than its two lines shows whole in its tooltip.
        if (e->type() == QEvent::ToolTip && i.column() == ModeloAnotaciones::kColNota)
            return _caja.ayuda(e, vista, op.rect, cajaCampo(op.rect, i), i.data().toString(), _muestra->font());
        return DelegadoCampos::helpEvent(e, vista, op, i);
    }

    QWidget *crearCampo(QWidget *padre, const QModelIndex &) const override { return new CampoAnotacion(padre); }

    // The open field follows the notes' state (disabled while they are read).
    void ajustarCampo(QWidget *editor, const QModelIndex &i) const override
    {
        editor->setEnabled(i.flags() & Qt::ItemIsEditable);
    }

    // Where the save mark lies in its cell.
    static QRect marca(const QRect &celda)
    {
        return QRect(celda.left(), celda.top() + (celda.height() - kLadoMarca) / 2, kLadoMarca, kLadoMarca);
    }

private:
    QFont _fuenteNombre, _fuenteIcono;
    CampoNota *_muestra;
    // The note's text inside its field's frame (1 px) and padding (6 px by
    // 8 px); the frame's line half a pixel inside its 8 px corners.
    const CajaNota _caja{kLineasNota, QMargins(9, 7, 9, 7), 7.5, QStringLiteral("Sin anotación...")};
};

// ================================================================ the view

VistaAnotaciones::VistaAnotaciones(ModeloAnotaciones *modelo, QWidget *padre) : TablaCampos(padre), _modelo(modelo)
{
    setObjectName(QStringLiteral("vistaAnotaciones"));
    setStyleSheet(estiloCampos());
    _delegado = new DelegadoAnotaciones(this);
    setItemDelegate(_delegado);
    setModel(modelo);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::EditKeyPressed);
    // Every row shows: the page around the sheet scrolls.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(_delegado->altoFila(1));
    QList<Ancho> anchos(ModeloAnotaciones::kColumnas);
    anchos[ModeloAnotaciones::kColNombre] = {kMargenIzquierdo + kEspacio, 2};
    anchos[ModeloAnotaciones::kColNota] = {kEspacio, 3};
    anchos[ModeloAnotaciones::kColMarca] = {kLadoMarca + kMargenDerecho};
    setAnchos(anchos);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ajustarFilas(0, _modelo->rowCount() - 1);
}

// Tab stops at the notes, read or not yet (while they are read, Tab keeps
// the student's place).
bool VistaAnotaciones::esParada(const QModelIndex &i) const
{
    return i.column() == ModeloAnotaciones::kColNota && !isRowHidden(i.row());
}

// A row is as high as its note's field.
int VistaAnotaciones::altoDeFila(int fila) const
{
    const QString nota = _modelo->index(fila, ModeloAnotaciones::kColNota).data().toString();
    return _delegado->altoFila(_delegado->lineasEn(nota, columnWidth(ModeloAnotaciones::kColNota)));
}

// The sheet is as high as its rows; a row saving shows its ring.
void VistaAnotaciones::filasCambiadas(int primera, int ultima)
{
    int alto = 0;
    for (int f = 0; f < _modelo->rowCount(); ++f)
        alto += rowHeight(f);
    if (height() != alto)
        setFixedHeight(alto);
    for (int f = std::max(0, primera); f <= ultima && f < _modelo->rowCount(); ++f) {
        const QModelIndex i = _modelo->index(f, ModeloAnotaciones::kColMarca);
        const bool guardando = i.data(ModeloAnotaciones::kRolMarca).toInt() == int(FilaAnotacion::Marca::Guardando);
        if (guardando == (indexWidget(i) != nullptr))
            continue;
        QWidget *anillo = nullptr;
        if (guardando) {
            anillo = new QWidget();
            anillo->setObjectName(QStringLiteral("anilloGuardado"));
            anillo->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto *l = new QHBoxLayout(anillo);
            l->setContentsMargins(0, 0, kMargenDerecho, 0);
            l->addWidget(new AnilloProgreso(kDiametroAnillo, Tema::kPrimario), 0, Qt::AlignCenter);
        }
        setIndexWidget(i, anillo);
    }
}

void VistaAnotaciones::mousePressEvent(QMouseEvent *e)
{
    // Only a note that can be typed in takes a click.
    if (e->button() == Qt::LeftButton && campoEn(e->position().toPoint()).isValid())
        TablaCampos::mousePressEvent(e);
    else
        e->accept();
}

void VistaAnotaciones::resizeEvent(QResizeEvent *e)
{
    TablaCampos::resizeEvent(e);
    // Another width may wrap the notes in other lines.
    if (e->size().width() != e->oldSize().width())
        ajustarFilas(0, _modelo->rowCount() - 1);
}

// The row the keyboard reaches comes into sight in the page.
void VistaAnotaciones::scrollTo(const QModelIndex &i, ScrollHint pista)
{
    TablaCampos::scrollTo(i, pista);
    mostrarEnArea(this, i, 8);
}
