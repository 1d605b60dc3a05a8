#include "dialogo_horario_grupo.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DialogoHorarioGrupo::DialogoHorarioGrupo(qint64 grupoId, const QString &tituloGrupo,
                                         std::function<void()> onGuardado, QWidget *origen)
    : Dialogo(origen, QStringLiteral("Configurar horario")), _grupoId(grupoId), _onGuardado(std::move(onGuardado))
{
    contenido()->addWidget(new QLabel(tituloGrupo));
    connect(agregarBotonTexto(QStringLiteral("Cancelar")), &QPushButton::clicked, this, &Dialogo::rechazar);
    connect(this, &Dialogo::cerrado, this, &QObject::deleteLater);
}
