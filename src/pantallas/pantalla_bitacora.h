#pragma once
// The teacher's logbook of observations: dated entries, each optionally
// linked to a student and a period, newest first, with filters by student,
// period and dates, and the student field that searches as you type.

#include "servicios/base_datos.h"
#include "widgets/navegacion.h"

#include <QDate>
#include <QListView>
#include <QPointer>
#include <functional>
#include <optional>

class BotonFlotante;
class CampoTexto;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// A student field that searches as you type: the students whose name
// contains the typed text (ignoring case, not accents) show in a box under
// it, laid over what lies below; a click chooses one, or the arrows and
// Enter. Typing again, or the clear button, chooses nobody.
class AutocompleteEstudiante : public QWidget {
    Q_OBJECT
public:
    using AlSeleccionar = std::function<void(std::optional<qint64> estudianteId)>;

    // `estudiantes`: records with "id", "nombre", "apellido1", "apellido2".
    AutocompleteEstudiante(const Filas &estudiantes, std::optional<qint64> estudianteIdInicial,
                           AlSeleccionar onSeleccionado, const QString &etiqueta, const QString &textoVacio,
                           QWidget *padre = nullptr);
    ~AutocompleteEstudiante() override;

    std::optional<qint64> seleccionadoId() const { return _seleccionadoId; }
    bool mostrandoSugerencias() const { return _mostrarSugerencias; }
    // The names in the suggestion box, in order.
    QStringList sugerencias() const;
    CampoTexto *campo() const { return _campo; }
    QListView *lista() const { return _lista; }
    // Empties the field and the choice: its own clear button, and the
    // filters dialog's "Limpiar".
    void limpiar();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void hideEvent(QHideEvent *e) override;

private:
    // The list model of the suggestion box, in pantalla_bitacora.cpp.
    class ModeloSugerencias;

    // "apellido1 apellido2 nombre", trimmed, without doubled blanks.
    static QString _nombreCompleto(const Fila &estudiante);

    void _onChanged(const QString &texto);
    void _seleccionar(int fila);
    void _mostrarCaja(bool mostrar);
    // The widget the box is laid over (the dialog, else the window), and
    // the box's place there under the field.
    QWidget *_anfitrion() const;
    void _colocarCaja();
    void _actualizarIcono();

    QStringList _nombres;    // by position in `estudiantes`
    QStringList _minusculas; // the same names in lower case
    QList<qint64> _ids;
    AlSeleccionar _onSeleccionado;
    std::optional<qint64> _seleccionadoId;
    QList<int> _sugerencias; // positions of the matching students
    bool _mostrarSugerencias = false;
    bool _eligiendo = false; // the text is being set by a choice
    CampoTexto *_campo;
    QToolButton *_botonLimpiar;
    QPointer<QListView> _lista; // laid over the dialog or the window
    ModeloSugerencias *_modelo;
};

class PantallaBitacora : public Pantalla {
    Q_OBJECT
public:
    // `periodoId`: the period preselected for a new entry, when there is one.
    PantallaBitacora(qint64 docenteId, std::optional<qint64> periodoId);

    qint64 docenteId() const { return _docenteId; }
    std::optional<qint64> periodoId() const { return _periodoId; }

    bool cargando() const { return _cargando; }
    // Whether a reload of the entries is under way.
    bool recargando() const { return _recargas > 0; }
    const Filas &entradas() const { return _entradas; }
    bool filtrosActivos() const;
    // The cards built so far (they are built as they scroll into view).
    int tarjetasConstruidas() const { return _construidas; }

private:
    // Tests reach the private members through it (tests/comun/acceso_prueba.h).
    friend struct AccesoPrueba;

    // Opens the entry dialog, for `entrada` or for a new entry.
    void _mostrarDialogo(const std::optional<Fila> &entrada = std::nullopt);
    void _mostrarFiltros();
    void _limpiarFiltros();
    void _confirmarEliminar(const Fila &entrada);

    void _cargarDatos();
    void _recargarEntradas();
    // Puts `entrada` in the list where a reload would put it, building only
    // its card, in place of the entry `id` (an edit) or of nothing (a new
    // entry); an empty `entrada` takes `id` out (deleted).
    void _ponerEntrada(std::optional<qint64> id, const Fila &entrada);
    // Whether the filters let `entrada` into the list.
    bool _coincide(const Fila &entrada) const;
    void _redibujar();
    void _construirTarjetas(int hasta);
    void _quizasMasTarjetas();
    QWidget *_buildCardEntrada(const Fila &entrada);
    QString _textoBanner() const;
    QWidget *_buildBannerFiltros();
    QWidget *_buildVacio();
    std::optional<qint64> _periodoPorDefecto() const;

    qint64 _docenteId;
    std::optional<qint64> _periodoId;

    bool _cargando = true;
    Filas _entradas;
    Filas _estudiantes;
    Filas _periodos;
    std::optional<qint64> _filtroEstudianteId;
    std::optional<qint64> _filtroPeriodoId;
    QDate _filtroDesde; // invalid = no bound
    QDate _filtroHasta;

    int _recargas = 0;          // reloads under way
    quint64 _ultimaRecarga = 0; // only the latest reload's answer is shown
    int _construidas = 0;

    QStackedWidget *_pila;
    QVBoxLayout *_contenido; // banner, then the empty state or the cards
    QScrollArea *_area = nullptr;
    QPointer<QLabel> _etiquetaBanner; // the banner's text, while it shows
    QVBoxLayout *_tarjetas = nullptr;
    QToolButton *_botonFiltros;
    QLabel *_puntoFiltros;
    QToolButton *_botonLimpiarFiltros;
    BotonFlotante *_nueva;
};
