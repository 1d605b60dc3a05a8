#include "guardado_diferido.h"
#include "asincrono.h"

#include <QTimer>
#include <algorithm>

GuardadoDiferido::GuardadoDiferido(QObject *duenno) : QObject(duenno) {}

GuardadoDiferido::~GuardadoDiferido() { _encolarTodos(false); }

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

void GuardadoDiferido::vaciar() { _encolarTodos(true); }

void GuardadoDiferido::_encolarTodos(bool conAvisos)
{
    if (_pendientes.isEmpty())
        return;
    if (_pendientes.size() == 1) {
        _encolar(_pendientes.cbegin().key(), conAvisos);
        return;
    }
    // Every pending save in one job: one commit for all of them, each row in
    // its own savepoint, so that a failing row leaves the others written.
    QList<qint64> filas = _pendientes.keys();
    std::sort(filas.begin(), filas.end());
    QList<std::function<void(Conexion &)>> escrituras;
    QList<Guardado> avisos;
    for (qint64 f : filas) {
        Guardado g = _pendientes.take(f);
        if (QTimer *t = _timers.value(f))
            t->stop();
        escrituras.append(std::move(g.escritura));
        g.escritura = nullptr;
        avisos.append(std::move(g));
    }
    QFuture<QHash<qint64, QString>> futuro = BaseDatos::trabajo([filas, escrituras](Conexion &c) {
        QHash<qint64, QString> errores;
        for (int i = 0; i < filas.size(); ++i) {
            if (!escrituras[i])
                continue;
            try {
                c.transaccion([&] { escrituras[i](c); });
            } catch (const std::exception &e) {
                errores.insert(filas[i], textoDeError(e));
            }
        }
        return errores;
    });
    if (!conAvisos)
        return;
    for (const Guardado &g : avisos)
        if (g.alEncolar)
            g.alEncolar();
    asincrono::llamar(
        this, futuro,
        [filas, avisos](const QHash<qint64, QString> &errores) {
            for (int i = 0; i < filas.size(); ++i)
                if (avisos[i].alTerminar)
                    avisos[i].alTerminar(errores.value(filas[i]));
        },
        [avisos](const QString &error) {
            for (const Guardado &g : avisos)
                if (g.alTerminar)
                    g.alTerminar(error.isEmpty() ? QStringLiteral("Error") : error);
        });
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
