#pragma once
// The homework of one grading part of a group: each task has its maximum
// points, and the grade is the points over the points of all tasks.

#include "pantalla_instrumento.h"

class PantallaTareas : public PantallaInstrumento {
    Q_OBJECT
public:
    PantallaTareas(qint64 grupoId, qint64 rubroId, double valorRubro, const QString &nombreRubro,
                   const QString &tituloGrupo, std::optional<qint64> periodoId, const QString &periodoNombre);

protected:
    void _construirResumen(QVBoxLayout *l) override;
    void _construirVacio(QVBoxLayout *l) override;
    QWidget *_insigniaTarjeta(const Fila &item, int posicion) override;
    QString _lineaTarjeta(const Fila &item) override;
    QString _tituloChip(const Fila &item, int posicion) override;
    QString _detalleChip(const Fila &item) override;
    QList<QPair<QString, QString>> _chipsTabla(const Fila &item) override;
    Escritura<void> _escribirItem(std::optional<qint64> id, const QString &nombre, double porcentaje, double puntos,
                                  const QString &fecha) override;
};
