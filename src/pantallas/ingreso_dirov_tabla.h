#pragma once
// The tables of grade entry's two views, over ModeloIngreso (by student) or
// ModeloIngresoPorRubro (by component): the fields, the period grade and the
// condition are painted, and the one field being typed in is a real line
// edit laid over its cell. A keystroke redraws its own row only.

#include "widgets/delegado_campos.h"

class TablaIngreso : public TablaCampos {
    Q_OBJECT
public:
    TablaIngreso(QAbstractItemModel *modelo, bool porEstudiante, const char *nombre);

    // Once the table stands under its style sheets: the fields' samples and
    // the rows' height.
    void preparar();
    int altoFila() const;
    // Under the rows, an empty bar as tall as a sideways scroll bar (the
    // names beside the parts: both show their rows at the same heights and
    // scroll over the same range).
    void reservarBarra();

    // The by-student view's sizes.
    static constexpr int kAnchoParte = 136;   // a part's column
    static constexpr int kAnchoNombres = 260; // the most the names' column takes
    static constexpr int kAltoFila = 46;      // a row
    static constexpr int kAnchoRelleno = 23;  // the least the filler column takes

private:
    class DelegadoIngreso;

    DelegadoIngreso *_delegado;
};

// The by-student view's three tables side by side, each as tall as the row:
// the names at their fixed width; the parts as wide as their columns while
// the row has room, narrower (scrolling sideways) when it has not; and the
// period grades and conditions in the rest, never narrower than their own
// columns, so that they always stay in view.
class FilaTablasIngreso : public QWidget {
public:
    FilaTablasIngreso(QWidget *nombres, QWidget *partes, QWidget *finales);

    // The widths the parts' columns take and the least the grades' table does.
    void setAnchos(int partes, int finales);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void _colocar();

    QWidget *_nombres, *_partes, *_finales;
    int _anchoPartes = 0, _anchoFinales = 0;
};
