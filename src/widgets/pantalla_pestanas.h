#pragma once
// The shell of the screens of two tabs whose first lists a group's items
// and whose second fills in, student by student, the item chosen in it (the
// instruments, the evidence portfolio), each row saving itself after a
// pause in typing: the bar of tabs with its pages, the second tab's
// notices, the rounded sheet of the students' rows with the band that heads
// it, the rows' delayed save and the item's create and edit dialog. The
// screen lays the bar and the pages out and fills them.

#include "widgets/dialogo_trabajo.h"
#include "widgets/navegacion.h"
#include "widgets/pestanas.h"

class GuardadoDiferido;
class QHBoxLayout;
class QLabel;
class QStackedLayout;
class QVBoxLayout;

class PantallaPestanas : public Pantalla {
    Q_OBJECT
public:
    ~PantallaPestanas() override;

    int pestana() const;
    // Shows page `indice`; as a click on its tab, it takes the focus to the
    // page's first field.
    void mostrarPestana(int indice);
    int guardadosPendientes() const;

protected:
    // A tab: its Material icon and its label.
    struct Pestana {
        QString icono, texto;
    };
    // `nombreBarra` names the bar of tabs; `queGuarda` what a row holds, for
    // the back arrow's message when its saves fail ("las notas").
    PantallaPestanas(const QString &titulo, const QString &nombreBarra, const Pestana &primera, const Pestana &segunda,
                     const QString &queGuarda);

    // The rows' saves; the back arrow writes what was typed first.
    GuardadoDiferido *guardado() const { return _guardado; }

    // The bar goes over the pages; the screen adds the two pages in order.
    PestanasConIcono *barraPestanas() const { return _barra; }
    QWidget *paginas() const { return _paginas; }
    void agregarPagina(QWidget *pagina);
    // Page `indice` is about to show: a page the screen builds when it first
    // shows is built here.
    virtual void paginaPorMostrar(int) {}

    // What the second tab shows while the first lists nothing: an icon over
    // `texto` and a button that goes to the first tab.
    QWidget *avisoSinElementos(const QString &texto, const QString &textoBoton);
    // What it shows while nothing is chosen (given a stretch of its own).
    static QLabel *etiquetaSinSeleccion(const QString &texto);
    // The sheet of the students' rows: a rounded white card named `nombre`;
    // answers its column, which the sheet's band heads.
    static QVBoxLayout *hoja(const QString &nombre);
    // The band on top of the sheet, named `nombre`, in `fondo`, its upper
    // corners rounded to lie inside the sheet's border; answers its row,
    // whose items are `espacio` apart.
    static QHBoxLayout *banda(const QString &nombre, const QColor &fondo, int espacio);

    // The item's create and edit dialog, filled and driven by the screen's
    // function that opens it.
    class DialogoItem : public DialogoTrabajo {
    public:
        using DialogoTrabajo::alCambiarOcupado;
        using DialogoTrabajo::DialogoTrabajo;
    };

private:
    // After a change of tab: the focus to the first field of page `indice`.
    void _enfocarPagina(int indice);

    GuardadoDiferido *_guardado;
    QString _iconoPrimera;
    PestanasConIcono *_barra;
    QWidget *_paginas;
    QStackedLayout *_pilaPaginas;
};
