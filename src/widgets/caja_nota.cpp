/*
 * Lays out, measures and paints a note's closed box. disponer cuts the text into at most lineas
 * lines, and pintar draws the frame and those lines, or the hint for an empty note. ayuda runs the
 * same layout only to learn whether the note was cut before asking ayudaDeCelda for a tooltip.
 * lineasDe counts the editor's lines with no limit.
 */
#include "caja_nota.h"

#include "widgets/etiqueta_recortada.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

// The width given is the text area's, the box less its padding, which is the same area pintar
// clips to.
QStringList CajaNota::disponer(const QString &texto, const QFont &fuente, const QRect &caja, bool *recortada) const
{
    // Broken where its editor breaks it.
    return EtiquetaVariasLineas::disponer(texto, fuente, areaTexto(caja).width(), lineas, recortada,
                                          EtiquetaVariasLineas::Corte::DondeSea);
}

int CajaNota::lineasDe(const QString &texto, const QFont &fuente, int anchoCaja) const
{
    const int ancho = anchoCaja - relleno.left() - relleno.right();
    const QStringList parrafos = texto.split(QLatin1Char('\n'));
    // With no room for text, each paragraph counts as one line, so "a\nb" gives 2.
    if (ancho <= 0)
        return int(parrafos.size());
    // As the editor's document lays out its blocks: each one at least a line.
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    int total = 0;
    for (const QString &parrafo : parrafos) {
        QTextLayout capa(parrafo, fuente);
        capa.setTextOption(opcion);
        int enEste = 0;
        capa.beginLayout();
        for (QTextLine linea = capa.createLine(); linea.isValid(); linea = capa.createLine()) {
            linea.setLineWidth(ancho);
            ++enEste;
        }
        capa.endLayout();
        // qMax counts each paragraph as at least one line, even if the layout produced none.
        total += qMax(1, enEste);
    }
    return total;
}

void CajaNota::pintar(QPainter *p, const QRect &caja, const QString &texto, const QFont &fuente, const Colores &c) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(c.borde, 1));
    p->setBrush(c.fondo);
    p->drawRoundedRect(QRectF(caja).adjusted(0.5, 0.5, -0.5, -0.5), radio, radio);
    const QRect area = areaTexto(caja);
    p->setFont(fuente);
    p->setClipRect(area);
    // An empty note draws the hint unwrapped, in the hint colour, clipped to the text area.
    if (texto.isEmpty()) {
        p->setPen(c.pista);
        p->drawText(area, Qt::AlignLeft | Qt::AlignTop, pista);
    } else {
        p->setPen(c.texto);
        QTextOption opcion(Qt::AlignLeft | Qt::AlignTop);
        opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        p->drawText(QRectF(area), disponer(texto, fuente, caja).join(QLatin1Char('\n')), opcion);
    }
    p->restore();
}

bool CajaNota::ayuda(QHelpEvent *e, QAbstractItemView *vista, const QRect &celda, const QRect &caja,
                     const QString &texto, const QFont &fuente) const
{
    bool recortada = false;
    disponer(texto, fuente, caja, &recortada);
    return ayudaDeCelda(e, vista, celda, texto, recortada);
}
