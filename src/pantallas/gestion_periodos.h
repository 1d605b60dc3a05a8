#pragma once
// School years and their evaluation periods: the list screen, the creation
// of a year with generated periods, and the editing of one period.

#include "servicios/base_datos.h"
#include "widgets/dialogo_trabajo.h"
#include "widgets/navegacion.h"

#include <QDate>
#include <QMap>
#include <functional>
#include <optional>

class BotonCampo;
class BotonOcupado;
class CampoTexto;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Creates one school year with the periods of a division type.
class DialogoCrearAnioLectivo : public DialogoTrabajo {
    Q_OBJECT
public:
    explicit DialogoCrearAnioLectivo(std::function<void()> onCreado, QWidget *origen = nullptr);

    struct TipoDivision {
        QString clave;
        int cantidad;
        QString nombre;
    };
    // The division types, in the order of the drop-down list.
    static const QList<TipoDivision> &tiposDivision();
    // Dates of period i (1-based) of n in year `anno`: {"inicio", "fin"} as "yyyy-MM-dd".
    static Fila obtenerFechasPeriodo(int i, int n, int anno);
    // Name of period i (1-based) for the division type `clave`.
    static QString obtenerNombrePeriodo(int i, const QString &clave);
    // The message under the year field for `texto`, or an empty text when it is valid.
    static QString validarAnno(const QString &texto);

private:
    void _crearAnioLectivo();

    std::function<void()> _onCreado;
    CampoTexto *_anno;
    QComboBox *_tipoCampo;
    QString _tipoDivision = QStringLiteral("trimestral");
    QPushButton *_cancelar;
    BotonOcupado *_crear;
};

// Changes the name and the two dates of one period.
class DialogoEditarPeriodo : public DialogoTrabajo {
    Q_OBJECT
public:
    DialogoEditarPeriodo(const Fila &periodo, std::function<void()> onGuardado, QWidget *origen = nullptr);

private:
    void _guardar();
    void _elegirFecha(bool inicio);
    void _mostrarFechas();

    Fila _periodo;
    std::function<void()> _onGuardado;
    CampoTexto *_nombre;
    BotonCampo *_inicioBoton;
    BotonCampo *_finBoton;
    QDate _fechaInicio;
    QDate _fechaFin;
    QPushButton *_cancelar;
    BotonOcupado *_guardarBoton;
};

// The school years, newest first, each a card with its periods.
class PantallaGestionPeriodos : public Pantalla {
    Q_OBJECT
public:
    explicit PantallaGestionPeriodos(QWidget *padre = nullptr);

private:
    void _cargarPeriodos();
    void _mostrarDialogoNuevoAnio();
    void _agregarPeriodo(const Fila &lectivo, const Filas &periodos);
    void _editarNombreLectivo(const Fila &lectivo);
    void _confirmarEliminarLectivo(const Fila &lectivo, int anno);
    void _toggleActivoLectivo(int anno, bool activar, qint64 lectivoId);
    void _editarPeriodo(const Fila &periodo);
    void _confirmarEliminarPeriodo(const Fila &periodo);

    void _construir();
    QWidget *_construirPantallaVacia();
    QWidget *_construirListaPeriodos();
    QWidget *_construirCardAnioLectivo(int anno, const Filas &periodos, bool abierto);
    QWidget *_construirCardPeriodo(const Fila &periodo, bool lectivoActivo);

    QMap<int, Filas> _periodosPorAnio;
    QMap<int, Fila> _lectivosPorAnio;
    std::optional<int> _anioExpandido;
    QWidget *_vista = nullptr;
};
