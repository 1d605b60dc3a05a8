// The students of a group: enrolling by hand, a new student, removal, and
// the import of a workbook written by openpyxl.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "pantallas/estudiantes_grupo.h"
#include "servicios/api.h"
#include "servicios/libro_xlsx.h"
#include "widgets/tema.h"
#include "widgets/dialogos.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/progreso.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QThreadPool>
#include <QToolTip>
#include <QTimer>
#include <QImage>
#include <QtTest>
#include <memory>

#include <sys/stat.h>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// Builds the chain of rows that a group references: a teacher, a school year made through the Api,
// a school and a section. It then inserts the group with materia_id 1 and a section of nivel_id 1,
// both used as given without being inserted here, and returns the group's id.
qint64 crearGrupo()
{
    const qint64 docente = insertar("docente",
                                    {{"cedula", "101"}, {"nombre", "Ana"}, {"apellido1", "Mora"}, {"password", "x"}});
    const qint64 anio = esperar(Api::crearPeriodoLectivo(2026, "Año lectivo 2026", "2026-01-01", "2026-12-31"));
    const qint64 centro = insertar("centro_educativo", {{"nombre", "Liceo Norte"}});
    const qint64 seccion = insertar("seccion", {{"nivel_id", 1}, {"nombre", "1"}});
    return insertar("grupo", {{"periodo_lectivo_id", anio},
                              {"docente_id", docente},
                              {"centro_educativo_id", centro},
                              {"materia_id", 1},
                              {"seccion_id", seccion}});
}

// Creates a student through the Api and waits for its id. The second surname, email and phone
// default to empty optionals, so each test passes only the fields it checks.
qint64 estudiante(const QString &nombre, const QString &ap1, std::optional<QString> ap2 = std::nullopt,
                  std::optional<QString> email = std::nullopt, std::optional<QString> tel = std::nullopt)
{
    return esperar(Api::insertarEstudiante(nombre, ap1, ap2, email, tel));
}

// Collects, in findChildren order, the text of each visible label named "nombreEstudiante" under
// p. Cards that are hidden or not yet shown are left out, so a list that is still laying out reads
// as empty.
QStringList nombresEnLista(QWidget *p)
{
    QStringList r;
    for (QLabel *l : p->findChildren<QLabel *>(QStringLiteral("nombreEstudiante")))
        if (l->isVisible())
            r << l->text();
    return r;
}

PantallaEstudiantesGrupo *abrir(Ventana &v, qint64 grupo)
{
    // The title, school and year strings are the ones the tests later look for on the screen, e.g.
    // "Matemáticas - Primer Ciclo-1".
    auto *p = new PantallaEstudiantesGrupo(grupo, "Matemáticas - Primer Ciclo-1", "Liceo Norte", "Año lectivo 2026");
    v.abrir(p);
    // The cards show once laid out, a moment after they are made: wait for
    // what the tests read (names that are visible).
    esperarQue([p] { return muestra(p, "No hay estudiantes en este grupo") || !nombresEnLista(p).isEmpty(); }, 30000);
    return p;
}

void esperarLista(QWidget *p, const QStringList &nombres)
{
    // Passes only when the visible names equal `nombres` exactly and in the same order. On timeout
    // the failure text lists what is actually shown, e.g. "Ana Arias, Carla Brenes".
    QVERIFY2(esperarQue([&] { return nombresEnLista(p) == nombres; }), qPrintable(nombresEnLista(p).join(", ")));
}

// Answers the next file dialog with `ruta`. The watch belongs to the
// application, so that it goes with it even when a test ends first.
void elegirArchivo(const QString &ruta)
{
    // Every 20 ms the timer looks at the active modal widget. It keeps polling until a file dialog
    // has been seen and then closed.
    auto *reloj = new QTimer(QCoreApplication::instance());
    QObject::connect(reloj, &QTimer::timeout, reloj, [reloj, ruta, hecho = false]() mutable {
        // A message box that shows up in place of the file dialog is logged and accepted, so it
        // cannot block the dialog that is waited for.
        if (auto *mb = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            qWarning() << mb->text();
            mb->accept();
            return;
        }
        auto *fd = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!fd) {
            // Before any file dialog has appeared, a tick without one just waits. Once `hecho` is
            // set, the first tick with no file dialog means it has closed, so the timer stops and
            // deletes itself.
            if (hecho) {
                reloj->stop();
                reloj->deleteLater();
            }
            return;
        }
        // Set before accepting, so that the dialog's later absence ends the watch instead of
        // leaving it waiting for another dialog.
        hecho = true;
        // The name typed into the dialog's own field, as a user would.
        fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(ruta);
        // Queued, so accept runs after this timer slot returns, with the typed name already in the
        // field.
        QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
    });
    reloj->start(20);
}

// Presses "Importar" on the list and answers the file dialog with `ruta`:
// the import dialog that opens.
Dialogo *importar(QWidget *lista, const QString &ruta)
{
    // The watch is armed before the press, because a modal file dialog opened during the press
    // would not return until it is answered.
    elegirArchivo(ruta);
    pulsar(boton(lista, "Importar"));
    return esperarDialogo();
}

// Runs an inline Python script with the target path as sys.argv[1] and waits up to 60 s. The exit
// status is not checked: the path is returned whether or not the script wrote the file.
QString escribirLibro(const QString &nombre, const QString &script)
{
    const QString ruta = QDir(directorio()).filePath(nombre);
    QProcess py;
    py.start("/usr/bin/python3", {"-c", script, ruta});
    py.waitForFinished(60000);
    return ruta;
}

// A workbook of openpyxl whose sheet data is the Python expression `filas`.
QString conHoja(const QString &nombre, const QString &filas)
{
    // Saves an empty openpyxl workbook to a ".tmp" copy, then rewrites the archive entry by entry
    // into the target path. The empty sheetData of the first sheet is replaced with the bytes of
    // the Python expression `filas`. QString::arg puts that expression in place of %1 before
    // Python runs, so tests can write raw row XML that openpyxl would not produce itself.
    return escribirLibro(nombre, QStringLiteral(R"(
import sys, openpyxl, zipfile
tmp = sys.argv[1] + '.tmp'
openpyxl.Workbook().save(tmp)
zin = zipfile.ZipFile(tmp)
zout = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)
for item in zin.infolist():
    data = zin.read(item.filename)
    if item.filename == 'xl/worksheets/sheet1.xml':
        data = data.replace(b'<sheetData></sheetData>', b'<sheetData>' + (%1).encode() + b'</sheetData>')
    zout.writestr(item, data, zipfile.ZIP_DEFLATED)
zout.close()
)")
                                     .arg(filas));
}

// Writes the bytes exactly as given, with no check on open or write. The files it makes are meant
// to fail as workbooks.
QString escribirBytes(const QString &nombre, const QByteArray &bytes)
{
    const QString ruta = QDir(directorio()).filePath(nombre);
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return ruta;
}

// Renders the five optional indexes in the fixed order nombre, apellido1, apellido2, email,
// telefono, with "-" for each unset one. For example, nombre 0 and telefono 4 give "0,-,-,-,4".
QString columnas(const DialogoImportarExcel::Columnas &c)
{
    QStringList r;
    for (const auto &v : {c.nombre, c.apellido1, c.apellido2, c.email, c.telefono})
        r << (v ? QString::number(*v) : QStringLiteral("-"));
    return r.join(',');
}

} // namespace

// Each slot runs on a base that init renews through nuevaBase. cleanup closes any dialog a test
// leaves open, and the temporary directory set once in initTestCase holds the workbooks and pipes
// the helpers write.
class TestEstudiantesGrupo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    void init() { nuevaBase(); }
    void cleanup() { cerrarDialogos(); }

    void listaYEliminar()
    {
        const qint64 g = crearGrupo();
        // The student has a phone and no email, so the card must show the number and no "@"
        // anywhere.
        const qint64 e = estudiante("Luis", "Solano", std::nullopt, std::nullopt, QString("8888-1111"));
        esperar(Api::matricularEstudiante(g, e));
        Ventana v;
        auto *p = abrir(v, g);
        QCOMPARE(nombresEnLista(p), QStringList{"Luis Solano"});
        QVERIFY(muestra(p, "1 estudiantes"));
        QVERIFY(muestra(p, "Matemáticas - Primer Ciclo-1"));
        QVERIFY(muestra(p, "8888-1111"));
        QVERIFY(!muestraParte(p, "@"));

        QString pregunta;
        // The handler must be registered before the press, since the confirmation opens during it.
        // It takes the dialog's last label as the question, then confirms.
        alAbrirse([&](Dialogo *d) {
            pregunta = d->findChildren<QLabel *>().last()->text();
            pulsar(boton(d, "Eliminar"));
        });
        pulsar(boton(p, "Eliminar"));
        QCOMPARE(pregunta, QString("¿Desea eliminar a \"Luis Solano\" de este grupo?"));
        QVERIFY(esperarQue([] { return mensaje() == "✅ Estudiante eliminado del grupo"; }));
        QVERIFY(esperarQue([p] { return muestra(p, "No hay estudiantes en este grupo"); }));
        QVERIFY(muestra(p, "0 estudiantes"));
        QVERIFY(muestra(p, "Agrega estudiantes para comenzar"));
        // The two counts are joined as text: "0" links plus "1" student gives "01". Removing from
        // the group deletes the enrollment and keeps the student row.
        QCOMPARE(shell("SELECT count(*) FROM grupo_estudiante") + shell("SELECT count(*) FROM estudiante"),
                 QString("01"));
    }

    // A very long surname is cut in its card, whole in the tooltip; the card
    // and its delete button stay on the screen at the smallest window, and
    // the notice of an empty group shows every line it wraps to.
    void nombreLargo()
    {
        const qint64 g = crearGrupo();
        // "Montealegre-" has 12 characters; nine copies make 108, cut to 106, which is far wider
        // than a card at 1024 × 768.
        const QString apellido = QString("Montealegre-").repeated(9).left(106);
        esperar(Api::matricularEstudiante(g, estudiante("Luis", apellido)));
        Ventana v;
        v.resize(1024, 768);
        auto *p = abrir(v, g);
        auto *nombre = p->findChild<EtiquetaRecortada *>("nombreEstudiante");
        QVERIFY(nombre);
        QCOMPARE(nombre->text(), "Luis " + apellido);
        ESPERAR_VERIFY(nombre->recortada());
        // The tooltip is the full text after Tema::ayudaPlana, not the cut text the label shows.
        QCOMPARE(nombre->toolTip(), Tema::ayudaPlana(nombre->text()));
        QAbstractButton *eliminar = boton(p, "Eliminar");
        // The delete button's rectangle, mapped into the screen, must lie fully inside it. The
        // card's right edge must not pass the screen's width.
        QVERIFY(p->rect().contains(QRect(eliminar->mapTo(p, QPoint(0, 0)), eliminar->size())));
        auto *tarjeta = p->findChild<QWidget *>("tarjetaEstudiante");
        QVERIFY(tarjeta->mapTo(p, QPoint(tarjeta->width(), 0)).x() <= p->width());
    }

    // A long subject in the title and a long surname in a card are cut with
    // "…"; their tooltips, once shown, wrap within the screen.
    void ayudasLargasCabenEnLaPantalla_data()
    {
        QTest::addColumn<QString>("etiqueta"); // the label's object name
        QTest::newRow("materia de 300 letras") << "tituloGrupo";
        QTest::newRow("apellido de 250 letras en una palabra") << "nombreEstudiante";
    }
    void ayudasLargasCabenEnLaPantalla()
    {
        QFETCH(QString, etiqueta);
        configurarInterfaz(); // the tooltips' own font and padding
        const qint64 g = crearGrupo();
        // Eleven letters times 23 makes 253, cut to 250: one word with no spaces, so its tooltip
        // can only fit the screen by breaking inside the word.
        const QString apellido = QString("Montealegre").repeated(23).left(250);
        esperar(Api::matricularEstudiante(g, estudiante("Luis", apellido)));
        // Each copy has 29 characters; 11 copies give 319, cut to 300, for a title that cannot fit
        // on one line.
        const QString materia = QString("Educación para la ciudadanía ").repeated(11).left(300);
        Ventana v;
        v.resize(1024, 768);
        // Built here rather than through abrir, so the long subject becomes the title.
        auto *p = new PantallaEstudiantesGrupo(g, materia + " - Primer Ciclo-1", "Liceo Norte", "Año lectivo 2026");
        v.abrir(p);
        esperarLista(p, {"Luis " + apellido});
        auto *l = p->findChild<EtiquetaRecortada *>(etiqueta);
        QVERIFY(l);
        ESPERAR_VERIFY(l->recortada());
        // U+2026 is the single ellipsis character, so the shown text must end with it rather than
        // with three dots.
        QVERIFY(l->mostrado().endsWith(QChar(0x2026)));
        QVERIFY(l->width() <= p->width());
        QVERIFY(!l->toolTip().isEmpty());
        // A synthetic tooltip event at the label's centre, with its global position, as a hover
        // would deliver.
        QHelpEvent ayuda(QEvent::ToolTip, l->rect().center(), l->mapToGlobal(l->rect().center()));
        QApplication::sendEvent(l, &ayuda);
        QWidget *globo = nullptr;
        // Retries until a visible top-level QTipLabel exists, the class Qt uses for tooltip
        // windows, and keeps it in `globo`.
        ESPERAR_VERIFY([&globo] {
            globo = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel") && w->isVisible())
                    globo = w;
            return globo != nullptr;
        }());
        const QRect pantalla = l->screen()->geometry();
        QVERIFY2(globo->width() <= pantalla.width() && globo->x() >= pantalla.left()
                     && globo->geometry().right() <= pantalla.right(),
                 qPrintable(QString("%1 en %2").arg(globo->width()).arg(pantalla.width())));
        // Taller than two lines of its own font: the long text was wrapped, not left on one line
        // that runs off the screen.
        QVERIFY(globo->height() > 2 * globo->fontMetrics().height()); // in several lines
        QToolTip::hideText();
    }

    void matricularAMano()
    {
        const qint64 g = crearGrupo();
        const qint64 dentro = estudiante("Ana", "Arias");
        esperar(Api::matricularEstudiante(g, dentro));
        const qint64 nunez = estudiante("José", "Núñez", QString("Mora"), QString("jose@correo.cr"));
        const qint64 brenes = estudiante("Carla", "Brenes");
        const qint64 zamora = estudiante("Eva", "Zamora");
        // Ana is already enrolled and Eva is marked inactive. Only the two students who are active
        // and not yet enrolled may be offered.
        ejecutar("UPDATE estudiante SET activo = 0 WHERE id = ?", {zamora});
        Ventana v;
        auto *p = abrir(v, g);
        pulsar(boton(p, "Agregar"));
        Dialogo *d = esperarDialogo();
        QCOMPARE(d->etiquetaTitulo()->text(), QString("Agregar Estudiantes"));
        const auto marcas = [d] {
            QStringList r;
            for (QCheckBox *c : d->findChildren<QCheckBox *>())
                if (c->isVisible())
                    r << c->text();
            return r;
        };
        QCOMPARE(marcas(), QStringList({"Carla Brenes", "José Núñez Mora"}));
        QVERIFY(muestra(d, "jose@correo.cr"));
        // With nothing ticked, the button reads "Agregar (0)" and pressing it only posts a
        // message.
        pulsar(boton(d, "Agregar (0)"));
        QCOMPARE(mensaje(), QString("Seleccione al menos un estudiante"));

        auto *busqueda = d->findChild<QLineEdit *>();
        escribir(busqueda, "nunez"); // accents are not folded
        QVERIFY(esperarQue([&] { return marcas().isEmpty(); }));
        QVERIFY(esperarQue([d] { return muestra(d, "No hay estudiantes disponibles"); }));
        // "MORA" finds "José Núñez Mora" through his second surname, so the search ignores case
        // and looks beyond the first two names.
        escribir(busqueda, "MORA");
        QVERIFY(esperarQue([&] { return marcas() == QStringList{"José Núñez Mora"}; }));
        d->findChildren<QCheckBox *>().constLast()->click();
        escribir(busqueda, "carla");
        QVERIFY(esperarQue([&] { return marcas() == QStringList{"Carla Brenes"}; }));
        d->findChildren<QCheckBox *>().constLast()->click();
        pulsar(boton(d, "Agregar (2)")); // the hidden tick still counts
        QVERIFY(esperarQue([] { return mensaje() == "✅ 2 estudiante(s) agregado(s)"; }));
        esperarLista(p, {"Ana Arias", "Carla Brenes", "José Núñez Mora"});
        QVERIFY(muestra(p, "3 estudiantes"));
        // Enrolled in ticking order.
        QCOMPARE(shell("SELECT group_concat(estudiante_id) FROM grupo_estudiante ORDER BY id"),
                 QStringLiteral("%1,%2,%3").arg(dentro).arg(nunez).arg(brenes));
    }

    void nuevoEstudiante()
    {
        const qint64 g = crearGrupo();
        Ventana v;
        auto *p = abrir(v, g);
        pulsar(boton(p, "Nuevo"));
        Dialogo *d = esperarDialogo();
        QCOMPARE(d->etiquetaTitulo()->text(), QString("Nuevo Estudiante"));
        // Saving with empty fields shows exactly two "Requerido" labels and creates nothing.
        pulsar(boton(d, "Guardar"));
        int requeridos = 0;
        for (QLabel *l : d->findChildren<QLabel *>())
            requeridos += l->isVisible() && l->text() == "Requerido";
        QCOMPARE(requeridos, 2);
        const auto campos = d->findChildren<QLineEdit *>();
        // The fields are taken by position: 0 name, 1 first surname, 3 email, 4 phone. Field 2,
        // the second surname, stays empty.
        escribir(campos.at(0), "  Luis ");
        escribir(campos.at(1), " Pérez ");
        escribir(campos.at(3), "   ");
        escribir(campos.at(4), " 8888 ");
        pulsar(boton(d, "Guardar"));
        QVERIFY(esperarQue([] { return mensaje() == "✅ Estudiante creado y agregado al grupo"; }));
        esperarLista(p, {"Luis Pérez"});
        // The expected row shows that "  Luis " and " 8888 " are trimmed, that an empty or
        // all-space field is stored as NULL, and that the new student is active.
        QCOMPARE(shell("SELECT nombre, apellido1, apellido2 IS NULL, email IS NULL, telefono, activo FROM estudiante"),
                 QString("Luis|Pérez|1|1|8888|1"));
        QCOMPARE(shell("SELECT count(*) FROM grupo_estudiante WHERE grupo_id = " + QString::number(g)), QString("1"));
    }

    void detectarColumnas_data()
    {
        QTest::addColumn<QStringList>("encabezados");
        QTest::addColumn<QString>("esperado"); // nombre, apellido1, apellido2, email, telefono
        QTest::newRow("títulos usuales") << QStringList{"Nombre", "Apellido1", "Apellido2", "Correo", "Teléfono"}
                                         << "0,1,2,3,4";
        // "Nombres" maps to the name, but "Apellidos" matches neither surname.
        QTest::newRow("nombres y apellidos") << QStringList{"Nombres", "Apellidos"} << "0,-,-,-,-";
        // When two columns match the same field, the later one (index 1) is kept.
        QTest::newRow("dos email") << QStringList{"Email", "Email"} << "-,-,-,1,-";
        // "Primer apellido" is not taken as the first surname, while "Apellido 2", "Correo
        // electrónico" and the upper-case "TELÉFONO" are matched.
        QTest::newRow("variantes") << QStringList{"Nombre completo", "Primer apellido", "Apellido 2",
                                                  "Correo electrónico", "TELÉFONO"}
                                   << "0,-,2,3,4";
        // Lower case and missing accents still match, in any column order; "Notas" matches
        // nothing.
        QTest::newRow("sin tilde y otro orden") << QStringList{"apellido1", "NOMBRE", "telefono", "Notas"} << "1,0,-,-,2";
    }

    void detectarColumnas()
    {
        QFETCH(QStringList, encabezados);
        DialogoImportarExcel::Columnas c;
        DialogoImportarExcel::detectarColumnas(encabezados, c);
        QTEST(columnas(c), "esperado");
        // A field no column matches keeps its earlier choice.
        DialogoImportarExcel::Columnas previas;
        // Only "Nombre" is found, so nombre becomes 0 and telefono keeps its earlier 9:
        // "0,-,-,-,9".
        previas.telefono = 9;
        DialogoImportarExcel::detectarColumnas({"Nombre"}, previas);
        QCOMPARE(columnas(previas), QString("0,-,-,-,9"));
    }

    void textoDelResultado()
    {
        QStringList errores;
        // Seven errors, "Fila 2" to "Fila 8". The expected text counts all seven but lists only
        // the first five, and with no errors the warning block is left out.
        for (int i = 1; i <= 7; ++i)
            errores << QStringLiteral("Fila %1: falla").arg(i + 1);
        QCOMPARE(DialogoImportarExcel::textoResultado(3, 2, errores),
                 QString("✅ Importación completada\n3 estudiantes creados\n2 matriculados\n\n⚠️ 7 errores:\n"
                         "Fila 2: falla\nFila 3: falla\nFila 4: falla\nFila 5: falla\nFila 6: falla"));
        QCOMPARE(DialogoImportarExcel::textoResultado(0, 0, {}),
                 QString("✅ Importación completada\n0 estudiantes creados\n0 matriculados"));
    }

    void importarLibro()
    {
        const qint64 g = crearGrupo();
        // A failing row: the database refuses one student.
        ejecutar("CREATE TRIGGER rechazo BEFORE INSERT ON estudiante WHEN NEW.nombre = 'Falla'"
                 " BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
        // Row 1 is a title and row 2 the headers: column 2 has no title, and "Nota %1" stays
        // literal because this script is never passed through arg. Rows 3 to 6 are a padded name,
        // a row whose name is blank, the refused row and a row whose second surname is blank.
        const QString ruta = escribirLibro("lista.xlsx", R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.append(['Lista del grupo 7-1'])
ws.append(['Nombre', None, 'Apellido2', 'Correo', 'Teléfono', 'Apellido1', 'Nota %1'])
ws.append(['  María ', None, 'Ávila', 'maria@correo.cr', 88887777, 'Núñez'])
ws.append(['   ', None, 'X', None, None, 'Sin nombre'])
ws.append(['Falla', None, None, None, None, 'Mora'])
ws.append(['Pedro', None, '   ', None, None, 'Rojas'])
wb.save(sys.argv[1])
)");
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        auto *p = abrir(v, g);
        Dialogo *d = importar(p, ruta);
        QVERIFY(d);
        // The file dialog has gone: the window is active again.
        v.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&v));
        QCOMPARE(d->etiquetaTitulo()->text(), QString("Importar Estudiantes desde Excel"));
        // The count of six includes the title and header rows.
        QVERIFY(esperarQue([d] { return muestra(d, "Total de filas: <b>6</b>"); }));
        auto *fila = d->findChild<QComboBox *>("filaEncabezado");
        QCOMPARE(fila->count(), 5);
        // Row 1 names nothing known: the required columns are missing.
        pulsar(boton(d, "Importar"));
        QCOMPARE(mensaje(), QString("Debe seleccionar al menos Nombre y Primer Apellido"));

        fila->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated, which QComboBox sends only for user
        // choices, so it is emitted by hand to make the dialog detect the columns again from row
        // 2.
        emit fila->activated(1);
        auto *nombre = d->findChild<QComboBox *>("columna0");
        QCOMPARE(nombre->currentText(), QString("Nombre (Columna 1)"));
        QCOMPARE(nombre->itemText(0), QString("-- No seleccionado --"));
        // A column with no title is listed under its own number, "Columna 2".
        QCOMPARE(nombre->itemText(2), QString("Columna 2 (Columna 2)"));
        QCOMPARE(nombre->itemText(7), QString("Nota %1 (Columna 7)")); // the title is taken as it is
        QCOMPARE(d->findChild<QComboBox *>("columna1")->currentText(), QString("Apellido1 (Columna 6)"));
        QCOMPARE(d->findChild<QComboBox *>("columna4")->currentText(), QString("Teléfono (Columna 5)"));

        pulsar(boton(d, "Importar"));
        Dialogo *resultado = esperarDialogo(d);
        QVERIFY(resultado);
        QCOMPARE(resultado->etiquetaTitulo()->text(), QString("Importación Completada"));
        const QString texto = resultado->findChild<QPlainTextEdit *>()->toPlainText();
        // María and Pedro are created and enrolled. The only error is sheet row 5, the refused
        // 'Falla', so the row with a blank name is skipped without being listed as an error.
        QVERIFY2(texto.startsWith("✅ Importación completada\n2 estudiantes creados\n2 matriculados\n\n⚠️ 1 errores:\n"
                                  "Fila 5: rechazado"),
                 qPrintable(texto));
        // The result opens on its text, which shows its ring.
        auto *caja = resultado->findChild<QPlainTextEdit *>();
        ESPERAR_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(caja));
        // The box is grabbed with its window active and again with no active window. The images
        // must differ, which shows a focus ring is drawn.
        const QImage conFoco = caja->grab().toImage();
        QApplication::setActiveWindow(nullptr);
        const QImage sinFoco = caja->grab().toImage();
        QApplication::setActiveWindow(&v);
        QVERIFY(conFoco != sinFoco);
        pulsar(boton(resultado, "Aceptar"));
        QVERIFY(esperarQue([] { return !Dialogo::activo(); }));
        esperarLista(p, {"María Núñez Ávila", "Pedro Rojas"});
        // María's name is trimmed and her phone, a number in the sheet, is stored as the text
        // '88887777'. Pedro's all-space second surname is kept as '' rather than NULL, while his
        // missing email and phone are NULL.
        QCOMPARE(shell("SELECT nombre, apellido1, quote(apellido2), quote(email), quote(telefono) FROM estudiante"
                       " ORDER BY id"),
                 QString("María|Núñez|'Ávila'|'maria@correo.cr'|'88887777'\n"
                         "Pedro|Rojas|''|NULL|NULL"));
        QCOMPARE(shell("SELECT count(*) FROM grupo_estudiante"), QString("2"));
    }

    // The column mapping lies in the dialog's one scrolling body: no scroll
    // bar while the window holds the whole form, one (the body's) when it
    // does not, and scrolled to its end the body shows its last control.
    void importarConUnaSolaBarra_data()
    {
        QTest::addColumn<QSize>("ventana");
        QTest::addColumn<bool>("desborda");
        QTest::newRow("1024 × 768") << QSize(1024, 768) << false;
        QTest::newRow("1280 × 720") << QSize(1280, 720) << false;
        // 560 pixels of height are too few for the whole form, so only this case must overflow.
        QTest::newRow("1024 × 560") << QSize(1024, 560) << true;
    }
    void importarConUnaSolaBarra()
    {
        QFETCH(QSize, ventana);
        QFETCH(bool, desborda);
        configurarInterfaz();
        Ventana v;
        v.resize(ventana);
        HojaXlsx hoja;
        hoja.filas = {{"Nombre", "Apellido1", "Apellido2"}, {"Ana", "Mora", "Solís"}};
        // Built straight from an in-memory sheet with no file, with an empty callback and v.nav as
        // parent.
        auto *d = new DialogoImportarExcel(
            hoja, crearGrupo(), [] {}, v.nav);
        d->abrir();
        auto *cuerpo = d->findChild<QScrollArea *>("cuerpoDialogo");
        QVERIFY(cuerpo);
        ESPERAR_VERIFY(d->isVisible() && muestra(d, "Total de filas: <b>2</b>"));
        // For each visible vertical scroll bar, names its nearest QScrollArea ancestor inside d. A
        // bar belonging to any other scroll area would appear under that area's name.
        const auto barras = [d] {
            QStringList r;
            for (QScrollBar *b : d->findChildren<QScrollBar *>())
                if (b->isVisible() && b->orientation() == Qt::Vertical)
                    for (QWidget *w = b->parentWidget(); w && w != d; w = w->parentWidget())
                        if (qobject_cast<QScrollArea *>(w)) {
                            r << w->objectName();
                            break;
                        }
            return r;
        };
        ESPERAR_COMPARE(barras(), desborda ? QStringList{"cuerpoDialogo"} : QStringList());
        // A maximum above zero means the body has content beyond its viewport, which must match
        // the expected overflow.
        QCOMPARE(cuerpo->verticalScrollBar()->maximum() > 0, desborda);
        auto *aviso = d->findChild<QWidget *>("avisoImportar");
        QVERIFY(aviso);
        // After scrolling to the end, the last control must lie fully inside the viewport. The
        // failure text gives its bottom edge against the viewport's height.
        cuerpo->verticalScrollBar()->setValue(cuerpo->verticalScrollBar()->maximum());
        const auto lugar = [&] { return QRect(aviso->mapTo(cuerpo->viewport(), QPoint()), aviso->size()); };
        ESPERAR_VERIFY2(cuerpo->viewport()->rect().contains(lugar()),
                        qPrintable(QString("%1 en %2").arg(lugar().bottom()).arg(cuerpo->viewport()->height())));
        // Closes the dialog, which was opened without a test slot to press its buttons.
        d->rechazar();
    }

    // A column box answers the arrow keys: a column that is not found by its
    // title ("Primer apellido") is mapped from the keyboard, through "--
    // No seleccionado --" and the columns, and the import takes it.
    void columnaElegidaConElTeclado()
    {
        const qint64 g = crearGrupo();
        HojaXlsx hoja;
        hoja.nombre = "Hoja1";
        hoja.filas = {{"Nombre", "Primer apellido"}, {"Luis", "Vargas"}};
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v));
        (new DialogoImportarExcel(
             hoja, g, [] {}, &v))
            ->abrir();
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        auto *apellido = d->findChild<QComboBox *>("columna1");
        // With no match, the box starts at -1 and shows its hint.
        QCOMPARE(apellido->currentIndex(), -1); // the hint "Seleccionar columna"
        apellido->setFocus(Qt::TabFocusReason);
        // From -1, Down moves to item 0. Two more Downs reach item 2, "Primer apellido"; Up goes
        // back to "Nombre", and the last Down picks "Primer apellido" again before the import.
        QTest::keyClick(apellido, Qt::Key_Down);
        QCOMPARE(apellido->currentText(), QString("-- No seleccionado --"));
        QTest::keyClick(apellido, Qt::Key_Down);
        QTest::keyClick(apellido, Qt::Key_Down);
        QCOMPARE(apellido->currentText(), QString("Primer apellido (Columna 2)"));
        QTest::keyClick(apellido, Qt::Key_Up);
        QCOMPARE(apellido->currentText(), QString("Nombre (Columna 1)"));
        QTest::keyClick(apellido, Qt::Key_Down);
        pulsar(boton(d, "Importar"));
        Dialogo *resultado = esperarDialogo(d);
        QVERIFY(resultado);
        // "Vargas" is stored as the first surname, so the import used the column chosen from the
        // keyboard.
        QCOMPARE(shell("SELECT nombre || '|' || apellido1 FROM estudiante"), QString("Luis|Vargas"));
    }

    void archivoQueNoSeImporta_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("aviso");
        // A file named .xls that begins with the given bytes and is padded with 512 zero bytes. It
        // expects the message LibroXlsx gives for that format.
        QTest::newRow("xls") << escribirBytes("viejo.xls", QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(512, 0))
                             << "Error leyendo archivo: " + LibroXlsx::textoFormatoXls();
        // A .xlsx whose bytes after the first four are plain text, so it cannot be read as a
        // workbook.
        QTest::newRow("dañado") << escribirBytes("roto.xlsx", QByteArray("PK\x03\x04") + " esto no es un libro")
                                << "Error leyendo archivo: " + LibroXlsx::textoNoEsXlsx();
        // An empty workbook from openpyxl gives a message without the "Error leyendo archivo:"
        // prefix.
        QTest::newRow("hoja vacía") << escribirLibro("vacio.xlsx",
                                                     "import sys, openpyxl\nopenpyxl.Workbook().save(sys.argv[1])")
                                    << "El archivo Excel está vacío";
        // Small files that unpack into far more than any class list.
        QTest::newRow("hoja enorme") << conHoja("enorme.xlsx",
                                                "'<row><c t=\"inlineStr\"><is><t>Ana</t></is></c></row>' * 800000")
                                     << "Error leyendo archivo: El libro es demasiado grande para leerlo.";
        // The first row already has number 1048576, the last row an Excel sheet allows, so the
        // unnumbered row after it would fall beyond that limit.
        QTest::newRow("filas sin número") << conHoja("filas.xlsx", "'<row r=\"1048576\"/><row><c><v>1</v></c></row>'")
                                          << "Error leyendo archivo: La hoja \"Sheet\" tiene más filas de las que"
                                             " admite un libro de Excel.";
    }

    void archivoQueNoSeImporta()
    {
        QFETCH(QString, ruta);
        const qint64 g = crearGrupo();
        Ventana v;
        auto *p = abrir(v, g);
        elegirArchivo(ruta);
        pulsar(boton(p, "Importar"));
        // Waits for any message, then compares it with the expected one. No dialog may stay open
        // and no student may be written.
        QVERIFY(esperarQue([] { return !mensaje().isEmpty(); }));
        QTEST(mensaje(), "aviso");
        QVERIFY(!Dialogo::activo());
        QCOMPARE(shell("SELECT count(*) FROM estudiante"), QString("0"));
    }

    // The file is read off the window's thread: here it is a pipe that holds
    // the reader until the test writes the workbook into it, and meanwhile
    // the dialog is open and busy. Closed while it reads, nothing follows.
    void leeSinDetenerLaVentana()
    {
        const qint64 g = crearGrupo();
        const QString libro = escribirLibro("corta.xlsx", R"(
import sys, openpyxl
wb = openpyxl.Workbook()
wb.active.append(['Nombre', 'Apellido1'])
wb.active.append(['Ana', 'Mora'])
wb.save(sys.argv[1])
)");
        const QString tubo = QDir(directorio()).filePath("tubo.xlsx");
        // A named pipe: opening it for reading blocks until a writer opens it, so the reader stays
        // busy until the test fills it.
        QCOMPARE(::mkfifo(QFile::encodeName(tubo).constData(), 0600), 0);
        const auto llenarTubo = [&](QProcess &escritor) {
            // "sh" fills $0, so the workbook and the pipe arrive as $1 and $2 for cat to copy one
            // into the other.
            escritor.start("/bin/sh", {"-c", "cat \"$1\" > \"$2\"", "sh", libro, tubo});
        };
        const auto terminado = [](QProcess &escritor) {
            // True when the writer already stopped; otherwise waits for it with waitForFinished's
            // default limit.
            return escritor.state() == QProcess::NotRunning || escritor.waitForFinished();
        };
        Ventana v;
        auto *p = abrir(v, g);

        Dialogo *d = importar(p, tubo);
        QVERIFY(d);
        QVERIFY(muestra(d, "Leyendo archivo…"));
        auto *botonImportar = d->findChild<BotonOcupado *>();
        // While the pipe blocks the read, the busy Importar button is disabled but Cancelar still
        // works, so the window is not frozen.
        QVERIFY(botonImportar->ocupado() && !botonImportar->isEnabled());
        QVERIFY(boton(d, "Cancelar")->isEnabled());
        QProcess escritor;
        llenarTubo(escritor);
        QVERIFY(esperarQue([d] { return muestra(d, "Total de filas: <b>2</b>"); }));
        QVERIFY(!botonImportar->ocupado() && botonImportar->isEnabled());
        QCOMPARE(d->findChild<QComboBox *>("columna1")->currentText(), QString("Apellido1 (Columna 2)"));
        QVERIFY(!muestra(d, "Leyendo archivo…"));
        // The writer can only finish once the reader has taken all of the pipe's content.
        QVERIFY(terminado(escritor));
        pulsar(boton(d, "Cancelar"));
        QVERIFY(esperarQue([] { return !Dialogo::activo(); }));

        d = importar(p, tubo);
        QVERIFY(d && muestra(d, "Leyendo archivo…"));
        // The second dialog is cancelled while its read still waits on the pipe.
        pulsar(boton(d, "Cancelar"));
        QVERIFY(esperarQue([] { return !Dialogo::activo(); }));
        QProcess otro;
        // Only now is the pipe filled, which releases the pending read; the writer must still
        // finish.
        llenarTubo(otro);
        QVERIFY(terminado(otro));
        // Waits for every task of the global pool, then runs queued events, so a late result would
        // have arrived. Even so, no dialog opens, no message is posted and no student is written.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!Dialogo::activo());
        QVERIFY(mensaje().isEmpty());
        QCOMPARE(shell("SELECT count(*) FROM estudiante"), QString("0"));
    }
};

PRUEBA_MAIN(TestEstudiantesGrupo)
#include "test_estudiantes_grupo.moc"
