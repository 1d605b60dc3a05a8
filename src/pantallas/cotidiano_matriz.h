#pragma once
// The daily-work matrix: every student of the group against every indicator
// of the period, painted in one widget, the names kept in view.

#include "cotidiano_individual.h"
#include "servicios/api.h"

#include <QWidget>

class QPainter;

// The matrix, painted in one widget: a heading row and one row per student,
// the names first and then one column per indicator.
class TablaMatrizCotidiano : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoNombre = 200, kAnchoColumna = 160, kSeparacion = 12;
    static constexpr int kAltoCabecera = 110, kAltoFila = 45;

    TablaMatrizCotidiano(const Filas &indicadores, const Api::MatrizCotidiano &matriz, QWidget *padre = nullptr);
    QSize sizeHint() const override;

    // What a cell shows: "--" without a score, else the score and, beneath
    // it, the achievement rounded to a whole number with halves up ("80%";
    // nothing beneath when the indicator's maximum is below 1).
    static QStringList lineasCelda(const Fila &celda);
    // The lines of row `fila` (0 = the first student) and column `columna`
    // (0 = the names).
    QStringList texto(int fila, int columna) const;
    // Paints the part `visible` of the first `columnas` columns (the names are the first).
    void pintar(QPainter &p, const QRect &visible, int columnas) const;
    // Keeps the names column in view at the left of `viewport` (the scroll
    // area's that holds the table) while the indicators scroll sideways,
    // and the heading row at its top while the students scroll.
    void fijarNombres(QWidget *viewport);
    // The columns, the names included.
    int columnas() const;
    // The name of row `fila` as drawn in its column (cut with "…"; `recortado` tells).
    QString nombreMostrado(int fila, bool *recortado = nullptr) const;

protected:
    void paintEvent(QPaintEvent *) override;
    bool event(QEvent *e) override;

private:
    QFont _fuenteNombre() const;

    Filas _indicadores;
    Api::MatrizCotidiano _matriz;
};
