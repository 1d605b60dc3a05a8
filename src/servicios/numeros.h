#pragma once
// The one place where grades are rounded and numbers are read from rows.

#include <QVariant>
#include <cmath>

namespace Numeros {

// Tolerance for results that are exact in decimals but not in binary
// (11 / 20 * 100 is 55.000000000000007 as a double).
inline constexpr double kTolerancia = 1e-9;

// "Rounded up": the ceiling, after forgiving binary noise.
inline double redondearArriba(double x) { return std::ceil(x - kTolerancia); }

// Rounds to `decimales` places with ties away from zero (78.25 -> 78.3, 12.5 -> 13).
inline double redondear(double x, int decimales = 0)
{
    const double p = std::pow(10.0, decimales);
    const double s = std::fabs(x) * p;
    const double r = std::floor(s + 0.5 + kTolerancia * std::max(1.0, s)) / p;
    return x < 0 ? -r : r;
}

inline double acotar(double x, double minimo, double maximo) { return x < minimo ? minimo : (x > maximo ? maximo : x); }

// A number column read from a row: integers and reals alike; text that reads
// as a number is accepted; anything else gives `porDefecto`.
inline double aDouble(const QVariant &v, double porDefecto = 0.0)
{
    if (!v.isValid() || v.isNull())
        return porDefecto;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : porDefecto;
}

inline qint64 aEntero(const QVariant &v, qint64 porDefecto = 0)
{
    if (!v.isValid() || v.isNull())
        return porDefecto;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? static_cast<qint64>(d) : porDefecto;
}

// A flag column (1/0, true/false) read as bool.
inline bool aBool(const QVariant &v, bool porDefecto = false)
{
    if (!v.isValid() || v.isNull())
        return porDefecto;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return aDouble(v) != 0.0;
}

} // namespace Numeros
