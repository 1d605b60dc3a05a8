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
// Material shades that carry meaning in grades and statistics.
inline const QColor kGris400{0xBD, 0xBD, 0xBD};
inline const QColor kGris600{0x75, 0x75, 0x75};
inline const QColor kVerde700{0x38, 0x8E, 0x3C};
inline const QColor kNaranja700{0xF5, 0x7C, 0x00};
inline const QColor kRojo600{0xE5, 0x39, 0x35};
inline const QColor kMorado{0x8B, 0x5C, 0xF6};
inline const QColor kFondoBarra{0xEC, 0xEF, 0xF1}; // the empty part of a bar
// Light tints and the warm shades of grade entry.
inline const QColor kAdvertenciaClaro{0xFF, 0xF3, 0xE0}; // orange 50
inline const QColor kPrimarioSuave{0xBB, 0xDE, 0xFB};    // blue 100
inline const QColor kVerde600{0x43, 0xA0, 0x47};
inline const QColor kAmbar{0xFF, 0xB3, 0x00};             // amber 600
inline const QColor kAmbarOscuro{0xFF, 0x8F, 0x00};       // amber 800
inline const QColor kNaranjaOscuro{0xE6, 0x51, 0x00};     // orange 900
// The colours of a scheme's parts, by position (cycling after eight).
inline const QColor kRubro1{0x3B, 0x82, 0xF6};
inline const QColor kRubro2{0x10, 0xB9, 0x81};
inline const QColor kRubro3{0xF5, 0x9E, 0x0B};
inline const QColor kRubro4{0xEF, 0x44, 0x44};
inline const QColor kRubro5{0x8B, 0x5C, 0xF6};
inline const QColor kRubro6{0x06, 0xB6, 0xD4};
inline const QColor kRubro7{0xEC, 0x48, 0x99};
inline const QColor kRubro8{0x84, 0xCC, 0x16};
// Material shades of the report cards and the final-grades workbook.
inline const QColor kAzul200{0x90, 0xCA, 0xF9};  // border of a period's section
inline const QColor kAzul800{0x15, 0x65, 0xC0};  // title band of the workbook
inline const QColor kVerde50{0xE8, 0xF5, 0xE9};  // fill of a passing result
inline const QColor kVerde100{0xC8, 0xE6, 0xC9}; // cell of "Aprobado"
inline const QColor kVerde900{0x1B, 0x5E, 0x20}; // title of a passing result
inline const QColor kRojo50{0xFF, 0xEB, 0xEE};   // fill of a failing result
inline const QColor kRojo100{0xFF, 0xCD, 0xD2};  // cell of "Reprobado"
inline const QColor kRojo900{0xB7, 0x1C, 0x1C};  // title of a failing result
inline const QColor kGris100{0xF5, 0xF5, 0xF5};  // every other row
inline const QColor kGris300{0xE0, 0xE0, 0xE0};  // light borders and dividers
inline const QColor kGris500{0x9E, 0x9E, 0x9E};  // table lines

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
