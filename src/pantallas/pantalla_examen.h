#pragma once
// The exams of one grading part of a group: the part's weight is shared out
// among them (a budget), and the grade weighs each exam by its percentage.

#include "pantalla_instrumento.h"

class PantallaExamen : public PantallaInstrumento {
    Q_OBJECT
public:
    PantallaExamen(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
                   const QString &tituloGrupo, std::optional<qint64> periodoId, const QString &periodoNombre);

    double pctUsado() const;
    double pctLibre() const { return valorRubro() - pctUsado(); }

protected:
    void _construirResumen(QVBoxLayout *l) override;
    void _construirVacio(QVBoxLayout *l) override;
    QWidget *_insigniaTarjeta(const Fila &item, int posicion) override;
    QString _lineaTarjeta(const Fila &item) override;
    QString _tituloChip(const Fila &item, int posicion) override;
    QString _detalleChip(const Fila &item) override;
    QList<QPair<QString, QString>> _chipsTabla(const Fila &item) override;
    QString _columnaNotas(const Fila &item) override;
    double _porcentajeDe(double nota, const Fila &item) override;
    QString _infoDialogo(double disponible) override;
    bool _conPorcentaje() const override { return true; }
    double _disponible(const Fila &item) const override;
    QString _rechazoPorcentaje(const QString &texto, double disponible, bool *rojo) override;
    Escritura<void> _escribirItem(std::optional<qint64> id, const QString &nombre, double porcentaje, double puntos,
                                  const QString &fecha) override;

private:
    // The budget share the bar showed last: a new bar animates from it.
    std::optional<double> _parteMostrada;
};
