/*
 * A clickable heading row sits over a body that opens and closes. Both constructors call _armar to
 * build the row and an empty body layout, then call setAbierto without notifying the callback.
 * With a fixed body widget, opening and closing only show or hide that widget. Otherwise each
 * opening asks the builder for a fresh widget and each closing schedules the previous one for
 * deletion. The arrow label and the "abierto" property follow the state in both modes.
 */
#include "desplegable.h"

#include "orden_foco.h"
#include "pulsable.h"
#include "tema.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

Desplegable::Desplegable(QWidget *cabeza, std::function<QWidget *()> construir, bool abierto,
                         std::function<void(bool)> alCambiar, const Opciones &opciones, QWidget *padre)
    : QWidget(padre), _construir(std::move(construir)), _alCambiar(std::move(alCambiar))
{
    // _armar must run before setAbierto, because setAbierto uses _flecha and _cuerpo; porUsuario
    // is false so the initial state never reaches _alCambiar.
    _armar(cabeza, opciones);
    setAbierto(abierto, false);
}

Desplegable::Desplegable(QWidget *cabeza, QWidget *cuerpo, bool abierto, std::function<void(bool)> alCambiar,
                         const Opciones &opciones, QWidget *padre)
    : QWidget(padre), _alCambiar(std::move(alCambiar)), _fijo(cuerpo)
{
    _armar(cabeza, opciones);
    // The fixed body is added to the layout once; from here on setAbierto only toggles its
    // visibility.
    _cuerpo->addWidget(cuerpo);
    setAbierto(abierto, false);
}

void Desplegable::_armar(QWidget *cabeza, const Opciones &opciones)
{
    setObjectName(QStringLiteral("desplegable"));
    _flechaCerrado = opciones.flechaCerrado;
    _flechaAbierto = opciones.flechaAbierto;
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    // Each click flips the current state as a user change, so _alCambiar hears it.
    auto *fila = new Pulsable([this] { setAbierto(!_abierto, true); });
    fila->setObjectName(QStringLiteral("cabezaDesplegable"));
    if (opciones.resaltar) {
        fila->setAttribute(Qt::WA_Hover, true);
        // The object-name selector keeps the transparent background and the hover tint on the row
        // itself rather than on the widgets inside it.
        fila->setStyleSheet(QStringLiteral("#cabezaDesplegable { background: transparent; border: none; }"
                                           " #cabezaDesplegable:hover { background: %1; }")
                                .arg(Tema::cssAlfa(Tema::kPrimario, 12)));
    } else {
        fila->setStyleSheet(QStringLiteral("#cabezaDesplegable { background: transparent; border: none; }"));
    }
    auto *lf = new QHBoxLayout(fila);
    lf->setContentsMargins(opciones.margenes);
    // Stretch 1 gives the heading all the width the arrow leaves.
    lf->addWidget(cabeza, 1);
    // A heading may carry its own arrow label named "flecha". Only when none is found is a 24 px
    // arrow added at the right; setAbierto sets its text right after.
    _flecha = cabeza->findChild<QLabel *>(QStringLiteral("flecha"));
    if (!_flecha) {
        _flecha = Tema::etiquetaIcono(_flechaCerrado, 24, Tema::kTextoSecundario);
        lf->addWidget(_flecha);
    }
    l->addWidget(fila);
    // The body layout stays empty here; the second constructor or setAbierto fills it.
    _cuerpo = new QVBoxLayout();
    _cuerpo->setContentsMargins(0, 0, 0, 0);
    l->addLayout(_cuerpo);
}

void Desplegable::setAbierto(bool abierto, bool porUsuario)
{
    _abierto = abierto;
    setProperty("abierto", abierto);
    _flecha->setText(abierto ? _flechaAbierto : _flechaCerrado);
    if (_fijo) {
        _fijo->setVisible(abierto);
    } else {
        if (_contenido) {
            // deleteLater defers the deletion to the event loop. Because _contenido is a QPointer,
            // it also reads null if the widget was destroyed some other way.
            _contenido->deleteLater();
            _contenido = nullptr;
        }
        if (abierto) {
            // A new widget is built on every opening, so closing and reopening twice calls
            // _construir twice.
            _contenido = _construir();
            _cuerpo->addWidget(_contenido);
            // Its stops come right after the heading, not after whatever
            // the page built before it.
            if (auto *cabeza = findChild<QWidget *>(QStringLiteral("cabezaDesplegable"), Qt::FindDirectChildrenOnly))
                OrdenFoco::ponerTras(cabeza, _contenido);
        }
    }
    // Only clicks reach the callback, because every other call leaves porUsuario at its default of
    // false.
    if (porUsuario && _alCambiar)
        _alCambiar(abierto);
}
