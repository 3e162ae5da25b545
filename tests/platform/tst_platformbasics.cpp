// The small platform services: lenient JSON readers, the clock, folders, the background worker, the
// debug log, and the bounds on queries of downloaded databases.

#include "TestSupport.h"
#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/Json.h"
#include "platform/Sqlite.h"
#include "platform/UserNotices.h"
#include "utils/IsoDateTime.h"

#include <QDir>
#include <QFuture>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QThread>
#include <QtTest/QtTest>

// Qt Test runs each private slot as a test: a slot ending in _data fills a table, and its partner
// then runs once per row, fetching the columns by name. The checks go by results that can be
// observed, such as returned values, error texts, files on disk and captured log lines. All slots
// share one process, so those that set the clock, the folder roots, the time zone, the SQLite step
// limit or the log's silence put them back, some through scope guards that also act when a failed
// check returns early.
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
        // The text keeps its spaces while the integer reader looks past them: with acceptText set,
        // " 12 " gives the text " 12 " and the integer 12.
        QTest::newRow("numeric string") << QByteArray(R"(" 12 ")") << " 12 " << "12";
        QTest::newRow("integer") << QByteArray("42") << "42" << "42";
        // Whether a real counts as an integer goes by its value, not its spelling: 3.0 gives 3 and
        // 3.5 gives nothing, while the text of both keeps the fraction as written.
        QTest::newRow("real, whole") << QByteArray("3.0") << "3.0" << "3";
        QTest::newRow("real, fraction") << QByteArray("3.5") << "3.5" << "<none>";
        QTest::newRow("boolean") << QByteArray("true") << "true" << "<none>";
        QTest::newRow("null") << QByteArray("null") << "<none>" << "<none>";
        QTest::newRow("object") << QByteArray(R"({"b":1,"a":2})") << R"({"b":1,"a":2})" << "<none>";
        // This is 2^32 - 1, too large for a signed 32-bit int, so a reader that narrowed on the
        // way would fail here.
        QTest::newRow("64-bit") << QByteArray("4294967295") << "4294967295" << "4294967295";
    }
    void lenientReaders()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        QFETCH(QString, integer);
        const auto value = Json::parse(json);
        // A failed QVERIFY returns from the slot, so the dereferences below are not reached with
        // an empty optional.
        QVERIFY(value);
        const auto t = Json::textOf(*value);
        QCOMPARE(t ? *t : QStringLiteral("<none>"), text);
        const auto i = Json::intOf(*value, /*acceptText=*/true);
        QCOMPARE(i ? QString::number(*i) : QStringLiteral("<none>"), integer);
    }

    void parseReportsErrorsAndKeepsKeyOrder()
    {
        QString error;
        // The text breaks off after the colon, where a value must follow: parse has to return
        // nothing and also say why.
        QVERIFY(!Json::parse("{\"a\":", &error));
        QVERIFY(!error.isEmpty());
        const auto doc = Json::parse(R"({"z":1,"a":2,"m":3})");
        QVERIFY(doc);
        QStringList order;
        for (auto it = doc->begin(); it != doc->end(); ++it)
            order << Json::toQ(it.key());
        // The keys are out of alphabetical order on purpose: a map that sorts would give a, m, z.
        QCOMPARE(order, QStringList({"z", "a", "m"}));
        // An element that is not a string is passed over and does not spoil the list: ["a",1,"b"]
        // gives a and b.
        QCOMPARE(Json::stringListOf(*Json::parse(R"(["a",1,"b"])")), std::optional<QStringList>({"a", "b"}));
        // Asking an array for a named member gives nothing; it must not throw.
        QVERIFY(!Json::textMember(*Json::parse("[1]"), "a"));
    }

    // Objects of any size keep their order; a key given twice keeps its first place and its last
    // value, as nlohmann's own parser has it (below and above the size where keys get an index).
    void parsedObjectsKeepOrderAndTheLastValueOfARepeatedKey_data()
    {
        // Each count has to be at least 2, because the k2 added after the loop is a repeat only if
        // the loop has already written one.
        QTest::addColumn<int>("members");
        QTest::newRow("3 members") << 3;
        QTest::newRow("40 members") << 40;
    }
    void parsedObjectsKeepOrderAndTheLastValueOfARepeatedKey()
    {
        QFETCH(int, members);
        QByteArray text = "{";
        OJson expected = OJson::object();
        // Counting down puts the keys out of sorted order. For 3 members the result must be
        // {"k3":{"n":3},"k2":["again"],"k1":{"n":1},"last":null}: k2 stays second but holds the
        // later value.
        for (int i = members; i > 0; --i) {
            text += "\"k" + QByteArray::number(i) + "\":{\"n\":" + QByteArray::number(i) + "},";
            expected["k" + std::to_string(i)] = {{"n", i}};
        }
        text += "\"k2\":[\"again\"],\"last\":null}";
        // Assigning through the key replaces the value where the key already stands, which is the
        // behaviour expected of the parser for a repeated key.
        expected["k2"] = OJson::array({"again"});
        expected["last"] = nullptr;
        const std::optional<OJson> parsed = Json::parse(text);
        QVERIFY(parsed);
        // Comparing the dumped texts makes the order of the members count as well as their values.
        QCOMPARE(Json::dump(*parsed), Json::dump(expected));
        QCOMPARE(*parsed, OJson::parse(text.constData())); // as nlohmann's parser builds it

        // A default-constructed value is null, not an object, so the first appendMember has to
        // turn it into one.
        OJson appended;
        Json::appendMember(appended, "b", 1);
        Json::appendMember(appended, "a", 2);
        QCOMPARE(Json::dump(appended), QByteArray(R"({"b":1,"a":2})"));
    }

    // Stored local times read as QDateTime reads them, also for the second time of an hour (read
    // through the hour's kept offset) and around a change of the clocks.
    void storedLocalTimesReadAsQDateTimeReadsThem()
    {
        // qgetenv gives a null array for a variable that is not set, which lets the guard below
        // tell "unset" from "set but empty" and restore either.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        // A failed QCOMPARE leaves the slot at once; the guard still restores the zone then, so
        // later tests do not run in Berlin time.
        const auto restore = qScopeGuard([&zone] {
            zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
        });
        // In Berlin the clocks go forward on the first of these days and back on the second; the
        // third is an ordinary day.
        for (const QDate date : {QDate(2024, 3, 31), QDate(2024, 10, 27), QDate(2024, 5, 1)}) {
            // Steps of 17 minutes give 85 times a day, several in each hour. On 31 March one of
            // them is 02:16, which the clocks skip, so the reader must settle such a time just as
            // QDateTime does.
            for (int minutes = 0; minutes < 24 * 60; minutes += 17) {
                const QTime time(minutes / 60, minutes % 60, 5, 250);
                const QString text = date.toString(Qt::ISODate) + QLatin1Char('T') + time.toString("HH:mm:ss.zzz");
                const QDateTime expected(date, time, Qt::LocalTime);
                // The second pass reads the very same text again, so an answer that depends on
                // what the first reading left behind must still be equal.
                for (int pass = 0; pass < 2; ++pass)
                    QCOMPARE(IsoDateTime::parse(text)->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
            }
        }
    }

    // The form the program writes is read by hand; every other form by the general pattern. Both give
    // the same moments, and what is not a date and time gives none.
    void storedTimesOfEachForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("moment"); // invalid: none
        const QDate day(2024, 5, 1);
        const QDateTime none;
        QTest::newRow("written") << "2024-05-01T10:00:00.250" << QDateTime(day, QTime(10, 0, 0, 250), Qt::LocalTime);
        QTest::newRow("no fraction") << "2024-05-01T10:00:00" << QDateTime(day, QTime(10, 0), Qt::LocalTime);
        // Fraction digits count from the left: .5 is 500 milliseconds, not 5.
        QTest::newRow("one fraction digit") << "2024-05-01T10:00:00.5" << QDateTime(day, QTime(10, 0, 0, 500), Qt::LocalTime);
        // Digits past the millisecond are dropped, since QDateTime holds no finer unit: .123456
        // reads as 123 ms.
        QTest::newRow("microseconds") << "2024-05-01T10:00:00.123456" << QDateTime(day, QTime(10, 0, 0, 123), Qt::LocalTime);
        QTest::newRow("UTC") << "2024-05-01T10:00:00.000Z" << QDateTime(day, QTime(10, 0), Qt::UTC).toLocalTime();
        QTest::newRow("a space between") << "2024-05-01 10:00:00" << QDateTime(day, QTime(10, 0), Qt::LocalTime);
        // The offset is taken off to reach UTC: 10:00 at +02:00 is 08:00 UTC. Moments are compared
        // by their milliseconds since the epoch, so the row holds in whatever zone the test runs.
        QTest::newRow("an offset") << "2024-05-01T10:00:00+02:00" << QDateTime(day, QTime(8, 0), Qt::UTC).toLocalTime();
        QTest::newRow("a day that is not") << "2024-02-30T10:00:00.000" << none;
        QTest::newRow("an hour that is not") << "2024-05-01T25:00:00" << none;
        QTest::newRow("a point without digits") << "2024-05-01T10:00:00." << none;
        QTest::newRow("a letter in the fraction") << "2024-05-01T10:00:00.12a" << none;
        // The second character of the year is the letter O, not a zero.
        QTest::newRow("a letter in the year") << "2O24-05-01T10:00:00" << none;
    }
    void storedTimesOfEachForm()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, moment);
        const std::optional<QDateTime> read = IsoDateTime::parse(text);
        // An invalid moment in the table stands for "no result", so this one comparison covers
        // both the forms that must read and those that must be refused.
        QCOMPARE(read.has_value(), moment.isValid());
        if (read)
            QCOMPARE(read->toMSecsSinceEpoch(), moment.toMSecsSinceEpoch());
    }

    // Deep nesting fails like broken JSON (ordered_json would copy such a value recursively when an
    // object grows, overflowing the stack); strings do not count.
    void parseLimitsNesting_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("parses");
        // Builds depth openings followed by as many closings: nested(2, "[", "]") is [[]].
        const auto nested = [](int depth, const QByteArray &open, const QByteArray &close) {
            return open.repeated(depth) + close.repeated(depth);
        };
        // The limit is inclusive: maxDepth levels still parse, and the next row shows that one
        // more does not.
        QTest::newRow("256 arrays") << nested(Json::maxDepth, "[", "]") << true;
        QTest::newRow("257 arrays") << nested(Json::maxDepth + 1, "[", "]") << false;
        // Objects count towards the limit as arrays do; the 1 is the innermost value that makes
        // the text well formed apart from its depth.
        QTest::newRow("257 objects") << QByteArray("{\"a\":").repeated(Json::maxDepth + 1) + "1"
                + QByteArray("}").repeated(Json::maxDepth + 1)
                                     << false;
        QTest::newRow("100000 deep, then another member")
            << "{\"a\":" + nested(100000, "[", "]") + ",\"b\":1}" << false;
        QTest::newRow("100000 deep, cut short") << QByteArray(100000, '[') << false;
        QTest::newRow("brackets inside strings") << "[\"" + QByteArray(100000, '[') + "\"]" << true;
        // A scan that took the escaped quote for the string's end would count the 300 braces after
        // it as nesting, and 300 is past the limit.
        QTest::newRow("escaped quote inside a string") << "[\"\\\"" + QByteArray(300, '{') + "\"]" << true;
    }
    void parseLimitsNesting()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, parses);
        QString error;
        QCOMPARE(Json::parse(text, &error).has_value(), parses);
        // isValid gets the same bytes as a range and must agree with parse on each row, or a text
        // checked by one could be refused by the other.
        QCOMPARE(Json::isValid(text.constBegin(), text.constEnd()), parses);
        if (!parses)
            QVERIFY(!error.isEmpty());
    }

    // Nothing may follow the value but white space: a NUL byte, which both parsers would take for the
    // text's end, least of all. Checked on a padded buffer too (read where it lies) and through the
    // parser kept between texts.
    void parseRefusesTrailingBytes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("parses");
        const QByteArray object = "{\"token\":\"t\"}";
        QTest::newRow("the object") << object << true;
        QTest::newRow("white space after") << object + " \r\n\t" << true;
        // The length is passed because a constructor given only the pointer would stop at the
        // first NUL. The 12 bytes are the 11 characters written and the literal's own closing NUL.
        QTest::newRow("NUL then text") << object + QByteArray("\0garbage{{{", 12) << false;
        QTest::newRow("NUL alone") << object + QByteArray(1, '\0') << false;
        QTest::newRow("NUL before the value") << QByteArray(1, '\0') + object << false;
        // JSON allows no raw control character in a string, so the NUL is refused here although it
        // does not trail the value.
        QTest::newRow("NUL inside a string") << QByteArray("[\"a\0b\"]", 7) << false;
        QTest::newRow("a letter") << object + "x" << false;
        QTest::newRow("a second value") << object + object << false;
        // The literal is split in two because "\034" would be read as one octal escape instead of
        // a NUL followed by 34.
        QTest::newRow("a number then NUL") << QByteArray("12\0""34", 5) << false;
        QTest::newRow("a long text then NUL") << "[" + QByteArray(100000, '1') + "]" + QByteArray("\0]", 2) << false;
    }
    void parseRefusesTrailingBytes()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, parses);
        QString error;
        QCOMPARE(Json::parse(text, &error).has_value(), parses);
        // The error text is filled on failure and left empty on success, so a caller may go by
        // either sign.
        QCOMPARE(error.isEmpty(), parses);
        QCOMPARE(Json::parse(Json::paddedCopy(text)).has_value(), parses);
        Json::Parser kept;
        QCOMPARE(kept.parse(QByteArrayView(text)).has_value(), parses);
        QCOMPARE(Json::isValid(text.constBegin(), text.constEnd()), parses);
    }

    // A quoted text reads back as it was, whatever it holds; appended after what the buffer had.
    void quotedTextReadsBack_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("quoted");
        QByteArray everyAscii;
        // Runs from NUL to 0x7F, so the text holds the control characters, the quote and the
        // backslash, all of which must survive the round trip.
        for (int c = 0; c < 0x80; ++c)
            everyAscii.append(char(c));
        QTest::newRow("empty") << QByteArray() << QByteArray("\"\"");
        QTest::newRow("plain Ethiopic") << QByteArray("ሰላም") << QByteArray("\"ሰላም\"");
        QTest::newRow("escapes") << QByteArray("a\"b\\c\nd\te\x01") << QByteArray("\"a\\\"b\\\\c\\nd\\te\\u0001\"");
        // An empty second column means that the exact quoted form is not compared; the text must
        // still read back the same.
        QTest::newRow("every ASCII character") << everyAscii << QByteArray();
    }
    void quotedTextReadsBack()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, quoted);
        // Starting with "[1," shows that quoting appends to the buffer and does not overwrite it.
        // With the closing bracket the whole is an array of two, whose second element is the text.
        QByteArray out("[1,");
        Json::appendQuoted(out, std::string_view(text.constData(), size_t(text.size())));
        out.append(']');
        if (!quoted.isEmpty())
            QCOMPARE(out, "[1," + quoted + ']');
        const std::optional<OJson> read = Json::parse(out);
        QVERIFY(read && read->is_array() && read->size() == 2);
        QCOMPARE(QByteArray::fromStdString((*read)[1].get<std::string>()), text);
    }

    // Text read from UTF-8 is kept for the run (a hundred thousand verse keys and notes): it holds
    // about the room it needs, not a unit per byte (three per Ethiopic letter).
    void utf8TextIsHeldInTheRoomItNeeds_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ASCII") << QByteArray("A reflection on this verse, as notes go");
        QTest::newRow("verse key") << QByteArray("ኦሪት ዘፍጥረት-12-3");
        QTest::newRow("Amharic note") << QByteArray("በመጀመሪያ እግዚአብሔር ሰማይንና ምድርን ፈጠረ። ምድርም ባዶ ነበረች፤").repeated(20);
        QTest::newRow("mixed") << QByteArray("Note ሰላም 12");
    }
    void utf8TextIsHeldInTheRoomItNeeds()
    {
        QFETCH(QByteArray, utf8);
        const QString text = Json::toQ(std::string_view(utf8.constData(), size_t(utf8.size())));
        QCOMPARE(text, QString::fromUtf8(utf8));
        // For 40 Ethiopic letters, which are 120 bytes of UTF-8, the bound is 40 + 8 + 10 = 58
        // units; a string still holding a unit per byte would have 120 and fail.
        QVERIFY2(text.capacity() <= text.size() + 8 + text.size() / 4, qPrintable(QString::number(text.capacity())));
    }

    void userNoticesAreDeliveredOnceAndWaitForTheirReceiver()
    {
        UserNotices::resetForTests();
        // Both notices have the same key and differ only in the folder, so a repeat has to be
        // judged by the whole notice and not by its key alone.
        const UserNotice first{QStringLiteral("storage_write_failed"), {{QStringLiteral("folder"), QStringLiteral("/a")}}};
        const UserNotice other{QStringLiteral("storage_write_failed"), {{QStringLiteral("folder"), QStringLiteral("/b")}}};
        UserNotices::post(first);
        UserNotices::post(first);
        QList<UserNotice> received;
        // Setting the receiver hands over what was posted before it. The lambda refers to the
        // local list, so it must not be called once this slot has returned.
        UserNotices::deliverTo([&received](const UserNotice &notice) { received.append(notice); });
        QCOMPARE(received, QList<UserNotice>{first}); // the waiting one, once
        // A notice already delivered is still remembered: posting first again adds nothing, while
        // other goes to the receiver at once, leaving first and other in the list.
        UserNotices::post(first);
        UserNotices::post(other);
        QCOMPARE(received, QList<UserNotice>({first, other}));
        UserNotices::resetForTests();
    }

    void clockCanBeSetAndMoved()
    {
        Clock::setNowForTests(QDateTime(QDate(2026, 3, 28), QTime(23, 30)));
        QCOMPARE(Clock::todayText(), QStringLiteral("2026-03-28"));
        // The step is in milliseconds, here one hour: 23:30 on the 28th becomes 00:30 on the 29th,
        // so the date must change with it.
        Clock::advanceForTests(60 * 60 * 1000);
        QCOMPARE(Clock::todayText(), QStringLiteral("2026-03-29"));
        // Midnight has to come from the calendar. Where the clocks go forward on 29 March 2026
        // that day has 23 hours, and adding 24 to its start would miss the next midnight.
        QCOMPARE(Clock::nextLocalMidnight(), QDateTime(QDate(2026, 3, 30), QTime(0, 0)));
        // The first day counts and the last does not: 1 March to 1 April is 31 days.
        QCOMPARE(Clock::daysBetween(QDate(2026, 3, 1), QDate(2026, 4, 1)), 31);
        Clock::resetForTests();
        // Once reset, the clock must follow the system again; the 5 seconds allow for the time
        // that passes between the two readings.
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
        // The millisecond is zero but the microseconds are not, so all six digits appear, padded
        // with zeros: .000001.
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
        // The frozen clock allows an exact comparison: the milliseconds times 1000, with the
        // microseconds added.
        QCOMPARE(Clock::nowMicros(), moment.toMSecsSinceEpoch() * 1000 + micros);
        QCOMPARE(IsoDateTime::localTextMicros(Clock::nowMicros()), stamp);
        Clock::advanceForTests(1000);
        // Moving the clock by whole milliseconds leaves the remainder below one millisecond as it
        // was set.
        QCOMPARE(Clock::nowMicros() % 1000, qint64(micros));
        Clock::resetForTests();
    }

    void foldersFollowTheTestRoot()
    {
        QTemporaryDir dir;
        Folders::useRoot(dir.path());
        QVERIFY(Folders::appSupport().startsWith(dir.path()));
        // The folders must exist by the time their paths are returned, so that a caller can write
        // into them without making them first.
        QVERIFY(QDir(Folders::appSupport()).exists());
        QVERIFY(QDir(Folders::documents()).exists());
        QVERIFY(Folders::temporary().startsWith(dir.path()));
        // The root is process-wide and the temporary folder is deleted with dir, so paths must
        // stop pointing there before the slot ends. The assets root below is put back for the same
        // reason.
        Folders::useRoot(QString());
        QVERIFY(!Folders::appSupport().startsWith(dir.path()));
        Folders::setAssetsRoot(dir.path());
        QCOMPARE(Folders::assetPath("assets/x.json"), QDir(dir.path()).filePath("assets/x.json"));
        Folders::setAssetsRoot(QString());
    }

    void workerReturnsItsResultAndItsError()
    {
        QThread *caller = QThread::currentThread();
        // The work compares its own thread with the caller's, so true proves that it ran
        // elsewhere; waitFor hands the result back to this thread.
        const auto ranElsewhere = testsupport::waitFor(
            BackgroundWorker::run([caller] { return QThread::currentThread() != caller; }));
        QVERIFY(ranElsewhere);

        const QByteArray input = "ሰላም";
        QCOMPARE(testsupport::waitFor(BackgroundWorker::run([input] { return input.size(); })), input.size());

        try {
            // The return type is spelled out because a body that only throws would be deduced as
            // void. The exception must come out of the wait on this thread, still an AppError with
            // its message.
            testsupport::waitFor(BackgroundWorker::run([]() -> int { throw AppError("book is broken"); }));
            QFAIL("no exception");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("book is broken"));
        }
    }

    // A block freed in steps gives back its own pages only: the blocks beside it in the heap keep their
    // bytes, and a block another holder shares is left whole to it.
    void bytesFreedInStepsTouchNothingElse_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("shared");
        QTest::newRow("a few bytes") << qsizetype(16) << false;
        QTest::newRow("a few pages among others in the heap") << qsizetype(40 * 1024 + 7) << false;
        QTest::newRow("megabytes, not on a page boundary") << qsizetype(9 * 1024 * 1024 + 123) << false;
        QTest::newRow("megabytes another holder shares") << qsizetype(9 * 1024 * 1024 + 123) << true;
    }
    void bytesFreedInStepsTouchNothingElse()
    {
        QFETCH(qsizetype, size);
        QFETCH(bool, shared);
        // The blocks before and after are filled with other letters and allocated around the one
        // to be freed, so a page given back beyond its edges would show as lost letters in a
        // neighbour.
        const QByteArray before(size, 'b');
        QByteArray block(size, 'x');
        const QByteArray after(size, 'a');
        // Copying a QByteArray shares its data and only raises a reference count. In the shared
        // row block is therefore not the sole owner, and freeing it must leave the bytes to other.
        const QByteArray other = shared ? block : QByteArray();
        BackgroundWorker::freeInSteps(std::move(block));
        QCOMPARE(before.count('b'), size);
        QCOMPARE(after.count('a'), size);
        if (shared)
            QCOMPARE(other.count('x'), size);
    }

    // A downloaded file, or the study database made from one, is read on a worker; no query of it may
    // keep that worker for ever. Running past the limit shows the file was made to hang: damage.
    void boundedQueriesEndAtTheirLimitOrOnClosing_data()
    {
        QTest::addColumn<SqliteConnection::Mode>("mode");
        QTest::addColumn<bool>("closing");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<int>("result"); // SQLITE_INTERRUPT (9) when ended, else SQLITE_OK (0)
        QTest::addColumn<bool>("damage");
        using Mode = SqliteConnection::Mode;
        // The recursion has no end condition and count(*) must see every row before it gives one,
        // so a single step of this query never returns by itself. The bounded form below stops at
        // 10000 rows.
        const QByteArray endless = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT count(*) FROM r";
        const QByteArray bounded = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r LIMIT 10000) SELECT count(*) FROM r";
        QTest::newRow("read-only, past the step limit") << Mode::ReadOnly << false << endless << 9 << true;
        // The error code is the same as past the step limit, but here the application ended the
        // query, so the file must not be taken for damaged.
        QTest::newRow("read-only, the application closing") << Mode::ReadOnly << true << endless << 9 << false;
        QTest::newRow("read-only, within the limit") << Mode::ReadOnly << false << bounded << 0 << false;
        QTest::newRow("rebuildable, past the step limit") << Mode::Rebuildable << false << endless << 9 << true;
        QTest::newRow("rebuildable, the application closing") << Mode::Rebuildable << true << endless << 9 << false;
        QTest::newRow("writable, never limited") << Mode::ReadWrite << false << bounded << 0 << false;
    }

    // The query runs on another thread while this one may interrupt it; the outcome comes back as
    // a pair of error code and damage flag, with (0, false) for a query that finished.
    void boundedQueriesEndAtTheirLimitOrOnClosing()
    {
        QFETCH(SqliteConnection::Mode, mode);
        QFETCH(bool, closing);
        QFETCH(QByteArray, query);
        QFETCH(int, result);
        QFETCH(bool, damage);
        QTemporaryDir dir;
        const QString path = dir.filePath("downloaded.sqlite");
        // The temporary connection makes the file and closes at the end of the statement; a
        // read-only open needs a database that is already there.
        SqliteConnection(path).run("CREATE TABLE t (x)");
        // The closing rows do not get the lowered limit, so it is the interruption that has to end
        // their endless query.
        SqliteConnection::setStepLimitForTests(closing ? 0 : 1'000'000);
        // Both settings reach beyond this connection, so the guard undoes them even when a check
        // fails; otherwise they would carry over into later rows and tests.
        const auto restore = qScopeGuard([] {
            SqliteConnection::setStepLimitForTests(0);
            SqliteConnection::resumeBoundedConnectionsForTests();
        });
        SqliteConnection connection(path, mode);
        // The connection is captured by reference and used on the other thread, so it has to
        // outlive the run.
        QFuture<std::pair<int, bool>> run = QtConcurrent::run([&connection, query] {
            try {
                SqliteStatement select = connection.prepare(query.constData());
                select.next();
                return std::pair(0, false);
            } catch (const SqliteError &e) {
                return std::pair(e.code(), e.isDamage());
            }
        });
        // Nothing waits for the query to have started: an interruption that comes before its first
        // step must end it just as one in the middle does.
        if (closing)
            SqliteConnection::interruptBoundedConnections();
        QVERIFY(QTest::qWaitFor([&run] { return run.isFinished(); }, 60000));
        QCOMPARE(run.result(), std::pair(result, damage));
    }

    // What is in a file's place decides whether it is damaged (to be replaced) or only out of reach.
    void filesThatCannotServe_data()
    {
        QTest::addColumn<QByteArray>("content"); // "folder": a folder in the file's place
        QTest::addColumn<SqliteConnection::Mode>("mode");
        QTest::addColumn<bool>("damage");
        QTest::addColumn<bool>("unreadable");
        using Mode = SqliteConnection::Mode;
        // A folder cannot be read as a database, yet it is no proof of a damaged one: unreadable
        // is true and damage false. Text in the file's place, further down, is both.
        QTest::newRow("a folder, read-only") << QByteArray("folder") << Mode::ReadOnly << false << true;
        QTest::newRow("a folder, rebuildable") << QByteArray("folder") << Mode::Rebuildable << false << true;
        QTest::newRow("a folder, own records") << QByteArray("folder") << Mode::OwnFile << false << true;
        QTest::newRow("text, read-only") << QByteArray("not a database, only text") << Mode::ReadOnly << true << true;
        QTest::newRow("text, rebuildable") << QByteArray("not a database, only text") << Mode::Rebuildable << true << true;
    }

    void filesThatCannotServe()
    {
        QFETCH(QByteArray, content);
        QFETCH(SqliteConnection::Mode, mode);
        QFETCH(bool, damage);
        QFETCH(bool, unreadable);
        QTemporaryDir dir;
        const QString path = dir.filePath("file.sqlite");
        // The folder gets something inside it, so moving it aside must work for one that is not
        // empty.
        if (content == "folder")
            QVERIFY(QDir().mkpath(path + "/inside"));
        else
            testsupport::writeFile(path, content);
        try {
            SqliteConnection::openChecked(path, mode, {"t"});
            QFAIL("opened");
        } catch (const SqliteError &e) {
            QCOMPARE(e.isDamage(), damage);
            QCOMPARE(e.isUnreadable(), unreadable);
        }
        // Set aside whole, for a new file to take its place.
        QVERIFY(SqliteConnection::moveFile(path, path + ".bak"));
        QVERIFY(!QFileInfo::exists(path));
        // What was moved keeps its kind: a folder stays a folder under the new name, and a file
        // stays a file.
        QCOMPARE(QFileInfo(path + ".bak").isDir(), content == "folder");
    }

    // A file that is sound only on its first page, or holds a view where a table is read, is damaged.
    void checkedOpens_data()
    {
        QTest::addColumn<QByteArrayList>("schema");
        QTest::addColumn<QString>("failure"); // empty: opens
        QTest::newRow("a table") << QByteArrayList{"CREATE TABLE t (x)"} << "";
        // Reading this view would go on without end, so the check has to refuse it from the
        // schema, before any row of t is asked for.
        QTest::newRow("a view named like the table")
            << QByteArrayList{"CREATE VIEW t AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n AS x FROM r"}
            << "SQLite schema: t is not a table";
        QTest::newRow("no table") << QByteArrayList{"CREATE TABLE other (x)"} << "SQLite schema: t is not a table";
    }

    void checkedOpens()
    {
        QFETCH(QByteArrayList, schema);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QString path = dir.filePath("file.sqlite");
        {
            // The inner block closes the writer before the checked open, so the file is complete
            // and no longer held by it.
            SqliteConnection writer(path);
            for (const QByteArray &statement : schema)
                writer.run(statement.constData());
        }
        try {
            SqliteConnection::openChecked(path, SqliteConnection::Mode::ReadOnly, {"t"});
            // Reached when the file opened: the comparison passes for rows that expect no failure,
            // and for the others it fails and shows the message that was missing.
            QCOMPARE(QString(), failure);
        } catch (const SqliteError &e) {
            QCOMPARE(e.message(), failure);
            QVERIFY(e.isDamage());
        }
    }

    // The capture must exist before the first line is logged. The line written while the log is
    // silenced must be missing from it, not merely delayed until the silence ends.
    void debugLogCanBeCapturedAndSilenced()
    {
        testsupport::LogCapture capture;
        debugLog("sync failed: offline");
        Logger("VersionService").warning("missing");
        DebugLog::setSilenced(true);
        debugLog("hidden");
        DebugLog::setSilenced(false);
        // A plain debug line is captured as it was given; one sent through a Logger has its level
        // and name put in front.
        QCOMPARE(capture.lines(), QStringList({"sync failed: offline", "[WARNING] VersionService: missing"}));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it; without
// that, the meta-object through which Qt Test finds the slots would not be defined.
VELTRANE_TEST_GUILESS_MAIN(TestPlatformBasics)
#include "tst_platformbasics.moc"
