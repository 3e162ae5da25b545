// The verse and book models and the version text format: verse keys, the heading rules, the three
// parses and the book list, grouping by chapter and the order of chapter keys.

#include "TestSupport.h"
#include "models/ChapterKey.h"
#include "platform/AppError.h"
#include "providers/MainProvider.h"
#include "services/VersionText.h"
#include "utils/CheckedUtf8.h"

#include <QtTest/QtTest>

#include <atomic>
#include <thread>

namespace {
// "book c:v[-e] text [title]" per verse, for comparing lists at a glance.
QStringList describe(const QList<Verse> &verses)
{
    QStringList lines;
    for (const Verse &v : verses) {
        QString line = QStringLiteral("%1 %2:%3").arg(v.book()).arg(v.chapter()).arg(v.verse());
        // A verse without an end prints as "John 3:3 text" and one ending at 5 as "John 3:3-5
        // text", so a range and its first verse never look alike in the compared lists.
        if (v.verseEnd())
            line += QStringLiteral("-%1").arg(*v.verseEnd());
        line += QStringLiteral(" ") + v.text();
        if (v.title())
            line += QStringLiteral(" [") + *v.title() + QStringLiteral("]");
        lines << line;
    }
    return lines;
}

// Several tests spell out the verses of this file, in file order and after sorting, so a change to
// its content or to the order of its entries has to be carried into their expected lists.
QByteArray edgeCases()
{
    return testsupport::readFile(testsupport::testDataPath("bibletext/edge-cases.json"));
}

// The bytes in a buffer with room to spare after them, the room filled with text that would close
// any open string and object: a parse reading past the end would take it in.
QByteArray withClosingTextAfter(const QByteArray &json)
{
    QByteArray buffer;
    // The filler below is 40 times 5 bytes, 200 in all, so it fits in the 256 spare bytes.
    buffer.reserve(json.size() + 256);
    buffer.append(json);
    buffer.append(QByteArray("\"}}}}").repeated(40));
    // Truncating only lowers the size and writes a terminator at the new end. The allocation
    // stays, so the rest of the filler still lies in memory behind the last counted byte.
    buffer.truncate(json.size());
    return buffer;
}

// The text is the same for every verse built here, so tests using it can differ only in book,
// chapter, verse and range end.
Verse v(const QString &book, int chapter, int verse, std::optional<int> end = std::nullopt)
{
    return Verse(book, chapter, verse, QStringLiteral("text"), end);
}
} // namespace

// Qt Test runs every private slot as a test. A slot whose name ends in _data fills a table first,
// and the slot of the same name without the suffix then runs once per row, reading its columns
// with QFETCH. The column names and types in the two must therefore match.
class TestVersionText : public QObject
{
    Q_OBJECT
private slots:
    void verseEquality_data()
    {
        QTest::addColumn<Verse>("a");
        QTest::addColumn<Verse>("b");
        QTest::addColumn<bool>("equal");
        // Identity rests on book, chapter, verse and range end. Two records of Genesis 1:1 are
        // equal even if one has another text and a title.
        QTest::newRow("text and title take no part")
            << Verse("Genesis", 1, 1, "one", std::nullopt, QStringLiteral("t")) << Verse("Genesis", 1, 1, "other") << true;
        QTest::newRow("range is not its first verse") << v("John", 3, 3, 5) << v("John", 3, 3) << false;
        QTest::newRow("same range") << v("John", 3, 3, 5) << v("John", 3, 3, 5) << true;
        QTest::newRow("other book") << v("John", 3, 3) << v("1 John", 3, 3) << false;
        QTest::newRow("other chapter") << v("John", 3, 3) << v("John", 4, 3) << false;
    }
    void verseEquality()
    {
        QFETCH(Verse, a);
        QFETCH(Verse, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        // Equal verses must hash alike or a QSet would keep both. Unequal ones may share a hash,
        // so nothing is asked of them here.
        if (equal)
            QCOMPARE(qHash(a), qHash(b));
        // The set uses hash and equality together: an equal pair collapses to one entry, any other
        // pair stays two.
        QCOMPARE(QSet<Verse>({a, b}).size(), equal ? 1 : 2);
    }

    void searchFormsFallBackToLowerCase()
    {
        const Verse verse("Genesis", 1, 1, "In the BEGINNING");
        // Both forms have to be read before the hook is set, since these reads are what fixes the
        // lower-case values that the check after the hook expects.
        QCOMPARE(verse.normalizedSearchText(), QStringLiteral("in the beginning"));
        QCOMPARE(verse.fuzzyNormalizedSearchText(), QStringLiteral("in the beginning"));
        Verse::setSearchNormalizer([](const QString &, bool) { return QStringLiteral("from the hook"); });
        QCOMPARE(verse.normalizedSearchText(), QStringLiteral("in the beginning")); // kept once computed
        QCOMPARE(Verse("Genesis", 1, 2, "X").normalizedSearchText(), QStringLiteral("from the hook"));
        // Computing directly bypasses the kept value: the same verse that still answers "in the
        // beginning" gives the hook's text here.
        QCOMPARE(verse.computeNormalized(false), QStringLiteral("from the hook"));
        // The hook is static and shared by all verses. Left in place it would reach the tests that
        // run after this one, such as the threaded one, which expects plain lower case.
        Verse::setSearchNormalizer(nullptr);
    }

    // Copies of one record on several threads read its search forms at once: each is computed once
    // and every reader gets the whole of it.
    void searchFormsReadFromSeveralThreads()
    {
        QList<Verse> verses;
        // The texts mix cases, as in "Verse 0 OF Many", so a reader that got the raw text or a
        // half-built form would not match the lower-case one.
        for (int i = 0; i < 2000; ++i)
            verses.append(Verse("Genesis", 1, i + 1, QStringLiteral("Verse %1 OF Many").arg(i)));
        std::vector<std::thread> readers;
        // The threads only count mismatches and the test thread checks the total once, so no
        // QCOMPARE runs inside a worker. The counter is atomic because all eight may raise it
        // together.
        std::atomic<int> wrong = 0;
        for (int t = 0; t < 8; ++t)
            readers.emplace_back([copies = verses, &wrong] {
                for (const Verse &verse : copies)
                    if (verse.fuzzyNormalizedSearchText() != verse.text().toLower())
                        ++wrong;
            });
        // Joining comes before the count is read, so that it is final. A std::thread destroyed
        // while still joinable would end the program.
        for (std::thread &reader : readers)
            reader.join();
        QCOMPARE(wrong.load(), 0);
    }

    void chapterKeys_data()
    {
        QTest::addColumn<QList<Verse>>("verses");
        // Each group is written as its key, a colon and the first verse numbers, so "Genesis 1: 1
        // 2" stands for the key "Genesis 1" holding verses 1 and 2.
        QTest::addColumn<QStringList>("groups");   // chapter map keys with their verse numbers
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("grouped in order of first appearance, sorted by verse")
            << QList<Verse>{v("Genesis", 1, 2), v("Genesis", 1, 1), v("Exodus", 1, 1)}
            << QStringList{"Genesis 1: 1 2", "Exodus 1: 1"} << QStringList{"Genesis 1", "Exodus 1"};
        // Chapters sort as numbers within a book, where comparing text would put "Psalms 10"
        // before "Psalms 2". Books keep the place of their first appearance, so Genesis stays
        // behind Psalms.
        QTest::newRow("Psalms 2 before Psalms 10, first book stays first")
            << QList<Verse>{v("Psalms", 10, 1), v("Psalms", 2, 1), v("Genesis", 1, 1)}
            << QStringList{"Psalms 10: 1", "Psalms 2: 1", "Genesis 1: 1"}
            << QStringList{"Psalms 2", "Psalms 10", "Genesis 1"};
        // The two chapters of Song of Solomon lie on either side of 1 Samuel in the input and in
        // the groups; only the sorted keys bring them together, at the place where the book was
        // first met.
        QTest::newRow("book names with blanks, not canonical order")
            << QList<Verse>{v("Song of Solomon", 2, 1), v("1 Samuel", 1, 1), v("Song of Solomon", 1, 1)}
            << QStringList{"Song of Solomon 2: 1", "1 Samuel 1: 1", "Song of Solomon 1: 1"}
            << QStringList{"Song of Solomon 1", "Song of Solomon 2", "1 Samuel 1"};
        // Verses 5 and 7 open the group, and 6 and 1 arrive after chapter 4 has begun. They still
        // join the first group, which ends as 1 5 6 7 and keeps its place before John 4.
        QTest::newRow("a chapter met again later merges in verse order")
            << QList<Verse>{v("John", 3, 5), v("John", 3, 7), v("John", 4, 1), v("John", 3, 6), v("John", 3, 1)}
            << QStringList{"John 3: 1 5 6 7", "John 4: 1"} << QStringList{"John 3", "John 4"};
        // Verse 14-15 takes its place by 14, between 13 and 16. Only the first number is printed,
        // so the end does not show in the group.
        QTest::newRow("range sorts by its first verse")
            << QList<Verse>{v("John", 3, 16), v("John", 3, 14, 15), v("John", 3, 13)}
            << QStringList{"John 3: 13 14 16"} << QStringList{"John 3"};
        QTest::newRow("empty") << QList<Verse>() << QStringList() << QStringList();
    }
    void chapterKeys()
    {
        QFETCH(QList<Verse>, verses);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, sorted);
        const ChapterMap map = MainProvider::groupVersesByChapter(verses);
        QStringList described;
        // The keys list carries the order in which chapters were first met, which is part of what
        // the row checks.
        for (const QString &key : map.keys) {
            QStringList numbers;
            for (const Verse &verse : map.value(key))
                numbers << QString::number(verse.verse());
            described << key + QStringLiteral(": ") + numbers.join(QLatin1Char(' '));
        }
        QCOMPARE(described, groups);
        QCOMPARE(MainProvider::buildSortedChapterKeys(map), sorted);
    }

    void keyThatIsNotANumberSortsFirst()
    {
        // The keys go in as 2, intro, 1, so the expected order cannot come from insertion alone.
        // The key without a chapter number comes before chapter 1.
        ChapterMap map;
        map.insert("Genesis 2", {});
        map.insert("Genesis intro", {});
        map.insert("Genesis 1", {});
        QCOMPARE(MainProvider::buildSortedChapterKeys(map), QStringList({"Genesis intro", "Genesis 1", "Genesis 2"}));
        // The split falls at the last blank, so a book name may itself contain blanks.
        QCOMPARE(ChapterKey::bookOf("Song of Solomon 2"), QStringLiteral("Song of Solomon"));
        QCOMPARE(ChapterKey::chapterOf("Song of Solomon 2"), std::optional<int>(2));
        QCOMPARE(ChapterKey::chapterOf("Genesis intro"), std::nullopt);
    }

    void verseKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("verse");
        QTest::addColumn<int>("verseEnd"); // 0: none
        QTest::newRow("number") << "12" << 12 << 0;
        QTest::newRow("range") << "3-5" << 3 << 5;
        // An end that is missing or cannot be read is dropped, while the first number is still
        // used.
        QTest::newRow("ends with a dash") << "3-" << 3 << 0;
        QTest::newRow("not a number") << "x" << 1 << 0;
        // The two parts are read independently: the unreadable first part falls back to 1 and the
        // end 5 is kept.
        QTest::newRow("first part not a number") << "x-5" << 1 << 5;
        QTest::newRow("two dashes") << "3-5-7" << 3 << 0;
        QTest::newRow("blank inside") << "3 " << 1 << 0;
        // The value exceeds the largest 32-bit int, 2147483647, and is treated like a key that is
        // no number: verse 1.
        QTest::newRow("too large") << "99999999999" << 1 << 0;
    }
    void verseKeys()
    {
        QFETCH(QString, key);
        QFETCH(int, verse);
        QFETCH(int, verseEnd);
        // The string view below only points into this array and owns nothing, so the array needs a
        // name and must outlive the parse.
        const QByteArray utf8 = key.toUtf8();
        const VersionText::VerseKey parsed = VersionText::parseVerseKey(std::string_view(utf8.constData(), utf8.size()));
        QCOMPARE(parsed.verse, verse);
        // A missing end is read as 0 to match the table, where 0 means none.
        QCOMPARE(parsed.verseEnd.value_or(0), verseEnd);
    }

    void headingRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title"); // empty: none
        QTest::addColumn<QString>("rest");
        // The cut falls right after the phrase መዝሙር። and its mark stays with the title. The blank
        // after it belongs to neither part.
        QTest::newRow("psalm title phrase") << "የዳዊት መዝሙር። አቤቱ፥ ስማኝ።" << "የዳዊት መዝሙር።" << "አቤቱ፥ ስማኝ።";
        QTest::newRow(":: after a heading word") << "ለመዘምራን አለቃ። :: አቤቱ፥ ስማኝ።" << "ለመዘምራን አለቃ።" << "አቤቱ፥ ስማኝ።";
        QTest::newRow(":: after a heading ending ፤") << "ስለ ጕዞ፤ :: ተነሡ" << "ስለ ጕዞ፤" << "ተነሡ";
        // The :: alone does not make a heading. With no heading word before it, the text is kept
        // whole, separator included.
        QTest::newRow(":: without heading words stays whole") << "ከዚያ በኋላ:: ምንም" << "" << "ከዚያ በኋላ:: ምንም";
        // A split here would leave the verse without text, so no title is taken and even the ::
        // stays.
        QTest::newRow(":: with nothing after it") << "የዳዊት መዝሙር።::" << "" << "የዳዊት መዝሙር።::";
        QTest::newRow("phrase at the very end") << "መዝሙር።" << "" << "መዝሙር።";
        QTest::newRow("leading ፤ dropped") << "ጸሎት።፤ አቤቱ" << "ጸሎት።" << "አቤቱ";
        // A cut after ጸሎት። would leave no text, so the cut falls after ትምህርት። and ጸሎት። becomes the
        // verse.
        QTest::newRow("later phrase when the first leaves nothing") << "ትምህርት። ጸሎት።" << "ትምህርት።" << "ጸሎት።";
        QTest::newRow("phrase inside the text") << "ይህ መዝሙር። ነው" << "ይህ መዝሙር።" << "ነው";
        QTest::newRow("no heading") << "በመጀመሪያ ቃል ነበረ።" << "" << "በመጀመሪያ ቃል ነበረ።";
    }
    void headingRules()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, rest);
        const VersionText::HeadedText headed = VersionText::splitHeading(text);
        // A missing title becomes an empty string, which is how the table writes none.
        QCOMPARE(headed.title.value_or(QString()), title);
        QCOMPARE(headed.text, rest);
    }

    void wholeVersionParseKeepsTextOrderAndTexts()
    {
        const std::optional<QList<Verse>> verses = VersionText::parseVersion(edgeCases());
        QVERIFY(verses);
        // This parse neither sorts nor splits headings: chapter 2 stays before chapter 1, and the
        // phrase ending in መዝሙር። remains in the text of 1:1. Keys that are not numbers fall back
        // to 1, which is why 1:1 appears three times. A title shows only where the entry itself
        // carries one.
        QCOMPARE(describe(*verses), QStringList({
            "ኦሪት ዘፍጥረት 2:1 ሰማይና ምድር ተፈጸሙ።",
            "ኦሪት ዘፍጥረት 1:2 ምድርም ባዶ ነበረች።",
            "ኦሪት ዘፍጥረት 1:1 የዳዊት መዝሙር። በመጀመሪያ እግዚአብሔር ሰማይንና ምድርን ፈጠረ።",
            "ኦሪት ዘፍጥረት 1:3-5 ሦስት እስከ አምስት",
            "ኦሪት ዘፍጥረት 1:6 የሚያልቅ ሰረዝ",
            "ኦሪት ዘፍጥረት 1:7 ከርዕስ ጋር [ርዕስ]",
            "ኦሪት ዘፍጥረት 1:10 42",
            "ኦሪት ዘፍጥረት 1:1 ቁጥር ያልሆነ ቁልፍ",
            "ኦሪት ዘፍጥረት 1:1 ቁጥር ያልሆነ ምዕራፍ",
            "መዝሙረ ዳዊት 23:1 የዳዊት መዝሙር።:: እግዚአብሔር እረኛዬ ነው።",
            "መዝሙረ ዳዊት 23:2 በለመለመ መስክ ያሳድረኛል።",
            "መዝሙረ ዳዊት 3:1 ከዚያ በኋላ:: ምንም ርዕስ የለም"}));
    }

    // The chapters a whole parse groups as it reads are those the provider groups from its verse list
    // (runs of one chapter apart, verses out of order).
    void wholeParseGroupsAsTheProviderDoes()
    {
        const std::optional<VersionVerses> version = VersionText::parseVersionWithChapters(edgeCases());
        QVERIFY(version);
        QCOMPARE(describe(version->verses), describe(*VersionText::parseVersion(edgeCases())));
        const ChapterMap grouped = MainProvider::groupVersesByChapter(version->verses);
        // Comparing the key lists checks the order of chapters too. The loop then compares the
        // verses in each group, in order and with their texts.
        QCOMPARE(version->chapters.keys, grouped.keys);
        for (const QString &key : grouped.keys)
            QCOMPARE(describe(version->chapters.value(key)), describe(grouped.value(key)));
    }

    // Verse texts of every UTF-8 length, as text and as an object's member, escapes included.
    void verseTextsDecode_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        // Wraps one JSON value as the sole verse of book B, chapter 1, so a row needs to give only
        // the value itself.
        const auto version = [](const QByteArray &entry) { return "{\"B\":{\"1\":{\"1\":" + entry + "}}}"; };
        // The characters take one, two, three and four bytes in UTF-8. The last kind, U+1D11E,
        // becomes two UTF-16 units, so byte count, character count and string size all differ.
        const QString mixed = QStringLiteral("a é € ሰላም \U0001D11E z");
        QTest::newRow("string") << version('"' + mixed.toUtf8() + '"') << mixed;
        QTest::newRow("member") << version("{\"text\":\"" + mixed.toUtf8() + "\"}") << mixed;
        // The last two escapes are the halves of a surrogate pair and must join into the single
        // character U+1D11E.
        QTest::newRow("escapes") << version("\"\\u1230\\\"\\n\\ud834\\udd1e\"") << QStringLiteral("ሰ\"\n\U0001D11E");
        QTest::newRow("ascii") << version("\"In the beginning\"") << QStringLiteral("In the beginning");
    }
    void verseTextsDecode()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        const std::optional<QList<Verse>> verses = VersionText::parseVersion(json);
        QVERIFY(verses && verses->size() == 1);
        QCOMPARE(verses->first().text(), text);
        // Ethiopic letters take three bytes in UTF-8 but one UTF-16 unit, so a string reserved by
        // byte count and never shrunk would fail here.
        QCOMPARE(verses->first().text().capacity(), text.size()); // no room kept beyond the text
    }

    // The decoders read eight and sixteen bytes at a time: every sequence length at every place
    // around those blocks and at the ends of texts of every length up to a few blocks.
    void checkedUtf8DecodesAsQt_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::newRow("ascii") << QStringLiteral("a");
        QTest::newRow("two bytes") << QStringLiteral("é");
        QTest::newRow("ethiopic") << QStringLiteral("ሰ");
        QTest::newRow("four bytes") << QStringLiteral("\U0001D11E");
        QTest::newRow("mixed") << QStringLiteral("ሰ ላ.é€");
        QTest::newRow("mixed four bytes") << QStringLiteral("ሰ \U0001D11Ez");
    }
    void checkedUtf8DecodesAsQt()
    {
        QFETCH(QString, piece);
        // The fillers take one, three and two bytes each, so the same counts before the piece
        // shift it by different byte distances.
        const QStringList fillers{QStringLiteral("x"), QStringLiteral("ም"), QStringLiteral("ä")};
        for (const QString &filler : fillers) {
            for (int before = 0; before < 20; ++before) {
                for (int after = 0; after < 20; ++after) {
                    // The piece occurs one to three times, depending on the count after it. With
                    // filler x, piece é, before 2 and after 4 the text is xxééxxxx: 8 characters
                    // in 10 bytes.
                    const QString text = filler.repeated(before) + piece.repeated(1 + after % 3) + filler.repeated(after);
                    const QByteArray utf8 = text.toUtf8();
                    const std::string_view bytes(utf8.constData(), size_t(utf8.size()));
                    const QString fast = CheckedUtf8::toQString(bytes);
                    QCOMPARE(fast, text);
                    QCOMPARE(fast.capacity(), text.size());
                    QCOMPARE(CheckedUtf8::toQStringPlain(bytes), text);
                }
            }
        }
    }

    // Bytes that are not UTF-8 (which the parser never passes on) give some text, and nothing is
    // read or written outside the buffers.
    void checkedUtf8TakesBrokenBytes()
    {
        // The buffers hold continuation bytes with no lead, three-byte leads with no continuation,
        // four-byte leads cut off by the end, a sequence lacking its last byte, a byte that UTF-8
        // does not use, and a run of 17 leads that crosses a sixteen-byte block.
        const QList<QByteArray> broken{QByteArray(40, char(0x80)), QByteArray(40, char(0xE1)),
                                       QByteArray(3, char(0xF0)), QByteArray("abc\xE1\x88"),
                                       QByteArray(37, char(0xFF)), QByteArray("\xE1").repeated(17) + QByteArray(30, char(0x80))};
        for (const QByteArray &bytes : broken) {
            const std::string_view view(bytes.constData(), size_t(bytes.size()));
            // The resulting text is left open; only its size is bounded. Forty bytes may give at
            // most 80 UTF-16 units.
            QVERIFY(CheckedUtf8::toQString(view).size() <= 2 * bytes.size());
            QVERIFY(CheckedUtf8::toQStringPlain(view).size() <= 2 * bytes.size());
        }
    }

    // Verse texts are read where they lie in the JSON unless they hold an escape: blanks after a
    // string, escapes at either end, texts whose end falls at every place of a block.
    void verseTextsReadInPlace()
    {
        QByteArray json = "{\"B\":{\"1\":{";
        QStringList expected;
        for (int length = 0; length < 40; ++length) {
            // The prefix grows from nothing to all five characters and starts over, while the tail
            // grows by one three-byte letter each time. Length 8 gives ሰላ and eight times ም: 10
            // characters, 30 bytes. The blank and the a in longer prefixes shift the end off
            // multiples of three.
            const QString text = QStringLiteral("ሰላም a").left(length % 6) + QStringLiteral("ም").repeated(length);
            // Only length 0 gives an empty text. It is left out of both the JSON and the expected
            // list, so the two stay in step.
            if (text.isEmpty())
                continue;
            // Each entry ends with a comma, which is valid JSON only because verse 50 is appended
            // after the loop.
            json += "\"" + QByteArray::number(length) + "\" :\t\"" + text.toUtf8() + "\" \n,";
            expected << QStringLiteral("B 1:%1 %2").arg(length).arg(text);
        }
        json += "\"50\":\"\\\"ሰ\\\"\" , \"51\": {\"text\" : \"ሰ\\n\"  }, \"52\":\"ም\\u1230\"}}}";
        expected << QStringLiteral("B 1:50 \"ሰ\"") << QStringLiteral("B 1:51 ሰ\n") << QStringLiteral("B 1:52 ምሰ");
        const std::optional<QList<Verse>> verses = VersionText::parseVersion(json);
        QVERIFY(verses);
        QCOMPARE(describe(*verses), expected);
    }

    void bookParseSplitsHeadingsAndSorts()
    {
        // Unlike the whole parse, this one orders by chapter and verse, so 3:1 moves ahead of
        // 23:1. It also splits headings: the words before :: in 23:1 become the title, while those
        // in 3:1 are no heading and stay in the text.
        QCOMPARE(describe(VersionText::parseBook(edgeCases(), "መዝሙረ ዳዊት")), QStringList({
            "መዝሙረ ዳዊት 3:1 ከዚያ በኋላ:: ምንም ርዕስ የለም",
            "መዝሙረ ዳዊት 23:1 እግዚአብሔር እረኛዬ ነው። [የዳዊት መዝሙር።]",
            "መዝሙረ ዳዊት 23:2 በለመለመ መስክ ያሳድረኛል።"}));
        const QStringList genesis = describe(VersionText::parseBook(edgeCases(), "ኦሪት ዘፍጥረት"));
        // Three verses of this book count as 1:1. The one that comes first in the file also leads
        // after sorting.
        QCOMPARE(genesis.first(), QStringLiteral("ኦሪት ዘፍጥረት 1:1 በመጀመሪያ እግዚአብሔር ሰማይንና ምድርን ፈጠረ። [የዳዊት መዝሙር።]"));
        QCOMPARE(genesis.last(), QStringLiteral("ኦሪት ዘፍጥረት 2:1 ሰማይና ምድር ተፈጸሙ።"));
        QCOMPARE(genesis.size(), 9);
        // A name that yields no verses gives an empty list and no exception, unlike broken JSON.
        QVERIFY(VersionText::parseBook(edgeCases(), "Exodus").isEmpty());
        QVERIFY(VersionText::parseBook(edgeCases(), "Preface").isEmpty());
    }

    void chapterParseTakesOneChapterInTextOrder()
    {
        // File order and unsplit headings are kept, as in the whole parse. The verse whose chapter
        // key is not a number is absent here, although the whole parse reports it under chapter 1.
        QCOMPARE(describe(VersionText::parseChapter(edgeCases(), "ኦሪት ዘፍጥረት", 1)), QStringList({
            "ኦሪት ዘፍጥረት 1:2 ምድርም ባዶ ነበረች።",
            "ኦሪት ዘፍጥረት 1:1 የዳዊት መዝሙር። በመጀመሪያ እግዚአብሔር ሰማይንና ምድርን ፈጠረ።",
            "ኦሪት ዘፍጥረት 1:3-5 ሦስት እስከ አምስት",
            "ኦሪት ዘፍጥረት 1:6 የሚያልቅ ሰረዝ",
            "ኦሪት ዘፍጥረት 1:7 ከርዕስ ጋር [ርዕስ]",
            "ኦሪት ዘፍጥረት 1:10 42",
            "ኦሪት ዘፍጥረት 1:1 ቁጥር ያልሆነ ቁልፍ"}));
        QVERIFY(VersionText::parseChapter(edgeCases(), "ኦሪት ዘፍጥረት", 9).isEmpty());
        QVERIFY(VersionText::parseChapter(edgeCases(), "Preface", 1).isEmpty());
    }

    void bookListCountsNumericChapters()
    {
        const std::optional<QList<Book>> books = VersionText::parseBookList(edgeCases());
        QVERIFY(books);
        // The first book also has a chapter whose key is not a number. It is not counted, so the
        // book has 2 chapters, and the books keep their file order.
        QCOMPARE(*books, QList<Book>({{"ኦሪት ዘፍጥረት", 2}, {"መዝሙረ ዳዊት", 2}}));
    }

    // The on-demand parser walks nested values without recursion: a value nested 100000 deep is
    // skipped like any value of another kind (or, at the top, is not an object), and the verses
    // around it are kept.
    void deeplyNestedValuesAreSkipped_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("verses"); // -1: the top level is not an object
        const QByteArray arrays = QByteArray(100000, '[') + QByteArray(100000, ']');
        QByteArray objects;
        // Each turn opens one more object inside the last. The innermost value is 1, and as many
        // braces close them all.
        for (int i = 0; i < 100000; ++i)
            objects += "{\"a\":";
        objects += "1" + QByteArray(100000, '}');
        // Verse 2 is lost but 1 and 3 remain, so the count of 2 also shows that reading went on
        // correctly past the nested value.
        QTest::newRow("as a verse") << R"({"Genesis":{"1":{"1":"In the beginning","2":)" + arrays + R"(,"3":"And"}}})" << 2;
        QTest::newRow("objects as a verse") << R"({"Genesis":{"1":{"1":"In the beginning","2":)" + objects + R"(,"3":"And"}}})" << 2;
        // A verse object whose text is not usable is dropped as a whole, so only verse 3 is left.
        QTest::newRow("as a verse's text") << R"({"Genesis":{"1":{"1":{"text":)" + arrays + R"(},"3":"And"}}})" << 1;
        QTest::newRow("as a book") << R"({"Exodus":)" + arrays + R"(,"Genesis":{"1":{"1":"In the beginning"}}})" << 1;
        QTest::newRow("as the top level") << arrays << -1;
    }
    void deeplyNestedValuesAreSkipped()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, verses);
        const std::optional<QList<Verse>> parsed = VersionText::parseVersion(json);
        QCOMPARE(parsed ? int(parsed->size()) : -1, verses);
        // With a top level that is no object these two parses return an empty list, so the -1 of
        // the table becomes 0.
        QCOMPARE(int(VersionText::parseBook(json, "Genesis").size()), std::max(verses, 0));
        QCOMPARE(int(VersionText::parseChapter(json, "Genesis", 1).size()), std::max(verses, 0));
        QCOMPARE(VersionText::parseBookList(json).has_value(), verses >= 0);
    }

    void otherTopLevelsAndBrokenJson_data()
    {
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<bool>("broken");
        QTest::newRow("array") << QByteArray("[1, 2]") << false;
        QTest::newRow("string") << QByteArray("\"Genesis\"") << false;
        // The text stops inside an open string and lacks a quote and three braces, characters that
        // the filler in the roomy buffer could supply to a parse running past the end.
        QTest::newRow("truncated") << QByteArray("{\"Genesis\": {\"1\": {\"1\": \"In the") << true;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("not UTF-8") << QByteArray("{\"Genesis\": {\"1\": {\"1\": \"\xff\"}}}") << true;
    }
    void otherTopLevelsAndBrokenJson()
    {
        QFETCH(QByteArray, given);
        QFETCH(bool, broken);
        // Every input is tried as it stands and again with the closing text behind it; both must
        // give the same outcome.
        for (const QByteArray &json : {given, withClosingTextAfter(given)}) {
            if (broken) {
                QVERIFY_THROWS_EXCEPTION(AppError, VersionText::parseVersion(json));
                QVERIFY_THROWS_EXCEPTION(AppError, VersionText::parseBook(json, "Genesis"));
                QVERIFY_THROWS_EXCEPTION(AppError, VersionText::parseBookList(json));
                continue;
            }
            // Valid JSON of another kind is no error: the parses returning an optional give none,
            // and those returning a list give an empty one.
            QVERIFY(!VersionText::parseVersion(json));
            QVERIFY(VersionText::parseBook(json, "Genesis").isEmpty());
            QVERIFY(VersionText::parseChapter(json, "Genesis", 1).isEmpty());
            QVERIFY(!VersionText::parseBookList(json));
        }
    }

    // A text read where it lies (its buffer has room after it) gives what its copy gives.
    void textWithRoomAfterParsesAsItsCopy()
    {
        const QByteArray json = edgeCases();
        const QByteArray roomy = withClosingTextAfter(json);
        // Two empty lists would compare equal, so this first makes sure that there are verses to
        // compare.
        QVERIFY(!VersionText::parseBook(json, "ኦሪት ዘፍጥረት").isEmpty());
        QCOMPARE(describe(VersionText::parseVersion(roomy).value_or(QList<Verse>())),
                 describe(VersionText::parseVersion(json).value_or(QList<Verse>())));
        QCOMPARE(describe(VersionText::parseBook(roomy, "ኦሪት ዘፍጥረት")),
                 describe(VersionText::parseBook(json, "ኦሪት ዘፍጥረት")));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the code moc generates for it is included below,
// after the class definition it depends on.
VELTRANE_TEST_GUILESS_MAIN(TestVersionText)
#include "tst_versiontext.moc"
