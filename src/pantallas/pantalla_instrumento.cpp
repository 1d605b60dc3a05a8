/*
 * Builds the screen for one grading component of a group. The first tab shows a card for each of
 * the component's items, each with edit and delete. The second tab has a chip per item to select
 * one, and a table of the students with that item's scores and remarks. Reads run on the database
 * through carga()->cargar and Asincrono, and the counter _cargaNotas numbers each read of scores
 * so only the latest one fills the table. Each typed cell reaches _programar and goes to
 * guardado() under the key of item and student, writing the value and, with a period, resyncing
 * the grade in the same job. A full load, a new selection and a deletion each call
 * guardado()->vaciar() first, so pending writes land before anything is read back; all data access
 * goes through the Operaciones passed in.
 */
#include "pantalla_instrumento.h"
#include "pantalla_instrumento_modelo.h"
#include "servicios/api.h"
#include "servicios/calificaciones.h"
#include "servicios/numeros.h"
#include "widgets/asincrono.h"
#include "widgets/carga_pantalla.h"
#include "widgets/aviso_sin_periodo.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogo_copia.h"
#include "widgets/dialogo_trabajo.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/flujo.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/guardado_diferido.h"
#include "widgets/imagenes_campo.h"
#include "widgets/mensajes.h"
#include "widgets/orden_foco.h"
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

// The pause after the last keystroke before a row is written: a score, or a remark.
constexpr int kDemoraNota = 600;
constexpr int kDemoraObservacion = 800;
// The fallback maximoDe hands Numeros::aDouble together with an item's "puntos", and through it
// the maximum the table model receives in setItem.
constexpr double kPuntosPorDefecto = 100.0;

using Tema::css;

// Wraps text in double quotes for the delete prompt and its error message; an empty name gives a
// bare pair of quotes.
QString comillas(const QString &t) { return QStringLiteral("\"") + t + QStringLiteral("\""); }

} // namespace

// ================================================================ the selector's chip

// One item of the selector. Selected it is dark blue with white text and a
// thicker border, otherwise light grey; it passes from one look to the other
// over 180 ms. The selector is built anew at each change, so a chip starts
// from the look its item had and moves to the new one.
namespace {

// `texto` after the Material icon `icono` in `color`, both of `px`; `texto`
// alone when there is no icon.
QWidget *conIcono(const QString &icono, QLabel *texto, int px, const QColor &color, QLabel **etiqueta = nullptr)
{
    // Without an icon the label is returned as is and `etiqueta` is left untouched, so a caller's
    // pointer keeps its null and ChipItem::_aplicar skips styling an icon.
    if (icono.isEmpty())
        return texto;
    auto *fila = new QWidget();
    auto *l = new QHBoxLayout(fila);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    QLabel *i = Tema::etiquetaIcono(icono, px, color);
    // The icon is pinned to a px-by-px square so it keeps its size whatever the row's height; the
    // text gets stretch 1 and takes the rest of the width.
    i->setFixedSize(px, px);
    if (etiqueta)
        *etiqueta = i;
    l->addWidget(i);
    l->addWidget(texto, 1);
    return fila;
}

class ChipItem : public Pulsable {
public:
    static constexpr int kDuracionMs = 180;

    // `antes` is whether this item's chip was the selected one in the previous build and `ahora`
    // whether it is now; only when they differ does the chip animate between the two looks.
    ChipItem(std::function<void()> alPulsar, const QString &titulo, const QString &detalle, const QColor &colorDetalle,
             bool antes, bool ahora, const QString &icono = QString())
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
        l->addWidget(conIcono(icono, _detalle, 14, colorDetalle, &_icono));
        // The selected chip is dark: its ring is white.
        setAnilloEnBanda(ahora);
        // The "duracion" property records how long this build animates, 180 on a change and 0
        // otherwise, readable from outside the chip.
        setProperty("duracion", antes != ahora ? kDuracionMs : 0);
        // The old look is applied at once, before any animation starts, so the chip's first frame
        // matches the chip it replaces.
        _aplicar(antes ? 1.0 : 0.0);
        if (antes != ahora) {
            // Parented to the chip, the animation is destroyed with it if the selector is rebuilt
            // mid-change; DeleteWhenStopped frees it once it ends. Each step passes the value
            // between _t and the target to _aplicar.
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
        // The border grows from 1 px plain to 2 px selected; at t = 0.5 it is 1.5 px, and the
        // rectangle is inset by half the pen, 0.75 px, so the whole stroke falls inside the
        // widget.
        const qreal borde = 1.0 + _t;
        p.setPen(QPen(Tema::mezcla(Tema::kBorde, Tema::kPrimarioOscuro, _t), borde));
        p.setBrush(Tema::mezcla(Tema::kChip, Tema::kPrimarioOscuro, _t));
        p.drawRoundedRect(QRectF(rect()).adjusted(borde / 2, borde / 2, -borde / 2, -borde / 2), 10, 10);
    }

private:
    // Stores the progress, restyles title, detail and icon with colours mixed by t, and repaints;
    // called once in the constructor and at each animation step.
    void _aplicar(double t)
    {
        _t = t;
        setProperty("progreso", t);
        Tema::estilizarEtiqueta(_titulo, 13, Tema::mezcla(Tema::kTexto, Tema::kBlanco, t), true);
        Tema::estilizarEtiqueta(_detalle, 12, Tema::mezcla(_colorDetalle, Tema::kAzul100, t));
        if (_icono)
            Tema::estiloPropio(_icono, QStringLiteral("color: %1; background: transparent; border: none;")
                                           .arg(Tema::css(Tema::mezcla(_colorDetalle, Tema::kAzul100, t))));
        update();
    }

    QLabel *_titulo;
    QLabel *_detalle;
    QLabel *_icono = nullptr;
    QColor _colorDetalle;
    double _t = 0.0;
};

} // namespace

// ================================================================ shared rules

QString PantallaInstrumento::formatearFecha(const QString &texto)
{
    // Blank or whitespace-only text gives "Sin fecha"; other text is tried as ISO with
    // milliseconds, then as plain ISO.
    if (texto.trimmed().isEmpty())
        return QStringLiteral("Sin fecha");
    const QDateTime dt = QDateTime::fromString(texto.trimmed(), Qt::ISODateWithMs);
    const QDateTime dt2 = dt.isValid() ? dt : QDateTime::fromString(texto.trimmed(), Qt::ISODate);
    // Text that parses neither way is shown exactly as it came.
    if (!dt2.isValid())
        return texto;
    return FechaPantalla::formatear(dt2.date(), FechaPantalla::kDiaMesAnno);
}

QColor PantallaInstrumento::colorFecha(const QString &texto, const QDate &hoy)
{
    // Empty or unreadable dates get the neutral secondary colour rather than a due-date colour.
    if (texto.trimmed().isEmpty())
        return Tema::kTextoSecundario;
    QDateTime dt = QDateTime::fromString(texto.trimmed(), Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(texto.trimmed(), Qt::ISODate);
    if (!dt.isValid())
        return Tema::kTextoSecundario;
    // Whole days from today's midnight, truncated toward zero.
    const qint64 segundos = QDateTime(hoy, QTime(0, 0)).secsTo(dt);
    // Integer division truncates toward zero: 36000 s (today at 10:00) gives d = 0 and the warning
    // colour; -3600 s also gives d = 0 and is caught by the next test; -90000 s gives d = -1 and
    // the error colour; three days and 23 hours gives d = 3, warning; four days gives d = 4,
    // success.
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
    // The copy button in the top bar opens the dialog that copies this component's items from
    // another group.
    auto *copiar = botonIcono(QStringLiteral("content_copy"), _t.tooltipCopiar, Tema::kBlanco, 22,
                              Tema::cssAlfa(Tema::kBlanco, 40));
    accionesBarra()->addWidget(copiar);
    connect(copiar, &QToolButton::clicked, this, &PantallaInstrumento::_mostrarDialogoCopiar);
    carga()->requiereDatos(copiar);

    // The tabs stay over the load and the notice of a missing period.
    cuerpo()->addWidget(barraPestanas());

    // The stack over the load's content holds the no-period notice at index 0, an empty widget
    // when there is no notice text, and the tab pages at index 1; _reconstruir picks between them.
    _pila = new QStackedLayout(carga()->contenido());
    _pila->addWidget(_t.sinPeriodo.isEmpty()
                         ? new QWidget()
                         : crearAvisoSinPeriodo(this, _t.sinPeriodo, QStringLiteral("Volver al Dashboard")));
    auto *contenido1 = new QWidget();
    contenido1->setObjectName(QStringLiteral("tab1"));
    _tab1 = new QVBoxLayout(contenido1);
    _tab1->setContentsMargins(20, 16, 20, 20);
    _tab1->setSpacing(10);
    // Tab 1 grows with its cards and scrolls as a whole; tab 2 is added bare and its table view
    // scrolls itself.
    agregarPagina(areaDesplazable(contenido1));

    auto *contenido2 = new QWidget();
    contenido2->setObjectName(QStringLiteral("tab2"));
    _tab2 = new QVBoxLayout(contenido2);
    _tab2->setContentsMargins(20, 16, 20, 20);
    _tab2->setSpacing(12);
    agregarPagina(contenido2);
    _pila->addWidget(paginas());
    cuerpo()->addWidget(carga(), 1);
}

// Nothing is read in the constructor; the first load starts here.
void PantallaInstrumento::iniciar() { _cargarDatos(); }

QTableView *PantallaInstrumento::vistaNotas() const { return _vista; }

QModelIndex PantallaInstrumento::indiceNotas(qint64 ge, int columna) const
{
    // An invalid index comes back when the model is not built yet or the student `ge` has no row
    // in it.
    const int fila = _modelo ? _modelo->filaDe(ge) : -1;
    return fila < 0 ? QModelIndex() : _modelo->index(fila, columna);
}

bool PantallaInstrumento::notaEditable(qint64 ge) const
{
    // True only once the model exists, the scores of the selected item have been read, and the
    // student has a row.
    return _modelo && _modelo->cargadas() && indiceNotas(ge, ModeloNotasItem::kColNota).isValid();
}

std::optional<bool> PantallaInstrumento::estadoGuardado(qint64 ge) const
{
    const FilaNotas *f = _modelo ? _modelo->fila(ge) : nullptr;
    // nullopt when there is no model or no row for `ge`; otherwise the row's own `guardando`
    // value.
    return f ? f->guardando : std::nullopt;
}

// ================================================================ figures

double PantallaInstrumento::maximoDe(const Fila &item) const
{
    return Numeros::aDouble(item.value(QStringLiteral("puntos")), kPuntosPorDefecto);
}

int PantallaInstrumento::posicionDe(qint64 id) const
{
    // Linear scan comparing each item's "id"; positions start at 1 so 0 means absent: with ids [7,
    // 9], posicionDe(9) is 2 and posicionDe(5) is 0.
    for (int i = 0; i < _items.size(); ++i)
        if (Numeros::aEntero(_items[i].value(QStringLiteral("id"))) == id)
            return i + 1;
    return 0;
}

Fila PantallaInstrumento::itemActual() const
{
    // Empty both when nothing is selected and when the selected id is no longer among the loaded
    // items.
    if (!_seleccionId)
        return {};
    const int p = posicionDe(*_seleccionId);
    return p ? _items[p - 1] : Fila();
}

// These hooks give plain defaults: no percentage, nothing available, no rejection text, secondary
// colours, and the item's name as the table title with no subtitle.
double PantallaInstrumento::_porcentajeDe(double, const Fila &) { return 0.0; }
QString PantallaInstrumento::_infoDialogo(double)
{
    // The dialog's info line: the component's value formatted by Formato::corto, followed by "%
    // del componente".
    return Formato::corto(_valorRubro) + QStringLiteral("% del componente");
}
double PantallaInstrumento::_disponible(const Fila &) const { return 0.0; }
QString PantallaInstrumento::_rechazoPorcentaje(const QString &, double, bool *) { return QString(); }
QColor PantallaInstrumento::_colorLineaTarjeta(const Fila &) { return Tema::kTextoSecundario; }
QColor PantallaInstrumento::_colorDetalleChip(const Fila &) { return Tema::kTextoSecundario; }
QString PantallaInstrumento::_tituloTabla(const Fila &item, int)
{
    return item.value(QStringLiteral("nombre")).toString();
}
QString PantallaInstrumento::_subtituloTabla(const Fila &) { return QString(); }

// A new button on each call, so every place that shows one owns its own; the empty Fila opens the
// dialog for a new item.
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
    // The ignored horizontal policy lets a long component name shrink instead of widening the
    // header; the widget on the right stays vertically centred.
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
    // Icon, title, wrapped text and a New button, stacked and centred.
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
    // An em dash is shown when there is no period name.
    return _periodoNombre.isEmpty() ? QStringLiteral("—") : _periodoNombre;
}

// ================================================================ loading

bool PantallaInstrumento::cargando() const { return carga()->cargando(); }

void PantallaInstrumento::_cargarDatos()
{
    // What was typed goes first: the load, queued after it, reads it back.
    guardado()->vaciar();
    // With an item selected and a model built, the cells are locked and marked unread until this
    // load brings the scores back.
    if (_seleccionId && _modelo) {
        // Until the scores are read again nothing can be typed over them.
        _modelo->setCargadas(false);
        _setCamposHabilitados(false);
    }
    // Plain copies for the read, so the lambda running on the database reads no member of the
    // screen.
    const qint64 grupo = _grupoId, rubro = _rubroId;
    const std::optional<qint64> periodo = _periodoId;
    const Operaciones f = _operaciones;
    struct Datos {
        Filas estudiantes, items;
        std::optional<QMap<qint64, Fila>> notas;
        int generacion = 0;
    };
    // The item chosen when the read is made ("Reintentar" reads the one chosen then).
    carga()->cargar(
        QStringLiteral("Error cargando datos: "),
        [this, grupo, rubro, periodo, f] {
            // Taken each time this lambda runs, so a retry reads the item chosen at that moment
            // and gets a fresh generation.
            const std::optional<qint64> seleccion = _seleccionId;
            // Each read of scores takes a new number; if a later load or _seleccionar bumps
            // _cargaNotas before this one returns, its scores are dropped on arrival.
            const int generacion = ++_cargaNotas;
            return BaseDatos::lectura([=](Conexion &c) {
                Datos d;
                d.estudiantes = Api::obtenerEstudiantesConGrupoEstudianteId(c, grupo);
                // Without a period no items are listed, so the tabs show their empty views.
                if (periodo)
                    d.items = f.listar(c, grupo, *periodo, rubro);
                // Scores are read only for a selected item; otherwise d.notas stays empty and the
                // generation 0.
                if (seleccion) {
                    d.notas = f.notas(c, *seleccion);
                    d.generacion = generacion;
                }
                return d;
            });
        },
        [this](const Datos &d) {
            // Both lists are replaced and both tabs rebuilt before the scores are applied, so the
            // table already has the students' rows.
            _estudiantes = d.estudiantes;
            _items = d.items;
            _reconstruir();
            if (d.notas && d.generacion == _cargaNotas)
                _aplicarNotas(*d.notas);
        });
}

void PantallaInstrumento::_cargarNotas(qint64 itemId)
{
    const Operaciones f = _operaciones;
    // The same counter as the full load: whichever read started last is the only one applied.
    const int generacion = ++_cargaNotas;
    Asincrono::llamar(
        this, BaseDatos::lectura([f, itemId](Conexion &c) { return f.notas(c, itemId); }),
        [this, generacion](const QMap<qint64, Fila> &notas) {
            if (generacion == _cargaNotas)
                _aplicarNotas(notas);
        },
        // The fields stay disabled: nothing is typed over scores never read.
        [this, generacion](const QString &error) {
            // A stale read's error is ignored, as is one that arrives before the reason label
            // exists.
            if (generacion == _cargaNotas && _motivo)
                mostrarMotivo(_motivo, kMotivoSinNotas + error);
        });
}

void PantallaInstrumento::_aplicarNotas(const QMap<qint64, Fila> &notas)
{
    if (!_modelo)
        return;
    // A save of this item that failed shows what it will write, marked.
    const qint64 itemId = _seleccionId.value_or(0);
    QHash<qint64, EscrituraNotas> sinGuardar;
    // For each student, a save of this item still marked failed contributes the value it will
    // write, keyed by the student's grupo_estudiante_id, so the table shows that value instead of
    // the stored score.
    for (const Fila &e : std::as_const(_estudiantes)) {
        const GuardadoDiferido::Clave clave{itemId, Numeros::aEntero(e.value(QStringLiteral("grupo_estudiante_id")))};
        if (guardado()->fallido(clave))
            sinGuardar.insert(clave.fila, guardado()->valor(clave).value<EscrituraNotas>());
    }
    _modelo->cargarNotas(notas, sinGuardar);
    // The reason is cleared and the fields enabled only after the scores are in the model.
    if (_motivo)
        mostrarMotivo(_motivo, QString());
    _setCamposHabilitados(true);
}

// ================================================================ view

void PantallaInstrumento::_reconstruir()
{
    // The notice page shows only with no period and a notice text; with no notice text the tabs
    // are built anyway, with no items.
    if (!_periodoId && !_t.sinPeriodo.isEmpty()) {
        _pila->setCurrentIndex(0);
        return;
    }
    _construirTab1();
    _construirTab2();
    _pila->setCurrentIndex(1);
}

void PantallaInstrumento::_construirTab1()
{
    // Tab 1 is emptied and rebuilt whole at each load.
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
    Tema::estiloPropio(divisor, QStringLiteral("color: %1;").arg(css(Tema::kBorde)));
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
        // Badges are numbered from 1 in list order.
        l->addWidget(_insigniaTarjeta(item, i + 1));
        auto *textos = new QVBoxLayout();
        textos->setSpacing(4);
        const QString nombre = item.value(QStringLiteral("nombre")).toString();
        // A long name is cut with "…" and shown whole in its tooltip.
        auto *titulo = new EtiquetaRecortada(nombre.isEmpty() ? QStringLiteral("Sin nombre") : nombre);
        titulo->setObjectName(QStringLiteral("tituloItem"));
        Tema::estiloPropio(titulo,
                           QStringLiteral("font-size: 15px; font-weight: bold; color: %1;").arg(css(Tema::kTexto)));
        titulo->setMinimumWidth(50);
        titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        textos->addWidget(titulo);
        if (_conPorcentaje()) {
            // A thin bar of the item's share of the part.
            auto *barra = new BarraProgreso(6);
            const double pct = Numeros::aDouble(item.value(QStringLiteral("porcentaje")));
            // The fraction of the component's value: an item at 10 in a component worth 40 fills
            // 0.25 of the bar; a component value of 0 or less leaves it empty instead of dividing.
            barra->setValor(_valorRubro > 0 ? pct / _valorRubro : 0.0);
            textos->addWidget(barra);
        }
        textos->addWidget(conIcono(
            _iconoLinea(),
            Tema::etiquetaEstilo(_lineaTarjeta(item),
                                 QStringLiteral("font-size: 13px; color: %1;").arg(css(_colorLineaTarjeta(item)))),
            15, _colorLineaTarjeta(item)));
        l->addLayout(textos, 1);
        auto *editar = botonIcono(QStringLiteral("edit"), QStringLiteral("Editar"), Tema::kPrimario);
        auto *eliminar = botonIcono(QStringLiteral("delete"), QStringLiteral("Eliminar"), Tema::kError);
        // Each lambda holds its own copy of the item, so a card acts on the row it was built from
        // even after _items is replaced.
        connect(editar, &QToolButton::clicked, this, [this, item] { _mostrarDialogo(item); });
        connect(eliminar, &QToolButton::clicked, this, [this, item] { _confirmarEliminar(item); });
        l->addWidget(editar);
        l->addWidget(eliminar);
        _tab1->addWidget(tarjeta);
    }
    _tab1->addStretch();
}

// Built once, on the first tab-2 build; the model and view then live on across reloads and
// selections, which only refill them.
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
    _modelo = new ModeloNotasItem(_t.conObservacion, this);
    // A cell edited in the model asks for a write, which _programar schedules.
    connect(_modelo, &ModeloNotasItem::escrituraPedida, this, &PantallaInstrumento::_programar);
    // An annulled edit cancels the pending write of that student for the selected item; with
    // nothing selected there is nothing to cancel.
    connect(_modelo, &ModeloNotasItem::escrituraAnulada, this, [this](qint64 ge) {
        if (_seleccionId)
            guardado()->cancelar({*_seleccionId, ge});
    });
    _vista = new VistaNotasItem(_modelo, _t.columnaPorcentaje, _t.conObservacion);
    l->addWidget(_vista, 1);
    _tab2->addWidget(_tablaCaja, 1);
}

void PantallaInstrumento::_construirTab2()
{
    // _sinItems doubles as the mark that the pieces are already built.
    if (!_sinItems)
        _construirPiezasTab2();
    const bool hay = !_items.isEmpty();
    const Fila actual = itemActual();
    // One of three states shows: no items gives the notice; items and no selection give the chips
    // and the hint; items and a selection give the chips and the table.
    _sinItems->setVisible(!hay);
    _caption->setVisible(hay);
    _chips->setVisible(hay);
    _sinSeleccion->setVisible(hay && actual.isEmpty());
    _tablaCaja->setVisible(hay && !actual.isEmpty());
    if (!hay)
        return;

    // The chips are rebuilt from _items each time.
    vaciarLayout(_chips->layout());
    for (int i = 0; i < _items.size(); ++i) {
        const Fila item = _items[i];
        const qint64 id = Numeros::aEntero(item.value(QStringLiteral("id")));
        const bool sel = _seleccionId && *_seleccionId == id;
        auto *chip = new ChipItem([this, id] { _seleccionar(id); }, _tituloChip(item, i + 1), _detalleChip(item),
                                  _colorDetalleChip(item), _chipMostrado && *_chipMostrado == id, sel, _iconoLinea());
        chip->setProperty("itemId", id);
        // Chosen from the keyboard, the chip built again keeps the focus.
        Navegador::setClaveFoco(chip, QStringLiteral("item %1").arg(id));
        _chips->layout()->addWidget(chip);
    }
    // Updated only after the loop, so the next build compares with what this one showed.
    _chipMostrado = _seleccionId;
    if (!actual.isEmpty())
        _construirTabla();
    // Tab reads the page downwards: the chips, built anew, before the
    // table's heading and its grid.
    const QList<QWidget *> chips = OrdenFoco::paradas(_chips);
    // The tab order is chained only when there is at least one chip and the view exists.
    if (!chips.isEmpty() && _vista)
        OrdenFoco::encadenar(chips.last(), OrdenFoco::paradas(_encabezadoTabla) + OrdenFoco::paradas(_vista));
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
    // Called only with a current item, so _seleccionId holds a value here.
    auto *titulo = new EtiquetaRecortada(_tituloTabla(item, posicionDe(*_seleccionId)));
    Tema::estiloPropio(titulo,
                       QStringLiteral("font-size: 16px; font-weight: bold; color: %1;").arg(Tema::css(Tema::kBlanco)));
    titulo->setObjectName(QStringLiteral("tituloTabla"));
    titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titulos->addWidget(titulo);
    const QString sub = _subtituloTabla(item);
    if (!sub.isEmpty())
        titulos->addWidget(
            conIcono(_iconoLinea(),
                     Tema::etiquetaEstilo(sub, QStringLiteral("font-size: 12px; color: %1;").arg(css(Tema::kAzul100))),
                     14, Tema::kAzul100));
    lb->addLayout(titulos, 1);
    // Each pair from _chipsTabla becomes a caption above its value at the right of the band.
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
    // The scroll bar's width is added to the right margin so the headings line up with the rows
    // when the grid shows its vertical bar.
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
    // Widths mirror the rows: name stretch 3, scores 160, the third 110, the optional percentage
    // 110, the optional remark stretch 2. The remark takes columnas[4] with a percentage column
    // and columnas[3] without; columnas[1] is never read, its title coming from _columnaNotas.
    columna(_t.columnas.value(0), 0, 3, Qt::AlignLeft);
    columna(_columnaNotas(item), 160, 0, Qt::AlignCenter);
    columna(_t.columnas.value(2), 110, 0, Qt::AlignCenter);
    if (_t.columnaPorcentaje)
        columna(_t.columnas.value(3), 110, 0, Qt::AlignCenter);
    if (_t.conObservacion)
        columna(_t.columnas.value(_t.columnaPorcentaje ? 4 : 3), 0, 2, Qt::AlignLeft);
    // 24 px closes the headings.
    lh->addSpacing(24);
    le->addWidget(cabecera);

    // The rows in the students' order: the same students keep their rows.
    _modelo->setItem(maximoDe(item), [this, item](double nota) { return _porcentajeDe(nota, item); });
    _modelo->rellenar(_estudiantes);
}

void PantallaInstrumento::_setCamposHabilitados(bool habilitados)
{
    // The field the teacher was in gets the focus back once the scores are read.
    if (!habilitados)
        retenerFoco();
    if (_vista) {
        _vista->habilitarEditor(habilitados);
        // Every cell is reported changed so the view redraws all of them in their new state.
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
    // Set before the rebuild so the chips show the new choice and the table its item.
    _seleccionId = itemId;
    // The teacher's field is kept before the rows are emptied under it.
    _setCamposHabilitados(false);
    // The old item's scores are cleared so none of them shows or can be edited while the new ones
    // load.
    if (_modelo)
        _modelo->vaciar();
    if (_motivo)
        mostrarMotivo(_motivo, QString());
    _construirTab2();
    // This bumps the generation, so an earlier read still under way is dropped when it returns.
    _cargarNotas(itemId);
}

// ================================================================ entry and saving

void PantallaInstrumento::_programar(qint64 ge, const EscrituraNotas &e)
{
    // Without a selected item the edit has nowhere to go and is dropped.
    if (!_seleccionId)
        return;
    // The job captures the item, group, component and period as they are now; a later selection
    // does not redirect it.
    const qint64 itemId = *_seleccionId;
    const Operaciones fam = _operaciones;
    const qint64 grupo = _grupoId, rubro = _rubroId;
    const std::optional<qint64> periodo = _periodoId;
    GuardadoDiferido::Guardado g;
    // The write and the grade it changes go together, in one job.
    g.escritura = [=](Conexion &c) {
        fam.guardar(c, itemId, ge, e.nota, e.observacion);
        // Without a period only the score or remark is written.
        if (periodo)
            fam.sincronizar(c, ge, grupo, *periodo, rubro);
    };
    // Kept with the save so _aplicarNotas can show what a failed save will write.
    g.valor = QVariant::fromValue(e);
    // The rows show the selected item: a save of another item (tried again
    // by itself) leaves them alone.
    g.alEncolar = [this, itemId, ge, e] {
        // The row is marked only while its item is still selected.
        if (_seleccionId == itemId)
            _modelo->marcarEncolada(ge, e);
    };
    g.alTerminar = [this, itemId, ge, e](const QString &error) {
        if (_seleccionId != itemId)
            return;
        // An empty error means the write succeeded.
        if (error.isEmpty())
            _modelo->marcarEscrita(ge, e);
        else
            _modelo->marcarFallida(ge);
    };
    // The key is the item and student; a score waits 600 ms after the last keystroke, a remark 800
    // ms.
    guardado()->programar({itemId, ge}, e.deNota ? kDemoraNota : kDemoraObservacion, std::move(g));
}

// ================================================================ items

void PantallaInstrumento::_confirmarEliminar(const Fila &item)
{
    const QString nombre = item.value(QStringLiteral("nombre")).toString();
    // Declining the confirmation leaves everything as it was.
    if (!confirmar(this, _t.tituloEliminar,
                   QStringLiteral("¿Eliminar ") + comillas(nombre) + QStringLiteral("?\n") + _t.pieEliminar))
        return;
    const qint64 id = Numeros::aEntero(item.value(QStringLiteral("id")));
    // What was typed is written first; once the item is gone, its saves
    // that failed go with it.
    guardado()->vaciar();
    // The selection is cleared before deleting, so the reload afterwards asks for no scores of the
    // removed item.
    if (_seleccionId && *_seleccionId == id)
        _seleccionId.reset();
    const Operaciones f = _operaciones;
    Asincrono::guardar(
        this, QStringLiteral("No se pudo eliminar ") + comillas(nombre),
        BaseDatos::trabajo([f, id](Conexion &c) { f.eliminar(c, id); }),
        [this, id] {
            // Only after a successful delete are the item's saves, failed ones included, dropped
            // and the data reloaded; on failure the selection stays cleared and only the error
            // shows.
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
    // Each candidate group's line: the info text, its "num_items" count, then the closing text.
    textos.contenido = [info = _t.copiaInfo, fin = _t.copiaInfoFin](const Fila &g) {
        return info + QString::number(Numeros::aEntero(g.value(QStringLiteral("num_items")))) + fin;
    };
    const qint64 grupo = _grupoId, rubro = _rubroId;
    const double valor = _valorRubro;
    const Operaciones f = _operaciones;
    DialogoCopia::ofrecer(
        this, textos, {}, Api::obtenerGruposParaCopiarRubro(grupo, rubro, f.tabla),
        [this, grupo, rubro, valor, f](qint64 origen) {
            Asincrono::guardar(
                this, QStringLiteral("No se pudo copiar del otro grupo"),
                BaseDatos::trabajo([=](Conexion &c) { return f.copiar(c, grupo, origen, rubro, valor); }),
                [this](int n) {
                    BarraMensajes::Opciones o;
                    o.duracionMs = 3000;
                    o.icono = QStringLiteral("check_circle");
                    // For n = 3 the bar shows "3" followed by copiaExito for three seconds, then
                    // the data is reloaded.
                    BarraMensajes::mostrar(this, QString::number(n) + _t.copiaExito, TipoMensaje::Exito, o);
                    _cargarDatos();
                },
                [this](const QString &error) { BarraMensajes::error(this, QStringLiteral("Error al copiar: ") + error); });
        });
}
