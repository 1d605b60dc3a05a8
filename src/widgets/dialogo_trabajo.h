#pragma once
// A dialog whose actions run data operations. It is shown with abrir() and
// deletes itself once closed, but never while its work runs: work started
// before a click outside runs to its end, shows nothing, and only then lets
// the dialog go.

#include "widgets/dialogos.h"
#include "widgets/mensajes.h"

#include <functional>

class DialogoTrabajo : public Dialogo {
    Q_OBJECT
public:
    explicit DialogoTrabajo(QWidget *origen, const QString &titulo = QString());

protected:
    bool ocupado() const { return _ocupado; }
    bool yaCerrado() const { return _cerrado; }
    // Marks the work as running (the subclass disables its buttons in
    // alCambiarOcupado).
    void empezar();
    // Ends the work; false when the dialog was closed meanwhile (it then goes away).
    bool acabar();
    // The usual end: with an error, "Error: <error>" in red and the dialog
    // stays; otherwise `exito` (when not empty) as a message of `tipo`,
    // then `alTerminar`, then the dialog closes.
    void acabarCon(const QString &error, const QString &exito, TipoMensaje tipo, const std::function<void()> &alTerminar);

    std::function<void(bool ocupado)> alCambiarOcupado;

private:
    bool _ocupado = false;
    bool _cerrado = false;
};
