#pragma once
// The labels the screens build from the theme, and outside text (names,
// notes: whatever the teacher or a workbook typed) as labels and tooltips
// show it: plain.

#include <QString>

class QColor;
class QLabel;
class QWidget;

namespace Tema {
// A label that shows one Material icon.
QLabel *etiquetaIcono(const QString &nombre, int px, const QColor &color, QWidget *padre = nullptr);
// A transparent, borderless label with the style `estilo` ("color: ...; font-size: ...").
// Its text is plain: a name holding "<b>" shows as typed.
QLabel *etiqueta(const QString &texto, const QString &estilo, QWidget *padre = nullptr);
// A label that shows `texto` as plain text (names, notes: whatever the
// teacher or a workbook typed), without control characters
// (Formato::textoVisible), with no style of its own.
QLabel *etiquetaPlana(const QString &texto = QString(), QWidget *padre = nullptr);
// A plain-text label with the style sheet `estilo` as given (none when
// empty): what its parents' style sheets say of labels still applies.
QLabel *etiquetaEstilo(const QString &texto, const QString &estilo, QWidget *padre = nullptr);
// The same, word-wrapped.
QLabel *parrafo(const QString &texto, const QString &estilo, QWidget *padre = nullptr);
// A small grey caption over a field.
QLabel *etiquetaCampo(const QString &texto);
// A plain-text label named `nombre`, whose look comes from a style sheet
// above it that selects that name.
QLabel *etiquetaNombrada(const QString &texto, const char *nombre, QWidget *padre = nullptr);
// A plain-text label of `px` pixels in `color` (bold when `negrita`) set by
// its font and palette: cheaper than a style sheet of its own where many are
// built.
QLabel *etiquetaFuente(const QString &texto, int px, const QColor &color, bool negrita = false);
// Gives `etiqueta` that look.
void estilizarEtiqueta(QLabel *etiqueta, int px, const QColor &color, bool negrita = false);
// Gives `w` the style `declaraciones` ("color: ...; font-size: ...") for
// itself only: selected by its exact class, so that its tooltip (which Qt
// styles as a child of `w`) and children of other classes keep their own
// look. A sheet that already names its selectors ("QLabel { ... }") is set
// as it is.
void estiloPropio(QWidget *w, const QString &declaraciones);
// Makes `l` show its text as plain text, without control characters; answers `l`.
QLabel *textoPlano(QLabel *l);
// `texto` as a tooltip shows it: as typed, markup included (a tooltip
// otherwise guesses rich text), without control characters, in lines that
// wrap within the screen (a word too long for a line breaks anywhere), no
// more of them than the screen holds (the last then ends with "…").
// Empty stays empty.
QString ayudaPlana(const QString &texto);
// A Material icon of `px` in `color` on a `lado` square of `fondo` with corners of `radio`.
QLabel *iconoEnFondo(const QString &nombre, const QColor &fondo, const QColor &color, int lado, int px, int radio);
// A white Material icon on a filled circle of `fondo` (the emblem on top of a form card).
QLabel *iconoCircular(const QString &nombre, const QColor &fondo, int diametro = 80, QWidget *padre = nullptr);
} // namespace Tema
