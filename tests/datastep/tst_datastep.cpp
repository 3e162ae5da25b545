// The data step's converter: SWORD dumps into the version text format and the words of Christ into
// red-letter spans; spoken chapters timed from their sample counts.

#include "AudioChapters.h"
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
};

VELTRANE_TEST_GUILESS_MAIN(TestDataStep)
#include "tst_datastep.moc"
