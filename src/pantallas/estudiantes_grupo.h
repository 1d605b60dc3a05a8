#pragma once
// The students of a group.

#include "widgets/navegacion.h"

class PantallaEstudiantesGrupo : public Pantalla {
    Q_OBJECT
public:
    PantallaEstudiantesGrupo(qint64 grupoId, const QString &tituloGrupo, const QString &centro,
                             const QString &periodos);

    qint64 grupoId() const { return _grupoId; }
    QString tituloGrupo() const { return _tituloGrupo; }
    QString centro() const { return _centro; }
    QString periodos() const { return _periodos; }

private:
    qint64 _grupoId;
    QString _tituloGrupo;
    QString _centro;
    QString _periodos;
};
