#pragma once
// The floating action button of a page: a pill with an icon and a label
// that stays at the bottom-right corner of its parent, above the content.

#include <QColor>
#include <QPushButton>

class BotonFlotante : public QPushButton {
    Q_OBJECT
public:
    // `icono` is a Material icon name; an empty `texto` gives a round button.
    BotonFlotante(const QString &icono, const QString &texto, const QColor &color, QWidget *padre);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void _colocar();
};
