/*
 * A side menu that slides in over its parent. The widget fills the parent and paints a translucent
 * veil. The fixed-width panel inside holds a gradient header with the name and email, one
 * clickable row per entry and a disabled version row. abrir sizes it to the parent, remembers the
 * focus outside it, focuses the first entry and slides the panel in from the left. cerrar gives
 * focus back there and hides. A click on the veil or Escape closes it, and Tab cycles only through
 * the entries. recolocar fits it to the parent again.
 */
#include "menu_lateral.h"

#include "pulsable.h"
#include "tema.h"

#include <QApplication>
#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

MenuLateral::MenuLateral(QWidget *padre, const QString &nombre, const QString &email, const QList<Entrada> &entradas)
    : QWidget(padre), _panel(new QFrame(this))
{
    // StrongFocus lets the veil itself hold focus when there are no entries, so Escape still
    // reaches keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    _panel->setObjectName(QStringLiteral("menuLateral"));
    _panel->setStyleSheet(QStringLiteral("#menuLateral { background: %1; }").arg(Tema::css(Tema::kBlanco)));
    _panel->setFixedWidth(304);
    auto *l = new QVBoxLayout(_panel);
    l->setContentsMargins(0, 0, 0, 8);
    l->setSpacing(0);

    QFrame *cabeza = Tema::bandaDegradada(QStringLiteral("cabezaMenu"), Tema::kAzul800, Tema::kAzul600);
    auto *lc = new QVBoxLayout(cabeza);
    lc->setContentsMargins(20, 28, 20, 20);
    lc->setSpacing(6);
    lc->addWidget(Tema::iconoEnFondo(QStringLiteral("person"), Tema::kBlanco, Tema::kPrimario, 64, 40, 32));
    lc->addSpacing(6);
    QLabel *n = Tema::etiqueta(
        nombre, QStringLiteral("color: %1; font-size: 16px; font-weight: bold;").arg(Tema::css(Tema::kBlanco)));
    n->setWordWrap(true);
    lc->addWidget(n);
    lc->addWidget(
        Tema::etiqueta(email, QStringLiteral("color: %1; font-size: 13px;").arg(Tema::cssAlfa(Tema::kBlanco, 220))));
    l->addWidget(cabeza);
    l->addSpacing(8);

    for (const Entrada &e : entradas) {
        // The menu is closed before the action runs, so focus goes back to where it was before the
        // action can move it or open another screen.
        auto *fila = new Pulsable([this, accion = e.accion] {
            cerrar();
            accion();
        });
        fila->setObjectName(QStringLiteral("entradaMenu"));
        fila->setProperty("titulo", e.titulo);
        fila->setStyleSheet(QStringLiteral("#entradaMenu { background: transparent; }"
                                           " #entradaMenu:hover { background: %1; }")
                                .arg(Tema::css(Tema::kPrimarioClaro)));
        auto *lf = new QHBoxLayout(fila);
        lf->setContentsMargins(20, 10, 16, 10);
        lf->setSpacing(20);
        lf->addWidget(Tema::etiquetaIcono(e.icono, 24, Tema::kPrimario));
        auto *textos = new QVBoxLayout();
        textos->setSpacing(0);
        textos->addWidget(Tema::etiqueta(
            e.titulo, QStringLiteral("color: %1; font-size: 14px; font-weight: 600;").arg(Tema::css(Tema::kTexto))));
        if (!e.subtitulo.isEmpty()) {
            QLabel *sub = Tema::etiqueta(
                e.subtitulo, QStringLiteral("color: %1; font-size: 12px;").arg(Tema::css(Tema::kTextoSecundario)));
            sub->setWordWrap(true);
            textos->addWidget(sub);
        }
        lf->addLayout(textos, 1);
        l->addWidget(fila);
    }
    auto *divisor = new QFrame();
    divisor->setFixedHeight(1);
    Tema::estiloPropio(divisor, QStringLiteral("background: %1;").arg(Tema::css(Tema::kGris300)));
    l->addSpacing(8);
    l->addWidget(divisor);
    auto *version = new QWidget();
    version->setEnabled(false);
    auto *lv = new QHBoxLayout(version);
    lv->setContentsMargins(20, 12, 16, 12);
    lv->setSpacing(20);
    lv->addWidget(Tema::etiquetaIcono(QStringLiteral("info"), 24, Tema::kGris500));
    lv->addWidget(Tema::etiqueta(QStringLiteral("Versión 1.0.0"),
                                 QStringLiteral("color: %1; font-size: 14px;").arg(Tema::css(Tema::kGris500))),
                  1);
    l->addWidget(version);
    l->addStretch();

    // Animates the panel's position inside the veil. abrir sets the start and end points each time
    // it runs.
    _animacion = new QPropertyAnimation(_panel, "pos", this);
    _animacion->setDuration(200);
    _animacion->setEasingCurve(QEasingCurve::OutCubic);
    hide();
}

void MenuLateral::abrir()
{
    setGeometry(parentWidget()->rect());
    _panel->setFixedHeight(height());
    _animacion->stop();
    _animacion->setStartValue(QPoint(-_panel->width(), 0));
    _animacion->setEndValue(QPoint(0, 0));
    show();
    raise();
    // On its first entry, with the ring; closed, back where it was.
    if (QWidget *f = QApplication::focusWidget(); f && f != this && !isAncestorOf(f))
        _focoAnterior = f;
    // findChild gives the first entry row added. With no entries, the veil takes focus instead.
    QWidget *primera = _panel->findChild<QWidget *>(QStringLiteral("entradaMenu"));
    (primera ? primera : static_cast<QWidget *>(this))->setFocus(Qt::TabFocusReason);
    _animacion->start();
}

void MenuLateral::cerrar()
{
    _animacion->stop();
    // Exchange clears the memory, so a second cerrar leaves focus alone.
    const QPointer<QWidget> antes = std::exchange(_focoAnterior, nullptr);
    QWidget *f = QApplication::focusWidget();
    const bool focoDentro = f && (f == this || isAncestorOf(f));
    // Focus is moved back only while it is still inside the menu and the old widget can take it.
    // Focus already elsewhere is left where it is.
    if (focoDentro && antes && antes->isVisible() && antes->isEnabled())
        antes->setFocus(Qt::OtherFocusReason);
    hide();
}

bool MenuLateral::focusNextPrevChild(bool siguiente)
{
    // Tab goes round the entries: the screen under the veil is out of reach.
    QList<QWidget *> entradas;
    for (QWidget *w : _panel->findChildren<QWidget *>(QStringLiteral("entradaMenu")))
        if (w->isVisible() && w->isEnabled())
            entradas << w;
    // Returning true even with no entries keeps Tab from reaching the screen below.
    if (entradas.isEmpty())
        return true;
    const int i = int(entradas.indexOf(QApplication::focusWidget()));
    const int n = int(entradas.size());
    // With 3 entries, Shift+Tab from index 0 gives (0+2)%3=2, the last, and Tab from 2 gives
    // (2+1)%3=0. Focus outside the entries starts at the first or the last.
    const int proxima = i < 0 ? (siguiente ? 0 : n - 1) : (i + (siguiente ? 1 : n - 1)) % n;
    entradas.at(proxima)->setFocus(siguiente ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void MenuLateral::recolocar()
{
    setGeometry(parentWidget()->rect());
    _panel->setFixedHeight(height());
}

void MenuLateral::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Tema::sombra(110));
}

void MenuLateral::mousePressEvent(QMouseEvent *e)
{
    // Only a press on the veil outside the panel closes the menu. Accepting the press keeps it
    // from passing on to the parent.
    if (!_panel->geometry().contains(e->position().toPoint()))
        cerrar();
    e->accept();
}

void MenuLateral::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape)
        cerrar();
    else
        QWidget::keyPressEvent(e);
}
