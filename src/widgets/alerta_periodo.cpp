/*
 * Builds the period banner from a state string. aspectoDe picks the colours, icon and
 * change-button text, and lineaDias gives the optional days line. The constructor lays out a
 * framed box: an icon, a wrapping title, that line, and a button row. The "Recordar Mañana" button
 * is added only for "por_terminar". For "activo" the widget is left empty at zero size, so every
 * accessor answers nullptr; empty callbacks are skipped when clicked.
 */
#include "alerta_periodo.h"
#include "tema.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct Aspecto {
    QColor fondo, borde, texto, boton;
    QString icono, textoBoton;
};

// "finalizado" gets the red error look and "Cambiar Periodo". Every other state, "por_terminar"
// and "invalido" included, gets the orange warning look and "Cambiar Ahora".
Aspecto aspectoDe(const QString &estado)
{
    if (estado == QLatin1String("finalizado"))
        return {Tema::kErrorFondo, Tema::kRojo600,          Tema::kRojo900,
                Tema::kError,      QStringLiteral("error"), QStringLiteral("Cambiar Periodo")};
    return {Tema::kNaranja50,   Tema::kNaranja600,         Tema::kNaranja900,
            Tema::kAdvertencia, QStringLiteral("warning"), QStringLiteral("Cambiar Ahora")};
}
} // namespace

QString AlertaPeriodo::lineaDias(const QString &estado, int dias)
{
    // These two states have no days line, so the label is never made and etiquetaDias() stays
    // nullptr.
    if (estado == QLatin1String("activo") || estado == QLatin1String("invalido"))
        return QString();
    // Examples: ("por_terminar", 3) gives "Termina en 3 días", ("finalizado", 1) gives "Finalizó
    // hace 1 día", and 0 days gives "días". Any other state reads as "Termina en".
    const QString palabra = dias == 1 ? QStringLiteral("día") : QStringLiteral("días");
    const QString inicio = estado == QLatin1String("finalizado") ? QStringLiteral("Finalizó hace ")
                                                                 : QStringLiteral("Termina en ");
    return inicio + QString::number(dias) + QLatin1Char(' ') + palabra;
}

AlertaPeriodo::AlertaPeriodo(const QString &estado, const QString &mensaje, int dias,
                             std::function<void()> onCambiarPeriodo, std::function<void()> onRecordarManana,
                             QWidget *padre)
    : QWidget(padre)
{
    if (estado == QLatin1String("activo")) {
        // Nothing to warn about: an empty box of no size.
        setFixedSize(0, 0);
        return;
    }
    const Aspecto a = aspectoDe(estado);
    auto *exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    auto *caja = new QFrame(this);
    // The ID selector in the style sheet then draws the border and background on this frame alone,
    // not on the labels and buttons inside it.
    caja->setObjectName(QStringLiteral("cajaAlertaPeriodo"));
    caja->setStyleSheet(QStringLiteral("#cajaAlertaPeriodo { background: %1; border: 2px solid %2; border-radius: 12px; }")
                            .arg(Tema::css(a.fondo), Tema::css(a.borde)));
    exterior->addWidget(caja);

    auto *l = new QVBoxLayout(caja);
    l->setContentsMargins(16, 14, 16, 14);
    l->setSpacing(12);

    auto *fila = new QHBoxLayout();
    fila->setSpacing(12);
    // Top alignment keeps the icon beside the first line when the title wraps onto several lines.
    fila->addWidget(Tema::etiquetaIcono(a.icono, 28, a.texto), 0, Qt::AlignTop);
    auto *textos = new QVBoxLayout();
    textos->setSpacing(2);
    _titulo = Tema::etiquetaPlana(mensaje);
    _titulo->setWordWrap(true);
    Tema::estiloPropio(_titulo, QStringLiteral("color: %1; font-weight: bold; font-size: 15px; background: transparent;")
                                    .arg(Tema::css(a.texto)));
    textos->addWidget(_titulo);
    const QString linea = lineaDias(estado, dias);
    if (!linea.isEmpty()) {
        _dias = Tema::etiquetaPlana(linea);
        Tema::estiloPropio(
            _dias, QStringLiteral("color: %1; font-size: 13px; background: transparent;").arg(Tema::css(a.texto)));
        textos->addWidget(_dias);
    }
    fila->addLayout(textos, 1);
    l->addLayout(fila);

    auto *botones = new QHBoxLayout();
    botones->setSpacing(12);
    // Made with no parent; adding the row to the box's layout puts it inside the frame.
    _cambiar = new QPushButton(a.textoBoton);
    _cambiar->setCursor(Qt::PointingHandCursor);
    _cambiar->setMinimumHeight(40);
    _cambiar->setStyleSheet(Tema::estiloBotonPrimario(a.boton));
    // The action is captured by value and run only when it holds a function.
    connect(_cambiar, &QPushButton::clicked, this, [onCambiarPeriodo] {
        if (onCambiarPeriodo)
            onCambiarPeriodo();
    });
    botones->addWidget(_cambiar, 1);
    // Only this state offers a reminder; for the others _recordar stays nullptr.
    if (estado == QLatin1String("por_terminar")) {
        _recordar = new QPushButton(QStringLiteral("Recordar Mañana"));
        _recordar->setCursor(Qt::PointingHandCursor);
        _recordar->setMinimumHeight(40);
        _recordar->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                                " border-radius: 20px; padding: 8px 20px; font-weight: 600; }"
                                                " QPushButton:hover { background: %3; }")
                                     .arg(Tema::css(a.texto), Tema::css(a.boton), Tema::cssAlfa(Tema::kAdvertencia, 25)));
        connect(_recordar, &QPushButton::clicked, this, [onRecordarManana] {
            if (onRecordarManana)
                onRecordarManana();
        });
        // Both buttons share the row in equal parts.
        botones->addWidget(_recordar, 1);
    }
    l->addLayout(botones);
}
