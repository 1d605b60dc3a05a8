#include "cotidiano.h"

#include "servicios/nombres.h"
#include "servicios/numeros.h"
#include "widgets/asincrono.h"
#include "widgets/filtro_entrada.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/imagenes_campo.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/tema.h"

#include <QAbstractTableModel>
#include <QDebug>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The week patterns of this screen carry no locale: English month names.
QString fechaSemana(const QString &texto, const char *patron)
{
    const QDate d = FechaPantalla::deTexto(texto);
    return d.isValid() ? QLocale(QLocale::English, QLocale::UnitedStates).toString(d, QString::fromLatin1(patron))
                       : texto;
}

QString logroTexto(const QVariant &logro)
{
    return Formato::numero(Numeros::redondear(Numeros::aDouble(logro), 0), 0) + QStringLiteral("%");
}

bool tieneNota(const Fila &celda)
{
    return celda.contains(QStringLiteral("nota")) && !celda.value(QStringLiteral("nota")).isNull();
}

// A whole number read from a score field (optional blanks around it).
std::optional<int> entero(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

// ================================================================ the matrix table

TablaMatrizCotidiano::TablaMatrizCotidiano(const Filas &indicadores, const Api::MatrizCotidiano &matriz, QWidget *padre)
    : QWidget(padre), _indicadores(indicadores), _matriz(matriz)
{
    setFixedSize(sizeHint());
}

QSize TablaMatrizCotidiano::sizeHint() const
{
    const int n = int(_indicadores.size());
    return {170 * n + kAnchoNombre + kSeparacion * n, kAltoCabecera + kAltoFila * int(_matriz.size()) + 1};
}

QStringList TablaMatrizCotidiano::lineasCelda(const Fila &celda)
{
    if (!tieneNota(celda))
        return {QStringLiteral("--")};
    QStringList r{QString::number(Numeros::aEntero(celda.value(QStringLiteral("nota"))))};
    if (!celda.value(QStringLiteral("porcentaje_logro")).isNull())
        r << logroTexto(celda.value(QStringLiteral("porcentaje_logro")));
    return r;
}

QStringList TablaMatrizCotidiano::texto(int fila, int columna) const
{
    if (fila < 0 || fila >= _matriz.size() || columna < 0 || columna > _indicadores.size())
        return {};
    const Api::FilaMatrizCotidiano &f = _matriz.at(fila).second;
    if (columna == 0)
        return {Nombres::apellidosYNombre(f.value(0))};
    return lineasCelda(f.value(idDe(_indicadores.at(columna - 1))));
}

void TablaMatrizCotidiano::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect visible = e->rect();
    const QColor borde = Tema::kBorde;
    const QColor cabecera = Tema::kPrimarioClaro;
    QFont normal = font();
    normal.setPixelSize(13);
    QFont negrita = normal;
    negrita.setBold(true);
    QFont pequena = normal;
    pequena.setPixelSize(11);
    const auto x0 = [](int columna) {
        return columna == 0 ? 0 : kAnchoNombre + kSeparacion + (columna - 1) * (kAnchoColumna + kSeparacion);
    };
    const auto ancho = [](int columna) { return columna == 0 ? kAnchoNombre : kAnchoColumna; };
    const int columnas = int(_indicadores.size()) + 1;

    // Heading row.
    for (int col = 0; col < columnas; ++col) {
        const QRect r(x0(col), 0, ancho(col), kAltoCabecera);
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
        const QRect rn(r.left() + 8, r.top() + 28, r.width() - 16, fm.lineSpacing() * 3);
        QString nombre = i.value(QStringLiteral("nombre")).toString();
        QStringList lineas;
        QString resto = nombre;
        while (!resto.isEmpty() && lineas.size() < 3) {
            int corte = int(resto.size());
            while (corte > 0 && fm.horizontalAdvance(resto.left(corte)) > rn.width()) {
                const int blanco = int(resto.lastIndexOf(QLatin1Char(' '), corte - 1));
                corte = blanco > 0 ? blanco : corte - 1;
            }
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
            p.fillRect(r, fila % 2 ? Tema::kGrisFondoSeccion : QColor(Tema::kBlanco));
            p.setPen(borde);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            if (col == 0) {
                p.setFont(normal);
                p.setPen(Tema::kTexto);
                p.drawText(r.adjusted(10, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                           QFontMetrics(normal).elidedText(Nombres::apellidosYNombre(f.value(0)), Qt::ElideRight,
                                                           r.width() - 18));
                continue;
            }
            const QStringList lineas = lineasCelda(f.value(idDe(_indicadores.at(col - 1))));
            if (lineas.size() == 1 && lineas.first() == QStringLiteral("--")) {
                p.setFont(normal);
                p.setPen(Tema::kGris500);
                p.drawText(r, Qt::AlignCenter, lineas.first());
                continue;
            }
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

// ================================================================ the individual table

// The individual view's table is a single view: the number, name, score
// field, achievement and check of each student are painted, not built as
// widgets per row; the field gets its editor while the teacher types in it.
namespace {

enum ColumnaIndividual { kColNumero = 0, kColNombre, kColNota, kColLogro, kColMarca, kColumnasIndividual };
// The table's layout: margins around the cells, the gaps between columns
// and rows, the fixed columns and the field's largest width.
constexpr int kMargenLado = 8, kMargenArriba = 6, kEspacioColumnas = 10, kEspacioFilas = 4;
constexpr int kAnchoNumero = 50, kAnchoMarca = 40, kAnchoCampo = 120;
constexpr int kRolError = PantallaCotidiano::kRolError;
constexpr int kRolConNota = PantallaCotidiano::kRolError + 1;
constexpr int kRolPista = PantallaCotidiano::kRolError + 2; // the field's placeholder

QString estiloCampo(bool error)
{
    return error ? QStringLiteral("QLineEdit { background: %1; border: 2px solid %2;"
                                  " border-radius: 8px; padding: 5px 9px; min-height: 22px; }")
                       .arg(Tema::css(Tema::kErrorFondo), Tema::css(Tema::kError))
                 : QString();
}

} // namespace

// The rows of the shown indicator: the screen's students in their order,
// with the field's text and mark and the stored cell, read and written in
// the screen's own state.
class _ModeloIndividualCotidiano : public QAbstractTableModel {
public:
    explicit _ModeloIndividualCotidiano(PantallaCotidiano *pantalla) : _p(pantalla) {}

    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : int(_p->_matriz.size()); }
    int columnCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : kColumnasIndividual; }

    QVariant data(const QModelIndex &i, int rol) const override
    {
        const Fila *indicador = _p->_indicadorMostrado();
        if (!i.isValid() || i.row() >= _p->_matriz.size() || !indicador)
            return {};
        const auto &[id, datos] = _p->_matriz.at(i.row());
        if (rol == PantallaCotidiano::kRolEstudiante)
            return id;
        const auto celda = [&] { return datos.value(idDe(*indicador)); };
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            switch (i.column()) {
            case kColNumero: return QString::number(i.row() + 1);
            case kColNombre: return Nombres::apellidosYNombre(datos.value(0));
            case kColNota: return _p->_controladores.value(id);
            case kColLogro: {
                const QVariant logro = celda().value(QStringLiteral("porcentaje_logro"));
                return logro.isNull() ? QStringLiteral("--") : logroTexto(logro);
            }
            default: return {};
            }
        case kRolError: return _p->_errores.value(id);
        case kRolConNota: return tieneNota(celda());
        case kRolPista: return QStringLiteral("1-%1").arg(_p->_maximoMostrado());
        default: return {};
        }
    }

    bool setData(const QModelIndex &i, const QVariant &valor, int rol) override
    {
        if (!i.isValid() || i.row() >= _p->_matriz.size() || i.column() != kColNota || rol != Qt::EditRole)
            return false;
        const qint64 id = _p->_matriz.at(i.row()).first;
        // The editor hands back its text when it closes too: only a change counts.
        if (_p->_controladores.contains(id) && _p->_controladores.value(id) == valor.toString())
            return true;
        // Any change is a correction: what it holds now is judged again at the next save.
        _p->_errores.remove(id);
        _p->_controladores.insert(id, _p->_alEscribir(valor.toString()));
        cambiadas(i.row(), i.row());
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        if (!i.isValid())
            return Qt::NoItemFlags;
        return i.column() == kColNota ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::ItemIsEnabled;
    }

    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override
    {
        static const QStringList cabezas{QStringLiteral("#"), QStringLiteral("Estudiante"), QStringLiteral("Nota"),
                                         QStringLiteral("% Logro"), QStringLiteral("✓")};
        if (o != Qt::Horizontal || seccion < 0 || seccion >= kColumnasIndividual)
            return {};
        if (rol == Qt::DisplayRole)
            return cabezas.at(seccion);
        if (rol == Qt::TextAlignmentRole)
            return int(seccion == kColNombre ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        return {};
    }

    // Redraws rows `primera` to `ultima` (their heights follow a mark).
    void cambiadas(int primera, int ultima)
    {
        if (primera <= ultima)
            emit dataChanged(index(primera, 0), index(ultima, kColumnasIndividual - 1));
    }

private:
    PantallaCotidiano *_p;
};

namespace {

// Paints the cells as the labels and the field of a grid would show them;
// opens the field's editor, filtered to digits, Enter saving its score.
class _DelegadoIndividual : public QStyledItemDelegate {
public:
    _DelegadoIndividual(QAbstractItemView *vista, std::function<void(qint64)> alPulsarEnter)
        : QStyledItemDelegate(vista), _alPulsarEnter(std::move(alPulsarEnter))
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
        return QRect(celda.left() + (celda.width() - ancho) / 2, top, ancho, _muestra[error]->sizeHint().height());
    }
    // The cells' rect of a column inside its section, without the gaps.
    static QRect contenido(const QRect &seccion, int columna)
    {
        return seccion.adjusted(columna == kColNumero ? kMargenLado : kEspacioColumnas / 2, kEspacioFilas / 2,
                                -(columna == kColMarca ? kMargenLado : kEspacioColumnas / 2), -kEspacioFilas / 2);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        const QRect r = contenido(op.rect, i.column());
        p->save();
        switch (i.column()) {
        case kColNumero:
            p->setFont(_fuente);
            p->setPen(Tema::kTextoSecundario);
            p->drawText(r, Qt::AlignCenter, i.data().toString());
            break;
        case kColNombre: {
            p->setFont(_fuente);
            p->setPen(_colorTexto);
            const QRect t = r.adjusted(7, 0, -4, 0); // where a label's padded text begins
            p->drawText(t, Qt::AlignLeft | Qt::AlignVCenter, nombreCabe(i.data().toString(), t.width()));
            break;
        }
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

    QWidget *createEditor(QWidget *padre, const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        auto *campo = new QLineEdit(padre);
        const qint64 id = i.data(PantallaCotidiano::kRolEstudiante).toLongLong();
        campo->setObjectName(QStringLiteral("nota_%1").arg(id));
        campo->setProperty("estudiante", id);
        campo->setAlignment(Qt::AlignCenter);
        FiltroEntrada::aplicar(campo, QStringLiteral("[0-9]*"));
        // Every change is kept at once, as typed.
        auto *yo = const_cast<_DelegadoIndividual *>(this);
        connect(campo, &QLineEdit::textChanged, yo, [yo, campo] { emit yo->commitData(campo); });
        return campo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &i) const override
    {
        auto *campo = static_cast<QLineEdit *>(editor);
        campo->setPlaceholderText(i.data(kRolPista).toString());
        const QString estilo = estiloCampo(!i.data(kRolError).toString().isEmpty());
        if (campo->styleSheet() != estilo)
            campo->setStyleSheet(estilo);
        const QString texto = i.data(Qt::EditRole).toString();
        if (campo->text() == texto)
            return;
        QSignalBlocker callar(campo); // the kept text, not a change
        campo->setText(texto);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *modelo, const QModelIndex &i) const override
    {
        modelo->setData(i, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        editor->setGeometry(rectCampo(contenido(op.rect, kColNota), !i.data(kRolError).toString().isEmpty()));
    }

protected:
    // Enter saves the field's score and keeps the field open.
    bool eventFilter(QObject *objeto, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent *>(e)->key();
            if (auto *campo = qobject_cast<QLineEdit *>(objeto);
                campo && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
                emit commitData(campo);
                _alPulsarEnter(campo->property("estudiante").toLongLong());
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(objeto, e);
    }

private:
    // The field as its sample draws it; a column repeats few looks (empty
    // fields, a handful of scores), each drawn once.
    QPixmap imagenCampo(const QString &texto, const QString &pista, bool error, const QSize &tam) const
    {
        const QString clave =
            QStringLiteral("%1|%2|%3|%4x%5").arg(texto, pista).arg(error).arg(tam.width()).arg(tam.height());
        QLineEdit *m = _muestra[error];
        return _imagenes.imagen(clave, m->devicePixelRatioF(), true, [&] {
            m->setText(texto);
            m->setPlaceholderText(pista);
            m->resize(tam);
            return m;
        });
    }
    // The name elided to `ancho`; the names stay while indicators change.
    QString nombreCabe(const QString &nombre, int ancho) const
    {
        if (ancho != _anchoNombres) {
            _nombres.clear();
            _anchoNombres = ancho;
        }
        auto i = _nombres.constFind(nombre);
        if (i == _nombres.constEnd())
            i = _nombres.insert(nombre, QFontMetrics(_fuente).elidedText(nombre, Qt::ElideRight, ancho));
        return *i;
    }
    int altoCaja(bool error) const
    {
        return _muestra[error]->sizeHint().height() + (error ? 2 + QFontMetrics(_fuenteError).height() : 0);
    }

    std::function<void(qint64)> _alPulsarEnter;
    QLineEdit *_muestra[2];
    QFont _fuente, _fuenteLogro, _fuenteError;
    QColor _colorTexto;
    QPixmap _marca;
    mutable ImagenesCampo _imagenes{256};
    mutable QHash<QString, QString> _nombres;
    mutable int _anchoNombres = -1;
};

// The table of the shown indicator: every row visible (the page scrolls,
// not the table); the name takes three parts of the spare width, the score
// and the achievement one each. Tab goes from field to field and, past the
// last one (or before the first), leaves the table.
class _TablaIndividual : public QTableView {
public:
    _TablaIndividual(_ModeloIndividualCotidiano *modelo, std::function<void(qint64)> alPulsarEnter)
    {
        setObjectName(QStringLiteral("tablaIndividual"));
        modelo->setParent(this);
        setModel(modelo);
        _delegado = new _DelegadoIndividual(this, std::move(alPulsarEnter));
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
        setShowGrid(false);
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setMinimumSectionSize(1);
        QHeaderView *h = horizontalHeader();
        h->setHighlightSections(false);
        h->setSectionsClickable(false);
        h->setSectionResizeMode(QHeaderView::Fixed);
        h->setMinimumSectionSize(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(modelo, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &a, const QModelIndex &b) { _ajustarFilas(a.row(), b.row()); });
        _ajustarFilas(0, modelo->rowCount() - 1);
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QTableView::resizeEvent(e);
        _repartir(viewport()->width());
    }
    // Only a press on a field opens it; the rest of a row is no stop.
    void mousePressEvent(QMouseEvent *e) override
    {
        const QModelIndex i = indexAt(e->position().toPoint());
        if (e->button() != Qt::LeftButton || !i.isValid() || i.column() != kColNota
            || !_delegado
                    ->rectCampo(_DelegadoIndividual::contenido(visualRect(i), kColNota),
                                !i.data(kRolError).toString().isEmpty())
                    .contains(e->position().toPoint())) {
            e->ignore();
            return;
        }
        if (currentIndex() != i)
            setCurrentIndex(i);
        else
            edit(i);
    }
    QModelIndex moveCursor(CursorAction accion, Qt::KeyboardModifiers) override
    {
        const int n = model()->rowCount();
        const int fila = currentIndex().isValid() ? currentIndex().row() : -1;
        int destino = -1;
        if (accion == MoveNext)
            destino = fila + 1;
        else if (accion == MovePrevious)
            destino = fila < 0 ? n - 1 : fila - 1;
        return destino >= 0 && destino < n ? model()->index(destino, kColNota) : QModelIndex();
    }
    // Tab into the table opens the first field (Shift+Tab the last).
    void focusInEvent(QFocusEvent *e) override
    {
        QTableView::focusInEvent(e);
        const int n = model()->rowCount();
        if (n == 0 || state() == EditingState)
            return;
        if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason) {
            const QModelIndex i = model()->index(e->reason() == Qt::TabFocusReason ? 0 : n - 1, kColNota);
            if (currentIndex() != i)
                setCurrentIndex(i);
            else
                edit(i);
        }
    }
    // Past the last field (or before the first) Tab leaves the table.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint pista) override
    {
        const bool siguiente = pista == QAbstractItemDelegate::EditNextItem;
        const bool salir = (siguiente || pista == QAbstractItemDelegate::EditPreviousItem)
                           && !moveCursor(siguiente ? MoveNext : MovePrevious, Qt::NoModifier).isValid();
        QTableView::closeEditor(editor, salir ? QAbstractItemDelegate::NoHint : pista);
        if (salir)
            QWidget::focusNextPrevChild(siguiente);
    }
    // The page scrolls to show the field the keyboard reached.
    void scrollTo(const QModelIndex &i, ScrollHint pista) override
    {
        QTableView::scrollTo(i, pista);
        for (QWidget *w = parentWidget(); w; w = w->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(w)) {
                const QRect r = visualRect(i);
                const QPoint centro = viewport()->mapTo(area->widget(), r.center());
                area->ensureVisible(centro.x(), centro.y(), r.width() / 2 + 8, r.height() / 2 + 8);
                return;
            }
    }

private:
    // Row heights follow the marks under the fields; the table is as tall
    // as its rows.
    void _ajustarFilas(int primera, int ultima)
    {
        QHeaderView *v = verticalHeader();
        for (int f = std::max(0, primera); f <= ultima && f < model()->rowCount(); ++f) {
            const QModelIndex nota = model()->index(f, kColNota);
            const int alto = _delegado->alto(!nota.data(kRolError).toString().isEmpty(), nota.data(kRolConNota).toBool())
                             + kEspacioFilas;
            if (v->sectionSize(f) != alto)
                v->resizeSection(f, alto);
        }
        const int total = 2 * frameWidth() + horizontalHeader()->sizeHint().height() + v->length() + kMargenArriba
                          - kEspacioFilas / 2;
        if (height() != total)
            setFixedHeight(total);
    }
    void _repartir(int ancho)
    {
        const int resto = std::max(0, ancho - 2 * kMargenLado - 4 * kEspacioColumnas - kAnchoNumero - kAnchoMarca);
        const int nombre = resto * 3 / 5, nota = resto / 5, logro = resto - nombre - nota;
        QHeaderView *h = horizontalHeader();
        const int medio = kEspacioColumnas / 2;
        h->resizeSection(kColNumero, kMargenLado + kAnchoNumero + medio);
        h->resizeSection(kColNombre, medio + nombre + medio);
        h->resizeSection(kColNota, medio + nota + medio);
        h->resizeSection(kColLogro, medio + logro + medio);
        h->resizeSection(kColMarca, medio + kAnchoMarca + kMargenLado);
    }

    _DelegadoIndividual *_delegado;
};

} // namespace

// ================================================================ the screen

struct PantallaCotidiano::Datos {
    int conPeriodo = 0;
    int vinculados = 0;
    bool rubroEncontrado = false;
    Filas indicadores;
    Api::MatrizCotidiano matriz;
    double porcentaje = 0;
};

PantallaCotidiano::PantallaCotidiano(qint64 grupoId, const QString &tituloGrupo, qint64 periodoId,
                                     const QString &periodoNombre, std::optional<qint64> rubroId)
    : Pantalla(QStringLiteral("Cotidiano")), _grupoId(grupoId), _tituloGrupo(tituloGrupo), _periodoId(periodoId),
      _periodoNombre(periodoNombre), _rubroId(rubroId)
{
    barra()->setStyleSheet(QStringLiteral("#barraPantalla { background: %1; }").arg(Tema::css(Tema::kPrimarioOscuro)));
    _cambiarVista = new QPushButton();
    _cambiarVista->setObjectName(QStringLiteral("cambiarVista"));
    _cambiarVista->setCursor(Qt::PointingHandCursor);
    _cambiarVista->setStyleSheet(QStringLiteral("QPushButton { color: %3; background: transparent; border: 1px solid"
                                                " %1; border-radius: 18px; padding: 6px 14px;"
                                                " font-weight: 600; }"
                                                " QPushButton:hover { background: %2; }")
                                     .arg(Tema::cssAlfa(Tema::kBlanco, 120), Tema::cssAlfa(Tema::kBlanco, 40))
                                     .arg(Tema::css(Tema::kBlanco)));
    _cambiarVista->setIconSize(QSize(20, 20));
    accionesBarra()->addWidget(_cambiarVista);
    connect(_cambiarVista, &QPushButton::clicked, this, &PantallaCotidiano::_alternarVista);

    auto *contenedor = new QWidget();
    contenedor->setObjectName(QStringLiteral("cuerpoCotidiano"));
    contenedor->setStyleSheet(QStringLiteral("#cuerpoCotidiano { background: %1; }").arg(Tema::css(Tema::kFondo)));
    _pila = new QStackedLayout(contenedor);
    _pila->addWidget(crearCargaCentrada());
    cuerpo()->addWidget(contenedor, 1);
    _mostrar();
    _cargarDatos();
}

// ---------------------------------------------------------------- loading

PantallaCotidiano::Datos PantallaCotidiano::_leer(Conexion &c, qint64 grupoId, qint64 periodoId,
                                                  std::optional<qint64> rubroId)
{
    Datos d;
    d.conPeriodo = Api::asignarPeriodoAIndicadores(c, grupoId);
    if (rubroId)
        d.vinculados = Api::asignarRubroCotidianoAIndicadores(c, grupoId, *rubroId);
    else
        d.rubroEncontrado = Api::buscarYAsignarRubroCotidiano(c, grupoId).has_value();
    d.indicadores = Api::obtenerIndicadoresPorPeriodo(c, grupoId, periodoId);
    d.matriz = Api::obtenerMatrizCotidiano(c, grupoId, periodoId);
    if (rubroId && !d.indicadores.isEmpty())
        d.porcentaje = Api::calcularPorcentajePorIndicador(c, grupoId, periodoId, *rubroId);
    return d;
}

void PantallaCotidiano::_cargarDatos()
{
    _setCargando(true);
    const qint64 grupo = _grupoId, periodo = _periodoId;
    const std::optional<qint64> rubro = _rubroId;
    Asincrono::llamar(
        this, BaseDatos::trabajo([=](Conexion &c) { return _leer(c, grupo, periodo, rubro); }),
        [this](const Datos &d) { _aplicar(d); },
        [this](const QString &e) {
            _setCargando(false);
            BarraMensajes::error(this, QStringLiteral("Error al cargar datos: ") + e);
        });
}

void PantallaCotidiano::_aplicar(const Datos &d)
{
    if (d.conPeriodo > 0)
        qDebug().noquote() << QStringLiteral("✅ %1 indicadores actualizados con periodo").arg(d.conPeriodo);
    if (d.vinculados > 0)
        qDebug().noquote() << QStringLiteral("✅ %1 indicadores vinculados al subcomponente cotidiano").arg(d.vinculados);
    if (d.rubroEncontrado)
        qDebug().noquote() << QStringLiteral("✅ Rubro de cotidiano encontrado y asignado automáticamente");
    _indicadores = d.indicadores;
    _matriz = d.matriz;
    _porcentajePorIndicador = d.porcentaje;
    _estudiantes.clear();
    for (const auto &[id, fila] : std::as_const(_matriz)) {
        Fila e = fila.value(0);
        e.insert(QStringLiteral("id"), id);
        _estudiantes.append(e);
    }
    if (_indiceIndicador && *_indiceIndicador >= _indicadores.size())
        _indiceIndicador = _indicadores.isEmpty() ? std::nullopt : std::optional<int>(int(_indicadores.size()) - 1);
    const bool primera = !_indiceIndicador && !_indicadores.isEmpty();
    if (primera)
        _indiceIndicador = 0;
    _cargando = false;
    if (primera)
        _inicializarControladoresIndividual();
    _mostrar();
}

// ---------------------------------------------------------------- state

void PantallaCotidiano::_setCargando(bool cargando)
{
    _cargando = cargando;
    _mostrar();
}

const Fila *PantallaCotidiano::_indicadorMostrado() const
{
    if (!_indiceIndicador || *_indiceIndicador < 0 || *_indiceIndicador >= _indicadores.size())
        return nullptr;
    return &_indicadores.at(*_indiceIndicador);
}

int PantallaCotidiano::_maximoMostrado() const
{
    const Fila *i = _indicadorMostrado();
    return i ? int(Numeros::aEntero(i->value(QStringLiteral("puntaje_maximo")))) : 0;
}

void PantallaCotidiano::_inicializarControladoresIndividual()
{
    _controladores.clear();
    _errores.clear();
    const Fila *i = _indicadorMostrado();
    if (!i)
        return;
    const qint64 indicadorId = idDe(*i);
    for (const auto &[id, fila] : std::as_const(_matriz)) {
        const Fila celda = fila.value(indicadorId);
        _controladores.insert(id, tieneNota(celda)
                                      ? QString::number(Numeros::aEntero(celda.value(QStringLiteral("nota"))))
                                      : QString());
    }
}

void PantallaCotidiano::_cambiarIndicadorIndividual(int i)
{
    if (i < 0 || i >= _indicadores.size())
        return;
    // An open field is closed on the indicator it was typed for.
    if (_tablaIndividual)
        _tablaIndividual->setCurrentIndex(QModelIndex());
    _indiceIndicador = i;
    _inicializarControladoresIndividual();
    if (!_tablaIndividual) {
        _mostrar();
        return;
    }
    // Another indicator starts from its first student, as a new page would.
    for (QWidget *w = _tablaIndividual->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            area->verticalScrollBar()->setValue(0);
            break;
        }
    _refrescarIndividual();
}

void PantallaCotidiano::_alternarVista()
{
    if (_visualizacion == VisualizacionCotidiano::matriz) {
        _visualizacion = VisualizacionCotidiano::individual;
        _inicializarControladoresIndividual();
    } else {
        _visualizacion = VisualizacionCotidiano::matriz;
    }
    _mostrar();
}

// Builds the body again from the state.
void PantallaCotidiano::_mostrar()
{
    const bool matriz = _visualizacion == VisualizacionCotidiano::matriz;
    _cambiarVista->setText(matriz ? QStringLiteral("Calificar indicadores")
                                  : QStringLiteral("Vista general de indicadores"));
    _cambiarVista->setIcon(
        Tema::icono(matriz ? QStringLiteral("person") : QStringLiteral("grid_view"), Tema::kBlanco, 20));
    if (_areaMatriz) {
        _scrollVertical = _areaMatriz->verticalScrollBar()->value();
        _scrollHorizontal = _areaMatriz->horizontalScrollBar()->value();
    }
    if (_vista) {
        _pila->removeWidget(_vista);
        _vista->hide();
        _vista->deleteLater();
        _vista = nullptr;
    }
    _areaMatriz = nullptr;
    _nombreIndicador = _semanaIndicador = _calificados = _posicionIndicador = nullptr;
    _indicadorAnterior = _indicadorSiguiente = nullptr;
    _guardarYSiguiente = nullptr;
    _tablaIndividual = nullptr;
    _modeloIndividual = nullptr;
    if (_cargando) {
        _pila->setCurrentIndex(0);
        return;
    }
    if (_indicadores.isEmpty())
        _vista = _construirMensajeVacio();
    else if (matriz)
        _vista = _construirVistaMatriz();
    else
        _vista = _construirVistaIndividual();
    _pila->addWidget(_vista);
    _pila->setCurrentWidget(_vista);
}

// ---------------------------------------------------------------- the views

QWidget *PantallaCotidiano::_construirMensajeVacio()
{
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->addStretch();
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("assignment"), 80, Tema::kGris400), 0, Qt::AlignCenter);
    l->addWidget(Tema::etiquetaEstilo(QStringLiteral("No hay indicadores registrados para este periodo"),
                                      QStringLiteral("font-size: 18px; color: %1;").arg(Tema::css(Tema::kGris700))),
                 0, Qt::AlignCenter);
    auto *volver = new QPushButton(QStringLiteral("Volver"));
    volver->setIcon(Tema::icono(QStringLiteral("arrow_back"), Tema::kBlanco, 18));
    volver->setCursor(Qt::PointingHandCursor);
    volver->setStyleSheet(Tema::estiloBotonPrimario());
    connect(volver, &QPushButton::clicked, this, [this] { cerrar(); });
    l->addSpacing(12);
    l->addWidget(volver, 0, Qt::AlignCenter);
    l->addStretch();
    return w;
}

QWidget *PantallaCotidiano::_construirHeaderMatriz()
{
    auto *caja = new QFrame();
    caja->setObjectName(QStringLiteral("cabezaMatriz"));
    caja->setStyleSheet(QStringLiteral("#cabezaMatriz { background: %2; border: 1px solid %1; border-radius: 12px; }")
                            .arg(Tema::css(Tema::kBorde))
                            .arg(Tema::css(Tema::kBlanco)));
    auto *l = new QHBoxLayout(caja);
    l->setContentsMargins(16, 12, 16, 12);
    l->setSpacing(12);
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("grid_on"), 32, Tema::kPrimarioOscuro));
    auto *textos = new QVBoxLayout();
    textos->setSpacing(2);
    textos->addWidget(Tema::etiquetaEstilo(
        QStringLiteral("VISTA: Matriz Completa"),
        QStringLiteral("font-size: 17px; font-weight: 700; color: %1;").arg(Tema::css(Tema::kPrimarioOscuro))));
    textos->addWidget(
        Tema::etiquetaEstilo(_tituloGrupo + QStringLiteral(" - ") + _periodoNombre,
                             QStringLiteral("font-size: 13px; color: %1;").arg(Tema::css(Tema::kTextoSecundario))));
    l->addLayout(textos, 1);
    if (_porcentajePorIndicador > 0) {
        auto *valor = new QFrame();
        valor->setObjectName(QStringLiteral("valorIndicador"));
        valor->setStyleSheet(QStringLiteral("#valorIndicador { background: %1; border-radius: 10px; }")
                                 .arg(Tema::css(Tema::kPrimarioClaro)));
        auto *v = new QVBoxLayout(valor);
        v->setContentsMargins(14, 6, 14, 6);
        v->setSpacing(0);
        v->addWidget(
            Tema::etiquetaEstilo(QStringLiteral("%1 Indicadores").arg(_indicadores.size()),
                                 QStringLiteral("font-weight: 700; color: %1;").arg(Tema::css(Tema::kPrimarioOscuro))));
        v->addWidget(Tema::etiquetaEstilo(QStringLiteral("Cada uno vale: ")
                                              + Formato::numero(_porcentajePorIndicador, 2) + QStringLiteral("%"),
                                          QStringLiteral("font-size: 12px; color: %1;").arg(Tema::css(Tema::kPrimario))));
        l->addWidget(valor);
    }
    return caja;
}

QWidget *PantallaCotidiano::_construirVistaMatriz()
{
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(16, 16, 16, 16);
    l->setSpacing(10);
    l->addWidget(_construirHeaderMatriz());
    auto *pista = new QHBoxLayout();
    pista->addWidget(
        Tema::etiquetaEstilo(QStringLiteral("Desliza horizontalmente o usa Shift + rueda del mouse →"),
                             QStringLiteral("font-size: 12px; color: %1;").arg(Tema::css(Tema::kTextoSecundario))),
        1);
    pista->addWidget(Tema::etiquetaEstilo(
        QStringLiteral("%1 indicadores").arg(_indicadores.size()),
        QStringLiteral("font-size: 12px; font-weight: 600; color: %1;").arg(Tema::css(Tema::kTextoSecundario))));
    l->addLayout(pista);
    auto *tabla = new TablaMatrizCotidiano(_indicadores, _matriz);
    _areaMatriz = new QScrollArea();
    _areaMatriz->setObjectName(QStringLiteral("areaMatriz"));
    _areaMatriz->setFrameShape(QFrame::NoFrame);
    _areaMatriz->setWidgetResizable(false);
    _areaMatriz->setWidget(tabla);
    _areaMatriz->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _areaMatriz->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _areaMatriz->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _areaMatriz->viewport()->installEventFilter(this);
    _areaMatriz->verticalScrollBar()->setValue(_scrollVertical);
    _areaMatriz->horizontalScrollBar()->setValue(_scrollHorizontal);
    l->addWidget(_areaMatriz, 1);
    return w;
}

bool PantallaCotidiano::eventFilter(QObject *obj, QEvent *ev)
{
    // Over the table the wheel scrolls at once, sideways while Shift is held.
    if (_areaMatriz && obj == _areaMatriz->viewport() && ev->type() == QEvent::Wheel) {
        auto *rueda = static_cast<QWheelEvent *>(ev);
        const QPoint paso = rueda->pixelDelta().isNull() ? rueda->angleDelta() : rueda->pixelDelta();
        const int distancia = -(paso.y() != 0 ? paso.y() : paso.x());
        QScrollBar *barra = (rueda->modifiers() & Qt::ShiftModifier) ? _areaMatriz->horizontalScrollBar()
                                                                     : _areaMatriz->verticalScrollBar();
        barra->setValue(qBound(barra->minimum(), barra->value() + distancia, barra->maximum()));
        return true;
    }
    return Pantalla::eventFilter(obj, ev);
}

QWidget *PantallaCotidiano::_construirHeaderIndividual()
{
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(Tema::etiquetaEstilo(
        QStringLiteral("Calificación de los indicadores"),
        QStringLiteral("font-size: 18px; font-weight: 700; color: %1;").arg(Tema::css(Tema::kPrimarioOscuro))));
    auto *caja = new QFrame();
    caja->setObjectName(QStringLiteral("cajaIndicador"));
    caja->setStyleSheet(QStringLiteral("#cajaIndicador { background: %2; border: 1px solid %1; border-radius: 12px; }")
                            .arg(Tema::css(Tema::kBorde))
                            .arg(Tema::css(Tema::kBlanco)));
    auto *c = new QHBoxLayout(caja);
    c->setContentsMargins(16, 12, 16, 12);
    auto *textos = new QVBoxLayout();
    textos->setSpacing(4);
    _nombreIndicador = Tema::etiquetaEstilo(
        QString(), QStringLiteral("font-size: 15px; font-weight: 600; color: %1;").arg(Tema::css(Tema::kTexto)));
    _nombreIndicador->setWordWrap(true);
    textos->addWidget(_nombreIndicador);
    _semanaIndicador = Tema::etiquetaEstilo(
        QString(), QStringLiteral("font-size: 13px; color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    textos->addWidget(_semanaIndicador);
    c->addLayout(textos, 1);
    _calificados = Tema::etiquetaPlana();
    _calificados->setObjectName(QStringLiteral("calificados"));
    c->addWidget(_calificados, 0, Qt::AlignVCenter);
    l->addWidget(caja);
    return w;
}

QWidget *PantallaCotidiano::_construirNavegacionIndicadores()
{
    auto *w = new QWidget();
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    _indicadorAnterior = botonIcono(QStringLiteral("arrow_back"), QStringLiteral("Indicador anterior"),
                                    Tema::kPrimarioOscuro, 24);
    _indicadorSiguiente = botonIcono(QStringLiteral("arrow_forward"), QStringLiteral("Siguiente indicador"),
                                     Tema::kPrimarioOscuro, 24);
    connect(_indicadorAnterior, &QToolButton::clicked, this,
            [this] { _cambiarIndicadorIndividual(_indiceIndicador.value_or(0) - 1); });
    connect(_indicadorSiguiente, &QToolButton::clicked, this,
            [this] { _cambiarIndicadorIndividual(_indiceIndicador.value_or(0) + 1); });
    l->addStretch();
    l->addWidget(_indicadorAnterior);
    _posicionIndicador = Tema::etiquetaEstilo(QString(), QStringLiteral("font-size: 14px; font-weight: 600; color: %1;"
                                                                        " padding: 0 12px;")
                                                             .arg(Tema::css(Tema::kTexto)));
    l->addWidget(_posicionIndicador);
    l->addWidget(_indicadorSiguiente);
    l->addStretch();
    return w;
}

QWidget *PantallaCotidiano::_construirTablaEstudiantesIndividual()
{
    auto *carta = new QFrame();
    carta->setObjectName(QStringLiteral("tarjetaCalificaciones"));
    carta->setStyleSheet(QStringLiteral("#tarjetaCalificaciones { background: %2; border: 1px solid %1;"
                                        " border-radius: 12px; }")
                             .arg(Tema::css(Tema::kBorde))
                             .arg(Tema::css(Tema::kBlanco)));
    auto *l = new QVBoxLayout(carta);
    l->setContentsMargins(16, 12, 16, 16);
    l->setSpacing(8);
    l->addWidget(
        Tema::etiquetaEstilo(QStringLiteral("Calificaciones"), QStringLiteral("font-size: 16px; font-weight: 600;")));
    _modeloIndividual = new _ModeloIndividualCotidiano(this);
    _tablaIndividual = new _TablaIndividual(_modeloIndividual,
                                            [this](qint64 estudiante) { _guardarCalificacionIndividual(estudiante); });
    l->addWidget(_tablaIndividual);
    return carta;
}

QWidget *PantallaCotidiano::_construirBotonesAccionIndividual()
{
    auto *w = new QWidget();
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    auto *guardar = new QPushButton(QStringLiteral("Guardar"));
    guardar->setIcon(Tema::icono(QStringLiteral("save"), Tema::kBlanco, 20));
    guardar->setCursor(Qt::PointingHandCursor);
    Tema::estilizarBotonGrande(guardar, Tema::kPrimario);
    connect(guardar, &QPushButton::clicked, this, [this] { _guardarTodasCalificacionesIndividual(); });
    l->addWidget(guardar, 1);
    _guardarYSiguiente = new QPushButton(QStringLiteral("⏭️ Guardar y Siguiente"));
    _guardarYSiguiente->setCursor(Qt::PointingHandCursor);
    Tema::estilizarBotonGrande(_guardarYSiguiente, Tema::kExito);
    connect(_guardarYSiguiente, &QPushButton::clicked, this, [this] {
        if (!_indiceIndicador)
            return;
        const int i = *_indiceIndicador;
        _guardarTodasCalificacionesIndividual([this, i](bool ok) {
            if (ok)
                _cambiarIndicadorIndividual(i + 1);
        });
    });
    l->addWidget(_guardarYSiguiente, 1);
    return w;
}

QWidget *PantallaCotidiano::_construirVistaIndividual()
{
    if (!_indicadorMostrado())
        return _construirMensajeVacio();
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(16, 16, 16, 0);
    l->setSpacing(10);
    l->addWidget(_construirHeaderIndividual());
    l->addWidget(_construirNavegacionIndicadores());
    auto *contenido = new QWidget();
    auto *c = new QVBoxLayout(contenido);
    c->setContentsMargins(0, 0, 8, 16);
    c->setSpacing(14);
    c->addWidget(_construirTablaEstudiantesIndividual());
    c->addWidget(_construirBotonesAccionIndividual());
    c->addStretch();
    l->addWidget(areaDesplazable(contenido, true), 1);
    _refrescarCabeceraIndividual();
    return w;
}

void PantallaCotidiano::_refrescarCabeceraIndividual()
{
    const Fila *indicador = _indicadorMostrado();
    if (!indicador || !_tablaIndividual)
        return;
    _nombreIndicador->setText(indicador->value(QStringLiteral("nombre")).toString());
    _semanaIndicador->setText(
        QStringLiteral("Semana: ")
        + fechaSemana(indicador->value(QStringLiteral("fecha_inicio")).toString(), FechaPantalla::kDiaMesNombre)
        + QStringLiteral(" - ")
        + fechaSemana(indicador->value(QStringLiteral("fecha_fin")).toString(), FechaPantalla::kDiaMesNombreAnno));
    int calificados = 0;
    const qint64 id = idDe(*indicador);
    for (const auto &[estudiante, fila] : std::as_const(_matriz))
        calificados += tieneNota(fila.value(id));
    const QColor color = calificados == _matriz.size() ? Tema::kExito : Tema::kAdvertencia;
    _calificados->setText(QStringLiteral("Calificados: %1/%2").arg(calificados).arg(_matriz.size()));
    const QString estilo = QStringLiteral("background: %1; color: %2; border-radius: 12px; padding: 4px 12px;"
                                          " font-weight: 700;")
                               .arg(Tema::cssAlfa(color, 30), Tema::css(color));
    if (_calificados->styleSheet() != estilo)
        _calificados->setStyleSheet(estilo);
    const int i = *_indiceIndicador, n = int(_indicadores.size());
    _posicionIndicador->setText(QStringLiteral("Indicador %1 / %2").arg(i + 1).arg(n));
    _indicadorAnterior->setEnabled(i > 0);
    _indicadorSiguiente->setEnabled(i < n - 1);
    _guardarYSiguiente->setVisible(i < n - 1);
}

void PantallaCotidiano::_refrescarIndividual()
{
    _refrescarCabeceraIndividual();
    if (_modeloIndividual)
        _modeloIndividual->cambiadas(0, _modeloIndividual->rowCount() - 1);
}

// ---------------------------------------------------------------- scoring

QString PantallaCotidiano::_alEscribir(const QString &texto)
{
    const int maximo = _maximoMostrado();
    const auto n = entero(texto);
    if (n && (*n < 0 || *n > maximo)) {
        BarraMensajes::error(this, QStringLiteral("La nota debe estar entre 0 y %1").arg(maximo));
        return QString();
    }
    return texto;
}

void PantallaCotidiano::_guardar(const QList<QPair<qint64, int>> &notas, std::function<void()> alGuardar,
                                 std::function<void()> alFallar)
{
    const Fila *indicador = _indicadorMostrado();
    const qint64 indicadorId = idDe(*indicador);
    QList<qint64> estudiantes;
    for (const auto &[id, fila] : std::as_const(_matriz))
        estudiantes.append(id);
    const QString hoy = FechaPantalla::aTexto(QDate::currentDate());
    _guardando = true;
    // The scores in one job (a failure stores none of them), then only what
    // they change: the indicator and its column.
    Asincrono::llamar(
        this, BaseDatos::trabajo([=](Conexion &c) {
            for (const auto &[estudiante, nota] : notas)
                Api::guardarCalificacionIndicador(c, indicadorId, estudiante, nota, hoy);
            return Api::obtenerColumnaCotidiano(c, indicadorId, estudiantes);
        }),
        [this, alGuardar](const Api::ColumnaCotidiano &columna) {
            _guardando = false;
            _aplicarColumna(columna);
            alGuardar();
        },
        [this, alFallar](const QString &e) {
            _guardando = false;
            BarraMensajes::error(this, QStringLiteral("Error al guardar: ") + e);
            alFallar();
        });
}

void PantallaCotidiano::_aplicarColumna(const Api::ColumnaCotidiano &columna)
{
    const Fila *mostrado = _indicadorMostrado();
    if (!mostrado)
        return;
    const qint64 indicadorId = idDe(*mostrado);
    // Gone meanwhile: the screen loads again.
    if (columna.indicador.isEmpty() || columna.celdas.size() != _matriz.size()) {
        _cargarDatos();
        return;
    }
    Fila &indicador = _indicadores[*_indiceIndicador];
    const QString maximo = QStringLiteral("puntaje_maximo");
    const bool otroMaximo = indicador.value(maximo) != columna.indicador.value(maximo);
    for (auto k = columna.indicador.constBegin(); k != columna.indicador.constEnd(); ++k)
        indicador.insert(k.key(), k.value());
    int primera = int(_matriz.size()), ultima = -1;
    for (int f = 0; f < _matriz.size(); ++f) {
        Fila &celda = _matriz[f].second[indicadorId];
        if (otroMaximo || celda != columna.celdas.at(f)) {
            celda = columna.celdas.at(f);
            primera = std::min(primera, f);
            ultima = f;
        }
    }
    _refrescarCabeceraIndividual();
    if (!_modeloIndividual)
        return;
    if (otroMaximo)
        _modeloIndividual->cambiadas(0, int(_matriz.size()) - 1); // every placeholder
    else
        _modeloIndividual->cambiadas(primera, ultima);
}

void PantallaCotidiano::_guardarCalificacionIndividual(qint64 estudianteId)
{
    const Fila *indicador = _indicadorMostrado();
    if (!indicador || !_controladores.contains(estudianteId) || _cargando || _guardando)
        return;
    const auto n = entero(_controladores.value(estudianteId));
    if (!n)
        return;
    const int maximo = _maximoMostrado();
    if (*n < 0 || *n > maximo) {
        BarraMensajes::error(this, QStringLiteral("La nota debe estar entre 0 y %1").arg(maximo));
        return;
    }
    _guardar(
        {{estudianteId, *n}}, [] {}, [] {});
}

void PantallaCotidiano::_guardarTodasCalificacionesIndividual(std::function<void(bool)> despues)
{
    const Fila *indicador = _indicadorMostrado();
    if (!indicador || _cargando || _guardando)
        return;
    const int maximo = _maximoMostrado();
    QList<QPair<qint64, int>> notas;
    // A field out of range (a score kept from before its maximum was
    // lowered) is marked and stays unsaved until it is corrected.
    const QMap<qint64, QString> antes = std::exchange(_errores, {});
    for (const Fila &e : std::as_const(_estudiantes)) {
        const qint64 id = idDe(e);
        if (!_controladores.contains(id))
            continue;
        const auto n = entero(_controladores.value(id));
        if (n && *n >= 0 && *n <= maximo)
            notas.append({id, *n});
        else if (n)
            _errores.insert(id, QStringLiteral("Máximo ") + QString::number(maximo) + QStringLiteral(" pts"));
    }
    if (_modeloIndividual)
        for (int f = 0; f < _matriz.size(); ++f) {
            const qint64 id = _matriz.at(f).first;
            if (antes.value(id) != _errores.value(id))
                _modeloIndividual->cambiadas(f, f);
        }
    _guardar(
        notas,
        [this, despues, cuantas = notas.size()] {
            BarraMensajes::exito(this, QStringLiteral("%1 calificaciones guardadas correctamente").arg(cuantas));
            // Marked fields keep the teacher on this indicator to correct them.
            if (despues)
                despues(_errores.isEmpty());
        },
        [despues] {
            if (despues)
                despues(false);
        });
}
