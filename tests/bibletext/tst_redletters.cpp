// Red letters: the reference set, the stored spans and the splits by quotation marks and by Amharic
// speech marks, with the word-start reading of the trailing speech tags.

#include "TestSupport.h"
#include "platform/Folders.h"
#include "services/RedLetterService.h"
#include "utils/RedLetterData.h"

#include <QDir>
#include <QtTest/QtTest>

using namespace testsupport;

namespace {
// "r:text|b:text|…"
QString describeRuns(const QList<RedLetterSpan> &runs)
{
    // An empty list gives "", while one empty red run gives "r:", so the two cases stay distinct
    // in a comparison. Neighbouring runs of one colour are not joined, which lets a row check
    // where the service cuts.
    QStringList parts;
    for (const RedLetterSpan &run : runs)
        parts << (run.isRed ? QStringLiteral("r:") : QStringLiteral("b:")) + run.text;
    return parts.join(QLatin1Char('|'));
}
} // namespace

// Checks how a verse is cut into red and black runs. Runs stored in the asset win when their
// joined text equals the verse; otherwise the split is computed, first from the reference set,
// then from quotation marks or from Amharic introductions and closing speech tags. describeRuns()
// turns a result into one string for the tables. The service keeps its loaded spans in static
// state, so init() resets it before each slot and row.
class TestRedLetters : public QObject
{
    Q_OBJECT
private slots:
    // Without the reset, spans loaded by one slot would decide the splits of the next, and the
    // load counts compared below would not start from zero.
    void init() { RedLetterService::resetForTests(); }

    void referenceSet()
    {
        // The four Gospel counts below add up to this total, 681 + 319 + 673 + 476 = 2149, so no
        // other book has an entry.
        QCOMPARE(RedLetterData::references().size(), 2149);
        QVERIFY(RedLetterData::contains("Matthew", 5, 3));
        QVERIFY(!RedLetterData::contains("Matthew", 5, 2));
        QVERIFY(!RedLetterData::contains("Matthew", 3, 14));
        QVERIFY(RedLetterData::contains("John", 21, 23));
        QVERIFY(!RedLetterData::contains("Acts", 9, 4));
        // Keys begin with the English book name and a colon; the colon in the prefix keeps a
        // longer name from being counted. The cast to int is needed because QCOMPARE wants both
        // sides of one type.
        for (const auto &[book, count] : QList<QPair<QString, int>>{{"Matthew", 681}, {"Mark", 319}, {"Luke", 673}, {"John", 476}})
            QCOMPARE(int(std::count_if(RedLetterData::references().begin(), RedLetterData::references().end(),
                                       [&](const QString &key) { return key.startsWith(book + ":"); })),
                     count);
        // A QRegularExpression with a broken pattern does not throw, it just matches nothing, so a
        // mistake in a pattern would otherwise show up merely as missing tags.
        QVERIFY(RedLetterService::speechVerbRegex().isValid());
        QVERIFY(RedLetterService::otherTrailingTagsRegex().isValid());
        QVERIFY(RedLetterService::trailingTagRegex().isValid());
    }

    void isRedLetter_data()
    {
        QTest::addColumn<Verse>("verse");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("red");
        // The reference set holds English names, so the name in the verse's own language has to be
        // mapped before the lookup.
        QTest::newRow("Amharic book name") << Verse("የማቴዎስ ወንጌል", 5, 3, "x") << "am" << true;
        QTest::newRow("Oromo book name") << Verse("Wangeela Yohannis", 3, 16, "x") << "om" << true;
        // John 1:36 alone is black, as the next row shows, but an entry that covers 36 to 38 is
        // red as soon as one of its verses is in the set.
        QTest::newRow("range reaching into the set") << Verse("John", 1, 36, "x", 38) << "en" << true;
        QTest::newRow("single verse outside") << Verse("John", 1, 36, "x") << "en" << false;
        QTest::newRow("not a Gospel") << Verse("Acts", 9, 4, "x") << "en" << false;
    }
    void isRedLetter()
    {
        QFETCH(Verse, verse);
        QFETCH(QString, language);
        QFETCH(bool, red);
        QCOMPARE(RedLetterService::isRedLetter(verse, language), red);
    }

    void splits_data()
    {
        QTest::addColumn<Verse>("verse");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("runs");
        // Outside the reference set the quotation marks are not looked at, and the verse stays one
        // black run.
        QTest::newRow("not a red-letter verse") << Verse("Genesis", 1, 3, "And God said, “Let there be light.”") << "en"
                                                << "b:And God said, “Let there be light.”";
        // The marks themselves belong to the red run, and the blank before them to the black one.
        QTest::newRow("quotation") << Verse("Matthew", 4, 19, "He said, “Follow me.”") << "en"
                                   << "b:He said, |r:“Follow me.”";
        QTest::newRow("quotation with text after it")
            << Verse("Matthew", 4, 19, "He said, “Follow me,” and they left.") << "en"
            << "b:He said, |r:“Follow me,”|b: and they left.";
        QTest::newRow("guillemets") << Verse("Matthew", 4, 19, "Il dit: «Suivez-moi.»") << "en"
                                    << "b:Il dit: |r:«Suivez-moi.»";
        // Without a closing mark the end of the speech is unknown, so the whole verse falls back
        // to black rather than red up to its end.
        QTest::newRow("opening mark without a closing one") << Verse("Matthew", 4, 19, "He said, “Follow me.") << "en"
                                                            << "b:He said, “Follow me.";
        // A red-letter verse without marks is taken as speech throughout, unless it ends with the
        // tag of other speakers, as in the next row.
        QTest::newRow("no marks: all red") << Verse("Matthew", 5, 3, "Blessed are the poor in spirit.") << "en"
                                           << "r:Blessed are the poor in spirit.";
        QTest::newRow("no marks, ends with another speaker's tag")
            << Verse("የማቴዎስ ወንጌል", 5, 3, "እኛም እናምናለን አሉ።") << "am" << "b:እኛም እናምናለን አሉ።";
        // Gives one empty red run, not an empty list, so the joined runs still equal the text.
        QTest::newRow("empty text") << Verse("Matthew", 5, 3, "") << "en" << "r:";
        // The introduction up to and including "፦" is black, the speech red, and the closing tag
        // black again. The blank before the tag goes with the tag.
        QTest::newRow("Jesus speaks, tag after a blank")
            << Verse("የዮሐንስ ወንጌል", 3, 3, "ኢየሱስም መልሶ፦ እውነት እውነት እልሃለሁ፥ ሰው ዳግመኛ ካልተወለደ ሊያይ አይችልም አለው።") << "am"
            << "b:ኢየሱስም መልሶ፦|r: እውነት እውነት እልሃለሁ፥ ሰው ዳግመኛ ካልተወለደ ሊያይ አይችልም|b: አለው።";
        QTest::newRow("two-word tag")
            << Verse("የዮሐንስ ወንጌል", 3, 5, "ኢየሱስም፦ ከውኃና ከመንፈስ ያልተወለደ አይገባም ብሎ መለሰላቸው።") << "am"
            << "b:ኢየሱስም፦|r: ከውኃና ከመንፈስ ያልተወለደ አይገባም|b: ብሎ መለሰላቸው።";
        // The "፥" in front of the tag counts as part of it and turns black as well.
        QTest::newRow("tag after the Ethiopic colon")
            << Verse("የማቴዎስ ወንጌል", 4, 4, "እርሱ ግን መልሶ፦ ሰው በእንጀራ ብቻ አይኖርም፥አለ።") << "am"
            << "b:እርሱ ግን መልሶ፦|r: ሰው በእንጀራ ብቻ አይኖርም|b:፥አለ።";
        // The last word merely ends in the letters of a tag. A tag has to start a word, so nothing
        // is cut off here.
        QTest::newRow("tag glued to a word is no tag")
            << Verse("የማቴዎስ ወንጌል", 4, 4, "እርሱ ግን መልሶ፦ ይህ እውነትአለ።") << "am"
            << "b:እርሱ ግን መልሶ፦|r: ይህ እውነትአለ።";
        // Introduction and speech come back as two black runs, not one; the expected string
        // depends on that.
        QTest::newRow("another speaker: all black")
            << Verse("የዮሐንስ ወንጌል", 3, 4, "ኒቆዲሞስም፦ ሰው ከሸመገለ በኋላ እንዴት ሊወለድ ይችላል? አለው።") << "am"
            << "b:ኒቆዲሞስም፦|b: ሰው ከሸመገለ በኋላ እንዴት ሊወለድ ይችላል? አለው።";
        // Nicodemus is named too, but Jesus comes first in the introduction, so the speech is red.
        QTest::newRow("Jesus named before another speaker")
            << Verse("የዮሐንስ ወንጌል", 3, 10, "ኢየሱስ ኒቆዲሞስን መለሰ፦ አንተ የእስራኤል መምህር ነህን?") << "am"
            << "b:ኢየሱስ ኒቆዲሞስን መለሰ፦|r: አንተ የእስራኤል መምህር ነህን?";
        QTest::newRow("words before the introduction")
            << Verse("የዮሐንስ ወንጌል", 3, 10, "በዚያን ጊዜ። ኢየሱስም መለሰ፦ አንተ መምህር ነህን?") << "am"
            << "b:በዚያን ጊዜ። ኢየሱስም መለሰ፦|r: አንተ መምህር ነህን?";
        // "፦" alone does not make an introduction: the words before it name no speaker, so the
        // rule for verses without marks applies.
        QTest::newRow("a quoted scripture is no introduction: all red")
            << Verse("የማቴዎስ ወንጌል", 4, 7, "ደግሞ በመጽሐፍ፦ ጌታ አምላክህን አትፈታተነው") << "am"
            << "r:ደግሞ በመጽሐፍ፦ ጌታ አምላክህን አትፈታተነው";
        // The introduction names Jesus, but the closing tag belongs to other speakers and
        // overrides it, so the speech turns black and the tag is not split off.
        QTest::newRow("another speaker's tag ends the verse")
            << Verse("የዮሐንስ ወንጌል", 3, 3, "ኢየሱስም፦ እውነት ነው አሉት።") << "am"
            << "b:ኢየሱስም፦|b: እውነት ነው አሉት።";
    }
    void splits()
    {
        QFETCH(Verse, verse);
        QFETCH(QString, language);
        QFETCH(QString, runs);
        const QList<RedLetterSpan> spans = RedLetterService::getSpans(verse, language);
        QCOMPARE(describeRuns(spans), runs);
        // Whatever way the verse was cut, the runs must add up to its text, with no character lost
        // or doubled.
        QString joined;
        for (const RedLetterSpan &run : spans)
            joined += run.text;
        QCOMPARE(joined, verse.text());
    }

    void storedSpansWhenTheyFit()
    {
        TemporaryAssets assets;
        // Keys are the English book name, chapter and verse. The last entry is of the wrong kind
        // but does not spoil the load: isLoaded() is still true below.
        assets.write(RedLetterService::assetName(), R"({"Matthew:4:19": [{"text": "He said, ", "isRed": false}, {"text": "Follow me.", "isRed": true}],
                              "Genesis:1:1": [{"text": "In the beginning", "isRed": true}],
                              "Genesis:1:2": [{"text": "Stale", "isRed": true}],
                              "Mark:1:1": "not a list"})");
        waitFor(RedLetterService::init());
        QVERIFY(RedLetterService::isLoaded());
        // The text has no quotation marks, so a computed split would be all red; the black part
        // can only come from the stored runs.
        QCOMPARE(describeRuns(RedLetterService::getSpans(Verse("Matthew", 4, 19, "He said, Follow me."), "en")),
                 QStringLiteral("b:He said, |r:Follow me."));
        QCOMPARE(describeRuns(RedLetterService::getSpans(Verse("የማቴዎስ ወንጌል", 4, 19, "He said, Follow me."), "am")),
                 QStringLiteral("b:He said, |r:Follow me.")); // the key is built from the English name
        // One character off: the computed split.
        QCOMPARE(describeRuns(RedLetterService::getSpans(Verse("Matthew", 4, 19, "He said, Follow me!"), "en")),
                 QStringLiteral("r:He said, Follow me!"));
        // Stored runs that fit are used even outside the reference set; stale ones are not.
        QCOMPARE(describeRuns(RedLetterService::getSpans(Verse("Genesis", 1, 1, "In the beginning"), "en")),
                 QStringLiteral("r:In the beginning"));
        QCOMPARE(describeRuns(RedLetterService::getSpans(Verse("Genesis", 1, 2, "And the earth"), "en")),
                 QStringLiteral("b:And the earth"));
    }

    void loadsOnceAndRetriesAfterAFailure_data()
    {
        QTest::addColumn<QByteArray>("broken");
        // Empty bytes stand for a missing asset: the slot then writes no file at all.
        QTest::newRow("no asset") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("{");
        QTest::newRow("not an object") << QByteArray("[]");
        QTest::newRow("text of another kind") << QByteArray(R"({"Mark:1:15": [{"text": 1, "isRed": true}]})");
        QTest::newRow("isRed of another kind") << QByteArray(R"({"Mark:1:15": [{"text": "x", "isRed": "yes"}]})");
    }
    void loadsOnceAndRetriesAfterAFailure()
    {
        QFETCH(QByteArray, broken);
        TemporaryAssets assets;
        if (!broken.isEmpty())
            assets.write(RedLetterService::assetName(), broken);
        // A failed load finishes without throwing; isLoaded() is the sign of it.
        waitFor(RedLetterService::init());
        QVERIFY(!RedLetterService::isLoaded());
        QCOMPARE(RedLetterService::loadsStartedForTests(), 1);

        assets.write(RedLetterService::assetName(), R"({"Mark:1:15": [{"text": "x", "isRed": true}]})");
        // This call starts the second load. The next one joins or finds it finished, and the one
        // after the wait has nothing left to do, so the count stays at 2.
        auto first = RedLetterService::init();
        auto second = RedLetterService::init(); // a load is in flight (or done): returns at once
        QVERIFY(second.isReady());
        waitFor(std::move(first));
        QVERIFY(RedLetterService::isLoaded());
        QCOMPARE(RedLetterService::loadsStartedForTests(), 2);
        waitFor(RedLetterService::init());
        QCOMPARE(RedLetterService::loadsStartedForTests(), 2);
        QCOMPARE(describeRuns(RedLetterService::getSpans(Verse("Mark", 1, 15, "x"), "en")), QStringLiteral("r:x"));
    }

    // Uses the asset of the build, as no TemporaryAssets is set up. The verse is in the reference
    // set and has no quotation marks, so the black introduction proves that the stored runs were
    // used and fit this text to the letter.
    void builtSpansFitTheKingJamesText()
    {
        waitFor(RedLetterService::init());
        QVERIFY(RedLetterService::isLoaded());
        const QString text = QStringLiteral("But he answered and said, It is written, Man shall not live by bread alone, "
                                            "but by every word that proceedeth out of the mouth of God.");
        QCOMPARE(describeRuns(RedLetterService::getSpans(Verse("Matthew", 4, 4, text), "en")),
                 QStringLiteral("b:But he answered and said, |r:It is written, Man shall not live by bread alone, "
                                "but by every word that proceedeth out of the mouth of God."));
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestRedLetters)
#include "tst_redletters.moc"
