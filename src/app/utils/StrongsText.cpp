/*
 * Reads tagged verse text in two ways that must agree on word numbers: positionMap maps the words
 * to their ids, and tokens numbers the same words in text whose tags are already gone. Both split
 * with pieces and count with hasAsciiLetter, so a change to either helper shifts both. A token's
 * position becomes a map key through positionKey.
 */
#include "utils/StrongsText.h"

#include <QRegularExpression>

namespace {
const QRegularExpression &tagPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\[\\[([HG][0-9]+)\\]\\]"));
    return pattern;
}

// The white space of ECMAScript's \s, line terminators and U+FEFF included.
bool isWhiteSpace(QChar c)
{
    switch (c.unicode()) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
        return true;
    default:
        return c.unicode() >= 0x2000 && c.unicode() <= 0x200A;
    }
}

// The pieces of the text between runs of white space, none of them empty.
QStringList pieces(const QString &text)
{
    QStringList out;
    qsizetype start = -1;
    // The extra step at i == text.size() acts as white space and closes a piece that reaches the
    // end.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || isWhiteSpace(text.at(i));
        if (!space && start < 0)
            start = i;
        if (space && start >= 0) {
            out.append(text.mid(start, i - start));
            start = -1;
        }
    }
    return out;
}

bool hasAsciiLetter(const QString &text)
{
    for (QChar c : text)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            return true;
    return false;
}

QStringList idsInOrder(const QString &text)
{
    QStringList ids;
    QRegularExpressionMatchIterator it = tagPattern().globalMatch(text);
    while (it.hasNext())
        ids.append(it.next().captured(1));
    return ids;
}

QString withoutTags(QString text)
{
    return text.remove(tagPattern());
}
} // namespace

namespace StrongsText {
QStringList tagIds(const QString &text)
{
    QStringList ids = idsInOrder(text);
    ids.removeDuplicates();
    return ids;
}

QString plainText(const QString &text)
{
    static const QRegularExpression markup(QStringLiteral("<[^>]+>"));
    return withoutTags(text).remove(markup).trimmed();
}

QString positionKey(int position)
{
    return QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0'));
}

// For "In[[H1]] the beginning[[H2]] [[H3]]" the words are 1 to 3: "01" gets "H1", "the" gets no
// entry, and "03" gets "H2", then "H2,H3" from the bare tag.
StrongsPositionMap positionMap(const QString &text)
{
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    StrongsPositionMap map;
    int counted = 0;
    std::optional<QString> current;
    // Markup goes before the split, because blanks inside it would otherwise make extra pieces.
    for (const QString &piece : pieces(QString(text).remove(markup))) {
        const QStringList ids = idsInOrder(piece);
        // Tags come off before the test, as their H or G would make a bare tag count as a word.
        if (hasAsciiLetter(withoutTags(piece))) {
            current = positionKey(++counted);
            if (!ids.isEmpty())
                map.insert(*current, ids.join(QLatin1Char(',')));
        } else if (!ids.isEmpty() && current) {
            // The lookup creates an empty entry when the word had no ids of its own, hence the
            // test before the comma.
            QString &value = map[*current];
            value += (value.isEmpty() ? QString() : QStringLiteral(",")) + ids.join(QLatin1Char(','));
        }
    }
    return map;
}

bool isLookupId(const QString &id)
{
    static const QRegularExpression pattern(QStringLiteral("^[HG][0-9]+$"));
    return pattern.match(id.toUpper()).hasMatch();
}

QList<Token> tokens(const QString &plainText)
{
    QList<Token> out;
    int counted = 0;
    for (const QString &piece : pieces(plainText)) {
        if (!hasAsciiLetter(piece)) {
            out.append({piece, std::nullopt});
            continue;
        }
        // Both searches stop inside the piece because it holds at least one ASCII letter.
        qsizetype first = 0;
        while (!piece.at(first).isLetterOrNumber())
            ++first;
        qsizetype last = piece.size() - 1;
        while (!piece.at(last).isLetterOrNumber())
            --last;
        // In "disciples'," the last letter is at 8, so the apostrophe at 9 joins the word and ","
        // becomes a text token.
        if (last + 1 < piece.size() && piece.at(last).isLetter()
            && (piece.at(last + 1) == u'\'' || piece.at(last + 1) == QChar(0x2019)))
            ++last;
        if (first > 0)
            out.append({piece.left(first), std::nullopt});
        out.append({piece.mid(first, last - first + 1), ++counted});
        if (last + 1 < piece.size())
            out.append({piece.mid(last + 1), std::nullopt});
    }
    return out;
}
} // namespace StrongsText
