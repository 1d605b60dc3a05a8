#include "boletas_pdf.h"

#include "servicios/numeros.h"
#include "widgets/formato.h"
#include "widgets/fuente_texto.h"
#include "widgets/tema.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// US Letter in points.
constexpr double kAnchoPagina = 612;
constexpr double kAltoPagina = 792;


// Paints in points on a paged device of any resolution: every coordinate and
// every measure of text here is in points, turned into device pixels only
// when it reaches the painter.
class Lienzo {
public:
    explicit Lienzo(QPagedPaintDevice *d) : _d(d), _k(d->logicalDpiX() / 72.0)
    {
        if (!_p.begin(d))
            throw ErrorPrograma(QStringLiteral("No se pudo iniciar el documento."));
        _p.setRenderHint(QPainter::Antialiasing);
    }
    ~Lienzo() { _p.end(); }

    QFont fuente(double pt, bool negrita = false) const
    {
        // The program's own condensed family, which carries "→", "—" and "…"
        // as well as the Spanish letters: the card is the same on any machine.
        QFont f(FuenteTexto::familiaBoletas());
        f.setPointSizeF(pt);
        f.setBold(negrita);
        // No ligatures: "fi" stays two letters for anyone who copies the text.
        f.setStyleStrategy(QFont::PreferNoShaping);
        return f;
    }
    double alto(const QFont &f) const { return QFontMetricsF(f, _d).height() / _k; }
    double ancho(const QFont &f, const QString &t) const { return QFontMetricsF(f, _d).horizontalAdvance(t) / _k; }
    QString recortar(const QFont &f, const QString &t, double ancho) const
    {
        return QFontMetricsF(f, _d).elidedText(t, Qt::ElideRight, ancho * _k);
    }

    // One line of text with its top-left corner at (x, y).
    void texto(double x, double y, const QString &t, const QFont &f, const QColor &color)
    {
        _p.setFont(f);
        _p.setPen(color);
        _p.drawText(QPointF(x * _k, y * _k + QFontMetricsF(f, _d).ascent()), t);
    }
    // One line ending at x.
    void textoDerecha(double x, double y, const QString &t, const QFont &f, const QColor &color)
    {
        texto(x - ancho(f, t), y, t, f, color);
    }
    void textoCentrado(double x, double ancho_, double y, const QString &t, const QFont &f, const QColor &color)
    {
        texto(x + (ancho_ - ancho(f, t)) / 2, y, t, f, color);
    }

    // Text wrapped to `ancho_` between words, never inside one: a word
    // wider than the line has a line of its own, cut with "…". Answers its
    // height. Paints only when `pintar`. With `maxLineas` it takes at most
    // that many lines, the last one ending in "…" when the text goes on.
    double parrafo(double x, double y, double ancho_, const QString &t, const QFont &f, const QColor &color,
                   Qt::Alignment alineacion, bool pintar = true, int maxLineas = 0)
    {
        QTextLayout capa(t, f, _d);
        QTextOption opcion(alineacion);
        opcion.setWrapMode(QTextOption::WordWrap);
        capa.setTextOption(opcion);
        capa.beginLayout();
        double alto_ = 0;
        int lineas = 0;
        bool cortado = false;
        for (QTextLine linea = capa.createLine(); linea.isValid(); linea = capa.createLine()) {
            if (maxLineas > 0 && lineas == maxLineas) {
                cortado = true;
                break;
            }
            linea.setLineWidth(ancho_ * _k);
            linea.setPosition(QPointF(0, alto_));
            alto_ += linea.height();
            ++lineas;
        }
        capa.endLayout();
        if (pintar && !t.isEmpty()) {
            _p.setPen(color);
            for (int i = 0; i < lineas; ++i) {
                const QTextLine linea = capa.lineAt(i);
                // The last line of a text that goes on holds the rest of it.
                const bool resto = cortado && i + 1 == lineas;
                QString propio =
                    (resto ? t.mid(linea.textStart()) : t.mid(linea.textStart(), linea.textLength())).trimmed();
                if (!resto && ancho(f, propio) <= ancho_ + kHolgura) {
                    linea.draw(&_p, QPointF(x * _k, y * _k));
                    continue;
                }
                // Cut to the width with "…".
                propio.replace(QLatin1Char('\n'), QLatin1Char(' '));
                const QString visible = recortar(f, propio, ancho_);
                const double libre = ancho_ - ancho(f, visible);
                const double dx = alineacion & Qt::AlignHCenter ? libre / 2 : alineacion & Qt::AlignRight ? libre : 0;
                texto(x + dx, y + linea.y() / _k, visible, f, color);
            }
        }
        return t.isEmpty() ? alto(f) : alto_ / _k;
    }

    void caja(const QRectF &r, double radio, const QColor &relleno, const QColor &borde, double grosor)
    {
        const QRectF d(r.x() * _k, r.y() * _k, r.width() * _k, r.height() * _k);
        _p.setPen(borde.isValid() ? QPen(borde, grosor * _k) : QPen(Qt::NoPen));
        _p.setBrush(relleno.isValid() ? QBrush(relleno) : QBrush(Qt::NoBrush));
        if (radio > 0)
            _p.drawRoundedRect(d, radio * _k, radio * _k);
        else
            _p.drawRect(d);
    }
    // A strip with rounded top corners only.
    void franjaSuperior(const QRectF &r, double radio, const QColor &relleno)
    {
        const QRectF d(r.x() * _k, r.y() * _k, r.width() * _k, r.height() * _k);
        QPainterPath camino;
        camino.addRoundedRect(d, radio * _k, radio * _k);
        camino.addRect(d.adjusted(0, d.height() / 2, 0, 0));
        camino.setFillRule(Qt::WindingFill);
        _p.fillPath(camino.simplified(), relleno);
    }
    void linea(double x1, double y1, double x2, double y2, double grosor, const QColor &color)
    {
        _p.setPen(QPen(color, grosor * _k, Qt::SolidLine, Qt::FlatCap));
        _p.drawLine(QPointF(x1 * _k, y1 * _k), QPointF(x2 * _k, y2 * _k));
    }
    void nuevaPagina()
    {
        if (!_d->newPage())
            throw ErrorPrograma(QStringLiteral("No se pudo agregar una página al documento."));
    }

private:
    // What a measured width may pass the line's by (rounding).
    static constexpr double kHolgura = 0.01;
    QPagedPaintDevice *_d;
    double _k;
    QPainter _p;
};

QString numero0(double v) { return Formato::numero(v, 0); }
QString numero1(double v) { return Formato::numero(v, 1); }

// The most lines a name takes on a card (a student's, a group's title),
// cut with "…" beyond: the grades always have their room.
constexpr int kLineasNombre = 3;
// The most lines a heading of the group card's table takes (a period's
// name), cut with "…" beyond: the heading row stays low.
constexpr int kLineasCabecera = 2;

// A bold label followed by its value, which wraps within what the label
// leaves of `ancho`, in at most kLineasNombre lines; answers the height.
// Paints only when `pintar`.
double etiquetado(Lienzo &l, double x, double y, double ancho, const QString &etiqueta, const QString &valor,
                  const QFont &negrita, const QFont &normal, bool pintar)
{
    const double w = l.ancho(negrita, etiqueta);
    if (pintar)
        l.texto(x, y, etiqueta, negrita, Tema::kTexto);
    const double h = l.parrafo(x + w, y, ancho - w, valor, normal, Tema::kTexto, Qt::AlignLeft, pintar, kLineasNombre);
    return qMax(l.alto(negrita), h);
}

// The group card's period columns: at least this wide, and at most this
// wide for the longest word of a period's name.
constexpr double kAnchoPeriodo = 58;
constexpr double kAnchoPeriodoMayor = 80;

// The widths `pedidos` when their sum fits `total`; otherwise the widest of
// them cut down to one width, the one that makes the sum `total`.
std::vector<double> repartir(std::vector<double> pedidos, double total)
{
    std::vector<double> orden = pedidos;
    std::sort(orden.begin(), orden.end());
    double resto = total;
    for (size_t i = 0; i < orden.size(); ++i) {
        const double parte = resto / double(orden.size() - i);
        if (orden[i] > parte) {
            for (double &p : pedidos)
                p = qMin(p, parte);
            break;
        }
        resto -= orden[i];
    }
    return pedidos;
}

QByteArray aPdf(const QString &titulo, const std::function<void(QPagedPaintDevice *)> &pintar)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter escritor(&buffer);
        escritor.setPageLayout(
            QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
        escritor.setTitle(titulo);
        escritor.setCreator(QStringLiteral("Rovavad Dirov Tulmera"));
        pintar(&escritor);
    }
    return buffer.data();
}

} // namespace

// ---------------------------------------------------------------- names

QString Boletas::sinAcentos(const QString &texto)
{
    static const QHash<QChar, QChar> tabla = {
        {u'á', u'a'}, {u'é', u'e'}, {u'í', u'i'}, {u'ó', u'o'}, {u'ú', u'u'}, {u'ü', u'u'}, {u'ñ', u'n'}, {u'¿', u'?'},
        {u'Á', u'A'}, {u'É', u'E'}, {u'Í', u'I'}, {u'Ó', u'O'}, {u'Ú', u'U'}, {u'Ü', u'U'}, {u'Ñ', u'N'}, {u'¡', u'!'},
    };
    QString r = texto;
    for (QChar &c : r)
        c = tabla.value(c, c);
    return r;
}

namespace {
// Every character of `texto` other than a letter, a digit, ".", "-" or "_"
// as "_" (a character of two UTF-16 units as one).
QString caracteresSeguros(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.isHighSurrogate() && i + 1 < texto.size()) {
            ++i; // one "_" for the whole character
            r += QLatin1Char('_');
        } else {
            r += (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_') ? c : QLatin1Char('_');
        }
    }
    return r;
}

// `texto` cut between characters to at most `bytes` bytes of UTF-8.
QString cortarEnBytes(QString texto, qsizetype bytes)
{
    qsizetype usados = 0, corte = 0;
    while (corte < texto.size()) {
        const qsizetype largo = texto.at(corte).isHighSurrogate() && corte + 1 < texto.size() ? 2 : 1;
        const qsizetype enUtf8 = texto.mid(corte, largo).toUtf8().size();
        if (usados + enUtf8 > bytes)
            break;
        usados += enUtf8;
        corte += largo;
    }
    texto.truncate(corte);
    return texto;
}
} // namespace

QString Boletas::nombreSeguro(const QString &inicio, const QString &recortable, const QString &fin,
                              const QString &extension)
{
    const QString antes = caracteresSeguros(inicio), despues = caracteresSeguros(fin);
    // File systems count a name in bytes (255 on most of them): the whole
    // name, extension included, stays within kBytesNombre of UTF-8. The
    // cut takes the end of the part that may be cut; only what is kept
    // whole, too long by itself, is cut from its own end.
    const qsizetype disponibles = kBytesNombre - extension.toUtf8().size();
    const qsizetype paraRecortable = disponibles - antes.toUtf8().size() - despues.toUtf8().size();
    QString r = cortarEnBytes(antes + cortarEnBytes(caracteresSeguros(recortable), std::max<qsizetype>(paraRecortable, 0))
                                  + despues,
                              disponibles);
    // "." and ".." alone would name a folder.
    if (r.isEmpty() || r == QLatin1String(".") || r == QLatin1String(".."))
        r = QStringLiteral("_");
    return r + extension;
}

QString Boletas::nombreTrabajoIndividual(const ResultadoAnual &resultado)
{
    QString nombre = resultado.nombreCompleto;
    return nombreSeguro(QStringLiteral("Calificaciones_"), nombre.replace(QLatin1Char(' '), QLatin1Char('_')),
                        QString(), QStringLiteral(".pdf"));
}

QString Boletas::nombreDeGrupo(const DatosBoletas &datos, const QString &extension, QChar barra)
{
    // Blanks as "_", and a "/" as `barra`, in every part.
    const auto parte = [barra](QString texto) {
        return texto.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('/'), barra);
    };
    return nombreSeguro(QStringLiteral("Dirov_"), parte(datos.materia),
                        QLatin1Char('_') + parte(datos.seccion) + QLatin1Char('_') + parte(datos.annoLectivo), extension);
}

QString Boletas::nombreTrabajoGrupal(const DatosBoletas &datos)
{
    return nombreDeGrupo(datos, QStringLiteral(".pdf"), QLatin1Char('_'));
}

void Boletas::prepararCarta(QPrinter *impresora)
{
    impresora->setFullPage(true);
    impresora->setPageLayout(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
}

// ---------------------------------------------------------------- individual card

void Boletas::pintarIndividual(QPagedPaintDevice *dispositivo, const DatosBoletas &datos, qint64 estudianteId,
                               const QDate &fechaEmision)
{
    const auto it = datos.resultados.constFind(estudianteId);
    if (it == datos.resultados.constEnd())
        return;
    const ResultadoAnual &r = *it;
    Lienzo l(dispositivo);

    constexpr double kMargen = 72;
    constexpr double x0 = kMargen, ancho = kAnchoPagina - 2 * kMargen;
    constexpr double arriba = kMargen, abajo = kAltoPagina - kMargen;
    constexpr double kHueco = 24;

    // The content is a column of blocks. A block that does not fit the rest
    // of a page moves whole to the next one; a period's section taller than
    // a page is a heading over lines that may be divided between pages,
    // each piece under its heading again.
    struct Bloque {
        double espacioAntes;
        double cabeza;      // the heading's height (the whole block's, when it has no lines)
        int lineas = 0;     // lines under the heading
        double paso = 0;    // each line's height with the room after it
        double relleno = 0; // the room around the lines, less the last line's room after it
        std::function<void(double y, int desde, int hasta)> pintar;
        // The height of the heading over `n` of the lines.
        double alto(int n) const { return cabeza + (n > 0 ? relleno + n * paso : 0); }
    };
    std::vector<Bloque> bloques;

    // Band.
    {
        const QFont f20 = l.fuente(20, true), f14 = l.fuente(14);
        const QString titulo = QStringLiteral("REPORTE DE CALIFICACIONES ANUALES");
        const double h1 = l.parrafo(0, 0, ancho - 40, titulo, f20, Tema::kBlanco, Qt::AlignLeft, false);
        const double h2 = l.parrafo(0, 0, ancho - 40, datos.tituloGrupo, f14, Tema::kBlanco, Qt::AlignLeft, false,
                                    kLineasNombre);
        const double h = 16 + h1 + 4 + h2 + 16;
        bloques.push_back({0, h, 0, 0, 0, [&, f20, f14, h, h1, titulo](double y, int, int) {
                               l.caja(QRectF(x0, y, ancho, h), 8, Tema::kPrimario, QColor(), 0);
                               l.parrafo(x0 + 20, y + 16, ancho - 40, titulo, f20, Tema::kBlanco, Qt::AlignLeft);
                               l.parrafo(x0 + 20, y + 16 + h1 + 4, ancho - 40, datos.tituloGrupo, f14, Tema::kBlanco,
                                         Qt::AlignLeft, true, kLineasNombre);
                           }});
    }
    // Student and date. The name, wrapped after its label in up to
    // kLineasNombre lines.
    const QFont f12b = l.fuente(12, true), f12 = l.fuente(12);
    const QString fecha = fechaEmision.toString(QStringLiteral("yyyy-MM-dd"));
    {
        const double hNombre = etiquetado(l, 0, 0, ancho - 32, QStringLiteral("Estudiante: "), r.nombreCompleto, f12b,
                                          f12, false);
        const double hFecha = etiquetado(l, 0, 0, ancho - 32, QStringLiteral("Fecha de emisión: "), fecha, f12b, f12,
                                         false);
        const double h = 14 + hNombre + 6 + hFecha + 14;
        bloques.push_back({kHueco, h, 0, 0, 0, [&, f12b, f12, hNombre, h, fecha](double y, int, int) {
                               l.caja(QRectF(x0, y, ancho, h), 8, QColor(), Tema::kGris300, 1);
                               etiquetado(l, x0 + 16, y + 14, ancho - 32, QStringLiteral("Estudiante: "),
                                          r.nombreCompleto, f12b, f12, true);
                               etiquetado(l, x0 + 16, y + 14 + hNombre + 6, ancho - 32,
                                          QStringLiteral("Fecha de emisión: "), fecha, f12b, f12, true);
                           }});
    }
    // One section per period.
    const QFont f14b = l.fuente(14, true), f11 = l.fuente(11), f11b = l.fuente(11, true);
    const double hTitulo = 10 + l.alto(f14b) + 10;
    const double hLinea = qMax(l.alto(f11), l.alto(f11b));
    const int partes = int(datos.rubros.size());
    for (qsizetype i = 0; i < r.dirovPorPeriodo.size(); ++i) {
        const ResultadoPeriodo *pp = &r.dirovPorPeriodo.at(i);
        // 10 above the lines and 10 below them, lines 4 apart.
        Bloque b{i == 0 ? kHueco : 16, hTitulo, partes, hLinea + 4, 10 + 10 - 4, {}};
        b.pintar = [&, pp, b](double y, int desde, int hasta) {
            const ResultadoPeriodo &p = *pp;
            const double h = b.alto(hasta - desde);
            l.franjaSuperior(QRectF(x0, y, ancho, hTitulo), 8, Tema::kPrimarioClaro);
            const QString total = numero1(p.notaFinal) + QStringLiteral(" / 100");
            const double wTotal = l.ancho(f14b, total);
            l.texto(x0 + 14, y + 10, l.recortar(f14b, p.periodoNombre, ancho - 28 - wTotal - 12), f14b, Tema::kTexto);
            l.textoDerecha(x0 + ancho - 14, y + 10, total, f14b, Tema::kPrimario);
            double yl = y + hTitulo + 10;
            for (int k = desde; k < hasta; ++k) {
                const Fila &rubro = datos.rubros.at(k);
                const DetalleRubro d = Calificaciones::detalleEn(p, rubro);
                const QString puntos = numero1(d.puntos) + QStringLiteral(" pts");
                const QString nota = numero0(d.nota);
                // Columns of their own, so the arrows line up.
                double x = x0 + ancho - 14;
                l.textoDerecha(x, yl, puntos, f11b, Tema::kPrimario);
                x -= l.ancho(f11b, QStringLiteral("100.0 pts")) + 8;
                l.textoDerecha(x, yl, QStringLiteral("→"), f11, Tema::kTexto);
                x -= l.ancho(f11, QStringLiteral("→")) + 8;
                l.textoDerecha(x, yl, nota, f11b, Tema::kTexto);
                x -= l.ancho(f11b, QStringLiteral("100")) + 12;
                const double peso = Numeros::aDouble(rubro.value(QStringLiteral("valor")));
                // A long name is cut, its weight always shown.
                const QString enPeso = QStringLiteral(" (") + Formato::numeroConDecimal(peso, 2) + QStringLiteral("%)");
                const QString etiqueta = l.recortar(f11, Calificaciones::nombreRubro(rubro),
                                                    x - x0 - 14 - l.ancho(f11, enPeso))
                                         + enPeso;
                l.texto(x0 + 14, yl, etiqueta, f11, Tema::kTexto);
                yl += b.paso;
            }
            l.caja(QRectF(x0, y, ancho, h), 8, QColor(), Tema::kAzul200, 1);
        };
        bloques.push_back(b);
    }
    // Result.
    {
        const QFont f16 = l.fuente(16, true), f32 = l.fuente(32, true), f18 = l.fuente(18, true);
        const double h = 16 + l.alto(f16) + 4 + l.alto(f32) + 4 + l.alto(f18) + 16;
        bloques.push_back(
            {kHueco, h, 0, 0, 0, [&, f16, f32, f18, h](double y, int, int) {
                 const QColor fondo = r.aprobado ? Tema::kExitoFondo : Tema::kErrorFondo;
                 const QColor color = r.aprobado ? Tema::kExito : Tema::kError;
                 const QColor titulo = r.aprobado ? Tema::kVerde900 : Tema::kRojo900;
                 l.caja(QRectF(x0 + 1, y + 1, ancho - 2, h - 2), 8, fondo, color, 2);
                 double yt = y + 16;
                 l.textoCentrado(x0, ancho, yt, QStringLiteral("PROMEDIO ANUAL"), f16, titulo);
                 yt += l.alto(f16) + 4;
                 l.textoCentrado(x0, ancho, yt, numero1(r.promedioAnual) + QStringLiteral(" / 100"), f32, color);
                 yt += l.alto(f32) + 4;
                 l.textoCentrado(x0, ancho, yt, r.aprobado ? QStringLiteral("APROBADO") : QStringLiteral("REPROBADO"),
                                 f18, color);
             }});
    }

    // Every page keeps room at its foot for the page number and, on the
    // last one, the closing line. Pages after the first open with the title
    // and the student, so that loose pages can be matched up.
    const QFont f10 = l.fuente(10), f12bTitulo = l.fuente(12, true), f11Grupo = l.fuente(11);
    const QString titulo = QStringLiteral("REPORTE DE CALIFICACIONES ANUALES");
    const double hPie = 1 + 8 + l.alto(f10);
    const double yPie = abajo - hPie;
    const double abajoContenido = yPie - 8;
    const double hTituloSeguido = l.parrafo(0, 0, ancho, titulo, f12bTitulo, Tema::kPrimario, Qt::AlignLeft, false);
    const double hGrupoSeguido = l.parrafo(0, 0, ancho, datos.tituloGrupo, f11Grupo, Tema::kTexto, Qt::AlignLeft, false,
                                           kLineasNombre);
    const double hNombreSeguido = etiquetado(l, 0, 0, ancho, QStringLiteral("Estudiante: "), r.nombreCompleto, f12b,
                                             f12, false);
    const double hSeguido = hTituloSeguido + 4 + hGrupoSeguido + 4 + hNombreSeguido + 8 + 1;
    const auto pintarSeguido = [&] {
        double yc = arriba;
        l.parrafo(x0, yc, ancho, titulo, f12bTitulo, Tema::kPrimario, Qt::AlignLeft);
        yc += hTituloSeguido + 4;
        l.parrafo(x0, yc, ancho, datos.tituloGrupo, f11Grupo, Tema::kTexto, Qt::AlignLeft, true, kLineasNombre);
        yc += hGrupoSeguido + 4;
        etiquetado(l, x0, yc, ancho, QStringLiteral("Estudiante: "), r.nombreCompleto, f12b, f12, true);
        yc += hNombreSeguido + 8;
        l.linea(x0, yc + 0.5, x0 + ancho, yc + 0.5, 1, Tema::kGris300);
    };

    // Where each block goes, in pieces: its page, its top and the lines it
    // holds. A block that does not fit the rest of a page moves whole to the
    // next one; a section that fits no page whole starts where it is when
    // its heading and a few lines fit there, and goes on from page to page.
    struct Pieza {
        size_t bloque;
        int desde, hasta;
        int pagina;
        double y;
    };
    std::vector<Pieza> lugares;
    {
        constexpr int kLineasAlEmpezar = 3;
        const double arribaSeguida = arriba + hSeguido + kHueco;
        // The most lines of `b` from `desde` whose piece fits from `y` to the foot.
        const auto caben = [&](const Bloque &b, int desde, double y) {
            int n = b.lineas - desde;
            while (n > 0 && y + b.alto(n) > abajoContenido)
                --n;
            return n;
        };
        int pagina = 0;
        double y = arriba;
        bool paginaVacia = true;
        for (size_t i = 0; i < bloques.size(); ++i) {
            const Bloque &b = bloques[i];
            int desde = 0;
            do {
                double yb = paginaVacia ? y : y + b.espacioAntes;
                const int resto = b.lineas - desde;
                int n = resto;
                if (yb + b.alto(resto) > abajoContenido) {
                    n = caben(b, desde, yb);
                    const bool enteroEnOtra = arribaSeguida + b.alto(resto) <= abajoContenido;
                    if (!paginaVacia
                        && (desde > 0 || b.lineas == 0 || enteroEnOtra || n < qMin(resto, kLineasAlEmpezar))) {
                        ++pagina;
                        yb = arribaSeguida;
                        n = caben(b, desde, yb);
                    }
                    // At least one line a page, however low the page.
                    n = qMax(n, qMin(resto, 1));
                }
                lugares.push_back({i, desde, desde + n, pagina, yb});
                y = yb + b.alto(n);
                paginaVacia = false;
                desde += n;
            } while (desde < b.lineas);
        }
    }
    const int paginas = lugares.empty() ? 1 : lugares.back().pagina + 1;
    const auto pintarNumero = [&](int pagina) {
        if (paginas > 1)
            l.textoDerecha(x0 + ancho, yPie + 1 + 8,
                           QStringLiteral("Página ") + QString::number(pagina + 1) + QStringLiteral(" de ")
                               + QString::number(paginas),
                           f10, Tema::kGris600);
    };
    int pagina = 0;
    for (const Pieza &pieza : lugares) {
        while (pieza.pagina > pagina) {
            pintarNumero(pagina);
            l.nuevaPagina();
            ++pagina;
            pintarSeguido();
        }
        bloques[pieza.bloque].pintar(pieza.y, pieza.desde, pieza.hasta);
    }
    // The foot closes the last page.
    pintarNumero(pagina);
    l.linea(x0, yPie, x0 + ancho, yPie, 1, Tema::kGris300);
    l.texto(x0, yPie + 1 + 8, QStringLiteral("Rovavad de Dirov TULMERA"), f10, Tema::kGris600);
}

// ---------------------------------------------------------------- group card

void Boletas::pintarGrupal(QPagedPaintDevice *dispositivo, const DatosBoletas &datos)
{
    Lienzo l(dispositivo);
    const auto s = &Boletas::sinAcentos;

    constexpr double x0 = 40, ancho = kAnchoPagina - 80;
    constexpr double arriba = 36, abajo = kAltoPagina - 36;
    constexpr double kPad = 5;

    // Page header.
    const QFont f13b = l.fuente(13, true), f10b = l.fuente(10, true), f10 = l.fuente(10);
    const QFont f9 = l.fuente(9), f9b = l.fuente(9, true);
    const QString titulo = s(QStringLiteral("Dirov final  Anno lectivo ") + datos.annoLectivo);
    const double hTitulo = l.parrafo(x0, 0, ancho, titulo, f13b, Tema::kTexto, Qt::AlignHCenter, false);
    const double hInfo = qMax(l.alto(f10b), l.alto(f10));
    const double hEncabezado = hTitulo + 14 + 0.5 + 10 + 3 * hInfo + 2 * 4 + 16 + 0.5 + 10;
    const auto pintarEncabezado = [&] {
        double y = arriba;
        l.parrafo(x0, y, ancho, titulo, f13b, Tema::kTexto, Qt::AlignHCenter);
        y += hTitulo + 14;
        l.linea(x0, y + 0.25, x0 + ancho, y + 0.25, 0.5, Tema::kGris600);
        y += 0.5 + 10;
        // _filaInfo: the label in a box 80 wide, then the value, or "—".
        const std::pair<QString, QString> filas[] = {{QStringLiteral("Profesor:"), datos.nombreDocente},
                                                     {QStringLiteral("Seccion:"), datos.seccion},
                                                     {QStringLiteral("Materia:"), datos.materia}};
        for (const auto &[etiqueta, valor] : filas) {
            l.texto(x0, y, etiqueta, f10b, Tema::kTexto);
            const QString v = valor.isEmpty() ? QStringLiteral("—") : s(valor);
            l.texto(x0 + 80, y, l.recortar(f10, v, ancho - 80), f10, Tema::kTexto);
            y += hInfo + 4;
        }
        y += 16 - 4;
        l.linea(x0, y + 0.25, x0 + ancho, y + 0.25, 0.5, Tema::kGris600);
    };

    // Page footer.
    const double hPie = l.alto(f9);
    const double yPie = abajo - hPie;
    const auto pintarPie = [&](int pagina, int paginas) {
        l.texto(x0, yPie, QStringLiteral("Firma del docente: ________________________"), f9, Tema::kTexto);
        l.textoDerecha(x0 + ancho, yPie,
                       QStringLiteral("Pagina ") + QString::number(pagina) + QStringLiteral(" de ")
                           + QString::number(paginas),
                       f9, Tema::kTexto);
    };

    // Columns: a period's is 58 pt, or as wide as the longest word of its
    // name needs up to kAnchoPeriodoMayor; the names take what the periods
    // leave, and never less than 100 pt. When the periods would leave less,
    // the widest of them are narrowed to one width that makes them fit.
    const int n = int(datos.periodos.size());
    std::vector<double> anchosPeriodos;
    for (const Fila &p : datos.periodos) {
        double palabra = 0;
        for (const QString &w : s(p.value(QStringLiteral("nombre")).toString()).split(u' ', Qt::SkipEmptyParts))
            palabra = qMax(palabra, l.ancho(f9b, w));
        anchosPeriodos.push_back(qBound(kAnchoPeriodo, palabra + 2 * kPad + 1, kAnchoPeriodoMayor));
    }
    const std::vector<double> anchoPeriodo = repartir(anchosPeriodos, ancho - 100 - 55 - 65);
    double anchoNombre = ancho - 55 - 65;
    for (double a : anchoPeriodo)
        anchoNombre -= a;
    std::vector<double> anchos{anchoNombre};
    anchos.insert(anchos.end(), anchoPeriodo.begin(), anchoPeriodo.end());
    anchos.push_back(55);
    anchos.push_back(65);

    struct Celda {
        QString texto;
        QFont fuente;
        Qt::Alignment alineacion = Qt::AlignLeft;
        double padH = kPad;
        int lineas = 0; // the most it takes (0: all it needs)
    };
    struct FilaTabla {
        std::vector<Celda> celdas;
        double alto = 0;
    };
    const auto tc = [&](const QString &t, Qt::Alignment al = Qt::AlignLeft, const QFont *f = nullptr) {
        return Celda{t, f ? *f : f9, al, kPad};
    };
    const auto encabezado = [&](const QString &t, Qt::Alignment al) {
        return Celda{t, f9b, al, kPad, kLineasCabecera};
    };
    const auto nombre = [&](const QString &t) { return Celda{t, f9, Qt::AlignLeft, kPad, kLineasNombre}; };
    std::vector<FilaTabla> filas;
    {
        FilaTabla grupo;
        grupo.celdas.push_back(tc(QString()));
        grupo.celdas.push_back(Celda{QStringLiteral("Desgloce"), f10b, Qt::AlignHCenter, 0});
        for (int i = 2; i < int(anchos.size()); ++i)
            grupo.celdas.push_back(tc(QString()));
        filas.push_back(grupo);
    }
    {
        FilaTabla cabecera;
        cabecera.celdas.push_back(encabezado(QStringLiteral("Estudiantes"), Qt::AlignLeft));
        for (const Fila &p : datos.periodos)
            cabecera.celdas.push_back(encabezado(s(p.value(QStringLiteral("nombre")).toString()), Qt::AlignHCenter));
        cabecera.celdas.push_back(encabezado(QStringLiteral("Nota Final"), Qt::AlignHCenter));
        cabecera.celdas.push_back(encabezado(QStringLiteral("Condicion"), Qt::AlignHCenter));
        filas.push_back(cabecera);
    }
    const auto entero = [](double v) { return v > 0 ? numero0(v) : QString(); };
    for (const Fila &e : datos.estudiantes) {
        FilaTabla f;
        const auto it = datos.resultados.constFind(e.value(QStringLiteral("id")).toLongLong());
        if (it != datos.resultados.constEnd()) {
            f.celdas.push_back(nombre(s(it->nombreCompleto)));
            for (int i = 0; i < n; ++i)
                f.celdas.push_back(
                    tc(i < it->dirovPorPeriodo.size() ? entero(it->dirovPorPeriodo.at(i).notaFinal) : QString(),
                       Qt::AlignHCenter));
            f.celdas.push_back(tc(entero(it->promedioAnual), Qt::AlignHCenter, &f9b));
            f.celdas.push_back(
                tc(it->aprobado ? QStringLiteral("Aprobado") : QStringLiteral("Reprobado"), Qt::AlignHCenter));
        } else {
            const QString apellido = e.value(QStringLiteral("apellido1")).toString();
            f.celdas.push_back(nombre(apellido.isEmpty() ? QStringLiteral("-") : s(apellido)));
            for (int i = 1; i < int(anchos.size()); ++i)
                f.celdas.push_back(tc(QString()));
        }
        filas.push_back(f);
    }
    for (FilaTabla &f : filas) {
        for (size_t i = 0; i < f.celdas.size(); ++i) {
            const Celda &c = f.celdas[i];
            const double h = l.parrafo(0, 0, anchos[i] - 2 * c.padH, c.texto, c.fuente, Tema::kTexto, c.alineacion,
                                       false, c.lineas);
            f.alto = qMax(f.alto, h + 2 * kPad);
        }
    }

    // Pages: the students' rows flow below the page header and the table's
    // two heading rows, which every page repeats, above the footer.
    constexpr size_t kCabeceras = 2;
    const double tablaArriba = arriba + hEncabezado;
    const double tablaAbajo = yPie - 10;
    const double filasArriba = tablaArriba + filas[0].alto + filas[1].alto;
    std::vector<std::pair<size_t, size_t>> paginas; // [first, last) students' rows
    {
        size_t inicio = kCabeceras;
        double y = filasArriba;
        for (size_t i = kCabeceras; i < filas.size(); ++i) {
            if (i > inicio && y + filas[i].alto > tablaAbajo) {
                paginas.emplace_back(inicio, i);
                inicio = i;
                y = filasArriba;
            }
            y += filas[i].alto;
        }
        paginas.emplace_back(inicio, filas.size());
    }

    const auto pintarFila = [&](const FilaTabla &f, double y) {
        double x = x0;
        for (size_t c = 0; c < f.celdas.size(); ++c) {
            const Celda &celda = f.celdas[c];
            l.parrafo(x + celda.padH, y + kPad, anchos[c] - 2 * celda.padH, celda.texto, celda.fuente, Tema::kTexto,
                      celda.alineacion, true, celda.lineas);
            l.caja(QRectF(x, y, anchos[c], f.alto), 0, QColor(), Tema::kGris500, 0.5);
            x += anchos[c];
        }
        return y + f.alto;
    };
    const int total = int(paginas.size());
    for (int pg = 0; pg < total; ++pg) {
        if (pg > 0)
            l.nuevaPagina();
        pintarEncabezado();
        double y = tablaArriba;
        for (size_t i = 0; i < kCabeceras; ++i)
            y = pintarFila(filas[i], y);
        for (size_t i = paginas[pg].first; i < paginas[pg].second; ++i)
            y = pintarFila(filas[i], y);
        pintarPie(pg + 1, total);
    }
}

// ---------------------------------------------------------------- bytes

QByteArray Boletas::pdfIndividual(const DatosBoletas &datos, qint64 estudianteId, const QDate &fechaEmision)
{
    const auto it = datos.resultados.constFind(estudianteId);
    if (it == datos.resultados.constEnd())
        return {};
    return aPdf(nombreTrabajoIndividual(*it),
                [&](QPagedPaintDevice *d) { pintarIndividual(d, datos, estudianteId, fechaEmision); });
}

QByteArray Boletas::pdfGrupal(const DatosBoletas &datos)
{
    return aPdf(nombreTrabajoGrupal(datos), [&](QPagedPaintDevice *d) { pintarGrupal(d, datos); });
}
