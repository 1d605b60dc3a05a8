/*
 * Loads one group's students, its scheme's parts and the period's grades in a single read, then
 * builds a scrollable statistics page from them. The loading callback stores the three results in
 * _estudiantes, _rubros and _dirov and calls _reconstruir, which puts a no-period notice, a
 * no-scheme notice or the full statistics into the scroll area. Every figure is recomputed from
 * those three members while the widgets are built: per-part grade lists come from _dirovRubro, and
 * weighted finals come from _notaFinalEstudiante through _finales. _promedio, _maximo and _minimo
 * give no value for an empty list, and _fmt shows that as a dash. The refresh button repeats the
 * whole load and rebuild.
 */
#include "pantalla_detalle_grupo.h"
#include "servicios/api.h"
#include "servicios/calificaciones.h"
#include "servicios/numeros.h"
#include "widgets/carga_pantalla.h"
#include "widgets/aviso_sin_periodo.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/progreso.h"
#include "widgets/tema.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// A rounded bar filled to a share of its width.
BarraProgreso *barraLlena(double fraccion, const QColor &color, int alto)
{
    // The fraction is passed through unchanged, so callers decide the scale: the distribution
    // cards pass a share of the group, and the part bars pass a mean divided by 100.
    auto *b = new BarraProgreso(alto);
    b->setColor(color);
    b->setValor(fraccion);
    // Keeps the bar at least as wide as it is tall, so a short or empty bar still shows its
    // rounded shape.
    b->setMinimumWidth(alto);
    return b;
}

// A white card; its look comes from the sheet of the page's body.
QFrame *tarjeta(const QString &nombre = QStringLiteral("tarjetaEstadistica"))
{
    auto *f = new QFrame();
    // The default name, together with "tablaSubcomponentes", is what the card rule set in
    // _buildEstadisticas matches; a frame with any other name gets no card look.
    f->setObjectName(nombre);
    return f;
}

// The colours of the scheme's parts, by position.
const QColor &colorRubro(int i)
{
    static const QColor colores[] = {Tema::kRubro1, Tema::kRubro2, Tema::kRubro3, Tema::kRubro4,
                                     Tema::kRubro5, Tema::kRubro6, Tema::kRubro7, Tema::kRubro8};
    // Colours repeat every eight parts, so part 9 (index 8) reuses kRubro1. The same index is used
    // in the table and in the bars, so a part keeps one colour across both sections.
    return colores[i % 8];
}

// The result of one read, passed from the reading step to the callback that stores it. dirov is
// keyed by enrolment id, then by part id.
struct Datos {
    Filas estudiantes;
    Filas rubros;
    QHash<qint64, QHash<qint64, std::optional<double>>> dirov;
};

} // namespace

PantallaDetalleGrupo::PantallaDetalleGrupo(const Fila &grupo, std::optional<qint64> periodoId,
                                           const QString &periodoNombre)
    : Pantalla(grupo.value(QStringLiteral("materia")).toString() + QStringLiteral(" — ")
               + grupo.value(QStringLiteral("seccion")).toString()),
      _grupo(grupo), _periodoId(periodoId), _periodoNombre(periodoNombre)
{
    // With no period name, the subtitle falls back to a fixed text instead of staying empty.
    setSubtitulo(periodoNombre.isEmpty() ? QStringLiteral("Sin período") : periodoNombre);

    _actualizar = botonIcono(QStringLiteral("refresh"), QStringLiteral("Actualizar"), Tema::kBlanco, 22,
                             Tema::cssAlfa(Tema::kBlanco, 40));
    _actualizar->setObjectName(QStringLiteral("botonActualizar"));
    // Refreshing reruns the full load, which ends in _reconstruir, so every section is rebuilt
    // from the new data.
    connect(_actualizar, &QToolButton::clicked, this, [this] { _cargarDatos(); });
    accionesBarra()->addWidget(_actualizar);

    _area = carga()->contenidoDesplazable();
    // The rule names QWidget#cuerpoDetalle, which is why _reconstruir gives unnamed content that
    // name; without it, the content would not get the page background.
    _area->setStyleSheet(QStringLiteral("QScrollArea { background: ") + Tema::css(Tema::kFondo)
                         + QStringLiteral("; } QScrollArea > QWidget > QWidget#cuerpoDetalle { background: ")
                         + Tema::css(Tema::kFondo) + QStringLiteral("; }"));
    cuerpo()->addWidget(carga(), 1);

    _cargarDatos();
}

// ---------------------------------------------------------------- loading

bool PantallaDetalleGrupo::cargando() const { return carga()->cargando(); }

void PantallaDetalleGrupo::_cargarDatos()
{
    // Only plain values are taken from _grupo before loading, so the reading lambda captures
    // copies and never touches this.
    const qint64 grupoId = _grupo.value(QStringLiteral("id")).toLongLong();
    const QVariant rubrica = _grupo.value(QStringLiteral("rubrica_id"));
    // A missing or null rubrica_id becomes no value. No parts are then read, and _reconstruir
    // shows the no-scheme text.
    const std::optional<qint64> rubricaId = rubrica.isValid() && !rubrica.isNull()
                                                ? std::optional<qint64>(rubrica.toLongLong())
                                                : std::nullopt;
    // Copied into a local so the reading lambda can capture it by value.
    const std::optional<qint64> periodoId = _periodoId;
    carga()->cargar(
        QStringLiteral("Error cargando datos: "),
        [grupoId, rubricaId, periodoId] {
            return BaseDatos::lectura([grupoId, rubricaId, periodoId](Conexion &c) {
                Datos d;
                d.estudiantes = Api::obtenerEstudiantesConGrupoEstudianteId(c, grupoId);
                if (rubricaId)
                    d.rubros = Api::obtenerRubros(c, *rubricaId);
                // Without a period, no grades are read and dirov stays empty. _reconstruir then
                // shows the no-period notice anyway.
                if (periodoId) {
                    // Grades arrive by student id, but every later lookup uses
                    // grupo_estudiante_id, so this map converts one to the other.
                    QHash<qint64, qint64> inscripcionDe; // student id -> enrolment id
                    for (const Fila &e : d.estudiantes)
                        inscripcionDe.insert(e.value(QStringLiteral("id")).toLongLong(),
                                             e.value(QStringLiteral("grupo_estudiante_id")).toLongLong());
                    for (const Fila &f : Api::obtenerEvaluacionesGrupoPeriodo(c, grupoId, *periodoId)) {
                        const QVariant estudiante = f.value(QStringLiteral("estudiante_id"));
                        // Rows without a student or without a part cannot be placed in any cell,
                        // so they are dropped.
                        if (!estudiante.isValid() || estudiante.isNull())
                            continue;
                        const auto inscripcion = inscripcionDe.constFind(estudiante.toLongLong());
                        if (inscripcion == inscripcionDe.cend())
                            continue; // a student who is no longer active
                        const QVariant rubro = f.value(QStringLiteral("rubro_id"));
                        if (!rubro.isValid() || rubro.isNull())
                            continue;
                        const QVariant nota = f.value(QStringLiteral("nota"));
                        // A null grade is still stored, as an empty optional. The part is then
                        // known for that enrolment but counts as ungraded. A second row for the
                        // same enrolment and part replaces the first.
                        d.dirov[*inscripcion].insert(rubro.toLongLong(),
                                                     nota.isValid() && !nota.isNull()
                                                         ? std::optional<double>(Numeros::aDouble(nota))
                                                         : std::nullopt);
                    }
                }
                return d;
            });
        },
        [this](const Datos &d) {
            // All three members are replaced together before the rebuild, so the views never mix
            // an old and a new read.
            _estudiantes = d.estudiantes;
            _rubros = d.rubros;
            _dirov = d.dirov;
            _reconstruir();
        });
}

// ---------------------------------------------------------------- figures

std::optional<double> PantallaDetalleGrupo::_notaFinalEstudiante(qint64 grupoEstudianteId) const
{
    const auto notas = _dirov.constFind(grupoEstudianteId);
    // A student with no grade rows in the period has no final grade at all, and is counted under
    // "Sin nota".
    if (notas == _dirov.cend())
        return std::nullopt;
    QList<Calificaciones::Parte> partes;
    partes.reserve(_rubros.size());
    for (const Fila &r : _rubros)
        partes.append({Numeros::aDouble(r.value(QStringLiteral("valor"))),
                       notas->value(r.value(QStringLiteral("id")).toLongLong())});
    return Calificaciones::notaPeriodoCalificada(partes);
}

QList<double> PantallaDetalleGrupo::_dirovRubro(qint64 rubroId) const
{
    // Only real grades are collected, so the list's size is the count of students graded in this
    // part. For example, 25 of 30 students gives the "25/30" shown in the table.
    QList<double> v;
    for (const Fila &e : _estudiantes) {
        const auto notas = _dirov.constFind(e.value(QStringLiteral("grupo_estudiante_id")).toLongLong());
        if (notas == _dirov.cend())
            continue;
        const auto nota = notas->constFind(rubroId);
        if (nota != notas->cend() && nota->has_value())
            v.append(**nota);
    }
    return v;
}

QList<double> PantallaDetalleGrupo::_finales() const
{
    QList<double> v;
    // Students whose final grade cannot be computed are left out. Their number is recovered later
    // as the total minus this list's size.
    for (const Fila &e : _estudiantes)
        if (const auto f = _notaFinalEstudiante(e.value(QStringLiteral("grupo_estudiante_id")).toLongLong()))
            v.append(*f);
    return v;
}

std::optional<double> PantallaDetalleGrupo::_promedio(const QList<double> &v)
{
    // An empty list gives no value rather than dividing by zero. _fmt then shows it as "—" and
    // _colorNota as grey.
    if (v.isEmpty())
        return std::nullopt;
    double s = 0.0;
    for (double x : v)
        s += x;
    // Plain arithmetic mean; for example, {70, 80, 90} gives 240 / 3 = 80.
    return s / v.size();
}

std::optional<double> PantallaDetalleGrupo::_maximo(const QList<double> &v)
{
    if (v.isEmpty())
        return std::nullopt;
    return *std::max_element(v.cbegin(), v.cend());
}

std::optional<double> PantallaDetalleGrupo::_minimo(const QList<double> &v)
{
    if (v.isEmpty())
        return std::nullopt;
    return *std::min_element(v.cbegin(), v.cend());
}

QString PantallaDetalleGrupo::_fmt(std::optional<double> x)
{
    if (!x)
        return QStringLiteral("—");
    // Binary noise (25 points of 30 give 25.000000000000004) still reads whole.
    const bool entero = std::fabs(*x - std::round(*x)) < Numeros::kTolerancia * std::max(1.0, std::fabs(*x));
    return Formato::numero(*x, entero ? 0 : 1);
}

QColor PantallaDetalleGrupo::_colorNota(std::optional<double> x)
{
    if (!x)
        return Tema::kGris400;
    const double v = Numeros::redondear(*x, 1); // judged as shown
    // Tests run from the top, so the first band met wins: 80 and up is success, then down to
    // Calificaciones::kMinimaEstadisticas is a warning, and anything lower is red.
    if (v >= 80)
        return Tema::kExito;
    if (v >= Calificaciones::kMinimaEstadisticas)
        return Tema::kAdvertencia;
    return Tema::kRojo600;
}

// ---------------------------------------------------------------- view

void PantallaDetalleGrupo::_reconstruir()
{
    // takeWidget releases the old content from the area. deleteLater frees it once control returns
    // to the event loop, rather than during this call.
    QWidget *viejo = _area->takeWidget();
    if (viejo)
        viejo->deleteLater();

    QWidget *contenido;
    // The order of the checks matters. A missing period wins over a missing scheme, and the
    // statistics are built only when both exist.
    if (!_periodoId) {
        contenido = crearAvisoSinPeriodo(this, QStringLiteral("Seleccioná un período activo en el Dashboard."),
                                         QStringLiteral("Volver"));
    } else if (_rubros.isEmpty()) {
        contenido = new QWidget();
        auto *l = new QVBoxLayout(contenido);
        auto *t = Tema::etiquetaFuente(QStringLiteral("Sin rúbrica configurada."), 15, Tema::kTextoSecundario);
        t->setObjectName(QStringLiteral("sinRubrica"));
        l->addWidget(t, 0, Qt::AlignCenter);
    } else {
        contenido = _buildEstadisticas();
    }
    // A name the content already carries is kept; unnamed content gets cuerpoDetalle so the area's
    // background rule applies to it.
    contenido->setObjectName(contenido->objectName().isEmpty() ? QStringLiteral("cuerpoDetalle")
                                                               : contenido->objectName());
    contenido->setAutoFillBackground(false);
    _area->setWidget(contenido);
}

QWidget *PantallaDetalleGrupo::_buildEstadisticas()
{
    auto *w = new QWidget();
    w->setObjectName(QStringLiteral("cuerpoDetalle"));
    // These two object names are the ones tarjeta() and _buildTabla give their frames, so this one
    // rule styles every card on the page.
    w->setStyleSheet(QStringLiteral("QFrame#tarjetaEstadistica, QFrame#tablaSubcomponentes { ")
                     + Tema::estiloTarjeta(12) + QStringLiteral(" }"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(24, 20, 24, 32);
    col->setSpacing(24);

    const QList<double> finales = _finales();
    const int total = _estudiantes.size();
    // Passing is judged only among students who have a final grade. For example, with 30 students,
    // 27 finals and 20 passing: 7 fail and 3 have no grade.
    int aprobados = 0;
    for (double f : finales)
        if (Calificaciones::apruebaEstadistica(f))
            ++aprobados;
    const int reprobados = finales.size() - aprobados;

    // Summary.
    auto *resumen = new QWidget();
    auto *filaResumen = new QHBoxLayout(resumen);
    filaResumen->setContentsMargins(0, 0, 0, 0);
    filaResumen->setSpacing(16);
    filaResumen->addWidget(_buildCardStat(QStringLiteral("Promedio"), _fmt(_promedio(finales)), Tema::kPrimario,
                                          QStringLiteral("functions")),
                           1);
    filaResumen->addWidget(_buildCardStat(QStringLiteral("Nota más alta"), _fmt(_maximo(finales)), Tema::kExito,
                                          QStringLiteral("trending_up")),
                           1);
    filaResumen->addWidget(_buildCardStat(QStringLiteral("Nota más baja"), _fmt(_minimo(finales)), Tema::kRojo600,
                                          QStringLiteral("trending_down")),
                           1);
    filaResumen->addWidget(_buildCardStat(QStringLiteral("Estudiantes"), QString::number(total), Tema::kMorado,
                                          QStringLiteral("people")),
                           1);
    col->addWidget(_buildSeccion(QStringLiteral("Resumen global del grupo"), QStringLiteral("insights"),
                                 Tema::kPrimario, resumen));

    // Distribution.
    auto *distribucion = new QWidget();
    auto *filaDistrib = new QHBoxLayout(distribucion);
    filaDistrib->setContentsMargins(0, 0, 0, 0);
    filaDistrib->setSpacing(16);
    filaDistrib->addWidget(_buildCardDistrib(QStringLiteral("Aprobados"), aprobados, total, Tema::kExito), 1);
    filaDistrib->addWidget(_buildCardDistrib(QStringLiteral("Reprobados"), reprobados, total, Tema::kRojo600), 1);
    // The three counts add up to the group size, because "Sin nota" is whatever the finals list
    // does not cover.
    filaDistrib->addWidget(_buildCardDistrib(QStringLiteral("Sin nota"), total - static_cast<int>(finales.size()),
                                             total, Tema::kGris600),
                           1);
    col->addWidget(_buildSeccion(QStringLiteral("Distribución"), QStringLiteral("pie_chart"), Tema::kExito, distribucion));

    col->addWidget(_buildSeccion(QStringLiteral("Por subcomponente"), QStringLiteral("table_chart"), Tema::kAdvertencia,
                                 _buildTabla()));
    col->addWidget(_buildSeccion(QStringLiteral("Promedio por subcomponente"), QStringLiteral("bar_chart"),
                                 Tema::kMorado, _buildBarras()));
    col->addStretch();
    return w;
}

QWidget *PantallaDetalleGrupo::_buildSeccion(const QString &titulo, const QString &icono, const QColor &color,
                                             QWidget *contenido)
{
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    auto *cabecera = new QHBoxLayout();
    cabecera->setSpacing(8);
    cabecera->addWidget(Tema::etiquetaIcono(icono, 22, color));
    auto *t = Tema::etiquetaFuente(titulo, 17, Tema::kTexto, true);
    t->setObjectName(QStringLiteral("tituloSeccion"));
    cabecera->addWidget(t);
    cabecera->addStretch();
    l->addLayout(cabecera);
    l->addWidget(contenido);
    return w;
}

QWidget *PantallaDetalleGrupo::_buildCardStat(const QString &caption, const QString &valor, const QColor &color,
                                              const QString &icono)
{
    QFrame *f = tarjeta();
    f->setProperty("caption", caption);
    auto *l = new QHBoxLayout(f);
    l->setContentsMargins(16, 16, 16, 16);
    l->setSpacing(14);
    auto *cuadro = Tema::etiquetaIcono(icono, 26, color);
    cuadro->setFixedSize(48, 48);
    cuadro->setAlignment(Qt::AlignCenter);
    Tema::estiloPropio(cuadro, QStringLiteral("color: %1; background: %2; border: none; border-radius: 10px;")
                                   .arg(Tema::css(color), Tema::cssAlfa(color, 28)));
    l->addWidget(cuadro, 0, Qt::AlignVCenter);
    auto *textos = new QVBoxLayout();
    textos->setSpacing(2);
    textos->addWidget(Tema::etiquetaFuente(caption, 13, Tema::kTextoSecundario));
    auto *v = Tema::etiquetaFuente(valor, 26, color, true);
    v->setObjectName(QStringLiteral("valorEstadistica"));
    textos->addWidget(v);
    l->addLayout(textos, 1);
    return f;
}

QWidget *PantallaDetalleGrupo::_buildCardDistrib(const QString &caption, int cantidad, int total, const QColor &color)
{
    QFrame *f = tarjeta();
    f->setProperty("caption", caption);
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(16, 14, 16, 14);
    l->setSpacing(8);
    l->addWidget(Tema::etiquetaFuente(caption, 13, Tema::kTextoSecundario));
    auto *n = Tema::etiquetaFuente(QString::number(cantidad), 26, color, true);
    n->setObjectName(QStringLiteral("valorEstadistica"));
    l->addWidget(n);
    // An empty group gives a share of 0 instead of dividing by zero. For example, 20 of 30 fills
    // the bar to 0.667, and the footer prints 66.7 with no decimals.
    const double parte = total > 0 ? static_cast<double>(cantidad) / total : 0.0;
    auto *barra = barraLlena(parte, color, 8);
    barra->setObjectName(QStringLiteral("barraDistribucion"));
    l->addWidget(barra);
    auto *pie = Tema::etiquetaFuente(Formato::numero(parte * 100.0, 0) + QStringLiteral("% del grupo"), 12,
                                     Tema::kTextoSecundario);
    pie->setObjectName(QStringLiteral("parteGrupo"));
    l->addWidget(pie);
    return f;
}

QWidget *PantallaDetalleGrupo::_buildTabla()
{
    QFrame *f = tarjeta(QStringLiteral("tablaSubcomponentes"));
    // Six columns: name, weight, mean, highest, lowest and graded count. The name column gets
    // stretch 3 against 1 for each other column, so it takes 3/8 of the spare width.
    auto *g = new QGridLayout(f);
    g->setContentsMargins(16, 12, 16, 12);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(10);
    g->setColumnStretch(0, 3);
    for (int c = 1; c <= 5; ++c)
        g->setColumnStretch(c, 1);

    auto celda = [&](int fila, int columna, const QString &texto, const QColor &color, bool negrita = false) {
        auto *l = Tema::etiquetaFuente(texto, 14, color, negrita);
        l->setObjectName(QStringLiteral("celda_%1_%2").arg(fila).arg(columna));
        l->setAlignment(columna == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        g->addWidget(l, fila, columna);
        return l;
    };
    const QStringList encabezados{QStringLiteral("Subcomponente"), QStringLiteral("Peso"),
                                  QStringLiteral("Promedio"),      QStringLiteral("Máximo"),
                                  QStringLiteral("Mínimo"),        QStringLiteral("Con nota")};
    for (int c = 0; c < encabezados.size(); ++c)
        celda(0, c, encabezados[c], Tema::kTextoSecundario, true);
    // Row 1 is a one-pixel divider spanning all six columns, so the part rows start at row 2.
    g->addWidget(barraLlena(1.0, Tema::kBorde, 1), 1, 0, 1, 6);

    const int total = _estudiantes.size();
    int fila = 2;
    // fila advances with i. With 3 parts, the parts fill rows 2–4, the closing divider takes row 5
    // and the totals take row 6.
    for (int i = 0; i < _rubros.size(); ++i, ++fila) {
        const Fila &r = _rubros[i];
        const QList<double> notas = _dirovRubro(r.value(QStringLiteral("id")).toLongLong());
        auto *nombre = new QWidget();
        auto *ln = new QHBoxLayout(nombre);
        ln->setContentsMargins(0, 0, 0, 0);
        ln->setSpacing(8);
        auto *punto = barraLlena(1.0, colorRubro(i), 10);
        punto->setObjectName(QStringLiteral("puntoRubro"));
        punto->setMinimumWidth(10);
        // The fixed 10-pixel width makes this full bar, 10 pixels tall, a square swatch in the
        // part's colour.
        punto->setFixedWidth(10);
        ln->addWidget(punto);
        const QString texto = r.value(QStringLiteral("observaciones")).toString();
        auto *n = new EtiquetaRecortada(texto.isEmpty() ? QStringLiteral("—") : texto);
        Tema::estilizarEtiqueta(n, 14, Tema::kTexto);
        ln->addWidget(n, 1);
        g->addWidget(nombre, fila, 0);
        const auto promedio = _promedio(notas);
        // The weight is printed as stored, with no decimals and a percent sign.
        celda(fila, 1, Formato::numero(Numeros::aDouble(r.value(QStringLiteral("valor"))), 0) + QStringLiteral("%"),
              Tema::kTexto);
        celda(fila, 2, _fmt(promedio), _colorNota(promedio), true);
        celda(fila, 3, _fmt(_maximo(notas)), Tema::kExito);
        celda(fila, 4, _fmt(_minimo(notas)), Tema::kRojo600);
        celda(fila, 5, QString::number(notas.size()) + QStringLiteral("/") + QString::number(total), Tema::kTexto);
    }

    g->addWidget(barraLlena(1.0, Tema::kBorde, 1), fila++, 0, 1, 6);
    const QList<double> finales = _finales();
    const auto promedio = _promedio(finales);
    celda(fila, 0, QStringLiteral("Nota final ponderada"), Tema::kTexto, true);
    // The totals row always shows "100%" as fixed text; it is not the sum of the weights above.
    celda(fila, 1, QStringLiteral("100%"), Tema::kTexto, true);
    celda(fila, 2, _fmt(promedio), _colorNota(promedio), true);
    celda(fila, 3, _fmt(_maximo(finales)), Tema::kExito, true);
    celda(fila, 4, _fmt(_minimo(finales)), Tema::kRojo600, true);
    // The totals row repeats the summary section's figures from the same _finales list, all in
    // bold.
    celda(fila, 5, QString::number(finales.size()) + QStringLiteral("/") + QString::number(total), Tema::kTexto, true);
    return f;
}

QWidget *PantallaDetalleGrupo::_buildBarras()
{
    QFrame *f = tarjeta();
    auto *g = new QGridLayout(f);
    g->setContentsMargins(16, 14, 16, 14);
    g->setHorizontalSpacing(14);
    g->setVerticalSpacing(12);
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 5);
    for (int i = 0; i < _rubros.size(); ++i) {
        const Fila &r = _rubros[i];
        const QString texto = r.value(QStringLiteral("observaciones")).toString();
        auto *n = new EtiquetaRecortada(texto.isEmpty() ? QStringLiteral("—") : texto);
        Tema::estilizarEtiqueta(n, 14, Tema::kTexto);
        g->addWidget(n, i, 0);
        const auto promedio = _promedio(_dirovRubro(r.value(QStringLiteral("id")).toLongLong()));
        // The fill divides the mean by 100, so a mean of 72.5 fills 0.725 of the bar. A part with
        // no grades gets an empty bar and "—".
        auto *barra = barraLlena(promedio ? *promedio / 100.0 : 0.0, colorRubro(i), 12);
        barra->setObjectName(QStringLiteral("barraRubro"));
        g->addWidget(barra, i, 1);
        auto *v = Tema::etiquetaFuente(_fmt(promedio), 14, _colorNota(promedio), true);
        v->setObjectName(QStringLiteral("promedioRubro"));
        // Only the first two columns stretch, so this minimum width keeps the value column wide
        // enough to read.
        v->setMinimumWidth(44);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(v, i, 2);
    }
    return f;
}
