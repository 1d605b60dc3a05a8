#pragma once
// The date and time pickers: modal dialogs over the window that answer the
// chosen value, or nothing when they are closed without a choice.

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

class QWidget;

// A calendar in the application's locale that starts on `inicial` (moved to
// the nearest allowed date when it lies outside `minimo`..`maximo`), under
// the title `titulo`.
std::optional<QDate> elegirFecha(QWidget *origen, const QDate &inicial, const QDate &minimo, const QDate &maximo,
                                 const QString &titulo = QStringLiteral("Seleccionar fecha"));

// Hours and minutes in the 24-hour format, whatever the system setting.
std::optional<QTime> elegirHora(QWidget *origen, const QTime &inicial);
