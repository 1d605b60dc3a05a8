#include "tipo_rubro.h"

#include <QStringList>

namespace Rubros {

namespace {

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
    return tareas;
}

bool contieneAlguna(const QString &minusculas, const QStringList &lista)
{
    for (const QString &p : lista)
        if (minusculas.contains(p))
            return true;
    return false;
}

} // namespace

bool esDeTipo(const QString &nombre, TipoRubro tipo) { return contieneAlguna(nombre.toLower(), palabras(tipo)); }

bool esRubroAutomatico(const QString &nombre)
{
    static const QStringList otras{QStringLiteral("trabajo"), QStringLiteral("prueba"), QStringLiteral("quiz")};
    const QString n = nombre.toLower();
    for (TipoRubro t : {TipoRubro::Tareas, TipoRubro::Examenes, TipoRubro::Cotidiano, TipoRubro::Proyecto,
                        TipoRubro::Portafolio, TipoRubro::Asistencia})
        if (contieneAlguna(n, palabras(t)))
            return true;
    return contieneAlguna(n, otras);
}

} // namespace Rubros
