#include "boton_flotante.h"

#include "navegacion.h"
#include "tema.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QList>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kLado = 56;   // its height, and a square one's width
constexpr int kMargen = 24; // from the page's right and bottom edges
constexpr int kHueco = 8;   // between the band's top and the button

QList<BotonFlotante *> &botones()
{
    static QList<BotonFlotante *> lista;
    return lista;
}

} // namespace

// Watches the tooltips shown anywhere in the application: one that would
// lie over a floating button it does not belong to (a card's long note near
// the page's bottom) is moved to the button's left, or above it, so that
// the button's first click reaches the button and not the tooltip.
class BotonFlotante::VigiaAyudas : public QObject {
public:
    static void instalar()
    {
        static VigiaAyudas *vigia = nullptr;
        if (!vigia) {
            vigia = new VigiaAyudas(qApp);
            qApp->installEventFilter(vigia);
        }
    }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        if ((ev->type() == QEvent::Show || ev->type() == QEvent::Move) && obj->inherits("QTipLabel"))
            apartar(static_cast<QWidget *>(obj));
        return QObject::eventFilter(obj, ev);
    }

private:
    using QObject::QObject;

    static void apartar(QWidget *ayuda)
    {
        const auto *etiqueta = qobject_cast<const QLabel *>(ayuda);
        for (BotonFlotante *b : std::as_const(botones())) {
            if (!b->isVisible() || (etiqueta && !b->toolTip().isEmpty() && etiqueta->text() == b->toolTip()))
                continue;
            const QRect zona = QRect(b->mapToGlobal(QPoint()), b->size()).adjusted(-kHueco, -kHueco, kHueco, kHueco);
            QRect lugar = ayuda->geometry();
            if (!lugar.intersects(zona))
                continue;
            const QRect pantalla = ayuda->screen() ? ayuda->screen()->availableGeometry() : QRect();
            lugar.moveRight(zona.left() - 1);
            if (!pantalla.isValid() || lugar.left() < pantalla.left()) {
                // Too wide for the button's left: above it.
                lugar = ayuda->geometry();
                lugar.moveBottom(zona.top() - 1);
            }
            ayuda->move(lugar.topLeft());
            return;
        }
    }
};

BotonFlotante::BotonFlotante(const QString &icono, const QString &texto, const QColor &color, QWidget *padre)
    : QPushButton(texto, padre)
{
    const int lado = texto.isEmpty() ? 28 : 22;
    setIcon(Tema::icono(icono, Tema::kBlanco, lado));
    setIconSize(QSize(lado, lado));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(kLado);
    if (texto.isEmpty())
        setFixedSize(kLado, kLado);
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %3; border: none; border-radius: 16px;"
                                 " padding: 0 %5px; min-height: 56px; max-height: 56px; font-size: 15px; font-weight: 600; }"
                                 " QPushButton:hover { background: %2; }"
                                 " QPushButton:disabled { background: %4; }")
                      .arg(Tema::css(color), Tema::css(Tema::rellenoAlPasar(color)), Tema::css(Tema::kBlanco),
                           Tema::css(Tema::kTextoDeshabilitado))
                      .arg(texto.isEmpty() ? 0 : 22)
                  + Tema::estiloAnilloFoco(QStringLiteral("QPushButton"), color));
    // As the icon buttons, it takes the focus from the keyboard only: a
    // click leaves no ring on it.
    setFocusPolicy(Qt::TabFocus);
    Tema::sombrear(this, 16, 4, Tema::sombra(90));
    padre->installEventFilter(this);
    adjustSize();
    _colocar();
    raise();
    // The band it stands in: its height, its margin below and a gap above.
    if (auto *pagina = qobject_cast<Pantalla *>(padre)) {
        QMargins m = pagina->cuerpo()->contentsMargins();
        m.setBottom(std::max(m.bottom(), height() + kMargen + kHueco));
        pagina->cuerpo()->setContentsMargins(m);
    }
    botones().append(this);
    VigiaAyudas::instalar();
}

BotonFlotante::~BotonFlotante() { botones().removeOne(this); }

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
        move(p->width() - width() - kMargen, p->height() - height() - kMargen);
}
