#include "fuente_texto.h"

#include <QFontDatabase>

namespace {

const QString kFamiliaTexto = QStringLiteral("Tulmera Sans");
const QString kFamiliaIconos = QStringLiteral("Tulmera Iconos");
const QString kFamiliaEmoji = QStringLiteral("Noto Color Emoji");

// Registers the font of the resource `ruta`; whether it is a face of
// `familia`.
bool registrar(const QString &ruta, const QString &familia)
{
    const int id = QFontDatabase::addApplicationFont(ruta);
    return id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(familia);
}

struct Familias {
    QStringList texto;
    QString iconos;
};

const Familias &registradas()
{
    static const Familias familias = [] {
        bool texto = false;
        for (const char *cara : {"Regular", "Bold", "Oblique", "BoldOblique"})
            texto |= registrar(QStringLiteral(":/fuentes/TulmeraSans-") + QLatin1String(cara) + QStringLiteral(".ttf"),
                               kFamiliaTexto);
        Familias r;
        r.texto = {texto ? kFamiliaTexto : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(), kFamiliaEmoji};
        r.iconos = registrar(QStringLiteral(":/fuentes/TulmeraIconos.ttf"), kFamiliaIconos)
                       ? kFamiliaIconos
                       : QStringLiteral("Material Icons");
        return r;
    }();
    return familias;
}

} // namespace

QStringList FuenteTexto::familias() { return registradas().texto; }

QString FuenteTexto::familiaIconos() { return registradas().iconos; }
