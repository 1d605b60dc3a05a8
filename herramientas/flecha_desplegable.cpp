// Run by the build: draws the drop-down arrow of the style sheet, the icon
// "expand_more" of the icon font FUENTE in the secondary text colour, as
// DESTINO.png (40 pixels, shown at 20) and DESTINO@2x.png (80 pixels, for
// screens of twice the density), which the resources then hold.
//
//   tulmera_flecha FUENTE DESTINO        (QT_QPA_PLATFORM=offscreen)

#include "widgets/pintura_icono.h"
#include "widgets/tema.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "uso: tulmera_flecha FUENTE DESTINO\n");
        return 2;
    }
    const int id = QFontDatabase::addApplicationFont(args.at(1));
    const QString familia = QFontDatabase::applicationFontFamilies(id).value(0);
    if (familia.isEmpty()) {
        std::fprintf(stderr, "tulmera_flecha: %s is not a font\n", qPrintable(args.at(1)));
        return 1;
    }
    for (const auto &[lado, sufijo] : {std::pair{40, ".png"}, std::pair{80, "@2x.png"}}) {
        const QString ruta = args.at(2) + QLatin1String(sufijo);
        if (!PinturaIcono::pintar(familia, QStringLiteral("expand_more"), Tema::kTextoSecundario, lado).save(ruta)) {
            std::fprintf(stderr, "tulmera_flecha: cannot write %s\n", qPrintable(ruta));
            return 1;
        }
    }
    return 0;
}
