// The question history: what add keeps (the newest 50, valid entries only), how a stored list is
// read (invalid entries and values skipped, dates in local time), delete and clear, and changes that
// overlap.

#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "services/AiHistoryService.h"

#include <QtTest/QtTest>
#include <ctime>

namespace {
// Entry n gets the id 1000 + n, so aiStoredEntry(1) is the "1001" that the delete tests pass. All
// entries share one created_at, so only their place in the list tells them apart in age.
OJson aiStoredEntry(int n)
{
    return {{"id", std::to_string(1000 + n)}, {"verse_reference", "John 3:16"}, {"bible_version", "KJV"},
            {"question", "Question " + std::to_string(n)}, {"answer", "Answer " + std::to_string(n)},
            {"language", "en"}, {"created_at", "2030-05-14T08:10:36.123456Z"}};
}

// Writes straight to the preference, past add, so that a test can store entries and values which
// add would refuse.
void aiStore(const OJson &array)
{
    PreferenceStore::instance().setString(AiHistoryService::storageKey, QString::fromUtf8(Json::dump(array)));
}

// Keeps the order of the entries, so one comparison checks both which entries survived and how
// they are sorted.
QStringList aiQuestions(const QList<AiHistoryEntry> &entries)
{
    QStringList out;
    for (const AiHistoryEntry &entry : entries)
        out << entry.question;
    return out;
}
} // namespace

class TestAiHistory : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TestFolders> m_folders;

private slots:
    void init() { m_folders = std::make_unique<testsupport::TestFolders>(); }
    void cleanup()
    {
        // The clock set by addKeepsTheNewest50 would otherwise still hold in the tests that run
        // after it.
        Clock::resetForTests();
        m_folders.reset();
    }

    // Adds one entry more than the limit. The list is newest first, so question 51 leads, question
    // 2 is last and question 1 has dropped out.
    void addKeepsTheNewest50()
    {
        for (int i = 1; i <= 51; ++i) {
            // The second argument supplies the microseconds that QDateTime cannot hold. For i = 51
            // the time is 51 seconds past midnight plus 51 microseconds, which gives the remainder
            // 51 and the ending ".000051Z" checked below. The seconds also give each entry its own
            // creation time.
            Clock::setNowForTests(QDateTime(QDate(2030, 1, 1), QTime(0, 0)).addSecs(i), i);
            // The blanks around the answer, version and reference are there to be trimmed. Waiting
            // for each add finishes it before the clock moves on.
            testsupport::waitFor(AiHistoryService::add(QStringLiteral(" answer %1 ").arg(i), QStringLiteral(" KJV "),
                                                       QStringLiteral("en"), QStringLiteral("question %1").arg(i),
                                                       QStringLiteral(" John 1:%1 ").arg(i)));
        }
        const QList<AiHistoryEntry> entries = testsupport::waitFor(AiHistoryService::load());
        QCOMPARE(entries.size(), 50);
        QCOMPARE(entries.first().question, QStringLiteral("question 51"));
        QCOMPARE(entries.last().question, QStringLiteral("question 2"));
        QCOMPARE(entries.first().answer, QStringLiteral("answer 51"));
        QCOMPARE(entries.first().bibleVersion, QStringLiteral("KJV"));
        QCOMPARE(entries.first().verseReference, QStringLiteral("John 1:51"));
        // The id is the creation time in microseconds, written as a decimal number.
        QCOMPARE(entries.first().id, QString::number(entries.first().createdAtMicros));
        QCOMPARE(entries.first().createdAtMicros % 1000, 51);
        // Written with six fraction digits and "Z", members in order.
        const OJson stored = *Json::parse(PreferenceStore::instance().getString(AiHistoryService::storageKey)->toUtf8());
        // The keys are gathered in stored order and compared as a list, so a member that moved
        // fails just like one that is missing.
        QStringList members;
        for (const auto &item : stored[0].items())
            members << QString::fromStdString(item.key());
        QCOMPARE(members, (QStringList{"id", "verse_reference", "bible_version", "question", "answer", "language", "created_at"}));
        QVERIFY(QString::fromStdString(stored[0]["created_at"]).endsWith(QStringLiteral(".000051Z")));
    }

    void addRefusesInvalidEntries_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        QTest::newRow("empty question") << QString() << QStringLiteral("a");
        QTest::newRow("blank answer") << QStringLiteral("q") << QStringLiteral("   ");
    }
    // The store starts without the key, so its absence afterwards shows that a refused entry
    // writes nothing, not even an empty list.
    void addRefusesInvalidEntries()
    {
        QFETCH(QString, question);
        QFETCH(QString, answer);
        testsupport::waitFor(AiHistoryService::add(answer, {}, QStringLiteral("fr"), question, {}));
        QVERIFY(!PreferenceStore::instance().contains(AiHistoryService::storageKey));
    }

    void readsStoredValues_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("questions");
        // Because the sixty entries share one date, the cut at 50 goes by position: Question 1 to
        // Question 50 stay and the last ten are left out.
        OJson sixty = OJson::array();
        for (int i = 1; i <= 60; ++i)
            sixty.push_back(aiStoredEntry(i));
        QStringList first50;
        for (int i = 1; i <= 50; ++i)
            first50 << QStringLiteral("Question %1").arg(i);
        QTest::newRow("60 read as the first 50") << Json::dump(sixty) << first50;
        // The three values in the middle are not objects. Of the entries appended below, 3 has no
        // id, 4 has a blank answer and 5 an empty question, so they are skipped too. That leaves
        // 1, 2 and 6.
        OJson mixed = OJson::array({aiStoredEntry(1), 7, "text", nullptr, aiStoredEntry(2)});
        OJson noId = aiStoredEntry(3);
        noId.erase("id");
        OJson blankAnswer = aiStoredEntry(4);
        blankAnswer["answer"] = "  ";
        OJson emptyQuestion = aiStoredEntry(5);
        emptyQuestion["question"] = "";
        // A number as id does not make an entry invalid, unlike a missing id.
        OJson numericId = aiStoredEntry(6);
        numericId["id"] = 77;
        mixed.push_back(noId);
        mixed.push_back(blankAnswer);
        mixed.push_back(emptyQuestion);
        mixed.push_back(numericId);
        QTest::newRow("invalid entries skipped") << Json::dump(mixed) << QStringList{"Question 1", "Question 2", "Question 6"};
        // Text that cannot be parsed, and JSON whose root is an object, both read as an empty
        // history and not as an error.
        QTest::newRow("not JSON") << QByteArray("[{") << QStringList{};
        QTest::newRow("not an array") << QByteArray(R"({"id":"1"})") << QStringList{};
    }
    void readsStoredValues()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, questions);
        PreferenceStore::instance().setString(AiHistoryService::storageKey, QString::fromUtf8(stored));
        QCOMPARE(aiQuestions(testsupport::waitFor(AiHistoryService::load())), questions);
    }

    // One entry with several odd members is still read: the numeric id becomes text, the language
    // "fr" becomes "am", and a missing or null text becomes an empty string.
    void readsMembersLeniently()
    {
        OJson entry = aiStoredEntry(1);
        entry["id"] = 77;
        entry["language"] = "fr";
        entry.erase("verse_reference");
        entry["bible_version"] = nullptr;
        aiStore(OJson::array({entry}));
        // value(0) yields a default entry when the list is empty, so an entry wrongly dropped
        // shows up as a failed comparison instead of an access past the end.
        const AiHistoryEntry read = testsupport::waitFor(AiHistoryService::load()).value(0);
        QCOMPARE(read.id, QStringLiteral("77"));
        QCOMPARE(read.language, QStringLiteral("am"));
        QCOMPARE(read.verseReference, QString());
        QCOMPARE(read.bibleVersion, QString());
        // QDateTime stops at milliseconds, so the expected value takes 36.123 seconds from it and
        // adds the remaining 456 microseconds by hand.
        QCOMPARE(read.createdAtMicros, QDateTime(QDate(2030, 5, 14), QTime(8, 10, 36, 123), Qt::UTC).toMSecsSinceEpoch() * 1000 + 456);
        // Written back as it was read.
        QCOMPARE(QString::fromStdString(read.toJson()["created_at"].get<std::string>()), QString("2030-05-14T08:10:36.123456Z"));
    }

    // A missing or unreadable date is the epoch, shown in local time.
    void unreadableDateIsTheEpoch_data()
    {
        QTest::addColumn<QByteArray>("timeZone");
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("local");
        QTest::newRow("UTC, missing") << QByteArray("UTC") << QString() << QStringLiteral("1970-01-01 00:00");
        QTest::newRow("Addis Ababa, unreadable") << QByteArray("Africa/Addis_Ababa") << QStringLiteral("soon")
                                                 << QStringLiteral("1970-01-01 03:00");
        QTest::newRow("New York, missing") << QByteArray("America/New_York") << QString() << QStringLiteral("1969-12-31 19:00");
    }
    void unreadableDateIsTheEpoch()
    {
        QFETCH(QByteArray, timeZone);
        QFETCH(QString, createdAt);
        QFETCH(QString, local);
        const QByteArray saved = qgetenv("TZ");
        qputenv("TZ", timeZone);
        tzset();
        OJson entry = aiStoredEntry(1);
        // An empty column means that the member is absent, while "soon" is a member present that
        // is no date.
        if (createdAt.isEmpty())
            entry.erase("created_at");
        else
            entry["created_at"] = createdAt.toStdString();
        aiStore(OJson::array({entry}));
        const AiHistoryEntry read = testsupport::waitFor(AiHistoryService::load()).value(0);
        // Converted while the row's zone is still set: the same instant 0 shows as 03:00 in Addis
        // Ababa and as 19:00 of the day before in New York.
        const QString shown = read.createdAt().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        // The zone belongs to the whole process and a failed QCOMPARE returns at once, so it is
        // put back before the first comparison.
        qputenv("TZ", saved);
        tzset();
        QCOMPARE(read.createdAtMicros, qint64(0));
        QCOMPARE(shown, local);
    }

    void deleteAndClear()
    {
        // Two entries share the id "1001" and one value is no entry at all. Deleting "1001"
        // removes both duplicates, and "10011" stays because ids are compared whole.
        OJson entries = OJson::array({aiStoredEntry(1), aiStoredEntry(2), aiStoredEntry(1), 5});
        entries[1]["id"] = "10011"; // an id that only starts like another
        aiStore(entries);
        testsupport::waitFor(AiHistoryService::deleteEntry(QStringLiteral("1001")));
        QCOMPARE(aiQuestions(AiHistoryService::loadNow()), QStringList{"Question 2"});
        // What load dropped is gone from the store too.
        QCOMPARE(Json::parse(PreferenceStore::instance().getString(AiHistoryService::storageKey)->toUtf8())->size(), size_t(1));
        // clear removes the key itself and does not leave an empty list behind. The second call
        // shows that clearing an absent history is accepted.
        testsupport::waitFor(AiHistoryService::clear());
        QVERIFY(!PreferenceStore::instance().contains(AiHistoryService::storageKey));
        testsupport::waitFor(AiHistoryService::clear());
        QVERIFY(AiHistoryService::loadNow().isEmpty());
    }

    // An add started while a delete is under way keeps both changes.
    void overlappingChangesLoseNothing()
    {
        aiStore(OJson::array({aiStoredEntry(1), aiStoredEntry(2)}));
        // Both tasks exist before either is waited for. If each worked from the list as it stood
        // at the start, the later write would bring Question 1 back or lose "new".
        QCoro::Task<> removing = AiHistoryService::deleteEntry(QStringLiteral("1001"));
        QCoro::Task<> adding = AiHistoryService::add(QStringLiteral("a"), {}, QStringLiteral("en"), QStringLiteral("new"), {});
        testsupport::waitFor(std::move(removing));
        testsupport::waitFor(std::move(adding));
        QCOMPARE(aiQuestions(AiHistoryService::loadNow()), (QStringList{"new", "Question 2"}));
    }
};

VELTRANE_TEST_MAIN(TestAiHistory)
#include "tst_aihistory.moc"
