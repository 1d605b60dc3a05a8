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
// Tones: every colour value is written once. Material tones are named by
// hue and shade; the few others by what they are.
inline const QColor kBlanco{0xFF, 0xFF, 0xFF};
inline const QColor kAzul50{0xE3, 0xF2, 0xFD};
inline const QColor kAzul100{0xBB, 0xDE, 0xFB};
inline const QColor kAzul200{0x90, 0xCA, 0xF9};
inline const QColor kAzul400{0x42, 0xA5, 0xF5};
inline const QColor kAzul600{0x1E, 0x88, 0xE5};
inline const QColor kAzul700{0x19, 0x76, 0xD2};
inline const QColor kAzul800{0x15, 0x65, 0xC0};
inline const QColor kAzul900{0x0D, 0x47, 0xA1};
inline const QColor kRojo50{0xFF, 0xEB, 0xEE};
inline const QColor kRojo100{0xFF, 0xCD, 0xD2};
inline const QColor kRojo300{0xE5, 0x73, 0x73};
inline const QColor kRojo600{0xE5, 0x39, 0x35};
inline const QColor kRojo700{0xD3, 0x2F, 0x2F};
inline const QColor kRojo900{0xB7, 0x1C, 0x1C};
inline const QColor kNaranja50{0xFF, 0xF3, 0xE0};
inline const QColor kNaranja200{0xFF, 0xCC, 0x80};
inline const QColor kNaranja300{0xFF, 0xB7, 0x4D};
inline const QColor kNaranja600{0xFB, 0x8C, 0x00};
inline const QColor kNaranja700{0xF5, 0x7C, 0x00};
inline const QColor kNaranja900{0xE6, 0x51, 0x00};
inline const QColor kAmbar600{0xFF, 0xB3, 0x00};
inline const QColor kAmbar800{0xFF, 0x8F, 0x00};
inline const QColor kVerde50{0xE8, 0xF5, 0xE9};
inline const QColor kVerde100{0xC8, 0xE6, 0xC9};
inline const QColor kVerde200{0xA5, 0xD6, 0xA7};
inline const QColor kVerde600{0x43, 0xA0, 0x47};
inline const QColor kVerde700{0x38, 0x8E, 0x3C};
inline const QColor kVerde800{0x2E, 0x7D, 0x32};
inline const QColor kVerde900{0x1B, 0x5E, 0x20};
inline const QColor kTeal700{0x00, 0x79, 0x6B};
inline const QColor kMarron700{0x5D, 0x40, 0x37};
inline const QColor kGris50{0xFA, 0xFA, 0xFA};
inline const QColor kGris100{0xF5, 0xF5, 0xF5};
inline const QColor kGris200{0xEE, 0xEE, 0xEE};
inline const QColor kGris300{0xE0, 0xE0, 0xE0};
inline const QColor kGris400{0xBD, 0xBD, 0xBD};
inline const QColor kGris500{0x9E, 0x9E, 0x9E};
inline const QColor kGris600{0x75, 0x75, 0x75};
inline const QColor kGris700{0x61, 0x61, 0x61};
inline const QColor kGris800{0x42, 0x42, 0x42};
inline const QColor kGrisAzulado50{0xEC, 0xEF, 0xF1};
// Tones outside Material.
inline const QColor kFondo{0xF5, 0xF7, 0xFA}; // behind cards
inline const QColor kTexto{0x1F, 0x1F, 0x1F};
inline const QColor kTextoSecundario{0x5F, 0x63, 0x68};
inline const QColor kTextoFuerte{0x33, 0x33, 0x33};
inline const QColor kTextoMedio{0x44, 0x44, 0x44};
inline const QColor kTextoGris{0x3C, 0x40, 0x43};
inline const QColor kTextoDeshabilitado{0xB0, 0xB4, 0xBA};
inline const QColor kTextoMarcador{0x9A, 0x9E, 0xA4}; // the placeholder of an empty field
inline const QColor kBorde{0xDA, 0xDC, 0xE0};
inline const QColor kContorno{0x79, 0x74, 0x7E}; // outline of fields
inline const QColor kMorado{0x8B, 0x5C, 0xF6};
inline const QColor kAzulTenue{0xF5, 0xF9, 0xFF};
inline const QColor kGrisFondoSeccion{0xFA, 0xFB, 0xFC};
inline const QColor kGrisSuave{0xF1, 0xF1, 0xF1};
inline const QColor kGrisSuperficie{0xF1, 0xF3, 0xF4};
inline const QColor kGrisLinea{0xE8, 0xEA, 0xED};
inline const QColor kGrisPista{0xE3, 0xE7, 0xEE};        // track of a progress bar
inline const QColor kFilaAlterna{0xF7, 0xF7, 0xF7};      // every other row of a table
inline const QColor kFondoMensaje{0x32, 0x32, 0x32};     // a plain message of the message bar
inline const QColor kAdvertenciaTexto{0xDF, 0x71, 0x00}; // a warning in words, darker than kAdvertencia
// The colours of a scheme's parts, by position (cycling after eight).
inline const QColor kRubro1{0x3B, 0x82, 0xF6};
inline const QColor kRubro2{0x10, 0xB9, 0x81};
inline const QColor kRubro3{0xF5, 0x9E, 0x0B};
inline const QColor kRubro4{0xEF, 0x44, 0x44};
inline const QColor &kRubro5 = kMorado;
inline const QColor kRubro6{0x06, 0xB6, 0xD4};
inline const QColor kRubro7{0xEC, 0x48, 0x99};
inline const QColor kRubro8{0x84, 0xCC, 0x16};

// Roles: each names one of the tones above.
inline const QColor &kPrimario = kAzul700;
inline const QColor &kPrimarioClaro = kAzul50;
inline const QColor &kPrimarioOscuro = kAzul900;
inline const QColor &kError = kRojo700;
inline const QColor &kErrorFondo = kRojo50;  // a field marked in error
inline const QColor &kErrorClaro = kRojo100; // light red (text on a coloured band)
inline const QColor &kAdvertencia = kNaranja700;
inline const QColor &kAmbar = kAmbar600;
inline const QColor &kAmbarOscuro = kAmbar800;
inline const QColor &kExito = kVerde700;
inline const QColor &kExitoFondo = kVerde50;
inline const QColor &kTeal = kTeal700;
inline const QColor &kMarron = kMarron700;         // text on an orange notice
inline const QColor &kGrisOscuro = kGris800;       // hints in the message bar
inline const QColor &kChip = kGris200;             // an unselected chip
inline const QColor &kFondoBarra = kGrisAzulado50; // the empty part of a bar
inline const QColor &kBordeCasilla = kContorno;    // the outline of an empty check box

// A colour as style sheets write it: "#1976d2", or with its alpha first
// ("#801976d2") when it is translucent; cssAlfa writes `c` at the alpha
// `alfa` (0-255).
QString css(const QColor &c);
QString cssAlfa(const QColor &c, int alfa);
// `c` with the alpha `alfa` (0-255): shadows, veils, translucent fills.
QColor translucido(const QColor &c, int alfa);
// The colour a fraction `t` (0..1) of the way from `desde` to `hacia`: a
// light tint of a colour (mezcla(kBlanco, c, 0.1)) and the frames of a
// colour animation.
QColor mezcla(const QColor &desde, const QColor &hacia, double t);
// Tones derived from a colour a screen chooses (a part's, a state's), as
// QColor::darker and lighter by `factor` percent: the hover fill of a
// control filled with `relleno`; text, and the border, of a box on a light
// tint of `color`.
QColor rellenoAlPasar(const QColor &relleno, int factor = 115);
QColor textoSobreTinte(const QColor &color, int factor = 130);
QColor bordeDeTinte(const QColor &color, int factor = 150);

// Installs the palette, the style sheet and the icon font.
void aplicar(QApplication &app);

// The family of the Material icon font: "Tulmera Iconos", its copy under a
// name of its own (FuenteTexto), or "Material Icons" when that cannot be
// registered.
QString familiaIconos();
// A Material icon by its ligature name ("school", "lock", "visibility").
QIcon icono(const QString &nombre, const QColor &color = kTextoSecundario, int px = 24);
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
// wrap within the screen (a word too long for a line breaks anywhere).
// Empty stays empty.
QString ayudaPlana(const QString &texto);
// A Material icon of `px` in `color` on a `lado` square of `fondo` with corners of `radio`.
QLabel *iconoEnFondo(const QString &nombre, const QColor &fondo, const QColor &color, int lado, int px, int radio);
// A white Material icon on a filled circle of `fondo` (the emblem on top of a form card).
QLabel *iconoCircular(const QString &nombre, const QColor &fondo, int diametro = 80, QWidget *padre = nullptr);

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

// Gives `w` the soft drop shadow of a raised card or button.
void sombrear(QWidget *w, int difuminado, int desplazamientoY, const QColor &color);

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

// Style-sheet snippets shared by the screens.
QString estiloTarjeta(int radio = 12);
QString estiloBotonPrimario(const QColor &color = kPrimario);
QString estiloBotonContorno(const QColor &color = kPrimario);
QString estiloBotonTexto(const QColor &color = kPrimario);
} // namespace Tema
