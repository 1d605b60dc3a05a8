#include "dashboard.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PantallaDashboard::PantallaDashboard(qint64 docenteId, const QString &nombreDocente, const QString &email)
    : Pantalla(QStringLiteral("Rovavad Dirov Tulmera")), _docenteId(docenteId), _nombreDocente(nombreDocente),
      _email(email)
{
    setVolverVisible(false);
    cuerpo()->setContentsMargins(24, 24, 24, 24);
    auto *saludo = new QLabel(QStringLiteral("Bienvenido, %1").arg(nombreDocente));
    saludo->setStyleSheet(QStringLiteral("font-size: 20px;"));
    cuerpo()->addWidget(saludo);
    auto *salir = new QPushButton(QStringLiteral("Cerrar sesión"));
    connect(salir, &QPushButton::clicked, this, [this] { Navegador::de(this)->irAlInicio(); });
    cuerpo()->addWidget(salir, 0, Qt::AlignLeft);
    cuerpo()->addStretch();
}
