/*
 * Turns an answer's text and two colours into formatted blocks of a QTextDocument. The setters
 * store their value and, if it changed, refill the whole document before they emit changed, so a
 * listener sees the new text. They may be called in any order, since a refill without a document
 * does nothing and setting the document later uses the values held by then.
 */
#include "widgets/assistant/AiAnswerDocument.h"

#include "platform/SetIfChanged.h"
#include "utils/AiAnswerFormat.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

void AiAnswerDocument::setDocument(QQuickTextDocument *document)
{
    if (!setIfChanged(m_document, document))
        return;
    rebuild();
    emit changed();
}

void AiAnswerDocument::setContent(const QString &content)
{
    if (!setIfChanged(m_content, content))
        return;
    rebuild();
    emit changed();
}

void AiAnswerDocument::setTextColor(const QColor &color)
{
    if (!setIfChanged(m_textColor, color))
        return;
    rebuild();
    emit changed();
}

void AiAnswerDocument::setHeadingColor(const QColor &color)
{
    if (!setIfChanged(m_headingColor, color))
        return;
    rebuild();
    emit changed();
}

void AiAnswerDocument::rebuild()
{
    // m_document is a QPointer, so it reads null once the text item's document object is
    // destroyed; content and colours stay stored for the next one.
    if (m_document && m_document->textDocument())
        fill(m_document->textDocument(), m_content, m_textColor, m_headingColor);
}

void AiAnswerDocument::fill(QTextDocument *document, const QString &content, const QColor &textColor,
                            const QColor &headingColor)
{
    using Kind = AiAnswerFormat::Line::Kind;
    QTextCharFormat plain;
    plain.setForeground(textColor);
    plain.setFontWeight(QFont::Normal);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::ExtraBold);

    // Clearing leaves one empty block, which the first line takes over below; inserting a block
    // for it too would put an empty paragraph on top.
    document->clear();
    QTextCursor cursor(document);
    // Groups the insertions into one edit, so the document reports and lays out the change once,
    // at endEditBlock.
    cursor.beginEditBlock();
    bool firstBlock = true;
    qreal pendingGap = 0;
    for (const AiAnswerFormat::Line &line : AiAnswerFormat::lines(content)) {
        if (line.kind == Kind::Gap) {
            // Empty lines make no block; their height adds up and goes into the top margin of the
            // next line. Two empty lines before a heading give 8 + 8 + 5 = 21.
            pendingGap += gapHeight;
            continue;
        }
        QTextBlockFormat block;
        block.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        block.setTopMargin(pendingGap + (line.kind == Kind::Heading ? 5 : 0));
        block.setBottomMargin(line.kind == Kind::Heading ? 2 : 3);
        pendingGap = 0;
        if (line.kind == Kind::ListItem) {
            // The marker hangs in its column; wrapped lines of the item start at the column's edge.
            block.setLeftMargin(markerColumn);
            // The first line starts at 23 - 23 = 0, where the marker goes; the tab after the
            // marker then moves on to the stop set below.
            block.setTextIndent(-markerColumn);
            block.setTabPositions({QTextOption::Tab(markerColumn, QTextOption::LeftTab)});
        }
        if (firstBlock)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block, plain);
        firstBlock = false;

        if (line.kind == Kind::Heading) {
            QTextCharFormat heading = bold;
            heading.setForeground(headingColor);
            // A heading is written from its first run alone, in one format; value(0) gives a
            // default run instead of reading out of range when there are none.
            cursor.insertText(line.runs.value(0).text, heading);
            continue;
        }
        if (line.kind == Kind::ListItem) {
            QTextCharFormat marker = plain;
            marker.setFontWeight(QFont::Bold);
            cursor.insertText(line.marker, marker);
            cursor.insertText(QStringLiteral("\t"), plain);
        }
        for (const AiAnswerFormat::Run &run : line.runs)
            cursor.insertText(run.text, run.bold ? bold : plain);
    }
    if (pendingGap > 0) {
        // Empty lines at the end (or an answer of empty lines) keep their room.
        QTextBlockFormat block = cursor.blockFormat();
        // With no line written, the gap goes above the one empty block: two empty lines give 16.
        // Otherwise it adds to the last block's bottom margin, 3 + 8 = 11 after a paragraph and
        // one empty line.
        if (firstBlock)
            block.setTopMargin(pendingGap);
        else
            block.setBottomMargin(block.bottomMargin() + pendingGap);
        cursor.setBlockFormat(block);
    }
    cursor.endEditBlock();
}
