#pragma once
// Creating a group in five steps: school year, school, subject, level and
// section, and an optional grading scheme. Schools, subjects and sections
// missing from the lists can be created in place.

#include "servicios/base_datos.h"
#include "widgets/navegacion.h"

#include <QFuture>
#include <functional>
#include <optional>

class BotonOcupado;
class CampoTexto;
class QScrollArea;
class QStackedLayout;

class PantallaCrearGrupo : public Pantalla {
    Q_OBJECT
public:
    explicit PantallaCrearGrupo(qint64 docenteId, QWidget *padre = nullptr);

private:
    void _cargarDatos(std::function<void()> alTerminar = {});
    void _cargarSecciones(std::function<void()> alTerminar = {});
    void _crearCentro();
    void _crearMateria();
    void _crearSeccion();
    // A school or a subject typed in its step: found or inserted, then chosen.
    void _crearEnSitio(CampoTexto *campo, const QString &faltaNombre,
                       Escritura<qint64> (*insertarOBuscar)(const QString &), std::optional<qint64> &id,
                       QString &nombre, bool &mostrarCampo, const QString &aviso);
    void _guardarGrupo();
    void _mostrarError(const QString &texto);

    // Builds the page again from the state, keeping the scroll position.
    void _reconstruir();
    QWidget *_construirPaso(QWidget *contenido, bool completado, const QString &badge, const QString &titulo,
                            bool habilitado = true);
    QWidget *_construirBloqueado();
    QWidget *_construirSeleccionado(const QString &icono, std::function<void()> cambiar, const QString &texto);
    QWidget *_construirSeccionPeriodoLectivo();
    QWidget *_construirSeccionCentro();
    QWidget *_construirSeccionMateria();
    QWidget *_construirSeccionSeccion();
    QWidget *_construirSeccionRubrica();
    // The chips of a catalog step, then the "add new" button or the new-item field.
    struct Catalogo {
        QString indicacion; // "Seleccione el centro educativo:"
        Filas filas;        // one chip per row
        std::function<QString(const Fila &)> etiqueta;
        std::function<void(const Fila &)> elegir;
        QString textoAgregar; // "Agregar nuevo centro educativo"
        bool *mostrarNuevo;
        CampoTexto *campoNuevo;
        std::function<void()> crear;
    };
    QWidget *_construirCatalogo(const Catalogo &catalogo);

    qint64 _docenteId;
    bool _guardando = false;
    std::optional<qint64> _periodoLectivoId;
    QString _periodoLectivoNombre;
    Filas _periodosLectivos;
    std::optional<qint64> _centroId;
    QString _centroNombre;
    Filas _centros;
    CampoTexto *_centroController;
    bool _mostrarNuevoCentro = false;
    std::optional<qint64> _materiaId;
    QString _materiaNombre;
    Filas _materias;
    CampoTexto *_materiaController;
    bool _mostrarNuevaMateria = false;
    std::optional<qint64> _nivelId;
    QString _nivelNombre;
    std::optional<qint64> _seccionId;
    QString _seccionNombre;
    Filas _niveles;
    Filas _secciones;
    CampoTexto *_seccionController;
    bool _mostrarNuevaSeccion = false;
    std::optional<qint64> _rubricaId;
    QString _rubricaNombre;
    Filas _rubricas;
    Fila _periodoActivo;

    QScrollArea *_area;
    QWidget *_columna = nullptr;
    BotonOcupado *_crear = nullptr;
};
