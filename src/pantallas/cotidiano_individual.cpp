#include "cotidiano_individual.h"

#include "servicios/nombres.h"
#include "servicios/numeros.h"
#include "widgets/delegado_campos.h"
#include "widgets/filtro_entrada.h"
#include "widgets/formato.h"
#include "widgets/imagenes_campo.h"
#include "widgets/seguir_celda.h"
#include "widgets/tema.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>

// The individual view's table is a single view: the number, name, score
// field, achievement and check of each student are painted, not built as
// widgets per row; the field gets its editor while the teacher types in it.
namespace {

using M = ModeloIndividualCotidiano;
constexpr int kColNumero = M::kColNumero, kColNombre = M::kColNombre, kColNota = M::kColNota, kColLogro = M::kColLogro,
              kColMarca = M::kColMarca;
// The table's layout: margins around the cells, the gaps between columns
// and rows, the fixed columns and the field's largest width.
constexpr int kMargenLado = 8, kMargenArriba = 6, kEspacioColumnas = 10, kEspacioFilas = 4;
constexpr int kAnchoNumero = 50, kAnchoMarca = 40, kAnchoCampo = 120;
constexpr int kRolEstudiante = M::kRolEstudiante;
constexpr int kRolError = M::kRolError;
constexpr int kRolConNota = M::kRolConNota;
constexpr int kRolPista = M::kRolPista; // the field's placeholder

QString estiloCampo(bool error)
{
    return error ? QStringLiteral("QLineEdit { background: %1; border: 2px solid %2;"
                                  " border-radius: 8px; padding: 5px 9px; min-height: 22px; }")
                       .arg(Tema::css(Tema::kErrorFondo), Tema::css(Tema::kError))
                 : QString();
}

} // namespace

// ================================================================ the rows

ModeloIndividualCotidiano::ModeloIndividualCotidiano(QObject *padre) : QAbstractTableModel(padre) {}

int ModeloIndividualCotidiano::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(_filas.size());
}

int ModeloIndividualCotidiano::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : kColumnas; }

QVariant ModeloIndividualCotidiano::data(const QModelIndex &i, int rol) const
{
    if (!i.isValid() || i.row() >= _filas.size() || !_conIndicador)
        return {};
    const FilaIndividual &f = _filas[i.row()];
    if (rol == kRolEstudiante)
        return f.estudiante;
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (i.column()) {
        case kColNumero: return QString::number(i.row() + 1);
        case kColNombre: return f.nombre;
        case kColNota: return f.texto.value_or(QString());
        case kColLogro: {
            const QVariant logro = f.celda.value(QStringLiteral("porcentaje_logro"));
            return logro.isNull() ? QStringLiteral("--") : Formato::logro(Numeros::aDouble(logro));
        }
        default: return {};
        }
    case kRolError: return f.error;
    case kRolConNota: return conNota(f.celda);
    case kRolPista: return QStringLiteral("1-%1").arg(_maximo);
    default: return {};
    }
}

bool ModeloIndividualCotidiano::setData(const QModelIndex &i, const QVariant &valor, int rol)
{
    if (!i.isValid() || i.row() >= _filas.size() || i.column() != kColNota || rol != Qt::EditRole || !_conIndicador)
        return false;
    FilaIndividual &f = _filas[i.row()];
    const QString texto = valor.toString();
    // The editor hands back its text when it closes too: only a change counts.
    if (f.texto == texto)
        return true;
    // Any change is a correction: what it holds now is judged again at the next save.
    f.error.clear();
    bool fuera = false;
    _leer(texto, fuera);
    if (fuera) {
        f.texto = QString();
        emit fueraDeRango(_maximo);
    } else {
        f.texto = texto;
    }
    _cambiadas(i.row(), i.row());
    return true;
}

Qt::ItemFlags ModeloIndividualCotidiano::flags(const QModelIndex &i) const
{
    if (!i.isValid())
        return Qt::NoItemFlags;
    return i.column() == kColNota ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::ItemIsEnabled;
}

QVariant ModeloIndividualCotidiano::headerData(int seccion, Qt::Orientation o, int rol) const
{
    static const QStringList cabezas{QStringLiteral("#"), QStringLiteral("Estudiante"), QStringLiteral("Nota"),
                                     QStringLiteral("% Logro"), QStringLiteral("✓")};
    if (o != Qt::Horizontal || seccion < 0 || seccion >= kColumnas)
        return {};
    if (rol == Qt::DisplayRole)
        return cabezas.at(seccion);
    if (rol == Qt::TextAlignmentRole)
        return int(seccion == kColNombre ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    return {};
}

void ModeloIndividualCotidiano::actualizar(const Api::MatrizCotidiano &matriz, const Fila *indicador)
{
    const int maximo = indicador ? int(Numeros::aEntero(indicador->value(QStringLiteral("puntaje_maximo")))) : 0;
    const qint64 indicadorId = indicador ? idDe(*indicador) : 0;
    QList<FilaIndividual> filas;
    filas.reserve(matriz.size());
    for (const auto &[id, datos] : matriz) {
        FilaIndividual f;
        f.estudiante = id;
        f.nombre = Nombres::apellidosYNombre(datos.value(0));
        if (indicador)
            f.celda = datos.value(indicadorId);
        if (const FilaIndividual *antes = fila(id)) {
            f.texto = antes->texto;
            f.error = antes->error;
        }
        filas << f;
    }
    const bool todas = maximo != _maximo || (indicador != nullptr) != _conIndicador;
    _maximo = maximo;
    _conIndicador = indicador != nullptr;
    if (filas.size() != _filas.size()) {
        beginResetModel();
        _filas = filas;
        endResetModel();
        return;
    }
    int primera = int(filas.size()), ultima = -1;
    for (int k = 0; k < filas.size(); ++k) {
        const FilaIndividual &a = _filas[k], &b = filas[k];
        if (todas || a.estudiante != b.estudiante || a.nombre != b.nombre || a.celda != b.celda || a.texto != b.texto
            || a.error != b.error) {
            primera = std::min(primera, k);
            ultima = k;
        }
    }
    _filas = filas;
    _cambiadas(primera, ultima);
}

void ModeloIndividualCotidiano::reiniciar(const Api::MatrizCotidiano &matriz, const Fila *indicador)
{
    for (FilaIndividual &f : _filas) {
        f.texto.reset();
        f.error.clear();
    }
    actualizar(matriz, indicador);
    if (!indicador)
        return;
    for (FilaIndividual &f : _filas)
        f.texto = conNota(f.celda) ? QString::number(Numeros::aEntero(f.celda.value(QStringLiteral("nota")))) : QString();
    todoCambiado();
}

const FilaIndividual *ModeloIndividualCotidiano::fila(qint64 estudiante) const
{
    for (const FilaIndividual &f : _filas)
        if (f.estudiante == estudiante)
            return &f;
    return nullptr;
}

std::optional<int> ModeloIndividualCotidiano::_leer(const QString &texto, bool &fuera) const
{
    const auto n = FiltroEntrada::leerEntero(texto);
    fuera = n && (*n < 0 || *n > _maximo);
    return fuera ? std::nullopt : n;
}

std::optional<int> ModeloIndividualCotidiano::notaAGuardar(qint64 estudiante)
{
    const FilaIndividual *f = fila(estudiante);
    if (!f || !f->texto || !_conIndicador)
        return std::nullopt;
    bool fuera = false;
    const std::optional<int> n = _leer(*f->texto, fuera);
    if (fuera)
        emit fueraDeRango(_maximo);
    return n;
}

QList<QPair<qint64, int>> ModeloIndividualCotidiano::notasAGuardar()
{
    QList<QPair<qint64, int>> notas;
    for (int k = 0; k < _filas.size(); ++k) {
        FilaIndividual &f = _filas[k];
        bool fuera = false;
        const std::optional<int> n = f.texto && _conIndicador ? _leer(*f.texto, fuera) : std::nullopt;
        if (n)
            notas.append({f.estudiante, *n});
        const QString error = fuera ? QStringLiteral("Máximo ") + QString::number(_maximo) + QStringLiteral(" pts")
                                    : QString();
        if (f.error != error) {
            f.error = error;
            _cambiadas(k, k);
        }
    }
    return notas;
}

bool ModeloIndividualCotidiano::hayErrores() const
{
    return std::any_of(_filas.cbegin(), _filas.cend(), [](const FilaIndividual &f) { return !f.error.isEmpty(); });
}

void ModeloIndividualCotidiano::todoCambiado() { _cambiadas(0, int(_filas.size()) - 1); }

// Redraws rows `primera` to `ultima` (their heights follow a mark).
void ModeloIndividualCotidiano::_cambiadas(int primera, int ultima)
{
    if (primera <= ultima)
        emit dataChanged(index(primera, 0), index(ultima, kColumnas - 1));
}

// ================================================================ painting, the editor and the table

namespace {

// Paints the cells as the labels and the field of a grid would show them;
// opens the field's editor, filtered to digits, Enter saving its score.
class DelegadoIndividual : public DelegadoCampos {
public:
    DelegadoIndividual(QAbstractItemView *vista, std::function<void(qint64)> alPulsarEnter)
        : DelegadoCampos(vista), _alPulsarEnter(std::move(alPulsarEnter))
    {
        // Never shown: they carry the look of a field, plain and marked,
        // and of a label, for painting.
        for (bool error : {false, true}) {
            auto *m = new QLineEdit(vista);
            m->hide();
            m->setAlignment(Qt::AlignCenter);
            m->setStyleSheet(estiloCampo(error));
            m->ensurePolished();
            _muestra[error] = m;
            // Its height, asked once: the sample's style and font never change.
            _altoMuestra[error] = m->sizeHint().height();
        }
        auto *etiqueta = Tema::etiquetaPlana(QString(), vista);
        etiqueta->hide();
        etiqueta->ensurePolished();
        _fuente = etiqueta->font();
        _colorTexto = etiqueta->palette().color(QPalette::WindowText);
        _fuenteLogro = _fuente;
        _fuenteLogro.setWeight(QFont::DemiBold);
        _fuenteError = _fuente;
        _fuenteError.setPixelSize(11);
        _marca = Tema::icono(QStringLiteral("check_circle"), Tema::kExito, 20).pixmap(20, 20);
    }

    // The height of a row's cells, with or without a mark under the field
    // and the check (whose label has a margin of 2 around the icon).
    int alto(bool error, bool conNota) const
    {
        return std::max({QFontMetrics(_fuente).height() + 8, altoCaja(error), conNota ? _marca.height() + 4 : 0});
    }
    // Where the field lies in the cells' rect `celda`, and its mark beneath.
    QRect rectCampo(const QRect &celda, bool error) const
    {
        const int ancho = std::min(kAnchoCampo, celda.width());
        const int top = celda.top() + (celda.height() - altoCaja(error)) / 2;
        return QRect(celda.left() + (celda.width() - ancho) / 2, top, ancho, _altoMuestra[error]);
    }
    // The cells' rect of a column inside its section, without the gaps.
    static QRect contenido(const QRect &seccion, int columna)
    {
        return seccion.adjusted(columna == kColNumero ? kMargenLado : kEspacioColumnas / 2, kEspacioFilas / 2,
                                -(columna == kColMarca ? kMargenLado : kEspacioColumnas / 2), -kEspacioFilas / 2);
    }

    QRect cajaCampo(const QRect &celda, const QModelIndex &i) const override
    {
        return rectCampo(contenido(celda, kColNota), !i.data(kRolError).toString().isEmpty());
    }

    void pintarCelda(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        const QRect r = contenido(op.rect, i.column());
        p->save();
        switch (i.column()) {
        case kColNumero:
            p->setFont(_fuente);
            p->setPen(Tema::kTextoSecundario);
            p->drawText(r, Qt::AlignCenter, i.data().toString());
            break;
        case kColNombre: pintarNombre(p, op.rect, i); break;
        case kColNota: {
            const QString error = i.data(kRolError).toString();
            const bool marcado = !error.isEmpty();
            const QRect campo = rectCampo(r, marcado);
            p->drawPixmap(campo.topLeft(),
                          imagenCampo(i.data().toString(), i.data(kRolPista).toString(), marcado, campo.size()));
            if (marcado) {
                p->setFont(_fuenteError);
                p->setPen(Tema::kError);
                p->drawText(QRect(r.left(), campo.bottom() + 3, r.width(), QFontMetrics(_fuenteError).height()),
                            Qt::AlignCenter, error);
            }
            break;
        }
        case kColLogro:
            p->setFont(_fuenteLogro);
            p->setPen(i.data(kRolConNota).toBool() ? Tema::kExito : Tema::kGris500);
            p->drawText(r, Qt::AlignCenter, i.data().toString());
            break;
        case kColMarca:
            if (i.data(kRolConNota).toBool())
                p->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(20, 20), r), _marca);
            break;
        default: break;
        }
        p->restore();
    }

    // Where a name is written in its cell: where a label's padded text begins.
    Nombre nombreEn(const QRect &celda, const QModelIndex &i) const override
    {
        if (i.column() != kColNombre)
            return {};
        return {contenido(celda, kColNombre).adjusted(7, 0, -4, 0), _fuente, _colorTexto};
    }

    QWidget *crearCampo(QWidget *padre, const QModelIndex &i) const override
    {
        auto *campo = new QLineEdit(padre);
        const qint64 id = i.data(kRolEstudiante).toLongLong();
        campo->setObjectName(QStringLiteral("nota_%1").arg(id));
        campo->setProperty("estudiante", id);
        campo->setAlignment(Qt::AlignCenter);
        FiltroEntrada::aplicar(campo, QStringLiteral("[0-9]*"));
        return campo;
    }
    // The field's placeholder and mark follow its row.
    void ajustarCampo(QWidget *editor, const QModelIndex &i) const override
    {
        auto *campo = static_cast<QLineEdit *>(editor);
        campo->setPlaceholderText(i.data(kRolPista).toString());
        const QString estilo = estiloCampo(!i.data(kRolError).toString().isEmpty());
        if (campo->styleSheet() != estilo)
            campo->setStyleSheet(estilo);
    }
    // A click selects the score.
    bool clicSelecciona(const QModelIndex &) const override { return true; }
    // Enter saves the field's score; the table then goes on to the next student.
    bool alPulsarEnter(QWidget *, const QModelIndex &i) override
    {
        _alPulsarEnter(i.data(kRolEstudiante).toLongLong());
        return false;
    }

private:
    // The field as its sample draws it; a column repeats few looks (empty
    // fields, a handful of scores), each drawn once.
    QPixmap imagenCampo(const QString &texto, const QString &pista, bool error, const QSize &tam) const
    {
        const QString clave =
            QStringLiteral("%1|%2|%3|%4x%5").arg(texto, pista).arg(error).arg(tam.width()).arg(tam.height());
        QLineEdit *m = _muestra[error];
        return DelegadoCampos::imagenCampo(clave, m->devicePixelRatioF(), true, [&] {
            m->setText(texto);
            m->setPlaceholderText(pista);
            m->resize(tam);
            return m;
        });
    }
    int altoCaja(bool error) const
    {
        return _altoMuestra[error] + (error ? 2 + QFontMetrics(_fuenteError).height() : 0);
    }

    std::function<void(qint64)> _alPulsarEnter;
    QLineEdit *_muestra[2];
    int _altoMuestra[2];
    QFont _fuente, _fuenteLogro, _fuenteError;
    QColor _colorTexto;
    QPixmap _marca;
};


// The table of the shown indicator: every row visible (the page scrolls,
// not the table); the name takes three parts of the spare width, the score
// and the achievement one each. Only a press on a field opens it; the rest
// of a row is no stop.
class TablaIndividual : public TablaCampos {
public:
    TablaIndividual(ModeloIndividualCotidiano *modelo, std::function<void(qint64)> alPulsarEnter)
    {
        setObjectName(QStringLiteral("tablaIndividual"));
        setModel(modelo);
        _delegado = new DelegadoIndividual(this, std::move(alPulsarEnter));
        setItemDelegate(_delegado);
        setStyleSheet(QStringLiteral("QTableView#tablaIndividual { border: 1px solid %1; border-radius: 6px;"
                                     " background: %5; }"
                                     " QHeaderView { background: transparent; }"
                                     " QHeaderView::section { background: transparent; border: none;"
                                     " padding: %2px 13px %3px 13px; font-weight: 700; color: %4; }")
                          .arg(Tema::css(Tema::kBorde))
                          .arg(kMargenArriba + 2)
                          .arg(kEspacioFilas / 2 + 2)
                          .arg(Tema::css(Tema::kPrimarioOscuro))
                          .arg(Tema::css(Tema::kBlanco)));
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        verticalHeader()->setMinimumSectionSize(1);
        QHeaderView *h = horizontalHeader();
        h->setHighlightSections(false);
        h->setSectionsClickable(false);
        h->setSectionResizeMode(QHeaderView::Fixed);
        h->setMinimumSectionSize(1);
        const int medio = kEspacioColumnas / 2;
        setAnchos({{kMargenLado + kAnchoNumero + medio},
                   {2 * medio, 3},
                   {2 * medio, 1},
                   {2 * medio, 1},
                   {medio + kAnchoMarca + kMargenLado}});
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        ajustarFilas(0, modelo->rowCount() - 1);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && campoEn(e->position().toPoint()).isValid())
            TablaCampos::mousePressEvent(e);
        else
            e->ignore();
    }
    // The page scrolls to show the field the keyboard reached.
    void scrollTo(const QModelIndex &i, ScrollHint pista) override
    {
        TablaCampos::scrollTo(i, pista);
        mostrarEnArea(this, i, 8);
    }
    // Row heights follow the marks under the fields.
    int altoDeFila(int fila) const override
    {
        const QModelIndex nota = model()->index(fila, kColNota);
        return _delegado->alto(!nota.data(kRolError).toString().isEmpty(), nota.data(kRolConNota).toBool())
               + kEspacioFilas;
    }
    // The table is as tall as its rows.
    void filasCambiadas(int, int) override
    {
        const int total = 2 * frameWidth() + horizontalHeader()->sizeHint().height() + verticalHeader()->length()
                          + kMargenArriba - kEspacioFilas / 2;
        if (height() != total)
            setFixedHeight(total);
    }

private:
    DelegadoIndividual *_delegado;
};

} // namespace

QTableView *crearTablaIndividual(ModeloIndividualCotidiano *modelo, std::function<void(qint64)> alPulsarEnter)
{
    return new TablaIndividual(modelo, std::move(alPulsarEnter));
}
