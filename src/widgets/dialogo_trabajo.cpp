/*
 * Tracks whether the dialog is busy and whether it was closed, so that a close during work defers
 * deletion until acabar() ends that work; it also ties the Cancelar and confirming buttons to the
 * busy state.
 */
#include "dialogo_trabajo.h"
#include "formulario.h"
#include "progreso.h"

#include <QPushButton>

DialogoTrabajo::DialogoTrabajo(QWidget *origen, const QString &titulo) : Dialogo(origen, titulo), _origen(origen)
{
    // A close while busy keeps the dialog alive; acabar() deletes it later.
    connect(this, &Dialogo::cerrado, this, [this] {
        _cerrado = true;
        if (!_ocupado)
            deleteLater();
    });
}

void DialogoTrabajo::empezar()
{
    _ocupado = true;
    if (alCambiarOcupado)
        alCambiarOcupado(true);
}

bool DialogoTrabajo::acabar()
{
    _ocupado = false;
    if (alCambiarOcupado)
        alCambiarOcupado(false);
    if (!_cerrado)
        return true;
    // Closed while busy: the deferred deletion happens here, and false tells the caller to show
    // nothing.
    deleteLater();
    return false;
}

BotonOcupado *DialogoTrabajo::agregarCancelarYConfirmar(const QString &texto, const QColor &color)
{
    QPushButton *cancelar = agregarBotonTexto(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    connect(cancelar, &QPushButton::clicked, this, [this] {
        if (!_ocupado)
            rechazar();
    });
    BotonOcupado *confirmar = botonConfirmar(this, texto, color);
    // Assignment replaces any earlier callback, so only the last pair added follows the busy
    // state.
    alCambiarOcupado = [confirmar, cancelar](bool ocupado) {
        confirmar->setOcupado(ocupado);
        cancelar->setEnabled(!ocupado);
    };
    return confirmar;
}
