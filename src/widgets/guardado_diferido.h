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

#include "servicios/base_datos.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QTimer;

class GuardadoDiferido : public QObject {
    Q_OBJECT
public:
    struct Guardado {
        // Runs on the worker, inside the job's transaction.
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

    // Replaces the row's pending save with `guardado`, due `demoraMs` later.
    void programar(qint64 fila, int demoraMs, Guardado guardado);
    // Drops the row's pending save.
    void cancelar(qint64 fila);
    bool pendiente(qint64 fila) const { return _pendientes.contains(fila); }
    int pendientes() const { return int(_pendientes.size()); }
    // Queues every pending save now, in row order.
    void vaciar();
    // Queues the row's pending save now, if there is one.
    void vaciar(qint64 fila);

private:
    void _encolar(qint64 fila, bool conAvisos);

    QHash<qint64, Guardado> _pendientes;
    QHash<qint64, QTimer *> _timers;
};
