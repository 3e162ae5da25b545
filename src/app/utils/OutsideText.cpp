#include "utils/OutsideText.h"

namespace OutsideText {
namespace {

bool isBidiControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// What ends a line or stands between columns.
bool isBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\t' || c == 0x2028 || c == 0x2029;
}

// Whether the unit at i stays as it is (a whole surrogate pair counts as staying at its first unit).
bool staysAsIs(const QString &text, qsizetype i, bool manyLines)
{
    const char16_t c = text.at(i).unicode();
    if (QChar::isHighSurrogate(c))
        return i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    if (QChar::isLowSurrogate(c))
        return i > 0 && text.at(i - 1).isHighSurrogate();
    if (isBreak(c))
        return manyLines && c != u'\r';
    return !isControl(c) && !isBidiControl(c);
}

QString cleaned(const QString &text, bool manyLines)
{
    qsizetype first = 0;
    while (first < text.size() && staysAsIs(text, first, manyLines))
        ++first;
    if (first == text.size())
        return text;

    QString out;
    out.reserve(text.size());
    out.append(QStringView(text).left(first));
    bool spaceDue = false; // one line: a run of breaks waits for the next character to become a space
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (isBreak(c) && !manyLines) {
            spaceDue = !out.isEmpty();
            continue;
        }
        if (c == u'\r') {
            if (i + 1 >= text.size() || text.at(i + 1) != u'\n')
                out.append(u'\n');
            continue;
        }
        if (!staysAsIs(text, i, manyLines))
            continue;
        if (spaceDue) {
            out.append(u' ');
            spaceDue = false;
        }
        out.append(QChar(c));
    }
    return out;
}

} // namespace

QString line(const QString &text)
{
    return cleaned(text, false);
}

QString lines(const QString &text)
{
    return cleaned(text, true);
}

QStringList eachLine(const QStringList &texts)
{
    QStringList out = texts;
    for (QString &text : out)
        text = line(text);
    return out;
}

} // namespace OutsideText
