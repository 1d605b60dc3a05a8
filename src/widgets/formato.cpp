/*
 * Implements the shared formatters. Dates go through one Spanish (Spain) locale. Numbers go
 * through Numeros::redondear and then fixed-point text with a point separator. A filter drops
 * control characters from displayed text.
 */
#include "formato.h"
#include "servicios/calificaciones.h"
#include "servicios/numeros.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {
const QLocale &espannol()
{
    // Built once on first use and shared by every date format.
    static const QLocale l(QLocale::Spanish, QLocale::Spain);
    return l;
}
} // namespace

QString FechaPantalla::formatear(const QDate &fecha, const char *patron)
{
    return espannol().toString(fecha, QLatin1String(patron));
}

QString FechaPantalla::formatear(const QDateTime &fechaHora, const char *patron)
{
    return espannol().toString(fechaHora, QLatin1String(patron));
}

QString FechaPantalla::aTexto(const QDate &fecha) { return fecha.toString(QStringLiteral("yyyy-MM-dd")); }

QDate FechaPantalla::deTexto(const QString &fechaTexto)
{
    const QString t = fechaTexto.trimmed();
    // Only the first ten characters are parsed, so a stored ISO date-time reads as its date;
    // anything else gives an invalid date.
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    return d;
}

QString FechaPantalla::formatearTexto(const QString &fechaTexto, const char *patron)
{
    const QDate d = deTexto(fechaTexto);
    return d.isValid() ? formatear(d, patron) : fechaTexto;
}

QString Formato::numero(double valor, int decimales)
{
    const double r = Numeros::redondear(valor, decimales);
    QString s = QString::number(r, 'f', decimales);
    // A value that rounds to zero from below can print as "-0.0"; here -0.04 at one decimal shows
    // "0.0" instead.
    if (s.startsWith(QLatin1Char('-')) && r == 0.0)
        s.remove(0, 1);
    return s;
}

QString Formato::numeroCompacto(double valor, int decimalesMaximos)
{
    QString s = numero(valor, decimalesMaximos);
    if (s.contains(QLatin1Char('.'))) {
        // Zeros are stripped only after a point, so "100" keeps its zeros while "8.50" becomes
        // "8.5" and "85.00" becomes "85".
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

QString Formato::numeroConDecimal(double valor, int decimalesMaximos)
{
    const QString t = numeroCompacto(valor, decimalesMaximos);
    return t.contains(QLatin1Char('.')) ? t : numero(valor, 1);
}

QString Formato::corto(double valor) { return numeroCompacto(valor, 1); }

QString Formato::exacto(double valor) { return QString::number(valor, 'g', 12); }

QString Formato::logro(double porcentaje) { return numero(Numeros::redondear(porcentaje, 0), 0) + QStringLiteral("%"); }

QString Formato::textoPuntos(double nota, double valor)
{
    const double p = Calificaciones::puntosDe(nota, valor);
    // A whole points value shows no decimals and any other value shows two: 25.0 gives "25", 25.5
    // gives "25.50".
    return std::fmod(p, 1.0) == 0.0 ? numero(p, 0) : numero(p, 2);
}

QString Formato::textoPeso(double valor) { return numeroCompacto(valor, 6); }

QString Formato::textoMinima(double valor)
{
    return std::fmod(valor, 1.0) == 0.0 ? numero(valor, 0) : numero(valor, 1);
}

QString Formato::textoVisible(const QString &texto)
{
    const auto control = [](QChar c) {
        const char16_t u = c.unicode();
        // A control character here is C0 except line feed and tab, plus DEL and C1; carriage
        // returns are therefore removed too.
        return (u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7F && u <= 0x9F);
    };
    // Nearly every text has none: it is answered as it is, not copied.
    if (std::none_of(texto.cbegin(), texto.cend(), control))
        return texto;
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (!control(c))
            r += c;
    return r;
}
