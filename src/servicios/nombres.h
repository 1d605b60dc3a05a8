#pragma once
// How a person's name is written from its parts: surname first, as the
// lists, the averages and the report cards show a student, or name first,
// as the student lists' "nombre_completo" and the teacher's name read.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>

namespace Nombres {

// The parts that exist, each without blanks at its ends, joined by one
// blank; a missing part (null, empty or blank) leaves no blank of its own.
inline QString unir(std::initializer_list<QVariant> partes)
{
    QStringList r;
    for (const QVariant &p : partes) {
        const QString t = p.toString().trimmed();
        if (!t.isEmpty())
            r.append(t);
    }
    return r.join(QLatin1Char(' '));
}

// "apellido1 apellido2 nombre".
inline QString apellidosYNombre(const QVariant &apellido1, const QVariant &apellido2, const QVariant &nombre)
{
    return unir({apellido1, apellido2, nombre});
}

// The same from a row's "apellido1", "apellido2" and "nombre" columns.
inline QString apellidosYNombre(const QVariantMap &persona)
{
    return apellidosYNombre(persona.value(QStringLiteral("apellido1")), persona.value(QStringLiteral("apellido2")),
                            persona.value(QStringLiteral("nombre")));
}

// "nombre apellido1 apellido2" from a row's columns.
inline QString nombreYApellidos(const QVariantMap &persona)
{
    return unir({persona.value(QStringLiteral("nombre")), persona.value(QStringLiteral("apellido1")),
                 persona.value(QStringLiteral("apellido2"))});
}

} // namespace Nombres
