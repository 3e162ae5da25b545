#pragma once
// Every QML warning or error a test program prints fails the test that printed it: a TypeError or
// ReferenceError in a handler, "Cannot read property" in a binding, a binding loop, a type that does
// not resolve, a component that fails to load, a view's lookup of an interface-string key the table
// lacks. A warning a test truly expects is named in that test
// with QTest::ignoreMessage, which takes precedence. The test programs' main (TestMain.cpp) installs
// the guard around Qt Test's own message handler for the whole run.

#include <QString>
#include <QtGlobal>

namespace testsupport {

// True for a message of the QML engine or a view: a QML location, a JavaScript error, a binding loop,
// an unresolved type, console.warn of a QML file.
bool isQmlWarning(QtMsgType type, const QMessageLogContext &context, const QString &message);

// Installs the guard until it goes; to be made after QTest::qInit (which installs Qt Test's handler).
class QmlWarningGuard
{
public:
    QmlWarningGuard();
    ~QmlWarningGuard();
    QmlWarningGuard(const QmlWarningGuard &) = delete;
    QmlWarningGuard &operator=(const QmlWarningGuard &) = delete;
};

} // namespace testsupport
