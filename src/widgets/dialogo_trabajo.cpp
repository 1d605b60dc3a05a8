#include "dialogo_trabajo.h"

DialogoTrabajo::DialogoTrabajo(QWidget *origen, const QString &titulo) : Dialogo(origen, titulo), _origen(origen)
{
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
    deleteLater();
    return false;
}
