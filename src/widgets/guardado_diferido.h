#pragma once
// The delayed save of a table whose rows are saved by themselves after a
// pause in typing (scores, remarks, notes): at most one pending save per row
// of an item (a student's score of one exam, a student's note of one
// evidence), kept under that item and row whatever the screen shows later.
//
// A save is captured whole when it is typed (its item, its values): what it
// writes never depends on what the screen shows later. Its write and whatever
// must follow it (the recomputation of a grade) run as ONE job on the
// database worker. vaciar() queues every pending save at once: a screen calls
// it before another item is selected and before every reload, so that the
// reload, queued after them, reads them back. Destroying the object (the
// screen closes) queues what is pending too: nothing typed is dropped.
//
// A save that fails stays pending until its row of its item is typed into
// again or the save succeeds: every save queued takes the failed ones along,
// and while one has failed they are tried again every few seconds by
// themselves. With vigilarSalida() the page's back arrow flushes first and
// keeps the page open while saves fail, telling the teacher; a second press
// leaves. The application window asks before it closes while any fail
// (textoNoGuardadosTodos()), its question following the tries
// (seguirFallidos()), and gives up on them when the teacher leaves without
// them (abandonarFallidos()).

#include "servicios/base_datos.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <compare>
#include <functional>

class Pantalla;
class QTimer;
class SalidaGuardada;

class GuardadoDiferido : public QObject {
    Q_OBJECT
public:
    // How long after a failure the failed saves are tried again.
    static constexpr int kReintentoMs = 5000;

    // Where a save belongs: the item the table shows (an exam, an evidence)
    // and the row (a student's enrolment).
    struct Clave {
        qint64 item = 0;
        qint64 fila = 0;
        friend bool operator==(const Clave &, const Clave &) = default;
        friend std::strong_ordering operator<=>(const Clave &, const Clave &) = default;
        friend size_t qHash(const Clave &c, size_t semilla = 0) { return qHashMulti(semilla, c.item, c.fila); }
    };

    struct Guardado {
        // Runs on the worker, inside the job's transaction; a failed save
        // runs it again when it is retried.
        std::function<void(Conexion &)> escritura;
        // On the user-interface thread when the save is queued (not while
        // the owner is being destroyed).
        std::function<void()> alEncolar;
        // On the user-interface thread when the job ends, while the owner
        // lives: an empty text on success, else the failure's text. After a
        // failure the save is already kept again (fallido()) when it runs.
        std::function<void(const QString &error)> alTerminar;
        // What the save writes, as the screen shows it: given back by
        // valor() while the save waits, so that a screen that reads its
        // rows again shows what a failed save still holds.
        QVariant valor;
    };

    explicit GuardadoDiferido(QObject *duenno);
    ~GuardadoDiferido() override;

    // Replaces the pending save of the row of the item (a failed one too)
    // with `guardado`, due `demoraMs` later.
    void programar(Clave clave, int demoraMs, Guardado guardado);
    // Drops the pending save of the row of the item, a failed one too.
    void cancelar(Clave clave);
    // Drops every save of the item (it is being deleted), queued ones too:
    // their failures are not kept.
    void cancelarItem(qint64 item);
    // Whether the row of the item has a save waiting (for its pause, or
    // after a failure).
    bool pendiente(Clave clave) const { return _pendientes.contains(clave); }
    int pendientes() const { return int(_pendientes.size()); }
    // What the waiting save of the row holds (Guardado::valor; none without one).
    QVariant valor(Clave clave) const { return _pendientes.value(clave).valor; }
    // Saves whose last try failed, waiting to be tried again.
    bool fallido(Clave clave) const { return _fallidos.contains(clave); }
    int fallidos() const { return int(_fallidos.size()); }
    // The rows (students) with a failed save, under any item.
    QSet<qint64> filasFallidas() const;
    // Whether saves are queued whose results have not come back yet.
    bool enCurso() const { return _enCurso > 0; }
    // Queues every pending save now (failed ones again), in order, as one
    // job (one commit).
    void vaciar();
    // Queues the row's pending save now, if there is one, with the failed ones.
    void vaciar(Clave clave);

    // The back arrow of `pagina` (its SalidaGuardada) flushes first and
    // closes the page only once every save is written, saying "Guardando
    // <que>…" meanwhile; while some fail the page stays, with a red message
    // "No se pudieron guardar <que> de N estudiantes…", and the next press
    // leaves without them. `que` names what a row holds ("las notas").
    void vigilarSalida(Pantalla *pagina, const QString &que);
    // "No se pudieron guardar <que> de N estudiante(s)".
    QString textoNoGuardados(int n) const;

    // Queues the pending saves of every live instance and waits until the
    // database worker has written them (the desktop is about to end the
    // session), waiting for another program's lock on the file one lock
    // wait in all (BaseDatos::limitarEsperas). Runs on the user-interface
    // thread.
    static void vaciarTodosYEsperar();
    // Queues the pending saves of every live instance (failed ones again)
    // and calls `listo` on the user-interface thread once no save of the
    // program (these and every other, GuardadosEnCurso) is waiting for a
    // result, never before this returns; not once `contexto` is gone.
    static void vaciarTodos(QObject *contexto, std::function<void()> listo);
    // What failed in every live instance, each sentence naming what its rows
    // hold with the number of students, ended by a full stop ("No se
    // pudieron guardar las notas de 2 estudiantes."); empty when nothing failed.
    static QString textoNoGuardadosTodos();
    // Whether any live instance has saves waiting or running; whether any
    // has saves that failed.
    static bool hayPorGuardar();
    static bool hayFallidos();
    // Calls `alCambiar` on the user-interface thread, while `contexto`
    // lives, whenever what failed may have changed: a save came back, or an
    // instance went away (GuardadosEnCurso::seguir).
    static void seguirFallidos(QObject *contexto, std::function<void()> alCambiar);
    // While set, the failed saves of every instance are tried again a moment
    // after each try instead of kReintentoMs later: while the window's close
    // asks about them, its count follows another program's release of the
    // file at once.
    static void reintentarPronto(bool pronto);
    // The closing gives up on the saves that failed: every live instance
    // drops them, so that nothing tries them again (its destruction
    // neither), and the console tells what was not saved.
    static void abandonarFallidos();

private:
    void _encolarTodos(bool conAvisos);
    void _encolarClaves(QList<Clave> claves, bool conAvisos);
    void _alTerminarClave(Clave clave, quint64 generacion, const Guardado &g, const QString &error);
    void _terminado();
    void _reintentar();
    void _abandonarFallidos();

    QHash<Clave, Guardado> _pendientes;
    QHash<Clave, QTimer *> _timers;
    // Saves of _pendientes that failed (no timer of their own runs for them).
    QSet<Clave> _fallidos;
    // Grows whenever a row of an item is typed into or cancelled: the result
    // of an older save of it never puts it back as pending.
    QHash<Clave, quint64> _generacion;
    // The text of the last failure, for the console.
    QString _ultimoError;
    // Tries the failed saves again, a while after the last failure.
    QTimer *_reintento;
    int _enCurso = 0;
    QString _que;
    // The page's back arrow (vigilarSalida), told of every job.
    QPointer<SalidaGuardada> _salida;
};
