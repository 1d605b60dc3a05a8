/*
 * Counts the saves whose answers have not come yet, in one registry built on first use and shared
 * by every static call. empezar raises the count. terminar lowers it, keeps the failure while
 * failures are watched, and when the count reaches zero posts each waiting callback to its context
 * as a queued call. It then calls the followers. alTerminarTodos posts at once when nothing is
 * pending, so its callback never runs inside the call. fallidos and abandonarFallidos read the
 * failures kept since vigilarFallos last cleared them.
 */
#include "guardados_en_curso.h"

#include <QDebug>
#include <QList>
#include <QPair>
#include <QPointer>

namespace {
using Aviso = QPair<QPointer<QObject>, std::function<void()>>;

struct Registro {
    int enCurso = 0;
    bool vigilando = false;
    // What failed while watched, and why.
    QList<QPair<QString, QString>> fallidos;
    // Who waits for every save to answer (alTerminarTodos).
    QList<Aviso> esperando;
    QList<Aviso> seguidores;
};

Registro &registro()
{
    static Registro r;
    return r;
}

void publicar(const Aviso &aviso)
{
    if (aviso.first)
        QMetaObject::invokeMethod(aviso.first.data(), aviso.second, Qt::QueuedConnection);
}
} // namespace

void GuardadosEnCurso::empezar() { ++registro().enCurso; }

void GuardadosEnCurso::terminar(const QString &noGuardado, const QString &falla)
{
    Registro &r = registro();
    // Clamped at zero, so a terminar without its empezar never makes the count negative, which
    // would keep it from reaching zero after the next save.
    r.enCurso = qMax(0, r.enCurso - 1);
    if (r.vigilando && !falla.isEmpty())
        r.fallidos.append({noGuardado, falla});
    if (r.enCurso == 0) {
        // The list is taken out whole, so each waiter is posted exactly once, and a later
        // alTerminarTodos starts a fresh list.
        const QList<Aviso> esperando = std::exchange(r.esperando, {});
        for (const Aviso &a : esperando)
            publicar(a);
    }
    avisar();
}

int GuardadosEnCurso::enCurso() { return registro().enCurso; }

void GuardadosEnCurso::alTerminarTodos(QObject *contexto, std::function<void()> listo)
{
    const Aviso aviso{QPointer<QObject>(contexto), std::move(listo)};
    if (registro().enCurso == 0)
        publicar(aviso);
    else
        registro().esperando.append(aviso);
}

void GuardadosEnCurso::seguir(QObject *contexto, std::function<void()> alCambiar)
{
    registro().seguidores.append({QPointer<QObject>(contexto), std::move(alCambiar)});
}

void GuardadosEnCurso::avisar()
{
    auto &lista = registro().seguidores;
    // Followers whose context was destroyed are dropped here, so the list does not keep growing
    // with dead entries.
    lista.removeIf([](const Aviso &s) { return s.first.isNull(); });
    // A copy: a follower may add or end others.
    const QList<Aviso> ahora = lista;
    for (const Aviso &s : ahora)
        if (s.first)
            s.second();
}

void GuardadosEnCurso::vigilarFallos(bool vigilar)
{
    registro().vigilando = vigilar;
    registro().fallidos.clear();
}

QStringList GuardadosEnCurso::fallidos()
{
    QStringList r;
    // Failures repeat by name: two failures of the same record give one entry, placed where it
    // first failed.
    for (const auto &[noGuardado, falla] : std::as_const(registro().fallidos))
        if (!r.contains(noGuardado))
            r.append(noGuardado);
    return r;
}

void GuardadosEnCurso::abandonarFallidos()
{
    for (const auto &[noGuardado, falla] : std::as_const(registro().fallidos))
        qWarning().noquote() << QStringLiteral("❌ ") + noGuardado + QStringLiteral(": ") + falla;
    registro().fallidos.clear();
}
