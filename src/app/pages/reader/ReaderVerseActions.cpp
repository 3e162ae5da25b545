/*
 * Sorts and labels selected verses, builds the verse card's text, and collects related passages
 * for the assistant. Labels and card text both go through sortedSelection, which puts books in
 * canonical order by way of their English names. For the assistant, selected verses become study
 * keys, the database returns target keys for them, readTarget accepts the short ones, and
 * groundedPassage fills those with text from the loaded verses. Targets that cannot be read or
 * have no loaded verse are left out without an error.
 */
#include "pages/reader/ReaderVerseActions.h"

#include "platform/AppError.h"
#include "platform/DebugLog.h"
#include "services/CrossReferenceServiceSqlite.h"
#include "utils/BookAbbreviations.h"
#include "utils/BookNameMapping.h"
#include "utils/StudyVerseKey.h"

#include <QSet>
#include <algorithm>
#include <tuple>

namespace {
const QString english = QStringLiteral("en");

// Canonical position of a book named in the language; books outside the canon after the others.
int bookOrder(const QString &book, const QString &language)
{
    // The order list is searched by English name, so the book is converted first. A missing name
    // gives -1, which would sort before the first book; the list's size puts it after the last one
    // instead.
    const qsizetype index = BOOK_ORDER.indexOf(convertBookName(book, language, english));
    return index < 0 ? int(BOOK_ORDER.size()) : int(index);
}

// A target after parsing, with both verse numbers included in the passage. For a single verse,
// lastVerse equals verse.
struct PassageStart
{
    QString code;
    int chapter = 0;
    int verse = 0;
    int lastVerse = 0;
};

// A cross-reference target as a passage of at most 3 verses of one chapter, or nothing.
std::optional<PassageStart> readTarget(const QString &target)
{
    const QStringList ends = target.split(QLatin1Char('-'));
    const QStringList first = ends.constFirst().split(QLatin1Char('.'));
    if (first.size() != 3)
        return std::nullopt;
    const std::optional<int> chapter = StudyVerseKey::readNumber(first.at(1));
    const std::optional<int> verse = StudyVerseKey::readNumber(first.at(2));
    if (!chapter || !verse)
        return std::nullopt;
    PassageStart passage{first.at(0), *chapter, *verse, *verse};
    if (ends.size() == 2) {
        const QStringList last = ends.constLast().split(QLatin1Char('.'));
        // Both ends must name the same book and chapter. An unreadable chapter at the end is an
        // empty optional, which differs from the chapter already read, so the target is refused.
        if (last.size() != 3 || last.at(0) != passage.code || StudyVerseKey::readNumber(last.at(1)) != chapter)
            return std::nullopt;
        // An unreadable last number reduces the passage to its first verse instead of refusing it.
        passage.lastVerse = StudyVerseKey::readNumber(last.at(2)).value_or(passage.verse);
    }
    // The end may lie at most two verses after the start: 3-5 is accepted because 5 <= 3 + 2,
    // while 3-6 is refused, and so is a range running backwards such as 5-3.
    if (passage.lastVerse < passage.verse || passage.lastVerse > passage.verse + 2)
        return std::nullopt;
    return passage;
}

// The passage's lines from the loaded verses; nothing when none of its verses is loaded.
std::optional<GroundedPassage> groundedPassage(const PassageStart &target, const QList<Verse> &verses, const QString &language)
{
    // A code without an entry in the abbreviation table is passed on as it stands, so a target
    // that already carries a book name can still be resolved.
    const QString englishName = getBookNameInLanguage(abbreviationToEnglish().value(target.code, target.code), english);
    const QString localName = convertBookName(englishName, english, language);
    QStringList lines;
    for (int number = target.verse; number <= target.lastVerse; ++number) {
        // The loaded verses may name the book in English or in the version's language, so both
        // names are compared directly before converting the verse's own book name. An entry
        // covering several verses is found only by its first number.
        const auto found = std::find_if(verses.cbegin(), verses.cend(), [&](const Verse &verse) {
            return verse.chapter() == target.chapter && verse.verse() == number
                && (verse.book() == englishName || verse.book() == localName
                    || convertBookName(verse.book(), language, english) == englishName);
        });
        if (found != verses.cend())
            lines << QString::number(number) + QStringLiteral(". ") + found->text();
    }
    // Numbers without a loaded verse are skipped, so a passage is given up only when not one line
    // was found.
    if (lines.isEmpty())
        return std::nullopt;
    QString reference = localName + QLatin1Char(' ') + QString::number(target.chapter) + QLatin1Char(':')
        + QString::number(target.verse);
    if (target.lastVerse != target.verse)
        reference += QLatin1Char('-') + QString::number(target.lastVerse);
    return GroundedPassage{reference, lines.join(QLatin1Char(' '))};
}
} // namespace

QVariantMap GroundedPassage::toMap() const
{
    return {{QStringLiteral("reference"), reference}, {QStringLiteral("text"), text}};
}

// Book names are handled in Amharic, Oromo, Tigrinya or English; any other code, including an
// empty one, is treated as English.
QString ReaderVerseActions::normalizedLanguage(const QString &language)
{
    return language == QLatin1String("am") || language == QLatin1String("om") || language == QLatin1String("ti")
        ? language
        : english;
}

QList<Verse> ReaderVerseActions::sortedSelection(const QList<Verse> &selection, const QString &language)
{
    const QString bookLanguage = normalizedLanguage(language);
    QList<Verse> sorted = selection;
    // The book name follows the position in the comparison because books outside the canon share
    // one position; without it their verses would be mixed by chapter. The stable sort keeps equal
    // verses in the order they were given.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Verse &a, const Verse &b) {
        return std::tuple(bookOrder(a.book(), bookLanguage), a.book(), a.chapter(), a.verse())
            < std::tuple(bookOrder(b.book(), bookLanguage), b.book(), b.chapter(), b.verse());
    });
    return sorted;
}

QString ReaderVerseActions::passageLabel(const QList<Verse> &selection, const QString &language, const QString &dash)
{
    if (selection.isEmpty())
        return QString();
    const QList<Verse> sorted = sortedSelection(selection, language);
    const Verse &first = sorted.constFirst();
    const QString start = first.book() + QLatin1Char(' ') + QString::number(first.chapter()) + QLatin1Char(':')
        + QString::number(first.verse());
    if (sorted.size() == 1)
        return first.verseEnd() ? start + QLatin1Char('-') + QString::number(*first.verseEnd()) : start;

    // The end is the furthest verse of the last book and chapter (a range entry may reach past later entries).
    const Verse &last = sorted.constLast();
    int lastVerse = 0;
    // Taking the last entry's own end would be too short for overlapping entries: 3-8 and 5 sort
    // with 5 last, yet the maximum of 8 and 5 gives the label's end as 8.
    for (const Verse &verse : sorted)
        if (verse.book() == last.book() && verse.chapter() == last.chapter())
            lastVerse = std::max(lastVerse, verse.verseEnd().value_or(verse.verse()));
    QString end = QString::number(lastVerse);
    // The end repeats only what differs from the start: 1:1 to 1:3 ends in "3", 1:30 to 2:2 ends
    // in "2:2", and a different book adds its name as well.
    if (last.book() != first.book())
        end = last.book() + QLatin1Char(' ') + QString::number(last.chapter()) + QLatin1Char(':') + end;
    else if (last.chapter() != first.chapter())
        end = QString::number(last.chapter()) + QLatin1Char(':') + end;
    return start + dash + end;
}

QString ReaderVerseActions::assistantLabel(const QList<Verse> &selection, const QString &language)
{
    return passageLabel(selection, language, QStringLiteral("\u2013"));
}

QString ReaderVerseActions::verseCardText(const QList<Verse> &selection, const QString &language)
{
    QStringList texts;
    // Verses are trimmed one by one, so stray white space at their ends does not add to the blank
    // line that separates them.
    for (const Verse &verse : sortedSelection(selection, language))
        texts << verse.text().trimmed();
    return texts.join(QStringLiteral("\n\n"));
}

// The lists and the language are passed by value because the coroutine still reads them after its
// waits, when the caller's objects may be gone.
QCoro::Task<QList<GroundedPassage>> ReaderVerseActions::buildAiGroundedPassages(QList<Verse> selection, QString language,
                                                                               QList<Verse> versionVerses)
{
    QList<GroundedPassage> passages;
    if (!CrossReferenceServiceSqlite::isDownloaded() || versionVerses.isEmpty())
        co_return passages;
    try {
        QSet<QString> seen;
        // At most three selected verses are looked up, in the order given rather than sorted,
        // which bounds the number of database queries for a large selection.
        const QList<Verse> firstThree = selection.mid(0, 3);
        for (const Verse &verse : firstThree) {
            const QString key = StudyVerseKey::of(verse.book(), verse.chapter(), verse.verse(), language);
            const CrossReferenceLookup lookup = co_await CrossReferenceServiceSqlite::getCrossReferencesFor(key);
            for (const CrossReference &row : lookup.rows) {
                // The limit covers the passages of all looked-up verses together and is tested
                // before a row is read, so rows that yield no passage do not use it up.
                if (passages.size() >= groundedPassageLimit)
                    co_return passages;
                const QString target = row.toVerse.trimmed();
                if (target.isEmpty() || seen.contains(target))
                    continue;
                // The target is remembered before it is parsed, so one that was refused or has no
                // loaded text is not tried again when another selected verse refers to it.
                seen.insert(target);
                if (const std::optional<PassageStart> start = readTarget(target))
                    if (std::optional<GroundedPassage> passage = groundedPassage(*start, versionVerses, language))
                        passages << *passage;
            }
        }
    } catch (const std::exception &e) {
        // An exception ends the search but not the request: the list is declared outside the try
        // block, so passages found before the error are still returned.
        Logger(QStringLiteral("HomePageState")).warning(QStringLiteral("Unable to prepare Ask AI cross-reference context: ") + errorText(e));
    }
    co_return passages;
}
