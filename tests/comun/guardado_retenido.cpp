#include "guardado_retenido.h"
#include "gui.h"
#include "widgets/mensajes.h"

#include <QDeadlineTimer>

namespace Prueba {

GuardadoRetenido::GuardadoRetenido(QAbstractButton *guardar) : _otro(QStringLiteral("BEGIN IMMEDIATE;"))
{
    if (!_otro.tomado() || !guardar)
        return;
    const int esperas = BaseDatos::esperasDeBloqueo();
    pulsar(guardar);
    _esperando = esperarQue([esperas] { return BaseDatos::esperasDeBloqueo() > esperas; });
}

GuardadoRetenido::~GuardadoRetenido()
{
    _otro.soltar();
    BaseDatos::limitarEsperas(QDeadlineTimer(QDeadlineTimer::Forever));
}

void GuardadoRetenido::agotarEspera() { BaseDatos::limitarEsperas(QDeadlineTimer(0)); }

ArchivoRetenido::~ArchivoRetenido() { soltar(); }

bool ArchivoRetenido::tomar()
{
    _otro = std::make_unique<OtroProceso>(QStringLiteral("BEGIN EXCLUSIVE;"));
    if (!_otro->tomado())
        return false;
    BaseDatos::limitarEsperas(QDeadlineTimer(0));
    return true;
}

void ArchivoRetenido::soltar()
{
    if (_otro)
        _otro->soltar();
    _otro.reset();
    BaseDatos::limitarEsperas(QDeadlineTimer(QDeadlineTimer::Forever));
}

void fallaSinPantalla(GuardadoRetenido &guardado, const std::function<void()> &cerrar, bool conVentana,
                      const QString &texto)
{
    QVERIFY(guardado.esperando());
    ContadorMensajes consola;
    cerrar();
    borrarPendientes();
    guardado.agotarEspera();
    if (conVentana) {
        ESPERAR_COMPARE(mensaje(), texto);
        QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
    } else {
        BaseDatos::esperarTrabajos();
    }
    QVERIFY2(consola.avisos().contains(QStringLiteral("❌ ") + texto), qPrintable(consola.avisos()));
}

} // namespace Prueba
