// The evidence portfolio through its widgets: the count line, the order of
// the cards and the title search, a card tap that shows the notes, notes
// saved after their pause (and never under another evidence, never lost when
// the screen closes), the evidence dialog's refusal and deleting the
// selected evidence; and the rules of the note sheet's rows.

#include "comun/entorno.h"
#include "comun/escala.h"
#include "comun/gui.h"
#include "comun/tarjetas_evidencia.h"
#include "pantallas/pantalla_portafolio_evidencias.h"
#include "pantallas/pantalla_portafolio_evidencias_modelo.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogos.h"
#include "widgets/mensajes.h"
#include "widgets/delegado_campos.h"
#include "widgets/navegacion.h"
#include "widgets/tema.h"

#include <QAccessible>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

struct Grupo {
    qint64 id = 0, periodo = 0;
    QList<qint64> matriculas;
};

Grupo crearGrupo(int estudiantes = 3)
{
    Grupo g;
    const qint64 lectivo = insertar("periodo_lectivo", {{"nombre", "Lectivo 2030"},
                                                        {"anno", 2030},
                                                        {"fecha_inicio", "2030-01-01"},
                                                        {"fecha_fin", "2030-12-31"},
                                                        {"activo", 1}});
    g.periodo = insertar("periodo", {{"periodo_lectivo_id", lectivo},
                                     {"nombre", "I Trimestre"},
                                     {"numero", 1},
                                     {"fecha_inicio", "2030-01-01"},
                                     {"fecha_fin", "2030-04-30"},
                                     {"activo", 1}});
    const qint64 docente = insertar(
        "docente", {{"cedula", "101110111"}, {"nombre", "Ana"}, {"apellido1", "Mora"}, {"password", "x"}});
    const qint64 centro = insertar("centro_educativo", {{"nombre", "Escuela"}});
    const qint64 nivel = sql("SELECT id FROM nivel ORDER BY id LIMIT 1").first().value("id").toLongLong();
    const qint64 materia = sql("SELECT id FROM materia ORDER BY id LIMIT 1").first().value("id").toLongLong();
    const qint64 seccion = insertar("seccion", {{"nivel_id", nivel}, {"nombre", "1"}});
    g.id = insertar("grupo", {{"periodo_lectivo_id", lectivo},
                              {"docente_id", docente},
                              {"centro_educativo_id", centro},
                              {"materia_id", materia},
                              {"seccion_id", seccion}});
    for (int i = 0; i < estudiantes; ++i) {
        const qint64 e = insertar("estudiante",
                                  {{"nombre", QString("Nombre%1").arg(i)}, {"apellido1", QString("Apellido%1").arg(i)}});
        g.matriculas << insertar("grupo_estudiante", {{"grupo_id", g.id}, {"estudiante_id", e}});
    }
    return g;
}

qint64 evidencia(const Grupo &g, const QString &titulo, const QString &fecha, const QString &creada = QString(),
                 const QVariant &descripcion = QVariant())
{
    QVariantMap v{
        {"grupo_id", g.id}, {"periodo_id", g.periodo}, {"titulo", titulo}, {"fecha", fecha}, {"descripcion", descripcion}};
    if (!creada.isEmpty())
        v.insert("created_at", creada);
    return insertar("portafolio_evidencia", v);
}

PantallaPortafolioEvidencias *abrir(Ventana &v, const Grupo &g)
{
    auto *p = new PantallaPortafolioEvidencias(g.id, g.periodo, "I Trimestre", "Álgebra - 7-1");
    v.abrir(p);
    esperarQue([p] { return !p->cargando(); });
    return p;
}

// The visible widgets named `nombre`, in their order on screen.
template <typename W = QWidget>
QList<W *> visibles(QWidget *raiz, const QString &nombre)
{
    QList<W *> r;
    for (W *w : raiz->findChildren<W *>(nombre))
        if (w->isVisible())
            r << w;
    std::sort(r.begin(), r.end(), [raiz](W *a, W *b) {
        return a->mapTo(raiz, QPoint()).y() < b->mapTo(raiz, QPoint()).y()
               || (a->mapTo(raiz, QPoint()).y() == b->mapTo(raiz, QPoint()).y()
                   && a->mapTo(raiz, QPoint()).x() < b->mapTo(raiz, QPoint()).x());
    });
    return r;
}

QWidget *porId(QWidget *p, const QString &nombre, qint64 id)
{
    for (QWidget *w : visibles(p, nombre))
        if (w->property("evidenciaId").toLongLong() == id)
            return w;
    return nullptr;
}

void tocar(QWidget *p, const QString &nombre, qint64 id)
{
    QWidget *w = porId(p, nombre, id);
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, 8));
}

// A tap on the card of evidence `id`.
void tocarEvidencia(PantallaPortafolioEvidencias *p, qint64 id, ModeloEvidencias::Parte parte = ModeloEvidencias::kTarjeta)
{
    QVERIFY(tocarTarjeta(p, filaTarjeta(p, id), parte));
}

// What the card of evidence `id` answers for `rol`.
QVariant deTarjeta(PantallaPortafolioEvidencias *p, qint64 id, int rol)
{
    return parteTarjeta(p, filaTarjeta(p, id)).data(rol);
}

// Whether a student's note can be typed in: the notes of the selection read.
bool editable(PantallaPortafolioEvidencias *p, qint64 ge)
{
    return p->indiceAnotacion(ge).flags() & Qt::ItemIsEditable;
}

// Waits until the note fields hold the stored notes of the selection.
void esperarNotas(PantallaPortafolioEvidencias *p, qint64 ge)
{
    QVERIFY(esperarQue([p, ge] { return editable(p, ge); }));
}

// What a student's note holds.
QString anotacion(PantallaPortafolioEvidencias *p, qint64 ge) { return p->indiceAnotacion(ge).data().toString(); }

// Where a student's note box lies in the sheet's view.
QRect cajaDe(PantallaPortafolioEvidencias *p, qint64 ge)
{
    QTableView *t = p->vistaAnotaciones();
    const QModelIndex i = p->indiceAnotacion(ge);
    auto *delegado = qobject_cast<DelegadoCampos *>(t->itemDelegateForIndex(i));
    return delegado ? delegado->cajaCampo(t->visualRect(i), i) : QRect();
}

// Opens a student's note field with a click in its box, as the teacher
// does: the field that opened with the keyboard (null when none did).
QPlainTextEdit *abrirNota(PantallaPortafolioEvidencias *p, qint64 ge)
{
    QTableView *t = p->vistaAnotaciones();
    t->scrollTo(p->indiceAnotacion(ge));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cajaDe(p, ge).center());
    return t->currentIndex() == p->indiceAnotacion(ge) ? qobject_cast<QPlainTextEdit *>(campoAbierto(t)) : nullptr;
}

// Shows the notes of `ev` through its chip and waits for them.
void elegirEnNotas(PantallaPortafolioEvidencias *p, qint64 ev, qint64 ge)
{
    p->mostrarPestana(1);
    tocar(p, "chipEvidencia", ev);
    esperarNotas(p, ge);
}

// Types into a note field as the teacher does, any character included.
void teclear(QPlainTextEdit *campo, const QString &texto, bool reemplazar = true)
{
    QVERIFY(campo);
    campo->setFocus();
    if (reemplazar) {
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
    }
    for (QChar ch : texto)
        QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QString nota(qint64 evidenciaId, qint64 ge)
{
    return shell(QString("SELECT anotacion FROM portafolio_evidencia_detalle WHERE evidencia_id = %1"
                         " AND grupo_estudiante_id = %2;")
                     .arg(evidenciaId)
                     .arg(ge))
        .trimmed();
}

// The save mark of a student's row: 0 none, 1 saving, 2 failed.
int marca(PantallaPortafolioEvidencias *p, qint64 ge)
{
    return p->indiceAnotacion(ge).siblingAtColumn(ModeloAnotaciones::kColMarca).data(ModeloAnotaciones::kRolMarca).toInt();
}

// The tooltip over a student's save mark.
QString ayudaDeMarca(PantallaPortafolioEvidencias *p, qint64 ge)
{
    QTableView *t = p->vistaAnotaciones();
    const QModelIndex i = p->indiceAnotacion(ge).siblingAtColumn(ModeloAnotaciones::kColMarca);
    return ayudaEn(t->viewport(), t->visualRect(i).center());
}

int filasDe(qint64 evidenciaId)
{
    return shell(QString("SELECT COUNT(*) FROM portafolio_evidencia_detalle WHERE evidencia_id = %1;").arg(evidenciaId))
        .trimmed()
        .toInt();
}

// What the window shows of the list, in the window's device pixels.
QImage dibujoDeLista(QWidget *ventana, VistaEvidencias *lista)
{
    asentar();
    const qreal escala = ventana->devicePixelRatioF();
    const QRectF r(lista->viewport()->mapTo(ventana, QPoint()), lista->viewport()->size());
    return ventana->grab().toImage().copy(QRectF(r.topLeft() * escala, r.size() * escala).toRect());
}

// The boxes of the pixels of `color` in `zona` of `imagen`, one per run of
// rows that holds some (a gap of a few rows, as between a bin's lid and its
// body, does not end a run): the icons drawn one under the other.
QList<QRect> manchas(const QImage &imagen, const QColor &color, const QRect &zona)
{
    constexpr int kHueco = 8;
    const auto cerca = [&color](QRgb c) {
        return qAbs(qRed(c) - color.red()) + qAbs(qGreen(c) - color.green()) + qAbs(qBlue(c) - color.blue()) < 40;
    };
    QList<QRect> cajas;
    const QRect dentro = zona & imagen.rect();
    for (int y = dentro.top(); y <= dentro.bottom(); ++y)
        for (int x = dentro.left(); x <= dentro.right(); ++x) {
            if (!cerca(imagen.pixel(x, y)))
                continue;
            if (cajas.isEmpty() || y > cajas.last().bottom() + kHueco)
                cajas << QRect(x, y, 1, 1);
            else
                cajas.last() |= QRect(x, y, 1, 1);
        }
    return cajas;
}

// The box of the pixels that differ between two pictures of one size.
QRect diferencia(const QImage &a, const QImage &b)
{
    QRect r;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y)
        for (int x = 0; x < qMin(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

// Runs `tocar` and answers whether it opened a dialog that `es` accepts
// (closed then without an answer); false when none opened.
bool abreDialogo(const std::function<void()> &tocar, const std::function<bool(Dialogo *)> &es)
{
    bool visto = false, bien = false;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        Dialogo *d = Dialogo::activo();
        if (!d || visto)
            return;
        visto = true;
        bien = es(d);
        d->terminar(Dialogo::SinRespuesta);
    });
    reloj.start(20);
    tocar();
    esperarQue([&] { return visto && !Dialogo::activo(); }, 3000);
    return bien;
}

// The dialog that edits the evidence `titulo`, or the question that deletes it.
bool editaA(Dialogo *d, const QString &titulo)
{
    auto *campoTitulo = d->findChild<CampoTexto *>("tituloEvidencia");
    return muestra(d, "Editar evidencia") && campoTitulo && campoTitulo->texto() == titulo;
}
bool eliminaA(Dialogo *d, const QString &titulo) { return muestraParte(d, "¿Eliminar \"" + titulo + "\"?"); }

// A click at a point of a picture of the list (in device pixels).
void tocarDibujo(VistaEvidencias *lista, const QPoint &enImagen)
{
    const qreal escala = lista->devicePixelRatioF();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, (QPointF(enImagen) / escala).toPoint());
}

} // namespace

class TestPantallaPortafolioEvidencias : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    void init() { nuevaBase(); }
    void cleanup() { cerrarDialogos(); }

    // A row's note and save mark after the steps, and how often the
    // teacher's typing was told: nothing counts before the notes are read or
    // when the text is the row's own; a student listed again keeps the row.
    void filaDeAnotacion_data()
    {
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("marca");
        QTest::addColumn<int>("escritas");
        using M = FilaAnotacion::Marca;
        QTest::newRow("sin leer") << QStringList{"escribir:Hola"} << "" << int(M::Ninguna) << 0;
        QTest::newRow("escrita") << QStringList{"leer", "escribir:Hola"} << "Hola" << int(M::Ninguna) << 1;
        QTest::newRow("la misma") << QStringList{"leer", "escribir:Hola", "escribir:Hola"} << "Hola" << int(M::Ninguna)
                                  << 1;
        QTest::newRow("guardando") << QStringList{"leer", "escribir:Hola", "encolar"} << "Hola" << int(M::Guardando) << 1;
        QTest::newRow("guardada") << QStringList{"leer", "escribir:Hola", "encolar", "bien"} << "Hola"
                                  << int(M::Ninguna) << 1;
        QTest::newRow("fallida") << QStringList{"leer", "escribir:Hola", "encolar", "mal"} << "Hola" << int(M::Fallida)
                                 << 1;
        QTest::newRow("reintentada") << QStringList{"leer", "escribir:Hola", "encolar", "mal", "encolar"} << "Hola"
                                     << int(M::Guardando) << 1;
        QTest::newRow("listada otra vez")
            << QStringList{"leer", "escribir:Hola", "encolar", "mal", "listar"} << "Hola" << int(M::Fallida) << 1;
        QTest::newRow("otra evidencia") << QStringList{"leer", "escribir:Hola", "encolar", "mal", "vaciar"} << ""
                                        << int(M::Ninguna) << 1;
        QTest::newRow("escrita tras vaciar")
            << QStringList{"leer", "escribir:Hola", "vaciar", "escribir:Otra"} << "Otra" << int(M::Ninguna) << 2;
        QTest::newRow("sin leer otra vez")
            << QStringList{"leer", "escribir:Hola", "olvidar", "escribir:Otra"} << "Hola" << int(M::Ninguna) << 1;
    }
    void filaDeAnotacion()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QString, texto);
        QFETCH(int, marca);
        QFETCH(int, escritas);
        const qint64 ge = 7;
        ModeloAnotaciones m;
        m.rellenar({{{"grupo_estudiante_id", ge}, {"nombre_completo", "Ana Mora"}}});
        int avisos = 0;
        connect(&m, &ModeloAnotaciones::anotacionEscrita, this, [&avisos, ge](qint64 fila) {
            QCOMPARE(fila, ge);
            ++avisos;
        });
        for (const QString &paso : pasos) {
            if (paso == "leer")
                m.setCargadas(true);
            else if (paso == "olvidar")
                m.setCargadas(false);
            else if (paso.startsWith("escribir:"))
                m.escribir(ge, paso.section(':', 1));
            else if (paso == "encolar")
                m.guardadoEncolado(ge);
            else if (paso == "bien" || paso == "mal")
                m.guardadoTerminado(ge, paso == "bien" ? QString() : QString("disco lleno"), m.fila(ge)->texto);
            else if (paso == "vaciar")
                m.vaciar();
            else if (paso == "listar")
                m.rellenar({{{"grupo_estudiante_id", 9}, {"nombre_completo", "Luis"}},
                            {{"grupo_estudiante_id", ge}, {"nombre_completo", "Ana Mora Solís"}}});
        }
        const FilaAnotacion *f = m.fila(ge);
        QVERIFY(f);
        QCOMPARE(f->texto, texto);
        QCOMPARE(int(f->marca()), marca);
        QCOMPARE(avisos, escritas);
        if (pasos.contains("listar")) {
            QCOMPARE(m.filas().first().inscripcion, qint64(9));
            QCOMPARE(m.filas().first().texto, QString());
            QCOMPARE(f->nombre, QString("Ana Mora Solís"));
        }
    }

    void lineaDeConteo_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("linea");
        QTest::newRow("ninguna") << 0 << "0 evidencias  •  Período: I Trimestre";
        QTest::newRow("una") << 1 << "1 evidencia  •  Período: I Trimestre";
        QTest::newRow("dos") << 2 << "2 evidencias  •  Período: I Trimestre";
    }
    void lineaDeConteo()
    {
        QFETCH(int, total);
        QFETCH(QString, linea);
        const Grupo g = crearGrupo(1);
        for (int i = 0; i < total; ++i)
            evidencia(g, QString("Evidencia %1").arg(i), "2030-02-10");
        Ventana v;
        auto *p = abrir(v, g);
        QCOMPARE(p->findChild<QLabel *>("conteoEvidencias")->text(), linea);
        QCOMPARE(muestra(p, "No hay evidencias registradas"), total == 0);
    }

    // Newest date first, the later-created first within a date; the search
    // ignores case, never trims, and changes neither the count nor the chips.
    void ordenYBusqueda()
    {
        const Grupo g = crearGrupo(1);
        evidencia(g, "mapa conceptual", "2030-03-05", "2030-03-05 08:00:00");
        evidencia(g, "ensayo final", "2030-03-05", "2030-03-05 09:30:00");
        evidencia(g, "Ensayo inicial", "2030-02-01", "2030-02-01 08:00:00");
        const qint64 rota = evidencia(g, "Sin fecha", "no es fecha", "2030-01-01 08:00:00");
        Ventana v;
        auto *p = abrir(v, g);
        QCOMPARE(titulosTarjetas(p), QStringList({"Sin fecha", "ensayo final", "mapa conceptual", "Ensayo inicial"}));
        QCOMPARE(deTarjeta(p, rota, ModeloEvidencias::kRolDia).toString(), QString("—"));
        QCOMPARE(deTarjeta(p, rota, ModeloEvidencias::kRolMes).toString(), QString());
        const QModelIndex segunda = parteTarjeta(p, 1);
        QCOMPARE(segunda.data(ModeloEvidencias::kRolDia).toString(), QString("05"));
        QCOMPARE(segunda.data(ModeloEvidencias::kRolMes).toString(), QString("MAR"));
        QCOMPARE(segunda.data(ModeloEvidencias::kRolAnno).toString(), QString("2030"));

        auto *buscar = p->findChild<QLineEdit *>("buscarEvidencia");
        escribir(buscar, "ENSAYO");
        ESPERAR_COMPARE(titulosTarjetas(p), QStringList({"ensayo final", "Ensayo inicial"}));
        QCOMPARE(p->findChild<QLabel *>("conteoEvidencias")->text(), QString("4 evidencias  •  Período: I Trimestre"));
        escribir(buscar, "ensayo ");
        ESPERAR_COMPARE(titulosTarjetas(p), QStringList({"ensayo final", "Ensayo inicial"}));
        escribir(buscar, " ensayo");
        ESPERAR_VERIFY(titulosTarjetas(p).isEmpty());
        ESPERAR_VERIFY(muestra(p, "Sin resultados para \" ensayo\""));

        p->mostrarPestana(1);
        ESPERAR_COMPARE(visibles(p, "chipEvidencia").size(), 4);
        p->mostrarPestana(0);
        auto *limpiar = buscar->findChild<QToolButton *>();
        for (QToolButton *b : buscar->findChildren<QToolButton *>())
            if (b->isVisible())
                limpiar = b;
        QVERIFY(limpiar && limpiar->isVisible());
        QTest::mouseClick(limpiar, Qt::LeftButton);
        QCOMPARE(buscar->text(), QString());
        ESPERAR_COMPARE(titulosTarjetas(p).size(), 4);
    }

    // A stored note of five lines shows its first two, whole in its tooltip,
    // and opens in two whole lines: no part of the third shows, nor of any
    // line as the field scrolls. The field lies on its box, its row as high.
    void notaLargaEnLineasEnteras()
    {
        const Grupo g = crearGrupo(2);
        const qint64 ev = evidencia(g, "Mapa", "2030-03-05");
        insertar("portafolio_evidencia_detalle", {{"evidencia_id", ev},
                                                  {"grupo_estudiante_id", g.matriculas[0]},
                                                  {"anotacion", "Uno\nDos\nTres\nCuatro\nCinco"}});
        Ventana v;
        auto *p = abrir(v, g);
        tocarEvidencia(p, ev);
        ESPERAR_COMPARE(p->pestana(), 1);
        esperarNotas(p, g.matriculas[0]);
        QTableView *t = p->vistaAnotaciones();
        const int larga = p->indiceAnotacion(g.matriculas[0]).row(), corta = p->indiceAnotacion(g.matriculas[1]).row();
        QVERIFY(t->rowHeight(larga) > t->rowHeight(corta));
        QCOMPARE(ayudaEn(t->viewport(), cajaDe(p, g.matriculas[1]).center()), QString());
        QCOMPARE(ayudaEn(t->viewport(), cajaDe(p, g.matriculas[0]).center()),
                 Tema::ayudaPlana("Uno\nDos\nTres\nCuatro\nCinco"));

        QPlainTextEdit *campo = abrirNota(p, g.matriculas[0]);
        QVERIFY(campo);
        QCOMPARE(campo->document()->blockCount(), 5);
        QCoreApplication::processEvents();
        const int linea = campo->cursorRect(QTextCursor(campo->document()->begin())).height();
        QCOMPARE(campo->viewport()->height(), 2 * linea);
        QCOMPARE(campo->geometry(), cajaDe(p, g.matriculas[0]));
        QCOMPARE(lineasCortadas(campo), QList<int>());
        QVERIFY(campo->verticalScrollBar()->isVisible());
        QScrollBar *barra = campo->verticalScrollBar();
        for (int paso = barra->minimum(); paso <= barra->maximum(); ++paso) {
            barra->setValue(paso);
            QCOMPARE(lineasCortadas(campo), QList<int>());
        }
        // An empty or one-line note keeps the field at one line.
        QPlainTextEdit *otro = abrirNota(p, g.matriculas[1]);
        QVERIFY(otro);
        QCOMPARE(otro->viewport()->height(), linea);
        QCOMPARE(otro->geometry(), cajaDe(p, g.matriculas[1]));
    }

    // A card tap selects, fills the notes without saving any, then shows them.
    void tarjetaMuestraLasNotas()
    {
        const Grupo g = crearGrupo(2);
        const qint64 ev = evidencia(g, "Mapa", "2030-03-05", QString(), "Un mapa del cantón");
        insertar("portafolio_evidencia_detalle",
                 {{"evidencia_id", ev}, {"grupo_estudiante_id", g.matriculas[0]}, {"anotacion", "Muy completo"}});
        Ventana v;
        auto *p = abrir(v, g);
        tocarEvidencia(p, ev);
        ESPERAR_COMPARE(p->pestana(), 1);
        esperarNotas(p, g.matriculas[0]);
        QCOMPARE(anotacion(p, g.matriculas[0]), QString("Muy completo"));
        QCOMPARE(anotacion(p, g.matriculas[1]), QString());
        QCOMPARE(p->guardadosPendientes(), 0);
        QVERIFY(muestra(p, "Un mapa del cantón"));
        QVERIFY(muestra(p, "05/03/2030"));
        p->mostrarPestana(0);
        QVERIFY(deTarjeta(p, ev, ModeloEvidencias::kRolSeleccionada).toBool());
        // Going to another tab and back loads nothing and saves nothing.
        QCOMPARE(filasDe(ev), 1);
    }

    // Two students typed within the pause are both saved; a note cleared to
    // blanks deletes its row.
    void notasDeDosEstudiantes()
    {
        const Grupo g = crearGrupo(3);
        const qint64 ev = evidencia(g, "Mapa", "2030-03-05");
        Ventana v;
        auto *p = abrir(v, g);
        elegirEnNotas(p, ev, g.matriculas[0]);
        teclear(abrirNota(p, g.matriculas[0]), "Participó con entusiasmo");
        teclear(abrirNota(p, g.matriculas[2]), "Entregó tarde; revisó ortografía");
        ESPERAR_COMPARE_PLAZO(nota(ev, g.matriculas[0]), QString("Participó con entusiasmo"), 10000);
        ESPERAR_COMPARE_PLAZO(nota(ev, g.matriculas[2]), QString("Entregó tarde; revisó ortografía"), 10000);
        QCOMPARE(filasDe(ev), 2);

        teclear(abrirNota(p, g.matriculas[0]), "   ");
        ESPERAR_COMPARE_PLAZO(filasDe(ev), 1, 10000);
        QCOMPARE(nota(ev, g.matriculas[2]), QString("Entregó tarde; revisó ortografía"));
    }

    // A note typed for one evidence lands on it when another chip is tapped
    // at once, and never on the newly selected one.
    void notaQuedaEnSuEvidencia()
    {
        const Grupo g = crearGrupo(2);
        const qint64 primera = evidencia(g, "Primera", "2030-03-05");
        const qint64 segunda = evidencia(g, "Segunda", "2030-03-01");
        Ventana v;
        auto *p = abrir(v, g);
        elegirEnNotas(p, primera, g.matriculas[1]);
        teclear(abrirNota(p, g.matriculas[1]), "Buen trabajo");
        tocar(p, "chipEvidencia", segunda);
        QCOMPARE(p->guardadosPendientes(), 0);
        esperarNotas(p, g.matriculas[1]);
        QCOMPARE(anotacion(p, g.matriculas[1]), QString());
        ESPERAR_COMPARE_PLAZO(nota(primera, g.matriculas[1]), QString("Buen trabajo"), 10000);
        QCOMPARE(filasDe(segunda), 0);
        QCOMPARE(p->seleccion().value_or(0), segunda);
    }

    // A note typed just before the screen closes is saved all the same.
    void notaAlCerrar()
    {
        const Grupo g = crearGrupo(1);
        const qint64 ev = evidencia(g, "Mapa", "2030-03-05");
        Ventana v;
        auto *p = abrir(v, g);
        elegirEnNotas(p, ev, g.matriculas[0]);
        teclear(abrirNota(p, g.matriculas[0]), "Última nota");
        QPointer<QWidget> vigia(p);
        pulsar(p->botonVolver());
        ESPERAR_VERIFY(!vigia);
        ESPERAR_COMPARE_PLAZO(nota(ev, g.matriculas[0]), QString("Última nota"), 10000);
    }

    // A note the database refuses stays marked and pending: the back arrow
    // keeps the screen and says so; once the database takes it, the flush
    // before another evidence is selected writes it under its own.
    void notaFallidaSeReintenta()
    {
        const Grupo g = crearGrupo(1);
        const qint64 primera = evidencia(g, "Primera", "2030-03-05");
        const qint64 segunda = evidencia(g, "Segunda", "2030-03-01");
        const qint64 ge = g.matriculas[0];
        ejecutar("CREATE TRIGGER bloqueo BEFORE INSERT ON portafolio_evidencia_detalle"
                 " BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
        Ventana v;
        auto *p = abrir(v, g);
        elegirEnNotas(p, primera, ge);
        teclear(abrirNota(p, ge), "Muy bien");
        ESPERAR_COMPARE_PLAZO(marca(p, ge), 2, 10000);
        QCOMPARE(ayudaDeMarca(p, ge), QString("No se pudo guardar"));
        BarraMensajes::ocultar();

        pulsar(p->botonVolver());
        ESPERAR_COMPARE(mensaje(), QString("No se pudieron guardar las anotaciones de 1 estudiante."
                                           " Pulsá Atrás otra vez para salir sin guardar."));
        QCOMPARE(v.nav->actual(), p);
        ESPERAR_COMPARE(marca(p, ge), 2);
        QCOMPARE(anotacion(p, ge), QString("Muy bien"));

        ejecutar("DROP TRIGGER bloqueo");
        tocar(p, "chipEvidencia", segunda);
        ESPERAR_COMPARE_PLAZO(nota(primera, ge), QString("Muy bien"), 10000);
        QCOMPARE(filasDe(segunda), 0);
        ESPERAR_COMPARE(p->guardadosPendientes(), 0);
        pulsar(p->botonVolver());
        QCOMPARE(v.nav->actual() == p, false);
    }

    // A note the database refuses stays under its evidence: the student's
    // row under another evidence shows no mark, and a note typed there is
    // written without replacing it; back on its evidence the row shows it
    // as typed, marked, and the next note written takes it along.
    void notaFallidaQuedaEnSuEvidencia()
    {
        const Grupo g = crearGrupo(2);
        const qint64 primera = evidencia(g, "Primera", "2030-03-05");
        const qint64 segunda = evidencia(g, "Segunda", "2030-03-01");
        const qint64 ge = g.matriculas[0], otro = g.matriculas[1];
        shell(QString("CREATE TRIGGER bloqueo BEFORE INSERT ON portafolio_evidencia_detalle WHEN NEW.evidencia_id = %1"
                      " BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;")
                  .arg(primera));
        Ventana v;
        auto *p = abrir(v, g);
        elegirEnNotas(p, primera, ge);
        teclear(abrirNota(p, ge), "Muy bien");
        ESPERAR_COMPARE_PLAZO(marca(p, ge), 2, 10000);

        tocar(p, "chipEvidencia", segunda);
        esperarNotas(p, ge);
        asentar(); // the flush before the selection tried it again, and it failed
        QCOMPARE(marca(p, ge), 0);
        teclear(abrirNota(p, ge), "Otra");
        ESPERAR_COMPARE_PLAZO(nota(segunda, ge), QString("Otra"), 10000);
        teclear(abrirNota(p, otro), "Bien");
        ESPERAR_COMPARE_PLAZO(nota(segunda, otro), QString("Bien"), 10000);
        asentar();
        QCOMPARE(marca(p, ge), 0);
        QCOMPARE(p->guardadosPendientes(), 1);

        elegirEnNotas(p, primera, ge);
        QCOMPARE(anotacion(p, ge), QString("Muy bien"));
        QCOMPARE(marca(p, ge), 2);
        QCOMPARE(filasDe(primera), 0);
        shell("PRAGMA busy_timeout = 5000; DROP TRIGGER bloqueo;");
        teclear(abrirNota(p, otro), "Regular");
        ESPERAR_COMPARE_PLAZO(nota(primera, ge), QString("Muy bien"), 10000);
        ESPERAR_COMPARE(marca(p, ge), 0);
        QCOMPARE(nota(primera, otro), QString("Regular"));
        QCOMPARE(nota(segunda, ge), QString("Otra"));
    }

    // A blank title is refused with the dialog open; a blank description is
    // stored as none.
    void dialogoDeEvidencia()
    {
        const Grupo g = crearGrupo(1);
        Ventana v;
        auto *p = abrir(v, g);
        pulsar(boton(p, "Nueva evidencia"));
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        QVERIFY(muestra(d, "Nueva evidencia"));
        QVERIFY(muestra(d, QDate::currentDate().toString("dd/MM/yyyy"))
                || boton(d, QDate::currentDate().toString("dd/MM/yyyy")));
        auto *titulo = d->findChild<CampoTexto *>("tituloEvidencia");
        escribir(titulo->edicion(), "   ");
        pulsar(boton(d, "Agregar"));
        QCOMPARE(mensaje(), QString("El título no puede estar vacío"));
        QCOMPARE(Dialogo::activo(), d);
        QCOMPARE(sql("SELECT COUNT(*) AS n FROM portafolio_evidencia").first().value("n").toInt(), 0);

        escribir(titulo->edicion(), "  Álbum de fotos ");
        auto *descripcion = d->findChild<QPlainTextEdit *>("descripcionEvidencia");
        teclear(descripcion, "   ");
        pulsar(boton(d, "Agregar"));
        ESPERAR_VERIFY(Dialogo::activo() == nullptr);
        ESPERAR_COMPARE(titulosTarjetas(p), QStringList({"Álbum de fotos"}));
        QCOMPARE(shell("SELECT titulo || '|' || IFNULL(descripcion, 'NULL') || '|' || fecha FROM portafolio_evidencia;")
                     .trimmed(),
                 QString("Álbum de fotos|NULL|") + QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(p->findChild<QLabel *>("conteoEvidencias")->text(), QString("1 evidencia  •  Período: I Trimestre"));
    }

    // The cards by keyboard and mouse: Tab walks each card and its two
    // buttons in the list's order, brings the part reached into view and
    // leaves the list after the last bin, Shift+Tab comes back to it; Enter
    // and Space act on the part reached; the arrow and page keys move the
    // focus, and the focus stays in view however the list scrolls. The
    // pointer over a button shows its hover, which goes when it leaves.
    void tarjetasConElTeclado()
    {
        const Grupo g = crearGrupo(1);
        QList<qint64> ids;
        for (int i = 0; i < 12; ++i)
            ids << evidencia(g, QString("E%1").arg(i + 1, 2, 10, QChar('0')),
                             QDate(2030, 3, 20).addDays(-i).toString(Qt::ISODate));
        Ventana v;
        auto *p = abrir(v, g);
        VistaEvidencias *lista = p->vistaEvidencias();
        QVERIFY(lista->verticalScrollBar()->maximum() > 0);
        auto *buscar = p->findChild<QLineEdit *>("buscarEvidencia");
        buscar->setFocus();
        ESPERAR_VERIFY(buscar->hasFocus());
        const auto en = [&](int fila, ModeloEvidencias::Parte parte) {
            return lista->hasFocus() && lista->currentIndex() == parteTarjeta(p, fila, parte)
                   && lista->viewport()->rect().contains(lista->visualRect(lista->currentIndex()));
        };
        QTest::keyClick(buscar, Qt::Key_Tab);
        QVERIFY(en(0, ModeloEvidencias::kTarjeta));
        QTest::keyClick(lista, Qt::Key_Tab);
        QVERIFY(en(0, ModeloEvidencias::kEditar));
        // Enter on the pencil opens that evidence's dialog.
        alAbrirse([](Dialogo *d) {
            QVERIFY(muestra(d, "Editar evidencia"));
            QCOMPARE(d->findChild<CampoTexto *>("tituloEvidencia")->texto(), QString("E01"));
            pulsar(boton(d, "Cancelar"));
        });
        QTest::keyClick(lista, Qt::Key_Return);
        ESPERAR_VERIFY(Dialogo::activo() == nullptr);
        QTest::keyClick(lista, Qt::Key_Tab);
        QVERIFY(en(0, ModeloEvidencias::kEliminar));
        for (int fila = 1; fila < 12; ++fila)
            for (auto parte : {ModeloEvidencias::kTarjeta, ModeloEvidencias::kEditar, ModeloEvidencias::kEliminar}) {
                QTest::keyClick(lista, Qt::Key_Tab);
                QVERIFY2(en(fila, parte), qPrintable(QString("fila %1, parte %2").arg(fila).arg(parte)));
            }
        QVERIFY(lista->verticalScrollBar()->value() > 0);
        QTest::keyClick(lista, Qt::Key_Tab);
        QVERIFY(!lista->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(en(11, ModeloEvidencias::kEliminar));
        // The arrows take the focus to the same part of the card above or
        // below, the page keys a page away, the list scrolling with it.
        QTest::keyClick(lista, Qt::Key_Up);
        QVERIFY(en(10, ModeloEvidencias::kEliminar));
        const int abajo = lista->verticalScrollBar()->value();
        QTest::keyClick(lista, Qt::Key_PageUp);
        const int arriba = lista->currentIndex().row();
        QVERIFY(lista->verticalScrollBar()->value() < abajo);
        QVERIFY2(arriba < 9 && en(arriba, ModeloEvidencias::kEliminar), qPrintable(QString::number(arriba)));
        QTest::keyClick(lista, Qt::Key_PageDown);
        QVERIFY(lista->currentIndex().row() > arriba + 1 && en(lista->currentIndex().row(), ModeloEvidencias::kEliminar));
        QTest::keyClick(lista, Qt::Key_Down);
        QVERIFY(en(11, ModeloEvidencias::kEliminar));
        // Scrolled by other means (the wheel, the bar), the list takes the
        // focus along onto a card in view, and Space acts on that card.
        lista->verticalScrollBar()->setValue(0);
        const int vista = lista->currentIndex().row();
        QVERIFY2(vista < 11 && en(vista, ModeloEvidencias::kEliminar), qPrintable(QString::number(vista)));
        QTest::keyClick(lista, Qt::Key_Backtab);
        QTest::keyClick(lista, Qt::Key_Backtab);
        QVERIFY(en(vista, ModeloEvidencias::kTarjeta));
        QTest::keyClick(lista, Qt::Key_Space);
        ESPERAR_COMPARE(p->pestana(), 1);
        QCOMPARE(p->seleccion(), std::optional<qint64>(ids[vista]));
        esperarNotas(p, g.matriculas[0]);

        p->mostrarPestana(0);
        lista->scrollTo(parteTarjeta(p, 0));
        const QRect lapiz = lista->visualRect(parteTarjeta(p, 0, ModeloEvidencias::kEditar));
        QTest::mouseMove(lista->viewport(), lista->visualRect(parteTarjeta(p, 0)).topLeft() + QPoint(40, 4));
        const QImage quieto = lista->viewport()->grab(lapiz).toImage();
        QCOMPARE(lista->viewport()->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(lista->viewport(), lapiz.center());
        ESPERAR_VERIFY(lista->viewport()->grab(lapiz).toImage() != quieto);
        QCOMPARE(ayudaEn(lista->viewport(), lapiz.center()), QString("Editar"));
        QEvent salir(QEvent::Leave);
        QCoreApplication::sendEvent(lista->viewport(), &salir);
        ESPERAR_COMPARE(lista->viewport()->grab(lapiz).toImage(), quieto);
    }

    // At every scale each card is drawn where it lies: a click on the pencil
    // or the bin drawn on a card opens that card's dialog, and the focus
    // ring is drawn round the part that has the focus, whole.
    void aCadaEscala_data()
    {
        QTest::addColumn<qreal>("escala");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("125 %") << 1.25;
        QTest::newRow("150 %") << 1.5;
    }
    void aCadaEscala()
    {
        QFETCH(qreal, escala);
        const Grupo g = crearGrupo(1);
        const QStringList titulos{"Exposición oral de problemas", "Mapa conceptual", "Ensayo final"};
        for (int k = 0; k < titulos.size(); ++k)
            evidencia(g, titulos[k], QDate(2030, 3, 20).addDays(-k).toString(Qt::ISODate), QString(),
                      k == 1 ? QVariant("Las ideas del tema y cómo se unen") : QVariant());
        Ventana v;
        QVERIFY2(llevarAEscala(&v, escala), "no hay pantalla a esa escala");
        auto *p = abrir(v, g);
        VistaEvidencias *lista = p->vistaEvidencias();
        auto *buscar = p->findChild<QLineEdit *>("buscarEvidencia");
        buscar->setFocus();
        ESPERAR_VERIFY(buscar->hasFocus());
        // The bins are the red drawn at the cards' right end; each pencil the
        // blue drawn just left of its bin.
        const QImage quieta = dibujoDeLista(&v, lista);
        const QList<QRect> papeleras = manchas(quieta, Tema::kError,
                                               QRect(quieta.width() * 3 / 4, 0, quieta.width() / 4, quieta.height()));
        QCOMPARE(papeleras.size(), titulos.size());
        QList<QRect> lapices;
        for (const QRect &b : papeleras) {
            const int boton = qRound(36 * escala);
            const QList<QRect> l = manchas(quieta, Tema::kPrimario,
                                           QRect(b.left() - 2 * boton, b.top() - boton / 2, 2 * boton,
                                                 b.height() + boton));
            QCOMPARE(l.size(), 1);
            lapices << l.first();
        }

        // Tab from the search goes round card, pencil and bin of each card.
        const auto anillo = [&] { return diferencia(quieta, dibujoDeLista(&v, lista)); };
        const auto alrededor = [escala](const QRect &r, const QRect &icono) {
            const int lado = qRound(36 * escala);
            return qAbs(r.center().x() - icono.center().x()) <= 2 && qAbs(r.center().y() - icono.center().y()) <= 2
                   && qAbs(r.width() - lado) <= 3 && qAbs(r.height() - lado) <= 3;
        };
        QTest::keyClick(buscar, Qt::Key_Tab);
        for (int k = 0; k < titulos.size(); ++k) {
            const QString donde = titulos[k];
            const QRect tarjeta = anillo();
            QVERIFY2(tarjeta.contains(lapices[k]) && tarjeta.contains(papeleras[k])
                         && tarjeta.width() > quieta.width() * 9 / 10,
                     qPrintable(donde));
            QVERIFY2(!tarjeta.intersects(papeleras.value(k - 1)) && !tarjeta.intersects(papeleras.value(k + 1)),
                     qPrintable(donde));
            QTest::keyClick(lista, Qt::Key_Tab);
            QVERIFY2(alrededor(anillo(), lapices[k]), qPrintable(donde + ": el lápiz"));
            QTest::keyClick(lista, Qt::Key_Tab);
            QVERIFY2(alrededor(anillo(), papeleras[k]), qPrintable(donde + ": la papelera"));
            QTest::keyClick(lista, Qt::Key_Tab);
        }

        for (int k = 0; k < titulos.size(); ++k) {
            const QString t = titulos[k];
            QVERIFY2(abreDialogo([&] { tocarDibujo(lista, lapices[k].center()); },
                                 [&t](Dialogo *d) { return editaA(d, t); }),
                     qPrintable(t + ": el lápiz"));
            QVERIFY2(abreDialogo([&] { tocarDibujo(lista, papeleras[k].center()); },
                                 [&t](Dialogo *d) { return eliminaA(d, t); }),
                     qPrintable(t + ": la papelera"));
        }
        QCOMPARE(shell("SELECT COUNT(*) FROM portafolio_evidencia;").trimmed(), QString("3"));
    }

    // To assistive technology the list is a list of its cards, each named
    // by its title and date, with its two buttons: they lie where they are
    // drawn, the focus is on the part the keyboard is on, and pressing a
    // button does what a click does.
    void tarjetasAccesibles()
    {
        const Grupo g = crearGrupo(1);
        evidencia(g, "Mapa conceptual", "2030-03-05");
        evidencia(g, "Sin fecha", "no es fecha");
        Ventana v;
        auto *p = abrir(v, g);
        VistaEvidencias *lista = p->vistaEvidencias();
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(lista);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::List);
        QCOMPARE(a->childCount(), 2);
        QAccessibleInterface *sinFecha = a->child(0), *mapa = a->child(1);
        QVERIFY(sinFecha && mapa);
        QCOMPARE(sinFecha->text(QAccessible::Name), QString("Sin fecha"));
        QCOMPARE(mapa->text(QAccessible::Name), QString("Mapa conceptual, 05/03/2030"));
        QCOMPARE(mapa->role(), QAccessible::ListItem);
        QCOMPARE(mapa->parent(), a);
        QCOMPARE(a->indexOfChild(mapa), 1);
        QCOMPARE(mapa->childCount(), 2);
        QAccessibleInterface *editar = mapa->child(0), *eliminar = mapa->child(1);
        QCOMPARE(editar->role(), QAccessible::Button);
        QCOMPARE(editar->text(QAccessible::Name), QString("Editar"));
        QCOMPARE(eliminar->text(QAccessible::Name), QString("Eliminar"));
        QCOMPARE(eliminar->parent(), mapa);
        const QRect bin = lista->visualRect(lista->model()->index(1, ModeloEvidencias::kEliminar));
        const QPoint sobreBin = lista->viewport()->mapToGlobal(bin.center());
        QVERIFY(eliminar->rect().contains(sobreBin) && mapa->rect().contains(sobreBin));
        QCOMPARE(a->childAt(sobreBin.x(), sobreBin.y()), mapa);
        QCOMPARE(mapa->childAt(sobreBin.x(), sobreBin.y()), eliminar);

        auto *buscar = p->findChild<QLineEdit *>("buscarEvidencia");
        buscar->setFocus();
        ESPERAR_VERIFY(buscar->hasFocus());
        QTest::keyClick(buscar, Qt::Key_Tab);
        QCOMPARE(a->focusChild(), sinFecha);
        QVERIFY(sinFecha->state().focused);
        QTest::keyClick(lista, Qt::Key_Tab);
        QCOMPARE(a->focusChild(), sinFecha->child(0));
        QVERIFY(sinFecha->child(0)->state().focused && !sinFecha->state().focused);

        QAccessibleActionInterface *accion = eliminar->actionInterface();
        QVERIFY(accion && accion->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QVERIFY(abreDialogo([&] { accion->doAction(QAccessibleActionInterface::pressAction()); },
                            [](Dialogo *d) { return eliminaA(d, "Mapa conceptual"); }));
    }

    // With 40 evidences at 1024 × 768 the notes tab's chips scroll in their
    // own area: the note sheet keeps rows in view, every chip reached by Tab
    // comes into view, and Shift+Tab from the first note goes back to the
    // last chip, Tab from there to the first note.
    void muchasEvidenciasEnNotas()
    {
        const Grupo g = crearGrupo(12);
        QList<qint64> ids;
        for (int i = 0; i < 40; ++i)
            ids << evidencia(g, QString("Evidencia %1 de la unidad").arg(i + 1),
                             QDate(2030, 3, 20).addDays(-i).toString(Qt::ISODate));
        Ventana v;
        v.resize(1024, 768);
        auto *p = abrir(v, g);
        elegirEnNotas(p, ids[0], g.matriculas[0]);
        QTableView *t = p->vistaAnotaciones();
        auto *hoja = p->findChild<QScrollArea *>("areaAnotaciones");
        // Whole in its window, and in the area that scrolls it, if any.
        const auto seVe = [&v](QWidget *w) {
            if (!v.rect().contains(QRect(w->mapTo(&v, QPoint()), w->size())))
                return false;
            for (QWidget *a = w->parentWidget(); a; a = a->parentWidget())
                if (auto *area = qobject_cast<QScrollArea *>(a))
                    return area->viewport()->rect().contains(QRect(w->mapTo(area->viewport(), QPoint()), w->size()));
            return true;
        };
        const auto filaSeVe = [&](int fila) {
            const QRect r = t->visualRect(t->model()->index(fila, ModeloAnotaciones::kColNota));
            const QRect enArea(t->viewport()->mapTo(hoja->viewport(), r.topLeft()), r.size());
            return hoja->viewport()->rect().contains(enArea)
                   && hoja->viewport()->mapTo(&v, enArea.bottomLeft()).y() < v.height();
        };
        for (int fila = 0; fila < 4; ++fila)
            QVERIFY2(filaSeVe(fila), qPrintable(QString::number(fila)));

        QWidget *chip = porId(p, "chipEvidencia", ids[0]);
        chip->setFocus(Qt::TabFocusReason);
        for (int i = 1; i < ids.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *f = QApplication::focusWidget();
            QVERIFY2(f && f->property("evidenciaId").toLongLong() == ids[i] && seVe(f), qPrintable(QString::number(i)));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(t->currentIndex(), p->indiceAnotacion(g.matriculas[0]));
        QVERIFY(campoAbierto(t) && campoAbierto(t)->hasFocus());
        QTest::keyClick(campoAbierto(t), Qt::Key_Backtab);
        QWidget *f = QApplication::focusWidget();
        QVERIFY(f && f->property("evidenciaId").toLongLong() == ids.last() && seVe(f));
        QVERIFY(filaSeVe(0));
        // Space there selects the chip seen.
        QTest::keyClick(f, Qt::Key_Space);
        ESPERAR_COMPARE(p->seleccion(), std::optional<qint64>(ids.last()));
    }

    // Deleting the selected evidence clears the selection and its highlight.
    void eliminarLaSeleccionada()
    {
        const Grupo g = crearGrupo(1);
        const qint64 queda = evidencia(g, "Queda", "2030-03-01");
        const qint64 ev = evidencia(g, "Se va", "2030-03-05");
        insertar("portafolio_evidencia_detalle",
                 {{"evidencia_id", ev}, {"grupo_estudiante_id", g.matriculas[0]}, {"anotacion", "Nota"}});
        Ventana v;
        auto *p = abrir(v, g);
        tocarEvidencia(p, ev);
        ESPERAR_COMPARE(p->pestana(), 1);
        esperarNotas(p, g.matriculas[0]);
        teclear(abrirNota(p, g.matriculas[0]), "Escrita y borrada", false);
        p->mostrarPestana(0);
        QVERIFY(deTarjeta(p, ev, ModeloEvidencias::kRolSeleccionada).toBool());
        alAbrirse([](Dialogo *d) {
            QVERIFY(muestra(d, "Eliminar evidencia"));
            QVERIFY(muestraParte(d, "¿Eliminar \"Se va\"?"));
            QVERIFY(muestraParte(d, "Se borrarán todas las anotaciones de estudiantes."));
            pulsar(boton(d, "Eliminar"));
        });
        VistaEvidencias *lista = p->vistaEvidencias();
        const QRect bin = lista->visualRect(parteTarjeta(p, filaTarjeta(p, ev), ModeloEvidencias::kEliminar));
        QCOMPARE(ayudaEn(lista->viewport(), bin.center()), QString("Eliminar"));
        tocarEvidencia(p, ev, ModeloEvidencias::kEliminar);
        ESPERAR_COMPARE(titulosTarjetas(p), QStringList({"Queda"}));
        QVERIFY(!p->seleccion());
        QVERIFY(!deTarjeta(p, queda, ModeloEvidencias::kRolSeleccionada).toBool());
        QCOMPARE(p->guardadosPendientes(), 0);
        QCOMPARE(shell("SELECT COUNT(*) FROM portafolio_evidencia_detalle;").trimmed(), QString("0"));
        p->mostrarPestana(1);
        QVERIFY(muestra(p, "Seleccioná una evidencia para ver y escribir anotaciones."));
    }

    // A chip tap disables the note fields until the notes are read: a Space
    // pressed meanwhile closes nothing, and the teacher's field (the same
    // student's, open all along) has the focus again once they are in,
    // grown to the two lines of the note read.
    void elFocoVuelveAlCampoTrasLaCarga()
    {
        const Grupo g = crearGrupo(3);
        const qint64 uno = evidencia(g, "Mapa", "2030-03-05");
        const qint64 dos = evidencia(g, "Ensayo", "2030-03-04");
        insertar("portafolio_evidencia_detalle",
                 {{"evidencia_id", dos}, {"grupo_estudiante_id", g.matriculas[1]}, {"anotacion", "Lee bien\ny escribe"}});
        Ventana v;
        auto *p = abrir(v, g);
        QPointer<PantallaPortafolioEvidencias> viva(p);
        elegirEnNotas(p, uno, g.matriculas[1]);
        QPointer<QPlainTextEdit> campo = abrirNota(p, g.matriculas[1]);
        teclear(campo, "Trabaja");
        QVERIFY(campo->hasFocus());
        const int unaLinea = campo->height();

        tocar(p, "chipEvidencia", dos);
        QVERIFY(!campo->isEnabled());
        QWidget *foco = QApplication::focusWidget();
        QVERIFY(foco != p->botonVolver());
        QTest::keyClick(foco ? foco : p, Qt::Key_Space);
        esperarNotas(p, g.matriculas[1]);
        QCOMPARE(v.nav->actual(), p);
        QVERIFY(viva);
        ESPERAR_VERIFY(campo && campo->hasFocus());
        QCOMPARE(campo->toPlainText(), QString("Lee bien\ny escribe"));
        QVERIFY(campo->height() > unaLinea);
        QCOMPARE(campo->geometry(), cajaDe(p, g.matriculas[1]));
        // The next Space goes into the note, at its end.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(campo->toPlainText(), QString("Lee bien\ny escribe "));
        QCOMPARE(anotacion(p, g.matriculas[1]), QString("Lee bien\ny escribe "));
        QCOMPARE(v.nav->actual(), p);
    }

    // Long titles are cut with "…" on the cards and the chips, whole in the
    // tooltip, as a long description on its card; a card that loses the selection goes back to its place; a
    // two-line note shows no scroll bar, its field and its row grown to it.
    void aspectoDeTarjetasYNotas()
    {
        const Grupo g = crearGrupo(1);
        const QString largo =
            QString("Ensayo sobre el medio ambiente y la huella de carbono de la escuela ").repeated(3).trimmed();
        const qint64 uno = evidencia(g, largo, "2030-03-05");
        const qint64 dos = evidencia(g, "Mapa", "2030-03-04");
        const QString descripcion = largo + " " + largo;
        const qint64 tres = evidencia(g, "Mural", "2030-03-03", QString(), descripcion);
        Ventana v;
        auto *p = abrir(v, g);
        VistaEvidencias *lista = p->vistaEvidencias();
        QVERIFY(lista->tituloRecortado(filaTarjeta(p, uno)));
        QVERIFY(!lista->tituloRecortado(filaTarjeta(p, dos)));
        // Over the title (midway down a card without a description).
        const auto sobreTitulo = [&](qint64 id) {
            const QRect r = lista->visualRect(parteTarjeta(p, filaTarjeta(p, id)));
            return ayudaEn(lista->viewport(), QPoint(r.left() + 140, r.center().y()));
        };
        QCOMPARE(sobreTitulo(uno), Tema::ayudaPlana(largo));
        QCOMPARE(sobreTitulo(dos), QString());
        // A description longer than its two lines shows whole over them.
        QVERIFY(lista->descripcionRecortada(filaTarjeta(p, tres)));
        const QRect mural = lista->visualRect(parteTarjeta(p, filaTarjeta(p, tres)));
        QCOMPARE(ayudaEn(lista->viewport(), QPoint(mural.left() + 140, mural.top() + 55)), Tema::ayudaPlana(descripcion));

        // The card but its corners, where the shadow of the card above shows.
        const QRect otra = lista->visualRect(parteTarjeta(p, filaTarjeta(p, dos))).adjusted(0, 14, 0, -14);
        const QImage antes = lista->viewport()->grab(otra).toImage();
        tocarEvidencia(p, dos);
        ESPERAR_COMPARE(p->pestana(), 1);
        QWidget *chip = porId(p, "chipEvidencia", uno);
        auto *tituloChip = chip->findChild<QLabel *>("tituloChip");
        QVERIFY(chip->width() < p->width() / 2);
        ESPERAR_COMPARE(tituloChip->toolTip(), Tema::ayudaPlana(largo));
        tocar(p, "chipEvidencia", uno);
        esperarNotas(p, g.matriculas[0]);
        p->mostrarPestana(0);
        ESPERAR_COMPARE(lista->viewport()->grab(otra).toImage(), antes);
        p->mostrarPestana(1);

        QTableView *t = p->vistaAnotaciones();
        const int fila = p->indiceAnotacion(g.matriculas[0]).row(), altoAntes = t->rowHeight(fila);
        QPlainTextEdit *campo = abrirNota(p, g.matriculas[0]);
        teclear(campo, "Primera línea");
        QTest::keyClick(campo, Qt::Key_Return);
        teclear(campo, "segunda", false);
        ESPERAR_VERIFY(campo->document()->blockCount() == 2);
        QCoreApplication::processEvents();
        QVERIFY(!campo->verticalScrollBar()->isVisible());
        QVERIFY(campo->height() > 2 * campo->fontMetrics().lineSpacing());
        QVERIFY(t->rowHeight(fila) > altoAntes);
        QCOMPARE(campo->geometry(), cajaDe(p, g.matriculas[0]));
    }

    // The sheet is one view: a keystroke redraws its row only; a row saving
    // holds its ring, a failed one the red mark; Tab goes from note to note
    // and the page scrolls to the note reached (the sheet leaves the wheel
    // to the page); Enter breaks the line and the arrows move in the note,
    // never out of it.
    void unaVistaDeLasFilas()
    {
        const Grupo g = crearGrupo(30);
        const qint64 ev = evidencia(g, "Mapa", "2030-03-05");
        Ventana v;
        v.resize(1024, 700);
        auto *p = abrir(v, g);
        elegirEnNotas(p, ev, g.matriculas[0]);
        QTableView *t = p->vistaAnotaciones();
        auto *m = qobject_cast<ModeloAnotaciones *>(t->model());
        QVERIFY(m);
        QCOMPARE(t->model()->rowCount(), 30);
        QCOMPARE(t->height(), t->rowHeight(0) * 30);

        QPlainTextEdit *campo = abrirNota(p, g.matriculas[1]);
        QSignalSpy cambios(m, &QAbstractItemModel::dataChanged);
        QSignalSpy reinicios(m, &QAbstractItemModel::modelReset);
        teclear(campo, "B", false);
        QVERIFY(!cambios.isEmpty());
        for (const QList<QVariant> &c : std::as_const(cambios)) {
            QCOMPARE(c.at(0).toModelIndex().row(), 1);
            QCOMPARE(c.at(1).toModelIndex().row(), 1);
        }
        QVERIFY(reinicios.isEmpty());

        const QModelIndex marcaDe = p->indiceAnotacion(g.matriculas[2]).siblingAtColumn(ModeloAnotaciones::kColMarca);
        m->guardadoEncolado(g.matriculas[2]);
        QVERIFY(t->indexWidget(marcaDe) && t->indexWidget(marcaDe)->objectName() == "anilloGuardado");
        QCOMPARE(ayudaDeMarca(p, g.matriculas[2]), QString());
        m->guardadoTerminado(g.matriculas[2], "disco lleno", QString());
        QVERIFY(!t->indexWidget(marcaDe));
        QCOMPARE(ayudaDeMarca(p, g.matriculas[2]), QString("No se pudo guardar"));
        m->guardadoEncolado(g.matriculas[2]);
        m->guardadoTerminado(g.matriculas[2], QString(), QString());
        QVERIFY(!t->indexWidget(marcaDe));
        QCOMPARE(marca(p, g.matriculas[2]), 0);

        auto *area = p->findChild<QScrollArea *>("areaAnotaciones");
        QCOMPARE(area->verticalScrollBar()->value(), 0);
        t->setCurrentIndex(p->indiceAnotacion(g.matriculas[27]));
        ESPERAR_VERIFY(campoAbierto(t));
        QTest::keyClick(campoAbierto(t), Qt::Key_Tab);
        QCOMPARE(t->currentIndex(), p->indiceAnotacion(g.matriculas[28]));
        QTest::keyClick(campoAbierto(t), Qt::Key_Backtab);
        QCOMPARE(t->currentIndex(), p->indiceAnotacion(g.matriculas[27]));
        QTest::keyClick(campoAbierto(t), Qt::Key_Tab);
        QTest::keyClick(campoAbierto(t), Qt::Key_Tab);
        QWidget *ultimo = campoAbierto(t);
        QCOMPARE(t->currentIndex(), p->indiceAnotacion(g.matriculas[29]));
        const QRect enArea(ultimo->mapTo(area->viewport(), QPoint(0, 0)), ultimo->size());
        QVERIFY(area->verticalScrollBar()->value() > 0);
        QVERIFY(area->viewport()->rect().contains(enArea));
        // The wheel over the sheet is left to the page (a real one goes on to it).
        const QPointF en = t->visualRect(p->indiceAnotacion(g.matriculas[25])).center();
        QWheelEvent rueda(en, t->viewport()->mapToGlobal(en), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(t->viewport(), &rueda);
        QVERIFY(!rueda.isAccepted());

        QTest::keyClicks(ultimo, "Uno");
        QTest::keyClick(ultimo, Qt::Key_Return);
        QTest::keyClicks(ultimo, "Dos");
        QTest::keyClick(ultimo, Qt::Key_Up);
        QTest::keyClick(ultimo, Qt::Key_Up);
        QTest::keyClick(ultimo, Qt::Key_Down);
        QTest::keyClick(ultimo, Qt::Key_Down);
        QCOMPARE(t->currentIndex(), p->indiceAnotacion(g.matriculas[29]));
        QCOMPARE(campoAbierto(t), ultimo);
        QCOMPARE(anotacion(p, g.matriculas[29]), QString("Uno\nDos"));
    }

    // Notes that could not be read cannot be typed over: their boxes are
    // grey, as a disabled field, and a click opens none.
    void notasIlegiblesNoSeEditan()
    {
        const Grupo g = crearGrupo(1);
        const qint64 ev = evidencia(g, "Mapa", "2030-03-05");
        Ventana v;
        auto *p = abrir(v, g);
        ejecutar("ALTER TABLE portafolio_evidencia_detalle RENAME TO detalle_aparte");
        tocarEvidencia(p, ev);
        esperar(BaseDatos::trabajo([](Conexion &) {}));
        QCoreApplication::processEvents();
        QCOMPARE(p->pestana(), 0);
        const qint64 ge = g.matriculas[0];
        QVERIFY(!editable(p, ge));
        // The sheet says why, once it is shown.
        p->mostrarPestana(1);
        auto *motivo = p->findChild<QLabel *>("motivoSinAnotaciones");
        ESPERAR_VERIFY(motivo->isVisible());
        QVERIFY(motivo->text().startsWith("No se pudieron leer las anotaciones"));
        const auto fondo = [p, ge] {
            const QRect caja = cajaDe(p, ge);
            return p->vistaAnotaciones()->viewport()->grab().toImage().pixelColor(caja.right() - 12, caja.center().y());
        };
        QCOMPARE(fondo(), QColor(Tema::kGris200));
        QVERIFY(!abrirNota(p, ge));
        QVERIFY(!p->vistaAnotaciones()->indexWidget(p->indiceAnotacion(ge)));
        ejecutar("ALTER TABLE detalle_aparte RENAME TO portafolio_evidencia_detalle");
        elegirEnNotas(p, ev, ge);
        QVERIFY(!motivo->isVisible());
        QCOMPARE(fondo(), QColor(Tema::kBlanco));
        QVERIFY(abrirNota(p, ge));
    }
};

int main(int argc, char *argv[])
{
    // The list is tried at 100 %, 125 % and 150 %.
    Prueba::prepararPantallas({1, 1.25, 1.5});
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestPantallaPortafolioEvidencias prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return Prueba::alTerminarPruebas(QTest::qExec(&prueba, argc, argv));
}
#include "test_pantalla_portafolio_evidencias.moc"
