#pragma once
// The students of a group: the list, enrolling existing students, typing in
// a new one, removing one from the group, and importing a workbook.

#include "servicios/base_datos.h"
#include "servicios/libro_xlsx.h"
#include "widgets/dialogo_trabajo.h"
#include "widgets/navegacion.h"

#include <functional>
#include <optional>

class BotonOcupado;
class CampoTexto;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QVBoxLayout;

class PantallaEstudiantesGrupo : public Pantalla {
    Q_OBJECT
public:
    PantallaEstudiantesGrupo(qint64 grupoId, const QString &tituloGrupo, const QString &centro, const QString &periodos,
                             QWidget *padre = nullptr);

private:
    void _cargarEstudiantes();
    void _construirContenido();
    QWidget *_construirListaEstudiantes();
    QWidget *_construirTarjetaEstudiante(const Fila &estudiante, int posicion);
    QWidget *_construirPantallaVacia();
    void _eliminarEstudiante(qint64 estudianteId, const QString &nombre);
    void _mostrarDialogoAgregarEstudiante();
    void _mostrarDialogoNuevoEstudiante();
    void _importarDesdeExcel();
    std::function<void()> _recargar();

    qint64 _grupoId;
    Filas _estudiantes;
    Filas _todosEstudiantes;
    QLabel *_cuenta;
    QVBoxLayout *_zona;
};

// Enrols students who already exist: a search and a tick per student.
class DialogoAgregarEstudiante : public DialogoTrabajo {
    Q_OBJECT
public:
    DialogoAgregarEstudiante(qint64 grupoId, const QList<qint64> &idsEnGrupo, const Filas &todosEstudiantes,
                             std::function<void()> onActualizar, QWidget *origen = nullptr);

private:
    Filas _estudiantesDisponibles() const;
    void _construirLista();
    void _agregar();

    qint64 _grupoId;
    QList<qint64> _idsEnGrupo;
    Filas _todosEstudiantes;
    std::function<void()> _onActualizar;
    QList<qint64> _seleccionados;
    QString _busqueda;
    QVBoxLayout *_lista;
    QPushButton *_agregarBoton;
};

// Types in a new student, who is enrolled in the group at once.
class DialogoNuevoEstudiante : public DialogoTrabajo {
    Q_OBJECT
public:
    DialogoNuevoEstudiante(qint64 grupoId, std::function<void()> onActualizar, QWidget *origen = nullptr);

private:
    void _guardar();

    qint64 _grupoId;
    std::function<void()> _onActualizar;
    CampoTexto *_nombre;
    CampoTexto *_apellido1;
    CampoTexto *_apellido2;
    CampoTexto *_email;
    CampoTexto *_telefono;
    BotonOcupado *_guardarBoton;
};

// Creates and enrols the students of a workbook's sheet, one per row below
// the header row, with the columns the teacher maps (detected by their titles).
class DialogoImportarExcel : public DialogoTrabajo {
    Q_OBJECT
public:
    // Opens busy, while the workbook is being read; mostrarHoja() or
    // descartar() follows.
    DialogoImportarExcel(qint64 grupoId, std::function<void()> onActualizar, QWidget *origen = nullptr);
    // Opens on a sheet already read.
    DialogoImportarExcel(const HojaXlsx &hoja, qint64 grupoId, std::function<void()> onActualizar,
                         QWidget *origen = nullptr);

    // The sheet has been read: the dialog shows it and offers the import.
    void mostrarHoja(const HojaXlsx &hoja);
    // The sheet cannot be imported: `aviso` in red, and the dialog closes.
    void descartar(const QString &aviso);

    // The column (0-based) each student field takes its value from.
    struct Columnas {
        std::optional<int> nombre, apellido1, apellido2, email, telefono;
    };
    // The names of the columns from a header row: the cell's text, or
    // "Columna <k>" for a cell without a value.
    static QStringList encabezadosDe(const HojaXlsx &hoja, int fila);
    // Sets the columns recognised among `encabezados`; the others stay.
    static void detectarColumnas(const QStringList &encabezados, Columnas &columnas);
    // The text of the result dialog.
    static QString textoResultado(int creados, int matriculados, const QStringList &errores);

private:
    // What an import wrote: the students made, those enrolled, and one
    // line per row that failed.
    struct Resultado {
        int creados = 0;
        int matriculados = 0;
        QStringList errores;
    };
    void _cargarEncabezados();
    void _mostrarColumnas();
    void _importar();
    void _terminarImportacion(const Resultado &r);

    HojaXlsx _hoja;
    bool _leida = false;
    qint64 _grupoId;
    std::function<void()> _onActualizar;
    int _filaEncabezado = 0;
    Columnas _columnas;
    QStringList _encabezados;

    QVBoxLayout *_zona; // the reading ring, then the sheet's choices
    QComboBox *_selectorFila = nullptr;
    QList<QComboBox *> _selectores;                // in the order of Columnas
    QStandardItemModel *_modeloColumnas = nullptr; // the columns all selectors offer
    QPushButton *_cancelar;
    BotonOcupado *_importarBoton;
};
