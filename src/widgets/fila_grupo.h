#pragma once
// A group's row on the main screen: its title, school year, students and
// weekly lessons, and the buttons of every screen of the group. Also the
// texts of a group record as the screens show them.

#include "servicios/base_datos.h"

#include <QFrame>
#include <QList>
#include <QPair>
#include <functional>

namespace DatosGrupo {
// "Materia - Sección", with "Sin materia" / "Sin sección" for what is missing.
QString tituloCompleto(const Fila &grupo);
// "Materia - Sección", empty parts left empty.
QString tituloSimple(const Fila &grupo);
// "Curso 2024 (2024)": the school year's name and, when known, its year.
QString periodos(const Fila &grupo);
// The school's name, or "Sin centro".
QString centro(const Fila &grupo);
// The groups by school, schools in the order of their first group.
QList<QPair<QString, Filas>> porCentro(const Filas &grupos);
// A flag of a record counts only when it is exactly true.
bool bandera(const Fila &f, const QString &clave);
} // namespace DatosGrupo

class FilaGrupo : public QFrame {
public:
    enum class Accion {
        RegistroDiario,
        Estudiantes,
        Calificaciones,
        Examen,
        Tareas,
        Proyecto,
        Portafolio,
        Indicadores,
        Cotidiano,
        Horario,
        Detalle,
        Eliminar,
    };

    // `alPulsar` hears the buttons; each button's property "accion" is its
    // Accion (as an int), the row's "grupoId" the group's id. An instrument the group does not use
    // ("tiene_examenes"... false) shows a disabled button. With
    // `conLecciones` the row reads the group's lessons a week and shows them
    // when they come.
    FilaGrupo(const Fila &grupo, bool conLecciones, std::function<void(Accion)> alPulsar, QWidget *padre = nullptr);

private:
    // The group's lessons a week, read as the row is built; a failed read
    // is said on the message bar and offers "Reintentar".
    QWidget *_lecciones(qint64 grupoId, const QString &titulo);
};
