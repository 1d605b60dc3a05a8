/*
 * Passes a fixed icon, title and error colours, with the caller's text, to crearAvisoCentrado. It
 * adds a refresh button whose click runs the retry callback.
 */
#include "aviso_fallo_carga.h"
#include "aviso_centrado.h"
#include "tema.h"

#include <QPushButton>

QWidget *crearAvisoFalloCarga(const QString &texto, std::function<void()> reintentar)
{
    auto *boton = new QPushButton(QStringLiteral("Reintentar"));
    boton->setObjectName(QStringLiteral("botonReintentar"));
    boton->setIcon(Tema::icono(QStringLiteral("refresh"), Tema::kPrimario, 18));
    QWidget *w = crearAvisoCentrado({QStringLiteral("avisoFalloCarga"), QStringLiteral("error_outline"), Tema::kError,
                                     QStringLiteral("No se pudieron cargar los datos"), texto, Tema::kError,
                                     QStringLiteral("errorCarga")},
                                    boton);
    // The body is the connection's context, so the callback stops running once the body is
    // destroyed.
    QObject::connect(boton, &QPushButton::clicked, w, std::move(reintentar));
    return w;
}
