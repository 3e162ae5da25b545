#pragma once
// Text that came from outside the application (server replies, other people's posts and names, the
// update feed) as it is shown: as written, and only as written. Control characters are removed (NUL,
// ESC and BEL would show as boxes, or worse in a log), and so are the bidirectional controls
// (embeddings and overrides U+202A-U+202E, isolates U+2066-U+2069, the marks U+200E, U+200F and
// U+061C): "\u202Eevil" would read "live" and reorder whatever follows it on the line. A broken
// surrogate pair goes too. Everything else, Ethiopic and Latin text, emoji with their joiners, stays.
//
// Every text from outside passes through one of these where it becomes the state a view shows; a
// text with nothing to remove comes back as it was, without a copy.

#include <QString>
#include <QStringList>

namespace OutsideText {
// A name, a title, a version, an error: one line. A run of line breaks and tabs between words
// becomes one space; at either end it goes.
QString line(const QString &text);
// A post, a comment, a description, release notes: line breaks and tabs stay (CR LF and a lone CR
// become LF).
QString lines(const QString &text);
// line() of each.
QStringList eachLine(const QStringList &texts);
} // namespace OutsideText
