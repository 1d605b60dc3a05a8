#pragma once
// The side menu of the main screen: a panel that slides in from the left
// over a dimmed screen, with the teacher's name and e-mail on a blue band,
// one row per entry and the version; a click outside it or Escape closes it.
// While open, Tab goes round its entries only; it opens on the first one and,
// closed, gives the focus back where it was.

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QFrame;
class QPropertyAnimation;

class MenuLateral : public QWidget {
public:
    struct Entrada {
        QString icono, titulo, subtitulo;
        std::function<void()> accion;
    };

    // Covers `padre` while open; an entry closes the menu and runs its action.
    MenuLateral(QWidget *padre, const QString &nombre, const QString &email, const QList<Entrada> &entradas);

    void abrir();
    void cerrar();
    // Follows the size of `padre`.
    void recolocar();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool focusNextPrevChild(bool siguiente) override;

private:
    QFrame *_panel;
    QPointer<QWidget> _focoAnterior;
    QPropertyAnimation *_animacion;
};
