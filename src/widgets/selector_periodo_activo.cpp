#include "selector_periodo_activo.h"
#include "asincrono.h"
#include "dialogos.h"
#include "formato.h"
#include "mensajes.h"
#include "progreso.h"
#include "pulsable.h"
#include "servicios/api.h"
#include "servicios/numeros.h"
#include "tema.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kAnchoMinimo = 480;
constexpr int kAnchoMaximo = 560;


// An icon on a coloured circle.
QLabel *iconoEnCirculo(const QString &icono, const QColor &fondo, const QColor &color, int diametro, int px)
{
    QLabel *l = Tema::etiquetaIcono(icono, px, color);
    l->setFixedSize(diametro, diametro);
    l->setStyleSheet(l->styleSheet().replace(QStringLiteral("background: transparent;"), QString())
                     + QStringLiteral("background: %1; border-radius: %2px;")
                           .arg(fondo.name(QColor::HexArgb))
                           .arg(diametro / 2));
    return l;
}

QLabel *texto(const QString &t, const QString &estilo)
{
    auto *l = new QLabel(t);
    l->setStyleSheet(estilo + QStringLiteral(" background: transparent; border: none;"));
    return l;
}

// A label over a value, beside an icon on a circle.
QWidget *filaEtiquetada(const QString &icono, const QColor &circulo, const QString &etiqueta, const QString &valor,
                        const QColor &colorValor)
{
    auto *w = new QWidget();
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(iconoEnCirculo(icono, circulo, Qt::white, 36, 20));
    auto *textos = new QVBoxLayout();
    textos->setSpacing(0);
    textos->addWidget(texto(etiqueta, QStringLiteral("color: %1; font-size: 11px;").arg(Tema::css(Tema::kGris600))));
    QLabel *v = texto(valor, QStringLiteral("color: %1; font-size: 15px; font-weight: bold;").arg(Tema::css(colorValor)));
    v->setObjectName(QStringLiteral("valor"));
    textos->addWidget(v);
    l->addLayout(textos, 1);
    return w;
}

// The header card: a light tint fading to white, with a border.
QFrame *marcoTarjeta(const QString &nombre, const QColor &tinte, const QColor &borde)
{
    auto *tarjeta = new QFrame();
    tarjeta->setObjectName(nombre);
    tarjeta->setStyleSheet(QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %2,"
                                          " stop:1 %4); border: 1px solid %3; border-radius: 14px; }")
                               .arg(nombre, Tema::css(tinte), Tema::css(borde), Tema::css(Tema::kSuperficie)));
    return tarjeta;
}

// A list that grows with its content up to a height, then scrolls.
class _ListaAcotada : public QScrollArea {
public:
    explicit _ListaAcotada(int altoMaximo) : _altoMaximo(altoMaximo)
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setMaximumHeight(altoMaximo);
    }
    QSize sizeHint() const override
    {
        const QSize s = widget() ? widget()->sizeHint() : QSize(0, 0);
        return {s.width() + verticalScrollBar()->sizeHint().width(), qMin(s.height() + 8, _altoMaximo)};
    }
    QSize minimumSizeHint() const override { return {0, qMin(sizeHint().height(), _altoMaximo)}; }

protected:
    // The content grew or shrank (its periods came in): the list asks its
    // dialog for the new height.
    bool viewportEvent(QEvent *e) override
    {
        if (e->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::viewportEvent(e);
    }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::event(e);
    }

private:
    int _altoMaximo;
};
} // namespace

SelectorPeriodoActivo::SelectorPeriodoActivo(qint64 docenteId, std::function<void()> onPeriodoCambiado,
                                             QWidget *padre)
    : QWidget(padre), _docenteId(docenteId), _onPeriodoCambiado(std::move(onPeriodoCambiado)),
      _pila(new QStackedLayout(this))
{
    auto *anillo = new QWidget();
    auto *la = new QHBoxLayout(anillo);
    la->setContentsMargins(0, 8, 0, 8);
    la->addWidget(new AnilloProgreso(32, Qt::white), 0, Qt::AlignCenter);
    _pila->addWidget(anillo);
    _cargar();
}

void SelectorPeriodoActivo::_cargar()
{
    _mostrarVista(Vista::Cargando);
    asincrono::llamar(
        this, Api::obtenerPeriodoActivoDocente(_docenteId),
        [this](const Fila &activo) {
            _periodoActivo = activo;
            _mostrarVista(activo.isEmpty() ? Vista::SinPeriodo : Vista::Periodo);
        },
        [](const QString &error) { qWarning().noquote() << "Error leyendo el período activo:" << error; });
}

void SelectorPeriodoActivo::_mostrarVista(Vista vista)
{
    _vista = vista;
    if (_contenido) {
        _pila->removeWidget(_contenido);
        _contenido->deleteLater();
        _contenido = nullptr;
    }
    if (vista != Vista::Cargando) {
        _contenido = vista == Vista::Periodo ? _construirTarjeta() : _construirTarjetaSinPeriodo();
        _pila->addWidget(_contenido);
        _pila->setCurrentWidget(_contenido);
    } else {
        _pila->setCurrentIndex(0);
    }
    // Only a card can be clicked; the ring cannot.
    setCursor(vista == Vista::Cargando ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

QWidget *SelectorPeriodoActivo::_construirTarjeta()
{
    QFrame *tarjeta = marcoTarjeta(QStringLiteral("tarjetaPeriodoActivo"), Tema::kPrimarioClaro, Tema::kPrimario);
    auto *l = new QVBoxLayout(tarjeta);
    l->setContentsMargins(16, 12, 16, 12);
    l->setSpacing(10);
    l->addWidget(filaEtiquetada(QStringLiteral("school"), Tema::kPrimario, QStringLiteral("Año lectivo"),
                                _periodoActivo.value(QStringLiteral("periodo_lectivo_nombre")).toString(),
                                Tema::kPrimarioOscuro));
    auto *divisor = new QFrame();
    divisor->setFixedHeight(1);
    divisor->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(Tema::css(Tema::kAzul100)));
    l->addWidget(divisor);
    auto *segunda = new QHBoxLayout();
    segunda->addWidget(filaEtiquetada(QStringLiteral("calendar_today"), Tema::kNaranja600, QStringLiteral("Período actual"),
                                      _periodoActivo.value(QStringLiteral("periodo_nombre")).toString(),
                                      Tema::kNaranja900),
                       1);
    segunda->addWidget(Tema::etiquetaIcono(QStringLiteral("touch_app"), 22, Tema::kPrimario));
    l->addLayout(segunda);
    return tarjeta;
}

QWidget *SelectorPeriodoActivo::_construirTarjetaSinPeriodo()
{
    // Without a stored period the card still opens the dialog, so that the
    // teacher can choose one.
    QFrame *tarjeta = marcoTarjeta(QStringLiteral("tarjetaSinPeriodo"), Tema::kNaranja50, Tema::kNaranja600);
    auto *l = new QHBoxLayout(tarjeta);
    l->setContentsMargins(16, 12, 16, 12);
    l->addWidget(filaEtiquetada(QStringLiteral("event_busy"), Tema::kNaranja600, QStringLiteral("Sin período activo"),
                                QStringLiteral("Seleccionar período"), Tema::kNaranja900),
                 1);
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("touch_app"), 22, Tema::kNaranja900));
    return tarjeta;
}

void SelectorPeriodoActivo::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && _vista != Vista::Cargando) {
        _mostrarSelectorPeriodo();
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

void SelectorPeriodoActivo::_mostrarSelectorPeriodo()
{
    const auto sinAviso = [](const QString &error) {
        qWarning().noquote() << "Error abriendo el selector de período:" << error;
    };
    asincrono::llamar(
        this, Api::obtenerPeriodosLectivos(),
        [this, sinAviso](const Filas &lectivos) {
            asincrono::llamar(
                this, Api::obtenerPeriodoActivoDocente(_docenteId),
                [this, lectivos](const Fila &activo) { _abrirDialogo(lectivos, activo); }, sinAviso);
        },
        sinAviso);
}

void SelectorPeriodoActivo::_abrirDialogo(const Filas &lectivos, const Fila &activo)
{
    auto *d = new Dialogo(this);
    d->setObjectName(QStringLiteral("dialogoSeleccionarPeriodo"));
    d->setAncho(kAnchoMinimo, kAnchoMaximo);
    connect(d, &Dialogo::cerrado, d, &QObject::deleteLater);

    auto *cabeza = new QHBoxLayout();
    cabeza->setSpacing(10);
    cabeza->addWidget(Tema::etiquetaIcono(QStringLiteral("school"), 26, Tema::kPrimario));
    auto *titulo = new QLabel(QStringLiteral("Seleccionar período"));
    titulo->setStyleSheet(QStringLiteral("font-size: 19px; font-weight: bold; color: %1;").arg(Tema::css(Tema::kTexto)));
    cabeza->addWidget(titulo, 1);
    auto *cerrar = new QToolButton();
    cerrar->setObjectName(QStringLiteral("cerrarDialogo"));
    cerrar->setIcon(Tema::icono(QStringLiteral("close"), Tema::kTextoSecundario, 22));
    cerrar->setIconSize(QSize(22, 22));
    cerrar->setAutoRaise(true);
    cerrar->setCursor(Qt::PointingHandCursor);
    connect(cerrar, &QToolButton::clicked, d, [d] { d->terminar(Dialogo::SinRespuesta); });
    cabeza->addWidget(cerrar);
    d->contenido()->addLayout(cabeza);

    auto *franja = new QFrame();
    franja->setObjectName(QStringLiteral("franjaInfo"));
    franja->setStyleSheet(QStringLiteral("#franjaInfo { background: %1; border-radius: 10px; }")
                              .arg(Tema::css(Tema::kPrimarioClaro)));
    auto *lf = new QHBoxLayout(franja);
    lf->setContentsMargins(12, 8, 12, 8);
    lf->addWidget(Tema::etiquetaIcono(QStringLiteral("info"), 20, Tema::kPrimario));
    auto *info = texto(QStringLiteral("Selecciona el año lectivo y período de evaluación"),
                       QStringLiteral("color: %1; font-size: 13px;").arg(Tema::css(Tema::kPrimarioOscuro)));
    info->setWordWrap(true);
    lf->addWidget(info, 1);
    d->contenido()->addWidget(franja);

    auto *lista = new _ListaAcotada(420);
    auto *interior = new QWidget();
    auto *li = new QVBoxLayout(interior);
    li->setContentsMargins(0, 0, 8, 0);
    li->setSpacing(12);
    for (const Fila &lectivo : lectivos)
        li->addWidget(_construirTarjetaLectivo(d, lectivo, activo));
    li->addStretch();
    lista->setWidget(interior);
    d->contenido()->addWidget(lista);
    d->abrir();
}

QWidget *SelectorPeriodoActivo::_construirTarjetaLectivo(Dialogo *dialogo, const Fila &lectivo, const Fila &activo)
{
    const qint64 lectivoId = numeros::aEntero(lectivo.value(QStringLiteral("id")));
    const bool actual = !activo.isEmpty()
                        && numeros::aEntero(activo.value(QStringLiteral("periodo_lectivo_id")), -1) == lectivoId;
    auto *tarjeta = new QFrame();
    tarjeta->setObjectName(QStringLiteral("tarjetaLectivo"));
    tarjeta->setProperty("lectivoId", lectivoId);
    tarjeta->setProperty("actual", actual);
    tarjeta->setStyleSheet(QStringLiteral("#tarjetaLectivo { background: %1; border-radius: 14px; }")
                               .arg(actual ? Tema::css(Tema::kPrimario) : Tema::css(Tema::kGrisSuperficie)));
    const QColor colorTexto = actual ? QColor(Qt::white) : Tema::kGris700;
    auto *l = new QVBoxLayout(tarjeta);
    l->setContentsMargins(14, 12, 14, 12);
    l->setSpacing(8);

    auto *cabeza = new QHBoxLayout();
    cabeza->setSpacing(10);
    cabeza->addWidget(iconoEnCirculo(QStringLiteral("school"), actual ? QColor(255, 255, 255, 60) : Tema::kBorde,
                                     colorTexto, 36, 20));
    auto *textos = new QVBoxLayout();
    textos->setSpacing(0);
    textos->addWidget(texto(lectivo.value(QStringLiteral("nombre")).toString(),
                            QStringLiteral("color: %1; font-size: 15px; font-weight: bold;").arg(Tema::css(colorTexto))));
    textos->addWidget(texto(QStringLiteral("Año ") + lectivo.value(QStringLiteral("anno")).toString(),
                            QStringLiteral("color: %1; font-size: 12px;").arg(Tema::css(colorTexto))));
    cabeza->addLayout(textos, 1);
    if (actual) {
        QLabel *insignia = texto(QStringLiteral("activo"), QStringLiteral("color: %1; font-size: 11px; font-weight: bold;"
                                                                          " background: white; border-radius: 8px;"
                                                                          " padding: 2px 8px;")
                                                               .arg(Tema::css(Tema::kPrimario)));
        insignia->setStyleSheet(insignia->styleSheet().replace(QStringLiteral("background: transparent;"), QString()));
        cabeza->addWidget(insignia, 0, Qt::AlignTop);
    }
    l->addLayout(cabeza);

    auto *periodos = new QVBoxLayout();
    periodos->setSpacing(6);
    auto *anillo = new AnilloProgreso(20, actual ? QColor(Qt::white) : Tema::kPrimario);
    periodos->addWidget(anillo, 0, Qt::AlignCenter);
    l->addLayout(periodos);

    const qint64 periodoActualId =
        activo.isEmpty() ? -1 : numeros::aEntero(activo.value(QStringLiteral("periodo_id")), -1);
    const auto quitarAnillo = [anillo, dialogo, tarjeta] {
        anillo->hide();
        anillo->deleteLater();
        // The card grew: the list around it and the dialog take its new height.
        tarjeta->updateGeometry();
        for (QWidget *w = tarjeta->parentWidget(); w; w = w->parentWidget())
            if (auto *lista = qobject_cast<QScrollArea *>(w)) {
                lista->updateGeometry();
                break;
            }
        dialogo->setAncho(kAnchoMinimo, kAnchoMaximo);
    };
    asincrono::llamar(
        tarjeta, Api::obtenerPeriodosPorLectivo(lectivoId),
        [this, dialogo, periodos, lectivoId, periodoActualId, quitarAnillo](const Filas &filas) {
            for (const Fila &p : filas)
                periodos->addWidget(_construirFilaPeriodo(
                    dialogo, p, lectivoId, numeros::aEntero(p.value(QStringLiteral("id"))) == periodoActualId));
            quitarAnillo();
        },
        [quitarAnillo](const QString &) { quitarAnillo(); });
    return tarjeta;
}

QWidget *SelectorPeriodoActivo::_construirFilaPeriodo(Dialogo *dialogo, const Fila &periodo, qint64 lectivoId,
                                                      bool actual)
{
    auto *fila = new Pulsable([this, dialogo, periodo, lectivoId, actual] {
        _elegir(dialogo, periodo, lectivoId, actual);
    });
    fila->setObjectName(QStringLiteral("filaPeriodo"));
    fila->setProperty("periodoId", numeros::aEntero(periodo.value(QStringLiteral("id"))));
    fila->setProperty("actual", actual);
    fila->setStyleSheet(actual ? QStringLiteral("#filaPeriodo { background: %2; border: 2px solid %1;"
                                                " border-radius: 10px; }")
                                     .arg(Tema::css(Tema::kVerde600), Tema::css(Tema::kVerde50))
                               : QStringLiteral("#filaPeriodo { background: white; border: 1px solid %1;"
                                                " border-radius: 10px; }").arg(Tema::css(Tema::kGris300)));
    auto *l = new QHBoxLayout(fila);
    l->setContentsMargins(10, 8, 10, 8);
    l->setSpacing(10);
    QLabel *numero = texto(periodo.value(QStringLiteral("numero")).toString(),
                           QStringLiteral("color: white; font-weight: bold; font-size: 13px;"));
    numero->setAlignment(Qt::AlignCenter);
    numero->setFixedSize(28, 28);
    numero->setStyleSheet(numero->styleSheet().replace(QStringLiteral("background: transparent;"), QString())
                          + QStringLiteral("background: %1; border-radius: 14px;")
                                .arg(actual ? Tema::css(Tema::kNaranja600) : Tema::css(Tema::kGris500)));
    l->addWidget(numero);
    auto *textos = new QVBoxLayout();
    textos->setSpacing(0);
    textos->addWidget(texto(periodo.value(QStringLiteral("nombre")).toString(),
                            QStringLiteral("color: %1; font-size: 14px; font-weight: 600;").arg(Tema::css(Tema::kTexto))));
    const QString fechas =
        FechaPantalla::formatearTexto(periodo.value(QStringLiteral("fecha_inicio")).toString(),
                                      FechaPantalla::kDiaMesCorto)
        + QStringLiteral(" - ")
        + FechaPantalla::formatearTexto(periodo.value(QStringLiteral("fecha_fin")).toString(),
                                        FechaPantalla::kDiaMesAnnoLargo);
    QLabel *lineaFechas = texto(fechas, QStringLiteral("color: %1; font-size: 12px;").arg(Tema::css(Tema::kGris600)));
    lineaFechas->setObjectName(QStringLiteral("fechasPeriodo"));
    textos->addWidget(lineaFechas);
    l->addLayout(textos, 1);
    l->addWidget(actual ? Tema::etiquetaIcono(QStringLiteral("check_circle"), 22, Tema::kNaranja600)
                        : Tema::etiquetaIcono(QStringLiteral("arrow_forward_ios"), 14, Tema::kGris500));
    return fila;
}

void SelectorPeriodoActivo::_elegir(Dialogo *dialogo, const Fila &periodo, qint64 lectivoId, bool actual)
{
    const QString nombre = periodo.value(QStringLiteral("nombre")).toString();
    dialogo->terminar(Dialogo::Aceptado);
    if (actual) {
        BarraMensajes::mostrar(this, QStringLiteral("Ya estás en ") + nombre, TipoMensaje::Info, {1500, {}, false, {}});
        return;
    }
    BarraMensajes::mostrar(this, QStringLiteral("Cambiando a ") + nombre + QStringLiteral("..."), TipoMensaje::Normal,
                           {1000, {}, true, {}});
    asincrono::llamar(
        this,
        Api::establecerPeriodoActivoDocente(_docenteId, numeros::aEntero(periodo.value(QStringLiteral("id"))),
                                            lectivoId),
        [this, nombre] {
            // The main screen rebuilds on this, so everything this needs is taken first.
            const auto avisar = _onPeriodoCambiado;
            QWidget *ventana = window();
            if (avisar)
                avisar();
            BarraMensajes::mostrar(ventana,
                                   QStringLiteral("Cambiado a: <span style=\"font-weight:600\">%1</span>")
                                       .arg(nombre.toHtmlEscaped()),
                                   TipoMensaje::Info, {2000, QStringLiteral("check_circle"), false, {}});
        },
        [](const QString &error) { qWarning().noquote() << "Error guardando el período activo:" << error; });
}
