#pragma once
// Backup and restore of the whole database.

#include "widgets/navegacion.h"

#include <QJsonObject>
#include <QString>
#include <atomic>
#include <memory>

class QLabel;
class QVBoxLayout;

class PantallaBackup : public Pantalla {
    Q_OBJECT
public:
    PantallaBackup(const QString &nombreDocente, qint64 docenteId, QWidget *padre = nullptr);
    ~PantallaBackup() override;

    const QString nombreDocente;
    const qint64 docenteId;

    // The restore of a chosen file (what the import runs after its file
    // dialog); public so that it can be driven without the native dialog.
    void importarDesde(const QString &ruta);

    bool procesando() const { return _procesando; }
    QString mensaje() const { return _mensaje; }
    bool esError() const { return _esError; }
    double progreso() const { return _progreso; }
    QString pasoActual() const { return _pasoActual; }
    // The last path written by an export.
    QString ultimoArchivo() const { return _ultimoArchivo; }

signals:
    void pasoCambiado(const QString &paso, double progreso);
    void operacionTerminada();

private:
    // The two large buttons and the progress panel, in backup.cpp.
    class BotonBackup;
    class PanelProgreso;

    void _exportar();
    void _importar();
    bool _setPaso(const QString &paso, double progreso);
    bool _mostrarDialogoConfirmacion(const QJsonObject &cabecera);
    QWidget *_filaInfo(const QString &etiqueta, const QString &valor);
    void _empezar();
    void _terminar(const QString &mensaje, bool esError);
    void _actualizarVista();

    bool _procesando = false;
    QString _mensaje;
    bool _esError = false;
    double _progreso = 0;
    QString _pasoActual;
    QString _ultimoArchivo;

    // Shared with a running export: whether the screen is still shown.
    std::shared_ptr<std::atomic<bool>> _visible;

    BotonBackup *_botonExportar;
    BotonBackup *_botonImportar;
    PanelProgreso *_barra;
    QWidget *_cajaMensaje;
    QLabel *_iconoMensaje;
    QLabel *_textoMensaje;
};
