#pragma once
// The report cards of the final averages: one student's and the whole
// group's. Each card has one painting routine, used on the printer of the
// print preview and on a PDF writer for the document's bytes; both always
// paint US Letter portrait (612 × 792 pt) with the card's own margins.

#include "servicios/calificaciones.h"

#include <QByteArray>
#include <QDate>
#include <QString>

class QPagedPaintDevice;
class QPrinter;

// What the cards and the workbook read from the screen when they start.
struct DatosBoletas {
    Filas estudiantes, periodos, rubros;
    Resultados resultados;
    QString nombreDocente, materia, seccion, annoLectivo, tituloGrupo;
};

namespace Boletas {

// The group card's accent stripper: á → a, Ñ → N, ¿ → ?, ¡ → ! and so on.
QString sinAcentos(const QString &texto);

// The most bytes of UTF-8 that a file or job name takes, extension included.
inline constexpr qsizetype kBytesNombre = 200;

// A typed name made safe as a file or job name, `inicio` + `recortable` +
// `fin`: every character other than a letter, a digit, ".", "-" or "_"
// becomes "_", and the name is cut between characters so that, with
// `extension` (".pdf", ".xlsx") added, it takes at most kBytesNombre bytes
// of UTF-8. The cut takes the end of `recortable` (a subject, a student's
// name), so that what tells the file from another (the section and year in
// `fin`) stays; only a name whose `inicio` and `fin` alone pass the limit
// loses the end of them.
QString nombreSeguro(const QString &inicio, const QString &recortable, const QString &fin, const QString &extension);

// "Calificaciones_<nombre completo>.pdf", blanks as "_".
QString nombreTrabajoIndividual(const ResultadoAnual &resultado);
// "Dirov_<materia>_<seccion>_<anno><extension>", blanks as "_" and "/" as
// `barra`, a long subject cut and the rest kept.
QString nombreDeGrupo(const DatosBoletas &datos, const QString &extension, QChar barra);
// "Dirov_<materia>_<seccion>_<anno>.pdf", blanks as "_".
QString nombreTrabajoGrupal(const DatosBoletas &datos);

// Sets `impresora` to US Letter portrait, painted from the paper's corner.
void prepararCarta(QPrinter *impresora);

// Paints the card on a device already set to US Letter from its corner
// (prepararCarta, or the PDF writer of the functions below). The
// individual card of a student without a result paints nothing. Throws
// ErrorPrograma when the device cannot be painted.
void pintarIndividual(QPagedPaintDevice *dispositivo, const DatosBoletas &datos, qint64 estudianteId,
                      const QDate &fechaEmision);
void pintarGrupal(QPagedPaintDevice *dispositivo, const DatosBoletas &datos);

// The PDF bytes of each card; the document's title is the card's job name
// (nombreTrabajoIndividual, nombreTrabajoGrupal).
QByteArray pdfIndividual(const DatosBoletas &datos, qint64 estudianteId, const QDate &fechaEmision);
QByteArray pdfGrupal(const DatosBoletas &datos);

} // namespace Boletas
