// Every stop of Tab shows that it has the keyboard's focus. Tab goes round
// each screen and dialog until the focus is back where it began; at every
// stop the control is visible, inside its window or dialog, and its area is
// painted otherwise than the same control in the same place without the
// focus (for a field, along its edge: its caret does not count).

#include "comun/base_promedios.h"
#include "comun/entorno.h"
#include "comun/grupo_cotidiano.h"
#include "comun/gui.h"
#include "comun/tarjetas_evidencia.h"
#include "pantallas/centros.h"
#include "pantallas/cotidiano.h"
#include "pantallas/crear_grupo.h"
#include "pantallas/dashboard.h"
#include "pantallas/estudiantes_grupo.h"
#include "pantallas/gestion_componentes.h"
#include "pantallas/gestion_periodos.h"
#include "pantallas/ingreso_dirov.h"
#include "pantallas/backup.h"
#include "pantallas/pantalla_bitacora.h"
#include "pantallas/pantalla_detalle_grupo.h"
#include "pantallas/pantalla_examen.h"
#include "pantallas/pantalla_indicadores.h"
#include "pantallas/pantalla_portafolio.h"
#include "pantallas/pantalla_tareas.h"
#include "pantallas/recuperar_password.h"
#include "pantallas/pantalla_portafolio_evidencias.h"
#include "pantallas/pantalla_proyecto.h"
#include "pantallas/promedio_final.h"
#include "pantallas/registro_diario.h"
#include "rovavad_dirov_tulmera.h"
#include "servicios/api.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogo_horario_grupo.h"
#include "widgets/dialogos.h"
#include "widgets/mensajes.h"
#include "widgets/navegacion.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <QtTest>
#include <functional>
#include <memory>
#include "comun/principal.h"

using namespace Prueba;

namespace {

// Where Tab goes round: a screen, or the dialog open over it; `ventana`
// is the window both are drawn in.
struct Lugar {
    Lugar() = default;
    Lugar(QWidget *l, QWidget *v, QAbstractButton *a = nullptr) : lugar(l), ventana(v), abridor(a) {}
    QPointer<QWidget> lugar;
    QWidget *ventana = nullptr;
    // A dialog opened by this button of `lugar` is gone round instead
    // (also one that runs a loop of its own while open).
    QPointer<QAbstractButton> abridor;
};

// A stop: the control that has the focus or, in a grid, the cell where it
// is (the grid itself, or the field open over that cell).
struct Parada {
    QPointer<QWidget> control;
    QPointer<QAbstractItemView> vista;
    int fila = -1, columna = -1;
    QRect area;         // in the window
    bool celda = false; // a painted cell: the whole area counts
    QString nombre;
    bool mismaQue(const Parada &o) const
    {
        return vista ? vista == o.vista && fila == o.fila && columna == o.columna : control == o.control;
    }
};

QString describir(QWidget *w)
{
    QString d = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        d += QLatin1Char('#') + w->objectName();
    if (auto *b = qobject_cast<QAbstractButton *>(w); b && !b->text().isEmpty())
        d += QStringLiteral(" \"") + b->text() + QLatin1Char('"');
    if (!w->toolTip().isEmpty())
        d += QStringLiteral(" [") + w->toolTip() + QLatin1Char(']');
    for (QWidget *p = w->parentWidget(); p && d.count(QLatin1Char('<')) < 2; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            d += QStringLiteral(" <") + p->objectName();
    return d;
}

Parada paradaActual(QWidget *ventana)
{
    Parada p;
    QWidget *f = QApplication::focusWidget();
    p.control = f;
    if (!f)
        return p;
    auto *vista = qobject_cast<QAbstractItemView *>(f);
    // An open field of a grid lies on its viewport.
    if (!vista && f->parentWidget())
        if (auto *v = qobject_cast<QAbstractItemView *>(f->parentWidget()->parentWidget());
            v && v->viewport() == f->parentWidget())
            vista = v;
    QRect area(f->mapTo(ventana, QPoint(0, 0)), f->size());
    p.nombre = describir(f);
    if (vista && vista->currentIndex().isValid()) {
        p.vista = vista;
        p.fila = vista->currentIndex().row();
        p.columna = vista->currentIndex().column();
        p.nombre += QStringLiteral(" (celda %1, %2)").arg(p.fila).arg(p.columna);
        if (f == vista) {
            const QRect r = vista->visualRect(vista->currentIndex());
            area = QRect(vista->viewport()->mapTo(ventana, r.topLeft()), r.size());
            p.celda = true;
        }
    }
    p.area = area;
    return p;
}

// The stop's area as drawn now, with a margin for a ring drawn around it.
constexpr int kFuera = 3, kDentro = 4;
QImage imagen(QWidget *ventana, const Parada &p)
{
    return ventana->grab(p.area.adjusted(-kFuera, -kFuera, kFuera, kFuera)).toImage();
}

// Whether two pictures of a stop differ where a focus mark shows: in a
// painted cell anywhere, for a control along its edge.
bool distintas(const QImage &a, const QImage &b, bool celda)
{
    if (a.size() != b.size())
        return true;
    const int borde = kFuera + kDentro;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool enBorde = x < borde || y < borde || x >= a.width() - borde || y >= a.height() - borde;
            if ((celda || enBorde) && a.pixel(x, y) != b.pixel(x, y))
                return true;
        }
    return false;
}

// Whether the stop shows a mark of the focus: its picture with the focus and
// without it, in the same place. The window made inactive for a moment takes
// the focus from every control, and gives it back, without moving anything.
bool conMarca(QWidget *ventana, const Parada &p)
{
    const QImage con = imagen(ventana, p);
    QApplication::setActiveWindow(nullptr);
    const QImage sin = imagen(ventana, p);
    QApplication::setActiveWindow(ventana);
    return distintas(con, sin, p.celda);
}

// Whether the focus is on a control inside `lugar`.
bool dentro(QWidget *lugar)
{
    QWidget *f = QApplication::focusWidget();
    return f && f != lugar && lugar->isAncestorOf(f);
}

// The card of a dialog, or the screen itself: what a stop must lie inside.
QRect marco(const Lugar &l)
{
    QWidget *caja = l.lugar;
    if (auto *d = qobject_cast<Dialogo *>(l.lugar.data()))
        for (QWidget *w = d->etiquetaTitulo(); w && w != d; w = w->parentWidget())
            caja = w;
    return QRect(caja->mapTo(l.ventana, QPoint(0, 0)), caja->size());
}

// Goes round `l` with Tab; answers the stops that fail, one a line.
QStringList recorrer(const Lugar &l)
{
    QStringList fallos;
    QWidget *ventana = l.ventana;
    // A walk begins on a stop of Tab (the login card takes the focus only
    // as the screen opens).
    if (!dentro(l.lugar) || !(QApplication::focusWidget()->focusPolicy() & Qt::TabFocus)) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : ventana, Qt::Key_Tab);
        procesarEventos();
    }
    if (!dentro(l.lugar))
        return {QStringLiteral("Tab no lleva el foco a ningún control")};
    const QRect caja = marco(l);
    auto *dialogo = qobject_cast<Dialogo *>(l.lugar.data());
    Parada anterior = paradaActual(ventana);
    const Parada primera = anterior;
    const auto revisar = [&](const Parada &p) {
        QWidget *c = p.control;
        // A dialog's "×" does what Esc does: no stop of Tab.
        if (dialogo && qobject_cast<QToolButton *>(c) && c->toolTip() == QStringLiteral("Cerrar"))
            fallos << QStringLiteral("la × de cerrar toma el foco: ") + p.nombre;
        if (!c->isVisible() || c->visibleRegion().isEmpty())
            fallos << QStringLiteral("invisible: ") + p.nombre;
        else if (!caja.intersects(p.area) || !QRect(QPoint(0, 0), ventana->size()).contains(p.area.center()))
            fallos << QStringLiteral("fuera de la ventana: ") + p.nombre;
        else if (!conMarca(ventana, p))
            fallos << QStringLiteral("sin marca de foco: ") + p.nombre;
        if (QApplication::focusWidget() != c)
            fallos << QStringLiteral("el foco no vuelve a: ") + p.nombre;
    };
    revisar(anterior);
    // In a dialog the buttons of its action row come after its fields: going
    // round, they are one run of stops.
    const auto esAccion = [dialogo](const Parada &p) { return dialogo && dialogo->acciones()->indexOf(p.control) >= 0; };
    QList<bool> acciones{esAccion(anterior)};
    QStringList nombres{anterior.nombre};
    const auto enOrden = [&] {
        int cambios = 0;
        for (int i = 0; i < acciones.size(); ++i)
            cambios += acciones.at(i) != acciones.at((i + 1) % acciones.size());
        if (cambios > 2)
            fallos << QStringLiteral("los botones no quedan al final: ") + nombres.join(QStringLiteral(" → "));
        return fallos;
    };
    for (int paso = 0; paso < 150; ++paso) {
        QWidget *antes = QApplication::focusWidget();
        QTest::keyClick(antes, Qt::Key_Tab);
        procesarEventos();
        if (!dentro(l.lugar)) {
            fallos << QStringLiteral("Tab sale de la pantalla desde: ") + anterior.nombre + QStringLiteral(" a ")
                          + (QApplication::focusWidget() ? describir(QApplication::focusWidget())
                                                         : QStringLiteral("nada"));
            return fallos;
        }
        Parada actual = paradaActual(ventana);
        if (actual.mismaQue(primera))
            return enOrden();
        if (actual.mismaQue(anterior)) {
            fallos << QStringLiteral("Tab no avanza desde: ") + anterior.nombre;
            return fallos;
        }
        revisar(actual);
        acciones << esAccion(actual);
        nombres << actual.nombre;
        anterior = actual;
    }
    fallos << QStringLiteral("Tab no vuelve al comienzo en 150 pasos");
    return fallos;
}

// ---------------------------------------------------------------- screens

Pantalla *abrirEn(Ventana &v, Pantalla *p)
{
    v.abrir(p);
    asentar();
    return p;
}

// The dialog that the button `abridor` of `raiz` opens.
Lugar enDialogo(Ventana &v, QWidget *raiz, const QString &abridor)
{
    QAbstractButton *b = boton(raiz, abridor);
    if (!b)
        return {};
    return {raiz, &v, b};
}

// The period of a group of this year that holds today (the second one,
// made to last until the year's end, from July on).
qint64 periodoDeHoy(const GrupoCotidiano &g)
{
    const int anno = QDate::currentDate().year();
    ejecutar("UPDATE periodo SET fecha_fin = ? WHERE id = ?", {QString("%1-12-31").arg(anno), g.periodo2});
    ejecutar("UPDATE periodo_lectivo SET fecha_fin = ? WHERE id = ?", {QString("%1-12-31").arg(anno), g.lectivo});
    return QDate::currentDate().month() <= 6 ? g.periodo : g.periodo2;
}

Lugar bitacora(Ventana &v, const QString &dialogo)
{
    const GrupoCotidiano g = crearGrupoCotidiano();
    insertar("bitacora_docente", {{"docente_id", g.docente},
                                  {"fecha", "2024-03-01"},
                                  {"descripcion", "Llegó tarde"},
                                  {"periodo_id", g.periodo},
                                  {"estudiante_id", g.ana}});
    Pantalla *p = abrirEn(v, new PantallaBitacora(g.docente, g.periodo));
    return dialogo.isEmpty() ? Lugar{p, &v} : enDialogo(v, p, dialogo);
}

Lugar estudiantes(Ventana &v, bool agregar)
{
    const GrupoCotidiano g = crearGrupoCotidiano();
    insertar("estudiante", {{"nombre", "Marta"}, {"apellido1", "Vargas"}, {"email", "marta@correo.cr"}});
    insertar("estudiante", {{"nombre", "Pedro"}, {"apellido1", "Ulate"}});
    Pantalla *p = abrirEn(v, new PantallaEstudiantesGrupo(g.grupo, "Matemáticas - 7-1", "Liceo Central",
                                                          "Año lectivo 2024"));
    return agregar ? enDialogo(v, p, "Agregar") : Lugar{p, &v};
}

Lugar horario(Ventana &v)
{
    const GrupoCotidiano g = crearGrupoCotidiano();
    insertar("horario_periodo",
             {{"grupo_id", g.grupo}, {"dia_semana", 1}, {"hora_inicio", "07:00"}, {"duracion_lecciones", 2}});
    auto *d = new DialogoHorarioGrupo(
        g.grupo, "Matemáticas - 7-1", [] {}, &v);
    d->abrir();
    esperarQue([d] { return boton(d, "Agregar lección") != nullptr; });
    asentar();
    return {d, &v};
}

Lugar registro(Ventana &v)
{
    const GrupoCotidiano g = crearGrupoCotidiano(0, QDate::currentDate().year());
    esperar(Api::establecerPeriodoActivoDocente(g.docente, periodoDeHoy(g), g.lectivo));
    const qint64 rubrica =
        sql("SELECT rubrica_id FROM grupo WHERE id = ?", {g.grupo}).first().value("rubrica_id").toLongLong();
    insertar("rubro", {{"rubrica_id", rubrica}, {"valor", 10}, {"observaciones", "Asistencia"}});
    insertar("horario_periodo", {{"grupo_id", g.grupo},
                                 {"dia_semana", QDate::currentDate().dayOfWeek()},
                                 {"hora_inicio", "07:00"},
                                 {"duracion_lecciones", 1}});
    auto *p = new PantallaRegistroDiario(g.grupo, g.docente, "Matemáticas - 7-1", "Liceo Central", "2026");
    abrirEn(v, p);
    esperarQue([p] { return !p->cargando() && !p->cargandoBloques(); });
    asentar();
    return {p, &v};
}

// A group whose daily work has a topic with one indicator.
GrupoCotidiano conIndicador()
{
    const GrupoCotidiano g = crearGrupoCotidiano();
    const qint64 tema = esperar(
        Api::crearTemaEvaluacion(g.grupo, g.periodo, g.rubro, "Lectura", 0, "2024-03-04", "2024-03-08"));
    esperar(Api::crearIndicador(g.grupo, g.periodo, g.rubro, tema, "Comprende", 10, "2024-03-04", "2024-03-08"));
    return g;
}

Lugar cotidiano(Ventana &v)
{
    const GrupoCotidiano g = conIndicador();
    auto *c = new PantallaCotidiano(g.grupo, "Matemáticas - 7-1", g.periodo, "I Periodo", g.rubro);
    abrirEn(v, c);
    esperarQue([c] { return boton(c, "Calificar indicadores") != nullptr; });
    pulsar(boton(c, "Calificar indicadores"));
    asentar();
    return {c, &v};
}

// The project: its phases, their "Nueva fase" dialog, or the scores of its
// phase (a grid of fields).
Lugar proyecto(Ventana &v, const QString &que)
{
    const GrupoCotidiano g = crearGrupoCotidiano();
    const qint64 rubrica =
        sql("SELECT rubrica_id FROM grupo WHERE id = ?", {g.grupo}).first().value("rubrica_id").toLongLong();
    const qint64 rubro = insertar("rubro", {{"rubrica_id", rubrica}, {"valor", 30}, {"observaciones", "Proyecto"}});
    insertar("proyecto_fase", {{"grupo_id", g.grupo},
                               {"rubro_base_id", rubro},
                               {"periodo_id", g.periodo},
                               {"nombre", "Propuesta"},
                               {"puntos", 20},
                               {"orden", 1},
                               {"fecha_entrega", "2024-03-10"}});
    auto *p = new PantallaProyecto(g.grupo, rubro, 30, "Proyecto", "Matemáticas - 7-1", g.periodo, "I Periodo");
    abrirEn(v, p);
    if (que == "nueva" || que == "editar")
        return enDialogo(v, p, que == "nueva" ? "Nueva fase" : "Editar");
    if (que == "notas") {
        p->mostrarPestana(1);
        for (QWidget *chip : p->findChildren<QWidget *>("chipItem"))
            if (chip->isVisible())
                QTest::mouseClick(chip, Qt::LeftButton);
        const Filas matriculas = sql("SELECT id FROM grupo_estudiante WHERE grupo_id = ?", {g.grupo});
        esperarQue([&] {
            return std::all_of(matriculas.begin(), matriculas.end(),
                               [p](const Fila &m) { return p->notaEditable(m.value("id").toLongLong()); });
        });
        asentar();
    }
    return {p, &v};
}

// The evidences: their cards, the notes of the one chosen (a grid), or the
// dialog of a new one.
Lugar evidencias(Ventana &v, const QString &que)
{
    const GrupoCotidiano g = crearGrupoCotidiano();
    insertar("portafolio_evidencia",
             {{"grupo_id", g.grupo}, {"periodo_id", g.periodo}, {"titulo", "Mapa"}, {"fecha", "2024-03-05"}});
    auto *p = new PantallaPortafolioEvidencias(g.grupo, g.periodo, "I Periodo", "Matemáticas - 7-1");
    abrirEn(v, p);
    if (que == "dialogo")
        return enDialogo(v, p, "Nueva evidencia");
    if (que == "notas")
        if (tocarTarjeta(p, 0)) {
            esperarQue([p] { return p->pestana() == 1 && p->vistaAnotaciones()->isVisible(); });
            asentar();
        }
    return {p, &v};
}

// Grade entry by part, its "Concepto" chosen: a grid of fields.
Lugar ingresoDeNotas(Ventana &v)
{
    const GrupoPromedios g = crearGrupoPromedios(1, {{"Examenes", 60}, {"Concepto", 40}});
    matricular(g, "Ana", "Rojas");
    matricular(g, "Luis", "Soto");
    insertar("periodo_activo_docente",
             {{"docente_id", g.docente}, {"periodo_lectivo_id", g.lectivo}, {"periodo_id", g.periodos.first()}});
    const Fila activo{{"periodo_id", g.periodos.first()},
                      {"periodo_nombre", "I Trimestre"},
                      {"periodo_lectivo_id", g.lectivo}};
    Pantalla *p = abrirEn(v, new PantallaIngresoDirov(g.grupo, g.titulo, "Año lectivo 2026", g.rubrica, activo,
                                                      g.docente, g.lectivo, 70));
    auto *combo = p->findChild<QComboBox *>("comboRubro");
    esperarQue([combo] { return combo->count() > 1; });
    const int i = combo->findData(g.rubros.at(1));
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    asentar();
    return {p, &v};
}

Lugar promedios(Ventana &v, bool desglose)
{
    const GrupoPromedios g = crearGrupoPromedios(2);
    calificar(matricular(g, "Ana", "Rojas"), g.periodos.first(), g.rubros.first(), 90);
    matricular(g, "Luis", "Soto");
    Pantalla *p = abrirEn(v, new PantallaPromedioFinal(g.grupo, g.titulo, g.rubrica, g.lectivo));
    return desglose ? enDialogo(v, p, "Ver desglose") : Lugar{p, &v};
}

Lugar principal(Ventana &v)
{
    const GrupoCotidiano g = crearGrupoCotidiano(0, QDate::currentDate().year());
    esperar(Api::establecerPeriodoActivoDocente(g.docente, periodoDeHoy(g), g.lectivo));
    Pantalla *p = abrirEn(v, new PantallaDashboard(g.docente, "Ana Mora", "ana@correo.cr"));
    // The school's section opened, its group's row shown.
    for (QWidget *d : p->findChildren<QWidget *>("desplegable"))
        if (!d->property("abierto").toBool() && d->isVisible())
            QTest::mouseClick(d->findChild<QWidget *>("cabezaDesplegable"), Qt::LeftButton);
    esperarQue([p] { return p->findChild<QWidget *>("filaGrupo") && p->findChild<QWidget *>("filaGrupo")->isVisible(); });
    asentar();
    return {p, &v};
}

Lugar annosLectivos(Ventana &v)
{
    crearGrupoCotidiano();
    return {abrirEn(v, new PantallaGestionPeriodos()), &v};
}

Lugar componentes(Ventana &v)
{
    crearGrupoCotidiano();
    return {abrirEn(v, new PantallaGestionComponentes()), &v};
}

Lugar centros(Ventana &v)
{
    crearGrupoCotidiano();
    return {abrirEn(v, new PantallaCentros()), &v};
}

// The group wizard's first step: its school years, cards that act as buttons.
Lugar crearGrupo(Ventana &v)
{
    const GrupoCotidiano g = crearGrupoCotidiano();
    return {abrirEn(v, new PantallaCrearGrupo(g.docente)), &v};
}

Lugar recuperar(Ventana &v) { return {abrirEn(v, new PantallaRecuperarPassword()), &v}; }

Lugar respaldo(Ventana &v)
{
    const GrupoCotidiano g = crearGrupoCotidiano();
    return {abrirEn(v, new PantallaBackup("Ana Mora", g.docente)), &v};
}

// A group's detail: its statistics, a page with nothing to type in.
Lugar detalleGrupo(Ventana &v)
{
    const GrupoCotidiano g = crearGrupoCotidiano();
    const Fila grupo =
        sql("SELECT id, rubrica_id, 'Matemáticas' AS materia, '7-1' AS seccion FROM grupo WHERE id = ?", {g.grupo}).first();
    auto *p = new PantallaDetalleGrupo(grupo, g.periodo, "I Periodo");
    abrirEn(v, p);
    esperarQue([p] { return !p->cargando(); });
    asentar();
    return {p, &v};
}

Lugar indicadores(Ventana &v)
{
    const GrupoCotidiano g = conIndicador();
    return {abrirEn(v, new PantallaIndicadores(g.grupo, "Matemáticas - 7-1", g.periodo, g.rubro)), &v};
}

// The exams, homework or deliveries of a group: their list, or the dialog
// that copies them from another group.
Lugar instrumento(Ventana &v, const QString &tipo, bool copiar)
{
    const GrupoCotidiano g = crearGrupoCotidiano();
    const qint64 rubrica =
        sql("SELECT rubrica_id FROM grupo WHERE id = ?", {g.grupo}).first().value("rubrica_id").toLongLong();
    const qint64 rubro = insertar("rubro", {{"rubrica_id", rubrica}, {"valor", 30}, {"observaciones", tipo}});
    Pantalla *p = nullptr;
    if (tipo == "Examenes")
        p = new PantallaExamen(g.grupo, rubro, 30, tipo, "Matemáticas - 7-1", g.periodo, "I Periodo");
    else if (tipo == "Tareas")
        p = new PantallaTareas(g.grupo, rubro, 30, tipo, "Matemáticas - 7-1", g.periodo, "I Periodo");
    else
        p = new PantallaPortafolio(g.grupo, rubro, 30, tipo, "Matemáticas - 7-1", g.periodo, "I Periodo");
    abrirEn(v, p);
    if (copiar) {
        // Another group of the teacher with an exam of the part to copy.
        const GrupoCotidiano otro = crearGrupoCotidiano(g.docente, 2025);
        insertar("examen_grupo", {{"grupo_id", otro.grupo},
                                  {"rubro_base_id", rubro},
                                  {"periodo_id", otro.periodo},
                                  {"nombre", "Parcial"},
                                  {"porcentaje", 30}});
    }
    if (copiar)
        for (QAbstractButton *b : p->barra()->findChildren<QAbstractButton *>())
            if (b != p->botonVolver() && b->isVisible() && b->toolTip().startsWith("Copiar"))
                return {p, &v, b};
    return {p, &v};
}

// The questions after a part completes a scheme with neither a portfolio
// nor a project ("preguntaPortafolio", then "preguntaProyecto") and the
// split of the project's share that "Sí" opens ("dialogoRepartir").
Lugar pregunta(Ventana &v, const QString &cual)
{
    crearGrupoCotidiano();
    const qint64 rubrica = insertar("rubrica", {{"nombre", "Inglés"}});
    insertar("rubro", {{"rubrica_id", rubrica}, {"valor", 80}, {"observaciones", "Examenes"}});
    auto *p = new PantallaGestionComponentes();
    abrirEn(v, p);
    esperarQue([p] { return !p->cargando(); });
    // The scheme's card (rebuilt when it opens) and its "add" button.
    auto tarjeta = [p]() -> QWidget * {
        for (QWidget *t : p->findChildren<QWidget *>("tarjetaComponente"))
            if (t->findChild<QLabel *>("nombreComponente")->text() == "Inglés")
                return t;
        return nullptr;
    };
    auto agregar = [tarjeta]() -> QPushButton * {
        QWidget *t = tarjeta();
        auto *b = t ? t->findChild<QPushButton *>("agregarSubcomponente") : nullptr;
        return b && b->isVisible() ? b : nullptr;
    };
    if (!tarjeta())
        return {};
    // A closed card opens with a click on its header.
    if (!agregar())
        QTest::mouseClick(tarjeta()->findChild<QWidget *>("cabezaComponente"), Qt::LeftButton, {}, QPoint(40, 20));
    if (!esperarQue([&] { return agregar() != nullptr; }))
        return {};
    pulsar(agregar());
    Dialogo *d = esperarDialogo();
    if (!d)
        return {};
    escribir(d->findChild<CampoTexto *>("campoNombre")->edicion(), "Tareas");
    escribir(d->findChild<CampoTexto *>("campoPorcentaje")->edicion(), "20");
    pulsar(boton(d, "Agregar"));
    auto esperarPregunta = [](const QString &nombre) -> Dialogo * {
        esperarQue([&] { return Dialogo::activo() && Dialogo::activo()->objectName() == nombre; });
        asentar();
        Dialogo *a = Dialogo::activo();
        return a && a->objectName() == nombre ? a : nullptr;
    };
    Dialogo *portafolio = esperarPregunta("preguntaPortafolio");
    if (!portafolio || cual == "preguntaPortafolio")
        return {portafolio, &v};
    for (QWidget *o : portafolio->findChildren<QWidget *>("opcionPortafolio"))
        if (o->property("valor").toString() == "no")
            QTest::mouseClick(o, Qt::LeftButton, {}, o->rect().center());
    Dialogo *proyecto = esperarPregunta("preguntaProyecto");
    if (!proyecto || cual == "preguntaProyecto")
        return {proyecto, &v};
    pulsar(boton(proyecto, "Sí, agregar Proyecto"));
    return {esperarPregunta("dialogoRepartir"), &v};
}

// A confirmation: the deletion of a logbook entry.
Lugar confirmacion(Ventana &v)
{
    Lugar l = bitacora(v, QString());
    return enDialogo(v, l.lugar, "Eliminar");
}

// The screens and dialogs gone round, by name.
const QList<std::pair<QString, std::function<Lugar(Ventana &)>>> &lugares()
{
    static const QList<std::pair<QString, std::function<Lugar(Ventana &)>>> l{
        {"pantalla principal", principal},
        {"estudiantes", [](Ventana &v) { return estudiantes(v, false); }},
        {"agregar estudiantes", [](Ventana &v) { return estudiantes(v, true); }},
        {"bitácora", [](Ventana &v) { return bitacora(v, QString()); }},
        {"nueva entrada", [](Ventana &v) { return bitacora(v, "Nueva entrada"); }},
        {"filtros", [](Ventana &v) { return bitacora(v, "Filtros"); }},
        {"horario", horario},
        {"componentes", componentes},
        {"ingreso de notas", ingresoDeNotas},
        {"proyecto", [](Ventana &v) { return proyecto(v, QString()); }},
        {"nueva fase", [](Ventana &v) { return proyecto(v, "nueva"); }},
        {"editar fase con fecha", [](Ventana &v) { return proyecto(v, "editar"); }},
        {"notas de una fase", [](Ventana &v) { return proyecto(v, "notas"); }},
        {"trabajo cotidiano", cotidiano},
        {"registro diario", registro},
        {"evidencias", [](Ventana &v) { return evidencias(v, QString()); }},
        {"notas de una evidencia", [](Ventana &v) { return evidencias(v, "notas"); }},
        {"nueva evidencia", [](Ventana &v) { return evidencias(v, "dialogo"); }},
        {"promedios", [](Ventana &v) { return promedios(v, false); }},
        {"desglose", [](Ventana &v) { return promedios(v, true); }},
        {"años lectivos", annosLectivos},
        {"nuevo año lectivo", [](Ventana &v) { return enDialogo(v, annosLectivos(v).lugar, "Nuevo año lectivo"); }},
        {"agregar período", [](Ventana &v) { return enDialogo(v, annosLectivos(v).lugar, "Agregar período"); }},
        {"centros", centros},
        {"agregar centro", [](Ventana &v) { return enDialogo(v, centros(v).lugar, "Agregar"); }},
        {"nuevo componente", [](Ventana &v) { return enDialogo(v, componentes(v).lugar, "Nuevo componente"); }},
        {"nuevo estudiante", [](Ventana &v) { return enDialogo(v, estudiantes(v, false).lugar, "Nuevo"); }},
        {"crear grupo", crearGrupo},
        {"recuperar contraseña", recuperar},
        {"respaldo", respaldo},
        {"detalle del grupo", detalleGrupo},
        {"indicadores", indicadores},
        {"exámenes", [](Ventana &v) { return instrumento(v, "Examenes", false); }},
        {"tareas", [](Ventana &v) { return instrumento(v, "Tareas", false); }},
        {"entregas", [](Ventana &v) { return instrumento(v, "Portafolio", false); }},
        {"copiar de otro grupo", [](Ventana &v) { return instrumento(v, "Examenes", true); }},
        {"confirmación", confirmacion},
        {"pregunta del portafolio", [](Ventana &v) { return pregunta(v, "preguntaPortafolio"); }},
        {"pregunta del proyecto", [](Ventana &v) { return pregunta(v, "preguntaProyecto"); }},
        {"reparto", [](Ventana &v) { return pregunta(v, "dialogoRepartir"); }},
    };
    return l;
}

} // namespace

class TestAnilloFoco : public QObject {
    Q_OBJECT
    std::unique_ptr<RovavadDirovTulmera> _ventana;

private slots:
    void initTestCase()
    {
        usarDirectorioTemporal();
        usarCarpetasPersonalesTemporales();
        configurarInterfaz();
    }
    void init() { nuevaBase(); }
    void cleanup()
    {
        cerrarDialogos();
        BarraMensajes::ocultar();
        _ventana.reset();
    }

    void cadaParadaSeVe_data()
    {
        QTest::addColumn<QString>("lugar");
        for (const auto &[nombre, abrir] : lugares())
            QTest::newRow(qPrintable(nombre)) << nombre;
        QTest::newRow("ingreso") << "ingreso";
        QTest::newRow("registro de docente") << "registro de docente";
    }
    void cadaParadaSeVe()
    {
        QFETCH(QString, lugar);
        std::unique_ptr<Ventana> v;
        Lugar l;
        if (lugar == "ingreso" || lugar == "registro de docente") {
            _ventana = abrirVentana();
            asentar();
            if (lugar == "registro de docente") {
                pulsar(botonLlamado(_ventana.get(), "enlaceRegistro"));
                asentar();
            }
            l = {_ventana->navegador()->actual(), _ventana.get()};
        } else {
            v = std::make_unique<Ventana>();
            QVERIFY(QTest::qWaitForWindowActive(v.get()));
            for (const auto &[nombre, abrir] : lugares())
                if (nombre == lugar)
                    l = abrir(*v);
        }
        QVERIFY2(l.lugar, "no se abrió");
        QStringList fallos;
        if (l.abridor) {
            bool recorrido = false;
            alAbrirse([&](Dialogo *d) {
                asentar();
                fallos = recorrer({d, l.ventana});
                recorrido = true;
                d->terminar(Dialogo::SinRespuesta);
            });
            pulsar(l.abridor);
            QVERIFY2(esperarQue([&] { return recorrido; }), "no se abrió el diálogo");
        } else {
            fallos = recorrer(l);
        }
        QVERIFY2(fallos.isEmpty(), qPrintable(lugar + QStringLiteral(":\n  ") + fallos.join(QStringLiteral("\n  "))));
    }
};

PRUEBA_MAIN(TestAnilloFoco)
#include "test_anillo_foco.moc"
