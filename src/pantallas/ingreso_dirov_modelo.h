#pragma once
// The rows of grade entry: one record per student of the loaded period, with
// each part's grade and remark as held and as their fields show them. The
// by-student view shows them whole (ModeloIngreso); the by-component view
// shows the name, the points and the remark of the chosen part
// (ModeloIngresoPorRubro, over the same rows).

#include "servicios/api.h"

#include <QAbstractTableModel>
#include <QFont>
#include <optional>

class ModeloIngreso : public QAbstractTableModel {
    Q_OBJECT
public:
    // One part's grade of one student.
    struct Entrada {
        std::optional<double> nota;
        QString observacion;                // null: none
        bool guardada = false;              // a row of it is stored in the loaded period
        std::optional<double> notaGuardada; // the grade as read or last saved
        QString textoNota;                  // what its points field shows
        QString textoObservacion;           // what its remark field shows
    };
    struct FilaEstudiante {
        qint64 estudianteId = 0;
        QString nombre;
        qint64 grupoEstudianteId = 0; // 0: not enrolled, nothing of it is held or saved
        QList<Entrada> entradas;      // one per part, in the parts' order
    };

    // What a cell is.
    enum class Tipo { Nombre, Puntos, Observacion, Final, Condicion, Relleno };
    // The cells answer, besides the display: the key of their grade
    // ("estudiante_rubro", empty where there is none), their Tipo, the row's
    // number, whether the points are derived (read-only), the row's condition.
    enum Rol { kRolClave = Qt::UserRole, kRolTipo, kRolNumero, kRolDerivado, kRolCondicion };

    explicit ModeloIngreso(QObject *padre);

    // The rows of a load (`conRubrica`: the group has a scheme, the grades
    // count); the parts' headings are laid out in `fuente`, bold.
    void cargar(const Api::IngresoDirov &r, bool conRubrica, const QFont &fuente);
    // The shape is read again, the headings laid out in `fuente` (the
    // views' columns are laid out anew).
    void reiniciar(const QFont &fuente);

    const Filas &rubros() const { return _rubros; }
    const Fila *rubro(qint64 rubroId) const;
    int indiceRubro(qint64 rubroId) const;
    const QList<FilaEstudiante> &filas() const { return _filas; }
    static QString clave(qint64 estudianteId, qint64 rubroId);

    // The student's period grade from the held grades.
    double notaFinal(qint64 estudianteId) const;
    double notaMinima() const { return _notaMinima; }
    void setNotaMinima(double minima);

    // What the teacher typed into a field: the points through the field's
    // rules (digits, two decimals, at most the part's weight; a refused
    // keystroke leaves the text as it was; the text the stored grade shows
    // gives back that grade, whose points it may round), the remark as it is.
    void editarPuntos(int fila, int rubro, const QString &texto);
    void editarObservacion(int fila, int rubro, const QString &texto);

    // Each grade given or cleared since it was stored.
    QList<Api::NotaIngreso> escrituras() const;
    // Those grades are stored now (or gone, when cleared).
    void marcarGuardadas(const QList<Api::NotaIngreso> &escritas);

    // The by-student columns: the name, every part, the period grade, the
    // condition and the filler.
    int columnaFinal() const { return int(_rubros.size()) + 1; }
    Tipo tipo(int columna) const;

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &i, int rol) const override;
    bool setData(const QModelIndex &i, const QVariant &valor, int rol) override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override;

signals:
    // The cells of one student's grade in one part changed (and with them
    // the period grade and the condition).
    void entradaCambiada(int fila, int rubro);

private:
    void _leerCabezas(const QFont &fuente);
    bool _derivado(int rubro) const;
    std::pair<double, QString> _condicion(int fila) const;
    QVariant _datoEntrada(int fila, int rubro, Tipo t, int rol) const;
    friend class ModeloIngresoPorRubro;

    Filas _rubros;
    QList<FilaEstudiante> _filas;
    QStringList _cabezas; // each part's heading
    double _notaMinima = 70;
};

// The by-component view of the same rows: the name, the points and the
// remark of the chosen part.
class ModeloIngresoPorRubro : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloIngresoPorRubro(ModeloIngreso *filas);

    // The part shown (none: no rows).
    std::optional<qint64> rubroId() const { return _rubroId; }
    void setRubro(std::optional<qint64> rubroId);
    void reiniciar();

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &i, int rol) const override;
    bool setData(const QModelIndex &i, const QVariant &valor, int rol) override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;

private:
    // The part's place among the parts, -1 when none is shown.
    int _rubro() const;
    ModeloIngreso::Tipo _tipo(int columna) const;

    ModeloIngreso *_m;
    std::optional<qint64> _rubroId;
};
