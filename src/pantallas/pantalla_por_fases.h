#pragma once
// What the project phases and the portfolio's deliveries share: items with a
// position and an optional due date, an equal share of the part's weight per
// item, and a grade by points.

#include "pantalla_instrumento.h"

class PantallaPorFases : public PantallaInstrumento {
    Q_OBJECT
public:
    // The share of the part's weight per item (0 without items).
    double pctPorItem() const;

    // How the words of the screen change between phases and deliveries.
    struct Palabras {
        QString nombre, plural; // "fase", "fases"
        QString etiqueta;       // "Fase" (chips and the table's title)
        QString letra;          // the card's badge: "F"
        QString fecha;          // "Entrega: "
        QString icono;          // flag / open folder
        QString iconoVacio;
        QString tituloVacio, lineaVacio;
        QString valorItem, total; // "Valor fase", "Total proyecto"
    };

protected:
    PantallaPorFases(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
                     const QString &tituloGrupo, std::optional<qint64> periodoId, const QString &periodoNombre,
                     const Operaciones &operaciones, const Textos &textos, const Palabras &palabras);

    void _construirResumen(QVBoxLayout *l) override;
    void _construirVacio(QVBoxLayout *l) override;
    QWidget *_insigniaTarjeta(const Fila &item, int posicion) override;
    QString _lineaTarjeta(const Fila &item) override;
    QColor _colorLineaTarjeta(const Fila &item) override;
    QString _tituloChip(const Fila &item, int posicion) override;
    QString _detalleChip(const Fila &item) override;
    QColor _colorDetalleChip(const Fila &item) override;
    QString _tituloTabla(const Fila &item, int posicion) override;
    QString _subtituloTabla(const Fila &item) override;
    QString _iconoTabla() const override { return _p.icono; }
    QString _iconoLinea() const override { return QStringLiteral("event"); }
    QList<QPair<QString, QString>> _chipsTabla(const Fila &item) override;
    double _porcentajeDe(double nota, const Fila &item) override;

    const Palabras _p;
};
