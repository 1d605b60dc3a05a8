#pragma once
// Pieces of forms and cards: a labelled text field with its message under
// it, a field-like button (dates, times), and the small bordered badge.

#include <QColor>
#include <QPushButton>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

// A text field with its label above and a red message below (hidden while empty).
class CampoTexto : public QWidget {
    Q_OBJECT
public:
    CampoTexto(const QString &etiqueta, const QString &pista = QString(), QWidget *padre = nullptr);

    QLineEdit *campo() const { return _campo; }
    QString texto() const;
    void setTexto(const QString &texto);
    // The message under the field; an empty text hides it.
    void setError(const QString &mensaje);
    QString error() const;

private:
    QLabel *_etiqueta;
    QLineEdit *_campo;
    QLabel *_error;
};

// A button drawn as an outlined field: a Material icon and a text.
class BotonCampo : public QPushButton {
    Q_OBJECT
public:
    BotonCampo(const QString &icono, const QString &texto, QWidget *padre = nullptr);
    // Grey text for an empty value, dark text for a chosen one; red outline when marked.
    void setValor(const QString &texto, bool vacio);
    void setMarcado(bool marcado);

private:
    void _estilo();
    bool _vacio = true;
    bool _marcado = false;
};

// A small bordered label with an optional Material icon before its text.
QWidget *insignia(const QString &icono, const QString &texto, const QColor &colorTexto, const QColor &fondo,
                  const QColor &borde, QWidget *padre = nullptr);
