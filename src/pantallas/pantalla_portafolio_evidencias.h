#pragma once
// The ungraded portfolio of evidences of a group, with a note per student.

#include "widgets/navegacion.h"

class PantallaPortafolioEvidencias : public Pantalla {
    Q_OBJECT
public:
    PantallaPortafolioEvidencias(qint64 grupoId, qint64 periodoId, const QString &periodoNombre,
                                 const QString &tituloGrupo);

    qint64 grupoId() const { return _grupoId; }
    qint64 periodoId() const { return _periodoId; }
    QString periodoNombre() const { return _periodoNombre; }
    QString tituloGrupo() const { return _tituloGrupo; }

private:
    qint64 _grupoId;
    qint64 _periodoId;
    QString _periodoNombre;
    QString _tituloGrupo;
};
