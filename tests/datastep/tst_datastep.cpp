// The data step's converter: SWORD dumps into the version text format, the words of Christ into
// red-letter spans, Nave's Topical Bible into the built-in topics, a commentary's scripture references
// into the cross-reference database, the Strong's numbers and dictionaries into strongs.sqlite, the
// grouped file and the lexicon; spoken chapters timed from their sample counts; the built-in reading
// plans cut from the Amharic text; then the files the build made from Debian's modules.

#include "AudioChapters.h"
#include "Commentaries.h"
#include "CrossReferences.h"
#include "NaveTopics.h"
#include "ReadingPlans.h"
#include "StrongsData.h"
#include "SwordText.h"
#include "TestSupport.h"
#include "platform/Sqlite.h"
#include "utils/CommentaryPortraits.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <QDir>
#include <QRegularExpression>
#include <QtTest/QtTest>

using namespace testsupport;

namespace {
// Each call reads and parses the dump again, so tests share no parsed state and a new verse in the
// fixture reaches all the callers.
QList<SwordText::VerseRecord> sampleVerses()
{
    return SwordText::parseDump(readFile(testDataPath("datastep/sample.imp")));
}

// The verses the cross-reference tests know: whole chapters of a few books.
CrossReferences::Versification someVerses()
{
    // Only the number of verses per chapter matters here; the expected targets and skips below are
    // worked out from these numbers. John 3 must stay because the notes sit on John 3:16, and
    // Genesis 29, 30 and 31 must all stay because one range runs across them.
    const struct
    {
        const char *book;
        int chapter;
        int verses;
    } chapters[] = {{"Genesis", 1, 31}, {"Genesis", 29, 35}, {"Genesis", 30, 43}, {"Genesis", 31, 55},
                    {"Matthew", 4, 25}, {"Matthew", 10, 42}, {"Mark", 2, 28},   {"Luke", 15, 32},
                    {"John", 3, 36},    {"John", 15, 27},   {"Revelation", 4, 11}, {"Revelation", 11, 19}};
    QList<SwordText::VerseRecord> records;
    // The table gives a chapter's last verse, so the records run from 1 to that number. Verse 0 is
    // thus unknown to the versification, which the test with a note on John 3:0 relies on. The
    // content is left empty because only the verse's place is used.
    for (const auto &chapter : chapters)
        for (int verse = 1; verse <= chapter.verses; ++verse)
            records.append({QString::fromLatin1(chapter.book), chapter.chapter, verse, {}});
    return CrossReferences::Versification::of(records);
}

// A dump of one note on the verse whose markup names the references.
QByteArray noteDump(const QString &verse, const QStringList &osisRefs)
{
    // A line starting with $$$ opens an entry of the dump and holds its key. The heading entry
    // comes first so that the reader also meets a key that names no verse and must pass over it.
    QString dump = QStringLiteral("$$$[ Testament 1 Heading ]\n<milestone/>\n$$$") + verse + QLatin1Char('\n');
    // Each list item becomes one reference element, but a single item may itself hold several
    // references, such as "mt 10:6 lu 15:4". Both ways of giving several references reach the
    // reader.
    for (const QString &ref : osisRefs)
        dump += QStringLiteral("see <reference osisRef=\"%1\">%1</reference>; ").arg(ref);
    // The empty entry for John 3:17 closes the note: its text must end at the next key, and an
    // entry without text must yield no links.
    return (dump + QStringLiteral("\n$$$John 3:17\n\n")).toUtf8();
}

// The text is taken by value because remove() edits it in place. Only the tag goes and the blanks
// around it stay, so "saw[[H7200]] the light[[H216]]," becomes "saw the light,".
QString withoutTags(QString text)
{
    static const QRegularExpression tag(QStringLiteral("\\[\\[[HG][0-9]+\\]\\]"));
    return text.remove(tag);
}

QList<StrongsData::LexiconEntry> sampleDictionaries()
{
    // The flag tells the parser that the first file is the Hebrew one. Both dictionaries use plain
    // numbers that overlap, so the language is needed to tell H25 from G25.
    return StrongsData::parseDictionary(readFile(testDataPath("datastep/strongs-hebrew.imp")), true)
         + StrongsData::parseDictionary(readFile(testDataPath("datastep/strongs-greek.imp")), false);
}

QString releaseFile(const QString &name)
{
    // When the environment variable is unset the path becomes relative to the working directory.
    // Callers test that the file exists and skip if it doesn't, since a build without the SWORD
    // modules makes no such file.
    return QDir(qEnvironmentVariable("VELTRANE_SERVER_FILES")).filePath("veltrane/bible-data/releases/download/v1.0/" + name);
}

// Runs a query for its first column of its first row, with at most one text parameter, which the
// SQL must write as ?1.
qint64 scalar(SqliteConnection &db, const char *sql, const QString &parameter = {})
{
    SqliteStatement statement = db.prepare(sql);
    // A null string means that no parameter was given; an empty but non-null string is still
    // bound.
    if (!parameter.isNull())
        statement.bind(1, parameter);
    // A query without rows gives -1, which no COUNT can return. Comparing a missing row with a
    // count of 0 therefore fails instead of passing.
    return statement.next() ? statement.integer(0) : -1;
}

// Writes the runs as one string, r: for red and b: for black with | between them, so one
// comparison checks the order, colour and text of the runs and a failure prints them readably.
QString describeRuns(const QList<SwordText::Run> &runs)
{
    QStringList parts;
    for (const SwordText::Run &run : runs)
        parts << (run.isRed ? QStringLiteral("r:") : QStringLiteral("b:")) + run.text;
    return parts.join(QLatin1Char('|'));
}
} // namespace

// Runs the converters on small fixtures and in-memory input, then checks the files a build has
// made. Qt Test calls each private slot as a test; a slot whose name ends in _data fills the table
// first, and the slot of the same name then runs once per row, reading the columns with QFETCH
// under exactly the names given in addColumn. Tests of built files skip when their file is absent,
// and those that write a database do so in a temporary directory, so the tests don't depend on
// each other's order.
class TestDataStep : public QObject
{
    Q_OBJECT
private slots:
    void bookNames_data()
    {
        QTest::addColumn<QString>("sword");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("plain") << "Genesis" << "Genesis";
        QTest::newRow("Roman one") << "I Samuel" << "1 Samuel";
        QTest::newRow("Roman three") << "III John" << "3 John";
        QTest::newRow("Revelation") << "Revelation of John" << "Revelation";
        QTest::newRow("blank inside") << "Song of Solomon" << "Song of Solomon";
        // An empty expected name means that the book is refused. QString treats null and empty as
        // equal, so the converter may return either.
        QTest::newRow("outside the canon") << "Tobit" << "";
        QTest::newRow("unknown") << "Esther (Greek)" << "";
    }
    void bookNames()
    {
        QFETCH(QString, sword);
        QFETCH(QString, canonical);
        QCOMPARE(SwordText::canonicalBookName(sword), canonical);
    }

    // The texts are compared whole, so a blank too many where markup was removed fails as surely
    // as a lost word. The title is a column of its own because it must not leak into the verse's
    // words.
    void verses_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("markup and footnote removed") << "Genesis 1:4" << "And God saw the light, that it was good." << "";
        QTest::newRow("footnotes between words written without blanks")
            << "Genesis 4:1" << "The man knew Eve his wife. She conceived, and bore Cain, and said, “I have gotten a man.”" << "";
        QTest::newRow("paragraph sign removed") << "Genesis 1:6" << "And God said, Let there be a firmament." << "";
        QTest::newRow("numbered book renamed") << "1 Samuel 1:1" << "Now there was a certain man of Ramathaim-zophim, of mount Ephraim." << "";
        QTest::newRow("psalm title") << "Psalms 3:1" << "LORD, how are they increased! Many are they." << "A Psalm of David, when he fled.";
        // The sample's heading stands before the first verse, under verse 0. It has to end up as
        // the title of verse 1, because verse 0 has no place in the version text.
        QTest::newRow("title of verse 0 moves to verse 1") << "Psalms 119:1" << "Blessed are the undefiled in the way." << "א ALEPH.";
        QTest::newRow("speaker label removed") << "Song of Solomon 1:2" << "Let him kiss me; for your love is better than wine." << "";
        QTest::newRow("quotation kept, cross reference removed")
            << "Matthew 4:4" << "But he answered, “It is written, ‘Man shall not live by bread alone.’”" << "";
        QTest::newRow("subscription after the words left out") << "Romans 16:27" << "To God only wise, be glory. Amen." << "";
        QTest::newRow("entity decoded") << "Revelation 22:21" << "The grace of our Lord & Saviour be with you all. Amen." << "";
    }
    void verses()
    {
        QFETCH(QString, reference);
        QFETCH(QString, text);
        QFETCH(QString, title);
        for (const SwordText::VerseRecord &record : sampleVerses()) {
            // The reference is rebuilt from the record's own fields, so a book that kept its SWORD
            // name, such as "I Samuel", is never found and the row fails.
            if (QStringLiteral("%1 %2:%3").arg(record.book).arg(record.chapter).arg(record.verse) != reference)
                continue;
            QCOMPARE(record.content.text(), text);
            QCOMPARE(record.content.title, title);
            // Leaving at the match makes the failure below reachable only when no record has the
            // reference; a row can't pass merely because its verse was lost in parsing.
            return;
        }
        QFAIL("verse not found");
    }

    void versionTextKeepsTheOrderAndLeavesOutEmptyVerses()
    {
        // The result is an ordered JSON object, so its iteration order is the order in which the
        // books were inserted.
        const SwordText::OJson version = SwordText::versionJson(sampleVerses());
        QStringList books;
        for (auto it = version.begin(); it != version.end(); ++it)
            books << QString::fromStdString(it.key());
        // A container sorted by key would put "1 Samuel" before "Genesis", so this list shows that
        // the order of the dump was kept.
        QCOMPARE(books, QStringList({"Genesis", "1 Samuel", "Psalms", "Song of Solomon", "Matthew", "Romans", "Revelation"}));
        // Chapter 17 must have no key at all; an empty object left in its place would fail here.
        QVERIFY(!version["Matthew"].contains("17"));
        QCOMPARE(version["Psalms"]["3"]["1"]["title"].get<std::string>(), std::string("A Psalm of David, when he fled."));
        // A verse takes one of two shapes: a plain string, or an object with a title as for Psalms
        // 3:1 above. Readers of the file have to handle both, as the check of the built KJV
        // further down does.
        QVERIFY(version["Genesis"]["1"]["4"].is_string());
    }

    void wordsOfChristBecomeSpans()
    {
        const SwordText::OJson spans = SwordText::redLetterSpans(sampleVerses());
        // Just two verses of the sample have red words. Verses without any must get no entry, so
        // an all-black verse that slipped in would change this count.
        QCOMPARE(spans.size(), size_t(2));
        for (const SwordText::VerseRecord &record : sampleVerses()) {
            // The chapter isn't tested, so the sample may hold only one verse numbered 4 in
            // Matthew that this expectation fits. The same goes for verse 36 below.
            if (record.book == u"Matthew" && record.verse == 4)
                QCOMPARE(describeRuns(record.content.runs),
                         QStringLiteral("b:But he answered, |r:“It is written, ‘Man shall not live by bread alone.’”"));
            if (record.book == u"Matthew" && record.verse == 36) // another speaker's quotation stays black
                QCOMPARE(describeRuns(record.content.runs),
                         QStringLiteral("b:Then cometh Jesus with them, and saith, |r:Sit ye here, |b:while I go and pray yonder."));
        }
        // The key joins book, chapter and verse with colons, unlike the "Matthew 26:36" form used
        // elsewhere in these tests.
        const SwordText::OJson &runs = spans["Matthew:26:36"];
        // The black runs are stored along with the red one, so that the runs joined in order give
        // the whole verse.
        QCOMPARE(runs.size(), size_t(3));
        QCOMPARE(runs[1]["isRed"].get<bool>(), true);
    }

    void verseKeysOfSpokenChapters_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("one verse") << "3" << 3 << 3;
        QTest::newRow("merged verses") << "14-15" << 14 << 15;
        // Keys that give no verse numbers yield the pair 0 and 0. Zero can serve as that mark
        // because verses count from 1, which is also why the key "0" is refused.
        QTest::newRow("reversed range") << "15-14" << 0 << 0;
        QTest::newRow("not a number") << "title" << 0 << 0;
        QTest::newRow("zero") << "0" << 0 << 0;
    }
    void verseKeysOfSpokenChapters()
    {
        QFETCH(QString, key);
        QFETCH(int, first);
        QFETCH(int, last);
        QCOMPARE(AudioChapters::verseNumbers(key), std::make_pair(first, last));
    }

    // Lead-in, then each verse followed by its pause; a merged entry keeps its last verse.
    void spokenChaptersAreTimedFromTheirSamples()
    {
        using AudioChapters::sampleRate;
        // Lengths are multiples of the sample rate, so the expected times hold whatever the rate
        // is. The first verse runs from 300 to 2300 ms after the 300 ms lead-in, a 500 ms pause
        // puts the next at 2800, its half second ends at 3300, and the last pause brings the total
        // to 3800.
        const QList<AudioChapters::SpokenVerse> verses = {{1, 1, sampleRate * 2}, {2, 3, sampleRate / 2}};
        const AudioChapters::OJson timing = AudioChapters::chapterTiming(verses);
        const auto expected = AudioChapters::OJson::parse(R"({"durationMs": 3800, "verses": [
            {"verse": 1, "startMs": 300, "endMs": 2300},
            {"verse": 2, "verseEnd": 3, "startMs": 2800, "endMs": 3300}]})");
        // Comparing the dumped texts prints both timings in full when they differ.
        QCOMPARE(QString::fromStdString(timing.dump()), QString::fromStdString(expected.dump()));
    }

    void wavSamplesRoundTrip()
    {
        // Three 16-bit little-endian samples: 1, 32767 and 8208. The length must be given, because
        // the second byte is zero and a constructor reading a C string would stop there.
        const QByteArray samples("\x01\x00\xff\x7f\x10\x20", 6);
        const QByteArray wav = AudioChapters::wavFile(samples);
        // The plain WAV header takes 44 bytes, with the samples directly behind it.
        QCOMPARE(wav.size(), 44 + samples.size());
        QCOMPARE(AudioChapters::wavSamples(wav), samples);
        // espeak-ng writing to a pipe leaves the sizes unfilled: the data runs to the end.
        QByteArray piped = wav;
        // Bytes 40 to 43 hold the size of the data chunk. Here they claim 2147483647 bytes while
        // only 6 follow, so the reader has to limit the size to what is there.
        piped.replace(40, 4, QByteArray("\xff\xff\xff\x7f", 4));
        QCOMPARE(AudioChapters::wavSamples(piped), samples);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, AudioChapters::wavSamples("not a wav file"));
    }

    void naveTopics()
    {
        // Book indexes count from 0, so this says that chapter 28 of Exodus has 43 verses and
        // knows no other chapter. It is enough, as only a reference to a whole chapter needs its
        // last verse looked up.
        const NaveTopics::Versification versification{{{1, 28}, 43}};
        NaveTopics::Counts counts;
        const nlohmann::ordered_json topics
            = NaveTopics::topicsJson(NaveTopics::parseDump(readFile(testDataPath("datastep/nave-sample.imp"))), versification, &counts);
        QCOMPARE(counts.entries, 7);
        QCOMPARE(counts.pointers, 2);
        QCOMPARE(counts.topics, 4);
        QCOMPARE(counts.references, 10);
        QCOMPARE(counts.droppedReferences, 2); // Prayer of Azariah, Wisdom
        QCOMPARE(int(topics.size()), 4);

        // The lambda returns the label by value, so each call makes a copy of the JSON.
        const auto label = [&](int i) { return topics[i]["labels"]["en"]; };
        const auto tags = [&](int i) {
            QStringList list;
            // The copy needs a name. Looping directly over label(i)["tags"] would take a reference
            // into a temporary that is gone before the first pass of the loop.
            const nlohmann::ordered_json entry = label(i);
            for (const auto &tag : entry["tags"])
                list << QString::fromStdString(tag.get<std::string>());
            return list;
        };
        // Writes a reference as book index, start and end. A single verse has the same start and
        // end, as in "26 2:17-2:17", where 26 is Daniel, counted from 0.
        const auto references = [&](int i) {
            QStringList list;
            for (const auto &r : topics[i]["references"])
                list << QStringLiteral("%1 %2:%3-%4:%5").arg(r["bookIndex"].get<int>()).arg(r["chapter"].get<int>())
                            .arg(r["verse"].get<int>()).arg(r["endChapter"].get<int>()).arg(r["endVerse"].get<int>());
            return list;
        };

        // Ids count from 1 while the array counts from 0, so the first topic has id 1.
        QCOMPARE(topics[0]["id"].get<int>(), 1);
        QCOMPARE(topics[0]["type"].get<int>(), 1);
        QCOMPARE(label(0)["name"].get<std::string>(), "Abed-Nego");
        QCOMPARE(label(0)["alphabet_category"].get<std::string>(), "A");
        QCOMPARE(tags(0), (QStringList{"Also called AZARIAH", "A Jewish captive in Babylon"}));
        QCOMPARE(references(0), (QStringList{"26 1:6-1:20", "26 2:17-2:17", "26 2:49-2:49", "26 3:12-3:30", "57 11:34-11:34"}));

        // A pointer's name is a tag of its target; a repeated reference is kept once; a whole chapter
        // spans the KJV's verses; entities are decoded.
        QCOMPARE(label(1)["name"].get<std::string>(), "Nebo");
        // The tags of the topic itself keep their order, and the pointer's name, Abarim, comes
        // after them.
        QCOMPARE(tags(1), (QStringList{"A mountain east of the Jordan", "The breastplate",
                                       QStringLiteral("Copyists were called \u201Cscribes.\u201D"), "Abarim"}));
        // The last reference names only Exodus 28; its end, verse 43, comes from the versification
        // passed in above.
        QCOMPARE(references(1), (QStringList{"4 32:49-32:49", "4 34:1-34:1", "1 28:1-28:43"}));
        QCOMPARE(label(2)["name"].get<std::string>(), "Purse");
        QCOMPARE(tags(2), (QStringList{"A bag for money", "Bag"})); // "See PURSE" without a link
        QCOMPARE(label(3)["name"].get<std::string>(), "David's Mighty Men");
        QCOMPARE(tags(3), (QStringList{"See also NEBO", "Listed"}));
    }

    void osisReferences_data()
    {
        QTest::addColumn<QString>("osis");
        QTest::addColumn<QString>("reference"); // empty: left out
        QTest::newRow("verse") << "John.3.16" << "42 3:16-3:16";
        // The versification given to the parser knows only Exodus 28, yet this range and John 3:16
        // are accepted: references that name their verses aren't checked against it.
        QTest::newRow("range") << "Gen.1.1-Gen.1.3" << "0 1:1-1:3";
        QTest::newRow("whole chapter") << "Exod.28" << "1 28:1-28:43";
        // A whole chapter needs its last verse, and chapter 99 isn't in the versification, so
        // there is nothing to expand it to and the reference is dropped.
        QTest::newRow("whole chapter the KJV lacks") << "Exod.99" << "";
        QTest::newRow("outside the 66 books") << "Wis.1.1" << "";
        // A reference stores one book index for both its ends, so a range that leaves its book
        // can't be expressed.
        QTest::newRow("across books") << "Gen.50.26-Exod.1.1" << "";
        QTest::newRow("backwards") << "Gen.1.3-Gen.1.1" << "";
        QTest::newRow("not a reference") << "Gen" << "";
    }

    void osisReferences()
    {
        QFETCH(QString, osis);
        QFETCH(QString, reference);
        const std::optional<NaveTopics::Reference> r = NaveTopics::parseOsisRef(osis, {{{1, 28}, 43}});
        // A refused reference turns into a null string, which equals the empty text that the table
        // uses for "left out".
        QCOMPARE(r ? QStringLiteral("%1 %2:%3-%4:%5").arg(r->bookIndex).arg(r->chapter).arg(r->verse).arg(r->endChapter).arg(r->endVerse)
                   : QString(),
                 reference);
    }

    // ---- cross references from the notes of a commentary ----

    void crossReferenceForms_data()
    {
        QTest::addColumn<QString>("osisRef");
        QTest::addColumn<QStringList>("targets");
        // The order of the four counts is fixed by the comparison in the test below. Each row
        // lists all four, so a reference skipped for the wrong reason fails even though the list
        // of targets is right.
        QTest::addColumn<QList<int>>("skipped"); // unreadable, missing verses, self-links, repeats
        using L = QList<int>;
        QTest::newRow("verse") << "mt 10:6" << QStringList{"Matt.10.6"} << L{0, 0, 0, 0};
        // The end of the range gives only a verse, so it takes over the book and chapter of the
        // start.
        QTest::newRow("range in a chapter") << "joh 15:22-24" << QStringList{"John.15.22-John.15.24"} << L{0, 0, 0, 0};
        QTest::newRow("range over chapters") << "ge 29:1-ge 31:55" << QStringList{"Gen.29.1-Gen.31.55"} << L{0, 0, 0, 0};
        QTest::newRow("several in one") << "lu 15:4 lu 15:6 lu 15:32"
                                        << QStringList{"Luke.15.4", "Luke.15.6", "Luke.15.32"} << L{0, 0, 0, 0};
        // The prefix naming the other note is dropped and the verse behind it becomes an ordinary
        // target.
        QTest::newRow("pointer to another note") << "Scofield:Mt 4:8" << QStringList{"Matt.4.8"} << L{0, 0, 0, 0};
        // The end verse 31 is the length that someVerses gives for Genesis 1.
        QTest::newRow("whole chapter") << "ge 1" << QStringList{"Gen.1.1-Gen.1.31"} << L{0, 0, 0, 0};
        // A reference without a book takes the book of the one before it in the same attribute.
        // With nothing before it, as in the row "no book", it is unreadable.
        QTest::newRow("book carried on") << "Rev 4:1 11:1" << QStringList{"Rev.4.1", "Rev.11.1"} << L{0, 0, 0, 0};
        QTest::newRow("code spelled out") << "Gen 30:2" << QStringList{"Gen.30.2"} << L{0, 0, 0, 0};
        QTest::newRow("dot instead of colon") << "Mt 19.51" << QStringList{} << L{1, 0, 0, 0};
        QTest::newRow("no book") << "4:24" << QStringList{} << L{1, 0, 0, 0};
        QTest::newRow("unknown book") << "xy 1:1" << QStringList{} << L{1, 0, 0, 0};
        QTest::newRow("backwards range") << "joh 15:24-22" << QStringList{} << L{1, 0, 0, 0};
        QTest::newRow("range into another book") << "ge 31:1-mt 4:1" << QStringList{} << L{1, 0, 0, 0};
        // The end of a range must be a single verse. Here the end is itself followed by another
        // range, so the whole reference is refused and not cut down to its readable part.
        QTest::newRow("double range") << "ge 29:23-ge 30:1-3" << QStringList{} << L{1, 0, 0, 0};
        // The chapter is above 2147483647, the largest 32-bit integer. It has to count as
        // unreadable and must not wrap round to some other number.
        QTest::newRow("number too long") << "mt 99999999999:1" << QStringList{} << L{1, 0, 0, 0};
        // This one has the right form, so it counts under missing verses and not under unreadable:
        // the form is judged first, then the versification.
        QTest::newRow("verse the KJV lacks") << "joh 2111:5" << QStringList{} << L{0, 1, 0, 0};
        // John 15 has 27 verses, so the start exists and the end, 40, doesn't. The range is
        // dropped whole, not shortened to 27.
        QTest::newRow("range end the KJV lacks") << "joh 15:20-40" << QStringList{} << L{0, 1, 0, 0};
        QTest::newRow("the verse itself") << "joh 3:16" << QStringList{} << L{0, 0, 1, 0};
        // Verses 14 to 18 include 16, the verse the note stands on, so the link would lead back to
        // its own passage.
        QTest::newRow("a passage holding the verse") << "joh 3:14-18" << QStringList{} << L{0, 0, 1, 0};
        // Repeats are judged after the prefix is dropped and the name is normalised: both forms
        // give Matt.10.6, the first is kept and the second counted.
        QTest::newRow("repeat") << "mt 10:6 Scofield:mt 10:6" << QStringList{"Matt.10.6"} << L{0, 0, 0, 1};
    }
    void crossReferenceForms()
    {
        QFETCH(QString, osisRef);
        QFETCH(QStringList, targets);
        QFETCH(QList<int>, skipped);
        // The note always stands on John 3:16, so the rows about self-links depend on this verse.
        const CrossReferences::Result result = CrossReferences::fromNotes(noteDump("John 3:16", {osisRef}), someVerses());
        QStringList found;
        for (const CrossReferences::Link &link : result.links) {
            QCOMPARE(link.from, QStringLiteral("John.3.16"));
            found << link.to;
        }
        QCOMPARE(found, targets);
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces.
        QCOMPARE((QList<int>{result.skipped.unreadable, result.skipped.missingVerses, result.skipped.selfLinks,
                             result.skipped.repeats}),
                 skipped);
    }

    void notesOnVersesTheKjvLacksAreSkipped()
    {
        // Both targets exist, so the only reason to skip them is that John 3 has no verse 0. The
        // count is 2 because skipped references are counted, not notes.
        const CrossReferences::Result result = CrossReferences::fromNotes(noteDump("John 3:0", {"mt 10:6 lu 15:4"}), someVerses());
        QVERIFY(result.links.isEmpty());
        QCOMPARE(result.skipped.missingVerses, 2);
    }

    void crossReferenceDatabase()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("cross_references.sqlite");
        // The old content isn't a database, so the writer has to replace the file; opening it and
        // adding tables would fail.
        testsupport::writeFile(path, "an older copy");
        const CrossReferences::Result result =
            CrossReferences::fromNotes(noteDump("John 3:16", {"mr 2:22", "mt 10:6 lu 15:4"}), someVerses());
        CrossReferences::writeDatabase(path, result.links);
        // Three links leave from one verse: the count is of distinct starting verses, not of
        // links.
        QCOMPARE(result.linkedVerses(), 1);

        SqliteConnection db(path, SqliteConnection::Mode::ReadOnly);
        // Ordering by rowid shows the order of insertion, so the links must be written in the
        // order in which the note names them, Mark before Matthew.
        SqliteStatement rows = db.prepare("SELECT from_verse, to_verse, votes FROM cross_references ORDER BY rowid");
        QStringList found;
        while (rows.next()) {
            QCOMPARE(rows.integer(2), qint64(0));
            found << rows.text(0) + " " + rows.text(1);
        }
        QCOMPARE(found, QStringList({"John.3.16 Mark.2.22", "John.3.16 Matt.10.6", "John.3.16 Luke.15.4"}));
        // The fourth column of this output describes the step in words. A full scan of the table
        // doesn't mention an index, so the check guards the lookup by starting verse. A covering
        // index would read "USING COVERING INDEX" and fail the check as it is written.
        SqliteStatement plan = db.prepare("EXPLAIN QUERY PLAN SELECT to_verse FROM cross_references WHERE from_verse = 'x'");
        QVERIFY(plan.next());
        QVERIFY2(plan.text(3).contains("USING INDEX"), qPrintable(plan.text(3)));
        // No file with the added .part ending may remain beside the finished database.
        QVERIFY(!QFile::exists(path + ".part"));
    }

    // The database the build made from the installed commentary.
    void builtCrossReferences()
    {
        const QString path = QDir(qEnvironmentVariable("VELTRANE_SERVER_FILES"))
                                 .filePath("veltrane/bible-data/releases/download/v1.0/cross_references.sqlite");
        if (!QFile::exists(path))
            QSKIP("cross_references.sqlite was not built (no SWORD commentary)");
        SqliteConnection db(path, SqliteConnection::Mode::ReadOnly);
        SqliteStatement counts = db.prepare("SELECT COUNT(*), COUNT(DISTINCT from_verse) FROM cross_references");
        QVERIFY(counts.next());
        // The bounds are exclusive, so 10001 to 10399 links pass. The number found is printed when
        // the check fails.
        QVERIFY2(counts.integer(0) > 10000 && counts.integer(0) < 10400, qPrintable(counts.text(0)));
        QVERIFY2(counts.integer(1) > 2700 && counts.integer(1) < 2800, qPrintable(counts.text(1)));
        SqliteStatement john = db.prepare("SELECT to_verse FROM cross_references WHERE from_verse = 'John.3.16'");
        QStringList targets;
        while (john.next())
            targets << john.text(0);
        // The query has no ORDER BY, so the rows may come in any order and are sorted first. The
        // sorting is by text, which puts Luke.15.32 before Luke.15.4.
        targets.sort();
        QCOMPARE(targets, QStringList({"Luke.15.32", "Luke.15.4", "Luke.15.6", "Mark.2.22", "Matt.10.6", "Matt.15.24",
                                       "Matt.18.11", "Matt.4.8"}));
    }

    void strongsTags_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("tagged");
        // A tag stands directly behind its words and before the punctuation, as in
        // "light[[H216]],". Words that the translators added carry no number and so get no tag.
        QTest::newRow("tags after the words, none for words added")
            << "Genesis 1:4" << "And God[[H430]] saw[[H7200]] the light[[H216]], that[[H3588]] it was good[[H2896]].";
        QTest::newRow("a left-out note between tagged words")
            << "Genesis 4:1" << "The[[H853]] man knew[[H3045]] Eve[[H2332]] his wife. She conceived, and bore Cain, and said, “I have gotten a man.”";
        QTest::newRow("words of a title are not tagged; a word without a number neither")
            << "Psalms 3:1" << "LORD[[H3068]], how are they increased! Many are they.";
        QTest::newRow("red words") << "Matthew 4:4" << "But[[G1161]] he answered, “It is written, ‘Man shall not live by bread alone.’”";
    }
    void strongsTags()
    {
        QFETCH(QString, reference);
        QFETCH(QString, tagged);
        for (const SwordText::VerseRecord &record : sampleVerses()) {
            // This runs for each verse of the sample, whichever row is being tested: the tagged
            // text must differ from the plain one by nothing but its tags, blanks and punctuation
            // included.
            QCOMPARE(withoutTags(record.content.taggedText), record.content.text());
            if (QStringLiteral("%1 %2:%3").arg(record.book).arg(record.chapter).arg(record.verse) == reference)
                QCOMPARE(record.content.taggedText, tagged);
        }
    }

    void lemmaIds()
    {
        // Leading zeros are dropped so that ids match those of the dictionaries, G25 and not
        // G0025. A number that is all zeros keeps one digit, as the third case shows.
        QCOMPARE(SwordText::strongIdsOfLemma("strong:G0025"), QStringList({"G25"}));
        // One word may carry several numbers, which keep their order; entries of the lemma
        // attribute from other schemes are ignored.
        QCOMPARE(SwordText::strongIdsOfLemma("strong:H0853 strong:H1961 lemma.TR:x"), QStringList({"H853", "H1961"}));
        QCOMPARE(SwordText::strongIdsOfLemma("strong:H0000"), QStringList({"H0"}));
        QCOMPARE(SwordText::strongIdsOfLemma("morph:x"), QStringList());
    }

    void renderingsMostFrequentFirst()
    {
        // The verse holds the number G2316 twice, in two spellings, and the next verse holds it
        // once more. That makes "God" twice and "god" once, so the spellings are counted apart and
        // the more frequent one comes first.
        const SwordText::ConvertedVerse first = SwordText::convertMarkup(
            "<w lemma=\"strong:G2316\">god</w> <w lemma=\"strong:G2316\">God</w> <w lemma=\"strong:G2889\">the world</w>");
        const SwordText::ConvertedVerse second = SwordText::convertMarkup("<w lemma=\"strong:G2316\">God</w>’s");
        const QList<SwordText::VerseRecord> verses{{"John", 1, 1, first}, {"John", 1, 2, second}};
        const QHash<QString, QStringList> usage = StrongsData::renderings(verses);
        QCOMPARE(usage.value("G2316"), QStringList({"God", "god"}));
        QCOMPARE(usage.value("G2889"), QStringList({"the world"}));
        // G2316 stands on three words but in only two verses; it is the verses that are counted.
        QCOMPARE(StrongsData::verseCounts(verses).value("G2316"), 2);
        // The text after the closing element follows the tag without a blank, so the possessive
        // ending stays outside the tagged word.
        QCOMPARE(second.taggedText, QString("God[[G2316]]’s"));
    }

    void unbrace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // A closing brace stands where a comma was lost, so it turns into one if more text
        // follows. Words without braces get none, which leaves "X exceeding" together.
        QTest::newRow("lost commas") << "{angels} X {exceeding} God" << "angels, X exceeding, God";
        // Between two braced words inside the brackets the comma stays inside. After the last one
        // it moves behind the closing bracket, giving "(-dess, -ly), X".
        QTest::newRow("inside brackets") << "(gods) ({-dess} {-ly}) X" << "(gods) (-dess, -ly), X";
        // "{lost}" is followed by a full stop, so no comma is put in; the first word is followed
        // by another word and gets one.
        QTest::newRow("before punctuation") << "{God} god. {lost}." << "God, god. lost.";
        QTest::newRow("at the end") << "{great}" << "great";
        // Without its closing brace the text is left exactly as it came.
        QTest::newRow("unclosed") << "{open" << "{open";
    }
    void unbrace()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(StrongsData::unbrace(text), expected);
    }

    void dictionaryEntries_data()
    {
        QTest::addColumn<QString>("id");
        // The fields are compared as one list, so their order here must be the one in which the
        // test below collects them from the entry.
        QTest::addColumn<QStringList>("fields"); // lemma, translit, pron, derivation, strongs_def, kjv_def
        QTest::newRow("H430") << "H430"
            << QStringList{"אלהים", "'ĕlôhîym", "el-o-heem'", "Plural of H433",
                           "gods in the ordinary sense; but specifically used (in the plural thus, especially with the "
                           "article) of the supreme God; occasionally applied by way of deference to magistrates; and "
                           "sometimes as a superlative",
                           "angels, X exceeding, God (gods) (-dess, -ly), X (very) great, judges, X mighty."};
        // Both forms of the word are kept in one entry: the lemma and its transliteration join
        // them with a blank, the pronunciation with a comma.
        QTest::newRow("H433: two forms") << "H433"
            << QStringList{"אלהּ אלוהּ", "'ĕlôahh 'ĕlôahh", "el-o'-ah, el-o'-ah", "(The second form is rare)",
                           "probably prolonged (emphatically) from H410; a deity or the deity", "God, god. See H430."};
        QTest::newRow("H1") << "H1"
            << QStringList{"אב", "'âb", "awb", "A primitive word",
                           "father in a literal and immediate, or figurative and remote application",
                           "chief, (fore-) father ([-less]), X patrimony, principal. Compare names in \"Abi-\""};
        QTest::newRow("G25: derivation before the definition") << "G25"
            << QStringList{"ἀγαπάω", "agapáō", "ag-ap-ah'-o", "perhaps from ἄγαν ágan (much) [or compare H5689]",
                           "to love (in a social or moral sense)", "(be-)love(-ed). Compare G5368."};
        // Where the derivation stands in the dictionary's markup varies between entries. It must
        // reach the same field from either place and not stay in the definition.
        QTest::newRow("G26: derivation in its own element") << "G26"
            << QStringList{"ἀγάπη", "agápē", "ag-ah'-pay", "from G25",
                           "love, i.e. affection or benevolence; specially (plural) a love-feast",
                           "(feast of) charity(-ably), dear, love."};
        // The last word behind the semicolon is a rendering and no longer part of the definition,
        // so the split has to happen there.
        QTest::newRow("G574: renderings after a semicolon") << "G574"
            << QStringList{"ἁπλῶς", "haplōs", "hap-loce'", "adverb from G573 (in the objective sense of G572)",
                           "bountifully", "liberally."};
    }
    void dictionaryEntries()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, fields);
        for (const StrongsData::LexiconEntry &entry : sampleDictionaries()) {
            // Entries are matched by their id with its letter, since the Hebrew and the Greek
            // dictionary are searched as one list.
            if (entry.id() != id)
                continue;
            QCOMPARE(QStringList({entry.lemma, entry.translit, entry.pron, entry.derivation, entry.strongsDef, entry.kjvDef}),
                     fields);
            return;
        }
        QFAIL("entry not found");
    }

    void strongsFilesFromTheSample()
    {
        const QList<SwordText::VerseRecord> verses = sampleVerses();
        const QList<StrongsData::LexiconEntry> entries = sampleDictionaries();
        QTemporaryDir dir;
        const QString path = dir.filePath("strongs.sqlite");
        StrongsData::writeDatabase(path, verses, entries);
        SqliteConnection db(path, SqliteConnection::Mode::ReadOnly);
        // The table called chapters holds books: all 66 are written although the sample has verses
        // from only seven.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM chapters"), 66);
        // Books are numbered from 1 in canon order, so Song of Solomon is 22. The other tables
        // point to these numbers, and the book indexes counted from 0 in the topics must not be
        // mixed with them.
        QCOMPARE(scalar(db, "SELECT _id FROM chapters WHERE title = ?1", "Song of Solomon"), 22);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM texts"), verses.size());
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM strongs"), entries.size());
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'texts_verse'"), 1);
        // The file has to be left in the rollback journal mode. A database in WAL mode needs extra
        // files beside it while it is open, which suits a file opened read-only poorly.
        SqliteStatement journal = db.prepare("PRAGMA journal_mode");
        QVERIFY(journal.next());
        QCOMPARE(journal.text(0), QString("delete"));
        SqliteStatement description = db.prepare("SELECT description FROM strongs WHERE number = 430 AND is_hebrew = 1");
        QVERIFY(description.next());
        // The description is one string of fields, with $ between fields and :: between a field's
        // name and its value. The usage at its end comes from the words tagged in the verses,
        // hence only "God" here, and not from the dictionary's own list of renderings.
        QCOMPARE(description.text(0), QString("wrd::אלהים$trans::'ĕlôhîym$pron::el-o-heem'$definition::gods in the ordinary sense; "
                                              "but specifically used (in the plural thus, especially with the article) of the "
                                              "supreme God; occasionally applied by way of deference to magistrates; and "
                                              "sometimes as a superlative$usage::God"));
        // The stored count must equal what a search of the texts finds. The closing brackets in
        // the pattern keep H430 from matching a longer number such as H4301, and square brackets
        // have no special meaning in SQLite's LIKE.
        QCOMPARE(scalar(db, "SELECT verses FROM strongs_usage WHERE id = ?1", "H430"),
                 scalar(db, "SELECT COUNT(*) FROM texts WHERE text LIKE ?1", "%[[H430]]%"));

        const SwordText::OJson grouped = StrongsData::groupedJson(verses);
        QCOMPARE(grouped["Genesis"]["1"]["4"]["text"].get<std::string>(), std::string("And God saw the light, that it was good."));
        // Five ids for the five tags of this verse: H430, H7200, H216, H3588 and H2896.
        QCOMPARE(grouped["Genesis"]["1"]["4"]["strongs"].size(), size_t(5));
        const SwordText::OJson lexicon = StrongsData::lexiconJson(entries);
        QCOMPARE(lexicon["G25"]["strongs_def"].get<std::string>(), std::string("to love (in a social or moral sense)"));
        QVERIFY(!lexicon["H433"].contains("nothing"));
    }

    // The files the build made from Debian's modules.
    void builtStrongsDatabaseMatchesTheKjv()
    {
        // The two files are compared with each other, so both are needed; with either one absent
        // there is nothing to test.
        if (!QFile::exists(releaseFile("strongs.sqlite")) || !QFile::exists(releaseFile("kjv.json")))
            QSKIP("strongs.sqlite was not built (no SWORD modules)");
        const QByteArray kjvBytes = readFile(releaseFile("kjv.json"));
        const SwordText::OJson kjv = SwordText::OJson::parse(kjvBytes.constData(), kjvBytes.constData() + kjvBytes.size());
        SqliteConnection db(releaseFile("strongs.sqlite"), SqliteConnection::Mode::ReadOnly);

        // Every verse, its tags removed, is kjv.json's text.
        SqliteStatement rows = db.prepare("SELECT c.title, t.chapter_num, t.rank, t.text FROM texts t JOIN chapters c ON c._id = t.chapter_id");
        qint64 compared = 0;
        QHash<QString, int> verses; // id -> verses holding it, counted from the texts
        // Unlike the expression in withoutTags, this one captures the id between the brackets, so
        // that it can be counted.
        static const QRegularExpression tag(QStringLiteral("\\[\\[([HG][0-9]+)\\]\\]"));
        while (rows.next()) {
            // at() throws when a key is absent, so a verse that is in the database but not in
            // kjv.json ends the test here.
            const SwordText::OJson &entry = kjv.at(rows.text(0).toStdString()).at(QString::number(rows.integer(1)).toStdString())
                                                .at(QString::number(rows.integer(2)).toStdString());
            // A verse with a title is an object and its words are under "text"; any other verse is
            // the string itself.
            const QString expected = QString::fromStdString(entry.is_string() ? entry.get<std::string>() : entry.at("text").get<std::string>());
            const QString tagged = rows.text(3);
            // A plain comparison would show only the two texts, so the failure is reported by hand
            // to name the verse.
            if (withoutTags(tagged) != expected)
                QFAIL(qPrintable(QStringLiteral("%1 %2:%3 differs").arg(rows.text(0)).arg(rows.integer(1)).arg(rows.integer(2))));
            // The set counts an id once per verse however often it is repeated there, which is
            // what the usage table stores.
            QSet<QString> ids;
            QRegularExpressionMatchIterator it = tag.globalMatch(tagged);
            while (it.hasNext())
                ids.insert(it.next().captured(1));
            for (const QString &id : ids)
                ++verses[id];
            ++compared;
        }
        qint64 kjvVerses = 0;
        for (const auto &book : kjv)
            for (const auto &chapter : book)
                kjvVerses += qint64(chapter.size());
        // The loop above shows that the database's verses are in kjv.json. Equal totals show the
        // other direction, that none of kjv.json's verses is absent from the database.
        QCOMPARE(compared, kjvVerses);

        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM texts WHERE text LIKE ?1", "%[[G2316]]%"), 1171);
        // The usage table holds exactly the counts of the texts, and agrees with the LIKE count.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM strongs_usage"), verses.size());
        SqliteStatement usage = db.prepare("SELECT id, verses FROM strongs_usage");
        // An id that the texts don't hold gives 0 here and so differs from a stored count.
        // Together with the equal number of rows this leaves no id out and none added.
        while (usage.next())
            QCOMPARE(usage.integer(1), verses.value(usage.text(0)));
        for (const char *id : {"G2316", "H430", "G25", "H853", "G3588"})
            QCOMPARE(scalar(db, "SELECT verses FROM strongs_usage WHERE id = ?1", id),
                     scalar(db, "SELECT COUNT(*) FROM texts WHERE text LIKE ?1", QStringLiteral("%[[%1]]%").arg(id)));

        // John is book 43 when counted from 1; the column rank holds the verse number.
        SqliteStatement john = db.prepare("SELECT text FROM texts WHERE chapter_id = 43 AND chapter_num = 3 AND rank = 16");
        QVERIFY(john.next());
        QVERIFY(john.text(0).startsWith("For[[G1063]] God[[G2316]] so[[G3779]] loved[[G25]] the world[[G2889]],"));
        SqliteStatement god = db.prepare("SELECT description FROM strongs WHERE number = 2316 AND is_hebrew = 0");
        QVERIFY(god.next());
        // The comma and blank after "God" show that it comes first and that at least one rarer
        // rendering follows.
        QVERIFY2(god.text(0).contains("$usage::God, "), qPrintable(god.text(0)));
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM strongs WHERE is_hebrew = 1"), 8674);
    }

    void builtGroupedFileAndLexicon()
    {
        if (!QFile::exists(releaseFile("kjv_strongs_grouped.json")))
            QSKIP("kjv_strongs_grouped.json was not built (no SWORD modules)");
        const QByteArray groupedBytes = readFile(releaseFile("kjv_strongs_grouped.json"));
        const auto grouped = SwordText::OJson::parse(groupedBytes.constData(), groupedBytes.constData() + groupedBytes.size());
        const auto &john = grouped.at("John").at("3").at("16");
        QVERIFY(QString::fromStdString(john.at("text").get<std::string>()).startsWith("For God so loved the world, that he gave"));
        QCOMPARE(john.at("strongs").at(0).get<std::string>(), std::string("G1063"));
        // Index 3 is the fourth tag of the verse, after G1063, G2316 and G3779, so the ids keep
        // the order of the words.
        QCOMPARE(john.at("strongs").at(3).get<std::string>(), std::string("G25"));

        // The lexicon and its notice are among the assets of the build's data directory, not among
        // the release files, so releaseFile can't find them.
        const QByteArray lexiconBytes = readFile(QDir(buildDataDir()).filePath("assets/strongs_lexicon.json"));
        const auto lexicon = SwordText::OJson::parse(lexiconBytes.constData(), lexiconBytes.constData() + lexiconBytes.size());
        QCOMPARE(lexicon.at("H430").at("lemma").get<std::string>(), std::string("אלהים"));
        QCOMPARE(lexicon.at("H430").at("derivation").get<std::string>(), std::string("Plural of H433"));
        QCOMPARE(lexicon.at("G25").at("translit").get<std::string>(), std::string("agapáō"));
        // The Hebrew dictionary alone has 8674 entries, so this number is reached only when the
        // Greek one is there too.
        QVERIFY(lexicon.size() > 14000);
        const QByteArray notice = readFile(QDir(buildDataDir()).filePath("assets/strongs_lexicon_NOTICE.txt"));
        QVERIFY(notice.contains("sword-dict-strongs-hebrew"));
        QVERIFY(notice.contains("public"));
    }

    void commentaryWritersMostQuotedFirst()
    {
        // The names differ in case and in blanks at their ends, which must not split a writer. An
        // object without an author, or with one that isn't text, still counts under the empty
        // name, while a bare string and a value that isn't an array are passed over.
        const QByteArray file = R"({"John 3:16": [{"author": " Bede", "quote": "a"}, {"author": "jerome ", "quote": "b"},
                                   {"author": "Bede", "quote": "c"}, "not a quotation", {"quote": "d"}],
                                   "Genesis 1:1": [{"author": "Jerome"}, {"author": "Bede"}, {"author": 7}],
                                   "Mark 1:1": "not an array"})";
        const QList<QPair<QString, int>> writers = Commentaries::writersByQuotations(file);
        // Bede is named three times. The empty name and Jerome have two each, and writers with
        // equal counts are ordered by name, which puts the empty one first.
        const QList<QPair<QString, int>> expected = {{"bede", 3}, {"", 2}, {"jerome", 2}};
        QCOMPARE(writers, expected);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Commentaries::writersByQuotations("[1, 2]"));
    }

    void portraitTableInCodeUnitOrder()
    {
        // The comparison is strict, so it rejects a repeated name as well as a wrong order. The
        // check of the built file below compares a sorted list with this table and needs that
        // order.
        for (size_t i = 1; i < CommentaryPortraits::writers.size(); ++i)
            QVERIFY(CommentaryPortraits::writers[i - 1] < CommentaryPortraits::writers[i]);
        // The word "of" adds no letter, and a name of one word gives a single initial.
        QCOMPARE(CommentaryPortraits::initials("augustine of hippo"), QStringLiteral("AH"));
        QCOMPARE(CommentaryPortraits::initials("bede"), QStringLiteral("B"));
        // The avatar shows a square of the cell's width, 13.74 pixels below the cell's top.
        const QRectF square = Commentaries::avatarSquare(2, 3);
        // The arguments are row and column, both counted from 0: three cells of 229 pixels put the
        // left edge at 687. The top is two rows of 429.25 plus 13.74, or 872.24, compared with a
        // tolerance because these fractions aren't exact in binary.
        QCOMPARE(square.left(), 687.0);
        QCOMPARE(square.width(), 229.0);
        QVERIFY(qAbs(square.top() - (2 * 429.25 + 13.74)) < 1e-9);
    }

    void builtCommentariesAndPortraits()
    {
        if (!QFile::exists(releaseFile("early_fathers_commentaries_json.json")))
            QSKIP("the commentary file was not built");
        const QByteArray file = readFile(releaseFile("early_fathers_commentaries_json.json"));
        QVERIFY(file.startsWith('{'));
        QVERIFY(file.contains("\"John 3:16\""));
        const QList<QPair<QString, int>> writers = Commentaries::writersByQuotations(file);
        // With 16 writers or fewer there is no seventeenth to compare with, and the at(16) below
        // would be out of range.
        if (writers.size() > 16) {
            // The real file: its 16 most quoted writers are the portrait table's.
            QStringList mostQuoted, table;
            for (const auto &writer : writers.mid(0, 16))
                mostQuoted << writer.first;
            // A string_view needn't end in a zero byte, so its length is passed along with the
            // pointer.
            for (std::string_view writer : CommentaryPortraits::writers)
                table << QString::fromUtf8(writer.data(), qsizetype(writer.size()));
            // The list is ordered by number of quotations and the table by name, so it is sorted
            // before the two are compared; only who belongs to the sixteen matters.
            mostQuoted.sort();
            QCOMPARE(mostQuoted, table);
            // A tie between the sixteenth and the seventeenth would leave the choice between them
            // to their names, so the last of the sixteen must be clearly ahead.
            QVERIFY(writers.at(15).second > writers.at(16).second);
        }

        const QImage picture(releaseFile("church_fathers_portraits.png"));
        QCOMPARE(picture.size(), QSize(CommentaryPortraits::pictureWidth, CommentaryPortraits::pictureHeight));
        for (int i = 0; i < 16; ++i) {
            // The sixteen portraits fill a grid of four by four, row by row, so writer 6 is in row
            // 1, column 2.
            const QRectF square = Commentaries::avatarSquare(i / 4, i % 4);
            // Inside the disc beside the monogram, and outside the disc at the square's corner.
            const QColor disc = picture.pixelColor((square.topLeft() + QPointF(square.width() / 2, 20)).toPoint());
            // The square is 229 wide, so a disc filling it has a radius of 114.5. The point 20
            // pixels below the top is 94.5 from the centre and inside it; the one 2 pixels from
            // the corner is about 159 away and outside.
            QCOMPARE(disc.rgb(), Commentaries::writerColour(i).rgb());
            QVERIFY(picture.pixelColor((square.topLeft() + QPointF(2, 2)).toPoint()) != disc);
        }
    }

    // N readings over D days: day k reads floor((k-1)N/D) to floor(kN/D)-1; fewer readings than days,
    // one a day.
    void readingPlansSpreadTheChapters_data()
    {
        QTest::addColumn<int>("readings");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("totalDays");
        QTest::addColumn<QList<int>>("sizes"); // the readings a day can have
        // 1189 readings over 365 days make about 3.26 a day. Days 1 to 3 end after 3, 6 and 9
        // readings, and day 4 ends after 13, so it is the first with four.
        QTest::newRow("whole Bible in a year") << 1189 << 365 << 365 << QList<int>({3, 4});
        QTest::newRow("gospels in a month") << 89 << 30 << 30 << QList<int>({2, 3});
        QTest::newRow("as many as days") << 30 << 30 << 30 << QList<int>{1};
        // Nine readings can't fill 365 days, so the plan is cut to nine days and has no empty
        // ones.
        QTest::newRow("fewer than days") << 9 << 365 << 9 << QList<int>{1};
    }

    void readingPlansSpreadTheChapters()
    {
        QFETCH(int, readings);
        QFETCH(int, days);
        QFETCH(int, totalDays);
        QFETCH(QList<int>, sizes);
        QStringList all;
        // The names only need to differ from each other, so the numbers may run past the real
        // psalms; a lost, repeated or moved reading then shows in the comparison at the end.
        for (int i = 0; i < readings; ++i)
            all.append(QStringLiteral("Psalms %1").arg(i + 1));
        const auto plan = ReadingPlans::planJson("p", "P", "ፒ", all, days);
        QCOMPARE(plan["totalDays"].get<int>(), totalDays);
        QCOMPARE(int(plan["days"].size()), totalDays);
        QStringList joined;
        int day = 0;
        for (const auto &entry : plan["days"]) {
            // Days must count up from 1 without gaps.
            QCOMPARE(entry["day"].get<int>(), ++day);
            QVERIFY(sizes.contains(int(entry["readings"].size())));
            for (const auto &reading : entry["readings"])
                joined.append(QString::fromStdString(reading.get<std::string>()));
        }
        // The days joined in order must give the input back, which shows that the boundaries
        // neither overlap nor leave a reading out.
        QCOMPARE(joined, all);
    }

    void readingPlansFromTheSampleText()
    {
        const auto text = ReadingPlans::OJson::parse(
            readFile(testDataPath("../../tools/data/sample/amh.sample.json")).toStdString());
        const auto plans = ReadingPlans::catalogueJson(text);
        QCOMPARE(plans.size(), size_t(2));
        QCOMPARE(plans[0]["id"].get<std::string>(), "bible_in_a_year");
        QCOMPARE(plans[0]["titleAm"].get<std::string>(), "መጽሐፍ ቅዱስ በአንድ ዓመት");
        // The sample text has fewer chapters than the year has days, so the plan lasts as many
        // days as there are chapters, one a day.
        QCOMPARE(plans[0]["totalDays"].get<int>(), 9);
        // Chapters in key order, books by their Amharic names.
        QCOMPARE(plans[0]["days"][6]["readings"][0].get<std::string>(), "Psalms 23");
        QCOMPARE(plans[1]["id"].get<std::string>(), "gospels");
        // John 3 follows Matthew 5 directly, on the second day, because the plan takes only the
        // chapters that the text has. The readings carry the English book names although the text
        // is keyed by the Amharic ones.
        QCOMPARE(plans[1]["days"][0]["readings"][0].get<std::string>(), "Matthew 5");
        QCOMPARE(plans[1]["days"][1]["readings"][0].get<std::string>(), "John 3");
        QVERIFY(!plans[1].contains("description"));
        // The text is keyed by an English book name here, which must raise an error and not yield
        // a plan with the book left out.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 ReadingPlans::readingsOf(ReadingPlans::OJson::parse(R"({"Genesis":{"1":{}}})")));
    }
};

// No GUI application object is created; QImage, which the portrait test uses, works without one.
// The class is defined in this source file, so moc's output has to be included after it, or its
// meta-object code would be missing when linking.
VELTRANE_TEST_GUILESS_MAIN(TestDataStep)
#include "tst_datastep.moc"
