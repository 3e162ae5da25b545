#include "services/MarkStore.h"

#include "platform/BackgroundWorker.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "platform/StringPool.h"
#include "services/BookmarkManager.h"
#include "utils/IsoDateTime.h"

namespace {
namespace key {
const QString markedVerses = QStringLiteral("markedVerses");
const QString verseColors = QStringLiteral("verseColors");
const QString verseMarkDates = QStringLiteral("verseMarkDates");
const QString verseTags = QStringLiteral("verseTags");
const QString userTags = QStringLiteral("userTags");
} // namespace key

// A list without repeats, first occurrence kept, order kept.
QStringList withoutRepeats(const QStringList &list)
{
    return OrderedStringSet(list).values();
}

// The single keys of a range key's verses (none for a single key or a reversed range).
QStringList singleKeysOf(const QString &rangeKey)
{
    QStringList keys;
    if (const std::optional<VerseRange> range = BookmarkManager::parseRangeKey(rangeKey)) {
        for (int verse = range->start; verse <= range->end; ++verse)
            keys.append(BookmarkManager::singleKey(range->book, range->chapter, verse));
    }
    return keys;
}

std::optional<QRgb> readColour(const OJson &value, QString &reason)
{
    const std::optional<qint64> number = Json::intOf(value);
    if (!number || *number < 0 || *number > 0xFFFFFFFFLL) {
        reason = QStringLiteral("not an ARGB colour number");
        return std::nullopt;
    }
    return QRgb(*number);
}

std::optional<QDateTime> readDate(const OJson &value, QString &reason)
{
    if (const std::optional<QString> text = Json::stringOf(value)) {
        if (std::optional<QDateTime> date = IsoDateTime::parse(*text))
            return date;
    }
    reason = QStringLiteral("not an ISO-8601 date and time");
    return std::nullopt;
}

std::optional<QStringList> readTagList(const OJson &value, QString &reason)
{
    QStringList tags;
    if (value.is_array()) {
        for (const OJson &tag : value) {
            if (!tag.is_string())
                break;
            tags.append(Json::toQ(tag.get_ref<const std::string &>()));
        }
        if (tags.size() == qsizetype(value.size()))
            return tags;
    }
    reason = QStringLiteral("not a list of texts");
    return std::nullopt;
}
} // namespace

MarkStore::MarkStore(UserDataStore &records, QObject *parent) : QObject(parent), m_records(records) {}

void MarkStore::notify()
{
    if (m_announcedMarksRevision != m_marksRevision) {
        m_announcedMarksRevision = m_marksRevision;
        emit marksChanged();
    }
    if (m_announcedTagsRevision != m_tagsRevision) {
        m_announcedTagsRevision = m_tagsRevision;
        emit tagsChanged();
    }
}

void MarkStore::markVerse(const QString &key, QRgb colour)
{
    const QDateTime now = Clock::now();
    QStringList keys = singleKeysOf(key);
    keys.append(key);
    for (const QString &marked : std::as_const(keys)) {
        m_markedVerses.insert(marked);
        m_verseColors.insert(marked, colour);
        m_verseMarkDates.insert(marked, now);
    }
    saveMarks(keys);
    ++m_marksRevision;
    notify();
}

void MarkStore::unmarkVerse(const QString &key)
{
    QStringList keys = singleKeysOf(key);
    keys.append(key);
    for (const QString &unmarked : std::as_const(keys)) {
        m_markedVerses.remove(unmarked);
        m_verseColors.remove(unmarked);
        m_verseMarkDates.remove(unmarked);
        m_records.forgetEntry(key::verseColors, unmarked);
        m_records.forgetEntry(key::verseMarkDates, unmarked);
    }
    m_verseTags.remove(key); // the single verses keep their tags
    m_records.forgetEntry(key::verseTags, key);
    rebuildAllTags();
    saveMarks(keys);
    ++m_marksRevision;
    notify();
}

void MarkStore::removeMarkedEntry(const Verse &entry)
{
    const int first = entry.verse();
    const int last = std::max(first, entry.verseEnd().value_or(first));
    QStringList keys;
    for (int verse = first; verse <= last; ++verse)
        keys.append(BookmarkManager::singleKey(entry.book(), entry.chapter(), verse));
    keys.append(BookmarkManager::verseKey(entry));
    // Every range key of the chapter inside the entry: the entry spans a few verses, the marks may be
    // many, so the ranges are looked up rather than the marks walked.
    for (int start = first; start < last; ++start) {
        const QString head = BookmarkManager::singleKey(entry.book(), entry.chapter(), start) + QLatin1Char('-');
        for (int end = start + 1; end <= last; ++end)
            if (const QString range = head + QString::number(end); m_markedVerses.contains(range))
                keys.append(range);
    }
    for (const QString &removed : std::as_const(keys)) {
        m_markedVerses.remove(removed);
        m_verseColors.remove(removed);
        m_verseMarkDates.remove(removed);
        m_verseTags.remove(removed);
        m_records.forgetEntry(key::verseColors, removed);
        m_records.forgetEntry(key::verseMarkDates, removed);
        m_records.forgetEntry(key::verseTags, removed);
    }
    rebuildAllTags();
    saveMarks(keys);
    ++m_marksRevision;
    notify();
}

void MarkStore::setVerseTags(const QString &key, const QStringList &tags)
{
    if (tags.isEmpty()) {
        m_verseTags.remove(key);
        m_records.forgetEntry(key::verseTags, key);
        if (!m_verseColors.contains(key))
            m_markedVerses.remove(key);
    } else {
        m_verseTags.insert(key, withoutRepeats(tags));
        m_markedVerses.insert(key);
    }
    rebuildAllTags();
    saveMarks({key});
    ++m_marksRevision;
    notify();
}

void MarkStore::addUserTag(const QString &tag)
{
    const QString trimmed = tag.trimmed();
    if (trimmed.isEmpty() || allTags().contains(trimmed))
        return;
    m_userTags.insert(trimmed);
    rebuildAllTags();
    saveUserTags();
    notify();
}

void MarkStore::renameTag(const QString &oldName, const QString &newName)
{
    const QString renamed = newName.trimmed();
    if (renamed.isEmpty() || renamed == oldName)
        return;
    QStringList changed;
    for (const QString &key : m_verseTags.keys()) {
        QStringList &tags = *m_verseTags.find(key);
        const qsizetype at = tags.indexOf(oldName);
        if (at < 0)
            continue;
        tags[at] = renamed;
        tags = withoutRepeats(tags); // a key that carried both names keeps one
        changed.append(key);
    }
    if (m_userTags.remove(oldName))
        m_userTags.insert(renamed);
    rebuildAllTags();
    saveMarks(changed);
    saveUserTags();
    notify();
}

void MarkStore::deleteTag(const QString &tag)
{
    QStringList changed;
    for (const QString &key : QStringList(m_verseTags.keys())) {
        QStringList &tags = *m_verseTags.find(key);
        if (!tags.removeOne(tag))
            continue;
        if (tags.isEmpty())
            m_verseTags.remove(key); // the key stays marked
        changed.append(key);
    }
    m_userTags.remove(tag);
    rebuildAllTags();
    saveMarks(changed);
    saveUserTags();
    notify();
}

// The set is made when next read: a change of one key's tags costs nothing more at any number of keys.
void MarkStore::rebuildAllTags()
{
    m_allTagsStale = true;
    ++m_tagsRevision;
}

const OrderedStringSet &MarkStore::allTags() const
{
    if (m_allTagsStale) {
        OrderedStringSet all;
        for (const QString &key : m_verseTags.keys())
            for (const QString &tag : *m_verseTags.find(key))
                all.insert(tag);
        for (const QString &tag : m_userTags.values())
            all.insert(tag);
        m_allTags = std::move(all);
        m_allTagsStale = false;
    }
    return m_allTags;
}

QList<Verse> MarkStore::getMarkedVerses(const QList<Verse> &verses) const
{
    MarkedVersesCache &cache = m_markedVersesCache;
    if (cache.marksRevision == m_marksRevision && cache.verses.isSharedWith(verses))
        return cache.result;

    QList<Verse> result;
    if (!m_markedVerses.isEmpty()) {
        // The marks by book and chapter, so that each verse costs two lookups, not a pass over the ranges.
        struct ChapterMarks
        {
            QSet<int> verses;
            QList<VerseRange> ranges;
        };
        QHash<QString, QHash<int, ChapterMarks>> marks;
        for (const QString &key : m_markedVerses.values()) {
            if (std::optional<VerseRange> range = BookmarkManager::parseRangeKey(key)) {
                marks[range->book][range->chapter].ranges.append(*range);
            } else if (std::optional<VerseRange> single = BookmarkManager::parseSingleKey(key)) {
                marks[single->book][single->chapter].verses.insert(single->start);
            }
        }
        const QString *lastBook = nullptr;
        const QHash<int, ChapterMarks> *bookMarks = nullptr;
        for (const Verse &verse : verses) {
            if (!lastBook || *lastBook != verse.book()) {
                lastBook = &verse.book();
                const auto it = marks.constFind(verse.book());
                bookMarks = it == marks.constEnd() ? nullptr : &*it;
            }
            if (!bookMarks)
                continue;
            const auto chapter = bookMarks->constFind(verse.chapter());
            if (chapter == bookMarks->constEnd())
                continue;
            const bool marked = chapter->verses.contains(verse.verse())
                || std::any_of(chapter->ranges.cbegin(), chapter->ranges.cend(),
                               [&verse](const VerseRange &r) { return r.contains(verse); });
            if (marked)
                result.append(verse);
        }
    }
    cache = {verses, result, m_marksRevision};
    return result;
}

// ---- stored form ----

// The keys are read side by side on the pool's threads: a reader with a hundred thousand marks has
// them in a fraction of a second more than the largest key takes alone.
MarkStore::Read MarkStore::readMarked(StringPool &texts)
{
    Read records;
    UserDataStore::Stored marked = UserDataStore::stored(key::markedVerses);
    if (const QStringList *list = marked ? std::get_if<QStringList>(&*marked) : nullptr) {
        texts.lead(*list);
        records.marked = OrderedStringSet(*list);
    } else {
        records.markedStored = std::move(marked);
    }
    return records;
}

void MarkStore::read(Read &records, StringPool &texts)
{
    QFuture<void> colors = BackgroundWorker::start([&records, &texts] {
        records.colors = UserDataStore::readRecord<QRgb>(key::verseColors, readColour, &texts);
    });
    QFuture<void> dates = BackgroundWorker::start([&records, &texts] {
        records.dates = UserDataStore::readRecord<QDateTime>(key::verseMarkDates, readDate, &texts);
    });
    const auto readTags = [&texts](const OJson &value, QString &reason) {
        std::optional<QStringList> list = readTagList(value, reason);
        if (list)
            *list = texts.intern(*list);
        return list;
    };
    records.tags = UserDataStore::readRecord<QStringList>(key::verseTags, readTags, &texts);
    // A job not yet started is run here rather than waited for.
    for (QFuture<void> *job : {&colors, &dates})
        job->waitForFinished();
}

void MarkStore::take(Read records)
{
    // What is replaced goes on a worker to be freed. An unreadable stored value leaves what is held as
    // it is.
    Read replaced;
    const UserDataStore::Stored markedList = records.marked ? UserDataStore::Stored(QStringList()) : records.markedStored;
    if (const std::optional<QStringList> marked = m_records.takeList(key::markedVerses, markedList)) {
        replaced.marked = std::move(m_markedVerses);
        m_markedVerses = records.marked ? std::move(*records.marked) : OrderedStringSet(*marked);
    }
    ++m_marksRevision;
    if (auto colors = m_records.take(key::verseColors, std::move(records.colors))) {
        replaced.colors.values = std::move(m_verseColors);
        m_verseColors = std::move(*colors);
    }
    if (auto dates = m_records.take(key::verseMarkDates, std::move(records.dates))) {
        replaced.dates.values = std::move(m_verseMarkDates);
        m_verseMarkDates = std::move(*dates);
    }
    if (auto tags = m_records.take(key::verseTags, std::move(records.tags))) {
        replaced.tags.values = std::move(m_verseTags);
        m_verseTags = std::move(*tags);
    }
    BackgroundWorker::dispose(std::move(replaced));
    if (const std::optional<QStringList> tags = m_records.readList(key::userTags))
        m_userTags = OrderedStringSet(*tags);
    rebuildAllTags();
    notify();
}

// The marks of these verse keys as they now stand: their place among the marked verses, their colour,
// date and tags. Only what changed is written, whatever the number of marks.
void MarkStore::saveMarks(const QStringList &keys)
{
    // While the records are read anew only the members changed are written: the read is made again
    // over them, and what is held now is not the whole list.
    if (m_records.needsWholeWrite(key::markedVerses) && m_records.isWritable()) {
        m_records.writeList(key::markedVerses, m_markedVerses.values());
    } else {
        for (const QString &key : keys) {
            if (m_markedVerses.contains(key))
                m_records.addItem(key::markedVerses, key);
            else
                m_records.removeItem(key::markedVerses, key);
        }
    }
    m_records.writeMembers(key::verseColors, m_verseColors, keys, [](QRgb colour) { return OJson(colour); });
    m_records.writeMembers(key::verseMarkDates, m_verseMarkDates, keys,
                            [](const QDateTime &date) { return OJson(Json::toStd(IsoDateTime::localText(date))); });
    m_records.writeMembers(key::verseTags, m_verseTags, keys, [](const QStringList &tags) { return Json::fromStringList(tags); });
}

void MarkStore::saveUserTags()
{
    if (m_records.isWritable())
        m_records.writeList(key::userTags, m_userTags.values());
}
