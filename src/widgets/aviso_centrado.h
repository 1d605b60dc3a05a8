#pragma once
// The body a page shows in place of its content when it has none to show:
// centred, an icon, a title, a line that says why, and one button.

#include <QColor>
#include <QString>

class QPushButton;
class QWidget;

struct AvisoCentrado {
    QString nombre; // the body's object name
    QString icono;
    QColor colorIcono;
    QString titulo;
    QString texto; // shown as plain text
    QColor colorTexto;
    QString nombreTexto; // the text's object name (none when empty)
};

// The body, with `boton` (styled here, outlined) under the text.
QWidget *crearAvisoCentrado(const AvisoCentrado &aviso, QPushButton *boton);
