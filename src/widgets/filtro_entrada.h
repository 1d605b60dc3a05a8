#pragma once
// The one input filter of the system: after every edit the field keeps the
// longest leading part of its text that matches the pattern.

#include <QObject>
#include <QRegularExpression>

#include <optional>

class QLineEdit;

class FiltroEntrada : public QObject {
    Q_OBJECT
public:
    // `patron` must match the whole accepted text (\\d is ASCII 0-9), e.g. "[0-9]*" or
    // "\\d{0,3}(\\.\\d{0,2})?". The filter belongs to the field.
    static FiltroEntrada *aplicar(QLineEdit *campo, const QString &patron);

    // The longest leading part of `texto` that matches `patron` entirely.
    static QString filtrar(const QString &texto, const QRegularExpression &patron);

    // The plain decimal parse of typed numbers: ASCII digits with at most
    // one point as the decimal separator ("5." is 5, ".5" is 0.5); nothing
    // for a lone point, a sign, an exponent, "inf", "nan" or an empty text.
    static std::optional<double> leerDecimal(const QString &texto);
    // A whole number read from a score field (optional blanks around it).
    static std::optional<int> leerEntero(const QString &texto);

private:
    FiltroEntrada(QLineEdit *campo, const QString &patron);
    void _alEditar(const QString &texto);

    QLineEdit *_campo;
    QRegularExpression _patron;
};
