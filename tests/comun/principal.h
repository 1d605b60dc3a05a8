#pragma once
// The main of a test program: QtTest's own (PRUEBA_MAIN as QTEST_MAIN,
// PRUEBA_GUILESS_MAIN as QTEST_GUILESS_MAIN), and then, once the tests have
// ended and QtTest has closed its log, the console back to its plain output.
// A save queued by a screen closed with the last test may still write its
// console line on the database worker while the application goes away; told
// to QtTest's closed log, it would abort the program.

#include <QtTest>

namespace Prueba {
inline int alTerminarPruebas(int resultado)
{
    qInstallMessageHandler(nullptr);
    return resultado;
}
} // namespace Prueba

#define PRUEBA_MAIN_CON(TestObject, ...)                                   \
    int main(int argc, char *argv[])                                       \
    {                                                                      \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                            \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
        __VA_ARGS__                                                        \
        TestObject tc;                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                         \
        return Prueba::alTerminarPruebas(QTest::qExec(&tc, argc, argv));   \
    }

#define PRUEBA_MAIN(TestObject) PRUEBA_MAIN_CON(TestObject, QTEST_MAIN_SETUP())
#define PRUEBA_GUILESS_MAIN(TestObject) PRUEBA_MAIN_CON(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
