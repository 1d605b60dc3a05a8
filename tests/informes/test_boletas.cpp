// The report cards and the final-grades workbook, read back with real tools:
// pdfinfo, qpdf, pdftotext and openpyxl.

#include "comun/base_promedios.h"
#include "comun/entorno.h"
#include "informes/boletas_pdf.h"
#include "informes/libro_promedios.h"
#include "servicios/api.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// Loads a group's averages the way the program does, through a database job that `esperar` waits
// for. The results are then computed with `minimo`, which is 70 unless given. The title comes from
// the test's group, not from the load.
DatosBoletas datosDe(const GrupoPromedios &g, double minimo = 70)
{
    const CargaPromedios c = esperar(
        BaseDatos::trabajo([g](Conexion &cx) { return Api::obtenerPromediosGrupo(cx, g.grupo, g.rubrica, g.lectivo); }));
    DatosBoletas d;
    d.estudiantes = c.estudiantes;
    d.periodos = c.periodos;
    d.rubros = c.rubros;
    d.resultados = Calificaciones::calcularPromedios(c, minimo);
    d.nombreDocente = c.nombreDocente;
    d.materia = c.materia;
    d.seccion = c.seccion;
    d.annoLectivo = c.annoLectivo;
    d.tituloGrupo = g.titulo;
    return d;
}

QString correr(const QString &programa, const QStringList &args, int *codigo = nullptr)
{
    QProcess p;
    p.start(programa, args);
    // Waits at most 60 s. Standard output comes first and standard error is appended after it, so
    // error text follows any regular output.
    p.waitForFinished(60000);
    if (codigo)
        *codigo = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

QString guardarPdf(const QByteArray &bytes, const QString &nombre = "tarjeta.pdf")
{
    // Files go in the test's directory, and a name is overwritten by each call that uses it. A
    // test that reads two PDFs at once therefore passes distinct names.
    const QString ruta = QDir(directorio()).filePath(nombre);
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return ruta;
}

// Pages and page size after pdfinfo, and qpdf's check passed.
int paginas(const QString &ruta)
{
    int codigo = -1;
    // qpdf's check runs first; its output is printed as a warning only when it fails, and the
    // result is then -1.
    const QString chequeo = correr("qpdf", {"--check", ruta}, &codigo);
    if (codigo != 0)
        qWarning().noquote() << chequeo;
    if (codigo != 0)
        return -1;
    const QString info = correr("pdfinfo", {ruta});
    // A page size other than 612 x 792 points (US Letter) gives -2, and a missing Pages line gives
    // -3. This lets a QCOMPARE against a page count show which step failed.
    if (!info.contains(QRegularExpression("Page size:\\s+612 x 792 pts")))
        return -2;
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -3;
}

// The text of one page (0: all), laid out as on the page.
QString texto(const QString &ruta, int pagina = 0)
{
    QStringList args{"-layout", "-enc", "UTF-8"};
    // -layout keeps each table row on one line at its place on the page; -f and -l limit the text
    // to one page.
    if (pagina > 0)
        args << "-f" << QString::number(pagina) << "-l" << QString::number(pagina);
    // NFKC normalisation folds compatibility characters: "…" becomes "...", as later tests rely
    // on.
    return correr("pdftotext", args << ruta << "-").normalized(QString::NormalizationForm_KC);
}

// The line of `texto` that holds `parte`, its blanks squeezed.
QString linea(const QString &texto, const QString &parte)
{
    for (const QString &l : texto.split('\n'))
        if (l.contains(parte))
            return l.simplified();
    return QString();
}

// The first non-empty line after the one that holds `parte`, squeezed.
QString siguiente(const QString &texto, const QString &parte)
{
    const QStringList lineas = texto.split('\n');
    // The first line that holds `parte` and has a non-empty line after it wins. If every later
    // line is blank, the search goes on to the next line holding `parte`.
    for (qsizetype i = 0; i < lineas.size(); ++i)
        if (lineas.at(i).contains(parte))
            for (qsizetype j = i + 1; j < lineas.size(); ++j)
                if (!lineas.at(j).trimmed().isEmpty())
                    return lineas.at(j).simplified();
    return QString();
}

// The text of the document as pdftotext writes it, not normalised.
QString crudo(const QString &ruta) { return correr("pdftotext", {"-enc", "UTF-8", ruta, "-"}); }

// A card's margins, in points.
struct Margenes {
    // The order is left, top, right, bottom, as the aggregate initialisers of the constants below
    // use it.
    double izquierda, arriba, derecha, abajo;
};

// The words of the document that lie where no text may (after pdftotext
// -bbox, in points from the page's top), as "<page>: <word>": inside the
// page's margins, or below the top of its foot, the line of the first of
// the words `pie` on that page (the foot's own words excepted).
QStringList fueraDeSitio(const QString &ruta, const QStringList &pie, const Margenes &m)
{
    // -bbox writes XHTML with one <word> element for each word. Its coordinates are in points from
    // the page's top-left corner.
    const QString xhtml = correr("pdftotext", {"-bbox", "-enc", "UTF-8", ruta, "-"});
    static const QRegularExpression palabra(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    constexpr double kTolerancia = 0.5;
    QStringList r;
    // Splitting on "<page " leaves the document's head as element 0, which mid(1) drops; each
    // remaining piece holds one page's words.
    const QStringList paginas = xhtml.split("<page ").mid(1);
    for (qsizetype pg = 0; pg < paginas.size(); ++pg) {
        struct Palabra {
            QRectF caja;
            QString texto;
        };
        QList<Palabra> palabras;
        double techo = -1;
        for (const QRegularExpressionMatch &w : palabra.globalMatch(paginas.at(pg))) {
            const QPointF desde(w.captured(1).toDouble(), w.captured(2).toDouble());
            const QPointF hasta(w.captured(3).toDouble(), w.captured(4).toDouble());
            palabras.append({QRectF(desde, hasta), w.captured(5)});
            // techo is the top of the first word on the page that is one of `pie`, and stays -1
            // when none is there.
            if (techo < 0 && pie.contains(w.captured(5)))
                techo = desde.y();
        }
        const QString donde = QString::number(pg + 1) + ": ";
        // With techo at -1, every word whose top lies below 0 pt of the page is also reported
        // under bajoPie, so a page without its foot lists nearly all its words.
        if (techo < 0)
            r.append(donde + "(sin pie)");
        // The allowed area: margins of 72 give (72,72)–(540,720); margins of 40/36 give
        // (40,36)–(572,756).
        const QRectF dentro(QPointF(m.izquierda, m.arriba), QPointF(612 - m.derecha, 792 - m.abajo));
        for (const Palabra &p : palabras) {
            // A word must lie wholly inside the area, grown by half a point on each side.
            const bool enMargen = !dentro.adjusted(-kTolerancia, -kTolerancia, kTolerancia, kTolerancia).contains(p.caja);
            // A word whose top lies within 1 pt of techo is on the foot's own line and excepted.
            // With techo at 740, a word with its top at 740.4 passes, while a word spanning
            // 735–745 is reported.
            const bool bajoPie = qAbs(p.caja.top() - techo) > 1 && p.caja.bottom() > techo + kTolerancia;
            if (enMargen || bajoPie)
                r.append(donde + p.texto);
        }
    }
    return r;
}

constexpr Margenes kMargenesIndividual{72, 72, 72, 72};
constexpr Margenes kMargenesGrupal{40, 36, 40, 36};
// The individual card's foot is found by "Página" or "Rovavad", and the group card's by "Firma".
const QStringList kPieIndividual{"Página", "Rovavad"};
const QStringList kPieGrupal{"Firma"};

// The text between `desde` and `hasta`, its blanks squeezed.
QString entre(const QString &texto, const QString &desde, const QString &hasta)
{
    const qsizetype i = texto.indexOf(desde);
    // `hasta` is searched only after the end of `desde`. The result is empty when either is
    // missing; for example, entre("a X b", "a", "b") gives "X".
    const qsizetype j = texto.indexOf(hasta, i + desde.size());
    return i < 0 || j < 0 ? QString() : texto.mid(i + desde.size(), j - i - desde.size()).simplified();
}

QJsonObject leerLibro(const QString &ruta)
{
    // The script prints one JSON object for the workbook. It holds the sheet names, the active
    // sheet, and the merged ranges and column widths of sheet 'Dirov'. For each cell there with a
    // value or a style, it gives the value, type, bold flag, horizontal alignment, solid fill
    // colour and font colour, each colour as its last six hex digits upper-cased. 'vacia' tells
    // whether 'Sheet1' is empty.
    static const char *kScript = R"(
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb['Dirov']
def rgb(c):
    v = c.rgb if c is not None else None
    return v[-6:].upper() if isinstance(v, str) else ''
def color(c):
    f = c.fill
    if f is None or f.fill_type != 'solid':
        return ''
    return rgb(f.fgColor)
celdas = {}
for fila in ws.iter_rows(min_row=1, max_row=ws.max_row):
    for c in fila:
        if c.value is None and not c.has_style:
            continue
        celdas[c.coordinate] = {'v': c.value, 't': c.data_type, 'b': bool(c.font.b), 'al': c.alignment.horizontal or '',
                                'bg': color(c), 'fg': rgb(c.font.color)}
print(json.dumps({'hojas': wb.sheetnames, 'activa': wb.active.title, 'unidas': [str(r) for r in ws.merged_cells.ranges],
                  'anchos': {k: v.width for k, v in ws.column_dimensions.items()}, 'celdas': celdas,
                  'vacia': wb['Sheet1'].max_row == 1 and wb['Sheet1']['A1'].value is None}))
)";
    int codigo = -1;
    // The script goes to python3 on -c, with the workbook path as sys.argv[1]. When the script
    // fails, its output is printed and the parsed object comes out empty, so every later lookup
    // reads empty values.
    const QString salida = correr("/usr/bin/python3", {"-c", QString::fromUtf8(kScript), ruta}, &codigo);
    if (codigo != 0)
        qWarning().noquote() << salida;
    return QJsonDocument::fromJson(salida.toUtf8()).object();
}

} // namespace

class TestBoletas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    // init runs before each test function and each data row, so every row starts on a fresh
    // database.
    void init() { nuevaBase(); }

    // The columns are periods, students and expected pages. Both counts matter: 35 students take 2
    // pages at 3 periods but 3 pages at 8 periods.
    void tarjetaGrupal_data()
    {
        QTest::addColumn<int>("periodos");
        QTest::addColumn<int>("estudiantes");
        QTest::addColumn<int>("paginas");
        QTest::newRow("tres períodos") << 3 << 3 << 1;
        QTest::newRow("35 estudiantes en dos páginas") << 3 << 35 << 2;
        QTest::newRow("sin períodos") << 0 << 3 << 1;
        QTest::newRow("seis períodos") << 6 << 3 << 1;
        QTest::newRow("ocho períodos") << 8 << 35 << 3;
        QTest::newRow("60 estudiantes en tres páginas") << 3 << 60 << 3;
    }

    void tarjetaGrupal()
    {
        QFETCH(int, periodos);
        QFETCH(int, estudiantes);
        QFETCH(int, paginas);
        const GrupoPromedios g = crearGrupoPromedios(periodos);
        for (int i = 0; i < estudiantes; ++i) {
            // The surname's number is padded to two digits (Apellido00, Apellido01…), so one
            // surname is never a prefix of another and linea() finds exactly one row.
            const qint64 m = matricular(g, "Estudiante" + QString::number(i),
                                        QString("Apellido%1").arg(i, 2, 10, QChar('0')), "Segundo");
            for (qint64 p : g.periodos)
                calificar(m, p, g.rubros.first(), 80);
        }
        const QString ruta = guardarPdf(Boletas::pdfGrupal(datosDe(g)));
        // The `::` is needed because QFETCH's local `paginas` hides the helper function.
        QCOMPARE(::paginas(ruta), paginas);
        for (int pg = 1; pg <= paginas; ++pg) {
            const QString t = texto(ruta, pg);
            QVERIFY2(t.contains(QRegularExpression("Dirov final\\s+Anno lectivo 2026")), qPrintable(t));
            QVERIFY(linea(t, "Profesor:").endsWith("Ana Mora Solis"));
            // pdftotext drops the blanks around a lone hyphen.
            QCOMPARE(linea(t, "Seccion:").remove(' '), QString("Seccion:7-1"));
            QCOMPARE(linea(t, "Materia:"), QString("Materia: Matematicas"));
            QVERIFY(linea(t, "Firma del docente:").startsWith("Firma del docente: ________________________"));
            QVERIFY(linea(t, "Firma del docente:").endsWith(QString("Pagina %1 de %2").arg(pg).arg(paginas)));
            // Every page's rows stand under the table's two heading rows.
            QVERIFY(linea(t, "Desgl").startsWith("Desgl"));
            QVERIFY2(linea(t, "Estudiantes").startsWith("Estudiantes "), qPrintable(t));
            QVERIFY(t.indexOf("Estudiantes") < t.indexOf("Apellido"));
        }
        // No word may lie in the margins or below the "Firma" line, on any page.
        QCOMPARE(fueraDeSitio(ruta, kPieGrupal, kMargenesGrupal), QStringList());
        const QString t = texto(ruta);
        // Every student is there (from six periods the names wrap).
        for (int i = 0; i < estudiantes; ++i)
            QVERIFY2(t.contains(QRegularExpression(QString("\\bEstudiante%1\\b").arg(i))), qPrintable(t));
        if (periodos == 3) {
            QCOMPARE(linea(t, "Desgloce"), QString("Desgloce"));
            // The header cells wrap within their columns.
            QCOMPARE(linea(t, "Estudiantes"), QString("Estudiantes I II III Nota Condicion"));
            QCOMPARE(siguiente(t, "Estudiantes"), QString("Trimestre Trimestre Trimestre Final"));
            // The row shows an 80 for each of the three periods, a final 80 and the condition.
            QCOMPARE(linea(t, "Apellido00"), QString("Apellido00 Segundo Estudiante0 80 80 80 80 Aprobado"));
        }
        if (periodos == 0) {
            QCOMPARE(linea(t, "Desgloce"), QString("Desgloce"));
            // With no period, only the final-grade and condition columns follow the name.
            QCOMPARE(linea(t, "Estudiantes"), QString("Estudiantes Nota Condicion"));
            QCOMPARE(siguiente(t, "Estudiantes"), QString("Final"));
            // No period: the average is 0 and its cell stays empty.
            QCOMPARE(linea(t, "Apellido00"), QString("Apellido00 Segundo Estudiante0 Reprobado"));
        }
    }

    // Rounding, accents and the empty header, in both cards and the workbook.
    void numerosYAcentos()
    {
        // One period and one part weighted 100, in a subject with accents.
        GrupoPromedios g = crearGrupoPromedios(1, {{"Examenes", 100}}, "Educación Cívica");
        const qint64 m = matricular(g, "José", "Pérez", "Ñandú");
        calificar(m, g.periodos.first(), g.rubros.first(), 79.5);
        const DatosBoletas d = datosDe(g);
        const qint64 id = d.estudiantes.first().value("id").toLongLong();

        const QString grupal = texto(guardarPdf(Boletas::pdfGrupal(d)));
        // The group card drops accents (Pérez → Perez) and prints whole numbers: 79.5 shows as 80
        // in both the period column and the final column.
        QCOMPARE(linea(grupal, "Perez"), QString("Perez Nandu Jose 80 80 Aprobado"));
        QCOMPARE(linea(grupal, "Materia:"), QString("Materia: Educacion Civica"));
        QVERIFY(!grupal.contains("79.5"));

        // A fixed date keeps the issue line known.
        const QString ruta = guardarPdf(Boletas::pdfIndividual(d, id, QDate(2026, 11, 20)), "individual.pdf");
        QCOMPARE(paginas(ruta), 1);
        const QString ind = texto(ruta);
        QVERIFY(ind.contains("REPORTE DE CALIFICACIONES ANUALES"));
        // The individual card keeps the accents that the group card drops.
        QCOMPARE(linea(ind, "Matem"), QString("Matemáticas - 7 - 1"));
        QCOMPARE(linea(ind, "Estudiante:"), QString("Estudiante: Pérez Ñandú José"));
        QCOMPARE(linea(ind, "Fecha de emisión:"), QString("Fecha de emisión: 2026-11-20"));
        QCOMPARE(linea(ind, "I Trimestre"), QString("I Trimestre 79.5 / 100"));
        // The part's grade is rounded to 80, and the points keep the exact 79.5, since its weight
        // is 100%.
        QCOMPARE(linea(ind, "Examenes"), QString("Examenes (100.0%) 80 → 79.5 pts"));
        QVERIFY(ind.contains("PROMEDIO ANUAL"));
        QCOMPARE(ind.count("79.5 / 100"), 2); // the period and the annual average
        QVERIFY(ind.contains("APROBADO"));
        QCOMPARE(linea(ind, "Rovavad"), QString("Rovavad de Dirov TULMERA"));
        // This one-page individual card carries no page numbering.
        QVERIFY(!ind.contains("Página"));
        QCOMPARE(Boletas::nombreTrabajoIndividual(d.resultados.value(id)),
                 QString("Calificaciones_Pérez_Ñandú_José.pdf"));

        // The workbook keeps the accents and the unrounded grade.
        const QString libro = LibroPromedios::guardar(d, directorio() + "/descargas");
        // The section's blanks become underscores: "7 - 1" gives "7_-_1".
        QCOMPARE(QFileInfo(libro).fileName(), QString("Dirov_Educación_Cívica_7_-_1_2026.xlsx"));
        const QJsonObject celdas = leerLibro(libro).value("celdas").toObject();
        QCOMPARE(celdas.value("B8").toObject().value("v").toString(), QString("Pérez Ñandú José"));
        // Cell C8 holds the first student's unrounded average.
        QCOMPARE(celdas.value("C8").toObject().value("v").toDouble(), 79.5);

        // A group lacking a joined row (here its school) keeps the header empty.
        ejecutar("UPDATE grupo SET centro_educativo_id = 999");
        const DatosBoletas vacio = datosDe(g);
        QVERIFY(vacio.materia.isEmpty() && vacio.annoLectivo.isEmpty());
        const QString t = texto(guardarPdf(Boletas::pdfGrupal(vacio)));
        // Empty header fields print as "—" on the card. In file names they are left empty, so only
        // the separators remain.
        QCOMPARE(linea(t, "Profesor:"), QString("Profesor: —"));
        QCOMPARE(linea(t, "Seccion:"), QString("Seccion: —"));
        QCOMPARE(linea(t, "Materia:"), QString("Materia: —"));
        QCOMPARE(LibroPromedios::nombreArchivo(vacio), QString("Dirov___.xlsx"));
        QCOMPARE(Boletas::nombreTrabajoGrupal(vacio), QString("Dirov___.pdf"));
    }

    void sinAcentos()
    {
        // Acute accents, diaereses and ñ are mapped; ç passes through unchanged, and ¿ and ¡
        // become plain ? and !.
        QCOMPARE(Boletas::sinAcentos("áéíóúüñ ÁÉÍÓÚÜÑ ¿Qué? ¡Sí! ç"), QString("aeiouun AEIOUUN ?Que? !Si! ç"));
    }

    // Three periods of six parts do not fit one page: a period moves whole
    // to the next page and the foot closes the last one.
    void tarjetaIndividualFluye()
    {
        // The six weights add up to 100.
        const QList<Parte> partes{{"Examenes", 30},   {"Tareas", 20},    {"Proyecto", 15},
                                  {"Portafolio", 15}, {"Cotidiano", 10}, {"Asistencia", 10}};
        const GrupoPromedios g = crearGrupoPromedios(3, partes);
        // A name wider than its line wraps, whole, onto a second one.
        const qint64 m = matricular(g, "María Fernanda Guadalupe Maricela", "Villalobos Castellanos",
                                    "Santamaría Quirós");
        for (qint64 p : g.periodos)
            for (qint64 r : g.rubros)
                calificar(m, p, r, 90);
        const DatosBoletas d = datosDe(g);
        const QString nombre = d.resultados.value(d.estudiantes.first().value("id").toLongLong()).nombreCompleto;
        // The full name is surnames then given names, joined by single blanks: 22 + 1 + 17 + 1 +
        // 33 = 74 characters.
        QCOMPARE(nombre.size(), 74);
        const QString ruta = guardarPdf(
            Boletas::pdfIndividual(d, d.estudiantes.first().value("id").toLongLong(), QDate::currentDate()));
        QCOMPARE(paginas(ruta), 2);
        const QString uno = texto(ruta, 1), dos = texto(ruta, 2);
        QVERIFY(uno.contains("REPORTE DE CALIFICACIONES ANUALES"));
        QVERIFY2(uno.simplified().contains("Estudiante: " + nombre), qPrintable(uno));
        // The wrap must not shorten the name with U+2026.
        QVERIFY(!uno.contains(QChar(0x2026)));
        // The name took two lines, its last words on the second.
        QVERIFY(!linea(uno, "Estudiante:").contains("Maricela"));
        // The second page tells whose card it is, and both are numbered.
        QVERIFY(dos.contains("REPORTE DE CALIFICACIONES ANUALES"));
        QVERIFY(dos.contains("Matemáticas - 7 - 1"));
        QVERIFY2(dos.simplified().contains("Estudiante: " + nombre), qPrintable(dos));
        // The first page's foot carries only its number; the closing line with the page number is
        // on the last page.
        QVERIFY(linea(uno, "Página").endsWith("Página 1 de 2"));
        QCOMPARE(linea(dos, "Rovavad"), QString("Rovavad de Dirov TULMERA Página 2 de 2"));
        // Each period whole on one page, with its six lines.
        const auto lineas = [](const QString &t) { return t.count(QRegularExpression("\\b\\d+\\s+→\\s+[\\d.]+ pts")); };
        // 3 periods × 6 parts give 18 lines, and 1005 checks that the first page holds whole
        // periods only: a multiple of 6.
        QCOMPARE(lineas(uno) + lineas(dos), 18);
        QCOMPARE(lineas(uno) % 6, 0);
        QVERIFY(uno.contains("I Trimestre"));
        QVERIFY(!uno.contains("Rovavad de Dirov TULMERA"));
        QVERIFY(dos.contains("III Trimestre"));
        QVERIFY(dos.contains("PROMEDIO ANUAL"));
        QVERIFY(dos.contains("Rovavad de Dirov TULMERA"));
    }

    // A period of many parts on a student's card: a section taller than a
    // page goes on over the next pages under its heading again, every grade
    // is printed, and no text lies in the margins or under the foot.
    void tarjetaIndividualConMuchasPartes_data()
    {
        QTest::addColumn<int>("partes");
        // Each part weighs 2, so 30 to 60 parts give total weights of 60 to 120.
        for (int partes : {30, 31, 40, 60})
            QTest::addRow("%d partes", partes) << partes;
    }
    void tarjetaIndividualConMuchasPartes()
    {
        QFETCH(int, partes);
        QList<Parte> lista;
        for (int k = 1; k <= partes; ++k)
            lista.append({QString("Parte %1").arg(k, 2, 10, QChar('0')), 2});
        const GrupoPromedios g = crearGrupoPromedios(3, lista);
        const qint64 m = matricular(g, "Ana", "Mora");
        for (qint64 p : g.periodos)
            for (int k = 1; k <= partes; ++k)
                calificar(m, p, g.rubros.at(k - 1), 40 + k);
        const DatosBoletas d = datosDe(g);
        const QString ruta = guardarPdf(
            Boletas::pdfIndividual(d, d.estudiantes.first().value("id").toLongLong(), QDate(2026, 11, 20)));
        const int n = paginas(ruta);
        QVERIFY2(n > 1, qPrintable(QString::number(n)));
        QCOMPARE(fueraDeSitio(ruta, kPieIndividual, kMargenesIndividual), QStringList());

        // Each part's line once in each period, none twice.
        const QString todo = texto(ruta).simplified();
        for (int k = 1; k <= partes; ++k) {
            // For part 7 the grade is 47 and the points are 2 × 47 / 100 = 0.94, printed as "0.9",
            // giving "Parte 07 (2.0%) 47 → 0.9 pts".
            const QString linea = QString("Parte %1 (2.0%) %2 → %3 pts")
                                      .arg(k, 2, 10, QChar('0'))
                                      .arg(40 + k)
                                      .arg(QString::number(2 * (40 + k) / 100.0, 'f', 1));
            // Exactly three times, one for each period: a section that goes on over a page break
            // repeats no part.
            QVERIFY2(todo.count(linea) == 3, qPrintable(linea));
        }
        static const QRegularExpression grado("\\b\\d+\\s+→\\s+[\\d.]+ pts");
        QCOMPARE(todo.count(grado), 3 * partes);

        // On every page the grades stand under a period's heading, and the
        // page says its number.
        static const QRegularExpression cabeza("^[IV]+ Trimestre [\\d.]+ / 100$");
        for (int pg = 1; pg <= n; ++pg) {
            const QString t = texto(ruta, pg);
            // Reset for each page, so a grade counts only under a heading on its own page: the
            // heading repeated after a break.
            bool bajoCabeza = false;
            for (const QString &l : t.split('\n')) {
                if (cabeza.match(l.simplified()).hasMatch())
                    bajoCabeza = true;
                if (l.contains(grado))
                    QVERIFY2(bajoCabeza, qPrintable(QString::number(pg) + ": " + l.simplified()));
            }
            QVERIFY2(linea(t, "Página").endsWith(QString("Página %1 de %2").arg(pg).arg(n)), qPrintable(t));
        }
        QVERIFY(texto(ruta, n).contains("PROMEDIO ANUAL"));
    }

    // A name of some 2,500 characters takes three lines at most, cut with
    // "…", on both cards: the grades are there, on one page, and no text
    // reaches below the foot.
    void nombreMuyLargo_data()
    {
        QTest::addColumn<QString>("nombre");
        // 625 × "Ana " less the last blank gives 2499 characters in many words; the other row is
        // one word of 2500.
        QTest::newRow("palabras") << QString("Ana ").repeated(625).trimmed();
        QTest::newRow("una palabra") << QString(2500, 'a');
    }
    void nombreMuyLargo()
    {
        QFETCH(QString, nombre);
        const GrupoPromedios g = crearGrupoPromedios(3);
        const qint64 largo = matricular(g, nombre, "Zeta");
        const qint64 corto = matricular(g, "Luis", "Alfaro");
        for (qint64 m : {largo, corto})
            for (qint64 p : g.periodos)
                calificar(m, p, g.rubros.first(), 80);
        const DatosBoletas d = datosDe(g);
        // last() must be the long-named student, as the next check confirms.
        const qint64 id = d.estudiantes.last().value("id").toLongLong();
        QVERIFY(d.resultados.value(id).nombreCompleto.size() > 2500);

        const QString individual = guardarPdf(Boletas::pdfIndividual(d, id, QDate(2026, 11, 20)), "individual.pdf");
        QCOMPARE(paginas(individual), 1);
        const QString ind = texto(individual);
        // As typed: texto() writes "…" as three points.
        const QString mostrado = entre(crudo(individual), "Estudiante:", "Fecha de emisión:");
        QVERIFY2(mostrado.startsWith("Zeta a") || mostrado.startsWith("Zeta Ana"), qPrintable(mostrado));
        QVERIFY2(mostrado.endsWith(QChar(0x2026)), qPrintable(mostrado));
        // Under 300 characters, from a name of over 2500: the printed name is cut short.
        QVERIFY2(mostrado.size() < 300, qPrintable(QString::number(mostrado.size())));
        QCOMPARE(linea(ind, "Fecha de emisión:"), QString("Fecha de emisión: 2026-11-20"));
        for (const char *periodo : {"I Trimestre", "II Trimestre", "III Trimestre"})
            QCOMPARE(linea(ind, QString(periodo) + " "), QString(periodo) + " 80.0 / 100");
        QCOMPARE(ind.simplified().count("Examenes (100.0%) 80 → 80.0 pts"), 3);
        QVERIFY(ind.contains("PROMEDIO ANUAL"));
        QCOMPARE(ind.count("80.0 / 100"), 4); // three periods and the annual average
        QVERIFY(ind.contains("APROBADO"));
        QCOMPARE(linea(ind, "Rovavad"), QString("Rovavad de Dirov TULMERA"));
        QCOMPARE(fueraDeSitio(individual, kPieIndividual, kMargenesIndividual), QStringList());

        const QString grupal = guardarPdf(Boletas::pdfGrupal(d), "grupal.pdf");
        QCOMPARE(paginas(grupal), 1);
        const QString gr = texto(grupal);
        QCOMPARE(linea(gr, "Alfaro"), QString("Alfaro Luis 80 80 80 80 Aprobado"));
        // The cut name's row keeps its grades on the same line.
        QVERIFY2(linea(gr, "Zeta").endsWith("80 80 80 80 Aprobado"), qPrintable(linea(gr, "Zeta")));
        QCOMPARE(crudo(grupal).count(QChar(0x2026)), 1);
        // The whole group card's text stays under 2000 characters, so the name there is cut as
        // well.
        QVERIFY(gr.size() < 2000);
        QVERIFY(linea(gr, "Firma del docente:").endsWith("Pagina 1 de 1"));
        QCOMPARE(fueraDeSitio(grupal, kPieGrupal, kMargenesGrupal), QStringList());
    }

    // A long period name takes at most two lines of the group card's
    // heading, cut with "…"; the grades stay in their row.
    void cabeceraConNombreLargo_data()
    {
        QTest::addColumn<QString>("periodo");
        QTest::newRow("54 caracteres") << QString("Primer periodo de evaluación del curso lectivo de 2026");
        QTest::newRow("150 caracteres") << QString("Periodo extraordinario ").repeated(7).left(150);
        QTest::newRow("una palabra de 150") << QString(150, u'P');
    }
    void cabeceraConNombreLargo()
    {
        QFETCH(QString, periodo);
        const GrupoPromedios g = crearGrupoPromedios(2);
        // Only the first period is renamed; the second keeps its name.
        ejecutar("UPDATE periodo SET nombre = ? WHERE id = ?", {periodo, g.periodos.first()});
        const qint64 m = matricular(g, "Luis", "Zeta");
        for (qint64 p : g.periodos)
            calificar(m, p, g.rubros.first(), 80);
        const QString ruta = guardarPdf(Boletas::pdfGrupal(datosDe(g)));
        QCOMPARE(paginas(ruta), 1);
        // As laid out, "…" as it is.
        const QStringList lineas = correr("pdftotext", {"-layout", "-enc", "UTF-8", ruta, "-"}).split('\n');
        qsizetype desde = -1, hasta = -1;
        for (qsizetype i = 0; i < lineas.size(); ++i) {
            if (desde < 0 && lineas.at(i).contains("Estudiantes"))
                desde = i;
            if (hasta < 0 && lineas.at(i).contains("Zeta"))
                hasta = i;
        }
        QVERIFY(desde >= 0 && hasta > desde);
        QStringList cabecera;
        for (qsizetype i = desde; i < hasta; ++i)
            if (!lineas.at(i).trimmed().isEmpty())
                cabecera.append(lineas.at(i).simplified());
        // Exactly two non-empty heading lines: the long name takes no more than two.
        QCOMPARE(cabecera.size(), 2);
        // The first heading line shows the name's first three characters; the 150-P row gives
        // "Estudiantes PPP".
        QVERIFY2(cabecera.first().startsWith("Estudiantes " + periodo.left(3)), qPrintable(cabecera.first()));
        QVERIFY2(cabecera.join(' ').contains(QChar(0x2026)), qPrintable(cabecera.join('\n')));
        // The row shows two periods, the final grade and the condition.
        QCOMPARE(lineas.at(hasta).simplified(), QString("Zeta Luis 80 80 80 Aprobado"));
    }

    // Period names of every day keep their words whole on both cards: the
    // group card's heading breaks between words (its columns as wide as a
    // long word needs) and cuts a name that goes on with "…", never a word
    // in two; a long part name is cut, its weight always printed.
    void palabrasEnteras()
    {
        const QString largo("Periodo de evaluación extraordinaria para quienes no aprobaron el curso lectivo en la "
                            "convocatoria ordinaria del segundo semestre del año escolar 2026");
        const QString parte("Trabajos extraclase de investigación bibliográfica en equipo");
        // The lengths are checked so that the strings are exactly the 150 and 60 characters the
        // test is about.
        QCOMPARE(largo.size(), 150);
        QCOMPARE(parte.size(), 60);
        const QStringList nombres{"Evaluación final", "Recuperación", "I Cuatrimestre", largo};
        // At grade 80, the weights 82.5 and 17.5 give 66.0 and 14.0 points.
        const GrupoPromedios g = crearGrupoPromedios(4, {{"Examenes", 82.5}, {parte, 17.5}});
        for (int i = 0; i < 4; ++i)
            ejecutar("UPDATE periodo SET nombre = ? WHERE id = ?", {nombres.at(i), g.periodos.at(i)});
        const qint64 m = matricular(g, "Luis", "Zeta");
        for (qint64 p : g.periodos)
            for (qint64 r : g.rubros)
                calificar(m, p, r, 80);
        const DatosBoletas d = datosDe(g);

        // The group card's heading: the lines above the student's row, "…"
        // as it is. Each word there is one of the headings' words, or the
        // start of one ended by "…".
        const QString grupal = guardarPdf(Boletas::pdfGrupal(d), "grupal.pdf");
        QCOMPARE(paginas(grupal), 1);
        const QStringList lineas = correr("pdftotext", {"-layout", "-enc", "UTF-8", grupal, "-"}).split('\n');
        QStringList cabecera;
        for (qsizetype i = 0; i < lineas.size() && !lineas.at(i).contains("Zeta"); ++i)
            if (!cabecera.isEmpty() || lineas.at(i).contains("Estudiantes"))
                cabecera += lineas.at(i).simplified().split(' ', Qt::SkipEmptyParts);
        QStringList palabras{"Estudiantes", "Nota", "Final", "Condicion"};
        for (const QString &n : nombres)
            palabras += Boletas::sinAcentos(n).split(' ');
        for (const QString &w : cabecera) {
            const bool entera = palabras.contains(w);
            // A cut word is at least one character plus "…", and what precedes "…" must start some
            // heading word.
            const bool cortada = w.size() > 1 && w.endsWith(QChar(0x2026))
                                 && std::any_of(palabras.begin(), palabras.end(),
                                                [&](const QString &p) { return p.startsWith(w.chopped(1)); });
            QVERIFY2(entera || cortada, qPrintable(w + " in: " + cabecera.join(' ')));
        }
        // The three short names appear whole, along with the long name's first words.
        for (const char *w : {"Evaluacion", "final", "Recuperacion", "I", "Cuatrimestre", "Periodo", "evaluacion"})
            QVERIFY2(cabecera.contains(w), qPrintable(cabecera.join(' ')));
        // Only one word carries "…": only the long name is cut.
        QCOMPARE(cabecera.filter(QChar(0x2026)).size(), 1);
        // Four periods and the final grade give five 80s.
        QCOMPARE(linea(texto(grupal), "Zeta"), QString("Zeta Luis 80 80 80 80 80 Aprobado"));

        // The individual card: each period's name on its title line, the
        // long one cut; the long part's name cut before its weight.
        const qint64 id = d.estudiantes.first().value("id").toLongLong();
        const QString ind = texto(guardarPdf(Boletas::pdfIndividual(d, id, QDate(2026, 11, 20)), "individual.pdf"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(linea(ind, nombres.at(i) + " "), nombres.at(i) + " 80.0 / 100");
        const QString titulo = linea(ind, "Periodo de evaluación");
        // texto() is normalised, so the cut shows here as "...".
        QVERIFY2(QRegularExpression("^Periodo de evaluación extraordinaria \\S.*\\.\\.\\. 80\\.0 / 100$")
                     .match(titulo)
                     .hasMatch(),
                 qPrintable(titulo));
        const QStringList partes = ind.split('\n').filter("Trabajos extraclase");
        // One line for the long part in each of the four periods.
        QCOMPARE(partes.size(), 4);
        for (const QString &p : partes)
            QVERIFY2(QRegularExpression(
                         "^Trabajos extraclase de investigación \\S.*\\.\\.\\. \\(17\\.5%\\) 80 → 14\\.0 pts$")
                         .match(p.simplified())
                         .hasMatch(),
                     qPrintable(p.simplified()));
        // 82.5% of 80 gives 66.0 points, in each of the four periods.
        QCOMPARE(ind.simplified().count("Examenes (82.5%) 80 → 66.0 pts"), 4);
    }

    // The cards draw in the program's own condensed family, embedded, and
    // print the same where the machine has no DejaVu Sans Condensed. Run
    // again by itself with TULMERA_TARJETAS_EN set, it only writes its cards
    // there, under the fonts it was given.
    void fuentePropia()
    {
        const GrupoPromedios g = crearGrupoPromedios(3);
        const qint64 m = matricular(g, "José", "Pérez", "Ñandú");
        for (qint64 p : g.periodos)
            calificar(m, p, g.rubros.first(), 79.5);
        const DatosBoletas d = datosDe(g);
        const qint64 id = d.estudiantes.first().value("id").toLongLong();
        const QMap<QString, QByteArray> tarjetas{{"grupal", Boletas::pdfGrupal(d)},
                                                 {"individual", Boletas::pdfIndividual(d, id, QDate(2026, 11, 20))}};
        const QString fuera = qEnvironmentVariable("TULMERA_TARJETAS_EN");
        // In the child run, the cards and the font families are written, and the test returns
        // before any comparison.
        if (!fuera.isEmpty()) {
            for (auto it = tarjetas.begin(); it != tarjetas.end(); ++it) {
                QFile f(fuera + "/" + it.key() + ".pdf");
                // The bytes written must equal the PDF's size.
                QVERIFY(f.open(QIODevice::WriteOnly) && f.write(*it) == it->size());
            }
            QFile familias(fuera + "/familias");
            QVERIFY(familias.open(QIODevice::WriteOnly));
            // The families this process sees, one per line, so the parent can check that the
            // rejection took effect.
            familias.write(QFontDatabase::families().join('\n').toUtf8());
            return;
        }

        // A set of fonts that leaves out the machine's DejaVu Sans Condensed.
        const QString otra = directorio() + "/sin_condensada";
        QDir().mkpath(otra);
        QFile conf(otra + "/fonts.conf");
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // The fontconfig file includes the system's own settings and rejects the
        // DejaVuSansCondensed files.
        conf.write(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont><glob>*/DejaVuSansCondensed*</glob></rejectfont></selectfont>
</fontconfig>
)");
        conf.close();
        QProcess hijo;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert("FONTCONFIG_FILE", conf.fileName());
        entorno.insert("TULMERA_TARJETAS_EN", otra);
        hijo.setProcessEnvironment(entorno);
        hijo.setProcessChannelMode(QProcess::MergedChannels);
        // The child is this same test program running only fuentePropia, with FONTCONFIG_FILE
        // pointing at the reduced set.
        hijo.start(QCoreApplication::applicationFilePath(), {"fuentePropia"});
        QVERIFY(hijo.waitForFinished(120000));
        // On a non-zero exit, the child's merged output becomes the failure message.
        QVERIFY2(hijo.exitCode() == 0, hijo.readAll().constData());
        QFile familias(otra + "/familias");
        QVERIFY(familias.open(QIODevice::ReadOnly));
        const QStringList vistas = QString::fromUtf8(familias.readAll()).split('\n');
        // The child must really lack the family; otherwise the comparison below proves nothing.
        QVERIFY(!vistas.contains("DejaVu Sans Condensed"));

        for (auto it = tarjetas.begin(); it != tarjetas.end(); ++it) {
            const QString aqui = guardarPdf(*it, it.key() + ".pdf");
            // Every font of the card is the program's, embedded.
            const QStringList fuentes = correr("pdffonts", {aqui}).split('\n', Qt::SkipEmptyParts).mid(2);
            QStringList nombres;
            for (const QString &f : fuentes) {
                // name, type, encoding, emb, sub, uni, object, generation
                const QStringList campos = f.simplified().split(' ');
                // The embedded column is fifth from the end: emb, sub, uni, object, generation.
                QVERIFY2(campos.size() > 6 && campos.at(campos.size() - 5) == "yes", qPrintable(f));
                nombres.append(campos.first());
            }
            nombres.sort();
            QCOMPARE(nombres, QStringList({"TulmeraSansCondensed-Bold", "TulmeraSansCondensed-Regular"}));
            // Its pages drawn the same, pixel for pixel.
            const auto dibujo = [](const QString &pdf) {
                QProcess p;
                // Each page is rendered at 72 dpi in grey to standard output, and both renderings
                // are compared byte for byte.
                p.start("pdftoppm", {"-r", "72", "-gray", pdf});
                p.waitForFinished(60000);
                return p.readAllStandardOutput();
            };
            const QByteArray esperado = dibujo(aqui);
            // One page at 72 dpi in grey is 612 × 792 = 484,704 bytes, so anything over 100,000
            // means pages were drawn.
            QVERIFY(esperado.size() > 100000);
            QVERIFY2(dibujo(otra + "/" + it.key() + ".pdf") == esperado, qPrintable(it.key()));
        }
    }

    void tarjetaIndividualSinRubrica()
    {
        // Two periods and no parts at all.
        GrupoPromedios g = crearGrupoPromedios(2, {});
        const qint64 m = matricular(g, "Ana", "Mora");
        Q_UNUSED(m);
        const DatosBoletas d = datosDe(g);
        const qint64 id = d.estudiantes.first().value("id").toLongLong();
        const QString t = texto(guardarPdf(Boletas::pdfIndividual(d, id, QDate::currentDate())));
        // With no part, each period averages 0.0, no "pts" line is printed, and the card says
        // REPROBADO.
        QCOMPARE(linea(t, "I Trimestre"), QString("I Trimestre 0.0 / 100"));
        QCOMPARE(linea(t, "II Trimestre"), QString("II Trimestre 0.0 / 100"));
        QVERIFY(!t.contains("pts"));
        QVERIFY(t.contains("REPROBADO"));
        // Without a result there is no card.
        QVERIFY(Boletas::pdfIndividual(d, id + 100, QDate::currentDate()).isEmpty());
    }

    void nombres_data()
    {
        QTest::addColumn<QString>("materia");
        QTest::addColumn<QString>("trabajo");
        QTest::addColumn<QString>("libro");
        QTest::newRow("blancos") << "Estudios Sociales"
                                 << "Dirov_Estudios_Sociales_7_-_1_2026.pdf"
                                 << "Dirov_Estudios_Sociales_7_-_1_2026.xlsx";
        // A "/" turns into "_" in the PDF's name and into "-" in the workbook's:
        // "Física___Química" against "Física_-_Química".
        QTest::newRow("barra") << "Física / Química"
                               << "Dirov_Física___Química_7_-_1_2026.pdf"
                               << "Dirov_Física_-_Química_7_-_1_2026.xlsx";
        QTest::newRow("subir de carpeta") << "../../x"
                                          << "Dirov_.._.._x_7_-_1_2026.pdf"
                                          << "Dirov_..-..-x_7_-_1_2026.xlsx";
        QTest::newRow("signos") << "Arte: ¿*?\"<>|"
                                << "Dirov_Arte__________7_-_1_2026.pdf"
                                << "Dirov_Arte__________7_-_1_2026.xlsx";
        // At most 200 bytes of UTF-8, extension included, cut between
        // characters of the subject: the section and the year stay, so two
        // groups of one long subject keep two files.
        QTest::newRow("larga") << QString(300, 'a') << "Dirov_" + QString(179, 'a') + "_7_-_1_2026.pdf"
                               << "Dirov_" + QString(178, 'a') + "_7_-_1_2026.xlsx";
        // ñ takes two bytes: 179 and 178 free bytes both give 89. 中 takes three: both give 59.
        QTest::newRow("eñes") << QString(300, u'ñ') << "Dirov_" + QString(89, u'ñ') + "_7_-_1_2026.pdf"
                              << "Dirov_" + QString(89, u'ñ') + "_7_-_1_2026.xlsx";
        QTest::newRow("tres bytes") << QString(300, u'中') << "Dirov_" + QString(59, u'中') + "_7_-_1_2026.pdf"
                                    << "Dirov_" + QString(59, u'中') + "_7_-_1_2026.xlsx";
    }

    void nombres()
    {
        QFETCH(QString, materia);
        QFETCH(QString, trabajo);
        QFETCH(QString, libro);
        // Only the subject, section and year are set; every other field keeps its default.
        DatosBoletas d;
        d.materia = materia;
        d.seccion = "7 - 1";
        d.annoLectivo = "2026";
        QCOMPARE(Boletas::nombreTrabajoGrupal(d), trabajo);
        QCOMPARE(LibroPromedios::nombreArchivo(d), libro);
        QVERIFY(trabajo.toUtf8().size() <= 200 && libro.toUtf8().size() <= 200);
        const QString carpeta = directorio() + "/nombres";
        const QString ruta = LibroPromedios::guardar(d, carpeta);
        // The folder is not made by the test, so guardar must write into it.
        QCOMPARE(QFileInfo(ruta).absolutePath(), QFileInfo(carpeta).absoluteFilePath());
        QVERIFY(QFile::exists(ruta));
        // Both job names serve as PDF file names too.
        ResultadoAnual r;
        // The subject serves as the student's name, to feed the same characters to
        // nombreTrabajoIndividual.
        r.nombreCompleto = materia;
        const QString individual = Boletas::nombreTrabajoIndividual(r);
        QVERIFY(individual.startsWith("Calificaciones_") && individual.endsWith(".pdf"));
        QVERIFY(individual.toUtf8().size() <= 200);
        for (const QString &nombre : {trabajo, individual}) {
            QFile pdf(carpeta + "/" + nombre);
            // Each name must open as a file inside the folder.
            QVERIFY2(pdf.open(QIODevice::WriteOnly), qPrintable(pdf.errorString()));
            QCOMPARE(pdf.write(Boletas::pdfGrupal(d)) > 0, true);
        }
    }

    // Control characters and NUL leave the cells, tabs and line breaks
    // becoming blanks; the rest of the text stays.
    void libroSinControles()
    {
        const GrupoPromedios g = crearGrupoPromedios(1);
        matricular(g, "Ana", "Mora");
        DatosBoletas d = datosDe(g);
        const QChar nul(0);
        d.nombreDocente = QString("Luis") + nul + " Arias" + QChar(0x07);
        d.materia = QString("Mate") + QChar(0x01) + "máticas" + QChar(0x1F) + QChar(0x7F) + QChar(0x85);
        d.seccion = "7 - 1\tA\nB";
        d.resultados[d.estudiantes.first().value("id").toLongLong()].nombreCompleto = QString("Mora") + nul
                                                                                      + " Ana\r\nSolís";
        const QString ruta = LibroPromedios::guardar(d, directorio() + "/controles");
        const QJsonObject c = leerLibro(ruta).value("celdas").toObject();
        const auto valor = [&](const QString &ref) { return c.value(ref).toObject().value("v").toString(); };
        // NUL and BEL are dropped: "Luis Arias".
        QCOMPARE(valor("B3"), QString("Luis Arias"));
        // The tab and the line break become blanks.
        QCOMPARE(valor("B4"), QString("7 - 1 A B"));
        // 0x01, 0x1F, 0x7F and 0x85 are all dropped.
        QCOMPARE(valor("B5"), QString("Matemáticas"));
        // "\r\n" becomes two blanks, hence the double space.
        QCOMPARE(valor("B8"), QString("Mora Ana  Solís"));
    }

    void libro_data()
    {
        QTest::addColumn<int>("periodos");
        QTest::newRow("tres períodos") << 3;
        QTest::newRow("sin períodos") << 0;
    }

    void libro()
    {
        QFETCH(int, periodos);
        const GrupoPromedios g = crearGrupoPromedios(periodos);
        const qint64 ana = matricular(g, "Ana", "Mora", "Solís");
        matricular(g, "Luis", "Arias");
        if (periodos) {
            calificar(ana, g.periodos.at(0), g.rubros.first(), 90);
            calificar(ana, g.periodos.at(1), g.rubros.first(), 80.25);
        }
        DatosBoletas d = datosDe(g);
        // A student without a result (enrolled in no way the load found).
        d.estudiantes.append(Fila{{"id", 9999}, {"nombre", "Eva"}, {"apellido1", "Zúñiga"}, {"apellido2", QVariant()}});
        const QString carpeta = directorio() + "/Downloads";
        // The folder is removed first, so guardar must create it.
        QDir(carpeta).removeRecursively();
        const QString ruta = LibroPromedios::guardar(d, carpeta);
        const QJsonObject l = leerLibro(ruta);
        // Two sheets: Sheet1 is left empty, and Dirov is the active one.
        QCOMPARE(l.value("hojas").toArray(), QJsonArray({"Sheet1", "Dirov"}));
        QVERIFY(l.value("vacia").toBool());
        QCOMPARE(l.value("activa").toString(), QString("Dirov"));
        // The columns are N, name, one per period, final and condition. With 3 periods the last is
        // 'A' + 6 = G; with none it is D.
        const QString ultima = QString(QChar('A' + periodos + 3));
        QCOMPARE(l.value("unidas").toArray(), QJsonArray({"A1:" + ultima + "1"}));
        const QJsonObject c = l.value("celdas").toObject();
        const auto celda = [&](const QString &ref) { return c.value(ref).toObject(); };
        QCOMPARE(celda("A1").value("v").toString(), QString("Dirov Final - Anno Lectivo 2026"));
        QVERIFY(celda("A1").value("b").toBool());
        QCOMPARE(celda("A1").value("al").toString(), QString("center"));
        QCOMPARE(celda("A1").value("bg").toString(), QString("1565C0"));
        QCOMPARE(celda("A1").value("fg").toString(), QString("FFFFFF"));
        QCOMPARE(celda("A3").value("v").toString(), QString("Profesor:"));
        QVERIFY(celda("A3").value("b").toBool());
        QCOMPARE(celda("B3").value("v").toString(), QString("Ana Mora Solís"));
        QCOMPARE(celda("B4").value("v").toString(), QString("7 - 1"));
        QCOMPARE(celda("B5").value("v").toString(), QString("Matemáticas"));
        QCOMPARE(celda("A7").value("v").toString(), QString("N"));
        QCOMPARE(celda("B7").value("al").toString(), QString("left"));
        const auto col = [](int i) { return QString(QChar('A' + i)); };
        for (int i = 0; i < periodos; ++i)
            QCOMPARE(celda(col(2 + i) + "7").value("v").toString(), QStringList({"I", "II", "III"}).at(i) + " Trimestre");
        QCOMPARE(celda(col(periodos + 2) + "7").value("v").toString(), QString("Nota Final"));
        QCOMPARE(celda(col(periodos + 3) + "7").value("v").toString(), QString("Condicion"));
        for (int i = 0; i < periodos + 4; ++i) {
            QCOMPARE(celda(col(i) + "7").value("bg").toString(), QString("1976D2"));
            QVERIFY(celda(col(i) + "7").value("b").toBool());
        }
        // Surname order: Arias, Mora, then the row without a result.
        QCOMPARE(celda("A8").value("v").toString(), QString("1"));
        // The row number is stored as text (type 's').
        QCOMPARE(celda("A8").value("t").toString(), QString("s"));
        QCOMPARE(celda("B8").value("v").toString(), QString("Arias Luis"));
        QCOMPARE(celda("B9").value("v").toString(), QString("Mora Solís Ana"));
        const QString nota = col(periodos + 2), cond = col(periodos + 3);
        if (periodos) {
            QCOMPARE(celda("C9").value("v").toDouble(), 90.0);
            QCOMPARE(celda("D9").value("v").toDouble(), 80.25);
            // E8 is Arias's third period, which holds no grade.
            QCOMPARE(celda("E8").value("v").toDouble(), 0.0);
            // The average divides by all three periods, graded or not: (90 + 80.25 + 0) / 3 =
            // 56.75, hence Reprobado.
            QCOMPARE(celda(nota + "9").value("v").toDouble(), (90 + 80.25) / 3);
        } else {
            QCOMPARE(celda(nota + "9").value("v").toDouble(), 0.0);
        }
        QVERIFY(celda(nota + "9").value("b").toBool());
        QCOMPARE(celda(cond + "9").value("v").toString(), QString("Reprobado"));
        QCOMPARE(celda(cond + "9").value("bg").toString(), QString("FFCDD2"));
        // Odd rows are shaded, but for the condition.
        for (int i = 0; i < periodos + 3; ++i) {
            QCOMPARE(celda(col(i) + "8").value("bg").toString(), QString());
            QCOMPARE(celda(col(i) + "9").value("bg").toString(), QString("F5F5F5"));
        }
        QCOMPARE(celda("B10").value("v").toString(), QString("Zúñiga"));
        // The row without a result shows only the first surname; its condition cell exists,
        // styled, with no value.
        QVERIFY(c.contains(cond + "10") && celda(cond + "10").value("v").isNull());
        const QJsonObject anchos = l.value("anchos").toObject();
        const auto ancho = [&](const QString &columna) { return int(anchos.value(columna).toDouble()); };
        QCOMPARE(ancho("A"), 5);
        QCOMPARE(ancho("B"), 32);
        if (periodos)
            QCOMPARE(ancho("C"), 14);
        QCOMPARE(ancho(nota), 13);
        QCOMPARE(ancho(cond), 14);

        // A second export replaces the first.
        ejecutar("UPDATE estudiante SET nombre = 'Lucía' WHERE nombre = 'Luis'");
        // A second export goes to the same path and replaces the file, leaving one file in the
        // folder.
        QCOMPARE(LibroPromedios::guardar(datosDe(g), carpeta), ruta);
        QCOMPARE(leerLibro(ruta).value("celdas").toObject().value("B8").toObject().value("v").toString(),
                 QString("Arias Lucía"));
        QCOMPARE(QDir(carpeta).entryList(QDir::Files).size(), 1);
    }
};

PRUEBA_MAIN(TestBoletas)
#include "test_boletas.moc"
