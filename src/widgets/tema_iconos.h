#pragma once
// The Material icons of the application, drawn with its icon font.

#include "tema_colores.h"

#include <QIcon>

namespace Tema {
// The family of the Material icon font: "Tulmera Iconos", its copy under a
// name of its own (FuenteTexto), or "Material Icons" when that cannot be
// registered.
QString familiaIconos();
// A Material icon by its ligature name ("school", "lock", "visibility").
QIcon icono(const QString &nombre, const QColor &color = kTextoSecundario, int px = 24);
} // namespace Tema
