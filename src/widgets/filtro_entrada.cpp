/*
 * Keeps a line edit's text to a prefix that matches an anchored pattern, and parses typed decimals
 * and integers.
 */
#include "filtro_entrada.h"

#include <QLineEdit>

FiltroEntrada::FiltroEntrada(QLineEdit *campo, const QString &patron)
    : QObject(campo), _campo(campo), _patron(QRegularExpression::anchoredPattern(patron))
{
    // textEdited fires only for user edits, so the setText in _alEditar does not trigger it again.
    connect(campo, &QLineEdit::textEdited, this, &FiltroEntrada::_alEditar);
}

FiltroEntrada *FiltroEntrada::aplicar(QLineEdit *campo, const QString &patron)
{
    return new FiltroEntrada(campo, patron);
}

QString FiltroEntrada::filtrar(const QString &texto, const QRegularExpression &patron)
{
    // The longest prefix is tried first: with "[0-9]*", "12a3" gives "12". When no non-empty
    // prefix matches, the result is empty.
    for (qsizetype n = texto.size(); n > 0; --n) {
        const QString parte = texto.left(n);
        if (patron.match(parte).hasMatch())
            return parte;
    }
    return QString();
}

std::optional<double> FiltroEntrada::leerDecimal(const QString &texto)
{
    static const QRegularExpression decimal(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!decimal.match(texto).hasMatch())
        return std::nullopt;
    QString t = texto;
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<int> FiltroEntrada::leerEntero(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

void FiltroEntrada::_alEditar(const QString &texto)
{
    if (_patron.match(texto).hasMatch())
        return;
    const int cursor = _campo->cursorPosition();
    const QString filtrado = filtrar(texto, _patron);
    _campo->setText(filtrado);
    // The cursor is clamped to the shorter text.
    _campo->setCursorPosition(qMin(cursor, int(filtrado.size())));
}
