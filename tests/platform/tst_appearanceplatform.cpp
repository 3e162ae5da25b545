// The platform services of the appearance settings, against stand-in desktop services on a private
// session bus: the desktop's light or dark preference, the screen wake lock, and the home-screen
// widget facility that fails on the desktop.

#include "FakeScreenSaver.h"
#include "SettingsPortal.h"
#include "TestSupport.h"
#include "platform/AppError.h"
#include "platform/HomeWidget.h"
#include "platform/SystemAppearance.h"
#include "platform/WakeLock.h"

#include <QDBusConnection>
#include <QtTest/QtTest>

class TestAppearancePlatform : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run through dbus-run-session)");
    }

    void systemAppearanceIsLightWithoutPortal()
    {
        SystemAppearance::rereadForTests();
        QCOMPARE(SystemAppearance::instance().isDark(), false);
    }

    void systemAppearanceReadsAndFollowsThePortal()
    {
        testsupport::SettingsPortal portal;
        QVERIFY(portal.publish());

        portal.colorScheme = 1; // prefer dark
        SystemAppearance::rereadForTests();
        QCOMPARE(SystemAppearance::instance().isDark(), true);
        portal.colorScheme = 2; // prefer light
        SystemAppearance::rereadForTests();
        QCOMPARE(SystemAppearance::instance().isDark(), false);

        QSignalSpy changed(&SystemAppearance::instance(), &SystemAppearance::changed);
        portal.announce(1);
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(SystemAppearance::instance().isDark(), true);
        portal.announce(0); // no preference reads as light
        QTRY_COMPARE(changed.size(), 2);
        QCOMPARE(SystemAppearance::instance().isDark(), false);

        // A test's own answer wins over the portal's.
        SystemAppearance::setDarkForTests(true);
        QCOMPARE(SystemAppearance::instance().isDark(), true);
        SystemAppearance::setDarkForTests(std::nullopt);
        QCOMPARE(SystemAppearance::instance().isDark(), false);
    }

    void wakeLockInhibitsAndReleasesTheScreenSaver()
    {
        testsupport::FakeScreenSaver saver;
        QVERIFY(saver.publish());

        WakeLock::setEnabled(true, QStringLiteral("Reading"));
        QVERIFY(WakeLock::isEnabled());
        QTRY_COMPARE(saver.held.size(), 1);
        WakeLock::setEnabled(true); // already held: no second inhibition
        QTest::qWait(50);
        QCOMPARE(saver.calls, QStringList{QStringLiteral("Inhibit Veltrane: Reading")});

        WakeLock::setEnabled(false);
        QVERIFY(!WakeLock::isEnabled());
        QTRY_VERIFY(saver.held.isEmpty());

        // Switched off before the screen saver answered: the late inhibition is released.
        WakeLock::setEnabled(true);
        WakeLock::setEnabled(false);
        QTRY_COMPARE(saver.calls.size(), 4);
        QTRY_VERIFY(saver.held.isEmpty());
    }

    void wakeLockWithoutScreenSaverIsOnlyRecorded()
    {
        testsupport::LogCapture log; // the failed request is logged, not shown
        WakeLock::setEnabled(true);
        QVERIFY(WakeLock::isEnabled());
        QTRY_VERIFY(log.contains(QStringLiteral("Screen wake lock unavailable")));
        WakeLock::setEnabled(false);
        QVERIFY(!WakeLock::isEnabled());
    }

    void homeWidgetCallsFail()
    {
        QVERIFY_THROWS_EXCEPTION(AppError, HomeWidget::saveWidgetData(QStringLiteral("font_family"), QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(AppError, HomeWidget::requestUpdate());
    }
};

VELTRANE_TEST_MAIN(TestAppearancePlatform)
#include "tst_appearanceplatform.moc"
