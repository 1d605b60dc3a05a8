#pragma once
// The one input filter of the system: after every edit the field keeps the
// longest leading part of its text that matches the pattern.

#include <QObject>
#include <QRegularExpression>

class QLineEdit;

class FiltroEntrada : public QObject {
    Q_OBJECT
public:
    // `patron` must match the whole accepted text (\\d is ASCII 0-9), e.g. "[0-9]*" or
    // "\\d{0,3}(\\.\\d{0,2})?". The filter belongs to the field.
    static FiltroEntrada *aplicar(QLineEdit *campo, const QString &patron);

    // The longest leading part of `texto` that matches `patron` entirely.
    static QString filtrar(const QString &texto, const QRegularExpression &patron);

private:
    FiltroEntrada(QLineEdit *campo, const QString &patron);
    void _alEditar(const QString &texto);

    QLineEdit *_campo;
    QRegularExpression _patron;
};
