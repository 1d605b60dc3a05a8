#pragma once
// Modal dialogs drawn over the application window with a dimmed barrier.
// A click on the barrier (outside the card) or Escape closes the dialog
// without an answer, unless the dialog says otherwise; a click outside
// leaves a dialog whose fields were typed into open. A confirmation that
// gives no answer counts as no. The card opens centred and does not move
// when a message takes its band at the window's bottom.

#include "tema.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QEventLoop;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class Dialogo : public QWidget {
    Q_OBJECT
public:
    enum Resultado { SinRespuesta = 0, Aceptado = 1, Rechazado = 2 };

    explicit Dialogo(QWidget *origen, const QString &titulo = QString());
    ~Dialogo() override;

    // The body, under the title: it scrolls when the card is held to the
    // window's height.
    QVBoxLayout *contenido() const { return _contenido; }
    // The card (its layout's margins stand around the body and the buttons).
    QFrame *tarjeta() const { return _tarjeta; }
    QHBoxLayout *acciones() const { return _acciones; }
    QLabel *etiquetaTitulo() const { return _titulo; }
    void setTitulo(const QString &titulo);
    // A Material icon before the title ("warning", "schedule").
    void setIconoTitulo(const QString &icono, const QColor &color);
    // A click outside the card closes it without an answer; Esc too, unless
    // setCerrarConEscape says otherwise (called after this).
    void setCerrarAlPulsarFuera(bool cerrar) { _cerrarFuera = _cerrarEscape = cerrar; }
    void setCerrarConEscape(bool cerrar) { _cerrarEscape = cerrar; }
    // The button that an Enter no control of the card took presses (Enter in
    // a field that does nothing with it); none by default.
    void setBotonPredeterminado(QPushButton *boton) { _predeterminado = boton; }
    void setAncho(int minimo, int maximo);
    // Fits the card again to its content (after the content grew or shrank):
    // an open card keeps its top edge and its width and grows downward.
    void ajustarTamano();

    // Buttons on the action row. A text button (the usual "Cancelar"), or a
    // filled one in `color`.
    QPushButton *agregarBotonTexto(const QString &texto);
    QPushButton *agregarBotonRelleno(const QString &texto, const QColor &color);

    // Shows the dialog and waits for it to close; answers the result. While
    // it is open the keyboard focus stays inside it: it opens on its first
    // field (never a button) with the cursor at the end of its text, or
    // without a field on its first option (a card that chooses), a field
    // that gives the focus up hands it to the next one, and Tab goes round
    // the card.
    int exec();
    // Shows it without waiting; `cerrado` tells the result.
    void abrir();
    void terminar(int resultado);
    void aceptar() { terminar(Aceptado); }
    void rechazar() { terminar(Rechazado); }
    int resultado() const { return _resultado; }

    // The dialog on top, if any (tests drive it through this).
    static Dialogo *activo();

signals:
    void cerrado(int resultado);

protected:
    // Whether Esc and a click outside may close it now without an answer
    // (not while it runs a save: DialogoTrabajo).
    virtual bool puedeDescartarse() const { return true; }
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;
    // Tab and Shift+Tab stay inside the card.
    bool focusNextPrevChild(bool siguiente) override;

private:
    void _colocar();
    // Keeps the keyboard in the open dialog: a field that gives the focus up
    // hands it to the next field, and a control below that takes it gives it
    // back.
    void _alCambiarFoco(QWidget *antes, QWidget *ahora);
    // The first field after `desde` in the Tab order (round to the first).
    QWidget *_campoTras(QWidget *desde) const;
    // The first card that acts as a button (Pulsable) in the Tab order.
    QWidget *_primeraOpcion() const;
    // Gives the focus to `campo`, or to the dialog itself when there is none.
    void _enfocar(QWidget *campo);

    QFrame *_tarjeta;
    QLabel *_titulo;
    QLabel *_iconoTitulo;
    QVBoxLayout *_contenido;
    // The scrolled body that holds _contenido.
    QWidget *_cuerpo = nullptr;
    QHBoxLayout *_acciones;
    bool _cerrarFuera = true;
    bool _cerrarEscape = true;
    QPushButton *_predeterminado = nullptr; // a button of the card: it lives as long as the dialog
    int _resultado = SinRespuesta;
    bool _abierto = false;
    bool _recolocar = false;
    // Something was typed into a field of the card since it opened.
    bool _conEntrada = false;
    // Where the open card stands: it grows and shrinks from this top edge,
    // with its buttons where they were; empty until placed.
    QRect _lugar;
    QPointer<QWidget> _focoAnterior;
    QEventLoop *_bucle = nullptr;
};

// The yes/no confirmation: "Cancelar" and a coloured confirming button.
// True only when the confirming button is pressed.
bool confirmar(QWidget *origen, const QString &titulo, const QString &mensaje,
               const QString &textoConfirmar = QStringLiteral("Eliminar"), const QColor &color = Tema::kError);

// The same confirmation, with an icon before the title, details under the
// message (a widget the dialog takes over) and an icon on the confirming
// button; each is left out when empty.
struct DetallesConfirmacion {
    QString iconoTitulo;
    QColor colorIconoTitulo;
    QWidget *detalle = nullptr;
    QString iconoConfirmar;
};
bool confirmar(QWidget *origen, const QString &titulo, const QString &mensaje, const QString &textoConfirmar,
               const QColor &color, const DetallesConfirmacion &detalles);

// The same question with its other answer named `textoOtro` (in place of
// "Cancelar"), the message left out when empty: answers how it closed, Dialogo::Aceptado by the coloured
// button, Dialogo::Rechazado by the other one, Dialogo::SinRespuesta by
// Escape or a click outside the card. `alAbrirse` is called once the
// question is built, before it opens, with it and the label of its title: a
// question about something that changes while it is open keeps its title up
// to date, or ends itself (Dialogo::terminar).
int preguntar(QWidget *origen, const QString &titulo, const QString &mensaje, const QString &textoOtro,
              const QString &textoConfirmar, const QColor &color,
              const DetallesConfirmacion &detalles = DetallesConfirmacion(),
              const std::function<void(Dialogo *, QLabel *titulo)> &alAbrirse = {});
