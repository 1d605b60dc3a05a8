#include "asincrono.h"
#include "mensajes.h"

#include <QDebug>
#include <QWidget>

namespace Asincrono::Detalle {

void Guardado::_enConsola()
{
    if (_dicho || _falla.isEmpty())
        return;
    _dicho = true;
    qWarning().noquote() << QStringLiteral("❌ ") + _noGuardado + QStringLiteral(": ") + _falla;
}

void Guardado::alAcabar(const QString &falla)
{
    QMutexLocker bloqueo(&_m);
    _acabado = true;
    _falla = falla;
    if (!_vivo)
        _enConsola();
}

void Guardado::alIrseContexto()
{
    QMutexLocker bloqueo(&_m);
    _vivo = false;
    if (_acabado && !_entregado)
        _enConsola();
}

bool Guardado::entregar(const QString &falla)
{
    {
        QMutexLocker bloqueo(&_m);
        if (_vivo) {
            _entregado = true;
            return true;
        }
        // On the console first, whether or not the worker got there yet.
        if (!falla.isEmpty()) {
            _falla = falla;
            _enConsola();
        }
    }
    // The screen went while the window stays: told over whatever shows now.
    if (!falla.isEmpty())
        BarraMensajes::error(nullptr, _noGuardado + QStringLiteral(": ") + falla);
    return false;
}

} // namespace Asincrono::Detalle

namespace Asincrono::Detalle {

void mostrarFalla(QObject *contexto, const QString &noGuardado, const QString &falla)
{
    QObject *o = contexto;
    while (o && !o->isWidgetType())
        o = o->parent();
    BarraMensajes::error(static_cast<QWidget *>(o), noGuardado + QStringLiteral(": ") + falla);
}

} // namespace Asincrono::Detalle
