#pragma once
// Pieces of forms, cards and lists: a field-like button (dates, times), the
// small bordered badge,
// the round icon button, the scrolling list area and the busy confirming
// button of a dialog.

#include "tema.h"

#include <QColor>
#include <QPushButton>
#include <QString>
#include <QWidget>

class BotonOcupado;
class Dialogo;
class QLabel;
class QLayout;
class QFrame;
class QScrollArea;
class QToolButton;

// A button drawn as an outlined field: a Material icon and a text.
class BotonCampo : public QPushButton {
    Q_OBJECT
public:
    BotonCampo(const QString &icono, const QString &texto, QWidget *padre = nullptr);
    // Grey text for an empty value, dark text for a chosen one; red outline when marked.
    void setValor(const QString &texto, bool vacio);
    void setMarcado(bool marcado);
    // Drawn as the outlined text fields (CampoTexto) it stands among.
    void setComoCampoTexto();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void _estilo();
    QString _icono;
    QLabel *_etiquetaIcono = nullptr;
    bool _vacio = true;
    bool _marcado = false;
    bool _comoCampo = false;
};

// A small bordered label with an optional Material icon before its text.
QWidget *insignia(const QString &icono, const QString &texto, const QColor &colorTexto, const QColor &fondo,
                  const QColor &borde, QWidget *padre = nullptr);

// The line over fields that a failed load left disabled, telling why; it
// stays hidden while its text is empty (mostrarMotivo with an empty text).
QLabel *crearMotivoDeshabilitado(const QString &nombre);
void mostrarMotivo(QLabel *motivo, const QString &texto);

// A flat round button showing one Material icon, with a tooltip. With the
// keyboard's focus it shows a ring: white for a white icon (one on a blue
// band), the focus colour otherwise.
QToolButton *botonIcono(const QString &icono, const QString &tooltip, const QColor &color, int px = 22,
                        const QString &fondoAlPasar = Tema::css(Tema::sombra(20)));
// A dialog's close "×": Esc does its job, so it takes no keyboard focus (a
// Space after Tab never closes the dialog); it stays clickable.
QToolButton *botonCerrarDialogo(int px = 22);

// A tinted notice: an icon of `px` in `colorIcono` and a wrapped text in
// `colorTexto` (of `tamanoTexto` pixels, 0 for the usual size) on a box named
// `nombre` of `fondo` with rounded corners of `radio` and a 1 px border of
// `borde` (none when it is invalid). The margins grow with the icon.
QFrame *avisoTenido(const QString &nombre, const QString &icono, const QString &texto, const QColor &fondo,
                    const QColor &borde, const QColor &colorIcono, const QColor &colorTexto, int px = 20, int radio = 8,
                    int tamanoTexto = 13);

// A frameless scrolling area around `contenido`, its vertical bar always
// shown; `transparente` lets the white card of a dialog show through. The
// controls in it are the stops of Tab; with none in it and a content that does
// not fit, the area itself is one, with its ring, and the keys scroll it.
QScrollArea *areaDesplazable(QWidget *contenido, bool transparente = false);
// The same for a list that never scrolls sideways: its least width is its
// content's, so that the layout around it gives it that room instead of
// cutting the content on the right behind a sideways bar.
QScrollArea *areaVertical(QWidget *contenido, bool transparente = false);

// Sets the dynamic property `propiedad` that a style sheet reads to `valor`
// and restyles `w` by it (nothing when it holds that already).
void marcarPropiedad(QWidget *w, const char *propiedad, bool valor);

// Empties a layout, deleting its widgets once control returns to the loop
// (a button may be emptying the list it sits in).
void vaciarLayout(QLayout *layout);

// The confirming button of a dialog that shows a ring while its work runs,
// filled in `color`.
BotonOcupado *botonConfirmar(Dialogo *dialogo, const QString &texto, const QColor &color = Tema::kPrimario);

// The notice of an empty list: a large grey icon, a heading and a line,
// centred; `flecha` adds an arrow pointing down under them.
QWidget *avisoVacio(const QString &icono, const QString &titulo, const QString &linea, bool flecha = false);
