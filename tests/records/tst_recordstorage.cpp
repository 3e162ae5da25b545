// Memorization cards and prayers stored by others (a sync, a backup, an older program): elements that
// cannot be read are skipped and kept in their place, a value that is not a list is kept aside before
// it is written over, and the pages still load. And a store that cannot write: the note editor and the
// prayer sheet keep what was typed and say so, and saving again stores one prayer, not two; a change
// handed to the writer does not wait for it, and a write that fails later is told when it fails.

#include "FullDisk.h"
#include "TestSupport.h"
#include "l10n/AppMessages.h"
#include "pages/memorization/MemorizationPageState.h"
#include "pages/notes/NoteDialogState.h"
#include "pages/notes/NotesPageState.h"
#include "pages/prayer/AddPrayerSheetState.h"
#include "pages/prayer/PrayerJournalPageState.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "platform/Sqlite.h"
#include "widgets/common/MessageHost.h"
#include "providers/MainProvider.h"
#include "services/MemorizationService.h"
#include "services/PrayerJournalService.h"
#include "services/UnwrittenRecords.h"
#include "services/UserDataStore.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest/QtTest>
#include <functional>
#include <vector>

using namespace testsupport;

namespace {
PreferenceStore &prefs()
{
    return PreferenceStore::instance();
}

OJson storedArray(const QString &key)
{
    return Json::parse(prefs().getString(key).value_or(QString()).toUtf8()).value_or(OJson());
}

// The elements of a stored array that are not readable records (in order).
OJson unreadableElements(const OJson &array, bool cards)
{
    OJson out = OJson::array();
    for (const OJson &element : array) {
        try {
            cards ? (void)MemorizationCard::fromJson(element) : (void)PrayerEntry::fromJson(element);
        } catch (const AppError &) {
            out.push_back(element);
        }
    }
    return out;
}

QStringList keptAsideFiles()
{
    return QDir(QDir(Folders::appSupport()).filePath(UserDataStore::keptAsideFolderName()))
        .entryList(QDir::Files, QDir::Name);
}

QString preferencesPath()
{
    return QDir(Folders::appSupport()).filePath(PreferenceStore::defaultFileName());
}

// A change of a record list as its screen makes it, and the words that tell it did not reach the file.
struct RecordChange
{
    const char *name;
    QString key;
    std::function<bool()> make; // true when the store took it
    QString (*told)();
};
const std::vector<RecordChange> &recordChanges()
{
    static const std::vector<RecordChange> changes = {
        {"a memorization card", MemorizationService::storeKey(),
         [] { return MemorizationService::add("Genesis-1-1", "Genesis 1:1", "t", "KJV") == MemorizationService::AddResult::Added; },
         &MemorizationPageState::notSavedMessage},
        {"a prayer", PrayerJournalService::storeKey(), [] { return PrayerJournalService::add("Peace", "", {}).stored; },
         &AddPrayerSheetState::notSavedMessage},
        {"a prayer answered", PrayerJournalService::storeKey(),
         [] { return PrayerJournalService::markAnswered(PrayerJournalService::load().entries.value(0).id); },
         &PrayerJournalPageState::notSavedMessage},
    };
    return changes;
}
void addRecordChangeRows()
{
    QTest::addColumn<int>("change");
    for (size_t i = 0; i < recordChanges().size(); ++i)
        QTest::newRow(recordChanges()[i].name) << int(i);
}

// What the store and then its file hold under key after change() was made while the store's writer
// waited for the file's write lock (another program holding it): the change must return at once, not
// yet written; the file is read once the lock is let go and the writer has written.
struct HeldAndWritten
{
    std::optional<QString> held;
    std::optional<QString> written;
};
HeldAndWritten changeWhileTheWriterWaits(const QString &key, const std::function<bool()> &change)
{
    HeldAndWritten result;
    SqliteConnection other(preferencesPath());
    other.run("BEGIN IMMEDIATE");
    prefs().setMember("verseColors", "Genesis-1-2", "4293467747");
    QCoreApplication::processEvents(); // the writer takes the colour and waits for the lock
    const bool taken = change();
    const bool unwritten = prefs().writtenRevision() < prefs().revision();
    result.held = prefs().getString(key);
    other.run("ROLLBACK");
    if (!taken || !unwritten || !prefs().flush())
        return {};
    result.written = PreferenceStore(preferencesPath()).getString(key);
    return result;
}

// Where a preferences file of the earlier format is put before the store is first used.
QString earlierPreferencesPath()
{
    return PreferenceStore::legacyFilePath(preferencesPath());
}
} // namespace

class TestRecordStorage : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_folders = std::make_unique<TestFolders>();
        Clock::setNowForTests(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    }
    void cleanup()
    {
        Clock::resetForTests();
        m_folders.reset();
    }

    void unreadableElementsAreKeptInTheirPlace()
    {
        PreferenceStore::resetInstanceForTests();
        writeFile(earlierPreferencesPath(), readFile(testDataPath("records/damaged-records.json")));
        const OJson badCards = unreadableElements(storedArray(MemorizationService::storeKey()), true);
        const OJson badPrayers = unreadableElements(storedArray(PrayerJournalService::storeKey()), false);
        QCOMPARE(badCards.size(), size_t(3));
        QCOMPARE(badPrayers.size(), size_t(3));

        LogCapture log;
        MemorizationPageState cards;
        cards.load();
        QCOMPARE(cards.allTabTitle(), QString("All Verses (2)"));
        QCOMPARE(cards.loadProblem(), MemorizationPageState::unreadableMessage());
        PrayerJournalPageState prayers;
        prayers.loadEntries();
        QCOMPARE(prayers.activeTabTitle(), QString("Active (1)"));
        QCOMPARE(prayers.answeredTabTitle(), QString("Answered (1)"));
        QCOMPARE(prayers.loadProblem(), PrayerJournalPageState::unreadableMessage());
        QVERIFY(log.contains("Skipped the stored memorization_cards element 1"));
        QVERIFY(log.contains("Skipped the stored prayer_journal element 3"));
        // The counts of the dashboard never fail.
        QCOMPARE(MemorizationService::summary().saved, 5);
        QCOMPARE(PrayerJournalService::countActive(), 2);

        // An add, a grade and a delete.
        QCOMPARE(MemorizationService::add("Psalms-23-1", "Psalms 23:1", "The LORD is my shepherd", "KJV"),
                 MemorizationService::AddResult::Added);
        cards.load();
        cards.toggleReveal();
        cards.grade(MemorizationPageState::Grade::Good);
        cards.remove("Exodus-1-1");
        PrayerJournalService::add("New", "", {});
        prayers.markAnswered("1");
        prayers.deleteEntry("4");

        const OJson storedCards = storedArray(MemorizationService::storeKey());
        QCOMPARE(storedCards.size(), size_t(5)); // the new card, Genesis-1-1, the three unreadable in place
        QCOMPARE(storedCards[0]["id"], OJson("Psalms-23-1"));
        QCOMPARE(storedCards[0]["repetitions"], OJson(1));
        QCOMPARE(storedCards[1]["id"], OJson("Genesis-1-1"));
        QCOMPARE(unreadableElements(storedCards, true), badCards);
        const OJson storedPrayers = storedArray(PrayerJournalService::storeKey());
        QCOMPARE(unreadableElements(storedPrayers, false), badPrayers);
        QCOMPARE(storedPrayers.size(), size_t(5)); // the new prayer, 1 (answered), the three unreadable
        QCOMPARE(storedPrayers[1]["status"], OJson("answered"));
        QVERIFY(keptAsideFiles().isEmpty());
    }

    void valuesThatAreNotLists_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("asText"); // else stored as a number
        QTest::newRow("cards, an object") << MemorizationService::storeKey() << true;
        QTest::newRow("cards, a number") << MemorizationService::storeKey() << false;
        QTest::newRow("prayers, an object") << PrayerJournalService::storeKey() << true;
        QTest::newRow("prayers, a number") << PrayerJournalService::storeKey() << false;
    }
    void valuesThatAreNotLists()
    {
        QFETCH(QString, key);
        QFETCH(bool, asText);
        if (asText)
            prefs().setString(key, R"({"cards": "somewhere else"})");
        else
            prefs().setInt(key, 7);
        const PreferenceStore::Value before = *prefs().value(key);
        const bool cards = key == MemorizationService::storeKey();

        MemorizationPageState memorization;
        memorization.load();
        PrayerJournalPageState prayers;
        prayers.loadEntries();
        QCOMPARE((cards ? memorization.loadProblem() : prayers.loadProblem()).isEmpty(), false);
        QCOMPARE(MemorizationService::summary().saved, 0);
        QCOMPARE(PrayerJournalService::countActive(), 0);
        QCOMPARE(*prefs().value(key), before); // reading writes nothing

        // Something in the way of the folder for kept values: the key is not written.
        const QString keptFolder = QDir(Folders::appSupport()).filePath(UserDataStore::keptAsideFolderName());
        writeFile(keptFolder, "in the way");
        const bool storedWhileBlocked = cards ? MemorizationService::add("Genesis-1-1", "Genesis 1:1", "t", "KJV")
                                                    == MemorizationService::AddResult::Added
                                              : PrayerJournalService::add("Blocked", "", {}).stored;
        QVERIFY(!storedWhileBlocked);
        QCOMPARE(*prefs().value(key), before);

        QVERIFY(QFile::remove(keptFolder));
        if (cards)
            QCOMPARE(MemorizationService::add("Genesis-1-1", "Genesis 1:1", "t", "KJV"), MemorizationService::AddResult::Added);
        else
            QVERIFY(PrayerJournalService::add("Kept", "", {}).stored);
        QCOMPARE(keptAsideFiles().size(), 1);
        QCOMPARE(storedArray(key).size(), size_t(1));
        const OJson kept = *Json::parse(readFile(QDir(keptFolder).filePath(keptAsideFiles().first())));
        QCOMPARE(kept, *Json::parse(PreferenceStore::entryText(before)));
    }

    void storeThatCannotWrite_data()
    {
        QTest::addColumn<bool>("readOnly"); // the file is a newer program's: the store writes nothing
        QTest::newRow("read-only store") << true;
        QTest::newRow("failed write") << false;
    }
    void storeThatCannotWrite()
    {
        QFETCH(bool, readOnly);
        PreferenceStore::resetInstanceForTests();
        std::unique_ptr<FullDisk> full;
        if (readOnly) {
            QVERIFY(QDir().mkpath(QFileInfo(preferencesPath()).path()));
            SqliteConnection(preferencesPath()).run("PRAGMA user_version=99");
            QVERIFY(!prefs().loadProblem().isEmpty());
        } else {
            prefs().setBool("touched", true);
            QVERIFY(prefs().flush());
            full = std::make_unique<FullDisk>(1, FullDisk::Way::FileSizeLimit); // every write of the store fails
        }

        // A store kept in memory cannot take the prayer: the sheet stays open with its text, and
        // saving again adds no second prayer. A write that fails takes it, to be written later, and
        // tells that it did not reach the file once the writer has failed.
        QSignalSpy recordsNotWritten(&UnwrittenRecords::instance(), &UnwrittenRecords::notWritten);
        AddPrayerSheetState sheet;
        sheet.startAdding({"John 3:16"});
        sheet.setTitle("Peace");
        sheet.setBody("for the family");
        QCOMPARE(sheet.save(), !readOnly);
        QCOMPARE(sheet.saveError(), readOnly ? AddPrayerSheetState::notSavedMessage() : QString());
        QCOMPARE(sheet.title(), QString("Peace"));
        QCOMPARE(sheet.body(), QString("for the family"));
        if (readOnly) {
            QVERIFY(!sheet.save());
        } else {
            QTRY_COMPARE(recordsNotWritten.size(), 1);
            QCOMPARE(recordsNotWritten.takeFirst().value(0).toString(), AddPrayerSheetState::notSavedMessage());
        }
        QCOMPARE(PrayerJournalService::load().entries.size(), 1);

        // The note editor, from the reader. A store kept in memory cannot take the note: the editor
        // stays open and says so. A write that fails takes it, to be written later, and tells that it
        // did not reach the file once the writer has failed.
        MainProvider provider(MainProvider::InitialLoad::Skip);
        QSignalSpy notWritten(&provider.notes(), &NoteStore::notWritten);
        NoteDialogState note;
        note.setNoteStore(&provider.notes());
        note.startForVerse("Genesis", 1, 1);
        note.setText("A thought");
        QCOMPARE(note.save(), !readOnly);
        QCOMPARE(note.saveError(), readOnly ? NoteDialogState::notSavedMessage() : QString());
        QCOMPARE(note.text(), QString("A thought"));
        if (!readOnly) {
            QTRY_COMPARE(notWritten.size(), 1);
            QCOMPARE(notWritten.takeFirst(), QVariantList({"Genesis-1-1", false}));
        }

        // Deleting a note from the notes page tells the reader, in the interface's language, that the
        // removal could not be written: every time, a second try too (at once, or once the writer failed).
        NotesPageState notes;
        notes.setNoteStore(&provider.notes());
        const QString notDeleted[] = {"The note for Genesis 1:1 could not be deleted. Please try again.",
                                      "የGenesis 1:1 ማስታወሻ ሊሰረዝ አልቻለም። እባክዎ እንደገና ይሞክሩ።"};
        for (const QString &language : {QString("en"), QString("am")}) {
            AppMessages::instance().setLanguage(language);
            QCOMPARE(NotesPageState::notDeletedMessage("Genesis-1-1"), notDeleted[language == "am"]);
            MessageHost::instance().resetForTests();
            if (!readOnly)
                provider.notes().add("Genesis-1-1", "Typed again"); // a note the page lists again
            notes.deleteNote("Genesis-1-1");
            if (readOnly) {
                QTRY_COMPARE(MessageHost::instance().current().value("text").toString(), notDeleted[language == "am"]);
            } else {
                QTRY_COMPARE(notWritten.size(), 1);
                QCOMPARE(notWritten.takeFirst(), QVariantList({"Genesis-1-1", true}));
            }
        }
        AppMessages::instance().setLanguage("en");

        QCOMPARE(MemorizationService::add("Genesis-1-1", "Genesis 1:1", "t", "KJV"),
                 readOnly ? MemorizationService::AddResult::NotStored : MemorizationService::AddResult::Added);

        // Once the store can write again, what it took reaches the file, and the note's save again
        // goes through.
        if (!readOnly) {
            full.reset();
            QVERIFY(note.save());
            QVERIFY(prefs().flush());
            QCOMPARE(PrayerJournalService::load().entries.size(), 1);
            PreferenceStore file(preferencesPath());
            QVERIFY(file.getString(PrayerJournalService::storeKey()).value_or(QString()).contains("Peace"));
            QVERIFY(file.getString("verseNotes").value_or(QString()).contains("A thought"));
        }
    }

    // A note's save hands the note to the store's writer and does not wait for it: here the writer is
    // held up by another program holding the file's write lock, and the save returns meanwhile. The
    // note reaches the file once the lock is let go.
    void aNoteSaveDoesNotWaitForTheWriter()
    {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        prefs().setBool("touched", true);
        QVERIFY(prefs().flush());
        const HeldAndWritten note =
            changeWhileTheWriterWaits("verseNotes", [&provider] { return provider.notes().add("Genesis-1-1", "While the writer waits"); });
        QCOMPARE(note.written, std::optional<QString>(R"({"Genesis-1-1":"While the writer waits"})"));
    }

    // The same for a change of a record list, each kind.
    void aRecordSaveDoesNotWaitForTheWriter_data() { addRecordChangeRows(); }
    void aRecordSaveDoesNotWaitForTheWriter()
    {
        QFETCH(int, change);
        const RecordChange &records = recordChanges()[size_t(change)];
        QVERIFY(PrayerJournalService::add("Before", "", {}).stored);
        QVERIFY(prefs().flush());
        const HeldAndWritten record = changeWhileTheWriterWaits(records.key, records.make);
        QVERIFY(record.held);
        QCOMPARE(record.written, record.held);
    }

    // A write of a record list that fails after the change was handed over is told in the words of
    // the change's screen; the change stays in the store and reaches the file once there is room.
    void aRecordNotWrittenIsTold_data() { addRecordChangeRows(); }
    void aRecordNotWrittenIsTold()
    {
        QFETCH(int, change);
        const RecordChange &records = recordChanges()[size_t(change)];
        QVERIFY(PrayerJournalService::add("Before", "", {}).stored);
        QVERIFY(prefs().flush());
        QSignalSpy notWritten(&UnwrittenRecords::instance(), &UnwrittenRecords::notWritten);
        auto full = std::make_unique<FullDisk>(1, FullDisk::Way::FileSizeLimit); // every write of the store fails
        QVERIFY(records.make());
        QTRY_COMPARE(notWritten.size(), 1);
        QCOMPARE(notWritten.takeFirst().value(0).toString(), records.told());
        const std::optional<QString> taken = prefs().getString(records.key);

        full.reset();
        QVERIFY(prefs().flush());
        PreferenceStore file(preferencesPath());
        QCOMPARE(file.getString(records.key), taken);
        QVERIFY(notWritten.isEmpty());
    }

private:
    std::unique_ptr<TestFolders> m_folders;
};

VELTRANE_TEST_GUILESS_MAIN(TestRecordStorage)
#include "tst_recordstorage.moc"
