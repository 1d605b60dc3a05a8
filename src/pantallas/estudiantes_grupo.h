#pragma once
// The students of a group.

#include "widgets/navegacion.h"

class PantallaEstudiantesGrupo : public Pantalla {
    Q_OBJECT
public:
    PantallaEstudiantesGrupo(qint64 grupoId, const QString &tituloGrupo, const QString &centro,
                             const QString &periodos, QWidget *padre = nullptr);

private:
    qint64 _grupoId;
};
