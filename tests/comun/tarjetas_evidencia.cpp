/*
 * Test helpers that find evidence cards in the portfolio screen's view, by title or by id, and
 * click one part of a card. Every lookup finds nothing while the view is hidden: an empty list, or
 * -1. A row number becomes an index through parteTarjeta, whose column is the card's part.
 * tocarTarjeta scrolls that index into view and clicks it in viewport coordinates.
 */
#include "tarjetas_evidencia.h"
#include "pantallas/pantalla_portafolio_evidencias.h"

#include <QTest>

namespace Prueba {

QStringList titulosTarjetas(PantallaPortafolioEvidencias *p)
{
    QStringList r;
    VistaEvidencias *v = p->vistaEvidencias();
    // A hidden list gives no titles, so filaTarjeta by title also answers -1 then.
    if (!v->isVisible())
        return r;
    for (int f = 0; f < v->model()->rowCount(); ++f)
        r << v->model()->index(f, 0).data().toString();
    return r;
}

int filaTarjeta(PantallaPortafolioEvidencias *p, const QString &titulo)
{
    // indexOf gives -1 when the title is absent, and the first row when two cards share a title.
    return int(titulosTarjetas(p).indexOf(titulo));
}

int filaTarjeta(PantallaPortafolioEvidencias *p, qint64 id)
{
    VistaEvidencias *v = p->vistaEvidencias();
    if (!v->isVisible())
        return -1;
    for (int f = 0; f < v->model()->rowCount(); ++f)
        if (v->model()->index(f, 0).data(ModeloEvidencias::kRolId).toLongLong() == id)
            return f;
    return -1;
}

QModelIndex parteTarjeta(PantallaPortafolioEvidencias *p, int fila, ModeloEvidencias::Parte parte)
{
    // The part is used as the column number; a negative row gives an invalid index, which makes
    // tocarTarjeta return false.
    return fila < 0 ? QModelIndex() : p->vistaEvidencias()->model()->index(fila, parte);
}

bool tocarTarjeta(PantallaPortafolioEvidencias *p, int fila, ModeloEvidencias::Parte parte)
{
    const QModelIndex i = parteTarjeta(p, fila, parte);
    if (!i.isValid())
        return false;
    VistaEvidencias *v = p->vistaEvidencias();
    // Scrolled first because visualRect is in viewport coordinates, and only a cell on screen can
    // receive the click.
    v->scrollTo(i);
    const QRect r = v->visualRect(i);
    const QPoint donde = parte == ModeloEvidencias::kTarjeta ? QPoint(r.center().x(), r.top() + 8) : r.center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, donde);
    return true;
}

} // namespace Prueba
