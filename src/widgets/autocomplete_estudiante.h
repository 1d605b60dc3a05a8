#pragma once

#include "servicios/base_datos.h"

#include <QListView>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class CampoTexto;
class QToolButton;

// A student field that searches as you type: the students whose name
// contains the typed text (ignoring case, not accents) show in a box under
// it, laid over what lies below (or, setSugerenciasEnLinea, taking room
// under it); a click chooses one, or the arrows and Enter. Typing again, or
// the clear button, chooses nobody.
class AutocompleteEstudiante : public QWidget {
    Q_OBJECT
public:
    using AlSeleccionar = std::function<void(std::optional<qint64> estudianteId)>;

    // `estudiantes`: records with "id", "nombre", "apellido1", "apellido2".
    AutocompleteEstudiante(const Filas &estudiantes, std::optional<qint64> estudianteIdInicial,
                           AlSeleccionar onSeleccionado, const QString &etiqueta, const QString &textoVacio,
                           QWidget *padre = nullptr);
    ~AutocompleteEstudiante() override;

    std::optional<qint64> seleccionadoId() const { return _seleccionadoId; }
    bool mostrandoSugerencias() const { return _mostrarSugerencias; }
    // The names in the suggestion box, in order.
    QStringList sugerencias() const;
    CampoTexto *campo() const { return _campo; }
    QListView *lista() const { return _lista; }
    // Empties the field and the choice: its own clear button, and the
    // filters dialog's "Limpiar".
    void limpiar();
    // The box drops down in the layout, under the field, and what follows
    // moves down while it shows (a dialog grows to hold it), instead of
    // being covered by it: for a field with what the teacher still needs
    // below it. Call it before the box first shows.
    void setSugerenciasEnLinea(bool enLinea);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void hideEvent(QHideEvent *e) override;

private:
    // The list model of the suggestion box, in autocomplete_estudiante.cpp.
    class ModeloSugerencias;

    // "apellido1 apellido2 nombre", trimmed, without doubled blanks.
    static QString _nombreCompleto(const Fila &estudiante);

    void _onChanged(const QString &texto);
    void _seleccionar(int fila);
    void _mostrarCaja(bool mostrar);
    // The widget the box is laid over (the dialog, else the window), and
    // the box's place there under the field.
    QWidget *_anfitrion() const;
    void _colocarCaja();
    void _actualizarIcono();

    QStringList _nombres;    // by position in `estudiantes`
    QStringList _minusculas; // the same names in lower case
    QList<qint64> _ids;
    AlSeleccionar _onSeleccionado;
    std::optional<qint64> _seleccionadoId;
    QList<int> _sugerencias; // positions of the matching students
    bool _mostrarSugerencias = false;
    bool _eligiendo = false; // the text is being set by a choice
    bool _enLinea = false;   // the box takes room in this widget's layout
    CampoTexto *_campo;
    QToolButton *_botonLimpiar;
    QPointer<QListView> _lista; // laid over the dialog or the window, or in the layout
    ModeloSugerencias *_modelo;
};
