#pragma once
// The look of the application, after Material Design 3 with blue as the
// primary colour: palette, style sheet, colours and Material icons.

#include <QColor>
#include <QIcon>
#include <QString>

class QApplication;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace Tema {
// Colours.
inline const QColor kPrimario{0x19, 0x76, 0xD2};      // blue 700
inline const QColor kPrimarioClaro{0xE3, 0xF2, 0xFD}; // blue 50
inline const QColor kPrimarioOscuro{0x0D, 0x47, 0xA1}; // blue 900
inline const QColor kFondo{0xF5, 0xF7, 0xFA};
inline const QColor kSuperficie{0xFF, 0xFF, 0xFF};
inline const QColor kTexto{0x1F, 0x1F, 0x1F};
inline const QColor kTextoSecundario{0x5F, 0x63, 0x68};
inline const QColor kError{0xD3, 0x2F, 0x2F};       // red
inline const QColor kAdvertencia{0xF5, 0x7C, 0x00}; // orange
inline const QColor kExito{0x38, 0x8E, 0x3C};       // green
inline const QColor kInfo{0x19, 0x76, 0xD2};        // blue
inline const QColor kBorde{0xDA, 0xDC, 0xE0};
inline const QColor kContorno{0x79, 0x74, 0x7E};    // outline of fields
inline const QColor kErrorFondo{0xFF, 0xEB, 0xEE};  // a field marked in error (red 50)
inline const QColor kAdvertenciaFondo{0xFF, 0xF3, 0xE0}; // orange 50
inline const QColor kAdvertenciaOscuro{0xE6, 0x51, 0x00}; // orange 900
inline const QColor kExitoFondo{0xE8, 0xF5, 0xE9};  // green 50
inline const QColor kFilaAlterna{0xF7, 0xF7, 0xF7}; // every other row of a table
inline const QColor kChip{0xEE, 0xEE, 0xEE};        // an unselected chip
inline const QColor kTextoSobreOscuro{0xBB, 0xDE, 0xFB}; // light text on dark blue (blue 100)

// Installs the palette, the style sheet and the icon font.
void aplicar(QApplication &app);

// The family of the Material icon font ("Material Icons").
QString familiaIconos();
// A Material icon by its ligature name ("school", "lock", "visibility").
QIcon icono(const QString &nombre, const QColor &color = kTextoSecundario, int px = 24);
// A label that shows one Material icon.
QLabel *etiquetaIcono(const QString &nombre, int px, const QColor &color, QWidget *padre = nullptr);
// A white Material icon on a filled circle of `fondo` (the emblem on top of a form card).
QLabel *iconoCircular(const QString &nombre, const QColor &fondo, int diametro = 80, QWidget *padre = nullptr);

// A card at most `anchoMaximo` wide, centred in a scroll area that is added
// to `destino`; the scroll area shows `fondo` around it. Answers the card,
// whose layout is a QVBoxLayout.
QFrame *tarjetaCentrada(QVBoxLayout *destino, int anchoMaximo, const QColor &fondo = kFondo);

// The top of a form card: the emblem, a title and a line under it.
void encabezadoTarjeta(QVBoxLayout *destino, const QString &icono, const QColor &colorIcono,
                       const QString &titulo, const QString &subtitulo);
// The main action of a form: filled in `color`, 50 high, as wide as the card.
void estilizarBotonGrande(QPushButton *boton, const QColor &color = kPrimario);
// A text button that reads as a link; it takes the focus with Tab.
void estilizarEnlace(QPushButton *boton, const QColor &color = kPrimario);

// Gives `w` the soft drop shadow of a raised card or button.
void sombrear(QWidget *w, int difuminado, int desplazamientoY, const QColor &color);

// Style-sheet snippets shared by the screens.
QString estiloTarjeta(int radio = 12);
QString estiloBotonPrimario(const QColor &color = kPrimario);
QString estiloBotonContorno(const QColor &color = kPrimario);
QString estiloBotonTexto(const QColor &color = kPrimario);
} // namespace Tema
