// The reads after a screen has loaded (a reload under new filters, another
// period's topics), the reads of a dialog as it opens (the schedule, a
// school year's periods) and of a row (its lessons a week) while another
// program holds the whole file past the lock wait: the failure is said, in
// place of what was not read with "Reintentar" or on the message bar with a
// way to try again, never shown as an empty list nor as the list read
// before; nothing is saved over what was not read; once the other program
// lets go, the retry reads it.

#include "comun/entorno.h"
#include "comun/grupo_cotidiano.h"
#include "comun/guardado_retenido.h"
#include "comun/gui.h"
#include "comun/principal.h"
#include "pantallas/dashboard.h"
#include "pantallas/ingreso_dirov.h"
#include "pantallas/pantalla_bitacora.h"
#include "pantallas/pantalla_indicadores.h"
#include "widgets/carga_pantalla.h"
#include "widgets/dialogo_horario_grupo.h"
#include "widgets/dialogos.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/selector_periodo_activo.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QSemaphore>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

using namespace Prueba;

namespace {

// A daily-work group of two students with a scheme of three parts, the
// teacher's active period stored, and a second group of the teacher.
struct Libro {
    GrupoCotidiano g;
    qint64 rubrica = 0, otroGrupo = 0;
};

Libro crearLibro()
{
    Libro l;
    l.g = crearGrupoCotidiano();
    const Fila grupo = sql("SELECT * FROM grupo WHERE id = ?", {l.g.grupo}).first();
    l.rubrica = grupo.value("rubrica_id").toLongLong();
    insertar("rubro", {{"rubrica_id", l.rubrica}, {"valor", 40}, {"observaciones", "Examenes"}});
    insertar("rubro", {{"rubrica_id", l.rubrica}, {"valor", 40}, {"observaciones", "Portafolio"}});
    insertar("periodo_activo_docente",
             {{"docente_id", l.g.docente}, {"periodo_lectivo_id", l.g.lectivo}, {"periodo_id", l.g.periodo}});
    l.otroGrupo = insertar("grupo", {{"periodo_lectivo_id", l.g.lectivo},
                                     {"docente_id", l.g.docente},
                                     {"centro_educativo_id", grupo.value("centro_educativo_id")},
                                     {"rubrica_id", l.rubrica},
                                     {"materia_id", 2},
                                     {"seccion_id", grupo.value("seccion_id")}});
    return l;
}

void bloque(qint64 grupo, int dia, const QString &hora, double lecciones)
{
    insertar("horario_periodo",
             {{"grupo_id", grupo}, {"dia_semana", dia}, {"hora_inicio", hora}, {"duracion_lecciones", lecciones}});
}

// The database worker is kept busy: the jobs queued after this one wait
// until soltar() (a dialog's lookups, queued as it is built, then run with
// the file held).
class TrabajadorParado {
public:
    TrabajadorParado()
    {
        BaseDatos::trabajoSinTransaccion([s = _semaforo] { s->acquire(); });
    }
    ~TrabajadorParado() { soltar(); }
    void soltar()
    {
        if (!_suelto)
            _semaforo->release();
        _suelto = true;
    }

private:
    std::shared_ptr<QSemaphore> _semaforo = std::make_shared<QSemaphore>(0);
    bool _suelto = false;
};

template <typename T = QWidget>
T *visible(QWidget *raiz, const QString &nombre)
{
    for (T *w : raiz->findChildren<T *>(nombre))
        if (w->isVisible())
            return w;
    return nullptr;
}

QString banner(QWidget *p)
{
    QLabel *l = visible<QLabel>(p, "textoBanner");
    return l ? l->text() : QString();
}

int filasDeBloque(QWidget *d)
{
    int n = 0;
    for (QFrame *f : d->findChildren<QFrame *>("filaBloque"))
        n += f->isVisible();
    return n;
}

void elegirDia(QWidget *d, int dia)
{
    auto *combo = visible<QFrame>(d, "filaBloque")->findChild<QComboBox *>();
    const int i = combo->findData(dia);
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

// What a case needs between its steps.
struct Escena {
    Ventana &v;
    Libro l;
    ArchivoRetenido otro;
    // Where the case's failure and its retry are: the screen or the dialog.
    QWidget *raiz = nullptr;
};

// A case: `fallar` brings the read that fails (the file is held at the
// right moment, otro.tomar()) and sets the root; `alFallar` checks what is
// (or is not) on screen meanwhile; `reintentar` runs once the other program
// has let go; `leido` checks what the read shows. The failure is in place
// of the data ("No se pudieron cargar los datos") when `enBarra` is empty,
// else on the message bar, beginning so.
struct Caso {
    std::function<void(Escena &)> fallar;
    QString enBarra;
    std::function<void(Escena &)> alFallar, reintentar, leido;
};

void pulsarReintentar(Escena &e) { pulsar(botonLlamado(e.raiz, "botonReintentar")); }

// The logbook of three entries, the first of the first period, filtered by
// `periodo`; the file is held before "Aplicar" when `retener`.
void filtrarBitacora(Escena &e, const QString &periodo, bool retener)
{
    for (const char *texto : {"e1", "e2", "e3"})
        insertar("bitacora_docente", {{"docente_id", e.l.g.docente},
                                      {"fecha", "2024-03-01"},
                                      {"descripcion", texto},
                                      {"periodo_id", QString(texto) == "e1" ? QVariant(e.l.g.periodo) : QVariant()}});
    auto *p = new PantallaBitacora(e.l.g.docente, e.l.g.periodo);
    e.v.abrir(p);
    e.raiz = p;
    ESPERAR_COMPARE(p->entradas().size(), 3);
    pulsar(boton(p, "Filtros"));
    Dialogo *d = esperarDialogo();
    QVERIFY(d);
    auto *combo = d->findChild<QComboBox *>("periodo");
    combo->setCurrentIndex(combo->findText(periodo));
    if (retener)
        QVERIFY(e.otro.tomar());
    pulsar(boton(d, "Aplicar"));
}

QHash<QString, Caso> casos()
{
    QHash<QString, Caso> c;

    // The stored schedule is never replaced by one that was not read.
    c.insert("horario", {[](Escena &e) {
                             bloque(e.l.g.grupo, 1, "07:00", 1.5);
                             bloque(e.l.g.grupo, 3, "08:20", 2);
                             bloque(e.l.g.grupo, 5, "07:00", 1);
                             QVERIFY(e.otro.tomar());
                             auto *d = new DialogoHorarioGrupo(e.l.g.grupo, "Álgebra - 7-1", {}, &e.v);
                             d->abrir();
                             e.raiz = d;
                         },
                         {},
                         [](Escena &e) {
                             QVERIFY(!boton(e.raiz, "Guardar")->isEnabled());
                             QVERIFY(!boton(e.raiz, "Agregar lección"));
                             QCOMPARE(filasDeBloque(e.raiz), 0);
                         },
                         pulsarReintentar,
                         [](Escena &e) {
                             ESPERAR_COMPARE(filasDeBloque(e.raiz), 3);
                             QVERIFY(muestra(e.raiz, "4.5 lecciones"));
                             QVERIFY(boton(e.raiz, "Guardar")->isEnabled());
                             QVERIFY(boton(e.raiz, "Agregar lección"));
                         }});

    // No clash marked is not said as no clash.
    c.insert("horario: conflictos",
             {[](Escena &e) {
                  bloque(e.l.g.grupo, 1, "10:00", 1);
                  bloque(e.l.otroGrupo, 2, "10:00", 1);
                  auto *d = new DialogoHorarioGrupo(e.l.g.grupo, "Álgebra - 7-1", {}, &e.v);
                  d->abrir();
                  e.raiz = d;
                  ESPERAR_COMPARE(filasDeBloque(d), 1);
                  asentar();
                  QVERIFY(e.otro.tomar());
                  elegirDia(d, 2);
              },
              "No se pudieron comprobar los conflictos con tus otros grupos: ",
              [](Escena &e) { QVERIFY(visible<QFrame>(e.raiz, "filaBloque")->toolTip().isEmpty()); },
              [](Escena &e) { elegirDia(e.raiz, 2); },
              [](Escena &e) {
                  ESPERAR_VERIFY(
                      visible<QFrame>(e.raiz, "filaBloque")->toolTip().contains("Conflicto: ya tenés el grupo"));
              }});

    // The banner never describes a list that was not read.
    c.insert("bitácora: filtrar",
             {[](Escena &e) { filtrarBitacora(e, "I Periodo", true); },
              {},
              [](Escena &e) {
                  QCOMPARE(banner(e.raiz), QString());
                  QVERIFY(!visible(e.raiz, "tarjetaEntrada"));
                  QVERIFY(!boton(e.raiz, "Nueva entrada")->isEnabled());
              },
              pulsarReintentar,
              [](Escena &e) {
                  ESPERAR_COMPARE(banner(e.raiz), QString("Filtrando: I Periodo  •  1 entrada"));
                  QCOMPARE(static_cast<PantallaBitacora *>(e.raiz)->entradas().first().value("descripcion"),
                           QVariant("e1"));
              }});

    // Clearing the filters never shows the logbook as empty.
    c.insert("bitácora: limpiar filtros",
             {[](Escena &e) {
                  filtrarBitacora(e, "II Periodo", false);
                  if (QTest::currentTestFailed())
                      return;
                  ESPERAR_VERIFY(muestra(e.raiz, "No hay entradas que coincidan con los filtros."));
                  QVERIFY(e.otro.tomar());
                  pulsar(boton(e.raiz, "Limpiar filtros"));
              },
              {},
              [](Escena &e) {
                  QVERIFY(!muestra(e.raiz, "La bitácora está vacía."));
                  QVERIFY(!muestra(e.raiz, "No hay entradas que coincidan con los filtros."));
              },
              pulsarReintentar,
              [](Escena &e) {
                  ESPERAR_COMPARE(static_cast<PantallaBitacora *>(e.raiz)->entradas().size(), 3);
                  ESPERAR_VERIFY(visible(e.raiz, "tarjetaEntrada"));
                  QCOMPARE(banner(e.raiz), QString());
              }});

    // A school year's card in the main screen's period dialog: without its
    // periods it offers "Reintentar".
    const auto tarjetaDelAnio = [](std::function<void(Escena &)> abrirPantalla,
                                   std::function<void(QWidget *)> pulsarPeriodo, bool anillo) {
        return Caso{[=](Escena &e) {
                        abrirPantalla(e);
                        if (QTest::currentTestFailed())
                            return;
                        // The years are read; the cards' periods wait behind the worker
                        // until the file is held.
                        pulsarPeriodo(e.raiz);
                        TrabajadorParado parado;
                        Dialogo *d = esperarDialogo();
                        QVERIFY(d);
                        e.raiz = d;
                        QCOMPARE(d->findChildren<QWidget *>("tarjetaLectivo").size(), 1);
                        QVERIFY(e.otro.tomar());
                    },
                    "No se pudieron leer los períodos de Año lectivo 2024: ",
                    [anillo](Escena &e) {
                        ESPERAR_VERIFY(visible(e.raiz, "reintentarPeriodos"));
                        QVERIFY(!visible(e.raiz, "filaPeriodo"));
                        bool gira = false;
                        for (AnilloProgreso *a : e.raiz->findChildren<AnilloProgreso *>())
                            gira = gira || a->isVisible();
                        QCOMPARE(gira, anillo);
                    },
                    [](Escena &e) { pulsar(visible<QAbstractButton>(e.raiz, "reintentarPeriodos")); },
                    [](Escena &e) {
                        ESPERAR_COMPARE(e.raiz->findChildren<QWidget *>("filaPeriodo").size(), 2);
                        ESPERAR_VERIFY(!visible(e.raiz, "reintentarPeriodos"));
                        for (AnilloProgreso *a : e.raiz->findChildren<AnilloProgreso *>())
                            QVERIFY(!a->isVisible());
                    }};
    };
    const auto panel = [](Escena &e) {
        auto *p = new PantallaDashboard(e.l.g.docente, "Ana Mora", "ana@correo.cr");
        e.v.abrir(p);
        e.raiz = p;
        ESPERAR_VERIFY(p->carga()->mostrada() && !p->cargando());
        ESPERAR_VERIFY(visible(p, "tarjetaPeriodoActivo"));
    };
    c.insert("períodos del año: panel principal",
             tarjetaDelAnio(
                 panel, [](QWidget *p) { QTest::mouseClick(p->findChild<SelectorPeriodoActivo *>(), Qt::LeftButton); },
                 false));
    // Grade entry's dialog keeps its card's ring turning, and offers
    // "Reintentar" under it.
    c.insert("períodos del año: calificaciones",
             tarjetaDelAnio(
                 [](Escena &e) {
                     const Fila activo{{"periodo_id", e.l.g.periodo},
                                       {"periodo_nombre", "I Periodo"},
                                       {"periodo_lectivo_id", e.l.g.lectivo}};
                     auto *p = new PantallaIngresoDirov(e.l.g.grupo, "Álgebra", "2024", e.l.rubrica, activo,
                                                        e.l.g.docente, e.l.g.lectivo, 70);
                     e.v.abrir(p);
                     e.raiz = p;
                     ESPERAR_VERIFY(p->carga()->mostrada() && !p->carga()->cargando());
                 },
                 [](QWidget *p) { QTest::mouseClick(p->findChild<QFrame *>("cajaPeriodo"), Qt::LeftButton); }, true));

    // A group's lessons a week: said, never shown as none.
    c.insert("lecciones por semana",
             {[panel](Escena &e) {
                  panel(e);
                  if (QTest::currentTestFailed())
                      return;
                  QWidget *p = e.raiz;
                  // The group's row is built as its section opens.
                  const auto fila = [p] {
                      for (QWidget *f : p->findChildren<QWidget *>("filaGrupo"))
                          if (f->isVisible() && f->property("grupoId").toLongLong() != 0)
                              return f;
                      return static_cast<QWidget *>(nullptr);
                  };
                  for (int vuelta = 0; vuelta < 5 && !fila(); ++vuelta) {
                      for (QWidget *d : p->findChildren<QWidget *>("desplegable"))
                          if (!d->property("abierto").toBool() && d->isVisible())
                              QTest::mouseClick(d->findChild<QWidget *>("cabezaDesplegable"), Qt::LeftButton);
                      asentar();
                  }
                  QVERIFY(fila());
                  ESPERAR_VERIFY(!fila()->findChild<QWidget *>("leccionesGrupo")->property("texto").toString().isEmpty());
                  QWidget *seccion = fila()->parentWidget();
                  while (seccion && seccion->objectName() != "desplegable")
                      seccion = seccion->parentWidget();
                  QVERIFY(seccion);
                  QWidget *cabeza = seccion->findChild<QWidget *>("cabezaDesplegable");
                  QTest::mouseClick(cabeza, Qt::LeftButton);
                  ESPERAR_VERIFY(!fila());
                  QVERIFY(e.otro.tomar());
                  QTest::mouseClick(cabeza, Qt::LeftButton);
                  ESPERAR_VERIFY(fila());
              },
              "No se pudieron leer las lecciones por semana de ",
              [](Escena &e) {
                  ESPERAR_COMPARE(visible(e.raiz, "leccionesGrupo")->property("texto").toString(),
                                  QString("lec/sem sin leer"));
              },
              // Each row offers its own.
              [](Escena &e) {
                  const auto botones = e.raiz->findChildren<QAbstractButton *>("reintentarLecciones");
                  QCOMPARE(botones.size(), 2);
                  for (QAbstractButton *b : botones)
                      pulsar(b);
              },
              [](Escena &e) {
                  ESPERAR_VERIFY(!visible(e.raiz, "reintentarLecciones"));
                  for (QWidget *l : e.raiz->findChildren<QWidget *>("leccionesGrupo"))
                      QCOMPARE(l->property("texto").toString(), QString("Sin horario configurado"));
              }});

    // Another period's topics never stay listed under the period chosen.
    c.insert("indicadores: otro período", {[](Escena &e) {
                                               insertar("tema_evaluacion", {{"grupo_id", e.l.g.grupo},
                                                                            {"periodo_id", e.l.g.periodo},
                                                                            {"rubro_id", e.l.g.rubro},
                                                                            {"nombre", "Lectura"},
                                                                            {"puntaje_total", 3},
                                                                            {"fecha_inicio", "2024-03-01"},
                                                                            {"fecha_fin", "2024-03-01"}});
                                               auto *p = new PantallaIndicadores(e.l.g.grupo, "Álgebra", e.l.g.periodo,
                                                                                 e.l.g.rubro);
                                               e.v.abrir(p);
                                               e.raiz = p;
                                               ESPERAR_VERIFY(p->carga()->mostrada() && muestra(p, "Lectura"));
                                               auto *periodo = p->findChild<QComboBox *>("periodo");
                                               QVERIFY(e.otro.tomar());
                                               const int i = periodo->findText("II Periodo");
                                               periodo->setCurrentIndex(i);
                                               emit periodo->activated(i);
                                           },
                                           {},
                                           [](Escena &e) { QVERIFY(!muestra(e.raiz, "Lectura")); },
                                           pulsarReintentar,
                                           [](Escena &e) {
                                               ESPERAR_VERIFY(muestra(e.raiz, "No hay temas guardados"));
                                               QVERIFY(!muestra(e.raiz, "Lectura"));
                                           }});
    return c;
}

} // namespace

class TestRecargaRetenida : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        usarDirectorioTemporal();
        usarCarpetasPersonalesTemporales();
    }

    void init() { nuevaBase(); }

    void cleanup()
    {
        cerrarDialogos();
        borrarPendientes();
    }

    void lecturaRetenida_data()
    {
        QTest::addColumn<QString>("caso");
        for (const char *n : {"horario", "horario: conflictos", "bitácora: filtrar", "bitácora: limpiar filtros",
                              "períodos del año: panel principal", "períodos del año: calificaciones",
                              "lecciones por semana", "indicadores: otro período"})
            QTest::newRow(n) << QString::fromUtf8(n);
    }
    void lecturaRetenida()
    {
        QFETCH(QString, caso);
        const Caso c = casos().value(caso);
        QVERIFY(c.fallar);
        Ventana v;
        Escena e{v, crearLibro(), {}, nullptr};
        c.fallar(e);
        if (QTest::currentTestFailed())
            return;

        if (c.enBarra.isEmpty()) {
            ESPERAR_VERIFY(visible(e.raiz, "avisoFalloCarga"));
            QVERIFY(muestra(e.raiz, "No se pudieron cargar los datos"));
            auto *razon = visible<QLabel>(e.raiz, "errorCarga");
            QVERIFY2(razon->text().contains(textoArchivoOcupado()), qPrintable(razon->text()));
        } else {
            ESPERAR_VERIFY2(mensaje().startsWith(c.enBarra), qPrintable(mensaje()));
            QCOMPARE(BarraMensajes::tipoActual(), TipoMensaje::Error);
            QVERIFY2(mensaje().contains(textoArchivoOcupado()), qPrintable(mensaje()));
        }
        c.alFallar(e);
        if (QTest::currentTestFailed())
            return;

        e.otro.soltar();
        c.reintentar(e);
        c.leido(e);
        if (c.enBarra.isEmpty())
            QVERIFY(!visible(e.raiz, "avisoFalloCarga"));
    }
};

PRUEBA_MAIN(TestRecargaRetenida)
#include "test_recarga_retenida.moc"
