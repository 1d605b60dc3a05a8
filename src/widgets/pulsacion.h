#pragma once
// What a press of Enter or Space does, decided in one place for the whole
// application (Pulsacion::instalar, called by Tema::aplicar).
//
// A press acts once:
//   - A control that acts on Enter or Space (a card that acts as a button, a
//     field that sends its form, a dialog's button for Enter, a list that
//     takes the marked name) does it through Pulsacion::pulsar(), which
//     takes the key and spends the press.
//   - A press that a control has spent, or during whose delivery the focus
//     has moved (a field's Enter closed its dialog, and the dialog gave the
//     focus back to the button that opened it), does nothing more: the
//     parents it would go on to, and their filters, never see it.
//   - A key held down acts once: its repeats reach only a field that types
//     them (a space in a text, a line break in a text box).
// Enter on a focused push or tool button presses it, as Space does, once
// the press has gone past the button and its filters without being taken.
//
// A control uses it from its key handler (keyPressEvent or an event filter):
//     if (esTeclaDePulsar(*e))
//         return Pulsacion::pulsar(e, [this] { accion(); });

#include <functional>

class QApplication;
class QKeyEvent;

// Whether `e` is a key that presses what has the focus: Space, Return or
// Enter, with no modifier but the keypad's.
bool esTeclaDePulsar(const QKeyEvent &e);

namespace Pulsacion {
// Installs the rules above on the application, once however often it is called.
void instalar(QApplication &app);
// Whether `e` is Return or the keypad's Enter, with no modifier but the keypad's.
bool esIntro(const QKeyEvent &e);
// A control acts on press `e`: `accion` runs unless the press is already
// spent or is a repeat of a key held down; the key is taken (accepted) and
// the press spent. Answers true, the key taken, for an event filter's or a
// handler's return.
bool pulsar(QKeyEvent *e, const std::function<void()> &accion);
} // namespace Pulsacion
