#pragma once
// The one way a screen calls the data service: the result and the failure
// come back on the user-interface thread, with the screen as context, so a
// screen that has been closed meanwhile is never touched.

#include "servicios/errores.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <optional>
#include <type_traits>

namespace Asincrono {

// `alTerminar(resultado)` (or `alTerminar()` for QFuture<void>) on success,
// `alFallar(texto)` on failure; neither runs once `contexto` is destroyed.
// Call it on the user-interface thread.
template <typename T, typename Ok, typename Falla>
void llamar(QObject *contexto, QFuture<T> futuro, Ok alTerminar, Falla alFallar)
{
    // The watcher lives on this thread and is not a child of the context, so
    // a callback may close (even delete) the screen that receives it.
    auto *vigia = new QFutureWatcher<T>();
    QObject::connect(contexto, &QObject::destroyed, vigia, &QObject::deleteLater);
    QObject::connect(vigia, &QFutureWatcherBase::finished, contexto,
                     [vigia, vivo = QPointer<QObject>(contexto), alTerminar = std::move(alTerminar),
                      alFallar = std::move(alFallar)]() mutable {
                         QFuture<T> f = vigia->future();
                         vigia->deleteLater();
                         QString falla;
                         [[maybe_unused]] std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> valor{};
                         try {
                             f.waitForFinished(); // rethrows the job's failure
                             if (f.isCanceled())
                                 falla = QStringLiteral("Operación cancelada");
                             else if constexpr (!std::is_void_v<T>)
                                 valor = f.result();
                         } catch (const std::exception &e) {
                             falla = textoDeError(e);
                         } catch (...) {
                             falla = QStringLiteral("Error desconocido");
                         }
                         if (!vivo)
                             return;
                         if (!falla.isEmpty()) {
                             alFallar(falla);
                         } else if constexpr (std::is_void_v<T>) {
                             alTerminar();
                         } else {
                             alTerminar(*valor);
                         }
                     });
    vigia->setFuture(futuro);
}

} // namespace Asincrono
