#pragma once
// The editor of grading schemes ("componentes") and their weighted parts
// ("subcomponentes"): one card per scheme with its total, the dialogs that
// create, rename, edit and delete, and, after an addition completes a
// scheme, the portfolio and project questions with the percentage split.

#include "servicios/base_datos.h"
#include "widgets/dialogos.h"
#include "widgets/navegacion.h"

#include <QFuture>
#include <QList>
#include <QSet>
#include <functional>

class CampoTexto;
class DialogoTrabajo;
class QPushButton;
class QScrollArea;
class QStackedLayout;

class PantallaGestionComponentes : public Pantalla {
    Q_OBJECT
public:
    PantallaGestionComponentes();

    // Whether a load is running (the loading view is shown).
    bool cargando() const;

private:
    // Tests reach the private members through it (tests/comun/acceso_prueba.h).
    friend struct AccesoPrueba;

    // The names a teacher may type, one "• " line each.
    static QString _nombresValidosTexto();

    // A scheme as loaded: its row and its active parts by id.
    struct Componente {
        Fila fila;
        Filas subcomponentes;
    };

    void _cargarComponentes();
    void _construirLista();
    QWidget *_construirCardComponente(const Componente &componente);
    QWidget *_construirPantallaVacia();
    void _crearComponente();
    void _editarComponente(const Componente &componente);
    void _eliminarComponente(const Componente &componente);
    void _crearSubcomponente(const Componente &componente);
    void _editarSubcomponente(const Fila &rubro);
    void _eliminarSubcomponente(const Fila &rubro);
    // The questions that follow an addition whose fresh parts reach 100 %.
    void _preguntarDespuesDeAgregar(const Fila &componente, const Filas &rubros);
    void _preguntarPortafolio(const Fila &componente, const Filas &rubros, std::function<void()> alTerminar);
    // `alFallar` gets the failure of reading the parts; later ones are shown here.
    void _preguntarProyecto(const Fila &componente, std::function<void(const QString &)> alFallar);
    QWidget *_buildOpcionPortafolio(const QColor &color, Dialogo *dialogo, const QString &icono, const QString &titulo,
                                    const QString &subtitulo, const QString &valor);
    // The name and percentage dialog of adding and editing a part.
    struct CamposSubcomponente {
        DialogoTrabajo *dialogo;
        CampoTexto *nombre;
        CampoTexto *porcentaje;
        QPushButton *guardar;
    };
    CamposSubcomponente _dialogoSubcomponente(const QString &titulo, const QString &etiquetaNombre,
                                              const QString &textoGuardar);
    // Runs a write job (the save of `dialogo`, when given: it stays while the
    // job runs, and with what was typed after a failure); on success reloads
    // and shows `exito`, on failure `prefijo` and the error.
    void _escribir(Escritura<void> trabajo, const QString &exito, const QString &prefijo,
                   DialogoTrabajo *dialogo = nullptr);
    // In red; over the screen, or over `origen` (a dialog) when given.
    void _mostrarError(const QString &texto, QWidget *origen = nullptr);
    void _mostrarExito(const QString &texto);

    QList<Componente> _componentes;
    QSet<qint64> _expandidos;

    QStackedLayout *_pila;
    QScrollArea *_area;
    QWidget *_lista;
    int _desplazamiento = 0; // scroll position kept across reloads
};
