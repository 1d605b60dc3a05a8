#pragma once
// The one way tests and benchmarks reach a screen's private members: each
// class that lets them in declares `friend struct AccesoPrueba;`, and this
// forwards to what the test needs, under the member's own name.

#include "pantallas/dashboard.h"
#include "pantallas/ingreso_dirov.h"
#include "pantallas/pantalla_bitacora.h"
#include "pantallas/pantalla_detalle_grupo.h"
#include "pantallas/registro_diario.h"

struct AccesoPrueba {
    // Main screen.
    static void alGuardarHorario(PantallaDashboard &p) { p._alGuardarHorario(); }

    // Group detail.
    static QString fmt(std::optional<double> x) { return PantallaDetalleGrupo::_fmt(x); }
    static QColor colorNota(std::optional<double> x) { return PantallaDetalleGrupo::_colorNota(x); }

    // Grade entry.
    static double calcularNotaFinal(const PantallaIngresoDirov &p, qint64 estudianteId)
    {
        return p._calcularNotaFinal(estudianteId);
    }
    static void guardarDirov(PantallaIngresoDirov &p) { p._guardarDirov(); }
    static void cargarDatos(PantallaIngresoDirov &p, std::function<void(const QString &error)> alTerminar)
    {
        p._cargarDatos(std::move(alTerminar));
    }

    // Attendance register.
    static QString textoDuracion(double lecciones) { return PantallaRegistroDiario::_textoDuracion(lecciones); }

    // Logbook.
    static void mostrarDialogo(PantallaBitacora &p, const std::optional<Fila> &entrada = std::nullopt)
    {
        p._mostrarDialogo(entrada);
    }
};
