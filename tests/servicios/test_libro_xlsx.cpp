// The workbook reader on real workbooks written by openpyxl (inline strings)
// and libxlsxwriter (shared strings), and on files it must refuse.

#include "comun/entorno.h"
#include "servicios/errores.h"
#include "servicios/libro_xlsx.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <xlsxwriter.h>

namespace {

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
    const QString ruta = QDir(prueba::directorio()).filePath(QStringLiteral("py.xlsx"));
    QFile::remove(ruta);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, ruta});
    p.waitForFinished(60000);
    if (p.exitCode() != 0)
        qWarning().noquote() << p.readAllStandardError();
    return leerArchivo(ruta);
}

QString errorDe(const QByteArray &bytes)
{
    try {
        LibroXlsx::decodificar(bytes).primeraHoja();
    } catch (const ErrorTulmera &e) {
        return e.texto();
    }
    return QString();
}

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
    void initTestCase() { prueba::usarDirectorioTemporal(); }

    // Inline strings, numbers, booleans and gaps placed by their references.
    void libroDeOpenpyxl()
    {
        const QByteArray bytes = conPython(QString::fromUtf8(kScriptLista));
        QVERIFY(!bytes.isEmpty());
        const HojaXlsx h = LibroXlsx::decodificar(bytes).primeraHoja();
        QCOMPARE(h.nombre, QString("Lista"));
        QCOMPARE(h.numeroFilas(), 5);
        QCOMPARE(h.numeroColumnas(), 5);
        QCOMPARE(h.filas.at(0), QStringList({"Nombre", "Apellido 1", QString(), "Teléfono", QString()}));
        QVERIFY(h.celda(0, 2).isNull());
        QCOMPARE(h.celda(1, 0), QString("María José"));
        QCOMPARE(h.celda(1, 2), QString("Ávila"));
        QCOMPARE(h.celda(1, 3), QString("88887777"));
        // Row 3 is empty but keeps its place.
        QCOMPARE(h.filas.at(2), QStringList(5));
        QCOMPARE(h.celda(3, 0), QString("   "));
        QCOMPARE(h.celda(3, 1), QString("3.5"));
        QCOMPARE(h.celda(3, 2), QString("VERDADERO"));
        QCOMPARE(h.celda(3, 3), QString("12"));
        QCOMPARE(h.celda(4, 4), QString("fin"));
        QVERIFY(h.celda(9, 9).isNull());
    }

    // The first sheet is the first of the workbook's list, found through the
    // relationships, not the first file of the archive.
    void primeraHojaEnElOrdenDelLibro()
    {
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
        QCOMPARE(libro.hoja(1).celda(0, 0), QString("no"));
    }

    // Shared strings (libxlsxwriter writes every text that way).
    void libroDeLibxlsxwriter()
    {
        const QString ruta = QDir(prueba::directorio()).filePath(QStringLiteral("lxw.xlsx"));
        lxw_workbook *wb = workbook_new(ruta.toUtf8().constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, "Grupo 7-1");
        workbook_add_worksheet(wb, "Segunda");
        worksheet_write_string(ws, 0, 0, "Nombre", nullptr);
        worksheet_write_string(ws, 0, 1, "Correo electrónico", nullptr);
        worksheet_write_string(ws, 2, 0, "Ñandú", nullptr);
        worksheet_write_string(ws, 2, 1, "Nombre", nullptr); // repeated text, one shared entry
        worksheet_write_number(ws, 2, 3, 60012345, nullptr);
        worksheet_write_number(ws, 3, 2, -0.25, nullptr);
        worksheet_write_boolean(ws, 3, 0, 0, nullptr);
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);

        const HojaXlsx h = LibroXlsx::decodificar(leerArchivo(ruta)).primeraHoja();
        QCOMPARE(h.nombre, QString("Grupo 7-1"));
        QCOMPARE(h.numeroFilas(), 4);
        QCOMPARE(h.numeroColumnas(), 4);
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
        QVERIFY(bueno.size() > 1000);
        QTest::newRow("zip cortado") << bueno.left(bueno.size() / 2) << LibroXlsx::textoNoEsXlsx();
        QTest::newRow("vacío") << QByteArray() << LibroXlsx::textoNoEsXlsx();
        QTest::newRow("texto") << QByteArray("Nombre;Apellido\nAna;Mora\n") << LibroXlsx::textoNoEsXlsx();
        QTest::newRow("xls") << (QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\0'))
                             << LibroXlsx::textoFormatoXls();
        // A zip that is no workbook at all.
        QTest::newRow("otro zip") << conPython(QStringLiteral(
            "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('leeme.txt', 'hola')\nz.close()"))
                                  << LibroXlsx::textoNoEsXlsx();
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
};

QTEST_GUILESS_MAIN(TestLibroXlsx)
#include "test_libro_xlsx.moc"
