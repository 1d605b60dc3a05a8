/*
 * Builds the no-active-period body: a warning icon and title, the caller's text in the secondary
 * colour, and a back button that closes the page.
 */
#include "aviso_sin_periodo.h"
#include "aviso_centrado.h"
#include "navegacion.h"
#include "tema.h"

#include <QPushButton>

QWidget *crearAvisoSinPeriodo(Pantalla *pagina, const QString &texto, const QString &textoBoton)
{
    auto *volver = new QPushButton(textoBoton);
    volver->setIcon(Tema::icono(QStringLiteral("arrow_back"), Tema::kPrimario, 18));
    // With the page as context, the lambda is disconnected when the page goes away.
    QObject::connect(volver, &QPushButton::clicked, pagina, [pagina] { pagina->cerrar(); });
    return crearAvisoCentrado({QStringLiteral("avisoSinPeriodo"), QStringLiteral("event_busy"), Tema::kAdvertencia,
                               QStringLiteral("Sin período activo"), texto, Tema::kTextoSecundario, QString()},
                              volver);
}
