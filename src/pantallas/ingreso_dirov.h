#pragma once
// Grade entry for one group: every student's grade in every part of the
// group's scheme in the period it loaded, typed as points of the part's
// weight, with the period grade and the pass condition against the group's
// minimum; the period box, the minimum grade and the final averages.

#include "servicios/base_datos.h"
#include "widgets/navegacion.h"

#include <QHash>
#include <QPointer>
#include <optional>

class BotonOcupado;
class FilaTablasIngreso;
class ModeloIngreso;
class ModeloIngresoPorRubro;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QTableView;
class QVBoxLayout;

class PantallaIngresoDirov : public Pantalla {
    Q_OBJECT
public:
    // `periodoActivo` is the teacher's active period record, empty when there is none.
    PantallaIngresoDirov(qint64 grupoId, const QString &tituloGrupo, const QString &periodos,
                         std::optional<qint64> rubricaId, const Fila &periodoActivo, qint64 docenteId,
                         std::optional<qint64> periodoLectivoId, double notaMinima);

    qint64 grupoId() const { return _grupoId; }
    QString tituloGrupo() const { return _tituloGrupo; }
    QString periodos() const { return _periodos; }
    std::optional<qint64> rubricaId() const { return _rubricaId; }
    const Fila &periodoActivo() const { return _periodoActivo; }
    qint64 docenteId() const { return _docenteId; }
    std::optional<qint64> periodoLectivoId() const { return _periodoLectivoId; }
    double notaMinima() const;

    // The views' tables ("tablaRubrica"; "columnaNombres", then
    // "desplazamientoEstudiantes", then "columnaFinales") are over the rows
    // of ModeloIngreso; its
    // cells answer the key of their grade under ModeloIngreso::kRolClave.

    bool cargando() const;
    bool guardando() const { return _guardando; }
    // The period the shown grades belong to, and that a save writes into.
    std::optional<qint64> periodoCargadoId() const { return _periodoCargadoId; }
    QString periodoNombre() const { return _periodoNombre; }
    QString modoVista() const { return _modoVista; }

private:
    // Tests and benchmarks reach the private members through it (tests/comun/acceso_prueba.h).
    friend struct AccesoPrueba;

    // The student's period grade from the held grades.
    double _calcularNotaFinal(qint64 estudianteId) const;
    // Loads students, parts and grades of the teacher's active period;
    // `alTerminar(error)` runs after it (empty error on success).
    void _cargarDatos(std::function<void(const QString &error)> alTerminar = {});
    void _guardarDirov();
    void _mostrarSelectorPeriodoMejorado();
    void _configurarNotaMinima();

    const Fila *_rubro(qint64 rubroId) const;

    void _mostrarCuerpo();
    void _reconstruirVista();
    void _llenarCombo();
    void _actualizarBotonesVista();
    void _actualizarBotonMinima();
    void _actualizarCajaPeriodo();
    void _actualizarGuardar();
    QWidget *_construirContenido();
    QWidget *_construirBotonesVista();
    QWidget *_construirSelectorPeriodo();
    QWidget *_construirVistaPorRubrica();
    QWidget *_construirVistaPorEstudiante();
    void _actualizarVistaPorRubrica();
    void _actualizarVistaPorEstudiante();
    QWidget *_construirSinRubrica();
    void _abrirDialogoPeriodo(const Filas &lectivos, const Fila &activo);
    void _cambiarPeriodo(const Fila &periodo, qint64 lectivoId);
    void _abrirPromedioFinal();

    // Arguments.
    qint64 _grupoId;
    QString _tituloGrupo;
    QString _periodos;
    std::optional<qint64> _rubricaId;
    Fila _periodoActivo;
    qint64 _docenteId;
    std::optional<qint64> _periodoLectivoId;

    // State.
    bool _guardando = false;
    bool _cargaValida = false;
    QString _modoVista = QStringLiteral("rubrica");
    QString _periodoNombre;
    std::optional<qint64> _periodoCargadoId;
    std::optional<qint64> _rubroSeleccionadoId;
    // The rows: every student's grades (shown whole by student, one part at
    // a time by component).
    ModeloIngreso *_filas;
    ModeloIngresoPorRubro *_filasRubro;

    // View.
    QStackedLayout *_paginas = nullptr;
    QWidget *_paginaSinRubrica = nullptr;
    QWidget *_paginaContenido = nullptr;
    QWidget *_filaComponente = nullptr;
    QComboBox *_combo = nullptr;
    QVBoxLayout *_areaVista = nullptr;
    QPointer<QWidget> _vista;
    // Each view is built once, on its first showing, and then only told
    // that its rows or columns changed.
    QWidget *_vistaRubrica = nullptr;
    QWidget *_sinRubroElegido = nullptr;
    QWidget *_vistaEstudiante = nullptr;
    QTableView *_tablaRubrica = nullptr;
    QTableView *_tablaNombres = nullptr;
    QTableView *_tablaEstudiantes = nullptr;
    QTableView *_tablaFinales = nullptr;
    FilaTablasIngreso *_filaTablas = nullptr;
    QLabel *_nombreRubro = nullptr;
    QLabel *_porcentajeRubro = nullptr;
    QLabel *_chipEstudiantes = nullptr;
    QWidget *_franjaDeslizar = nullptr;
    QLabel *_cuantosRubros = nullptr;
    QPushButton *_botonRubrica = nullptr;
    QPushButton *_botonEstudiante = nullptr;
    QLabel *_etiquetaPeriodo = nullptr;
    QPushButton *_botonMinima = nullptr;
    BotonOcupado *_botonGuardar = nullptr;
};
