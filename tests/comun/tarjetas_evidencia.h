#pragma once
// The evidence screen's cards, as a test finds and taps them: the card of a
// title or an id among those shown, and a click on one of its parts where
// the teacher gives it (the card near its top edge, a button at its centre).

#include "pantallas/pantalla_portafolio_evidencias_lista.h"

#include <QStringList>

class PantallaPortafolioEvidencias;

namespace Prueba {

// The titles of the cards shown, in their order (none while the list is hidden).
QStringList titulosTarjetas(PantallaPortafolioEvidencias *p);
// The row of the card of `titulo` / of the evidence `id` (-1: not shown).
int filaTarjeta(PantallaPortafolioEvidencias *p, const QString &titulo);
int filaTarjeta(PantallaPortafolioEvidencias *p, qint64 id);
// The cell of that card's part.
QModelIndex parteTarjeta(PantallaPortafolioEvidencias *p, int fila,
                         ModeloEvidencias::Parte parte = ModeloEvidencias::kTarjeta);
// A click on it; false when that card is not shown.
bool tocarTarjeta(PantallaPortafolioEvidencias *p, int fila, ModeloEvidencias::Parte parte = ModeloEvidencias::kTarjeta);

} // namespace Prueba
