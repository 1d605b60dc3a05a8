/*
 * Builds a group's final-grades workbook with libxlsxwriter and hands it back as bytes or saves it
 * to a folder. The writer only works on a named file, so `generar` creates it in a temporary
 * folder. It runs `escribir` and closes the workbook, which is when the file is written. It then
 * reads the bytes back before the folder is removed. `escribir` lays out the sheet through `Hoja`,
 * which turns each `Estilo` into a workbook format and reuses that format for every later cell
 * with the same style.
 */
#include "libro_promedios.h"

#include "servicios/errores.h"
#include "servicios/respaldo.h"
#include "widgets/tema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <tuple>
#include <xlsxwriter.h>

namespace {

// `QColor::rgb` gives 0xAARRGGBB; masking keeps 0xRRGGBB, the writer's colour form, so opaque
// white 0xFFFFFFFF becomes 0xFFFFFF.
lxw_color_t rgb(const QColor &c) { return lxw_color_t(c.rgb() & 0xFFFFFF); }

// The UTF-8 of a cell's text, on one line. The writer takes a C string,
// which a NUL would end, and a workbook's XML cannot hold the other control
// characters: tab, line feed and carriage return become blanks, and the
// rest are dropped.
QByteArray textoCelda(const QString &t)
{
    QString r;
    // The result is never longer than the input, since each character is kept, replaced by one
    // blank or dropped.
    r.reserve(t.size());
    for (const QChar c : t) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            r += QLatin1Char(' ');
        else if (c.category() != QChar::Other_Control)
            r += c;
    }
    return r.toUtf8();
}

// The four properties of a cell's style.
struct Estilo {
    bool negrita = false;
    lxw_format_alignments alineacion = LXW_ALIGN_LEFT;
    QColor fondo = QColor(); // none when invalid
    QColor letra = Qt::black;
};

// The cell writer: a number or a text, with exactly the four properties of
// its style; one format per combination of them.
class Hoja {
public:
    Hoja(lxw_workbook *libro, lxw_worksheet *hoja) : _libro(libro), _hoja(hoja) {}

    // Looks the style up by its four properties; only on a miss does it add a workbook format and
    // remember it, so a sheet of many cells holds only a few formats. The pointers stay usable
    // until the workbook is closed.
    lxw_format *formato(const Estilo &e)
    {
        // An invalid background is keyed as -1, and the colours are keyed by their full `rgb()`
        // value.
        const auto clave = std::make_tuple(e.negrita, int(e.alineacion), e.fondo.isValid() ? int(e.fondo.rgb()) : -1,
                                           int(e.letra.rgb()));
        auto it = _formatos.find(clave);
        if (it != _formatos.end())
            return *it;
        lxw_format *f = workbook_add_format(_libro);
        if (e.negrita)
            format_set_bold(f);
        format_set_align(f, uint8_t(e.alineacion));
        if (e.fondo.isValid()) {
            // The background is set only for a valid colour, together with a solid fill pattern;
            // otherwise the cell has no fill.
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, rgb(e.fondo));
        }
        format_set_font_color(f, rgb(e.letra));
        _formatos.insert(clave, f);
        return f;
    }

    void texto(int fila, int col, const QString &t, const Estilo &e = {})
    {
        // The temporary `QByteArray` lives until the end of the statement, so `constData()` stays
        // valid for the whole write call.
        revisar(worksheet_write_string(_hoja, lxw_row_t(fila), lxw_col_t(col), textoCelda(t).constData(), formato(e)));
    }
    void numero(int fila, int col, double v, const Estilo &e = {})
    {
        revisar(worksheet_write_number(_hoja, lxw_row_t(fila), lxw_col_t(col), v, formato(e)));
    }
    // Turns any writer status other than `LXW_NO_ERROR` into `ErrorPrograma` with the writer's
    // message; it is static so that callers without a `Hoja` can check calls too.
    static void revisar(lxw_error e)
    {
        if (e != LXW_NO_ERROR)
            throw ErrorPrograma(QString::fromUtf8(lxw_strerror(e)));
    }

private:
    lxw_workbook *_libro;
    lxw_worksheet *_hoja;
    QMap<std::tuple<bool, int, int, int>, lxw_format *> _formatos;
};

// Columns: 0 is the row number, 1 the student, 2..n+1 the periods, n+2 the final grade and n+3 the
// condition. With n = 3 periods, the title is merged over columns 0..6, "Nota Final" sits in
// column 5 and "Condicion" in column 6. Rows: title 0, labels 2-4, header 6, students from 7.
void escribir(lxw_workbook *wb, const DatosBoletas &datos)
{
    // The writer's own first sheet stays, empty, before ours.
    if (!workbook_add_worksheet(wb, nullptr))
        throw ErrorPrograma(QStringLiteral("No se pudo crear la hoja."));
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Dirov");
    if (!ws)
        throw ErrorPrograma(QStringLiteral("No se pudo crear la hoja Dirov."));
    // Makes "Dirov" the sheet shown on opening, rather than the empty one before it.
    worksheet_activate(ws);
    Hoja h(wb, ws);
    using E = Estilo;
    const int n = int(datos.periodos.size());

    const E titulo{true, LXW_ALIGN_CENTER, Tema::kAzul800, Tema::kBlanco};
    Hoja::revisar(worksheet_merge_range(
        ws, 0, 0, 0, lxw_col_t(n + 3),
        textoCelda(QStringLiteral("Dirov Final - Anno Lectivo ") + datos.annoLectivo).constData(), h.formato(titulo)));

    const E negrita{true, LXW_ALIGN_LEFT, QColor(), Qt::black};
    h.texto(2, 0, QStringLiteral("Profesor:"), negrita);
    h.texto(3, 0, QStringLiteral("Seccion:"), negrita);
    h.texto(4, 0, QStringLiteral("Materia:"), negrita);
    h.texto(2, 1, datos.nombreDocente);
    h.texto(3, 1, datos.seccion);
    h.texto(4, 1, datos.materia);

    const E cabecera{true, LXW_ALIGN_CENTER, Tema::kPrimario, Tema::kBlanco};
    E cabeceraIzq = cabecera;
    cabeceraIzq.alineacion = LXW_ALIGN_LEFT;
    h.texto(6, 0, QStringLiteral("N"), cabecera);
    h.texto(6, 1, QStringLiteral("Estudiante"), cabeceraIzq);
    for (int i = 0; i < n; ++i)
        h.texto(6, 2 + i, datos.periodos.at(i).value(QStringLiteral("nombre")).toString(), cabecera);
    h.texto(6, n + 2, QStringLiteral("Nota Final"), cabecera);
    h.texto(6, n + 3, QStringLiteral("Condicion"), cabecera);

    for (int i = 0; i < int(datos.estudiantes.size()); ++i) {
        const Fila &e = datos.estudiantes.at(i);
        const int fila = 7 + i;
        // Every second student row (i = 1, 3, ...) is shaded; the others have no fill.
        const QColor fondo = i % 2 == 1 ? Tema::kGris100 : QColor();
        const E centrado{false, LXW_ALIGN_CENTER, fondo, Qt::black};
        const E izquierda{false, LXW_ALIGN_LEFT, fondo, Qt::black};
        h.texto(fila, 0, QString::number(i + 1), centrado);
        // Students are matched to their results by the "id" field of the student row.
        const auto it = datos.resultados.constFind(e.value(QStringLiteral("id")).toLongLong());
        if (it != datos.resultados.constEnd()) {
            h.texto(fila, 1, it->nombreCompleto, izquierda);
            for (int p = 0; p < n; ++p)
                h.numero(fila, 2 + p, p < it->dirovPorPeriodo.size() ? it->dirovPorPeriodo.at(p).notaFinal : 0.0,
                         centrado);
            h.numero(fila, n + 2, it->promedioAnual, E{true, LXW_ALIGN_CENTER, fondo, Qt::black});
            h.texto(fila, n + 3, it->aprobado ? QStringLiteral("Aprobado") : QStringLiteral("Reprobado"),
                    E{true, LXW_ALIGN_CENTER, it->aprobado ? Tema::kVerde100 : Tema::kRojo100, Qt::black});
        } else {
            // With no result, only "apellido1" is shown, and the grade columns get empty, shaded
            // cells so the stripe continues.
            h.texto(fila, 1, e.value(QStringLiteral("apellido1")).toString(), izquierda);
            for (int c = 2; c <= n + 2; ++c)
                h.texto(fila, c, QString(), izquierda);
            h.texto(fila, n + 3, QString());
        }
    }

    // Column widths are in the writer's character units.
    worksheet_set_column(ws, 0, 0, 5, nullptr);
    worksheet_set_column(ws, 1, 1, 32, nullptr);
    // With no periods the range would run from 2 to 1, so it is skipped.
    if (n > 0)
        worksheet_set_column(ws, 2, lxw_col_t(n + 1), 14, nullptr);
    worksheet_set_column(ws, lxw_col_t(n + 2), lxw_col_t(n + 2), 13, nullptr);
    worksheet_set_column(ws, lxw_col_t(n + 3), lxw_col_t(n + 3), 14, nullptr);
}

} // namespace

QByteArray LibroPromedios::generar(const DatosBoletas &datos)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        throw ErrorPrograma(QStringLiteral("No se pudo crear una carpeta temporal: ") + dir.errorString());
    const QString ruta = dir.filePath(QStringLiteral("libro.xlsx"));
    lxw_workbook *wb = workbook_new(QFile::encodeName(ruta).constData());
    if (!wb)
        throw ErrorPrograma(QStringLiteral("No se pudo crear el libro."));
    try {
        escribir(wb, datos);
    } catch (...) {
        workbook_close(wb);
        throw;
    }
    // The file is produced only at close, so a failure here is reported like any other writer
    // error.
    Hoja::revisar(workbook_close(wb));
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorPrograma(QStringLiteral("No se pudo leer el libro: ") + f.errorString());
    const QByteArray bytes = f.readAll();
    if (bytes.isEmpty())
        throw ErrorPrograma(QStringLiteral("El libro quedó vacío."));
    return bytes;
}

QString LibroPromedios::nombreArchivo(const DatosBoletas &datos)
{
    return Boletas::nombreDeGrupo(datos, QStringLiteral(".xlsx"), QLatin1Char('-'));
}

QString LibroPromedios::guardar(const DatosBoletas &datos, const QString &carpeta)
{
    const QByteArray bytes = generar(datos);
    if (!QDir().mkpath(carpeta))
        throw ErrorPrograma(QStringLiteral("No se pudo crear la carpeta ") + carpeta);
    const QString ruta = carpeta + QLatin1Char('/') + nombreArchivo(datos);
    // The saved file must sit directly in `carpeta`; a name whose folder part resolves anywhere
    // else is refused before anything is written.
    if (QFileInfo(ruta).absolutePath() != QFileInfo(carpeta).absoluteFilePath())
        throw ErrorPrograma(QStringLiteral("Nombre de archivo no válido: ") + nombreArchivo(datos));
    Respaldo::escribirArchivo(ruta, bytes);
    return ruta;
}
