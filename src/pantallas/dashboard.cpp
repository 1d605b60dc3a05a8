#include "widgets/flujo.h"
#include "dashboard.h"
#include "backup.h"
#include "centros.h"
#include "cotidiano.h"
#include "crear_grupo.h"
#include "estudiantes_grupo.h"
#include "gestion_componentes.h"
#include "gestion_periodos.h"
#include "ingreso_dirov.h"
#include "pantalla_bitacora.h"
#include "pantalla_detalle_grupo.h"
#include "pantalla_examen.h"
#include "pantalla_indicadores.h"
#include "pantalla_portafolio.h"
#include "pantalla_portafolio_evidencias.h"
#include "pantalla_proyecto.h"
#include "pantalla_tareas.h"
#include "registro_diario.h"
#include "servicios/api.h"
#include "servicios/numeros.h"
#include "widgets/alerta_periodo.h"
#include "widgets/asincrono.h"
#include "widgets/dialogo_horario_grupo.h"
#include "widgets/dialogos.h"
#include "widgets/formato.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/pulsable.h"
#include "widgets/selector_periodo_activo.h"
#include "widgets/tema.h"

#include <QDate>
#include <QDebug>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace {
const QColor kAzul700(0x19, 0x76, 0xD2);
const QColor kAzul600(0x1E, 0x88, 0xE5);
const QColor kGris300(0xE0, 0xE0, 0xE0);
const QColor kGris500(0x9E, 0x9E, 0x9E);
const QColor kNaranja(0xF5, 0x7C, 0x00);
const QColor kNaranjaOscuro(0xE6, 0x51, 0x00);
const QColor kNaranjaClaro(0xFF, 0xF3, 0xE0);
const QColor kVerde(0x43, 0xA0, 0x47);
const QColor kRojoClaro(0xE5, 0x73, 0x73);

const QString kSinCentro = QStringLiteral("Sin centro");

QString hex(const QColor &c) { return c.name(); }

QColor mezclar(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

bool falta(const Fila &f, const QString &clave)
{
    const QVariant v = f.value(clave);
    return !v.isValid() || v.isNull();
}

QString textoO(const Fila &f, const QString &clave, const QString &porDefecto)
{
    return falta(f, clave) ? porDefecto : f.value(clave).toString();
}

std::optional<qint64> idOpcional(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return numeros::aEntero(v);
}

// A flag of a group record counts only when it is exactly true.
bool bandera(const Fila &f, const QString &clave)
{
    const QVariant v = f.value(clave);
    return v.typeId() == QMetaType::Bool && v.toBool();
}

QString plural(qint64 n, const QString &singular, const QString &pluralTexto)
{
    return QString::number(n) + QLatin1Char(' ') + (n == 1 ? singular : pluralTexto);
}

QLabel *etiqueta(const QString &t, const QString &estilo)
{
    auto *l = new QLabel(t);
    l->setStyleSheet(estilo + QStringLiteral(" background: transparent; border: none;"));
    return l;
}

// An icon on a coloured square or circle.
QLabel *iconoEnFondo(const QString &icono, const QColor &fondo, const QColor &color, int lado, int px, int radio)
{
    QLabel *l = Tema::etiquetaIcono(icono, px, color);
    l->setFixedSize(lado, lado);
    l->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: %3px;")
                         .arg(hex(color), fondo.name(QColor::HexArgb))
                         .arg(radio));
    return l;
}

// A heading that opens and closes the content under it; the content is
// built each time it opens and dropped when it closes.
class _Desplegable : public QWidget {
public:
    _Desplegable(QWidget *cabeza, std::function<QWidget *()> construir, bool abierto,
                 std::function<void(bool)> alCambiar)
        : _construir(std::move(construir)), _alCambiar(std::move(alCambiar))
    {
        setObjectName(QStringLiteral("desplegable"));
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        auto *fila = new Pulsable([this] { setAbierto(!_abierto, true); });
        fila->setObjectName(QStringLiteral("cabezaDesplegable"));
        fila->setAttribute(Qt::WA_Hover, true);
        fila->setStyleSheet(QStringLiteral("#cabezaDesplegable { background: transparent; border: none; }"
                                           " #cabezaDesplegable:hover { background: rgba(25,118,210,12); }"));
        auto *lf = new QHBoxLayout(fila);
        lf->setContentsMargins(12, 10, 12, 10);
        lf->addWidget(cabeza, 1);
        _flecha = Tema::etiquetaIcono(QStringLiteral("expand_more"), 24, Tema::kTextoSecundario);
        lf->addWidget(_flecha);
        l->addWidget(fila);
        _cuerpo = new QVBoxLayout();
        _cuerpo->setContentsMargins(0, 0, 0, 0);
        l->addLayout(_cuerpo);
        setAbierto(abierto, false);
    }

    bool abierto() const { return _abierto; }

    void setAbierto(bool abierto, bool porUsuario)
    {
        _abierto = abierto;
        setProperty("abierto", abierto);
        _flecha->setText(abierto ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
        if (_contenido) {
            _contenido->deleteLater();
            _contenido = nullptr;
        }
        if (abierto) {
            _contenido = _construir();
            _cuerpo->addWidget(_contenido);
        }
        if (porUsuario && _alCambiar)
            _alCambiar(abierto);
    }

private:
    std::function<QWidget *()> _construir;
    std::function<void(bool)> _alCambiar;
    bool _abierto = false;
    QLabel *_flecha;
    QVBoxLayout *_cuerpo;
    QPointer<QWidget> _contenido;
};
} // namespace

// ---------------------------------------------------------------- side menu

class _MenuLateral : public QWidget {
public:
    struct Entrada {
        QString icono, titulo, subtitulo;
        std::function<void()> accion;
    };

    _MenuLateral(QWidget *padre, const QString &nombre, const QString &email, const QList<Entrada> &entradas)
        : QWidget(padre), _panel(new QFrame(this))
    {
        setFocusPolicy(Qt::StrongFocus);
        _panel->setObjectName(QStringLiteral("menuLateral"));
        _panel->setStyleSheet(QStringLiteral("#menuLateral { background: white; }"));
        _panel->setFixedWidth(304);
        auto *l = new QVBoxLayout(_panel);
        l->setContentsMargins(0, 0, 0, 8);
        l->setSpacing(0);

        auto *cabeza = new QFrame();
        cabeza->setObjectName(QStringLiteral("cabezaMenu"));
        cabeza->setStyleSheet(QStringLiteral("#cabezaMenu { background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                             " stop:0 #1565C0, stop:1 #1E88E5); }"));
        auto *lc = new QVBoxLayout(cabeza);
        lc->setContentsMargins(20, 28, 20, 20);
        lc->setSpacing(6);
        lc->addWidget(iconoEnFondo(QStringLiteral("person"), Qt::white, Tema::kPrimario, 64, 40, 32));
        lc->addSpacing(6);
        QLabel *n = etiqueta(nombre, QStringLiteral("color: white; font-size: 16px; font-weight: bold;"));
        n->setWordWrap(true);
        lc->addWidget(n);
        lc->addWidget(etiqueta(email, QStringLiteral("color: rgba(255,255,255,220); font-size: 13px;")));
        l->addWidget(cabeza);
        l->addSpacing(8);

        for (const Entrada &e : entradas) {
            auto *fila = new Pulsable([this, accion = e.accion] {
                cerrar();
                accion();
            });
            fila->setObjectName(QStringLiteral("entradaMenu"));
            fila->setProperty("titulo", e.titulo);
            fila->setStyleSheet(QStringLiteral("#entradaMenu { background: transparent; }"
                                               " #entradaMenu:hover { background: #E3F2FD; }"));
            auto *lf = new QHBoxLayout(fila);
            lf->setContentsMargins(20, 10, 16, 10);
            lf->setSpacing(20);
            lf->addWidget(Tema::etiquetaIcono(e.icono, 24, Tema::kPrimario));
            auto *textos = new QVBoxLayout();
            textos->setSpacing(0);
            textos->addWidget(etiqueta(e.titulo, QStringLiteral("color: #1F1F1F; font-size: 14px; font-weight: 600;")));
            if (!e.subtitulo.isEmpty()) {
                QLabel *sub = etiqueta(e.subtitulo, QStringLiteral("color: #5F6368; font-size: 12px;"));
                sub->setWordWrap(true);
                textos->addWidget(sub);
            }
            lf->addLayout(textos, 1);
            l->addWidget(fila);
        }
        auto *divisor = new QFrame();
        divisor->setFixedHeight(1);
        divisor->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
        l->addSpacing(8);
        l->addWidget(divisor);
        auto *version = new QWidget();
        version->setEnabled(false);
        auto *lv = new QHBoxLayout(version);
        lv->setContentsMargins(20, 12, 16, 12);
        lv->setSpacing(20);
        lv->addWidget(Tema::etiquetaIcono(QStringLiteral("info"), 24, kGris500));
        lv->addWidget(etiqueta(QStringLiteral("Versión 1.0.0"), QStringLiteral("color: #9E9E9E; font-size: 14px;")), 1);
        l->addWidget(version);
        l->addStretch();

        _animacion = new QPropertyAnimation(_panel, "pos", this);
        _animacion->setDuration(200);
        _animacion->setEasingCurve(QEasingCurve::OutCubic);
        hide();
    }

    void abrir()
    {
        setGeometry(parentWidget()->rect());
        _panel->setFixedHeight(height());
        _animacion->stop();
        _animacion->setStartValue(QPoint(-_panel->width(), 0));
        _animacion->setEndValue(QPoint(0, 0));
        show();
        raise();
        setFocus();
        _animacion->start();
    }

    void cerrar()
    {
        _animacion->stop();
        hide();
    }

    void recolocar()
    {
        setGeometry(parentWidget()->rect());
        _panel->setFixedHeight(height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 110));
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (!_panel->geometry().contains(e->position().toPoint()))
            cerrar();
        e->accept();
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Escape)
            cerrar();
        else
            QWidget::keyPressEvent(e);
    }

private:
    QFrame *_panel;
    QPropertyAnimation *_animacion;
};

// ---------------------------------------------------------------- BotonConHover

BotonConHover::BotonConHover(std::function<void()> onPressed, const QString &icono, const QString &etiquetaTexto,
                             bool conEtiqueta, QWidget *padre)
    : QWidget(padre), _onPressed(std::move(onPressed)), _icono(icono), _etiqueta(etiquetaTexto),
      _conEtiqueta(conEtiqueta), _animacion(new QVariantAnimation(this)), _sombra(new QGraphicsDropShadowEffect(this))
{
    setAttribute(Qt::WA_Hover, true);
    setCursor(habilitado() ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    setFocusPolicy(habilitado() ? Qt::TabFocus : Qt::NoFocus);
    if (!conEtiqueta)
        setToolTip(etiquetaTexto);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _sombra->setOffset(0, 3);
    _sombra->setBlurRadius(6);
    _sombra->setEnabled(false);
    setGraphicsEffect(_sombra);
    _animacion->setDuration(180);
    _animacion->setEasingCurve(QEasingCurve::InOutQuad);
    connect(_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _progreso = v.toDouble();
        QColor c = kAzul700;
        c.setAlphaF(float(0.4 * _progreso));
        _sombra->setColor(c);
        _sombra->setEnabled(habilitado() && _progreso > 0.0);
        update();
    });
}

QSize BotonConHover::sizeHint() const
{
    if (!_conEtiqueta)
        return {36, 36};
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::Medium);
    return {12 + 16 + 6 + QFontMetrics(f).horizontalAdvance(_etiqueta) + 12, 36};
}

QColor BotonConHover::colorFondo() const
{
    return habilitado() ? mezclar(kAzul700, kAzul600, _progreso) : kGris300;
}

QColor BotonConHover::colorIcono() const { return habilitado() ? QColor(Qt::white) : kGris500; }

bool BotonConHover::sombraVisible() const { return _sombra->isEnabled(); }

void BotonConHover::_setHover(bool hover)
{
    if (_enHover == hover)
        return;
    _enHover = hover;
    // A disabled button keeps its look.
    if (!habilitado())
        return;
    _animacion->stop();
    _animacion->setStartValue(_progreso);
    _animacion->setEndValue(hover ? 1.0 : 0.0);
    _animacion->start();
}

void BotonConHover::enterEvent(QEnterEvent *) { _setHover(true); }
void BotonConHover::leaveEvent(QEvent *) { _setHover(false); }

void BotonConHover::mousePressEvent(QMouseEvent *e)
{
    _presionado = e->button() == Qt::LeftButton;
    e->accept();
}

void BotonConHover::mouseReleaseEvent(QMouseEvent *e)
{
    const bool pulsado = _presionado && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    _presionado = false;
    e->accept();
    if (pulsado && _onPressed)
        _onPressed();
}

void BotonConHover::keyPressEvent(QKeyEvent *e)
{
    if (_onPressed && (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        _onPressed();
        return;
    }
    QWidget::keyPressEvent(e);
}

void BotonConHover::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colorFondo());
    p.drawRoundedRect(rect(), 8, 8);
    QFont fi(Tema::familiaIconos());
    fi.setPixelSize(_conEtiqueta ? 16 : 18);
    p.setFont(fi);
    p.setPen(colorIcono());
    if (!_conEtiqueta) {
        p.drawText(rect(), Qt::AlignCenter, _icono);
        return;
    }
    p.drawText(QRect(12, 0, 16, height()), Qt::AlignCenter, _icono);
    QFont ft = font();
    ft.setPixelSize(13);
    ft.setWeight(QFont::Medium);
    p.setFont(ft);
    p.setPen(Qt::white);
    p.drawText(QRect(12 + 16 + 6, 0, width() - 12 - 16 - 6 - 12 + 2, height()), Qt::AlignVCenter | Qt::AlignLeft,
               _etiqueta);
}

// ---------------------------------------------------------------- PantallaDashboard

PantallaDashboard::PantallaDashboard(qint64 docenteId, const QString &nombreDocente, const QString &email)
    : Pantalla(QStringLiteral("Panel principal")), _docenteId(docenteId), _nombreDocente(nombreDocente),
      _email(email), _vistas(new QStackedWidget())
{
    setVolverVisible(false);
    const auto botonBarra = [](const QString &icono, const QString &tooltip) {
        auto *b = new QToolButton();
        b->setIcon(Tema::icono(icono, Qt::white, 24));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setToolTip(tooltip);
        b->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 6px; border-radius: 18px; }"
                                        " QToolButton:hover { background: rgba(255,255,255,40); }"));
        return b;
    };
    QToolButton *menu = botonBarra(QStringLiteral("menu"), QStringLiteral("Menú"));
    static_cast<QHBoxLayout *>(barra()->layout())->insertWidget(0, menu);
    connect(menu, &QToolButton::clicked, this, &PantallaDashboard::_abrirMenuLateral);
    QToolButton *respaldo = botonBarra(QStringLiteral("backup"), QStringLiteral("Backup y restauración"));
    connect(respaldo, &QToolButton::clicked, this,
            [this] { _abrir(new PantallaBackup(_nombreDocente, _docenteId), true); });
    accionesBarra()->addWidget(respaldo);
    QToolButton *salir = botonBarra(QStringLiteral("logout"), QStringLiteral("Cerrar Sesión"));
    connect(salir, &QToolButton::clicked, this, &PantallaDashboard::_cerrarSesion);
    accionesBarra()->addWidget(salir);

    _vistas->addWidget(crearCargaCentrada());
    cuerpo()->addWidget(_vistas, 1);

    _botonCrear = new QToolButton(this);
    _botonCrear->setObjectName(QStringLiteral("botonCrearGrupo"));
    _botonCrear->setToolTip(QStringLiteral("Crear grupo"));
    _botonCrear->setCursor(Qt::PointingHandCursor);
    _botonCrear->setIcon(Tema::icono(QStringLiteral("add"), Qt::white, 28));
    _botonCrear->setIconSize(QSize(28, 28));
    _botonCrear->setFixedSize(56, 56);
    _botonCrear->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 16px; }"
                                              " QToolButton:hover { background: %2; }")
                                   .arg(hex(Tema::kPrimario), hex(kAzul600)));
    Tema::sombrear(_botonCrear, 12, 4, QColor(0, 0, 0, 90));
    connect(_botonCrear, &QToolButton::clicked, this, [this] { _abrir(new PantallaCrearGrupo(_docenteId), true); });

    _menu = new _MenuLateral(
        this, _nombreDocente, _email,
        {{QStringLiteral("calendar_today"), QStringLiteral("Períodos lectivos"),
          QStringLiteral("Gestión de años y periodos"), [this] { _abrir(new PantallaGestionPeriodos(), true); }},
         {QStringLiteral("list_alt"), QStringLiteral("Componentes"),
          QStringLiteral("Gestión de componentes y subcomponentes"),
          [this] { _abrir(new PantallaGestionComponentes(), true); }},
         {QStringLiteral("school"), QStringLiteral("Centros Educativos"), QString(),
          [this] { _abrir(new PantallaCentros(), true); }},
         {QStringLiteral("menu_book"), QStringLiteral("Bitácora"), QStringLiteral("Diario de observaciones del docente"),
          [this] {
              _abrir(new PantallaBitacora(_docenteId, idOpcional(_periodoActivo.value(QStringLiteral("periodo_id")))),
                     false);
          }}});

    // Coming back to the foreground reloads, also under other screens.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState estado) {
        if (estado == Qt::ApplicationActive)
            _inicializarDashboard();
    });
    _inicializarDashboard();
}

void PantallaDashboard::resizeEvent(QResizeEvent *e)
{
    Pantalla::resizeEvent(e);
    _botonCrear->move(width() - _botonCrear->width() - 24, height() - _botonCrear->height() - 24);
    _botonCrear->raise();
    if (_menu->isVisible())
        _menu->recolocar();
}

// ---------------------------------------------------------------- the load

void PantallaDashboard::_inicializarDashboard()
{
    // Each load starts from nothing, so that a period deleted meanwhile is
    // never handed on.
    _cargando = true;
    _periodoActivo = Fila();
    _estadoPeriodo = Fila();
    _periodoLectivoAnno.reset();
    _redibujar();
    asincrono::llamar(
        this, Api::obtenerPeriodoActivoDocente(_docenteId),
        [this](const Fila &activo) {
            if (activo.isEmpty()) {
                _detectarPeriodo();
                return;
            }
            _periodoActivo = activo;
            if (!falta(activo, QStringLiteral("anno")))
                _periodoLectivoAnno = int(numeros::aEntero(activo.value(QStringLiteral("anno"))));
            _redibujar();
            _verificarEstado();
        },
        [this](const QString &error) { _terminarCargaFallida(error); });
}

void PantallaDashboard::_detectarPeriodo()
{
    asincrono::llamar(
        this, Api::detectarPeriodoActual(),
        [this](const Fila &detectado) {
            if (detectado.isEmpty()) {
                _cargarGrupos();
                return;
            }
            asincrono::llamar(
                this,
                Api::establecerPeriodoActivoDocente(_docenteId, numeros::aEntero(detectado.value(QStringLiteral("id"))),
                                                    numeros::aEntero(detectado.value(QStringLiteral("periodo_lectivo_id")))),
                [this, detectado] {
                    // The record as the stored active period reads back.
                    asincrono::llamar(
                        this, Api::obtenerPeriodoActivoDocente(_docenteId),
                        [this, detectado](const Fila &activo) {
                            _periodoActivo = activo;
                            if (!falta(detectado, QStringLiteral("anno")))
                                _periodoLectivoAnno = int(numeros::aEntero(detectado.value(QStringLiteral("anno"))));
                            _redibujar();
                            _cargarGrupos();
                        },
                        [this](const QString &error) { _terminarCargaFallida(error); });
                },
                [this](const QString &error) { _terminarCargaFallida(error); });
        },
        [this](const QString &error) { _terminarCargaFallida(error); });
}

void PantallaDashboard::_verificarEstado()
{
    asincrono::llamar(
        this, Api::verificarEstadoPeriodo(numeros::aEntero(_periodoActivo.value(QStringLiteral("periodo_id")))),
        [this](const Fila &estado) {
            _estadoPeriodo = estado;
            _redibujar();
            _cargarGrupos();
        },
        [this](const QString &error) { _terminarCargaFallida(error); });
}

void PantallaDashboard::_terminarCargaFallida(const QString &error)
{
    qWarning().noquote() << "Error cargando el panel principal:" << error;
    _cargando = false;
    _redibujar();
}

void PantallaDashboard::_cargarGrupos()
{
    asincrono::llamar(
        this, Api::obtenerGruposDocente(_docenteId),
        [this](const Fila &respuesta) {
            if (!bandera(respuesta, QStringLiteral("exito"))) {
                _cargando = false;
                _redibujar();
                return;
            }
            Filas grupos;
            for (const QVariant &g : respuesta.value(QStringLiteral("grupos")).toList())
                grupos.append(g.toMap());
            QList<QPair<QString, Filas>> porCentro;
            for (const Fila &g : grupos) {
                const QString centro = centroDe(g);
                auto it = std::find_if(porCentro.begin(), porCentro.end(),
                                       [&centro](const QPair<QString, Filas> &p) { return p.first == centro; });
                if (it == porCentro.end())
                    porCentro.append({centro, {g}});
                else
                    it->second.append(g);
            }
            _grupos = grupos;
            _gruposPorCentro = porCentro;
            _cargando = false;
            _redibujar();
        },
        [this](const QString &error) {
            qWarning().noquote() << "Error cargando grupos: " + error;
            _cargando = false;
            _redibujar();
        });
}

// Several fields may change in one turn of the event loop: the view is
// built once after them.
void PantallaDashboard::_redibujar()
{
    if (_cargando) {
        _vistas->setCurrentIndex(0);
        if (_contenido) {
            _vistas->removeWidget(_contenido);
            _contenido->deleteLater();
            _contenido = nullptr;
            _lista = nullptr;
        }
    }
    if (_redibujoPendiente)
        return;
    _redibujoPendiente = true;
    QTimer::singleShot(0, this, [this] {
        _redibujoPendiente = false;
        if (!_cargando)
            _construir();
    });
}

void PantallaDashboard::_construir()
{
    const int desplazamiento = _lista ? _lista->verticalScrollBar()->value() : 0;
    if (_contenido) {
        _vistas->removeWidget(_contenido);
        _contenido->deleteLater();
    }
    _lista = nullptr;
    _contenido = new QWidget();
    auto *l = new QVBoxLayout(_contenido);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(_construirEncabezado());
    const QString estado = _estadoPeriodo.value(QStringLiteral("estado")).toString();
    if (!_estadoPeriodo.isEmpty() && estado != QLatin1String("activo") && _mostrarAlerta) {
        auto *alerta = new AlertaPeriodo(
            estado, _estadoPeriodo.value(QStringLiteral("mensaje")).toString(),
            int(numeros::aEntero(_estadoPeriodo.value(QStringLiteral("dias")))), [this] { _mostrarSelectorPeriodo(); },
            [this] { _recordarManana(); });
        auto *margen = new QWidget();
        auto *lm = new QVBoxLayout(margen);
        lm->setContentsMargins(20, 16, 20, 0);
        lm->addWidget(alerta);
        l->addWidget(margen);
    }
    l->addWidget(_grupos.isEmpty() ? _construirPantallaVacia() : _construirListaGruposConAnios(), 1);
    _vistas->addWidget(_contenido);
    _vistas->setCurrentWidget(_contenido);
    if (_lista && desplazamiento > 0) {
        QPointer<QScrollArea> lista = _lista;
        QTimer::singleShot(0, this, [lista, desplazamiento] {
            if (lista)
                lista->verticalScrollBar()->setValue(desplazamiento);
        });
    }
    _botonCrear->raise();
    _menu->raise();
}

// ---------------------------------------------------------------- the frame

QWidget *PantallaDashboard::_construirEncabezado()
{
    auto *encabezado = new QFrame();
    encabezado->setObjectName(QStringLiteral("encabezado"));
    encabezado->setStyleSheet(QStringLiteral("#encabezado { background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                             " stop:0 #1976D2, stop:1 #1E88E5); }"));
    auto *l = new QVBoxLayout(encabezado);
    l->setContentsMargins(24, 20, 24, 20);
    l->setSpacing(16);
    auto *fila = new QHBoxLayout();
    fila->setSpacing(12);
    auto *saludo = new QVBoxLayout();
    saludo->setSpacing(4);
    QLabel *hola = etiqueta(QStringLiteral("¡Hola, ") + _nombreDocente + QStringLiteral("!"),
                            QStringLiteral("color: white; font-size: 26px; font-weight: bold;"));
    hola->setObjectName(QStringLiteral("saludo"));
    hola->setWordWrap(true);
    saludo->addWidget(hola);
    saludo->addWidget(etiqueta(QStringLiteral("Bienvenido al Registro de calificaciones Tulmera"),
                               QStringLiteral("color: rgba(255,255,255,220); font-size: 13px;")));
    fila->addLayout(saludo, 1);
    fila->addWidget(_construirTarjetaEstadistica(QStringLiteral("Centros educativos"),
                                                 QString::number(_gruposPorCentro.size()), QStringLiteral("school")),
                    0, Qt::AlignVCenter);
    fila->addWidget(_construirTarjetaEstadistica(QStringLiteral("Grupos"), QString::number(_grupos.size()),
                                                 QStringLiteral("groups")),
                    0, Qt::AlignVCenter);
    l->addLayout(fila);
    auto *selector = new SelectorPeriodoActivo(_docenteId, [this] { _inicializarDashboard(); });
    selector->setMaximumWidth(560);
    l->addWidget(selector, 0, Qt::AlignLeft);
    selector->setMinimumWidth(360);
    return encabezado;
}

QWidget *PantallaDashboard::_construirTarjetaEstadistica(const QString &etiquetaTexto, const QString &valor,
                                                         const QString &icono)
{
    auto *tarjeta = new QFrame();
    tarjeta->setObjectName(QStringLiteral("tarjetaEstadistica"));
    tarjeta->setProperty("etiqueta", etiquetaTexto);
    tarjeta->setStyleSheet(
        QStringLiteral("#tarjetaEstadistica { background: rgba(255,255,255,40); border-radius: 12px; }"));
    tarjeta->setMinimumWidth(150);
    auto *l = new QHBoxLayout(tarjeta);
    l->setContentsMargins(16, 12, 20, 12);
    l->setSpacing(12);
    l->addWidget(Tema::etiquetaIcono(icono, 30, Qt::white));
    auto *textos = new QVBoxLayout();
    textos->setSpacing(0);
    textos->addWidget(etiqueta(etiquetaTexto, QStringLiteral("color: rgba(255,255,255,220); font-size: 12px;")));
    QLabel *v = etiqueta(valor, QStringLiteral("color: white; font-size: 24px; font-weight: bold;"));
    v->setObjectName(QStringLiteral("valorEstadistica"));
    textos->addWidget(v);
    l->addLayout(textos);
    return tarjeta;
}

void PantallaDashboard::_abrirMenuLateral() { _menu->abrir(); }

void PantallaDashboard::_recordarManana()
{
    _mostrarAlerta = false;
    _redibujar();
    BarraMensajes::info(this, QStringLiteral("Te recordaremos mañana"));
}

void PantallaDashboard::_mostrarSelectorPeriodo()
{
    auto *d = new Dialogo(this, QStringLiteral("Cambiar Periodo"));
    d->setObjectName(QStringLiteral("dialogoCambiarPeriodo"));
    connect(d, &Dialogo::cerrado, d, &QObject::deleteLater);
    auto *texto = new QLabel(QStringLiteral("Usa el selector de periodo en el encabezado del Panel principal"));
    texto->setWordWrap(true);
    texto->setStyleSheet(QStringLiteral("color: #444; font-size: 14px;"));
    d->contenido()->addWidget(texto);
    connect(d->agregarBotonTexto(QStringLiteral("Entendido")), &QPushButton::clicked, d, &Dialogo::aceptar);
    d->abrir();
}

void PantallaDashboard::_cerrarSesion()
{
    QPointer<PantallaDashboard> yo(this);
    const bool si = confirmar(this, QStringLiteral("Cerrar Sesión"),
                              QStringLiteral("¿Estás seguro de que deseas cerrar sesión?"),
                              QStringLiteral("Cerrar Sesión"), Tema::kPrimario,
                              {QStringLiteral("logout"), Tema::kPrimario, nullptr, QString()});
    if (!si || !yo)
        return;
    if (Navegador *n = Navegador::de(this))
        n->irAlInicio();
}

// ---------------------------------------------------------------- empty state

void PantallaDashboard::_verificarConfiguracion(std::function<void(bool, bool)> alResponder)
{
    // Answers nothing when a check fails: the ring stays until the next redraw.
    QPointer<PantallaDashboard> yo(this);
    const auto sinRespuesta = [](const QString &error) {
        qWarning().noquote() << "Error verificando la configuración:" << error;
    };
    asincrono::llamar(
        this, Api::hayPeriodos(),
        [this, alResponder, sinRespuesta](bool hayPeriodos) {
            asincrono::llamar(
                this, Api::hayRubricas(),
                [alResponder, hayPeriodos](bool hayRubricas) { alResponder(hayPeriodos, hayRubricas); }, sinRespuesta);
        },
        sinRespuesta);
}

QWidget *PantallaDashboard::_construirPantallaVacia()
{
    auto *vacia = new QStackedWidget();
    vacia->setObjectName(QStringLiteral("pantallaVacia"));
    vacia->addWidget(crearCargaCentrada());
    QPointer<QStackedWidget> destino = vacia;
    _verificarConfiguracion([this, destino](bool hayPeriodos, bool hayRubricas) {
        if (!destino)
            return;
        QWidget *w = nullptr;
        if (hayPeriodos && hayRubricas) {
            w = new QWidget();
            w->setObjectName(QStringLiteral("sinGrupos"));
            auto *l = new QVBoxLayout(w);
            l->addStretch();
            l->addWidget(Tema::etiquetaIcono(QStringLiteral("inbox"), 80, kGris500), 0, Qt::AlignCenter);
            l->addWidget(etiqueta(QStringLiteral("No hay grupos en este periodo"),
                                  QStringLiteral("color: #424242; font-size: 18px; font-weight: bold;")),
                         0, Qt::AlignCenter);
            l->addWidget(etiqueta(QStringLiteral("Crea tu primer grupo presionando el botón +"),
                                  QStringLiteral("color: #757575; font-size: 14px;")),
                         0, Qt::AlignCenter);
            l->addStretch();
        } else {
            w = _construirRecordatorioConfiguracion(hayPeriodos, hayRubricas);
        }
        destino->addWidget(w);
        destino->setCurrentWidget(w);
    });
    return vacia;
}

QWidget *PantallaDashboard::_construirRecordatorioConfiguracion(bool hayPeriodos, bool hayRubricas)
{
    auto *desplazable = new QScrollArea();
    desplazable->setObjectName(QStringLiteral("recordatorioConfiguracion"));
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *fondo = new QWidget();
    fondo->setObjectName(QStringLiteral("fondoRecordatorio"));
    fondo->setStyleSheet(QStringLiteral("#fondoRecordatorio { background: transparent; }"));
    auto *centrado = new QVBoxLayout(fondo);
    centrado->setContentsMargins(24, 24, 24, 24);
    centrado->addStretch();

    auto *tarjeta = new QFrame();
    tarjeta->setObjectName(QStringLiteral("tarjetaRecordatorio"));
    tarjeta->setMaximumWidth(600);
    tarjeta->setStyleSheet(QStringLiteral("#tarjetaRecordatorio { background: %1; border: 2px solid #FFB74D;"
                                          " border-radius: 16px; }")
                               .arg(hex(kNaranjaClaro)));
    auto *l = new QVBoxLayout(tarjeta);
    l->setContentsMargins(28, 24, 28, 24);
    l->setSpacing(12);
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("info"), 48, kNaranja), 0, Qt::AlignCenter);
    l->addWidget(etiqueta(QStringLiteral("⚠️ Configuración Pendiente"),
                          QStringLiteral("color: %1; font-size: 20px; font-weight: bold;").arg(hex(kNaranjaOscuro))),
                 0, Qt::AlignCenter);
    l->addWidget(etiqueta(QStringLiteral("Para crear grupos, primero debes configurar:"),
                          QStringLiteral("color: #5D4037; font-size: 14px;")),
                 0, Qt::AlignCenter);
    auto *lista = new QFrame();
    lista->setObjectName(QStringLiteral("listaRecordatorio"));
    lista->setStyleSheet(QStringLiteral("#listaRecordatorio { background: white; border-radius: 12px; }"));
    auto *ll = new QVBoxLayout(lista);
    ll->setContentsMargins(16, 12, 16, 12);
    ll->setSpacing(12);
    ll->addWidget(_construirItemRecordatorio(QStringLiteral("1. Periodos"),
                                             QStringLiteral("Trimestres, bimestres o cuatrimestres"), hayPeriodos));
    ll->addWidget(_construirItemRecordatorio(QStringLiteral("2. Componentes"), QStringLiteral("Plantillas de evaluación"),
                                             hayRubricas));
    l->addWidget(lista);

    auto *botones = new QHBoxLayout();
    botones->setSpacing(12);
    const auto boton = [this](const QString &texto, const QString &icono, const QColor &color,
                              std::function<Pantalla *()> pagina) {
        auto *b = new QPushButton(texto);
        b->setCursor(Qt::PointingHandCursor);
        b->setIcon(Tema::icono(icono, Qt::white, 18));
        b->setStyleSheet(Tema::estiloBotonPrimario(color));
        b->setMinimumHeight(40); // rounded ends need at least twice the corner radius
        connect(b, &QPushButton::clicked, this, [this, pagina] { _abrirYRedibujar(pagina()); });
        return b;
    };
    botones->addWidget(boton(QStringLiteral("Períodos"), QStringLiteral("calendar_today"), Tema::kPrimario,
                             [] { return new PantallaGestionPeriodos(); }),
                       1);
    botones->addWidget(boton(QStringLiteral("Componentes"), QStringLiteral("list"), kNaranja,
                             [] { return new PantallaGestionComponentes(); }),
                       1);
    l->addSpacing(4);
    l->addLayout(botones);

    centrado->addWidget(tarjeta, 0, Qt::AlignHCenter);
    centrado->addStretch();
    desplazable->setWidget(fondo);
    return desplazable;
}

QWidget *PantallaDashboard::_construirItemRecordatorio(const QString &titulo, const QString &subtitulo, bool listo)
{
    auto *item = new QWidget();
    item->setObjectName(QStringLiteral("itemRecordatorio"));
    item->setProperty("titulo", titulo);
    item->setProperty("listo", listo);
    auto *l = new QHBoxLayout(item);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    QLabel *marca = nullptr;
    if (listo) {
        marca = iconoEnFondo(QStringLiteral("check"), kVerde, Qt::white, 28, 18, 14);
    } else {
        marca = new QLabel(QStringLiteral("●"));
        marca->setAlignment(Qt::AlignCenter);
        marca->setFixedSize(28, 28);
        marca->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 2px solid %1; border-radius: 14px;"
                                            " font-size: 9px;")
                                 .arg(hex(kNaranja), hex(kNaranjaClaro)));
    }
    l->addWidget(marca);
    auto *textos = new QVBoxLayout();
    textos->setSpacing(0);
    QLabel *t = etiqueta(titulo, QStringLiteral("color: %1; font-size: 15px; font-weight: 600;%2")
                                     .arg(hex(listo ? QColor(0x2E, 0x7D, 0x32) : kNaranjaOscuro),
                                          listo ? QStringLiteral(" text-decoration: line-through;") : QString()));
    textos->addWidget(t);
    textos->addWidget(etiqueta(subtitulo, QStringLiteral("color: #757575; font-size: 12px;")));
    l->addLayout(textos, 1);
    if (listo) {
        QLabel *insignia = new QLabel(QStringLiteral("Listo"));
        insignia->setObjectName(QStringLiteral("insigniaListo"));
        insignia->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 8px; padding: 2px 10px;"
                                               " font-size: 11px; font-weight: bold;")
                                    .arg(hex(kVerde)));
        l->addWidget(insignia);
    }
    return item;
}

// ---------------------------------------------------------------- group texts

QString PantallaDashboard::tituloCompleto(const Fila &grupo)
{
    return textoO(grupo, QStringLiteral("materia"), QStringLiteral("Sin materia")) + QStringLiteral(" - ")
           + textoO(grupo, QStringLiteral("seccion"), QStringLiteral("Sin sección"));
}

QString PantallaDashboard::tituloSimple(const Fila &grupo)
{
    return textoO(grupo, QStringLiteral("materia"), QString()) + QStringLiteral(" - ")
           + textoO(grupo, QStringLiteral("seccion"), QString());
}

QString PantallaDashboard::_formatearPeriodos(const Fila &grupo)
{
    const QString nombre = textoO(grupo, QStringLiteral("periodo_lectivo_nombre"), QStringLiteral("Sin período lectivo"));
    const qint64 anno = numeros::aEntero(grupo.value(QStringLiteral("periodo_lectivo_anno")));
    if (anno < 1)
        return nombre;
    return nombre + QStringLiteral(" (") + QString::number(anno) + QStringLiteral(")");
}

QString PantallaDashboard::centroDe(const Fila &grupo)
{
    return textoO(grupo, QStringLiteral("centro_educativo"), kSinCentro);
}

// ---------------------------------------------------------------- group list

QWidget *PantallaDashboard::_construirListaGruposConAnios()
{
    QList<int> annos;
    QHash<int, Filas> porAnno;
    for (const Fila &g : _grupos) {
        const int anno = int(numeros::aEntero(g.value(QStringLiteral("periodo_lectivo_anno"))));
        if (!porAnno.contains(anno))
            annos.append(anno);
        porAnno[anno].append(g);
    }
    std::sort(annos.begin(), annos.end(), std::greater<int>());

    _lista = new QScrollArea();
    _lista->setObjectName(QStringLiteral("listaGrupos"));
    _lista->setWidgetResizable(true);
    _lista->setFrameShape(QFrame::NoFrame);
    _lista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *interior = new QWidget();
    interior->setObjectName(QStringLiteral("interiorLista"));
    interior->setStyleSheet(QStringLiteral("#interiorLista { background: %1; }").arg(hex(Tema::kFondo)));
    auto *l = new QVBoxLayout(interior);
    l->setContentsMargins(20, 20, 20, 88); // room under the last card for the floating button
    l->setSpacing(16);
    for (int anno : annos)
        l->addWidget(_construirTarjetaAnio(anno, porAnno.value(anno)));
    l->addStretch();
    _lista->setWidget(interior);
    return _lista;
}

QWidget *PantallaDashboard::_construirTarjetaAnio(int anno, const Filas &grupos)
{
    auto *tarjeta = new QFrame();
    tarjeta->setObjectName(QStringLiteral("tarjetaAnio"));
    tarjeta->setProperty("anno", anno);
    tarjeta->setStyleSheet(QStringLiteral("#tarjetaAnio { background: white; border: 1px solid %1; border-radius: 14px; }")
                               .arg(hex(Tema::kBorde)));
    auto *l = new QVBoxLayout(tarjeta);
    l->setContentsMargins(4, 4, 4, 4);

    auto *cabeza = new QWidget();
    auto *lc = new QHBoxLayout(cabeza);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(14);
    lc->addWidget(iconoEnFondo(QStringLiteral("school"), Tema::kPrimarioClaro, Tema::kPrimario, 44, 24, 22));
    auto *textos = new QVBoxLayout();
    textos->setSpacing(0);
    QLabel *titulo = etiqueta(QStringLiteral("Año lectivo ") + QString::number(anno),
                              QStringLiteral("color: #1F1F1F; font-size: 17px; font-weight: bold;"));
    titulo->setObjectName(QStringLiteral("tituloAnio"));
    textos->addWidget(titulo);
    QLabel *cuenta = etiqueta(plural(grupos.size(), QStringLiteral("grupo"), QStringLiteral("grupos")),
                              QStringLiteral("color: #5F6368; font-size: 13px;"));
    cuenta->setObjectName(QStringLiteral("cuentaAnio"));
    textos->addWidget(cuenta);
    lc->addLayout(textos, 1);

    const QString clave = QString::number(anno);
    const int annoAbierto = _periodoLectivoAnno ? *_periodoLectivoAnno : QDate::currentDate().year();
    const bool abierto = _abiertos.value(clave, anno == annoAbierto);
    auto *desplegable = new _Desplegable(
        cabeza,
        [this, anno, grupos] {
            QStringList centros;
            QHash<QString, Filas> porCentro;
            for (const Fila &g : grupos) {
                const QString centro = centroDe(g);
                if (!porCentro.contains(centro))
                    centros.append(centro);
                porCentro[centro].append(g);
            }
            auto *secciones = new QWidget();
            auto *ls = new QVBoxLayout(secciones);
            ls->setContentsMargins(12, 0, 12, 12);
            ls->setSpacing(8);
            for (const QString &centro : centros)
                ls->addWidget(_construirSeccionCentro(anno, centro, porCentro.value(centro)));
            return secciones;
        },
        abierto, [this, clave](bool a) { _abiertos.insert(clave, a); });
    l->addWidget(desplegable);
    return tarjeta;
}

QWidget *PantallaDashboard::_construirSeccionCentro(int anno, const QString &centro, const Filas &grupos)
{
    auto *seccion = new QFrame();
    seccion->setObjectName(QStringLiteral("seccionCentro"));
    seccion->setProperty("centro", centro);
    seccion->setStyleSheet(QStringLiteral("#seccionCentro { background: #FAFBFC; border: 1px solid #E8EAED;"
                                          " border-radius: 10px; }"));
    auto *l = new QVBoxLayout(seccion);
    l->setContentsMargins(0, 0, 0, 0);

    auto *cabeza = new QWidget();
    auto *lc = new QHBoxLayout(cabeza);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(10);
    lc->addWidget(Tema::etiquetaIcono(QStringLiteral("location_city"), 22, Tema::kPrimario));
    lc->addWidget(etiqueta(centro, QStringLiteral("color: #1F1F1F; font-size: 15px; font-weight: 600;")));
    QLabel *insignia = new QLabel(plural(grupos.size(), QStringLiteral("grupo"), QStringLiteral("grupos")));
    insignia->setObjectName(QStringLiteral("insigniaCentro"));
    insignia->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 2px 10px;"
                                           " font-size: 12px; font-weight: 600;")
                                .arg(hex(Tema::kPrimario), hex(Tema::kPrimarioClaro)));
    lc->addWidget(insignia);
    lc->addStretch();

    const QString clave = QString::number(anno) + QLatin1Char('|') + centro;
    auto *desplegable = new _Desplegable(
        cabeza,
        [this, grupos] {
            auto *filas = new QWidget();
            auto *lf = new QVBoxLayout(filas);
            lf->setContentsMargins(0, 0, 0, 0);
            lf->setSpacing(0);
            for (const Fila &g : grupos)
                lf->addWidget(_construirFilaGrupo(g));
            return filas;
        },
        _abiertos.value(clave, false), [this, clave](bool a) { _abiertos.insert(clave, a); });
    l->addWidget(desplegable);
    return seccion;
}

QWidget *PantallaDashboard::_construirFilaGrupo(const Fila &grupo)
{
    auto *fila = new QFrame();
    fila->setObjectName(QStringLiteral("filaGrupo"));
    fila->setProperty("grupoId", numeros::aEntero(grupo.value(QStringLiteral("id"))));
    fila->setStyleSheet(QStringLiteral("#filaGrupo { background: white; border: none; border-top: 1px solid #E8EAED; }"));
    auto *l = new QHBoxLayout(fila);
    l->setContentsMargins(16, 12, 16, 12);
    l->setSpacing(14);
    l->addWidget(iconoEnFondo(QStringLiteral("menu_book"), Tema::kPrimario, Qt::white, 36, 20, 8), 0, Qt::AlignTop);
    // Title and texts, and the actions under them across the row's width.

    auto *textos = new QVBoxLayout();
    textos->setSpacing(4);
    QLabel *titulo = etiqueta(tituloCompleto(grupo), QStringLiteral("color: #1F1F1F; font-size: 15px; font-weight: 600;"));
    titulo->setObjectName(QStringLiteral("tituloGrupo"));
    titulo->setWordWrap(true);
    textos->addWidget(titulo);
    auto *sub = new QHBoxLayout();
    sub->setSpacing(0);
    const QString gris = QStringLiteral("color: #5F6368; font-size: 12px;");
    QLabel *periodos = etiqueta(_formatearPeriodos(grupo), gris);
    periodos->setObjectName(QStringLiteral("periodosGrupo"));
    sub->addWidget(periodos);
    sub->addWidget(etiqueta(QStringLiteral("  •  "), gris));
    sub->addWidget(Tema::etiquetaIcono(QStringLiteral("people"), 14, Tema::kTextoSecundario));
    QLabel *estudiantes = etiqueta(
        QStringLiteral(" ") + QString::number(numeros::aEntero(grupo.value(QStringLiteral("total_estudiantes"))))
            + QStringLiteral(" estudiantes"),
        gris);
    estudiantes->setObjectName(QStringLiteral("estudiantesGrupo"));
    sub->addWidget(estudiantes);
    if (!_periodoActivo.isEmpty()) {
        sub->addWidget(etiqueta(QStringLiteral("  •  "), gris));
        sub->addWidget(_obtenerEstadisticasLecciones(grupo));
    }
    sub->addStretch();
    textos->addLayout(sub);
    l->addLayout(textos, 1);

    auto *acciones = new QWidget();
    acciones->setObjectName(QStringLiteral("accionesGrupo"));
    auto *flujo = new FlujoLayout(nullptr, 4, true);
    acciones->setLayout(flujo);
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    acciones->setSizePolicy(politica);
    const auto agregar = [flujo](QWidget *w) { flujo->addWidget(w); };
    const auto accion = [this, grupo](void (PantallaDashboard::*metodo)(const Fila &)) {
        return std::function<void()>([this, grupo, metodo] { (this->*metodo)(grupo); });
    };
    const auto si = [&grupo](const QString &bandera_, std::function<void()> f) {
        return bandera(grupo, bandera_) ? f : std::function<void()>();
    };
    agregar(new BotonConHover(accion(&PantallaDashboard::_irARegistroDiario), QStringLiteral("check_circle"),
                              QStringLiteral("Registro diario"), false));
    agregar(new BotonConHover(accion(&PantallaDashboard::_irAEstudiantesGrupo), QStringLiteral("people"),
                              QStringLiteral("Estudiantes"), false));
    agregar(new BotonConHover(accion(&PantallaDashboard::_irAIngresoDirov), QStringLiteral("edit"),
                              QStringLiteral("Calificaciones"), false));
    agregar(new BotonConHover(si(QStringLiteral("tiene_examenes"),
                                 [this, grupo] { _irAInstrumento(grupo, Instrumento::Examen); }),
                              QStringLiteral("assignment"), QStringLiteral("Examen"), true));
    agregar(new BotonConHover(si(QStringLiteral("tiene_tareas"),
                                 [this, grupo] { _irAInstrumento(grupo, Instrumento::Tareas); }),
                              QStringLiteral("task_alt"), QStringLiteral("Tareas"), true));
    agregar(new BotonConHover(si(QStringLiteral("tiene_proyecto"),
                                 [this, grupo] { _irAInstrumento(grupo, Instrumento::Proyecto); }),
                              QStringLiteral("account_tree"), QStringLiteral("Proyecto"), true));
    agregar(new BotonConHover(si(QStringLiteral("tiene_portafolio"), accion(&PantallaDashboard::_irAPortafolio)),
                              QStringLiteral("folder_open"), QStringLiteral("Portafolio"), true));
    agregar(new BotonConHover([this, grupo] { _irACotidianoOIndicadores(grupo, false); }, QStringLiteral("assignment"),
                              QStringLiteral("Indicadores"), true));
    agregar(new BotonConHover(si(QStringLiteral("tiene_cotidiano"),
                                 [this, grupo] { _irACotidianoOIndicadores(grupo, true); }),
                              QStringLiteral("grading"), QStringLiteral("Cotidiano"), true));
    const auto botonIcono = [this, grupo](const QString &icono, const QColor &color, const QString &tooltip,
                                          void (PantallaDashboard::*metodo)(const Fila &)) {
        auto *b = new QToolButton();
        b->setIcon(Tema::icono(icono, color, 22));
        b->setIconSize(QSize(22, 22));
        b->setFixedSize(36, 36);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setToolTip(tooltip);
        b->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; }"
                                        " QToolButton:hover { background: %1; }")
                             .arg(QColor(color.red(), color.green(), color.blue(), 30).name(QColor::HexArgb)));
        connect(b, &QToolButton::clicked, this, [this, grupo, metodo] { (this->*metodo)(grupo); });
        return b;
    };
    agregar(botonIcono(QStringLiteral("schedule"), Tema::kPrimario, QStringLiteral("Configurar horario"),
                       &PantallaDashboard::_configurarHorario));
    agregar(botonIcono(QStringLiteral("visibility"), Tema::kPrimario, QStringLiteral("Ver detalle"),
                       &PantallaDashboard::_verDetalleGrupo));
    agregar(botonIcono(QStringLiteral("delete_outline"), kRojoClaro, QStringLiteral("Eliminar grupo"),
                       &PantallaDashboard::_eliminarGrupo));
    textos->addSpacing(6);
    textos->addWidget(acciones);
    return fila;
}

QWidget *PantallaDashboard::_obtenerEstadisticasLecciones(const Fila &grupo)
{
    auto *item = new QWidget();
    item->setObjectName(QStringLiteral("leccionesGrupo"));
    auto *l = new QHBoxLayout(item);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    QLabel *reloj = Tema::etiquetaIcono(QStringLiteral("access_time"), 14, Tema::kTextoSecundario);
    QLabel *texto = etiqueta(QString(), QStringLiteral("color: #5F6368; font-size: 12px;"));
    l->addWidget(reloj);
    l->addWidget(texto);
    // Nothing shows until the answer comes.
    reloj->hide();
    texto->hide();
    const auto mostrar = [item, reloj, texto](const QString &t) {
        const bool sinHorario = t.contains(QLatin1String("Sin horario"));
        const QColor color = sinHorario ? kNaranja : Tema::kTextoSecundario;
        reloj->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(hex(color)));
        texto->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; background: transparent;%2")
                                 .arg(hex(color), sinHorario ? QStringLiteral(" font-weight: 600;") : QString()));
        texto->setText(t);
        item->setProperty("texto", t);
        reloj->show();
        texto->setVisible(!t.isEmpty());
    };
    asincrono::llamar(
        item, Api::calcularLeccionesPorSemana(numeros::aEntero(grupo.value(QStringLiteral("id")))),
        [mostrar](double total) {
            mostrar(total == 0.0 ? QStringLiteral("Sin horario configurado")
                                 : Formato::numero(total, 1) + QStringLiteral(" lec/sem"));
        },
        [mostrar](const QString &) { mostrar(QString()); });
    return item;
}

// ---------------------------------------------------------------- row actions

void PantallaDashboard::_abrir(Pantalla *pagina, bool recargar)
{
    Navegador *n = Navegador::de(this);
    if (!n) {
        delete pagina;
        return;
    }
    QPointer<PantallaDashboard> yo(this);
    n->apilar(pagina, [yo, recargar](const QVariant &) {
        if (yo && recargar)
            yo->_inicializarDashboard();
    });
}

void PantallaDashboard::_abrirYRedibujar(Pantalla *pagina)
{
    Navegador *n = Navegador::de(this);
    if (!n) {
        delete pagina;
        return;
    }
    QPointer<PantallaDashboard> yo(this);
    n->apilar(pagina, [yo](const QVariant &) {
        if (yo)
            yo->_redibujar();
    });
}

void PantallaDashboard::_irARegistroDiario(const Fila &grupo)
{
    _abrir(new PantallaRegistroDiario(numeros::aEntero(grupo.value(QStringLiteral("id"))), _docenteId,
                                      tituloCompleto(grupo), centroDe(grupo), _formatearPeriodos(grupo)),
           true);
}

void PantallaDashboard::_irAEstudiantesGrupo(const Fila &grupo)
{
    _abrir(new PantallaEstudiantesGrupo(numeros::aEntero(grupo.value(QStringLiteral("id"))), tituloCompleto(grupo),
                                        centroDe(grupo), _formatearPeriodos(grupo)),
           true);
}

void PantallaDashboard::_irAIngresoDirov(const Fila &grupo)
{
    _abrir(new PantallaIngresoDirov(numeros::aEntero(grupo.value(QStringLiteral("id"))), tituloCompleto(grupo),
                                    _formatearPeriodos(grupo), idOpcional(grupo.value(QStringLiteral("rubrica_id"))),
                                    _periodoActivo, _docenteId,
                                    idOpcional(grupo.value(QStringLiteral("periodo_lectivo_id"))),
                                    numeros::aDouble(grupo.value(QStringLiteral("nota_minima")), 70.0)),
           true);
}

void PantallaDashboard::_buscarRubro(const Fila &grupo, std::function<bool(const QString &)> coincide,
                                     std::function<void(const Filas &, const Fila &)> alEncontrar)
{
    asincrono::llamar(
        this, Api::obtenerRubros(numeros::aEntero(grupo.value(QStringLiteral("rubrica_id")))),
        [coincide, alEncontrar](const Filas &rubros) {
            for (const Fila &r : rubros)
                if (coincide(r.value(QStringLiteral("observaciones")).toString().toLower())) {
                    alEncontrar(rubros, r);
                    return;
                }
            alEncontrar(rubros, Fila());
        },
        [](const QString &error) { qWarning().noquote() << "Error leyendo los componentes:" << error; });
}

void PantallaDashboard::_irAInstrumento(const Fila &grupo, Instrumento tipo)
{
    struct Datos {
        QString sinRubrica;
        std::function<bool(const QString &)> coincide;
        bool primeroSiNinguno;
        QString nombre;
    };
    const Datos d = tipo == Instrumento::Examen
                        ? Datos{QStringLiteral("Este grupo no tiene un componente asignado"),
                                [](const QString &n) {
                                    return n.contains(QLatin1String("examen")) || n.contains(QStringLiteral("exámenes"));
                                },
                                true, QStringLiteral("Examen")}
                    : tipo == Instrumento::Tareas
                        ? Datos{QStringLiteral("Este grupo no tiene rúbrica asignada"),
                                [](const QString &n) { return n.contains(QLatin1String("tarea")); }, false,
                                QStringLiteral("Tareas")}
                        : Datos{QStringLiteral("Este grupo no tiene compoenentes asignados"),
                                [](const QString &n) { return n.contains(QLatin1String("proyecto")); }, true,
                                QStringLiteral("Proyecto")};
    if (falta(grupo, QStringLiteral("rubrica_id"))) {
        BarraMensajes::advertencia(this, d.sinRubrica);
        return;
    }
    _buscarRubro(grupo, d.coincide, [this, grupo, tipo, d](const Filas &rubros, const Fila &encontrado) {
        if (rubros.isEmpty()) {
            BarraMensajes::advertencia(this, QStringLiteral("No hay componenetes configurados"));
            return;
        }
        const Fila rubro = !encontrado.isEmpty() ? encontrado : d.primeroSiNinguno ? rubros.first() : Fila();
        if (rubro.isEmpty()) {
            BarraMensajes::advertencia(this, QStringLiteral("No se encontró un componente de tareas"));
            return;
        }
        const qint64 grupoId = numeros::aEntero(grupo.value(QStringLiteral("id")));
        const qint64 rubroId = numeros::aEntero(rubro.value(QStringLiteral("id")));
        const double valor = numeros::aDouble(rubro.value(QStringLiteral("valor")));
        QString nombre = rubro.value(QStringLiteral("observaciones")).toString();
        if (nombre.isEmpty())
            nombre = grupo.value(QStringLiteral("rubrica_nombre")).toString();
        if (nombre.isEmpty())
            nombre = d.nombre;
        const auto periodoId = idOpcional(_periodoActivo.value(QStringLiteral("periodo_id")));
        const QString periodoNombre = _periodoActivo.value(QStringLiteral("periodo_nombre")).toString();
        Pantalla *pagina = nullptr;
        switch (tipo) {
        case Instrumento::Examen:
            pagina = new PantallaExamen(grupoId, rubroId, valor, nombre, tituloSimple(grupo), periodoId, periodoNombre);
            break;
        case Instrumento::Tareas:
            pagina = new PantallaTareas(grupoId, rubroId, valor, nombre, tituloSimple(grupo), periodoId, periodoNombre);
            break;
        case Instrumento::Proyecto:
            pagina =
                new PantallaProyecto(grupoId, rubroId, valor, nombre, tituloSimple(grupo), periodoId, periodoNombre);
            break;
        }
        _abrir(pagina, false);
    });
}

void PantallaDashboard::_irAPortafolio(const Fila &grupo)
{
    const auto seguir = [this, grupo](const Fila &rubro) {
        const auto periodoId = idOpcional(_periodoActivo.value(QStringLiteral("periodo_id")));
        if (!periodoId) {
            BarraMensajes::advertencia(this, QStringLiteral("Seleccioná un período activo primero"));
            return;
        }
        const qint64 grupoId = numeros::aEntero(grupo.value(QStringLiteral("id")));
        const QString periodoNombre = _periodoActivo.value(QStringLiteral("periodo_nombre")).toString();
        if (rubro.isEmpty()) {
            _abrir(new PantallaPortafolioEvidencias(grupoId, *periodoId, periodoNombre, tituloSimple(grupo)), false);
            return;
        }
        QString nombre = rubro.value(QStringLiteral("observaciones")).toString();
        if (nombre.isEmpty())
            nombre = QStringLiteral("Portafolio");
        _abrir(new PantallaPortafolio(grupoId, numeros::aEntero(rubro.value(QStringLiteral("id"))),
                                      numeros::aDouble(rubro.value(QStringLiteral("valor"))), nombre,
                                      tituloSimple(grupo), *periodoId, periodoNombre),
               false);
    };
    if (falta(grupo, QStringLiteral("rubrica_id"))) {
        seguir(Fila());
        return;
    }
    _buscarRubro(
        grupo, [](const QString &n) { return n.contains(QLatin1String("portafolio")); },
        [seguir](const Filas &, const Fila &rubro) { seguir(rubro); });
}

void PantallaDashboard::_irACotidianoOIndicadores(const Fila &grupo, bool cotidiano)
{
    if (falta(_periodoActivo, QStringLiteral("periodo_id"))) {
        BarraMensajes::advertencia(this, QStringLiteral("Selecciona primero un periodo activo válido"));
        return;
    }
    const auto seguir = [this, grupo, cotidiano](const Fila &rubro) {
        const auto periodoId = idOpcional(_periodoActivo.value(QStringLiteral("periodo_id")));
        if (!periodoId) // the period went away while the parts were read
            return;
        const qint64 grupoId = numeros::aEntero(grupo.value(QStringLiteral("id")));
        const auto rubroId = idOpcional(rubro.value(QStringLiteral("id")));
        if (cotidiano)
            _abrir(new PantallaCotidiano(grupoId, tituloCompleto(grupo), *periodoId,
                                         _periodoActivo.value(QStringLiteral("periodo_nombre")).toString(), rubroId),
                   true);
        else
            _abrir(new PantallaIndicadores(grupoId, tituloCompleto(grupo), *periodoId, rubroId), true);
    };
    if (falta(grupo, QStringLiteral("rubrica_id"))) {
        seguir(Fila());
        return;
    }
    _buscarRubro(
        grupo, [](const QString &n) { return n.contains(QLatin1String("cotidiano")); },
        [seguir](const Filas &, const Fila &rubro) { seguir(rubro); });
}

void PantallaDashboard::_configurarHorario(const Fila &grupo)
{
    QPointer<PantallaDashboard> yo(this);
    auto *d = new DialogoHorarioGrupo(numeros::aEntero(grupo.value(QStringLiteral("id"))), tituloSimple(grupo),
                                      [yo] {
                                          if (yo)
                                              yo->_alGuardarHorario();
                                      },
                                      this);
    d->abrir();
}

void PantallaDashboard::_alGuardarHorario()
{
    // No reload: the rows ask again for their lessons.
    _redibujar();
    BarraMensajes::exito(this, QStringLiteral("Horario guardado correctamente"));
}

void PantallaDashboard::_verDetalleGrupo(const Fila &grupo)
{
    _abrir(new PantallaDetalleGrupo(grupo, idOpcional(_periodoActivo.value(QStringLiteral("periodo_id"))),
                                    _periodoActivo.value(QStringLiteral("periodo_nombre")).toString()),
           false);
}

void PantallaDashboard::_eliminarGrupo(const Fila &grupo)
{
    // The question waits in a loop of its own; it is asked from the screen,
    // not from the row's button, which a redraw may replace meanwhile.
    QTimer::singleShot(0, this, [this, grupo] {
        const QString titulo = tituloSimple(grupo);
        const qint64 estudiantes = numeros::aEntero(grupo.value(QStringLiteral("total_estudiantes")));
        auto *detalle = new QWidget();
        auto *l = new QVBoxLayout(detalle);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(12);
        auto *caja = new QFrame();
        caja->setObjectName(QStringLiteral("cajaGrupoEliminar"));
        caja->setStyleSheet(QStringLiteral("#cajaGrupoEliminar { background: #F5F5F5; border-radius: 10px; }"));
        auto *lc = new QVBoxLayout(caja);
        lc->setContentsMargins(14, 12, 14, 12);
        lc->setSpacing(2);
        lc->addWidget(etiqueta(titulo, QStringLiteral("color: #1F1F1F; font-size: 15px; font-weight: bold;")));
        lc->addWidget(etiqueta(grupo.value(QStringLiteral("periodo_lectivo_nombre")).toString(),
                               QStringLiteral("color: #5F6368; font-size: 13px;")));
        if (estudiantes > 0) {
            QLabel *e = etiqueta(QString::number(estudiantes) + QStringLiteral(" estudiante(s) matriculado(s)"),
                                 QStringLiteral("color: %1; font-size: 13px; font-weight: 600;").arg(hex(kNaranja)));
            e->setObjectName(QStringLiteral("estudiantesEliminar"));
            lc->addWidget(e);
        }
        l->addWidget(caja);
        auto *aviso = new QFrame();
        aviso->setObjectName(QStringLiteral("avisoEliminar"));
        aviso->setStyleSheet(QStringLiteral("#avisoEliminar { background: #FFEBEE; border-radius: 10px; }"));
        auto *la = new QHBoxLayout(aviso);
        la->setContentsMargins(12, 10, 12, 10);
        la->setSpacing(10);
        la->addWidget(Tema::etiquetaIcono(QStringLiteral("warning"), 22, Tema::kError), 0, Qt::AlignTop);
        QLabel *t = etiqueta(QStringLiteral("Esta acción es permanente. Se eliminarán todas las notas, asistencia, "
                                            "tareas, exámenes, proyecto, portafolio e indicadores del grupo."),
                             QStringLiteral("color: #B71C1C; font-size: 13px;"));
        t->setWordWrap(true);
        la->addWidget(t, 1);
        l->addWidget(aviso);

        QPointer<PantallaDashboard> yo(this);
        const bool si = confirmar(this, QStringLiteral("Eliminar grupo"),
                                  QStringLiteral("¿Estás seguro de que querés eliminar el grupo?"),
                                  QStringLiteral("Sí, eliminar"), Tema::kError,
                                  {QStringLiteral("delete"), Tema::kError, detalle, QStringLiteral("delete")});
        if (!si || !yo)
            return;
        asincrono::llamar(
            this, Api::eliminarGrupo(numeros::aEntero(grupo.value(QStringLiteral("id")))),
            [this, titulo] {
                BarraMensajes::mostrar(this, QStringLiteral("Grupo \"") + titulo + QStringLiteral("\" eliminado"),
                                       TipoMensaje::Exito, {3000, QStringLiteral("check_circle"), false, {}});
                _cargarGrupos();
            },
            [this](const QString &error) { BarraMensajes::error(this, QStringLiteral("Error al eliminar: ") + error); });
    });
}
