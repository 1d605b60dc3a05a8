#pragma once
// The main screen after login: the teacher's active period, the header with
// the greeting, the statistic cards and the period selector, the period
// banner, and the groups by school year and school with the actions that
// open every screen of a group. A side menu, the title bar and a floating
// button open the set-up screens, backup and logout.

#include "servicios/base_datos.h"
#include "servicios/tipo_rubro.h"
#include "widgets/fila_grupo.h"
#include "widgets/navegacion.h"

#include <QHash>
#include <QPair>
#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class BotonFlotante;
class QToolButton;
class MenuLateral;

class PantallaDashboard : public Pantalla {
    Q_OBJECT
public:
    PantallaDashboard(qint64 docenteId, const QString &nombreDocente, const QString &email);

    qint64 docenteId() const { return _docenteId; }
    QString nombreDocente() const { return _nombreDocente; }
    QString email() const { return _email; }

    // The state as last loaded (for the screens it opens and for tests).
    bool cargando() const;
    const Filas &grupos() const { return _grupos; }
    int numeroCentros() const { return int(_gruposPorCentro.size()); }
    const Fila &periodoActivo() const { return _periodoActivo; }
    const Fila &estadoPeriodo() const { return _estadoPeriodo; }
    bool mostrarAlerta() const { return _mostrarAlerta; }
    std::optional<int> periodoLectivoAnno() const { return _periodoLectivoAnno; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    // Tests reach the private members through it (tests/comun/acceso_prueba.h).
    friend struct AccesoPrueba;

    // The load (Api::obtenerPanelDocente), answered once.
    void _inicializarDashboard();
    // The groups alone.
    void _cargarGrupos();
    // After the schedule dialog saved: the rows show their new lessons.
    void _alGuardarHorario();

    // Loading.
    void _tomarGrupos(const Fila &respuesta);
    // Takes the page away for a load, keeping its place and focus.
    void _quitarContenido();
    void _redibujar();
    void _construir();

    // The frame.
    QWidget *_construirEncabezado();
    void _abrirMenuLateral();
    QWidget *_construirPantallaVacia();
    void _verificarConfiguracion(std::function<void(bool hayPeriodos, bool hayRubricas)> alResponder);
    QWidget *_construirRecordatorioConfiguracion(bool hayPeriodos, bool hayRubricas);
    QWidget *_construirItemRecordatorio(const QString &titulo, const QString &subtitulo, bool listo);
    void _mostrarSelectorPeriodo();
    void _cerrarSesion();
    void _recordarManana();

    // The group list.
    // The list of year cards, the period banner (when there is one) above them.
    QWidget *_construirListaGruposConAnios(QWidget *alerta);
    QWidget *_construirFilaGrupo(const Fila &grupo);

    // The row actions.
    void _alPulsar(const Fila &grupo, FilaGrupo::Accion accion);
    void _irARegistroDiario(const Fila &grupo);
    void _irAEstudiantesGrupo(const Fila &grupo);
    void _irAIngresoDirov(const Fila &grupo);
    // Opens the screen of the exams, homework or project of the group's part of kind `tipo`.
    void _irAInstrumento(const Fila &grupo, TipoRubro tipo);
    void _irAPortafolio(const Fila &grupo);
    void _irACotidianoOIndicadores(const Fila &grupo, bool cotidiano);
    void _configurarHorario(const Fila &grupo);
    void _verDetalleGrupo(const Fila &grupo);
    void _eliminarGrupo(const Fila &grupo);
    // Reads the active parts of the group's scheme and answers them with the
    // first one whose name is of kind `tipo` (Rubros::esDeTipo; empty when none).
    void _buscarRubro(const Fila &grupo, TipoRubro tipo, std::function<void(const Filas &, const Fila &)> alEncontrar);

    // Pushes a page; `recargar` runs the full load when it returns.
    void _abrir(Pantalla *pagina, bool recargar);
    void _abrirYRedibujar(Pantalla *pagina);

    qint64 _docenteId;
    QString _nombreDocente;
    QString _email;

    Filas _grupos;
    QList<QPair<QString, Filas>> _gruposPorCentro;
    Fila _periodoActivo;
    Fila _estadoPeriodo;
    bool _mostrarAlerta = true;
    std::optional<int> _periodoLectivoAnno;

    // Cards and sections the teacher opened or closed, by "anno" and "anno|centro".
    QHash<QString, bool> _abiertos;
    bool _redibujoPendiente = false;
    // Where the group list was scrolled when a load took it away.
    int _desplazamiento = 0;

    QVBoxLayout *_marco; // holds the page built from the load
    QWidget *_contenido = nullptr;
    QScrollArea *_lista = nullptr;
    BotonFlotante *_botonCrear;
    MenuLateral *_menu;
};
