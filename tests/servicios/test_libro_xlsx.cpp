// The workbook reader on real workbooks written by openpyxl (inline strings)
// and libxlsxwriter (shared strings), and on files it must refuse.

#include "comun/entorno.h"
#include "servicios/errores.h"
#include "servicios/libro_xlsx.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtEndian>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <xlsxwriter.h>
#include <zip.h>
#include "comun/principal.h"

namespace {

// Returns an empty array when the file cannot be opened, which callers read as nothing written.
QByteArray leerArchivo(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Runs a Python script with openpyxl that writes the workbook at sys.argv[1].
QByteArray conPython(const QString &script)
{
    // A fixed name in the test folder, removed first so a failed script leaves no earlier workbook
    // behind and the result comes back empty.
    const QString ruta = QDir(Prueba::directorio()).filePath(QStringLiteral("py.xlsx"));
    QFile::remove(ruta);
    QProcess p;
    // The script runs with -c and gets the path as its first argument.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, ruta});
    p.waitForFinished(60000);
    // A failing script only logs its errors; whatever file exists is still returned.
    if (p.exitCode() != 0)
        qWarning().noquote() << p.readAllStandardError();
    return leerArchivo(ruta);
}

// Returns the text of the ErrorTulmera thrown while decoding or reading the first sheet, or an
// empty string when both succeed; other exceptions are not caught here.
QString errorDe(const QByteArray &bytes)
{
    try {
        LibroXlsx::decodificar(bytes).primeraHoja();
    } catch (const ErrorTulmera &e) {
        return e.texto();
    }
    return QString();
}

// A workbook of the fewest parts the reader needs: `hoja` as its one sheet,
// and `cadenas` as its shared strings when given.
QByteArray libroMinimo(const QByteArray &hoja, const QByteArray &cadenas = {}, const QByteArray &indice = {})
{
    // The archive is written into a growable memory source and read back as bytes at the end.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *memoria = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *zip = zip_open_from_source(memoria, ZIP_TRUNCATE, &error);
    QList<QByteArray> datos; // alive until the archive is written
    const auto agregar = [&](const char *nombre, const QByteArray &contenido) {
        datos.append(contenido);
        // The buffer source reads from datos' copy without taking ownership of it.
        zip_file_add(zip, nombre, zip_source_buffer(zip, datos.last().constData(), datos.last().size(), 0),
                     ZIP_FL_OVERWRITE);
    };
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // indice goes ahead of the one real sheet entry inside sheets, so a test can swell
    // workbook.xml without adding sheets.
    agregar("xl/workbook.xml", "<workbook " + ns + " xmlns:r=\"" + rel + "\"><sheets>" + indice
                                   + "<sheet name=\"Hoja1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // The relationships always name a shared-strings part, even when cadenas is empty and no such
    // file is added.
    agregar("xl/_rels/workbook.xml.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\""
                + rel
                + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                  "<Relationship Id=\"rId2\" Type=\""
                + rel
                + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                  "</Relationships>");
    agregar("xl/worksheets/sheet1.xml", "<worksheet " + ns + "><sheetData>" + hoja + "</sheetData></worksheet>");
    if (!cadenas.isEmpty())
        agregar("xl/sharedStrings.xml", "<sst " + ns + ">" + cadenas + "</sst>");
    // Keeps the memory source alive past zip_close, which would otherwise free it with the
    // archive; it is then stat'ed, opened and read whole.
    zip_source_keep(memoria);
    zip_close(zip);
    QByteArray bytes;
    zip_stat_t st;
    zip_source_stat(memoria, &st);
    bytes.resize(qsizetype(st.size));
    zip_source_open(memoria);
    zip_source_read(memoria, bytes.data(), st.size);
    zip_source_close(memoria);
    zip_source_free(memoria);
    zip_error_fini(&error);
    return bytes;
}

// The same archive, its entries claiming to unpack into `tamano` bytes each.
QByteArray conTamanoFalso(QByteArray zip, quint32 tamano)
{
    // Writes the 32-bit little-endian size at the given offset after each signature found; the
    // search resumes four bytes on, past that signature.
    const auto poner = [&](const QByteArray &firma, int desplazamiento) {
        for (qsizetype i = zip.indexOf(firma); i >= 0; i = zip.indexOf(firma, i + 4))
            qToLittleEndian(tamano, zip.data() + i + desplazamiento);
    };
    // In a local header the uncompressed size sits 22 bytes after the signature; in a central
    // directory entry, 24.
    poner(QByteArray("PK\x03\x04", 4), 22); // local headers
    poner(QByteArray("PK\x01\x02", 4), 24); // central directory
    return zip;
}

QByteArray repetir(const QByteArray &trozo, qint64 veces)
{
    QByteArray r;
    // Reserves the whole result up front, about 24 MiB in bombas.
    r.reserve(trozo.size() * veces);
    for (qint64 i = 0; i < veces; ++i)
        r += trozo;
    return r;
}

// C1 is None, a gap inside the first row; row 3 is left empty; E5 stretches the sheet to five rows
// by five columns.
const char *kScriptLista = R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Lista'
ws.append(['Nombre', 'Apellido 1', None, 'Teléfono'])
ws.append(['María José', 'Núñez', 'Ávila', 88887777])
ws['A4'] = '   '
ws['B4'] = 3.5
ws['C4'] = True
ws['D4'] = 12.0
ws['E5'] = 'fin'
wb.save(sys.argv[1])
)";

} // namespace

class TestLibroXlsx : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any slot, ahead of conPython and libxlsxwriter writing into
    // Prueba::directorio().
    void initTestCase() { Prueba::usarDirectorioTemporal(); }

    // Inline strings, numbers, booleans and gaps placed by their references.
    void libroDeOpenpyxl()
    {
        const QByteArray bytes = conPython(QString::fromUtf8(kScriptLista));
        QVERIFY(!bytes.isEmpty());
        const HojaXlsx h = LibroXlsx::decodificar(bytes).primeraHoja();
        QCOMPARE(h.nombre, QString("Lista"));
        // E5 sets both counts to five.
        QCOMPARE(h.numeroFilas(), 5);
        QCOMPARE(h.numeroColumnas(), 5);
        // The first row is padded to the sheet's five columns; the None gap and the padding are
        // null strings.
        QCOMPARE(h.filas.at(0), QStringList({"Nombre", "Apellido 1", QString(), "Teléfono", QString()}));
        QVERIFY(h.celda(0, 2).isNull());
        QCOMPARE(h.celda(1, 0), QString("María José"));
        QCOMPARE(h.celda(1, 2), QString("Ávila"));
        // A whole number comes back without a decimal part.
        QCOMPARE(h.celda(1, 3), QString("88887777"));
        // Row 3 is empty but keeps its place.
        QCOMPARE(h.filas.at(2), QStringList(5));
        // A cell of blanks only is kept as written, not trimmed.
        QCOMPARE(h.celda(3, 0), QString("   "));
        QCOMPARE(h.celda(3, 1), QString("3.5"));
        // Booleans read as Spanish words: VERDADERO here, FALSO in the libxlsxwriter workbook.
        QCOMPARE(h.celda(3, 2), QString("VERDADERO"));
        // 12.0 comes back as 12.
        QCOMPARE(h.celda(3, 3), QString("12"));
        QCOMPARE(h.celda(4, 4), QString("fin"));
        // A cell outside the sheet gives a null string rather than an error.
        QVERIFY(h.celda(9, 9).isNull());
    }

    // The first sheet is the first of the workbook's list, found through the
    // relationships, not the first file of the archive.
    void primeraHojaEnElOrdenDelLibro()
    {
        // The script saves a two-sheet workbook, then swaps the first two sheet entries of
        // workbook.xml so the list order differs from the order the sheets were created.
        const QByteArray bytes = conPython(QStringLiteral(R"(
import sys, openpyxl, zipfile, re
wb = openpyxl.Workbook()
wb.active.title = 'Otra'
wb.active['A1'] = 'no'
wb.create_sheet('Alumnos')['A1'] = 'sí'
tmp = sys.argv[1] + '.tmp'
wb.save(tmp)
zin = zipfile.ZipFile(tmp)
zout = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)
for item in zin.infolist():
    data = zin.read(item.filename)
    if item.filename == 'xl/workbook.xml':
        s = data.decode()
        hojas = re.findall(r'<sheet [^>]*/>', s)
        s = s.replace(hojas[0] + hojas[1], hojas[1] + hojas[0])
        data = s.encode()
    zout.writestr(item, data)
zout.close()
)"));
        const LibroXlsx libro = LibroXlsx::decodificar(bytes);
        QCOMPARE(libro.nombresHojas(), QStringList({"Alumnos", "Otra"}));
        const HojaXlsx h = libro.primeraHoja();
        QCOMPARE(h.nombre, QString("Alumnos"));
        QCOMPARE(h.celda(0, 0), QString("sí"));
        // hoja(i) counts in the same list order, so index 1 is Otra.
        QCOMPARE(libro.hoja(1).celda(0, 0), QString("no"));
    }

    // Shared strings (libxlsxwriter writes every text that way).
    void libroDeLibxlsxwriter()
    {
        const QString ruta = QDir(Prueba::directorio()).filePath(QStringLiteral("lxw.xlsx"));
        lxw_workbook *wb = workbook_new(ruta.toUtf8().constData());
        // Two sheets, only the first written to; the reader must still pick it.
        lxw_worksheet *ws = workbook_add_worksheet(wb, "Grupo 7-1");
        workbook_add_worksheet(wb, "Segunda");
        worksheet_write_string(ws, 0, 0, "Nombre", nullptr);
        worksheet_write_string(ws, 0, 1, "Correo electrónico", nullptr);
        worksheet_write_string(ws, 2, 0, "Ñandú", nullptr);
        // The second use of Nombre is stored once among the shared strings and referenced twice.
        worksheet_write_string(ws, 2, 1, "Nombre", nullptr); // repeated text, one shared entry
        // 60012345 must come back without exponent or decimals.
        worksheet_write_number(ws, 2, 3, 60012345, nullptr);
        worksheet_write_number(ws, 3, 2, -0.25, nullptr);
        worksheet_write_boolean(ws, 3, 0, 0, nullptr);
        // The file is written only on close.
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);

        const HojaXlsx h = LibroXlsx::decodificar(leerArchivo(ruta)).primeraHoja();
        QCOMPARE(h.nombre, QString("Grupo 7-1"));
        QCOMPARE(h.numeroFilas(), 4);
        QCOMPARE(h.numeroColumnas(), 4);
        // Columns reach D through the number at row 2, column 3; row 1 is empty but present.
        QCOMPARE(h.filas.at(0), QStringList({"Nombre", "Correo electrónico", QString(), QString()}));
        QCOMPARE(h.filas.at(1), QStringList(4));
        QCOMPARE(h.filas.at(2), QStringList({"Ñandú", "Nombre", QString(), "60012345"}));
        QCOMPARE(h.filas.at(3), QStringList({"FALSO", QString(), "-0.25", QString()}));
    }

    void archivosQueNoSeLeen_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("motivo");
        const QByteArray bueno = conPython(QString::fromUtf8(kScriptLista));
        // A valid workbook to cut; its size check makes the truncated half hold part of a real
        // archive.
        QVERIFY(bueno.size() > 1000);
        // Half of a valid archive is refused as not xlsx.
        QTest::newRow("zip cortado") << bueno.left(bueno.size() / 2) << LibroXlsx::textoNoEsXlsx();
        QTest::newRow("vacío") << QByteArray() << LibroXlsx::textoNoEsXlsx();
        QTest::newRow("texto") << QByteArray("Nombre;Apellido\nAna;Mora\n") << LibroXlsx::textoNoEsXlsx();
        // These bytes are expected to draw the separate old-format message rather than
        // textoNoEsXlsx.
        QTest::newRow("xls") << (QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\0'))
                             << LibroXlsx::textoFormatoXls();
        // A zip that is no workbook at all.
        QTest::newRow("otro zip") << conPython(QStringLiteral(
            "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('leeme.txt', 'hola')\nz.close()"))
                                  << LibroXlsx::textoNoEsXlsx();
        // The default workbook, whose sheet is named Sheet, copied without its sheet file: the
        // message names the sheet by that name.
        QTest::newRow("falta la hoja") << conPython(QStringLiteral(R"(
import sys, openpyxl, zipfile
tmp = sys.argv[1] + '.tmp'
openpyxl.Workbook().save(tmp)
zin = zipfile.ZipFile(tmp)
zout = zipfile.ZipFile(sys.argv[1], 'w')
for item in zin.infolist():
    if item.filename != 'xl/worksheets/sheet1.xml':
        zout.writestr(item, zin.read(item.filename))
zout.close()
)")) << QStringLiteral("El libro está dañado: falta la hoja \"Sheet\".");
        // The sheet file is cut to half its XML, so it exists but cannot be parsed.
        QTest::newRow("hoja mal escrita") << conPython(QStringLiteral(R"(
import sys, openpyxl, zipfile
tmp = sys.argv[1] + '.tmp'
openpyxl.Workbook().save(tmp)
zin = zipfile.ZipFile(tmp)
zout = zipfile.ZipFile(sys.argv[1], 'w')
for item in zin.infolist():
    data = zin.read(item.filename)
    if item.filename == 'xl/worksheets/sheet1.xml':
        data = data[:len(data) // 2]
    zout.writestr(item, data)
zout.close()
)")) << QStringLiteral("El libro está dañado: no se pudo leer la hoja \"Sheet\".");
    }

    void archivosQueNoSeLeen()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, motivo);
        QCOMPARE(errorDe(bytes), motivo);
    }

    // Small files that unpack into far more than any class list: refused
    // with a plain reason, without reading them whole.
    void bombas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("motivo");
        const QByteArray fila = "<row><c t=\"inlineStr\"><is><t>Ana</t></is></c></row>";
        // About 24 MiB of identical rows, which compress into a small file.
        const QByteArray grande = repetir(fila, 24 * 1024 * 1024 / fila.size());
        const QString libroGrande = QStringLiteral("El libro es demasiado grande para leerlo.");
        const QString hojaGrande = QStringLiteral("La hoja \"Hoja1\" es demasiado grande para leerla.");
        const QString muchasFilas = QStringLiteral(
            "La hoja \"Hoja1\" tiene más filas de las que admite un libro de Excel.");
        QTest::newRow("hoja de 24 MiB") << libroMinimo(grande) << libroGrande;
        // The headers claim 4096 bytes per entry, yet the sheet is refused with the same message
        // as the honest archive.
        QTest::newRow("hoja de 24 MiB que dice ser pequeña") << conTamanoFalso(libroMinimo(grande), 4096) << libroGrande;
        // 524288 copies of a four-byte element make workbook.xml 2 MiB.
        QTest::newRow("índice de 2 MiB") << libroMinimo(fila, {}, repetir("<a/>", 512 * 1024)) << libroGrande;
        // 200001 shared strings behind a one-cell sheet.
        QTest::newRow("doscientos mil textos compartidos")
            << libroMinimo("<row><c t=\"s\"><v>0</v></c></row>", repetir("<si/>", 200'001)) << libroGrande;
        // 201 rows of 1000 cells, 201000 cells in all.
        QTest::newRow("doscientas mil celdas")
            << libroMinimo(repetir("<row>" + repetir("<c><v>1</v></c>", 1000) + "</row>", 201)) << hojaGrande;
        // Each row that holds a value is as wide as the widest.
        QTest::newRow("filas tan anchas como la más ancha")
            << libroMinimo(repetir("<row><c><v>1</v></c></row>", 122) + "<row><c r=\"XFD123\"><v>1</v></c></row>")
            << hojaGrande;
        // A row numbered 1048576 followed by an unnumbered one pushes past the format's last row.
        QTest::newRow("filas sin número tras la última") << libroMinimo("<row r=\"1048576\"/>" + fila) << muchasFilas;
        // 1048576 unnumbered rows, then one more.
        QTest::newRow("filas sin número, una tras otra") << libroMinimo(repetir("<row/>", 1048576) + fila) << muchasFilas;
        // A row number far beyond the format.
        QTest::newRow("fila de número enorme") << libroMinimo("<row r=\"99999999999\"/>" + fila) << muchasFilas;
        // 32768 characters, one more than enLosLimites accepts.
        QTest::newRow("celda más larga que las de Excel")
            << libroMinimo("<row><c t=\"inlineStr\"><is><t>" + QByteArray(32768, 'a') + "</t></is></c></row>")
            << QStringLiteral("La hoja \"Hoja1\" tiene una celda con más texto del que admite un libro de Excel.");
    }

    void bombas()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, motivo);
        // Each input stays under 2 MiB, so the refusals are about what it would unpack into.
        QVERIFY2(bytes.size() < 2 * 1024 * 1024, qPrintable(QString::number(bytes.size())));
        QElapsedTimer reloj;
        reloj.start();
        QCOMPARE(errorDe(bytes), motivo);
        // The time is logged, not asserted.
        qInfo("rechazado en %lld ms", reloj.elapsed());
    }

    // Right at the limits, a sheet is still read: the last row and column
    // of the format, a text as long as the format allows.
    void enLosLimites()
    {
        // A cell of 32767 characters, an empty row 1048575, then an unnumbered row after it
        // holding the last cell, XFD1048576.
        const HojaXlsx h = LibroXlsx::decodificar(libroMinimo("<row><c t=\"inlineStr\"><is><t>" + QByteArray(32767, 'a')
                                                              + "</t></is></c></row><row r=\"1048575\"/>"
                                                                "<row><c r=\"XFD1048576\"><v>7</v></c></row>"))
                               .primeraHoja();
        // Row numbers are one-based, so the last cell's row lands at index 1048575.
        QCOMPARE(h.numeroFilas(), 1048576);
        QCOMPARE(h.numeroColumnas(), 16384);
        QCOMPARE(h.celda(0, 0).size(), 32767);
        // The last row holds all 16384 entries: the full width is built at the limit.
        QCOMPARE(h.filas.at(1048575).size(), 16384);
        QCOMPARE(h.celda(1048575, 16383), QString("7"));
        // The empty row numbered 1048575 keeps its place and reads null.
        QVERIFY(h.celda(1048574, 0).isNull());
    }
};

PRUEBA_GUILESS_MAIN(TestLibroXlsx)
#include "test_libro_xlsx.moc"
