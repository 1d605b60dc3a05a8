#pragma once
// Reader of XLSX workbooks (Office Open XML spreadsheets): the sheets in the
// workbook's order, each read as a rectangle of cells whose values are text.
//
// A file that cannot be read as a workbook raises ErrorTulmera with a plain
// Spanish reason (an old .xls file is told apart); nothing here ever crashes
// on a damaged or foreign file. A small file that unpacks into a huge sheet
// (far beyond any class list) is refused as soon as that shows, with little
// memory and time spent on it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One sheet as a rectangle: rows from row 1 down to the last row that holds
// a value, each as wide as the widest row. A cell without a value is a null
// QString; a cell holding empty text is an empty, non-null QString.
class HojaXlsx {
public:
    QString nombre;
    QList<QStringList> filas;

    int numeroFilas() const { return filas.size(); }
    int numeroColumnas() const { return filas.isEmpty() ? 0 : filas.first().size(); }
    // The cell at a 0-based row and column; null outside the rectangle.
    QString celda(int fila, int columna) const;
};

class LibroXlsx {
public:
    // Reads the file whole and answers its first sheet: the whole import
    // read, meant for a worker thread.
    static HojaXlsx primeraHojaDeArchivo(const QString &ruta);
    // Checks that `bytes` hold a workbook and reads its list of sheets.
    static LibroXlsx decodificar(const QByteArray &bytes);

    // The sheet names in workbook order.
    QStringList nombresHojas() const;
    // Reads the sheet at `indice` (0-based) in workbook order.
    HojaXlsx hoja(int indice) const;
    // The first sheet in workbook order.
    HojaXlsx primeraHoja() const { return hoja(0); }

    // Reasons given for files that cannot be read.
    static QString textoFormatoXls();
    static QString textoNoEsXlsx();

private:
    struct Hoja {
        QString nombre;
        QString ruta; // entry of the archive
    };
    QByteArray _bytes;
    QList<Hoja> _hojas;
    QString _rutaCadenas; // shared strings entry, empty when there is none
};
