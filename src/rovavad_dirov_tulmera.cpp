#include "rovavad_dirov_tulmera.h"
#include "pantallas/login.h"
#include "servicios/base_datos.h"
#include "widgets/dialogos.h"
#include "widgets/guardado_diferido.h"
#include "widgets/guardados_en_curso.h"
#include "widgets/mensajes.h"
#include "widgets/navegacion.h"
#include "widgets/tema.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDeadlineTimer>
#include <QEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

void configurarAplicacion(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    auto *qt = new QTranslator(&app);
    if (qt->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
    app.setApplicationName(QStringLiteral("Rovavad Dirov Tulmera"));
    Tema::aplicar(app);
}

namespace {
// A message box of the start-up, before the window: plain text, since a
// computer's name or a folder's comes from outside.
void avisarAlArrancar(QMessageBox::Icon icono, const QString &texto)
{
    QMessageBox aviso(icono, QStringLiteral("Rovavad Dirov Tulmera"), texto, QMessageBox::Ok);
    aviso.setTextFormat(Qt::PlainText);
    aviso.exec();
}

// The lock names another computer: the teacher decides, told what opening
// the book on two computers at once can cost.
bool abrirDeTodosModos(const QString &computadora)
{
    QMessageBox pregunta(QMessageBox::Warning, QStringLiteral("Rovavad Dirov Tulmera"),
                         QStringLiteral("El libro de notas está abierto en la computadora ") + computadora
                             + QStringLiteral(".\n\nSi Rovavad Dirov Tulmera sigue abierto allí, abrirlo también "
                                              "aquí puede hacer que se pierdan los cambios hechos en una de las dos "
                                              "computadoras, o dañar el libro de notas. Ábralo aquí solo si ya está "
                                              "cerrado en ")
                             + computadora + QStringLiteral(" (o si esa computadora se apagó sin cerrarlo)."),
                         QMessageBox::NoButton);
    pregunta.setTextFormat(Qt::PlainText);
    QPushButton *salir = pregunta.addButton(QStringLiteral("Salir"), QMessageBox::RejectRole);
    QPushButton *abrir = pregunta.addButton(QStringLiteral("Abrir de todos modos"), QMessageBox::AcceptRole);
    pregunta.setDefaultButton(salir);
    pregunta.setEscapeButton(salir);
    pregunta.exec();
    return pregunta.clickedButton() == abrir;
}
} // namespace

std::unique_ptr<QLockFile> reservarLibroDeNotas()
{
    auto reserva = BaseDatos::reservar();
    if (!reserva->isLocked() && reserva->error() == QLockFile::LockFailedError) {
        const QString computadora = BaseDatos::computadoraDeLaReserva(*reserva);
        if (!computadora.isEmpty()) {
            if (!abrirDeTodosModos(computadora))
                return nullptr;
            BaseDatos::tomarReserva(*reserva);
        }
        if (!reserva->isLocked() && reserva->error() == QLockFile::LockFailedError) {
            avisarAlArrancar(QMessageBox::Information,
                             QStringLiteral(
                                 "El libro de notas ya está abierto en otra ventana de Rovavad Dirov Tulmera."));
            return nullptr;
        }
    }
    // A grade book this copy cannot write is not opened: every save would fail.
    QString problema = BaseDatos::problemaDeEscritura();
    if (problema.isEmpty() && !reserva->isLocked())
        problema = QStringLiteral("No se puede escribir en la carpeta ") + BaseDatos::carpeta()
                   + QStringLiteral(": no se pudo crear el archivo ") + BaseDatos::rutaReserva() + u'.';
    if (!problema.isEmpty()) {
        qWarning().noquote() << "⚠️" << problema;
        avisarAlArrancar(QMessageBox::Critical,
                         problema
                             + QStringLiteral("\n\nRovavad Dirov Tulmera se cerrará: no podría guardar ningún cambio."));
        return nullptr;
    }
    return reserva;
}

namespace {
#ifdef Q_OS_UNIX
// The self-pipe: the handler only writes one byte to it; the event loop reads
// it and quits, outside the signal.
int g_tubo[2] = {-1, -1};

void alRecibirSenal(int)
{
    const int guardado = errno;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_tubo[1], &c, 1);
    errno = guardado;
}

// Between two tries of the saves that fail while the program ends.
constexpr int kPausaReintentoMs = 200;
#endif

// The session ends: quitting closes the window without a question (Qt asks
// every window to close before it quits, and a refusal would stop it).
bool g_finDeSesion = false;

// Writes what is pending and tries the failed saves again until they are
// written or the limit of the lock waits has passed (then the rest is given
// up), then quits.
#ifdef Q_OS_UNIX
void salirTrasGuardar()
{
    GuardadoDiferido::vaciarTodos(QCoreApplication::instance(), [] {
        if (GuardadoDiferido::textoNoGuardadosTodos().isEmpty() || BaseDatos::limiteEsperas().hasExpired()) {
            GuardadoDiferido::abandonarFallidos();
            GuardadosEnCurso::abandonarFallidos();
            g_finDeSesion = true;
            QCoreApplication::quit();
            return;
        }
        QTimer::singleShot(kPausaReintentoMs, QCoreApplication::instance(), &salirTrasGuardar);
    });
}
#endif
} // namespace

void atenderFinDeSesion(QApplication &app)
{
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [](QSessionManager &) { GuardadoDiferido::vaciarTodosYEsperar(); });
    // The signals that end a process from outside are Unix's; elsewhere the
    // session's end comes only as the request above.
#ifdef Q_OS_UNIX
    if (g_tubo[0] >= 0 || ::pipe2(g_tubo, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *aviso = new QSocketNotifier(g_tubo[0], QSocketNotifier::Read, &app);
    QObject::connect(aviso, &QSocketNotifier::activated, &app, [] {
        char basura[64];
        while (::read(g_tubo[0], basura, sizeof basura) > 0) {
        }
        // A signal that comes again while the saves are tried changes nothing.
        static bool saliendo = false;
        if (saliendo)
            return;
        saliendo = true;
        // One lock wait in all, however many saves and tries; a button's
        // save that fails meanwhile is named on the console at the end.
        BaseDatos::limitarEsperas(QDeadlineTimer(BaseDatos::kEsperaBloqueoMs));
        GuardadosEnCurso::vigilarFallos(true);
        salirTrasGuardar();
    });
    for (int senal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction antes {};
        if (::sigaction(senal, nullptr, &antes) != 0 || antes.sa_handler == SIG_IGN)
            continue;
        struct sigaction accion {};
        accion.sa_handler = alRecibirSenal;
        sigemptyset(&accion.sa_mask);
        accion.sa_flags = SA_RESTART;
        ::sigaction(senal, &accion, nullptr);
    }
#endif
}

RovavadDirovTulmera::RovavadDirovTulmera() : _navegador(new Navegador(this))
{
    setWindowTitle(QStringLiteral("Rovavad Dirov Tulmera"));
    _ajustarMinimo();
    setCentralWidget(_navegador);
    BarraMensajes::registrarVentana(this);
    // Made inside the navigator: added to it, it is not reparented and styled again.
    _navegador->setFabricaInicio([this] { return new PantallaLogin(_navegador); });
    _navegador->irAlInicio();
}

RovavadDirovTulmera::~RovavadDirovTulmera()
{
    // The closing is over: what it gave up on is no longer tried.
    if (_limitoEsperas)
        BaseDatos::limitarEsperas(QDeadlineTimer(QDeadlineTimer::Forever));
}

QSize RovavadDirovTulmera::tamanoMinimo(const QSize &disponible)
{
    const QSize deseado(1024, 768);
    return disponible.isValid() && !disponible.isEmpty() ? deseado.boundedTo(disponible) : deseado;
}

void RovavadDirovTulmera::_ajustarMinimo()
{
    QScreen *pantalla = screen();
    if (!pantalla)
        return;
    // The frame (a title bar) stands on the screen too; it is known once shown.
    QSize marco;
    if (isVisible())
        marco = frameGeometry().size() - geometry().size();
    setMinimumSize(tamanoMinimo(pantalla->availableGeometry().size() - marco.expandedTo(QSize(0, 0))));
}

void RovavadDirovTulmera::_seguirPantalla()
{
    QObject::disconnect(_areaPantalla);
    if (QScreen *pantalla = screen())
        _areaPantalla = connect(pantalla, &QScreen::availableGeometryChanged, this, &RovavadDirovTulmera::_ajustarMinimo);
    _ajustarMinimo();
}

void RovavadDirovTulmera::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (QWindow *w = windowHandle(); w && !_siguePantalla) {
        _siguePantalla = true;
        connect(w, &QWindow::screenChanged, this, &RovavadDirovTulmera::_seguirPantalla);
        _seguirPantalla();
    }
}

void RovavadDirovTulmera::mostrar()
{
    showMaximized();
    raise();
    activateWindow();
    _listo = true;
}

void RovavadDirovTulmera::_maximizar()
{
    if (_listo && !isMinimized() && !isMaximized() && !isFullScreen())
        showMaximized();
}

void RovavadDirovTulmera::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        // Restored from the task bar, or dragged out of the maximised state.
        auto *cambio = static_cast<QWindowStateChangeEvent *>(e);
        if (cambio->oldState() & Qt::WindowMinimized || !(windowState() & Qt::WindowMinimized))
            QTimer::singleShot(0, this, &RovavadDirovTulmera::_maximizar);
    }
}

void RovavadDirovTulmera::closeEvent(QCloseEvent *e)
{
    if (_cerrar || g_finDeSesion
        || (!_esperandoCierre && !GuardadoDiferido::hayPorGuardar() && GuardadosEnCurso::enCurso() == 0)) {
        QMainWindow::closeEvent(e);
        return;
    }
    // The window stays until the saves are written or the teacher decides;
    // a button's save that fails meanwhile is asked about as a row is.
    e->ignore();
    if (_esperandoCierre)
        return;
    _esperandoCierre = true;
    GuardadosEnCurso::vigilarFallos(true);
    _escribirAntesDeCerrar();
}

QString RovavadDirovTulmera::noGuardados()
{
    QStringList frases;
    if (const QString filas = GuardadoDiferido::textoNoGuardadosTodos(); !filas.isEmpty())
        frases.append(filas);
    for (const QString &fallo : GuardadosEnCurso::fallidos())
        frases.append(fallo + QLatin1Char('.'));
    return frases.join(QLatin1Char(' '));
}

void RovavadDirovTulmera::_escribirAntesDeCerrar()
{
    // A file another program holds keeps the writes waiting for its lock,
    // one lock wait in all however many jobs they take; the pointer says the
    // window is busy meanwhile.
    BaseDatos::limitarEsperas(QDeadlineTimer(BaseDatos::kEsperaBloqueoMs));
    _limitoEsperas = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GuardadoDiferido::vaciarTodos(this, [this] {
        QApplication::restoreOverrideCursor();
        _decidirCierre();
    });
}

void RovavadDirovTulmera::_decidirCierre()
{
    if (noGuardados().isEmpty()) {
        GuardadosEnCurso::vigilarFallos(false);
        _cerrar = true;
        close();
        return;
    }
    // The question follows the saves tried again meanwhile, each a moment
    // after the last: its count changes as soon as rows are written, and it
    // ends by itself once nothing is left unsaved.
    const auto seguir = [](Dialogo *d, QLabel *titulo) {
        GuardadoDiferido::seguirFallidos(d, [d, titulo] {
            const QString texto = noGuardados();
            if (!texto.isEmpty())
                titulo->setText(texto);
            else if (!GuardadoDiferido::hayPorGuardar() && GuardadosEnCurso::enCurso() == 0)
                d->aceptar();
        });
    };
    // A button's save that failed is not tried again by itself: without
    // rows to try again, the other answer goes back to the screen, where
    // its button and what was typed wait.
    const bool reintentable = GuardadoDiferido::hayFallidos();
    DetallesConfirmacion detalles;
    detalles.iconoTitulo = QStringLiteral("error");
    GuardadoDiferido::reintentarPronto(true);
    const int respuesta = preguntar(this, noGuardados(), QString(),
                                    reintentable ? QStringLiteral("Reintentar") : QStringLiteral("Volver"),
                                    QStringLiteral("Salir sin guardar"), Tema::kError, detalles, seguir);
    GuardadoDiferido::reintentarPronto(false);
    // The session ended meanwhile: it closes the window its own way.
    if (g_finDeSesion)
        return;
    if (respuesta == Dialogo::Rechazado && reintentable) {
        _escribirAntesDeCerrar();
        return;
    }
    _esperandoCierre = false;
    if (respuesta == Dialogo::Aceptado) {
        GuardadoDiferido::abandonarFallidos();
        GuardadosEnCurso::abandonarFallidos();
        GuardadosEnCurso::vigilarFallos(false);
        _cerrar = true;
        close();
        return;
    }
    // The teacher stays: the saves wait for the lock as long as ever.
    GuardadosEnCurso::vigilarFallos(false);
    BaseDatos::limitarEsperas(QDeadlineTimer(QDeadlineTimer::Forever));
    _limitoEsperas = false;
}

void RovavadDirovTulmera::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    QTimer::singleShot(0, this, &RovavadDirovTulmera::_maximizar);
}
