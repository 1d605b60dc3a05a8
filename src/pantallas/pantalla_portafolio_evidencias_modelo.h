#pragma once
// The rows of the evidence note sheet: one record per student with the note
// its field holds and what its save did. The sheet's fields show the rows;
// the screen changes a row through the model and hears of the teacher's
// typing by anotacionEscrita.

#include "servicios/base_datos.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>
#include <optional>

// One student's row of the selected evidence.
struct FilaAnotacion {
    // The save mark shown at the row's end.
    enum class Marca { Ninguna, Guardando, Fallida };

    qint64 inscripcion = 0;
    QString nombre;
    QString texto;                 // what the note field holds
    std::optional<bool> guardando; // true while saving, false after a failed save

    Marca marca() const { return !guardando ? Marca::Ninguna : *guardando ? Marca::Guardando : Marca::Fallida; }
};

class ModeloAnotaciones : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The rows of these students (grupo_estudiante_id, nombre_completo), in
    // their order: a student who stays keeps the row's note and mark.
    void rellenar(const Filas &estudiantes);
    const QList<FilaAnotacion> &filas() const { return _filas; }
    const FilaAnotacion *fila(qint64 ge) const;

    // Whether the notes of the selection are read: only then the fields can
    // be typed in, and only then typing counts.
    bool cargadas() const { return _cargadas; }
    void setCargadas(bool cargadas);
    // Every row back to no note and no mark (another evidence is selected);
    // cargadas() stays as it is.
    void vaciar();

    // What the teacher typed into the row's field: kept and told by
    // anotacionEscrita, once the notes are read and when it changes the note.
    void escribir(qint64 ge, const QString &texto);

    // The row's note is queued to be written / its write came back (an empty
    // error on success).
    void guardadoEncolado(qint64 ge);
    void guardadoTerminado(qint64 ge, const QString &error);

    // Changes the enrolment's row (nothing without it) and tells filaCambiada.
    void cambiar(qint64 ge, const std::function<void(FilaAnotacion &)> &cambio);
    // Changes every row and tells filasCambiadas.
    void cambiarTodas(const std::function<void(FilaAnotacion &)> &cambio);

signals:
    // The teacher changed the row's note.
    void anotacionEscrita(qint64 ge);
    // A row's note or mark changed by the screen.
    void filaCambiada(qint64 ge);
    // The rows, their order, their state or cargadas() changed.
    void filasCambiadas();

private:
    QList<FilaAnotacion> _filas;
    QHash<qint64, int> _indices;
    bool _cargadas = false;
};
