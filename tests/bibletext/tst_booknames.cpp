// Book names between English, Amharic, Afaan Oromo and Tigrinya, chapter lookup by book, and the short
// book codes.

#include "TestSupport.h"
#include "utils/BookAbbreviations.h"
#include "utils/BookNameMapping.h"

#include <QtTest/QtTest>

// Checks the book-name functions against literal expectations, so a change to a name table or to a
// lookup rule shows up here as a failing row. Apart from two slots that assert directly, each slot
// is paired with a "_data" slot; Qt Test runs it once for each row, and QFETCH reads the columns
// by name and type. The rows share no state, and many pin fallbacks: a name that cannot be
// resolved comes back as it was given, and a failed chapter lookup gives -1.
class TestBookNames : public QObject
{
    Q_OBJECT
private slots:
    void tablesHaveTheirShape()
    {
        QCOMPARE(BOOK_ORDER.size(), 66);
        QCOMPARE(BOOK_ORDER.first(), QStringLiteral("Genesis"));
        QCOMPARE(BOOK_ORDER.last(), QStringLiteral("Revelation"));
        QCOMPARE(bookNameMappings().size(), 4);
        // English and Amharic carry 18 entries more than Oromo and Tigrinya (84 against 66), so
        // some books have no name in the smaller tables. The rows below for a missing target name
        // depend on that gap.
        QCOMPARE(bookNameTable("en")->entries.size(), 84);
        QCOMPARE(bookNameTable("am")->entries.size(), 84);
        QCOMPARE(bookNameTable("om")->entries.size(), 66);
        QCOMPARE(bookNameTable("ti")->entries.size(), 66);
        QCOMPARE(newTestamentBooks().size(), 27);
        QCOMPARE(englishToAbbreviation().size(), 66);
        QCOMPARE(abbreviationToEnglish().size(), 66);
        // With both maps at 66 entries, this round trip proves that the codes are unique: if two
        // books shared a code, the reverse lookup would return the wrong name for one of them.
        for (auto it = englishToAbbreviation().cbegin(); it != englishToAbbreviation().cend(); ++it)
            QCOMPARE(abbreviationToEnglish().value(it.value()), it.key());
        QCOMPARE(bookNameTable("om")->nameByEnglish.value("Exodus"), QString::fromUtf16(u"Seera Ba\u2019uu"));
    }

    void convert_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        // False is checked too: such a row fails if the missing-mapping warning is logged.
        QTest::addColumn<bool>("warns");
        QTest::newRow("en to am") << "Genesis" << "en" << "am" << "ኦሪት ዘፍጥረት" << false;
        QTest::newRow("am to om") << "ኦሪት ዘፍጥረት" << "am" << "om" << "Seera Uumamaa" << false;
        QTest::newRow("ti to en") << "ኦሪት ዘፍጥረት" << "ti" << "en" << "Genesis" << false;
        // The name need not be in the source language: an English name given with "am" still
        // reaches the Tigrinya one.
        QTest::newRow("English name through am") << "Genesis" << "am" << "ti" << "ኦሪት ዘፍጥረት" << false;
        QTest::newRow("first match in table order") << "1ኛ መቃብያን" << "am" << "en" << "1MA" << false;
        // The fallback is the name as passed in, not the English key found on the way, which the
        // row above shows to be "1MA".
        QTest::newRow("target lacks the book") << "1ኛ መቃብያን" << "am" << "om" << "1ኛ መቃብያን" << false;
        QTest::newRow("en alias stays the key") << "Book of Wisdom" << "en" << "am" << "ጥበበ ሰሎሞን" << false;
        QTest::newRow("unknown name passes") << "Nowhere" << "am" << "om" << "Nowhere" << false;
        // Equal codes pass without a warning even when no table exists for them; the next row,
        // with differing codes, does warn.
        QTest::newRow("equal unknown codes") << "Genesis" << "gez" << "gez" << "Genesis" << false;
        QTest::newRow("unknown source code") << "Genesis" << "gez" << "en" << "Genesis" << true;
        QTest::newRow("Oromo with U+2019") << QString::fromUtf16(u"Seera Ba\u2019uu") << "om" << "am" << "ኦሪት ዘጸአት" << false;
        // Apostrophes are not folded here. The tables hold U+2019, so the ASCII form counts as an
        // unknown name and passes through.
        QTest::newRow("ASCII apostrophe is another name") << "Seera Ba'uu" << "om" << "am" << "Seera Ba'uu" << false;
    }
    void convert()
    {
        QFETCH(QString, name);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        QFETCH(bool, warns);
        // Must exist before the conversion, or the warning would be logged before capture starts.
        testsupport::LogCapture log;
        QCOMPARE(convertBookName(name, from, to), expected);
        QCOMPARE(log.contains("Warning: No mapping found for language " + from + " or " + to), warns);
    }

    void languageNames_data()
    {
        // Selects which of four functions the row calls. The last branch of the slot is a plain
        // else, so any unrecognised value runs getFullBookName.
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("alias in en") << "inLanguage" << "Book of Wisdom" << "en" << "Wisdom of Solomon";
        QTest::newRow("no om name") << "inLanguage" << "Tobit" << "om" << "Tobit";
        QTest::newRow("unknown language") << "inLanguage" << "Genesis" << "xx" << "Genesis";
        QTest::newRow("localized from am") << "localized" << "መዝሙረ ዳዊት" << "am" << "መዝሙረ ዳዊት";
        QTest::newRow("localized from English") << "localized" << "Psalms" << "ti" << "መዝሙር ዳዊት";
        QTest::newRow("abbreviation am") << "abbreviation" << "መዝሙረ ዳዊት" << "am" << "Ps";
        // Tobit is outside the 66 coded books, so the name itself is returned.
        QTest::newRow("abbreviation without code") << "abbreviation" << "Tobit" << "en" << "Tobit";
        QTest::newRow("abbreviation same as name") << "abbreviation" << "Ruth" << "en" << "Ruth";
        QTest::newRow("full name am") << "fullName" << "1Sam" << "am" << "መጽሐፈ ሳሙኤል ቀዳማዊ";
        QTest::newRow("full name unknown code") << "fullName" << "Xyz" << "am" << "Xyz";
        QTest::newRow("full name en") << "fullName" << "1John" << "en" << "1 John";
    }
    void languageNames()
    {
        QFETCH(QString, function);
        QFETCH(QString, name);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QString actual;
        if (function == "inLanguage")
            actual = getBookNameInLanguage(name, language);
        else if (function == "localized")
            actual = localizedBookName(name, language);
        else if (function == "abbreviation")
            actual = getBookAbbreviation(name, language);
        else
            actual = getFullBookName(name, language);
        QCOMPARE(actual, expected);
    }

    void findChapterIndex_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("expected");
        const QStringList english{"Genesis 1", "Genesis 2", "Exodus 1"};
        const QStringList amharic{"ኦሪት ዘፍጥረት 1", "ኦሪት ዘጸአት 1", "ኦሪት ዘጸአት 2"};
        // The language is that of the keys, not of the name. No "Exodus 5" exists, so the book
        // prefix decides and gives index 2, "Exodus 1".
        QTest::newRow("Amharic name, missing chapter: prefix") << english << "ኦሪት ዘጸአት" << 5 << "en" << 2;
        QTest::newRow("Amharic name, exact") << english << "ኦሪት ዘጸአት" << 1 << "en" << 2;
        // Shows that an exact key beats the prefix: a prefix match alone would stop at index 1,
        // chapter 1 of the same book.
        QTest::newRow("English name in Amharic keys") << amharic << "Exodus" << 2 << "am" << 2;
        QTest::newRow("Oromo name in Amharic keys") << amharic << "Seera Uumamaa" << 1 << "om" << -1;
        QTest::newRow("empty list") << QStringList() << "Genesis" << 1 << "en" << -1;
        QTest::newRow("unknown book") << english << "Leviticus" << 1 << "en" << -1;
        // There is no "Ezra 9", and "Ezra Sutuel 1" at index 1 also starts with "Ezra", so it is
        // returned ahead of "Ezra 1" at index 2.
        QTest::newRow("prefix takes the first key")
            << QStringList{"Genesis 1", "Ezra Sutuel 1", "Ezra 1"} << "Ezra" << 9 << "en" << 1;
    }
    void findChapterIndex()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(QString, language);
        QFETCH(int, expected);
        // The leading :: is required, since this slot has the same name and would hide the free
        // function.
        QCOMPARE(::findChapterIndex(keys, book, chapter, language), expected);
    }

    void matchesAndTestament_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("english");
        QTest::addColumn<bool>("matches");
        QTest::newRow("Amharic") << "ኦሪት ዘፍጥረት" << "Genesis" << true;
        QTest::newRow("lower case") << "genesis" << "Genesis" << true;
        // Matching is looser than conversion: Ethiopic spelling variants and the separators
        // between words do not count, nor does letter case in the Latin rows.
        QTest::newRow("folded variant and separators") << "የሐዋርያት፡፡ሥራ" << "Acts" << true;
        QTest::newRow("Oromo") << "seera uumamaa" << "Genesis" << true;
        QTest::newRow("other book") << "Exodus" << "Genesis" << false;
        QTest::newRow("name outside the tables") << "enoch" << "Enoch" << true;
        // A name without table entries still matches itself, ignoring case.
        QTest::newRow("unknown English name compared alone") << "foo" << "Foo" << true;
    }
    void matchesAndTestament()
    {
        QFETCH(QString, text);
        QFETCH(QString, english);
        QFETCH(bool, matches);
        QCOMPARE(matchesBibleBook(text, english), matches);
    }

    void newTestament()
    {
        QVERIFY(isNewTestamentBook("የማቴዎስ ወንጌል", "am"));
        QVERIFY(!isNewTestamentBook("Malachi", "en"));
        QVERIFY(isNewTestamentBook("Revelation", "om")); // an English name passes through
        // Tobit has an English entry but is not among the 27 New Testament books, so being known
        // is not enough.
        QVERIFY(!isNewTestamentBook("Tobit", "en"));
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestBookNames)
#include "tst_booknames.moc"
