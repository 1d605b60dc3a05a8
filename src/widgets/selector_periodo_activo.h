#pragma once
// The card in the main screen's header that shows the teacher's active
// school year and period, and the dialog "Seleccionar período" it opens,
// where choosing a period stores it as the teacher's active period.

#include "servicios/base_datos.h"

#include <QWidget>
#include <functional>

class AnilloFoco;
class QStackedLayout;
class Dialogo;

class SelectorPeriodoActivo : public QWidget {
    Q_OBJECT
public:
    // `onPeriodoCambiado` runs after a new active period was stored.
    SelectorPeriodoActivo(qint64 docenteId, std::function<void()> onPeriodoCambiado, QWidget *padre = nullptr);

    // Fallida: the period could not be read; a click reads it again.
    enum class Vista { Cargando, Periodo, SinPeriodo, Fallida };
    Vista vista() const { return _vista; }
    // The session's period the card shows (Api::periodoDeSesion; empty while
    // reading or when none).
    const Fila &periodoActivo() const { return _periodoActivo; }

protected:
    void mousePressEvent(QMouseEvent *e) override;
    // A Tab stop with the focus ring: Space or Enter opens the dialog.
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    // Tests reach the private members through it (tests/comun/acceso_prueba.h).
    friend struct AccesoPrueba;

    // Reads the school years and the stored active period, then opens the dialog.
    void _mostrarSelectorPeriodo();

    void _cargar();
    void _mostrarVista(Vista vista);
    QWidget *_construirTarjeta();
    QWidget *_construirTarjetaSinPeriodo();
    QWidget *_construirTarjetaFallida();
    void _abrirDialogo(const Filas &lectivos, const Fila &activo);
    QWidget *_construirTarjetaLectivo(Dialogo *dialogo, const Fila &lectivo, const Fila &activo);
    void _elegir(Dialogo *dialogo, const Fila &periodo, qint64 lectivoId, bool actual);

    qint64 _docenteId;
    std::function<void()> _onPeriodoCambiado;
    Fila _periodoActivo;
    Vista _vista = Vista::Cargando;
    QStackedLayout *_pila;
    QWidget *_contenido = nullptr;
    AnilloFoco *_anillo = nullptr;
};
