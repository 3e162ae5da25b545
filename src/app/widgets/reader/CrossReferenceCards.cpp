/*
 * Turns stored cross-reference rows into the cards and header shown under a verse, working from a
 * LoadedText snapshot of the versions and verses already in memory. block walks the rows and calls
 * card for each; card parses the target key, settles the card language, collects verse texts from
 * one or more versions and writes the reference and preview. Only LoadedText::of reads the
 * provider, so a snapshot has to be taken again to pick up verses loaded later. A target that
 * cannot be parsed yields no card, while a target whose text is not loaded still yields one with
 * an empty preview.
 */
#include "widgets/reader/CrossReferenceCards.h"

#include "l10n/AppMessages.h"
#include "providers/MainProvider.h"
#include "utils/BookAbbreviations.h"
#include "utils/BookNameMapping.h"
#include "utils/GeezNumberConverter.h"
#include "utils/StudyVerseKey.h"

#include <QMap>

namespace {
using Position = std::pair<int, int>; // chapter, verse

// The texts of the target's verses in one version's loaded verses, by position (the first of each).
QMap<Position, QString> versesIn(const QList<Verse> &verses, const CrossReferenceTarget &target,
                                 const QString &bookName, const QString &englishName)
{
    QMap<Position, QString> found;
    const Position first{target.chapter, target.verse};
    const Position last{target.endChapter, target.endVerse};
    for (const Verse &verse : verses) {
        const Position position{verse.chapter(), verse.verse()};
        // Pairs compare by chapter first, then verse: for 1:31 to 2:1, verse 1:31 and the rest of
        // chapter 1 pass, 2:1 passes and 2:2 is past the end. A position already found keeps its
        // first text.
        if (position < first || last < position || found.contains(position))
            continue;
        // Either spelling counts, so a version whose verses carry English book names still matches
        // when the card language is not English.
        if (verse.book() == bookName || verse.book() == englishName)
            found.insert(position, verse.text());
    }
    return found;
}
} // namespace

LoadedText LoadedText::of(const MainProvider &provider)
{
    LoadedText text;
    text.versions = provider.availableVersions();
    // The two shown versions are listed ahead of the manifest so that they are asked for even when
    // the manifest does not list them; the loop below skips ids already stored.
    QStringList ids{provider.selectedVersion(), provider.secondaryVersion()};
    for (const BibleVersion &version : text.versions)
        ids << version.id;
    for (const QString &id : ids) {
        if (id.isEmpty() || text.verses.contains(id))
            continue;
        const QList<Verse> verses = provider.versionVerses(id);
        // Versions without verses are left out, so an id present in text.verses means that there
        // is something to read.
        if (!verses.isEmpty())
            text.verses.insert(id, verses);
    }
    return text;
}

std::optional<CrossReferenceTarget> CrossReferenceTarget::parse(const QString &key)
{
    const QStringList ends = key.split(QLatin1Char('-'));
    if (ends.size() > 2)
        return std::nullopt;
    // Without a dash the split gives a single part, so first and last are the same and one verse
    // becomes a range ending where it starts.
    const QStringList start = ends.constFirst().split(QLatin1Char('.'));
    const QStringList end = ends.constLast().split(QLatin1Char('.'));
    // Both ends must spell out the book: the shape is book.chapter.verse-book.chapter.verse, with
    // the same book twice.
    if (start.size() != 3 || end.size() != 3 || start.constFirst() != end.constFirst())
        return std::nullopt;
    const std::optional<int> chapter = StudyVerseKey::readNumber(start.at(1));
    const std::optional<int> verse = StudyVerseKey::readNumber(start.at(2));
    const std::optional<int> endChapter = StudyVerseKey::readNumber(end.at(1));
    const std::optional<int> endVerse = StudyVerseKey::readNumber(end.at(2));
    // All four numbers are checked before any is dereferenced. The pair comparison accepts 1:31 to
    // 2:1, although verse 1 is less than 31, and refuses 2:1 to 1:31.
    if (!chapter || !verse || !endChapter || !endVerse || std::pair(*endChapter, *endVerse) < std::pair(*chapter, *verse))
        return std::nullopt;
    return CrossReferenceTarget{start.constFirst(), *chapter, *verse, *endChapter, *endVerse};
}

QString CrossReferenceCards::cardLanguage(const LoadedText &text, const QString &versionId)
{
    QString language;
    for (const BibleVersion &version : text.versions) {
        if (version.id == versionId) {
            language = version.language;
            break;
        }
    }
    // An id that is not listed, or one listed without a language, borrows the language of the
    // first version; with no versions at all the last line settles on "en".
    if (language.isEmpty() && !text.versions.isEmpty())
        language = text.versions.constFirst().language;
    return language == QLatin1String("am") || language == QLatin1String("om") ? language : QStringLiteral("en");
}

QString CrossReferenceCards::headerText(qsizetype cards, const QString &language)
{
    return AppMessages::countLookup(language, QStringLiteral("reader_cross_references"), cards);
}

std::optional<CrossReferenceCard> CrossReferenceCards::card(const LoadedText &text, const QString &versionId,
                                                            const QString &toVerse, bool useGeezNumbers)
{
    const std::optional<CrossReferenceTarget> target = CrossReferenceTarget::parse(toVerse);
    if (!target)
        return std::nullopt;
    const QString language = cardLanguage(text, versionId);
    const bool geez = useGeezNumbers && language == QLatin1String("am");
    auto numeral = [geez](int n) { return geez ? GeezNumberConverter::toGeez(n) : QString::number(n); };

    // The key's book part is brought to its English name and then to an abbreviation, and both
    // names below are looked up from that one code.
    const QString code = getBookAbbreviation(convertBookName(target->book, QStringLiteral("am"), QStringLiteral("en")));
    const QString bookName = getFullBookName(code, language);
    const QString englishName = getFullBookName(code, QStringLiteral("en"));

    // The pane's version first, then the other loaded versions of the card's language, in manifest order.
    QList<QMap<Position, QString>> sources{versesIn(text.verses.value(versionId), *target, bookName, englishName)};
    // The comparison is with the card language, not the pane version's own code: for a pane
    // version in a language other than "am" or "om", the versions that fill its gaps are the "en"
    // ones.
    for (const BibleVersion &version : text.versions) {
        if (version.id != versionId && version.language == language && text.verses.contains(version.id))
            sources << versesIn(text.verses.value(version.id), *target, getFullBookName(code, version.language), englishName);
    }
    // Sources are merged by position, earlier ones winning. If the pane's version has only 1:31
    // and another has 1:31 and 2:1, the first line comes from the pane and the second from the
    // other. QMap keeps its keys sorted, so the preview reads in passage order whichever source
    // filled a gap.
    QMap<Position, QString> lines;
    for (const QMap<Position, QString> &source : std::as_const(sources))
        for (auto it = source.cbegin(); it != source.cend(); ++it)
            if (!lines.contains(it.key()))
                lines.insert(it.key(), numeral(it.key().second) + QStringLiteral(". ") + it.value());

    QString reference = bookName + QLatin1Char(' ') + numeral(target->chapter) + QLatin1Char(':') + numeral(target->verse);
    // The stored key decides whether an end is written. The end chapter appears only when it
    // differs: "1:1-3" within a chapter, "1:31-2:1" across two.
    if (toVerse.contains(QLatin1Char('-'))) {
        reference += QLatin1Char('-');
        if (target->endChapter != target->chapter)
            reference += numeral(target->endChapter) + QLatin1Char(':');
        reference += numeral(target->endVerse);
    }
    return CrossReferenceCard{toVerse, QStringLiteral("cross_ref_") + toVerse, reference,
                              QStringList(lines.values()).join(QLatin1Char(' '))};
}

CrossReferenceBlock CrossReferenceCards::block(const LoadedText &text, const QString &versionId,
                                               const QList<QVariantMap> &rows, bool useGeezNumbers)
{
    CrossReferenceBlock result;
    for (const QVariantMap &row : rows) {
        // Rows that give no card are skipped here, which is why the header below counts
        // result.cards and not rows.
        if (std::optional<CrossReferenceCard> card =
                CrossReferenceCards::card(text, versionId, row.value(QStringLiteral("to_verse")).toString(), useGeezNumbers))
            result.cards << *card;
    }
    if (!result.cards.isEmpty())
        result.header = headerText(result.cards.size(), cardLanguage(text, versionId));
    return result;
}
