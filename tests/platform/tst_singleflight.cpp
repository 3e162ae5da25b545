// One run at a time: later callers join the run under way, a fresh success skips them, a failure
// skips nothing, and a forgotten run is neither joined nor counted.

#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/SingleFlight.h"

#include <QPromise>
#include <QtTest/QtTest>
#include <stdexcept>

namespace {

constexpr qint64 freshForMs = 1000;

// The work of a run: counted when it starts, over when the test settles its gate.
QCoro::Task<bool> gatedWork(QFuture<bool> gate, int *runs)
{
    ++*runs;
    co_return co_await gate;
}

struct Gate
{
    Gate() { promise.start(); }
    void open(bool result)
    {
        promise.addResult(result);
        promise.finish();
    }
    void fail()
    {
        promise.setException(std::make_exception_ptr(std::runtime_error("run failed")));
        promise.finish();
    }
    QPromise<bool> promise;
};

} // namespace

class TestSingleFlight : public QObject
{
    Q_OBJECT
private slots:
    void init() { Clock::setNowForTests(QDateTime(QDate(2026, 1, 1), QTime(8, 0))); }
    void cleanup() { Clock::resetForTests(); }

    void callersJoinTheRunUnderWay()
    {
        SingleFlight<> flight(freshForMs);
        Gate gate;
        int runs = 0;
        SingleFlight<>::Work work = [&] { return gatedWork(gate.promise.future(), &runs); };
        QCoro::Task<std::optional<bool>> first = flight.run(work);
        QCoro::Task<std::optional<bool>> second = flight.run(work, /*force=*/true);
        QVERIFY(flight.running());
        gate.open(true);
        QCOMPARE(testsupport::waitFor(std::move(first)), std::optional<bool>(true));
        QCOMPARE(testsupport::waitFor(std::move(second)), std::optional<bool>(true));
        QCOMPARE(runs, 1);
        QVERIFY(!flight.running());
    }

    void joinersShareAFailure()
    {
        SingleFlight<> flight(freshForMs);
        Gate gate;
        int runs = 0;
        SingleFlight<>::Work work = [&] { return gatedWork(gate.promise.future(), &runs); };
        QCoro::Task<std::optional<bool>> first = flight.run(work);
        QCoro::Task<std::optional<bool>> second = flight.run(work);
        gate.fail();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testsupport::waitFor(std::move(first)));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testsupport::waitFor(std::move(second)));
        QCOMPARE(runs, 1);
        QVERIFY(!flight.running());
    }

    // After a first run ends so, a second caller runs or is skipped.
    void aCallerAfterARun_data()
    {
        QTest::addColumn<QString>("firstEnds"); // "true", "false" or "throws"
        QTest::addColumn<bool>("force");
        QTest::addColumn<qint64>("laterMs");
        QTest::addColumn<bool>("runs");
        QTest::newRow("fresh success") << "true" << false << qint64(0) << false;
        QTest::newRow("success, last fresh moment") << "true" << false << freshForMs - 1 << false;
        QTest::newRow("success gone stale") << "true" << false << freshForMs << true;
        QTest::newRow("fresh success, forced") << "true" << true << qint64(0) << true;
        QTest::newRow("failed") << "false" << false << qint64(0) << true;
        QTest::newRow("threw") << "throws" << false << qint64(0) << true;
    }
    void aCallerAfterARun()
    {
        QFETCH(QString, firstEnds);
        QFETCH(bool, force);
        QFETCH(qint64, laterMs);
        QFETCH(bool, runs);
        SingleFlight<> flight(freshForMs);
        int started = 0;
        Gate first;
        SingleFlight<>::Work firstWork = [&] { return gatedWork(first.promise.future(), &started); };
        QCoro::Task<std::optional<bool>> firstRun = flight.run(firstWork);
        if (firstEnds == QLatin1String("throws")) {
            first.fail();
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, testsupport::waitFor(std::move(firstRun)));
        } else {
            first.open(firstEnds == QLatin1String("true"));
            testsupport::waitFor(std::move(firstRun));
        }
        Clock::advanceForTests(laterMs);

        Gate second;
        second.open(true);
        SingleFlight<>::Work secondWork = [&] { return gatedWork(second.promise.future(), &started); };
        const std::optional<bool> result = testsupport::waitFor(flight.run(secondWork, force));
        QCOMPARE(started, runs ? 2 : 1);
        QCOMPARE(result.has_value(), runs);
    }

    // The data of a forgotten run were dropped: the next caller starts its own run at once, and the
    // forgotten run's success, ending later, makes nothing fresh.
    void aForgottenRunIsNeitherJoinedNorFresh()
    {
        SingleFlight<> flight(freshForMs);
        int runs = 0;
        Gate old;
        SingleFlight<>::Work oldWork = [&] { return gatedWork(old.promise.future(), &runs); };
        QCoro::Task<std::optional<bool>> oldRun = flight.run(oldWork);
        flight.forget();
        QVERIFY(!flight.running());

        Gate next;
        SingleFlight<>::Work nextWork = [&] { return gatedWork(next.promise.future(), &runs); };
        QCoro::Task<std::optional<bool>> nextRun = flight.run(nextWork);
        QCOMPARE(runs, 2);
        old.open(true);
        QCOMPARE(testsupport::waitFor(std::move(oldRun)), std::optional<bool>(true));
        QVERIFY(flight.running()); // the forgotten run did not end the new one's flight
        QVERIFY(!flight.isFresh());
        next.open(true);
        testsupport::waitFor(std::move(nextRun));
        QVERIFY(flight.isFresh());
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestSingleFlight)
#include "tst_singleflight.moc"
