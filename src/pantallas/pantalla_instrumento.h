#pragma once
// What the exam, homework and project screens share: the group, the grading
// part with its weight and name, the group's title and the active period;
// without a period the page is a notice that one is needed.

#include "widgets/navegacion.h"

#include <optional>

class PantallaInstrumento : public Pantalla {
    Q_OBJECT
public:
    qint64 grupoId() const { return _grupoId; }
    qint64 rubroId() const { return _rubroId; }
    double valorRubro() const { return _valorRubro; }
    QString nombreRubro() const { return _nombreRubro; }
    QString tituloGrupo() const { return _tituloGrupo; }
    std::optional<qint64> periodoId() const { return _periodoId; }
    QString periodoNombre() const { return _periodoNombre; }

protected:
    // `avisoSinPeriodo`: what the page asks for when there is no period.
    PantallaInstrumento(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
                        const QString &tituloGrupo, std::optional<qint64> periodoId, const QString &periodoNombre,
                        const QString &avisoSinPeriodo);

private:
    qint64 _grupoId;
    qint64 _rubroId;
    double _valorRubro;
    QString _nombreRubro;
    QString _tituloGrupo;
    std::optional<qint64> _periodoId;
    QString _periodoNombre;
};
