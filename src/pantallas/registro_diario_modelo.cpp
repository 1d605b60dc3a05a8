/*
 * Keeps each student's marks per block in the rows and serves the cells of the block chosen with
 * setBloque. Column 0 gives the name, columns 1 to 7 one check state each from the block's flags,
 * and column 8 the editable remark. Every edit goes into the row's hash under the current block.
 * setEstudiantes, setMarcas, ordenar and setBloque each reset the whole model, so attached views
 * reload.
 */
#include "registro_diario_modelo.h"
#include "servicios/nombres.h"

#include <QStringList>
#include <algorithm>

namespace {

const QStringList &encabezados()
{
    // The nine headers follow the Columna indices; each "\n" splits a header over two lines.
    static const QStringList t{QStringLiteral("Estudiante"),   QStringLiteral("Presente"),
                               QStringLiteral("Tardia"),       QStringLiteral("Tardia\nJustificada"),
                               QStringLiteral("Ausente"),      QStringLiteral("Ausencia\nJustificada"),
                               QStringLiteral("Trajo\nTarea"), QStringLiteral("Participo"),
                               QStringLiteral("Observaciones")};
    return t;
}

QString nombreDe(const Fila &e)
{
    const QString n = e.value(QStringLiteral("nombre_completo")).toString().trimmed();
    // A blank or whitespace-only name shows a placeholder.
    return n.isEmpty() ? QStringLiteral("Sin nombre") : n;
}

} // namespace

std::pair<QString, QString> ModeloDia::claveOrden(const Fila &e)
{
    // Pairs compare the joined surnames first and the name only on a tie; lower-casing keeps case
    // out of the order.
    return {Nombres::unir({e.value(QStringLiteral("apellido1")), e.value(QStringLiteral("apellido2"))}).toLower(),
            e.value(QStringLiteral("nombre")).toString().toLower()};
}

void ModeloDia::setEstudiantes(const Filas &estudiantes)
{
    // The marks are saved by enrolment id before the rows are cleared. A student in both lists
    // keeps its marks, and a dropped student's marks are discarded.
    QHash<qint64, QHash<qint64, Marca>> antes;
    for (const FilaRegistro &f : std::as_const(_filas))
        antes.insert(f.grupoEstudianteId, f.marcas);
    beginResetModel();
    _filas.clear();
    for (const Fila &e : estudiantes) {
        // A row without an enrolment id gets 0.
        FilaRegistro f{e, e.value(QStringLiteral("grupo_estudiante_id")).toLongLong(), {}};
        f.marcas = antes.value(f.grupoEstudianteId);
        _filas.append(f);
    }
    endResetModel();
}

void ModeloDia::setMarcas(const QHash<qint64, QHash<qint64, Marca>> &marcas)
{
    beginResetModel();
    for (FilaRegistro &f : _filas) {
        // This turns block -> enrolment -> marks into each row's block -> marks, replacing
        // whatever the row held.
        f.marcas.clear();
        for (auto b = marcas.constBegin(); b != marcas.constEnd(); ++b)
            if (auto m = b->constFind(f.grupoEstudianteId); m != b->constEnd())
                f.marcas.insert(b.key(), *m);
    }
    endResetModel();
}

void ModeloDia::ordenar(bool ascendente)
{
    beginResetModel();
    // A stable sort keeps equal keys in their present order; descending swaps the arguments, so
    // the comparison stays a strict ordering.
    std::stable_sort(_filas.begin(), _filas.end(), [ascendente](const FilaRegistro &a, const FilaRegistro &b) {
        return ascendente ? claveOrden(a.estudiante) < claveOrden(b.estudiante)
                          : claveOrden(b.estudiante) < claveOrden(a.estudiante);
    });
    endResetModel();
}

void ModeloDia::setBloque(qint64 bloque)
{
    beginResetModel();
    // The reset is needed because every mark and remark cell changes with the block.
    _bloque = bloque;
    endResetModel();
}

QVariant ModeloDia::data(const QModelIndex &i, int rol) const
{
    if (!i.isValid() || i.row() >= _filas.size())
        return {};
    const FilaRegistro &f = _filas[i.row()];
    if (rol == kRolInscripcion)
        return f.grupoEstudianteId;
    if (i.column() == kColNombre && rol == Qt::DisplayRole)
        return nombreDe(f.estudiante);
    // value() gives a default Marca for a block with no entry, so such a block shows unchecked
    // boxes and an empty remark.
    const Marca m = f.marcas.value(_bloque);
    if (esMarca(i) && rol == Qt::CheckStateRole)
        return m.banderas[i.column() - kColPrimeraMarca] ? Qt::Checked : Qt::Unchecked;
    if (i.column() == kColObservaciones && (rol == Qt::DisplayRole || rol == Qt::EditRole))
        return m.observaciones;
    return {};
}

bool ModeloDia::setData(const QModelIndex &i, const QVariant &valor, int rol)
{
    if (!i.isValid() || i.row() >= _filas.size())
        return false;
    // operator[] creates the block's entry on the first edit of a row in that block.
    Marca &m = _filas[i.row()].marcas[_bloque];
    if (esMarca(i) && rol == Qt::CheckStateRole) {
        // Column 1 is flag 0, and column 7 is flag 6.
        m = Api::marcarAsistencia(m, i.column() - kColPrimeraMarca, valor.toInt() == Qt::Checked);
        // Redraw only this row's marks.
        emit dataChanged(index(i.row(), kColPrimeraMarca), index(i.row(), kColObservaciones - 1), {Qt::CheckStateRole});
        return true;
    }
    if (i.column() == kColObservaciones && rol == Qt::EditRole) {
        // An unchanged remark is accepted without a dataChanged signal.
        if (m.observaciones == valor.toString())
            return true;
        m.observaciones = valor.toString();
        emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }
    return false;
}

Qt::ItemFlags ModeloDia::flags(const QModelIndex &i) const
{
    if (!i.isValid())
        return Qt::NoItemFlags;
    // Marks are checkable but not editable, the remark is editable, and the name is only enabled.
    if (esMarca(i))
        return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    if (i.column() == kColObservaciones)
        return Qt::ItemIsEnabled | Qt::ItemIsEditable;
    return Qt::ItemIsEnabled;
}

QVariant ModeloDia::headerData(int seccion, Qt::Orientation o, int rol) const
{
    if (o != Qt::Horizontal || seccion < 0 || seccion >= kColumnas)
        return {};
    if (rol == Qt::DisplayRole)
        return encabezados()[seccion];
    if (rol == Qt::TextAlignmentRole)
        return int(seccion == kColNombre || seccion == kColObservaciones ? Qt::AlignLeft | Qt::AlignVCenter
                                                                         : Qt::AlignCenter);
    return {};
}
