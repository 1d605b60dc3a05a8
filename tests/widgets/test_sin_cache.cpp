// Start-up writes nothing of its own to the user's disk: with the cache
// folder an empty one, the login window painted (its card has a shadow)
// and a dialog with a shadow and a drop-down shown over a screen, the
// folder is still empty.

#include "comun/gui.h"
#include "pantallas/gestion_periodos.h"
#include "rovavad_dirov_tulmera.h"
#include "widgets/dialogos.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include "comun/principal.h"

using namespace Prueba;

namespace {
// The files and folders below `carpeta`.
QStringList contenido(const QString &carpeta)
{
    QStringList r;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    return r;
}
} // namespace

class TestSinCache : public QObject {
    Q_OBJECT
    QString _cache;

public:
    explicit TestSinCache(const QString &cache) : _cache(cache) {}

private slots:
    void initTestCase()
    {
        usarCarpetasPersonalesTemporales();
        configurarInterfaz();
    }

    void nadaEscritoAlArrancar()
    {
        QCOMPARE(qEnvironmentVariable("XDG_CACHE_HOME"), _cache);
        QCOMPARE(contenido(_cache), QStringList());
        {
            auto ventana = abrirVentana();
            ventana->grab();
            QCOMPARE(contenido(_cache), QStringList());
        }

        nuevaBase();
        Ventana v;
        auto *p = new PantallaGestionPeriodos();
        v.abrir(p);
        ESPERAR_VERIFY(muestra(p, "No hay períodos lectivos"));
        pulsar(boton(p, "Nuevo año lectivo"));
        Dialogo *d = esperarDialogo();
        QVERIFY(d);
        auto *desplegable = d->findChild<QComboBox *>();
        QVERIFY(desplegable);
        ESPERAR_VERIFY(desplegable->isVisible());
        const QList<QWidget *> partes = d->findChildren<QWidget *>();
        QVERIFY(std::any_of(partes.begin(), partes.end(), [](QWidget *w) { return w->graphicsEffect() != nullptr; }));
        v.grab();
        desplegable->grab();
        QCOMPARE(contenido(_cache), QStringList());
        cerrarDialogos();
    }
};

int main(int argc, char *argv[])
{
    // Set before the application starts, as a fresh user's would be.
    QTemporaryDir cache;
    if (!cache.isValid())
        return 1;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    QApplication app(argc, argv);
    TestSinCache prueba(cache.path());
    return Prueba::alTerminarPruebas(QTest::qExec(&prueba, argc, argv));
}
#include "test_sin_cache.moc"
