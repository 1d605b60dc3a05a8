/*
 * Holds a page's back arrow until the page's own saves have answered. empezar records each started
 * save in _enCurso and terminar removes it. The page's back hook reaches _alVolver, which flushes
 * the deferred rows and then either lets the page go at once or parks the press in _listo behind a
 * waiting message. When the last save answers, terminar releases that press: true when nothing
 * failed, or false after showing what failed, with _avisado set so the next press leaves. reanudar
 * clears that state once something new is asked.
 */
#include "salida_guardada.h"
#include "guardado_diferido.h"
#include "mensajes.h"
#include "navegacion.h"

#include <QStringList>

namespace {
// How long "Guardando…" may show: past any lock wait; the end of the wait
// replaces or hides it before.
constexpr int kMuestraGuardandoMs = 60000;
} // namespace

SalidaGuardada::SalidaGuardada(Pantalla *pagina) : QObject(pagina), _pagina(pagina)
{
    // The lambda holds a QPointer, so a press that comes after this object is gone lets the page
    // leave instead of calling into a deleted object.
    pagina->setAntesDeVolver([yo = QPointer<SalidaGuardada>(this)](std::function<void(bool)> listo) {
        if (yo)
            yo->_alVolver(std::move(listo));
        else
            listo(true);
    });
}

SalidaGuardada *SalidaGuardada::de(Pantalla *pagina)
{
    // Only direct children are searched; the constructor parents the new object to the page, so
    // every later call on the same page finds this one.
    if (auto *s = pagina->findChild<SalidaGuardada *>(QString(), Qt::FindDirectChildrenOnly))
        return s;
    return new SalidaGuardada(pagina);
}

SalidaGuardada *SalidaGuardada::deLaPaginaDe(QObject *objeto)
{
    // Walks up the QObject parent chain from the object itself, so an object nested several levels
    // under a page's widget still resolves; the nearest Pantalla wins.
    for (QObject *o = objeto; o; o = o->parent())
        if (auto *p = qobject_cast<Pantalla *>(o))
            return de(p);
    return nullptr;
}

QString SalidaGuardada::noGuardados(const QString &que, int n)
{
    // For example, que empty and n 1 gives "No se pudieron guardar los cambios de 1 estudiante";
    // any other n takes the plural.
    return QStringLiteral("No se pudieron guardar ") + (que.isEmpty() ? QStringLiteral("los cambios") : que)
           + QStringLiteral(" de ") + QString::number(n)
           + (n == 1 ? QStringLiteral(" estudiante") : QStringLiteral(" estudiantes"));
}

QString SalidaGuardada::textoEnCurso(const QString &noGuardado)
{
    const QString general = QStringLiteral("Guardando los cambios…");
    QString resto;
    // At most one prefix can match; with neither, resto stays empty, the verb is empty and the
    // general text is returned.
    for (const QString &prefijo : {QStringLiteral("No se pudo "), QStringLiteral("No se pudieron ")})
        if (noGuardado.startsWith(prefijo))
            resto = noGuardado.mid(prefijo.size());
    // The verb is the first word after the prefix: "No se pudo eliminar la evidencia" gives resto
    // "eliminar la evidencia" and verbo "eliminar".
    const qsizetype fin = resto.indexOf(QLatin1Char(' '));
    const QString verbo = resto.left(fin < 0 ? resto.size() : fin);
    // Under three letters there is no root left once the two-letter ending is taken.
    if (verbo.size() < 3)
        return general;
    // "eliminar" splits into "elimin" and "ar", giving "eliminando"; "leer" gives root "le" ending
    // in a vowel, so "leyendo". A root ending in gu or qu takes "iendo".
    const QString raiz = verbo.chopped(2);
    const QString terminacion = verbo.right(2);
    QString gerundio;
    if (terminacion == QLatin1String("ar"))
        gerundio = raiz + QStringLiteral("ando");
    else if (terminacion == QLatin1String("er") || terminacion == QLatin1String("ir"))
        // "leer", "construir": a vowel before the ending takes a y.
        gerundio = raiz
                   + (QStringLiteral("aeiou").contains(raiz.back()) && !raiz.endsWith(QLatin1String("gu"))
                              && !raiz.endsWith(QLatin1String("qu"))
                          ? QStringLiteral("yendo")
                          : QStringLiteral("iendo"));
    else
        return general;
    // Safe to index: gerundio always ends in "ando", "yendo" or "iendo" here.
    gerundio[0] = gerundio[0].toUpper();
    // The rest of resto keeps its leading space, so "Eliminando" + " la evidencia" + "…".
    return gerundio + resto.mid(verbo.size()) + QStringLiteral("…");
}

QString SalidaGuardada::textoGuardando() const
{
    QStringList textos;
    for (const QString &noGuardado : _enCurso) {
        // An empty entry is the page's rows, named by _que ("las notas") or else "los cambios".
        const QString t = noGuardado.isEmpty()
                              ? QStringLiteral("Guardando ") + (_que.isEmpty() ? QStringLiteral("los cambios") : _que)
                                    + QStringLiteral("…")
                              : textoEnCurso(noGuardado);
        // Equal texts show once, in the order their saves began; two saves with the same words
        // still count separately in _enCurso.
        if (!textos.contains(t))
            textos.append(t);
    }
    // With nothing running, textoEnCurso of an empty text falls through to "Guardando los
    // cambios…".
    return textos.isEmpty() ? textoEnCurso(QString()) : textos.join(QLatin1Char(' '));
}

void SalidaGuardada::empezar(const QString &noGuardado) { _enCurso.append(noGuardado); }

void SalidaGuardada::setDiferido(GuardadoDiferido *diferido) { _diferido = diferido; }

void SalidaGuardada::reanudar()
{
    // Both are cleared so that a failure already told neither lets the next press skip the wait
    // nor keeps the page once its new saves succeed.
    _avisado = false;
    _falloUnico.clear();
}

QString SalidaGuardada::_fallos() const
{
    QStringList frases;
    // The deferred rows' failure comes first and the single button save's failure second, joined
    // into one sentence list with ". ".
    if (_diferido && _diferido->fallidos() > 0)
        frases.append(_diferido->textoNoGuardados(int(_diferido->filasFallidas().size())));
    if (!_falloUnico.isEmpty())
        frases.append(_falloUnico);
    return frases.join(QStringLiteral(". "));
}

QString SalidaGuardada::_aviso(const QString &fallos)
{
    return fallos + QStringLiteral(". Pulsá Atrás otra vez para salir sin guardar.");
}

void SalidaGuardada::_mostrarAviso(const QString &fallos)
{
    // The notice is about this page: it does not follow the teacher onto
    // the screen below once they leave.
    _avisoMostrado = _aviso(fallos);
    BarraMensajes::Opciones opciones;
    opciones.pagina = _pagina;
    BarraMensajes::mostrar(_pagina, _avisoMostrado, TipoMensaje::Error, opciones);
}

void SalidaGuardada::_alVolver(std::function<void(bool)> listo)
{
    // Told once already, with nothing asked since: the teacher leaves
    // without it (the closing tries the failed rows once more).
    if (_avisado) {
        listo(true);
        return;
    }
    // The deferred rows are flushed before the emptiness check below, so a save the flush starts
    // is waited for too.
    _falloUnico.clear();
    if (_diferido)
        _diferido->vaciar();
    // Nothing running: the page leaves at once, even with an older failure recorded.
    if (_enCurso.isEmpty()) {
        listo(true);
        return;
    }
    // Said at once, before the wait.
    _listo = std::move(listo);
    _mostrarEspera();
}

void SalidaGuardada::_mostrarEspera()
{
    BarraMensajes::Opciones opciones;
    opciones.anillo = true;
    opciones.pagina = _pagina;
    opciones.duracionMs = kMuestraGuardandoMs;
    _esperaMostrada = textoGuardando();
    BarraMensajes::mostrar(_pagina, _esperaMostrada, TipoMensaje::Info, opciones);
}

void SalidaGuardada::terminar(const QString &noGuardado, bool fallido)
{
    if (fallido)
        _falloUnico = noGuardado;
    // removeOne drops only the first equal text, matching one empezar with one terminar. The
    // failure is recorded before this, so _fallos below sees it.
    _enCurso.removeOne(noGuardado);
    if (!_enCurso.isEmpty()) {
        // The wait says what it still waits for.
        if (_listo && BarraMensajes::textoActual() == _esperaMostrada && textoGuardando() != _esperaMostrada)
            _mostrarEspera();
        return;
    }
    const QString fallos = _fallos();
    if (fallos.isEmpty())
        _avisado = false;
    if (_listo) {
        // _listo is emptied before the call, so a callback that presses again or starts a save
        // sees no press pending.
        const auto listo = std::exchange(_listo, nullptr);
        if (fallos.isEmpty()) {
            // Another message that replaced the wait is left showing.
            if (BarraMensajes::textoActual() == _esperaMostrada)
                BarraMensajes::ocultar();
            listo(true);
            return;
        }
        _avisado = true;
        _mostrarAviso(fallos);
        // false keeps the page, with the notice showing and _avisado set so the next press goes
        // through.
        listo(false);
        return;
    }
    // The notice, while it shows, follows what still fails (rows tried
    // again); it goes once everything is written.
    if (!_avisoMostrado.isEmpty() && BarraMensajes::textoActual() == _avisoMostrado) {
        // A hidden notice is forgotten, so a later failure is shown afresh.
        if (fallos.isEmpty()) {
            BarraMensajes::ocultar();
            _avisoMostrado.clear();
        } else if (_aviso(fallos) != _avisoMostrado) {
            _mostrarAviso(fallos);
        }
    }
}
