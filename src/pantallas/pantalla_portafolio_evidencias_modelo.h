#pragma once
// The note sheet of the evidence screen: its rows, one record per student
// with the note its field holds and what its save did, and the view that
// paints them with one live editor. The screen changes a row through the
// model and hears of the teacher's typing by anotacionEscrita.

#include "servicios/base_datos.h"
#include "widgets/delegado_campos.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <functional>
#include <optional>

// One student's row of the selected evidence.
struct FilaAnotacion {
    // The save mark shown at the row's end.
    enum class Marca { Ninguna, Guardando, Fallida };

    qint64 inscripcion = 0;
    QString nombre;
    QString texto;                 // what the note field holds
    QString guardada;              // the note the file holds, as its field showed it
    std::optional<bool> guardando; // true while saving, false after a failed save

    Marca marca() const { return !guardando ? Marca::Ninguna : *guardando ? Marca::Guardando : Marca::Fallida; }
};

// The rows of the selection, in the students' order. A change of a row's
// note or mark redraws that row only; a new list of students resets.
class ModeloAnotaciones : public QAbstractTableModel {
    Q_OBJECT
public:
    // The name, the note and the save mark.
    enum Columna { kColNombre, kColNota, kColMarca, kColumnas };
    // Beyond Qt's roles: every cell answers its enrolment, the mark its
    // FilaAnotacion::Marca (as an int), the note what the file holds
    // (DelegadoCampos::kRolTextoGuardado: a note saves while its field is open).
    static constexpr int kRolInscripcion = Qt::UserRole;
    static constexpr int kRolMarca = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &i, int rol) const override;
    // The teacher's typing in a note: escribir().
    bool setData(const QModelIndex &i, const QVariant &valor, int rol) override;
    // Only the notes can be typed in, once they are read.
    Qt::ItemFlags flags(const QModelIndex &i) const override;

    // The rows of these students (grupo_estudiante_id, nombre_completo), in
    // their order: a student who stays keeps the row's note and mark.
    void rellenar(const Filas &estudiantes);
    const QList<FilaAnotacion> &filas() const { return _filas; }
    const FilaAnotacion *fila(qint64 ge) const;
    // The row of an enrolment (-1: none).
    int filaDe(qint64 ge) const { return _indices.value(ge, -1); }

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

    // The row's note is queued to be written / its write of `texto` (as the
    // field showed it) came back, an empty error on success.
    void guardadoEncolado(qint64 ge);
    void guardadoTerminado(qint64 ge, const QString &error, const QString &texto);

    // Changes every row (the notes read for the selection).
    void cambiarTodas(const std::function<void(FilaAnotacion &)> &cambio);

signals:
    // The teacher changed the row's note.
    void anotacionEscrita(qint64 ge);

private:
    void _cambiar(qint64 ge, const std::function<void(FilaAnotacion &)> &cambio);
    void _filaCambiada(int fila);
    void _todoCambiado();

    QList<FilaAnotacion> _filas;
    QHash<qint64, int> _indices;
    bool _cargadas = false;
};

// The sheet's view: every row shown (the page around it scrolls, to the
// row the keyboard reaches), with alternating shading; the name takes two
// parts of the spare width and the note three, the mark its 24 px. A row
// is as high as its note's field: one line, two when the note takes two.
// Tab goes from note to note; only a note takes a click.
class VistaAnotaciones : public TablaCampos {
public:
    explicit VistaAnotaciones(ModeloAnotaciones *modelo, QWidget *padre = nullptr);

protected:
    bool esParada(const QModelIndex &i) const override;
    int altoDeFila(int fila) const override;
    void filasCambiadas(int primera, int ultima) override;
    void mousePressEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollTo(const QModelIndex &i, ScrollHint pista) override;

private:
    class DelegadoAnotaciones;

    ModeloAnotaciones *_modelo;
    DelegadoAnotaciones *_delegado;
};
