#include "registro_diario.h"
#include "servicios/api.h"
#include "servicios/errores.h"
#include "servicios/numeros.h"
#include "widgets/asincrono.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/pulsable.h"
#include "widgets/selectores.h"
#include "widgets/tema.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

const std::array<const char *, 7> PantallaRegistroDiario::kClaves = {
    "asistio", "tardia", "tardia_justificada", "ausente", "ausencia_justificada", "trajo_tarea", "participo"};

namespace {

constexpr int kAltoFila = 56;
constexpr int kAnchoMaximo = 1600;

QFrame *tarjeta()
{
    auto *f = new QFrame();
    f->setObjectName(QStringLiteral("tarjetaRegistro"));
    f->setStyleSheet(QStringLiteral("QFrame#tarjetaRegistro { ") + Tema::estiloTarjeta(12) + QStringLiteral(" }"));
    return f;
}

QString nombreDe(const Fila &e)
{
    const QString n = e.value(QStringLiteral("nombre_completo")).toString().trimmed();
    return n.isEmpty() ? QStringLiteral("Sin nombre") : n;
}

} // namespace

// The save button: icon and label, a ring while saving, a check just after;
// blue, orange under the pointer while no save runs; the label fades in.
class _BotonGuardarRegistros : public QPushButton {
public:
    enum class Estado { Normal, Guardando, Guardado };

    explicit _BotonGuardarRegistros(QWidget *padre = nullptr) : QPushButton(padre)
    {
        setObjectName(QStringLiteral("botonGuardarRegistros"));
        setFixedSize(320, 55);
        auto *contenido = _contenido = new QWidget(this);
        contenido->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *l = new QHBoxLayout(contenido);
        l->setContentsMargins(16, 0, 16, 0);
        l->setSpacing(10);
        l->addStretch();
        _anillo = new AnilloProgreso(18, Qt::white);
        l->addWidget(_anillo, 0, Qt::AlignVCenter);
        _icono = new QLabel();
        _icono->setFixedSize(22, 22);
        l->addWidget(_icono, 0, Qt::AlignVCenter);
        _texto = new QLabel();
        _texto->setObjectName(QStringLiteral("textoGuardar"));
        QFont f = _texto->font();
        f.setPixelSize(16);
        f.setBold(true);
        _texto->setFont(f);
        _texto->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        l->addWidget(_texto, 0, Qt::AlignVCenter);
        l->addStretch();
        _opacidad = new QGraphicsOpacityEffect(contenido);
        _opacidad->setOpacity(1.0);
        contenido->setGraphicsEffect(_opacidad);
        _fundido = new QPropertyAnimation(_opacidad, "opacity", this);
        _fundido->setDuration(300);
        _fundido->setStartValue(0.0);
        _fundido->setEndValue(1.0);
        _aplicar(false);
    }

    void setEstado(Estado e)
    {
        if (e == _estado)
            return;
        _estado = e;
        _aplicar(true);
    }
    Estado estado() const { return _estado; }
    QString texto() const { return _texto->text(); }
    bool resaltado() const { return _hover && _estado != Estado::Guardando; }

protected:
    // The label and icon are drawn by the fading row on top; the button's
    // own text is kept for its accessible name only.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton o;
        initStyleOption(&o);
        o.text.clear();
        o.icon = QIcon();
        p.drawControl(QStyle::CE_PushButton, o);
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QPushButton::resizeEvent(e);
        _contenido->setGeometry(rect());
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
    void _aplicar(bool fundir)
    {
        _anillo->setVisible(_estado == Estado::Guardando);
        _icono->setVisible(_estado != Estado::Guardando);
        _icono->setPixmap(Tema::icono(_estado == Estado::Guardado ? QStringLiteral("check_circle")
                                                                  : QStringLiteral("save"),
                                      Qt::white, 22)
                              .pixmap(22, 22));
        _texto->setText(_estado == Estado::Normal      ? QStringLiteral("Guardar registros")
                        : _estado == Estado::Guardando ? QStringLiteral("Guardando...")
                                                       : QStringLiteral("Guardando....."));
        setText(_texto->text());
        setCursor(_estado == Estado::Guardando ? Qt::ArrowCursor : Qt::PointingHandCursor);
        _pintar();
        if (fundir) {
            _fundido->stop();
            _fundido->start();
        }
    }
    void _pintar()
    {
        const QColor fondo = resaltado() ? Tema::kAdvertencia : Tema::kPrimario;
        setStyleSheet(QStringLiteral("QPushButton#botonGuardarRegistros { background: ") + Tema::css(fondo)
                      + QStringLiteral("; border: none; border-radius: 14px; }"));
        Tema::sombrear(this, resaltado() ? 24 : 12, resaltado() ? 6 : 3,
                       resaltado() ? QColor(0, 0, 0, 90) : QColor(0, 0, 0, 50));
    }

    Estado _estado = Estado::Normal;
    bool _hover = false;
    QWidget *_contenido;
    AnilloProgreso *_anillo;
    QLabel *_icono;
    QLabel *_texto;
    QGraphicsOpacityEffect *_opacidad;
    QPropertyAnimation *_fundido;
};

PantallaRegistroDiario::PantallaRegistroDiario(qint64 grupoId, qint64 docenteId, const QString &tituloGrupo,
                                               const QString &centro, const QString &periodos)
    : Pantalla(QStringLiteral("Registro diario")), _grupoId(grupoId), _docenteId(docenteId),
      _tituloGrupo(tituloGrupo), _centro(centro), _periodos(periodos), _fechaSeleccionada(QDate::currentDate())
{
    _botonOrden = new QPushButton();
    _botonOrden->setObjectName(QStringLiteral("botonOrden"));
    _botonOrden->setCursor(Qt::PointingHandCursor);
    _botonOrden->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none;"
                                              " font-weight: 600; padding: 6px 10px; border-radius: 16px; }"
                                              " QPushButton:hover { background: rgba(255,255,255,40); }"));
    connect(_botonOrden, &QPushButton::clicked, this, [this] {
        _ordenAscendente = !_ordenAscendente;
        _actualizarBotonOrden();
        _ordenarEstudiantes();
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
    _botonOrden->setIcon(Tema::icono(_ordenAscendente ? QStringLiteral("arrow_downward")
                                                      : QStringLiteral("arrow_upward"),
                                     Qt::white, 20));
}

// ---------------------------------------------------------------- rules

void PantallaRegistroDiario::_aplicarMarca(Marca &m, int clave, bool valor)
{
    if (valor && clave < kEstados)
        for (int i = 0; i < kEstados; ++i)
            m.banderas[i] = false;
    m.banderas[clave] = valor;
}

void PantallaRegistroDiario::_ordenar(Filas &estudiantes, bool ascendente)
{
    auto clave = [](const Fila &e) {
        return std::pair<QString, QString>(
            (e.value(QStringLiteral("apellido1")).toString() + QLatin1Char(' ')
             + e.value(QStringLiteral("apellido2")).toString())
                .trimmed()
                .toLower(),
            e.value(QStringLiteral("nombre")).toString().toLower());
    };
    // QString compares UTF-16 code units: no collation, accents after "z".
    std::stable_sort(estudiantes.begin(), estudiantes.end(), [&](const Fila &a, const Fila &b) {
        return ascendente ? clave(a) < clave(b) : clave(b) < clave(a);
    });
}

QString PantallaRegistroDiario::_textoDuracion(double lecciones)
{
    return Formato::numeroCompacto(lecciones, 6);
}

// ---------------------------------------------------------------- loading

PantallaRegistroDiario::Dia PantallaRegistroDiario::_leerDia(Conexion &c, qint64 grupoId, const QDate &fecha,
                                                             const Filas &estudiantes)
{
    Dia d;
    d.bloques = Api::obtenerBloquesPorDia(c, fecha.dayOfWeek(), grupoId);
    const QString texto = FechaPantalla::aTexto(fecha);
    for (const Fila &b : d.bloques) {
        const qint64 bloque = b.value(QStringLiteral("id")).toLongLong();
        auto &delBloque = d.marcas[bloque];
        for (const Fila &e : estudiantes) {
            const qint64 ge = e.value(QStringLiteral("grupo_estudiante_id")).toLongLong();
            const Fila r = Api::obtenerRegistroDiario(c, ge, texto, bloque);
            Marca m;
            for (size_t i = 0; i < kClaves.size(); ++i)
                m.banderas[i] = r.value(QLatin1String(kClaves[i])).toBool();
            m.observaciones = r.value(QStringLiteral("observaciones")).toString();
            m.justificacion = r.value(QStringLiteral("justificacion")).toString();
            delBloque.insert(ge, m);
        }
    }
    return d;
}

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
        Dia dia;
    };
    asincrono::llamar(
        this, BaseDatos::trabajo([grupo, fecha, ascendente](Conexion &c) {
            Carga r;
            r.estudiantes = Api::obtenerEstudiantesConGrupoEstudianteId(c, grupo);
            _ordenar(r.estudiantes, ascendente);
            r.dia = _leerDia(c, grupo, fecha, r.estudiantes);
            return r;
        }),
        [this, generacion](const Carga &r) {
            _estudiantes = r.estudiantes;
            _ordenarEstudiantes(); // the order may have been flipped meanwhile
            if (generacion == _generacionDia) {
                _bloques = r.dia.bloques;
                _marcas = r.dia.marcas;
                _bloqueActual = 0;
            }
            _cargando = false;
            _reconstruir();
        },
        [this](const QString &e) {
            qWarning().noquote() << "Error al cargar el registro diario:" << e;
            _cargando = false;
            _reconstruir();
        });
}

void PantallaRegistroDiario::_cargarBloquesYAsistencia()
{
    _cargandoBloques = true;
    _reconstruir();
    const qint64 grupo = _grupoId;
    const QDate fecha = _fechaSeleccionada;
    const Filas estudiantes = _estudiantes;
    const int generacion = ++_generacionDia;
    asincrono::llamar(
        this,
        BaseDatos::trabajo([grupo, fecha, estudiantes](Conexion &c) { return _leerDia(c, grupo, fecha, estudiantes); }),
        [this, generacion](const Dia &d) {
            if (generacion != _generacionDia)
                return; // a later date was chosen meanwhile
            _bloques = d.bloques;
            _marcas = d.marcas;
            _bloqueActual = 0;
            _cargandoBloques = false;
            _reconstruir();
        },
        [this, generacion](const QString &e) {
            if (generacion != _generacionDia)
                return;
            // Nothing of the previous date stays on screen to be saved under this one.
            _bloques.clear();
            _marcas.clear();
            _cargandoBloques = false;
            _reconstruir();
            BarraMensajes::error(this, QStringLiteral("Error: ") + e);
        });
}

void PantallaRegistroDiario::_ordenarEstudiantes() { _ordenar(_estudiantes, _ordenAscendente); }

// ---------------------------------------------------------------- editing

void PantallaRegistroDiario::_actualizarAsistencia(qint64 bloqueId, qint64 grupoEstudianteId, int clave, bool valor)
{
    Marca &m = _marcas[bloqueId][grupoEstudianteId];
    _aplicarMarca(m, clave, valor);
}

void PantallaRegistroDiario::_seleccionarFecha()
{
    const auto elegida = elegirFecha(this, _fechaSeleccionada, QDate(2020, 1, 1),
                                     QDate::currentDate().addDays(365));
    if (!elegida || *elegida == _fechaSeleccionada)
        return;
    _fechaSeleccionada = *elegida;
    _marcas.clear();
    _cargarBloquesYAsistencia();
}

void PantallaRegistroDiario::_guardarAsistencia()
{
    if (_guardando || _cargandoBloques)
        return;
    // The day as it stands now: every active student of every block.
    Filas registros;
    registros.reserve(_bloques.size() * _estudiantes.size());
    for (const Fila &b : _bloques) {
        const qint64 bloque = b.value(QStringLiteral("id")).toLongLong();
        const auto &delBloque = _marcas.value(bloque);
        for (const Fila &e : _estudiantes) {
            const qint64 ge = e.value(QStringLiteral("grupo_estudiante_id")).toLongLong();
            const Marca m = delBloque.value(ge);
            Fila r{{QStringLiteral("grupo_estudiante_id"), ge},
                   {QStringLiteral("horario_bloque_id"), bloque},
                   {QStringLiteral("observaciones"), m.observaciones},
                   {QStringLiteral("justificacion"), m.justificacion}};
            for (size_t i = 0; i < kClaves.size(); ++i)
                r.insert(QLatin1String(kClaves[i]), m.banderas[i]);
            registros.append(r);
        }
    }
    const QString fecha = FechaPantalla::aTexto(_fechaSeleccionada);
    const qint64 docente = _docenteId;
    const qint64 grupo = _grupoId;
    _guardando = true;
    _botonGuardar->setEstado(_BotonGuardarRegistros::Estado::Guardando);
    asincrono::llamar(
        this, BaseDatos::trabajo([=](Conexion &c) {
            const Fila activo = Api::obtenerPeriodoActivoDocente(c, docente);
            if (activo.isEmpty())
                throw ErrorPrograma(QStringLiteral("No hay período activo"));
            const qint64 periodo = activo.value(QStringLiteral("periodo_id")).toLongLong();
            Api::guardarAsistenciaDiaria(c, fecha, periodo, registros);
            Api::actualizarDirovAsistenciaGrupo(c, grupo, periodo);
        }),
        [this] {
            BarraMensajes::exito(this, QStringLiteral("Registro guardado exitosamente"));
            _guardando = false;
            if (_botonGuardar)
                _botonGuardar->setEstado(_BotonGuardarRegistros::Estado::Guardado);
            QTimer::singleShot(1500, this, [this] {
                if (_botonGuardar && !_guardando)
                    _botonGuardar->setEstado(_BotonGuardarRegistros::Estado::Normal);
            });
        },
        [this](const QString &e) {
            BarraMensajes::error(this, QStringLiteral("Error: ") + e);
            _guardando = false;
            if (_botonGuardar)
                _botonGuardar->setEstado(_BotonGuardarRegistros::Estado::Normal);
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
    raiz->setContentsMargins(16, 16, 16, 24);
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
    } else if (_bloques.isEmpty()) {
        col->addWidget(_buildSinBloques());
    } else {
        col->addWidget(_buildBloques());
    }
    if (!_cargandoBloques && !_estudiantes.isEmpty() && !_bloques.isEmpty()) {
        _botonGuardar = new _BotonGuardarRegistros();
        if (_guardando)
            _botonGuardar->setEstado(_BotonGuardarRegistros::Estado::Guardando);
        connect(_botonGuardar, &QPushButton::clicked, this, &PantallaRegistroDiario::_guardarAsistencia);
        col->addSpacing(8);
        col->addWidget(_botonGuardar, 0, Qt::AlignHCenter);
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
    auto *titulo = etiquetaTexto(_tituloGrupo, 20, Tema::kTexto, true);
    titulo->setWordWrap(true);
    l->addWidget(titulo);
    for (const auto &[icono, texto] : {std::pair<QString, QString>(QStringLiteral("school"), _centro),
                                       std::pair<QString, QString>(QStringLiteral("calendar_today"), _periodos)}) {
        auto *fila = new QHBoxLayout();
        fila->setSpacing(8);
        fila->addWidget(Tema::etiquetaIcono(icono, 18, Tema::kTextoSecundario));
        auto *t = etiquetaTexto(texto, 14, Tema::kTextoSecundario);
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
    l->addWidget(etiquetaTexto(QStringLiteral("Fecha:"), 15, Tema::kTexto, true));
    auto *caja = new Pulsable([this] { _seleccionarFecha(); });
    caja->setObjectName(QStringLiteral("cajaFecha"));
    caja->setStyleSheet(QStringLiteral("QFrame#cajaFecha { background: ") + Tema::css(Tema::kPrimarioClaro)
                        + QStringLiteral("; border: 1px solid ") + Tema::css(Tema::kPrimario)
                        + QStringLiteral("; border-radius: 8px; }"));
    auto *lc = new QHBoxLayout(caja);
    lc->setContentsMargins(12, 8, 12, 8);
    lc->setSpacing(8);
    auto *texto = etiquetaTexto(FechaPantalla::formatear(_fechaSeleccionada, FechaPantalla::kSemanaDiaMesAnno).toLower(),
                           15, Tema::kPrimarioOscuro, true);
    texto->setObjectName(QStringLiteral("textoFecha"));
    lc->addWidget(texto);
    lc->addWidget(Tema::etiquetaIcono(QStringLiteral("calendar_month"), 20, Tema::kPrimario));
    l->addWidget(caja);
    l->addStretch();
    return f;
}

QWidget *PantallaRegistroDiario::_buildSinBloques()
{
    QFrame *f = tarjeta();
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(20, 32, 20, 32);
    l->setSpacing(8);
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("schedule"), 48, Tema::kTextoSecundario), 0, Qt::AlignHCenter);
    auto *t = etiquetaTexto(QStringLiteral("No hay lecciones configuradas para este dia"), 16, Tema::kTexto, true);
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    l->addWidget(t);
    auto *d = etiquetaTexto(QStringLiteral("Configura el horario del grupo en Periodos Lectivos -> Horario"), 14,
                       Tema::kTextoSecundario);
    d->setAlignment(Qt::AlignCenter);
    d->setWordWrap(true);
    l->addWidget(d);
    return f;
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
        lf->addWidget(etiquetaTexto(QStringLiteral("Leccion: ") + b.value(QStringLiteral("hora_inicio")).toString(), 15,
                               Tema::kPrimarioOscuro, true));
        lf->addStretch();
        auto *insignia = etiquetaTexto(
            _textoDuracion(numeros::aDouble(b.value(QStringLiteral("duracion_lecciones")))) + QStringLiteral(
                                                                                                   " leccion(es)"),
            13, Qt::white, true);
        insignia->setObjectName(QStringLiteral("insigniaDuracion"));
        insignia->setStyleSheet(QStringLiteral("QLabel#insigniaDuracion { background: ") + Tema::css(Tema::kPrimario)
                                + QStringLiteral("; border-radius: 10px; padding: 2px 10px; }"));
        lf->addWidget(insignia);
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
                         + _textoDuracion(numeros::aDouble(b.value(QStringLiteral("duracion_lecciones"))))
                         + QStringLiteral(" lec."));
    _bloqueActual = std::clamp(_bloqueActual, 0, int(_bloques.size()) - 1);
    pestanas->setCurrentIndex(_bloqueActual);
    l->addWidget(pestanas);
    auto *zona = new QWidget();
    zona->setObjectName(QStringLiteral("zonaPestana"));
    zona->setFixedHeight(kAltoFila * int(_estudiantes.size()) + 90);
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
    if (_estudiantes.isEmpty()) {
        auto *t = etiquetaTexto(QStringLiteral("No hay estudiantes en este grupo"), 15, Tema::kTextoSecundario);
        t->setAlignment(Qt::AlignCenter);
        t->setMinimumHeight(60);
        return t;
    }
    auto *tabla = new QWidget();
    tabla->setObjectName(QStringLiteral("tablaBloque"));
    tabla->setProperty("bloqueId", bloqueId);
    tabla->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid ") + Tema::css(Tema::kBorde)
                         + QStringLiteral("; border-radius: 6px; padding: 0px 4px; background: white; }"));
    auto *g = new QGridLayout(tabla);
    g->setContentsMargins(4, 4, 4, 4);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(0);
    const QStringList encabezados{QStringLiteral("Estudiante"), QStringLiteral("Presente"),
                                  QStringLiteral("Tardia"),     QStringLiteral("Tardia\nJustificada"),
                                  QStringLiteral("Ausente"),    QStringLiteral("Ausencia\nJustificada"),
                                  QStringLiteral("Trajo\nTarea"), QStringLiteral("Participo"),
                                  QStringLiteral("Observaciones")};
    for (int c = 0; c < encabezados.size(); ++c) {
        auto *h = etiquetaTexto(encabezados[c], 13, Tema::kTextoSecundario, true);
        h->setAlignment(c == 0 || c == 8 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        h->setMinimumHeight(44);
        g->addWidget(h, 0, c);
    }
    g->setColumnMinimumWidth(0, 200);
    for (int c = 1; c <= 7; ++c)
        g->setColumnMinimumWidth(c, 76);
    g->setColumnStretch(0, 1);

    auto &delBloque = _marcas[bloqueId];
    int fila = 1;
    for (const Fila &e : _estudiantes) {
        const qint64 ge = e.value(QStringLiteral("grupo_estudiante_id")).toLongLong();
        const Marca &m = delBloque[ge];
        g->setRowMinimumHeight(fila, kAltoFila);
        auto *nombre = etiquetaTexto(nombreDe(e), 14, Tema::kTexto);
        nombre->setMinimumWidth(200);
        nombre->setWordWrap(true);
        g->addWidget(nombre, fila, 0);
        auto casillas = std::make_shared<std::array<QCheckBox *, 7>>();
        for (int k = 0; k < 7; ++k) {
            auto *cb = new QCheckBox();
            cb->setObjectName(QStringLiteral("marca_%1_%2").arg(QString::number(ge), QLatin1String(kClaves[k])));
            cb->setCursor(Qt::PointingHandCursor);
            cb->setChecked(m.banderas[k]);
            (*casillas)[k] = cb;
            g->addWidget(cb, fila, k + 1, Qt::AlignCenter);
        }
        for (int k = 0; k < 7; ++k)
            connect((*casillas)[k], &QCheckBox::toggled, tabla, [this, bloqueId, ge, k, casillas](bool v) {
                _actualizarAsistencia(bloqueId, ge, k, v);
                // Redraw only this row's marks.
                const Marca &actual = _marcas[bloqueId][ge];
                for (int j = 0; j < 7; ++j) {
                    QSignalBlocker bloqueo((*casillas)[j]);
                    (*casillas)[j]->setChecked(actual.banderas[j]);
                }
            });
        auto *obs = new QPlainTextEdit();
        obs->setObjectName(QStringLiteral("observacion_%1").arg(ge));
        obs->setPlaceholderText(QStringLiteral("Observaciones..."));
        obs->setPlainText(m.observaciones);
        obs->setMinimumWidth(260);
        obs->setMaximumWidth(380);
        obs->setFixedHeight(kAltoFila - 8);
        obs->setTabChangesFocus(true);
        obs->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        obs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(obs, &QPlainTextEdit::textChanged, tabla, [this, bloqueId, ge, obs] {
            _marcas[bloqueId][ge].observaciones = obs->toPlainText();
        });
        g->addWidget(obs, fila, 8);
        ++fila;
    }
    auto *area = new QScrollArea();
    area->setObjectName(QStringLiteral("desplazamientoTabla"));
    area->setWidget(tabla);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    area->viewport()->setAutoFillBackground(false);
    // Every row shows: header, rows and room for the sideways bar.
    area->setFixedHeight(8 + 44 + kAltoFila * int(_estudiantes.size())
                         + area->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    return area;
}
