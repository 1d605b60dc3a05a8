/*
 * Builds the statistic card from an Aspecto: compacta() gives the small preset, and the
 * constructor applies every field of whichever Aspecto it receives to the box, the icon and the
 * two labels.
 */
#include "tarjeta_estadistica.h"

#include "tema.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Starts from the defaults and overrides every field. With anchoMinimo 0 no minimum width is set,
// so several cards in a row can shrink to share it.
TarjetaEstadistica::Aspecto TarjetaEstadistica::compacta()
{
    Aspecto a;
    a.alfaFondo = 38;
    a.margenes = {14, 10, 14, 10};
    a.espacio = 10;
    a.icono = 26;
    a.valor = 20;
    a.alfaEtiqueta = 190;
    a.valorArriba = true;
    a.anchoMinimo = 0;
    return a;
}

TarjetaEstadistica::TarjetaEstadistica(const QString &etiqueta, const QString &valor, const QString &icono,
                                       const QColor &colorIcono, const Aspecto &aspecto, QWidget *padre)
    : QFrame(padre)
{
    setObjectName(QStringLiteral("tarjetaEstadistica"));
    setProperty("etiqueta", etiqueta);
    setStyleSheet(QStringLiteral("#tarjetaEstadistica { background: %1; border-radius: 12px; }")
                      .arg(Tema::cssAlfa(Tema::kBlanco, aspecto.alfaFondo)));
    // Only a positive width is applied. Zero or less leaves the frame's own minimum unchanged.
    if (aspecto.anchoMinimo > 0)
        setMinimumWidth(aspecto.anchoMinimo);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(aspecto.margenes);
    l->setSpacing(aspecto.espacio);
    l->addWidget(Tema::etiquetaIcono(icono, aspecto.icono, colorIcono));
    auto *textos = new QVBoxLayout();
    textos->setSpacing(0);
    QLabel *leyenda = Tema::etiqueta(
        etiqueta, QStringLiteral("color: %1; font-size: 12px;").arg(Tema::cssAlfa(Tema::kBlanco, aspecto.alfaEtiqueta)));
    QLabel *cifra = Tema::etiqueta(valor, QStringLiteral("color: %1; font-size: %2px; font-weight: bold;")
                                              .arg(Tema::css(Tema::kBlanco), QString::number(aspecto.valor)));
    cifra->setObjectName(QStringLiteral("valorEstadistica"));
    // Both lines test the same flag with the branches swapped, so each label is added exactly
    // once: value over caption when valorArriba, caption over value otherwise.
    textos->addWidget(aspecto.valorArriba ? cifra : leyenda);
    textos->addWidget(aspecto.valorArriba ? leyenda : cifra);
    l->addLayout(textos, 1);
}
