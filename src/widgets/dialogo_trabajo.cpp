#include "dialogo_trabajo.h"

DialogoTrabajo::DialogoTrabajo(QWidget *origen, const QString &titulo) : Dialogo(origen, titulo)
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

void DialogoTrabajo::acabarCon(const QString &error, const QString &exito, TipoMensaje tipo,
                               const std::function<void()> &alTerminar)
{
    if (!acabar())
        return;
    if (!error.isEmpty()) {
        BarraMensajes::error(this, QStringLiteral("Error: ") + error);
        return;
    }
    if (!exito.isEmpty())
        BarraMensajes::mostrar(this, exito, tipo);
    if (alTerminar)
        alTerminar();
    aceptar();
}
