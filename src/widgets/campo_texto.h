#pragma once
// The labelled text field of every form: an outlined box with its label on
// the top edge, an optional icon before the text, a hint while it is empty,
// optional buttons at its end (the eye of a password field) and a line under
// it for the error message.

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QHBoxLayout;
class QToolButton;

class CampoTexto : public QWidget {
    Q_OBJECT
public:
    // Answers the error message for a text, or an empty text when it is valid.
    using Validador = std::function<QString(const QString &texto)>;

    explicit CampoTexto(const QString &etiqueta, const QString &icono = QString(), QWidget *padre = nullptr);

    QLineEdit *edicion() const { return _edicion; }
    QString texto() const;
    void setTexto(const QString &texto);
    QString etiqueta() const { return _etiqueta; }
    void setPista(const QString &pista);
    // A Material icon name ("badge", "lock"); empty for none.
    void setIcono(const QString &icono);
    // A fixed colour for the icon; an invalid colour lets it follow the focus.
    void setColorIcono(const QColor &color);
    // Keeps only the longest leading part of the text that matches `patron`.
    void setFiltro(const QString &patron);
    void setLongitudMaxima(int caracteres);

    // A password field: obscured, with an eye button at its end that shows
    // the text in clear (open eye) or hides it again (crossed-out eye).
    void setContrasena(bool conBotonOjo = true);
    bool textoVisible() const;
    void setTextoVisible(bool visible);
    QToolButton *botonOjo() const { return _ojo; }

    // A short grey text after the typed text ("%", "pts"); empty for none.
    void setSufijo(const QString &sufijo);
    // A button at the end of the field; it never takes the keyboard focus.
    QToolButton *agregarBotonSufijo(const QString &icono, const QString &ayuda = QString());

    // Validation: the message of the validator is shown under the field.
    void setValidador(Validador validador) { _validador = std::move(validador); }
    bool validar();
    void setError(const QString &mensaje);
    QString error() const { return _error; }

signals:
    void textoCambiado(const QString &texto);
    // Enter in the field (taken by the field only while this is connected).
    void enviado();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void changeEvent(QEvent *ev) override;

private:
    // The outlined box that draws the frame and its label, in campo_texto.cpp.
    class MarcoCampo;

    void _actualizarOjo();
    void _actualizarEstado();

    QString _etiqueta;
    MarcoCampo *_marco;
    QLabel *_icono;
    QLineEdit *_edicion;
    QHBoxLayout *_sufijos;
    QToolButton *_ojo = nullptr;
    QLabel *_sufijo = nullptr;
    QLabel *_lineaError = nullptr;
    QString _error;
    QColor _colorIcono;
    Validador _validador;
};
