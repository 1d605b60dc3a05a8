#pragma once
// The screen stack of the window, and the page scaffold every screen uses.
//
// The keyboard focus stays on the screen shown: when the widget that has it
// is hidden, disabled or deleted, it goes to the widget built in its place
// (the one of the same focus key, see setClaveFoco) or else to the screen's
// first field (not to whatever comes next in the window), unless a dialog or
// a popup is open. The focused control is kept in view: its scroll areas
// scroll to it, and Space or Enter on a control scrolled away brings it into
// view instead of pressing it. The title bar's actions are Tab stops after
// the page's own controls, with a white ring; the back arrow is none: Esc
// (outside a text field) presses it.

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
    // visible and not a button nor a card that acts as one (a Pulsable, or a
    // control with the property "actuaComoBoton"): a Space there presses
    // nothing, if any.
    static QWidget *primerCampo(const QWidget *pagina);
    // Whether `w` is such a field.
    static bool esCampo(const QWidget *w);

    // Names what a control stands for (a chip's item, a row's action), so
    // that the control a rebuild makes in its place, with the same key, takes
    // the focus that was on it, also on the return to its screen.
    static void setClaveFoco(QWidget *w, const QString &clave);
    // Whether some of `w` shows inside its window: no scroll area or parent
    // has cut all of it away.
    static bool aLaVista(const QWidget *w);
    // Scrolls the scroll areas `w` lies in until it shows.
    static void llevarALaVista(QWidget *w);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    // Watches the widget with the focus, and puts the focus back on the
    // current screen once it has been lost.
    void _alCambiarFoco(QWidget *ahora);
    void _revisarFocoLuego();
    void _revisarFoco();
    QPointer<QWidget> _vigilado;
    bool _habiaVigilado = false;
    QString _claveVigilado;
    // The key of the watched control once it was taken away.
    QString _clavePerdida;
    QPointer<QWidget> _perdido;
    bool _revisionPendiente = false;
    // A key whose control is being built again: it takes the focus when it
    // shows, unless the teacher presses a key or clicks first.
    void _esperarClave(QWidget *pagina, const QString &clave);
    void _dejarDeEsperarClave();
    QWidget *_conClave(QWidget *pagina, const QString &clave) const;
    QPointer<QWidget> _paginaClave;
    QString _claveEsperada;

    struct Entrada {
        QWidget *pantalla;
        AlVolver alVolver;
        QPointer<QWidget> foco; // what had the focus when a screen covered it
        QString clave;          // and its focus key
    };
    void _mostrar(QWidget *pantalla, QWidget *foco = nullptr, const QString &clave = QString());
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
    // The stops of Tab in order: the page's own, then the bar's actions.
    QList<QWidget *> _paradas() const;
    QVBoxLayout *_cuerpo;
    mutable CargaPantalla *_carga = nullptr;
    AntesDeVolver _antesDeVolver;
    bool _volviendo = false;
};
