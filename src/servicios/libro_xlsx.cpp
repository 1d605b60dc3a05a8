/*
 * Reads an XLSX workbook held in memory and turns a chosen sheet into a rectangle of text cells.
 * decodificar rejects the old .xls container, opens the bytes as a zip through Archivo, and
 * follows the package relationships to the workbook part. From there it uses the workbook's
 * relationships to find the shared strings entry and each sheet's entry, and keeps them together
 * with the bytes. hoja reopens the archive from those kept bytes, loads the shared strings and
 * streams the sheet's XML, gathering the cells that have a value. It then lays them out in a
 * rectangle. Every failure throws ErrorTulmera through fallar with a Spanish reason, and the size
 * limits are checked while reading so oversized content stops early.
 */
#include "libro_xlsx.h"

#include "errores.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <utility>
#include <zip.h>

namespace {

// Limits of the format (and of what a damaged file may claim).
constexpr int kMaxColumnas = 16384;
constexpr int kMaxFilas = 1048576;
constexpr int kMaxLargoCelda = 32767;
// Limits of this reader, far above any class list (the sheet of a thousand
// students is well under a megabyte, its index parts a few kilobytes), so
// that a small file that unpacks into a huge one is refused within a
// fraction of a second instead of being read whole.
constexpr zip_uint64_t kMaxEntrada = 16ull * 1024 * 1024;
// kMaxIndice bounds the package relationships, the workbook relationships and the workbook part;
// the sheet and the shared strings use the default limit kMaxEntrada.
constexpr zip_uint64_t kMaxIndice = 1024 * 1024;
constexpr qint64 kMaxCeldas = 200'000;       // cells with a value; texts of the workbook
// Checked once all cells are read: for example, 1000 rows with a value and a widest row of 20
// columns give 20,000 cells, far under the limit.
constexpr qint64 kMaxRectangulo = 2'000'000; // rows with a value times the widest row

[[noreturn]] void fallar(const QString &motivo) { throw ErrorTulmera(motivo); }

QString textoDanado(const QString &que) { return QStringLiteral("El libro está dañado: no se pudo leer %1.").arg(que); }

QString textoDemasiadoGrande() { return QStringLiteral("El libro es demasiado grande para leerlo."); }

// The archive, opened read-only over bytes held by the caller.
class Archivo {
public:
    // The buffer source is created without taking the bytes over, so the bytes must outlive this
    // object. The source is freed here only when the open fails; on success the archive holds it.
    // ZIP_CHECKCONS makes the open check the archive's consistency, and any failure is reported as
    // not being a workbook.
    explicit Archivo(const QByteArray &bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *fuente = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (fuente) {
            _zip = zip_open_from_source(fuente, ZIP_RDONLY | ZIP_CHECKCONS, &error);
            if (!_zip)
                zip_source_free(fuente);
        }
        zip_error_fini(&error);
        if (!_zip)
            fallar(LibroXlsx::textoNoEsXlsx());
    }
    ~Archivo()
    {
        if (_zip)
            zip_discard(_zip);
    }
    Archivo(const Archivo &) = delete;
    Archivo &operator=(const Archivo &) = delete;

    bool existe(const QString &ruta) const
    {
        // ZIP_FL_NOCASE makes the lookup ignore case, so a relationship target written in another
        // case still finds its entry.
        return zip_name_locate(_zip, ruta.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }

    // The whole entry; `que` names it in the failure.
    QByteArray leer(const QString &ruta, const QString &que, zip_uint64_t limite = kMaxEntrada) const
    {
        const zip_int64_t indice = zip_name_locate(_zip, ruta.toUtf8().constData(), ZIP_FL_NOCASE);
        if (indice < 0)
            fallar(QStringLiteral("El libro está dañado: falta %1.").arg(que));
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(_zip, zip_uint64_t(indice), 0, &st) != 0)
            fallar(textoDanado(que));
        // The size is checked twice: against the declared size before reading anything, and
        // against the bytes actually read, in case no size is declared or the declared one is
        // wrong.
        if ((st.valid & ZIP_STAT_SIZE) && st.size > limite)
            fallar(textoDemasiadoGrande());
        zip_file_t *f = zip_fopen_index(_zip, zip_uint64_t(indice), 0);
        if (!f)
            fallar(textoDanado(que));
        QByteArray datos;
        if (st.valid & ZIP_STAT_SIZE)
            datos.reserve(qsizetype(st.size));
        char buf[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(f, buf, sizeof buf);
            if (n < 0) {
                zip_fclose(f);
                fallar(textoDanado(que));
            }
            if (n == 0)
                break;
            // The running total is checked before appending, so at most the limit plus one 64 KiB
            // piece is ever held.
            if (zip_uint64_t(datos.size()) + zip_uint64_t(n) > limite) {
                zip_fclose(f);
                fallar(textoDemasiadoGrande());
            }
            datos.append(buf, qsizetype(n));
        }
        if (zip_fclose(f) != 0)
            fallar(textoDanado(que));
        return datos;
    }

private:
    zip_t *_zip = nullptr;
};

// A part name resolved against the folder of the part that refers to it.
QString resolver(const QString &carpeta, QString destino)
{
    // Backslashes count as slashes. A target starting with '/' is taken from the archive root, and
    // any other target is taken from carpeta. ".." drops the last part but never climbs above the
    // root, and "." is ignored. From "xl", "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml" and "../x" gives "x".
    destino.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList partes;
    if (!destino.startsWith(QLatin1Char('/')))
        partes = carpeta.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &p : destino.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            partes.isEmpty() ? void() : partes.removeLast();
        else if (p != QLatin1String("."))
            partes.append(p);
    }
    return partes.join(QLatin1Char('/'));
}

QString carpetaDe(const QString &ruta)
{
    // "xl/workbook.xml" gives "xl"; a name without a slash gives an empty folder, which resolver
    // treats as the root.
    const int i = ruta.lastIndexOf(QLatin1Char('/'));
    return i < 0 ? QString() : ruta.left(i);
}

// The relationships file of a part: relationship id -> {type, target part}.
struct Relacion {
    QString tipo;
    QString destino;
};

// Targets marked External are not entries of the archive and are left out. When an Id repeats, the
// later Relationship replaces the earlier one.
QHash<QString, Relacion> leerRelaciones(const QByteArray &xml, const QString &carpetaBase, const QString &que)
{
    QHash<QString, Relacion> r;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("Relationship"))
            continue;
        const auto a = x.attributes();
        if (a.value(QLatin1String("TargetMode")) != QLatin1String("External"))
            r.insert(a.value(QLatin1String("Id")).toString(),
                     {a.value(QLatin1String("Type")).toString(),
                      resolver(carpetaBase, a.value(QLatin1String("Target")).toString())});
    }
    if (x.hasError())
        fallar(textoDanado(que));
    return r;
}

// The text of a string item (<si> or <is>): its <t>, or the <t> of its runs;
// phonetic runs are not part of the text.
QString leerTextoRico(QXmlStreamReader &x)
{
    // Called while the reader stands on the opening <si> or <is>, and reads up to its matching
    // end. readElementText consumes the whole <t>, so <t> never shows up here as an end element.
    // The counter handles nesting, so a <t> inside any <rPh> is dropped.
    const QString fin = x.name().toString();
    QString texto;
    int fonetica = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh"))
                ++fonetica;
            else if (x.name() == QLatin1String("t")) {
                const QString t = x.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!fonetica)
                    texto += t;
            }
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh"))
                --fonetica;
            else if (x.name() == fin)
                break;
        }
    }
    return texto;
}

// A string's place in this list is the index that cells of type "s" give.
QStringList leerCadenas(const QByteArray &xml)
{
    QStringList cadenas;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("si")) {
            if (cadenas.size() >= kMaxCeldas)
                fallar(textoDemasiadoGrande());
            cadenas.append(leerTextoRico(x));
        }
    }
    if (x.hasError())
        fallar(textoDanado(QStringLiteral("la lista de textos")));
    return cadenas;
}

// "AB12" -> column 27 (0-based) and row 11 (0-based); false when it does not read.
bool leerReferencia(QStringView ref, int &columna, int &fila)
{
    // Letters are read as bijective base 26 ("AB" = 1·26+2 = 28, which is column 27). Both loops
    // stop as soon as a value passes its limit, so long input cannot overflow. The reference is
    // refused when it has no letters, no digits, trailing characters or row 0, and in that case
    // columna and fila are left untouched.
    int i = 0;
    qint64 c = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > kMaxColumnas)
            return false;
        ++i;
    }
    if (i == 0)
        return false;
    qint64 f = 0;
    const int inicioFila = i;
    while (i < ref.size() && ref[i].isDigit()) {
        f = f * 10 + (ref[i].unicode() - '0');
        if (f > kMaxFilas)
            return false;
        ++i;
    }
    if (i != ref.size() || i == inicioFila || f < 1)
        return false;
    columna = int(c - 1);
    fila = int(f - 1);
    return true;
}

// A number as the sheet shows it: whole numbers without a decimal part (so
// a telephone number stays as typed), others with up to 15 significant digits.
QString textoDeNumero(const QString &crudo)
{
    // A whole number already written as it is shown (the usual case) is
    // taken as it is.
    const qsizetype signo = crudo.startsWith(QLatin1Char('-')) ? 1 : 0;
    // The fast path takes 1 to 15 digits without a leading zero, or a lone "0". Anything else is
    // parsed: "1.5E+3" gives "1500", "3.0000000000000004" gives "3" at 15 significant digits, and
    // unparsable or infinite text is returned unchanged.
    const qsizetype cifras = crudo.size() - signo;
    if (cifras > 0 && cifras < 16 && (crudo.at(signo) != QLatin1Char('0') || crudo.size() == 1)
        && std::all_of(crudo.cbegin() + signo, crudo.cend(),
                       [](QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); }))
        return crudo;
    bool ok = false;
    const double v = crudo.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return crudo;
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

} // namespace

QString HojaXlsx::celda(int fila, int columna) const
{
    // A null text comes back both outside the rectangle and for cells inside it that never
    // received a value.
    if (fila < 0 || fila >= filas.size() || columna < 0 || columna >= filas.at(fila).size())
        return QString();
    return filas.at(fila).at(columna);
}

QString LibroXlsx::textoFormatoXls()
{
    return QStringLiteral("El archivo está en el formato antiguo de Excel (.xls). "
                          "Ábralo en Excel y guárdelo como .xlsx para importarlo.");
}

QString LibroXlsx::textoNoEsXlsx()
{
    return QStringLiteral("El archivo no es un libro de Excel (.xlsx) o está dañado.");
}

HojaXlsx LibroXlsx::primeraHojaDeArchivo(const QString &ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        fallar(QStringLiteral("No se pudo abrir el archivo (") + archivo.errorString() + QStringLiteral(")."));
    const QByteArray bytes = archivo.readAll();
    if (archivo.error() != QFileDevice::NoError)
        fallar(QStringLiteral("No se pudo leer el archivo (") + archivo.errorString() + QStringLiteral(")."));
    return decodificar(bytes).primeraHoja();
}

LibroXlsx LibroXlsx::decodificar(const QByteArray &bytes)
{
    // This signature marks the old .xls container, so it is checked before the zip open to give
    // the more specific reason.
    if (bytes.startsWith(QByteArray::fromHex("D0CF11E0")))
        fallar(textoFormatoXls());
    LibroXlsx libro;
    // The archive reads from the bytes kept in the result, which hoja reopens later.
    libro._bytes = bytes;
    Archivo zip(libro._bytes);

    // The workbook part, named by the package relationships.
    QString rutaLibro = QStringLiteral("xl/workbook.xml");
    if (zip.existe(QStringLiteral("_rels/.rels"))) {
        const auto raiz = leerRelaciones(zip.leer(QStringLiteral("_rels/.rels"), QStringLiteral("el índice del libro"),
                                                  kMaxIndice),
                                         QString(), QStringLiteral("el índice del libro"));
        for (const Relacion &r : raiz)
            if (r.tipo.endsWith(QLatin1String("/officeDocument"))) {
                rutaLibro = r.destino;
                break;
            }
    }
    if (!zip.existe(rutaLibro))
        fallar(textoNoEsXlsx());
    const QString carpetaLibro = carpetaDe(rutaLibro);
    // For "xl/workbook.xml" this gives "xl/_rels/workbook.xml.rels". These relationships are
    // required: without them leer fails naming "el índice de hojas".
    const QString rutaRel = resolver(carpetaLibro, QStringLiteral("_rels/") + rutaLibro.section(QLatin1Char('/'), -1)
                                                       + QStringLiteral(".rels"));
    const auto relaciones = leerRelaciones(zip.leer(rutaRel, QStringLiteral("el índice de hojas"), kMaxIndice),
                                           carpetaLibro, QStringLiteral("el índice de hojas"));
    for (const Relacion &r : relaciones)
        if (r.tipo.endsWith(QLatin1String("/sharedStrings")))
            libro._rutaCadenas = r.destino;

    // The sheets, in the order of <sheets>.
    QXmlStreamReader x(zip.leer(rutaLibro, QStringLiteral("el libro"), kMaxIndice));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("sheet"))
            continue;
        QString id;
        // The relationship id is the "id" attribute that carries a namespace, whatever its prefix.
        // A sheet whose id matches no relationship gets an empty path, and that fails only when
        // the sheet is read.
        for (const QXmlStreamAttribute &a : x.attributes())
            if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                id = a.value().toString();
        const auto rel = relaciones.constFind(id);
        const QString nombre = x.attributes().value(QLatin1String("name")).toString();
        libro._hojas.append({nombre, rel == relaciones.constEnd() ? QString() : rel->destino});
    }
    if (x.hasError())
        fallar(textoDanado(QStringLiteral("el libro")));
    if (libro._hojas.isEmpty())
        fallar(QStringLiteral("El libro no tiene hojas."));
    return libro;
}

QStringList LibroXlsx::nombresHojas() const
{
    QStringList nombres;
    for (const Hoja &h : _hojas)
        nombres.append(h.nombre);
    return nombres;
}

// Each call reopens the archive and reads the shared strings again. Without a shared strings
// entry, every cell of type "s" yields no text and is dropped.
HojaXlsx LibroXlsx::hoja(int indice) const
{
    if (indice < 0 || indice >= _hojas.size())
        fallar(QStringLiteral("El libro no tiene la hoja %1.").arg(indice + 1));
    const Hoja &h = _hojas.at(indice);
    const QString que = QStringLiteral("la hoja \"%1\"").arg(h.nombre);
    Archivo zip(_bytes);
    if (h.ruta.isEmpty() || !zip.existe(h.ruta))
        fallar(QStringLiteral("El libro está dañado: falta %1.").arg(que));
    const QStringList cadenas = !_rutaCadenas.isEmpty() && zip.existe(_rutaCadenas)
                                    ? leerCadenas(zip.leer(_rutaCadenas, QStringLiteral("la lista de textos")))
                                    : QStringList();

    const QString demasiadasFilas =
        QStringLiteral("La hoja \"%1\" tiene más filas de las que admite un libro de Excel.").arg(h.nombre);
    const QString demasiadoGrande = QStringLiteral("La hoja \"%1\" es demasiado grande para leerla.").arg(h.nombre);
    // The cells with a value, in the order read: a later cell of the same
    // place replaces an earlier one.
    struct Celda {
        int fila;
        int columna;
        QString texto;
    };
    QList<Celda> valores;
    int ultimaFila = -1;
    int ultimaColumna = -1;
    // These track the current position for rows and cells that carry no reference.
    int fila = -1;
    int columna = -1;
    QXmlStreamReader x(zip.leer(h.ruta, que));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            // A row without its number follows the one before it.
            const QStringView numero = x.attributes().value(QLatin1String("r"));
            if (numero.isEmpty()) {
                ++fila;
            } else {
                bool ok = false;
                const qint64 r = numero.toLongLong(&ok);
                if (!ok || r < 1)
                    fallar(textoDanado(que));
                // The number is clamped to kMaxFilas + 1 before narrowing to int, so a huge row
                // number cannot overflow and is caught by the check that follows.
                fila = int(qMin<qint64>(r, kMaxFilas + 1) - 1);
            }
            if (fila >= kMaxFilas)
                fallar(demasiadasFilas);
            // The column is reset so that a cell without a reference in a new row lands in column
            // 0.
            columna = -1;
            continue;
        }
        if (x.name() != QLatin1String("c"))
            continue;
        const QXmlStreamAttributes atributos = x.attributes();
        const QStringView ref = atributos.value(QLatin1String("r"));
        if (!ref.isEmpty()) {
            // A reference sets both the column and the row, overriding the row taken from <row>.
            if (!leerReferencia(ref, columna, fila))
                fallar(textoDanado(que));
        } else {
            // Before any <row> the row is still -1, so such a cell is placed in row 0.
            fila = qMax(fila, 0);
            if (++columna >= kMaxColumnas)
                fallar(textoDanado(que));
        }
        const QStringView tipo = atributos.value(QLatin1String("t"));
        QString crudo;
        bool hayValor = false;
        // Only <v> and <is> carry a value, and the last one wins; every other child is skipped
        // whole.
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && x.name() == QLatin1String("c"))
                break;
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("v")) {
                crudo = x.readElementText(QXmlStreamReader::IncludeChildElements);
                hayValor = true;
            } else if (x.name() == QLatin1String("is")) {
                crudo = leerTextoRico(x);
                hayValor = true;
            } else {
                x.skipCurrentElement();
            }
        }
        // Cells without a value leave no entry, so they never widen the rectangle.
        if (!hayValor)
            continue;
        QString texto;
        if (tipo == QLatin1String("s")) {
            bool ok = false;
            // A shared string index that does not parse or falls outside the list leaves the text
            // empty.
            const int i = crudo.trimmed().toInt(&ok);
            if (ok && i >= 0 && i < cadenas.size())
                texto = cadenas.at(i);
        } else if (tipo == QLatin1String("b")) {
            texto = crudo.trimmed() == QLatin1String("1") ? QStringLiteral("VERDADERO") : QStringLiteral("FALSO");
        } else if (tipo == QLatin1String("inlineStr") || tipo == QLatin1String("str") || tipo == QLatin1String("e")
                   || tipo == QLatin1String("d")) {
            texto = crudo;
        } else {
            // Cells with no type or with any other type go through the number rendering.
            texto = textoDeNumero(crudo);
        }
        // A value that yields no text is dropped just like a cell without a value.
        if (texto.isEmpty())
            continue;
        if (texto.size() > kMaxLargoCelda)
            fallar(QStringLiteral("La hoja \"%1\" tiene una celda con más texto del que admite un libro de Excel.")
                       .arg(h.nombre));
        // The count is checked before appending, so a single sheet holds at most kMaxCeldas cells.
        if (valores.size() >= kMaxCeldas)
            fallar(demasiadoGrande);
        // Cells are kept in reading order, so when a place repeats, the later cell overwrites the
        // earlier one when the rectangle is filled.
        valores.append({fila, columna, texto});
        ultimaFila = qMax(ultimaFila, fila);
        ultimaColumna = qMax(ultimaColumna, columna);
    }
    if (x.hasError())
        fallar(textoDanado(que));

    HojaXlsx resultado;
    resultado.nombre = h.nombre;
    if (valores.isEmpty())
        return resultado;
    // Rows without a value share one list of empty cells; each of the others
    // is as wide as the widest row.
    const int numFilas = ultimaFila + 1;
    const int numColumnas = ultimaColumna + 1;
    // std::exchange returns the previous flag, so each row is counted once: cells in rows 0, 0 and
    // 5 count as 2 rows.
    QList<bool> conValor(numFilas, false);
    qint64 filasConValor = 0;
    for (const Celda &c : valores)
        if (!std::exchange(conValor[c.fila], true))
            ++filasConValor;
    // Only rows with a value count, because empty rows share one list. For example, 3 such rows
    // among a million, with a widest row of 16384 columns, give 49,152 cells and pass the check.
    if (filasConValor * numColumnas > kMaxRectangulo)
        fallar(demasiadoGrande);
    resultado.filas = QList<QStringList>(numFilas, QStringList(numColumnas));
    for (const Celda &c : valores)
        resultado.filas[c.fila][c.columna] = c.texto;
    return resultado;
}
