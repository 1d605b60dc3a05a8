#pragma once
// A heading that opens and closes the content under it on a click: the
// cards of school years and the sections of schools.

#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QVBoxLayout;

class Desplegable : public QWidget {
public:
    struct Opciones {
        // Around the heading, inside the clickable row.
        QMargins margenes{12, 10, 12, 10};
        // The arrow's icons. A label named "flecha" inside the heading is
        // the arrow; without one, an arrow is added at the heading's right.
        QString flechaCerrado = QStringLiteral("expand_more");
        QString flechaAbierto = QStringLiteral("expand_less");
        // A light tint on the heading under the pointer.
        bool resaltar = true;
    };

    // The content is built by `construir` each time it opens and dropped
    // when it closes. `alCambiar` hears the changes the user makes.
    Desplegable(QWidget *cabeza, std::function<QWidget *()> construir, bool abierto,
                std::function<void(bool)> alCambiar, const Opciones &opciones, QWidget *padre = nullptr);
    Desplegable(QWidget *cabeza, std::function<QWidget *()> construir, bool abierto,
                std::function<void(bool)> alCambiar, QWidget *padre = nullptr)
        : Desplegable(cabeza, std::move(construir), abierto, std::move(alCambiar), Opciones(), padre)
    {
    }
    // A content built once, shown while open.
    Desplegable(QWidget *cabeza, QWidget *cuerpo, bool abierto, std::function<void(bool)> alCambiar,
                const Opciones &opciones, QWidget *padre = nullptr);

    bool abierto() const { return _abierto; }
    void setAbierto(bool abierto, bool porUsuario = false);

private:
    void _armar(QWidget *cabeza, const Opciones &opciones);

    std::function<QWidget *()> _construir;
    std::function<void(bool)> _alCambiar;
    QString _flechaCerrado, _flechaAbierto;
    bool _abierto = false;
    QLabel *_flecha = nullptr;
    QVBoxLayout *_cuerpo = nullptr;
    QPointer<QWidget> _contenido;
    QWidget *_fijo = nullptr;
};
