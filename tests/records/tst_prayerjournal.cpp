// The prayer journal: the stored list of prayers (add, edit, answer, delete, ids, the active count),
// the page (tabs, counts, date lines, card actions) and the add and edit sheet.

#include "TestSupport.h"
#include "pages/prayer/AddPrayerSheetState.h"
#include "pages/prayer/PrayerJournalPageState.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "services/PrayerJournalService.h"

#include <QSignalSpy>
#include <QtTest/QtTest>

using namespace testsupport;

namespace {
// Has milliseconds that are not zero, so that the stored time must show them, and a day that
// differs from the month, so that a date line shows which comes first.
const QDateTime july3(QDate(2025, 7, 3), QTime(9, 15, 0, 500));

// Keeps the order of the list, so comparing the titles checks the places of the prayers as well as
// their presence.
QStringList titlesOf(const QList<PrayerEntry> &entries)
{
    QStringList titles;
    for (const PrayerEntry &entry : entries)
        titles.append(entry.title);
    return titles;
}

// The raw text under the journal's key, read past PrayerJournalService so that the exact stored
// form can be checked; a key that is not set reads as empty.
QString storedText()
{
    return PreferenceStore::instance().getString(PrayerJournalService::storeKey()).value_or(QString());
}
} // namespace

// The service is called without an object and keeps the prayers as JSON text under one key of the
// preference store. The tests therefore prepare damaged or older lists by writing that text, and
// check a change by loading the list again.
class TestPrayerJournal : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test. The clock stands still from here on, so ids and dates can be
    // foretold; a test that needs time to pass moves the clock itself.
    void init()
    {
        m_folders = std::make_unique<TestFolders>();
        Clock::setNowForTests(july3);
    }
    // Runs after a failed test too, so a clock moved by one test does not reach the next.
    void cleanup()
    {
        Clock::resetForTests();
        m_folders.reset();
    }

    // ---- the stored list ----

    void addingAndChanging()
    {
        QVERIFY(PrayerJournalService::load().entries.isEmpty());
        QCOMPARE(PrayerJournalService::countActive(), 0);

        // The id is the time of adding in milliseconds, written as text.
        const PrayerJournalService::Added first = PrayerJournalService::add("Healing", "For my mother", {"James 5:15"});
        QVERIFY(first.stored);
        QCOMPARE(first.entry.id, QString::number(july3.toMSecsSinceEpoch()));
        // Added in the same millisecond: the next free id.
        const PrayerEntry second = PrayerJournalService::add("Thanks", "", {}).entry;
        QCOMPARE(second.id, QString::number(july3.toMSecsSinceEpoch() + 1));
        // A new prayer goes to the front of the list, so "Healing" is now at index 1, where the
        // checks below look for it.
        QCOMPARE(titlesOf(PrayerJournalService::load().entries), QStringList({"Thanks", "Healing"}));
        QCOMPARE(PrayerJournalService::countActive(), 2);

        // A minute later, so the answer time cannot be mistaken for the time of adding.
        Clock::advanceForTests(60'000);
        QVERIFY(PrayerJournalService::markAnswered(first.entry.id));
        PrayerEntry answered = PrayerJournalService::load().entries.at(1);
        QVERIFY(answered.isAnswered());
        QCOMPARE(answered.answeredAt, std::optional<QDateTime>(Clock::now()));
        QCOMPARE(answered.answerNote, QString());
        QCOMPARE(PrayerJournalService::countActive(), 1);

        // An edit keeps the place, the status and the answer time.
        answered.answerNote = "She is well";
        QVERIFY(PrayerJournalService::update(answered));
        QCOMPARE(PrayerJournalService::load().entries.at(1), answered);

        // A prayer deleted meanwhile is stored again, not dropped.
        QVERIFY(PrayerJournalService::remove(second.id));
        // The copy from before the removal still has its id, which the store no longer knows. The
        // update puts it at the front, before "Healing".
        PrayerEntry edited = second;
        edited.title = "Thanks for the harvest";
        QVERIFY(PrayerJournalService::update(edited));
        QCOMPARE(titlesOf(PrayerJournalService::load().entries), QStringList({"Thanks for the harvest", "Healing"}));

        // An unknown id counts as success: the result tells whether a write failed, not whether a
        // prayer was found.
        QVERIFY(PrayerJournalService::markAnswered("gone")); // nothing to store
        QVERIFY(PrayerJournalService::remove(first.entry.id));
        QCOMPARE(titlesOf(PrayerJournalService::load().entries), QStringList{"Thanks for the harvest"});
    }

    void storedForm()
    {
        PrayerJournalService::add("Healing", "", {"James 5:15"});
        // Compares the whole text, so the order of the keys, the local time without a zone and the
        // null for a missing answer time are all part of the form.
        QCOMPARE(storedText(), QString(R"([{"id":"%1","title":"Healing","body":"","linkedVerses":["James 5:15"],)"
                                       R"("createdAt":"2025-07-03T09:15:00.500","status":"active","answeredAt":null,)"
                                       R"("answerNote":""}])")
                                   .arg(july3.toMSecsSinceEpoch()));
        // Stored without an answer note (an older program): read as empty, written back with it.
        PreferenceStore::instance().setString(
            PrayerJournalService::storeKey(),
            R"([{"id":"1","title":"t","body":"b","linkedVerses":[],"createdAt":"2025-01-01T00:00:00.000","status":"answered"}])");
        const PrayerEntry entry = PrayerJournalService::load().entries.value(0);
        QCOMPARE(entry.answerNote, QString());
        // An answered prayer may have no answer time; none is made up on reading.
        QVERIFY(!entry.answeredAt);
        PrayerJournalService::update(entry);
        QVERIFY(storedText().contains(R"("answeredAt":null,"answerNote":"")"));
    }

    void countingActivePrayers()
    {
        PreferenceStore::instance().setString(
            PrayerJournalService::storeKey(),
            R"([{"status":"active"},{"status":"answered"},{"status":"paused"},{"id":7,"status":"active"},"active"])");
        // The two are the object with only a status and the one whose id is a number: the count
        // looks at the status alone. "paused", "answered" and the bare string do not count.
        QCOMPARE(PrayerJournalService::countActive(), 2);
        // Text that cannot be parsed counts as no prayers.
        PreferenceStore::instance().setString(PrayerJournalService::storeKey(), "not json");
        QCOMPARE(PrayerJournalService::countActive(), 0);
    }

    // ---- the page ----

    void page()
    {
        PrayerJournalService::add("Older", "", {});
        Clock::advanceForTests(1000);
        const QString answeredId = PrayerJournalService::add("Answered one", "", {}).entry.id;
        Clock::advanceForTests(1000);
        PrayerJournalService::add("Newest", "body", {"Genesis 1:1"});
        Clock::setNowForTests(QDateTime(QDate(2025, 12, 24), QTime(18, 0)));
        PrayerJournalService::markAnswered(answeredId);

        PrayerJournalPageState page;
        // Attached before the entries arrive, so that the testers are there for the first filling
        // as well as for the later moves.
        testsupport::ModelTester activeTester(page.activeEntries());
        testsupport::ModelTester answeredTester(page.answeredEntries());
        // The page starts loading when it is made and finishes later, in the event loop, which the
        // next line runs.
        QVERIFY(page.loading());
        QTRY_VERIFY(!page.loading());
        QCOMPARE(page.activeTabTitle(), QString("Active (2)"));
        QCOMPARE(page.answeredTabTitle(), QString("Answered (1)"));
        QCOMPARE(column(page.activeEntries(), "title"), QStringList({"Newest", "Older"}));
        QCOMPARE(column(page.activeEntries(), "dateLine"), QStringList({"Added 3/7/2025", "Added 3/7/2025"}));
        QCOMPARE(column(page.answeredEntries(), "dateLine"), QStringList{"Answered 24/12/2025"});
        QCOMPARE(column(page.activeEntries(), "editLabel"), QStringList({"Edit prayer", "Edit prayer"}));
        QCOMPARE(column(page.answeredEntries(), "editLabel"), QStringList{"Add answer note"});
        QCOMPARE(testsupport::value(page.activeEntries()->index(0, 0), "linkedVerses").toStringList(),
                 QStringList{"Genesis 1:1"});

        // Taken before the change, because marking the prayer moves it out of this model.
        const QString olderId = testsupport::value(page.activeEntries()->index(1, 0), "entryId").toString();
        page.markAnswered(olderId);
        QCOMPARE(page.activeTabTitle(), QString("Active (1)"));
        // Newest added first here too: "Answered one" was added a second after "Older" and stays
        // above it, although "Older" was answered last.
        QCOMPARE(column(page.answeredEntries(), "title"), QStringList({"Answered one", "Older"}));
        page.deleteEntry(olderId);
        QCOMPARE(page.answeredTabTitle(), QString("Answered (1)"));
    }

    void answeredWithoutAnswerTime()
    {
        PreferenceStore::instance().setString(
            PrayerJournalService::storeKey(),
            R"([{"id":"1","title":"t","body":"","linkedVerses":[],"createdAt":"2025-01-05T00:00:00.000","status":"answered","answeredAt":null,"answerNote":"yes"}])");
        PrayerJournalPageState page;
        // Fills the models before it returns, so no waiting is needed here.
        page.loadEntries();
        // Without an answer time the line falls back to the time of adding, 5 January.
        QCOMPARE(column(page.answeredEntries(), "dateLine"), QStringList{"Answered 5/1/2025"});
        // The label depends on the note: "Add answer note" while it is empty, this one once there
        // is text.
        QCOMPARE(column(page.answeredEntries(), "editLabel"), QStringList{"Edit prayer & note"});
        QCOMPARE(page.activeTabTitle(), QString("Active (0)"));
    }

    // ---- the sheet ----

    void addingInTheSheet()
    {
        AddPrayerSheetState sheet;
        testsupport::ModelTester versesTester(sheet.verseChips());
        sheet.startAdding({"John 3:16", "Genesis 1:1", "John 3:16"});
        QCOMPARE(sheet.heading(), QString("Add Prayer"));
        QCOMPARE(sheet.saveLabel(), QString("Save Prayer"));
        QVERIFY(!sheet.showsAnswerNote());
        sheet.setTitle("   ");
        sheet.setBody("some words");
        QVERIFY(!sheet.save()); // a blank title: nothing happens, the sheet stays
        // A refused blank title leaves no error text either.
        QCOMPARE(sheet.saveError(), QString());
        QVERIFY(PrayerJournalService::load().entries.isEmpty());

        // The higher index goes first, since a removal shifts the verses after it. "Genesis 1:1"
        // at index 1 is left.
        sheet.removeVerse(2);
        sheet.removeVerse(0);
        sheet.setTitle("  Peace ");
        sheet.setBody("  ");
        QSignalSpy saved(&sheet, &AddPrayerSheetState::saved);
        QVERIFY(sheet.save());
        QCOMPARE(saved.count(), 1);
        const PrayerEntry stored = PrayerJournalService::load().entries.value(0);
        QCOMPARE(stored.title, QString("Peace"));
        QCOMPARE(stored.body, QString()); // a blank body is allowed
        QCOMPARE(stored.linkedVerses, QStringList{"Genesis 1:1"});
        QVERIFY(!stored.isAnswered());
    }

    void editingInTheSheet()
    {
        const QString id = PrayerJournalService::add("Work", "a new job", {"Psalm 37:5"}).entry.id;
        AddPrayerSheetState sheet;
        QVERIFY(sheet.startEditing(id));
        QCOMPARE(sheet.heading(), QString("Edit Prayer"));
        QCOMPARE(sheet.saveLabel(), QString("Update Prayer"));
        QVERIFY(!sheet.showsAnswerNote()); // active: no answer note
        sheet.removeVerse(0);
        QVERIFY(sheet.save());
        QCOMPARE(PrayerJournalService::load().entries.value(0).linkedVerses, QStringList{}); // stored empty

        // One day passes before the answer and another before the edit, so an edit that set the
        // answer time anew would show below.
        Clock::advanceForTests(86'400'000);
        PrayerJournalService::markAnswered(id);
        const QDateTime answeredAt = Clock::now();
        Clock::advanceForTests(86'400'000);
        // The same sheet is used again: it takes up the prayer as stored now, and the answered
        // status brings the note field.
        QVERIFY(sheet.startEditing(id));
        QVERIFY(sheet.showsAnswerNote());
        sheet.setAnswerNote(" A job near home ");
        QVERIFY(sheet.save());
        const PrayerEntry stored = PrayerJournalService::load().entries.value(0);
        QVERIFY(stored.isAnswered());
        QCOMPARE(stored.answeredAt, std::optional<QDateTime>(answeredAt));
        QCOMPARE(stored.answerNote, QString("A job near home"));
        QCOMPARE(PrayerJournalPageState::editLabel(stored), QString("Edit prayer & note"));
        // An id that is not in the journal is refused.
        QVERIFY(!sheet.startEditing("gone"));
    }

private:
    std::unique_ptr<TestFolders> m_folders;
};

VELTRANE_TEST_GUILESS_MAIN(TestPrayerJournal)
#include "tst_prayerjournal.moc"
