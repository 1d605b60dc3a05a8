#pragma once
// The root application: the one window, always maximised, holding the screen
// stack (whose route "/" is the login) and the message bar.

#include <QMainWindow>
#include <QSize>
#include <memory>

class Navegador;

class RovavadDirovTulmera : public QMainWindow {
    Q_OBJECT
public:
    RovavadDirovTulmera();
    ~RovavadDirovTulmera() override;
    Navegador *navegador() const { return _navegador; }

    // Maximises, shows and focuses the window.
    void mostrar();

    // The least size the window asks for: 1024 × 768, or the room a screen
    // of `disponible` (its available area, less the window's frame) gives
    // when that is smaller, so that a small or scaled screen holds it whole.
    static QSize tamanoMinimo(const QSize &disponible);

protected:
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    // Closing writes what is pending first and waits for every save that
    // runs (a button's too), waiting for another program's lock on the file
    // one lock wait in all; while saves fail the teacher is asked, and the
    // question follows the saves that go on being tried: it counts what
    // still fails, rows and buttons' saves alike, and closes the window by
    // itself once all is written. "Reintentar" writes again (with another
    // lock wait; "Volver", back to the screen, when only buttons' saves
    // failed, which are not tried again by themselves), "Salir sin guardar"
    // closes without the failed saves (the console names them); Escape
    // keeps the window open.
    void closeEvent(QCloseEvent *e) override;

private:
    void _maximizar();
    // Follows the screen the window is on (it may move to another one) and
    // that screen's available area.
    void _seguirPantalla();
    void _ajustarMinimo();
    QMetaObject::Connection _areaPantalla;
    bool _siguePantalla = false;
    void _escribirAntesDeCerrar();
    void _decidirCierre();
    // What the closing would leave unsaved, in sentences ended by a full
    // stop: the rows that fail, then the buttons' saves that failed while it
    // waited; empty when nothing is.
    static QString noGuardados();
    Navegador *_navegador;
    bool _listo = false;
    // The closing was decided: the next close event goes through.
    bool _cerrar = false;
    // The closing waits for saves, or for the teacher's answer.
    bool _esperandoCierre = false;
    // The closing bounded the lock waits (BaseDatos::limitarEsperas).
    bool _limitoEsperas = false;
};

// The application-wide set-up before the window: locale, translations, theme.
class QApplication;
void configurarAplicacion(QApplication &app);

// The grade book of this folder for this copy of the program alone, taken
// before the window (BaseDatos::reservar) and held while the answer lives,
// which must outlast the application object: the last saves are written as
// it goes. When another running copy holds it, the teacher is told so in a
// message box and the answer is null: the program ends. A lock written on
// another computer is named, and taken over only when the teacher opens
// the book anyway. A grade book this copy cannot write (the folder cannot
// be made or written, the database file does not open for writing) is
// told in a message box that names the folder or file and the reason, and
// the answer is null: no session starts whose every save would fail.
class QLockFile;
std::unique_ptr<QLockFile> reservarLibroDeNotas();

// The end of the session asked from outside goes the normal way: on Unix,
// SIGTERM, SIGINT and SIGHUP quit the application without a question (what is
// pending is written first, saves that fail are tried again for up to
// BaseDatos::kEsperaBloqueoMs in all, lock waits included, then given up
// and named on the console; the database worker writes the rest before the
// process ends, exit status 0); a signal the process was started ignoring
// (nohup) stays ignored. The desktop's log-out request writes every pending
// save before it is answered.
void atenderFinDeSesion(QApplication &app);
