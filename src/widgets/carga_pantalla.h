#pragma once
// The one way a screen loads. A screen's page (Pantalla::carga()) holds its
// load's three states in one place: the ring while it loads, the screen's
// data once shown, or, when the read failed, "No se pudieron cargar los
// datos" with the reason and "Reintentar", which runs the same load again
// (never an empty list). While the data are not shown the actions that need
// them (requiereDatos) are off: the title bar's, a floating add button.
//
// A reload of data already shown keeps them on screen while it runs when the
// screen asks so (recargar); otherwise the ring takes their place, as at the
// first load. A reload that fails shows the failure too.

#include "asincrono.h"
#include "servicios/base_datos.h"

#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <QString>

class QScrollArea;

#include <functional>
#include <type_traits>
#include <utility>

namespace DetalleCarga {
// The type a Lectura answers (declared only, for decltype).
template <typename T>
T valorDe(const Lectura<T> &);
} // namespace DetalleCarga

class CargaPantalla : public QStackedWidget {
    Q_OBJECT
public:
    enum class Estado { Cargando, Mostrada, Fallida };

    explicit CargaPantalla(QWidget *padre = nullptr);

    // The page the data are laid in: a plain widget the screen gives a layout
    // of its own, or the widget it gives here in its place.
    QWidget *contenido() const { return _contenido; }
    void setContenido(QWidget *contenido);
    // The page of the data as a frameless, resizable scroll area: the
    // controls in it are the stops of Tab; with none, a page that does not
    // fit is a stop itself, scrolled by the keys (AreaDesplazable).
    QScrollArea *contenidoDesplazable();
    // A line in grey under the ring ("Cargando períodos...").
    void setTextoCargando(const QString &texto);

    Estado estado() const { return _estado; }
    // A load is under way (the data may show meanwhile, see above).
    bool cargando() const { return _enCurso; }
    // The data are on screen (also while a reload keeps them there).
    bool mostrada() const { return _estado == Estado::Mostrada; }
    bool fallida() const { return _estado == Estado::Fallida; }
    // Why the last load failed, as the notice shows it; empty unless failed.
    QString error() const { return _error; }

    // `accion` is enabled only while the data are shown (Mostrados), or
    // while the load has not failed (SinFalla: an action that may be chosen
    // while the data come, as a choice of the view they will show in).
    enum class Requisito { Mostrados, SinFalla };
    void requiereDatos(QWidget *accion, Requisito requisito = Requisito::Mostrados);

    // The screen's load: `leer()` makes the read (a Lectura) and
    // `mostrar(valor)` puts what it read on the page of the data (or calls
    // fallar()); the ring stands in their place meanwhile. The failure's
    // reason is `prefijo` followed by the error. "Reintentar" runs leer()
    // and mostrar() again. An answer of a load that a later one has
    // replaced is dropped. `despues(error)`, when given, runs once this load
    // has ended, shown (an empty error) or not.
    using Despues = std::function<void(const QString &error)>;
    template <typename Leer, typename Mostrar>
    void cargar(const QString &prefijo, Leer leer, Mostrar mostrar, Despues despues = {})
    {
        _leer(false, prefijo, std::move(leer), std::move(mostrar), std::move(despues));
    }
    // The same, keeping the data shown while it runs (a reload after a
    // save); the ring when none are shown.
    template <typename Leer, typename Mostrar>
    void recargar(const QString &prefijo, Leer leer, Mostrar mostrar, Despues despues = {})
    {
        _leer(true, prefijo, std::move(leer), std::move(mostrar), std::move(despues));
    }

    // From `mostrar` (during which mostrada() already holds): what was read
    // cannot be shown (an answer that says it failed); the notice shows
    // `razon`.
    void fallar(const QString &razon) { _fallar(_serie, razon); }

signals:
    void estadoCambiado(CargaPantalla::Estado estado);

private:
    template <typename Leer, typename Mostrar>
    void _leer(bool conservar, const QString &prefijo, Leer leer, Mostrar mostrar, Despues despues)
    {
        const int serie = _empezar(conservar, [this, prefijo, leer, mostrar] { cargar(prefijo, leer, mostrar); });
        using T = decltype(DetalleCarga::valorDe(std::declval<std::invoke_result_t<Leer &>>()));
        Asincrono::llamar(
            this, leer(),
            [this, serie, mostrar, despues](const T &valor) mutable {
                if (!_vigente(serie))
                    return;
                _leida();
                mostrar(valor);
                _terminar(serie);
                if (despues)
                    despues(_error);
            },
            [this, serie, prefijo, despues](const QString &error) {
                if (!_vigente(serie))
                    return;
                _fallar(serie, prefijo + error);
                if (despues)
                    despues(_error);
            });
    }
    int _empezar(bool conservar, std::function<void()> reintentar);
    bool _vigente(int serie) const { return serie == _serie; }
    void _leida();
    void _terminar(int serie);
    void _fallar(int serie, const QString &razon);
    void _ponerEstado(Estado estado);
    void _habilitarAcciones();
    void _quitarAviso();

    QWidget *_anillo;
    QWidget *_contenido;
    QWidget *_aviso = nullptr;
    QString _textoCargando;
    Estado _estado = Estado::Cargando;
    bool _enCurso = false;
    int _serie = 0;
    QString _error;
    std::function<void()> _reintentar;
    struct Accion {
        QPointer<QWidget> widget;
        Requisito requisito;
    };
    QList<Accion> _acciones;
};
