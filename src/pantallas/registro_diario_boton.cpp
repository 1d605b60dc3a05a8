/*
 * Draws the attendance register's save button and animates its changes of state. setEstado records
 * the old state, sets the fade back to 0 and restarts a 300 ms animation from 0 to 1; each step
 * stores the value in _mezcla, moves the ring and repaints. paintEvent draws only the styled
 * frame, then the old and new labels at their shares of the fade, while the ring, a child widget,
 * takes its share through _colocarAnillo. _pintar rebuilds the style sheet and shadow from
 * resaltado(), so it runs on every hover change and every change of state.
 */
#include "registro_diario_boton.h"
#include "widgets/progreso.h"
#include "widgets/tema.h"

#include <QEnterEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVariantAnimation>

PantallaRegistroDiario::BotonGuardar::BotonGuardar(QWidget *padre) : QPushButton(padre)
{
    setObjectName(QStringLiteral("botonGuardarRegistros"));
    setFixedSize(kAncho, kAlto);
    _anillo = new AnilloProgreso(kAnillo, Tema::kBlanco, this);
    _fundido = new QVariantAnimation(this);
    _fundido->setDuration(kFundidoMs);
    _fundido->setStartValue(0.0);
    _fundido->setEndValue(1.0);
    connect(_fundido, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _mezcla = v.toDouble();
        _colocarAnillo();
        update();
    });
    // Both states start as Normal, so the ring starts hidden and the button starts blue.
    _aplicar();
}

void PantallaRegistroDiario::BotonGuardar::setEstado(Estado e)
{
    // A repeated state returns early, so it does not restart the fade.
    if (e == _estado)
        return;
    _anterior = _estado;
    _estado = e;
    // A change during a fade starts a new one from the state being left: Normal to Guardando, then
    // Guardado at 150 ms, fades Guardando out and Guardado in, and the Normal label is gone.
    _fundido->stop();
    _mezcla = 0.0;
    _aplicar();
    _fundido->start();
}

void PantallaRegistroDiario::BotonGuardar::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton o;
    initStyleOption(&o);
    // Text and icon are cleared so the style draws only the background; _pintarEtiqueta draws both
    // labels.
    o.text.clear();
    o.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, o);
    // At _mezcla 0.25 the old label is drawn at 0.75 opacity and the new one at 0.25.
    if (_mezcla < 1.0)
        _pintarEtiqueta(p, _anterior, 1.0 - _mezcla);
    _pintarEtiqueta(p, _estado, _mezcla);
}

void PantallaRegistroDiario::BotonGuardar::enterEvent(QEnterEvent *e)
{
    QPushButton::enterEvent(e);
    _hover = true;
    _pintar();
}

void PantallaRegistroDiario::BotonGuardar::leaveEvent(QEvent *e)
{
    QPushButton::leaveEvent(e);
    _hover = false;
    _pintar();
}

QString PantallaRegistroDiario::BotonGuardar::textoDe(Estado e)
{
    return e == Estado::Normal      ? QStringLiteral("Guardar registros")
           : e == Estado::Guardando ? QStringLiteral("Guardando...")
                                    : QStringLiteral("Guardando.....");
}

QFont PantallaRegistroDiario::BotonGuardar::_fuente() const
{
    QFont f = font();
    f.setPixelSize(16);
    f.setBold(true);
    return f;
}

QRect PantallaRegistroDiario::BotonGuardar::_marca(Estado e) const
{
    // The ring is 18 px and the icon 22 px. With a 150 px label, the icon row is 182 px wide, so
    // the mark sits at x = (320 - 182) / 2 = 69 and y = (55 - 22) / 2 = 16.
    const int lado = e == Estado::Guardando ? kAnillo : kIcono;
    const int ancho = lado + kSeparacion + QFontMetrics(_fuente()).horizontalAdvance(textoDe(e));
    return {(width() - ancho) / 2, (height() - lado) / 2, lado, lado};
}

void PantallaRegistroDiario::BotonGuardar::_pintarEtiqueta(QPainter &p, Estado e, double opacidad)
{
    // At the start of a fade the new label has opacity 0 and is skipped.
    if (opacidad <= 0.0)
        return;
    // save and restore keep this label's opacity and font from reaching the other label.
    p.save();
    p.setOpacity(opacidad);
    const QRect marca = _marca(e);
    // The ring is a child that turns by itself: _colocarAnillo() gives
    // it the same opacity.
    if (e != Estado::Guardando) {
        const QString icono = e == Estado::Guardado ? QStringLiteral("check_circle") : QStringLiteral("save");
        Tema::icono(icono, Tema::kBlanco, kIcono).paint(&p, marca);
    }
    p.setFont(_fuente());
    p.setPen(Tema::kBlanco);
    // QRect::right() is left + width - 1, hence the + 1. The text runs from just past the mark and
    // the gap to the right edge.
    const QRect texto(marca.right() + 1 + kSeparacion, 0, width() - marca.right() - 1 - kSeparacion, height());
    p.drawText(texto, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, textoDe(e));
    p.restore();
}

void PantallaRegistroDiario::BotonGuardar::_colocarAnillo()
{
    // The ring fades in when entering Guardando, fades out when leaving it, and is hidden
    // otherwise.
    const double opacidad = _estado == Estado::Guardando     ? _mezcla
                            : _anterior == Estado::Guardando ? 1.0 - _mezcla
                                                             : 0.0;
    _anillo->setGeometry(_marca(Estado::Guardando));
    _anillo->setOpacidad(opacidad);
    _anillo->setVisible(opacidad > 0.0);
}

void PantallaRegistroDiario::BotonGuardar::_aplicar()
{
    setText(textoDe(_estado));
    // While saving, the cursor is no longer a pointing hand.
    setCursor(_estado == Estado::Guardando ? Qt::ArrowCursor : Qt::PointingHandCursor);
    _colocarAnillo();
    _pintar();
    update();
}

void PantallaRegistroDiario::BotonGuardar::_pintar()
{
    // resaltado() is false while saving, so the button stays blue then even under the pointer.
    const QColor fondo = resaltado() ? Tema::kAdvertencia : Tema::kPrimario;
    // The application's button rule (padding and a minimum height) would
    // bring the button down to its own height: its size is held here.
    setStyleSheet(QStringLiteral("QPushButton#botonGuardarRegistros { background: ") + Tema::css(fondo)
                  + QStringLiteral("; border: none; border-radius: 14px; padding: 0px;"
                                   " min-width: %1px; max-width: %1px; min-height: %2px; max-height: %2px; }")
                        .arg(kAncho)
                        .arg(kAlto)
                  + Tema::estiloAnilloFoco(QStringLiteral("QPushButton#botonGuardarRegistros"), fondo));
    // sombraDebajo() in the header adds the stronger pair of these values.
    Tema::sombrear(this, resaltado() ? kDifuminadoResaltado : kDifuminado, resaltado() ? kBajadaResaltado : kBajada,
                   resaltado() ? Tema::sombra(90) : Tema::sombra(50));
}
