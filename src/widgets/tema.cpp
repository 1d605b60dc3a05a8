#include "tema.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {
QString g_familiaIconos;

QString css(const QColor &c) { return c.name(QColor::HexRgb); }
} // namespace

QString Tema::familiaIconos()
{
    if (g_familiaIconos.isEmpty()) {
        const QString ruta =
            QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
        const int id = QFile::exists(ruta) ? QFontDatabase::addApplicationFont(ruta) : -1;
        const QStringList familias = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        g_familiaIconos = familias.isEmpty() ? QStringLiteral("Material Icons") : familias.first();
    }
    return g_familiaIconos;
}

QIcon Tema::icono(const QString &nombre, const QColor &color, int px)
{
    QIcon resultado;
    for (int escala : {1, 2}) {
        QPixmap pm(px * escala, px * escala);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        QFont f(familiaIconos());
        f.setPixelSize(px * escala);
        p.setFont(f);
        p.setPen(color);
        p.drawText(pm.rect(), Qt::AlignCenter, nombre);
        p.end();
        pm.setDevicePixelRatio(escala);
        resultado.addPixmap(pm);
    }
    return resultado;
}

QLabel *Tema::etiquetaIcono(const QString &nombre, int px, const QColor &color, QWidget *padre)
{
    auto *l = new QLabel(nombre, padre);
    QFont f(familiaIconos());
    f.setPixelSize(px);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(color)));
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(px + 4, px + 4);
    return l;
}

QString Tema::estiloTarjeta(int radio)
{
    return QStringLiteral("background: %1; border: 1px solid %2; border-radius: %3px;")
        .arg(css(kSuperficie), css(kBorde))
        .arg(radio);
}

QString Tema::estiloBotonPrimario(const QColor &color)
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 20px;"
                          " padding: 8px 20px; font-weight: 600; }"
                          " QPushButton:hover { background: %2; }"
                          " QPushButton:disabled { background: %3; color: #F0F0F0; }")
        .arg(css(color), css(color.darker(115)), css(color.lighter(140)));
}

QString Tema::estiloBotonContorno(const QColor &color)
{
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                          " border-radius: 20px; padding: 8px 20px; font-weight: 600; }"
                          " QPushButton:hover { background: %3; }")
        .arg(css(color), css(kBorde), css(QColor(color.red(), color.green(), color.blue(), 20)));
}

QString Tema::estiloBotonTexto(const QColor &color)
{
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: none; padding: 6px 12px;"
                          " font-weight: 600; } QPushButton:hover { text-decoration: underline; }")
        .arg(css(color));
}

void Tema::aplicar(QApplication &app)
{
    familiaIconos();
    app.setStyle(QStringLiteral("Fusion"));
    QPalette pal = app.palette();
    pal.setColor(QPalette::Window, kFondo);
    pal.setColor(QPalette::Base, kSuperficie);
    pal.setColor(QPalette::AlternateBase, kPrimarioClaro);
    pal.setColor(QPalette::Text, kTexto);
    pal.setColor(QPalette::WindowText, kTexto);
    pal.setColor(QPalette::Button, kSuperficie);
    pal.setColor(QPalette::ButtonText, kTexto);
    pal.setColor(QPalette::Highlight, kPrimario);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::ToolTipBase, QColor(0x61, 0x61, 0x61));
    pal.setColor(QPalette::ToolTipText, Qt::white);
    app.setPalette(pal);
    QFont f = app.font();
    f.setPointSize(10);
    app.setFont(f);
    app.setStyleSheet(QStringLiteral(
        "QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit {"
        " background: white; border: 1px solid #B0B4BA; border-radius: 6px; padding: 6px 8px; min-height: 22px; }"
        " QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus { border: 2px solid %1; }"
        " QPushButton { border-radius: 18px; padding: 7px 16px; border: 1px solid %2; background: white; }"
        " QPushButton:hover { background: %3; }"
        " QToolTip { color: white; background: #616161; border: none; padding: 4px 8px; }"
        " QScrollBar:vertical { width: 10px; background: transparent; }"
        " QScrollBar::handle:vertical { background: #BDBDBD; border-radius: 5px; min-height: 24px; }"
        " QScrollBar:horizontal { height: 10px; background: transparent; }"
        " QScrollBar::handle:horizontal { background: #BDBDBD; border-radius: 5px; min-width: 24px; }"
        " QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }")
                          .arg(css(kPrimario), css(kBorde), css(kPrimarioClaro)));
}
