/*
 * This dialog edits a group's weekly schedule as a list of blocks (day, start time, lesson count)
 * and saves it through the Api. Static helpers hold the pure rules: reading durations and times,
 * finding same-day-and-time clashes inside the list, validating, and summing the week. The
 * instance keeps _bloques as the data and rebuilds one row per block from it. Edits write back
 * into _bloques and call _recalcularConflictos, which marks internal clashes at once and asks the
 * server for clashes with the teacher's other groups, one query at a time. Saving checks
 * everything again before writing.
 */
#include "dialogo_horario_grupo.h"

#include "servicios/api.h"
#include "servicios/numeros.h"
#include "widgets/asincrono.h"
#include "widgets/carga_pantalla.h"
#include "widgets/etiqueta_recortada.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/mensajes.h"
#include "widgets/orden_foco.h"
#include "widgets/progreso.h"
#include "widgets/selectores.h"
#include "widgets/tema.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kAnchoEliminar = 34; // the delete button of a row
constexpr int kAltoFilas = 420;    // the most the notices and the rows take
constexpr int kAnchoBarra = 10;    // the scroll bar beside the rows (the theme's)
constexpr int kMargenBarra = 20;   // the bar and the gap before it

// A box of `fondo` with a 1 px border of `borde`, named `nombre`.
QFrame *caja(const QString &nombre, const QString &fondo, const QString &borde)
{
    auto *f = new QFrame();
    f->setObjectName(nombre);
    // The object-name selector keeps the border and background on the box itself, not on the
    // labels inside it.
    f->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }").arg(nombre, fondo, borde));
    return f;
}
} // namespace

// ---------------------------------------------------------------- pure rules

const QList<std::pair<int, QString>> &DialogoHorarioGrupo::dias()
{
    // The days are numbered 1 to 6, Monday to Saturday. A stored day outside these gets an extra
    // item when its row is built.
    static const QList<std::pair<int, QString>> d = {
        {1, QStringLiteral("Lunes")},  {2, QStringLiteral("Martes")},  {3, QStringLiteral("Miércoles")},
        {4, QStringLiteral("Jueves")}, {5, QStringLiteral("Viernes")}, {6, QStringLiteral("Sábado")},
    };
    return d;
}

DialogoHorarioGrupo::Bloque DialogoHorarioGrupo::bloqueDesdeDB(const Fila &fila)
{
    Bloque b;
    const QVariant dia = fila.value(QStringLiteral("dia_semana"));
    // A null day leaves diaSemana empty; the row then shows no selection and validar rejects the
    // block.
    if (!dia.isNull())
        b.diaSemana = int(Numeros::aEntero(dia));
    b.hora = fila.value(QStringLiteral("hora_inicio")).toString();
    const QVariant duracion = fila.value(QStringLiteral("duracion_lecciones"));
    if (!duracion.isNull()) {
        // If the compact text has no decimal point, ".0" is appended, so a whole value reads like
        // "2.0" while "1.5" stays as it is.
        b.duracion = Formato::numeroCompacto(Numeros::aDouble(duracion), 6);
        if (!b.duracion.contains(QLatin1Char('.')))
            b.duracion += QStringLiteral(".0");
    }
    return b;
}

std::optional<double> DialogoHorarioGrupo::leerDuracion(const QString &texto)
{
    // This accepts an optional sign and a dot decimal, such as "1.5", "2.", ".5" or "-3". A comma,
    // an exponent or empty text fail here.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = texto.trimmed();
    if (!decimal.match(t).hasMatch())
        return std::nullopt;
    // Too many digits read as no number (an infinity or nothing).
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Signed values pass through. validar is what rejects zero and negatives, while totalSemanal
    // adds them as read.
    return d;
}

QString DialogoHorarioGrupo::normalizarHora(const QString &hora)
{
    // Each side takes one or two digits, so "8:5" becomes "08:05". An out-of-range time such as
    // "24:00", or any text that doesn't match, comes back trimmed but otherwise unchanged and
    // still compares as text.
    static const QRegularExpression patron(QStringLiteral("^(\\d{1,2}):(\\d{1,2})$"));
    const QString t = hora.trimmed();
    const auto m = patron.match(t);
    if (!m.hasMatch())
        return t;
    const int h = m.captured(1).toInt(), min = m.captured(2).toInt();
    if (h > 23 || min > 59)
        return t;
    return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(min, 2, 10, QLatin1Char('0'));
}

QSet<int> DialogoHorarioGrupo::calcularConflictosInternos(const QList<Bloque> &bloques)
{
    // Times are compared as they will be stored ("HH:mm"), so "8:00" and
    // "08:00" are the same lesson.
    QSet<int> r;
    // Each pair is compared once (j > i), and both members of each clash are added, so three
    // blocks in one slot give {0, 1, 2}. A block with no day or an empty time is never part of a
    // clash.
    for (int i = 0; i < bloques.size(); ++i) {
        const QString hi = normalizarHora(bloques.at(i).hora);
        if (!bloques.at(i).diaSemana || hi.isEmpty())
            continue;
        for (int j = i + 1; j < bloques.size(); ++j)
            if (bloques.at(j).diaSemana == bloques.at(i).diaSemana && normalizarHora(bloques.at(j).hora) == hi) {
                r.insert(i);
                r.insert(j);
            }
    }
    return r;
}

QString DialogoHorarioGrupo::validar(const QList<Bloque> &bloques, const QSet<int> &internos,
                                     const QMap<int, QString> &externos)
{
    // Blocks are numbered from 1 in the messages, and only the first problem found is reported.
    // Field checks come before clashes, and internal clashes before external ones.
    if (bloques.isEmpty())
        return QStringLiteral("Agregá al menos un bloque horario.");
    for (int i = 0; i < bloques.size(); ++i) {
        const Bloque &b = bloques.at(i);
        if (!b.diaSemana)
            return QStringLiteral("Bloque %1: seleccioná el día.").arg(i + 1);
        if (b.hora.trimmed().isEmpty())
            return QStringLiteral("Bloque %1: ingresá la hora.").arg(i + 1);
        const auto d = leerDuracion(b.duracion);
        // Zero and negative lesson counts fail, as well as text that can't be read.
        if (!d || *d <= 0)
            return QStringLiteral("Bloque %1: duración inválida.").arg(i + 1);
    }
    if (!internos.isEmpty())
        return QStringLiteral("Hay bloques con el mismo día y hora. Corregí los marcados en rojo.");
    if (!externos.isEmpty())
        return QStringLiteral("Conflicto con el grupo \"%1\". No podés dar dos clases al mismo tiempo.")
            .arg(externos.first());
    return QString();
}

double DialogoHorarioGrupo::totalSemanal(const QList<Bloque> &bloques)
{
    // Durations that can't be read count as 0, so the total stays shown while a field is half
    // typed.
    double total = 0;
    for (const Bloque &b : bloques)
        total += leerDuracion(b.duracion).value_or(0.0);
    return total;
}

// ---------------------------------------------------------------- the dialog

DialogoHorarioGrupo::DialogoHorarioGrupo(qint64 grupoId, const QString &tituloGrupo, std::function<void()> onGuardado,
                                         QWidget *origen)
    : DialogoTrabajo(origen, QStringLiteral("Configurar horario")), _grupoId(grupoId), _onGuardado(std::move(onGuardado))
{
    setIconoTitulo(QStringLiteral("schedule"), Tema::kPrimario);
    setAncho(608, 620);
    // A long group title is cut with "…", whole in its tooltip.
    QLabel *subtitulo = EtiquetaRecortada::conEstilo(
        tituloGrupo, QStringLiteral("color: %1; font-size: 13px;").arg(Tema::css(Tema::kGris600)));
    subtitulo->setObjectName(QStringLiteral("subtituloHorario"));
    contenido()->addWidget(subtitulo);

    // The stored schedule loads in the dialog's body: the ring, the blocks,
    // or the failed read with "Reintentar"; "Guardar" waits for the blocks,
    // so that nothing replaces a schedule that was never read. The body's
    // height is fixed while the dialog is open: neither the load ending nor
    // a row added or removed moves "Agregar lección" or the buttons under
    // it; the rows scroll instead.
    _carga = new CargaPantalla();
    _carga->setFixedWidth(560);
    _cuerpo = new QVBoxLayout(_carga->contenido());
    _cuerpo->setContentsMargins(0, 0, 0, 0);
    _cuerpo->setSpacing(10);

    _columna = new QWidget();
    auto *col = new QVBoxLayout(_columna);
    // The column's right margin is kMargenBarra − kAnchoBarra = 10 px, beside a 10 px bar. The
    // footer further down uses the full 20 px, so the total lines up with the rows' right edge.
    col->setContentsMargins(0, 0, kMargenBarra - kAnchoBarra, 0);
    col->setSpacing(10);

    col->addWidget(avisoTenido(QStringLiteral("infoHorario"), QStringLiteral("info"),
                               QStringLiteral("Agregue un bloque por cada lección del día. Podés tener varios bloques "
                                              "el mismo día a distinta hora."),
                               Tema::kPrimarioClaro, Tema::kAzul100, Tema::kPrimario, Tema::kPrimarioOscuro));

    // _actualizarMarcas shows this notice only while some row is marked.
    QFrame *aviso = avisoTenido(QStringLiteral("avisoConflicto"), QStringLiteral("warning"),
                                QStringLiteral("Ya tiene lecciones para el día y hora seleccionado."),
                                Tema::kErrorFondo, Tema::kRojo100, Tema::kError, Tema::kRojo900);
    _aviso = aviso;
    col->addWidget(aviso);

    _encabezados = new QWidget();
    auto *le = new QHBoxLayout(_encabezados);
    le->setContentsMargins(12, 0, 12, 0);
    le->setSpacing(8);
    // The 3:2:2 stretch matches each row (day 3, time 2, duration 2), and the spacing after it
    // equals the delete button's width, so each heading sits over its column.
    for (auto [texto, parte] : {std::pair{"Día", 3}, std::pair{"Hora inicio", 2}, std::pair{"Cantidad de lecciones", 2}}) {
        auto *t = new QLabel(QString::fromUtf8(texto));
        Tema::estiloPropio(
            t, QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(Tema::css(Tema::kTextoSecundario)));
        le->addWidget(t, parte);
    }
    le->addSpacing(kAnchoEliminar);
    col->addWidget(_encabezados);

    _filasLayout = new QVBoxLayout();
    _filasLayout->setSpacing(8);
    col->addLayout(_filasLayout);
    col->addStretch();
    _area = areaDesplazable(_columna, true);
    _area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _cuerpo->addWidget(_area);

    _agregar = new QPushButton(Tema::icono(QStringLiteral("add"), Tema::kPrimario, 18),
                               QStringLiteral("Agregar lección"));
    _agregar->setCursor(Qt::PointingHandCursor);
    _agregar->setStyleSheet(Tema::estiloBotonContorno());
    _agregar->setMinimumHeight(40);
    connect(_agregar, &QPushButton::clicked, this, &DialogoHorarioGrupo::_agregarBloque);
    _cuerpo->addWidget(_agregar, 0, Qt::AlignLeft);

    _cajaTotal = caja(QStringLiteral("cajaTotal"), Tema::css(Tema::kPrimarioClaro), Tema::css(Tema::kAzul100));
    auto *lt = new QHBoxLayout(_cajaTotal);
    lt->setContentsMargins(12, 8, 12, 8);
    auto *etiquetaTotal = new QLabel(QStringLiteral("Total por semana:"));
    Tema::estiloPropio(etiquetaTotal, QStringLiteral("font-weight: 600; background: transparent;"));
    _total = new QLabel();
    _total->setObjectName(QStringLiteral("totalSemanal"));
    Tema::estiloPropio(
        _total,
        QStringLiteral("font-weight: 700; color: %1; background: transparent;").arg(Tema::css(Tema::kPrimarioOscuro)));
    lt->addWidget(etiquetaTotal);
    lt->addStretch();
    lt->addWidget(_total);
    // As wide as the rows, which leave room for the scroll bar.
    auto *pie = new QHBoxLayout();
    pie->setContentsMargins(0, 0, kMargenBarra, 0);
    pie->addWidget(_cajaTotal);
    _cuerpo->addLayout(pie);
    contenido()->addWidget(_carga);
    // What comes and goes keeps its room: the clash notice over the rows, and
    // the total while the schedule is empty.
    for (QWidget *w : std::initializer_list<QWidget *>{_aviso, _cajaTotal}) {
        QSizePolicy politica = w->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        w->setSizePolicy(politica);
    }
    // This gives the scroll area its fixed height before the dialog is first laid out.
    _ajustarAltura();

    _cancelar = agregarBotonTexto(QStringLiteral("Cancelar"));
    _guardarBoton = agregarBotonRelleno(QStringLiteral("Guardar"), Tema::kPrimario);
    _guardarBoton->setIcon(Tema::icono(QStringLiteral("save"), Tema::kBlanco, 18));
    // The ring is a child of the save button and is drawn over its left side while saving;
    // _setGuardando recentres it vertically each time.
    _anillo = new AnilloProgreso(16, Tema::kBlanco, _guardarBoton);
    _anillo->move(16, 0);
    _anillo->hide();
    connect(_cancelar, &QPushButton::clicked, this, &Dialogo::rechazar);
    connect(_guardarBoton, &QPushButton::clicked, this, &DialogoHorarioGrupo::_guardar);
    // alCambiarOcupado is set to _setGuardando, which disables the buttons, relabels "Guardar" and
    // shows the ring.
    alCambiarOcupado = [this](bool guardando) { _setGuardando(guardando); };
    _carga->requiereDatos(_guardarBoton);

    // With _bloques still empty, this hides the headings and the total while the load runs.
    _construir();
    _cargarHorario();
}

void DialogoHorarioGrupo::_cargarHorario()
{
    // The id is copied out so the load job does not capture this.
    const qint64 grupo = _grupoId;
    _carga->cargar(
        QStringLiteral("Error cargando el horario: "), [grupo] { return Api::obtenerHorarioGrupo(grupo); },
        [this](const Filas &filas) {
            // The loaded rows replace the blocks wholesale. The rows are rebuilt before _construir
            // so the marks apply to the new rows; the clash check, with its server query, comes
            // last.
            _bloques.clear();
            for (const Fila &f : filas)
                _bloques.append(bloqueDesdeDB(f));
            _construirFilas();
            _construir();
            _recalcularConflictos();
        });
}

void DialogoHorarioGrupo::_construir()
{
    _encabezados->setVisible(!_bloques.isEmpty());
    _cajaTotal->setVisible(!_bloques.isEmpty());
    _actualizarTotal();
    _actualizarMarcas();
}

void DialogoHorarioGrupo::_ajustarAltura()
{
    // Room for the notices and a handful of rows, less on a short window
    // (what the title, the buttons and the margins around them take).
    const int alturaVentana = parentWidget() ? parentWidget()->height() : 800;
    // An 800 px window gives 420 (capped at kAltoFilas), 650 gives 270, and anything up to 580
    // stays at 200.
    const int alto = qBound(200, alturaVentana - 380, kAltoFilas);
    // The height is compared first, so a resize that keeps the same height does not set it again.
    if (_area->minimumHeight() != alto || _area->maximumHeight() != alto)
        _area->setFixedHeight(alto);
}

void DialogoHorarioGrupo::resizeEvent(QResizeEvent *e)
{
    // The dialog covers the window: a new window height gives the rows
    // their room again.
    _ajustarAltura();
    DialogoTrabajo::resizeEvent(e);
}

void DialogoHorarioGrupo::_construirFilas()
{
    // All row widgets are dropped and rebuilt from _bloques, so row i always matches block i. The
    // index captured by each lambda below relies on this.
    vaciarLayout(_filasLayout);
    _filas.clear();
    for (int i = 0; i < _bloques.size(); ++i) {
        const Bloque &b = _bloques.at(i);
        FilaBloque f;
        f.marco = new QFrame();
        f.marco->setObjectName(QStringLiteral("filaBloque"));
        auto *l = new QHBoxLayout(f.marco);
        l->setContentsMargins(8, 6, 4, 6);
        l->setSpacing(8);
        f.icono = Tema::etiquetaIcono(QStringLiteral("error"), 18, Tema::kError);
        f.dia = new QComboBox();
        f.dia->setPlaceholderText(QStringLiteral("Día"));
        for (const auto &[numero, nombre] : dias())
            f.dia->addItem(nombre, numero);
        // A stored day missing from dias(), such as 7, gets its own item, so the row still shows
        // that value.
        if (b.diaSemana && f.dia->findData(*b.diaSemana) < 0)
            f.dia->addItem(*b.diaSemana == 7 ? QStringLiteral("Domingo") : QStringLiteral("Día %1").arg(*b.diaSemana),
                           *b.diaSemana);
        // No day gives index -1, which shows the "Día" placeholder.
        f.dia->setCurrentIndex(b.diaSemana ? f.dia->findData(*b.diaSemana) : -1);
        auto *lDia = new QHBoxLayout();
        lDia->setSpacing(4);
        lDia->addWidget(f.icono);
        lDia->addWidget(f.dia, 1);
        l->addLayout(lDia, 3);
        // The button's text is set by _actualizarMarcas, which every caller of _construirFilas
        // runs afterwards through _construir.
        f.hora = new BotonCampo(QStringLiteral("schedule"), QString());
        l->addWidget(f.hora, 2);
        f.duracion = new QLineEdit(b.duracion);
        f.duracion->setPlaceholderText(QStringLiteral("ej: 1.5"));
        f.duracion->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        l->addWidget(f.duracion, 2);
        QToolButton *eliminar = botonIcono(QStringLiteral("delete"), QStringLiteral("Eliminar bloque"), Tema::kError,
                                           20, Tema::css(Tema::kErrorFondo));
        l->addWidget(eliminar);

        // activated fires only on a user's choice, not on the setCurrentIndex above.
        connect(f.dia, &QComboBox::activated, this, [this, i](int indice) {
            _bloques[i].diaSemana = _filas.at(i).dia->itemData(indice).toInt();
            _recalcularConflictos();
        });
        connect(f.hora, &QPushButton::clicked, this, [this, i] { _seleccionarHora(i); });
        // Duration edits only refresh the total, because clashes depend on day and time alone.
        connect(f.duracion, &QLineEdit::textChanged, this, [this, i](const QString &t) {
            _bloques[i].duracion = t;
            _actualizarTotal();
        });
        connect(eliminar, &QToolButton::clicked, this, [this, i] { _eliminarBloque(i); });
        _filasLayout->addWidget(f.marco);
        _filas.append(f);
    }
    // Tab reads the rows before "Agregar lección" under them (rows built
    // anew come last in the focus chain).
    if (!_filas.isEmpty())
        if (const QList<QWidget *> paradas = OrdenFoco::paradas(_filas.constLast().marco); !paradas.isEmpty())
            OrdenFoco::encadenar(paradas.constLast(), {_agregar});
}

bool DialogoHorarioGrupo::_bloqueEnConflicto(int i) const
{
    return _conflictosInternos.contains(i) || _conflictosExternos.contains(i);
}

QString DialogoHorarioGrupo::_tooltipConflicto(int i) const
{
    if (_conflictosInternos.contains(i))
        return QStringLiteral("Conflicto: otro bloque de este horario tiene el mismo día y hora");
    if (_conflictosExternos.contains(i))
        return QStringLiteral("Conflicto: ya tenés el grupo \"%1\" a esta hora").arg(_conflictosExternos.value(i));
    return QString();
}

void DialogoHorarioGrupo::_actualizarMarcas()
{
    bool alguno = false;
    for (int i = 0; i < _filas.size(); ++i) {
        const FilaBloque &f = _filas.at(i);
        const bool marcado = _bloqueEnConflicto(i);
        alguno = alguno || marcado;
        f.marco->setProperty("marcado", marcado);
        f.marco->setStyleSheet(marcado ? QStringLiteral("#filaBloque { background: %2; border: 1.5px solid %1;"
                                                        " border-radius: 10px; }")
                                             .arg(Tema::css(Tema::kError), Tema::css(Tema::kErrorFondo))
                                       : QStringLiteral("#filaBloque { background: %1; border: 1px solid"
                                                        " transparent; border-radius: 10px; }")
                                             .arg(Tema::css(Tema::kBlanco)));
        f.marco->setToolTip(Tema::ayudaPlana(_tooltipConflicto(i)));
        f.icono->setVisible(marcado);
        f.dia->setStyleSheet(
            marcado ? QStringLiteral("QComboBox { border: 1.5px solid %1; }").arg(Tema::css(Tema::kError)) : QString());
        const QString hora = _bloques.at(i).hora;
        // An empty time shows "--:--"; otherwise the text is shown as stored, without normalizing.
        f.hora->setValor(hora.isEmpty() ? QStringLiteral("--:--") : hora, hora.isEmpty());
        f.hora->setMarcado(marcado);
    }
    _aviso->setVisible(alguno);
    _guardarBoton->setProperty("marcado", alguno);
    // "Guardar" turns grey while any row is marked but is not disabled; _guardar checks everything
    // again.
    _guardarBoton->setStyleSheet(Tema::estiloBotonPrimario(alguno ? Tema::kGris500 : Tema::kPrimario));
}

void DialogoHorarioGrupo::_actualizarTotal()
{
    _total->setText(Formato::numero(totalSemanal(_bloques), 1) + QStringLiteral(" lecciones"));
}

void DialogoHorarioGrupo::_recalcularConflictos()
{
    // Once the dialog has closed, no marks or server queries are started.
    if (yaCerrado())
        return;
    _conflictosInternos = calcularConflictosInternos(_bloques);
    _actualizarMarcas();
    _verificarConflictosExternos();
}

// posiciones[k] is the block index of query row k, because incomplete blocks are skipped. For
// example, blocks 0 and 2 complete and block 1 without a day give posiciones {0, 2}.
Filas DialogoHorarioGrupo::_consultaExterna(QList<int> &posiciones) const
{
    Filas consulta;
    posiciones.clear();
    for (int i = 0; i < _bloques.size(); ++i) {
        const Bloque &b = _bloques.at(i);
        const QString hora = normalizarHora(b.hora);
        if (!b.diaSemana || hora.isEmpty())
            continue;
        consulta.append({{QStringLiteral("dia_semana"), *b.diaSemana}, {QStringLiteral("hora_inicio"), hora}});
        posiciones.append(i);
    }
    return consulta;
}

QMap<int, QString> DialogoHorarioGrupo::_mapearExternos(const Filas &conflictos, const Filas &consulta,
                                                        const QList<int> &posiciones) const
{
    QMap<int, QString> r;
    // A server row matches a query row by day and normalized time, and maps that block to the
    // server row's group name. A later match for the same block overwrites an earlier one.
    for (const Fila &c : conflictos)
        for (int k = 0; k < consulta.size(); ++k)
            if (Numeros::aEntero(consulta.at(k).value(QStringLiteral("dia_semana")))
                    == Numeros::aEntero(c.value(QStringLiteral("dia_semana")))
                && consulta.at(k).value(QStringLiteral("hora_inicio")).toString()
                       == c.value(QStringLiteral("hora_inicio")).toString())
                r.insert(posiciones.at(k), c.value(QStringLiteral("nombre_grupo")).toString());
    return r;
}

void DialogoHorarioGrupo::_verificarConflictosExternos()
{
    // Only one query runs at a time. A request made meanwhile sets a flag, and terminar reruns the
    // check once with the blocks as they are then, so a burst of edits costs at most one more
    // query.
    if (_verificandoExternos) {
        _verificacionPendiente = true;
        return;
    }
    QList<int> posiciones;
    const Filas consulta = _consultaExterna(posiciones);
    // When no block is complete, there is nothing to ask about, so the external marks are cleared
    // without a query.
    if (consulta.isEmpty()) {
        _conflictosExternos.clear();
        _actualizarMarcas();
        return;
    }
    _verificandoExternos = true;
    const auto terminar = [this] {
        _verificandoExternos = false;
        _actualizarMarcas();
        if (_verificacionPendiente && !yaCerrado()) {
            _verificacionPendiente = false;
            _verificarConflictosExternos();
        }
    };
    Asincrono::llamar(
        this, Api::obtenerConflictosHorario(consulta, _grupoId),
        [this, consulta, posiciones, terminar](const Filas &conflictos) {
            // A result that arrives after closing is ignored, but terminar still runs so the busy
            // flag is reset.
            if (!yaCerrado())
                _conflictosExternos = _mapearExternos(conflictos, consulta, posiciones);
            terminar();
        },
        // No marks would read as no clashes: the teacher is told instead.
        [this, terminar](const QString &e) {
            if (!yaCerrado()) {
                _conflictosExternos.clear();
                BarraMensajes::error(
                    this, QStringLiteral("No se pudieron comprobar los conflictos con tus otros grupos: ") + e);
            }
            terminar();
        });
}

void DialogoHorarioGrupo::_agregarBloque()
{
    _bloques.append(Bloque());
    _construirFilas();
    _construir();
    _recalcularConflictos();
    // The new row comes into view once the column has laid it out.
    QTimer::singleShot(0, this, [this] {
        if (_filas.isEmpty())
            return;
        _columna->layout()->activate();
        _area->ensureWidgetVisible(_filas.constLast().marco, 0, 0);
    });
}

void DialogoHorarioGrupo::_eliminarBloque(int i)
{
    if (i < 0 || i >= _bloques.size())
        return;
    _bloques.removeAt(i);
    // Marks of the old positions would point at the wrong rows meanwhile.
    _conflictosExternos.clear();
    _construirFilas();
    _construir();
    _recalcularConflictos();
}

void DialogoHorarioGrupo::_seleccionarHora(int i)
{
    // The picker starts at the block's time, or at 07:00 when the hour can't be read. "8" alone
    // gives 08:00, because the comma expression sets ok to false. "25:70" is clamped to 23:59.
    const QStringList partes = _bloques.at(i).hora.split(QLatin1Char(':'));
    bool ok = false;
    int hora = partes.value(0).trimmed().toInt(&ok);
    if (!ok)
        hora = 7;
    int minuto = partes.size() > 1 ? partes.at(1).trimmed().toInt(&ok) : (ok = false, 0);
    if (!ok)
        minuto = 0;
    const auto elegida = elegirHora(this, QTime(qBound(0, hora, 23), qBound(0, minuto, 59)));
    // i is checked against the current size after the picker returns.
    if (!elegida || i >= _bloques.size())
        return;
    _bloques[i].hora = elegida->toString(QStringLiteral("HH:mm"));
    _recalcularConflictos();
}

void DialogoHorarioGrupo::_setGuardando(bool guardando)
{
    _cancelar->setEnabled(!guardando);
    // "Guardar" stays disabled after a save ends if the stored schedule never loaded.
    _guardarBoton->setEnabled(!guardando && _carga->mostrada());
    _guardarBoton->setText(guardando ? QStringLiteral("Guardando...") : QStringLiteral("Guardar"));
    _guardarBoton->setIcon(guardando ? QIcon() : Tema::icono(QStringLiteral("save"), Tema::kBlanco, 18));
    // The ring is recentred on the button's current height each time.
    _anillo->move(14, (_guardarBoton->height() - _anillo->height()) / 2);
    _anillo->setVisible(guardando);
}

void DialogoHorarioGrupo::_guardar()
{
    // Nothing happens while busy or before the stored schedule has been shown.
    if (ocupado() || !_carga->mostrada())
        return;
    // The marks on screen may predate the last edit: the blocks are checked
    // again, inside the schedule and against the teacher's other groups,
    // before anything is written.
    _conflictosInternos = calcularConflictosInternos(_bloques);
    // The empty clash sets make this pass check only that every block is complete; clashes are
    // judged after the server answers.
    const QString incompleto = validar(_bloques, {}, {});
    if (!incompleto.isEmpty()) {
        // The internal clashes just computed are marked alongside the message.
        _actualizarMarcas();
        BarraMensajes::error(this, incompleto);
        return;
    }
    // The dialog is busy from here. Each result path below either ends that with acabar or goes on
    // to _guardarValidado.
    empezar();
    QList<int> posiciones;
    const Filas consulta = _consultaExterna(posiciones);
    Asincrono::llamar(
        this, Api::obtenerConflictosHorario(consulta, _grupoId),
        [this, consulta, posiciones](const Filas &conflictos) {
            if (yaCerrado()) {
                acabar();
                return;
            }
            // The marks are refreshed from this answer before validar reads them, so the message
            // matches what the rows show.
            _conflictosExternos = _mapearExternos(conflictos, consulta, posiciones);
            _actualizarMarcas();
            const QString mensaje = validar(_bloques, _conflictosInternos, _conflictosExternos);
            if (!mensaje.isEmpty()) {
                acabar();
                BarraMensajes::error(this, mensaje);
                return;
            }
            _guardarValidado();
        },
        [this](const QString &e) {
            if (acabar())
                BarraMensajes::error(this, QStringLiteral("Error: ") + e);
        });
}

void DialogoHorarioGrupo::_guardarValidado()
{
    // validar has passed, so every block has a day and a readable positive duration, and the
    // optional dereferences below hold.
    Filas registros;
    for (const Bloque &b : _bloques)
        registros.append({{QStringLiteral("dia_semana"), *b.diaSemana},
                          {QStringLiteral("hora_inicio"), normalizarHora(b.hora)},
                          {QStringLiteral("duracion_lecciones"), *leerDuracion(b.duracion)}});
    // The check above left the dialog busy; the save keeps it so.
    acabar();
    guardar(QStringLiteral("No se pudo guardar el horario"), Api::guardarHorarioGrupo(registros, _grupoId),
            [onGuardado = _onGuardado] {
                if (onGuardado)
                    onGuardado();
            });
}
