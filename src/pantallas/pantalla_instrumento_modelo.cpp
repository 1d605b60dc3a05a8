/*
 * Models and paints the score table of one item. The model keeps one FilaNotas per student, checks
 * each typed score against the item's maximum, and signals through escrituraPedida or
 * escrituraAnulada what each row wants written; the screen reports back through the marcar methods
 * whether a save was queued, written or failed, and each report redraws that row. The delegate
 * paints every cell and draws each field from a hidden sample line edit of the same look, so a
 * real editor exists only for the field being typed in. The view fixes the column widths, hides
 * the columns a family lacks, sizes rows by their error text and runs a timer that turns the ring
 * of rows saving. Fields are editable only after cargarNotas or setCargadas(true), and until
 * setItem gives a maximum it is 0, so any positive score counts as above it.
 */
#include "pantalla_instrumento_modelo.h"
#include "servicios/calificaciones.h"
#include "servicios/numeros.h"
#include "widgets/delegado_campos.h"
#include "widgets/filtro_entrada.h"
#include "widgets/formato.h"
#include "widgets/imagenes_campo.h"
#include "widgets/tema.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

// Each row's name, score field, derived figures, remark and save status are
// painted, not built as widgets per row; a field gets its editor only while
// the teacher writes in it.
namespace {

// The digits before the point and after it are bounded apart: a point is
// needed before any decimal, so "1234" stops at "123".
const QString kFiltroNota = QStringLiteral("\\d{0,3}(\\.\\d{0,2})?");

using Tema::css;

// Style sheets are costly to apply: only a change is applied.
void estilo(QWidget *w, const QString &css)
{
    if (w->styleSheet() != css)
        w->setStyleSheet(css);
}

} // namespace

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

// Copies the base font so the view's family is kept and only the pixel size and weight change.
QFont fuente(const QFont &base, int px, bool negrita = false)
{
    QFont f(base);
    f.setPixelSize(px);
    f.setBold(negrita);
    return f;
}

bool esCampo(int columna)
{
    return columna == ModeloNotasItem::kColNota || columna == ModeloNotasItem::kColObservacion;
}

// The score field's look: red text above the maximum, a red frame while
// marked. Its colours are an enabled field's: a disabled one keeps the
// theme's grey, as the other fields.
QString estiloNota(bool excedido, bool marcado)
{
    // The border width %3 appears twice: a marked field gets a 2px frame in the error colour on
    // the error background, and an unmarked one a 1px frame in the outline colour.
    return QStringLiteral("QLineEdit { font-weight: bold; font-size: 14px; border-width: %3px; border-radius: 8px; }"
                          " QLineEdit:enabled { color: %1; background: %2; border: %3px solid %4; }")
        .arg(css(excedido ? Tema::kError : Tema::kTexto), css(marcado ? Tema::kErrorFondo : Tema::kBlanco),
             marcado ? "2" : "1", css(marcado ? Tema::kError : Tema::kContorno));
}

// A score field's mark above the maximum (the families with a remark).
QAction *agregarMarca(QLineEdit *campo)
{
    // The mark starts hidden; ajustarCampo and muestra show it only while the score is above the
    // maximum.
    QAction *a = campo->addAction(Tema::icono(QStringLiteral("error"), Tema::kError, 18), QLineEdit::TrailingPosition);
    a->setVisible(false);
    return a;
}

} // namespace

// ================================================================ the rows

ModeloNotasItem::ModeloNotasItem(bool conObservacion, QObject *padre)
    : QAbstractTableModel(padre), _conObservacion(conObservacion)
{
}

// The table is flat: a valid parent has no children, so it reports 0 rows and 0 columns.
int ModeloNotasItem::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(_filas.size()); }

int ModeloNotasItem::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : kColumnas; }

QVariant ModeloNotasItem::data(const QModelIndex &i, int rol) const
{
    // Rejects a row past the end, such as an index still held from before a reset.
    if (!i.isValid() || i.row() >= _filas.size())
        return {};
    const FilaNotas &f = _filas[i.row()];
    if (rol == kRolInscripcion)
        return f.inscripcion;
    // Display and edit roles give the same text, so an editor opens holding what the cell painted.
    const bool texto = rol == Qt::DisplayRole || rol == Qt::EditRole;
    switch (i.column()) {
    case kColNombre: return texto ? QVariant(f.nombre) : QVariant();
    case kColNota:
        if (texto)
            return f.textoNota;
        if (rol == kRolError)
            return f.error;
        if (rol == kRolExcedido)
            return f.excedida;
        // Only families with a remark keep a score above the maximum, so only they get this
        // tooltip.
        if (rol == Qt::ToolTipRole && _conObservacion && f.excedida)
            return textoMarca();
        // The stored score, formatted the same way as the field's text, or empty when nothing is
        // stored.
        if (rol == DelegadoCampos::kRolTextoGuardado)
            return f.almacenada ? Formato::corto(*f.almacenada) : QString();
        return {};
    case kColCalificacion:
    case kColPorcentaje: {
        if (!texto && rol != Qt::ForegroundRole)
            return {};
        // A missing score or a maximum that is not positive leaves both derived figures blank; the
        // negated comparison also treats a NaN maximum as blank.
        const bool vacia = !f.nota || !(_maximo > 0.0);
        if (rol == Qt::ForegroundRole)
            return vacia ? Tema::kTextoSecundario : _conObservacion ? Tema::kPrimario : Tema::kTexto;
        if (vacia)
            return QStringLiteral("—");
        if (i.column() == kColCalificacion)
            return Formato::corto(Calificaciones::porcentajeDePuntos(*f.nota, _maximo, 100.0));
        // The percentage comes from the callback given to setItem, and is 0 when none was given.
        return Formato::corto(_porcentaje ? _porcentaje(*f.nota) : 0.0) + QStringLiteral("%");
    }
    case kColObservacion:
        if (rol == DelegadoCampos::kRolTextoGuardado)
            return f.observacionAlmacenada;
        return texto ? QVariant(f.observacion) : QVariant();
    case kColEstado:
        if (rol == kRolGuardado)
            return !f.guardando ? 0 : (*f.guardando ? 1 : 2);
        if (rol == Qt::ToolTipRole && f.guardando == std::optional<bool>(false))
            return QStringLiteral("No se pudo guardar");
        return {};
    }
    return {};
}

bool ModeloNotasItem::setData(const QModelIndex &i, const QVariant &valor, int rol)
{
    // Only edit-role writes are taken; any other role reports failure without touching the row.
    if (!i.isValid() || i.row() >= _filas.size() || rol != Qt::EditRole)
        return false;
    FilaNotas &f = _filas[i.row()];
    const QString texto = valor.toString();
    // The editor hands its text back on Enter too: only a change counts.
    if (i.column() == kColNota) {
        if (texto != f.textoNota) {
            f.textoNota = texto;
            _notaTecleada(i.row());
        }
    } else if (i.column() == kColObservacion) {
        if (texto != f.observacion) {
            f.observacion = texto;
            f.observacionPendiente = true;
            _filaCambiada(i.row());
            // Each change of the remark asks for a remark save at once, carrying the score chosen
            // by _escrituraObservacion.
            emit escrituraPedida(f.inscripcion, _escrituraObservacion(f));
        }
    } else {
        return false;
    }
    return true;
}

// The score field's text, checked: from 0 to the maximum (or empty) the
// score is taken and written; above it, refused with its error, or kept
// marked by the families with a remark; not a number, nothing changes. A
// score not written lets a remark typed before go with the stored score.
void ModeloNotasItem::_notaTecleada(int i)
{
    FilaNotas &f = _filas[i];
    // The text is parsed before the empty check, so an empty field gives no value and clears the
    // score below.
    const std::optional<double> valor = FiltroEntrada::leerDecimal(f.textoNota);
    if (f.textoNota.isEmpty() || valor) {
        const bool encima = valor && *valor > _maximo;
        // Example with a maximum of 20 and no remark: "25" sets the error "Máximo 20 pts", keeps
        // the previous score and voids the pending save.
        if (encima && !_conObservacion) {
            f.error = QStringLiteral("Máximo ") + Formato::exacto(_maximo) + QStringLiteral(" pts");
            _filaCambiada(i);
            emit escrituraAnulada(f.inscripcion);
            return;
        }
        f.error.clear();
        f.nota = valor;
        f.excedida = encima;
        _filaCambiada(i);
        if (!encima) {
            // A score save carries the remark exactly as typed, untrimmed, and sets deNota so the
            // row shows the ring once queued.
            emit escrituraPedida(f.inscripcion, {valor, f.observacion, true});
            return;
        }
    }
    // Reached when the score is above the maximum in a remark family or the text is no number; a
    // remark typed earlier is still sent, with the stored score.
    if (_conObservacion && f.observacionPendiente)
        emit escrituraPedida(f.inscripcion, _escrituraObservacion(f));
    else
        emit escrituraAnulada(f.inscripcion);
}

// Never a score above the maximum, never a cleared stored one: while the
// row is marked, or its field holds no number, the stored score goes.
EscrituraNotas ModeloNotasItem::_escrituraObservacion(const FilaNotas &f) const
{
    const QString recortada = f.observacion.trimmed();
    const bool sinNumero = !f.textoNota.isEmpty() && !FiltroEntrada::leerDecimal(f.textoNota);
    // The remark is trimmed, and a blank one is sent as an empty string. An empty field counts as
    // a number here, so clearing the score field sends an empty score.
    return {f.excedida || sinNumero ? f.almacenada : f.nota, recortada.isEmpty() ? QString() : recortada, false};
}

Qt::ItemFlags ModeloNotasItem::flags(const QModelIndex &i) const
{
    if (!i.isValid())
        return Qt::NoItemFlags;
    // Nothing is typed over scores not read yet.
    if (esCampo(i.column()) && _cargadas)
        return Qt::ItemIsEnabled | Qt::ItemIsEditable;
    // Name, derived figures and status are never editable; score and remark fields become editable
    // once the scores are loaded.
    return Qt::ItemIsEnabled;
}

void ModeloNotasItem::rellenar(const Filas &estudiantes)
{
    QList<FilaNotas> filas;
    filas.reserve(estudiantes.size());
    // Rows are only redrawn when the count, every enrolment and every name match in the same
    // order; the short-circuit skips _filas[k] once a mismatch or a different count is found.
    bool iguales = estudiantes.size() == _filas.size();
    for (const Fila &e : estudiantes) {
        FilaNotas f;
        f.inscripcion = Numeros::aEntero(e.value(QStringLiteral("grupo_estudiante_id")));
        f.nombre = e.value(QStringLiteral("nombre_completo")).toString();
        const int k = int(filas.size());
        iguales = iguales && _filas[k].inscripcion == f.inscripcion && _filas[k].nombre == f.nombre;
        filas << f;
    }
    if (iguales) {
        todoCambiado();
        return;
    }
    // A student who stays keeps what the row held.
    for (FilaNotas &f : filas)
        if (const FilaNotas *antes = fila(f.inscripcion)) {
            // The row's state is copied from the old row found by enrolment, but the name just
            // read replaces the old one.
            const QString nombre = f.nombre;
            f = *antes;
            f.nombre = nombre;
        }
    // A reset is required because rows can appear, vanish or move; _indices is rebuilt inside it
    // so that filaDe matches the new order.
    beginResetModel();
    _filas = filas;
    _indices.clear();
    for (int i = 0; i < _filas.size(); ++i)
        _indices.insert(_filas[i].inscripcion, i);
    endResetModel();
}

void ModeloNotasItem::setItem(double maximo, std::function<double(double)> porcentaje)
{
    // Only stores the values; nothing is redrawn or checked again here, so the caller decides when
    // rows are refreshed.
    _maximo = maximo;
    _porcentaje = std::move(porcentaje);
}

void ModeloNotasItem::setCargadas(bool cargadas)
{
    _cargadas = cargadas;
    // Redraws every row so that the fields' enabled look follows the new flags.
    todoCambiado();
}

void ModeloNotasItem::cargarNotas(const QMap<qint64, Fila> &notas, const QHash<qint64, EscrituraNotas> &sinGuardar)
{
    for (FilaNotas &f : _filas) {
        f.vaciar();
        const auto fallida = sinGuardar.constFind(f.inscripcion);
        // A save that failed and is still waiting wins over what was read, and it is shown with
        // the failed mark.
        if (fallida != sinGuardar.constEnd()) {
            f.nota = fallida->nota;
            f.observacion = fallida->observacion;
            f.guardando = false;
        } else {
            const Fila n = notas.value(f.inscripcion);
            const QVariant v = n.value(QStringLiteral("nota"));
            // A null or invalid "nota" leaves the score empty, so a student with no stored score
            // shows a blank field.
            if (!v.isNull() && v.isValid())
                f.nota = Numeros::aDouble(v);
            f.observacion = n.value(QStringLiteral("observacion")).toString();
        }
        // What the row starts from counts as stored, so a remark save sends this score until
        // another score is written.
        f.almacenada = f.nota;
        f.observacionAlmacenada = f.observacion;
        f.textoNota = f.nota ? Formato::corto(*f.nota) : QString();
    }
    _cargadas = true;
    todoCambiado();
}

void ModeloNotasItem::vaciar()
{
    // Each row keeps its enrolment and name through FilaNotas::vaciar, and the fields lock until
    // scores are read again.
    for (FilaNotas &f : _filas)
        f.vaciar();
    _cargadas = false;
    todoCambiado();
}

const FilaNotas *ModeloNotasItem::fila(qint64 ge) const
{
    const int i = filaDe(ge);
    // Returns a pointer into the row list; it no longer holds once rellenar replaces the rows.
    return i < 0 ? nullptr : &_filas[i];
}

void ModeloNotasItem::marcarEncolada(qint64 ge, const EscrituraNotas &e)
{
    const int i = filaDe(ge);
    if (i < 0)
        return;
    FilaNotas &f = _filas[i];
    // Once queued, the write counts as stored, so later remark saves send this score and this
    // remark.
    f.almacenada = e.nota;
    f.observacionAlmacenada = e.observacion;
    f.observacionPendiente = false;
    if (e.deNota)
        f.guardando = true;
    _filaCambiada(i);
}

void ModeloNotasItem::marcarEscrita(qint64 ge, const EscrituraNotas &e)
{
    const int i = filaDe(ge);
    // A remark save that is written clears only a failed mark; the ring of a score save still in
    // flight stays.
    if (i < 0 || (!e.deNota && _filas[i].guardando != std::optional<bool>(false)))
        return;
    _filas[i].guardando.reset();
    _filaCambiada(i);
}

void ModeloNotasItem::marcarFallida(qint64 ge)
{
    const int i = filaDe(ge);
    if (i < 0)
        return;
    // The failed mark replaces any ring, and it stays until a write for this row succeeds.
    _filas[i].guardando = false;
    _filaCambiada(i);
}

// Redraws one row, cell by cell: nothing else of the view is painted again.
void ModeloNotasItem::_filaCambiada(int fila)
{
    // One signal per cell rather than one per row.
    for (int c = 0; c < kColumnas; ++c)
        emit dataChanged(index(fila, c), index(fila, c));
}

void ModeloNotasItem::todoCambiado()
{
    // A single range covering all cells; with no rows there are no valid indexes, so nothing is
    // sent.
    if (!_filas.isEmpty())
        emit dataChanged(index(0, 0), index(int(_filas.size()) - 1, kColumnas - 1));
}

QString ModeloNotasItem::textoMarca() const
{
    // Uses the short format for the maximum, while the refusal error in _notaTecleada uses the
    // exact one.
    return QStringLiteral("Supera los puntos máximos (") + Formato::corto(_maximo) + QStringLiteral(" pts)");
}

// ================================================================ painting and the editor

// Paints the cells of a row and opens the fields' editors. A field is
// drawn by a hidden field of the same look, so that the painted field and
// its editor look alike.
class VistaNotasItem::DelegadoNotasItem : public DelegadoCampos {
public:
    DelegadoNotasItem(QAbstractItemView *vista, bool conObservacion)
        : DelegadoCampos(vista), _vista(vista), _conObservacion(conObservacion)
    {
        // Every font is made from the view's font at fixed pixel sizes; only the icon font uses
        // the theme's icon family.
        const QFont base = vista->font();
        _fuenteNombre = fuente(base, 14);
        _fuenteCifra = fuente(base, 14);
        _fuenteCifraLlena = fuente(base, 14, true);
        _fuenteError = fuente(base, 11);
        _fuenteIcono = QFont(Tema::familiaIconos());
        _fuenteIcono.setPixelSize(20);
        // The error line height, also used by altoFila and rectCampo, so the row height and the
        // field's place agree.
        _altoError = QFontMetrics(_fuenteError).height();
    }

    // The row's height: a score with its error text under the field is taller.
    int altoFila(bool conError) const { return conError ? kAltoFila + 2 + _altoError : kAltoFila; }

    // The field's box inside its cell.
    QRect rectCampo(const QRect &celda, const QModelIndex &i) const
    {
        if (i.column() == ModeloNotasItem::kColNota) {
            // With an error the box also holds the 2px gap and the error line. The field sits at
            // the top of the box: a row without error gives (48-36)/2 = 6 above, and a row with
            // error also gives 6, because the row grows by the same 2 plus the error height.
            const int caja = kAltoCampo + (i.data(ModeloNotasItem::kRolError).toString().isEmpty() ? 0 : 2 + _altoError);
            return QRect(celda.left(), celda.top() + (celda.height() - caja) / 2, kAnchoCampo, kAltoCampo);
        }
        // The remark field fills its cell but leaves kEspacio free at the right edge.
        return QRect(celda.left(), celda.top() + (celda.height() - kAltoCampo) / 2, celda.width() - kEspacio, kAltoCampo);
    }

    QRect cajaCampo(const QRect &celda, const QModelIndex &i) const override { return rectCampo(celda, i); }
    // Moves the ring 8 degrees each tick; the modulo keeps the angle within 0 to 359.
    void girar() { _angulo = (_angulo + 8) % 360; }

    void pintarCelda(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        // Rows alternate background: odd rows use the alternate colour, even rows white.
        p->fillRect(op.rect, i.row() % 2 ? Tema::kFilaAlterna : Tema::kBlanco);
        const QRect celda = op.rect;
        switch (i.column()) {
        case ModeloNotasItem::kColNombre: pintarNombre(p, celda, i); break;
        case ModeloNotasItem::kColNota:
        case ModeloNotasItem::kColObservacion: {
            const QRect r = rectCampo(celda, i);
            // The open editor lies over its cell.
            if (!(editor() && indiceEditor() == i))
                pintarCampo(p, r, i);
            const QString error = i.data(ModeloNotasItem::kRolError).toString();
            if (!error.isEmpty()) {
                p->setFont(_fuenteError);
                p->setPen(Tema::kError);
                // QRect::bottom() is the last pixel row, so +1 starts right below the field and +2
                // is the gap counted in altoFila.
                p->drawText(QRect(r.left(), r.bottom() + 1 + 2, kAnchoCampo, _altoError),
                            Qt::AlignLeft | Qt::AlignVCenter, error);
            }
            break;
        }
        case ModeloNotasItem::kColCalificacion:
        case ModeloNotasItem::kColPorcentaje: {
            const QString t = i.data().toString();
            // A blank figure, the dash, uses the regular font; a real figure is drawn in bold.
            p->setFont(t == QStringLiteral("—") ? _fuenteCifra : _fuenteCifraLlena);
            p->setPen(i.data(Qt::ForegroundRole).value<QColor>());
            p->drawText(QRect(celda.left(), celda.top(), kAnchoCifra, celda.height()), Qt::AlignCenter, t);
            break;
        }
        case ModeloNotasItem::kColEstado: {
            const QRect caja(celda.left(), celda.top() + (celda.height() - kLadoEstado) / 2, kLadoEstado, kLadoEstado);
            const int estado = i.data(ModeloNotasItem::kRolGuardado).toInt();
            if (estado == 1) {
                // The ring of the application's progress, turning while the row saves.
                p->save();
                p->setRenderHint(QPainter::Antialiasing);
                // With a diameter of 16 the width is max(2, 1.6) = 2, and the ring is inset by 2
                // on each side, so the arc is 12px across.
                const qreal grosor = qMax(2.0, kDiametroAnillo / 10.0);
                p->setPen(QPen(Tema::kPrimario, grosor, Qt::SolidLine, Qt::RoundCap));
                const QRectF anillo(caja.left() + (kLadoEstado - kDiametroAnillo) / 2.0,
                                    caja.top() + (kLadoEstado - kDiametroAnillo) / 2.0, kDiametroAnillo, kDiametroAnillo);
                // Qt's angles are in sixteenths of a degree; the 270-degree arc starts at minus
                // the current angle, so each tick moves it clockwise.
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

    Nombre nombreEn(const QRect &celda, const QModelIndex &i) const override
    {
        if (i.column() != ModeloNotasItem::kColNombre)
            return {};
        // The name is inset by the left margin and ends kEspacio before the next column.
        return {celda.adjusted(kMargenIzquierdo, 0, -kEspacio, 0), _fuenteNombre, Tema::kTexto};
    }

    // A click selects the score, not the remark.
    bool clicSelecciona(const QModelIndex &i) const override { return i.column() == ModeloNotasItem::kColNota; }
    QWidget *crearCampo(QWidget *padre, const QModelIndex &i) const override
    {
        auto *e = new QLineEdit(padre);
        e->setMinimumHeight(kAltoCampo);
        if (i.column() == ModeloNotasItem::kColNota) {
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
        return e;
    }

    // The row's marks reach its open field.
    void ajustarCampo(QWidget *editor, const QModelIndex &i) const override
    {
        auto *e = static_cast<QLineEdit *>(editor);
        // The editor follows the item's editable flag, so an open field locks while the scores are
        // not loaded.
        e->setEnabled(i.flags() & Qt::ItemIsEditable);
        if (i.column() != ModeloNotasItem::kColNota)
            return;
        const bool excedido = i.data(ModeloNotasItem::kRolExcedido).toBool();
        const bool marcado = excedido || !i.data(ModeloNotasItem::kRolError).toString().isEmpty();
        estilo(e, estiloNota(excedido, marcado));
        // Only fields given a mark by agregarMarca have an action, so remark fields and fields of
        // families without a remark skip this.
        if (!e->actions().isEmpty()) {
            QAction *marca = e->actions().first();
            marca->setVisible(excedido);
            marca->setToolTip(static_cast<const ModeloNotasItem *>(i.model())->textoMarca());
        }
    }

private:
    void pintarCampo(QPainter *p, const QRect &r, const QModelIndex &i) const
    {
        const bool nota = i.column() == ModeloNotasItem::kColNota;
        const bool excedido = nota && i.data(ModeloNotasItem::kRolExcedido).toBool();
        const bool marcado = nota && (excedido || !i.data(ModeloNotasItem::kRolError).toString().isEmpty());
        const bool habilitado = i.flags() & Qt::ItemIsEditable;
        // The look key has four bits: score field, above maximum, marked and enabled; an enabled
        // score field above the maximum gives 1|2|4|8 = 15.
        const int clave = int(nota) | int(excedido) << 1 | int(marcado) << 2 | int(habilitado) << 3;
        const QString texto = i.data().toString();
        const qreal escala = p->device()->devicePixelRatioF();
        // The image id joins the look key, the width, the device pixel ratio and the text, so a
        // change in any of them asks for another image.
        const QString id = QString::number(clave) + QLatin1Char(' ') + QString::number(r.width()) + QLatin1Char(' ')
                           + QString::number(escala) + QLatin1Char(' ') + texto;
        // A field drawn once for each look, width and text.
        p->drawPixmap(r.topLeft(), imagenCampo(id, escala, false, [&] {
                          QLineEdit *m = muestra(nota, excedido, marcado, habilitado);
                          // The sample is resized only when the size differs, because a sample is
                          // shared by every cell of its look.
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
        // One sample per look key, created on first use and kept for the delegate's lifetime,
        // parented to the view.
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
        // Polishing applies the style sheet now, so the sample's first drawing already has its
        // look.
        m->ensurePolished();
        // The cache is filled from a const method, which is why the const is cast away.
        const_cast<DelegadoNotasItem *>(this)->_muestras.insert(clave, m);
        return m;
    }

    QAbstractItemView *_vista;
    bool _conObservacion;
    QFont _fuenteNombre, _fuenteCifra, _fuenteCifraLlena, _fuenteError, _fuenteIcono;
    int _altoError = 0;
    int _angulo = 0;
    QHash<int, QLineEdit *> _muestras;
};

// ================================================================ the view

VistaNotasItem::VistaNotasItem(ModeloNotasItem *modelo, bool conPorcentaje, bool conObservacion)
    : _modelo(modelo), _giro(new QTimer(this))
{
    // The object name scopes the transparent style sheet below to this view.
    setObjectName(QStringLiteral("vistaNotas"));
    setModel(modelo);
    _delegado = new DelegadoNotasItem(this, conObservacion);
    setItemDelegate(_delegado);
    setStyleSheet(QStringLiteral("QTableView#vistaNotas { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    // Moving the current cell opens its editor, so Tab or a click starts typing with no extra key.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::EditKeyPressed);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->setMinimumSectionSize(1);
    // Rows start at kAltoFila; the minimum of 1 lets altoDeFila set any height.
    verticalHeader()->setDefaultSectionSize(kAltoFila);
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    setColumnHidden(ModeloNotasItem::kColPorcentaje, !conPorcentaje);
    setColumnHidden(ModeloNotasItem::kColObservacion, !conObservacion);
    QList<Ancho> anchos(ModeloNotasItem::kColumnas);
    anchos[ModeloNotasItem::kColNombre] = {kMargenIzquierdo + kEspacio, 3, kAnchoNombreMinimo};
    anchos[ModeloNotasItem::kColNota] = {kAnchoCampo + kEspacio};
    anchos[ModeloNotasItem::kColCalificacion] = {kAnchoCifra + kEspacio};
    anchos[ModeloNotasItem::kColPorcentaje] = {kAnchoCifra + kEspacio};
    // The name column gets spare width weighted 3 and never less than kAnchoNombreMinimo, and the
    // remark column gets it weighted 2, each past its fixed margin.
    anchos[ModeloNotasItem::kColObservacion] = {kEspacio, 2};
    anchos[ModeloNotasItem::kColEstado] = {kLadoEstado + kMargenDerecho};
    setAnchos(anchos);
    // A 16 ms tick moves the ring 8 degrees, about 500 degrees a second.
    _giro->setInterval(16);
    connect(_giro, &QTimer::timeout, this, [this] { _girar(); });
}

// A row's height follows its error text.
int VistaNotasItem::altoDeFila(int fila) const
{
    // Only the score cell carries an error, so its error role alone decides the row's height.
    return _delegado->altoFila(
        !_modelo->index(fila, ModeloNotasItem::kColNota).data(ModeloNotasItem::kRolError).toString().isEmpty());
}

// A row saving turns its ring.
void VistaNotasItem::filasCambiadas(int primera, int ultima)
{
    // The range is clamped to existing rows, and the scan stops once the timer runs, because one
    // saving row is enough to start it.
    for (int fila = std::max(0, primera); fila <= ultima && fila < _modelo->rowCount() && !_giro->isActive(); ++fila)
        if (_modelo->index(fila, ModeloNotasItem::kColEstado).data(ModeloNotasItem::kRolGuardado).toInt() == 1)
            _giro->start();
}

// The open field follows the scores' state (disabled while they load).
void VistaNotasItem::habilitarEditor(bool habilitado)
{
    // Only an editor that is open changes; fields opened later take their state from ajustarCampo.
    if (QWidget *e = _delegado->editor())
        e->setEnabled(habilitado);
}

// A hidden remark column is no stop, so Tab skips it in families without a remark.
bool VistaNotasItem::esParada(const QModelIndex &i) const { return esCampo(i.column()) && !isColumnHidden(i.column()); }

void VistaNotasItem::mousePressEvent(QMouseEvent *e)
{
    // Only a field takes a click.
    if (e->button() == Qt::LeftButton && campoEn(e->position().toPoint()).isValid())
        TablaCampos::mousePressEvent(e);
    else
        e->accept();
}

// One turn of the rings of the rows saving; the timer stops with the last.
void VistaNotasItem::_girar()
{
    // The angle advances once per tick for all rings, so every saving row turns together.
    _delegado->girar();
    bool alguna = false;
    for (int f = 0; f < _modelo->rowCount(); ++f) {
        const QModelIndex i = _modelo->index(f, ModeloNotasItem::kColEstado);
        if (i.data(ModeloNotasItem::kRolGuardado).toInt() == 1) {
            alguna = true;
            // Only the status cell of each saving row is repainted, not the whole viewport.
            viewport()->update(visualRect(i));
        }
    }
    // The timer stops on the first tick that finds no row saving, and filasCambiadas starts it
    // again when one appears.
    if (!alguna)
        _giro->stop();
}
