#pragma once
// The one way a screen calls the data service: the result and the failure
// come back on the user-interface thread, with the screen as context, so a
// screen that has been closed meanwhile is never touched.

#include "servicios/errores.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>

namespace asincrono {

// `alTerminar(resultado)` (or `alTerminar()` for QFuture<void>) on success,
// `alFallar(texto)` on failure; neither runs once `contexto` is destroyed.
template <typename T, typename Ok, typename Falla>
void llamar(QObject *contexto, QFuture<T> futuro, Ok alTerminar, Falla alFallar)
{
    QPointer<QObject> vivo(contexto);
    futuro
        .then(contexto,
              [vivo, alTerminar = std::move(alTerminar)](QFuture<T> f) mutable {
                  if (!vivo)
                      return;
                  if constexpr (std::is_void_v<T>) {
                      f.waitForFinished(); // rethrows the job's failure
                      alTerminar();
                  } else {
                      alTerminar(f.result());
                  }
              })
        .onFailed(contexto, [vivo, alFallar](const std::exception &e) {
            if (vivo)
                alFallar(textoDeError(e));
        })
        .onFailed(contexto, [vivo, alFallar](void) {
            if (vivo)
                alFallar(QStringLiteral("Error desconocido"));
        });
}

} // namespace asincrono
