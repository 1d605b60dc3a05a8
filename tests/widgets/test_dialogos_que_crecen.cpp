// Dialogs whose content grows while the teacher works in them (a row added,
// an error under a field, the chosen group's information) or over which a
// message takes its band keep their buttons and the field in use where they
// were, at each window size.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "pantallas/gestion_periodos.h"
#include "widgets/dialogo_copia.h"
#include "widgets/campo_texto.h"
#include "widgets/dialogo_horario_grupo.h"
#include "widgets/formulario.h"
#include "widgets/mensajes.h"
#include "widgets/tema.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>
#include "comun/principal.h"

using namespace Prueba;

namespace {

enum Caso { Horario, CrearAnio, CopiaExamenes, CopiaIndicadores };

// The copy dialogs as the instrument screens and the indicators screen
// open them: their texts, and the indicators' own look.
void ofrecerCopia(QWidget *pantalla, bool indicadores)
{
    DialogoCopia::Textos t;
    DialogoCopia::Aspecto a;
    const Filas grupos = {{{"id", 7}, {"nombre", "7-1 · Matemáticas (2026)"}, {"n", 3}},
                          {{"id", 9}, {"nombre", "8-2 · Matemáticas (2025)"}, {"n", 12}}};
    if (indicadores) {
        t.titulo = "Copiar indicadores";
        t.indicacion = "Seleccioná el grupo del que querés copiar los temas e indicadores al grupo actual.";
        t.contenido = [](const Fila &g) {
            return "Este grupo tiene " + g.value("n").toString() + " tema(s) y " + g.value("n").toString()
                   + " indicador(es) en todos sus periodos. Se copian los de cada periodo cuyo número exista en el"
                     " año lectivo de este grupo.";
        };
        a.tituloEnContenido = true;
        a.anchoMaximo = 420;
        a.estiloInfo = QString("background: %1; border: 1px solid %2; border-radius: 8px; padding: 10px; font-size: 13px;")
                           .arg(Tema::css(Tema::kPrimarioClaro), Tema::css(Tema::kAzul100));
    } else {
        t.titulo = "Copiar exámenes";
        t.indicacion = "Seleccioná el grupo del que querés copiar los exámenes al grupo actual.";
        t.aviso = "No se eliminarán los exámenes existentes. Solo se agregarán los que no existan.";
        t.contenido = [](const Fila &g) {
            return "Este grupo tiene " + g.value("n").toString() + " examen(es) configurados.";
        };
    }
    DialogoCopia::ofrecer(pantalla, t, a, BaseDatos::lectura([grupos](Conexion &) { return grupos; }), [](qint64) {});
}

// A dialog of the phase dialog's make: a line of information, the name, the
// due date and the points (and `otros` fields more), "Cancelar" and "Crear";
// "Crear" shows `rechazo` in the message bar, as a refused phase does.
Dialogo *dialogoDeFase(QWidget *pantalla, const QString &rechazo, int otros = 0)
{
    auto *d = new Dialogo(pantalla, "Nueva fase");
    QObject::connect(d, &Dialogo::cerrado, d, &QObject::deleteLater);
    d->setAncho(428, 428);
    d->contenido()->addWidget(Tema::etiquetaPlana("Proyecto · 20%"));
    auto *nombre = new CampoTexto("Nombre de la fase");
    nombre->setObjectName("campoNombre");
    d->contenido()->addWidget(nombre);
    d->contenido()->addWidget(new BotonCampo("calendar_today", "Fecha de entrega"));
    auto *puntos = new CampoTexto("Puntos");
    puntos->setObjectName("campoPuntos");
    d->contenido()->addWidget(puntos);
    for (int i = 0; i < otros; ++i)
        d->contenido()->addWidget(new CampoTexto(QString("Campo %1").arg(i + 1)));
    QObject::connect(d->agregarBotonTexto("Cancelar"), &QPushButton::clicked, d, &Dialogo::rechazar);
    QObject::connect(d->agregarBotonRelleno("Crear", Tema::kPrimario), &QPushButton::clicked, d,
                     [d, rechazo] { BarraMensajes::advertencia(d, rechazo); });
    d->abrir();
    return d;
}

QList<QPoint> lugares(const QList<QWidget *> &fijos)
{
    QList<QPoint> r;
    for (QWidget *w : fijos)
        r << w->mapToGlobal(QPoint());
    return r;
}

} // namespace

Q_DECLARE_METATYPE(Caso)

class TestDialogosQueCrecen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        configurarInterfaz();
        usarDirectorioTemporal();
    }
    void init() { nuevaBase(); }
    void cleanup()
    {
        cerrarDialogos();
        borrarPendientes();
    }

    void botonesQuietos_data()
    {
        QTest::addColumn<Caso>("caso");
        QTest::addColumn<QSize>("ventana");
        for (const QSize &tam : {QSize(1280, 800), QSize(1024, 768), QSize(1280, 720)}) {
            const QByteArray t = " " + QByteArray::number(tam.width()) + "x" + QByteArray::number(tam.height());
            QTest::newRow("horario: tres lecciones" + t) << Horario << tam;
            QTest::newRow("crear año: Ingrese un año" + t) << CrearAnio << tam;
            QTest::newRow("copia de exámenes: el grupo elegido" + t) << CopiaExamenes << tam;
            QTest::newRow("copia de indicadores: el grupo elegido" + t) << CopiaIndicadores << tam;
        }
    }
    void botonesQuietos()
    {
        QFETCH(Caso, caso);
        QFETCH(QSize, ventana);
        Ventana v;
        v.resize(ventana);
        auto *pantalla = new QWidget();
        v.abrir(pantalla);
        Dialogo *d = nullptr;
        QList<QWidget *> fijos;
        std::function<void()> crecer;
        std::function<bool()> crecio;
        switch (caso) {
        case Horario: {
            d = new DialogoHorarioGrupo(1, "Matemáticas - 7-1", {}, pantalla);
            connect(d, &Dialogo::cerrado, d, &QObject::deleteLater);
            d->abrir();
            ESPERAR_VERIFY(boton(d, "Agregar lección"));
            QAbstractButton *agregar = boton(d, "Agregar lección");
            fijos = {agregar, boton(d, "Cancelar"), boton(d, "Guardar")};
            crecer = [agregar] {
                for (int i = 0; i < 3; ++i)
                    pulsar(agregar);
            };
            crecio = [d] {
                int filas = 0;
                for (QFrame *f : d->findChildren<QFrame *>("filaBloque"))
                    filas += f->isVisible();
                return filas == 3;
            };
            break;
        }
        case CrearAnio: {
            d = new DialogoCrearAnioLectivo({}, pantalla);
            connect(d, &Dialogo::cerrado, d, &QObject::deleteLater);
            d->abrir();
            QAbstractButton *crear = boton(d, "Crear");
            fijos = {crear, boton(d, "Cancelar"), d->findChild<QComboBox *>()};
            crecer = [crear] { pulsar(crear); };
            crecio = [d] { return muestra(d, "Ingrese un año"); };
            break;
        }
        case CopiaExamenes:
        case CopiaIndicadores: {
            ofrecerCopia(pantalla, caso == CopiaIndicadores);
            d = esperarDialogo();
            QVERIFY(d);
            auto *lista = d->findChild<QComboBox *>("grupoOrigen");
            fijos = {boton(d, "Copiar"), boton(d, "Cancelar"), lista};
            crecer = [lista] { lista->setCurrentIndex(1); };
            crecio = [d] { return d->findChild<QLabel *>("infoGrupo")->isVisible(); };
            break;
        }
        }
        asentar();
        const QList<QPoint> antes = lugares(fijos);
        crecer();
        ESPERAR_VERIFY(crecio());
        asentar();
        QCOMPARE(lugares(fijos), antes);
        // What grew fits: nothing of the card is cut below the buttons.
        for (QWidget *w : fijos)
            QVERIFY(d->rect().contains(QRect(w->mapTo(d, QPoint()), w->size())));
    }

    // A dialog opens centred in the window, and a message that takes its
    // band at the window's bottom moves neither its buttons nor the field in
    // use: the second click of a double-click on "Crear" lands on "Crear"
    // again. Nor does the band given back when the message goes.
    void mensajeNoMueveLaTarjeta_data()
    {
        QTest::addColumn<QSize>("ventana");
        QTest::addColumn<QString>("rechazo");
        QTest::addColumn<int>("otros");
        for (const QSize &tam : {QSize(1024, 768), QSize(1280, 720), QSize(1366, 900)}) {
            const QByteArray t = " " + QByteArray::number(tam.width()) + "x" + QByteArray::number(tam.height());
            QTest::newRow("una línea" + t) << tam << "Ingresá los puntos máximos" << 0;
            QTest::newRow("la lista de nombres válidos" + t)
                << tam
                << "Nombre no válido. Usá uno de los siguientes:\nTareas, Exámenes, Cotidiano, Proyecto, Portafolio,"
                   " Asistencia"
                << 0;
            // Held to the window's height, it leaves the band's room below it.
            QTest::newRow("una línea, tarjeta tan alta como la ventana" + t) << tam << "Ingresá los puntos máximos" << 20;
        }
    }
    void mensajeNoMueveLaTarjeta()
    {
        QFETCH(QSize, ventana);
        QFETCH(QString, rechazo);
        QFETCH(int, otros);
        Ventana v;
        v.resize(ventana);
        auto *pantalla = new QWidget();
        v.abrir(pantalla);
        Dialogo *d = dialogoDeFase(pantalla, rechazo, otros);
        asentar();
        const QPoint centro = d->tarjeta()->geometry().center() - v.rect().center();
        if (otros == 0)
            QVERIFY2(qAbs(centro.x()) <= 1 && qAbs(centro.y()) <= 1,
                     qPrintable(QString("%1, %2").arg(centro.x()).arg(centro.y())));

        QLineEdit *nombre = d->findChild<CampoTexto *>("campoNombre")->edicion();
        nombre->setFocus();
        QTest::keyClicks(nombre, "Fase A");
        QAbstractButton *crear = boton(d, "Crear");
        const QList<QWidget *> fijos = {crear, boton(d, "Cancelar"), nombre};
        const QList<QPoint> antes = lugares(fijos);
        const QPoint punto = crear->mapTo(d, crear->rect().center());
        QTest::mouseClick(d->childAt(punto), Qt::LeftButton, {}, d->childAt(punto)->mapFrom(d, punto));
        QCOMPARE(mensaje(), rechazo);
        ESPERAR_VERIFY(v.contentsMargins().bottom() > 0);
        asentar();
        QCOMPARE(lugares(fijos), antes);
        QCOMPARE(d->childAt(punto), crear);
        // The bar covers nothing of the card.
        auto *barra = v.findChild<BarraMensajes *>();
        QVERIFY(!QRect(barra->mapTo(&v, QPoint()), barra->size())
                     .intersects(QRect(d->tarjeta()->mapTo(&v, QPoint()), d->tarjeta()->size())));

        BarraMensajes::ocultar();
        ESPERAR_COMPARE(v.contentsMargins().bottom(), 0);
        asentar();
        QCOMPARE(lugares(fijos), antes);
    }

    // A click outside the card closes a dialog nothing was typed into; one
    // whose field was typed into (or erased in) stays with its text: Esc or
    // "Cancelar" closes it.
    void clicFueraGuardaLoEscrito_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<bool>("sigue");
        QTest::newRow("nada escrito") << "" << false;
        QTest::newRow("un nombre escrito") << "Fase A" << true;
        QTest::newRow("una letra borrada") << "\b" << true;
    }
    void clicFueraGuardaLoEscrito()
    {
        QFETCH(QString, teclas);
        QFETCH(bool, sigue);
        Ventana v;
        auto *pantalla = new QWidget();
        v.abrir(pantalla);
        QPointer<Dialogo> d = dialogoDeFase(pantalla, "Ingresá los puntos máximos");
        QLineEdit *puntos = d->findChild<CampoTexto *>("campoPuntos")->edicion();
        puntos->setText("10");
        puntos->setFocus();
        puntos->end(false);
        for (QChar c : teclas)
            if (c == '\b')
                QTest::keyClick(puntos, Qt::Key_Backspace);
            else
                QTest::keyClicks(puntos, QString(c));
        const QString escrito = puntos->text();
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(Dialogo::activo() == d, sigue);
        if (!sigue)
            return;
        QCOMPARE(puntos->text(), escrito);
        QTest::keyClick(puntos, Qt::Key_Escape);
        QVERIFY(!Dialogo::activo());
    }
};

PRUEBA_MAIN(TestDialogosQueCrecen)
#include "test_dialogos_que_crecen.moc"
