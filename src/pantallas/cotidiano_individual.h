#pragma once
// The daily-work screen's individual view: the rows of the indicator shown,
// one record per student with what its score field holds and its mark, and
// the table that paints them with one live editor.

#include "servicios/api.h"

#include <QAbstractTableModel>
#include <functional>
#include <optional>

class QTableView;

// One student's row of the indicator shown.
struct FilaIndividual {
    qint64 estudiante = 0;
    QString nombre;
    std::optional<QString> texto; // what the field holds; none for a student the field was never set up for
    QString error;                // why that field was not saved
    Fila celda;                   // the stored cell of the indicator shown
};

// The rows of the indicator shown, the students in the matrix's order. The
// rows check their scores against the indicator's range: a field takes what
// is typed unless it is out of it (then nothing, and fueraDeRango); a score
// kept from before the maximum was lowered is marked when the rows are
// saved. Any change clears the row's mark.
class ModeloIndividualCotidiano : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Columna { kColNumero = 0, kColNombre, kColNota, kColLogro, kColMarca, kColumnas };
    // Beyond Qt's roles, a cell answers its student's id, the field why its
    // score was not saved, whether the cell holds a score, and the field's
    // placeholder.
    static constexpr int kRolEstudiante = Qt::UserRole;
    static constexpr int kRolError = Qt::UserRole + 1;
    static constexpr int kRolConNota = Qt::UserRole + 2;
    static constexpr int kRolPista = Qt::UserRole + 3;

    explicit ModeloIndividualCotidiano(QObject *padre);

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &i, int rol) const override;
    bool setData(const QModelIndex &i, const QVariant &valor, int rol) override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override;

    // The rows of `matriz` for `indicador` (null: none shown). The students
    // keep what their fields hold; only the rows that changed are redrawn.
    void actualizar(const Api::MatrizCotidiano &matriz, const Fila *indicador);
    // The same, every field starting from its stored score, no marks.
    void reiniciar(const Api::MatrizCotidiano &matriz, const Fila *indicador);

    const FilaIndividual *fila(qint64 estudiante) const;
    // Whether a stored cell of the matrix holds a score.
    static bool conNota(const Fila &celda)
    {
        return celda.contains(QStringLiteral("nota")) && !celda.value(QStringLiteral("nota")).isNull();
    }
    // The score the student's field gives to save: none while it holds no
    // number, nor when it is out of range (then fueraDeRango).
    std::optional<int> notaAGuardar(qint64 estudiante);
    // The scores every field gives to save (student id, score), the rows'
    // order kept; a field out of range is marked "Máximo N pts" instead,
    // the other marks cleared (rows whose mark changes are redrawn).
    QList<QPair<qint64, int>> notasAGuardar();
    bool hayErrores() const;
    void todoCambiado();

signals:
    // A typed score out of 0..maximo was refused.
    void fueraDeRango(int maximo);

private:
    // A field's text as a score: none for no number; `fuera` tells a
    // number out of 0 to the maximum (also none).
    std::optional<int> _leer(const QString &texto, bool &fuera) const;
    void _cambiadas(int primera, int ultima);

    QList<FilaIndividual> _filas;
    bool _conIndicador = false;
    int _maximo = 0;
};

// The table of the indicator shown (objectName "tablaIndividual"); Enter in
// a field calls `alPulsarEnter` with its student, then goes on to the next.
QTableView *crearTablaIndividual(ModeloIndividualCotidiano *modelo, std::function<void(qint64)> alPulsarEnter);
