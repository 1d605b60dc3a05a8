#include "guardado_diferido.h"
#include "asincrono.h"
#include "mensajes.h"
#include "navegacion.h"

#include <QDebug>
#include <QTimer>
#include <algorithm>
#include <exception>

namespace {
// Every live instance, for the flush before the session ends.
QList<GuardadoDiferido *> &instancias()
{
    static QList<GuardadoDiferido *> lista;
    return lista;
}

QString noGuardados(const QString &que, int n)
{
    return QStringLiteral("No se pudieron guardar ") + (que.isEmpty() ? QStringLiteral("los cambios") : que)
           + QStringLiteral(" de ") + QString::number(n)
           + (n == 1 ? QStringLiteral(" estudiante") : QStringLiteral(" estudiantes"));
}
} // namespace

GuardadoDiferido::GuardadoDiferido(QObject *duenno) : QObject(duenno) { instancias().append(this); }

GuardadoDiferido::~GuardadoDiferido()
{
    instancias().removeOne(this);
    _encolarTodos(false);
}

void GuardadoDiferido::vaciarTodosYEsperar()
{
    for (GuardadoDiferido *g : std::as_const(instancias()))
        g->vaciar();
    BaseDatos::esperarTrabajos();
}

QString GuardadoDiferido::textoNoGuardados(int n) const { return noGuardados(_que, n); }

void GuardadoDiferido::programar(qint64 fila, int demoraMs, Guardado guardado)
{
    ++_generacion[fila];
    _fallidos.remove(fila);
    _avisado = false;
    _pendientes.insert(fila, std::move(guardado));
    QTimer *&t = _timers[fila];
    if (!t) {
        t = new QTimer(this);
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, [this, fila] { vaciar(fila); });
    }
    t->start(demoraMs);
}

void GuardadoDiferido::cancelar(qint64 fila)
{
    ++_generacion[fila];
    _fallidos.remove(fila);
    _pendientes.remove(fila);
    if (QTimer *t = _timers.value(fila))
        t->stop();
}

void GuardadoDiferido::vaciar() { _encolarTodos(true); }

void GuardadoDiferido::_alTerminarFila(qint64 fila, quint64 generacion, const Guardado &g, const QString &error)
{
    // A failed save waits for the next flush, unless the row was typed into
    // (or cancelled) since it was queued: then the newer input rules.
    if (!error.isEmpty() && _generacion.value(fila) == generacion && !_pendientes.contains(fila)) {
        _pendientes.insert(fila, g);
        _fallidos.insert(fila);
    }
    if (g.alTerminar)
        g.alTerminar(error);
}

void GuardadoDiferido::_terminado()
{
    if (--_enCurso > 0 || !_alQuedarLibre)
        return;
    auto alQuedarLibre = std::move(_alQuedarLibre);
    _alQuedarLibre = nullptr;
    alQuedarLibre();
}

void GuardadoDiferido::_encolarTodos(bool conAvisos)
{
    QList<qint64> filas = _pendientes.keys();
    std::sort(filas.begin(), filas.end());
    _encolarFilas(filas, conAvisos);
}

void GuardadoDiferido::vaciar(qint64 fila)
{
    if (_pendientes.contains(fila))
        _encolarFilas({fila}, true);
}

void GuardadoDiferido::_encolarFilas(const QList<qint64> &filas, bool conAvisos)
{
    if (filas.isEmpty())
        return;
    // The rows' saves in one job: one commit for all of them, each row in
    // its own savepoint, so that a failing row leaves the others written.
    QList<std::function<void(Conexion &)>> escrituras;
    QList<Guardado> avisos;
    QList<quint64> generaciones;
    for (qint64 f : filas) {
        Guardado g = _pendientes.take(f);
        _fallidos.remove(f);
        if (QTimer *t = _timers.value(f))
            t->stop();
        escrituras.append(g.escritura);
        avisos.append(std::move(g));
        generaciones.append(_generacion.value(f));
    }
    const QString que = _que;
    QFuture<QHash<qint64, QString>> futuro = BaseDatos::trabajo([filas, escrituras, conAvisos, que](Conexion &c) {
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
        // The owner is gone: the console is all that is left to tell.
        if (!conAvisos && !errores.isEmpty())
            qWarning().noquote() << "❌ " + noGuardados(que, int(errores.size())) + ": "
                                        + errores.value(*std::find_if(filas.cbegin(), filas.cend(),
                                                                      [&](qint64 f) { return errores.contains(f); }));
        return errores;
    });
    if (!conAvisos)
        return;
    for (const Guardado &g : avisos)
        if (g.alEncolar)
            g.alEncolar();
    ++_enCurso;
    // Dies with its owner: a screen closed meanwhile is never touched.
    Asincrono::llamar(
        this, futuro,
        [this, filas, avisos, generaciones](const QHash<qint64, QString> &errores) {
            for (int i = 0; i < filas.size(); ++i)
                _alTerminarFila(filas[i], generaciones[i], avisos[i], errores.value(filas[i]));
            _terminado();
        },
        [this, filas, avisos, generaciones](const QString &error) {
            for (int i = 0; i < filas.size(); ++i)
                _alTerminarFila(filas[i], generaciones[i], avisos[i], error.isEmpty() ? QStringLiteral("Error") : error);
            _terminado();
        });
}

void GuardadoDiferido::vigilarSalida(Pantalla *pagina, const QString &que)
{
    _pagina = pagina;
    _que = que;
    pagina->setAntesDeVolver([yo = QPointer<GuardadoDiferido>(this)](std::function<void(bool)> listo) {
        if (yo)
            yo->_alVolver(std::move(listo));
        else
            listo(true);
    });
}

void GuardadoDiferido::_alVolver(std::function<void(bool)> listo)
{
    // Told once already, with nothing typed since: the teacher leaves
    // without them (the closing tries them once more).
    if (_avisado || (_pendientes.isEmpty() && _enCurso == 0)) {
        listo(true);
        return;
    }
    vaciar();
    auto alFinal = [this, listo = std::move(listo)] {
        const int n = fallidos();
        if (n == 0) {
            listo(true);
            return;
        }
        _avisado = true;
        BarraMensajes::error(_pagina,
                             textoNoGuardados(n) + QStringLiteral(". Pulsá Atrás otra vez para salir sin guardar."));
        listo(false);
    };
    if (_enCurso == 0)
        alFinal();
    else
        _alQuedarLibre = std::move(alFinal);
}
