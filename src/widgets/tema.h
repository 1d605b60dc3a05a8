#pragma once
// The look of the application, after Material Design 3 with blue as the
// primary colour: the palette, the style sheet and the style-sheet snippets
// the screens share, the form cards' parts and the focus ring. It brings in
// the theme's other parts, so that a screen includes only this: the colours
// (tema_colores.h), the Material icons (tema_iconos.h), the label factories
// (tema_etiquetas.h) and the drop shadow (tema_sombra.h).

#include "tema_colores.h"
#include "tema_etiquetas.h"
#include "tema_iconos.h"
#include "tema_sombra.h"

#include <QColor>
#include <QString>

class QApplication;
class QFrame;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace Tema {
// Installs the palette, the style sheet, the icon font and what a press of
// Enter or Space does (Pulsacion).
void aplicar(QApplication &app);

// A card at most `anchoMaximo` wide, centred in a scroll area that is added
// to `destino`; the scroll area shows `fondo` around it. Answers the card,
// whose layout is a QVBoxLayout.
QFrame *tarjetaCentrada(QVBoxLayout *destino, int anchoMaximo, const QColor &fondo = kFondo);

// The top of a form card: the emblem, a title and a line under it.
void encabezadoTarjeta(QVBoxLayout *destino, const QString &icono, const QColor &colorIcono, const QString &titulo,
                       const QString &subtitulo);
// The main action of a form: filled in `color`, 50 high, as wide as the card.
void estilizarBotonGrande(QPushButton *boton, const QColor &color = kPrimario);
// A text button that reads as a link; it takes the focus with Tab.
void estilizarEnlace(QPushButton *boton, const QColor &color = kPrimario);

// A band (a frame named `nombre`) filled with a diagonal gradient from
// `desde` to `hasta`: the headers of the main screen, its side menu and a
// group's screens.
QFrame *bandaDegradada(const QString &nombre, const QColor &desde, const QColor &hasta);

// The focus ring of a control that draws no outline of its own (the icon
// buttons of cards and rows, the floating buttons, a group's actions): 2 px
// of the primary colour around a control on the page, as a focused field's
// outline; 3 px of a darker shade of its own fill inside a filled one, as a
// focused filled button's border.
QColor colorAnilloFoco(const QColor &relleno = QColor());
int grosorAnilloFoco(const QColor &relleno = QColor());
// The ring as a style-sheet rule for the controls `selector` selects
// ("QToolButton#accionEntrada"), to add to their sheet.
QString estiloAnilloFoco(const QString &selector, const QColor &relleno = QColor());
// The ring of a control that sits on a blue band with no fill of its own (a
// white icon on a header): 2 px of white.
QString estiloAnilloFocoEnBanda(const QString &selector);

// Style-sheet snippets shared by the screens.
QString estiloTarjeta(int radio = 12);
QString estiloBotonPrimario(const QColor &color = kPrimario);
QString estiloBotonContorno(const QColor &color = kPrimario);
QString estiloBotonTexto(const QColor &color = kPrimario);
} // namespace Tema
