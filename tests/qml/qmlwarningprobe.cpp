// A test that loads the QML it is given, for tst_qmlwarningguard, which runs it in a child process
// (it skips when run otherwise). VELTRANE_QML_PROBE holds the QML; VELTRANE_QML_PROBE_EXPECTS, when
// set, is a pattern of the warning the probe expects. It prints a warning of C++ code as well.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QtTest/QtTest>
#include <memory>

class QmlWarningProbe : public QObject
{
    Q_OBJECT
private slots:
    void loadsTheGivenQml()
    {
        const QByteArray qml = qgetenv("VELTRANE_QML_PROBE");
        if (qml.isEmpty())
            QSKIP("run by tst_qmlwarningguard");
        const QString expects = qEnvironmentVariable("VELTRANE_QML_PROBE_EXPECTS");
        if (!expects.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(expects));
        qWarning("the network is unreachable");
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("file:///probe/Probe.qml")));
        std::unique_ptr<QObject> object(component.create());
        for (const QQmlError &error : component.errors())
            qWarning() << error.toString();
        QTest::qWait(200);
    }
};

VELTRANE_TEST_MAIN(QmlWarningProbe)
#include "qmlwarningprobe.moc"
