#pragma once
// The evaluation topics of one group and, under each, its dated indicators:
// a form that creates or edits a topic with its indicators, the saved topics
// of the chosen period, and the copy from another group of the teacher.

#include "servicios/base_datos.h"
#include "widgets/navegacion.h"

#include <QDate>
#include <QList>
#include <optional>

class BotonOcupado;
class CampoTexto;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

class PantallaIndicadores : public Pantalla {
    Q_OBJECT
public:
    PantallaIndicadores(qint64 grupoId, const QString &tituloGrupo, qint64 periodoId, std::optional<qint64> rubroId);

    qint64 grupoId() const { return _grupoId; }
    QString tituloGrupo() const { return _tituloGrupo; }
    qint64 periodoId() const { return _periodoId; }
    std::optional<qint64> rubroId() const { return _rubroId; }

    // The first check of a form row that fails, or an empty text: `n` is the
    // row's position from 1, dates are invalid while unset.
    static QString validarFila(int n, const QString &descripcion, const QString &puntaje, const QDate &inicio,
                               const QDate &fin);
    // The points of a row as the topic's total counts them (0 when unreadable).
    static int puntosDe(const QString &texto);

private:
    // One indicator row of the form, in pantalla_indicadores.cpp.
    class TarjetaIndicador;

    void _cargarPeriodosLectivos();
    void _cargarPeriodosPorLectivo(qint64 periodoLectivoId);
    void _cargarTemas();
    void _guardarTemaConIndicadores();
    void _editarTema(const Fila &tema);
    void _eliminarTema(qint64 temaId, const QString &nombre);
    void _limpiarFormulario();
    void _agregarIndicador();
    void _eliminarIndicador(TarjetaIndicador *fila);
    int _calcularPuntajeTotal() const;
    void _mostrarDialogoCopiar();

    void _setCargando(bool cargando);
    void _mostrarSelectores();
    void _mostrarModo();
    void _mostrarFilas();
    void _mostrarTotal();
    void _mostrarTemas();
    QWidget *_construirFormulario();
    QWidget *_construirLista();
    QWidget *_construirTarjetaTema(const Fila &tema);

    qint64 _grupoId;
    QString _tituloGrupo;
    qint64 _periodoId;
    std::optional<qint64> _rubroId;

    Filas _periodosLectivos;
    std::optional<qint64> _periodoLectivoId;
    Filas _periodosDelLectivo;
    std::optional<qint64> _periodoElegido;
    Filas _temas;
    QList<TarjetaIndicador *> _filasIndicadores;
    bool _editando = false;
    std::optional<qint64> _temaEditandoId;
    bool _ocupada = false; // a save or a list of the page under way

    QStackedLayout *_pila = nullptr;
    QLabel *_iconoFormulario = nullptr;
    QLabel *_tituloFormulario = nullptr;
    QLabel *_lineaEdicion = nullptr;
    QPushButton *_cancelarEdicion = nullptr;
    QComboBox *_selectorLectivo = nullptr;
    QComboBox *_selectorPeriodo = nullptr;
    QLabel *_errorPeriodo = nullptr;
    CampoTexto *_nombreTema = nullptr;
    QLabel *_total = nullptr;
    QWidget *_sinFilas = nullptr;
    QVBoxLayout *_filas = nullptr;
    BotonOcupado *_guardar = nullptr;
    QLabel *_cuentaTemas = nullptr;
    QVBoxLayout *_lista = nullptr;
};
