#include "selectores.h"

#include "dialogos.h"
#include "formulario.h"
#include "tema.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

std::optional<QDate> elegirFecha(QWidget *origen, const QDate &inicial, const QDate &minimo, const QDate &maximo,
                                 const QString &titulo)
{
    Dialogo d(origen, titulo);
    auto *calendario = new QCalendarWidget();
    calendario->setObjectName(QStringLiteral("calendario"));
    calendario->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    calendario->setFirstDayOfWeek(Qt::Monday);
    calendario->setGridVisible(false);
    calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendario->setDateRange(minimo, maximo);
    calendario->setSelectedDate(qBound(minimo, inicial.isValid() ? inicial : QDate::currentDate(), maximo));
    calendario->setMinimumSize(320, 260);
    // The month arrows in white on the blue header; under the pointer a
    // darker blue circle behind them (the style's own hover fill is white,
    // which hid them).
    calendario->setStyleSheet(
        QStringLiteral("QToolButton#qt_calendar_prevmonth, QToolButton#qt_calendar_nextmonth {"
                       " border: none; border-radius: 16px; background: transparent; padding: 4px; }"
                       " QToolButton#qt_calendar_prevmonth:hover, QToolButton#qt_calendar_nextmonth:hover,"
                       " QToolButton#qt_calendar_prevmonth:pressed, QToolButton#qt_calendar_nextmonth:pressed {"
                       " background: %1; }")
            .arg(Tema::css(Tema::rellenoAlPasar(Tema::kPrimario))));
    for (const auto &[nombre, icono] :
         {std::pair{"qt_calendar_prevmonth", "chevron_left"}, std::pair{"qt_calendar_nextmonth", "chevron_right"}})
        if (auto *flecha = calendario->findChild<QToolButton *>(QLatin1String(nombre))) {
            flecha->setIcon(Tema::icono(QLatin1String(icono), Tema::kBlanco, 24));
            flecha->setIconSize(QSize(24, 24));
        }
    d.contenido()->addWidget(calendario);
    // The days of the months before and after in grey: the calendar draws
    // them in its days view's disabled text colour. It is set on the view
    // (under a style sheet a widget takes no palette from its parent) once
    // the calendar stands in the dialog and has been styled there: styling
    // it again, as a move to a new parent does, puts back the palette the
    // view had before.
    calendario->ensurePolished();
    if (auto *dias = calendario->findChild<QAbstractItemView *>()) {
        QPalette paleta = dias->palette();
        paleta.setColor(QPalette::Disabled, QPalette::Text, Tema::kGris500);
        dias->setPalette(paleta);
    }
    QPushButton *cancelar = d.agregarBotonTexto(QStringLiteral("Cancelar"));
    QPushButton *aceptar = d.agregarBotonRelleno(QStringLiteral("Aceptar"), Tema::kPrimario);
    QObject::connect(cancelar, &QPushButton::clicked, &d, &Dialogo::rechazar);
    QObject::connect(aceptar, &QPushButton::clicked, &d, &Dialogo::aceptar);
    QObject::connect(calendario, &QCalendarWidget::activated, &d, &Dialogo::aceptar);
    if (d.exec() != Dialogo::Aceptado)
        return std::nullopt;
    return calendario->selectedDate();
}

namespace {
// A field of the clock that always shows two digits (07, 05).
class CampoReloj : public QSpinBox {
public:
    CampoReloj(int maximo, int valor)
    {
        setRange(0, maximo);
        setWrapping(true);
        setValue(valor);
        setAlignment(Qt::AlignCenter);
        setFixedSize(96, 64);
        setStyleSheet(QStringLiteral("QSpinBox { font-size: 32px; padding: 4px 8px; }"));
    }

protected:
    QString textFromValue(int valor) const override { return QStringLiteral("%1").arg(valor, 2, 10, QLatin1Char('0')); }
    // Reached from the keyboard (the dialog opening on it, Tab, Shift+Tab)
    // its two digits are selected: the digits typed replace them. A click
    // places the cursor; the window coming back leaves the field as it was.
    void focusInEvent(QFocusEvent *e) override
    {
        QSpinBox::focusInEvent(e);
        if (e->reason() != Qt::MouseFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
            selectAll();
    }
};
} // namespace

std::optional<QTime> elegirHora(QWidget *origen, const QTime &inicial)
{
    Dialogo d(origen, QStringLiteral("Seleccionar hora"));
    const QTime t = inicial.isValid() ? inicial : QTime(7, 0);
    auto *fila = new QHBoxLayout();
    fila->setSpacing(12);
    fila->addStretch();
    // One column per field: up arrow, the two digits, down arrow, its name.
    const auto columna = [&fila](CampoReloj *campo, const QString &nombre) {
        campo->setButtonSymbols(QAbstractSpinBox::NoButtons);
        auto *col = new QVBoxLayout();
        col->setSpacing(2);
        QToolButton *subir = botonIcono(QStringLiteral("keyboard_arrow_up"), QString(), Tema::kTextoSecundario, 28);
        QToolButton *bajar = botonIcono(QStringLiteral("keyboard_arrow_down"), QString(), Tema::kTextoSecundario, 28);
        // The arrow keys step the field: Tab goes from field to field.
        for (QToolButton *b : {subir, bajar})
            b->setFocusPolicy(Qt::NoFocus);
        QObject::connect(subir, &QToolButton::clicked, campo, &QSpinBox::stepUp);
        QObject::connect(bajar, &QToolButton::clicked, campo, &QSpinBox::stepDown);
        QLabel *leyenda = Tema::etiquetaPlana(nombre);
        leyenda->setAlignment(Qt::AlignCenter);
        Tema::estiloPropio(leyenda, QStringLiteral("color: %1; font-size: 12px;").arg(Tema::css(Tema::kTextoSecundario)));
        col->addWidget(subir, 0, Qt::AlignHCenter);
        col->addWidget(campo, 0, Qt::AlignHCenter);
        col->addWidget(bajar, 0, Qt::AlignHCenter);
        col->addWidget(leyenda);
        fila->addLayout(col);
    };
    auto *hora = new CampoReloj(23, t.hour());
    hora->setObjectName(QStringLiteral("hora"));
    auto *minuto = new CampoReloj(59, t.minute());
    minuto->setObjectName(QStringLiteral("minuto"));
    columna(hora, QStringLiteral("Hora"));
    auto *dosPuntos = new QLabel(QStringLiteral(":"));
    Tema::estiloPropio(dosPuntos, QStringLiteral("font-size: 32px;"));
    fila->addWidget(dosPuntos);
    columna(minuto, QStringLiteral("Minuto"));
    fila->addStretch();
    d.contenido()->addLayout(fila);
    QPushButton *cancelar = d.agregarBotonTexto(QStringLiteral("Cancelar"));
    QPushButton *aceptar = d.agregarBotonRelleno(QStringLiteral("Aceptar"), Tema::kPrimario);
    QObject::connect(cancelar, &QPushButton::clicked, &d, &Dialogo::rechazar);
    QObject::connect(aceptar, &QPushButton::clicked, &d, &Dialogo::aceptar);
    // Enter in a field accepts the time shown (the digits typed count).
    d.setBotonPredeterminado(aceptar);
    if (d.exec() != Dialogo::Aceptado)
        return std::nullopt;
    return QTime(hora->value(), minuto->value());
}
