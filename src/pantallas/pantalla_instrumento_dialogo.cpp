/*
 * Builds and opens the create or edit dialog for one item of the part, with a fixed-width layout:
 * an info box with the part's name and the free figure, then the name, optional percentage,
 * optional due date and points fields. One `confirmar` lambda serves the button and Enter in every
 * field. It checks the fields in order, stops at the first refusal with a message, and otherwise
 * hands `_escribirItem`'s write to the dialog's `guardar`. A successful save reloads the screen's
 * data. The chosen due date is kept in one shared value that the field's painter, its buttons and
 * the confirm step all read and change.
 */
#include "pantalla_instrumento.h"
#include "servicios/numeros.h"
#include "widgets/asincrono.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogos.h"
#include "widgets/progreso.h"
#include "widgets/dialogo_trabajo.h"
#include "widgets/filtro_entrada.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/mensajes.h"
#include "widgets/selectores.h"
#include "widgets/tema.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

// The dialog that creates or edits an item: its name, the exam's share of
// the part, the due date of the families that have one, and its points.

namespace {
// Hundredths, as the weights a copy shares out (8.33) are stored.
const QString kFiltroPorcentaje = QStringLiteral("\\d{0,3}(\\.\\d{0,2})?");
} // namespace

void PantallaInstrumento::_mostrarDialogo(const Fila &item)
{
    // An empty row means a new item; any other row is edited, and its "id" is read further down.
    const bool editando = !item.isEmpty();
    // Computed once when the dialog opens, so the info box, the percentage hint and the confirm
    // check all use the same figure.
    const double disponible = _disponible(item);
    auto *d = new DialogoItem(this, editando ? _t.tituloEditar : _t.tituloNuevo);
    d->setIconoTitulo(editando ? QStringLiteral("edit") : QStringLiteral("add"), Tema::kPrimario);
    // Both arguments get the same value: 408 with a due date row, 408 minus 20 without one.
    const int ancho = _t.fechaPista.isEmpty() ? 360 : 380;
    d->setAncho(ancho + 48, ancho + 48);

    auto *info = new QFrame();
    info->setObjectName(QStringLiteral("infoDialogo"));
    info->setStyleSheet(
        QStringLiteral("#infoDialogo { background: %1; border-radius: 8px; }").arg(Tema::css(Tema::kPrimarioClaro)));
    auto *li = new QHBoxLayout(info);
    li->setContentsMargins(12, 10, 12, 10);
    auto *izq = Tema::etiquetaEstilo(
        _nombreRubro, QStringLiteral("font-weight: bold; color: %1;").arg(Tema::css(Tema::kPrimarioOscuro)));
    // Ignoring the label's width hint lets a long part name be cut short rather than push the
    // dialog wider.
    izq->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    li->addWidget(izq, 1);
    // Only screens with a percentage show the figure in the error colour, and only when nothing is
    // free; `!(disponible > 0)` counts zero, negatives and NaN alike.
    const QColor colorInfo = _conPorcentaje() && !(disponible > 0) ? Tema::kError : Tema::kPrimarioOscuro;
    li->addWidget(Tema::etiquetaEstilo(_infoDialogo(disponible),
                                       QStringLiteral("font-weight: bold; color: %1;").arg(Tema::css(colorInfo))));
    d->contenido()->addWidget(info);

    auto *nombre = new CampoTexto(_t.campoNombre, _t.iconoNombre);
    nombre->setObjectName(QStringLiteral("campoNombre"));
    nombre->setPista(_t.pistaNombre);
    nombre->setTexto(item.value(QStringLiteral("nombre")).toString());
    d->contenido()->addWidget(nombre);

    CampoTexto *porcentaje = nullptr;
    if (_conPorcentaje()) {
        porcentaje = new CampoTexto(QStringLiteral("Porcentaje"));
        porcentaje->setObjectName(QStringLiteral("campoPorcentaje"));
        porcentaje->setPista(QStringLiteral("ej: ") + Formato::numero(disponible, 0));
        porcentaje->setFiltro(kFiltroPorcentaje);
        porcentaje->setSufijo(QStringLiteral("%"));
        if (editando)
            porcentaje->setTexto(Formato::exacto(Numeros::aDouble(item.value(QStringLiteral("porcentaje")))));
        d->contenido()->addWidget(porcentaje);
    }

    // Held in a shared pointer because the lambdas below outlive this function; no value means no
    // due date.
    auto fecha = std::make_shared<std::optional<QDate>>();
    BotonCampo *botonFecha = nullptr;
    if (!_t.fechaPista.isEmpty()) {
        const QString guardada = item.value(QStringLiteral("fecha_entrega")).toString();
        // A stored date is read with milliseconds first, then in plain ISO form; empty or
        // unreadable text leaves the field without a date.
        QDateTime dt = QDateTime::fromString(guardada, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(guardada, Qt::ISODate);
        if (dt.isValid())
            *fecha = dt.date();
        botonFecha = new BotonCampo(QStringLiteral("calendar_today"), _t.fechaPista);
        botonFecha->setObjectName(QStringLiteral("botonFecha"));
        botonFecha->setComoCampoTexto();
        // The clear button lies inside the box, at its end.
        auto *quitar = botonIcono(QStringLiteral("close"), QStringLiteral("Quitar fecha"), Tema::kTextoSecundario, 18);
        quitar->setObjectName(QStringLiteral("quitarFecha"));
        auto *lf = new QHBoxLayout(botonFecha);
        lf->setContentsMargins(0, 0, 6, 0);
        lf->addStretch();
        lf->addWidget(quitar, 0, Qt::AlignVCenter);
        // Shows the date, or the hint in placeholder style, and shows the clear button only while
        // a date is set.
        auto pintar = [this, botonFecha, quitar, fecha] {
            if (*fecha)
                botonFecha->setValor(FechaPantalla::formatear(**fecha, FechaPantalla::kDiaMesAnno), false);
            else
                botonFecha->setValor(_t.fechaPista, true);
            quitar->setVisible(fecha->has_value());
        };
        pintar();
        connect(quitar, &QToolButton::clicked, d, [fecha, pintar] {
            fecha->reset();
            pintar();
        });
        connect(botonFecha, &QPushButton::clicked, d, [d, fecha, pintar] {
            // The picker starts on the chosen date or today, between the two bounds; a cancelled
            // pick leaves the date unchanged.
            const auto elegida = elegirFecha(d, fecha->value_or(QDate::currentDate()), QDate(2020, 1, 1),
                                             QDate(2030, 1, 1));
            if (elegida) {
                *fecha = *elegida;
                pintar();
            }
        });
        d->contenido()->addWidget(botonFecha);
    }

    auto *puntos = new CampoTexto(_t.etiquetaPuntos, _t.fechaPista.isEmpty() ? QString() : QStringLiteral("star"));
    puntos->setObjectName(QStringLiteral("campoPuntos"));
    puntos->setPista(_conPorcentaje() ? QStringLiteral("ej: 50") : QStringLiteral("ej: 100"));
    if (!_t.filtroPuntos.isEmpty())
        puntos->setFiltro(_t.filtroPuntos);
    puntos->setSufijo(QStringLiteral("pts"));
    // A new item starts at 100 points; an edited one shows its current maximum.
    puntos->setTexto(editando ? Formato::exacto(maximoDe(item)) : QStringLiteral("100"));
    d->contenido()->addWidget(puntos);

    BotonOcupado *confirmarBoton = d->agregarCancelarYConfirmar(editando ? QStringLiteral("Guardar")
                                                                         : QStringLiteral("Crear"));
    std::optional<qint64> id;
    if (editando)
        id = Numeros::aEntero(item.value(QStringLiteral("id")));
    // Guards the reload, since the save can end after the screen is gone.
    QPointer<PantallaInstrumento> yo(this);
    auto confirmar = [this, yo, d, nombre, porcentaje, puntos, fecha, disponible, id] {
        // Repeated clicks or Enter presses are ignored while a save runs.
        if (d->ocupado())
            return;
        const QString n = nombre->texto().trimmed();
        if (n.isEmpty()) {
            BarraMensajes::advertencia(d, _t.nombreVacio);
            return;
        }
        // Without a percentage field the part's value is passed; only exams use this argument.
        double pct = _valorRubro;
        if (porcentaje) {
            bool rojo = false;
            const QString rechazo = _rechazoPorcentaje(porcentaje->texto(), disponible, &rojo);
            if (!rechazo.isEmpty()) {
                BarraMensajes::mostrar(d, rechazo, rojo ? TipoMensaje::Error : TipoMensaje::Advertencia);
                return;
            }
            // An empty refusal is taken to mean the text reads as a number, so the value is used
            // without a check.
            pct = *FiltroEntrada::leerDecimal(porcentaje->texto());
        }
        const std::optional<double> p = FiltroEntrada::leerDecimal(puntos->texto());
        // Refuses unreadable text, zero, negatives and NaN, so "0" brings the points warning.
        if (!p || !(*p > 0.0)) {
            BarraMensajes::advertencia(d, _t.puntosInvalidos);
            return;
        }
        // The period is checked only after the fields pass.
        if (!_periodoId) {
            BarraMensajes::error(d, QStringLiteral("No hay período activo seleccionado"));
            return;
        }
        // A chosen day is written at midnight in the form yyyy-MM-ddTHH:mm:ss.zzz; no date is
        // written as empty text.
        const QString textoFecha =
            *fecha ? QDateTime(**fecha, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) : QString();
        // The failure message names the item; on success the items reload only if the screen still
        // exists.
        d->guardar(QStringLiteral("No se pudo guardar «") + n + QStringLiteral("»"),
                   _escribirItem(id, n, pct, *p, textoFecha),
                   [yo] {
                       if (yo)
                           yo->_cargarDatos();
                   },
                   {{}, TipoMensaje::Exito, QStringLiteral("Error al guardar: ")});
    };
    // The button and Enter in each field run the same checks.
    connect(confirmarBoton, &QPushButton::clicked, d, confirmar);
    connect(nombre, &CampoTexto::enviado, d, confirmar);
    connect(puntos, &CampoTexto::enviado, d, confirmar);
    if (porcentaje)
        connect(porcentaje, &CampoTexto::enviado, d, confirmar);
    d->abrir();
    nombre->edicion()->setFocus();
}
