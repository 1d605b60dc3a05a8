#include "pantalla_instrumento_modelo.h"
#include "servicios/calificaciones.h"
#include "servicios/numeros.h"
#include "widgets/delegado_campos.h"
#include "widgets/filtro_entrada.h"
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

// The score field's look: red text above the maximum, a red frame while
// marked. Its colours are an enabled field's: a disabled one keeps the
// theme's grey, as the other fields.
QString estiloNota(bool excedido, bool marcado)
{
    return QStringLiteral("QLineEdit { font-weight: bold; font-size: 14px; border-width: %3px; border-radius: 8px; }"
                          " QLineEdit:enabled { color: %1; background: %2; border: %3px solid %4; }")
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

// ================================================================ the rows

ModeloNotasItem::ModeloNotasItem(bool conObservacion, QObject *padre)
    : QAbstractTableModel(padre), _conObservacion(conObservacion)
{
}

int ModeloNotasItem::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(_filas.size()); }

int ModeloNotasItem::columnCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : PantallaInstrumento::kColumnasNotas;
}

QVariant ModeloNotasItem::data(const QModelIndex &i, int rol) const
{
    if (!i.isValid() || i.row() >= _filas.size())
        return {};
    const FilaNotas &f = _filas[i.row()];
    if (rol == PantallaInstrumento::kRolInscripcion)
        return f.inscripcion;
    const bool texto = rol == Qt::DisplayRole || rol == Qt::EditRole;
    switch (i.column()) {
    case PantallaInstrumento::kColNombre:
        if (texto)
            return f.nombre;
        if (rol == Qt::ToolTipRole)
            return Tema::ayudaPlana(f.nombre);
        return {};
    case PantallaInstrumento::kColNota:
        if (texto)
            return f.textoNota;
        if (rol == PantallaInstrumento::kRolError)
            return f.error;
        if (rol == PantallaInstrumento::kRolExcedido)
            return f.excedida;
        if (rol == Qt::ToolTipRole && _conObservacion && f.excedida)
            return textoMarca();
        return {};
    case PantallaInstrumento::kColCalificacion:
    case PantallaInstrumento::kColPorcentaje: {
        if (!texto && rol != Qt::ForegroundRole)
            return {};
        const bool vacia = !f.nota || !(_maximo > 0.0);
        if (rol == Qt::ForegroundRole)
            return vacia ? Tema::kTextoSecundario : _conObservacion ? Tema::kPrimario : Tema::kTexto;
        if (vacia)
            return QStringLiteral("—");
        if (i.column() == PantallaInstrumento::kColCalificacion)
            return PantallaInstrumento::corto(Calificaciones::porcentajeDePuntos(*f.nota, _maximo, 100.0));
        return PantallaInstrumento::corto(_porcentaje ? _porcentaje(*f.nota) : 0.0) + QStringLiteral("%");
    }
    case PantallaInstrumento::kColObservacion: return texto ? QVariant(f.observacion) : QVariant();
    case PantallaInstrumento::kColEstado:
        if (rol == PantallaInstrumento::kRolGuardado)
            return !f.guardando ? 0 : (*f.guardando ? 1 : 2);
        if (rol == Qt::ToolTipRole && f.guardando == std::optional<bool>(false))
            return QStringLiteral("No se pudo guardar");
        return {};
    }
    return {};
}

bool ModeloNotasItem::setData(const QModelIndex &i, const QVariant &valor, int rol)
{
    if (!i.isValid() || i.row() >= _filas.size() || rol != Qt::EditRole)
        return false;
    FilaNotas &f = _filas[i.row()];
    const QString texto = valor.toString();
    // The editor hands its text back on Enter too: only a change counts.
    if (i.column() == PantallaInstrumento::kColNota && texto == f.textoNota)
        return true;
    if (i.column() == PantallaInstrumento::kColObservacion && texto == f.observacion)
        return true;
    if (i.column() == PantallaInstrumento::kColNota) {
        f.textoNota = valor.toString();
        emit notaEscrita(f.inscripcion);
    } else if (i.column() == PantallaInstrumento::kColObservacion) {
        f.observacion = valor.toString();
        emit observacionEscrita(f.inscripcion);
    } else {
        return false;
    }
    return true;
}

Qt::ItemFlags ModeloNotasItem::flags(const QModelIndex &i) const
{
    if (!i.isValid())
        return Qt::NoItemFlags;
    // Nothing is typed over scores not read yet.
    if (esCampo(i.column()) && _cargadas)
        return Qt::ItemIsEnabled | Qt::ItemIsEditable;
    return Qt::ItemIsEnabled;
}

void ModeloNotasItem::rellenar(const Filas &estudiantes)
{
    QList<FilaNotas> filas;
    filas.reserve(estudiantes.size());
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
            const QString nombre = f.nombre;
            f = *antes;
            f.nombre = nombre;
        }
    beginResetModel();
    _filas = filas;
    _indices.clear();
    for (int i = 0; i < _filas.size(); ++i)
        _indices.insert(_filas[i].inscripcion, i);
    endResetModel();
}

void ModeloNotasItem::setItem(double maximo, std::function<double(double)> porcentaje)
{
    _maximo = maximo;
    _porcentaje = std::move(porcentaje);
}

void ModeloNotasItem::setCargadas(bool cargadas)
{
    _cargadas = cargadas;
    todoCambiado();
}

void ModeloNotasItem::vaciar()
{
    for (FilaNotas &f : _filas)
        f.vaciar();
    _cargadas = false;
    todoCambiado();
}

const FilaNotas *ModeloNotasItem::fila(qint64 ge) const
{
    const int i = filaDe(ge);
    return i < 0 ? nullptr : &_filas[i];
}

void ModeloNotasItem::cambiar(qint64 ge, const std::function<void(FilaNotas &)> &cambio)
{
    const int i = filaDe(ge);
    if (i < 0)
        return;
    cambio(_filas[i]);
    _filaCambiada(i);
}

void ModeloNotasItem::cambiarTodas(const std::function<void(FilaNotas &)> &cambio)
{
    for (FilaNotas &f : _filas)
        cambio(f);
    todoCambiado();
}

// Redraws one row, cell by cell: nothing else of the view is painted again.
void ModeloNotasItem::_filaCambiada(int fila)
{
    for (int c = 0; c < PantallaInstrumento::kColumnasNotas; ++c)
        emit dataChanged(index(fila, c), index(fila, c));
}

void ModeloNotasItem::todoCambiado()
{
    if (!_filas.isEmpty())
        emit dataChanged(index(0, 0), index(int(_filas.size()) - 1, PantallaInstrumento::kColumnasNotas - 1));
}

QString ModeloNotasItem::textoMarca() const
{
    return QStringLiteral("Supera los puntos máximos (") + PantallaInstrumento::corto(_maximo) + QStringLiteral(" pts)");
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

    QRect cajaCampo(const QRect &celda, const QModelIndex &i) const override { return rectCampo(celda, i); }
    void girar() { _angulo = (_angulo + 8) % 360; }

    void pintarCelda(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        p->fillRect(op.rect, i.row() % 2 ? Tema::kFilaAlterna : Tema::kBlanco);
        const QRect celda = op.rect;
        switch (i.column()) {
        case PantallaInstrumento::kColNombre: pintarNombre(p, celda, i); break;
        case PantallaInstrumento::kColNota:
        case PantallaInstrumento::kColObservacion: {
            const QRect r = rectCampo(celda, i);
            // The open editor lies over its cell.
            if (!(editor() && indiceEditor() == i))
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

    Nombre nombreEn(const QRect &celda, const QModelIndex &i) const override
    {
        if (i.column() != PantallaInstrumento::kColNombre)
            return {};
        return {celda.adjusted(kMargenIzquierdo, 0, -kEspacio, 0), _fuenteNombre, Tema::kTexto};
    }

    QWidget *crearCampo(QWidget *padre, const QModelIndex &i) const override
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
        return e;
    }

    // The row's marks reach its open field.
    void ajustarCampo(QWidget *editor, const QModelIndex &i) const override
    {
        auto *e = static_cast<QLineEdit *>(editor);
        e->setEnabled(i.flags() & Qt::ItemIsEditable);
        if (i.column() != PantallaInstrumento::kColNota)
            return;
        const bool excedido = i.data(PantallaInstrumento::kRolExcedido).toBool();
        const bool marcado = excedido || !i.data(PantallaInstrumento::kRolError).toString().isEmpty();
        estilo(e, estiloNota(excedido, marcado));
        if (!e->actions().isEmpty()) {
            QAction *marca = e->actions().first();
            marca->setVisible(excedido);
            marca->setToolTip(static_cast<const ModeloNotasItem *>(i.model())->textoMarca());
        }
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
        p->drawPixmap(r.topLeft(), imagenCampo(id, escala, false, [&] {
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
    setObjectName(QStringLiteral("vistaNotas"));
    setModel(modelo);
    _delegado = new DelegadoNotasItem(this, conObservacion);
    setItemDelegate(_delegado);
    setStyleSheet(QStringLiteral("QTableView#vistaNotas { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::EditKeyPressed);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(kAltoFila);
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    setColumnHidden(PantallaInstrumento::kColPorcentaje, !conPorcentaje);
    setColumnHidden(PantallaInstrumento::kColObservacion, !conObservacion);
    QList<Ancho> anchos(PantallaInstrumento::kColumnasNotas);
    anchos[PantallaInstrumento::kColNombre] = {kMargenIzquierdo + kEspacio, 3, kAnchoNombreMinimo};
    anchos[PantallaInstrumento::kColNota] = {kAnchoCampo + kEspacio};
    anchos[PantallaInstrumento::kColCalificacion] = {kAnchoCifra + kEspacio};
    anchos[PantallaInstrumento::kColPorcentaje] = {kAnchoCifra + kEspacio};
    anchos[PantallaInstrumento::kColObservacion] = {kEspacio, 2};
    anchos[PantallaInstrumento::kColEstado] = {kLadoEstado + kMargenDerecho};
    setAnchos(anchos);
    _giro->setInterval(16);
    connect(_giro, &QTimer::timeout, this, [this] { _girar(); });
}

// A row's height follows its error text.
int VistaNotasItem::altoDeFila(int fila) const
{
    return _delegado->altoFila(
        !_modelo->index(fila, PantallaInstrumento::kColNota).data(PantallaInstrumento::kRolError).toString().isEmpty());
}

// A row saving turns its ring.
void VistaNotasItem::filasCambiadas(int primera, int ultima)
{
    for (int fila = std::max(0, primera); fila <= ultima && fila < _modelo->rowCount() && !_giro->isActive(); ++fila)
        if (_modelo->index(fila, PantallaInstrumento::kColEstado).data(PantallaInstrumento::kRolGuardado).toInt() == 1)
            _giro->start();
}

// The open field follows the scores' state (disabled while they load).
void VistaNotasItem::habilitarEditor(bool habilitado)
{
    if (QWidget *e = _delegado->editor())
        e->setEnabled(habilitado);
}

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
