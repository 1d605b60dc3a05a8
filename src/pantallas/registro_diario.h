#pragma once
// The attendance register of one group, per lesson block.

#include "widgets/navegacion.h"

class PantallaRegistroDiario : public Pantalla {
    Q_OBJECT
public:
    PantallaRegistroDiario(qint64 grupoId, qint64 docenteId, const QString &tituloGrupo, const QString &centro,
                           const QString &periodos);

    qint64 grupoId() const { return _grupoId; }
    qint64 docenteId() const { return _docenteId; }
    QString tituloGrupo() const { return _tituloGrupo; }
    QString centro() const { return _centro; }
    QString periodos() const { return _periodos; }

private:
    qint64 _grupoId;
    qint64 _docenteId;
    QString _tituloGrupo;
    QString _centro;
    QString _periodos;
};
