/*
 * Lets a teacher build evaluation topics for a group, each topic being a name plus rows of
 * indicators that each carry a points maximum and a date range, and lists the topics already
 * stored for a chosen school year and period. The constructor builds a form column and a list
 * column inside a QStackedLayout whose first page is a loading ring. It then calls
 * _cargarPeriodosLectivos, which reads the years, the starting period, that year's periods and the
 * topics in one read. Choosing a year or a period reloads through _cargarPeriodosPorLectivo or
 * _cargarTemas. Saves and deletes go through Asincrono::guardar and replace _temas with the list
 * the job returns, while _ocupada, set by _setCargando, keeps a save or delete from starting as
 * long as one of these runs.
 */
#include "pantalla_indicadores.h"

#include "servicios/api.h"
#include "servicios/numeros.h"
#include "widgets/asincrono.h"
#include "widgets/carga_pantalla.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogo_copia.h"
#include "widgets/dialogos.h"
#include "widgets/formato.h"
#include "widgets/formulario.h"
#include "widgets/mensajes.h"
#include "widgets/progreso.h"
#include "widgets/pulsable.h"
#include "widgets/selectores.h"
#include "widgets/tema.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The earliest and latest dates the date picker offers for an indicator's start or end, passed to
// elegirFecha in _agregarIndicador.
const QDate kFechaMinima(2020, 1, 1);
const QDate kFechaMaxima(2030, 1, 1);

// The caption over a field.
QString estiloRotulo()
{
    return QStringLiteral("color: %1; font-size: 13px; font-weight: 600;").arg(Tema::css(Tema::kTextoGris));
}

QString textoFecha(const QDate &d)
{
    // An unset date shows as "Seleccionar". The field buttons below also receive a flag marking
    // that case.
    return d.isValid() ? FechaPantalla::formatear(d, FechaPantalla::kDiaMesAnnoCorto) : QStringLiteral("Seleccionar");
}

// A white card with a thin border.
QFrame *tarjeta(const QString &nombre)
{
    auto *f = new QFrame();
    f->setObjectName(nombre);
    // The style is scoped by object name, so it reaches only this frame and not the widgets inside
    // it. Argument order matters: %1 is the name, %2 the border colour and %3, filled by the last
    // arg, the background.
    f->setStyleSheet(QStringLiteral("#%1 { background: %3; border: 1px solid %2; border-radius: 12px; }")
                         .arg(nombre, Tema::css(Tema::kBorde))
                         .arg(Tema::css(Tema::kBlanco)));
    return f;
}

// What the screen loads at once: the school years, the period it starts
// on, that period's school year with its periods, and the topics.
struct Carga {
    // A non-empty error means one of the reads failed. The handlers then show it and leave every
    // field of the screen as it was.
    Filas lectivos;
    // Empty when the starting period could not be found. In that case periodos and temas are not
    // filled in either.
    std::optional<qint64> lectivoId;
    Filas periodos;
    std::optional<qint64> periodoId; // the period whose topics were read
    Filas temas;
    QString error;
};

// A form row of the topic being written: one indicator.
} // namespace

// One editable indicator row in the form. The screen reads its public widgets and dates directly,
// and the row has to be numbered by setPosicion whenever its place in the list changes.
class PantallaIndicadores::TarjetaIndicador : public QFrame {
public:
    explicit TarjetaIndicador(QWidget *padre = nullptr) : QFrame(padre)
    {
        setObjectName(QStringLiteral("tarjetaIndicador"));
        setStyleSheet(QStringLiteral("#tarjetaIndicador { background: %2; border: 1px solid %1;"
                                     " border-radius: 10px; }")
                          .arg(Tema::css(Tema::kBorde), Tema::css(Tema::kGrisFondoSeccion)));
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(14, 10, 10, 14);
        l->setSpacing(8);
        auto *cabeza = new QHBoxLayout();
        cabeza->setSpacing(8);
        _insignia = new QLabel();
        _insignia->setAlignment(Qt::AlignCenter);
        _insignia->setFixedHeight(24);
        _insignia->setMinimumWidth(32);
        Tema::estiloPropio(_insignia, QStringLiteral("background: %1; color: %2; border-radius: 12px; padding: 0 6px;"
                                                     " font-weight: 700; font-size: 12px;")
                                          .arg(Tema::css(Tema::kPrimarioClaro), Tema::css(Tema::kPrimario)));
        _titulo = Tema::etiquetaEstilo(
            QString(), QStringLiteral("font-size: 15px; font-weight: 600; color: %1;").arg(Tema::css(Tema::kTexto)));
        eliminar = botonIcono(QStringLiteral("delete_outline"), QStringLiteral("Eliminar indicador"), Tema::kError, 20);
        cabeza->addWidget(_insignia);
        cabeza->addWidget(_titulo, 1);
        cabeza->addWidget(eliminar);
        l->addLayout(cabeza);

        auto *campos = new QHBoxLayout();
        campos->setSpacing(10);
        descripcion = new CampoTexto(QStringLiteral("Descripción"));
        descripcion->setPista(QStringLiteral("Describe el indicador..."));
        puntaje = new CampoTexto(QStringLiteral("Puntaje"));
        puntaje->setPista(QStringLiteral("0"));
        puntaje->edicion()->setInputMethodHints(Qt::ImhDigitsOnly);
        puntaje->setFixedWidth(110);
        campos->addWidget(descripcion, 1);
        campos->addWidget(puntaje);
        l->addLayout(campos);

        auto *fechas = new QHBoxLayout();
        fechas->setSpacing(10);
        botonInicio = new BotonCampo(QStringLiteral("event"), QString());
        botonInicio->setObjectName(QStringLiteral("fechaInicio"));
        botonFin = new BotonCampo(QStringLiteral("event"), QString());
        botonFin->setObjectName(QStringLiteral("fechaFin"));
        // Builds the same captioned column for the start and end buttons. Each button gets an
        // equal share of the row.
        for (auto [texto, boton] : {std::pair{"Fecha Inicio", botonInicio}, std::pair{"Fecha Fin", botonFin}}) {
            auto *col = new QVBoxLayout();
            col->setSpacing(4);
            col->addWidget(Tema::etiquetaEstilo(QString::fromUtf8(texto), estiloRotulo()));
            col->addWidget(boton);
            fechas->addLayout(col, 1);
        }
        l->addLayout(fechas);
        // The dates start invalid, so both buttons first show the "Seleccionar" placeholder.
        mostrarFechas();
    }

    void setPosicion(int n)
    {
        _insignia->setText(QStringLiteral("#%1").arg(n));
        _titulo->setText(QStringLiteral("Indicador %1").arg(n));
    }
    // Call this after any change to inicio or fin: the buttons do not watch those fields.
    void mostrarFechas()
    {
        botonInicio->setValor(textoFecha(inicio), !inicio.isValid());
        botonFin->setValor(textoFecha(fin), !fin.isValid());
    }

    // Kept when a stored topic is loaded for editing, so the save can tell existing indicators
    // from new ones.
    std::optional<qint64> id; // the stored indicator, when the row was loaded from one
    CampoTexto *descripcion;
    CampoTexto *puntaje;
    BotonCampo *botonInicio;
    BotonCampo *botonFin;
    QToolButton *eliminar;
    // Invalid until chosen. validarFila refuses to save a row while either date is still invalid.
    QDate inicio, fin;

private:
    QLabel *_insignia;
    QLabel *_titulo;
};

// ================================================================ checks

int PantallaIndicadores::puntosDe(const QString &texto)
{
    // Text that is not a whole number counts as 0, so the running total stays a plain sum while
    // the user types. For example, "12a" adds nothing, and " 7 " adds 7 after trimming.
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Checks in a fixed order and returns the first problem, naming the row by its 1-based position n.
// An empty result means the row is valid. The checks are: description, whole points of at least 1,
// a start date, an end date, and an end that is not before the start. Equal start and end dates
// pass.
QString PantallaIndicadores::validarFila(int n, const QString &descripcion, const QString &puntaje, const QDate &inicio,
                                         const QDate &fin)
{
    if (descripcion.trimmed().isEmpty())
        return QStringLiteral("El indicador %1 necesita una descripción").arg(n);
    // A maximum below 1 adds nothing to a grade yet counts among the
    // part's indicators, lowering every student's grade.
    bool ok = false;
    const int puntos = puntaje.trimmed().toInt(&ok);
    if (!ok || puntos < 1)
        return QStringLiteral("El indicador %1 necesita un puntaje válido").arg(n);
    if (!inicio.isValid())
        return QStringLiteral("El indicador %1 necesita una fecha de inicio").arg(n);
    if (!fin.isValid())
        return QStringLiteral("El indicador %1 necesita una fecha fin").arg(n);
    if (fin < inicio)
        return QStringLiteral("En el indicador %1, la fecha fin debe ser posterior a la fecha inicio").arg(n);
    return QString();
}

// ================================================================ the screen

PantallaIndicadores::PantallaIndicadores(qint64 grupoId, const QString &tituloGrupo, qint64 periodoId,
                                         std::optional<qint64> rubroId)
    : Pantalla(QStringLiteral("Gestión de indicadores")), _grupoId(grupoId), _tituloGrupo(tituloGrupo),
      _periodoId(periodoId), _rubroId(rubroId)
{
    // The copy button stays tied to carga()->requiereDatos, which keeps it out of reach until the
    // page's data has loaded.
    setSubtitulo(tituloGrupo);
    QToolButton *copiar = botonIcono(QStringLiteral("content_copy"), QStringLiteral("Copiar indicadores de otro grupo"),
                                     Tema::kBlanco, 22, Tema::cssAlfa(Tema::kBlanco, 40));
    accionesBarra()->addWidget(copiar);
    connect(copiar, &QToolButton::clicked, this, &PantallaIndicadores::_mostrarDialogoCopiar);
    carga()->requiereDatos(copiar);

    // Inside the page of the data: its own ring while a save or the lists
    // of a chosen year or period are under way.
    _pila = new QStackedLayout(carga()->contenido());
    _pila->addWidget(crearCargaCentrada());
    auto *pagina = new QWidget();
    pagina->setObjectName(QStringLiteral("paginaIndicadores"));
    pagina->setStyleSheet(QStringLiteral("#paginaIndicadores { background: %1; }").arg(Tema::css(Tema::kFondo)));
    auto *columnas = new QHBoxLayout(pagina);
    columnas->setContentsMargins(16, 16, 16, 16);
    columnas->setSpacing(16);
    columnas->addWidget(_construirFormulario(), 2);
    columnas->addWidget(_construirLista(), 1);
    _pila->addWidget(pagina);
    // The page is shown first. The initial read goes through carga() rather than this ring.
    _pila->setCurrentIndex(1);
    cuerpo()->addWidget(carga(), 1);

    // These fill the form and the list in their empty state, so the screen is complete before
    // _cargarPeriodosLectivos replaces the lists.
    _mostrarModo();
    _mostrarFilas();
    _mostrarTemas();
    _cargarPeriodosLectivos();
}

void PantallaIndicadores::_setCargando(bool cargando)
{
    // _ocupada is the flag that _guardarTemaConIndicadores and _eliminarTema check, so they refuse
    // to start during any reload, save or delete.
    _ocupada = cargando;
    _pila->setCurrentIndex(cargando ? 0 : 1);
}

// ---------------------------------------------------------------- building

QWidget *PantallaIndicadores::_construirFormulario()
{
    auto *contenido = new QWidget();
    auto *l = new QVBoxLayout(contenido);
    l->setContentsMargins(0, 0, 8, 0);
    l->setSpacing(12);
    QFrame *carta = tarjeta(QStringLiteral("tarjetaFormulario"));
    auto *c = new QVBoxLayout(carta);
    c->setContentsMargins(20, 18, 20, 20);
    c->setSpacing(14);

    auto *cabeza = new QHBoxLayout();
    cabeza->setSpacing(12);
    _iconoFormulario = new QLabel();
    _iconoFormulario->setFixedSize(40, 40);
    _iconoFormulario->setAlignment(Qt::AlignCenter);
    auto *titulos = new QVBoxLayout();
    titulos->setSpacing(0);
    _tituloFormulario = Tema::etiquetaEstilo(
        QString(), QStringLiteral("font-size: 19px; font-weight: 600; color: %1;").arg(Tema::css(Tema::kTexto)));
    _lineaEdicion = Tema::etiquetaEstilo(QStringLiteral("Modificando tema existente"),
                                         QStringLiteral("font-size: 13px; color: %1;").arg(Tema::css(Tema::kAdvertencia)));
    titulos->addWidget(_tituloFormulario);
    titulos->addWidget(_lineaEdicion);
    _cancelarEdicion = new QPushButton(QStringLiteral("Cancelar"));
    _cancelarEdicion->setIcon(Tema::icono(QStringLiteral("close"), Tema::kTextoSecundario, 18));
    _cancelarEdicion->setCursor(Qt::PointingHandCursor);
    _cancelarEdicion->setStyleSheet(Tema::estiloBotonTexto(Tema::kTextoSecundario));
    connect(_cancelarEdicion, &QPushButton::clicked, this, &PantallaIndicadores::_limpiarFormulario);
    cabeza->addWidget(_iconoFormulario);
    cabeza->addLayout(titulos, 1);
    cabeza->addWidget(_cancelarEdicion, 0, Qt::AlignTop);
    c->addLayout(cabeza);

    auto *selectores = new QHBoxLayout();
    selectores->setSpacing(12);
    _selectorLectivo = new QComboBox();
    _selectorLectivo->setObjectName(QStringLiteral("periodoLectivo"));
    _selectorPeriodo = new QComboBox();
    _selectorPeriodo->setObjectName(QStringLiteral("periodo"));
    _errorPeriodo = Tema::etiquetaEstilo(QStringLiteral("Seleccione un periodo"),
                                         QStringLiteral("color: %1; font-size: 12px;").arg(Tema::css(Tema::kError)));
    _errorPeriodo->hide();
    for (auto [texto, selector] :
         {std::pair{"Periodo lectivo", _selectorLectivo}, std::pair{"Periodo", _selectorPeriodo}}) {
        auto *col = new QVBoxLayout();
        col->setSpacing(4);
        col->addWidget(Tema::etiquetaEstilo(QString::fromUtf8(texto), estiloRotulo()));
        col->addWidget(selector);
        if (selector == _selectorPeriodo)
            col->addWidget(_errorPeriodo);
        col->addStretch();
        selectores->addLayout(col, 1);
    }
    c->addLayout(selectores);
    // activated fires only when the user chooses an item, so the setCurrentIndex calls in
    // _mostrarSelectores do not start a reload.
    connect(_selectorLectivo, &QComboBox::activated, this, [this](int i) {
        const qint64 id = _selectorLectivo->itemData(i).toLongLong();
        _periodoLectivoId = id;
        // The chosen period belongs to the previous year, so it is cleared. The load below then
        // falls back to the first period of the new year.
        _periodoElegido.reset();
        _cargarPeriodosPorLectivo(id);
    });
    connect(_selectorPeriodo, &QComboBox::activated, this, [this](int i) {
        // A user choice of a period also hides the missing-period error that a failed save showed.
        _periodoElegido = _selectorPeriodo->itemData(i).toLongLong();
        _errorPeriodo->hide();
        _cargarTemas();
    });

    _nombreTema = new CampoTexto(QStringLiteral("Nombre del aprendizaje"));
    _nombreTema->setObjectName(QStringLiteral("nombreTema"));
    // Rejects a blank or whitespace-only name. _guardarTemaConIndicadores runs this check through
    // validar().
    _nombreTema->setValidador([](const QString &t) {
        return t.trimmed().isEmpty() ? QStringLiteral("Ingrese el nombre del aprendizaje") : QString();
    });
    c->addWidget(_nombreTema);

    auto *seccion = new QHBoxLayout();
    seccion->setSpacing(10);
    seccion->addWidget(Tema::etiquetaEstilo(
        QStringLiteral("Indicadores"),
        QStringLiteral("font-size: 16px; font-weight: 600; color: %1;").arg(Tema::css(Tema::kTexto))));
    _total = Tema::etiquetaEstilo(QString(),
                                  QStringLiteral("background: %1; color: %2; border-radius: 11px; padding: 2px 10px;"
                                                 " font-weight: 700; font-size: 12px;")
                                      .arg(Tema::css(Tema::kPrimarioClaro), Tema::css(Tema::kPrimario)));
    _total->setObjectName(QStringLiteral("totalPuntos"));
    seccion->addWidget(_total);
    seccion->addStretch();
    c->addLayout(seccion);

    // Shown only while the form has no indicator rows. _mostrarFilas toggles it.
    _sinFilas = new QWidget();
    auto *vacio = new QVBoxLayout(_sinFilas);
    vacio->setContentsMargins(0, 16, 0, 16);
    vacio->addWidget(Tema::etiquetaIcono(QStringLiteral("playlist_add"), 48, Tema::kGris400), 0, Qt::AlignCenter);
    vacio->addWidget(Tema::etiquetaEstilo(
                         QStringLiteral("No hay indicadores agregados"),
                         QStringLiteral("font-size: 15px; font-weight: 600; color: %1;").arg(Tema::css(Tema::kGris700))),
                     0, Qt::AlignCenter);
    vacio->addWidget(Tema::etiquetaEstilo(QStringLiteral("Haz clic en \"Añadir Indicador\" para comenzar"),
                                          QStringLiteral("font-size: 13px; color: %1;").arg(Tema::css(Tema::kGris600))),
                     0, Qt::AlignCenter);
    c->addWidget(_sinFilas);
    _filas = new QVBoxLayout();
    _filas->setSpacing(10);
    c->addLayout(_filas);

    auto *agregar = new QPushButton(QStringLiteral("Añadir indicador"));
    agregar->setIcon(Tema::icono(QStringLiteral("add"), Tema::kPrimario, 18));
    agregar->setCursor(Qt::PointingHandCursor);
    agregar->setStyleSheet(Tema::estiloBotonContorno());
    connect(agregar, &QPushButton::clicked, this, &PantallaIndicadores::_agregarIndicador);
    c->addWidget(agregar, 0, Qt::AlignLeft);
    l->addWidget(carta);

    _guardar = new BotonOcupado(QStringLiteral("Guardar tema"));
    _guardar->setCursor(Qt::PointingHandCursor);
    connect(_guardar, &QPushButton::clicked, this, &PantallaIndicadores::_guardarTemaConIndicadores);
    l->addWidget(_guardar);
    l->addStretch();
    // The whole form column scrolls, so long lists of indicators stay reachable.
    return areaDesplazable(contenido, true);
}

QWidget *PantallaIndicadores::_construirLista()
{
    QFrame *carta = tarjeta(QStringLiteral("tarjetaLista"));
    auto *c = new QVBoxLayout(carta);
    c->setContentsMargins(16, 16, 8, 16);
    c->setSpacing(10);
    auto *cabeza = new QHBoxLayout();
    cabeza->addWidget(Tema::etiquetaIcono(QStringLiteral("library_books"), 22, Tema::kPrimario));
    cabeza->addWidget(Tema::etiquetaEstilo(
                          QStringLiteral("Aprendizajes guardados"),
                          QStringLiteral("font-size: 16px; font-weight: 600; color: %1;").arg(Tema::css(Tema::kTexto))),
                      1);
    // The count of saved topics. _mostrarTemas sets it every time it rebuilds the list.
    _cuentaTemas = Tema::etiquetaEstilo(QString(), QStringLiteral("background: %1; color: %2; border-radius: 11px;"
                                                                  " padding: 2px 9px; font-weight: 700; font-size: 12px;")
                                                       .arg(Tema::css(Tema::kPrimario))
                                                       .arg(Tema::css(Tema::kBlanco)));
    _cuentaTemas->setObjectName(QStringLiteral("cuentaTemas"));
    cabeza->addWidget(_cuentaTemas);
    cabeza->addSpacing(8);
    c->addLayout(cabeza);
    auto *contenido = new QWidget();
    _lista = new QVBoxLayout(contenido);
    _lista->setContentsMargins(0, 0, 8, 0);
    _lista->setSpacing(8);
    // Never cut on the right: the card is as wide as its topics need.
    c->addWidget(areaVertical(contenido, true), 1);
    return carta;
}

QWidget *PantallaIndicadores::_construirTarjetaTema(const Fila &tema)
{
    auto *carta = tarjeta(QStringLiteral("tarjetaTema"));
    auto *l = new QVBoxLayout(carta);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(6);
    auto *detalle = new QWidget();
    const QVariantList indicadores = tema.value(QStringLiteral("indicadores")).toList();
    auto *flecha = Tema::etiquetaIcono(QStringLiteral("expand_more"), 22, Tema::kTextoSecundario);

    // Clicking the header toggles the detail and switches the arrow glyph to match. The detail
    // starts hidden.
    auto *cabeza = new Pulsable([detalle, flecha] {
        detalle->setVisible(!detalle->isVisible());
        flecha->setText(detalle->isVisible() ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
    });
    cabeza->setObjectName(QStringLiteral("cabezaTema"));
    auto *h = new QHBoxLayout(cabeza);
    h->setContentsMargins(0, 0, 0, 0);
    auto *textos = new QVBoxLayout();
    textos->setSpacing(2);
    auto *nombre = Tema::etiquetaEstilo(
        tema.value(QStringLiteral("nombre")).toString(),
        QStringLiteral("font-size: 14px; font-weight: 600; color: %1;").arg(Tema::css(Tema::kTexto)));
    nombre->setWordWrap(true);
    textos->addWidget(nombre);
    textos->addWidget(
        Tema::etiquetaEstilo(QStringLiteral("%1 ind.  ·  %2 pts")
                                 .arg(indicadores.size())
                                 .arg(Numeros::aEntero(tema.value(QStringLiteral("puntaje_total")))),
                             QStringLiteral("font-size: 12px; color: %1;").arg(Tema::css(Tema::kTextoSecundario))));
    h->addLayout(textos, 1);
    h->addWidget(flecha, 0, Qt::AlignTop);
    l->addWidget(cabeza);

    auto *d = new QVBoxLayout(detalle);
    d->setContentsMargins(0, 4, 0, 4);
    d->setSpacing(6);
    if (indicadores.isEmpty())
        d->addWidget(Tema::etiquetaEstilo(QStringLiteral("Sin indicadores"),
                                          QStringLiteral("color: %1; font-size: 13px;").arg(Tema::css(Tema::kGris600))));
    // Each indicator shows its maximum in a round badge, and its date range only when a start date
    // is stored. A missing end date is still passed to the formatter.
    for (const QVariant &v : indicadores) {
        const Fila i = v.toMap();
        auto *fila = new QHBoxLayout();
        fila->setSpacing(8);
        auto *puntos = Tema::etiquetaEstilo(QString::number(Numeros::aEntero(i.value(QStringLiteral("puntaje_maximo")))),
                                            QStringLiteral("background: %1; color: %2; border-radius: 14px; font-weight: 700;"
                                                           " font-size: 12px;")
                                                .arg(Tema::css(Tema::kPrimario))
                                                .arg(Tema::css(Tema::kBlanco)));
        puntos->setFixedSize(28, 28);
        puntos->setAlignment(Qt::AlignCenter);
        auto *textosIndicador = new QVBoxLayout();
        textosIndicador->setSpacing(0);
        auto *n = Tema::etiquetaEstilo(i.value(QStringLiteral("nombre")).toString(), QStringLiteral("font-size: 13px;"));
        n->setWordWrap(true);
        textosIndicador->addWidget(n);
        const QString inicio = i.value(QStringLiteral("fecha_inicio")).toString();
        if (!inicio.isEmpty())
            textosIndicador->addWidget(Tema::etiquetaEstilo(
                FechaPantalla::formatearTexto(inicio, FechaPantalla::kDiaMesAnnoCorto) + QStringLiteral(" — ")
                    + FechaPantalla::formatearTexto(i.value(QStringLiteral("fecha_fin")).toString(),
                                                    FechaPantalla::kDiaMesAnnoCorto),
                QStringLiteral("font-size: 12px; color: %1;").arg(Tema::css(Tema::kTextoSecundario))));
        fila->addWidget(puntos, 0, Qt::AlignTop);
        fila->addLayout(textosIndicador, 1);
        d->addLayout(fila);
    }
    detalle->hide();
    l->addWidget(detalle);

    auto *acciones = new QHBoxLayout();
    acciones->setSpacing(6);
    auto *editar = new QPushButton(QStringLiteral("Editar tema"));
    editar->setIcon(Tema::icono(QStringLiteral("edit"), Tema::kAdvertencia, 16));
    editar->setCursor(Qt::PointingHandCursor);
    editar->setStyleSheet(Tema::estiloBotonTexto(Tema::kAdvertencia));
    auto *eliminar = new QPushButton(QStringLiteral("Eliminar tema"));
    eliminar->setIcon(Tema::icono(QStringLiteral("delete_outline"), Tema::kError, 16));
    eliminar->setCursor(Qt::PointingHandCursor);
    eliminar->setStyleSheet(Tema::estiloBotonTexto(Tema::kError));
    acciones->addStretch();
    acciones->addWidget(editar);
    acciones->addWidget(eliminar);
    l->addLayout(acciones);
    // Captures the topic by value, so editing later uses the data as it was when the card was
    // built.
    connect(editar, &QPushButton::clicked, this, [this, tema] { _editarTema(tema); });
    // The id and the name are copied out for the delete button, rather than the whole topic.
    const qint64 id = idDe(tema);
    const QString nombreTema = tema.value(QStringLiteral("nombre")).toString();
    connect(eliminar, &QPushButton::clicked, this, [this, id, nombreTema] { _eliminarTema(id, nombreTema); });
    return carta;
}

// ---------------------------------------------------------------- showing the state

void PantallaIndicadores::_mostrarModo()
{
    // Amber and the edit icon while an existing topic is being edited, the primary colour for a
    // new one. The save button's text and colour follow the same flag.
    const QColor color = _editando ? Tema::kAdvertencia : Tema::kPrimario;
    _iconoFormulario->setPixmap(
        Tema::icono(_editando ? QStringLiteral("edit_note") : QStringLiteral("post_add"), Tema::kBlanco, 24).pixmap(24, 24));
    Tema::estiloPropio(_iconoFormulario, QStringLiteral("background: %1; border-radius: 20px;").arg(Tema::css(color)));
    _tituloFormulario->setText(_editando ? QStringLiteral("Editar Tema de Evaluación")
                                         : QStringLiteral("Nuevo tema de evaluación"));
    _lineaEdicion->setVisible(_editando);
    _cancelarEdicion->setVisible(_editando);
    _guardar->setTextoNormal(_editando ? QStringLiteral("Actualizar tema") : QStringLiteral("Guardar tema"));
    _guardar->setIcon(Tema::icono(QStringLiteral("save"), Tema::kBlanco, 20));
    Tema::estilizarBotonGrande(_guardar, color);
}

void PantallaIndicadores::_mostrarFilas()
{
    // Renumbers each row from 1, so a deletion in the middle closes the gap in the badges and
    // titles.
    for (int i = 0; i < _filasIndicadores.size(); ++i)
        _filasIndicadores.at(i)->setPosicion(i + 1);
    _sinFilas->setVisible(_filasIndicadores.isEmpty());
    _mostrarTotal();
}

void PantallaIndicadores::_mostrarTotal()
{
    _total->setText(QStringLiteral("%1 pts").arg(_calcularPuntajeTotal()));
    // The points badge is hidden when there are no rows, instead of showing "0 pts".
    _total->setVisible(!_filasIndicadores.isEmpty());
}

void PantallaIndicadores::_mostrarSelectores()
{
    // Rebuilds both combos from the stored lists, with each item's id as its data. findData gives
    // -1 when the id is absent or nothing is chosen, which leaves the combo blank.
    _selectorLectivo->clear();
    for (const Fila &l : _periodosLectivos)
        _selectorLectivo->addItem(l.value(QStringLiteral("nombre")).toString(), l.value(QStringLiteral("id")));
    _selectorLectivo->setCurrentIndex(_periodoLectivoId ? _selectorLectivo->findData(*_periodoLectivoId) : -1);
    _selectorPeriodo->clear();
    for (const Fila &p : _periodosDelLectivo)
        _selectorPeriodo->addItem(p.value(QStringLiteral("nombre")).toString(), p.value(QStringLiteral("id")));
    _selectorPeriodo->setCurrentIndex(_periodoElegido ? _selectorPeriodo->findData(*_periodoElegido) : -1);
}

void PantallaIndicadores::_mostrarTemas()
{
    // Clears the old cards before rebuilding, so repeated reloads do not stack cards.
    vaciarLayout(_lista);
    _cuentaTemas->setText(QString::number(_temas.size()));
    if (_temas.isEmpty()) {
        auto *vacio = new QWidget();
        auto *v = new QVBoxLayout(vacio);
        v->setContentsMargins(0, 32, 0, 32);
        v->addWidget(Tema::etiquetaIcono(QStringLiteral("inbox"), 56, Tema::kGris400), 0, Qt::AlignCenter);
        v->addWidget(Tema::etiquetaEstilo(
                         QStringLiteral("No hay temas guardados"),
                         QStringLiteral("font-size: 15px; font-weight: 600; color: %1;").arg(Tema::css(Tema::kGris700))),
                     0, Qt::AlignCenter);
        auto *linea = Tema::etiquetaEstilo(QStringLiteral("Los temas que crees\naparecerán aquí"),
                                           QStringLiteral("font-size: 13px; color: %1;").arg(Tema::css(Tema::kGris600)));
        linea->setAlignment(Qt::AlignCenter);
        v->addWidget(linea, 0, Qt::AlignCenter);
        _lista->addWidget(vacio);
    }
    // An empty _temas leaves only the placeholder added above.
    for (const Fila &t : _temas)
        _lista->addWidget(_construirTarjetaTema(t));
    // The stretch keeps the cards packed at the top of the scroll area.
    _lista->addStretch();
}

// ---------------------------------------------------------------- loading

void PantallaIndicadores::_cargarPeriodosLectivos()
{
    // The screen opens on the period it was given, and that becomes the chosen one.
    _periodoElegido = _periodoId;
    const qint64 grupo = _grupoId, periodo = _periodoId;
    const std::optional<qint64> rubro = _rubroId;
    carga()->cargar(
        QStringLiteral("Error al cargar períodos lectivos: "),
        [=] {
            return BaseDatos::lectura([=](Conexion &c) {
                Carga d;
                const QString *etapa = nullptr;
                // Static, so the pointer held in etapa stays valid until the catch uses it to name
                // the step that threw.
                static const QString kLectivos = QStringLiteral("Error al cargar períodos lectivos: ");
                static const QString kPeriodo = QStringLiteral("Error: ");
                static const QString kPeriodos = QStringLiteral("Error al cargar períodos: ");
                static const QString kTemas = QStringLiteral("Error al cargar temas: ");
                try {
                    etapa = &kLectivos;
                    d.lectivos = Api::obtenerPeriodosLectivos(c);
                    etapa = &kPeriodo;
                    const Fila p = Api::obtenerPeriodoPorId(c, periodo);
                    // A period that is not found ends the read with just the years. lectivoId
                    // stays empty, so the handler keeps its current period list.
                    if (p.isEmpty())
                        return d;
                    d.lectivoId = p.value(QStringLiteral("periodo_lectivo_id")).toLongLong();
                    etapa = &kPeriodos;
                    d.periodos = Api::obtenerPeriodosPorLectivo(c, *d.lectivoId);
                    etapa = &kTemas;
                    d.temas = Api::obtenerTemasEvaluacion(c, grupo, periodo, rubro);
                } catch (const std::exception &e) {
                    d.error = *etapa + textoDeError(e);
                }
                return d;
            });
        },
        [this](const Carga &d) {
            // A list of the page that could not be read is a load that failed.
            if (!d.error.isEmpty()) {
                // Any step that fails shows as a failed load of the whole page. None of the lists
                // read before the failure is applied.
                carga()->fallar(d.error);
                return;
            }
            _periodosLectivos = d.lectivos;
            _periodoLectivoId = d.lectivoId;
            // The period list is replaced only when the starting period's year was found.
            if (d.lectivoId)
                _periodosDelLectivo = d.periodos;
            _temas = d.temas;
            _mostrarSelectores();
            _mostrarTemas();
        });
}

void PantallaIndicadores::_cargarPeriodosPorLectivo(qint64 periodoLectivoId)
{
    const qint64 grupo = _grupoId;
    const std::optional<qint64> rubro = _rubroId;
    // Captured before the read, because the handler compares against the member, which a new
    // choice may have changed since. After a year change this is empty, so the first period is
    // used.
    std::optional<qint64> elegido = _periodoElegido;
    _setCargando(true);
    // The topics on screen belong to the year and period chosen before: a
    // read of the new ones that fails shows in their place, with
    // "Reintentar", never leaving the others under the new choice.
    carga()->recargar(
        QStringLiteral("Error al cargar períodos: "),
        [=] {
            return BaseDatos::lectura([=](Conexion &c) {
                Carga d;
                try {
                    d.periodos = Api::obtenerPeriodosPorLectivo(c, periodoLectivoId);
                } catch (const std::exception &e) {
                    d.error = QStringLiteral("Error al cargar períodos: ") + textoDeError(e);
                    return d;
                }
                // The year's first period, by number, when none is chosen.
                std::optional<qint64> periodo = elegido;
                if (!periodo && !d.periodos.isEmpty())
                    periodo = idDe(d.periodos.first());
                d.periodoId = periodo;
                if (periodo) {
                    try {
                        d.temas = Api::obtenerTemasEvaluacion(c, grupo, *periodo, rubro);
                    } catch (const std::exception &e) {
                        // A failure here also fails the whole reload, even though the period list
                        // was read.
                        d.error = QStringLiteral("Error al cargar temas: ") + textoDeError(e);
                    }
                }
                return d;
            });
        },
        [this](const Carga &d) {
            _setCargando(false);
            if (!d.error.isEmpty()) {
                carga()->fallar(d.error);
                return;
            }
            _periodosDelLectivo = d.periodos;
            // An existing choice is kept. Only an empty one takes the period this read fell back
            // to.
            if (!_periodoElegido)
                _periodoElegido = d.periodoId;
            // A year with no periods keeps the old topics, since no period was read for it.
            if (d.periodoId)
                _temas = d.temas;
            _mostrarSelectores();
            _mostrarTemas();
        },
        [this](const QString &) { _setCargando(false); });
}

void PantallaIndicadores::_cargarTemas()
{
    // With no chosen period there is nothing to read, and the current list stays.
    if (!_periodoElegido)
        return;
    _setCargando(true);
    const qint64 grupo = _grupoId, periodo = *_periodoElegido;
    const std::optional<qint64> rubro = _rubroId;
    // As above: the topics of another period never stay under this one.
    carga()->recargar(
        QStringLiteral("Error al cargar temas: "),
        [grupo, periodo, rubro] { return Api::obtenerTemasEvaluacion(grupo, periodo, rubro); },
        [this](const Filas &temas) {
            _setCargando(false);
            _temas = temas;
            _mostrarTemas();
        },
        [this](const QString &) { _setCargando(false); });
}

// ---------------------------------------------------------------- the form

int PantallaIndicadores::_calcularPuntajeTotal() const
{
    int total = 0;
    // The same sum as the badge, using puntosDe, so invalid points count as 0.
    for (const TarjetaIndicador *f : _filasIndicadores)
        total += puntosDe(f->puntaje->texto());
    return total;
}

void PantallaIndicadores::_agregarIndicador()
{
    auto *fila = new TarjetaIndicador();
    _filasIndicadores.append(fila);
    _filas->addWidget(fila);
    // Each keystroke in a row's points field updates the total badge.
    connect(fila->puntaje, &CampoTexto::textoCambiado, this, &PantallaIndicadores::_mostrarTotal);
    // The row is captured by pointer. _eliminarIndicador ignores a row it no longer holds.
    connect(fila->eliminar, &QToolButton::clicked, this, [this, fila] { _eliminarIndicador(fila); });
    const auto elegir = [this](TarjetaIndicador *tarjeta, bool inicio) {
        const QDate actual = inicio ? tarjeta->inicio : tarjeta->fin;
        // The picker opens on the row's current date, or today's when none is set. An empty result
        // means it was cancelled, and the row is left unchanged.
        const auto f = elegirFecha(this, actual.isValid() ? actual : QDate::currentDate(), kFechaMinima, kFechaMaxima);
        if (!f)
            return;
        if (inicio) {
            tarjeta->inicio = *f;
            // A first start date also fills an empty end date with the same day, so a new row
            // passes the end-before-start check at once.
            if (!tarjeta->fin.isValid())
                tarjeta->fin = *f;
        } else {
            tarjeta->fin = *f;
        }
        tarjeta->mostrarFechas();
    };
    // The row is the context object, so these connections end when the row is deleted.
    connect(fila->botonInicio, &QPushButton::clicked, fila, [elegir, fila] { elegir(fila, true); });
    connect(fila->botonFin, &QPushButton::clicked, fila, [elegir, fila] { elegir(fila, false); });
    _mostrarFilas();
}

void PantallaIndicadores::_eliminarIndicador(TarjetaIndicador *fila)
{
    // A row already removed, for example by a second quick click, is not deleted twice.
    if (!_filasIndicadores.removeOne(fila))
        return;
    // Hidden at once, since deleteLater frees it only when control returns to the event loop.
    fila->hide();
    fila->deleteLater();
    _mostrarFilas();
}

void PantallaIndicadores::_limpiarFormulario()
{
    _nombreTema->setTexto(QString());
    _nombreTema->setError(QString());
    // as_const avoids a detaching copy of the list while it is iterated.
    for (TarjetaIndicador *f : std::as_const(_filasIndicadores)) {
        f->hide();
        f->deleteLater();
    }
    _filasIndicadores.clear();
    // Clearing the id and the flag makes the next save create a topic instead of updating one.
    _temaEditandoId.reset();
    _editando = false;
    _mostrarModo();
    _mostrarFilas();
}

void PantallaIndicadores::_editarTema(const Fila &tema)
{
    // Clearing first drops any rows and edit id left from a previous topic before this one is
    // loaded.
    _limpiarFormulario();
    _editando = true;
    _temaEditandoId = idDe(tema);
    const QString nombre = tema.value(QStringLiteral("nombre")).toString();
    _nombreTema->setTexto(nombre);
    for (const QVariant &v : tema.value(QStringLiteral("indicadores")).toList()) {
        const Fila i = v.toMap();
        // Appends a new row through the normal path, so it gets the same connections as a row
        // added by hand. It is then filled in below.
        _agregarIndicador();
        TarjetaIndicador *f = _filasIndicadores.last();
        // Keeps the stored indicator's id, so saving updates it instead of adding a copy.
        f->id = idDe(i);
        f->descripcion->setTexto(i.value(QStringLiteral("nombre")).toString());
        f->puntaje->setTexto(QString::number(Numeros::aEntero(i.value(QStringLiteral("puntaje_maximo")))));
        f->inicio = FechaPantalla::deTexto(i.value(QStringLiteral("fecha_inicio")).toString());
        f->fin = FechaPantalla::deTexto(i.value(QStringLiteral("fecha_fin")).toString());
        f->mostrarFechas();
    }
    _mostrarModo();
    _mostrarFilas();
    BarraMensajes::Opciones o;
    o.duracionMs = 2000;
    o.color = Tema::kPrimarioOscuro;
    BarraMensajes::mostrar(this, QStringLiteral("📝 Editando tema: ") + nombre, TipoMensaje::Info, o);
}

void PantallaIndicadores::_guardarTemaConIndicadores()
{
    // Refuses to start while a reload, save or delete is under way, before the page has loaded, or
    // while the button is already saving. This stops a double submit.
    if (_ocupada || !carga()->mostrada() || _guardar->ocupado())
        return;
    // The name check runs first so its error shows, and the period error is set as well, before
    // either one stops the save.
    const bool nombreValido = _nombreTema->validar();
    _errorPeriodo->setVisible(!_periodoElegido);
    if (!nombreValido || !_periodoElegido)
        return;
    if (_filasIndicadores.isEmpty()) {
        BarraMensajes::error(this, QStringLiteral("Debe agregar al menos un indicador"));
        return;
    }
    Api::FormularioTema tema;
    for (int i = 0; i < _filasIndicadores.size(); ++i) {
        const TarjetaIndicador *f = _filasIndicadores.at(i);
        // Stops at the first invalid row, so rows after it are not checked until it is corrected.
        const QString error = validarFila(i + 1, f->descripcion->texto(), f->puntaje->texto(), f->inicio, f->fin);
        if (!error.isEmpty()) {
            BarraMensajes::error(this, error);
            return;
        }
        tema.indicadores.append({f->id, f->descripcion->texto().trimmed(), puntosDe(f->puntaje->texto()),
                                 FechaPantalla::aTexto(f->inicio), FechaPantalla::aTexto(f->fin)});
        // "yyyy-MM-dd" orders as the dates do.
        if (tema.fechaInicio.isEmpty() || tema.indicadores.last().fechaInicio < tema.fechaInicio)
            tema.fechaInicio = tema.indicadores.last().fechaInicio;
        if (tema.fechaFin.isEmpty() || tema.indicadores.last().fechaFin > tema.fechaFin)
            tema.fechaFin = tema.indicadores.last().fechaFin;
    }
    // Both flags have to hold. Without an id the save creates a topic even if the form reads as
    // editing.
    const bool edicion = _editando && _temaEditandoId;
    // Counted before the job, for the success message.
    const int cuantos = int(tema.indicadores.size());
    tema.temaId = edicion ? _temaEditandoId : std::nullopt;
    tema.grupoId = _grupoId;
    tema.periodoId = *_periodoElegido;
    tema.rubroId = _rubroId;
    tema.nombre = _nombreTema->texto().trimmed();
    // The total comes from the rows just validated, so every row counts with at least 1 point.
    tema.puntajeTotal = _calcularPuntajeTotal();
    _guardar->setOcupado(true);
    _setCargando(true);
    // The topic and every indicator in one job: all of it or nothing.
    Asincrono::guardar(
        this, QStringLiteral("No se pudo guardar el tema \"%1\"").arg(tema.nombre),
        BaseDatos::trabajo([tema](Conexion &c) { return Api::guardarTemaConIndicadores(c, tema); }),
        [this, edicion, cuantos](const Filas &temas) {
            _guardar->setOcupado(false);
            _setCargando(false);
            // On success the form is cleared back to new-topic mode, and the list becomes the
            // topics the job returned.
            _limpiarFormulario();
            _temas = temas;
            _mostrarTemas();
            BarraMensajes::info(this, edicion ? QStringLiteral("✅ Tema actualizado correctamente")
                                              : QStringLiteral("✅ Tema creado con %1 indicadores").arg(cuantos));
        },
        [this](const QString &e) {
            // On failure the form keeps what the user entered, so the save can be retried without
            // retyping.
            _guardar->setOcupado(false);
            _setCargando(false);
            BarraMensajes::error(this, QStringLiteral("Error al guardar: ") + e);
        });
}

void PantallaIndicadores::_eliminarTema(qint64 temaId, const QString &nombre)
{
    if (_ocupada || !carga()->mostrada())
        return;
    if (!confirmar(this, QStringLiteral("Confirmar eliminación"),
                   QStringLiteral("¿Está seguro de eliminar el tema \"") + nombre
                       + QStringLiteral("\" y todos sus indicadores?")))
        return;
    _setCargando(true);
    const std::optional<qint64> periodo = _periodoElegido;
    const qint64 grupo = _grupoId;
    const std::optional<qint64> rubro = _rubroId;
    Asincrono::guardar(
        this, QStringLiteral("No se pudo eliminar el tema \"%1\"").arg(nombre), BaseDatos::trabajo([=](Conexion &c) {
            Api::eliminarTemaEvaluacion(c, temaId);
            return periodo ? Api::obtenerTemasEvaluacion(c, grupo, *periodo, rubro) : Filas();
        }),
        [this, temaId](const Filas &temas) {
            _setCargando(false);
            // The form no longer has a topic to write into.
            if (_editando && _temaEditandoId == temaId)
                _limpiarFormulario();
            _temas = temas;
            _mostrarTemas();
            BarraMensajes::info(this, QStringLiteral("Tema eliminado correctamente"));
        },
        [this](const QString &e) {
            _setCargando(false);
            BarraMensajes::error(this, QStringLiteral("Error al eliminar tema: ") + e);
        });
}

// ---------------------------------------------------------------- copying

void PantallaIndicadores::_mostrarDialogoCopiar()
{
    DialogoCopia::Textos textos;
    textos.titulo = QStringLiteral("Copiar indicadores");
    textos.indicacion = QStringLiteral(
        "Seleccioná el grupo del que querés copiar los temas e indicadores al grupo actual.");
    textos.sinCandidatos = QStringLiteral("No hay otros grupos con indicadores disponibles.");
    // Called for each candidate group with its row, reading the counts "num_temas" and
    // "num_indicadores" from it.
    textos.contenido = [](const Fila &g) {
        return QStringLiteral("Este grupo tiene %1 tema(s) y %2 indicador(es) en todos sus periodos."
                              " Se copian los de cada periodo cuyo número exista en el año lectivo de este grupo.")
            .arg(Numeros::aEntero(g.value(QStringLiteral("num_temas"))))
            .arg(Numeros::aEntero(g.value(QStringLiteral("num_indicadores"))));
    };
    // Headed and captioned like the screen's forms.
    DialogoCopia::Aspecto aspecto;
    aspecto.tituloEnContenido = true;
    aspecto.anchoMaximo = 420;
    aspecto.estiloIndicacion = QStringLiteral("color: %1; font-size: 14px;").arg(Tema::css(Tema::kTextoMedio));
    aspecto.estiloRotulo = estiloRotulo();
    aspecto.estiloInfo = QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                                        " padding: 10px; font-size: 13px;")
                             .arg(Tema::css(Tema::kPrimarioClaro), Tema::css(Tema::kPrimarioOscuro),
                                  Tema::css(Tema::kAzul100));
    DialogoCopia::ofrecer(this, textos, aspecto, Api::obtenerGruposParaCopiar(_grupoId), [this](qint64 origen) {
        // Copying needs a chosen period, since the topic list is reloaded for that period
        // afterwards.
        if (!_periodoElegido)
            return;
        Asincrono::guardar(
            this, QStringLiteral("No se pudieron copiar los indicadores"),
            Api::copiarIndicadoresAGrupo(_grupoId, origen, _rubroId),
            [this](const Fila &r) {
                BarraMensajes::Opciones o;
                o.icono = QStringLiteral("check_circle");
                o.color = Tema::kPrimarioOscuro;
                BarraMensajes::mostrar(this,
                                       QStringLiteral("Copiados: %1 tema(s) y %2 indicador(es)")
                                           .arg(Numeros::aEntero(r.value(QStringLiteral("temas"))))
                                           .arg(Numeros::aEntero(r.value(QStringLiteral("indicadores")))),
                                       TipoMensaje::Info, o);
                // Reloads the chosen period's topics so that the copied ones appear in the list.
                _cargarTemas();
            },
            [this](const QString &e) { BarraMensajes::error(this, QStringLiteral("Error al copiar: ") + e); });
    });
}
