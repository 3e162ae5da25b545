/*
 * Splits an answer into lines, gives each line one kind and cuts the text of items and paragraphs
 * into plain and bold runs. lines passes each line to buildLine, which calls inlineSpans where
 * bold is allowed.
 */
#include "utils/AiAnswerFormat.h"

#include <QRegularExpression>

namespace {
// ECMAScript's whitespace, which the markup's "\s" means (QRegularExpression's \s is narrower).
#define AI_WHITESPACE "[\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]"

const QRegularExpression &aiBoldPattern()
{
    // The lazy group stops at the nearest closing pair and needs at least one character, so "****"
    // stays plain text.
    static const QRegularExpression pattern(QStringLiteral("\\*\\*(.+?)\\*\\*"));
    return pattern;
}

const QRegularExpression &aiListPattern()
{
    // The whitespace after the marker is required: "3.5" and a line that opens with "**bold**"
    // remain paragraphs.
    static const QRegularExpression pattern(QStringLiteral("^([-*•]|[0-9]+[.)])" AI_WHITESPACE "+(.+)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

const QRegularExpression &aiHeadingPrefix()
{
    static const QRegularExpression pattern(QStringLiteral("^#{1,4}" AI_WHITESPACE "*"));
    return pattern;
}
#undef AI_WHITESPACE
} // namespace

QList<AiAnswerFormat::Run> AiAnswerFormat::inlineSpans(const QString &text)
{
    QList<Run> runs;
    // End of the last bold match, where the next plain run begins: "a **b** c" gives plain "a ",
    // bold "b", plain " c".
    qsizetype plainFrom = 0;
    QRegularExpressionMatchIterator matches = aiBoldPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedStart() > plainFrom)
            runs.append({text.mid(plainFrom, match.capturedStart() - plainFrom), false});
        runs.append({match.captured(1), true});
        plainFrom = match.capturedEnd();
    }
    // Empty text still yields one empty run, so the result is never empty.
    if (plainFrom < text.size() || runs.isEmpty())
        runs.append({text.mid(plainFrom), false});
    return runs;
}

AiAnswerFormat::Line AiAnswerFormat::buildLine(const QString &raw)
{
    const QString line = raw.trimmed();
    if (line.isEmpty())
        return {Line::Kind::Gap, {}, {}};
    if (line.startsWith(QLatin1Char('#'))) {
        // At most four signs are removed: "##### x" leaves "# x".
        const qsizetype prefix = aiHeadingPrefix().match(line).capturedLength();
        return {Line::Kind::Heading, {}, {{line.mid(prefix), false}}};
    }
    const QRegularExpressionMatch item = aiListPattern().match(line);
    if (item.hasMatch()) {
        const QString marker = item.captured(1);
        const bool bullet = marker == QLatin1String("-") || marker == QLatin1String("*");
        return {Line::Kind::ListItem, bullet ? QStringLiteral("•") : marker, inlineSpans(item.captured(2))};
    }
    return {Line::Kind::Paragraph, {}, inlineSpans(line)};
}

QList<AiAnswerFormat::Line> AiAnswerFormat::lines(const QString &content)
{
    QList<Line> result;
    for (const QString &line : QString(content).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n')))
        result.append(buildLine(line));
    return result;
}
