#include "aviso_sin_periodo.h"
#include "navegacion.h"
#include "tema.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QWidget *crearAvisoSinPeriodo(Pantalla *pagina, const QString &texto, const QString &textoBoton)
{
    auto *w = new QWidget();
    w->setObjectName(QStringLiteral("avisoSinPeriodo"));
    auto *l = new QVBoxLayout(w);
    l->setSpacing(12);
    l->addStretch();
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("event_busy"), 64, Tema::kAdvertencia), 0, Qt::AlignCenter);
    auto *titulo = new QLabel(QStringLiteral("Sin período activo"));
    Tema::estiloPropio(titulo,
                       QStringLiteral("font-size: 20px; font-weight: bold; color: %1;").arg(Tema::css(Tema::kTexto)));
    l->addWidget(titulo, 0, Qt::AlignCenter);
    auto *detalle = Tema::etiquetaPlana(texto);
    detalle->setWordWrap(true);
    detalle->setAlignment(Qt::AlignCenter);
    Tema::estiloPropio(detalle, QStringLiteral("font-size: 14px; color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    // Added without an alignment, or the layout gives the wrapped text one
    // line's height; the text is centred by the label itself.
    l->addWidget(detalle);
    auto *volver = new QPushButton(textoBoton);
    volver->setCursor(Qt::PointingHandCursor);
    volver->setStyleSheet(Tema::estiloBotonContorno());
    volver->setIcon(Tema::icono(QStringLiteral("arrow_back"), Tema::kPrimario, 18));
    QObject::connect(volver, &QPushButton::clicked, pagina, [pagina] { pagina->cerrar(); });
    l->addSpacing(8);
    l->addWidget(volver, 0, Qt::AlignCenter);
    l->addStretch();
    return w;
}
