// Names typed by the teacher (or read from a workbook) are shown as typed on
// every screen: a student called <b>X</b> <img src="y"> is never bold and
// never loads an image, in labels, tooltips, dialogs and the message bar.
// And long names never push the controls beside them out of the window.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "pantallas/cotidiano.h"
#include "pantallas/dashboard.h"
#include "pantallas/estudiantes_grupo.h"
#include "pantallas/ingreso_dirov.h"
#include "pantallas/pantalla_bitacora.h"
#include "pantallas/pantalla_detalle_grupo.h"
#include "pantallas/pantalla_examen.h"
#include "pantallas/pantalla_portafolio_evidencias.h"
#include "pantallas/promedio_final.h"
#include "pantallas/registro_diario.h"
#include "servicios/api.h"
#include "widgets/autocomplete_estudiante.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogos.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/mensajes.h"
#include "widgets/tema.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QHeaderView>
#include <QHelpEvent>
#include <QtTest>
#include <memory>
#include <vector>
#include "comun/principal.h"

using namespace Prueba;

namespace {

const QString kNombre = QStringLiteral("<b>X</b> <img src=\"y\">");
const QString kMateria = QStringLiteral("<i>Cien</i>cias");
const QString kEvidencia = QStringLiteral("<u>Maqueta</u>");
const QString kBitacora = QStringLiteral("<h1>Llegó tarde</h1>");
const QString kCentro = QStringLiteral("<s>Liceo</s> Central");
const QString kRubro = QStringLiteral("<em>Oral</em>");
const QString kIndicador = QStringLiteral("<tt>Lee</tt> en voz alta");

struct Datos {
    // Row ids that crearDatos fills and the tests pass to screens and SQL; x is the id of the
    // student inserted with kNombre, and mx is the id of the grupo_estudiante row linking that
    // student to the group.
    qint64 docente = 0, lectivo = 0, periodo = 0, grupo = 0, rubrica = 0, examenes = 0, cotidiano = 0, x = 0, mx = 0,
           examen = 0;
    // The group's title as screens receive it: the subject's markup followed by " - 7-1", so the
    // title carries markup too.
    QString titulo;
};

// Builds one teacher, one school year with one period that both span the current calendar year,
// and one group whose subject and school names carry markup. The group has two students: the one
// named kNombre and a plain one. Dates come from QDate::currentDate, so the active period, today's
// lesson, the indicator, the evidence and the log entry all fall on the day the test runs.
Datos crearDatos()
{
    Datos d;
    // The current year, so the lectivo and period rows run from 1 January to 31 December of the
    // year the test runs, and today always falls inside them.
    const int anno = QDate::currentDate().year();
    d.docente = insertar("docente", {{"cedula", "101"}, {"nombre", "Ana"}, {"apellido1", "Mora"}, {"password", "x"}});
    d.lectivo = insertar("periodo_lectivo", {{"nombre", QString("Año lectivo %1").arg(anno)},
                                             {"anno", anno},
                                             {"fecha_inicio", QString("%1-01-01").arg(anno)},
                                             {"fecha_fin", QString("%1-12-31").arg(anno)}});
    d.periodo = insertar("periodo", {{"periodo_lectivo_id", d.lectivo},
                                     {"nombre", "I Periodo"},
                                     {"numero", 1},
                                     {"fecha_inicio", QString("%1-01-01").arg(anno)},
                                     {"fecha_fin", QString("%1-12-31").arg(anno)}});
    // School and subject names carry markup, so any screen that shows the group's title or school
    // is checked as well.
    const qint64 centro = insertar("centro_educativo", {{"nombre", kCentro}});
    const qint64 materia = insertar("materia", {{"nombre", kMateria}});
    const qint64 seccion = insertar("seccion", {{"nivel_id", 1}, {"nombre", "1"}});
    // The rubric's three parts weigh 40 + 30 + 30 = 100; the third part's name carries markup.
    d.rubrica = insertar("rubrica", {{"nombre", "General"}});
    d.examenes = insertar("rubro", {{"rubrica_id", d.rubrica}, {"valor", 40}, {"observaciones", "Examenes"}});
    d.cotidiano = insertar("rubro", {{"rubrica_id", d.rubrica}, {"valor", 30}, {"observaciones", "Cotidiano"}});
    insertar("rubro", {{"rubrica_id", d.rubrica}, {"valor", 30}, {"observaciones", kRubro}});
    d.grupo = insertar("grupo", {{"periodo_lectivo_id", d.lectivo},
                                 {"docente_id", d.docente},
                                 {"centro_educativo_id", centro},
                                 {"rubrica_id", d.rubrica},
                                 {"materia_id", materia},
                                 {"seccion_id", seccion}});
    d.x = insertar("estudiante", {{"nombre", kNombre}, {"apellido1", "Rojas"}});
    d.mx = insertar("grupo_estudiante", {{"grupo_id", d.grupo}, {"estudiante_id", d.x}});
    const qint64 luis = insertar("estudiante", {{"nombre", "Luis"}, {"apellido1", "Soto"}});
    insertar("grupo_estudiante", {{"grupo_id", d.grupo}, {"estudiante_id", luis}});
    // Marks this lectivo and period as the teacher's active ones.
    insertar("periodo_activo_docente",
             {{"docente_id", d.docente}, {"periodo_lectivo_id", d.lectivo}, {"periodo_id", d.periodo}});
    // A grade of 80 for the marked-up student only, in the exams part.
    insertar("evaluacion",
             {{"grupo_estudiante_id", d.mx}, {"rubro_id", d.examenes}, {"periodo_id", d.periodo}, {"nota", 80}});
    // The exam's id is kept so the exam screen's chip with this itemId can be clicked later.
    d.examen = insertar("examen_grupo", {{"grupo_id", d.grupo},
                                         {"rubro_base_id", d.examenes},
                                         {"periodo_id", d.periodo},
                                         {"nombre", "Parcial"},
                                         {"puntos", 50},
                                         {"porcentaje", 40}});
    // A lesson today, for the attendance register.
    insertar("horario_periodo", {{"grupo_id", d.grupo},
                                 {"dia_semana", QDate::currentDate().dayOfWeek()},
                                 {"hora_inicio", "07:00"},
                                 {"duracion_lecciones", 2}});
    // A daily-work indicator of this period.
    const QString hoy = QDate::currentDate().toString(Qt::ISODate);
    // The theme is created through the Api and its returned id is needed to attach the indicator
    // on the next line.
    const qint64 tema = esperar(Api::crearTemaEvaluacion(d.grupo, d.periodo, d.cotidiano, "Lectura", 0, hoy, hoy));
    esperar(Api::crearIndicador(d.grupo, d.periodo, d.cotidiano, tema, kIndicador, 10, hoy, hoy));
    // The evidence's title and description both carry markup.
    insertar("portafolio_evidencia", {{"grupo_id", d.grupo},
                                      {"periodo_id", d.periodo},
                                      {"titulo", kEvidencia},
                                      {"descripcion", kEvidencia},
                                      {"fecha", QDate::currentDate().toString(Qt::ISODate)}});
    // A log entry tied to the marked-up student, group and period; its description carries markup.
    insertar("bitacora_docente", {{"docente_id", d.docente},
                                  {"fecha", QDate::currentDate().toString(Qt::ISODate)},
                                  {"descripcion", kBitacora},
                                  {"estudiante_id", d.x},
                                  {"grupo_id", d.grupo},
                                  {"periodo_id", d.periodo}});
    // Matches the subject name read from the file plus the section text.
    d.titulo = kMateria + QStringLiteral(" - 7-1");
    return d;
}

// Whether `texto` holds a piece of the markup of the names above.
bool conMarcas(const QString &texto)
{
    // Each test string is the opening tag plus the first characters of one constant above, so a
    // text that shows them escaped (for example "&lt;b&gt;X") never matches and only raw markup
    // counts.
    return texto.contains(QLatin1String("<b>X")) || texto.contains(QLatin1String("<i>Cien"))
           || texto.contains(QLatin1String("<u>Maq")) || texto.contains(QLatin1String("<h1>"))
           || texto.contains(QLatin1String("<s>Lic")) || texto.contains(QLatin1String("<em>Or"))
           || texto.contains(QLatin1String("<tt>Lee"));
}

// The texts shown under `raiz` that would be read as rich text: a label
// that guesses the format, a tooltip with the markup unescaped.
QStringList textosEnriquecidos(QWidget *raiz)
{
    // Each entry names the kind of place and its text, so a failure message lists every offending
    // spot at once.
    QStringList malos;
    // findChildren leaves out the root itself, so it is put first; a dialog or bar passed as raiz
    // is then checked too.
    QList<QWidget *> todos = raiz->findChildren<QWidget *>();
    todos.prepend(raiz);
    for (QWidget *w : todos) {
        // A label only counts when it shows raw markup and its format is anything but PlainText,
        // that is, AutoText or RichText would render it.
        if (auto *l = qobject_cast<QLabel *>(w); l && conMarcas(l->text()) && l->textFormat() != Qt::PlainText)
            malos << QStringLiteral("etiqueta ") + l->objectName() + QStringLiteral(": ") + l->text();
        // A tooltip is rendered as rich text when it looks like markup, so any widget whose
        // tooltip holds raw markup is reported whatever its type.
        if (conMarcas(w->toolTip()))
            malos << QStringLiteral("ayuda de ") + w->metaObject()->className() + QStringLiteral(": ") + w->toolTip();
        // Views are also scanned cell by cell for markup in their ToolTipRole data, since cells
        // carry their own tooltips apart from the widget's.
        if (auto *v = qobject_cast<QAbstractItemView *>(w); v && v->model()) {
            const QAbstractItemModel *m = v->model();
            for (int f = 0; f < m->rowCount(); ++f)
                for (int c = 0; c < m->columnCount(); ++c)
                    if (conMarcas(m->index(f, c).data(Qt::ToolTipRole).toString()))
                        malos << QStringLiteral("ayuda de celda: ") + m->index(f, c).data(Qt::ToolTipRole).toString();
        }
    }
    return malos;
}

// Whether something visible under `raiz` shows `literal` as typed: a plain
// label, a button, a drop-down item or a cell of a view.
bool muestraLiteral(QWidget *raiz, const QString &literal)
{
    // Only plain-text labels count as showing the literal; a label that renders the markup would
    // not display it as typed even though text() holds it.
    for (QLabel *l : raiz->findChildren<QLabel *>())
        if (l->isVisibleTo(raiz->window()) && l->text().contains(literal) && l->textFormat() == Qt::PlainText)
            return true;
    // Buttons are accepted whenever visible with the literal in their text.
    for (QAbstractButton *b : raiz->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(raiz->window()) && b->text().contains(literal))
            return true;
    // Every item of a visible combo counts, not only the current one.
    for (QComboBox *c : raiz->findChildren<QComboBox *>())
        for (int i = 0; i < c->count(); ++i)
            if (c->isVisibleTo(raiz->window()) && c->itemText(i).contains(literal))
                return true;
    for (QAbstractItemView *v : raiz->findChildren<QAbstractItemView *>()) {
        const QAbstractItemModel *m = v->model();
        // Views with no model or hidden in the window are skipped; the others match on any cell's
        // display text.
        if (!m || !v->isVisibleTo(raiz->window()))
            continue;
        for (int f = 0; f < m->rowCount(); ++f)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->index(f, c).data().toString().contains(literal))
                    return true;
    }
    // The daily-work matrix paints its names with QPainter::drawText.
    for (TablaMatrizCotidiano *t : raiz->findChildren<TablaMatrizCotidiano *>()) {
        // The matrix is not a view with a model, so its rows are read through texto(f, 0), which
        // returns the lines drawn for row f.
        if (!t->isVisibleTo(raiz->window()))
            continue;
        // The row loop stops at the first row whose text list is empty, which is taken as the end
        // of the rows.
        for (int f = 0; !t->texto(f, 0).isEmpty(); ++f)
            if (t->texto(f, 0).join(QLatin1Char('\n')).contains(literal))
                return true;
    }
    return false;
}

// Opens every folded section under `raiz` (the main screen's years and
// schools), also those that appear once their parent opens.
void desplegarTodo(QWidget *raiz)
{
    // Repeats the scan until a pass opens nothing: opening a year reveals its schools, which only
    // become visible and get opened on the next pass.
    for (bool alguno = true; alguno;) {
        alguno = false;
        for (QWidget *d : raiz->findChildren<QWidget *>(QStringLiteral("desplegable")))
            if (!d->property("abierto").toBool() && d->isVisibleTo(raiz->window())) {
                // The click goes to the section's header child, and the wait checks the section
                // reports itself open before moving on.
                QTest::mouseClick(d->findChild<QWidget *>(QStringLiteral("cabezaDesplegable")), Qt::LeftButton);
                // A failure here only returns from this helper, so callers must check
                // QTest::currentTestFailed afterwards.
                ESPERAR_VERIFY(d->property("abierto").toBool());
                alguno = true;
            }
        // Lets the opened sections lay out their children so the next findChildren pass sees them
        // as visible.
        procesarEventos();
    }
}

// What the item delegate of `vista` paints for `texto` in the cell at
// `indice`, with the view's own style options.
QImage pintarCelda(QTableView *vista, const QModelIndex &indice, const QString &texto)
{
    // A throwaway model just large enough to hold a cell at the same row and column as indice, so
    // the delegate paints the given text at the same position without touching the view's real
    // model.
    QStandardItemModel modelo(indice.row() + 1, indice.column() + 1);
    modelo.setData(modelo.index(indice.row(), indice.column()), texto, Qt::DisplayRole);
    // The options copy the viewport's palette and state plus the view's font, so the result
    // matches what the view itself would draw.
    QStyleOptionViewItem opcion;
    opcion.initFrom(vista->viewport());
    opcion.font = vista->font();
    // The cell's size is taken from the view's real layout, but painting starts at the image's
    // origin.
    opcion.rect = QRect(QPoint(0, 0), vista->visualRect(indice).size());
    QImage imagen(opcion.rect.size(), QImage::Format_ARGB32);
    // A white background, so every dark pixel afterwards is ink from the delegate.
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    // Compared in pairs by the tests: painted as typed, "<span></span>" adds visible characters
    // and the two images differ, while a rich-text delegate would render the empty span as nothing
    // and give equal images.
    vista->itemDelegate()->paint(&p, opcion, modelo.index(indice.row(), indice.column()));
    return imagen;
}

// Waits until `pantalla` shows every literal, then checks that nothing
// under the window reads markup as rich text.
void revisar(QWidget *pantalla, const QStringList &literales)
{
    // Each literal is waited for, as screens fill in after loading; the message names the missing
    // literal and the screen's class.
    for (const QString &literal : literales)
        QVERIFY2(esperarQue([&] { return muestraLiteral(pantalla, literal); }),
                 qPrintable(QStringLiteral("no se ve ") + literal + QStringLiteral(" en ")
                            + QString::fromLatin1(pantalla->metaObject()->className())));
    // The markup scan covers the whole top-level window, so message bars and other widgets under
    // the same window are checked together with the screen.
    const QStringList malos = textosEnriquecidos(pantalla->window());
    QVERIFY2(malos.isEmpty(), qPrintable(malos.join(QLatin1String("\n"))));
}

// The checks above in a test body: the test stops at their first failure.
#define REVISAR(...)                    \
    do {                                \
        revisar(__VA_ARGS__);           \
        if (QTest::currentTestFailed()) \
            return;                     \
    } while (false)

// A visible widget of `raiz` lies whole inside `marco` (both mapped to the window).
bool dentro(QWidget *w, QWidget *marco)
{
    // Both rectangles are in the coordinates of their own top-level windows, so the comparison
    // only makes sense when w and marco share one window.
    const QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    const QRect m(marco->mapTo(marco->window(), QPoint(0, 0)), marco->size());
    // A hidden widget is never counted as inside, even if its geometry would fit.
    return w->isVisible() && m.contains(r);
}

// A rectangle of the window lies whole inside `marco`.
bool dentro(const QRect &r, QWidget *marco)
{
    // The rectangle r must already be in window coordinates, as enVentana gives, and a hidden
    // frame never contains it.
    const QRect m(marco->mapTo(marco->window(), QPoint(0, 0)), marco->size());
    return marco->isVisible() && m.contains(r);
}

// Where a cell of `vista` lies in the window.
QRect enVentana(QAbstractItemView *vista, const QModelIndex &i)
{
    // visualRect is relative to the viewport, so the point is mapped from the viewport and not
    // from the view, which would be off by the header and frame.
    const QRect r = vista->visualRect(i);
    return QRect(vista->viewport()->mapTo(vista->window(), r.topLeft()), r.size());
}

// The name cell of `vista` whose name contains `parte`.
QModelIndex filaCon(QAbstractItemView *vista, const QString &parte)
{
    // Only column 0 is searched and the first matching row wins; an invalid index comes back when
    // no row matches.
    for (int f = 0; f < vista->model()->rowCount(); ++f)
        if (vista->model()->index(f, 0).data().toString().contains(parte))
            return vista->model()->index(f, 0);
    return {};
}

// The tooltip a cell shows under the pointer (empty when none).
QString ayudaEn(QAbstractItemView *vista, const QModelIndex &i)
{
    // A tooltip event at the cell's centre, in viewport coordinates with the matching global
    // position, is sent straight to the viewport, the same way a hovering pointer would ask for
    // it.
    const QPoint en = vista->visualRect(i).center();
    QHelpEvent e(QEvent::ToolTip, en, vista->viewport()->mapToGlobal(en));
    QCoreApplication::sendEvent(vista->viewport(), &e);
    // Reads the text only when a tooltip actually appeared; otherwise an empty string, so a
    // missing tooltip fails the later comparison with the expected text.
    const QString texto = QToolTip::isVisible() ? QToolTip::text() : QString();
    // Hiding it keeps a later call from reading this tooltip when its own cell shows none.
    QToolTip::hideText();
    return texto;
}

const QString kApellidoLargo = QString(QStringLiteral("Larguísimo")).repeated(12); // 120 characters
// "Comprensión " has 12 characters, so 17 copies give 204 and left(200) keeps 200, ending partway
// through the last word.
const QString kItemLargo = QString(QStringLiteral("Comprensión ")).repeated(17).left(200);
const QString kMateriaLarga = QString(QStringLiteral("Matemática")).repeated(30); // 300, no blank

// The places a long outside text is cut in, for the table of cases.
enum class Lugar {
    HojaEvidencias,
    Asistencia,
    CotidianoIndividual,
    CotidianoMatriz,
    Sugerencia,
    ChipItem,
    TituloTabla,
    TarjetaItem,
    TarjetaGrupo,
    Barra
};

// What a place shows of a long text: the text drawn (empty where a view's
// delegate paints it), its tooltip, and where it lies in the window.
struct Corte {
    // The text as drawn; it stays empty where a view's delegate paints the cell, and then the
    // ellipsis check is skipped.
    QString mostrado;
    // The tooltip read at that place, compared with Tema::ayudaPlana of completo.
    QString ayuda;
    // Where the place lies in window coordinates; it must be non-empty and within 1024 × 768.
    QRect zona;
    // The whole text behind the place, which must hold one of the long texts.
    QString completo;
};

// Maps the widget's top-left corner to its window, giving its rectangle in window coordinates.
QRect enLaVentana(QWidget *w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

Corte deEtiqueta(EtiquetaRecortada *e)
{
    // Returns an empty Corte when the label is missing or never becomes both visible and cut; its
    // empty zona then fails the final check of the caller.
    if (!e || !esperarQue([e] { return e->isVisible() && e->recortada(); }))
        return {};
    // Fields in Corte's order: shown text, tooltip, place in the window, full text.
    return {e->mostrado(), e->toolTip(), enLaVentana(e), e->text()};
}

// The visible one-line label named `nombre` under `raiz` whose text holds `parte`.
EtiquetaRecortada *etiquetaCon(QWidget *raiz, const char *nombre, const QString &parte)
{
    EtiquetaRecortada *r = nullptr;
    // Retried until a match appears; when several labels match, the last one found wins.
    esperarQue([&] {
        for (EtiquetaRecortada *e : raiz->findChildren<EtiquetaRecortada *>(QLatin1String(nombre))) {
            if (e->isVisible() && e->text().contains(parte))
                r = e;
        }
        return r != nullptr;
    });
    // nullptr when the wait runs out without a match.
    return r;
}

// The rows of ink of a painted cell: a text of one line takes no more than
// one line's height.
int altoDeTinta(const QImage &imagen)
{
    // arriba starts past the last row and abajo before the first, so an image with no dark pixel
    // returns 0 instead of a negative height.
    int arriba = imagen.height(), abajo = -1;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            if (qGray(imagen.pixel(x, y)) < 160) {
                arriba = qMin(arriba, y);
                abajo = qMax(abajo, y);
            }
    return abajo < arriba ? 0 : abajo - arriba + 1;
}

} // namespace

// Four test slots with a fresh database each: shared widgets, each screen with marked-up data,
// long names at 1024 × 768, and control characters, plus a data-driven test over ten places that
// cut long texts.
class TestTextoPlano : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests.
    void initTestCase() { usarCarpetasPersonalesTemporales(); }
    // Runs before every test, so each test builds its own rows with crearDatos.
    void init() { nuevaBase(); }
    void cleanup()
    {
        // Closes dialogs and the message bar left open by a failing test, so they cannot leak into
        // the next test's window scans.
        cerrarDialogos();
        BarraMensajes::ocultar();
    }

    // Checks the building blocks shared by screens, outside any screen: every label factory of
    // Tema, the cut label, plain tooltips, the message bar and the confirmation dialog.
    void piezasCompartidas()
    {
        // Every label Tema makes.
        std::vector<std::unique_ptr<QLabel>> etiquetas;
        // These labels are created without a parent, so the unique_ptrs own and delete them.
        for (QLabel *l : {Tema::etiqueta(kNombre, QString()), Tema::etiquetaPlana(kNombre),
                          Tema::etiquetaEstilo(kNombre, QStringLiteral("font-size: 13px;")),
                          Tema::parrafo(kNombre, QString()), Tema::etiquetaCampo(kNombre),
                          Tema::etiquetaNombrada(kNombre, "nombre"), Tema::etiquetaFuente(kNombre, 13, Tema::kTexto)})
            etiquetas.emplace_back(l);
        for (const auto &l : etiquetas)
            QCOMPARE(l->textFormat(), Qt::PlainText);
        // The cut label must be plain text too, checked on a temporary.
        QCOMPARE(EtiquetaRecortada(kNombre).textFormat(), Qt::PlainText);
        // A tooltip shows the markup as typed, and an empty one stays empty.
        QVERIFY(Tema::ayudaPlana(kNombre).contains(QStringLiteral("&lt;b&gt;X&lt;/b&gt; &lt;img src=")));
        // An empty text must give an empty tooltip, so widgets without a name show no tooltip at
        // all.
        QVERIFY(Tema::ayudaPlana(QString()).isEmpty());

        Ventana v;
        // The message bar is shown on a window and then found as its child, so it is checked the
        // way screens show it.
        BarraMensajes::mostrar(&v, QStringLiteral("Guardado: ") + kNombre, TipoMensaje::Exito);
        auto *barra = v.findChild<BarraMensajes *>();
        QVERIFY(barra);
        QVERIFY(muestraLiteral(barra, kNombre));
        QVERIFY(textosEnriquecidos(barra).isEmpty());

        // A confirmation names the student as typed, in its text and its tooltip.
        bool revisado = false;
        // The hook runs when the dialog opens; it records the checks and rejects, so confirmar
        // returns false without user input.
        alAbrirse([&](Dialogo *d) {
            revisado = muestraLiteral(d, kNombre) && textosEnriquecidos(d).isEmpty();
            d->rechazar();
        });
        // The question holds the marked-up name followed by the 120-character surname, so the
        // dialog has to cope with markup and length together.
        QVERIFY(!confirmar(&v, kNombre, QStringLiteral("¿Eliminar a ") + kNombre + kApellidoLargo + QStringLiteral("?")));
        QVERIFY(revisado);
    }

    // Opens each screen in turn on one window with the marked-up data, waits for the names to
    // appear as typed and scans the window for rendered markup after each step.
    void pantallas()
    {
        const Datos d = crearDatos();
        Ventana v;

        // The students list shows the names, subject and school; its Eliminar button must open a
        // confirmation that names the student as typed.
        auto *lista = new PantallaEstudiantesGrupo(d.grupo, d.titulo, kCentro, QStringLiteral("I Periodo"));
        v.abrir(lista);
        REVISAR(lista, {kNombre, kMateria, kCentro});
        bool confirmacion = false;
        // Rejecting keeps the student, so later screens still list them.
        alAbrirse([&](Dialogo *dlg) {
            confirmacion = muestraLiteral(dlg, kNombre) && textosEnriquecidos(dlg).isEmpty();
            dlg->rechazar();
        });
        pulsar(boton(lista, QStringLiteral("Eliminar")));
        ESPERAR_VERIFY(confirmacion);

        // The active period as the intake screen expects it.
        const Fila activo{{"periodo_id", d.periodo}, {"periodo_nombre", "I Periodo"}, {"periodo_lectivo_id", d.lectivo}};
        auto *ingreso = new PantallaIngresoDirov(d.grupo, d.titulo, QStringLiteral("Curso"), d.rubrica, activo,
                                                 d.docente, d.lectivo, 70);
        v.abrir(ingreso);
        REVISAR(ingreso, {kNombre, kMateria});
        // Switching to the view by student builds other widgets, which are checked again.
        QTest::mouseClick(ingreso->findChild<QPushButton *>("vistaEstudiante"), Qt::LeftButton);
        REVISAR(ingreso, {kNombre, kMateria});

        auto *promedios = new PantallaPromedioFinal(d.grupo, d.titulo, d.rubrica, d.lectivo);
        v.abrir(promedios);
        REVISAR(promedios, {kNombre, kMateria});
        // The breakdown dialog lists the student's name; terminar closes it with no answer before
        // the next screen opens.
        pulsar(boton(promedios, QStringLiteral("Ver desglose")));
        Dialogo *desglose = esperarDialogo();
        QVERIFY(desglose);
        REVISAR(desglose, {kNombre});
        desglose->terminar(Dialogo::SinRespuesta);

        auto *evidencias = new PantallaPortafolioEvidencias(d.grupo, d.periodo, QStringLiteral("I Periodo"), d.titulo);
        v.abrir(evidencias);
        REVISAR(evidencias, {kEvidencia});
        // Its note sheet: the names and the notes are the model's text, painted as typed.
        ejecutar("INSERT INTO portafolio_evidencia_detalle (evidencia_id, grupo_estudiante_id, anotacion)"
                 " SELECT e.id, ge.id, ? FROM portafolio_evidencia e, grupo_estudiante ge WHERE ge.grupo_id = ?",
                 {kEvidencia, d.grupo});
        // The second tab holds the evidence chips; clicking a chip near its top opens its note
        // sheet.
        evidencias->mostrarPestana(1);
        QWidget *chipEvidencia = nullptr;
        ESPERAR_VERIFY((chipEvidencia = evidencias->findChild<QWidget *>(QStringLiteral("chipEvidencia")))
                       && chipEvidencia->isVisible());
        QTest::mouseClick(chipEvidencia, Qt::LeftButton, {}, QPoint(chipEvidencia->width() / 2, 8));
        QTableView *hojaNotas = evidencias->vistaAnotaciones();
        // Waits until the sheet has loaded the note, then checks both the name cell and the note
        // cell.
        ESPERAR_VERIFY(filaCon(hojaNotas, kNombre).siblingAtColumn(1).data().toString() == kEvidencia);
        for (const QModelIndex &celda : {filaCon(hojaNotas, kNombre), filaCon(hojaNotas, kNombre).siblingAtColumn(1)}) {
            const QString texto = celda.data().toString();
            // No index widget sits on the cell, so the delegate is the one that draws it and
            // pintarCelda reproduces it.
            QVERIFY(!hojaNotas->indexWidget(celda));
            QVERIFY(pintarCelda(hojaNotas, celda, texto)
                    != pintarCelda(hojaNotas, celda, texto + QStringLiteral("<span></span>")));
        }

        auto *bitacora = new PantallaBitacora(d.docente, d.periodo);
        v.abrir(bitacora);
        REVISAR(bitacora, {kBitacora});

        // The main screen: the group's card under its year and school.
        auto *panel = new PantallaDashboard(d.docente, QStringLiteral("Ana Mora"), QStringLiteral("ana@correo.cr"));
        v.abrir(panel);
        // The screen loads in the background, so it waits until loading has ended and the first
        // foldable section exists.
        ESPERAR_VERIFY(!panel->cargando() && panel->findChild<QWidget *>(QStringLiteral("desplegable")));
        desplegarTodo(panel);
        // desplegarTodo can fail the test without returning from this body.
        if (QTest::currentTestFailed())
            return;
        REVISAR(panel, {kMateria, kCentro});

        // The group's statistics: the parts of its scheme.
        const Fila grupo{{"id", d.grupo}, {"materia", kMateria}, {"seccion", "7-1"}, {"rubrica_id", d.rubrica}};
        auto *detalle = new PantallaDetalleGrupo(grupo, d.periodo, QStringLiteral("I Periodo"));
        v.abrir(detalle);
        ESPERAR_VERIFY(!detalle->cargando());
        REVISAR(detalle, {kRubro, kMateria});

        // The scores of an exam, one row per student.
        auto *examen = new PantallaExamen(d.grupo, d.examenes, 40, QStringLiteral("Examenes"), d.titulo, d.periodo,
                                          QStringLiteral("I Periodo"));
        v.abrir(examen);
        ESPERAR_VERIFY(!examen->cargando());
        // The exam's scores sit behind the chip with the exam's id on the second tab.
        examen->mostrarPestana(1);
        for (QWidget *chip : examen->findChildren<QWidget *>(QStringLiteral("chipItem")))
            if (chip->isVisible() && chip->property("itemId").toLongLong() == d.examen)
                QTest::mouseClick(chip, Qt::LeftButton);
        // Waits until the marked-up student's score can be edited and the scores view is shown.
        ESPERAR_VERIFY(examen->notaEditable(d.mx) && examen->vistaNotas()->isVisible());
        REVISAR(examen, {kNombre, kMateria});

        // Daily work: the matrix, then the scoring of the indicator.
        auto *cotidiano = new PantallaCotidiano(d.grupo, d.titulo, d.periodo, QStringLiteral("I Periodo"), d.cotidiano);
        v.abrir(cotidiano);
        // First the matrix of daily work, then the scoring table that the button opens.
        REVISAR(cotidiano, {kNombre, kMateria});
        QAbstractButton *calificar = boton(cotidiano, QStringLiteral("Calificar indicadores"));
        QVERIFY(calificar);
        pulsar(calificar);
        ESPERAR_VERIFY(cotidiano->findChild<QAbstractItemView *>(QStringLiteral("tablaIndividual")));
        REVISAR(cotidiano, {kNombre, kIndicador});

        // Attendance: the table's names are the model's text, painted as typed.
        auto *registro = new PantallaRegistroDiario(d.grupo, d.docente, d.titulo, kCentro, QStringLiteral("I Periodo"));
        v.abrir(registro);
        ESPERAR_VERIFY(!registro->cargando() && !registro->cargandoBloques());
        REVISAR(registro, {kNombre, kMateria, kCentro});
        QTableView *tabla = nullptr;
        // The last visible block table is used.
        for (QTableView *t : registro->findChildren<QTableView *>(QStringLiteral("tablaBloque")))
            if (t->isVisible())
                tabla = t;
        QVERIFY(tabla);
        QModelIndex celda;
        for (int f = 0; f < tabla->model()->rowCount(); ++f)
            if (tabla->model()->index(f, 0).data().toString().contains(kNombre))
                celda = tabla->model()->index(f, 0);
        QVERIFY(celda.isValid());
        QVERIFY(!tabla->indexWidget(celda));
        // Rich text would hide an empty span; painted as typed it shows.
        const QString nombre = celda.data().toString();
        // Both the stored full name and a bare "<b>X</b>" must paint differently once an empty
        // span is appended.
        QVERIFY(pintarCelda(tabla, celda, nombre) != pintarCelda(tabla, celda, nombre + QStringLiteral("<span></span>")));
        QVERIFY(pintarCelda(tabla, celda, QStringLiteral("<b>X</b>"))
                != pintarCelda(tabla, celda, QStringLiteral("<b>X</b><span></span>")));
    }

    // At 1024 × 768 a surname of 120 characters is cut with "…", whole in
    // its tooltip, and the columns beside it stay on screen.
    void nombresLargos()
    {
        // Adds a student whose surname is 120 characters long to the usual data and checks the
        // average screen, its breakdown dialog and both views of the intake screen at 1024 × 768.
        const Datos d = crearDatos();
        const qint64 largo = insertar("estudiante", {{"nombre", "Ana"}, {"apellido1", kApellidoLargo}});
        insertar("grupo_estudiante", {{"grupo_id", d.grupo}, {"estudiante_id", largo}});
        // The extra parts weigh 0, so the rubric still totals 100.
        for (int i = 1; i <= 6; ++i) // enough parts to scroll sideways
            insertar("rubro", {{"rubrica_id", d.rubrica}, {"valor", 0}, {"observaciones", QString("Extra %1").arg(i)}});
        const QString completo = kApellidoLargo + QStringLiteral(" Ana"); // no second surname
        Ventana v;
        v.resize(1024, 768);

        auto *promedios = new PantallaPromedioFinal(d.grupo, d.titulo, d.rubrica, d.lectivo);
        v.abrir(promedios);
        QVERIFY(esperarQue([promedios] { return !promedios->cargando(); }));
        QWidget *fila = nullptr;
        // The row is found by the student's id, not by text, since its name label only shows a cut
        // part.
        ESPERAR_VERIFY((fila = [&]() -> QWidget * {
            for (QWidget *f : promedios->findChildren<QWidget *>(QStringLiteral("filaEstudiante")))
                if (f->isVisible() && f->property("estudianteId").toLongLong() == largo)
                    return f;
            return nullptr;
        }()));
        auto *area = promedios->findChild<QScrollArea *>();
        QVERIFY(area && area->isAncestorOf(fila));
        auto *nombre = fila->findChild<EtiquetaRecortada *>(QStringLiteral("nombreEstudiante"));
        QVERIFY(nombre);
        // The label keeps the whole name in text() while showing it cut.
        QCOMPARE(nombre->text(), completo);
        ESPERAR_VERIFY(nombre->recortada());
        QCOMPARE(nombre->toolTip(), Tema::ayudaPlana(completo));
        // The condition column and the eye button beside the name must fit inside the scroll
        // area's viewport, and with no sideways scroll range the name gives way instead of pushing
        // them out.
        QVERIFY(dentro(fila->findChild<QWidget *>(QStringLiteral("condicion")), area->viewport()));
        QVERIFY(dentro(fila->findChild<QToolButton *>(QStringLiteral("ojo")), area->viewport()));
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        QLabel *cabezaCondicion = nullptr;
        // The header label "Condición" is found by text, the last visible match.
        for (QLabel *l : promedios->findChildren<QLabel *>())
            if (l->text() == QStringLiteral("Condición") && l->isVisible())
                cabezaCondicion = l;
        QVERIFY(cabezaCondicion && dentro(cabezaCondicion, area->viewport()));

        // The eye button opens the breakdown for that same student.
        pulsar(fila->findChild<QToolButton *>(QStringLiteral("ojo")));
        Dialogo *desglose = esperarDialogo();
        QVERIFY(desglose);
        auto *subtitulo = desglose->findChild<EtiquetaRecortada *>(QStringLiteral("subtituloDesglose"));
        QVERIFY(subtitulo);
        ESPERAR_VERIFY(subtitulo->recortada());
        QCOMPARE(subtitulo->toolTip(), Tema::ayudaPlana(completo));
        // The subtitle and both buttons must fit within the dialog's card.
        QWidget *tarjeta = desglose->findChild<QWidget *>(QStringLiteral("tarjetaDialogo"));
        QVERIFY(dentro(subtitulo, tarjeta));
        QVERIFY(dentro(boton(desglose, QStringLiteral("Cerrar")), tarjeta));
        QVERIFY(dentro(boton(desglose, QStringLiteral("Exportar PDF")), tarjeta));
        desglose->terminar(Dialogo::SinRespuesta);

        const Fila activo{{"periodo_id", d.periodo}, {"periodo_nombre", "I Periodo"}, {"periodo_lectivo_id", d.lectivo}};
        auto *ingreso = new PantallaIngresoDirov(d.grupo, d.titulo, QStringLiteral("Curso"), d.rubrica, activo,
                                                 d.docente, d.lectivo, 70);
        v.abrir(ingreso);
        QVERIFY(esperarQue([ingreso] { return !ingreso->cargando(); }));
        // By component: the name is cut within its column, the fields stay whole.
        auto *tablaRubrica = ingreso->findChild<QTableView *>(QStringLiteral("tablaRubrica"));
        ESPERAR_VERIFY(tablaRubrica && tablaRubrica->isVisible());
        const QModelIndex enRubrica = filaCon(tablaRubrica, kApellidoLargo);
        QVERIFY(enRubrica.isValid());
        QCOMPARE(ayudaEn(tablaRubrica, enRubrica), Tema::ayudaPlana(enRubrica.data().toString()));
        auto *vistaRubrica = ingreso->findChild<QScrollArea *>(QStringLiteral("vistaPorRubrica"));
        QVERIFY(vistaRubrica);
        QCOMPARE(vistaRubrica->horizontalScrollBar()->maximum(), 0);
        for (int f = 0; f < tablaRubrica->model()->rowCount(); ++f)
            for (int c = 1; c < tablaRubrica->model()->columnCount(); ++c)
                QVERIFY(dentro(enVentana(tablaRubrica, tablaRubrica->model()->index(f, c)), vistaRubrica->viewport()));

        // By student: the names' column keeps its width and its place while
        // the parts scroll to their end, and so does "Condición" at their
        // right; each name stays beside its row.
        QTest::mouseClick(ingreso->findChild<QPushButton *>("vistaEstudiante"), Qt::LeftButton);
        // The view by student is split in three tables: a fixed name column, a middle part that
        // scrolls sideways, and a finals table.
        auto *columna = ingreso->findChild<QTableView *>(QStringLiteral("columnaNombres"));
        auto *tabla = ingreso->findChild<QTableView *>(QStringLiteral("desplazamientoEstudiantes"));
        auto *finales = ingreso->findChild<QTableView *>(QStringLiteral("columnaFinales"));
        ESPERAR_VERIFY(columna && tabla && finales && columna->isVisible());
        QVERIFY(columna->width() <= 262);
        const QModelIndex celda = filaCon(columna, kApellidoLargo);
        QVERIFY(celda.isValid());
        QCOMPARE(ayudaEn(columna, celda), Tema::ayudaPlana(celda.data().toString()));
        QVERIFY(dentro(enVentana(columna, celda), columna->viewport()));
        // The extra parts have to give the middle table a sideways range, or the scroll below
        // would prove nothing.
        ESPERAR_VERIFY(tabla->horizontalScrollBar()->maximum() > 0);
        const QRect antes = enVentana(columna, celda);
        // Scrolling to the end must leave the name cell exactly where it was.
        tabla->horizontalScrollBar()->setValue(tabla->horizontalScrollBar()->maximum());
        QCOMPARE(enVentana(columna, celda), antes);
        const QAbstractItemModel *m = tabla->model();
        int condicion = -1;
        // The column is looked up by its header text in the middle table's model and the same
        // index is then used in the finals table's header and model; the last match wins.
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Condición"))
                condicion = c;
        // Column 0 is not accepted as the condition column.
        QVERIFY(condicion > 0);
        QHeaderView *cabeza = finales->horizontalHeader();
        // The header section is mapped into the window's coordinates to check that the finals
        // table keeps it in view.
        const QRect enCabeza(cabeza->mapTo(&v, QPoint(cabeza->sectionViewportPosition(condicion), 0)),
                             QSize(cabeza->sectionSize(condicion), cabeza->height()));
        QVERIFY(dentro(enCabeza, finales));
        // The three tables must have the same rows, and at least one.
        QVERIFY(m->rowCount() == columna->model()->rowCount() && m->rowCount() > 0);
        for (int f = 0; f < m->rowCount(); ++f) {
            const QRect chip = enVentana(finales, m->index(f, condicion));
            QVERIFY(dentro(chip, finales->viewport()));
            const QRect filaNombre = enVentana(columna, columna->model()->index(f, 0));
            // The condition cell's centre must lie below the top of the same row's name cell and
            // less than 46 pixels under it; the message names the row.
            QVERIFY2(filaNombre.top() < chip.center().y() && chip.center().y() < filaNombre.top() + 46,
                     qPrintable(columna->model()->index(f, 0).data().toString()));
        }
    }

    // A control character in a name (a BEL pasted with it, a C1 from an old
    // sheet) is not drawn as a box: the labels, the tooltips and a painted
    // cell show the name without it, while the file keeps it as typed.
    void caracteresDeControl()
    {
        // BEL is U+0007 and U+0085 is a C1 control; both are expected to vanish from the shown
        // text, leaving "AnaLucía".
        const QString conControl = QStringLiteral("Ana") + QChar(0x07) + QStringLiteral("Lucía") + QChar(0x85);
        const QString limpio = QStringLiteral("AnaLucía");
        // The label factory stores the cleaned text, not the raw one.
        std::unique_ptr<QLabel> plana(Tema::etiquetaPlana(conControl));
        QCOMPARE(plana->text(), limpio);
        QCOMPARE(Tema::ayudaPlana(conControl), Tema::ayudaPlana(limpio));
        // The multi-line layout also returns the cleaned text as a single line.
        QCOMPARE(EtiquetaVariasLineas::disponer(conControl, plana->font(), 300, 2), QStringList{limpio});
        // Renders a widget at a fixed 240 × 30 so two labels can be compared pixel by pixel.
        const auto pintada = [](QWidget *w) {
            w->resize(240, 30);
            return w->grab().toImage();
        };
        EtiquetaRecortada con(conControl), sin(limpio);
        // The cut label keeps the raw text but shows the cleaned one, which fits and is not cut.
        QCOMPARE(con.text(), conControl);
        QCOMPARE(con.mostrado(), limpio);
        QVERIFY(!con.recortada());
        // With and without the control characters, both label kinds must paint the same pixels.
        QCOMPARE(pintada(&con), pintada(&sin));
        EtiquetaVariasLineas variasCon(conControl, 2), variasSin(limpio, 2);
        QCOMPARE(pintada(&variasCon), pintada(&variasSin));

        // On the screens, read from the file.
        const Datos d = crearDatos();
        const qint64 e = insertar("estudiante", {{"nombre", conControl}, {"apellido1", "Vega"}});
        insertar("grupo_estudiante", {{"grupo_id", d.grupo}, {"estudiante_id", e}});
        Ventana v;
        auto *lista = new PantallaEstudiantesGrupo(d.grupo, d.titulo, kCentro, QStringLiteral("I Periodo"));
        v.abrir(lista);
        // The name is found by the surname, since the first name holds the control characters.
        EtiquetaRecortada *nombre = etiquetaCon(lista, "nombreEstudiante", QStringLiteral("Vega"));
        QVERIFY(nombre);
        // The shown text starts with the cleaned first name followed by the surname.
        QVERIFY2(nombre->mostrado().startsWith(limpio + QStringLiteral(" Vega")), qPrintable(nombre->mostrado()));
        auto *registro = new PantallaRegistroDiario(d.grupo, d.docente, d.titulo, kCentro, QStringLiteral("I Periodo"));
        v.abrir(registro);
        QTableView *tabla = nullptr;
        ESPERAR_VERIFY((tabla = [&]() -> QTableView * {
            for (QTableView *t : registro->findChildren<QTableView *>(QStringLiteral("tablaBloque")))
                if (t->isVisible() && filaCon(t, QStringLiteral("Vega")).isValid())
                    return t;
            return nullptr;
        }()));
        const QModelIndex celda = filaCon(tabla, QStringLiteral("Vega"));
        // The model keeps the raw name; only the painting drops the characters.
        QVERIFY(celda.data().toString().contains(QChar(0x07)));
        // Painting the raw name and the name with both characters removed must give the same
        // image.
        QCOMPARE(pintarCelda(tabla, celda, celda.data().toString()),
                 pintarCelda(tabla, celda, celda.data().toString().remove(QChar(0x07)).remove(QChar(0x85))));
        // The stored name is compared in SQL with char(7) and char(133), which is 0x85, so "1"
        // means the file still holds the name exactly as typed.
        QCOMPARE(shell(QStringLiteral("SELECT nombre = 'Ana' || char(7) || 'Lucía' || char(133) FROM estudiante"
                                      " WHERE id = %1")
                           .arg(e)),
                 QStringLiteral("1"));
    }

    // At 1024 × 768 every place that shows a long name, an item's name or
    // a subject cuts it to one line (two on the group's card) with "…",
    // keeps it within the window and shows it whole in its tooltip.
    void textosLargosCortados_data()
    {
        // One row per Lugar value, cast to int.
        QTest::addColumn<int>("cual");
        QTest::newRow("hoja de notas de una evidencia") << int(Lugar::HojaEvidencias);
        QTest::newRow("fila de asistencia") << int(Lugar::Asistencia);
        QTest::newRow("fila del trabajo cotidiano") << int(Lugar::CotidianoIndividual);
        QTest::newRow("fila de la matriz del trabajo cotidiano") << int(Lugar::CotidianoMatriz);
        QTest::newRow("sugerencia de la bitácora") << int(Lugar::Sugerencia);
        QTest::newRow("chip de un examen") << int(Lugar::ChipItem);
        QTest::newRow("título de la tabla de notas") << int(Lugar::TituloTabla);
        QTest::newRow("tarjeta del examen") << int(Lugar::TarjetaItem);
        QTest::newRow("tarjeta del grupo") << int(Lugar::TarjetaGrupo);
        QTest::newRow("barra de una pantalla del grupo") << int(Lugar::Barra);
    }
    // Builds the long texts into the data, opens the one screen the row names at 1024 × 768, fills
    // a Corte from its place, and then checks the same rules for every place.
    void textosLargosCortados()
    {
        QFETCH(int, cual);
        const auto lugar = Lugar(cual);
        const Datos d = crearDatos();
        const qint64 largo = insertar("estudiante", {{"nombre", "Ana"}, {"apellido1", kApellidoLargo}});
        insertar("grupo_estudiante", {{"grupo_id", d.grupo}, {"estudiante_id", largo}});
        // Every exam and every subject gets the long texts, so the single group and exam in the
        // data carry them.
        ejecutar("UPDATE examen_grupo SET nombre = ?", {kItemLargo});
        ejecutar("UPDATE materia SET nombre = ?", {kMateriaLarga});
        // The title screens receive is built by hand from the long subject.
        const QString titulo = kMateriaLarga + QStringLiteral(" - 7-1");
        Ventana v;
        v.resize(1024, 768);
        Corte c;
        switch (lugar) {
        case Lugar::HojaEvidencias: {
            auto *p = new PantallaPortafolioEvidencias(d.grupo, d.periodo, QStringLiteral("I Periodo"), titulo);
            v.abrir(p);
            // The id of the only evidence row, used to find its chip.
            const qint64 ev = sql("SELECT id FROM portafolio_evidencia").value(0).value("id").toLongLong();
            QWidget *chip = nullptr;
            ESPERAR_VERIFY((chip = [&]() -> QWidget * {
                // The tab is shown again on each retry, until the chip for that evidence is
                // visible.
                p->mostrarPestana(1);
                for (QWidget *w : p->findChildren<QWidget *>(QStringLiteral("chipEvidencia")))
                    if (w->isVisible() && w->property("evidenciaId").toLongLong() == ev)
                        return w;
                return nullptr;
            }()));
            // The click goes to a point near the top of the chip, halfway across.
            QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(chip->width() / 2, 8));
            QTableView *tabla = p->vistaAnotaciones();
            ESPERAR_VERIFY(tabla->isVisible() && filaCon(tabla, kApellidoLargo).isValid());
            const QModelIndex celda = filaCon(tabla, kApellidoLargo);
            // The cell's delegate draws the text, so mostrado stays empty.
            c = {QString(), ayudaEn(tabla, celda), enVentana(tabla, celda), celda.data().toString()};
            break;
        }
        case Lugar::Asistencia: {
            auto *p = new PantallaRegistroDiario(d.grupo, d.docente, titulo, kCentro, QStringLiteral("I Periodo"));
            v.abrir(p);
            QTableView *tabla = nullptr;
            ESPERAR_VERIFY((tabla = [&]() -> QTableView * {
                for (QTableView *t : p->findChildren<QTableView *>(QStringLiteral("tablaBloque")))
                    if (t->isVisible() && filaCon(t, kApellidoLargo).isValid())
                        return t;
                return nullptr;
            }()));
            const QModelIndex celda = filaCon(tabla, kApellidoLargo);
            c = {QString(), ayudaEn(tabla, celda), enVentana(tabla, celda), celda.data().toString()};
            // One line of ink, as a short name takes.
            const int linea = altoDeTinta(pintarCelda(tabla, celda, QStringLiteral("Larguísimo Ana")));
            QVERIFY(linea > 0);
            QVERIFY(altoDeTinta(pintarCelda(tabla, celda, c.completo)) < 2 * linea);
            break;
        }
        case Lugar::CotidianoIndividual:
        case Lugar::CotidianoMatriz: {
            auto *p = new PantallaCotidiano(d.grupo, titulo, d.periodo, QStringLiteral("I Periodo"), d.cotidiano);
            v.abrir(p);
            // The matrix branch reads its painted row directly; the other branch opens the scoring
            // table.
            if (lugar == Lugar::CotidianoMatriz) {
                TablaMatrizCotidiano *m = nullptr;
                ESPERAR_VERIFY((m = p->findChild<TablaMatrizCotidiano *>()) && m->isVisible());
                int fila = 0;
                // Stops at the row whose first line holds the long surname, or at the first empty
                // row when none does.
                while (!m->texto(fila, 0).value(0).contains(kApellidoLargo) && !m->texto(fila, 0).isEmpty())
                    ++fila;
                // The name cell is worked out from the matrix's constants: row fila starts
                // kAltoCabecera + fila × kAltoFila from the top, so row 2 starts two row heights
                // below the header.
                const QRect celda(0, TablaMatrizCotidiano::kAltoCabecera + fila * TablaMatrizCotidiano::kAltoFila,
                                  TablaMatrizCotidiano::kAnchoNombre, TablaMatrizCotidiano::kAltoFila);
                // The matrix is one painted widget, so the tooltip event is sent to it and not to
                // a viewport.
                QHelpEvent e(QEvent::ToolTip, celda.center(), m->mapToGlobal(celda.center()));
                QCoreApplication::sendEvent(m, &e);
                c = {m->nombreMostrado(fila), QToolTip::isVisible() ? QToolTip::text() : QString(),
                     QRect(m->mapTo(m->window(), celda.topLeft()), celda.size()), m->texto(fila, 0).value(0)};
                QToolTip::hideText();
                break;
            }
            ESPERAR_VERIFY(boton(p, QStringLiteral("Calificar indicadores")));
            pulsar(boton(p, QStringLiteral("Calificar indicadores")));
            QTableView *t = nullptr;
            ESPERAR_VERIFY((t = p->findChild<QTableView *>(QStringLiteral("tablaIndividual"))) && t->isVisible());
            QModelIndex celda;
            // Here the names are in column 1; the last row that matches is used.
            for (int f = 0; f < t->model()->rowCount(); ++f)
                if (t->model()->index(f, 1).data().toString().contains(kApellidoLargo))
                    celda = t->model()->index(f, 1);
            QVERIFY(celda.isValid());
            c = {QString(), ayudaEn(t, celda), enVentana(t, celda), celda.data().toString()};
            break;
        }
        case Lugar::Sugerencia: {
            auto *p = new PantallaBitacora(d.docente, d.periodo);
            v.abrir(p);
            ESPERAR_VERIFY(!p->cargando() && boton(p, QStringLiteral("Nueva entrada")));
            pulsar(boton(p, QStringLiteral("Nueva entrada")));
            Dialogo *dlg = esperarDialogo();
            QVERIFY(dlg);
            auto *picker = dlg->findChild<AutocompleteEstudiante *>();
            // Typing part of the long surname into the student picker must leave exactly one
            // suggestion.
            escribir(picker->campo()->edicion(), QStringLiteral("larguísimo"));
            QListView *lista = picker->lista();
            ESPERAR_VERIFY(lista->isVisible() && lista->model()->rowCount() == 1);
            const QModelIndex fila = lista->model()->index(0, 0);
            // The list's delegate has to be the cutting one and report this row as cut; the list
            // must have no sideways range.
            auto *delegado = dynamic_cast<DelegadoRecortado *>(lista->itemDelegate());
            QVERIFY(delegado && delegado->recortado(lista, fila));
            QCOMPARE(lista->horizontalScrollBar()->maximum(), 0);
            // The zone is the whole list, since the suggestion must fit within it.
            c = {QString(), ayudaEn(lista, fila), enLaVentana(lista), fila.data().toString()};
            break;
        }
        case Lugar::Barra:
        case Lugar::ChipItem:
        case Lugar::TituloTabla:
        case Lugar::TarjetaItem: {
            auto *examen = new PantallaExamen(d.grupo, d.examenes, 40, QStringLiteral("Examenes"), titulo, d.periodo,
                                              QStringLiteral("I Periodo"));
            v.abrir(examen);
            ESPERAR_VERIFY(!examen->cargando());
            if (lugar == Lugar::Barra) {
                EtiquetaRecortada *sub = nullptr;
                // The bar's subtitle is the cut label whose whole text equals the long title; the
                // last match is kept.
                for (EtiquetaRecortada *e : examen->findChildren<EtiquetaRecortada *>())
                    if (e->text() == titulo)
                        sub = e;
                c = deEtiqueta(sub);
                break;
            }
            if (lugar == Lugar::TarjetaItem) {
                // The exam's card title is found by name and by the long item text.
                c = deEtiqueta(etiquetaCon(examen, "tituloItem", kItemLargo));
                break;
            }
            // Chips and the score table sit on the second tab.
            examen->mostrarPestana(1);
            EtiquetaRecortada *chip = etiquetaCon(examen, "tituloChip", kItemLargo);
            QVERIFY(chip);
            if (lugar == Lugar::ChipItem) {
                c = deEtiqueta(chip);
                // For a chip, the zone checked is the chip itself, that is, the label's parent.
                c.zona = enLaVentana(chip->parentWidget());
                break;
            }
            // Clicking the chip opens its score table, whose title is then read.
            QTest::mouseClick(chip->parentWidget(), Qt::LeftButton);
            c = deEtiqueta(etiquetaCon(examen, "tituloTabla", kItemLargo));
            break;
        }
        case Lugar::TarjetaGrupo: {
            auto *panel = new PantallaDashboard(d.docente, QStringLiteral("Ana Mora"), QStringLiteral("ana@correo.cr"));
            v.abrir(panel);
            ESPERAR_VERIFY(!panel->cargando() && panel->findChild<QWidget *>(QStringLiteral("desplegable")));
            desplegarTodo(panel);
            EtiquetaVariasLineas *t = nullptr;
            ESPERAR_VERIFY((t = [&]() -> EtiquetaVariasLineas * {
                // Only a visible group title that reports being cut counts.
                for (auto *e : panel->findChildren<EtiquetaVariasLineas *>(QStringLiteral("tituloGrupo")))
                    if (e->isVisible() && e->recortada())
                        return e;
                return nullptr;
            }()));
            QVERIFY(t->lineas().size() == 2);
            // Its one word, too wide for a line, is cut with "…" on the first;
            // the group's level and section follow on the second.
            QVERIFY2(t->lineas().last().endsWith("-1"), qPrintable(t->lineas().last()));
            // The shown text is the first line, which carries the ellipsis; the zone is the card
            // holding the title.
            c = {t->lineas().first(), t->toolTip(), enLaVentana(t->parentWidget()), t->text()};
            // No visible scroll area of the main screen may have a sideways range.
            for (QScrollArea *a : panel->findChildren<QScrollArea *>())
                if (a->isVisible())
                    QCOMPARE(a->horizontalScrollBar()->maximum(), 0);
            break;
        }
        }
        // A failure inside a helper called from the switch does not return from this body, so it
        // stops here.
        if (QTest::currentTestFailed())
            return;
        // The whole text must contain one of the three long texts, which shows the right place was
        // read.
        QVERIFY2(c.completo.contains(kApellidoLargo) || c.completo.contains(kItemLargo)
                     || c.completo.contains(kMateriaLarga),
                 qPrintable(c.completo));
        // The ellipsis is U+2026; places painted by a delegate leave mostrado empty and skip this
        // check.
        if (!c.mostrado.isEmpty())
            QVERIFY2(c.mostrado.endsWith(QChar(0x2026)), qPrintable(c.mostrado));
        // The tooltip must be the whole text in the plain form built by Tema::ayudaPlana.
        QCOMPARE(c.ayuda, Tema::ayudaPlana(c.completo));
        // The window must not have widened to fit the long text.
        QCOMPARE(v.width(), 1024);
        // An empty zone fails too, so a place that was never found cannot pass.
        QVERIFY2(
            !c.zona.isEmpty() && QRect(0, 0, 1024, 768).contains(c.zona),
            qPrintable(
                QStringLiteral("%1,%2 %3×%4").arg(c.zona.x()).arg(c.zona.y()).arg(c.zona.width()).arg(c.zona.height())));
    }
};

PRUEBA_MAIN(TestTextoPlano)
#include "test_texto_plano.moc"
