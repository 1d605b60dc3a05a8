#pragma once
// The weekly lesson schedule of one group, edited in a modal dialog.

#include "dialogos.h"

#include <functional>

class DialogoHorarioGrupo : public Dialogo {
    Q_OBJECT
public:
    // Shown with abrir(); it deletes itself once closed. After a successful
    // save it closes and then calls `onGuardado`.
    DialogoHorarioGrupo(qint64 grupoId, const QString &tituloGrupo, std::function<void()> onGuardado,
                        QWidget *origen = nullptr);

private:
    qint64 _grupoId;
    std::function<void()> _onGuardado;
};
