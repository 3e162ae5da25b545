// The user's records in the preference store as a whole: malformed stored values (from a sync, a backup
// or an older program) never stop a load and are never lost; the last change always wins, also against
// a sync that writes merged data underneath; the reload after such a write; the reading history; a
// read that outlives its store.

#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Json.h"
#include "platform/PreferenceStore.h"
#include "providers/MainProvider.h"
#include "services/ReadingHistory.h"
#include "services/UserDataStore.h"
#include "services/UserRecords.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest/QtTest>

using namespace testsupport;

namespace {
// In decimal this is 4282557941, the number the stored JSON texts below use for the same colour.
const QRgb markColour = 0xFF42A5F5;


// Puts a preferences file in place before the store is first used.
void installPreferences(const QString &fixture)
{
    // The reset comes first so that the next instance() starts from the file put in place here; a
    // store already open would hold values from before it.
    PreferenceStore::resetInstanceForTests();
    // The fixture goes to the path that legacyFilePath() derives from the default file name, not
    // to the default file itself, so tests that use it also depend on the store taking its values
    // from there.
    writeFile(PreferenceStore::legacyFilePath(QDir(Folders::appSupport()).filePath(PreferenceStore::defaultFileName())),
              readFile(testDataPath(fixture)));
}

// A missing key and a text that is no JSON both give a null object instead of a failure. A null
// object has no members, so a check on it fails as a plain mismatch.
OJson storedJson(const QString &key)
{
    return Json::parse(PreferenceStore::instance().getString(key).value_or(QString()).toUtf8()).value_or(OJson());
}

// The names come in the order the object iterates in, and callers compare whole lists, so they
// rely on OJson keeping the order of the text. In theLastChangeWins the expected list is
// Genesis-1-2, Exodus-3-3, which a sorting object would turn round.
QStringList memberNames(const OJson &object)
{
    QStringList names;
    for (auto it = object.begin(); it != object.end(); ++it)
        names << Json::toQ(it.key());
    return names;
}

// A folder that does not exist gives an empty list, so "nothing was kept aside" needs no separate
// check for the folder.
QStringList keptAsideFiles()
{
    return QDir(QDir(Folders::appSupport()).filePath(UserDataStore::keptAsideFolderName()))
        .entryList(QDir::Files, QDir::Name);
}

// A kept value lies in a file named after its key, then a dash and a part the tests do not fix.
// Exactly one match is required: a value that was kept twice is as much an error as one that was
// not kept, and both return a text that cannot equal the expected content.
QByteArray keptAsideContent(const QString &key)
{
    const QDir folder(QDir(Folders::appSupport()).filePath(UserDataStore::keptAsideFolderName()));
    const QStringList files = folder.entryList({key + "-*.json"}, QDir::Files);
    return files.size() == 1 ? readFile(folder.filePath(files.first())) : QByteArray("<not exactly one file>");
}

} // namespace

// Most tests put values straight into PreferenceStore, load them through a MainProvider and then
// compare two things: what the provider holds in memory and what the store holds after a change.
// The provider is made with InitialLoad::Skip, so the records are read at the reloadUserData()
// call the test waits for and not at some moment of their own. The store is one shared instance,
// which is why a test can change it underneath a provider, and why a "later run" needs the
// instance reset first.
class TestUserData : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so a row does
    // not start with the values of the row before it. The fixed time makes whatever is taken from
    // Clock the same on every run.
    void init()
    {
        m_folders = std::make_unique<TestFolders>();
        Clock::setNowForTests(QDateTime(QDate(2024, 5, 1), QTime(8, 30)));
    }
    // The folders are let go here and not left to the next init(): make_unique there builds the
    // new TestFolders before the assignment destroys the old one, so two would exist at once.
    void cleanup()
    {
        Clock::resetForTests();
        m_folders.reset();
    }

    // Runs in three stages over one damaged file: load and check that nothing was written, change
    // something under each unreadable key, then start again from the file. The order matters,
    // because values are kept aside only at the first write, so the check for an empty folder has
    // to come before the changes.
    void malformedStoredValues()
    {
        installPreferences("readingstate/malformed-preferences.json");
        // The names are taken before the load and include the bad entries, as storedJson() does
        // not judge the values. The loops further down use them to show that no stored entry went
        // missing when the key was rewritten.
        const QStringList colorKeys = memberNames(storedJson("verseColors"));
        const QStringList metadataKeys = memberNames(storedJson("verseNoteMetadata"));
        // Taken as raw text, since this value cannot be read as notes; the copy kept aside is
        // later compared with it character by character.
        const QString brokenNotes = *PreferenceStore::instance().getString("verseNotes");
        LogCapture log;
        MainProvider provider(MainProvider::InitialLoad::Skip);
        testsupport::waitFor(provider.reloadUserData());
        // The reading history is not part of reloadUserData(); it is loaded separately, for the
        // version ids given.
        provider.history().load({"AMH", "KJV"});

        // The good entries are read; the bad ones are skipped and logged.
        QCOMPARE(provider.marks().verseColors().keys(), QStringList({"Genesis-1-1", "Genesis-1-4"}));
        QCOMPARE(provider.marks().verseMarkDates().keys(), QStringList{"Genesis-1-1"});
        QCOMPARE(provider.marks().verseTags().keys(), QStringList({"Genesis-1-1", "Genesis-1-4"}));
        QCOMPARE(provider.marks().userTags().values(), QStringList({"faith", "hope"}));
        QCOMPARE(provider.notes().metadata().keys(), QStringList{"Genesis-1-1"});
        QCOMPARE(provider.notes().metadata().value("Genesis-1-1").title, QString("Start"));
        QCOMPARE(provider.history().recent("KJV"), QStringList({"Genesis 2", "Genesis 1"}));
        // These three records are unreadable as a whole, so they come out empty. The records above
        // are damaged only in single entries, which cost just those entries.
        QVERIFY(provider.marks().markedVerses().isEmpty());
        QVERIFY(provider.notes().notes().isEmpty());
        QVERIFY(provider.history().recent("AMH").isEmpty());
        QVERIFY(log.contains("Stored markedVerses could not be read"));
        QVERIFY(log.contains("Stored verseNotes could not be read"));
        QVERIFY(log.contains("Skipped the stored verseColors entry \"Genesis-1-2\""));
        QVERIFY(log.contains("Skipped the stored verseNoteMetadata entry \"Genesis-1-3\""));
        QVERIFY(keptAsideFiles().isEmpty()); // reading writes nothing

        // Changes afterwards: skipped entries are written back, unreadable values are kept aside
        // before their key is written.
        provider.marks().markVerse("Exodus-1-1", markColour);
        provider.notes().add("Exodus-1-1", "a new note");
        provider.history().add("AMH", "ኦሪት ዘጸአት 1");

        for (const QString &key : colorKeys)
            QVERIFY2(storedJson("verseColors").contains(Json::toStd(key)), qPrintable(key));
        for (const QString &key : metadataKeys)
            QVERIFY2(storedJson("verseNoteMetadata").contains(Json::toStd(key)), qPrintable(key));
        // A text is no colour the load accepts, yet it has to come back unchanged, not turned into
        // a number or dropped. The same holds for the tag list with a 5 in it on the next line.
        QCOMPARE(storedJson("verseColors")["Genesis-1-2"], OJson("blue"));
        QCOMPARE(storedJson("verseTags")["Genesis-1-3"], OJson::parse(R"(["love", 5])"));
        QCOMPARE(PreferenceStore::instance().getStringList("markedVerses"), QStringList{"Exodus-1-1"});
        QCOMPARE(keptAsideFiles().size(), 3);
        // The kept copy wraps the value together with its stored type, so that an integer 5 ("i")
        // and a text ("s") stay distinguishable; the value itself is under "v".
        QCOMPARE(*Json::parse(keptAsideContent("markedVerses")), OJson::parse(R"({"t":"i","v":5})"));
        QCOMPARE(*Json::parse(keptAsideContent("recentHistory_AMH")), OJson::parse(R"({"t":"s","v":"ኦሪት ዘፍጥረት 1"})"));
        const OJson keptNotes = *Json::parse(keptAsideContent("verseNotes"));
        QCOMPARE(Json::toQ(keptNotes["v"].get<std::string>()), brokenNotes);

        // A later run reads the good entries, the new ones and still keeps the bad ones.
        QVERIFY(PreferenceStore::instance().flush());
        PreferenceStore::resetInstanceForTests();
        MainProvider later(MainProvider::InitialLoad::Skip);
        testsupport::waitFor(later.reloadUserData());
        later.history().load({"AMH"});
        // Stored entries keep their order and the new one is added at the end.
        QCOMPARE(later.marks().verseColors().keys(), QStringList({"Genesis-1-1", "Genesis-1-4", "Exodus-1-1"}));
        QCOMPARE(later.notes().notes().keys(), QStringList{"Exodus-1-1"});
        QCOMPARE(later.notes().metadata().keys(), QStringList({"Genesis-1-1", "Exodus-1-1"}));
        QCOMPARE(later.history().recent("AMH"), QStringList{"ኦሪት ዘጸአት 1"});
        // Two of the four members are the readable ones checked above, Genesis-1-1 and Exodus-1-1,
        // so two bad entries have outlived both the rewrite and the restart.
        QCOMPARE(memberNames(storedJson("verseNoteMetadata")).size(), 4);
    }

    // Hostile JSON texts under a user-data key: none crashes the load, the other keys and the good
    // entries stay in use, what cannot be read is kept, and the user is told.
    void hostileStoredNotes_data()
    {
        // The columns are the text stored under verseNotes, the note keys that must still be
        // usable, and the notice the user gets, where an empty one stands for no notice.
        QTest::addColumn<QByteArray>("notes");
        QTest::addColumn<QStringList>("inUse");
        QTest::addColumn<QString>("notice");
        // The two depths lead to different outcomes. With 100000 levels the whole value is
        // unreadable and even the sound Genesis-1-2 is not in use; with 200 levels the text still
        // parses and only the entry holding the nested list is refused.
        const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
        const QByteArray nested200 = QByteArray(200, '[') + QByteArray(200, ']');
        QTest::newRow("100000 deep, then another note")
            << R"({"Genesis-1-1":"a","x":)" + deep + R"(,"Genesis-1-2":"b"})" << QStringList()
            << "storage_user_data_unreadable";
        QTest::newRow("200 deep inside a note") << R"({"Genesis-1-1":)" + nested200 + R"(,"Genesis-1-2":"b"})"
                                               << QStringList{"Genesis-1-2"} << "storage_user_entries_unreadable";
        QTest::newRow("a list") << QByteArray("[\"a\"]") << QStringList() << "storage_user_data_unreadable";
        QTest::newRow("cut short") << QByteArray("{\"Genesis-1-1\":\"a") << QStringList() << "storage_user_data_unreadable";
        // Size alone is no reason to refuse a note: 2 MB of text loads and posts no notice.
        QTest::newRow("a note of 2 MB") << "{\"Genesis-1-1\":\"" + QByteArray(2 * 1024 * 1024, 'x') + "\"}"
                                        << QStringList{"Genesis-1-1"} << "";
        QTest::newRow("an object as a note") << QByteArray(R"({"Genesis-1-1":{"title":null},"Genesis-1-2":"b"})")
                                             << QStringList{"Genesis-1-2"} << "storage_user_entries_unreadable";
    }
    void hostileStoredNotes()
    {
        QFETCH(QByteArray, notes);
        QFETCH(QStringList, inUse);
        QFETCH(QString, notice);
        PreferenceStore::instance().setString("verseNotes", QString::fromUtf8(notes));
        // A sound value under another key shows whether damage in the notes spreads to the marks,
        // which are read in the same load.
        PreferenceStore::instance().setString("verseColors", R"({"Genesis-1-1": 4282557941})");
        MainProvider provider(MainProvider::InitialLoad::Skip);
        testsupport::waitFor(provider.reloadUserData());
        QCOMPARE(provider.notes().notes().keys(), inUse);
        QCOMPARE(provider.marks().verseColors().keys(), QStringList{"Genesis-1-1"});
        // The whole list of notices is compared, so a second notice for the same load would fail
        // as well as a wrong one.
        QCOMPARE(postedNoticeKeys(), notice.isEmpty() ? QStringList() : QStringList{notice});

        // Adding a note causes the first write of verseNotes after the load, the moment when the
        // bad data has to be either kept aside whole or written back entry by entry.
        provider.notes().add("Exodus-1-1", "a new note");
        const OJson stored = storedObject("verseNotes");
        QVERIFY(stored.contains("Exodus-1-1"));
        if (notice == "storage_user_data_unreadable") // kept aside whole before the key was written
            QCOMPARE(Json::toQ((*Json::parse(keptAsideContent("verseNotes")))["v"].get<std::string>()),
                     QString::fromUtf8(notes));
        if (notice == "storage_user_entries_unreadable") // written back as it was
            QCOMPARE(stored["Genesis-1-1"], (*Json::parse(notes))["Genesis-1-1"]);
    }

    // A stored value may be overwritten only once a copy of it exists. If the copy fails, the
    // write of that one key is withheld: the change stays in memory, the store keeps the old
    // value, and the other keys of the same change are still written.
    void unreadableValueIsNotOverwrittenWhenItCannotBeKeptAside()
    {
        // An integer under a key that is read as a list of strings, so the value counts as
        // unreadable as a whole.
        PreferenceStore::instance().setInt("markedVerses", 5);
        // A file where the folder for kept values should be: the copy cannot be made.
        writeFile(QDir(Folders::appSupport()).filePath(UserDataStore::keptAsideFolderName()), "in the way");
        LogCapture log;
        MainProvider provider(MainProvider::InitialLoad::Skip);
        testsupport::waitFor(provider.reloadUserData());
        provider.marks().markVerse("Genesis-1-1", markColour);
        QVERIFY(provider.marks().markedVerses().contains("Genesis-1-1")); // the change lives in memory
        QCOMPARE(PreferenceStore::instance().getInt("markedVerses"), 5);              // the stored value is left alone
        QVERIFY(PreferenceStore::instance().getString("verseColors").has_value());   // other keys are written
        QVERIFY(log.contains("Could not keep the unreadable stored markedVerses aside"));
    }

    // Each row stores two bad entries under one key. Genesis-1-2 is the one removed; Genesis-1-3
    // is not touched and must still be there, which tells dropping one kept value from dropping
    // all of them.
    void removingAnEntryDropsItsKeptValue_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("entry");
        QTest::newRow("colour of an unmarked verse") << "verseColors" << R"({"Genesis-1-2":"blue","Genesis-1-3":"red"})" << "Genesis-1-2";
        QTest::newRow("tags of an unmarked verse") << "verseTags" << R"({"Genesis-1-2":"hope","Genesis-1-3":"red"})" << "Genesis-1-2";
        QTest::newRow("metadata of a deleted note") << "verseNoteMetadata" << R"({"Genesis-1-2":"oops","Genesis-1-3":"red"})" << "Genesis-1-2";
        QTest::newRow("text of a deleted note") << "verseNotes" << R"({"Genesis-1-2":[1],"Genesis-1-3":[2]})" << "Genesis-1-2";
    }
    // Bad entries are skipped on load, so the removed verse has no such record in memory. The
    // removal still has to reach the raw value set aside for writing back, or the next write would
    // bring it back under a verse the user has cleared.
    void removingAnEntryDropsItsKeptValue()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, entry);
        PreferenceStore::instance().setString(key, stored);
        MainProvider provider(MainProvider::InitialLoad::Skip);
        testsupport::waitFor(provider.reloadUserData());
        // Both removals are made for every row, whichever record the row is about, so that one
        // test body serves marks and notes.
        provider.marks().unmarkVerse(entry);
        provider.notes().remove(entry);
        const QStringList left = memberNames(storedJson(key));
        QCOMPARE(left, QStringList{"Genesis-1-3"});
    }

    // Local changes come first, then a sync's merged data with a reload, then one more local
    // change. Nothing from before the reload may reach the file after it.
    void theLastChangeWins()
    {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        provider.marks().markVerse("Genesis-1-1", markColour);
        provider.marks().markVerse("Genesis-1-2", markColour);
        provider.marks().unmarkVerse("Genesis-1-1");
        provider.marks().setVerseTags("Genesis-1-2", {"faith"});
        provider.notes().add("Genesis-1-2", "one");
        provider.notes().update("Genesis-1-2", "two");

        // A sync writes merged data underneath and asks for the reload.
        PreferenceStore::instance().setStringList("markedVerses", {"Genesis-1-2", "Exodus-3-3"});
        PreferenceStore::instance().setString("verseColors", R"({"Genesis-1-2":4282557941,"Exodus-3-3":4282557941})");
        PreferenceStore::instance().setString("verseNotes", R"({"Genesis-1-2":"two","Exodus-3-3":"from the other device"})");
        testsupport::waitFor(provider.reloadUserData());
        QCOMPARE(provider.marks().markedVerses().values(), QStringList({"Genesis-1-2", "Exodus-3-3"}));
        QCOMPARE(provider.notes().notes().value("Exodus-3-3"), QString("from the other device"));

        // Nothing older completes afterwards: the file holds the merged state, then the next change.
        QVERIFY(PreferenceStore::instance().flush());
        // A second store opened on the same path shows what is in the file, not what the shared
        // instance has in memory, so it is only meaningful after the flush.
        PreferenceStore file(PreferenceStore::instance().filePath());
        QCOMPARE(file.getStringList("markedVerses"), QStringList({"Genesis-1-2", "Exodus-3-3"}));
        provider.marks().markVerse("Leviticus-1-1", markColour);
        QVERIFY(PreferenceStore::instance().flush());
        PreferenceStore again(PreferenceStore::instance().filePath());
        // The new mark is appended to the merged list. Had the provider written from its state
        // before the reload, Exodus-3-3 would be gone.
        QCOMPARE(again.getStringList("markedVerses"), QStringList({"Genesis-1-2", "Exodus-3-3", "Leviticus-1-1"}));
        // Marking a verse must also leave the merged notes as they are.
        QCOMPARE(memberNames(*Json::parse(again.getString("verseNotes")->toUtf8())), QStringList({"Genesis-1-2", "Exodus-3-3"}));
    }

    // The new stored values share no verse with the ones in memory, so any record that the reload
    // merged instead of replaced would show up as a leftover Genesis-1-1.
    void reloadAfterTheStoreChanged()
    {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        provider.marks().markVerse("Genesis-1-1", markColour);
        provider.notes().add("Genesis-1-1", "old");
        PreferenceStore::instance().setStringList("markedVerses", {"Exodus-1-1"});
        // 4278190335 is 0xFF0000FF, the colour compared below.
        PreferenceStore::instance().setString("verseColors", R"({"Exodus-1-1":4278190335})");
        PreferenceStore::instance().setString("verseMarkDates", R"({"Exodus-1-1":"2023-12-24T18:00:00.000"})");
        PreferenceStore::instance().setString("verseTags", R"({"Exodus-1-1":["night"]})");
        PreferenceStore::instance().setStringList("userTags", {"own"});
        PreferenceStore::instance().setString("verseNotes", R"({"Exodus-1-1":"new"})");
        // A removed key has to empty its record. Without that the metadata made by the add() above
        // would survive the reload.
        PreferenceStore::instance().remove("verseNoteMetadata");
        PreferenceStore::instance().setStringList("recentHistory_KJV", {"Exodus 1"});
        QSignalSpy changed(&provider, &MainProvider::changed);
        // Read after the local changes and just before the reload, so that only the reload can
        // account for a higher number.
        const int marksRevision = provider.marks().marksRevision();
        testsupport::waitFor(provider.reloadUserData());
        provider.history().load({"KJV"});
        QVERIFY(changed.count() >= 1);
        QVERIFY(provider.marks().marksRevision() > marksRevision);
        QCOMPARE(provider.marks().markedVerses().values(), QStringList{"Exodus-1-1"});
        QCOMPARE(provider.marks().verseColors().value("Exodus-1-1"), QRgb(0xFF0000FF));
        QCOMPARE(provider.marks().verseMarkDates().value("Exodus-1-1"), QDateTime(QDate(2023, 12, 24), QTime(18, 0)));
        // allTags() joins two sources: "night" is found only on a verse and "own" only in the
        // user's list.
        QCOMPARE(provider.marks().allTags().values(), QStringList({"night", "own"}));
        QCOMPARE(provider.notes().notes().keys(), QStringList{"Exodus-1-1"});
        QVERIFY(provider.notes().metadata().isEmpty());
        QCOMPARE(provider.history().recent("KJV"), QStringList{"Exodus 1"});
    }

    // A large store names each verse in every record key and repeats its tags and folders: what is read
    // holds one copy of each text, not one per key and record, also where a key names the verses in
    // another order, skips some or names one that is not marked.
    void recordsReadTogetherShareTheirTexts()
    {
        PreferenceStore &store = PreferenceStore::instance();
        // The marks give the reference order and the other keys depart from it in different ways:
        // the dates name only the second verse, the tags leave out the third, and the notes begin
        // with the third and include Exodus-9-9, which is not marked.
        store.setStringList("markedVerses", {"Exodus-1-1", "Exodus-1-2", "Exodus-1-3"});
        store.setString("verseColors", R"({"Exodus-1-1":4278190335,"Exodus-1-2":4278190335,"Exodus-1-3":1})");
        store.setString("verseMarkDates", R"({"Exodus-1-2":"2023-12-24T18:00:00.000"})");
        store.setString("verseTags", R"({"Exodus-1-1":["night","hope"],"Exodus-1-2":["night","hope"]})");
        store.setString("verseNotes", R"({"Exodus-1-3":"c","Exodus-9-9":"loose","Exodus-1-1":"a","Exodus-1-2":"b"})");
        store.setString("verseNoteMetadata",
                        R"({"Exodus-1-1":{"title":"A","folder":"Study","tags":["hope"]},)"
                        R"("Exodus-9-9":{"title":"L","folder":"Study","tags":["hope"]},)"
                        R"("Exodus-1-2":{"title":"B","folder":"Study","tags":["hope"]}})");
        MainProvider provider(MainProvider::InitialLoad::Skip);
        testsupport::waitFor(provider.reloadUserData());

        // QString shares its buffer between copies, so equal constData() addresses mean one text
        // in memory, while equal texts at different addresses mean a duplicate. constData() does
        // not detach, so looking does not create a copy.
        QHash<QString, const QChar *> copies; // the one copy of each verse key
        for (const QString &key : provider.marks().markedVerses().values())
            copies.insert(key, key.constData());
        QCOMPARE(copies.size(), 3);
        // Exodus-9-9 has no copy among the marks. The one in the notes, second in their stored
        // order, becomes the reference that the metadata key is held against.
        copies.insert("Exodus-9-9", provider.notes().notes().keys().at(1).constData());
        for (const QStringList &keys : {provider.marks().verseColors().keys(), provider.marks().verseMarkDates().keys(),
                                        provider.marks().verseTags().keys(), provider.notes().notes().keys(),
                                        provider.notes().metadata().keys()}) {
            QVERIFY(!keys.isEmpty());
            // A key that is not in the table gives a null address and so fails too, which means an
            // unexpected verse cannot slip through.
            for (const QString &key : keys)
                QVERIFY2(key.constData() == copies.value(key), qPrintable(key));
        }
        QCOMPARE(provider.notes().notes().keys(), QStringList({"Exodus-1-3", "Exodus-9-9", "Exodus-1-1", "Exodus-1-2"}));
        // Here the lists themselves are compared, not just their texts: two verses with equal tags
        // share one list.
        const QStringList first = provider.marks().verseTags().value("Exodus-1-1");
        QCOMPARE(provider.marks().verseTags().value("Exodus-1-2").constData(), first.constData());
        const NoteMetadata *a = provider.notes().metadata().find("Exodus-1-1");
        const NoteMetadata *b = provider.notes().metadata().find("Exodus-1-2");
        QVERIFY(a && b);
        QCOMPARE(a->folder.constData(), b->folder.constData());
        QCOMPARE(a->tags.constData(), b->tags.constData());
        // Sharing also crosses records: "hope" as a note's tag and "hope" as the last tag of a
        // verse are the same text.
        QCOMPARE(a->tags.first().constData(), first.last().constData());
    }

    void history_data()
    {
        QTest::addColumn<QStringList>("before"); // newest first
        QTest::addColumn<QString>("added");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("written");
        // Built from "Psalms 20" down to "Psalms 1", because the list is newest first.
        QStringList twenty;
        for (int c = 20; c >= 1; --c)
            twenty << QStringLiteral("Psalms %1").arg(c);
        QTest::newRow("first entry") << QStringList{} << "Genesis 1" << QStringList{"Genesis 1"} << true;
        // Adding the entry that is already in front changes nothing, so neither a write nor a
        // signal is expected.
        QTest::newRow("already first") << QStringList{"Genesis 1", "Genesis 2"} << "Genesis 1"
                                       << QStringList{"Genesis 1", "Genesis 2"} << false;
        QTest::newRow("moves to the front") << QStringList{"Genesis 1", "Genesis 2", "Genesis 3"} << "Genesis 2"
                                            << QStringList{"Genesis 2", "Genesis 1", "Genesis 3"} << true;
        // mid(0, 19) keeps Psalms 20 to Psalms 2. With the new entry in front the list has 20
        // again, and Psalms 1 is the one that falls out.
        QTest::newRow("a 21st drops the oldest") << twenty << "Psalms 21"
                                                 << (QStringList{"Psalms 21"} + twenty.mid(0, 19)) << true;
    }
    // Uses ReadingHistory on its own UserDataStore, without a provider, so the signals and writes
    // counted here come from add() alone.
    void history()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, added);
        QFETCH(bool, written);
        PreferenceStore::instance().setStringList("recentHistory_KJV", before);
        PreferenceStore::instance().setStringList("recentHistory_AMH", {"ኦሪት ዘፍጥረት 1"});
        UserDataStore records;
        ReadingHistory history(records);
        history.load({"KJV", "AMH"});
        // Written after the load, so the history still works from the entries in memory. If add()
        // writes, the marker is replaced; if it does not, the marker is still there to be found.
        PreferenceStore::instance().setStringList("recentHistory_KJV", {"marker"}); // shows whether it is written
        QSignalSpy changed(&history, &ReadingHistory::historyChanged);
        history.add("KJV", added);
        // QTEST compares with the data column of that name, which is why "after" is not fetched
        // above.
        QTEST(history.recent("KJV"), "after");
        QCOMPARE(changed.count(), written ? 1 : 0);
        QCOMPARE(PreferenceStore::instance().getStringList("recentHistory_KJV") != QStringList{"marker"}, written);
        if (written)
            QTEST(*PreferenceStore::instance().getStringList("recentHistory_KJV"), "after");
        QCOMPARE(history.recent("AMH"), QStringList{"ኦሪት ዘፍጥረት 1"}); // per version

        // Clearing removes the key itself and does not leave an empty list stored.
        history.clear("KJV");
        QVERIFY(history.recent("KJV").isEmpty());
        QVERIFY(!PreferenceStore::instance().contains("recentHistory_KJV"));
    }

    // A read that comes back after its store has gone (each test ends with its own) ends with what
    // it read, without asking the store that is gone whether the records changed meanwhile.
    void aReadOutlivingItsStoreEnds()
    {
        PreferenceStore::instance().setStringList("markedVerses", {"Genesis-1-1"});
        QVERIFY(PreferenceStore::instance().flush());
        // A QCoro task starts running when it is called, not when it is awaited, so the read is
        // already under way when the next line drops the store.
        QCoro::Task<UserRecords::Read> reading = UserRecords::readOnWorker();
        PreferenceStore::resetInstanceForTests(); // waits for the read's job, then drops the store
        const UserRecords::Read records = testsupport::waitFor(std::move(reading));
        // Checked before it is dereferenced below; it is set only if the marked verses were
        // actually read.
        QVERIFY(records.marks.marked);
        QCOMPARE(records.marks.marked->values(), QStringList{"Genesis-1-1"});
    }

private:
    std::unique_ptr<TestFolders> m_folders;
};

// The class with Q_OBJECT is declared in this .cpp and not in a header, so the moc output has to
// be included after it.
VELTRANE_TEST_GUILESS_MAIN(TestUserData)
#include "tst_userdata.moc"
