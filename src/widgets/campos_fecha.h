#pragma once
// The pair of labelled date buttons side by side that date ranges use
// (start and end, from and to).

#include <QString>
#include <utility>

class BotonCampo;
class QVBoxLayout;

// Two date buttons, each under its caption, side by side at the end of
// `destino`; the buttons are named `nombre1` and `nombre2`.
std::pair<BotonCampo *, BotonCampo *> parDeFechas(QVBoxLayout *destino, const QString &etiqueta1, const QString &nombre1,
                                                  const QString &etiqueta2, const QString &nombre2);
