#pragma once
// Driving screens in the benchmarks: waiting for a state without a polling
// interval, and opening a screen's copy-from-another-group dialog the way a
// teacher does.

#include <functional>

class Dialogo;
class QWidget;

namespace Interfaz {

// Runs the event loop until `condicion` holds, as the application's loop
// would deliver it (deferred deletions included). It looks again after each
// batch of events and sleeps only until the next one, never on a fixed tick:
// the figure is the work's, not a polling interval's. A state that changes
// without an event on this thread is not for it. After a minute the process
// ends with `que`, the state that never came.
void hasta(const std::function<bool()> &condicion, const char *que = "el estado esperado");

// Presses the copy button of `pantalla`'s title bar (its tooltip starts with
// "Copiar") and waits until the dialog with its list of groups is open; the
// window is then painted with it.
Dialogo *abrirCopia(QWidget *pantalla);

} // namespace Interfaz
