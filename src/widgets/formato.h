#pragma once
// Formatters shared by every screen: dates with fixed patterns and Spanish
// names, numbers whose ties round up, and outside text as it is drawn.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace FechaPantalla {
// Fixed patterns (Qt syntax).
inline constexpr const char *kDiaMesAnno = "dd/MM/yyyy";
inline constexpr const char *kDiaMesAnnoCorto = "dd/MM/yy";
inline constexpr const char *kDiaMesCorto = "d MMM";
inline constexpr const char *kDiaMesAnnoLargo = "d MMM yyyy";
inline constexpr const char *kDiaMesNumerico = "d/M";
inline constexpr const char *kDiaMesNombre = "d/MMM";
inline constexpr const char *kDiaMesNombreAnno = "d/MMM/yyyy";
inline constexpr const char *kSemanaDiaMesAnno = "dddd d/M/yyyy";
inline constexpr const char *kDiaInsignia = "dd";
inline constexpr const char *kMesInsignia = "MMM";

// Formats with the Spanish (Spain) names of days and months.
QString formatear(const QDate &fecha, const char *patron);
QString formatear(const QDateTime &fechaHora, const char *patron);
// A stored date ("yyyy-MM-dd", or ISO date-time) shown with a pattern;
// text that is not a date is answered unchanged.
QString formatearTexto(const QString &fechaTexto, const char *patron);
// "yyyy-MM-dd" of a date, and its parse (invalid date when it does not read).
QString aTexto(const QDate &fecha);
QDate deTexto(const QString &fechaTexto);
} // namespace FechaPantalla

namespace Formato {
// A number with `decimales` places, ties away from zero, point as the
// decimal separator: (78.25, 1) -> "78.3", (12.5, 0) -> "13".
QString numero(double valor, int decimales);
// Like numero() but without trailing zeros: (85.0, 2) -> "85", (8.5, 2) -> "8.5".
QString numeroCompacto(double valor, int decimalesMaximos);
// Like numeroCompacto() but with at least one decimal: (30, 2) -> "30.0", (12.5, 2) -> "12.5".
QString numeroConDecimal(double valor, int decimalesMaximos);

// The instruments' short form: at most one decimal, none when whole
// (8.25 -> "8.3", 20 -> "20").
QString corto(double valor);
// The exact text of a stored number, for a field that edits it (12.5, 0.1).
QString exacto(double valor);

// Daily work's texts: an achievement whole with halves up (79.5 -> "80%").
QString logro(double porcentaje);

// Grade entry's texts (its rules: servicios/calificaciones.h).
// The points text of a stored grade: whole ("25") or two decimals ("25.50").
QString textoPuntos(double nota, double valor);
// A part's weight: whole (30) or with its decimals (12.5, 33.33).
QString textoPeso(double valor);
// The minimum: whole (70) or with one decimal (72.5, 70.0 for 69.99).
QString textoMinima(double valor);

// `texto` as the screens draw it: without the control characters a name or
// a note may carry from a pasted cell or an imported sheet (C0 but line
// breaks and tabs, DEL and C1), which the fonts draw as boxes. Only what is
// shown changes; what is stored stays as it was.
QString textoVisible(const QString &texto);
} // namespace Formato
