// Audio sources and verse timings: which versions have audio, the addresses of a chapter's
// recording, the book table, the timing entries and their checks, the verse at a position, and the
// timing table's one shared load.

#include "TestSupport.h"
#include "models/AudioChapterTiming.h"
#include "platform/AppError.h"
#include "platform/Json.h"
#include "services/AudioSources.h"
#include "services/AudioTimingService.h"
#include "utils/BookNameMapping.h"

#include <QtTest/QtTest>

using namespace testsupport;

namespace {
// Both bases serve twice: initTestCase puts them in the environment and the address rows build
// their expected results from them. They carry no trailing slash because the rows append paths
// that begin with one.
const QString releaseBase = QStringLiteral("https://files.example/veltrane/bible-data");
const QString outsideBase = QStringLiteral("https://audio.example");

// Parses a literal and hands it to the same fromJson that timingEntries checks. The parse result
// is dereferenced without a test, so pass only well-formed JSON, and only entries that fromJson
// accepts, since it throws AppError for the rest.
AudioChapterTiming timingOf(const char *json)
{
    return AudioChapterTiming::fromJson(*Json::parse(json));
}

// Three entries with a pause after the first: 1 at 1000-2000, 2 at 2500-4000, 5 (5-6) at 4000-6000.
const char *threeEntries = R"({"durationMs": 7000, "verses": [
    {"verse": 1, "startMs": 1000, "endMs": 2000},
    {"verse": 2, "verseEnd": 4, "startMs": 2500, "endMs": 4000},
    {"verse": 5, "verseEnd": 6, "startMs": 4000, "endMs": 6000}]})";

// Each key is the audio version's name, the book code and the chapter, joined by slashes. The two
// GEN/1 entries differ in duration (60000 and 30000) and in length (one verse and two), so a
// lookup under the wrong version shows. GEN/2 repeats verse 2 and is therefore refused, which must
// not spoil the other entries of the table.
const char *timingTable = R"({
    "wordproject/GEN/1": {"durationMs": 60000, "verses": [{"verse": 1, "startMs": 0, "endMs": 5000}]},
    "youversion/GEN/1": {"durationMs": 30000, "verses": [{"verse": 1, "startMs": 0, "endMs": 4000},
                                                          {"verse": 2, "startMs": 4000, "endMs": 9000}]},
    "wordproject/GEN/2": {"durationMs": 60000, "verses": [{"verse": 2, "startMs": 0, "endMs": 5000},
                                                           {"verse": 2, "startMs": 5000, "endMs": 9000}]}
})";

// Waits for the load to finish, so that a test can treat it as a plain call. An empty optional
// means that there is no timing for the chapter.
std::optional<AudioChapterTiming> loadTiming(AudioTimingService &service, AudioVersion version, const QString &book,
                                             const QString &language, int chapter)
{
    return testsupport::waitFor(service.load(version, book, language, chapter));
}
} // namespace

// Qt Test runs the private slots. A slot whose name ends in _data fills a table, and the slot of
// the same name without that ending then runs once for each row, fetching the columns by name. A
// column's name and type must therefore agree with its QFETCH.
class TestAudioSources : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the other slots, so both bases are set before any address is asked
    // for.
    void initTestCase()
    {
        // The release base gets a trailing slash here and the outside base does not. The expected
        // release addresses have a single slash at that place, so the rows also prove that a
        // trailing slash in the setting is not doubled.
        qputenv("VELTRANE_RELEASE_ASSET_BASE", releaseBase.toUtf8() + "/");
        qputenv("VELTRANE_OUTSIDE_AUDIO_BASE", outsideBase.toUtf8());
    }

    // An empty source stands for a version without audio.
    void versionsWithAudio_data()
    {
        QTest::addColumn<QString>("versionId");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("source");
        QTest::newRow("NASV") << "NASV" << "am" << "youversion";
        // English has no audio of its own, as the KJV row shows, so this match rests on the
        // version id alone, whatever its case.
        QTest::newRow("NASV in lower case, any language") << "nasv" << "en" << "youversion";
        QTest::newRow("NASV in mixed case") << "NaSv" << "om" << "youversion";
        // The language decides here. NASV is Amharic too in the first row yet gives youversion, so
        // the id has to win over the language.
        QTest::newRow("any Amharic version") << "AMH" << "am" << "wordproject";
        QTest::newRow("English") << "KJV" << "en" << "";
        QTest::newRow("Afaan Oromo") << "ORO" << "om" << "";
    }
    void versionsWithAudio()
    {
        QFETCH(QString, versionId);
        QFETCH(QString, language);
        QFETCH(QString, source);
        const std::optional<AudioVersion> version = audioVersionForBible(versionId, language);
        // A missing version becomes a null QString, which Qt compares as equal to the empty text
        // in the table.
        QCOMPARE(version ? audioVersionName(*version) : QString(), source);
        // The name must lead back to the same version. Rows without audio have no name to look up
        // and skip this.
        if (version)
            QCOMPARE(audioVersionFromName(source), version);
    }

    // An empty primary or fallback means that no address is returned at all.
    void addresses_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("fallback");
        const QString release = releaseBase + "/releases/download/";
        // Release files are named by book code and a chapter padded to three digits, so chapter 1
        // becomes GEN_001. The fallback is the same file name under a second release tag.
        QTest::newRow("release Genesis 1") << "youversion" << "Genesis" << "en" << 1 << release + "audio-v1/GEN_001.mp3"
                                           << release + "audio-v1-patch/GEN_001.mp3";
        QTest::newRow("release Psalm 119") << "youversion" << "Psalms" << "en" << 119 << release + "audio-v1/PSA_119.mp3"
                                           << release + "audio-v1-patch/PSA_119.mp3";
        // The Amharic name must resolve to the same code, PSA, as the English one in the row
        // above.
        QTest::newRow("release Psalm 5, Amharic name") << "youversion" << "መዝሙረ ዳዊት" << "am" << 5
                                                       << release + "audio-v1/PSA_005.mp3" << release + "audio-v1-patch/PSA_005.mp3";
        QTest::newRow("release Revelation 22") << "youversion" << "Revelation" << "en" << 22 << release + "audio-v1/REV_022.mp3"
                                               << release + "audio-v1-patch/REV_022.mp3";
        // The outside address uses a book number that starts at 1: Psalms has index 18 in the book
        // table and appears as 19. The chapter is not padded, and this source has no fallback.
        QTest::newRow("outside Psalm 5") << "wordproject" << "መዝሙረ ዳዊት" << "am" << 5 << outsideBase + "/bibles/app/audio/17/19/5.mp3" << "";
        QTest::newRow("outside Genesis 1, blanks around") << "wordproject" << " ኦሪት ዘፍጥረት " << "am" << 1
                                                          << outsideBase + "/bibles/app/audio/17/1/1.mp3" << "";
        // A variant spelling must still find its book. Nehemiah is number 16 here, that is index
        // 15.
        QTest::newRow("outside Nehemiah, other spelling") << "wordproject" << "መጽሐፈ ነሀምያ" << "am" << 2
                                                          << outsideBase + "/bibles/app/audio/17/16/2.mp3" << "";
        QTest::newRow("outside Judges, other spelling") << "wordproject" << "መጽሐፈ መሳፍንት" << "am" << 21
                                                        << outsideBase + "/bibles/app/audio/17/7/21.mp3" << "";
        // Chapters below 1 and books that cannot be placed give neither address, whichever the
        // source.
        QTest::newRow("chapter 0") << "youversion" << "Genesis" << "en" << 0 << "" << "";
        QTest::newRow("negative chapter") << "wordproject" << "ኦሪት ዘፍጥረት" << "am" << -1 << "" << "";
        QTest::newRow("unplaceable book") << "youversion" << "Tobit" << "en" << 1 << "" << "";
        QTest::newRow("unplaceable Amharic book") << "wordproject" << "መጽሐፈ ጦቢት" << "am" << 1 << "" << "";
    }
    void addresses()
    {
        QFETCH(QString, source);
        QFETCH(QString, book);
        QFETCH(QString, language);
        QFETCH(int, chapter);
        QFETCH(QString, primary);
        QFETCH(QString, fallback);
        // The dereference relies on every row naming a known source; a new row with any other name
        // would break it.
        const AudioVersion version = *audioVersionFromName(source);
        const std::optional<QUrl> url = audioUrlFor(version, book, language, chapter);
        const std::optional<QUrl> second = audioFallbackUrlFor(version, book, language, chapter);
        QCOMPARE(url ? url->toString() : QString(), primary);
        QCOMPARE(second ? second->toString() : QString(), fallback);
    }

    // Indexes start at 0, and the Old Testament ends with Malachi at 38, so Matthew is 39. The
    // rows include both sides of that border, the first and last book, and several books with a
    // single chapter.
    void bookTable_data()
    {
        QTest::addColumn<QString>("english");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("chapters");
        QTest::newRow("Genesis") << "Genesis" << 0 << "GEN" << 50;
        QTest::newRow("Ruth") << "Ruth" << 7 << "RUT" << 4;
        QTest::newRow("Psalms") << "Psalms" << 18 << "PSA" << 150;
        QTest::newRow("Song of Solomon") << "Song of Solomon" << 21 << "SNG" << 8;
        QTest::newRow("Obadiah") << "Obadiah" << 30 << "OBA" << 1;
        QTest::newRow("Malachi") << "Malachi" << 38 << "MAL" << 4;
        QTest::newRow("Matthew") << "Matthew" << 39 << "MAT" << 28;
        QTest::newRow("Philemon") << "Philemon" << 56 << "PHM" << 1;
        QTest::newRow("2 John") << "2 John" << 62 << "2JN" << 1;
        QTest::newRow("3 John") << "3 John" << 63 << "3JN" << 1;
        QTest::newRow("Jude") << "Jude" << 64 << "JUD" << 1;
        QTest::newRow("Revelation") << "Revelation" << 65 << "REV" << 22;
    }
    void bookTable()
    {
        QFETCH(QString, english);
        QFETCH(int, index);
        QFETCH(QString, code);
        QFETCH(int, chapters);
        // The index found from the name is the key to both other lookups, so the three must use
        // the same order of books.
        QCOMPARE(canonicalBookIndex(english, QStringLiteral("en")), index);
        QCOMPARE(audioBookCode(index), code);
        QCOMPARE(bookChapterCount(index), chapters);
    }

    void chapterCountsCoverTheCanon()
    {
        int oldTestament = 0;
        int newTestament = 0;
        // Indexes 0 to 38 add to the first sum and 39 to 65 to the second. The totals also cover
        // the books that have no row in bookTable_data.
        for (int index = 0; index < 66; ++index)
            (index < 39 ? oldTestament : newTestament) += bookChapterCount(index);
        QCOMPARE(oldTestament, 929);
        QCOMPARE(newTestament, 260);
        // An index just outside 0 to 65 gives 0 chapters or an empty code.
        QCOMPARE(bookChapterCount(-1), 0);
        QCOMPARE(bookChapterCount(66), 0);
        QCOMPARE(audioBookCode(66), QString());
    }

    // An empty error means that the entries are accepted. Rows that expect an error carry 0
    // entries, a count that matters only if nothing is thrown.
    void timingEntries_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("entries");
        QTest::newRow("ranges and a pause") << QByteArray(threeEntries) << "" << 3;
        // The second entry starts at 5, exactly where the first ends, and the last one ends at 10,
        // the full duration. Both limits are allowed.
        QTest::newRow("start at the previous end")
            << QByteArray(R"({"durationMs": 10, "verses": [{"verse": 1, "startMs": 0, "endMs": 5}, {"verse": 2, "startMs": 5, "endMs": 10}]})")
            << "" << 2;
        QTest::newRow("verse repeated")
            << QByteArray(R"({"durationMs": 10, "verses": [{"verse": 1, "startMs": 0, "endMs": 5}, {"verse": 1, "startMs": 5, "endMs": 9}]})")
            << "Invalid audio verse boundaries" << 0;
        // Verse 3 is greater than the previous entry's first verse, 1, but not than its range end,
        // 3. The order is therefore checked against the end of the range.
        QTest::newRow("verse inside the previous range")
            << QByteArray(R"({"durationMs": 10, "verses": [{"verse": 1, "verseEnd": 3, "startMs": 0, "endMs": 5}, {"verse": 3, "startMs": 5, "endMs": 9}]})")
            << "Invalid audio verse boundaries" << 0;
        QTest::newRow("overlapping in time")
            << QByteArray(R"({"durationMs": 10, "verses": [{"verse": 1, "startMs": 0, "endMs": 5}, {"verse": 2, "startMs": 4, "endMs": 9}]})")
            << "Invalid audio verse boundaries" << 0;
        QTest::newRow("range ending before it starts")
            << QByteArray(R"({"durationMs": 10, "verses": [{"verse": 3, "verseEnd": 2, "startMs": 0, "endMs": 5}]})")
            << "Invalid audio verse boundaries" << 0;
        QTest::newRow("no length") << QByteArray(R"({"durationMs": 10, "verses": [{"verse": 1, "startMs": 5, "endMs": 5}]})")
                                   << "Invalid audio verse boundaries" << 0;
        // The end, 11, is one past the duration of 10.
        QTest::newRow("beyond the recording") << QByteArray(R"({"durationMs": 10, "verses": [{"verse": 1, "startMs": 0, "endMs": 11}]})")
                                              << "Invalid audio verse boundaries" << 0;
        QTest::newRow("no entries") << QByteArray(R"({"durationMs": 10, "verses": []})") << "Empty audio chapter timing" << 0;
        // A duration of 0 with no verses counts as empty, while a duration that is missing
        // altogether counts as malformed, as a later row shows.
        QTest::newRow("no duration") << QByteArray(R"({"durationMs": 0, "verses": []})") << "Empty audio chapter timing" << 0;
        // A fraction is refused, not rounded to a whole millisecond.
        QTest::newRow("real number") << QByteArray(R"({"durationMs": 10, "verses": [{"verse": 1, "startMs": 0.5, "endMs": 5}]})")
                                     << "Invalid audio chapter timing" << 0;
        QTest::newRow("verse as text") << QByteArray(R"({"durationMs": 10, "verses": [{"verse": "1", "startMs": 0, "endMs": 5}]})")
                                       << "Invalid audio chapter timing" << 0;
        QTest::newRow("missing end") << QByteArray(R"({"durationMs": 10, "verses": [{"verse": 1, "startMs": 0}]})")
                                     << "Invalid audio chapter timing" << 0;
        // verseEnd may be left out, but when present it must be a number; text is refused and not
        // ignored.
        QTest::newRow("range end as text")
            << QByteArray(R"({"durationMs": 10, "verses": [{"verse": 1, "verseEnd": "2", "startMs": 0, "endMs": 5}]})")
            << "Invalid audio chapter timing" << 0;
        QTest::newRow("missing duration") << QByteArray(R"({"verses": [{"verse": 1, "startMs": 0, "endMs": 5}]})")
                                          << "Invalid audio chapter timing" << 0;
        QTest::newRow("verses not a list") << QByteArray(R"({"durationMs": 10, "verses": {}})") << "Invalid audio chapter timing" << 0;
        QTest::newRow("entry not an object") << QByteArray(R"({"durationMs": 10, "verses": [1]})") << "Invalid audio chapter timing" << 0;
    }
    void timingEntries()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        QFETCH(int, entries);
        // Stays empty when nothing is thrown, so the one comparison at the end serves accepted and
        // refused rows alike.
        QString thrown;
        try {
            const AudioChapterTiming timing = AudioChapterTiming::fromJson(*Json::parse(json));
            QCOMPARE(timing.verses().size(), entries);
        } catch (const AppError &e) {
            thrown = e.message();
        }
        QCOMPARE(thrown, error);
    }

    void keepsTheFirstVerseOfARange()
    {
        const AudioChapterTiming timing = timingOf(threeEntries);
        QCOMPARE(timing.durationMs(), 7000);
        // The entry was given as verses 2 to 4 and is kept under verse 2, with its times
        // unchanged.
        QCOMPARE(timing.verses().at(1), (AudioVerseTiming{2, 2500, 4000}));
    }

    // An entry holds from its start up to the start of the next one, and the last entry up to its
    // own end.
    void verseAtPosition_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<int>("verse"); // 0: none
        QTest::newRow("before the first start") << qint64(999) << 0;
        QTest::newRow("at the first start") << qint64(1000) << 1;
        // Verse 1 ends at 2000 and the next entry starts at 2500, so 2200 still belongs to verse
        // 1.
        QTest::newRow("in the pause after an entry") << qint64(2200) << 1;
        QTest::newRow("at a start") << qint64(2500) << 2;
        // At 4000 one entry ends and the next begins; the one that begins wins.
        QTest::newRow("at a start that is the previous end") << qint64(4000) << 5;
        QTest::newRow("just before the last end") << qint64(5999) << 5;
        // The end of the last entry is exclusive, so 6000 has no verse although the recording runs
        // to 7000.
        QTest::newRow("at the last end") << qint64(6000) << 0;
        QTest::newRow("after the last end") << qint64(6500) << 0;
        QTest::newRow("negative") << qint64(-5) << 0;
    }
    void verseAtPosition()
    {
        QFETCH(qint64, position);
        QFETCH(int, verse);
        const std::optional<AudioVerseTiming> entry = timingOf(threeEntries).at(position);
        QCOMPARE(entry ? entry->verse : 0, verse);
    }

    // The recording is 7000 long, and the player's duration may differ by up to 1000 either way,
    // limits included: 6000 and 8000 match, 5999 and 8001 do not.
    void durationMatch_data()
    {
        QTest::addColumn<qint64>("playerDuration");
        QTest::addColumn<bool>("matches");
        QTest::newRow("equal") << qint64(7000) << true;
        QTest::newRow("1000 longer") << qint64(8000) << true;
        QTest::newRow("1000 shorter") << qint64(6000) << true;
        QTest::newRow("1001 longer") << qint64(8001) << false;
        QTest::newRow("1001 shorter") << qint64(5999) << false;
    }
    void durationMatch()
    {
        QFETCH(qint64, playerDuration);
        QFETCH(bool, matches);
        QCOMPARE(timingOf(threeEntries).matchesDuration(playerDuration), matches);
    }

    void timingServiceLooksUpItsChapter()
    {
        TemporaryAssets assets;
        assets.write(AudioTimingService::assetName(), timingTable);
        AudioTimingService service;
        // The Amharic book name has to be turned into GEN to reach the key wordproject/GEN/1.
        const auto amharic = loadTiming(service, AudioVersion::wordproject, QStringLiteral("ኦሪት ዘፍጥረት"), QStringLiteral("am"), 1);
        QVERIFY(amharic);
        QCOMPARE(amharic->durationMs(), 60000);
        // The same service now answers for the other version; two entries show that it was not
        // given the wordproject chapter again.
        const auto release = loadTiming(service, AudioVersion::youversion, QStringLiteral("Genesis"), QStringLiteral("en"), 1);
        QVERIFY(release);
        QCOMPARE(release->verses().size(), 2);
        // A rejected entry, a chapter without entry and an unplaceable book have no timing.
        QVERIFY(!loadTiming(service, AudioVersion::wordproject, QStringLiteral("ኦሪት ዘፍጥረት"), QStringLiteral("am"), 2));
        QVERIFY(!loadTiming(service, AudioVersion::wordproject, QStringLiteral("ኦሪት ዘፍጥረት"), QStringLiteral("am"), 3));
        // Tobit cannot be placed among the books, as in the address rows, and that gives an empty
        // result, not an error.
        QVERIFY(!loadTiming(service, AudioVersion::youversion, QStringLiteral("Tobit"), QStringLiteral("en"), 1));
    }

    // The table is read once: a broken table leaves the service without timings for good, a table
    // changed afterwards is not read again, and a new service reads it afresh.
    void timingTableIsReadOnce_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<bool>("found");
        QTest::newRow("broken") << QByteArray("{\"wordproject/GEN/1\": ") << false;
        QTest::newRow("not an object") << QByteArray("[]") << false;
        // Empty content tells the test to write no table at all.
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("good") << QByteArray(timingTable) << true;
    }
    void timingTableIsReadOnce()
    {
        QFETCH(QByteArray, first);
        QFETCH(bool, found);
        TemporaryAssets assets;
        if (!first.isEmpty())
            assets.write(AudioTimingService::assetName(), first);
        AudioTimingService service;
        const QString genesis = QStringLiteral("ኦሪት ዘፍጥረት");
        const QString amharic = QStringLiteral("am");
        // Two loads at once share the one read.
        auto one = service.load(AudioVersion::wordproject, genesis, amharic, 1);
        // This second load starts before the first has been waited for, so both are asked for
        // together.
        auto two = service.load(AudioVersion::wordproject, genesis, amharic, 1);
        QCOMPARE(testsupport::waitFor(std::move(one)).has_value(), found);
        QCOMPARE(testsupport::waitFor(std::move(two)).has_value(), found);

        // Swaps the table for one with the opposite outcome. The old service must keep its first
        // answer while the fresh one must give the reverse: after a good table, the old service
        // still finds Genesis 1 and the fresh one, reading an empty list, does not.
        assets.write(AudioTimingService::assetName(), found ? QByteArray("[]") : QByteArray(timingTable));
        QCOMPARE(loadTiming(service, AudioVersion::wordproject, genesis, amharic, 1).has_value(), found);
        AudioTimingService fresh;
        QCOMPARE(loadTiming(fresh, AudioVersion::wordproject, genesis, amharic, 1).has_value(), !found);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the output of moc has to be included here,
// after the class, for the test to link.
VELTRANE_TEST_GUILESS_MAIN(TestAudioSources)
#include "tst_audiosources.moc"
