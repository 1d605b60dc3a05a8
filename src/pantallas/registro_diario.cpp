#include "registro_diario.h"
#include "servicios/api.h"
#include "servicios/errores.h"
#include "servicios/numeros.h"
#include "widgets/asincrono.h"
#include "widgets/campo_nota.h"
#include "widgets/delegado_campos.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/pulsable.h"
#include "widgets/seguir_celda.h"
#include "widgets/selectores.h"
#include "widgets/tema.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QHBoxLayout>
#include <QLabel>
#include <QAbstractTableModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using Marca = Api::MarcaAsistencia;

constexpr int kAltoFila = 56;
constexpr int kAnchoMaximo = 1600;
// Room under the save button for the message bar (48 high, 24 above the
// window's bottom edge) and a gap: the button's states stay in sight.
constexpr int kReservaBarra = 24 + 48 + 24;

QFrame *tarjeta()
{
    auto *f = new QFrame();
    f->setObjectName(QStringLiteral("tarjetaRegistro"));
    f->setStyleSheet(QStringLiteral("QFrame#tarjetaRegistro { ") + Tema::estiloTarjeta(12) + QStringLiteral(" }"));
    return f;
}

// Surnames then name, lower-cased.
std::pair<QString, QString> claveOrden(const Fila &e)
{
    return {(e.value(QStringLiteral("apellido1")).toString() + QLatin1Char(' ')
             + e.value(QStringLiteral("apellido2")).toString())
                .trimmed()
                .toLower(),
            e.value(QStringLiteral("nombre")).toString().toLower()};
}

QString nombreDe(const Fila &e)
{
    const QString n = e.value(QStringLiteral("nombre_completo")).toString().trimmed();
    return n.isEmpty() ? QStringLiteral("Sin nombre") : n;
}

} // namespace

// The save button: icon and label, a ring while saving, a check just after;
// blue, orange under the pointer while no save runs. A change of state
// cross-fades the old label into the new one. The button paints its icon
// and label itself, at the opacity of the fade, so its shadow is its only
// effect: an opacity effect on a child of a widget with a shadow paints
// nothing while it animates.
class PantallaRegistroDiario::BotonGuardar : public QPushButton {
public:
    enum class Estado { Normal, Guardando, Guardado };
    static constexpr int kAncho = 320, kAlto = 55;
    static constexpr int kFundidoMs = 300;

    // How far the shadow reaches below the button, under the pointer (the
    // stronger one): the column keeps that much free under it.
    static int sombraDebajo() { return kDifuminadoResaltado + kBajadaResaltado; }

    explicit BotonGuardar(QWidget *padre = nullptr) : QPushButton(padre)
    {
        setObjectName(QStringLiteral("botonGuardarRegistros"));
        setFixedSize(kAncho, kAlto);
        _anillo = new AnilloProgreso(kAnillo, Tema::kBlanco, this);
        _fundido = new QVariantAnimation(this);
        _fundido->setDuration(kFundidoMs);
        _fundido->setStartValue(0.0);
        _fundido->setEndValue(1.0);
        connect(_fundido, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            _mezcla = v.toDouble();
            _colocarAnillo();
            update();
        });
        _aplicar();
    }

    void setEstado(Estado e)
    {
        if (e == _estado)
            return;
        _anterior = _estado;
        _estado = e;
        _fundido->stop();
        _mezcla = 0.0;
        _aplicar();
        _fundido->start();
    }
    Estado estado() const { return _estado; }
    QString texto() const { return textoDe(_estado); }
    bool resaltado() const { return _hover && _estado != Estado::Guardando; }

protected:
    // The button's own text is kept for its accessible name only.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton o;
        initStyleOption(&o);
        o.text.clear();
        o.icon = QIcon();
        p.drawControl(QStyle::CE_PushButton, o);
        if (_mezcla < 1.0)
            _pintarEtiqueta(p, _anterior, 1.0 - _mezcla);
        _pintarEtiqueta(p, _estado, _mezcla);
    }
    void enterEvent(QEnterEvent *e) override
    {
        QPushButton::enterEvent(e);
        _hover = true;
        _pintar();
    }
    void leaveEvent(QEvent *e) override
    {
        QPushButton::leaveEvent(e);
        _hover = false;
        _pintar();
    }

private:
    static constexpr int kDifuminado = 12, kBajada = 3;
    static constexpr int kDifuminadoResaltado = 24, kBajadaResaltado = 6;
    static constexpr int kIcono = 22, kAnillo = 18, kSeparacion = 10;

    static QString textoDe(Estado e)
    {
        return e == Estado::Normal      ? QStringLiteral("Guardar registros")
               : e == Estado::Guardando ? QStringLiteral("Guardando...")
                                        : QStringLiteral("Guardando.....");
    }
    QFont _fuente() const
    {
        QFont f = font();
        f.setPixelSize(16);
        f.setBold(true);
        return f;
    }
    // The row of a state, centred: its mark (icon or ring) and its label.
    QRect _marca(Estado e) const
    {
        const int lado = e == Estado::Guardando ? kAnillo : kIcono;
        const int ancho = lado + kSeparacion + QFontMetrics(_fuente()).horizontalAdvance(textoDe(e));
        return {(width() - ancho) / 2, (height() - lado) / 2, lado, lado};
    }
    void _pintarEtiqueta(QPainter &p, Estado e, double opacidad)
    {
        if (opacidad <= 0.0)
            return;
        p.save();
        p.setOpacity(opacidad);
        const QRect marca = _marca(e);
        // The ring is a child that turns by itself: _colocarAnillo() gives
        // it the same opacity.
        if (e != Estado::Guardando) {
            const QString icono = e == Estado::Guardado ? QStringLiteral("check_circle") : QStringLiteral("save");
            Tema::icono(icono, Tema::kBlanco, kIcono).paint(&p, marca);
        }
        p.setFont(_fuente());
        p.setPen(Tema::kBlanco);
        const QRect texto(marca.right() + 1 + kSeparacion, 0, width() - marca.right() - 1 - kSeparacion, height());
        p.drawText(texto, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, textoDe(e));
        p.restore();
    }
    // Shows the ring where the saving state's row has it, at that row's
    // opacity in the fade.
    void _colocarAnillo()
    {
        const double opacidad = _estado == Estado::Guardando     ? _mezcla
                                : _anterior == Estado::Guardando ? 1.0 - _mezcla
                                                                 : 0.0;
        _anillo->setGeometry(_marca(Estado::Guardando));
        _anillo->setOpacidad(opacidad);
        _anillo->setVisible(opacidad > 0.0);
    }
    void _aplicar()
    {
        setText(textoDe(_estado));
        setCursor(_estado == Estado::Guardando ? Qt::ArrowCursor : Qt::PointingHandCursor);
        _colocarAnillo();
        _pintar();
        update();
    }
    void _pintar()
    {
        const QColor fondo = resaltado() ? Tema::kAdvertencia : Tema::kPrimario;
        // The application's button rule (padding and a minimum height) would
        // bring the button down to its own height: its size is held here.
        setStyleSheet(QStringLiteral("QPushButton#botonGuardarRegistros { background: ") + Tema::css(fondo)
                      + QStringLiteral("; border: none; border-radius: 14px; padding: 0px;"
                                       " min-width: %1px; max-width: %1px; min-height: %2px; max-height: %2px; }")
                            .arg(kAncho)
                            .arg(kAlto));
        Tema::sombrear(this, resaltado() ? kDifuminadoResaltado : kDifuminado, resaltado() ? kBajadaResaltado : kBajada,
                       resaltado() ? Tema::sombra(90) : Tema::sombra(50));
    }

    Estado _estado = Estado::Normal;
    Estado _anterior = Estado::Normal;
    double _mezcla = 1.0; // how far the fade from _anterior has gone: 1 once it has ended
    bool _hover = false;
    AnilloProgreso *_anillo;
    QVariantAnimation *_fundido;
};

// ---------------------------------------------------------------- block table

// One block's table is a single view: the name, the seven marks and the
// remark of each student are painted, not built as widgets per row; the
// remark gets its two-line editor only while the teacher writes in it.
namespace {

enum Columna { kColNombre = 0, kColPrimeraMarca = 1, kColObservaciones = 8, kColumnas = 9 };
constexpr int kAltoEncabezado = 44;
constexpr int kMargenSuperior = 12;
// The name's least width (the gap to the marks included): a longer name is
// cut with "…" and shows whole in its tooltip. Narrower than the name, the
// marks and the remark, the table scrolls sideways.
constexpr int kAnchoNombre = 200;
constexpr int kAnchoMarca = 86; // each mark's column, its check box centred
constexpr int kAnchoObservacion = 260;
constexpr int kMargenObservacion = 4; // on each side of the remark box
constexpr int kLineasObservacion = 2; // the remark's editor shows two whole lines

const QStringList &encabezados()
{
    static const QStringList t{QStringLiteral("Estudiante"),   QStringLiteral("Presente"),
                               QStringLiteral("Tardia"),       QStringLiteral("Tardia\nJustificada"),
                               QStringLiteral("Ausente"),      QStringLiteral("Ausencia\nJustificada"),
                               QStringLiteral("Trajo\nTarea"), QStringLiteral("Participo"),
                               QStringLiteral("Observaciones")};
    return t;
}

bool esMarca(const QModelIndex &i) { return i.column() >= kColPrimeraMarca && i.column() < kColObservaciones; }

// The two-line remark box inside its cell, the same for the painted text
// and for the editor laid over it: `alto` high (the editor's height),
// centred in the row.
QRect cajaObservacion(const QRect &celda, int alto)
{
    return QRect(celda.left() + kMargenObservacion, celda.top() + (celda.height() - alto) / 2,
                 std::min(kAnchoObservacion, celda.width() - 2 * kMargenObservacion), alto);
}

} // namespace

// The rows of the day: the group's active students in their order, each
// with its marks and remark in every block; the table shows one block.
class PantallaRegistroDiario::ModeloDia : public QAbstractTableModel {
public:
    struct FilaRegistro {
        Fila estudiante;
        qint64 grupoEstudianteId = 0;
        QHash<qint64, Marca> marcas; // block id -> marks
    };

    using QAbstractTableModel::QAbstractTableModel;

    const QList<FilaRegistro> &filas() const { return _filas; }

    // New students: a student kept keeps its marks.
    void setEstudiantes(const Filas &estudiantes)
    {
        QHash<qint64, QHash<qint64, Marca>> antes;
        for (const FilaRegistro &f : std::as_const(_filas))
            antes.insert(f.grupoEstudianteId, f.marcas);
        beginResetModel();
        _filas.clear();
        for (const Fila &e : estudiantes) {
            FilaRegistro f{e, e.value(QStringLiteral("grupo_estudiante_id")).toLongLong(), {}};
            f.marcas = antes.value(f.grupoEstudianteId);
            _filas.append(f);
        }
        endResetModel();
    }
    // The marks of a day read (block id -> enrolment id -> marks); none for a student left out.
    void setMarcas(const QHash<qint64, QHash<qint64, Marca>> &marcas)
    {
        beginResetModel();
        for (FilaRegistro &f : _filas) {
            f.marcas.clear();
            for (auto b = marcas.constBegin(); b != marcas.constEnd(); ++b)
                if (auto m = b->constFind(f.grupoEstudianteId); m != b->constEnd())
                    f.marcas.insert(b.key(), *m);
        }
        endResetModel();
    }
    void ordenar(bool ascendente)
    {
        beginResetModel();
        std::stable_sort(_filas.begin(), _filas.end(), [ascendente](const FilaRegistro &a, const FilaRegistro &b) {
            return ascendente ? claveOrden(a.estudiante) < claveOrden(b.estudiante)
                              : claveOrden(b.estudiante) < claveOrden(a.estudiante);
        });
        endResetModel();
    }
    // The block the table shows.
    void setBloque(qint64 bloque)
    {
        beginResetModel();
        _bloque = bloque;
        endResetModel();
    }

    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : int(_filas.size()); }
    int columnCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : kColumnas; }

    QVariant data(const QModelIndex &i, int rol) const override
    {
        if (!i.isValid() || i.row() >= _filas.size())
            return {};
        const FilaRegistro &f = _filas[i.row()];
        if (rol == PantallaRegistroDiario::kRolInscripcion)
            return f.grupoEstudianteId;
        if (i.column() == kColNombre && rol == Qt::DisplayRole)
            return nombreDe(f.estudiante);
        const Marca m = f.marcas.value(_bloque);
        if (esMarca(i) && rol == Qt::CheckStateRole)
            return m.banderas[i.column() - kColPrimeraMarca] ? Qt::Checked : Qt::Unchecked;
        if (i.column() == kColObservaciones && (rol == Qt::DisplayRole || rol == Qt::EditRole))
            return m.observaciones;
        return {};
    }

    bool setData(const QModelIndex &i, const QVariant &valor, int rol) override
    {
        if (!i.isValid() || i.row() >= _filas.size())
            return false;
        Marca &m = _filas[i.row()].marcas[_bloque];
        if (esMarca(i) && rol == Qt::CheckStateRole) {
            m = Api::marcarAsistencia(m, i.column() - kColPrimeraMarca, valor.toInt() == Qt::Checked);
            // Redraw only this row's marks.
            emit dataChanged(index(i.row(), kColPrimeraMarca), index(i.row(), kColObservaciones - 1),
                             {Qt::CheckStateRole});
            return true;
        }
        if (i.column() == kColObservaciones && rol == Qt::EditRole) {
            if (m.observaciones == valor.toString())
                return true;
            m.observaciones = valor.toString();
            emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
            return true;
        }
        return false;
    }

    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        if (!i.isValid())
            return Qt::NoItemFlags;
        if (esMarca(i))
            return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
        if (i.column() == kColObservaciones)
            return Qt::ItemIsEnabled | Qt::ItemIsEditable;
        return Qt::ItemIsEnabled;
    }

    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override
    {
        if (o != Qt::Horizontal || seccion < 0 || seccion >= kColumnas)
            return {};
        if (rol == Qt::DisplayRole)
            return encabezados()[seccion];
        if (rol == Qt::TextAlignmentRole)
            return int(seccion == kColNombre || seccion == kColObservaciones ? Qt::AlignLeft | Qt::AlignVCenter
                                                                             : Qt::AlignCenter);
        return {};
    }

private:
    QList<FilaRegistro> _filas;
    qint64 _bloque = 0;
};

namespace {

// Paints the name, the marks as the application's check boxes and the
// remark with its hint; opens the remark's two-line editor.
class DelegadoBloque : public DelegadoCampos {
public:
    explicit DelegadoBloque(QAbstractItemView *vista) : DelegadoCampos(vista)
    {
        // Never shown: it carries the check box's style sheet for painting.
        _muestra = new QCheckBox(vista);
        _muestra->hide();
        _muestra->ensurePolished();
        _tamMarca = _muestra->sizeHint();
        _fuenteNombre = vista->font();
        _fuenteNombre.setPixelSize(14);
        // Never shown either: the remark box is painted as high as its
        // editor is (frame, padding and whole lines), which it follows
        // through the table's style sheet and font.
        _nota = new CampoNota(kLineasObservacion, kLineasObservacion, vista);
        _nota->hide();
        _nota->ensurePolished();
    }

    QRect cajaObservacion(const QRect &celda) const { return ::cajaObservacion(celda, _nota->height()); }
    // Where the remark's text lies in its cell: inside the editor's frame and padding.
    QRect textoObservacion(const QRect &celda) const { return cajaObservacion(celda).adjusted(9, 5, -9, -5); }
    // The lines a remark shows in its cell, as many as its editor shows.
    QStringList lineasObservacion(const QString &t, const QFont &fuente, const QRect &celda, bool *recortada = nullptr) const
    {
        return EtiquetaVariasLineas::disponer(t, fuente, textoObservacion(celda).width(), kLineasObservacion, recortada);
    }

    Nombre nombreEn(const QRect &celda, const QModelIndex &i) const override
    {
        if (i.column() != kColNombre)
            return {};
        return {celda.adjusted(4, 2, -10, -2), _fuenteNombre, Tema::kTexto};
    }

    QRect rectMarca(const QRect &celda) const
    {
        return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, _tamMarca, celda);
    }

    void pintarCelda(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        if (esMarca(i)) {
            QStyleOptionButton o;
            o.initFrom(_muestra);
            o.rect = rectMarca(op.rect);
            o.state = QStyle::State_Enabled
                      | (i.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
            if (op.state & QStyle::State_MouseOver && o.rect.contains(_puntero))
                o.state |= QStyle::State_MouseOver;
            if (op.state & QStyle::State_HasFocus)
                o.state |= QStyle::State_HasFocus;
            _muestra->style()->drawControl(QStyle::CE_CheckBox, &o, p, _muestra);
            return;
        }
        p->save();
        if (i.column() == kColNombre) {
            pintarNombre(p, op.rect, i);
        } else if (i.column() == kColObservaciones) {
            const QRect caja = cajaObservacion(op.rect);
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(QPen(Tema::kBorde, 1));
            p->setBrush(Tema::kBlanco);
            p->drawRoundedRect(QRectF(caja).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            const QRect texto = textoObservacion(op.rect);
            const QString t = i.data().toString();
            p->setFont(op.font);
            p->setClipRect(texto);
            if (t.isEmpty()) {
                p->setPen(op.palette.color(QPalette::PlaceholderText));
                p->drawText(texto, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Observaciones..."));
            } else {
                p->setPen(Tema::kTexto);
                // Wrapped as the editor wraps it (at words, a long word
                // anywhere), in its two lines: a longer remark ends the
                // second with "…" and shows whole in its tooltip.
                QTextOption opcion(Qt::AlignLeft | Qt::AlignTop);
                opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                p->drawText(QRectF(texto), lineasObservacion(t, op.font, op.rect).join(QLatin1Char('\n')), opcion);
            }
        }
        p->restore();
    }

    bool helpEvent(QHelpEvent *e, QAbstractItemView *vista, const QStyleOptionViewItem &op, const QModelIndex &i) override
    {
        // A remark longer than its two lines shows whole in its tooltip.
        if (e->type() == QEvent::ToolTip && i.column() == kColObservaciones) {
            bool recortada = false;
            lineasObservacion(i.data().toString(), op.font, op.rect, &recortada);
            return ayudaDeCelda(e, vista, op.rect, i.data().toString(), recortada);
        }
        return DelegadoCampos::helpEvent(e, vista, op, i);
    }

    bool editorEvent(QEvent *e, QAbstractItemModel *modelo, const QStyleOptionViewItem &op, const QModelIndex &i) override
    {
        if (!esMarca(i))
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            auto *m = static_cast<QMouseEvent *>(e);
            if (m->button() != Qt::LeftButton || !rectMarca(op.rect).contains(m->position().toPoint()))
                return false;
            // The box takes the press and toggles on release. A second
            // click within the double-click interval arrives as a double
            // click and its release never reaches the delegate: it toggles
            // on the double click itself.
            if (e->type() == QEvent::MouseButtonPress)
                return true;
            break;
        }
        case QEvent::KeyPress: {
            const int tecla = static_cast<QKeyEvent *>(e)->key();
            if (tecla != Qt::Key_Space && tecla != Qt::Key_Select)
                return false;
            break;
        }
        default: return false;
        }
        const bool tildada = i.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return modelo->setData(i, tildada ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

    QWidget *crearCampo(QWidget *padre, const QModelIndex &i) const override
    {
        auto *obs = new CampoNota(kLineasObservacion, kLineasObservacion, padre);
        obs->setObjectName(QStringLiteral("observacion_")
                           + QString::number(i.data(PantallaRegistroDiario::kRolInscripcion).toLongLong()));
        obs->setPlaceholderText(QStringLiteral("Observaciones..."));
        obs->setTabChangesFocus(true);
        obs->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        return obs;
    }
    QRect cajaCampo(const QRect &celda, const QModelIndex &) const override { return cajaObservacion(celda); }

    void setPuntero(const QPoint &p) { _puntero = p; }

private:
    QCheckBox *_muestra;
    QSize _tamMarca;
    QFont _fuenteNombre;
    QPoint _puntero{-1, -1};
    CampoNota *_nota;
};

// The table of one block: every row visible (no inner vertical scroll),
// scrolling sideways when narrow; the name column takes the spare width.
class TablaBloque : public TablaCampos {
public:
    explicit TablaBloque(QAbstractItemModel *modelo)
    {
        setObjectName(QStringLiteral("tablaBloque"));
        setModel(modelo);
        _delegado = new DelegadoBloque(this);
        setItemDelegate(_delegado);
        setStyleSheet(
            QStringLiteral("QTableView#tablaBloque { background: ") + Tema::css(Tema::kBlanco)
            + QStringLiteral("; border: none; }"
                             " QHeaderView { background: transparent; }"
                             " QHeaderView::section { background: transparent; border: none;"
                             " padding: 0px 4px; font-weight: bold; font-size: 13px; color: ")
            + Tema::css(Tema::kTextoSecundario)
            + QStringLiteral("; }"
                             " QPlainTextEdit { border: 1px solid ")
            + Tema::css(Tema::kBorde)
            + QStringLiteral("; border-radius: 6px; padding: 4px 8px; background: %1; }").arg(Tema::css(Tema::kBlanco)));
        setFrameShape(QFrame::NoFrame);
        setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::EditKeyPressed
                        | QAbstractItemView::AnyKeyPressed);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        viewport()->setAttribute(Qt::WA_Hover);
        verticalHeader()->setMinimumSectionSize(kAltoFila);
        verticalHeader()->setDefaultSectionSize(kAltoFila);
        QHeaderView *h = horizontalHeader();
        h->setFixedHeight(kAltoEncabezado);
        h->setHighlightSections(false);
        h->setSectionsClickable(false);
        h->setMinimumSectionSize(kAnchoMarca);
        h->setSectionResizeMode(QHeaderView::Fixed);
        h->setDefaultSectionSize(kAnchoMarca);
        // The marks and the remark keep their width; the name takes the rest,
        // never less than its least (then the table scrolls sideways).
        QList<Ancho> anchos(kColumnas, Ancho{kAnchoMarca});
        anchos[kColNombre] = {0, 1, kAnchoNombre};
        anchos[kColObservaciones] = {kAnchoObservacion + 2 * kMargenObservacion};
        setAnchos(anchos);
        // Every row shows: a gap under the tabs, the header, the rows and
        // room for the sideways bar.
        setContentsMargins(0, kMargenSuperior, 0, 0);
        setFixedHeight(kMargenSuperior + kAltoEncabezado + kAltoFila * modelo->rowCount()
                       + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
        // Wide but never tall: a short table must not make its card grow
        // (and with it the block's strip) into the page's spare height.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        TablaCampos::mousePressEvent(e);
        const QModelIndex i = indexAt(e->position().toPoint());
        if (e->button() != Qt::LeftButton || !i.isValid())
            return;
        // The clicked mark becomes the keyboard's place; a click on the
        // remark opens its editor, also when it is already the current cell.
        if (currentIndex() != i)
            setCurrentIndex(i);
        if (i.column() == kColObservaciones && state() != EditingState)
            edit(i);
    }
    // A mark is pressed as a button: a hand over it, and it lights up under the pointer.
    Qt::CursorShape puntero(const QPoint &pos) const override
    {
        const QModelIndex i = indexAt(pos);
        if (esMarca(i) && _delegado->rectMarca(visualRect(i)).contains(pos))
            return Qt::PointingHandCursor;
        return TablaCampos::puntero(pos);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        _delegado->setPuntero(e->position().toPoint());
        TablaCampos::mouseMoveEvent(e);
        if (const QModelIndex i = indexAt(e->position().toPoint()); i.isValid())
            update(i);
    }
    // Tab goes from mark to mark and on to the remark, then to the next
    // row's first mark: the name is never a stop. Past the last remark (or
    // before the first mark) it leaves the table, towards the save button.
    bool esParada(const QModelIndex &i) const override { return i.column() != kColNombre; }
    QModelIndex moveCursor(CursorAction accion, Qt::KeyboardModifiers mods) override
    {
        const QModelIndex actual = currentIndex();
        const int ultima = model()->rowCount() - 1;
        if (actual.isValid() && accion == MoveNext && actual.row() == ultima && actual.column() == kColObservaciones)
            return {};
        if (actual.isValid() && accion == MovePrevious && actual.row() == 0 && actual.column() <= kColPrimeraMarca)
            return {};
        QModelIndex i = QTableView::moveCursor(accion, mods);
        if (i.isValid() && i.column() == kColNombre) {
            if (accion == MoveNext || accion == MoveRight || accion == MoveHome)
                i = model()->index(i.row(), kColPrimeraMarca);
            else if (accion == MovePrevious && i.row() > 0)
                i = model()->index(i.row() - 1, kColObservaciones);
            else if (accion == MovePrevious || accion == MoveLeft)
                i = model()->index(i.row(), kColPrimeraMarca);
        }
        return i;
    }
    // The cell the keyboard reaches comes into sight: sideways in the
    // table, from its left edge while the cell fits beside the names (so
    // that the row's name stays in view), and up or down in the page.
    void scrollTo(const QModelIndex &i, ScrollHint pista) override
    {
        TablaCampos::scrollTo(i, pista);
        if (!i.isValid())
            return;
        if (columnViewportPosition(i.column()) + horizontalOffset() + columnWidth(i.column()) <= viewport()->width())
            horizontalScrollBar()->setValue(0);
        mostrarEnArea(this, i, 8);
    }

private:
    DelegadoBloque *_delegado;
};

} // namespace

PantallaRegistroDiario::PantallaRegistroDiario(qint64 grupoId, qint64 docenteId, const QString &tituloGrupo,
                                               const QString &centro, const QString &periodos)
    : Pantalla(QStringLiteral("Registro diario")), _grupoId(grupoId), _docenteId(docenteId), _tituloGrupo(tituloGrupo),
      _centro(centro), _periodos(periodos), _fechaSeleccionada(QDate::currentDate())
{
    _dia = new ModeloDia(this);
    _botonOrden = new QPushButton();
    _botonOrden->setObjectName(QStringLiteral("botonOrden"));
    _botonOrden->setCursor(Qt::PointingHandCursor);
    _botonOrden->setStyleSheet(QStringLiteral("QPushButton { color: %2; background: transparent; border: none;"
                                              " font-weight: 600; padding: 6px 10px; border-radius: 16px; }"
                                              " QPushButton:hover { background: %1; }")
                                   .arg(Tema::cssAlfa(Tema::kBlanco, 40))
                                   .arg(Tema::css(Tema::kBlanco)));
    connect(_botonOrden, &QPushButton::clicked, this, [this] {
        _ordenAscendente = !_ordenAscendente;
        _actualizarBotonOrden();
        _dia->ordenar(_ordenAscendente);
        _reconstruir();
    });
    _actualizarBotonOrden();
    accionesBarra()->addWidget(_botonOrden);

    auto *contenedor = new QWidget();
    _pila = new QStackedLayout(contenedor);
    _pila->addWidget(crearCargaCentrada());
    _area = new QScrollArea();
    _area->setWidgetResizable(true);
    _area->setFrameShape(QFrame::NoFrame);
    _pila->addWidget(_area);
    cuerpo()->addWidget(contenedor, 1);

    _cargarDatos();
}

void PantallaRegistroDiario::_actualizarBotonOrden()
{
    const QString texto = _ordenAscendente ? QStringLiteral("A -> Z") : QStringLiteral("Z -> A");
    _botonOrden->setText(texto);
    _botonOrden->setToolTip(QStringLiteral("Orden: ") + texto);
    _botonOrden->setIcon(Tema::icono(_ordenAscendente ? QStringLiteral("arrow_downward") : QStringLiteral("arrow_upward"),
                                     Tema::kBlanco, 20));
}

// ---------------------------------------------------------------- rules

void PantallaRegistroDiario::_ordenar(Filas &estudiantes, bool ascendente)
{
    // QString compares UTF-16 code units: no collation, accents after "z".
    std::stable_sort(estudiantes.begin(), estudiantes.end(), [&](const Fila &a, const Fila &b) {
        return ascendente ? claveOrden(a) < claveOrden(b) : claveOrden(b) < claveOrden(a);
    });
}

QString PantallaRegistroDiario::_textoDuracion(double lecciones) { return Formato::numeroCompacto(lecciones, 6); }

// ---------------------------------------------------------------- loading

void PantallaRegistroDiario::_cargarDatos()
{
    _cargando = true;
    _reconstruir();
    const qint64 grupo = _grupoId;
    const QDate fecha = _fechaSeleccionada;
    const bool ascendente = _ordenAscendente;
    const int generacion = ++_generacionDia;
    struct Carga {
        Filas estudiantes;
        Api::DiaAsistencia dia;
    };
    Asincrono::llamar(
        this, BaseDatos::lectura([grupo, fecha, ascendente](Conexion &c) {
            Carga r;
            r.estudiantes = Api::obtenerEstudiantesConGrupoEstudianteId(c, grupo);
            _ordenar(r.estudiantes, ascendente);
            r.dia = Api::obtenerDiaAsistencia(c, grupo, FechaPantalla::aTexto(fecha));
            return r;
        }),
        [this, generacion](const Carga &r) {
            _dia->setEstudiantes(r.estudiantes);
            _dia->ordenar(_ordenAscendente); // the order may have been flipped meanwhile
            if (generacion == _generacionDia) {
                _bloques = r.dia.bloques;
                _dia->setMarcas(r.dia.marcas);
                _bloqueActual = 0;
            }
            _cargando = false;
            _fallaApertura = false;
            _fallaDia = false;
            _reconstruir();
        },
        [this, generacion](const QString &e) {
            // As a date that could not be read: the failure card (not "no
            // lessons" nor "no students"), and choosing a date loads it all again.
            if (generacion == _generacionDia) {
                _bloques.clear();
                _dia->setMarcas({});
            }
            _cargando = false;
            _fallaApertura = true;
            _fallaDia = true;
            _reconstruir();
            BarraMensajes::error(this, QStringLiteral("Error: ") + e);
        });
}

void PantallaRegistroDiario::_cargarBloquesYAsistencia()
{
    _cargandoBloques = true;
    _reconstruir();
    const qint64 grupo = _grupoId;
    const QDate fecha = _fechaSeleccionada;
    const int generacion = ++_generacionDia;
    Asincrono::llamar(
        this, BaseDatos::lectura([grupo, fecha](Conexion &c) {
            return Api::obtenerDiaAsistencia(c, grupo, FechaPantalla::aTexto(fecha));
        }),
        [this, generacion](const Api::DiaAsistencia &d) {
            if (generacion != _generacionDia)
                return; // a later date was chosen meanwhile
            _bloques = d.bloques;
            _dia->setMarcas(d.marcas);
            _bloqueActual = 0;
            _cargandoBloques = false;
            _fallaDia = false;
            _reconstruir();
        },
        [this, generacion](const QString &e) {
            if (generacion != _generacionDia)
                return;
            // Nothing of the previous date stays on screen to be saved under this one.
            _bloques.clear();
            _dia->setMarcas({});
            _cargandoBloques = false;
            _fallaDia = true;
            _reconstruir();
            BarraMensajes::error(this, QStringLiteral("Error: ") + e);
        });
}

// ---------------------------------------------------------------- editing

void PantallaRegistroDiario::_seleccionarFecha()
{
    const auto elegida = elegirFecha(this, _fechaSeleccionada, QDate(2020, 1, 1), QDate::currentDate().addDays(365));
    // The date shown is chosen again only to retry a load that failed.
    if (!elegida || (*elegida == _fechaSeleccionada && !_fallaDia))
        return;
    _fechaSeleccionada = *elegida;
    _dia->setMarcas({});
    // A save under way goes on, but the new date's page shows nothing of it.
    _guardando = false;
    if (_fallaApertura)
        _cargarDatos(); // the students were never read
    else
        _cargarBloquesYAsistencia();
}

void PantallaRegistroDiario::_guardarAsistencia()
{
    if (_guardando || _cargandoBloques)
        return;
    // The day as it stands now: every active student of every block.
    Filas registros;
    registros.reserve(_bloques.size() * _dia->rowCount());
    for (const Fila &b : _bloques) {
        const qint64 bloque = b.value(QStringLiteral("id")).toLongLong();
        for (const ModeloDia::FilaRegistro &f : _dia->filas()) {
            const qint64 ge = f.grupoEstudianteId;
            const Marca m = f.marcas.value(bloque);
            Fila r{{QStringLiteral("grupo_estudiante_id"), ge},
                   {QStringLiteral("horario_bloque_id"), bloque},
                   {QStringLiteral("observaciones"), m.observaciones},
                   {QStringLiteral("justificacion"), m.justificacion}};
            for (size_t i = 0; i < Api::kBanderasAsistencia.size(); ++i)
                r.insert(QLatin1String(Api::kBanderasAsistencia[i]), m.banderas[i]);
            registros.append(r);
        }
    }
    const QString fecha = FechaPantalla::aTexto(_fechaSeleccionada);
    const qint64 docente = _docenteId;
    const qint64 grupo = _grupoId;
    // The page of the date saved: its marks (the bar, the check) are shown
    // only while it is the page on screen.
    const int generacion = _generacionDia;
    const QString nombreFecha = FechaPantalla::formatear(_fechaSeleccionada, FechaPantalla::kSemanaDiaMesAnno).toLower();
    _guardando = true;
    _botonGuardar->setEstado(PantallaRegistroDiario::BotonGuardar::Estado::Guardando);
    Asincrono::llamar(
        this, BaseDatos::trabajo([=](Conexion &c) {
            const Fila activo = Api::obtenerPeriodoActivoDocente(c, docente);
            if (activo.isEmpty())
                throw ErrorPrograma(QStringLiteral("No hay período activo"));
            const qint64 periodo = activo.value(QStringLiteral("periodo_id")).toLongLong();
            Api::guardarAsistenciaDiaria(c, fecha, periodo, registros);
            Api::actualizarDirovAsistenciaGrupo(c, grupo, periodo);
        }),
        [this, generacion] {
            if (generacion != _generacionDia)
                return;
            _guardando = false;
            if (_botonGuardar) {
                _botonGuardar->setEstado(PantallaRegistroDiario::BotonGuardar::Estado::Guardado);
                // Above the message bar that comes now. (ensureWidgetVisible
                // would leave a button already in sight where it is, under
                // the bar.)
                const QPoint pie = _botonGuardar->mapTo(_area->widget(),
                                                        QPoint(_botonGuardar->width() / 2, _botonGuardar->height()));
                _area->ensureVisible(pie.x(), pie.y(), 0, kReservaBarra);
            }
            BarraMensajes::exito(this, QStringLiteral("Registro guardado exitosamente"));
            QTimer::singleShot(1500, this, [this, generacion] {
                if (_botonGuardar && !_guardando && generacion == _generacionDia)
                    _botonGuardar->setEstado(PantallaRegistroDiario::BotonGuardar::Estado::Normal);
            });
        },
        [this, generacion, nombreFecha](const QString &e) {
            if (generacion != _generacionDia) {
                // Another date is shown now: the failure still must not pass
                // unseen, and says which date was not saved.
                BarraMensajes::error(this, QStringLiteral("Error al guardar el registro del ") + nombreFecha
                                               + QStringLiteral(": ") + e);
                return;
            }
            BarraMensajes::error(this, QStringLiteral("Error: ") + e);
            _guardando = false;
            if (_botonGuardar)
                _botonGuardar->setEstado(PantallaRegistroDiario::BotonGuardar::Estado::Normal);
        });
}

// ---------------------------------------------------------------- view

void PantallaRegistroDiario::_reconstruir()
{

    if (_cargando) {
        _pila->setCurrentIndex(0);
        return;
    }
    QWidget *viejo = _area->takeWidget();
    if (viejo)
        viejo->deleteLater();
    _botonGuardar = nullptr;

    auto *pagina = new QWidget();
    pagina->setObjectName(QStringLiteral("paginaRegistro"));
    pagina->setStyleSheet(QStringLiteral("QWidget#paginaRegistro { background: ") + Tema::css(Tema::kFondo)
                          + QStringLiteral("; }"));
    auto *raiz = new QHBoxLayout(pagina);
    raiz->setContentsMargins(16, 16, 16, kReservaBarra);
    auto *columna = new QWidget();
    columna->setMaximumWidth(kAnchoMaximo);
    auto *col = new QVBoxLayout(columna);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    raiz->addWidget(columna);

    col->addWidget(_buildHeader());
    col->addWidget(_buildSelectorFecha());
    if (_cargandoBloques) {
        auto *anillo = new AnilloProgreso(36, Tema::kPrimario);
        col->addWidget(anillo, 0, Qt::AlignHCenter);
    } else if (_fallaDia) {
        col->addWidget(_buildFallaDia());
    } else if (_bloques.isEmpty()) {
        col->addWidget(_buildSinBloques());
    } else {
        col->addWidget(_buildBloques());
    }
    if (!_cargandoBloques && _dia->rowCount() > 0 && !_bloques.isEmpty()) {
        _botonGuardar = new PantallaRegistroDiario::BotonGuardar();
        if (_guardando)
            _botonGuardar->setEstado(PantallaRegistroDiario::BotonGuardar::Estado::Guardando);
        connect(_botonGuardar, &QPushButton::clicked, this, &PantallaRegistroDiario::_guardarAsistencia);
        col->addSpacing(8);
        col->addWidget(_botonGuardar, 0, Qt::AlignHCenter);
        // The column ends there when the page is full; its shadow is drawn
        // within the column.
        col->addSpacing(PantallaRegistroDiario::BotonGuardar::sombraDebajo());
    }
    col->addStretch();
    _area->setWidget(pagina);
    _pila->setCurrentIndex(1);
}

QWidget *PantallaRegistroDiario::_buildHeader()
{
    QFrame *f = tarjeta();
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(20, 16, 20, 16);
    l->setSpacing(8);
    // Two lines at most, a long subject broken anywhere and cut with "…"
    // (whole in its tooltip): the card never grows past the page.
    auto *titulo = new EtiquetaVariasLineas(_tituloGrupo, 2);
    Tema::estilizarEtiqueta(titulo, 20, Tema::kTexto, true);
    l->addWidget(titulo);
    for (const auto &[icono, texto] : {std::pair<QString, QString>(QStringLiteral("school"), _centro),
                                       std::pair<QString, QString>(QStringLiteral("calendar_today"), _periodos)}) {
        auto *fila = new QHBoxLayout();
        fila->setSpacing(8);
        fila->addWidget(Tema::etiquetaIcono(icono, 18, Tema::kTextoSecundario));
        auto *t = Tema::etiquetaFuente(texto, 14, Tema::kTextoSecundario);
        t->setWordWrap(true);
        fila->addWidget(t, 1);
        l->addLayout(fila);
    }
    return f;
}

QWidget *PantallaRegistroDiario::_buildSelectorFecha()
{
    QFrame *f = tarjeta();
    auto *l = new QHBoxLayout(f);
    l->setContentsMargins(20, 12, 20, 12);
    l->setSpacing(12);
    l->addWidget(Tema::etiquetaFuente(QStringLiteral("Fecha:"), 15, Tema::kTexto, true));
    auto *caja = new Pulsable([this] { _seleccionarFecha(); });
    caja->setObjectName(QStringLiteral("cajaFecha"));
    caja->setStyleSheet(QStringLiteral("QFrame#cajaFecha { background: ") + Tema::css(Tema::kPrimarioClaro)
                        + QStringLiteral("; border: 1px solid ") + Tema::css(Tema::kPrimario)
                        + QStringLiteral("; border-radius: 8px; }"));
    auto *lc = new QHBoxLayout(caja);
    lc->setContentsMargins(12, 8, 12, 8);
    lc->setSpacing(8);
    auto *texto = Tema::etiquetaFuente(
        FechaPantalla::formatear(_fechaSeleccionada, FechaPantalla::kSemanaDiaMesAnno).toLower(), 15,
        Tema::kPrimarioOscuro, true);
    texto->setObjectName(QStringLiteral("textoFecha"));
    lc->addWidget(texto);
    lc->addWidget(Tema::etiquetaIcono(QStringLiteral("calendar_month"), 20, Tema::kPrimario));
    l->addWidget(caja);
    l->addStretch();
    return f;
}

// The card that stands in place of the blocks: an icon, a line and a hint.
QWidget *PantallaRegistroDiario::_buildAvisoDia(const QString &icono, const QColor &color, const QString &titulo,
                                                const QString &detalle)
{
    QFrame *f = tarjeta();
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(20, 32, 20, 32);
    l->setSpacing(8);
    l->addWidget(Tema::etiquetaIcono(icono, 48, color), 0, Qt::AlignHCenter);
    auto *t = Tema::etiquetaFuente(titulo, 16, Tema::kTexto, true);
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    l->addWidget(t);
    auto *d = Tema::etiquetaFuente(detalle, 14, Tema::kTextoSecundario);
    d->setAlignment(Qt::AlignCenter);
    d->setWordWrap(true);
    l->addWidget(d);
    return f;
}

QWidget *PantallaRegistroDiario::_buildSinBloques()
{
    return _buildAvisoDia(QStringLiteral("schedule"), Tema::kTextoSecundario,
                          QStringLiteral("No hay lecciones configuradas para este dia"),
                          QStringLiteral("Configura el horario del grupo en Periodos Lectivos -> Horario"));
}

QWidget *PantallaRegistroDiario::_buildFallaDia()
{
    return _buildAvisoDia(QStringLiteral("error_outline"), Tema::kError,
                          QStringLiteral("No se pudo cargar el registro de esta fecha"),
                          QStringLiteral("Elige la fecha de nuevo para volver a intentarlo"));
}

QWidget *PantallaRegistroDiario::_buildBloques()
{
    QFrame *f = tarjeta();
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(12, 12, 12, 12);
    l->setSpacing(8);
    if (_bloques.size() == 1) {
        const Fila &b = _bloques.first();
        auto *franja = new QFrame();
        franja->setObjectName(QStringLiteral("franjaBloque"));
        franja->setStyleSheet(QStringLiteral("QFrame#franjaBloque { background: ") + Tema::css(Tema::kPrimarioClaro)
                              + QStringLiteral("; border-radius: 8px; }"));
        auto *lf = new QHBoxLayout(franja);
        lf->setContentsMargins(12, 8, 12, 8);
        lf->addWidget(Tema::etiquetaIcono(QStringLiteral("schedule"), 20, Tema::kPrimario));
        lf->addWidget(Tema::etiquetaFuente(QStringLiteral("Leccion: ") + b.value(QStringLiteral("hora_inicio")).toString(),
                                           15, Tema::kPrimarioOscuro, true));
        lf->addStretch();
        auto *insignia = Tema::etiquetaFuente(_textoDuracion(
                                                  Numeros::aDouble(b.value(QStringLiteral("duracion_lecciones"))))
                                                  + QStringLiteral(" leccion(es)"),
                                              13, Tema::kBlanco, true);
        insignia->setObjectName(QStringLiteral("insigniaDuracion"));
        insignia->setStyleSheet(QStringLiteral("QLabel#insigniaDuracion { background: ") + Tema::css(Tema::kPrimario)
                                + QStringLiteral("; border-radius: 10px; padding: 2px 10px; }"));
        lf->addWidget(insignia, 0, Qt::AlignVCenter);
        // The strip keeps its own height whatever room the card is given.
        franja->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        l->addWidget(franja);
        l->addWidget(_buildTablaBloque(b.value(QStringLiteral("id")).toLongLong()));
        return f;
    }
    auto *pestanas = new QTabBar();
    pestanas->setObjectName(QStringLiteral("pestanasBloques"));
    pestanas->setExpanding(false);
    pestanas->setDrawBase(false);
    pestanas->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 6px 18px; margin-right: 4px; border: none;"
                                           " border-bottom: 3px solid transparent; color: ")
                            + Tema::css(Tema::kTextoSecundario)
                            + QStringLiteral("; font-weight: 600; }"
                                             " QTabBar::tab:selected { color: ")
                            + Tema::css(Tema::kPrimario) + QStringLiteral("; border-bottom-color: ")
                            + Tema::css(Tema::kPrimario) + QStringLiteral("; }"));
    for (const Fila &b : _bloques)
        pestanas->addTab(b.value(QStringLiteral("hora_inicio")).toString() + QLatin1Char('\n')
                         + _textoDuracion(Numeros::aDouble(b.value(QStringLiteral("duracion_lecciones"))))
                         + QStringLiteral(" lec."));
    _bloqueActual = std::clamp(_bloqueActual, 0, int(_bloques.size()) - 1);
    pestanas->setCurrentIndex(_bloqueActual);
    l->addWidget(pestanas);
    auto *zona = new QWidget();
    zona->setObjectName(QStringLiteral("zonaPestana"));
    zona->setFixedHeight(kAltoFila * _dia->rowCount() + 90);
    auto *lz = new QVBoxLayout(zona);
    lz->setContentsMargins(0, 0, 0, 0);
    lz->addWidget(_buildTablaBloque(_bloques[_bloqueActual].value(QStringLiteral("id")).toLongLong()));
    lz->addStretch();
    l->addWidget(zona);
    connect(pestanas, &QTabBar::currentChanged, zona, [this, lz](int i) {
        if (i < 0 || i >= _bloques.size())
            return;
        _bloqueActual = i;
        // Only the shown table exists: the others are built when chosen.
        while (QLayoutItem *item = lz->takeAt(0)) {
            if (item->widget())
                item->widget()->deleteLater();
            delete item;
        }
        lz->addWidget(_buildTablaBloque(_bloques[i].value(QStringLiteral("id")).toLongLong()));
        lz->addStretch();
    });
    return f;
}

QWidget *PantallaRegistroDiario::_buildTablaBloque(qint64 bloqueId)
{
    if (_dia->rowCount() == 0) {
        auto *t = Tema::etiquetaFuente(QStringLiteral("No hay estudiantes en este grupo"), 15, Tema::kTextoSecundario);
        t->setAlignment(Qt::AlignCenter);
        t->setMinimumHeight(60);
        return t;
    }
    _dia->setBloque(bloqueId);
    auto *tabla = new TablaBloque(_dia);
    tabla->setProperty("bloqueId", bloqueId);
    return tabla;
}
