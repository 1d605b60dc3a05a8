#pragma once
// How a student's name is written surname first, as the lists, the averages
// and the report cards show it.

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace Nombres {

// "apellido1 apellido2 nombre", joined by blanks and trimmed at both ends; a
// missing part is an empty text (a missing second surname leaves two blanks
// between the first surname and the name).
inline QString apellidosYNombre(const QVariant &apellido1, const QVariant &apellido2, const QVariant &nombre)
{
    return (apellido1.toString() + QLatin1Char(' ') + apellido2.toString() + QLatin1Char(' ') + nombre.toString()).trimmed();
}

// The same from a row's "apellido1", "apellido2" and "nombre" columns.
inline QString apellidosYNombre(const QVariantMap &estudiante)
{
    return apellidosYNombre(estudiante.value(QStringLiteral("apellido1")),
                            estudiante.value(QStringLiteral("apellido2")), estudiante.value(QStringLiteral("nombre")));
}

} // namespace Nombres
