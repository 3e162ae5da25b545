// The daily-verse rescheduling that follows the selected Bible version: once the first load is ready,
// once more for a version switch that finished while a rescheduling ran, none for a switch back to the
// version last scheduled, and never while the reading state loads.

#include "../readingstate/ReadingStateFixture.h"
#include "main/DailyVerseRescheduler.h"
#include "platform/AppError.h"

#include <QCoro/QCoroSignal>
#include <QtTest/QtTest>


namespace {
// A scheduling that records the version it was asked for and ends when released.
class FakeScheduling : public QObject
{
    Q_OBJECT
public:
    explicit FakeScheduling(MainProvider *provider) : m_provider(provider) {}

    QStringList versions; // one entry per scheduling started
    bool holding = false; // later schedulings wait for release()
    bool failing = false;

    DailyVerseRescheduler::Schedule schedule()
    {
        return [this] { return run(this); };
    }
    void release() { emit released(); }

signals:
    void released();

private:
    static QCoro::Task<> run(FakeScheduling *self)
    {
        self->versions.append(self->m_provider->selectedVersion());
        if (self->holding)
            co_await qCoro(self, &FakeScheduling::released);
        if (self->failing)
            throw AppError(QStringLiteral("scheduling failed"));
    }

    MainProvider *m_provider;
};
} // namespace

class TestNotificationRefresh : public QObject
{
    Q_OBJECT

private slots:
    void onceWhenTheFirstLoadIsReady()
    {
        readingstate::Fixture fixture;
        MainProvider provider;
        FakeScheduling scheduling(&provider);
        DailyVerseRescheduler rescheduler(&provider, scheduling.schedule());
        rescheduler.listen();
        // Loading: nothing is scheduled, however often the provider notifies.
        QVERIFY(!provider.isInitialized());
        rescheduler.refreshNotifications();
        QCOMPARE(scheduling.versions, QStringList());
        QTRY_VERIFY(provider.isInitialized());
        QTRY_COMPARE(scheduling.versions, QStringList{"AMH"});
        // Other changes cost a comparison.
        provider.setCurrentIndex(1);
        provider.setCurrentIndex(0);
        QCOMPARE(scheduling.versions, QStringList{"AMH"});
        QCOMPARE(rescheduler.lastScheduled(), std::optional<QString>(QStringLiteral("AMH")));
        QVERIFY(!rescheduler.isBusy());
    }

    void aSwitchDuringARescheduling_data()
    {
        QTest::addColumn<QStringList>("switches");
        QTest::addColumn<QStringList>("scheduled");
        QTest::newRow("to another version: one more") << QStringList{"KJV"} << QStringList{"AMH", "KJV"};
        QTest::newRow("there and back: none more") << QStringList{"KJV", "AMH"} << QStringList{"AMH"};
    }
    void aSwitchDuringARescheduling()
    {
        QFETCH(QStringList, switches);
        QFETCH(QStringList, scheduled);
        readingstate::Fixture fixture;
        readingstate::Fixture::installKjv();
        auto provider = readingstate::loadedProvider();
        FakeScheduling scheduling(provider.get());
        scheduling.holding = true;
        DailyVerseRescheduler rescheduler(provider.get(), scheduling.schedule());
        rescheduler.listen();

        rescheduler.refreshNotifications(); // AMH, held
        QCOMPARE(scheduling.versions, QStringList{"AMH"});
        QVERIFY(rescheduler.isBusy());
        for (const QString &version : switches)
            testsupport::waitFor(provider->setSelectedVersion(version)); // each load notifies: calls return at once
        QCOMPARE(scheduling.versions, QStringList{"AMH"});

        scheduling.holding = false;
        scheduling.release();
        QTRY_VERIFY(!rescheduler.isBusy());
        QCOMPARE(scheduling.versions, scheduled);
        QCOMPARE(rescheduler.lastScheduled(), std::optional<QString>(scheduled.constLast()));
        provider->setCurrentIndex(1); // settled: no more
        QCOMPARE(scheduling.versions, scheduled);
    }

    void aFailedSchedulingClearsTheBusyFlagAndReachesTheCaller()
    {
        readingstate::Fixture fixture;
        auto provider = readingstate::loadedProvider();
        FakeScheduling scheduling(provider.get());
        scheduling.failing = true;
        DailyVerseRescheduler rescheduler(provider.get(), scheduling.schedule());
        QString error;
        try {
            testsupport::waitFor(rescheduler.refreshNotifications());
        } catch (const AppError &e) {
            error = e.message();
        }
        QCOMPARE(error, QStringLiteral("scheduling failed"));
        QVERIFY(!rescheduler.isBusy());
        QCOMPARE(rescheduler.lastScheduled(), std::nullopt);
        // The next call tries again.
        scheduling.failing = false;
        testsupport::waitFor(rescheduler.refreshNotifications());
        QCOMPARE(scheduling.versions, QStringList({"AMH", "AMH"}));
    }
};

VELTRANE_TEST_MAIN(TestNotificationRefresh)
#include "tst_notificationrefresh.moc"
