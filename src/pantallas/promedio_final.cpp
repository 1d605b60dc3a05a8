/*
 * Shows a group's final grades for the school year: a banner with the group title, the
 * minimum-grade pill and the group's counts, then a table with each student's average, condition
 * and a button that opens a per-period breakdown. `_cargarDatos` reads the data and computes the
 * averages in a single background read. Its results go into member fields that every other part
 * reads: the page, the breakdown dialog, and `_datosSalidas`, which copies them for the group and
 * individual PDF previews and the Excel workbook. `_reconstruir` rebuilds the whole page from
 * those fields after each load or change of the minimum, and it keeps the scroll position.
 * Changing the minimum sets the field, redraws, then reloads so that pass or fail is computed
 * again with it.
 */
#include "promedio_final.h"

#include "informes/libro_promedios.h"
#include "servicios/api.h"
#include "servicios/numeros.h"
#include "servicios/respaldo.h"
#include "widgets/asincrono.h"
#include "widgets/campo_texto.h"
#include "widgets/carga_pantalla.h"
#include "widgets/dialogos.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/mensajes.h"
#include "widgets/tarjeta_estadistica.h"
#include "widgets/tema.h"

#include <QApplication>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QCoreApplication>
#include <QAction>
#include <QPrinter>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>
#include <memory>

namespace {

using Tema::css;

using Tema::etiqueta;

// A one-line label in the look `estilo` for a name that may be long (a
// group, a student, a period, a part): cut with "…" where it does not fit,
// whole in its tooltip, so that what stands beside it keeps its room.
EtiquetaRecortada *recortada(const QString &texto, const QString &estilo)
{
    // The cut label keeps its full text, so the tooltip can always show the whole name.
    auto *l = new EtiquetaRecortada(texto);
    // The transparent background and missing border stop a parent's style sheet from painting a
    // box behind the text.
    Tema::estiloPropio(l, estilo + QStringLiteral(" background: transparent; border: none;"));
    return l;
}

// A rounded pill: an optional icon and bold text in `color` on `fondo`, only as wide as its
// content needs.
QWidget *pastilla(const QString &texto, const QColor &color, const QColor &fondo, const QString &icono = QString())
{
    auto *f = new QFrame();
    f->setObjectName(QStringLiteral("pastilla"));
    // The rule is keyed to the object name, so it paints only the frame and not the labels inside
    // it. A radius of 13 is half the fixed height of 26, which gives fully round ends.
    f->setStyleSheet(QStringLiteral("#pastilla { background: %1; border-radius: 13px; }").arg(Tema::css(fondo)));
    f->setFixedHeight(26);
    auto *l = new QHBoxLayout(f);
    l->setContentsMargins(10, 0, 12, 0);
    l->setSpacing(4);
    // With no icon name, only the text is laid out, starting at the 10 px left margin.
    if (!icono.isEmpty()) {
        auto *ic = Tema::etiquetaIcono(icono, 16, color);
        l->addWidget(ic);
    }
    l->addWidget(etiqueta(texto, QStringLiteral("color: %1; font-size: 13px; font-weight: 700;").arg(css(color))));
    // The Maximum horizontal policy keeps the pill at its content width instead of stretching
    // across a row.
    f->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return f;
}

} // namespace

PantallaPromedioFinal::PantallaPromedioFinal(qint64 grupoId, const QString &tituloGrupo,
                                             std::optional<qint64> rubricaId, qint64 periodoLectivoId, QWidget *padre)
    : Pantalla(QStringLiteral("Calificaciones finales"), padre), _grupoId(grupoId), _tituloGrupo(tituloGrupo),
      _rubricaId(rubricaId), _periodoLectivoId(periodoLectivoId)
{
    // The hover background for the bar buttons: white at alpha 40 over the coloured bar.
    const QString alPasar = Tema::cssAlfa(Tema::kBlanco, 40);
    _botonPdf = botonIcono(QStringLiteral("picture_as_pdf"), QStringLiteral("Generar PDF del grupo"), Tema::kBlanco, 22,
                           alPasar);
    _botonExcel = botonIcono(QStringLiteral("table_chart"), QStringLiteral("Exportar a Excel"), Tema::kBlanco, 22,
                             alPasar);
    _botonMinimo = botonIcono(QStringLiteral("settings"), QStringLiteral("Configurar nota mínima"), Tema::kBlanco, 22,
                              alPasar);
    // The buttons go into the bar in this order: PDF, Excel, minimum.
    for (QToolButton *b : {_botonPdf, _botonExcel, _botonMinimo})
        accionesBarra()->addWidget(b);
    connect(_botonPdf, &QToolButton::clicked, this, &PantallaPromedioFinal::_generarPDFGrupal);
    connect(_botonExcel, &QToolButton::clicked, this, &PantallaPromedioFinal::_generarExcel);
    connect(_botonMinimo, &QToolButton::clicked, this, &PantallaPromedioFinal::_configurarNotaMinima);

    // The report cards and the workbook are made of what the screen shows.
    carga()->requiereDatos(_botonPdf);
    carga()->requiereDatos(_botonExcel);
    // The page is swapped inside this scroll area each time `_reconstruir` runs.
    _area = carga()->contenidoDesplazable();
    cuerpo()->addWidget(carga(), 1);
    // Loading starts as soon as the screen is built. The page stays empty until the first load
    // ends.
    _cargarDatos();
}

// ---------------------------------------------------------------- loading

bool PantallaPromedioFinal::cargando() const { return carga()->cargando(); }

void PantallaPromedioFinal::_cargarDatos()
{
    // The fields are copied into locals so the background job captures plain values and never
    // reads `this`. A minimum changed later does not affect a load already running.
    const qint64 grupo = _grupoId, lectivo = _periodoLectivoId;
    const std::optional<qint64> rubrica = _rubricaId;
    const double minimo = _notaMinima;
    struct Carga {
        CargaPromedios datos;
        Resultados resultados;
    };
    carga()->cargar(
        QStringLiteral("Error cargando promedios: "),
        [grupo, rubrica, lectivo, minimo] {
            // Both the read and the averaging run inside one read, so the averages always match
            // the data they came from.
            return BaseDatos::lectura([grupo, rubrica, lectivo, minimo](Conexion &c) {
                Carga r;
                r.datos = Api::obtenerPromediosGrupo(c, grupo, rubrica, lectivo);
                r.resultados = Calificaciones::calcularPromedios(r.datos, minimo);
                return r;
            });
        },
        [this](const Carga &r) {
            // Without a header, the teacher, subject, section and year from an earlier load are
            // kept.
            if (r.datos.conEncabezado) {
                _nombreDocente = r.datos.nombreDocente;
                _materia = r.datos.materia;
                _seccion = r.datos.seccion;
                _annoLectivo = r.datos.annoLectivo;
            }
            _estudiantes = r.datos.estudiantes;
            _rubrosRubrica = r.datos.rubros;
            _periodosActivos = r.datos.periodos;
            _resultados = r.resultados;
            // Everything shown comes from the fields set just above, so the page is rebuilt only
            // after all of them are replaced.
            _reconstruir();
        });
}

// Green from 90, blue from the minimum, orange within 10 below it, else red;
// judged as shown, to one decimal.
QColor PantallaPromedioFinal::_colorNota(double promedio) const
{
    // The value is rounded first, so the colour matches the one-decimal figure on screen. With a
    // minimum of 70: 89.96 becomes 90.0 and is green, 75 is blue, 65 is orange (it is not below
    // 60), and 59.9 is red.
    const double p = Numeros::redondear(promedio, 1);
    if (p >= 90)
        return Tema::kExito;
    if (p >= _notaMinima)
        return Tema::kPrimario;
    if (p >= _notaMinima - 10)
        return Tema::kAdvertencia;
    return Tema::kError;
}

// ---------------------------------------------------------------- page

void PantallaPromedioFinal::_reconstruir()
{
    // The position is read before the old page is taken out, while it still reflects what the user
    // had scrolled to.
    const int desplazamiento = _area->verticalScrollBar()->value();
    // The new page is built in the viewport and kept hidden while its rows are made, so a
    // half-built page is never laid out or painted. The scroll area shows it once it is set.
    auto *columna = new QWidget(_area->viewport());
    columna->hide();
    columna->setObjectName(QStringLiteral("contenidoPromedios"));
    auto *l = new QVBoxLayout(columna);
    l->setContentsMargins(0, 0, 0, 24);
    l->setSpacing(16);
    l->addWidget(_construirEncabezado());
    // With no students there is no table, only the header and a notice centred between two
    // stretches.
    if (_estudiantes.isEmpty()) {
        l->addStretch();
        l->addWidget(avisoVacio(QStringLiteral("people_outline"), QStringLiteral("No hay estudiantes en este grupo"),
                                QString()));
        l->addStretch();
    } else {
        auto *margen = new QHBoxLayout();
        margen->setContentsMargins(24, 0, 24, 0);
        // The table is parented to `columna` from the start (see `_construirTabla`).
        margen->addWidget(_construirTabla(columna));
        l->addLayout(margen);
        l->addStretch();
    }
    // `takeWidget` removes the old page without deleting it. It is deleted later, because the
    // click that led here may still be running in one of its buttons.
    QWidget *anterior = _area->takeWidget();
    _area->setWidget(columna);
    if (anterior)
        anterior->deleteLater();
    // The scroll bar clamps the value, so a shorter page ends up scrolled to its bottom.
    _area->verticalScrollBar()->setValue(desplazamiento);
}

QWidget *PantallaPromedioFinal::_construirEncabezado() const
{
    auto *banda = new QFrame();
    banda->setObjectName(QStringLiteral("bandaPromedios"));
    banda->setStyleSheet(QStringLiteral("#bandaPromedios { background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                        " stop:0 %1, stop:1 %2); }")
                             .arg(css(Tema::kPrimario), css(Tema::kPrimarioOscuro)));
    auto *l = new QVBoxLayout(banda);
    l->setContentsMargins(24, 20, 24, 20);
    l->setSpacing(16);
    auto *fila = new QHBoxLayout();
    auto *titulos = new QVBoxLayout();
    titulos->setSpacing(2);
    titulos->addWidget(
        etiqueta(QStringLiteral("Calificaciones finales — Año lectivo"),
                 QStringLiteral("color: %1; font-size: 20px; font-weight: 700;").arg(Tema::css(Tema::kBlanco))));
    // A long title is cut with "…" (whole in its tooltip): the pill stays in view.
    auto *grupo = recortada(_tituloGrupo,
                            QStringLiteral("color: %1; font-size: 14px;").arg(Tema::cssAlfa(Tema::kBlanco, 200)));
    grupo->setObjectName(QStringLiteral("tituloGrupo"));
    titulos->addWidget(grupo);
    // The titles take the stretch, so the minimum pill is pushed to the right edge.
    fila->addLayout(titulos, 1);
    auto *minimo = pastilla(QStringLiteral("Mínimo: ") + Formato::numero(_notaMinima, 0) + QStringLiteral(" pts"),
                            Tema::kBlanco, Tema::translucido(Tema::kBlanco, 50));
    minimo->setObjectName(QStringLiteral("pastillaMinimo"));
    // The new object name no longer matches the pill's own `#pastilla` rule, so its background is
    // set again here, as white at alpha 50.
    minimo->setStyleSheet(
        QStringLiteral("#pastillaMinimo { background: %1; border-radius: 13px; }").arg(Tema::cssAlfa(Tema::kBlanco, 50)));
    fila->addWidget(minimo, 0, Qt::AlignTop);
    l->addLayout(fila);

    // The statistics row appears only when there are students, so `total` is at least 1 in the
    // division further down.
    if (!_estudiantes.isEmpty()) {
        // `total` counts students, while passes and the sum come from `_resultados`. A student
        // with no result therefore counts among the failed but not in the group average.
        const int total = int(_estudiantes.size());
        int aprobados = 0;
        double suma = 0;
        for (const ResultadoAnual &r : _resultados) {
            aprobados += r.aprobado ? 1 : 0;
            suma += r.promedioAnual;
        }
        // The group average is the plain mean of the annual averages. It is 0 when no results
        // exist.
        const double promedio = _resultados.isEmpty() ? 0.0 : suma / double(_resultados.size());
        auto *stats = new QHBoxLayout();
        stats->setSpacing(12);
        const TarjetaEstadistica::Aspecto compacta = TarjetaEstadistica::compacta();
        const auto tarjeta = [&compacta](const QString &etiqueta, const QString &valor, const QString &icono,
                                         const QColor &color) {
            return new TarjetaEstadistica(etiqueta, valor, icono, color, compacta);
        };
        stats->addWidget(
            tarjeta(QStringLiteral("Total"), QString::number(total), QStringLiteral("groups"), Tema::kBlanco));
        stats->addWidget(tarjeta(QStringLiteral("Aprobados"), QString::number(aprobados),
                                 QStringLiteral("check_circle"), Tema::kVerde100));
        stats->addWidget(tarjeta(QStringLiteral("Reprobados"), QString::number(total - aprobados),
                                 QStringLiteral("cancel"), Tema::kRojo100));
        stats->addWidget(tarjeta(QStringLiteral("Promedio grupo"), Formato::numero(promedio, 1),
                                 QStringLiteral("analytics"), Tema::kAzul200));
        // The pass rate uses no decimals. For example, 17 passes out of 25 students gives 68%.
        stats->addWidget(tarjeta(QStringLiteral("Aprobación"),
                                 Formato::numero(double(aprobados) / total * 100.0, 0) + QStringLiteral("%"),
                                 QStringLiteral("percent"), Tema::kBlanco));
        l->addLayout(stats);
    }
    return banda;
}

namespace {

// A rounded box in a light tint of `color`.
void rellenarTinte(QPainter &p, const QColor &color, int alfa, const QRectF &caja, double radio)
{
    // No pen is set, so only the filled shape is drawn, with no outline.
    p.setPen(Qt::NoPen);
    p.setBrush(Tema::translucido(color, alfa));
    p.drawRoundedRect(caja, radio, radio);
}

// The average of a row: the number in bold on a light tint of its colour,
// a thin bar under it filled to average / 100. Painted whole: a row built
// of styled boxes costs more than the table's whole load.
class CeldaPromedio : public QLabel {
public:
    // The fraction is clamped to 0–100 before scaling. For example, 85.3 gives 0.853, and -4 gives
    // 0, so the bar never draws outside the cell.
    CeldaPromedio(double promedio, const QColor &color, QWidget *padre)
        : QLabel(Formato::numero(promedio, 1), padre), _fraccion(qBound(0.0, promedio, 100.0) / 100.0), _color(color)
    {
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(14);
        setFont(f);
        // 104 × 34 holds a 26 px box at the top and a 4 px bar at the bottom, with a 4 px gap
        // between them.
        setFixedSize(104, 34);
    }

protected:
    // QLabel's own painting is not called, so the text is drawn only here, centred in the box.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The box spans the top 26 px.
        const QRectF caja(0, 0, width(), 26);
        rellenarTinte(p, _color, 30, caja, 6);
        // The bar's track, in a faint tint, sits along the bottom 4 px.
        const QRectF barra(0, height() - 4, width(), 4);
        rellenarTinte(p, _color, 40, barra, 2);
        // The filled part is drawn in the full colour, only when there is something to fill. For
        // example, 0.853 × 104 ≈ 88.7 px.
        if (_fraccion > 0)
            rellenarTinte(p, _color, 255, QRectF(barra.x(), barra.y(), barra.width() * _fraccion, barra.height()), 2);
        p.setPen(_color);
        p.setFont(font());
        p.drawText(caja, Qt::AlignCenter, text());
    }

private:
    double _fraccion;
    QColor _color;
};

// The condition chip: a tick and "Aprobado" in green, or a cross and
// "Reprobado" in red, on a light tint.
class ChipCondicion : public QLabel {
public:
    // `_color` is declared before `_icono`, so it is already set when the icon is made from it.
    ChipCondicion(bool aprobado, QWidget *padre)
        : QLabel(aprobado ? QStringLiteral("Aprobado") : QStringLiteral("Reprobado"), padre),
          _color(aprobado ? Tema::kExito : Tema::kError),
          _icono(Tema::icono(aprobado ? QStringLiteral("check") : QStringLiteral("close"), _color, 16))
    {
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(13);
        setFont(f);
        // The width is the 10 px left margin, the 16 px icon, a 4 px gap, the text and a 12 px
        // right margin. This is why the text starts at x = 30 when painted.
        setFixedSize(10 + 16 + 4 + QFontMetrics(f).horizontalAdvance(text()) + 12, 26);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A radius of half the height (13 px) makes a pill with round ends.
        rellenarTinte(p, _color, 30, QRectF(rect()), height() / 2.0);
        _icono.paint(&p, QRect(10, (height() - 16) / 2, 16, 16));
        p.setPen(_color);
        p.setFont(font());
        p.drawText(QRect(30, 0, width() - 30, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    QColor _color;
    QIcon _icono;
};

// One style sheet styles the whole table: a sheet per cell would be parsed
// and matched again for each of the hundreds of cells.
const QString &estiloTabla()
{
    // The sheet is built once, on first use, and shared by every table built afterwards.
    static const QString estilo = [] {
        return QStringLiteral(
                   "#tablaPromedios { %1 }"
                   " #cabeceraTabla { background: %2; border-top-left-radius: 12px; border-top-right-radius: 12px; }"
                   " #cabeceraTabla QLabel { color: %3; font-size: 13px; font-weight: 700; }"
                   " #filaEstudiante { border-top: 1px solid %4; background: transparent; }"
                   " QLabel { background: transparent; border: none; color: %5; font-size: 14px; }"
                   " QToolButton#ojo { border: none; padding: 0; border-radius: 18px; }"
                   " QToolButton#ojo:hover { background: %6; }")
                   .arg(Tema::estiloTarjeta(12), css(Tema::kPrimarioClaro), css(Tema::kPrimarioOscuro),
                        css(Tema::kBorde), css(Tema::kTexto), Tema::css(Tema::sombra(20)))
               + Tema::estiloAnilloFoco(QStringLiteral("QToolButton#ojo"));
    }();
    return estilo;
}

} // namespace

// A width above 0 fixes the column. A width of 0 makes it flexible.
QWidget *PantallaPromedioFinal::_headerCell(const QString &texto, int ancho, QWidget *padre) const
{
    auto *c = Tema::etiquetaPlana(texto, padre);
    if (ancho > 0)
        c->setFixedWidth(ancho);
    else // the flexible column, as wide as the names under it
        c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return c;
}

// A width of 0 leaves the content's own size policy to decide.
QWidget *PantallaPromedioFinal::_cell(QWidget *contenido, int ancho) const
{
    if (ancho > 0)
        contenido->setFixedWidth(ancho);
    return contenido;
}

QWidget *PantallaPromedioFinal::_construirTabla(QWidget *padre)
{
    // Built from the top down, every widget made inside its parent: a tree
    // built bottom-up has its style sheet resolved again at every level.
    auto *tarjeta = new QFrame(padre);
    tarjeta->setObjectName(QStringLiteral("tablaPromedios"));
    tarjeta->setStyleSheet(estiloTabla());
    auto *l = new QVBoxLayout(tarjeta);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);

    // Every row is created as a child of the table card before its layout is filled, as the
    // comment above requires.
    const auto nuevaFila = [tarjeta](const QString &nombre) {
        auto *f = new QFrame(tarjeta);
        f->setObjectName(nombre);
        auto *h = new QHBoxLayout(f);
        h->setContentsMargins(16, 8, 16, 8);
        h->setSpacing(12);
        return std::make_pair(f, h);
    };

    auto [cabecera, hc] = nuevaFila(QStringLiteral("cabeceraTabla"));
    cabecera->setMinimumHeight(44);
    hc->addWidget(_headerCell(QStringLiteral("#"), 50, cabecera));
    // Only the name column has a stretch factor, so it takes all the width the fixed columns
    // leave.
    hc->addWidget(_headerCell(QStringLiteral("Estudiante"), 0, cabecera), 3);
    hc->addWidget(_headerCell(QStringLiteral("Promedio"), 120, cabecera));
    hc->addWidget(_headerCell(QStringLiteral("Condición"), 150, cabecera));
    hc->addWidget(_headerCell(QString(), 60, cabecera));
    l->addWidget(cabecera);

    // One icon is made and shared by every eye button in the table.
    const QIcon iconoOjo = Tema::icono(QStringLiteral("visibility"), Tema::kPrimario, 22);
    // `_estudiantes` sets the order and the row numbers. `_resultados` is looked up by the
    // student's id.
    for (qsizetype i = 0; i < _estudiantes.size(); ++i) {
        const Fila &e = _estudiantes.at(i);
        const qint64 id = e.value(QStringLiteral("id")).toLongLong();
        auto [fila, h] = nuevaFila(QStringLiteral("filaEstudiante"));
        // The id is kept on the row as a dynamic property, readable with
        // `property("estudianteId")`.
        fila->setProperty("estudianteId", id);
        fila->setMinimumHeight(52);
        h->addWidget(_cell(new QLabel(QString::number(i + 1), fila), 50));
        const auto it = _resultados.constFind(id);
        // A student with no result still gets a row: "Error" and dashes in widgets of the same
        // widths, so the columns stay lined up.
        if (it == _resultados.constEnd()) {
            h->addWidget(_cell(new QLabel(QStringLiteral("Error"), fila), 0), 3);
            h->addWidget(_cell(new QLabel(QStringLiteral("--"), fila), 120));
            h->addWidget(_cell(new QLabel(QStringLiteral("--"), fila), 150));
            // An empty 60 px widget takes the place of the eye button.
            h->addWidget(_cell(new QWidget(fila), 60));
            l->addWidget(fila);
            continue;
        }
        const ResultadoAnual &r = *it;
        // The flexible column: a long name is cut with "…", whole in its
        // tooltip, and the columns at its right keep their place.
        auto *nombre = new EtiquetaRecortada(r.nombreCompleto, fila);
        nombre->setObjectName(QStringLiteral("nombreEstudiante"));
        nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        h->addWidget(_cell(nombre, 0), 3);

        const QColor color = _colorNota(r.promedioAnual);
        auto *prom = new CeldaPromedio(r.promedioAnual, color, fila);
        prom->setObjectName(QStringLiteral("promedio"));
        prom->setProperty("colorNota", color.name());
        // Each column keeps its width: the cell, then what is left of it (a
        // spacer takes no spacing of its own).
        h->addWidget(prom);
        // The 104 px cell leaves 16 px of spacing to fill the 120 px column.
        h->addSpacing(120 - prom->width());

        auto *chip = new ChipCondicion(r.aprobado, fila);
        chip->setObjectName(QStringLiteral("condicion"));
        h->addWidget(chip);
        // The chip's width depends on its text, so the spacing differs for "Aprobado" and
        // "Reprobado".
        h->addSpacing(150 - chip->width());

        auto *ojo = new QToolButton(fila);
        ojo->setObjectName(QStringLiteral("ojo"));
        ojo->setIcon(iconoOjo);
        ojo->setIconSize(QSize(22, 22));
        ojo->setToolTip(QStringLiteral("Ver desglose"));
        ojo->setAutoRaise(true);
        ojo->setCursor(Qt::PointingHandCursor);
        ojo->setFixedSize(36, 36);
        // The id is captured by value. A later click opens the breakdown of that student as found
        // in `_resultados` at that moment.
        connect(ojo, &QToolButton::clicked, this, [this, id] { _mostrarDesglose(id); });
        h->addWidget(ojo);
        // The 36 px button leaves 24 px to fill the 60 px column.
        h->addSpacing(60 - ojo->width());
        l->addWidget(fila);
    }
    return tarjeta;
}

// ---------------------------------------------------------------- breakdown

QWidget *PantallaPromedioFinal::_construirCardPeriodo(const ResultadoPeriodo &periodo) const
{
    auto *card = new QFrame();
    card->setObjectName(QStringLiteral("cardPeriodo"));
    // `arg` fills the lowest placeholder first, so the border gets `kAzul200` (%1) and the
    // background gets white (%2).
    card->setStyleSheet(QStringLiteral("#cardPeriodo { background: %2; border: 1px solid %1; border-radius: 10px; }")
                            .arg(css(Tema::kAzul200))
                            .arg(Tema::css(Tema::kBlanco)));
    auto *l = new QVBoxLayout(card);
    l->setContentsMargins(14, 12, 14, 12);
    l->setSpacing(8);
    // The names give way to the grades: a long one is cut with "…", whole
    // in its tooltip, and the grade and the points stay in view.
    auto *titulo = new QHBoxLayout();
    auto *nombrePeriodo = recortada(
        periodo.periodoNombre, QStringLiteral("color: %1; font-size: 15px; font-weight: 700;").arg(css(Tema::kTexto)));
    nombrePeriodo->setObjectName(QStringLiteral("nombrePeriodo"));
    titulo->addWidget(nombrePeriodo, 1);
    // The period's final grade is shown out of 100, with one decimal.
    titulo->addWidget(pastilla(Formato::numero(periodo.notaFinal, 1) + QStringLiteral(" / 100"), Tema::kPrimario,
                               Tema::kPrimarioClaro));
    l->addLayout(titulo);
    // Every part of the rubric gets a line in every period, in the rubric's order, even if the
    // period has no grade for it.
    for (const Fila &rubro : _rubrosRubrica) {
        const DetalleRubro d = Calificaciones::detalleEn(periodo, rubro);
        auto *linea = new QHBoxLayout();
        linea->setSpacing(8);
        auto *punto = new QFrame();
        punto->setFixedSize(8, 8);
        Tema::estiloPropio(punto, QStringLiteral("background: %1; border-radius: 4px;").arg(css(Tema::kPrimario)));
        linea->addWidget(punto);
        const QString texto = QStringLiteral("color: %1; font-size: 13px;").arg(css(Tema::kTexto));
        // The weight is printed with two decimals inside brackets, after the part's name.
        const QString peso = QStringLiteral(" (")
                             + Formato::numeroConDecimal(Numeros::aDouble(rubro.value(QStringLiteral("valor"))), 2)
                             + QStringLiteral("%)");
        auto *n = recortada(Calificaciones::nombreRubro(rubro) + peso, texto);
        n->setObjectName(QStringLiteral("lineaRubro"));
        // A long name is cut, its weight always shown.
        n->setFinalEntero(int(peso.size()));
        linea->addWidget(n, 1);
        // The part's grade is shown with no decimals, and the points it adds with one.
        linea->addWidget(etiqueta(Formato::numero(d.nota, 0), texto + QStringLiteral(" font-weight: 700;")));
        linea->addWidget(etiqueta(QStringLiteral("→"),
                                  QStringLiteral("color: %1; font-size: 13px;").arg(css(Tema::kTextoSecundario))));
        auto *pts = etiqueta(Formato::numero(d.puntos, 1) + QStringLiteral(" pts"),
                             QStringLiteral("color: %1; font-size: 13px; font-weight: 700;").arg(css(Tema::kPrimario)));
        pts->setMinimumWidth(64);
        pts->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        linea->addWidget(pts);
        l->addLayout(linea);
    }
    return card;
}

void PantallaPromedioFinal::_mostrarDesglose(qint64 estudianteId)
{
    // An id with no result opens nothing. This can happen when a reload has replaced
    // `_resultados`.
    const auto it = _resultados.constFind(estudianteId);
    if (it == _resultados.constEnd())
        return;
    const ResultadoAnual r = *it;
    auto *d = new Dialogo(this);
    d->setObjectName(QStringLiteral("dialogoDesglose"));
    d->setAncho(600, 600);
    // The dialog deletes itself once it closes, whichever button closed it.
    connect(d, &Dialogo::cerrado, d, &QObject::deleteLater);

    auto *cab = new QHBoxLayout();
    auto *titulos = new QVBoxLayout();
    titulos->setSpacing(2);
    titulos->addWidget(etiqueta(QStringLiteral("Desglose de Calificaciones"),
                                QStringLiteral("color: %1; font-size: 20px; font-weight: 700;").arg(css(Tema::kTexto))));
    auto *subtitulo = recortada(r.nombreCompleto,
                                QStringLiteral("color: %1; font-size: 14px;").arg(css(Tema::kTextoSecundario)));
    subtitulo->setObjectName(QStringLiteral("subtituloDesglose"));
    titulos->addWidget(subtitulo);
    cab->addLayout(titulos, 1);
    auto *cerrarX = botonCerrarDialogo();
    connect(cerrarX, &QToolButton::clicked, d, [d] { d->terminar(Dialogo::SinRespuesta); });
    cab->addWidget(cerrarX, 0, Qt::AlignTop);
    d->contenido()->addLayout(cab);

    auto *cuerpoDialogo = new QWidget();
    auto *lc = new QVBoxLayout(cuerpoDialogo);
    lc->setContentsMargins(0, 0, 8, 0);
    lc->setSpacing(12);
    // There is one card per entry in the result's `dirovPorPeriodo`, in that list's order.
    for (const ResultadoPeriodo &p : r.dirovPorPeriodo)
        lc->addWidget(_construirCardPeriodo(p));
    lc->addStretch();
    auto *area = areaDesplazable(cuerpoDialogo, true);
    // The card stays within 80 % of the window: the body scrolls inside it.
    const int altoVentana = window() ? window()->height() : 800;
    // For example, an 800 px window gives 640 − 330 = 310. A 500 px window gives 70, which is
    // raised to 120.
    const int maximo = qMax(120, int(altoVentana * 0.8) - 330);
    area->setMaximumHeight(maximo);
    // A short body gets only the height it needs. A long one stops at `maximo` and scrolls.
    area->setMinimumHeight(qMin(maximo, cuerpoDialogo->sizeHint().height()));
    d->contenido()->addWidget(area, 1);

    // The green or red of the annual block follows the `aprobado` flag of the result, not
    // `_colorNota`.
    const QColor color = r.aprobado ? Tema::kExito : Tema::kError;
    auto *resultado = new QFrame();
    resultado->setObjectName(QStringLiteral("resultadoAnual"));
    resultado->setStyleSheet(
        QStringLiteral("#resultadoAnual { background: %1; border: 2px solid %2; border-radius: 12px; }")
            .arg(css(r.aprobado ? Tema::kExitoFondo : Tema::kErrorFondo), css(color)));
    auto *lr = new QVBoxLayout(resultado);
    lr->setContentsMargins(16, 12, 16, 12);
    lr->setSpacing(4);
    auto *t1 = etiqueta(QStringLiteral("PROMEDIO ANUAL"),
                        QStringLiteral("color: %1; font-size: 14px; font-weight: 700;").arg(css(color)));
    auto *t2 = etiqueta(Formato::numero(r.promedioAnual, 1) + QStringLiteral(" / 100"),
                        QStringLiteral("color: %1; font-size: 30px; font-weight: 800;").arg(css(color)));
    t2->setObjectName(QStringLiteral("promedioAnual"));
    for (QLabel *t : {t1, t2}) {
        t->setAlignment(Qt::AlignCenter);
        lr->addWidget(t);
    }
    auto *chip = pastilla(r.aprobado ? QStringLiteral("APROBADO") : QStringLiteral("REPROBADO"), Tema::kBlanco, color,
                          r.aprobado ? QStringLiteral("check") : QStringLiteral("close"));
    lr->addWidget(chip, 0, Qt::AlignHCenter);
    d->contenido()->addWidget(resultado);

    QPushButton *exportar = d->agregarBotonRelleno(QStringLiteral("Exportar PDF"), Tema::kError);
    exportar->setIcon(Tema::icono(QStringLiteral("picture_as_pdf"), Tema::kBlanco, 18));
    QPushButton *cerrar = d->agregarBotonTexto(QStringLiteral("Cerrar"));
    connect(cerrar, &QPushButton::clicked, d, [d] { d->terminar(Dialogo::SinRespuesta); });
    // The dialog is closed first, then the individual preview opens over the screen's window.
    connect(exportar, &QPushButton::clicked, this, [this, d, estudianteId] {
        d->terminar(Dialogo::Aceptado);
        _generarPDFIndividual(estudianteId);
    });
    d->abrir();
}

// ---------------------------------------------------------------- minimum

void PantallaPromedioFinal::_configurarNotaMinima()
{
    // The dialog deletes itself when it closes.
    auto *d = new Dialogo(this, QStringLiteral("Configurar Nota Mínima"));
    d->setObjectName(QStringLiteral("dialogoNotaMinima"));
    d->setIconoTitulo(QStringLiteral("settings"), Tema::kPrimario);
    d->setAncho(420, 460);
    connect(d, &Dialogo::cerrado, d, &QObject::deleteLater);
    d->contenido()->addWidget(etiqueta(QStringLiteral("Nota mínima para aprobar el año:"),
                                       QStringLiteral("color: %1; font-size: 14px;").arg(css(Tema::kTexto))));
    auto *fila = new QHBoxLayout();
    auto *campo = new CampoTexto(QStringLiteral("Nota mínima (0-100)"));
    campo->setObjectName(QStringLiteral("campoNotaMinima"));
    // The field starts with the current minimum, shown without decimals.
    campo->setTexto(Formato::numero(_notaMinima, 0));
    // The hint asks on-screen keyboards for a numeric layout. The typed text is still checked by
    // `leerMinima`.
    campo->edicion()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    fila->addWidget(campo, 1);
    fila->addWidget(etiqueta(QStringLiteral("/ 100"),
                             QStringLiteral("color: %1; font-size: 14px;").arg(css(Tema::kTextoSecundario))),
                    0, Qt::AlignVCenter);
    d->contenido()->addLayout(fila);
    QPushButton *cancelar = d->agregarBotonTexto(QStringLiteral("Cancelar"));
    QPushButton *guardar = d->agregarBotonRelleno(QStringLiteral("Guardar"), Tema::kPrimario);
    connect(cancelar, &QPushButton::clicked, d, [d] { d->rechazar(); });
    const auto aplicar = [this, d, campo] {
        // `leerMinima` returns no value for text it does not accept, and the dialog then stays as
        // it is.
        const std::optional<double> valor = Calificaciones::leerMinima(campo->texto());
        // A wrong value leaves the dialog open, without a message.
        if (!valor)
            return;
        // The field is set before `_cargarDatos` because that function copies `_notaMinima` into
        // its background job.
        _notaMinima = *valor;
        // The immediate redraw shows the new pill and colours. Pass or fail still comes from the
        // old results until the reload ends.
        _reconstruir();
        _cargarDatos();
        d->aceptar();
    };
    // Both the button and Enter in the field run the same check.
    connect(guardar, &QPushButton::clicked, d, aplicar);
    connect(campo, &CampoTexto::enviado, d, aplicar);
    d->abrir();
}

// ---------------------------------------------------------------- outputs

DatosBoletas PantallaPromedioFinal::_datosSalidas() const
{
    // The copy is taken as the output is started. The outputs capture it by value, so a later
    // reload does not change a preview or workbook already being made.
    DatosBoletas d;
    d.estudiantes = _estudiantes;
    d.periodos = _periodosActivos;
    d.rubros = _rubrosRubrica;
    d.resultados = _resultados;
    d.nombreDocente = _nombreDocente;
    d.materia = _materia;
    d.seccion = _seccion;
    d.annoLectivo = _annoLectivo;
    d.tituloGrupo = _tituloGrupo;
    return d;
}

namespace {

// Opens the print preview of a card, painted always on US Letter whatever
// page the preview's set-up asks for; `alTerminar(error, impreso)` runs when
// it closes: an empty error when painting went well, and whether the card
// was printed (or saved) rather than the preview cancelled.
void abrirVistaPrevia(QWidget *origen, const QString &trabajo, std::function<void(QPagedPaintDevice *)> pintar,
                      std::function<void(const QString &error, bool impreso)> alTerminar = {})
{
    // The dialog keeps only a raw pointer to the printer. The `finished` handler also holds this
    // shared pointer, which keeps the printer alive as long as the dialog and its connections.
    auto impresora = std::make_shared<QPrinter>(QPrinter::HighResolution);
    impresora->setDocName(trabajo);
    // An empty output file name makes the printer print instead of writing a PDF file.
    impresora->setOutputFileName(QString());
    Boletas::prepararCarta(impresora.get());
    // The error text is shared between the paint handler and the close handler.
    auto error = std::make_shared<QString>();
    auto *vista = new QPrintPreviewDialog(impresora.get(), origen ? origen->window() : nullptr);
    vista->setObjectName(QStringLiteral("vistaPrevia"));
    vista->setWindowTitle(trabajo);
    // The dialog deletes itself when it closes, and with it the connections that hold the printer.
    vista->setAttribute(Qt::WA_DeleteOnClose);
    vista->resize(1000, 760);
    // Qt's toolbar takes no keys: its buttons become Tab stops, and Ctrl+P
    // prints.
    for (QToolButton *b : vista->findChildren<QToolButton *>())
        b->setFocusPolicy(Qt::TabFocus);
    for (QAction *a : vista->findChildren<QAction *>())
        if (a->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print")) {
            a->setShortcut(QKeySequence::Print);
            a->setShortcutContext(Qt::WindowShortcut);
        }
    QObject::connect(vista, &QPrintPreviewDialog::paintRequested, vista, [pintar, error](QPrinter *p) {
        // The page is set to Letter again before every paint, since the preview's page set-up may
        // have changed it.
        Boletas::prepararCarta(p);
        try {
            // Each repaint of the preview clears or sets the error, so `alTerminar` sees the
            // outcome of the last paint.
            pintar(p);
            error->clear();
        } catch (const std::exception &e) {
            *error = textoDeError(e);
        }
    });
    // The preview is accepted once its print dialog has printed; Esc, its
    // close button or a cancelled print dialog reject it.
    QObject::connect(vista, &QDialog::finished, vista, [impresora, error, alTerminar](int resultado) {
        // The callback is optional. Without one, closing the preview does nothing more.
        if (alTerminar)
            alTerminar(*error, resultado == QDialog::Accepted);
    });
    // `open` does not wait for the dialog. Callers return at once, and the outcome arrives through
    // `alTerminar`.
    vista->open();
}

// The text is kept in one constant so that a cancelled group PDF can tell whether the bar still
// shows it.
const QString kGenerandoPdf = QStringLiteral("Generando PDF...");

// The bar of an output being made: a small ring and its text, for 30 s or
// until the output's end replaces it.
void avisoEnCurso(QWidget *origen, const QString &texto, TipoMensaje tipo, const QColor &color)
{
    BarraMensajes::Opciones opciones;
    // The bar stays for up to 30 000 ms unless another message replaces it first.
    opciones.duracionMs = 30000;
    opciones.anillo = true;
    opciones.color = color;
    BarraMensajes::mostrar(origen, texto, tipo, opciones);
}

} // namespace

void PantallaPromedioFinal::_generarPDFGrupal()
{
    avisoEnCurso(this, kGenerandoPdf, TipoMensaje::Info, Tema::kPrimario);
    const DatosBoletas datos = _datosSalidas();
    // The preview outlives this call, so the callbacks check through the QPointer whether the
    // screen still exists.
    QPointer<PantallaPromedioFinal> yo(this);
    const auto fallar = [yo](const QString &e) {
        // The error is always logged, but the bar is shown only while the screen exists.
        qWarning().noquote() << QStringLiteral("❌ Error generando PDF grupal: ") + e;
        if (yo)
            BarraMensajes::mostrar(yo, QStringLiteral("Error al generar PDF: ") + e, TipoMensaje::Error,
                                   BarraMensajes::Opciones{5000, QStringLiteral("error"), false, {}});
    };
    try {
        abrirVistaPrevia(
            this, Boletas::nombreTrabajoGrupal(datos), [datos](QPagedPaintDevice *d) { Boletas::pintarGrupal(d, datos); },
            [yo, fallar](const QString &error, bool impreso) {
                if (!error.isEmpty())
                    return fallar(error);
                if (!yo)
                    return;
                if (impreso)
                    BarraMensajes::mostrar(yo, QStringLiteral("PDF generado correctamente"), TipoMensaje::Exito,
                                           BarraMensajes::Opciones{3000, QStringLiteral("check_circle"), false, {}});
                // Cancelled: nothing was made, and nothing is said; the bar
                // of the card being made goes.
                else if (BarraMensajes::textoActual() == kGenerandoPdf)
                    BarraMensajes::ocultar();
            });
    } catch (const std::exception &e) {
        // This catches errors thrown while the preview is being set up, before it opens.
        fallar(textoDeError(e));
    }
}

void PantallaPromedioFinal::_generarPDFIndividual(qint64 estudianteId)
{
    // A student with no result gets no PDF.
    const auto it = _resultados.constFind(estudianteId);
    if (it == _resultados.constEnd())
        return;
    const DatosBoletas datos = _datosSalidas();
    // Today's date is fixed at the click, so every repaint of the preview prints the same date.
    const QDate hoy = QDate::currentDate();
    abrirVistaPrevia(
        this, Boletas::nombreTrabajoIndividual(*it),
        [datos, estudianteId, hoy](QPagedPaintDevice *d) { Boletas::pintarIndividual(d, datos, estudianteId, hoy); },
        [](const QString &error, bool) {
            if (!error.isEmpty())
                qWarning().noquote() << QStringLiteral("Error generando PDF: ") + error;
        });
}

void PantallaPromedioFinal::_generarExcel()
{
    // The in-progress bar is shown before the work starts, in green with a ring.
    avisoEnCurso(this, QStringLiteral("Generando Excel..."), TipoMensaje::Exito, Tema::kExito);
    const DatosBoletas datos = _datosSalidas();
    Asincrono::guardar(
        this, QStringLiteral("No se pudo generar el Excel"),
        Escritura(QtConcurrent::run([datos] { return LibroPromedios::guardar(datos, Respaldo::carpetaDestino()); })),
        [this](const QString &ruta) {
            // A long folder is cut in its middle: the file's name still shows.
            BarraMensajes::mostrar(
                this, QStringLiteral("Excel guardado en: ") + ruta, TipoMensaje::Exito,
                BarraMensajes::Opciones{6000, QStringLiteral("check_circle"), false, {}, false, Qt::ElideMiddle});
        },
        [this](const QString &e) {
            // The error is logged and also shown in a 5 s bar with the error icon.
            qWarning().noquote() << QStringLiteral("Error generando Excel: ") + e;
            BarraMensajes::mostrar(this, QStringLiteral("Error al generar Excel: ") + e, TipoMensaje::Error,
                                   BarraMensajes::Opciones{5000, QStringLiteral("error"), false, {}});
        });
}
