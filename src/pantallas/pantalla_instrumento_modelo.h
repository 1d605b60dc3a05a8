#pragma once
// The score table of the instrument screens: the rows of the item shown, one
// record per student with what its fields hold and what its saves did, and
// the view that paints them with one live editor.

#include "pantalla_instrumento.h"

#include "widgets/delegado_campos.h"

#include <QAbstractTableModel>
#include <functional>
#include <optional>

class QTimer;

// One student's row of the item shown.
struct FilaNotas {
    qint64 inscripcion = 0;
    QString nombre;
    QString textoNota;                // what the score field holds
    std::optional<double> nota;       // the score the field gives
    std::optional<double> almacenada; // the score last written or read
    QString observacion;
    bool excedida = false;             // above the maximum (families with a remark keep it, marked)
    bool observacionPendiente = false; // a remark typed and not queued yet
    QString error;                     // why the score typed is refused
    std::optional<bool> guardando;     // true while saving, false after a failure

    // Back to nothing typed, read or saved; the student stays.
    void vaciar()
    {
        FilaNotas vacia;
        vacia.inscripcion = inscripcion;
        vacia.nombre = nombre;
        *this = vacia;
    }
};

// The rows of the selected item: the screen's students in their order. Only
// the teacher's typing arrives through setData; it is kept in the row and
// told by notaEscrita / observacionEscrita. The screen changes a row through
// cambiar(), which redraws that row only.
class ModeloNotasItem : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloNotasItem(bool conObservacion, QObject *padre);

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &i, int rol) const override;
    bool setData(const QModelIndex &i, const QVariant &valor, int rol) override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;

    // The rows of these students (grupo_estudiante_id, nombre_completo): the
    // same students keep their rows and state (only redrawn), others refill it.
    void rellenar(const Filas &estudiantes);
    // The item shown: its maximum, and the percentage a score gives.
    void setItem(double maximo, std::function<double(double)> porcentaje);
    // Whether the scores are read: only then the fields can be typed in.
    bool cargadas() const { return _cargadas; }
    void setCargadas(bool cargadas);
    // Every row back to nothing typed, read or saved.
    void vaciar();

    int filaDe(qint64 ge) const { return _indices.value(ge, -1); }
    const FilaNotas *fila(qint64 ge) const;
    // Changes the enrolment's row and redraws it (nothing without the row).
    void cambiar(qint64 ge, const std::function<void(FilaNotas &)> &cambio);
    // Changes every row and redraws them all.
    void cambiarTodas(const std::function<void(FilaNotas &)> &cambio);
    void todoCambiado();

    // The tooltip of the mark above the maximum.
    QString textoMarca() const;

signals:
    void notaEscrita(qint64 ge);
    void observacionEscrita(qint64 ge);

private:
    void _filaCambiada(int fila);

    bool _conObservacion;
    bool _cargadas = false;
    double _maximo = 0.0;
    std::function<double(double)> _porcentaje;
    QList<FilaNotas> _filas;
    QHash<qint64, int> _indices;
};

// The view of the score table: every row in one list that scrolls, the
// name and the remark taking the spare width (3 to 2, the name never less
// than its least). Tab goes from field to field in the rows' order; only a
// field takes a click. A row's height follows its error text, and a row
// saving turns its ring.
class VistaNotasItem : public TablaCampos {
public:
    VistaNotasItem(ModeloNotasItem *modelo, bool conPorcentaje, bool conObservacion);

    // The open field follows the scores' state (disabled while they load).
    void habilitarEditor(bool habilitado);

protected:
    // Tab stops at the score and remark fields, typed in or not yet (while
    // the scores load, Tab keeps the student's place).
    bool esParada(const QModelIndex &i) const override;
    int altoDeFila(int fila) const override;
    void filasCambiadas(int primera, int ultima) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    class DelegadoNotasItem;

    void _girar();

    ModeloNotasItem *_modelo;
    DelegadoNotasItem *_delegado;
    QTimer *_giro;
};
