// The backup screen driven through its cards and its confirmation dialog.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "servicios/respaldo.h"
#include "pantallas/backup.h"
#include "servicios/api.h"
#include "widgets/dialogos.h"
#include "widgets/progreso.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include "comun/principal.h"

using namespace Prueba;

namespace {
// Finds a card by its caption: the first label whose text matches the whole caption gives its
// parent widget, so a click lands on the card itself and not just on the label. Returns null when
// no label matches.
QWidget *tarjeta(PantallaBackup &p, const QString &etiqueta)
{
    for (QLabel *l : p.findChildren<QLabel *>())
        if (l->text() == etiqueta)
            return l->parentWidget();
    return nullptr;
}

void esperarFin(PantallaBackup &p) { ESPERAR_VERIFY_PLAZO(!p.procesando(), 20000); }
} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any row; the rows below delete the Downloads and Documents folders.
    void initTestCase() { usarCarpetasPersonalesTemporales(); }
    void init()
    {
        // Every test starts from a new database. Downloads is made again each time because the row
        // without Downloads removes it, and exportarEImportar expects its file there.
        nuevaBase();
        QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)));
    }

    // Backups go to Downloads when there is that folder, to Documents (made
    // when missing) when there is none, and the screen names the one it
    // uses; "Importar Backup" opens its file dialog in the same folder.
    void carpetaDeLosBackups_data()
    {
        // conDescargas decides whether Downloads survives the row's setup; nombre is the folder
        // name the screen is expected to show and announce.
        QTest::addColumn<bool>("conDescargas");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("con Descargas") << true << "Descargas";
        QTest::newRow("sin Descargas") << false << "Documentos";
    }
    void carpetaDeLosBackups()
    {
        QFETCH(bool, conDescargas);
        QFETCH(QString, nombre);
        const QString descargas = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Documents is removed in both rows, so the row without Downloads shows that the export
        // creates it when it is missing.
        QDir(documentos).removeRecursively();
        if (!conDescargas)
            QDir(descargas).removeRecursively();
        const QString carpeta = conDescargas ? descargas : documentos;
        // The screen below is built for teacher 1 named Ana Mora; this row gives the database that
        // teacher.
        ejecutar("INSERT INTO docente (cedula, nombre, apellido1, password) VALUES ('1', 'Ana', 'Mora', 'x')");
        PantallaBackup p(QStringLiteral("Ana Mora"), 1);
        p.show();
        // The hint names the folder before any export runs, so the screen settles the choice
        // before the first click.
        QVERIFY(muestra(&p, "1. En esta computadora: Exportar → guarda un archivo .tulmera en " + nombre));
        QStringList pasos;
        // Collects each step text; the lambda takes only the text and leaves out the progress
        // share that exportarEImportar reads from the same signal.
        connect(&p, &PantallaBackup::pasoCambiado, &p, [&pasos](const QString &paso) { pasos << paso; });
        QTest::mouseClick(tarjeta(p, "Exportar Backup"), Qt::LeftButton);
        esperarFin(p);
        QVERIFY2(!p.esError(), qPrintable(p.mensaje()));
        QVERIFY2(pasos.contains("Guardando en " + nombre + "..."), qPrintable(pasos.join(" | ")));
        // The file lands in the expected folder, and in the row without Downloads no Downloads
        // folder appears afterwards.
        QCOMPARE(QFileInfo(p.ultimoArchivo()).absolutePath(), carpeta);
        QCOMPARE(QFileInfo::exists(descargas), conDescargas);

        QString abierta;
        QTimer reloj;
        // The file dialog blocks inside the click, so a 10 ms timer inspects the active modal
        // widget from within that loop, records the folder it opened in and rejects it so the
        // click can return.
        connect(&reloj, &QTimer::timeout, &p, [&abierta] {
            if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                abierta = d->directory().absolutePath();
                d->reject();
            }
        });
        reloj.start(10);
        QTest::mouseClick(tarjeta(p, "Importar Backup"), Qt::LeftButton);
        QCOMPARE(abierta, carpeta);
        // A rejected file dialog leaves no import running.
        QVERIFY(!p.procesando());
    }

    void exportarEImportar()
    {
        ejecutar("INSERT INTO docente (cedula, nombre, apellido1, password) VALUES ('1', 'Ana', 'Mora', 'x')");
        PantallaBackup p(QStringLiteral("Ana Mora"), 1);
        p.resize(900, 700);
        p.show();
        QList<int> pasos;
        // The fill bar at each step: the share it fills to and its colour.
        QStringList barra;
        // The bar is looked up once and read inside the slot, so its value and colour are sampled
        // at the moment each step is announced.
        const BarraProgreso *b = p.findChild<BarraProgreso *>();
        connect(&p, &PantallaBackup::pasoCambiado, &p, [&](const QString &, double f) {
            // Turns the share into a whole percentage. The 1e-9 stops a product that lands just
            // below a whole number from truncating one too low, as 0.29 * 100 gives
            // 28.999999999999996.
            pasos << int(f * 100 + 1e-9);
            barra << QString::number(b->valor()) + ' ' + b->color().name();
        });

        QTest::mouseClick(tarjeta(p, "Exportar Backup"), Qt::LeftButton);
        QVERIFY(p.procesando());
        esperarFin(p);
        QVERIFY2(!p.esError(), qPrintable(p.mensaje()));
        // The seven export steps as percentages, in the order the signal reports them.
        QCOMPARE(pasos, (QList<int>{15, 35, 50, 65, 78, 90, 100}));
        QCOMPARE(barra.first(), QString("0.15 #1976d2"));
        QCOMPARE(barra.last(), QString("1 #388e3c")); // green at the end
        const QString ruta = p.ultimoArchivo();
        // The name carries today's date in yyyy-MM-dd form, so one backup per day gets a
        // predictable name.
        QCOMPARE(QFileInfo(ruta).fileName(),
                 QStringLiteral("backup_tulmera_%1.tulmera").arg(QDate::currentDate().toString("yyyy-MM-dd")));
        QCOMPARE(QFileInfo(ruta).absolutePath(), QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
        QCOMPARE(p.mensaje(), "Backup exportado exitosamente:\n" + ruta);

        // This row is added after the export and is absent from the backup, so its count shows
        // whether a restore replaced the data.
        ejecutar("INSERT INTO materia (nombre) VALUES ('Robótica')");

        // Cancel first: nothing changes and no message is left.
        pasos.clear();
        bool fueraNoCierra = false;
        alAbrirse([&](Dialogo *d) {
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3)); // the barrier
            // The dialog must still be the active one after a click at the corner, outside its
            // panel.
            fueraNoCierra = Dialogo::activo() == d;
            boton(d, "Cancelar")->click();
        });
        // importarDesde takes the path directly and goes to the confirmation without the file
        // dialog.
        p.importarDesde(ruta);
        esperarFin(p);
        QVERIFY(fueraNoCierra);
        // Cancelling leaves no message and keeps the row added after the export.
        QCOMPARE(p.mensaje(), QString());
        QCOMPARE(shell("SELECT count(*) FROM materia WHERE nombre = 'Robótica'"), QString("1"));

        // Then confirm: the data of the backup are back.
        pasos.clear();
        alAbrirse([](Dialogo *d) { boton(d, "Sí, importar")->click(); });
        p.importarDesde(ruta);
        esperarFin(p);
        QVERIFY2(!p.esError(), qPrintable(p.mensaje()));
        QCOMPARE(p.mensaje(), QString("Backup importado exitosamente.\nLos datos han sido restaurados."));
        // The import has eight steps, one more than the export.
        QCOMPARE(pasos, (QList<int>{15, 30, 45, 60, 78, 90, 95, 100}));
        // The added row is gone, since the restored data are the ones exported before it.
        QCOMPARE(sql("SELECT count(*) AS n FROM materia WHERE nombre = 'Robótica'").first().value("n").toInt(), 0);
    }

    // After a restore the teacher has an active period when the restored
    // data hold a current one; one already stored stays.
    void restauracionConfiguraPeriodoActivo_data()
    {
        QTest::addColumn<bool>("yaTenia");
        QTest::newRow("sin período guardado") << false;
        QTest::newRow("con período guardado") << true;
    }
    void restauracionConfiguraPeriodoActivo()
    {
        QFETCH(bool, yaTenia);
        ejecutar("INSERT INTO docente (cedula, nombre, apellido1, password) VALUES ('1', 'Ana', 'Mora', 'x')");
        // The school year and both periods run from 2000 to 2999, so today falls inside all of
        // them; the restore is expected to pick 'actual', the first period.
        const qint64 lectivo = insertar("periodo_lectivo", {{"nombre", "Curso"},
                                                            {"anno", 2000},
                                                            {"fecha_inicio", "2000-01-01"},
                                                            {"fecha_fin", "2999-12-31"},
                                                            {"activo", 1}});
        QVariantMap periodo{{"periodo_lectivo_id", lectivo}, {"nombre", "I Semestre"},    {"numero", 1},
                            {"fecha_inicio", "2000-01-01"},  {"fecha_fin", "2999-12-31"}, {"activo", 1}};
        const qint64 actual = insertar("periodo", periodo);
        periodo["nombre"] = "II Semestre";
        periodo["numero"] = 2;
        const qint64 otro = insertar("periodo", periodo);
        // In the second row the teacher already has 'otro' stored, a period other than the one the
        // restore would pick, so the check at the end can tell them apart.
        if (yaTenia)
            insertar("periodo_activo_docente",
                     {{"docente_id", 1}, {"periodo_lectivo_id", lectivo}, {"periodo_id", otro}});
        const QString ruta = QDir(directorio()).filePath("con_periodo.tulmera");
        // The backup is built straight from the service: an image copy of the database, a header
        // with the teacher name, the copy's size and the current time, then the file. The
        // temporary copy is removed afterwards.
        esperar(BaseDatos::trabajoSinTransaccion([=] {
            const QString imagen = Respaldo::copiarImagen();
            Respaldo::escribirArchivo(
                ruta, Respaldo::cabecera("Ana Mora", QFileInfo(imagen).size(), QDateTime::currentDateTime()), imagen);
            QFile::remove(imagen);
        }));
        // The active-period row is deleted only after the backup was written, so it survives only
        // inside the file and must come back, or be set, through the restore.
        ejecutar("DELETE FROM periodo_activo_docente");

        PantallaBackup p(QStringLiteral("Ana Mora"), 1);
        p.show();
        alAbrirse([](Dialogo *d) { boton(d, "Sí, importar")->click(); });
        p.importarDesde(ruta);
        esperarFin(p);
        QVERIFY2(!p.esError(), qPrintable(p.mensaje()));
        // Row one expects the restore to choose 'actual'; row two expects the stored 'otro' to
        // stay.
        QCOMPARE(shell("SELECT periodo_id FROM periodo_activo_docente WHERE docente_id = 1"),
                 QString::number(yaTenia ? otro : actual));
    }

    // An export that runs out of room, making the clean copy or writing the
    // backup file, says so in red and leaves nothing behind: no temporary
    // copy beside the database, no new file in Downloads.
    void exportacionSinEspacio_data()
    {
        QTest::addColumn<qint64>("sobra"); // bytes beyond the clean copy's size
        QTest::addColumn<QString>("motivo");
        // -4096 puts the limit below the clean copy's size, so making the copy fails and the
        // message gets no reason appended.
        QTest::newRow("la copia limpia no cabe") << qint64(-4096) << QString();
        // +10 lets the copy through, but the backup file adds a header to it and passes the limit;
        // the message then ends with the system text for EFBIG.
        QTest::newRow("el archivo de backup no cabe") << qint64(10) << ": " + qt_error_string(EFBIG);
    }
    void exportacionSinEspacio()
    {
        QFETCH(qint64, sobra);
        QFETCH(QString, motivo);
        const qint64 copia = esperar(BaseDatos::trabajoSinTransaccion([] {
            const QString imagen = Respaldo::copiarImagen();
            const qint64 largo = QFileInfo(imagen).size();
            QFile::remove(imagen);
            return largo;
        }));
        // The copy must exceed 4096 bytes so the -4096 row still gives a positive limit.
        QVERIFY(copia > 4096);
        const QDir descargas(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
        const QStringList antes = descargas.entryList(QDir::Files);
        PantallaBackup p(QStringLiteral("Ana"), 1);
        p.show();
        {
            // The size limit lasts only for this block, so the checks below run without it.
            LimiteDeArchivo limite(copia + sobra);
            QTest::mouseClick(tarjeta(p, "Exportar Backup"), Qt::LeftButton);
            esperarFin(p);
        }
        QVERIFY(p.esError());
        QVERIFY2(p.mensaje().startsWith("Error al exportar: ") && p.mensaje().endsWith(motivo), qPrintable(p.mensaje()));
        // Only the database file is left in its folder: no temporary copy stays beside it after
        // the failure.
        QCOMPARE(QDir(BaseDatos::carpeta()).entryList(QDir::Files), QStringList{BaseDatos::kNombreArchivo});
        // Downloads holds the same files as before the export.
        QCOMPARE(descargas.entryList(QDir::Files), antes);
    }

    void archivoCortoSeRechaza()
    {
        // A three-byte file, far too short to be a backup.
        const QString ruta = QDir(directorio()).filePath("corto.tulmera");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("abc");
        f.close();
        PantallaBackup p(QStringLiteral("Ana"), 1);
        p.show();
        p.importarDesde(ruta);
        esperarFin(p);
        QVERIFY(p.esError());
        // The error text combines the screen's prefix with the exception's own message.
        QCOMPARE(p.mensaje(), QString("Error al importar: Exception: Archivo inválido o corrupto."));
    }
};

PRUEBA_MAIN(TestBackup)
#include "test_backup.moc"
