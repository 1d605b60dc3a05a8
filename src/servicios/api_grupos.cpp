// Groups, their catalogs (schools, levels, subjects, sections), students and
// enrolments, and each group's weekly lesson schedule.

#include "api.h"
#include "numeros.h"

#include <QDebug>
#include <QHash>

namespace {

QString texto(const Fila &f, const char *columna) { return f.value(QLatin1String(columna)).toString(); }

// A text column, or `porDefecto` when it is NULL or empty.
QString textoO(const Fila &f, const char *columna, const QString &porDefecto)
{
    const QString t = texto(f, columna);
    return t.isEmpty() ? porDefecto : t;
}

// Whether some of the names contains one of the words.
bool algunoContiene(const QStringList &nombres, std::initializer_list<const char *> palabras)
{
    for (const QString &n : nombres)
        for (const char *p : palabras)
            if (n.contains(QString::fromUtf8(p)))
                return true;
    return false;
}

// What the active parts and the portfolio mode of one scheme say about the
// actions of its groups.
struct _RasgosRubrica {
    bool tareas = false, proyecto = false, examenes = false, cotidiano = false, portafolio = false;
};

_RasgosRubrica leerRasgos(Conexion &c, const QVariant &rubricaId)
{
    QStringList nombres;
    const Filas partes = c.consultar(
        QStringLiteral("SELECT observaciones FROM rubro WHERE rubrica_id = ? AND activo = 1 ORDER BY id"), {rubricaId});
    for (const Fila &p : partes)
        nombres << texto(p, "observaciones").toLower();
    const QString modo =
        c.consultarValor(QStringLiteral("SELECT portafolio_modo FROM rubrica WHERE id = ?"), {rubricaId}).toString();
    _RasgosRubrica r;
    r.tareas = algunoContiene(nombres, {"tarea"});
    r.proyecto = algunoContiene(nombres, {"proyecto"});
    r.examenes = algunoContiene(nombres, {"examen", "examenes", "exámenes"});
    r.cotidiano = algunoContiene(nombres, {"cotidiano"});
    r.portafolio = algunoContiene(nombres, {"portafolio"}) || modo == QLatin1String("evidencias");
    return r;
}

// The order of every student list: first surname, second surname (none
// first: NULL sorts before any text), name; the id keeps namesakes apart.
const QString kOrdenEstudiantes = QStringLiteral(" ORDER BY e.apellido1, e.apellido2, e.nombre, e.id");

// "nombre apellido1[ apellido2]": the second surname only when it is not NULL,
// or always (an empty text for NULL) when `siempreSegundo`.
QString nombreCompleto(const Fila &e, bool siempreSegundo)
{
    QString n = texto(e, "nombre") + QLatin1Char(' ') + texto(e, "apellido1");
    const QVariant segundo = e.value(QStringLiteral("apellido2"));
    if (siempreSegundo || !segundo.isNull())
        n += QLatin1Char(' ') + segundo.toString();
    return n;
}

Filas conNombreCompleto(Filas filas, bool siempreSegundo)
{
    for (Fila &f : filas)
        f.insert(QStringLiteral("nombre_completo"), nombreCompleto(f, siempreSegundo));
    return filas;
}

QVariant opcional(const std::optional<QString> &t) { return t ? QVariant(*t) : QVariant(); }

} // namespace

// ---------------------------------------------------------------- groups

Fila Api::obtenerGruposDocente(Conexion &c, qint64 docenteId)
{
    try {
        return c.transaccion([&] {
            const Filas filas = c.consultar(
                QStringLiteral(
                    "SELECT g.id, g.docente_id, g.centro_educativo_id, g.materia_id, g.seccion_id, g.rubrica_id,"
                    " g.periodo_lectivo_id, pl.nombre AS periodo_lectivo_nombre, pl.anno AS periodo_lectivo_anno,"
                    " ce.nombre AS centro_educativo, m.nombre AS materia, n.nombre AS nivel,"
                    " s.nombre AS seccion, r.nombre AS rubrica_nombre,"
                    " (SELECT count(*) FROM grupo_estudiante ge WHERE ge.grupo_id = g.id) AS total_estudiantes,"
                    " g.portafolio_deshabilitado, g.proyecto_deshabilitado, g.nota_minima, g.portafolio_modo"
                    " FROM grupo g"
                    " JOIN periodo_lectivo pl ON pl.id = g.periodo_lectivo_id"
                    " JOIN centro_educativo ce ON ce.id = g.centro_educativo_id"
                    " JOIN materia m ON m.id = g.materia_id"
                    " JOIN seccion s ON s.id = g.seccion_id"
                    " JOIN nivel n ON n.id = s.nivel_id"
                    " LEFT JOIN rubrica r ON r.id = g.rubrica_id"
                    " WHERE g.docente_id = ? AND g.activo = 1 AND pl.activo = 1"
                    " ORDER BY pl.anno DESC, m.nombre ASC, g.id ASC"),
                {docenteId});

            QHash<qint64, _RasgosRubrica> rasgosPorRubrica;
            QVariantList grupos;
            for (const Fila &f : filas) {
                Fila g;
                for (const char *k : {"id", "docente_id", "centro_educativo_id", "materia_id", "seccion_id",
                                      "rubrica_id", "periodo_lectivo_id", "periodo_lectivo_anno",
                                      "total_estudiantes"})
                    g.insert(QLatin1String(k), f.value(QLatin1String(k)));
                g.insert(QStringLiteral("periodo_lectivo_nombre"), texto(f, "periodo_lectivo_nombre"));
                g.insert(QStringLiteral("centro_educativo"), textoO(f, "centro_educativo", QStringLiteral("Sin centro")));
                g.insert(QStringLiteral("materia"), textoO(f, "materia", QStringLiteral("Sin materia")));
                g.insert(QStringLiteral("seccion"), texto(f, "nivel") + QLatin1Char('-') + texto(f, "seccion"));
                g.insert(QStringLiteral("rubrica_nombre"), f.value(QStringLiteral("rubrica_nombre")));
                g.insert(QStringLiteral("portafolio_deshabilitado"),
                         numeros::aEntero(f.value(QStringLiteral("portafolio_deshabilitado"))) == 1);
                g.insert(QStringLiteral("proyecto_deshabilitado"),
                         numeros::aEntero(f.value(QStringLiteral("proyecto_deshabilitado"))) == 1);
                g.insert(QStringLiteral("nota_minima"), numeros::aDouble(f.value(QStringLiteral("nota_minima")), 70.0));
                g.insert(QStringLiteral("portafolio_modo"), f.value(QStringLiteral("portafolio_modo")));

                _RasgosRubrica r;
                const QVariant rubricaId = f.value(QStringLiteral("rubrica_id"));
                if (!rubricaId.isNull()) {
                    const qint64 id = rubricaId.toLongLong();
                    if (!rasgosPorRubrica.contains(id))
                        rasgosPorRubrica.insert(id, leerRasgos(c, rubricaId));
                    r = rasgosPorRubrica.value(id);
                    g.insert(QStringLiteral("tiene_portafolio"), r.portafolio);
                }
                g.insert(QStringLiteral("tiene_tareas"), r.tareas);
                g.insert(QStringLiteral("tiene_proyecto"), r.proyecto);
                g.insert(QStringLiteral("tiene_examenes"), r.examenes);
                g.insert(QStringLiteral("tiene_cotidiano"), r.cotidiano);
                grupos << g;
            }
            return Fila{{QStringLiteral("exito"), true}, {QStringLiteral("grupos"), grupos}};
        });
    } catch (const std::exception &e) {
        const QString error = textoDeError(e);
        qWarning().noquote() << "Error en obtenerGruposDocente: " + error;
        return Fila{{QStringLiteral("exito"), false},
                    {QStringLiteral("mensaje"), QStringLiteral("Error al obtener grupos: ") + error},
                    {QStringLiteral("grupos"), QVariantList()}};
    }
}
QFuture<Fila> Api::obtenerGruposDocente(qint64 docenteId)
{
    return BaseDatos::trabajo([=](Conexion &c) { return obtenerGruposDocente(c, docenteId); });
}

void Api::eliminarGrupo(Conexion &c, qint64 grupoId)
{
    c.transaccion([&] {
        const QString deSusMatriculas =
            QStringLiteral(" WHERE grupo_estudiante_id IN (SELECT id FROM grupo_estudiante WHERE grupo_id = ?)");
        c.ejecutar(QStringLiteral("DELETE FROM evaluacion") + deSusMatriculas, {grupoId});
        c.ejecutar(QStringLiteral("DELETE FROM registro_diario") + deSusMatriculas, {grupoId});

        // Each of the group's own tables after the rows that refer to them.
        static const struct {
            const char *tabla, *dependiente, *referencia;
        } kPropias[] = {
            {"tarea_grupo", "evaluacion_tarea", "tarea_grupo_id"},
            {"examen_grupo", "evaluacion_examen", "examen_grupo_id"},
            {"proyecto_fase", "evaluacion_proyecto", "proyecto_fase_id"},
            {"portafolio_entrega", "evaluacion_portafolio", "portafolio_entrega_id"},
            {"portafolio_evidencia", "portafolio_evidencia_detalle", "evidencia_id"},
            {"indicador", "calificacion_indicador", "indicador_id"},
        };
        for (const auto &t : kPropias) {
            c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT id FROM %3 WHERE grupo_id = ?)")
                           .arg(QLatin1String(t.dependiente), QLatin1String(t.referencia), QLatin1String(t.tabla)),
                       {grupoId});
            c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE grupo_id = ?").arg(QLatin1String(t.tabla)), {grupoId});
        }
        for (const char *tabla : {"tema_evaluacion", "horario_periodo", "rubro_registro_config"})
            c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE grupo_id = ?").arg(QLatin1String(tabla)), {grupoId});

        // The logbook keeps its entries, no longer tied to the group.
        c.ejecutar(QStringLiteral("UPDATE bitacora_docente SET grupo_id = NULL WHERE grupo_id = ?"), {grupoId});
        c.ejecutar(QStringLiteral("DELETE FROM grupo_estudiante WHERE grupo_id = ?"), {grupoId});
        c.ejecutar(QStringLiteral("DELETE FROM grupo WHERE id = ?"), {grupoId});
    });
}
QFuture<void> Api::eliminarGrupo(qint64 grupoId)
{
    return BaseDatos::trabajo([=](Conexion &c) { eliminarGrupo(c, grupoId); });
}

// ---------------------------------------------------------------- schedules

Filas Api::obtenerHorarioGrupo(Conexion &c, qint64 grupoId)
{
    return c.consultar(QStringLiteral("SELECT id, grupo_id, dia_semana, hora_inicio, duracion_lecciones, activo"
                                      " FROM horario_periodo WHERE grupo_id = ? AND activo = 1"
                                      " ORDER BY dia_semana, hora_inicio, id"),
                       {grupoId});
}
QFuture<Filas> Api::obtenerHorarioGrupo(qint64 grupoId)
{
    return BaseDatos::trabajo([=](Conexion &c) { return obtenerHorarioGrupo(c, grupoId); });
}

Filas Api::obtenerBloquesPorDia(Conexion &c, int diaSemana, qint64 grupoId)
{
    return c.consultar(QStringLiteral("SELECT id, grupo_id, dia_semana, hora_inicio, duracion_lecciones, activo"
                                      " FROM horario_periodo WHERE grupo_id = ? AND dia_semana = ? AND activo = 1"
                                      " ORDER BY hora_inicio, id"),
                       {grupoId, diaSemana});
}
QFuture<Filas> Api::obtenerBloquesPorDia(int diaSemana, qint64 grupoId)
{
    return BaseDatos::trabajo([=](Conexion &c) { return obtenerBloquesPorDia(c, diaSemana, grupoId); });
}

double Api::calcularLeccionesPorSemana(Conexion &c, qint64 grupoId)
{
    double total = 0.0;
    for (const Fila &b : obtenerHorarioGrupo(c, grupoId))
        total += numeros::aDouble(b.value(QStringLiteral("duracion_lecciones")));
    return total;
}
QFuture<double> Api::calcularLeccionesPorSemana(qint64 grupoId)
{
    return BaseDatos::trabajo([=](Conexion &c) { return calcularLeccionesPorSemana(c, grupoId); });
}
