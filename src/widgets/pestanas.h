#pragma once
// The tab bar of the screens with two pages (the instruments, the evidence
// portfolio): tabs sharing the width, each with its icon right before its
// label, the pair centred; the selected tab in the primary colour, bold,
// underlined.

#include <QTabBar>

class PestanasConIcono : public QTabBar {
    Q_OBJECT
public:
    explicit PestanasConIcono(QWidget *padre = nullptr);
    // The gap between a tab's icon and its label.
    static constexpr int kSeparacion = 8;
    // Where the icon and the label of tab `i` are drawn.
    QRect rectIcono(int i) const;
    QRect rectTexto(int i) const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QFont _fuente(bool seleccionada) const;
};
