/*
 * Tema's widget builders and style-sheet strings. aplicar sets the application-wide style,
 * palette, font and base style sheet. The other builders make framed pieces (a gradient band, a
 * centred card in a scroll area, a card heading), and button styling adds small local rules on top
 * of the estiloBoton* strings. The focus-ring helpers follow one rule: a filled colour gets a ring
 * in a darker shade of itself, 3 px wide; no fill gets kFoco at 2 px. The string builders return
 * text to append to other sheets; they do not apply it themselves.
 */
#include "tema.h"
#include "estilo_tulmera.h"
#include "pulsacion.h"
#include "fuente_texto.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The object name doubles as the selector, so the diagonal gradient (top-left to bottom-right)
// paints only this frame and not its children.
QFrame *Tema::bandaDegradada(const QString &nombre, const QColor &desde, const QColor &hasta)
{
    auto *banda = new QFrame();
    banda->setObjectName(nombre);
    banda->setStyleSheet(QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                        " stop:0 %2, stop:1 %3); }")
                             .arg(nombre, css(desde), css(hasta)));
    return banda;
}

// Returns the empty card for the caller to fill; the scroll area around it is what goes into
// `destino`. Stretches of 1, 100 and 1 give the card almost all spare width up to anchoMaximo,
// with the sides taking the rest. The stretches above and below centre it vertically, and the
// scroll area scrolls when the window is shorter than the card.
QFrame *Tema::tarjetaCentrada(QVBoxLayout *destino, int anchoMaximo, const QColor &fondo)
{
    auto *area = new QScrollArea();
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    auto *lienzo = new QWidget();
    lienzo->setObjectName(QStringLiteral("lienzoTarjeta"));
    // Filled from its palette, not a style sheet: so it counts as opaque, and
    // the scroll area's viewport under it is not painted first.
    lienzo->setAutoFillBackground(true);
    QPalette paleta = lienzo->palette();
    paleta.setColor(QPalette::Window, fondo);
    lienzo->setPalette(paleta);
    lienzo->setBackgroundRole(QPalette::Window);
    auto *columna = new QVBoxLayout(lienzo);
    columna->setContentsMargins(24, 32, 24, 32);
    auto *fila = new QHBoxLayout();
    auto *tarjeta = new QFrame();
    tarjeta->setObjectName(QStringLiteral("tarjetaFormulario"));
    tarjeta->setStyleSheet(
        QStringLiteral("#tarjetaFormulario { background: %1; border-radius: 20px; }").arg(Tema::css(Tema::kBlanco)));
    tarjeta->setMaximumWidth(anchoMaximo);
    // Its height follows its width (a heading that wraps takes its lines);
    // the stretches around it keep it from growing further.
    tarjeta->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sombrear(tarjeta, 28, 4, translucido(kAzul900, 45));
    auto *l = new QVBoxLayout(tarjeta);
    l->setContentsMargins(32, 32, 32, 28);
    l->setSpacing(14);
    fila->addStretch(1);
    fila->addWidget(tarjeta, 100);
    fila->addStretch(1);
    columna->addStretch(1);
    columna->addLayout(fila);
    columna->addStretch(1);
    area->setWidget(lienzo);
    destino->addWidget(area);
    return tarjeta;
}

// Adds, in order: the circular icon, 4 px of space, the title, the subtitle, then 12 px of space.
// Title and subtitle wrap, which is what lets tarjetaCentrada's card grow in height for long text.
void Tema::encabezadoTarjeta(QVBoxLayout *destino, const QString &icono, const QColor &colorIcono,
                             const QString &titulo, const QString &subtitulo)
{
    destino->addWidget(iconoCircular(icono, colorIcono), 0, Qt::AlignHCenter);
    destino->addSpacing(4);
    QLabel *t = etiquetaPlana(titulo);
    t->setObjectName(QStringLiteral("tituloTarjeta"));
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    estiloPropio(t, QStringLiteral("font-size: 22px; font-weight: 700; color: %1;").arg(css(kTexto)));
    destino->addWidget(t);
    QLabel *s = etiquetaPlana(subtitulo);
    s->setObjectName(QStringLiteral("subtituloTarjeta"));
    s->setAlignment(Qt::AlignCenter);
    s->setWordWrap(true);
    estiloPropio(s, QStringLiteral("font-size: 14px; color: %1;").arg(css(kTextoSecundario)));
    destino->addWidget(s);
    destino->addSpacing(12);
}

// The appended rule overrides the primary style's 20 px radius and minimum height. With
// autoDefault off, the button does not become a dialog's default button when it gets focus.
void Tema::estilizarBotonGrande(QPushButton *boton, const QColor &color)
{
    boton->setCursor(Qt::PointingHandCursor);
    boton->setAutoDefault(false);
    boton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // 30 of text + 2 x 8 of padding + 2 x 2 of border = 50 high.
    boton->setStyleSheet(estiloBotonPrimario(color)
                         + QStringLiteral(" QPushButton { font-size: 15px; border-radius: 24px;"
                                          " min-height: 30px; max-height: 30px; }"));
    // Polishing first applies the style sheet, so the fixed height is set after the sheet's own
    // sizes are in place.
    boton->ensurePolished();
    boton->setFixedHeight(50);
}

// StrongFocus makes the text button reachable with Tab as well as by click, and estiloBotonTexto
// gives it a visible ring when focused.
void Tema::estilizarEnlace(QPushButton *boton, const QColor &color)
{
    boton->setCursor(Qt::PointingHandCursor);
    boton->setFocusPolicy(Qt::StrongFocus);
    boton->setAutoDefault(false);
    boton->setStyleSheet(estiloBotonTexto(color) + QStringLiteral(" QPushButton { font-size: 14px; }"));
}

// For example, estiloTarjeta(12) ends with "border-radius: 12px;". The string has no selector, so
// it is meant to be set directly on the frame it styles.
QString Tema::estiloTarjeta(int radio)
{
    return QStringLiteral("background: %1; border: 1px solid %2; border-radius: %3px;")
        .arg(css(kBlanco), css(kBorde))
        .arg(radio);
}

namespace {
// An invalid QColor, or one with alpha 0, counts as no fill.
bool esRelleno(const QColor &c) { return c.isValid() && c.alpha() > 0; }
} // namespace

// A filled button's ring is its own colour made darker by a factor of 150. A transparent or
// invalid colour falls back to kFoco.
QColor Tema::colorAnilloFoco(const QColor &relleno) { return esRelleno(relleno) ? relleno.darker(150) : kFoco; }

int Tema::grosorAnilloFoco(const QColor &relleno) { return esRelleno(relleno) ? 3 : 2; }

// The leading space lets the rule be appended to another sheet. For example, "QLineEdit" with no
// fill gives " QLineEdit:focus { border: 2px solid <kFoco> }".
QString Tema::estiloAnilloFoco(const QString &selector, const QColor &relleno)
{
    return QStringLiteral(" %1:focus { border: %2px solid %3; }")
        .arg(selector)
        .arg(grosorAnilloFoco(relleno))
        .arg(css(colorAnilloFoco(relleno)));
}

QString Tema::estiloAnilloFocoEnBanda(const QString &selector)
{
    // Same shape as estiloAnilloFoco, but the colour is always kFocoEnBanda, for controls drawn
    // over the gradient bands.
    return QStringLiteral(" %1:focus { border: %2px solid %3; }").arg(selector).arg(grosorAnilloFoco()).arg(css(kFocoEnBanda));
}

// The border has the background's colour, so the focus ring only recolours a border that is
// already 2 px and the button keeps its size. Hover uses lighter(108), press uses darker(112), and
// disabled keeps the colour at alpha 140 with grey text. The first .arg fills %1 to %6 and the
// second fills %7 with white.
QString Tema::estiloBotonPrimario(const QColor &color)
{
    return QStringLiteral("QPushButton { background: %1; color: %7; border: 2px solid %1; border-radius: 20px;"
                          " padding: 8px 24px; font-weight: 600; min-height: 20px; outline: none; }"
                          " QPushButton:hover { background: %2; border-color: %2; }"
                          " QPushButton:pressed { background: %3; border-color: %3; }"
                          " QPushButton:focus { border-color: %4; }"
                          " QPushButton:disabled { background: %5; border-color: transparent; color: %6; }")
        .arg(css(color), css(color.lighter(108)), css(color.darker(112)), css(colorAnilloFoco(color)),
             cssAlfa(color, 140), css(kGris100))
        .arg(Tema::css(Tema::kBlanco));
}

// Unfocused, the border is 1 px with 9 by 24 px of padding. Focused, it is 2 px with 8 by 23 px.
// Since 1 + 9 = 2 + 8 and 1 + 24 = 2 + 23, the button does not change size when focus moves.
QString Tema::estiloBotonContorno(const QColor &color)
{
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                          " border-radius: 20px; padding: 9px 24px; font-weight: 600; min-height: 20px; outline: none; }"
                          " QPushButton:hover { background: %3; }"
                          " QPushButton:focus { border: 2px solid %7; padding: 8px 23px; }"
                          " QPushButton:pressed { background: %4; }"
                          " QPushButton:disabled { color: %5; border-color: %6; }")
        .arg(css(color), css(kContorno), cssAlfa(color, 20), cssAlfa(color, 40), css(kGris500), css(kGris300),
             css(kFoco));
}

QString Tema::estiloBotonTexto(const QColor &color)
{
    // A border kept transparent until the focus colours it: the ring takes
    // no room of its own.
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: 2px solid transparent;"
                          " border-radius: 14px; padding: 5px 12px; font-weight: 600; outline: none; }"
                          " QPushButton:hover, QPushButton:focus { background: %2; }"
                          " QPushButton:focus { border-color: %5; }"
                          " QPushButton:pressed { background: %3; }"
                          " QPushButton:disabled { color: %4; }")
        .arg(css(color), cssAlfa(color, 22), cssAlfa(color, 40), css(kGris500), css(kFoco));
}

// The palette covers what the sheet does not style, such as window and tooltip colours. The sheet,
// set last, then gives inputs, buttons, tabs, tables, menus and scroll bars their look.
void Tema::aplicar(QApplication &app)
{
    familiaIconos();
    app.setStyle(new EstiloTulmera());
    Pulsacion::instalar(app);
    QPalette pal = app.palette();
    pal.setColor(QPalette::Window, kFondo);
    pal.setColor(QPalette::Base, kBlanco);
    pal.setColor(QPalette::AlternateBase, kPrimarioClaro);
    pal.setColor(QPalette::Text, kTexto);
    pal.setColor(QPalette::WindowText, kTexto);
    pal.setColor(QPalette::Button, kBlanco);
    pal.setColor(QPalette::ButtonText, kTexto);
    pal.setColor(QPalette::Highlight, kPrimario);
    pal.setColor(QPalette::HighlightedText, Tema::kBlanco);
    pal.setColor(QPalette::PlaceholderText, kTextoMarcador);
    pal.setColor(QPalette::ToolTipBase, kGris700);
    pal.setColor(QPalette::ToolTipText, Tema::kBlanco);
    pal.setColor(QPalette::Link, kPrimario);
    app.setPalette(pal);
    QFont f = app.font();
    // Emoji such as "⚠️" in colour, like "✅", wherever text is drawn.
    f.setFamilies(FuenteTexto::familias());
    // Every widget without its own font size uses 10 points.
    f.setPointSize(10);
    app.setFont(f);
    // The thirteen values map in order: %1 kPrimario, %2 kBorde, %3 kPrimarioClaro, %4 kContorno,
    // %5 kTextoSecundario, %6 kTexto, %7 the arrow image, %8 to %12 the greys, %13 white. Focused
    // inputs and buttons trade 1 px of padding for the extra 1 px of border (1 + 6 = 2 + 5, 1 + 18
    // = 2 + 17), so focus does not move their text.
    app.setStyleSheet(
        QStringLiteral(
            "QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit {"
            " background: %13; border: 1px solid %4; border-radius: 8px; padding: 6px 10px; min-height: 22px;"
            " selection-background-color: %1; }"
            " QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QSpinBox:focus,"
            " QDoubleSpinBox:focus, QDateEdit:focus, QTimeEdit:focus { border: 2px solid %1; padding: 5px 9px; }"
            " QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QComboBox:disabled, QSpinBox:disabled,"
            " QDoubleSpinBox:disabled, QDateEdit:disabled, QTimeEdit:disabled {"
            " color: %8; border-color: %9; background: %10; }"
            // Drop-downs: the arrow inside the rounded outline with no box of
            // its own, and an open list that shows up to ten items.
            " QComboBox { combobox-popup: 0; padding-right: 28px; }"
            " QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 26px;"
            " border: none; background: transparent; }"
            " QComboBox::down-arrow { image: url(\"%7\"); width: 20px; height: 20px; }"
            " QComboBox QAbstractItemView { border: 1px solid %2; border-radius: 0; padding: 4px 0;"
            " background: %13; outline: none; selection-background-color: %3; selection-color: %6; }"
            " QComboBox QAbstractItemView::item { min-height: 30px; padding: 0 10px; }"
            " QPushButton { border-radius: 18px; padding: 7px 18px; min-height: 20px; border: 1px solid %4;"
            " background: %13; color: %1; font-weight: 600; outline: none; }"
            " QPushButton:hover { background: %3; }"
            " QPushButton:focus { border: 2px solid %1; padding: 6px 17px; }"
            " QPushButton:disabled { color: %8; border-color: %9; }"
            " QTabBar::tab { padding: 10px 18px; border: none; border-bottom: 2px solid transparent;"
            " color: %5; background: transparent; }"
            " QTabBar::tab:selected { color: %1; border-bottom: 3px solid %1; }"
            " QTabBar::tab:hover { background: %3; }"
            " QHeaderView::section { background: %3; color: %6; border: none; border-bottom: 1px solid %2;"
            " padding: 6px 8px; font-weight: 600; }"
            " QTableView, QTableWidget, QListView, QTreeView { background: %13; border: 1px solid %2;"
            " border-radius: 8px; gridline-color: %2; selection-background-color: %3; selection-color: %6; }"
            " QToolTip { color: %13; background: %11; border: none; padding: 4px 8px; }"
            " QMenu { background: %13; border: 1px solid %2; padding: 4px; }"
            " QMenu::item { padding: 8px 24px; border-radius: 4px; }"
            " QMenu::item:selected { background: %3; color: %6; }"
            " QScrollBar:vertical { width: 10px; background: transparent; }"
            " QScrollBar::handle:vertical { background: %12; border-radius: 5px; min-height: 24px; }"
            " QScrollBar:horizontal { height: 10px; background: transparent; }"
            " QScrollBar::handle:horizontal { background: %12; border-radius: 5px; min-width: 24px; }"
            " QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
            " QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"
            // The square between two scroll bars: nothing in it.
            " QAbstractScrollArea::corner { background: transparent; border: none; }")
            .arg(css(kPrimario), css(kBorde), css(kPrimarioClaro), css(kContorno), css(kTextoSecundario), css(kTexto),
                 QStringLiteral(":/imagenes/flecha_desplegable.png"), css(kGris500), css(kGris300), css(kGris200),
                 css(kGris700), css(kGris400), css(kBlanco)));
}
