#pragma once
// The screen stack of the window, and the page scaffold every screen uses.
//
// The keyboard focus stays on the screen shown: when the widget that has it
// is hidden, disabled or deleted, it goes to the screen's first field (not to
// whatever comes next in the window), unless a dialog or a popup is open.
// The title bar's buttons never take it: Esc (outside a text field) presses
// the back arrow.

#include <QPointer>
#include <QStackedWidget>
#include <QVariant>
#include <QWidget>
#include <functional>

class CargaPantalla;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QToolButton;
class QVBoxLayout;

class Navegador : public QStackedWidget {
    Q_OBJECT
public:
    using AlVolver = std::function<void(const QVariant &valor)>;

    explicit Navegador(QWidget *padre = nullptr);

    // The navigator that shows `w` (or the application's when `w` is on no stack).
    static Navegador *de(const QWidget *w);
    // The screen of the route "/", built anew on every reset.
    void setFabricaInicio(std::function<QWidget *()> fabrica);

    // Pushes a screen; `alVolver` runs with the value it is popped with.
    void apilar(QWidget *pantalla, AlVolver alVolver = {});
    // Pops the top screen (never the last), answering `valor` to its opener.
    void desapilar(const QVariant &valor = QVariant());
    // Pops the screen `pantalla` if it is the top one.
    void desapilar(QWidget *pantalla, const QVariant &valor = QVariant());
    // Replaces the top screen, so that nothing returns to it.
    void reemplazar(QWidget *pantalla);
    // Empties the stack back to a new screen of the route "/".
    void irAlInicio();

    QWidget *actual() const { return currentWidget(); }
    int profundidad() const { return count(); }

    // The first field of `pagina` in the Tab order: focusable, enabled,
    // visible and not a button nor a card that acts as one (a Space there
    // presses nothing), if any.
    static QWidget *primerCampo(const QWidget *pagina);
    // Whether `w` is such a field.
    static bool esCampo(const QWidget *w);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    // Watches the widget with the focus, and puts the focus back on the
    // current screen once it has been lost.
    void _alCambiarFoco(QWidget *ahora);
    void _revisarFocoLuego();
    void _revisarFoco();
    QPointer<QWidget> _vigilado;
    bool _revisionPendiente = false;

    struct Entrada {
        QWidget *pantalla;
        AlVolver alVolver;
        QPointer<QWidget> foco; // what had the focus when a screen covered it
    };
    void _mostrar(QWidget *pantalla, QWidget *foco = nullptr);
    QList<Entrada> _pila;
    std::function<QWidget *()> _fabricaInicio;
};

// The scaffold of a page: an optional title bar with a back arrow (which pops
// the page) and a title, with room for actions on the right; the body below.
class Pantalla : public QWidget {
    Q_OBJECT
public:
    explicit Pantalla(const QString &titulo = QString(), QWidget *padre = nullptr, bool conBarra = true);

    QVBoxLayout *cuerpo() const { return _cuerpo; }
    QHBoxLayout *accionesBarra() const { return _laBarra().acciones; }
    QWidget *barra() const { return _laBarra().barra; }
    QLabel *etiquetaTitulo() const { return _laBarra().titulo; }
    QToolButton *botonVolver() const { return _laBarra().volver; }
    void setTitulo(const QString &titulo);
    QString titulo() const;
    // Shows a subtitle under the title.
    void setSubtitulo(const QString &subtitulo);
    void setVolverVisible(bool visible);

    // Closes the page, answering `valor` to the screen that opened it.
    void cerrar(const QVariant &valor = QVariant());

    // Keeps the teacher's place across a load that disables the fields:
    // retenerFoco(), before disabling them, remembers the field that has the
    // focus and its cursor; devolverFoco(), once they are enabled again,
    // gives that field the focus back, unless the teacher has gone on to
    // another control meanwhile. While the fields are disabled the focus
    // rests on the page itself, never on a button of the title bar.
    void retenerFoco();
    void devolverFoco();
    // Asked when the back arrow is pressed, before the page closes: it
    // answers listo(true) to close it, listo(false) to keep it open, now or
    // later; presses meanwhile are ignored. Without it the page closes at once.
    using AntesDeVolver = std::function<void(std::function<void(bool cerrar)> listo)>;
    void setAntesDeVolver(AntesDeVolver antes) { _antesDeVolver = std::move(antes); }
    // What the back arrow does.
    void volver();
    // Gives the focus to the page's first field (to the page itself while a
    // load holds the teacher's field, or when it has none).
    void enfocarPrimerCampo();

    // The screen's load: its ring, its data and its failure with
    // "Reintentar", in one place (src/widgets/carga_pantalla.h). Made when
    // first asked for; the screen lays it where its data go.
    CargaPantalla *carga() const;

signals:
    void volverPulsado();

protected:
    bool focusNextPrevChild(bool siguiente) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    struct FocoRetenido {
        QPointer<QWidget> campo;
        QString texto;
        int cursor = -1;
    };
    FocoRetenido _foco;

    // The title bar, made with the page or, on a page without it, when
    // first asked for (hidden then).
    struct Barra {
        QWidget *barra = nullptr;
        QLabel *titulo = nullptr;
        QLabel *subtitulo = nullptr;
        QToolButton *volver = nullptr;
        QHBoxLayout *acciones = nullptr;
    };
    Barra _b;
    Barra &_laBarra() const;
    void _hacerBarra(const QString &titulo, bool visible);
    // The back arrow pressed from the keyboard, when the bar shows it.
    void _volverPorTeclado();
    QVBoxLayout *_cuerpo;
    mutable CargaPantalla *_carga = nullptr;
    AntesDeVolver _antesDeVolver;
    bool _volviendo = false;
};
