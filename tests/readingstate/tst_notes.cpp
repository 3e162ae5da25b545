// Notes: the metadata record and its lenient stored form, local ISO-8601 times, adding, updating and
// deleting notes, their tags and folders, loading and saving through NoteService, and the note editor's
// starting fields (editing from the reader keeps a note's title, folder and tags).

#include "TestSupport.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "providers/MainProvider.h"
#include "services/NoteService.h"
#include "utils/IsoDateTime.h"

#include <QSignalSpy>
#include <QtTest/QtTest>

using namespace testsupport;

namespace {
// Time the clock is set to before each test. The 250 ms are deliberately not zero: code that cut a
// time to whole seconds would fail the comparisons with this value.
const QDateTime now(QDate(2024, 5, 1), QTime(8, 30, 0, 250));

// Gives a time in the local zone, which is what QDateTime assumes when no zone is passed. Expected
// values built here therefore hold on a machine in any time zone.
QDateTime local(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}
} // namespace

// Qt Test runs the private slots as tests, apart from init, cleanup and those ending in _data. A
// slot with a _data partner runs once per row, and init and cleanup surround each such run, so
// rows share no folders and no advanced clock.
class TestNotes : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_folders = std::make_unique<TestFolders>();
        Clock::setNowForTests(now);
    }
    void cleanup()
    {
        // The test time is global state. A test that moved it on with advanceForTests would
        // otherwise hand the moved clock to whatever runs afterwards.
        Clock::resetForTests();
        m_folders.reset();
    }

    void isoTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("time"); // invalid: does not parse
        QTest::newRow("milliseconds") << "2024-01-02T03:04:05.006" << local(2024, 1, 2, 3, 4, 5, 6);
        // The fraction is cut to milliseconds, not rounded: .006789 gives 6 ms, where rounding
        // would give 7.
        QTest::newRow("microseconds") << "2024-01-02T03:04:05.006789" << local(2024, 1, 2, 3, 4, 5, 6);
        QTest::newRow("blank for T, no fraction") << "2024-01-02 03:04:05" << local(2024, 1, 2, 3, 4, 5);
        QTest::newRow("date only") << "2024-01-02" << local(2024, 1, 2, 0, 0, 0);
        QTest::newRow("hours and minutes") << "2024-01-02T03:04" << local(2024, 1, 2, 3, 4, 0);
        // QDateTime compares moments, not zones, so this row and the next check that the parsed
        // time is the right instant. They would not notice which zone the result is expressed in.
        QTest::newRow("UTC") << "2024-01-02T03:04:05Z" << QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC).toLocalTime();
        // 03:04:05 at three hours ahead of UTC is 00:04:05 UTC, so the offset has to be
        // subtracted.
        QTest::newRow("offset") << "2024-01-02T03:04:05+03:00"
                                << QDateTime(QDate(2024, 1, 2), QTime(0, 4, 5), Qt::UTC).toLocalTime();
        QTest::newRow("a word") << "yesterday" << QDateTime();
        // February 2024 ends on the 29th. The date must be refused, not rolled over into March.
        QTest::newRow("no such day") << "2024-02-30T00:00:00" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void isoTimes()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, time);
        const std::optional<QDateTime> parsed = IsoDateTime::parse(text);
        // Comparing has_value with isValid lets one table cover both outcomes: an invalid expected
        // time stands for "no result". The value is read below only when there is one.
        QCOMPARE(parsed.has_value(), time.isValid());
        if (parsed)
            QCOMPARE(*parsed, time);
    }

    void metadataFromStoredObject_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QDateTime>("createdAt");
        QTest::addColumn<QDateTime>("updatedAt");
        // With no stored times both fall back to the clock, which init has fixed, so the expected
        // value can be exact.
        QTest::newRow("empty object") << QByteArray("{}") << "" << "" << QStringList{} << now << now;
        QTest::newRow("complete") << QByteArray(R"({"title":"T","folder":"F","tags":["a","b"],"createdAt":"2024-01-02T03:04:05.006","updatedAt":"2024-01-03T03:04:05.000"})")
                                  << "T" << "F" << QStringList{"a", "b"} << local(2024, 1, 2, 3, 4, 5, 6) << local(2024, 1, 3, 3, 4, 5);
        // Each time falls back on its own: createdAt becomes the current time while the readable
        // updatedAt is kept. The result may thus say that a note was created in May and updated in
        // January.
        QTest::newRow("a word for a time") << QByteArray(R"({"createdAt":"soon","updatedAt":"2024-01-03T03:04:05.000"})")
                                           << "" << "" << QStringList{} << now << local(2024, 1, 3, 3, 4, 5);
        QTest::newRow("numbers in text form") << QByteArray(R"({"title":42,"tags":[5,"x"]})") << "42" << "" << QStringList{"5", "x"} << now << now;
        QTest::newRow("nulls") << QByteArray(R"({"title":null,"folder":null,"tags":null})") << "" << "" << QStringList{} << now << now;
        // Reading takes the stored strings as they are: blanks stay and the repeated tag is not
        // merged. Trimming and merging belong to adding a note, see addingUpdatingAndDeleting.
        QTest::newRow("not trimmed") << QByteArray(R"({"title":" T ","tags":[" a "," a "]})") << " T " << "" << QStringList{" a ", " a "} << now << now;
    }
    void metadataFromStoredObject()
    {
        QFETCH(QByteArray, json);
        // The parse result is dereferenced unchecked, so each row's text must be valid JSON. Rows
        // that test bad content have to be wrong in shape, not in syntax.
        const NoteMetadata metadata = NoteMetadata::fromJson(*Json::parse(json));
        QTEST(metadata.title, "title");
        QTEST(metadata.folder, "folder");
        QTEST(metadata.tags, "tags");
        QTEST(metadata.createdAt, "createdAt");
        QTEST(metadata.updatedAt, "updatedAt");
    }

    // Limits of the leniency. A null for the tags counts as an empty list, but a text in their
    // place throws, and so does a top-level value that is no object.
    void metadataThatCannotBeRead_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("tags as text") << QByteArray(R"({"tags":"faith"})");
        // The quotes belong to the JSON: the text parses as a string value, so the exception comes
        // from reading the metadata, not from the parser.
        QTest::newRow("not an object") << QByteArray(R"("oops")");
    }
    void metadataThatCannotBeRead()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(AppError, NoteMetadata::fromJson(*Json::parse(json)));
    }

    void metadataStoredForm()
    {
        const NoteMetadata metadata{"Title", "Folder", {"a"}, local(2024, 1, 2, 3, 4, 5, 6), local(2024, 1, 3, 0, 0, 0)};
        // Compares the exact bytes, which pins the key order and the three fraction digits:
        // midnight is written with .000 too.
        QCOMPARE(Json::dump(metadata.toJson()),
                 QByteArray(R"({"title":"Title","folder":"Folder","tags":["a"],"createdAt":"2024-01-02T03:04:05.006","updatedAt":"2024-01-03T00:00:00.000"})"));
        QCOMPARE(NoteMetadata::fromJson(metadata.toJson()), metadata);
    }

    void addingUpdatingAndDeleting()
    {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        QSignalSpy changed(&provider.notes(), &NoteStore::notesChanged);
        // After trimming, " faith" and "faith " are the same tag, so one is kept at the place of
        // the first; the empty tag is dropped. Folder and title lose their outer blanks as well.
        provider.notes().add("Genesis-1-1", "first", "  Study ", {" faith", "", "hope", "faith "}, " Title ");
        NoteMetadata metadata = provider.notes().metadata().value("Genesis-1-1");
        QCOMPARE(metadata, (NoteMetadata{"Title", "Study", {"faith", "hope"}, now, now}));
        // One signal for the whole addition, though both the text and the metadata changed.
        QCOMPARE(changed.count(), 1);

        // Updating keeps the creation time; adding again starts afresh.
        Clock::advanceForTests(60'000);
        provider.notes().update("Genesis-1-1", "second", "Study", {"faith"}, "Title");
        metadata = provider.notes().metadata().value("Genesis-1-1");
        QCOMPARE(provider.notes().notes().value("Genesis-1-1"), QString("second"));
        QCOMPARE(metadata.createdAt, now);
        // The clock now stands 60 seconds after the creation time, so the two fields can be told
        // apart.
        QCOMPARE(metadata.updatedAt, Clock::now());
        provider.notes().add("Genesis-1-1", "third");
        QCOMPARE(provider.notes().metadata().value("Genesis-1-1").createdAt, Clock::now());

        // Updating a key without a note does nothing.
        changed.clear();
        provider.notes().update("Exodus-1-1", "none");
        QVERIFY(!provider.notes().notes().contains("Exodus-1-1"));
        QCOMPARE(changed.count(), 0);

        // No save is called here: adding has already written the texts to the preferences. The
        // missing Exodus key shows that the ignored update left no trace there either.
        QCOMPARE(PreferenceStore::instance().getString("verseNotes"), QString(R"({"Genesis-1-1":"third"})"));
        provider.notes().remove("Genesis-1-1");
        QVERIFY(provider.notes().notes().isEmpty() && provider.notes().metadata().isEmpty());
        // After the last note is gone an empty object is stored; the key itself stays.
        QCOMPARE(PreferenceStore::instance().getString("verseNotes"), QString("{}"));
        QCOMPARE(PreferenceStore::instance().getString("verseNoteMetadata"), QString("{}"));
    }

    void tagsAndFolders()
    {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        provider.notes().loadMetadata(*Json::parse(R"({
            "A-1-1": {"folder": " Sermons ", "tags": ["faith", "  ", "hope"]},
            "A-1-2": {"folder": "Sermons", "tags": ["faith", " love "]},
            "A-1-3": {"folder": "  "}})"));
        // Tags are listed once each in the order of first appearance, without the blank one, but "
        // love " keeps its blanks because loaded metadata is not trimmed.
        QCOMPARE(provider.notes().tags(), QStringList({"faith", "hope", " love "}));
        // Folders are trimmed before they are compared, so " Sermons " and "Sermons" are one
        // folder, and the folder made of blanks is left out.
        QCOMPARE(provider.notes().folders(), QStringList{"Sermons"});
    }

    void loadingNotes()
    {
        PreferenceStore &store = PreferenceStore::instance();
        MainProvider provider(MainProvider::InitialLoad::Skip);
        provider.notes().add("Genesis-1-1", "in memory", "F");

        // Nothing stored: the note texts stay, the metadata is emptied.
        store.remove("verseNotes");
        // Adding the note above stored it, so both keys have to go to reach the state in which
        // nothing is stored.
        store.remove("verseNoteMetadata");
        NoteService::loadNotes(provider.notes());
        QCOMPARE(provider.notes().notes().keys(), QStringList{"Genesis-1-1"});
        QVERIFY(provider.notes().metadata().isEmpty());

        // Stored: both replace what is held; a value in number form is taken as text, an entry that
        // is not an object is skipped.
        store.setString("verseNotes", R"({"Exodus-1-1":"stored","Exodus-1-2":7})");
        store.setString("verseNoteMetadata", R"({"Exodus-1-1":{"title":"T"},"Exodus-1-2":"text"})");
        NoteService::loadNotes(provider.notes());
        // The Genesis note held in memory is gone: stored notes replace the map and are not merged
        // into it.
        QCOMPARE(provider.notes().notes().keys(), QStringList({"Exodus-1-1", "Exodus-1-2"}));
        QCOMPARE(provider.notes().notes().value("Exodus-1-2"), QString("7"));
        QCOMPARE(provider.notes().metadata().keys(), QStringList{"Exodus-1-1"});
    }

    void savingAnEmptyMetadataMap()
    {
        UserDataStore store;
        store.writeObject("verseNoteMetadata", OJson::object());
        QCOMPARE(PreferenceStore::instance().getString("verseNoteMetadata"), QString("{}"));
    }

    void editingFromTheReaderKeepsTheMetadata_data()
    {
        QTest::addColumn<int>("verseEnd"); // 0: a single verse
        QTest::newRow("single verse") << 0;
        QTest::newRow("verse range") << 4;
    }
    void editingFromTheReaderKeepsTheMetadata()
    {
        QFETCH(int, verseEnd);
        const Verse verse("Genesis", 1, 2, "text", verseEnd ? std::optional<int>(verseEnd) : std::nullopt);
        // The key of a range ends with its last verse, so a note on verses 2 to 4 is separate from
        // one on verse 2. A draft looked up under the wrong key would come back without title,
        // folder and tags.
        const QString key = verseEnd ? "Genesis-1-2-4" : "Genesis-1-2";
        MainProvider provider(MainProvider::InitialLoad::Skip);
        provider.notes().add(key, "old text", "Study", {"faith", "hope"}, "My title");

        // The reader opens the editor with the note text and no metadata.
        const NoteDraft draft = NoteService::draftFor(provider.notes(), verse, provider.notes().notes().value(key));
        QVERIFY(draft.editing);
        QCOMPARE(draft.title, QString("My title"));
        QCOMPARE(draft.folder, QString("Study"));
        // The draft holds the tags as one line of text for the input field; tagList splits it
        // again when the note is saved below.
        QCOMPARE(draft.tags, QString("faith, hope"));

        // Moves the clock so that the comparison below can tell the kept creation time from the
        // new update time.
        Clock::advanceForTests(1000);
        provider.notes().update(key, "new text", draft.folder, draft.tagList(), draft.title);
        const NoteMetadata metadata = provider.notes().metadata().value(key);
        QCOMPARE(metadata, (NoteMetadata{"My title", "Study", {"faith", "hope"}, now, Clock::now()}));
        QCOMPARE(provider.notes().notes().value(key), QString("new text"));
    }

    void editorStartingFields()
    {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        provider.notes().add("Genesis-1-2", "text", "Stored folder", {}, "Stored title");
        const Verse verse("Genesis", 1, 2, "v");

        // Metadata given (the notes page): it is the one used.
        const NoteMetadata given{"Given", "", {"x"}, now, now};
        // The same key also has "Stored title" in the store, so this shows which of the two
        // sources wins.
        QCOMPARE(NoteService::draftFor(provider.notes(), verse, QString("text"), given).title, QString("Given"));
        // A new note starts empty even when metadata without a note is held.
        provider.notes().remove("Genesis-1-2");
        provider.notes().loadMetadata(*Json::parse(R"({"Genesis-1-2":{"title":"orphan"}})"));
        // No note text marks the draft as a new note, so the title "orphan" held under the same
        // key must not show up in it.
        const NoteDraft fresh = NoteService::draftFor(provider.notes(), verse, std::nullopt);
        QVERIFY(!fresh.editing);
        QVERIFY(fresh.title.isEmpty() && fresh.text.isEmpty());
    }

    void tagsField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("tags");
        // Splitting at the commas gives " faith ", " ", "prayer" and "faith". Trimming empties the
        // second piece, which is dropped, and makes the last a repeat of the first.
        QTest::newRow("blanks, empty pieces, repeats") << " faith , ,prayer,faith" << QStringList{"faith", "prayer"};
        // Repeats are found with regard to case, so both spellings stay.
        QTest::newRow("case kept") << "Faith, faith" << QStringList{"Faith", "faith"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void tagsField()
    {
        QFETCH(QString, field);
        NoteDraft draft;
        draft.tags = field;
        QTEST(draft.tagList(), "tags");
    }

private:
    std::unique_ptr<TestFolders> m_folders;
};

VELTRANE_TEST_GUILESS_MAIN(TestNotes)
#include "tst_notes.moc"
