#pragma once
// What the exam, homework, project and portfolio screens share: the group,
// the grading part with its weight and name, the group's title and the
// active period; two tabs (the part's items, and the scores of the selected
// item), the copy from another group, and the score table whose rows save
// themselves after a pause in typing. The score table is one view over a
// model of the loaded rows: selecting an item refills it, and a keystroke
// or a save redraws only its row. Each screen gives its texts, its
// family of data operations and what it shows differently.

#include "servicios/base_datos.h"
#include "widgets/pantalla_pestanas.h"

#include <QColor>
#include <QDate>
#include <QModelIndex>
#include <QPointer>
#include <optional>

class QLabel;
class QLineEdit;
class QGridLayout;
class QStackedLayout;
class QVBoxLayout;
class QWidget;
class QToolButton;
class QAction;
class QTableView;
class ModeloNotasItem;
struct EscrituraNotas;
class VistaNotasItem;

class PantallaInstrumento : public PantallaPestanas {
    Q_OBJECT
public:
    // The data operations of one family of instruments (its tables: Familias::Familia),
    // all on the worker's connection.
    struct Operaciones {
        QString tabla; // the instrument table (for the copy's candidates)
        Filas (*listar)(Conexion &, qint64 grupoId, qint64 periodoId, qint64 rubroId);
        QMap<qint64, Fila> (*notas)(Conexion &, qint64 itemId); // {"nota","observacion"}
        void (*guardar)(Conexion &, qint64 itemId, qint64 grupoEstudianteId, std::optional<double> nota,
                        const QString &observacion);
        void (*sincronizar)(Conexion &, qint64 grupoEstudianteId, qint64 grupoId, qint64 periodoId, qint64 rubroId);
        void (*eliminar)(Conexion &, qint64 itemId);
        int (*copiar)(Conexion &, qint64 destino, qint64 origen, qint64 rubroId, double valorRubro);
    };

    // The texts of a screen, in the order they appear.
    struct Textos {
        QString tituloNuevo, tituloEditar; // the dialog's titles
        QString tab1, iconoTab1;           // "Configurar exámenes", icon
        QString tooltipCopiar;
        QString sinPeriodo; // empty: the screen is never opened without a period
        QString botonNuevo;
        QString iconoVacio, tituloVacio;
        QString tituloEliminar, pieEliminar;
        QString sinItemsTab2, botonIrTab1, sinSeleccion, captionSelector;
        QString campoNombre, pistaNombre, iconoNombre, nombreVacio;
        QString puntosInvalidos; // "Ingresá los puntos máximos"
        QString etiquetaPuntos;  // "Puntos máximos"
        QString filtroPuntos;    // empty: no filter
        QString fechaPista;      // empty: no due date row
        QStringList columnas;    // titles of the score table (without the status column)
        bool columnaPorcentaje = false;
        bool conObservacion = true;
        // The copy dialog.
        QString copiaSinCandidatos, copiaTitulo, copiaPrompt, copiaInfo, copiaInfoFin, copiaAviso, copiaExito;
    };

    qint64 grupoId() const { return _grupoId; }
    qint64 rubroId() const { return _rubroId; }
    double valorRubro() const { return _valorRubro; }
    QString nombreRubro() const { return _nombreRubro; }
    QString tituloGrupo() const { return _tituloGrupo; }
    std::optional<qint64> periodoId() const { return _periodoId; }
    QString periodoNombre() const { return _periodoNombre; }

    bool cargando() const;
    const Filas &items() const { return _items; }
    std::optional<qint64> seleccionado() const { return _seleccionId; }
    // The score table (objectName "vistaNotas"), over ModeloNotasItem's
    // rows: its columns and roles are the model's.
    QTableView *vistaNotas() const;
    // The cell of an enrolment's row (invalid before the students load).
    QModelIndex indiceNotas(qint64 grupoEstudianteId, int columna) const;
    // Whether the enrolment's score can be typed: its row is listed and the scores are read.
    bool notaEditable(qint64 grupoEstudianteId) const;
    // The save status of a row of the item shown: true while saving, false
    // after a failure (kept while the save waits to be tried again).
    std::optional<bool> estadoGuardado(qint64 grupoEstudianteId) const;
    // What a tap on the item's chip does.
    void seleccionarItem(qint64 itemId) { _seleccionar(itemId); }

    // The due date's text and colour (the short form of numbers: Formato::corto).
    static QString formatearFecha(const QString &texto);
    static QColor colorFecha(const QString &texto, const QDate &hoy = QDate::currentDate());

protected:
    PantallaInstrumento(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
                        const QString &tituloGrupo, std::optional<qint64> periodoId, const QString &periodoNombre,
                        const Operaciones &operaciones, const Textos &textos);
    // Runs the first load; the subclass calls it at the end of its constructor.
    void iniciar();

    // What each screen shows its own way.
    virtual void _construirResumen(QVBoxLayout *l) = 0;
    virtual void _construirVacio(QVBoxLayout *l) = 0;
    virtual QWidget *_insigniaTarjeta(const Fila &item, int posicion) = 0;
    virtual QString _lineaTarjeta(const Fila &item) = 0; // may hold a due date
    virtual QColor _colorLineaTarjeta(const Fila &item);
    virtual QString _tituloChip(const Fila &item, int posicion) = 0;
    virtual QString _detalleChip(const Fila &item) = 0;
    virtual QColor _colorDetalleChip(const Fila &item);
    virtual QString _tituloTabla(const Fila &item, int posicion);
    virtual QString _subtituloTabla(const Fila &item); // empty: none
    virtual QString _iconoTabla() const { return QString(); }
    // The Material icon before the card's line, the chip's detail and the
    // table's subtitle, in their colour (a due date's calendar); empty: none.
    virtual QString _iconoLinea() const { return QString(); }
    virtual QString _columnaNotas(const Fila &item)
    {
        Q_UNUSED(item);
        return _t.columnas.value(1);
    }
    virtual QList<QPair<QString, QString>> _chipsTabla(const Fila &item) = 0;
    // The percentage a score gives (the table's "Porcentaje" column).
    virtual double _porcentajeDe(double nota, const Fila &item);
    // The create or edit dialog's extra figures and checks.
    virtual QString _infoDialogo(double disponible); // right side of the info box
    virtual bool _conPorcentaje() const { return false; }
    virtual double _disponible(const Fila &item) const; // exams: the free budget
    // Writes the item (created when `id` is none); `porcentaje` only for exams.
    virtual Escritura<void> _escribirItem(std::optional<qint64> id, const QString &nombre, double porcentaje,
                                          double puntos, const QString &fecha) = 0;
    // The percentage entered in the dialog (exams): the refusal text and its
    // colour, or an empty text.
    virtual QString _rechazoPorcentaje(const QString &texto, double disponible, bool *rojo);

    // Shared pieces of the view and the state.
    double maximoDe(const Fila &item) const;
    int posicionDe(qint64 id) const;
    Fila itemActual() const;
    QWidget *botonNuevo();
    QString periodoOGuion() const;
    // The summary's first two lines (the part's name and `linea`), with
    // `derecha` (a button or a badge) on their right.
    void encabezadoResumen(QVBoxLayout *l, const QString &linea, QWidget *derecha);
    // The empty view: a large icon, a heading, a centred text and the create button.
    void vistaVacia(QVBoxLayout *l, const QString &icono, const QString &titulo, const QString &texto);

    const Operaciones _operaciones;
    const Textos _t;

private:
    void _cargarDatos();
    void _cargarNotas(qint64 itemId);
    void _aplicarNotas(const QMap<qint64, Fila> &notas);
    void _reconstruir();
    void _construirTab1();
    void _construirTab2();
    void _construirTabla();
    void _construirPiezasTab2();
    void _seleccionar(qint64 itemId);
    void _mostrarDialogo(const Fila &item);
    void _confirmarEliminar(const Fila &item);
    void _mostrarDialogoCopiar();
    // Replaces the row's pending save with what it asked to write, under the item shown.
    void _programar(qint64 ge, const EscrituraNotas &e);
    void _setCamposHabilitados(bool habilitados);

    qint64 _grupoId;
    qint64 _rubroId;
    double _valorRubro;
    QString _nombreRubro;
    QString _tituloGrupo;
    std::optional<qint64> _periodoId;
    QString _periodoNombre;

    Filas _items;
    Filas _estudiantes;
    std::optional<qint64> _seleccionId;
    std::optional<qint64> _chipMostrado; // the item the selector showed selected last
    int _cargaNotas = 0;                 // generation of the score loads

    QStackedLayout *_pila = nullptr;
    QVBoxLayout *_tab1 = nullptr;
    QVBoxLayout *_tab2 = nullptr;
    // Tab 2: its pieces live as long as the screen; only what they show changes.
    QWidget *_sinItems = nullptr;
    QLabel *_caption = nullptr;
    QWidget *_chips = nullptr;
    QLabel *_sinSeleccion = nullptr;
    QWidget *_tablaCaja = nullptr;
    QWidget *_encabezadoTabla = nullptr;
    ModeloNotasItem *_modelo = nullptr; // the rows of the item shown, with their state
    VistaNotasItem *_vista = nullptr;
    QLabel *_motivo = nullptr;
};
