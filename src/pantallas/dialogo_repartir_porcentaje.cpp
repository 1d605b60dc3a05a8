/*
 * Builds the dialog where the teacher picks one part (the donor) and a percentage it gives to the
 * Proyecto, plus the helpers that read and show those weights. A click on an OpcionDonante runs
 * _elegir, and each edit of the field clears the error; both then run _actualizar, which marks the
 * chosen option, fills the preview of what the donor keeps, and shows or hides the error line.
 * _validarYConfirmar repeats the checks in hundredths. Only when they pass does it fill _respuesta
 * and emit confirmado. The constructor reserves the height of the preview and error rows, so
 * showing or hiding them never moves the field or the buttons.
 */
#include "dialogo_repartir_porcentaje.h"

#include "servicios/calificaciones.h"
#include "servicios/numeros.h"
#include "widgets/campo_texto.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/formato.h"
#include "widgets/progreso.h"
#include "widgets/pulsable.h"
#include "widgets/tema.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>
#include <functional>

QString Subcomponentes::nombreVisible(const Fila &rubro)
{
    // The shown name is the row's "observaciones" value. A missing key and an empty string both
    // give "Sin nombre".
    const QString n = rubro.value(QStringLiteral("observaciones")).toString();
    return n.isEmpty() ? QStringLiteral("Sin nombre") : n;
}

QString Subcomponentes::entero(double x) { return Formato::numero(x, 0); }

std::optional<double> Subcomponentes::leerPorcentaje(const QString &texto)
{
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    // Non-finite values are refused along with unreadable text, so callers can compare and round
    // the result without special cases; "abc" gives nullopt.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

namespace {

using Calificaciones::centesimas;
using Calificaciones::valorDe;
using Subcomponentes::entero;
using Subcomponentes::leerPorcentaje;
using Subcomponentes::nombreVisible;

// The split's refusal of a share that leaves the donor nothing.
QString errorNoMenor(double pctDonante)
{
    // Serves both as the live error and, called with 100, as the longest message whose height the
    // error line reserves.
    return QStringLiteral("El porcentaje del proyecto debe ser menor al del subcomponente seleccionado (")
           + entero(pctDonante) + QStringLiteral("%).");
}

// The split dialog's narrowest card, and the width its texts get there
// (the card's margins taken off).
constexpr int kAnchoReparto = 440;
// 48 is the card's horizontal margins taken together. The error label's reserved height is
// measured at this width.
constexpr int kAnchoTextoReparto = kAnchoReparto - 48;

} // namespace

// One donor of the split: a radio mark, the part's name and its weight. The
// chosen one turns orange with a short animation. A click, or Space or Enter
// from the keyboard, chooses it.
class DialogoRepartirPorcentaje::OpcionDonante : public Pulsable {
public:
    // alPulsar is handed to Pulsable. The option itself only keeps the row and draws its chosen or
    // plain look.
    OpcionDonante(const Fila &rubro, std::function<void()> alPulsar)
        : Pulsable(std::move(alPulsar)), _rubro(rubro), _animacion(new QVariantAnimation(this))
    {
        setObjectName(QStringLiteral("opcionDonante"));
        // The same id that id() returns, kept as a dynamic property so the option can be found by
        // it.
        setProperty("rubroId", idDe(rubro));
        setMinimumHeight(46);
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(12, 8, 16, 8);
        l->setSpacing(10);
        _radio = Tema::etiquetaIcono(QStringLiteral("radio_button_unchecked"), 22, Tema::kTextoSecundario);
        _nombre = Tema::etiquetaPlana(nombreVisible(rubro));
        _nombre->setObjectName(QStringLiteral("nombreDonante"));
        auto *peso = new QLabel(entero(valorDe(rubro)) + QStringLiteral("%"));
        peso->setObjectName(QStringLiteral("pesoDonante"));
        Tema::estiloPropio(peso, QStringLiteral("color: %1; font-size: 14px; font-weight: 600; background: transparent;")
                                     .arg(Tema::css(Tema::kTextoSecundario)));
        l->addWidget(_radio);
        l->addWidget(_nombre, 1);
        l->addWidget(peso);
        // Every child label ignores the mouse, so a press anywhere in the row reaches the option
        // itself.
        for (QWidget *w : findChildren<QWidget *>())
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        // _avance runs between 0 and 1 over 150 ms, and each step repaints the fill and the
        // border.
        _animacion->setDuration(150);
        connect(_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            _avance = v.toDouble();
            update();
        });
        _pintarTexto();
    }

    qint64 id() const { return idDe(_rubro); }
    bool elegido() const { return _elegido; }
    void setElegido(bool elegido)
    {
        // Returns early when nothing changes, so _actualizar can call this on every option each
        // time without restarting their animations.
        if (elegido == _elegido)
            return;
        _elegido = elegido;
        setProperty("elegido", elegido);
        _animacion->stop();
        // Starting from the current _avance rather than 0 or 1 lets a choice reversed
        // mid-animation turn back smoothly instead of jumping.
        _animacion->setStartValue(_avance);
        _animacion->setEndValue(elegido ? 1.0 : 0.0);
        _animacion->start();
        _pintarTexto();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The border grows from 1 to 2 pixels as _avance goes from 0 to 1. The rectangle is inset
        // by half the pen so the stroke stays inside the widget: at 2 px it is inset 1 px on each
        // side.
        const qreal grosor = 1.0 + _avance;
        const QRectF r = QRectF(rect()).adjusted(grosor / 2, grosor / 2, -grosor / 2, -grosor / 2);
        QPainterPath camino;
        camino.addRoundedRect(r, 10, 10);
        // Fill and border blend toward orange by the same _avance, so both fade together.
        p.fillPath(camino, Tema::mezcla(Tema::kBlanco, Tema::kNaranja50, _avance));
        p.setPen(QPen(Tema::mezcla(Tema::kBorde, Tema::kAdvertencia, _avance), grosor));
        p.drawPath(camino);
    }
    // The press stays with the option (the card below sees none).
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }

private:
    void _pintarTexto()
    {
        // The radio label's text is an icon glyph name. Glyph, colour and name weight switch at
        // once, while the frame animates.
        _radio->setText(_elegido ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"));
        Tema::estiloPropio(_radio, QStringLiteral("color: %1; background: transparent;")
                                       .arg(Tema::css((_elegido ? Tema::kAdvertencia : Tema::kTextoSecundario))));
        Tema::estiloPropio(_nombre,
                           QStringLiteral("color: %1; font-size: 15px; font-weight: %2; background: transparent;")
                               .arg(Tema::css(Tema::kTexto), _elegido ? QStringLiteral("700") : QStringLiteral("400")));
    }

    // A copy of the donor row taken at construction; id() and the shown name and weight come from
    // it.
    Fila _rubro;
    QVariantAnimation *_animacion;
    QLabel *_radio;
    QLabel *_nombre;
    bool _elegido = false;
    // Progress of the chosen look, from 0 (plain) to 1 (chosen); only paintEvent reads it.
    double _avance = 0.0;
};

DialogoRepartirPorcentaje::DialogoRepartirPorcentaje(const Filas &rubrosDonantes, QWidget *origen)
    : DialogoTrabajo(origen, QStringLiteral("¿De dónde tomamos el %?")), _rubrosDonantes(rubrosDonantes)
{
    setObjectName(QStringLiteral("dialogoRepartir"));
    setAncho(kAnchoReparto, 520);
    setIconoTitulo(QStringLiteral("call_split"), Tema::kAdvertencia);
    contenido()->addWidget(Tema::parrafo(QStringLiteral("El componente ya está al 100%. Elegí qué subcomponente cede "
                                                        "porcentaje al Proyecto."),
                                         QStringLiteral("color: %1; font-size: 14px;").arg(Tema::css(Tema::kTextoMedio))));
    contenido()->addWidget(
        Tema::parrafo(QStringLiteral("Subcomponente que cede:"),
                      QStringLiteral("color: %1; font-size: 14px; font-weight: 700;").arg(Tema::css(Tema::kTexto))));
    auto *opciones = new QVBoxLayout();
    opciones->setSpacing(8);
    // One option per donor, in the given order. Each lambda holds its own copy of the row, so a
    // click selects exactly that row.
    for (const Fila &rubro : _rubrosDonantes) {
        auto *o = new OpcionDonante(rubro, [this, rubro] { _elegir(rubro); });
        _opciones.append(o);
        opciones->addWidget(o);
    }
    contenido()->addLayout(opciones);

    _pctController = new CampoTexto(QStringLiteral("¿Cuánto % le damos al Proyecto?"));
    _pctController->setObjectName(QStringLiteral("campoPctProyecto"));
    _pctController->setPista(QStringLiteral("Ej: 20"));
    _pctController->setSufijo(QStringLiteral("%"));
    // Only a hint for on-screen keyboards: any text can still be typed, which is why
    // leerPorcentaje must refuse bad text.
    _pctController->edicion()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(_pctController, &CampoTexto::textoCambiado, this, [this] {
        // Typing clears a previous error at once. An error comes back only on the next confirm
        // attempt.
        _error.clear();
        _actualizar();
    });
    contenido()->addWidget(_pctController);

    _vistaPrevia = new QFrame();
    _vistaPrevia->setObjectName(QStringLiteral("vistaPrevia"));
    auto *lv = new QVBoxLayout(_vistaPrevia);
    lv->setContentsMargins(14, 10, 14, 10);
    lv->setSpacing(4);
    // A long name is cut: the line never widens the card.
    _lineaDonante = new EtiquetaRecortada();
    _lineaDonante->setObjectName(QStringLiteral("lineaDonante"));
    _lineaProyecto = new QLabel();
    _lineaProyecto->setObjectName(QStringLiteral("lineaProyecto"));
    lv->addWidget(_lineaDonante);
    lv->addWidget(_lineaProyecto);
    contenido()->addWidget(_vistaPrevia);
    // Sets the green style before the preview is ever shown.
    _pintarVistaPrevia(true);

    _etiquetaError = Tema::parrafo(QString(), QStringLiteral("color: %1; font-size: 13px;").arg(Tema::css(Tema::kError)));
    _etiquetaError->setObjectName(QStringLiteral("errorReparto"));
    contenido()->addWidget(_etiquetaError);

    // The preview and the error line come and go as the teacher chooses and
    // types: their room is kept from the start (the preview's two lines, the
    // lines of the longest error on the narrowest card), so that neither the
    // field nor the buttons move.
    for (QLabel *l : {_lineaDonante, _lineaProyecto}) {
        // ensurePolished applies the stylesheet font first, so the height measured on sample text
        // matches the real one; the text is then cleared again.
        l->ensurePolished();
        l->setText(QStringLiteral("Proyecto: 100%"));
        l->setMinimumHeight(l->sizeHint().height());
        l->clear();
    }
    _etiquetaError->ensurePolished();
    // errorNoMenor(100) stands in as the longest error. Its height at kAnchoTextoReparto becomes
    // the label's minimum.
    _etiquetaError->setText(errorNoMenor(100));
    _etiquetaError->setMinimumHeight(_etiquetaError->heightForWidth(kAnchoTextoReparto));
    _etiquetaError->clear();
    for (QWidget *w : {static_cast<QWidget *>(_vistaPrevia), static_cast<QWidget *>(_etiquetaError)}) {
        QSizePolicy politica = w->sizePolicy();
        // RetainSizeWhenHidden keeps the hidden preview's and error's space in the layout, which
        // completes the reservation made above.
        politica.setRetainSizeWhenHidden(true);
        w->setSizePolicy(politica);
    }

    QPushButton *confirmar = agregarCancelarYConfirmar(QStringLiteral("Confirmar"), Tema::kAdvertencia);
    confirmar->setIcon(Tema::icono(QStringLiteral("check"), Tema::kBlanco, 18));
    connect(confirmar, &QPushButton::clicked, this, &DialogoRepartirPorcentaje::_validarYConfirmar);
    // Enter in the field clicks Confirmar, so it goes through the same validation.
    connect(_pctController, &CampoTexto::enviado, confirmar, &QPushButton::click);
    // The first pass hides both the preview and the error, since no donor is chosen yet.
    _actualizar();
}

double DialogoRepartirPorcentaje::_pctProyecto() const
{
    const std::optional<double> v = leerPorcentaje(_pctController->texto());
    // Unreadable text counts as 0 here, which hides the preview. Readable text is rounded to 2
    // places through Numeros::redondear.
    return v ? Numeros::redondear(*v, 2) : 0.0;
}

double DialogoRepartirPorcentaje::_pctSub() const { return _rubroSeleccionado ? valorDe(*_rubroSeleccionado) : 0.0; }

// What the donor keeps after giving the typed share. It is negative when the share exceeds the
// donor's weight, and the preview then shows it in red.
double DialogoRepartirPorcentaje::_nuevoPctSub() const { return Numeros::redondear(_pctSub() - _pctProyecto(), 2); }

void DialogoRepartirPorcentaje::_elegir(const Fila &rubro)
{
    _rubroSeleccionado = rubro;
    _error.clear();
    _actualizar();
}

void DialogoRepartirPorcentaje::_actualizar()
{
    // -1 stands for no choice, and each option is marked by comparing its id against it.
    const qint64 elegido = _rubroSeleccionado ? idDe(*_rubroSeleccionado) : -1;
    for (OpcionDonante *o : _opciones)
        o->setElegido(o->id() == elegido);

    const double pct = _pctProyecto();
    // The preview shows only with a donor and a positive share; a zero, negative or unreadable
    // number hides it.
    const bool vista = _rubroSeleccionado && pct > 0;
    if (vista) {
        // Compared through centesimas, not as doubles. The preview is green only when the donor
        // keeps more than zero: a donor at 30 giving 30 shows red, giving 20 shows green.
        _pintarVistaPrevia(centesimas(_pctSub()) - centesimas(pct) > 0);
        _lineaDonante->setText(nombreVisible(*_rubroSeleccionado) + QStringLiteral(" quedará en: ")
                               + entero(_nuevoPctSub()) + QStringLiteral("%"));
        _lineaProyecto->setText(QStringLiteral("Proyecto: ") + entero(pct) + QStringLiteral("%"));
    }
    _vistaPrevia->setVisible(vista);
    // The label always takes _error, empty or not, and is visible only when that text is
    // non-empty.
    _etiquetaError->setText(_error);
    _etiquetaError->setVisible(!_error.isEmpty());
    ajustarTamano();
}

void DialogoRepartirPorcentaje::_pintarVistaPrevia(bool alcanza)
{
    const QColor color = alcanza ? Tema::kExito : Tema::kError;
    // Records the state on the widget next to the colours the stylesheet sets.
    _vistaPrevia->setProperty("alcanza", alcanza);
    // The background and the border tint the chosen colour over white at 26/255 and 120/255, and
    // the text colour comes from Tema::textoSobreTinte for that colour.
    _vistaPrevia->setStyleSheet(QStringLiteral("#vistaPrevia { background: %1; border: 1px solid %2;"
                                               " border-radius: 10px; }"
                                               " QLabel { color: %3; font-size: 14px; background: transparent; }")
                                    .arg(Tema::css(Tema::mezcla(Tema::kBlanco, color, 26 / 255.0)),
                                         Tema::css(Tema::mezcla(Tema::kBlanco, color, 120 / 255.0)),
                                         Tema::css(Tema::textoSobreTinte(color, 125))));
}

void DialogoRepartirPorcentaje::_validarYConfirmar()
{
    // Ignored while the dialog is busy, so a second click or Enter during a save cannot confirm
    // twice.
    if (ocupado())
        return;
    const std::optional<double> leido = leerPorcentaje(_pctController->texto());
    // The percentage is checked and stored to hundredths, as typed weights are.
    const double pct = leido ? Numeros::redondear(*leido, 2) : 0.0;
    // The checks run in order: a donor, then a readable positive number, then a share strictly
    // below the donor's weight. Only the first failure becomes the error. A donor at 30 with 30
    // typed fails the last check, because the donor would keep nothing.
    if (!_rubroSeleccionado)
        _error = QStringLiteral("Seleccioná un subcomponente.");
    else if (!leido || pct <= 0)
        _error = QStringLiteral("Ingresá un porcentaje válido.");
    else if (centesimas(pct) >= centesimas(_pctSub()))
        _error = errorNoMenor(_pctSub());
    if (!_error.isEmpty()) {
        // Shows the error without confirming; _respuesta keeps whatever it held before.
        _actualizar();
        return;
    }
    // nuevoPct is computed from the same rounded pct that passed the checks, matching what the
    // preview showed.
    _respuesta = {{QStringLiteral("rubro"), *_rubroSeleccionado},
                  {QStringLiteral("pctProyecto"), pct},
                  {QStringLiteral("nuevoPct"), Numeros::redondear(_pctSub() - pct, 2)}};
    // The dialog stays open here. Listeners of confirmado read respuesta().
    emit confirmado();
}
