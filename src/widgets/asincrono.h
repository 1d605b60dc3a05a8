#pragma once
// The one way a screen calls the data service: the result and the failure
// come back on the user-interface thread, with the screen as context, so a
// screen that has been closed meanwhile is never touched. A read's answer to
// a closed screen is dropped (llamar, which takes only a Lectura); a write's
// failure never is (guardar, which takes only an Escritura).

#include "guardados_en_curso.h"
#include "salida_guardada.h"
#include "servicios/base_datos.h"
#include "servicios/errores.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace Asincrono {

namespace Detalle {
// What a finished future holds: its value (nothing for QFuture<void>).
template <typename T>
using Valor = std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>;

// The text of the failure of the finished future `f`, empty when it
// succeeded; its value then goes to `valor`, when given.
template <typename T>
QString leer(QFuture<T> f, Valor<T> *valor)
{
    try {
        f.waitForFinished(); // rethrows the job's failure
        if (f.isCanceled())
            return QStringLiteral("Operación cancelada");
        if constexpr (!std::is_void_v<T>)
            if (valor)
                *valor = f.result();
    } catch (const std::exception &e) {
        return textoDeError(e);
    } catch (...) {
        return QStringLiteral("Error desconocido");
    }
    return QString();
}

// `alFallar(falla)` when `falla` is given, else `alTerminar(valor)` (or
// `alTerminar()` for QFuture<void>).
template <typename T, typename Ok, typename Falla>
void responder(const QString &falla, Valor<T> &valor, Ok &alTerminar, Falla &alFallar)
{
    if (!falla.isEmpty()) {
        alFallar(falla);
    } else if constexpr (std::is_void_v<T>) {
        alTerminar();
    } else {
        alTerminar(*valor);
    }
}

// A save's failure across threads: whether its context still lives, and
// whether the failure has been told.
class Guardado {
public:
    explicit Guardado(QString noGuardado) : _noGuardado(std::move(noGuardado)) {}
    // Where the job ends (the database worker): a failure with the context
    // gone is written on the console at once, since the event loop may not
    // run again (the program is ending).
    void alAcabar(const QString &falla);
    // On the user-interface thread, as the context is destroyed: a failure
    // that came before its answer is written on the console.
    void alIrseContexto();
    // On the user-interface thread when the answer comes: whether the
    // context takes it. When it is gone, a failure is shown on the
    // application window's message bar.
    bool entregar(const QString &falla);

private:
    void _enConsola();
    QMutex _m;
    const QString _noGuardado;
    QString _falla;
    bool _vivo = true, _acabado = false, _entregado = false, _dicho = false;
};

// The answer of `futuro` on the user-interface thread while `contexto`
// lives: `alTerminar(resultado)` (or `alTerminar()` for QFuture<void>) on
// success, `alFallar(texto)` on failure; neither runs once `contexto` is
// destroyed. The machinery under llamar() and the delayed saves
// (GuardadoDiferido, which tells its own failures); a screen calls llamar()
// or guardar().
template <typename T, typename Ok, typename Falla>
void enContexto(QObject *contexto, QFuture<T> futuro, Ok alTerminar, Falla alFallar)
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
                         Valor<T> valor{};
                         const QString falla = leer(f, &valor);
                         if (vivo)
                             responder<T>(falla, valor, alTerminar, alFallar);
                     });
    vigia->setFuture(futuro);
}
} // namespace Detalle

// A read (a load, a list, a lookup): `alTerminar(resultado)` (or
// `alTerminar()` for a read of nothing) on success, `alFallar(texto)` on
// failure; neither runs once `contexto` is destroyed. A write does not go
// here: it is an Escritura, which only guardar() takes. Call it on the
// user-interface thread.
template <typename T, typename Ok, typename Falla>
void llamar(QObject *contexto, Lectura<T> lectura, Ok alTerminar, Falla alFallar)
{
    Detalle::enContexto<T>(contexto, std::move(lectura), std::move(alTerminar), std::move(alFallar));
}

// A write (a save, a delete, a rename, a copy): as llamar() while `contexto` lives, and the page that holds it
// does not close while the save runs (SalidaGuardada: its back arrow waits,
// and stays after a failure). Once `contexto` is gone (its screen closed
// anyway: the window's close, the end of the session) a failure is not
// dropped: "❌ <noGuardado>: <reason>" is written on the console, and shown
// on the application window's message bar while the program runs. The
// window's close waits for it (GuardadosEnCurso).
// `noGuardado` names what the save writes, as not saved ("No se pudieron
// guardar las calificaciones de 2 estudiantes"). Call it on the
// user-interface thread.
template <typename T, typename Ok, typename Falla>
void guardar(QObject *contexto, const QString &noGuardado, Escritura<T> futuro, Ok alTerminar, Falla alFallar)
{
    auto estado = std::make_shared<Detalle::Guardado>(noGuardado);
    const QPointer<SalidaGuardada> salida = SalidaGuardada::deLaPaginaDe(contexto);
    if (salida) {
        salida->reanudar();
        salida->empezar(noGuardado);
    }
    // The window's close waits for it too.
    GuardadosEnCurso::empezar();
    const QMetaObject::Connection alIrse = QObject::connect(contexto, &QObject::destroyed,
                                                            [estado] { estado->alIrseContexto(); });
    // Where the job ends: the event loop may not run again to deliver it.
    futuro.then(QtFuture::Launch::Sync, [estado](QFuture<T> f) { estado->alAcabar(Detalle::leer(f, nullptr)); });
    // The watcher is the context of its own answer: it comes whether the
    // context lives or not.
    auto *vigia = new QFutureWatcher<T>();
    QObject::connect(vigia, &QFutureWatcherBase::finished, vigia,
                     [vigia, estado, salida, noGuardado, alIrse, alTerminar = std::move(alTerminar),
                      alFallar = std::move(alFallar)]() mutable {
                         QFuture<T> f = vigia->future();
                         vigia->deleteLater();
                         Detalle::Valor<T> valor{};
                         const QString falla = Detalle::leer(f, &valor);
                         if (estado->entregar(falla)) {
                             QObject::disconnect(alIrse);
                             Detalle::responder<T>(falla, valor, alTerminar, alFallar);
                         }
                         // After the screen's own answer: the page, or the
                         // window, may close on it.
                         if (salida)
                             salida->terminar(noGuardado, !falla.isEmpty());
                         GuardadosEnCurso::terminar(noGuardado, falla);
                     });
    vigia->setFuture(futuro);
}

namespace Detalle {
// "<noGuardado>: <falla>" in red on the message bar of the window of
// `contexto` (or of the widget that holds it).
void mostrarFalla(QObject *contexto, const QString &noGuardado, const QString &falla);
} // namespace Detalle

// A write whose failure the screen shows as it names it: "<noGuardado>:
// <reason>" in red on the message bar (and, once the screen is gone, as
// guardar() above says).
template <typename T, typename Ok>
void guardar(QObject *contexto, const QString &noGuardado, Escritura<T> futuro, Ok alTerminar)
{
    guardar(contexto, noGuardado, std::move(futuro), std::move(alTerminar),
            [contexto, noGuardado](const QString &falla) { Detalle::mostrarFalla(contexto, noGuardado, falla); });
}

// A read behind a button (the lookup a button makes before it opens a
// screen or a dialog): as llamar(), and its failure is said on the message
// bar, "<noLeido>: <reason>" in red, never only on the console.
template <typename T, typename Ok>
void consultar(QObject *contexto, const QString &noLeido, Lectura<T> lectura, Ok alTerminar)
{
    llamar(contexto, std::move(lectura), std::move(alTerminar),
           [contexto, noLeido](const QString &falla) { Detalle::mostrarFalla(contexto, noLeido, falla); });
}

} // namespace Asincrono
