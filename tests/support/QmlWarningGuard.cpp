#include "QmlWarningGuard.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>
#include <QtTest/QtTest>

namespace testsupport {

namespace {
QtMessageHandler qtTestHandler = nullptr;

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Qt Test fails the running test on a warning it was told to fail on, unless the test expects that
// warning (QTest::ignoreMessage). Telling it just before handing the warning over keeps both rules in
// Qt Test's one place.
void guardingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (isQmlWarning(type, context, message) && onMainThread())
        QTest::failOnWarning(QRegularExpression(QStringLiteral("\\A") + QRegularExpression::escape(message)
                                                + QStringLiteral("\\z")));
    qtTestHandler(type, context, message);
}
} // namespace

bool isQmlWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtWarningMsg)
        return false;
    const QLatin1String category(context.category ? context.category : "");
    if (category == QLatin1String("qml") || category == QLatin1String("js") || category.startsWith(QLatin1String("qt.qml"))
        || category == QLatin1String("veltrane.l10n"))
        return true;
    static const QRegularExpression fault(QStringLiteral(
        "\\.qml(:\\d+)*:\\s|\\b(TypeError|ReferenceError|SyntaxError|RangeError|URIError):|Cannot read property"
        "|Binding loop detected|is not a type|is not a function|is not installed|Unable to assign|Cannot assign to"
        "|\\bQML \\w+:|QQmlComponent:|QQmlApplicationEngine failed"));
    return fault.match(message).hasMatch();
}

QmlWarningGuard::QmlWarningGuard()
{
    qtTestHandler = qInstallMessageHandler(guardingHandler);
}

QmlWarningGuard::~QmlWarningGuard()
{
    qInstallMessageHandler(qtTestHandler);
    qtTestHandler = nullptr;
}

} // namespace testsupport
