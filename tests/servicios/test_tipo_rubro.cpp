// The kind of a grading-scheme part, read from its name, and the names a
// teacher may type for a part.

#include "servicios/tipo_rubro.h"

#include <QtTest>
#include "comun/principal.h"

// Each row of tipoSegunElNombre is checked against all six kinds and against esRubroAutomatico, so
// a name expected as one kind must also be rejected by the other five.
class TestTipoRubro : public QObject {
    Q_OBJECT
private slots:
    void tipoSegunElNombre_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("tipos"); // t(areas) e(xámenes) c(otidiano) p(royecto) f = portafolio, a(sistencia)
        QTest::addColumn<bool>("automatico");

        QTest::newRow("mayúsculas acentuadas") << "EXÁMENES"
                                               << "e" << true;
        QTest::newRow("singular con apellido") << "Examen parcial"
                                               << "e" << true;
        QTest::newRow("sin tilde") << "Examenes"
                                   << "e" << true;
        QTest::newRow("trabajo cotidiano") << "Trabajo cotidiano"
                                           << "c" << true;
        QTest::newRow("asistencia") << "Asistencia"
                                    << "a" << true;
        QTest::newRow("tareas") << "TAREAS cortas"
                                << "t" << true;
        // A name may match two kinds at once: "Proyecto o Portafolio" must be both Proyecto and
        // Portafolio, so esDeTipo is not exclusive.
        QTest::newRow("proyecto y portafolio") << "Proyecto o Portafolio"
                                               << "pf" << true;
        // These rows are automatic parts that belong to none of the six kinds, so automatico does
        // not depend on esDeTipo matching.
        QTest::newRow("solo automática: prueba") << "Pruebas cortas"
                                                 << "" << true;
        QTest::newRow("solo automática: quiz") << "QUIZ"
                                               << "" << true;
        QTest::newRow("solo automática: trabajo") << "Trabajo extraclase"
                                                  << "" << true;
        QTest::newRow("solo automática: prueba corta") << "Prueba corta"
                                                       << "" << true;
        QTest::newRow("solo automática: trabajo en clase") << "Trabajo en clase"
                                                           << "" << true;
        // A name with no known word is neither a kind nor automatic, and neither is a name a
        // teacher types, such as "Participación".
        QTest::newRow("ninguno") << "Concepto"
                                 << "" << false;
        QTest::newRow("tecleada: participación") << "Participación"
                                                 << "" << false;
        // The empty string and the null QString are two separate rows, and both must give no kind
        // and not automatic.
        QTest::newRow("vacío") << ""
                               << "" << false;
        QTest::newRow("nulo") << QString() << "" << false;
    }
    void tipoSegunElNombre()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, tipos);
        QFETCH(bool, automatico);
        // Each kind is paired with its letter in the tipos column, and a kind is expected exactly
        // when its letter appears; for "pf", Proyecto and Portafolio must match and the other four
        // must not.
        const QList<std::pair<TipoRubro, char>> todos{{TipoRubro::Tareas, 't'},     {TipoRubro::Examenes, 'e'},
                                                      {TipoRubro::Cotidiano, 'c'},  {TipoRubro::Proyecto, 'p'},
                                                      {TipoRubro::Portafolio, 'f'}, {TipoRubro::Asistencia, 'a'}};
        // The message names the letter so that a failure shows which kind disagreed.
        for (const auto &[tipo, letra] : todos)
            QVERIFY2(Rubros::esDeTipo(nombre, tipo) == tipos.contains(QLatin1Char(letra)),
                     qPrintable(QStringLiteral("tipo %1").arg(letra)));
        QCOMPARE(Rubros::esRubroAutomatico(nombre), automatico);
    }

    void normalizarNombre_data()
    {
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QString>("guardado"); // empty: refused
        // Surrounding blanks and upper case are dropped before matching, so " TRABAJO COTIDIANO "
        // is stored as "Cotidiano" and "EXÁMENES" is stored as "Examenes" without the accent.
        QTest::newRow("blancos y mayúsculas") << " TRABAJO COTIDIANO "
                                              << "Cotidiano";
        QTest::newRow("cotidiano") << "cotidiano"
                                   << "Cotidiano";
        QTest::newRow("exámenes con acento") << "Exámenes"
                                             << "Examenes";
        QTest::newRow("ÉXAMENES en mayúsculas") << "EXÁMENES"
                                                << "Examenes";
        // The singular and the plural both map to the one stored spelling: "examen" and "examenes"
        // both give "Examenes", and "tarea" gives "Tareas".
        QTest::newRow("examen") << "examen"
                                << "Examenes";
        QTest::newRow("examenes") << "examenes"
                                  << "Examenes";
        QTest::newRow("tarea") << "tarea"
                               << "Tareas";
        QTest::newRow("Tareas") << "Tareas"
                                << "Tareas";
        QTest::newRow("proyecto") << "PROYECTO"
                                  << "Proyecto";
        QTest::newRow("portafolio") << "Portafolio"
                                    << "Portafolio";
        QTest::newRow("asistencia") << "asistencia "
                                    << "Asistencia";
        // An extra word makes the name refused even though its first word alone is accepted:
        // "Examen final" and "Tarea corta" give nothing.
        QTest::newRow("examen final") << "Examen final"
                                      << "";
        QTest::newRow("tarea corta") << "Tarea corta"
                                     << "";
        QTest::newRow("quiz") << "Quiz"
                              << "";
        QTest::newRow("vacío") << "   "
                               << "";
    }
    void normalizarNombre()
    {
        QFETCH(QString, escrito);
        QFETCH(QString, guardado);
        // value_or turns a refused name, an empty optional, into an empty QString, so the empty
        // guardado in the data means refusal.
        QCOMPARE(Rubros::normalizarNombre(escrito).value_or(QString()), guardado);
    }
};

PRUEBA_GUILESS_MAIN(TestTipoRubro)
#include "test_tipo_rubro.moc"
