/*
 * Works without state of its own: each change is made on a freshly read list and takes effect only
 * through that list's write, whose answer is passed back to the caller. Counting the active
 * prayers goes past those records and looks at the stored JSON directly.
 */
#include "services/PrayerJournalService.h"

#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "services/StoredRecords.h"

namespace {
using Prayers = StoredRecords<PrayerEntry>;

// The words for a change that did not reach the file: the sheet's for a prayer saved, the page's for
// the page's own changes.
const QString prayerNotWrittenKey = QStringLiteral("prayer_not_saved");
const QString changeNotWrittenKey = QStringLiteral("records_change_not_saved");

Prayers readPrayers()
{
    return Prayers::read(PrayerJournalService::storeKey());
}
} // namespace

PrayerJournalService::Loaded PrayerJournalService::load()
{
    const Prayers stored = readPrayers();
    return {stored.records(), stored.hasUnreadable()};
}

PrayerJournalService::Added PrayerJournalService::add(const QString &title, const QString &body,
                                                      const QStringList &linkedVerses)
{
    Prayers stored = readPrayers();
    PrayerEntry entry;
    qint64 id = Clock::nowMs();
    // If the clock gives 1000 and the ids "1000" and "1001" are taken, the new prayer gets "1002".
    while (stored.idTaken(QString::number(id)))
        ++id;
    entry.id = QString::number(id);
    entry.title = title;
    entry.body = body;
    entry.linkedVerses = linkedVerses;
    entry.createdAt = Clock::now();
    stored.prepend(entry);
    const bool written = stored.write(prayerNotWrittenKey);
    // The entry is returned even when it could not be written; the flag tells the two cases apart.
    return {entry, written};
}

bool PrayerJournalService::update(const PrayerEntry &entry)
{
    Prayers stored = readPrayers();
    if (!stored.replace(entry))
        stored.prepend(entry);
    return stored.write(prayerNotWrittenKey);
}

bool PrayerJournalService::markAnswered(const QString &id)
{
    Prayers stored = readPrayers();
    const PrayerEntry *entry = stored.find(id);
    // With no such prayer there is nothing to write, which counts as success.
    if (!entry)
        return true;
    stored.replace(entry->copyWith(PrayerStatus::Answered, Clock::now()));
    return stored.write(changeNotWrittenKey);
}

bool PrayerJournalService::remove(const QString &id)
{
    Prayers stored = readPrayers();
    // The list is written back even when no prayer had the id.
    stored.removeAll(id);
    return stored.write(changeNotWrittenKey);
}

int PrayerJournalService::countActive()
{
    const std::optional<QString> text = PreferenceStore::instance().getString(storeKey());
    const std::optional<OJson> array = text ? Json::parse(text->toUtf8()) : std::nullopt;
    if (!array || !array->is_array())
        return 0;
    // Only the status member is compared, so an element counts even if it could not be read as a
    // PrayerEntry.
    return int(std::count_if(array->begin(), array->end(), [](const OJson &element) {
        return Json::stringMember(element, "status") == QStringLiteral("active");
    }));
}
