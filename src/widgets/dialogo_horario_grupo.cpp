#include "dialogo_horario_grupo.h"

#include <QPushButton>

DialogoHorarioGrupo::DialogoHorarioGrupo(QWidget *origen, qint64 grupoId, const QString &tituloGrupo,
                                         std::function<void()> onGuardado)
    : Dialogo(origen, QStringLiteral("Configurar horario")), _grupoId(grupoId), _tituloGrupo(tituloGrupo),
      _onGuardado(std::move(onGuardado))
{
    connect(agregarBotonTexto(QStringLiteral("Cancelar")), &QPushButton::clicked, this, &Dialogo::rechazar);
}

void DialogoHorarioGrupo::guardado()
{
    aceptar();
    if (_onGuardado)
        _onGuardado();
}
