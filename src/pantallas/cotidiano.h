#pragma once
// The daily-work grades of one group, scored by indicator: the matrix of
// every student against every indicator of the period, and the scoring of
// one indicator at a time.

#include "cotidiano_matriz.h"
#include "servicios/api.h"
#include "widgets/navegacion.h"

#include <QMap>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QTableView;
class QToolButton;
class QVBoxLayout;
class BotonOcupado;
class ModeloIndividualCotidiano;

class PantallaCotidiano : public Pantalla {
    Q_OBJECT
public:
    enum class VisualizacionCotidiano { matriz, individual };

    PantallaCotidiano(qint64 grupoId, const QString &tituloGrupo, qint64 periodoId, const QString &periodoNombre,
                      std::optional<qint64> rubroId);

    qint64 grupoId() const { return _grupoId; }
    QString tituloGrupo() const { return _tituloGrupo; }
    qint64 periodoId() const { return _periodoId; }
    QString periodoNombre() const { return _periodoNombre; }
    std::optional<qint64> rubroId() const { return _rubroId; }
    // A save of the individual view is under way.
    bool guardando() const { return _guardando; }

    // The individual view's table (objectName "tablaIndividual") is one row
    // per student (the number, the name, the score field, "% Logro" and the
    // check) over ModeloIndividualCotidiano, whose roles its cells answer.

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    struct Datos;
    // The repairs and the reads of a load, on the worker's connection.
    static Datos _leer(Conexion &c, qint64 grupoId, qint64 periodoId, std::optional<qint64> rubroId);
    void _cargarDatos();
    void _aplicar(const Datos &d);
    void _inicializarControladoresIndividual();
    void _cambiarIndicadorIndividual(int i);
    void _guardarCalificacionIndividual(qint64 estudianteId);
    // Saves every valid field of the shown indicator in one job;
    // `despues(true)` once it is stored and its column read again.
    void _guardarTodasCalificacionesIndividual(std::function<void(bool)> despues = {});
    // A save's job: the scores stored, then the shown indicator and its
    // column read again.
    void _guardar(const QList<QPair<qint64, int>> &notas, std::function<void()> alGuardar,
                  std::function<void()> alFallar);
    // Puts what a save read again in place: the indicator, its cells and
    // the rows of the individual view that changed.
    void _aplicarColumna(const Api::ColumnaCotidiano &columna);
    // While a save runs the save buttons and the arrows are disabled, the
    // button it came from showing the ring ("Guardar" for Enter).
    void _refrescarBotones();
    // Saves the scores that Enter asked for while another save ran.
    void _guardarEnEspera();
    // Updates the individual view in place from the state: its heading,
    // navigation and buttons, and (the latter) every row.
    void _refrescarCabeceraIndividual();
    void _refrescarIndividual();
    void _alternarVista();

    void _mostrar();
    QWidget *_construirMensajeVacio();
    QWidget *_construirVistaMatriz();
    QWidget *_construirHeaderMatriz();
    QWidget *_construirVistaIndividual();
    QWidget *_construirHeaderIndividual();
    QWidget *_construirNavegacionIndicadores();
    QWidget *_construirTablaEstudiantesIndividual();
    QWidget *_construirBotonesAccionIndividual();
    const Fila *_indicadorMostrado() const;

    qint64 _grupoId;
    QString _tituloGrupo;
    qint64 _periodoId;
    QString _periodoNombre;
    std::optional<qint64> _rubroId;

    VisualizacionCotidiano _visualizacion = VisualizacionCotidiano::matriz;
    bool _guardando = false;
    bool _guardandoYSiguiente = false;   // the save running came from "⏭️ Guardar y Siguiente"
    QList<QPair<qint64, int>> _enEspera; // (student, score) asked by Enter while a save ran
    Filas _indicadores;
    Api::MatrizCotidiano _matriz;
    Filas _estudiantes;
    double _porcentajePorIndicador = 0;
    std::optional<int> _indiceIndicador;
    int _scrollVertical = 0, _scrollHorizontal = 0;

    QPushButton *_cambiarVista = nullptr;
    QStackedLayout *_pila = nullptr;
    QWidget *_vista = nullptr;
    QScrollArea *_areaMatriz = nullptr;
    // The individual view's parts that change with the state.
    QLabel *_nombreIndicador = nullptr;
    QLabel *_semanaIndicador = nullptr;
    QLabel *_calificados = nullptr;
    QLabel *_posicionIndicador = nullptr;
    QToolButton *_indicadorAnterior = nullptr;
    QToolButton *_indicadorSiguiente = nullptr;
    BotonOcupado *_botonGuardar = nullptr;
    BotonOcupado *_guardarYSiguiente = nullptr;
    QTableView *_tablaIndividual = nullptr;
    ModeloIndividualCotidiano *_modeloIndividual = nullptr; // the rows of the indicator shown, with their fields
};
