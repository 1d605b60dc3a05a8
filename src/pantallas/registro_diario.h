#pragma once
// The attendance register of one group: for a chosen date, the lesson blocks
// of its weekday and, per block, every active student with seven marks and a
// remark. Saving writes the whole day and recomputes the attendance grade.

#include "servicios/base_datos.h"
#include "widgets/navegacion.h"

#include <QDate>

class ModeloDia;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QTabBar;
class QVBoxLayout;

class PantallaRegistroDiario : public Pantalla {
    Q_OBJECT
public:
    PantallaRegistroDiario(qint64 grupoId, qint64 docenteId, const QString &tituloGrupo, const QString &centro,
                           const QString &periodos);

    qint64 grupoId() const { return _grupoId; }
    qint64 docenteId() const { return _docenteId; }
    QString tituloGrupo() const { return _tituloGrupo; }
    QString centro() const { return _centro; }
    QString periodos() const { return _periodos; }

    bool cargando() const;
    bool cargandoBloques() const { return _cargandoBloques; }
    bool guardando() const { return _guardando; }
    QDate fechaSeleccionada() const { return _fechaSeleccionada; }

private:
    // Tests reach the private members through it (tests/comun/acceso_prueba.h).
    friend struct AccesoPrueba;

    // Sorts by surnames then name, lower-cased, by character code.
    static void _ordenar(Filas &estudiantes, bool ascendente);
    // "2" for 2 lessons, "1.5" for one and a half.
    static QString _textoDuracion(double lecciones);

    // The save button (registro_diario_boton.*).
    class BotonGuardar;

    void _cargarDatos();
    void _cargarBloquesYAsistencia();
    void _seleccionarFecha();
    void _guardarAsistencia();

    void _reconstruir();
    QWidget *_buildHeader();
    QWidget *_buildSelectorFecha();
    QWidget *_buildSinBloques();
    QWidget *_buildFallaDia();
    QWidget *_buildAvisoDia(const QString &icono, const QColor &color, const QString &titulo, const QString &detalle);
    QWidget *_buildBloques();
    QWidget *_buildTablaBloque(qint64 bloqueId);
    void _actualizarBotonOrden();

    qint64 _grupoId;
    qint64 _docenteId;
    QString _tituloGrupo;
    QString _centro;
    QString _periodos;

    bool _cargandoBloques = false;
    bool _guardando = false;
    bool _fallaDia = false; // the blocks of the date shown could not be read
    bool _ordenAscendente = true;
    Filas _bloques;
    QDate _fechaSeleccionada;
    ModeloDia *_dia; // the students and their marks
    int _bloqueActual = 0;
    int _generacionDia = 0; // the latest request for a date's blocks

    QPushButton *_botonOrden;
    QScrollArea *_area;
    BotonGuardar *_botonGuardar = nullptr;
};
