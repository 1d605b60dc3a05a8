/*
 * Shared pieces of the dialogs that choose the teacher's active period. leerYAbrir fetches the
 * school years and the active-period row in one job; that `activo` row is what tarjetaLectivo
 * compares each year and period against to mark the current ones. Each year card starts its own
 * asynchronous read of periods as it is built. It shows a loading ring until the read ends, then
 * appends one filaPeriodo tile per period. A tile click reports the period, its year id and
 * whether it is current through AlElegir. establecer stores a chosen period, and avisarCambio
 * reports the change on the message bar.
 */
#include "tarjetas_periodo.h"
#include "asincrono.h"
#include "etiqueta_recortada.h"
#include "formato.h"
#include "mensajes.h"
#include "progreso.h"
#include "pulsable.h"
#include "servicios/api.h"
#include "servicios/numeros.h"
#include "tema.h"

#include <QDebug>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace TarjetasPeriodo {

// Both reads run on the same Conexion inside one BaseDatos::lectura job. That job returns a single
// value, so the struct bundles the years with the active period. On failure `abrir` is never
// called; only the error bar is shown.
void leerYAbrir(QWidget *contexto, qint64 docenteId, std::function<void(const Filas &, const Fila &)> abrir)
{
    struct Leido {
        Filas lectivos;
        Fila activo;
    };
    Asincrono::llamar(
        contexto, BaseDatos::lectura([docenteId](Conexion &c) {
            return Leido{Api::obtenerPeriodosLectivos(c), Api::obtenerPeriodoActivoDocente(c, docenteId)};
        }),
        [abrir](const Leido &l) { abrir(l.lectivos, l.activo); },
        [contexto](const QString &error) {
            BarraMensajes::error(contexto, QStringLiteral("No se pudieron leer los períodos: ") + error);
        });
}

// The "Cambiando a" bar is shown before the save starts. The period id is taken from the row's
// "id" field through Numeros::aEntero. The failure text names the period, so the message
// identifies which change failed.
void establecer(QWidget *origen, qint64 docenteId, const Fila &periodo, qint64 lectivoId,
                std::function<void()> alCambiar, std::function<void(const QString &)> alFallar)
{
    BarraMensajes::mostrar(origen,
                           QStringLiteral("Cambiando a ") + periodo.value(QStringLiteral("nombre")).toString()
                               + QStringLiteral("..."),
                           TipoMensaje::Normal, {1000, {}, true, {}});
    Asincrono::guardar(
        origen,
        QStringLiteral("No se pudo cambiar el período activo a ") + periodo.value(QStringLiteral("nombre")).toString(),
        Api::establecerPeriodoActivoDocente(docenteId, Numeros::aEntero(periodo.value(QStringLiteral("id"))), lectivoId),
        std::move(alCambiar), std::move(alFallar));
}

// The bar is rich text, so the name is HTML-escaped: a name containing '<' or '&' is shown
// literally instead of read as markup. `exito` only chooses between the Exito and Info message
// types; the text is the same either way.
void avisarCambio(QWidget *origen, const QString &nombre, bool exito)
{
    BarraMensajes::Opciones opciones;
    opciones.duracionMs = 2000;
    opciones.icono = QStringLiteral("check_circle");
    opciones.enriquecido = true;
    BarraMensajes::mostrar(origen,
                           QStringLiteral("Cambiado a: <span style=\"font-weight:600\">") + nombre.toHtmlEscaped()
                               + QStringLiteral("</span>"),
                           exito ? TipoMensaje::Exito : TipoMensaje::Info, opciones);
}

// The label wraps and takes stretch 1, so long text flows onto more lines beside the fixed-size
// icon instead of widening the dialog.
QWidget *franjaInfo(const QString &t)
{
    auto *franja = new QFrame();
    franja->setObjectName(QStringLiteral("franjaInfo"));
    franja->setStyleSheet(
        QStringLiteral("#franjaInfo { background: %1; border-radius: 10px; }").arg(Tema::css(Tema::kPrimarioClaro)));
    auto *lf = new QHBoxLayout(franja);
    lf->setContentsMargins(12, 8, 12, 8);
    lf->addWidget(Tema::etiquetaIcono(QStringLiteral("info"), 20, Tema::kPrimario));
    auto *info = Tema::etiqueta(t, QStringLiteral("color: %1; font-size: 13px;").arg(Tema::css(Tema::kPrimarioOscuro)));
    info->setWordWrap(true);
    lf->addWidget(info, 1);
    return franja;
}

// Returns the card at once, with a ring where the periods will go. The period rows are added
// later, when the read started at the end of this function succeeds.
QWidget *tarjetaLectivo(const Fila &lectivo, const Fila &activo, const Estilo &e, AlElegir alElegir,
                        std::function<void()> alCrecer)
{
    const qint64 lectivoId = Numeros::aEntero(lectivo.value(QStringLiteral("id")));
    // A year is current only when there is an active period and that row's "periodo_lectivo_id"
    // equals this year's id. With an empty `activo`, no card is current.
    const bool actual = !activo.isEmpty()
                        && Numeros::aEntero(activo.value(QStringLiteral("periodo_lectivo_id")), -1) == lectivoId;
    auto *tarjeta = new QFrame();
    tarjeta->setObjectName(QStringLiteral("tarjetaLectivo"));
    tarjeta->setProperty("lectivoId", lectivoId);
    tarjeta->setProperty("actual", actual);
    // The frame is drawn only on the current card, and only when the style gives a valid
    // bordeActual. Otherwise the %2 slot gets an empty string.
    const QString borde = actual && e.bordeActual.isValid()
                              ? QStringLiteral(" border: 1px solid %1;").arg(Tema::css(e.bordeActual))
                              : QString();
    tarjeta->setStyleSheet(QStringLiteral("#tarjetaLectivo { background: %1; border-radius: 14px;%2 }")
                               .arg(Tema::css(actual ? e.fondoActual : e.fondoOtro), borde));
    // Only the current card can be raised with a shadow, and only when the style asks for it.
    if (actual && e.elevarActual)
        Tema::sombrear(tarjeta, 14, 3, Tema::sombra(50));
    const QColor colorTexto = actual ? e.textoActual : e.textoOtro;
    auto *l = new QVBoxLayout(tarjeta);
    l->setContentsMargins(14, 12, 14, 12);
    l->setSpacing(8);

    auto *cabeza = new QHBoxLayout();
    cabeza->setSpacing(10);
    cabeza->addWidget(Tema::iconoEnFondo(e.iconoLectivo, actual ? e.circuloActual : e.circuloOtro,
                                         actual ? e.iconoActual : e.iconoOtro, 36, 20, 18));
    auto *textos = new QVBoxLayout();
    textos->setSpacing(0);
    textos->addWidget(EtiquetaRecortada::conEstilo(
        lectivo.value(QStringLiteral("nombre")).toString(),
        QStringLiteral("color: %1; font-size: 15px; font-weight: bold;").arg(Tema::css(colorTexto))));
    textos->addWidget(Tema::etiqueta(QStringLiteral("Año ") + lectivo.value(QStringLiteral("anno")).toString(),
                                     QStringLiteral("color: %1; font-size: 12px;").arg(Tema::css(colorTexto))));
    cabeza->addLayout(textos, 1);

    // The periods, under the header; a foldable card keeps them in a part of
    // its own that starts open only for the active year.
    QWidget *cuerpo = nullptr;
    // When the card folds, this layout becomes the layout of the `cuerpo` widget, so hiding that
    // widget hides every period at once. Otherwise the layout is nested directly in the card.
    auto *periodos = new QVBoxLayout();
    periodos->setContentsMargins(0, 0, 0, 0);
    periodos->setSpacing(6);
    if (e.plegable) {
        cuerpo = new QWidget();
        cuerpo->setObjectName(QStringLiteral("periodosLectivo"));
        cuerpo->setStyleSheet(QStringLiteral("#periodosLectivo { background: transparent; }"));
        cuerpo->setLayout(periodos);
    }
    // Three cases. A current card with badge text shows the badge. A non-current card in a
    // foldable style gets an arrow and starts folded. Any other card shows neither, and its
    // periods stay visible.
    if (actual && !e.insignia.isEmpty()) {
        QLabel *insignia = Tema::etiqueta(
            e.insignia, QStringLiteral("color: %1; font-size: 11px; font-weight: bold;").arg(Tema::css(e.insigniaTexto)));
        insignia->setObjectName(QStringLiteral("insigniaLectivo"));
        Tema::estiloPropio(insignia, QStringLiteral("color: %1; font-size: 11px; font-weight: bold; border: none;"
                                                    " background: %2; border-radius: 8px; padding: 2px 8px;")
                                         .arg(Tema::css(e.insigniaTexto), Tema::css(e.insigniaFondo)));
        cabeza->addWidget(insignia, 0, Qt::AlignTop);
    } else if (!actual && e.plegable) {
        auto *flecha = new QToolButton();
        flecha->setObjectName(QStringLiteral("desplegarLectivo"));
        flecha->setAutoRaise(true);
        flecha->setCursor(Qt::PointingHandCursor);
        flecha->setIconSize(QSize(22, 22));
        flecha->setIcon(Tema::icono(QStringLiteral("expand_more"), colorTexto, 22));
        // `cuerpo` is the connection's context, so the connection ends when the body is destroyed.
        // Each click flips visibility, swaps the arrow between expand_more and expand_less, then
        // calls alCrecer so the surrounding list can resize.
        QObject::connect(flecha, &QToolButton::clicked, cuerpo, [flecha, cuerpo, colorTexto, alCrecer] {
            cuerpo->setVisible(!cuerpo->isVisible());
            flecha->setIcon(Tema::icono(
                cuerpo->isVisible() ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), colorTexto, 22));
            if (alCrecer)
                alCrecer();
        });
        cabeza->addWidget(flecha, 0, Qt::AlignVCenter);
        // Only other years start folded. The current card's periods are never hidden, because it
        // gets no arrow.
        cuerpo->setVisible(false);
    }
    l->addLayout(cabeza);
    if (cuerpo)
        l->addWidget(cuerpo);
    else
        l->addLayout(periodos);

    // The ring is the first item in `periodos`, and period rows are appended after it. Until it is
    // removed it holds the place where the tiles will appear.
    auto *anillo = new AnilloProgreso(20, actual ? e.anilloActual : e.anilloOtro);
    periodos->addWidget(anillo, 0, Qt::AlignCenter);

    // The teacher's current period id, or -1 when there is no active period. Each tile's id is
    // compared with it to choose its highlight.
    const qint64 periodoActualId = activo.isEmpty() ? -1
                                                    : Numeros::aEntero(activo.value(QStringLiteral("periodo_id")), -1);
    // The ring is hidden at once and deleted later through the event loop. The walk up the parents
    // stops at the first QScrollArea, which recomputes its geometry so the list can scroll over
    // the taller card. alCrecer then lets the caller react as well.
    const auto quitarAnillo = [anillo, tarjeta, alCrecer] {
        anillo->hide();
        anillo->deleteLater();
        // The card grew: the list around it takes its new height.
        tarjeta->updateGeometry();
        for (QWidget *w = tarjeta->parentWidget(); w; w = w->parentWidget())
            if (auto *lista = qobject_cast<QScrollArea *>(w)) {
                lista->updateGeometry();
                break;
            }
        if (alCrecer)
            alCrecer();
    };
    // A local copy, so the failure callback captures one bool instead of the whole Estilo.
    const bool anilloSiFalla = e.anilloSiFalla;
    Asincrono::llamar(
        tarjeta, Api::obtenerPeriodosPorLectivo(lectivoId),
        [periodos, lectivoId, periodoActualId, quitarAnillo, alElegir, e](const Filas &filas) {
            for (const Fila &p : filas) {
                // For example, with periodoActualId 7 only the tile whose id is 7 is drawn as
                // current. When it is -1, no tile with a real id matches.
                const bool esActual = Numeros::aEntero(p.value(QStringLiteral("id"))) == periodoActualId;
                // `p` is captured by value, so each tile reports its own period row together with
                // the year id and its current flag.
                periodos->addWidget(filaPeriodo(p, esActual, e, [alElegir, p, lectivoId, esActual] {
                    alElegir(p, lectivoId, esActual);
                }));
            }
            quitarAnillo();
        },
        [quitarAnillo, anilloSiFalla](const QString &) {
            if (!anilloSiFalla)
                quitarAnillo();
        });
    return tarjeta;
}

// The whole tile is a Pulsable that runs alPulsar, so a click anywhere on it counts as a choice.
QWidget *filaPeriodo(const Fila &periodo, bool actual, const Estilo &e, std::function<void()> alPulsar)
{
    auto *fila = new Pulsable(std::move(alPulsar));
    fila->setObjectName(QStringLiteral("filaPeriodo"));
    fila->setProperty("periodoId", Numeros::aEntero(periodo.value(QStringLiteral("id"))));
    fila->setProperty("actual", actual);
    // In the second branch the placeholders are written out of order. The two single .arg calls
    // fill %1 first and then %2, so %1 gets the grey border and %2 the white background.
    fila->setStyleSheet(actual ? QStringLiteral("#filaPeriodo { background: %1; border: 2px solid %2;"
                                                " border-radius: 10px; }")
                                     .arg(Tema::css(e.fondoTileActual), Tema::css(e.bordeTileActual))
                               : QStringLiteral("#filaPeriodo { background: %2; border: 1px solid %1;"
                                                " border-radius: 10px; }")
                                     .arg(Tema::css(Tema::kGris300))
                                     .arg(Tema::css(Tema::kBlanco)));
    auto *l = new QHBoxLayout(fila);
    l->setContentsMargins(10, 8, 10, 8);
    l->setSpacing(10);
    QLabel *numero = Tema::etiqueta(
        periodo.value(QStringLiteral("numero")).toString(),
        QStringLiteral("color: %1; font-weight: bold; font-size: 13px;").arg(Tema::css(Tema::kBlanco)));
    numero->setAlignment(Qt::AlignCenter);
    numero->setFixedSize(28, 28);
    // %1 is the circle's colour and %2 the white digit. A 28 by 28 label with radius 14 makes a
    // full circle.
    Tema::estiloPropio(numero, QStringLiteral("color: %2; font-weight: bold; font-size: 13px; border: none;"
                                              " background: %1; border-radius: 14px;")
                                   .arg(actual ? Tema::css(e.circuloTileActual) : Tema::css(Tema::kGris500))
                                   .arg(Tema::css(Tema::kBlanco)));
    l->addWidget(numero);
    auto *textos = new QVBoxLayout();
    textos->setSpacing(0);
    textos->addWidget(EtiquetaRecortada::conEstilo(
        periodo.value(QStringLiteral("nombre")).toString(),
        QStringLiteral("color: %1; font-size: 14px; font-weight: 600;").arg(Tema::css(Tema::kTexto))));
    // The start date uses the short day-month form and the end date the long form with the year,
    // joined by " - ". Each date is formatted from the row's text value.
    const QString fechas = FechaPantalla::formatearTexto(periodo.value(QStringLiteral("fecha_inicio")).toString(),
                                                         FechaPantalla::kDiaMesCorto)
                           + QStringLiteral(" - ")
                           + FechaPantalla::formatearTexto(periodo.value(QStringLiteral("fecha_fin")).toString(),
                                                           FechaPantalla::kDiaMesAnnoLargo);
    QLabel *lineaFechas = Tema::etiqueta(fechas,
                                         QStringLiteral("color: %1; font-size: 12px;").arg(Tema::css(Tema::kGris600)));
    lineaFechas->setObjectName(QStringLiteral("fechasPeriodo"));
    textos->addWidget(lineaFechas);
    l->addLayout(textos, 1);
    // The trailing icon repeats the state: a check in the tile's circle colour for the current
    // period, a grey arrow for the others.
    l->addWidget(actual ? Tema::etiquetaIcono(QStringLiteral("check_circle"), 22, e.circuloTileActual)
                        : Tema::etiquetaIcono(QStringLiteral("arrow_forward_ios"), 14, Tema::kGris500));
    return fila;
}

} // namespace TarjetasPeriodo
