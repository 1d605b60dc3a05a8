#pragma once
// The schools: the active ones with a search, adding, renaming and
// switching one off.

#include "servicios/base_datos.h"
#include "widgets/navegacion.h"

class DialogoTrabajo;
class QLineEdit;
class QWidget;

class PantallaCentros : public Pantalla {
    Q_OBJECT
public:
    explicit PantallaCentros(QWidget *padre = nullptr);

private:
    void _cargarCentros();
    Filas _centrosFiltrados() const;
    void _dialogAgregarCentro();
    void _dialogEditarCentro(const Fila &centro);
    void _confirmarEliminar(const Fila &centro);
    void _toast(const QString &texto);

    void _construirLista();
    // The name dialog of adding and renaming: "Guardar" and Enter hand the
    // dialog and the typed text to `alGuardar`, which saves through it.
    void _dialogoNombre(const QString &titulo, const QString &inicial,
                        std::function<void(DialogoTrabajo *, const QString &)> alGuardar);

    Filas _centros;
    QLineEdit *_busqueda;
    QWidget *_lista; // the cards
};
