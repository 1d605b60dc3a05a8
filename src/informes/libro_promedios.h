#pragma once
// The final-grades workbook of a group: a sheet "Dirov" with the title, the
// group's teacher, section and subject, and one row per student with the
// period grades, the annual average and the condition.

#include "informes/boletas_pdf.h"

#include <QByteArray>
#include <QString>

namespace LibroPromedios {

// The workbook's bytes. A failure of the writer raises ErrorPrograma with
// the writer's own text.
QByteArray generar(const DatosBoletas &datos);

// "Dirov_<materia>_<seccion>_<anno>.xlsx", blanks as "_" and "/" as "-".
QString nombreArchivo(const DatosBoletas &datos);

// Writes the workbook into `carpeta` (created when missing), replacing a
// file of the same name in one step; answers its path.
QString guardar(const DatosBoletas &datos, const QString &carpeta);

} // namespace LibroPromedios
