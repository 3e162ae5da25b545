/*
 * Works out what the selection toolbar displays and allows, as functions without state over the
 * selected verses and the map of highlight colours. Colours are found through
 * BookmarkManager::verseKey, so the map must be keyed the same way. A swatch position indexes both
 * markerColors and markerColorNames, which therefore have to stay in the same order.
 * communityPassage builds its reference with referenceText and returns nothing when the selection
 * does not qualify.
 */
#include "widgets/reader/SelectionToolbar.h"

#include "l10n/AppMessages.h"
#include "services/BookmarkManager.h"
#include "services/VerseToolbarService.h"

#include <algorithm>
#include <cmath>

namespace {
// "1-3, 5" of ascending distinct numbers.
QString runsText(const QList<int> &numbers)
{
    QStringList runs;
    for (qsizetype i = 0; i < numbers.size();) {
        // For 1, 2, 3, 5 the end moves to the 3 and "1-3" is written, then i jumps to the 5, which
        // stands alone. A repeated number would break a run, so callers pass sorted, distinct
        // lists.
        qsizetype end = i;
        while (end + 1 < numbers.size() && numbers.at(end + 1) == numbers.at(end) + 1)
            ++end;
        runs << (end == i ? QString::number(numbers.at(i))
                          : QString::number(numbers.at(i)) + QLatin1Char('-') + QString::number(numbers.at(end)));
        i = end + 1;
    }
    return runs.join(QStringLiteral(", "));
}
} // namespace

QString SelectionToolbar::referenceText(const QList<Verse> &selection)
{
    // QHash has no dependable order, so this list remembers the order in which chapters first
    // appear.
    QStringList labels;
    QHash<QString, QList<int>> numbers;
    for (const Verse &verse : selection) {
        const QString label = verse.chapterKey();
        // Checked before numbers[label] below, since that access inserts the key.
        if (!numbers.contains(label))
            labels << label;
        QList<int> &list = numbers[label];
        // An entry for verse 4 ending at 6 adds 4, 5 and 6; one without an end adds just its own
        // number.
        for (int n = verse.verse(); n <= verse.verseEnd().value_or(verse.verse()); ++n)
            list << n;
    }
    QStringList parts;
    for (const QString &label : labels) {
        QList<int> list = numbers.value(label);
        std::sort(list.begin(), list.end());
        // std::unique only removes adjacent repeats, so the sort must come first. Overlapping
        // entries such as 1-3 and 3 then count 3 once.
        list.erase(std::unique(list.begin(), list.end()), list.end());
        parts << label + QLatin1Char(':') + runsText(list);
    }
    return parts.join(QStringLiteral("; "));
}

QString SelectionToolbar::countText(qsizetype entries)
{
    return AppMessages::instance().countText(QStringLiteral("selection_verses_selected"), entries);
}

std::optional<int> SelectionToolbar::selectedSwatch(const QList<Verse> &selection, const OrderedMap<QRgb> &verseColors)
{
    if (selection.isEmpty())
        return std::nullopt;
    const QRgb *first = verseColors.find(BookmarkManager::verseKey(selection.constFirst()));
    if (!first)
        return std::nullopt;
    // One verse without a colour, or with another one, is enough for no swatch to be shown as
    // selected.
    for (const Verse &verse : selection) {
        const QRgb *colour = verseColors.find(BookmarkManager::verseKey(verse));
        if (!colour || *colour != *first)
            return std::nullopt;
    }
    const qsizetype position = BookmarkManager::markerColors().indexOf(*first);
    // A shared colour that is not in the palette has position -1 and selects nothing.
    return position < 0 ? std::nullopt : std::optional<int>(int(position));
}

bool SelectionToolbar::canRemoveHighlight(const QList<Verse> &selection, const OrderedMap<QRgb> &verseColors)
{
    return std::any_of(selection.cbegin(), selection.cend(), [&](const Verse &verse) {
        return verseColors.contains(BookmarkManager::verseKey(verse));
    });
}

QString SelectionToolbar::swatchLabel(int position)
{
    // value() gives an empty name for a position outside the list instead of failing.
    return AppMessages::instance().text(QStringLiteral("selection_highlight_swatch"),
                                        {{QStringLiteral("colour"), BookmarkManager::markerColorNames().value(position)}});
}

bool SelectionToolbar::readsDark(QRgb colour)
{
    // Relative luminance as the WCAG defines it; dark when the contrast with white wins.
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
    // The limit of 0.15 puts the boundary at a luminance of about 0.337. Pure red has 0.2126, and
    // 0.2626 squared is about 0.069, so it reads as dark; pure green has 0.7152, giving about
    // 0.586, and reads as light.
    return (luminance + 0.05) * (luminance + 0.05) <= 0.15;
}

QString SelectionToolbar::messageOr(const QString &language, const QString &key, const QString &fallback)
{
    // An unknown key is never looked up, so its own name cannot reach the screen in place of the
    // fallback.
    const QString text = AppMessages::hasKey(key) ? AppMessages::lookup(language, key) : QString();
    return text.isEmpty() ? fallback : text;
}

QString SelectionToolbar::actionLabel(const QString &id, const QString &language)
{
    // "report" is answered before the toolbar service is asked; for other ids, one the service
    // does not know gives an empty label.
    if (id == QLatin1String("report"))
        return AppMessages::lookup(language, QStringLiteral("report_typo_action"));
    const std::optional<VerseActionDefinition> action = VerseToolbarService::getAction(id);
    return action ? action->label() : QString();
}

std::optional<QVariantMap> SelectionToolbar::communityPassage(const QList<Verse> &selection, const QString &versionId)
{
    // The limit counts selected entries, not the verse numbers they span: 20 entries pass and 21
    // do not.
    if (selection.isEmpty() || selection.size() > communityVerseLimit)
        return std::nullopt;
    const Verse &first = selection.constFirst();
    for (const Verse &verse : selection)
        if (verse.book() != first.book() || verse.chapter() != first.chapter())
            return std::nullopt;
    QList<Verse> sorted = selection;
    // Sorting works on a copy and is stable, so entries with the same verse number keep their
    // selection order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Verse &a, const Verse &b) { return a.verse() < b.verse(); });
    QStringList lines;
    for (const Verse &verse : sorted)
        lines << QString::number(verse.verse()) + QStringLiteral(". ") + verse.text();
    // The passage is anchored at its lowest verse, whichever was selected first.
    const Verse &anchor = sorted.constFirst();
    return QVariantMap{{QStringLiteral("book"), anchor.book()},
                       {QStringLiteral("chapter"), anchor.chapter()},
                       {QStringLiteral("verse"), anchor.verse()},
                       {QStringLiteral("version"), versionId},
                       {QStringLiteral("reference"), referenceText(selection)},
                       {QStringLiteral("text"), lines.join(QLatin1Char('\n'))}};
}

QString SelectionToolbar::communityRefusal()
{
    // The number is taken from the constant that communityPassage checks, so message and limit
    // change together.
    return AppMessages::instance().text(QStringLiteral("selection_community_refusal"),
                                        {{QStringLiteral("count"), QString::number(communityVerseLimit)}});
}
