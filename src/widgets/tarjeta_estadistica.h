#pragma once
// A statistic on a gradient band (the main screen's header, the final
// averages): an icon beside a caption and its value in white, on a
// translucent white box. The box carries its caption as the property
// "etiqueta"; the value is the label named "valorEstadistica".

#include "widgets/tema.h"

#include <QColor>
#include <QFrame>
#include <QMargins>

class TarjetaEstadistica : public QFrame {
public:
    // The sizes of one card. The defaults are the large card of the main
    // screen's header.
    struct Aspecto {
        int alfaFondo = 40; // of the white box
        QMargins margenes{16, 12, 20, 12};
        int espacio = 12;         // between the icon and the texts
        int icono = 30;           // px
        int valor = 24;           // px of the value
        int alfaEtiqueta = 220;   // of the caption's white
        bool valorArriba = false; // the value over its caption (else under it)
        int anchoMinimo = 150;    // 0: none
    };
    // The smaller card of a row of several, value first.
    static Aspecto compacta();

    TarjetaEstadistica(const QString &etiqueta, const QString &valor, const QString &icono, const QColor &colorIcono,
                       const Aspecto &aspecto, QWidget *padre = nullptr);
    TarjetaEstadistica(const QString &etiqueta, const QString &valor, const QString &icono,
                       const QColor &colorIcono = Tema::kBlanco, QWidget *padre = nullptr)
        : TarjetaEstadistica(etiqueta, valor, icono, colorIcono, Aspecto(), padre)
    {
    }
};
