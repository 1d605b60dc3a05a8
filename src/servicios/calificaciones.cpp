/*
 * Turns stored grades and weights into part grades, period grades, pass verdicts and each
 * student's annual results. Weights are compared as whole hundredths, so a sum such as 82.79 +
 * 8.06 + 9.15 meets 10000 exactly. A period grade is computed three ways from the same list of
 * Parte values: rounded, exact, or absent when nothing is graded. calcularPromedios builds Parte
 * values from the CargaPromedios rows, feeds them to the exact form and averages the results over
 * every active period. Numbers read from rows go through numero, so one non-numeric grade or
 * weight stops the whole calculation with ErrorPrograma.
 */
#include "calificaciones.h"

#include "servicios/nombres.h"

#include "errores.h"
#include "numeros.h"

#include <QDebug>
#include <cmath>

namespace {

// Null reads as an empty QString, which callers then test with isEmpty to fall back to a made-up
// name.
QString texto(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// A number stored in a grade or weight column; anything else is a fault of
// the data, reported like a database error.
double numero(const QVariant &v, const char *columna)
{
    // A null column (ungraded, or a part without a weight) counts as 0. A present but non-numeric
    // one, such as "abc", throws below with the column's name.
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw ErrorPrograma(QStringLiteral("Valor no numérico en %1: %2").arg(QLatin1String(columna), v.toString()));
    return d;
}

// The points of a stored grade in the final averages, multiplied in this
// order: the workbook holds the sums as they come out.
double puntosExactos(double nota, double valor) { return nota / 100.0 * valor; }

} // namespace

// ---------------------------------------------------------------- weights

qint64 Calificaciones::centesimas(double porcentaje)
{
    // Scales to hundredths and rounds to a whole number, so 82.79 gives 8279. llround then turns
    // the already-whole double into an integer.
    return qint64(std::llround(Numeros::redondear(porcentaje * 100.0, 0)));
}

// With 0.01 free, centesimas gives 1 and the budget counts as spent. With 0.02 free it gives 2 and
// there is still room. Anything at or below zero also counts as spent.
bool Calificaciones::presupuestoAgotado(double libre) { return centesimas(libre) <= 1; }

bool Calificaciones::superaDisponible(double porcentaje, double disponible)
{
    // With 10 free, a share of 10.01 (1001 against 1000 + 1) is accepted and 10.02 (1002) is
    // refused.
    return centesimas(porcentaje) > centesimas(disponible) + 1;
}

// ---------------------------------------------------------------- a part

double Calificaciones::pctANota(double puntos, double valor)
{
    // A part without a positive weight yields 0 instead of dividing by it. For example, 15 points
    // of a weight of 20 give 75, while 25 of 20 would give 125 and is bounded to 100.
    if (valor <= 0)
        return 0;
    return Numeros::acotar(puntos / valor * 100.0, 0.0, 100.0);
}

// A grade of 80 in a part of weight 25 earns 20 points.
double Calificaciones::puntosDe(double nota, double valor) { return nota * valor / 100.0; }

std::optional<QHash<qint64, double>> Calificaciones::notasDeInstrumentos(const QList<Instrumento> &instrumentos,
                                                                         const QList<qint64> &matriculas,
                                                                         bool porPorcentaje, double valor)
{
    // The sum of positive maxima is the denominator only for grades by points; when the grade is
    // by share it is computed but not used.
    double maximo = 0.0;
    for (const Instrumento &i : instrumentos)
        if (i.puntos > 0.0)
            maximo += i.puntos;
    // By points with no positive maximum there is nothing to divide by, so the whole result is
    // absent rather than a set of zeros.
    if (!porPorcentaje && !(maximo > 0.0))
        return std::nullopt;

    QHash<qint64, double> notas;
    for (qint64 m : matriculas) {
        double obtenido = 0.0;
        for (const Instrumento &i : instrumentos) {
            if (!(i.puntos > 0.0))
                continue;
            // A missing score adds nothing, which is how an enrolment without one scores 0.
            const auto n = i.notas.constFind(m);
            if (n != i.notas.cend())
                obtenido += porPorcentaje ? *n / i.puntos * i.porcentaje : *n;
        }
        // By points, maxima 20 and 30 with scores 15 and 24 give 39 / 50 × 100 = 78. By share, an
        // exam of 50 points worth 20 and scored 40 adds 40 / 50 × 20 = 16, and with valor 20 the
        // grade is 16 / 20 × 100 = 80 before rounding.
        const double nota = porPorcentaje ? Numeros::redondearArriba(obtenido / valor * 100.0)
                                          : obtenido / maximo * 100.0;
        // Every listed enrolment gets an entry, and bounding to 0..100 keeps a score above its
        // maximum from pushing the grade past 100.
        notas.insert(m, Numeros::acotar(nota, 0.0, 100.0));
    }
    return notas;
}

// ---------------------------------------------------------------- the period grade

double Calificaciones::notaPeriodoRedondeada(const QList<Parte> &partes)
{
    // w only records whether any graded part carries weight; the points are never rescaled by it.
    double w = 0, t = 0;
    for (const Parte &p : partes) {
        if (!p.nota)
            continue;
        w += p.valor;
        t += puntosDe(*p.nota, p.valor);
    }
    // 25 points of a part of weight 30 hold 25.000000000000004 points.
    return w > 0 ? Numeros::redondearArriba(t) : 0.0;
}

double Calificaciones::notaPeriodoExacta(const QList<Parte> &partes)
{
    double t = 0;
    for (const Parte &p : partes)
        if (p.nota)
            t += puntosExactos(*p.nota, p.valor);
    return t;
}

std::optional<double> Calificaciones::notaPeriodoCalificada(const QList<Parte> &partes)
{
    double t = 0;
    // alguna separates "no part graded" from a real total of 0, which a grade of 0 or a part of
    // weight 0 can produce.
    bool alguna = false;
    for (const Parte &p : partes) {
        if (!p.nota)
            continue;
        t += puntosDe(*p.nota, p.valor);
        alguna = true;
    }
    return alguna ? std::optional<double>(t) : std::nullopt;
}

// ---------------------------------------------------------------- pass rules

QString Calificaciones::condicionPeriodo(double nota, double notaMinimaGrupo)
{
    // With a group minimum of 70, a grade of 70 is Aprobado, 65 is Reprobado and 0.5 is Pendiente.
    if (nota >= notaMinimaGrupo)
        return QStringLiteral("Aprobado");
    return nota >= 1 ? QStringLiteral("Reprobado") : QStringLiteral("Pendiente");
}

bool Calificaciones::apruebaPromedio(double promedio, double notaMinima)
{
    // Rounding to one decimal first means 69.96 counts as 70.0 and passes a minimum of 70.
    return Numeros::redondear(promedio, 1) >= notaMinima;
}

bool Calificaciones::apruebaEstadistica(double notaPeriodo)
{
    return Numeros::redondear(notaPeriodo, 1) >= kMinimaEstadisticas;
}

std::optional<double> Calificaciones::leerMinima(const QString &texto)
{
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    // Rejects text that does not parse, any non-finite value the parse admits, and anything
    // outside 0..100. So "150" and "" give none, while " 70 " gives 70.
    if (!ok || !std::isfinite(v) || v < 0 || v > 100)
        return std::nullopt;
    return v;
}

// ---------------------------------------------------------------- annual results

Resultados Calificaciones::calcularPromedios(const CargaPromedios &carga, double notaMinima)
{
    // These are pointers into carga.rubros; they stay valid for this call because carga is only
    // read.
    QHash<qint64, const Fila *> rubros;
    for (const Fila &r : carga.rubros)
        rubros.insert(r.value(QStringLiteral("id")).toLongLong(), &r);
    const int n = int(carga.periodos.size());

    Resultados resultados;
    for (const Fila &e : carga.estudiantes) {
        const qint64 id = e.value(QStringLiteral("id")).toLongLong();
        const auto m = carga.matriculas.constFind(id);
        // A student without an enrolment gets no result at all, not a failing one.
        if (m == carga.matriculas.constEnd())
            continue;
        // A period with no grades comes back as an empty list and gets a period grade of 0.
        const QHash<qint64, Filas> porPeriodo = carga.notas.value(*m);
        ResultadoAnual r;
        r.nombreCompleto = Nombres::apellidosYNombre(e);
        double suma = 0;
        for (const Fila &p : carga.periodos) {
            ResultadoPeriodo rp;
            rp.periodoId = p.value(QStringLiteral("id")).toLongLong();
            rp.periodoNombre = texto(p.value(QStringLiteral("nombre")));
            QList<Parte> partes;
            for (const Fila &ev : porPeriodo.value(rp.periodoId)) {
                const qint64 rubroId = ev.value(QStringLiteral("rubro_id")).toLongLong();
                // A grade whose part is not among the active parts finds no row. Its weight is
                // then 0, so it adds no points, and it is named "Rubro <id>".
                const Fila *rubro = rubros.value(rubroId);
                DetalleRubro det;
                det.nota = numero(ev.value(QStringLiteral("nota")), "nota");
                det.valor = rubro ? numero(rubro->value(QStringLiteral("valor")), "valor") : 0.0;
                det.puntos = puntosExactos(det.nota, det.valor);
                const QString nombre = rubro ? texto(rubro->value(QStringLiteral("observaciones"))) : QString();
                det.nombre = nombre.isEmpty() ? QStringLiteral("Rubro ") + QString::number(rubroId) : nombre;
                det.observacion = ev.value(QStringLiteral("observacion"));
                partes.append({det.valor, det.nota});
                rp.rubros.insert(rubroId, det);
            }
            rp.notaFinal = notaPeriodoExacta(partes);
            suma += rp.notaFinal;
            r.dirovPorPeriodo.append(rp);
        }
        // Divides by every active period, so an ungraded period pulls the mean down as a 0. With
        // no periods at all, the mean is 0.
        r.promedioAnual = n > 0 ? suma / n : 0.0;
        r.aprobado = apruebaPromedio(r.promedioAnual, notaMinima);
        qDebug().noquote() << QStringLiteral("✅ ") + r.nombreCompleto + QStringLiteral(": ")
                                  + QString::number(Numeros::redondear(r.promedioAnual, 1), 'f', 1);
        resultados.insert(id, r);
    }
    return resultados;
}

QString Calificaciones::nombreRubro(const Fila &rubro)
{
    const QString nombre = texto(rubro.value(QStringLiteral("observaciones")));
    return nombre.isEmpty() ? QStringLiteral("Rubro") : nombre;
}

double Calificaciones::valorDe(const Fila &rubro) { return Numeros::aDouble(rubro.value(QStringLiteral("valor"))); }

DetalleRubro Calificaciones::detalleEn(const ResultadoPeriodo &periodo, const Fila &rubro)
{
    // A part without a grade in the period gives a default DetalleRubro, with nota and puntos both
    // 0.
    return periodo.rubros.value(rubro.value(QStringLiteral("id")).toLongLong());
}

double Calificaciones::porcentajeDePuntos(double puntos, double maximo, double valor)
{
    // A score of 40 out of 50 with valor 20 gives 16; with valor 100 it gives 80.
    return maximo > 0.0 ? puntos / maximo * valor : 0.0;
}
