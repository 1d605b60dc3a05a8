#pragma once
// The back arrow of a page that saves (Esc presses it too): the page does not
// go while a save of its own runs. Pressed then, the page says at once what
// it waits for, each save in its own words ("Guardando las notas…" for its
// rows, "Eliminando "Parcial 1"…" for a delete; a ring before it), and waits
// for its saves to end, which is one lock wait at most (a save waits that long for
// another program's hold of the file, then fails). Then it closes, unless a
// save failed: it stays, with the values as they were typed and the red
// message of what was not saved, and the next press leaves without it.
//
// The saves are those started with Asincrono::guardar from the page (or a
// widget or object on it), and those of the page's GuardadoDiferido
// (GuardadoDiferido::vigilarSalida): the press queues its waiting rows
// first, and its failed rows keep the page too.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class GuardadoDiferido;
class Pantalla;

class SalidaGuardada : public QObject {
    Q_OBJECT
public:
    // The one of `pagina`, made on first use: from then on it answers the
    // page's back arrow (Pantalla::setAntesDeVolver).
    static SalidaGuardada *de(Pantalla *pagina);
    // The one of the page that holds `objeto` (the page itself, a widget on
    // it or an object below it); null when no page holds it.
    static SalidaGuardada *deLaPaginaDe(QObject *objeto);

    // "No se pudieron guardar <que> de N estudiante(s)"; `que` empty is
    // "los cambios".
    static QString noGuardados(const QString &que, int n);

    // What the page's rows hold, in its words ("las notas"): "Guardando las
    // notas…" while the back arrow waits for them.
    void setQue(const QString &que) { _que = que; }
    // What the back arrow says while it waits: the words of each save that
    // runs, once each, in the order they began.
    QString textoGuardando() const;
    // A save's words while it runs, from those naming it as not done: "No se
    // pudo eliminar la evidencia" is "Eliminando la evidencia…" (a regular
    // verb's gerund); a text of another shape, "Guardando los cambios…".
    static QString textoEnCurso(const QString &noGuardado);
    // The page's rows saved by themselves.
    void setDiferido(GuardadoDiferido *diferido);

    // A save of the page has been queued: the back arrow waits for it.
    // `noGuardado` names it as not done ("No se pudo eliminar la entrada");
    // empty, it is a save of the page's rows (setDiferido).
    void empezar(const QString &noGuardado = QString());
    // Its answer has come, `fallido` when it was not written (the failed
    // rows of the GuardadoDiferido are read from it).
    void terminar(const QString &noGuardado = QString(), bool fallido = false);
    // Something new was asked since the page told what failed (a row typed
    // into, a button's save): the next press waits for it again.
    void reanudar();
    // Whether saves of the page have answers to come.
    bool guardando() const { return !_enCurso.isEmpty(); }

private:
    explicit SalidaGuardada(Pantalla *pagina);
    void _alVolver(std::function<void(bool)> listo);
    // What fails now, in sentences; empty when nothing does.
    QString _fallos() const;
    static QString _aviso(const QString &fallos);
    void _mostrarAviso(const QString &fallos);
    // "Guardando…" with what the page waits for now.
    void _mostrarEspera();

    Pantalla *_pagina;
    QPointer<GuardadoDiferido> _diferido;
    QString _que;
    // What each save that runs names as not done (empty: the rows).
    QStringList _enCurso;
    // What the last button's save that failed did not save, since the
    // press or the last save asked.
    QString _falloUnico;
    // The press waiting for the saves to end.
    std::function<void(bool)> _listo;
    // Told what failed, with nothing new asked since: the next press leaves.
    bool _avisado = false;
    // The notice as it was shown last (empty when none), and the wait's.
    QString _avisoMostrado;
    QString _esperaMostrada;
};
