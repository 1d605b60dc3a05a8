#include "ingreso_dirov.h"

#include "promedio_final.h"
#include "servicios/api.h"
#include "servicios/calificaciones.h"
#include "servicios/numeros.h"
#include "servicios/tipo_rubro.h"
#include "widgets/asincrono.h"
#include "widgets/boton_con_hover.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogos.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/filtro_entrada.h"
#include "widgets/formato.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/pulsable.h"
#include "widgets/tarjetas_periodo.h"
#include "widgets/tema.h"

#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

// ---------------------------------------------------------------- texts

namespace ingreso_dirov {

QString textoPuntos(double nota, double valor)
{
    const double p = calificaciones::puntosDe(nota, valor);
    return std::fmod(p, 1.0) == 0.0 ? Formato::numero(p, 0) : Formato::numero(p, 2);
}

QString textoPeso(double valor) { return Formato::numeroCompacto(valor, 6); }

QString textoMinima(double valor)
{
    return std::fmod(valor, 1.0) == 0.0 ? Formato::numero(valor, 0) : Formato::numero(valor, 1);
}

} // namespace ingreso_dirov

using namespace ingreso_dirov;

namespace {

const QString kPatronPuntos = QStringLiteral("(\\d+\\.?\\d{0,2})?");

QColor colorCondicion(const QString &condicion)
{
    if (condicion == QLatin1String("Aprobado"))
        return Tema::kExito;
    if (condicion == QLatin1String("Reprobado"))
        return Tema::kError;
    return Tema::kAdvertencia;
}

// A column layout on `w` headed by a caption.
QVBoxLayout *bajoTitulo(QWidget *w, const QString &titulo)
{
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    auto *cap = Tema::etiquetaPlana(titulo);
    cap->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(Tema::css(Tema::kTexto)));
    l->addWidget(cap);
    return l;
}

// A points field with its "%" drawn at the right, inside the frame.
class _CampoPuntos : public QLineEdit {
public:
    _CampoPuntos(const QString &texto) : QLineEdit(texto) { setTextMargins(0, 0, 12, 0); }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QLineEdit::paintEvent(e);
        QPainter p(this);
        p.setPen(isEnabled() ? Tema::kTextoSecundario : Tema::kPrimarioOscuro);
        p.drawText(rect().adjusted(0, 0, -8, 0), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("%"));
    }
};

// The by-student table: the grid draws the line under each row itself.
class _TablaEstudiantes : public QWidget {
public:
    QGridLayout *rejilla = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Tema::kSuperficie);
        if (!rejilla)
            return;
        p.setPen(Tema::kBorde);
        for (int fila = 0; fila < rejilla->rowCount(); ++fila) {
            const QRect celda = rejilla->cellRect(fila, 0);
            if (celda.isValid())
                p.drawLine(0, celda.bottom(), width(), celda.bottom());
        }
    }
};

// Runs `alCambiar` after every new layout of `w` (its size or its rows).
class _SeguirFilas : public QObject {
public:
    _SeguirFilas(QWidget *w, std::function<void()> alCambiar) : QObject(w), _alCambiar(std::move(alCambiar))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The layout has placed the rows when the resize reaches here.
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            _alCambiar();
        return false;
    }

private:
    std::function<void()> _alCambiar;
};

// The style of both views: one sheet on each view's root.
QString estiloTabla()
{
    return QStringLiteral(
               "QLineEdit#puntos { font-weight: bold; border: 1px solid %1; border-radius: 6px; padding: 4px 6px;"
               " background: white; }"
               "QLineEdit#puntos:focus { border: 2px solid %2; }"
               "QLineEdit#puntos[derivado=\"true\"] { background: %3; color: %4; border: 1px solid %5; }"
               "QLineEdit#observacion { border: 1px solid %1; border-radius: 6px; padding: 4px 6px; background: white; }"
               "QLineEdit#observacion:focus { border: 2px solid %2; }"
               "QLabel#sufijo { color: %6; }"
               "QLabel#nombreEstudiante { color: %7; }"
               "QLabel#numeroFila { background: %2; color: white; border-radius: 12px; font-size: 11px;"
               " font-weight: bold; }"
               "QFrame#filaTabla { background: white; border-bottom: 1px solid %1; }"
               "QFrame#filaTabla[par=\"true\"] { background: %8; }"
               "QLabel#encabezadoCelda { font-weight: bold; color: %7; background: %9; padding: 8px;"
               " border-bottom: 1px solid %1; }")
        .arg(Tema::css(Tema::kBorde), Tema::css(Tema::kPrimario), Tema::css(Tema::kPrimarioClaro), Tema::css(Tema::kPrimarioOscuro),
             Tema::css(Tema::kPrimarioSuave), Tema::css(Tema::kTextoSecundario), Tema::css(Tema::kTexto), Tema::css(Tema::kFondo),
             Tema::css(Tema::kFondoBarra));
}

QString estiloEstudiante()
{
    return estiloTabla()
           + QStringLiteral(
                 "QWidget#tablaEstudiantes { background: white; }"
                 "QLabel#cabeza { background: %1; color: white; font-weight: bold; padding: 6px 8px; }"
                 "QLabel#celdaNombre { font-weight: 600; color: %2; padding: 0px 12px; border: none;"
                 " border-bottom: 1px solid %3; background: white; }"
                 "QLineEdit#puntos { margin: 5px 0px; }"
                 "QLabel#notaFinal { font-weight: bold; border-radius: 6px; }"
                 "QLabel#chipCondicion { color: white; font-weight: bold; border-radius: 10px; padding: 3px 10px; }")
                 .arg(Tema::css(Tema::kPrimario), Tema::css(Tema::kTexto), Tema::css(Tema::kBorde));
}

} // namespace

// ---------------------------------------------------------------- screen

PantallaIngresoDirov::PantallaIngresoDirov(qint64 grupoId, const QString &tituloGrupo, const QString &periodos,
                                           std::optional<qint64> rubricaId, const Fila &periodoActivo,
                                           qint64 docenteId, std::optional<qint64> periodoLectivoId,
                                           double notaMinima)
    : Pantalla(QStringLiteral("Calificaciones")), _grupoId(grupoId), _tituloGrupo(tituloGrupo), _periodos(periodos),
      _rubricaId(rubricaId), _periodoActivo(periodoActivo), _docenteId(docenteId),
      _periodoLectivoId(periodoLectivoId), _notaMinima(notaMinima)
{
    const QString nombreActivo = periodoActivo.value(QStringLiteral("periodo_nombre")).toString();
    _periodoNombre = nombreActivo.isEmpty() ? periodos : nombreActivo;

    // Title bar: the minimum and, with a school year, the final averages.
    _botonMinima = new QPushButton();
    _botonMinima->setObjectName(QStringLiteral("botonNotaMinima"));
    _botonMinima->setCursor(Qt::PointingHandCursor);
    _botonMinima->setFlat(true);
    _botonMinima->setIcon(Tema::icono(QStringLiteral("tune"), Qt::white, 20));
    _botonMinima->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: bold; background: transparent;"
                                               " border: none; padding: 6px 10px; border-radius: 8px; }"
                                               " QPushButton:hover { background: %1; }")
                                    .arg(Tema::cssAlfa(Qt::white, 40)));
    connect(_botonMinima, &QPushButton::clicked, this, &PantallaIngresoDirov::_configurarNotaMinima);
    accionesBarra()->addWidget(_botonMinima);
    if (_periodoLectivoId) {
        accionesBarra()->addSpacing(8);
        auto *promedio = new BotonConHover([this] { _abrirPromedioFinal(); }, QStringLiteral("insert_chart"),
                                           QStringLiteral("Ver promedio final"), BotonConHover::Aspecto::Destacado);
        promedio->setObjectName(QStringLiteral("botonPromedioFinal"));
        accionesBarra()->addWidget(promedio);
    }
    _actualizarBotonMinima();

    auto *paginas = new QWidget();
    _paginas = new QStackedLayout(paginas);
    _paginaCarga = crearCargaCentrada();
    _paginaSinRubrica = _construirSinRubrica();
    _paginaContenido = _construirContenido();
    _paginas->addWidget(_paginaCarga);
    _paginas->addWidget(_paginaSinRubrica);
    _paginas->addWidget(_paginaContenido);
    cuerpo()->addWidget(paginas, 1);

    _cargarDatos();
}

QString PantallaIngresoDirov::clave(qint64 estudianteId, qint64 rubroId)
{
    return QString::number(estudianteId) + QLatin1Char('_') + QString::number(rubroId);
}

const Fila *PantallaIngresoDirov::_rubro(qint64 rubroId) const
{
    for (const Fila &r : _rubros)
        if (numeros::aEntero(r.value(QStringLiteral("id"))) == rubroId)
            return &r;
    return nullptr;
}

bool PantallaIngresoDirov::_esRubroAutomatico(const Fila &rubro) const
{
    return tipo_rubro::esRubroAutomatico(rubro.value(QStringLiteral("observaciones")).toString());
}

// ---------------------------------------------------------------- load

void PantallaIngresoDirov::_cargarDatos(std::function<void(const QString &)> alTerminar)
{
    _cargando = true;
    _mostrarCuerpo();
    const qint64 docente = _docenteId, grupo = _grupoId;
    const std::optional<qint64> rubrica = _rubricaId;
    asincrono::llamar(
        this,
        BaseDatos::trabajo(
            [docente, grupo, rubrica](Conexion &c) { return Api::obtenerIngresoDirov(c, docente, grupo, rubrica); }),
        [this, alTerminar](const Api::IngresoDirov &r) {
            const QString nombre = r.activo.value(QStringLiteral("periodo_nombre")).toString();
            if (!nombre.isEmpty())
                _periodoNombre = nombre;
            _actualizarCajaPeriodo();
            _cargaValida = true;
            if (r.periodoId < 0) {
                // Nothing to show: the lists keep what they had, and nothing can be saved.
                _periodoCargadoId.reset();
            } else {
                _periodoCargadoId = r.periodoId;
                QHash<QString, Entrada> dirov;
                QStringList orden;
                QHash<QString, QString> notas, observaciones;
                if (_rubricaId) {
                    int conMatricula = 0;
                    for (const Fila &e : r.estudiantes) {
                        const qint64 est = numeros::aEntero(e.value(QStringLiteral("id")));
                        if (r.matriculas.contains(est))
                            ++conMatricula;
                        else
                            qInfo().noquote() << QStringLiteral("❌ No se encontró grupo_estudiante para estudiante %1")
                                                     .arg(est);
                    }
                    qInfo().noquote() << QStringLiteral("📊 Total grupo_estudiante IDs: %1").arg(conMatricula);
                    for (const Fila &e : r.estudiantes) {
                        const qint64 est = numeros::aEntero(e.value(QStringLiteral("id")));
                        const auto m = r.matriculas.constFind(est);
                        if (m == r.matriculas.constEnd())
                            continue;
                        for (const Fila &rubro : r.rubros) {
                            const qint64 rid = numeros::aEntero(rubro.value(QStringLiteral("id")));
                            const QString k = clave(est, rid);
                            Entrada entrada;
                            entrada.grupoEstudianteId = *m;
                            const auto n = r.notas.constFind({*m, rid});
                            if (n != r.notas.constEnd()) {
                                const QVariant nota = n->value(QStringLiteral("nota"));
                                const QVariant obs = n->value(QStringLiteral("observacion"));
                                // A row without a number holds no grade.
                                if (!nota.isNull())
                                    entrada.nota = numeros::aDouble(nota);
                                entrada.observacion = obs.isNull() ? QString() : obs.toString();
                                entrada.guardada = true;
                                notas.insert(k, entrada.nota ? textoPuntos(*entrada.nota,
                                                                           numeros::aDouble(rubro.value(
                                                                               QStringLiteral("valor"))))
                                                             : QStringLiteral(""));
                                observaciones.insert(k, entrada.observacion.isNull() ? QStringLiteral("")
                                                                                     : entrada.observacion);
                                qInfo().noquote() << QStringLiteral("✅ Nota cargada: Estudiante %1, Rubro %2, Periodo %3 = %4")
                                                         .arg(est)
                                                         .arg(rid)
                                                         .arg(r.periodoId)
                                                         .arg(entrada.nota.value_or(0));
                            } else {
                                notas.insert(k, QStringLiteral(""));
                                observaciones.insert(k, QStringLiteral(""));
                            }
                            dirov.insert(k, entrada);
                            orden.append(k);
                        }
                    }
                    if (!r.rubros.isEmpty()) {
                        _rubroSeleccionadoId = numeros::aEntero(r.rubros.first().value(QStringLiteral("id")));
                        qInfo().noquote() << QStringLiteral("✅ Rubro seleccionado: %1").arg(*_rubroSeleccionadoId);
                    }
                }
                _dirov = std::move(dirov);
                _ordenDirov = std::move(orden);
                _controladoresNota = std::move(notas);
                _controladoresObservacion = std::move(observaciones);
                _estudiantes = r.estudiantes;
                _rubros = r.rubros;
            }
            _cargando = false;
            _llenarCombo();
            _mostrarCuerpo();
            if (alTerminar)
                alTerminar(QString());
        },
        [this, alTerminar](const QString &error) {
            qWarning().noquote() << QStringLiteral("❌ Error cargando datos: ") + error;
            // The grades on screen may belong to another period than the active one.
            _cargaValida = false;
            _cargando = false;
            _mostrarCuerpo();
            if (alTerminar)
                alTerminar(error);
        });
}

// ---------------------------------------------------------------- typing

void PantallaIngresoDirov::_actualizarNota(qint64 estudianteId, qint64 rubroId, const QString &texto)
{
    const QString k = clave(estudianteId, rubroId);
    bool ok = false;
    const double v = texto.toDouble(&ok);
    const Fila *rubro = _rubro(rubroId);
    const double valor = rubro ? numeros::aDouble(rubro->value(QStringLiteral("valor"))) : 0.0;
    if (ok && (v < 0 || v > valor))
        return;
    auto e = _dirov.find(k);
    if (e == _dirov.end())
        return;
    e->nota = ok ? std::optional<double>(calificaciones::pctANota(v, valor)) : std::nullopt;
}

void PantallaIngresoDirov::_actualizarObservacion(qint64 estudianteId, qint64 rubroId, const QString &texto)
{
    const QString k = clave(estudianteId, rubroId);
    _controladoresObservacion[k] = texto;
    auto e = _dirov.find(k);
    if (e != _dirov.end())
        e->observacion = texto.isEmpty() ? QString() : texto;
}

void PantallaIngresoDirov::_alEditarPuntos(QLineEdit *campo, qint64 estudianteId, qint64 rubroId,
                                           const QString &texto)
{
    static const QRegularExpression patron(QRegularExpression::anchoredPattern(kPatronPuntos));
    const QString k = clave(estudianteId, rubroId);
    QString t = FiltroEntrada::filtrar(texto, patron);
    bool ok = false;
    const double v = t.toDouble(&ok);
    const Fila *rubro = _rubro(rubroId);
    const double valor = rubro ? numeros::aDouble(rubro->value(QStringLiteral("valor"))) : 0.0;
    // Points beyond the weight are refused like a refused character.
    if (ok && (v < 0 || v > valor))
        t = _controladoresNota.value(k);
    if (t != texto) {
        const int cursor = campo->cursorPosition() - int(texto.size() - t.size());
        const QSignalBlocker bloqueo(campo);
        campo->setText(t);
        campo->setCursorPosition(qBound(0, cursor, int(t.size())));
    }
    _controladoresNota[k] = t;
    _actualizarNota(estudianteId, rubroId, t);
    _refrescarFila(estudianteId);
}

double PantallaIngresoDirov::_calcularNotaFinal(qint64 estudianteId) const
{
    QList<calificaciones::Parte> partes;
    partes.reserve(_rubros.size());
    for (const Fila &r : _rubros) {
        const auto e = _dirov.constFind(clave(estudianteId, numeros::aEntero(r.value(QStringLiteral("id")))));
        partes.append({numeros::aDouble(r.value(QStringLiteral("valor"))),
                       e == _dirov.constEnd() ? std::nullopt : e->nota});
    }
    return calificaciones::notaPeriodoRedondeada(partes);
}

void PantallaIngresoDirov::_refrescarFila(qint64 estudianteId)
{
    if (_celdasFinal.contains(estudianteId))
        _pintarCondicion(estudianteId);
}

void PantallaIngresoDirov::_pintarCondicion(qint64 estudianteId)
{
    const auto celdas = _celdasFinal.value(estudianteId);
    if (!celdas.first)
        return;
    const double nota = _calcularNotaFinal(estudianteId);
    const QString cond = calificaciones::condicionPeriodo(nota, _notaMinima);
    const QColor color = cond == QLatin1String("Pendiente") ? Tema::kGris600 : colorCondicion(cond);
    celdas.first->setText(Formato::numero(nota, 0));
    celdas.first->setStyleSheet(QStringLiteral("color: %1; background: %2;").arg(Tema::css(color), Tema::cssAlfa(color, 30)));
    celdas.second->setText(cond);
    celdas.second->setStyleSheet(QStringLiteral("background: %1;").arg(Tema::css(colorCondicion(cond))));
}

// ---------------------------------------------------------------- save

void PantallaIngresoDirov::_guardarDirov()
{
    if (_guardando || !_cargaValida)
        return;
    if (!_periodoCargadoId) {
        BarraMensajes::mostrar(this, QStringLiteral("⚠️ No hay periodo activo seleccionado"), TipoMensaje::Advertencia);
        return;
    }
    // Each grade given or cleared since it was stored, with its key.
    QList<Api::NotaIngreso> escrituras;
    QStringList claves;
    escrituras.reserve(_ordenDirov.size());
    for (const QString &k : std::as_const(_ordenDirov)) {
        const Entrada &e = _dirov[k];
        if (!e.nota && !e.guardada)
            continue;
        escrituras.append({e.grupoEstudianteId, k.section(QLatin1Char('_'), 1).toLongLong(), e.nota, e.observacion});
        claves.append(k);
    }
    _guardando = true;
    _actualizarGuardar();
    const qint64 periodo = *_periodoCargadoId;
    asincrono::llamar(
        this,
        BaseDatos::trabajo(
            [escrituras, periodo](Conexion &c) { return Api::guardarIngresoDirov(c, periodo, escrituras); }),
        [this, escrituras, claves, periodo](int n) {
            if (_periodoCargadoId == periodo)
                for (qsizetype i = 0; i < escrituras.size(); ++i) {
                    auto e = _dirov.find(claves.at(i));
                    if (e != _dirov.end())
                        e->guardada = escrituras.at(i).nota.has_value();
                }
            _guardando = false;
            _actualizarGuardar();
            BarraMensajes::mostrar(this, QStringLiteral("✅ %1 notas guardadas para el periodo actual").arg(n),
                                   TipoMensaje::Exito);
        },
        [this](const QString &error) {
            _guardando = false;
            _actualizarGuardar();
            BarraMensajes::mostrar(this, QStringLiteral("Error: ") + error, TipoMensaje::Error);
        });
}

// ---------------------------------------------------------------- view

void PantallaIngresoDirov::_mostrarCuerpo()
{
    if (_cargando) {
        _paginas->setCurrentWidget(_paginaCarga);
        return;
    }
    if (!_rubricaId) {
        _paginas->setCurrentWidget(_paginaSinRubrica);
        return;
    }
    _actualizarBotonesVista();
    _actualizarGuardar();
    _reconstruirVista();
    _paginas->setCurrentWidget(_paginaContenido);
}

QWidget *PantallaIngresoDirov::_construirSinRubrica()
{
    auto *w = new QWidget();
    w->setObjectName(QStringLiteral("sinRubrica"));
    auto *l = new QVBoxLayout(w);
    l->addStretch();
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("warning"), 64, Tema::kAdvertencia), 0, Qt::AlignHCenter);
    auto *t = new QLabel(QStringLiteral("Este grupo no tiene componente asignado"));
    t->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: %1;").arg(Tema::css(Tema::kTexto)));
    t->setAlignment(Qt::AlignCenter);
    l->addWidget(t);
    auto *s = new QLabel(QStringLiteral("Asigna un componente al grupo para poder ingresar calificaciones"));
    s->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    s->setAlignment(Qt::AlignCenter);
    s->setWordWrap(true);
    l->addWidget(s);
    l->addStretch();
    return w;
}

QWidget *PantallaIngresoDirov::_construirContenido()
{
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(20, 16, 20, 12);
    l->setSpacing(12);

    auto *titulo = new QLabel(QStringLiteral("Registro de calificaciones"));
    titulo->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: %1;").arg(Tema::css(Tema::kTexto)));
    l->addWidget(titulo);
    auto *grupo = new EtiquetaRecortada(_tituloGrupo);
    grupo->setObjectName(QStringLiteral("tituloGrupo"));
    grupo->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    l->addWidget(grupo);
    auto *fila = new QHBoxLayout();
    fila->setSpacing(24);
    fila->addWidget(_construirSelectorPeriodo(), 0, Qt::AlignBottom);
    fila->addWidget(_construirBotonesVista(), 0, Qt::AlignBottom);
    fila->addStretch();
    l->addLayout(fila);

    _filaComponente = new QWidget();
    auto *lc = new QHBoxLayout(_filaComponente);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(10);
    auto *cap = new QLabel(QStringLiteral("Componente:"));
    cap->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(Tema::css(Tema::kTexto)));
    lc->addWidget(cap);
    _combo = new QComboBox();
    _combo->setObjectName(QStringLiteral("comboRubro"));
    _combo->setMinimumWidth(280);
    _combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(_combo, &QComboBox::activated, this, [this](int i) {
        _rubroSeleccionadoId = _combo->itemData(i).toLongLong();
        _reconstruirVista();
    });
    lc->addWidget(_combo);
    lc->addStretch();
    l->addWidget(_filaComponente);

    _areaVista = new QVBoxLayout();
    _areaVista->setContentsMargins(0, 0, 0, 0);
    l->addLayout(_areaVista, 1);

    auto *abajo = new QHBoxLayout();
    abajo->addStretch();
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("botonCancelar"));
    cancelar->setStyleSheet(Tema::estiloBotonContorno(Tema::kTextoSecundario));
    cancelar->setMinimumSize(140, 42);
    cancelar->setCursor(Qt::PointingHandCursor);
    connect(cancelar, &QPushButton::clicked, this, [this] { cerrar(); });
    abajo->addWidget(cancelar);
    abajo->addSpacing(16);
    _botonGuardar = new BotonOcupado(QStringLiteral("Guardar Dirov"));
    _botonGuardar->setObjectName(QStringLiteral("botonGuardar"));
    _botonGuardar->setIcon(Tema::icono(QStringLiteral("save"), Qt::white, 18));
    _botonGuardar->setStyleSheet(Tema::estiloBotonPrimario());
    _botonGuardar->setMinimumSize(180, 42);
    _botonGuardar->setCursor(Qt::PointingHandCursor);
    connect(_botonGuardar, &QPushButton::clicked, this, &PantallaIngresoDirov::_guardarDirov);
    abajo->addWidget(_botonGuardar);
    abajo->addStretch();
    l->addLayout(abajo);
    return w;
}

QWidget *PantallaIngresoDirov::_construirSelectorPeriodo()
{
    auto *w = new QWidget();
    QVBoxLayout *l = bajoTitulo(w, QStringLiteral("Periodo:"));
    const bool activa = !_periodoActivo.isEmpty();
    QFrame *caja = activa ? new Pulsable([this] { _mostrarSelectorPeriodoMejorado(); }) : new QFrame();
    caja->setObjectName(QStringLiteral("cajaPeriodo"));
    caja->setProperty("activa", activa);
    caja->setStyleSheet(activa ? QStringLiteral("#cajaPeriodo { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                     .arg(Tema::css(Tema::kPrimarioClaro), Tema::css(Tema::kPrimario))
                               : QStringLiteral("#cajaPeriodo { background: transparent; border: 1px solid %1;"
                                                " border-radius: 8px; }")
                                     .arg(Tema::css(Tema::kPrimario)));
    auto *lc = new QHBoxLayout(caja);
    lc->setContentsMargins(10, 6, 10, 6);
    lc->setSpacing(8);
    lc->addWidget(Tema::etiquetaIcono(QStringLiteral("calendar_today"), 18, Tema::kPrimario));
    _etiquetaPeriodo = new QLabel();
    _etiquetaPeriodo->setObjectName(QStringLiteral("etiquetaPeriodo"));
    _etiquetaPeriodo->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; background: transparent; border: none;")
                                        .arg(Tema::css(Tema::kPrimarioOscuro)));
    lc->addWidget(_etiquetaPeriodo);
    if (activa)
        lc->addWidget(Tema::etiquetaIcono(QStringLiteral("arrow_drop_down"), 22, Tema::kPrimario));
    l->addWidget(caja);
    _actualizarCajaPeriodo();
    return w;
}

void PantallaIngresoDirov::_actualizarCajaPeriodo()
{
    if (!_etiquetaPeriodo)
        return;
    _etiquetaPeriodo->setToolTip(Tema::ayudaPlana(_periodoNombre));
    const QString texto = _periodoActivo.isEmpty()
                              ? _periodoNombre
                              : _etiquetaPeriodo->fontMetrics().elidedText(_periodoNombre, Qt::ElideRight, 260);
    _etiquetaPeriodo->setText(texto);
}

QWidget *PantallaIngresoDirov::_construirBotonesVista()
{
    auto *w = new QWidget();
    QVBoxLayout *l = bajoTitulo(w, QStringLiteral("Modo de ingreso:"));
    auto *seg = new QHBoxLayout();
    seg->setSpacing(0);
    const auto segmento = [this, seg](const QString &texto, const char *nombre, const QString &modo) {
        auto *b = new QPushButton(texto);
        b->setObjectName(QLatin1String(nombre));
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(34);
        connect(b, &QPushButton::clicked, this, [this, modo] {
            if (_modoVista == modo)
                return;
            _modoVista = modo;
            _actualizarBotonesVista();
            _reconstruirVista();
        });
        seg->addWidget(b);
        return b;
    };
    _botonRubrica = segmento(QStringLiteral("Por componente"), "vistaRubrica", QStringLiteral("rubrica"));
    _botonEstudiante = segmento(QStringLiteral("Por estudiante"), "vistaEstudiante", QStringLiteral("estudiante"));
    l->addLayout(seg);
    _actualizarBotonesVista();
    return w;
}

void PantallaIngresoDirov::_actualizarBotonesVista()
{
    if (!_botonRubrica)
        return;
    const auto pintar = [](QPushButton *b, bool actual, const QString &icono, bool izquierda) {
        const QString radios = izquierda ? QStringLiteral("border-top-left-radius: 8px; border-bottom-left-radius: 8px;")
                                         : QStringLiteral("border-top-right-radius: 8px; border-bottom-right-radius: 8px;");
        b->setIcon(Tema::icono(icono, actual ? QColor(Qt::white) : Tema::kPrimario, 18));
        b->setStyleSheet(actual ? QStringLiteral("QPushButton { background: %1; color: white; font-weight: 600;"
                                                 " border: 1px solid %1; padding: 4px 14px; %2 }")
                                      .arg(Tema::css(Tema::kPrimario), radios)
                                : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2;"
                                                 " padding: 4px 14px; %3 } QPushButton:hover { background: %4; }")
                                      .arg(Tema::css(Tema::kTexto), Tema::css(Tema::kPrimario), radios, Tema::css(Tema::kPrimarioClaro)));
    };
    pintar(_botonRubrica, _modoVista == QLatin1String("rubrica"), QStringLiteral("list"), true);
    pintar(_botonEstudiante, _modoVista != QLatin1String("rubrica"), QStringLiteral("person"), false);
    if (_filaComponente)
        _filaComponente->setVisible(_modoVista == QLatin1String("rubrica"));
}

void PantallaIngresoDirov::_llenarCombo()
{
    const QSignalBlocker bloqueo(_combo);
    _combo->clear();
    for (const Fila &r : _rubros)
        _combo->addItem(r.value(QStringLiteral("observaciones")).toString() + QStringLiteral(" (")
                            + textoPeso(numeros::aDouble(r.value(QStringLiteral("valor")))) + QStringLiteral("%)"),
                        r.value(QStringLiteral("id")));
    if (_rubroSeleccionadoId)
        _combo->setCurrentIndex(_combo->findData(*_rubroSeleccionadoId));
}

void PantallaIngresoDirov::_actualizarGuardar()
{
    if (!_botonGuardar)
        return;
    _botonGuardar->setOcupado(_guardando);
    if (!_guardando)
        _botonGuardar->setEnabled(_cargaValida);
}

void PantallaIngresoDirov::_actualizarBotonMinima()
{
    const QString n = textoMinima(_notaMinima);
    _botonMinima->setText(QStringLiteral("Nota mínima aprobatoria:  ") + n + QStringLiteral("%"));
    _botonMinima->setToolTip(QStringLiteral("Nota mínima: ") + n + QStringLiteral("%"));
}

void PantallaIngresoDirov::_reconstruirVista()
{
    _celdasFinal.clear();
    if (_vista) {
        _areaVista->removeWidget(_vista);
        _vista->hide();
        _vista->deleteLater();
    }
    _filaComponente->setVisible(_modoVista == QLatin1String("rubrica"));
    _vista = _modoVista == QLatin1String("rubrica") ? _construirVistaPorRubrica() : _construirVistaPorEstudiante();
    _areaVista->addWidget(_vista, 1);
    _vista->show();
}

QLineEdit *PantallaIngresoDirov::_campoPuntos(qint64 estudianteId, const Fila &rubro)
{
    const qint64 rid = numeros::aEntero(rubro.value(QStringLiteral("id")));
    const QString k = clave(estudianteId, rid);
    auto *campo = new _CampoPuntos(_controladoresNota.value(k));
    campo->setObjectName(QStringLiteral("puntos"));
    campo->setProperty("clave", k);
    campo->setAlignment(Qt::AlignCenter);
    campo->setPlaceholderText(QStringLiteral("0"));
    campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    if (_esRubroAutomatico(rubro)) {
        campo->setProperty("derivado", true);
        campo->setEnabled(false);
    }
    connect(campo, &QLineEdit::textChanged, this,
            [this, campo, estudianteId, rid](const QString &t) { _alEditarPuntos(campo, estudianteId, rid, t); });
    return campo;
}

QWidget *PantallaIngresoDirov::_construirVistaPorRubrica()
{
    const Fila *rubro = _rubroSeleccionadoId ? _rubro(*_rubroSeleccionadoId) : nullptr;
    if (!rubro) {
        auto *l = new QLabel(QStringLiteral("Seleccione un rubro"));
        l->setObjectName(QStringLiteral("seleccioneRubro"));
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(Tema::css(Tema::kGris600)));
        return l;
    }
    const qint64 rid = numeros::aEntero(rubro->value(QStringLiteral("id")));
    const double valor = numeros::aDouble(rubro->value(QStringLiteral("valor")));
    auto *scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("vistaPorRubrica"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *interior = new QWidget();
    interior->setObjectName(QStringLiteral("interiorRubrica"));
    auto *li = new QVBoxLayout(interior);
    li->setContentsMargins(0, 0, 6, 0);
    auto *tarjeta = new QFrame();
    tarjeta->setObjectName(QStringLiteral("tarjetaRubro"));
    tarjeta->setStyleSheet(estiloTabla()
                           + QStringLiteral("QFrame#tarjetaRubro { background: white; border: 1px solid %1;"
                                            " border-radius: 12px; }")
                                 .arg(Tema::css(Tema::kBorde)));
    auto *lt = new QVBoxLayout(tarjeta);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->setSpacing(0);

    auto *banda = new QFrame();
    banda->setObjectName(QStringLiteral("bandaRubro"));
    banda->setStyleSheet(QStringLiteral("#bandaRubro { background: %1; border-top-left-radius: 12px;"
                                        " border-top-right-radius: 12px; }")
                             .arg(Tema::css(Tema::kPrimarioClaro)));
    auto *lb = new QHBoxLayout(banda);
    lb->setContentsMargins(16, 12, 16, 12);
    auto *textos = new QVBoxLayout();
    const QString nombre = rubro->value(QStringLiteral("observaciones")).toString();
    auto *n = new EtiquetaRecortada(nombre.isEmpty() ? QStringLiteral("Sin nombre") : nombre);
    n->setObjectName(QStringLiteral("nombreRubro"));
    n->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold; color: %1;").arg(Tema::css(Tema::kPrimarioOscuro)));
    textos->addWidget(n);
    auto *pct = Tema::etiquetaNombrada(QStringLiteral("Porcentaje: ") + textoPeso(valor) + QStringLiteral("%"), "porcentajeRubro");
    pct->setStyleSheet(QStringLiteral("color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    textos->addWidget(pct);
    lb->addLayout(textos, 1);
    auto *chip = Tema::etiquetaNombrada(QStringLiteral("%1 estudiantes").arg(_estudiantes.size()), "chipEstudiantes");
    chip->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: bold; border-radius: 12px;"
                                       " padding: 4px 12px;")
                            .arg(Tema::css(Tema::kPrimario)));
    lb->addWidget(chip, 0, Qt::AlignVCenter);
    lt->addWidget(banda);

    const auto filaDe = [](bool par) {
        auto *f = new QFrame();
        f->setObjectName(QStringLiteral("filaTabla"));
        f->setProperty("par", par);
        auto *l = new QHBoxLayout(f);
        l->setContentsMargins(12, 6, 12, 6);
        l->setSpacing(12);
        return std::pair{f, l};
    };
    {
        auto [f, l] = filaDe(false);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        for (auto [texto, peso] : {std::pair{"Estudiante", 3}, std::pair{"% obtenido", 2}, std::pair{"Observaciones", 3}}) {
            auto *c = Tema::etiquetaNombrada(QString::fromUtf8(texto), "encabezadoCelda");
            if (peso == 2)
                c->setAlignment(Qt::AlignCenter);
            c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            l->addWidget(c, peso);
        }
        lt->addWidget(f);
    }
    int i = 0;
    for (const Fila &e : std::as_const(_estudiantes)) {
        const qint64 est = numeros::aEntero(e.value(QStringLiteral("id")));
        const QString k = clave(est, rid);
        auto [f, l] = filaDe(i % 2 == 1);
        auto *celdaNombre = new QWidget();
        celdaNombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *ln = new QHBoxLayout(celdaNombre);
        ln->setContentsMargins(0, 0, 0, 0);
        ln->setSpacing(10);
        auto *num = Tema::etiquetaNombrada(QString::number(++i), "numeroFila");
        num->setFixedSize(24, 24);
        num->setAlignment(Qt::AlignCenter);
        ln->addWidget(num);
        // Cut with "…" to the column's width, whole in its tooltip.
        auto *nom = new EtiquetaRecortada(e.value(QStringLiteral("nombre_completo")).toString());
        nom->setObjectName(QStringLiteral("nombreEstudiante"));
        nom->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        ln->addWidget(nom, 1);
        l->addWidget(celdaNombre, 3);

        auto *celdaPuntos = new QWidget();
        celdaPuntos->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *lp = new QHBoxLayout(celdaPuntos);
        lp->setContentsMargins(0, 0, 0, 0);
        lp->setSpacing(4);
        QLineEdit *puntos = _campoPuntos(est, *rubro);
        puntos->setMaximumWidth(140);
        lp->addStretch();
        lp->addWidget(puntos, 1);
        lp->addStretch();
        l->addWidget(celdaPuntos, 2);

        auto *obs = new QLineEdit(_controladoresObservacion.value(k));
        obs->setObjectName(QStringLiteral("observacion"));
        obs->setProperty("clave", k);
        obs->setPlaceholderText(QStringLiteral("Opcional"));
        obs->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(obs, &QLineEdit::textChanged, this,
                [this, est, rid](const QString &t) { _actualizarObservacion(est, rid, t); });
        l->addWidget(obs, 3);
        lt->addWidget(f);
    }
    li->addWidget(tarjeta);
    li->addStretch();
    scroll->setWidget(interior);
    return scroll;
}

QWidget *PantallaIngresoDirov::_construirVistaPorEstudiante()
{
    auto *w = new QWidget();
    w->setObjectName(QStringLiteral("vistaPorEstudiante"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    if (_rubros.size() > 5) {
        auto *franja = new QFrame();
        franja->setObjectName(QStringLiteral("franjaDeslizar"));
        franja->setStyleSheet(QStringLiteral("#franjaDeslizar { background: %1; border-radius: 8px; }")
                                  .arg(Tema::css(Tema::kPrimarioClaro)));
        auto *lf = new QHBoxLayout(franja);
        lf->setContentsMargins(12, 6, 12, 6);
        lf->addWidget(Tema::etiquetaIcono(QStringLiteral("swipe"), 18, Tema::kPrimario));
        auto *t = new QLabel(QStringLiteral("Desliza horizontalmente para ver todos los subcomponente →"));
        t->setStyleSheet(QStringLiteral("color: %1;").arg(Tema::css(Tema::kPrimarioOscuro)));
        lf->addWidget(t, 1);
        auto *n = Tema::etiquetaNombrada(QStringLiteral("%1 rubros").arg(_rubros.size()), "cuantosRubros");
        n->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(Tema::css(Tema::kPrimarioOscuro)));
        lf->addWidget(n);
        l->addWidget(franja);
    }
    // The names stand in a column of their own, at most kAnchoNombres wide,
    // beside the table of parts: they stay in view while the parts scroll
    // sideways, and both scroll together up and down.
    auto *tablaYNombres = new QHBoxLayout();
    tablaYNombres->setContentsMargins(0, 0, 0, 0);
    tablaYNombres->setSpacing(0);
    // A scroll area named `nombre`, framed by `borde`, with or without its bars.
    const auto area = [](const char *nombre, const QString &borde, Qt::ScrollBarPolicy barras) {
        auto *a = new QScrollArea();
        a->setObjectName(QLatin1String(nombre));
        a->setHorizontalScrollBarPolicy(barras);
        a->setVerticalScrollBarPolicy(barras);
        a->setWidgetResizable(true);
        a->setStyleSheet(QStringLiteral("QScrollArea#") + QLatin1String(nombre) + QStringLiteral(" { ") + borde
                         + QStringLiteral(" }"));
        return a;
    };
    const QString borde = QStringLiteral("border: 1px solid ") + Tema::css(Tema::kBorde) + QStringLiteral(";");
    auto *columna = area("columnaNombres", borde + QStringLiteral(" border-right: none;"), Qt::ScrollBarAlwaysOff);
    auto *nombres = new QWidget();
    nombres->setObjectName(QStringLiteral("tablaNombres"));
    nombres->setStyleSheet(estiloEstudiante());
    auto *ln = new QVBoxLayout(nombres);
    ln->setContentsMargins(0, 0, 0, 0);
    ln->setSpacing(0);

    auto *scroll = area("desplazamientoEstudiantes", borde, Qt::ScrollBarAlwaysOn);
    auto *tabla = new _TablaEstudiantes();
    tabla->setObjectName(QStringLiteral("tablaEstudiantes"));
    tabla->setStyleSheet(estiloEstudiante());
    auto *g = new QGridLayout(tabla);
    tabla->rejilla = g;
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(0);
    g->setVerticalSpacing(0);

    constexpr int kAnchoParte = 136;
    constexpr int kAnchoNombres = 260;
    const auto cabeza = [](const QString &texto) {
        auto *c = Tema::etiquetaNombrada(texto, "cabeza");
        c->setAlignment(Qt::AlignCenter);
        return c;
    };
    // Both columns lay their rows out at the same fixed heights.
    QFont negrita = font();
    negrita.setBold(true);
    const int altoCabeza = 3 * QFontMetrics(negrita).lineSpacing() + 14;
    constexpr int kAltoFila = 46;
    auto *cEst = cabeza(QStringLiteral("Estudiante"));
    cEst->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    cEst->setFixedHeight(altoCabeza);
    g->setRowMinimumHeight(0, altoCabeza);
    ln->addWidget(cEst);
    int col = 0;
    for (const Fila &r : std::as_const(_rubros)) {
        const QString nombre = r.value(QStringLiteral("observaciones")).toString();
        auto *c = cabeza(QString());
        c->setFixedWidth(kAnchoParte);
        QFont f = c->font();
        f.setBold(true);
        // The name in at most two lines, over its weight.
        const QString nombreCorto =
            EtiquetaVariasLineas::disponer(nombre.isEmpty() ? QStringLiteral("Sin nombre") : nombre, f, kAnchoParte - 16, 2)
                .join(QLatin1Char('\n'));
        c->setText(nombreCorto + QStringLiteral("\n0–")
                   + Formato::numero(numeros::aDouble(r.value(QStringLiteral("valor"))), 0) + QStringLiteral("%"));
        c->setWordWrap(true);
        // Room for a name of two lines over its weight.
        c->setFixedHeight(altoCabeza);
        c->setToolTip(Tema::ayudaPlana(nombre));
        g->addWidget(c, 0, col++);
    }
    auto *cFinal = cabeza(QStringLiteral("Nota\nFinal"));
    g->addWidget(cFinal, 0, col);
    auto *cCond = cabeza(QStringLiteral("Condición"));
    cCond->setMinimumWidth(130);
    g->addWidget(cCond, 0, col + 1);
    auto *relleno = Tema::etiquetaNombrada(QString(), "cabeza");
    g->addWidget(relleno, 0, col + 2);

    QFont fuenteNombre = font();
    fuenteNombre.setWeight(QFont::DemiBold);
    const QFontMetrics fmNombre(fuenteNombre);
    int anchoNombres = fmNombre.horizontalAdvance(cEst->text()) + 24;
    int fila = 1;
    for (const Fila &e : std::as_const(_estudiantes)) {
        const qint64 est = numeros::aEntero(e.value(QStringLiteral("id")));
        const QString nombre = e.value(QStringLiteral("nombre_completo")).toString();
        anchoNombres = qMax(anchoNombres, fmNombre.horizontalAdvance(nombre) + 26);
        auto *celda = new EtiquetaRecortada(nombre);
        celda->setObjectName(QStringLiteral("celdaNombre"));
        celda->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        celda->setFixedHeight(kAltoFila);
        ln->addWidget(celda);
        col = 0;
        for (const Fila &r : std::as_const(_rubros)) {
            QLineEdit *campo = _campoPuntos(est, r);
            campo->setFixedWidth(kAnchoParte - 16);
            g->addWidget(campo, fila, col++, Qt::AlignCenter);
        }
        auto *final = Tema::etiquetaNombrada(QString(), "notaFinal");
        final->setAlignment(Qt::AlignCenter);
        final->setFixedSize(56, 30);
        g->addWidget(final, fila, col, Qt::AlignCenter);
        auto *chip = Tema::etiquetaNombrada(QString(), "chipCondicion");
        chip->setAlignment(Qt::AlignCenter);
        chip->setMinimumWidth(96);
        g->addWidget(chip, fila, col + 1, Qt::AlignCenter);
        // Every row keeps the height of a points field with its margins.
        g->setRowMinimumHeight(fila, kAltoFila);
        _celdasFinal.insert(est, {final, chip});
        _pintarCondicion(est);
        ++fila;
    }
    g->setRowStretch(fila, 1);
    g->setColumnStretch(col + 2, 1);
    (void)relleno;
    ln->addStretch(1);
    // Room for the table's horizontal scroll bar, so that both columns
    // scroll over the same range.
    auto *pie = new QWidget();
    ln->addWidget(pie);
    columna->setWidget(nombres);
    columna->setFixedWidth(qMin(anchoNombres, kAnchoNombres) + 1);
    scroll->setWidget(tabla);

    // The foot follows the table's scroll bar.
    auto *seguir = new _SeguirFilas(tabla, [pie, scroll] {
        pie->setFixedHeight(scroll->horizontalScrollBar()->isVisible() ? scroll->horizontalScrollBar()->height() : 0);
    });
    (void)seguir;
    QScrollBar *barraTabla = scroll->verticalScrollBar();
    QScrollBar *barraNombres = columna->verticalScrollBar();
    connect(barraTabla, &QScrollBar::valueChanged, barraNombres, &QScrollBar::setValue);
    connect(barraNombres, &QScrollBar::valueChanged, barraTabla, &QScrollBar::setValue);
    connect(barraTabla, &QScrollBar::rangeChanged, barraNombres, [barraTabla, barraNombres] {
        barraNombres->setValue(barraTabla->value());
    });

    tablaYNombres->addWidget(columna);
    tablaYNombres->addWidget(scroll, 1);
    l->addLayout(tablaYNombres, 1);
    return w;
}

// ---------------------------------------------------------------- period

void PantallaIngresoDirov::_mostrarSelectorPeriodoMejorado()
{
    tarjetas_periodo::leerYAbrir(
        this, _docenteId, [this](const Filas &lectivos, const Fila &activo) { _abrirDialogoPeriodo(lectivos, activo); });
}

void PantallaIngresoDirov::_abrirDialogoPeriodo(const Filas &lectivos, const Fila &activo)
{
    static const tarjetas_periodo::Estilo estilo = [] {
        tarjetas_periodo::Estilo e;
        e.iconoLectivo = QStringLiteral("calendar_today");
        e.fondoActual = Tema::kVerde50;
        e.fondoOtro = Tema::kSuperficie;
        e.bordeActual = Tema::kVerde600;
        e.circuloActual = Tema::kVerde600;
        e.circuloOtro = Tema::kPrimarioSuave;
        e.iconoActual = Qt::white;
        e.iconoOtro = Tema::kPrimario;
        e.textoActual = e.textoOtro = Tema::kTexto;
        e.insignia = QStringLiteral("ACTIVO");
        e.insigniaTexto = Qt::white;
        e.insigniaFondo = Tema::kVerde600;
        e.plegable = true;
        e.elevarActual = true;
        e.anilloActual = e.anilloOtro = Tema::kPrimario;
        e.anilloSiFalla = true;
        e.bordeTileActual = Tema::kNaranja700;
        e.fondoTileActual = Tema::kAdvertenciaClaro;
        e.circuloTileActual = Tema::kNaranja700;
        return e;
    }();
    auto *d = new Dialogo(this, QStringLiteral("Seleccionar Período"));
    d->setObjectName(QStringLiteral("dialogoPeriodoIngreso"));
    d->setIconoTitulo(QStringLiteral("school"), Tema::kPrimario);
    d->setAncho(520, 680);
    connect(d, &Dialogo::cerrado, d, &QObject::deleteLater);

    auto *marco = new QWidget();
    marco->setFixedHeight(500);
    auto *lm = new QVBoxLayout(marco);
    lm->setContentsMargins(0, 0, 0, 0);
    lm->setSpacing(12);
    lm->addWidget(tarjetas_periodo::franjaInfo(QStringLiteral("Selecciona el trimestre para ver y editar las notas")));

    auto *lista = new QScrollArea();
    lista->setWidgetResizable(true);
    lista->setFrameShape(QFrame::NoFrame);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *interior = new QWidget();
    auto *li = new QVBoxLayout(interior);
    li->setContentsMargins(4, 4, 10, 8);
    li->setSpacing(12);
    for (const Fila &lectivo : lectivos)
        li->addWidget(tarjetas_periodo::tarjetaLectivo(
            lectivo, activo, estilo,
            [this, d](const Fila &periodo, qint64 lectivoId, bool actual) {
                d->terminar(Dialogo::Aceptado);
                if (actual) {
                    BarraMensajes::mostrar(this,
                                           QStringLiteral("Ya estás en ")
                                               + periodo.value(QStringLiteral("nombre")).toString(),
                                           TipoMensaje::Info, {1500, QStringLiteral("info"), false, {}});
                    return;
                }
                _cambiarPeriodo(periodo, lectivoId);
            },
            {}));
    li->addStretch();
    lista->setWidget(interior);
    lm->addWidget(lista, 1);
    d->contenido()->addWidget(marco);
    QPushButton *cancelar = d->agregarBotonTexto(QStringLiteral("Cancelar"));
    cancelar->setIcon(Tema::icono(QStringLiteral("close"), Tema::kPrimario, 18));
    connect(cancelar, &QPushButton::clicked, d, [d] { d->terminar(Dialogo::SinRespuesta); });
    d->abrir();
}

void PantallaIngresoDirov::_cambiarPeriodo(const Fila &periodo, qint64 lectivoId)
{
    const QString nombre = periodo.value(QStringLiteral("nombre")).toString();
    const auto fallar = [this](const QString &error) {
        BarraMensajes::mostrar(this, QStringLiteral("Error: ") + error, TipoMensaje::Error);
    };
    tarjetas_periodo::establecer(
        this, _docenteId, periodo, lectivoId,
        [this, nombre, fallar] {
            _cargarDatos([this, nombre, fallar](const QString &error) {
                if (error.isEmpty())
                    tarjetas_periodo::avisarCambio(this, nombre, true);
                else
                    fallar(error);
            });
        },
        fallar);
}

// ---------------------------------------------------------------- minimum

void PantallaIngresoDirov::_configurarNotaMinima()
{
    auto *d = new Dialogo(this, QStringLiteral("Nota mínima aprobatoria"));
    d->setObjectName(QStringLiteral("dialogoNotaMinima"));
    d->setIconoTitulo(QStringLiteral("tune"), Tema::kPrimario);
    d->setAncho(380, 460);
    auto *texto = new QLabel(QStringLiteral("Definí el porcentaje mínimo para aprobar este grupo."));
    texto->setWordWrap(true);
    texto->setStyleSheet(QStringLiteral("color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    d->contenido()->addWidget(texto);
    auto *fila = new QHBoxLayout();
    auto *campo = new CampoTexto(QStringLiteral("Nota mínima"));
    campo->setObjectName(QStringLiteral("campoNotaMinima"));
    campo->setPista(QStringLiteral("ej: 70"));
    campo->setTexto(textoMinima(_notaMinima));
    campo->edicion()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    fila->addWidget(campo, 1);
    auto *pct = new QLabel(QStringLiteral("%"));
    pct->setStyleSheet(QStringLiteral("font-size: 16px; color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    fila->addWidget(pct);
    d->contenido()->addLayout(fila);
    connect(d->agregarBotonTexto(QStringLiteral("Cancelar")), &QPushButton::clicked, d, &Dialogo::rechazar);
    connect(d->agregarBotonRelleno(QStringLiteral("Guardar"), Tema::kPrimario), &QPushButton::clicked, d,
            &Dialogo::aceptar);
    connect(campo, &CampoTexto::enviado, d, &Dialogo::aceptar);
    connect(d, &Dialogo::cerrado, this, [this, d, campo](int resultado) {
        const QString t = campo->texto();
        d->deleteLater();
        if (resultado != Dialogo::Aceptado)
            return;
        const std::optional<double> v = calificaciones::leerMinima(t);
        if (!v) {
            BarraMensajes::mostrar(this, QStringLiteral("Ingresá un valor entre 0 y 100"), TipoMensaje::Advertencia,
                                   4000);
            return;
        }
        const double nueva = *v;
        asincrono::llamar(
            this, Api::actualizarNotaMinima(_grupoId, nueva),
            [this, nueva] {
                _notaMinima = nueva;
                _actualizarBotonMinima();
                for (auto it = _celdasFinal.cbegin(); it != _celdasFinal.cend(); ++it)
                    _pintarCondicion(it.key());
                BarraMensajes::mostrar(this,
                                       QStringLiteral("Nota mínima actualizada a ") + textoMinima(nueva)
                                           + QStringLiteral("%"),
                                       TipoMensaje::Exito);
            },
            [this](const QString &error) {
                BarraMensajes::mostrar(this, QStringLiteral("Error: ") + error, TipoMensaje::Error);
            });
    });
    d->abrir();
    campo->edicion()->setFocus();
    campo->edicion()->selectAll();
}

// ---------------------------------------------------------------- final averages

void PantallaIngresoDirov::_abrirPromedioFinal()
{
    // Unsaved grades stay here, unsaved; nothing reloads on the way back.
    if (Navegador *nav = Navegador::de(this))
        nav->apilar(new PantallaPromedioFinal(_grupoId, _tituloGrupo, _rubricaId, *_periodoLectivoId));
}
