// Daily work through its screens: the daily-work screen's load with its
// first paint, "Guardar" of a whole column (and that save's SQL alone) and
// "Guardar y Siguiente"; the indicators editor opened
// until painted, its topic list of one period, the save of an edited topic
// of three indicators, its copy dialog's list of groups, and one copy of a
// group's topics.

#include "comun/gui.h"
#include "escenario.h"
#include "interfaz.h"
#include "pantallas/cotidiano.h"
#include "pantallas/pantalla_indicadores.h"
#include "servicios/api.h"
#include "widgets/dialogos.h"
#include "widgets/mensajes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QScrollArea>
#include <stdexcept>

namespace {

qint64 parteCotidiana(const Escenario::Objetivo &o)
{
    return Prueba::esperar(Api::obtenerIndicadorPorId(o.indicador)).value("rubro_id").toLongLong();
}

// The screen opened on the group and period until its matrix is built
// (modo 0), or also painted on the window (modo 1).
void BM_PantallaCotidiano(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    const bool pintar = estado.range(1) == 1;
    const qint64 rubro = parteCotidiana(o);
    Prueba::Ventana v;
    int indicadores = 0;
    for (auto _ : estado) {
        auto *c = new PantallaCotidiano(o.grupo, "Bench", o.periodo, "Periodo", rubro);
        v.abrir(c);
        TablaMatrizCotidiano *tabla = nullptr;
        Interfaz::hasta([&] { return (tabla = c->findChild<TablaMatrizCotidiano *>()) != nullptr; }, "la matriz");
        if (pintar)
            c->findChild<QScrollArea *>("areaMatriz")->viewport()->repaint();
        estado.PauseTiming();
        indicadores = tabla ? (tabla->width() - TablaMatrizCotidiano::kAnchoNombre) / 182 : 0;
        c->cerrar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        estado.ResumeTiming();
    }
    estado.SetLabel(std::to_string(indicadores)
                    + (pintar ? " indicadores, carga y primera pintura" : " indicadores, carga"));
}
const bool r1 = Escenario::registrar("BM_PantallaCotidiano", BM_PantallaCotidiano, benchmark::kMillisecond, {0, 1},
                                     "modo");

// The screen opened in the scoring of its first indicator.
PantallaCotidiano *abrirCalificacion(Prueba::Ventana &v, const Escenario::Objetivo &o)
{
    auto *c = new PantallaCotidiano(o.grupo, "Bench", o.periodo, "Periodo", parteCotidiana(o));
    v.abrir(c);
    Interfaz::hasta([c] { return Prueba::boton(c, "Calificar indicadores") != nullptr; }, "la pantalla cargada");
    Prueba::pulsar(Prueba::boton(c, "Calificar indicadores"));
    Interfaz::hasta([c] { return Prueba::boton(c, "Guardar") != nullptr; }, "el modo de calificar");
    return c;
}

// Fills every student's field of the shown indicator; answers how many.
int llenarCampos(PantallaCotidiano *c, const QString &texto)
{
    int campos = 0;
    if (auto *tabla = c->findChild<QAbstractItemView *>("tablaIndividual")) {
        QAbstractItemModel *m = tabla->model();
        for (int f = 0; f < m->rowCount(); ++f, ++campos)
            m->setData(m->index(f, 2), texto, Qt::EditRole);
        return campos;
    }
    for (QLineEdit *e : c->findChildren<QLineEdit *>())
        if (e->objectName().startsWith("nota_")) {
            e->setText(texto);
            ++campos;
        }
    return campos;
}

// "Guardar" of the shown indicator with every student's field filled: the
// column stored in one job, then what the screen shows, repainted.
void BM_GuardarColumnaCotidiano(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    Prueba::Ventana v;
    PantallaCotidiano *c = abrirCalificacion(v, o);
    const int campos = llenarCampos(c, "1");
    v.grab();
    for (auto _ : estado) {
        BarraMensajes::ocultar();
        Prueba::pulsar(Prueba::boton(c, "Guardar"));
        Interfaz::hasta([c] { return !Prueba::mensaje().isEmpty() && Prueba::boton(c, "Guardar"); },
                        "la columna guardada");
        QCoreApplication::sendPostedEvents(); // its repaint
    }
    estado.SetLabel(Prueba::mensaje().toStdString() + " (" + std::to_string(campos) + " campos)");
}
const bool r2 = Escenario::registrar("BM_GuardarColumnaCotidiano", BM_GuardarColumnaCotidiano, benchmark::kMillisecond);

// The writes of that save alone, in the same state: every student's score
// of the first indicator, in one job.
void BM_GuardarColumnaCotidianoSql(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    Prueba::Ventana v;
    PantallaCotidiano *c = abrirCalificacion(v, o);
    llenarCampos(c, "1");
    v.grab();
    const qint64 indicador =
        Prueba::esperar(Api::obtenerIndicadoresPorPeriodo(o.grupo, o.periodo)).value(0).value("id").toLongLong();
    QList<qint64> estudiantes;
    for (const auto &[id, fila] : Prueba::esperar(Api::obtenerMatrizCotidiano(o.grupo, o.periodo)))
        estudiantes << id;
    const QString hoy = QDate::currentDate().toString(Qt::ISODate);
    for (auto _ : estado)
        Prueba::esperar(BaseDatos::trabajo([&](Conexion &k) {
            for (qint64 e : estudiantes)
                Api::guardarCalificacionIndicador(k, indicador, e, 1, hoy);
        }));
    estado.SetLabel(std::to_string(estudiantes.size()) + " calificaciones");
}
const bool r8 = Escenario::registrar("BM_GuardarColumnaCotidianoSql", BM_GuardarColumnaCotidianoSql,
                                     benchmark::kMillisecond);

// "Guardar y Siguiente" on the first indicator with every field filled
// until the second indicator is shown, repainted; the way back is not timed.
void BM_GuardarYSiguienteCotidiano(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    Prueba::Ventana v;
    PantallaCotidiano *c = abrirCalificacion(v, o);
    const QString siguiente = QStringLiteral("⏭️ Guardar y Siguiente");
    int campos = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        campos = llenarCampos(c, "1");
        BarraMensajes::ocultar();
        v.grab();
        estado.ResumeTiming();
        Prueba::pulsar(Prueba::boton(c, siguiente));
        Interfaz::hasta([c] { return !Prueba::mensaje().isEmpty() && Prueba::muestraParte(c, "Indicador 2 /"); },
                        "el indicador siguiente");
        QCoreApplication::sendPostedEvents(); // its repaint
        estado.PauseTiming();
        Prueba::pulsar(Prueba::boton(c, "Indicador anterior"));
        Interfaz::hasta([c,
                         &siguiente] { return Prueba::muestraParte(c, "Indicador 1 /") && Prueba::boton(c, siguiente); },
                        "el primer indicador");
        estado.ResumeTiming();
    }
    estado.SetLabel(Prueba::mensaje().toStdString() + " (" + std::to_string(campos) + " campos)");
}
const bool r9 = Escenario::registrar("BM_GuardarYSiguienteCotidiano", BM_GuardarYSiguienteCotidiano,
                                     benchmark::kMillisecond);

// The indicators editor shown on the group and period until its form and
// the period's topics are loaded and painted.
PantallaIndicadores *abrirEditor(Prueba::Ventana &v, const Escenario::Objetivo &o, qint64 rubro)
{
    auto *p = new PantallaIndicadores(o.grupo, "Bench", o.periodo, rubro);
    v.abrir(p);
    Interfaz::hasta(
        [p] {
            auto *s = p->findChild<QComboBox *>("periodo");
            return s && s->isVisible() && s->currentIndex() >= 0;
        },
        "el editor cargado");
    v.grab();
    return p;
}

void BM_IndicadoresCargaYPintado(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    const qint64 rubro = parteCotidiana(o);
    Prueba::Ventana v;
    qsizetype temas = 0;
    for (auto _ : estado) {
        abrirEditor(v, o, rubro);
        estado.PauseTiming();
        temas = v.findChildren<QWidget *>("cabezaTema").size();
        v.nav->desapilar();
        Prueba::asentar();
        estado.ResumeTiming();
    }
    estado.SetLabel(std::to_string(temas) + " temas");
}
const bool r6 = Escenario::registrar("BM_IndicadoresCargaYPintado", BM_IndicadoresCargaYPintado, benchmark::kMillisecond);

// The editor's copy button until the dialog shows its list of the teacher's
// other groups, painted.
void BM_DialogoCopiarIndicadores(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    Prueba::Ventana v;
    PantallaIndicadores *p = abrirEditor(v, o, parteCotidiana(o));
    int grupos = 0;
    for (auto _ : estado) {
        Dialogo *d = Interfaz::abrirCopia(p);
        estado.PauseTiming();
        if (auto *lista = d->findChild<QComboBox *>())
            grupos = lista->count();
        d->terminar(Dialogo::SinRespuesta);
        Prueba::asentar();
        estado.ResumeTiming();
    }
    estado.SetLabel(std::to_string(grupos) + " grupos");
}
const bool r7 = Escenario::registrar("BM_DialogoCopiarIndicadores", BM_DialogoCopiarIndicadores, benchmark::kMillisecond);

// The editor's list: the topics of one period with their indicators.
void BM_TemasDeUnPeriodo(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    const qint64 rubro = parteCotidiana(o);
    qsizetype temas = 0;
    for (auto _ : estado)
        temas = Prueba::esperar(Api::obtenerTemasEvaluacion(o.grupo, o.periodo, rubro)).size();
    estado.SetLabel(std::to_string(temas) + " temas");
}
const bool r3 = Escenario::registrar("BM_TemasDeUnPeriodo", BM_TemasDeUnPeriodo, benchmark::kMillisecond);

// "Actualizar tema" on a topic of three indicators: the topic and each
// indicator updated in place with the group's grades, and the list read again.
void BM_GuardarTemaEditado(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    const qint64 rubro = parteCotidiana(o);
    const Fila tema = Prueba::esperar(Api::obtenerTemasEvaluacion(o.grupo, o.periodo, rubro)).value(0);
    Api::FormularioTema t;
    t.temaId = tema.value("id").toLongLong();
    t.grupoId = o.grupo;
    t.periodoId = o.periodo;
    t.rubroId = rubro;
    t.nombre = tema.value("nombre").toString();
    t.fechaInicio = tema.value("fecha_inicio").toString();
    t.fechaFin = tema.value("fecha_fin").toString();
    for (const QVariant &v : tema.value("indicadores").toList()) {
        const Fila i = v.toMap();
        t.indicadores.append({i.value("id").toLongLong(), i.value("nombre").toString(),
                              int(i.value("puntaje_maximo").toLongLong()), i.value("fecha_inicio").toString(),
                              i.value("fecha_fin").toString()});
        t.puntajeTotal += t.indicadores.last().puntaje;
    }
    for (auto _ : estado)
        Prueba::esperar(BaseDatos::trabajo([&t](Conexion &c) { return Api::guardarTemaConIndicadores(c, t); }));
    estado.SetLabel(std::to_string(t.indicadores.size()) + " indicadores");
}
const bool r4 = Escenario::registrar("BM_GuardarTemaEditado", BM_GuardarTemaEditado, benchmark::kMillisecond);

// One copy of another group's topics and indicators (undone after each run).
void BM_CopiarIndicadores(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    const qint64 rubro = parteCotidiana(o);
    const qint64 origen = Prueba::esperar(BaseDatos::trabajo([&o](Conexion &c) {
        return c.consultarValor("SELECT id FROM grupo WHERE id <> ? ORDER BY id DESC LIMIT 1", {o.grupo}).toLongLong();
    }));
    struct Deshacer {};
    Fila copiados;
    for (auto _ : estado) {
        try {
            Prueba::esperar(BaseDatos::trabajo([&](Conexion &c) {
                copiados = Api::copiarIndicadoresAGrupo(c, o.grupo, origen, rubro);
                throw Deshacer{};
            }));
        } catch (const Deshacer &) {
        } catch (...) {
        }
    }
    estado.SetLabel(QStringLiteral("%1 temas y %2 indicadores")
                        .arg(copiados.value("temas").toInt())
                        .arg(copiados.value("indicadores").toInt())
                        .toStdString());
}
const bool r5 = Escenario::registrar("BM_CopiarIndicadores", BM_CopiarIndicadores, benchmark::kMillisecond);

} // namespace
