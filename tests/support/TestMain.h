#pragma once
// Test programs hold the tests of one area: each test source registers its test class, and the
// program's main (TestMain.cpp) runs one of them when its first argument names it ("tst_feedback",
// the source file's name; CTest runs each so), else all of them. The other arguments are Qt Test's.
// A QML warning fails the test that printed it (QmlWarningGuard.h).
//
//     VELTRANE_TEST_MAIN(TestFeedback)          // with a QGuiApplication, as QTEST_MAIN
//     VELTRANE_TEST_GUILESS_MAIN(TestVerses)    // with a QCoreApplication, as QTEST_GUILESS_MAIN

#include <QObject>
#include <memory>

namespace testsupport {
enum class TestApplication { Core, Gui };
using TestFactory = std::unique_ptr<QObject> (*)();

// Registers the test class of the source file `file`; returns a value only for static initialisation.
int registerTest(const char *file, TestApplication application, TestFactory make);
} // namespace testsupport

#define VELTRANE_TEST_REGISTRATION(TestClass, application)                                                     \
    static const int TestClass##Registration = testsupport::registerTest(                                      \
        __FILE__, application, []() -> std::unique_ptr<QObject> { return std::make_unique<TestClass>(); });

#define VELTRANE_TEST_MAIN(TestClass) VELTRANE_TEST_REGISTRATION(TestClass, testsupport::TestApplication::Gui)
#define VELTRANE_TEST_GUILESS_MAIN(TestClass) VELTRANE_TEST_REGISTRATION(TestClass, testsupport::TestApplication::Core)
