// The answer formatter: how lines, markers and bold runs are read from the light markup, and the
// document it fills: the text as sent, never an image, a link or other markup, whatever the answer.

#include "TestSupport.h"
#include "utils/AiAnswerFormat.h"
#include "widgets/assistant/AiAnswerDocument.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtTest/QtTest>

namespace {
using AiKind = AiAnswerFormat::Line::Kind;

// "P:text", "H:text", "L<marker>:text", "G"; bold runs in [brackets].
QString aiDescribe(const AiAnswerFormat::Line &line)
{
    // Brackets in the text itself are not escaped, so a row whose content held "[" would read the
    // same as a bold run.
    QString runs;
    for (const AiAnswerFormat::Run &run : line.runs)
        runs += run.bold ? QLatin1Char('[') + run.text + QLatin1Char(']') : run.text;
    // No default, so a compiler that checks enum switches can point out a Kind added later without
    // its own letter.
    switch (line.kind) {
    case AiKind::Gap: return QStringLiteral("G");
    case AiKind::Heading: return QStringLiteral("H:") + runs;
    case AiKind::ListItem: return QStringLiteral("L") + line.marker + QLatin1Char(':') + runs;
    case AiKind::Paragraph: return QStringLiteral("P:") + runs;
    }
    // Reached only if kind holds none of the four values above; the empty string matches no
    // expected line.
    return {};
}

// One string for each line, in order, so that a failed comparison shows the index and both
// readings.
QStringList aiDescribeAll(const QString &content)
{
    QStringList out;
    for (const AiAnswerFormat::Line &line : AiAnswerFormat::lines(content))
        out << aiDescribe(line);
    return out;
}

// Every fragment of the document: whether any carries an image or an anchor.
bool aiHasImageOrAnchor(const QTextDocument &document)
{
    // Walks block by block and, inside each, fragment by fragment, a fragment being a stretch of
    // text with one character format. An empty block has no fragments and adds nothing; the first
    // hit ends the walk.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // The anchor flag and the href are separate properties of a character format, so
            // either one alone counts as a link.
            if (format.isImageFormat() || format.isAnchor() || !format.anchorHref().isEmpty())
                return true;
        }
    return false;
}
} // namespace

// Qt Test runs each private slot as a test. One with a partner named with the suffix _data runs
// once for each row the partner adds, and QFETCH takes the row's values by column name and type.
class TestAiAnswerFormat : public QObject
{
    Q_OBJECT

private slots:
    void readsTheMarkup_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CRLF") << QStringLiteral("Line one\r\nLine two") << QStringList{"P:Line one", "P:Line two"};
        // Gaps are empty lines, one fewer than the breaks: "a\n\nb" splits into "a", "" and "b".
        QTest::newRow("two breaks, one gap") << QStringLiteral("a\n\nb") << QStringList{"P:a", "G", "P:b"};
        QTest::newRow("three breaks, two gaps") << QStringLiteral("a\n\n\nb") << QStringList{"P:a", "G", "G", "P:b"};
        QTest::newRow("## heading") << QStringLiteral("## Meaning") << QStringList{"H:Meaning"};
        QTest::newRow("#heading") << QStringLiteral("#Meaning") << QStringList{"H:Meaning"};
        // At most four # are taken as the heading marker; the fifth stays in the text.
        QTest::newRow("five #") << QStringLiteral("#####Note") << QStringList{"H:#Note"};
        QTest::newRow("no bold in headings") << QStringLiteral("## **Key** verse") << QStringList{"H:**Key** verse"};
        QTest::newRow("# <h1>") << QStringLiteral("# <h1>") << QStringList{"H:<h1>"};
        // All three bullet signs come out as the same "•" marker, while numbered items keep their
        // digits and punctuation as written.
        QTest::newRow("- item") << QStringLiteral("- first") << QStringList{"L•:first"};
        QTest::newRow("* item") << QStringLiteral("* first") << QStringList{"L•:first"};
        QTest::newRow("• item") << QStringLiteral("• first") << QStringList{"L•:first"};
        QTest::newRow("12)") << QStringLiteral("12) item") << QStringList{"L12):item"};
        QTest::newRow("3.") << QStringLiteral("3. item") << QStringList{"L3.:item"};
        QTest::newRow("marker and tab") << QStringLiteral("-\titem") << QStringList{"L•:item"};
        // Without white space after it, a marker is ordinary text; the same rule keeps "1.5" from
        // being read as item "1.".
        QTest::newRow("-first") << QStringLiteral("-first") << QStringList{"P:-first"};
        QTest::newRow("1.5 times") << QStringLiteral("1.5 times") << QStringList{"P:1.5 times"};
        QTest::newRow("Arabic-Indic digits are no marker") << QStringLiteral("١. item") << QStringList{"P:١. item"};
        QTest::newRow("bold") << QStringLiteral("This is **very** important") << QStringList{"P:This is [very] important"};
        QTest::newRow("two bold runs") << QStringLiteral("**a** and **b**") << QStringList{"P:[a] and [b]"};
        // A pair with nothing between its markers is not bold, so the asterisks stay visible.
        QTest::newRow("four asterisks") << QStringLiteral("****") << QStringList{"P:****"};
        QTest::newRow("a ** b") << QStringLiteral("a ** b") << QStringList{"P:a ** b"};
        QTest::newRow("lone **") << QStringLiteral("**") << QStringList{"P:**"};
        QTest::newRow("bold in an item") << QStringLiteral("- **Grace** is a gift") << QStringList{"L•:[Grace] is a gift"};
        // The outer spaces go before the marker is looked for; otherwise the indented ## would
        // leave this a paragraph.
        QTest::newRow("trimmed") << QStringLiteral("   ## Title   ") << QStringList{"H:Title"};
        // Even a null string counts as one empty line, so the result is a single gap and not an
        // empty list.
        QTest::newRow("empty") << QString() << QStringList{"G"};
    }
    void readsTheMarkup()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, lines);
        QCOMPARE(aiDescribeAll(content), lines);
    }

    // Hostile lines arrive as the text that was sent: no image, anchor or other format.
    void hostileLinesStayText_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown"); // the block's text
        QTest::newRow("<b>") << QStringLiteral("<b>x</b>") << QStringLiteral("<b>x</b>");
        QTest::newRow("<img>") << QStringLiteral("<img src=\"http://127.0.0.1:9/x.png\">")
                               << QStringLiteral("<img src=\"http://127.0.0.1:9/x.png\">");
        QTest::newRow("javascript link") << QStringLiteral("<a href=\"javascript:alert(1)\">go</a>")
                                         << QStringLiteral("<a href=\"javascript:alert(1)\">go</a>");
        QTest::newRow("entity") << QStringLiteral("&lt;") << QStringLiteral("&lt;");
        QTest::newRow("<script>") << QStringLiteral("<script>alert(1)</script>") << QStringLiteral("<script>alert(1)</script>");
        QTest::newRow("markdown link") << QStringLiteral("[x](http://example.com)") << QStringLiteral("[x](http://example.com)");
        QTest::newRow("U+202E") << QStringLiteral("abc\u202Edef") << QStringLiteral("abc\u202Edef");
        // QString carries its length, so the comparison covers the "b" after the NUL as well.
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        // Only the asterisks are consumed; the tags inside the bold run remain as characters.
        QTest::newRow("bold <b> inside") << QStringLiteral("**<i>x</i>**") << QStringLiteral("<i>x</i>");
        QTest::newRow("item") << QStringLiteral("- <u>x</u>") << QStringLiteral("•\t<u>x</u>");
    }
    void hostileLinesStayText()
    {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QTextDocument document;
        AiAnswerDocument::fill(&document, line, Qt::black, Qt::blue);
        QCOMPARE(document.blockCount(), 1);
        QCOMPARE(document.firstBlock().text(), shown);
        QVERIFY(!aiHasImageOrAnchor(document));
        // The fragment walk sees character formats in use; this counts every format the document
        // holds, block formats included. It is a ceiling, not an exact number.
        QVERIFY(document.allFormats().size() < 10);
    }

    // The formats the document carries: heading weight and colour, marker column, bold runs, gaps.
    void fillsTheDocument()
    {
        QTextDocument document;
        AiAnswerDocument::fill(&document, QStringLiteral("## Title\n\n- **Grace** is a gift\nplain"), Qt::black, Qt::blue);
        // Four lines give three blocks: the empty one becomes space above the next block instead
        // of a block of its own.
        QCOMPARE(document.blockCount(), 3);
        const QTextBlock heading = document.firstBlock();
        QCOMPARE(heading.text(), QStringLiteral("Title"));
        QCOMPARE(heading.begin().fragment().charFormat().fontWeight(), 800);
        QCOMPARE(heading.begin().fragment().charFormat().foreground().color(), QColor(Qt::blue));
        QCOMPARE(heading.blockFormat().topMargin(), 5.0);
        QCOMPARE(heading.blockFormat().bottomMargin(), 2.0);

        const QTextBlock item = heading.next();
        QCOMPARE(item.text(), QStringLiteral("•\tGrace is a gift"));
        QCOMPARE(item.blockFormat().topMargin(), 8.0); // the gap of the empty line
        // The two values cancel on the first line, 23 - 23 = 0, so the marker starts at the edge
        // and wrapped lines start at 23.
        QCOMPARE(item.blockFormat().leftMargin(), 23.0);
        QCOMPARE(item.blockFormat().textIndent(), -23.0);
        QList<int> weights;
        for (auto it = item.begin(); !it.atEnd(); ++it)
            weights << it.fragment().charFormat().fontWeight();
        // In order: the marker "•" at 700, the tab at 400, "Grace" at 800 and " is a gift" at 400.
        QCOMPARE(weights, (QList<int>{700, 400, 800, 400}));

        const QTextBlock paragraph = item.next();
        QCOMPARE(paragraph.text(), QStringLiteral("plain"));
        QCOMPARE(paragraph.blockFormat().bottomMargin(), 3.0);
        QCOMPARE(paragraph.blockFormat().lineHeight(), 150.0);
    }

    // Very long input is laid out whole, without a crash.
    void largeAnswers_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("blocks");
        QTest::newRow("100,000-character line") << QString(100000, QLatin1Char('*')) << 1;
        // 6 characters by 16,000 makes 96,000 in a single line, with 16,000 bold runs to format.
        QTest::newRow("100,000 characters with bold") << QStringLiteral("**a** ").repeated(16000) << 1;
        // Each repeat has four lines, the last of them empty: 1,250 x 4 = 5,000 lines, of which
        // 1,250 x 3 = 3,750 become blocks. The gaps at the very end add none.
        QTest::newRow("5,000 lines") << QStringLiteral("- item **b**\n## h\nline\n\n").repeated(1250) << 3750;
    }
    void largeAnswers()
    {
        QFETCH(QString, content);
        QFETCH(int, blocks);
        QTextDocument document;
        AiAnswerDocument::fill(&document, content, Qt::black, Qt::blue);
        QCOMPARE(document.blockCount(), blocks);
        QVERIFY(!aiHasImageOrAnchor(document));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its generated moc code has to be included
// here, after the class.
VELTRANE_TEST_MAIN(TestAiAnswerFormat)
#include "tst_aianswerformat.moc"
