#pragma once
// Helpers of the screen tests: the application window or a window with the
// screen stack and the message bar, finding controls by their text, tooltip
// or object name, typing any text, and driving dialogs that run their own
// loop.
//
// Waiting. A test waits for the state it checks, never for a fixed time:
//  - esperarQue(condición) runs the event loop and checks again after every
//    batch of events (a job's answer, a timer, a repaint); when nothing
//    happens it looks again every few milliseconds, for a state that changes
//    without an event. It returns as soon as the condition holds.
//  - ESPERAR_VERIFY / ESPERAR_VERIFY2 / ESPERAR_COMPARE (and the _PLAZO forms
//    with a timeout in ms) are esperarQue followed by QVERIFY / QCOMPARE, for
//    test bodies; they take the place of QtTest's QTRY_* and qWaitFor, which
//    sleep between checks.
//  - "Nothing happened" is checked after asentar() (entorno.h): it drains the
//    posted events and the jobs queued on the database worker, so whatever
//    the action set going has ended. procesarEventos() delivers only the
//    events already posted (the worker may be held by the test).
//  - A delayed save is driven through its own timer or waited for by its
//    state (the row in the file, the screen's flag), not by the clock. Only
//    a check of a real duration (a message that returns after 1.5 s) waits
//    that long, for the state, with a generous timeout.

#include "entorno.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <QWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <type_traits>

class CampoTexto;
class Dialogo;
class Navegador;
class QAbstractItemView;
class QLineEdit;
class QModelIndex;
class QPushButton;
class RovavadDirovTulmera;

namespace Prueba {

// A 1280 × 800 window holding a Navegador with an empty page at its base;
// the message bar belongs to it.
class Ventana : public QWidget {
public:
    Ventana();
    Navegador *nav;
    // Pushes `pantalla`; answers the value it is popped with through `valor`.
    void abrir(QWidget *pantalla, QVariant *valor = nullptr, bool *cerrada = nullptr);
};

// The application set up as main() does it (locale, translations, theme).
void configurarInterfaz();
// A new application window, shown and active, on its login screen.
std::unique_ptr<RovavadDirovTulmera> abrirVentana();
// Runs the deletions that closed screens left pending.
void borrarPendientes();

// The visible button (QAbstractButton) under `raiz` whose text or tooltip is
// `texto`; `n` picks among several.
QAbstractButton *boton(QWidget *raiz, const QString &texto, int n = 0);
QList<QAbstractButton *> botones(QWidget *raiz, const QString &texto);
// The push button whose object name is `nombre` under `pantalla` (fatal when
// there is none).
QPushButton *botonLlamado(QWidget *pantalla, const char *nombre);
// The labelled field (CampoTexto) whose object name is `nombre` under
// `pantalla` (fatal when there is none).
CampoTexto *campo(QWidget *pantalla, const char *nombre);
// Whether a visible label under `raiz` shows exactly `texto` (or contains it).
bool muestra(QWidget *raiz, const QString &texto);
bool muestraParte(QWidget *raiz, const QString &parte);
// The cell of `columna` in the row of `vista` whose first cell answers
// `valor` under `rol` (invalid without the view or the row).
QModelIndex celdaConRol(QAbstractItemView *vista, int rol, qint64 valor, int columna);
// The open field of a grid (one view over a model) that has the keyboard:
// the editor of its current cell (null when none).
QWidget *campoAbierto(QAbstractItemView *vista);
// The tooltip a help event at `en` of `w` shows (empty when none), once
// the one shown before has gone.
QString ayudaEn(QWidget *w, const QPoint &en);
// Clicks a button (also one that is not a plain push button).
void pulsar(QAbstractButton *b);
// Replaces the text of a field as if typed, any character included.
void escribir(QLineEdit *campo, const QString &texto);
// Types `texto` key by key into `w` where its cursor is (characters beyond
// ASCII included).
void teclear(QWidget *w, const QString &texto);
// Presses each key, with its modifiers (Qt::Key_Tab | Qt::ShiftModifier),
// on the widget that has the focus when it comes.
void pulsarTeclas(const QList<QKeyCombination> &teclas);
// Empties the labelled field named `nombre` and types `texto` into it.
void llenar(QWidget *pantalla, const char *nombre, const QString &texto);
// The blocks (one line each) of a note field that its viewport shows only in
// part, cut at its bottom or top edge, where it is scrolled now.
QList<int> lineasCortadas(QPlainTextEdit *campo);
// Waits until `condicion` holds, running the event loop; false after `ms`.
// It checks after every batch of events and at least every few
// milliseconds; objects deleted with deleteLater() meanwhile are deleted.
// Once it held after waiting, the events the change posted (the showing of
// new widgets, queued calls) are delivered before it returns.
bool esperarQue(const std::function<bool()> &condicion, int ms = 10000);
// Equality as QCOMPARE sees it (floating point numbers compare fuzzily).
template <typename A, typename B>
bool iguales(const A &a, const B &b)
{
    if constexpr (std::is_floating_point_v<A> && std::is_floating_point_v<B>)
        return qFuzzyCompare(a, b);
    else
        return a == b;
}
// The dialog on top once one other than `anterior` is open (null after 5 s).
Dialogo *esperarDialogo(Dialogo *anterior = nullptr);
// Runs `accion` on the next dialog that opens over `anterior`: for dialogs
// whose opening blocks the caller in a loop of their own.
void alAbrirse(std::function<void(Dialogo *)> accion, Dialogo *anterior = nullptr);
// Closes every open dialog without an answer (between tests).
void cerrarDialogos();
// The text of the message bar.
QString mensaje();

// Counts the messages shown in the message bar while it lives, and keeps
// the warnings Qt prints meanwhile (both are also written to the console).
class ContadorMensajes {
public:
    ContadorMensajes();
    ~ContadorMensajes();
    int cuantos(const QString &texto) const { return int(_textos.count(texto)); }
    // Qt's warnings and critical messages, one a line.
    QString avisos() const { return _avisos.join(QLatin1Char('\n')); }

private:
    static void _manejar(QtMsgType tipo, const QMessageLogContext &ctx, const QString &msg);
    static inline ContadorMensajes *_actual = nullptr;
    QtMessageHandler _anterior = nullptr;
    QStringList _textos;
    QStringList _avisos;
};

} // namespace Prueba

// Waits (esperarQue) until the expression holds, then checks it with QtTest,
// so that a timeout fails with the usual message.
#define ESPERAR_VERIFY_PLAZO(expr, ms)                                \
    do {                                                              \
        (void)::Prueba::esperarQue([&] { return bool(expr); }, (ms)); \
        QVERIFY(expr);                                                \
    } while (false)
#define ESPERAR_VERIFY(expr) ESPERAR_VERIFY_PLAZO(expr, 10000)
#define ESPERAR_VERIFY2(expr, mensaje)                          \
    do {                                                        \
        (void)::Prueba::esperarQue([&] { return bool(expr); }); \
        QVERIFY2(expr, mensaje);                                \
    } while (false)
#define ESPERAR_COMPARE_PLAZO(actual, esperado, ms)                                                \
    do {                                                                                           \
        (void)::Prueba::esperarQue([&] { return ::Prueba::iguales((actual), (esperado)); }, (ms)); \
        QCOMPARE(actual, esperado);                                                                \
    } while (false)
#define ESPERAR_COMPARE(actual, esperado) ESPERAR_COMPARE_PLAZO(actual, esperado, 10000)
