// The QML warning guard of every test program: a QML warning fails the test that printed it unless
// the test names it as expected; other warnings do not. Each case runs the probe test
// (qmlwarningprobe.cpp) in a child process of this program and reads how it ended.

#include "QmlWarningGuard.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest/QtTest>

namespace {
// Tests the guard from outside and from inside. The first table passes a QML snippet and the
// expected message to a child run through two environment variables, then compares only whether
// the exit code is zero. The second table calls testsupport::isQmlWarning directly, with no
// process or QML engine, so it shows whether the text and category rules alone give the right
// answer.
const QByteArray probeImports = "import QtQuick\n";
}

// Qt Test runs a slot once for each row of the slot with the same name plus _data, so the two must
// be renamed together.
class TestQmlWarningGuard : public QObject
{
    Q_OBJECT
private slots:
    void aQmlWarningFailsTheTest_data()
    {
        // Column names and types must match the QFETCH lines of the test. The column "fails" means
        // that the child ends with a non-zero exit code.
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("expects");
        QTest::addColumn<bool>("fails");
        // The probe prints a plain warning of its own besides: only QML warnings fail.
        QTest::newRow("clean") << probeImports + "Item { width: 10 }" << QString() << false;
        QTest::newRow("type error in a handler")
            << probeImports + "Item { property var thing: null; Component.onCompleted: thing.call() }" << QString() << true;
        QTest::newRow("cannot read property in a binding")
            << probeImports + "Item { property Item other: null; width: other.width }" << QString() << true;
        QTest::newRow("reference error")
            << probeImports + "Item { Component.onCompleted: noSuchName.go() }" << QString() << true;
        // No pair of values settles: width 0 gives height 1, which gives width 1, then height 2,
        // and so on.
        QTest::newRow("binding loop") << probeImports + "Item { width: height; height: width + 1 }" << QString() << true;
        QTest::newRow("unresolved type") << probeImports + "Item { NoSuchType {} }" << QString() << true;
        QTest::newRow("console.warn") << probeImports + "Item { Component.onCompleted: console.warn(\"odd\") }"
                                      << QString() << true;
        // Same snippet as "type error in a handler"; only the expected message differs, and it
        // turns the result from true to false.
        QTest::newRow("expected by the test")
            << probeImports + "Item { property var thing: null; Component.onCompleted: thing.call() }"
            << QStringLiteral("TypeError: Cannot call method 'call' of null") << false;
        // Two warnings arise here, the TypeError and a binding loop. Expecting the first must not
        // excuse the second.
        QTest::newRow("a warning that is not the expected one")
            << probeImports + "Item { property var thing: null; Component.onCompleted: { thing.call() } width: height; height: width + 1 }"
            << QStringLiteral("TypeError: Cannot call method 'call' of null") << true;
    }
    void aQmlWarningFailsTheTest()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, expects);
        QFETCH(bool, fails);
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELTRANE_QML_PROBE"), QString::fromUtf8(qml));
        environment.insert(QStringLiteral("VELTRANE_QML_PROBE_EXPECTS"), expects);
        probe.setProcessEnvironment(environment);
        // Output and error streams are read as one, so the text shown on a failure holds both.
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("qmlwarningprobe")});
        QVERIFY(probe.waitForFinished(60000));
        const QString output = QString::fromUtf8(probe.readAll());
        // Proves that the probe test ran. Without it, a child that stopped early with an error
        // would satisfy the rows that expect a failure.
        QVERIFY2(output.contains(QLatin1String("loadsTheGivenQml")), qPrintable(output));
        QCOMPARE(probe.exitCode() != 0, fails);
    }

    // What the guard takes for a QML warning, by its text and category.
    void recognisesQmlWarnings_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<bool>("qml");
        QTest::newRow("type error") << "qrc:/qt/qml/Veltrane/pages/reader/HomePage.qml:234: TypeError: Property 'scrollUpdated' of object QQuickItem(0x1) is not a function" << QByteArray("default") << true;
        QTest::newRow("binding loop") << "qrc:/x/FontSection.qml:126:9: QML Label: Binding loop detected for property \"width\"" << QByteArray("default") << true;
        QTest::newRow("unresolved type") << "file:///t/Harness.qml:7:5: Nope is not a type" << QByteArray("default") << true;
        // Nothing in this text marks it as QML, so the category "js" has to decide.
        QTest::newRow("console.warn") << "Route x could not be built" << QByteArray("js") << true;
        QTest::newRow("missing interface text") << "No interface text for the key nav_todya" << QByteArray("veltrane.l10n") << true;
        // Has the same category as the type error row, so "default" alone must not count as QML.
        QTest::newRow("network") << "Connection refused" << QByteArray("default") << false;
        QTest::newRow("fonts") << "Populating font family aliases took 120 ms." << QByteArray("qt.qpa.fonts") << false;
    }
    void recognisesQmlWarnings()
    {
        QFETCH(QString, message);
        QFETCH(QByteArray, category);
        QFETCH(bool, qml);
        // The context keeps only the pointer to the category, so the byte array has to outlive it.
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        QCOMPARE(testsupport::isQmlWarning(QtWarningMsg, context, message), qml);
    }
};

VELTRANE_TEST_MAIN(TestQmlWarningGuard)
#include "tst_qmlwarningguard.moc"
