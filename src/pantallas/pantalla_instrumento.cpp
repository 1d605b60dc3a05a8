#include "pantalla_instrumento.h"
#include "servicios/api.h"
#include "servicios/numeros.h"
#include "widgets/asincrono.h"
#include "widgets/aviso_sin_periodo.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogo_copia.h"
#include "widgets/dialogo_trabajo.h"
#include "widgets/filtro_entrada.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/guardado_diferido.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/pulsable.h"
#include "widgets/selectores.h"
#include "widgets/flujo.h"
#include "widgets/tema.h"

#include <QAction>
#include <QDateTime>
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

    _ChipItem(std::function<void()> alPulsar, const QString &titulo, const QString &detalle,
              const QColor &colorDetalle, bool antes, bool ahora)
        : Pulsable(std::move(alPulsar)), _colorDetalle(colorDetalle)
    {
        setObjectName(QStringLiteral("chipItem"));
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(14, 8, 14, 8);
        l->setSpacing(2);
        _titulo = Tema::etiquetaFuente(titulo, 13, Tema::kTexto, true);
        _titulo->setObjectName(QStringLiteral("tituloChip"));
        _titulo->setTextFormat(Qt::PlainText);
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
        p.setPen(QPen(mezcla(Tema::kBorde, Tema::kPrimarioOscuro, _t), borde));
        p.setBrush(mezcla(Tema::kChip, Tema::kPrimarioOscuro, _t));
        p.drawRoundedRect(QRectF(rect()).adjusted(borde / 2, borde / 2, -borde / 2, -borde / 2), 10, 10);
    }

private:
    static QColor mezcla(const QColor &a, const QColor &b, double t)
    {
        return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                                float(a.blueF() + (b.blueF() - a.blueF()) * t));
    }
    void _aplicar(double t)
    {
        _t = t;
        setProperty("progreso", t);
        Tema::estilizarEtiqueta(_titulo, 13, mezcla(Tema::kTexto, Qt::white, t), true);
        Tema::estilizarEtiqueta(_detalle, 12, mezcla(_colorDetalle, Tema::kTextoSobreOscuro, t));
        update();
    }

    QLabel *_titulo;
    QLabel *_detalle;
    QColor _colorDetalle;
    double _t = 0.0;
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

PantallaInstrumento::PantallaInstrumento(qint64 grupoId, qint64 rubroId, double valorRubro,
                                         const QString &nombreRubro, const QString &tituloGrupo,
                                         std::optional<qint64> periodoId, const QString &periodoNombre,
                                         const Familia &familia, const Textos &textos)
    : PantallaPestanas(nombreRubro, QStringLiteral("pestanasInstrumento"), {textos.iconoTab1, textos.tab1},
                       {QStringLiteral("edit_note"), QStringLiteral("Ingresar notas")}, QStringLiteral("las notas")),
      _familia(familia), _t(textos), _grupoId(grupoId), _rubroId(rubroId),
      _valorRubro(valorRubro), _nombreRubro(nombreRubro), _tituloGrupo(tituloGrupo), _periodoId(periodoId),
      _periodoNombre(periodoNombre)
{
    setSubtitulo(tituloGrupo);
    auto *copiar = botonIcono(QStringLiteral("content_copy"), _t.tooltipCopiar, Qt::white, 22,
                              Tema::cssAlfa(Qt::white, 40));
    accionesBarra()->addWidget(copiar);
    connect(copiar, &QToolButton::clicked, this, &PantallaInstrumento::_mostrarDialogoCopiar);

    // The tabs stay over the load and the notice of a missing period.
    cuerpo()->addWidget(barraPestanas());

    auto *contenedor = new QWidget();
    _pila = new QStackedLayout(contenedor);
    _pila->addWidget(crearCargaCentrada());
    _pila->addWidget(_t.sinPeriodo.isEmpty() ? new QWidget()
                                             : crearAvisoSinPeriodo(this, _t.sinPeriodo,
                                                                    QStringLiteral("Volver al Dashboard")));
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

QLineEdit *PantallaInstrumento::campoNota(qint64 ge) const
{
    auto it = _filas.constFind(ge);
    return it == _filas.constEnd() ? nullptr : it->nota;
}

QLineEdit *PantallaInstrumento::campoObservacion(qint64 ge) const
{
    auto it = _filas.constFind(ge);
    return it == _filas.constEnd() ? nullptr : it->observacion;
}

// ================================================================ figures

double PantallaInstrumento::maximoDe(const Fila &item) const
{
    return numeros::aDouble(item.value(QStringLiteral("puntos")), kPuntosPorDefecto);
}

int PantallaInstrumento::posicionDe(qint64 id) const
{
    for (int i = 0; i < _items.size(); ++i)
        if (numeros::aEntero(_items[i].value(QStringLiteral("id"))) == id)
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
    auto *b = new QPushButton(Tema::icono(QStringLiteral("add"), Qt::white, 18), _t.botonNuevo);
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
    auto *nombre = Tema::etiquetaEstilo(_nombreRubro, QStringLiteral("font-size: 17px; font-weight: bold; color: %1;").arg(css(Tema::kTexto)));
    nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    textos->addWidget(nombre);
    auto *segunda = Tema::etiquetaEstilo(linea, QStringLiteral("font-size: 13px; color: %1;").arg(css(Tema::kTextoSecundario)));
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
    l->addWidget(Tema::etiquetaEstilo(titulo, QStringLiteral("font-size: 18px; font-weight: bold; color: %1;").arg(css(Tema::kTextoSecundario))),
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
    const Familia f = _familia;
    struct Datos {
        Filas estudiantes, items;
        std::optional<QMap<qint64, Fila>> notas;
    };
    const int generacion = ++_cargaNotas;
    asincrono::llamar(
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
    const Familia f = _familia;
    const int generacion = ++_cargaNotas;
    asincrono::llamar(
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
        const qint64 ge = numeros::aEntero(e.value(QStringLiteral("grupo_estudiante_id")));
        const Fila n = notas.value(ge);
        const QVariant v = n.value(QStringLiteral("nota"));
        std::optional<double> nota;
        if (!v.isNull() && v.isValid())
            nota = numeros::aDouble(v);
        _dirov.insert(ge, nota);
        _almacenado.insert(ge, nota);
        _observaciones.insert(ge, n.value(QStringLiteral("observacion")).toString());
        FilaTabla &fila = _filaDe(ge);
        fila.nota->setText(nota ? corto(*nota) : QString());
        if (fila.observacion)
            fila.observacion->setText(_observaciones.value(ge));
        _refrescarFila(ge);
    }
    _notasCargadas = true;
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
                                   .arg(css(Tema::kSuperficie), css(Tema::kBorde)));
        auto *l = new QHBoxLayout(tarjeta);
        l->setContentsMargins(16, 12, 12, 12);
        l->setSpacing(14);
        l->addWidget(_insigniaTarjeta(item, i + 1));
        auto *textos = new QVBoxLayout();
        textos->setSpacing(4);
        const QString nombre = item.value(QStringLiteral("nombre")).toString();
        auto *titulo = Tema::etiquetaEstilo(nombre.isEmpty() ? QStringLiteral("Sin nombre") : nombre,
                                QStringLiteral("font-size: 15px; font-weight: bold; color: %1;").arg(css(Tema::kTexto)));
        titulo->setToolTip(Tema::ayudaPlana(nombre));
        titulo->setMinimumWidth(50);
        titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        textos->addWidget(titulo);
        if (_conPorcentaje()) {
            // A thin bar of the item's share of the part.
            auto *barra = new BarraProgreso(6);
            const double pct = numeros::aDouble(item.value(QStringLiteral("porcentaje")));
            barra->setValor(_valorRubro > 0 ? pct / _valorRubro : 0.0);
            textos->addWidget(barra);
        }
        textos->addWidget(Tema::etiquetaEstilo(_lineaTarjeta(item), QStringLiteral("font-size: 13px; color: %1;")
                                                            .arg(css(_colorLineaTarjeta(item)))));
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

    _caption = Tema::etiquetaEstilo(_t.captionSelector,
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
    auto *filas = new QWidget();
    filas->setObjectName(QStringLiteral("filasNotas"));
    _filasLayout = new QVBoxLayout(filas);
    _filasLayout->setContentsMargins(0, 0, 0, 0);
    _filasLayout->setSpacing(0);
    _filasLayout->addStretch();
    auto *area = areaDesplazable(filas, true);
    area->setObjectName(QStringLiteral("areaNotas"));
    l->addWidget(area, 1);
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
        const qint64 id = numeros::aEntero(item.value(QStringLiteral("id")));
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

PantallaInstrumento::FilaTabla &PantallaInstrumento::_filaDe(qint64 ge)
{
    auto it = _filas.find(ge);
    if (it != _filas.end())
        return *it;
    if (!_sinItems)
        _construirPiezasTab2();
    FilaTabla f;
    auto *fila = new QWidget();
    fila->setObjectName(QStringLiteral("filaNota"));
    fila->setAttribute(Qt::WA_StyledBackground);
    f.fila = fila;
    auto *l = new QHBoxLayout(fila);
    l->setContentsMargins(12, 6, 8, 6);
    l->setSpacing(10);
    f.nombre = Tema::etiquetaPlana();
    f.nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    f.nombre->setMinimumWidth(120);
    f.nombre->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(css(Tema::kTexto)));
    l->addWidget(f.nombre, 3);

    auto *caja = new QWidget();
    caja->setFixedWidth(160);
    auto *lc = new QVBoxLayout(caja);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(2);
    f.nota = new QLineEdit();
    f.nota->setObjectName(QStringLiteral("campoNota"));
    f.nota->setPlaceholderText(QStringLiteral("—"));
    f.nota->setAlignment(Qt::AlignCenter);
    f.nota->setMinimumHeight(36);
    FiltroEntrada::aplicar(f.nota, kFiltroNota);
    lc->addWidget(f.nota);
    if (!_t.conObservacion) {
        f.error = Tema::etiquetaPlana();
        f.error->setObjectName(QStringLiteral("errorNota"));
        f.error->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(css(Tema::kError)));
        f.error->hide();
        lc->addWidget(f.error);
    } else {
        f.marca = f.nota->addAction(Tema::icono(QStringLiteral("error"), Tema::kError, 18), QLineEdit::TrailingPosition);
        f.marca->setVisible(false);
    }
    l->addWidget(caja, 0, Qt::AlignVCenter);
    f.notaCaja = caja;

    f.calificacion = Tema::etiquetaPlana();
    f.calificacion->setObjectName(QStringLiteral("calificacion"));
    f.calificacion->setFixedWidth(110);
    f.calificacion->setAlignment(Qt::AlignCenter);
    l->addWidget(f.calificacion);
    if (_t.columnaPorcentaje) {
        f.porcentaje = Tema::etiquetaPlana();
        f.porcentaje->setObjectName(QStringLiteral("porcentaje"));
        f.porcentaje->setFixedWidth(110);
        f.porcentaje->setAlignment(Qt::AlignCenter);
        l->addWidget(f.porcentaje);
    }
    if (_t.conObservacion) {
        f.observacion = new QLineEdit();
        f.observacion->setObjectName(QStringLiteral("campoObservacion"));
        f.observacion->setPlaceholderText(QStringLiteral("Observación..."));
        f.observacion->setMinimumHeight(36);
        l->addWidget(f.observacion, 2);
        connect(f.observacion, &QLineEdit::textEdited, this, [this, ge] { _onObservacionChanged(ge); });
    }
    // The status sits in the middle of its row, whatever the row's height.
    auto *estado = new QWidget();
    estado->setObjectName(QStringLiteral("estadoGuardado"));
    estado->setFixedSize(24, 24);
    auto *le = new QStackedLayout(estado);
    auto centrado = [](QWidget *w) {
        auto *marco = new QWidget();
        auto *lm = new QHBoxLayout(marco);
        lm->setContentsMargins(0, 0, 0, 0);
        lm->addWidget(w, 0, Qt::AlignCenter);
        return marco;
    };
    le->addWidget(new QWidget());
    le->addWidget(centrado(new AnilloProgreso(16, Tema::kPrimario)));
    auto *fallo = Tema::etiquetaIcono(QStringLiteral("error"), 20, Tema::kError);
    fallo->setObjectName(QStringLiteral("iconoFallo"));
    fallo->setToolTip(QStringLiteral("No se pudo guardar"));
    le->addWidget(centrado(fallo));
    l->addWidget(estado, 0, Qt::AlignVCenter);
    f.estado = estado;
    // Only the teacher's typing schedules a save (textEdited, after the filter).
    connect(f.nota, &QLineEdit::textEdited, this, [this, ge] { _onNotaChanged(ge); });
    f.nota->setEnabled(_notasCargadas);
    if (f.observacion)
        f.observacion->setEnabled(_notasCargadas);
    _filasLayout->insertWidget(_filasLayout->count() - 1, fila);
    return *_filas.insert(ge, f);
}

void PantallaInstrumento::_construirTabla()
{
    const Fila item = itemActual();
    QLayout *le = _encabezadoTabla->layout();
    vaciarLayout(le);

    QHBoxLayout *lb = banda(QStringLiteral("bandaTabla"), Tema::kPrimarioOscuro, 22);
    if (!_iconoTabla().isEmpty())
        lb->addWidget(Tema::etiquetaIcono(_iconoTabla(), 24, Qt::white));
    auto *titulos = new QVBoxLayout();
    titulos->setSpacing(2);
    auto *titulo = Tema::etiquetaEstilo(_tituloTabla(item, posicionDe(*_seleccionId)),
                            QStringLiteral("font-size: 16px; font-weight: bold; color: white;"));
    titulo->setObjectName(QStringLiteral("tituloTabla"));
    titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titulos->addWidget(titulo);
    const QString sub = _subtituloTabla(item);
    if (!sub.isEmpty())
        titulos->addWidget(Tema::etiquetaEstilo(sub, QStringLiteral("font-size: 12px; color: %1;").arg(css(Tema::kTextoSobreOscuro))));
    lb->addLayout(titulos, 1);
    for (const auto &[caption, valor] : _chipsTabla(item)) {
        // A caption in small light type over its value in bold white.
        auto *chip = new QVBoxLayout();
        chip->setSpacing(0);
        chip->addWidget(Tema::etiquetaEstilo(caption, QStringLiteral("font-size: 11px; color: %1;").arg(css(Tema::kTextoSobreOscuro))));
        chip->addWidget(Tema::etiquetaEstilo(valor, QStringLiteral("font-size: 15px; font-weight: bold; color: white;")));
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

    // The rows in the students' order; rows of students no longer listed hide.
    QSet<qint64> listados;
    int i = 0;
    for (const Fila &e : std::as_const(_estudiantes)) {
        const qint64 ge = numeros::aEntero(e.value(QStringLiteral("grupo_estudiante_id")));
        listados.insert(ge);
        FilaTabla &f = _filaDe(ge);
        if (_filasLayout->indexOf(f.fila) != i) {
            _filasLayout->removeWidget(f.fila);
            _filasLayout->insertWidget(i, f.fila);
        }
        estilo(f.fila, QStringLiteral("#filaNota { background: %1; }").arg(css(i % 2 ? Tema::kFilaAlterna : Tema::kSuperficie)));
        const QString nombre = e.value(QStringLiteral("nombre_completo")).toString();
        f.nombre->setText(nombre);
        f.nombre->setToolTip(Tema::ayudaPlana(nombre));
        f.fila->show();
        _refrescarFila(ge);
        ++i;
    }
    for (auto it = _filas.begin(); it != _filas.end(); ++it)
        if (!listados.contains(it.key()))
            it->fila->hide();
}

void PantallaInstrumento::_refrescarFila(qint64 ge)
{
    auto it = _filas.find(ge);
    if (it == _filas.end())
        return;
    FilaTabla &f = *it;
    const Fila item = itemActual();
    const double maximo = maximoDe(item);
    const std::optional<double> v = _dirov.value(ge);
    const bool marcado = _excedidos.contains(ge) || !_errores.value(ge).isEmpty();
    estilo(f.nota, QStringLiteral("QLineEdit { font-weight: bold; font-size: 14px; color: %1; background: %2;"
                                         " border: %3px solid %4; border-radius: 8px; }")
                              .arg(css(_excedidos.contains(ge) ? Tema::kError : Tema::kTexto),
                                   css(marcado ? Tema::kErrorFondo : Tema::kSuperficie), marcado ? "2" : "1",
                                   css(marcado ? Tema::kError : Tema::kContorno)));
    if (f.error) {
        f.error->setText(_errores.value(ge));
        f.error->setVisible(!_errores.value(ge).isEmpty());
    }
    if (f.marca) {
        f.marca->setVisible(_excedidos.contains(ge));
        f.marca->setToolTip(QStringLiteral("Supera los puntos máximos (") + corto(maximo) + QStringLiteral(" pts)"));
    }
    const QString gris = QStringLiteral("font-size: 14px; color: %1;").arg(css(Tema::kTextoSecundario));
    const QString lleno = QStringLiteral("font-size: 14px; font-weight: bold; color: %1;")
                              .arg(css(_t.conObservacion ? Tema::kPrimario : Tema::kTexto));
    if (!v || !(maximo > 0.0)) {
        f.calificacion->setText(QStringLiteral("—"));
        estilo(f.calificacion, gris);
    } else {
        f.calificacion->setText(corto(*v / maximo * 100.0));
        estilo(f.calificacion, lleno);
    }
    if (f.porcentaje) {
        if (!v || !(maximo > 0.0)) {
            f.porcentaje->setText(QStringLiteral("—"));
            estilo(f.porcentaje, gris);
        } else {
            f.porcentaje->setText(corto(_porcentajeDe(*v, item)) + QStringLiteral("%"));
            estilo(f.porcentaje, lleno);
        }
    }
    auto *pila = static_cast<QStackedLayout *>(f.estado->layout());
    const std::optional<bool> g = _guardando.value(ge);
    pila->setCurrentIndex(!g ? 0 : (*g ? 1 : 2));
}

void PantallaInstrumento::_setCamposHabilitados(bool habilitados)
{
    // The field the teacher was in gets the focus back once the scores are read.
    if (!habilitados)
        retenerFoco();
    for (FilaTabla &f : _filas) {
        f.nota->setEnabled(habilitados);
        if (f.observacion)
            f.observacion->setEnabled(habilitados);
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
    for (FilaTabla &f : _filas) {
        f.nota->clear();
        if (f.observacion)
            f.observacion->clear();
    }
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
    FilaTabla &f = _filaDe(ge);
    const QString texto = f.nota->text();
    const Fila item = itemActual();
    if (item.isEmpty() || !_seleccionId)
        return;
    const qint64 itemId = *_seleccionId;
    const double maximo = maximoDe(item);
    const bool teniaPendiente = _observacionSinGuardar.contains(ge);
    guardado()->cancelar(ge);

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
    FilaTabla &f = _filaDe(ge);
    _observaciones.insert(ge, f.observacion->text());
    _observacionSinGuardar.insert(ge);
    guardado()->cancelar(ge);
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
    const QString enCampo = _filaDe(ge).nota->text();
    const bool sinNumero = !enCampo.isEmpty() && !FiltroEntrada::leerDecimal(enCampo);
    const std::optional<double> nota =
        _excedidos.contains(ge) || sinNumero ? _almacenado.value(ge) : _dirov.value(ge);
    _programar(ge, itemId, nota, recortada.isEmpty() ? QString() : recortada, demora, false);
}

void PantallaInstrumento::_programar(qint64 ge, qint64 itemId, std::optional<double> nota, const QString &obs,
                                     int demora, bool conProgreso)
{
    const Familia fam = _familia;
    const qint64 grupo = _grupoId, rubro = _rubroId;
    const std::optional<qint64> periodo = _periodoId;
    GuardadoDiferido::Guardado g;
    // The write and the grade it changes go together, in one job.
    g.escritura = [=](Conexion &c) {
        fam.guardar(c, itemId, ge, nota, obs);
        if (periodo)
            fam.sincronizar(c, ge, grupo, *periodo, rubro);
    };
    g.alEncolar = [this, ge, nota, conProgreso] {
        _almacenado.insert(ge, nota);
        _observacionSinGuardar.remove(ge);
        if (conProgreso) {
            _guardando.insert(ge, true);
            _refrescarFila(ge);
        }
    };
    g.alTerminar = [this, ge, conProgreso](const QString &error) {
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
    guardado()->programar(ge, demora, std::move(g));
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
    info->setStyleSheet(QStringLiteral("#infoDialogo { background: %1; border-radius: 8px; }").arg(css(Tema::kPrimarioClaro)));
    auto *li = new QHBoxLayout(info);
    li->setContentsMargins(12, 10, 12, 10);
    auto *izq = Tema::etiquetaEstilo(_nombreRubro, QStringLiteral("font-weight: bold; color: %1;").arg(css(Tema::kPrimarioOscuro)));
    izq->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    li->addWidget(izq, 1);
    const QColor colorInfo = _conPorcentaje() && !(disponible > 0) ? Tema::kError : Tema::kPrimarioOscuro;
    li->addWidget(Tema::etiquetaEstilo(_infoDialogo(disponible), QStringLiteral("font-weight: bold; color: %1;").arg(css(colorInfo))));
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
            porcentaje->setTexto(exacto(numeros::aDouble(item.value(QStringLiteral("porcentaje")))));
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
        id = numeros::aEntero(item.value(QStringLiteral("id")));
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
        asincrono::llamar(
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
    const qint64 id = numeros::aEntero(item.value(QStringLiteral("id")));
    guardado()->vaciar();
    if (_seleccionId && *_seleccionId == id)
        _seleccionId.reset();
    const Familia f = _familia;
    asincrono::llamar(
        this, BaseDatos::trabajo([f, id](Conexion &c) { f.eliminar(c, id); }), [this] { _cargarDatos(); },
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
        return info + QString::number(numeros::aEntero(g.value(QStringLiteral("num_items")))) + fin;
    };
    const qint64 grupo = _grupoId, rubro = _rubroId;
    const double valor = _valorRubro;
    const Familia f = _familia;
    DialogoCopia::ofrecer(this, textos, {}, Api::obtenerGruposParaCopiarRubro(grupo, rubro, f.tabla),
                          [this, grupo, rubro, valor, f](qint64 origen) {
                              asincrono::llamar(
                                  this,
                                  BaseDatos::trabajo([=](Conexion &c) { return f.copiar(c, grupo, origen, rubro, valor); }),
                                  [this](int n) {
                                      BarraMensajes::Opciones o;
                                      o.duracionMs = 3000;
                                      o.icono = QStringLiteral("check_circle");
                                      BarraMensajes::mostrar(this, QString::number(n) + _t.copiaExito, TipoMensaje::Exito, o);
                                      _cargarDatos();
                                  },
                                  [this](const QString &error) {
                                      BarraMensajes::error(this, QStringLiteral("Error al copiar: ") + error);
                                  });
                          });
}
