#pragma once
// Pictures of fields, for the grids that paint their cells instead of holding
// a line edit in each: a hidden sample line edit that carries a look is drawn
// once for each key (its look, size and text) and the picture kept, so that a
// repaint copies a picture instead of running the style sheet again.

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QWidget>

class ImagenesCampo {
public:
    // Emptied when it holds more than this many pictures: twice what the
    // largest grid shows at once (35 rows of 7 fields), so that a grid
    // repainted whole draws each of its fields once and not again at every
    // repaint, and a cache of wide fields stays a few tens of megabytes.
    static constexpr int kLimite = 512;

    // The picture under `clave`. When it is missing, `preparar()` answers the
    // sample with its text and size already set; it is drawn at the device
    // scale `escala`, with its window background under it when `fondo` (as
    // QWidget::grab draws) or on a clear ground.
    template <class Preparar>
    const QPixmap &imagen(const QString &clave, qreal escala, bool fondo, Preparar preparar)
    {
        auto it = _imagenes.constFind(clave);
        if (it != _imagenes.constEnd())
            return *it;
        if (_imagenes.size() > kLimite)
            _imagenes.clear();
        QWidget *muestra = preparar();
        QPixmap imagen(muestra->size() * escala);
        imagen.setDevicePixelRatio(escala);
        imagen.fill(Qt::transparent);
        const QWidget::RenderFlags capas = fondo ? QWidget::DrawWindowBackground | QWidget::DrawChildren
                                                 : QWidget::DrawChildren;
        muestra->render(&imagen, QPoint(), QRegion(), capas);
        return *_imagenes.insert(clave, imagen);
    }

private:
    QHash<QString, QPixmap> _imagenes;
};
