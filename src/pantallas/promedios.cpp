/*
 * Reads everything one group's annual averages need and turns it into per-student results. cargar
 * runs queries on the given Conexion and only groups rows: the header, active students, the
 * scheme's parts, the active periods, each student's enrolment and the grades keyed by enrolment
 * and period. calcular then goes through students, then periods, then each stored grade, adds
 * weighted points into a period grade, and averages the period grades over the count of active
 * periods. aprueba and colorNota both round to one decimal first, so the condition and the colour
 * agree with the figure shown. The other helpers format part names and weights.
 */
#include "promedios.h"

#include "servicios/api.h"
#include "servicios/nombres.h"
#include "servicios/numeros.h"
#include "widgets/formato.h"
#include "widgets/tema.h"

#include <QDebug>

namespace {

// A null column gives an empty QString, which callers test with isEmpty to pick a fallback name.
QString texto(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// A number stored in a grade or weight column; anything else is a fault of
// the data, reported like a database error.
double numero(const QVariant &v, const char *columna)
{
    // A missing grade or weight counts as 0, so an ungraded part adds no points instead of raising
    // an error.
    if (v.isNull())
        return 0.0;
    bool ok = false;
    // Text that does not parse as a number, such as "A", leaves ok false and is raised with the
    // column name and the raw value.
    const double d = v.toDouble(&ok);
    if (!ok)
        throw ErrorPrograma(QStringLiteral("Valor no numérico en %1: %2").arg(QLatin1String(columna), v.toString()));
    return d;
}

} // namespace

CargaPromedios promedios::cargar(Conexion &c, qint64 grupoId, std::optional<qint64> rubricaId,
                                 qint64 periodoLectivoId)
{
    CargaPromedios d;
    const Fila cab = c.consultarFila(QStringLiteral(
        "SELECT d.nombre || ' ' || d.apellido1 || CASE WHEN d.apellido2 IS NOT NULL THEN ' ' || d.apellido2"
        " ELSE '' END AS nombre_docente, m.nombre AS materia, n.nombre || ' - ' || s.nombre AS seccion,"
        " pl.anno AS anno_lectivo"
        " FROM grupo g JOIN docente d ON d.id = g.docente_id"
        " JOIN centro_educativo ce ON ce.id = g.centro_educativo_id"
        " JOIN materia m ON m.id = g.materia_id JOIN seccion s ON s.id = g.seccion_id"
        " JOIN nivel n ON n.id = s.nivel_id JOIN periodo_lectivo pl ON pl.id = g.periodo_lectivo_id"
        " WHERE g.id = ? LIMIT 1"),
                                    {grupoId});
    // The inner joins give no row when the group or any linked teacher, subject, section, level or
    // school year is missing; conEncabezado then stays false and the header strings stay empty.
    if (!cab.isEmpty()) {
        d.conEncabezado = true;
        // When apellido2 is null the CASE adds nothing, and trimmed drops any whitespace left at
        // either end of the joined name.
        d.nombreDocente = texto(cab.value(QStringLiteral("nombre_docente"))).trimmed();
        d.materia = texto(cab.value(QStringLiteral("materia")));
        d.seccion = texto(cab.value(QStringLiteral("seccion")));
        d.annoLectivo = texto(cab.value(QStringLiteral("anno_lectivo")));
    }
    // Only students with activo = 1 are read, sorted by surnames and then name; calcular visits
    // them in this order.
    d.estudiantes = c.consultar(QStringLiteral(
        "SELECT e.id, e.nombre, e.apellido1, e.apellido2 FROM grupo_estudiante ge"
        " JOIN estudiante e ON e.id = ge.estudiante_id WHERE ge.grupo_id = ? AND e.activo = 1"
        " ORDER BY e.apellido1, e.apellido2, e.nombre"),
                                {grupoId});
    // Without a scheme id, rubros stays empty, so calcular finds no part for any grade and weighs
    // each one as 0.
    if (rubricaId)
        d.rubros = Api::obtenerRubros(c, *rubricaId);
    // ORDER BY numero fixes the order of the periods inside each student's dirovPorPeriodo.
    d.periodos = c.consultar(
        QStringLiteral("SELECT * FROM periodo WHERE periodo_lectivo_id = ? AND activo = 1 ORDER BY numero"),
        {periodoLectivoId});

    // Each student's first enrolment in the group, and every grade of the
    // group's enrolments in the active periods, in storage order.
    for (const Fila &m : c.consultar(
             QStringLiteral("SELECT id, estudiante_id FROM grupo_estudiante WHERE grupo_id = ? ORDER BY id"),
             {grupoId})) {
        const qint64 est = m.value(QStringLiteral("estudiante_id")).toLongLong();
        // Rows come by ascending id, so the first enrolment seen for a student is kept and later
        // ones are skipped; calcular only looks up grades under the kept id.
        if (!d.matriculas.contains(est))
            d.matriculas.insert(est, m.value(QStringLiteral("id")).toLongLong());
    }
    // Grades are limited to the group's enrolments and to active periods of this school year;
    // ORDER BY ev.id keeps storage order inside each period's list.
    const Filas notas = c.consultar(QStringLiteral(
        "SELECT ev.grupo_estudiante_id, ev.periodo_id, ev.rubro_id, ev.nota, ev.observacion"
        " FROM evaluacion ev JOIN grupo_estudiante ge ON ge.id = ev.grupo_estudiante_id"
        " JOIN periodo p ON p.id = ev.periodo_id"
        " WHERE ge.grupo_id = ? AND p.periodo_lectivo_id = ? AND p.activo = 1 ORDER BY ev.id"),
                                    {grupoId, periodoLectivoId});
    // operator[] creates the inner hash and list the first time an enrolment or period appears.
    for (const Fila &n : notas)
        d.notas[n.value(QStringLiteral("grupo_estudiante_id")).toLongLong()]
               [n.value(QStringLiteral("periodo_id")).toLongLong()]
                   .append(n);

    qDebug().noquote() << QStringLiteral("📊 Periodos encontrados: ") + QString::number(d.periodos.size());
    qDebug().noquote() << QStringLiteral("👥 Estudiantes: ") + QString::number(d.estudiantes.size());
    qDebug().noquote() << QStringLiteral("📋 Rubros: ") + QString::number(d.rubros.size());
    return d;
}

Resultados promedios::calcular(const CargaPromedios &carga, double notaMinima)
{
    // The pointers point into carga.rubros and are used only during this call, while carga is
    // alive.
    QHash<qint64, const Fila *> rubros;
    for (const Fila &r : carga.rubros)
        rubros.insert(r.value(QStringLiteral("id")).toLongLong(), &r);
    // The divisor is the number of active periods, whether or not a student has grades in them.
    const int n = int(carga.periodos.size());

    Resultados resultados;
    for (const Fila &e : carga.estudiantes) {
        const qint64 id = e.value(QStringLiteral("id")).toLongLong();
        const auto m = carga.matriculas.constFind(id);
        // A student without an enrolment row gets no entry in the results.
        if (m == carga.matriculas.constEnd())
            continue;
        // value() gives an empty hash for an enrolment with no grades, so each period then keeps
        // notaFinal 0.
        const QHash<qint64, Filas> porPeriodo = carga.notas.value(*m);
        ResultadoAnual r;
        r.nombreCompleto = nombres::apellidosYNombre(e);
        double suma = 0;
        for (const Fila &p : carga.periodos) {
            ResultadoPeriodo rp;
            rp.periodoId = p.value(QStringLiteral("id")).toLongLong();
            rp.periodoNombre = texto(p.value(QStringLiteral("nombre")));
            for (const Fila &ev : porPeriodo.value(rp.periodoId)) {
                const qint64 rubroId = ev.value(QStringLiteral("rubro_id")).toLongLong();
                const Fila *rubro = rubros.value(rubroId);
                DetalleRubro det;
                det.nota = numero(ev.value(QStringLiteral("nota")), "nota");
                det.valor = rubro ? numero(rubro->value(QStringLiteral("valor")), "valor") : 0.0;
                // Points are the grade's share of the part's weight: a grade of 85 on a part worth
                // 30 gives 0.85 × 30 = 25.5.
                det.puntos = det.nota / 100.0 * det.valor;
                const QString nombre = rubro ? texto(rubro->value(QStringLiteral("observaciones"))) : QString();
                // A part missing from the scheme, or one without observaciones, is named by its
                // id, for example "Rubro 7".
                det.nombre = nombre.isEmpty() ? QStringLiteral("Rubro ") + QString::number(rubroId) : nombre;
                det.observacion = ev.value(QStringLiteral("observacion"));
                rp.notaFinal += det.puntos;
                rp.rubros.insert(rubroId, det);
            }
            suma += rp.notaFinal;
            r.dirovPorPeriodo.append(rp);
        }
        // A period without grades still counts in n: grades of 80, 70 and 0 give 150 / 3 = 50.
        // With no active periods the average is 0.
        r.promedioAnual = n > 0 ? suma / n : 0.0;
        r.aprobado = aprueba(r.promedioAnual, notaMinima);
        qDebug().noquote() << QStringLiteral("✅ ") + r.nombreCompleto + QStringLiteral(": ")
                                  + Formato::numero(r.promedioAnual, 1);
        resultados.insert(id, r);
    }
    return resultados;
}

bool promedios::aprueba(double promedio, double notaMinima)
{
    // The test uses the rounded figure, so 69.96 becomes 70.0 and passes a minimum of 70.
    return numeros::redondear(promedio, 1) >= notaMinima;
}

QColor promedios::colorNota(double promedio, double notaMinima)
{
    // With a minimum of 70: 95 is green, 75 blue, 62 orange (it is within 60 to 70) and 55 red.
    const double p = numeros::redondear(promedio, 1);
    if (p >= 90)
        return Tema::kExito;
    if (p >= notaMinima)
        return Tema::kPrimario;
    if (p >= notaMinima - 10)
        return Tema::kAdvertencia;
    return Tema::kError;
}

QString promedios::nombreRubro(const Fila &rubro)
{
    const QString nombre = texto(rubro.value(QStringLiteral("observaciones")));
    // Unlike the fallback in calcular, this one does not include the part's id.
    return nombre.isEmpty() ? QStringLiteral("Rubro") : nombre;
}

QString promedios::textoPeso(double valor)
{
    // numeroCompacto keeps up to two decimals; when the result has no decimal point, the
    // one-decimal format is used instead.
    const QString t = Formato::numeroCompacto(valor, 2);
    return t.contains(QLatin1Char('.')) ? t : Formato::numero(valor, 1);
}

DetalleRubro promedios::detalleEn(const ResultadoPeriodo &periodo, const Fila &rubro)
{
    // value() returns a default DetalleRubro when the part has no grade in that period.
    return periodo.rubros.value(rubro.value(QStringLiteral("id")).toLongLong());
}
