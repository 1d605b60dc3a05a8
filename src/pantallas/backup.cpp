/*
 * Screen that exports the teacher's data to a backup file and restores data from one, with
 * progress and a final message. Exporting and the restore itself run as database jobs through
 * `BaseDatos::trabajoSinTransaccion` and `Asincrono::guardar`. Their steps reach the screen
 * through `avisoDesdeTrabajo`, which posts each step back to the application's thread; the
 * import's first steps run on the screen's thread through `_setPaso`. `_procesando` blocks a
 * second operation while one runs. Each operation goes `_empezar`, steps, then `_terminar`, and
 * every state change reaches the widgets only through `_actualizarVista`.
 */
#include "backup.h"
#include "servicios/api.h"
#include "servicios/respaldo.h"
#include "widgets/anillo_foco.h"
#include "widgets/asincrono.h"
#include "widgets/dialogos.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/pulsacion.h"
#include "widgets/tema.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScopeGuard>
#include <QScrollArea>
#include <QThread>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

// ------------------------------------------------------------ BotonBackup

class PantallaBackup::BotonBackup : public QFrame {
public:
    // `onPressed` runs on a left-button release inside the button, or on Space or Enter, and only
    // while the button is enabled.
    BotonBackup(const QString &icono, const QString &etiqueta, const QString &subtitulo, const QColor &color,
                std::function<void()> onPressed, QWidget *padre)
        : QFrame(padre), _color(color), _onPressed(std::move(onPressed))
    {
        setObjectName(QStringLiteral("botonBackup"));
        setMinimumHeight(84);
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(20, 16, 16, 16);
        l->setSpacing(16);
        _icono = Tema::etiquetaIcono(icono, 32, Tema::kBlanco);
        l->addWidget(_icono);
        auto *textos = new QVBoxLayout();
        textos->setSpacing(2);
        _etiqueta = Tema::etiquetaPlana(etiqueta);
        Tema::estiloPropio(_etiqueta,
                           QStringLiteral("color: %1; font-size: 17px; font-weight: bold; background: transparent;")
                               .arg(Tema::css(Tema::kBlanco)));
        _subtitulo = Tema::etiquetaPlana(subtitulo);
        _subtitulo->setWordWrap(true);
        Tema::estiloPropio(_subtitulo, QStringLiteral("color: %1; font-size: 13px; background: transparent;")
                                           .arg(Tema::cssAlfa(Tema::kBlanco, 200)));
        textos->addWidget(_etiqueta);
        textos->addWidget(_subtitulo);
        l->addLayout(textos, 1);
        l->addWidget(Tema::etiquetaIcono(QStringLiteral("arrow_forward_ios"), 18, Tema::kBlanco));
        // A Tab stop pressed by Space or Enter, with a white ring inside its
        // fill; never the field a screen starts on.
        setProperty("actuaComoBoton", true);
        new AnilloFoco(this, 14, true, 3);
        // Sets the cursor and focus policy to match the enabled state from the start.
        setHabilitado(true);
    }

    void setHabilitado(bool habilitado)
    {
        _habilitado = habilitado;
        setCursor(habilitado ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // A disabled button leaves the Tab order as well as turning grey.
        setFocusPolicy(habilitado ? Qt::TabFocus : Qt::NoFocus);
        update();
    }
    bool habilitado() const { return _habilitado; }
    QString etiqueta() const { return _etiqueta->text(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor fondo = _habilitado ? _color : Tema::kGris400;
        // The hover tint is computed at paint time from `underMouse()`, which is why entering and
        // leaving only ask for a repaint.
        if (_habilitado && underMouse())
            fondo = Tema::rellenoAlPasar(fondo, 108);
        p.setBrush(fondo);
        p.drawRoundedRect(rect(), 14, 14);
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The release must fall inside the button, so pressing and then dragging off it does
        // nothing.
        if (_habilitado && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _onPressed)
            _onPressed();
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        // Other keys, or any key while disabled, go to `QFrame` so they keep their usual meaning.
        if (_habilitado && esTeclaDePulsar(*e) && _onPressed)
            Pulsacion::pulsar(e, _onPressed);
        else
            QFrame::keyPressEvent(e);
    }

private:
    QColor _color;
    std::function<void()> _onPressed;
    bool _habilitado = true;
    QLabel *_icono;
    QLabel *_etiqueta;
    QLabel *_subtitulo;
};

// ------------------------------------------------------------ PanelProgreso

// The step under way, its share in figures and a bar that fills to it,
// fading in and out with the operation.
class PantallaBackup::PanelProgreso : public QFrame {
public:
    // The bar has no parent until the layout below adopts it.
    explicit PanelProgreso(QWidget *padre) : QFrame(padre), _barra(new BarraProgreso(8))
    {
        setObjectName(QStringLiteral("barraProgreso"));
        setStyleSheet(QStringLiteral("#barraProgreso { background: %2; border: 1px solid %1; border-radius: 12px; }")
                          .arg(Tema::css(Tema::kBorde))
                          .arg(Tema::css(Tema::kBlanco)));
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(16, 14, 16, 16);
        l->setSpacing(10);
        auto *fila = new QHBoxLayout();
        fila->addWidget(new AnilloProgreso(18));
        _paso = Tema::etiquetaPlana();
        Tema::estiloPropio(_paso, QStringLiteral("font-size: 14px; color: %1; background: transparent; border: none;")
                                      .arg(Tema::css(Tema::kTexto)));
        _porcentaje = new QLabel();
        Tema::estiloPropio(_porcentaje,
                           QStringLiteral(
                               "font-size: 14px; font-weight: bold; color: %1; background: transparent; border: none;")
                               .arg(Tema::css(Tema::kPrimario)));
        fila->addWidget(_paso, 1);
        fila->addWidget(_porcentaje);
        l->addLayout(fila);
        _barra->setColorPista(Tema::kGrisPista);
        _barra->setCurva(QEasingCurve::OutCubic);
        _barra->setRellenoDesdeCero(true);
        l->addWidget(_barra);
        _opacidad = new QGraphicsOpacityEffect(this);
        // The panel starts transparent and hidden; `mostrar` fades it in.
        _opacidad->setOpacity(0);
        setGraphicsEffect(_opacidad);
        _fundido = new QPropertyAnimation(_opacidad, "opacity", this);
        _fundido->setDuration(300);
        // Hides the panel only when a fade-out has ended; the end of a fade-in leaves it shown.
        connect(_fundido, &QPropertyAnimation::finished, this, [this] {
            if (_opacidad->opacity() == 0)
                hide();
        });
        hide();
    }

    // Repeated calls with the same value do nothing. A change stops any fade under way and starts
    // from the current opacity, so reversing midway does not jump. Showing first resets the bar to
    // 0 so a new operation does not start from the last one's fill.
    void mostrar(bool visible)
    {
        if (visible == _mostrada)
            return;
        _mostrada = visible;
        _fundido->stop();
        if (visible) {
            _barra->setValor(0);
            show();
        }
        _fundido->setStartValue(_opacidad->opacity());
        _fundido->setEndValue(visible ? 1.0 : 0.0);
        _fundido->start();
    }

    void setProgreso(double progreso, const QString &paso)
    {
        _paso->setText(paso);
        // The tiny addition keeps truncation from losing a point to rounding: 0.29 * 100 is
        // 28.999999999999996 in a double and would show as 28%.
        _porcentaje->setText(QStringLiteral("%1%").arg(int(progreso * 100 + 1e-9)));
        // Green once the operation reaches its end.
        _barra->setColor(progreso >= 1.0 ? Tema::kExito : Tema::kPrimario);
        _barra->setValor(progreso, 350);
    }

    QString porcentaje() const { return _porcentaje->text(); }

private:
    QLabel *_paso;
    QLabel *_porcentaje;
    BarraProgreso *_barra;
    QGraphicsOpacityEffect *_opacidad;
    QPropertyAnimation *_fundido;
    bool _mostrada = false;
};

// ------------------------------------------------------------ PantallaBackup

namespace {
// Posts a step of a job running on the database worker to the screen, and
// pauses there while the screen is shown.
using Avisar = std::function<void(const QString &, double)>;

// The returned function runs on the worker. When the shared flag is false (screen destroyed, or
// hidden when the operation began), it does nothing and does not wait. Otherwise it queues
// `aplicar` on the application object's thread, checks there that the screen still exists, and
// then pauses the worker 120 ms so each step stays visible.
Avisar avisoDesdeTrabajo(QPointer<PantallaBackup> pantalla, std::shared_ptr<std::atomic<bool>> visible,
                         std::function<void(PantallaBackup *, const QString &, double)> aplicar)
{
    return [=](const QString &paso, double progreso) {
        if (!visible->load())
            return;
        QMetaObject::invokeMethod(qApp, [=] {
            if (pantalla)
                aplicar(pantalla.data(), paso, progreso);
        });
        QThread::msleep(120);
    };
}

// Tries ISO with milliseconds, then plain ISO. A non-string or unparsable value reads
// "Desconocida". A valid date is shown in local time as day/month/year, two blanks, hours:minutes.
QString textoFecha(const QJsonValue &v)
{
    if (!v.isString())
        return QStringLiteral("Desconocida");
    QDateTime f = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!f.isValid())
        f = QDateTime::fromString(v.toString(), Qt::ISODate);
    if (!f.isValid())
        return QStringLiteral("Desconocida");
    if (f.timeSpec() != Qt::LocalTime)
        f = f.toLocalTime();
    return f.toString(QStringLiteral("dd/MM/yyyy  HH:mm"));
}

// Empty strings, null, arrays and objects all show as a dash; numbers use up to 15 significant
// digits, so 3 shows as "3".
QString textoValor(const QJsonValue &v)
{
    if (v.isString())
        return v.toString().isEmpty() ? QStringLiteral("—") : v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("—");
}
} // namespace

PantallaBackup::PantallaBackup(const QString &nombre, qint64 docente, QWidget *padre)
    : Pantalla(QStringLiteral("Backup y Restauración"), padre), nombreDocente(nombre), docenteId(docente),
      _visible(std::make_shared<std::atomic<bool>>(true))
{
    auto *scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // the controls in it are the stops of Tab
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *lienzo = new QWidget();
    auto *centro = new QHBoxLayout(lienzo);
    auto *columna = new QWidget();
    columna->setMaximumWidth(500);
    auto *l = new QVBoxLayout(columna);
    l->setContentsMargins(0, 24, 0, 24);
    l->setSpacing(16);
    centro->addStretch();
    centro->addWidget(columna, 1);
    centro->addStretch();

    auto *info = new QFrame();
    info->setObjectName(QStringLiteral("infoBackup"));
    info->setStyleSheet(
        QStringLiteral("#infoBackup { background: %1; border: 1px solid %2; border-radius: 12px; }"
                       " QLabel { background: transparent; border: none; color: %3; }")
            .arg(Tema::css(Tema::kPrimarioClaro), Tema::css(Tema::kAzul200), Tema::css(Tema::kPrimarioOscuro)));
    auto *li = new QVBoxLayout(info);
    li->setContentsMargins(16, 14, 16, 14);
    auto *cabeza = new QHBoxLayout();
    cabeza->addWidget(Tema::etiquetaIcono(QStringLiteral("info"), 22, Tema::kPrimario));
    auto *tituloInfo = new QLabel(QStringLiteral("¿Cómo funciona?"));
    Tema::estiloPropio(tituloInfo, QStringLiteral("font-weight: bold; font-size: 15px;"));
    cabeza->addWidget(tituloInfo, 1);
    li->addLayout(cabeza);
    // The folder the export writes to, by its name.
    for (const QString &linea :
         {QStringLiteral("1. En esta computadora: Exportar → guarda un archivo .tulmera en ")
              + Respaldo::nombreCarpetaDestino(),
          QStringLiteral("2. Copiar el archivo a la otra computadora (USB, Drive, etc.)"),
          QStringLiteral("3. En la otra computadora: Importar → seleccionar el archivo .tulmera")}) {
        auto *t = Tema::etiquetaPlana(linea);
        t->setWordWrap(true);
        li->addWidget(t);
    }
    l->addWidget(info);

    _botonExportar = new BotonBackup(
        QStringLiteral("download"), QStringLiteral("Exportar Backup"),
        QStringLiteral("Guarda todos tus datos en un archivo .tulmera"), Tema::kPrimario, [this] { _exportar(); },
        columna);
    _botonImportar = new BotonBackup(
        QStringLiteral("upload"), QStringLiteral("Importar Backup"),
        QStringLiteral("Restaura datos desde un archivo .tulmera"), Tema::kAdvertencia, [this] { _importar(); }, columna);
    l->addWidget(_botonExportar);
    l->addWidget(_botonImportar);

    _barra = new PanelProgreso(columna);
    l->addWidget(_barra);

    _cajaMensaje = new QFrame();
    _cajaMensaje->setObjectName(QStringLiteral("cajaMensaje"));
    auto *lm = new QHBoxLayout(_cajaMensaje);
    lm->setContentsMargins(16, 14, 16, 14);
    lm->setSpacing(12);
    _iconoMensaje = Tema::etiquetaIcono(QStringLiteral("check_circle"), 24, Tema::kExito);
    _textoMensaje = Tema::etiquetaPlana();
    _textoMensaje->setWordWrap(true);
    _textoMensaje->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lm->addWidget(_iconoMensaje, 0, Qt::AlignTop);
    lm->addWidget(_textoMensaje, 1);
    l->addWidget(_cajaMensaje);
    l->addStretch();

    scroll->setWidget(lienzo);
    cuerpo()->addWidget(scroll);
    // The first refresh hides the progress panel and the empty message box.
    _actualizarVista();
}

// Stops any reporter still held by a running job from posting further steps.
PantallaBackup::~PantallaBackup() { _visible->store(false); }

void PantallaBackup::_actualizarVista()
{
    _botonExportar->setHabilitado(!_procesando);
    _botonImportar->setHabilitado(!_procesando);
    _barra->mostrar(_procesando);
    if (_procesando)
        _barra->setProgreso(_progreso, _pasoActual);
    // A message shows only when there is one and no operation is running, so starting a new
    // operation hides the last result.
    const bool conMensaje = !_mensaje.isEmpty() && !_procesando;
    _cajaMensaje->setVisible(conMensaje);
    if (conMensaje) {
        const QColor color = _esError ? Tema::kError : Tema::kExito;
        _cajaMensaje->setStyleSheet(
            QStringLiteral("#cajaMensaje { background: %1; border: 1px solid %2; border-radius: 12px; }"
                           " QLabel { border: none; background: transparent; }")
                .arg(Tema::cssAlfa(color, 28), Tema::css(color)));
        _iconoMensaje->setText(_esError ? QStringLiteral("error") : QStringLiteral("check_circle"));
        Tema::estiloPropio(_iconoMensaje, QStringLiteral("color: %1; background: transparent;").arg(Tema::css(color)));
        Tema::estiloPropio(_textoMensaje,
                           QStringLiteral("color: %1; font-size: 14px;").arg(Tema::css(Tema::textoSobreTinte(color))));
        _textoMensaje->setText(_mensaje);
    }
}

// Runs on the screen's thread. When the screen is hidden, or reporting was turned off for this
// operation, it returns true at once. Otherwise it shows the step and spins a local event loop for
// 120 ms. The screen can be deleted inside that loop, so false means it is gone and the caller
// must return without touching any member.
bool PantallaBackup::_setPaso(const QString &paso, double progreso)
{
    if (!_visible->load() || !isVisible())
        return true;
    _pasoActual = paso;
    _progreso = progreso;
    _actualizarVista();
    emit pasoCambiado(paso, progreso);
    QPointer<PantallaBackup> yo(this);
    QEventLoop espera;
    QTimer::singleShot(120, &espera, &QEventLoop::quit);
    espera.exec();
    return !yo.isNull();
}

void PantallaBackup::_empezar()
{
    // Clears the previous result and shows the panel at 0% with buttons disabled.
    _procesando = true;
    _mensaje.clear();
    _esError = false;
    _progreso = 0;
    _pasoActual.clear();
    _actualizarVista();
}

void PantallaBackup::_terminar(const QString &mensaje, bool esError)
{
    _mensaje = mensaje;
    _esError = esError;
    _procesando = false;
    _pasoActual.clear();
    _actualizarVista();
    // Emitted on every path that ends an operation, success or error, after the view is refreshed.
    emit operacionTerminada();
}

void PantallaBackup::_exportar()
{
    if (_procesando)
        return;
    _empezar();
    // A screen hidden when the export starts gets no step reports and so no pauses in the job.
    _visible->store(isVisible());
    const Avisar avisar = avisoDesdeTrabajo(this, _visible, [](PantallaBackup *p, const QString &paso, double f) {
        p->_pasoActual = paso;
        p->_progreso = f;
        p->_actualizarVista();
        emit p->pasoCambiado(paso, f);
    });
    // Only a copy of the name goes to the worker, so the job never reads the screen.
    const QString docente = nombreDocente;
    auto trabajo = BaseDatos::trabajoSinTransaccion([avisar, docente] {
        avisar(QStringLiteral("Preparando base de datos..."), 0.15);
        BaseDatos::database();
        avisar(QStringLiteral("Creando copia limpia..."), 0.35);
        const QString imagen = Respaldo::copiarImagen();
        // The temporary copy goes whatever happens next.
        const auto quitar = qScopeGuard([&] { QFile::remove(imagen); });
        avisar(QStringLiteral("Leyendo datos..."), 0.5);
        if (!QFile::exists(imagen))
            throw ErrorPrograma(QStringLiteral("No se pudo crear la copia de exportación."));
        // The byte size of the image copy is what goes into the header as its count.
        const qint64 registros = QFileInfo(imagen).size();
        avisar(QStringLiteral("Creando metadatos..."), 0.65);
        const QByteArray inicio = Respaldo::cabecera(docente, registros, QDateTime::currentDateTime());
        avisar(QStringLiteral("Empaquetando archivo..."), 0.78);
        const QString carpeta = Respaldo::carpetaDestino();
        avisar(QStringLiteral("Guardando en ") + Respaldo::nombreCarpetaDestino() + QStringLiteral("..."), 0.9);
        const QString ruta = QDir(carpeta).filePath(Respaldo::nombreArchivo(QDate::currentDate()));
        // The header, then the image copied into the file piece by piece.
        Respaldo::escribirArchivo(ruta, inicio, imagen);
        return ruta;
    });
    Asincrono::guardar(
        this, QStringLiteral("No se pudo exportar el backup"), trabajo,
        [this](const QString &ruta) {
            _ultimoArchivo = ruta;
            qDebug().noquote() << "✅ Backup exportado:" << ruta;
            // The 100% step shows in green for 120 ms before the message replaces the panel; if
            // the screen went away meanwhile, nothing more is done.
            if (!_setPaso(QStringLiteral("¡Listo!"), 1.0))
                return;
            _terminar(QStringLiteral("Backup exportado exitosamente:\n") + ruta, false);
        },
        [this](const QString &error) { _terminar(QStringLiteral("Error al exportar: ") + error, true); });
}

void PantallaBackup::_importar()
{
    if (_procesando)
        return;
    // Where the export writes them.
    QString carpeta;
    // If the export folder cannot be determined, the file dialog opens with no starting folder.
    try {
        carpeta = Respaldo::carpetaDestino();
    } catch (const ErrorTulmera &) {
    }
    const QString ruta = QFileDialog::getOpenFileName(this, QStringLiteral("Seleccionar backup (.tulmera)"), carpeta,
                                                      QStringLiteral("Backup (*.tulmera)"));
    // An empty path means the dialog was cancelled; nothing has been started at that point.
    if (ruta.isEmpty())
        return;
    importarDesde(ruta);
}

// Entry point that skips the file dialog. Steps 0.15, 0.3 and 0.45 run here; 0.6, 0.78, 0.9 and
// 0.95 come from the worker; 1.0 ends the import.
void PantallaBackup::importarDesde(const QString &ruta)
{
    if (_procesando)
        return;
    _empezar();
    _visible->store(isVisible());
    // Every failure ends through this: a database job first tries to open the database, ignoring
    // its errors, and then, whether that job succeeds or fails, the same error text is shown.
    auto fallar = [this](const QString &texto) {
        // Keep an open connection whenever the database file can be opened.
        Asincrono::guardar(
            this, QStringLiteral("No se pudo abrir el libro de notas"), BaseDatos::trabajoSinTransaccion([] {
                try {
                    BaseDatos::database();
                } catch (...) {
                }
            }),
            [this, texto] { _terminar(QStringLiteral("Error al importar: ") + texto, true); },
            [this, texto](const QString &) { _terminar(QStringLiteral("Error al importar: ") + texto, true); });
    };

    Respaldo::Contenido contenido;
    try {
        if (!_setPaso(QStringLiteral("Leyendo archivo..."), 0.15))
            return;
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            throw ErrorTulmera(QStringLiteral("No se pudo abrir ") + ruta + QStringLiteral(": ") + f.errorString());
        // A file under four bytes is rejected before its header is parsed.
        if (f.size() < 4)
            throw ErrorPrograma(QStringLiteral("Archivo inválido o corrupto."));
        if (!_setPaso(QStringLiteral("Validando backup..."), 0.3))
            return;
        // Only the header is read here; the image stays in the file until
        // the restore copies it, piece by piece.
        contenido = Respaldo::leerArchivo(f);
        if (!_setPaso(QStringLiteral("Esperando confirmación..."), 0.45))
            return;
    } catch (const std::exception &e) {
        fallar(textoDeError(e));
        return;
    }

    QPointer<PantallaBackup> yo(this);
    // The modal dialog runs its own event loop, in which the screen can be destroyed, hence the
    // pointer check right after it.
    const bool si = isVisible() && _mostrarDialogoConfirmacion(contenido.cabecera);
    if (!yo)
        return;
    // Cancelling, or the screen being hidden meanwhile, ends without a message; `_empezar` already
    // cleared the last one, so no box appears.
    if (!si || !isVisible()) {
        _procesando = false;
        _pasoActual.clear();
        _actualizarVista();
        emit operacionTerminada();
        return;
    }

    const Avisar avisar = avisoDesdeTrabajo(this, _visible, [](PantallaBackup *p, const QString &paso, double f) {
        p->_pasoActual = paso;
        p->_progreso = f;
        p->_actualizarVista();
        emit p->pasoCambiado(paso, f);
    });
    const qint64 docente = docenteId;
    // Copies of the path, the parsed header, the teacher's id and the reporter go to the worker,
    // not the screen.
    auto trabajo = BaseDatos::trabajoSinTransaccion([=] {
        avisar(QStringLiteral("Cerrando conexión actual..."), 0.6);
        const Respaldo::Restauracion r = Respaldo::restaurar(ruta, contenido, docente, [&](Respaldo::Etapa e) {
            if (e == Respaldo::Etapa::CopiandoImagen)
                avisar(QStringLiteral("Restaurando datos..."), 0.78);
            else if (e == Respaldo::Etapa::VerificandoImagen)
                avisar(QStringLiteral("Verificando base de datos..."), 0.9);
        });
        avisar(QStringLiteral("Configurando período activo..."), 0.95);
        // The active period is set up only when the restored data has the logged-in teacher; a
        // failure there is logged and the import still succeeds.
        if (r.mismoDocente) {
            try {
                Conexion &c = BaseDatos::database();
                c.transaccion([&] { Api::inicializarPeriodoActivoSiNoExiste(c, docente); });
            } catch (const std::exception &e) {
                qDebug() << "⚠️ No se pudo configurar el período activo:" << e.what();
            }
        }
        return r.mismoDocente;
    });
    Asincrono::guardar(
        this, QStringLiteral("No se pudo restaurar el backup"), trabajo,
        [this](bool mismoDocente) {
            if (!_setPaso(QStringLiteral("¡Listo!"), 1.0))
                return;
            const QString texto = QStringLiteral("Backup importado exitosamente.\nLos datos han sido restaurados.");
            _terminar(texto, false);
            // When the restored data has another teacher, the success text is also shown in the
            // message bar with a request to log in again, and the app returns to its start.
            if (!mismoDocente) {
                // The account that was logged in is not in the restored data.
                BarraMensajes::mostrar(this, texto + QStringLiteral(" Inicie sesión de nuevo."), TipoMensaje::Exito);
                if (Navegador *n = Navegador::de(this))
                    n->irAlInicio();
            }
        },
        fallar);
}

// Returns a widget without a parent; the caller's layout adopts it.
QWidget *PantallaBackup::_filaInfo(const QString &etiqueta, const QString &valor)
{
    auto *fila = new QWidget();
    auto *l = new QHBoxLayout(fila);
    l->setContentsMargins(0, 2, 0, 2);
    auto *e = Tema::etiquetaPlana(etiqueta);
    Tema::estiloPropio(e, QStringLiteral("font-weight: 600; background: transparent;"));
    auto *v = Tema::etiquetaPlana(valor);
    Tema::estiloPropio(v, QStringLiteral("background: transparent;"));
    v->setWordWrap(true);
    l->addWidget(e);
    l->addWidget(v, 1);
    return fila;
}

// Clicking outside does not close the dialog, so only the two buttons decide. The answer is true
// only for "Sí, importar". The shown fields are the header's "docente", "fecha" and "version_bd".
bool PantallaBackup::_mostrarDialogoConfirmacion(const QJsonObject &cabecera)
{
    Dialogo d(this);
    d.setCerrarAlPulsarFuera(false);
    auto *titulo = new QHBoxLayout();
    titulo->addWidget(Tema::etiquetaIcono(QStringLiteral("warning"), 26, Tema::kAdvertencia));
    auto *t = new QLabel(QStringLiteral("Confirmar importación"));
    Tema::estiloPropio(t, QStringLiteral("font-size: 20px;"));
    titulo->addWidget(t, 1);
    d.contenido()->addLayout(titulo);
    auto *caja = new QFrame();
    caja->setObjectName(QStringLiteral("datosBackup"));
    caja->setStyleSheet(
        QStringLiteral("#datosBackup { background: %1; border-radius: 8px; }").arg(Tema::css(Tema::kGris100)));
    auto *lc = new QVBoxLayout(caja);
    auto *encabezado = new QLabel(QStringLiteral("Datos del backup:"));
    Tema::estiloPropio(encabezado, QStringLiteral("font-weight: bold; background: transparent;"));
    lc->addWidget(encabezado);
    lc->addWidget(_filaInfo(QStringLiteral("Docente:"), textoValor(cabecera.value(QStringLiteral("docente")))));
    lc->addWidget(_filaInfo(QStringLiteral("Fecha:"), textoFecha(cabecera.value(QStringLiteral("fecha")))));
    lc->addWidget(_filaInfo(QStringLiteral("Versión BD:"), textoValor(cabecera.value(QStringLiteral("version_bd")))));
    d.contenido()->addWidget(caja);
    auto *nota = new QLabel(QStringLiteral("Los datos actuales serán reemplazados. Esta acción no se puede deshacer."));
    nota->setWordWrap(true);
    Tema::estiloPropio(nota, QStringLiteral("color: %1; font-weight: 600;").arg(Tema::css(Tema::kAdvertenciaTexto)));
    d.contenido()->addWidget(nota);
    QPushButton *cancelar = d.agregarBotonTexto(QStringLiteral("Cancelar"));
    QPushButton *si = d.agregarBotonRelleno(QStringLiteral("Sí, importar"), Tema::kAdvertencia);
    connect(cancelar, &QPushButton::clicked, &d, &Dialogo::rechazar);
    connect(si, &QPushButton::clicked, &d, &Dialogo::aceptar);
    return d.exec() == Dialogo::Aceptado;
}
