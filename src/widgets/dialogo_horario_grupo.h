#pragma once
// The weekly schedule of a group: lesson blocks (weekday, start time,
// number of lessons), marks for blocks that clash inside the schedule or
// with another group of the teacher, and the save that replaces them all.

#include "servicios/base_datos.h"
#include "widgets/dialogo_trabajo.h"

#include <QMap>
#include <QSet>
#include <functional>
#include <optional>

class BotonCampo;
class CargaPantalla;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class AnilloProgreso;

class DialogoHorarioGrupo : public DialogoTrabajo {
    Q_OBJECT
public:
    // Shown with abrir(); it deletes itself once closed. After a successful
    // save it closes and then calls `onGuardado`.
    DialogoHorarioGrupo(qint64 grupoId, const QString &tituloGrupo, std::function<void()> onGuardado,
                        QWidget *origen = nullptr);

    // One editable block.
    struct Bloque {
        std::optional<int> diaSemana;
        QString hora;     // "HH:mm", or empty
        QString duracion; // the number of lessons as typed
    };
    // A block from a horario_periodo row (a stored 2 lessons reads "2.0").
    static Bloque bloqueDesdeDB(const Fila &fila);
    // The number of lessons of a typed text (point as decimal separator,
    // blanks around allowed), or none when it does not read as a finite
    // number.
    static std::optional<double> leerDuracion(const QString &texto);
    // A start time written as "HH:mm" ("7:05" -> "07:05"); other text trimmed.
    static QString normalizarHora(const QString &hora);
    // The positions of blocks that share weekday and start time with another.
    static QSet<int> calcularConflictosInternos(const QList<Bloque> &bloques);
    // The first failing message of the schedule, or an empty text.
    static QString validar(const QList<Bloque> &bloques, const QSet<int> &internos, const QMap<int, QString> &externos);
    // Sum of the readable numbers of lessons.
    static double totalSemanal(const QList<Bloque> &bloques);

    static const QList<std::pair<int, QString>> &dias();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    struct FilaBloque {
        QFrame *marco;
        QLabel *icono;
        QComboBox *dia;
        BotonCampo *hora;
        QLineEdit *duracion;
    };

    void _cargarHorario();
    void _construir();
    // The fixed height of the rows, from the window's.
    void _ajustarAltura();
    void _construirFilas();
    void _recalcularConflictos();
    void _verificarConflictosExternos();
    // The clash query of the blocks as they are: records and their positions.
    Filas _consultaExterna(QList<int> &posiciones) const;
    QMap<int, QString> _mapearExternos(const Filas &conflictos, const Filas &consulta, const QList<int> &posiciones) const;
    void _agregarBloque();
    void _eliminarBloque(int i);
    void _seleccionarHora(int i);
    bool _bloqueEnConflicto(int i) const;
    QString _tooltipConflicto(int i) const;
    void _actualizarMarcas();
    void _actualizarTotal();
    void _guardar();
    void _guardarValidado();
    void _setGuardando(bool guardando);

    qint64 _grupoId;
    std::function<void()> _onGuardado;
    QList<Bloque> _bloques;
    QSet<int> _conflictosInternos;
    QMap<int, QString> _conflictosExternos;
    bool _verificandoExternos = false;
    bool _verificacionPendiente = false;

    QVBoxLayout *_cuerpo;
    // The ring, the blocks once read, or the failed read with "Reintentar".
    CargaPantalla *_carga;
    class QScrollArea *_area;
    QWidget *_columna;
    QWidget *_aviso;
    QWidget *_encabezados;
    QVBoxLayout *_filasLayout;
    QList<FilaBloque> _filas;
    QPushButton *_agregar;
    QWidget *_cajaTotal;
    QLabel *_total;
    QPushButton *_cancelar;
    QPushButton *_guardarBoton;
    AnilloProgreso *_anillo;
};
