#pragma once
// A screen's save that waits for another program's hold of the file: the
// sqlite3 shell holds the write lock while the test presses the save button,
// and the test then lets go (the save is written) or ends the lock wait at
// once (BaseDatos::limitarEsperas: the save fails as after a whole wait).

#include "entorno.h"

#include <functional>
#include <memory>

class Dialogo;
class QAbstractButton;
class QLineEdit;

namespace Prueba {

class GuardadoRetenido {
public:
    // Holds the file and presses `guardar`; esperando() once its job waits
    // for the lock.
    explicit GuardadoRetenido(QAbstractButton *guardar);
    // Lets go of the file, and lifts the limit on the waits.
    ~GuardadoRetenido();
    bool esperando() const { return _esperando; }
    // The other program lets go: the save is written.
    void soltar() { _otro.soltar(); }
    // The lock wait is over now: the save fails (and so would the test's
    // own jobs while the file is held: the shell reads it).
    void agotarEspera();

private:
    OtroProceso _otro;
    bool _esperando = false;
};

// From tomar() until soltar() (or its end), the sqlite3 shell holds the
// whole file (no one reads it) and every wait for it ends at once, as after
// the whole lock wait: a read fails as it would with the file held longer.
class ArchivoRetenido {
public:
    ArchivoRetenido() = default;
    ~ArchivoRetenido();
    ArchivoRetenido(const ArchivoRetenido &) = delete;
    ArchivoRetenido &operator=(const ArchivoRetenido &) = delete;
    // Whether the shell holds the file now.
    bool tomar();
    // The shell lets go; waits are as long as ever again.
    void soltar();

private:
    std::unique_ptr<OtroProceso> _otro;
};

// A dialog's save that waits for another program's hold of the file: the
// test has typed into `d`, whose `confirmar` is pressed while the file is
// held; Esc (or, with `conClic`, a click outside the card) waits, the dialog
// staying with `campo`'s text. With `seGuarda` the other program lets go:
// the dialog closes once the save is written, and `escrito()` holds (it
// reads the file). Otherwise the lock wait ends: the dialog stays with the
// text and the failure in red, and nothing is written (`escrito()` does not
// hold).
void dialogoEsperaSuGuardado(Dialogo *d, QAbstractButton *confirmar, QLineEdit *campo, bool conClic, bool seGuarda,
                             const std::function<bool()> &escrito);

// The application window `ventana` is closed while `guardado`, a button's
// save on one of its screens, waits for another program's hold of the file:
// the window stays while the save waits. With `respuesta` empty the other
// program lets go: the save is written and the window closes by itself.
// Otherwise the lock wait ends: the closing's question says "<noGuardado>."
// and is answered `respuesta`: "Salir sin guardar" closes the window, the
// console naming what was not saved with its reason; "Volver" keeps it.
void cierreEsperaAlGuardado(QWidget *ventana, GuardadoRetenido &guardado, const QString &respuesta,
                            const QString &noGuardado);
// The cases of cierreEsperaAlGuardado: a column "respuesta", a row for each.
void casosDeCierreEsperaAlGuardado();

// The save waiting in `guardado` has its screen closed by `cerrar` and then
// fails: `texto` names it on the console ("❌ <texto>"), and on the window's
// message bar when `conVentana` (the window stays open); without it the
// program is ending and its last jobs run with no event loop.
void fallaSinPantalla(GuardadoRetenido &guardado, const std::function<void()> &cerrar, bool conVentana,
                      const QString &texto);

} // namespace Prueba
