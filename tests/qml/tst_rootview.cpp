// The root view loads through the library's entry point and shows.

#include "TestSupport.h"
#include "main/AppEntry.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QtTest>

class TestRootView : public QObject
{
    Q_OBJECT
private slots:
    void entryPointShowsTheRootView()
    {
        testsupport::TestFolders folders;
        QQmlEngine engine;
        QQuickWindow window;
        window.setTitle(QStringLiteral("Veltrane"));
        window.resize(1280, 720);
        QCOMPARE(veltrane_app_main(&engine, &window, 0, nullptr), 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *root = window.contentItem()->findChild<QQuickItem *>(QStringLiteral("mainApp"));
        QVERIFY(root);
        QVERIFY(root->isVisible());
        QTRY_COMPARE(root->width(), 1280.0);
        QCOMPARE(root->height(), 720.0);
    }

    void entryPointRejectsMissingEngine()
    {
        QQuickWindow window;
        QCOMPARE(veltrane_app_main(nullptr, &window, 0, nullptr), 1);
    }
};

VELTRANE_TEST_MAIN(TestRootView)
#include "tst_rootview.moc"
