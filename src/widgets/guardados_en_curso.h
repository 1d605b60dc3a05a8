#pragma once
// Every save of the program whose answer has not come yet, however it was
// started: a button's save, a delete or a rename (Asincrono::guardar) and a
// table's rows saved by themselves (GuardadoDiferido) all count here. The
// window's close waits for them, and while it waits (vigilarFallos) the
// saves that fail are kept, so that its question names each one as it
// names the rows that failed, and the console names them when the program
// ends without them.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class GuardadosEnCurso {
public:
    // A save has been queued.
    static void empezar();
    // Its answer has come: `falla` is empty when it was written; else its
    // reason, and `noGuardado` names what was not saved ("No se pudo
    // guardar el registro del …").
    static void terminar(const QString &noGuardado = QString(), const QString &falla = QString());
    // How many saves have answers to come.
    static int enCurso();

    // Calls `listo` on the user-interface thread once no save has an answer
    // to come, never before this returns; not once `contexto` is gone.
    static void alTerminarTodos(QObject *contexto, std::function<void()> listo);
    // Calls `alCambiar`, while `contexto` lives, whenever a save's answer
    // has come or avisar() is called (what failed may have changed).
    static void seguir(QObject *contexto, std::function<void()> alCambiar);
    static void avisar();

    // From now on the saves that fail are kept (`vigilar`), or not; what was
    // kept before is forgotten.
    static void vigilarFallos(bool vigilar);
    // What failed since vigilarFallos(true), each once, in the order they
    // failed: "No se pudo guardar el registro del …".
    static QStringList fallidos();
    // The closing leaves without them: the console names each with its
    // reason, and they are forgotten.
    static void abandonarFallidos();
};
