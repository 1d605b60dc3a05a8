#pragma once
// The kind of a part of a grading scheme, read from its name: the name, in
// lower case (Unicode case mapping, so "EXÁMENES" reads as "exámenes"),
// contains one of the kind's words anywhere.

#include <QString>
#include <QStringList>
#include <optional>

enum class TipoRubro { Tareas, Examenes, Cotidiano, Proyecto, Portafolio, Asistencia };

namespace Rubros {

// Whether a part called `nombre` (NULL or empty: no kind) is of kind `tipo`.
bool esDeTipo(const QString &nombre, TipoRubro tipo);

// Whether one of the names is of kind `tipo`.
bool algunoDeTipo(const QStringList &nombres, TipoRubro tipo);

// The name stored for a part name the teacher types, or nothing when the
// text, trimmed and in lower case, is not one of the accepted forms:
// "tarea" and "tareas" store "Tareas"; "examen", "examenes" and "exámenes"
// "Examenes"; "cotidiano" and "trabajo cotidiano" "Cotidiano"; "proyecto",
// "portafolio" and "asistencia" the word capitalised.
std::optional<QString> normalizarNombre(const QString &texto);

// Whether grade entry shows the part as derived, written by another screen:
// its name marks one of the kinds above, or contains "trabajo", "prueba" or
// "quiz".
bool esRubroAutomatico(const QString &nombre);

} // namespace Rubros
