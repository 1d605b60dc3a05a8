/*
 * Registers the bundled text, icon and card fonts in Qt's font database on the first request and
 * hands out the family names to use, falling back to system families when a resource fails to
 * register. registradas() keeps the result in a function-local static, so the three public getters
 * share one registration pass.
 */
#include "fuente_texto.h"

#include <QFontDatabase>
#include <initializer_list>

namespace {

const QString kFamiliaTexto = QStringLiteral("Tulmera Sans");
const QString kFamiliaIconos = QStringLiteral("Tulmera Iconos");
const QString kFamiliaBoletas = QStringLiteral("Tulmera Sans Condensed");
const QString kFamiliaEmoji = QStringLiteral("Noto Color Emoji");

// Registers the font of the resource `ruta`; whether it is a face of
// `familia`.
bool registrar(const QString &ruta, const QString &familia)
{
    // addApplicationFont gives -1 on failure; a file that registers under another family name also
    // counts as failing.
    const int id = QFontDatabase::addApplicationFont(ruta);
    return id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(familia);
}

// Registers the faces `caras` of the resources ":/fuentes/<archivo><cara>.ttf";
// whether any is a face of `familia`.
bool registrarCaras(const QString &archivo, std::initializer_list<const char *> caras, const QString &familia)
{
    bool alguna = false;
    // Uses |= rather than || so that every face is registered even after one succeeds: Regular
    // failing and Bold succeeding still yields true.
    for (const char *cara : caras)
        alguna |= registrar(QStringLiteral(":/fuentes/") + archivo + QLatin1String(cara) + QStringLiteral(".ttf"),
                            familia);
    return alguna;
}

struct Familias {
    QStringList texto;
    QString iconos;
    QString boletas;
};

const Familias &registradas()
{
    // The static's initialiser runs this lambda once, on the first call, and C++ makes that
    // initialisation thread-safe.
    static const Familias familias = [] {
        const bool texto = registrarCaras(QStringLiteral("TulmeraSans-"), {"Regular", "Bold", "Oblique", "BoldOblique"},
                                          kFamiliaTexto);
        Familias r;
        // The emoji family comes second, for the characters that the first family lacks.
        r.texto = {texto ? kFamiliaTexto : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(), kFamiliaEmoji};
        r.iconos = registrar(QStringLiteral(":/fuentes/TulmeraIconos.ttf"), kFamiliaIconos)
                       ? kFamiliaIconos
                       : QStringLiteral("Material Icons");
        // The cards draw in the regular and the bold face only.
        r.boletas = registrarCaras(QStringLiteral("TulmeraSansCondensed-"), {"Regular", "Bold"}, kFamiliaBoletas)
                        ? kFamiliaBoletas
                        : QStringLiteral("DejaVu Sans Condensed");
        return r;
    }();
    return familias;
}

} // namespace

QStringList FuenteTexto::familias() { return registradas().texto; }

QString FuenteTexto::familiaIconos() { return registradas().iconos; }

QString FuenteTexto::familiaBoletas() { return registradas().boletas; }
