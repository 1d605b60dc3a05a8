#include "dialogos.h"
#include "area_desplazable.h"
#include "etiqueta_recortada.h"
#include "mensajes.h"
#include "navegacion.h"
#include "pulsable.h"
#include "pulsacion.h"
#include "tema.h"

#include <algorithm>
#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
QList<QPointer<Dialogo>> g_pila;

// The window the dialog covers. A dialog opened from another dialog sits
// over the same window, since dialogs are children of it.
QWidget *ventanaDe(QWidget *origen)
{
    if (origen)
        return origen->window();
    if (Navegador *n = Navegador::de(nullptr))
        return n->window();
    return QApplication::activeWindow();
}
// The card's body: as tall as its content while the window has room for
// it; a card held to the window's height scrolls its body, its title and
// buttons staying in view. Its sizes are its content's (a plain scroll
// area would hold them to a few lines), but for a least height of a few
// lines: the card may be made shorter than its content.
// Its page scrolls from the keyboard; one with nothing to focus that does
// not fit takes the focus itself (AreaDesplazable).
class CuerpoTarjeta : public AreaDesplazable {
public:
    explicit CuerpoTarjeta(QWidget *padre) : AreaDesplazable(padre)
    {
        setObjectName(QStringLiteral("cuerpoDialogo"));
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        auto *interior = new QWidget();
        interior->setObjectName(QStringLiteral("interiorDialogo"));
        setWidget(interior);
        // The card's white shows through (setWidget fills the content).
        interior->setAutoFillBackground(false);
        interior->installEventFilter(this);
        // The bar's room is the content's less: the card widens instead.
        connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { updateGeometry(); });
    }

    QSize sizeHint() const override
    {
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(_barra(), 0);
    }
    QSize minimumSizeHint() const override
    {
        const QSize m = widget()->minimumSizeHint();
        return {m.width() + _barra(), qMin(m.height(), kAltoMinimo)};
    }
    bool hasHeightForWidth() const override { return widget()->hasHeightForWidth(); }
    int heightForWidth(int ancho) const override
    {
        return qMax(widget()->heightForWidth(ancho - _barra()), widget()->minimumSizeHint().height());
    }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        // The content's layout changed (a line shown or hidden): the card,
        // whose layout keeps this area's last sizes, is fitted again.
        if (obj == widget() && e->type() == QEvent::LayoutRequest)
            updateGeometry();
        return AreaDesplazable::eventFilter(obj, e);
    }

private:
    static constexpr int kAltoMinimo = 96;
    int _barra() const { return verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0; }
};
} // namespace

Dialogo::Dialogo(QWidget *origen, const QString &titulo)
    : QWidget(ventanaDe(origen)), _tarjeta(new QFrame(this)), _titulo(Tema::etiquetaPlana(titulo, _tarjeta)),
      _iconoTitulo(nullptr), _contenido(new QVBoxLayout()), _acciones(new QHBoxLayout())
{
    setAttribute(Qt::WA_StyledBackground, false);
    // It takes the focus only when it has no field (abrir), never from a
    // click on the barrier or the card's background: the field or option
    // that has it keeps it.
    setFocusPolicy(Qt::TabFocus);
    _tarjeta->setObjectName(QStringLiteral("tarjetaDialogo"));
    _tarjeta->setStyleSheet(
        QStringLiteral("#tarjetaDialogo { background: %1; border-radius: 24px; }").arg(Tema::css(Tema::kBlanco)));
    Tema::sombrear(_tarjeta, 24, 6, Tema::sombra(80));
    auto *l = new QVBoxLayout(_tarjeta);
    l->setContentsMargins(24, 24, 24, 16);
    l->setSpacing(16);
    _titulo->setWordWrap(true);
    Tema::estiloPropio(
        _titulo, QStringLiteral("font-size: 21px; color: %1; background: transparent;").arg(Tema::css(Tema::kTexto)));
    _titulo->setVisible(!titulo.isEmpty());
    auto *filaTitulo = new QHBoxLayout();
    filaTitulo->setSpacing(10);
    filaTitulo->addWidget(_titulo, 1);
    l->addLayout(filaTitulo);
    auto *cuerpo = new CuerpoTarjeta(_tarjeta);
    _cuerpo = cuerpo;
    _contenido->setContentsMargins(0, 0, 0, 0);
    cuerpo->widget()->setLayout(_contenido);
    l->addWidget(cuerpo, 1);
    _acciones->addStretch();
    _acciones->setSpacing(8);
    l->addLayout(_acciones);
    _tarjeta->setMinimumWidth(320);
    _tarjeta->setMaximumWidth(560);
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    // The card follows its content: an error line under a field or a list
    // that filled in makes it grow instead of squeezing what it holds.
    _tarjeta->installEventFilter(this);
    hide();
    // While the dialog is open the keyboard stays in it.
    connect(qApp, &QApplication::focusChanged, this, &Dialogo::_alCambiarFoco);
}

Dialogo::~Dialogo()
{
    disconnect(qApp, &QApplication::focusChanged, this, &Dialogo::_alCambiarFoco);
    _abierto = false;
    g_pila.removeAll(QPointer<Dialogo>(this));
    if (_bucle)
        _bucle->quit();
}

void Dialogo::setTitulo(const QString &titulo)
{
    _titulo->setText(titulo);
    _titulo->setVisible(!titulo.isEmpty());
}

void Dialogo::ajustarTamano()
{
    if (!_abierto)
        return;
    // The body's sizes are asked again, not taken from the card's layout.
    _cuerpo->updateGeometry();
    _colocar();
}

void Dialogo::setIconoTitulo(const QString &icono, const QColor &color)
{
    if (!_iconoTitulo) {
        _iconoTitulo = Tema::etiquetaIcono(icono, 26, color, _tarjeta);
        auto *fila = qobject_cast<QHBoxLayout *>(_tarjeta->layout()->itemAt(0)->layout());
        fila->insertWidget(0, _iconoTitulo);
    }
    _iconoTitulo->setText(icono);
    Tema::estiloPropio(_iconoTitulo, QStringLiteral("color: %1; background: transparent;").arg(Tema::css(color)));
}

void Dialogo::setAncho(int minimo, int maximo)
{
    _tarjeta->setMinimumWidth(minimo);
    _tarjeta->setMaximumWidth(maximo);
    _lugar = QRect();
    _colocar();
}

QPushButton *Dialogo::agregarBotonTexto(const QString &texto)
{
    auto *b = new QPushButton(texto, _tarjeta);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(Tema::estiloBotonTexto());
    _acciones->addWidget(b);
    return b;
}

QPushButton *Dialogo::agregarBotonRelleno(const QString &texto, const QColor &color)
{
    auto *b = new QPushButton(texto, _tarjeta);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(Tema::estiloBotonPrimario(color));
    _acciones->addWidget(b);
    return b;
}

Dialogo *Dialogo::activo()
{
    for (int i = g_pila.size() - 1; i >= 0; --i)
        if (g_pila.at(i))
            return g_pila.at(i);
    return nullptr;
}

void Dialogo::abrir()
{
    if (_abierto)
        return;
    _abierto = true;
    _resultado = SinRespuesta;
    _focoAnterior = QApplication::focusWidget();
    g_pila.append(this);
    _lugar = QRect();
    _conEntrada = false;
    // The body's content laid out now, as it will show: the card is placed
    // at its own height, not grown downward from a smaller first guess.
    _tarjeta->ensurePolished();
    _contenido->activate();
    _cuerpo->updateGeometry();
    _colocar();
    // What the teacher types in the card keeps it from a click outside.
    qApp->installEventFilter(this);
    show();
    raise();
    // A message shown while the dialog is open stays readable over it.
    BarraMensajes::elevar();
    // The first field of the card takes the focus (never a button, not even
    // the title's ×: a Space would press it), with the cursor after a text
    // it was opened with; without a field the first option; with neither (a
    // question) the first button of its action row, with its ring, else the
    // dialog itself.
    QWidget *primero = Navegador::primerCampo(_tarjeta);
    if (auto *l = qobject_cast<QLineEdit *>(primero))
        l->end(false);
    else if (auto *t = qobject_cast<QPlainTextEdit *>(primero))
        t->moveCursor(QTextCursor::End);
    if (!primero)
        primero = _primeraOpcion();
    for (int i = 0; !primero && i < _acciones->count(); ++i)
        if (QWidget *w = _acciones->itemAt(i)->widget();
            w && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled())
            primero = w;
    _enfocar(primero);
}

QWidget *Dialogo::_primeraOpcion() const
{
    for (QWidget *w = _tarjeta->nextInFocusChain(); w && w != _tarjeta; w = w->nextInFocusChain())
        if (_tarjeta->isAncestorOf(w) && dynamic_cast<Pulsable *>(w) && w->isVisible() && w->isEnabled())
            return w;
    return nullptr;
}

void Dialogo::_enfocar(QWidget *campo)
{
    (campo ? campo : static_cast<QWidget *>(this))->setFocus(Qt::PopupFocusReason);
}

QWidget *Dialogo::_campoTras(QWidget *desde) const
{
    // The focus chain is a ring: the walk comes back to the first fields.
    for (QWidget *w = desde ? desde->nextInFocusChain() : nullptr; w && w != desde; w = w->nextInFocusChain())
        if (_tarjeta->isAncestorOf(w) && Navegador::esCampo(w))
            return w;
    return Navegador::primerCampo(_tarjeta);
}

void Dialogo::_alCambiarFoco(QWidget *antes, QWidget *ahora)
{
    // Only the dialog on top, while it is open and its window active (a
    // popup of one of its fields, or another window, keeps the focus).
    if (!_abierto || activo() != this || QApplication::activeWindow() != window() || QApplication::activePopupWidget())
        return;
    if (ahora && (ahora == this || isAncestorOf(ahora) || ahora->window() != window()))
        return;
    const bool deDentro = antes && antes != this && isAncestorOf(antes);
    if (!ahora && deDentro) {
        // A field gave the focus up (a student chosen from the suggestions):
        // the next field takes it, as a Tab would, but never a button.
        _enfocar(_campoTras(antes));
        return;
    }
    // The screen below took it: it comes back where it was.
    if (deDentro && antes->isVisible() && antes->isEnabled())
        antes->setFocus(Qt::OtherFocusReason);
    else
        _enfocar(Navegador::primerCampo(_tarjeta));
}

int Dialogo::exec()
{
    abrir();
    QEventLoop bucle;
    _bucle = &bucle;
    QPointer<Dialogo> yo(this);
    bucle.exec(QEventLoop::DialogExec);
    if (!yo)
        return SinRespuesta;
    _bucle = nullptr;
    return _resultado;
}

void Dialogo::terminar(int resultado)
{
    if (!_abierto)
        return;
    _abierto = false;
    _resultado = resultado;
    qApp->removeEventFilter(this);
    g_pila.removeAll(QPointer<Dialogo>(this));
    // The focus goes back where it was before the card hides, so that it
    // never stays on a hidden button of the card (a Space would press it);
    // with that control gone, the screen below gives it to its first field.
    QWidget *f = QApplication::focusWidget();
    const bool focoDentro = f && (f == this || isAncestorOf(f));
    if (_focoAnterior && _focoAnterior->isVisible() && _focoAnterior->isEnabled())
        _focoAnterior->setFocus(Qt::OtherFocusReason);
    else if (focoDentro)
        f->clearFocus();
    hide();
    // A refusal shown by the dialog is stale once the dialog succeeded.
    if (resultado == Aceptado)
        BarraMensajes::retirarErrorDe(this);
    if (_bucle)
        _bucle->quit();
    emit cerrado(resultado);
}

void Dialogo::_colocar()
{
    if (!parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    // The veil covers the window; the card stays in what the window lays
    // out (above the message bar's band while it shows).
    const QRect area = parentWidget()->contentsRect();
    // The card leaves room below it for a message of one line, so that the
    // band the message takes never moves it (a taller message that would
    // cover it moves it up as far as it must).
    QRect sitio = area;
    const int banda = parentWidget()->rect().bottom() - area.bottom();
    sitio.setBottom(area.bottom() - qMax(0, BarraMensajes::kBandaDeUnaLinea - banda));
    // A card that fits the window whole shows whole, in that room if it
    // must; one whose body scrolls anyway leaves the room free.
    const auto altoDe = [&](int necesario) {
        return qMin(necesario, necesario <= area.height() - 48 ? area.height() - 48 : sitio.height() - 48);
    };
    const int anchoMax = qMin(_tarjeta->maximumWidth(), width() - 48);
    _tarjeta->adjustSize();
    // Never narrower than the card's least width, even in a narrower window.
    const int ancho = qBound(_tarjeta->minimumWidth(), _tarjeta->sizeHint().width(),
                             std::max({anchoMax, 200, _tarjeta->minimumWidth()}));
    const int altoNecesario = _tarjeta->layout()->hasHeightForWidth() ? _tarjeta->layout()->totalHeightForWidth(ancho)
                                                                      : _tarjeta->sizeHint().height();
    // The minimum sizes of the content count too (a height-for-width layout
    // leaves them out of its total).
    const int alto = altoDe(qMax(altoNecesario, _tarjeta->layout()->minimumSize().height()));
    // Centred in the window, and above the room of the message.
    const int y = qMin(area.top() + (area.height() - alto) / 2, sitio.bottom() + 1 - 24 - alto);
    QRect lugar((width() - ancho) / 2, qMax(area.top() + 24, y), ancho, alto);
    if (_abierto && _lugar.isValid()) {
        // Open: a line or a box that appears makes the card taller below, so
        // that the buttons stay under the pointer; it moves up only as far as
        // it must to stay inside the window.
        const int anchoAbierto = qMin(qMax(_lugar.width(), _tarjeta->layout()->minimumSize().width()),
                                      qMax(anchoMax, 200));
        const int altoAbierto = _tarjeta->layout()->hasHeightForWidth()
                                    ? _tarjeta->layout()->totalHeightForWidth(anchoAbierto)
                                    : altoNecesario;
        const int altoFinal = altoDe(qMax(altoAbierto, _tarjeta->layout()->minimumSize().height()));
        const int x = qBound(24, _lugar.x(), qMax(24, width() - 24 - anchoAbierto));
        const int yAbierto = qBound(area.top() + 24, _lugar.y(),
                                    qMax(area.top() + 24, area.bottom() + 1 - 24 - altoFinal));
        lugar = QRect(x, yAbierto, anchoAbierto, altoFinal);
    }
    if (_abierto)
        _lugar = lugar;
    if (_tarjeta->geometry() != lugar)
        _tarjeta->setGeometry(lugar);
}

bool Dialogo::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::KeyPress && !_conEntrada && obj->isWidgetType()
        && _tarjeta->isAncestorOf(static_cast<QWidget *>(obj)) && Navegador::esCampo(static_cast<QWidget *>(obj))) {
        // A key that writes or erases in one of its fields.
        const auto *k = static_cast<QKeyEvent *>(ev);
        if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete
            || (!k->text().isEmpty() && k->text().at(0).isPrint()) || k->matches(QKeySequence::Paste)
            || k->matches(QKeySequence::Cut))
            _conEntrada = true;
    }
    // Changing the contents margins sends a resize of the same size: only a
    // new window size centres the card again.
    if (obj == parentWidget() && ev->type() == QEvent::Resize && isVisible()
        && static_cast<QResizeEvent *>(ev)->oldSize() != static_cast<QResizeEvent *>(ev)->size()) {
        _lugar = QRect();
        _colocar();
    }
    // The message bar took or gave back its band: the card moves up only
    // as far as it must.
    if (obj == parentWidget() && ev->type() == QEvent::ContentsRectChange && isVisible())
        _colocar();
    if (obj == _tarjeta && ev->type() == QEvent::LayoutRequest && isVisible() && !_recolocar) {
        // Once the card's layout has taken the change in.
        _recolocar = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                _recolocar = false;
                if (isVisible())
                    _colocar();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(obj, ev);
}

bool Dialogo::focusNextPrevChild(bool siguiente)
{
    // A field being hidden or disabled hands the focus to the next field,
    // not to whatever button comes next.
    QWidget *f = QApplication::focusWidget();
    if (f && f != this && isAncestorOf(f) && (!f->isVisible() || !f->isEnabled())) {
        _enfocar(_campoTras(f));
        return true;
    }
    // In reading order: the fields and lists of the card first, then the
    // buttons of its action row, whenever each was made (a list rebuilt
    // after the buttons exist comes last in the focus chain).
    QList<QWidget *> enfocables, botones;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        // A control that hands its focus on (the text of a spin box) is
        // reached through the one it hands it to.
        if (_tarjeta->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(this)
            && w->isEnabled())
            (_acciones->indexOf(w) >= 0 ? botones : enfocables).append(w);
    enfocables += botones;
    if (enfocables.isEmpty())
        return true;
    const int actual = enfocables.indexOf(QApplication::focusWidget());
    const int n = int(enfocables.size());
    const int proximo = actual < 0 ? (siguiente ? 0 : n - 1) : (actual + (siguiente ? 1 : n - 1)) % n;
    enfocables.at(proximo)->setFocus(siguiente ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void Dialogo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Tema::sombra(110));
}

void Dialogo::mousePressEvent(QMouseEvent *e)
{
    if (!_tarjeta->geometry().contains(e->position().toPoint())) {
        // What the teacher typed is not thrown away by a click that missed
        // the card (the second click of a double-click): Esc or "Cancelar"
        // does it.
        if (_cerrarFuera && puedeDescartarse() && !_conEntrada)
            terminar(SinRespuesta);
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

void Dialogo::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        if (_cerrarEscape && puedeDescartarse())
            terminar(SinRespuesta);
        e->accept();
        return;
    }
    if (Pulsacion::esIntro(*e) && _predeterminado && _predeterminado->isVisible() && _predeterminado->isEnabled()) {
        Pulsacion::pulsar(e, [b = _predeterminado] { b->click(); });
        return;
    }
    QWidget::keyPressEvent(e);
}

bool confirmar(QWidget *origen, const QString &titulo, const QString &mensaje, const QString &textoConfirmar,
               const QColor &color)
{
    return confirmar(origen, titulo, mensaje, textoConfirmar, color, DetallesConfirmacion());
}

bool confirmar(QWidget *origen, const QString &titulo, const QString &mensaje, const QString &textoConfirmar,
               const QColor &color, const DetallesConfirmacion &detalles)
{
    return preguntar(origen, titulo, mensaje, QStringLiteral("Cancelar"), textoConfirmar, color, detalles)
           == Dialogo::Aceptado;
}

int preguntar(QWidget *origen, const QString &titulo, const QString &mensaje, const QString &textoOtro,
              const QString &textoConfirmar, const QColor &color, const DetallesConfirmacion &detalles,
              const std::function<void(Dialogo *, QLabel *)> &alAbrirse)
{
    Dialogo d(origen, titulo);
    d.setAncho(420, 560);
    QLabel *etiquetaTitulo = d.etiquetaTitulo();
    if (!detalles.iconoTitulo.isEmpty()) {
        // The icon stands in one row with the title.
        d.setTitulo(QString());
        auto *cabeza = new QHBoxLayout();
        cabeza->setSpacing(10);
        cabeza->addWidget(Tema::etiquetaIcono(detalles.iconoTitulo, 26,
                                              detalles.colorIconoTitulo.isValid() ? detalles.colorIconoTitulo : color));
        QLabel *t = Tema::etiquetaPlana(titulo);
        t->setObjectName(QStringLiteral("tituloConfirmacion"));
        t->setWordWrap(true);
        Tema::estiloPropio(t, QStringLiteral("font-size: 20px; color: %1;").arg(Tema::css(Tema::kTexto)));
        cabeza->addWidget(t, 1);
        d.contenido()->addLayout(cabeza);
        etiquetaTitulo = t;
    }
    // A word too long for the card (a long name) is cut, the whole message
    // in the tooltip: the card stays within the window.
    if (!mensaje.isEmpty()) {
        QFont fuente = d.font();
        fuente.setPixelSize(14);
        bool recortado = false;
        QLabel *texto = Tema::etiquetaPlana(recortarPalabras(mensaje, fuente, 400, &recortado));
        if (recortado)
            texto->setToolTip(Tema::ayudaPlana(mensaje));
        texto->setWordWrap(true);
        Tema::estiloPropio(texto, QStringLiteral("color: %1; font-size: 14px;").arg(Tema::css(Tema::kTextoMedio)));
        d.contenido()->addWidget(texto);
    }
    if (detalles.detalle)
        d.contenido()->addWidget(detalles.detalle);
    QPushButton *otro = d.agregarBotonTexto(textoOtro);
    QPushButton *si = d.agregarBotonRelleno(textoConfirmar, color);
    if (!detalles.iconoConfirmar.isEmpty())
        si->setIcon(Tema::icono(detalles.iconoConfirmar, Tema::kBlanco, 18));
    QObject::connect(otro, &QPushButton::clicked, &d, &Dialogo::rechazar);
    QObject::connect(si, &QPushButton::clicked, &d, &Dialogo::aceptar);
    if (alAbrirse)
        alAbrirse(&d, etiquetaTitulo);
    return d.exec();
}
