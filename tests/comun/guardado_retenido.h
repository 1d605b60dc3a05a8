#pragma once
// A screen's save that waits for another program's hold of the file: the
// sqlite3 shell holds the write lock while the test presses the save button,
// and the test then lets go (the save is written) or ends the lock wait at
// once (BaseDatos::limitarEsperas: the save fails as after a whole wait).

#include "entorno.h"

#include <functional>
#include <memory>

class QAbstractButton;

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

// The save waiting in `guardado` has its screen closed by `cerrar` and then
// fails: `texto` names it on the console ("❌ <texto>"), and on the window's
// message bar when `conVentana` (the window stays open); without it the
// program is ending and its last jobs run with no event loop.
void fallaSinPantalla(GuardadoRetenido &guardado, const std::function<void()> &cerrar, bool conVentana,
                      const QString &texto);

} // namespace Prueba
