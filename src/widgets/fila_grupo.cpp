/*
 * Turns a group record into the texts the screens show, and builds the group's row. The DatosGrupo
 * helpers read fields through textoO, which puts a default in place of an invalid or null value;
 * porCentro then buckets records by school. FilaGrupo lays out an icon, a two-line title and a
 * subtitle with period, student count and optionally weekly lessons. Under these sits a wrapping
 * strip of action buttons that all report to the one alPulsar callback. The lessons item starts
 * its read while the row is being built, fills itself in when the answer or an error arrives, and
 * has a retry button that repeats the same read.
 */
#include "fila_grupo.h"

#include "asincrono.h"
#include "boton_con_hover.h"
#include "etiqueta_recortada.h"
#include "flujo.h"
#include "formato.h"
#include "formulario.h"
#include "mensajes.h"
#include "navegacion.h"
#include "servicios/api.h"
#include "servicios/numeros.h"
#include "tema.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// An invalid value and a null value both give porDefecto. Any other value goes through toString,
// so an empty string that is present stays empty instead of taking the default.
QString textoO(const Fila &f, const QString &clave, const QString &porDefecto)
{
    const QVariant v = f.value(clave);
    return !v.isValid() || v.isNull() ? porDefecto : v.toString();
}

using Tema::etiqueta;

} // namespace

// ---------------------------------------------------------------- group texts

QString DatosGrupo::tituloCompleto(const Fila &grupo)
{
    // Each side takes its default on its own: a record with materia "Física" and no seccion gives
    // "Física - Sin sección".
    return textoO(grupo, QStringLiteral("materia"), QStringLiteral("Sin materia")) + QStringLiteral(" - ")
           + textoO(grupo, QStringLiteral("seccion"), QStringLiteral("Sin sección"));
}

QString DatosGrupo::tituloSimple(const Fila &grupo)
{
    // With both fields missing the result is " - ", the separator kept between two empty parts.
    return textoO(grupo, QStringLiteral("materia"), QString()) + QStringLiteral(" - ")
           + textoO(grupo, QStringLiteral("seccion"), QString());
}

QString DatosGrupo::periodos(const Fila &grupo)
{
    const QString nombre = textoO(grupo, QStringLiteral("periodo_lectivo_nombre"), QStringLiteral("Sin período lectivo"));
    // A year of 1 or more is appended in parentheses as "Nombre (N)"; with 0 or a negative year
    // only the name is shown.
    const qint64 anno = Numeros::aEntero(grupo.value(QStringLiteral("periodo_lectivo_anno")));
    if (anno < 1)
        return nombre;
    return nombre + QStringLiteral(" (") + QString::number(anno) + QStringLiteral(")");
}

QString DatosGrupo::centro(const Fila &grupo)
{
    return textoO(grupo, QStringLiteral("centro_educativo"), QStringLiteral("Sin centro"));
}

// Schools keep the order in which they first appear, and groups keep their input order inside each
// school. Records without a school all land under "Sin centro". Example: schools A, B, A give [(A,
// [g1, g3]), (B, [g2])].
QList<QPair<QString, Filas>> DatosGrupo::porCentro(const Filas &grupos)
{
    QList<QPair<QString, Filas>> r;
    for (const Fila &g : grupos) {
        const QString nombre = centro(g);
        auto it = std::find_if(r.begin(), r.end(),
                               [&nombre](const QPair<QString, Filas> &p) { return p.first == nombre; });
        if (it == r.end())
            r.append({nombre, {g}});
        else
            it->second.append(g);
    }
    return r;
}

bool DatosGrupo::bandera(const Fila &f, const QString &clave)
{
    const QVariant v = f.value(clave);
    // Only a value whose type is bool counts, so an int 1 or the string "true" reads as false.
    return v.typeId() == QMetaType::Bool && v.toBool();
}

// ---------------------------------------------------------------- the row

namespace {
// The focus key of a group's action: a row built again (the reload after a
// return) gives the focus back to the same action.
QString claveAccion(qint64 grupoId, FilaGrupo::Accion accion)
{
    // The number is the enum's integer, so group 7's Examen (fourth in Accion) gives "grupo 7
    // acción 3"; reordering Accion changes every key.
    return QStringLiteral("grupo %1 acción %2").arg(grupoId).arg(int(accion));
}
} // namespace

FilaGrupo::FilaGrupo(const Fila &grupo, bool conLecciones, std::function<void(Accion)> alPulsar, QWidget *padre)
    : QFrame(padre)
{
    const qint64 grupoId = Numeros::aEntero(grupo.value(QStringLiteral("id")));
    // The #filaGrupo selector below matches this object name, so the background and top border
    // land on this frame and not on its children.
    setObjectName(QStringLiteral("filaGrupo"));
    setProperty("grupoId", grupoId);
    setStyleSheet(QStringLiteral("#filaGrupo { background: %1; border: none; border-top: 1px solid %2; }")
                      .arg(Tema::css(Tema::kBlanco), Tema::css(Tema::kGrisLinea)));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(16, 12, 16, 12);
    l->setSpacing(14);
    l->addWidget(Tema::iconoEnFondo(QStringLiteral("menu_book"), Tema::kPrimario, Tema::kBlanco, 36, 20, 8), 0,
                 Qt::AlignTop);

    // Title and texts, and the actions under them across the row's width.
    auto *textos = new QVBoxLayout();
    textos->setSpacing(4);
    // Two lines at most, a word too long for the row broken anywhere: a long
    // subject never widens the card past the window; what is left over is
    // cut with "…" and shown whole in its tooltip.
    auto *titulo = new EtiquetaVariasLineas(DatosGrupo::tituloCompleto(grupo), 2);
    titulo->setObjectName(QStringLiteral("tituloGrupo"));
    Tema::estilizarEtiqueta(titulo, 15, Tema::kTexto);
    QFont negrita = titulo->font();
    negrita.setWeight(QFont::DemiBold);
    titulo->setFont(negrita);
    textos->addWidget(titulo);
    auto *sub = new QHBoxLayout();
    sub->setSpacing(0);
    const QString gris = QStringLiteral("color: %1; font-size: 12px;").arg(Tema::css(Tema::kTextoSecundario));
    QLabel *periodos = etiqueta(DatosGrupo::periodos(grupo), gris);
    periodos->setObjectName(QStringLiteral("periodosGrupo"));
    sub->addWidget(periodos);
    sub->addWidget(etiqueta(QStringLiteral("  •  "), gris));
    sub->addWidget(Tema::etiquetaIcono(QStringLiteral("people"), 14, Tema::kTextoSecundario));
    QLabel *estudiantes = etiqueta(
        QStringLiteral(" ") + QString::number(Numeros::aEntero(grupo.value(QStringLiteral("total_estudiantes"))))
            + QStringLiteral(" estudiantes"),
        gris);
    estudiantes->setObjectName(QStringLiteral("estudiantesGrupo"));
    sub->addWidget(estudiantes);
    if (conLecciones) {
        sub->addWidget(etiqueta(QStringLiteral("  •  "), gris));
        // The full title goes to _lecciones only to name the group in a failed read's message.
        sub->addWidget(_lecciones(grupoId, DatosGrupo::tituloCompleto(grupo)));
    }
    sub->addStretch();
    textos->addLayout(sub);
    l->addLayout(textos, 1);

    auto *acciones = new QWidget();
    acciones->setObjectName(QStringLiteral("accionesGrupo"));
    // No parent is given here; setLayout below installs it. The spacing is 4, and unaFila makes
    // the preferred size every button on one line, so the strip asks for a single row when there
    // is room.
    auto *flujo = new FlujoLayout(nullptr, 4, true);
    acciones->setLayout(flujo);
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets the text column ask how tall the wrapped buttons are at its current
    // width, so a narrow row grows to hold a second line of buttons.
    politica.setHeightForWidth(true);
    acciones->setSizePolicy(politica);

    // The screens of the group; an empty flag means always there.
    struct Boton {
        Accion accion;
        const char *icono;
        const char *etiqueta;
        bool conEtiqueta;
        const char *bandera;
    };
    static const Boton kBotones[] = {
        {Accion::RegistroDiario, "check_circle", "Registro diario", false, nullptr},
        {Accion::Estudiantes, "people", "Estudiantes", false, nullptr},
        {Accion::Calificaciones, "edit", "Calificaciones", false, nullptr},
        {Accion::Examen, "assignment", "Examen", true, "tiene_examenes"},
        {Accion::Tareas, "task_alt", "Tareas", true, "tiene_tareas"},
        {Accion::Proyecto, "account_tree", "Proyecto", true, "tiene_proyecto"},
        {Accion::Portafolio, "folder_open", "Portafolio", true, "tiene_portafolio"},
        {Accion::Indicadores, "assignment", "Indicadores", true, nullptr},
        {Accion::Cotidiano, "grading", "Cotidiano", true, "tiene_cotidiano"},
    };
    for (const Boton &b : kBotones) {
        std::function<void()> alPulsarBoton;
        // A button whose flag is not exactly true, as DatosGrupo::bandera reads it, is still
        // created but gets an empty callback. Entries with a null flag, Indicadores among them,
        // always get one.
        if (!b.bandera || DatosGrupo::bandera(grupo, QLatin1String(b.bandera)))
            alPulsarBoton = [alPulsar, accion = b.accion] { alPulsar(accion); };
        auto *boton = new BotonConHover(alPulsarBoton, QLatin1String(b.icono), QString::fromUtf8(b.etiqueta),
                                        b.conEtiqueta);
        boton->setProperty("accion", int(b.accion));
        Navegador::setClaveFoco(boton, claveAccion(grupoId, b.accion));
        flujo->addWidget(boton);
    }
    // The group itself: its schedule, its detail, its deletion.
    const struct {
        Accion accion;
        const char *icono;
        QColor color;
        const char *ayuda;
    } kIconos[] = {
        {Accion::Horario, "schedule", Tema::kPrimario, "Configurar horario"},
        {Accion::Detalle, "visibility", Tema::kPrimario, "Ver detalle"},
        {Accion::Eliminar, "delete_outline", Tema::kRojo300, "Eliminar grupo"},
    };
    for (const auto &i : kIconos) {
        QToolButton *b = botonIcono(QLatin1String(i.icono), QString::fromUtf8(i.ayuda), i.color, 22,
                                    Tema::cssAlfa(i.color, 30));
        b->setProperty("accion", int(i.accion));
        Navegador::setClaveFoco(b, claveAccion(grupoId, i.accion));
        // The row is the connection's context, so the lambda is dropped along with the row.
        connect(b, &QToolButton::clicked, this, [alPulsar, accion = i.accion] { alPulsar(accion); });
        flujo->addWidget(b);
    }
    // The actions go under the texts in the same column, so the strip spans the width beside the
    // icon rather than a column of its own.
    textos->addSpacing(6);
    textos->addWidget(acciones);
}

QWidget *FilaGrupo::_lecciones(qint64 grupoId, const QString &titulo)
{
    auto *item = new QWidget();
    item->setObjectName(QStringLiteral("leccionesGrupo"));
    auto *l = new QHBoxLayout(item);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    QLabel *reloj = Tema::etiquetaIcono(QStringLiteral("access_time"), 14, Tema::kTextoSecundario);
    QLabel *texto = etiqueta(QString(),
                             QStringLiteral("color: %1; font-size: 12px;").arg(Tema::css(Tema::kTextoSecundario)));
    // A failed read offers itself again.
    QToolButton *reintentar = botonIcono(QStringLiteral("refresh"), QStringLiteral("Reintentar"), Tema::kPrimario, 16);
    reintentar->setObjectName(QStringLiteral("reintentarLecciones"));
    l->addWidget(reloj);
    l->addWidget(texto);
    l->addWidget(reintentar);
    // Nothing shows until the answer comes.
    reloj->hide();
    texto->hide();
    reintentar->hide();
    // mostrar colours both the clock and the text and copies the text into the item's "texto"
    // property. It always shows the clock; an empty text leaves only the clock visible.
    const auto mostrar = [item, reloj, texto](const QString &t, const QColor &color, bool resaltado) {
        Tema::estiloPropio(reloj, QStringLiteral("color: %1; background: transparent;").arg(Tema::css(color)));
        Tema::estiloPropio(texto,
                           QStringLiteral("color: %1; font-size: 12px; background: transparent;%2")
                               .arg(Tema::css(color), resaltado ? QStringLiteral(" font-weight: 600;") : QString()));
        texto->setText(t);
        item->setProperty("texto", t);
        reloj->show();
        texto->setVisible(!t.isEmpty());
    };
    // leer captures everything by value, so it can run again from the retry button after
    // _lecciones has returned.
    const auto leer = [item, reintentar, grupoId, titulo, mostrar] {
        Asincrono::llamar(
            item, Api::calcularLeccionesPorSemana(grupoId),
            [reintentar, mostrar](double total) {
                reintentar->hide();
                // A total of exactly zero is read as no schedule and shown bold in the warning
                // colour. Any other total goes through Formato::numero with one decimal, so 4.5
                // shows "4.5 lec/sem" and 4 shows "4.0 lec/sem".
                if (total == 0.0)
                    mostrar(QStringLiteral("Sin horario configurado"), Tema::kAdvertencia, true);
                else
                    mostrar(Formato::numero(total, 1) + QStringLiteral(" lec/sem"), Tema::kTextoSecundario, false);
            },
            // Said, never shown as a group without lessons.
            [item, reintentar, titulo, mostrar](const QString &error) {
                BarraMensajes::error(item, QStringLiteral("No se pudieron leer las lecciones por semana de ") + titulo
                                               + QStringLiteral(": ") + error);
                // The item then shows "lec/sem sin leer" in the error colour, never a zero, with
                // the retry button beside it.
                mostrar(QStringLiteral("lec/sem sin leer"), Tema::kError, false);
                reintentar->show();
            });
    };
    // The connection's context is item, so clicks stop reaching leer once the item is gone. Each
    // click starts a fresh read, and the old text stays until that read answers.
    connect(reintentar, &QToolButton::clicked, item, leer);
    leer();
    return item;
}
