#pragma once
// The floating action button of a page: a pill with an icon and a label (or
// a square with an icon alone, its tooltip saying what it does) that stays
// at the bottom-right corner of its parent, above the content. It covers
// nothing: on a page (Pantalla) the body ends above the band it stands in,
// so that a list scrolls above it, and another control's tooltip that would
// lie over it is moved aside.

#include <QColor>
#include <QPushButton>

class BotonFlotante : public QPushButton {
    Q_OBJECT
public:
    // `icono` is a Material icon name; an empty `texto` gives a square button.
    BotonFlotante(const QString &icono, const QString &texto, const QColor &color, QWidget *padre);
    ~BotonFlotante() override;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    class VigiaAyudas;

    void _colocar();
};
