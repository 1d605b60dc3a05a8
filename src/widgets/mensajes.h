#pragma once
// The transient message bar at the bottom of the application window. While
// it shows, it takes a band of its own at the window's bottom (the window's
// bottom contents margin), so that what the window lays out (the screen, a
// dialog's card) stands above it and it covers no control. It
// belongs to the window, not to a page: a message shown just before a page
// or dialog closes stays visible over the screen below, unless it was given
// a page of its own (Opciones::pagina). A dialog's error goes once the
// dialog succeeds (retirarErrorDe). One at a time: a new message replaces
// the one shown.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;
class AnilloProgreso;

enum class TipoMensaje { Normal, Error, Advertencia, Exito, Info };

class BarraMensajes : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDuracion = 4000;
    // The room between the bar and the window's edge, and above it, and the
    // least height of the bar: a message of one line takes the window's
    // bottom band of kBandaDeUnaLinea pixels.
    static constexpr int kHueco = 12;
    static constexpr int kAltoMinimo = 48;
    static constexpr int kBandaDeUnaLinea = kAltoMinimo + 2 * kHueco;

    struct Opciones {
        int duracionMs = kDuracion;
        QString icono;       // Material icon name, shown before the text
        bool anillo = false; // a small progress ring before the text
        QColor color;        // overrides the colour of the kind when valid
        // The text is rich text, made by the caller (outside text in it
        // through toHtmlEscaped()); otherwise it shows as plain text.
        bool enriquecido = false;
        // Where a word of plain text too wide for a line of the bar is cut
        // with "…" (a path: in its middle, so that its file name's end
        // shows); the whole text is then in the bar's tooltip.
        Qt::TextElideMode recorte = Qt::ElideRight;
        // The page the message is about: it goes when the page is hidden
        // (the teacher left it, or another screen covered it) or deleted.
        QWidget *pagina = nullptr;
    };

    // Shows `texto` on the window of `origen` (the application window when
    // one is registered).
    static void mostrar(QWidget *origen, const QString &texto, TipoMensaje tipo = TipoMensaje::Normal);
    static void mostrar(QWidget *origen, const QString &texto, TipoMensaje tipo, const Opciones &opciones);
    static void mostrar(QWidget *origen, const QString &texto, TipoMensaje tipo, int duracionMs);
    static void error(QWidget *origen, const QString &texto) { mostrar(origen, texto, TipoMensaje::Error); }
    static void advertencia(QWidget *origen, const QString &texto) { mostrar(origen, texto, TipoMensaje::Advertencia); }
    static void exito(QWidget *origen, const QString &texto) { mostrar(origen, texto, TipoMensaje::Exito); }
    static void info(QWidget *origen, const QString &texto) { mostrar(origen, texto, TipoMensaje::Info); }
    static void ocultar();
    // Hides the error shown now when it came from `origen` or a widget in it
    // (a dialog whose work was refused, then done).
    static void retirarErrorDe(const QWidget *origen);
    // Puts the bar shown now above everything else on its window.
    static void elevar();

    // The window that owns the bar (set by the application window).
    static void registrarVentana(QWidget *ventana);

    // What is shown now (empty when nothing is), whole also when a word of
    // it is drawn cut: for tests and diagnostics.
    static QString textoActual();
    static TipoMensaje tipoActual();
    static QColor colorDe(TipoMensaje tipo);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    explicit BarraMensajes(QWidget *ventana);
    void _mostrar(const QString &texto, TipoMensaje tipo, const Opciones &opciones);
    void _colocar();
    // Keeps `alto` pixels at the bottom of the window for the bar (0: none).
    void _reservar(int alto);
    // Scrolls the focused control back into view, in the areas that hold it.
    void _mostrarFoco();
    // How long a hidden bar keeps its band: a message that follows within
    // it (a save's "Guardando…" and then its result) takes the same band,
    // and the page does not grow back and shrink again between them.
    static constexpr int kBandaTrasOcultarMs = 300;

    QLabel *_icono;
    AnilloProgreso *_anillo;
    QLabel *_texto;
    QTimer *_timer;
    QTimer *_devolverBanda;
    QString _completo; // the text as given
    Opciones _opciones;
    QPointer<QWidget> _origen;
    QPointer<QWidget> _pagina;
    TipoMensaje _tipo = TipoMensaje::Normal;
    QColor _fondo;
    int _reservado = 0; // what the bar keeps of the window's bottom margin
};
