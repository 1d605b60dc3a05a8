#pragma once
// The percentage split of the grading-scheme editor, and the weights of a
// scheme's parts as the editor reads, shows and takes them.

#include "servicios/base_datos.h"
#include "widgets/dialogo_trabajo.h"

#include <QList>
#include <optional>

class CampoTexto;
class QFrame;
class QLabel;

namespace Subcomponentes {

// The part's name, "Sin nombre" when it has none.
QString nombreVisible(const Fila &rubro);
// A percentage shown as a whole number, ties up (12.5 -> "13").
QString entero(double x);
// The typed percentage, or nothing when it does not read as a number.
std::optional<double> leerPorcentaje(const QString &texto);

} // namespace Subcomponentes

// "¿De dónde tomamos el %?": which part gives how much of its weight to a
// new part "Proyecto". "Confirmar" with a valid split says confirmado(); the
// screen then saves it through the dialog (DialogoTrabajo::guardar), which
// stays while the save runs.
class DialogoRepartirPorcentaje : public DialogoTrabajo {
    Q_OBJECT
public:
    DialogoRepartirPorcentaje(const Filas &rubrosDonantes, QWidget *origen);

    // After "Confirmar": "rubro" (the donor's row), "pctProyecto" and
    // "nuevoPct" (the donor's new weight), both to hundredths; empty otherwise.
    Fila respuesta() const { return _respuesta; }

signals:
    void confirmado();

private:
    // Tests reach the private members through it (tests/comun/acceso_prueba.h).
    friend struct AccesoPrueba;
    // One donor of the split, in dialogo_repartir_porcentaje.cpp.
    class OpcionDonante;

    // The typed percentage to hundredths (0 when it does not read).
    double _pctProyecto() const;
    // The donor's weight (0 without one) and what it keeps.
    double _pctSub() const;
    double _nuevoPctSub() const;

    void _validarYConfirmar();
    void _elegir(const Fila &rubro);
    // Redraws the options, the preview and the error.
    void _actualizar();
    // The preview's colours: green when the donor keeps some weight, else red.
    void _pintarVistaPrevia(bool alcanza);

    Filas _rubrosDonantes;
    std::optional<Fila> _rubroSeleccionado;
    CampoTexto *_pctController;
    QString _error;
    QList<OpcionDonante *> _opciones;
    QFrame *_vistaPrevia;
    QLabel *_lineaDonante;
    QLabel *_lineaProyecto;
    QLabel *_etiquetaError;
    Fila _respuesta;
};
