#pragma once
// The evaluation topics and indicators of one group.

#include "widgets/navegacion.h"

#include <optional>

class PantallaIndicadores : public Pantalla {
    Q_OBJECT
public:
    PantallaIndicadores(qint64 grupoId, const QString &tituloGrupo, qint64 periodoId, std::optional<qint64> rubroId);

    qint64 grupoId() const { return _grupoId; }
    QString tituloGrupo() const { return _tituloGrupo; }
    qint64 periodoId() const { return _periodoId; }
    std::optional<qint64> rubroId() const { return _rubroId; }

private:
    qint64 _grupoId;
    QString _tituloGrupo;
    qint64 _periodoId;
    std::optional<qint64> _rubroId;
};
