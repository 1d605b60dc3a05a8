#pragma once
// The teacher's logbook of observations: dated entries, each optionally
// linked to a student and a period, newest first, with filters by student,
// period and dates, and the student field that searches as you type.

#include "servicios/base_datos.h"
#include "widgets/navegacion.h"

#include <QDate>
#include <QPointer>
#include <optional>

class BotonFlotante;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

class PantallaBitacora : public Pantalla {
    Q_OBJECT
public:
    // `periodoId`: the period preselected for a new entry, when there is one.
    PantallaBitacora(qint64 docenteId, std::optional<qint64> periodoId);

    qint64 docenteId() const { return _docenteId; }
    std::optional<qint64> periodoId() const { return _periodoId; }

    bool cargando() const;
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

    QVBoxLayout *_contenido; // banner, then the empty state or the cards
    QScrollArea *_area = nullptr;
    QPointer<QLabel> _etiquetaBanner; // the banner's text, while it shows
    QVBoxLayout *_tarjetas = nullptr;
    QToolButton *_botonFiltros;
    QLabel *_puntoFiltros;
    QToolButton *_botonLimpiarFiltros;
    BotonFlotante *_nueva;
};
