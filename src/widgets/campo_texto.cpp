/*
 * Builds the outlined text field: a line edit and an optional icon sit in a row inside a
 * MarcoCampo, which paints the rounded border with the label in a gap on its top edge. Suffix
 * labels and buttons go in a layout at the row's end, and an error line is added under the box on
 * demand. Focus changes seen by the event filter, enabled changes, setError, setIcono and
 * setColorIcono all go through _actualizarEstado, which restyles the icon and asks the frame to
 * repaint. The frame reads the focus and _error itself when it paints. Editing the text clears a
 * shown error before textoCambiado is emitted.
 */
#include "campo_texto.h"
#include "filtro_entrada.h"
#include "pulsacion.h"
#include "tema.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Corner radius, in pixels, of the painted border.
constexpr int kRadio = 8;
// Left offset of the label text on the top edge; the gap cut for it starts 4 pixels earlier and
// ends 4 pixels after the text.
constexpr int kMargenEtiqueta = 12;

// The label's font is the widget's font at 12 pixels; painting and the row's top margin both
// measure with it, so they agree.
QFont fuenteEtiqueta(const QWidget *w)
{
    QFont f = w->font();
    f.setPixelSize(12);
    return f;
}
} // namespace

// The outlined box: draws the border with a gap on its top edge where the
// label sits, in the colour of the field's state.
class CampoTexto::MarcoCampo : public QWidget {
public:
    explicit MarcoCampo(CampoTexto *campo) : QWidget(campo), _campo(campo) { setCursor(Qt::IBeamCursor); }

    // The border's top edge is drawn at this height, through the label's middle; the constructor
    // and setIcono add it to the row's top margin.
    int mitadEtiqueta() const { return QFontMetrics(fuenteEtiqueta(this)).height() / 2; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool foco = _campo->_edicion->hasFocus();
        const bool error = !_campo->_error.isEmpty();
        QColor color = error ? Tema::kError : (foco ? Tema::kPrimario : Tema::kContorno);
        if (!isEnabled())
            color = Tema::kGris400;
        // The stroke is 2 pixels wide when the field is enabled and focused or in error, and 1
        // pixel otherwise.
        const qreal grosor = (foco || error) && isEnabled() ? 2.0 : 1.0;

        const QFont f = fuenteEtiqueta(this);
        const QFontMetrics fm(f);
        const int mitad = fm.height() / 2;
        // Inset by half the pen width so the stroke stays inside the widget, and moved down by
        // half the label height; with a 2-pixel pen and mitad 7 the top edge lies at y = 8.
        const QRectF borde = QRectF(rect()).adjusted(grosor / 2, mitad + grosor / 2, -grosor / 2, -grosor / 2);

        QRect hueco;
        if (!_campo->_etiqueta.isEmpty()) {
            const int ancho = fm.horizontalAdvance(_campo->_etiqueta);
            // The gap spans the label's width plus 4 pixels on each side, over the full font
            // height from the top.
            hueco = QRect(kMargenEtiqueta - 4, 0, ancho + 8, fm.height());
        }
        p.save();
        // The clip applies only when there is a label: an empty label leaves hueco invalid, and
        // the whole border is drawn. With a label, neither the fill nor the stroke covers the gap.
        if (hueco.isValid())
            p.setClipRegion(QRegion(rect()).subtracted(QRegion(hueco)));
        QPainterPath camino;
        camino.addRoundedRect(borde, kRadio, kRadio);
        p.fillPath(camino, isEnabled() ? QColor(Tema::kBlanco) : Tema::kGris50);
        p.setPen(QPen(color, grosor));
        p.drawPath(camino);
        p.restore();

        if (hueco.isValid()) {
            p.setFont(f);
            // The label takes the state colour when focused or in error, the secondary text colour
            // when idle and enabled, and the disabled grey otherwise.
            p.setPen(error || foco ? color : (isEnabled() ? Tema::kTextoSecundario : color));
            p.drawText(hueco, Qt::AlignCenter, _campo->_etiqueta);
        }
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        // A press on the frame's padding hands the focus to the line edit, as a press on the text
        // would.
        _campo->_edicion->setFocus(Qt::MouseFocusReason);
        e->accept();
    }

private:
    CampoTexto *_campo;
};

// The initializers run in declaration order: _marco is built before _icono and _edicion, which
// take it as their parent. _sufijos has no parent until it is added to the row.
CampoTexto::CampoTexto(const QString &etiqueta, const QString &icono, QWidget *padre)
    : QWidget(padre), _etiqueta(etiqueta), _marco(new MarcoCampo(this)), _icono(new QLabel(_marco)),
      _edicion(new QLineEdit(_marco)), _sufijos(new QHBoxLayout())
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(3);

    auto *fila = new QHBoxLayout(_marco);
    // The top margin clears the part of the label above the border, plus 6 pixels; setIcono sets
    // these margins again.
    fila->setContentsMargins(12, _marco->mitadEtiqueta() + 6, 6, 6);
    fila->setSpacing(10);

    QFont fi(Tema::familiaIconos());
    fi.setPixelSize(22);
    _icono->setFont(fi);
    _icono->setFixedSize(24, 24);
    _icono->setAlignment(Qt::AlignCenter);
    // Presses pass through the icon to the frame, which gives the focus to the line edit.
    _icono->setAttribute(Qt::WA_TransparentForMouseEvents);
    fila->addWidget(_icono);

    _edicion->setFrame(false);
    _edicion->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; padding: 0;"
                                           " min-height: 32px; font-size: 15px; color: %1; }")
                                .arg(Tema::css(Tema::kTexto)));
    // Lets eventFilter see the line edit's focus changes and its Enter key.
    _edicion->installEventFilter(this);
    fila->addWidget(_edicion, 1);
    _sufijos->setSpacing(0);
    fila->addLayout(_sufijos);
    raiz->addWidget(_marco);

    // Focusing the field focuses its line edit.
    setFocusProxy(_edicion);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Sets the first margins and the icon colour through the same path as later changes.
    setIcono(icono);

    connect(_edicion, &QLineEdit::textChanged, this, [this](const QString &t) {
        // What was wrong has been edited: the message goes until the next check.
        if (!_error.isEmpty())
            setError(QString());
        emit textoCambiado(t);
    });
}

QString CampoTexto::texto() const { return _edicion->text(); }
void CampoTexto::setTexto(const QString &texto)
{
    _edicion->setText(texto);
    // A text put in from outside (a stored one) shows its beginning; while
    // the teacher types in the field the cursor stays at the end.
    if (!_edicion->hasFocus())
        _edicion->home(false);
}

void CampoTexto::setPista(const QString &pista) { _edicion->setPlaceholderText(pista); }

void CampoTexto::setIcono(const QString &icono)
{
    _icono->setText(icono);
    _icono->setVisible(!icono.isEmpty());
    // The left padding is 16 without an icon and 12 with one; the top margin is computed as in the
    // constructor.
    _marco->layout()->setContentsMargins(icono.isEmpty() ? 16 : 12, _marco->mitadEtiqueta() + 6, 6, 6);
    _actualizarEstado();
}

void CampoTexto::setColorIcono(const QColor &color)
{
    _colorIcono = color;
    _actualizarEstado();
}

void CampoTexto::setFiltro(const QString &patron) { FiltroEntrada::aplicar(_edicion, patron); }
void CampoTexto::setLongitudMaxima(int caracteres) { _edicion->setMaxLength(caracteres); }

void CampoTexto::setContrasena(bool conBotonOjo)
{
    _edicion->setEchoMode(QLineEdit::Password);
    // The eye is made at most once; later calls only set the Password echo mode again.
    if (conBotonOjo && !_ojo) {
        _ojo = agregarBotonSufijo(QStringLiteral("visibility_off"));
        connect(_ojo, &QToolButton::clicked, this, [this] { setTextoVisible(!textoVisible()); });
        // Gives the new button the tooltip and icon of the current, obscured, mode.
        _actualizarOjo();
    }
}

bool CampoTexto::textoVisible() const { return _edicion->echoMode() == QLineEdit::Normal; }

void CampoTexto::setTextoVisible(bool visible)
{
    _edicion->setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
    _actualizarOjo();
}

void CampoTexto::_actualizarOjo()
{
    // A field without an eye button has nothing to update.
    if (!_ojo)
        return;
    const bool visible = textoVisible();
    // An open eye while the text is in clear, with a tooltip offering to hide it, and the reverse.
    _ojo->setIcon(Tema::icono(visible ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
                              Tema::kTextoSecundario, 22));
    _ojo->setToolTip(visible ? QStringLiteral("Ocultar contraseña") : QStringLiteral("Mostrar contraseña"));
}

void CampoTexto::setSufijo(const QString &sufijo)
{
    // The label is made on the first call and inserted at index 0, so it stays before any suffix
    // buttons.
    if (!_sufijo) {
        _sufijo = new QLabel(_marco);
        _sufijo->setAttribute(Qt::WA_TransparentForMouseEvents);
        _sufijo->setContentsMargins(4, 0, 8, 0);
        Tema::estiloPropio(_sufijo, QStringLiteral("color: %1; font-size: 15px; background: transparent;")
                                        .arg(Tema::css(Tema::kTextoSecundario)));
        _sufijos->insertWidget(0, _sufijo);
    }
    _sufijo->setText(sufijo);
    // An empty suffix hides the label but keeps it for later calls.
    _sufijo->setVisible(!sufijo.isEmpty());
}

QToolButton *CampoTexto::agregarBotonSufijo(const QString &icono, const QString &ayuda)
{
    auto *b = new QToolButton(_marco);
    b->setIcon(Tema::icono(icono, Tema::kTextoSecundario, 22));
    b->setIconSize(QSize(22, 22));
    b->setFixedSize(32, 32);
    // Clicking the button leaves the keyboard focus in the line edit.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    b->setToolTip(ayuda);
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 16px; padding: 0; }"
                                    " QToolButton:hover { background: %1; }")
                         .arg(Tema::css(Tema::sombra(18))));
    // Buttons follow the suffix label, in the order they are added.
    _sufijos->addWidget(b);
    return b;
}

bool CampoTexto::validar()
{
    // Without a validator every text is valid: any error is cleared and the call answers true.
    setError(_validador ? _validador(texto()) : QString());
    return _error.isEmpty();
}

void CampoTexto::setError(const QString &mensaje)
{
    _error = mensaje;
    // The line under the field is made with its first message.
    if (!_lineaError && !mensaje.isEmpty()) {
        _lineaError = Tema::etiquetaPlana(QString(), this);
        _lineaError->setWordWrap(true);
        _lineaError->setContentsMargins(14, 0, 14, 0);
        Tema::estiloPropio(
            _lineaError,
            QStringLiteral("color: %1; font-size: 12px; background: transparent;").arg(Tema::css(Tema::kError)));
        layout()->addWidget(_lineaError);
    }
    // Once made, the line stays; an empty message only hides it.
    if (_lineaError) {
        _lineaError->setText(mensaje);
        _lineaError->setVisible(!mensaje.isEmpty());
    }
    _actualizarEstado();
}

bool CampoTexto::eventFilter(QObject *obj, QEvent *ev)
{
    // Entering or leaving the line edit changes the icon colour and the border.
    if (obj == _edicion && (ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut))
        _actualizarEstado();
    // Enter sends the field when something hears it; else it goes on (to a
    // dialog's button for Enter).
    if (obj == _edicion && ev->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(ev);
        // Enter is taken only while enviado has a receiver and the line edit accepts its text
        // under its validator or mask; otherwise the key goes on.
        if (Pulsacion::esIntro(*e) && isSignalConnected(QMetaMethod::fromSignal(&CampoTexto::enviado))
            && _edicion->hasAcceptableInput())
            return Pulsacion::pulsar(e, [this] { emit enviado(); });
    }
    return QWidget::eventFilter(obj, ev);
}

void CampoTexto::changeEvent(QEvent *ev)
{
    QWidget::changeEvent(ev);
    // Enabling or disabling the field switches the icon and border to or from the disabled grey.
    if (ev->type() == QEvent::EnabledChange)
        _actualizarEstado();
}

void CampoTexto::_actualizarEstado()
{
    // The icon turns blue with the focus; the error shows in the outline.
    QColor color = _edicion->hasFocus() ? Tema::kPrimario : Tema::kTextoSecundario;
    // A fixed colour overrides the focus colour but not the disabled grey.
    if (_colorIcono.isValid())
        color = _colorIcono;
    if (!isEnabled())
        color = Tema::kGris400;
    Tema::estiloPropio(_icono, QStringLiteral("color: %1; background: transparent;").arg(Tema::css(color)));
    // The frame reads the focus, the error and the enabled state itself when it repaints.
    _marco->update();
}
