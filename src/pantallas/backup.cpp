#include "backup.h"

#include <QVBoxLayout>

PantallaBackup::PantallaBackup(const QString &nombreDocente, qint64 docenteId)
    : Pantalla(QStringLiteral("Backup y Restauración")), _nombreDocente(nombreDocente), _docenteId(docenteId)
{
    cuerpo()->addStretch();
}
