/*
 * Turns the marked verses of the selected version into the rows of a list. The setters for the
 * sources, search text, tag and sort store a changed value, announce it and call refresh, where
 * the list is built. There the verses are filtered one by one, then joined into runs, sorted, and
 * given their colours and tags, so a filter can split a run. With verses 3, 4 and 5 marked and
 * only 3 and 5 tagged, filtering by that tag gives two entries. A cache key of the inputs lets
 * refresh leave an unchanged list alone.
 */
#include "pages/marked/MarkedVersesPageState.h"

#include "l10n/AppMessages.h"
#include "platform/SetIfChanged.h"
#include "platform/ShareService.h"
#include "providers/FollowProvider.h"
#include "services/BookmarkManager.h"
#include "services/StreakService.h"
#include "styles/VerseCardStylePreset.h"
#include "utils/ReferenceLabel.h"

#include <QHash>
#include <algorithm>

namespace {
// Ignores the verse end, so a merged entry 3-5 is looked up by the key of its first verse, 3.
QString singleKeyOf(const Verse &verse)
{
    return BookmarkManager::singleKey(verse.book(), verse.chapter(), verse.verse());
}

// The last verse number an entry covers: its verse end, else its verse.
int lastVerseOf(const Verse &verse)
{
    // The larger number wins, so an end below the start (verse 5, end 3) still gives 5 and the
    // covered range is never empty.
    return std::max(verse.verse(), verse.verseEnd().value_or(verse.verse()));
}

// Books compare as text, so "1 John" comes before "Genesis"; chapters and verses compare as
// numbers, so 9 comes before 10.
bool inBookOrder(const Verse &a, const Verse &b)
{
    if (a.book() != b.book())
        return a.book() < b.book(); // character codes, not the canonical order
    if (a.chapter() != b.chapter())
        return a.chapter() < b.chapter();
    return a.verse() < b.verse();
}
} // namespace

// ---- the list model ----

MarkedEntryModel::MarkedEntryModel(QObject *parent)
    : RowListModel(
          {
              {"verseKey", &MarkedEntry::verseKey},
              {"reference", &MarkedEntry::reference},
              {"text", [](const MarkedEntry &entry) { return entry.verse.text(); }},
              {"trimmedText", [](const MarkedEntry &entry) { return entry.verse.text().trimmed(); }},
              {"book", [](const MarkedEntry &entry) { return entry.verse.book(); }},
              {"chapter", [](const MarkedEntry &entry) { return entry.verse.chapter(); }},
              {"verse", [](const MarkedEntry &entry) { return entry.verse.verse(); }},
              {"verseEnd", [](const MarkedEntry &entry) { return entry.verse.verseEndOrZero(); }},
              {"markColor",
               [](const MarkedEntry &entry) {
                   // fromRgba keeps the alpha of the stored value. An entry without a colour gives
                   // a valid transparent colour, so hasMarkColor is what tells the two cases
                   // apart.
                   return entry.colour ? QColor::fromRgba(*entry.colour) : QColor(Qt::transparent);
               }},
              {"hasMarkColor", [](const MarkedEntry &entry) { return entry.colour.has_value(); }},
              {"tags", &MarkedEntry::tags},
          },
          parent)
{
}

// ---- the state ----

MarkedVersesPageState::MarkedVersesPageState(QObject *parent)
    : QObject(parent), m_entries(new MarkedEntryModel(this)), m_tagChips(new ChipListModel(this))
{
    StreakService::checkAndUpdateStreak(); // a failure is logged, not shown
}

void MarkedVersesPageState::setProvider(MainProvider *provider)
{
    if (followProvider(m_provider, provider, this, &MarkedVersesPageState::refresh))
        sourceChanged(&MarkedVersesPageState::providerChanged);
}

void MarkedVersesPageState::setMarkStore(MarkStore *marks)
{
    if (followMarks(m_marks, marks, this, &MarkedVersesPageState::refresh))
        sourceChanged(&MarkedVersesPageState::markStoreChanged);
}

void MarkedVersesPageState::sourceChanged(void (MarkedVersesPageState::*announce)())
{
    // Another source can happen to have the same version name, revisions and filters as the last
    // one; without the reset the old rows could stay.
    m_cacheKey.reset();
    emit (this->*announce)();
    refresh();
}

void MarkedVersesPageState::setSearchQuery(const QString &query)
{
    if (!setIfChanged(m_searchQuery, query))
        return;
    emit filterChanged();
    refresh();
}

void MarkedVersesPageState::setSearching(bool searching)
{
    if (m_isSearching == searching)
        return;
    m_isSearching = searching;
    if (!searching)
        m_searchQuery.clear();
    emit filterChanged();
    refresh();
}

void MarkedVersesPageState::setSelectedTag(const QString &tag)
{
    if (!setIfChanged(m_selectedTag, tag))
        return;
    emit filterChanged();
    refresh();
}

void MarkedVersesPageState::toggleTag(const QString &tag)
{
    setSelectedTag(m_selectedTag == tag ? QString() : tag);
}

void MarkedVersesPageState::setSortByNewest(bool newest)
{
    if (!setIfChanged(m_sortByNewest, newest))
        return;
    emit filterChanged();
    refresh();
}

QString MarkedVersesPageState::sortLabel() const
{
    return AppMessages::instance().text(m_sortByNewest ? QStringLiteral("marked_sort_newest") : QStringLiteral("marked_sort_order"));
}

QVariantList MarkedVersesPageState::cardStylePresets()
{
    return VerseCardStylePreset::forViews();
}

void MarkedVersesPageState::refresh()
{
    if (!m_provider || !m_marks) {
        m_entries->setRows({});
        m_tagChips->setRows({});
        return;
    }
    refreshTagChips();

    // The store keeps the marked verses of a list until the marks or the list change.
    const QList<Verse> source = m_marks->getMarkedVerses(m_provider->verses());
    const CacheKey key{m_provider->selectedVersion(), m_marks->marksRevision(), m_marks->tagsRevision(),
                       source.size(), source.constData(), m_searchQuery, m_selectedTag, m_sortByNewest};
    // An empty cache key equals no key, so the first run and the one after a source change get
    // past this test and build the list.
    if (m_cacheKey == key)
        return;
    m_cacheKey = key;

    const OrderedMap<QStringList> &tags = m_marks->verseTags();
    const OrderedMap<QRgb> &colours = m_marks->verseColors();
    const QList<Verse> queue = getQueueVerses(filterVerses(source, tags, m_selectedTag, m_searchQuery),
                                              m_sortByNewest, m_marks->verseMarkDates());
    QList<MarkedEntry> rows;
    rows.reserve(queue.size());
    for (const Verse &verse : queue) {
        MarkedEntry entry;
        entry.verse = verse;
        // Made from the merged entry, so a run has a key of its own, and tags set for the entry
        // through applyTags go to that key.
        entry.verseKey = BookmarkManager::verseKey(verse);
        entry.reference = referenceFor(verse);
        // A run without a colour under its own key takes that of its first verse: 3-5 shows the
        // colour of 3.
        if (const QRgb *colour = colours.find(entry.verseKey))
            entry.colour = *colour;
        else if (const QRgb *single = colours.find(singleKeyOf(verse)))
            entry.colour = *single;
        entry.tags = tagsFor(verse, tags);
        rows.append(std::move(entry));
    }
    m_entries->setRows(std::move(rows));
    // Looks at the unfiltered source, so a search without hits doesn't turn the page to its empty
    // state. listChanged goes out only when the answer flips.
    if (m_hasMarkedVerses != !source.isEmpty()) {
        m_hasMarkedVerses = !source.isEmpty();
        emit listChanged();
    }
}

void MarkedVersesPageState::refreshTagChips()
{
    if (!m_marks)
        return;
    QStringList names = m_marks->allTags().values();
    std::sort(names.begin(), names.end());
    QList<Chip> chips;
    chips.reserve(names.size());
    for (const QString &name : std::as_const(names))
        chips.append({name, QStringLiteral("tag"), name == m_selectedTag});
    m_tagChips->setRows(std::move(chips));
}

Verse MarkedVersesPageState::entryAt(int row) const
{
    // value() gives a default entry for a row out of range, such as -1, so the caller then gets
    // that entry's default verse.
    return m_entries->rows().value(row).verse;
}

void MarkedVersesPageState::applyTags(const QString &verseKey, const QStringList &tags)
{
    if (m_marks)
        m_marks->setVerseTags(verseKey, tags);
}

// Doesn't touch the rows itself: the list follows the store through the refresh passed to
// followMarks. Without a store nothing happens.
void MarkedVersesPageState::removeEntry(const Verse &entry)
{
    if (m_marks)
        m_marks->removeMarkedEntry(entry);
}

void MarkedVersesPageState::shareAsText(const Verse &entry)
{
    ShareService::instance().shareText(shareTextFor(entry));
}

// The five colours repeat by position: index 7 gives 7 % 5 = 2, which is 0xFFFFB300. The absolute
// value turns a negative index such as -1 into 1.
QColor MarkedVersesPageState::glassFallbackColor(int index)
{
    static const QRgb colours[] = {0xFFAB47BC, 0xFF42A5F5, 0xFFFFB300, 0xFF26A69A, 0xFFEF5350};
    return QColor::fromRgba(colours[std::abs(index) % 5]);
}

// ---- the list's rules ----

QStringList MarkedVersesPageState::tagsFor(const Verse &verse, const OrderedMap<QStringList> &verseTags)
{
    if (const QStringList *tags = verseTags.find(BookmarkManager::verseKey(verse)))
        return *tags;
    if (const QStringList *tags = verseTags.find(singleKeyOf(verse)))
        return *tags;
    return {};
}

QList<Verse> MarkedVersesPageState::filterVerses(const QList<Verse> &verses, const OrderedMap<QStringList> &verseTags,
                                                 const QString &selectedTag, const QString &query)
{
    const QString needle = query.toLower();
    QList<Verse> kept;
    for (const Verse &verse : verses) {
        // A whole tag must match, case included; the search text below may match any part of the
        // text or key.
        if (!selectedTag.isEmpty() && !tagsFor(verse, verseTags).contains(selectedTag))
            continue;
        if (!needle.isEmpty() && !verse.text().toLower().contains(needle)
            && !BookmarkManager::verseKey(verse).toLower().contains(needle))
            continue;
        kept.append(verse);
    }
    return kept;
}

QList<Verse> MarkedVersesPageState::mergeConsecutiveVerses(const QList<Verse> &verses)
{
    // Chapters in the order of their first verse.
    QStringList chapterOrder;
    QHash<QString, QList<Verse>> chapters;
    for (const Verse &verse : verses) {
        // The line break keeps book and number apart in the key. The separate order list is needed
        // because a QHash has no order of its own.
        const QString chapter = verse.book() + QLatin1Char('\n') + QString::number(verse.chapter());
        auto it = chapters.find(chapter);
        if (it == chapters.end()) {
            chapterOrder.append(chapter);
            it = chapters.insert(chapter, {});
        }
        it->append(verse);
    }

    QList<Verse> entries;
    for (const QString &chapter : std::as_const(chapterOrder)) {
        QList<Verse> &group = chapters[chapter];
        // The run search below needs rising verse numbers. Of two equal numbers the first stays
        // alone: 3, 3, 4 gives the entries 3 and 3-4.
        std::stable_sort(group.begin(), group.end(), [](const Verse &a, const Verse &b) { return a.verse() < b.verse(); });
        for (qsizetype start = 0; start < group.size();) {
            // A run goes on while the next verse starts right after the last one covered, so a range
            // verse of the version (3:14-15) joins 3:13 and 3:16.
            qsizetype end = start + 1;
            while (end < group.size() && group.at(end).verse() == lastVerseOf(group.at(end - 1)) + 1)
                ++end;
            if (end - start == 1) {
                entries.append(group.at(start));
            } else {
                // Here the run has at least two verses. 13, 14-15 and 16 become one entry from 13
                // to 16, as the end is the last verse covered.
                const QList<Verse> run = group.mid(start, end - start);
                const Verse &first = run.constFirst();
                entries.append(Verse(first.book(), first.chapter(), first.verse(), createMergedText(run),
                                     lastVerseOf(run.constLast())));
            }
            start = end;
        }
    }
    return entries;
}

// A range verse shows only its first number: 13, 14-15 and 16 give "13 ... 14 ... 16 ...".
QString MarkedVersesPageState::createMergedText(const QList<Verse> &run)
{
    QStringList pieces;
    pieces.reserve(run.size());
    for (const Verse &verse : run)
        pieces.append(QString::number(verse.verse()) + QLatin1Char(' ') + verse.text().trimmed());
    return pieces.join(QLatin1Char(' '));
}

std::optional<QDateTime> MarkedVersesPageState::getLatestMarkingDate(const Verse &entry,
                                                                     const OrderedMap<QDateTime> &dates)
{
    std::optional<QDateTime> latest;
    // Dates are looked up verse by verse, and verses without one are skipped. An entry 3-5 with
    // dates for 3 and 5 takes the later of them, so one newly marked verse lifts the whole run.
    for (int verse = entry.verse(); verse <= lastVerseOf(entry); ++verse) {
        if (const QDateTime *date = dates.find(BookmarkManager::singleKey(entry.book(), entry.chapter(), verse))) {
            if (!latest || *date > *latest)
                latest = *date;
        }
    }
    return latest;
}

QList<Verse> MarkedVersesPageState::getQueueVerses(const QList<Verse> &verses, bool newestFirst,
                                                   const OrderedMap<QDateTime> &dates)
{
    QList<Verse> entries = mergeConsecutiveVerses(verses);
    if (!newestFirst) {
        std::stable_sort(entries.begin(), entries.end(), inBookOrder);
        return entries;
    }
    struct Dated
    {
        std::optional<QDateTime> date;
        Verse entry;
    };
    QList<Dated> dated;
    dated.reserve(entries.size());
    // Each date is found once before sorting, so the comparison doesn't repeat the lookups.
    for (const Verse &entry : std::as_const(entries))
        dated.append({getLatestMarkingDate(entry, dates), entry});
    std::stable_sort(dated.begin(), dated.end(), [](const Dated &a, const Dated &b) {
        if (a.date.has_value() != b.date.has_value())
            return a.date.has_value();
        // Past the first test both entries have a date or neither has, so a.date alone decides
        // whether both can be read. Equal dates fall through to book order.
        if (a.date && *a.date != *b.date)
            return *a.date > *b.date;
        return inBookOrder(a.entry, b.entry);
    });
    QList<Verse> sorted;
    sorted.reserve(dated.size());
    for (const Dated &d : std::as_const(dated))
        sorted.append(d.entry);
    return sorted;
}

QString MarkedVersesPageState::referenceFor(const Verse &entry)
{
    return ReferenceLabel::of(entry);
}

QString MarkedVersesPageState::shareTextFor(const Verse &entry)
{
    return entry.text() + QLatin1Char('\n') + referenceFor(entry);
}
