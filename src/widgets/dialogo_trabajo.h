#pragma once
// A dialog whose actions run data operations. It is shown with abrir() and
// deletes itself once closed, but never while its work runs: while a save
// runs the dialog stays (Esc and a click outside wait for it, as its busy
// buttons do), and its answer is never dropped (guardar).

#include "widgets/asincrono.h"
#include "widgets/dialogos.h"
#include "widgets/mensajes.h"

#include <QPointer>
#include <functional>

class BotonOcupado;
#include <utility>

class DialogoTrabajo : public Dialogo {
    Q_OBJECT
public:
    // `origen` is the screen (or a control on it) the dialog was opened
    // from: its saves belong to that screen (its back arrow waits for them).
    explicit DialogoTrabajo(QWidget *origen, const QString &titulo = QString());

    bool ocupado() const { return _ocupado; }

    // "Cancelar", which closes the dialog, and the confirming button `texto`
    // in `color` on the action row: while a save runs the confirming button
    // shows it is busy and "Cancelar" is off (a write on its way cannot be
    // taken back). The confirming button's action is the caller's.
    BotonOcupado *agregarCancelarYConfirmar(const QString &texto, const QColor &color = Tema::kPrimario);

    // What a save does with its answer besides the dialog's own part.
    struct AlGuardar {
        // Shown on success, when not empty (green unless `tipo` says).
        QString exito;
        TipoMensaje tipo = TipoMensaje::Exito;
        // What the failure's reason follows in the dialog's red message.
        QString prefijoError = QStringLiteral("Error: ");
        // On success, the dialog stays open (it goes on to its next step)
        // instead of closing.
        bool seguirAbierto = false;
    };

    // Runs `escritura`, the dialog's save, which writes what the teacher
    // typed. While it runs the dialog is busy (alCambiarOcupado) and stays.
    // Its answer is never dropped:
    //  - written: the dialog closes (unless `como.seguirAbierto`), then
    //    `alGuardar(resultado)` (or `alGuardar()` for a write of nothing)
    //    runs while the dialog's screen lives, even when the dialog went
    //    meanwhile: the screen reloads and says what was done; then the
    //    success message shows, when the dialog was still open.
    //  - failed: while the dialog lives, "<prefijoError><reason>" in red over
    //    it, which stays with what was typed (`alFallar(reason)` instead,
    //    when given); with the dialog gone, "<noGuardado>: <reason>" on its
    //    screen's message bar; with the screen gone too, on the console and
    //    the window's message bar (Asincrono::guardar).
    // `noGuardado` names the save as not done ("No se pudo guardar el
    // instrumento").
    template <typename T, typename Ok>
    void guardar(const QString &noGuardado, Escritura<T> escritura, Ok alGuardar, const AlGuardar &como = {},
                 std::function<void(const QString &)> alFallar = {})
    {
        empezar();
        const QPointer<DialogoTrabajo> yo(this);
        QObject *contexto = _origen ? static_cast<QObject *>(_origen.data()) : this;
        const QPointer<QWidget> origen = _origen;
        Asincrono::guardar(
            contexto, noGuardado, std::move(escritura),
            [yo, como, alGuardar = std::move(alGuardar)](auto &&...resultado) mutable {
                // The dialog closes first, so that the focus is back on the
                // screen when the screen reloads.
                const bool abierto = yo && yo->_terminarTrabajo();
                if (abierto && !como.seguirAbierto)
                    yo->aceptar();
                alGuardar(std::forward<decltype(resultado)>(resultado)...);
                if (abierto && yo && !como.exito.isEmpty())
                    BarraMensajes::mostrar(yo, como.exito, como.tipo);
            },
            [yo, origen, noGuardado, como, alFallar = std::move(alFallar)](const QString &falla) {
                if (yo && yo->_terminarTrabajo()) {
                    if (alFallar)
                        alFallar(falla);
                    else
                        BarraMensajes::error(yo, como.prefijoError + falla);
                    return;
                }
                BarraMensajes::error(origen, noGuardado + QStringLiteral(": ") + falla);
            });
    }

    // Closed already (its answer may still come: it goes once it has).
    bool yaCerrado() const { return _cerrado; }

protected:
    // Marks work as running without a save of guardar() (a read the dialog
    // needs before it can go on); acabar() ends it, false when the dialog
    // was closed meanwhile (it then goes away).
    void empezar();
    bool acabar();
    // While work runs, Esc and a click outside wait for it.
    bool puedeDescartarse() const override { return !_ocupado; }

    std::function<void(bool ocupado)> alCambiarOcupado;

private:
    // The save's answer has come: whether the dialog is still open to show it.
    bool _terminarTrabajo() { return acabar(); }
    QPointer<QWidget> _origen;
    bool _ocupado = false;
    bool _cerrado = false;
};
