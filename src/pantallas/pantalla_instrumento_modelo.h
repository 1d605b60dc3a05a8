#pragma once
// The score table of the instrument screens: the rows of the item shown, one
// record per student with what its fields hold and what its saves did, and
// the view that paints them with one live editor.

#include "servicios/base_datos.h"
#include "widgets/delegado_campos.h"

#include <QAbstractTableModel>
#include <QMetaType>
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
    QString observacionAlmacenada;     // the remark last written or read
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

// What a row asks to write once the teacher pauses: a score save (the score
// typed with the remark as typed; its row shows the ring) or a remark save
// (the remark trimmed, none when blank, with the score the file may hold).
struct EscrituraNotas {
    std::optional<double> nota;
    QString observacion;
    bool deNota = false; // a score save
};
Q_DECLARE_METATYPE(EscrituraNotas)

// The rows of the selected item: the screen's students in their order. The
// teacher's typing arrives through setData, and the row checks it: a score
// outside 0 to the maximum is refused with its error (families with a
// remark keep one above the maximum, marked, and never write it), and the
// row tells what to write by escrituraPedida, or by escrituraAnulada that
// its pending save is void. The screen tells the row what became of its
// saves (queued, written, failed); each change redraws that row only.
class ModeloNotasItem : public QAbstractTableModel {
    Q_OBJECT
public:
    // The columns of the score table; the view hides those a family does not show.
    enum Columna { kColNombre, kColNota, kColCalificacion, kColPorcentaje, kColObservacion, kColEstado, kColumnas };
    // Beyond Qt's roles, a cell answers its enrolment, the score field its
    // error text and its mark above the maximum, the status its state
    // (0 none, 1 saving, 2 failed); the score and the remark what the file
    // holds (DelegadoCampos::kRolTextoGuardado: they save while their field
    // is open).
    static constexpr int kRolInscripcion = Qt::UserRole;
    static constexpr int kRolError = Qt::UserRole + 1;
    static constexpr int kRolExcedido = Qt::UserRole + 2;
    static constexpr int kRolGuardado = Qt::UserRole + 3;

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
    // The item's scores as read ({"nota","observacion"} per enrolment): every
    // row starts from them, and the fields can be typed in. A row of
    // `sinGuardar` shows instead what its failed save will write, marked.
    void cargarNotas(const QMap<qint64, Fila> &notas, const QHash<qint64, EscrituraNotas> &sinGuardar);
    // Every row back to nothing typed, read or saved.
    void vaciar();

    int filaDe(qint64 ge) const { return _indices.value(ge, -1); }
    const FilaNotas *fila(qint64 ge) const;
    void todoCambiado();

    // What became of the row's save `e`: queued (the file holds its score
    // now, the remark typed is on its way, a score save turns the ring),
    // written (the ring goes; a remark save takes away only the red mark a
    // failure left), or failed (the red mark, until a save of it is written).
    void marcarEncolada(qint64 ge, const EscrituraNotas &e);
    void marcarEscrita(qint64 ge, const EscrituraNotas &e);
    void marcarFallida(qint64 ge);

    // The tooltip of the mark above the maximum.
    QString textoMarca() const;

signals:
    // The teacher typed into the row: its pending save becomes `e`...
    void escrituraPedida(qint64 ge, const EscrituraNotas &e);
    // ...or goes, when what the row holds gives nothing to write.
    void escrituraAnulada(qint64 ge);

private:
    void _notaTecleada(int fila);
    EscrituraNotas _escrituraObservacion(const FilaNotas &f) const;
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
