#pragma once
// The delayed save of a table whose rows are saved by themselves after a
// pause in typing (scores, remarks, notes): at most one pending save per row.
//
// A save is captured whole when it is typed (its item, its values): what it
// writes never depends on what the screen shows later. Its write and whatever
// must follow it (the recomputation of a grade) run as ONE job on the
// database worker. vaciar() queues every pending save at once: a screen calls
// it before another item is selected and before every reload, so that the
// reload, queued after them, reads them back. Destroying the object (the
// screen closes) queues what is pending too: nothing typed is dropped.
//
// A save that fails stays pending (without a timer) until the row is typed
// into again or the save succeeds: every flush tries it again. With
// vigilarSalida() the page's back arrow flushes first and keeps the page open
// while saves fail, telling the teacher; a second press leaves.

#include "servicios/base_datos.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

class Pantalla;
class QTimer;

class GuardadoDiferido : public QObject {
    Q_OBJECT
public:
    struct Guardado {
        // Runs on the worker, inside the job's transaction; a failed save
        // runs it again when it is retried.
        std::function<void(Conexion &)> escritura;
        // On the user-interface thread when the save is queued (not while
        // the owner is being destroyed).
        std::function<void()> alEncolar;
        // On the user-interface thread when the job ends, while the owner
        // lives: an empty text on success, else the failure's text.
        std::function<void(const QString &error)> alTerminar;
    };

    explicit GuardadoDiferido(QObject *duenno);
    ~GuardadoDiferido() override;

    // Replaces the row's pending save (a failed one too) with `guardado`,
    // due `demoraMs` later.
    void programar(qint64 fila, int demoraMs, Guardado guardado);
    // Drops the row's pending save, a failed one too.
    void cancelar(qint64 fila);
    // Whether the row has a save waiting (for its pause, or after a failure).
    bool pendiente(qint64 fila) const { return _pendientes.contains(fila); }
    int pendientes() const { return int(_pendientes.size()); }
    // Rows whose last save failed and is waiting to be tried again.
    bool fallido(qint64 fila) const { return _fallidos.contains(fila); }
    int fallidos() const { return int(_fallidos.size()); }
    // Whether saves are queued whose results have not come back yet.
    bool enCurso() const { return _enCurso > 0; }
    // Queues every pending save now (failed ones again), in row order, as
    // one job (one commit).
    void vaciar();
    // Queues the row's pending save now, if there is one.
    void vaciar(qint64 fila);

    // The back arrow of `pagina` flushes first and closes the page only
    // once every save is written; while some fail the page stays, with a red
    // message "No se pudieron guardar <que> de N estudiantes…", and the next
    // press leaves without them. `que` names what a row holds ("las notas").
    void vigilarSalida(Pantalla *pagina, const QString &que);
    // "No se pudieron guardar <que> de N estudiante(s)".
    QString textoNoGuardados(int n) const;

    // Queues the pending saves of every live instance and waits until the
    // database worker has written them (the desktop is about to end the
    // session). Runs on the user-interface thread.
    static void vaciarTodosYEsperar();

private:
    void _encolarTodos(bool conAvisos);
    void _encolarFilas(const QList<qint64> &filas, bool conAvisos);
    void _alTerminarFila(qint64 fila, quint64 generacion, const Guardado &g, const QString &error);
    void _terminado();
    void _alVolver(std::function<void(bool)> listo);

    QHash<qint64, Guardado> _pendientes;
    QHash<qint64, QTimer *> _timers;
    // Rows of _pendientes whose save failed (no timer runs for them).
    QSet<qint64> _fallidos;
    // Grows whenever a row is typed into or cancelled: the result of an
    // older save of the row never puts it back as pending.
    QHash<qint64, quint64> _generacion;
    int _enCurso = 0;
    std::function<void()> _alQuedarLibre;
    QPointer<Pantalla> _pagina;
    QString _que;
    bool _avisado = false;
};
