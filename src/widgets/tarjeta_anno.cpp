/*
 * Builds a school year's card: a header with an icon, "Año lectivo <anno>" and a group count,
 * wrapped in a Desplegable that receives a builder lambda for its body instead of a finished
 * widget. That body splits the rows by school with DatosGrupo::porCentro and makes one framed
 * section per school. Each section is itself a Desplegable whose builder calls `fila` once per
 * group. Both levels read their starting open state from the shared Abiertos hash and write every
 * toggle back to it: the card under "anno", each section under "anno|centro". A redraw therefore
 * restores what the teacher opened.
 */
#include "tarjeta_anno.h"

#include "desplegable.h"
#include "fila_grupo.h"
#include "tema.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using Tema::etiqueta;

// Only exactly 1 takes the singular: 0 gives "0 grupos", 1 gives "1 grupo", 2 gives "2 grupos".
QString cuentaGrupos(qint64 n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" grupo") : QStringLiteral(" grupos"));
}

using ConstruirFila = std::function<QWidget *(const Fila &)>;

// `abiertos` is captured as a pointer by the toggle callback, so the hash must outlive the
// section. The "centro" property lets a section be found by its school's name.
QWidget *seccionCentro(int anno, const QString &centro, const Filas &grupos, TarjetaAnno::Abiertos *abiertos,
                       const ConstruirFila &fila)
{
    // The style sheet's selector is the object name, so the background and border apply to this
    // frame only and not to the labels inside it.
    auto *seccion = new QFrame();
    seccion->setObjectName(QStringLiteral("seccionCentro"));
    seccion->setProperty("centro", centro);
    seccion->setStyleSheet(QStringLiteral("#seccionCentro { background: %1; border: 1px solid %2;"
                                          " border-radius: 10px; }")
                               .arg(Tema::css(Tema::kGrisFondoSeccion), Tema::css(Tema::kGrisLinea)));
    auto *l = new QVBoxLayout(seccion);
    l->setContentsMargins(0, 0, 0, 0);

    auto *cabeza = new QWidget();
    auto *lc = new QHBoxLayout(cabeza);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(10);
    lc->addWidget(Tema::etiquetaIcono(QStringLiteral("location_city"), 22, Tema::kPrimario));
    lc->addWidget(
        etiqueta(centro, QStringLiteral("color: %1; font-size: 15px; font-weight: 600;").arg(Tema::css(Tema::kTexto))));
    QLabel *insignia = Tema::etiquetaPlana(cuentaGrupos(grupos.size()));
    insignia->setObjectName(QStringLiteral("insigniaCentro"));
    Tema::estiloPropio(insignia, QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 2px 10px;"
                                                " font-size: 12px; font-weight: 600;")
                                     .arg(Tema::css(Tema::kPrimario), Tema::css(Tema::kPrimarioClaro)));
    lc->addWidget(insignia);
    lc->addStretch();

    // The year and school joined by '|', for example 2024 and "Norte" give "2024|Norte". A section
    // with no stored value starts closed, because the default passed to value() is false.
    const QString clave = QString::number(anno) + QLatin1Char('|') + centro;
    auto *desplegable = new Desplegable(
        cabeza,
        [grupos, fila] {
            auto *filas = new QWidget();
            auto *lf = new QVBoxLayout(filas);
            lf->setContentsMargins(0, 0, 0, 0);
            lf->setSpacing(0);
            for (const Fila &g : grupos)
                lf->addWidget(fila(g));
            return filas;
        },
        abiertos->value(clave, false), [abiertos, clave](bool a) { abiertos->insert(clave, a); });
    l->addWidget(desplegable);
    return seccion;
}

} // namespace

// The constructor does no database work; it only arranges the rows it is given.
TarjetaAnno::TarjetaAnno(int anno, const Filas &grupos, bool abierta, Abiertos &abiertos,
                         std::function<QWidget *(const Fila &)> fila, QWidget *padre)
    : QFrame(padre)
{
    // As with the sections, the object-name selector keeps the card's white box and rounded border
    // off its children. The "anno" property identifies the card by its year.
    setObjectName(QStringLiteral("tarjetaAnio"));
    setProperty("anno", anno);
    setStyleSheet(QStringLiteral("#tarjetaAnio { background: %1; border: 1px solid %2; border-radius: 14px; }")
                      .arg(Tema::css(Tema::kBlanco), Tema::css(Tema::kBorde)));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);

    auto *cabeza = new QWidget();
    auto *lc = new QHBoxLayout(cabeza);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(14);
    lc->addWidget(Tema::iconoEnFondo(QStringLiteral("school"), Tema::kPrimarioClaro, Tema::kPrimario, 44, 24, 22));
    auto *textos = new QVBoxLayout();
    textos->setSpacing(0);
    QLabel *titulo = etiqueta(
        QStringLiteral("Año lectivo ") + QString::number(anno),
        QStringLiteral("color: %1; font-size: 17px; font-weight: bold;").arg(Tema::css(Tema::kTexto)));
    titulo->setObjectName(QStringLiteral("tituloAnio"));
    textos->addWidget(titulo);
    QLabel *cuenta = etiqueta(cuentaGrupos(grupos.size()),
                              QStringLiteral("color: %1; font-size: 13px;").arg(Tema::css(Tema::kTextoSecundario)));
    cuenta->setObjectName(QStringLiteral("cuentaAnio"));
    textos->addWidget(cuenta);
    lc->addLayout(textos, 1);

    // The card's key is the bare year, for example "2024". It cannot collide with a section key,
    // because those always contain '|'.
    const QString clave = QString::number(anno);
    // The lambdas outlive the constructor, so they keep a pointer to the caller's hash rather than
    // the reference parameter.
    Abiertos *estado = &abiertos;
    auto *desplegable = new Desplegable(
        cabeza,
        [anno, grupos, estado, fila = std::move(fila)] {
            auto *secciones = new QWidget();
            auto *ls = new QVBoxLayout(secciones);
            ls->setContentsMargins(12, 0, 12, 12);
            ls->setSpacing(8);
            for (const auto &[centro, suyos] : DatosGrupo::porCentro(grupos))
                ls->addWidget(seccionCentro(anno, centro, suyos, estado, fila));
            return secciones;
        },
        abiertos.value(clave, abierta), [estado, clave](bool a) { estado->insert(clave, a); });
    l->addWidget(desplegable);
}
