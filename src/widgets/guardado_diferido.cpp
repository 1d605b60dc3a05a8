#include "guardado_diferido.h"
#include "asincrono.h"
#include "guardados_en_curso.h"
#include "navegacion.h"
#include "salida_guardada.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <memory>

namespace {
// Every live instance, for the flush before the session ends.
QList<GuardadoDiferido *> &instancias()
{
    static QList<GuardadoDiferido *> lista;
    return lista;
}

// The failed saves are tried again this soon while the window's close asks
// about them (reintentarPronto), instead of kReintentoMs later.
bool g_pronto = false;
constexpr int kReintentoProntoMs = 200;

QString noGuardados(const QString &que, int n) { return SalidaGuardada::noGuardados(que, n); }

// What was not saved, on the console: once the owner is gone, or the
// closing gave up on it, there is nobody else to tell.
void avisarEnConsola(const QString &que, int n, const QString &error)
{
    qWarning().noquote() << "❌ " + noGuardados(que, n) + ": " + error;
}
} // namespace

GuardadoDiferido::GuardadoDiferido(QObject *duenno) : QObject(duenno), _reintento(new QTimer(this))
{
    instancias().append(this);
    _reintento->setSingleShot(true);
    _reintento->setInterval(kReintentoMs);
    connect(_reintento, &QTimer::timeout, this, &GuardadoDiferido::_reintentar);
}

GuardadoDiferido::~GuardadoDiferido()
{
    instancias().removeOne(this);
    _encolarTodos(false);
    // Whoever waits for every save stops waiting for the answers this
    // instance will not hear.
    for (; _enCurso > 0; --_enCurso)
        GuardadosEnCurso::terminar();
    GuardadosEnCurso::avisar();
}

void GuardadoDiferido::vaciarTodosYEsperar()
{
    const QDeadlineTimer antes = BaseDatos::limiteEsperas();
    BaseDatos::limitarEsperas(std::min(antes, QDeadlineTimer(BaseDatos::kEsperaBloqueoMs)));
    for (GuardadoDiferido *g : std::as_const(instancias()))
        g->vaciar();
    BaseDatos::esperarTrabajos();
    BaseDatos::limitarEsperas(antes);
}

void GuardadoDiferido::seguirFallidos(QObject *contexto, std::function<void()> alCambiar)
{
    GuardadosEnCurso::seguir(contexto, std::move(alCambiar));
}

void GuardadoDiferido::reintentarPronto(bool pronto)
{
    g_pronto = pronto;
    if (!pronto)
        return;
    for (GuardadoDiferido *g : std::as_const(instancias()))
        if (g->_reintento->isActive())
            g->_reintento->start(kReintentoProntoMs);
}

void GuardadoDiferido::abandonarFallidos()
{
    for (GuardadoDiferido *g : std::as_const(instancias()))
        g->_abandonarFallidos();
}

void GuardadoDiferido::_abandonarFallidos()
{
    if (_fallidos.isEmpty())
        return;
    avisarEnConsola(_que, int(filasFallidas().size()), _ultimoError);
    for (const Clave &c : std::as_const(_fallidos)) {
        ++_generacion[c];
        _pendientes.remove(c);
    }
    _fallidos.clear();
    _reintento->stop();
}

void GuardadoDiferido::vaciarTodos(QObject *contexto, std::function<void()> listo)
{
    for (GuardadoDiferido *g : std::as_const(instancias()))
        g->vaciar();
    GuardadosEnCurso::alTerminarTodos(contexto, std::move(listo));
}

QString GuardadoDiferido::textoNoGuardadosTodos()
{
    // The instances that name their rows alike are told together, each
    // student once.
    QStringList ques;
    QHash<QString, QSet<qint64>> filas;
    for (const GuardadoDiferido *g : std::as_const(instancias())) {
        if (g->_fallidos.isEmpty())
            continue;
        if (!filas.contains(g->_que))
            ques.append(g->_que);
        filas[g->_que].unite(g->filasFallidas());
    }
    QStringList frases;
    for (const QString &que : std::as_const(ques))
        frases.append(noGuardados(que, int(filas.value(que).size())) + QLatin1Char('.'));
    return frases.join(QLatin1Char(' '));
}

bool GuardadoDiferido::hayPorGuardar()
{
    return std::any_of(instancias().cbegin(), instancias().cend(),
                       [](const GuardadoDiferido *g) { return !g->_pendientes.isEmpty() || g->_enCurso > 0; });
}

bool GuardadoDiferido::hayFallidos()
{
    return std::any_of(instancias().cbegin(), instancias().cend(),
                       [](const GuardadoDiferido *g) { return !g->_fallidos.isEmpty(); });
}

QString GuardadoDiferido::textoNoGuardados(int n) const { return noGuardados(_que, n); }

QSet<qint64> GuardadoDiferido::filasFallidas() const
{
    QSet<qint64> filas;
    for (const Clave &c : _fallidos)
        filas.insert(c.fila);
    return filas;
}

void GuardadoDiferido::programar(Clave clave, int demoraMs, Guardado guardado)
{
    ++_generacion[clave];
    _fallidos.remove(clave);
    if (_salida)
        _salida->reanudar();
    _pendientes.insert(clave, std::move(guardado));
    QTimer *&t = _timers[clave];
    if (!t) {
        t = new QTimer(this);
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, [this, clave] { vaciar(clave); });
    }
    t->start(demoraMs);
}

void GuardadoDiferido::cancelar(Clave clave)
{
    ++_generacion[clave];
    _fallidos.remove(clave);
    _pendientes.remove(clave);
    if (QTimer *t = _timers.value(clave))
        t->stop();
}

void GuardadoDiferido::cancelarItem(qint64 item)
{
    QList<Clave> claves;
    for (auto it = _generacion.cbegin(); it != _generacion.cend(); ++it)
        if (it.key().item == item)
            claves.append(it.key());
    for (const Clave &c : std::as_const(claves))
        cancelar(c);
}

void GuardadoDiferido::vaciar() { _encolarTodos(true); }

void GuardadoDiferido::vaciar(Clave clave)
{
    if (!_pendientes.contains(clave))
        return;
    // The failed saves go along: the database that took this one may take them.
    QList<Clave> claves = _fallidos.values();
    if (!_fallidos.contains(clave))
        claves.append(clave);
    _encolarClaves(std::move(claves), true);
}

void GuardadoDiferido::_reintentar() { _encolarClaves(_fallidos.values(), true); }

void GuardadoDiferido::_alTerminarClave(Clave clave, quint64 generacion, const Guardado &g, const QString &error)
{
    // A failed save waits for the next try, unless the row was typed into
    // (or cancelled) since it was queued: then the newer input rules.
    if (!error.isEmpty() && _generacion.value(clave) == generacion && !_pendientes.contains(clave)) {
        _pendientes.insert(clave, g);
        _fallidos.insert(clave);
        _ultimoError = error;
    }
    if (g.alTerminar)
        g.alTerminar(error);
}

void GuardadoDiferido::_terminado()
{
    if (--_enCurso == 0) {
        if (_fallidos.isEmpty())
            _reintento->stop();
        else if (!_reintento->isActive())
            _reintento->start(g_pronto ? kReintentoProntoMs : kReintentoMs);
    }
    // What failed is known: the window's question follows it.
    GuardadosEnCurso::terminar();
    // Last: the page may close on it.
    if (_salida)
        _salida->terminar();
}

void GuardadoDiferido::_encolarTodos(bool conAvisos) { _encolarClaves(_pendientes.keys(), conAvisos); }

void GuardadoDiferido::_encolarClaves(QList<Clave> claves, bool conAvisos)
{
    claves.erase(std::remove_if(claves.begin(), claves.end(), [this](const Clave &c) { return !_pendientes.contains(c); }),
                 claves.end());
    if (claves.isEmpty())
        return;
    std::sort(claves.begin(), claves.end());
    // The saves in one job: one commit for all of them, each in its own
    // savepoint, so that a failing one leaves the others written.
    QList<std::function<void(Conexion &)>> escrituras;
    QList<Guardado> avisos;
    QList<quint64> generaciones;
    for (const Clave &c : std::as_const(claves)) {
        Guardado g = _pendientes.take(c);
        _fallidos.remove(c);
        if (QTimer *t = _timers.value(c))
            t->stop();
        escrituras.append(g.escritura);
        avisos.append(std::move(g));
        generaciones.append(_generacion.value(c));
    }
    const QString que = _que;
    QFuture<QStringList> futuro = BaseDatos::trabajoSinTransaccion([claves, escrituras, conAvisos, que] {
        // One text per save: empty when it was written. A failure of the
        // whole job (the write lock not had, the commit refused) is each
        // save's.
        QStringList errores;
        try {
            Conexion &c = BaseDatos::database();
            errores = c.transaccion([&] {
                QStringList textos;
                for (int i = 0; i < claves.size(); ++i) {
                    QString error;
                    if (escrituras[i]) {
                        try {
                            c.transaccion([&] { escrituras[i](c); });
                        } catch (const std::exception &e) {
                            error = textoDeError(e);
                        }
                    }
                    textos.append(error);
                }
                return textos;
            });
        } catch (const std::exception &e) {
            errores = QStringList(claves.size(), textoDeError(e));
        }
        if (!conAvisos) {
            QSet<qint64> filasFallidas;
            for (int i = 0; i < claves.size(); ++i)
                if (!errores[i].isEmpty())
                    filasFallidas.insert(claves[i].fila);
            if (!filasFallidas.isEmpty())
                avisarEnConsola(que, int(filasFallidas.size()),
                                *std::find_if(errores.cbegin(), errores.cend(),
                                              [](const QString &e) { return !e.isEmpty(); }));
        }
        return errores;
    });
    if (!conAvisos)
        return;
    for (const Guardado &g : std::as_const(avisos))
        if (g.alEncolar)
            g.alEncolar();
    ++_enCurso;
    GuardadosEnCurso::empezar();
    if (_salida)
        _salida->empezar();
    // Dies with its owner: a screen closed meanwhile is never touched.
    Asincrono::Detalle::enContexto(
        this, futuro,
        [this, claves, avisos, generaciones](const QStringList &errores) {
            for (int i = 0; i < claves.size(); ++i)
                _alTerminarClave(claves[i], generaciones[i], avisos[i], errores.value(i));
            _terminado();
        },
        [this, claves, avisos, generaciones](const QString &error) {
            for (int i = 0; i < claves.size(); ++i)
                _alTerminarClave(claves[i], generaciones[i], avisos[i],
                                 error.isEmpty() ? QStringLiteral("Error") : error);
            _terminado();
        });
}

void GuardadoDiferido::vigilarSalida(Pantalla *pagina, const QString &que)
{
    _que = que;
    _salida = SalidaGuardada::de(pagina);
    _salida->setQue(que);
    _salida->setDiferido(this);
}
