/*
 * Implements the load page, a stacked widget holding the ring, the data page and, after a failure,
 * a notice page. The header's _leer calls _empezar, which increments _serie; each answer carries
 * its own serie and is dropped unless _vigente still holds. A good answer runs _leida, then the
 * screen's mostrar, then _terminar; a failure goes to _fallar. _ponerEstado and _terminar set the
 * enabled state of the registered actions and emit estadoCambiado.
 */
#include "carga_pantalla.h"
#include "area_desplazable.h"
#include "aviso_centrado.h"
#include "navegacion.h"
#include "progreso.h"
#include "tema.h"

#include <QFrame>
#include <QPushButton>
#include <QScrollArea>

namespace {

// The body shown in place of what could not be loaded: an icon, "No se
// pudieron cargar los datos", the failure as plain text (named "errorCarga")
// and "Reintentar" (named "botonReintentar").
QWidget *avisoFalloCarga(const QString &texto, std::function<void()> reintentar)
{
    auto *boton = new QPushButton(QStringLiteral("Reintentar"));
    boton->setObjectName(QStringLiteral("botonReintentar"));
    boton->setIcon(Tema::icono(QStringLiteral("refresh"), Tema::kPrimario, 18));
    QWidget *w = crearAvisoCentrado({QStringLiteral("avisoFalloCarga"), QStringLiteral("error_outline"), Tema::kError,
                                     QStringLiteral("No se pudieron cargar los datos"), texto, Tema::kError,
                                     QStringLiteral("errorCarga")},
                                    boton);
    QObject::connect(boton, &QPushButton::clicked, w, std::move(reintentar));
    return w;
}

} // namespace

// The page is made on the first call, as a child of the screen.
CargaPantalla *Pantalla::carga() const
{
    if (!_carga)
        _carga = new CargaPantalla(const_cast<Pantalla *>(this));
    return _carga;
}

CargaPantalla::CargaPantalla(QWidget *padre)
    : QStackedWidget(padre), _anillo(crearCargaCentrada()), _contenido(new QWidget())
{
    setObjectName(QStringLiteral("cargaPantalla"));
    addWidget(_anillo);
    addWidget(_contenido);
    // Starts on the ring, matching the initial state Cargando.
    setCurrentWidget(_anillo);
}

void CargaPantalla::setContenido(QWidget *contenido)
{
    // Passing the current page again does nothing; otherwise it would be scheduled for deletion.
    if (contenido == _contenido)
        return;
    const bool mostrado = currentWidget() == _contenido;
    QWidget *anterior = std::exchange(_contenido, contenido);
    // The new page takes the old one's index before that one is removed, so the page order is
    // kept; the old page is deleted later.
    insertWidget(indexOf(anterior), _contenido);
    removeWidget(anterior);
    anterior->deleteLater();
    if (mostrado)
        setCurrentWidget(_contenido);
}

QScrollArea *CargaPantalla::contenidoDesplazable()
{
    auto *area = new AreaDesplazable();
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    setContenido(area);
    return area;
}

void CargaPantalla::setTextoCargando(const QString &texto)
{
    // An unchanged text keeps the current ring.
    if (texto == _textoCargando)
        return;
    _textoCargando = texto;
    const bool mostrado = currentWidget() == _anillo;
    // A new ring page with the text is swapped in the same way as in setContenido.
    QWidget *anterior = std::exchange(_anillo, crearCargaCentrada(nullptr, texto));
    insertWidget(indexOf(anterior), _anillo);
    removeWidget(anterior);
    anterior->deleteLater();
    if (mostrado)
        setCurrentWidget(_anillo);
}

void CargaPantalla::requiereDatos(QWidget *accion, Requisito requisito)
{
    _acciones.append({accion, requisito});
    _habilitarAcciones();
}

int CargaPantalla::_empezar(bool conservar, std::function<void()> reintentar)
{
    _reintentar = std::move(reintentar);
    _enCurso = true;
    _error.clear();
    // With conservar and data on screen, the data page stays current and the state stays Mostrada.
    // Otherwise the ring shows, any failure notice goes, and the state becomes Cargando.
    if (!(conservar && _estado == Estado::Mostrada)) {
        setCurrentWidget(_anillo);
        _quitarAviso();
        _ponerEstado(Estado::Cargando);
    }
    // The returned number identifies this load; any later _empezar makes its answers stale.
    return ++_serie;
}

void CargaPantalla::_leida()
{
    _enCurso = false;
    // Set before mostrar runs, so mostrada() already holds inside it.
    _estado = Estado::Mostrada;
}

void CargaPantalla::_terminar(int serie)
{
    // If mostrar called fallar, the state is Fallida and the failure notice stays current.
    if (!_vigente(serie) || _estado != Estado::Mostrada)
        return;
    setCurrentWidget(_contenido);
    _quitarAviso();
    _habilitarAcciones();
    emit estadoCambiado(_estado);
}

void CargaPantalla::_fallar(int serie, const QString &razon)
{
    if (!_vigente(serie))
        return;
    _enCurso = false;
    _error = razon;
    QWidget *aviso = avisoFalloCarga(razon, [this] {
        // A copy: the load it starts replaces the one kept.
        const std::function<void()> reintentar = _reintentar;
        // A press while another load is under way is ignored.
        if (reintentar && !_enCurso)
            reintentar();
    });
    addWidget(aviso);
    setCurrentWidget(aviso);
    // The previous notice is removed only after the new one is current.
    _quitarAviso();
    _aviso = aviso;
    _ponerEstado(Estado::Fallida);
}

void CargaPantalla::_ponerEstado(Estado estado)
{
    const bool cambia = estado != _estado;
    _estado = estado;
    _habilitarAcciones();
    // Fallida is signalled even when the state was already Fallida, so each failure is reported.
    if (cambia || estado == Estado::Fallida)
        emit estadoCambiado(estado);
}

void CargaPantalla::_habilitarAcciones()
{
    for (const Accion &a : std::as_const(_acciones))
        if (a.widget)
            a.widget->setEnabled(a.requisito == Requisito::Mostrados ? mostrada() : !fallida());
}

void CargaPantalla::_quitarAviso()
{
    // Its button may be the one being pressed: it goes once control is back in the loop.
    if (QWidget *aviso = std::exchange(_aviso, nullptr)) {
        removeWidget(aviso);
        aviso->hide();
        aviso->deleteLater();
    }
}
