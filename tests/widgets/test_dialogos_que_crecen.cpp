// Dialogs whose content grows while the teacher works in them (a row added,
// an error under a field, the chosen group's information) keep their
// buttons and the field in use where they were, at both window sizes.

#include "comun/entorno.h"
#include "comun/gui.h"
#include "pantallas/gestion_periodos.h"
#include "widgets/dialogo_copia.h"
#include "widgets/dialogo_horario_grupo.h"
#include "widgets/tema.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QtTest>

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
};

QTEST_MAIN(TestDialogosQueCrecen)
#include "test_dialogos_que_crecen.moc"
