// The logbook: opening it on every entry of the teacher (with the students
// and periods) up to its first paint, a save through the entry dialog until
// the list shows it, that save's SQL alone, and one keystroke in the student
// picker over every student of the teacher.

#include "comun/acceso_prueba.h"
#include "escenario.h"
#include "interfaz.h"
#include "pantallas/pantalla_bitacora.h"
#include "servicios/api.h"
#include "widgets/autocomplete_estudiante.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogos.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

void esperarCarga(PantallaBitacora *p)
{
    Interfaz::hasta([p] { return !p->cargando() && !p->recargando(); }, "la bitácora cargada");
}

void BM_BitacoraCargaYPintado(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    qsizetype entradas = 0;
    int tarjetas = 0;
    for (auto _ : estado) {
        auto *p = new PantallaBitacora(o.docente, o.periodo);
        p->resize(1280, 800);
        p->show();
        esperarCarga(p);
        p->grab();
        entradas = p->entradas().size();
        tarjetas = p->tarjetasConstruidas();
        estado.PauseTiming();
        delete p;
        QCoreApplication::processEvents();
        estado.ResumeTiming();
    }
    estado.SetLabel(std::to_string(entradas) + " entradas, " + std::to_string(tarjetas) + " tarjetas");
}
const bool r1 = Escenario::registrarHasta30("BM_BitacoraCargaYPintado", BM_BitacoraCargaYPintado,
                                            benchmark::kMillisecond);

QPushButton *botonConTexto(QWidget *raiz, const QString &texto)
{
    for (QPushButton *b : raiz->findChildren<QPushButton *>())
        if (b->text() == texto && b->isVisible())
            return b;
    return nullptr;
}

// The job the entry dialog sends for a new entry: written and read back as
// its card shows it.
Fila guardarEntrada(Conexion &c, const Escenario::Objetivo &o)
{
    return Api::obtenerEntradaBitacora(
        c, Api::crearEntradaBitacora(c, o.docente, QDate::currentDate().toString(Qt::ISODate),
                                     QStringLiteral("Entrada de medición"), std::nullopt, o.periodo));
}

// "Agregar" in the entry dialog of a screen as opened (its first cards
// built and painted, the dialog on screen) until the list shows the new
// entry, painted; or (soloSql) that save's job alone, in the same state.
void guardar(benchmark::State &estado, bool soloSql)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    QWidget ventana;
    ventana.resize(1280, 800);
    ventana.show();
    qsizetype entradas = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        auto *p = new PantallaBitacora(o.docente, o.periodo);
        p->setParent(&ventana);
        p->resize(1280, 800);
        p->show();
        esperarCarga(p);
        p->grab();
        AccesoPrueba::mostrarDialogo(*p);
        Dialogo *d = Dialogo::activo();
        d->findChild<QPlainTextEdit *>("observacion")->setPlainText(QStringLiteral("Entrada de medición"));
        QPushButton *agregar = botonConTexto(d, QStringLiteral("Agregar"));
        Prueba::asentar();
        ventana.grab();
        const qsizetype antes = p->entradas().size();
        estado.ResumeTiming();
        if (soloSql) {
            Prueba::esperar(BaseDatos::trabajo([&o](Conexion &c) { return guardarEntrada(c, o); }));
        } else {
            agregar->click();
            Interfaz::hasta([p, antes] { return !Dialogo::activo() && !p->recargando() && p->entradas().size() > antes; },
                            "la entrada en la lista");
            // The page as the window repaints it once the dialog has gone
            // (a grab would paint the whole page a second time).
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            entradas = p->entradas().size();
        }
        estado.PauseTiming();
        delete p;
        Prueba::asentar();
        estado.ResumeTiming();
    }
    Prueba::ejecutar("DELETE FROM bitacora_docente WHERE descripcion = ?", {QStringLiteral("Entrada de medición")});
    if (!soloSql)
        estado.SetLabel(std::to_string(entradas) + " entradas");
}
void BM_BitacoraGuardarYRecargar(benchmark::State &estado) { guardar(estado, false); }
void BM_BitacoraGuardarSql(benchmark::State &estado) { guardar(estado, true); }
const bool r2 = Escenario::registrarHasta30("BM_BitacoraGuardarYRecargar", BM_BitacoraGuardarYRecargar,
                                            benchmark::kMillisecond);
const bool r4 = Escenario::registrarHasta30("BM_BitacoraGuardarSql", BM_BitacoraGuardarSql, benchmark::kMillisecond);

// The letter "a" matches most names: the box fills with nearly everyone.
void BM_BitacoraTeclaEnSelector(benchmark::State &estado)
{
    const Escenario::Objetivo &o = Escenario::usar(int(estado.range(0)));
    const Filas estudiantes = Prueba::esperar(Api::obtenerEstudiantesDocente(o.docente));
    AutocompleteEstudiante a(estudiantes, std::nullopt, {}, QStringLiteral("Estudiante"), QStringLiteral("— Todos —"));
    a.resize(480, 300);
    a.show();
    QLineEdit *campo = a.campo()->edicion();
    campo->setFocus();
    qsizetype sugerencias = 0;
    for (auto _ : estado) {
        QTest::keyClick(campo, Qt::Key_A);
        a.grab();
        sugerencias = a.sugerencias().size();
        estado.PauseTiming();
        a.limpiar();
        QCoreApplication::processEvents();
        estado.ResumeTiming();
    }
    estado.SetLabel(std::to_string(estudiantes.size()) + " estudiantes, " + std::to_string(sugerencias) + " sugerencias");
}
const bool r3 = Escenario::registrar("BM_BitacoraTeclaEnSelector", BM_BitacoraTeclaEnSelector, benchmark::kMicrosecond);

} // namespace
