#pragma once
// The main screen after the login.

#include "widgets/navegacion.h"

class PantallaDashboard : public Pantalla {
    Q_OBJECT
public:
    PantallaDashboard(qint64 docenteId, const QString &nombreDocente, const QString &email);

private:
    qint64 _docenteId;
    QString _nombreDocente;
    QString _email;
};
