/*
 * Shared form building blocks: a button styled like a text field, badges, icon buttons, tinted
 * notices, vertical scroll areas, empty-state panels and a hidden reason label. Each builder
 * returns a new widget styled through Tema, most of them with a stylesheet scoped to an object
 * name or class selector. marcarPropiedad polishes a widget again so that stylesheet property
 * selectors follow a changed property. vaciarLayout takes a layout apart and deletes its widgets
 * later.
 */
#include "formulario.h"

#include "area_desplazable.h"
#include "dialogos.h"
#include "progreso.h"
#include "tema.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

BotonCampo::BotonCampo(const QString &icono, const QString &texto, QWidget *padre)
    : QPushButton(texto, padre), _icono(icono)
{
    setIcon(Tema::icono(icono, Tema::kTextoSecundario, 18));
    setIconSize(QSize(18, 18));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(40);
    _estilo();
}

// The body runs once; any later call returns at once, so the icon label is never created twice.
void BotonCampo::setComoCampoTexto()
{
    if (_comoCampo)
        return;
    _comoCampo = true;
    // The icon where a text field has its own, so that the text begins
    // where theirs does; the box as high as theirs.
    setIcon(QIcon());
    setMinimumHeight(44);
    // The icon moves from the button's own icon to a child label at 22 px. resizeEvent keeps that
    // label 11 px from the left and centred vertically, and the 46 px left padding in _estilo
    // leaves room for it.
    _etiquetaIcono = Tema::etiquetaIcono(_icono, 22, Tema::kTextoSecundario, this);
    // Clicks pass through the label to the button underneath.
    _etiquetaIcono->setAttribute(Qt::WA_TransparentForMouseEvents);
    _etiquetaIcono->show();
    _estilo();
}

void BotonCampo::resizeEvent(QResizeEvent *e)
{
    QPushButton::resizeEvent(e);
    if (_etiquetaIcono)
        _etiquetaIcono->move(11, (height() - _etiquetaIcono->height()) / 2);
}

void BotonCampo::setValor(const QString &texto, bool vacio)
{
    setText(texto);
    // vacio makes _estilo draw the text in the hint colour instead of the text colour.
    _vacio = vacio;
    _estilo();
}

void BotonCampo::setMarcado(bool marcado)
{
    _marcado = marcado;
    _estilo();
}

void BotonCampo::_estilo()
{
    // As a text field: its outline, text size and hint (its text colour at
    // half strength); with the keyboard's focus, its outline 2 px thick in
    // the focus colour (red while marked), the text where it was.
    const QColor borde = _comoCampo ? Tema::kContorno : Tema::kTextoDeshabilitado;
    const QColor pista = _comoCampo ? Tema::mezcla(Tema::kBlanco, Tema::kTexto, 0.5) : Tema::kGris500;
    // The first arg call fills %1–%4 and the second fills %5–%9. On focus the border grows by 1 px
    // and the padding shrinks by 1 px on each side (as a field, 7 10 7 46 becomes 6 9 6 45), so
    // the text does not shift.
    setStyleSheet(QStringLiteral("QPushButton { background: %5; text-align: left; padding: %6;"
                                 " min-height: 28px; border-radius: 8px; border: %1; color: %2; font-weight: %3;%7 }"
                                 " QPushButton:hover { background: %4; }"
                                 " QPushButton:focus { border: 2px solid %8; padding: %9; }")
                      .arg(_marcado ? QStringLiteral("1.5px solid %1").arg(Tema::css(Tema::kError))
                                    : QStringLiteral("1px solid %1").arg(Tema::css(borde)),
                           _marcado ? Tema::css(Tema::kRojo900) : Tema::css(_vacio ? pista : Tema::kTexto),
                           _marcado ? QStringLiteral("bold") : QStringLiteral("normal"), Tema::css(Tema::kAzulTenue))
                      .arg(Tema::css(Tema::kBlanco),
                           _comoCampo ? QStringLiteral("7px 10px 7px 46px") : QStringLiteral("6px 10px"),
                           _comoCampo ? QStringLiteral(" font-size: 15px;") : QString(),
                           Tema::css(_marcado ? Tema::kError : Tema::kFoco),
                           _comoCampo ? QStringLiteral("6px 9px 6px 45px") : QStringLiteral("5px 9px")));
}

QWidget *insignia(const QString &icono, const QString &texto, const QColor &colorTexto, const QColor &fondo,
                  const QColor &borde, QWidget *padre)
{
    auto *w = new QFrame(padre);
    w->setObjectName(QStringLiteral("insignia"));
    w->setStyleSheet(QStringLiteral("#insignia { background: %1; border: 1px solid %2; border-radius: 10px; }")
                         .arg(Tema::css(fondo), Tema::css(borde)));
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(8, 2, 8, 2);
    l->setSpacing(4);
    if (!icono.isEmpty())
        l->addWidget(Tema::etiquetaIcono(icono, 14, colorTexto));
    QLabel *t = Tema::etiquetaPlana(texto);
    Tema::estiloPropio(t, QStringLiteral("color: %1; font-size: 12px; font-weight: 600; background: transparent;")
                              .arg(Tema::css(colorTexto)));
    l->addWidget(t);
    // The horizontal policy is Maximum, so a layout never stretches the badge wider than its
    // content.
    w->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return w;
}

QToolButton *botonIcono(const QString &icono, const QString &tooltip, const QColor &color, int px,
                        const QString &fondoAlPasar)
{
    auto *b = new QToolButton();
    b->setIcon(Tema::icono(icono, color, px));
    b->setIconSize(QSize(px, px));
    b->setToolTip(tooltip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    // The button is a fixed square 7 px larger than the icon on each side, and its radius is half
    // that side, so the hover background is a circle: px 22 gives 36×36 with radius 18.
    b->setFixedSize(px + 14, px + 14);
    const QString selector = QStringLiteral("QToolButton");
    b->setStyleSheet(
        QStringLiteral("QToolButton { border: none; padding: 0; border-radius: %1px; }"
                       " QToolButton:hover { background: %2; }")
            .arg((px + 14) / 2)
            .arg(fondoAlPasar)
        + (color == Tema::kBlanco ? Tema::estiloAnilloFocoEnBanda(selector) : Tema::estiloAnilloFoco(selector)));
    return b;
}

QToolButton *botonCerrarDialogo(int px)
{
    QToolButton *b = botonIcono(QStringLiteral("close"), QStringLiteral("Cerrar"), Tema::kTextoSecundario, px);
    // The close button never takes keyboard focus, so tabbing skips it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QFrame *avisoTenido(const QString &nombre, const QString &icono, const QString &texto, const QColor &fondo,
                    const QColor &borde, const QColor &colorIcono, const QColor &colorTexto, int px, int radio,
                    int tamanoTexto)
{
    auto *aviso = new QFrame();
    aviso->setObjectName(nombre);
    // An invalid border colour means no border. The object name scopes the rule to this frame, so
    // the inner label does not pick up the background and border.
    aviso->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border: %3; border-radius: %4px; }")
            .arg(nombre, Tema::css(fondo),
                 borde.isValid() ? QStringLiteral("1px solid ") + Tema::css(borde) : QStringLiteral("none"),
                 QString::number(radio)));
    auto *l = new QHBoxLayout(aviso);
    // Icons of 22 px or more get the roomier margins.
    if (px >= 22)
        l->setContentsMargins(12, 10, 12, 10);
    else
        l->setContentsMargins(10, 8, 10, 8);
    l->addWidget(Tema::etiquetaIcono(icono, px, colorIcono));
    QLabel *t = Tema::etiquetaPlana(texto);
    t->setWordWrap(true);
    Tema::estiloPropio(t, QStringLiteral("color: %1; background: transparent;").arg(Tema::css(colorTexto))
                              + (tamanoTexto > 0 ? QStringLiteral(" font-size: %1px;").arg(tamanoTexto) : QString()));
    l->addWidget(t, 1);
    return aviso;
}

namespace {

// Scrolls up and down only: as wide as its content's least width at the
// least, its bar beside it, so that its layout gives it the room and
// nothing of the content is cut on the right.
class AreaVertical : public AreaDesplazable {
public:
    AreaVertical() { setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); }

    QSize minimumSizeHint() const override
    {
        const QSize m = QScrollArea::minimumSizeHint();
        if (!widget())
            return m;
        // The bar's width counts only when the bar can appear; prepararArea sets it to always on,
        // so the hint includes it.
        const int barra = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0
                                                                              : verticalScrollBar()->sizeHint().width();
        // The width is the larger of the scroll area's own hint and the content's minimum plus the
        // bar and both frame edges. The height stays the scroll area's own.
        return {qMax(m.width(), widget()->minimumSizeHint().width() + barra + 2 * frameWidth()), m.height()};
    }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        // Cards added or changed (the area filters its content's events
        // since setWidget): the least width may be another.
        if (obj == widget() && e->type() == QEvent::LayoutRequest)
            updateGeometry();
        return AreaDesplazable::eventFilter(obj, e);
    }
};

void prepararArea(QScrollArea *area, QWidget *contenido, bool transparente)
{
    // Resizable, so the content follows the viewport's width. With ScrollBarAlwaysOn the bar's
    // space is reserved from the start, so the content is not laid out again when a bar would
    // appear.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setWidget(contenido);
    if (transparente) {
        // Neither the viewport nor the content fills its background, which lets the parent show
        // through.
        area->viewport()->setAutoFillBackground(false);
        contenido->setAutoFillBackground(false);
    }
}

} // namespace

QScrollArea *areaVertical(QWidget *contenido, bool transparente)
{
    auto *area = new AreaVertical();
    prepararArea(area, contenido, transparente);
    return area;
}

QScrollArea *areaDesplazable(QWidget *contenido, bool transparente)
{
    auto *area = new AreaDesplazable();
    prepararArea(area, contenido, transparente);
    return area;
}

void marcarPropiedad(QWidget *w, const char *propiedad, bool valor)
{
    // Nothing is done when the property already holds valor. A property never set is invalid, so
    // the first call with false still sets it.
    if (w->property(propiedad).toBool() == valor && w->property(propiedad).isValid())
        return;
    w->setProperty(propiedad, valor);
    // Unpolish followed by polish makes the stylesheet match its selectors against the new
    // property value.
    w->style()->unpolish(w);
    w->style()->polish(w);
    // A frame takes its border widths in again only on a style change: without
    // it a frame keeps a thicker border's inset after losing the property.
    QEvent cambio(QEvent::StyleChange);
    QCoreApplication::sendEvent(w, &cambio);
    w->update();
}

void vaciarLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // The widget is hidden at once and deleted later, when control returns to the event
            // loop, so a widget whose own signal led here is not destroyed during that call.
            w->hide();
            w->deleteLater();
        } else if (QLayout *hijo = item->layout()) {
            // Child layouts are emptied recursively, and deleting their item then deletes the
            // child layout itself.
            vaciarLayout(hijo);
        }
        delete item;
    }
}

BotonOcupado *botonConfirmar(Dialogo *dialogo, const QString &texto, const QColor &color)
{
    auto *b = new BotonOcupado(texto);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(Tema::estiloBotonPrimario(color));
    b->setMinimumWidth(110);
    // The button is placed in the dialog's action row and returned for the caller to connect.
    dialogo->acciones()->addWidget(b);
    return b;
}

QWidget *avisoVacio(const QString &icono, const QString &titulo, const QString &linea, bool flecha)
{
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->addStretch();
    l->addWidget(Tema::etiquetaIcono(icono, 92, Tema::kGris400), 0, Qt::AlignCenter);
    // The texts take the whole width and centre their lines: a label placed
    // with an alignment gets its one-line height and loses what wraps.
    QLabel *t1 = Tema::etiquetaPlana(titulo);
    t1->setAlignment(Qt::AlignCenter);
    t1->setWordWrap(true);
    Tema::estiloPropio(t1,
                       QStringLiteral("font-size: 20px; font-weight: 600; color: %1;").arg(Tema::css(Tema::kGris800)));
    QLabel *t2 = Tema::etiquetaPlana(linea);
    t2->setAlignment(Qt::AlignCenter);
    t2->setWordWrap(true);
    Tema::estiloPropio(t2, QStringLiteral("font-size: 15px; color: %1;").arg(Tema::css(Tema::kGris600)));
    l->addWidget(t1);
    l->addWidget(t2);
    if (flecha)
        l->addWidget(Tema::etiquetaIcono(QStringLiteral("arrow_downward"), 40, Tema::kPrimario), 0, Qt::AlignCenter);
    l->addStretch();
    return w;
}

QLabel *crearMotivoDeshabilitado(const QString &nombre)
{
    QLabel *l = Tema::parrafo(QString(),
                              QStringLiteral("QLabel { background: %1; color: %2; font-size: 13px; padding: 8px 16px; }")
                                  .arg(Tema::css(Tema::kErrorFondo), Tema::css(Tema::kRojo900)));
    l->setObjectName(nombre);
    // The label starts hidden; mostrarMotivo sets its text and shows it only when that text is not
    // empty.
    l->hide();
    return l;
}

void mostrarMotivo(QLabel *motivo, const QString &texto)
{
    motivo->setText(texto);
    motivo->setVisible(!texto.isEmpty());
}
