#include "TestMain.h"

#include "QmlWarningGuard.h"
#include "widgets/support/ReaderPrompts.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QList>
#include <QtTest/QtTest>
#include <cstdio>
#include <vector>

namespace {
struct RegisteredTest
{
    QString name;
    testsupport::TestApplication application;
    testsupport::TestFactory make;
};

std::vector<RegisteredTest> &registry()
{
    static std::vector<RegisteredTest> tests;
    return tests;
}
} // namespace

int testsupport::registerTest(const char *file, TestApplication application, TestFactory make)
{
    registry().push_back({QFileInfo(QString::fromLocal8Bit(file)).completeBaseName(), application, make});
    return int(registry().size());
}

int main(int argc, char *argv[])
{
    std::vector<RegisteredTest> chosen = registry();
    std::vector<char *> arguments(argv, argv + argc);
    if (argc > 1) {
        const QString name = QString::fromLocal8Bit(argv[1]);
        for (const RegisteredTest &test : registry()) {
            if (test.name == name) {
                chosen = {test};
                arguments.erase(arguments.begin() + 1);
                break;
            }
        }
    }

    bool gui = false;
    for (const RegisteredTest &test : chosen)
        gui = gui || test.application == testsupport::TestApplication::Gui;
    int count = int(arguments.size());
    std::unique_ptr<QCoreApplication> app;
    if (gui)
        app = std::make_unique<QGuiApplication>(count, arguments.data());
    else
        app = std::make_unique<QCoreApplication>(count, arguments.data());
    app->setAttribute(Qt::AA_Use96Dpi, true);
    // The reader's prompts after its start (the rating prompt on a new installation) would lie over the
    // reader in every view test: the tests of the prompts turn them on.
    ReaderPrompts::setEnabled(false);

    int failed = 0;
    for (const RegisteredTest &test : chosen) {
        std::unique_ptr<QObject> object = test.make();
        // QTest::qExec, with the QML warning guard around Qt Test's message handler.
        QTest::qInit(object.get(), count, arguments.data());
        int result = 0;
        {
            testsupport::QmlWarningGuard guard;
            result = QTest::qRun();
        }
        QTest::qCleanup();
        if (result != 0)
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}
