// The data step's converter: SWORD dumps into the version text format, the words of Christ into
// red-letter spans, Nave's Topical Bible into the built-in topics; spoken chapters timed from their
// sample counts.

#include "AudioChapters.h"
#include "NaveTopics.h"
#include "SwordText.h"
#include "TestSupport.h"

#include <QtTest/QtTest>

using namespace testsupport;

namespace {
QList<SwordText::VerseRecord> sampleVerses()
{
    return SwordText::parseDump(readFile(testDataPath("datastep/sample.imp")));
}

QString describeRuns(const QList<SwordText::Run> &runs)
{
    QStringList parts;
    for (const SwordText::Run &run : runs)
        parts << (run.isRed ? QStringLiteral("r:") : QStringLiteral("b:")) + run.text;
    return parts.join(QLatin1Char('|'));
}
} // namespace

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
        QTest::newRow("outside the canon") << "Tobit" << "";
        QTest::newRow("unknown") << "Esther (Greek)" << "";
    }
    void bookNames()
    {
        QFETCH(QString, sword);
        QFETCH(QString, canonical);
        QCOMPARE(SwordText::canonicalBookName(sword), canonical);
    }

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
            if (QStringLiteral("%1 %2:%3").arg(record.book).arg(record.chapter).arg(record.verse) != reference)
                continue;
            QCOMPARE(record.content.text(), text);
            QCOMPARE(record.content.title, title);
            return;
        }
        QFAIL("verse not found");
    }

    void versionTextKeepsTheOrderAndLeavesOutEmptyVerses()
    {
        const SwordText::OJson version = SwordText::versionJson(sampleVerses());
        QStringList books;
        for (auto it = version.begin(); it != version.end(); ++it)
            books << QString::fromStdString(it.key());
        QCOMPARE(books, QStringList({"Genesis", "1 Samuel", "Psalms", "Song of Solomon", "Matthew", "Romans", "Revelation"}));
        QVERIFY(!version["Matthew"].contains("17"));
        QCOMPARE(version["Psalms"]["3"]["1"]["title"].get<std::string>(), std::string("A Psalm of David, when he fled."));
        QVERIFY(version["Genesis"]["1"]["4"].is_string());
    }

    void wordsOfChristBecomeSpans()
    {
        const SwordText::OJson spans = SwordText::redLetterSpans(sampleVerses());
        QCOMPARE(spans.size(), size_t(2));
        for (const SwordText::VerseRecord &record : sampleVerses()) {
            if (record.book == u"Matthew" && record.verse == 4)
                QCOMPARE(describeRuns(record.content.runs),
                         QStringLiteral("b:But he answered, |r:“It is written, ‘Man shall not live by bread alone.’”"));
            if (record.book == u"Matthew" && record.verse == 36) // another speaker's quotation stays black
                QCOMPARE(describeRuns(record.content.runs),
                         QStringLiteral("b:Then cometh Jesus with them, and saith, |r:Sit ye here, |b:while I go and pray yonder."));
        }
        const SwordText::OJson &runs = spans["Matthew:26:36"];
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
        const QList<AudioChapters::SpokenVerse> verses = {{1, 1, sampleRate * 2}, {2, 3, sampleRate / 2}};
        const AudioChapters::OJson timing = AudioChapters::chapterTiming(verses);
        const auto expected = AudioChapters::OJson::parse(R"({"durationMs": 3800, "verses": [
            {"verse": 1, "startMs": 300, "endMs": 2300},
            {"verse": 2, "verseEnd": 3, "startMs": 2800, "endMs": 3300}]})");
        QCOMPARE(QString::fromStdString(timing.dump()), QString::fromStdString(expected.dump()));
    }

    void wavSamplesRoundTrip()
    {
        const QByteArray samples("\x01\x00\xff\x7f\x10\x20", 6);
        const QByteArray wav = AudioChapters::wavFile(samples);
        QCOMPARE(wav.size(), 44 + samples.size());
        QCOMPARE(AudioChapters::wavSamples(wav), samples);
        // espeak-ng writing to a pipe leaves the sizes unfilled: the data runs to the end.
        QByteArray piped = wav;
        piped.replace(40, 4, QByteArray("\xff\xff\xff\x7f", 4));
        QCOMPARE(AudioChapters::wavSamples(piped), samples);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, AudioChapters::wavSamples("not a wav file"));
    }

    void naveTopics()
    {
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

        const auto label = [&](int i) { return topics[i]["labels"]["en"]; };
        const auto tags = [&](int i) {
            QStringList list;
            const nlohmann::ordered_json entry = label(i);
            for (const auto &tag : entry["tags"])
                list << QString::fromStdString(tag.get<std::string>());
            return list;
        };
        const auto references = [&](int i) {
            QStringList list;
            for (const auto &r : topics[i]["references"])
                list << QStringLiteral("%1 %2:%3-%4:%5").arg(r["bookIndex"].get<int>()).arg(r["chapter"].get<int>())
                            .arg(r["verse"].get<int>()).arg(r["endChapter"].get<int>()).arg(r["endVerse"].get<int>());
            return list;
        };

        QCOMPARE(topics[0]["id"].get<int>(), 1);
        QCOMPARE(topics[0]["type"].get<int>(), 1);
        QCOMPARE(label(0)["name"].get<std::string>(), "Abed-Nego");
        QCOMPARE(label(0)["alphabet_category"].get<std::string>(), "A");
        QCOMPARE(tags(0), (QStringList{"Also called AZARIAH", "A Jewish captive in Babylon"}));
        QCOMPARE(references(0), (QStringList{"26 1:6-1:20", "26 2:17-2:17", "26 2:49-2:49", "26 3:12-3:30", "57 11:34-11:34"}));

        // A pointer's name is a tag of its target; a repeated reference is kept once; a whole chapter
        // spans the KJV's verses; entities are decoded.
        QCOMPARE(label(1)["name"].get<std::string>(), "Nebo");
        QCOMPARE(tags(1), (QStringList{"A mountain east of the Jordan", "The breastplate",
                                       QStringLiteral("Copyists were called \u201Cscribes.\u201D"), "Abarim"}));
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
        QTest::newRow("range") << "Gen.1.1-Gen.1.3" << "0 1:1-1:3";
        QTest::newRow("whole chapter") << "Exod.28" << "1 28:1-28:43";
        QTest::newRow("whole chapter the KJV lacks") << "Exod.99" << "";
        QTest::newRow("outside the 66 books") << "Wis.1.1" << "";
        QTest::newRow("across books") << "Gen.50.26-Exod.1.1" << "";
        QTest::newRow("backwards") << "Gen.1.3-Gen.1.1" << "";
        QTest::newRow("not a reference") << "Gen" << "";
    }

    void osisReferences()
    {
        QFETCH(QString, osis);
        QFETCH(QString, reference);
        const std::optional<NaveTopics::Reference> r = NaveTopics::parseOsisRef(osis, {{{1, 28}, 43}});
        QCOMPARE(r ? QStringLiteral("%1 %2:%3-%4:%5").arg(r->bookIndex).arg(r->chapter).arg(r->verse).arg(r->endChapter).arg(r->endVerse)
                   : QString(),
                 reference);
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestDataStep)
#include "tst_datastep.moc"
