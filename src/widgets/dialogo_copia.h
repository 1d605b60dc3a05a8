#pragma once
// The dialog that copies into the current group what another group has (its
// exams, its topics and indicators): the other groups in a drop-down, a box
// that tells what the chosen one holds, and "Copiar", enabled once a group is
// chosen. "Copiar" closes the dialog; the screen then runs its copy.
//
// The screen gives what differs: its texts and look, the job that lists the
// groups (rows with "id" and "nombre", and whatever the box tells) and what
// the copy does with the chosen group.

#include "servicios/base_datos.h"
#include "widgets/dialogos.h"

#include <QFuture>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

class DialogoCopia : public Dialogo {
    Q_OBJECT
public:
    struct Textos {
        QString titulo;        // "Copiar exámenes"
        QString indicacion;    // the line over the drop-down
        QString aviso;         // a warning under the box; empty: none
        QString sinCandidatos; // told instead of the dialog when no other group qualifies
        // What the chosen group holds, for the box.
        std::function<QString(const Fila &grupo)> contenido;
    };
    // What the screens draw their own way; the defaults are the instrument
    // screens' look. A style left empty takes the default.
    struct Aspecto {
        // The icon and a title of 20 px in a row of the content, in place of
        // the dialog's own title.
        bool tituloEnContenido = false;
        int anchoMaximo = 520;
        QString estiloIndicacion; // empty: a plain label
        QString estiloRotulo;     // "Grupo origen"
        QString estiloInfo;       // the box
    };

    DialogoCopia(QWidget *origen, const Textos &textos, const Aspecto &aspecto, const Filas &grupos);

    // The group chosen, once there is one.
    std::optional<qint64> elegido() const { return _elegido; }

    // Lists the groups with `grupos`; with none it tells textos.sinCandidatos
    // over `pantalla`, otherwise it opens the dialog. Once closed with a
    // group chosen, `copiar` runs with it (never after `pantalla` is gone).
    static void ofrecer(QWidget *pantalla, const Textos &textos, const Aspecto &aspecto, Lectura<Filas> grupos,
                        std::function<void(qint64 origen)> copiar);

private:
    void _elegir(int indice);

    Textos _textos;
    Filas _grupos;
    std::optional<qint64> _elegido;
    QComboBox *_lista;
    QLabel *_info;
    QPushButton *_copiar;
};
