#include "tema_etiquetas.h"
#include "formato.h"
#include "tema_colores.h"
#include "tema_iconos.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QToolTip>

QLabel *Tema::etiquetaIcono(const QString &nombre, int px, const QColor &color, QWidget *padre)
{
    auto *l = new QLabel(nombre, padre);
    QFont f(familiaIconos());
    f.setPixelSize(px);
    l->setFont(f);
    estiloPropio(l, QStringLiteral("color: %1; background: transparent; border: none;").arg(css(color)));
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(px + 4, px + 4);
    return l;
}

void Tema::estiloPropio(QWidget *w, const QString &declaraciones)
{
    if (declaraciones.isEmpty() || declaraciones.contains(QLatin1Char('{'))) {
        w->setStyleSheet(declaraciones);
        return;
    }
    // A bare list of declarations would be read as "* { ... }": every child
    // and the tooltip too. A class in a namespace is written "Espacio--Clase".
    const QString clase = QString::fromLatin1(w->metaObject()->className()).replace(QLatin1Char(':'), QLatin1Char('-'));
    w->setStyleSheet(QLatin1Char('.') + clase + QStringLiteral(" { ") + declaraciones + QStringLiteral(" }"));
}

QLabel *Tema::etiqueta(const QString &texto, const QString &estilo, QWidget *padre)
{
    return etiquetaEstilo(texto, estilo + QStringLiteral(" background: transparent; border: none;"), padre);
}

QLabel *Tema::etiquetaPlana(const QString &texto, QWidget *padre) { return textoPlano(new QLabel(texto, padre)); }

QLabel *Tema::etiquetaEstilo(const QString &texto, const QString &estilo, QWidget *padre)
{
    QLabel *l = etiquetaPlana(texto, padre);
    if (!estilo.isEmpty())
        estiloPropio(l, estilo);
    return l;
}

QLabel *Tema::parrafo(const QString &texto, const QString &estilo, QWidget *padre)
{
    QLabel *l = etiquetaEstilo(texto, estilo, padre);
    l->setWordWrap(true);
    return l;
}

QLabel *Tema::etiquetaCampo(const QString &texto)
{
    return etiquetaEstilo(texto, QStringLiteral("color: %1; font-size: 13px;").arg(css(kTextoSecundario)));
}

QLabel *Tema::etiquetaNombrada(const QString &texto, const char *nombre, QWidget *padre)
{
    QLabel *l = etiquetaPlana(texto, padre);
    l->setObjectName(QLatin1String(nombre));
    return l;
}

QLabel *Tema::etiquetaFuente(const QString &texto, int px, const QColor &color, bool negrita)
{
    QLabel *l = etiquetaPlana(texto);
    estilizarEtiqueta(l, px, color, negrita);
    return l;
}

void Tema::estilizarEtiqueta(QLabel *etiqueta, int px, const QColor &color, bool negrita)
{
    QFont f = etiqueta->font();
    f.setPixelSize(px);
    f.setBold(negrita);
    etiqueta->setFont(f);
    QPalette p = etiqueta->palette();
    p.setColor(QPalette::WindowText, color);
    etiqueta->setPalette(p);
}

QLabel *Tema::textoPlano(QLabel *l)
{
    l->setTextFormat(Qt::PlainText);
    if (const QString visible = Formato::textoVisible(l->text()); visible.size() != l->text().size())
        l->setText(visible);
    return l;
}

namespace {
// A word longer than this many characters may break between any two of its
// letters (a zero-width space between them), so that a tooltip's lines wrap
// within the screen also when a name is one long word.
constexpr int kPalabraLarga = 30;

QString partirPalabrasLargas(const QString &texto)
{
    QString r;
    r.reserve(texto.size() * 2);
    QStringList palabra; // the letters of the word being read
    const auto cerrar = [&] {
        r += palabra.join(palabra.size() > kPalabraLarga ? QString(QChar(0x200B)) : QString());
        palabra.clear();
    };
    QTextBoundaryFinder letras(QTextBoundaryFinder::Grapheme, texto);
    int inicio = 0;
    for (int fin = letras.toNextBoundary(); fin > 0; fin = letras.toNextBoundary()) {
        const QString letra = texto.mid(inicio, fin - inicio);
        inicio = fin;
        if (letra.size() == 1 && letra.front().isSpace()) {
            cerrar();
            r += letra;
        } else {
            palabra << letra;
        }
    }
    cerrar();
    return r;
}

// The height a tooltip may take: the least of the screens' (it may show on
// any of them), less its padding and the document's margins.
int altoDeAyuda()
{
    int alto = 0;
    for (const QScreen *pantalla : QGuiApplication::screens())
        alto = alto > 0 ? qMin(alto, pantalla->availableGeometry().height()) : pantalla->availableGeometry().height();
    constexpr int kMargenes = 48;
    return alto - kMargenes;
}

// How tall a tooltip of `texto` is: a rich text label lays it out as a
// document of the tooltip's font, as wide as QTextDocument::adjustSize
// makes it.
qreal altoComoAyuda(const QString &texto)
{
    QTextDocument documento;
    documento.setDefaultFont(QToolTip::font());
    documento.setHtml(Qt::convertFromPlainText(texto, Qt::WhiteSpaceNormal));
    documento.adjustSize();
    return documento.size().height();
}

// `texto` cut at `n` characters, ending with "…".
QString cortadoCon(const QString &texto, qsizetype n)
{
    QString r = texto.left(n);
    if (!r.isEmpty() && r.back().isHighSurrogate())
        r.chop(1);
    return r.trimmed() + QChar(0x2026);
}

// `texto` held to the lines a tooltip's height holds, its last one ending
// with "…" when text is left over.
QString cortarAlAlto(const QString &texto)
{
    const int alto = altoDeAyuda();
    if (alto <= 0)
        return texto;
    // A text of few lines fits without laying it out: a line holds at least
    // 20 characters.
    const int linea = QFontMetrics(QToolTip::font()).lineSpacing();
    if ((texto.size() / 20 + texto.count(QLatin1Char('\n')) + 1) * linea <= alto)
        return texto;
    qreal ocupa = altoComoAyuda(texto);
    if (ocupa <= alto)
        return texto;
    // Shortened in proportion to what is left over, until it fits.
    QString r = texto;
    qsizetype n = texto.size();
    for (int vuelta = 0; vuelta < 30 && ocupa > alto && n > 1; ++vuelta) {
        n = qMax<qsizetype>(1, qMin<qsizetype>(n - 1, qsizetype(n * alto / ocupa * 0.98)));
        r = cortadoCon(texto, n);
        ocupa = altoComoAyuda(r);
    }
    return r;
}
} // namespace

QString Tema::ayudaPlana(const QString &texto)
{
    if (texto.isEmpty())
        return QString();
    // Rich text (a paragraph of the escaped text) wraps in a tooltip; plain
    // text would stay one line as wide as it is long.
    QString visible = Formato::textoVisible(texto);
    static const QRegularExpression larga(QStringLiteral("\\S{%1,}").arg(kPalabraLarga + 1));
    if (visible.contains(larga))
        visible = partirPalabrasLargas(visible);
    return Qt::convertFromPlainText(cortarAlAlto(visible), Qt::WhiteSpaceNormal);
}

QLabel *Tema::iconoEnFondo(const QString &nombre, const QColor &fondo, const QColor &color, int lado, int px, int radio)
{
    QLabel *l = etiquetaIcono(nombre, px, color);
    l->setFixedSize(lado, lado);
    estiloPropio(
        l, QStringLiteral("color: %1; background: %2; border-radius: %3px;").arg(css(color), css(fondo)).arg(radio));
    return l;
}

QLabel *Tema::iconoCircular(const QString &nombre, const QColor &fondo, int diametro, QWidget *padre)
{
    auto *l = new QLabel(nombre, padre);
    QFont f(familiaIconos());
    f.setPixelSize(diametro * 11 / 20);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(diametro, diametro);
    estiloPropio(l, QStringLiteral("color: %3; background: %1; border: none; border-radius: %2px;")
                        .arg(css(fondo))
                        .arg(diametro / 2)
                        .arg(Tema::css(Tema::kBlanco)));
    return l;
}
