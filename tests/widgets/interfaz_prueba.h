#pragma once
// Helpers of the screen tests: the application window, typing into the real
// widgets, and finding the fields of a form.

#include "rovavad_dirov_tulmera.h"
#include "widgets/campo_texto.h"
#include "widgets/mensajes.h"
#include "widgets/navegacion.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageLogContext>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace prueba {

// The application set up as main() does it (locale, translations, theme).
inline void configurarInterfaz()
{
    static bool hecho = false;
    if (!hecho) {
        configurarAplicacion(*qApp);
        hecho = true;
    }
}

// A new application window, shown and active, on its login screen.
inline std::unique_ptr<RovavadDirovTulmera> abrirVentana()
{
    configurarInterfaz();
    auto v = std::make_unique<RovavadDirovTulmera>();
    v->mostrar();
    if (!QTest::qWaitForWindowActive(v.get()))
        qWarning("la ventana no se activó");
    return v;
}

// Runs the deletions that closed screens left pending.
inline void borrarPendientes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Types `texto` key by key into `w` (characters beyond ASCII included).
inline void escribir(QWidget *w, const QString &texto)
{
    for (const QChar ch : texto) {
        if (ch.unicode() < 128)
            QTest::keyClicks(w, QString(ch));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// The labelled field named `nombre` on `pantalla`.
inline CampoTexto *campo(QWidget *pantalla, const char *nombre)
{
    auto *c = pantalla->findChild<CampoTexto *>(QLatin1String(nombre));
    if (!c)
        qFatal("no hay campo %s", nombre);
    return c;
}

// Empties the field named `nombre` and types `texto` into it.
inline void llenar(QWidget *pantalla, const char *nombre, const QString &texto)
{
    CampoTexto *c = campo(pantalla, nombre);
    c->edicion()->clear();
    escribir(c->edicion(), texto);
}

inline QPushButton *boton(QWidget *pantalla, const char *nombre)
{
    auto *b = pantalla->findChild<QPushButton *>(QLatin1String(nombre));
    if (!b)
        qFatal("no hay botón %s", nombre);
    return b;
}

// Counts the messages shown in the message bar while it lives (they are
// also written to the console).
class ContadorMensajes {
public:
    ContadorMensajes() { _anterior = qInstallMessageHandler(&ContadorMensajes::_manejar); _actual = this; }
    ~ContadorMensajes()
    {
        qInstallMessageHandler(_anterior);
        _actual = nullptr;
    }
    int cuantos(const QString &texto) const { return int(_textos.count(texto)); }

private:
    static void _manejar(QtMsgType tipo, const QMessageLogContext &ctx, const QString &msg)
    {
        if (_actual && msg.startsWith(QStringLiteral("💬 ")))
            _actual->_textos.append(msg.mid(QStringLiteral("💬 ").size()));
        if (_actual && _actual->_anterior)
            _actual->_anterior(tipo, ctx, msg);
    }
    static inline ContadorMensajes *_actual = nullptr;
    QtMessageHandler _anterior = nullptr;
    QStringList _textos;
};

} // namespace prueba
