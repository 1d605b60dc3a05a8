#pragma once
// The weekly lesson schedule of one group, edited in a modal dialog.

#include "dialogos.h"

#include <functional>

class DialogoHorarioGrupo : public Dialogo {
    Q_OBJECT
public:
    // `onGuardado` runs after a successful save, once the dialog has closed.
    DialogoHorarioGrupo(QWidget *origen, qint64 grupoId, const QString &tituloGrupo,
                        std::function<void()> onGuardado);

    qint64 grupoId() const { return _grupoId; }
    QString tituloGrupo() const { return _tituloGrupo; }
    // Closes the dialog after a save and tells the caller.
    void guardado();

private:
    qint64 _grupoId;
    QString _tituloGrupo;
    std::function<void()> _onGuardado;
};
