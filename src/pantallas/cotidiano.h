#pragma once
// The daily-work grades of one group, scored by indicator.

#include "widgets/navegacion.h"

#include <optional>

class PantallaCotidiano : public Pantalla {
    Q_OBJECT
public:
    PantallaCotidiano(qint64 grupoId, const QString &tituloGrupo, qint64 periodoId, const QString &periodoNombre,
                      std::optional<qint64> rubroId);

    qint64 grupoId() const { return _grupoId; }
    QString tituloGrupo() const { return _tituloGrupo; }
    qint64 periodoId() const { return _periodoId; }
    QString periodoNombre() const { return _periodoNombre; }
    std::optional<qint64> rubroId() const { return _rubroId; }

private:
    qint64 _grupoId;
    QString _tituloGrupo;
    qint64 _periodoId;
    QString _periodoNombre;
    std::optional<qint64> _rubroId;
};
