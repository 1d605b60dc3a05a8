#pragma once
// The banner under the main screen's header that warns that the active
// period is about to end, has ended or cannot be used. It changes nothing
// itself: its buttons run the actions it is given.

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

class AlertaPeriodo : public QWidget {
    Q_OBJECT
public:
    // `estado` and `mensaje` of the period's state, its days (0 when it has
    // none), the change button's action and the "Recordar Mañana" action.
    AlertaPeriodo(const QString &estado, const QString &mensaje, int dias, std::function<void()> onCambiarPeriodo,
                  std::function<void()> onRecordarManana, QWidget *padre = nullptr);

    // "Termina en 3 días", "Finalizó hace 1 día"; empty when the banner has no days line.
    static QString lineaDias(const QString &estado, int dias);

    QLabel *etiquetaTitulo() const { return _titulo; }
    QLabel *etiquetaDias() const { return _dias; }
    QPushButton *botonCambiar() const { return _cambiar; }
    QPushButton *botonRecordar() const { return _recordar; }

private:
    QLabel *_titulo = nullptr;
    QLabel *_dias = nullptr;
    QPushButton *_cambiar = nullptr;
    QPushButton *_recordar = nullptr;
};
