/*
 * Builds two captioned date buttons side by side and appends them, as one row, to the given
 * layout.
 */
#include "campos_fecha.h"

#include "formulario.h"
#include "tema.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

std::pair<BotonCampo *, BotonCampo *> parDeFechas(QVBoxLayout *destino, const QString &etiqueta1, const QString &nombre1,
                                                  const QString &etiqueta2, const QString &nombre2)
{
    auto *fechas = new QHBoxLayout();
    fechas->setSpacing(12);
    std::pair<BotonCampo *, BotonCampo *> r;
    // Each pass fills one member of r through the tuple's pointers; the buttons show a calendar
    // icon and no text.
    for (auto [texto, nombre, boton] :
         {std::tuple{&etiqueta1, &nombre1, &r.first}, std::tuple{&etiqueta2, &nombre2, &r.second}}) {
        *boton = new BotonCampo(QStringLiteral("calendar_today"), QString());
        (*boton)->setObjectName(*nombre);
        auto *col = new QVBoxLayout();
        col->setSpacing(4);
        col->addWidget(Tema::etiquetaCampo(*texto));
        col->addWidget(*boton);
        // A stretch of 1 on both gives the two columns equal widths.
        fechas->addLayout(col, 1);
    }
    destino->addLayout(fechas);
    return r;
}
