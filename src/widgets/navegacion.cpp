#include "navegacion.h"
#include "anillo_foco.h"
#include "delegado_campos.h"
#include "dialogos.h"
#include "etiqueta_recortada.h"
#include "orden_foco.h"
#include "pulsable.h"
#include "tema.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QPointer<Navegador> g_principal;

const char *const kClaveFoco = "claveFoco";

QString claveDe(const QWidget *w) { return w ? w->property(kClaveFoco).toString() : QString(); }

// Whether `f` takes typed text: a text field, or an editor open in a cell.
bool escribeTexto(const QWidget *f, const QWidget *hasta)
{
    for (const QWidget *w = f; w && w != hasta; w = w->parentWidget())
        if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
            || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
            || (w != f && qobject_cast<const QAbstractItemView *>(w)))
            return true;
    return false;
}

// Whether an Esc at `f` is meant for typed text. A grid's open field hands
// Esc on only when it has nothing to put back (DelegadoCampos): then Esc is
// the screen's.
bool tomaTexto(const QWidget *f, const QWidget *pagina)
{
    for (const QWidget *w = f; w && w != pagina; w = w->parentWidget())
        if (qobject_cast<const TablaCampos *>(w))
            return false;
    return escribeTexto(f, pagina);
}

bool teclaDePulsar(const QEvent *ev)
{
    if (ev->type() != QEvent::KeyPress)
        return false;
    const auto *e = static_cast<const QKeyEvent *>(ev);
    return (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
           && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
} // namespace

Navegador::Navegador(QWidget *padre) : QStackedWidget(padre)
{
    if (!g_principal)
        g_principal = this;
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ahora) { _alCambiarFoco(ahora); });
}

bool Navegador::esCampo(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisible() && w->isEnabled()
           && !qobject_cast<const QAbstractButton *>(w) && !dynamic_cast<const Pulsable *>(w)
           && !w->property("actuaComoBoton").toBool();
}

QWidget *Navegador::primerCampo(const QWidget *pagina)
{
    for (QWidget *w = pagina->nextInFocusChain(); w && w != pagina; w = w->nextInFocusChain())
        if (pagina->isAncestorOf(w) && esCampo(w))
            return w;
    return nullptr;
}

void Navegador::setClaveFoco(QWidget *w, const QString &clave) { w->setProperty(kClaveFoco, clave); }

bool Navegador::aLaVista(const QWidget *w)
{
    if (!w->isVisible())
        return false;
    QRect r = w->rect();
    for (const QWidget *p = w; !p->isWindow() && p->parentWidget(); p = p->parentWidget()) {
        r.translate(p->pos());
        r &= p->parentWidget()->rect();
        if (r.isEmpty())
            return false;
    }
    return true;
}

void Navegador::llevarALaVista(QWidget *w)
{
    // From the innermost scroll area out: each shows the one inside it.
    for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p); area && area->widget() && area->widget()->isAncestorOf(w))
            area->ensureWidgetVisible(w, 8, 8);
}

void Navegador::_alCambiarFoco(QWidget *ahora)
{
    // The widget with the focus is watched while it has it: hidden or
    // disabled, Qt may leave the focus on it or hand it to any neighbour;
    // scrolled away, a Space or an Enter brings it back into view.
    if (_vigilado != ahora) {
        // Taken away (hidden, disabled, deleted), the control leaves its key
        // to the one built in its place.
        // (A control being deleted gives its focus up to nothing.)
        const bool perdido = _vigilado ? !ahora || !_vigilado->isVisible() || !_vigilado->isEnabled() : _habiaVigilado;
        if (perdido && !_claveVigilado.isEmpty()) {
            _clavePerdida = _claveVigilado;
            _perdido = _vigilado;
        }
        if (_vigilado)
            _vigilado->removeEventFilter(this);
        _vigilado = ahora && window()->isAncestorOf(ahora) ? ahora : nullptr;
        _habiaVigilado = _vigilado;
        if (_vigilado)
            _vigilado->installEventFilter(this);
        _claveVigilado = _vigilado && isAncestorOf(_vigilado) ? claveDe(_vigilado) : QString();
    }
    _revisarFocoLuego();
}

bool Navegador::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == _vigilado) {
        if (ev->type() == QEvent::Hide || ev->type() == QEvent::EnabledChange)
            _revisarFocoLuego();
        // A control scrolled away is shown first, not pressed unseen.
        if (teclaDePulsar(ev) && !escribeTexto(_vigilado, window()) && !aLaVista(_vigilado)) {
            llevarALaVista(_vigilado);
            return true;
        }
    } else if (!_claveEsperada.isEmpty()) {
        // Waiting for a control to be built again (_esperarClave).
        if (ev->type() == QEvent::Show && obj->isWidgetType()) {
            auto *w = static_cast<QWidget *>(obj);
            if (_paginaClave && _paginaClave->isAncestorOf(w) && claveDe(w) == _claveEsperada) {
                _dejarDeEsperarClave();
                // Once the rebuild that shows it has ended.
                QTimer::singleShot(0, w, [w] {
                    if (w->isVisible() && w->isEnabled() && w->window()->isActiveWindow() && !Dialogo::activo())
                        w->setFocus(Qt::OtherFocusReason);
                });
            }
        } else if ((ev->type() == QEvent::KeyPress || ev->type() == QEvent::MouseButtonPress)
                   && static_cast<QInputEvent *>(ev)->spontaneous()) {
            // The teacher has gone on.
            _dejarDeEsperarClave();
        }
    }
    return QStackedWidget::eventFilter(obj, ev);
}

QWidget *Navegador::_conClave(QWidget *pagina, const QString &clave) const
{
    if (!pagina || clave.isEmpty())
        return nullptr;
    const QList<QWidget *> hijos = pagina->findChildren<QWidget *>();
    for (QWidget *w : hijos)
        if (claveDe(w) == clave && w->isVisible() && w->isEnabled())
            return w;
    return nullptr;
}

void Navegador::_esperarClave(QWidget *pagina, const QString &clave)
{
    if (_claveEsperada.isEmpty())
        qApp->installEventFilter(this);
    _paginaClave = pagina;
    _claveEsperada = clave;
}

void Navegador::_dejarDeEsperarClave()
{
    if (_claveEsperada.isEmpty())
        return;
    _claveEsperada.clear();
    _paginaClave = nullptr;
    qApp->removeEventFilter(this);
}

void Navegador::_revisarFocoLuego()
{
    // Once the change that moved the focus has ended (a list rebuilt, a
    // dialog closed).
    if (_revisionPendiente)
        return;
    _revisionPendiente = true;
    QMetaObject::invokeMethod(this, &Navegador::_revisarFoco, Qt::QueuedConnection);
}

void Navegador::_revisarFoco()
{
    _revisionPendiente = false;
    QWidget *pagina = actual();
    if (!pagina || !isVisible() || !window()->isActiveWindow())
        return;
    // A dialog or a popup keeps what it has.
    if (Dialogo::activo() || QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return;
    QWidget *f = QApplication::focusWidget();
    const bool utilizable = f && f->isVisible() && f->isEnabled();
    // Elsewhere on the window (the message bar), the teacher put it there.
    if (utilizable && f->window() == window() && !isAncestorOf(f))
        return;
    // The control that had it was taken away: the one built in its place
    // takes it, now or when it shows.
    const QString clave = std::exchange(_clavePerdida, QString());
    if (!clave.isEmpty()) {
        // The same control shown again (its window active again) was not
        // taken away.
        QWidget *nuevo = _conClave(pagina, clave);
        if (nuevo && nuevo != f && nuevo != _perdido) {
            nuevo->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (!nuevo)
            _esperarClave(pagina, clave);
    }
    if (utilizable && (f == pagina || pagina->isAncestorOf(f))) {
        if (!aLaVista(f))
            llevarALaVista(f);
        return;
    }
    if (auto *p = qobject_cast<Pantalla *>(pagina))
        p->enfocarPrimerCampo();
    else if (QWidget *primero = primerCampo(pagina))
        primero->setFocus(Qt::OtherFocusReason);
    else
        pagina->setFocus(Qt::OtherFocusReason);
}

Navegador *Navegador::de(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (auto *n = qobject_cast<Navegador *>(const_cast<QWidget *>(p)))
            return n;
    return g_principal;
}

void Navegador::setFabricaInicio(std::function<QWidget *()> fabrica) { _fabricaInicio = std::move(fabrica); }

void Navegador::_mostrar(QWidget *pantalla, QWidget *foco, const QString &clave)
{
    _dejarDeEsperarClave();
    setCurrentWidget(pantalla);
    // The control that opened the screen above, or the one built since in
    // its place; else the screen, until that one shows.
    if (!(foco && foco->isVisible() && foco->isEnabled()))
        foco = _conClave(pantalla, clave);
    if (foco) {
        foco->setFocus(Qt::OtherFocusReason);
        return;
    }
    pantalla->setFocus(Qt::OtherFocusReason);
    if (!clave.isEmpty())
        _esperarClave(pantalla, clave);
}

void Navegador::apilar(QWidget *pantalla, AlVolver alVolver)
{
    if (!_pila.isEmpty()) {
        QWidget *foco = QApplication::focusWidget();
        const bool dentro = foco && _pila.last().pantalla->isAncestorOf(foco);
        _pila.last().foco = dentro ? foco : nullptr;
        _pila.last().clave = dentro ? claveDe(foco) : QString();
    }
    _pila.append({pantalla, std::move(alVolver), {}, {}});
    addWidget(pantalla);
    _mostrar(pantalla);
}

void Navegador::desapilar(const QVariant &valor)
{
    if (_pila.size() <= 1)
        return;
    Entrada arriba = _pila.takeLast();
    removeWidget(arriba.pantalla);
    arriba.pantalla->hide();
    arriba.pantalla->deleteLater();
    _mostrar(_pila.last().pantalla, _pila.last().foco, _pila.last().clave);
    if (arriba.alVolver)
        arriba.alVolver(valor);
}

void Navegador::desapilar(QWidget *pantalla, const QVariant &valor)
{
    if (!_pila.isEmpty() && _pila.last().pantalla == pantalla)
        desapilar(valor);
}

void Navegador::reemplazar(QWidget *pantalla)
{
    if (_pila.isEmpty()) {
        apilar(pantalla);
        return;
    }
    Entrada arriba = _pila.takeLast();
    _pila.append({pantalla, arriba.alVolver, {}, {}});
    addWidget(pantalla);
    setCurrentWidget(pantalla);
    removeWidget(arriba.pantalla);
    arriba.pantalla->hide();
    arriba.pantalla->deleteLater();
    _mostrar(pantalla);
}

void Navegador::irAlInicio()
{
    const QList<Entrada> viejas = _pila;
    _pila.clear();
    for (const Entrada &e : viejas) {
        removeWidget(e.pantalla);
        e.pantalla->hide();
        e.pantalla->deleteLater();
    }
    if (_fabricaInicio)
        apilar(_fabricaInicio());
}

// ---------------------------------------------------------------- Pantalla

Pantalla::Pantalla(const QString &titulo, QWidget *padre, bool conBarra) : QWidget(padre), _cuerpo(new QVBoxLayout())
{
    setAttribute(Qt::WA_StyledBackground, true);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addLayout(_cuerpo, 1);
    // A page without the bar (the login) makes it only if asked for it.
    if (conBarra || !titulo.isEmpty())
        _hacerBarra(titulo, conBarra);
}

Pantalla::Barra &Pantalla::_laBarra() const
{
    if (!_b.barra)
        const_cast<Pantalla *>(this)->_hacerBarra(QString(), false);
    return const_cast<Barra &>(_b);
}

void Pantalla::_hacerBarra(const QString &titulo, bool visible)
{
    _b.barra = new QWidget(this);
    // A long group title (a subject of many words) is cut with "…", whole
    // in its tooltip: the bar never widens the window.
    _b.titulo = new EtiquetaRecortada(titulo);
    _b.subtitulo = new EtiquetaRecortada();
    _b.volver = new QToolButton();
    _b.acciones = new QHBoxLayout();
    _b.barra->setObjectName(QStringLiteral("barraPantalla"));
    _b.barra->setAttribute(Qt::WA_StyledBackground, true);
    _b.barra->setStyleSheet(QStringLiteral("#barraPantalla { background: %1; }").arg(Tema::css(Tema::kPrimario)));
    _b.barra->setMinimumHeight(56);
    auto *lb = new QHBoxLayout(_b.barra);
    lb->setContentsMargins(8, 4, 12, 4);
    lb->setSpacing(8);
    _b.volver->setIcon(Tema::icono(QStringLiteral("arrow_back"), Tema::kBlanco, 24));
    _b.volver->setIconSize(QSize(24, 24));
    _b.volver->setAutoRaise(true);
    _b.volver->setCursor(Qt::PointingHandCursor);
    _b.volver->setToolTip(QStringLiteral("Atrás"));
    // The back arrow takes no keyboard focus: a Space meant for a field
    // never closes the page. Esc presses it (keyPressEvent).
    _b.volver->setFocusPolicy(Qt::NoFocus);
    _b.volver->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 6px; border-radius: 18px; }"
                                            " QToolButton:hover, QToolButton:focus { background: %1; }")
                                 .arg(Tema::cssAlfa(Tema::kBlanco, 40)));
    connect(_b.volver, &QToolButton::clicked, this, &Pantalla::volver);
    auto *titulos = new QVBoxLayout();
    titulos->setSpacing(0);
    Tema::estiloPropio(
        _b.titulo, QStringLiteral("color: %1; font-size: 20px; background: transparent;").arg(Tema::css(Tema::kBlanco)));
    Tema::estiloPropio(
        _b.subtitulo,
        QStringLiteral("color: %1; font-size: 13px; background: transparent;").arg(Tema::cssAlfa(Tema::kBlanco, 210)));
    _b.subtitulo->hide();
    titulos->addWidget(_b.titulo);
    titulos->addWidget(_b.subtitulo);
    lb->addWidget(_b.volver);
    lb->addLayout(titulos, 1);
    lb->addLayout(_b.acciones);
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, _b.barra);
    _b.barra->setVisible(visible);
    // The buttons a screen adds to the bar are as the back arrow.
    _b.barra->installEventFilter(this);
}

bool Pantalla::eventFilter(QObject *obj, QEvent *ev)
{
    // The actions a screen adds to the bar are Tab stops (from the keyboard
    // only: a click leaves the focus where it was) with a white ring; the
    // back arrow is none.
    if (obj == _b.barra && (ev->type() == QEvent::ChildAdded || ev->type() == QEvent::ChildPolished))
        if (auto *b = qobject_cast<QAbstractButton *>(static_cast<QChildEvent *>(ev)->child()); b && b != _b.volver) {
            b->setFocusPolicy(Qt::TabFocus);
            // A control that draws its own ring keeps it.
            if (!b->property("anilloEnBanda").toBool() && !b->inherits("BotonConHover")) {
                b->setProperty("anilloEnBanda", true);
                new AnilloFoco(b, qobject_cast<QToolButton *>(b) ? 18 : 8, true);
            }
        }
    return QWidget::eventFilter(obj, ev);
}

QList<QWidget *> Pantalla::_paradas() const
{
    // The focus chain runs through the whole window, in the order the
    // controls were made: a control made later comes last wherever it lies.
    // The page's own stops keep that order; the bar's come after them. A
    // control inside a grid (its open field) is reached through the grid.
    QList<QWidget *> propias, deLaBarra;
    for (QWidget *w : OrdenFoco::paradas(const_cast<Pantalla *>(this))) {
        if (w == this || !w->isVisible() || !w->isEnabled())
            continue;
        bool enVista = false;
        for (QWidget *p = w->parentWidget(); p && p != this && !enVista; p = p->parentWidget())
            enVista = qobject_cast<QAbstractItemView *>(p) != nullptr;
        if (!enVista)
            (_b.barra && _b.barra->isAncestorOf(w) ? deLaBarra : propias) << w;
    }
    return propias + deLaBarra;
}

void Pantalla::_volverPorTeclado()
{
    if (_b.barra && _b.barra->isVisible() && _b.volver->isVisible() && _b.volver->isEnabled())
        volver();
}

void Pantalla::keyPressEvent(QKeyEvent *e)
{
    // Esc that no control took presses the back arrow, unless it was meant
    // for typed text.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && !tomaTexto(QApplication::focusWidget(), this)) {
        e->accept();
        _volverPorTeclado();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Pantalla::setTitulo(const QString &titulo) { _laBarra().titulo->setText(titulo); }
QString Pantalla::titulo() const { return _b.titulo ? _b.titulo->text() : QString(); }

void Pantalla::setSubtitulo(const QString &subtitulo)
{
    _laBarra().subtitulo->setText(subtitulo);
    _laBarra().subtitulo->setVisible(!subtitulo.isEmpty());
}

void Pantalla::setVolverVisible(bool visible) { _laBarra().volver->setVisible(visible); }

void Pantalla::volver()
{
    if (_volviendo)
        return;
    if (!_antesDeVolver) {
        emit volverPulsado();
        cerrar();
        return;
    }
    _volviendo = true;
    _antesDeVolver([yo = QPointer<Pantalla>(this)](bool cerrar) {
        if (!yo)
            return;
        yo->_volviendo = false;
        if (cerrar) {
            emit yo->volverPulsado();
            yo->cerrar();
        }
    });
}

void Pantalla::cerrar(const QVariant &valor)
{
    if (Navegador *n = Navegador::de(this))
        n->desapilar(this, valor);
}

namespace {
// The text and the cursor of a text field (an empty text and -1 for other controls).
std::pair<QString, int> textoYCursor(QWidget *w)
{
    if (auto *l = qobject_cast<QLineEdit *>(w))
        return {l->text(), l->cursorPosition()};
    if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        return {t->toPlainText(), t->textCursor().position()};
    return {QString(), -1};
}

void ponerCursor(QWidget *w, const QString &textoAntes, int cursor)
{
    auto [texto, actual] = textoYCursor(w);
    Q_UNUSED(actual);
    // The same text keeps its cursor; a text the load changed is continued at its end.
    const int posicion = texto == textoAntes && cursor >= 0 ? int(qMin<qsizetype>(cursor, texto.size()))
                                                            : int(texto.size());
    if (auto *l = qobject_cast<QLineEdit *>(w)) {
        l->setCursorPosition(posicion);
    } else if (auto *t = qobject_cast<QPlainTextEdit *>(w)) {
        QTextCursor c = t->textCursor();
        c.setPosition(posicion);
        t->setTextCursor(c);
    }
}
} // namespace

void Pantalla::retenerFoco()
{
    QWidget *f = QApplication::focusWidget();
    // A second load before the first ended keeps the field of the first.
    if (!f || f == this || !isAncestorOf(f))
        return;
    auto [texto, cursor] = textoYCursor(f);
    _foco = {f, texto, cursor};
}

void Pantalla::devolverFoco()
{
    const FocoRetenido foco = _foco;
    _foco = {};
    QWidget *campo = foco.campo;
    if (!campo || !campo->isEnabled() || !campo->isVisible())
        return;
    QWidget *ahora = QApplication::focusWidget();
    if (ahora && ahora != this && ahora != campo)
        return;
    campo->setFocus(Qt::OtherFocusReason);
    ponerCursor(campo, foco.texto, foco.cursor);
}

void Pantalla::enfocarPrimerCampo()
{
    // While a load holds the teacher's field the focus waits on the page,
    // where a Space presses nothing, until devolverFoco().
    QWidget *primero = _foco.campo ? nullptr : Navegador::primerCampo(this);
    (primero ? primero : this)->setFocus(Qt::OtherFocusReason);
}

bool Pantalla::focusNextPrevChild(bool siguiente)
{
    // A field being hidden or disabled hands its focus on: to the page's
    // first field, not to the next control of the window.
    QWidget *f = QApplication::focusWidget();
    if (f && f != this && (!f->isEnabled() || !f->isVisible()) && isAncestorOf(f)) {
        enfocarPrimerCampo();
        return true;
    }
    const QList<QWidget *> paradas = _paradas();
    if (paradas.isEmpty() || !f || (f != this && !isAncestorOf(f)))
        return QWidget::focusNextPrevChild(siguiente);
    // The stop that holds the focus: the control itself, or the grid whose
    // field it is.
    qsizetype actual = -1;
    for (QWidget *w = f; w && w != this && actual < 0; w = w->parentWidget())
        actual = paradas.indexOf(w);
    const qsizetype n = paradas.size();
    const qsizetype proxima = actual < 0 ? (siguiente ? 0 : n - 1) : (actual + (siguiente ? 1 : n - 1)) % n;
    paradas.at(proxima)->setFocus(siguiente ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
