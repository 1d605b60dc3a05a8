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
#include <QPushButton>
#include <QEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace TarjetasPeriodo {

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

namespace {

// A year card's lookup of its periods: what it needs, and what it shows
// meanwhile or after a failure (kept for "Reintentar").
struct LecturaPeriodos {
    QFrame *tarjeta = nullptr;
    QVBoxLayout *periodos = nullptr;
    qint64 lectivoId = 0;
    qint64 periodoActualId = -1;
    QString nombreLectivo;
    Estilo estilo;
    AlElegir alElegir;
    std::function<void()> alCrecer;
    QColor colorAnillo, colorTexto;
    QPointer<AnilloProgreso> anillo;
    QPointer<QPushButton> reintentar;
    bool leyendo = false;
};

// The card grew or shrank: the list around it takes its new height.
void crecer(const LecturaPeriodos &l)
{
    l.tarjeta->updateGeometry();
    for (QWidget *w = l.tarjeta->parentWidget(); w; w = w->parentWidget())
        if (auto *lista = qobject_cast<QScrollArea *>(w)) {
            lista->updateGeometry();
            break;
        }
    if (l.alCrecer)
        l.alCrecer();
}

template <typename W>
void quitar(QPointer<W> &w)
{
    if (w) {
        w->hide();
        w->deleteLater();
    }
    w = nullptr;
}

// Reads the periods of the card's year into it, a ring turning where they
// will be meanwhile. A read that fails is said on the message bar, and the
// card offers "Reintentar" where the periods go; the ring keeps turning
// over it when the style asks so.
void leerPeriodos(const std::shared_ptr<LecturaPeriodos> &l)
{
    if (l->leyendo)
        return;
    l->leyendo = true;
    if (!l->anillo) {
        l->anillo = new AnilloProgreso(20, l->colorAnillo);
        l->periodos->insertWidget(0, l->anillo, 0, Qt::AlignCenter);
    }
    Asincrono::llamar(
        l->tarjeta, Api::obtenerPeriodosPorLectivo(l->lectivoId),
        [l](const Filas &filas) {
            l->leyendo = false;
            quitar(l->anillo);
            const bool conFoco = l->reintentar && l->reintentar->hasFocus();
            QWidget *primera = nullptr;
            for (const Fila &p : filas) {
                const bool esActual = Numeros::aEntero(p.value(QStringLiteral("id"))) == l->periodoActualId;
                QWidget *fila = filaPeriodo(p, esActual, l->estilo,
                                            [alElegir = l->alElegir, p, id = l->lectivoId, esActual] {
                                                alElegir(p, id, esActual);
                                            });
                l->periodos->addWidget(fila);
                if (!primera)
                    primera = fila;
            }
            // The focus on "Reintentar" goes on to the periods it brought.
            if (conFoco && primera)
                primera->setFocus(Qt::OtherFocusReason);
            quitar(l->reintentar);
            crecer(*l);
        },
        [l](const QString &error) {
            l->leyendo = false;
            BarraMensajes::error(l->tarjeta, QStringLiteral("No se pudieron leer los períodos de ") + l->nombreLectivo
                                                 + QStringLiteral(": ") + error);
            if (!l->estilo.anilloSiFalla)
                quitar(l->anillo);
            if (!l->reintentar) {
                // In the colour of the card's texts, which stand out on its background.
                auto *boton = new QPushButton(Tema::icono(QStringLiteral("refresh"), l->colorTexto, 18),
                                              QStringLiteral("Reintentar"));
                boton->setObjectName(QStringLiteral("reintentarPeriodos"));
                boton->setCursor(Qt::PointingHandCursor);
                boton->setStyleSheet(Tema::estiloBotonContorno(l->colorTexto));
                l->periodos->addWidget(boton, 0, Qt::AlignCenter);
                l->reintentar = boton;
                QObject::connect(boton, &QPushButton::clicked, l->tarjeta, [l] { leerPeriodos(l); });
            }
            crecer(*l);
        });
}

} // namespace

QWidget *tarjetaLectivo(const Fila &lectivo, const Fila &activo, const Estilo &e, AlElegir alElegir,
                        std::function<void()> alCrecer)
{
    const qint64 lectivoId = Numeros::aEntero(lectivo.value(QStringLiteral("id")));
    const bool actual = !activo.isEmpty()
                        && Numeros::aEntero(activo.value(QStringLiteral("periodo_lectivo_id")), -1) == lectivoId;
    auto *tarjeta = new QFrame();
    tarjeta->setObjectName(QStringLiteral("tarjetaLectivo"));
    tarjeta->setProperty("lectivoId", lectivoId);
    tarjeta->setProperty("actual", actual);
    const QString borde = actual && e.bordeActual.isValid()
                              ? QStringLiteral(" border: 1px solid %1;").arg(Tema::css(e.bordeActual))
                              : QString();
    tarjeta->setStyleSheet(QStringLiteral("#tarjetaLectivo { background: %1; border-radius: 14px;%2 }")
                               .arg(Tema::css(actual ? e.fondoActual : e.fondoOtro), borde));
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
    auto *periodos = new QVBoxLayout();
    periodos->setContentsMargins(0, 0, 0, 0);
    periodos->setSpacing(6);
    if (e.plegable) {
        cuerpo = new QWidget();
        cuerpo->setObjectName(QStringLiteral("periodosLectivo"));
        cuerpo->setStyleSheet(QStringLiteral("#periodosLectivo { background: transparent; }"));
        cuerpo->setLayout(periodos);
    }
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
        QObject::connect(flecha, &QToolButton::clicked, cuerpo, [flecha, cuerpo, colorTexto, alCrecer] {
            cuerpo->setVisible(!cuerpo->isVisible());
            flecha->setIcon(Tema::icono(
                cuerpo->isVisible() ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), colorTexto, 22));
            if (alCrecer)
                alCrecer();
        });
        cabeza->addWidget(flecha, 0, Qt::AlignVCenter);
        cuerpo->setVisible(false);
    }
    l->addLayout(cabeza);
    if (cuerpo)
        l->addWidget(cuerpo);
    else
        l->addLayout(periodos);

    const qint64 periodoActualId = activo.isEmpty() ? -1
                                                    : Numeros::aEntero(activo.value(QStringLiteral("periodo_id")), -1);
    auto lectura = std::make_shared<LecturaPeriodos>();
    lectura->tarjeta = tarjeta;
    lectura->periodos = periodos;
    lectura->lectivoId = lectivoId;
    lectura->periodoActualId = periodoActualId;
    lectura->nombreLectivo = lectivo.value(QStringLiteral("nombre")).toString();
    lectura->estilo = e;
    lectura->alElegir = std::move(alElegir);
    lectura->alCrecer = std::move(alCrecer);
    lectura->colorAnillo = actual ? e.anilloActual : e.anilloOtro;
    lectura->colorTexto = colorTexto;
    leerPeriodos(lectura);
    return tarjeta;
}

QWidget *filaPeriodo(const Fila &periodo, bool actual, const Estilo &e, std::function<void()> alPulsar)
{
    auto *fila = new Pulsable(std::move(alPulsar));
    fila->setObjectName(QStringLiteral("filaPeriodo"));
    fila->setProperty("periodoId", Numeros::aEntero(periodo.value(QStringLiteral("id"))));
    fila->setProperty("actual", actual);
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
    l->addWidget(actual ? Tema::etiquetaIcono(QStringLiteral("check_circle"), 22, e.circuloTileActual)
                        : Tema::etiquetaIcono(QStringLiteral("arrow_forward_ios"), 14, Tema::kGris500));
    return fila;
}

} // namespace TarjetasPeriodo
