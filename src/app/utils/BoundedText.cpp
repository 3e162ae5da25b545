#include "utils/BoundedText.h"

namespace BoundedText {
namespace {
const QChar ellipsis(0x2026);

bool isBreak(QChar c)
{
    return c.isSpace() || c == QChar(0x1361); // the Ethiopic word space
}

// A cut that never splits a surrogate pair.
qsizetype cutAt(const QString &text, qsizetype at)
{
    return at > 0 && text.at(at - 1).isHighSurrogate() ? at - 1 : at;
}

// Whether the text is within both bounds.
bool withinBounds(const QString &text)
{
    if (text.size() > maxLength)
        return false;
    qsizetype run = 0;
    for (const QChar c : text) {
        run = isBreak(c) ? 0 : run + 1;
        if (run > maxUnbrokenRun)
            return false;
    }
    return true;
}
} // namespace

QString bounded(const QString &text)
{
    if (withinBounds(text))
        return text;
    QString out;
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == maxLength) {
            if (run > maxUnbrokenRun)
                return out; // it ends with the cut of its last run already
            out.truncate(cutAt(out, out.size()));
            return out + ellipsis;
        }
        const QChar c = text.at(i);
        run = isBreak(c) ? 0 : run + 1;
        if (run <= maxUnbrokenRun) {
            out.append(c);
        } else if (run == maxUnbrokenRun + 1) {
            out.truncate(cutAt(out, out.size()));
            out.append(ellipsis);
        }
    }
    return out;
}

std::optional<std::string> boundedUtf8(std::string_view text)
{
    // A character takes at least one byte: a text this short cannot exceed either bound.
    if (qsizetype(text.size()) <= maxUnbrokenRun)
        return std::nullopt;
    const QString whole = QString::fromUtf8(text.data(), qsizetype(text.size()));
    if (withinBounds(whole))
        return std::nullopt;
    return bounded(whole).toStdString();
}

} // namespace BoundedText
