// Groups, their catalogs (schools, levels, subjects, sections), students and
// enrolments, and each group's weekly lesson schedule.

#include "api.h"
#include "comprobar.h"
#include "familias.h"
#include "nombres.h"
#include "numeros.h"
#include "tipo_rubro.h"

#include <QDebug>
#include <QHash>

#include <cmath>

namespace {

// The text of one column. A NULL value gives an empty string, so callers can join parts without
// checking for NULL first.
QString texto(const Fila &f, const char *columna) { return f.value(QLatin1String(columna)).toString(); }

// A text column, or `porDefecto` when it is NULL or empty.
QString textoO(const Fila &f, const char *columna, const QString &porDefecto)
{
    const QString t = texto(f, columna);
    return t.isEmpty() ? porDefecto : t;
}

// What the active parts and the portfolio mode of one scheme say about the
// actions of its groups.
struct RasgosRubrica {
    // Each flag is set by leerRasgos from the active parts of one scheme. For a group without a
    // scheme, every flag keeps its false default.
    bool tareas = false, proyecto = false, examenes = false, cotidiano = false, portafolio = false;
};

// Runs two reads per scheme. The first gets the observaciones of its active parts in id order,
// which are the texts Rubros::algunoDeTipo classifies. The second gets the scheme's
// portafolio_modo. obtenerGruposDocente caches the result per scheme id, so each scheme is read
// once per call.
RasgosRubrica leerRasgos(Conexion &c, const QVariant &rubricaId)
{
    QStringList nombres;
    const Filas partes = c.consultar(
        QStringLiteral("SELECT observaciones FROM rubro WHERE rubrica_id = ? AND activo = 1 ORDER BY id"), {rubricaId});
    for (const Fila &p : partes)
        nombres << texto(p, "observaciones");
    const QString modo =
        c.consultarValor(QStringLiteral("SELECT portafolio_modo FROM rubrica WHERE id = ?"), {rubricaId}).toString();
    RasgosRubrica r;
    r.tareas = Rubros::algunoDeTipo(nombres, TipoRubro::Tareas);
    r.proyecto = Rubros::algunoDeTipo(nombres, TipoRubro::Proyecto);
    r.examenes = Rubros::algunoDeTipo(nombres, TipoRubro::Examenes);
    r.cotidiano = Rubros::algunoDeTipo(nombres, TipoRubro::Cotidiano);
    // The portfolio counts as present when some part is of that kind, or when the mode alone is
    // "evidencias". A scheme with no portfolio part still reports a portfolio in that mode.
    r.portafolio = Rubros::algunoDeTipo(nombres, TipoRubro::Portafolio) || modo == QLatin1String("evidencias");
    return r;
}

// The order of every student list: first surname, second surname (none
// first: NULL sorts before any text), name; the id keeps namesakes apart.
const QString kOrdenEstudiantes = QStringLiteral(" ORDER BY e.apellido1, e.apellido2, e.nombre, e.id");

// Each row with its "nombre_completo": "nombre apellido1 apellido2", one
// blank between the parts it has.
Filas conNombreCompleto(Filas filas)
{
    // `filas` is taken by value, so the caller's list is left alone and the changed copy is
    // returned.
    for (Fila &f : filas)
        f.insert(QStringLiteral("nombre_completo"), Nombres::nombreYApellidos(f));
    return filas;
}

} // namespace

// ---------------------------------------------------------------- groups

Fila Api::obtenerGruposDocente(Conexion &c, qint64 docenteId)
{
    try {
        // Everything runs inside one read transaction, so the group rows and the later per-scheme
        // reads in leerRasgos see the same state of the data.
        return c.transaccionLectura([&] {
            // Only active groups in active school periods are listed, newest year first, then by
            // subject and id. total_estudiantes counts every enrolment, whatever the student's
            // active flag. The LEFT JOIN keeps groups without a scheme, with rubrica_nombre NULL.
            // The inner joins leave out a group whose period, school, subject, section or level
            // row is missing.
            Filas filas = c.consultar(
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

            // Each row record becomes the group record in place: the rows are
            // copied once, from the statement.
            QHash<qint64, RasgosRubrica> rasgosPorRubrica;
            QVariantList grupos;
            grupos.reserve(filas.size());
            for (Fila &g : filas) {
                // Writing the name back through texto turns a NULL period name into an empty
                // string.
                g.insert(QStringLiteral("periodo_lectivo_nombre"), texto(g, "periodo_lectivo_nombre"));
                g.insert(QStringLiteral("centro_educativo"), textoO(g, "centro_educativo", QStringLiteral("Sin centro")));
                g.insert(QStringLiteral("materia"), textoO(g, "materia", QStringLiteral("Sin materia")));
                // The label joins level and section with a hyphen. For example, level "7" and
                // section "3" give "7-3". The separate "nivel" key is removed next, since it only
                // served this label.
                g.insert(QStringLiteral("seccion"), texto(g, "nivel") + QLatin1Char('-') + texto(g, "seccion"));
                g.remove(QStringLiteral("nivel"));
                // Only a stored 1 becomes true. Both 0 and NULL become false, so the caller always
                // gets a boolean.
                g.insert(QStringLiteral("portafolio_deshabilitado"),
                         Numeros::aEntero(g.value(QStringLiteral("portafolio_deshabilitado"))) == 1);
                g.insert(QStringLiteral("proyecto_deshabilitado"),
                         Numeros::aEntero(g.value(QStringLiteral("proyecto_deshabilitado"))) == 1);
                // A group without a minimum grade of its own reports 70.
                g.insert(QStringLiteral("nota_minima"), Numeros::aDouble(g.value(QStringLiteral("nota_minima")), 70.0));

                RasgosRubrica r;
                const QVariant rubricaId = g.value(QStringLiteral("rubrica_id"));
                // The cache key is the scheme id. For example, three groups that share scheme 5
                // run leerRasgos once; the second and third groups take the cached copy.
                if (!rubricaId.isNull()) {
                    const qint64 id = rubricaId.toLongLong();
                    auto it = rasgosPorRubrica.find(id);
                    if (it == rasgosPorRubrica.end())
                        it = rasgosPorRubrica.insert(id, leerRasgos(c, rubricaId));
                    r = *it;
                    g.insert(QStringLiteral("tiene_portafolio"), r.portafolio);
                }
                // For a group without a scheme, `r` keeps its defaults, so these four flags are
                // false.
                g.insert(QStringLiteral("tiene_tareas"), r.tareas);
                g.insert(QStringLiteral("tiene_proyecto"), r.proyecto);
                g.insert(QStringLiteral("tiene_examenes"), r.examenes);
                g.insert(QStringLiteral("tiene_cotidiano"), r.cotidiano);
                grupos.append(QVariant(std::move(g)));
            }
            // On success the map holds "exito" true and "grupos", one map per group in the query's
            // order.
            return Fila{{QStringLiteral("exito"), true}, {QStringLiteral("grupos"), grupos}};
        });
    } catch (const std::exception &e) {
        // Any exception fails the whole read and no partial list is returned. The reply carries
        // exito false, the error text after a fixed prefix, and an empty "grupos" list, so callers
        // can read that key in every case.
        const QString error = textoDeError(e);
        qWarning().noquote() << "Error en obtenerGruposDocente: " + error;
        return Fila{{QStringLiteral("exito"), false},
                    {QStringLiteral("mensaje"), QStringLiteral("Error al obtener grupos: ") + error},
                    {QStringLiteral("grupos"), QVariantList()}};
    }
}
Lectura<Fila> Api::obtenerGruposDocente(qint64 docenteId)
{
    // The lambda captures docenteId by copy, so the job does not refer to the caller's variable.
    // It runs the Conexion overload above on the connection that BaseDatos::lectura provides.
    return BaseDatos::lectura([=](Conexion &c) { return obtenerGruposDocente(c, docenteId); });
}

Fila Api::crearGrupo(Conexion &c, qint64 docenteId, qint64 periodoLectivoId, qint64 centroEducativoId, qint64 materiaId,
                     qint64 seccionId, std::optional<qint64> rubricaId)
{
    try {
        // The scheme read and the insert share one transaction, so the copied switch matches the
        // scheme at the moment of creation.
        const qint64 id = c.transaccion([&] {
            // A new group takes the project switch of its scheme.
            qint64 proyectoDeshabilitado = 0;
            // Without a scheme the switch stays 0, which leaves the project on for the new group.
            if (rubricaId) {
                const Fila rubrica = c.consultarFila(
                    QStringLiteral("SELECT proyecto_deshabilitado FROM rubrica WHERE id = ?"), {*rubricaId});
                proyectoDeshabilitado = Numeros::aEntero(rubrica.value(QStringLiteral("proyecto_deshabilitado")));
            }
            // The period, school, subject and section ids are written as given and are not looked
            // up here. The insert's return value becomes `id` below.
            return c.insertar(QStringLiteral("grupo"), {{QStringLiteral("docente_id"), docenteId},
                                                        {QStringLiteral("periodo_lectivo_id"), periodoLectivoId},
                                                        {QStringLiteral("centro_educativo_id"), centroEducativoId},
                                                        {QStringLiteral("materia_id"), materiaId},
                                                        {QStringLiteral("seccion_id"), seccionId},
                                                        {QStringLiteral("rubrica_id"), valorONulo(rubricaId)},
                                                        {QStringLiteral("proyecto_deshabilitado"), proyectoDeshabilitado},
                                                        {QStringLiteral("activo"), 1}});
        });
        // A successful reply carries the new group's id. A failed one has only exito and mensaje,
        // with no "id" key.
        return Fila{{QStringLiteral("exito"), true},
                    {QStringLiteral("mensaje"), QStringLiteral("Grupo creado exitosamente")},
                    {QStringLiteral("id"), id}};
    } catch (const std::exception &e) {
        return Fila{{QStringLiteral("exito"), false},
                    {QStringLiteral("mensaje"), QStringLiteral("Error al crear grupo: ") + textoDeError(e)}};
    }
}
Escritura<Fila> Api::crearGrupo(qint64 docenteId, qint64 periodoLectivoId, qint64 centroEducativoId, qint64 materiaId,
                                qint64 seccionId, std::optional<qint64> rubricaId)
{
    return BaseDatos::trabajo([=](Conexion &c) {
        return crearGrupo(c, docenteId, periodoLectivoId, centroEducativoId, materiaId, seccionId, rubricaId);
    });
}

void Api::eliminarGrupo(Conexion &c, qint64 grupoId)
{
    // All the deletes run in one transaction and in dependency order. Rows that point at
    // enrolments or instruments go before those enrolments and instruments, and the group row goes
    // last.
    c.transaccion([&] {
        // The same enrolment filter is appended to both statements. Its one placeholder is bound
        // with grupoId each time.
        const QString deSusMatriculas = QStringLiteral(
            " WHERE grupo_estudiante_id IN (SELECT id FROM grupo_estudiante WHERE grupo_id = ?)");
        c.ejecutar(QStringLiteral("DELETE FROM evaluacion") + deSusMatriculas, {grupoId});
        c.ejecutar(QStringLiteral("DELETE FROM registro_diario") + deSusMatriculas, {grupoId});

        // Each of the group's own tables after the rows that refer to them:
        // the instruments of every family, the evidences, the indicators.
        const auto borrarPropia = [&](const QString &tabla, const QString &dependiente, const QString &referencia) {
            // For example, the indicator call runs "DELETE FROM calificacion_indicador WHERE
            // indicador_id IN (SELECT id FROM indicador WHERE grupo_id = ?)". It then runs "DELETE
            // FROM indicador WHERE grupo_id = ?". The dependent rows must go first, because the
            // subquery needs the parent rows to still exist.
            c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT id FROM %3 WHERE grupo_id = ?)")
                           .arg(dependiente, referencia, tabla),
                       {grupoId});
            c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE grupo_id = ?").arg(tabla), {grupoId});
        };
        // Each family names its instrument table, its score table and the score column that points
        // at an instrument. This covers the instruments of every family in Familias::kTodas.
        for (const Familias::Familia *f : Familias::kTodas)
            borrarPropia(f->instrumentos, f->notas, f->columna);
        borrarPropia(QStringLiteral("portafolio_evidencia"), QStringLiteral("portafolio_evidencia_detalle"),
                     QStringLiteral("evidencia_id"));
        borrarPropia(QStringLiteral("indicador"), QStringLiteral("calificacion_indicador"),
                     QStringLiteral("indicador_id"));
        // These tables hold rows that refer to the group directly, and no other row deleted here
        // refers to them.
        for (const char *tabla : {"tema_evaluacion", "horario_periodo", "rubro_registro_config"})
            c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE grupo_id = ?").arg(QLatin1String(tabla)), {grupoId});

        // The logbook keeps its entries, no longer tied to the group.
        c.ejecutar(QStringLiteral("UPDATE bitacora_docente SET grupo_id = NULL WHERE grupo_id = ?"), {grupoId});
        // The enrolments may go only now. The evaluacion and registro_diario deletes above find
        // their rows through a subquery on grupo_estudiante, so deleting the enrolments first
        // would leave those rows behind.
        c.ejecutar(QStringLiteral("DELETE FROM grupo_estudiante WHERE grupo_id = ?"), {grupoId});
        c.ejecutar(QStringLiteral("DELETE FROM grupo WHERE id = ?"), {grupoId});
    });
}
Escritura<void> Api::eliminarGrupo(qint64 grupoId)
{
    // The job captures grupoId by copy and returns nothing.
    return BaseDatos::trabajo([=](Conexion &c) { eliminarGrupo(c, grupoId); });
}

void Api::actualizarNotaMinima(Conexion &c, qint64 grupoId, double notaMinima)
{
    // The value is checked before the UPDATE runs. A group id that matches no row changes nothing.
    Comprobar::notaMinima(notaMinima);
    c.ejecutar(QStringLiteral("UPDATE grupo SET nota_minima = ? WHERE id = ?"), {notaMinima, grupoId});
}
Escritura<void> Api::actualizarNotaMinima(qint64 grupoId, double notaMinima)
{
    return BaseDatos::trabajo([=](Conexion &c) { actualizarNotaMinima(c, grupoId, notaMinima); });
}

// ---------------------------------------------------------------- catalogs

Filas Api::obtenerCentros(Conexion &c)
{
    // Only active schools are listed, ordered by name. The id keeps schools with the same name in
    // a stable order.
    return c.consultar(QStringLiteral("SELECT * FROM centro_educativo WHERE activo = 1 ORDER BY nombre, id"));
}
Lectura<Filas> Api::obtenerCentros()
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerCentros(c); });
}

Filas Api::obtenerNiveles(Conexion &c)
{
    // Levels follow their own "orden" column rather than their name.
    return c.consultar(QStringLiteral("SELECT * FROM nivel WHERE activo = 1 ORDER BY orden, id"));
}
Lectura<Filas> Api::obtenerNiveles()
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerNiveles(c); });
}

Filas Api::obtenerMaterias(Conexion &c)
{
    return c.consultar(QStringLiteral("SELECT * FROM materia WHERE activo = 1 ORDER BY nombre, id"));
}
Lectura<Filas> Api::obtenerMaterias()
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerMaterias(c); });
}

Filas Api::obtenerSeccionesPorNivel(Conexion &c, qint64 nivelId)
{
    // Only the active sections of the given level are listed, by name and then id.
    return c.consultar(QStringLiteral("SELECT * FROM seccion WHERE nivel_id = ? AND activo = 1 ORDER BY nombre, id"),
                       {nivelId});
}
Lectura<Filas> Api::obtenerSeccionesPorNivel(qint64 nivelId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerSeccionesPorNivel(c, nivelId); });
}

namespace {
// The lowest id of the active rows of `tabla` that match every column of
// `clave` exactly, or of a new row made of `clave` and `extra`.
qint64 buscarOInsertar(Conexion &c, const QString &tabla, const Fila &clave, const Fila &extra = {})
{
    QStringList condiciones;
    QVariantList args;
    // Each key of `clave` becomes one "column = ?" condition, and its value is appended to `args`
    // in the same step, so placeholders and values stay aligned. For example, {nivel_id: 4,
    // nombre: "B"} gives "nivel_id = ? AND nombre = ?" with (4, "B").
    for (auto it = clave.constBegin(); it != clave.constEnd(); ++it) {
        condiciones << it.key() + QStringLiteral(" = ?");
        args << it.value();
    }
    // Only active rows match. An inactive row with the same key leads to a new row. When several
    // active rows match, the lowest id wins.
    const QVariant id = c.consultarValor(QStringLiteral("SELECT id FROM %1 WHERE %2 AND activo = 1 ORDER BY id LIMIT 1")
                                             .arg(tabla, condiciones.join(QLatin1String(" AND "))),
                                         args);
    if (!id.isNull())
        return id.toLongLong();
    // The new row is `clave` plus `extra`. A key present in both takes its value from `extra`.
    // "activo" is always set to 1.
    Fila nueva = clave;
    nueva.insert(extra);
    nueva.insert(QStringLiteral("activo"), 1);
    return c.insertar(tabla, nueva);
}
} // namespace

qint64 Api::insertarOBuscarCentro(Conexion &c, const QString &nombre)
{
    return buscarOInsertar(c, QStringLiteral("centro_educativo"), {{QStringLiteral("nombre"), nombre}});
}
Escritura<qint64> Api::insertarOBuscarCentro(const QString &nombre)
{
    return BaseDatos::trabajo([=](Conexion &c) { return insertarOBuscarCentro(c, nombre); });
}

qint64 Api::insertarOBuscarMateria(Conexion &c, const QString &nombre)
{
    // A subject found by name is returned as it is. A new subject is stored with a NULL codigo.
    return buscarOInsertar(c, QStringLiteral("materia"), {{QStringLiteral("nombre"), nombre}},
                           {{QStringLiteral("codigo"), QVariant()}});
}
Escritura<qint64> Api::insertarOBuscarMateria(const QString &nombre)
{
    return BaseDatos::trabajo([=](Conexion &c) { return insertarOBuscarMateria(c, nombre); });
}

qint64 Api::insertarOBuscarSeccion(Conexion &c, qint64 nivelId, const QString &nombre)
{
    // The key is the level together with the name. The same section name under two levels gives
    // two separate rows.
    return buscarOInsertar(c, QStringLiteral("seccion"),
                           {{QStringLiteral("nivel_id"), nivelId}, {QStringLiteral("nombre"), nombre}});
}
Escritura<qint64> Api::insertarOBuscarSeccion(qint64 nivelId, const QString &nombre)
{
    return BaseDatos::trabajo([=](Conexion &c) { return insertarOBuscarSeccion(c, nivelId, nombre); });
}

// ---------------------------------------------------------------- students

Filas Api::obtenerEstudiantesGrupo(Conexion &c, qint64 grupoId)
{
    // Only active students are listed. The enrolment of an inactive student stays stored but is
    // not shown.
    return conNombreCompleto(
        c.consultar(QStringLiteral("SELECT e.id, e.nombre, e.apellido1, e.apellido2, e.email, e.telefono"
                                   " FROM grupo_estudiante ge JOIN estudiante e ON e.id = ge.estudiante_id"
                                   " WHERE ge.grupo_id = ? AND e.activo = 1")
                        + kOrdenEstudiantes,
                    {grupoId}));
}
Lectura<Filas> Api::obtenerEstudiantesGrupo(qint64 grupoId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerEstudiantesGrupo(c, grupoId); });
}

Filas Api::obtenerEstudiantesConGrupoEstudianteId(Conexion &c, qint64 grupoId)
{
    return conNombreCompleto(
        c.consultar(QStringLiteral("SELECT ge.id AS grupo_estudiante_id, e.id, e.nombre, e.apellido1, e.apellido2"
                                   " FROM grupo_estudiante ge JOIN estudiante e ON e.id = ge.estudiante_id"
                                   " WHERE ge.grupo_id = ? AND e.activo = 1")
                        + kOrdenEstudiantes,
                    {grupoId}));
}
Lectura<Filas> Api::obtenerEstudiantesConGrupoEstudianteId(qint64 grupoId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerEstudiantesConGrupoEstudianteId(c, grupoId); });
}

Filas Api::obtenerEstudiantesDocente(Conexion &c, qint64 docenteId)
{
    // Every student of any group of the teacher, once, whatever is switched off.
    return conNombreCompleto(c.consultar(QStringLiteral("SELECT e.id, e.nombre, e.apellido1, e.apellido2 FROM estudiante e"
                                                        " WHERE e.id IN (SELECT ge.estudiante_id FROM grupo_estudiante ge"
                                                        " JOIN grupo g ON g.id = ge.grupo_id WHERE g.docente_id = ?)")
                                             + kOrdenEstudiantes,
                                         {docenteId}));
}
Lectura<Filas> Api::obtenerEstudiantesDocente(qint64 docenteId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerEstudiantesDocente(c, docenteId); });
}

qint64 Api::insertarEstudiante(Conexion &c, const QString &nombre, const QString &apellido1,
                               std::optional<QString> apellido2, std::optional<QString> email,
                               std::optional<QString> telefono)
{
    // Returns the new student's id. The student belongs to no group until matricularEstudiante is
    // called with that id.
    return c.insertar(QStringLiteral("estudiante"), {{QStringLiteral("nombre"), nombre},
                                                     {QStringLiteral("apellido1"), apellido1},
                                                     {QStringLiteral("apellido2"), valorONulo(apellido2)},
                                                     {QStringLiteral("email"), valorONulo(email)},
                                                     {QStringLiteral("telefono"), valorONulo(telefono)},
                                                     {QStringLiteral("activo"), 1}});
}
Escritura<qint64> Api::insertarEstudiante(const QString &nombre, const QString &apellido1,
                                          std::optional<QString> apellido2, std::optional<QString> email,
                                          std::optional<QString> telefono)
{
    return BaseDatos::trabajo(
        [=](Conexion &c) { return insertarEstudiante(c, nombre, apellido1, apellido2, email, telefono); });
}

qint64 Api::matricularEstudiante(Conexion &c, qint64 grupoId, qint64 estudianteId)
{
    // Returns the enrolment id, which the score tables and the grade functions refer to.
    return c.insertar(QStringLiteral("grupo_estudiante"),
                      {{QStringLiteral("grupo_id"), grupoId}, {QStringLiteral("estudiante_id"), estudianteId}});
}
Escritura<qint64> Api::matricularEstudiante(qint64 grupoId, qint64 estudianteId)
{
    return BaseDatos::trabajo([=](Conexion &c) { return matricularEstudiante(c, grupoId, estudianteId); });
}

// ---------------------------------------------------------------- schedules

Filas Api::obtenerHorarioGrupo(Conexion &c, qint64 grupoId)
{
    // Lists the group's active blocks by weekday, then start, then id.
    return c.consultar(QStringLiteral("SELECT id, grupo_id, dia_semana, hora_inicio, duracion_lecciones, activo"
                                      " FROM horario_periodo WHERE grupo_id = ? AND activo = 1"
                                      " ORDER BY dia_semana, hora_inicio, id"),
                       {grupoId});
}
Lectura<Filas> Api::obtenerHorarioGrupo(qint64 grupoId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerHorarioGrupo(c, grupoId); });
}

Filas Api::obtenerBloquesPorDia(Conexion &c, int diaSemana, qint64 grupoId)
{
    // The placeholders expect grupoId before diaSemana, even though the method takes the day
    // first.
    return c.consultar(QStringLiteral("SELECT id, grupo_id, dia_semana, hora_inicio, duracion_lecciones, activo"
                                      " FROM horario_periodo WHERE grupo_id = ? AND dia_semana = ? AND activo = 1"
                                      " ORDER BY hora_inicio, id"),
                       {grupoId, diaSemana});
}
Lectura<Filas> Api::obtenerBloquesPorDia(int diaSemana, qint64 grupoId)
{
    return BaseDatos::lectura([=](Conexion &c) { return obtenerBloquesPorDia(c, diaSemana, grupoId); });
}

double Api::calcularLeccionesPorSemana(Conexion &c, qint64 grupoId)
{
    // Adds up the durations of the active blocks. For example, blocks of 2, 2 and 1.5 lessons give
    // 5.5; a group with no blocks gives 0.
    double total = 0.0;
    for (const Fila &b : obtenerHorarioGrupo(c, grupoId))
        total += Numeros::aDouble(b.value(QStringLiteral("duracion_lecciones")));
    return total;
}
Lectura<double> Api::calcularLeccionesPorSemana(qint64 grupoId)
{
    return BaseDatos::lectura([=](Conexion &c) { return calcularLeccionesPorSemana(c, grupoId); });
}

namespace {
// The weekday of a proposed block: it must be a whole number (not a text).
int diaDeBloque(const Fila &bloque)
{
    // For example, 3 or 3.0 give 3, while 3.5 throws. The text "3" also throws although it
    // converts to a number, and so does true, since a bool converts to 1.
    const QVariant v = bloque.value(QStringLiteral("dia_semana"));
    bool ok = false;
    const double dia = v.toDouble(&ok);
    const bool numero = ok && v.typeId() != QMetaType::QString && v.typeId() != QMetaType::Bool;
    if (!numero || dia != std::trunc(dia))
        throw ErrorPrograma(QStringLiteral("El día de la semana del bloque no es un número entero: ") + v.toString());
    return static_cast<int>(dia);
}
} // namespace

Filas Api::obtenerConflictosHorario(Conexion &c, const Filas &bloques, qint64 grupoId)
{
    // If the group id matches no row, or the group has no teacher, no conflict is reported.
    const QVariant docenteId = c.consultarValor(QStringLiteral("SELECT docente_id FROM grupo WHERE id = ?"), {grupoId});
    if (docenteId.isNull())
        return {};
    Filas conflictos;
    for (const Fila &b : bloques) {
        // Each proposed block's day is checked as it is reached. A bad day in a later block throws
        // after earlier blocks were already looked up.
        const int dia = diaDeBloque(b);
        // The start is compared as exact text, so two spellings of the same time do not clash.
        const QString hora = b.value(QStringLiteral("hora_inicio")).toString();
        // Only the identical start text clashes: durations are not compared.
        const Fila otro = c.consultarFila(
            QStringLiteral("SELECT hp.dia_semana, hp.hora_inicio, n.nombre AS nivel, s.nombre AS seccion,"
                           " m.nombre AS materia"
                           " FROM horario_periodo hp JOIN grupo g ON g.id = hp.grupo_id"
                           " LEFT JOIN seccion s ON s.id = g.seccion_id LEFT JOIN nivel n ON n.id = s.nivel_id"
                           " LEFT JOIN materia m ON m.id = g.materia_id"
                           " WHERE hp.activo = 1 AND g.activo = 1 AND g.docente_id = ? AND g.id <> ?"
                           " AND hp.dia_semana = ? AND hp.hora_inicio = ?"
                           " ORDER BY hp.id LIMIT 1"),
            {docenteId, grupoId, dia, hora});
        if (otro.isEmpty())
            continue;
        // nombre_grupo is "nivel-seccion · materia", for example "7-3 · Física". A missing section
        // or subject leaves that part empty.
        conflictos << Fila{{QStringLiteral("dia_semana"), otro.value(QStringLiteral("dia_semana"))},
                           {QStringLiteral("hora_inicio"), otro.value(QStringLiteral("hora_inicio"))},
                           {QStringLiteral("nombre_grupo"), texto(otro, "nivel") + QLatin1Char('-') + texto(otro, "seccion")
                                                                + QStringLiteral(" · ") + texto(otro, "materia")}};
    }
    return conflictos;
}
Lectura<Filas> Api::obtenerConflictosHorario(const Filas &bloques, qint64 grupoId)
{
    // The job holds its own copy of `bloques`.
    return BaseDatos::lectura([=](Conexion &c) { return obtenerConflictosHorario(c, bloques, grupoId); });
}

void Api::guardarHorarioGrupo(Conexion &c, const Filas &bloques, qint64 grupoId)
{
    // Attendance refers to blocks by id: a block given again with the weekday
    // and start of a stored one is updated in place and keeps its id; the
    // stored blocks not given again are deleted and the others inserted.
    c.transaccion([&] {
        // The read ignores "activo", so inactive stored blocks can be matched too. One that
        // matches is turned back on, since `valores` sets activo to 1.
        Filas guardados = c.consultar(
            QStringLiteral("SELECT id, dia_semana, hora_inicio FROM horario_periodo WHERE grupo_id = ? ORDER BY id"),
            {grupoId});
        // A stored block is consumed by its first match. For example, two given blocks with the
        // same day and start, against one stored row, update that row and insert a new one for the
        // second block. `g` is a copy, so removeAt does not invalidate it.
        auto tomarGuardado = [&](qint64 dia, const QString &hora) -> std::optional<qint64> {
            for (qsizetype i = 0; i < guardados.size(); ++i) {
                const Fila g = guardados.at(i);
                if (Numeros::aEntero(g.value(QStringLiteral("dia_semana"))) == dia && texto(g, "hora_inicio") == hora) {
                    guardados.removeAt(i);
                    return g.value(QStringLiteral("id")).toLongLong();
                }
            }
            return std::nullopt;
        };
        QList<std::pair<Fila, std::optional<qint64>>> escrituras;
        // Every duration is checked in this loop, before any delete, update or insert below. A bad
        // value in the last block is therefore found before the stored schedule is touched.
        for (const Fila &b : bloques) {
            const qint64 dia = Numeros::aEntero(b.value(QStringLiteral("dia_semana")));
            const QString hora = texto(b, "hora_inicio");
            const double duracion = Numeros::aDouble(b.value(QStringLiteral("duracion_lecciones")));
            Comprobar::duracion(duracion);
            const Fila valores{{QStringLiteral("grupo_id"), grupoId},
                               {QStringLiteral("dia_semana"), dia},
                               {QStringLiteral("hora_inicio"), hora},
                               {QStringLiteral("duracion_lecciones"), duracion},
                               {QStringLiteral("activo"), 1}};
            escrituras.append({valores, tomarGuardado(dia, hora)});
        }
        // Leftovers are deleted before any update or insert is written.
        for (const Fila &sobrante : std::as_const(guardados))
            c.ejecutar(QStringLiteral("DELETE FROM horario_periodo WHERE id = ?"),
                       {sobrante.value(QStringLiteral("id"))});
        // A matched block is updated by id, so its id, which attendance refers to, stays the same.
        // An unmatched block gets a new row.
        for (const auto &[valores, id] : std::as_const(escrituras)) {
            if (id)
                c.actualizar(QStringLiteral("horario_periodo"), valores, QStringLiteral("id = ?"), {*id});
            else
                c.insertar(QStringLiteral("horario_periodo"), valores);
        }
    });
}
Escritura<void> Api::guardarHorarioGrupo(const Filas &bloques, qint64 grupoId)
{
    // The job holds its own copy of `bloques` and grupoId.
    return BaseDatos::trabajo([=](Conexion &c) { guardarHorarioGrupo(c, bloques, grupoId); });
}
