#pragma once
// The one check of every number that the services store: a score, a
// maximum, a weight, a minimum grade or a lesson block's length. A value
// that is no finite number, or that lies outside its bounds, is refused with
// ErrorPrograma before anything is written.

#include "errores.h"

#include <QString>
#include <cmath>
#include <limits>

namespace Comprobar {

inline constexpr double kSinLimite = std::numeric_limits<double>::infinity();

// A bound as the messages write it: 50, 12.5.
inline QString textoLimite(double v) { return QString::number(v, 'g', 15); }

// `nombre` opens the message, in the singular ("La nota", "El porcentaje").
// `minimo` is allowed unless `minimoExcluido`; `maximo` is always allowed.
inline void numero(double v, const QString &nombre, double minimo = -kSinLimite, double maximo = kSinLimite,
                   bool minimoExcluido = false)
{
    if (!std::isfinite(v))
        throw ErrorPrograma(nombre + QStringLiteral(" no es un número válido"));
    if (minimoExcluido ? !(v > minimo) : v < minimo)
        throw ErrorPrograma(
            nombre
            + (minimoExcluido ? QStringLiteral(" debe ser mayor que ") : QStringLiteral(" no puede ser menor que "))
            + textoLimite(minimo));
    if (v > maximo)
        throw ErrorPrograma(nombre + QStringLiteral(" no puede ser mayor que ") + textoLimite(maximo));
}

// The kinds of number, each with the bounds its screens give it.
inline void nota(double v, double maximo = kSinLimite) { numero(v, QStringLiteral("La nota"), 0.0, maximo); }
inline void notaMinima(double v) { numero(v, QStringLiteral("La nota mínima"), 0.0, 100.0); }
// A weight in percent: a part's share of the period grade, an exam's or a
// task's share of its part.
inline void porcentaje(double v) { numero(v, QStringLiteral("El porcentaje"), 0.0); }
// An instrument's maximum points: above 0, with no upper bound.
inline void puntos(double v) { numero(v, QStringLiteral("El valor en puntos"), 0.0, kSinLimite, true); }
// A lesson block's length in lessons: above 0, a fraction allowed.
inline void duracion(double v) { numero(v, QStringLiteral("La duración"), 0.0, kSinLimite, true); }

} // namespace Comprobar
