/*
 * This dialog lets the user pick a source group from a combo box and shows what that group holds
 * in an info box. "Copiar" is enabled only once a group in range is chosen. The static ofrecer
 * runs the group listing asynchronously and reports a message when it returns no rows. Otherwise
 * it opens the dialog and passes the chosen id to the copy callback if the dialog closes accepted.
 * The constructor reserves the info box's height ahead of time, and _elegir keeps the chosen id,
 * the box and the button in step.
 */
#include "dialogo_copia.h"

#include "widgets/asincrono.h"
#include "widgets/mensajes.h"
#include "widgets/tema.h"

#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kAnchoMinimo = 420; // the narrowest card

// An Aspecto style left empty falls back to the built-in one passed as `defecto`.
QString oDefecto(const QString &estilo, const QString &defecto) { return estilo.isEmpty() ? defecto : estilo; }

} // namespace

DialogoCopia::DialogoCopia(QWidget *origen, const Textos &textos, const Aspecto &aspecto, const Filas &grupos)
    : Dialogo(origen, aspecto.tituloEnContenido ? QString() : textos.titulo), _textos(textos), _grupos(grupos)
{
    const QString icono = QStringLiteral("content_copy");
    if (aspecto.tituloEnContenido) {
        auto *cabeza = new QHBoxLayout();
        cabeza->setSpacing(10);
        cabeza->addWidget(Tema::etiquetaIcono(icono, 24, Tema::kPrimario));
        cabeza->addWidget(Tema::etiquetaEstilo(
                              textos.titulo, QStringLiteral("font-size: 20px; color: %1;").arg(Tema::css(Tema::kTexto))),
                          1);
        contenido()->addLayout(cabeza);
    } else {
        setIconoTitulo(icono, Tema::kPrimario);
    }
    // The info box's reserved height below is measured at this narrowest width, the case where its
    // text wraps the most.
    setAncho(kAnchoMinimo, aspecto.anchoMaximo);

    auto *indicacion = Tema::etiquetaEstilo(textos.indicacion, aspecto.estiloIndicacion);
    indicacion->setWordWrap(true);
    contenido()->addWidget(indicacion);
    contenido()->addWidget(Tema::etiquetaEstilo(
        QStringLiteral("Grupo origen"),
        oDefecto(aspecto.estiloRotulo,
                 QStringLiteral("font-size: 12px; color: %1;").arg(Tema::css(Tema::kTextoSecundario)))));
    _lista = new QComboBox();
    _lista->setObjectName(QStringLiteral("grupoOrigen"));
    _lista->setPlaceholderText(QStringLiteral("Seleccionar grupo..."));
    _lista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _lista->setMinimumContentsLength(20);
    // Each item keeps the group's "id" as its user data, which _elegir does not read back; it
    // reads the id from _grupos by the same index. The tooltip repeats the name for names the
    // combo cuts.
    for (const Fila &g : _grupos) {
        const QString nombre = g.value(QStringLiteral("nombre")).toString();
        _lista->addItem(nombre, g.value(QStringLiteral("id")));
        _lista->setItemData(_lista->count() - 1, Tema::ayudaPlana(nombre), Qt::ToolTipRole);
    }
    // No item starts selected, so the placeholder shows and _elegido stays empty until the user
    // picks.
    _lista->setCurrentIndex(-1);
    contenido()->addWidget(_lista);
    _info = Tema::etiquetaPlana();
    _info->setObjectName(QStringLiteral("infoGrupo"));
    _info->setWordWrap(true);
    Tema::estiloPropio(_info, oDefecto(aspecto.estiloInfo,
                                       QStringLiteral("background: %1; color: %2; border-radius: 8px;"
                                                      " padding: 10px;")
                                           .arg(Tema::css(Tema::kPrimarioClaro), Tema::css(Tema::kPrimarioOscuro))));
    // The box keeps the room of the longest group's text on the narrowest
    // card from the start: choosing a group moves neither the warning nor
    // the buttons.
    auto *lugarInfo = new QWidget();
    auto *li = new QVBoxLayout(lugarInfo);
    li->setContentsMargins(0, 0, 0, 0);
    li->addWidget(_info);
    li->addStretch();
    // Polishing first applies the label's style sheet, padding included, so heightForWidth
    // measures the styled label.
    _info->ensurePolished();
    // The text width is the narrowest card minus the card layout's side margins; with 24 px on
    // each side, for example, 420 − 48 = 372 px.
    const QMargins margenes = tarjeta()->layout()->contentsMargins();
    const int ancho = kAnchoMinimo - margenes.left() - margenes.right();
    int alto = 0;
    // Each group's text is set in turn and the tallest wrapped height is kept. With no groups,
    // alto stays 0 and no room is reserved.
    for (const Fila &g : _grupos) {
        _info->setText(_textos.contenido(g));
        alto = qMax(alto, _info->heightForWidth(ancho));
    }
    // The label is emptied and hidden, but its wrapper keeps the measured minimum height, so
    // showing a text later changes nothing around it.
    _info->clear();
    lugarInfo->setMinimumHeight(alto);
    _info->hide();
    contenido()->addWidget(lugarInfo);
    if (!textos.aviso.isEmpty()) {
        auto *aviso = Tema::etiquetaEstilo(textos.aviso,
                                           QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 10px;")
                                               .arg(Tema::css(Tema::kNaranja50), Tema::css(Tema::kNaranja900)));
        aviso->setWordWrap(true);
        contenido()->addWidget(aviso);
    }

    QPushButton *cancelar = agregarBotonTexto(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    _copiar = agregarBotonRelleno(QStringLiteral("Copiar"), Tema::kPrimario);
    _copiar->setIcon(Tema::icono(icono, Tema::kBlanco, 18));
    _copiar->setEnabled(false);
    connect(cancelar, &QPushButton::clicked, this, &Dialogo::rechazar);
    // The chosen id is checked here as well as through the button's enabled state.
    connect(_copiar, &QPushButton::clicked, this, [this] {
        if (_elegido)
            aceptar();
    });
    // This is connected last, so the setCurrentIndex(-1) above does not run _elegir during
    // construction.
    connect(_lista, &QComboBox::currentIndexChanged, this, &DialogoCopia::_elegir);
}

void DialogoCopia::_elegir(int indice)
{
    // The choice is cleared first. Index -1 (the placeholder) or an index out of range leaves
    // nothing chosen, which hides the box and disables "Copiar".
    _elegido.reset();
    if (indice >= 0 && indice < _grupos.size()) {
        const Fila &g = _grupos[indice];
        _elegido = g.value(QStringLiteral("id")).toLongLong();
        _info->setText(_textos.contenido(g));
    }
    _info->setVisible(_elegido.has_value());
    _copiar->setEnabled(_elegido.has_value());
    // This lets the dialog refit after the box appears or disappears.
    ajustarTamano();
}

void DialogoCopia::ofrecer(QWidget *pantalla, const Textos &textos, const Aspecto &aspecto, Lectura<Filas> grupos,
                           std::function<void(qint64 origen)> copiar)
{
    // The lambda copies texts, aspecto and copiar, because it runs after ofrecer has returned.
    Asincrono::consultar(pantalla, QStringLiteral("Error al listar grupos para copiar"), std::move(grupos),
                         [pantalla, textos, aspecto, copiar](const Filas &candidatos) {
                             // An empty listing shows textos.sinCandidatos as a normal message
                             // over pantalla instead of opening a dialog with nothing to pick.
                             if (candidatos.isEmpty()) {
                                 BarraMensajes::mostrar(pantalla, textos.sinCandidatos, TipoMensaje::Normal);
                                 return;
                             }
                             auto *d = new DialogoCopia(pantalla, textos, aspecto, candidatos);
                             // The dialog deletes itself once closed, whatever the result.
                             connect(d, &Dialogo::cerrado, d, &QObject::deleteLater);
                             // Because pantalla is this connection's context, the connection is
                             // dropped if pantalla is destroyed first. copiar runs only on an
                             // accepted close with a chosen id.
                             connect(d, &Dialogo::cerrado, pantalla, [d, copiar](int resultado) {
                                 if (resultado == Dialogo::Aceptado && d->elegido())
                                     copiar(*d->elegido());
                             });
                             d->abrir();
                         });
}
