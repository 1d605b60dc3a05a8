/*
 * Implements the student search field. Names are formatted and lower-cased once. Each edit scans
 * them for the typed text, and the matching positions feed a small list model shown in a QListView
 * laid over the enclosing dialog or window. The line edit keeps the keyboard: an event filter on
 * it drives the list with the arrow, page, Enter and Escape keys, and closes the list when the
 * focus moves on. `_eligiendo` marks text that a choice or limpiar() sets, so _onChanged does not
 * treat it as typing and undo the choice. Every change of choice is reported through the callback.
 */
#include "autocomplete_estudiante.h"

#include "servicios/nombres.h"
#include "campo_texto.h"
#include "dialogos.h"
#include "etiqueta_recortada.h"
#include "formato.h"
#include "pulsacion.h"
#include "tema.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

// Each row is an index into the widget's `_nombres`, read through a pointer, so a search copies
// only the list of positions.
class AutocompleteEstudiante::ModeloSugerencias : public QAbstractListModel {
public:
    ModeloSugerencias(const QStringList *nombres, QObject *padre) : QAbstractListModel(padre), _nombres(nombres)
    {
        // One icon, built once, serves every row.
        _icono = Tema::icono(QStringLiteral("person"), Tema::kTextoSecundario, 20);
    }
    void poner(const QList<int> &filas)
    {
        // A full reset rather than row inserts, since each search replaces the whole list.
        beginResetModel();
        _filas = filas;
        endResetModel();
    }
    int rowCount(const QModelIndex &padre = QModelIndex()) const override
    {
        return padre.isValid() ? 0 : int(_filas.size());
    }
    QVariant data(const QModelIndex &i, int rol) const override
    {
        if (!i.isValid() || i.row() >= _filas.size())
            return {};
        if (rol == Qt::DisplayRole)
            return _nombres->at(_filas.at(i.row()));
        if (rol == Qt::DecorationRole)
            return _icono;
        return {};
    }

private:
    const QStringList *_nombres;
    QList<int> _filas;
    QIcon _icono;
};

AutocompleteEstudiante::AutocompleteEstudiante(const Filas &estudiantes, std::optional<qint64> estudianteIdInicial,
                                               AlSeleccionar onSeleccionado, const QString &etiqueta,
                                               const QString &textoVacio, QWidget *padre)
    : QWidget(padre), _onSeleccionado(std::move(onSeleccionado)), _seleccionadoId(estudianteIdInicial)
{
    // Names are built once: every keystroke only compares.
    _nombres.reserve(estudiantes.size());
    _minusculas.reserve(estudiantes.size());
    _ids.reserve(estudiantes.size());
    // The three lists stay parallel: position i in each belongs to the i-th record of
    // `estudiantes`.
    for (const Fila &e : estudiantes) {
        // As the field and the box show them.
        _nombres << Formato::textoVisible(_nombreCompleto(e));
        _minusculas << _nombres.last().toLower();
        // A record without "id" gives 0 here.
        _ids << e.value(QStringLiteral("id")).toLongLong();
    }

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    _campo = new CampoTexto(etiqueta, QStringLiteral("person_outline"));
    _campo->setObjectName(QStringLiteral("campoEstudiante"));
    _campo->setPista(textoVacio);
    _botonLimpiar = _campo->agregarBotonSufijo(QStringLiteral("close"), QStringLiteral("Limpiar"));
    l->addWidget(_campo);

    // The box is a list laid over whatever lies under the field, as a
    // completer's: it takes no room in the layout, so neither the field nor
    // the buttons below it move when it appears. It lives in the dialog
    // (or the window) over the field; the field keeps the keyboard.
    _modelo = new ModeloSugerencias(&_nombres, this);
    // It is parented here only until _colocarCaja moves it to the dialog or the window.
    _lista = new QListView(this);
    _lista->setObjectName(QStringLiteral("sugerencias"));
    _lista->setModel(_modelo);
    _lista->setItemDelegate(new DelegadoRecortado(_lista));
    _lista->setUniformItemSizes(true);
    _lista->setIconSize(QSize(20, 20));
    _lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _lista->setSelectionMode(QAbstractItemView::SingleSelection);
    // Neither the list nor its scroll bar takes the focus, so Tab never stops in the box.
    _lista->setFocusPolicy(Qt::NoFocus);
    _lista->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    _lista->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _lista->setCursor(Qt::PointingHandCursor);
    // %1 is the border, %2 the text, %3 the hover and selection fill; the second arg() fills %4,
    // the background.
    _lista->setStyleSheet(QStringLiteral("QListView { background: %4; border: 1px solid %1; border-radius: 8px;"
                                         " font-size: 14px; }"
                                         " QListView::item { padding: 8px 6px; border-bottom: 1px solid %1;"
                                         " color: %2; }"
                                         " QListView::item:hover, QListView::item:selected { background: %3;"
                                         " color: %2; }")
                              .arg(Tema::css(Tema::kBorde), Tema::css(Tema::kTexto), Tema::css(Tema::kPrimarioClaro))
                              .arg(Tema::css(Tema::kBlanco)));
    _lista->hide();
    // A click on the box leaves the keyboard in the field, as a completer's.
    _lista->setFocusProxy(_campo->edicion());
    // This filter is what turns keys and focus loss in the field into moves and closing of the
    // box.
    _campo->edicion()->installEventFilter(this);

    // The initial student's name is shown only when the id is among the students.
    for (int i = 0; i < _ids.size(); ++i)
        if (_seleccionadoId && _ids.at(i) == *_seleccionadoId) {
            _eligiendo = true;
            _campo->setTexto(_nombres.at(i));
            _eligiendo = false;
            break;
        }
    // Set by hand, because the textoCambiado connection below does not exist yet.
    _botonLimpiar->setVisible(!_campo->texto().isEmpty());
    _actualizarIcono();

    connect(_campo, &CampoTexto::textoCambiado, this, &AutocompleteEstudiante::_onChanged);
    connect(_botonLimpiar, &QToolButton::clicked, this, &AutocompleteEstudiante::limpiar);
    // A clicked row counts within the current suggestions; _seleccionar maps it to a student.
    connect(_lista, &QListView::clicked, this, [this](const QModelIndex &i) { _seleccionar(i.row()); });
}

AutocompleteEstudiante::~AutocompleteEstudiante()
{
    // Laid over another widget, the box is not among this one's children.
    delete _lista.data();
}

QString AutocompleteEstudiante::_nombreCompleto(const Fila &e) { return Nombres::apellidosYNombre(e); }

QStringList AutocompleteEstudiante::sugerencias() const
{
    QStringList r;
    for (int i : _sugerencias)
        r << _nombres.at(i);
    return r;
}

void AutocompleteEstudiante::_onChanged(const QString &texto)
{
    // The clear button follows the text, even text that a choice set.
    _botonLimpiar->setVisible(!texto.isEmpty());
    if (_eligiendo)
        return;
    // Any name that contains the trimmed text matches, in any case: "  ANA " becomes "ana" and
    // matches every name containing it anywhere.
    const QString q = texto.toLower().trimmed();
    _sugerencias.clear();
    // An empty query suggests nothing rather than the whole list.
    if (!q.isEmpty())
        for (int i = 0; i < _minusculas.size(); ++i)
            if (_minusculas.at(i).contains(q))
                _sugerencias << i;
    _modelo->poner(_sugerencias);
    _mostrarCaja(!_sugerencias.isEmpty());
    // A typed text that was not taken from the suggestions chooses nobody.
    _seleccionadoId.reset();
    _actualizarIcono();
    // The callback hears nullopt on every keystroke, even when nobody was chosen before.
    if (_onSeleccionado)
        _onSeleccionado(std::nullopt);
}

void AutocompleteEstudiante::_seleccionar(int fila)
{
    // Guards Enter and clicks against a row outside the current suggestions.
    if (fila < 0 || fila >= _sugerencias.size())
        return;
    // The student is read from `_sugerencias` before the list is cleared below.
    const int i = _sugerencias.at(fila);
    _eligiendo = true;
    _campo->setTexto(_nombres.at(i));
    _campo->edicion()->setCursorPosition(int(_nombres.at(i).size()));
    _eligiendo = false;
    _seleccionadoId = _ids.at(i);
    _sugerencias.clear();
    _modelo->poner(_sugerencias);
    _mostrarCaja(false);
    _actualizarIcono();
    if (_onSeleccionado)
        _onSeleccionado(_seleccionadoId);
    // The focus leaves the field after a choice; the FocusOut that follows finds the box already
    // closed.
    _campo->edicion()->clearFocus();
}

void AutocompleteEstudiante::limpiar()
{
    // `_eligiendo` keeps _onChanged from reacting, so the callback fires only once, below.
    _eligiendo = true;
    _campo->setTexto(QString());
    _eligiendo = false;
    _seleccionadoId.reset();
    _sugerencias.clear();
    _modelo->poner(_sugerencias);
    _mostrarCaja(false);
    _actualizarIcono();
    if (_onSeleccionado)
        _onSeleccionado(std::nullopt);
}

void AutocompleteEstudiante::_mostrarCaja(bool mostrar)
{
    // The filters and hideEvent check this flag, not whether the list is visible.
    _mostrarSugerencias = mostrar;
    if (!mostrar) {
        _lista->hide();
        return;
    }
    _colocarCaja();
    // No row is marked on opening, so the first Down marks row 0 (from -1 to -1 + 1).
    _lista->setCurrentIndex(QModelIndex());
    _lista->show();
    _lista->raise();
    _lista->scrollToTop();
}

QWidget *AutocompleteEstudiante::_anfitrion() const
{
    // The dialog the field is in covers the window: the box goes over it.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<Dialogo *>(w))
            return w;
    return window();
}

void AutocompleteEstudiante::_colocarCaja()
{
    QWidget *anfitrion = _anfitrion();
    // The box is reparented when it first shows or when the field is in another host; the filter
    // on the host lets a resize move the box.
    if (_lista->parentWidget() != anfitrion) {
        _lista->setParent(anfitrion);
        anfitrion->installEventFilter(this);
    }
    // Rows are at least 20 px high and the box at most 200. For example, 3 matches of 36 px with a
    // 1 px frame give 3·36 + 2 = 110; 10 matches give 362, capped to 200, and the list scrolls.
    const int fila = qMax(_lista->sizeHintForRow(0), 20);
    const int marco = 2 * _lista->frameWidth();
    const int alto = qMin(200, fila * int(_sugerencias.size()) + marco);
    // Under the field; over it when the window has no room below.
    const QPoint arriba = _campo->mapTo(anfitrion, QPoint(0, 0));
    int y = arriba.y() + _campo->height() + 2;
    // The box goes above only when below it would come within 8 px of the host's bottom and above
    // it 8 px stay free. With a host 600 px high and a field at 500, 40 px high: y = 542, and 542
    // + 110 > 592, so y = 500 − 2 − 110 = 388.
    if (y + alto > anfitrion->height() - 8 && arriba.y() - 2 - alto >= 8)
        y = arriba.y() - 2 - alto;
    _lista->setGeometry(arriba.x(), y, _campo->width(), alto);
}

bool AutocompleteEstudiante::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == _campo->edicion()) {
        if (ev->type() == QEvent::KeyPress && _mostrarSugerencias) {
            // The keys of a completer: arrows and pages move through the
            // names, Enter takes the marked one, Escape closes the box.
            auto *e = static_cast<QKeyEvent *>(ev);
            const int tecla = e->key();
            const int n = int(_sugerencias.size());
            // -1 when no row is marked.
            const int actual = _lista->currentIndex().isValid() ? _lista->currentIndex().row() : -1;
            // Rows per page, at least 1: a 198 px viewport with 36 px rows gives 5.
            const int pagina = qMax(1, _lista->viewport()->height() / qMax(1, _lista->sizeHintForRow(0)));
            int nueva = -2;
            switch (tecla) {
            // n is at least 1 while the box shows, so from -1 both Down and Up land on row 0.
            case Qt::Key_Down: nueva = qMin(actual + 1, n - 1); break;
            case Qt::Key_Up: nueva = qMax(actual - 1, 0); break;
            case Qt::Key_PageDown: nueva = qMin(actual + pagina, n - 1); break;
            case Qt::Key_PageUp: nueva = qMax(actual - pagina, 0); break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter with no row marked goes on to the field.
                if (actual < 0)
                    return false;
                // The row is captured now and chosen through Pulsacion::pulsar.
                return Pulsacion::pulsar(e, [this, actual] { _seleccionar(actual); });
            // Escape is consumed here, so only the box closes and the key goes no further.
            case Qt::Key_Escape: _mostrarCaja(false); return true;
            default: return false;
            }
            _lista->setCurrentIndex(_modelo->index(nueva, 0));
            _lista->scrollTo(_lista->currentIndex());
            // Navigation keys are consumed, so the field's cursor does not move with them.
            return true;
        }
        if (ev->type() == QEvent::FocusOut) {
            // The teacher went on to another control: the box closes, as a
            // completer's does; the window losing the focus leaves it.
            const Qt::FocusReason razon = static_cast<QFocusEvent *>(ev)->reason();
            if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason && _mostrarSugerencias)
                _mostrarCaja(false);
        }
    } else if (obj == _lista->parentWidget() && ev->type() == QEvent::Resize && _mostrarSugerencias) {
        // The dialog is placed again: the box follows the field once it has.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The box may have closed before this queued call runs.
                if (_mostrarSugerencias)
                    _colocarCaja();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(obj, ev);
}

void AutocompleteEstudiante::hideEvent(QHideEvent *e)
{
    // A closed dialog leaves no box behind.
    if (_mostrarSugerencias)
        _mostrarCaja(false);
    QWidget::hideEvent(e);
}

void AutocompleteEstudiante::_actualizarIcono()
{
    const bool elegido = _seleccionadoId.has_value();
    // A chosen student gives the filled icon in the primary colour; nobody gives the outline and a
    // default QColor.
    _campo->setIcono(elegido ? QStringLiteral("person") : QStringLiteral("person_outline"));
    _campo->setColorIcono(elegido ? Tema::kPrimario : QColor());
}
