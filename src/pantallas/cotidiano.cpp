#include "cotidiano.h"

#include "servicios/nombres.h"
#include "servicios/numeros.h"
#include "widgets/asincrono.h"
#include "widgets/filtro_entrada.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/tema.h"

#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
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
    return Formato::numero(numeros::redondear(numeros::aDouble(logro), 0), 0) + QStringLiteral("%");
}

bool tieneNota(const Fila &celda) { return celda.contains(QStringLiteral("nota")) && !celda.value(QStringLiteral("nota")).isNull(); }

// A whole number read from a score field (optional blanks around it).
std::optional<int> entero(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

// ================================================================ the matrix table

TablaMatrizCotidiano::TablaMatrizCotidiano(const Filas &indicadores, const Api::MatrizCotidiano &matriz,
                                           QWidget *padre)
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
    QStringList r{QString::number(numeros::aEntero(celda.value(QStringLiteral("nota"))))};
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
        return {nombres::apellidosYNombre(f.value(0))};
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
        p.setPen(Qt::white);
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
        const QString rango = QStringLiteral("1-%1").arg(numeros::aEntero(i.value(QStringLiteral("puntaje_maximo"))));
        const QString fechas = FechaPantalla::formatearTexto(i.value(QStringLiteral("fecha_inicio")).toString(),
                                                             FechaPantalla::kDiaMesNumerico)
                               + QStringLiteral("-")
                               + FechaPantalla::formatearTexto(i.value(QStringLiteral("fecha_fin")).toString(),
                                                               FechaPantalla::kDiaMesNumerico);
        p.drawText(QRect(r.left() + 8, r.bottom() - 20, r.width() - 16, 16), Qt::AlignLeft | Qt::AlignVCenter, rango);
        p.drawText(QRect(r.left() + 8, r.bottom() - 20, r.width() - 16, 16), Qt::AlignRight | Qt::AlignVCenter,
                   fechas);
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
            p.fillRect(r, fila % 2 ? Tema::kGrisFondoSeccion : QColor(Qt::white));
            p.setPen(borde);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            if (col == 0) {
                p.setFont(normal);
                p.setPen(Tema::kTexto);
                p.drawText(r.adjusted(10, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                           QFontMetrics(normal).elidedText(nombres::apellidosYNombre(f.value(0)),
                                                           Qt::ElideRight, r.width() - 18));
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
    _cambiarVista->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: 1px solid"
                                                " %1; border-radius: 18px; padding: 6px 14px;"
                                                " font-weight: 600; }"
                                                " QPushButton:hover { background: %2; }")
                                     .arg(Tema::cssAlfa(Qt::white, 120), Tema::cssAlfa(Qt::white, 40)));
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
    asincrono::llamar(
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
    return i ? int(numeros::aEntero(i->value(QStringLiteral("puntaje_maximo")))) : 0;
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
                                      ? QString::number(numeros::aEntero(celda.value(QStringLiteral("nota"))))
                                      : QString());
    }
}

void PantallaCotidiano::_cambiarIndicadorIndividual(int i)
{
    if (i < 0 || i >= _indicadores.size())
        return;
    _indiceIndicador = i;
    _inicializarControladoresIndividual();
    _mostrar();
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
    _cambiarVista->setIcon(Tema::icono(matriz ? QStringLiteral("person") : QStringLiteral("grid_view"), Qt::white, 20));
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
    _campos.clear();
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
    volver->setIcon(Tema::icono(QStringLiteral("arrow_back"), Qt::white, 18));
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
    caja->setStyleSheet(QStringLiteral("#cabezaMatriz { background: white; border: 1px solid %1; border-radius: 12px; }")
                            .arg(Tema::css(Tema::kBorde)));
    auto *l = new QHBoxLayout(caja);
    l->setContentsMargins(16, 12, 16, 12);
    l->setSpacing(12);
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("grid_on"), 32, Tema::kPrimarioOscuro));
    auto *textos = new QVBoxLayout();
    textos->setSpacing(2);
    textos->addWidget(Tema::etiquetaEstilo(QStringLiteral("VISTA: Matriz Completa"),
                               QStringLiteral("font-size: 17px; font-weight: 700; color: %1;")
                                   .arg(Tema::css(Tema::kPrimarioOscuro))));
    textos->addWidget(Tema::etiquetaEstilo(_tituloGrupo + QStringLiteral(" - ") + _periodoNombre,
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
        v->addWidget(Tema::etiquetaEstilo(QStringLiteral("%1 Indicadores").arg(_indicadores.size()),
                              QStringLiteral("font-weight: 700; color: %1;").arg(Tema::css(Tema::kPrimarioOscuro))));
        v->addWidget(Tema::etiquetaEstilo(QStringLiteral("Cada uno vale: ") + Formato::numero(_porcentajePorIndicador, 2)
                                  + QStringLiteral("%"),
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
    pista->addWidget(Tema::etiquetaEstilo(QStringLiteral("Desliza horizontalmente o usa Shift + rueda del mouse →"),
                              QStringLiteral("font-size: 12px; color: %1;").arg(Tema::css(Tema::kTextoSecundario))),
                     1);
    pista->addWidget(Tema::etiquetaEstilo(QStringLiteral("%1 indicadores").arg(_indicadores.size()),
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

QWidget *PantallaCotidiano::_construirHeaderIndividual(const Fila &indicador)
{
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(Tema::etiquetaEstilo(QStringLiteral("Calificación de los indicadores"),
                          QStringLiteral("font-size: 18px; font-weight: 700; color: %1;")
                              .arg(Tema::css(Tema::kPrimarioOscuro))));
    auto *caja = new QFrame();
    caja->setObjectName(QStringLiteral("cajaIndicador"));
    caja->setStyleSheet(QStringLiteral("#cajaIndicador { background: white; border: 1px solid %1; border-radius: 12px; }")
                            .arg(Tema::css(Tema::kBorde)));
    auto *c = new QHBoxLayout(caja);
    c->setContentsMargins(16, 12, 16, 12);
    auto *textos = new QVBoxLayout();
    textos->setSpacing(4);
    auto *nombre = Tema::etiquetaEstilo(indicador.value(QStringLiteral("nombre")).toString(),
                            QStringLiteral("font-size: 15px; font-weight: 600; color: %1;").arg(Tema::css(Tema::kTexto)));
    nombre->setWordWrap(true);
    textos->addWidget(nombre);
    textos->addWidget(Tema::etiquetaEstilo(
        QStringLiteral("Semana: ")
            + fechaSemana(indicador.value(QStringLiteral("fecha_inicio")).toString(), FechaPantalla::kDiaMesNombre)
            + QStringLiteral(" - ")
            + fechaSemana(indicador.value(QStringLiteral("fecha_fin")).toString(), FechaPantalla::kDiaMesNombreAnno),
        QStringLiteral("font-size: 13px; color: %1;").arg(Tema::css(Tema::kTextoSecundario))));
    c->addLayout(textos, 1);
    int calificados = 0;
    const qint64 id = idDe(indicador);
    for (const auto &[estudiante, fila] : std::as_const(_matriz))
        calificados += tieneNota(fila.value(id));
    const bool todos = calificados == _matriz.size();
    const QColor color = todos ? Tema::kExito : Tema::kAdvertencia;
    auto *cuenta = Tema::etiquetaEstilo(QStringLiteral("Calificados: %1/%2").arg(calificados).arg(_matriz.size()),
                            QStringLiteral("background: %1; color: %2; border-radius: 12px; padding: 4px 12px;"
                                           " font-weight: 700;")
                                .arg(Tema::cssAlfa(color, 30),
                                     Tema::css(color)));
    cuenta->setObjectName(QStringLiteral("calificados"));
    c->addWidget(cuenta, 0, Qt::AlignVCenter);
    l->addWidget(caja);
    return w;
}

QWidget *PantallaCotidiano::_construirNavegacionIndicadores()
{
    auto *w = new QWidget();
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    const int i = *_indiceIndicador, n = int(_indicadores.size());
    QToolButton *anterior = botonIcono(QStringLiteral("arrow_back"), QStringLiteral("Indicador anterior"),
                                       Tema::kPrimarioOscuro, 24);
    QToolButton *siguiente = botonIcono(QStringLiteral("arrow_forward"), QStringLiteral("Siguiente indicador"),
                                        Tema::kPrimarioOscuro, 24);
    anterior->setEnabled(i > 0);
    siguiente->setEnabled(i < n - 1);
    connect(anterior, &QToolButton::clicked, this, [this, i] { _cambiarIndicadorIndividual(i - 1); });
    connect(siguiente, &QToolButton::clicked, this, [this, i] { _cambiarIndicadorIndividual(i + 1); });
    l->addStretch();
    l->addWidget(anterior);
    l->addWidget(Tema::etiquetaEstilo(QStringLiteral("Indicador %1 / %2").arg(i + 1).arg(n),
                          QStringLiteral("font-size: 14px; font-weight: 600; color: %1; padding: 0 12px;").arg(Tema::css(Tema::kTexto))));
    l->addWidget(siguiente);
    l->addStretch();
    return w;
}

QWidget *PantallaCotidiano::_construirTablaEstudiantesIndividual(const Fila &indicador)
{
    auto *carta = new QFrame();
    carta->setObjectName(QStringLiteral("tarjetaCalificaciones"));
    carta->setStyleSheet(QStringLiteral("#tarjetaCalificaciones { background: white; border: 1px solid %1;"
                                        " border-radius: 12px; }")
                             .arg(Tema::css(Tema::kBorde)));
    auto *l = new QVBoxLayout(carta);
    l->setContentsMargins(16, 12, 16, 16);
    l->setSpacing(8);
    l->addWidget(Tema::etiquetaEstilo(QStringLiteral("Calificaciones"), QStringLiteral("font-size: 16px; font-weight: 600;")));
    auto *tabla = new QFrame();
    tabla->setObjectName(QStringLiteral("tablaIndividual"));
    tabla->setStyleSheet(QStringLiteral("#tablaIndividual { border: 1px solid %1; border-radius: 6px; }"
                                        " #tablaIndividual > QLabel { padding: 4px; }")
                             .arg(Tema::css(Tema::kBorde)));
    auto *g = new QGridLayout(tabla);
    g->setContentsMargins(8, 6, 8, 6);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(4);
    g->setColumnMinimumWidth(0, 50);
    g->setColumnMinimumWidth(4, 40);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(2, 1);
    g->setColumnStretch(3, 1);
    const QStringList cabezas{QStringLiteral("#"), QStringLiteral("Estudiante"), QStringLiteral("Nota"),
                              QStringLiteral("% Logro"), QStringLiteral("✓")};
    for (int k = 0; k < cabezas.size(); ++k) {
        auto *c = Tema::etiquetaEstilo(cabezas.at(k), QStringLiteral("font-weight: 700; color: %1;").arg(Tema::css(Tema::kPrimarioOscuro)));
        c->setAlignment(k == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        g->addWidget(c, 0, k);
    }
    const qint64 indicadorId = idDe(indicador);
    const int maximo = _maximoMostrado();
    int fila = 1;
    for (const auto &[id, datos] : std::as_const(_matriz)) {
        const Fila celda = datos.value(indicadorId);
        const bool conNota = tieneNota(celda);
        auto *n = Tema::etiquetaEstilo(QString::number(fila), QStringLiteral("color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
        n->setAlignment(Qt::AlignCenter);
        g->addWidget(n, fila, 0);
        g->addWidget(Tema::etiquetaEstilo(nombres::apellidosYNombre(datos.value(0)), QString()), fila, 1);
        // The field and, beneath it, the reason it was not saved.
        auto *caja = new QWidget();
        auto *lc = new QVBoxLayout(caja);
        lc->setContentsMargins(0, 0, 0, 0);
        lc->setSpacing(2);
        auto *campo = new QLineEdit(_controladores.value(id));
        campo->setObjectName(QStringLiteral("nota_%1").arg(id));
        campo->setAlignment(Qt::AlignCenter);
        campo->setPlaceholderText(QStringLiteral("1-%1").arg(maximo));
        campo->setMaximumWidth(120);
        FiltroEntrada::aplicar(campo, QStringLiteral("[0-9]*"));
        lc->addWidget(campo, 0, Qt::AlignHCenter);
        auto *error = Tema::etiquetaPlana();
        error->setObjectName(QStringLiteral("errorNota_%1").arg(id));
        error->setAlignment(Qt::AlignCenter);
        error->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(Tema::css(Tema::kError)));
        lc->addWidget(error);
        _marcarCampo(campo, error, _errores.value(id));
        const qint64 estudianteId = id;
        connect(campo, &QLineEdit::textChanged, this, [this, estudianteId, campo, error] {
            // Any change is a correction: what it holds now is judged again at the next save.
            if (_errores.remove(estudianteId))
                _marcarCampo(campo, error, QString());
            _alEscribir(estudianteId, campo);
        });
        connect(campo, &QLineEdit::returnPressed, this,
                [this, estudianteId] { _guardarCalificacionIndividual(estudianteId); });
        _campos.insert(id, campo);
        g->addWidget(caja, fila, 2, Qt::AlignCenter);
        const QVariant logro = celda.value(QStringLiteral("porcentaje_logro"));
        auto *porcentaje = Tema::etiquetaEstilo(logro.isNull() ? QStringLiteral("--") : logroTexto(logro),
                                    QStringLiteral("color: %1; font-weight: 600;")
                                        .arg(conNota ? Tema::css(Tema::kExito) : Tema::css(Tema::kGris500)));
        porcentaje->setAlignment(Qt::AlignCenter);
        g->addWidget(porcentaje, fila, 3);
        if (conNota)
            g->addWidget(Tema::etiquetaIcono(QStringLiteral("check_circle"), 20, Tema::kExito), fila, 4, Qt::AlignCenter);
        ++fila;
    }
    l->addWidget(tabla);
    return carta;
}

QWidget *PantallaCotidiano::_construirBotonesAccionIndividual()
{
    auto *w = new QWidget();
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    auto *guardar = new QPushButton(QStringLiteral("Guardar"));
    guardar->setIcon(Tema::icono(QStringLiteral("save"), Qt::white, 20));
    guardar->setCursor(Qt::PointingHandCursor);
    Tema::estilizarBotonGrande(guardar, Tema::kPrimario);
    connect(guardar, &QPushButton::clicked, this, [this] { _guardarTodasCalificacionesIndividual(); });
    l->addWidget(guardar, 1);
    if (_indiceIndicador && *_indiceIndicador < _indicadores.size() - 1) {
        auto *siguiente = new QPushButton(QStringLiteral("⏭️ Guardar y Siguiente"));
        siguiente->setCursor(Qt::PointingHandCursor);
        Tema::estilizarBotonGrande(siguiente, Tema::kExito);
        connect(siguiente, &QPushButton::clicked, this, [this] {
            const int i = *_indiceIndicador;
            _guardarTodasCalificacionesIndividual([this, i](bool ok) {
                if (ok)
                    _cambiarIndicadorIndividual(i + 1);
            });
        });
        l->addWidget(siguiente, 1);
    }
    return w;
}

QWidget *PantallaCotidiano::_construirVistaIndividual()
{
    const Fila *indicador = _indicadorMostrado();
    if (!indicador)
        return _construirMensajeVacio();
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(16, 16, 16, 0);
    l->setSpacing(10);
    l->addWidget(_construirHeaderIndividual(*indicador));
    l->addWidget(_construirNavegacionIndicadores());
    auto *contenido = new QWidget();
    auto *c = new QVBoxLayout(contenido);
    c->setContentsMargins(0, 0, 8, 16);
    c->setSpacing(14);
    c->addWidget(_construirTablaEstudiantesIndividual(*indicador));
    c->addWidget(_construirBotonesAccionIndividual());
    c->addStretch();
    l->addWidget(areaDesplazable(contenido, true), 1);
    return w;
}

// ---------------------------------------------------------------- scoring

void PantallaCotidiano::_marcarCampo(QLineEdit *campo, QLabel *error, const QString &texto)
{
    error->setText(texto);
    error->setVisible(!texto.isEmpty());
    campo->setStyleSheet(texto.isEmpty() ? QString()
                                         : QStringLiteral("QLineEdit { background: %1; border: 2px solid %2;"
                                                          " border-radius: 8px; padding: 5px 9px; min-height: 22px; }")
                                               .arg(Tema::css(Tema::kErrorFondo), Tema::css(Tema::kError)));
}

void PantallaCotidiano::_alEscribir(qint64 estudianteId, QLineEdit *campo)
{
    const int maximo = _maximoMostrado();
    const auto n = entero(campo->text());
    if (n && (*n < 0 || *n > maximo)) {
        campo->clear();
        BarraMensajes::error(this, QStringLiteral("La nota debe estar entre 0 y %1").arg(maximo));
    }
    _controladores.insert(estudianteId, campo->text());
}

void PantallaCotidiano::_guardarCalificacionIndividual(qint64 estudianteId)
{
    const Fila *indicador = _indicadorMostrado();
    if (!indicador || !_controladores.contains(estudianteId) || _cargando)
        return;
    const auto n = entero(_controladores.value(estudianteId));
    if (!n)
        return;
    const int maximo = _maximoMostrado();
    if (*n < 0 || *n > maximo) {
        BarraMensajes::error(this, QStringLiteral("La nota debe estar entre 0 y %1").arg(maximo));
        return;
    }
    const qint64 indicadorId = idDe(*indicador), grupo = _grupoId, periodo = _periodoId;
    const std::optional<qint64> rubro = _rubroId;
    const QString hoy = FechaPantalla::aTexto(QDate::currentDate());
    const int nota = *n;
    _setCargando(true);
    asincrono::llamar(
        this, BaseDatos::trabajo([=](Conexion &c) {
            Api::guardarCalificacionIndicador(c, indicadorId, estudianteId, nota, hoy);
            return _leer(c, grupo, periodo, rubro);
        }),
        [this, estudianteId](const Datos &d) {
            _aplicar(d);
            if (QLineEdit *campo = _campos.value(estudianteId))
                campo->setFocus();
        },
        [this](const QString &e) {
            _setCargando(false);
            BarraMensajes::error(this, QStringLiteral("Error al guardar: ") + e);
        });
}

void PantallaCotidiano::_guardarTodasCalificacionesIndividual(std::function<void(bool)> despues)
{
    const Fila *indicador = _indicadorMostrado();
    if (!indicador || _cargando)
        return;
    const int maximo = _maximoMostrado();
    QList<QPair<qint64, int>> notas;
    // A field out of range (a score kept from before its maximum was
    // lowered) is marked and stays unsaved until it is corrected.
    _errores.clear();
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
    const qint64 indicadorId = idDe(*indicador), grupo = _grupoId, periodo = _periodoId;
    const std::optional<qint64> rubro = _rubroId;
    const QString hoy = FechaPantalla::aTexto(QDate::currentDate());
    _setCargando(true);
    // The whole column in one job: a failure stores none of it.
    asincrono::llamar(
        this, BaseDatos::trabajo([=](Conexion &c) {
            for (const auto &[estudiante, nota] : notas)
                Api::guardarCalificacionIndicador(c, indicadorId, estudiante, nota, hoy);
            return _leer(c, grupo, periodo, rubro);
        }),
        [this, despues, cuantas = notas.size()](const Datos &d) {
            _aplicar(d);
            BarraMensajes::exito(this, QStringLiteral("%1 calificaciones guardadas correctamente").arg(cuantas));
            // Marked fields keep the teacher on this indicator to correct them.
            if (despues)
                despues(_errores.isEmpty());
        },
        [this, despues](const QString &e) {
            _setCargando(false);
            BarraMensajes::error(this, QStringLiteral("Error al guardar: ") + e);
            if (despues)
                despues(false);
        });
}
