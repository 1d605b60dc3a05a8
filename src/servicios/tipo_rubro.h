#pragma once
// The kind of a part of a grading scheme, read from its name: the name, in
// lower case (Unicode case mapping, so "EXÁMENES" reads as "exámenes"),
// contains one of the kind's words anywhere.

#include <QString>

enum class TipoRubro { Tareas, Examenes, Cotidiano, Proyecto, Portafolio, Asistencia };

namespace Rubros {

// Whether a part called `nombre` (NULL or empty: no kind) is of kind `tipo`.
bool esDeTipo(const QString &nombre, TipoRubro tipo);

// Whether grade entry shows the part as derived, written by another screen:
// its name marks one of the kinds above, or contains "trabajo", "prueba" or
// "quiz".
bool esRubroAutomatico(const QString &nombre);

} // namespace Rubros
