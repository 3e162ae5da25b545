// The small platform services: lenient JSON readers, the clock, folders, the background worker and
// the debug log.

#include "TestSupport.h"
#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/Json.h"
#include "platform/UserNotices.h"
#include "utils/IsoDateTime.h"

#include <QDir>
#include <QThread>
#include <QtTest/QtTest>

class TestPlatformBasics : public QObject
{
    Q_OBJECT
private slots:
    void lenientReaders_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");   // "<none>" for nothing
        QTest::addColumn<QString>("integer");
        QTest::newRow("string") << QByteArray(R"("abc")") << "abc" << "<none>";
        QTest::newRow("numeric string") << QByteArray(R"(" 12 ")") << " 12 " << "12";
        QTest::newRow("integer") << QByteArray("42") << "42" << "42";
        QTest::newRow("real, whole") << QByteArray("3.0") << "3.0" << "3";
        QTest::newRow("real, fraction") << QByteArray("3.5") << "3.5" << "<none>";
        QTest::newRow("boolean") << QByteArray("true") << "true" << "<none>";
        QTest::newRow("null") << QByteArray("null") << "<none>" << "<none>";
        QTest::newRow("object") << QByteArray(R"({"b":1,"a":2})") << R"({"b":1,"a":2})" << "<none>";
        QTest::newRow("64-bit") << QByteArray("4294967295") << "4294967295" << "4294967295";
    }
    void lenientReaders()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        QFETCH(QString, integer);
        const auto value = Json::parse(json);
        QVERIFY(value);
        const auto t = Json::textOf(*value);
        QCOMPARE(t ? *t : QStringLiteral("<none>"), text);
        const auto i = Json::intOf(*value, /*acceptText=*/true);
        QCOMPARE(i ? QString::number(*i) : QStringLiteral("<none>"), integer);
    }

    void parseReportsErrorsAndKeepsKeyOrder()
    {
        QString error;
        QVERIFY(!Json::parse("{\"a\":", &error));
        QVERIFY(!error.isEmpty());
        const auto doc = Json::parse(R"({"z":1,"a":2,"m":3})");
        QVERIFY(doc);
        QStringList order;
        for (auto it = doc->begin(); it != doc->end(); ++it)
            order << Json::toQ(it.key());
        QCOMPARE(order, QStringList({"z", "a", "m"}));
        QCOMPARE(Json::stringListOf(*Json::parse(R"(["a",1,"b"])")), std::optional<QStringList>({"a", "b"}));
        QVERIFY(!Json::textMember(*Json::parse("[1]"), "a"));
    }

    // Deep nesting fails like broken JSON (ordered_json would copy such a value recursively when an
    // object grows, overflowing the stack); strings do not count.
    void parseLimitsNesting_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("parses");
        const auto nested = [](int depth, const QByteArray &open, const QByteArray &close) {
            return open.repeated(depth) + close.repeated(depth);
        };
        QTest::newRow("256 arrays") << nested(Json::maxDepth, "[", "]") << true;
        QTest::newRow("257 arrays") << nested(Json::maxDepth + 1, "[", "]") << false;
        QTest::newRow("257 objects") << QByteArray("{\"a\":").repeated(Json::maxDepth + 1) + "1"
                + QByteArray("}").repeated(Json::maxDepth + 1)
                                     << false;
        QTest::newRow("100000 deep, then another member")
            << "{\"a\":" + nested(100000, "[", "]") + ",\"b\":1}" << false;
        QTest::newRow("100000 deep, cut short") << QByteArray(100000, '[') << false;
        QTest::newRow("brackets inside strings") << "[\"" + QByteArray(100000, '[') + "\"]" << true;
        QTest::newRow("escaped quote inside a string") << "[\"\\\"" + QByteArray(300, '{') + "\"]" << true;
    }
    void parseLimitsNesting()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, parses);
        QString error;
        QCOMPARE(Json::parse(text, &error).has_value(), parses);
        QCOMPARE(Json::isValid(text.constBegin(), text.constEnd()), parses);
        if (!parses)
            QVERIFY(!error.isEmpty());
    }

    void userNoticesAreDeliveredOnceAndWaitForTheirReceiver()
    {
        UserNotices::resetForTests();
        const UserNotice first{QStringLiteral("storage_write_failed"), {{QStringLiteral("folder"), QStringLiteral("/a")}}};
        const UserNotice other{QStringLiteral("storage_write_failed"), {{QStringLiteral("folder"), QStringLiteral("/b")}}};
        UserNotices::post(first);
        UserNotices::post(first);
        QList<UserNotice> received;
        UserNotices::deliverTo([&received](const UserNotice &notice) { received.append(notice); });
        QCOMPARE(received, QList<UserNotice>{first}); // the waiting one, once
        UserNotices::post(first);
        UserNotices::post(other);
        QCOMPARE(received, QList<UserNotice>({first, other}));
        UserNotices::resetForTests();
    }

    void clockCanBeSetAndMoved()
    {
        Clock::setNowForTests(QDateTime(QDate(2026, 3, 28), QTime(23, 30)));
        QCOMPARE(Clock::todayText(), QStringLiteral("2026-03-28"));
        Clock::advanceForTests(60 * 60 * 1000);
        QCOMPARE(Clock::todayText(), QStringLiteral("2026-03-29"));
        QCOMPARE(Clock::nextLocalMidnight(), QDateTime(QDate(2026, 3, 30), QTime(0, 0)));
        QCOMPARE(Clock::daysBetween(QDate(2026, 3, 1), QDate(2026, 4, 1)), 31);
        Clock::resetForTests();
        QVERIFY(qAbs(Clock::nowMs() - QDateTime::currentMSecsSinceEpoch()) < 5000);
        QVERIFY(qAbs(Clock::nowMicros() / 1000 - QDateTime::currentMSecsSinceEpoch()) < 5000);
    }

    // Microseconds past the millisecond survive a frozen clock and reach the local time stamp (three
    // more digits only when they are not zero).
    void clockKeepsMicroseconds_data()
    {
        QTest::addColumn<int>("millis");
        QTest::addColumn<int>("micros");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("with microseconds") << 123 << 456 << "2025-03-09T15:04:05.123456";
        QTest::newRow("whole millisecond") << 120 << 0 << "2025-03-09T15:04:05.120";
        QTest::newRow("one microsecond") << 0 << 1 << "2025-03-09T15:04:05.000001";
    }
    void clockKeepsMicroseconds()
    {
        QFETCH(int, millis);
        QFETCH(int, micros);
        QFETCH(QString, stamp);
        testsupport::TimeZone zone("Europe/Berlin");
        const QDateTime moment(QDate(2025, 3, 9), QTime(15, 4, 5, millis));
        Clock::setNowForTests(moment, micros);
        QCOMPARE(Clock::nowMicros(), moment.toMSecsSinceEpoch() * 1000 + micros);
        QCOMPARE(IsoDateTime::localTextMicros(Clock::nowMicros()), stamp);
        Clock::advanceForTests(1000);
        QCOMPARE(Clock::nowMicros() % 1000, qint64(micros));
        Clock::resetForTests();
    }

    void foldersFollowTheTestRoot()
    {
        QTemporaryDir dir;
        Folders::useRoot(dir.path());
        QVERIFY(Folders::appSupport().startsWith(dir.path()));
        QVERIFY(QDir(Folders::appSupport()).exists());
        QVERIFY(QDir(Folders::documents()).exists());
        QVERIFY(Folders::temporary().startsWith(dir.path()));
        Folders::useRoot(QString());
        QVERIFY(!Folders::appSupport().startsWith(dir.path()));
        Folders::setAssetsRoot(dir.path());
        QCOMPARE(Folders::assetPath("assets/x.json"), QDir(dir.path()).filePath("assets/x.json"));
        Folders::setAssetsRoot(QString());
    }

    void workerReturnsItsResultAndItsError()
    {
        QThread *caller = QThread::currentThread();
        const auto ranElsewhere = testsupport::waitFor(
            BackgroundWorker::run([caller] { return QThread::currentThread() != caller; }));
        QVERIFY(ranElsewhere);

        const QByteArray input = "ሰላም";
        QCOMPARE(testsupport::waitFor(BackgroundWorker::run([input] { return input.size(); })), input.size());

        try {
            testsupport::waitFor(BackgroundWorker::run([]() -> int { throw AppError("book is broken"); }));
            QFAIL("no exception");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("book is broken"));
        }
    }

    void debugLogCanBeCapturedAndSilenced()
    {
        testsupport::LogCapture capture;
        debugLog("sync failed: offline");
        Logger("VersionService").warning("missing");
        DebugLog::setSilenced(true);
        debugLog("hidden");
        DebugLog::setSilenced(false);
        QCOMPARE(capture.lines(), QStringList({"sync failed: offline", "[WARNING] VersionService: missing"}));
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestPlatformBasics)
#include "tst_platformbasics.moc"
