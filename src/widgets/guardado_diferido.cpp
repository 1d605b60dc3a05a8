#include "guardado_diferido.h"
#include "asincrono.h"

#include <QTimer>
#include <algorithm>

GuardadoDiferido::GuardadoDiferido(QObject *duenno) : QObject(duenno) {}

GuardadoDiferido::~GuardadoDiferido()
{
    QList<qint64> filas = _pendientes.keys();
    std::sort(filas.begin(), filas.end());
    for (qint64 f : filas)
        _encolar(f, false);
}

void GuardadoDiferido::programar(qint64 fila, int demoraMs, Guardado guardado)
{
    _pendientes.insert(fila, std::move(guardado));
    QTimer *&t = _timers[fila];
    if (!t) {
        t = new QTimer(this);
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, [this, fila] { _encolar(fila, true); });
    }
    t->start(demoraMs);
}

void GuardadoDiferido::cancelar(qint64 fila)
{
    _pendientes.remove(fila);
    if (QTimer *t = _timers.value(fila))
        t->stop();
}

void GuardadoDiferido::vaciar()
{
    QList<qint64> filas = _pendientes.keys();
    std::sort(filas.begin(), filas.end());
    for (qint64 f : filas)
        _encolar(f, true);
}

void GuardadoDiferido::vaciar(qint64 fila)
{
    if (_pendientes.contains(fila))
        _encolar(fila, true);
}

void GuardadoDiferido::_encolar(qint64 fila, bool conAvisos)
{
    auto it = _pendientes.find(fila);
    if (it == _pendientes.end())
        return;
    Guardado g = std::move(it.value());
    _pendientes.erase(it);
    if (QTimer *t = _timers.value(fila))
        t->stop();
    if (!g.escritura)
        return;
    QFuture<void> futuro = BaseDatos::trabajo([escritura = std::move(g.escritura)](Conexion &c) { escritura(c); });
    if (!conAvisos)
        return;
    if (g.alEncolar)
        g.alEncolar();
    if (g.alTerminar) {
        // Dies with its owner: a screen closed meanwhile is never touched.
        auto alTerminar = g.alTerminar;
        asincrono::llamar(
            this, futuro, [alTerminar] { alTerminar(QString()); },
            [alTerminar](const QString &error) { alTerminar(error.isEmpty() ? QStringLiteral("Error") : error); });
    }
}
