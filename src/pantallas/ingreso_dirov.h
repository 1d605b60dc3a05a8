#pragma once
// Grade entry for one group: the grades of every part and period.

#include "servicios/base_datos.h"
#include "widgets/navegacion.h"

#include <optional>

class PantallaIngresoDirov : public Pantalla {
    Q_OBJECT
public:
    // `periodoActivo` is the teacher's active period record, empty when there is none.
    PantallaIngresoDirov(qint64 grupoId, const QString &tituloGrupo, const QString &periodos,
                         std::optional<qint64> rubricaId, const Fila &periodoActivo, qint64 docenteId,
                         std::optional<qint64> periodoLectivoId, double notaMinima);

    qint64 grupoId() const { return _grupoId; }
    QString tituloGrupo() const { return _tituloGrupo; }
    QString periodos() const { return _periodos; }
    std::optional<qint64> rubricaId() const { return _rubricaId; }
    const Fila &periodoActivo() const { return _periodoActivo; }
    qint64 docenteId() const { return _docenteId; }
    std::optional<qint64> periodoLectivoId() const { return _periodoLectivoId; }
    double notaMinima() const { return _notaMinima; }

private:
    qint64 _grupoId;
    QString _tituloGrupo;
    QString _periodos;
    std::optional<qint64> _rubricaId;
    Fila _periodoActivo;
    qint64 _docenteId;
    std::optional<qint64> _periodoLectivoId;
    double _notaMinima;
};
