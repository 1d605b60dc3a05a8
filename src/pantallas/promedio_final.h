#pragma once
// The final averages of a group: every active student's annual average over
// the active periods of the school year, the condition against a minimum
// held only by this screen (70 at each opening), a breakdown per student,
// and from here the report cards and the final-grades workbook.

#include "informes/boletas_pdf.h"
#include "servicios/calificaciones.h"
#include "widgets/navegacion.h"

#include <optional>

class QScrollArea;
class QToolButton;

class PantallaPromedioFinal : public Pantalla {
    Q_OBJECT
public:
    PantallaPromedioFinal(qint64 grupoId, const QString &tituloGrupo, std::optional<qint64> rubricaId,
                          qint64 periodoLectivoId, QWidget *padre = nullptr);

    bool cargando() const;
    double notaMinima() const { return _notaMinima; }
    const Resultados &resultados() const { return _resultados; }

private:
    void _cargarDatos();
    void _reconstruir();
    QColor _colorNota(double promedio) const;
    void _mostrarDesglose(qint64 estudianteId);
    QWidget *_construirCardPeriodo(const ResultadoPeriodo &periodo) const;
    void _configurarNotaMinima();
    QWidget *_headerCell(const QString &texto, int ancho, QWidget *padre) const;
    QWidget *_cell(QWidget *contenido, int ancho) const;
    QWidget *_construirEncabezado() const;
    QWidget *_construirTabla(QWidget *padre);

    // The report cards and the workbook read the state as it is when they start.
    DatosBoletas _datosSalidas() const;
    void _generarPDFGrupal();
    void _generarExcel();
    void _generarPDFIndividual(qint64 estudianteId);

    const qint64 _grupoId;
    const QString _tituloGrupo;
    const std::optional<qint64> _rubricaId;
    const qint64 _periodoLectivoId;

    Filas _estudiantes;
    Filas _rubrosRubrica;
    Filas _periodosActivos;
    Resultados _resultados;
    double _notaMinima = Calificaciones::kMinimaPromedios;
    QString _nombreDocente;
    QString _materia;
    QString _seccion;
    QString _annoLectivo;

    QToolButton *_botonPdf;
    QToolButton *_botonExcel;
    QToolButton *_botonMinimo;
    QScrollArea *_area;
};
