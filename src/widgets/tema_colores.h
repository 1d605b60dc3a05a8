#pragma once
// The colours of the application, after Material Design 3 with blue as the
// primary colour: its tones, the roles that name them, and the tones derived
// from them.

#include <QColor>
#include <QString>

namespace Tema {
// Tones: every colour value is written once, under one name. Material tones
// are named by hue and shade, but those of error, warning and success by
// that meaning; the few others by what they are.
inline const QColor kBlanco{0xFF, 0xFF, 0xFF};
inline const QColor kAzul50{0xE3, 0xF2, 0xFD};
inline const QColor kAzul100{0xBB, 0xDE, 0xFB};
inline const QColor kAzul200{0x90, 0xCA, 0xF9};
inline const QColor kAzul400{0x42, 0xA5, 0xF5};
inline const QColor kAzul600{0x1E, 0x88, 0xE5};
inline const QColor kAzul700{0x19, 0x76, 0xD2};
inline const QColor kAzul800{0x15, 0x65, 0xC0};
inline const QColor kAzul900{0x0D, 0x47, 0xA1};
inline const QColor kErrorFondo{0xFF, 0xEB, 0xEE}; // red 50: behind what is in error, a failing grade
inline const QColor kRojo100{0xFF, 0xCD, 0xD2};
inline const QColor kRojo300{0xE5, 0x73, 0x73};
inline const QColor kRojo600{0xE5, 0x39, 0x35};
inline const QColor kRojo700{0xD3, 0x2F, 0x2F};
inline const QColor kRojo900{0xB7, 0x1C, 0x1C};
inline const QColor kNaranja50{0xFF, 0xF3, 0xE0};
inline const QColor kNaranja200{0xFF, 0xCC, 0x80};
inline const QColor kNaranja300{0xFF, 0xB7, 0x4D};
inline const QColor kNaranja600{0xFB, 0x8C, 0x00};
inline const QColor kAdvertencia{0xF5, 0x7C, 0x00}; // orange 700
inline const QColor kNaranja900{0xE6, 0x51, 0x00};
inline const QColor kAmbar600{0xFF, 0xB3, 0x00};
inline const QColor kAmbar800{0xFF, 0x8F, 0x00};
inline const QColor kExitoFondo{0xE8, 0xF5, 0xE9}; // green 50: behind a success, a passing grade
inline const QColor kVerde100{0xC8, 0xE6, 0xC9};
inline const QColor kVerde200{0xA5, 0xD6, 0xA7};
inline const QColor kVerde600{0x43, 0xA0, 0x47};
inline const QColor kExito{0x38, 0x8E, 0x3C}; // green 700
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
inline const QColor kContorno{0x79, 0x74, 0x7E}; // the outline of a field, an outlined button, an empty check box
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
inline const QColor &kErrorClaro = kRojo100; // light red (text on a coloured band)
inline const QColor &kAmbar = kAmbar600;
inline const QColor &kAmbarOscuro = kAmbar800;
inline const QColor &kTeal = kTeal700;
inline const QColor &kMarron = kMarron700;         // text on an orange notice
inline const QColor &kGrisOscuro = kGris800;       // hints in the message bar
inline const QColor &kChip = kGris200;             // an unselected chip
inline const QColor &kFondoBarra = kGrisAzulado50; // the empty part of a bar
// The focus ring of a control that has the keyboard: the primary colour on
// white and light surfaces, white on the blue bands (headers, side menu).
inline const QColor &kFoco = kAzul700;
inline const QColor &kFocoEnBanda = kBlanco;
// A colour as style sheets write it: "#1976d2", or with its alpha first
// ("#801976d2") when it is translucent; cssAlfa writes `c` at the alpha
// `alfa` (0-255).
QString css(const QColor &c);
QString cssAlfa(const QColor &c, int alfa);
// `c` with the alpha `alfa` (0-255): translucent fills.
QColor translucido(const QColor &c, int alfa);
// Black with the alpha `alfa` (0-255): the shadows under raised cards and
// buttons, the veils over a page behind a dialog or the side menu, the dim
// fill of a control under the pointer.
QColor sombra(int alfa);
// The colour a fraction `t` (0..1) of the way from `desde` to `hacia`, alpha
// included: a light tint of a colour (mezcla(kBlanco, c, 0.1)) and the
// frames of a colour animation.
QColor mezcla(const QColor &desde, const QColor &hacia, double t);
// Tones derived from a colour a screen chooses (a part's, a state's), as
// QColor::darker and lighter by `factor` percent: the hover fill of a
// control filled with `relleno`; text, and the border, of a box on a light
// tint of `color`.
QColor rellenoAlPasar(const QColor &relleno, int factor = 115);
QColor textoSobreTinte(const QColor &color, int factor = 130);
QColor bordeDeTinte(const QColor &color, int factor = 150);
} // namespace Tema
