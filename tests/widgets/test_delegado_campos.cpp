// The shared grid of painted fields: what is typed reaches the model as it
// is typed and a refused keystroke comes back to the field; Tab walks the
// fields and leaves the table at its ends; Enter and the arrows go from row
// to row in a column, a remark keeping them, and at the last row the text
// is selected; Escape puts back what the field held when it opened;
// another widget taking the focus closes the field, its text kept; Shift
// and the wheel scroll sideways a table that can.

#include "comun/gui.h"
#include "widgets/delegado_campos.h"
#include "widgets/etiqueta_recortada.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>
#include "comun/principal.h"

namespace {

enum { kNombre, kNumero, kNota, kColumnas };

// Two rows of a name, a number (digits, at most 100: anything else keeps
// what it had) and a free remark.
class Modelo : public QStandardItemModel {
public:
    Modelo() : QStandardItemModel(2, kColumnas)
    {
        for (int f = 0; f < rowCount(); ++f) {
            setItem(f, kNombre, new QStandardItem(QStringLiteral("Alumno %1").arg(f)));
            item(f, kNombre)->setEditable(false);
            setItem(f, kNumero, new QStandardItem());
            setItem(f, kNota, new QStandardItem());
        }
    }
    bool setData(const QModelIndex &i, const QVariant &valor, int rol) override
    {
        if (i.column() == kNumero && rol == Qt::EditRole) {
            const QString t = valor.toString();
            bool ok = false;
            const int n = t.toInt(&ok);
            const bool valido = t.isEmpty() || (ok && n >= 0 && n <= 100 && !t.startsWith(QLatin1Char('+')));
            // A refused text is answered with the cell's own, as a refused keystroke.
            return QStandardItemModel::setData(i, valido ? t : i.data(Qt::EditRole), rol);
        }
        return QStandardItemModel::setData(i, valor, rol);
    }
};

class Delegado : public DelegadoCampos {
public:
    using DelegadoCampos::DelegadoCampos;
    QRect cajaCampo(const QRect &celda, const QModelIndex &) const override { return celda.adjusted(2, 2, -2, -2); }
    QWidget *crearCampo(QWidget *padre, const QModelIndex &i) const override
    {
        if (i.column() == kNumero) {
            auto *e = new QLineEdit(padre);
            e->setObjectName(QStringLiteral("numero%1").arg(i.row()));
            return e;
        }
        auto *e = new QPlainTextEdit(padre);
        e->setObjectName(QStringLiteral("nota%1").arg(i.row()));
        e->setTabChangesFocus(true);
        return e;
    }
    void pintarCelda(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        p->drawText(op.rect, i.data().toString());
    }
};

// Cells that show only their name, through pintarNombre().
class DelegadoNombres : public Delegado {
public:
    using Delegado::Delegado;
    QFont fuente;
    Nombre nombreEn(const QRect &celda, const QModelIndex &i) const override
    {
        if (i.column() != kNombre)
            return {};
        return {celda.adjusted(4, 0, -4, 0), fuente, Qt::black};
    }
    void pintarCelda(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        pintarNombre(p, op.rect, i);
    }
};

// A field before the table, the table, a button after it.
struct Rejilla {
    QWidget ventana;
    QLineEdit *antes = new QLineEdit();
    Modelo modelo;
    TablaCampos *tabla = new TablaCampos();
    QPushButton *despues = new QPushButton(QStringLiteral("Después"));

    Rejilla()
    {
        antes->setObjectName(QStringLiteral("antes"));
        despues->setObjectName(QStringLiteral("despues"));
        despues->setFocusPolicy(Qt::StrongFocus);
        tabla->setModel(&modelo);
        tabla->setItemDelegate(new Delegado(tabla));
        tabla->verticalHeader()->setDefaultSectionSize(60);
        auto *l = new QVBoxLayout(&ventana);
        l->addWidget(antes);
        l->addWidget(tabla);
        l->addWidget(despues);
        ventana.resize(500, 400);
        ventana.show();
        ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
    }
    // The open field of a cell, reached as the teacher does: the cell made current.
    QWidget *abrir(int fila, int columna)
    {
        tabla->setFocus();
        tabla->setCurrentIndex(modelo.index(fila, columna));
        return tabla->indexWidget(modelo.index(fila, columna));
    }
    QString dato(int fila, int columna) const { return modelo.index(fila, columna).data().toString(); }
};

// Counts the presses of one key that reach the object it filters.
class FiltroTeclas : public QObject {
public:
    FiltroTeclas(int tecla, int *cuenta) : _tecla(tecla), _cuenta(cuenta) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == _tecla)
            ++*_cuenta;
        return false;
    }

private:
    int _tecla;
    int *_cuenta;
};

QString enFoco()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

} // namespace

class TestDelegadoCampos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Prueba::configurarInterfaz(); }

    // A name is drawn as drawText() draws one line centred in its box, cut
    // with "…" to the width it is painted at: the same name painted again
    // at another width is cut again.
    void nombreEnUnaLinea_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("entero") << QStringLiteral("Ana Rojas");
        QTest::newRow("cortado") << QStringLiteral("Rodríguez Villalobos Fernández de Córdoba María José");
        QTest::newRow("con salto y tabulador") << QStringLiteral("Ana\nRojas\tPérez");
    }
    void nombreEnUnaLinea()
    {
        QFETCH(QString, nombre);
        Rejilla r;
        auto *d = new DelegadoNombres(r.tabla);
        d->fuente = r.tabla->font();
        const QModelIndex i = r.modelo.index(0, kNombre);
        r.modelo.setData(i, nombre, Qt::DisplayRole);
        for (const int ancho : {260, 120, 260}) {
            QStyleOptionViewItem op;
            op.rect = QRect(0, 0, ancho, 37);
            QImage pintado(op.rect.size(), QImage::Format_ARGB32_Premultiplied), esperado = pintado;
            pintado.fill(Qt::white);
            esperado.fill(Qt::white);
            {
                QPainter p(&pintado);
                d->paint(&p, op, i);
            }
            {
                QPainter p(&esperado);
                p.setFont(d->fuente);
                p.setPen(Qt::black);
                const QRect caja = op.rect.adjusted(4, 0, -4, 0);
                p.drawText(caja, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                           lineaRecortada(nombre, d->fuente, caja.width()));
            }
            QVERIFY2(pintado == esperado, qPrintable(QStringLiteral("a %1 px").arg(ancho)));
        }
    }

    // Each keystroke reaches the model; the model's answer comes back to the
    // field, the cursor kept where it was from the end.
    void loTecleadoLlegaAlModelo_data()
    {
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<int>("cursorFinal");
        QTest::newRow("aceptado") << "" << 0 << "42"
                                  << "42" << 2;
        QTest::newRow("aceptado en medio") << "10" << 1 << "0"
                                           << "100" << 2;
        QTest::newRow("letra al final") << "42" << 2 << "x"
                                        << "42" << 2;
        QTest::newRow("letra en medio") << "15" << 1 << "x"
                                        << "15" << 1;
        QTest::newRow("pasa de 100 al principio") << "12" << 0 << "9"
                                                  << "12" << 0;
        QTest::newRow("pasa de 100 en medio") << "15" << 1 << "0"
                                              << "15" << 1;
    }
    void loTecleadoLlegaAlModelo()
    {
        QFETCH(QString, inicial);
        QFETCH(int, cursor);
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        QFETCH(int, cursorFinal);
        Rejilla r;
        r.modelo.setData(r.modelo.index(0, kNumero), inicial, Qt::EditRole);
        auto *campo = qobject_cast<QLineEdit *>(r.abrir(0, kNumero));
        QVERIFY(campo && campo->hasFocus());
        QCOMPARE(campo->text(), inicial);
        campo->setCursorPosition(cursor);
        QTest::keyClicks(campo, tecleado);
        QCOMPARE(r.dato(0, kNumero), queda);
        QCOMPARE(campo->text(), queda);
        QCOMPARE(campo->cursorPosition(), cursorFinal);

        // A remark: every change as it is made, line breaks included.
        auto *nota = qobject_cast<QPlainTextEdit *>(r.abrir(0, kNota));
        QVERIFY(nota);
        QTest::keyClicks(nota, "Bien");
        QCOMPARE(r.dato(0, kNota), QStringLiteral("Bien"));
        QTest::keyClick(nota, Qt::Key_Return);
        QTest::keyClicks(nota, "hecho");
        QCOMPARE(r.dato(0, kNota), QStringLiteral("Bien\nhecho"));
    }

    // Tab walks the fields a row at a time (never the name) and past the
    // last one leaves the table; Shift+Tab comes back to the last field.
    void tabulador()
    {
        Rejilla r;
        r.antes->setFocus();
        ESPERAR_VERIFY(r.antes->hasFocus());
        const auto tab = [](Qt::Key tecla = Qt::Key_Tab) { QTest::keyClick(QApplication::focusWidget(), tecla); };
        tab();
        ESPERAR_COMPARE(enFoco(), QStringLiteral("numero0"));
        tab();
        ESPERAR_COMPARE(enFoco(), QStringLiteral("nota0"));
        tab();
        ESPERAR_COMPARE(enFoco(), QStringLiteral("numero1"));
        tab(Qt::Key_Backtab);
        ESPERAR_COMPARE(enFoco(), QStringLiteral("nota0"));
        tab();
        tab();
        ESPERAR_COMPARE(enFoco(), QStringLiteral("nota1"));
        tab();
        ESPERAR_COMPARE(enFoco(), QStringLiteral("despues"));
        QVERIFY(!r.tabla->indexWidget(r.modelo.index(1, kNota)));
        tab(Qt::Key_Backtab);
        ESPERAR_COMPARE(enFoco(), QStringLiteral("nota1"));
        tab(Qt::Key_Backtab);
        tab(Qt::Key_Backtab);
        tab(Qt::Key_Backtab);
        ESPERAR_COMPARE(enFoco(), QStringLiteral("numero0"));
        tab(Qt::Key_Backtab);
        ESPERAR_COMPARE(enFoco(), QStringLiteral("antes"));
    }

    // Enter and Down go to the same column's field in the next row that
    // takes typing (rows whose field does not are passed over), Shift+Enter
    // and Up to the previous one; at the last or first row the field stays.
    // From the table itself (no field open) the keys move alike. A remark
    // keeps its keys: Enter breaks the line, the arrows stay in the box.
    void deFilaEnFila()
    {
        Rejilla r;
        r.modelo.appendRow({new QStandardItem(QStringLiteral("Alumno 2")), new QStandardItem(), new QStandardItem()});
        r.modelo.item(1, kNumero)->setEditable(false);
        const auto tecla = [](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), k, mods);
        };
        QTest::keyClicks(r.abrir(0, kNumero), "9");
        tecla(Qt::Key_Return);
        QCOMPARE(enFoco(), QStringLiteral("numero2"));
        QCOMPARE(r.dato(0, kNumero), QStringLiteral("9"));
        QTest::keyClicks(QApplication::focusWidget(), "8");
        tecla(Qt::Key_Enter);
        QCOMPARE(enFoco(), QStringLiteral("numero2"));
        QCOMPARE(r.dato(2, kNumero), QStringLiteral("8"));
        tecla(Qt::Key_Down);
        QCOMPARE(enFoco(), QStringLiteral("numero2"));
        tecla(Qt::Key_Up);
        QCOMPARE(enFoco(), QStringLiteral("numero0"));
        tecla(Qt::Key_Up);
        QCOMPARE(enFoco(), QStringLiteral("numero0"));
        tecla(Qt::Key_Down);
        QCOMPARE(enFoco(), QStringLiteral("numero2"));
        tecla(Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(enFoco(), QStringLiteral("numero0"));
        QCOMPARE(r.dato(0, kNumero), QStringLiteral("9"));

        r.tabla->setFocus();
        ESPERAR_VERIFY(!r.tabla->indexWidget(r.modelo.index(0, kNumero)));
        tecla(Qt::Key_Down);
        QCOMPARE(enFoco(), QStringLiteral("numero2"));

        QTest::keyClicks(r.abrir(0, kNota), "Bien");
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Down);
        tecla(Qt::Key_Up);
        tecla(Qt::Key_Up);
        QCOMPARE(enFoco(), QStringLiteral("nota0"));
        QCOMPARE(r.dato(0, kNota), QStringLiteral("Bien\n"));
    }

    // Enter at the last row keeps the field open, its text in the model and
    // selected: the next digit replaces it. Escape puts back what the field
    // held when it opened (or when Enter left it at the last row), the model
    // with it, and takes the key; in a field that holds that already, it
    // goes on to the window. A text box alike. Another widget taking the
    // focus closes the field, its text in the model; a disabled field keeps
    // its editor.
    void enterEscapeYFoco()
    {
        Rejilla r;
        int escapesEnLaVentana = 0;
        FiltroTeclas filtro(Qt::Key_Escape, &escapesEnLaVentana);
        r.ventana.installEventFilter(&filtro);
        r.modelo.setData(r.modelo.index(1, kNumero), QStringLiteral("32"), Qt::EditRole);
        auto *campo = qobject_cast<QLineEdit *>(r.abrir(1, kNumero));
        QVERIFY(campo);
        QCOMPARE(campo->selectedText(), QStringLiteral("32"));
        QTest::keyClicks(campo, "3");
        QCOMPARE(r.dato(1, kNumero), QStringLiteral("3"));
        QTest::keyClick(campo, Qt::Key_Escape);
        QCOMPARE(campo->text(), QStringLiteral("32"));
        QCOMPARE(r.dato(1, kNumero), QStringLiteral("32"));
        QCOMPARE(escapesEnLaVentana, 0);
        QTest::keyClick(campo, Qt::Key_Escape);
        QCOMPARE(escapesEnLaVentana, 1);
        QCOMPARE(r.tabla->indexWidget(r.modelo.index(1, kNumero)), campo);
        QCOMPARE(QApplication::focusWidget(), campo);

        campo->selectAll();
        QTest::keyClicks(campo, "4");
        QTest::keyClick(campo, Qt::Key_Return);
        QCOMPARE(r.tabla->indexWidget(r.modelo.index(1, kNumero)), campo);
        QCOMPARE(campo->selectedText(), QStringLiteral("4"));
        QTest::keyClicks(campo, "1");
        QCOMPARE(r.dato(1, kNumero), QStringLiteral("1"));
        QTest::keyClick(campo, Qt::Key_Escape);
        QCOMPARE(r.dato(1, kNumero), QStringLiteral("4"));
        // Up at the first row alike.
        r.modelo.setData(r.modelo.index(0, kNumero), QStringLiteral("9"), Qt::EditRole);
        QTest::keyClick(campo, Qt::Key_Up);
        auto *primero = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(primero && primero->objectName() == QStringLiteral("numero0"));
        primero->end(false);
        QTest::keyClick(primero, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), primero);
        QCOMPARE(primero->selectedText(), QStringLiteral("9"));

        r.modelo.setData(r.modelo.index(0, kNota), QStringLiteral("Bien"), Qt::EditRole);
        auto *nota = qobject_cast<QPlainTextEdit *>(r.abrir(0, kNota));
        QVERIFY(nota);
        QTest::keyClick(nota, Qt::Key_Return);
        QTest::keyClicks(nota, "hecho");
        QCOMPARE(r.dato(0, kNota), QStringLiteral("Bien\nhecho"));
        QTest::keyClick(nota, Qt::Key_Escape);
        QCOMPARE(nota->toPlainText(), QStringLiteral("Bien"));
        QCOMPARE(r.dato(0, kNota), QStringLiteral("Bien"));
        QCOMPARE(escapesEnLaVentana, 1);
        // A text that reaches the open field from outside it (a load that
        // ends meanwhile) is what Escape keeps: it never throws it away.
        r.modelo.setData(r.modelo.index(0, kNota), QStringLiteral("Leído"), Qt::EditRole);
        QCOMPARE(nota->toPlainText(), QStringLiteral("Leído"));
        QTest::keyClicks(nota, "!");
        QTest::keyClick(nota, Qt::Key_Escape);
        QCOMPARE(r.dato(0, kNota), QStringLiteral("Leído"));
        QCOMPARE(escapesEnLaVentana, 1);

        campo = qobject_cast<QLineEdit *>(r.abrir(1, kNumero));
        QVERIFY(campo);
        campo->setEnabled(false);
        ESPERAR_VERIFY(!campo->hasFocus());
        QCOMPARE(r.tabla->indexWidget(r.modelo.index(1, kNumero)), campo);
        campo->setEnabled(true);
        campo->setFocus();
        ESPERAR_VERIFY(campo->hasFocus());

        campo->end(false);
        QTest::keyClicks(campo, "8");
        QCOMPARE(r.dato(1, kNumero), QStringLiteral("48"));
        r.despues->setFocus(Qt::OtherFocusReason);
        ESPERAR_VERIFY(!r.tabla->indexWidget(r.modelo.index(1, kNumero)));
        QCOMPARE(r.dato(1, kNumero), QStringLiteral("48"));
    }

    // Shift and the wheel scroll sideways a table wider than its view, its
    // rows staying; a table as narrow as its view keeps the wheel as it is.
    void ruedaConMayusculas()
    {
        Rejilla r;
        for (int f = 0; f < 20; ++f)
            r.modelo.appendRow({new QStandardItem(QStringLiteral("Alumno")), new QStandardItem(), new QStandardItem()});
        r.tabla->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        const auto rueda = [&r](Qt::KeyboardModifiers mods) {
            QWheelEvent e(QPointF(50, 50), r.tabla->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, mods, Qt::NoScrollPhase, false);
            QApplication::sendEvent(r.tabla->viewport(), &e);
        };
        QScrollBar *lado = r.tabla->horizontalScrollBar(), *vertical = r.tabla->verticalScrollBar();
        for (int c = 0; c < kColumnas; ++c)
            r.tabla->setColumnWidth(c, 400);
        ESPERAR_VERIFY(lado->maximum() > 0 && vertical->maximum() > 0);
        rueda(Qt::ShiftModifier);
        QVERIFY(lado->value() > 0);
        QCOMPARE(vertical->value(), 0);
        rueda(Qt::NoModifier);
        QVERIFY(vertical->value() > 0);

        lado->setValue(0);
        vertical->setValue(0);
        for (int c = 0; c < kColumnas; ++c)
            r.tabla->setColumnWidth(c, 100);
        ESPERAR_COMPARE(lado->maximum(), 0);
        rueda(Qt::ShiftModifier);
        QVERIFY(vertical->value() > 0);
    }
};

PRUEBA_MAIN(TestDelegadoCampos)
#include "test_delegado_campos.moc"
