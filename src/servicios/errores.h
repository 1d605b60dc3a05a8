#pragma once
// Failures raised by the data layer. Every failure carries a UTF-8 text that
// the screens show after their own prefix ("Error: ", "Error al guardar: ").

#include <QByteArray>
#include <QException>
#include <QString>
#include <exception>

// QException, so that a failure crosses from the worker to the QFuture with
// its type intact.
class ErrorTulmera : public QException {
public:
    explicit ErrorTulmera(const QString &texto) : _texto(texto.toUtf8()) {}
    const char *what() const noexcept override { return _texto.constData(); }
    void raise() const override { throw *this; }
    ErrorTulmera *clone() const override { return new ErrorTulmera(*this); }
    QString texto() const { return QString::fromUtf8(_texto); }

private:
    QByteArray _texto;
};

// A check of the program's own: the text is "Exception: " followed by the message.
class ErrorPrograma : public ErrorTulmera {
public:
    explicit ErrorPrograma(const QString &mensaje)
        : ErrorTulmera(QStringLiteral("Exception: ") + mensaje), _mensaje(mensaje)
    {
    }
    QString mensaje() const { return _mensaje; }
    void raise() const override { throw *this; }
    ErrorPrograma *clone() const override { return new ErrorPrograma(*this); }

private:
    QString _mensaje;
};

// A failure of SQLite: its own text followed by the extended result code,
// e.g. "UNIQUE constraint failed: docente.cedula (code 2067)".
class ErrorSqlite : public ErrorTulmera {
public:
    // SQLite's primary codes for a file another connection holds
    // (SQLITE_BUSY, SQLITE_LOCKED); an extended code carries them in its
    // low byte.
    static constexpr int kOcupado = 5, kBloqueado = 6;

    ErrorSqlite(const QString &mensaje, int codigoExtendido)
        : ErrorTulmera(mensaje + QStringLiteral(" (code ") + QString::number(codigoExtendido) + u')'),
          _codigo(codigoExtendido)
    {
    }
    int codigo() const { return _codigo; }
    // Whether another program held the file past the lock wait.
    bool archivoOcupado() const { return (_codigo & 0xff) == kOcupado || (_codigo & 0xff) == kBloqueado; }
    void raise() const override { throw *this; }
    ErrorSqlite *clone() const override { return new ErrorSqlite(*this); }

private:
    int _codigo;
};

// What the teacher reads when another program holds the grade book's file.
inline QString textoArchivoOcupado()
{
    return QStringLiteral("Otro programa está usando el libro de notas: cerralo y volvé a intentar.");
}

// The text of any failure as the teacher reads it, for the message bar: the
// failure's own text, but for a file another program holds, which is said
// in Spanish (SQLite's own text goes to the console where it is raised,
// Conexion). A foreign exception that crossed a QFuture arrives wrapped:
// its own text is used.
inline QString textoDeError(const std::exception &e)
{
    if (auto *envuelta = dynamic_cast<const QUnhandledException *>(&e)) {
        if (envuelta->exception()) {
            try {
                std::rethrow_exception(envuelta->exception());
            } catch (const std::exception &interna) {
                return textoDeError(interna);
            } catch (...) {
            }
        }
        return QStringLiteral("Error desconocido");
    }
    if (auto *sqlite = dynamic_cast<const ErrorSqlite *>(&e); sqlite && sqlite->archivoOcupado())
        return textoArchivoOcupado();
    return QString::fromUtf8(e.what());
}
