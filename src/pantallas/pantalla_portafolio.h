#pragma once
// The graded portfolio deliveries of one grading part of a group.

#include "widgets/navegacion.h"

class PantallaPortafolio : public Pantalla {
    Q_OBJECT
public:
    PantallaPortafolio(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
                       const QString &tituloGrupo, qint64 periodoId, const QString &periodoNombre);

    qint64 grupoId() const { return _grupoId; }
    qint64 rubroId() const { return _rubroId; }
    double valorRubro() const { return _valorRubro; }
    QString nombreRubro() const { return _nombreRubro; }
    QString tituloGrupo() const { return _tituloGrupo; }
    qint64 periodoId() const { return _periodoId; }
    QString periodoNombre() const { return _periodoNombre; }

private:
    qint64 _grupoId;
    qint64 _rubroId;
    double _valorRubro;
    QString _nombreRubro;
    QString _tituloGrupo;
    qint64 _periodoId;
    QString _periodoNombre;
};
