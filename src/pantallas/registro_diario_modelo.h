#pragma once
// The rows of the attendance register's day: the group's active students in
// their order, each with its marks and remark in every lesson block. A
// block's table (TablaBloque) shows the block chosen by setBloque; a mark
// changed in it follows the attendance service's rule (Api::marcarAsistencia).

#include "servicios/api.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <utility>

class ModeloDia : public QAbstractTableModel {
public:
    using Marca = Api::MarcaAsistencia;

    // The name, the seven marks and the remark.
    enum Columna { kColNombre = 0, kColPrimeraMarca = 1, kColObservaciones = 8, kColumnas = 9 };
    // Every cell answers its student's enrolment id under this role.
    static constexpr int kRolInscripcion = Qt::UserRole;

    struct FilaRegistro {
        Fila estudiante;
        qint64 grupoEstudianteId = 0;
        QHash<qint64, Marca> marcas; // block id -> marks
    };

    using QAbstractTableModel::QAbstractTableModel;

    static bool esMarca(const QModelIndex &i)
    {
        return i.column() >= kColPrimeraMarca && i.column() < kColObservaciones;
    }
    // The order of the register: surnames then name, lower-cased.
    static std::pair<QString, QString> claveOrden(const Fila &estudiante);

    const QList<FilaRegistro> &filas() const { return _filas; }

    // New students: a student kept keeps its marks.
    void setEstudiantes(const Filas &estudiantes);
    // The marks of a day read (block id -> enrolment id -> marks); none for a student left out.
    void setMarcas(const QHash<qint64, QHash<qint64, Marca>> &marcas);
    void ordenar(bool ascendente);
    // The block the table shows.
    void setBloque(qint64 bloque);

    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : int(_filas.size()); }
    int columnCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : kColumnas; }
    QVariant data(const QModelIndex &i, int rol) const override;
    bool setData(const QModelIndex &i, const QVariant &valor, int rol) override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override;

private:
    QList<FilaRegistro> _filas;
    qint64 _bloque = 0;
};
