#pragma once
// The block of cross-reference cards the chapter view shows under a verse: one card per readable
// target, naming the passage in the reading language ("Genesis 1:31-2:1"; Ge'ez numerals in Amharic
// when the setting is on) and previewing its text from the versions already loaded, and a header that
// counts the cards shown ("8 cross references", "8 ተዛማጅ ጥቅሶች", "wabii 8").
//
// Card language: "am" and "om" as they are, every other code "en". A range target is read up to its
// end chapter; a target of another shape, with a number that is not a whole number, ending before it
// starts or ending in another book, gives no card.

#include "models/BibleVersion.h"
#include "models/Verse.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class MainProvider;

// The text the cards read: the manifest's versions and the verses loaded for each.
struct LoadedText
{
    QList<BibleVersion> versions;
    QHash<QString, QList<Verse>> verses;

    static LoadedText of(const MainProvider &provider);
};

// A target read from its study verse key: the key's book part, and the first and last verse.
struct CrossReferenceTarget
{
    QString book;
    int chapter = 0;
    int verse = 0;
    int endChapter = 0;
    int endVerse = 0;

    static std::optional<CrossReferenceTarget> parse(const QString &key);
    friend bool operator==(const CrossReferenceTarget &, const CrossReferenceTarget &) = default;
};

struct CrossReferenceCard
{
    QString toVerse;   // the target as stored: a tap navigates to it
    QString identity;  // "cross_ref_" and the target: a card enters animated only when first shown
    QString reference; // "Genesis 1:31-2:1"
    QString preview;   // "31. … 1. …": the found verses' lines joined by blanks; empty when none was found

    QString key() const { return identity; }
    friend bool operator==(const CrossReferenceCard &, const CrossReferenceCard &) = default;
};

struct CrossReferenceBlock
{
    QString header; // empty when no card is shown
    QList<CrossReferenceCard> cards;
};

namespace CrossReferenceCards {
QString cardLanguage(const LoadedText &text, const QString &versionId);
QString headerText(qsizetype cards, const QString &language);
// The card of one target for the pane showing versionId, or nothing when the target cannot be read.
std::optional<CrossReferenceCard> card(const LoadedText &text, const QString &versionId, const QString &toVerse,
                                       bool useGeezNumbers);
// The block of the rows ({"to_verse", "votes"}, in stored order).
CrossReferenceBlock block(const LoadedText &text, const QString &versionId, const QList<QVariantMap> &rows,
                          bool useGeezNumbers);
} // namespace CrossReferenceCards
