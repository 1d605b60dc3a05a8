#include "pulsacion.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

bool esTeclaDePulsar(const QKeyEvent &e)
{
    const bool tecla = e.key() == Qt::Key_Space || e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
    return tecla && (e.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool Pulsacion::esIntro(const QKeyEvent &e)
{
    return (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter)
           && (e.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

namespace {

// The keys whose presses are followed, with any modifier.
bool seSigue(const QKeyEvent &e)
{
    return e.key() == Qt::Key_Space || e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
}

// Whether `w` types the key of `e` as text: a space in a text, a line break
// in a text box, either of them editable.
bool escribe(const QWidget *w, const QKeyEvent &e)
{
    if (auto *caja = qobject_cast<const QPlainTextEdit *>(w))
        return !caja->isReadOnly();
    if (auto *texto = qobject_cast<const QTextEdit *>(w))
        return !texto->isReadOnly();
    if (auto *linea = qobject_cast<const QLineEdit *>(w))
        return e.key() == Qt::Key_Space && !linea->isReadOnly();
    return false;
}

// One press on its way: Qt sends it to a first widget, then to that
// widget's parent, and so on, until one takes it or a window is reached.
struct Entrega {
    const QEvent *evento = nullptr;
    QPointer<QWidget> ultimo; // the widget it reached last
    QPointer<QWidget> foco;   // what had the focus when it was sent
    bool gastada = false;
};

class Filtro : public QObject {
public:
    using QObject::QObject;

    // The press `e` on its way, if it is one (null when it is not followed).
    Entrega *entregaDe(const QEvent *e)
    {
        for (qsizetype i = _entregas.size() - 1; i >= 0; --i)
            if (_entregas[i].evento == e)
                return &_entregas[i];
        return nullptr;
    }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    // The press on its way that goes on from a child of `w` (-1: none, `ev`
    // is a new press).
    qsizetype _continuacion(const QEvent *ev, const QWidget *w) const
    {
        for (qsizetype i = _entregas.size() - 1; i >= 0; --i)
            if (_entregas[i].evento == ev && _entregas[i].ultimo && _entregas[i].ultimo->parentWidget() == w)
                return i;
        return -1;
    }

    // The presses on their way, the newest last: a press that opened a
    // dialog with a loop of its own is still on its way while the dialog's
    // presses come and go. Their end is not told: the oldest are forgotten.
    static constexpr qsizetype kMaximo = 16;
    QList<Entrega> _entregas;
    // A press was announced (Qt first offers every press as a shortcut to the
    // widget it goes to): the next one is new, not the rest of an older one
    // sent from the same address.
    bool _anunciada = false;
};

QPointer<Filtro> g_filtro;

bool Filtro::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() != QEvent::KeyPress && ev->type() != QEvent::ShortcutOverride)
        return false;
    auto *e = static_cast<QKeyEvent *>(ev);
    auto *w = qobject_cast<QWidget *>(obj);
    // The window's own delivery comes before its widgets'.
    if (!w || !seSigue(*e))
        return false;
    if (ev->type() == QEvent::ShortcutOverride) {
        _anunciada = true;
        return false;
    }
    const qsizetype i = _anunciada ? -1 : _continuacion(ev, w);
    _anunciada = false;
    if (i < 0) {
        // A new press, at the first widget it is sent to. A key held down
        // acts once: its repeats only type.
        _entregas.append({ev, w, QApplication::focusWidget(), false});
        if (_entregas.size() > kMaximo)
            _entregas.removeFirst();
        if (e->isAutoRepeat() && !escribe(w, *e)) {
            _entregas.last().gastada = true;
            return true;
        }
        return false;
    }
    // The press goes on to the parent of the widget it reached last: the
    // presses that came after it have ended.
    _entregas.resize(i + 1);
    Entrega &en = _entregas[i];
    en.ultimo = w;
    // Spent, or the focus moved meanwhile: the rest of its way does nothing.
    if (en.gastada || QApplication::focusWidget() != en.foco) {
        en.gastada = true;
        return true;
    }
    // Enter that went past a focused push or tool button untaken presses it.
    QWidget *foco = en.foco;
    if (Pulsacion::esIntro(*e) && (qobject_cast<QPushButton *>(foco) || qobject_cast<QToolButton *>(foco))
        && w->isAncestorOf(foco) && foco->isEnabled() && foco->isVisible()) {
        auto *boton = static_cast<QAbstractButton *>(foco);
        return Pulsacion::pulsar(e, [boton] { boton->click(); });
    }
    return false;
}

} // namespace

void Pulsacion::instalar(QApplication &app)
{
    if (g_filtro && g_filtro->parent() == &app)
        return;
    g_filtro = new Filtro(&app);
    app.installEventFilter(g_filtro);
}

bool Pulsacion::pulsar(QKeyEvent *e, const std::function<void()> &accion)
{
    e->accept();
    bool actuar = !e->isAutoRepeat();
    if (Entrega *en = g_filtro ? g_filtro->entregaDe(e) : nullptr) {
        actuar = actuar && !en->gastada;
        // Spent before the action runs: a dialog it opens runs presses of its own.
        en->gastada = true;
    }
    if (actuar && accion)
        accion();
    return true;
}
