#pragma once
// The statistics of one group in the active period: every student's weighted
// final grade, its mean, highest and lowest value, how many pass, fail or
// have none, and per part of the scheme its mean, highest and lowest grade.
// It only reads.

#include "servicios/base_datos.h"
#include "widgets/navegacion.h"

#include <QColor>
#include <QHash>
#include <optional>

class QScrollArea;
class QStackedLayout;
class QToolButton;

class PantallaDetalleGrupo : public Pantalla {
    Q_OBJECT
public:
    // `grupo` is the whole group record of the teacher's group list.
    PantallaDetalleGrupo(const Fila &grupo, std::optional<qint64> periodoId, const QString &periodoNombre);

    const Fila &grupo() const { return _grupo; }
    std::optional<qint64> periodoId() const { return _periodoId; }
    QString periodoNombre() const { return _periodoNombre; }
    bool cargando() const;

private:
    // Tests reach the private members through it (tests/comun/acceso_prueba.h).
    friend struct AccesoPrueba;

    // "—" for none; whole values without decimals, others with one (ties up).
    static QString _fmt(std::optional<double> x);
    static QColor _colorNota(std::optional<double> x);

    using Notas = QHash<qint64, std::optional<double>>; // part id -> grade

    void _cargarDatos();
    std::optional<double> _notaFinalEstudiante(qint64 grupoEstudianteId) const;
    QList<double> _dirovRubro(qint64 rubroId) const;
    QList<double> _finales() const;
    static std::optional<double> _promedio(const QList<double> &v);
    static std::optional<double> _maximo(const QList<double> &v);
    static std::optional<double> _minimo(const QList<double> &v);

    void _reconstruir();
    QWidget *_buildEstadisticas();
    QWidget *_buildSeccion(const QString &titulo, const QString &icono, const QColor &color, QWidget *contenido);
    QWidget *_buildCardStat(const QString &caption, const QString &valor, const QColor &color, const QString &icono);
    QWidget *_buildCardDistrib(const QString &caption, int cantidad, int total, const QColor &color);
    QWidget *_buildTabla();
    QWidget *_buildBarras();

    Fila _grupo;
    std::optional<qint64> _periodoId;
    QString _periodoNombre;

    Filas _estudiantes;
    Filas _rubros;
    QHash<qint64, Notas> _dirov; // enrolment id -> grades of the period

    QToolButton *_actualizar;
    QScrollArea *_area;
};
