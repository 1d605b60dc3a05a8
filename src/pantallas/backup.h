#pragma once
// Writing the whole database to a backup file, and restoring it from one.

#include "widgets/navegacion.h"

class PantallaBackup : public Pantalla {
    Q_OBJECT
public:
    PantallaBackup(const QString &nombreDocente, qint64 docenteId);

    QString nombreDocente() const { return _nombreDocente; }
    qint64 docenteId() const { return _docenteId; }

private:
    QString _nombreDocente;
    qint64 _docenteId;
};
