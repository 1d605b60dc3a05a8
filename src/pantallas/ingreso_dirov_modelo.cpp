/*
 * Holds every student's grades in every part of the loaded scheme in one table model and shows
 * them two ways: ModeloIngreso by student, with a name column, a points column per part, the
 * period grade, the condition and a filler column; ModeloIngresoPorRubro as name, points and
 * observation of one chosen part over the same rows. cargar fills the rows from the API result;
 * editarPuntos and editarObservacion take each keystroke and emit entradaCambiada, which both
 * models turn into redraws of that one row. Each entry keeps its typed text apart from its
 * accepted grade and the last saved grade, so escrituras can build what a save sends and
 * marcarGuardadas can record what was written. The by-component model holds no data of its own and
 * follows the other's resets.
 */
#include "ingreso_dirov_modelo.h"

#include "servicios/calificaciones.h"
#include "servicios/numeros.h"
#include "servicios/tipo_rubro.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/filtro_entrada.h"
#include "widgets/formato.h"
#include "widgets/tema.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

constexpr int kAnchoParte = 136; // a part's column in the by-student view (its heading's room)

using Calificaciones::valorDe;

} // namespace

// ---------------------------------------------------------------- rows

ModeloIngreso::ModeloIngreso(QObject *padre) : QAbstractTableModel(padre)
{
    // A keystroke redraws its own row only: the field, the period grade and the condition.
    connect(this, &ModeloIngreso::entradaCambiada, this, [this](int fila, int rubro) {
        // Column 0 holds names, so part k sits in column k + 1; the second signal covers
        // columnaFinal() and the column after it.
        emit dataChanged(index(fila, rubro + 1), index(fila, rubro + 1));
        emit dataChanged(index(fila, columnaFinal()), index(fila, columnaFinal() + 1));
    });
}

// For example, student 12 and part 5 give "12_5".
QString ModeloIngreso::clave(qint64 estudianteId, qint64 rubroId)
{
    return QString::number(estudianteId) + QLatin1Char('_') + QString::number(rubroId);
}

void ModeloIngreso::cargar(const Api::IngresoDirov &r, bool conRubrica, const QFont &fuente)
{
    // The new rows are built whole before beginResetModel, so views see a single reset with
    // complete data.
    QList<FilaEstudiante> filas;
    filas.reserve(r.estudiantes.size());
    int conMatricula = 0;
    // The enrolment count and the misses are only logged, and only when the group has a scheme.
    if (conRubrica)
        for (const Fila &e : r.estudiantes) {
            const qint64 est = idDe(e);
            if (r.matriculas.contains(est))
                ++conMatricula;
            else
                qInfo().noquote() << QStringLiteral("❌ No se encontró grupo_estudiante para estudiante %1").arg(est);
        }
    if (conRubrica)
        qInfo().noquote() << QStringLiteral("📊 Total grupo_estudiante IDs: %1").arg(conMatricula);
    for (const Fila &e : r.estudiantes) {
        FilaEstudiante f;
        f.estudianteId = idDe(e);
        f.nombre = e.value(QStringLiteral("nombre_completo")).toString();
        // Every student gets one entry per part, enrolled or not, so entradas[k] exists for every
        // part column k.
        f.entradas.resize(r.rubros.size());
        const auto m = r.matriculas.constFind(f.estudianteId);
        // Only a student with a grupo_estudiante id gets that id and stored grades; editing checks
        // that id against 0 and escrituras skips rows whose id is 0.
        if (conRubrica && m != r.matriculas.constEnd()) {
            f.grupoEstudianteId = *m;
            for (int k = 0; k < r.rubros.size(); ++k) {
                const qint64 rid = idDe(r.rubros[k]);
                // Stored grades are keyed by the pair (grupo_estudiante id, part id).
                const auto n = r.notas.constFind({*m, rid});
                if (n == r.notas.constEnd())
                    continue;
                Entrada &entrada = f.entradas[k];
                const QVariant nota = n->value(QStringLiteral("nota"));
                const QVariant obs = n->value(QStringLiteral("observacion"));
                // A row without a number holds no grade.
                if (!nota.isNull())
                    entrada.nota = Numeros::aDouble(nota);
                entrada.observacion = obs.isNull() ? QString() : obs.toString();
                // A stored row counts as saved even when its number is null, so clearing it later
                // is still sent; notaGuardada keeps the stored grade for editarPuntos to compare
                // against.
                entrada.guardada = true;
                entrada.notaGuardada = entrada.nota;
                // The text shows the grade as points of the part's weight; an entry with no grade
                // shows nothing.
                entrada.textoNota = entrada.nota ? Formato::textoPuntos(*entrada.nota, valorDe(r.rubros[k])) : QString();
                entrada.textoObservacion = entrada.observacion;
                qInfo().noquote() << QStringLiteral("✅ Nota cargada: Estudiante %1, Rubro %2, Periodo %3 = %4")
                                         .arg(f.estudianteId)
                                         .arg(rid)
                                         .arg(r.periodoId)
                                         .arg(entrada.nota.value_or(0));
            }
        }
        filas.append(std::move(f));
    }
    // The reset both replaces the rows and rebuilds the headings.
    beginResetModel();
    _filas = std::move(filas);
    _rubros = r.rubros;
    _leerCabezas(fuente);
    endResetModel();
}

// Rebuilds only the headings, for a new font, over the same rows and parts.
void ModeloIngreso::reiniciar(const QFont &fuente)
{
    beginResetModel();
    _leerCabezas(fuente);
    endResetModel();
}

void ModeloIngreso::_leerCabezas(const QFont &fuente)
{
    _cabezas.clear();
    QFont negrita = fuente;
    negrita.setBold(true);
    for (const Fila &r : std::as_const(_rubros)) {
        const QString nombre = r.value(QStringLiteral("observaciones")).toString();
        // The name in at most two lines, over its weight.
        const QString corto = EtiquetaVariasLineas::disponer(nombre.isEmpty() ? QStringLiteral("Sin nombre") : nombre,
                                                             negrita, kAnchoParte - 16, 2)
                                  .join(QLatin1Char('\n'));
        // The name is wrapped bold to 120 px in at most two lines, and the weight follows on its
        // own line: a part "Tareas" weighing 30 gives "Tareas\n0–30%".
        _cabezas.append(corto + QStringLiteral("\n0–") + Formato::numero(valorDe(r), 0) + QStringLiteral("%"));
    }
}

const Fila *ModeloIngreso::rubro(qint64 rubroId) const
{
    const int k = indiceRubro(rubroId);
    // nullptr when the id is not a part of the loaded scheme.
    return k < 0 ? nullptr : &_rubros[k];
}

int ModeloIngreso::indiceRubro(qint64 rubroId) const
{
    for (int k = 0; k < _rubros.size(); ++k)
        if (idDe(_rubros[k]) == rubroId)
            return k;
    return -1;
}

double ModeloIngreso::notaFinal(qint64 estudianteId) const
{
    QList<Calificaciones::Parte> partes;
    partes.reserve(_rubros.size());
    const FilaEstudiante *fila = nullptr;
    for (const FilaEstudiante &f : _filas)
        if (f.estudianteId == estudianteId) {
            fila = &f;
            break;
        }
    // Each part gives its weight and the student's grade; an unknown student gives every part an
    // empty grade.
    for (int k = 0; k < _rubros.size(); ++k)
        partes.append({valorDe(_rubros[k]), fila ? fila->entradas[k].nota : std::nullopt});
    return Calificaciones::notaPeriodoRedondeada(partes);
}

void ModeloIngreso::setNotaMinima(double minima)
{
    _notaMinima = minima;
    // Every period grade and condition.
    if (rowCount() > 0)
        emit dataChanged(index(0, columnaFinal()), index(rowCount() - 1, columnaFinal() + 1));
}

bool ModeloIngreso::_derivado(int rubro) const
{
    // A part is derived when esRubroAutomatico accepts its name; its points cells are not
    // editable.
    return Rubros::esRubroAutomatico(_rubros[rubro].value(QStringLiteral("observaciones")).toString());
}

std::pair<double, QString> ModeloIngreso::_condicion(int fila) const
{
    const double nota = notaFinal(_filas[fila].estudianteId);
    return {nota, Calificaciones::condicionPeriodo(nota, _notaMinima)};
}

// ---------------------------------------------------------------- typing

void ModeloIngreso::editarPuntos(int fila, int rubro, const QString &texto)
{
    // Digits, an optional point and up to two decimals, all optional so an empty field is allowed:
    // "12.5" passes, a third decimal is filtered out.
    static const QRegularExpression patron(QRegularExpression::anchoredPattern(QStringLiteral("(\\d+\\.?\\d{0,2})?")));
    Entrada &e = _filas[fila].entradas[rubro];
    const double valor = valorDe(_rubros[rubro]);
    QString t = FiltroEntrada::filtrar(texto, patron);
    bool ok = false;
    double v = t.toDouble(&ok);
    // Points beyond the weight are refused like a refused character.
    if (ok && (v < 0 || v > valor)) {
        t = e.textoNota;
        v = t.toDouble(&ok);
    }
    e.textoNota = t;
    // The grade changes only for an enrolled student and an in-range value; an empty field parses
    // as not ok and clears the grade.
    if (_filas[fila].grupoEstudianteId != 0 && !(ok && (v < 0 || v > valor))) {
        e.nota = ok ? std::optional<double>(Calificaciones::pctANota(v, valor)) : std::nullopt;
        // Retyping exactly the saved grade's points keeps the saved value, so converting points
        // back to a grade cannot drift it through rounding.
        if (e.notaGuardada && t == Formato::textoPuntos(*e.notaGuardada, valor))
            e.nota = e.notaGuardada;
    }
    // Emitted even when the keystroke was refused, so the view redraws the restored text.
    emit entradaCambiada(fila, rubro);
}

void ModeloIngreso::editarObservacion(int fila, int rubro, const QString &texto)
{
    Entrada &e = _filas[fila].entradas[rubro];
    e.textoObservacion = texto;
    if (_filas[fila].grupoEstudianteId != 0)
        e.observacion = texto.isEmpty() ? QString() : texto;
    emit entradaCambiada(fila, rubro);
}

// ---------------------------------------------------------------- save

QList<Api::NotaIngreso> ModeloIngreso::escrituras() const
{
    QList<Api::NotaIngreso> r;
    for (const FilaEstudiante &f : _filas) {
        if (f.grupoEstudianteId == 0)
            continue;
        for (int k = 0; k < _rubros.size(); ++k) {
            const Entrada &e = f.entradas[k];
            // An entry is sent when it has a grade or was saved before, so clearing a saved grade
            // sends an empty grade.
            if (!e.nota && !e.guardada)
                continue;
            r.append({f.grupoEstudianteId, idDe(_rubros[k]), e.nota, e.observacion});
        }
    }
    return r;
}

void ModeloIngreso::marcarGuardadas(const QList<Api::NotaIngreso> &escritas)
{
    for (const Api::NotaIngreso &n : escritas) {
        const int k = indiceRubro(n.rubroId);
        if (k < 0)
            continue;
        for (FilaEstudiante &f : _filas)
            if (f.grupoEstudianteId == n.grupoEstudianteId) {
                // An entry written without a grade stops counting as saved, so it is not sent
                // again until it gets a grade.
                f.entradas[k].guardada = n.nota.has_value();
                f.entradas[k].notaGuardada = n.nota;
            }
    }
}

// ---------------------------------------------------------------- by student

ModeloIngreso::Tipo ModeloIngreso::tipo(int col) const
{
    if (col == 0)
        return Tipo::Nombre;
    const int n = int(_rubros.size());
    if (col <= n)
        return Tipo::Puntos;
    // With three parts: column 0 Nombre, 1–3 Puntos, 4 Final, 5 Condicion, 6 Relleno.
    return col == n + 1 ? Tipo::Final : col == n + 2 ? Tipo::Condicion : Tipo::Relleno;
}

int ModeloIngreso::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(_filas.size()); }

// The 4 extra columns are the name, the period grade, the condition and the filler.
int ModeloIngreso::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(_rubros.size()) + 4; }

// A cell of one part of one student (a field), or of the row.
QVariant ModeloIngreso::_datoEntrada(int fila, int rubro, Tipo t, int rol) const
{
    const FilaEstudiante &f = _filas[fila];
    // Only a field of one part answers a key; rubro -1 marks a cell that belongs to the whole row.
    const bool campo = rubro >= 0 && (t == Tipo::Puntos || t == Tipo::Observacion);
    switch (rol) {
    case kRolTipo: return int(t);
    case kRolClave: return campo ? clave(f.estudianteId, idDe(_rubros[rubro])) : QString();
    // Rows are numbered from 1.
    case kRolNumero: return fila + 1;
    case kRolDerivado: return t == Tipo::Puntos && rubro >= 0 && _derivado(rubro);
    // Every cell of the row answers its condition under this role.
    case kRolCondicion: return _condicion(fila).second;
    case Qt::DisplayRole:
    case Qt::EditRole: break;
    default: return {};
    }
    switch (t) {
    case Tipo::Nombre: return f.nombre;
    case Tipo::Puntos: return rubro >= 0 ? f.entradas[rubro].textoNota : QString();
    case Tipo::Observacion: return rubro >= 0 ? f.entradas[rubro].textoObservacion : QString();
    case Tipo::Final: return Formato::numero(_condicion(fila).first, 0);
    case Tipo::Condicion: return _condicion(fila).second;
    case Tipo::Relleno: break;
    }
    return {};
}

QVariant ModeloIngreso::data(const QModelIndex &i, int rol) const
{
    if (!i.isValid() || i.row() >= _filas.size())
        return {};
    const Tipo t = tipo(i.column());
    // Only points columns pass a part index, their column minus 1.
    return _datoEntrada(i.row(), t == Tipo::Puntos ? i.column() - 1 : -1, t, rol);
}

bool ModeloIngreso::setData(const QModelIndex &i, const QVariant &valor, int rol)
{
    // Only points columns are editable here; observations are edited through the by-component
    // model.
    if (!i.isValid() || rol != Qt::EditRole || tipo(i.column()) != Tipo::Puntos || i.row() >= _filas.size())
        return false;
    editarPuntos(i.row(), i.column() - 1, valor.toString());
    return true;
}

Qt::ItemFlags ModeloIngreso::flags(const QModelIndex &i) const
{
    if (!i.isValid())
        return Qt::NoItemFlags;
    if (tipo(i.column()) != Tipo::Puntos)
        return Qt::ItemIsEnabled;
    // A derived part's points cells get no flags, so they are neither editable nor enabled.
    return _derivado(i.column() - 1) ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant ModeloIngreso::headerData(int seccion, Qt::Orientation o, int rol) const
{
    if (o != Qt::Horizontal || seccion < 0 || seccion >= columnCount())
        return {};
    const Tipo t = tipo(seccion);
    if (rol == Qt::TextAlignmentRole)
        return int(t == Tipo::Nombre ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    // The tooltip carries the part's full name, which the heading may cut to two lines.
    if (rol == Qt::ToolTipRole && t == Tipo::Puntos)
        return Tema::ayudaPlana(_rubros[seccion - 1].value(QStringLiteral("observaciones")).toString());
    if (rol != Qt::DisplayRole)
        return {};
    switch (t) {
    case Tipo::Nombre: return QStringLiteral("Estudiante");
    case Tipo::Puntos: return _cabezas.value(seccion - 1);
    case Tipo::Final: return QStringLiteral("Nota\nFinal");
    case Tipo::Condicion: return QStringLiteral("Condición");
    default: return QString();
    }
}

// ---------------------------------------------------------------- by component

ModeloIngresoPorRubro::ModeloIngresoPorRubro(ModeloIngreso *filas) : QAbstractTableModel(filas), _m(filas)
{
    // Only edits of the shown part matter here, and they redraw that row's points and observation
    // columns.
    connect(_m, &ModeloIngreso::entradaCambiada, this, [this](int fila, int rubro) {
        if (rubro == _rubro())
            emit dataChanged(index(fila, 1), index(fila, 2));
    });
    // New rows (a load) are new rows here too.
    connect(_m, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(_m, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
}

// Only records the id; views reread after reiniciar.
void ModeloIngresoPorRubro::setRubro(std::optional<qint64> rubroId) { _rubroId = rubroId; }

void ModeloIngresoPorRubro::reiniciar()
{
    beginResetModel();
    endResetModel();
}

// -1 when no part is chosen or the chosen id is not in the loaded scheme.
int ModeloIngresoPorRubro::_rubro() const { return _rubroId ? _m->indiceRubro(*_rubroId) : -1; }

ModeloIngreso::Tipo ModeloIngresoPorRubro::_tipo(int col) const
{
    return col == 0   ? ModeloIngreso::Tipo::Nombre
           : col == 1 ? ModeloIngreso::Tipo::Puntos
                      : ModeloIngreso::Tipo::Observacion;
}

int ModeloIngresoPorRubro::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : _m->rowCount(); }

int ModeloIngresoPorRubro::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : 3; }

QVariant ModeloIngresoPorRubro::data(const QModelIndex &i, int rol) const
{
    if (!i.isValid() || i.row() >= _m->rowCount())
        return {};
    // Column 0 passes -1 for the name; with no chosen part the points and observation cells return
    // empty text.
    return _m->_datoEntrada(i.row(), i.column() == 0 ? -1 : _rubro(), _tipo(i.column()), rol);
}

bool ModeloIngresoPorRubro::setData(const QModelIndex &i, const QVariant &valor, int rol)
{
    const int rubro = _rubro();
    // The name column and an unknown part refuse edits; column 1 takes points, column 2 the
    // observation.
    if (!i.isValid() || rol != Qt::EditRole || i.column() == 0 || rubro < 0 || i.row() >= _m->rowCount())
        return false;
    if (i.column() == 1)
        _m->editarPuntos(i.row(), rubro, valor.toString());
    else
        _m->editarObservacion(i.row(), rubro, valor.toString());
    return true;
}

Qt::ItemFlags ModeloIngresoPorRubro::flags(const QModelIndex &i) const
{
    if (!i.isValid())
        return Qt::NoItemFlags;
    const int rubro = _rubro();
    // Points are editable only for a chosen part that is not derived; a derived part's points
    // column gets no flags.
    if (i.column() == 2 || (i.column() == 1 && rubro >= 0 && !_m->_derivado(rubro)))
        return Qt::ItemIsEnabled | Qt::ItemIsEditable;
    return i.column() == 1 ? Qt::NoItemFlags : Qt::ItemIsEnabled;
}
