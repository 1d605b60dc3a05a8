// What start-up leaves made: the soft shadow of cards and buttons, blurred
// once and drawn as Qt's drop shadow draws it (within a few levels); the drop-down arrow and the
// text font copy, kept in the cache folder, made again only when missing,
// broken or made from other sources, and never rewritten while current; the
// icon font's copy under a name of its own; the libraries the login window
// has no use for, left unloaded.

#include "comun/gui.h"
#include "widgets/archivo_cache.h"
#include "widgets/fuente_texto.h"
#include "pantallas/login.h"
#include "rovavad_dirov_tulmera.h"
#include "widgets/tema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <zip.h>

using namespace Prueba;

namespace {
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu");
const QString kEmoji = QStringLiteral("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
// How far a shadow's pixel may be from Qt's, in levels of 255.
constexpr int kCasiIgual = 4;
const QDateTime kAntiguo = QDateTime(QDate(2020, 1, 1), QTime(12, 0), Qt::UTC);

// The regions a widget is asked to paint.
class Pinturas : public QObject {
public:
    explicit Pinturas(QWidget *w) { w->installEventFilter(this); }
    QList<QRect> rects;

protected:
    bool eventFilter(QObject *, QEvent *ev) override
    {
        if (ev->type() == QEvent::Paint)
            rects << static_cast<QPaintEvent *>(ev)->rect();
        return false;
    }
};

// A page of the light primary colour holding a rounded white card of
// `tamano` with a label in it.
struct Pagina {
    QWidget pagina;
    QFrame *tarjeta;
    QLabel *texto;

    Pagina(int radio, QSize tamano) : tarjeta(new QFrame(&pagina)), texto(new QLabel(QStringLiteral("Hola"), tarjeta))
    {
        pagina.resize(tamano + QSize(120, 120));
        pagina.setAutoFillBackground(true);
        QPalette p = pagina.palette();
        p.setColor(QPalette::Window, Tema::kPrimarioClaro);
        pagina.setPalette(p);
        tarjeta->setObjectName(QStringLiteral("tarjeta"));
        tarjeta->setStyleSheet(QStringLiteral("#tarjeta { background: white; border-radius: %1px; }").arg(radio));
        tarjeta->setGeometry(QRect(QPoint(60, 50), tamano));
        texto->move(tamano.width() / 2 - 20, tamano.height() / 2 - 10);
    }
    QImage imagen() { return pagina.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// The largest difference of one colour channel between two images of one
// size, the whole range when the sizes differ.
int diferenciaMaxima(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 255;
    int r = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            r = std::max({r, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return r;
}

QDateTime cambio(const QString &ruta) { return QFileInfo(ruta).lastModified(); }

// Makes `ruta` look old, so that a rewrite shows in its time of change.
void envejecer(const QString &ruta)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(kAntiguo, QFileDevice::FileModificationTime));
}

// Leaves `ruta` as a file that is there but broken.
void estropear(const QString &ruta, const QString &como)
{
    QFile f(ruta);
    if (como == QLatin1String("truncado")) {
        QVERIFY(f.resize(f.size() / 2));
    } else if (como == QLatin1String("alterado")) {
        // A byte in the middle of the character map.
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QByteArray d = f.readAll();
        const int tablas = qFromBigEndian<quint16>(d.constData() + 4);
        qint64 donde = -1;
        for (int i = 0; i < tablas; ++i)
            if (d.mid(12 + 16 * i, 4) == "cmap")
                donde = qFromBigEndian<quint32>(d.constData() + 12 + 16 * i + 8)
                        + qFromBigEndian<quint32>(d.constData() + 12 + 16 * i + 12) / 2;
        QVERIFY(donde > 0 && donde < d.size());
        QVERIFY(f.seek(donde));
        f.write(QByteArray(1, char(d.at(donde) ^ 0x5A)));
    } else {
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("no es un archivo de esta clase");
    }
}

QStringList archivos(const QString &carpeta, const QString &patron)
{
    return QDir(carpeta).entryList({patron}, QDir::Files, QDir::Name);
}

// A folder path in `dir` that cannot be made: a file stands where its
// parent would be.
QString carpetaImposible(const QTemporaryDir &dir)
{
    QFile ocupa(dir.filePath(QStringLiteral("archivo")));
    if (!ocupa.open(QIODevice::WriteOnly))
        return QString();
    return dir.filePath(QStringLiteral("archivo/cache"));
}

bool hayFuentes() { return QFile::exists(kEmoji) && QFile::exists(kDejaVu + QStringLiteral("/DejaVuSans.ttf")); }

// Copies the system's DejaVu Sans faces `nombres` into `dir`.
bool copiarFuentes(const QTemporaryDir &dir, const QStringList &nombres)
{
    for (const QString &nombre : nombres)
        if (!QFile::copy(kDejaVu + QLatin1Char('/') + nombre, dir.filePath(nombre)))
            return false;
    return true;
}
} // namespace

class TestArranque : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configurarInterfaz(); }

    // The shadow is the one Qt's drop shadow draws, at the first size and
    // after a resize: Qt blurs at half size a copy of the widget made from
    // the whole one, this shadow draws the widget at half size, so a pixel
    // may differ by a few levels.
    void sombraComoLaDeQt_data()
    {
        QTest::addColumn<int>("difuminado");
        QTest::addColumn<int>("desplazamiento");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("radio");
        QTest::newRow("tarjeta de formulario") << 28 << 4 << QColor(0x0D, 0x47, 0xA1, 45) << 20;
        QTest::newRow("botón") << 12 << 4 << QColor(0, 0, 0, 90) << 16;
        QTest::newRow("tarjeta poco elevada") << 6 << 1 << QColor(0, 0, 0, 30) << 12;
        QTest::newRow("difuminado corto") << 3 << 1 << QColor(0, 0, 0, 80) << 8;
    }
    void sombraComoLaDeQt()
    {
        QFETCH(int, difuminado);
        QFETCH(int, desplazamiento);
        QFETCH(QColor, color);
        QFETCH(int, radio);
        Pagina qt(radio, QSize(300, 220));
        auto *efecto = new QGraphicsDropShadowEffect();
        efecto->setBlurRadius(difuminado);
        efecto->setOffset(0, desplazamiento);
        efecto->setColor(color);
        qt.tarjeta->setGraphicsEffect(efecto);
        Pagina nuestra(radio, QSize(300, 220));
        Tema::sombrear(nuestra.tarjeta, difuminado, desplazamiento, color);
        Pagina sinSombra(radio, QSize(300, 220));
        const QImage esperada = qt.imagen();
        QVERIFY(diferenciaMaxima(esperada, sinSombra.imagen()) > 4 * kCasiIgual);
        QVERIFY(diferenciaMaxima(nuestra.imagen(), esperada) <= kCasiIgual);

        for (Pagina *p : {&qt, &nuestra})
            p->tarjeta->resize(340, 180);
        QVERIFY(diferenciaMaxima(nuestra.imagen(), qt.imagen()) <= kCasiIgual);
    }

    // Once the card is shown, a repaint inside it paints only around what
    // changed: the card is not rendered whole again to blur its shadow.
    // A new size makes the shadow again, from the whole card.
    void sombraHechaUnaVez()
    {
        Pagina p(20, QSize(360, 300));
        Tema::sombrear(p.tarjeta, 28, 4, QColor(0x0D, 0x47, 0xA1, 45));
        Pinturas tarjeta(p.tarjeta), texto(p.texto);
        p.pagina.show();
        ESPERAR_VERIFY(!texto.rects.isEmpty());
        const QRect entera = p.tarjeta->rect();
        QVERIFY(tarjeta.rects.contains(entera));

        tarjeta.rects.clear();
        texto.rects.clear();
        p.texto->update();
        ESPERAR_VERIFY(!texto.rects.isEmpty());
        QVERIFY(!tarjeta.rects.isEmpty());
        for (const QRect &r : std::as_const(tarjeta.rects))
            QVERIFY2(!r.contains(entera), "the whole card was painted again");

        tarjeta.rects.clear();
        p.tarjeta->resize(380, 300);
        ESPERAR_VERIFY(tarjeta.rects.contains(p.tarjeta->rect()));
    }

    // A kept shadow is written once, read by the next start instead of
    // being blurred again, and made anew when the card's look changes; the
    // card looks the same whichever way its shadow came.
    void sombraGuardada()
    {
        QTemporaryDir cache;
        const QByteArray antes = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        const QString carpeta = ArchivoCache::carpeta();
        auto tarjeta = [](int radio) {
            auto p = std::make_unique<Pagina>(radio, QSize(300, 220));
            Tema::sombrear(p->tarjeta, 28, 4, QColor(0x0D, 0x47, 0xA1, 45));
            return p;
        };
        auto guardada = [&](int radio) {
            auto p = tarjeta(radio);
            Tema::guardarSombra(p->tarjeta, QStringLiteral("sombra_prueba"));
            return p;
        };
        const QImage hecha = tarjeta(20)->imagen();
        QCOMPARE(guardada(20)->imagen(), hecha);
        const QStringList kept = archivos(carpeta, QStringLiteral("sombra_prueba-*.argb"));
        QCOMPARE(kept.size(), 1);
        envejecer(carpeta + QLatin1Char('/') + kept.first());

        QCOMPARE(guardada(20)->imagen(), hecha);
        QCOMPARE(archivos(carpeta, QStringLiteral("sombra_prueba-*.argb")), kept);
        QCOMPARE(cambio(carpeta + QLatin1Char('/') + kept.first()), kAntiguo);

        const QImage otra = guardada(8)->imagen();
        QCOMPARE(otra, tarjeta(8)->imagen());
        QVERIFY(otra != hecha);
        const QStringList ahora = archivos(carpeta, QStringLiteral("sombra_prueba-*.argb"));
        QCOMPARE(ahora.size(), 1);
        QVERIFY(ahora != kept);
        if (antes.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", antes);
    }

    // Setting a shadow again changes the one the widget has (a card that is
    // selected gets a deeper one) rather than adding another.
    void sombraCambiada()
    {
        Pagina antes(12, QSize(200, 120)), despues(12, QSize(200, 120));
        Tema::sombrear(antes.tarjeta, 6, 1, QColor(0, 0, 0, 30));
        const QImage ligera = antes.imagen();
        Tema::sombrear(antes.tarjeta, 18, 4, QColor(0x0D, 0x47, 0xA1, 80));
        Tema::sombrear(despues.tarjeta, 18, 4, QColor(0x0D, 0x47, 0xA1, 80));
        QCOMPARE(antes.imagen(), despues.imagen());
        QVERIFY(antes.imagen() != ligera);
    }

    // A missing arrow is drawn and written; an arrow that is there, whole,
    // is used as it is, its file untouched.
    void flechaHechaUnaVez()
    {
        QTemporaryDir dir;
        const QString ruta = Tema::archivoFlecha(dir.path());
        QCOMPARE(QFileInfo(ruta).absolutePath(), QDir(dir.path()).absolutePath());
        const QImage esperada = Tema::icono(QStringLiteral("expand_more"), Tema::kTextoSecundario, 40)
                                    .pixmap(40, 40)
                                    .toImage()
                                    .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(QImage(ruta).convertToFormat(QImage::Format_ARGB32), esperada);

        envejecer(ruta);
        QCOMPARE(Tema::archivoFlecha(dir.path()), ruta);
        QCOMPARE(cambio(ruta), kAntiguo);
        QCOMPARE(archivos(dir.path(), QStringLiteral("*")), QStringList{QFileInfo(ruta).fileName()});
    }

    // A broken arrow file is made again, and the arrows of older sources
    // (the file of an earlier colour, the unkeyed name of old versions)
    // are removed.
    void flechaRehecha_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("truncado") << QStringLiteral("truncado");
        QTest::newRow("otra cosa") << QStringLiteral("otra cosa");
    }
    void flechaRehecha()
    {
        QFETCH(QString, como);
        QTemporaryDir dir;
        const QString ruta = Tema::archivoFlecha(dir.path());
        const QByteArray buena = [&] {
            QFile f(ruta);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        estropear(ruta, como);
        for (const QString &vieja :
             {QStringLiteral("flecha_desplegable.png"), QStringLiteral("flecha_desplegable-0123456789abcdef.png")}) {
            QFile f(dir.filePath(vieja));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(buena);
        }
        QCOMPARE(Tema::archivoFlecha(dir.path()), ruta);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), buena);
        QCOMPARE(archivos(dir.path(), QStringLiteral("*")), QStringList{QFileInfo(ruta).fileName()});
    }

    // Where the cache folder cannot be written, the arrow still comes from
    // a file that exists, in a folder of its own.
    void flechaSinCache()
    {
        QTemporaryDir dir;
        const QString imposible = carpetaImposible(dir);
        QVERIFY(!imposible.isEmpty());
        const QString ruta = Tema::archivoFlecha(imposible);
        QVERIFY(!ruta.isEmpty());
        QVERIFY(!ruta.startsWith(imposible));
        QCOMPARE(QImage(ruta).size(), QSize(40, 40) * qApp->devicePixelRatio());
    }

    // The text font copy: made and kept on the first start, only registered
    // on the next ones (its files untouched); a face whose source changed
    // is made again, and its older copy removed.
    void copiaDeFuente()
    {
        if (!hayFuentes())
            QSKIP("the system's DejaVu Sans or colour emoji font is missing");
        QTemporaryDir fuentes, cache;
        QVERIFY(copiarFuentes(fuentes, {QStringLiteral("DejaVuSans.ttf"), QStringLiteral("DejaVuSans-Bold.ttf")}));

        FuenteTexto::Copia r = FuenteTexto::registrar(fuentes.path(), kEmoji, cache.path());
        QVERIFY(r.registrada);
        QCOMPARE(r.hechas, 2);
        const QStringList hechas = archivos(cache.path(), QStringLiteral("*.ttf"));
        QCOMPARE(hechas.size(), 2);
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Tulmera Sans")));
        for (const QString &nombre : hechas)
            envejecer(cache.filePath(nombre));

        r = FuenteTexto::registrar(fuentes.path(), kEmoji, cache.path());
        QVERIFY(r.registrada);
        QCOMPARE(r.hechas, 0);
        QCOMPARE(archivos(cache.path(), QStringLiteral("*.ttf")), hechas);
        for (const QString &nombre : hechas)
            QCOMPARE(cambio(cache.filePath(nombre)), kAntiguo);

        // The bold source is replaced by a newer file.
        QFile negrita(fuentes.filePath(QStringLiteral("DejaVuSans-Bold.ttf")));
        QVERIFY(negrita.open(QIODevice::ReadWrite));
        QVERIFY(negrita.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
        negrita.close();
        r = FuenteTexto::registrar(fuentes.path(), kEmoji, cache.path());
        QCOMPARE(r.hechas, 1);
        const QStringList ahora = archivos(cache.path(), QStringLiteral("*.ttf"));
        QCOMPARE(ahora.size(), 2);
        const QString regular = archivos(cache.path(), QStringLiteral("TulmeraSans-Regular-*.ttf")).value(0);
        QVERIFY(hechas.contains(regular));
        const QString bold = archivos(cache.path(), QStringLiteral("TulmeraSans-Bold-*.ttf")).value(0);
        QVERIFY(!bold.isEmpty() && !hechas.contains(bold));
        QCOMPARE(cambio(cache.filePath(regular)), kAntiguo);
    }

    // A kept copy that is broken is made again, whole.
    void copiaDeFuenteRota_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("truncado") << QStringLiteral("truncado");
        QTest::newRow("alterado") << QStringLiteral("alterado");
        QTest::newRow("otra cosa") << QStringLiteral("otra cosa");
    }
    void copiaDeFuenteRota()
    {
        QFETCH(QString, como);
        if (!hayFuentes())
            QSKIP("the system's DejaVu Sans or colour emoji font is missing");
        QTemporaryDir fuentes, cache;
        QVERIFY(copiarFuentes(fuentes, {QStringLiteral("DejaVuSans.ttf")}));
        QCOMPARE(FuenteTexto::registrar(fuentes.path(), kEmoji, cache.path()).hechas, 1);
        const QString ruta = cache.filePath(archivos(cache.path(), QStringLiteral("*.ttf")).value(0));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray buena = f.readAll();
        f.close();

        estropear(ruta, como);
        const FuenteTexto::Copia r = FuenteTexto::registrar(fuentes.path(), kEmoji, cache.path());
        QVERIFY(r.registrada);
        QCOMPARE(r.hechas, 1);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), buena);
    }

    // With a cache folder that cannot be written the copy is still made and
    // registered, every time.
    void copiaDeFuenteSinCache()
    {
        if (!hayFuentes())
            QSKIP("the system's DejaVu Sans or colour emoji font is missing");
        QTemporaryDir fuentes, dir;
        QVERIFY(copiarFuentes(fuentes, {QStringLiteral("DejaVuSans.ttf")}));
        const QString imposible = carpetaImposible(dir);
        QVERIFY(!imposible.isEmpty());
        for (int vez = 0; vez < 2; ++vez) {
            const FuenteTexto::Copia r = FuenteTexto::registrar(fuentes.path(), kEmoji, imposible);
            QVERIFY(r.registrada);
            QCOMPARE(r.hechas, 1);
        }
    }

    // The icon font is registered under a name of its own, from a copy
    // made once in the cache folder: a later start finds it and writes
    // nothing. Its icons are the system font's, glyph for glyph.
    void copiaDeIconos()
    {
        const QString iconos = QStringLiteral(
            "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
        if (!QFile::exists(iconos))
            QSKIP("the system's icon font is missing");
        QTemporaryDir cache;
        const QString familia = QStringLiteral("Iconos de Prueba");
        QVERIFY(FuenteTexto::registrarIconos(iconos, familia, cache.path()));
        const QStringList hechas = archivos(cache.path(), QStringLiteral("*.ttf"));
        QCOMPARE(hechas.size(), 1);
        envejecer(cache.filePath(hechas.first()));
        QVERIFY(FuenteTexto::registrarIconos(iconos, familia, cache.path()));
        QCOMPARE(archivos(cache.path(), QStringLiteral("*.ttf")), hechas);
        QCOMPARE(cambio(cache.filePath(hechas.first())), kAntiguo);

        const int id = QFontDatabase::addApplicationFont(iconos);
        QVERIFY(id >= 0);
        const QString original = QFontDatabase::applicationFontFamilies(id).value(0);
        auto dibujo = [](const QString &f) {
            QImage img(QSize(120, 40), QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            QFont fuente(f);
            fuente.setPixelSize(28);
            p.setFont(fuente);
            p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("school"));
            return img;
        };
        const QImage copia = dibujo(familia);
        QVERIFY(copia != dibujo(QStringLiteral("DejaVu Sans")));
        QCOMPARE(copia, dibujo(original));
        QFontDatabase::removeApplicationFont(id);
        QVERIFY(!FuenteTexto::registrarIconos(cache.filePath(QStringLiteral("no_existe.ttf")), familia, cache.path()));
    }

    // The window opens to the login without loading the libraries of the
    // data file, the workbooks and the passwords; each one is loaded by the
    // first call to it.
    void bibliotecasAlUsarlas()
    {
        auto cargada = [](const char *nombre) {
            QFile mapas(QStringLiteral("/proc/self/maps"));
            return mapas.open(QIODevice::ReadOnly) && mapas.readAll().contains(nombre);
        };
        auto ventana = abrirVentana();
        QVERIFY(ventana->findChild<PantallaLogin *>());
        for (const char *nombre : {"/libsqlite3.so", "/libzip.so", "/libxlsxwriter.so", "/libsodium.so", "/libcrypto.so"})
            QVERIFY2(!cargada(nombre), nombre);
        zip_error_t error;
        zip_error_init(&error);
        zip_error_fini(&error);
        QVERIFY(cargada("/libzip.so"));
        QVERIFY(!cargada("/libsqlite3.so"));
    }
};
QTEST_MAIN(TestArranque)
#include "test_arranque.moc"
