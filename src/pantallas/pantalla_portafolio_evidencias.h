#pragma once
// The ungraded portfolio of evidences of a group, with a note per student.
//
// Page 1 lists the dated evidences of the group and period (search by title,
// create, edit, delete); page 2 shows the notes of the selected evidence,
// one field per student, each saved by itself after a pause in typing. The
// sheet's rows are a ModeloAnotaciones, one record per student, shown by
// one view over it (VistaAnotaciones).

#include "servicios/base_datos.h"
#include "widgets/pantalla_pestanas.h"

#include <QMap>
#include <optional>

class ListaAcotada;
class ModeloAnotaciones;
class ModeloEvidencias;
class QLabel;
class QLineEdit;
class QModelIndex;
class QScrollArea;
class QStackedLayout;
class QTableView;
class QVBoxLayout;
class VistaAnotaciones;
class VistaEvidencias;

class PantallaPortafolioEvidencias : public PantallaPestanas {
    Q_OBJECT
public:
    static constexpr int kDemoraAnotacion = 700;

    PantallaPortafolioEvidencias(qint64 grupoId, qint64 periodoId, const QString &periodoNombre,
                                 const QString &tituloGrupo);

    qint64 grupoId() const { return _grupoId; }
    qint64 periodoId() const { return _periodoId; }
    QString periodoNombre() const { return _periodoNombre; }
    QString tituloGrupo() const { return _tituloGrupo; }

    // For tests and benchmarks.
    bool cargando() const;
    std::optional<qint64> seleccion() const { return _seleccionId; }
    // The list of evidences' view (its model's rows are the cards shown).
    VistaEvidencias *vistaEvidencias() const { return _vistaEvidencias; }
    // The note sheet's view (null until the notes tab first shows), and the
    // cell of an enrolment's note in it (invalid before the first load
    // lists the student).
    QTableView *vistaAnotaciones() const;
    QModelIndex indiceAnotacion(qint64 grupoEstudianteId) const;
    // "N evidencia(s)  •  Período: <periodo>".
    static QString lineaConteo(int total, const QString &periodoNombre);

private:
    void _cargarDatos();
    void _cargarAnotaciones(qint64 evidenciaId, bool mostrarNotas);
    void _aplicarAnotaciones(const QMap<qint64, QString> &notas);
    void _seleccionar(qint64 evidenciaId, bool desdeTarjeta);
    void _onAnotacionChanged(qint64 grupoEstudianteId);
    void _mostrarDialogo(const Fila &evidencia);
    void _confirmarEliminar(const Fila &evidencia);
    Fila _evidenciaActual() const;

    void _reconstruir();
    void _buildTab1();
    void _buildLista();
    void _onTarjetaPulsada(const QModelIndex &parte);
    void _buildSinTarjetas();
    QWidget *_buildVacio();
    // The notes tab is built when it first shows.
    void paginaPorMostrar(int indice) override;
    void _buildTab2();
    void _ponerMotivo(const QString &motivo);
    // Restyles the selected card and chip in place.
    void _marcarSeleccion();
    void _buildSelectorEvidencia();
    void _buildListaAnotaciones();
    void _setCamposHabilitados(bool habilitados);

    qint64 _grupoId;
    qint64 _periodoId;
    QString _periodoNombre;
    QString _tituloGrupo;

    Filas _evidencias;
    std::optional<qint64> _seleccionId;
    QString _busqueda;
    // The students' rows of the selection: their notes and save marks.
    ModeloAnotaciones *_anotaciones;
    int _cargaAnotaciones = 0;

    QLabel *_conteo;
    QLineEdit *_buscar;
    ModeloEvidencias *_modeloEvidencias;
    VistaEvidencias *_vistaEvidencias;
    // What shows in the list's place when it shows no card.
    // Built the first time the list shows no card.
    QVBoxLayout *_paginaLista;
    QScrollArea *_areaSinTarjetas = nullptr;
    QLabel *_sinResultados = nullptr;
    QWidget *_vacio = nullptr;
    // The notes tab: its page, and its parts once it is built.
    QWidget *_tab2;
    QWidget *_sinEvidencias = nullptr;
    QWidget *_selector = nullptr;
    QWidget *_chips = nullptr;
    ListaAcotada *_areaChips = nullptr;
    QLabel *_sinSeleccion = nullptr;
    QWidget *_hoja = nullptr;
    QWidget *_areaHoja = nullptr;
    QVBoxLayout *_cabeceraHoja = nullptr;
    QLabel *_motivo = nullptr;
    QString _textoMotivo;
    VistaAnotaciones *_vista = nullptr;
};
