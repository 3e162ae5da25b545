// The copy and share text of selected verses, and handing it to the share service.

#include "RecordingShareService.h"
#include "TestSupport.h"
#include "platform/ShareService.h"
#include "utils/ShareUtil.h"
#include "utils/VerseFormatter.h"

#include <QtTest/QtTest>

namespace {
// The default text serves tests that look at the reference alone.
Verse makeVerse(const QString &book, int chapter, int verse, const QString &text = QStringLiteral("text"))
{
    return Verse(book, chapter, verse, text);
}
} // namespace

// Compares the formatted text of a selection with the exact string, and checks that sharing hands
// its text to the share service. Rows are given out of order on purpose, since the formatter sorts
// by book, chapter and verse.
class TestVerseFormat : public QObject
{
    Q_OBJECT
private slots:
    void format_data()
    {
        QTest::addColumn<QList<Verse>>("verses");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QList<Verse>() << "";
        QTest::newRow("single verse")
            << QList<Verse>{makeVerse("Genesis", 1, 1, "  In the beginning.  ")}
            << "Genesis 1:1 (KJV)\n••••••••••\n¹ In the beginning.";
        // Verses 1 to 3 follow each other and are written "1-3". Verse 4 is missing, so the
        // reference gets a comma and the text a dotted line.
        QTest::newRow("runs and a gap, any order")
            << QList<Verse>{makeVerse("Genesis", 1, 5, "e"), makeVerse("Genesis", 1, 2, "b"), makeVerse("Genesis", 1, 1, "a"), makeVerse("Genesis", 1, 3, "c")}
            << "Genesis 1:1-3,5 (KJV)\n••••••••••\n¹ a\n² b\n³ c\n...........\n⁵ e";
        // Verse 31 followed by verse 1 is no gap, because gaps are looked for within one chapter.
        QTest::newRow("two chapters, no gap line across them")
            << QList<Verse>{makeVerse("Genesis", 2, 2, "y"), makeVerse("Genesis", 1, 31, "w"), makeVerse("Genesis", 2, 1, "x")}
            << "Genesis 1:31, Genesis 2:1-2 (KJV)\n••••••••••\n³¹ w\n¹ x\n² y";
        // Books are sorted by their names as text, so Exodus comes before Genesis.
        QTest::newRow("books in text order")
            << QList<Verse>{makeVerse("Genesis", 1, 1, "g"), makeVerse("Exodus", 1, 1, "e")}
            << "Exodus 1:1, Genesis 1:1 (KJV)\n••••••••••\n¹ e\n¹ g";
        QTest::newRow("large numbers")
            << QList<Verse>{makeVerse("Psalms", 119, 176, "z"), makeVerse("Psalms", 119, 10, "t")}
            << "Psalms 119:10,176 (KJV)\n••••••••••\n¹⁰ t\n...........\n¹⁷⁶ z";
        // A repeated number neither extends a run nor opens a gap: both copies stay.
        QTest::newRow("same number twice")
            << QList<Verse>{makeVerse("Genesis", 1, 3, "a"), makeVerse("Genesis", 1, 3, "b")}
            << "Genesis 1:3,3 (KJV)\n••••••••••\n³ a\n³ b";
        // The entry covers 14 and 15 but counts as 14, so 16 does not continue it: a comma and a
        // dotted line appear.
        QTest::newRow("range entry counts as its first verse, title left out")
            << QList<Verse>{Verse("የዮሐንስ ወንጌል", 3, 14, "ሙሴ", 15, QStringLiteral("ርዕስ")), makeVerse("የዮሐንስ ወንጌል", 3, 16, "እግዚአብሔር")}
            << "የዮሐንስ ወንጌል 3:14,16 (KJV)\n••••••••••\n¹⁴ ሙሴ\n...........\n¹⁶ እግዚአብሔር";
    }
    void format()
    {
        QFETCH(QList<Verse>, verses);
        QFETCH(QString, expected);
        // A QList copy shares its data until one side is written to, so this one would keep the
        // old order if verses were sorted in place.
        const QList<Verse> before = verses;
        QCOMPARE(VerseFormatter::formatSelectedVerses(verses, "KJV"), expected);
        // The caller's selection keeps its order (and its texts).
        QCOMPARE(verses.size(), before.size());
        for (int i = 0; i < verses.size(); ++i)
            QCOMPARE(verses.at(i).text(), before.at(i).text());
    }

    void shareGoesThroughTheShareService()
    {
        // Must exist before the calls below: it is not passed to them, yet it records what they
        // share.
        testsupport::RecordingShareService share;
        // An empty selection shares nothing, even with a text given.
        ShareUtil::shareVerses("nothing", {});
        QVERIFY(share.sharedTexts.isEmpty());
        // The given text is shared as it stands; the verses are not formatted again.
        ShareUtil::shareVerses("Genesis 1:1 (KJV)", {makeVerse("Genesis", 1, 1)});
        QCOMPARE(share.sharedTexts, QStringList{"Genesis 1:1 (KJV)"});
    }
};

VELTRANE_TEST_MAIN(TestVerseFormat)
#include "tst_verseformat.moc"
