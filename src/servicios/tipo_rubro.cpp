/*
 * Sorts grading parts into kinds by their names and turns a typed part name into the one that is
 * stored. The kind checks lower-case the name and look for each of the kind's words anywhere in
 * it, so "tareas" matches "tarea" and "Trabajo Cotidiano" matches "cotidiano". normalizarNombre
 * instead needs the whole trimmed text to be one accepted form. esRubroAutomatico reuses every
 * kind's word list and adds three more words.
 */
#include "tipo_rubro.h"

#include <QHash>
#include <QStringList>

namespace Rubros {

namespace {

// The lists are built once, on first use, and each call answers a reference to one of them;
// "exámenes" needs its own entry because its accent keeps it from containing "examen".
const QStringList &palabras(TipoRubro tipo)
{
    static const QStringList tareas{QStringLiteral("tarea")};
    static const QStringList examenes{QStringLiteral("examen"), QStringLiteral("examenes"), QStringLiteral("exámenes")};
    static const QStringList cotidiano{QStringLiteral("cotidiano")};
    static const QStringList proyecto{QStringLiteral("proyecto")};
    static const QStringList portafolio{QStringLiteral("portafolio")};
    static const QStringList asistencia{QStringLiteral("asistencia")};
    switch (tipo) {
    case TipoRubro::Tareas: return tareas;
    case TipoRubro::Examenes: return examenes;
    case TipoRubro::Cotidiano: return cotidiano;
    case TipoRubro::Proyecto: return proyecto;
    case TipoRubro::Portafolio: return portafolio;
    case TipoRubro::Asistencia: return asistencia;
    }
    // Reached only for a value outside the enumerators; it answers the Tareas words.
    return tareas;
}

// `minusculas` must already be lower case, because the words are lower case and contains()
// compares case-sensitively here.
bool contieneAlguna(const QString &minusculas, const QStringList &lista)
{
    for (const QString &p : lista)
        if (minusculas.contains(p))
            return true;
    return false;
}

} // namespace

bool esDeTipo(const QString &nombre, TipoRubro tipo) { return contieneAlguna(nombre.toLower(), palabras(tipo)); }

bool algunoDeTipo(const QStringList &nombres, TipoRubro tipo)
{
    for (const QString &n : nombres)
        if (esDeTipo(n, tipo))
            return true;
    return false;
}

std::optional<QString> normalizarNombre(const QString &texto)
{
    static const QHash<QString, QString> aceptados = {
        {QStringLiteral("tarea"), QStringLiteral("Tareas")},
        {QStringLiteral("tareas"), QStringLiteral("Tareas")},
        {QStringLiteral("examen"), QStringLiteral("Examenes")},
        {QStringLiteral("exámenes"), QStringLiteral("Examenes")},
        {QStringLiteral("examenes"), QStringLiteral("Examenes")},
        {QStringLiteral("cotidiano"), QStringLiteral("Cotidiano")},
        {QStringLiteral("trabajo cotidiano"), QStringLiteral("Cotidiano")},
        {QStringLiteral("proyecto"), QStringLiteral("Proyecto")},
        {QStringLiteral("portafolio"), QStringLiteral("Portafolio")},
        {QStringLiteral("asistencia"), QStringLiteral("Asistencia")},
    };
    // The lookup is exact, so "  Tareas " gives "Tareas", but "tareas semanales" gives nothing
    // even though esDeTipo would class it as Tareas.
    const auto it = aceptados.constFind(texto.trimmed().toLower());
    if (it == aceptados.constEnd())
        return std::nullopt;
    return *it;
}

bool esRubroAutomatico(const QString &nombre)
{
    static const QStringList otras{QStringLiteral("trabajo"), QStringLiteral("prueba"), QStringLiteral("quiz")};
    const QString n = nombre.toLower();
    for (TipoRubro t : {TipoRubro::Tareas, TipoRubro::Examenes, TipoRubro::Cotidiano, TipoRubro::Proyecto,
                        TipoRubro::Portafolio, TipoRubro::Asistencia})
        if (contieneAlguna(n, palabras(t)))
            return true;
    // Example: "Quiz 1" becomes "quiz 1", matches no kind's word, then matches "quiz", so it is
    // true.
    return contieneAlguna(n, otras);
}

} // namespace Rubros
