#pragma once
// The school-year cards and period tiles of the dialogs that choose the
// teacher's active period (the main screen's selector and grade entry's
// period box): one card per school year whose periods load when it is built,
// one clickable tile per period. Each dialog gives its own colours and icons.

#include "servicios/base_datos.h"

#include <QColor>
#include <QScrollArea>
#include <QString>
#include <functional>


namespace TarjetasPeriodo {

// The look of the cards and tiles of one dialog.
struct Estilo {
    // Year card: icon on a circle, name and "Año <anno>", the badge of the
    // active year (none when empty) and, for the other years, an expand
    // arrow that folds their periods (when `plegable`).
    QString iconoLectivo = QStringLiteral("school");
    QColor fondoActual, fondoOtro;
    QColor bordeActual; // invalid: no frame
    QColor circuloActual, circuloOtro;
    QColor iconoActual, iconoOtro;
    QColor textoActual, textoOtro;
    QString insignia;
    QColor insigniaTexto, insigniaFondo;
    bool plegable = false;
    bool elevarActual = false;
    QColor anilloActual, anilloOtro;
    // A failed read of the periods leaves the card's ring turning.
    bool anilloSiFalla = false;
    // Period tile: the current one framed in `bordeTileActual` (width 2) on
    // `fondoTileActual`; the others grey, width 1, on white.
    QColor bordeTileActual, fondoTileActual;
    QColor circuloTileActual;
};

// Reads the active school years and the teacher's active period, in one
// job, and hands both to `abrir` (while `contexto` lives). A failed read
// opens nothing and says so on the message bar.
void leerYAbrir(QWidget *contexto, qint64 docenteId,
                std::function<void(const Filas &lectivos, const Fila &activo)> abrir);

// Shows "Cambiando a <nombre>..." for a second and stores `periodo` of
// school year `lectivoId` as the teacher's active period; then `alCambiar()`
// or `alFallar(error)`, on `origen` while it lives.
void establecer(QWidget *origen, qint64 docenteId, const Fila &periodo, qint64 lectivoId,
                std::function<void()> alCambiar, std::function<void(const QString &error)> alFallar);
// The bar "Cambiado a: <nombre>", the name semi-bold, for two seconds.
void avisarCambio(QWidget *origen, const QString &nombre, bool exito);

// The blue strip with an information icon at the top of the dialog.
QWidget *franjaInfo(const QString &texto);


// Runs when a tile is clicked: the period row, its school year's id, and
// whether it is the teacher's current period.
using AlElegir = std::function<void(const Fila &periodo, qint64 lectivoId, bool actual)>;

// The card of `lectivo`, with `activo` the teacher's active period (empty
// for none). `alCrecer` runs when its periods arrived or it folded.
QWidget *tarjetaLectivo(const Fila &lectivo, const Fila &activo, const Estilo &estilo, AlElegir alElegir,
                        std::function<void()> alCrecer);

// The tile of one period.
QWidget *filaPeriodo(const Fila &periodo, bool actual, const Estilo &estilo, std::function<void()> alPulsar);

} // namespace TarjetasPeriodo
