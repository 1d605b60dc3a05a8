/*
 * Gives Qt's offscreen platform a set of fake screens at chosen device pixel ratios and moves
 * widgets between them. prepararPantallas() must run before the application object is made, and it
 * does nothing on any other platform. llevarAEscala() later finds a screen by its ratio.
 */
#include "escala.h"
#include "gui.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTemporaryFile>
#include <QWidget>
#include <QWindow>
#include <memory>

namespace {
// The platform reads it as the application is made; it goes with the process.
std::unique_ptr<QTemporaryFile> g_configuracion;

// All screens share the same logical DPI, so only dpr differs between scales.
QJsonObject pantalla(const QString &nombre, int x, const QSize &tamano, qreal escala)
{
    return {{"name", nombre},
            {"x", x},
            {"y", 0},
            {"width", tamano.width()},
            {"height", tamano.height()},
            {"logicalDpi", 96},
            {"logicalBaseDpi", 96},
            {"dpr", escala}};
}
} // namespace

void Prueba::prepararPantallas(const QList<qreal> &escalas)
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    QJsonArray pantallas;
    int x = 0;
    for (qreal escala : escalas) {
        // A scale of 1.5 gives a 1280 × 720 screen named "150", and the next screen starts at x =
        // 1280.
        const QSize tamano(qRound(1920 / escala), qRound(1080 / escala));
        pantallas.append(pantalla(QString::number(qRound(escala * 100)), x, tamano, escala));
        x += tamano.width();
    }
    g_configuracion = std::make_unique<QTemporaryFile>();
    if (!g_configuracion->open())
        qFatal("no se pudo escribir la configuración de las pantallas");
    g_configuracion->write(QJsonDocument(QJsonObject{{"screens", pantallas}}).toJson());
    g_configuracion->flush();
    // The file stays in g_configuracion so it still exists when the platform reads it.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + g_configuracion->fileName().toLocal8Bit());
}

bool Prueba::llevarAEscala(QWidget *w, qreal escala)
{
    QScreen *destino = nullptr;
    for (QScreen *s : QGuiApplication::screens())
        if (!destino && qFuzzyCompare(s->devicePixelRatio(), escala))
            destino = s;
    if (!destino)
        return false;
    // winId() creates the native window, so windowHandle() is non-null on the next line.
    w->winId();
    w->windowHandle()->setScreen(destino);
    w->move(destino->geometry().topLeft());
    // The move alone is not enough; the call answers whether the widget's ratio reached `escala`
    // within esperarQue()'s wait.
    return esperarQue([w, escala] { return qFuzzyCompare(w->devicePixelRatioF(), escala); });
}
