/*
 * Builds the centred notice body. Stretches above and below keep the 64 px icon, the bold title,
 * the wrapped plain-text detail and the caller's outlined button together in the middle of the
 * widget.
 */
#include "aviso_centrado.h"
#include "tema.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QWidget *crearAvisoCentrado(const AvisoCentrado &aviso, QPushButton *boton)
{
    auto *w = new QWidget();
    w->setObjectName(aviso.nombre);
    auto *l = new QVBoxLayout(w);
    l->setSpacing(12);
    l->addStretch();
    l->addWidget(Tema::etiquetaIcono(aviso.icono, 64, aviso.colorIcono), 0, Qt::AlignCenter);
    auto *titulo = new QLabel(aviso.titulo);
    Tema::estiloPropio(titulo,
                       QStringLiteral("font-size: 20px; font-weight: bold; color: %1;").arg(Tema::css(Tema::kTexto)));
    l->addWidget(titulo, 0, Qt::AlignCenter);
    auto *detalle = Tema::etiquetaPlana(aviso.texto);
    // The detail label gets an object name only when one is given; an empty nombreTexto leaves its
    // name unset here.
    if (!aviso.nombreTexto.isEmpty())
        detalle->setObjectName(aviso.nombreTexto);
    detalle->setWordWrap(true);
    detalle->setAlignment(Qt::AlignCenter);
    Tema::estiloPropio(detalle, QStringLiteral("font-size: 14px; color: %1;").arg(Tema::css(aviso.colorTexto)));
    // Added without an alignment, or the layout gives the wrapped text one
    // line's height; the text is centred by the label itself.
    l->addWidget(detalle);
    boton->setCursor(Qt::PointingHandCursor);
    boton->setStyleSheet(Tema::estiloBotonContorno());
    l->addSpacing(8);
    // Adding the button to the layout reparents it into the body, so the body owns it from then
    // on.
    l->addWidget(boton, 0, Qt::AlignCenter);
    l->addStretch();
    return w;
}
