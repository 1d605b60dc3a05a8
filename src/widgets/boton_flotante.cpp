#include "boton_flotante.h"

#include "tema.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>

BotonFlotante::BotonFlotante(const QString &icono, const QString &texto, const QColor &color, QWidget *padre)
    : QPushButton(texto, padre)
{
    setIcon(Tema::icono(icono, Tema::kBlanco, 22));
    setIconSize(QSize(22, 22));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(56);
    if (texto.isEmpty())
        setFixedSize(56, 56);
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %4; border: none; border-radius: %2px;"
                                 " padding: 0 22px; min-height: 56px; max-height: 56px; font-size: 15px; font-weight: 600; }"
                                 " QPushButton:hover { background: %3; }"
                                 " QPushButton:disabled { background: %5; }")
                      .arg(Tema::css(color))
                      .arg(texto.isEmpty() ? 28 : 16)
                      .arg(Tema::css(Tema::rellenoAlPasar(color)))
                      .arg(Tema::css(Tema::kBlanco), Tema::css(Tema::kTextoDeshabilitado))
                  + Tema::estiloAnilloFoco(QStringLiteral("QPushButton"), color));
    // As the icon buttons, it takes the focus from the keyboard only: a
    // click leaves no ring on it.
    setFocusPolicy(Qt::TabFocus);
    Tema::sombrear(this, 16, 4, Tema::sombra(90));
    padre->installEventFilter(this);
    adjustSize();
    _colocar();
    raise();
}

bool BotonFlotante::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == parentWidget()) {
        if (ev->type() == QEvent::Resize || ev->type() == QEvent::Show)
            _colocar();
        // A widget added to the page later must not cover the button.
        if (ev->type() == QEvent::Resize || ev->type() == QEvent::Show || ev->type() == QEvent::ChildAdded)
            raise();
    }
    return QPushButton::eventFilter(obj, ev);
}

void BotonFlotante::_colocar()
{
    if (QWidget *p = parentWidget())
        move(p->width() - width() - 24, p->height() - height() - 24);
}
