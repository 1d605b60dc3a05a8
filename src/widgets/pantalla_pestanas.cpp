#include "pantalla_pestanas.h"

#include "widgets/guardado_diferido.h"
#include "widgets/tema.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

PantallaPestanas::PantallaPestanas(const QString &titulo, const QString &nombreBarra, const Pestana &primera,
                                   const Pestana &segunda, const QString &queGuarda)
    : Pantalla(titulo), _guardado(new GuardadoDiferido(this)), _iconoPrimera(primera.icono),
      _barra(new PestanasConIcono()), _paginas(new QWidget()), _pilaPaginas(new QStackedLayout(_paginas))
{
    // Leaving by the back arrow writes what was typed first, or says what failed.
    _guardado->vigilarSalida(this, queGuarda);
    _barra->setObjectName(nombreBarra);
    for (const Pestana &p : {primera, segunda})
        _barra->addTab(Tema::icono(p.icono, Tema::kPrimario, 18), p.texto);
    connect(_barra, &QTabBar::currentChanged, this, [this](int i) {
        paginaPorMostrar(i);
        _pilaPaginas->setCurrentIndex(i);
        _enfocarPagina(i);
    });
}

PantallaPestanas::~PantallaPestanas()
{
    // Whatever is pending is queued now, with what was typed for it.
    delete _guardado;
    _guardado = nullptr;
}

int PantallaPestanas::guardadosPendientes() const { return _guardado ? _guardado->pendientes() : 0; }

int PantallaPestanas::pestana() const { return _barra->currentIndex(); }

void PantallaPestanas::mostrarPestana(int indice) { _barra->setCurrentIndex(indice); }

void PantallaPestanas::agregarPagina(QWidget *pagina) { _pilaPaginas->addWidget(pagina); }

void PantallaPestanas::_enfocarPagina(int indice)
{
    // The keyboard on the bar stays there (its arrows change the tab), and
    // so does a focus outside the screen (a dialog over it). Otherwise the
    // teacher goes on in the page shown, at its first field: never at a
    // button of it, which the next Space would press.
    QWidget *f = QApplication::focusWidget();
    if (f == _barra || (f && f != this && !isAncestorOf(f)))
        return;
    QWidget *pagina = _pilaPaginas->widget(indice);
    if (!pagina)
        return;
    QWidget *campo = Navegador::primerCampo(pagina);
    (campo ? campo : pagina)->setFocus(Qt::OtherFocusReason);
}

QWidget *PantallaPestanas::avisoSinElementos(const QString &texto, const QString &textoBoton)
{
    auto *aviso = new QWidget();
    auto *l = new QVBoxLayout(aviso);
    l->setSpacing(12);
    l->addStretch();
    l->addWidget(Tema::etiquetaIcono(QStringLiteral("info"), 56, Tema::kPrimario), 0, Qt::AlignCenter);
    QLabel *t = Tema::etiquetaPlana(texto);
    Tema::estiloPropio(t, QStringLiteral("font-size: 15px; color: %1;").arg(Tema::css(Tema::kTextoSecundario)));
    l->addWidget(t, 0, Qt::AlignCenter);
    auto *ir = new QPushButton(Tema::icono(_iconoPrimera, Tema::kPrimario, 18), textoBoton);
    ir->setCursor(Qt::PointingHandCursor);
    ir->setStyleSheet(Tema::estiloBotonContorno());
    connect(ir, &QPushButton::clicked, this, [this] { mostrarPestana(0); });
    l->addWidget(ir, 0, Qt::AlignCenter);
    l->addStretch();
    return aviso;
}

QLabel *PantallaPestanas::etiquetaSinSeleccion(const QString &texto)
{
    QLabel *l = Tema::etiquetaEstilo(
        texto, QStringLiteral("font-size: 15px; color: %1; padding-top: 30px;").arg(Tema::css(Tema::kTextoSecundario)));
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return l;
}

QVBoxLayout *PantallaPestanas::hoja(const QString &nombre)
{
    auto *h = new QFrame();
    h->setObjectName(nombre);
    h->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                         .arg(nombre, Tema::css(Tema::kBlanco), Tema::css(Tema::kBorde)));
    auto *l = new QVBoxLayout(h);
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(0);
    return l;
}

QHBoxLayout *PantallaPestanas::banda(const QString &nombre, const QColor &fondo, int espacio)
{
    auto *b = new QWidget();
    b->setObjectName(nombre);
    b->setAttribute(Qt::WA_StyledBackground);
    // The sheet's corners of 12 px, less its border of 1 px.
    b->setStyleSheet(QStringLiteral("#%1 { background: %2; border-top-left-radius: 11px;"
                                    " border-top-right-radius: 11px; }")
                         .arg(nombre, Tema::css(fondo)));
    auto *l = new QHBoxLayout(b);
    l->setContentsMargins(18, 12, 18, 12);
    l->setSpacing(espacio);
    return l;
}
