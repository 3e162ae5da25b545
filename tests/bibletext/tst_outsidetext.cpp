// Text from outside the application as it is shown: control characters and bidirectional controls
// removed, line breaks kept only where a text may have lines, Ethiopic and Latin text as written.

#include "TestSupport.h"
#include "utils/OutsideText.h"

#include <QtTest/QtTest>

// Feeds one text to the single-line and the many-line form of OutsideText and compares both with
// the results expected in the row. A row needs two outcomes because line() turns breaks and tabs
// into blanks while lines() keeps them. eachLine() is checked against the outcome of line() with
// the same data.
class TestOutsideText : public QObject
{
    Q_OBJECT
private slots:
    void shownAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("lines");
        // Adds a row for a text that both forms must leave untouched, such as an emoji whose
        // joiners hold it together.
        const auto same = [](const char *name, const QString &text) { QTest::newRow(name) << text << text << text; };
        same("Ethiopic", QStringLiteral("ሰላም ለእናንተ ይሁን። ፩፪፫"));
        same("Latin with marks and dashes", QStringLiteral("Café – naïve “quoted”"));
        same("emoji with joiners and flags", QStringLiteral("👨‍👩‍👧 🇪🇹 ✝️"));
        same("empty", QString());
        // The last two literals are separate because the hex escape would otherwise swallow the e
        // as one more digit. Of the escape sequence just the ESC goes; "[0m" is ordinary text and
        // stays.
        const QString controls = QStringLiteral("a") + QChar(0) + QStringLiteral("b\x1b[0mc\a\x7f") + QChar(0x85)
            + QStringLiteral("d\x0b\x0c" "e");
        QTest::newRow("NUL, ESC, BEL, DEL, C1, vertical tab, form feed") << controls << "ab[0mcde" << "ab[0mcde";
        const QString reversed = QStringLiteral("Abebe \u202Eevil\u202C says \u202Ax\u202C\u202By\u202C\u202Dz\u202C");
        QTest::newRow("embeddings and overrides") << reversed << "Abebe evil says xyz" << "Abebe evil says xyz";
        const QString isolated = QStringLiteral("\u2066a\u2069\u2067b\u2069\u2068c\u2069\u200Ed\u200Fe\u061Cf");
        QTest::newRow("isolates and marks") << isolated << "abcdef" << "abcdef";
        QTest::newRow("line breaks and tabs") << QStringLiteral("one\r\ntwo\n\n\tthree\rfour")
                                              << "one two three four" << "one\ntwo\n\n\tthree\nfour";
        QTest::newRow("breaks at the ends") << QStringLiteral("\r\n title\t\n") << " title" << "\n title\t\n";
        // For line() the removed ESC must not part the two breaks: they count as one run and give
        // one blank, not two.
        QTest::newRow("a control between breaks") << QStringLiteral("a\n\x1b\nb") << "a b" << "a\n\nb";
        QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029c") << "a b c" << "a\u2028b\u2029c";
        // The b between the two halves keeps them from forming a valid pair.
        QTest::newRow("broken surrogate pairs") << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00)
                                                << "ab" << "ab";
    }

    void shownAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QFETCH(QString, lines);
        QCOMPARE(OutsideText::line(text), line);
        QCOMPARE(OutsideText::lines(text), lines);
        QCOMPARE(OutsideText::eachLine({text, text}), QStringList({line, line}));
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestOutsideText)
#include "tst_outsidetext.moc"
