// The weekly schedule dialog: its rules on tables of blocks, and the dialog
// driven with a clash against another group of the teacher.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "servicios/api.h"
#include "widgets/tema.h"
#include "widgets/dialogo_horario_grupo.h"
#include "widgets/etiqueta_recortada.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

using Bloques = QList<DialogoHorarioGrupo::Bloque>;

// "1|08:00|2;3||1.5": weekday (empty for none), start, lessons.
Bloques bloques(const QString &texto)
{
    // A missing part gives an empty string from value(), so "1||1" has no start; SkipEmptyParts
    // makes "" give no blocks. For example, "|08:00|1" leaves diaSemana unset.
    Bloques r;
    for (const QString &b : texto.split(';', Qt::SkipEmptyParts)) {
        const QStringList p = b.split('|');
        DialogoHorarioGrupo::Bloque x;
        if (!p.value(0).isEmpty())
            x.diaSemana = p.value(0).toInt();
        x.hora = p.value(1);
        x.duracion = p.value(2);
        r.append(x);
    }
    return r;
}

// The ids of two groups that share a teacher, period, centre and section; 0 means not created.
struct Grupos {
    qint64 propio = 0, otro = 0;
};

Grupos crearGrupos()
{
    // Both groups differ only in subject, so a block of one can clash with a block of the other
    // for the same teacher.
    const qint64 docente = insertar("docente",
                                    {{"cedula", "101"}, {"nombre", "Ana"}, {"apellido1", "Mora"}, {"password", "x"}});
    const qint64 anio = esperar(Api::crearPeriodoLectivo(2026, "Año lectivo 2026", "2026-01-01", "2026-12-31"));
    const qint64 centro = insertar("centro_educativo", {{"nombre", "Liceo Norte"}});
    const qint64 s1 = insertar("seccion", {{"nivel_id", 1}, {"nombre", "1"}});
    // The subject is looked up by name, because its name is part of the group label that the clash
    // messages quote.
    const qint64 ciencias = sql("SELECT id FROM materia WHERE nombre = 'Ciencias'").first().value("id").toLongLong();
    const auto grupo = [&](qint64 materia) {
        return insertar("grupo", {{"periodo_lectivo_id", anio},
                                  {"docente_id", docente},
                                  {"centro_educativo_id", centro},
                                  {"materia_id", materia},
                                  {"seccion_id", s1}});
    };
    Grupos g;
    g.propio = grupo(1);
    g.otro = grupo(ciencias);
    return g;
}

// Writes a stored block straight to the table without the dialog, either as the group's saved
// schedule or as a rival one.
void bloqueDe(qint64 grupo, int dia, const QString &hora, double duracion)
{
    insertar("horario_periodo",
             {{"grupo_id", grupo}, {"dia_semana", dia}, {"hora_inicio", hora}, {"duracion_lecciones", duracion}});
}

// Only visible frames named filaBloque count, so the tests see the rows shown on screen.
QList<QFrame *> filas(QWidget *d)
{
    QList<QFrame *> r;
    for (QFrame *f : d->findChildren<QFrame *>(QStringLiteral("filaBloque")))
        if (f->isVisible())
            r.append(f);
    return r;
}

// setCurrentIndex does not emit activated, which Qt sends only on user action, so the signal is
// emitted here to act as a real choice.
void elegirDia(QFrame *fila, int dia)
{
    auto *combo = fila->findChild<QComboBox *>();
    const int i = combo->findData(dia);
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

// Opens the time picker of a row; answers the time it started on.
QTime elegirHora(Dialogo *d, QFrame *fila, const QTime &hora)
{
    // The handler is registered before the press because the picker opens during it; the spin
    // boxes are read before they are changed, which gives the time the picker started on.
    QTime inicial;
    alAbrirse(
        [&](Dialogo *picker) {
            auto *h = picker->findChild<QSpinBox *>("hora");
            auto *m = picker->findChild<QSpinBox *>("minuto");
            inicial = QTime(h->value(), m->value());
            h->setValue(hora.hour());
            m->setValue(hora.minute());
            pulsar(boton(picker, "Aceptar"));
        },
        d);
    pulsar(fila->findChild<QPushButton *>());
    return inicial;
}

DialogoHorarioGrupo *abrir(Ventana &v, qint64 grupo, bool *guardado)
{
    // The callback marks the save in the caller's flag; the wait for "Agregar lección" lets the
    // dialog finish building its content.
    auto *d = new DialogoHorarioGrupo(
        grupo, "Matemáticas - Primer Ciclo-1", [guardado] { *guardado = true; }, &v);
    d->abrir();
    esperarQue([d] { return boton(d, "Agregar lección"); });
    return d;
}

} // namespace

class TestDialogoHorarioGrupo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usarDirectorioTemporal(); }
    // A new database for each test, so blocks inserted by one test never reach another.
    void init() { nuevaBase(); }
    void cleanup() { cerrarDialogos(); }

    void validar_data()
    {
        QTest::addColumn<QString>("bloques");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("ninguno") << ""
                                 << "Agregá al menos un bloque horario.";
        // Only the first failing block is reported: block 1 has no start, so block 2's missing day
        // is never named.
        QTest::newRow("primer fallo") << "1||1;|08:00|1"
                                      << "Bloque 1: ingresá la hora.";
        QTest::newRow("sin día") << "1|07:00|1;|08:00|1"
                                 << "Bloque 2: seleccioná el día.";
        QTest::newRow("hora en blanco") << "1|   |1"
                                        << "Bloque 1: ingresá la hora.";
        // A decimal comma is refused, while a decimal point passes (see "decimal con punto").
        QTest::newRow("coma decimal") << "1|08:00|1,5"
                                      << "Bloque 1: duración inválida.";
        QTest::newRow("cero") << "1|08:00|0"
                              << "Bloque 1: duración inválida.";
        QTest::newRow("negativa") << "1|08:00|-1"
                                  << "Bloque 1: duración inválida.";
        QTest::newRow("vacía") << "1|08:00|"
                               << "Bloque 1: duración inválida.";
        // Read as a double, more digits than it holds give an infinity.
        QTest::newRow("demasiados dígitos") << "1|08:00|" + QString(400, '9') << "Bloque 1: duración inválida.";
        // The value is far below the smallest double, so it cannot read as a positive length and
        // is refused like 0.
        QTest::newRow("demasiados decimales") << "1|08:00|0." + QString(400, '0') + "1"
                                              << "Bloque 1: duración inválida.";
        QTest::newRow("decimal con punto") << "1|08:00|1.5"
                                           << "";
        // Blanks around the length are accepted; totalSemanal also counts " 2 " as 2.
        QTest::newRow("blancos alrededor") << "1|08:00| 2 "
                                           << "";
    }

    void validar()
    {
        QFETCH(QString, bloques);
        // The two empty sets mean no internal or external marks; an empty expected message means
        // the blocks are valid.
        QTEST(DialogoHorarioGrupo::validar(::bloques(bloques), {}, {}), "mensaje");
    }

    void validarConMarcas()
    {
        const Bloques b = bloques("1|08:00|1;2|09:00|1");
        // The internal marks are taken as given, not recomputed, even though these blocks differ,
        // and they are reported before the external clash that is also passed.
        QCOMPARE(DialogoHorarioGrupo::validar(b, {0, 1}, {{1, "X"}}),
                 QString("Hay bloques con el mismo día y hora. Corregí los marcados en rojo."));
        // The message names the group for block 0, not the entry written first.
        QCOMPARE(DialogoHorarioGrupo::validar(b, {}, {{1, "Primer Ciclo-1 · Ciencias"}, {0, "7-2 · Física"}}),
                 QString("Conflicto con el grupo \"7-2 · Física\". No podés dar dos clases al mismo tiempo."));
    }

    void conflictosInternos_data()
    {
        QTest::addColumn<QString>("bloques");
        QTest::addColumn<QList<int>>("marcados");
        QTest::newRow("mismo día y hora") << "1|08:00|2;1|08:00|1" << QList<int>{0, 1};
        QTest::newRow("otra hora") << "1|08:00|2;1|08:30|1" << QList<int>{};
        QTest::newRow("otro día") << "1|08:00|2;2|08:00|1" << QList<int>{};
        // "8:00" and "08:00" count as the same time, so blocks 0 and 2 on day 3 clash, while block
        // 1 on day 4 does not.
        QTest::newRow("hora de un dígito es la misma") << "3|8:00|1;4|08:00|1;3|08:00|1" << QList<int>{0, 2};
        // Blocks without a day or a start never clash with each other.
        QTest::newRow("sin día") << "|08:00|1;|08:00|1" << QList<int>{};
        QTest::newRow("sin hora") << "1||1;1||1" << QList<int>{};
    }

    void conflictosInternos()
    {
        QFETCH(QString, bloques);
        QFETCH(QList<int>, marcados);
        // Compared as sets, so the order of the marked indices does not matter.
        QCOMPARE(DialogoHorarioGrupo::calcularConflictosInternos(::bloques(bloques)),
                 QSet<int>(marcados.begin(), marcados.end()));
    }

    // A group title too long for the card is cut with "…", whole in its tooltip.
    void tituloLargoRecortado()
    {
        Ventana v;
        const QString titulo = "Matemáticas con énfasis en resolución de problemas y pensamiento lógico del entorno"
                               " - Primer Ciclo de la Educación General Básica-1";
        auto *d = new DialogoHorarioGrupo(1, titulo, {}, &v);
        d->abrir();
        auto *sub = d->findChild<EtiquetaRecortada *>("subtituloHorario");
        QVERIFY(sub);
        ESPERAR_VERIFY(sub->isVisible() && sub->recortada());
        QVERIFY(sub->mostrado().endsWith(QChar(0x2026)));
        QCOMPARE(sub->text(), titulo);
        QCOMPARE(sub->toolTip(), Tema::ayudaPlana(titulo));
        // The cut label lies wholly inside the card once it is mapped to dialog coordinates.
        QVERIFY(d->tarjeta()->geometry().contains(QRect(sub->mapTo(d, QPoint()), sub->size())));
        pulsar(boton(d, "Cancelar"));
        delete d;
    }

    void bloquesGuardadosYTotal()
    {
        // Stored lengths come back with one decimal: 2 gives "2.0" and 1.5 gives "1.5"; an empty
        // row gives no day and empty texts.
        QCOMPARE(DialogoHorarioGrupo::bloqueDesdeDB(
                     {{"dia_semana", 2}, {"hora_inicio", "07:00"}, {"duracion_lecciones", 2}})
                     .duracion,
                 QString("2.0"));
        QCOMPARE(DialogoHorarioGrupo::bloqueDesdeDB({{"duracion_lecciones", 1.5}}).duracion, QString("1.5"));
        const auto vacio = DialogoHorarioGrupo::bloqueDesdeDB({});
        QVERIFY(!vacio.diaSemana && vacio.hora.isEmpty() && vacio.duracion.isEmpty());
        // 1.5 + 2 = 3.5; the block with "x" adds nothing.
        QCOMPARE(DialogoHorarioGrupo::totalSemanal(bloques("1|07:00|1.5;2|07:00| 2 ;3|07:00|x")), 3.5);
        // Blanks are trimmed and the hour padded to two digits; an hour out of range such as 25 is
        // left as it is.
        QCOMPARE(DialogoHorarioGrupo::normalizarHora(" 7:05 "), QString("07:05"));
        QCOMPARE(DialogoHorarioGrupo::normalizarHora("25:00"), QString("25:00"));
    }

    // A block at the time of another group of the teacher is marked and
    // refused; moved to another time it is saved.
    void choqueConOtroGrupo()
    {
        const Grupos g = crearGrupos();
        bloqueDe(g.otro, 2, "10:00", 1);
        Ventana v;
        bool guardado = false;
        DialogoHorarioGrupo *d = abrir(v, g.propio, &guardado);
        QVERIFY(muestra(d, "Matemáticas - Primer Ciclo-1"));
        // The group has no stored blocks, so there are no rows and no total, and saving asks for a
        // block.
        QVERIFY(filas(d).isEmpty());
        QVERIFY(!muestra(d, "Total por semana:"));
        pulsar(boton(d, "Guardar"));
        QCOMPARE(mensaje(), QString("Agregá al menos un bloque horario."));

        pulsar(boton(d, "Agregar lección"));
        QVERIFY(esperarQue([d] { return filas(d).size() == 1; }));
        QFrame *fila = filas(d).first();
        // A new row shows "--:--" for its start, yet its picker opens at 07:00.
        QVERIFY(boton(fila, "--:--"));
        elegirDia(fila, 2);
        QCOMPARE(elegirHora(d, fila, QTime(10, 0)), QTime(7, 0));
        const QString tooltip = Tema::ayudaPlana("Conflicto: ya tenés el grupo \"Primer Ciclo-1 · Ciencias\" a esta hora");
        // The clash mark is waited for rather than read at once.
        QVERIFY(esperarQue([&] { return fila->toolTip() == tooltip; }));
        QVERIFY(muestra(d, "Ya tiene lecciones para el día y hora seleccionado."));
        QVERIFY(boton(d, "Guardar")->property("marcado").toBool());
        // A length of "2" is shown as "2.0 lecciones" in the total.
        escribir(fila->findChild<QLineEdit *>(), "2");
        QVERIFY(muestra(d, "2.0 lecciones"));
        pulsar(boton(d, "Guardar"));
        QVERIFY(esperarQue([] { return mensaje().startsWith("Conflicto"); }));
        QCOMPARE(mensaje(),
                 QString(
                     "Conflicto con el grupo \"Primer Ciclo-1 · Ciencias\". No podés dar dos clases al mismo tiempo."));
        // The refused save wrote nothing for this group.
        QCOMPARE(shell("SELECT count(*) FROM horario_periodo WHERE grupo_id = " + QString::number(g.propio)),
                 QString("0"));

        // The picker now opens at the time the row holds, 10:00.
        QCOMPARE(elegirHora(d, fila, QTime(7, 5)), QTime(10, 0));
        QVERIFY(boton(fila, "07:05"));
        QVERIFY(esperarQue([&] { return fila->toolTip().isEmpty(); }));
        QVERIFY(!muestra(d, "Ya tiene lecciones para el día y hora seleccionado."));
        pulsar(boton(d, "Guardar"));
        QVERIFY(esperarQue([&] { return guardado; }));
        QVERIFY(!Dialogo::activo());
        // The moved block is stored active, with its start and its length with one decimal.
        QCOMPARE(shell("SELECT dia_semana, hora_inicio, duracion_lecciones, activo FROM horario_periodo"
                       " WHERE grupo_id = "
                       + QString::number(g.propio)),
                 QString("2|07:05|2.0|1"));
    }

    // A length with more digits than a number holds is refused by the
    // dialog, which sends nothing.
    void duracionEnormeNoSeEnvia()
    {
        const Grupos g = crearGrupos();
        Ventana v;
        bool guardado = false;
        DialogoHorarioGrupo *d = abrir(v, g.propio, &guardado);
        pulsar(boton(d, "Agregar lección"));
        QVERIFY(esperarQue([d] { return filas(d).size() == 1; }));
        QFrame *fila = filas(d).first();
        elegirDia(fila, 3);
        elegirHora(d, fila, QTime(9, 0));
        // 400 nines read as infinity, so the dialog refuses the length itself and sends nothing.
        escribir(fila->findChild<QLineEdit *>(), QString(400, '9'));
        pulsar(boton(d, "Guardar"));
        ESPERAR_COMPARE(mensaje(), QString("Bloque 1: duración inválida."));
        asentar();
        QVERIFY(!guardado);
        QVERIFY(Dialogo::activo());
        QCOMPARE(shell("SELECT count(*) FROM horario_periodo"), QString("0"));
    }

    // The marks can be older than the data: the save checks again first,
    // and writes the start as "HH:mm".
    void guardarCompruebaDeNuevo()
    {
        const Grupos g = crearGrupos();
        // Stored with a one-digit hour; the row shows "8:00" as stored, but the save writes
        // "08:00".
        bloqueDe(g.propio, 1, "8:00", 2);
        Ventana v;
        bool guardado = false;
        DialogoHorarioGrupo *d = abrir(v, g.propio, &guardado);
        QVERIFY(esperarQue([d] { return filas(d).size() == 1; }));
        QCOMPARE(filas(d).first()->findChild<QLineEdit *>()->text(), QString("2.0"));
        QVERIFY(boton(d, "8:00"));
        asentar(); // the check of the other groups has ended
        QVERIFY(filas(d).first()->toolTip().isEmpty());
        // Another group takes Monday at 08:00 after the check ran.
        bloqueDe(g.otro, 1, "08:00", 1);
        pulsar(boton(d, "Guardar"));
        QVERIFY(esperarQue([] { return mensaje().startsWith("Conflicto con el grupo"); }));
        QVERIFY(!guardado);
        // The refused save also marks the row that clashes.
        QVERIFY(esperarQue([d] { return !filas(d).first()->toolTip().isEmpty(); }));

        // Once the rival block is removed, the next save goes through.
        ejecutar("DELETE FROM horario_periodo WHERE grupo_id = ?", {g.otro});
        pulsar(boton(d, "Guardar"));
        QVERIFY(esperarQue([&] { return guardado; }));
        QCOMPARE(shell("SELECT dia_semana, hora_inicio, duracion_lecciones FROM horario_periodo"),
                 QString("1|08:00|2.0"));
    }

    void choqueInterno()
    {
        const Grupos g = crearGrupos();
        // Two stored blocks on the same day and start, so both rows are marked as an internal
        // clash and the total is 2 + 1 = 3.
        bloqueDe(g.propio, 1, "08:00", 2);
        bloqueDe(g.propio, 1, "08:00", 1);
        Ventana v;
        bool guardado = false;
        DialogoHorarioGrupo *d = abrir(v, g.propio, &guardado);
        const QString interno = Tema::ayudaPlana("Conflicto: otro bloque de este horario tiene el mismo día y hora");
        QVERIFY(esperarQue([&] { return filas(d).size() == 2 && filas(d).at(1)->toolTip() == interno; }));
        QCOMPARE(filas(d).at(0)->toolTip(), interno);
        QVERIFY(muestra(d, "3.0 lecciones"));
        pulsar(boton(d, "Guardar"));
        QVERIFY(esperarQue([] { return mensaje().startsWith("Hay bloques"); }));
        QCOMPARE(mensaje(), QString("Hay bloques con el mismo día y hora. Corregí los marcados en rojo."));
        // Removing the first row leaves only the 1-lesson block, so the mark goes away and the
        // total drops to 1.0.
        pulsar(boton(filas(d).at(0), "Eliminar bloque"));
        QVERIFY(esperarQue([d] { return filas(d).size() == 1; }));
        QVERIFY(filas(d).first()->toolTip().isEmpty());
        QVERIFY(muestra(d, "1.0 lecciones"));
        // Cancel leaves the stored schedule as it was.
        pulsar(boton(d, "Cancelar"));
        QVERIFY(!guardado);
        // Both stored blocks remain, because the row was only removed in the dialog.
        QCOMPARE(shell("SELECT count(*) FROM horario_periodo"), QString("2"));
    }
};

PRUEBA_MAIN(TestDialogoHorarioGrupo)
#include "test_dialogo_horario_grupo.moc"
