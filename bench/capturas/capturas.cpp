// Screenshots of every screen on the one-year synthetic grade book, for
// comparing the look before and after a change (bench/capturas/comparar.sh).
//
//   tulmera_capturas CARPETA
//
// The group's screens and the dialogs are opened the way a teacher opens
// them (the buttons of the group's row on the main screen, a screen's own
// buttons); the others are pushed on the stack as their menu entries do.
// Each is waited for until it has loaded and
// nothing moves any more (no job pending, no spinner shown, no animation
// running), and saved as CARPETA/NN_nombre.png at 1280 × 800, then once
// more at 1280 × 720 (the room a 1920 × 1080 laptop at 150 % gives) as
// CARPETA/NN_nombre_720.png, and once more at that size drawn at 150 % (a
// 1920 × 1080 screen, pictures of 1920 × 1080 pixels) as
// CARPETA/NN_nombre_150.png, so that a screen drawn wrong at a scale shows
// in its pictures and two folders compare like with like. The same data
// gives the same pictures: the caret does not blink, nothing is hovered,
// and where a screen shows "today" the date is the process's (`make
// capturas` fixes it).

#include "comun/escala.h"
#include "comun/gui.h"
#include "escenario.h"
#include "interfaz.h"

#include "pantallas/backup.h"
#include "pantallas/centros.h"
#include "pantallas/cotidiano.h"
#include "pantallas/crear_grupo.h"
#include "pantallas/dashboard.h"
#include "pantallas/estudiantes_grupo.h"
#include "pantallas/gestion_componentes.h"
#include "pantallas/gestion_periodos.h"
#include "pantallas/ingreso_dirov.h"
#include "pantallas/login.h"
#include "pantallas/pantalla_bitacora.h"
#include "pantallas/pantalla_detalle_grupo.h"
#include "pantallas/pantalla_indicadores.h"
#include "pantallas/pantalla_instrumento.h"
#include "pantallas/pantalla_portafolio_evidencias.h"
#include "pantallas/pantalla_portafolio_evidencias_lista.h"
#include "pantallas/promedio_final.h"
#include "pantallas/recuperar_password.h"
#include "pantallas/registro_diario.h"
#include "pantallas/registro_profesor.h"
#include "servicios/api.h"
#include "widgets/dialogos.h"
#include "widgets/fila_grupo.h"
#include "widgets/navegacion.h"
#include "widgets/pestanas.h"
#include "widgets/progreso.h"
#include "widgets/selector_periodo_activo.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLoggingCategory>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <cstdio>

namespace {

constexpr int kAncho = 1280;
// The heights and scales of the three sets, and the suffix of each one's files.
constexpr struct {
    int alto;
    qreal escala;
    const char *sufijo;
} kTamanos[] = {{800, 1, ""}, {720, 1, "_720"}, {720, 1.5, "_150"}};

QDir g_destino;
int g_numero = 0;
int g_alto = 0;
QString g_sufijo;
Prueba::Ventana *g_ventana = nullptr;

Navegador *nav() { return g_ventana->nav; }

// Something under the window still moves: a spinner shown, an animation
// under way.
bool enMovimiento()
{
    for (AnilloProgreso *a : g_ventana->findChildren<AnilloProgreso *>())
        if (a->isVisible())
            return true;
    for (QAbstractAnimation *a : g_ventana->findChildren<QAbstractAnimation *>())
        if (a->state() == QAbstractAnimation::Running)
            return true;
    return false;
}

// Lets every job and the answers it posts end, then waits until `listo`
// holds and nothing moves; once more after that, for what the last answer
// set going.
void asentar(const std::function<bool()> &listo = {})
{
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        Prueba::asentar();
        Interfaz::hasta([&] { return (!listo || listo()) && !enMovimiento(); }, "la pantalla quieta");
    }
    QCoreApplication::sendPostedEvents();
}

// Saves the window as NN_nombre.png, once it is still.
void guardar(const char *nombre, const std::function<bool()> &listo = {})
{
    asentar(listo);
    const QImage imagen = g_ventana->grab().toImage();
    const QString archivo = g_destino.filePath(
        QStringLiteral("%1_%2%3.png").arg(++g_numero, 2, 10, QLatin1Char('0')).arg(QLatin1String(nombre), g_sufijo));
    if (!imagen.save(archivo))
        qFatal("no se pudo escribir %s", qPrintable(archivo));
    std::fprintf(stderr, "%s\n", qPrintable(QFileInfo(archivo).fileName()));
}

// A click the way the teacher gives it, then the pointer leaves the window,
// so that no control is shown hovered.
// (at `donde`, or at its centre).
void pulsar(QWidget *w, const QPoint &donde = QPoint())
{
    if (!w)
        qFatal("no se halló el control que pulsar");
    QTest::mouseClick(w, Qt::LeftButton, {}, donde);
    QTest::mouseMove(g_ventana, QPoint(kAncho - 1, g_alto - 1));
    QEvent salir(QEvent::Leave);
    QCoreApplication::sendEvent(w, &salir);
}

template <typename T>
T *arriba()
{
    Interfaz::hasta([] { return qobject_cast<T *>(nav()->actual()) != nullptr; }, T::staticMetaObject.className());
    return qobject_cast<T *>(nav()->actual());
}

// Pops the top screen, with the reload it sets going underneath.
void volver()
{
    nav()->desapilar();
    asentar();
}

void cerrarDialogo()
{
    if (Dialogo *d = Dialogo::activo())
        d->terminar(Dialogo::SinRespuesta);
    Interfaz::hasta([] { return Dialogo::activo() == nullptr; }, "el diálogo cerrado");
    asentar();
}

// Opens a screen on top, saves it once loaded and closes it.
void pagina(QWidget *p, const char *nombre, const std::function<bool()> &listo = {})
{
    g_ventana->abrir(p);
    guardar(nombre, listo);
    volver();
}

// Presses `boton`, saves the dialog it opens and closes it without an answer.
void dialogo(QWidget *boton, const char *nombre)
{
    pulsar(boton);
    Interfaz::hasta([] { return Dialogo::activo() != nullptr; }, "el diálogo");
    guardar(nombre);
    cerrarDialogo();
}

// The dashboard: every year and school opened, the target group's row in view.
void abrirSecciones(PantallaDashboard *d)
{
    for (int vuelta = 0; vuelta < 5; ++vuelta) {
        bool alguno = false;
        for (QWidget *s : d->findChildren<QWidget *>(QStringLiteral("desplegable")))
            if (!s->property("abierto").toBool() && s->isVisible()) {
                pulsar(s->findChild<QWidget *>(QStringLiteral("cabezaDesplegable")));
                alguno = true;
            }
        asentar();
        if (!alguno)
            break;
    }
}

QWidget *filaDe(PantallaDashboard *d, qint64 grupo)
{
    for (QWidget *f : d->findChildren<QWidget *>(QStringLiteral("filaGrupo")))
        if (f->property("grupoId").toLongLong() == grupo)
            return f;
    return nullptr;
}

// The button of the target group's row with label or tooltip `texto`.
QWidget *accion(PantallaDashboard *d, qint64 grupo, const QString &texto)
{
    QWidget *f = filaDe(d, grupo);
    if (!f)
        qFatal("la fila del grupo no está en la pantalla principal");
    for (QWidget *w : f->findChildren<QWidget *>())
        if (w->isVisible() && (w->toolTip() == texto || w->property("etiqueta").toString() == texto))
            return w;
    for (QAbstractButton *b : f->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->text().trimmed() == texto)
            return b;
    qFatal("la fila del grupo no tiene «%s»", qPrintable(texto));
}

template <typename T>
bool sinCarga(T *p)
{
    return !p->cargando();
}

// The second tab of a two-page screen (an instrument's scores, the evidence list).
void segundaPestana(QWidget *p)
{
    auto *pestanas = p->findChild<PestanasConIcono *>();
    if (!pestanas)
        qFatal("la pantalla no tiene pestañas");
    pulsar(pestanas);
    pestanas->setCurrentIndex(1);
}

void capturar(const Escenario::Objetivo &o)
{
    const Fila grupo = Prueba::sql("SELECT periodo_lectivo_id FROM grupo WHERE id = ?", {o.grupo}).first();
    Prueba::esperar(
        Api::establecerPeriodoActivoDocente(o.docente, o.periodo, grupo.value("periodo_lectivo_id").toLongLong()));
    const Fila docente = Prueba::sql("SELECT nombre || ' ' || apellido1 AS nombre, coalesce(email, '') AS email"
                                     " FROM docente WHERE id = ?",
                                     {o.docente})
                             .first();
    const QString nombreDocente = docente.value("nombre").toString();

    // Before the session.
    pagina(new PantallaLogin(), "login");
    pagina(new PantallaRegistroProfesor(), "registro_profesor");
    pagina(new PantallaRecuperarPassword(), "recuperar_password");

    // The main screen.
    auto *dash = new PantallaDashboard(o.docente, nombreDocente, docente.value("email").toString());
    g_ventana->abrir(dash);
    guardar("pantalla_principal", [dash] { return sinCarga(dash); });
    abrirSecciones(dash);
    if (QWidget *fila = filaDe(dash, o.grupo))
        if (auto *area = dash->findChild<QScrollArea *>())
            area->ensureWidgetVisible(fila, 0, 0);
    guardar("grupos", [dash] { return sinCarga(dash); });

    dialogo(dash->findChild<SelectorPeriodoActivo *>(), "dialogo_periodo");
    dialogo(accion(dash, o.grupo, QStringLiteral("Configurar horario")), "dialogo_horario");

    // The set-up screens.
    pagina(new PantallaGestionPeriodos(), "anios_y_periodos");
    pagina(new PantallaCentros(), "centros");
    pulsar(dash->findChild<QWidget *>(QStringLiteral("botonCrearGrupo")));
    arriba<PantallaCrearGrupo>();
    guardar("crear_grupo");
    volver();
    {
        auto *p = new PantallaGestionComponentes();
        pagina(p, "componentes", [p] { return sinCarga(p); });
    }

    // The group's screens, from its row.
    const auto desdeFila = [&](const char *texto) { pulsar(accion(dash, o.grupo, QString::fromUtf8(texto))); };
    desdeFila("Ver detalle");
    {
        auto *p = arriba<PantallaDetalleGrupo>();
        guardar("detalle_grupo", [p] { return sinCarga(p); });
    }
    volver();
    desdeFila("Estudiantes");
    arriba<PantallaEstudiantesGrupo>();
    guardar("estudiantes_grupo");
    volver();

    desdeFila("Calificaciones");
    {
        auto *p = arriba<PantallaIngresoDirov>();
        guardar("calificaciones_por_componente", [p] { return sinCarga(p); });
        pulsar(p->findChild<QPushButton *>(QStringLiteral("vistaEstudiante")));
        guardar("calificaciones_por_estudiante", [p] { return sinCarga(p); });
        dialogo(p->findChild<QWidget *>(QStringLiteral("botonNotaMinima")), "dialogo_nota_minima");
        pulsar(p->findChild<QWidget *>(QStringLiteral("botonPromedioFinal")));
        auto *f = arriba<PantallaPromedioFinal>();
        guardar("promedio_final", [f] { return sinCarga(f); });
        volver();
    }
    volver();

    const struct {
        const char *boton, *pantalla, *notas;
    } instrumentos[] = {
        {"Examen", "examenes", "examenes_notas"},
        {"Tareas", "tareas", "tareas_notas"},
        {"Proyecto", "proyecto", "proyecto_notas"},
        {"Portafolio", "portafolio", "portafolio_notas"},
    };
    bool copiaHecha = false;
    for (const auto &k : instrumentos) {
        desdeFila(k.boton);
        auto *p = arriba<PantallaInstrumento>();
        guardar(k.pantalla, [p] { return sinCarga(p); });
        if (!copiaHecha) {
            Interfaz::abrirCopia(p);
            guardar("dialogo_copia");
            cerrarDialogo();
            copiaHecha = true;
        }
        segundaPestana(p);
        asentar([p] { return sinCarga(p); });
        // The first item's chip, as the teacher taps it: its scores are listed.
        if (!p->items().isEmpty())
            p->seleccionarItem(p->items().first().value(QStringLiteral("id")).toLongLong());
        guardar(k.notas, [p] { return sinCarga(p) && p->seleccionado().has_value(); });
        volver();
    }
    {
        // The synthetic scheme grades its portfolio; a scheme that only
        // records evidence opens this screen from the row instead, with the
        // same titles.
        Fila fila;
        for (const Fila &g : dash->grupos())
            if (g.value(QStringLiteral("id")).toLongLong() == o.grupo)
                fila = g;
        auto *p = new PantallaPortafolioEvidencias(
            o.grupo, o.periodo, dash->periodoActivo().value(QStringLiteral("periodo_nombre")).toString(),
            DatosGrupo::tituloSimple(fila));
        g_ventana->abrir(p);
        guardar("portafolio_evidencias", [p] { return sinCarga(p); });
        // The first card opens its notes on the second tab.
        VistaEvidencias *lista = p->vistaEvidencias();
        pulsar(lista->viewport(), lista->visualRect(lista->model()->index(0, 0)).center());
        guardar("portafolio_evidencias_anotaciones", [p] { return sinCarga(p) && p->seleccion().has_value(); });
        volver();
    }

    desdeFila("Cotidiano");
    {
        auto *p = arriba<PantallaCotidiano>();
        guardar("cotidiano_matriz");
        pulsar(p->findChild<QPushButton *>(QStringLiteral("cambiarVista")));
        guardar("cotidiano_individual");
    }
    volver();
    // A load that fails: the failure and "Reintentar" in place of the matrix.
    Prueba::ejecutar("ALTER TABLE indicador RENAME TO apartada");
    desdeFila("Cotidiano");
    {
        auto *p = arriba<PantallaCotidiano>();
        guardar("cotidiano_fallo_carga",
                [p] { return p->findChild<QWidget *>(QStringLiteral("avisoFalloCarga")) != nullptr; });
    }
    volver();
    Prueba::ejecutar("ALTER TABLE apartada RENAME TO indicador");
    desdeFila("Indicadores");
    arriba<PantallaIndicadores>();
    guardar("indicadores");
    volver();
    desdeFila("Registro diario");
    {
        auto *p = arriba<PantallaRegistroDiario>();
        guardar("registro_diario", [p] { return sinCarga(p) && !p->cargandoBloques(); });
    }
    volver();

    {
        auto *p = new PantallaBitacora(o.docente, o.periodo);
        pagina(p, "bitacora", [p] { return sinCarga(p) && !p->recargando(); });
    }
    pagina(new PantallaBackup(nombreDocente, o.docente), "respaldo");
}

// The sets at another scale are shot by a copy of this program whose one
// screen is at that scale, named in this variable: with a screen at 150 %
// beside, the icons at 100 % would be drawn from their 150 % pixels.
constexpr char kVariableEscala[] = "TULMERA_CAPTURAS_ESCALA";

// Runs the copy of this program that shoots the sets at `escala`.
void capturarAEscala(qreal escala)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QLatin1String(kVariableEscala), QString::number(escala));
    QProcess copia;
    copia.setProcessEnvironment(entorno);
    copia.setProcessChannelMode(QProcess::ForwardedChannels);
    copia.start(QCoreApplication::applicationFilePath(), {g_destino.path()});
    if (!copia.waitForFinished(-1) || copia.exitStatus() != QProcess::NormalExit || copia.exitCode() != 0)
        qFatal("fallaron las capturas al %d %%", qRound(escala * 100));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const qreal escala = qEnvironmentVariableIsSet(kVariableEscala) ? qEnvironmentVariable(kVariableEscala).toDouble()
                                                                    : 1;
    if (escala != 1)
        Prueba::prepararPantallas({escala});
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s CARPETA\n", argv[0]);
        return 2;
    }
    g_destino = QDir(QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1])));
    if (!g_destino.mkpath(QStringLiteral(".")))
        qFatal("no se pudo crear %s", argv[1]);
    Prueba::configurarInterfaz();
    // A steady caret: a blink would land in some pictures and not in others.
    QApplication::setCursorFlashTime(0);
    const Escenario::Objetivo &o = Escenario::usar(1);
    Prueba::usarCarpetasPersonalesTemporales();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));

    int total = 0;
    QList<qreal> otrasEscalas;
    for (const auto &t : kTamanos) {
        if (t.escala != escala) {
            if (escala == 1 && !otrasEscalas.contains(t.escala))
                otrasEscalas.append(t.escala);
            continue;
        }
        Prueba::Ventana ventana;
        g_ventana = &ventana;
        g_alto = t.alto;
        g_sufijo = QLatin1String(t.sufijo);
        g_numero = 0;
        ventana.resize(kAncho, t.alto);
        if (escala != 1 && !Prueba::llevarAEscala(&ventana, escala))
            qFatal("no hay pantalla al %d %%", qRound(escala * 100));
        ventana.activateWindow();
        capturar(o);
        Prueba::cerrarDialogos();
        total += g_numero;
    }
    g_ventana = nullptr;

    std::fprintf(stderr, "%d capturas en %s\n", total, qPrintable(g_destino.path()));
    for (qreal otra : otrasEscalas)
        capturarAEscala(otra);
    return 0;
}
