#pragma once
// Captions over form fields, and the pair of labelled date buttons side by
// side that date ranges use (start and end, from and to).

#include <QString>
#include <utility>

class BotonCampo;
class QLabel;
class QVBoxLayout;

// A small grey caption over a field.
QLabel *etiquetaCampo(const QString &texto);

// Two date buttons, each under its caption, side by side at the end of
// `destino`; the buttons are named `nombre1` and `nombre2`.
std::pair<BotonCampo *, BotonCampo *> parDeFechas(QVBoxLayout *destino, const QString &etiqueta1,
                                                  const QString &nombre1, const QString &etiqueta2,
                                                  const QString &nombre2);
