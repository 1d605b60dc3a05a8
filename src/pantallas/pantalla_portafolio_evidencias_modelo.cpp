#include "pantalla_portafolio_evidencias_modelo.h"
#include "servicios/numeros.h"

void ModeloAnotaciones::rellenar(const Filas &estudiantes)
{
    QList<FilaAnotacion> filas;
    filas.reserve(estudiantes.size());
    for (const Fila &e : estudiantes) {
        FilaAnotacion f;
        f.inscripcion = Numeros::aEntero(e.value(QStringLiteral("grupo_estudiante_id")));
        if (const FilaAnotacion *antes = fila(f.inscripcion))
            f = *antes;
        f.nombre = e.value(QStringLiteral("nombre_completo")).toString();
        filas << f;
    }
    _filas = filas;
    _indices.clear();
    for (int i = 0; i < _filas.size(); ++i)
        _indices.insert(_filas[i].inscripcion, i);
    emit filasCambiadas();
}

const FilaAnotacion *ModeloAnotaciones::fila(qint64 ge) const
{
    const int i = _indices.value(ge, -1);
    return i < 0 ? nullptr : &_filas[i];
}

void ModeloAnotaciones::setCargadas(bool cargadas)
{
    if (_cargadas == cargadas)
        return;
    _cargadas = cargadas;
    emit filasCambiadas();
}

void ModeloAnotaciones::vaciar()
{
    cambiarTodas([](FilaAnotacion &f) {
        f.texto.clear();
        f.guardando.reset();
    });
}

void ModeloAnotaciones::escribir(qint64 ge, const QString &texto)
{
    // A field filled from the row hands back what the row holds: no change.
    const int i = _indices.value(ge, -1);
    if (i < 0 || !_cargadas || _filas[i].texto == texto)
        return;
    _filas[i].texto = texto;
    emit anotacionEscrita(ge);
}

void ModeloAnotaciones::guardadoEncolado(qint64 ge)
{
    cambiar(ge, [](FilaAnotacion &f) { f.guardando = true; });
}

void ModeloAnotaciones::guardadoTerminado(qint64 ge, const QString &error)
{
    cambiar(ge, [&error](FilaAnotacion &f) {
        f.guardando = error.isEmpty() ? std::optional<bool>() : std::optional<bool>(false);
    });
}

void ModeloAnotaciones::cambiar(qint64 ge, const std::function<void(FilaAnotacion &)> &cambio)
{
    const int i = _indices.value(ge, -1);
    if (i < 0)
        return;
    cambio(_filas[i]);
    emit filaCambiada(ge);
}

void ModeloAnotaciones::cambiarTodas(const std::function<void(FilaAnotacion &)> &cambio)
{
    for (FilaAnotacion &f : _filas)
        cambio(f);
    emit filasCambiadas();
}
