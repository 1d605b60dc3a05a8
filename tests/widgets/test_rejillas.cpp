// Every grid a score is typed into, as in a spreadsheet: "9" Enter "8"
// Enter stores 9 for the first student and 8 for the second; Enter and
// Down go to the same field of the next row (at the last one the field
// stays, its text selected: what is typed next replaces it), Shift+Enter
// and Up to the previous one; Escape puts back what a field held when it
// opened, selected, and that is what is stored (never what a field that
// saves while it is open has saved), and in a field with nothing to put back
// it leaves the screen; the attendance register's marks alike, its remark
// box keeping its keys. And what every grid does alike (the evidence sheet's
// notes too) with the mouse and the names: a click selects a score, as Tab
// does, and puts the text cursor where it falls in a remark, and a name cut
// with "…" shows whole in its tooltip, a name that fits none.

#include "comun/entorno.h"
#include "comun/grupo_cotidiano.h"
#include "comun/gui.h"
#include "comun/tarjetas_evidencia.h"
#include "pantallas/cotidiano.h"
#include "pantallas/cotidiano_individual.h"
#include "pantallas/cotidiano_matriz.h"
#include "pantallas/ingreso_dirov.h"
#include "pantallas/ingreso_dirov_modelo.h"
#include "pantallas/pantalla_examen.h"
#include "pantallas/pantalla_instrumento_modelo.h"
#include "pantallas/pantalla_portafolio.h"
#include "pantallas/pantalla_portafolio_evidencias.h"
#include "pantallas/pantalla_proyecto.h"
#include "pantallas/pantalla_tareas.h"
#include "pantallas/registro_diario.h"
#include "pantallas/registro_diario_modelo.h"
#include "servicios/api.h"
#include "widgets/delegado_campos.h"
#include "widgets/guardado_diferido.h"
#include "widgets/mensajes.h"
#include "widgets/tema.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>
#include <QWheelEvent>
#include <QtTest>
#include <functional>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// The daily-work group of the shared fixture (Ana Rojas, then Luis Soto)
// with more parts in its scheme: "Participación", typed in grade entry,
// with a weight of 100 (its points are its grade), and one exam, homework,
// phase and delivery of 100 points; and one daily-work indicator of 10.
struct Datos : GrupoCotidiano {
    qint64 rubrica = 0, participacion = 0, mAna = 0, mLuis = 0, indicador = 0;
    QHash<QString, qint64> partes, items; // by the part's name
};

Datos crearDatos()
{
    Datos d;
    static_cast<GrupoCotidiano &>(d) = crearGrupoCotidiano();
    d.rubrica = sql("SELECT rubrica_id FROM grupo WHERE id = ?", {d.grupo}).value(0).value("rubrica_id").toLongLong();
    const auto matricula = [&d](qint64 estudiante) {
        return sql("SELECT id FROM grupo_estudiante WHERE grupo_id = ? AND estudiante_id = ?", {d.grupo, estudiante})
            .value(0)
            .value("id")
            .toLongLong();
    };
    d.mAna = matricula(d.ana);
    d.mLuis = matricula(d.luis);
    insertar("periodo_activo_docente",
             {{"docente_id", d.docente}, {"periodo_lectivo_id", d.lectivo}, {"periodo_id", d.periodo}});
    d.participacion = insertar("rubro", {{"rubrica_id", d.rubrica}, {"valor", 100}, {"observaciones", "Participación"}});
    for (auto [parte, tabla, extra] :
         {std::tuple{"Examenes", "examen_grupo", "porcentaje"}, std::tuple{"Tareas", "tarea_grupo", "porcentaje"},
          std::tuple{"Proyecto", "proyecto_fase", "orden"}, std::tuple{"Portafolio", "portafolio_entrega", "orden"}}) {
        d.partes.insert(parte, insertar("rubro", {{"rubrica_id", d.rubrica}, {"valor", 20}, {"observaciones", parte}}));
        d.items.insert(parte, insertar(tabla, {{"grupo_id", d.grupo},
                                               {"periodo_id", d.periodo},
                                               {"rubro_base_id", d.partes.value(parte)},
                                               {"nombre", "Primero"},
                                               {"puntos", 100},
                                               {extra, 20}}));
    }
    const qint64 tema = esperar(
        Api::crearTemaEvaluacion(d.grupo, d.periodo, d.rubro, "Lectura", 0, "2024-03-04", "2024-03-08"));
    d.indicador = esperar(Api::crearIndicador(d.grupo, d.periodo, d.rubro, tema, "Lee", 10, "2024-03-04", "2024-03-08"));
    return d;
}

// A grid as the test drives it: its table, the first student's cell, what
// stores the typing (nothing for a grid that saves by itself) and the
// stored score of each student (0 Ana, 1 Luis) as the sqlite3 shell prints it.
struct Rejilla {
    QTableView *tabla = nullptr;
    QTableView *nombres = nullptr; // where the names are, when another table holds them
    QModelIndex primera;
    std::function<void()> guardar;
    std::function<QString(int)> guardado;
};

QTableView *visible(QWidget *raiz, const char *nombre)
{
    for (QTableView *t : raiz->findChildren<QTableView *>(QLatin1String(nombre)))
        if (t->isVisible())
            return t;
    return nullptr;
}

// Grade entry in one of its views: the points of "Participación".
Rejilla ingreso(Ventana &v, const Datos &d, bool porEstudiante)
{
    const Fila activo{{"periodo_id", d.periodo}, {"periodo_nombre", "I Periodo"}, {"periodo_lectivo_id", d.lectivo}};
    auto *p = new PantallaIngresoDirov(d.grupo, "Ciencias - 7-1", "Curso", d.rubrica, activo, d.docente, d.lectivo, 70);
    v.abrir(p);
    Rejilla r;
    if (!esperarQue([p] { return !p->cargando(); }))
        return r;
    if (porEstudiante)
        QTest::mouseClick(p->findChild<QPushButton *>("vistaEstudiante"), Qt::LeftButton);
    else if (auto *componente = p->findChild<QComboBox *>("comboRubro")) {
        componente->setCurrentIndex(componente->findData(d.participacion));
        emit componente->activated(componente->currentIndex());
    }
    const char *nombre = porEstudiante ? "desplazamientoEstudiantes" : "tablaRubrica";
    if (!esperarQue([&] { return visible(p, nombre); }))
        return r;
    r.tabla = visible(p, nombre);
    r.nombres = porEstudiante ? visible(p, "columnaNombres") : nullptr;
    const QString clave = QStringLiteral("%1_%2").arg(d.ana).arg(d.participacion);
    for (int f = 0; f < r.tabla->model()->rowCount(); ++f)
        for (int c = 0; c < r.tabla->model()->columnCount() && !r.primera.isValid(); ++c)
            if (const QModelIndex i = r.tabla->model()->index(f, c);
                !r.tabla->isColumnHidden(c) && i.data(ModeloIngreso::kRolClave).toString() == clave)
                r.primera = i;
    r.guardar = [p] { pulsar(p->findChild<QPushButton *>("botonGuardar")); };
    r.guardado = [d](int k) {
        return shell(QString("SELECT nota FROM evaluacion WHERE grupo_estudiante_id = %1 AND rubro_id = %2")
                         .arg(k ? d.mLuis : d.mAna)
                         .arg(d.participacion))
            .trimmed();
    };
    return r;
}

// An instrument screen on its score tab, its only item selected.
Rejilla instrumento(Ventana &v, const Datos &d, const QString &parte)
{
    const qint64 rubro = d.partes.value(parte), item = d.items.value(parte);
    PantallaInstrumento *p = nullptr;
    if (parte == "Examenes")
        p = new PantallaExamen(d.grupo, rubro, 20, parte, "Ciencias - 7-1", d.periodo, "I Periodo");
    else if (parte == "Tareas")
        p = new PantallaTareas(d.grupo, rubro, 20, parte, "Ciencias - 7-1", d.periodo, "I Periodo");
    else if (parte == "Proyecto")
        p = new PantallaProyecto(d.grupo, rubro, 20, parte, "Ciencias - 7-1", d.periodo, "I Periodo");
    else
        p = new PantallaPortafolio(d.grupo, rubro, 20, parte, "Ciencias - 7-1", d.periodo, "I Periodo");
    v.abrir(p);
    Rejilla r;
    if (!esperarQue([p] { return !p->cargando(); }))
        return r;
    p->mostrarPestana(1);
    for (QWidget *chip : p->findChildren<QWidget *>("chipItem"))
        if (chip->isVisible() && chip->property("itemId").toLongLong() == item)
            QTest::mouseClick(chip, Qt::LeftButton);
    if (!esperarQue([&] { return p->notaEditable(d.mAna) && p->notaEditable(d.mLuis); }))
        return r;
    r.tabla = p->vistaNotas();
    r.primera = p->indiceNotas(d.mAna, ModeloNotasItem::kColNota);
    static const QHash<QString, QPair<QString, QString>> tablas{
        {"Examenes", {"evaluacion_examen", "examen_grupo_id"}},
        {"Tareas", {"evaluacion_tarea", "tarea_grupo_id"}},
        {"Proyecto", {"evaluacion_proyecto", "proyecto_fase_id"}},
        {"Portafolio", {"evaluacion_portafolio", "portafolio_entrega_id"}}};
    const auto [tabla, columna] = tablas.value(parte);
    r.guardado = [=](int k) {
        return shell(QString("SELECT nota FROM %1 WHERE %2 = %3 AND grupo_estudiante_id = %4")
                         .arg(tabla, columna)
                         .arg(item)
                         .arg(k ? d.mLuis : d.mAna))
            .trimmed();
    };
    return r;
}

// Daily work's individual view; "Guardar" stores what Enter left unsaved.
Rejilla cotidiano(Ventana &v, const Datos &d)
{
    auto *c = new PantallaCotidiano(d.grupo, "Ciencias - 7-1", d.periodo, "I Periodo", d.rubro);
    v.abrir(c);
    Rejilla r;
    if (!esperarQue([c] { return boton(c, "Calificar indicadores") != nullptr; }))
        return r;
    pulsar(boton(c, "Calificar indicadores"));
    if (!esperarQue([c] { return visible(c, "tablaIndividual"); }))
        return r;
    r.tabla = visible(c, "tablaIndividual");
    r.primera = celdaConRol(r.tabla, ModeloIndividualCotidiano::kRolEstudiante, d.ana, 2);
    r.guardar = [c] {
        QPushButton *guardar = nullptr;
        (void)esperarQue([&] { return !c->guardando() && (guardar = qobject_cast<QPushButton *>(boton(c, "Guardar"))); });
        pulsar(guardar);
    };
    r.guardado = [d](int k) {
        return shell(QString("SELECT nota FROM calificacion_indicador WHERE indicador_id = %1 AND estudiante_id = %2")
                         .arg(d.indicador)
                         .arg(k ? d.luis : d.ana))
            .trimmed();
    };
    return r;
}

void tecla(QTableView *t, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : t, k, mods);
}

// The attendance register with one block today.
Rejilla registro(Ventana &v, const Datos &d)
{
    insertar("horario_periodo", {{"grupo_id", d.grupo},
                                 {"dia_semana", QDate::currentDate().dayOfWeek()},
                                 {"hora_inicio", "07:00"},
                                 {"duracion_lecciones", 2}});
    auto *p = new PantallaRegistroDiario(d.grupo, d.docente, "Ciencias - 7-1", "Liceo Central", "2024");
    v.abrir(p);
    Rejilla r;
    if (!esperarQue([&] { return (r.tabla = visible(p, "tablaBloque")) && r.tabla->model()->rowCount() > 0; }))
        return r;
    r.primera = celdaConRol(r.tabla, ModeloDia::kRolInscripcion, d.mAna, r.tabla->model()->columnCount() - 1);
    return r;
}

// The evidence portfolio's note sheet of one evidence, its notes read; the
// file holds `notaDeAna` for the first student, unless it is empty.
Rejilla evidencias(Ventana &v, const Datos &d, const QString &notaDeAna = QString())
{
    const qint64 mapa = insertar(
        "portafolio_evidencia",
        {{"grupo_id", d.grupo}, {"periodo_id", d.periodo}, {"titulo", "Mapa"}, {"fecha", "2024-03-05"}});
    if (!notaDeAna.isEmpty())
        insertar("portafolio_evidencia_detalle",
                 {{"evidencia_id", mapa}, {"grupo_estudiante_id", d.mAna}, {"anotacion", notaDeAna}});
    auto *p = new PantallaPortafolioEvidencias(d.grupo, d.periodo, "I Periodo", "Ciencias - 7-1");
    v.abrir(p);
    Rejilla r;
    if (!esperarQue([&] { return !p->cargando() && filaTarjeta(p, "Mapa") >= 0; }) || !tocarTarjeta(p, 0))
        return r;
    if (!esperarQue([&] { return p->pestana() == 1 && (p->indiceAnotacion(d.mAna).flags() & Qt::ItemIsEditable); }))
        return r;
    r.tabla = p->vistaAnotaciones();
    r.primera = p->indiceAnotacion(d.mAna);
    r.guardado = [d](int k) {
        return shell(QString("SELECT anotacion FROM portafolio_evidencia_detalle WHERE grupo_estudiante_id = %1")
                         .arg(k ? d.mLuis : d.mAna))
            .trimmed();
    };
    return r;
}

// The cell of `tabla` whose text holds `parte`.
QModelIndex celdaCon(QTableView *tabla, const QString &parte)
{
    for (int f = 0; f < tabla->model()->rowCount(); ++f)
        for (int c = 0; c < tabla->model()->columnCount(); ++c)
            if (const QModelIndex i = tabla->model()->index(f, c);
                !tabla->isColumnHidden(c) && i.data().toString().contains(parte))
                return i;
    return {};
}

// Where the text cursor of an open field stands, and its text's length.
QPair<int, int> cursor(QWidget *campo)
{
    if (auto *linea = qobject_cast<QLineEdit *>(campo))
        return {linea->cursorPosition(), int(linea->text().size())};
    if (auto *caja = qobject_cast<QPlainTextEdit *>(campo))
        return {caja->textCursor().position(), int(caja->toPlainText().size())};
    return {-1, -1};
}

// Opens the grid named as in the tests' tables.
Rejilla abrirRejilla(Ventana &v, const Datos &d, const QString &rejilla)
{
    return rejilla == "componente"   ? ingreso(v, d, false)
           : rejilla == "estudiante" ? ingreso(v, d, true)
           : rejilla == "cotidiano"  ? cotidiano(v, d)
           : rejilla == "registro"   ? registro(v, d)
           : rejilla == "evidencias" ? evidencias(v, d)
                                     : instrumento(v, d, rejilla);
}

// The first student's field opened afresh from the keyboard (a screen may
// have given it the focus already, before the stored text reached it);
// null when it does not open.
QWidget *abrirPrimera(const Rejilla &r)
{
    r.tabla->setFocus();
    r.tabla->setCurrentIndex(QModelIndex());
    r.tabla->setCurrentIndex(r.primera);
    esperarQue([&r] { return campoAbierto(r.tabla) != nullptr; });
    return campoAbierto(r.tabla);
}

// The selected text of an open line edit.
QString seleccion(QWidget *campo)
{
    auto *linea = qobject_cast<QLineEdit *>(campo);
    return linea ? linea->selectedText() : QStringLiteral("(no es una línea)");
}

const QString kApellidoLargo = QString(QStringLiteral("Larguísimo")).repeated(12);

} // namespace

class TestRejillas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    void init() { nuevaBase(); }
    void cleanup()
    {
        cerrarDialogos();
        BarraMensajes::ocultar();
    }

    void comoEnUnaHoja_data()
    {
        QTest::addColumn<QString>("rejilla");
        QTest::newRow("ingreso por componente") << "componente";
        QTest::newRow("ingreso por estudiante") << "estudiante";
        QTest::newRow("examen") << "Examenes";
        QTest::newRow("tarea") << "Tareas";
        QTest::newRow("fase del proyecto") << "Proyecto";
        QTest::newRow("entrega del portafolio") << "Portafolio";
        QTest::newRow("trabajo cotidiano") << "cotidiano";
    }
    void comoEnUnaHoja()
    {
        QFETCH(QString, rejilla);
        const Datos d = crearDatos();
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        const Rejilla r = abrirRejilla(v, d, rejilla);
        QVERIFY(r.tabla && r.primera.isValid());
        const int fila = r.primera.row();
        r.tabla->setFocus();
        r.tabla->setCurrentIndex(r.primera);
        ESPERAR_VERIFY(campoAbierto(r.tabla));

        QTest::keyClicks(campoAbierto(r.tabla), "9");
        tecla(r.tabla, Qt::Key_Return);
        QCOMPARE(r.tabla->currentIndex(), r.primera.siblingAtRow(fila + 1));
        QVERIFY(campoAbierto(r.tabla));
        QTest::keyClicks(campoAbierto(r.tabla), "4");
        tecla(r.tabla, Qt::Key_Enter);
        // The last row: the field stays open, what was typed selected, and
        // the next digit replaces it ("4" Enter "1" is 1, never 41).
        QCOMPARE(r.tabla->currentIndex(), r.primera.siblingAtRow(fila + 1));
        QCOMPARE(seleccion(campoAbierto(r.tabla)), QStringLiteral("4"));
        QTest::keyClicks(campoAbierto(r.tabla), "1");
        QCOMPARE(DelegadoCampos::textoDe(campoAbierto(r.tabla)), QStringLiteral("1"));

        // Up and Shift+Enter go back a row, Down forth; none of them types.
        // Up at the first row selects the text alike.
        tecla(r.tabla, Qt::Key_Up);
        QCOMPARE(r.tabla->currentIndex(), r.primera);
        QCOMPARE(DelegadoCampos::textoDe(campoAbierto(r.tabla)), QStringLiteral("9"));
        tecla(r.tabla, Qt::Key_End);
        QCOMPARE(seleccion(campoAbierto(r.tabla)), QString());
        tecla(r.tabla, Qt::Key_Up);
        QCOMPARE(r.tabla->currentIndex(), r.primera);
        QCOMPARE(seleccion(campoAbierto(r.tabla)), QStringLiteral("9"));
        tecla(r.tabla, Qt::Key_Down);
        QCOMPARE(r.tabla->currentIndex(), r.primera.siblingAtRow(fila + 1));
        tecla(r.tabla, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(r.tabla->currentIndex(), r.primera);
        QVERIFY(campoAbierto(r.tabla));

        if (r.guardar)
            r.guardar();
        ESPERAR_COMPARE(r.guardado(0).toDouble(), 9.0);
        ESPERAR_COMPARE(r.guardado(1).toDouble(), 1.0);
    }

    // Escape in an open field puts back what it held when it opened, in the
    // model too: typing "3" over a stored 32 and pressing Escape stores 32
    // (a save typed meanwhile writes that, or nothing), and a stored grade
    // whose points show rounded stays as it was; a remark or a note gets
    // its text back.
    void escapeDevuelveLoQueHabia_data()
    {
        QTest::addColumn<QString>("rejilla");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("tecleado");
        QTest::newRow("ingreso por componente") << "componente"
                                                << "32"
                                                << "3";
        QTest::newRow("ingreso por estudiante, redondeada") << "estudiante"
                                                            << "33.33"
                                                            << "3";
        QTest::newRow("notas de un examen") << "Examenes"
                                            << "32"
                                            << "3";
        QTest::newRow("trabajo cotidiano") << "cotidiano"
                                           << "7"
                                           << "3";
        QTest::newRow("observación del registro diario") << "registro"
                                                         << "Trabajó bien"
                                                         << " hoy";
        QTest::newRow("anotación de una evidencia") << "evidencias"
                                                    << "Trabajó bien"
                                                    << " hoy";
    }
    void escapeDevuelveLoQueHabia()
    {
        QFETCH(QString, rejilla);
        QFETCH(QString, antes);
        QFETCH(QString, tecleado);
        const Datos d = crearDatos();
        // A grade stored with more decimals than its points show.
        const bool redondeada = antes == "33.33";
        if (redondeada)
            insertar("evaluacion", {{"grupo_estudiante_id", d.mAna},
                                    {"periodo_id", d.periodo},
                                    {"rubro_id", d.participacion},
                                    {"nota", 100.0 / 3}});
        const double guardada = redondeada ? 100.0 / 3 : antes.toDouble();
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        const Rejilla r = abrirRejilla(v, d, rejilla);
        QVERIFY(r.tabla && r.primera.isValid());
        // What is stored before the field opens.
        if (!redondeada) {
            QVERIFY(r.tabla->model()->setData(r.primera, antes, Qt::EditRole));
            if (r.guardar)
                r.guardar();
        }
        if (r.guardado)
            ESPERAR_COMPARE(r.guardado(0).toDouble(), guardada);
        QCOMPARE(r.primera.data(Qt::EditRole).toString(), antes);

        QWidget *campo = abrirPrimera(r);
        QVERIFY(campo);
        QTest::keyClicks(campo, tecleado);
        const QString conTecleo = antes.toDouble() > 0 ? tecleado : antes + tecleado;
        QCOMPARE(r.primera.data(Qt::EditRole).toString(), conTecleo);
        tecla(r.tabla, Qt::Key_Escape);
        QCOMPARE(campoAbierto(r.tabla), campo);
        QCOMPARE(DelegadoCampos::textoDe(campo), antes);
        QCOMPARE(r.primera.data(Qt::EditRole).toString(), antes);
        // Selected, as after Tab: the next digit replaces the score, never joins it.
        if (qobject_cast<QLineEdit *>(campo))
            QCOMPARE(seleccion(campo), antes);

        ESPERAR_VERIFY(!GuardadoDiferido::hayPorGuardar());
        if (r.guardar)
            r.guardar();
        asentar();
        ESPERAR_VERIFY(!GuardadoDiferido::hayPorGuardar());
        if (r.guardado)
            QCOMPARE(r.guardado(0).toDouble(), guardada);
    }

    // A note, a score or a remark saves while its field is open: Escape
    // never takes away what was saved. With nothing typed since the save it
    // leaves the screen, what was saved kept in the file; with more typed,
    // it puts back what was saved.
    void escapeNoQuitaLoGuardado_data()
    {
        QTest::addColumn<QString>("rejilla");
        QTest::addColumn<QString>("antes"); // the note in the file when the screen opens
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("despues"); // typed after the save
        QTest::addColumn<QString>("archivo"); // what the file holds, as the shell prints it
        QTest::newRow("nota nueva") << "evidencias"
                                    << ""
                                    << "nota guardada"
                                    << ""
                                    << "nota guardada";
        QTest::newRow("nota que crece") << "evidencias"
                                        << "primera visita"
                                        << " y segunda"
                                        << ""
                                        << "primera visita y segunda";
        QTest::newRow("nota, más tecleado tras guardar") << "evidencias"
                                                         << "primera visita"
                                                         << " y segunda"
                                                         << " y tercera"
                                                         << "primera visita y segunda";
        QTest::newRow("nota de un examen") << "Examenes"
                                           << ""
                                           << "9"
                                           << ""
                                           << "9.0";
        QTest::newRow("nota de un examen, más tecleado tras guardar") << "Examenes"
                                                                      << ""
                                                                      << "9"
                                                                      << "5"
                                                                      << "9.0";
    }
    void escapeNoQuitaLoGuardado()
    {
        QFETCH(QString, rejilla);
        QFETCH(QString, antes);
        QFETCH(QString, tecleado);
        QFETCH(QString, despues);
        QFETCH(QString, archivo);
        const Datos d = crearDatos();
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        const Rejilla r = rejilla == "evidencias" ? evidencias(v, d, antes) : abrirRejilla(v, d, rejilla);
        QVERIFY(r.tabla && r.primera.isValid());
        QPointer<QTableView> tabla = r.tabla;
        QWidget *campo = abrirPrimera(r);
        QVERIFY(campo);
        QCOMPARE(DelegadoCampos::textoDe(campo), antes);
        if (auto *caja = qobject_cast<QPlainTextEdit *>(campo))
            caja->moveCursor(QTextCursor::End);
        teclear(campo, tecleado);
        ESPERAR_COMPARE(r.guardado(0), archivo);
        ESPERAR_VERIFY(!GuardadoDiferido::hayPorGuardar());
        teclear(campo, despues);
        tecla(r.tabla, Qt::Key_Escape);
        if (despues.isEmpty()) {
            ESPERAR_VERIFY(!tabla || !tabla->isVisible());
        } else {
            QCOMPARE(campoAbierto(r.tabla), campo);
            QCOMPARE(DelegadoCampos::textoDe(campo), antes + tecleado);
        }
        asentar();
        ESPERAR_VERIFY(!GuardadoDiferido::hayPorGuardar());
        QCOMPARE(r.guardado(0), archivo);
    }

    // Escape in a field holding what it opened with is the screen's: it
    // leaves it, as its back arrow does.
    void escapeSinCambiosDejaLaPantalla_data()
    {
        QTest::addColumn<QString>("rejilla");
        QTest::newRow("ingreso por componente") << "componente";
        QTest::newRow("examen") << "Examenes";
        QTest::newRow("tarea") << "Tareas";
        QTest::newRow("trabajo cotidiano") << "cotidiano";
        QTest::newRow("anotación de una evidencia") << "evidencias";
    }
    void escapeSinCambiosDejaLaPantalla()
    {
        QFETCH(QString, rejilla);
        const Datos d = crearDatos();
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        const Rejilla r = abrirRejilla(v, d, rejilla);
        QVERIFY(r.tabla && r.primera.isValid());
        QPointer<QTableView> tabla = r.tabla;
        QVERIFY(abrirPrimera(r));
        tecla(r.tabla, Qt::Key_Escape);
        ESPERAR_VERIFY(!tabla || !tabla->isVisible());
    }

    // Shift and the wheel over grade entry's parts, by student, scroll them
    // sideways, as its hint says; the rows stay.
    void ruedaDeLado()
    {
        const Datos d = crearDatos();
        Ventana v;
        v.resize(900, 700);
        QVERIFY(QTest::qWaitForWindowActive(&v));
        const Rejilla r = ingreso(v, d, true);
        QVERIFY(r.tabla);
        QScrollBar *lado = r.tabla->horizontalScrollBar();
        ESPERAR_VERIFY(lado->maximum() > 0);
        const int vertical = r.tabla->verticalScrollBar()->value();
        const QPointF punto = r.tabla->viewport()->rect().center();
        QWheelEvent e(punto, r.tabla->viewport()->mapToGlobal(punto), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(r.tabla->viewport(), &e);
        QVERIFY(lado->value() > 0);
        QCOMPARE(r.tabla->verticalScrollBar()->value(), vertical);
    }

    // The pointer is an I-beam over a field; a click on a closed field opens
    // it: a score selected whole, as Tab leaves it, so that a digit typed
    // replaces it; a remark with the text cursor where the click fell, within
    // its text; Enter then goes on down a line edit's column; a name cut
    // with "…" shows whole in its tooltip, one that fits shows none.
    void loComun_data()
    {
        QTest::addColumn<QString>("rejilla");
        QTest::addColumn<QString>("texto"); // in the first student's field
        QTest::newRow("ingreso por componente") << "componente" << QString("100");
        QTest::newRow("ingreso por estudiante") << "estudiante" << QString("100");
        QTest::newRow("notas de un examen") << "Examenes" << QString("100");
        QTest::newRow("trabajo cotidiano") << "cotidiano" << QString("10");
        QTest::newRow("matriz del trabajo cotidiano") << "matriz" << QString();
        QTest::newRow("registro diario") << "registro"
                                         << "Trabajó muy bien";
        QTest::newRow("anotaciones de una evidencia") << "evidencias"
                                                      << "Trabajó muy bien";
    }
    void loComun()
    {
        QFETCH(QString, rejilla);
        QFETCH(QString, texto);
        const Datos d = crearDatos();
        // First by surname.
        const qint64 largo = insertar("estudiante", {{"nombre", "Ana"}, {"apellido1", kApellidoLargo}});
        insertar("grupo_estudiante", {{"grupo_id", d.grupo}, {"estudiante_id", largo}});
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));

        if (rejilla == "matriz") {
            auto *c = new PantallaCotidiano(d.grupo, "Ciencias - 7-1", d.periodo, "I Periodo", d.rubro);
            v.abrir(c);
            TablaMatrizCotidiano *m = nullptr;
            ESPERAR_VERIFY((m = c->findChild<TablaMatrizCotidiano *>()) && m->isVisible());
            QVERIFY(m->texto(0, 0).value(0).contains(kApellidoLargo));
            const auto centro = [](int fila) {
                return QPoint(TablaMatrizCotidiano::kAnchoNombre / 2, TablaMatrizCotidiano::kAltoCabecera
                                                                          + fila * TablaMatrizCotidiano::kAltoFila
                                                                          + TablaMatrizCotidiano::kAltoFila / 2);
            };
            QCOMPARE(ayudaEn(m, centro(1)), QString());
            QCOMPARE(ayudaEn(m, centro(0)), Tema::ayudaPlana(m->texto(0, 0).value(0)));
            return;
        }

        const Rejilla r = abrirRejilla(v, d, rejilla);
        QVERIFY(r.tabla && r.primera.isValid());

        // The names: the cut one whole in its tooltip, Ana Rojas's none.
        QTableView *nombres = r.nombres ? r.nombres : r.tabla;
        const QModelIndex cortado = celdaCon(nombres, kApellidoLargo), entero = celdaCon(nombres, "Rojas");
        QVERIFY(cortado.isValid() && entero.isValid());
        QCOMPARE(ayudaEn(nombres->viewport(), nombres->visualRect(entero).center()), QString());
        QCOMPARE(ayudaEn(nombres->viewport(), nombres->visualRect(cortado).center()),
                 Tema::ayudaPlana(cortado.data().toString()));

        // A click within the field's text, the field closed: in the middle
        // of a line edit's centred number, early in the remark box's first line.
        QVERIFY(r.tabla->model()->setData(r.primera, texto, Qt::EditRole));
        r.tabla->scrollTo(r.primera);
        auto *delegado = qobject_cast<DelegadoCampos *>(r.tabla->itemDelegateForIndex(r.primera));
        QVERIFY(delegado && !r.tabla->indexWidget(r.primera));
        const QRect caja = delegado->cajaCampo(r.tabla->visualRect(r.primera), r.primera);
        const bool enCaja = rejilla == "registro" || rejilla == "evidencias";
        const QPoint punto = enCaja ? caja.topLeft() + QPoint(24, caja.height() / 4) : caja.center();
        QTest::mouseMove(r.tabla->viewport(), punto);
        ESPERAR_COMPARE(r.tabla->viewport()->cursor().shape(), Qt::IBeamCursor);
        QTest::mouseClick(r.tabla->viewport(), Qt::LeftButton, {}, punto);
        ESPERAR_VERIFY(campoAbierto(r.tabla));
        QCOMPARE(r.tabla->currentIndex(), r.primera);
        const auto [posicion, largoTexto] = cursor(campoAbierto(r.tabla));
        QCOMPARE(largoTexto, int(texto.size()));
        if (enCaja) {
            QVERIFY2(posicion > 0 && posicion < largoTexto, qPrintable(QString::number(posicion)));
        } else {
            QCOMPARE(seleccion(campoAbierto(r.tabla)), texto);
            QTest::keyClicks(campoAbierto(r.tabla), "5");
            QCOMPARE(r.primera.data(Qt::EditRole).toString(), QStringLiteral("5"));
        }

        if (!enCaja) {
            tecla(r.tabla, Qt::Key_Return);
            QCOMPARE(r.tabla->currentIndex(), r.primera.siblingAtRow(r.primera.row() + 1));
            QVERIFY(campoAbierto(r.tabla));
        }
    }

    // The attendance register: its marks take no text, yet Enter and the
    // arrows go down and up a column of them as in the grids above; its
    // remark, a box of two lines, keeps Enter for a line break and the
    // arrows for its lines.
    void registroDiario()
    {
        const Datos d = crearDatos();
        insertar("horario_periodo", {{"grupo_id", d.grupo},
                                     {"dia_semana", QDate::currentDate().dayOfWeek()},
                                     {"hora_inicio", "07:00"},
                                     {"duracion_lecciones", 2}});
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        auto *p = new PantallaRegistroDiario(d.grupo, d.docente, "Ciencias - 7-1", "Liceo Central", "2024");
        v.abrir(p);
        QTableView *t = nullptr;
        ESPERAR_VERIFY((t = visible(p, "tablaBloque")) && t->model()->rowCount() == 2);
        const QModelIndex marca = t->model()->index(0, 1);
        t->setFocus();
        t->setCurrentIndex(marca);
        tecla(t, Qt::Key_Return);
        QCOMPARE(t->currentIndex(), marca.siblingAtRow(1));
        tecla(t, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(t->currentIndex(), marca);
        tecla(t, Qt::Key_Down);
        QCOMPARE(t->currentIndex(), marca.siblingAtRow(1));
        tecla(t, Qt::Key_Up);
        QCOMPARE(t->currentIndex(), marca);

        const QModelIndex nota = t->model()->index(0, t->model()->columnCount() - 1);
        t->setCurrentIndex(nota);
        ESPERAR_VERIFY(campoAbierto(t));
        QTest::keyClicks(campoAbierto(t), "Bien");
        tecla(t, Qt::Key_Return);
        tecla(t, Qt::Key_Down);
        tecla(t, Qt::Key_Up);
        tecla(t, Qt::Key_Up);
        QCOMPARE(t->currentIndex(), nota);
        QCOMPARE(DelegadoCampos::textoDe(campoAbierto(t)), QStringLiteral("Bien\n"));
    }
};

PRUEBA_MAIN(TestRejillas)
#include "test_rejillas.moc"
