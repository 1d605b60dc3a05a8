/*
 * Helpers that screen tests use to build windows, find controls, type and click through QTest, and
 * wait on the event loop. Lookups walk a root widget's children with findChildren and keep only
 * visible ones. The lookups by object name stop the whole program with qFatal when nothing
 * matches. esperarQue is the waiting step that the other helpers rely on: it spins processEvents,
 * with a 5 ms timer as a wake-up, and flushes deferred deletions on each turn. ContadorMensajes
 * puts itself in front of the Qt message handler that was installed before it, and puts that
 * handler back when it is destroyed.
 */
#include "gui.h"

#include "rovavad_dirov_tulmera.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogos.h"
#include "widgets/mensajes.h"
#include "widgets/navegacion.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace Prueba {

void configurarInterfaz()
{
    // The flag makes every later call (each abrirVentana, each test) skip the setup, so
    // configurarAplicacion runs once per process on the single qApp.
    static bool hecho = false;
    if (!hecho) {
        configurarAplicacion(*qApp);
        hecho = true;
    }
}

std::unique_ptr<RovavadDirovTulmera> abrirVentana()
{
    configurarInterfaz();
    auto v = std::make_unique<RovavadDirovTulmera>();
    v->mostrar();
    // A window that never becomes active only logs a warning and is still returned, so the test
    // sees the failure in its own checks and not here.
    if (!QTest::qWaitForWindowActive(v.get()))
        qWarning("la ventana no se activó");
    return v;
}

// Only DeferredDelete events are sent, so objects scheduled with deleteLater() are destroyed while
// every other posted event stays queued.
void borrarPendientes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

Ventana::Ventana() : nav(new Navegador(this))
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // As the application window, whose least size is its own: the message
    // bar's band does not change it.
    l->setSizeConstraint(QLayout::SetNoConstraint);
    l->addWidget(nav);
    // An empty page is pushed first, so the stack has a base under every screen that abrir()
    // pushes.
    nav->apilar(new QWidget());
    BarraMensajes::registrarVentana(this);
    resize(1280, 800);
    // Shown in the constructor: a Ventana is visible as soon as it exists.
    show();
}

void Ventana::abrir(QWidget *pantalla, QVariant *valor, bool *cerrada)
{
    // The callback keeps the raw pointers, so they must still point at live objects whenever the
    // screen is popped, which may be long after abrir returns. A null pointer is skipped, so a
    // caller can ask for only the value or only the closing flag.
    nav->apilar(pantalla, [valor, cerrada](const QVariant &v) {
        if (valor)
            *valor = v;
        if (cerrada)
            *cerrada = true;
    });
}

QList<QAbstractButton *> botones(QWidget *raiz, const QString &texto)
{
    QList<QAbstractButton *> r;
    // The text is trimmed before the comparison, but the tooltip must match exactly. The order is
    // findChildren's, and boton's `n` indexes into that order.
    for (QAbstractButton *b : raiz->findChildren<QAbstractButton *>())
        if (b->isVisible() && (b->text().trimmed() == texto || b->toolTip() == texto))
            r.append(b);
    return r;
}

QAbstractButton *boton(QWidget *raiz, const QString &texto, int n)
{
    const auto r = botones(raiz, texto);
    // An `n` past the last match gives null, and pulsar() ignores a null button.
    return n < r.size() ? r.at(n) : nullptr;
}

QPushButton *botonLlamado(QWidget *pantalla, const char *nombre)
{
    auto *b = pantalla->findChild<QPushButton *>(QLatin1String(nombre));
    // qFatal ends the whole test program, not only the current test function.
    if (!b)
        qFatal("no hay botón %s", nombre);
    return b;
}

CampoTexto *campo(QWidget *pantalla, const char *nombre)
{
    auto *c = pantalla->findChild<CampoTexto *>(QLatin1String(nombre));
    if (!c)
        qFatal("no hay campo %s", nombre);
    return c;
}

bool muestra(QWidget *raiz, const QString &texto)
{
    for (QLabel *l : raiz->findChildren<QLabel *>())
        if (l->isVisible() && l->text() == texto)
            return true;
    return false;
}

bool muestraParte(QWidget *raiz, const QString &parte)
{
    for (QLabel *l : raiz->findChildren<QLabel *>())
        if (l->isVisible() && l->text().contains(parte))
            return true;
    return false;
}

QModelIndex celdaConRol(QAbstractItemView *vista, int rol, qint64 valor, int columna)
{
    if (!vista || !vista->model())
        return {};
    QAbstractItemModel *m = vista->model();
    // Only top-level rows are scanned, with the role read from column 0, and the first row that
    // matches wins. A row without that role reads as 0 through toLongLong, so a `valor` of 0 can
    // match such a row.
    for (int f = 0; f < m->rowCount(); ++f)
        if (m->index(f, 0).data(rol).toLongLong() == valor)
            return m->index(f, columna);
    return {};
}

QWidget *campoAbierto(QAbstractItemView *vista)
{
    QWidget *f = QApplication::focusWidget();
    // The focus widget must be exactly the current cell's index widget; a focused child inside
    // that editor does not count.
    return f && vista->currentIndex().isValid() && vista->indexWidget(vista->currentIndex()) == f ? f : nullptr;
}

QString ayudaEn(QWidget *w, const QPoint &en)
{
    // A tooltip hidden stays on the screen a moment: the one asked before
    // (another cell's, another test's) must not be read as this one's.
    esperarQue([] { return !QToolTip::isVisible(); });
    // The event carries both the local and the global position, as a real hover would. It is sent
    // synchronously, so the tooltip is shown, or not, by the time sendEvent returns.
    QHelpEvent e(QEvent::ToolTip, en, w->mapToGlobal(en));
    QCoreApplication::sendEvent(w, &e);
    const QString texto = QToolTip::isVisible() ? QToolTip::text() : QString();
    // Hidden at once so it does not stay over the next action; the wait at the top of the next
    // call covers the time it takes to go.
    QToolTip::hideText();
    return texto;
}

void pulsar(QAbstractButton *b)
{
    if (!b)
        return;
    // The click lands at the button's centre, in the button's own coordinates; a null button is
    // ignored.
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

void escribir(QLineEdit *campo, const QString &texto)
{
    campo->setFocus();
    campo->selectAll();
    // Selecting all and then pressing Backspace empties the field through the keyboard, so the
    // field's editing signals fire as they would for a user.
    QTest::keyClick(campo, Qt::Key_Backspace);
    for (QChar ch : texto)
        QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void pulsarTeclas(const QList<QKeyCombination> &teclas)
{
    for (const QKeyCombination &k : teclas) {
        QWidget *f = QApplication::focusWidget();
        // The focus is read again for each key, because a key such as Tab moves it; with no focus,
        // the active window gets the key.
        QTest::keyClick(f ? f : QApplication::activeWindow(), k.key(), k.keyboardModifiers());
    }
}

void teclear(QWidget *w, const QString &texto)
{
    for (const QChar ch : texto) {
        // ASCII goes through keyClicks, which gives each character a key code; other characters
        // are sent as text only.
        if (ch.unicode() < 128)
            QTest::keyClicks(w, QString(ch));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void llenar(QWidget *pantalla, const char *nombre, const QString &texto)
{
    CampoTexto *c = campo(pantalla, nombre);
    // The field is cleared directly, not through keys, before the text is typed.
    c->edicion()->clear();
    teclear(c->edicion(), texto);
}

bool esperarQue(const std::function<bool()> &condicion, int ms)
{
    // A condition that already holds returns at once, without running the loop, so no events are
    // delivered.
    if (condicion())
        return true;
    const QDeadlineTimer plazo(ms);
    // Wakes the loop when no event comes, for states that change without one
    // (a flag set by another thread, a file).
    QTimer vistazo;
    vistazo.start(5);
    for (;;) {
        // WaitForMoreEvents blocks until some event arrives; the 5 ms timer started above bounds
        // how long it blocks.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condicion()) {
            // What the change posted (a new widget's show, a queued call)
            // is delivered too, as a person would see it.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return true;
        }
        if (plazo.hasExpired())
            return condicion();
    }
}

Dialogo *esperarDialogo(Dialogo *anterior)
{
    // Waits up to 5 s. activo() is then read again, so the result is null both on a timeout and
    // when the top dialog is still `anterior`.
    esperarQue([anterior] { return Dialogo::activo() && Dialogo::activo() != anterior; }, 5000);
    Dialogo *d = Dialogo::activo();
    return d != anterior ? d : nullptr;
}

void alAbrirse(std::function<void(Dialogo *)> accion, Dialogo *anterior)
{
    // A timer with no parent, polled every 20 ms until a dialog other than `anterior` is on top.
    // Its timeouts fire inside the dialog's own event loop, which is why the action can reach a
    // dialog whose opening blocks the caller.
    auto *reloj = new QTimer();
    QObject::connect(reloj, &QTimer::timeout, reloj, [reloj, accion, anterior] {
        Dialogo *d = Dialogo::activo();
        if (!d || d == anterior)
            return;
        // Stopped before `accion` runs, so a nested loop inside `accion` (another dialog) cannot
        // run this lambda again.
        reloj->stop();
        reloj->deleteLater();
        accion(d);
    });
    reloj->start(20);
}

void cerrarDialogos()
{
    // activo() is read again after each terminar, so this ends only once terminar leaves no dialog
    // on top.
    while (Dialogo *d = Dialogo::activo())
        d->terminar(Dialogo::SinRespuesta);
}

QString mensaje() { return BarraMensajes::textoActual(); }

ContadorMensajes::ContadorMensajes()
{
    // qInstallMessageHandler returns the handler it replaces. _manejar calls that handler after
    // counting, so messages still reach the console and QtTest's log.
    _anterior = qInstallMessageHandler(&ContadorMensajes::_manejar);
    // Only the newest counter counts. The destructor clears the static pointer and restores the
    // previous handler.
    _actual = this;
}

ContadorMensajes::~ContadorMensajes()
{
    qInstallMessageHandler(_anterior);
    _actual = nullptr;
}

void ContadorMensajes::_manejar(QtMsgType tipo, const QMessageLogContext &ctx, const QString &msg)
{
    // The "💬 " prefix is cut off before the text is stored, so cuantos() compares the bare
    // message. A warning that carries the prefix lands in both lists.
    if (_actual && msg.startsWith(QStringLiteral("💬 ")))
        _actual->_textos.append(msg.mid(QStringLiteral("💬 ").size()));
    if (_actual && (tipo == QtWarningMsg || tipo == QtCriticalMsg))
        _actual->_avisos.append(msg);
    if (_actual && _actual->_anterior)
        _actual->_anterior(tipo, ctx, msg);
}

QList<int> lineasCortadas(QPlainTextEdit *campo)
{
    QList<int> r;
    const int alto = campo->viewport()->height();
    for (QTextBlock b = campo->document()->begin(); b.isValid(); b = b.next()) {
        // Only the rows matter: the cursor's rectangle spans its line's height.
        const QRect linea = campo->cursorRect(QTextCursor(b));
        // A line lying wholly in [0, alto) is inside, and one wholly above or below is outside.
        // Any other line straddles an edge. For example, with alto 100, a line from 90 to 109 is
        // neither inside nor outside, so its block is reported.
        const bool dentro = linea.top() >= 0 && linea.bottom() < alto;
        const bool fuera = linea.bottom() < 0 || linea.top() >= alto;
        if (!dentro && !fuera)
            r << b.blockNumber();
    }
    return r;
}

} // namespace Prueba
